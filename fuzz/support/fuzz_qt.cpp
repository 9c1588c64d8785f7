#include <QApplication>

#include <cstdlib>

#include "support/fuzz_support.h"

namespace ty::fuzz {

void gStart_Qt() {
    if (QCoreApplication::instance())
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char sName[] = "fuzz";
    static char* argv[] = {sName, nullptr};
    new QApplication(argc, argv);
}

} // namespace ty::fuzz
