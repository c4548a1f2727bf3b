// The spin edit as a Qt program uses it: its constructors, the Qt names of its properties, the
// valueChanged signal, and the wheel and the page keys.

#include "controls/QorGauge.h"
#include "controls/QorSpinEdit.h"

#include "platform/runtime/NumberText.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/UpDown.h"
#include "tests/WidgetProbes.h"
#include "tests/platform/PrintQString.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace nerilo;

namespace {

using Values = std::vector<double>;
using Texts = std::vector<QString>;

// Every value the spy caught, in order.
Values Emitted(const QSignalSpy& spy) {
    // A QSignalSpy is a list with one entry for each emission, each entry being the list of that
    // signal's arguments. valueChanged carries a single double, so argument 0 is the new value. A
    // spy that caught nothing gives an empty vector, which the rows for "no signal" compare with
    // {}.
    Values values;
    for (const QList<QVariant>& arguments : spy)
        values.push_back(arguments.at(0).toDouble());
    return values;
}

// --- Constructors ---------------------------------------------------------------------------

// The calls that name both an owner and a parent type, or neither, each made unambiguous.
TEST(SpinEditConstructors, TakeAComponentAsOwnerAndAWidgetAsParent) {
    // The owner and the parent are separate things here: a TComponent given to the constructor
    // shows up in Owner() and a QWidget in parentWidget(), and each check also covers the other
    // side staying null where that matters. The raw pointers need no delete for the edit on the
    // window, because a Qt parent deletes its children.
    TForm form(nullptr);
    QWidget window;
    TComponent owner(nullptr);

    // The form is a component and a widget both: it owns the edit, as classic code means.
    const QPointer<TQorSpinEdit> owned = new TQorSpinEdit(&form);
    EXPECT_EQ(owned->Owner(), &form);
    EXPECT_EQ(owned->parentWidget(), nullptr);

    auto* onWindow = new TQorSpinEdit(&window);
    EXPECT_EQ(onWindow->Owner(), nullptr);
    EXPECT_EQ(onWindow->parentWidget(), &window);
    // The window is not shown in this test, so isVisible() would be false for the edit.
    // isVisibleTo() asks whether the edit would appear once the window does, which holds as long
    // as nothing has hidden it explicitly.
    EXPECT_TRUE(onWindow->isVisibleTo(&window)) << "shown with its parent";
    // The label is a sibling of the edit, a child of the same window and not of the edit itself.
    // It can therefore lie outside the edit's rectangle, and code that walks the edit's children
    // does not meet it there.
    EXPECT_EQ(onWindow->EditLabel()->parentWidget(), &window);

    auto* ofOwner = new TQorSpinEdit(&owner);
    EXPECT_EQ(ofOwner->Owner(), &owner);

    // These two have neither owner nor parent that would delete them, so the test holds them in
    // unique_ptrs.
    const std::unique_ptr<TQorSpinEdit> alone(new TQorSpinEdit(nullptr));
    const std::unique_ptr<TQorSpinEdit> byDefault(new TQorSpinEdit());
    for (TQorSpinEdit* edit : {alone.get(), byDefault.get()}) {
        EXPECT_EQ(edit->Owner(), nullptr);
        EXPECT_EQ(edit->parentWidget(), nullptr);
    }
    // Every way of making one gives the same control.
    for (TQorSpinEdit* edit : {owned.data(), onWindow, ofOwner, alone.get(), byDefault.get()}) {
        // A new edit stands at 0 with two decimals. The property rows below lean on this start
        // when they write another precision.
        EXPECT_EQ(edit->Text(), "0.00");
        EXPECT_TRUE(edit->TrackBarEnabled());
    }
}

// --- Properties -----------------------------------------------------------------------------

// The decimal separator "." while a test runs, the one before it afterwards.
class DotSeparator : public testing::Test {
protected:
    // The separator is shared by the whole program, and both the text an edit shows and the
    // numbers read from it depend on it. It has to be set before the test body makes its edit.
    // TearDown also runs after a failed ASSERT in the body, so the next test finds the old
    // separator again.
    void SetUp() override { SetDecimalSeparator(u'.'); }
    void TearDown() override { SetDecimalSeparator(FSeparator); }

private:
    // The initialiser runs while the fixture is constructed, which is before SetUp, so it catches
    // the separator from before the change. Setting it inside SetUp after the call there would
    // store "." and restore nothing.
    QChar FSeparator = DecimalSeparator();
};

// One row ties a Qt property name to the classic getter it must reach. The name is used for the
// lookup in the meta-object and also as the test's name, so it must match the declared property
// exactly.
struct PropertyRow {
    std::string name;
    QVariant written;
    // The classic reader's value after the write.
    std::function<QVariant(TQorSpinEdit&)> classic;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it when it prints a
// parameter. Without it a failure would show the raw bytes of the struct.
void PrintTo(const PropertyRow& row, std::ostream* out) {
    *out << row.name;
}

class QtProperty : public DotSeparator, public testing::WithParamInterface<PropertyRow> {};

// The write goes through Qt's property system and is read twice, first by the classic getter and
// then as a property. A property wired to a field of its own would pass the second read but fail
// the first.
TEST_P(QtProperty, WritesTheClassicProperty) {
    const PropertyRow& row = GetParam();
    TQorSpinEdit se(nullptr);
    const QMetaObject& meta = *se.metaObject();
    const QMetaProperty property = meta.property(meta.indexOfProperty(row.name.c_str()));
    // The lookup is asserted before the write because setProperty() on an undeclared name adds a
    // dynamic property, which would then read back just as written. In that case setProperty()
    // also returns false, which the ASSERT on the write catches.
    ASSERT_TRUE(property.isValid()) << row.name;
    EXPECT_TRUE(property.isDesignable() && property.isWritable());
    ASSERT_TRUE(se.setProperty(row.name.c_str(), row.written));
    EXPECT_EQ(row.classic(se), row.written);
    EXPECT_EQ(se.property(row.name.c_str()), row.written) << "read back";
}

// Each row runs on a fresh edit, so the rows do not affect one another. Precision 1 and
// trackBarEnabled false differ from a new edit's two decimals and enabled track bar, so a write
// without effect fails there. The last argument names each test after its row; row names must
// therefore be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    SpinEdit, QtProperty,
    testing::Values(PropertyRow{"labelText", QStringLiteral("Length"),
                                [](auto& se) {
                                    // The label's text lives in the label control, so the write
                                    // has to arrive at its Caption.
                                    return QVariant(se.EditLabel()->Caption());
                                }},
                    PropertyRow{"precision", 1,
                                [](auto& se) {
                                    return QVariant(se.Precision());
                                }},
                    PropertyRow{"suffix", QStringLiteral("cm"),
                                [](auto& se) {
                                    return QVariant(se.ValueUnit());
                                }},
                    PropertyRow{"minimum", -5.0,
                                [](auto& se) {
                                    return QVariant(se.MinValue());
                                }},
                    PropertyRow{"maximum", 20.0,
                                [](auto& se) {
                                    return QVariant(se.MaxValue());
                                }},
                    PropertyRow{"singleStep", 0.5,
                                [](auto& se) {
                                    return QVariant(se.Increment());
                                }},
                    PropertyRow{"value", 7.5,
                                [](auto& se) {
                                    return QVariant(se.Value());
                                }},
                    PropertyRow{"editorEnabled", false,
                                [](auto& se) {
                                    return QVariant(se.EditorEnabled());
                                }},
                    PropertyRow{"trackBarEnabled", false,
                                [](auto& se) {
                                    return QVariant(se.TrackBarEnabled());
                                }},
                    PropertyRow{"trackBarWidth", 220,
                                [](auto& se) {
                                    return QVariant(se.TrackBarWidth());
                                }},
                    PropertyRow{"trackBarOrientation", QVariant::fromValue(trVertical),
                                [](auto& se) {
                                    return QVariant::fromValue(se.TrackBarOrientation());
                                }},
                    PropertyRow{"upDownOrientation", QVariant::fromValue(udHorizontal),
                                [](auto& se) {
                                    return QVariant::fromValue(se.UpDownOrientation());
                                }},
                    PropertyRow{"gaugeHeight", 8,
                                [](auto& se) {
                                    return QVariant(se.GaugeHeight());
                                }},
                    PropertyRow{"gaugeMinimum", -2.0,
                                [](auto& se) {
                                    return QVariant(se.GaugeMinValue());
                                }},
                    PropertyRow{"gaugeMaximum", 12.0,
                                [](auto& se) {
                                    return QVariant(se.GaugeMaxValue());
                                }},
                    PropertyRow{"incrementGauge", 0.25,
                                [](auto& se) {
                                    return QVariant(se.IncrementGauge());
                                }},
                    PropertyRow{"gaugeAroundCenter", 2.0,
                                [](auto& se) {
                                    return QVariant(se.GaugeAroundCenter());
                                }},
                    PropertyRow{"gaugeBeginColor", QColor(255, 0, 0),
                                [](auto& se) {
                                    // The classic getter returns a TColor, so it is turned into a
                                    // QColor before the comparison. Both colours in these rows are
                                    // opaque, which lets them come back equal.
                                    return QVariant(ColorToQColor(se.GaugeBeginColor()));
                                }},
                    PropertyRow{"gaugeEndColor", QColor(0, 128, 255),
                                [](auto& se) {
                                    return QVariant(ColorToQColor(se.GaugeEndColor()));
                                }}),
    [](const auto& info) { return info.param.name; });

class QtProperties : public DotSeparator {};

// A form applies the properties in their order: the range reaches the value's write first.
TEST_F(QtProperties, RangeComesBeforeTheValue) {
    // The static meta-object is enough here, since the order is a matter of the class and not of
    // an instance. Property indexes follow the order of the declarations, so moving the
    // declaration of value above one of the four names fails this test.
    const QMetaObject& meta = TQorSpinEdit::staticMetaObject;
    const int value = meta.indexOfProperty("value");
    for (const char* name : {"precision", "suffix", "minimum", "maximum"})
        EXPECT_LT(meta.indexOfProperty(name), value) << name;
    const QMetaProperty property = meta.property(value);
    EXPECT_TRUE(property.hasNotifySignal());
    EXPECT_EQ(property.notifySignal().methodSignature(), "valueChanged(double)");
    // The USER property is the one Qt's item delegates and data widget mappers read and write when
    // they use the control as an editor.
    EXPECT_TRUE(property.isUser());
}

// Designer reads the properties again and again: a read of value must not write the text.
TEST_F(QtProperties, ValueReadsAsValueWouldAndLeavesTheText) {
    TQorSpinEdit se(nullptr);
    se.SetMinValue(1);
    se.SetMaxValue(8);
    for (const auto& [text, value] :
         std::vector<std::pair<QString, double>>{{"abc", 1}, {"12", 8}, {"", 1}, {"4.5", 4.5}}) {
        // The order of these checks matters. The property is read first and the text compared
        // straight after, because the classic Value() called last may rewrite the text. With the
        // range 1..8, "12" is held to 8, "abc" and the empty text give 1, and "4.5" passes as it
        // is.
        se.SetText(text);
        EXPECT_EQ(se.property("value").toDouble(), value) << text.toStdString();
        EXPECT_EQ(se.Text(), text);
        EXPECT_EQ(se.Value(), value) << text.toStdString();
    }
}

// A system colour has no QColor that would go on following the palette, so Designer sees none;
// writing none, or resetting, gives the default highlight back.
TEST_F(QtProperties, GaugeColoursKeepASystemColourAsNoColour) {
    // Member pointers to the classic getter and setter let one loop put both gauge colours through
    // the same steps.
    struct ColourProperty {
        const char* name;
        TColor (TQorSpinEdit::*classic)() const;
        void (TQorSpinEdit::*setClassic)(TColor);
    };
    TQorSpinEdit se(nullptr);
    for (const ColourProperty& colour :
         {ColourProperty{"gaugeBeginColor", &TQorSpinEdit::GaugeBeginColor,
                         &TQorSpinEdit::SetGaugeBeginColor},
          ColourProperty{"gaugeEndColor", &TQorSpinEdit::GaugeEndColor,
                         &TQorSpinEdit::SetGaugeEndColor}}) {
        const char* name = colour.name;
        const auto classic = [&] {
            return (se.*colour.classic)();
        };
        const QMetaProperty property =
            se.metaObject()->property(se.metaObject()->indexOfProperty(name));
        EXPECT_EQ(classic(), clHighlight) << "as created";
        EXPECT_FALSE(se.property(name).value<QColor>().isValid()) << name;
        EXPECT_TRUE(property.isResettable());

        // A TColor has no place for alpha, so the 40 is lost on the way in. The read then gives an
        // opaque QColor(10, 20, 30), whose alpha is 255.
        se.setProperty(name, QColor(10, 20, 30, 40));
        EXPECT_EQ(classic(), RGBToColor(10, 20, 30)) << "alpha dropped";
        EXPECT_EQ(se.property(name).value<QColor>(), QColor(10, 20, 30));
        ASSERT_TRUE(property.reset(&se));
        EXPECT_EQ(classic(), clHighlight);

        // A real colour is written first so that the invalid one has something to undo. After the
        // reset above the edit is already at clHighlight, and writing QColor() at once would prove
        // nothing.
        se.setProperty(name, QColor(1, 2, 3));
        se.setProperty(name, QColor());
        EXPECT_EQ(classic(), clHighlight) << "no colour is the default";

        (se.*colour.setClassic)(clBtnFace);
        // An invalid QColor stands for every system colour alike, so it does not tell clBtnFace
        // from clHighlight. Only the classic getter does, and it also shows that the read has not
        // put the default in its place.
        EXPECT_FALSE(se.property(name).value<QColor>().isValid()) << "any system colour";
        EXPECT_EQ(classic(), clBtnFace) << "a read leaves it as it is";
    }
}

// --- Signals, wheel and keys on a shown window ----------------------------------------------

// A shown window with a spin edit of range 1..8, Precision 0, at 4, and a plain edit to take
// the focus; the window counts the wheel events that reach it.
class ShownEdit : public testing::Test {
public:
    class Window : public QWidget {
    public:
        int wheels = 0;

    protected:
        // Qt passes a wheel event that a widget ignores on to its parent. The count therefore goes
        // up only when the edit has refused the event, and it counts events, not notches.
        void wheelEvent(QWheelEvent* event) override {
            ++wheels;
            event->accept();
        }
    };

    // The edit is brought to a known state before the window is shown: range 1..8, whole numbers,
    // value 4, so its text is "4". Tests that need other bounds change them afterwards. Both
    // controls are children of the window, which deletes them along with itself.
    void SetUp() override {
        SetDecimalSeparator(u'.');
        window.resize(200, 100);
        other = new QLineEdit(&window);
        other->setGeometry(100, 30, 80, 24);
        se = new TQorSpinEdit(&window);
        se->SetBounds(10, 30, 75, 28);
        se->SetMaxValue(8);
        se->SetMinValue(1);
        se->SetPrecision(0);
        se->SetValue(4);
        se->SetTrackBarEnabled(false);
        window.show();
        window.activateWindow();
        // setFocus() gives the edit the real focus only once its window is active, so the wait
        // comes first. A fatal failure in SetUp makes GoogleTest skip the test body, so no test
        // goes on with an edit that cannot be focused.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        se->setFocus();
    }
    void TearDown() override { SetDecimalSeparator(FSeparator); }

    // A wheel turn over the edit's text, as the window system delivers it; `sideways` turns
    // a horizontal wheel.
    void Wheel(int angle, bool sideways = false) {
        // The event enters at the window and Qt itself finds the widget under the point, so
        // passing it on to the parent works as in real use. Sending it straight to the edit would
        // skip that. The window handle exists only after the window has been shown. The flush
        // delivers the queued event at once, and processEvents() runs what it posted, so the
        // caller can read the result on return.
        const QPoint at = se->mapTo(&window, QPoint(10, se->height() / 2));
        const QPoint turn = sideways ? QPoint(angle, 0) : QPoint(0, angle);
        QWindowSystemInterface::handleWheelEvent(window.windowHandle(), at, window.mapToGlobal(at),
                                                 {}, turn);
        QWindowSystemInterface::flushWindowSystemEvents();
        QCoreApplication::processEvents();
    }

    void Key(Qt::Key key) {
        QTest::keyClick(se, key);
        QCoreApplication::processEvents();
    }

    void Type(const QString& keys) {
        // One key click is sent for each character, so every character is an edit of its own and
        // may bring a signal of its own.
        QTest::keyClicks(se, keys);
        QCoreApplication::processEvents();
    }

    // A point of the gauge, in the window's coordinates.
    QPoint OnGauge(int x) const {
        // The gauge sits inside the edit, so its coordinates are mapped up to the window that the
        // mouse events are sent to. x counts from the gauge's left edge, the last point inside
        // being width() - 1; y is the middle of its height.
        const QWidget* gauge = FindControl<TQorGauge>(*se);
        return gauge->mapTo(&window, QPoint(x, gauge->height() / 2));
    }

    Window window;
    QLineEdit* other = nullptr;
    TQorSpinEdit* se = nullptr;

private:
    QChar FSeparator = DecimalSeparator();
};

// setup may be null, which leaves the edit at 4 in 1..8. texts needs one entry for each character
// of input, since the two lists are compared whole.
struct InputRow {
    std::string name;
    std::function<void(TQorSpinEdit&)> setup;
    // 'w' and 'W': a notch of the wheel away from the user or towards; 'h': half a notch away;
    // '2': two notches away in one turn; 'P' and 'p': Page Up and Page Down.
    std::string input;
    Texts texts; // the text after each
};

void PrintTo(const InputRow& row, std::ostream* out) {
    *out << row.name;
}

class WheelAndPages : public ShownEdit, public testing::WithParamInterface<InputRow> {};

TEST_P(WheelAndPages, StepAndStopOnTheBounds) {
    const InputRow& row = GetParam();
    if (row.setup)
        row.setup(*se);
    Texts texts;
    for (const char input : row.input) {
        switch (input) {
        case 'w':
            // The wheel reports angles in units where one notch is 120, positive away from the
            // user. Half a notch is 60 and two notches in one turn are 240.
            Wheel(QWheelEvent::DefaultDeltasPerStep);
            break;
        case 'W':
            Wheel(-QWheelEvent::DefaultDeltasPerStep);
            break;
        case 'h':
            Wheel(QWheelEvent::DefaultDeltasPerStep / 2);
            break;
        case '2':
            Wheel(2 * QWheelEvent::DefaultDeltasPerStep);
            break;
        case 'P':
            Key(Qt::Key_PageUp);
            break;
        case 'p':
            Key(Qt::Key_PageDown);
            break;
        }
        texts.push_back(se->Text());
    }
    EXPECT_EQ(texts, row.texts);
    // This holds for turns that change nothing too: a notch on a bound, or half a notch that makes
    // no step yet, is still accepted by the edit and does not reach the window.
    EXPECT_EQ(window.wheels, 0) << "the focused edit takes the wheel";
}

// The value comes last because SetValue() holds it to the range of the moment. Under the fixture's
// maximum of 8, a value of 50 set first would end as 8.
void Range0To100(TQorSpinEdit& se, double value) {
    se.SetMaxValue(100);
    se.SetMinValue(0);
    se.SetValue(value);
}

// Half notches add up across events: 60 gives no step, 60 more makes 120 and moves 4 to 5, and the
// next pair gives 6. A page is ten increments held to the range, so 95 goes to 100 and the next
// page down starts from there, giving 90. In 1..8 a page up from 4 gives 8 and a page down gives
// 1. Turns beyond a bound are not saved up: after three notches at the top, the first one back
// gives 7 at once.
INSTANTIATE_TEST_SUITE_P(
    SpinEdit, WheelAndPages,
    testing::Values(
        InputRow{
            "wheel_steps_one_increment_per_notch", nullptr, "wwWWW", {"5", "6", "5", "4", "3"}},
        InputRow{"wheel_stops_on_the_bounds",
                 [](auto& se) { se.SetValue(7); },
                 "wwwWWWWWWWW",
                 {"8", "8", "8", "7", "6", "5", "4", "3", "2", "1", "1"}},
        InputRow{"a_fine_wheel_steps_at_each_whole_notch", nullptr, "hhhh", {"4", "5", "5", "6"}},
        InputRow{"two_notches_in_one_turn_step_twice", nullptr, "2", {"6"}},
        InputRow{"page_keys_step_ten_increments",
                 [](auto& se) { Range0To100(se, 50); },
                 "Ppp",
                 {"60", "50", "40"}},
        InputRow{
            "page_keys_stop_on_the_bounds",
            [](auto& se) { Range0To100(se, 95); },
            "PPpppppppppppp",
            {"100", "100", "90", "80", "70", "60", "50", "40", "30", "20", "10", "0", "0", "0"}},
        InputRow{"page_keys_hold_to_a_range_shorter_than_a_page", nullptr, "Ppp", {"8", "1", "1"}},
        InputRow{"both_with_the_editor_disabled",
                 [](auto& se) {
                     // A disabled editor does not hold back SetValue(), the wheel or the page
                     // keys: from 50 the steps give 51, 61, 51 and 50.
                     se.SetEditorEnabled(false);
                     Range0To100(se, 50);
                 },
                 "wPpW",
                 {"51", "61", "51", "50"}},
        InputRow{"both_when_read_only",
                 [](auto& se) {
                     // Read-only is no bar to stepping or to SetValue() either: one notch down
                     // from 50 gives 49, then a page down 39 and a page up 49.
                     se.SetReadOnly(true);
                     Range0To100(se, 50);
                 },
                 "WpP",
                 {"49", "39", "49"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(ShownEdit, UnfocusedEditLeavesTheWheelToItsParent) {
    other->setFocus();
    ASSERT_FALSE(se->hasFocus());
    Wheel(QWheelEvent::DefaultDeltasPerStep);
    // Two notches in one turn are still one event, so the window's count comes to 2 and not 3.
    Wheel(-2 * QWheelEvent::DefaultDeltasPerStep);
    EXPECT_EQ(se->Text(), "4");
    EXPECT_EQ(window.wheels, 2);
}

TEST_F(ShownEdit, SidewaysWheelGoesOnToTheParent) {
    ASSERT_TRUE(se->hasFocus());
    // The turn is purely horizontal, with a vertical angle of 0. Even with the focus the edit
    // takes no step from it and leaves the event unaccepted.
    Wheel(QWheelEvent::DefaultDeltasPerStep, true);
    EXPECT_EQ(se->Text(), "4");
    EXPECT_EQ(window.wheels, 1);
}

TEST_F(ShownEdit, PageKeysReachOnKeyDownAsZero) {
    std::vector<int> keys;
    // The handler runs once for each press and gets 0 for both keys, so by the code alone it
    // cannot tell Page Up from Page Down.
    se->SetOnKeyDown([&](TComponent*, int& key, TShiftState) { keys.push_back(key); });
    Key(Qt::Key_PageUp);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(keys, (std::vector<int>{0, 0}));
}

// --- valueChanged ---------------------------------------------------------------------------

struct SignalRow {
    std::string name;
    std::function<void(TQorSpinEdit&)> setup;
    // What is done while the spy listens.
    std::function<void(ShownEdit&, TQorSpinEdit&)> act;
    Values emitted;
};

void PrintTo(const SignalRow& row, std::ostream* out) {
    *out << row.name;
}

class ValueChanged : public ShownEdit, public testing::WithParamInterface<SignalRow> {};

TEST_P(ValueChanged, OnceForEachNewValue) {
    const SignalRow& row = GetParam();
    if (row.setup)
        row.setup(*se);
    // The spy is made after setup, so changes made while preparing the edit are not counted. Only
    // what act does can appear in the result.
    QSignalSpy spy(se, &TQorSpinEdit::valueChanged);
    row.act(*this, *se);
    EXPECT_EQ(Emitted(spy), row.emitted);
}

// The text becomes "4.00 cm", with a space between number and unit. The tests find the end of the
// number by that space.
void Unit(TQorSpinEdit& se) {
    se.SetMaxValue(100);
    se.SetPrecision(2);
    se.SetValueUnit("cm");
}

INSTANTIATE_TEST_SUITE_P(SpinEdit, ValueChanged,
                         testing::Values(SignalRow{"steps_by_keys_wheel_and_pages",
                                                   nullptr,
                                                   [](auto& t, auto&) {
                                                       // The steps run 4, 5, 6, then one notch back to 5.
                                                       // Page Up would reach 15 and is held to 8, and the
                                                       // last Down gives 7. Each way of stepping sends the
                                                       // same signal.
                                                       t.Key(Qt::Key_Up);
                                                       t.Key(Qt::Key_Up);
                                                       t.Wheel(-QWheelEvent::DefaultDeltasPerStep);
                                                       t.Key(Qt::Key_PageUp);
                                                       t.Key(Qt::Key_Down);
                                                   },
                                                   {5, 6, 5, 8, 7}},
                                         SignalRow{"a_step_on_the_bound_is_none",
                                                   [](auto& se) { se.SetValue(8); },
                                                   [](auto& t, auto&) {
                                                       t.Key(Qt::Key_Up);
                                                       t.Key(Qt::Key_PageUp);
                                                   },
                                                   {}},
                                         SignalRow{"typing_each_new_number",
                                                   [](auto& se) { se.SetMaxValue(100); },
                                                   [](auto& t, auto& se) {
                                                       // The selection makes the first key replace the old
                                                       // text, so "1" gives 1 and "2" makes it 12.
                                                       // Backspace returns to 1, and "1." and "1.0" are
                                                       // still 1, so they send nothing. The maximum was
                                                       // raised to 100 beforehand because 12 lies outside
                                                       // 1..8.
                                                       se.SelectAll();
                                                       t.Type("12");
                                                       t.Key(Qt::Key_Backspace);
                                                       t.Type(".0");
                                                   },
                                                   {1, 12, 1}},
                                         SignalRow{"a_text_that_keeps_the_value_is_none",
                                                   nullptr,
                                                   [](auto&, auto& se) {
                                                       // All three texts read as the number 4, the value
                                                       // the edit already has. What counts is the number,
                                                       // not the characters.
                                                       se.SetText("4.0");
                                                       se.SetText("004");
                                                       se.SetText(" 4 ");
                                                   },
                                                   {}},
                                         SignalRow{"a_unit_put_back_while_typing_is_none",
                                                   Unit,
                                                   [](auto& t, auto& se) {
                                                       // With the cursor before the space, Backspace takes
                                                       // the last decimal of "4.00 cm" and leaves the unit
                                                       // alone. The number is still 4, so rewriting the
                                                       // text around it sends nothing.
                                                       se.SetSelStart(se.Text().indexOf(u' '));
                                                       t.Key(Qt::Key_Backspace);
                                                   },
                                                   {}},
                                         SignalRow{"set_value_of_a_new_value_only",
                                                   nullptr,
                                                   [](auto&, auto& se) {
                                                       se.SetValue(6);
                                                       se.SetValue(6);
                                                       // The new value is compared after it has been held
                                                       // to the range: the first 100 becomes 8 and is
                                                       // reported as 8, the second becomes 8 again and is
                                                       // no change.
                                                       se.SetValue(100);
                                                       se.SetValue(100);
                                                       se.SetPosition(2);
                                                       se.setProperty("value", 3.0);
                                                   },
                                                   {6, 8, 2, 3}},
                                         SignalRow{"a_new_range_that_moves_the_value",
                                                   nullptr,
                                                   [](auto&, auto& se) {
                                                       // A maximum of 3 pulls 4 down to 3. Widening the
                                                       // range to 10 does not bring the old 4 back, so it
                                                       // is silent, and a minimum of 5 then lifts 3 to 5.
                                                       se.SetMaxValue(3);
                                                       se.SetMaxValue(10);
                                                       se.SetMinValue(5);
                                                   },
                                                   {3, 5}},
                                         SignalRow{"a_new_precision_that_rounds_the_value",
                                                   [](auto& se) {
                                                       se.SetPrecision(3);
                                                       se.SetText("4.567");
                                                   },
                                                   [](auto&, auto& se) {
                                                       // Setting the precision it already has changes
                                                       // nothing. One decimal rounds 4.567 to 4.6, and that
                                                       // rounded number is what the signal carries.
                                                       se.SetPrecision(3);
                                                       se.SetPrecision(1);
                                                   },
                                                   {4.6}},
                                         SignalRow{"a_read_that_rewrites_the_text_is_none",
                                                   [](auto& se) { se.SetText("abc"); },
                                                   [](auto&, auto& se) { (void)se.Value(); },
                                                   {}},
                                         SignalRow{"nothing_while_loading_and_no_change_after_it",
                                                   nullptr,
                                                   [](auto&, auto& se) {
                                                       // Changes made while loading are silent, and
                                                       // EndLoading() does not report them later. The last
                                                       // one still counts as the known value: SetValue(2)
                                                       // finds 2 already there, and only 3 is new.
                                                       se.BeginLoading();
                                                       se.SetValue(7);
                                                       se.SetText("2");
                                                       se.EndLoading();
                                                       se.SetValue(2);
                                                       se.SetValue(3);
                                                   },
                                                   {3}}),
                         [](const auto& info) { return info.param.name; });

// The signal comes once the whole change has fired its OnChange calls, and carries the value
// that Value then reads.
TEST_F(ShownEdit, ValueChangedFollowsOnChange) {
    std::vector<std::string> log;
    se->SetOnChange([&](TComponent*) { log.push_back("OnChange"); });
    QObject::connect(se, &TQorSpinEdit::valueChanged, se, [&](double value) {
        log.push_back("valueChanged " + QString::number(value).toStdString());
        // Value() is called from inside the slot, so the edit must already hold the new value when
        // it emits.
        EXPECT_EQ(value, se->Value());
    });
    se->SetValue(6);
    EXPECT_EQ(log, (std::vector<std::string>{"OnChange", "OnChange", "valueChanged 6"}));
    log.clear();
    se->SetValueUnit("cm");
    se->SetPrecision(2);
    // The text is now "6.00 cm". Backspace leaves 6.0, which is the same value, and typing 1 gives
    // 6.01. Two decimals are needed for that digit to count.
    se->SetSelStart(se->Text().indexOf(u' '));
    QTest::keyClick(se, Qt::Key_Backspace);
    QTest::keyClick(se, Qt::Key_1);
    EXPECT_EQ(log.back(), "valueChanged 6.01");
    // OnChange may be logged several times for one key, so only the signal's entry is counted.
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("valueChanged 6.01")), 1);
}

// Each click on an arrow is one step and one signal; a click on a bound is none.
TEST_F(ShownEdit, ArrowClicksReportOnceEach) {
    auto* upDown = FindControl<TUpDown>(*se);
    ASSERT_NE(upDown, nullptr);
    const auto click = [&](bool up) {
        // The upper half of the control steps up and the lower half down, so the points lie at a
        // quarter and three quarters of its height, clear of the line between them.
        const QPoint at(upDown->width() / 2, up ? upDown->height() / 4 : upDown->height() * 3 / 4);
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, upDown->mapTo(&window, at));
        QCoreApplication::processEvents();
    };
    QSignalSpy spy(se, &TQorSpinEdit::valueChanged);
    // From 4, four clicks reach 8, the fifth is on the bound and sends nothing, and the click down
    // gives 7.
    for (const bool up : {true, true, true, true, true, false})
        click(up);
    EXPECT_EQ(Emitted(spy), (Values{5, 6, 7, 8, 7}));
}

// A drag over the gauge reports each value it sets once, and nothing when it sets the same.
TEST_F(ShownEdit, GaugeDragReportsEachNewValueOnce) {
    se->SetMinValue(0);
    se->SetMaxValue(100);
    QSignalSpy spy(se, &TQorSpinEdit::valueChanged);
    const int width = FindControl<TQorGauge>(*se)->width();
    // The press alone sets a value, so the first move, to the same point, adds no signal. The
    // second move to the middle and the release at the end point add none either, which leaves
    // three.
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, OnGauge(width / 4));
    for (const int x : {width / 4, width / 2, width / 2, width - 1})
        QTest::mouseMove(window.windowHandle(), OnGauge(x));
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, OnGauge(width - 1));
    const Values emitted = Emitted(spy);
    // This has to be an ASSERT, since the lines below index the list. The exact numbers depend on
    // the gauge's width, so only their order is checked.
    ASSERT_EQ(emitted.size(), 3u) << "a quarter, the middle and the end";
    EXPECT_LT(emitted[0], emitted[1]);
    EXPECT_LT(emitted[1], emitted[2]);
    EXPECT_EQ(emitted.back(), se->Value());
}

} // namespace
