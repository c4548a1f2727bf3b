/*
 * Draws on small in-memory bitmaps and reads the pixels back to pin down which pixels each canvas
 * operation touches and which colour they get. Shapes and small copies are checked as rows of
 * letters, so a failure prints both pictures as text; blending, system colours and format
 * agreement are checked as colour values. Two tables drive parameterised tests, one for shapes and
 * lines and one for copy modes, and the remaining tests stand alone. Bitmaps are built locally in
 * each test, and the application palette is the one shared state changed here, put back before its
 * test ends.
 */
#include "platform/graphics/Bitmap.h"

#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using namespace nerilo;

namespace {

constexpr TColor Red = RGBToColor(0xFF, 0, 0);
constexpr TColor Blue = RGBToColor(0, 0, 0xFF);

// A bitmap as rows of letters, one a pixel: '.' white, 'R' red, 'B' blue, 'K' black.
std::vector<std::string> Rows(const TBitmap& bitmap) {
    // Any other colour comes out as '?', so a blended or wrongly converted pixel fails the
    // comparison instead of passing for one of the four.
    const std::map<TColor, char> letters{{clWhite, '.'}, {Red, 'R'}, {Blue, 'B'}, {clBlack, 'K'}};
    std::vector<std::string> rows;
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::string row;
        for (int x = 0; x < bitmap.Width(); ++x) {
            const auto letter = letters.find(bitmap.Canvas()->Pixels(x, y));
            row += letter == letters.end() ? '?' : letter->second;
        }
        rows.push_back(row);
    }
    return rows;
}

// The expected pictures rely on a freshly sized bitmap being white: the '.' pixels in them are
// ones that nothing drew on.
void Size(TBitmap& bitmap, int width, int height, TPixelFormat format = pfDevice) {
    bitmap.SetPixelFormat(format);
    bitmap.SetWidth(width);
    bitmap.SetHeight(height);
}

// One row of the shape table. The picture in expected must have five strings of six letters,
// matching the bitmap the test makes. The name becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores.
struct ShapeCase {
    const char* name;
    std::function<void(TCanvas&)> draw;
    std::vector<std::string> expected;
};

// GoogleTest finds this overload through the namespace of ShapeCase, so the two must stay in the
// same one. Without it a failure would print the parameter as raw bytes.
void PrintTo(const ShapeCase& row, std::ostream* out) {
    *out << row.name;
}

class Shapes : public testing::TestWithParam<ShapeCase> {};

} // namespace

// Drawn on a white 6 x 5 bitmap with a red brush and a blue pen.
TEST_P(Shapes, CoverExactlyTheirPixels) {
    TBitmap bitmap;
    Size(bitmap, 6, 5);
    TCanvas& canvas = *bitmap.Canvas();
    // Brush and pen differ in colour so that the picture also tells which of them was used: fills
    // and frames must come out red, lines blue.
    canvas.Brush()->SetColor(Red);
    canvas.Pen()->SetColor(Blue);
    GetParam().draw(canvas);
    EXPECT_EQ(Rows(bitmap), GetParam().expected);
}

// Rectangles leave out their right column and bottom row: Rect(1, 1, 4, 3) covers columns 1 to 3
// of rows 1 and 2, six pixels in all. The function at the end names each test after its row
// instead of its index.
INSTANTIATE_TEST_SUITE_P(
    Canvas, Shapes,
    testing::Values(ShapeCase{"FillRectLeavesOutTheRightColumnAndBottomRow",
                              [](TCanvas& c) { c.FillRect(Rect(1, 1, 4, 3)); },
                              {"......", ".RRR..", ".RRR..", "......", "......"}},
                    ShapeCase{"FillRectOfOnePixel",
                              [](TCanvas& c) { c.FillRect(Rect(2, 2, 3, 3)); },
                              {"......", "......", "..R...", "......", "......"}},
                    ShapeCase{"FillRectWithoutPixelsOrReversedDrawsNothing",
                              [](TCanvas& c) {
                                  // In turn: no width, no height, left and right swapped, top and
                                  // bottom swapped. Swapped edges are not put in order first; if
                                  // they were, the last two would paint.
                                  c.FillRect(Rect(2, 1, 2, 4));
                                  c.FillRect(Rect(1, 3, 4, 3));
                                  c.FillRect(Rect(4, 1, 2, 4));
                                  c.FillRect(Rect(1, 4, 4, 1));
                              },
                              {"......", "......", "......", "......", "......"}},
                    ShapeCase{"FillRectIsClippedAtEveryEdge",
                              [](TCanvas& c) {
                                  // Of the first rectangle only columns 0 and 1 of row 0 lie on
                                  // the bitmap, of the second only columns 4 and 5 of rows 3 and
                                  // 4.
                                  c.FillRect(Rect(-3, -2, 2, 1));
                                  c.FillRect(Rect(4, 3, 60, 50));
                              },
                              {"RR....", "......", "......", "....RR", "....RR"}},
                    ShapeCase{"FrameRectIsTheOutermostPixelsOnly",
                              [](TCanvas& c) { c.FrameRect(Rect(0, 0, 6, 5)); },
                              {"RRRRRR", "R....R", "R....R", "R....R", "RRRRRR"}},
                    ShapeCase{"FrameRectTwoWideIsAllFrame",
                              [](TCanvas& c) { c.FrameRect(Rect(1, 1, 3, 4)); },
                              {"......", ".RR...", ".RR...", ".RR...", "......"}},
                    ShapeCase{"FrameRectOnePixelHighIsOneRow",
                              [](TCanvas& c) {
                                  // With one row, the top and bottom edges are the same pixels;
                                  // with a single pixel, all four edges are.
                                  c.FrameRect(Rect(1, 2, 5, 3));
                                  c.FrameRect(Rect(0, 0, 1, 1));
                              },
                              {"R.....", "......", ".RRRR.", "......", "......"}},
                    ShapeCase{"FrameRectWithoutPixelsDrawsNothing",
                              [](TCanvas& c) {
                                  // No width, no height, and both directions reversed.
                                  c.FrameRect(Rect(1, 1, 1, 4));
                                  c.FrameRect(Rect(1, 1, 4, 1));
                                  c.FrameRect(Rect(4, 4, 1, 1));
                              },
                              {"......", "......", "......", "......", "......"}},
                    ShapeCase{"FrameRectPartlyOutsideShowsItsInsideEdges",
                              [](TCanvas& c) { c.FrameRect(Rect(-1, -1, 3, 3)); },
                              {"..R...", "..R...", "RRR...", "......", "......"}},
                    ShapeCase{"LineToRightLeavesOutTheEndPoint",
                              [](TCanvas& c) {
                                  // Columns 1, 2 and 3 are drawn; column 4 is where the next line
                                  // would begin.
                                  c.MoveTo(1, 1);
                                  c.LineTo(4, 1);
                              },
                              {"......", ".BBB..", "......", "......", "......"}},
                    ShapeCase{"LineToLeftLeavesOutTheEndPoint",
                              [](TCanvas& c) {
                                  // The pixel left out is the one the line ends on, not the
                                  // rightmost: going left from 4 to 1 draws columns 4, 3 and 2.
                                  c.MoveTo(4, 2);
                                  c.LineTo(1, 2);
                              },
                              {"......", "......", "..BBB.", "......", "......"}},
                    ShapeCase{"LineToDownAndUpLeaveOutTheEndPoint",
                              [](TCanvas& c) {
                                  // The same rule for both vertical directions: downwards draws
                                  // rows 0 to 3, upwards rows 4 to 2.
                                  c.MoveTo(1, 0);
                                  c.LineTo(1, 4);
                                  c.MoveTo(4, 4);
                                  c.LineTo(4, 1);
                              },
                              {".B....", ".B....", ".B..B.", ".B..B.", "....B."}},
                    ShapeCase{"LineToStartsWhereTheLastOneEnded",
                              [](TCanvas& c) {
                                  // The corner (3, 0) is left out by the first line and drawn as
                                  // the start of the second. The last call has no length and draws
                                  // nothing, so (3, 3) stays white.
                                  c.MoveTo(0, 0);
                                  c.LineTo(3, 0);
                                  c.LineTo(3, 3);
                                  c.LineTo(3, 3);
                              },
                              {"BBBB..", "...B..", "...B..", "......", "......"}},
                    ShapeCase{"LineToDiagonal",
                              [](TCanvas& c) {
                                  c.MoveTo(0, 0);
                                  c.LineTo(4, 4);
                              },
                              {"B.....", ".B....", "..B...", "...B..", "......"}},
                    ShapeCase{"LineToShallowRoundsAcrossToTheNearestRow",
                              [](TCanvas& c) {
                                  // The row is x / 3 rounded to the nearest: 0 and 0.33 give row
                                  // 0, 0.67 to 1.33 give row 1, and 1.67 at column 5 gives row 2.
                                  c.MoveTo(0, 0);
                                  c.LineTo(6, 2);
                              },
                              {"BB....", "..BBB.", ".....B", "......", "......"}},
                    // The gauge's centre line runs one row past the bottom.
                    ShapeCase{"LineToIsClippedAtTheEdges",
                              [](TCanvas& c) {
                                  // Both lines start and end outside the bitmap, and the part
                                  // inside must still be drawn from edge to edge.
                                  c.MoveTo(-3, 1);
                                  c.LineTo(9, 1);
                                  c.MoveTo(5, -2);
                                  c.LineTo(5, 6);
                              },
                              {".....B", "BBBBBB", ".....B", ".....B", ".....B"}},
                    ShapeCase{"PenThreeWideIsCentredAcrossTheLine",
                              [](TCanvas& c) {
                                  // The width spreads to columns 1 to 3 around column 2 but adds
                                  // nothing at the ends: rows 1 to 3 are drawn, just as with a pen
                                  // of one.
                                  c.Pen()->SetWidth(3);
                                  c.MoveTo(2, 1);
                                  c.LineTo(2, 4);
                              },
                              {"......", ".BBB..", ".BBB..", ".BBB..", "......"}},
                    ShapeCase{"PenTwoWideAddsItsPixelBelow",
                              [](TCanvas& c) {
                                  // An even width has no middle pixel, so row 2 gets its second
                                  // row on the lower side, row 3.
                                  c.Pen()->SetWidth(2);
                                  c.MoveTo(1, 2);
                                  c.LineTo(5, 2);
                              },
                              {"......", "......", ".BBBB.", ".BBBB.", "......"}},
                    ShapeCase{"PenBelowOneWideDrawsOnePixel",
                              [](TCanvas& c) {
                                  // A width of 0 counts as 1 and does not make the line vanish.
                                  c.Pen()->SetWidth(0);
                                  c.MoveTo(1, 3);
                                  c.LineTo(4, 3);
                              },
                              {"......", "......", "......", ".BBB..", "......"}}),
    [](const auto& info) { return info.param.name; });

namespace {

// A single-pixel blend: source is combined with dest under mode and must give expected.
struct CopyModeCase {
    const char* name;
    TCopyMode mode;
    TColor source;
    TColor dest;
    TColor expected;
};

void PrintTo(const CopyModeCase& row, std::ostream* out) {
    *out << row.name;
}

// Each copy mode row is paired with each destination format, so a new row is tested in both
// without further work.
class CopyModes : public testing::TestWithParam<std::tuple<CopyModeCase, TPixelFormat>> {};

} // namespace

// One pixel through CopyRect and Draw, into a destination in the device format and in 24 bits.
TEST_P(CopyModes, CombineSourceAndDestinationPixels) {
    const auto& [row, format] = GetParam();
    TBitmap source;
    Size(source, 1, 1);
    // The source keeps the device format throughout, so the 24-bit runs also cover a copy between
    // two different formats.
    source.Canvas()->SetPixels(0, 0, row.source);
    for (const bool byDraw : {false, true}) {
        // Three pixels wide with the copy aimed at the middle one, so that a write spilling to
        // either side shows in the white neighbours.
        TBitmap dest;
        Size(dest, 3, 1, format);
        dest.Canvas()->SetPixels(1, 0, row.dest);
        // The mode is set on the canvas being drawn to; the source's canvas is left at its
        // default.
        dest.Canvas()->SetCopyMode(row.mode);
        if (byDraw)
            dest.Canvas()->Draw(1, 0, source);
        else
            dest.Canvas()->CopyRect(Rect(1, 0, 2, 1), *source.Canvas(), Rect(0, 0, 1, 1));
        EXPECT_EQ(dest.Canvas()->Pixels(1, 0), row.expected) << (byDraw ? "Draw" : "CopyRect");
        EXPECT_EQ(dest.Canvas()->Pixels(0, 0), clWhite);
        EXPECT_EQ(dest.Canvas()->Pixels(2, 0), clWhite);
    }
}

// The inversion worked byte by byte: 0x12 ^ 0xA5 = 0xB7, 0x34 ^ 0xA5 = 0x91 and 0x56 ^ 0xA5 =
// 0xF3, hence 0xB791F3. The three bytes of 0x123456 differ, so a mix-up of channels shows as well.
INSTANTIATE_TEST_SUITE_P(
    Canvas, CopyModes,
    testing::Combine(
        testing::Values(
            CopyModeCase{"SrcCopyTakesTheSource", cmSrcCopy, 0x123456, 0xA5A5A5, 0x123456},
            CopyModeCase{"SrcInvertXorsEachBit", cmSrcInvert, 0x123456, 0xA5A5A5, 0xB791F3},
            CopyModeCase{"SrcInvertOntoBlackGivesTheSource", cmSrcInvert, 0x123456, clBlack,
                         0x123456},
            CopyModeCase{"SrcInvertOfItselfGivesBlack", cmSrcInvert, 0x123456, 0x123456, clBlack},
            CopyModeCase{"BlacknessIgnoresTheSource", cmBlackness, clWhite, 0xA5A5A5, clBlack}),
        testing::Values(pfDevice, pf24bit)),
    [](const auto& info) {
        // The format has to be part of the name: each row runs twice, and GoogleTest refuses two
        // tests of the same name in a suite.
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == pf24bit ? "Into24Bit" : "IntoDevice");
    });

TEST(Canvas, CopyRectOntoItselfReadsThePixelsAsTheyWere) {
    TBitmap bitmap;
    Size(bitmap, 4, 1);
    TCanvas& canvas = *bitmap.Canvas();
    canvas.SetPixels(0, 0, Red);
    canvas.SetPixels(1, 0, Blue);
    // Source and destination overlap by two columns. Copying left to right in place would read
    // pixels already overwritten and give "RRRR" instead of "RRB.".
    canvas.CopyRect(Rect(1, 0, 4, 1), canvas, Rect(0, 0, 3, 1));
    EXPECT_EQ(Rows(bitmap), std::vector<std::string>{"RRB."});

    // How the gauge blackens its bitmap before composing on it.
    canvas.SetCopyMode(cmBlackness);
    canvas.CopyRect(Rect(0, 0, 4, 1), canvas, Rect(0, 0, 4, 1));
    EXPECT_EQ(Rows(bitmap), std::vector<std::string>{"KKKK"});
}

TEST(Canvas, DrawIsClippedAndLeavesPixelsWithoutSourceAlone) {
    TBitmap source;
    Size(source, 3, 2);
    source.Canvas()->Brush()->SetColor(Red);
    source.Canvas()->FillRect(Rect(0, 0, 3, 2));
    source.Canvas()->SetPixels(0, 0, Blue);

    TBitmap dest;
    Size(dest, 4, 3);
    // At -1 the source's first column falls off the left, taking the blue corner with it, and its
    // second row falls below the bottom. At (3, -1) only the first pixel of the second row lands.
    // A blue pixel in the result would mean that clipping moved the destination without moving the
    // source along.
    dest.Canvas()->Draw(-1, 2, source);
    dest.Canvas()->Draw(3, -1, source);
    EXPECT_EQ(Rows(dest), (std::vector<std::string>{"...R", "....", "RR.."}));

    // A source rectangle reaching past its picture copies only what the picture has.
    TBitmap partial;
    Size(partial, 4, 1);
    // The rectangle asks for columns 1 to 4 of a picture three wide. Columns 1 and 2 exist and are
    // copied; the other two destination pixels keep their white.
    partial.Canvas()->CopyRect(Rect(0, 0, 4, 1), *source.Canvas(), Rect(1, 1, 5, 2));
    EXPECT_EQ(Rows(partial), std::vector<std::string>{"RR.."});
}

TEST(Canvas, CopyRectScalesByWholePixels) {
    TBitmap source;
    Size(source, 2, 1);
    source.Canvas()->SetPixels(0, 0, Red);
    source.Canvas()->SetPixels(1, 0, Blue);
    TBitmap dest;
    Size(dest, 5, 2);
    // Column x takes source column x * 2 / 5 rounded down: 0, 0, 0, 1, 1. Colours are not blended
    // at the border, or a '?' would appear there.
    dest.Canvas()->CopyRect(Rect(0, 0, 5, 2), *source.Canvas(), Rect(0, 0, 2, 1));
    EXPECT_EQ(Rows(dest), (std::vector<std::string>{"RRRBB", "RRRBB"}));
}

TEST(Canvas, DefaultsAreSourceCopyBlackPenOfOneAndWhiteBrush) {
    TBitmap bitmap;
    Size(bitmap, 3, 2);
    TCanvas& canvas = *bitmap.Canvas();
    EXPECT_EQ(canvas.CopyMode(), cmSrcCopy);
    canvas.SetPixels(2, 1, Red);
    // Painting over the red pixel makes the default white brush visible, which it would not be on
    // the white background.
    canvas.FillRect(Rect(2, 1, 3, 2));
    // No MoveTo comes first, so this also checks that the pen starts at (0, 0).
    canvas.LineTo(2, 0);
    EXPECT_EQ(Rows(bitmap), (std::vector<std::string>{"KK.", "..."}));
}

TEST(Canvas, SystemColoursResolveFromThePaletteOfTheMomentTheyAreDrawn) {
    const struct {
        TColor color;
        QPalette::ColorRole role;
    } mapping[] = {{clWindow, QPalette::Base},
                   {clWindowFrame, QPalette::Shadow},
                   {clWindowText, QPalette::Text},
                   {clHighlight, QPalette::Highlight},
                   {clBtnFace, QPalette::Button}};
    // The palette belongs to the whole application, so it must be put back or later tests would
    // see the changed colours.
    const QPalette before = QGuiApplication::palette();
    QPalette changed = before;
    // Each role gets a colour of its own, so a system colour tied to the wrong role cannot match
    // by accident. For example, clHighlight at index 3 becomes 31, 32, 33.
    for (int i = 0; i < static_cast<int>(std::size(mapping)); ++i)
        changed.setColor(mapping[i].role, QColor(10 * i + 1, 10 * i + 2, 10 * i + 3));
    QGuiApplication::setPalette(changed);
    TBitmap bitmap;
    Size(bitmap, static_cast<int>(std::size(mapping)), 2);
    for (int i = 0; i < static_cast<int>(std::size(mapping)); ++i) {
        EXPECT_EQ(ColorToRGB(mapping[i].color), RGBToColor(10 * i + 1, 10 * i + 2, 10 * i + 3))
            << "role " << mapping[i].role;
        bitmap.Canvas()->Brush()->SetColor(mapping[i].color);
        // Each colour fills its own column of row 0; row 1 stays free for the fill made after the
        // palette is restored.
        bitmap.Canvas()->FillRect(Rect(i, 0, i + 1, 1));
    }
    QGuiApplication::setPalette(before);

    // What was drawn keeps the colours of its moment; what is drawn now takes the palette's.
    bitmap.Canvas()->Brush()->SetColor(clHighlight);
    bitmap.Canvas()->FillRect(Rect(0, 1, 1, 2));
    // Column 3 was filled with clHighlight under the changed palette. It still reads 31, 32, 33,
    // so the bitmap holds the resolved colour and not a reference to the palette.
    EXPECT_EQ(bitmap.Canvas()->Pixels(3, 0), RGBToColor(31, 32, 33));
    const QColor highlight = before.color(QPalette::Highlight);
    EXPECT_EQ(bitmap.Canvas()->Pixels(0, 1),
              RGBToColor(highlight.red(), highlight.green(), highlight.blue()));

    // An index the layer does not map reads black; a plain colour stays as it is.
    EXPECT_EQ(ColorToRGB(clSystemColor | 1), clBlack);
    EXPECT_EQ(ColorToRGB(0x123456), 0x123456);
}

// Pictures of the device format are copied row by row, the others pixel by pixel: both ways give
// the same pixels, for a scaled, clipped copy reaching past its source and one onto itself.
TEST(Canvas, CopyRectGivesTheSamePixelsInEveryFormat) {
    // Red follows the column and green the row, so a pixel fetched from the wrong place shows. The
    // seed shifts red, which keeps the source and destination patterns apart.
    const auto pattern = [](TBitmap& bitmap, TPixelFormat format, int seed) {
        Size(bitmap, 7, 5, format);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                bitmap.Canvas()->SetPixels(x, y, RGBToColor(x * 37 + seed, y * 51, (x ^ y) * 29));
    };
    // The first copy stretches 3 x 3 pixels to 11 x 6 and is cut at the left, right and bottom.
    // The second asks for source columns 3 to 10 and rows 2 to 7, of which only columns up to 6
    // and rows up to 4 exist. The third moves the picture one pixel right and down over itself.
    const struct {
        const char* name;
        TCopyMode mode;
        TRect dest;
        TRect source;
        bool ontoItself;
    } copies[] = {
        {"scaled up and clipped", cmSrcCopy, Rect(-2, 1, 9, 7), Rect(1, 0, 4, 3), false},
        {"scaled down, past the source", cmSrcInvert, Rect(0, 0, 4, 3), Rect(3, 2, 11, 8), false},
        {"onto itself", cmSrcInvert, Rect(1, 1, 7, 5), Rect(0, 0, 6, 4), true},
        {"blackness", cmBlackness, Rect(2, -1, 5, 3), Rect(0, 0, 1, 1), false}};
    for (const auto& copy : copies) {
        // One list of pixels for each format. Comparing them proves only that the formats agree;
        // what the right pixels are is settled by the tests with fixed expectations.
        std::vector<std::vector<std::string>> results;
        for (const TPixelFormat format : {pfDevice, pf24bit}) {
            TBitmap source;
            TBitmap dest;
            pattern(source, format, 3);
            pattern(dest, format, 90);
            // For a copy onto itself the source is also the target, and dest goes unused.
            TBitmap& target = copy.ontoItself ? source : dest;
            target.Canvas()->SetCopyMode(copy.mode);
            target.Canvas()->CopyRect(copy.dest, *source.Canvas(), copy.source);
            std::vector<std::string> pixels;
            // Colours are kept as numbers because Rows would turn the pattern's colours into '?'
            // and hide differences between them.
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 7; ++x)
                    pixels.push_back(std::to_string(target.Canvas()->Pixels(x, y)));
            results.push_back(pixels);
        }
        EXPECT_EQ(results[0], results[1]) << copy.name;
    }
}
