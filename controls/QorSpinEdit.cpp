#include "controls/QorSpinEdit.h"

#include "controls/PopupForm.h"
#include "controls/QorAccessible.h"
#include "controls/QorGauge.h"
#include "controls/QorTrack.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Resource.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/NumberText.h"
#include "platform/widgets/Panel.h"
#include "platform/widgets/SpeedButton.h"

#include <QKeyEvent>
#include <QScopedValueRollback>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace nerilo {

namespace {

constexpr int kGeneralPrecision = 4;
constexpr int kGeneralExponentDigits = 4;
constexpr int kFixedSignificantDigits = 15;
constexpr int kMinPrecision = -1;
constexpr int kMaxPrecision = 6;
constexpr int kMinTrackBarWidth = 50;
constexpr int kMaxTrackBarWidth = 300;

// The up-down's range and the position it goes back to after each step, far from both ends.
constexpr int kUpDownMax = 100;
constexpr int kUpDownRest = 50;
// Its widths once laid out; the classic up-down is created one pixel narrower.
constexpr int kUpDownVerticalWidth = 16;
constexpr int kUpDownHorizontalWidth = 21;
// The edit's sunken frame, two pixels on each side of the client area.
constexpr int kFrame = 2;

// The popup panel's bevel (one pixel) and border: the track bar lies this far inside.
constexpr int kPopupBorderWidth = 4;
constexpr int kPopupInset = 1 + kPopupBorderWidth;
constexpr int kTrackBarFrequency = 50;
constexpr int kTrackBarThumbLength = 15;
// The group that keeps the drop button down while its popup shows; no other button uses it.
constexpr int kDropButtonGroup = 333553;

// A point of a control's client area on the screen.
TPoint ClientToScreen(const QWidget& control, int x, int y) {
    const QPoint screen = control.mapToGlobal(control.contentsRect().topLeft() + QPoint(x, y));
    return {screen.x(), screen.y()};
}

bool IsAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Spaces and control characters: every code up to the space.
bool IsBlank(QChar c) {
    return c.unicode() <= u' ';
}

QString TrimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

// Keeps the characters a number can be made of, in their order.
QString KeepNumberCharacters(const QString& text, QChar separator) {
    QString kept;
    for (const QChar c : text) {
        if (IsAsciiDigit(c) || c == u'-' || c == separator)
            kept += c;
    }
    return kept;
}

// Where the run of ASCII digits from `at` ends.
qsizetype SkipDigits(const QString& text, qsizetype at) {
    while (at < text.size() && IsAsciiDigit(text[at]))
        ++at;
    return at;
}

// The scientific form FormatValue writes with Precision -1 ("1.235E0004", "-9.999E-0005"),
// rewritten as the plain decimal it stands for ("12350", "-0.00009999"), so that the value
// survives its own text; nullopt for any other text, which the cleaning then deals with.
// Every read of the value passes here, so it scans by hand rather than through a pattern.
std::optional<QString> ExpandExponentForm(const QString& number, QChar separator) {
    const bool isNegative = number.startsWith(u'-');
    const qsizetype integerStart = isNegative ? 1 : 0;
    const qsizetype integerEnd = SkipDigits(number, integerStart);
    if (integerEnd == integerStart)
        return std::nullopt;
    qsizetype at = integerEnd;
    QString digits = number.mid(integerStart, integerEnd - integerStart);
    if (at < number.size() && number[at] == separator) {
        const qsizetype fractionEnd = SkipDigits(number, at + 1);
        if (fractionEnd == at + 1)
            return std::nullopt;
        digits += number.mid(at + 1, fractionEnd - at - 1);
        at = fractionEnd;
    }
    if (at >= number.size() || number[at] != u'E')
        return std::nullopt;
    ++at;
    const bool isExponentNegative = at < number.size() && number[at] == u'-';
    if (isExponentNegative)
        ++at;
    const qsizetype exponentEnd = SkipDigits(number, at);
    if (exponentEnd == at || exponentEnd != number.size())
        return std::nullopt;

    // Beyond this every digit lies outside a double's range either way (overflow or zero), so
    // a longer exponent need not be spelled out in zeros.
    const qsizetype exponentLimit = 400 + digits.size();
    qsizetype exponent = 0;
    for (; at < exponentEnd && exponent <= exponentLimit; ++at)
        exponent = exponent * 10 + (number[at].unicode() - u'0');
    exponent = std::min(exponent, exponentLimit);
    if (isExponentNegative)
        exponent = -exponent;

    const qsizetype pointAt = (integerEnd - integerStart) + exponent;
    QString plain = isNegative ? QStringLiteral("-") : QString();
    if (pointAt <= 0)
        plain += u'0' + QString(separator) + QString(-pointAt, u'0') + digits;
    else if (pointAt >= digits.size())
        plain += digits + QString(pointAt - digits.size(), u'0');
    else
        plain += digits.left(pointAt) + separator + digits.mid(pointAt);
    return plain;
}

int NarrowToInt(std::int64_t value) {
    const std::int64_t held = std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                       std::numeric_limits<int>::max());
    return static_cast<int>(held);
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
    FUpDown->SetMax(kUpDownMax);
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
    popupPanel->SetBorderWidth(kPopupBorderWidth);
    popupPanel->SetAlign(alClient);
    FTrackBar = new TTrackBar(popupPanel);
    FTrackBar->SetParent(popupPanel);
    FTrackBar->SetMax(TrackBarPositions);
    FTrackBar->SetMin(0);
    FTrackBar->SetFrequency(kTrackBarFrequency);
    FTrackBar->SetTabStop(false);
    FPopupThickness = FTrackBar->Height() - 2 * kPopupInset;
    FTrackBar->SetAlign(alClient);
    FTrackBar->SetThumbLength(kTrackBarThumbLength);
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
    FTrackBarWidth = std::clamp(width, kMinTrackBarWidth, kMaxTrackBarWidth);
}

void TQorSpinEdit::SetTrackBarOrientation(TTrackBarOrientation orientation) {
    if (orientation == FTrackBarOrientation)
        return;
    FTrackBarOrientation = orientation;
    UpdateTrackBarOrientation();
}

void TQorSpinEdit::SetPrecision(int precision) {
    const int held = std::clamp(precision, kMinPrecision, kMaxPrecision);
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
    FDropButton->Repaint();
    Invalidate();
}

void TQorSpinEdit::SetGaugeHeight(int height) {
    if (height == FGaugeHeight)
        return;
    FGaugeHeight = height;
    SetBounds(Left(), Top(), Width(), Height());
}

void TQorSpinEdit::SetUpDownOrientation(TUDOrientation orientation) {
    if (orientation == FUpDownOrientation)
        return;
    FUpDownOrientation = orientation;
    FUpDown->SetOrientation(orientation);
    UpdateTrackBarOrientation();
}

void TQorSpinEdit::SetBounds(int left, int top, int width, int height) {
    if (FButtonPanel) {
        const int dropWidth = FDropButton->Visible() ? FDropButton->Width() : 0;
        // As the call found it: a width set below shows in the panel at the next call.
        const int upDownWidth = FUpDown->Width();
        const int panelHeight = height - FGaugeHeight - 2 * kFrame;
        FButtonPanel->SetBounds(width - upDownWidth - dropWidth - 7, 0, upDownWidth + dropWidth + 3,
                                panelHeight);
        FUpDown->SetHeight(panelHeight - 2);
        FUpDown->SetWidth(FUpDown->Orientation() == udVertical ? kUpDownVerticalWidth
                                                               : kUpDownHorizontalWidth);
        FDropButton->SetHeight(panelHeight - 2);
    }
    if (FGauge)
        FGauge->SetBounds(0, height - FGaugeHeight - 5, width - 2 * kFrame, FGaugeHeight + 2);
    TLabeledEdit::SetBounds(left, top, width, height);
}

int TQorSpinEdit::GetMinHeight() const {
    const int systemText = SystemTextHeight();
    const int text = TextHeight(font());
    return 4 * BorderHeight() + text + std::min(systemText, text) / 4 + FGaugeHeight + 3;
}

double TQorSpinEdit::GetValue() {
    if (Text().isEmpty()) {
        SetText(FormatValue(FMinValue));
        return FMinValue;
    }
    try {
        return TextToValue(Text());
    } catch (const EConvertError&) {
        SetText(FormatValue(FMinValue));
        return FMinValue;
    }
}

int TQorSpinEdit::GetPosition() {
    return NarrowToInt(Trunc(GetValue()));
}

QString TQorSpinEdit::FormatValue(double value) const {
    const bool isGeneral = FPrecision < 0;
    QString text =
        isGeneral
            ? FloatToStrF(value, TFloatFormat::ffGeneral, kGeneralPrecision, kGeneralExponentDigits)
            : FloatToStrF(value, TFloatFormat::ffFixed, kFixedSignificantDigits, FPrecision);
    if (!FValueUnit.isEmpty())
        text += u' ' + FValueUnit;
    return text;
}

QString TQorSpinEdit::StripValueUnit(const QString& text) const {
    if (FValueUnit.isEmpty())
        return text;
    // 1-based positions, 0 when absent.
    const qsizetype unitAt = text.indexOf(FValueUnit) + 1;
    if (unitAt >= 3)
        return TrimBlanks(text.left(unitAt - 1));
    const qsizetype spaceAt = text.indexOf(u' ') + 1;
    if (spaceAt >= 2)
        return text.left(spaceAt - 1);
    return text;
}

double TQorSpinEdit::TextToValue(const QString& text) {
    const QChar separator = DecimalSeparator();
    QString number = StripValueUnit(text);
    double parsed = 0;
    const bool meansZero = number.isEmpty() || number == u"-";
    if (!meansZero) {
        if (std::optional<QString> expanded = ExpandExponentForm(number, separator)) {
            number = *expanded;
        } else {
            number = KeepNumberCharacters(number, separator);
            if (!number.isEmpty()) {
                if (number.front() == separator)
                    number.prepend(u'0');
                if (number.back() == separator)
                    number.append(u'0');
            }
        }
        parsed = StrToFloat(number);
    }
    if (parsed < FMinValue) {
        SetText(FormatValue(FMinValue));
        return FMinValue;
    }
    if (parsed > FMaxValue) {
        SetText(FormatValue(FMaxValue));
        return FMaxValue;
    }
    return parsed;
}

double TQorSpinEdit::ClampValue(double value) const {
    const bool isEmptyRange = FMaxValue == FMinValue;
    if (isEmptyRange)
        return value;
    const double aboveMin = value <= FMinValue ? FMinValue : value;
    return aboveMin >= FMaxValue ? FMaxValue : aboveMin;
}

void TQorSpinEdit::Change() {
    // The re-format below writes the text and so re-enters Change. Re-formatting once more in
    // there would only write the same text again, except with MinValue above MaxValue: then
    // each read rewrites the text to the other bound, and the nesting would never end.
    if (!FValueUnit.isEmpty() && !FReformatting) {
        const QString number = StripValueUnit(Text());
        const bool endsInDigit = !number.isEmpty() && IsAsciiDigit(number.back());
        if (endsInDigit) {
            const int caret = SelStart();
            const QScopedValueRollback reformatting(FReformatting, true);
            SetValue(GetValue());
            SetSelStart(caret);
        }
    }
    RepaintGauge();
    NotifyChange();
}

void TQorSpinEdit::CMExit() {
    // GetValue already holds the text inside the range unless MinValue > MaxValue.
    const double held = ClampValue(GetValue());
    if (GetValue() != held)
        SetValue(ClampValue(GetValue()));
    TLabeledEdit::CMExit();
}

void TQorSpinEdit::CMEnter() {
    if (AutoSelect() && !LButtonDown())
        SelectAll();
    TLabeledEdit::CMEnter();
}

void TQorSpinEdit::KeyDown(int& key, TShiftState shift) {
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        if (const TUDClickEvent& click = FUpDown->OnClick())
            click(this, key == Qt::Key_Up ? btNext : btPrev);
        key = 0;
    }
    if (!FEditorEnabled)
        key = 0;
    TLabeledEdit::KeyDown(key, shift);
}

void TQorSpinEdit::KeyPress(QChar& key) {
    if (!FEditorEnabled)
        key = QChar();
    // Compared by code, so no other script's digits or signs pass.
    const bool isControlOrSpace = key.unicode() <= u' ';
    const bool isNumberCharacter =
        IsAsciiDigit(key) || key == u'-' || key == u'+' || key == DecimalSeparator();
    if (!isControlOrSpace && !isNumberCharacter)
        key = QChar();
    TLabeledEdit::KeyPress(key);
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
    FUpDown->SetPosition(kUpDownRest);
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
    FDropButton->SetGroupIndex(kDropButtonGroup);
    FDropButton->SetDown(true);
}

void TQorSpinEdit::ShowPopup() {
    FTrackBar->SetPosition(
        TrackBarPositionFor(GetValue(), FMinValue, FMaxValue, FTrackBarOrientation));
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
    if (Height() < minHeight)
        SetHeight(minHeight);
}

void TQorSpinEdit::resizeEvent(QResizeEvent* event) {
    WMSize();
    TLabeledEdit::resizeEvent(event);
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
