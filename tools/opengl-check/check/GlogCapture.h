// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <glog/logging.h>

#include <mutex>
#include <string>
#include <vector>

namespace OpenglCheck {

// Collects the messages glog emits while it is alive, so a report can quote the check's own
// log line instead of re-wording it.
class GlogCapture : public google::LogSink
{
public:
    GlogCapture();
    ~GlogCapture() override;

    void send(google::LogSeverity severity, const char* fullFilename, const char* baseFilename, int line,
              const google::LogMessageTime& time, const char* message, size_t messageLength) override;

    std::vector<std::string> messages() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_messages;
};

} // namespace OpenglCheck
