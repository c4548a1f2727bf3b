/*
 * Paints a picture at its own size from the top left corner, or stretched through a kept enlarged
 * copy. Changes to the picture, the stretch setting or the control's size all go through
 * PictureChanged, which marks the copy stale and asks for a repaint. paintEvent renews the copy
 * only when it is stale.
 */
#include "platform/Image.h"

#include <QPainter>

#include <cstdint>
#include <cstring>
#include <vector>

TImage::TImage(TComponent* owner)
    : QWidget(nullptr)
    , TControl(*this, owner)
    , FPicture([this] { PictureChanged(); }) {}

void TImage::SetStretch(bool stretch) {
    if (stretch == FStretch)
        return;
    FStretch = stretch;
    PictureChanged();
}

QImage TImage::Replicate(const QImage& picture, int width, int height) {
    QImage enlarged(width, height, QImage::Format_RGB32);
    ReplicateInto(picture, enlarged);
    return enlarged;
}

// The target needs four bytes per pixel, as its rows are written as QRgb. A null image on either
// side leaves it unchanged.
void TImage::ReplicateInto(const QImage& picture, QImage& target) {
    const int width = target.width();
    const int height = target.height();
    if (picture.isNull() || target.isNull())
        return;
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    // The 64-bit product cannot overflow, and the result stays below from. Widening 4 pixels to 10
    // gives source columns 0 0 0 1 1 2 2 2 3 3.
    const auto widen = [](int index, int from, int to) {
        return static_cast<int>(std::int64_t{index} * from / to);
    };
    std::vector<int> sourceColumn(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        sourceColumn[static_cast<std::size_t>(x)] = widen(x, source.width(), width);

    const auto rowBytes = static_cast<std::size_t>(width) * sizeof(QRgb);
    // No source row is -1, so the first row is drawn, not copied.
    int previousRow = -1;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(target.scanLine(y));
        const int sourceRow = widen(y, source.height(), height);
        // Rows that show the same picture row are copies of the first of them.
        if (sourceRow == previousRow) {
            std::memcpy(row, target.constScanLine(y - 1), rowBytes);
            continue;
        }
        const auto* pixels = reinterpret_cast<const QRgb*>(source.constScanLine(sourceRow));
        for (int x = 0; x < width; ++x)
            row[x] = pixels[sourceColumn[static_cast<std::size_t>(x)]];
        previousRow = sourceRow;
    }
}

void TImage::PictureChanged() {
    FStretchedIsCurrent = false;
    const bool fills =
        FStretch ? !FPicture.Empty() : FPicture.Width() >= width() && FPicture.Height() >= height();
    // Qt skips erasing the background for opaque widgets, so this may be set only when painting
    // covers the whole control.
    setAttribute(Qt::WA_OpaquePaintEvent, fills);
    update();
}

void TImage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PictureChanged();
}

void TImage::paintEvent(QPaintEvent*) {
    if (FPicture.Empty())
        return;
    QPainter painter(this);
    if (!FStretch) {
        painter.drawImage(0, 0, FPicture.Image());
        return;
    }
    // The enlarged copy keeps its memory from frame to frame; only its pixels are renewed.
    if (FStretched.size() != size())
        FStretched = QImage(size(), QImage::Format_RGB32);
    if (!FStretchedIsCurrent) {
        ReplicateInto(FPicture.Image(), FStretched);
        FStretchedIsCurrent = true;
    }
    painter.drawImage(0, 0, FStretched);
}
