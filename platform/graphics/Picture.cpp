#include "platform/graphics/Picture.h"

#include "platform/graphics/Bitmap.h"

#include <QColorSpace>

#include <cstring>

namespace nerilo {

TPicture::TPicture(std::function<void()> onChange)
    : FOnChange(std::move(onChange)) {}

void TPicture::Assign(const TBitmap* source) {
    const QImage empty;
    const QImage& pixels = source ? source->Image() : empty;
    // A kept image still shared (someone holds the last frame) stays with its holder: writing
    // into it would copy it first.
    const bool isReusable = !pixels.isNull() && FImage.isDetached() &&
                            FImage.size() == pixels.size() && FImage.format() == pixels.format() &&
                            FImage.colorTable() == pixels.colorTable() &&
                            FImage.colorSpace() == pixels.colorSpace();
    if (isReusable) {
        std::memcpy(FImage.bits(), pixels.constBits(),
                    static_cast<std::size_t>(pixels.sizeInBytes()));
        FImage.setDevicePixelRatio(pixels.devicePixelRatio());
        FImage.setDotsPerMeterX(pixels.dotsPerMeterX());
        FImage.setDotsPerMeterY(pixels.dotsPerMeterY());
    } else {
        FImage = pixels.copy();
    }
    if (FOnChange)
        FOnChange();
}

} // namespace nerilo
