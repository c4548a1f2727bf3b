/*
 * Gives screen readers and other accessibility clients a role, name and value for the spin edit
 * and the parts that belong to it: gauge, drop button, popup window and the popup's track bar.
 * QorFactory picks the interface class from a widget's dynamic type and from the spin edit it
 * belongs to, found through parent widgets or through the popup's owner. The parts then borrow the
 * edit's name where they need one, and the gauge also reads and sets the edit's value. Changes
 * travel the other way: each text change of the edit sends value events for its gauge and itself.
 */
#include "controls/QorAccessible.h"

#include "controls/PopupForm.h"
#include "controls/QorGauge.h"
#include "controls/QorSpinEdit.h"
#include "platform/widgets/SpeedButton.h"
#include "platform/widgets/TrackBar.h"

#include <QCoreApplication>
#include <QPointer>

namespace nerilo {

namespace {

// The search starts at the parent, so a spin edit passed in is not its own answer, and the nearest
// one above wins.
TQorSpinEdit* OwningSpinEdit(QWidget* widget) {
    for (QWidget* above = widget ? widget->parentWidget() : nullptr; above;
         above = above->parentWidget())
        if (auto* edit = qobject_cast<TQorSpinEdit*>(above))
            return edit;
    return nullptr;
}

// Asks the edit's own interface, so the parts repeat whatever name the edit itself reports.
QString SpinEditName(TQorSpinEdit* edit) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(edit);
    return iface ? iface->text(QAccessible::Name) : QString();
}

class GaugeAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    GaugeAccessible(TQorGauge* gauge, TQorSpinEdit* edit)
        : QAccessibleWidget(gauge, QAccessible::Slider)
        , FEdit(edit) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast must come before the conversion to void*: with two base classes the value
        // interface lies at another address than the object, and Qt turns the pointer straight
        // back into a QAccessibleValueInterface.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text text) const override {
        if (text == QAccessible::Name)
            return SpinEditName(FEdit);
        if (text == QAccessible::Value)
            return FEdit->Text();
        return QAccessibleWidget::text(text);
    }

    QVariant currentValue() const override { return FEdit->ShownValue(); }
    void setCurrentValue(const QVariant& value) override { FEdit->SetValue(value.toDouble()); }
    QVariant maximumValue() const override { return Range().Hi; }
    QVariant minimumValue() const override { return Range().Lo; }
    QVariant minimumStepSize() const override {
        // The gauge's own increment counts only when positive: with IncrementGauge 0 and Increment
        // 0.5 the step reported is 0.5.
        return FEdit->IncrementGauge() > 0 ? FEdit->IncrementGauge() : FEdit->Increment();
    }

private:
    // Worked out anew at each call from the edit's four limits, so a changed limit shows at the
    // next query.
    TQorGauge::TRange Range() const {
        return TQorGauge::GaugeRange(FEdit->MinValue(), FEdit->MaxValue(), FEdit->GaugeMinValue(),
                                     FEdit->GaugeMaxValue());
    }

    // A plain pointer will do because the edit is an ancestor of the gauge, and Qt deletes child
    // widgets with their parent. The gauge has to stay under that edit.
    TQorSpinEdit* FEdit;
};

// The drop button opens the track bar.
class DropButtonAccessible : public QAccessibleWidget {
public:
    explicit DropButtonAccessible(TSpeedButton* button)
        : QAccessibleWidget(button, QAccessible::ButtonDropDown) {}

    QString text(QAccessible::Text text) const override {
        if (text == QAccessible::Name) {
            const QString own = AccessibleControlName(*widget());
            // A name given to the button itself wins over the translated default.
            return own.isEmpty() ? QCoreApplication::translate("TQorSpinEdit", "Track bar") : own;
        }
        return QAccessibleWidget::text(text);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // Down holds while the popup shows; Qt's own press ends once the drag leaves the button.
        const auto* button = static_cast<TSpeedButton*>(widget());
        state.pressed = button->isDown() || button->Down();
        state.hasPopup = true;
        return state;
    }
};

// The popup's track bar: a slider named as the spin edit that opened the popup.
class PopupTrackBarAccessible : public TTrackBarAccessible {
public:
    PopupTrackBarAccessible(TTrackBar* bar, TQorSpinEdit* edit)
        : TTrackBarAccessible(bar)
        , FEdit(edit) {}

    QString text(QAccessible::Text text) const override {
        if (text == QAccessible::Name) {
            const QString own = AccessibleControlName(*widget());
            // The bar's own name comes first; once the edit is gone, FEdit is null and the empty
            // name is returned.
            if (!own.isEmpty() || !FEdit)
                return own;
            return SpinEditName(FEdit);
        }
        return TTrackBarAccessible::text(text);
    }

private:
    QPointer<TQorSpinEdit> FEdit;
};

// The popup window, named as the spin edit that opened it.
class PopupAccessible : public QAccessibleWidget {
public:
    PopupAccessible(TPopupForm* popup, TQorSpinEdit* edit)
        : QAccessibleWidget(popup, QAccessible::Window)
        , FEdit(edit) {}

    QString text(QAccessible::Text text) const override {
        if (text == QAccessible::Name && FEdit)
            return SpinEditName(FEdit);
        return QAccessibleWidget::text(text);
    }

private:
    QPointer<TQorSpinEdit> FEdit;
};

// The spin edit whose popup holds the bar: the popup's owner.
TQorSpinEdit* PopupOwner(TTrackBar* bar) {
    // Parent widgets lead only as far as the popup; from there Owner() leads to the edit. The
    // first popup met decides, and an owner of another type gives null.
    for (QWidget* above = bar->parentWidget(); above; above = above->parentWidget())
        if (auto* popup = dynamic_cast<TPopupForm*>(above))
            return dynamic_cast<TQorSpinEdit*>(popup->Owner());
    return nullptr;
}

QAccessibleInterface* QorFactory(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    // Qt asks again with the name of each base class while it gets null. The casts below would
    // answer the same each time, so only the object's own class name is considered.
    if (!widget || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    if (auto* edit = qobject_cast<TQorSpinEdit*>(widget))
        return new TQorSpinEditAccessible(edit);
    if (auto* gauge = dynamic_cast<TQorGauge*>(widget))
        if (TQorSpinEdit* edit = OwningSpinEdit(gauge))
            return new GaugeAccessible(gauge, edit);
    // Matches every speed button inside a spin edit; one elsewhere gets null, which leaves it to
    // the other factories.
    if (auto* button = dynamic_cast<TSpeedButton*>(widget); button && OwningSpinEdit(button))
        return new DropButtonAccessible(button);
    if (auto* bar = dynamic_cast<TTrackBar*>(widget))
        if (TQorSpinEdit* edit = PopupOwner(bar))
            return new PopupTrackBarAccessible(bar, edit);
    if (auto* popup = dynamic_cast<TPopupForm*>(widget))
        if (auto* edit = dynamic_cast<TQorSpinEdit*>(popup->Owner()))
            return new PopupAccessible(popup, edit);
    return nullptr;
}

} // namespace

void InstallQorAccessibility() {
    // The static's initializer runs once, so repeated calls install nothing more. Qt asks the
    // factory installed last first, which puts QorFactory ahead of those installed before it.
    static const bool installed = [] {
        InstallPlatformAccessibility();
        QAccessible::installFactory(QorFactory);
        return true;
    }();
    (void)installed;
}

TQorSpinEditAccessible::TQorSpinEditAccessible(TQorSpinEdit* edit)
    : TLabeledEditAccessible(edit, QAccessible::SpinBox) {
    // Every change of the value is a change of the text; the interface lives as long as the
    // edit, so the connection does too.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] {
        const double shown = edit->ShownValue();
        // children() lists direct children only, so a gauge nested deeper would get no event.
        for (QObject* child : edit->children())
            if (auto* gauge = dynamic_cast<TQorGauge*>(child)) {
                QAccessibleValueChangeEvent gaugeEvent(gauge, shown);
                QAccessible::updateAccessibility(&gaugeEvent);
            }
        QAccessibleValueChangeEvent event(edit, shown);
        QAccessible::updateAccessibility(&event);
    });
}

TQorSpinEdit* TQorSpinEditAccessible::SpinEdit() const {
    return static_cast<TQorSpinEdit*>(widget());
}

void* TQorSpinEditAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return TLabeledEditAccessible::interface_cast(type);
}

QVariant TQorSpinEditAccessible::currentValue() const {
    return SpinEdit()->ShownValue();
}

void TQorSpinEditAccessible::setCurrentValue(const QVariant& value) {
    // A variant that does not convert to a number arrives here as 0.
    SpinEdit()->SetValue(value.toDouble());
}

QVariant TQorSpinEditAccessible::maximumValue() const {
    // The edit's own limit, whereas the gauge reports what GaugeRange makes of both pairs of
    // limits.
    return SpinEdit()->MaxValue();
}

QVariant TQorSpinEditAccessible::minimumValue() const {
    return SpinEdit()->MinValue();
}

QVariant TQorSpinEditAccessible::minimumStepSize() const {
    return SpinEdit()->Increment();
}

} // namespace nerilo
