// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include "CallJournal.h"

#include <host/ILinksManager.h>

#include <QList>
#include <QMap>

// A links manager with a fixed URL per key that notes every GetLink call.
class RecordingLinksGenerator : public Norvane::App::ILinksManager
{
public:
    explicit RecordingLinksGenerator(CallJournal* journal = nullptr) : m_journal(journal)
    {
        urls[Norvane::FAQ_URL_erroropengl] = QStringLiteral("https://support.example/faq/opengl");
        urls[Norvane::DRIVER_UPDATE_GUIDE_URL_other] = QStringLiteral("https://support.example/drivers");
    }

    QString GetLink(Norvane::URLKeys key) const override
    {
        calls.append(int(key));
        if (m_journal)
            m_journal->push_back("GetLink " + std::to_string(int(key)));
        return urls.value(int(key));
    }

    QMap<int, QString> urls;
    mutable QList<int> calls;

private:
    CallJournal* m_journal;
};
