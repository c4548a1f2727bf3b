// The program: the main window over the texture "t128_1.bmp" of the current directory.

#include "app/DesktopProgram.h"
#include "app/MainForm.h"
#include "platform/widgets/Application.h"

#include <QCoreApplication>

using namespace nerilo;

namespace {

QString Description() {
    return QCoreApplication::translate(
        "nerilo", "Shows the texture t128_1.bmp of the current directory through a rippling "
                  "liquid surface. Button1 starts the waves, any key stops them, and Density "
                  "sets how slowly they die away.\n\n"
                  "Qt's own options are taken as well, among them -style NAME (Fusion, Windows), "
                  "-platform NAME (xcb, wayland, offscreen), -reverse and -stylesheet FILE.");
}

} // namespace

int main(int argc, char** argv) {
    AnswerHelpOrVersion(argc, argv, Description);
    // Qt takes its own options out of argc and argv; what is left is the program's.
    TApplication application(argc, argv);
    SetUpDesktopProgram(Description, TDesktopEntry::Own);
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
    return 0;
}
