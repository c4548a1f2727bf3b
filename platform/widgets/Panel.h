#pragma once
// TPanel: a rectangular container with an outer bevel, a background colour and a border, on
// QFrame.
//
// The client area lies inside the bevel (one pixel when there is one) and BorderWidth: the
// panel keeps its contents margins at their sum, so ClientWidth() and the origin of its
// children's bounds agree. The colour is resolved each time the panel is drawn, so a system
// colour follows a change of the application's palette.
//
// The panel paints every pixel of its area, so while its colour is opaque Qt draws nothing
// beneath it: a repaint of the panel or of a control on it stops there.

#include "platform/graphics/Color.h"
#include "platform/widgets/Control.h"

#include <QFrame>

namespace nerilo {

enum TBevelCut { bvNone, bvLowered, bvRaised };

class TPanel : public QFrame, public TControl {
public:
    explicit TPanel(TComponent* owner);

    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut bevel);

    TColor Color() const { return FColor; }
    void SetColor(TColor color);

    // Pixels between the bevel and the client area, on every side.
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int width);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // A press on the panel is the panel's: it does not fall through to the control beneath.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void UpdateClientArea();
    // Opaque while the colour, as the palette resolves it now, has no transparency.
    void UpdateOpacity();

    TBevelCut FBevelOuter = bvRaised;
    TColor FColor = clBtnFace;
    int FBorderWidth = 0;
};

} // namespace nerilo
