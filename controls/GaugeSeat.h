#pragma once
// TGaugeSeat: the place of the spin edit's value gauge, the strip under its text. It holds the
// gauge's bounds and takes its redraw requests; it draws nothing yet, so the edit shows through.

#include "platform/widgets/Control.h"

#include <QWidget>

class TGaugeSeat : public QWidget, public TControl {
public:
    explicit TGaugeSeat(TComponent* owner)
        : QWidget(nullptr)
        , TControl(*this, owner) {}
};
