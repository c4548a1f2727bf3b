/*
 * Checks how TPicture stores frames and how TImage enlarges and paints them. Pictures from
 * Numbered give neighbouring pixels different colours, so a shifted or wrongly scaled pixel is
 * noticed. The picture tests compare buffer addresses to tell a reused image from a new one, and
 * the painting tests use TImage::Replicate, itself checked against plain integer scaling, as the
 * expected result. The layout test compares TImage with the size and alignment seen under the
 * opposite X11 Render setting.
 */
#include "platform/widgets/Image.h"
#include "platform/graphics/Bitmap.h"
#include "tests/FillBitmap.h"

#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <utility>

using namespace nerilo;

// ImageOtherBuild.cpp: sizeof and alignof of TImage as the other build's header declares it.
std::pair<std::size_t, std::size_t> ImageLayoutInTheOtherBuild();

namespace {

// A picture whose every pixel has a colour of its own.
QImage Numbered(int width, int height) {
    // Red and green encode x and y and stay unique up to 128 pixels a side: 127 gives 255, while
    // 128 would give 257, which qRgb cuts to 1, the value for 0.
    QImage picture(width, height, QImage::Format_BGR888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x * 2 + 1, y * 2 + 1, (x + y) & 0xFF));
    return picture;
}

struct StretchCase {
    const char* name;
    QSize picture;
    QSize control;
};

void PrintTo(const StretchCase& row, std::ostream* out) {
    *out << row.name;
}

class Replicate : public testing::TestWithParam<StretchCase> {};

} // namespace

TEST_P(Replicate, EveryControlPixelShowsTheNearestPicturePixelBelowIt) {
    const StretchCase& row = GetParam();
    const QImage picture = Numbered(row.picture.width(), row.picture.height());
    const QImage enlarged = TImage::Replicate(picture, row.control.width(), row.control.height());
    ASSERT_EQ(enlarged.size(), row.control);
    for (int y = 0; y < row.control.height(); ++y)
        for (int x = 0; x < row.control.width(); ++x) {
            // Integer division rounds down. Going from 3 to 7 columns, x from 0 to 6 reads columns
            // 0, 0, 0, 1, 1, 2, 2; shrinking from 9 to 4 reads 0, 2, 4, 6.
            const int u = x * row.picture.width() / row.control.width();
            const int v = y * row.picture.height() / row.control.height();
            ASSERT_EQ(enlarged.pixel(x, y), picture.pixel(u, v)) << "at " << x << ", " << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Sizes, Replicate,
                         testing::Values(StretchCase{"FourTimes", {128, 128}, {512, 512}},
                                         StretchCase{"Uneven", {3, 5}, {7, 11}},
                                         StretchCase{"Shrunk", {9, 9}, {4, 4}},
                                         StretchCase{"SinglePixel", {1, 1}, {5, 3}}),
                         [](const auto& info) { return info.param.name; });

TEST(Picture, KeepsTheAssignedFrameWhenTheBitmapChangesOrGoes) {
    int changes = 0;
    TPicture picture([&changes] { ++changes; });
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetWidth(4);
    bitmap->SetHeight(4);
    picture.Assign(bitmap.get());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(picture.Image(), bitmap->Image());

    // Drawing after Assign must change the bitmap alone; the picture goes on showing the white
    // pixel it took.
    bitmap->Canvas()->SetPixels(1, 1, clBlack);
    EXPECT_EQ(picture.Image().pixel(1, 1), qRgb(255, 255, 255));
    EXPECT_EQ(bitmap->Image().pixel(1, 1), qRgb(0, 0, 0));

    bitmap.reset();
    EXPECT_EQ(picture.Width(), 4);
    EXPECT_EQ(picture.Image().pixel(2, 2), qRgb(255, 255, 255));

    // Assigning null empties the picture and counts as a change, the second one; the drawing and
    // the freeing of the bitmap in between reported none.
    picture.Assign(nullptr);
    EXPECT_TRUE(picture.Empty());
    EXPECT_EQ(changes, 2);
}

// A frame assigned every pass: the bitmap is written again in place, the picture keeps its
// image, and a copy of the last frame that someone still holds keeps showing that frame.
TEST(Picture, TakesEachFrameIntoTheImageItKeeps) {
    TPicture picture([] {});
    TBitmap bitmap;
    FillBitmap(bitmap, Numbered(16, 8));
    // Row addresses identify pixel buffers: an unchanged address means the image was written in
    // place, a new one that it was copied or replaced.
    const std::uint8_t* const bitmapRows = bitmap.ScanLine(0);
    picture.Assign(&bitmap);
    const std::uint8_t* const pictureRows = picture.Image().constBits();
    // Copying a QImage shares its pixels, so this holds a second reference to the picture's buffer
    // until the end of the test.
    const QImage held = picture.Image();

    // Clears the top row: 16 pixels of three bytes each.
    std::memset(bitmap.ScanLine(0), 0, 3 * 16);
    EXPECT_EQ(bitmap.ScanLine(0), bitmapRows) << "the bitmap's pixels were shared and copied";
    EXPECT_EQ(picture.Image().pixel(0, 0), Numbered(16, 8).pixel(0, 0));
    picture.Assign(&bitmap);
    EXPECT_EQ(picture.Image(), bitmap.Image());
    EXPECT_EQ(held, Numbered(16, 8)) << "the held frame changed";
    // The buffer noted earlier still belongs to the held copy, so the new frame had to go into
    // another one.
    EXPECT_NE(picture.Image().constBits(), pictureRows) << "written into the held frame";

    // Now nobody else holds the picture's image: the next frame goes into it.
    const std::uint8_t* const keptRows = picture.Image().constBits();
    std::memset(bitmap.ScanLine(7), 0xff, 3 * 16);
    picture.Assign(&bitmap);
    EXPECT_EQ(picture.Image().constBits(), keptRows);
    EXPECT_EQ(picture.Image(), bitmap.Image());

    // Another size or format is a new image.
    bitmap.SetPixelFormat(pf32bit);
    picture.Assign(&bitmap);
    EXPECT_EQ(picture.Image().format(), bitmap.Image().format());
    EXPECT_EQ(picture.Image(), bitmap.Image());
    bitmap.SetWidth(4);
    picture.Assign(&bitmap);
    EXPECT_EQ(picture.Image(), bitmap.Image());
}

TEST(Image, ClassIsTheSameWithAndWithoutTheX11RenderPath) {
    // Code built with either setting can share TImage objects only if both agree on size and
    // alignment.
    EXPECT_EQ(ImageLayoutInTheOtherBuild(), std::make_pair(sizeof(TImage), alignof(TImage)));
}

TEST(Image, StretchedPictureCoversTheControlOpaquely) {
    TImage image(nullptr);
    image.SetBounds(0, 0, 512, 512);
    image.SetStretch(true);
    // WA_OpaquePaintEvent promises Qt that the widget paints every pixel itself, which an empty
    // picture cannot do even with stretching on.
    EXPECT_FALSE(image.testAttribute(Qt::WA_OpaquePaintEvent)) << "nothing to cover with yet";

    const QImage numbered = Numbered(128, 128);
    TBitmap bitmap;
    FillBitmap(bitmap, numbered);
    image.Picture()->Assign(&bitmap);
    EXPECT_TRUE(image.testAttribute(Qt::WA_OpaquePaintEvent));

    // QImage's == also compares formats, so the grab is brought to RGB32 before the comparison.
    const QImage shown = image.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, TImage::Replicate(numbered, 512, 512));
}

TEST(Image, UnstretchedPictureSmallerThanTheControlIsNotOpaque) {
    TImage image(nullptr);
    image.SetBounds(0, 0, 64, 64);
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetWidth(32);
    bitmap.SetHeight(32);
    image.Picture()->Assign(&bitmap);
    // A 32 x 32 picture leaves part of the 64 x 64 control unpainted, so the background behind it
    // is still needed. Turning on stretching alone, with no new Assign, must update the attribute.
    EXPECT_FALSE(image.testAttribute(Qt::WA_OpaquePaintEvent));
    image.SetStretch(true);
    EXPECT_TRUE(image.testAttribute(Qt::WA_OpaquePaintEvent));
}

TEST(Image, OnScreenStretchWritesOnlyItsOwnUncoveredPixels) {
    // The image sits inside a window, partly under an opaque sibling; what the window shows
    // must be the enlarged picture around the sibling and the sibling itself.
    QWidget window;
    // Large enough to hold the whole image, which ends at 542 across and 532 down.
    window.setFixedSize(600, 560);
    TImage image(nullptr);
    image.SetParent(&window);
    image.SetBounds(30, 20, 512, 512);
    image.SetStretch(true);
    // Made after the image and therefore stacked above it. The filled background makes it opaque,
    // so any image pixel written under it would show up as something other than red.
    QWidget cover(&window);
    cover.setGeometry(100, 100, 40, 30);
    cover.setAutoFillBackground(true);
    QPalette red = cover.palette();
    red.setColor(QPalette::Window, Qt::red);
    cover.setPalette(red);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QImage numbered = Numbered(128, 128);
    TBitmap bitmap;
    FillBitmap(bitmap, numbered);
    image.Picture()->Assign(&bitmap);
    // Paints at once instead of waiting for the event loop, so the grab below sees the new
    // picture.
    image.repaint();

    // Reads the window back from the screen, because QWidget::grab would render into a pixmap and
    // bypass on-screen painting.
    const QImage shown =
        window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage expected = TImage::Replicate(numbered, 512, 512);
    const QRect coverArea = cover.geometry();
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            // Moves from image to window coordinates: image pixel 70, 80 is window pixel 100, 100,
            // the first one under the cover.
            const QPoint at(30 + x, 20 + y);
            const QRgb want = coverArea.contains(at) ? qRgb(255, 0, 0) : expected.pixel(x, y);
            ASSERT_EQ(shown.pixel(at), want) << "at " << at.x() << ", " << at.y();
        }
}
