#include "platform/graphics/Canvas.h"

#include <QImage>

TColor TCanvas::Pixels(int x, int y) const {
    if (!FImage.valid(x, y))
        return clInvalid;
    const QRgb rgb = FImage.pixel(x, y);
    return RGBToColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

void TCanvas::SetPixels(int x, int y, TColor color) {
    if (!FImage.valid(x, y))
        return;
    if (color == clInvalid)
        color = clBlack;
    FImage.setPixel(x, y, qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
}
