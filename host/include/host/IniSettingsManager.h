// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <host/ISettingsManager.h>
#include <host/norvanehost_export.h>

#include <QString>

#include <memory>

namespace Norvane::App {

/// The default settings store: an INI file in the format of QSettings, which reads what the store
/// writes. Every change is written to disk at once, so a value stored by one start is there for
/// the next even when the process dies right after.
///
/// A change rewrites only the line of its key (or adds one line), keeping every other byte,
/// comment and quoting of a hand-edited file; the file is replaced whole and at once, never in
/// part. The store uses only a regular file of the effective user: a symbolic link, a device, a
/// FIFO, a socket, a directory or another user's file at the path is never opened, renamed or
/// replaced; reads then find nothing and every write throws. A file that QSettings finds malformed,
/// or one larger than 16 MiB, never aborts a start and never loses its bytes: at the first write it
/// is renamed aside (to "<file>.unreadable-<time>"), a warning names both paths, and the store
/// starts a new file with the values it could read.
///
/// One store may be used from several threads at once: its reads and writes are made one at a
/// time.
/// \code
/// const QString directory = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
/// auto settings = std::make_shared<Norvane::App::IniSettingsManager>(directory + "/settings.ini");
/// \endcode
/// @since 1.0
class NORVANEHOST_EXPORT IniSettingsManager : public ISettingsManager
{
public:
    /// Opens the INI file at filePath (it need not exist yet).
    explicit IniSettingsManager(const QString& filePath);
    ~IniSettingsManager() override;

    /// The per-user settings file of the application named by QCoreApplication's
    /// organization and application names.
    static QString defaultFilePath();

    /// The INI file the store reads and writes.
    QString filePath() const;

    /// Why the store does not use the file at its path, as a sentence that names the path; empty
    /// while it does.
    QString refusal() const;

    /// Where an unreadable file was kept; empty while none was set aside.
    QString setAsidePath() const;

    /// Whether the file holds the key.
    bool Contains(const std::string& key) const override;
    /// Remove() and SetInt() throw std::runtime_error when the file cannot be written.
    /// \throws std::runtime_error when the file cannot be written.
    void Remove(const std::string& key) override;
    /// The key's integer value; defaultValue where it is missing or holds no integer.
    int GetInt(const std::string& key, int defaultValue) const override;
    /// Stores the value and writes the file at once.
    /// \throws std::runtime_error when the file cannot be written.
    void SetInt(const std::string& key, int value) override;

private:
    struct State;

    void write(const std::string& key, const int* value);

    std::unique_ptr<State> m_state;
};

} // namespace Norvane::App
