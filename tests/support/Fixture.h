// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QFile>
#include <QString>

// Writes a fixture file of a test and returns its path; a fixture that cannot be written whole
// ends the test program, since every check after it would test the wrong thing.
inline QString writeFixture(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

// The same, for a file of this name in dir.
inline QString writeFixture(const QString& dir, const QString& name, const QByteArray& bytes)
{
    return writeFixture(dir + QLatin1Char('/') + name, bytes);
}

// The bytes of a file that a test or the code under test wrote, or "<missing>" when it cannot be
// read: a comparison then names what is wrong.
inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
