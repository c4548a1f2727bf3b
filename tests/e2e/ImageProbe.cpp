// Shows one TImage on the display, for end-to-end tests of how it reaches the screen:
//   nerilo-image-probe PICTURE_W PICTURE_H CONTROL_W CONTROL_H STRETCH SCALE GRAB_FILE TRANSFER
// The window "Probe" shows the first probe picture, then the second; once that one is shown
// the control's own grab is written to GRAB_FILE (PNG), after a line "uploads SHARED REQUESTS"
// to GRAB_FILE.uploads: how many pictures went to the X server through shared memory and how
// many in requests. SCALE is Qt's screen scale factor; TRANSFER "requests" keeps the
// pictures out of shared memory, "any" lets the server's offer decide.

#include "platform/graphics/Bitmap.h"
#include "platform/widgets/Image.h"
#if NERILO_X11_RENDER
#include "platform/widgets/XRenderSurface.h"
#endif
#include "tests/FillBitmap.h"
#include "tests/e2e/ProbePattern.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>

using namespace nerilo;

int main(int argc, char** argv) {
    const bool isRequestsOnly = argc == 9 && std::strcmp(argv[8], "requests") == 0;
    if (argc != 9 || (!isRequestsOnly && std::strcmp(argv[8], "any") != 0)) {
        std::fprintf(
            stderr, "usage: nerilo-image-probe PW PH CW CH STRETCH SCALE GRAB_FILE any|requests\n");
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

#if NERILO_X11_RENDER
    XRenderSurface::SetSharedMemoryAllowed(!isRequestsOnly);
#endif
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
        const QImage grabbed = image.grab().toImage();
        long shared = 0;
        long requests = 0;
#if NERILO_X11_RENDER
        shared = XRenderSurface::UploadsSoFar().sharedMemory;
        requests = XRenderSurface::UploadsSoFar().requests;
#endif
        QFile uploads(arguments[7] + QStringLiteral(".uploads"));
        if (uploads.open(QIODevice::WriteOnly))
            uploads.write(QStringLiteral("uploads %1 %2\n").arg(shared).arg(requests).toLatin1());
        uploads.close();
        grabbed.save(arguments[7], "PNG");
    });
    return application.exec();
}
