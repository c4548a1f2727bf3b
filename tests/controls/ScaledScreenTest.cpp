// The controls on a screen of two device pixels a logical one (QT_SCALE_FACTOR=2, set by the
// test's environment): layout and pixel rules hold in logical pixels, every logical pixel a
// control draws itself reaches the device as a 2 x 2 block of one colour, never smoothed, and
// what the Qt style draws keeps the device's resolution.

#include "controls/QorGauge.h"
#include "controls/QorSpinEdit.h"
#include "controls/QorSpinEditPrivate.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Panel.h"
#include "platform/widgets/SpeedButton.h"
#include "platform/widgets/UpDown.h"
#include "tests/FillBitmap.h"
#include "tests/e2e/ProbePattern.h"

#include <QApplication>
#include <QFont>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

using namespace nerilo;

namespace {

constexpr int Ratio = 2;

// Where an image first holds two colours within one block x block square of its grid.
std::optional<QPoint> MixedBlock(const QImage& image, int block) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(x - x % block, y - y % block))
                return QPoint(x / block, y / block);
    return std::nullopt;
}

// One pixel of each block x block square.
QImage Shrunk(const QImage& image, int block) {
    QImage small(image.width() / block, image.height() / block, QImage::Format_RGB32);
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x)
            small.setPixel(x, y, image.pixel(x * block, y * block));
    return small;
}

QImage Grabbed(QWidget& widget, const QRect& part = QRect(QPoint(0, 0), QSize(-1, -1))) {
    return widget.grab(part).toImage().convertToFormat(QImage::Format_RGB32);
}

class ScaledScreen : public testing::Test {
protected:
    void SetUp() override {
        // Without the scale every check below would pass at one device pixel a logical one.
        ASSERT_EQ(qApp->devicePixelRatio(), Ratio) << "run with QT_SCALE_FACTOR=2";
    }

    void Show(QWidget& window) {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_EQ(window.devicePixelRatio(), Ratio);
    }
};

// --- The picture ---------------------------------------------------------------------------

struct PictureCase {
    const char* name;
    QSize picture;
    QSize control;
    bool stretch;
};

void PrintTo(const PictureCase& row, std::ostream* out) {
    *out << row.name;
}

class ScaledPicture : public ScaledScreen, public testing::WithParamInterface<PictureCase> {};

// Logical pixel (x, y) shows picture pixel (x * pw / cw, y * ph / ch) stretched, or the pixel
// itself unstretched, as a 2 x 2 device block: 8 x 8 for the main window's four-times view.
TEST_P(ScaledPicture, EachLogicalPixelIsATwoByTwoBlockOfItsPicturePixel) {
    const PictureCase& row = GetParam();
    QWidget window;
    window.resize(row.control + QSize(20, 20));
    TImage image(nullptr);
    image.setParent(&window);
    image.SetBounds(10, 10, row.control.width(), row.control.height());
    image.SetStretch(row.stretch);
    const QImage picture = ProbePicture(row.picture.width(), row.picture.height(), 0);
    TBitmap bitmap;
    FillBitmap(bitmap, picture);
    image.Picture()->Assign(&bitmap);
    Show(window);

    const int pictureBlock = row.stretch ? Ratio * row.control.width() / row.picture.width() : 0;
    const bool wholeFactor =
        row.stretch && row.control.width() % row.picture.width() == 0 && pictureBlock > Ratio;
    {
        const QImage shown = Grabbed(image);
        ASSERT_EQ(shown.size(), row.control * Ratio);
        if (wholeFactor) {
            const std::optional<QPoint> mixed = MixedBlock(shown, pictureBlock);
            EXPECT_FALSE(mixed) << "picture pixel " << mixed->x() << ", " << mixed->y()
                                << " is not one colour";
        }
        const std::optional<QPoint> mixed = MixedBlock(shown, Ratio);
        ASSERT_FALSE(mixed) << "logical pixel " << mixed->x() << ", " << mixed->y()
                            << " is not one colour";
        const QImage logical = Shrunk(shown, Ratio);
        const QSize covered = row.stretch ? row.control : row.picture.boundedTo(row.control);
        int wrong = 0;
        for (int y = 0; y < covered.height(); ++y)
            for (int x = 0; x < covered.width(); ++x) {
                const QPoint from = row.stretch
                                        ? QPoint(x * row.picture.width() / row.control.width(),
                                                 y * row.picture.height() / row.control.height())
                                        : QPoint(x, y);
                if (logical.pixel(x, y) != picture.pixel(from) && wrong++ < 5)
                    ADD_FAILURE() << "logical pixel " << x << ", " << y;
            }
        EXPECT_EQ(wrong, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ScaledScreen, ScaledPicture,
    testing::Values(PictureCase{"FourTimes", {128, 128}, {512, 512}, true},
                    PictureCase{"NotWholeFactors", {100, 60}, {150, 150}, true},
                    PictureCase{"Unstretched", {40, 30}, {60, 60}, false}),
    [](const testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

// --- The spin edit and its gauge ------------------------------------------------------------

class GaugedSpinEdit : public TQorSpinEdit {
public:
    GaugedSpinEdit()
        : TQorSpinEdit(nullptr) {}
    TQorGauge& Gauge() const { return *TQorSpinEditPrivate::Of(*this).FGauge; }
};

template <class TControlClass> TControlClass* FindControl(QWidget& root) {
    for (QWidget* child : root.findChildren<QWidget*>())
        if (auto* control = dynamic_cast<TControlClass*>(child))
            return control;
    return nullptr;
}

constexpr QRgb BaseRgb = qRgb(250, 240, 230);
constexpr QRgb FaceRgb = qRgb(90, 100, 110);
constexpr QRgb FrameRgb = qRgb(0, 0, 96);
constexpr QRgb HighlightRgb = qRgb(0, 120, 215);

// The main window's density box: DejaVu Sans at 11 pixels, 1..8, laid out 75 x 28.
class ScaledSpinEdit : public ScaledScreen {
protected:
    void SetUp() override {
        ScaledScreen::SetUp();
        saved = QApplication::palette();
        QPalette palette = saved;
        palette.setColor(QPalette::Base, BaseRgb);
        palette.setColor(QPalette::Button, FaceRgb);
        palette.setColor(QPalette::Shadow, FrameRgb);
        palette.setColor(QPalette::Highlight, HighlightRgb);
        QApplication::setPalette(palette);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(11);
        window.setFont(font);
        window.resize(200, 80);
        edit->SetParent(&window);
        edit->SetMaxValue(8);
        edit->SetMinValue(1);
        edit->SetPrecision(0);
        edit->SetTrackBarEnabled(false);
        edit->SetBounds(10, 20, 75, 10);
        Show(window);
    }
    void TearDown() override { QApplication::setPalette(saved); }

    QPalette saved;
    QWidget window;
    GaugedSpinEdit* edit = new GaugedSpinEdit;
};

TEST_F(ScaledSpinEdit, KeepsItsLayoutInLogicalPixels) {
    // The smallest height the font allows, as on an unscaled screen; the children lie in the
    // client area, 2 pixels in.
    EXPECT_EQ(edit->geometry(), QRect(10, 20, 75, 28));
    EXPECT_EQ(edit->Gauge().geometry(), QRect(2, 20, 71, 7));
    auto* upDown = FindControl<TUpDown>(*edit);
    ASSERT_NE(upDown, nullptr);
    EXPECT_EQ(upDown->geometry(), QRect(2, 1, 16, 17));
    EXPECT_EQ(upDown->parentWidget()->geometry(), QRect(54, 2, 19, 19));
    EXPECT_EQ(Grabbed(*edit).size(), QSize(150, 56));
}

// The up-down's arrows come from the Qt style at the device's resolution, pixel for pixel as a
// plain tool button of theirs draws itself, never a logical-size picture enlarged.
TEST_F(ScaledSpinEdit, ArrowsAreTheStylesOwnAtDeviceResolution) {
    auto* upDown = FindControl<TUpDown>(*edit);
    ASSERT_NE(upDown, nullptr);
    // The arrows are the up-down's upper and lower halves.
    const int upper = upDown->height() / 2;
    const std::pair<QRect, Qt::ArrowType> arrows[] = {
        {QRect(0, 0, upDown->width(), upper), Qt::UpArrow},
        {QRect(0, upper, upDown->width(), upDown->height() - upper), Qt::DownArrow}};
    for (const auto& [arrow, arrowType] : arrows) {
        SCOPED_TRACE(arrowType == Qt::UpArrow ? "up" : "down");
        QWidget plainWindow;
        plainWindow.resize(arrow.size() + QSize(20, 20));
        auto* plain = new QToolButton(&plainWindow);
        plain->setArrowType(arrowType);
        plain->setGeometry(QRect(QPoint(10, 10), arrow.size()));
        Show(plainWindow);
        const QImage shown = Grabbed(*upDown, arrow);
        ASSERT_EQ(shown.size(), arrow.size() * Ratio);
        EXPECT_EQ(shown, Grabbed(*plain));
        EXPECT_TRUE(MixedBlock(shown, Ratio)) << "no detail finer than a logical pixel";
    }
}

// Value 4 of 1..8: the frame in the button face, the bar over columns 1..30, the edit's
// background up to the frame; each logical column two device columns, each row two rows.
TEST_F(ScaledSpinEdit, GaugeDrawsItsColumnsInLogicalPixels) {
    edit->SetValue(4);
    {
        const QImage shown = Grabbed(edit->Gauge());
        ASSERT_EQ(shown.size(), QSize(142, 14));
        const std::optional<QPoint> mixed = MixedBlock(shown, Ratio);
        ASSERT_FALSE(mixed) << "logical pixel " << mixed->x() << ", " << mixed->y()
                            << " is not one colour";
        const QImage logical = Shrunk(shown, Ratio);
        for (int y = 0; y < 7; ++y) {
            std::string row;
            for (int x = 0; x < 71; ++x) {
                const QRgb pixel = logical.pixel(x, y);
                row += pixel == FaceRgb        ? 'F'
                       : pixel == BaseRgb      ? '.'
                       : pixel == HighlightRgb ? 'B'
                                               : '?';
            }
            const bool frameRow = y == 0 || y == 6;
            const std::string expected =
                frameRow ? std::string(71, 'F')
                         : 'F' + std::string(30, 'B') + std::string(39, '.') + 'F';
            EXPECT_EQ(row, expected) << "row " << y;
        }
    }
}

// --- Glyphs --------------------------------------------------------------------------------

constexpr QRgb Olive = 0xFF808000;
constexpr QRgb Black = 0xFF000000;

// A 9 x 8 glyph on olive, the transparent colour, with a black bar in row 2, columns 1..7.
TEST_F(ScaledScreen, GlyphPixelsAreTwoByTwoBlocksUpAndPressed) {
    QWidget window;
    window.resize(60, 50);
    auto* button = new TSpeedButton(nullptr);
    button->SetParent(&window);
    button->SetBounds(10, 10, 23, 22);
    QImage strip(9, 8, QImage::Format_RGB32);
    strip.fill(Olive);
    for (int x = 1; x <= 7; ++x)
        strip.setPixel(x, 2, Black);
    TBitmap glyph;
    FillBitmap(glyph, strip);
    button->SetGlyph(glyph);
    Show(window);

    for (const bool pressed : {false, true}) {
        SCOPED_TRACE(pressed ? "pressed" : "up");
        button->setDown(pressed);
        const QImage shown = Grabbed(*button);
        const QImage bare = [&] {
            button->SetGlyph(TBitmap());
            const QImage without = Grabbed(*button);
            button->SetGlyph(glyph);
            return without;
        }();
        ASSERT_EQ(shown.size(), QSize(46, 44));
        // Centred in logical pixels, one logical pixel down and right when pressed.
        const int shift = pressed ? 1 : 0;
        const QPoint origin((23 - 9) / 2 + shift, (22 - 8) / 2 + shift);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 9; ++x) {
                const bool black = y == 2 && x >= 1 && x <= 7;
                for (int dy = 0; dy < Ratio; ++dy)
                    for (int dx = 0; dx < Ratio; ++dx) {
                        const QPoint at = (origin + QPoint(x, y)) * Ratio + QPoint(dx, dy);
                        EXPECT_EQ(shown.pixel(at), black ? Black : bare.pixel(at))
                            << "glyph pixel " << x << ", " << y << " at device " << at.x() << ", "
                            << at.y();
                    }
            }
    }

    // The style greys the disabled glyph at its own size: the bar's pixels still land in 2 x 2
    // blocks (the transparent ones show the style's face, at the device's resolution).
    button->setDown(false);
    button->SetEnabled(false);
    const QImage disabled = Grabbed(*button);
    const QPoint origin((23 - 9) / 2, (22 - 8) / 2);
    for (int x = 1; x <= 7; ++x) {
        const QPoint at = (origin + QPoint(x, 2)) * Ratio;
        const QRgb corner = disabled.pixel(at);
        EXPECT_NE(corner, Black) << "bar pixel " << x << " is not greyed";
        for (const QPoint step : {QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)})
            EXPECT_EQ(disabled.pixel(at + step), corner) << "bar pixel " << x;
    }
}

} // namespace
