// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include "BlockList_p.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace OpenglCheck {

// One problem in a block-list file, for its maintainers.
struct LintFinding
{
    enum Severity { Note, Warning, Error };

    int line; // 1-based; 0 for the file as a whole
    Severity severity;
    QString kind; // size, empty, blank, whitespace, nul, utf8, control, blank-char, short, duplicate,
                  // redundant, case
    QString message;
};

const char* severityName(LintFinding::Severity severity);

// The problems of a block-list file (a path, or "-" for standard input), in line order. Reads with
// the library's own line splitting and entry decoding; its cost is linear in the size of the list.
// A list larger than the check reads gets the "size" error alone: the check ignores all of it, so
// it is refused before it is read (standard input as soon as it has sent more). With renderers, an entry that
// would block one of them only if case were ignored gets a hint. Texts quoted from the list have their
// non-printable characters escaped.
Norvane::BlockList::FileError lintDevicesList(const QString& path, QList<LintFinding>& findings,
                                              const QStringList& renderers = QStringList());

} // namespace OpenglCheck
