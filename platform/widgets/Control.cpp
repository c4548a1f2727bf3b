#include "platform/widgets/Control.h"

#include <QWidget>

TControl::TControl(QWidget& widget, TComponent* owner)
    : TComponent(owner)
    , FWidget(widget) {}

int TControl::Left() const {
    return FWidget.x();
}
int TControl::Top() const {
    return FWidget.y();
}
int TControl::Width() const {
    return FWidget.width();
}
int TControl::Height() const {
    return FWidget.height();
}
int TControl::ClientWidth() const {
    return FWidget.contentsRect().width();
}
int TControl::ClientHeight() const {
    return FWidget.contentsRect().height();
}

void TControl::SetBounds(int left, int top, int width, int height) {
    FWidget.setGeometry(left, top, width, height);
}

QWidget* TControl::Parent() const {
    return FWidget.parentWidget();
}

void TControl::SetParent(QWidget* parent) {
    FWidget.setParent(parent);
    if (parent)
        FWidget.setVisible(FVisible);
}

void TControl::SetVisible(bool visible) {
    FVisible = visible;
    if (FWidget.parentWidget())
        FWidget.setVisible(visible);
}

void TControl::Invalidate() {
    FWidget.update();
}

void TControl::Repaint() {
    FWidget.repaint();
}
