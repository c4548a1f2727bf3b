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
#include <QKeyEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScreen>
#include <QWheelEvent>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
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
// The drop button's left edge in the button panel beside a vertical up-down.
constexpr int DropButtonLeft = 15;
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
// Page Up and Page Down step this many increments, as Qt's spin boxes do.
constexpr int PageIncrements = 10;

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
    FDropButton->SetBounds(DropButtonLeft, 1, 13, 17);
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
    FPopupForm->SetOnEnd([this](TPopupEnd reason) { PopupEnd(reason); });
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
    // The maximum at the top of a vertical popup, and the groove filled from the minimum.
    FTrackBar->SetReversed(true);
    // The popup never takes the focus, nor does its track bar draw a focus look.
    FTrackBar->setFocusPolicy(Qt::NoFocus);
    FPopupForm->SetFormStyle(fsStayOnTop);
    UpdateTrackBarOrientation();

    setCursor(Qt::ArrowCursor);
    SetValue(0);
    SetIncrement(1);
}

TQorSpinEdit::TQorSpinEdit(QWidget* parent)
    : TQorSpinEdit(static_cast<TComponent*>(nullptr)) {
    if (parent)
        SetParent(parent);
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
    ReportValueChange([this, value] { WriteValue(value); });
}

void TQorSpinEdit::WriteValue(double value) {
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
        // As the call found it: a width set below shows in the panel at the next call.
        const int upDownWidth = FUpDown->Width();
        // A horizontal up-down reaches past the drop button's place: the button moves right of
        // it and the panel grows to keep the same margin beyond it, so both arrows show whole.
        const bool isBesideHorizontal = upDownWidth > UpDownVerticalWidth;
        const int dropLeft = isBesideHorizontal ? FUpDown->Left() + upDownWidth : DropButtonLeft;
        int dropWidth = 0;
        if (FDropButton->Visible())
            dropWidth = isBesideHorizontal ? dropLeft + FDropButton->Width() + 1 - upDownWidth
                                           : FDropButton->Width();
        FDropButton->SetLeft(dropLeft);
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
    ReportValueChange([this] { ApplyTextChange(); });
}

void TQorSpinEdit::ApplyTextChange() {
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

void TQorSpinEdit::ReportValueChange(const std::function<void()>& operation) {
    // A handler that the operation runs (OnChange) may free the edit.
    const QPointer<TQorSpinEdit> self(this);
    {
        ++FValueOperations;
        const auto ended = qScopeGuard([&] {
            if (self)
                --FValueOperations;
        });
        operation();
    }
    const bool isOutermost = self && FValueOperations == 0;
    if (!isOutermost)
        return;
    const double value = ShownValue();
    if (value == FReportedValue)
        return;
    // Kept while loading too, so that the loaded value is no change afterwards.
    FReportedValue = value;
    if (!Loading())
        Q_EMIT valueChanged(value);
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
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        Step(key == Qt::Key_PageUp ? btNext : btPrev, PageIncrements);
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

void TQorSpinEdit::keyPressEvent(QKeyEvent* event) {
    // In a number the key means the separator, as users of comma locales expect: the "." that
    // many layouts give it would be refused there.
    const bool isKeypadDecimal = event->modifiers().testFlag(Qt::KeypadModifier) &&
                                 (event->key() == Qt::Key_Period || event->key() == Qt::Key_Comma);
    const QString separator(DecimalSeparator());
    if (!isKeypadDecimal || event->text() == separator) {
        TLabeledEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent typed(event->type(), event->key(), event->modifiers(), separator,
                    event->isAutoRepeat(), static_cast<ushort>(event->count()));
    TLabeledEdit::keyPressEvent(&typed);
    event->setAccepted(typed.isAccepted());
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
    Step(button, 1);
}

void TQorSpinEdit::Step(TUDBtnType button, int increments) {
    SetFocus();
    const double step = FIncrement * increments;
    const double value = GetValue();
    if (button == btNext) {
        const bool isBelowLastStep = value < FMaxValue - step;
        SetValue(isBelowLastStep ? GetValue() + step : FMaxValue);
    } else {
        const bool isAboveLastStep = value > FMinValue + step;
        SetValue(isAboveLastStep ? GetValue() - step : FMinValue);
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
    // What Escape goes back to.
    FPressValue = ShownValue();
    FPopupForm->SetHolder(FDropButton);
    ShowPopup();
}

void TQorSpinEdit::DropButtonMouseMove(TComponent* /*sender*/, TShiftState /*shift*/, int x,
                                       int y) {
    if (!FPopupForm->Visible())
        return;
    const TPoint pointer = ClientToScreen(*FDropButton, x, y);
    const int along = FTrackBarOrientation == trVertical ? pointer.Y : pointer.X;
    if (const std::optional<double> value =
            DragValueAt(FDrag, along, FMinValue, FMaxValue, GetIncrementGauge()))
        SetValue(*value);
}

void TQorSpinEdit::DropButtonMouseUp(TComponent* /*sender*/, Qt::MouseButton button,
                                     TShiftState /*shift*/, int /*x*/, int /*y*/) {
    if (button != Qt::LeftButton)
        return;
    EndPopupHold();
    if (AutoSelect() && !LButtonDown())
        SelectAll();
}

void TQorSpinEdit::PopupEnd(TPopupEnd reason) {
    EndPopupHold();
    if (reason == peEscaped)
        SetValue(FPressValue);
}

void TQorSpinEdit::EndPopupHold() {
    FPopupForm->Hide();
    FDropButton->SetDown(false);
    FDropButton->SetGroupIndex(0);
    // Down false alone leaves the look of a press the mouse still holds; disabling the button
    // lets go of that press.
    FDropButton->SetEnabled(false);
    FDropButton->SetEnabled(true);
}

void TQorSpinEdit::PopupFormShow(TComponent* /*sender*/) {
    const bool isVertical = FTrackBarOrientation == trVertical;
    const TPoint buttonCorner =
        ClientToScreen(*FButtonPanel, FDropButton->Left(), FDropButton->Top());
    const TRect button = Rect(buttonCorner.X, buttonCorner.Y, buttonCorner.X + FDropButton->Width(),
                              buttonCorner.Y + FDropButton->Height());
    const QScreen* screen = FDropButton->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const TRect area =
        Rect(available.left(), available.top(), available.right() + 1, available.bottom() + 1);
    // The track bar is laid out for the popup's size by now; along the track from the popup's
    // edge, the thumb's middle as the style draws it at a position.
    const QPoint trackBarAt = FTrackBar->mapTo(FPopupForm, QPoint(0, 0));
    const auto thumbMiddle = [&](int position) {
        const TRect thumb = FTrackBar->GetThumbRectAt(position);
        return isVertical ? trackBarAt.y() + thumb.Top + thumb.Height() / 2
                          : trackBarAt.x() + thumb.Left + thumb.Width() / 2;
    };
    const int atPress = thumbMiddle(FTrackBar->Position());
    const TPoint drop{FDropX, FDropY};
    const TPoint corner = PopupCorner(button, drop, FPopupForm->Width(), FPopupForm->Height(),
                                      atPress, area, FTrackBarOrientation);
    FPopupForm->SetBounds(corner.X, corner.Y, FPopupForm->Width(), FPopupForm->Height());

    const int edge = isVertical ? corner.Y : corner.X;
    const int atMinimum = thumbMiddle(TrackBarPositionFor(FMinValue, FMinValue, FMaxValue));
    const int atMaximum = thumbMiddle(TrackBarPositionFor(FMaxValue, FMinValue, FMaxValue));
    const bool hasArea = !area.IsEmpty();
    FDrag = DragFromPress(
        isVertical ? drop.Y : drop.X, edge + atPress, edge + atMinimum, edge + atMaximum,
        hasArea ? (isVertical ? area.Top : area.Left) : std::numeric_limits<int>::min(),
        hasArea ? (isVertical ? area.Bottom : area.Right) - 1 : std::numeric_limits<int>::max(),
        FPressValue);
    FDropButton->SetGroupIndex(DropButtonGroup);
    FDropButton->SetDown(true);
}

void TQorSpinEdit::ShowPopup() {
    FTrackBar->SetPosition(TrackBarPositionFor(ShownValue(), FMinValue, FMaxValue));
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
    // Beside a lying up-down the drop button stands right of it, one pixel beyond its width.
    const bool isBesideHorizontal = FUpDownOrientation != udVertical;
    int dropWidth = 0;
    if (FTrackBarEnabled)
        dropWidth =
            isBesideHorizontal ? FUpDown->Left() + FDropButton->Width() + 1 : FDropButton->Width();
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

void TQorSpinEdit::wheelEvent(QWheelEvent* event) {
    if (!hasFocus())
        FWheelRemainder = 0;
    // A sideways turn scrolls the parent even over a focused edit.
    const bool stepsThisEdit = hasFocus() && event->angleDelta().y() != 0;
    if (!stepsThisEdit) {
        event->ignore();
        return;
    }
    FWheelRemainder += event->angleDelta().y();
    const int notches = FWheelRemainder / QWheelEvent::DefaultDeltasPerStep;
    FWheelRemainder -= notches * QWheelEvent::DefaultDeltasPerStep;
    if (notches != 0)
        Step(notches > 0 ? btNext : btPrev, std::abs(notches));
    event->accept();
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

QString TQorSpinEdit::labelText() const {
    return EditLabel() ? EditLabel()->Caption() : QString();
}

void TQorSpinEdit::setLabelText(const QString& text) {
    if (EditLabel())
        EditLabel()->SetCaption(text);
}

namespace {

// A system colour has no QColor of its own that would keep following the palette.
QColor DesignerColor(TColor color) {
    if (IsSystemColor(color))
        return {};
    return ColorToQColor(color);
}

TColor ColorFromDesigner(const QColor& color) {
    if (!color.isValid())
        return clHighlight;
    const QColor rgb = color.toRgb();
    return RGBToColor(static_cast<std::uint8_t>(rgb.red()), static_cast<std::uint8_t>(rgb.green()),
                      static_cast<std::uint8_t>(rgb.blue()));
}

} // namespace

QColor TQorSpinEdit::gaugeBeginColor() const {
    return DesignerColor(GaugeBeginColor());
}

void TQorSpinEdit::setGaugeBeginColor(const QColor& color) {
    SetGaugeBeginColor(ColorFromDesigner(color));
}

QColor TQorSpinEdit::gaugeEndColor() const {
    return DesignerColor(GaugeEndColor());
}

void TQorSpinEdit::setGaugeEndColor(const QColor& color) {
    SetGaugeEndColor(ColorFromDesigner(color));
}

} // namespace nerilo
