#pragma once
// TSpeedButton: a button that shows a glyph, stays down by its group rule and reports the raw
// mouse, on QAbstractButton. It never takes the keyboard focus.
//
// The glyph is a copy of a bitmap of NumGlyphs images side by side, for the states up,
// disabled, held by the mouse and down, in that order; a state without its own image shows the
// first one (disabled: a greyed version of it, made by the Qt style). The colour of the
// bitmap's bottom-left pixel is drawn transparent, and black in the palette's button-text
// colour, so that a glyph drawn in black reads on a light and on a dark button alike.
//
// Down: a button with GroupIndex 0 never stays down; it shows pressed only while the mouse
// holds it. With a group index Down stays until it is set false. Disabling the button lets go
// of a press in progress, so the disable-enable pair always brings back the released look.
//
// OnMouseDown, OnMouseMove and OnMouseUp get client coordinates and run once Qt has finished
// with the event, under the application object. The button holds the mouse from a press to
// the release however far it moves (Qt's implicit grab), so coordinates may then be negative
// or beyond the size.

#include "platform/graphics/Bitmap.h"
#include "platform/widgets/Control.h"

#include <QAbstractButton>
#include <QImage>

namespace nerilo {

class TSpeedButton : public QAbstractButton, public TControl {
public:
    explicit TSpeedButton(TComponent* owner);

    void SetGlyph(const TBitmap& glyph);
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int count);

    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int index);
    bool Down() const { return FDown; }
    void SetDown(bool down);

    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled) { setEnabled(enabled); }

    const TMouseEvent& OnMouseDown() const { return FOnMouseDown; }
    void SetOnMouseDown(TMouseEvent handler) { FOnMouseDown = std::move(handler); }
    const TMouseMoveEvent& OnMouseMove() const { return FOnMouseMove; }
    void SetOnMouseMove(TMouseMoveEvent handler) { FOnMouseMove = std::move(handler); }
    const TMouseEvent& OnMouseUp() const { return FOnMouseUp; }
    void SetOnMouseUp(TMouseEvent handler) { FOnMouseUp = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The image for the present state, or a null image without a glyph.
    QImage StateGlyph() const;
    // Runs handler after Qt's delivery, unless the button is freed first.
    void Defer(std::function<void(TSpeedButton&)> handler);

    // The whole strip of images, transparent where the bottom-left colour was.
    QImage FGlyph;
    int FNumGlyphs = 1;
    int FGroupIndex = 0;
    bool FDown = false;
    TMouseEvent FOnMouseDown;
    TMouseMoveEvent FOnMouseMove;
    TMouseEvent FOnMouseUp;
};

} // namespace nerilo
