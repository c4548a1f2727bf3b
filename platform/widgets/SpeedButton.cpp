/*
 * Draws a tool-style button from a strip of glyph images and passes mouse events on to its
 * handlers. SetGlyph prepares the strip once, while StateGlyph cuts out and colours the image for
 * the present state at each paint. Two states give the pressed look: Qt's isDown(), a press in
 * progress, and FDown, which lasts after the release. The mouse overrides let QAbstractButton
 * update isDown() first, then copy what they need from the event, because the deferred handler
 * runs after the event is over.
 */
#include "platform/widgets/SpeedButton.h"

#include "platform/widgets/Delivery.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>

namespace nerilo {

namespace {

// Positions of the images in the glyph strip.
enum GlyphImage { giUp, giDisabled, giClicked, giDown };

} // namespace

TSpeedButton::TSpeedButton(TComponent* owner)
    : QAbstractButton(nullptr)
    , TControl(*this, owner) {
    setFocusPolicy(Qt::NoFocus);
    // Moves over the button without a press are mouse moves as well.
    setMouseTracking(true);
}

void TSpeedButton::SetGlyph(const TBitmap& glyph) {
    if (glyph.Empty()) {
        FGlyph = QImage();
        update();
        return;
    }
    const QImage& pixels = glyph.Image();
    const QRgb transparent = pixels.pixel(0, pixels.height() - 1);
    FGlyph = pixels.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < FGlyph.height(); ++y) {
        // scanLine detaches FGlyph from data it may still share with the caller's bitmap, so that
        // bitmap keeps its pixels. A cleared pixel is 0, which differs from opaque black (alpha
        // 255), so StateGlyph does not ink it.
        auto* row = reinterpret_cast<QRgb*>(FGlyph.scanLine(y));
        for (int x = 0; x < FGlyph.width(); ++x)
            if ((row[x] & RGB_MASK) == (transparent & RGB_MASK))
                row[x] = 0;
    }
    update();
}

void TSpeedButton::SetNumGlyphs(int count) {
    // At least 1, since StateGlyph divides by it.
    FNumGlyphs = std::max(1, count);
    update();
}

void TSpeedButton::SetGroupIndex(int index) {
    FGroupIndex = index;
    if (FGroupIndex == 0)
        SetDown(false);
}

void TSpeedButton::SetDown(bool down) {
    // Without a group, a request to go down counts as a release.
    const bool staysDown = down && FGroupIndex != 0;
    if (staysDown == FDown)
        return;
    FDown = staysDown;
    update();
}

QImage TSpeedButton::StateGlyph() const {
    if (FGlyph.isNull())
        return {};
    GlyphImage wanted = giUp;
    // Disabled comes before a press, and a press before FDown, so a down button that is pressed
    // again shows the clicked image.
    if (!isEnabled())
        wanted = giDisabled;
    else if (isDown())
        wanted = giClicked;
    else if (FDown)
        wanted = giDown;
    // A strip 64 wide with 4 images gives 16 each, and giClicked (2) starts at x = 32. With 2
    // images, 2 < 2 fails and the copy starts at 0.
    const int imageWidth = FGlyph.width() / FNumGlyphs;
    const bool hasOwnImage = wanted < FNumGlyphs;
    QImage image =
        FGlyph.copy(hasOwnImage ? wanted * imageWidth : 0, 0, imageWidth, FGlyph.height());
    // Black is the glyph's ink: drawn in the button's text colour, it reads on a dark face too.
    const QRgb ink = palette().color(QPalette::ButtonText).rgb();
    // Only the copy is recoloured, so FGlyph keeps its black and the next paint can use a changed
    // palette. Near-black shades stay as they are.
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (row[x] == qRgb(0, 0, 0))
                row[x] = ink;
    }
    if (wanted != giDisabled || hasOwnImage)
        return image;
    QStyleOption option;
    option.initFrom(this);
    return style()
        ->generatedIconPixmap(QIcon::Disabled, QPixmap::fromImage(image), &option)
        .toImage();
}

void TSpeedButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    const bool pressedLook = isDown() || FDown;
    option.state |= pressedLook ? QStyle::State_Sunken : QStyle::State_Raised;
    if (FDown)
        option.state |= QStyle::State_On;
    style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);

    const QImage glyph = StateGlyph();
    if (glyph.isNull())
        return;
    // A pressed button shows its glyph one pixel down and to the right.
    const int shift = pressedLook ? 1 : 0;
    // A 16-pixel glyph on a button 25 wide starts at 4, or at 5 when pressed.
    const int x = (width() - glyph.width()) / 2 + shift;
    const int y = (height() - glyph.height()) / 2 + shift;
    painter.drawImage(x, y, glyph);
}

void TSpeedButton::Defer(std::function<void(TSpeedButton&)> handler) {
    RunAfterDelivery(*this, [this, handler = std::move(handler)] { handler(*this); });
}

// QAbstractButton looks at the left button only and lets other presses and moves without a
// press go on to the parent; here every mouse event is the button's own.

void TSpeedButton::mousePressEvent(QMouseEvent* event) {
    QAbstractButton::mousePressEvent(event);
    event->accept();
    const Qt::MouseButton button = event->button();
    const TShiftState shift = event->modifiers();
    const QPoint at = event->position().toPoint();
    // FOnMouseDown is read when the deferred call runs, so a handler replaced in the meantime is
    // the one called.
    Defer([button, shift, at](TSpeedButton& self) {
        if (self.FOnMouseDown)
            self.FOnMouseDown(&self, button, shift, at.x(), at.y());
    });
}

void TSpeedButton::mouseMoveEvent(QMouseEvent* event) {
    // During a left press the base class clears isDown() when the pointer leaves the button and
    // sets it again on return.
    QAbstractButton::mouseMoveEvent(event);
    event->accept();
    const TShiftState shift = event->modifiers();
    const QPoint at = event->position().toPoint();
    Defer([shift, at](TSpeedButton& self) {
        if (self.FOnMouseMove)
            self.FOnMouseMove(&self, shift, at.x(), at.y());
    });
}

void TSpeedButton::mouseReleaseEvent(QMouseEvent* event) {
    QAbstractButton::mouseReleaseEvent(event);
    event->accept();
    const Qt::MouseButton button = event->button();
    const TShiftState shift = event->modifiers();
    const QPoint at = event->position().toPoint();
    Defer([button, shift, at](TSpeedButton& self) {
        if (self.FOnMouseUp)
            self.FOnMouseUp(&self, button, shift, at.x(), at.y());
    });
}

} // namespace nerilo
