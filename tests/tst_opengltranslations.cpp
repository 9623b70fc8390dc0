// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// The catalogues the library ships: each .ts is complete and keeps the markup of its sources, and
// InstallOpenglTranslations() puts each language on the real dialog (offscreen), follows the
// locale's fallback order, replaces what it installed before, and refuses misuse.

#include "support/RecordingLinksGenerator.h"

#include <OpenglSwitcherAPI/OpenglErrorDialog.h>
#include <OpenglSwitcherAPI/OpenglTranslations.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QLabel>
#include <QLibraryInfo>
#include <QProcess>
#include <QPushButton>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextLayout>
#include <QThread>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

#include <iostream>
#include <stdexcept>

using namespace Norvane::App;

namespace {

// Must equal the context name in the catalogues: a lookup under another name finds nothing, and
// QCoreApplication::translate() then returns the English source.
const char* const dialogContext = "OpenglErrorDialog";
// Makes the test binary a child that installs the translations of the system locale its
// environment gives it and prints what the application then reads.
const char* const systemLocaleChild = "--install-for-system-locale";
// The addresses and the style expected inside the anchors. The style reaches the dialog as a
// property, set in Dialog's constructor.
const QString faqUrl = QStringLiteral("https://support.example/faq/opengl");
const QString driverUrl = QStringLiteral("https://support.example/drivers");
const QString linkStyle = QStringLiteral("color: #1d6fb8;");

QStringList shippedLanguages()
{
    // The build defines the list as one comma-separated string, so "de,fr" becomes the two entries
    // de and fr. The order counts, because it is compared directly with what the library reports.
    return QString::fromLatin1(SHIPPED_LANGUAGES).split(QLatin1Char(','));
}

// One message of a .ts file.
struct Message
{
    QString context;
    QString source;
    QString translation;
    QString type; // the translation's type attribute: empty when finished
    // True when the message carries numerus="yes", which must go together with %n in its source.
    bool numerus = false;
};

struct Catalogue
{
    QString language; // the TS element's language attribute
    QList<Message> messages;
    // Empty when the file was read to its end without an error. Callers check it before they trust
    // the messages, since a file that breaks off halfway still leaves the ones read so far.
    QString error;
};

// Walks the file once with a pull parser and reacts to start tags. A context's name element comes
// before its messages, so the last name read is the context of each message that follows.
Catalogue readTs(const QString& path)
{
    Catalogue catalogue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        catalogue.error = QStringLiteral("cannot open ") + path;
        return catalogue;
    }
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("TS")) {
            catalogue.language = xml.attributes().value(QLatin1String("language")).toString();
        } else if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            Message message;
            message.context = context;
            message.numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
            // Returns false at the end tag of the message, so this loop consumes exactly one
            // message and leaves the outer loop at the next one.
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("source")) {
                    message.source = xml.readElementText();
                } else if (xml.name() == QLatin1String("translation")) {
                    // The attribute has to be read first: readElementText() moves the reader on to
                    // the end tag, where the attributes are gone.
                    message.type = xml.attributes().value(QLatin1String("type")).toString();
                    // Plural translations sit in child elements. Without IncludeChildElements the
                    // reader would report an error on them; with it their texts are joined into
                    // one string.
                    message.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                } else {
                    // Skips other children, such as source locations, with everything inside them.
                    // Otherwise the loop would descend into them and lose track of where the
                    // message ends.
                    xml.skipCurrentElement();
                }
            }
            catalogue.messages << message;
        }
    }
    // atEnd() is also true after a parse error, so the loop above ends in the same way for a
    // broken file and a whole one.
    if (xml.hasError())
        catalogue.error = path + QStringLiteral(": ") + xml.errorString();
    return catalogue;
}

// Returns the whole matches in the order of the text, repeats included: the pattern for markers
// finds %1 and %n in "%1 of %n".
QStringList matches(const QString& pattern, const QString& text)
{
    QStringList found;
    auto it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext())
        found << it.next().captured(0);
    return found;
}

// Searches the whole tree below the dialog by object name and returns null when there is no such
// child of type T. The callers use the result without a check, so the names must be those the
// dialog gives its widgets.
template <class T = QWidget> T* child(const QWidget* dialog, const char* name)
{
    return dialog->findChild<T*>(QString::fromLatin1(name));
}

QString labelText(const QWidget* dialog, const char* name)
{
    return child<QLabel>(dialog, name)->text();
}

// The source texts of the dialog's table, by cause and whether the strategy is Strict.
struct Row
{
    // Cause and strategy are plain integers here, and Dialog casts them back to the library's
    // enumerations.
    int cause;
    int strategy;
    const char* description;
    const char* suggestion; // null for the support-centre sentence
};

// The markers take the address of the support page and the link style. The text is also a lookup
// key, so it must match the catalogue's source character for character, markup included.
const char* const supportSentence =
    "Please contact <a href=\"%1\" style=\"%2\">Support Center</a> to solve this problem.";

// Each text is a lookup key, and lookups are exact: "software openGL implementation" and "software
// OpenGL implementation" in the rows below belong to two different entries. A change of wording in
// the dialog has to be repeated here and in the catalogues.
const Row textTable[] = {
    {ObsoleteDriver, Strict, "Update your graphics card driver to improve performance",
     "Click the link below to update your graphics card driver. After installing the driver, disable the Use "
     "software OpenGL implementation option in the Preferences/"},
    {ObsoleteDriver, Tolerant, "Obsolete or incompatible OpenGL version detected.",
     "Application may not function properly."},
    {UnsupportedOpenglVersion, Strict,
     "Quellara cannot start because your system does not support the necessary OpenGL version",
     "The program needs to download the software openGL implementation to run on your computer."},
    {UnsupportedOpenglVersion, Tolerant, "Obsolete or incompatible OpenGL version detected.",
     "Try using software OpenGL implementation."},
    {DamagedRenderer, Strict, "Quellara cannot start because your OpenGL renderer is damaged",
     "The program needs to download the software OpenGL implementation to run on your computer."},
    {ProblematicDriver, Strict, "Download software OpenGL implementation to improve the stability of work?",
     "Your graphics card driver can cause problems with the launch of the program."},
    {UnknownOpenglError, Strict, "Quellara cannot start because of an unknown OpenGL error", nullptr},
    {UnknownOpenglError, Tolerant, "Unknown OpenGL error has been detected.", nullptr},
};

// A dialog of the test's own, with the generator behind it.
struct Dialog
{
    // Must stay declared before the dialog: members are initialised in this order, and the
    // dialog's constructor receives this pointer.
    std::shared_ptr<RecordingLinksGenerator> links = std::make_shared<RecordingLinksGenerator>();
    OpenglErrorDialog dialog;

    Dialog(int cause, int strategy)
        : dialog(nullptr, links, CauseOfFailure(cause), InitializationStrategy(strategy))
    {
        dialog.setProperty("linkStyle", linkStyle);
    }

    // Showing the dialog makes it put its final texts on the labels: the driver link, for one,
    // holds plain words before and an anchor after. The labels keep their texts once hidden, so
    // tests can read them with no window open.
    void showAndHide()
    {
        dialog.show();
        dialog.hide();
    }
};

// The compiled catalogue of a language as the build made it, loaded apart from the library's:
// what the dialog shows must be what this one says.
struct Reference
{
    // This translator is not installed on the application, so its answers do not depend on what
    // InstallOpenglTranslations() did. It is declared before the flag below because that flag's
    // initialiser loads into it.
    QTranslator translator;
    bool loaded;

    explicit Reference(const QString& language)
        : loaded(translator.load(QStringLiteral(QM_DIR "/OpenglSwitcherAPI_%1.qm").arg(language)))
    {}

    // Returns an empty string for an unknown text, where QCoreApplication::translate() would give
    // back the source. Tests can therefore tell a missing entry from one left in English.
    QString translate(const char* context, const char* source) const
    {
        return translator.translate(context, source);
    }
};

// Drops tags and resolves entities, so that glyphs are looked up for the words a reader sees and
// not for the markup around them.
QString plainText(const QString& richText)
{
    QTextDocument document;
    document.setHtml(richText);
    return document.toPlainText();
}

// Characters of text that the font, with its fallbacks, draws only as the missing glyph: the
// glyphs that QTextLayout shapes with the very font the label renders with.
QString undrawable(const QString& text, const QFont& font)
{
    // Collects the findings of two checks, one per character and one per shaped glyph. An empty
    // result means that both found the text drawable; otherwise it names what is missing, which a
    // failed comparison then prints.
    QString missing;
    const QFontMetrics metrics(font);
    for (const QChar c : text)
        if (!c.isSpace() && !metrics.inFont(c))
            missing += c;
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Only one line is created, and glyphs are reported for the text laid out in lines. The huge
    // width keeps a long text from being cut off at a line break and left unchecked.
    line.setLineWidth(1e6);
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns())
        for (const quint32 glyph : run.glyphIndexes())
            if (glyph == 0)
                missing += QStringLiteral(" [glyph 0 in %1]").arg(run.rawFont().familyName());
    return missing;
}

QString qtTranslationsPath()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // Qt 6 offers path() in place of location(), so the call depends on the version built against.
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#else
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
}

// QLocale::system() reads LANGUAGE once per process: each environment gets a process of its own.
int installForSystemLocale(int argc, char** argv)
{
    // A core application is enough, because the child looks texts up without creating a widget. It
    // has to exist before the installation, which throws without one.
    QCoreApplication application(argc, argv);
    const bool installed = InstallOpenglTranslations(QLocale::system(), WithQtBaseTexts);
    QTextStream out(stdout);
    // The parent reads these lines by position: the result, the dialog's title, Qt's Cancel text
    // and the language list used in failure messages.
    out << (installed ? "installed" : "none") << '\n'
        << QCoreApplication::translate(dialogContext, "Incompatible OpenGL version") << '\n'
        << QCoreApplication::translate("QPlatformTheme", "Cancel") << '\n'
        << QLocale::system().uiLanguages().join(QLatin1Char(':')) << '\n';
    // Zero is returned even when no catalogue was found, since that is an expected outcome which
    // the first line reports. The stream is flushed when it goes out of scope.
    return 0;
}

// Counts the translators owned by the application object. Those a test keeps on its own stack,
// such as the one in Reference, have no such parent and are left out.
int translatorsOfTheApplication()
{
    return QCoreApplication::instance()->findChildren<QTranslator*>().size();
}

} // namespace

class tst_OpenglTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each data row as well as after each plain test. The C locale has no
    // catalogue, so the call removes whatever the row installed.
    void cleanup()
    {
        // Every test starts in English, with no window left behind.
        InstallOpenglTranslations(QLocale::c());
        // The list includes hidden windows, so a dialog must be destroyed, not just hidden, by the
        // time a test returns.
        QCOMPARE(QApplication::topLevelWidgets().size(), 0);
    }

    // The languages the library matches are those that have a catalogue in translations/, and no
    // catalogue there is left out.
    void shippedLanguagesAreTheCatalogues()
    {
        QCOMPARE(OpenglSupportedLanguages(), shippedLanguages());
        // The underscore in the pattern keeps the source template OpenglSwitcherAPI.ts, which
        // belongs to no language, out of the list.
        QStringList files =
            QDir(QStringLiteral(TS_DIR))
                .entryList({QStringLiteral("OpenglSwitcherAPI_*.ts")}, QDir::Files, QDir::Name);
        QStringList expected;
        for (const QString& language : shippedLanguages())
            expected << QStringLiteral("OpenglSwitcherAPI_%1.ts").arg(language);
        // The directory listing comes sorted by name, while the shipped list has an order of its
        // own.
        expected.sort();
        QCOMPARE(files, expected);
    }

    // One row per shipped language. Two other tests reuse these rows, so a new language is covered
    // by all three at once.
    void catalogueIsComplete_data()
    {
        QTest::addColumn<QString>("language");
        for (const QString& language : shippedLanguages())
            QTest::newRow(qPrintable(language)) << language;
    }

    // Every source text of both contexts, finished, none obsolete or extra; the markers, the
    // anchor markup and a question stay as in the source; a text with %n has plural forms.
    void catalogueIsComplete()
    {
        QFETCH(QString, language);
        const Catalogue sources = readTs(QStringLiteral(TS_DIR "/OpenglSwitcherAPI.ts"));
        QVERIFY2(sources.error.isEmpty(), qPrintable(sources.error));
        // Fixes the number of source texts, so that a template that lost entries cannot pass by
        // matching equally short catalogues. It has to be raised when a text is added.
        QCOMPARE(sources.messages.size(), 19);
        const Catalogue catalogue = readTs(QStringLiteral(TS_DIR "/OpenglSwitcherAPI_%1.ts").arg(language));
        QVERIFY2(catalogue.error.isEmpty(), qPrintable(catalogue.error));
        QCOMPARE(catalogue.language, language);

        QStringList wanted;
        // The context is part of the key because a source can occur in more than one: "Download
        // driver" is looked up both in the dialog's context and in QObject.
        for (const Message& source : sources.messages)
            wanted << source.context + QLatin1Char('|') + source.source;
        QStringList present;
        for (const Message& message : catalogue.messages) {
            const QString where = message.context + QStringLiteral(": ") + message.source;
            present << message.context + QLatin1Char('|') + message.source;
            // An unfinished, vanished or obsolete entry carries a type attribute, and any value at
            // all fails here.
            QVERIFY2(message.type.isEmpty(), qPrintable(message.type + QStringLiteral(" entry: ") + where));
            QVERIFY2(!message.translation.trimmed().isEmpty(), qPrintable(QStringLiteral("empty: ") + where));
            QVERIFY2(message.translation != message.source,
                     qPrintable(QStringLiteral("left in English: ") + where));
            // Works both ways: a source with %n needs the plural flag, and one without it must not
            // have the flag.
            QCOMPARE(message.numerus, message.source.contains(QLatin1String("%n")));
            // Sorted before the comparison because a translation may change the word order: %2
            // before %1 is accepted. Repeats are kept, so a marker dropped or used twice still
            // fails.
            QStringList sourceMarkers = matches(QStringLiteral("%(\\d+|n)"), message.source);
            QStringList markers = matches(QStringLiteral("%(\\d+|n)"), message.translation);
            sourceMarkers.sort();
            markers.sort();
            QVERIFY2(markers == sourceMarkers, qPrintable(QStringLiteral("markers differ: ") + where));
            // Tags are compared unsorted, so their order, their attributes and the markers inside
            // them must all stay as they are in the source.
            QVERIFY2(matches(QStringLiteral("<[^>]*>"), message.translation) ==
                         matches(QStringLiteral("<[^>]*>"), message.source),
                     qPrintable(QStringLiteral("markup differs: ") + where));
            // Japanese and Chinese end a question with the full-width mark U+FF1F, so either form
            // is accepted.
            if (message.source.endsWith(QLatin1Char('?')))
                QVERIFY2(message.translation.endsWith(QLatin1Char('?')) ||
                             message.translation.endsWith(QChar(0xff1f)),
                         qPrintable(QStringLiteral("no longer a question: ") + where));
        }
        // After sorting, the order of entries in the files does not matter, yet a missing, extra
        // or repeated entry still makes the two lists differ.
        wanted.sort();
        present.sort();
        QCOMPARE(present, wanted);
    }

    void dialogShowsLanguage_data() { catalogueIsComplete_data(); }

    // Each language on the dialog in each mode: the static texts, the table's texts of every
    // cause that has words, and the anchor in context QObject; all differ from the English.
    void dialogShowsLanguage()
    {
        QFETCH(QString, language);
        const Reference reference(language);
        // Checked first, because a reference that failed to load would answer each lookup with an
        // empty string.
        QVERIFY(reference.loaded);
        QVERIFY(InstallOpenglTranslations(QLocale(language)));

        // The three values are filled in by one call, so a percent sign inside one of them is not
        // taken for a marker. %1 gets the address, %2 the words and %3 the style, although %3
        // stands before %2 in the text.
        const QString anchor =
            QStringLiteral("<a href=\"%1\" style=\"%3\">%2</a>")
                .arg(driverUrl, reference.translate("QObject", "Download driver"), linkStyle);
        // Guards the expected value itself: with English words in it, an untranslated dialog would
        // pass the comparison further down.
        QVERIFY(!anchor.contains(QLatin1String(">Download driver<")));
        // Eight rows in three modes make 24 dialogs for each language. Each one is built after the
        // installation, so it starts out with the translated texts.
        for (const Row& row : textTable) {
            for (const int mode :
                 {OpenglErrorDialog::DriverUpdate, OpenglErrorDialog::Question, OpenglErrorDialog::Message}) {
                const QString where = QStringLiteral("cause %1, strategy %2, mode %3")
                                          .arg(row.cause)
                                          .arg(row.strategy)
                                          .arg(mode);
                Dialog d(row.cause, row.strategy);
                d.dialog.setMode(OpenglErrorDialog::Mode(mode), InitializationStrategy(row.strategy));
                const QString title = reference.translate(dialogContext, "Incompatible OpenGL version");
                QCOMPARE(d.dialog.windowTitle(), title);
                QCOMPARE(
                    labelText(&d.dialog, "urlDescriptionsLabel"),
                    reference.translate(dialogContext,
                                        "Click the link below to download and install the latest driver."));
                // Before the dialog is shown this label holds plain words from the dialog's own
                // context. After showAndHide() the same label is expected to hold the anchor,
                // whose words come from context QObject.
                QCOMPARE(labelText(&d.dialog, "downloadDriverLink"),
                         reference.translate(dialogContext, "Download driver"));
                QCOMPARE(child<QCheckBox>(&d.dialog, "useSoftwareOpenGL")->text(),
                         reference.translate(dialogContext, "Use software OpenGL"));
                d.showAndHide();

                const QString description = reference.translate(dialogContext, row.description);
                // A null suggestion stands for the support sentence, which still needs its address
                // and style filled in. The table's other texts are used as they are.
                const QString suggestion =
                    row.suggestion
                        ? reference.translate(dialogContext, row.suggestion)
                        : reference.translate(dialogContext, supportSentence).arg(faqUrl, linkStyle);
                // An empty string means the catalogue lacks the entry, and the source itself means
                // it was left in English. Either would weaken the comparison with the label below.
                QVERIFY2(!description.isEmpty() && description != QLatin1String(row.description),
                         qPrintable(where));
                // The support sentence has its markers filled in by now and can no longer equal
                // its source, so its English opening words are looked for instead.
                QVERIFY2(!suggestion.isEmpty() && !suggestion.startsWith(QLatin1String("Please contact")) &&
                             (!row.suggestion || suggestion != QLatin1String(row.suggestion)),
                         qPrintable(where));
                QCOMPARE(labelText(&d.dialog, "description"), description);
                QCOMPARE(labelText(&d.dialog, "suggestion"), suggestion);
                QCOMPARE(labelText(&d.dialog, "downloadDriverLink"), anchor);
                // Checks the finished anchor inside the translated sentence, with the address and
                // the style each in its own place.
                if (!row.suggestion)
                    QVERIFY2(suggestion.contains(
                                 QStringLiteral("<a href=\"%1\" style=\"%2\">").arg(faqUrl, linkStyle)),
                             qPrintable(suggestion));
            }
        }
        // The static labels were compared with the reference above; this makes sure that the
        // reference itself is not English.
        for (const char* english : {"Incompatible OpenGL version", "Use software OpenGL", "Download driver",
                                    "Click the link below to download and install the latest driver."})
            QVERIFY2(reference.translate(dialogContext, english) != QLatin1String(english), english);
    }

    void qtButtonsFollow_data() { catalogueIsComplete_data(); }

    // With Qt's own catalogue the Cancel button follows the language; without it, it keeps
    // Qt's English text.
    void qtButtonsFollow()
    {
        QFETCH(QString, language);
        // Taken from a real dialog while no catalogue is installed, which cleanup() guarantees at
        // the start of each row. Each block below destroys its dialog before the language changes.
        QString english;
        {
            Dialog d(ProblematicDriver, Tolerant);
            d.dialog.setMode(OpenglErrorDialog::Question, Tolerant);
            english =
                child<QDialogButtonBox>(&d.dialog, "buttonBox")->button(QDialogButtonBox::Cancel)->text();
        }
        QVERIFY(InstallOpenglTranslations(QLocale(language), DialogTextsOnly));
        {
            Dialog d(ProblematicDriver, Tolerant);
            d.dialog.setMode(OpenglErrorDialog::Question, Tolerant);
            QCOMPARE(
                child<QDialogButtonBox>(&d.dialog, "buttonBox")->button(QDialogButtonBox::Cancel)->text(),
                english);
        }
        // Installed straight over the previous choice, so this also shows that a repeated call for
        // the same language can add Qt's texts.
        QVERIFY(InstallOpenglTranslations(QLocale(language), WithQtBaseTexts));
        Dialog d(ProblematicDriver, Tolerant);
        d.dialog.setMode(OpenglErrorDialog::Question, Tolerant);
        const QString cancel =
            child<QDialogButtonBox>(&d.dialog, "buttonBox")->button(QDialogButtonBox::Cancel)->text();
        QVERIFY2(cancel != english, qPrintable(cancel));
        // The dialog's own texts must still be there once Qt's catalogue is installed beside them.
        QCOMPARE(d.dialog.windowTitle(),
                 Reference(language).translate(dialogContext, "Incompatible OpenGL version"));
    }

    void localeFallback_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("language"); // empty: no catalogue
        QTest::newRow("de_DE") << "de_DE"
                               << "de";
        // A region without a catalogue of its own falls back to the plain language: de_AT reads
        // de.
        QTest::newRow("de_AT") << "de_AT"
                               << "de";
        QTest::newRow("fr_CA") << "fr_CA"
                               << "fr";
        QTest::newRow("es_MX") << "es_MX"
                               << "es";
        QTest::newRow("it_CH") << "it_CH"
                               << "it";
        // This catalogue is named with its region, so it is found by the full name and does not
        // stand for Portuguese in general.
        QTest::newRow("pt_BR") << "pt_BR"
                               << "pt_BR";
        QTest::newRow("pl_PL") << "pl_PL"
                               << "pl";
        QTest::newRow("ru_RU") << "ru_RU"
                               << "ru";
        QTest::newRow("ja_JP") << "ja_JP"
                               << "ja";
        QTest::newRow("zh_CN") << "zh_CN"
                               << "zh_CN";
        // The script is written out here. Simplified script leads to zh_CN, while the rows with
        // Traditional Chinese below find nothing.
        QTest::newRow("zh_Hans_CN") << "zh_Hans_CN"
                                    << "zh_CN";
        // Simplified Chinese outside China reads the same catalogue.
        QTest::newRow("zh_SG") << "zh_SG"
                               << "zh_CN";
        QTest::newRow("zh_Hans_MY") << "zh_Hans_MY"
                                    << "zh_CN";
        // Portugal's Portuguese and Traditional Chinese are other languages than the ones shipped.
        QTest::newRow("pt_PT") << "pt_PT"
                               << "";
        QTest::newRow("zh_TW") << "zh_TW"
                               << "";
        QTest::newRow("zh_Hant_HK") << "zh_Hant_HK"
                                    << "";
        QTest::newRow("sv_SE") << "sv_SE"
                               << "";
        // The source texts are English already, so English counts as a locale without a catalogue
        // and the call returns false.
        QTest::newRow("en_US") << "en_US"
                               << "";
        QTest::newRow("C") << "C"
                           << "";
    }

    // A locale without a catalogue returns false and leaves the dialog English, also after a
    // language was installed before.
    void localeFallback()
    {
        QFETCH(QString, locale);
        QFETCH(QString, language);
        // Starts from Russian, so that a locale without a catalogue has something to remove. Had
        // the call merely returned false, the dialog would still be in Russian below.
        QVERIFY(InstallOpenglTranslations(QLocale(QStringLiteral("ru"))));
        QCOMPARE(InstallOpenglTranslations(QLocale(locale)), !language.isEmpty());
        Dialog d(UnknownOpenglError, Tolerant);
        d.showAndHide();
        if (language.isEmpty()) {
            QCOMPARE(d.dialog.windowTitle(), QStringLiteral("Incompatible OpenGL version"));
            QCOMPARE(labelText(&d.dialog, "description"),
                     QStringLiteral("Unknown OpenGL error has been detected."));
            QCOMPARE(
                labelText(&d.dialog, "downloadDriverLink"),
                QStringLiteral("<a href=\"%1\" style=\"%2\">Download driver</a>").arg(driverUrl, linkStyle));
        } else {
            const Reference reference(language);
            QCOMPARE(d.dialog.windowTitle(),
                     reference.translate(dialogContext, "Incompatible OpenGL version"));
            QCOMPARE(labelText(&d.dialog, "description"),
                     reference.translate(dialogContext, "Unknown OpenGL error has been detected."));
        }
    }

    void systemLanguageOrder_data()
    {
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<QByteArray>("languages"); // LANGUAGE; empty: unset
        QTest::addColumn<QString>("language");     // empty: English, nothing installed
        // English ranked first is the user's choice, over every language listed after it.
        QTest::newRow("en_US:de") << QByteArray("en_US.UTF-8") << QByteArray("en_US:de") << "";
        QTest::newRow("en_GB:fr") << QByteArray("en_GB.UTF-8") << QByteArray("en_GB:fr") << "";
        QTest::newRow("en_GB:en") << QByteArray("en_GB.UTF-8") << QByteArray("en_GB:en") << "";
        QTest::newRow("en_US:de, German formats")
            << QByteArray("de_DE.UTF-8") << QByteArray("en_US:de") << "";
        QTest::newRow("pt_PT:en_US:de") << QByteArray("pt_PT.UTF-8") << QByteArray("pt_PT:en_US:de") << "";
        // Qt ranks a plain pt as Brazilian, right after it and so before English.
        QTest::newRow("pt_PT:pt:en") << QByteArray("pt_PT.UTF-8") << QByteArray("pt_PT:pt:en") << "pt_BR";
        QTest::newRow("en, no LANGUAGE") << QByteArray("en_US.UTF-8") << QByteArray() << "";
        QTest::newRow("de:en") << QByteArray("de_DE.UTF-8") << QByteArray("de:en") << "de";
        QTest::newRow("de_AT:de:en_US:en")
            << QByteArray("de_AT.UTF-8") << QByteArray("de_AT:de:en_US:en") << "de";
        QTest::newRow("fr_CA:fr") << QByteArray("fr_CA.UTF-8") << QByteArray("fr_CA:fr") << "fr";
        QTest::newRow("pt_BR:pt:en") << QByteArray("pt_BR.UTF-8") << QByteArray("pt_BR:pt:en") << "pt_BR";
        // A language without a catalogue passes the choice on to the next one.
        QTest::newRow("sv_SE:de:en") << QByteArray("sv_SE.UTF-8") << QByteArray("sv_SE:de:en") << "de";
        QTest::newRow("zh_TW:zh_CN:en")
            << QByteArray("zh_TW.UTF-8") << QByteArray("zh_TW:zh_CN:en") << "zh_CN";
        // Taiwan's and Hong Kong's Chinese is Traditional on every Qt, also where Qt 6.11 lists
        // zh_Hant and a bare zh after them; a bare zh of the user's own is Simplified.
        QTest::newRow("zh_TW:en") << QByteArray("zh_TW.UTF-8") << QByteArray("zh_TW:en") << "";
        QTest::newRow("zh_Hant_HK:ja:en")
            << QByteArray("zh_HK.UTF-8") << QByteArray("zh_Hant_HK:ja:en") << "ja";
        QTest::newRow("zh:en") << QByteArray("zh_CN.UTF-8") << QByteArray("zh:en") << "zh_CN";
        QTest::newRow("ja, no LANGUAGE") << QByteArray("ja_JP.UTF-8") << QByteArray() << "ja";
    }

    // The system locale as a desktop session sets it up: the dialog's texts and Qt's buttons are
    // in the first language of the list that is shipped, or English where English comes first.
    void systemLanguageOrder()
    {
        QFETCH(QByteArray, lang);
        QFETCH(QByteArray, languages);
        QFETCH(QString, language);
        // Starts from the test's own environment, so that the child keeps whatever else it needs
        // to run. LC_ALL and LC_MESSAGES would take precedence over LANG, and an inherited
        // LANGUAGE would spoil the rows that want it unset.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("LANG"), QString::fromLatin1(lang));
        if (!languages.isEmpty())
            environment.insert(QStringLiteral("LANGUAGE"), QString::fromLatin1(languages));
        QProcess child;
        child.setProcessEnvironment(environment);
        // Runs this same program again; main() recognises the argument and takes the child's path
        // instead of running the tests.
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(systemLocaleChild)});
        // Also false when the child could not be started.
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'));
        // Four lines, each ended by a newline, split into five pieces, the last one empty.
        // Anything else printed to standard output would shift the positions read below.
        QCOMPARE(lines.size(), 5);
        const QString where = QStringLiteral("uiLanguages ") + lines.at(3);

        QString title = QStringLiteral("Incompatible OpenGL version");
        QString cancel = QStringLiteral("Cancel");
        if (!language.isEmpty()) {
            title = Reference(language).translate(dialogContext, "Incompatible OpenGL version");
            QTranslator qt;
            // Qt's own catalogue is read from the Qt installation. load() also tries shorter names
            // when the full one is absent: after qtbase_pt_BR it looks for qtbase_pt.
            QVERIFY(qt.load(QStringLiteral("qtbase_") + language, qtTranslationsPath()));
            cancel = qt.translate("QPlatformTheme", "Cancel");
            // Keeps the expectation meaningful: an empty or English text could not show that the
            // language was applied.
            QVERIFY(!cancel.isEmpty() && cancel != QLatin1String("Cancel"));
        }
        QVERIFY2(lines.at(0) == (language.isEmpty() ? QLatin1String("none") : QLatin1String("installed")),
                 qPrintable(where));
        QVERIFY2(lines.at(1) == title, qPrintable(where + QStringLiteral(": ") + lines.at(1)));
        QVERIFY2(lines.at(2) == cancel, qPrintable(where + QStringLiteral(": ") + lines.at(2)));
    }

    // The second call replaces the first: no language stays behind underneath, and calls do not
    // pile translators up on the application.
    void secondCallReplacesFirst()
    {
        // The count with nothing installed by the library; both later counts are measured against
        // it.
        const int before = translatorsOfTheApplication();
        QVERIFY(InstallOpenglTranslations(QLocale(QStringLiteral("de")), WithQtBaseTexts));
        QVERIFY(InstallOpenglTranslations(QLocale(QStringLiteral("fr")), WithQtBaseTexts));
        QCOMPARE(QCoreApplication::translate(dialogContext, "Incompatible OpenGL version"),
                 Reference(QStringLiteral("fr")).translate(dialogContext, "Incompatible OpenGL version"));
        // Were the German catalogues still installed under the French ones, they would answer now.
        QVERIFY(!InstallOpenglTranslations(QLocale(QStringLiteral("sv"))));
        QCOMPARE(QCoreApplication::translate(dialogContext, "Incompatible OpenGL version"),
                 QStringLiteral("Incompatible OpenGL version"));
        // Qt's texts must go as well, not just the dialog's.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
        QCOMPARE(translatorsOfTheApplication(), before);

        // Twenty calls that cycle through the languages. If each left its translators behind, the
        // count would grow with every round.
        for (int i = 0; i < 20; ++i)
            QVERIFY(InstallOpenglTranslations(QLocale(shippedLanguages().at(i % shippedLanguages().size())),
                                              WithQtBaseTexts));
        // Two remain after the last call: one for the dialog's texts and one for Qt's.
        QCOMPARE(translatorsOfTheApplication(), before + 2);
    }

    // A catalogue the application installed itself is never removed or replaced.
    void applicationsOwnTranslatorStays()
    {
        // Italian serves as the application's own catalogue. Qt asks the translator installed last
        // first, so Japanese covers it until the Swedish call, which finds no catalogue, takes
        // Japanese away; then Italian must answer again.
        QTranslator own;
        QVERIFY(own.load(QStringLiteral(QM_DIR "/OpenglSwitcherAPI_it.qm")));
        QCoreApplication::installTranslator(&own);
        QVERIFY(InstallOpenglTranslations(QLocale(QStringLiteral("ja"))));
        QVERIFY(!InstallOpenglTranslations(QLocale(QStringLiteral("sv"))));
        QCOMPARE(QCoreApplication::translate(dialogContext, "Use software OpenGL"),
                 own.translate(dialogContext, "Use software OpenGL"));
        // Taken out again so that the following tests really start in English.
        QCoreApplication::removeTranslator(&own);
    }

    // Off the GUI thread: std::logic_error, and the language stays as it was.
    void otherThreadThrows()
    {
        // With Polish installed first, an unchanged language can be told apart both from German
        // and from a fall back to English.
        QVERIFY(InstallOpenglTranslations(QLocale(QStringLiteral("pl"))));
        QString message;
        bool threw = false;
        // The exception is caught inside the worker, since one that leaves a thread's function
        // ends the program. The results go into local variables, which are read after wait() has
        // returned and the worker is done with them.
        QThread* worker = QThread::create([&] {
            try {
                InstallOpenglTranslations(QLocale(QStringLiteral("de")));
            } catch (const std::logic_error& e) {
                threw = true;
                message = QString::fromUtf8(e.what());
            }
        });
        worker->start();
        QVERIFY(worker->wait(10000));
        delete worker;
        QVERIFY(threw);
        QVERIFY2(message.contains(QLatin1String("GUI thread")), qPrintable(message));
        QCOMPARE(QCoreApplication::translate(dialogContext, "Use software OpenGL"),
                 Reference(QStringLiteral("pl")).translate(dialogContext, "Use software OpenGL"));
    }

    // The Japanese dialog as it appears: the translated texts are on the labels, and the font
    // the labels render with (Noto CJK through fontconfig's fallback) has a glyph for every
    // character, so nothing shows as tofu.
    void japaneseIsDrawn()
    {
        QVERIFY(InstallOpenglTranslations(QLocale(QStringLiteral("ja_JP")), WithQtBaseTexts));
        const Reference reference(QStringLiteral("ja"));
        Dialog d(UnknownOpenglError, Tolerant);
        // Question mode provides the Cancel button that is examined further down.
        d.dialog.setMode(OpenglErrorDialog::Question, Tolerant);
        // The dialog stays open during the checks because isVisible() is false for the labels of a
        // hidden window.
        d.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d.dialog));
        const QString description =
            reference.translate(dialogContext, "Unknown OpenGL error has been detected.");
        QCOMPARE(labelText(&d.dialog, "description"), description);
        // A literal piece of the Japanese text, so that the check does not rest on the catalogue
        // agreeing with itself.
        QVERIFY(description.contains(QStringLiteral("不明な")));

        QStringList texts;
        for (const char* name : {"description", "suggestion"}) {
            auto* label = child<QLabel>(&d.dialog, name);
            QVERIFY(label->isVisible());
            const QString text = plainText(label->text());
            QVERIFY(!text.isEmpty());
            // Compared with an empty string instead of tested for emptiness, so that a failure
            // prints the characters that have no glyph.
            QCOMPARE(undrawable(text, label->font()), QString());
            texts << text;
        }
        auto* checkBox = child<QCheckBox>(&d.dialog, "useSoftwareOpenGL");
        QVERIFY(checkBox->isVisible());
        QCOMPARE(undrawable(checkBox->text(), checkBox->font()), QString());
        QPushButton* cancel =
            child<QDialogButtonBox>(&d.dialog, "buttonBox")->button(QDialogButtonBox::Cancel);
        // This text comes from Qt's catalogue, which is why the test installs it along with the
        // dialog's.
        QCOMPARE(undrawable(cancel->text(), cancel->font()), QString());
        QVERIFY(texts.join(QString()).contains(QStringLiteral("サポートセンター")));

        // What is drawn is text, not an empty label: the grab has ink in it.
        const QImage grab = child<QLabel>(&d.dialog, "description")->grab().toImage();
        // The corner pixel is taken as the background, and the first pixel of another colour
        // counts as ink and ends both loops.
        const QRgb background = grab.pixel(0, 0);
        bool ink = false;
        for (int y = 0; y < grab.height() && !ink; ++y)
            for (int x = 0; x < grab.width() && !ink; ++x)
                ink = grab.pixel(x, y) != background;
        QVERIFY(ink);
        d.dialog.hide();
    }
};

int main(int argc, char** argv)
{
    // Must come before anything else: the child creates its own application object, and a process
    // can have just one. With any other arguments the program goes on to the tests, which receive
    // them unchanged.
    if (argc == 2 && qstrcmp(argv[1], systemLocaleChild) == 0)
        return installForSystemLocale(argc, argv);
    // Before the application exists, the call throws and installs nothing.
    bool threw = false;
    // This can be tried just here, before the application exists, so it cannot be a test function.
    // Nothing of Qt Test is running yet, hence the plain message and exit code 1 below.
    try {
        InstallOpenglTranslations(QLocale(QStringLiteral("de")));
    } catch (const std::logic_error& e) {
        // The type alone is not enough: the message has to name QCoreApplication, which tells this
        // misuse from the call on a wrong thread.
        threw = QString::fromUtf8(e.what()).contains(QLatin1String("QCoreApplication"));
    }
    if (!threw) {
        std::cerr << "InstallOpenglTranslations() without an application did not throw std::logic_error\n";
        return 1;
    }
    // A full QApplication is needed because the tests create real widgets.
    QApplication application(argc, argv);
    tst_OpenglTranslations test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_opengltranslations.moc"
