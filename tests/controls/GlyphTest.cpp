// The drop button's two glyphs: the files in res/ drawn pixel for pixel as the tables below,
// and the same bitmaps found by name in the controls library's resources.

#include "controls/PopupForm.h"
#include "platform/graphics/Resource.h"
#include "tests/controls/DropGlyphs.h"
#include "tests/platform/PrintQString.h"

#include <QFile>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using namespace nerilo;

namespace {

// The standard 16-colour palette, as red, green, blue.
constexpr std::array<QRgb, 16> StandardPalette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// The rows pointer refers to one of the shared tables without copying it, so the table must
// outlive every test run with the case.
struct GlyphCase {
    const char* file;
    const char* name; // as the spin edit asks for it
    const std::vector<std::string>* rows;
};

// GoogleTest finds this by argument lookup and names the bitmap in its messages instead of dumping
// the struct's bytes.
void PrintTo(const GlyphCase& row, std::ostream* out) {
    *out << row.file;
}

// Reads a little-endian number of up to four bytes, starting from the last byte so that each shift
// makes room for a lower one: 28 00 00 00 in hex gives 40. The caller must have checked that the
// range lies inside data.
std::uint32_t Le(const QByteArray& data, int at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | static_cast<std::uint8_t>(data[at + i]);
    return value;
}

class Glyph : public testing::TestWithParam<GlyphCase> {};

TEST_P(Glyph, FileIsA4BitBitmapDrawnAsItsTable) {
    const GlyphCase& row = GetParam();
    QFile file(QStringLiteral(NERILO_SOURCE_DIR "/res/") + row.file);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    const auto& rows = *row.rows;
    const int width = static_cast<int>(rows.front().size());
    const int height = static_cast<int>(rows.size());

    // The headers take 54 bytes and sixteen palette entries of four bytes take 64. This must stop
    // the test on failure, since the reads below index without checks.
    ASSERT_GE(data.size(), 54 + 64);
    EXPECT_EQ(data.left(2), QByteArray("BM"));
    EXPECT_EQ(Le(data, 2, 4), static_cast<std::uint32_t>(data.size()));
    EXPECT_EQ(Le(data, 14, 4), 40u) << "an info header";
    EXPECT_EQ(Le(data, 18, 4), static_cast<std::uint32_t>(width));
    EXPECT_EQ(Le(data, 22, 4), static_cast<std::uint32_t>(height)) << "rows bottom-up";
    EXPECT_EQ(Le(data, 28, 2), 4u) << "bits per pixel";
    EXPECT_EQ(Le(data, 30, 4), 0u) << "not compressed";
    // Zero stands for the full palette of the bit depth, here 16 entries.
    const std::uint32_t colours = Le(data, 46, 4);
    EXPECT_TRUE(colours == 0 || colours == 16);
    for (int i = 0; i < 16; ++i) {
        const int at = 54 + 4 * i;
        // An entry is stored blue, green, red, then a spare byte, so the offsets run backwards to
        // build 0xRRGGBB.
        const QRgb rgb = Le(data, at + 2, 1) << 16 | Le(data, at + 1, 1) << 8 | Le(data, at, 1);
        EXPECT_EQ(rgb, StandardPalette[static_cast<std::size_t>(i)]) << "palette entry " << i;
    }

    const int offset = static_cast<int>(Le(data, 10, 4));
    // Rows are padded to a multiple of four bytes: nine pixels are 36 bits, which round up to 64
    // bits, or 8 bytes.
    const int stride = (width * 4 + 31) / 32 * 4;
    ASSERT_EQ(data.size(), offset + stride * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The file's last row is the top of the picture, so with a height of 8, y = 0 reads
            // stored row 7. Each byte holds two pixels.
            const auto byte =
                static_cast<std::uint8_t>(data[offset + (height - 1 - y) * stride + x / 2]);
            // The left pixel of a pair is in the high four bits.
            const int index = x % 2 == 0 ? byte >> 4 : byte & 0x0F;
            const int expected =
                rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == 'X' ? 0 : 3;
            EXPECT_EQ(index, expected) << "pixel " << x << ", " << y;
        }
}

TEST_P(Glyph, LoadsByNameInAnyCaseFromTheLibrarysResources) {
    const GlyphCase& row = GetParam();
    // A spin edit makes its popup, which registers the glyphs, before it loads one.
    const TPopupForm popup(nullptr);
    const QString name = QString::fromLatin1(row.name);
    for (const QString& asked : {name, name.toUpper(), name.toLower()}) {
        SCOPED_TRACE(asked.toStdString());
        // A new bitmap for each spelling keeps an earlier load from hiding a failed one.
        TBitmap glyph;
        LoadFromResourceName(glyph, asked);
        const auto& rows = *row.rows;
        // The size checks end the test on a mismatch because the loops below index the table by
        // the glyph's size.
        ASSERT_EQ(glyph.Width(), static_cast<int>(rows.front().size()));
        ASSERT_EQ(glyph.Height(), static_cast<int>(rows.size()));
        EXPECT_EQ(glyph.PixelFormat(), pf4bit);
        const QImage& pixels = glyph.Image();
        for (int y = 0; y < glyph.Height(); ++y)
            for (int x = 0; x < glyph.Width(); ++x) {
                const bool black =
                    rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == 'X';
                // The mask drops the alpha byte that QImage::pixel returns with the colour.
                EXPECT_EQ(pixels.pixel(x, y) & RGB_MASK, black ? 0x000000u : 0x808000u)
                    << "pixel " << x << ", " << y;
            }
        // Olive is the bottom-left colour: the one a speed button draws transparent.
        EXPECT_EQ(pixels.pixel(0, glyph.Height() - 1) & RGB_MASK, 0x808000u);
    }
}

// The suffix comes from name, not file, because a test name can't contain the dot of
// "DROPDOWN.bmp".
INSTANTIATE_TEST_SUITE_P(Drop, Glyph,
                         testing::Values(GlyphCase{"DROPDOWN.bmp", "DropDown", &DropDown},
                                         GlyphCase{"DROPLEFT.bmp", "DropLeft", &DropLeft}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GlyphResource, UnknownNameRaisesResNotFound) {
    // With the glyphs registered, the failure comes from the name and not from an empty set of
    // resources.
    const TPopupForm popup(nullptr);
    TBitmap glyph;
    try {
        LoadFromResourceName(glyph, QStringLiteral("DropUp"));
        // FAIL returns from the test, so the last check is reached only through the catch.
        FAIL() << "no exception";
    } catch (const EResNotFound& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Resource DropUp not found"));
    }
    EXPECT_TRUE(glyph.Empty());
}

} // namespace
