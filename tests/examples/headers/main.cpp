// Links the headers' own files into one program: inline functions and the classes' meta-objects
// must resolve against the installed library.
#include "controls/QorSpinEdit.h"

int main() {
    // The size of the class a program builds against: the same in every configuration of the
    // library, since nothing of the implementation is in it.
    return sizeof(nerilo::TQorSpinEdit) > 0 ? 0 : 1;
}
