#include "low/low.h"

// A box of its own would run a nested loop under whatever handler called this.
int gLow() {
    return QMessageBox::question(nullptr, "", "") == QMessageBox::Yes;
}
