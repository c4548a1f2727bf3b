#pragma once
// Where a spin edit's body lies once the edit is laid out at its present size, read through
// QWidget alone, so that a form loaded by the plugin, which shares no class with the test, can
// be checked too: the button panel (the QFrame child) at the right end of the client area, from
// its top down to the gauge strip, and the gauge strip across the client area's width at its
// foot, as the layout rule gives them for a gauge of gaugeHeight pixels.

#include <QFrame>
#include <QRect>
#include <QWidget>

#include <gtest/gtest.h>

#include <sstream>

inline testing::AssertionResult BodyFitsTheEdit(const QWidget& edit, int gaugeHeight) {
    const QWidget* panel = nullptr;
    const QWidget* gauge = nullptr;
    for (const QWidget* child : edit.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            continue;
        (child->inherits("QFrame") ? panel : gauge) = child;
    }
    if (!panel || !gauge)
        return testing::AssertionFailure() << "no button panel or no gauge";
    const QRect client = edit.contentsRect();
    const int height = edit.height();
    const QRect expectedGauge(client.left(), client.top() + height - gaugeHeight - 5,
                              client.width(), gaugeHeight + 2);
    std::ostringstream faults;
    const auto show = [](const QRect& r) {
        std::ostringstream text;
        text << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        return text.str();
    };
    const bool panelFits =
        panel->geometry().right() == client.right() && panel->y() == client.top() &&
        panel->height() == height - gaugeHeight - 4 && panel->width() < client.width() / 2;
    if (!panelFits)
        faults << " panel at " << show(panel->geometry());
    if (gauge->geometry() != expectedGauge)
        faults << " gauge at " << show(gauge->geometry()) << ", not " << show(expectedGauge);
    if (faults.str().empty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "edit " << show(edit.geometry()) << ":" << faults.str();
}
