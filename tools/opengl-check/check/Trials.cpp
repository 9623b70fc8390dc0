// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "Trials.h"

namespace OpenglCheck {

// Setting A=1 and B=2 while removing C and D gives "with A=1 B=2 and without C, D"; a step that
// changes nothing gives an empty string.
QString stepText(const TrialStep& step)
{
    QStringList parts;
    if (!step.set.isEmpty())
        parts.append(QStringLiteral("with ") + step.set.join(QLatin1Char(' ')));
    if (!step.unset.isEmpty())
        parts.append(QStringLiteral("without ") + step.unset.join(QLatin1String(", ")));
    return parts.join(QLatin1String(" and "));
}

QString nextStepTrialKey(NextStepTrial trial)
{
    // Without a default label, compilers can warn when a new enumerator has no case here.
    switch (trial) {
    case NextStepTrial::Tried:
        return QStringLiteral("tried");
    case NextStepTrial::NotTried:
        return QStringLiteral("not-tried");
    case NextStepTrial::NothingToTry:
        break;
    }
    return QStringLiteral("nothing-to-try");
}

} // namespace OpenglCheck
