#pragma once
// The ripple engine: a surface of signed 8-bit heights on a 128 x 128 grid, random drops,
// one wave step per pass and a renderer that looks at a texture through the surface.
//
// Cell (x, y) lies at offset x * 128 + y: a grid runs column after column. Steps and frames
// touch the interior (1 .. 126 in both directions); only drops write border cells.

#include <array>
#include <cstdint>

class TBitmap;

constexpr int GridSize = 128;

using THeightGrid = std::array<std::int8_t, GridSize * GridSize>;

constexpr int CellIndex(int x, int y) {
    return x * GridSize + y;
}

// Stamps a plus-shaped plateau of random height 0 .. 127 at a random interior cell.
void AddDrop(THeightGrid& grid);

// One time step: target holds the older surface and receives the newer one.
// The damping keeps new = v - (v >> dampingShift) in the grid's 8-bit arithmetic.
void StepWaves(const THeightGrid& source, THeightGrid& target, std::uint8_t dampingShift);

// Draws texture, displaced by the slope of grid, into the interior of output (128 x 128).
void RenderFrame(const THeightGrid& grid, TBitmap& texture, TBitmap& output);
