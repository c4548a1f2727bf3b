#include "sim/Ripple.h"

#include "platform/runtime/Random.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace nerilo {

THeightGrid HeightA{};
THeightGrid HeightB{};

namespace {

// The damping subtracts the low byte of v, widened with its sign, shifted right logically by
// d. For d <= 24 that byte is v shifted right arithmetically by min(d, 7); from d = 25 on,
// the zeros shifted in from the top reach the byte, which the mask models. Both depend on d
// only, so the step's loop is the same straight-line code for every shift.
struct TDamping {
    int shift;        // 0 .. 7: further shifts leave the same low byte of a widened height
    std::int8_t mask; // all ones up to d = 24
};

constexpr TDamping DampingOf(std::uint8_t dampingShift) {
    const int d = dampingShift % 32;
    return {std::min(d, 7), static_cast<std::int8_t>(d <= 24 ? 0xFF : 0xFF >> (d - 24))};
}

// Every cell from (1, 1) to (126, 126) as one flat run: the border cells of rows 0 and 127
// between them are computed too (their neighbours stay inside the grid) and put back
// afterwards, so the run does not stop at every column. It goes in vectors and ends in a
// short tail of single cells.
constexpr int FirstCell = CellIndex(1, 1);
constexpr int EndCell = CellIndex(GridSize - 2, GridSize - 2) + 1;
constexpr std::array<int, 8> NeighbourOffsets{-GridSize - 1, -GridSize, -GridSize + 1, -1, 1,
                                              GridSize - 1,  GridSize,  GridSize + 1};

std::int8_t StepCell(const std::int8_t* source, const std::int8_t* target, int i, int shift,
                     std::int8_t mask) {
    int sum = 0;
    for (const int offset : NeighbourOffsets)
        sum += source[i + offset];
    // The one narrowing where waves wrap at the byte boundary.
    const auto v = static_cast<std::int8_t>((sum - 4 * target[i]) >> 2);
    const auto damping = static_cast<std::int8_t>((v >> shift) & mask);
    return static_cast<std::int8_t>(v - damping);
}

// The vector step, written with the compiler's vector extension (gcc and clang alike) so that
// the code does not depend on whether a build type's optimiser vectorises a loop, or how.
// Each 16-bit lane holds two neighbouring cells, read as the low and the high byte: the
// sums of the even and of the odd cells are taken apart, each in 16-bit lanes where eight
// neighbours and four times the older height fit, and put back together as bytes. Flipping
// the top bit of every byte turns a height h into the unsigned byte h + 128, which a mask or
// one logical shift takes out of its lane; the bias is taken off the sums once.
template <typename TLanes, typename TSignedLanes>
__attribute__((always_inline)) inline int
StepVectors(const std::int8_t* source, std::int8_t* target, int shift, std::int16_t mask) {
    constexpr int cells = sizeof(TLanes);
    constexpr std::uint16_t flip = 0x8080;
    // Eight biased neighbours less four times the biased older height: 8 * 128 - 4 * 128.
    constexpr std::uint16_t bias = 512;
    int first = FirstCell;
    for (; first + cells <= EndCell; first += cells) {
        TLanes evenSum{};
        TLanes oddSum{};
#pragma GCC unroll 8
        for (const int offset : NeighbourOffsets) {
            TLanes pairs;
            std::memcpy(&pairs, source + first + offset, sizeof pairs);
            pairs ^= flip;
            evenSum += pairs & 0xFF;
            oddSum += pairs >> 8;
        }
        TLanes older;
        std::memcpy(&older, target + first, sizeof older);
        older ^= flip;
        // t = sum - 4 * older, as a signed value; v = t >> 2 wraps at the byte boundary, and
        // t << 6 holds v's byte in the high byte of the lane, whose arithmetic shift by
        // 8 + shift is the damping of that byte read as a signed height.
        const auto even = reinterpret_cast<TSignedLanes>(evenSum - 4 * (older & 0xFF) - bias);
        const auto odd = reinterpret_cast<TSignedLanes>(oddSum - 4 * (older >> 8) - bias);
        const auto newEven = (even >> 2) - (((even << 6) >> (8 + shift)) & mask);
        const auto newOdd = (odd >> 2) - (((odd << 6) >> (8 + shift)) & mask);
        const auto newer = reinterpret_cast<TLanes>((newEven & 0xFF) | (newOdd << 8));
        std::memcpy(target + first, &newer, sizeof newer);
    }
    return first;
}

using TNarrowLanes = std::uint16_t __attribute__((vector_size(16)));
using TNarrowSignedLanes = std::int16_t __attribute__((vector_size(16)));
using TWideLanes = std::uint16_t __attribute__((vector_size(32)));
using TWideSignedLanes = std::int16_t __attribute__((vector_size(32)));

void StepTail(const std::int8_t* source, std::int8_t* target, int first, TDamping damping) {
    for (int i = first; i < EndCell; ++i)
        target[i] = StepCell(source, target, i, damping.shift, damping.mask);
}

#if defined(__x86_64__)
// Processors with AVX2 get twice the lanes, chosen when the step is first called.
__attribute__((target("avx2"))) void StepCellsWide(const std::int8_t* source, std::int8_t* target,
                                                   TDamping damping) {
    StepTail(
        source, target,
        StepVectors<TWideLanes, TWideSignedLanes>(source, target, damping.shift & 7, damping.mask),
        damping);
}
#endif

void StepCellsNarrow(const std::int8_t* source, std::int8_t* target, TDamping damping) {
    StepTail(source, target,
             StepVectors<TNarrowLanes, TNarrowSignedLanes>(source, target, damping.shift & 7,
                                                           damping.mask),
             damping);
}

using TStepCells = void (*)(const std::int8_t*, std::int8_t*, TDamping);

TStepCells WidestStepCells() {
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2"))
        return StepCellsWide;
#endif
    return StepCellsNarrow;
}

void StepWavesWith(TStepCells stepCells, const THeightGrid& source, THeightGrid& target,
                   std::uint8_t dampingShift) {
    std::array<std::int8_t, 2 * GridSize> edges;
    for (int x = 1; x < GridSize - 1; ++x) {
        edges[2 * x] = target[CellIndex(x, 0)];
        edges[2 * x + 1] = target[CellIndex(x, GridSize - 1)];
    }
    stepCells(source.data(), target.data(), DampingOf(dampingShift));
    for (int x = 1; x < GridSize - 1; ++x) {
        target[CellIndex(x, 0)] = edges[2 * x];
        target[CellIndex(x, GridSize - 1)] = edges[2 * x + 1];
    }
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
    static const TStepCells stepCells = WidestStepCells();
    StepWavesWith(stepCells, source, target, dampingShift);
}

void StepWavesNarrow(const THeightGrid& source, THeightGrid& target, std::uint8_t dampingShift) {
    StepWavesWith(StepCellsNarrow, source, target, dampingShift);
}

void RenderFrame(const THeightGrid& grid, const TTextureRows& texture, const TFrameRows& frame) {
    if (frame.width != GridSize || frame.height != GridSize)
        throw std::invalid_argument("RenderFrame draws a 128 x 128 frame");

    constexpr int sampleRange = 256;
    constexpr int bytesPerPixel = 3;
    constexpr int copyRowBytes = sampleRange * bytesPerPixel;
    // Held apart from the rows they describe, so that writing pixels cannot change them.
    const std::uint8_t* const textureTop = texture.top;
    const std::ptrdiff_t textureStride = texture.stride;
    const int sampledRows = std::min(texture.height, sampleRange);
    const int sampledColumns = std::min(texture.width, sampleRange);

    // The sampled part of the texture is copied into rows of 256 pixels, so that sample (u, w)
    // is pixel w * 256 + u, a 16-bit index. Past the copied columns of each row lies a black
    // pixel, and past the copied rows a black row. Pixels are copied as 4-byte words, so a
    // black pixel has a fourth zero byte and the copy a spare byte at its end.
    const int copyRows = sampledRows + 1;
    const auto copy = std::make_unique_for_overwrite<std::uint8_t[]>(copyRows * copyRowBytes + 1);
    std::uint8_t* const pixels = copy.get();
    const bool isEveryColumnSampled = sampledColumns == sampleRange;
    // Rows go in 16-byte pieces, the last one ending at the row's end: left to itself, the
    // compiler copies a row of at most 768 bytes with a string instruction, whose start-up costs
    // more than the copy.
    const int sampledBytes = bytesPerPixel * sampledColumns;
    constexpr int piece = 16;
    for (int w = 0; w < sampledRows; ++w) {
        std::uint8_t* const row = pixels + w * copyRowBytes;
        const std::uint8_t* const from = textureTop + w * textureStride;
        if (sampledBytes >= piece) {
            for (int b = 0; b < sampledBytes - piece; b += piece)
                std::memcpy(row + b, from + b, piece);
            std::memcpy(row + sampledBytes - piece, from + sampledBytes - piece, piece);
        } else {
            std::copy(from, from + sampledBytes, row);
        }
        if (!isEveryColumnSampled)
            std::memset(row + sampledBytes, 0, sizeof(std::uint32_t));
    }
    std::memset(pixels + sampledRows * copyRowBytes, 0, copyRowBytes + 1);

    // Sixteen output rows at a time: their sample indices are computed column by column, where
    // the grid is contiguous, in vectors of the compiler's extension, sixteen bytes wide so that
    // every processor and optimisation level runs them as they stand. The last block ends at
    // row 126 and overlaps the one before it, which only computes some pixels twice.
    //
    // A coordinate past the texture is clamped to the black column or row just past it (or
    // to 255, the last sampled one, when the texture is that large), so the index is plain
    // bytes: its low byte the column, its high byte the row.
    using TRowBytes = std::uint8_t __attribute__((vector_size(16)));
    static_assert(std::endian::native == std::endian::little, "an index's low byte comes first");
    constexpr int blockRows = sizeof(TRowBytes);
    const auto* cells = reinterpret_cast<const std::uint8_t*>(grid.data());
    const auto lastColumn = static_cast<std::uint8_t>(std::min(sampledColumns, sampleRange - 1));
    const auto lastRow = static_cast<std::uint8_t>(std::min(sampledRows, sampleRange - 1));
    TRowBytes blockOffsets;
    for (int k = 0; k < blockRows; ++k)
        blockOffsets[k] = static_cast<std::uint8_t>(k);
    std::array<std::array<std::uint16_t, blockRows>, GridSize> indices;
    std::uint8_t* const outputRows = frame.top;
    const std::ptrdiff_t outputRowBytes = frame.stride;
    for (int first = 1; first < GridSize - 1; first += blockRows) {
        const int top = std::min(first, GridSize - 1 - blockRows);
        const TRowBytes rowOfLane = static_cast<std::uint8_t>(top) + blockOffsets;
        TRowBytes columnOfLane = TRowBytes{} + 1;
        for (int j = 1; j < GridSize - 1; ++j, columnOfLane += 1) {
            const std::uint8_t* column = cells + CellIndex(j, top);
            TRowBytes left, right, above, below;
            std::memcpy(&left, column - GridSize, sizeof left);
            std::memcpy(&right, column + GridSize, sizeof right);
            std::memcpy(&above, column - 1, sizeof above);
            std::memcpy(&below, column + 1, sizeof below);
            // Displacements and coordinates are taken modulo 256, as the byte lanes wrap, so
            // a sample can only land to the right of or below the texture, never at a
            // negative coordinate.
            TRowBytes u = columnOfLane + left - right;
            TRowBytes w = rowOfLane + above - below;
            u = u > lastColumn ? lastColumn : u;
            w = w > lastRow ? lastRow : w;
            const TRowBytes low = __builtin_shufflevector(u, w, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20,
                                                          5, 21, 6, 22, 7, 23);
            const TRowBytes high = __builtin_shufflevector(u, w, 8, 24, 9, 25, 10, 26, 11, 27, 12,
                                                           28, 13, 29, 14, 30, 15, 31);
            std::memcpy(indices[j].data(), &low, sizeof low);
            std::memcpy(indices[j].data() + blockRows / 2, &high, sizeof high);
        }
        for (int k = 0; k < blockRows; ++k) {
            const auto sample = [&](int j) {
                return pixels + std::size_t{indices[j][k]} * bytesPerPixel;
            };
            std::uint8_t* out = outputRows + (top + k) * outputRowBytes + bytesPerPixel;
#pragma GCC unroll 8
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

} // namespace nerilo
