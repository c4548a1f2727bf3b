#pragma once
// TForm: a top-level window with the classic form's key preview, stored layout and close
// handling, on QWidget.
//
// Key preview: with KeyPreview set, OnKeyDown sees every key press meant for the form or one
// of its controls before that control does, and the key then goes on to it, unless the handler
// set the key to 0. Keys that focus handling consumes first never reach OnKeyDown: Tab and
// Shift+Tab (without Ctrl or Alt), and the arrows, Enter and Return while a TButton has the
// focus.
//
// Closing the main form terminates the application and leaves the window open; it goes when
// the application's message loop ends and the application frees its forms. So a close
// request made while a handler is still running takes effect once that handler returns.
//
// The window is made when the form first shows, or earlier through HandleNeeded: CreateWnd
// makes it then with what CreateParams gives. OnShow runs every time the form goes from hidden
// to shown, with the window made but before it appears on the screen, so that the handler can
// still place it; an exception from OnShow leaves the form hidden and goes to the caller of
// Show.

#include "platform/graphics/Color.h"
#include "platform/graphics/Rect.h"
#include "platform/widgets/Control.h"

#include <QWidget>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace nerilo {

// fsStayOnTop keeps the window above the windows of other programs.
enum TFormStyle { fsNormal, fsStayOnTop };
// poDesigned: the window appears where Left and Top put it. poDefaultPosOnly: the window
// manager chooses where it appears.
enum TPosition { poDesigned, poDefaultPosOnly };

// How a form's window is made, in Qt's terms: the classic window and extended styles become
// Qt's window flags and widget attributes.
struct TCreateParams {
    Qt::WindowFlags WindowFlags;
    // Set on the widget in this order, after the flags, before its window is made.
    std::vector<std::pair<Qt::WidgetAttribute, bool>> Attributes;
};

class TForm : public QWidget, public TControl {
public:
    explicit TForm(TComponent* owner);

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }

    // A form's position is that of its frame; its size is that of its client area.
    void SetBounds(int left, int top, int width, int height) override;
    void SetClientWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
    void SetClientHeight(int height) { SetBounds(Left(), Top(), Width(), height); }

    // The background; a system colour follows the current palette.
    TColor Color() const { return FColor; }
    void SetColor(TColor color);

    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool keyPreview) { FKeyPreview = keyPreview; }

    const TKeyEvent& OnKeyDown() const { return FOnKeyDown; }
    void SetOnKeyDown(TKeyEvent handler) { FOnKeyDown = std::move(handler); }

    // Takes effect when the window is made; set it before the form first shows.
    TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle formStyle) { FFormStyle = formStyle; }
    // Takes effect when the window is made.
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition position) { FPosition = position; }

    const TNotifyEvent& OnShow() const { return FOnShow; }
    void SetOnShow(TNotifyEvent handler) { FOnShow = std::move(handler); }

    // A form has no parent to show it: Visible is whether its window is shown.
    bool Visible() const { return isVisible(); }
    void SetVisible(bool visible) { setVisible(visible); }
    void Show() { setVisible(true); }
    void Hide() { setVisible(false); }

    // Makes the window now, if it is not made yet.
    void HandleNeeded();
    bool HandleAllocated() const { return testAttribute(Qt::WA_WState_Created); }

    // A point of the client area in screen coordinates.
    TPoint ClientToScreen(const TPoint& point) const;

    // Places a control in the form's tab order, 0 first.
    void SetTabOrder(TControl& control, int order);

    // A close request, as from the window's close button.
    void Close() { close(); }

    void setVisible(bool visible) override;

protected:
    // The parameters of the window to make: Qt's flags of a top-level window, on top with
    // fsStayOnTop, and Qt::WA_Moved as Position says.
    virtual void CreateParams(TCreateParams& params);
    // Makes the window with CreateParams' parameters.
    virtual void CreateWnd();

    // Applies a stored layout: `read` creates the components with ReadComponent and sets their
    // properties in stored order while the loading flag is set on the form and on each of
    // them; then every flag is cleared, the form's last.
    void ReadLayout(const std::function<void()>& read);
    template <class TComponentClass> TComponentClass* ReadComponent(const QString& name) {
        auto* component = new TComponentClass(this);
        component->SetName(name);
        component->BeginLoading();
        FReading.push_back(component);
        return component;
    }

    void closeEvent(QCloseEvent* event) override;

private:
    // The key preview of every form: one filter on the application however many forms there
    // are, so that no event of the program passes a filter for each of them.
    class TKeyPreview;

    bool PreviewsKey(const QObject* receiver, const QKeyEvent& event) const;
    // Runs OnKeyDown for a key press that this form previews; whether the handler swallowed it.
    bool PreviewKeyPress(const QObject* receiver, const QKeyEvent& event);

    TColor FColor = clBtnFace;
    bool FKeyPreview = false;
    TKeyEvent FOnKeyDown;
    TFormStyle FFormStyle = fsNormal;
    TPosition FPosition = poDesigned;
    TNotifyEvent FOnShow;
    std::map<int, QWidget*> FTabOrder;
    std::vector<TComponent*> FReading;
};

} // namespace nerilo
