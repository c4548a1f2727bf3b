#include "controls/QorSpinEdit.h"

#include "controls/PopupForm.h"
#include "controls/QorAccessible.h"
#include "controls/QorGauge.h"
#include "controls/QorTrack.h"
#include "controls/QorValueText.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Resource.h"
#include "platform/runtime/NumberText.h"
#include "platform/widgets/Panel.h"
#include "platform/widgets/SpeedButton.h"

#include <QEvent>
#include <QFontMetrics>
#include <QScopedValueRollback>

#include <algorithm>
#include <optional>
#include <utility>

namespace nerilo {

namespace {

constexpr int MinPrecision = -1;
constexpr int MaxPrecision = 6;
constexpr int MinTrackBarWidth = 50;
constexpr int MaxTrackBarWidth = 300;

// The up-down's range and the position it goes back to after each step, far from both ends.
constexpr int UpDownMax = 100;
constexpr int UpDownRest = 50;
// Its widths once laid out; the classic up-down is created one pixel narrower.
constexpr int UpDownVerticalWidth = 16;
constexpr int UpDownHorizontalWidth = 21;
// The edit's sunken frame, two pixels on each side of the client area.
constexpr int Frame = 2;
// The digits the size hints make room for, besides the unit and the button panel.
constexpr int HintDigits = 6;
constexpr int MinimumHintDigits = 3;

// The popup panel's bevel (one pixel) and border: the track bar lies this far inside.
constexpr int PopupBorderWidth = 4;
constexpr int PopupInset = 1 + PopupBorderWidth;
constexpr int TrackBarFrequency = 50;
constexpr int TrackBarThumbLength = 15;
// The group that keeps the drop button down while its popup shows; no other button uses it.
constexpr int DropButtonGroup = 333553;

// A point of a control's client area on the screen.
TPoint ClientToScreen(const QWidget& control, int x, int y) {
    const QPoint screen = control.mapToGlobal(control.contentsRect().topLeft() + QPoint(x, y));
    return {screen.x(), screen.y()};
}

// Escape, Enter and Return: QLineEdit passes them on to the window (a dialog's Cancel and
// default button), so a locked editor does too.
bool IsWindowKey(int key) {
    return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TQorSpinEdit::TQorSpinEdit(TComponent* owner)
    : TLabeledEdit(owner) {
    InstallQorAccessibility();
    FButtonPanel = new TPanel(this);
    FButtonPanel->SetParent(this);
    FButtonPanel->SetBevelOuter(bvNone);
    FButtonPanel->SetColor(clBtnFace);

    FGauge = new TQorGauge(this);
    FGauge->SetParent(this);

    FUpDown = new TUpDown(FButtonPanel);
    FUpDown->SetParent(FButtonPanel);
    FUpDown->SetBounds(2, 1, 15, 17);
    FUpDown->SetVisible(true);
    FUpDown->SetOnClick(
        [this](TComponent* sender, TUDBtnType button) { UpDownClick(sender, button); });
    FUpDown->SetWrap(true);
    FUpDown->SetMin(0);
    FUpDown->SetMax(UpDownMax);
    FUpDown->SetPosition(1);
    FUpDown->SetIncrement(1);

    FDropButton = new TSpeedButton(FButtonPanel);
    FDropButton->SetParent(FButtonPanel);
    FDropButton->SetBounds(15, 1, 13, 17);
    FDropButton->SetVisible(true);
    FDropButton->SetNumGlyphs(1);
    FDropButton->Invalidate();
    FDropButton->SetOnMouseDown(
        [this](TComponent* sender, Qt::MouseButton button, TShiftState shift, int x, int y) {
            DropButtonMouseDown(sender, button, shift, x, y);
        });
    FDropButton->SetOnMouseUp([this](TComponent* sender, Qt::MouseButton button, TShiftState shift,
                                     int x,
                                     int y) { DropButtonMouseUp(sender, button, shift, x, y); });
    FDropButton->SetOnMouseMove([this](TComponent* sender, TShiftState shift, int x, int y) {
        DropButtonMouseMove(sender, shift, x, y);
    });

    FPopupForm = new TPopupForm(this);
    FPopupForm->SetOnShow([this](TComponent* sender) { PopupFormShow(sender); });
    FPopupForm->SetPosition(poDesigned);
    auto* popupPanel = new TPanel(FPopupForm);
    popupPanel->SetParent(FPopupForm);
    popupPanel->SetBorderWidth(PopupBorderWidth);
    popupPanel->SetAlign(alClient);
    FTrackBar = new TTrackBar(popupPanel);
    FTrackBar->SetParent(popupPanel);
    FTrackBar->SetMax(TrackBarPositions);
    FTrackBar->SetMin(0);
    FTrackBar->SetFrequency(TrackBarFrequency);
    FTrackBar->SetTabStop(false);
    FPopupThickness = FTrackBar->Height() - 2 * PopupInset;
    FTrackBar->SetAlign(alClient);
    FTrackBar->SetThumbLength(TrackBarThumbLength);
    FTrackBar->SetTickMarks(tmTopLeft);
    FPopupForm->SetFormStyle(fsStayOnTop);
    UpdateTrackBarOrientation();

    setCursor(Qt::ArrowCursor);
    SetValue(0);
    SetIncrement(1);
}

TQorSpinEdit::~TQorSpinEdit() {
    // Each pointer is cleared before the next child goes, so nothing reaches a freed one.
    const auto release = [](auto*& child) {
        delete std::exchange(child, nullptr);
    };
    release(FTrackBar);
    release(FPopupForm);
    release(FDropButton);
    release(FUpDown);
    release(FGauge);
    release(FButtonPanel);
}

void TQorSpinEdit::SetValueUnit(const QString& unit) {
    FValueUnit = unit;
    SetValue(GetValue());
    updateGeometry();
}

void TQorSpinEdit::SetIncrement(double increment) {
    FIncrement = increment;
}

void TQorSpinEdit::SetMaxValue(double value) {
    if (value == FMaxValue)
        return;
    FMaxValue = value;
    const double current = GetValue();
    SetValue(current >= FMaxValue ? FMaxValue : current);
    RepaintGauge();
}

void TQorSpinEdit::SetMinValue(double value) {
    if (value == FMinValue)
        return;
    FMinValue = value;
    const double current = GetValue();
    SetValue(current <= FMinValue ? FMinValue : current);
    RepaintGauge();
}

void TQorSpinEdit::SetGaugeMaxValue(double value) {
    if (value == FGaugeMaxValue)
        return;
    FGaugeMaxValue = value;
    RepaintGauge();
}

void TQorSpinEdit::SetGaugeMinValue(double value) {
    if (value == FGaugeMinValue)
        return;
    FGaugeMinValue = value;
    RepaintGauge();
}

void TQorSpinEdit::SetValue(double value) {
    const double old = GetValue();
    SetText(FormatValue(ClampValue(value)));
    // Exact on purpose: a request beyond a bound is a change even when the text stays.
    const bool requestDiffers = value != old;
    if (!requestDiffers)
        return;
    RepaintGauge();
    if (FPopupForm && FPopupForm->Visible())
        ShowPopup();
    NotifyChange();
}

void TQorSpinEdit::SetPosition(int position) {
    SetValue(static_cast<double>(position));
}

void TQorSpinEdit::SetTrackBarWidth(int width) {
    FTrackBarWidth = std::clamp(width, MinTrackBarWidth, MaxTrackBarWidth);
}

void TQorSpinEdit::SetTrackBarOrientation(TTrackBarOrientation orientation) {
    if (orientation == FTrackBarOrientation)
        return;
    FTrackBarOrientation = orientation;
    UpdateTrackBarOrientation();
}

void TQorSpinEdit::SetPrecision(int precision) {
    const int held = std::clamp(precision, MinPrecision, MaxPrecision);
    if (held == FPrecision)
        return;
    FPrecision = held;
    SetValue(GetValue());
}

void TQorSpinEdit::SetTrackBarEnabled(bool enabled) {
    if (enabled == FTrackBarEnabled)
        return;
    FTrackBarEnabled = enabled;
    // The layout counts the drop button's width only while it is shown.
    FDropButton->SetVisible(enabled);
    SetBounds(Left(), Top(), Width(), Height());
    updateGeometry();
    FDropButton->Repaint();
    Invalidate();
}

void TQorSpinEdit::SetGaugeHeight(int height) {
    if (height == FGaugeHeight)
        return;
    FGaugeHeight = height;
    SetBounds(Left(), Top(), Width(), Height());
    HoldMinimumHeight();
    updateGeometry();
}

void TQorSpinEdit::SetUpDownOrientation(TUDOrientation orientation) {
    if (orientation == FUpDownOrientation)
        return;
    FUpDownOrientation = orientation;
    FUpDown->SetOrientation(orientation);
    UpdateTrackBarOrientation();
    updateGeometry();
}

void TQorSpinEdit::SetBounds(int left, int top, int width, int height) {
    const QSize before = size();
    if (FButtonPanel) {
        FLaidOutSize = QSize(width, height);
        const int dropWidth = FDropButton->Visible() ? FDropButton->Width() : 0;
        // As the call found it: a width set below shows in the panel at the next call.
        const int upDownWidth = FUpDown->Width();
        const int panelHeight = height - FGaugeHeight - 2 * Frame;
        FButtonPanel->SetBounds(width - upDownWidth - dropWidth - 7, 0, upDownWidth + dropWidth + 3,
                                panelHeight);
        FUpDown->SetHeight(panelHeight - 2);
        FUpDown->SetWidth(FUpDown->Orientation() == udVertical ? UpDownVerticalWidth
                                                               : UpDownHorizontalWidth);
        FDropButton->SetHeight(panelHeight - 2);
    }
    if (FGauge)
        FGauge->SetBounds(0, height - FGaugeHeight - 5, width - 2 * Frame, FGaugeHeight + 2);
    TLabeledEdit::SetBounds(left, top, width, height);
    // Qt sends a hidden widget its resize only when it shows, and none when it held the height
    // to the minimum and the size stayed; the size change is handled here then.
    const bool isResizeHeldBack = parentWidget() && !isVisible() && size() != before;
    if (isResizeHeldBack || size() != FLaidOutSize)
        WMSize();
}

int TQorSpinEdit::GetMinHeight() const {
    const int systemText = SystemTextHeight();
    const int text = TextHeight(font());
    return 4 * BorderHeight() + text + std::min(systemText, text) / 4 + FGaugeHeight + 3;
}

double TQorSpinEdit::GetValue() {
    const TValueRead read = ReadValueText(Text(), FValueUnit, FMinValue, FMaxValue);
    if (read.RewritesText)
        SetText(FormatValue(read.Value));
    return read.Value;
}

double TQorSpinEdit::ShownValue() const {
    return ReadValueText(Text(), FValueUnit, FMinValue, FMaxValue).Value;
}

int TQorSpinEdit::GetPosition() {
    return NarrowToInt(Trunc(GetValue()));
}

QString TQorSpinEdit::FormatValue(double value) const {
    return FormatValueText(value, FPrecision, FValueUnit);
}

QString TQorSpinEdit::StripValueUnit(const QString& text) const {
    return StripValueUnitText(text, FValueUnit);
}

double TQorSpinEdit::TextToValue(const QString& text) {
    const TValueRead read = HoldReadToRange(ParseValueText(text, FValueUnit), FMinValue, FMaxValue);
    if (read.RewritesText)
        SetText(FormatValue(read.Value));
    return read.Value;
}

double TQorSpinEdit::ClampValue(double value) const {
    return ClampValueToRange(value, FMinValue, FMaxValue);
}

void TQorSpinEdit::Change() {
    // The re-format below writes the text and so re-enters Change. Re-formatting once more in
    // there would only write the same text again, except with MinValue above MaxValue: then
    // each read rewrites the text to the other bound, and the nesting would never end.
    // A number typed without the unit (a box cleared and typed anew) waits for the end of the
    // edit: the unit and the decimals written at the first key would stand in the way of the
    // next one.
    const bool carriesUnit = !FValueUnit.isEmpty() && Text().indexOf(FValueUnit) >= 2;
    if (carriesUnit && !FReformatting && IsUnitFormatDue()) {
        const int caret = SelStart();
        const QScopedValueRollback reformatting(FReformatting, true);
        SetValue(GetValue());
        SetSelStart(caret);
    }
    RepaintGauge();
    NotifyChange();
}

bool TQorSpinEdit::IsUnitFormatDue() const {
    const QString number = StripValueUnit(Text());
    return !FValueUnit.isEmpty() && !number.isEmpty() && IsAsciiDigit(number.back());
}

void TQorSpinEdit::CommitText() {
    // GetValue already holds the text inside the range unless MinValue > MaxValue.
    const double held = ClampValue(GetValue());
    if (GetValue() != held)
        SetValue(ClampValue(GetValue()));
    else if (IsUnitFormatDue())
        SetValue(held);
}

void TQorSpinEdit::CMExit() {
    CommitText();
    TLabeledEdit::CMExit();
}

void TQorSpinEdit::CMEnter() {
    if (AutoSelect() && !LButtonDown())
        SelectAll();
    TLabeledEdit::CMEnter();
}

void TQorSpinEdit::KeyDown(int& key, TShiftState shift) {
    const bool isEnter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (isEnter)
        CommitText();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        if (const TUDClickEvent& click = FUpDown->OnClick())
            click(this, key == Qt::Key_Up ? btNext : btPrev);
        key = 0;
    }
    if (!FEditorEnabled && !IsWindowKey(key))
        key = 0;
    TLabeledEdit::KeyDown(key, shift);
}

void TQorSpinEdit::KeyPress(QChar& key) {
    const bool isWindowCharacter = key == u'\x1b' || key == u'\r';
    if (!FEditorEnabled && !isWindowCharacter)
        key = QChar();
    // Compared by code, so no other script's digits or signs pass.
    const bool isControlOrSpace = key.unicode() <= u' ';
    const bool isNumberCharacter =
        IsAsciiDigit(key) || key == u'-' || key == u'+' || key == DecimalSeparator();
    if (!isControlOrSpace && !isNumberCharacter)
        key = QChar();
    TLabeledEdit::KeyPress(key);
}

bool TQorSpinEdit::EditsText() const {
    return FEditorEnabled;
}

void TQorSpinEdit::WMCut() {
    if (FEditorEnabled && !ReadOnly())
        TLabeledEdit::WMCut();
}

void TQorSpinEdit::WMPaste() {
    if (FEditorEnabled && !ReadOnly())
        TLabeledEdit::WMPaste();
}

void TQorSpinEdit::UpDownClick(TComponent* /*sender*/, TUDBtnType button) {
    SetFocus();
    const double value = GetValue();
    if (button == btNext) {
        const bool isBelowLastStep = value < FMaxValue - FIncrement;
        SetValue(isBelowLastStep ? GetValue() + FIncrement : FMaxValue);
    } else {
        const bool isAboveLastStep = value > FMinValue + FIncrement;
        SetValue(isAboveLastStep ? GetValue() - FIncrement : FMinValue);
    }
    // Posted, not done here: the up-down is still inside the press that it reported.
    PostMessage(WM_RESETUPDOWN);
    if (AutoSelect() && !LButtonDown())
        SelectAll();
    FGauge->Invalidate();
}

void TQorSpinEdit::WMResetUpDown(TMessage& message) {
    FUpDown->SetPosition(UpDownRest);
    TLabeledEdit::Dispatch(message);
}

void TQorSpinEdit::Dispatch(TMessage& message) {
    if (message.Msg == WM_RESETUPDOWN)
        WMResetUpDown(message);
    else
        TLabeledEdit::Dispatch(message);
}

void TQorSpinEdit::DropButtonMouseDown(TComponent* /*sender*/, Qt::MouseButton button,
                                       TShiftState /*shift*/, int x, int y) {
    FPopupForm->HandleNeeded();
    if (button != Qt::LeftButton)
        return;
    const TPoint drop = ClientToScreen(*FDropButton, x, y);
    FDropX = drop.X;
    FDropY = drop.Y;
    const int anchorX = FTrackBarOrientation == trVertical
                            ? FDropButton->Left() + FDropButton->Width()
                            : FDropButton->Left();
    const TPoint anchor = ClientToScreen(*FButtonPanel, anchorX, FDropButton->Top());
    FPopupForm->SetBounds(anchor.X, anchor.Y + FDropButton->Height(), FPopupForm->Width(),
                          FPopupForm->Height());
    ShowPopup();
}

void TQorSpinEdit::DropButtonMouseMove(TComponent* /*sender*/, TShiftState /*shift*/, int x,
                                       int y) {
    if (!FPopupForm->Visible())
        return;
    const TPoint pointer = ClientToScreen(*FDropButton, x, y);
    const TTrackGeometry track{FTrackBarOrientation, FPopupForm->ClientToScreen({0, 0}),
                               FTrackBar->GetChannelRect(), FTrackBar->GetThumbRect()};
    if (const std::optional<double> value =
            TrackValueAt(track, pointer, FMinValue, FMaxValue, GetIncrementGauge()))
        SetValue(*value);
}

void TQorSpinEdit::DropButtonMouseUp(TComponent* /*sender*/, Qt::MouseButton button,
                                     TShiftState /*shift*/, int /*x*/, int /*y*/) {
    if (button != Qt::LeftButton)
        return;
    FPopupForm->Hide();
    FDropButton->SetDown(false);
    FDropButton->SetGroupIndex(0);
    // Down false alone leaves the look of a press the mouse still holds; disabling the button
    // lets go of that press.
    FDropButton->SetEnabled(false);
    FDropButton->SetEnabled(true);
    if (AutoSelect() && !LButtonDown())
        SelectAll();
}

void TQorSpinEdit::PopupFormShow(TComponent* /*sender*/) {
    const TPoint drop{FDropX, FDropY};
    const int edge = PopupEdgeForThumb(drop, FTrackBar->GetThumbRect(), FTrackBarOrientation);
    if (FTrackBarOrientation == trVertical)
        FPopupForm->SetTop(edge);
    else
        FPopupForm->SetLeft(edge);
    FDropButton->SetGroupIndex(DropButtonGroup);
    FDropButton->SetDown(true);
}

void TQorSpinEdit::ShowPopup() {
    FTrackBar->SetPosition(
        TrackBarPositionFor(ShownValue(), FMinValue, FMaxValue, FTrackBarOrientation));
    if (FTrackBarOrientation == trVertical)
        FPopupForm->SetHeight(FTrackBarWidth);
    else
        FPopupForm->SetWidth(FTrackBarWidth);
    SetFocus();
    SetSelLength(0);
    FPopupForm->Show();
}

void TQorSpinEdit::UpdateTrackBarOrientation() {
    FTrackBar->SetOrientation(FTrackBarOrientation);
    const bool isVertical = FTrackBarOrientation == trVertical;
    TBitmap glyph;
    LoadFromResourceName(glyph,
                         isVertical ? QStringLiteral("DropLeft") : QStringLiteral("DropDown"));
    FDropButton->SetGlyph(glyph);
    if (isVertical)
        FPopupForm->SetBounds(FPopupForm->Left(), FPopupForm->Top(), FPopupThickness,
                              FTrackBarWidth);
    else
        FPopupForm->SetBounds(FPopupForm->Left(), FPopupForm->Top(), FTrackBarWidth,
                              FPopupThickness);
}

void TQorSpinEdit::WMSize() {
    const int minHeight = GetMinHeight();
    // A maximum below it would hold the height back and bring the call here again.
    if (Height() < minHeight && maximumHeight() >= minHeight) {
        SetHeight(minHeight);
        return;
    }
    HoldMinimumHeight();
    // A size given past SetBounds (setGeometry, resize, a layout) lays the children out as two
    // calls of SetBounds would: the second one counts the up-down's width the first one set.
    if (FButtonPanel && size() != FLaidOutSize) {
        SetBounds(Left(), Top(), Width(), Height());
        SetBounds(Left(), Top(), Width(), Height());
    }
}

void TQorSpinEdit::HoldMinimumHeight() {
    // Qt holds every later geometry to it, shown or hidden, also one a layout gives. Without a
    // parent the font is not yet the one the edit will show, so nothing is held. It never
    // rises above the height itself, which changes only at the next change of size.
    setMinimumHeight(parentWidget() ? std::min(GetMinHeight(), Height()) : 0);
}

QSize TQorSpinEdit::HintFor(int digits) const {
    // Room for the digits and the unit after QLineEdit's text margins and the cursor, then
    // the button panel as laid out and the frame.
    const QFontMetrics metrics(font());
    const QString text =
        QString(digits, u'8') + (FValueUnit.isEmpty() ? QString() : u' ' + FValueUnit);
    const int upDownWidth =
        FUpDownOrientation == udVertical ? UpDownVerticalWidth : UpDownHorizontalWidth;
    const int dropWidth = FTrackBarEnabled ? FDropButton->Width() : 0;
    constexpr int textMargins = 2 * 2 + 1;
    const int width =
        2 * Frame + metrics.horizontalAdvance(text) + textMargins + upDownWidth + dropWidth + 3;
    return {width, GetMinHeight()};
}

QSize TQorSpinEdit::sizeHint() const {
    return HintFor(HintDigits);
}

QSize TQorSpinEdit::minimumSizeHint() const {
    return HintFor(MinimumHintDigits);
}

void TQorSpinEdit::resizeEvent(QResizeEvent* event) {
    WMSize();
    TLabeledEdit::resizeEvent(event);
}

void TQorSpinEdit::changeEvent(QEvent* event) {
    TLabeledEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        HoldMinimumHeight();
}

bool TQorSpinEdit::event(QEvent* event) {
    // The base may have freed the edit (a deferred delete): nothing of it is touched after.
    const bool isParentChange = event->type() == QEvent::ParentChange;
    const bool handled = TLabeledEdit::event(event);
    if (isParentChange)
        HoldMinimumHeight();
    return handled;
}

void TQorSpinEdit::RepaintGauge() {
    if (FGauge)
        FGauge->Repaint();
}

double TQorSpinEdit::GetIncrementGauge() const {
    return FGauge->FIncrementGauge;
}

void TQorSpinEdit::SetIncrementGauge(double increment) {
    FGauge->FIncrementGauge = increment;
}

double TQorSpinEdit::GetGaugeAroundCenter() const {
    return FGauge->FAroundCenter;
}

void TQorSpinEdit::SetGaugeAroundCenter(double center) {
    FGauge->FAroundCenter = center;
    FGauge->Repaint();
}

TColor TQorSpinEdit::GetGaugeBeginColor() const {
    return FGauge->FBeginColor;
}

void TQorSpinEdit::SetGaugeBeginColor(TColor color) {
    FGauge->SetBeginColor(color);
}

TColor TQorSpinEdit::GetGaugeEndColor() const {
    return FGauge->FEndColor;
}

void TQorSpinEdit::SetGaugeEndColor(TColor color) {
    FGauge->SetEndColor(color);
}

} // namespace nerilo
