#pragma once

#include <host/ISettingsManager.h>
#include <host/norvanehost_export.h>

#include <QString>

#include <memory>

class QSettings;

namespace Norvane::App {

/// The default settings store: an INI file read and written through QSettings. Every change is
/// written to disk at once, so a value stored by one start is there for the next even when the
/// process dies right after.
///
/// A file that QSettings cannot read as it is never aborts a start-up and never loses its bytes:
/// one that does not parse is renamed aside (to "<file>.unreadable-<time>") before the store
/// first writes, and one that is no regular file or is larger than 16 MiB is renamed aside before
/// it is read, so a FIFO or a device at the path cannot stall the start. Each time a warning names
/// both paths, and the store goes on with what it could read.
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

    /// Where an unreadable file was kept; empty while none was set aside.
    QString setAsidePath() const;

    /// Whether the file holds the key.
    bool Contains(const std::string& key) const override;
    /// Remove() and SetInt() throw std::runtime_error when the file cannot be written.
    void Remove(const std::string& key) override;
    /// The key's integer value; defaultValue where it is missing or holds no integer.
    int GetInt(const std::string& key, int defaultValue) const override;
    /// Stores the value and writes the file at once.
    void SetInt(const std::string& key, int value) override;

private:
    void prepareToWrite();
    void syncOrThrow();

    QString m_filePath;
    std::unique_ptr<QSettings> m_settings;
    bool m_checkedBeforeWriting = false;
    QString m_setAsidePath;
};

} // namespace Norvane::App
