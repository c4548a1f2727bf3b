#pragma once
// TPicture: the picture a TImage shows. Assigning a bitmap shares its pixels, so the picture
// costs no copy and keeps exactly the assigned frame: drawing on the bitmap afterwards gives
// the bitmap pixels of its own, and freeing it leaves the picture intact.

#include <QImage>

#include <functional>

namespace nerilo {

class TBitmap;

class TPicture {
public:
    // onChange runs after every assignment.
    explicit TPicture(std::function<void()> onChange);

    // Shares source's pixels; nullptr empties the picture.
    void Assign(const TBitmap* source);

    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    bool Empty() const { return FImage.isNull(); }

    const QImage& Image() const { return FImage; }

private:
    std::function<void()> FOnChange;
    QImage FImage;
};

} // namespace nerilo
