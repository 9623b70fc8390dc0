// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include "RegularFile_p.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace OpenglCheck {

// Opens a file that fleet reads (a report file, a summary): a regular file, a link followed, never
// opened in a way that blocks. Otherwise its status says why, and so does `error` ("not a regular
// file", or the system's reason).
Norvane::detail::OpenedFile openFleetFile(const std::string& path, std::string& error);

// Reads the records of one JSON Lines file, plain or gzip-compressed, or of standard input ("-"),
// in chunks of a bounded size: memory stays the same whatever the size of the file or the length
// of its lines. Only a regular file (or standard input) is opened, and never in a way that blocks.
class RecordReader
{
public:
    // The longest record a line may hold; a longer line is skipped, reported as too long.
    static constexpr size_t defaultMaxRecordBytes = 1 << 20;
    // Bytes readable after every line handed out, so that a parser that reads in blocks
    // (simdjson) may read past its end without leaving the buffer.
    static constexpr size_t padding = 64;

    explicit RecordReader(size_t maxRecordBytes = defaultMaxRecordBytes);
    ~RecordReader();
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    // Opens the file; false, with the reason in error(), when it cannot be read.
    bool open(const std::string& path);
    // Reads from bytes in memory (the fuzzer's input), as from a file of these bytes.
    void openBytes(std::string_view bytes);

    struct Line
    {
        std::string_view text; // without its line end; padding() readable bytes follow it
        std::uint64_t number = 0;
        bool tooLong = false; // longer than the bound: text is empty
    };

    // The next non-blank line; false at the end of the input, or after a read error (error()).
    bool next(Line& line);

    const std::string& error() const { return m_error; }

private:
    bool fill(); // more bytes into the buffer; false at the end or on an error
    std::size_t readMore(char* into, std::size_t capacity);

    size_t m_maxRecordBytes;
    std::vector<char> m_buffer;
    size_t m_begin = 0;
    size_t m_end = 0;
    bool m_atEnd = false;
    std::uint64_t m_lineNumber = 0;
    std::string m_error;
    int m_fd = -1;
    bool m_ownFd = false;
    struct Gzip;
    std::unique_ptr<Gzip> m_gzip;
    std::string_view m_memory;
    bool m_fromMemory = false;
    bool m_firstRead = true;
};

// The files a path names: the file itself, or every regular file under a directory (recursively,
// without following symbolic links), in name order. "-" stands for standard input.
std::vector<std::string> reportFilesUnder(const std::string& path, std::string& error);

} // namespace OpenglCheck
