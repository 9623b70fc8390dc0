// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include <host/LayoutController.h>

#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QStyle>
#include <QWidget>

namespace Norvane::Util {
namespace {

constexpr char controllerName[] = "norvane_layoutController";

// Characters in a line of wrapped text in a fixed-size window.
constexpr int comfortableLineLength = 48;

// A window that was given a fixed size (a dialog fixes its size when it is shown) is re-fixed at
// the size its layout needs when its contents grow afterwards, so that text set after the size
// was taken is never cut off. Other widgets are left as they are.
class LayoutControllerFilter : public QObject
{
public:
    explicit LayoutControllerFilter(QWidget* widget) : QObject(widget), m_widget(widget)
    {
        setObjectName(QString::fromLatin1(controllerName));
        // A window keeps its contents off its edges by the style's layout margins, whatever
        // margins its own layout has.
        if (widget->isWindow()) {
            const QStyle* style = widget->style();
            widget->setContentsMargins(style->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, widget),
                                       style->pixelMetric(QStyle::PM_LayoutTopMargin, nullptr, widget),
                                       style->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, widget),
                                       style->pixelMetric(QStyle::PM_LayoutBottomMargin, nullptr, widget));
        }
        constrain();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == QEvent::LayoutRequest)
            constrain();
        return false;
    }

private:
    void constrain()
    {
        QLayout* layout = m_widget->layout();
        if (!layout)
            return;
        // A window with a maximum size was fixed at some size; the layout may already have raised
        // its minimum above that maximum.
        const bool fixedWindow = m_widget->isWindow() && (m_widget->maximumWidth() < QWIDGETSIZE_MAX ||
                                                          m_widget->maximumHeight() < QWIDGETSIZE_MAX);
        if (!fixedWindow)
            return;
        // The width its contents would like, at least a comfortable line of wrapped text, and the
        // height they need at that width.
        const QSize hint = layout->totalSizeHint();
        int width = qMax(m_widget->width(), hint.width());
        if (layout->hasHeightForWidth())
            width = qMax(width, m_widget->fontMetrics().averageCharWidth() * comfortableLineLength);
        const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : hint.height();
        const QSize fixed = m_widget->size().expandedTo(QSize(width, height));
        if (fixed != m_widget->size() || m_widget->maximumSize() != fixed)
            m_widget->setFixedSize(fixed);
    }

    QWidget* m_widget;
};

} // namespace

void installLayoutController(QWidget* widget)
{
    if (hasLayoutController(widget))
        return;
    widget->installEventFilter(new LayoutControllerFilter(widget));
}

bool hasLayoutController(const QWidget* widget)
{
    return widget->findChild<QObject*>(QString::fromLatin1(controllerName), Qt::FindDirectChildrenOnly) !=
           nullptr;
}

} // namespace Norvane::Util
