#pragma once
// The master's modal dialogs (session manager, lift history) are shown through this one call:
// it returns when the dialog is hidden or closed, while timers and sockets keep running. Tests
// install a handler instead: the dialog is then shown without waiting and the handler (and the
// test after it) works on it.

#include <functional>

class QDialog;

namespace ty {

using ModalWaitHandler = std::function<void(QDialog&)>;

// Replaces the wait (an empty handler brings it back). Returns the previous one.
ModalWaitHandler gSet_Modal_Wait_Handler(ModalWaitHandler handler);

void gShow_Modal(QDialog& dialog);

} // namespace ty
