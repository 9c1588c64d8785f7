// How long a recorded decision takes to reach every station.
//
// The real master (the program's own start-up, the station selection window, a session of 50
// athletes left open in a data folder of its own) listens on its real port; N stations connect
// over real sockets from addresses of their own and identify themselves as score boards. The
// stations live on a thread of their own, on a core of its own, that does nothing but read, so
// they take in what reaches the kernel while the master is still busy (saving, repainting). For every decision
// it reports when the last station held the decision's "[LAT]", "[AIU]" and "[USQ]", counted
// from the call that records it, and, beside it, how long the master's save of the same
// session takes (timed on its own after each decision, so it delays no decision).
//
// Given a number of mounts, the run has a mount namespace of its own with that many more mounts
// (bind mounts in a small file system of its own, gone with the process), so that a cost per
// decision that grows with the machine's mounts shows without touching the machine's own table.
// Given a number of changes a second too, one of those mounts comes and goes that often while the
// decisions are made, so that the mount table the master watches is changed between them.
//
// Usage: bench_decision_latency [stations] [decisions] [mounts] [changes a second]
//        (run as root inside scripts/netns.sh)

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/program_wiring.h"
#include "engine/athlete_arrays.h"
#include "engine/athlete_data_string.h"
#include "engine/data_folder_checks.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/lift_recording.h"
#include "engine/session_files.h"
#include "engine/session_names.h"
#include "network/tcp_transport.h"
#include "platform/message_box.h"
#include "platform/program_windows.h"
#include "shell/frm_admin.h"
#include "shell/frm_splash.h"
#include "shell/network_globals.h"
#include "shell/program_entry.h"
#include "shell/station_settings.h"

using Clock = std::chrono::steady_clock;

namespace {

int64_t glNow_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// The run's data folder. Every way out of the run ends the process at once, past main's locals,
// so each removes it first.
QTemporaryDir& mRun_Folder() {
    static QTemporaryDir dir;
    return dir;
}

std::string gsMounts; // the small file system holding the run's mounts, unmounted before the removal

void mRemove_Run_Folder() {
    if (!gsMounts.empty())
        ::umount2(gsMounts.c_str(), MNT_DETACH); // with every mount under it
    mRun_Folder().remove();
}

[[noreturn]] void mFail(const std::string& sWhy) {
    std::fprintf(stderr, "bench_decision_latency: %s\n", sWhy.c_str());
    mRemove_Run_Folder();
    std::exit(1);
}

// A mount namespace of the run's own with nMounts more mounts: one folder bound on as many folders
// of a small file system. Only while the process has one thread.
void mAdd_Mounts(int nMounts) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        mFail(std::string("no mount namespace of its own (run as root): ") + std::strerror(errno));
    const std::string sBase = mRun_Folder().path().toStdString() + "/mounts";
    std::filesystem::create_directories(sBase);
    if (::mount("tmpfs", sBase.c_str(), "tmpfs", 0, "size=16m") != 0)
        mFail("a small file system cannot be mounted on " + sBase + ": " + std::strerror(errno));
    gsMounts = sBase;
    std::filesystem::create_directories(sBase + "/bound");
    for (int i = 0; i < nMounts; ++i) {
        const std::string sOn = sBase + "/" + std::to_string(i);
        std::filesystem::create_directory(sOn);
        if (::mount((sBase + "/bound").c_str(), sOn.c_str(), nullptr, MS_BIND, nullptr) != 0)
            mFail("mount " + std::to_string(i) + " of " + std::to_string(nMounts) + ": " +
                  std::strerror(errno));
    }
}

// One more mount in the run's small file system, bound and let go again iPer_Second times a
// second until stop is set.
void mChurn_Mounts(int iPer_Second, const std::atomic<bool>& stop) {
    const std::string sOn = gsMounts + "/churn";
    std::filesystem::create_directory(sOn);
    const auto half = std::chrono::microseconds(500000 / iPer_Second);
    while (!stop) {
        if (::mount((gsMounts + "/bound").c_str(), sOn.c_str(), nullptr, MS_BIND, nullptr) != 0)
            mFail("the changing mount: " + std::string(std::strerror(errno)));
        std::this_thread::sleep_for(half);
        ::umount2(sOn.c_str(), MNT_DETACH);
        std::this_thread::sleep_for(half);
    }
}

// The calling thread, and the threads it starts from now on, run on cores iFirst to iLast only.
void mTake_Core(int iFirst, int iLast) {
    if (iFirst < 0)
        return;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c = iFirst; c <= iLast; ++c)
        CPU_SET(c, &set);
    if (::sched_setaffinity(0, sizeof set, &set) != 0)
        std::fprintf(stderr, "bench_decision_latency: cores %d-%d not taken: %s\n", iFirst, iLast,
                     std::strerror(errno));
}

// One turn of the master's event loop, sleeping in it while nothing comes, 1 ms at most, as a real
// master's loop sleeps when idle. A loop that spun would be one more thread on a core all the run,
// competing with the master's own threads and the stations' as the real master never does.
void mTurn_Loop() {
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(1);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Runs the master's event loop until the condition holds; false after iMax_ms.
template <class F> bool mbSpin_Until(F condition, int iMax_ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(iMax_ms);
    while (!condition()) {
        if (Clock::now() > end)
            return false;
        mTurn_Loop();
    }
    return true;
}

void mSpin_For(int iMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(iMs);
    while (Clock::now() < end)
        mTurn_Loop();
}

// A group of 50 in session 1 on platform "A", openers spread so that the lift order moves.
std::vector<ty::AthleteRecord> mGroup(int iCount) {
    std::vector<ty::AthleteRecord> group;
    for (int i = 1; i <= iCount; ++i) {
        ty::AthleteRecord a;
        a.iSession = 1;
        a.sPlatform = "A";
        a.iStart_Number = static_cast<int16_t>(i);
        a.iLot = static_cast<int16_t>(100 - i);
        a.sSex = "m";
        a.sFamily_Name = "ATHLETE" + std::to_string(i);
        a.sGiven_Name = "Given";
        a.sDisplay_Name = a.sFamily_Name + " Given";
        a.iBirth_Year = 1998;
        a.iAge = 28;
        a.sAge_Group = "Sr.";
        a.sCategory = "89";
        a.sGroup = "A";
        a.sNation = "GER";
        a.sTeam = "Germany";
        a.sngBody_Weight = 80.0f + static_cast<float>(i % 9);
        a.sngSN1_Declaration = 100.0f + static_cast<float>((i * 7) % 40);
        a.sngCJ1_Declaration = a.sngSN1_Declaration + 25.0f;
        a.sngEntry_Total = a.sngSN1_Declaration + a.sngCJ1_Declaration;
        a.sngStart_Total = a.sngEntry_Total - 20.0f;
        group.push_back(a);
    }
    return group;
}

void mWrite_Group(const std::string& sPath, const std::vector<ty::AthleteRecord>& group) {
    std::ofstream out(sPath, std::ios::binary);
    for (const ty::AthleteRecord& a : group) {
        std::string sLine;
        ty::gWrite_Athlete_Data_to_String(a, sLine);
        out << sLine << "\r\n";
    }
    if (!out)
        mFail("cannot write " + sPath);
}

// The stations: one thread reading every connection, cutting items at "[EOD]".
struct Stations {
    struct Station {
        int fd = -1;
        std::string sBuffer;
        int nLAT = 0, nAIU = 0, nUSQ = 0, nDone = 0;
        bool bGreeted = false; // "[PFM]" arrived: the handshake has ended
    };
    std::vector<Station> list;
    int nDecisions;
    // done_ns[k * N + i]: when station i held every item of decision k.
    std::vector<std::atomic<int64_t>> done_ns;
    std::vector<std::atomic<int>> done_count;
    std::atomic<int> greeted{0};
    std::atomic<bool> stop{false};
    int epfd = -1;

    Stations(int n, int k) : list(n), nDecisions(k), done_ns(static_cast<size_t>(n) * k), done_count(k) {}

    // Cuts items off the buffer and counts those of a decision.
    void mTake(size_t i, int64_t now) {
        Station& s = list[i];
        for (;;) {
            const size_t eod = s.sBuffer.find("[EOD]");
            if (eod == std::string::npos)
                break;
            const std::string sTag = s.sBuffer.substr(0, std::min<size_t>(5, eod));
            s.sBuffer.erase(0, eod + 5);
            if (sTag == "[PFM]" && !s.bGreeted) {
                s.bGreeted = true;
                greeted.fetch_add(1);
            }
            s.nLAT += sTag == "[LAT]";
            s.nAIU += sTag == "[AIU]";
            s.nUSQ += sTag == "[USQ]";
            while (s.nDone < nDecisions && s.nLAT > s.nDone && s.nAIU > s.nDone && s.nUSQ > s.nDone) {
                done_ns[static_cast<size_t>(s.nDone) * list.size() + i].store(now, std::memory_order_relaxed);
                done_count[static_cast<size_t>(s.nDone)].fetch_add(1, std::memory_order_release);
                ++s.nDone;
            }
        }
    }

    bool mbRead(size_t i) {
        char buf[65536];
        for (;;) {
            const ssize_t n = ::recv(list[i].fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n > 0) {
                list[i].sBuffer.append(buf, static_cast<size_t>(n));
                continue;
            }
            if (n == 0)
                return false;
            break;
        }
        mTake(i, glNow_ns());
        return true;
    }

    // Connects and identifies station i; the master's event loop runs on the main thread.
    void mConnect(size_t i, const std::string& sMaster, int lPort) {
        Station& s = list[i];
        s.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        const std::string sIP = "127.0.0." + std::to_string(10 + i);
        inet_pton(AF_INET, sIP.c_str(), &local.sin_addr);
        if (::bind(s.fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
            mFail("bind " + sIP);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(lPort));
        inet_pton(AF_INET, sMaster.c_str(), &to.sin_addr);
        if (::connect(s.fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0)
            mFail("connect from " + sIP);
        const std::string sHIN = "[HIN]" + sIP + ":board" + std::to_string(i) + ":SBS:::[EOD]";
        if (::send(s.fd, sHIN.data(), sHIN.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(sHIN.size()))
            mFail("send from " + sIP);
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = i;
        epoll_ctl(epfd, EPOLL_CTL_ADD, s.fd, &ev);
    }

    void mRun(const std::string& sMaster, int lPort) {
        epfd = epoll_create1(EPOLL_CLOEXEC);
        std::vector<epoll_event> events(list.size() + 1);
        // One station at a time, so the master's queue of pending connections never overflows.
        for (size_t i = 0; i < list.size(); ++i) {
            mConnect(i, sMaster, lPort);
            while (!list[i].bGreeted && !stop) {
                const int n = epoll_wait(epfd, events.data(), static_cast<int>(events.size()), 100);
                for (int e = 0; e < n; ++e)
                    mbRead(events[e].data.u64);
            }
        }
        // A station that stays silent is closed by the master: each says it is alive every second,
        // as the real client does.
        auto next_alive = Clock::now();
        while (!stop) {
            const int n = epoll_wait(epfd, events.data(), static_cast<int>(events.size()), 50);
            for (int e = 0; e < n; ++e)
                mbRead(events[e].data.u64);
            if (Clock::now() >= next_alive) {
                static const std::string sKAL = "[KAL][EOD]";
                for (Station& s : list)
                    ::send(s.fd, sKAL.data(), sKAL.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                next_alive = Clock::now() + std::chrono::seconds(1);
            }
        }
        for (Station& s : list)
            if (s.fd >= 0)
                ::close(s.fd);
        ::close(epfd);
    }
};

double mPercentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t k = static_cast<size_t>(p / 100.0 * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(k, v.size() - 1)];
}

} // namespace

int main(int argc, char** argv) {
    const int nStations = argc > 1 ? std::atoi(argv[1]) : 12;
    const int nWanted = argc > 2 ? std::atoi(argv[2]) : 150;
    const int nMounts = argc > 3 ? std::atoi(argv[3]) : -1;
    const int iChanges = argc > 4 ? std::atoi(argv[4]) : 0;
    if (nStations < 1 || nStations > 200 || nWanted < 1 || (argc > 3 && nMounts < 0) ||
        (argc > 4 && (iChanges < 1 || iChanges > 1000)))
        mFail(
            "usage: bench_decision_latency [stations 1-200] [decisions] [mounts] [changes a second 1-1000]");
    if (nMounts >= 0)
        mAdd_Mounts(nMounts);
    // The stations stand for other computers: their thread has the last core to itself, the
    // master's threads (and the run's own) the others. Sharing one, the scheduler would often put
    // the stations' thread, woken by the master's send, behind the master's thread on its core,
    // until that blocks: the measure would be of the master's thread not blocking, which no
    // station on a computer of its own waits for.
    const int nCores = static_cast<int>(std::thread::hardware_concurrency());
    if (nCores >= 2)
        mTake_Core(0, nCores - 2);
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);

    const std::string sFolder = mRun_Folder().path().toStdString() + "/Ax_TY";
    QDir().mkpath(QString::fromStdString(sFolder));
    qputenv("TYFOLDER", QByteArray::fromStdString(sFolder));
    const std::vector<ty::AthleteRecord> group = mGroup(50);
    mWrite_Group(sFolder + "/SESS01A_D.txt", group);
    mWrite_Group(sFolder + "/CURRENT_D.txt", group);

    int nBoxes = 0;
    ty::gSet_MsgBox_Handler([&](const ty::MsgBoxRequest& r) {
        ++nBoxes;
        std::fprintf(stderr, "message box: %s\n", r.sText.toLocal8Bit().constData());
        return ty::MsgBoxAnswer::No;
    });
    ty::gSet_Quit_Handler([] {});

    // The program's own start: splash, station selection, "Tally Master" without demonstration.
    ty::gWire_Program();
    ty::Main();
    ty::gfrmSplash().cmdGO->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ty::frmAdmin& admin = ty::gfrmAdmin();
    admin.tmrActivation_Timer();
    admin.optTask[0]->click();
    admin.chkDemo->setChecked(false);
    admin.cmdOK->click();
    if (ty::giAthlete_Count != 50 || ty::giSession_Number != 1)
        mFail("the master did not open the session (" + std::to_string(ty::giAthlete_Count) + " athletes)");
    if (!mbSpin_Until(
            [] {
                ty::TLYNetwork* net = ty::gTLY_Network_If_Loaded();
                return ty::gbNetwork_Valid && net && net->wsckDiscover->State() == ty::sckListening;
            },
            10000))
        mFail("the master does not listen (run inside scripts/netns.sh)");
    const std::string sMaster = ty::gMy_Host.sHostIP;
    const int lPort = ty::gTLY_Network().wsckDiscover->LocalPort;

    // Decisions that can be recorded: stop before the group runs out of attempts.
    const int nDecisions = nWanted;
    Stations stations(nStations, nDecisions);
    std::thread reader([&] {
        mTake_Core(nCores - 1, nCores - 1);
        stations.mRun(sMaster, lPort);
    });
    if (!mbSpin_Until([&] { return stations.greeted.load() == nStations; }, 60000))
        mFail("only " + std::to_string(stations.greeted.load()) + " stations were greeted");
    mSpin_For(300);

    std::atomic<bool> stop_Churn{false};
    std::thread churn;
    if (iChanges > 0)
        churn = std::thread([&] { mChurn_Mounts(iChanges, stop_Churn); });

    // When the decision's first burst of sends has left the master: what the stations' thread
    // takes longer than that is its own wake-up, not the master's.
    int64_t tSent = 0;
    ty::gServices.gEnd_Send_Burst = [fEnd = ty::gServices.gEnd_Send_Burst, &tSent] {
        if (fEnd)
            fEnd();
        if (tSent == 0)
            tSent = glNow_ns();
    };
    std::mt19937 random(12);
    std::vector<double> latency_ms, call_ms, save_ms, check_us, sent_ms;
    for (int k = 0; k < nDecisions; ++k) {
        int16_t iStart = 0, iLift = 0, iAttempt = 0;
        if (!ty::gbAttempt_Up(iStart, iLift, iAttempt))
            break;
        // A real master's event loop turns between decisions: timers, repaints, keep-alives.
        mSpin_For(20);
        tSent = 0;
        const int64_t t0 = glNow_ns();
        if (random() % 10 < 7)
            ty::gGood_Lift();
        else
            ty::gNo_Lift();
        const int64_t t1 = glNow_ns();
        if (!mbSpin_Until([&] { return stations.done_count[static_cast<size_t>(k)].load() == nStations; },
                          10000))
            mFail("decision " + std::to_string(k) + " did not reach every station");
        int64_t tLast = 0;
        for (int i = 0; i < nStations; ++i)
            tLast = std::max(tLast, stations.done_ns[static_cast<size_t>(k) * nStations + i].load(
                                        std::memory_order_relaxed));
        latency_ms.push_back(static_cast<double>(tLast - t0) / 1e6);
        call_ms.push_back(static_cast<double>(t1 - t0) / 1e6);
        sent_ms.push_back(static_cast<double>((tSent ? tSent : t1) - t0) / 1e6);
        const int64_t s0 = glNow_ns();
        ty::gWrite_Current();
        ty::gWrite_Session(ty::giSession_Number, ty::gsSession_Platform, false, false);
        save_ms.push_back(static_cast<double>(glNow_ns() - s0) / 1e6);
        // The data folder's write check alone, as every save of the decision asks it: its file
        // system asked on a thread of its own, and waited for.
        ty::EngineError error{};
        const int64_t c0 = glNow_ns();
        ty::gbData_Folder_May_Be_Written(ty::gsData_Folder + "/" + ty::gsCURRENT_FILE_NAME, error);
        check_us.push_back(static_cast<double>(glNow_ns() - c0) / 1e3);
    }
    stations.stop = true;
    reader.join();
    stop_Churn = true;
    if (churn.joinable())
        churn.join();

    if (nMounts >= 0)
        std::printf("mounts %5d  ", nMounts);
    if (iChanges > 0)
        std::printf("changes %3d/s  ", iChanges);
    std::printf(
        "stations %3d  decisions %3zu  all stations hold the items: p50 %6.2f ms  p99 %6.2f ms  max %6.2f ms"
        "  |  sent p50 %6.2f ms  p99 %6.2f ms  |  decision call p50 %6.2f ms  |  save p50 %6.2f ms  p99 "
        "%6.2f ms  |  write check p50 %6.1f us"
        "  p99 %6.1f us%s\n",
        nStations, latency_ms.size(), mPercentile(latency_ms, 50), mPercentile(latency_ms, 99),
        mPercentile(latency_ms, 100), mPercentile(sent_ms, 50), mPercentile(sent_ms, 99),
        mPercentile(call_ms, 50), mPercentile(save_ms, 50), mPercentile(save_ms, 99),
        mPercentile(check_us, 50), mPercentile(check_us, 99), nBoxes ? "  (message boxes were raised)" : "");
    std::fflush(stdout);
    mRemove_Run_Folder();
    std::_Exit(0); // the windows and sockets go with the process
}
