// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include <host/KeyTableLinksManager.h>

#include "settings/IniDocument_p.h"
#include "settings/SettingsFile_p.h"

namespace Norvane::App {
namespace {

struct LinkEntry
{
    URLKeys key;
    const char* keyString;
    const char* defaultUrl;
};

// The keys the host layer knows, with the URLs the maker publishes for them.
constexpr LinkEntry linkTable[] = {
    {FAQ_URL_erroropengl, "FAQ_URL_erroropengl", "https://www.norvane.com/support/faq/opengl-error"},
    {DRIVER_UPDATE_GUIDE_URL_other, "DRIVER_UPDATE_GUIDE_URL_other",
     "https://www.norvane.com/support/driver-update-guide"},
};

} // namespace

KeyTableLinksManager::KeyTableLinksManager()
{
    for (const LinkEntry& entry : linkTable)
        m_urls.insert(entry.key, QString::fromUtf8(entry.defaultUrl));
}

KeyTableLinksManager::KeyTableLinksManager(const QString& overridesFile) : KeyTableLinksManager()
{
    // Read as the settings store reads the same file: only a regular file of this user, never a
    // FIFO or device that would block, and not past the size of a settings file.
    const detail::SettingsFileState file =
        detail::inspectSettingsFile(overridesFile, detail::settingsFileMaxBytes);
    if (file.kind != detail::SettingsFileState::Kind::Ours)
        return;
    const detail::IniDocument overrides(file.bytes);
    for (const LinkEntry& entry : linkTable) {
        const QString name = QStringLiteral("Links/") + QString::fromUtf8(entry.keyString);
        if (overrides.contains(name))
            m_urls.insert(entry.key, overrides.value(name).toString());
    }
}

QString KeyTableLinksManager::keyString(URLKeys key)
{
    for (const LinkEntry& entry : linkTable)
        if (entry.key == key)
            return QString::fromUtf8(entry.keyString);
    return QString();
}

QString KeyTableLinksManager::GetLink(URLKeys key) const
{
    return m_urls.value(key);
}

} // namespace Norvane::App
