#pragma once
// A small X session manager, on libSM's manager side, that a program joins through
// SESSION_MANAGER as it joins a desktop's: it registers each client and asks what a desktop's
// manager asks, a checkpoint (save yourself, the session goes on) or a shutdown (save yourself,
// then die), with or without leave to ask the user. A client that asks is given its turn at once,
// or once the test says so (as while another program asks its user); one that cancels the shutdown as its
// turn ends has it cancelled for every client, as a desktop's manager does. ICE runs on a thread of its own;
// the test reads what the manager has seen.

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ty::competition {

class SessionManager {
public:
    // Listens on a socket in the file system only.
    SessionManager();
    ~SessionManager();
    SessionManager(const SessionManager&) = delete;
    SessionManager& operator=(const SessionManager&) = delete;

    // Empty when the manager could not listen (gsWhy says why).
    const std::string& gsSession_Manager() const { return mNetwork_Ids; }
    const std::string& gsWhy() const { return mWhy; }

    // To every registered client. bInteract: the clients may ask the user (else they may not).
    void gSave_Yourself(bool bShutdown, bool bInteract);
    void gDie();
    // Clients that ask the user wait for their turn from now on, until gGrant_Interaction.
    void gHold_Interaction();
    void gGrant_Interaction();

    // What the clients said and what came of it, in order: "register", "interact-request",
    // "interact-done 0" (or 1: the shutdown cancelled, then "shutdown-cancelled" once every client
    // is told), "save-done 1" (or 0), "close".
    std::vector<std::string> gEvents();
    int giCount(const std::string& sEvent);

    // ICE's side, called on the manager's thread.
    void mNote(std::string sEvent);
    void mAdd_Client(void* sms);
    void mRemove_Client(void* sms);
    void mCancel_Shutdown();
    void mInteract_Request(void* sms);

private:
    void mRun();
    void mPost(std::function<void()> f);

    std::string mNetwork_Ids, mWhy;
    int mWake[2] = {-1, -1};
    // ICE's and libSM's handles, untyped here: their headers' macros (Bool, Status, None) would
    // reach every test that includes this one.
    std::vector<void*> mListen; // IceListenObj
    int miListen_Count = 0;
    void* mListen_Objects = nullptr;
    std::vector<void*> mClients; // SmsConn
    bool mbHold_Interaction = false;
    std::vector<void*> mWaiting;     // SmsConn waiting for its turn to ask
    std::vector<void*> mConnections; // IceConn
    std::mutex mMutex;
    std::vector<std::string> mEvents;
    std::vector<std::function<void()>> mPosted;
    bool mbStop = false;
    std::thread mThread;
};

} // namespace ty::competition
