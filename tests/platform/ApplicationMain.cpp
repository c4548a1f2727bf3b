// gtest main for tests that need the project's application object rather than a plain
// QApplication: its exception handler, message draining and termination. Linking this file
// keeps the shared test main out of the program, as the linker then takes no main from it.

#include "platform/widgets/Application.h"

#include <gtest/gtest.h>

using namespace nerilo;

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    application.Initialize();
    return RUN_ALL_TESTS();
}
