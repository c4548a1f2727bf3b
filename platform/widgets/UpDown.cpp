#include "platform/widgets/UpDown.h"

#include "platform/widgets/Delivery.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolButton>

#include <algorithm>

namespace nerilo {

TUpDown::TUpDown(TComponent* owner)
    : QWidget(nullptr)
    , TControl(*this, owner) {
    setFocusPolicy(Qt::NoFocus);
    // Moves without a button held tell which arrow is under the pointer.
    setMouseTracking(true);
    // As a Qt button has them, so that a grab of an arrow shows what a tool button's shows.
    setBackgroundRole(QPalette::Button);
    setForegroundRole(QPalette::ButtonText);
}

void TUpDown::SetMin(int min) {
    FMin = min;
    SetPosition(FPosition);
}

void TUpDown::SetMax(int max) {
    FMax = max;
    SetPosition(FPosition);
}

void TUpDown::SetPosition(int position) {
    // With Min above Max no position lies between them; Min wins.
    FPosition = std::max(FMin, std::min(position, FMax));
}

void TUpDown::SetOrientation(TUDOrientation orientation) {
    if (orientation == FOrientation)
        return;
    FOrientation = orientation;
    SetBounds(Left(), Top(), Height(), Width());
    update();
}

void TUpDown::Click(TUDBtnType button) {
    if (FOnClick)
        FOnClick(this, button);
}

QRect TUpDown::ArrowRect(TArrow arrow) const {
    // Next is the upper arrow when vertical and the right one when horizontal.
    const int w = width();
    const int h = height();
    switch (arrow) {
    case arNext:
        return FOrientation == udVertical ? QRect(0, 0, w, h / 2) : QRect(w / 2, 0, w - w / 2, h);
    case arPrev:
        return FOrientation == udVertical ? QRect(0, h / 2, w, h - h / 2) : QRect(0, 0, w / 2, h);
    case arNone:
        break;
    }
    return {};
}

TUpDown::TArrow TUpDown::ArrowAt(const QPoint& point) const {
    if (ArrowRect(arNext).contains(point))
        return arNext;
    if (ArrowRect(arPrev).contains(point))
        return arPrev;
    return arNone;
}

Qt::ArrowType TUpDown::ArrowType(TArrow arrow) const {
    if (arrow == arNone)
        return Qt::NoArrow;
    if (FOrientation == udVertical)
        return arrow == arNext ? Qt::UpArrow : Qt::DownArrow;
    return arrow == arNext ? Qt::RightArrow : Qt::LeftArrow;
}

bool TUpDown::event(QEvent* event) {
    // A disabled Qt button takes the mouse's events itself rather than let them through to
    // what lies beneath; so does this one, and it keeps following the pointer for its look.
    if (isEnabled())
        return QWidget::event(event);
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->buttons() == Qt::NoButton)
            SetHot(ArrowAt(mouse->position().toPoint()));
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
        return true;
    default:
        return QWidget::event(event);
    }
}

void TUpDown::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    for (TArrow arrow : {arNext, arPrev}) {
        const QRect rect = ArrowRect(arrow);
        if (!event->rect().intersects(rect))
            continue;
        // What QToolButton hands the style for an arrow button of its defaults.
        QStyleOptionToolButton option;
        option.initFrom(this);
        option.rect = rect;
        option.pos = rect.topLeft();
        option.font = font();
        const int iconSide = style()->pixelMetric(QStyle::PM_ButtonIconSize, nullptr, this);
        option.iconSize = QSize(iconSide, iconSide);
        option.arrowType = ArrowType(arrow);
        option.features = QStyleOptionToolButton::Arrow;
        option.toolButtonStyle = Qt::ToolButtonIconOnly;
        option.subControls = QStyle::SC_ToolButton;
        option.activeSubControls = QStyle::SC_None;
        option.state &= ~QStyle::State_MouseOver;
        if (arrow == FHot && underMouse()) {
            option.state |= QStyle::State_MouseOver;
            option.activeSubControls = QStyle::SC_ToolButton;
        }
        if (ArrowDown(arrow)) {
            option.state |= QStyle::State_Sunken;
            option.activeSubControls |= QStyle::SC_ToolButton;
        } else {
            option.state |= QStyle::State_Raised;
        }
        painter.save();
        painter.setClipRect(rect);
        style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, this);
        painter.restore();
    }
}

void TUpDown::mousePressEvent(QMouseEvent* event) {
    const TArrow arrow = ArrowAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || arrow == arNone) {
        event->ignore();
        return;
    }
    FHeld = arrow;
    SetHot(arrow);
    SetDown(true);
    StepAfterDelivery(arrow);
}

void TUpDown::mouseMoveEvent(QMouseEvent* event) {
    const TArrow under = ArrowAt(event->position().toPoint());
    if (FHeld == arNone) {
        // While a button that pressed nothing holds the mouse, Qt tells no widget of the
        // pointer coming or going; the look follows the pointer again at the release.
        if (event->buttons() == Qt::NoButton)
            SetHot(under);
        return;
    }
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const bool onTheArrow = under == FHeld;
    if (onTheArrow == FDown)
        return;
    SetDown(onTheArrow);
    if (onTheArrow)
        StepAfterDelivery(FHeld);
}

void TUpDown::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || FHeld == arNone) {
        event->ignore();
        return;
    }
    LetGo();
    SetHot(ArrowAt(event->position().toPoint()));
}

void TUpDown::enterEvent(QEnterEvent* event) {
    if (FHeld == arNone)
        SetHot(ArrowAt(event->position().toPoint()));
    QWidget::enterEvent(event);
}

void TUpDown::leaveEvent(QEvent* event) {
    // Qt sends no leave while the left button holds the press, unless another window has
    // taken the mouse: a modal box that opened, a popup. Its release will go there.
    LetGo();
    SetHot(arNone);
    QWidget::leaveEvent(event);
}

void TUpDown::hideEvent(QHideEvent* event) {
    LetGo();
    SetHot(arNone);
    QWidget::hideEvent(event);
}

void TUpDown::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        LetGo();
    QWidget::changeEvent(event);
}

void TUpDown::timerEvent(QTimerEvent* event) {
    if (event->timerId() != FRepeat.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    if (!StillHeld()) {
        LetGo();
        return;
    }
    FRepeat.start(RepeatInterval, this);
    StepAfterDelivery(FHeld);
}

void TUpDown::SetDown(bool down) {
    if (down)
        FRepeat.start(RepeatDelay, this);
    else
        FRepeat.stop();
    if (down == FDown)
        return;
    FDown = down;
    update(ArrowRect(FHeld));
}

void TUpDown::SetHot(TArrow arrow) {
    if (arrow == FHot)
        return;
    // A disabled Qt button does not repaint as the pointer comes and goes; enabling repaints
    // the whole control anyway.
    if (isEnabled())
        update(ArrowRect(FHot));
    FHot = arrow;
    if (isEnabled())
        update(ArrowRect(FHot));
}

void TUpDown::LetGo() {
    if (FHeld == arNone)
        return;
    SetDown(false);
    FHeld = arNone;
}

bool TUpDown::StillHeld() const {
    if (!QGuiApplication::mouseButtons().testFlag(Qt::LeftButton))
        return false;
    // A box that a click's handler opens, or a popup, takes the mouse. Qt tells the control
    // with a leave only where the window system reports the pointer entering windows (not
    // offscreen), so each repeat asks as well.
    const QWidget* grabber = QWidget::mouseGrabber();
    const QWidget* popup = QApplication::activePopupWidget();
    const QWidget* modal = QApplication::activeModalWidget();
    return (!grabber || grabber == this) && (!popup || popup == window()) &&
           (!modal || modal == window());
}

void TUpDown::StepAfterDelivery(TArrow arrow) {
    const bool raising = arrow == arNext;
    RunAfterDelivery(*this, [this, raising] { Press(raising); });
}

void TUpDown::Press(bool raising) {
    const int before = FPosition;
    // Wider than int, so that a step from near the type's ends cannot overflow.
    const long long step = raising ? FIncrement : -static_cast<long long>(FIncrement);
    const long long target = before + step;
    int after = static_cast<int>(std::clamp<long long>(target, FMin, std::max(FMin, FMax)));
    const bool pastAnEnd = target > FMax || target < FMin;
    if (pastAnEnd && FWrap)
        after = target > FMax ? FMin : FMax;
    FPosition = after;
    if (after == before)
        return;
    try {
        Click(after > before ? btNext : btPrev);
    } catch (...) {
        // The error box would open while the arrow is held and take its release, leaving the
        // arrow down and repeating behind the box.
        LetGo();
        throw;
    }
}

} // namespace nerilo
