#pragma once
// The ripple engine: a surface of signed 8-bit heights on a 128 x 128 grid, random drops,
// one wave step per pass and a renderer that looks at a texture through the surface.
//
// Cell (x, y) lies at offset x * 128 + y: a grid runs column after column. Steps and frames
// touch the interior (1 .. 126 in both directions); only drops write border cells. Heights
// wrap at the byte boundary: that is part of how large waves look.
//
// Cost per pass on one core of the development machine (see docs/internals.md): about 1 us
// for the step and 5 us for the frame, whose samples are scattered reads, with AVX-512; both
// have versions for other instruction sets (TKernels). After the program's 5 ms pause, when
// the caches have lost most of what a pass reads, the pass takes about 50 us. The routines
// keep no state and take whatever grids and pixel rows the caller owns; a texture is laid out
// once for the frames that sample it (TSampledTexture). sim/Animation.h runs them over the
// program's bitmaps.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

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

// The instruction sets the step and the renderer are built for: plain C++ on any processor (the
// step in the compiler's vector extension, which it lowers as the processor allows), and on
// x86-64 SSE2, which every such processor has, and AVX2 and AVX-512 (BW) where the processor
// has them. The routines without a TKernels take the fastest this processor runs; tests run
// every one it runs against the plain loops (sim/RippleReference.h).
enum class TKernels { Plain, Sse2, Avx2, Avx512 };
bool ProcessorRuns(TKernels kernels);

// StepWaves through the given kernels; std::invalid_argument if this processor cannot run them.
void StepWaves(const THeightGrid& source, THeightGrid& target, std::uint8_t dampingShift,
               TKernels kernels);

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

// The part of a texture that frames sample (at most 256 x 256 pixels from its top left), laid
// out for the renderer: four bytes a pixel in rows of 256, with black past the texture's last
// column and row, and four spare black pixels before and after, so that a 16-byte read around
// any pixel stays inside. It holds its own copy, so the texture's rows may change or go
// afterwards. A run makes one and keeps it for all its frames.
class TSampledTexture {
public:
    explicit TSampledTexture(const TTextureRows& texture);

    // Pixel u of row w at w * 256 + u, blue in the low byte, then green and red, and a zero top
    // byte.
    const std::uint32_t* Pixels() const { return FPixels.get() + SparePixels; }
    // Coordinates past these are read as these: the black column and row, or the texture's
    // last ones when it is at least 256 wide or high.
    std::uint8_t LastColumn() const { return FLastColumn; }
    std::uint8_t LastRow() const { return FLastRow; }

private:
    static constexpr int SparePixels = 4;

    std::unique_ptr<std::uint32_t[]> FPixels;
    std::uint8_t FLastColumn;
    std::uint8_t FLastRow;
};

// Draws texture, displaced by the slope of grid, into the interior of frame, which must be
// 128 x 128 (std::invalid_argument otherwise). Samples outside the texture (or of an empty
// one) are black.
void RenderFrame(const THeightGrid& grid, const TSampledTexture& texture, const TFrameRows& frame);
// The same through the given kernels, which this processor must run (std::invalid_argument).
void RenderFrame(const THeightGrid& grid, const TSampledTexture& texture, const TFrameRows& frame,
                 TKernels kernels);
// The same for one frame, laying the texture out for it alone.
void RenderFrame(const THeightGrid& grid, const TTextureRows& texture, const TFrameRows& frame);

} // namespace nerilo
