// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "CommandLine.h"
#include "Commands.h"
#include "CommonOptions.h"
#include "HomeDirectory.h"
#include "SettingsArgument.h"
#include "check/DialogCloser.h"
#include "check/SystemFacts.h"

#include <OpenglSwitcherAPI/OpenglCheckKeys.h>
#include <OpenglSwitcherAPI/OpenglErrorDialog.h>

#include <host/FileCustomizationManager.h>
#include <host/IniSettingsManager.h>
#include <host/KeyTableLinksManager.h>

#include <QGuiApplication>
#include <QIcon>
#include <QTextStream>

#include <memory>

using namespace Norvane::App;

namespace OpenglCheck {

namespace {

// One row of a table that ties a command-line word to an enumerator. The value is a plain int so
// that the same templates serve both the causes and the modes; runDialogCommand casts it back to
// the enum.
struct Named
{
    const char* name;
    int value;
};

// The causes by the library's keys, which the check's report names them by too.
const Named causes[] = {
    {machineKey(ObsoleteDriver), ObsoleteDriver},
    {machineKey(UnsupportedOpenglVersion), UnsupportedOpenglVersion},
    {machineKey(DamagedRenderer), DamagedRenderer},
    {machineKey(ProblematicDriver), ProblematicDriver},
    {machineKey(UnknownOpenglError), UnknownOpenglError},
};

// The option --mode has "driver-update" as its default text, which goes through lookUp like typed
// text. Rename that row alone and every call without --mode is refused.
constexpr Named modes[] = {
    {"driver-update", OpenglErrorDialog::DriverUpdate},
    {"question", OpenglErrorDialog::Question},
    {"message", OpenglErrorDialog::Message},
};

// Taking the array by reference lets the compiler deduce its length, so a new row shows up in the
// help by itself. The number ranges in the help texts, "0 to 4" and "0 to 2", are written by hand
// and have to follow the tables.
template <size_t N> QStringList names(const Named (&table)[N])
{
    QStringList list;
    for (const Named& entry : table)
        list << QString::fromLatin1(entry.name);
    return list;
}

// A name of the table, or the number of one of its values. The dialog would take a number it has
// no words for, and show an empty dialog: nobody asks for that on purpose.
template <size_t N> bool lookUp(const Named (&table)[N], const QString& text, int& value)
{
    // toInt gives 0 for text that is no number, so the flag has to be tested with it: without it
    // 'tired' would match the row whose value is 0. When nothing matches, value is left as it was.
    bool number = false;
    const int asNumber = text.toInt(&number);
    for (const Named& entry : table)
        if (text == QLatin1String(entry.name) || (number && asNumber == entry.value)) {
            value = entry.value;
            return true;
        }
    return false;
}

// "'tired': not one of obsolete-driver (0), ..., unknown-opengl-error (4)"
template <size_t N> QString refusal(const char* what, const Named (&table)[N], const QString& text)
{
    QStringList valid;
    for (const Named& entry : table)
        valid << QStringLiteral("%1 (%2)").arg(QLatin1String(entry.name)).arg(entry.value);
    // The three texts go into one arg() call, which replaces all places at once. With chained
    // calls, a "%3" typed by the user would itself be replaced.
    return QStringLiteral("unknown %1 '%2'; the valid ones are %3")
        .arg(QLatin1String(what), text, valid.join(QStringLiteral(", ")));
}

} // namespace

int runDialogCommand(const QStringList& arguments)
{
    CommonOptions common;
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral(
            "Shows the library's own OpenglErrorDialog, for support staff and translators. Without "
            "--screenshot it waits for you to close it and prints what exec() and "
            "useSoftwareOpenglSelected() returned; without a display it closes the dialog at once.\n\n") +
        exitStatusHelp(QStringLiteral("(not used)")));
    const QCommandLineOption cause(QStringLiteral("cause"),
                                   QStringLiteral("Why OpenGL failed: one of %1, or its number (0 to 4).")
                                       .arg(names(causes).join(QStringLiteral(", "))),
                                   QStringLiteral("cause"));
    const QCommandLineOption mode(QStringLiteral("mode"),
                                  QStringLiteral("%1 (default driver-update), or its number (0 to 2).")
                                      .arg(names(modes).join(QStringLiteral(", "))),
                                  QStringLiteral("mode"), QStringLiteral("driver-update"));
    const QCommandLineOption linkStyle(QStringLiteral("link-style"),
                                       QStringLiteral("CSS for the style attribute of the dialog's links."),
                                       QStringLiteral("css"));
    parser.addOptions({cause, common.strategy, mode, linkStyle, common.language, common.translations,
                       common.screenshot, common.settings});
    parseCommand(parser, arguments);
    // Tested apart from lookUp, which would otherwise complain about an unknown cause with an
    // empty name instead of saying that the option is missing.
    if (!parser.isSet(cause))
        failUsage(parser, QStringLiteral("--cause is required"));

    int causeValue = 0;
    int modeValue = 0;
    if (!lookUp(causes, parser.value(cause), causeValue))
        failUsage(parser, refusal("cause", causes, parser.value(cause)));
    if (!lookUp(modes, parser.value(mode), modeValue))
        failUsage(parser, refusal("mode", modes, parser.value(mode)));
    const InitializationStrategy strategy = common.parseStrategy(parser);
    // Comes before the dialog is made, since Qt looks a translation up when the text is asked for:
    // texts set in a constructor would stay untranslated.
    common.installTranslations(parser);

    // The [Links] overrides come from the settings file, whose default lies under HOME.
    requireUsableHome(!parser.isSet(common.settings), false);
    const QString settingsFile =
        parser.isSet(common.settings) ? parser.value(common.settings) : IniSettingsManager::defaultFilePath();
    // Only a file named by the user has to pass this test; the default path is used without it.
    if (parser.isSet(common.settings))
        requireSettingsArgument(settingsFile);
    auto links = std::make_shared<KeyTableLinksManager>(settingsFile);
    // The cast is sound because lookUp stores only values from its table; the same holds for the
    // mode below.
    OpenglErrorDialog dialog(nullptr, links, CauseOfFailure(causeValue), strategy);
    dialog.setWindowIcon(QIcon(QString::fromUtf8(FileCustomizationManager::defaultWindowIconPath)));
    // The property is set by its name at run time. If the dialog's property were renamed, this
    // would still compile, and Qt would merely attach a dynamic property that the dialog does not
    // read.
    if (parser.isSet(linkStyle))
        dialog.setProperty("linkStyle", parser.value(linkStyle));
    dialog.setMode(OpenglErrorDialog::Mode(modeValue), strategy);

    if (parser.isSet(common.screenshot)) {
        // Must exist before exec(), which returns only once the dialog is closed, and can be asked
        // for its outcome only afterwards.
        DialogCloser screenshot(parser.value(common.screenshot));
        dialog.exec();
        if (!screenshot.saved())
            throw CommandError("cannot write the screenshot " +
                               parser.value(common.screenshot).toStdString());
        // With a screenshot, the result of exec() is neither kept nor printed.
        return ExitSuccess;
    }
    // Nobody could answer the dialog without a display: it is closed at once, and that is said.
    std::unique_ptr<DialogCloser> closer;
    // The pointer is declared outside this test so that the closer outlives exec(). Being set also
    // tells the code below that nobody answered the dialog.
    if (!hasVisibleDisplay())
        closer = std::make_unique<DialogCloser>(QString());
    const int result = dialog.exec();
    // Each of these temporary streams is flushed at the end of its statement, so this line comes
    // out before the results.
    if (closer)
        QTextStream(stdout) << "closed at once: no display on Qt platform '"
                            << QGuiApplication::platformName() << "'\n";
    // The exit status is success whichever button was pressed: a script has to read the answer
    // from these two lines.
    QTextStream(stdout) << "exec() = " << result << "\nuseSoftwareOpenglSelected() = "
                        << (dialog.useSoftwareOpenglSelected() ? "true" : "false") << '\n';
    return ExitSuccess;
}

} // namespace OpenglCheck
