/*
 * Runs a small X session manager on a thread of its own, so that a test can ask its clients to
 * save or die and see how they answer. The test's calls are queued as closures and a byte in a
 * pipe wakes the thread, which runs them between rounds of polling. Client messages reach the
 * static callbacks through IceProcessMessages, and these record events by name. The client,
 * waiting and connection lists belong to the thread while it runs and have no lock; the mutex
 * guards the queue and the events, which both sides use.
 */
#include "competition/session_manager.h"

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace ty::competition {

namespace {

SessionManager* manager(SmPointer p) {
    return static_cast<SessionManager*>(p);
}

Bool mAccept_Host(char*) {
    return True;
}

// A connection that breaks is closed where it is seen; ICE's own handler would end the test.
void mIgnore_IO_Error(IceConn) {}

// Gives each client a fresh id, whatever previous id it offers. When libSM cannot generate one,
// the id is made from the process id and a counter, in malloc memory because both kinds are
// released with free below.
Status mRegister_Client(SmsConn sms, SmPointer p, char* sPrevious_Id) {
    std::free(sPrevious_Id);
    char* sId = SmsGenerateClientID(sms);
    if (!sId) {
        static int iNext = 0;
        const std::string s = "1tally-test-" + std::to_string(::getpid()) + "-" + std::to_string(++iNext);
        sId = static_cast<char*>(std::malloc(s.size() + 1));
        std::memcpy(sId, s.c_str(), s.size() + 1);
    }
    SmsRegisterClientReply(sms, sId);
    std::free(sId);
    manager(p)->mNote("register");
    return 1;
}

void mInteract_Request(SmsConn sms, SmPointer p, int) {
    manager(p)->mInteract_Request(sms);
}

// A cancelling client leaves two events in this order: "interact-done 1", then
// "shutdown-cancelled".
void mInteract_Done(SmsConn, SmPointer p, Bool bCancel_Shutdown) {
    manager(p)->mNote(bCancel_Shutdown ? "interact-done 1" : "interact-done 0");
    if (bCancel_Shutdown)
        manager(p)->mCancel_Shutdown();
}

void mSave_Yourself_Request(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}

// Granted at once, without waiting for the other clients to finish their first phase.
void mSave_Phase2_Request(SmsConn sms, SmPointer) {
    SmsSaveYourselfPhase2(sms);
}

void mSave_Yourself_Done(SmsConn, SmPointer p, Bool bSuccess) {
    manager(p)->mNote(bSuccess ? "save-done 1" : "save-done 0");
}

// The ICE connection is fetched first because SmsCleanUp frees sms, and the client leaves the
// lists before that so no later closure uses a freed pointer. The entry in mConnections stays
// until IceProcessMessages reports the connection closed to mRun.
void mClose_Connection(SmsConn sms, SmPointer p, int iCount, char** reasons) {
    SmFreeReasons(iCount, reasons);
    IceConn ice = SmsGetIceConnection(sms);
    manager(p)->mRemove_Client(sms);
    SmsCleanUp(sms);
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    manager(p)->mNote("close");
}

// The callback owns the properties and the array holding them, so both are freed; nothing is
// stored, which is why mGet_Properties returns none.
void mSet_Properties(SmsConn, SmPointer, int iCount, SmProp** props) {
    for (int i = 0; i < iCount; ++i)
        SmFreeProperty(props[i]);
    std::free(props);
}

void mDelete_Properties(SmsConn, SmPointer, int iCount, char** names) {
    for (int i = 0; i < iCount; ++i)
        std::free(names[i]);
    std::free(names);
}

void mGet_Properties(SmsConn sms, SmPointer) {
    SmsReturnProperties(sms, 0, nullptr);
}

// Each callback gets p, the SessionManager given to SmsInitialize, as its client data. The mask
// tells libSM which entries of cb are filled, so a callback added here needs its bit there too.
Status mNew_Client(SmsConn sms, SmPointer p, unsigned long* mask, SmsCallbacks* cb, char**) {
    std::memset(cb, 0, sizeof *cb);
    cb->register_client = {mRegister_Client, p};
    cb->interact_request = {mInteract_Request, p};
    cb->interact_done = {mInteract_Done, p};
    cb->save_yourself_request = {mSave_Yourself_Request, p};
    cb->save_yourself_phase2_request = {mSave_Phase2_Request, p};
    cb->save_yourself_done = {mSave_Yourself_Done, p};
    cb->close_connection = {mClose_Connection, p};
    cb->set_properties = {mSet_Properties, p};
    cb->delete_properties = {mDelete_Properties, p};
    cb->get_properties = {mGet_Properties, p};
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
            SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
            SmsGetPropertiesProcMask;
    manager(p)->mAdd_Client(sms);
    return 1;
}

} // namespace

// Each failure sets mWhy and returns before the thread starts, with mNetwork_Ids left or made
// empty.
SessionManager::SessionManager() {
    IceSetIOErrorHandler(mIgnore_IO_Error);
    char sError[256] = "";
    if (!SmsInitialize("TallyTest", "1.0", mNew_Client, this, mAccept_Host, sizeof sError, sError)) {
        mWhy = std::string("SmsInitialize: ") + sError;
        return;
    }
    int iCount = 0;
    IceListenObj* objects = nullptr;
    if (!IceListenForConnections(&iCount, &objects, sizeof sError, sError)) {
        mWhy = std::string("IceListenForConnections: ") + sError;
        return;
    }
    // The whole array is kept, including listeners not used below, because IceFreeListenObjs frees
    // it as one.
    miListen_Count = iCount;
    mListen_Objects = objects;
    std::vector<IceListenObj> local;
    for (int i = 0; i < iCount; ++i) {
        // For example, "unix/host:/tmp/.ICE-unix/42" passes the five-character comparison and
        // "tcp/host:4000" does not.
        char* s = IceGetListenConnectionString(objects[i]);
        // The socket in the file system: a station in a network namespace of its own cannot
        // reach the abstract one, nor the test's TCP ports.
        if (s && std::strncmp(s, "unix/", 5) == 0) {
            IceSetHostBasedAuthProc(objects[i], mAccept_Host);
            local.push_back(objects[i]);
            mListen.push_back(objects[i]);
        }
        std::free(s);
    }
    if (local.empty()) {
        mWhy = "no socket in the file system to listen on";
        return;
    }
    char* sIds = IceComposeNetworkIdList(static_cast<int>(local.size()), local.data());
    mNetwork_Ids = sIds ? sIds : "";
    std::free(sIds);
    // Non-blocking, because mRun reads the pipe until it is empty and would otherwise hang on the
    // last read.
    if (::pipe2(mWake, O_CLOEXEC | O_NONBLOCK) != 0) {
        mWhy = "pipe";
        mNetwork_Ids.clear();
        return;
    }
    // Started last, since the thread reads mListen and mWake without a lock.
    mThread = std::thread([this] { mRun(); });
}

SessionManager::~SessionManager() {
    if (mThread.joinable()) {
        // The stop goes through the queue like other work, so closures posted earlier still run.
        // After the join the lists can be used from here.
        mPost([this] { mbStop = true; });
        mThread.join();
    }
    for (void* c : mConnections) {
        IceSetShutdownNegotiation(static_cast<IceConn>(c), False);
        IceCloseConnection(static_cast<IceConn>(c));
    }
    if (mListen_Objects)
        IceFreeListenObjs(miListen_Count, static_cast<IceListenObj*>(mListen_Objects));
    for (int fd : mWake)
        if (fd >= 0)
            ::close(fd);
}

// The closure is queued before the byte is written; the other way round, the thread could drain
// the byte, find nothing and sleep with work pending. A write refused by a full pipe does no harm,
// as the bytes already there wake the thread.
void SessionManager::mPost(std::function<void()> f) {
    {
        std::lock_guard lock(mMutex);
        mPosted.push_back(std::move(f));
    }
    const char b = 1;
    [[maybe_unused]] ssize_t n = ::write(mWake[1], &b, 1);
}

// Returns before anything is sent; the clients' answers show up later in gEvents.
void SessionManager::gSave_Yourself(bool bShutdown, bool bInteract) {
    mPost([this, bShutdown, bInteract] {
        for (void* sms : mClients)
            SmsSaveYourself(static_cast<SmsConn>(sms), SmSaveBoth, bShutdown ? True : False,
                            bInteract ? SmInteractStyleAny : SmInteractStyleNone, False);
    });
}

void SessionManager::gDie() {
    mPost([this] {
        for (void* sms : mClients)
            SmsDie(static_cast<SmsConn>(sms));
    });
}

std::vector<std::string> SessionManager::gEvents() {
    std::lock_guard lock(mMutex);
    return mEvents;
}

int SessionManager::giCount(const std::string& sEvent) {
    std::lock_guard lock(mMutex);
    return static_cast<int>(std::count(mEvents.begin(), mEvents.end(), sEvent));
}

void SessionManager::mNote(std::string sEvent) {
    std::lock_guard lock(mMutex);
    mEvents.push_back(std::move(sEvent));
}

void SessionManager::mAdd_Client(void* sms) {
    mClients.push_back(sms);
}

// Queued in order with the other requests, so a hold posted before gSave_Yourself is in force
// before that save's interact requests are handled.
void SessionManager::gHold_Interaction() {
    mPost([this] { mbHold_Interaction = true; });
}

// Lets all waiting clients interact at once, and empties the list so that a later grant does not
// answer them again.
void SessionManager::gGrant_Interaction() {
    mPost([this] {
        mbHold_Interaction = false;
        for (void* sms : mWaiting)
            SmsInteract(static_cast<SmsConn>(sms));
        mWaiting.clear();
    });
}

// The request is noted before it is held or granted, so a test can see that a client is waiting.
void SessionManager::mInteract_Request(void* sms) {
    mNote("interact-request");
    if (mbHold_Interaction)
        mWaiting.push_back(sms);
    else
        SmsInteract(static_cast<SmsConn>(sms));
}

void SessionManager::mCancel_Shutdown() {
    for (void* sms : mClients)
        SmsShutdownCancelled(static_cast<SmsConn>(sms));
    mNote("shutdown-cancelled");
}

// Both lists must drop the client, or a later grant would use a pointer already freed.
void SessionManager::mRemove_Client(void* sms) {
    mClients.erase(std::remove(mClients.begin(), mClients.end(), sms), mClients.end());
    mWaiting.erase(std::remove(mWaiting.begin(), mWaiting.end(), sms), mWaiting.end());
}

void SessionManager::mRun() {
    for (;;) {
        // Rebuilt each round as connections come and go. The order is fixed: the pipe, the
        // listeners, the connections; with one listener and two connections these are entries 0,
        // 1, and 2 to 3.
        std::vector<pollfd> fds{{mWake[0], POLLIN, 0}};
        for (void* l : mListen)
            fds.push_back({IceGetListenConnectionNumber(static_cast<IceListenObj>(l)), POLLIN, 0});
        for (void* c : mConnections)
            fds.push_back({IceConnectionNumber(static_cast<IceConn>(c)), POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0)
            continue;
        if (fds[0].revents) {
            char buf[64];
            while (::read(mWake[0], buf, sizeof buf) > 0) {
            }
            std::vector<std::function<void()>> posted;
            {
                std::lock_guard lock(mMutex);
                // Taken out under the lock but run without it, so a closure may itself call mNote
                // or mPost without deadlock.
                posted.swap(mPosted);
            }
            for (auto& f : posted)
                f();
            if (mbStop)
                return;
        }
        // Walks fds in the order it was filled. New and closed connections are therefore set aside
        // until the loops end, as changing mConnections earlier would pair entries with the wrong
        // connections.
        std::size_t i = 1;
        std::vector<void*> accepted;
        for (void* l : mListen)
            if (fds[i++].revents) {
                IceAcceptStatus status;
                if (IceConn c = IceAcceptConnection(static_cast<IceListenObj>(l), &status))
                    accepted.push_back(c);
            }
        std::vector<void*> gone;
        for (void* c : mConnections) {
            if (!fds[i++].revents)
                continue;
            IceConn ice = static_cast<IceConn>(c);
            const IceProcessMessagesStatus status = IceProcessMessages(ice, nullptr, nullptr);
            // mClose_Connection has already cleaned up the client and noted the event, so only the
            // list entry remains to be removed.
            if (status == IceProcessMessagesConnectionClosed) {
                gone.push_back(c);
            } else if (status == IceProcessMessagesIOError) {
                // The client ended without closing: its manager side is cleaned up here.
                for (auto it = mClients.begin(); it != mClients.end(); ++it)
                    if (SmsGetIceConnection(static_cast<SmsConn>(*it)) == ice) {
                        // Copied out first, because the erase invalidates the iterator.
                        void* sms = *it;
                        mClients.erase(it);
                        mWaiting.erase(std::remove(mWaiting.begin(), mWaiting.end(), sms), mWaiting.end());
                        SmsCleanUp(static_cast<SmsConn>(sms));
                        break;
                    }
                IceSetShutdownNegotiation(ice, False);
                IceCloseConnection(ice);
                gone.push_back(c);
                mNote("close");
            }
        }
        // These connections are already closed, so the pointers are only compared here, not
        // followed.
        for (void* c : gone)
            mConnections.erase(std::find(mConnections.begin(), mConnections.end(), c));
        mConnections.insert(mConnections.end(), accepted.begin(), accepted.end());
    }
}

} // namespace ty::competition
