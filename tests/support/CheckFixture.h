// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include "LocalHttpServer.h"
#include "ScriptedInfoSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>
#include <string>

// What the tests of the check stand on, made afresh for every test function. A Qt Test class
// derives from one of these beside QObject, calls its setUp...() from init() and its
// tearDown...() from cleanup(), and reaches its parts as members of its own.

// An empty data directory (XDG_DATA_HOME, where the check caches the list) and an empty working
// directory, where the check would find a fallback list beside the program: nothing one test
// function leaves there reaches the next.
class CheckDirectories
{
protected:
    void setUpDirectories()
    {
        m_home = std::make_unique<QTemporaryDir>();
        m_work = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid() && m_work->isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home->path()));
        QVERIFY(QDir::setCurrent(m_work->path()));
    }

    // Leaves the working directory, which the next setUpDirectories() removes.
    static void tearDownDirectories() { QDir::setCurrent(QDir::tempPath()); }

    // The check's cache file in the data directory XDG_DATA_HOME names now (a test may point it
    // elsewhere), under the application's organization and name.
    static QString cachePath()
    {
        return QFile::decodeName(qgetenv("XDG_DATA_HOME")) + QLatin1Char('/') +
               QCoreApplication::organizationName() + QLatin1Char('/') + QCoreApplication::applicationName() +
               QStringLiteral("/DevicesList");
    }

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTemporaryDir> m_work;
};

// The directories, a download server of the test's own on 127.0.0.1 that NORVANE_DOWNLOAD_SERVER
// names, and the probe scripted to answer OpenGL 4 with the renderer given, installed for the
// whole process until tearDownCheckFixture().
class CheckFixture : protected CheckDirectories
{
protected:
    void setUpCheckFixture(const std::string& renderer)
    {
        setUpDirectories();
        if (QTest::currentTestFailed())
            return;
        m_server = std::make_unique<LocalHttpServer>();
        useServer(m_server->baseUrl());
        m_source = std::make_shared<ScriptedInfoSource>();
        setProbe(4, renderer);
        m_installed = std::make_unique<ScopedInfoSource>(m_source);
    }

    void tearDownCheckFixture()
    {
        m_installed.reset();
        tearDownDirectories();
    }

    static void useServer(const QUrl& base) { qputenv("NORVANE_DOWNLOAD_SERVER", base.toString().toUtf8()); }

    void setProbe(int version, const std::string& renderer)
    {
        m_source->answer = [version, renderer] { return oglInfo(version, renderer); };
    }

    std::unique_ptr<LocalHttpServer> m_server;
    std::shared_ptr<ScriptedInfoSource> m_source;
    std::unique_ptr<ScopedInfoSource> m_installed;
};
