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
    if (picture.isNull() || enlarged.isNull())
        return enlarged;
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    const auto widen = [](int index, int from, int to) {
        return static_cast<int>(std::int64_t{index} * from / to);
    };
    std::vector<int> sourceColumn(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        sourceColumn[static_cast<std::size_t>(x)] = widen(x, source.width(), width);

    const auto rowBytes = static_cast<std::size_t>(width) * sizeof(QRgb);
    int previousRow = -1;
    for (int y = 0; y < height; ++y) {
        auto* target = reinterpret_cast<QRgb*>(enlarged.scanLine(y));
        const int row = widen(y, source.height(), height);
        // Rows that show the same picture row are copies of the first of them.
        if (row == previousRow) {
            std::memcpy(target, enlarged.constScanLine(y - 1), rowBytes);
            continue;
        }
        const auto* pixels = reinterpret_cast<const QRgb*>(source.constScanLine(row));
        for (int x = 0; x < width; ++x)
            target[x] = pixels[sourceColumn[static_cast<std::size_t>(x)]];
        previousRow = row;
    }
    return enlarged;
}

void TImage::PictureChanged() {
    FStretched = QImage();
    const bool fills =
        FStretch ? !FPicture.Empty() : FPicture.Width() >= width() && FPicture.Height() >= height();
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
    if (FStretched.isNull())
        FStretched = Replicate(FPicture.Image(), width(), height());
    painter.drawImage(0, 0, FStretched);
}
