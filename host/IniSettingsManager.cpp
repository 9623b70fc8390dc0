#include <host/IniSettingsManager.h>

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <stdexcept>

namespace Norvane::App {
namespace {

QString toKey(const std::string& key)
{
    return QString::fromUtf8(key.data(), static_cast<int>(key.size()));
}

} // namespace

IniSettingsManager::IniSettingsManager(const QString& filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{}

IniSettingsManager::~IniSettingsManager() = default;

QString IniSettingsManager::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QDir::separator() +
           QStringLiteral("settings.ini");
}

QString IniSettingsManager::filePath() const
{
    return m_settings->fileName();
}

bool IniSettingsManager::Contains(const std::string& key) const
{
    return m_settings->contains(toKey(key));
}

void IniSettingsManager::Remove(const std::string& key)
{
    m_settings->remove(toKey(key));
    syncOrThrow();
}

int IniSettingsManager::GetInt(const std::string& key, int defaultValue) const
{
    bool ok = false;
    const int value = m_settings->value(toKey(key)).toInt(&ok);
    // A value that is not a number (a hand-edited file) reads as absent.
    return ok ? value : defaultValue;
}

void IniSettingsManager::SetInt(const std::string& key, int value)
{
    m_settings->setValue(toKey(key), value);
    syncOrThrow();
}

void IniSettingsManager::syncOrThrow()
{
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        throw std::runtime_error("cannot write the settings file " + m_settings->fileName().toStdString());
}

} // namespace Norvane::App
