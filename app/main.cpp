#include <QApplication>

#include "shell/engine_wiring.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ty::gWire_Engine_Services();
    // The station's windows come with the shell; until then the program starts and ends cleanly.
    return 0;
}
