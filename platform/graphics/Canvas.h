#pragma once
// TCanvas: drawing on a bitmap's pixels, one pixel at a time.

#include "platform/graphics/Color.h"

class QImage;

class TCanvas {
public:
    explicit TCanvas(QImage& image)
        : FImage(image) {}

    // clInvalid outside the picture.
    TColor Pixels(int x, int y) const;
    // Ignored outside the picture; clInvalid paints black.
    void SetPixels(int x, int y, TColor color);

private:
    QImage& FImage;
};
