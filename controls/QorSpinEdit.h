#pragma once
// TQorSpinEdit: a labelled numeric edit whose value is the number its text shows.
//
// There is no numeric copy of the value: every read of Value or Position parses the text
// again, and every write formats the number into it. A read may rewrite the text: an empty or
// unparseable text becomes the formatted MinValue, an out-of-range one the formatted bound it
// passed. Bad input is never reported otherwise.
//
// Text format: Precision decimals (0..6, rounded half away from zero, no sign on a value that
// rounds to zero), or with Precision -1 four significant digits ("12.5", "1.235E0004", which
// reads back as 12350); then, with a ValueUnit, one space and the unit ("4.00 cm").
//
// OnChange fires once for every change of the text, and once more from SetValue when the
// requested value differs from the one before; nothing fires while a stored layout is being
// applied (TComponent's loading flag).
//
// Popup: while the left button holds the drop button, a borderless popup window shows a track
// bar over MinValue..MaxValue with its thumb at the value and under the pointer, below the
// button (trHorizontal) or to its right (trVertical). Moving the mouse along the track sets
// the value, snapped to IncrementGauge when that is positive, and the thumb follows; the
// release hides the popup. The popup never takes the focus from the edit.
//
// Body: a borderless button panel at the right end of the edit's client area holds the up-down
// and the drop button (shown while TrackBarEnabled); the gauge strip lies under the text. A
// press on an arrow, or the Up or Down key, steps the value by Increment and stops on a bound,
// also while the editor is locked (EditorEnabled false or ReadOnly); a locked editor takes no
// typing, cut or paste. Typed characters other than the digits, "-", "+", the decimal separator
// and those up to the space are refused; the keypad's decimal key types the separator; pasted
// text is not filtered. The edit is never lower
// than GetMinHeight.
//
// The base edit's events and settings stay as they are: OnEnter, OnExit, OnKeyDown,
// OnKeyPress, OnKeyUp, OnClick, OnDblClick and the mouse events fire from the base handling
// that KeyDown, KeyPress, CMEnter and CMExit run, so OnKeyDown sees the arrow keys as 0 once
// they have stepped, and every key as 0 with EditorEnabled false, and OnKeyPress sees a refused
// character as QChar(). AutoSelect, ReadOnly and Color are the base edit's, Visible the
// control's and TabOrder the form's; the font, the enabled state, the tab stop (the focus
// policy) and the hint (the tool tip) are the widget's own. The drag events and Ctl3D have no
// counterpart in Qt and are left out, as the base edit says.
//
// Nor is there a window to create: the base edit lays its text out in its whole client area,
// from the top, at every size change, so the button panel covers the text's right end with no
// formatting rectangle to set, and Qt never draws a widget over its children, so there is no
// clip-children style to add. The classic edit's UpdateEditRect, CreateParams and CreateWnd
// have nothing left to do.

#include "platform/graphics/Color.h"
#include "platform/widgets/LabeledEdit.h"
#include "platform/widgets/TrackBar.h"
#include "platform/widgets/UpDown.h"

#include <QString>

namespace nerilo {

class TPopupForm;
class TQorGauge;
class TPanel;
class TSpeedButton;

// Posted by the spin edit to itself after each step: puts the up-down's position back to 50,
// so that no press ever reaches an end of its range and wraps.
constexpr unsigned WM_RESETUPDOWN = 0x0A00;

class TQorSpinEdit : public TLabeledEdit {
    Q_OBJECT
    // The published properties, for Designer and .ui files. A form applies them in this order, so
    // the format and the range come before the value they hold; the colours are TColor values.
    Q_PROPERTY(int Precision READ Precision WRITE SetPrecision)
    Q_PROPERTY(QString ValueUnit READ ValueUnit WRITE SetValueUnit)
    Q_PROPERTY(double MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(double Increment READ Increment WRITE SetIncrement)
    Q_PROPERTY(double Value READ Value WRITE SetValue)
    Q_PROPERTY(bool EditorEnabled READ EditorEnabled WRITE SetEditorEnabled)
    Q_PROPERTY(bool TrackBarEnabled READ TrackBarEnabled WRITE SetTrackBarEnabled)
    Q_PROPERTY(int TrackBarWidth READ TrackBarWidth WRITE SetTrackBarWidth)
    // Qualified, so that moc finds the enumerations in the namespace's meta-object.
    // clang-format off
    Q_PROPERTY(nerilo::TTrackBarOrientation TrackBarOrientation
               READ TrackBarOrientation WRITE SetTrackBarOrientation)
    Q_PROPERTY(nerilo::TUDOrientation UpDownOrientation
               READ UpDownOrientation WRITE SetUpDownOrientation)
    // clang-format on
    Q_PROPERTY(int GaugeHeight READ GaugeHeight WRITE SetGaugeHeight)
    Q_PROPERTY(double GaugeMinValue READ GaugeMinValue WRITE SetGaugeMinValue)
    Q_PROPERTY(double GaugeMaxValue READ GaugeMaxValue WRITE SetGaugeMaxValue)
    Q_PROPERTY(double IncrementGauge READ IncrementGauge WRITE SetIncrementGauge)
    Q_PROPERTY(double GaugeAroundCenter READ GaugeAroundCenter WRITE SetGaugeAroundCenter)
    Q_PROPERTY(int GaugeBeginColor READ GaugeBeginColor WRITE SetGaugeBeginColor)
    Q_PROPERTY(int GaugeEndColor READ GaugeEndColor WRITE SetGaugeEndColor)

public:
    // Range 0..100, Precision 2, Increment 1; the text is "0.00".
    explicit TQorSpinEdit(TComponent* owner);
    // Frees the track bar, the popup, the drop button, the up-down, the gauge and the button
    // panel, in that order.
    ~TQorSpinEdit() override;

    // Whether the text may be typed, cut or pasted.
    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool enabled) { FEditorEnabled = enabled; }

    const QString& ValueUnit() const { return FValueUnit; }
    // Re-formats the text with the new unit, also when it is the same one.
    void SetValueUnit(const QString& unit);

    // The step of the up-down and of the arrow keys; any value is accepted.
    double Increment() const { return FIncrement; }
    void SetIncrement(double increment);

    // The bounds re-clamp the text; neither checks that MinValue stays below MaxValue.
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double value);
    double MinValue() const { return FMinValue; }
    void SetMinValue(double value);

    // The range the gauge draws; both 0 means MinValue..MaxValue.
    double GaugeMaxValue() const { return FGaugeMaxValue; }
    void SetGaugeMaxValue(double value);
    double GaugeMinValue() const { return FGaugeMinValue; }
    void SetGaugeMinValue(double value);

    double Value() { return GetValue(); }
    void SetValue(double value);
    // The value truncated towards zero (4.99 gives 4, -1.5 gives -1), held to the 32-bit range.
    int Position() { return GetPosition(); }
    void SetPosition(int position);

    // The long side of the popup track bar, held to 50..300. The popup takes it at its next
    // showing or change of orientation.
    int TrackBarWidth() const { return FTrackBarWidth; }
    void SetTrackBarWidth(int width);

    // A horizontal popup below the drop button, or a vertical one to its right with the
    // maximum at the top; the drop button's glyph points the popup's way.
    TTrackBarOrientation TrackBarOrientation() const { return FTrackBarOrientation; }
    void SetTrackBarOrientation(TTrackBarOrientation orientation);

    // Decimals shown, held to -1..6; -1 selects four significant digits.
    int Precision() const { return FPrecision; }
    void SetPrecision(int precision);

    // Whether the drop button that opens the popup track bar is shown; a change lays the
    // children out again.
    bool TrackBarEnabled() const { return FTrackBarEnabled; }
    void SetTrackBarEnabled(bool enabled);

    // Height of the gauge strip under the text, in pixels. A change lays the children out
    // again; the edit's own size stays until its next change.
    int GaugeHeight() const { return FGaugeHeight; }
    void SetGaugeHeight(int height);

    // A change turns the up-down and exchanges its width and height; the layout follows at the
    // next SetBounds, which still counts the exchanged width, and settles at the one after it.
    // The popup's glyph and size are applied again as well.
    TUDOrientation UpDownOrientation() const { return FUpDownOrientation; }
    void SetUpDownOrientation(TUDOrientation orientation);

    // Lays out the button panel, the up-down, the drop button and the gauge for the new size,
    // then moves the edit. The panel's width counts the up-down's width as the call found it.
    void SetBounds(int left, int top, int width, int height) override;
    // Two sunken borders, the text of the control's font with a quarter of the smaller of it
    // and the screen's default font as leading, and the gauge strip.
    int GetMinHeight() const;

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

protected:
    // With a unit, re-formats a text whose number ends in a digit (caret kept); then repaints
    // the gauge and fires OnChange.
    void Change() override;
    // Leaving the control writes back a value outside the range.
    void CMExit() override;
    // Entering selects all text with AutoSelect, unless the left button went down on the edit.
    void CMEnter() override;

    // Up and Down step the value, whatever the shift state; with EditorEnabled false every
    // other key is swallowed.
    void KeyDown(int& key, TShiftState shift) override;
    // The typed-character filter.
    void KeyPress(QChar& key) override;
    // The keypad's decimal key types the decimal separator, whatever the keyboard layout gives.
    void keyPressEvent(QKeyEvent* event) override;
    // Only an editable, writable edit cuts and pastes.
    void WMCut() override;
    void WMPaste() override;

    // One step in the arrow's direction; the up-down's OnClick, and the arrow keys' step.
    void UpDownClick(TComponent* sender, TUDBtnType button);
    void WMResetUpDown(TMessage& message);
    // Keeps the height at GetMinHeight or more.
    void WMSize();

    // The drop button's mouse: a left press shows the popup under the pointer, a move while it
    // shows sets the value from the pointer's place along the track, the left release hides
    // it. Coordinates are the button's client coordinates.
    void DropButtonMouseDown(TComponent* sender, Qt::MouseButton button, TShiftState shift, int x,
                             int y);
    void DropButtonMouseMove(TComponent* sender, TShiftState shift, int x, int y);
    void DropButtonMouseUp(TComponent* sender, Qt::MouseButton button, TShiftState shift, int x,
                           int y);
    // The popup's OnShow: brings the thumb under the press point and holds the button down.
    void PopupFormShow(TComponent* sender);
    // Puts the thumb at the value, sizes the popup and shows it; the edit keeps the focus with
    // nothing selected.
    void ShowPopup();
    // The track bar's orientation, the drop button's glyph and the popup's size.
    void UpdateTrackBarOrientation();

    void Dispatch(TMessage& message) override;
    void resizeEvent(QResizeEvent* event) override;

    // Redraws the gauge at once. The value model asks for it after each text change, after a
    // SetValue that requested a different value, and after a change of either range.
    virtual void RepaintGauge();

    // The value gauge under the text, owned by the spin edit; it holds the four properties
    // above.
    TQorGauge* FGauge = nullptr;

private:
    double FMinValue = 0;
    double FMaxValue = 100;
    double FGaugeMinValue = 0;
    double FGaugeMaxValue = 0;
    QString FValueUnit;
    double FIncrement = 1;
    bool FEditorEnabled = true;
    TUDOrientation FUpDownOrientation = udVertical;
    int FPrecision = 2;
    int FGaugeHeight = 5;
    int FTrackBarWidth = 150;
    TTrackBarOrientation FTrackBarOrientation = trHorizontal;
    // The popup's short side: the track bar's height as created, less the popup panel's bevel
    // and border on both sides.
    int FPopupThickness = 0;
    TUpDown* FUpDown = nullptr;
    TSpeedButton* FDropButton = nullptr;
    bool FTrackBarEnabled = true;
    TPanel* FButtonPanel = nullptr;
    TPopupForm* FPopupForm = nullptr;
    TTrackBar* FTrackBar = nullptr;
    // The screen point of the last left press on the drop button.
    int FDropX = 0;
    int FDropY = 0;
    // Set while Change re-formats the text for the unit.
    bool FReformatting = false;
};

} // namespace nerilo
