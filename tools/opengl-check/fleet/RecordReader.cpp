// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "RecordReader.h"

#include <QFile>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace OpenglCheck {

namespace {

// What one read asks for: large enough that the system calls and zlib's calls cost nothing
// beside the parsing, small enough to stay in the cache.
constexpr size_t chunkBytes = 1 << 20;

constexpr unsigned char gzipMagic[2] = {0x1f, 0x8b};

} // namespace

// Lives behind a pointer, so a plain file never pays for the input buffer. The destructor calls
// inflateEnd only once inflateInit2 has succeeded, which initialised records.
struct RecordReader::Gzip
{
    z_stream stream{};
    std::vector<unsigned char> input = std::vector<unsigned char>(chunkBytes);
    // True between the end of one member and the start of the next: input that ends here ends
    // cleanly, while anywhere else it is cut short.
    bool streamEnded = false;
    bool initialised = false;
    ~Gzip()
    {
        if (initialised)
            inflateEnd(&stream);
    }
};

Norvane::detail::OpenedFile openFleetFile(const std::string& path, std::string& error)
{
    using Norvane::detail::OpenedFile;
    OpenedFile file = Norvane::detail::openRegularFile(QFile::decodeName(path.c_str()),
                                                       Norvane::detail::FileLinks::Followed,
                                                       Norvane::detail::FileOwner::Anyone);
    if (file.status == OpenedFile::Status::NotRegular)
        error = "not a regular file";
    else if (file.status != OpenedFile::Status::Opened)
        error = std::strerror(file.error ? file.error : ENOENT);
    return file;
}

// Room for the longest unfinished line that next() keeps (the bound + 1 for a CR), almost a whole
// chunk after it, and the padding, which fill() never writes into. With the default bound, at
// least 1048575 bytes are free for each read, so fill() never asks for zero bytes and takes that
// for the end.
RecordReader::RecordReader(size_t maxRecordBytes)
    : m_maxRecordBytes(maxRecordBytes), m_buffer(maxRecordBytes + chunkBytes + 1 + padding)
{}

// Defined here because the unique_ptr member needs the complete Gzip type to destroy it. Standard
// input is left open, since m_ownFd stays false for it.
RecordReader::~RecordReader()
{
    if (m_ownFd && m_fd >= 0)
        ::close(m_fd);
}

bool RecordReader::open(const std::string& path)
{
    if (path == "-") {
        m_fd = STDIN_FILENO;
        return true;
    }
    Norvane::detail::OpenedFile file = openFleetFile(path, m_error);
    if (file.status != Norvane::detail::OpenedFile::Status::Opened)
        return false;
    // A regular file's reads never wait; the open's O_NONBLOCK is not kept for them.
    ::fcntl(file.fd.get(), F_SETFL, ::fcntl(file.fd.get(), F_GETFL) & ~O_NONBLOCK);
    // The descriptor passes to this object, and m_ownFd makes the destructor close it.
    m_fd = file.fd.release();
    m_ownFd = true;
    return true;
}

void RecordReader::openBytes(std::string_view bytes)
{
    // Only a view is kept: the bytes must outlive the reading.
    m_memory = bytes;
    m_fromMemory = true;
}

// Returns 0 both at the end and on a failed read; only m_error tells the two apart.
std::size_t RecordReader::readMore(char* into, std::size_t capacity)
{
    if (m_fromMemory) {
        const size_t count = std::min(capacity, m_memory.size());
        std::memcpy(into, m_memory.data(), count);
        m_memory.remove_prefix(count);
        return count;
    }
    const ssize_t count = Norvane::detail::readRetrying(m_fd, into, capacity);
    if (count >= 0)
        return size_t(count);
    m_error = std::strerror(errno);
    return 0;
}

// Called by next() when the buffer holds no complete line. It moves the unfinished line to the
// front, which invalidates the text of any Line handed out before, then appends plain or inflated
// bytes. Once nothing more comes, m_atEnd stays set and later calls read nothing.
bool RecordReader::fill()
{
    if (m_atEnd)
        return false;
    // Keep the unfinished line, at the buffer's start.
    if (m_begin > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
    }
    char* into = m_buffer.data() + m_end;
    const size_t capacity = std::min(chunkBytes, m_buffer.size() - padding - 1 - m_end);
    size_t count = 0;
    // Only the first bytes of the input decide whether it is compressed. Plain bytes are already
    // in place in m_buffer, so the count goes straight on to m_end.
    if (m_firstRead) {
        m_firstRead = false;
        count = readMore(into, capacity);
        if (count >= 2 && std::memcmp(into, gzipMagic, 2) == 0) {
            // A gzip file (or several members in a row, as cat makes them): inflate what follows.
            m_gzip = std::make_unique<Gzip>();
            // 15 is zlib's largest window, and adding 32 makes it detect the header by itself.
            if (inflateInit2(&m_gzip->stream, 15 + 32) != Z_OK) {
                m_error = "cannot start zlib";
                m_atEnd = true;
                return false;
            }
            m_gzip->initialised = true;
            // The compressed bytes were read into the line buffer. They fit in input, as capacity
            // is at most chunkBytes, and the count goes back to 0 because none of them is text.
            std::memcpy(m_gzip->input.data(), into, count);
            m_gzip->stream.next_in = m_gzip->input.data();
            m_gzip->stream.avail_in = unsigned(count);
            count = 0;
        }
    }
    if (m_gzip) {
        z_stream& stream = m_gzip->stream;
        stream.next_out = reinterpret_cast<unsigned char*>(into);
        stream.avail_out = unsigned(capacity);
        // Runs until at least one byte comes out: a header or an empty member yields none, and
        // returning 0 then would be taken for the end of the input.
        while (stream.avail_out == capacity) {
            if (stream.avail_in == 0) {
                const size_t got =
                    readMore(reinterpret_cast<char*>(m_gzip->input.data()), m_gzip->input.size());
                if (got == 0) {
                    // A read error already in m_error is the real cause and is not overwritten.
                    if (m_error.empty() && !m_gzip->streamEnded)
                        m_error = "the gzip stream is cut short";
                    break;
                }
                stream.next_in = m_gzip->input.data();
                stream.avail_in = unsigned(got);
            }
            if (m_gzip->streamEnded) {
                // Another member follows the one that ended.
                inflateReset(&stream);
                m_gzip->streamEnded = false;
            }
            const int result = inflate(&stream, Z_NO_FLUSH);
            if (result == Z_STREAM_END) {
                // Z_BUF_ERROR only means that no progress was possible, so the loop goes on with
                // more input.
                m_gzip->streamEnded = true;
            } else if (result != Z_OK && result != Z_BUF_ERROR) {
                m_error = std::string("not a valid gzip stream: ") + (stream.msg ? stream.msg : "zlib error");
                break;
            }
        }
        count = capacity - stream.avail_out;
    } else if (count == 0) {
        count = readMore(into, capacity);
    }
    m_end += count;
    if (count == 0)
        m_atEnd = true;
    return count > 0;
}

// Searches the buffered bytes for a line end and calls fill() until there is one or the input is
// over. Each line is counted once, blank and too long ones included, so the numbers match the
// file. A last line without a line end is handed out too.
bool RecordReader::next(Line& line)
{
    bool skipping = false; // inside a line longer than the bound: its bytes are dropped
    for (;;) {
        const char* start = m_buffer.data() + m_begin;
        const void* newline = std::memchr(start, '\n', m_end - m_begin);
        if (!newline && !m_atEnd) {
            // With a bound of 10, 11 bytes without a line end may still be 10 and a CR, but 12
            // cannot fit. Dropping them here also keeps room in the buffer for fill().
            if (m_end - m_begin > m_maxRecordBytes + 1) { // + 1: a CR before the LF still fits
                // Too long already: drop what is there, and the rest of the line as it comes.
                skipping = true;
                m_begin = m_end;
            }
            fill();
            continue;
        }
        // The input ended without a line end. If bytes of a long line were dropped, that line is
        // still reported once; the next call then returns false.
        if (!newline && m_end == m_begin) {
            if (!skipping)
                return false;
            line = Line{std::string_view(), ++m_lineNumber, true};
            return true;
        }
        const size_t length = newline ? size_t(static_cast<const char*>(newline) - start) : m_end - m_begin;
        m_begin += newline ? length + 1 : length;
        ++m_lineNumber;
        size_t used = length;
        if (used > 0 && start[used - 1] == '\r')
            --used;
        if (skipping || used > m_maxRecordBytes) {
            line = Line{std::string_view(), m_lineNumber, true};
            return true;
        }
        // The view points into m_buffer and holds only until the next call.
        const std::string_view text(start, used);
        if (text.find_first_not_of(" \t\r") == std::string_view::npos)
            continue; // a blank line is no record
        // What follows the text stays readable: the line end, the next line or the padding.
        line = Line{text, m_lineNumber, false};
        return true;
    }
}

// All or nothing: a failure anywhere in the walk sets error and returns no files. A path that is
// itself a symbolic link is returned as it is, not walked, because symlink_status does not follow
// it.
std::vector<std::string> reportFilesUnder(const std::string& path, std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code failure;
    if (path == "-")
        return {path};
    const fs::file_status status = fs::symlink_status(path, failure);
    if (failure) {
        error = failure.message();
        return {};
    }
    if (!fs::is_directory(status))
        return {path};
    std::vector<std::string> files;
    for (fs::recursive_directory_iterator it(path, fs::directory_options::none, failure), end;
         !failure && it != end; it.increment(failure)) {
        // is_regular_file follows links, so a link to a file needs the second test to be left out.
        if (it->is_regular_file(failure) && !it->is_symlink(failure))
            files.push_back(it->path().string());
    }
    if (failure) {
        error = failure.message();
        return {};
    }
    // Directory order is unspecified; sorting makes it repeatable. The comparison is by character,
    // so "a10" comes before "a2".
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace OpenglCheck
