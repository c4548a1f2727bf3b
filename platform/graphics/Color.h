#pragma once
// TColor: 0x00BBGGRR for a plain colour; a system colour has its high byte all ones and the
// system colour index in its low byte, and is resolved to RGB only when drawn, from the
// application's palette of that moment.

#include <QColor>

#include <cstdint>

namespace nerilo {

using TColor = std::int32_t;

// The value a canvas reads outside its picture; written to a canvas it paints black.
constexpr TColor clInvalid = static_cast<TColor>(0xFFFFFFFFu);

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clOlive = 0x008080;

constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clBtnFace = clSystemColor | 15;

constexpr TColor RGBToColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<TColor>(red | (green << 8) | (blue << 16));
}

constexpr bool IsSystemColor(TColor color) {
    return (static_cast<std::uint32_t>(color) & 0xFF000000u) == 0xFF000000u;
}

// The plain colour a TColor stands for now: a system colour is looked up in the application's
// current palette (see ColorToQColor), a plain one is returned as it is.
TColor ColorToRGB(TColor color);
QColor ColorToQColor(TColor color);

} // namespace nerilo
