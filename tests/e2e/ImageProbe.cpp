// Shows one TImage on the display, for end-to-end tests of how it reaches the screen:
//   nerilo-image-probe PICTURE_W PICTURE_H CONTROL_W CONTROL_H STRETCH SCALE GRAB_FILE
// The window "Probe" shows the first probe picture, then the second; once that one is shown
// the control's own grab is written to GRAB_FILE (PNG). SCALE is Qt's screen scale factor.

#include "platform/graphics/Bitmap.h"
#include "platform/widgets/Image.h"
#include "tests/FillBitmap.h"
#include "tests/e2e/ProbePattern.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

using namespace nerilo;

int main(int argc, char** argv) {
    if (argc != 8) {
        std::fprintf(stderr, "usage: nerilo-image-probe PW PH CW CH STRETCH SCALE GRAB_FILE\n");
        return 2;
    }
    qputenv("QT_SCALE_FACTOR", argv[6]);
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const QSize picture(arguments[1].toInt(), arguments[2].toInt());
    const QSize control(arguments[3].toInt(), arguments[4].toInt());

    QWidget window;
    window.setWindowTitle(QStringLiteral("Probe"));
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(ProbeBackground()));
    window.setPalette(palette);
    window.setFixedSize(control + QSize(2 * ProbeMargin, 2 * ProbeMargin));

    TImage image(nullptr);
    image.setParent(&window);
    image.SetBounds(ProbeMargin, ProbeMargin, control.width(), control.height());
    image.SetStretch(arguments[5] == QLatin1String("1"));
    TBitmap first;
    FillBitmap(first, ProbePicture(picture.width(), picture.height(), 0));
    image.Picture()->Assign(&first);
    window.show();

    TBitmap second;
    FillBitmap(second, ProbePicture(picture.width(), picture.height(), 1));
    QTimer::singleShot(500, [&] {
        image.Picture()->Assign(&second);
        image.repaint();
        image.grab().save(arguments[7], "PNG");
    });
    return application.exec();
}
