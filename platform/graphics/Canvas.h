#pragma once
// TCanvas: drawing on a picture's pixels by the classic raster rules.
//
// Rectangles include their left column and top row and exclude the right column and bottom
// row; one with no pixels (Right <= Left or Bottom <= Top) draws nothing. A line includes its
// start point and excludes its end point. Everything is clipped at the picture's edges. Colours
// are resolved when drawn, so a system colour shows the application's palette of that moment.

#include "platform/graphics/Color.h"
#include "platform/graphics/Rect.h"

#include <cstdint>

class QImage;

namespace nerilo {

class TBitmap;

// How CopyRect and Draw combine a source pixel with the destination pixel, by the classic
// raster operation codes.
enum TCopyMode : std::uint32_t {
    // Black, whatever the source holds.
    cmBlackness = 0x00000042,
    // The source as it is.
    cmSrcCopy = 0x00CC0020,
    // The source XOR the destination, bit by bit of each colour.
    cmSrcInvert = 0x00660046,
};

class TPen {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor color) { FColor = color; }
    // Pixels across the line; below 1 draws as 1.
    int Width() const { return FWidth; }
    void SetWidth(int width) { FWidth = width; }

private:
    TColor FColor = clBlack;
    int FWidth = 1;
};

// Always a solid brush.
class TBrush {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor color) { FColor = color; }

private:
    TColor FColor = clWhite;
};

class TCanvas {
public:
    explicit TCanvas(QImage& image)
        : FImage(image) {}

    // clInvalid outside the picture.
    TColor Pixels(int x, int y) const;
    // Ignored outside the picture; clInvalid paints black.
    void SetPixels(int x, int y, TColor color);

    TPen* Pen() { return &FPen; }
    TBrush* Brush() { return &FBrush; }

    TCopyMode CopyMode() const { return FCopyMode; }
    void SetCopyMode(TCopyMode mode) { FCopyMode = mode; }

    // The rectangle in the brush colour.
    void FillRect(const TRect& rect);
    // The outermost pixels of the rectangle in the brush colour, one pixel wide.
    void FrameRect(const TRect& rect);

    // The pen's position, where the next LineTo starts.
    void MoveTo(int x, int y);
    // A line in the pen's colour from the pen's position up to, not including, (x, y), which
    // becomes the pen's position. Steps go along the longer axis, the other coordinate rounded
    // to the nearest pixel; a wider pen adds pixels across that axis, centred on the line (with
    // an even width the extra one goes right or down).
    void LineTo(int x, int y);

    // Combines source of canvas into dest of this canvas by CopyMode; canvas may be this one.
    // Rectangles of different sizes scale by whole pixels: dest pixel (i, j) from its corner
    // takes source pixel (i * source width / dest width, j * source height / dest height).
    // A pixel whose source lies outside the source picture is left as it is, except that
    // cmBlackness needs no source.
    void CopyRect(const TRect& dest, const TCanvas& canvas, const TRect& source);
    // The whole bitmap with its top-left corner at (x, y), by CopyMode.
    void Draw(int x, int y, const TBitmap& bitmap);

private:
    QImage& FImage;
    TPen FPen;
    TBrush FBrush;
    TCopyMode FCopyMode = cmSrcCopy;
    int FPenX = 0;
    int FPenY = 0;
};

} // namespace nerilo
