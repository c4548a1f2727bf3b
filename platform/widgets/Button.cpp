#include "platform/widgets/Button.h"

#include "platform/widgets/Application.h"

#include <QPointer>

namespace nerilo {

TButton::TButton(TComponent* owner)
    : QPushButton(nullptr)
    , TControl(*this, owner) {
    // An auto-default button clicks on Enter and Return, as a classic button does.
    setAutoDefault(true);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!Application) {
            Click();
            return;
        }
        Application->AfterDelivery([button = QPointer<TButton>(this)] {
            if (button)
                button->Click();
        });
    });
}

void TButton::Click() {
    if (FOnClick)
        FOnClick(this);
}

} // namespace nerilo
