// The gallery of the spin edit: one window showing each of its faces.

#include "platform/widgets/Application.h"
#include "tools/gallery/GalleryForm.h"

using namespace nerilo;

int main(int, char** argv) {
    // The gallery takes no arguments: Qt gets only the program's name.
    int argumentCount = 1;
    TApplication application(argumentCount, argv);
    Application->Initialize();
    Application->CreateForm(GalleryForm);
    Application->Run();
    return 0;
}
