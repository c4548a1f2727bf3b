#include "platform/widgets/Panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

namespace nerilo {

namespace {

constexpr int BevelWidth = 1;

} // namespace

TPanel::TPanel(TComponent* owner)
    : QFrame(nullptr)
    , TControl(*this, owner) {
    // The bevel is drawn here rather than by QFrame, whose frame would claim the contents
    // margins that the border needs as well.
    setFrameShape(QFrame::NoFrame);
    UpdateClientArea();
    UpdateOpacity();
}

void TPanel::SetBevelOuter(TBevelCut bevel) {
    if (bevel == FBevelOuter)
        return;
    FBevelOuter = bevel;
    UpdateClientArea();
    update();
}

void TPanel::SetColor(TColor color) {
    if (color == FColor)
        return;
    FColor = color;
    UpdateOpacity();
    update();
}

void TPanel::SetBorderWidth(int width) {
    if (width == FBorderWidth)
        return;
    FBorderWidth = width;
    UpdateClientArea();
}

void TPanel::UpdateClientArea() {
    const int bevel = FBevelOuter == bvNone ? 0 : BevelWidth;
    const int inset = bevel + FBorderWidth;
    setContentsMargins(inset, inset, inset, inset);
}

void TPanel::UpdateOpacity() {
    setAttribute(Qt::WA_OpaquePaintEvent, ColorToQColor(FColor).alpha() == 255);
}

bool TPanel::event(QEvent* event) {
    // A system colour may resolve to another alpha in the new palette. A window hears of the
    // application's palette, the widgets on it of their own, which follows it.
    const bool isPaletteChange =
        event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange;
    if (isPaletteChange)
        UpdateOpacity();
    return QFrame::event(event);
}

void TPanel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), ColorToQColor(FColor));
    if (FBevelOuter != bvNone)
        qDrawShadePanel(&painter, rect(), palette(), FBevelOuter == bvLowered, BevelWidth);
}

void TPanel::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void TPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

} // namespace nerilo
