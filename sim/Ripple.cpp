#include "sim/Ripple.h"

#include "platform/Bitmap.h"
#include "platform/Random.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

THeightGrid HeightA{};
THeightGrid HeightB{};

namespace {

// The damping subtracts the low byte of v, widened with its sign, shifted right logically by
// d. For d <= 24 that byte is v shifted right arithmetically by min(d, 7); from d = 25 on,
// the zeros shifted in from the top reach the byte, which the mask models. Both depend on d
// only, so the step's loop is the same straight-line code for every shift.
struct TDamping {
    int shift;        // 0 .. 7, which lets the compiler keep the loop in 16-bit lanes
    std::int8_t mask; // all ones up to d = 24
};

constexpr TDamping DampingOf(std::uint8_t dampingShift) {
    const int d = dampingShift % 32;
    return {std::min(d, 7), static_cast<std::int8_t>(d <= 24 ? 0xFF : 0xFF >> (d - 24))};
}

// Every cell from (1, 1) to (126, 126) as one flat run: the cells of rows 0 and 127 between
// them are computed too (their neighbours stay inside the grid) and put back afterwards, so
// the loop has no inner bound. The run is split where a multiple of 32 cells ends, so that
// its first part is one whole number of vectors at any width the compiler picks.
constexpr int FirstCell = CellIndex(1, 1);
constexpr int EndCell = CellIndex(GridSize - 2, GridSize - 2) + 1;
constexpr int VectorEnd = FirstCell + (EndCell - FirstCell) / 32 * 32;

template <int Begin, int End>
inline void StepRun(const std::int8_t* __restrict source, std::int8_t* __restrict target, int shift,
                    std::int8_t mask) {
    constexpr int left = -GridSize;
    constexpr int right = GridSize;
    for (int i = Begin; i < End; ++i) {
        const int sum = source[i + left - 1] + source[i + left] + source[i + left + 1] +
                        source[i - 1] + source[i + 1] + source[i + right - 1] + source[i + right] +
                        source[i + right + 1];
        // The one narrowing where waves wrap at the byte boundary.
        const auto v = static_cast<std::int8_t>((sum - 4 * target[i]) >> 2);
        const auto damping = static_cast<std::int8_t>((v >> shift) & mask);
        target[i] = static_cast<std::int8_t>(v - damping);
    }
}

#if defined(__x86_64__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define NERILO_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef NERILO_WIDE_VECTORS
#define NERILO_WIDE_VECTORS
#endif

// Processors with AVX2 get twice the lanes; the default clone is plain SSE2.
NERILO_WIDE_VECTORS void StepCells(const std::int8_t* source, std::int8_t* target,
                                   TDamping damping) {
    const int shift = damping.shift & 7;
    StepRun<FirstCell, VectorEnd>(source, target, shift, damping.mask);
    StepRun<VectorEnd, EndCell>(source, target, shift, damping.mask);
}

} // namespace

void AddDrop(THeightGrid& grid) {
    const int x = Random(GridSize - 2) + 1;
    const int y = Random(GridSize - 2) + 1;
    const auto height = static_cast<std::int8_t>(Random(128));
    for (const int index : {CellIndex(x, y), CellIndex(x - 1, y), CellIndex(x + 1, y),
                            CellIndex(x, y - 1), CellIndex(x, y + 1)})
        grid[index] = height;
}

void StepWaves(const THeightGrid& source, THeightGrid& target, std::uint8_t dampingShift) {
    std::array<std::int8_t, 2 * GridSize> edges;
    for (int x = 1; x < GridSize - 1; ++x) {
        edges[2 * x] = target[CellIndex(x, 0)];
        edges[2 * x + 1] = target[CellIndex(x, GridSize - 1)];
    }
    StepCells(source.data(), target.data(), DampingOf(dampingShift));
    for (int x = 1; x < GridSize - 1; ++x) {
        target[CellIndex(x, 0)] = edges[2 * x];
        target[CellIndex(x, GridSize - 1)] = edges[2 * x + 1];
    }
}

void RenderFrame(const THeightGrid& grid, const TBitmap& texture, TBitmap& output) {
    if (output.Width() != GridSize || output.Height() != GridSize ||
        output.Image().format() != QImage::Format_BGR888)
        throw std::invalid_argument("RenderFrame draws into a 128 x 128 pf24bit bitmap");

    constexpr int sampleRange = 256;
    constexpr int bytesPerPixel = 3;
    const QImage source = texture.Image().format() == QImage::Format_BGR888
                              ? texture.Image()
                              : texture.Image().convertToFormat(QImage::Format_BGR888);
    // A sample past the texture's bottom or right edge reads black: such rows are the black
    // row, and a column past the edge is taken from the black row as well.
    static constexpr std::array<std::uint8_t, sampleRange * bytesPerPixel> blackRow{};
    std::array<const std::uint8_t*, sampleRange> rows;
    rows.fill(blackRow.data());
    const int sampledRows = std::min(source.height(), sampleRange);
    for (int w = 0; w < sampledRows; ++w)
        rows[w] = source.constScanLine(w);
    const int sampledColumns = std::min(source.width(), sampleRange);

    const auto* cells = reinterpret_cast<const std::uint8_t*>(grid.data());
    for (int i = 1; i < GridSize - 1; ++i) {
        std::uint8_t* out = output.ScanLine(i) + bytesPerPixel;
        // Displacements and coordinates are taken modulo 256, so a sample can only land to
        // the right of or below the texture, never at a negative coordinate.
        for (int j = 1; j < GridSize - 1; ++j, out += bytesPerPixel) {
            const auto u = static_cast<std::uint8_t>(j + cells[CellIndex(j - 1, i)] -
                                                     cells[CellIndex(j + 1, i)]);
            const auto w = static_cast<std::uint8_t>(i + cells[CellIndex(j, i - 1)] -
                                                     cells[CellIndex(j, i + 1)]);
            const bool isInside = u < sampledColumns;
            const std::uint8_t* pixel = (isInside ? rows[w] : blackRow.data()) + bytesPerPixel * u;
            std::memcpy(out, pixel, bytesPerPixel);
        }
    }
}
