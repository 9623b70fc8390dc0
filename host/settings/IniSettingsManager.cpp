// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include <host/IniSettingsManager.h>

#include "IniDocument_p.h"
#include "SettingsFile_p.h"
#include "TestableBound_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace Norvane::App {
namespace {

using detail::IniDocument;
using detail::SettingsFileState;

// QSettings holds its lock for the milliseconds of one write; a start-up check waits a few seconds
// at most for it, then reports the file as unwritable. (A lock left behind by a process that died
// is taken over at once: QLockFile checks whether its holder still runs.)
std::chrono::milliseconds lockWait()
{
    return ::Norvane::detail::testableBound("settings-lock", std::chrono::seconds(5));
}

// QLockFile's own wait doubles its pause after every try (100 ms, 200 ms, ... 1.6 s): in a 5 s
// wait it tries six times, and beside a process that writes often each try can meet the lock
// held, so the store gave up on a lock that was free most of the time. A short, steady pause gives
// every free moment its chance.
bool takeLock(QLockFile& lock, std::chrono::milliseconds wait)
{
    using Clock = std::chrono::steady_clock;
    constexpr std::chrono::milliseconds pause{10};
    const Clock::time_point deadline = Clock::now() + wait;
    for (;;) {
        if (lock.tryLock(0))
            return true;
        if (lock.error() != QLockFile::LockFailedError)
            return false;
        const Clock::time_point now = Clock::now();
        if (now >= deadline)
            return false;
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    }
}

// QString::fromUtf8 drops a leading byte-order mark, yet a key may begin with U+FEFF: Qt 6 reads
// one into the first key of a file that starts with two marks, and that key must stay itself.
QString toKey(const std::string& key)
{
    static constexpr char mark[] = "\xef\xbb\xbf";
    QString text;
    std::size_t at = 0;
    while (key.compare(at, 3, mark) == 0) {
        text += QChar(0xfeff);
        at += 3;
    }
    text += QString::fromUtf8(key.data() + at, static_cast<int>(key.size() - at));
    return IniDocument::normalizedKey(text);
}

std::string nativePath(const QString& path)
{
    return QFile::encodeName(QDir::toNativeSeparators(path)).toStdString();
}

// Why the store leaves the path alone: "is a FIFO; only a regular file of this user is used, ...".
QString reasonOf(const SettingsFileState& state)
{
    return state.refusal +
           QStringLiteral("; only a regular file of this user is used, and this one is left as it is");
}

// Whether a new file holds the key as the write means it: the number, or no key at all.
bool holdsKey(const IniDocument& document, const QString& key, const int* value)
{
    if (document.isMalformed())
        return false;
    if (!value)
        return !document.contains(key);
    bool ok = false;
    return document.value(key).toInt(&ok) == *value && ok;
}

QByteArray changed(const IniDocument& document, const QString& key, const int* value)
{
    return value ? document.withInt(key, *value) : document.withoutKey(key);
}

void warnSetAside(const QString& path, const QString& aside, const char* why)
{
    qWarning("The settings file %s %s; it was kept as %s and the settings start from what could be read.",
             qUtf8Printable(QDir::toNativeSeparators(path)), why,
             qUtf8Printable(QDir::toNativeSeparators(aside)));
}

} // namespace

struct IniSettingsManager::State
{
    // Guards what follows but the path, which never changes: a read on one thread must not meet
    // a write replacing the document on another. Writes take it for their whole length, so two
    // threads' changes are made one after the other, each on the file as the other left it.
    mutable std::mutex mutex;
    QString filePath;
    QString refusal; // what the path is, and that it is left alone; empty while the store uses it
    QString setAsidePath;
    IniDocument document; // what the store reads: the file as last read or written
};

IniSettingsManager::IniSettingsManager(const QString& filePath) : m_state(std::make_unique<State>())
{
    m_state->filePath = QFileInfo(filePath).absoluteFilePath();
    // Reading changes nothing on disk: a file that cannot be used as it is waits for the first
    // write, which sets it aside or refuses.
    const SettingsFileState file =
        detail::inspectSettingsFile(m_state->filePath, detail::settingsFileMaxBytes);
    if (file.kind == SettingsFileState::Kind::Refused)
        m_state->refusal = reasonOf(file);
    else if (file.kind == SettingsFileState::Kind::Ours)
        m_state->document = IniDocument(file.bytes);
}

IniSettingsManager::~IniSettingsManager() = default;

QString IniSettingsManager::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QDir::separator() +
           QStringLiteral("settings.ini");
}

QString IniSettingsManager::filePath() const
{
    return m_state->filePath;
}

QString IniSettingsManager::refusal() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (m_state->refusal.isEmpty())
        return QString();
    return QStringLiteral("the settings file %1 %2")
        .arg(QDir::toNativeSeparators(m_state->filePath), m_state->refusal);
}

QString IniSettingsManager::setAsidePath() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->setAsidePath;
}

bool IniSettingsManager::Contains(const std::string& key) const
{
    const QString name = toKey(key);
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return !name.isEmpty() && m_state->document.contains(name);
}

void IniSettingsManager::Remove(const std::string& key)
{
    write(key, nullptr);
}

int IniSettingsManager::GetInt(const std::string& key, int defaultValue) const
{
    const QString name = toKey(key);
    if (name.isEmpty())
        return defaultValue;
    bool ok = false;
    std::unique_lock<std::mutex> lock(m_state->mutex);
    const int value = m_state->document.value(name).toInt(&ok);
    lock.unlock();
    // A value that is not a number (a hand-edited file) reads as absent.
    return ok ? value : defaultValue;
}

void IniSettingsManager::SetInt(const std::string& key, int value)
{
    write(key, &value);
}

// Every write takes the lock that QSettings takes to write the file, "<file>.lock" (a QLockFile,
// as QConfFile's), and reads the file again under it, so that it changes the file as it is now,
// never a file that was swapped for something else, and that a QSettings writing at the same time
// in another process neither loses its update nor has ours lost (but Qt 5.15's QSettings sometimes
// writes over a change it has not read, another QSettings's as ours). QSettings waits for the lock
// without a bound; the store waits 5 s (lockWait()) and then gives up rather than hold up a start.
void IniSettingsManager::write(const std::string& rawKey, const int* value)
{
    State& state = *m_state;
    std::lock_guard<std::mutex> threads(state.mutex);
    const QString key = toKey(rawKey);
    if (key.isEmpty())
        throw std::runtime_error("cannot write the settings file " + nativePath(state.filePath) +
                                 ": the key is empty");
    // QSettings creates the directories of a new file before it locks it; so does the store.
    const QString directory = QFileInfo(state.filePath).absolutePath();
    if (!QFileInfo::exists(directory))
        QDir().mkpath(directory);
    const QString lockPath = state.filePath + QStringLiteral(".lock");
    // QLockFile opens and reads a lock file that is there to judge whether it is stale: a FIFO would
    // hold it for ever, a link to a device would feed it without end. Only a plain file is one.
    const QFileInfo existingLock(lockPath);
    if (existingLock.isSymLink() || (existingLock.exists() && !existingLock.isFile()))
        throw std::runtime_error("cannot write the settings file " + nativePath(state.filePath) +
                                 ": its lock file is not a regular file: " + nativePath(lockPath));
    QLockFile lock(lockPath);
    if (!takeLock(lock, lockWait())) {
        const char* why = lock.error() == QLockFile::LockFailedError ? "another process holds its lock file "
                                                                     : "cannot create its lock file ";
        throw std::runtime_error("cannot write the settings file " + nativePath(state.filePath) + ": " + why +
                                 nativePath(state.filePath + QStringLiteral(".lock")));
    }
    SettingsFileState file = detail::inspectSettingsFile(state.filePath, detail::settingsFileMaxBytes);
    if (file.kind == SettingsFileState::Kind::Refused) {
        state.refusal = reasonOf(file);
        state.document = IniDocument();
        throw std::runtime_error("cannot write the settings file " + nativePath(state.filePath) + ": it " +
                                 state.refusal.toStdString());
    }
    state.refusal.clear();

    // Mostly the file is as the store read it: its reading is not repeated.
    IniDocument reread;
    if (file.bytes != state.document.bytes())
        reread = IniDocument(file.bytes);
    const IniDocument& current = file.bytes == state.document.bytes() ? state.document : reread;
    const char* setAsideBecause = file.kind == SettingsFileState::Kind::Oversized ? "is larger than 16 MiB"
                                  : current.isMalformed()                         ? "could not be read"
                                                                                  : nullptr;
    QByteArray bytes;
    IniDocument written;
    if (!setAsideBecause) {
        bytes = changed(current, key, value);
        // A removal of a key that is not there changes nothing, and creates no file.
        if (bytes == file.bytes && (file.kind != SettingsFileState::Kind::Absent || !value)) {
            state.document = current;
            return;
        }
        // An edit that would not read back as meant (a quote of the line before it left open to
        // the end of the file) falls back to a new file, as a malformed file does.
        written = IniDocument(bytes);
        if (!IniDocument::changesOnly(current, written, key, value))
            setAsideBecause = "could not be changed in place";
    }
    if (setAsideBecause) {
        const IniDocument fresh(file.kind == SettingsFileState::Kind::Oversized ? QByteArray()
                                                                                : current.wellFormedLines());
        bytes = changed(fresh, key, value);
        written = IniDocument(bytes);
        if (!holdsKey(written, key, value))
            throw std::runtime_error("cannot write the settings file " + nativePath(state.filePath) +
                                     ": the key '" + rawKey +
                                     "' cannot be stored so that QSettings reads it back");
        state.setAsidePath = detail::keepSettingsFileAside(state.filePath, file);
        warnSetAside(state.filePath, state.setAsidePath, setAsideBecause);
        file = SettingsFileState();
    }
    detail::replaceSettingsFile(state.filePath, bytes, file);
    state.document = std::move(written);
}

} // namespace Norvane::App
