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

#include "platform/graphics/Color.h"
#include "platform/widgets/Control.h"

#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class TForm : public QWidget, public TControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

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

    // Places a control in the form's tab order, 0 first.
    void SetTabOrder(TControl& control, int order);

    // A close request, as from the window's close button.
    void Close() { close(); }

protected:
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool PreviewsKey(const QObject* receiver, const QKeyEvent& event) const;

    TColor FColor = clBtnFace;
    bool FKeyPreview = false;
    TKeyEvent FOnKeyDown;
    std::map<int, QWidget*> FTabOrder;
    std::vector<TComponent*> FReading;
};
