#pragma once
// TPicture: the picture a TImage shows. Assigning a bitmap copies its pixels, as they are, into
// the picture's own image, so the picture keeps exactly the assigned frame: drawing on the
// bitmap afterwards or freeing it leaves the picture as it was.
//
// The picture keeps its image from one assignment to the next while the size and format stay,
// so a bitmap assigned every frame costs one copy of its pixels and no allocation, and the
// bitmap's pixels are never shared: writing the next frame into it copies nothing.

#include <QImage>

#include <functional>

namespace nerilo {

class TBitmap;

class TPicture {
public:
    // onChange runs after every assignment.
    explicit TPicture(std::function<void()> onChange);

    // Takes a copy of source's pixels; nullptr empties the picture.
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
