// The spin edit as a Qt program places it: by setGeometry and resize, before and after the
// window shows, hidden, and by layouts in a dialog. Whatever gives the size, the children stand
// where SetBounds would settle them for it, and the height never drops below GetMinHeight.

#include "controls/QorGauge.h"
#include "controls/QorSpinEdit.h"

#include "platform/widgets/Panel.h"
#include "platform/widgets/SpeedButton.h"
#include "platform/widgets/UpDown.h"
#include "tests/WidgetProbes.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace nerilo;

namespace {

QRect Bounds(const TControl& control) {
    return {control.Left(), control.Top(), control.Width(), control.Height()};
}

// The children of a spin edit W x H with the up-down laid out at its width (16 upright, 21
// lying) and the drop button of width 13 while shown; the gauge strip 5 high.
void ExpectLaidOut(TQorSpinEdit& se, const std::string& where) {
    auto* panel = FindControl<TPanel>(se);
    auto* upDown = FindControl<TUpDown>(se);
    auto* drop = FindControl<TSpeedButton>(se);
    auto* gauge = FindControl<TQorGauge>(se);
    ASSERT_TRUE(panel && upDown && drop && gauge);
    const int w = se.width();
    const int h = se.height();
    const int g = se.GaugeHeight();
    const int uw = se.UpDownOrientation() == udVertical ? 16 : 21;
    const int b = se.TrackBarEnabled() ? 13 : 0;
    EXPECT_EQ(Bounds(*panel), QRect(w - uw - b - 7, 0, uw + b + 3, h - g - 4)) << where;
    EXPECT_EQ(Bounds(*upDown), QRect(2, 1, uw, h - g - 6)) << where;
    if (se.TrackBarEnabled()) {
        EXPECT_EQ(Bounds(*drop), QRect(15, 1, 13, h - g - 6)) << where;
    }
    EXPECT_EQ(Bounds(*gauge), QRect(0, h - g - 5, w - 4, g + 2)) << where;
}

// --- Placed without SetBounds -------------------------------------------------------------

// A window with a plain edit and a spin edit of the defaults (drop button shown), set on it
// the way a Qt program does it.
struct Window {
    QWidget window;
    TQorSpinEdit* se = new TQorSpinEdit(nullptr);

    Window() {
        window.resize(300, 150);
        se->setParent(&window);
    }
    void Show() {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

struct PlaceRow {
    std::string name;
    bool showFirst;
    // Gives the spin edit the size; the window may be shown or not.
    std::function<void(TQorSpinEdit&, QSize)> place;
};

void PrintTo(const PlaceRow& row, std::ostream* out) {
    *out << row.name;
}

class PlacedByQt : public testing::TestWithParam<PlaceRow> {};

TEST_P(PlacedByQt, LaysTheChildrenOutForEachSize) {
    const PlaceRow& row = GetParam();
    Window w;
    if (row.showFirst)
        w.Show();
    row.place(*w.se, QSize(120, 30));
    if (!row.showFirst)
        w.Show();
    EXPECT_EQ(w.se->size(), QSize(120, 30));
    ExpectLaidOut(*w.se, "120 x 30");
    row.place(*w.se, QSize(180, 36));
    EXPECT_EQ(w.se->size(), QSize(180, 36));
    ExpectLaidOut(*w.se, "180 x 36");
    // A height below the minimum takes the minimum, and the children follow.
    row.place(*w.se, QSize(90, 10));
    EXPECT_EQ(w.se->size(), QSize(90, w.se->GetMinHeight()));
    ExpectLaidOut(*w.se, "90 x 10");
}

INSTANTIATE_TEST_SUITE_P(SpinEdit, PlacedByQt,
                         testing::Values(PlaceRow{"SetGeometryBeforeShow", false,
                                                  [](TQorSpinEdit& se, QSize size) {
                                                      se.setGeometry(QRect(QPoint(10, 40), size));
                                                  }},
                                         PlaceRow{"SetGeometryAfterShow", true,
                                                  [](TQorSpinEdit& se, QSize size) {
                                                      se.setGeometry(QRect(QPoint(10, 40), size));
                                                  }},
                                         PlaceRow{"ResizeBeforeShow", false,
                                                  [](TQorSpinEdit& se, QSize size) {
                                                      se.resize(size);
                                                  }},
                                         PlaceRow{"ResizeAfterShow", true,
                                                  [](TQorSpinEdit& se, QSize size) {
                                                      se.resize(size);
                                                  }},
                                         PlaceRow{"SetBoundsAfterShow", true,
                                                  [](TQorSpinEdit& se, QSize size) {
                                                      // Twice, as SetBounds counts the up-down's
                                                      // width as it found it.
                                                      for (int i = 0; i < 2; ++i)
                                                          se.SetBounds(10, 40, size.width(),
                                                                       size.height());
                                                  }}),
                         [](const auto& info) { return info.param.name; });

TEST(SpinEditPlacedByQt, LyingUpDownSettlesAtTheFirstResize) {
    Window w;
    w.se->SetUpDownOrientation(udHorizontal);
    w.Show();
    w.se->resize(140, 30);
    ExpectLaidOut(*w.se, "lying up-down");
}

// Qt sends a hidden widget no resize; the height is held all the same.
TEST(SpinEditPlacedByQt, HiddenEditKeepsItsMinimumHeight) {
    const std::vector<std::pair<std::string, std::function<void(TQorSpinEdit&)>>> ways{
        {"setGeometry",
         [](TQorSpinEdit& se) {
             se.setGeometry(5, 5, 100, 12);
         }},
        {"resize",
         [](TQorSpinEdit& se) {
             se.resize(100, 12);
         }},
        {"SetHeight",
         [](TQorSpinEdit& se) {
             se.SetHeight(12);
         }},
        {"SetBounds", [](TQorSpinEdit& se) {
             se.SetBounds(5, 5, 100, 12);
         }}};
    for (const auto& [name, shrink] : ways) {
        for (const bool editHidden : {false, true}) {
            Window w; // not shown
            if (editHidden) {
                w.Show();
                w.se->hide();
            }
            shrink(*w.se);
            EXPECT_EQ(w.se->height(), w.se->GetMinHeight()) << name << " " << editHidden;
            w.se->show();
            w.Show();
            EXPECT_EQ(w.se->height(), w.se->GetMinHeight()) << name << " " << editHidden;
            ExpectLaidOut(*w.se, name);
        }
    }
}

// --- Size hints ---------------------------------------------------------------------------

struct HintRow {
    std::string name;
    std::function<void(TQorSpinEdit&)> setup;
    QString unit;
};

void PrintTo(const HintRow& row, std::ostream* out) {
    *out << row.name;
}

class SizeHints : public testing::TestWithParam<HintRow> {};

// At either hint, the text of six digits (three at the minimum) and the unit fits left of the
// button panel, inside QLineEdit's margins.
TEST_P(SizeHints, MakeRoomForDigitsTheUnitAndThePanel) {
    const HintRow& row = GetParam();
    Window w;
    row.setup(*w.se);
    w.se->SetValueUnit(row.unit);
    w.Show();
    const QString unit = row.unit.isEmpty() ? QString() : " " + row.unit;
    const QFontMetrics metrics(w.se->font());
    for (const auto& [hint, digits] :
         {std::pair{w.se->sizeHint(), 6}, std::pair{w.se->minimumSizeHint(), 3}}) {
        EXPECT_EQ(hint.height(), w.se->GetMinHeight()) << digits;
        w.se->resize(hint);
        ExpectLaidOut(*w.se, std::to_string(digits));
        const int text = metrics.horizontalAdvance(QString(digits, u'8') + unit);
        const int panelLeft = FindControl<TPanel>(*w.se)->Left();
        EXPECT_GE(panelLeft, text + 4) << digits;
        EXPECT_LE(panelLeft, text + 8) << digits;
    }
}

INSTANTIATE_TEST_SUITE_P(
    SpinEdit, SizeHints,
    testing::Values(
        HintRow{"Defaults", [](TQorSpinEdit&) {}, ""},
        HintRow{"Unit", [](TQorSpinEdit&) {}, "mm/s"},
        HintRow{"WithoutDropButton", [](TQorSpinEdit& se) { se.SetTrackBarEnabled(false); }, "cm"},
        HintRow{"LyingUpDown", [](TQorSpinEdit& se) { se.SetUpDownOrientation(udHorizontal); }, ""},
        HintRow{"TallerGauge", [](TQorSpinEdit& se) { se.SetGaugeHeight(9); }, ""},
        HintRow{"LargerFont",
                [](TQorSpinEdit& se) {
                    QFont font = se.font();
                    font.setPixelSize(24);
                    se.setFont(font);
                },
                "cm"}),
    [](const auto& info) { return info.param.name; });

// --- Layouts in a dialog ------------------------------------------------------------------

// A dialog with two rows, a plain edit above the spin edit, and a button box, in the layout
// that `build` makes; the spin edit's caption is the bound label's.
struct Dialog {
    QDialog dialog;
    QLineEdit* other = new QLineEdit;
    TQorSpinEdit* se = new TQorSpinEdit(nullptr);
    QDialogButtonBox* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
};

TEST(SpinEditInALayout, HBoxLayoutGivesItsSizeAndTheChildrenFollow) {
    Dialog d;
    auto* row = new QHBoxLayout(&d.dialog);
    row->addWidget(d.other);
    row->addWidget(d.se);
    row->addWidget(d.buttons);
    // Free to grow in height too, so the layout's height is the one it gives.
    d.se->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    d.dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d.dialog));
    const QSize first = d.dialog.size();
    for (const QSize& size : {first, first + QSize(200, 30)}) {
        d.dialog.resize(size);
        QCoreApplication::processEvents();
        const std::string at = std::to_string(size.width()) + " x " + std::to_string(size.height());
        EXPECT_GE(d.se->height(), d.se->GetMinHeight()) << at;
        EXPECT_GE(d.se->width(), d.se->minimumSizeHint().width()) << at;
        ExpectLaidOut(*d.se, at);
    }
    EXPECT_GT(d.se->height(), d.se->GetMinHeight());
}

// The dialog's layout: a form layout of the plain edit's row, with the button box under it.
struct FormDialog : Dialog {
    QFormLayout* form = new QFormLayout;

    FormDialog() {
        form->addRow(QStringLiteral("Name"), other);
        auto* column = new QVBoxLayout(&dialog);
        column->addLayout(form);
        column->addWidget(buttons);
    }
    void Show() {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QCoreApplication::processEvents();
    }
};

TEST(SpinEditInAFormLayout, BoundLabelTakesTheRowsLabelColumnAtTwoSizes) {
    FormDialog d;
    d.se->EditLabel()->SetCaption(QStringLiteral("Density"));
    // The field column only, as Designer writes a row without a label.
    d.form->setWidget(1, QFormLayout::FieldRole, d.se);
    d.Show();
    TBoundLabel* label = d.se->EditLabel();
    ASSERT_NE(d.form->itemAt(1, QFormLayout::LabelRole), nullptr);
    EXPECT_EQ(d.form->itemAt(1, QFormLayout::LabelRole)->widget(), label);
    for (const int width : {d.dialog.width(), d.dialog.width() + 150}) {
        d.dialog.resize(width, d.dialog.height() + 40);
        QCoreApplication::processEvents();
        const std::string at = std::to_string(width);
        ExpectLaidOut(*d.se, at);
        EXPECT_EQ(d.se->height(), d.se->GetMinHeight()) << at;
        EXPECT_TRUE(label->isVisible()) << at;
        // Inside the dialog, left of the edit on its row, clear of the row above.
        EXPECT_TRUE(d.dialog.rect().contains(label->geometry())) << at;
        EXPECT_LE(label->geometry().right(), d.se->x()) << at;
        EXPECT_LT(label->y(), d.se->geometry().bottom()) << at;
        EXPECT_GT(label->geometry().bottom(), d.se->y()) << at;
        EXPECT_FALSE(label->geometry().intersects(d.other->geometry())) << at;
        EXPECT_LE(label->width(), label->sizeHint().width()) << at;
    }
    // Freed with its edit, the label leaves the row as well.
    d.se->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(d.form->itemAt(1, QFormLayout::LabelRole), nullptr);
    EXPECT_EQ(d.form->itemAt(1, QFormLayout::FieldRole), nullptr);
    d.dialog.resize(d.dialog.width() - 50, d.dialog.height());
    QCoreApplication::processEvents();
}

// A row with a label of its own shows that one only, whether the bound label has a caption
// or not; so does a row the spin edit spans.
TEST(SpinEditInAFormLayout, RowWithItsOwnLabelShowsNoSecondOne) {
    for (const bool spans : {false, true}) {
        for (const QString& caption : {QString(), QStringLiteral("Density")}) {
            const std::string row = (spans ? "spanning " : "labelled ") + caption.toStdString();
            FormDialog d;
            d.se->EditLabel()->SetCaption(caption);
            if (spans)
                d.form->addRow(d.se);
            else
                d.form->addRow(QStringLiteral("Density"), d.se);
            d.Show();
            EXPECT_FALSE(d.se->EditLabel()->isVisible()) << row;
            ExpectLaidOut(*d.se, row);
            EXPECT_GE(d.se->y(), d.other->geometry().bottom()) << row;
        }
    }
}

} // namespace
