/*
 * The step replaces the older of two height grids with the next surface, and the renderer turns a
 * grid's slopes into texture offsets.
 */
#include "bench/NaiveRipple.h"

#include "platform/graphics/Bitmap.h"

namespace nerilo {

namespace {

// Kept out of line on purpose: the point is the price of one call per cell.
[[gnu::noinline]] std::int8_t ReadCell(const THeightGrid& grid, int x, int y) {
    return grid[CellIndex(x, y)];
}

[[gnu::noinline]] void WriteCell(THeightGrid& grid, int x, int y, std::int8_t value) {
    grid[CellIndex(x, y)] = value;
}

} // namespace

void NaiveStepWaves(const THeightGrid& source, THeightGrid& target, std::uint8_t dampingShift) {
    // Border cells are read but not written, so every neighbour index stays inside the grid.
    for (int x = 1; x < GridSize - 1; ++x) {
        for (int y = 1; y < GridSize - 1; ++y) {
            int sum = 0;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if (dx != 0 || dy != 0)
                        sum += ReadCell(source, x + dx, y + dy);
            // Target still holds the older height here; the cast wraps results beyond a signed
            // byte.
            const auto v = static_cast<std::int8_t>((sum - 4 * ReadCell(target, x, y)) >> 2);
            // The shift is unsigned after sign extension: with shift 4, 16 becomes 15, -16 becomes
            // -15, 8 stays 8. The modulo avoids an undefined shift of 32 or more.
            const auto damping = static_cast<std::uint8_t>(
                static_cast<std::uint32_t>(std::int32_t{v}) >> (dampingShift % 32u));
            WriteCell(target, x, y,
                      static_cast<std::int8_t>(static_cast<std::uint8_t>(v) - damping));
        }
    }
}

void NaiveRenderFrame(const THeightGrid& grid, const TBitmap& texture, TBitmap& output) {
    const auto raw = [&grid](int x, int y) {
        return static_cast<std::uint8_t>(ReadCell(grid, x, y));
    };
    for (int i = 1; i < GridSize - 1; ++i) {
        for (int j = 1; j < GridSize - 1; ++j) {
            // The mask wraps negatives: j = 1 with neighbours 0 and 5 gives -4, hence 252.
            const int u = (j + raw(j - 1, i) - raw(j + 1, i)) & 0xFF;
            const int w = (i + raw(j, i - 1) - raw(j, i + 1)) & 0xFF;
            output.Canvas()->SetPixels(j, i, texture.Canvas()->Pixels(u, w));
        }
    }
}

} // namespace nerilo
