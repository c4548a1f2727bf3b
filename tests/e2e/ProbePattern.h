#pragma once
// The pictures the image probe shows: every pixel a colour of its own, and the second picture
// different from the first everywhere, so a stale upload cannot pass for the new one.

#include <QImage>

inline QImage ProbePicture(int width, int height, int round) {
    QImage picture(width, height, QImage::Format_BGR888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(
                x, y,
                qRgb((x * 2 + round * 97) & 0xFF, (y * 2 + 1) & 0xFF, (x + y + round * 50) & 0xFF));
    return picture;
}

// The colour around a picture that does not cover its control.
inline QRgb ProbeBackground() {
    return qRgb(20, 160, 90);
}

// Where the control sits in the probe's window.
constexpr int ProbeMargin = 10;
