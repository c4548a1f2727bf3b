#pragma once
// TButton: a push button with the classic caption, click method and keyboard: Space clicks on
// its release, Enter and Return click at once, the arrows move the focus.
//
// OnClick runs once Qt's button code has finished with the event: under the application object,
// after the event's delivery, so that an exception from it reaches the application's handler
// without unwinding through Qt.

#include "platform/widgets/Control.h"

#include <QPushButton>

namespace nerilo {

class TButton : public QPushButton, public TControl {
public:
    explicit TButton(TComponent* owner);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }

    const TNotifyEvent& OnClick() const { return FOnClick; }
    void SetOnClick(TNotifyEvent handler) { FOnClick = std::move(handler); }

    // Fires OnClick.
    virtual void Click();

private:
    TNotifyEvent FOnClick;
};

} // namespace nerilo
