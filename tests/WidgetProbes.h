#pragma once
// Test support: finding a control among a widget's descendants, counting paints, reading a
// context menu.

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QMenu>
#include <QObject>
#include <QWidget>

#include <string>
#include <vector>

namespace nerilo {

// The first descendant of root that is of the given control class, or null.
template <class TControlClass> TControlClass* FindControl(QWidget& root) {
    for (QWidget* child : root.findChildren<QWidget*>())
        if (auto* control = dynamic_cast<TControlClass*>(child))
            return control;
    return nullptr;
}

// Counts the paint events of the objects it is installed on.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(int& count)
        : FCount(count) {}

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++FCount;
        return false;
    }

private:
    int& FCount;
};

// The entries of the context menu the widget opens for the keyboard, as the menu shows them: a
// disabled one in brackets, "-" a separator, the shortcut after a tab left out; none without a
// menu. The menu is freed afterwards.
inline std::vector<std::string> MenuEntries(QWidget& widget) {
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5),
                              widget.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&widget, &request);
    QMenu* menu = widget.findChild<QMenu*>();
    std::vector<std::string> entries;
    if (!menu)
        return entries;
    for (const QAction* action : menu->actions()) {
        const std::string text = action->text().section(u'\t', 0, 0).toStdString();
        entries.push_back(action->isSeparator() ? "-"
                          : action->isEnabled() ? text
                                                : "(" + text + ")");
    }
    delete menu;
    return entries;
}

} // namespace nerilo
