#include "CommandLine.h"

#include <QCoreApplication>
#include <QTextStream>

void failUsage(const QCommandLineParser& parser, const QString& message)
{
    throw UsageError((message + QStringLiteral("\n\n") + parser.helpText()).toStdString());
}

bool parseCommand(QCommandLineParser& parser, const QString& command, const QStringList& arguments)
{
    const QCommandLineOption help = parser.addHelpOption();
    QStringList withProgram = arguments;
    withProgram.prepend(QCoreApplication::applicationName() + QLatin1Char(' ') + command);
    if (!parser.parse(withProgram))
        failUsage(parser, parser.errorText());
    if (parser.isSet(help)) {
        QTextStream(stdout) << parser.helpText();
        return false;
    }
    return true;
}

QString exitStatusHelp(const QString& found)
{
    return QStringLiteral("Exit status: 0 success, 1 %1, 2 bad arguments, 3 any other error.").arg(found);
}
