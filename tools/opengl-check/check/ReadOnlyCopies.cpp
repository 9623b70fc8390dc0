#include "ReadOnlyCopies.h"

#include "CommandLine.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

// Copies a regular file with its modification time (the report tells the cache's age).
void copyRegularFile(const QString& from, const QString& to)
{
    const QFileInfo original(from);
    if (!original.isFile())
        return;
    QDir().mkpath(QFileInfo(to).path());
    if (!QFile::copy(from, to))
        throw CommandError("--read-only: cannot copy " + QFile::encodeName(from).toStdString());
    QFile copy(to);
    if (copy.open(QIODevice::ReadWrite))
        copy.setFileTime(original.lastModified(), QFileDevice::FileModificationTime);
}

} // namespace

ReadOnlyCopies::ReadOnlyCopies(const QString& settingsFile)
{
    if (!m_dir.isValid())
        throw CommandError("--read-only: cannot create a temporary directory");
    m_settingsCopy = m_dir.filePath(QStringLiteral("config/") + QFileInfo(settingsFile).fileName());
    QDir().mkpath(QFileInfo(m_settingsCopy).path());
    copyRegularFile(settingsFile, m_settingsCopy);
}

QString ReadOnlyCopies::dataDirectory() const
{
    return m_dir.filePath(QStringLiteral("data"));
}

void ReadOnlyCopies::copyCache(const QString& originalCache, const QString& cacheCopy) const
{
    copyRegularFile(originalCache, cacheCopy);
}
