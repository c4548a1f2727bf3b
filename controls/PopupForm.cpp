#include "controls/PopupForm.h"

#include <QtGlobal>

// This static library carries the drop button's glyphs, "DropDown" and "DropLeft", and a linker
// leaves a library's resources out of a program unless the library names them. Every spin edit
// makes its popup before it loads its first glyph, so the popup registers them. File-static
// rather than in an anonymous namespace: Q_INIT_RESOURCE must stand outside every namespace.
static void RegisterGlyphs() {
    Q_INIT_RESOURCE(glyphs);
}

namespace nerilo {

TPopupForm::TPopupForm(TComponent* owner)
    : TForm(owner) {
    RegisterGlyphs();
}

// The classic popup masks its form's window style with 0x7F3BFFFF, which removes WS_POPUP
// (0x80000000), WS_BORDER (0x00800000), WS_DLGFRAME (0x00400000) and WS_THICKFRAME
// (0x00040000), adds WS_CHILD (0x40000000) and the extended WS_EX_PALETTEWINDOW (0x188:
// WS_EX_WINDOWEDGE, WS_EX_TOOLWINDOW, WS_EX_TOPMOST), and makes the window a child of the
// desktop, as every top-level Qt window already is. In Qt that is a frameless tool window on top
// that the window manager bypasses and that takes no focus, shown without being activated.
void TPopupForm::CreateParams(TCreateParams& params) {
    TForm::CreateParams(params);
    params.WindowFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus;
    params.Attributes.emplace_back(Qt::WA_ShowWithoutActivating, true);
    params.Attributes.emplace_back(Qt::WA_X11DoNotAcceptFocus, true);
}

} // namespace nerilo
