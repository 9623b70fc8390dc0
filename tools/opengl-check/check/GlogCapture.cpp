// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "GlogCapture.h"

namespace OpenglCheck {

// Registers itself with glog for its whole lifetime and stores a copy of each message it is sent,
// under a mutex because any thread may log.
GlogCapture::GlogCapture()
{
    google::AddLogSink(this);
}

GlogCapture::~GlogCapture()
{
    google::RemoveLogSink(this);
}

void GlogCapture::send(google::LogSeverity, const char*, const char*, int, const google::LogMessageTime&,
                       const char* message, size_t messageLength)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Copied by length, as the pointer is only glog's buffer.
    m_messages.emplace_back(message, messageLength);
}

std::vector<std::string> GlogCapture::messages() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
}

} // namespace OpenglCheck
