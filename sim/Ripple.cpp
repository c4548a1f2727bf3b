#include "sim/Ripple.h"

#include "platform/runtime/Random.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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
// sums of the even and of the odd cells are taken apart, each in 16-bit lanes, and put back
// together as bytes. Flipping the top bit of every byte turns a height h into the unsigned
// byte h + 128, which a mask or one logical shift takes out of its lane.
//
// The eight neighbours are summed in two steps: the 3-sum along each column (the cell and the
// two beside it in memory), then the 3-sums of the columns left and right of a cell and the
// 2-sum of its own column without it. Each vector of cells computes both sums once, for the
// column two to the right of the cells it steps; a ring of the last two columns' sums keeps
// them until they are used. Only t = sum - 4 * older modulo 1024 reaches the result (its
// bits 2 to 9 are the new height's byte), so the biases of the flipped bytes, 8 * 128 in the
// sum, drop out, and four times the older height may be taken from its unsigned byte.
// The sums of one vector of cells, for its even and its odd cells: of the cell and both
// beside it (for the columns to either side) and of the two beside it (for its own column).
template <typename TLanes> struct TColumnSums { TLanes threeEven, threeOdd, twoEven, twoOdd; };

template <typename TLanes>
__attribute__((always_inline)) inline TColumnSums<TLanes> ColumnSums(const std::int8_t* first) {
    constexpr std::uint16_t flip = 0x8080;
    TLanes before, at, after;
    std::memcpy(&before, first - 1, sizeof before);
    std::memcpy(&at, first, sizeof at);
    std::memcpy(&after, first + 1, sizeof after);
    before ^= flip;
    at ^= flip;
    after ^= flip;
    const TLanes twoEven = (before & 0xFF) + (after & 0xFF);
    const TLanes twoOdd = (before >> 8) + (after >> 8);
    return {twoEven + (at & 0xFF), twoOdd + (at >> 8), twoEven, twoOdd};
}

template <typename TLanes, typename TSignedLanes>
__attribute__((always_inline)) inline int
StepVectors(const std::int8_t* source, std::int8_t* target, int shift, std::int16_t mask) {
    constexpr int cells = sizeof(TLanes);
    // The sums of a vector's cells one column to the right are needed again one column later,
    // as the sums of the middle column, and two columns later as those of the left one.
    constexpr int vectorsAColumn = GridSize / cells;
    constexpr int ringSlots = 2 * vectorsAColumn;
    static_assert(GridSize % cells == 0, "a column is a whole number of vectors");
    // Kept as separate arrays of plain vectors: copies of a structure of vectors went through
    // general registers in gcc's code.
    std::array<TLanes, ringSlots> threeEven, threeOdd, twoEven, twoOdd;
    const auto keep = [&](int slot, const TColumnSums<TLanes>& sums) {
        threeEven[slot] = sums.threeEven;
        threeOdd[slot] = sums.threeOdd;
        twoEven[slot] = sums.twoEven;
        twoOdd[slot] = sums.twoOdd;
    };
    for (int k = 0; k < ringSlots; ++k)
        keep(k, ColumnSums<TLanes>(source + FirstCell - GridSize + k * cells));

    int first = FirstCell;
    // One round of the ring at a time, unrolled, so that every slot is known where it is used
    // and the ring can stay in registers where there are enough of them.
    for (bool isMore = true; isMore;) {
#pragma GCC unroll 16
        for (int slot = 0; slot < ringSlots; ++slot) {
            if (first + cells > EndCell) {
                isMore = false;
                break;
            }
            const int middle = (slot + vectorsAColumn) % ringSlots;
            const TColumnSums<TLanes> right = ColumnSums<TLanes>(source + first + GridSize);
            const TLanes sumEven = threeEven[slot] + twoEven[middle] + right.threeEven;
            const TLanes sumOdd = threeOdd[slot] + twoOdd[middle] + right.threeOdd;
            keep(slot, right);
            TLanes older;
            std::memcpy(&older, target + first, sizeof older);
            // t = sum - 4 * older, modulo 1024 in a 16-bit lane; v = t >> 2 wraps at the byte
            // boundary, and t << 6 holds v's byte in the high byte of the lane, whose
            // arithmetic shift by 8 + shift is the damping of that byte read as a signed height.
            const auto even = reinterpret_cast<TSignedLanes>(sumEven - ((older << 2) & 0x3FC));
            const auto odd = reinterpret_cast<TSignedLanes>(sumOdd - ((older >> 6) & 0x3FC));
            const auto newEven = (even >> 2) - (((even << 6) >> (8 + shift)) & mask);
            const auto newOdd = (odd >> 2) - (((odd << 6) >> (8 + shift)) & mask);
            const auto newer = reinterpret_cast<TLanes>((newEven & 0xFF) | (newOdd << 8));
            std::memcpy(target + first, &newer, sizeof newer);
            first += cells;
        }
    }
    return first;
}

void StepTail(const std::int8_t* source, std::int8_t* target, int first, TDamping damping) {
    for (int i = first; i < EndCell; ++i)
        target[i] = StepCell(source, target, i, damping.shift, damping.mask);
}

template <typename TLanes, typename TSignedLanes>
__attribute__((always_inline)) inline void StepCells(const std::int8_t* source, std::int8_t* target,
                                                     TDamping damping) {
    StepTail(source, target,
             StepVectors<TLanes, TSignedLanes>(source, target, damping.shift & 7, damping.mask),
             damping);
}

using TStepCells = void (*)(const std::int8_t*, std::int8_t*, TDamping);

void StepCells16(const std::int8_t* source, std::int8_t* target, TDamping damping) {
    using TLanes = std::uint16_t __attribute__((vector_size(16)));
    using TSignedLanes = std::int16_t __attribute__((vector_size(16)));
    StepCells<TLanes, TSignedLanes>(source, target, damping);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void StepCells32(const std::int8_t* source, std::int8_t* target,
                                                 TDamping damping) {
    using TLanes = std::uint16_t __attribute__((vector_size(32)));
    using TSignedLanes = std::int16_t __attribute__((vector_size(32)));
    StepCells<TLanes, TSignedLanes>(source, target, damping);
}

__attribute__((target("avx512bw"))) void StepCells64(const std::int8_t* source, std::int8_t* target,
                                                     TDamping damping) {
    using TLanes = std::uint16_t __attribute__((vector_size(64)));
    using TSignedLanes = std::int16_t __attribute__((vector_size(64)));
    StepCells<TLanes, TSignedLanes>(source, target, damping);
}
#endif

TStepCells StepCellsOf(TKernels kernels) {
    switch (kernels) {
#if defined(__x86_64__)
    case TKernels::Avx512:
        return StepCells64;
    case TKernels::Avx2:
        return StepCells32;
#endif
    default:
        return StepCells16;
    }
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

TKernels FastestKernels() {
    for (const TKernels kernels : {TKernels::Avx512, TKernels::Avx2, TKernels::Sse2})
        if (ProcessorRuns(kernels))
            return kernels;
    return TKernels::Plain;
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

bool ProcessorRuns(TKernels kernels) {
    switch (kernels) {
    case TKernels::Plain:
        return true;
#if defined(__x86_64__)
    case TKernels::Sse2:
        return true;
    case TKernels::Avx2:
        return __builtin_cpu_supports("avx2");
    case TKernels::Avx512:
        return __builtin_cpu_supports("avx512bw");
#endif
    default:
        return false;
    }
}

void StepWaves(const THeightGrid& source, THeightGrid& target, std::uint8_t dampingShift) {
    static const TStepCells stepCells = StepCellsOf(FastestKernels());
    StepWavesWith(stepCells, source, target, dampingShift);
}

void StepWaves(const THeightGrid& source, THeightGrid& target, std::uint8_t dampingShift,
               TKernels kernels) {
    if (!ProcessorRuns(kernels))
        throw std::invalid_argument("this processor cannot run those kernels");
    StepWavesWith(StepCellsOf(kernels), source, target, dampingShift);
}

namespace {

constexpr int SampleRange = 256;
constexpr int BytesPerPixel = 3;
// Rows are written in whole words or vectors, eight or sixteen pixels at a time, that cover
// the row, borders included, so that they lie on their own boundaries when the row does; the
// two border pixels are put back once the row is written. A group of 16 pixels is 48 bytes,
// three 16-byte vectors.
constexpr int GroupPixels = 16;
constexpr int GroupBytes = GroupPixels * BytesPerPixel;
constexpr int VectorBytes = 16;
static_assert(GridSize % GroupPixels == 0 && GroupBytes % VectorBytes == 0);

// The sample indices of a block of rows, w * 256 + u, column after column, as the grid lies:
// indices[j][k] is column j of the block's row k, and the indices of rows k and k + 1 (k even)
// are read as one 32-bit word. Columns 0 and 127 hold index 0, a pixel that is always there.
template <int BlockRows>
using TBlockIndices = std::array<std::array<std::uint16_t, BlockRows>, GridSize>;

// Stores lanes first, first + 1, ... of low and high, alternately, as 16-bit indices: low
// bytes from low, high bytes from high.
template <typename TBytes, std::size_t First, std::size_t... Lane>
__attribute__((always_inline)) inline void StoreInterleaved(const TBytes& low, const TBytes& high,
                                                            std::uint16_t* to,
                                                            std::index_sequence<Lane...>) {
    const TBytes bytes = __builtin_shufflevector(
        low, high, (Lane % 2 == 0 ? First + Lane / 2 : sizeof(TBytes) + First + Lane / 2)...);
    std::memcpy(to, &bytes, sizeof bytes);
}

// The sample indices of rows top .. top + BlockRows - 1, computed column by column, where the
// grid is contiguous, in vectors of the compiler's extension, one byte a row, without a branch.
// A coordinate past the texture is clamped to the black column or row just past it (or to
// 255, the last sampled one, when the texture is that large), so the index is plain bytes: its
// low byte the column, its high byte the row.
template <typename TRowBytes>
__attribute__((always_inline)) inline void BlockIndices(const THeightGrid& grid,
                                                        const TSampledTexture& texture, int top,
                                                        TBlockIndices<sizeof(TRowBytes)>& indices) {
    constexpr int blockRows = sizeof(TRowBytes);
    static_assert(std::endian::native == std::endian::little, "an index's low byte comes first");
    const auto* cells = reinterpret_cast<const std::uint8_t*>(grid.data());
    TRowBytes rowOfLane;
    for (int k = 0; k < blockRows; ++k)
        rowOfLane[k] = static_cast<std::uint8_t>(top + k);
    TRowBytes columnOfLane = TRowBytes{} + 1;
    const std::uint8_t lastColumn = texture.LastColumn();
    const std::uint8_t lastRow = texture.LastRow();
    for (int j = 1; j < GridSize - 1; ++j, columnOfLane += 1) {
        const std::uint8_t* column = cells + CellIndex(j, top);
        TRowBytes left, right, above, below;
        std::memcpy(&left, column - GridSize, sizeof left);
        std::memcpy(&right, column + GridSize, sizeof right);
        std::memcpy(&above, column - 1, sizeof above);
        std::memcpy(&below, column + 1, sizeof below);
        // Displacements and coordinates are taken modulo 256, as the byte lanes wrap, so a
        // sample can only land to the right of or below the texture, never at a negative
        // coordinate.
        TRowBytes u = columnOfLane + left - right;
        TRowBytes w = rowOfLane + above - below;
        u = u > lastColumn ? lastColumn : u;
        w = w > lastRow ? lastRow : w;
        StoreInterleaved<TRowBytes, 0>(u, w, indices[j].data(),
                                       std::make_index_sequence<blockRows>());
        StoreInterleaved<TRowBytes, blockRows / 2>(u, w, indices[j].data() + blockRows / 2,
                                                   std::make_index_sequence<blockRows>());
    }
}

// The two border pixels of a row, kept while groups of pixels are written over them.
struct TRowBorders {
    std::array<std::uint8_t, 2 * BytesPerPixel> bytes;

    explicit TRowBorders(const std::uint8_t* row) {
        std::memcpy(bytes.data(), row, BytesPerPixel);
        std::memcpy(bytes.data() + BytesPerPixel, row + (GridSize - 1) * BytesPerPixel,
                    BytesPerPixel);
    }
    void PutBack(std::uint8_t* row) const {
        std::memcpy(row, bytes.data(), BytesPerPixel);
        std::memcpy(row + (GridSize - 1) * BytesPerPixel, bytes.data() + BytesPerPixel,
                    BytesPerPixel);
    }
};

// Every path draws the frame in blocks of rows: the sample indices of a block, then its rows
// (TPixels::WriteRows). The last block ends at row 126 and overlaps the one before it by two
// rows, whose indices it computes again but whose pixels it leaves.
template <typename TRowBytes, typename TPixels>
__attribute__((always_inline)) inline void
RenderBlocks(const THeightGrid& grid, const TSampledTexture& texture, const TFrameRows& frame) {
    constexpr int blockRows = sizeof(TRowBytes);
    TBlockIndices<blockRows> indices;
    indices.front().fill(0);
    indices.back().fill(0);
    for (int first = 1; first < GridSize - 1; first += blockRows) {
        const int top = std::min(first, GridSize - 1 - blockRows);
        BlockIndices<TRowBytes>(grid, texture, top, indices);
        TPixels::template WriteRows<blockRows>(
            texture.Pixels(), indices, frame.top + top * frame.stride, frame.stride, first - top);
    }
}

using TNarrowRowBytes = std::uint8_t __attribute__((vector_size(16)));

// Eight pixels of a row as the three 64-bit words of their 24 bytes: the pixels of the columns
// from j of a block's row k + Row, whose indices come with those of the other row of the pair
// in one 32-bit read. A pixel's zero top byte leaves room for the next one's first.
template <int Row, int BlockRows>
__attribute__((always_inline)) inline void
EightPixels(const std::uint32_t* pixels, const TBlockIndices<BlockRows>& indices, int j, int k,
            std::uint64_t& first, std::uint64_t& second, std::uint64_t& third) {
    const auto sample = [&](int p) -> std::uint64_t {
        std::uint32_t pair;
        std::memcpy(&pair, &indices[j + p][k], sizeof pair);
        return pixels[Row == 0 ? pair & 0xFFFF : pair >> 16];
    };
    const std::uint64_t p2 = sample(2);
    const std::uint64_t p5 = sample(5);
    first = sample(0) | sample(1) << 24 | p2 << 48;
    second = p2 >> 16 | sample(3) << 8 | sample(4) << 32 | p5 << 56;
    third = p5 >> 8 | sample(6) << 16 | sample(7) << 40;
}

// Rows k and k + 1 of a block go together, and a row goes out TPixels::Width pixels at a time
// (TPixels::Write) over its borders, which are put back once the row is written.
template <int BlockRows, typename TPixels>
__attribute__((always_inline)) inline void
WriteRowsInPieces(const std::uint32_t* pixels, const TBlockIndices<BlockRows>& indices,
                  std::uint8_t* rows, std::ptrdiff_t stride, int firstRow) {
    for (int k = firstRow; k < BlockRows; k += 2) {
        std::uint8_t* const upper = rows + k * stride;
        std::uint8_t* const lower = upper + stride;
        const TRowBorders upperBorders(upper);
        const TRowBorders lowerBorders(lower);
        for (int j = 0; j < GridSize; j += TPixels::Width) {
            TPixels::template Write<0, BlockRows>(pixels, indices, j, k, upper);
            TPixels::template Write<1, BlockRows>(pixels, indices, j, k, lower);
        }
        upperBorders.PutBack(upper);
        lowerBorders.PutBack(lower);
    }
}

// Plain C++: a row's pixels go out eight at a time as three words, in aligned stores where the
// row is aligned.
struct TPlainPixels {
    static constexpr int Width = 8;
    template <int Row, int BlockRows>
    __attribute__((always_inline)) static void Write(const std::uint32_t* pixels,
                                                     const TBlockIndices<BlockRows>& indices, int j,
                                                     int k, std::uint8_t* row) {
        std::uint64_t first, second, third;
        EightPixels<Row, BlockRows>(pixels, indices, j, k, first, second, third);
        // Three stores of words: one of the three from memory would first read them back.
        std::uint8_t* const out = row + j * BytesPerPixel;
        std::memcpy(out, &first, sizeof first);
        std::memcpy(out + sizeof first, &second, sizeof second);
        std::memcpy(out + 2 * sizeof first, &third, sizeof third);
    }
    template <int BlockRows>
    static void WriteRows(const std::uint32_t* pixels, const TBlockIndices<BlockRows>& indices,
                          std::uint8_t* rows, std::ptrdiff_t stride, int firstRow) {
        WriteRowsInPieces<BlockRows, TPlainPixels>(pixels, indices, rows, stride, firstRow);
    }
};

// Everything it calls is inlined: at -O2 the optimiser would leave the small helpers of the
// pixel loops as calls.
__attribute__((flatten)) void RenderPlain(const THeightGrid& grid, const TSampledTexture& texture,
                                          const TFrameRows& frame) {
    RenderBlocks<TNarrowRowBytes, TPlainPixels>(grid, texture, frame);
}

#if defined(__x86_64__)

// A group of 16 pixels as four parts of four, the pixels of a part in the 32-bit lanes of one
// vector.
struct TGroupParts {
    __m128i part[4];
};

// Rows k and k + 1 of a block go together: one 32-bit read gives both their indices of a
// column. TPixels::Part puts four pixels into a vector, TPixels::WriteGroup writes the 48
// bytes of four parts. The loops within a group are unrolled by pragmas that both compilers
// follow, so that the parts stay in registers at every optimisation level.
template <int BlockRows, typename TPixels>
__attribute__((always_inline)) inline void
WriteRowPairs(const std::uint32_t* pixels, const TBlockIndices<BlockRows>& indices,
              std::uint8_t* rows, std::ptrdiff_t stride, int firstRow) {
    for (int k = firstRow; k < BlockRows; k += 2) {
        std::uint8_t* const upper = rows + k * stride;
        std::uint8_t* const lower = upper + stride;
        const TRowBorders upperBorders(upper);
        const TRowBorders lowerBorders(lower);
        for (int group = 0; group < GridSize / GroupPixels; ++group) {
            TGroupParts upperParts, lowerParts;
#pragma GCC unroll 4
            for (int q = 0; q < 4; ++q) {
                std::array<const std::uint32_t*, 4> upperPixels, lowerPixels;
#pragma GCC unroll 4
                for (int p = 0; p < 4; ++p) {
                    std::uint32_t pair;
                    std::memcpy(&pair, &indices[group * GroupPixels + 4 * q + p][k], sizeof pair);
                    upperPixels[p] = pixels + (pair & 0xFFFF);
                    lowerPixels[p] = pixels + (pair >> 16);
                }
                upperParts.part[q] = TPixels::Part(upperPixels);
                lowerParts.part[q] = TPixels::Part(lowerPixels);
            }
            TPixels::WriteGroup(upperParts, upper + group * GroupBytes);
            TPixels::WriteGroup(lowerParts, lower + group * GroupBytes);
        }
        upperBorders.PutBack(upper);
        lowerBorders.PutBack(lower);
    }
}

__attribute__((always_inline)) inline void StoreGroup(std::uint8_t* out, __m128i first,
                                                      __m128i second, __m128i third) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), first);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + VectorBytes), second);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * VectorBytes), third);
}

// SSE2, which every x86-64 processor has: the plain path's words, two by two in a 16-byte
// vector, so that a group of 16 pixels goes out as three 16-byte stores.
struct TSse2Pixels {
    static constexpr int Width = GroupPixels;
    template <int Row, int BlockRows>
    __attribute__((always_inline)) static void Write(const std::uint32_t* pixels,
                                                     const TBlockIndices<BlockRows>& indices, int j,
                                                     int k, std::uint8_t* row) {
        std::uint64_t a, b, c, d, e, f;
        EightPixels<Row, BlockRows>(pixels, indices, j, k, a, b, c);
        EightPixels<Row, BlockRows>(pixels, indices, j + 8, k, d, e, f);
        const auto vector = [](std::uint64_t low, std::uint64_t high) {
            return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
        };
        StoreGroup(row + j * BytesPerPixel, vector(a, b), vector(c, d), vector(e, f));
    }
    template <int BlockRows>
    static void WriteRows(const std::uint32_t* pixels, const TBlockIndices<BlockRows>& indices,
                          std::uint8_t* rows, std::ptrdiff_t stride, int firstRow) {
        WriteRowsInPieces<BlockRows, TSse2Pixels>(pixels, indices, rows, stride, firstRow);
    }
};

__attribute__((flatten)) void RenderSse2(const THeightGrid& grid, const TSampledTexture& texture,
                                         const TFrameRows& frame) {
    RenderBlocks<TNarrowRowBytes, TSse2Pixels>(grid, texture, frame);
}

// AVX2: the indices of 32 rows at a time; a part's pixels are read straight into their lanes
// (a read into every lane, then a blend), and byte shuffles pack and place the parts.
struct TAvx2Pixels {
    __attribute__((target("avx2"))) static __m128i
    Part(const std::array<const std::uint32_t*, 4>& p) {
        // Lane k takes its pixel from a 16-byte read that starts k pixels before it, which the
        // blend's instruction reads itself.
        const auto inLane = [](const std::uint32_t* pixel, int lane) {
            __m128i around;
            std::memcpy(&around, pixel - lane, sizeof around);
            return around;
        };
        __m128i four = _mm_cvtsi32_si128(static_cast<int>(*p[0]));
        four = _mm_blend_epi32(four, inLane(p[1], 1), 0x2);
        four = _mm_blend_epi32(four, inLane(p[2], 2), 0x4);
        return _mm_blend_epi32(four, inLane(p[3], 3), 0x8);
    }
    // Byte k of a group is byte k % 3 of pixel k / 3, which is byte 4 * (k / 3 % 4) + k % 3 of
    // part k / 12; each output vector takes its bytes from two parts.
    __attribute__((target("avx2"))) static void WriteGroup(const TGroupParts& parts,
                                                           std::uint8_t* out) {
        constexpr char none = -1;
        const __m128i* part = parts.part;
        const __m128i firstOf0 =
            _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, none, none, none, none);
        const __m128i firstOf1 = _mm_setr_epi8(none, none, none, none, none, none, none, none, none,
                                               none, none, none, 0, 1, 2, 4);
        const __m128i secondOf1 = _mm_setr_epi8(5, 6, 8, 9, 10, 12, 13, 14, none, none, none, none,
                                                none, none, none, none);
        const __m128i secondOf2 =
            _mm_setr_epi8(none, none, none, none, none, none, none, none, 0, 1, 2, 4, 5, 6, 8, 9);
        const __m128i thirdOf2 = _mm_setr_epi8(10, 12, 13, 14, none, none, none, none, none, none,
                                               none, none, none, none, none, none);
        const __m128i thirdOf3 =
            _mm_setr_epi8(none, none, none, none, 0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14);
        StoreGroup(
            out,
            _mm_or_si128(_mm_shuffle_epi8(part[0], firstOf0), _mm_shuffle_epi8(part[1], firstOf1)),
            _mm_or_si128(_mm_shuffle_epi8(part[1], secondOf1),
                         _mm_shuffle_epi8(part[2], secondOf2)),
            _mm_or_si128(_mm_shuffle_epi8(part[2], thirdOf2), _mm_shuffle_epi8(part[3], thirdOf3)));
    }
    template <int BlockRows>
    __attribute__((target("avx2"))) static void
    WriteRows(const std::uint32_t* pixels, const TBlockIndices<BlockRows>& indices,
              std::uint8_t* rows, std::ptrdiff_t stride, int firstRow) {
        WriteRowPairs<BlockRows, TAvx2Pixels>(pixels, indices, rows, stride, firstRow);
    }
};

__attribute__((flatten, target("avx2"))) void
RenderAvx2(const THeightGrid& grid, const TSampledTexture& texture, const TFrameRows& frame) {
    RenderBlocks<std::uint8_t __attribute__((vector_size(32))), TAvx2Pixels>(grid, texture, frame);
}

// The indices in 64-byte vectors, the pixels as with AVX2.
__attribute__((flatten, target("avx512bw"))) void
RenderAvx512(const THeightGrid& grid, const TSampledTexture& texture, const TFrameRows& frame) {
    RenderBlocks<std::uint8_t __attribute__((vector_size(64))), TAvx2Pixels>(grid, texture, frame);
}

#endif

} // namespace

TSampledTexture::TSampledTexture(const TTextureRows& texture) {
    // Held apart from the rows they describe.
    const std::uint8_t* const textureTop = texture.top;
    const std::ptrdiff_t textureStride = texture.stride;
    const int sampledRows = textureTop ? std::min(texture.height, SampleRange) : 0;
    const int sampledColumns = textureTop ? std::min(texture.width, SampleRange) : 0;
    FLastColumn = static_cast<std::uint8_t>(std::min(sampledColumns, SampleRange - 1));
    FLastRow = static_cast<std::uint8_t>(std::min(sampledRows, SampleRange - 1));
    // Zeroed, so every pixel past the copied ones is black; only the black column and row are
    // ever read of them.
    const int rows = FLastRow + 1;
    FPixels = std::make_unique<std::uint32_t[]>(static_cast<std::size_t>(rows) * SampleRange +
                                                2 * SparePixels);
    for (int w = 0; w < sampledRows; ++w) {
        const std::uint8_t* from = textureTop + w * textureStride;
        std::uint32_t* to = FPixels.get() + SparePixels + w * SampleRange;
        for (int u = 0; u < sampledColumns; ++u, from += BytesPerPixel)
            to[u] =
                std::uint32_t{from[0]} | std::uint32_t{from[1]} << 8 | std::uint32_t{from[2]} << 16;
    }
}

void RenderFrame(const THeightGrid& grid, const TSampledTexture& texture, const TFrameRows& frame,
                 TKernels kernels) {
    if (frame.width != GridSize || frame.height != GridSize)
        throw std::invalid_argument("RenderFrame draws a 128 x 128 frame");
    if (!ProcessorRuns(kernels))
        throw std::invalid_argument("this processor cannot run those kernels");
    switch (kernels) {
#if defined(__x86_64__)
    case TKernels::Avx512:
        RenderAvx512(grid, texture, frame);
        return;
    case TKernels::Avx2:
        RenderAvx2(grid, texture, frame);
        return;
    case TKernels::Sse2:
        RenderSse2(grid, texture, frame);
        return;
#endif
    default:
        RenderPlain(grid, texture, frame);
    }
}

void RenderFrame(const THeightGrid& grid, const TSampledTexture& texture, const TFrameRows& frame) {
    static const TKernels kernels = FastestKernels();
    RenderFrame(grid, texture, frame, kernels);
}

void RenderFrame(const THeightGrid& grid, const TTextureRows& texture, const TFrameRows& frame) {
    if (frame.width != GridSize || frame.height != GridSize)
        throw std::invalid_argument("RenderFrame draws a 128 x 128 frame");
    RenderFrame(grid, TSampledTexture(texture), frame);
}

} // namespace nerilo
