#pragma once
// The ripple engine: a surface of signed 8-bit heights on a 128 x 128 grid, random drops,
// one wave step per pass and a renderer that looks at a texture through the surface.
//
// Cell (x, y) lies at offset x * 128 + y: a grid runs column after column. Steps and frames
// touch the interior (1 .. 126 in both directions); only drops write border cells. Heights
// wrap at the byte boundary: that is part of how large waves look.
//
// Cost per pass on one 2.4 GHz core: about 3 us for the step (vectorised, with a wider
// version for processors that have AVX2) and about 8 us for the frame, whose samples are
// scattered reads. The routines keep no state, need no preparation and take whatever grids
// and pixel rows the caller owns; sim/Animation.h runs them over the program's bitmaps.

#include <array>
#include <cstddef>
#include <cstdint>

namespace nerilo {

constexpr int GridSize = 128;

using THeightGrid = std::array<std::int8_t, GridSize * GridSize>;

constexpr int CellIndex(int x, int y) {
    return x * GridSize + y;
}

// The program's two grids: zero when the process starts, never cleared.
extern THeightGrid HeightA;
extern THeightGrid HeightB;

// Stamps a plus-shaped plateau of random height 0 .. 127 at a random interior cell, drawing
// x, y and the height from Random in that order.
void AddDrop(THeightGrid& grid);

// One time step: target holds the older surface and receives the newer one in its interior,
// new = (sum of the 8 neighbours in source) / 4 - older, less the low byte of that value
// shifted right by dampingShift mod 32. source and target must be different grids.
void StepWaves(const THeightGrid& source, THeightGrid& target, std::uint8_t dampingShift);

// StepWaves in the vectors every processor of the platform has, which it uses where wider ones
// are missing; tests run it beside the wider step.
void StepWavesNarrow(const THeightGrid& source, THeightGrid& target, std::uint8_t dampingShift);

// Pixels as the renderer reads and writes them: rows of three bytes a pixel (blue, green, red)
// from the top row down, row y starting stride * y bytes after top. The renderer keeps no
// pointer past its return.
struct TTextureRows {
    const std::uint8_t* top = nullptr; // null for an empty texture
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;
};

struct TFrameRows {
    std::uint8_t* top = nullptr;
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;
};

// Draws texture, displaced by the slope of grid, into the interior of frame, which must be
// 128 x 128 (std::invalid_argument otherwise). Samples outside the texture (or of an empty
// one) are black.
void RenderFrame(const THeightGrid& grid, const TTextureRows& texture, const TFrameRows& frame);

} // namespace nerilo
