#pragma once
// TPoint: a pixel position.

namespace nerilo {

struct TPoint {
    int X = 0;
    int Y = 0;

    friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

// TRect: a rectangle by its edges. The pixels it covers are Left..Right - 1 and
// Top..Bottom - 1: right and bottom are exclusive, so Right - Left is the width.

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    // No pixel at all, also when an edge lies beyond its opposite one.
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }

    friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

constexpr TRect Rect(int left, int top, int right, int bottom) {
    return TRect{left, top, right, bottom};
}

} // namespace nerilo
