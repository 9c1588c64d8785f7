#pragma once
// Every network procedure traps its own errors: a socket's refusal, an engine error, a number
// that does not fit its field. It shows the error box once under its own name and returns.

#include <exception>
#include <new>
#include <string>
#include <utility>

#include "engine/error_report.h"
#include "platform/socket_control.h"

namespace ty {

// Runs fn; what it raises is reported under sWhere. False when fn failed.
template <class F> bool gNet_Trap(const std::string& sWhere, F&& fn) {
    try {
        std::forward<F>(fn)();
        return true;
    } catch (const SocketError& e) {
        gReport_Error(sWhere, e.iNumber, e.what());
    } catch (const EngineError& e) {
        gReport_Error(sWhere, e);
    } catch (const std::bad_alloc&) {
        gReport_Error(sWhere, 7, "Out of memory");
    } catch (const std::exception& e) {
        gReport_Error(sWhere, 5, e.what());
    }
    return false;
}

} // namespace ty
