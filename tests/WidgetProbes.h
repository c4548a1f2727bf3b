#pragma once
// Test support: finding a control among a widget's descendants, and counting paints.

#include <QEvent>
#include <QObject>
#include <QWidget>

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

} // namespace nerilo
