#include "sim/Ripple.h"

#include "platform/Bitmap.h"
#include "platform/Random.h"

void AddDrop(THeightGrid& grid) {
    const int x = Random(GridSize - 2) + 1;
    const int y = Random(GridSize - 2) + 1;
    const auto height = static_cast<std::int8_t>(Random(128));
    for (const int index : {CellIndex(x, y), CellIndex(x - 1, y), CellIndex(x + 1, y),
                            CellIndex(x, y - 1), CellIndex(x, y + 1)})
        grid[index] = height;
}

void StepWaves(const THeightGrid& source, THeightGrid& target, std::uint8_t dampingShift) {
    const unsigned shift = dampingShift % 32u;
    for (int x = 1; x < GridSize - 1; ++x) {
        for (int y = 1; y < GridSize - 1; ++y) {
            const int sum = source[CellIndex(x - 1, y - 1)] + source[CellIndex(x - 1, y)] +
                            source[CellIndex(x - 1, y + 1)] + source[CellIndex(x, y - 1)] +
                            source[CellIndex(x, y + 1)] + source[CellIndex(x + 1, y - 1)] +
                            source[CellIndex(x + 1, y)] + source[CellIndex(x + 1, y + 1)];
            const int older = target[CellIndex(x, y)];
            // Heights wrap at the byte boundary by design.
            const auto v = static_cast<std::int8_t>((sum - 4 * older) >> 2);
            const auto damping =
                static_cast<std::uint8_t>(static_cast<std::uint32_t>(std::int32_t{v}) >> shift);
            target[CellIndex(x, y)] =
                static_cast<std::int8_t>(static_cast<std::uint8_t>(v) - damping);
        }
    }
}

void RenderFrame(const THeightGrid& grid, TBitmap& texture, TBitmap& output) {
    const auto raw = [&grid](int x, int y) {
        return static_cast<std::uint8_t>(grid[CellIndex(x, y)]);
    };
    TCanvas& source = *texture.Canvas();
    TCanvas& target = *output.Canvas();
    for (int i = 1; i < GridSize - 1; ++i) {
        for (int j = 1; j < GridSize - 1; ++j) {
            const int dx = raw(j - 1, i) - raw(j + 1, i);
            const int dy = raw(j, i - 1) - raw(j, i + 1);
            const int u = (j + dx) & 0xFF;
            const int w = (i + dy) & 0xFF;
            target.SetPixels(j, i, source.Pixels(u, w));
        }
    }
}
