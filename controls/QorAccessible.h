#pragma once
// What a screen reader hears of the spin edit: a spin button named by its EditLabel, with its
// value, MinValue, MaxValue and Increment, and a value-changed event at every change of the
// text (a step, typing, a paste or a drag on the gauge); the gauge is a slider of the same name
// over the gauge range, the drop button a button that opens a popup, and the popup a window
// of that name holding its track bar, a slider of that name too.
//
// The value is the spin edit's ShownValue: what Value reads, through the same parse, but
// without writing, so where Value would rewrite an empty, unparseable or out-of-range text a
// screen reader hears MinValue or the bound it passed and the text stays as typed.
//
// InstallQorAccessibility registers the factory (and the platform layer's) with Qt, once
// however often it is called; every spin edit's constructor calls it.

#include "platform/widgets/Accessible.h"

namespace nerilo {

class TQorSpinEdit;

void InstallQorAccessibility();

class TQorSpinEditAccessible : public TLabeledEditAccessible, public QAccessibleValueInterface {
public:
    explicit TQorSpinEditAccessible(TQorSpinEdit* edit);

    void* interface_cast(QAccessible::InterfaceType type) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    TQorSpinEdit* SpinEdit() const;
};

} // namespace nerilo
