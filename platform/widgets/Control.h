#pragma once
// TControl: the classic geometry, parent, visibility and redraw requests, given to a QWidget.
//
// A platform control derives from its Qt widget class first and from TControl second, and
// hands itself to TControl's constructor: `class TButton : public QPushButton, public TControl`.
// Bounds are in the parent's client coordinates, as with QWidget::geometry().

#include "platform/widgets/Component.h"

class QWidget;

class TControl : public TComponent {
public:
    TControl(QWidget& widget, TComponent* owner);

    int Left() const;
    void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
    int Top() const;
    void SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
    int Width() const;
    void SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
    int Height() const;
    void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
    int ClientWidth() const;
    int ClientHeight() const;

    // Every change of position or size goes through here, so controls can lay out children.
    virtual void SetBounds(int left, int top, int width, int height);

    QWidget* Parent() const;
    // A control on a parent shows with it unless Visible was set false.
    void SetParent(QWidget* parent);

    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);

    // Redraw at the next paint.
    void Invalidate();
    // Redraw now, before returning.
    void Repaint();

    QWidget& Widget() { return FWidget; }
    const QWidget& Widget() const { return FWidget; }

private:
    QWidget& FWidget;
    bool FVisible = true;
};
