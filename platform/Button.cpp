/*
 * A push button that holds back its click handler while Qt's event code is still running. A click
 * raised inside event() only sets a flag, and the outermost event() then hands Click to
 * Application, or calls it directly when there is none.
 */
#include "platform/Button.h"

#include "platform/Application.h"

#include <QKeyEvent>
#include <QPointer>

#include <utility>

TButton::TButton(TComponent* owner)
    : QPushButton(nullptr)
    , TControl(*this, owner) {
    // Inside event handling the click waits until Qt's button code has returned.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (FEventDepth > 0)
            FClickPending = true;
        else
            Click();
    });
}

void TButton::Click() {
    if (FOnClick)
        FOnClick(this);
}

bool TButton::event(QEvent* event) {
    ++FEventDepth;
    const bool handled = QPushButton::event(event);
    --FEventDepth;
    if (FEventDepth == 0 && std::exchange(FClickPending, false)) {
        // The button may be gone when the callback runs; the QPointer is then null and the click
        // is dropped.
        if (Application)
            Application->AfterDelivery([button = QPointer<TButton>(this)] {
                if (button)
                    button->Click();
            });
        else
            Click();
    }
    return handled;
}

void TButton::keyPressEvent(QKeyEvent* event) {
    const bool isEnter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isEnter) {
        // Holding Enter clicks once; the repeats are swallowed.
        if (!event->isAutoRepeat())
            click();
        return;
    }
    QPushButton::keyPressEvent(event);
}
