#pragma once
// The liveness of a master under test, probed from outside while the test drives it: a ping on its
// control pipe, and a station connecting to it from another station's namespace.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "competition/station_process.h"
#include "support/thread_times.h"

namespace ty::competition {

// The master's boxes about its data folder's share, as the share tables look for them.
inline constexpr const char* kNot_Saved = "TallyMaster: session files not saved";
inline constexpr const char* kQuestion = "Question|TallyMaster: results not saved|";

using namespace std::chrono_literals;

// The master answers a station that connects, and a ping, within this while, whatever its data
// folder does.
inline constexpr auto kLiveness_Bound = 1500ms;
// How long a probe waits for an answer before it counts as none.
inline constexpr auto kProbe_Patience = 20s;
// The master's port for the stations.
inline constexpr int kMaster_Port = 1440;

inline long mlMilliseconds(std::chrono::steady_clock::duration d) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

// The master's liveness, probed from outside all the while the test drives it, each kind on a thread
// of its own every quarter of a second: a ping on its control pipe and, while its role listens for
// stations, a new station (a display clock) connecting from another station's namespace, timed from
// its connect until the master's "[HIN]" answers its own. Each probe is kept with what the test was
// doing then.
class Liveness {
public:
    using Clock = std::chrono::steady_clock;

    Liveness(StationProcess& master, std::string sNamespace, std::string sMaster_Address,
             std::string sOwn_Address)
        : mMaster(master), mMaster_Address(std::move(sMaster_Address)),
          mOwn_Address(std::move(sOwn_Address)) {
        mPing_Thread = std::thread([this] { mPings(); });
        mStation_Thread = std::thread([this, sNamespace = std::move(sNamespace)] { mStations(sNamespace); });
    }
    ~Liveness() { gStop(); }
    Liveness(const Liveness&) = delete;
    Liveness& operator=(const Liveness&) = delete;

    void gStop() {
        {
            std::lock_guard lock(mMutex);
            mbStop = true;
        }
        mChanged.notify_all();
        for (std::thread* t : {&mPing_Thread, &mStation_Thread})
            if (t->joinable())
                t->join();
    }

    // What the test does from now on, named with each probe; bStation: the master's role listens
    // for stations.
    void gPhase(const std::string& sPhase, bool bStation) {
        std::lock_guard lock(mMutex);
        mPhase = sPhase;
        mbStation = bStation;
        ++mlPhases;
    }

    // Every probe since the last look, and (bNow) those of two more rounds from now, was answered
    // within the bound; a failure names each one that was not.
    void gExpect_Answered(bool bNow = true) {
        std::unique_lock lock(mMutex);
        const long iPings = miRounds[0] + 2, iStations = miRounds[1] + 2;
        if (bNow && !mChanged.wait_for(lock, 3 * (2 * kProbe_Patience + 5s),
                                       [&] { return miRounds[0] >= iPings && miRounds[1] >= iStations; })) {
            ADD_FAILURE() << "the probes of the master stopped in " << mPhase;
            return;
        }
        for (; mChecked < mProbes.size(); ++mChecked) {
            const Probe& p = mProbes[mChecked];
            if (!p.sError.empty())
                ADD_FAILURE() << "in " << p.sPhase << ", " << p.sKind << ": " << p.sError << " (after "
                              << mlMilliseconds(p.latency) << " ms)";
            else
                EXPECT_LE(p.latency, kLiveness_Bound)
                    << "in " << p.sPhase << ", the master answered a " << p.sKind << " only after "
                    << mlMilliseconds(p.latency) << " ms";
        }
    }

    // The slowest answer of each phase and kind, for the log.
    std::string gsSlowest() {
        std::lock_guard lock(mMutex);
        std::map<std::string, std::pair<long, int>> slowest;
        for (const Probe& p : mProbes) {
            auto& [lWorst, nProbes] = slowest[p.sPhase + " / " + p.sKind];
            lWorst = std::max(lWorst, mlMilliseconds(p.latency));
            ++nProbes;
        }
        std::string s;
        for (const auto& [sWhat, worst] : slowest)
            s += "  " + sWhat + ": " + std::to_string(worst.first) + " ms at most, " +
                 std::to_string(worst.second) + " probes\n";
        return s;
    }

private:
    struct Probe {
        std::string sPhase;
        const char* sKind = "";
        Clock::duration latency{};
        std::string sError; // empty: answered
    };

    // One kind of probe (0: pings, 1: stations), every quarter of a second on a thread of its own:
    // fProbe makes one, or none (false) while that kind is not asked for.
    void mProbe_Loop(int iKind, const std::function<bool(Probe& probe, bool bStation)>& fProbe) {
        std::unique_lock lock(mMutex);
        while (!mbStop) {
            Probe probe{mPhase, "", {}, {}};
            const bool bStation = mbStation;
            const long lPhase = mlPhases;
            lock.unlock();
            const bool bMade = fProbe(probe, bStation);
            lock.lock();
            // A station that connected as the test went on to a phase where the master's role may
            // end (its close) asked of a phase that is over: the master may rightly have closed it.
            const bool bOver = iKind == 1 && mlPhases != lPhase && !mbStation;
            if (bMade && !bOver)
                mProbes.push_back(probe);
            ++miRounds[iKind];
            mChanged.notify_all();
            mChanged.wait_for(lock, 250ms, [this] { return mbStop; });
        }
    }

    // The time the master's program thread and the probe's own thread waited for a processor: a
    // loaded machine's, not the master's. A probe's latency is its wall time less this, so that a
    // master blocked on its data folder still counts in full and a busy machine does not.
    Clock::duration mQueued() const {
        std::ifstream in("/proc/" + std::to_string(mMaster.gPid()) + "/task/" +
                         std::to_string(mMaster.gPid()) + "/schedstat");
        long long lRun = -1, lQueued = -1;
        in >> lRun >> lQueued;
        const Clock::duration master =
            in && lQueued >= 0 ? std::chrono::nanoseconds(lQueued) : Clock::duration{};
        return master + test::gThread_Times().queued;
    }

    static Clock::duration mLatency(Clock::time_point start, Clock::duration queued_Then,
                                    Clock::duration queued_Now) {
        return std::max(Clock::duration{}, Clock::now() - start - (queued_Now - queued_Then));
    }

    void mPings() {
        mProbe_Loop(0, [this](Probe& probe, bool) {
            probe.sKind = "ping on the control pipe";
            const Clock::duration queued = mQueued();
            const Clock::time_point start = Clock::now();
            const Reply r =
                mMaster.gCall("ping", std::chrono::duration_cast<std::chrono::milliseconds>(kProbe_Patience));
            probe.latency = mLatency(start, queued, mQueued());
            if (!r.bOK)
                probe.sError = r.sText;
            return true;
        });
    }

    void mStations(const std::string& sNamespace) {
        // This thread alone joins the station's namespace: its sockets are made there.
        std::string sWhy;
        const int fdNamespace = ::open(("/run/netns/" + sNamespace).c_str(), O_RDONLY | O_CLOEXEC);
        if (fdNamespace < 0 || ::setns(fdNamespace, CLONE_NEWNET) != 0)
            sWhy = "the probe cannot join namespace " + sNamespace + ": " + std::strerror(errno);
        if (fdNamespace >= 0)
            ::close(fdNamespace);
        mProbe_Loop(1, [this, &sWhy](Probe& probe, bool bStation) {
            if (!bStation)
                return false;
            probe.sKind = "station connecting";
            probe.sError = sWhy;
            if (sWhy.empty())
                mConnect(probe);
            return true;
        });
    }

    // Waits until fd is ready for events, or the deadline.
    static bool mbReady(int fd, short events, Clock::time_point deadline) {
        for (;;) {
            const long lLeft = mlMilliseconds(deadline - Clock::now());
            if (lLeft <= 0)
                return false;
            pollfd p{fd, events, 0};
            const int n = ::poll(&p, 1, static_cast<int>(lLeft));
            if (n > 0)
                return true;
            if (n < 0 && errno != EINTR)
                return false;
        }
    }

    // A display clock connects and identifies itself; the master's own identification answers.
    void mConnect(Probe& probe) {
        const Clock::duration queued = mQueued();
        const Clock::time_point start = Clock::now();
        const Clock::time_point deadline = start + kProbe_Patience;
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) {
            probe.sError = std::string("socket: ") + std::strerror(errno);
            return;
        }
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(kMaster_Port);
        ::inet_pton(AF_INET, mMaster_Address.c_str(), &to.sin_addr);
        int iError = 0;
        socklen_t n = sizeof iError;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS)
            probe.sError = std::string("connect: ") + std::strerror(errno);
        else if (!mbReady(fd, POLLOUT, deadline))
            probe.sError = "no connection";
        else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &iError, &n) != 0 || iError != 0)
            probe.sError = std::string("connect: ") + std::strerror(iError);
        const std::string sHello = "[HIN]" + mOwn_Address + ":probe:CLK::[EOD]";
        if (probe.sError.empty() &&
            ::send(fd, sHello.data(), sHello.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(sHello.size()))
            probe.sError = std::string("send: ") + std::strerror(errno);
        std::string sAnswer;
        while (probe.sError.empty() && sAnswer.find("[HIN]") == std::string::npos) {
            if (!mbReady(fd, POLLIN, deadline)) {
                probe.sError = "no answer to its identification";
                break;
            }
            char buf[8192];
            const ssize_t k = ::recv(fd, buf, sizeof buf, 0);
            if (k > 0)
                sAnswer.append(buf, static_cast<size_t>(k));
            else if (k == 0 || (errno != EAGAIN && errno != EINTR))
                probe.sError = "the master closed the connection";
        }
        probe.latency = mLatency(start, queued, mQueued());
        ::close(fd);
    }

    StationProcess& mMaster;
    const std::string mMaster_Address, mOwn_Address;
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::string mPhase = "the start";
    bool mbStation = false;
    long mlPhases = 0; // phases begun, so that a probe knows its phase ended while it ran
    bool mbStop = false;
    long miRounds[2] = {0, 0};
    std::vector<Probe> mProbes;
    std::size_t mChecked = 0;
    std::thread mPing_Thread, mStation_Thread;
};

} // namespace ty::competition
