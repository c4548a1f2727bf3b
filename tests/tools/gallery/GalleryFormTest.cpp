/*
 * Checks the number edits on the gallery form by showing the real window and reading its widgets
 * back. One table pairs edit names with captions and a predicate on the live edit; the layout test
 * and the German test both walk it. The fixture builds and exposes a new form for each test, and a
 * parameterised child adds a fixed decimal separator and an active window for typing real keys.
 * The German test builds its own form, since the translators have to be installed before the form
 * is constructed.
 */
#include "tools/gallery/GalleryForm.h"

#include "platform/runtime/NumberText.h"
#include "translations/Translations.h"

#include <QAccessible>
#include <QScopeGuard>
#include <QTest>
#include <QTranslator>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

using namespace nerilo;

namespace {

class Gallery : public testing::Test {
protected:
    void SetUp() override {
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    // Returns null for an unknown name, so callers assert on the result before they use it.
    TQorSpinEdit* Edit(const QString& name) const {
        for (TQorSpinEdit* edit : form.Edits())
            if (edit->Name() == name)
                return edit;
        return nullptr;
    }

    TGalleryForm form{nullptr};
};

// One expected edit: its name, its English caption and a check that the feature named in the
// caption is really set. The German test also uses the caption as the text a translation must
// differ from.
struct Face {
    const char* name;
    const char* caption;
    std::function<bool(TQorSpinEdit&)> shows;
};

// Needs one row for each edit on the form, with distinct names: the tests compare this table's
// size with that of Edits().
const Face Faces[] = {
    {"seDropDown", "Drop button, horizontal popup",
     [](TQorSpinEdit& e) {
         return e.TrackBarEnabled();
     }},
    {"seDropLeft", "Drop button, vertical popup",
     [](TQorSpinEdit& e) {
         return e.TrackBarEnabled();
     }},
    {"seSnapping", "IncrementGauge 5: mouse sets multiples of 5",
     [](TQorSpinEdit& e) {
         return e.IncrementGauge() == 5;
     }},
    {"seUnit", "Unit \"cm\"",
     [](TQorSpinEdit& e) {
         return e.Text() == "4.00 cm";
     }},
    {"sePrecision0", "Precision 0",
     [](TQorSpinEdit& e) {
         return e.Text() == "25";
     }},
    {"sePrecision2", "Precision 2",
     [](TQorSpinEdit& e) {
         return e.Text() == "12.50";
     }},
    {"sePrecisionDigits", "Precision -1: four significant digits, 0..1000000",
     [](TQorSpinEdit& e) {
         // Four significant digits and an exponent: 1.235E0004 reads as 1.235 times 10 to the 4th,
         // or 12350.
         return e.Precision() == -1 && e.Text() == "1.235E0004";
     }},
    {"seColours", "Gauge colours from blue to orange",
     [](TQorSpinEdit& e) {
         return e.GaugeBeginColor() == RGBToColor(0, 96, 255) &&
                e.GaugeEndColor() == RGBToColor(255, 128, 0);
     }},
    {"seAroundCentre", "Gauge around the centre 0, over -10..10",
     [](TQorSpinEdit& e) {
         return e.MinValue() == -10 && e.MaxValue() == 10 && e.GaugeAroundCenter() == 0;
     }},
    {"seGaugeRange", "Gauge over 25..75 of the range 0..100",
     [](TQorSpinEdit& e) {
         return e.GaugeMinValue() == 25 && e.GaugeMaxValue() == 75 && e.MinValue() == 0 &&
                e.MaxValue() == 100;
     }},
    {"seArrowsOnly", "EditorEnabled false: arrows and gauge only",
     [](TQorSpinEdit& e) {
         return !e.EditorEnabled();
     }},
    {"seReadOnly", "ReadOnly",
     [](TQorSpinEdit& e) {
         return e.ReadOnly();
     }},
    {"seHorizontalUpDown", "Horizontal up-down",
     [](TQorSpinEdit& e) {
         return e.UpDownOrientation() == udHorizontal;
     }},
    {"seLargeIncrement", "Increment 250 over 0..1000",
     [](TQorSpinEdit& e) {
         return e.Increment() == 250 && e.MaxValue() == 1000;
     }},
};

} // namespace

TEST_F(Gallery, HoldsEachFaceUnderItsCaption) {
    // Equal sizes, together with a successful lookup for each distinct name below, prove that no
    // edit on the form goes unchecked.
    ASSERT_EQ(form.Edits().size(), std::size(Faces));
    for (const Face& face : Faces) {
        SCOPED_TRACE(face.name);
        TQorSpinEdit* edit = Edit(QString::fromLatin1(face.name));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->EditLabel()->Caption().toStdString(), face.caption);
        EXPECT_TRUE(face.shows(*edit));
        EXPECT_TRUE(edit->isVisible());
        EXPECT_TRUE(edit->EditLabel()->isVisible());
        // The caption stands over its own edit, wide enough for its text.
        const QRect label = edit->EditLabel()->geometry();
        EXPECT_EQ(label.left(), edit->x());
        // QRect::bottom() is top + height - 1, hence the + 1. A label at top 10 with height 15 has
        // bottom 24, so its edit must start at 25 plus the spacing.
        EXPECT_EQ(label.bottom() + 1 + TLabeledEdit::LabelSpacing, edit->y());
        EXPECT_GE(label.width(), edit->EditLabel()->sizeHint().width());
    }
}

TEST_F(Gallery, FitsTheScreenWithNothingOverlapping) {
    EXPECT_LE(form.width(), 1024);
    EXPECT_LE(form.height(), 700) << "no room left for a frame on a 768-pixel screen";
    const QRect client = form.rect();
    // Two rectangles per edit plus the change line: 14 edits give 29 parts and 406 pairs to
    // compare.
    std::vector<std::pair<std::string, QRect>> parts;
    for (TQorSpinEdit* edit : form.Edits()) {
        parts.emplace_back(edit->Name().toStdString(), edit->geometry());
        parts.emplace_back(edit->Name().toStdString() + " caption", edit->EditLabel()->geometry());
    }
    parts.emplace_back("change line", form.lbChange->geometry());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_TRUE(client.contains(parts[i].second)) << parts[i].first;
        // Starting at i + 1 takes each pair once and never compares a part with itself, which
        // would always intersect. Parts that merely touch share no pixel and pass.
        for (std::size_t j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE(parts[i].second.intersects(parts[j].second))
                << parts[i].first << " and " << parts[j].first;
    }
}

TEST_F(Gallery, ChangeLineReportsEachChangeAsItFires) {
    EXPECT_EQ(form.lbChange->text().toStdString(), "OnChange: none yet");

    // Each report is read inside the handler that follows it: one per change, in order.
    std::vector<std::string> seen;
    // The line holds only the latest report, so it has to be copied before the next change
    // replaces it.
    form.seUnit->SetValue(7);
    seen.push_back(form.lbChange->text().toStdString());
    // Goes in through the text instead of the value, as that route must report a change too.
    form.sePrecision0->SetText(QStringLiteral("3"));
    seen.push_back(form.lbChange->text().toStdString());
    form.seLargeIncrement->SetValue(750);
    seen.push_back(form.lbChange->text().toStdString());
    EXPECT_EQ(seen, (std::vector<std::string>{"OnChange: seUnit, text \"7.00 cm\"",
                                              "OnChange: sePrecision0, text \"3\"",
                                              "OnChange: seLargeIncrement, text \"750\""}));
}

namespace {

struct TypingRow {
    // Becomes the test's name suffix as well, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    // A pointer to member, because the rows are created before any form exists; the test binds it
    // to its own form.
    TQorSpinEdit* TGalleryForm::*edit;
    QString typed;
    // The text and the value a screen reader hears while the focus stays, then the text once
    // Tab has taken the focus on.
    std::string whileTyping;
    std::string afterLeaving;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TypingRow.
void PrintTo(const TypingRow& row, std::ostream* out) {
    *out << row.name;
}

// Adds only the parameter interface, since Gallery already brings in testing::Test.
class GalleryTyping : public Gallery, public testing::WithParamInterface<TypingRow> {
protected:
    void SetUp() override {
        SetDecimalSeparator(u'.');
        Gallery::SetUp();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    // Runs even when SetUp fails fatally, so later tests get the former separator back.
    void TearDown() override { SetDecimalSeparator(FSeparator); }

private:
    // Initialised during construction, before SetUp replaces the separator.
    QChar FSeparator = DecimalSeparator();
};

} // namespace

// Select all, Backspace, then the new number, key by key through the window: the number stays
// as typed until the edit is done.
TEST_P(GalleryTyping, KeepsTheNumberTypedIntoAClearedBox) {
    const TypingRow& row = GetParam();
    TQorSpinEdit* edit = form.*row.edit;
    edit->SetFocus();
    // Keys sent to the window travel through Qt's focus handling, which is what lets Tab move on
    // to another widget.
    QWindow* window = form.windowHandle();
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Backspace);
    for (const QChar c : row.typed)
        QTest::keyClick(window, c.toLatin1());
    const double heard =
        QAccessible::queryAccessibleInterface(edit)->valueInterface()->currentValue().toDouble();
    EXPECT_EQ(edit->Text().toStdString() + ", heard " + QString::number(heard).toStdString(),
              row.whileTyping);
    QTest::keyClick(window, Qt::Key_Tab);
    // Without this, a Tab that failed to move the focus would leave the typed text to be compared
    // as the final one.
    ASSERT_FALSE(edit->hasFocus());
    EXPECT_EQ(edit->Text().toStdString(), row.afterLeaving);
}

// The row typing 450 shows text and value parting: the box keeps 450 while the value heard is
// already limited to 100, and leaving rewrites the text to 100.
INSTANTIATE_TEST_SUITE_P(
    Gallery, GalleryTyping,
    testing::Values(TypingRow{"precision_2", &TGalleryForm::sePrecision2, "7", "7, heard 7", "7"},
                    TypingRow{"unit_formatted_when_the_focus_leaves", &TGalleryForm::seUnit, "12.5",
                              "12.5, heard 12.5", "12.50 cm"},
                    TypingRow{"precision_0", &TGalleryForm::sePrecision0, "7", "7, heard 7", "7"},
                    TypingRow{"precision_0_beyond_the_range", &TGalleryForm::sePrecision0, "450",
                              "450, heard 100", "100"},
                    TypingRow{"four_significant_digits", &TGalleryForm::sePrecisionDigits, "12345",
                              "12345, heard 12345", "12345"}),
    [](const auto& info) { return std::string(info.param.name); });
// In German the window, the captions and the change line read the German catalogue's texts, and
// the longer captions still fit over their edits without touching a neighbour.
TEST(GalleryInGerman, ReadsTheCatalogueAndStillFits) {
    InstallTranslations(QLocale(QLocale::German, QLocale::Germany));
    // Declared before the form, so it runs after the form is destroyed, and also when an ASSERT
    // returns early. It removes each translator that is a child of the application, leaving later
    // tests in English.
    const auto english = qScopeGuard([] {
        for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    });
    TGalleryForm form(nullptr);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.Caption(), QStringLiteral("Nerilo: Galerie des Zahlenfelds"));
    EXPECT_EQ(form.lbChange->text(), QStringLiteral("OnChange: noch keines"));
    // The names of properties are the same in every language.
    const std::set<std::string> untranslated{"Precision 0", "Precision 2", "ReadOnly"};
    const std::size_t faceCount = std::size(Faces);
    ASSERT_EQ(form.Edits().size(), faceCount);
    for (std::size_t i = 0; i < faceCount; ++i) {
        const Face& face = Faces[i];
        SCOPED_TRACE(face.name);
        const TQorSpinEdit* edit = nullptr;
        for (TQorSpinEdit* candidate : form.Edits())
            if (candidate->Name() == QLatin1String(face.name))
                edit = candidate;
        ASSERT_NE(edit, nullptr);
        const QString caption = edit->EditLabel()->Caption();
        // Works both ways: a caption outside the set fails if it is still English, and one inside
        // it fails if it was translated.
        EXPECT_EQ(caption == QLatin1String(face.caption), untranslated.count(face.caption) == 1)
            << caption.toStdString();
        const QRect label = edit->EditLabel()->geometry();
        EXPECT_GE(label.width(), edit->EditLabel()->sizeHint().width()) << caption.toStdString();
        for (const TQorSpinEdit* other : form.Edits())
            if (other != edit) {
                EXPECT_FALSE(label.intersects(other->EditLabel()->geometry()))
                    << other->Name().toStdString();
                EXPECT_FALSE(label.intersects(other->geometry())) << other->Name().toStdString();
            }
    }
    form.seUnit->SetValue(5);
    EXPECT_EQ(form.lbChange->text(), QStringLiteral("OnChange: seUnit, Text „5.00 cm“"));
}
