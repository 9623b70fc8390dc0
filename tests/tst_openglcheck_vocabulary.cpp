// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// The report's one vocabulary: the keys of the library's outcome and of opengl-check's situations
// are the very values the report's schema allows, each once, each in the same form.

#include "Situation.h"

#include <OpenglSwitcherAPI/OpenglCheckKeys.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

using namespace Norvane::App;

namespace {

QJsonObject schema()
{
    QFile file(QStringLiteral(REPORT_SCHEMA));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The enum at a path of properties, its null left out.
QStringList schemaEnum(const QStringList& path)
{
    QJsonObject node = schema();
    for (const QString& step : path) {
        node = node.value(QLatin1String("properties")).toObject().value(step).toObject();
        // A nullable object is a oneOf of null and the object.
        for (const QJsonValue& choice : node.value(QLatin1String("oneOf")).toArray())
            if (choice.toObject().value(QLatin1String("type")) == QLatin1String("object"))
                node = choice.toObject();
    }
    QStringList values;
    for (const QJsonValue& value : node.value(QLatin1String("enum")).toArray())
        if (!value.isNull())
            values.append(value.toString());
    return values;
}

// The keys of every value of an enumeration numbered from 0 to its last.
template <typename Enum> QStringList keysUpTo(Enum last)
{
    QStringList keys;
    for (int value = 0; value <= int(last); ++value)
        keys.append(QString::fromLatin1(machineKey(Enum(value))));
    return keys;
}

} // namespace

class tst_OpenglCheckVocabulary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void schemaTakesItsValuesFromTheTables_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("situation") << QStringList{"conclusion", "situation"} << OpenglCheck::situationKeys();
        QTest::newRow("cause") << QStringList{"cause"} << keysUpTo(UnknownOpenglError);
        QTest::newRow("download verdict") << QStringList{"blockList", "download", "verdict"}
                                          << keysUpTo(OpenglCheckOutcome::DownloadVerdict::Untrusted);
        QTest::newRow("list source") << QStringList{"blockList", "source"}
                                     << keysUpTo(OpenglCheckOutcome::ListSource::Download);
        QTest::newRow("download route") << QStringList{"blockList", "download", "route"}
                                        << keysUpTo(OpenglCheckOutcome::DownloadRoute::Socks5Proxy);
    }

    void schemaTakesItsValuesFromTheTables()
    {
        QFETCH(QStringList, path);
        QFETCH(QStringList, keys);
        QVERIFY2(!schema().isEmpty(), REPORT_SCHEMA);
        static const QRegularExpression form(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
        for (const QString& key : keys)
            QVERIFY2(form.match(key).hasMatch(), qPrintable(key));
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
        QStringList allowed = schemaEnum(path);
        QStringList sortedKeys = keys;
        allowed.sort();
        sortedKeys.sort();
        QCOMPARE(allowed, sortedKeys);
    }

    // Values beyond an enumeration (the dialog takes any number as its cause) have no key.
    void valuesOutsideHaveNoKey()
    {
        QCOMPARE(machineKey(CauseOfFailure(5)), static_cast<const char*>(nullptr));
        QCOMPARE(machineKey(OpenglCheckOutcome::DownloadVerdict(14)), static_cast<const char*>(nullptr));
        QCOMPARE(machineKey(OpenglCheckOutcome::ListSource(-1)), static_cast<const char*>(nullptr));
    }
};

QTEST_GUILESS_MAIN(tst_OpenglCheckVocabulary)
#include "tst_openglcheck_vocabulary.moc"
