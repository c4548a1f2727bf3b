/*
 * Computes the wave step and the frame one cell or pixel at a time: the step overwrites the older
 * surface in place, and the frame reads a grid's slopes to choose where the texture is sampled.
 */
#include "sim/RippleReference.h"

#include "platform/graphics/Bitmap.h"

namespace nerilo {

void ReferenceStepWaves(const THeightGrid& source, THeightGrid& target, std::uint8_t dampingShift) {
    const unsigned shift = dampingShift % 32u;
    // Border cells are only read.
    for (int x = 1; x < GridSize - 1; ++x) {
        for (int y = 1; y < GridSize - 1; ++y) {
            const std::int32_t sum = source[CellIndex(x - 1, y - 1)] + source[CellIndex(x - 1, y)] +
                                     source[CellIndex(x - 1, y + 1)] + source[CellIndex(x, y - 1)] +
                                     source[CellIndex(x, y + 1)] + source[CellIndex(x + 1, y - 1)] +
                                     source[CellIndex(x + 1, y)] + source[CellIndex(x + 1, y + 1)];
            const std::int32_t older = target[CellIndex(x, y)];
            const std::int32_t t = sum - 4 * older;
            const auto v = static_cast<std::int8_t>(t >> 2);
            // The shift works on the 32-bit pattern, so a negative v is damped towards zero too: v
            // = -20 with shift 4 gives the low byte 0xFE, and -20 minus -2 is -18.
            const auto damping =
                static_cast<std::uint8_t>(static_cast<std::uint32_t>(std::int32_t{v}) >> shift);
            target[CellIndex(x, y)] =
                static_cast<std::int8_t>(static_cast<std::uint8_t>(v) - damping);
        }
    }
}

void ReferenceRenderFrame(const THeightGrid& grid, const TBitmap& texture, TBitmap& output) {
    const auto raw = [&grid](int x, int y) {
        return static_cast<std::uint8_t>(grid[CellIndex(x, y)]);
    };
    const TCanvas& source = *texture.Canvas();
    TCanvas& target = *output.Canvas();
    for (int i = 1; i < GridSize - 1; ++i) {
        for (int j = 1; j < GridSize - 1; ++j) {
            const int dx = raw(j - 1, i) - raw(j + 1, i);
            const int dy = raw(j, i - 1) - raw(j, i + 1);
            // The mask wraps a negative coordinate to the far side: j = 1 with dx = -3 samples
            // column 254.
            const int u = (j + dx) & 0xFF;
            const int w = (i + dy) & 0xFF;
            target.SetPixels(j, i, source.Pixels(u, w));
        }
    }
}

} // namespace nerilo
