#pragma once
// TBitmap: a picture in memory with a pixel format, a canvas and Windows bitmap file loading.
//
// pf24bit keeps three bytes per pixel in blue, green, red order, rows top-down, so ScanLine(y)
// gives the row as a device-independent bitmap lays it out. The pixels are a QImage: copies
// share them until either side is drawn on.

#include "platform/Canvas.h"

#include <QImage>
#include <QString>

#include <cstdint>

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit };

class TBitmap {
public:
    TBitmap();

    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const { return FImage.width(); }
    // A freshly sized bitmap is white throughout.
    void SetWidth(int width);
    int Height() const { return FImage.height(); }
    void SetHeight(int height);
    bool Empty() const { return FImage.isNull(); }

    TPixelFormat PixelFormat() const { return FPixelFormat; }
    // Converts the pixels to the new format.
    void SetPixelFormat(TPixelFormat format);

    TCanvas* Canvas() { return &FCanvas; }

    // Raises EFOpenError when the file cannot be opened and EInvalidGraphic when it is not a
    // Windows bitmap; an empty file loads as an empty picture.
    void LoadFromFile(const QString& fileName);

    // One row of pixels to write into; detaches the row from any picture sharing it.
    std::uint8_t* ScanLine(int row) { return FImage.scanLine(row); }
    const std::uint8_t* ScanLine(int row) const { return FImage.constScanLine(row); }

    const QImage& Image() const { return FImage; }

private:
    void Resize(int width, int height);

    QImage FImage;
    TPixelFormat FPixelFormat = pfDevice;
    TCanvas FCanvas{FImage};
};
