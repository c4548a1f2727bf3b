#pragma once
// TPopupForm: the spin edit's popup window, which holds its track bar while the drop button is
// pressed.
//
// A window without caption or frame, above every other window, with no task-bar entry, and
// never active: the form that opened it stays active and its focused control keeps the
// keyboard focus while the popup shows. It is a popup of its opener's window (SetHolder), so a
// compositor that places windows itself (Wayland) still shows it where SetBounds put it,
// relative to that window; on X11 the window manager never sees it (an override-redirect
// window).
//
// While it shows for a holder, it ends the hold itself when the holder cannot get the release
// any more: OnEnd runs with peEscaped for the Escape key, which the popup takes, and with
// peMouseLost when a modal window blocks the holder's window, the holder is hidden or disabled,
// that window stops being active, or the holder sees the mouse move with the left button up.
// The handler runs once Qt has finished with the event, as the speed button's do. Only a shown
// popup watches the program's events for that.
//
// Constructing one registers the drop button glyphs of this library with the resource system.
//
// It is not a Qt::Popup: that would take the mouse and the keyboard from the button that is
// holding it while the popup shows, and the button's moves are what drag the track bar.

#include "platform/widgets/Form.h"

#include <QPointer>

#include <functional>

namespace nerilo {

// Why a hold ended before its release.
enum TPopupEnd { peEscaped, peMouseLost };
using TPopupEndEvent = std::function<void(TPopupEnd)>;

class TPopupForm : public TForm {
public:
    explicit TPopupForm(TComponent* owner);

    // The control whose press holds the popup; its window becomes the popup's parent window at
    // the next showing. Null: none, and the popup never ends by itself.
    QWidget* Holder() const { return FHolder; }
    void SetHolder(QWidget* holder) { FHolder = holder; }

    const TPopupEndEvent& OnEnd() const { return FOnEnd; }
    void SetOnEnd(TPopupEndEvent handler) { FOnEnd = std::move(handler); }

    void setVisible(bool visible) override;

protected:
    void CreateParams(TCreateParams& params) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether event, on its way to watched, takes the holder's press away.
    bool EndsTheHold(const QObject* watched, const QEvent& event) const;
    // Runs OnEnd after the present delivery, once, unless the popup has been hidden since.
    void End(TPopupEnd reason);

    QPointer<QWidget> FHolder;
    TPopupEndEvent FOnEnd;
    bool FEnding = false;
};

} // namespace nerilo
