#include "platform/widgets/UpDown.h"

#include "platform/widgets/Delivery.h"

#include <QToolButton>

#include <algorithm>

namespace nerilo {

TUpDown::TUpDown(TComponent* owner)
    : QWidget(nullptr)
    , TControl(*this, owner)
    , FNextArrow(new QToolButton(this))
    , FPrevArrow(new QToolButton(this)) {
    setFocusPolicy(Qt::NoFocus);
    for (QToolButton* arrow : {FNextArrow, FPrevArrow}) {
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setAutoRepeat(true);
        const bool raising = arrow == FNextArrow;
        // pressed() comes at the press and again at every repeat while the arrow is held.
        connect(arrow, &QAbstractButton::pressed, this,
                [this, raising] { RunAfterDelivery(*this, [this, raising] { Press(raising); }); });
    }
    FNextArrow->setArrowType(Qt::UpArrow);
    FPrevArrow->setArrowType(Qt::DownArrow);
    PlaceArrows();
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
    const bool vertical = orientation == udVertical;
    FNextArrow->setArrowType(vertical ? Qt::UpArrow : Qt::RightArrow);
    FPrevArrow->setArrowType(vertical ? Qt::DownArrow : Qt::LeftArrow);
    SetBounds(Left(), Top(), Height(), Width());
    PlaceArrows();
}

void TUpDown::Click(TUDBtnType button) {
    if (FOnClick)
        FOnClick(this, button);
}

void TUpDown::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceArrows();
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
        (raising ? FNextArrow : FPrevArrow)->setDown(false);
        throw;
    }
}

void TUpDown::PlaceArrows() {
    // Next is the upper arrow when vertical and the right one when horizontal.
    if (FOrientation == udVertical) {
        const int upper = height() / 2;
        FNextArrow->setGeometry(0, 0, width(), upper);
        FPrevArrow->setGeometry(0, upper, width(), height() - upper);
    } else {
        const int left = width() / 2;
        FPrevArrow->setGeometry(0, 0, left, height());
        FNextArrow->setGeometry(left, 0, width() - left, height());
    }
}

} // namespace nerilo
