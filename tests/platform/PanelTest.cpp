/*
 * Checks a panel's geometry, painting and mouse handling through real Qt widgets. The geometry
 * tests set bevel, border, alignment and parent bounds, then compare the resulting rectangles. The
 * painting tests grab pixels or count the paints that reach the form beneath, and some of them
 * swap the application palette, which is shared by the whole process and has to be put back before
 * the test ends. Tests that depend on painting or window events first show the window and wait
 * until it is exposed.
 */
#include "platform/widgets/Panel.h"
#include "tests/WidgetProbes.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

using namespace nerilo;

namespace {

struct ClientCase {
    const char* name;
    TBevelCut bevel;
    int borderWidth;
    QRect clientInWidget; // of a 60 x 40 panel
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ClientCase; otherwise a failing row is printed as raw bytes.
void PrintTo(const ClientCase& row, std::ostream* out) {
    *out << row.name;
}

class PanelClientArea : public testing::TestWithParam<ClientCase> {};

TEST_P(PanelClientArea, LiesInsideBevelAndBorderAndPlacesChildrenThere) {
    const ClientCase& row = GetParam();
    QWidget form;
    TPanel panel(nullptr);
    panel.SetParent(&form);
    panel.SetBounds(10, 20, 60, 40);
    panel.SetBevelOuter(row.bevel);
    panel.SetBorderWidth(row.borderWidth);
    EXPECT_EQ(panel.ClientWidth(), row.clientInWidget.width());
    EXPECT_EQ(panel.ClientHeight(), row.clientInWidget.height());

    TPanel child(nullptr);
    child.SetParent(&panel);
    child.SetBounds(2, 1, 16, 17);
    // A child's bounds count from the client area, while Qt's geometry counts from the panel's
    // corner. With a border of 4 and a bevel the client area starts at (5, 5), so bounds at (2, 1)
    // give a geometry at (7, 6), yet Left() and Top() still read back 2 and 1.
    EXPECT_EQ(child.geometry(), QRect(row.clientInWidget.topLeft() + QPoint(2, 1), QSize(16, 17)));
    EXPECT_EQ(child.Left(), 2);
    EXPECT_EQ(child.Top(), 1);
    // The panel itself stands on a parent without margins.
    EXPECT_EQ(panel.geometry(), QRect(10, 20, 60, 40));
}

// The inset on each side is one pixel for a bevel, raised or lowered, plus the border width. For
// lowered_border_4 that is 1 + 4 = 5, leaving 60 - 10 = 50 by 40 - 10 = 30. The row names become
// parts of test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Panel, PanelClientArea,
    testing::Values(ClientCase{"no_bevel", bvNone, 0, QRect(0, 0, 60, 40)},
                    ClientCase{"raised", bvRaised, 0, QRect(1, 1, 58, 38)},
                    ClientCase{"lowered_border_4", bvLowered, 4, QRect(5, 5, 50, 30)},
                    ClientCase{"border_3_no_bevel", bvNone, 3, QRect(3, 3, 54, 34)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Panel, DefaultsAreARaisedBevelOnTheButtonFace) {
    TPanel panel(nullptr);
    EXPECT_EQ(panel.BevelOuter(), bvRaised);
    EXPECT_EQ(panel.Color(), clBtnFace);
    EXPECT_EQ(panel.BorderWidth(), 0);
    EXPECT_EQ(panel.Align(), alNone);
}

// A popup-like stack: a form, a bordered panel filling it, and a control filling the panel.
TEST(Panel, ClientAlignedControlsFollowTheirParentsClientArea) {
    // In the second round the panel already has alClient when it gets its parent, and the later
    // SetAlign repeats the same value. Both orders must end in the same layout.
    for (const bool alignBeforeParent : {false, true}) {
        SCOPED_TRACE(alignBeforeParent ? "aligned before it has a parent" : "aligned on parent");
        QWidget form;
        form.resize(150, 35);
        TPanel panel(nullptr);
        panel.SetBorderWidth(4);
        if (alignBeforeParent)
            panel.SetAlign(alClient);
        panel.SetParent(&form);
        panel.SetAlign(alClient);
        TPanel inner(nullptr);
        inner.SetParent(&panel);
        inner.SetAlign(alClient);
        EXPECT_EQ(panel.geometry(), QRect(0, 0, 150, 35));
        // The default raised bevel takes 1 and the border 4 on each side: 150 - 10 = 140 and 35 -
        // 10 = 25.
        EXPECT_EQ(inner.geometry(), QRect(5, 5, 140, 25));

        // Resized while hidden, the sizes are settled when the form shows.
        form.resize(35, 150);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_EQ(panel.geometry(), QRect(0, 0, 35, 150));
        EXPECT_EQ(inner.geometry(), QRect(5, 5, 25, 140));

        form.resize(200, 60);
        EXPECT_EQ(inner.geometry(), QRect(5, 5, 190, 50));
        // Nothing is resized here, so the border change alone has to lay the child out again. Only
        // the bevel's pixel is left: 200 - 2 = 198 and 60 - 2 = 58.
        panel.SetBorderWidth(0);
        EXPECT_EQ(inner.geometry(), QRect(1, 1, 198, 58));

        // Without alignment the panel keeps its last bounds, even when the form becomes smaller
        // than the panel.
        panel.SetAlign(alNone);
        form.resize(100, 100);
        EXPECT_EQ(panel.geometry(), QRect(0, 0, 200, 60));
    }
}

// A popup is placed from its children's sizes before it first shows.
TEST(Panel, ClientAlignedControlsFollowAHiddenParentsNewBoundsAtOnce) {
    TPanel outer(nullptr);
    // With no bevel the outer panel's client area is its whole 150 x 35, so the aligned panel must
    // match its size exactly.
    outer.SetBevelOuter(bvNone);
    outer.SetBounds(0, 0, 150, 35);
    TPanel panel(nullptr);
    panel.SetBorderWidth(4);
    panel.SetParent(&outer);
    panel.SetAlign(alClient);
    TPanel inner(nullptr);
    inner.SetParent(&panel);
    inner.SetAlign(alClient);
    ASSERT_FALSE(outer.isVisible());

    // Qt holds back the resize event of a hidden widget until it is shown, and no event loop runs
    // before the checks. The new size therefore has to pass down both levels within this call.
    outer.SetBounds(0, 0, 35, 150);
    EXPECT_EQ(panel.geometry(), QRect(0, 0, 35, 150));
    EXPECT_EQ(inner.geometry(), QRect(5, 5, 25, 140));
}

// RGB32 gives each pixel an alpha of 0xFF, so pixels compare directly with the values of
// QColor::rgb() and qRgb().
QImage Shown(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(Panel, DrawsItsBevelAndResolvesTheColourWhenDrawn) {
    QWidget form;
    TPanel panel(nullptr);
    panel.SetParent(&form);
    panel.SetBounds(0, 0, 20, 10);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The expected colours come from the panel's own palette, so the test holds under whichever
    // style is active.
    const QPalette palette = panel.palette();
    const QRgb light = palette.color(QPalette::Light).rgb();
    const QRgb dark = palette.color(QPalette::Dark).rgb();
    const QRgb face = palette.color(QPalette::Button).rgb();

    struct {
        TBevelCut bevel;
        QRgb topLeft, bottomRight;
    } const bevels[] = {{bvRaised, light, dark}, {bvLowered, dark, light}, {bvNone, face, face}};
    for (const auto& bevel : bevels) {
        panel.SetBevelOuter(bevel.bevel);
        const QImage shown = Shown(panel);
        EXPECT_EQ(shown.pixel(0, 0), bevel.topLeft) << bevel.bevel;
        EXPECT_EQ(shown.pixel(19, 9), bevel.bottomRight) << bevel.bevel;
        EXPECT_EQ(shown.pixel(10, 5), face) << bevel.bevel;
    }

    const QPalette before = QApplication::palette();
    QPalette changed = before;
    changed.setColor(QPalette::Button, QColor(200, 10, 20));
    QApplication::setPalette(changed);
    // SetColor is not called after the palette changes, so the new face shows only if clBtnFace is
    // looked up at paint time. The pixel is read first and checked after the old palette is back.
    const QRgb changedFace = Shown(panel).pixel(10, 5);
    QApplication::setPalette(before);
    EXPECT_EQ(changedFace, qRgb(200, 10, 20));

    panel.SetColor(clOlive);
    EXPECT_EQ(Shown(panel).pixel(10, 5), qRgb(128, 128, 0));
}

// Opaque to Qt while its colour, as resolved now, has no transparency: then a repaint of a
// control on it paints nothing of what lies beneath the panel.
TEST(Panel, IsOpaqueWhileItsColourIs) {
    QWidget form;
    form.resize(60, 40);
    TPanel panel(nullptr);
    panel.SetParent(&form);
    panel.SetBounds(5, 5, 40, 20);
    QWidget onPanel(&panel);
    onPanel.setGeometry(5, 5, 10, 10);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Paints still pending from showing the form are handled now, before the counter is installed,
    // so that they are not counted.
    QCoreApplication::processEvents();
    int formPaints = 0;
    PaintCounter counter(formPaints);
    form.installEventFilter(&counter);
    onPanel.repaint();
    EXPECT_EQ(formPaints, 0);
    EXPECT_TRUE(panel.testAttribute(Qt::WA_OpaquePaintEvent));

    const QPalette before = QApplication::palette();
    QPalette translucent = before;
    translucent.setColor(QPalette::Button, QColor(200, 10, 20, 128));
    QApplication::setPalette(translucent);
    // Qt hands a new palette to the widgets in posted events, ahead of the next paint.
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel.testAttribute(Qt::WA_OpaquePaintEvent)) << "a translucent button face";
    formPaints = 0;
    onPanel.repaint();
    EXPECT_GT(formPaints, 0) << "the form shows through";
    panel.SetColor(clOlive);
    EXPECT_TRUE(panel.testAttribute(Qt::WA_OpaquePaintEvent)) << "a plain colour";
    // The application palette is still translucent here, so going back to the button face must
    // clear the attribute at once, without a palette event to prompt it.
    panel.SetColor(clBtnFace);
    EXPECT_FALSE(panel.testAttribute(Qt::WA_OpaquePaintEvent));
    QApplication::setPalette(before);
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel.testAttribute(Qt::WA_OpaquePaintEvent));
    form.removeEventFilter(&counter);
}

} // namespace

namespace {

// Qt passes a mouse event that a widget ignores on to its parent, here the line edit. A press let
// through would move the cursor, and a double click would select text.
TEST(Panel, KeepsThePressesOnItFromTheControlBeneath) {
    QLineEdit edit;
    edit.resize(120, 28);
    edit.setText("12345678");
    TPanel panel(nullptr);
    panel.SetParent(&edit);
    panel.SetBounds(80, 0, 40, 28);
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    // setText leaves the cursor at the end of the text, where a leaked click could also put it;
    // starting from 0 makes such a move visible.
    edit.setCursorPosition(0);

    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(5, 10));
    QTest::mouseDClick(&panel, Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_EQ(edit.cursorPosition(), 0);
    EXPECT_FALSE(edit.hasSelectedText());
}

} // namespace
