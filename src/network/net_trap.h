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

// Runs fn; what it raises is reported under sWhere, as a box of the given source. False when fn
// failed.
template <class F>
bool gNet_Trap(const std::string& sWhere, F&& fn, BoxSource source = BoxSource::Competition) {
    const auto report = [&](int iNumber, const std::string& sDescription) {
        if (source == BoxSource::Station_Item)
            gReport_Item_Error(sWhere, iNumber, sDescription);
        else
            gReport_Error(sWhere, iNumber, sDescription);
    };
    try {
        std::forward<F>(fn)();
        return true;
    } catch (const SocketError& e) {
        report(e.iNumber, e.what());
    } catch (const EngineError& e) {
        report(e.iNumber, e.sDescription);
    } catch (const std::bad_alloc&) {
        report(7, "Out of memory");
    } catch (const std::exception& e) {
        report(5, e.what());
    }
    return false;
}

// The trap around the handling of one item a station or the Director sent: what the item
// raises is an error of that item.
template <class F> bool gNet_Item_Trap(const std::string& sWhere, F&& fn) {
    return gNet_Trap(sWhere, std::forward<F>(fn), BoxSource::Station_Item);
}

} // namespace ty
