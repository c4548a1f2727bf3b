// The spin edit's popup track bar on a shown window, driven by the mouse through the window
// system: where the popup shows, where its thumb stands, what a drag sets, and what a press of
// another button or a value change while the popup is hidden leaves alone.

#include "controls/PopupForm.h"
#include "controls/QorSpinEdit.h"

#include "platform/runtime/NumberText.h"
#include "platform/widgets/Panel.h"
#include "platform/widgets/SpeedButton.h"
#include "platform/widgets/TrackBar.h"
#include "tests/WidgetProbes.h"
#include "tests/controls/DropGlyphs.h"
#include "tests/platform/PrintQString.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace nerilo;

namespace {

// The popup a spin edit owns: a window of its own, found among the top-level widgets.
TPopupForm* PopupOf(const TQorSpinEdit& edit) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* popup = dynamic_cast<TPopupForm*>(window); popup && popup->Owner() == &edit)
            return popup;
    return nullptr;
}

// A shown, active window with a spin edit of the defaults (0..100, drop button shown,
// horizontal popup 150 long) at 75 x 28, in the Fusion style, whose track bar rectangles these
// tests know. Every press, move and release goes through the window, as the pointer's do, and
// the button keeps them from the press on, as the window system's implicit grab does.
class PopupOnWindow : public testing::Test {
protected:
    void SetUp() override {
        SetDecimalSeparator(u'.');
        FFormerStyle = QApplication::style()->name();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        window.setGeometry(200, 150, 320, 120);
        se = new TQorSpinEdit(nullptr);
        se->SetParent(&window);
        se->SetBounds(20, 30, 75, 28);
        se->SetOnChange([this](TComponent*) { ++changes; });
        dropButton = FindControl<TSpeedButton>(*se);
        popup = PopupOf(*se);
        ASSERT_NE(dropButton, nullptr);
        ASSERT_NE(popup, nullptr);
        trackBar = FindControl<TTrackBar>(*popup);
        ASSERT_NE(trackBar, nullptr);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override {
        delete se;
        QApplication::setStyle(QStyleFactory::create(FFormerStyle));
        SetDecimalSeparator(FSeparator);
    }

    // A point of the drop button, in the window's coordinates.
    QPoint OnButton(QPoint at) const { return dropButton->mapTo(&window, at); }
    QPoint ScreenOf(QPoint atButton) const { return dropButton->mapToGlobal(atButton); }

    void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(window.windowHandle(), button, {}, OnButton(at));
        QCoreApplication::processEvents();
    }
    void Move(QPoint at) {
        QTest::mouseMove(window.windowHandle(), OnButton(at));
        QCoreApplication::processEvents();
    }
    void Release(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseRelease(window.windowHandle(), button, {}, OnButton(at));
        QCoreApplication::processEvents();
    }

    QImage ShownButton() const {
        return dropButton->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The middle of the thumb as the screen shows it.
    QPoint ThumbMiddleOnScreen() const {
        const TRect thumb = trackBar->GetThumbRect();
        return trackBar->mapToGlobal(
            QPoint(thumb.Left + thumb.Width() / 2, thumb.Top + thumb.Height() / 2));
    }

    QWidget window;
    TQorSpinEdit* se = nullptr;
    TSpeedButton* dropButton = nullptr;
    TPopupForm* popup = nullptr;
    TTrackBar* trackBar = nullptr;
    int changes = 0;

private:
    QString FFormerStyle;
    QChar FSeparator = DecimalSeparator();
};

// The middle of the drop button, where the presses go unless a row says otherwise.
const QPoint ButtonMiddle{6, 8};

// --- Where it shows --------------------------------------------------------------------------

struct PlaceRow {
    const char* name;
    std::function<void(TQorSpinEdit&)> setup;
    QPoint press; // in the drop button
    QSize size;
    int position;
};

void PrintTo(const PlaceRow& row, std::ostream* out) {
    *out << row.name;
}

class Placement : public PopupOnWindow, public testing::WithParamInterface<PlaceRow> {};

// Beside the button's edge on the side the orientation opens to, and moved along the track so
// that the thumb's middle lies one pixel beyond the press point: the placement counts the
// panel's inset as 4 where the panel in fact insets the track bar by 5.
TEST_P(Placement, PutsTheThumbAtTheValueUnderThePressPoint) {
    const PlaceRow& row = GetParam();
    if (row.setup)
        row.setup(*se);
    const int before = changes;
    const QString text = se->Text();
    Press(row.press);

    ASSERT_TRUE(popup->Visible());
    EXPECT_EQ(popup->geometry().size(), row.size);
    EXPECT_EQ(trackBar->Position(), row.position);
    EXPECT_EQ(trackBar->geometry(), QRect(QPoint(5, 5), row.size - QSize(10, 10)))
        << "inside the panel's bevel and border";
    const QPoint pressed = ScreenOf(row.press);
    const bool isVertical = se->TrackBarOrientation() == trVertical;
    if (isVertical) {
        EXPECT_EQ(popup->geometry().left(), ScreenOf({dropButton->width(), 0}).x());
        EXPECT_EQ(ThumbMiddleOnScreen().y(), pressed.y() + 1);
    } else {
        EXPECT_EQ(popup->geometry().top(), ScreenOf({0, dropButton->height()}).y());
        EXPECT_EQ(ThumbMiddleOnScreen().x(), pressed.x() + 1);
    }
    EXPECT_TRUE(dropButton->Down());
    EXPECT_EQ(dropButton->GroupIndex(), 333553);
    EXPECT_EQ(se->SelLength(), 0);
    EXPECT_EQ(se->Text(), text) << "the press sets nothing";
    EXPECT_EQ(changes, before);

    Release(row.press);
    EXPECT_FALSE(popup->Visible());
}

const auto SetValue = [](double value) {
    return [value](TQorSpinEdit& edit) {
        edit.SetValue(value);
    };
};
const auto Vertical = [](std::function<void(TQorSpinEdit&)> more = {}) {
    return [more](TQorSpinEdit& edit) {
        edit.SetTrackBarOrientation(trVertical);
        if (more)
            more(edit);
    };
};

INSTANTIATE_TEST_SUITE_P(
    SpinEdit, Placement,
    testing::Values(
        PlaceRow{"defaults", {}, ButtonMiddle, {150, 35}, 0},
        PlaceRow{"mid_range", SetValue(50), ButtonMiddle, {150, 35}, 500},
        PlaceRow{"maximum", SetValue(100), ButtonMiddle, {150, 35}, 1000},
        PlaceRow{"pressed_near_a_corner", SetValue(30), {1, 15}, {150, 35}, 300},
        PlaceRow{"non_zero_minimum",
                 [](TQorSpinEdit& edit) {
                     edit.SetMinValue(-20);
                     edit.SetMaxValue(20);
                     edit.SetValue(-10);
                 },
                 ButtonMiddle,
                 {150, 35},
                 250},
        PlaceRow{"longest",
                 [](TQorSpinEdit& edit) { edit.SetTrackBarWidth(300); },
                 ButtonMiddle,
                 {300, 35},
                 0},
        PlaceRow{"width_below_the_shortest",
                 [](TQorSpinEdit& edit) {
                     edit.SetTrackBarWidth(20);
                     edit.SetValue(75);
                 },
                 ButtonMiddle,
                 {50, 35},
                 750},
        PlaceRow{"vertical_minimum_at_the_bottom", Vertical(), ButtonMiddle, {35, 150}, 1000},
        PlaceRow{"vertical_mid_range", Vertical(SetValue(50)), ButtonMiddle, {35, 150}, 500},
        PlaceRow{
            "vertical_maximum_at_the_top", Vertical(SetValue(100)), ButtonMiddle, {35, 150}, 0},
        PlaceRow{"vertical_longest",
                 Vertical([](TQorSpinEdit& edit) {
                     edit.SetTrackBarWidth(1000);
                     edit.SetValue(20);
                 }),
                 ButtonMiddle,
                 {35, 300},
                 800}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopupOnWindow, TrackBarWidthIsHeldTo50Through300) {
    const struct {
        int set, read;
    } widths[] = {{20, 50}, {49, 50}, {50, 50}, {151, 151}, {300, 300}, {1000, 300}};
    for (const auto& width : widths) {
        se->SetTrackBarWidth(width.set);
        EXPECT_EQ(se->TrackBarWidth(), width.read) << width.set;
    }
}

// One letter a pixel of the glyph's place on the button: 'X' black, '.' anything else.
std::vector<std::string> GlyphLetters(const QImage& shown, QSize glyph) {
    const QPoint origin((shown.width() - glyph.width()) / 2, (shown.height() - glyph.height()) / 2);
    std::vector<std::string> rows;
    for (int y = 0; y < glyph.height(); ++y) {
        std::string row;
        for (int x = 0; x < glyph.width(); ++x)
            row += shown.pixel(origin + QPoint(x, y)) == 0xFF000000 ? 'X' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST_F(PopupOnWindow, GlyphAndSizeFollowTheOrientation) {
    EXPECT_EQ(GlyphLetters(ShownButton(), {9, 8}), DropDown);
    se->SetTrackBarOrientation(trVertical);
    EXPECT_EQ(GlyphLetters(ShownButton(), {9, 9}), DropLeft);
    EXPECT_EQ(popup->geometry().size(), QSize(35, 150)) << "at once, before any press";
    EXPECT_EQ(trackBar->Orientation(), trVertical);

    // The up-down's writer applies the popup's orientation again, glyph and size included.
    se->SetTrackBarWidth(200);
    se->SetUpDownOrientation(udHorizontal);
    EXPECT_EQ(popup->geometry().size(), QSize(35, 200));
    EXPECT_EQ(GlyphLetters(ShownButton(), {9, 9}), DropLeft);

    se->SetTrackBarOrientation(trHorizontal);
    EXPECT_EQ(GlyphLetters(ShownButton(), {9, 8}), DropDown);
    EXPECT_EQ(popup->geometry().size(), QSize(200, 35));
    EXPECT_EQ(trackBar->Orientation(), trHorizontal);
}

// Opening the popup only looks at the value: the thumb stands where the typed text reads, held
// to the range, and the text stays as typed until a drag sets a value.
TEST_F(PopupOnWindow, OpeningLeavesATypedTextAsItIs) {
    se->setFocus();
    se->SelectAll();
    QTest::keyClicks(se, QStringLiteral("150"));
    Press(ButtonMiddle);
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(trackBar->Position(), 1000);
    EXPECT_EQ(se->Text(), QStringLiteral("150"));
    Release(ButtonMiddle);
    EXPECT_EQ(se->Text(), QStringLiteral("150"));
}

// --- Dragging --------------------------------------------------------------------------------

struct DragRow {
    const char* name;
    std::function<void(TQorSpinEdit&)> setup;
    // Pointer moves after the press, in pixels from the press point along the track: right
    // for a horizontal popup, up for a vertical one.
    std::vector<int> moves;
    std::vector<double> values; // after each move
};

void PrintTo(const DragRow& row, std::ostream* out) {
    *out << row.name;
}

class Drag : public PopupOnWindow, public testing::WithParamInterface<DragRow> {};

TEST_P(Drag, SetsTheValueFromThePointersPlaceAlongTheTrack) {
    const DragRow& row = GetParam();
    if (row.setup)
        row.setup(*se);
    const bool isVertical = se->TrackBarOrientation() == trVertical;
    Press(ButtonMiddle);
    ASSERT_TRUE(popup->Visible());
    std::vector<double> values;
    QPoint last = ButtonMiddle;
    for (const int along : row.moves) {
        const QPoint at = ButtonMiddle + (isVertical ? QPoint(0, -along) : QPoint(along, 0));
        Move(at);
        last = at;
        values.push_back(se->Value());
        ASSERT_TRUE(popup->Visible());
        const int expected = static_cast<int>(
            std::lround(1000 * (se->Value() - se->MinValue()) / (se->MaxValue() - se->MinValue())));
        EXPECT_EQ(trackBar->Position(), isVertical ? 1000 - expected : expected)
            << "the thumb follows the value";
    }
    EXPECT_EQ(values, row.values);
    // Where the pointer is: a release elsewhere would move it there first.
    Release(last);
    EXPECT_FALSE(popup->Visible());
    EXPECT_EQ(se->Value(), row.values.back()) << "the release keeps the value";
}

// Fusion's track 140 long with a 15-pixel thumb leaves 125 pixels of travel; over 0..125 a
// pixel is one unit. The placement and the drag measure from different places: pressed where
// the thumb stands for v, the pointer stands for v - 4 on a horizontal track and for v + 4 on
// a vertical one.
const auto Range = [](double minValue, double maxValue, double value = 0) {
    return [=](TQorSpinEdit& edit) {
        edit.SetMaxValue(maxValue);
        edit.SetMinValue(minValue);
        edit.SetValue(value);
    };
};
const auto VerticalRange = [](double minValue, double maxValue, double value = 0) {
    return Vertical(Range(minValue, maxValue, value));
};

INSTANTIATE_TEST_SUITE_P(
    SpinEdit, Drag,
    testing::Values(
        DragRow{"linear_along_the_track", Range(0, 125), {4, 5, 14, 66, 129}, {0, 1, 10, 62, 125}},
        DragRow{"beyond_either_end", {}, {500, 2000, -500, -2000, 500}, {100, 100, 0, 0, 100}},
        DragRow{"back_before_the_start", Range(0, 125), {20, 3, -40}, {16, 0, 0}},
        DragRow{"non_zero_minimum", Range(-25, 100, -25), {4, 29, 500, -500}, {-25, 0, 100, -25}},
        DragRow{"from_a_value_inside", Range(0, 125, 40), {1, 10, -40, 90}, {37, 46, 0, 125}},
        DragRow{"scaled_range", Range(0, 1000), {4, 29, 54}, {0, 200, 400}},
        DragRow{"vertical_up_raises",
                VerticalRange(0, 125),
                {-4, -3, 10, 50, 500},
                {0, 1, 14, 54, 125}},
        DragRow{"vertical_from_a_value_inside",
                VerticalRange(0, 125, 100),
                {2, 1, -30, 21, 22},
                {106, 105, 74, 125, 125}},
        DragRow{"vertical_beyond_either_end",
                Vertical(SetValue(50)),
                {1000, -1000, 1000},
                {100, 0, 100}},
        DragRow{"vertical_width_300",
                Vertical([](TQorSpinEdit& edit) {
                    edit.SetTrackBarWidth(300);
                    edit.SetMaxValue(275);
                }),
                {-4, 0, 100, 271, 300},
                {0, 4, 104, 275, 275}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopupOnWindow, WithIncrementGaugeSetsOnlyItsMultiples) {
    se->SetIncrementGauge(5);
    Press(ButtonMiddle);
    std::set<double> seen;
    for (int along = -20; along <= 160; along += 3) {
        Move(ButtonMiddle + QPoint(along, 0));
        const double value = se->Value();
        EXPECT_EQ(std::fmod(value, 5.0), 0.0) << along;
        seen.insert(value);
    }
    Release(ButtonMiddle);
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 100);
    EXPECT_GT(seen.size(), 15u) << "the drag went through most of the steps";
}

// --- What shows nothing and sets nothing ----------------------------------------------------

TEST_F(PopupOnWindow, OtherButtonsShowNothing) {
    se->SetValue(37);
    ASSERT_FALSE(popup->HandleAllocated());
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        SCOPED_TRACE(button);
        Press(ButtonMiddle, button);
        EXPECT_TRUE(popup->HandleAllocated()) << "any press makes the popup's window";
        EXPECT_FALSE(popup->Visible());
        Move(ButtonMiddle + QPoint(40, 0));
        EXPECT_FALSE(popup->Visible());
        Release(ButtonMiddle + QPoint(40, 0), button);
        EXPECT_FALSE(popup->Visible());
        EXPECT_FALSE(dropButton->Down());
        EXPECT_EQ(se->Value(), 37);
    }
}

TEST_F(PopupOnWindow, PressAndReleaseWithoutAMoveLeaveTheValue) {
    se->SetValue(37.25);
    se->SetSelLength(0);
    const int before = changes;
    Press(ButtonMiddle);
    ASSERT_TRUE(popup->Visible());
    Release(ButtonMiddle);
    EXPECT_FALSE(popup->Visible());
    EXPECT_EQ(se->Text(), QStringLiteral("37.25"));
    EXPECT_EQ(changes, before);
    EXPECT_EQ(se->SelLength(), se->Text().size()) << "the release selects the text";
}

TEST_F(PopupOnWindow, ReleaseLetsTheButtonUpAndTheNextPressHoldsItAgain) {
    const QImage released = ShownButton();
    Press(ButtonMiddle);
    const QImage pressed = ShownButton();
    EXPECT_NE(pressed, released);
    Move(ButtonMiddle + QPoint(30, 0));
    Release(ButtonMiddle + QPoint(30, 0));
    EXPECT_FALSE(dropButton->Down());
    EXPECT_EQ(dropButton->GroupIndex(), 0);
    EXPECT_TRUE(dropButton->Enabled());
    // Away from the button, so that no hover look comes in between.
    const QPoint away = ButtonMiddle + QPoint(100, 40);
    Move(away);
    EXPECT_EQ(ShownButton(), released);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Press(ButtonMiddle);
        EXPECT_TRUE(dropButton->Down());
        EXPECT_EQ(ShownButton(), pressed);
        Release(ButtonMiddle);
        Move(away);
        EXPECT_EQ(ShownButton(), released);
    }
}

TEST_F(PopupOnWindow, TrackBarEnabledShowsOrHidesTheDropButtonAndLaysOutAgain) {
    auto* panel = dynamic_cast<TPanel*>(dropButton->parentWidget());
    ASSERT_NE(panel, nullptr);
    // Left and width in the edit's client area.
    const auto placed = [panel] {
        return std::pair(panel->Left(), panel->Width());
    };
    // The first layout still counted the up-down's width as created.
    se->SetBounds(20, 30, 75, 28);
    ASSERT_EQ(placed(), std::pair(39, 32));
    ASSERT_TRUE(dropButton->isVisible());

    se->SetTrackBarEnabled(false);
    EXPECT_FALSE(dropButton->isVisible());
    EXPECT_EQ(placed(), std::pair(52, 19));
    se->SetTrackBarEnabled(true);
    EXPECT_TRUE(dropButton->isVisible());
    EXPECT_EQ(placed(), std::pair(39, 32));
    Press(ButtonMiddle);
    EXPECT_TRUE(popup->Visible()) << "the button works again";
    Release(ButtonMiddle);
}

// Each way of changing the value while the popup is hidden, before and after it has shown.
TEST_F(PopupOnWindow, ValueChangesWhileHiddenNeverShowIt) {
    const std::vector<std::pair<const char*, std::function<void()>>> changesOfValue = {
        {"Value",
         [this] {
             se->SetValue(64);
         }},
        {"Position",
         [this] {
             se->SetPosition(12);
         }},
        {"typing",
         [this] {
             se->SetFocus();
             QTest::keyClicks(se, "7");
         }},
        {"up key",
         [this] {
             se->SetFocus();
             QTest::keyClick(se, Qt::Key_Up);
         }},
        {"range",
         [this] {
             se->SetMaxValue(5);
         }},
        {"gauge press",
         [this] {
             QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                               se->mapTo(&window, QPoint(30, se->height() - 6)));
         }},
    };
    for (const bool afterAShowing : {false, true}) {
        if (afterAShowing) {
            Press(ButtonMiddle);
            Move(ButtonMiddle + QPoint(20, 0));
            Release(ButtonMiddle);
        }
        for (const auto& [name, change] : changesOfValue) {
            SCOPED_TRACE(std::string(name) + (afterAShowing ? " after a showing" : ""));
            const QString before = se->Text();
            change();
            QCoreApplication::processEvents();
            EXPECT_NE(se->Text(), before) << "the value changed";
            EXPECT_FALSE(popup->Visible());
            se->SetMaxValue(100);
        }
    }
}

TEST_F(PopupOnWindow, FreesThePopupWithTheSpinEdit) {
    Press(ButtonMiddle);
    ASSERT_TRUE(popup->Visible());
    Release(ButtonMiddle);
    const QPointer<QWidget> shownPopup = popup;
    const QPointer<QWidget> shownTrackBar = trackBar;
    delete std::exchange(se, nullptr);
    EXPECT_TRUE(shownPopup.isNull());
    EXPECT_TRUE(shownTrackBar.isNull());
}

} // namespace
