// A popup opened from a speed button on a real desktop, for the end-to-end tests of the popup
// window and of the button that holds the mouse while it shows:
//   nerilo-popup-probe LOG_FILE
// The window "Opener" holds an edit, which has the focus, and a speed button. A left press on
// the button shows the popup, 150 x 35, with the press point at (20, 10) of it; the release
// hides it. LOG_FILE gets one line per fact, as it happens:
//   ready OPENER_WINDOW BUTTON_CENTRE_X BUTTON_CENTRE_Y   (screen; once the edit has the focus)
//   down X Y / move X Y / up X Y                          (the button's client coordinates)
//   shown POPUP_WINDOW LEFT TOP
//   text TEXT                                             (the edit's, at every change)

#include "controls/PopupForm.h"
#include "platform/widgets/Panel.h"
#include "platform/widgets/SpeedButton.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>

using namespace nerilo;

namespace {

constexpr int PopupWidth = 150;
constexpr int PopupHeight = 35;
const QPoint PressInPopup(20, 10);

class TLog {
public:
    explicit TLog(const QString& path)
        : FFile(path) {
        FFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
    }
    void Line(const QString& line) {
        FFile.write(line.toUtf8() + '\n');
        FFile.flush();
    }

private:
    QFile FFile;
};

QString Id(const QWidget& window) {
    return QStringLiteral("0x") + QString::number(window.winId(), 16);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: nerilo-popup-probe LOG_FILE\n");
        return 2;
    }
    QApplication application(argc, argv);
    TLog log(QApplication::arguments()[1]);

    TForm opener(nullptr);
    opener.SetCaption(QStringLiteral("Opener"));
    opener.SetBounds(200, 150, 300, 120);
    auto* edit = new QLineEdit(&opener);
    edit->setGeometry(10, 10, 150, 24);
    QObject::connect(edit, &QLineEdit::textChanged,
                     [&](const QString& text) { log.Line(QStringLiteral("text ") + text); });
    auto* button = new TSpeedButton(&opener);
    button->SetParent(&opener);
    button->SetBounds(170, 10, 20, 24);

    TPopupForm popup(nullptr);
    popup.SetCaption(QStringLiteral("Popup"));
    popup.SetPosition(poDesigned);
    popup.SetFormStyle(fsStayOnTop);
    auto* panel = new TPanel(&popup);
    panel->SetParent(&popup);
    panel->SetBorderWidth(4);
    panel->SetAlign(alClient);
    popup.SetOnShow([&](TComponent*) {
        log.Line(QStringLiteral("shown %1 %2 %3").arg(Id(popup)).arg(popup.x()).arg(popup.y()));
    });

    const auto at = [](const char* what, int x, int y) {
        return QStringLiteral("%1 %2 %3").arg(QLatin1String(what)).arg(x).arg(y);
    };
    button->SetOnMouseDown([&](TComponent*, Qt::MouseButton pressed, TShiftState, int x, int y) {
        log.Line(at("down", x, y));
        if (pressed != Qt::LeftButton)
            return;
        const QPoint screen = button->mapToGlobal(QPoint(x, y)) - PressInPopup;
        popup.SetBounds(screen.x(), screen.y(), PopupWidth, PopupHeight);
        popup.Show();
    });
    button->SetOnMouseMove([&](TComponent*, TShiftState, int x, int y) {
        if (popup.Visible())
            log.Line(at("move", x, y));
    });
    button->SetOnMouseUp([&](TComponent*, Qt::MouseButton released, TShiftState, int x, int y) {
        log.Line(at("up", x, y));
        if (released == Qt::LeftButton)
            popup.Hide();
    });

    opener.Show();
    opener.activateWindow();
    edit->setFocus();
    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, [&] {
        if (!opener.isActiveWindow() || QApplication::focusWidget() != edit)
            return;
        ready.stop();
        const QPoint centre = button->mapToGlobal(button->rect().center());
        log.Line(QStringLiteral("ready %1 %2 %3").arg(Id(opener)).arg(centre.x()).arg(centre.y()));
    });
    ready.start(50);
    return application.exec();
}
