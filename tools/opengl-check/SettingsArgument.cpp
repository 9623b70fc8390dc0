// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "SettingsArgument.h"

#include "CommandLine.h"
#include "check/HeldSettingsFile.h"

#include "RegularFile_p.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace OpenglCheck {

namespace {

// Larger than this, the store does not even read a file as settings.
constexpr qint64 maxSettingsBytes = 16 * 1024 * 1024;

[[noreturn]] void refuse(const QString& path, const QString& why)
{
    throw ArgumentRefusal(QStringLiteral("--settings %1 %2; it was left as it is")
                              .arg(QDir::toNativeSeparators(path), why)
                              .toStdString());
}

[[noreturn]] void refuseAsNoSettingsFile(const QString& path, const QString& problem)
{
    refuse(path, QStringLiteral("is no settings file (a missing file, an empty one or an INI settings file "
                                "may be named): ") +
                     problem);
}

// QSettings' blanks, which it skips before a line.
bool isIniSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isKeyCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == '%' || c == '\\' || c == '/';
}

bool isControl(char c)
{
    return uchar(c) < 0x20 || uchar(c) == 0x7f;
}

// A logical line that QSettings reads as a section header or a key, judged by the grammar of
// the header: the bytes from `start` up to `end`, the first unquoted '=' at `equals` (or -1).
bool isSectionOrKeyLine(const QByteArray& data, qsizetype start, qsizetype end, qsizetype equals)
{
    if (data.at(start) == '[') {
        qsizetype i = start + 1;
        while (i < end && data.at(i) != ']' && !isControl(data.at(i)))
            ++i;
        if (i == end || data.at(i) != ']')
            return false;
        for (++i; i < end; ++i)
            if (!isBlank(data.at(i)))
                return false;
        return true;
    }
    if (equals < 0)
        return false;
    qsizetype keyEnd = equals;
    while (keyEnd > start && isBlank(data.at(keyEnd - 1)))
        --keyEnd;
    if (keyEnd == start)
        return false;
    for (qsizetype i = start; i < keyEnd; ++i)
        if (!isKeyCharacter(data.at(i)))
            return false;
    return true;
}

// The directory with the links of its existing part resolved; the part that does not exist yet
// is appended as it is. Empty when a link of it points nowhere.
void requireInsideRootsConfiguration(const QString& path)
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString home = qEnvironmentVariable("HOME");
    if (!QDir::isAbsolutePath(xdg) && (!QDir::isAbsolutePath(home) || !QFileInfo(home).isDir()))
        refuse(path, QStringLiteral("cannot be checked against root's configuration directory, where as "
                                    "root the settings file must lie: neither XDG_CONFIG_HOME nor HOME "
                                    "names one"));
    const QString location = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString directory = resolvedDirectory(QDir::cleanPath(location));
    const QString parent = resolvedDirectory(QFileInfo(path).path());
    const bool inside = !directory.isEmpty() && !parent.isEmpty() &&
                        (parent == directory || directory == QLatin1String("/") ||
                         parent.startsWith(directory + QLatin1Char('/')));
    if (!inside)
        refuse(path, QStringLiteral("lies outside root's configuration directory %1, where as root the "
                                    "settings file must lie")
                         .arg(QDir::toNativeSeparators(location)));
}

// The bytes of the regular file of this user at the path; false when there is none, which the
// store then deals with (nothing there, or something it refuses on its own).
bool readOwnRegularFile(const QString& path, QByteArray& bytes)
{
    using Norvane::detail::OpenedFile;
    const OpenedFile file = Norvane::detail::openRegularFile(path, Norvane::detail::FileLinks::NotFollowed,
                                                             Norvane::detail::FileOwner::EffectiveUser);
    switch (file.status) {
    case OpenedFile::Status::Opened:
        break;
    case OpenedFile::Status::Missing:
    case OpenedFile::Status::NotRegular:
    case OpenedFile::Status::NotOwned:
        return false;
    case OpenedFile::Status::CannotExamine:
        refuse(
            path,
            QStringLiteral("cannot be examined (%1)").arg(QString::fromLocal8Bit(std::strerror(file.error))));
    case OpenedFile::Status::CannotOpen:
        refuse(path, QStringLiteral("changed or could not be read while it was examined"));
    }
    if (file.info.st_size > maxSettingsBytes)
        refuseAsNoSettingsFile(path, QStringLiteral("it is larger than 16 MiB"));
    switch (Norvane::detail::readAtMost(file.fd.get(), maxSettingsBytes, file.info.st_size, bytes)) {
    case Norvane::detail::ReadResult::Whole:
        return true;
    case Norvane::detail::ReadResult::TooLarge:
        refuseAsNoSettingsFile(path, QStringLiteral("it is larger than 16 MiB"));
    case Norvane::detail::ReadResult::ReadError:
        break;
    }
    refuse(path, QStringLiteral("could not be read (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
}

// QSettings' verdict on exactly the bytes that were judged, not on a file that may have changed
// since.
bool qsettingsReadsWithoutError(const QByteArray& bytes)
{
    QTemporaryFile copy;
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush())
        throw CommandError("--settings: cannot write a temporary file to examine the settings file");
    copy.close();
    return QSettings(copy.fileName(), QSettings::IniFormat).status() == QSettings::NoError;
}

// Why the bytes are no settings file by the lines that requireSettingsArgument() allows ("its
// line 3 is neither ..."); empty when they are one. QSettings' own verdict is not part of it.
QString settingsLinesProblem(const QByteArray& data)
{
    if (data.contains('\0'))
        return QStringLiteral("it holds a NUL byte, as a binary file does");
    const qsizetype n = data.size();
    qsizetype i = data.startsWith("\xef\xbb\xbf") ? 3 : 0;
    for (;;) {
        while (i < n && isIniSpace(data.at(i)))
            ++i;
        if (i >= n)
            return QString();
        const qsizetype start = i;
        if (data.at(i) == ';') {
            while (i < n && data.at(i) != '\n' && data.at(i) != '\r')
                ++i;
            continue;
        }
        // The logical line as QSettings reads it: a backslash takes the next character (a line
        // break with it), a quote runs over line breaks, and an unquoted ';' starts a comment.
        bool inQuotes = false;
        qsizetype equals = -1;
        while (i < n) {
            const char c = data.at(i);
            if (c == '\\') {
                i += 2;
                if (i < n && ((data.at(i - 1) == '\n' && data.at(i) == '\r') ||
                              (data.at(i - 1) == '\r' && data.at(i) == '\n')))
                    ++i;
                continue;
            }
            if (c == '"')
                inQuotes = !inQuotes;
            else if (!inQuotes && (c == '\n' || c == '\r' || c == ';'))
                break;
            else if (!inQuotes && c == '=' && equals < 0)
                equals = i;
            ++i;
        }
        i = qMin(i, n);
        if (!isSectionOrKeyLine(data, start, i, equals))
            return QStringLiteral("its line %1 is neither a key=value line, a [section] nor a ; comment")
                .arg(data.left(start).count('\n') + 1);
    }
}

} // namespace

void requireSettingsArgument(const QString& argument)
{
    if (argument.isEmpty())
        throw ArgumentRefusal("--settings names no file: its value is empty");
    // The path as the store takes it: absolute, without "." or "..".
    const QString path = QFileInfo(argument).absoluteFilePath();
    if (::geteuid() == 0)
        requireInsideRootsConfiguration(path);
    QByteArray bytes;
    if (!readOwnRegularFile(path, bytes) || bytes.isEmpty())
        return;
    const QString problem = settingsLinesProblem(bytes);
    if (!problem.isEmpty())
        refuseAsNoSettingsFile(path, problem);
    if (!qsettingsReadsWithoutError(bytes))
        refuseAsNoSettingsFile(path, QStringLiteral("QSettings reports a format error in it"));
}

} // namespace OpenglCheck
