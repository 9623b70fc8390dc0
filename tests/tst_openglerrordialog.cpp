// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// OpenglErrorDialog: its widget tree, modes, texts, links, property, meta-object, translations
// and modal result, on real widgets under the offscreen platform.

#include "support/LinkClicks.h"
#include "support/RecordingLinksGenerator.h"

#include <OpenglSwitcherAPI/OpenglErrorDialog.h>

#include <host/NBoxLayout.h>
#include <host/NFrame.h>
#include <host/StyleHint.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMetaProperty>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTranslator>
#include <QtTest>

using namespace Norvane::App;

namespace {

using Step = QPair<int, int>; // a setMode(mode, strategy) call
using Steps = QList<Step>;

// These must equal what RecordingLinksGenerator returns when a test leaves its urls alone: texts()
// expects driverUrl and supportSentence() expects faqUrl without either being set.
const QString faqUrl = QStringLiteral("https://support.example/faq/opengl");
const QString driverUrl = QStringLiteral("https://support.example/drivers");

// Builds the expected suggestion for UnknownOpenglError, the one cause in texts_data() whose
// suggestion holds an anchor. With no argument the attribute is still written, as style="".
QString supportSentence(const QString& style = QString())
{
    // The two-argument arg() replaces both markers in one pass, so a percent sign inside the URL
    // or the style is not taken for a marker.
    return QStringLiteral(
               "Please contact <a href=\"%1\" style=\"%2\">Support Center</a> to solve this problem.")
        .arg(faqUrl, style);
}

// The search is recursive, so it also reaches labels nested in contentFrame and linksFrame. It
// returns null when no descendant has both this name and this type.
template <class T = QWidget> T* child(const QWidget* dialog, const char* name)
{
    return dialog->findChild<T*>(QString::fromLatin1(name));
}

// Dereferences the lookup at once, so the name must belong to an existing QLabel.
QString text(const QWidget* dialog, const char* label)
{
    return child<QLabel>(dialog, label)->text();
}

// A dialog owned by the test, with the recording generator behind it.
struct Fixture
{
    // Must stay declared before dialog: members are initialised in declaration order, and the
    // dialog's initialiser passes links on. The test keeps its own share, so it can read calls and
    // change urls once the dialog exists.
    std::shared_ptr<RecordingLinksGenerator> links = std::make_shared<RecordingLinksGenerator>();
    std::unique_ptr<OpenglErrorDialog> dialog;

    // Takes plain ints so that data rows can pass values the enumerations do not name, such as
    // cause 5 or -1 and strategy 2. The dialog has no parent, which leaves the unique_ptr as its
    // only owner.
    explicit Fixture(int cause = ObsoleteDriver, int strategy = Tolerant)
        : dialog(std::make_unique<OpenglErrorDialog>(nullptr, links, CauseOfFailure(cause),
                                                     InitializationStrategy(strategy)))
    {}

    QDialogButtonBox* buttons() const { return child<QDialogButtonBox>(dialog.get(), "buttonBox"); }
    QCheckBox* checkBox() const { return child<QCheckBox>(dialog.get(), "useSoftwareOpenGL"); }
    QWidget* linksFrame() const { return child(dialog.get(), "linksFrame"); }

    // Enough to bring the texts in without a modal loop: they are filled during show() itself and
    // stay in the labels after hide(), so tests read them afterwards with no event processing in
    // between.
    void showAndHide()
    {
        dialog->show();
        dialog->hide();
    }
};

} // namespace

// Makes the step list usable with addColumn() and QFETCH. The macro specialises a Qt template, so
// it has to stand at global scope, outside the anonymous namespace. The alias also hides the comma
// of QPair<int, int>, which would split the macro's argument.
Q_DECLARE_METATYPE(Steps)

class tst_OpenglErrorDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each data row. topLevelWidgets() counts hidden windows too, so hiding a dialog is
    // not enough: a Fixture has to be a local that is destroyed before the test function returns.
    void cleanup()
    {
        // No test leaves a window behind.
        QCOMPARE(QApplication::topLevelWidgets().size(), 0);
    }

    void widgetTree_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("parentName"); // empty: the dialog
        QTest::newRow("contentFrame") << "contentFrame"
                                      << "Norvane::NFrame"
                                      << "";
        QTest::newRow("description") << "description"
                                     << "QLabel"
                                     << "contentFrame";
        QTest::newRow("suggestion") << "suggestion"
                                    << "QLabel"
                                    << "contentFrame";
        QTest::newRow("linksFrame") << "linksFrame"
                                    << "Norvane::NFrame"
                                    << "contentFrame";
        QTest::newRow("urlDescriptionsLabel") << "urlDescriptionsLabel"
                                              << "QLabel"
                                              << "linksFrame";
        QTest::newRow("downloadDriverLink") << "downloadDriverLink"
                                            << "QLabel"
                                            << "linksFrame";
        QTest::newRow("useSoftwareOpenGL") << "useSoftwareOpenGL"
                                           << "QCheckBox"
                                           << "contentFrame";
        QTest::newRow("buttonBox") << "buttonBox"
                                   << "QDialogButtonBox"
                                   << "";
    }

    // Builds a new dialog for each row and finds the widget by object name, so a renamed or
    // missing widget stops at the null check before anything is read from it.
    void widgetTree()
    {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QString, parentName);
        Fixture f;
        auto* widget = f.dialog->findChild<QWidget*>(name);
        QVERIFY(widget);
        // className() names the most derived class that has its own meta-object, so replacing a
        // widget by a Q_OBJECT subclass fails here even though the lookup by QWidget still
        // succeeds.
        QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
        // Rows with an empty parentName pass because the dialog itself carries no object name;
        // giving it one would break the contentFrame and buttonBox rows.
        QCOMPARE(widget->parentWidget()->objectName(), parentName);
        // Masked down to the window type, an embedded child reads as Qt::Widget. Any other value
        // would mean that the widget opens as a window of its own.
        QCOMPARE(widget->windowFlags() & Qt::WindowType_Mask, Qt::Widget);
    }

    // autoFill() stacks each layout widget's children in creation order, with no margins.
    void layouts_data()
    {
        // An empty owner stands for the dialog itself, which findChild() could not return because
        // it searches descendants only.
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QStringList>("stack");
        QTest::newRow("dialog") << "" << QStringList{"contentFrame", "buttonBox"};
        QTest::newRow("contentFrame")
            << "contentFrame" << QStringList{"description", "suggestion", "linksFrame", "useSoftwareOpenGL"};
        QTest::newRow("linksFrame") << "linksFrame"
                                    << QStringList{"urlDescriptionsLabel", "downloadDriverLink"};
    }

    void layouts()
    {
        QFETCH(QString, owner);
        QFETCH(QStringList, stack);
        Fixture f;
        QWidget* widget = owner.isEmpty() ? f.dialog.get() : f.dialog->findChild<QWidget*>(owner);
        // The cast gives null for any other kind of layout, and also when the widget has no
        // layout, so the next line covers both.
        auto* layout = qobject_cast<Norvane::NVBoxLayout*>(widget->layout());
        QVERIFY(layout);
        QCOMPARE(layout->contentsMargins(), QMargins(0, 0, 0, 0));
        QCOMPARE(layout->spacing(), 0);
        // Collects the names in layout order, so the comparison catches a swapped, missing or
        // additional widget. It reads widget() from each item without a check: these layouts are
        // expected to hold widgets only, with no spacers or nested layouts.
        QStringList stacked;
        for (int i = 0; i < layout->count(); ++i)
            stacked << layout->itemAt(i)->widget()->objectName();
        QCOMPARE(stacked, stack);
    }

    void widgetSettings()
    {
        Fixture f;
        // An untouched label supplies Qt's default interaction flags, so the download link is
        // compared with the default rather than with a number written down here.
        const QLabel plain;
        for (const char* name : {"description", "suggestion"}) {
            auto* label = child<QLabel>(f.dialog.get(), name);
            QVERIFY(label->wordWrap());
            QVERIFY(label->openExternalLinks());
            // 12 is Qt::LinksAccessibleByMouse (4) plus Qt::LinksAccessibleByKeyboard (8): links
            // work by mouse and by keyboard, while the text cannot be selected.
            QCOMPARE(int(label->textInteractionFlags()), 12);
        }
        QVERIFY(child<QLabel>(f.dialog.get(), "urlDescriptionsLabel")->wordWrap());
        auto* link = child<QLabel>(f.dialog.get(), "downloadDriverLink");
        QVERIFY(link->openExternalLinks());
        QCOMPARE(link->textInteractionFlags(), plain.textInteractionFlags());
        QVERIFY(f.dialog->isModal());
        QVERIFY(!(f.dialog->windowFlags() & Qt::WindowContextHelpButtonHint));
        QVERIFY(f.dialog->windowFlags() & Qt::Dialog);
        // Passes in two cases: the dialog's icon is the application's, or no icon was set on the
        // dialog, in which case windowIcon() falls back to the application's.
        QVERIFY(f.dialog->windowIcon().cacheKey() == QApplication::windowIcon().cacheKey() ||
                !f.dialog->testAttribute(Qt::WA_SetWindowIcon));
    }

    // Pins the state between construction and the first setMode() or show(): the static texts are
    // in place, while the description and the suggestion are still empty.
    void freshDialog()
    {
        Fixture f;
        QCOMPARE(f.dialog->windowTitle(), QStringLiteral("Incompatible OpenGL version"));
        QCOMPARE(text(f.dialog.get(), "urlDescriptionsLabel"),
                 QStringLiteral("Click the link below to download and install the latest driver."));
        QCOMPARE(text(f.dialog.get(), "downloadDriverLink"), QStringLiteral("Download driver"));
        QCOMPARE(f.checkBox()->text(), QStringLiteral("Use software OpenGL"));
        QCOMPARE(text(f.dialog.get(), "description"), QString());
        QCOMPARE(text(f.dialog.get(), "suggestion"), QString());
        QCOMPARE(f.buttons()->standardButtons(), QDialogButtonBox::Ok);
        // The OK button exists from the start but gets its hint only through setMode(), as the
        // "fresh" row of modes_data() also expects.
        QCOMPARE(Norvane::Util::styleHint(f.buttons()->button(QDialogButtonBox::Ok)), QString());
        // isHidden() tells whether the widget itself was hidden explicitly. isVisible() would be
        // false for every child here, since the dialog has not been shown.
        QVERIFY(!f.linksFrame()->isHidden());
        QVERIFY(!f.checkBox()->isHidden());
        QVERIFY(f.checkBox()->isChecked());
        QVERIFY(f.links->calls.isEmpty()); // links are asked for only when shown
        QVERIFY(f.dialog->useSoftwareOpenglSelected());
    }

    void modes_data()
    {
        // The steps column is a sequence of setMode() calls, so a row can test what one mode
        // leaves behind for the next as well as a single mode on a new dialog.
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<bool>("linksHidden");
        QTest::addColumn<bool>("checkBoxHidden");
        QTest::addColumn<QString>("okHint");

        // The buttons column is an int, so the flag combinations are converted here and compared
        // as ints in modes().
        const int ok = QDialogButtonBox::Ok;
        const int okCancel = QDialogButtonBox::Ok | QDialogButtonBox::Cancel;
        const QString active = QStringLiteral("activeButton");
        QTest::newRow("fresh") << Steps{} << ok << false << false << QString();
        QTest::newRow("DriverUpdate")
            << Steps{{OpenglErrorDialog::DriverUpdate, Tolerant}} << ok << false << true << active;
        QTest::newRow("Question, Tolerant")
            << Steps{{OpenglErrorDialog::Question, Tolerant}} << okCancel << true << false << active;
        // Strict removes the choice: the Question buttons stay OK and Cancel, but the check box is
        // hidden, where the Tolerant row above keeps it.
        QTest::newRow("Question, Strict")
            << Steps{{OpenglErrorDialog::Question, Strict}} << okCancel << true << true << active;
        // Only Strict hides the check box; a strategy value outside the two named ones behaves
        // like Tolerant.
        QTest::newRow("Question, strategy 2")
            << Steps{{OpenglErrorDialog::Question, 2}} << okCancel << true << false << active;
        QTest::newRow("Message") << Steps{{OpenglErrorDialog::Message, Tolerant}} << ok << true << true
                                 << active;
        // Hiding the check box is not undone. Message hides it, and the later Question with
        // Tolerant leaves it hidden, although the same call on a new dialog keeps it in view.
        QTest::newRow("Message then Question")
            << Steps{{OpenglErrorDialog::Message, Tolerant}, {OpenglErrorDialog::Question, Tolerant}}
            << okCancel << true << true << active;
        // The links frame, unlike the check box, does come back: Message hides it and DriverUpdate
        // shows it again.
        QTest::newRow("Message then DriverUpdate")
            << Steps{{OpenglErrorDialog::Message, Tolerant}, {OpenglErrorDialog::DriverUpdate, Tolerant}}
            << ok << false << true << active;
        QTest::newRow("Question then Message")
            << Steps{{OpenglErrorDialog::Question, Tolerant}, {OpenglErrorDialog::Message, Tolerant}} << ok
            << true << true << active;
        // A mode outside the enumeration changes nothing. On a new dialog even the hint of the OK
        // button stays empty, as in the "fresh" row.
        QTest::newRow("mode 3") << Steps{{3, Strict}} << ok << false << false << QString();
        // After Question, the unknown mode keeps what Question set up: both buttons, the hidden
        // links and the hint.
        QTest::newRow("Question then mode 3") << Steps{{OpenglErrorDialog::Question, Tolerant}, {3, Tolerant}}
                                              << okCancel << true << false << active;
    }

    void modes()
    {
        QFETCH(Steps, steps);
        QFETCH(int, buttons);
        QFETCH(bool, linksHidden);
        QFETCH(bool, checkBoxHidden);
        QFETCH(QString, okHint);

        Fixture f;
        // The casts let rows pass mode 3 and strategy 2, which the enumerations do not name.
        for (const Step& step : steps)
            f.dialog->setMode(OpenglErrorDialog::Mode(step.first), InitializationStrategy(step.second));
        QCOMPARE(int(f.buttons()->standardButtons()), buttons);
        QCOMPARE(f.linksFrame()->isHidden(), linksHidden);
        QCOMPARE(f.checkBox()->isHidden(), checkBoxHidden);
        // No sequence of modes may change the tick, even where it hides the box.
        QVERIFY(f.checkBox()->isChecked());
        // The hints sit on the buttons that exist now.
        QCOMPARE(Norvane::Util::styleHint(f.buttons()->button(QDialogButtonBox::Ok)), okHint);
        // button() returns null when the box has no Cancel button, so this applies only to the
        // rows that expect okCancel.
        if (QPushButton* cancel = f.buttons()->button(QDialogButtonBox::Cancel))
            QCOMPARE(Norvane::Util::styleHint(cancel), QStringLiteral("rejectButton"));
    }

    // A style sheet can target the hint, and it applies at once.
    void styleHintReachesStyleSheets()
    {
        Fixture f;
        // The sheet is set before setMode(), so the hint arrives on buttons the sheet already
        // covers, and the selector has to be matched against the new property value.
        f.dialog->setStyleSheet(
            QStringLiteral("QPushButton[styleHint=\"activeButton\"] { color: #ff0000; }"));
        f.dialog->setMode(OpenglErrorDialog::Question, Tolerant);
        QPushButton* ok = f.buttons()->button(QDialogButtonBox::Ok);
        QPushButton* cancel = f.buttons()->button(QDialogButtonBox::Cancel);
        // The dialog is never shown in this test, so the polishing that writes the sheet's colours
        // into the palettes has to be asked for.
        f.dialog->ensurePolished();
        QCOMPARE(ok->palette().color(QPalette::ButtonText), QColor(0xff, 0, 0));
        // Cancel carries rejectButton instead, so the attribute selector must not match it. This
        // shows that the colour follows the hint and not just the button class.
        QVERIFY(cancel->palette().color(QPalette::ButtonText) != QColor(0xff, 0, 0));
    }

    void texts_data()
    {
        // Both columns are ints because the rows go past the enumerations. Row names give the
        // cause first; strategy 0 is tolerant, 1 is strict, and 2 stands for any value beyond
        // them.
        QTest::addColumn<int>("cause");
        QTest::addColumn<int>("strategy");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("suggestion");

        // Shared by causes 0 and 1: when tolerant they have the same description and differ only
        // in the suggestion.
        const QString obsolete = QStringLiteral("Obsolete or incompatible OpenGL version detected.");
        QTest::newRow("0 strict")
            << 0 << 1 << "Update your graphics card driver to improve performance"
            << "Click the link below to update your graphics card driver. After installing the "
               "driver, disable the Use software OpenGL implementation option in the Preferences/";
        QTest::newRow("0 tolerant") << 0 << 0 << obsolete << "Application may not function properly.";
        // Strategy 2 takes the tolerant text, so only the exact value Strict selects the strict
        // column; the rows for causes 2 and 4 repeat this.
        QTest::newRow("0 strategy 2") << 0 << 2 << obsolete << "Application may not function properly.";
        QTest::newRow("1 strict")
            << 1 << 1
            << "Quellara cannot start because your system does not support the necessary OpenGL version"
            << "The program needs to download the software openGL implementation to run on your computer.";
        QTest::newRow("1 tolerant") << 1 << 0 << obsolete << "Try using software OpenGL implementation.";
        QTest::newRow("2 strict")
            << 2 << 1 << "Quellara cannot start because your OpenGL renderer is damaged"
            << "The program needs to download the software OpenGL implementation to run on your computer.";
        // Causes 2 and 3 have texts only when strict. With the other strategies the expected text
        // is empty, which texts() tells apart from "left alone" by setting host text first.
        QTest::newRow("2 tolerant") << 2 << 0 << ""
                                    << "";
        QTest::newRow("2 strategy 2") << 2 << 2 << ""
                                      << "";
        QTest::newRow("3 strict")
            << 3 << 1 << "Download software OpenGL implementation to improve the stability of work?"
            << "Your graphics card driver can cause problems with the launch of the program.";
        QTest::newRow("3 tolerant") << 3 << 0 << ""
                                    << "";
        // The style is empty here because texts() leaves linkStyle unset.
        QTest::newRow("4 strict") << 4 << 1 << "Quellara cannot start because of an unknown OpenGL error"
                                  << supportSentence();
        QTest::newRow("4 tolerant") << 4 << 0 << "Unknown OpenGL error has been detected."
                                    << supportSentence();
        QTest::newRow("4 strategy 2")
            << 4 << 2 << "Unknown OpenGL error has been detected." << supportSentence();
        // Causes just past both ends of the range, 5 and -1, give empty texts under either
        // strategy instead of the wording for unknown errors.
        QTest::newRow("5 strict") << 5 << 1 << ""
                                  << "";
        QTest::newRow("5 tolerant") << 5 << 0 << ""
                                    << "";
        QTest::newRow("-1 strict") << -1 << 1 << ""
                                   << "";
        QTest::newRow("-1 tolerant") << -1 << 0 << ""
                                     << "";
    }

    // What the host set before the show is replaced, by empty text too; the generator is asked
    // for the driver link, then the support link, whatever the cause.
    void texts()
    {
        QFETCH(int, cause);
        QFETCH(int, strategy);
        QFETCH(QString, description);
        QFETCH(QString, suggestion);

        Fixture f(cause, strategy);
        // Gives both labels something to lose: without it, a show that skips the labels would look
        // the same as one that writes empty text.
        f.dialog->setDescription(QStringLiteral("host text"));
        f.dialog->setSuggestion(QStringLiteral("host text"));
        f.showAndHide();
        QCOMPARE(text(f.dialog.get(), "description"), description);
        QCOMPARE(text(f.dialog.get(), "suggestion"), suggestion);
        // The show turns the plain "Download driver" label of freshDialog() into an anchor, even
        // for causes and modes that do not need a driver link.
        QCOMPARE(text(f.dialog.get(), "downloadDriverLink"),
                 QStringLiteral("<a href=\"%1\" style=\"\">Download driver</a>").arg(driverUrl));
        QCOMPARE(f.links->calls, (QList<int>{48, 10}));
        // A second show asks for both links again, so the record grows from two entries to four:
        // URLs are not kept between shows.
        f.showAndHide();
        QCOMPARE(f.links->calls, (QList<int>{48, 10, 48, 10}));
    }

    void textSetWhileVisibleStaysUntilTheNextShow()
    {
        // This pair has a description that is not empty, so the text that returns at the second
        // show can be told apart from a label that was merely cleared.
        Fixture f(ObsoleteDriver, Tolerant);
        f.dialog->show();
        f.dialog->setDescription(QStringLiteral("from the host"));
        QCOMPARE(text(f.dialog.get(), "description"), QStringLiteral("from the host"));
        f.dialog->hide();
        f.dialog->show();
        QCOMPARE(text(f.dialog.get(), "description"),
                 QStringLiteral("Obsolete or incompatible OpenGL version detected."));
        f.dialog->hide();
    }

    void linkStyleGoesIntoBothAnchors()
    {
        // UnknownOpenglError is needed for the second anchor; with another cause the suggestion
        // would hold no link to style.
        Fixture f(UnknownOpenglError, Strict);
        const QString style = QStringLiteral("color: #3daee9; text-decoration: none;");
        // setProperty() returns true only for a property declared in the class. For an unknown
        // name Qt would add a dynamic property and return false, so this also guards the spelling.
        QVERIFY(f.dialog->setProperty("linkStyle", style));
        f.showAndHide();
        QCOMPARE(text(f.dialog.get(), "downloadDriverLink"),
                 QStringLiteral("<a href=\"%1\" style=\"%2\">Download driver</a>").arg(driverUrl, style));
        QCOMPARE(text(f.dialog.get(), "suggestion"), supportSentence(style));

        // Read at the show only.
        f.dialog->show();
        // Changed while the dialog is visible: the suggestion keeps the old style until the next
        // show rebuilds it.
        f.dialog->setProperty("linkStyle", QStringLiteral("color: red"));
        QVERIFY(text(f.dialog.get(), "suggestion").contains(style));
        f.dialog->hide();
        f.dialog->show();
        QVERIFY(text(f.dialog.get(), "suggestion").contains(QLatin1String("style=\"color: red\"")));
        f.dialog->hide();
    }

    // The link style is data in its attribute: a quoted font family keeps the link's colour, and
    // a style that tries to end the attribute (a hand-edited style sheet) adds no markup and no
    // anchor of its own; each label holds one anchor, to the generator's URL, which a click hands on.
    void linkStyleStaysInItsAttribute_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("attribute"); // the style="…" text the label holds
        // False means only that the colour is not checked for that row; the test does not demand
        // that the link be another colour.
        QTest::addColumn<bool>("coloured");     // the style's red reaches the link
        // Double quotes become &quot;, so the font family no longer ends the attribute early and
        // the colour declared after it still counts.
        QTest::newRow("quoted font family")
            << QStringLiteral("font-family: \"DejaVu Serif\"; color: #ff0000;")
            << QStringLiteral("font-family: &quot;DejaVu Serif&quot;; color: #ff0000;") << true;
        QTest::newRow("single-quoted font family")
            << QStringLiteral("font-family: 'DejaVu Sans'; color: #ff0000")
            << QStringLiteral("font-family: &#39;DejaVu Sans&#39;; color: #ff0000") << true;
        QTest::newRow("markup and an anchor")
            << QStringLiteral("color: #ff0000\"><a href=\"https://evil.example/\">x</a><img src=\"/tmp/p.png")
            << QStringLiteral(
                   "color: #ff0000&quot;&gt;&lt;a href=&quot;https://evil.example/&quot;&gt;x&lt;/a&gt;"
                   "&lt;img src=&quot;/tmp/p.png")
            << false;
        // Text that already looks escaped is escaped once more: &quot; becomes &amp;quot; and so
        // reads back as those six characters, not as a quote. The newline becomes a space.
        QTest::newRow("entities and controls")
            << QStringLiteral("color: #ff0000;\n&quot;&lt;b&gt;")
            << QStringLiteral("color: #ff0000; &amp;quot;&amp;lt;b&amp;gt;") << false;
    }

    void linkStyleStaysInItsAttribute()
    {
        QFETCH(QString, style);
        QFETCH(QString, attribute);
        QFETCH(bool, coloured);
        // This cause puts an anchor into the suggestion as well, so the loop below can treat both
        // labels alike.
        Fixture f(UnknownOpenglError, Tolerant);
        f.dialog->setProperty("linkStyle", style);
        // Stays on screen, unlike showAndHide(), because the labels are clicked further down.
        f.dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.dialog.get()));
        const struct
        {
            const char* label;
            QString url;
        } links[] = {{"downloadDriverLink", driverUrl}, {"suggestion", faqUrl}};
        for (const auto& link : links) {
            QLabel* label = child<QLabel>(f.dialog.get(), link.label);
            // Includes the closing quote, so the expected text has to fill the whole rest of the
            // attribute and not merely begin it.
            QVERIFY2(label->text().contains(QStringLiteral("style=\"") + attribute + QLatin1Char('"')),
                     qPrintable(label->text()));
            // Parses the label's text with Qt's own rich text engine, so the checks below see the
            // links and colours that result from the markup and not just its characters.
            QTextDocument document;
            document.setHtml(label->text());
            QStringList anchors;
            // Starts true and turns false at the first anchor fragment of another colour. It could
            // not fail with no anchors at all, but the comparison of anchors below rules that case
            // out.
            bool red = true;
            for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
                for (auto it = block.begin(); !it.atEnd(); ++it)
                    if (it.fragment().charFormat().isAnchor()) {
                        anchors.append(it.fragment().charFormat().anchorHref());
                        red = red && it.fragment().charFormat().foreground().color() == QColor(Qt::red);
                    }
            // One anchor can be split into several fragments with the same target, so repeats are
            // dropped. A second target would survive this and fail the comparison.
            anchors.removeDuplicates();
            QCOMPARE(anchors, QStringList{link.url});
            // Looks at the document written out again: a real image appears there as a tag, while
            // escaped text appears as &lt;img and does not match.
            QVERIFY(!document.toHtml().contains(QLatin1String("<img")));
            if (coloured)
                QVERIFY2(red, link.label);
            QCOMPARE(clickLink(label), link.url);
        }
        f.dialog->hide();
    }

    // A URL stands in its attribute as itself: its percent escapes are the URL's, not markers of
    // the anchor template, and a quote or markup in it (a hand-edited link override) is the
    // attribute's text, escaped, never markup that ends the anchor or adds to the label.
    void urlsStayInTheirAttribute_data()
    {
        QTest::addColumn<QString>("faq");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("faqAttribute");
        QTest::addColumn<QString>("driverAttribute");
        // The escapes are chosen to look like arg() markers: %2F begins with %2, and the URL ends
        // in %1. If the URL were inserted first and a later arg() filled in the style, the style
        // would land inside the URL.
        const QString escapedFaq = QStringLiteral("https://support.example/faq%2Fopengl?topic=a%3Ab%1");
        const QString escapedDriver = QStringLiteral("https://support.example/get%3Fdriver%2F%20x");
        // The attribute columns equal the URLs because neither contains a character that needs
        // escaping.
        QTest::newRow("percent escapes") << escapedFaq << escapedDriver << escapedFaq << escapedDriver;
        // Quotes and markup: linksKeepTheirBytes.
    }

    void urlsStayInTheirAttribute()
    {
        QFETCH(QString, faq);
        QFETCH(QString, driver);
        QFETCH(QString, faqAttribute);
        QFETCH(QString, driverAttribute);
        Fixture f(UnknownOpenglError, Tolerant);
        // The FAQ link feeds the suggestion's anchor and the driver link feeds downloadDriverLink,
        // so the two labels must show different URLs; mixing them up fails the comparisons below.
        f.links->urls[Norvane::FAQ_URL_erroropengl] = faq;
        f.links->urls[Norvane::DRIVER_UPDATE_GUIDE_URL_other] = driver;
        // A visible style matters here: if part of a URL were taken for a marker, this text would
        // turn up in the middle of the address.
        f.dialog->setProperty("linkStyle", QStringLiteral("color: blue"));
        f.showAndHide();
        // Joined with + rather than arg(), so the percent signs of the URL cannot disturb the
        // expected text itself.
        QCOMPARE(text(f.dialog.get(), "downloadDriverLink"),
                 QStringLiteral("<a href=\"") + driverAttribute +
                     QStringLiteral("\" style=\"color: blue\">Download driver</a>"));
        QCOMPARE(text(f.dialog.get(), "suggestion"),
                 QStringLiteral("Please contact <a href=\"") + faqAttribute +
                     QStringLiteral("\" style=\"color: blue\">Support Center</a> to solve this problem."));
        // The label's rich text holds one anchor, to the URL itself.
        QTextDocument document;
        document.setHtml(text(f.dialog.get(), "downloadDriverLink"));
        QStringList anchors;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isAnchor())
                    anchors.append(it.fragment().charFormat().anchorHref());
        anchors.removeDuplicates();
        // Compared with the raw URL, not its attribute form: parsing must give back the same
        // percent escapes, neither decoded nor doubled.
        QCOMPARE(anchors, QStringList{driver});
        QVERIFY(!document.toHtml().contains(QLatin1String("<img")));
    }

    void emptyUrlsGiveEmptyAttributes()
    {
        Fixture f(UnknownOpenglError, Tolerant);
        // Without a URL the anchor and its text remain, and href is written empty rather than left
        // out.
        f.links->urls.clear();
        f.showAndHide();
        QCOMPARE(text(f.dialog.get(), "downloadDriverLink"),
                 QStringLiteral("<a href=\"\" style=\"\">Download driver</a>"));
    }

    void linkStyleProperty()
    {
        Fixture f;
        const QMetaObject* meta = f.dialog->metaObject();
        // moc puts the namespace into this name, as "Norvane::NFrame" in widgetTree_data() shows,
        // so the bare name also pins the class at global scope.
        QCOMPARE(meta->className(), "OpenglErrorDialog");
        QCOMPARE(meta->superClass(), &QDialog::staticMetaObject);
        // Counts include inherited entries, so these comparisons say what the class adds to
        // QDialog: one property, and no signals, slots, invokable methods or registered
        // enumerations. Adding any of these to the dialog means updating this test.
        QCOMPARE(meta->propertyCount(), QDialog::staticMetaObject.propertyCount() + 1);
        QCOMPARE(meta->methodCount(), QDialog::staticMetaObject.methodCount());
        QCOMPARE(meta->enumeratorCount(), QDialog::staticMetaObject.enumeratorCount());
        QCOMPARE(meta->classInfoCount(), 0);
        QCOMPARE(meta->constructorCount(), 0);
        // Checks the cast by name and, on the next line, the cast from the base class; both must
        // lead back to the same object.
        QCOMPARE(f.dialog->qt_metacast("OpenglErrorDialog"), static_cast<void*>(f.dialog.get()));
        QCOMPARE(qobject_cast<OpenglErrorDialog*>(static_cast<QDialog*>(f.dialog.get())), f.dialog.get());

        const QMetaProperty property = meta->property(meta->indexOfProperty("linkStyle"));
        QVERIFY(property.isValid());
        QCOMPARE(property.userType(), int(QMetaType::QString));
        QVERIFY(property.isReadable() && property.isWritable() && property.isDesignable() &&
                property.isScriptable() && property.isStored());
        // With no notify signal, a change of linkStyle is announced to nobody, which fits a value
        // that is read only at the next show.
        QVERIFY(!property.isUser() && !property.isConstant() && !property.isFinal() &&
                !property.hasNotifySignal() && !property.isResettable());
        QCOMPARE(f.dialog->property("linkStyle").toString(), QString());
        QVERIFY(f.dialog->setProperty("linkStyle", QStringLiteral("a")));
        // Writing the same value again still returns true: the result says that the property was
        // written, not that it changed.
        QVERIFY(f.dialog->setProperty("linkStyle", QStringLiteral("a")));
        QCOMPARE(f.dialog->property("linkStyle").toString(), QStringLiteral("a"));
    }

    void sizeIsFixedWhenShown()
    {
        Fixture f(UnknownOpenglError, Strict);
        // DriverUpdate keeps the links frame in view, so its labels take part in the size along
        // with the description and the suggestion.
        f.dialog->setMode(OpenglErrorDialog::DriverUpdate, Strict);
        f.dialog->show();
        // Equal minimum and maximum sizes are what stops the user from resizing. They are checked
        // right after show() and again once pending events have run, since a late layout pass
        // could alter either.
        QCOMPARE(f.dialog->minimumSize(), f.dialog->maximumSize());
        QApplication::processEvents(); // the layout settles after the texts came in
        QCOMPARE(f.dialog->minimumSize(), f.dialog->maximumSize());
        QCOMPARE(f.dialog->size(), f.dialog->maximumSize());
        // Every label gets the room its text needs.
        for (auto* label : f.dialog->findChildren<QLabel*>())
            if (label->isVisibleTo(f.dialog.get()) && label->wordWrap())
                QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                         qPrintable(label->objectName()));
        f.dialog->hide();
    }

    void execResult_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << int(QDialogButtonBox::Ok) << int(QDialog::Accepted);
        QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel) << int(QDialog::Rejected);
    }

    void execResult()
    {
        QFETCH(int, button);
        QFETCH(int, result);
        // Question with Tolerant is used because it offers both the Cancel button and a visible
        // check box.
        Fixture f(ProblematicDriver, Tolerant);
        f.dialog->setMode(OpenglErrorDialog::Question, Tolerant);
        QDialogButtonBox* buttons = f.buttons();
        // The user unchecks the box, then answers.
        QTimer::singleShot(0, buttons, [&f, buttons, button] {
            // One click unticks the box, since it starts ticked and setMode() leaves the tick
            // alone.
            QTest::mouseClick(f.checkBox(), Qt::LeftButton);
            buttons->button(QDialogButtonBox::StandardButton(button))->click();
        });
        QCOMPARE(f.dialog->exec(), result);
        // The choice can be read after the dialog has closed, and it is kept for Cancel as well as
        // for OK: rejecting does not restore the tick.
        QVERIFY(!f.dialog->useSoftwareOpenglSelected());
    }

    // "Download driver" is looked up in two contexts: the plain label's and the anchor's.
    void twoContextsForDownloadDriver()
    {
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(TRANSLATIONS_DIR "/download_driver_dialog_context.qm")));
        // Has to come before the Fixture: the plain label's text is looked up in the constructor.
        // A failed check returns before removeTranslator(), but then the translator's destructor
        // takes it out.
        QApplication::installTranslator(&translator);
        Fixture f;
        QCOMPARE(text(f.dialog.get(), "downloadDriverLink"), QStringLiteral("Treiber herunterladen"));
        f.showAndHide();
        // The catalogue translates only the plain label's context, so the anchor built at the show
        // falls back to the English source text.
        QCOMPARE(text(f.dialog.get(), "downloadDriverLink"),
                 QStringLiteral("<a href=\"%1\" style=\"\">Download driver</a>").arg(driverUrl));
        QApplication::removeTranslator(&translator);
    }

    // The static texts are built once; the table and the anchor follow the language at each show.
    void translatorInstalledLater()
    {
        // Both dialogs are built before the translator is installed. Two causes are needed:
        // ObsoleteDriver for a translated description, UnknownOpenglError for the translated
        // support sentence with its link.
        Fixture f(UnknownOpenglError, Tolerant);
        Fixture obsolete(ObsoleteDriver, Tolerant);
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(TRANSLATIONS_DIR "/german_dialog.qm")));
        QApplication::installTranslator(&translator);
        obsolete.showAndHide();
        // Still English after the show, because the title was set in the constructor; the
        // description and the anchor below were looked up during the show and are German.
        QCOMPARE(obsolete.dialog->windowTitle(), QStringLiteral("Incompatible OpenGL version"));
        QCOMPARE(text(obsolete.dialog.get(), "description"),
                 QStringLiteral("Veraltete oder inkompatible OpenGL-Version erkannt."));
        QCOMPARE(text(obsolete.dialog.get(), "downloadDriverLink"),
                 QStringLiteral("<a href=\"%1\" style=\"\">Treiber laden</a>").arg(driverUrl));
        f.showAndHide();
        QCOMPARE(text(f.dialog.get(), "suggestion"),
                 QStringLiteral("Bitte wenden Sie sich an das <a href=\"%1\" style=\"\">Support-Center</a>.")
                     .arg(faqUrl));
        // A dialog built now gets the new title.
        Fixture later;
        QCOMPARE(later.dialog->windowTitle(), QStringLiteral("Inkompatible OpenGL-Version"));
        QApplication::removeTranslator(&translator);
    }

    void dialogSharesItsGenerator()
    {
        auto links = std::make_shared<RecordingLinksGenerator>();
        {
            OpenglErrorDialog dialog(nullptr, links, ObsoleteDriver, Tolerant);
            // One share is held by this test and one by the dialog, so the generator lives as long
            // as either. The count of 1 after the block shows that the dialog's destruction gives
            // its share back.
            QCOMPARE(links.use_count(), 2);
        }
        QCOMPARE(links.use_count(), 1);
    }

    // A null links generator is the caller's mistake, reported at construction as InitializeOpengl
    // reports its own: never a crash at the first show, and no half-built dialog left with the parent.
    void nullLinksGeneratorThrows_data()
    {
        QTest::addColumn<bool>("withParent");
        QTest::addColumn<int>("strategy");
        QTest::newRow("no parent, tolerant") << false << int(Tolerant);
        QTest::newRow("no parent, strict") << false << int(Strict);
        QTest::newRow("a parent, tolerant") << true << int(Tolerant);
    }

    void nullLinksGeneratorThrows()
    {
        QFETCH(bool, withParent);
        QFETCH(int, strategy);
        // Declared before dialog so that it is destroyed after it. The dialog then removes itself
        // from the parent's children before the parent could delete it a second time.
        QWidget parent;
        std::unique_ptr<OpenglErrorDialog> dialog;
        try {
            dialog = std::make_unique<OpenglErrorDialog>(withParent ? &parent : nullptr, nullptr,
                                                         ObsoleteDriver, InitializationStrategy(strategy));
        } catch (const std::invalid_argument& e) {
            // The message is checked as well as the type, so another invalid_argument from the
            // constructor does not pass for this one.
            QVERIFY2(QByteArray(e.what()).contains("links is null"), e.what());
            // When a constructor throws, the QDialog base that was already built is destroyed
            // again, which takes it off the parent's list of children.
            QVERIFY(parent.findChildren<QDialog*>().isEmpty());
            return;
        }
        // Reached only if the constructor accepted the null generator; the expected path has
        // returned from the handler above.
        dialog->show(); // what used to crash
        QFAIL("a null links generator was accepted");
    }

    // The shared rows have to fill the columns url, attribute and delivered, which
    // linksKeepTheirBytes() fetches by name.
    void linksKeepTheirBytes_data() { addLinkRows(); }

    // Both anchors hold the URL as the host built it, and a click on each hands on that URL.
    void linksKeepTheirBytes()
    {
        // Three forms of one link: url is what the generator returns, attribute is how it must
        // stand in the label's markup, and delivered is what a click must hand on.
        QFETCH(QString, url);
        QFETCH(QString, attribute);
        QFETCH(QString, delivered);
        Fixture f(UnknownOpenglError, Tolerant);
        // Both links get the same URL, so one row checks the escaping in the driver anchor and in
        // the support sentence.
        f.links->urls[Norvane::FAQ_URL_erroropengl] = url;
        f.links->urls[Norvane::DRIVER_UPDATE_GUIDE_URL_other] = url;
        f.dialog->setProperty("linkStyle", QStringLiteral("color: blue"));
        f.dialog->show();
        // The labels are clicked below, so the window has to be on screen first; comparing the
        // texts alone would not need this.
        QVERIFY(QTest::qWaitForWindowExposed(f.dialog.get()));
        QCOMPARE(text(f.dialog.get(), "downloadDriverLink"),
                 QStringLiteral("<a href=\"") + attribute +
                     QStringLiteral("\" style=\"color: blue\">Download driver</a>"));
        QCOMPARE(text(f.dialog.get(), "suggestion"),
                 QStringLiteral("Please contact <a href=\"") + attribute +
                     QStringLiteral("\" style=\"color: blue\">Support Center</a> to solve this problem."));
        QCOMPARE(clickLink(child<QLabel>(f.dialog.get(), "downloadDriverLink")), delivered);
        QCOMPARE(clickLink(child<QLabel>(f.dialog.get(), "suggestion")), delivered);
        f.dialog->hide();
    }
};

QTEST_MAIN(tst_OpenglErrorDialog)
#include "tst_openglerrordialog.moc"
