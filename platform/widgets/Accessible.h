#pragma once
// What a screen reader hears of the layer's controls: Qt's accessibility interfaces, which Qt
// passes on to the desktop's accessibility bus (AT-SPI on Linux).
//
// Qt's own interfaces see a form as a plain widget, a picture as nothing, a labelled edit as a
// nameless text box, the up-down as one plain widget and the speed button as a nameless button.
// Those are replaced here: a top-level form is a frame named by its caption, a picture a
// graphic, a labelled edit is named by its EditLabel (label and edit point at each other), a
// panel a grouping of its controls, the up-down a grouping of its two arrows, buttons named
// after their direction that press like a click, and the speed button and track bar are named
// by their accessible name, else their hint, else their component name.
//
// InstallPlatformAccessibility registers the layer's factory with Qt, once however often it is
// called; the application object calls it, and so does any library whose controls build on
// these.

#include <QAccessibleWidget>

namespace nerilo {

class TLabeledEdit;
class TBoundLabel;
class TTrackBar;

void InstallPlatformAccessibility();

// The name for a control of the layer: its accessible name, else its hint, else its component
// name.
QString AccessibleControlName(const QWidget& widget);

// A TLabeledEdit, and the base of a derived edit's interface: named by EditLabel, labelled by
// it, with the edit's text, caret and selection.
class TLabeledEditAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TLabeledEditAccessible(TLabeledEdit* edit,
                                    QAccessible::Role role = QAccessible::EditableText);

    TLabeledEdit* Edit() const;

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text text) const override;
    QAccessible::State state() const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override;

    // QAccessibleTextInterface, over the line edit's text.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;
};

// A TTrackBar, and the base of a derived slider's interface: a slider named by
// AccessibleControlName, with the position as its value over Min..Max.
class TTrackBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TTrackBarAccessible(TTrackBar* bar);

    TTrackBar* Bar() const;

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text text) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;
};

} // namespace nerilo
