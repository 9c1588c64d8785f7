/*
 * Registers a handler through SmcOpenConnection, calls it with the given request and returns what
 * it received. The Plugin record lives on the stack of gDeliver_Save_Yourself, and mPlugin points
 * to it for the length of that call, so deliveries must not overlap.
 */
#include "session_save_delivery.h"

#include <X11/SM/SMlib.h>
#include <cstdlib>
#include <string>

namespace ty::test {

namespace {

struct Plugin {
    std::function<void()> fHandle;
    Delivered delivered;
};

Plugin* mPlugin = nullptr;

void mPlugin_Handler(SmcConn, SmPointer data, int iSave_Type, Bool bShutdown, int iInteract_Style,
                     Bool bFast) {
    // Taken from mPlugin rather than from data, so that data can be compared with it: bOwn_Data is
    // false if another pointer arrives.
    Plugin* p = mPlugin;
    p->delivered.bHandled = true;
    p->delivered.bOwn_Data = data == p;
    p->delivered.got = {iSave_Type, bShutdown != 0, iInteract_Style, bFast != 0};
    p->fHandle();
}

} // namespace

Delivered gDeliver_Save_Yourself(const SaveYourself& request, const std::function<void()>& fPlugin) {
    Plugin plugin{fPlugin, {}};
    mPlugin = &plugin;
    SmcCallbacks callbacks{};
    callbacks.save_yourself.callback = mPlugin_Handler;
    callbacks.save_yourself.client_data = &plugin;
    // No session manager to reach: libSM gives up at once.
    const char* sManager = std::getenv("SESSION_MANAGER");
    // Copied before unsetenv, which may invalidate the text getenv returned; afterwards sManager
    // only tells whether the variable was set.
    const std::string sKept = sManager ? sManager : "";
    ::unsetenv("SESSION_MANAGER");
    char* sClient_Id = nullptr;
    char sError[256] = "";
    SmcConn conn = SmcOpenConnection(nullptr, nullptr, SmProtoMajor, SmProtoMinor, SmcSaveYourselfProcMask,
                                     &callbacks, nullptr, &sClient_Id, sizeof sError, sError);
    if (sManager)
        ::setenv("SESSION_MANAGER", sKept.c_str(), 1);
    // A connection made is left open: the test fails on it, and this program does not link libSM.
    plugin.delivered.sOpen_Error = conn ? "" : sError[0] ? sError : "no connection";
    std::free(sClient_Id);
    // Goes through callbacks as the open left it, not straight to mPlugin_Handler, so a handler
    // put in its place is the one that runs. The connection passed is null.
    callbacks.save_yourself.callback(nullptr, callbacks.save_yourself.client_data, request.iSave_Type,
                                     request.bShutdown ? True : False, request.iInteract_Style,
                                     request.bFast ? True : False);
    mPlugin = nullptr;
    return plugin.delivered;
}

} // namespace ty::test
