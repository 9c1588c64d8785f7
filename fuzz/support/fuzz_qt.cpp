#include <QApplication>

#include <cstdlib>

#include "platform/message_box.h"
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
    // A box would wait for an operator: it is counted and answered at once, questions with yes
    // so that what follows the answer is reached too.
    gSet_MsgBox_Handler([](const MsgBoxRequest& request) {
        ++giError_Boxes;
        return request.kind == MsgBoxKind::Question ? MsgBoxAnswer::Yes : MsgBoxAnswer::Ok;
    });
}

} // namespace ty::fuzz
