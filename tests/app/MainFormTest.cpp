/*
 * Drives the real main window with clicks, keys and textures and checks its surface, frames and
 * controls against replays. A run happens inside the button click, which returns when the run is
 * over, so ClickAndDrive acts from a timer that fires while the run drains its messages. Progress
 * is read from the random generator: three draws make one pass. The grids and RandSeed belong to
 * the process and carry over from run to run, so a test takes Surface::Now() first and replays the
 * same passes from that copy. The fixture gives every test its own form and scratch directory.
 */
#include "app/MainForm.h"
#include "controls/QorGauge.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Color.h"
#include "platform/runtime/Random.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Panel.h"
#include "platform/widgets/SpeedButton.h"
#include "platform/widgets/UpDown.h"
#include "sim/Animation.h"
#include "tests/WidgetProbes.h"
#include "tests/platform/ErrorBoxWatcher.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace nerilo;

namespace {

// SetUp changes the current directory before it copies this file, so a relative path would not
// find it.
const QString ShippedTexture = QStringLiteral(NERILO_SOURCE_DIR "/res/t128_1.bmp");

// How many draws of the random generator lead from one state to another.
int DrawsBetween(std::uint32_t from, std::uint32_t to) {
    int draws = 0;
    // Steps the generator's recurrence, modulo 2 to the 32, until it meets the target state. Equal
    // states give 0. A state more than ten million draws away gives that cap, so a seed changed
    // from elsewhere cannot keep the loop going for the whole period.
    for (; from != to && draws < 10'000'000; ++draws)
        from = from * 0x08088405u + 1u;
    return draws;
}

// The surface and the generator, as the program leaves them.
struct Surface {
    THeightGrid a{};
    THeightGrid b{};
    std::uint32_t seed = 0;
    // Covers both grids and the seed: equal surfaces agree in every cell, borders included, and
    // will draw the same drops next.
    bool operator==(const Surface&) const = default;

    // The grids are copied, so later passes do not alter a surface already taken.
    static Surface Now() { return {HeightA, HeightB, RandSeed}; }
};

// What runs of the given numbers of passes do to a surface, with density 4; each run's phase
// starts at true unless continuePhase. Also gives the grid the last pass rendered.
Surface Replay(Surface surface, const std::vector<int>& runs, bool continuePhase = false,
               THeightGrid* lastRendered = nullptr) {
    // AddDrop draws from the global generator, so the replay lends it the surface's seed and puts
    // the program's seed back at the end. Otherwise the replay would change the drops of the
    // program's next run.
    const std::uint32_t saved = RandSeed;
    RandSeed = surface.seed;
    bool phase = true;
    for (const int passes : runs) {
        // The reset makes a difference after a run of odd length: 3 passes leave phase at false,
        // so a continued run would write a first, while a reset one writes b.
        if (!continuePhase)
            phase = true;
        for (int pass = 0; pass < passes; ++pass) {
            // The drop goes into a in every pass, whether a is the source of this step or its
            // target, and it comes before the step, which must already see it.
            AddDrop(surface.a);
            THeightGrid& target = phase ? surface.b : surface.a;
            StepWaves(phase ? surface.a : surface.b, target, 4);
            if (lastRendered)
                *lastRendered = target;
            phase = !phase;
        }
    }
    surface.seed = RandSeed;
    RandSeed = saved;
    return surface;
}

// One run whose passes use the given densities, one after the other.
Surface ReplayDensities(Surface surface, const std::vector<int>& densities) {
    const std::uint32_t saved = RandSeed;
    RandSeed = surface.seed;
    bool phase = true;
    // The phase runs on from one density to the next, since the list describes a single run: {4,
    // 4, 5, 5, 3, 3} is six passes that write b, a, b, a, b, a.
    for (const int density : densities) {
        AddDrop(surface.a);
        StepWaves(phase ? surface.a : surface.b, phase ? surface.b : surface.a,
                  static_cast<std::uint8_t>(density));
        phase = !phase;
    }
    surface.seed = RandSeed;
    RandSeed = saved;
    return surface;
}

// The frame the program shows for a grid over the shipped texture.
QImage ExpectedFrame(const THeightGrid& grid) {
    TBitmap texture;
    texture.LoadFromFile(ShippedTexture);
    texture.SetPixelFormat(pf24bit);
    TBitmap output;
    output.SetPixelFormat(pf24bit);
    output.SetWidth(GridSize);
    output.SetHeight(GridSize);
    // Writes the interior only. The border keeps what the freshly sized bitmap holds, and the
    // program's frame must match there as well, because the images are compared whole.
    RenderFrame(grid, texture, output);
    return output.Image();
}

// The main window in a scratch current directory holding the shipped texture.
class MainFormTest : public testing::Test {
protected:
    void SetUp() override {
        // The CloseDuringRun tests end with Terminated() true and nothing here sets it back, so
        // later tests in the same process are skipped instead of failing.
        if (Application->Terminated())
            GTEST_SKIP() << "an earlier test of this process terminated the application; "
                            "ctest runs every test in a process of its own";
        ASSERT_TRUE(scratch.isValid());
        // Stays empty until the scratch directory is known to exist. TearDown takes the empty
        // value as the sign that no form was made and the directory was not changed.
        previousDirectory = QDir::currentPath();
        QDir::setCurrent(scratch.path());
        ASSERT_TRUE(QFile::copy(ShippedTexture, TextureFileName)) << "no shipped texture";
        Application->CreateForm(Form1);
        ASSERT_EQ(Application->MainForm(), Form1);
        Form1->show();
        Form1->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
        // The tests' keys start from this focus: Space and Enter act on the button, and one Tab
        // leads to the density box.
        Form1->Button1->setFocus();
    }
    void TearDown() override {
        if (previousDirectory.isEmpty())
            return;
        delete Form1;
        // The global is cleared so that no stale pointer to the deleted form reaches the next
        // test.
        Form1 = nullptr;
        QDir::setCurrent(previousDirectory);
    }

    // Runs the animation by a click on Button1 (or by run, when given); script(passes) runs in
    // the message drain once for every number of passes the run has done so far, until it
    // returns.
    void ClickAndDrive(const std::function<void(int passes)>& script,
                       const std::function<void()>& run = {}) {
        const std::uint32_t start = RandSeed;
        QTimer tick;
        // Starts at -1, a count no run can have, so that the script is also called for 0 passes if
        // the timer fires before the first drop.
        int scripted = -1;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            // AddDrop draws x, y and the height, so 6 draws are 2 passes.
            const int passes = DrawsBetween(start, RandSeed) / 3;
            if (passes == scripted)
                return;
            // Recorded before the script runs: a script that clicks or sends keys can let events
            // through, and a nested tick at the same count must not run it a second time.
            scripted = passes;
            script(passes);
            // If the script's key did not stop the run, the click would not return. Past 2000
            // passes the test fails and the flag ends the run, so the test program does not hang.
            if (passes > 2000) {
                ADD_FAILURE() << "the run did not stop";
                StopRequested = true;
            }
        });
        tick.start(1);
        if (run)
            run();
        else
            QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        // Counted again after the run has returned, because the last tick may have come before the
        // final pass.
        passesDone = DrawsBetween(start, RandSeed) / 3;
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        // Goes to the native window and not to a control, so Qt hands it to whichever widget has
        // the focus, as it does with a real keyboard.
        QTest::keyClick(Form1->windowHandle(), key, modifiers);
    }

    QTemporaryDir scratch;
    QString previousDirectory;
    int passesDone = 0;
};

} // namespace

TEST_F(MainFormTest, StoredLayout) {
    EXPECT_EQ(Form1->Caption(), QStringLiteral("Nerilo"));
    EXPECT_EQ(Form1->size(), QSize(597, 514));
    EXPECT_TRUE(Form1->KeyPreview());
    EXPECT_EQ(Form1->font().pixelSize(), 11);
    const std::map<std::string, std::pair<TControl*, QRect>> controls{
        {"Image1", {Form1->Image1, QRect(0, 0, 512, 512)}},
        {"Button1", {Form1->Button1, QRect(518, 8, 75, 25)}},
        {"seDensity", {Form1->seDensity, QRect(518, 56, 75, 28)}}};
    for (const auto& [name, control] : controls) {
        EXPECT_EQ(control.first->Name().toStdString(), name);
        EXPECT_EQ(control.first->Widget().geometry(), control.second) << name;
    }
    EXPECT_TRUE(Form1->Image1->Stretch());
    EXPECT_EQ(Form1->Button1->Caption(), QStringLiteral("Button1"));
    EXPECT_EQ(Form1->seDensity->EditLabel()->Caption(), QStringLiteral("Density"));
    EXPECT_EQ(Form1->seDensity->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(Form1->seDensity->Text(), QStringLiteral("4"));
    EXPECT_EQ(Form1->seDensity->MinValue(), 1);
    EXPECT_EQ(Form1->seDensity->MaxValue(), 8);
    EXPECT_EQ(Form1->seDensity->Precision(), 0);
    EXPECT_FALSE(Form1->seDensity->TrackBarEnabled());
    EXPECT_EQ(QApplication::focusWidget(), Form1->Button1);
    Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Form1->seDensity);
}

namespace {

QRect Bounds(const TControl& control) {
    return {control.Left(), control.Top(), control.Width(), control.Height()};
}

// Sets the bounds the control already has, so that it keeps its place and size while its layout
// runs once more.
void Relayout(TQorSpinEdit& se) {
    se.SetBounds(se.Left(), se.Top(), se.Width(), se.Height());
}

// One layout to check. The form does not exist yet when the list of rows is built, so a row
// carries a function that fetches or makes its spin edit inside the test.
struct BodyCase {
    const char* name;
    // Returns the spin edit to look at: the density box, or a new one on the form.
    std::function<TQorSpinEdit*()> prepare;
    QRect panel, upDown, gauge;
    QSize edit;
    bool dropShown;
};

// GoogleTest finds this function by the argument's type and prints the row's name in its messages
// instead of the object's raw bytes.
void PrintTo(const BodyCase& row, std::ostream* out) {
    *out << row.name;
}

class DensityBody : public MainFormTest, public testing::WithParamInterface<BodyCase> {};

TQorSpinEdit* Density() {
    return Form1->seDensity;
}

// The change of orientation by itself exchanges the up-down's sides, 16 x 17 to 17 x 16. Each
// further layout moves on from there, so the count picks the stage to look at.
TQorSpinEdit* HorizontalDensity(int layouts) {
    Form1->seDensity->SetUpDownOrientation(udHorizontal);
    for (int i = 0; i < layouts; ++i)
        Relayout(*Form1->seDensity);
    return Form1->seDensity;
}

// A spin edit as created, drop button shown, placed on the form as the density box is.
TQorSpinEdit* NewWithDropButton(int layouts) {
    auto* se = new TQorSpinEdit(Form1);
    // The repeated bounds still cause a layout each time: the panel is 31 wide after one call and
    // 32 after two.
    for (int i = 0; i < layouts; ++i)
        se->SetBounds(518, 100, 75, 28);
    // Shown only now: a control shown before it has a size takes its size hint first.
    se->SetParent(Form1);
    return se;
}

} // namespace

TEST_P(DensityBody, LaysOutThePanelTheUpDownAndTheGauge) {
    const BodyCase& row = GetParam();
    TQorSpinEdit* se = row.prepare();
    auto* panel = FindControl<TPanel>(*se);
    auto* upDown = FindControl<TUpDown>(*se);
    auto* gauge = FindControl<TQorGauge>(*se);
    auto* drop = FindControl<TSpeedButton>(*se);
    // All four are needed before anything is compared. The drop button must exist in every row,
    // also in those where it is hidden.
    ASSERT_TRUE(panel && upDown && gauge && drop);
    EXPECT_EQ(Bounds(*panel), row.panel);
    EXPECT_EQ(Bounds(*upDown), row.upDown);
    EXPECT_EQ(Bounds(*gauge), row.gauge);
    EXPECT_EQ(se->size(), row.edit);
    EXPECT_EQ(drop->isVisible(), row.dropShown);
    if (row.dropShown) {
        EXPECT_EQ(Bounds(*drop), QRect(15, 1, 13, 17));
    }
    EXPECT_EQ(panel->BevelOuter(), bvNone);
    EXPECT_EQ(panel->Color(), clBtnFace);
}

// The expected numbers hang together. Panel left plus width is 71 in every row; the gauge starts
// on the panel's last row and ends at 25. Without the drop button the panel's width is the
// up-down's plus 3, but one layout late: 16 + 3 = 19 as stored, 17 + 3 = 20 after the first
// horizontal layout although the up-down is 21 wide by then, and 21 + 3 = 24 after the second.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DensityBody,
    testing::Values(
        BodyCase{
            "Stored", Density, {52, 0, 19, 19}, {2, 1, 16, 17}, {0, 18, 71, 7}, {75, 28}, false},
        BodyCase{"HeightBelowTheMinimum",
                 [] {
                     // 20 lies below the minimum of 28, so the edit must stay 28 high and the row
                     // expects the same bounds as "Stored".
                     Form1->seDensity->SetHeight(20);
                     return Form1->seDensity;
                 },
                 {52, 0, 19, 19},
                 {2, 1, 16, 17},
                 {0, 18, 71, 7},
                 {75, 28},
                 false},
        BodyCase{"TallerGauge",
                 [] {
                     // A gauge height of 8 gives bounds 10 high. The edit stays at 28, so the
                     // three extra rows come off the panel, 19 to 16, and the up-down, 17 to 14.
                     Form1->seDensity->SetGaugeHeight(8);
                     return Form1->seDensity;
                 },
                 {52, 0, 19, 16},
                 {2, 1, 16, 14},
                 {0, 15, 71, 10},
                 {75, 28},
                 false},
        BodyCase{"HorizontalExchangedOnly",
                 [] { return HorizontalDensity(0); },
                 {52, 0, 19, 19},
                 {2, 1, 17, 16},
                 {0, 18, 71, 7},
                 {75, 28},
                 false},
        BodyCase{"HorizontalFirstLayout",
                 [] { return HorizontalDensity(1); },
                 {51, 0, 20, 19},
                 {2, 1, 21, 17},
                 {0, 18, 71, 7},
                 {75, 28},
                 false},
        BodyCase{"HorizontalSecondLayout",
                 [] { return HorizontalDensity(2); },
                 {47, 0, 24, 19},
                 {2, 1, 21, 17},
                 {0, 18, 71, 7},
                 {75, 28},
                 false},
        BodyCase{"DropButtonShown",
                 [] {
                     // Showing the drop button widens the panel by the button's 13 columns, 19 to
                     // 32, and moves its left edge from 52 to 39.
                     Form1->seDensity->SetTrackBarEnabled(true);
                     return Form1->seDensity;
                 },
                 {39, 0, 32, 19},
                 {2, 1, 16, 17},
                 {0, 18, 71, 7},
                 {75, 28},
                 true},
        BodyCase{"DropButtonFirstLayout",
                 [] { return NewWithDropButton(1); },
                 {40, 0, 31, 19},
                 {2, 1, 16, 17},
                 {0, 18, 71, 7},
                 {75, 28},
                 true},
        BodyCase{"DropButtonSecondLayout",
                 [] { return NewWithDropButton(2); },
                 {39, 0, 32, 19},
                 {2, 1, 16, 17},
                 {0, 18, 71, 7},
                 {75, 28},
                 true}),
    [](const auto& info) { return info.param.name; });

TEST_F(MainFormTest, DensityMinimumHeightFollowsTheFont) {
    TQorSpinEdit& se = *Form1->seDensity;
    EXPECT_EQ(se.GetMinHeight(), 28);
    const int system = SystemTextHeight();
    // One font below the screen's default, one above it, so that each side of the leading's
    // minimum is taken once.
    for (const int pixels : {8, 24}) {
        QFont font = Form1->font();
        font.setPixelSize(pixels);
        se.setFont(font);
        const int text = QFontMetrics(font).height();
        // The 8-pixel font must be lower than the system text and the 24-pixel one must not be;
        // otherwise both rounds would take the same side of std::min.
        ASSERT_NE(text < system, pixels == 24) << "the fonts do not lie on both sides";
        // With a system text height of 15, a font 10 high needs 4 + 10 + 2 + 5 + 3 = 24, and one
        // 28 high needs 4 + 28 + 3 + 5 + 3 = 43: the quarter stops growing once the text is higher
        // than the system's.
        EXPECT_EQ(se.GetMinHeight(), 4 + text + std::min(system, text) / 4 + 5 + 3) << pixels;
    }
}

TEST_F(MainFormTest, KeyBeforeTheFirstPassStopsWithoutADrop) {
    const Surface before = Surface::Now();
    // Posted, not sent: the key waits in the queue until the run drains its messages for the first
    // time. Sent directly, it would be handled before the run had begun.
    QCoreApplication::postEvent(Form1->Button1,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    Form1->Button1Click(Form1->Button1);
    // The comparison includes the seed, so not even one random number may have been drawn.
    EXPECT_EQ(Surface::Now(), before);
    EXPECT_TRUE(Form1->Image1->Picture()->Empty());
    EXPECT_EQ(TextureBitmap, nullptr);
    EXPECT_EQ(OutputBitmap, nullptr);
}

TEST_F(MainFormTest, SecondRunContinuesTheSurfaceWithThePhaseReset) {
    const Surface before = Surface::Now();
    // The first run has an odd length on purpose of the check below: three passes leave the phase
    // at false, which a second run must not take over.
    ClickAndDrive([this](int passes) {
        if (passes == 3)
            Key(Qt::Key_A);
    });
    EXPECT_EQ(passesDone, 3);
    ClickAndDrive([this](int passes) {
        if (passes == 2)
            Key(Qt::Key_A);
    });
    EXPECT_EQ(passesDone, 2);

    THeightGrid lastRendered{};
    const Surface expected = Replay(before, {3, 2}, false, &lastRendered);
    // If both replays agreed, the comparison after this one would pass with or without the reset
    // and prove nothing.
    ASSERT_NE(expected, Replay(before, {3, 2}, true)) << "the phase would not show";
    EXPECT_EQ(Surface::Now(), expected);
    // The picture must still hold the last pass's frame although both working bitmaps are already
    // gone.
    EXPECT_EQ(Form1->Image1->Picture()->Image(), ExpectedFrame(lastRendered));
    EXPECT_EQ(TextureBitmap, nullptr);
    EXPECT_EQ(OutputBitmap, nullptr);
}

namespace {

struct ClickCase {
    const char* name;
    std::function<void()> click;
};

void PrintTo(const ClickCase& row, std::ostream* out) {
    *out << row.name;
}

class ClickDuringRun : public MainFormTest, public testing::WithParamInterface<ClickCase> {};

} // namespace

TEST_P(ClickDuringRun, EndsTheRunAndStartsAFreshOne) {
    const Surface before = Surface::Now();
    // The counts all start from the same seed, so the click at 3 and the key at 5 make runs of 3
    // and 2 passes. The replay resets the phase between them, which tells a fresh run from one
    // that simply went on.
    ClickAndDrive([this](int passes) {
        if (passes == 3)
            GetParam().click();
        if (passes == 5)
            Key(Qt::Key_Escape);
    });
    EXPECT_EQ(passesDone, 5);
    EXPECT_EQ(Surface::Now(), Replay(before, {3, 2}));
    EXPECT_EQ(TextureBitmap, nullptr);
    EXPECT_EQ(OutputBitmap, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, ClickDuringRun,
    testing::Values(ClickCase{"Mouse",
                              [] {
                                  QTest::mouseClick(Form1->Button1, Qt::LeftButton);
                              }},
                    // The press stops the run, the release clicks.
                    ClickCase{"SpaceOnTheButton",
                              [] {
                                  QTest::keyClick(Form1->windowHandle(), Qt::Key_Space);
                              }},
                    ClickCase{"EnterOnTheButton",
                              [] {
                                  QTest::keyClick(Form1->windowHandle(), Qt::Key_Return);
                              }}),
    [](const auto& info) { return info.param.name; });

TEST_F(MainFormTest, TabMovesTheFocusAndTheRunGoesOn) {
    std::vector<std::string> log;
    ClickAndDrive([&](int passes) {
        if (passes == 2) {
            // Tab moves the focus without setting StopRequested, unlike the letters, digits and
            // arrow keys with which other tests stop a run.
            Key(Qt::Key_Tab);
            log.push_back(QApplication::focusWidget() == Form1->seDensity ? "focus on density"
                                                                          : "focus elsewhere");
            log.push_back(StopRequested ? "stop requested" : "running");
        }
        if (passes == 4)
            Key(Qt::Key_Escape);
    });
    log.push_back("stopped after " + std::to_string(passesDone));
    EXPECT_EQ(log, (std::vector<std::string>{"focus on density", "running", "stopped after 4"}));
}

TEST_F(MainFormTest, KeyInTheDensityBoxStopsTheRunAndGoesIn) {
    std::vector<std::string> log;
    ClickAndDrive([&](int passes) {
        if (passes == 1) {
            // The mouse puts the focus into the box without stopping the run.
            QTest::mouseClick(Form1->seDensity, Qt::LeftButton);
            // With the old "4" selected, the digit typed one pass later replaces it; otherwise the
            // box would hold two digits.
            Form1->seDensity->SelectAll();
            log.push_back(StopRequested ? "stop requested" : "running");
        }
        if (passes == 2)
            Key(Qt::Key_6);
    });
    log.push_back("stopped after " + std::to_string(passesDone));
    log.push_back("text " + Form1->seDensity->Text().toStdString());
    EXPECT_EQ(log, (std::vector<std::string>{"running", "stopped after 2", "text 6"}));
}

namespace {

// The middle of the density box's up or down arrow, in the form's coordinates.
QPoint DensityArrow(bool up) {
    // The form has no member for the up-down, so it is looked up among the box's children. In one
    // that is 17 high the points lie at rows 4 and 12, inside the upper and the lower half.
    for (QWidget* child : Form1->seDensity->findChildren<QWidget*>())
        if (auto* upDown = dynamic_cast<TUpDown*>(child))
            return upDown->mapTo(Form1, QPoint(upDown->width() / 2, up ? upDown->height() / 4
                                                                       : upDown->height() * 3 / 4));
    return {};
}

} // namespace

TEST_F(MainFormTest, ArrowDuringARunChangesTheDampingOfTheNextPass) {
    const Surface before = Surface::Now();
    std::vector<std::string> log;
    ClickAndDrive([&](int passes) {
        if (passes == 2) {
            // Two passes are complete at this point, so the new damping first applies to the
            // third. The two clicks after pass 4 bring 5 down to 3, which gives the densities 4,
            // 4, 5, 5, 3, 3 expected below.
            QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {}, DensityArrow(true));
            log.push_back("text " + Form1->seDensity->Text().toStdString());
            log.push_back(StopRequested ? "stop requested" : "running");
        }
        if (passes == 4) {
            QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {}, DensityArrow(false));
            QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {}, DensityArrow(false));
            log.push_back("text " + Form1->seDensity->Text().toStdString());
        }
        if (passes == 6)
            Key(Qt::Key_Escape);
    });
    EXPECT_EQ(log, (std::vector<std::string>{"text 5", "running", "text 3"}));
    EXPECT_EQ(passesDone, 6);
    EXPECT_EQ(Surface::Now(), ReplayDensities(before, {4, 4, 5, 5, 3, 3}));
}

TEST_F(MainFormTest, UpKeyInTheDensityBoxStepsAndStopsTheRun) {
    std::vector<std::string> log;
    ClickAndDrive([&](int passes) {
        if (passes == 1) {
            Key(Qt::Key_Tab);
            log.push_back(StopRequested ? "stop requested" : "running");
        }
        // One key has two effects: the box steps from 4 to 5 and the run is asked to stop. The run
        // ends at 2 passes, so no pass uses the 5.
        if (passes == 2)
            Key(Qt::Key_Up);
    });
    log.push_back("stopped after " + std::to_string(passesDone));
    log.push_back("text " + Form1->seDensity->Text().toStdString());
    EXPECT_EQ(log, (std::vector<std::string>{"running", "stopped after 2", "text 5"}));
}

namespace {

struct CloseCase {
    const char* name;
    std::function<void()> close;
    // The log in order: two lines written straight after the close request, then, once the run has
    // returned, its number of passes and the final state.
    std::vector<std::string> expected;
};

void PrintTo(const CloseCase& row, std::ostream* out) {
    *out << row.name;
}

class CloseDuringRun : public MainFormTest, public testing::WithParamInterface<CloseCase> {};

} // namespace

TEST_P(CloseDuringRun, WaitsForTheRunsEnd) {
    std::vector<std::string> log;
    ClickAndDrive([&](int passes) {
        if (passes == 2) {
            // The run is still on the call stack here, inside the form's own click handler, so the
            // form must outlive the request: Terminated() turns true while the window stays open.
            GetParam().close();
            log.push_back(Form1->isVisible() ? "window open" : "window gone");
            log.push_back(Application->Terminated() ? "terminating" : "not terminating");
        }
        if (passes == 4)
            Key(Qt::Key_A);
    });
    log.push_back("stopped after " + std::to_string(passesDone));
    log.push_back(Application->Terminated() ? "terminated" : "not terminated");
    EXPECT_EQ(log, GetParam().expected);
}

// The rows differ in what ends the run. After the close button it goes on until the script's A at
// pass 4, so termination alone does not stop it; Alt+F4 is a key press too and ends it at pass 2.
INSTANTIATE_TEST_SUITE_P(
    Closes, CloseDuringRun,
    testing::Values(CloseCase{"CloseButton",
                              [] { Form1->windowHandle()->close(); },
                              {"window open", "terminating", "stopped after 4", "terminated"}},
                    // A key as well as a close request, when no window manager takes it.
                    CloseCase{
                        "AltF4",
                        [] { QTest::keyClick(Form1->windowHandle(), Qt::Key_F4, Qt::AltModifier); },
                        {"window open", "terminating", "stopped after 2", "terminated"}}),
    [](const auto& info) { return info.param.name; });

namespace {

struct TextureCase {
    const char* name;
    const char* content; // nullptr: no file at all
    // A function, because the message can name the scratch directory, which is the current one
    // only while the test runs.
    std::function<QString()> expectedText;
    const char* linkTo = nullptr; // the texture is a symbolic link to this file instead
};

void PrintTo(const TextureCase& row, std::ostream* out) {
    *out << row.name;
}

class TextureError : public MainFormTest, public testing::WithParamInterface<TextureCase> {};

} // namespace

TEST_P(TextureError, IsShownAndALaterClickTriesAgain) {
    // SetUp has put a good texture there. It goes first in every case, since a link cannot be made
    // over an existing name.
    QFile::remove(TextureFileName);
    if (GetParam().content) {
        QFile file(TextureFileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().content);
    }
    if (GetParam().linkTo) {
        ASSERT_TRUE(QFile::link(GetParam().linkTo, TextureFileName));
    }
    const Surface before = Surface::Now();
    ShownBox seen;
    // Set up before the click, which returns only after the error box has been answered.
    AnswerNextBox(seen);
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.text, GetParam().expectedText());
    EXPECT_EQ(seen.caption, Application->Title());
    // A texture that cannot be loaded must cost no drop and no random number, so the later click
    // starts from the same surface.
    EXPECT_EQ(Surface::Now(), before);
    EXPECT_EQ(TextureBitmap, nullptr);
    EXPECT_TRUE(Form1->Image1->Picture()->Empty());

    // QFile::copy does not overwrite, so the bad file has to go first. In the link's case this
    // removes the link, not the file it points to.
    QFile::remove(TextureFileName);
    ASSERT_TRUE(QFile::copy(ShippedTexture, TextureFileName));
    ClickAndDrive([this](int passes) {
        if (passes == 1)
            Key(Qt::Key_A);
    });
    EXPECT_EQ(passesDone, 1);
    THeightGrid rendered{};
    // The returned surface is not needed; the call is made for the grid that the single pass
    // rendered.
    Replay(before, {1}, false, &rendered);
    EXPECT_EQ(Form1->Image1->Picture()->Image(), ExpectedFrame(rendered));
}

INSTANTIATE_TEST_SUITE_P(
    Textures, TextureError,
    testing::Values(TextureCase{"Absent", nullptr,
                                [] {
                                    // The wording of the reason comes from the system, so it is
                                    // read from a second failed open instead of being spelled out.
                                    QFile missing(TextureFileName);
                                    missing.open(QIODevice::ReadOnly);
                                    return "Cannot open file \"" +
                                           QDir::current().absoluteFilePath(TextureFileName) +
                                           "\". " + missing.errorString() + ".";
                                }},
                    TextureCase{"NotABitmap", "GIF89a",
                                [] {
                                    return QStringLiteral("Bitmap image is not valid.");
                                }},
                    // A regular file that opens but whose first read fails, as a failing
                    // disk's does: the process's own memory file.
                    TextureCase{"ReadFails", nullptr,
                                [] {
                                    return "Cannot read file \"" +
                                           QDir::current().absoluteFilePath(TextureFileName) +
                                           "\". Input/output error.";
                                },
                                "/proc/self/mem"}),
    [](const auto& info) { return info.param.name; });

TEST_F(MainFormTest, EmptyTextureFileShowsBlackInsideTheWhiteFrame) {
    QFile::remove(TextureFileName);
    QFile empty(TextureFileName);
    // Opening for writing already creates the file, with no bytes in it. Such a file counts as an
    // empty texture and not as an invalid one, so the run goes ahead.
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    ClickAndDrive([this](int passes) {
        if (passes == 1)
            Key(Qt::Key_A);
    });
    const QImage frame = Form1->Image1->Picture()->Image();
    ASSERT_EQ(frame.size(), QSize(128, 128));
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // The renderer writes columns and rows 1 to 126, so the outermost pixels keep the
            // white they had before it.
            const bool onFrame = x == 0 || y == 0 || x == 127 || y == 127;
            ASSERT_EQ(frame.pixel(x, y), onFrame ? qRgb(255, 255, 255) : qRgb(0, 0, 0))
                << x << ", " << y;
        }
}

namespace {

std::int64_t ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t size = 0;
    std::int64_t resident = 0;
    statm >> size >> resident;
    // The file counts in pages, and its second number is the resident ones: with pages of 4096
    // bytes, 1000 pages are 4000 KB.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A 32-bit picture's headers, then rowBytes of zeros: all its rows, or fewer.
void WriteTexture(std::uint32_t width, std::uint32_t height, std::int64_t rowBytes) {
    QByteArray data("BM");
    // Appends a value low byte first, as the format stores numbers: put(54, 4) gives the bytes 54,
    // 0, 0, 0.
    const auto put = [&data](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            data.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    // The headers add up to the 54 bytes given here as the pixels' offset: 2 letters, these 6
    // fields of 4, two fields of 2 and 6 more of 4, or 2 + 24 + 4 + 24.
    for (const std::uint32_t field : {0u, 0u, 54u, 40u, width, height})
        put(field, 4);
    put(1, 2);
    put(32, 2);
    for (int i = 0; i < 6; ++i)
        put(0, 4);
    data.append(QByteArray(static_cast<qsizetype>(rowBytes), '\0'));
    QFile::remove(TextureFileName);
    QFile file(TextureFileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(data), data.size());
}

} // namespace

// A texture of 16,777,216 pixels costs some 200 MB while it is read, decoded and converted, and
// one of 2048 x 2048 some 50 MB; all of it goes back once its run is over, or once it is
// refused. The allocator used to keep the blocks of the textures after the first large one.
TEST_F(MainFormTest, LargeTexturesMemoryGoesBackAfterItsRun) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps freed blocks in quarantine";
#endif
    // A run with the small texture comes first, so that whatever a run allocates once and keeps is
    // already part of the baseline.
    ClickAndDrive([this](int passes) {
        if (passes == 1)
            Key(Qt::Key_A);
    });
    const std::int64_t before = ResidentKb();
    const std::int64_t pixels = TBitmap::MaxPixels;
    struct Row {
        const char* name;
        std::uint32_t width;
        std::uint32_t height;
        std::int64_t rowBytes;
        bool isValid;
    };
    // At four bytes a pixel, 2048 x 2048 takes 16,777,216 bytes, and 2040 rows leave 8 missing.
    // The order counts: smaller and refused textures follow a large one, where memory kept from
    // the earlier run would still show.
    const std::vector<Row> rows{
        {"2048 x 2048", 2048, 2048, 4 * 2048 * 2048, true},
        {"1024 x 1024 after it", 1024, 1024, 4 * 1024 * 1024, true},
        {"2048 x 2048, its last rows missing", 2048, 2048, 4 * 2048 * 2040, false},
        {"one row of the most pixels", static_cast<std::uint32_t>(pixels), 1, 4 * pixels, true},
        {"the largest square, its last row missing", 4096, 4096, 4 * pixels - 4 * 4096, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteTexture(row.width, row.height, row.rowBytes);
        if (row.isValid) {
            ClickAndDrive([this](int passes) {
                if (passes == 1)
                    Key(Qt::Key_A);
            });
            EXPECT_EQ(passesDone, 1);
        } else {
            ShownBox seen;
            AnswerNextBox(seen);
            QTest::mouseClick(Form1->Button1, Qt::LeftButton);
            EXPECT_EQ(seen.text, QStringLiteral("Bitmap image is not valid."));
        }
        const std::int64_t keptKb = ResidentKb() - before;
        RecordProperty(std::string(row.name) + " KiB kept", std::to_string(keptKb));
        // All rows share one baseline, so leftovers add up. Together they must stay below 4096
        // KiB, a quarter of what the pixels of one 2048 x 2048 file take.
        EXPECT_LT(keptKb, 4 << 10);
    }
}

// The window never waits on its texture: a FIFO without a writer is not valid at once.
TEST_F(MainFormTest, FifoAsTextureIsNotValidWithoutWaiting) {
    QFile::remove(TextureFileName);
    ASSERT_EQ(::mkfifo(TextureFileName, 0600), 0);
    // Should the click wait in open() all the same, a writer comes after 10 s and lets it end.
    std::atomic<bool> isClickDone{false};
    std::atomic<bool> wasRescued{false};
    std::thread rescue([&] {
        // 1000 waits of 10 ms make the 10 seconds. The flag ends the loop as soon as the click has
        // returned, so a passing test is not held up.
        for (int i = 0; i < 1000 && !isClickDone; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        while (!isClickDone) {
            // With O_NONBLOCK this open fails while nobody has the FIFO open for reading, so the
            // thread tries again and cannot get stuck itself.
            const int writer = ::open(TextureFileName, O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                wasRescued = true;
                (void)!::write(writer, "GIF89a", 6);
                ::close(writer);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    ShownBox seen;
    AnswerNextBox(seen);
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    isClickDone = true;
    // The thread refers to locals of this test, so it has to end before they go, and before
    // wasRescued is judged.
    rescue.join();
    EXPECT_FALSE(wasRescued) << "the window waited for a writer";
    EXPECT_EQ(seen.text, QStringLiteral("Bitmap image is not valid."));
    EXPECT_EQ(TextureBitmap, nullptr);
}

namespace {

// The density box's gauge as the window last put it on the screen, read back from the window
// rather than painted afresh for the test. One letter a pixel: 'F' the frame's button face, '.' the
// box's background, 'B' the highlight, '?' anything else. The gauge's last row lies on the box's
// bottom border, outside the client area that clips the box's children: the window shows rows 0 to
// 5 of it.
class DensityGauge : public MainFormTest {
protected:
    static constexpr int VisibleRows = 6;

    void SetUp() override {
        MainFormTest::SetUp();
        // A skip or a failed ASSERT in the base returns from the base's SetUp alone, so it is
        // checked here before Form1 is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        gauge = FindControl<TQorGauge>(*Form1->seDensity);
        ASSERT_NE(gauge, nullptr);
        ASSERT_EQ(gauge->size(), QSize(71, 7));
        face = ColorToRGB(clBtnFace);
        highlight = ColorToRGB(clHighlight);
        const QColor base = Form1->seDensity->palette().color(QPalette::Base);
        background = RGBToColor(static_cast<std::uint8_t>(base.red()),
                                static_cast<std::uint8_t>(base.green()),
                                static_cast<std::uint8_t>(base.blue()));
        ASSERT_TRUE(face != highlight && face != background && highlight != background)
            << "the palette's colours would not tell the parts apart";
    }

    std::vector<std::string> ShownRows() const {
        const QPoint origin = gauge->mapTo(Form1, QPoint(0, 0));
        const QImage shown =
            Form1->screen()
                ->grabWindow(Form1->winId(), origin.x(), origin.y(), gauge->width(), VisibleRows)
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        std::vector<std::string> rows;
        for (int y = 0; y < shown.height(); ++y) {
            std::string row;
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb pixel = shown.pixel(x, y);
                const TColor color = RGBToColor(static_cast<std::uint8_t>(qRed(pixel)),
                                                static_cast<std::uint8_t>(qGreen(pixel)),
                                                static_cast<std::uint8_t>(qBlue(pixel)));
                // Colours must match exactly: a blended or stale pixel becomes '?' or the wrong
                // letter, and Shown() then finds no bar that fits.
                row += color == face         ? 'F'
                       : color == highlight  ? 'B'
                       : color == background ? '.'
                                             : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }

    // "bar 1..n" or "no bar" when the frame and the inside are as a plain gauge draws them,
    // else every row as shown.
    std::string Shown() const {
        const std::vector<std::string> rows = ShownRows();
        // Tries every possible bar. The 71 columns are 2 of frame and 69 of inside, and row 0 is
        // all frame; last = 30 expects an F, 30 B, 39 dots and an F in the rows below it. All six
        // rows must agree, so a bar that is uneven from row to row ends in the dump.
        for (int last = 0; last <= 69; ++last) {
            std::vector<std::string> expected(VisibleRows, std::string(71, 'F'));
            for (int y = 1; y < VisibleRows; ++y)
                expected[y] = 'F' + std::string(last, 'B') + std::string(69 - last, '.') + 'F';
            if (rows == expected)
                return last == 0 ? "no bar" : "bar 1.." + std::to_string(last);
        }
        std::string all;
        for (const std::string& row : rows)
            all += row + '\n';
        return all;
    }

    // Through the window, as a user's mouse arrives: at column x of the gauge's middle row.
    QPoint At(int x) const { return gauge->mapTo(Form1, QPoint(x, 3)); }
    void Press(int x) { QTest::mousePress(Form1->windowHandle(), Qt::LeftButton, {}, At(x)); }
    void Move(int x) { QTest::mouseMove(Form1->windowHandle(), At(x)); }
    void Release(int x) { QTest::mouseRelease(Form1->windowHandle(), Qt::LeftButton, {}, At(x)); }
    void Arrow(bool up) {
        QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {}, DensityArrow(up));
    }
    // Selects all of the box's text and types the digit over it.
    void Type(Qt::Key digit) {
        // The focus comes first because Key() reaches whichever widget has it.
        Form1->seDensity->SetFocus();
        Form1->seDensity->SelectAll();
        Key(digit);
    }

    std::string TextAndBar() const {
        return Form1->seDensity->Text().toStdString() + ": " + Shown();
    }

    TQorGauge* gauge = nullptr;
    TColor face = 0;
    TColor highlight = 0;
    TColor background = 0;
};

} // namespace

// Over 1..8 on the 71-pixel gauge each step of the value is 10 columns: "4" fills 1..30.
TEST_F(DensityGauge, ShowsTheBarAsTypedSteppedAndDragged) {
    std::vector<std::string> log{TextAndBar()};
    Type(Qt::Key_6);
    log.push_back(TextAndBar());
    Type(Qt::Key_2);
    log.push_back(TextAndBar());
    Arrow(true);
    log.push_back(TextAndBar());
    // Two steps down from 3 reach the minimum of 1, whose bar has no column at all.
    Arrow(false);
    Arrow(false);
    log.push_back(TextAndBar());
    // Column x sets 1 + 7x / 69, shown to no decimals.
    Press(20);
    // 1 + 7 * 20 / 69 is 3.03, so the box shows 3. Column 49 gives 5.97 and shows 6, with the bar
    // up to 50: the bar follows the shown number, not the mouse.
    log.push_back(TextAndBar());
    Move(49);
    log.push_back(TextAndBar());
    // Left of the gauge, and later right of it: the pressed button keeps the moves coming to the
    // gauge, and the value stops at 1 and at 8.
    Move(-30);
    log.push_back(TextAndBar());
    Move(100);
    log.push_back(TextAndBar());
    Release(59);
    log.push_back(TextAndBar());
    // The last step is one column short: 7 fills 60 columns, and 8 fills all 69 of the inside.
    EXPECT_EQ(log,
              (std::vector<std::string>{"4: bar 1..30", "6: bar 1..50", "2: bar 1..10",
                                        "3: bar 1..20", "1: no bar", "3: bar 1..20", "6: bar 1..50",
                                        "1: no bar", "8: bar 1..69", "7: bar 1..60"}));
}

TEST_F(DensityGauge, FollowsTheValueDuringARun) {
    std::vector<std::string> log;
    ClickAndDrive([&](int passes) {
        switch (passes) {
        case 1:
            log.push_back(TextAndBar());
            // The drag stretches over three passes with the button held down. Mouse input changes
            // the value while the run goes on, until the typed digit ends it.
            Press(20);
            log.push_back(TextAndBar());
            break;
        case 2:
            Move(49);
            log.push_back(TextAndBar());
            break;
        case 3:
            Release(59);
            log.push_back(TextAndBar());
            break;
        case 4:
            Arrow(false);
            log.push_back(TextAndBar());
            log.push_back(StopRequested ? "stop requested" : "running");
            break;
        case 5:
            // A key stops the run and still goes into the box.
            Type(Qt::Key_2);
            log.push_back(TextAndBar());
            break;
        default:
            break;
        }
    });
    log.push_back("stopped after " + std::to_string(passesDone));
    EXPECT_EQ(log, (std::vector<std::string>{"4: bar 1..30", "3: bar 1..20", "6: bar 1..50",
                                             "7: bar 1..60", "6: bar 1..50", "running",
                                             "2: bar 1..10", "stopped after 5"}));
}

// The paint a drag asks for lands before the move's handling returns, and only one, also when
// the move changes the shown number and the model asks for the new text and then the new value.
// The move goes straight to the gauge, so nothing runs the event loop in between.
TEST_F(DensityGauge, MoveThatChangesTheValuePaintsTheGaugeOnceAtOnce) {
    int paints = 0;
    PaintCounter counter(paints);
    Press(20);
    // Paints still pending from the press are worked off before the filter goes in, so they do not
    // count towards the first move.
    QCoreApplication::processEvents();
    gauge->installEventFilter(&counter);
    const auto paintsNowAndLater = [&](int x) {
        paints = 0;
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 3), gauge->mapToGlobal(QPointF(x, 3)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(gauge, &move);
        // Taken before any queued event can run, so it counts the paints made inside the move's
        // own handling. Those that processEvents brings are the later ones.
        const int now = paints;
        const std::string shown = TextAndBar();
        QCoreApplication::processEvents();
        return std::to_string(now) + " now, " + std::to_string(paints - now) + " later, " + shown;
    };
    EXPECT_EQ(paintsNowAndLater(49), "1 now, 0 later, 6: bar 1..50");
    // Column 50 gives 6.07, so the number stays 6, and one paint is expected all the same. Column
    // 10 gives 2.01 and shows 2.
    EXPECT_EQ(paintsNowAndLater(50), "1 now, 0 later, 6: bar 1..50");
    EXPECT_EQ(paintsNowAndLater(10), "1 now, 0 later, 2: bar 1..10");
    gauge->removeEventFilter(&counter);
    Release(10);
}

namespace {

struct TypedKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = {};
};

struct TypingCase {
    const char* name;
    std::vector<TypedKey> keys;
    // After each key: the text, the bar and the value a screen reader hears.
    std::vector<std::string> seen;
};

void PrintTo(const TypingCase& row, std::ostream* out) {
    *out << row.name;
}

const TypedKey SelectAll{Qt::Key_A, Qt::ControlModifier};

class DensityTyping : public DensityGauge, public testing::WithParamInterface<TypingCase> {
protected:
    std::string Seen() const {
        // Asks through Qt's accessibility interface, as a screen reader does, so the value can be
        // checked even while the text is empty or out of range.
        const double heard = QAccessible::queryAccessibleInterface(Form1->seDensity)
                                 ->valueInterface()
                                 ->currentValue()
                                 .toDouble();
        return TextAndBar() + ", heard " + QString::number(heard).toStdString();
    }
};

} // namespace

// Each key the user types stays in the box; the bar and a screen reader show what the text
// reads as, an emptied box the minimum.
TEST_P(DensityTyping, KeepsTheTypedTextAndShowsItsValue) {
    Form1->seDensity->SetFocus();
    std::vector<std::string> seen;
    for (const TypedKey& typed : GetParam().keys) {
        Key(typed.key, typed.modifiers);
        // Recorded after every key, so a passing state such as "45" is compared as well as the
        // final one.
        seen.push_back(Seen());
    }
    EXPECT_EQ(seen, GetParam().seen);
}

// Text and value may differ until Enter or Tab: "45" stays as typed while the bar and the screen
// reader give 8, and then becomes "8". An empty box, "." and ".." read as 1, which has no bar. The
// first key of each row selects text or moves the cursor and changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Density, DensityTyping,
    testing::Values(
        TypingCase{"select_all_backspace_then_a_digit",
                   {SelectAll, {Qt::Key_Backspace}, {Qt::Key_5}},
                   {"4: bar 1..30, heard 4", ": no bar, heard 1", "5: bar 1..40, heard 5"}},
        TypingCase{"end_backspace_then_a_digit",
                   {{Qt::Key_End}, {Qt::Key_Backspace}, {Qt::Key_6}},
                   {"4: bar 1..30, heard 4", ": no bar, heard 1", "6: bar 1..50, heard 6"}},
        TypingCase{"select_all_delete_then_a_digit",
                   {SelectAll, {Qt::Key_Delete}, {Qt::Key_3}},
                   {"4: bar 1..30, heard 4", ": no bar, heard 1", "3: bar 1..20, heard 3"}},
        TypingCase{"beyond_the_range_then_enter",
                   {SelectAll, {Qt::Key_4}, {Qt::Key_5}, {Qt::Key_Return}},
                   {"4: bar 1..30, heard 4", "4: bar 1..30, heard 4", "45: bar 1..69, heard 8",
                    "8: bar 1..69, heard 8"}},
        TypingCase{"beyond_the_range_then_tab_away",
                   {SelectAll, {Qt::Key_4}, {Qt::Key_5}, {Qt::Key_Tab}},
                   {"4: bar 1..30, heard 4", "4: bar 1..30, heard 4", "45: bar 1..69, heard 8",
                    "8: bar 1..69, heard 8"}},
        TypingCase{"not_a_number_then_enter",
                   {SelectAll, {Qt::Key_Period}, {Qt::Key_Period}, {Qt::Key_Return}},
                   {"4: bar 1..30, heard 4", ".: no bar, heard 1", "..: no bar, heard 1",
                    "1: no bar, heard 1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The run reads Position in every pass, and that read repairs the text the user left in the
// box, which keeps the focus.
TEST_F(DensityGauge, RunReadsATypedNumberBeyondTheRangeAsItsBound) {
    Form1->seDensity->SetFocus();
    Form1->seDensity->SelectAll();
    Key(Qt::Key_4);
    Key(Qt::Key_5);
    std::vector<std::string> log{TextAndBar()};
    // The handler is called directly because a click on the button could take the focus from the
    // box, and leaving the box turns "45" into "8" by itself, as the Tab row above shows.
    ClickAndDrive(
        [&](int passes) {
            if (passes == 1) {
                log.push_back(TextAndBar());
                log.push_back(QApplication::focusWidget() == Form1->seDensity ? "focus on density"
                                                                              : "focus elsewhere");
                // Ends the run by the flag: a key would go into the focused box and could change
                // the text that is being checked.
                StopRequested = true;
            }
        },
        [] { Form1->Button1Click(Form1->Button1); });
    EXPECT_EQ(log, (std::vector<std::string>{"45: bar 1..69", "8: bar 1..69", "focus on density"}));
}
