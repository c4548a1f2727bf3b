#pragma once
// TLabeledEdit: a single-line edit (QLineEdit) with a caption label, EditLabel, that stands
// above it as a sibling on the same parent and follows it when it moves or changes parent.
// The label is as large as its caption, and shows while it has one and the edit is not hidden.
// In a QFormLayout the caption's place is the row's label column: the label takes it when the
// edit's row has no label, and stays hidden when the row has one of its own (or spans both
// columns), so it never stands over the row above.
//
// Client area: the edit has a sunken border of BorderWidth pixels on each side, in which the
// style draws its frame; the rest is the client area (contentsRect()), so for bounds W x H it is
// W - 4 by H - 4 at (2, 2). The text is laid out in the whole client area, at its top. Child
// controls are placed in client coordinates and are clipped to the client area, as the
// children of a classic window are.
//
// Text changes: setting a text equal to the current one does nothing; any change of the text,
// by SetText, typing, undo, cut or paste, runs the virtual Change exactly once, synchronously,
// also before the edit was ever shown. QLineEdit itself also signals edits that leave the text
// as it was (typing a character over the same selected character, pasting the same text);
// those do not reach Change.
//
// Events: each gets the edit as sender and fires where the edit's own handling of the input
// runs, so a derived edit that overrides the hook decides whether it fires: OnKeyDown from
// KeyDown, OnKeyPress from KeyPress, OnKeyUp from KeyUp, OnEnter from CMEnter, OnExit from
// CMExit. The mouse events come after the edit has handled the press, move or release, at
// client coordinates; OnClick follows a left press and release on the edit, OnDblClick a left
// double click. The other controls of the layer declare their own mouse and click events.
// Left out, as Qt has nothing they could stand for: the classic drag events and properties
// (OnDragDrop, OnDragOver, OnEndDrag, DragCursor, DragMode), which belong to another drag
// model than Qt's drag and drop; Ctl3D and ParentCtl3D, as the style draws the frame; Anchors
// and Constraints, which Qt leaves to layouts. ParentColor and ParentFont are what Qt does
// until Color or Font is set. Not offered: AutoSize (the edit keeps the height it is given)
// and PopupMenu (the edit shows its own context menu).
//
// An exception thrown by Change (or OnChange) is not unwound through QLineEdit's own code: it
// is held while Qt finishes the edit and thrown again once control is back here: from SetText,
// or, for an edit made by an event, once the application object has finished delivering it.

#include "platform/graphics/Color.h"
#include "platform/widgets/Control.h"

#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <functional>
#include <memory>

class QMenu;

namespace nerilo {

class TLabeledEdit;

// A typed character; the handler may set key to QChar() to drop it.
using TKeyPressEvent = std::function<void(TComponent* sender, QChar& key)>;

// The caption label of a TLabeledEdit. SetCaption sizes it to its caption, SetBounds sets its
// size; where it stands is always decided by the edit, so SetBounds ignores left and top.
class TBoundLabel : public QLabel, public TControl {
    Q_OBJECT

public:
    explicit TBoundLabel(TLabeledEdit& edit);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);

    void SetBounds(int left, int top, int width, int height) override;

    // Shows only while the label has a caption and a place (see above), and its edit is not
    // hidden.
    void setVisible(bool visible) override;

protected:
    // A new font sizes the label to its caption again.
    void changeEvent(QEvent* event) override;

private:
    friend class TLabeledEdit;

    void ApplyVisibility();

    TLabeledEdit& FEdit;
};

class TLabeledEdit : public QLineEdit, public TControl {
    Q_OBJECT

public:
    explicit TLabeledEdit(TComponent* owner);
    ~TLabeledEdit() override;

    TBoundLabel* EditLabel() const;
    // Pixels between the label's bottom edge and the edit's top edge.
    static constexpr int LabelSpacing = 3;
    // The sunken border around the client area, on every side.
    static constexpr int BorderWidth = 2;

    QString Text() const { return text(); }
    void SetText(const QString& text);

    // Caret position, or the start of the selection when there is one. Setting it clears the
    // selection.
    int SelStart() const;
    void SetSelStart(int position);
    // Length of the selection from SelStart.
    int SelLength() const;
    void SetSelLength(int length);
    void SelectAll() { selectAll(); }

    // Select the whole text whenever the focus enters from the keyboard or the program; an
    // entry by a left-button press leaves the caret where the press puts it.
    bool AutoSelect() const;
    void SetAutoSelect(bool autoSelect);

    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }

    // The background; a system colour follows the application's palette.
    TColor Color() const;
    void SetColor(TColor color);

    const TNotifyEvent& OnChange() const;
    void SetOnChange(TNotifyEvent handler);
    const TNotifyEvent& OnEnter() const;
    void SetOnEnter(TNotifyEvent handler);
    const TNotifyEvent& OnExit() const;
    void SetOnExit(TNotifyEvent handler);
    const TKeyEvent& OnKeyDown() const;
    void SetOnKeyDown(TKeyEvent handler);
    const TKeyPressEvent& OnKeyPress() const;
    void SetOnKeyPress(TKeyPressEvent handler);
    const TKeyEvent& OnKeyUp() const;
    void SetOnKeyUp(TKeyEvent handler);
    const TNotifyEvent& OnClick() const;
    void SetOnClick(TNotifyEvent handler);
    const TNotifyEvent& OnDblClick() const;
    void SetOnDblClick(TNotifyEvent handler);
    const TMouseEvent& OnMouseDown() const;
    void SetOnMouseDown(TMouseEvent handler);
    // Moves without a button held reach it too while a handler is set.
    const TMouseMoveEvent& OnMouseMove() const;
    void SetOnMouseMove(TMouseMoveEvent handler);
    const TMouseEvent& OnMouseUp() const;
    void SetOnMouseUp(TMouseEvent handler);

    void SetBounds(int left, int top, int width, int height) override;

protected:
    // Runs once per change of the text; fires OnChange with this edit as sender.
    virtual void Change();
    // Fires OnChange, unless a stored layout is being applied.
    void NotifyChange();

    // The focus moved here from another control of the window, or leaves for another one.
    // Switching windows or opening a popup menu is neither.
    virtual void CMEnter();
    virtual void CMExit();

    // Every key pressed in the edit reaches KeyDown first; setting key to 0 swallows it, and
    // its characters are not typed. Every character then typed, also each one an input method
    // commits, passes KeyPress on its own; setting it to QChar() drops it from the edit.
    virtual void KeyDown(int& key, TShiftState shift);
    virtual void KeyPress(QChar& key);
    // Every key released in the edit; setting key to 0 keeps it from the edit.
    virtual void KeyUp(int& key, TShiftState shift);
    // Every cut and every paste, whatever the user did to ask for it, passes here: the
    // shortcuts (Ctrl+X, Shift+Delete, Ctrl+V, Shift+Insert), the context menu, a middle-button
    // paste of X11's selection and a drop of dragged text. The base carries out the one asked
    // for (a paste inserts the clipboard's text, the selection's or the dropped text, whichever
    // was asked; called by the program, it cuts to or pastes from the clipboard, unless the
    // edit is ReadOnly). An override that does not call the base refuses it. Text is not
    // dragged out of the edit (Qt's dragEnabled stays off), so no drag removes any.
    virtual void WMCut();
    virtual void WMPaste();

    // Whether the context menu offers Cut, Paste and Delete enabled (a ReadOnly edit leaves
    // them out); the base: always.
    virtual bool EditsText() const { return true; }

    // The style's frame takes the border, outside the client area.
    void initStyleOption(QStyleOptionFrame* option) const override;

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    friend class TBoundLabel;

    // Places EditLabel above the edit: same left edge, LabelSpacing pixels above its top;
    // unless a form layout holds the edit.
    void PlaceLabel();
    // Where the label goes in a QFormLayout that holds the edit. It takes the row's label column
    // now if mayChangeLayout, else once the layout is no longer busy placing its widgets.
    void FitLabelToLayout(bool mayChangeLayout);
    // Lays the text out in exactly the client area, whatever the style takes for its frame.
    void UpdateTextArea();
    // Masks a child widget to the part of it that lies in the client area.
    void ClipChild(QWidget& child) const;
    void TextChanged(const QString& text);
    void RethrowHeldException();
    void ApplyColor();
    // Passes each character through KeyPress; the ones it keeps, in order.
    QString FilterTyped(const QString& typed);
    // Asks WMCut or WMPaste for the cut or paste that `carryOut` does.
    void RouteCut(std::function<void()> carryOut);
    void RoutePaste(std::function<void()> carryOut);
    // The context menu: Qt's own edit menu, its Cut and Paste asked through WMCut and WMPaste,
    // and Cut, Paste and Delete disabled unless EditsText.
    QMenu* CreateEditMenu();
    // Where a mouse event's position lies in the client area.
    QPoint ClientPosition(const QMouseEvent& event) const;

    // The label, the handlers and the edit's state, out of the header.
    class TPrivate;
    const std::unique_ptr<TPrivate> d;
};

} // namespace nerilo
