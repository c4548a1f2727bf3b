// The spin edit in a program whose application object is a plain QApplication, as in Designer
// or a program that links only the control: stepping, typing, the gauge and the popup all act at
// once, with no TApplication to defer them to.

#include "controls/PopupForm.h"
#include "controls/QorGauge.h"
#include "controls/QorSpinEdit.h"
#include "platform/runtime/NumberText.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/SpeedButton.h"
#include "platform/widgets/UpDown.h"
#include "tests/WidgetProbes.h"
#include "tests/platform/PrintQString.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

using namespace nerilo;

namespace {

class PlainApplication : public testing::Test {
protected:
    void SetUp() override {
        // This binary's main makes a QApplication only: the layer's object must not exist.
        ASSERT_EQ(Application, nullptr);
        ASSERT_EQ(dynamic_cast<TApplication*>(QCoreApplication::instance()), nullptr);
        SetDecimalSeparator(u'.');
        window.setGeometry(200, 150, 320, 120);
        se = new TQorSpinEdit(nullptr);
        se->SetParent(&window);
        se->SetBounds(20, 30, 100, 28);
        se->SetPrecision(0);
        se->SetOnChange([this](TComponent*) { values.push_back(se->Value()); });
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override {
        delete se;
        SetDecimalSeparator(FSeparator);
    }

    // A press, move or release through the window, at a point of child.
    void Press(const QWidget& child, QPoint at) {
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, child.mapTo(&window, at));
        QCoreApplication::processEvents();
    }
    void Move(const QWidget& child, QPoint at) {
        QTest::mouseMove(window.windowHandle(), child.mapTo(&window, at));
        QCoreApplication::processEvents();
    }
    void Release(const QWidget& child, QPoint at) {
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, child.mapTo(&window, at));
        QCoreApplication::processEvents();
    }

    TPopupForm* ShownPopup() const {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* popup = dynamic_cast<TPopupForm*>(top); popup && popup->isVisible())
                return popup;
        return nullptr;
    }

    QWidget window;
    TQorSpinEdit* se = nullptr;
    std::vector<double> values;

private:
    QChar FSeparator = DecimalSeparator();
};

TEST_F(PlainApplication, ArrowStepsTheValue) {
    auto* upDown = FindControl<TUpDown>(*se);
    ASSERT_NE(upDown, nullptr);
    // The up arrow is the up-down's upper half.
    const QPoint up(upDown->width() / 2, upDown->height() / 4);
    Press(*upDown, up);
    Release(*upDown, up);
    EXPECT_EQ(se->Text(), "1");
    // Once for the text, once more from SetValue.
    EXPECT_EQ(values, (std::vector<double>{1, 1}));
}

TEST_F(PlainApplication, TypingKeepsOnlyTheNumber) {
    se->setFocus();
    se->selectAll();
    QTest::keyClicks(se, QStringLiteral("4x2"));
    EXPECT_EQ(se->Text(), "42");
    EXPECT_EQ(se->Value(), 42);
}

TEST_F(PlainApplication, GaugeDragSetsTheValueToTheEnd) {
    auto* gauge = FindControl<TQorGauge>(*se);
    ASSERT_NE(gauge, nullptr);
    const int middle = gauge->height() / 2;
    Press(*gauge, {0, middle});
    EXPECT_EQ(se->Value(), 0);
    Move(*gauge, {gauge->width() + 40, middle});
    Release(*gauge, {gauge->width() + 40, middle});
    EXPECT_EQ(se->Value(), 100);
    EXPECT_EQ(values.back(), 100);
}

TEST_F(PlainApplication, PopupShowsWhileTheDropButtonIsHeldAndDragSetsTheValue) {
    se->SetValue(50);
    auto* dropButton = FindControl<TSpeedButton>(*se);
    ASSERT_NE(dropButton, nullptr);
    const QPoint at = dropButton->rect().center();
    Press(*dropButton, at);
    EXPECT_NE(ShownPopup(), nullptr);
    Move(*dropButton, at + QPoint(400, 0));
    EXPECT_EQ(se->Value(), 100);
    Release(*dropButton, at + QPoint(400, 0));
    EXPECT_EQ(ShownPopup(), nullptr);
    EXPECT_EQ(se->Value(), 100);
}

} // namespace
