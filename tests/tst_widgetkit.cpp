// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// The host widget kit: autoFill(), style hints and the layout controller, on real widgets.

#include <host/LayoutController.h>
#include <host/NBoxLayout.h>
#include <host/NFrame.h>
#include <host/StyleHint.h>

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace Norvane;

// Exercises the host widget helpers on real widgets; each case builds its own window and children
// and reads the result back through plain Qt calls. The cases cover the order in which a box
// layout collects existing children, the styling of a button through a dynamic property, and the
// regrowth of a fixed-size dialog after its text changes. They share no state.
class tst_WidgetKit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void autoFillStacksDirectChildrenInCreationOrder()
    {
        QWidget owner;
        auto* first = new QLabel(QStringLiteral("first"), &owner);
        auto* frame = new NFrame(&owner, Qt::WindowFlags());
        new QLabel(QStringLiteral("grandchild"), frame);
        new QDialog(&owner); // a window among the children stays out
        auto* last = new QPushButton(QStringLiteral("last"), &owner);

        auto* layout = new NVBoxLayout(&owner);
        QCOMPARE(layout->direction(), QBoxLayout::TopToBottom);
        layout->autoFill();
        layout->autoFill(); // a second call adds nothing twice
        QCOMPARE(layout->count(), 3);
        QCOMPARE(layout->itemAt(0)->widget(), first);
        QCOMPARE(layout->itemAt(1)->widget(), frame);
        QCOMPARE(layout->itemAt(2)->widget(), last);
    }

    void styleHintIsAPropertyStyleSheetsSee()
    {
        QWidget window;
        window.setStyleSheet(QStringLiteral("QPushButton[styleHint=\"rejectButton\"] { color: #00ff00; }"));
        auto* button = new QPushButton(&window);
        // A style sheet reaches the palette only when a widget is polished, so both are polished
        // here and the check below sees the colour without the hint.
        window.ensurePolished();
        button->ensurePolished();
        QVERIFY(button->palette().color(QPalette::ButtonText) != QColor(0, 0xff, 0));
        Util::applyStyleHint(button, QStringLiteral("rejectButton"));
        QCOMPARE(Util::styleHint(button), QStringLiteral("rejectButton"));
        QCOMPARE(button->property(Util::styleHintProperty).toString(), QStringLiteral("rejectButton"));
        QCOMPARE(button->palette().color(QPalette::ButtonText), QColor(0, 0xff, 0));
    }

    void layoutControllerRefitsFixedWindows()
    {
        QDialog dialog;
        auto* label = new QLabel(QStringLiteral("short"), &dialog);
        label->setWordWrap(true);
        auto* layout = new NVBoxLayout(&dialog);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->autoFill();
        Util::installLayoutController(&dialog);
        Util::installLayoutController(&dialog);
        QVERIFY(Util::hasLayoutController(&dialog));
        QCOMPARE(dialog.findChildren<QObject*>(QString(), Qt::FindDirectChildrenOnly).size(), 3); // label, layout, controller
        QVERIFY(dialog.contentsMargins() != QMargins()); // off the window's edges

        dialog.show();
        // Minimum and maximum size are now equal, so the dialog cannot grow unless its fixed size
        // is changed too.
        dialog.setFixedSize(dialog.size());
        const QSize before = dialog.size();
        // One unit is 55 characters and six make 330, so the wrapped label needs more height than
        // before.
        label->setText(QString(40, QLatin1Char('w')).append(QStringLiteral(" and more words")).repeated(6));
        // Qt posts layout requests as events, so the new size shows only after the queue has run.
        QApplication::processEvents();
        QVERIFY(dialog.height() > before.height());
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QVERIFY(label->height() >= label->heightForWidth(label->width()));
        dialog.hide();

        // Has a parent and no window flag, so it is not a window. Being declared after the dialog,
        // it is destroyed first and the parent does not delete it.
        QWidget child(&dialog);
        Util::installLayoutController(&child);
        QCOMPARE(child.contentsMargins(), QMargins()); // only windows get margins
    }
};

QTEST_MAIN(tst_WidgetKit)
#include "tst_widgetkit.moc"
