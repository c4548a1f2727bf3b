#include "controls/QorSpinEdit.h"

#include "controls/QorSpinEditPrivate.h"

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
#include <memory>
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

// The drop button's glyph for the popup's orientation, read at its first use: every spin edit
// shows one, and a read walks the resource folder and decodes the file.
const TBitmap& DropGlyph(bool isVertical) {
    const auto read = [](const QString& name) {
        auto glyph = std::make_unique<TBitmap>();
        LoadFromResourceName(*glyph, name);
        return glyph;
    };
    static const std::unique_ptr<TBitmap> dropLeft = read(QStringLiteral("DropLeft"));
    static const std::unique_ptr<TBitmap> dropDown = read(QStringLiteral("DropDown"));
    return isVertical ? *dropLeft : *dropDown;
}

// Escape, Enter and Return: QLineEdit passes them on to the window (a dialog's Cancel and
// default button), so a locked editor does too.
bool IsWindowKey(int key) {
    return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TQorSpinEdit::TQorSpinEdit(TComponent* owner)
    : TLabeledEdit(owner)
    , d(std::make_unique<TQorSpinEditPrivate>(*this)) {
    InstallQorAccessibility();
    d->MakeButtons();
    d->MakePopup();
    setCursor(Qt::ArrowCursor);
    SetValue(0);
    SetIncrement(1);
}

void TQorSpinEditPrivate::MakeButtons() {
    FButtonPanel = new TPanel(&FEdit);
    FButtonPanel->SetParent(&FEdit);
    FButtonPanel->SetBevelOuter(bvNone);
    FButtonPanel->SetColor(clBtnFace);
    FButtonPanel->setObjectName(QStringLiteral("buttonPanel"));

    FGauge = new TQorGauge(&FEdit);
    FGauge->SetParent(&FEdit);
    FGauge->setObjectName(QStringLiteral("gauge"));

    FUpDown = new TUpDown(FButtonPanel);
    FUpDown->SetParent(FButtonPanel);
    FUpDown->setObjectName(QStringLiteral("upDown"));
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
    FDropButton->setObjectName(QStringLiteral("dropButton"));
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
}

void TQorSpinEditPrivate::MakePopup() {
    FPopupForm = new TPopupForm(&FEdit);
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
    release(d->FTrackBar);
    release(d->FPopupForm);
    release(d->FDropButton);
    release(d->FUpDown);
    release(d->FGauge);
    release(d->FButtonPanel);
}

bool TQorSpinEdit::EditorEnabled() const {
    return d->FEditorEnabled;
}

const QString& TQorSpinEdit::ValueUnit() const {
    return d->FValueUnit;
}

double TQorSpinEdit::Increment() const {
    return d->FIncrement;
}

double TQorSpinEdit::MaxValue() const {
    return d->FMaxValue;
}

double TQorSpinEdit::MinValue() const {
    return d->FMinValue;
}

double TQorSpinEdit::GaugeMaxValue() const {
    return d->FGaugeMaxValue;
}

double TQorSpinEdit::GaugeMinValue() const {
    return d->FGaugeMinValue;
}

int TQorSpinEdit::TrackBarWidth() const {
    return d->FTrackBarWidth;
}

TTrackBarOrientation TQorSpinEdit::TrackBarOrientation() const {
    return d->FTrackBarOrientation;
}

int TQorSpinEdit::Precision() const {
    return d->FPrecision;
}

bool TQorSpinEdit::TrackBarEnabled() const {
    return d->FTrackBarEnabled;
}

int TQorSpinEdit::GaugeHeight() const {
    return d->FGaugeHeight;
}

TUDOrientation TQorSpinEdit::UpDownOrientation() const {
    return d->FUpDownOrientation;
}

void TQorSpinEdit::SetEditorEnabled(bool enabled) {
    d->FEditorEnabled = enabled;
}

void TQorSpinEdit::SetValueUnit(const QString& unit) {
    d->FValueUnit = unit;
    SetValue(GetValue());
    updateGeometry();
}

void TQorSpinEdit::SetIncrement(double increment) {
    d->FIncrement = increment;
}

void TQorSpinEdit::SetMaxValue(double value) {
    if (value == d->FMaxValue)
        return;
    d->FMaxValue = value;
    // One operation, so that the gauge paints once for the new value and range.
    d->ReportValueChange([this] {
        const double current = GetValue();
        SetValue(current >= d->FMaxValue ? d->FMaxValue : current);
        RepaintGauge();
    });
}

void TQorSpinEdit::SetMinValue(double value) {
    if (value == d->FMinValue)
        return;
    d->FMinValue = value;
    // One operation, so that the gauge paints once for the new value and range.
    d->ReportValueChange([this] {
        const double current = GetValue();
        SetValue(current <= d->FMinValue ? d->FMinValue : current);
        RepaintGauge();
    });
}

void TQorSpinEdit::SetGaugeMaxValue(double value) {
    if (value == d->FGaugeMaxValue)
        return;
    d->FGaugeMaxValue = value;
    RepaintGauge();
}

void TQorSpinEdit::SetGaugeMinValue(double value) {
    if (value == d->FGaugeMinValue)
        return;
    d->FGaugeMinValue = value;
    RepaintGauge();
}

void TQorSpinEdit::SetValue(double value) {
    d->ReportValueChange([this, value] { d->WriteValue(value); });
}

void TQorSpinEditPrivate::WriteValue(double value) {
    const double old = FEdit.GetValue();
    FEdit.SetText(FEdit.FormatValue(FEdit.ClampValue(value)));
    // Exact on purpose: a request beyond a bound is a change even when the text stays.
    const bool requestDiffers = value != old;
    if (!requestDiffers)
        return;
    FEdit.RepaintGauge();
    if (FPopupForm && FPopupForm->Visible())
        ShowPopup();
    FEdit.NotifyChange();
}

void TQorSpinEdit::SetPosition(int position) {
    SetValue(static_cast<double>(position));
}

void TQorSpinEdit::SetTrackBarWidth(int width) {
    d->FTrackBarWidth = std::clamp(width, MinTrackBarWidth, MaxTrackBarWidth);
}

void TQorSpinEdit::SetTrackBarOrientation(TTrackBarOrientation orientation) {
    if (orientation == d->FTrackBarOrientation)
        return;
    d->FTrackBarOrientation = orientation;
    d->UpdateTrackBarOrientation();
}

void TQorSpinEdit::SetPrecision(int precision) {
    const int held = std::clamp(precision, MinPrecision, MaxPrecision);
    if (held == d->FPrecision)
        return;
    d->FPrecision = held;
    SetValue(GetValue());
}

void TQorSpinEdit::SetTrackBarEnabled(bool enabled) {
    if (enabled == d->FTrackBarEnabled)
        return;
    d->FTrackBarEnabled = enabled;
    // The layout counts the drop button's width only while it is shown.
    d->FDropButton->SetVisible(enabled);
    SetBounds(Left(), Top(), Width(), Height());
    updateGeometry();
    d->FDropButton->Repaint();
    Invalidate();
}

void TQorSpinEdit::SetGaugeHeight(int height) {
    if (height == d->FGaugeHeight)
        return;
    d->FGaugeHeight = height;
    SetBounds(Left(), Top(), Width(), Height());
    d->HoldMinimumHeight();
    updateGeometry();
}

void TQorSpinEdit::SetUpDownOrientation(TUDOrientation orientation) {
    if (orientation == d->FUpDownOrientation)
        return;
    d->FUpDownOrientation = orientation;
    d->FUpDown->SetOrientation(orientation);
    d->UpdateTrackBarOrientation();
    updateGeometry();
}

void TQorSpinEdit::SetBounds(int left, int top, int width, int height) {
    const QSize before = size();
    if (d->FButtonPanel) {
        d->FLaidOutSize = QSize(width, height);
        // As the call found it: a width set below shows in the panel at the next call.
        const int upDownWidth = d->FUpDown->Width();
        // A horizontal up-down reaches past the drop button's place: the button moves right of
        // it and the panel grows to keep the same margin beyond it, so both arrows show whole.
        const bool isBesideHorizontal = upDownWidth > UpDownVerticalWidth;
        const int dropLeft = isBesideHorizontal ? d->FUpDown->Left() + upDownWidth : DropButtonLeft;
        int dropWidth = 0;
        if (d->FDropButton->Visible())
            dropWidth = isBesideHorizontal ? dropLeft + d->FDropButton->Width() + 1 - upDownWidth
                                           : d->FDropButton->Width();
        d->FDropButton->SetLeft(dropLeft);
        const int panelHeight = height - d->FGaugeHeight - 2 * Frame;
        d->FButtonPanel->SetBounds(width - upDownWidth - dropWidth - 7, 0,
                                   upDownWidth + dropWidth + 3, panelHeight);
        d->FUpDown->SetHeight(panelHeight - 2);
        d->FUpDown->SetWidth(d->FUpDown->Orientation() == udVertical ? UpDownVerticalWidth
                                                                     : UpDownHorizontalWidth);
        d->FDropButton->SetHeight(panelHeight - 2);
    }
    if (d->FGauge)
        d->FGauge->SetBounds(0, height - d->FGaugeHeight - 5, width - 2 * Frame,
                             d->FGaugeHeight + 2);
    TLabeledEdit::SetBounds(left, top, width, height);
    // Qt sends a hidden widget its resize only when it shows, and none when it held the height
    // to the minimum and the size stayed; the size change is handled here then.
    const bool isResizeHeldBack = parentWidget() && !isVisible() && size() != before;
    if (isResizeHeldBack || size() != d->FLaidOutSize)
        d->WMSize();
}

int TQorSpinEdit::GetMinHeight() const {
    const int systemText = SystemTextHeight();
    const int text = TextHeight(font());
    return 4 * BorderHeight() + text + std::min(systemText, text) / 4 + d->FGaugeHeight + 3;
}

double TQorSpinEdit::GetValue() {
    const TValueRead read = ReadValueText(Text(), d->FValueUnit, d->FMinValue, d->FMaxValue);
    if (read.RewritesText)
        SetText(FormatValue(read.Value));
    return read.Value;
}

double TQorSpinEdit::ShownValue() const {
    return ReadValueText(Text(), d->FValueUnit, d->FMinValue, d->FMaxValue).Value;
}

int TQorSpinEdit::GetPosition() {
    return NarrowToInt(Trunc(GetValue()));
}

QString TQorSpinEdit::FormatValue(double value) const {
    return FormatValueText(value, d->FPrecision, d->FValueUnit);
}

QString TQorSpinEdit::StripValueUnit(const QString& text) const {
    return StripValueUnitText(text, d->FValueUnit);
}

double TQorSpinEdit::TextToValue(const QString& text) {
    const TValueRead read =
        HoldReadToRange(ParseValueText(text, d->FValueUnit), d->FMinValue, d->FMaxValue);
    if (read.RewritesText)
        SetText(FormatValue(read.Value));
    return read.Value;
}

double TQorSpinEdit::ClampValue(double value) const {
    return ClampValueToRange(value, d->FMinValue, d->FMaxValue);
}

void TQorSpinEdit::Change() {
    d->ReportValueChange([this] { d->ApplyTextChange(); });
}

void TQorSpinEditPrivate::ApplyTextChange() {
    // The re-format below writes the text and so re-enters Change. Re-formatting once more in
    // there would only write the same text again, except with MinValue above MaxValue: then
    // each read rewrites the text to the other bound, and the nesting would never end.
    // A number typed without the unit (a box cleared and typed anew) waits for the end of the
    // edit: the unit and the decimals written at the first key would stand in the way of the
    // next one.
    const bool carriesUnit = !FValueUnit.isEmpty() && FEdit.Text().indexOf(FValueUnit) >= 2;
    if (carriesUnit && !FReformatting && IsUnitFormatDue()) {
        const int caret = FEdit.SelStart();
        const QScopedValueRollback reformatting(FReformatting, true);
        FEdit.SetValue(FEdit.GetValue());
        FEdit.SetSelStart(caret);
    }
    FEdit.RepaintGauge();
    FEdit.NotifyChange();
}

void TQorSpinEditPrivate::ReportValueChange(const std::function<void()>& operation) {
    // A handler that the operation runs (OnChange) may free the edit.
    const QPointer<TQorSpinEdit> self(&FEdit);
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
    FGaugePainted.reset();
    const double value = FEdit.ShownValue();
    if (value == FReportedValue)
        return;
    // Kept while loading too, so that the loaded value is no change afterwards.
    FReportedValue = value;
    if (!FEdit.Loading())
        Q_EMIT FEdit.valueChanged(value);
}

bool TQorSpinEditPrivate::IsUnitFormatDue() const {
    const QString number = FEdit.StripValueUnit(FEdit.Text());
    return !FValueUnit.isEmpty() && !number.isEmpty() && IsAsciiDigit(number.back());
}

void TQorSpinEditPrivate::CommitText() {
    // GetValue already holds the text inside the range unless MinValue > MaxValue.
    const double held = FEdit.ClampValue(FEdit.GetValue());
    if (FEdit.GetValue() != held)
        FEdit.SetValue(FEdit.ClampValue(FEdit.GetValue()));
    else if (IsUnitFormatDue())
        FEdit.SetValue(held);
}

void TQorSpinEdit::CMExit() {
    d->CommitText();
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
        d->CommitText();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        if (const TUDClickEvent& click = d->FUpDown->OnClick())
            click(this, key == Qt::Key_Up ? btNext : btPrev);
        key = 0;
    }
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        d->Step(key == Qt::Key_PageUp ? btNext : btPrev, PageIncrements);
        key = 0;
    }
    if (!d->FEditorEnabled && !IsWindowKey(key))
        key = 0;
    TLabeledEdit::KeyDown(key, shift);
}

void TQorSpinEdit::KeyPress(QChar& key) {
    const bool isWindowCharacter = key == u'\x1b' || key == u'\r';
    if (!d->FEditorEnabled && !isWindowCharacter)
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
    return d->FEditorEnabled;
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
    if (d->FEditorEnabled && !ReadOnly())
        TLabeledEdit::WMCut();
}

void TQorSpinEdit::WMPaste() {
    if (d->FEditorEnabled && !ReadOnly())
        TLabeledEdit::WMPaste();
}

void TQorSpinEditPrivate::UpDownClick(TComponent* /*sender*/, TUDBtnType button) {
    Step(button, 1);
}

void TQorSpinEditPrivate::Step(TUDBtnType button, int increments) {
    FEdit.SetFocus();
    const double step = FIncrement * increments;
    const double value = FEdit.GetValue();
    if (button == btNext) {
        const bool isBelowLastStep = value < FMaxValue - step;
        FEdit.SetValue(isBelowLastStep ? FEdit.GetValue() + step : FMaxValue);
    } else {
        const bool isAboveLastStep = value > FMinValue + step;
        FEdit.SetValue(isAboveLastStep ? FEdit.GetValue() - step : FMinValue);
    }
    // Posted, not done here: the up-down is still inside the press that it reported.
    FEdit.PostMessage(WM_RESETUPDOWN);
    if (FEdit.AutoSelect() && !FEdit.LButtonDown())
        FEdit.SelectAll();
    FGauge->Invalidate();
}

void TQorSpinEditPrivate::WMResetUpDown(TMessage& message) {
    FUpDown->SetPosition(UpDownRest);
    FEdit.TLabeledEdit::Dispatch(message);
}

void TQorSpinEdit::Dispatch(TMessage& message) {
    if (message.Msg == WM_RESETUPDOWN)
        d->WMResetUpDown(message);
    else
        TLabeledEdit::Dispatch(message);
}

void TQorSpinEditPrivate::DropButtonMouseDown(TComponent* /*sender*/, Qt::MouseButton button,
                                              TShiftState /*shift*/, int x, int y) {
    FPopupForm->HandleNeeded();
    if (button != Qt::LeftButton)
        return;
    const TPoint drop = ClientToScreen(*FDropButton, x, y);
    FDropX = drop.X;
    FDropY = drop.Y;
    // What Escape goes back to.
    FPressValue = FEdit.ShownValue();
    FPopupForm->SetHolder(FDropButton);
    ShowPopup();
}

void TQorSpinEditPrivate::DropButtonMouseMove(TComponent* /*sender*/, TShiftState /*shift*/, int x,
                                              int y) {
    if (!FPopupForm->Visible())
        return;
    const TPoint pointer = ClientToScreen(*FDropButton, x, y);
    const int along = FTrackBarOrientation == trVertical ? pointer.Y : pointer.X;
    if (const std::optional<double> value =
            DragValueAt(FDrag, along, FMinValue, FMaxValue, FEdit.GetIncrementGauge()))
        FEdit.SetValue(*value);
}

void TQorSpinEditPrivate::DropButtonMouseUp(TComponent* /*sender*/, Qt::MouseButton button,
                                            TShiftState /*shift*/, int /*x*/, int /*y*/) {
    if (button != Qt::LeftButton)
        return;
    EndPopupHold();
    if (FEdit.AutoSelect() && !FEdit.LButtonDown())
        FEdit.SelectAll();
}

void TQorSpinEditPrivate::PopupEnd(TPopupEnd reason) {
    EndPopupHold();
    if (reason == peEscaped)
        FEdit.SetValue(FPressValue);
}

void TQorSpinEditPrivate::EndPopupHold() {
    FPopupForm->Hide();
    FDropButton->SetDown(false);
    FDropButton->SetGroupIndex(0);
    // Down false alone leaves the look of a press the mouse still holds; disabling the button
    // lets go of that press.
    FDropButton->SetEnabled(false);
    FDropButton->SetEnabled(true);
}

void TQorSpinEditPrivate::PopupFormShow(TComponent* /*sender*/) {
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

void TQorSpinEditPrivate::ShowPopup() {
    FTrackBar->SetPosition(TrackBarPositionFor(FEdit.ShownValue(), FMinValue, FMaxValue));
    if (FTrackBarOrientation == trVertical)
        FPopupForm->SetHeight(FTrackBarWidth);
    else
        FPopupForm->SetWidth(FTrackBarWidth);
    FEdit.SetFocus();
    FEdit.SetSelLength(0);
    FPopupForm->Show();
}

void TQorSpinEditPrivate::UpdateTrackBarOrientation() {
    FTrackBar->SetOrientation(FTrackBarOrientation);
    const bool isVertical = FTrackBarOrientation == trVertical;
    FDropButton->SetGlyph(DropGlyph(isVertical));
    if (isVertical)
        FPopupForm->SetBounds(FPopupForm->Left(), FPopupForm->Top(), FPopupThickness,
                              FTrackBarWidth);
    else
        FPopupForm->SetBounds(FPopupForm->Left(), FPopupForm->Top(), FTrackBarWidth,
                              FPopupThickness);
}

void TQorSpinEditPrivate::WMSize() {
    const int minHeight = FEdit.GetMinHeight();
    // A maximum below it would hold the height back and bring the call here again.
    if (FEdit.Height() < minHeight && FEdit.maximumHeight() >= minHeight) {
        FEdit.SetHeight(minHeight);
        return;
    }
    HoldMinimumHeight();
    // A size given past SetBounds (setGeometry, resize, a layout) lays the children out as two
    // calls of SetBounds would: the second one counts the up-down's width the first one set.
    if (FButtonPanel && FEdit.size() != FLaidOutSize) {
        FEdit.SetBounds(FEdit.Left(), FEdit.Top(), FEdit.Width(), FEdit.Height());
        FEdit.SetBounds(FEdit.Left(), FEdit.Top(), FEdit.Width(), FEdit.Height());
    }
}

void TQorSpinEditPrivate::HoldMinimumHeight() {
    // Qt holds every later geometry to it, shown or hidden, also one a layout gives. Without a
    // parent the font is not yet the one the edit will show, so nothing is held. It never
    // rises above the height itself, which changes only at the next change of size.
    FEdit.setMinimumHeight(FEdit.parentWidget() ? std::min(FEdit.GetMinHeight(), FEdit.Height())
                                                : 0);
}

QSize TQorSpinEditPrivate::HintFor(int digits) const {
    // Room for the digits and the unit after QLineEdit's text margins and the cursor, then
    // the button panel as laid out and the frame.
    const QFontMetrics metrics(FEdit.font());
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
    return {width, FEdit.GetMinHeight()};
}

QSize TQorSpinEdit::sizeHint() const {
    return d->HintFor(HintDigits);
}

QSize TQorSpinEdit::minimumSizeHint() const {
    return d->HintFor(MinimumHintDigits);
}

void TQorSpinEdit::resizeEvent(QResizeEvent* event) {
    d->WMSize();
    TLabeledEdit::resizeEvent(event);
}

void TQorSpinEdit::changeEvent(QEvent* event) {
    TLabeledEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        d->HoldMinimumHeight();
}

bool TQorSpinEdit::event(QEvent* event) {
    // The base may have freed the edit (a deferred delete): nothing of it is touched after.
    const bool isParentChange = event->type() == QEvent::ParentChange;
    const bool handled = TLabeledEdit::event(event);
    if (isParentChange)
        d->HoldMinimumHeight();
    return handled;
}

void TQorSpinEdit::wheelEvent(QWheelEvent* event) {
    if (!hasFocus())
        d->FWheelRemainder = 0;
    // A sideways turn scrolls the parent even over a focused edit.
    const bool stepsThisEdit = hasFocus() && event->angleDelta().y() != 0;
    if (!stepsThisEdit) {
        event->ignore();
        return;
    }
    d->FWheelRemainder += event->angleDelta().y();
    const int notches = d->FWheelRemainder / QWheelEvent::DefaultDeltasPerStep;
    d->FWheelRemainder -= notches * QWheelEvent::DefaultDeltasPerStep;
    if (notches != 0)
        d->Step(notches > 0 ? btNext : btPrev, std::abs(notches));
    event->accept();
}

void TQorSpinEdit::RepaintGauge() {
    if (!d->FGauge)
        return;
    // Inside one value operation the model asks more than once (for the new text, then for the
    // new value); the gauge paints again only when what it shows has changed since it painted
    // in this operation, so that a change paints it once, before the operation returns.
    if (d->FValueOperations > 0) {
        const TQorSpinEditPrivate::TGaugeShown shown{ShownValue(), d->FMinValue, d->FMaxValue,
                                                     d->FGaugeMinValue, d->FGaugeMaxValue};
        if (d->FGaugePainted == shown)
            return;
        d->FGaugePainted = shown;
    }
    d->FGauge->Repaint();
}

double TQorSpinEdit::GetIncrementGauge() const {
    return d->FGauge->IncrementGauge();
}

void TQorSpinEdit::SetIncrementGauge(double increment) {
    d->FGauge->SetIncrementGauge(increment);
}

double TQorSpinEdit::GetGaugeAroundCenter() const {
    return d->FGauge->AroundCenter();
}

void TQorSpinEdit::SetGaugeAroundCenter(double center) {
    d->FGauge->SetAroundCenter(center);
}

TColor TQorSpinEdit::GetGaugeBeginColor() const {
    return d->FGauge->BeginColor();
}

void TQorSpinEdit::SetGaugeBeginColor(TColor color) {
    d->FGauge->SetBeginColor(color);
}

TColor TQorSpinEdit::GetGaugeEndColor() const {
    return d->FGauge->EndColor();
}

void TQorSpinEdit::SetGaugeEndColor(TColor color) {
    d->FGauge->SetEndColor(color);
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
