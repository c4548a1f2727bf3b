#include "platform/widgets/Button.h"

#include "platform/widgets/Delivery.h"

namespace nerilo {

TButton::TButton(TComponent* owner)
    : QPushButton(nullptr)
    , TControl(*this, owner) {
    // An auto-default button clicks on Enter and Return, as a classic button does.
    setAutoDefault(true);
    connect(this, &QAbstractButton::clicked, this,
            [this] { RunAfterDelivery(*this, [this] { Click(); }); });
}

void TButton::Click() {
    if (FOnClick)
        FOnClick(this);
}

} // namespace nerilo
