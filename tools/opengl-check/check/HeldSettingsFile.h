// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <host/ISettingsManager.h>
#include <host/IniSettingsManager.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace OpenglCheck {

// The directory, its links resolved, that a path in it lies in: the deepest directory that exists
// made canonical, and the missing rest appended. Empty when the path is not absolute or nothing of
// it can be resolved.
QString resolvedDirectory(const QString& cleanAbsolute);

// The settings file's directories, opened one by one from "/" without following a link
// (openat with O_NOFOLLOW and O_DIRECTORY) and held open for the run, so that the file that the
// --settings gate judged is the file the check writes: every write goes through the directory
// held, never by path, and fails while the path no longer leads there.
class HeldDirectories
{
public:
    // `directory`: absolute and clean, with its links resolved (resolvedDirectory). Throws a
    // CommandError when a directory of it is a link or no directory, or cannot be opened.
    explicit HeldDirectories(const QString& directory);
    ~HeldDirectories();
    HeldDirectories(const HeldDirectories&) = delete;
    HeldDirectories& operator=(const HeldDirectories&) = delete;

    // Creates the directories that do not exist yet inside the deepest one held, as the store
    // would for a new file, and holds them too. Throws std::runtime_error.
    void createMissing();
    bool complete() const { return m_missing.isEmpty(); }

    // The deepest directory held, as a path that reaches it whatever its own path holds now
    // (/proc/self/fd/N), with the missing directories after it.
    QString heldPath() const;

    // The first directory of the path, from "/", whose name no longer leads to the directory held
    // (a link or another directory took its place); empty while every one still does.
    QString replaced() const;

private:
    QString m_directory;
    QStringList m_names;     // the names of the directories, from the root's first one
    std::vector<int> m_held; // "/" and then one per name that existed
    QStringList m_missing;   // the names after the last one held
};

// The settings store of the check, on the file as the --settings gate judged it: an
// IniSettingsManager that reaches the file through the held directories, and checks before every
// write that the file's path still leads there. A swap of one of its directories during the run
// makes the write throw, naming the directory, and nothing is written anywhere.
class HeldSettingsFile : public Norvane::App::ISettingsManager
{
public:
    explicit HeldSettingsFile(const QString& path);

    // The file as named (absolute), for the report.
    QString filePath() const { return m_path; }
    // The path the store reads and writes it through, for readers of the same file.
    QString heldFilePath() const;
    // Where the store set an unreadable file aside, by the file's own directory; empty if it did not.
    QString setAsidePath() const;

    bool Contains(const std::string& key) const override;
    int GetInt(const std::string& key, int defaultValue) const override;
    void Remove(const std::string& key) override;
    void SetInt(const std::string& key, int value) override;

private:
    void requireInPlace();
    [[noreturn]] void rethrowWithPath(const std::exception& e) const;
    // A text of the store's with the held paths as a person knows them.
    QString asNamed(QString text) const;

    QString m_path;
    std::unique_ptr<HeldDirectories> m_directories;
    std::unique_ptr<Norvane::App::IniSettingsManager> m_store;
};

} // namespace OpenglCheck
