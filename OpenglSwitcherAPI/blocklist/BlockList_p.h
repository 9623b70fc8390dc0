// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

//
//  W A R N I N G
//  -------------
//
// This file is not part of the OpenglSwitcherAPI API. It exists purely as an implementation
// detail. This header file may change from version to version without notice, or even be
// removed.
//
// We mean it.

// The renderer block list as the start-up check reads and matches it, and as opengl-check's list
// tools and the tests read it: the line reader and the matcher the check itself uses, so a tool can
// never disagree with the check about what a line means or what it blocks. They link the module's
// internal target; nothing of it is exported from the shared library, which no host needs it from.
//
// A list is a text file of entries, one a line. A line's entry is the line simplified as bytes
// (leading and trailing space, tab, LF, VT, FF and CR removed, inner runs of them made one space),
// then decoded as UTF-8 up to the first NUL byte. A line whose entry is empty blocks nothing. An
// entry blocks every renderer string in which it occurs, case-sensitively.

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <limits>
#include <memory>

namespace Norvane::BlockList {

/// Why a list could not be read.
///
/// NoError was called None before 2.0.0, a name that X11's <X11/X.h> defines as a macro. The
/// value (0) is unchanged; only sources that name it change.
enum class FileError {
    NoError,        ///< the list was read
    CannotOpen,     ///< missing, or no permission
    NotRegularFile, ///< a directory, FIFO, socket or device: never opened in a blocking way
    TooLarge,       ///< larger than the reader accepts
    ReadError,      ///< the system failed in the middle of the file
};

/// A short phrase for messages: "is not a regular file", ...
QString describeFileError(FileError error);

/// The most bytes of a list that the start-up check reads or downloads; it ignores a larger one.
qint64 checkedListMaxBytes();

/// Where the Strict check gets its list and keeps it, as it would for a check started now (the
/// environment and the application's names as they are): the download server's base URL
/// (NORVANE_DOWNLOAD_SERVER when set, else the built-in one), the list's full URL, and the cache
/// file "DevicesList" in the application's writable data directory, named without creating
/// anything. A password in the server's URL is shown as "***".
///@{
QString downloadServer();
QString downloadUrl();
QString cacheFilePath();
///@}

/// For readers that accept a list of any size.
constexpr qint64 unlimitedBytes = std::numeric_limits<qint64>::max();

/// One line of a list.
struct Line
{
    int number = 0;   ///< 1-based
    QByteArray bytes; ///< the line as it stands, without its LF; valid during the handler's call only
    QString entry;    ///< what the check makes of it; empty for a line that blocks nothing
};

/// What forEachLine() hands every line to.
using LineHandler = std::function<void(const Line& line)>;

/// Hands every line of the regular file at path to onLine, in file order, blank lines included.
/// Anything but a regular file is refused before it is opened, and opened without blocking, so a
/// FIFO or a device at the path cannot stall the caller. A file of more than maxBytes is refused,
/// also one that grows past it while it is read. On an error after the first line, the lines
/// already handed on belong to a list that must not be used. bytesRead, when given, receives the
/// number of bytes read.
FileError forEachLine(const QString& path, qint64 maxBytes, const LineHandler& onLine,
                      qint64* bytesRead = nullptr);

/// The same for an open file descriptor (standard input), read to its end.
FileError forEachLine(int fd, qint64 maxBytes, const LineHandler& onLine, qint64* bytesRead = nullptr);

/// The entry that a line gives (see above).
QString entryOf(const QByteArray& line);

/// Whether the entry blocks the renderer: it occurs in the renderer string, case-sensitively.
bool entryBlocks(const QString& entry, const QString& renderer);

/// Finds, for any text, the patterns of a set that occur in it, in time linear in the text's
/// length whatever the size of the set: an Aho-Corasick automaton. With the UTF-8 of a list's
/// entries as patterns and a renderer's UTF-8 as text it gives the check's verdict on any number
/// of renderers at once.
class EntryAutomaton
{
public:
    /// patterns: distinct, non-empty; a pattern's index is its rank.
    explicit EntryAutomaton(const QList<QByteArray>& patterns);
    ~EntryAutomaton();
    EntryAutomaton(EntryAutomaton&&) noexcept;            ///< Takes the other's patterns over.
    EntryAutomaton& operator=(EntryAutomaton&&) noexcept; ///< Takes the other's patterns over.
    EntryAutomaton(const EntryAutomaton&) = delete;
    EntryAutomaton& operator=(const EntryAutomaton&) = delete;

    /// The smallest index of a pattern that occurs in text, text itself included; -1 when none.
    int firstIn(const QByteArray& text) const;

    /// The smallest index of a pattern that occurs in text and is not text itself; -1 when none.
    int firstContainedIn(const QByteArray& text) const;

    /// Every index of a pattern that occurs in text, once for each place where it ends.
    void forEachIn(const QByteArray& text, const std::function<void(int index)>& onPattern) const;

private:
    class Nodes;
    std::unique_ptr<Nodes> m_nodes;
};

} // namespace Norvane::BlockList
