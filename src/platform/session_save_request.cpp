#include "platform/session_save_request.h"

#include <X11/SM/SMlib.h>
#include <cstdio>
#include <dlfcn.h>
#include <memory>
#include <vector>

namespace ty {

namespace {

// Qt's handler of the request and its data, one for each connection opened.
struct Handler {
    SmcSaveYourselfProc fHandle;
    SmPointer data;
};

std::vector<std::unique_ptr<Handler>>& handlers() {
    static std::vector<std::unique_ptr<Handler>> all;
    return all;
}

// Set on the program's thread, which handles the session manager's messages (Qt does, in its
// event loop), for as long as Qt's handler runs; a request handled inside another's handler (from
// a loop nested there) has its own flag meanwhile.
bool mbShutdown = false;

void mSave_Yourself(SmcConn conn, SmPointer data, int iSave_Type, Bool bShutdown, int iInteract_Style,
                    Bool bFast) {
    const Handler* h = static_cast<const Handler*>(data);
    const bool bBefore = mbShutdown;
    mbShutdown = bShutdown;
    h->fHandle(conn, h->data, iSave_Type, bShutdown, iInteract_Style, bFast);
    mbShutdown = bBefore;
}

using OpenConnection = SmcConn (*)(char*, SmPointer, int, int, unsigned long, SmcCallbacks*, const char*,
                                   char**, int, char*);

// libSM's own, from the library that the caller is linked with (loaded already, then).
OpenConnection mLibSM_Open() {
    static const OpenConnection fOpen = [] {
        void* lib = ::dlopen("libSM.so.6", RTLD_LAZY | RTLD_LOCAL);
        return lib ? reinterpret_cast<OpenConnection>(::dlsym(lib, "SmcOpenConnection")) : nullptr;
    }();
    return fOpen;
}

} // namespace

bool gbSession_Ends_at_Save() {
    return mbShutdown;
}

} // namespace ty

// The callbacks are wrapped where the caller gave them, as libSM takes its copy of them.
SmcConn SmcOpenConnection(char* sNetwork_Ids, SmPointer context, int iMajor, int iMinor, unsigned long lMask,
                          SmcCallbacks* callbacks, const char* sPrevious_Id, char** sClient_Id,
                          int iError_Length, char* sError) {
    const ty::OpenConnection fOpen = ty::mLibSM_Open();
    if (!fOpen) {
        if (sError && iError_Length > 0)
            std::snprintf(sError, static_cast<std::size_t>(iError_Length), "libSM.so.6 cannot be loaded");
        return nullptr;
    }
    if (callbacks && (lMask & SmcSaveYourselfProcMask) && callbacks->save_yourself.callback) {
        auto& h = ty::handlers().emplace_back(std::make_unique<ty::Handler>(
            ty::Handler{callbacks->save_yourself.callback, callbacks->save_yourself.client_data}));
        callbacks->save_yourself.callback = ty::mSave_Yourself;
        callbacks->save_yourself.client_data = h.get();
    }
    return fOpen(sNetwork_Ids, context, iMajor, iMinor, lMask, callbacks, sPrevious_Id, sClient_Id,
                 iError_Length, sError);
}
