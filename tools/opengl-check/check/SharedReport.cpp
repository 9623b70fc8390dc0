// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "SharedReport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>

namespace OpenglCheck {

namespace {

const QString withheld = QStringLiteral("(withheld)");

void addDistinct(QStringList& into, const QString& value)
{
    if (!value.isEmpty() && !into.contains(value))
        into.append(value);
}

// What a file name is made of: a home of /home/anna is not the start of /home/anna.old.
bool isFileNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.');
}

// Every occurrence of the name as a token of its own replaced: delimited by anything that is not
// a letter or a digit, so that the name goes out of "vm-anna", "anna-drv", "/srv/anna_data" and
// "addr=vm" too; only a longer word of letters and digits ("annual" for "ann") keeps it.
QString withoutWord(QString text, const QString& name, const QString& replacement)
{
    if (name.size() < 2)
        return text; // a one-letter name would take letters out of everything
    for (int at = text.indexOf(name); at >= 0; at = text.indexOf(name, at)) {
        const int end = at + name.size();
        const bool alone = (at == 0 || !text.at(at - 1).isLetterOrNumber()) &&
                           (end == text.size() || !text.at(end).isLetterOrNumber());
        if (!alone) {
            at = end;
            continue;
        }
        text.replace(at, name.size(), replacement);
        at += replacement.size();
    }
    return text;
}

QString scrubbed(QString text, const PrivateNames& names)
{
    for (const QString& home : names.homeDirectories) {
        if (home.size() < 2)
            continue; // a home of "/" holds no name
        // The home itself and every path below it; not /home/anna2 for /home/anna.
        for (int at = text.indexOf(home); at >= 0; at = text.indexOf(home, at)) {
            const int end = at + home.size();
            if (end < text.size() && text.at(end) != QLatin1Char('/') && isFileNameChar(text.at(end))) {
                at = end;
                continue;
            }
            text.replace(at, home.size(), QStringLiteral("~"));
            at += 1;
        }
    }
    for (const QString& user : names.userNames)
        text = withoutWord(text, user, QStringLiteral("(user)"));
    for (const QString& host : names.hostNames)
        text = withoutWord(text, host, QStringLiteral("(host)"));
    return text;
}

QJsonValue scrubbedValue(const QJsonValue& value, const PrivateNames& names)
{
    if (value.isString())
        return scrubbed(value.toString(), names);
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue& item : value.toArray())
            array.append(scrubbedValue(item, names));
        return array;
    }
    if (value.isObject()) {
        QJsonObject object;
        const QJsonObject source = value.toObject();
        for (auto it = source.begin(); it != source.end(); ++it)
            object.insert(scrubbed(it.key(), names), scrubbedValue(it.value(), names));
        return object;
    }
    return value;
}

// Replaces a field that is present (not null) by the value.
void replacePresent(QJsonObject& object, const QString& key, const QJsonValue& value)
{
    if (object.contains(key) && !object.value(key).isNull())
        object[key] = value;
}

// DISPLAY names the host of a remote X server before its colon: kept only for this machine.
QString sharedDisplay(const QString& display)
{
    const int colon = display.lastIndexOf(QLatin1Char(':'));
    const QString host = colon < 0 ? QString() : display.left(colon);
    if (host.isEmpty() || host == QLatin1String("localhost") || host == QLatin1String("unix") ||
        host == QLatin1String("127.0.0.1") || host == QLatin1String("::1"))
        return display;
    return QStringLiteral("(host)") + display.mid(colon);
}

} // namespace

PrivateNames privateNamesOfThisMachine()
{
    PrivateNames names;
    const auto addHome = [&names](const QString& home) {
        if (home.isEmpty() || !QDir::isAbsolutePath(home))
            return;
        addDistinct(names.homeDirectories, QDir::cleanPath(home));
        const QString resolved = QFileInfo(home).canonicalFilePath();
        addDistinct(names.homeDirectories, resolved);
    };
    addHome(qEnvironmentVariable("HOME"));
    addHome(QDir::homePath());
    // The password database's entry, bounded by its own buffer.
    passwd entry = {};
    passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found) {
        addHome(QFile::decodeName(found->pw_dir));
        addDistinct(names.userNames, QFile::decodeName(found->pw_name));
    }
    addDistinct(names.userNames, qEnvironmentVariable("USER"));
    addDistinct(names.userNames, qEnvironmentVariable("LOGNAME"));
    addDistinct(names.hostNames, QSysInfo::machineHostName());
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0)
        addDistinct(names.hostNames, QString::fromLocal8Bit(host));
    // The longest first, so that a name inside another is not replaced before it.
    for (QStringList* list : {&names.homeDirectories, &names.userNames, &names.hostNames})
        std::sort(list->begin(), list->end(),
                  [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return names;
}

QJsonObject sharedReport(const QJsonObject& report, const PrivateNames& names)
{
    QJsonObject shared = report;
    // Free text that can carry a path, a host name or the call stack goes; what it would tell, the
    // report's keys (situation, cause, outcome, verdict) tell.
    for (const char* key : {"logLine", "error"})
        replacePresent(shared, QLatin1String(key), QJsonValue(withheld));
    if (shared.value(QLatin1String("exception")).isString()) {
        const QString exception = shared.value(QLatin1String("exception")).toString();
        shared[QStringLiteral("exception")] = exception.left(exception.indexOf(QLatin1Char('\n')));
    }
    replacePresent(shared, QStringLiteral("readOnlyCacheNotCopied"), withheld);
    replacePresent(shared, QStringLiteral("readOnlyCopies"), QStringLiteral("(temporary directory)"));
    replacePresent(shared, QStringLiteral("dialog"), withheld);
    shared[QStringLiteral("driverLoaderMessages")] = QJsonArray();
    const QString proxySetting = shared.value(QLatin1String("proxySetting")).toString();
    if (proxySetting.contains(QLatin1String("://")))
        shared[QStringLiteral("proxySetting")] =
            proxySetting.left(proxySetting.indexOf(QLatin1String("://")) + 3) + withheld;

    QJsonObject system = shared.value(QLatin1String("system")).toObject();
    QJsonObject environment = system.value(QLatin1String("openglEnvironment")).toObject();
    for (auto it = environment.begin(); it != environment.end(); ++it)
        if (it.value().toString().contains(QLatin1Char('/')))
            it.value() = withheld; // LD_LIBRARY_PATH, LD_PRELOAD, a driver's file
    system[QStringLiteral("openglEnvironment")] = environment;
    if (system.value(QLatin1String("display")).isString())
        system[QStringLiteral("display")] = sharedDisplay(system.value(QLatin1String("display")).toString());
    const QString wayland = system.value(QLatin1String("waylandDisplay")).toString();
    if (wayland.contains(QLatin1Char('/')))
        system[QStringLiteral("waylandDisplay")] = wayland.mid(wayland.lastIndexOf(QLatin1Char('/')) + 1);
    shared[QStringLiteral("system")] = system;

    QJsonObject probe = shared.value(QLatin1String("probe")).toObject();
    replacePresent(probe, QStringLiteral("error"), withheld);
    shared[QStringLiteral("probe")] = probe;

    QJsonObject libraries = shared.value(QLatin1String("driverLibraries")).toObject();
    libraries[QStringLiteral("searchedDirectories")] = QJsonArray(); // LD_LIBRARY_PATH's among them
    shared[QStringLiteral("driverLibraries")] = libraries;

    QJsonObject conclusion = shared.value(QLatin1String("conclusion")).toObject();
    conclusion[QStringLiteral("sentence")] = QJsonValue(QJsonValue::Null);
    conclusion[QStringLiteral("nextStep")] = QJsonValue(QJsonValue::Null);
    shared[QStringLiteral("conclusion")] = conclusion;

    if (shared.value(QLatin1String("blockList")).isObject()) {
        QJsonObject list = shared.value(QLatin1String("blockList")).toObject();
        QJsonObject download = list.value(QLatin1String("download")).toObject();
        replacePresent(download, QStringLiteral("error"), withheld);
        replacePresent(download, QStringLiteral("proxy"), withheld);
        list[QStringLiteral("download")] = download;
        shared[QStringLiteral("blockList")] = list;
    }

    QJsonObject fleet = shared.value(QLatin1String("fleet")).toObject();
    fleet[QStringLiteral("shared")] = true;
    shared[QStringLiteral("fleet")] = fleet;
    // What is left (the settings file, the list's and the cache's paths, the sysfs root, the
    // variables' values) keeps its meaning with the names taken out.
    return scrubbedValue(shared, names).toObject();
}

} // namespace OpenglCheck
