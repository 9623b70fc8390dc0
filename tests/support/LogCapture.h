// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include "CallJournal.h"

#include <glog/logging.h>

#include <string>
#include <vector>

// A glog sink that keeps what the code under test logs, with its severity and source file, and
// notes "log" in a journal so tests can see where in a call sequence the line was written.
class LogCapture : public google::LogSink
{
public:
    struct Entry
    {
        google::LogSeverity severity;
        std::string file;
        int line;
        std::string message;
    };

    explicit LogCapture(CallJournal* journal = nullptr) : m_journal(journal) { google::AddLogSink(this); }
    ~LogCapture() override { google::RemoveLogSink(this); }

    void send(google::LogSeverity severity, const char* fullFilename, const char*, int line,
              const google::LogMessageTime&, const char* message, size_t length) override
    {
        entries.push_back({severity, fullFilename, line, std::string(message, length)});
        if (m_journal)
            m_journal->push_back("log");
    }

    std::vector<Entry> entries;

private:
    CallJournal* m_journal;
};
