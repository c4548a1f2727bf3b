/*
 * Checks how a speed button draws its glyph and when it stays down, mostly by comparing grabbed
 * images. The fixture shows a button with a small glyph and keeps its untouched look in released,
 * which the tests compare with later grabs to tell whether the button has come fully up again.
 */
#include "platform/widgets/SpeedButton.h"

#include "tests/FillBitmap.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace nerilo;

namespace {

constexpr QRgb Olive = 0xFF808000;
constexpr QRgb Black = 0xFF000000;

// A 9 x 8 glyph on olive with a black bar in row 2, columns 1..7.
QImage BarGlyph() {
    QImage glyph(9, 8, QImage::Format_RGB32);
    glyph.fill(Olive);
    for (int x = 1; x <= 7; ++x)
        glyph.setPixel(x, 2, Black);
    return glyph;
}

class ShownSpeedButton : public testing::Test {
protected:
    void SetUp() override {
        button->SetParent(&form);
        button->SetBounds(10, 10, 23, 22);
        TBitmap glyph;
        FillBitmap(glyph, BarGlyph());
        button->SetGlyph(glyph);
        form.resize(60, 50);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        released = Shown();
    }

    QImage Shown() { return button->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Where the glyph's (0, 0) lands: centred, and one pixel down and right when pressed.
    static QPoint GlyphOrigin(bool pressed) {
        const int shift = pressed ? 1 : 0;
        // For the 23 x 22 button and 9 x 8 glyph this is (7, 7) released and (8, 8) pressed.
        return {(23 - 9) / 2 + shift, (22 - 8) / 2 + shift};
    }

    QWidget form;
    TSpeedButton* button = new TSpeedButton(nullptr);
    QImage released;
};

TEST_F(ShownSpeedButton, DrawsTheBottomLeftColourOfItsGlyphTransparent) {
    // An empty glyph exposes the bare face, which is what must show through wherever the glyph is
    // olive; released still holds the look with the glyph.
    button->SetGlyph(TBitmap());
    const QImage face = Shown();
    const QPoint origin = GlyphOrigin(false);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 9; ++x) {
            const QPoint at = origin + QPoint(x, y);
            const bool black = y == 2 && x >= 1 && x <= 7;
            EXPECT_EQ(released.pixel(at), black ? Black : face.pixel(at))
                << "glyph pixel " << x << ", " << y;
        }
}

TEST_F(ShownSpeedButton, StaysPressedWhileDownOnlyWithAGroup) {
    // With no group index set, the call must change neither the state nor a single pixel.
    button->SetDown(true);
    EXPECT_FALSE(button->Down());
    EXPECT_EQ(Shown(), released);

    button->SetGroupIndex(333553);
    button->SetDown(true);
    EXPECT_TRUE(button->Down());
    const QImage down = Shown();
    EXPECT_NE(down, released);
    const QPoint origin = GlyphOrigin(true);
    EXPECT_EQ(down.pixel(origin + QPoint(1, 2)), Black);
    EXPECT_EQ(down.pixel(origin + QPoint(7, 2)), Black);

    // Leaving the group lets it up.
    button->SetGroupIndex(0);
    EXPECT_FALSE(button->Down());
    EXPECT_EQ(Shown(), released);
}

// The popup's release: the button is let up while the mouse still holds it.
TEST_F(ShownSpeedButton, DisableEnablePairBringsBackTheReleasedLookDuringAPress) {
    // The second round starts from whatever the first left behind, so a press state that was not
    // fully cleared would show up there.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first press" : "next press");
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
        button->SetGroupIndex(333553);
        button->SetDown(true);
        const QImage pressed = Shown();
        EXPECT_NE(pressed, released);
        EXPECT_EQ(pressed.pixel(GlyphOrigin(true) + QPoint(1, 2)), Black);

        button->SetDown(false);
        button->SetGroupIndex(0);
        // The mouse button is still held at this point, so it is the disabling that has to end
        // Qt's own press, as isDown() confirms below.
        button->SetEnabled(false);
        button->SetEnabled(true);
        EXPECT_FALSE(button->Down());
        EXPECT_FALSE(button->isDown());
        EXPECT_EQ(Shown(), released);
        // The release arrives after the press has already ended and must not alter the look.
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(Shown(), released);
    }
}

} // namespace
