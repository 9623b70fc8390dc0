// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "HeldSettingsFile.h"

#include "CommandLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <functional>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OpenglCheck {

namespace {

// Ties a settings file to the directory its path led to at the start, through open descriptors
// instead of names. HeldSettingsFile resolves the links, HeldDirectories opens the directories one
// inside the other, and the store gets a /proc/self/fd path through the deepest. Reads go straight
// to the store, while a write first passes requireInPlace, which compares the path with the
// descriptors and creates what is missing. Messages and runtime errors of the store are turned
// back to the file's own path on the way out.
QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// O_PATH: holding a directory needs only the right to pass through it, as a path does; the store
// opens the last one itself to write in it.
int openDirectoryIn(int parent, const QString& name)
{
    // O_DIRECTORY matters beside O_NOFOLLOW: with O_PATH and O_NOFOLLOW alone, opening a link
    // succeeds and yields a descriptor of the link itself.
    return ::openat(parent, QFile::encodeName(name).constData(),
                    O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// An inode number is unique within one file system only, so the device has to match as well.
bool sameNode(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

QString resolvedDirectory(const QString& cleanAbsolute)
{
    QString existing = cleanAbsolute;
    QStringList missing;
    if (!QDir::isAbsolutePath(existing))
        return QString();
    // Climbs to the deepest entry that exists. With just /etc there, "/etc/app/new" leaves
    // existing at "/etc" and missing as "app", "new". A dangling link does not exist for exists(),
    // so isSymLink stops the climb at it instead of treating its name as a directory to create.
    while (!QFileInfo(existing).exists() && !QFileInfo(existing).isSymLink()) {
        const QString parent = QFileInfo(existing).path();
        if (parent == existing)
            return QString();
        missing.prepend(QFileInfo(existing).fileName());
        existing = parent;
    }
    // Empty for a dangling link, which makes the whole path unresolvable.
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty())
        return QString();
    // cleanPath removes the slash left over when nothing is missing, and the doubled one when
    // canonical is "/".
    return QDir::cleanPath(canonical + QLatin1Char('/') + missing.join(QLatin1Char('/')));
}

HeldDirectories::HeldDirectories(const QString& directory)
    : m_directory(directory), m_names(directory.split(QLatin1Char('/'), Qt::SkipEmptyParts))
{
    const auto refuse = [this](const QString& at, const QString& why) {
        throw CommandError(QStringLiteral("the settings file's directory %1 cannot be held: %2 %3")
                               .arg(m_directory, at, why)
                               .toStdString());
    };
    const int root = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (root < 0)
        refuse(QStringLiteral("/"), QStringLiteral("cannot be opened (%1)").arg(errorText(errno)));
    // "/" takes index 0, so the descriptor of m_names[i] is m_held[i + 1]; replaced() relies on
    // this shift.
    m_held.push_back(root);
    QString path;
    for (int i = 0; i < m_names.size(); ++i) {
        path += QLatin1Char('/') + m_names.at(i);
        const int fd = openDirectoryIn(m_held.back(), m_names.at(i));
        if (fd >= 0) {
            m_held.push_back(fd);
            continue;
        }
        // The first name that does not exist ends the walk, since nothing can lie below it. It and
        // the names after it wait in m_missing for createMissing.
        if (errno == ENOENT) {
            m_missing = m_names.mid(i);
            return;
        }
        // A link can show up as ENOTDIR too, because of O_DIRECTORY, so the two codes share one
        // message.
        if (errno == ELOOP || errno == ENOTDIR)
            refuse(path, QStringLiteral("is a symbolic link or no directory"));
        refuse(path, QStringLiteral("cannot be opened (%1)").arg(errorText(errno)));
    }
}

HeldDirectories::~HeldDirectories()
{
    for (const int fd : m_held)
        ::close(fd);
}

void HeldDirectories::createMissing()
{
    const auto fail = [this](const char* what, const QString& name) {
        throw std::runtime_error(QStringLiteral("cannot %1 the settings file's directory %2 in %3 (%4)")
                                     .arg(QLatin1String(what), name, m_directory, errorText(errno))
                                     .toStdString());
    };
    while (!m_missing.isEmpty()) {
        const QString name = m_missing.constFirst();
        // Mode 0777 less the umask, as QSettings and the store make a new file's directories.
        if (::mkdirat(m_held.back(), QFile::encodeName(name).constData(), 0777) != 0 && errno != EEXIST)
            fail("create", name);
        // EEXIST was let through above, as another process may have made the directory meanwhile.
        // This open then decides: a link or a plain file in its place fails here.
        const int fd = openDirectoryIn(m_held.back(), name);
        if (fd < 0)
            fail("open", name);
        // The name moves from missing to held one step at a time, so after a throw the two lists
        // still describe the whole path and a later call can carry on.
        m_held.push_back(fd);
        m_missing.removeFirst();
    }
}

// The result changes once createMissing has added a descriptor, and it is valid only while this
// object keeps its descriptors open.
QString HeldDirectories::heldPath() const
{
    QString path = QStringLiteral("/proc/self/fd/%1").arg(m_held.back());
    for (const QString& name : m_missing)
        path += QLatin1Char('/') + name;
    return path;
}

QString HeldDirectories::replaced() const
{
    QString path;
    // Starts at 1 because "/" has no name to look up. Names still missing are not checked here.
    for (std::size_t i = 1; i < m_held.size(); ++i) {
        const QString& name = m_names.at(int(i - 1));
        path += QLatin1Char('/') + name;
        struct stat now;
        struct stat held;
        // Looks the name up in the held parent without following a link, so a link fails the
        // directory test even if it points to the same directory. A failed stat counts as
        // replaced.
        if (::fstatat(m_held[i - 1], QFile::encodeName(name).constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(now.st_mode) || ::fstat(m_held[i], &held) != 0 || !sameNode(now, held))
            return path;
    }
    return QString();
}

namespace {

// The store warns through Qt's messages (a file it set aside), naming the path it was given:
// while it works for the held file, what it says goes on with the file's own path.
class MessagesByOwnPath
{
public:
    // One object at a time: a nested one would save handle itself as s_passOn, and handle would
    // then call itself without end.
    explicit MessagesByOwnPath(std::function<QString(QString)> asNamed)
    {
        s_asNamed = std::move(asNamed);
        s_passOn = qInstallMessageHandler(&MessagesByOwnPath::handle);
    }
    ~MessagesByOwnPath()
    {
        // The old handler goes back before the function is cleared, the reverse of the
        // constructor's order.
        qInstallMessageHandler(s_passOn);
        s_asNamed = nullptr;
    }
    MessagesByOwnPath(const MessagesByOwnPath&) = delete;
    MessagesByOwnPath& operator=(const MessagesByOwnPath&) = delete;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        s_passOn(type, context, s_asNamed ? s_asNamed(message) : message);
    }

    static inline std::function<QString(QString)> s_asNamed;
    static inline QtMessageHandler s_passOn = nullptr;
};

} // namespace

HeldSettingsFile::HeldSettingsFile(const QString& path) : m_path(QFileInfo(path).absoluteFilePath())
{
    const QString directory = resolvedDirectory(QFileInfo(m_path).path());
    if (directory.isEmpty())
        throw CommandError(QStringLiteral("the settings file's directory %1 cannot be resolved")
                               .arg(QFileInfo(m_path).path())
                               .toStdString());
    // Has to come before the store, whose path is built from the held directories.
    m_directories = std::make_unique<HeldDirectories>(directory);
    // In place before the store is made, so that a warning from its constructor is already
    // renamed. It needs a name, as a temporary would end with this statement.
    const MessagesByOwnPath messages([this](QString text) { return asNamed(std::move(text)); });
    m_store = std::make_unique<Norvane::App::IniSettingsManager>(heldFilePath());
}

QString HeldSettingsFile::heldFilePath() const
{
    return m_directories->heldPath() + QLatin1Char('/') + QFileInfo(m_path).fileName();
}

// Reads skip requireInPlace: they go on through the held directory even if its path now leads
// elsewhere.
bool HeldSettingsFile::Contains(const std::string& key) const
{
    const MessagesByOwnPath messages([this](QString text) { return asNamed(std::move(text)); });
    return m_store->Contains(key);
}

int HeldSettingsFile::GetInt(const std::string& key, int defaultValue) const
{
    const MessagesByOwnPath messages([this](QString text) { return asNamed(std::move(text)); });
    return m_store->GetInt(key, defaultValue);
}

void HeldSettingsFile::Remove(const std::string& key)
{
    // Comes before the use of m_store, which it may replace, and outside the try, as its errors
    // already name the file's own path. Even a Remove therefore creates missing directories.
    requireInPlace();
    const MessagesByOwnPath messages([this](QString text) { return asNamed(std::move(text)); });
    try {
        m_store->Remove(key);
    } catch (const std::runtime_error& e) {
        rethrowWithPath(e);
    }
}

void HeldSettingsFile::SetInt(const std::string& key, int value)
{
    requireInPlace();
    const MessagesByOwnPath messages([this](QString text) { return asNamed(std::move(text)); });
    try {
        m_store->SetInt(key, value);
    } catch (const std::runtime_error& e) {
        rethrowWithPath(e);
    }
}

void HeldSettingsFile::requireInPlace()
{
    // The check comes before createMissing, so that no directory is created below a path that was
    // swapped.
    const QString replaced = m_directories->replaced();
    if (!replaced.isEmpty())
        throw std::runtime_error(
            QStringLiteral("cannot write the settings file %1: its directory %2 was replaced "
                           "while the check ran, and nothing was written")
                .arg(m_path, replaced)
                .toStdString());
    if (m_directories->complete())
        return;
    m_directories->createMissing();
    // The store reaches the file through the directory now held last: it was missing, so the
    // store has read nothing that a new one would not read.
    m_store = std::make_unique<Norvane::App::IniSettingsManager>(heldFilePath());
}

QString HeldSettingsFile::setAsidePath() const
{
    const QString path = m_store->setAsidePath();
    return path.isEmpty() ? path : asNamed(path);
}

QString HeldSettingsFile::asNamed(QString text) const
{
    // The longer path goes first: heldPath is its beginning, and replacing that first would leave
    // no match for the whole file path. For /home/u/app.ini, "/proc/self/fd/7/app.ini" becomes the
    // file as named, and the second replacement catches other names in the same directory.
    text.replace(heldFilePath(), m_path);
    text.replace(m_directories->heldPath(), QFileInfo(m_path).path());
    return text;
}

void HeldSettingsFile::rethrowWithPath(const std::exception& e) const
{
    // What the store says names the path it was given; a person reads the file's own.
    throw std::runtime_error(asNamed(QString::fromUtf8(e.what())).toStdString());
}

} // namespace OpenglCheck
