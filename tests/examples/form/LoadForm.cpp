// Loads a form with the Designer plugins of one folder and finds its spin edit by the class:
//   load-form FORM PLUGIN_FOLDER
// prints the spin edit's name and value, or says why there is none (exit status 1).

#include "controls/QorSpinEdit.h"

#include <QApplication>
#include <QFile>
#include <QUiLoader>
#include <QWidget>

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: load-form FORM PLUGIN_FOLDER\n");
        return 2;
    }
    QUiLoader loader;
    loader.clearPluginPaths();
    loader.addPluginPath(QString::fromLocal8Bit(argv[2]));
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    const std::unique_ptr<QWidget> form(loader.load(&file));
    if (!form) {
        std::fprintf(stderr, "%s\n", qPrintable(loader.errorString()));
        return 1;
    }
    auto* edit = form->findChild<nerilo::TQorSpinEdit*>();
    if (!edit) {
        std::fprintf(stderr, "the form holds no spin edit of this program's class\n");
        return 1;
    }
    std::printf("%s %g\n", qPrintable(edit->objectName()), edit->Value());
    return 0;
}
