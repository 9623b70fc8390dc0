/*
 * Hands parent and window flags to QWidget, with no further behaviour.
 */
#include <host/NFrame.h>

namespace Norvane {

NFrame::NFrame(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{}

NFrame::~NFrame() = default;

} // namespace Norvane
