#include <host/LayoutController.h>

#include <QEvent>
#include <QLayout>
#include <QWidget>

namespace Norvane::Util {
namespace {

constexpr char controllerName[] = "norvane_layoutController";

// A window that was given a fixed size (a dialog fixes its size when it is shown) is re-fixed at
// the size its layout needs when its contents grow afterwards, so that text set after the size
// was taken is never cut off. Other widgets are left as they are.
class LayoutControllerFilter : public QObject
{
public:
    explicit LayoutControllerFilter(QWidget* widget) : QObject(widget), m_widget(widget)
    {
        setObjectName(QString::fromLatin1(controllerName));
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
        if (!m_widget->isWindow() || m_widget->minimumSize() != m_widget->maximumSize())
            return;
        QSize needed = layout->totalMinimumSize();
        if (layout->hasHeightForWidth())
            needed.setHeight(qMax(needed.height(), layout->totalHeightForWidth(m_widget->width())));
        const QSize fixed = m_widget->size().expandedTo(needed);
        if (fixed != m_widget->size())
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
    return widget->findChild<QObject*>(QString::fromLatin1(controllerName), Qt::FindDirectChildrenOnly) != nullptr;
}

} // namespace Norvane::Util
