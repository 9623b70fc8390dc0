#pragma once

#include <QString>
#include <QTemporaryDir>

// Lets the check run on a customer's machine without changing it: the settings file and the
// cached block list are copied into a temporary directory, and the check is pointed at the
// copies (the data location through XDG_DATA_HOME). The originals are only read, and only when
// they are regular files.
class ReadOnlyCopies
{
public:
    // settingsFile and cacheFile: the originals, which need not exist.
    ReadOnlyCopies(const QString& settingsFile, const QString& cacheFile);

    QString directory() const { return m_dir.path(); }
    QString settingsCopy() const { return m_settingsCopy; }

private:
    QTemporaryDir m_dir;
    QString m_settingsCopy;
};
