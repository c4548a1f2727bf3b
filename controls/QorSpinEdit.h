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

#include "platform/graphics/Color.h"
#include "platform/widgets/LabeledEdit.h"

#include <QString>

class TQorGauge;

class TQorSpinEdit : public TLabeledEdit {
    Q_OBJECT

public:
    // Range 0..100, Precision 2, Increment 1; the text is "0.00".
    explicit TQorSpinEdit(TComponent* owner);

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

    // The long side of the popup track bar, held to 50..300.
    int TrackBarWidth() const { return FTrackBarWidth; }
    void SetTrackBarWidth(int width);

    // Decimals shown, held to -1..6; -1 selects four significant digits.
    int Precision() const { return FPrecision; }
    void SetPrecision(int precision);

    // Whether the drop button that opens the popup track bar is shown.
    bool TrackBarEnabled() const { return FTrackBarEnabled; }
    void SetTrackBarEnabled(bool enabled);

    // Height of the gauge strip under the text, in pixels.
    int GaugeHeight() const { return FGaugeHeight; }
    void SetGaugeHeight(int height);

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
    int FPrecision = 2;
    int FGaugeHeight = 5;
    int FTrackBarWidth = 150;
    bool FTrackBarEnabled = true;
    // Set while Change re-formats the text for the unit.
    bool FReformatting = false;
};
