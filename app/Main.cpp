// The program: the main window over the texture "t128_1.bmp" of the current directory.

#include "app/MainForm.h"
#include "platform/widgets/Application.h"

using namespace nerilo;

int main(int, char** argv) {
    // The command line is not the program's input: Qt gets only the program's name.
    int argumentCount = 1;
    TApplication application(argumentCount, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
    return 0;
}
