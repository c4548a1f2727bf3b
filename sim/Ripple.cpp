#include "sim/Ripple.h"

#include "platform/graphics/Bitmap.h"
#include "platform/runtime/Random.h"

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

// Every cell from (1, 1) to (126, 126) as one flat run: the border cells of rows 0 and 127
// between them are computed too (their neighbours stay inside the grid) and put back
// afterwards, so the run does not stop at every column. It goes in chunks of 32 cells, a
// whole number of vectors at any width the compiler picks, and ends in a short tail of single
// cells. Fixed chunks also keep a compiler from carrying loads over from one cell to the
// next, which would stop it from vectorising at all.
constexpr int FirstCell = CellIndex(1, 1);
constexpr int EndCell = CellIndex(GridSize - 2, GridSize - 2) + 1;
constexpr int VectorCells = 32;
constexpr int VectorEnd = FirstCell + (EndCell - FirstCell) / VectorCells * VectorCells;

template <int Chunk, int Begin, int End>
inline void StepRun(const std::int8_t* __restrict source, std::int8_t* __restrict target, int shift,
                    std::int8_t mask) {
    constexpr int left = -GridSize;
    constexpr int right = GridSize;
    for (int first = Begin; first < End; first += Chunk) {
        for (int i = first; i < first + Chunk; ++i) {
            const int sum = source[i + left - 1] + source[i + left] + source[i + left + 1] +
                            source[i - 1] + source[i + 1] + source[i + right - 1] +
                            source[i + right] + source[i + right + 1];
            // The one narrowing where waves wrap at the byte boundary.
            const auto v = static_cast<std::int8_t>((sum - 4 * target[i]) >> 2);
            const auto damping = static_cast<std::int8_t>((v >> shift) & mask);
            target[i] = static_cast<std::int8_t>(v - damping);
        }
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
    StepRun<VectorCells, FirstCell, VectorEnd>(source, target, shift, damping.mask);
    StepRun<1, VectorEnd, EndCell>(source, target, shift, damping.mask);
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
    // Pixels are copied as 4-byte words; the byte past each pixel is overwritten by the next
    // pixel or, past the texture's last pixel, read from a copy of its last row with room.
    constexpr int paddedRowBytes = sampleRange * bytesPerPixel + 1;
    const QImage source = texture.Image().format() == QImage::Format_BGR888
                              ? texture.Image()
                              : texture.Image().convertToFormat(QImage::Format_BGR888);
    const int sampledRows = std::min(source.height(), sampleRange);
    const int sampledColumns = std::min(source.width(), sampleRange);
    // A sample past the texture's bottom or right edge reads black: rows past the bottom
    // are the black row, and so is any row for a column past the right edge.
    static constexpr std::array<std::uint8_t, paddedRowBytes> blackRow{};
    constexpr int blackRowIndex = sampleRange;
    std::array<const std::uint8_t*, sampleRange + 1> rows;
    rows.fill(blackRow.data());
    for (int w = 0; w < sampledRows; ++w)
        rows[w] = source.constScanLine(w);
    std::array<std::uint8_t, paddedRowBytes> lastRow{};
    const bool isLastRowSampled = sampledRows > 0 && sampledRows == source.height();
    if (isLastRowSampled) {
        std::memcpy(lastRow.data(), rows[sampledRows - 1], bytesPerPixel * sampledColumns);
        rows[sampledRows - 1] = lastRow.data();
    }

    // Sixteen output rows at a time: their sample coordinates are computed column by column,
    // where the grid is contiguous, in one vectorised run; then the pixels are copied row by
    // row. The last block ends at row 126 and overlaps the one before it, which only
    // computes some pixels twice.
    constexpr int blockRows = 16;
    const auto* cells = reinterpret_cast<const std::uint8_t*>(grid.data());
    std::array<std::array<std::uint8_t, blockRows>, GridSize> us;
    std::array<std::array<std::uint8_t, blockRows>, GridSize> ws;
    for (int first = 1; first < GridSize - 1; first += blockRows) {
        const int top = std::min(first, GridSize - 1 - blockRows);
        for (int j = 1; j < GridSize - 1; ++j) {
            const std::uint8_t* left = cells + CellIndex(j - 1, top);
            const std::uint8_t* column = cells + CellIndex(j, top);
            const std::uint8_t* right = cells + CellIndex(j + 1, top);
            // Displacements and coordinates are taken modulo 256, so a sample can only land
            // to the right of or below the texture, never at a negative coordinate.
            for (int k = 0; k < blockRows; ++k) {
                us[j][k] = static_cast<std::uint8_t>(j + left[k] - right[k]);
                ws[j][k] = static_cast<std::uint8_t>(top + k + column[k - 1] - column[k + 1]);
            }
        }
        for (int k = 0; k < blockRows; ++k) {
            const auto sample = [&](int j) {
                const int u = us[j][k];
                const bool isInside = u < sampledColumns;
                return rows[isInside ? ws[j][k] : blackRowIndex] + bytesPerPixel * u;
            };
            std::uint8_t* out = output.ScanLine(top + k) + bytesPerPixel;
            for (int j = 1; j < GridSize - 2; ++j, out += bytesPerPixel) {
                std::uint32_t word;
                std::memcpy(&word, sample(j), sizeof word);
                std::memcpy(out, &word, sizeof word);
            }
            // The last interior pixel must not spill into the white frame.
            std::memcpy(out, sample(GridSize - 2), bytesPerPixel);
        }
    }
}
