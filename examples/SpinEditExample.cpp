// Two spin edits and a label that shows their values, in a window of a plain QApplication.
//
// With --quit-after-show the program prints the label's text once the window shows, and ends.

#include "controls/QorSpinEdit.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // QApplication takes the options Qt knows out of the arguments first, so this looks only at
    // what is left.
    const bool quitAfterShow = app.arguments().contains(QStringLiteral("--quit-after-show"));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Spin edit"));
    window.resize(320, 150);

    auto* length = new nerilo::TQorSpinEdit(nullptr);
    length->SetParent(&window);
    length->SetBounds(16, 32, 130, 24);
    length->EditLabel()->SetCaption(QStringLiteral("Length"));
    length->SetValueUnit(QStringLiteral("cm"));
    length->SetPrecision(1);
    length->SetMaxValue(250);
    length->SetIncrement(0.5);
    length->SetValue(12.5);

    auto* angle = new nerilo::TQorSpinEdit(nullptr);
    angle->SetParent(&window);
    angle->SetBounds(170, 32, 130, 24);
    angle->EditLabel()->SetCaption(QStringLiteral("Angle"));
    angle->SetPrecision(0);
    angle->SetMinValue(-90);
    angle->SetMaxValue(90);
    angle->SetIncrement(15);
    angle->SetValue(45);
    angle->SetIncrementGauge(15);
    angle->SetGaugeAroundCenter(0);

    auto* values = new QLabel(&window);
    values->setGeometry(16, 90, 290, 24);
    // The handler ignores its argument and reads both edits, so one lambda serves either edit and
    // can also be called with nullptr. It holds copies of the pointers, which stay usable as long
    // as the widgets exist.
    const auto showValues = [length, angle, values](nerilo::TComponent*) {
        values->setText(QStringLiteral("Length %1 cm, angle %2")
                            .arg(length->Value(), 0, 'f', 1)
                            .arg(angle->Value(), 0, 'f', 0));
    };
    length->SetOnChange(showValues);
    angle->SetOnChange(showValues);
    // The handlers were attached after the values were set, so the label needs this first call. If
    // the edits return what was set, it reads "Length 12.5 cm, angle 45".
    showValues(nullptr);

    window.show();
    // A zero timer fires only once exec() runs the event loop. Calling quit() before that would
    // have no effect and the program would stay open.
    if (quitAfterShow)
        QTimer::singleShot(0, &app, [values] {
            std::printf("%s\n", qPrintable(values->text()));
            QApplication::quit();
        });
    return app.exec();
}
