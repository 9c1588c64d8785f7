#pragma once
// The session manager's request to save as libSM hands it to Qt's session plugin: the plugin's
// connection opened through the program's own SmcOpenConnection (with no session manager named, so
// none is reached, whatever the desktop the tests run in; the plugin's handler of the request is
// taken over all the same), then the request delivered to the handler as libSM delivers it. Here in place of
// the session manager's libICE header, whose macros (Bool, Status, True) would reach every test that includes
// it.

#include <functional>
#include <string>

namespace ty::test {

struct SaveYourself {
    int iSave_Type;      // SmSaveGlobal 0, SmSaveLocal 1, SmSaveBoth 2
    bool bShutdown;      // before the session's end; else a checkpoint
    int iInteract_Style; // SmInteractStyleNone 0, Errors 1, Any 2
    bool bFast;
};

inline constexpr int kSAVE_BOTH = 2;
inline constexpr int kINTERACT_ANY = 2;

// What the plugin's handler got; fPlugin runs as the handler (as Qt's runs its commitDataRequest
// from inside it).
struct Delivered {
    std::string sOpen_Error; // why no connection was made (none: one was)
    bool bHandled = false;
    bool bOwn_Data = false; // the handler got the data the plugin gave at the open
    SaveYourself got{};
};
Delivered gDeliver_Save_Yourself(const SaveYourself& request, const std::function<void()>& fPlugin);

} // namespace ty::test
