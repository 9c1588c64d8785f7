// Test entry for everything that makes a widget or a socket: one QApplication for the
// whole run, on whatever platform QT_QPA_PLATFORM names (offscreen under CTest), with the
// program's role windows, as the program's start gives them.
#include <QApplication>
#include <gtest/gtest.h>

#include "app/wiring.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ty::gWire_Role_Windows();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
