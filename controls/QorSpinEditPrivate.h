#pragma once
// The spin edit's implementation side: its children, its settings, the popup's drag and the
// helpers of the value model, kept out of the installed header so that none of them is part of
// the class a program compiles against. The project's own code and tests reach them through
// Of(edit).

#include "controls/PopupForm.h"
#include "controls/QorSpinEdit.h"
#include "controls/QorTrack.h"
#include "platform/widgets/TrackBar.h"
#include "platform/widgets/UpDown.h"

#include <QSize>
#include <QString>

#include <functional>
#include <optional>

namespace nerilo {

class TPanel;
class TQorGauge;
class TSpeedButton;

// Posted by the spin edit to itself after each step: puts the up-down's position back to 50,
// so that no press ever reaches an end of its range and wraps.
constexpr unsigned WM_RESETUPDOWN = 0x0A00;

class TQorSpinEditPrivate {
public:
    explicit TQorSpinEditPrivate(TQorSpinEdit& edit)
        : FEdit(edit) {}

    static TQorSpinEditPrivate& Of(TQorSpinEdit& edit) { return *edit.d; }
    static const TQorSpinEditPrivate& Of(const TQorSpinEdit& edit) { return *edit.d; }

    // The constructor's children: the button panel with the up-down and the drop button, and
    // the gauge; then the popup form with its panel and track bar, hidden.
    void MakeButtons();
    void MakePopup();

    // One step in the arrow's direction; the up-down's OnClick, and the arrow keys' step.
    void UpDownClick(TComponent* sender, TUDBtnType button);
    // A step of `increments` times Increment in the arrow's direction, stopping on a bound, with
    // what follows a step of the up-down; every step of the arrows, keys and wheel ends here.
    void Step(TUDBtnType button, int increments);
    void WMResetUpDown(TMessage& message);
    // Keeps the height at GetMinHeight or more, and lays the children out for a size that did
    // not come through SetBounds.
    void WMSize();
    // Has Qt hold the height to GetMinHeight, hidden or shown, once the edit has a parent (and
    // so the font it shows); never above the current height, which only a change of size
    // raises.
    void HoldMinimumHeight();
    QSize HintFor(int digits) const;

    // The drop button's mouse: a left press shows the popup under the pointer, a move while it
    // shows sets the value from the pointer's place along the track, the left release hides
    // it. Coordinates are the button's client coordinates.
    void DropButtonMouseDown(TComponent* sender, Qt::MouseButton button, TShiftState shift, int x,
                             int y);
    void DropButtonMouseMove(TComponent* sender, TShiftState shift, int x, int y);
    void DropButtonMouseUp(TComponent* sender, Qt::MouseButton button, TShiftState shift, int x,
                           int y);
    // The popup's OnShow: places the popup beside the button, inside the screen, with the thumb
    // under the press point where it can, readies the drag's mapping and holds the button down.
    void PopupFormShow(TComponent* sender);
    // The popup's OnEnd: a hold that lost the mouse ends where the value stands; one ended by
    // Escape goes back to the value of the press.
    void PopupEnd(TPopupEnd reason);
    // Hides the popup and lets the drop button up.
    void EndPopupHold();
    // Puts the thumb at the value, sizes the popup and shows it; the edit keeps the focus with
    // nothing selected.
    void ShowPopup();
    // The track bar's orientation, the drop button's glyph and the popup's size.
    void UpdateTrackBarOrientation();

    // With a unit, whether the number part ends in a digit, so that the unit's format applies.
    bool IsUnitFormatDue() const;
    // The end of an edit: the text becomes what a read makes of it (MinValue for an empty or
    // unparseable text, the bound for one beyond it, then held once more with MinValue above
    // MaxValue) and, with a unit, the formatted value when its number ends in a digit.
    void CommitText();
    // Runs one of the value operations, which nest (SetValue, Change); once the outermost one
    // has ended, emits valueChanged if the value differs from the last one reported, so that
    // it comes after every OnChange of the operation. The operation may free the edit, and
    // with it this object.
    void ReportValueChange(const std::function<void()>& operation);
    // The work of SetValue and of Change.
    void WriteValue(double value);
    void ApplyTextChange();

    TQorSpinEdit& FEdit;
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
    // The value gauge under the text, owned by the spin edit; it holds the four gauge
    // properties.
    TQorGauge* FGauge = nullptr;
    TUpDown* FUpDown = nullptr;
    TSpeedButton* FDropButton = nullptr;
    bool FTrackBarEnabled = true;
    TPanel* FButtonPanel = nullptr;
    TPopupForm* FPopupForm = nullptr;
    TTrackBar* FTrackBar = nullptr;
    // The screen point of the last left press on the drop button, the value it found, and how
    // the drag from it maps the pointer.
    int FDropX = 0;
    int FDropY = 0;
    double FPressValue = 0;
    TTrackDrag FDrag;
    // Set while Change re-formats the text for the unit.
    bool FReformatting = false;
    // The size SetBounds last laid the children out for.
    QSize FLaidOutSize;
    int FValueOperations = 0;
    double FReportedValue = 0;
    // What the gauge showed when it last painted inside the current value operation; none
    // before it has painted in it.
    struct TGaugeShown {
        double Value;
        double MinValue;
        double MaxValue;
        double GaugeMinValue;
        double GaugeMaxValue;
        friend bool operator==(const TGaugeShown&, const TGaugeShown&) = default;
    };
    std::optional<TGaugeShown> FGaugePainted;
    // The part of a wheel turn below one notch, kept for the next turn of a fine wheel.
    int FWheelRemainder = 0;
};

} // namespace nerilo
