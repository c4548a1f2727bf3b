#pragma once
// TQorSpinEdit: a labelled numeric edit whose value is the number its text shows.
//
// There is no numeric copy of the value: every read of Value or Position parses the text
// again, and every write formats the number into it. A read may rewrite the text: an empty or
// unparseable text becomes the formatted MinValue, an out-of-range one the formatted bound it
// passed. Bad input is never reported otherwise. What only looks at the value while the user
// types (the gauge, a screen reader, the popup's thumb) reads ShownValue, the same parse without
// the rewrite, so the text stays as typed until the edit is done: a step, leaving the control,
// Enter, or a read of Value or Position by the program repairs it.
//
// Text format: Precision decimals (0..6, rounded half away from zero, no sign on a value that
// rounds to zero), or with Precision -1 four significant digits ("12.5", "1.235E0004", which
// reads back as 12350); then, with a ValueUnit, one space and the unit ("4.00 cm").
//
// OnChange fires once for every change of the text, and once more from SetValue when the
// requested value differs from the one before; nothing fires while a stored layout is being
// applied (TComponent's loading flag). The Qt signal valueChanged follows, once per change of
// the value itself.
//
// Popup: while the left button holds the drop button, a borderless popup window shows a track
// bar over MinValue..MaxValue with its thumb at the value and under the pointer, below the
// button (trHorizontal) or to its right (trVertical), wholly on the button's screen: where it
// would reach past an edge it moves along the track (and to the button's other side when
// there is no room below or right), and the drag then keeps each end of the range reachable
// with the pointer on the screen. Moving the mouse along the track sets the value, snapped to
// IncrementGauge when that is positive, and the thumb follows the pointer; the release hides
// the popup and keeps the value. Escape hides it and brings back the value of the press;
// whatever else takes the mouse from the button (a modal window, the button hidden or
// disabled, the window no longer active) hides it where the value stands. The popup never
// takes the focus from the edit.
//
// Body: a borderless button panel at the right end of the edit's client area holds the up-down
// and the drop button (shown while TrackBarEnabled); the gauge strip lies under the text. A
// press on an arrow, the Up or Down key, or a notch of the wheel over the focused edit steps the
// value by Increment, Page Up or Page Down by ten Increments, and a step stops on a bound,
// also while the editor is locked (EditorEnabled false or ReadOnly); a locked editor takes no
// typing, cut or paste. Typed characters other than the digits, "-", "+", the decimal separator
// and those up to the space are refused; the keypad's decimal key types the separator; pasted
// text is not filtered. The edit is never lower than GetMinHeight, however its size is given,
// shown or hidden.
//
// The base edit's events and settings stay as they are: OnEnter, OnExit, OnKeyDown,
// OnKeyPress, OnKeyUp, OnClick, OnDblClick and the mouse events fire from the base handling
// that KeyDown, KeyPress, CMEnter and CMExit run, so OnKeyDown sees the arrow and page keys as 0
// once they have stepped, and every key but Escape, Enter and Return as 0 with EditorEnabled
// false, and OnKeyPress sees a refused character as QChar(). AutoSelect, ReadOnly and Color are
// the base edit's, Visible the control's and TabOrder the form's; the font, the enabled state,
// the tab stop (the focus policy) and the hint (the tool tip) are the widget's own. The drag
// events and Ctl3D have no counterpart in Qt and are left out, as the base edit says.
//
// The children are the edit's own; they carry object names for style sheets and tests that
// look for them: "buttonPanel", and in it "upDown" and "dropButton"; "gauge".
//
// Nor is there a window to create: the base edit lays its text out in its whole client area,
// from the top, at every size change, so the button panel covers the text's right end with no
// formatting rectangle to set, and Qt never draws a widget over its children, so there is no
// clip-children style to add. The classic edit's UpdateEditRect, CreateParams and CreateWnd
// have nothing left to do.

#include "platform/graphics/Color.h"
#include "platform/widgets/LabeledEdit.h"
#include "platform/widgets/Orientation.h"

#include <QColor>
#include <QSize>
#include <QString>

#include <concepts>
#include <cstddef>
#include <memory>

namespace nerilo {

// The children, the settings and the drag state, which only the control's own code sees.
class TQorSpinEditPrivate;

class TQorSpinEdit : public TLabeledEdit {
    Q_OBJECT
    // The published properties, for Designer, .ui files and QObject::property: Qt's names for
    // the classic ones, lower camel case, and where QDoubleSpinBox has the same meaning its
    // names (minimum for MinValue, maximum for MaxValue, singleStep for Increment, suffix for
    // ValueUnit), and the gauge's range after them (gaugeMinimum, gaugeMaximum). uic writes set +
    // the name, so each has its setter of that name, which calls the classic writer; value reads
    // what Value would read, but leaves the text as it is. A form applies them in this order, so
    // the format and the range come before the value they hold.
    Q_PROPERTY(QString labelText READ labelText WRITE setLabelText)
    Q_PROPERTY(int precision READ Precision WRITE setPrecision)
    Q_PROPERTY(QString suffix READ ValueUnit WRITE setSuffix)
    Q_PROPERTY(double minimum READ MinValue WRITE setMinimum)
    Q_PROPERTY(double maximum READ MaxValue WRITE setMaximum)
    Q_PROPERTY(double singleStep READ Increment WRITE setSingleStep)
    Q_PROPERTY(double value READ ShownValue WRITE setValue NOTIFY valueChanged USER true)
    Q_PROPERTY(bool editorEnabled READ EditorEnabled WRITE setEditorEnabled)
    Q_PROPERTY(bool trackBarEnabled READ TrackBarEnabled WRITE setTrackBarEnabled)
    Q_PROPERTY(int trackBarWidth READ TrackBarWidth WRITE setTrackBarWidth)
    // Qualified, so that moc finds the enumerations in the namespace's meta-object.
    // clang-format off
    Q_PROPERTY(nerilo::TTrackBarOrientation trackBarOrientation
               READ TrackBarOrientation WRITE setTrackBarOrientation)
    Q_PROPERTY(nerilo::TUDOrientation upDownOrientation
               READ UpDownOrientation WRITE setUpDownOrientation)
    // clang-format on
    Q_PROPERTY(int gaugeHeight READ GaugeHeight WRITE setGaugeHeight)
    Q_PROPERTY(double gaugeMinimum READ GaugeMinValue WRITE setGaugeMinimum)
    Q_PROPERTY(double gaugeMaximum READ GaugeMaxValue WRITE setGaugeMaximum)
    Q_PROPERTY(double incrementGauge READ IncrementGauge WRITE setIncrementGauge)
    Q_PROPERTY(double gaugeAroundCenter READ GaugeAroundCenter WRITE setGaugeAroundCenter)
    // clang-format off
    Q_PROPERTY(QColor gaugeBeginColor READ gaugeBeginColor WRITE setGaugeBeginColor
               RESET resetGaugeBeginColor)
    Q_PROPERTY(QColor gaugeEndColor READ gaugeEndColor WRITE setGaugeEndColor
               RESET resetGaugeEndColor)
    // clang-format on

public:
    // Range 0..100, Precision 2, Increment 1; the text is "0.00"; the drop button is shown
    // (TrackBarEnabled true). Placed by the owner's code: SetParent puts it on a window.
    explicit TQorSpinEdit(TComponent* owner);
    // The same control made as Qt widgets are (uic's code, Designer's plugin): no owner, on
    // parent, which frees it, and shown with it.
    explicit TQorSpinEdit(QWidget* parent = nullptr);
    // Neither an owner nor a parent.
    explicit TQorSpinEdit(std::nullptr_t)
        : TQorSpinEdit(static_cast<TComponent*>(nullptr)) {}
    // A widget that is also a component (a TForm, a TPanel) is taken as the owner, as classic
    // code means `new TQorSpinEdit(this)`: an exact match, so it wins over both conversions
    // that would make the call ambiguous.
    template <typename OwnerWidget>
    requires std::derived_from<OwnerWidget, TComponent> && std::derived_from<OwnerWidget, QWidget>
    explicit TQorSpinEdit(OwnerWidget* owner)
        : TQorSpinEdit(static_cast<TComponent*>(owner)) {}
    // Frees the track bar, the popup, the drop button, the up-down, the gauge and the button
    // panel, in that order.
    ~TQorSpinEdit() override;

    // Whether the text may be typed, cut or pasted.
    bool EditorEnabled() const;
    void SetEditorEnabled(bool enabled);

    const QString& ValueUnit() const;
    // Re-formats the text with the new unit, also when it is the same one.
    void SetValueUnit(const QString& unit);

    // The step of the up-down and of the arrow keys; any value is accepted.
    double Increment() const;
    void SetIncrement(double increment);

    // The bounds re-clamp the text; neither checks that MinValue stays below MaxValue.
    double MaxValue() const;
    void SetMaxValue(double value);
    double MinValue() const;
    void SetMinValue(double value);

    // The range the gauge draws; both 0 means MinValue..MaxValue.
    double GaugeMaxValue() const;
    void SetGaugeMaxValue(double value);
    double GaugeMinValue() const;
    void SetGaugeMinValue(double value);

    double Value() { return GetValue(); }
    void SetValue(double value);
    // The value the text stands for, read as Value reads it (the same parse, held to the range,
    // an empty or unparseable text reading as MinValue), but with no side effect: the text stays
    // as typed and nothing fires. What the gauge paints, a screen reader hears and the popup's
    // thumb shows.
    double ShownValue() const;
    // The value truncated towards zero (4.99 gives 4, -1.5 gives -1), held to the 32-bit range.
    int Position() { return GetPosition(); }
    void SetPosition(int position);

    // The long side of the popup track bar, held to 50..300. The popup takes it at its next
    // showing or change of orientation.
    int TrackBarWidth() const;
    void SetTrackBarWidth(int width);

    // A horizontal popup below the drop button, or a vertical one to its right with the
    // maximum at the top; the drop button's glyph points the popup's way.
    TTrackBarOrientation TrackBarOrientation() const;
    void SetTrackBarOrientation(TTrackBarOrientation orientation);

    // Decimals shown, held to -1..6; -1 selects four significant digits.
    int Precision() const;
    void SetPrecision(int precision);

    // Whether the drop button that opens the popup track bar is shown: true as created, so a
    // spin edit without a popup sets it false. A change lays the children out again.
    bool TrackBarEnabled() const;
    void SetTrackBarEnabled(bool enabled);

    // Height of the gauge strip under the text, in pixels. A change lays the children out
    // again; the edit's own size stays until its next change.
    int GaugeHeight() const;
    void SetGaugeHeight(int height);

    // A change turns the up-down and exchanges its width and height; the layout follows at the
    // next SetBounds, which still counts the exchanged width, and settles at the one after it.
    // The popup's glyph and size are applied again as well.
    TUDOrientation UpDownOrientation() const;
    void SetUpDownOrientation(TUDOrientation orientation);

    // Lays out the button panel, the up-down, the drop button and the gauge for the new size,
    // then moves the edit. The panel's width counts the up-down's width as the call found it;
    // beside a horizontal up-down the drop button stands right of it, and the panel is wider.
    // A size that comes another way (setGeometry, resize, a layout) lays the children out as
    // two calls of SetBounds would, so the panel counts the up-down's width as laid out.
    void SetBounds(int left, int top, int width, int height) override;
    // Two sunken borders, the text of the control's font with a quarter of the smaller of it
    // and the screen's default font as leading, and the gauge strip.
    int GetMinHeight() const;
    // GetMinHeight high, and wide enough for six digits (the minimum: three) with the unit
    // beside the button panel, so that a layout gives the edit a usable size.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The gauge's own settings, kept in the gauge (see QorGauge.h). IncrementGauge snaps the
    // values the mouse sets (0 or less: no snapping); a write of GaugeAroundCenter repaints the
    // gauge at once, a new colour at the next paint.
    double IncrementGauge() const { return GetIncrementGauge(); }
    void SetIncrementGauge(double increment);
    double GaugeAroundCenter() const { return GetGaugeAroundCenter(); }
    void SetGaugeAroundCenter(double center);
    TColor GaugeBeginColor() const { return GetGaugeBeginColor(); }
    void SetGaugeBeginColor(TColor color);
    TColor GaugeEndColor() const { return GetGaugeEndColor(); }
    void SetGaugeEndColor(TColor color);
    double GetIncrementGauge() const;
    double GetGaugeAroundCenter() const;
    TColor GetGaugeBeginColor() const;
    TColor GetGaugeEndColor() const;

    // The reader and writer of Value and Position.
    double GetValue();
    int GetPosition();

    // The value's text rules with this edit's Precision, unit and range; the rules themselves,
    // shared with ShownValue, are in QorValueText.h.
    // The text for a number: Precision, then the unit.
    QString FormatValue(double value) const;
    // The number part of a text: up to the unit, or else up to the first space.
    QString StripValueUnit(const QString& text) const;
    // Parses text (unit stripped; the scientific form Precision -1 writes is read as it stands,
    // from any other text everything but digits, "-" and the decimal separator is dropped) and
    // clamps it, the lower bound first, writing the bound into the text when it clamps.
    // Throws EConvertError when what is left is not a number.
    double TextToValue(const QString& text);
    // Holds a value to MinValue..MaxValue; an empty range (MinValue == MaxValue) holds nothing.
    double ClampValue(double value) const;

    // The Qt face: each setter calls the classic writer of the same property. The colours are
    // QColors for Designer's colour editor; a system colour (the default clHighlight among them,
    // which follows the palette) reads as an invalid QColor, an invalid one writes the default,
    // and so does the reset; a plain colour maps to its TColor, alpha dropped. labelText is the
    // caption of EditLabel.
    QString labelText() const;
    void setLabelText(const QString& text);
    void setPrecision(int precision) { SetPrecision(precision); }
    void setSuffix(const QString& suffix) { SetValueUnit(suffix); }
    void setMinimum(double value) { SetMinValue(value); }
    void setMaximum(double value) { SetMaxValue(value); }
    void setSingleStep(double increment) { SetIncrement(increment); }
    void setEditorEnabled(bool enabled) { SetEditorEnabled(enabled); }
    void setTrackBarEnabled(bool enabled) { SetTrackBarEnabled(enabled); }
    void setTrackBarWidth(int width) { SetTrackBarWidth(width); }
    void setTrackBarOrientation(TTrackBarOrientation orientation) {
        SetTrackBarOrientation(orientation);
    }
    void setUpDownOrientation(TUDOrientation orientation) { SetUpDownOrientation(orientation); }
    void setGaugeHeight(int height) { SetGaugeHeight(height); }
    void setGaugeMinimum(double value) { SetGaugeMinValue(value); }
    void setGaugeMaximum(double value) { SetGaugeMaxValue(value); }
    void setIncrementGauge(double increment) { SetIncrementGauge(increment); }
    void setGaugeAroundCenter(double center) { SetGaugeAroundCenter(center); }
    QColor gaugeBeginColor() const;
    void setGaugeBeginColor(const QColor& color);
    void resetGaugeBeginColor() { SetGaugeBeginColor(clHighlight); }
    QColor gaugeEndColor() const;
    void setGaugeEndColor(const QColor& color);
    void resetGaugeEndColor() { SetGaugeEndColor(clHighlight); }

public Q_SLOTS:
    void setValue(double value) { SetValue(value); }

Q_SIGNALS:
    // Once for each change of the value, whatever made it (a step, the wheel, typing, a paste, a
    // drag of the gauge or the popup, SetValue), after OnChange has fired for it; not for a
    // change of the text that keeps the value ("4.0" to "4.00"), nor for a SetValue that finds
    // the value there already, nor while a stored layout is being applied.
    void valueChanged(double value);

protected:
    // With a unit, re-formats a text that carries the unit and whose number ends in a digit
    // (caret kept); then repaints the gauge and fires OnChange.
    void Change() override;
    // Leaving the control repairs the text: it becomes what a read makes of it (MinValue for an
    // empty or unparseable text, the bound for one beyond it) and, with a unit, the formatted
    // value when its number ends in a digit.
    void CMExit() override;
    // Entering selects all text with AutoSelect, unless the left button went down on the edit.
    void CMEnter() override;

    // Up and Down step the value by Increment, Page Up and Page Down by ten of them, whatever
    // the shift state; Enter repairs the text as leaving the control does and goes on; with
    // EditorEnabled false every other key is swallowed but Escape, Enter and Return, which go on
    // to the window as they do from an editable one.
    void KeyDown(int& key, TShiftState shift) override;
    // The typed-character filter; with EditorEnabled false it lets only Escape and Return
    // through, which type nothing.
    void KeyPress(QChar& key) override;
    // With EditorEnabled false the context menu shows Cut, Paste and Delete disabled.
    bool EditsText() const override;
    // The keypad's decimal key types the decimal separator, whatever the keyboard layout gives.
    void keyPressEvent(QKeyEvent* event) override;
    // Only an editable, writable edit cuts and pastes.
    void WMCut() override;
    void WMPaste() override;

    // Takes the message each step posts, which puts the up-down back to the middle of its range.
    void Dispatch(TMessage& message) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Keeps the height at GetMinHeight or more, and lays the children out for a size that did
    // not come through SetBounds.
    void resizeEvent(QResizeEvent* event) override;
    // Over a focused spin edit each notch of the wheel steps by Increment, up for a turn away
    // from the user; an unfocused one leaves the wheel to its parent, so that scrolling a form
    // changes no value, and so does every edit a sideways turn.
    void wheelEvent(QWheelEvent* event) override;

    // Redraws the gauge at once. The value model asks for it after each text change, after a
    // SetValue that requested a different value, and after a change of either range.
    virtual void RepaintGauge();

private:
    friend class TQorSpinEditPrivate;
    const std::unique_ptr<TQorSpinEditPrivate> d;
};

} // namespace nerilo
