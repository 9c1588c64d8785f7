/*
 * Shows a dialog through the installed handler, or through gExec_Modal when none is set.
 */
#include "console/modal_wait.h"

#include <QDialog>
#include <utility>

#include "platform/event_handlers.h"

namespace ty {

namespace {

ModalWaitHandler& mHandler() {
    static ModalWaitHandler handler;
    return handler;
}

} // namespace

ModalWaitHandler gSet_Modal_Wait_Handler(ModalWaitHandler handler) {
    return std::exchange(mHandler(), std::move(handler));
}

void gShow_Modal(QDialog& dialog) {
    // The handler is copied first, so it may install another one while it runs.
    if (ModalWaitHandler handler = mHandler()) {
        dialog.show();
        handler(dialog);
        return;
    }
    gExec_Modal(dialog);
}

} // namespace ty
