// The gallery of the spin edit: one window showing each of its faces.

#include "app/DesktopProgram.h"
#include "platform/widgets/Application.h"
#include "tools/gallery/GalleryForm.h"

#include <QCoreApplication>

using namespace nerilo;

namespace {

QString Description() {
    return QCoreApplication::translate(
        "nerilo-gallery", "Shows the faces of the Nerilo spin edit side by side, each under "
                          "its caption, and reports every change of a value.\n\n"
                          "Qt's own options are taken as well, among them -style NAME, "
                          "-platform NAME, -reverse and -stylesheet FILE.");
}

} // namespace

int main(int argc, char** argv) {
    AnswerHelpOrVersion(argc, argv, Description);
    TApplication application(argc, argv);
    // The gallery has no desktop entry: it shows the program's icon under its own name.
    SetUpDesktopProgram(Description, TDesktopEntry::None);
    Application->Initialize();
    Application->CreateForm(GalleryForm);
    Application->Run();
    return 0;
}
