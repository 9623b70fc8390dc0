#pragma once

#include <host/ISettingsManager.h>
#include <host/norvanehost_export.h>

#include <QString>

#include <memory>

class QSettings;

namespace Norvane::App {

// The default settings store: an INI file read and written through QSettings. Every change is
// written to disk at once, so a value stored by one start is there for the next even when the
// process dies right after.
class NORVANEHOST_EXPORT IniSettingsManager : public ISettingsManager
{
public:
    explicit IniSettingsManager(const QString& filePath);
    ~IniSettingsManager() override;

    // The per-user settings file of the application named by QCoreApplication's
    // organization and application names.
    static QString defaultFilePath();

    QString filePath() const;

    bool Contains(const std::string& key) const override;
    // Remove() and SetInt() throw std::runtime_error when the file cannot be written.
    void Remove(const std::string& key) override;
    int GetInt(const std::string& key, int defaultValue) const override;
    void SetInt(const std::string& key, int value) override;

private:
    void syncOrThrow();

    std::unique_ptr<QSettings> m_settings;
};

} // namespace Norvane::App
