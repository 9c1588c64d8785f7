#pragma once
// Every procedure traps its own errors: it reports what it raised once, with the house
// error box, and returns. Nothing escapes into the event loop.

#include <exception>
#include <new>
#include <string>
#include <utility>

#include "engine/error_report.h"

namespace ty {

// Runs fn; an error it raises is reported under sWhere (and sExtra, when given, as a
// further line). Returns false when fn failed.
template <class F> bool gTrap(const std::string& sWhere, F&& fn, const std::string& sExtra = {}) {
    try {
        std::forward<F>(fn)();
        return true;
    } catch (const EngineError& e) {
        gReport_Error(sWhere, e, sExtra);
    } catch (const std::bad_alloc&) {
        gReport_Error(sWhere, 7, "Out of memory", sExtra);
    } catch (const std::exception& e) {
        gReport_Error(sWhere, 5, e.what(), sExtra);
    }
    return false;
}

} // namespace ty
