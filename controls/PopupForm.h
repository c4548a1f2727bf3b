#pragma once
// TPopupForm: the spin edit's popup window, which holds its track bar while the drop button is
// pressed.
//
// A window without caption or frame, placed at exact screen coordinates by SetBounds, above
// every other window, with no task-bar entry, and never active: the form that opened it stays
// active and its focused control keeps the keyboard focus while the popup shows. The window
// manager never sees it (on X11 it is an override-redirect window).
//
// Constructing one registers the drop button glyphs of this library with the resource system.
//
// It is not a Qt::Popup: that would take the mouse from the button that is holding it while
// the popup shows, and the button's moves are what drag the track bar.

#include "platform/widgets/Form.h"

namespace nerilo {

class TPopupForm : public TForm {
public:
    explicit TPopupForm(TComponent* owner);

protected:
    void CreateParams(TCreateParams& params) override;
};

} // namespace nerilo
