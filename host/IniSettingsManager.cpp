#include <host/IniSettingsManager.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <stdexcept>

namespace Norvane::App {
namespace {

// A settings file of the default services holds a few keys; far more is no settings file.
constexpr qint64 maxSettingsFileBytes = 16 * 1024 * 1024;

QString toKey(const std::string& key)
{
    return QString::fromUtf8(key.data(), static_cast<int>(key.size()));
}

[[noreturn]] void throwCannotWrite(const QString& path)
{
    throw std::runtime_error("cannot write the settings file " + QFile::encodeName(path).toStdString());
}

// Whether the file exists as something QSettings must not open: a FIFO, socket or device (which
// could block the start for good), or a file too large to be settings. A directory is left to
// QSettings, which cannot write it and says so.
bool mustNotBeRead(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return false;
    if (info.isDir())
        return false;
    return !info.isFile() || info.size() > maxSettingsFileBytes;
}

// Whether every line has a shape that QSettings always reads: empty, "[group]" from its first
// column to its last, or "key=value" with a key. What QSettings itself writes looks so; a
// hand-edited file may not, and only then is QSettings asked (isMalformed), which costs a copy.
bool isPlainIni(const QByteArray& bytes)
{
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        if (line.startsWith('[') ? !line.endsWith(']') : line.indexOf('=') <= 0)
            return false;
    }
    return true;
}

// Whether QSettings finds the bytes malformed. It says so only when it reads them while it
// writes, so it is asked on a copy in a place of its own.
bool isMalformed(const QByteArray& bytes)
{
    const QTemporaryDir dir;
    if (!dir.isValid())
        return false;
    const QString copy = dir.filePath(QStringLiteral("settings.ini"));
    QFile file(copy);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        return false;
    file.close();
    QSettings settings(copy, QSettings::IniFormat);
    settings.setValue(QStringLiteral("IniSettingsManager-probe"), 1);
    settings.sync();
    return settings.status() == QSettings::FormatError;
}

// Renames the file to "<file>.unreadable-<time>" beside it, byte for byte. Returns the new path.
QString renameAside(const QString& path)
{
    const QString stem = path + QStringLiteral(".unreadable-") +
                         QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmssZ"));
    QString aside = stem;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = stem + QStringLiteral("-%1").arg(n);
    if (!QFile::rename(path, aside))
        throw std::runtime_error("cannot keep the unreadable settings file " +
                                 QFile::encodeName(path).toStdString() + " aside");
    return aside;
}

void warnSetAside(const QString& path, const QString& aside, const char* why)
{
    qWarning("The settings file %s %s; it was kept as %s and the settings start from what could be read.",
             qUtf8Printable(QDir::toNativeSeparators(path)), why,
             qUtf8Printable(QDir::toNativeSeparators(aside)));
}

} // namespace

IniSettingsManager::IniSettingsManager(const QString& filePath) : m_filePath(filePath)
{
    if (mustNotBeRead(filePath)) {
        m_setAsidePath = renameAside(filePath);
        warnSetAside(filePath, m_setAsidePath, "is not a regular file of settings");
    }
    m_settings = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
}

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

QString IniSettingsManager::setAsidePath() const
{
    return m_setAsidePath;
}

bool IniSettingsManager::Contains(const std::string& key) const
{
    return m_settings->contains(toKey(key));
}

void IniSettingsManager::Remove(const std::string& key)
{
    prepareToWrite();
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
    prepareToWrite();
    m_settings->setValue(toKey(key), value);
    syncOrThrow();
}

// QSettings rewrites a file it could not parse with only what it understood, so such a file goes
// aside before the first write. The store then starts a clean file with the values it read, and
// its status again reports the store's own write errors.
void IniSettingsManager::prepareToWrite()
{
    if (m_checkedBeforeWriting)
        return;
    m_checkedBeforeWriting = true;
    QFile file(m_filePath);
    if (!QFileInfo(m_filePath).isFile() || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.read(maxSettingsFileBytes + 1);
    file.close();
    if (isPlainIni(bytes) || !isMalformed(bytes))
        return;

    QVariantMap values;
    for (const QString& key : m_settings->allKeys())
        values.insert(key, m_settings->value(key));
    m_setAsidePath = renameAside(m_filePath);
    warnSetAside(m_filePath, m_setAsidePath, "could not be read");
    m_settings = std::make_unique<QSettings>(m_filePath, QSettings::IniFormat);
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        m_settings->setValue(it.key(), it.value());
}

void IniSettingsManager::syncOrThrow()
{
    m_settings->sync();
    // A FormatError here can only come from a file that another process left malformed since:
    // what this store wrote is in the file all the same.
    if (m_settings->status() == QSettings::AccessError)
        throwCannotWrite(m_settings->fileName());
}

} // namespace Norvane::App
