#pragma once
// TBitmap: a picture in memory with a pixel format, a canvas and Windows bitmap file loading.
//
// pf24bit keeps three bytes per pixel in blue, green, red order, rows top-down, so ScanLine(y)
// gives the row as a device-independent bitmap lays it out. The pixels are a QImage: copies
// share them until either side is drawn on.

#include "platform/graphics/Canvas.h"

#include <QImage>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

class QIODevice;

namespace nerilo {

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit };

// Which files LoadFromFile reads. fkAny waits for a pipe's writer as any reader does;
// fkRegularOnly reads regular files (through symbolic links) and never makes its caller wait,
// so a window can use it.
enum TFileKinds { fkAny, fkRegularOnly };

class TBitmap {
public:
    // Pictures of more pixels, whatever their shape, are refused as not valid: the renderer
    // samples at most 256 x 256 pixels. The cap holds a picture's pixels to 64 MB in any pixel
    // format (rows are padded to four bytes, so 1 x MaxPixels takes 64 MB at 1 bit as at 32).
    // Loading holds the file's bytes (at most MaxFileBytes) beside the picture, and for one
    // row of MaxPixels at 16 to 32 bits Qt's decoder a 64 MB copy of that row as well: a
    // hostile header costs at most about 192 MB while it loads (measured 193 MB above a small
    // picture for MaxPixels x 1 at 32 bits, 128 MB for the other shapes and for run-length
    // files of any size), and the 24-bit conversion up to 64 MB beside the loaded picture.
    static constexpr std::int64_t MaxPixels = std::int64_t{4096} * 4096;
    // The most a file read as a bitmap can need: the largest headers, bit masks and palette,
    // then MaxPixels at 32 bits.
    static constexpr std::int64_t MaxFileBytes = 14 + 124 + 16 + 256 * 4 + 4 * MaxPixels;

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

    // Raises EFOpenError ("Cannot open file "<full path>". <system's reason>") when the file
    // cannot be opened or is a directory, and EInvalidGraphic when kinds is fkRegularOnly and
    // the file is a FIFO, socket or device; then reads it as LoadFromStream does. A read that
    // fails raises EReadError ("Cannot read file "<full path>". <system's reason>"): only the
    // real end of the file ends its data.
    void LoadFromFile(const QString& fileName, TFileKinds kinds = fkAny);
    // LoadFromFile in two steps, for a caller that reads on one thread and decodes on another:
    // ReadFileData does all the waiting on the file and raises the open, read and header
    // errors; it touches no bitmap and may run on any thread. LoadFromData decodes what it
    // returned, or any bytes as LoadFromStream would read them, without waiting on anything.
    static QByteArray ReadFileData(const QString& fileName, TFileKinds kinds = fkAny);
    void LoadFromData(QByteArray data);
    // Reads a Windows bitmap file of any depth from the stream's current position, no further
    // than its headers say the picture needs: bytes after that stay unread, and a stream that
    // does not begin with "BM" is refused after its first two bytes. Raises EInvalidGraphic
    // ("Bitmap image is not valid") for such a stream, when the header claims more than
    // MaxPixels, more bytes than MaxFileBytes or more pixel bytes than the stream holds, or
    // when the decoder refuses it. No data at all loads as an empty picture; a failed read of
    // the stream raises EReadError ("Stream read error. <the stream's errorString>").
    //
    // Pixels that a run-length picture leaves unset (an early end, a jump, a cut file) are
    // black, or the palette's first colour when the palette has all 256 entries.
    // scribble, when given, runs on the decoder's image before the loader defines its pixels:
    // the fuzz target writes patterns there to show that nothing of what that memory held
    // reaches the picture.
    void LoadFromStream(QIODevice& stream, const std::function<void(QImage&)>& scribble = {});

    // One row of pixels to write into; detaches the row from any picture sharing it.
    std::uint8_t* ScanLine(int row) { return FImage.scanLine(row); }
    const std::uint8_t* ScanLine(int row) const { return FImage.constScanLine(row); }
    // Bytes from the start of one row to the start of the next; 0 for an empty picture.
    std::ptrdiff_t ScanLineStride() const { return FImage.bytesPerLine(); }

    const QImage& Image() const { return FImage; }

private:
    void Resize(int width, int height);
    void Loaded(const QImage& image, TPixelFormat format);

    QImage FImage;
    // Kept apart from the image, which has no size while either side is zero.
    int FWidth = 0;
    int FHeight = 0;
    TPixelFormat FPixelFormat = pfDevice;
    TCanvas FCanvas{FImage};
};

} // namespace nerilo
