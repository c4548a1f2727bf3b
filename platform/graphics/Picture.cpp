#include "platform/graphics/Picture.h"

#include "platform/graphics/Bitmap.h"

namespace nerilo {

TPicture::TPicture(std::function<void()> onChange)
    : FOnChange(std::move(onChange)) {}

void TPicture::Assign(const TBitmap* source) {
    FImage = source ? source->Image() : QImage();
    if (FOnChange)
        FOnChange();
}

} // namespace nerilo
