/*
 * Draws by writing straight into the QImage that the canvas holds by reference, so the owner of
 * that image sees the result at once. FillRect, FrameRect and black copies end in Fill, and Draw
 * is a CopyRect of the whole bitmap. Fill and CopyRect have a fast path over raw 32-bit rows and a
 * slower one through QImage's pixel calls, and both must give the same colours. LineTo starts at
 * the position left by the last MoveTo or LineTo.
 */
#include "platform/graphics/Canvas.h"

#include "platform/graphics/Bitmap.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace nerilo {

namespace {

// TColor keeps red in its low byte and QRgb keeps blue there, so the channels swap places:
// clOlive, 0x008080, becomes 0xFF808000.
QRgb ToQRgb(TColor color) {
    const TColor rgb = ColorToRGB(color);
    return qRgb(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// The part of rect that lies in the picture.
TRect Clipped(const TRect& rect, const QImage& image) {
    // A rectangle wholly outside comes back inverted, not zeroed: columns -5 to -2 give Left 0 and
    // Right -2. Callers must test IsEmpty or use loops that then do not run.
    return Rect(std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, image.width()),
                std::min(rect.Bottom, image.height()));
}

// The pictures of the device format are written row by row as QImage::setPixel would write
// each pixel (alpha always full); any other format goes through setPixel's own conversion.
bool IsDeviceFormat(const QImage& image) {
    // Rows may be cast to QRgb only when this holds, since other formats can have another pixel
    // size or layout.
    return image.format() == QImage::Format_RGB32;
}

constexpr QRgb Opaque(QRgb rgb) {
    return 0xFF000000 | rgb;
}

void Fill(QImage& image, const TRect& rect, QRgb rgb) {
    const TRect area = Clipped(rect, image);
    // An inverted area would hand std::fill an end that lies before its start.
    if (area.IsEmpty())
        return;
    if (IsDeviceFormat(image)) {
        for (int y = area.Top; y < area.Bottom; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            std::fill(row + area.Left, row + area.Right, Opaque(rgb));
        }
        return;
    }
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x)
            image.setPixel(x, y, rgb);
}

} // namespace

TColor TCanvas::Pixels(int x, int y) const {
    if (!FImage.valid(x, y))
        return clInvalid;
    const QRgb rgb = FImage.pixel(x, y);
    return RGBToColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

void TCanvas::SetPixels(int x, int y, TColor color) {
    if (!FImage.valid(x, y))
        return;
    // Without this the three low bytes of clInvalid, all ones, would paint white.
    if (color == clInvalid)
        color = clBlack;
    FImage.setPixel(x, y, qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
}

void TCanvas::FillRect(const TRect& rect) {
    Fill(FImage, rect, ToQRgb(FBrush.Color()));
}

void TCanvas::FrameRect(const TRect& rect) {
    // A rectangle of no height would otherwise still paint a row: Rect(0, 5, 10, 5) would give the
    // strip Rect(0, 5, 10, 6).
    if (rect.IsEmpty())
        return;
    const QRgb rgb = ToQRgb(FBrush.Color());
    Fill(FImage, Rect(rect.Left, rect.Top, rect.Right, rect.Top + 1), rgb);
    Fill(FImage, Rect(rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom), rgb);
    Fill(FImage, Rect(rect.Left, rect.Top, rect.Left + 1, rect.Bottom), rgb);
    Fill(FImage, Rect(rect.Right - 1, rect.Top, rect.Right, rect.Bottom), rgb);
}

void TCanvas::MoveTo(int x, int y) {
    FPenX = x;
    FPenY = y;
}

void TCanvas::LineTo(int x, int y) {
    const int dx = x - FPenX;
    const int dy = y - FPenY;
    const bool alongX = std::abs(dx) >= std::abs(dy);
    const int steps = alongX ? std::abs(dx) : std::abs(dy);
    const int across = alongX ? dy : dx;
    const int directionAlong = (alongX ? dx : dy) < 0 ? -1 : 1;
    // The sign is kept apart from the distance because integer division truncates towards zero;
    // rounding the bare distance makes lines to either side mirror each other.
    const int directionAcross = across < 0 ? -1 : 1;
    const int width = std::max(FPen.Width(), 1);
    // Width 3 gives bands -1 to 1, width 4 gives -1 to 2.
    const int firstBand = -(width - 1) / 2;
    const QRgb rgb = ToQRgb(FPen.Color());
    // With no distance to go the loop is skipped, which also avoids dividing by zero steps. From
    // (0, 0) to (4, 2) the offsets across are 0, 1, 1, 2, so the pixels are (0, 0), (1, 1), (2, 1)
    // and (3, 2).
    for (int step = 0; step < steps; ++step) {
        // step * across / steps, rounded with halves towards the end point.
        const auto exact = 2LL * step * std::abs(across) + steps;
        const int offsetAcross = directionAcross * static_cast<int>(exact / (2LL * steps));
        const int offsetAlong = directionAlong * step;
        for (int band = firstBand; band < firstBand + width; ++band) {
            const int px = FPenX + (alongX ? offsetAlong : offsetAcross + band);
            const int py = FPenY + (alongX ? offsetAcross + band : offsetAlong);
            if (FImage.valid(px, py))
                FImage.setPixel(px, py, rgb);
        }
    }
    MoveTo(x, y);
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& canvas, const TRect& source) {
    if (dest.IsEmpty())
        return;
    // Tested before the source is looked at, so an empty source rectangle still blackens dest.
    if (FCopyMode == cmBlackness) {
        Fill(FImage, dest, qRgb(0, 0, 0));
        return;
    }
    if (source.IsEmpty())
        return;
    // A shared copy: writing to this picture then detaches it, so a copy of a canvas onto
    // itself reads the pixels as they were before it began.
    const QImage from = canvas.FImage;
    const TRect area = Clipped(dest, FImage);
    const bool isDirect = IsDeviceFormat(from) && IsDeviceFormat(FImage);
    const bool isInvert = FCopyMode == cmSrcInvert;
    // Measured from the unclipped dest, so cutting off its left part does not shift the picture.
    // Two source columns over four dest columns give 0, 0, 1, 1. The product is 64-bit because two
    // large widths can overflow an int.
    const auto sourceXAt = [&](int x) {
        return source.Left +
               static_cast<int>(1LL * (x - dest.Left) * source.Width() / dest.Width());
    };
    for (int y = area.Top; y < area.Bottom; ++y) {
        const int sourceY =
            source.Top + static_cast<int>(1LL * (y - dest.Top) * source.Height() / dest.Height());
        if (isDirect) {
            if (sourceY < 0 || sourceY >= from.height())
                continue;
            // The source row first: writing the row detaches a picture copied onto itself.
            const auto* sourceRow = reinterpret_cast<const QRgb*>(from.constScanLine(sourceY));
            auto* row = reinterpret_cast<QRgb*>(FImage.scanLine(y));
            for (int x = area.Left; x < area.Right; ++x) {
                const int sourceX = sourceXAt(x);
                if (sourceX < 0 || sourceX >= from.width())
                    continue;
                const QRgb pixel = Opaque(sourceRow[sourceX]);
                // The mask drops the alpha bits, which XOR would cancel to zero, and Opaque sets
                // them again.
                row[x] = isInvert ? Opaque((pixel ^ row[x]) & RGB_MASK) : pixel;
            }
            continue;
        }
        for (int x = area.Left; x < area.Right; ++x) {
            const int sourceX = sourceXAt(x);
            if (!from.valid(sourceX, sourceY))
                continue;
            QRgb pixel = from.pixel(sourceX, sourceY);
            if (isInvert)
                pixel = qRgb(0, 0, 0) | ((pixel ^ FImage.pixel(x, y)) & RGB_MASK);
            FImage.setPixel(x, y, pixel);
        }
    }
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    CopyRect(Rect(x, y, x + width, y + height), *bitmap.Canvas(), Rect(0, 0, width, height));
}

} // namespace nerilo
