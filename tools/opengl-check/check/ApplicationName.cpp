// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "ApplicationName.h"

#include "CommandLine.h"
#include "Printable.h"

#include <QCoreApplication>

#include <algorithm>

namespace OpenglCheck {

namespace {

// Checks an ORGANIZATION/NAME argument and makes its two halves Qt's organization and application
// names. applicationNameProblem() splits at the first slash and returns the first complaint about
// either half, with an empty string for none. actAsApplication() hands a complaint to failUsage();
// for a good argument it repeats the same split and sets both names.
constexpr int longestName = 64;

// Why the part is not a plain name; empty when it is one.
QString plainNameProblem(const QString& part)
{
    if (part.isEmpty())
        return QStringLiteral("an empty name");
    if (part == QLatin1String(".") || part == QLatin1String(".."))
        return QStringLiteral("'%1' names a directory, not an application").arg(part);
    if (part.contains(QLatin1Char('/')) || part.contains(QLatin1Char('\\')))
        return QStringLiteral("'%1' holds a separator").arg(part);
    if (std::any_of(part.begin(), part.end(),
                    [](QChar c) { return isControlOrInvisible(c) || isOtherBlank(c); }))
        return QStringLiteral("'%1' holds a control or invisible character").arg(part);
    if (part.startsWith(QLatin1Char('-')))
        return QStringLiteral("'%1' starts with '-'").arg(part);
    // QString counts UTF-16 units, so a character outside the basic plane uses up two of the 64.
    if (part.size() > longestName)
        return QStringLiteral("a name of more than %1 characters").arg(longestName);
    return QString();
}

} // namespace

QString applicationNameProblem(const QString& app)
{
    const int slash = app.indexOf(QLatin1Char('/'));
    // The right half is judged only once the left one passes. "a/b/c" splits into "a" and "b/c",
    // whose remaining slash is then refused as a separator; "/b" is refused for its empty left
    // half.
    return slash < 0                                     ? QStringLiteral("no '/' between the two names")
           : plainNameProblem(app.left(slash)).isEmpty() ? plainNameProblem(app.mid(slash + 1))
                                                         : plainNameProblem(app.left(slash));
}

void actAsApplication(const QCommandLineParser& parser, const QString& app)
{
    const int slash = app.indexOf(QLatin1Char('/'));
    const QString problem = applicationNameProblem(app);
    if (!problem.isEmpty())
        failUsage(
            parser,
            QStringLiteral("--app wants ORGANIZATION/NAME, two plain names, not '%1': %2").arg(app, problem));
    QCoreApplication::setOrganizationName(app.left(slash));
    QCoreApplication::setApplicationName(app.mid(slash + 1));
}

} // namespace OpenglCheck
