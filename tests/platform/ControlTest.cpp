#include "platform/widgets/Panel.h"

#include <QApplication>
#include <QFont>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A panel with a child panel at (10, 10), both shown.
struct NestedPanels : testing::Test {
    NestedPanels() {
        outer.SetBounds(0, 0, 60, 40);
        inner.SetParent(&outer);
        inner.SetBounds(10, 10, 20, 20);
        outer.show();
    }

    TPanel outer{nullptr};
    TPanel inner{nullptr};
};

TEST_F(NestedPanels, LeftButtonDownHoldsOnlyForTheControlItWentDownOn) {
    QTest::mousePress(&outer, Qt::LeftButton, {}, QPoint(50, 30));
    EXPECT_TRUE(outer.LButtonDown());
    EXPECT_FALSE(inner.LButtonDown());
    QTest::mouseRelease(&outer, Qt::LeftButton, {}, QPoint(50, 30));
    EXPECT_FALSE(outer.LButtonDown());

    // A press on the child is not a press on the parent, though Qt passes it on.
    QTest::mousePress(&inner, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(inner.LButtonDown());
    EXPECT_FALSE(outer.LButtonDown());
    QTest::mouseRelease(&inner, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(inner.LButtonDown());
}

TEST_F(NestedPanels, OtherButtonsAreNotTheLeftButton) {
    QTest::mousePress(&outer, Qt::RightButton, {}, QPoint(50, 30));
    EXPECT_FALSE(outer.LButtonDown());
    QTest::mouseRelease(&outer, Qt::RightButton, {}, QPoint(50, 30));
}

TEST(TextHeight, FollowsTheFontAndTheApplicationDefault) {
    QFont small;
    small.setPixelSize(11);
    QFont large;
    large.setPixelSize(26);
    EXPECT_GT(TextHeight(large), TextHeight(small));
    EXPECT_GE(TextHeight(small), 11);

    const QFont saved = QApplication::font();
    QApplication::setFont(large);
    EXPECT_EQ(SystemTextHeight(), TextHeight(large));
    QApplication::setFont(saved);
    EXPECT_EQ(SystemTextHeight(), TextHeight(saved));
}

} // namespace
