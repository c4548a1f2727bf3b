#include "platform/widgets/TrackBar.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include <algorithm>
#include <map>

namespace nerilo {

namespace {

// A style with the thumb's thickness taken from the track bar it draws. One for each style the
// application had when a track bar was made, shared by every track bar made under it and kept
// by the application.
class TThumbStyle : public QProxyStyle {
public:
    static TThumbStyle& ForApplicationStyle() {
        static std::map<QString, QPointer<TThumbStyle>> styles;
        const QString name = QApplication::style()->name();
        QPointer<TThumbStyle>& style = styles[name];
        if (!style) {
            style = new TThumbStyle(name);
            style->setParent(qApp);
        }
        return *style;
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_SliderControlThickness)
            if (const auto* trackBar = dynamic_cast<const TTrackBar*>(widget))
                return trackBar->ThumbLength();
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    // The tick marks on their own, with a pen of their own: a style that draws them with the
    // pen the groove's drawing left behind (Fusion, when it first fills its groove cache)
    // would otherwise show them in another colour at the first paint than at the next.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        const bool hasTicks =
            slider && control == CC_Slider && (slider->subControls & SC_SliderTickmarks);
        if (!hasTicks) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        QStyleOptionSlider part = *slider;
        part.subControls &= ~SC_SliderTickmarks;
        QProxyStyle::drawComplexControl(control, &part, painter, widget);
        part.subControls = SC_SliderTickmarks;
        painter->save();
        painter->setPen(slider->palette.color(QPalette::Window).darker(140));
        QProxyStyle::drawComplexControl(control, &part, painter, widget);
        painter->restore();
    }

private:
    // A proxy owns its base, so it cannot share the application's own style object.
    explicit TThumbStyle(const QString& name)
        : QProxyStyle(QStyleFactory::create(name)) {}
};

TRect FromQRect(const QRect& rect) {
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

} // namespace

TTrackBar::TTrackBar(TComponent* owner)
    : QSlider(Qt::Horizontal, nullptr)
    , TControl(*this, owner) {
    setStyle(&TThumbStyle::ForApplicationStyle());
    setRange(0, 10);
    setTickInterval(1);
    setTickPosition(TicksBelow);
    resize(150, 45);
}

void TTrackBar::SetThumbLength(int length) {
    FThumbLength = length;
    // The style reads the metric afresh; the widget's size hint and its painting follow.
    updateGeometry();
    update();
}

TTickMark TTrackBar::TickMarks() const {
    return tickPosition() == TicksAbove ? tmTopLeft : tmBottomRight;
}

void TTrackBar::SetTickMarks(TTickMark tickMarks) {
    // Qt names the same sides TicksLeft and TicksRight on a vertical slider.
    setTickPosition(tickMarks == tmTopLeft ? TicksAbove : TicksBelow);
}

TTrackBarOrientation TTrackBar::Orientation() const {
    return orientation() == Qt::Vertical ? trVertical : trHorizontal;
}

void TTrackBar::SetOrientation(TTrackBarOrientation orientation) {
    if (orientation == Orientation())
        return;
    setOrientation(orientation == trVertical ? Qt::Vertical : Qt::Horizontal);
    UpdateDirection();
    if (!Loading())
        SetBounds(Left(), Top(), Height(), Width());
}

void TTrackBar::SetReversed(bool reversed) {
    FReversed = reversed;
    UpdateDirection();
}

void TTrackBar::UpdateDirection() {
    // A vertical QSlider has its minimum at the bottom.
    const bool minimumAtTheTop = orientation() == Qt::Vertical && !FReversed;
    setInvertedAppearance(minimumAtTheTop);
    setInvertedControls(minimumAtTheTop);
}

void TTrackBar::SetTabStop(bool tabStop) {
    const Qt::FocusPolicy policy = focusPolicy();
    setFocusPolicy(tabStop ? Qt::FocusPolicy(policy | Qt::TabFocus)
                           : Qt::FocusPolicy(policy & ~Qt::TabFocus));
}

QRect TTrackBar::SubControlRect(QStyle::SubControl part, int position) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.sliderPosition = std::clamp(position, minimum(), maximum());
    return style()->subControlRect(QStyle::CC_Slider, &option, part, this);
}

TRect TTrackBar::GetThumbRect() const {
    return GetThumbRectAt(sliderPosition());
}

TRect TTrackBar::GetThumbRectAt(int position) const {
    return FromQRect(SubControlRect(QStyle::SC_SliderHandle, position));
}

TRect TTrackBar::GetChannelRect() const {
    const TRect groove = FromQRect(SubControlRect(QStyle::SC_SliderGroove, sliderPosition()));
    if (orientation() == Qt::Horizontal)
        return groove;
    return {groove.Top, groove.Left, groove.Bottom, groove.Right};
}

} // namespace nerilo
