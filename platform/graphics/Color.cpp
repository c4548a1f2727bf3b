#include "platform/graphics/Color.h"

#include <QGuiApplication>
#include <QPalette>

namespace nerilo {

namespace {

// The one place where system colours meet Qt's palette roles.
QColor SystemColor(TColor color) {
    const QPalette palette = QGuiApplication::palette();
    switch (color) {
    case clWindow:
        return palette.color(QPalette::Base);
    case clWindowFrame:
        return palette.color(QPalette::Shadow);
    case clWindowText:
        return palette.color(QPalette::Text);
    case clHighlight:
        return palette.color(QPalette::Highlight);
    case clBtnFace:
        return palette.color(QPalette::Button);
    default:
        // An index the layer does not know reads as black, as the system's own lookup gives.
        return QColor(0, 0, 0);
    }
}

} // namespace

QColor ColorToQColor(TColor color) {
    if (IsSystemColor(color))
        return SystemColor(color);
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TColor ColorToRGB(TColor color) {
    if (!IsSystemColor(color))
        return color;
    const QColor resolved = SystemColor(color);
    return RGBToColor(static_cast<std::uint8_t>(resolved.red()),
                      static_cast<std::uint8_t>(resolved.green()),
                      static_cast<std::uint8_t>(resolved.blue()));
}

} // namespace nerilo
