// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

// The [Links] URLs a host may hand the dialog, and what a user's click on them delivers: shared by
// the dialog's test and the notice's, which show the same links through different paths.

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

// Columns "url" (what the links generator returns), "attribute" (the text of the href as the
// label holds it) and "delivered" (what a click on the link hands on).
inline void addLinkRows()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("delivered");
    const auto same = [](const char* name, const QString& url) { QTest::newRow(name) << url << url << url; };
    same("no query", QStringLiteral("https://support.example/drivers"));
    same("query", QStringLiteral("https://support.example/faq?topic=opengl&os=linux&v=2"));
    same("percent escapes", QStringLiteral("https://support.example/faq%2Fopengl?topic=a%3Ab%1&c=%22"));
    same("single quotes", QStringLiteral("https://support.example/it's?q='a b'&x=1"));
    same("non-ASCII", QStringLiteral("https://例え.example/ドライバ?karte=Größe&ß=ü"));
    same("ampersand without an entity", QStringLiteral("https://x.example/?a=&b&amp=1&lt=2&c"));
    // Only what could end the attribute or add markup is percent-encoded; the click hands on
    // the encoded URL, which a browser reads as the same address.
    const QString quoted = QStringLiteral("https://support.example/faq?a=1&b=2%22 style=%22font-size:90px");
    QTest::newRow("double quote") << QStringLiteral(
                                         "https://support.example/faq?a=1&b=2\" style=\"font-size:90px")
                                  << quoted << quoted;
    const QString markup =
        QStringLiteral("https://x.example/%22%3E%3Cimg src=%22/tmp/p.png%22%3E%3Ca href=%22y");
    QTest::newRow("markup") << QStringLiteral("https://x.example/\"><img src=\"/tmp/p.png\"><a href=\"y")
                            << markup << markup;
    const QString controls = QStringLiteral("https://x.example/a%09b%0Ac%0Dd%7Fe%C2%85f");
    QTest::newRow("controls") << QStringLiteral("https://x.example/a\tb\nc\rd") + QChar(0x7f) +
                                     QLatin1Char('e') + QChar(0x85) + QLatin1Char('f')
                              << controls << controls;
    // Read as an entity by the label, such a sequence is escaped so that the click still hands
    // on the URL's own bytes.
    QTest::newRow("entity-like sequences")
        << QStringLiteral("https://x.example/?q=&lt;&amp;&#38;")
        << QStringLiteral("https://x.example/?q=&amp;lt;&amp;amp;&amp;#38;")
        << QStringLiteral("https://x.example/?q=&lt;&amp;&#38;");
    // The parser takes a sign, and any other non-blank, before the ';' too.
    QTest::newRow("signed numeric entities")
        << QStringLiteral("https://x.example/?x=1&#+38;y&#x+22;z&#+8238;")
        << QStringLiteral("https://x.example/?x=1&amp;#+38;y&amp;#x+22;z&amp;#+8238;")
        << QStringLiteral("https://x.example/?x=1&#+38;y&#x+22;z&#+8238;");
}

// Clicks a shown label, as a user would, at the first point that holds a link and returns the
// URL that the label's linkActivated delivered (empty when none did). Meanwhile the label hands
// the link on instead of opening it, so no browser starts.
inline QString clickLink(QLabel* label)
{
    const bool openExternal = label->openExternalLinks();
    label->setOpenExternalLinks(false);
    QSignalSpy activated(label, &QLabel::linkActivated);
    const QRect area = label->contentsRect();
    for (int y = area.top() + 1; y < area.bottom() && activated.isEmpty(); y += 3)
        for (int x = area.left() + 1; x < area.right() && activated.isEmpty(); x += 3)
            QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    label->setOpenExternalLinks(openExternal);
    return activated.isEmpty() ? QString() : activated.constFirst().constFirst().toString();
}
