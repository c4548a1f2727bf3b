#pragma once
// Test support: a 24-bit bitmap holding a picture's pixels, as the engine leaves its frames.

#include "platform/graphics/Bitmap.h"

#include <QImage>

#include <cstring>

namespace nerilo {

inline void FillBitmap(TBitmap& bitmap, const QImage& picture) {
    const QImage pixels = picture.convertToFormat(QImage::Format_BGR888);
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetWidth(pixels.width());
    bitmap.SetHeight(pixels.height());
    for (int y = 0; y < pixels.height(); ++y)
        std::memcpy(bitmap.ScanLine(y), pixels.constScanLine(y),
                    static_cast<std::size_t>(pixels.width()) * 3);
}

} // namespace nerilo
