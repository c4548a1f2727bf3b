#pragma once
// TBitmap: a picture in memory with a pixel format, a canvas and Windows bitmap file loading.
//
// pf24bit keeps three bytes per pixel in blue, green, red order, rows top-down, so ScanLine(y)
// gives the row as a device-independent bitmap lays it out. The pixels are a QImage: copies
// share them until either side is drawn on.

#include "platform/graphics/Canvas.h"

#include <QImage>
#include <QString>

#include <cstdint>

class QIODevice;

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit };

class TBitmap {
public:
    // Larger pictures are refused as not valid: the renderer samples at most 256 x 256 pixels,
    // and the cap keeps a hostile header from costing more than 64 MB in any pixel format.
    static constexpr std::int64_t MaxPixels = std::int64_t{4096} * 4096;

    TBitmap();

    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    // Resizing starts the picture afresh, white throughout; with either side zero it is empty.
    int Width() const { return FWidth; }
    void SetWidth(int width);
    int Height() const { return FHeight; }
    void SetHeight(int height);
    bool Empty() const { return FImage.isNull(); }

    // After loading, the depth of the file.
    TPixelFormat PixelFormat() const { return FPixelFormat; }
    // Converts the pixels to the new format; pf24bit keeps the colour channels of any depth
    // and drops alpha.
    void SetPixelFormat(TPixelFormat format);

    TCanvas* Canvas() { return &FCanvas; }
    const TCanvas* Canvas() const { return &FCanvas; }

    // Raises EFOpenError ("Cannot open file "<full path>". <reason>") when the file cannot be
    // opened, then reads it as LoadFromStream does.
    void LoadFromFile(const QString& fileName);
    // Reads a Windows bitmap file of any depth from the stream's current position to its end.
    // Raises EInvalidGraphic ("Bitmap image is not valid") when the data does not begin with
    // "BM", when its header claims more than MaxPixels or more pixel bytes than the data
    // holds, or when the decoder refuses it. No data at all loads as an empty picture.
    void LoadFromStream(QIODevice& stream);

    // One row of pixels to write into; detaches the row from any picture sharing it.
    std::uint8_t* ScanLine(int row) { return FImage.scanLine(row); }
    const std::uint8_t* ScanLine(int row) const { return FImage.constScanLine(row); }

    const QImage& Image() const { return FImage; }

private:
    void Resize(int width, int height);

    QImage FImage;
    // Kept apart from the image, which has no size while either side is zero.
    int FWidth = 0;
    int FHeight = 0;
    TPixelFormat FPixelFormat = pfDevice;
    TCanvas FCanvas{FImage};
};
