// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <host/ILinksManager.h>
#include <host/norvanehost_export.h>

#include <QHash>
#include <QString>

namespace Norvane::App {

/// The default links manager: a table of link keys, each with its key string and URL. The URLs
/// can be overridden from an INI file, group [Links], one entry per key string, e.g.
///   [Links]
///   DRIVER_UPDATE_GUIDE_URL_other=https://intranet.example/drivers
/// @since 1.0
class NORVANEHOST_EXPORT KeyTableLinksManager : public ILinksManager
{
public:
    /// Only the built-in table.
    KeyTableLinksManager();
    /// The built-in table, with the URLs found in the file's [Links] group in place of its own.
    explicit KeyTableLinksManager(const QString& overridesFile);

    /// The key string of a key ("FAQ_URL_erroropengl"), empty for a key not in the table.
    static QString keyString(URLKeys key);

    /// The URL for the key; empty for a key not in the table.
    QString GetLink(URLKeys key) const override;

private:
    QHash<int, QString> m_urls;
};

} // namespace Norvane::App
