/*
 * Checks the life of a form's native window: when it is made, with which flags and attributes,
 * when OnShow runs, and how frame and client positions relate. TParamsForm adds its own flags and
 * attributes to those of TForm and counts CreateWnd calls, so a test can tell a reused window from
 * a new one. The extras have to be set before the window is made, because CreateParams reads them
 * for its creation.
 */
#include "platform/widgets/Form.h"

#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace nerilo;

namespace {

// A form whose window parameters a test chooses.
class TParamsForm : public TForm {
public:
    using TForm::TForm;

    Qt::WindowFlags ExtraFlags;
    std::vector<std::pair<Qt::WidgetAttribute, bool>> ExtraAttributes;
    int WindowsMade = 0;

protected:
    void CreateParams(TCreateParams& params) override {
        // The base fills in its parameters first; the extras are then added to them, so the flags
        // that come from the form style survive.
        TForm::CreateParams(params);
        params.WindowFlags |= ExtraFlags;
        params.Attributes.insert(params.Attributes.end(), ExtraAttributes.begin(),
                                 ExtraAttributes.end());
    }
    void CreateWnd() override {
        ++WindowsMade;
        TForm::CreateWnd();
    }
};

TEST(FormWindow, OnShowRunsBeforeTheWindowAppearsEachTimeItShows) {
    TParamsForm form(nullptr);
    form.SetBounds(10, 10, 120, 40);
    std::vector<std::string> log;
    form.SetOnShow([&](TComponent* sender) {
        EXPECT_EQ(sender, &form);
        log.push_back(std::string("show: made ") + (form.HandleAllocated() ? "yes" : "no") +
                      ", visible " + (form.isVisible() ? "yes" : "no"));
        // Still in time to place the window.
        form.SetLeft(form.Left() + 30);
    });
    EXPECT_FALSE(form.HandleAllocated());

    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The form is already visible, so this call must not run OnShow again.
    form.Show();
    EXPECT_EQ(log, std::vector<std::string>{"show: made yes, visible no"});
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(form.Left(), 40);
    EXPECT_EQ(form.frameGeometry().topLeft(), QPoint(40, 10));

    form.Hide();
    EXPECT_FALSE(form.Visible());
    form.Show();
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(form.Left(), 70);
    // Hiding keeps the window, and the next Show reuses it.
    EXPECT_EQ(form.WindowsMade, 1);
}

TEST(FormWindow, ShowFailsWhenOnShowThrowsAndTheFormStaysHidden) {
    TForm form(nullptr);
    form.SetOnShow([](TComponent*) { throw std::runtime_error("no room"); });
    EXPECT_THROW(form.Show(), std::runtime_error);
    EXPECT_FALSE(form.Visible());
}

TEST(FormWindow, WindowIsMadeWithTheParametersOfItsClass) {
    struct {
        const char* name;
        TFormStyle formStyle;
        Qt::WindowFlags extra;
        bool onTop;
    } const rows[] = {
        {"normal", fsNormal, {}, false},
        {"stay on top", fsStayOnTop, {}, true},
        {"frameless tool on top", fsStayOnTop, Qt::Tool | Qt::FramelessWindowHint, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TParamsForm form(nullptr);
        form.SetFormStyle(row.formStyle);
        form.ExtraFlags = row.extra;
        form.ExtraAttributes = {{Qt::WA_ShowWithoutActivating, true}};
        form.HandleNeeded();
        ASSERT_TRUE(form.HandleAllocated());
        EXPECT_EQ(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint), row.onTop);
        // Qt::Tool is made of several bits, so the masked value is compared with the whole set; a
        // nonzero test would pass with just some of them. Without extras this is 0 == 0.
        EXPECT_TRUE((form.windowFlags() & row.extra) == row.extra);
        EXPECT_TRUE(form.isWindow());
        EXPECT_TRUE(form.testAttribute(Qt::WA_ShowWithoutActivating));
        // Made once: neither a second request nor the showing makes it again.
        form.HandleNeeded();
        form.Show();
        EXPECT_EQ(form.WindowsMade, 1);
        EXPECT_EQ(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint), row.onTop);
    }
}

TEST(FormWindow, DesignedPositionAndClientToScreen) {
    TForm form(nullptr);
    EXPECT_EQ(form.Position(), poDesigned);
    form.SetPosition(poDesigned);
    form.SetBounds(100, 50, 200, 80);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Left and Top place the frame; the client area lies inside it.
    EXPECT_EQ(form.frameGeometry().topLeft(), QPoint(100, 50));
    const QPoint client = form.geometry().topLeft();
    EXPECT_EQ(form.ClientToScreen({3, 4}), (TPoint{client.x() + 3, client.y() + 4}));
    // Points outside the client area are translated too, without clamping: -5 lies left of it and
    // 90 below its height of 80.
    EXPECT_EQ(form.ClientToScreen({-5, 90}), (TPoint{client.x() - 5, client.y() + 90}));

    TForm frameless(nullptr);
    frameless.setWindowFlags(Qt::FramelessWindowHint);
    frameless.SetBounds(300, 200, 50, 20);
    frameless.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frameless));
    // With no frame the client area starts at the form's own position, so 300 + 3 and 200 + 4.
    EXPECT_EQ(frameless.ClientToScreen({3, 4}), (TPoint{303, 204}));
}

} // namespace
