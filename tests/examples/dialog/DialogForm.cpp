// The dialog of a Designer form, made by the code uic writes, used as a program would use it:
// each line it prints is one check, "ok" or what it saw instead; exit status 1 when any failed.

#include "ui_SpinEditDialog.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>

#include <cstdio>
#include <string>

namespace {

bool allPassed = true;

void Report(const char* check, bool passed, const std::string& seen = {}) {
    allPassed = allPassed && passed;
    std::printf("%s: %s\n", check, passed ? "ok" : ("failed " + seen).c_str());
}

// Every child of the edit inside it, and one of them (the button panel) at its right end, two
// pixels in for the frame: what a layout that never reached the children would not show.
bool BodyFits(const QWidget& edit) {
    bool reachesTheRight = false;
    for (const QWidget* child : edit.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible())
            continue;
        if (!edit.rect().contains(child->geometry()))
            return false;
        reachesTheRight = reachesTheRight || child->geometry().right() + 1 == edit.width() - 2;
    }
    return reachesTheRight;
}

void Wheel(QWidget& widget, int delta) {
    const QPointF at(widget.width() / 2.0, widget.height() / 2.0);
    QWheelEvent event(at, widget.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &event);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QDialog dialog;
    Ui::SpinEditDialog ui;
    ui.setupUi(&dialog);
    dialog.show();
    dialog.activateWindow();
    if (!QTest::qWaitForWindowActive(&dialog)) {
        std::printf("the dialog never became active\n");
        return 1;
    }

    for (const QSize size : {QSize(260, 120), QSize(420, 160)}) {
        dialog.resize(size);
        QApplication::processEvents();
        const bool fits = BodyFits(*ui.lengthEdit) && BodyFits(*ui.angleEdit);
        Report(size.width() == 260 ? "laid out at 260 x 120" : "laid out at 420 x 160", fits);
    }

    int changes = 0;
    QObject::connect(ui.angleEdit, &nerilo::TQorSpinEdit::valueChanged, [&] { ++changes; });
    ui.angleEdit->setValue(45);
    Report("no signal for the same value", changes == 0, std::to_string(changes));
    ui.angleEdit->setValue(40);
    Report("one signal for a new value", changes == 1, std::to_string(changes));

    changes = 0;
    // The up-down by its object name, as a program that has only the installed headers finds it.
    const QWidget* upDown = ui.angleEdit->findChild<QWidget*>(QStringLiteral("upDown"));
    Report("the up-down found by its name", upDown != nullptr);
    if (!upDown)
        return 1;
    for (int click = 0; click < 2; ++click)
        QTest::mouseClick(
            dialog.windowHandle(), Qt::LeftButton, {},
            upDown->mapTo(&dialog, QPoint(upDown->width() / 2, upDown->height() / 4)));
    Report("one signal for each click on the up arrow",
           ui.angleEdit->ShownValue() == 50 && changes == 2,
           std::to_string(ui.angleEdit->ShownValue()) + " after " + std::to_string(changes));

    changes = 0;
    ui.lengthEdit->setFocus();
    Wheel(*ui.angleEdit, QWheelEvent::DefaultDeltasPerStep);
    Report("the wheel leaves an unfocused edit alone",
           ui.angleEdit->ShownValue() == 50 && changes == 0,
           std::to_string(ui.angleEdit->ShownValue()));
    ui.angleEdit->setFocus();
    Wheel(*ui.angleEdit, QWheelEvent::DefaultDeltasPerStep);
    Report("a notch steps the focused edit once", ui.angleEdit->ShownValue() == 55 && changes == 1,
           std::to_string(ui.angleEdit->ShownValue()));

    ui.angleEdit->setEditorEnabled(false);
    QTest::keyClick(ui.angleEdit, Qt::Key_Escape);
    Report("Escape closes the dialog with the editor locked",
           !dialog.isVisible() && dialog.result() == QDialog::Rejected);

    dialog.show();
    QPointer<nerilo::TQorSpinEdit> doomed(ui.lengthEdit);
    doomed->deleteLater();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Report("deleted later while shown", doomed.isNull());
    return allPassed ? 0 : 1;
}
