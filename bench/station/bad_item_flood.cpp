// What a flood of unreadable items costs the master while its queue of boxes is full, with the
// log of dropped boxes and without it.
//
// The real master (the program's own start-up and station selection window) opens a session left
// open in its data folder and listens on its real port; one station identifies itself as the
// Director over a real socket. For each run the Director sends a header the master refuses: its
// box comes up and the operator, away from the desk, leaves it up while 20 more refused headers
// come to wait behind it. Then the Director floods D different refused headers and I copies of
// one whose session number overflows, interleaved, and asks for the session list; every one of
// them is dropped. The run ends when the list comes back (the master has handled the whole flood)
// and its pending log batch is written; then the operator answers every box.
//
// After a first run not counted, each round is three runs side by side, each kind in each place in
// turn: with the log (the data folder known), with none known (standard error only), and with the
// log on a nearly full disk (a small file system of its own, mounted in a mount namespace of the
// bench's own and filled to less than the log's reserve), the log file removed before each. Standard error
// goes to a file of the run's folder. For each run: the master's main-thread CPU time and its longest loop
// stall (the longest gap between the ticks of a 1 ms timer) over the flood, its wall time and peak resident
// memory, and the log's size and the bytes written to standard error once the boxes are answered. Then the
// medians of each kind, their ratios, and whether the log costs within 1.2 of none, the nearly full disk
// within 1.1 of the roomy one (refusing costs no more than writing), the log within its cap, standard error
// within the dropped boxes' cap (and a few other lines), and the nearly full disk's log never written, with
// one reason told.
//
// Usage: bench_bad_item_flood [different] [identical] [rounds]   (run as root inside scripts/netns.sh)
//        defaults 100000 100000 5

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/program_wiring.h"
#include "engine/athlete_arrays.h"
#include "engine/athlete_data_string.h"
#include "engine/demo_session.h"
#include "engine/engine_state.h"
#include "engine/lift_order.h"
#include "engine/session_files.h"
#include "network/tcp_transport.h"
#include "platform/dropped_message_log.h"
#include "platform/message_box.h"
#include "platform/program_windows.h"
#include "platform/standard_error.h"
#include "shell/frm_admin.h"
#include "shell/frm_splash.h"
#include "shell/network_globals.h"
#include "shell/program_entry.h"
#include "shell/station_settings.h"

using Clock = std::chrono::steady_clock;

namespace {

// The run's data folder, removed also when the run fails (exit skips its destructor).
QTemporaryDir* gpRun_Folder = nullptr;
std::string gsSmall_Disk;   // mounted there, unmounted before the folder is removed
int giTerminal_Stderr = -1; // standard error as the bench was started with
// The lines of a run on standard error besides the dropped boxes' (counts, reasons, the boxes' total).
constexpr long long kStderr_Other_Lines = 4096;

void mRemove_Run_Folder() {
    if (!gsSmall_Disk.empty())
        ::umount2(gsSmall_Disk.c_str(), MNT_DETACH);
    if (gpRun_Folder)
        gpRun_Folder->remove();
}

[[noreturn]] void mFail(const std::string& sWhy) {
    if (giTerminal_Stderr >= 0)
        ::dup2(giTerminal_Stderr, STDERR_FILENO);
    std::fprintf(stderr, "bench_bad_item_flood: %s\n", sWhy.c_str());
    mRemove_Run_Folder();
    std::_Exit(1);
}

// A small file system of its own on sFolder, filled to lFree bytes free.
void mMount_Nearly_Full_Disk(const std::string& sFolder, long long lFree) {
    std::filesystem::create_directories(sFolder);
    if (::mount("tmpfs", sFolder.c_str(), "tmpfs", 0, "size=8m") != 0)
        mFail("a small disk cannot be mounted on " + sFolder + ": " + std::strerror(errno));
    gsSmall_Disk = sFolder;
    struct statvfs disk {};
    if (::statvfs(sFolder.c_str(), &disk) != 0)
        mFail("statvfs " + sFolder);
    const long long lNow = static_cast<long long>(disk.f_bavail) * static_cast<long long>(disk.f_frsize);
    std::ofstream filler(sFolder + "/filler", std::ios::binary);
    filler << std::string(static_cast<std::size_t>(std::max(0LL, lNow - lFree)), 'f');
    filler.close();
    if (!filler || ::statvfs(sFolder.c_str(), &disk) != 0 ||
        static_cast<long long>(disk.f_bavail) * static_cast<long long>(disk.f_frsize) >=
            ty::kDropped_Message_Log_Reserve)
        mFail("the small disk was not filled");
}

// Runs the master's event loop until the condition holds; false after iMax_ms.
template <class F> bool mbSpin_Until(F condition, int iMax_ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(iMax_ms);
    while (!condition()) {
        if (Clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// A line of /proc/self/status in kB ("VmHWM").
long mlStatus_kB(const std::string& sKey) {
    std::ifstream in("/proc/self/status");
    std::string sLine;
    while (std::getline(in, sLine))
        if (sLine.rfind(sKey + ":", 0) == 0)
            return std::atol(sLine.c_str() + sKey.size() + 1);
    return -1;
}

// Resets the peak, so that VmHWM tells the flood's peak alone.
void mReset_Peak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

double mdThread_CPU_Seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void mSend_All(int fd, const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = ::send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            mFail("send");
        done += static_cast<size_t>(n);
    }
}

std::string msItem(const std::string& s) {
    return s + "[EOD]";
}

// A header the master refuses, each name its own box.
std::string msRefused_Header(const std::string& sName) {
    return msItem("[SNW]1:" + sName + "..x");
}

// The session the demonstration's group A makes, as session 5 on MAIN, left open in the data folder.
void mWrite_Open_Session(const std::string& sFolder) {
    std::filesystem::create_directories(sFolder);
    ty::gsData_Folder = sFolder;
    ty::gbDemo_Mode = false;
    ty::gCURRENT.clear();
    for (const std::string& sLine : ty::gDemo_Group_A_Strings()) {
        ty::AthleteRecord a;
        if (!ty::gExtract_Athlete_Data_from_String(sLine, a))
            mFail("the demonstration's group does not read");
        a.iSession = 5;
        a.sPlatform = "MAIN";
        ty::gCURRENT.push_back(a);
    }
    ty::giSession_Number = 5;
    ty::gsSession_Platform = "MAIN";
    ty::giAthlete_Count = static_cast<int16_t>(ty::gCURRENT.size());
    ty::mPrepare_Session();
    ty::gTidy_and_Sort_CURRENT();
    if (!ty::gWrite_Session(5, "MAIN", false, false) || !ty::gWrite_Current())
        mFail("the session's files were not written");
}

struct Run {
    double dCPU = 0;      // s, the master's main thread
    double dStall = 0;    // s, the longest gap between ticks
    double dWall = 0;     // s
    long lPeak_kB = 0;    // resident, during the flood
    long long llLog = -1; // bytes; -1: no file
    long long llStderr = 0;
    std::string sNote; // the last box's last paragraph
    std::vector<std::string> reasons;
};

double mdMedian(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    const long nDifferent = argc > 1 ? std::atol(argv[1]) : 100000;
    const long nIdentical = argc > 2 ? std::atol(argv[2]) : 100000;
    const int nRounds = argc > 3 ? std::atoi(argv[3]) : 5;
    if (nDifferent < 0 || nIdentical < 0 || nRounds < 1)
        mFail("usage: bench_bad_item_flood [different] [identical] [rounds]");
    // Mounts of the bench's own, gone with it; taken while the process has one thread.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        mFail(std::string("no mount namespace of its own (run as root inside scripts/netns.sh): ") +
              std::strerror(errno));
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    QTemporaryDir dir;
    gpRun_Folder = &dir;
    qputenv("TYFOLDER", dir.path().toLocal8Bit());
    const std::string sData_Folder = dir.path().toStdString() + "/" + ty::kData_Folder_Name;
    const QString sLog = QString::fromStdString(sData_Folder + "/" + ty::kDropped_Messages_File_Name);
    // The nearly full disk: 2 MiB free, under the reserve but room for the whole log.
    const std::string sSmall_Disk = dir.path().toStdString() + "/small";
    mMount_Nearly_Full_Disk(sSmall_Disk, 2LL << 20);
    const QString sFull_Disk_Log = QString::fromStdString(sSmall_Disk + "/" + ty::kData_Folder_Name + "/" +
                                                          ty::kDropped_Messages_File_Name);
    std::filesystem::create_directories(sSmall_Disk + "/" + ty::kData_Folder_Name);

    int nBoxes = 0;
    QString sLast;
    std::function<void()> fWhile_Up;
    ty::gSet_MsgBox_Handler([&](const ty::MsgBoxRequest& r) {
        ++nBoxes;
        sLast = r.sText;
        // The first box of a run stays up, running the event loop, for the whole flood.
        if (fWhile_Up)
            std::exchange(fWhile_Up, nullptr)();
        return ty::MsgBoxAnswer::Ok;
    });
    ty::gSet_Quit_Handler([] {});

    ty::gWire_Program();
    mWrite_Open_Session(sData_Folder);
    ty::Main();
    ty::gfrmSplash().cmdGO->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ty::frmAdmin& admin = ty::gfrmAdmin();
    admin.tmrActivation_Timer();
    admin.optTask[0]->click();
    admin.chkDemo->setChecked(false);
    admin.cmdOK->click();
    if (!mbSpin_Until(
            [] {
                ty::TLYNetwork* net = ty::gTLY_Network_If_Loaded();
                return ty::gbNetwork_Valid && net && net->wsckDiscover->State() == ty::sckListening;
            },
            10000))
        mFail("the master does not listen (run inside scripts/netns.sh)");
    if (ty::gbDemo_Mode || ty::giSession_Number != 5)
        mFail("the master did not open session 5 on MAIN");
    const std::string sMaster = ty::gMy_Host.sHostIP;
    const int lPort = ty::gTLY_Network().wsckDiscover->LocalPort;
    if (nBoxes > 0)
        mFail("a box came up before the flood: " + sLast.toStdString());

    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.14", &local.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
        mFail("bind 127.0.0.14");
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(lPort));
    inet_pton(AF_INET, sMaster.c_str(), &to.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0)
        mFail("connect");
    mSend_All(fd, msItem("[HIN]127.0.0.14:DIRstation:DIR::"));
    if (!mbSpin_Until([] { return ty::gbDIR_Connected; }, 10000))
        mFail("the Director was not accepted");

    // What the master sends back is read on a thread of its own, so that its sends never stall on
    // a full socket; each session list it sends ends the run that asked for it.
    std::atomic<bool> stop{false};
    std::atomic<int> nLists{0};
    std::atomic<QEventLoop*> pRun_Loop{nullptr};
    std::thread reader([&] {
        char buf[65536];
        std::string sTail;
        while (!stop) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n == 0)
                break;
            if (n < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            std::string s = sTail + std::string(buf, static_cast<size_t>(n));
            for (size_t i = s.find("[SRS]"); i != std::string::npos; i = s.find("[SRS]", i + 1)) {
                ++nLists;
                if (QEventLoop* loop = pRun_Loop.load())
                    QMetaObject::invokeMethod(loop, &QEventLoop::quit, Qt::QueuedConnection);
            }
            sTail = s.size() > 4 ? s.substr(s.size() - 4) : s;
        }
    });
    mbSpin_Until([] { return false; }, 300);

    // Standard error of the floods to a file: a terminal would weigh on both kinds of run alike.
    giTerminal_Stderr = ::dup(STDERR_FILENO);
    const std::string sStderr = dir.path().toStdString() + "/stderr.txt";
    const int iStderr_File =
        ::open(sStderr.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (iStderr_File < 0 || ::dup2(iStderr_File, STDERR_FILENO) < 0)
        mFail("standard error cannot go to " + sStderr);

    enum Kind { kLog, kNo_Log, kFull_Disk };
    std::vector<Run> with_log, without_log, full_disk;
    int iRun = 0;
    auto run = [&](Kind kind) {
        Run r;
        const std::string sRun = "R" + std::to_string(iRun++) + "-";
        const QString sRun_Log = kind == kFull_Disk ? sFull_Disk_Log : sLog;
        QFile::remove(sRun_Log);
        ty::gSet_Dropped_Message_Log(kind == kNo_Log ? QString() : sRun_Log);
        if (::ftruncate(iStderr_File, 0) != 0)
            mFail("standard error's file cannot be emptied");
        fWhile_Up = [&] {
            std::string sWaiting;
            for (std::size_t i = 0; i < ty::kMax_Waiting_Message_Boxes; ++i)
                sWaiting += msRefused_Header(sRun + "W" + std::to_string(i));
            mSend_All(fd, sWaiting);
            if (!mbSpin_Until([] { return ty::giWaiting_Message_Boxes() == ty::kMax_Waiting_Message_Boxes; },
                              10000))
                mFail("the waiting boxes did not come");

            QEventLoop loop;
            QTimer ticks;
            ticks.setTimerType(Qt::PreciseTimer);
            ticks.setInterval(1);
            auto last = Clock::now();
            Clock::duration longest{};
            QObject::connect(&ticks, &QTimer::timeout, [&] {
                const auto now = Clock::now();
                longest = std::max(longest, now - last);
                last = now;
            });
            QTimer limit;
            limit.setSingleShot(true);
            bool bLate = false;
            QObject::connect(&limit, &QTimer::timeout, [&] {
                bLate = true;
                loop.quit();
            });
            const int nLists_Before = nLists;
            pRun_Loop = &loop;
            mReset_Peak();
            const double dCPU0 = mdThread_CPU_Seconds();
            const auto t0 = Clock::now();
            std::thread sender([&] {
                const std::string sIdentical = msItem("[SNW]99999:MAIN");
                std::string sChunk;
                for (long i = 0; i < std::max(nDifferent, nIdentical); ++i) {
                    if (i < nDifferent)
                        sChunk += msRefused_Header(sRun + "F" + std::to_string(i));
                    if (i < nIdentical)
                        sChunk += sIdentical;
                    if (sChunk.size() > 60000) {
                        mSend_All(fd, sChunk);
                        sChunk.clear();
                    }
                }
                mSend_All(fd, sChunk + msItem("[RQ1]"));
            });
            ticks.start();
            limit.start(600000);
            last = Clock::now();
            if (nLists == nLists_Before)
                loop.exec();
            // The batch of the turn that handled the last items.
            QCoreApplication::processEvents();
            r.dCPU = mdThread_CPU_Seconds() - dCPU0;
            r.dWall = std::chrono::duration<double>(Clock::now() - t0).count();
            r.dStall = std::chrono::duration<double>(longest).count();
            r.lPeak_kB = mlStatus_kB("VmHWM");
            pRun_Loop = nullptr;
            ticks.stop();
            sender.join();
            if (bLate)
                mFail("the flood was not handled in ten minutes");
        };
        const int nBoxes_Before = nBoxes;
        mSend_All(fd, msRefused_Header(sRun + "Up"));
        const std::size_t nExpected = 1 + ty::kMax_Waiting_Message_Boxes;
        if (!mbSpin_Until(
                [&] {
                    return !fWhile_Up && nBoxes - nBoxes_Before >= static_cast<int>(nExpected) &&
                           ty::giWaiting_Message_Boxes() == 0;
                },
                600000))
            mFail("the boxes were not all shown");
        mbSpin_Until([] { return false; }, 100);
        r.llLog = QFile::exists(sRun_Log) ? QFile(sRun_Log).size() : -1;
        r.llStderr = static_cast<long long>(std::filesystem::file_size(sStderr));
        r.sNote = sLast.section(QStringLiteral("\n\n"), -1).toStdString();
        // The reasons standard error gave for not writing the file.
        std::ifstream err(sStderr);
        for (std::string sLine; std::getline(err, sLine);)
            if (sLine.rfind("Dropped messages are not written to ", 0) == 0)
                r.reasons.push_back(sLine);
        (kind == kLog ? with_log : kind == kNo_Log ? without_log : full_disk).push_back(r);
        return r;
    };

    auto print = [](const char* sKind, const Run& r) {
        std::printf(
            "  %-9s main-thread CPU %7.3f s  longest stall %7.1f ms  wall %6.2f s  peak %7ld kB  log %s  "
            "stderr %lld bytes\n",
            sKind, r.dCPU, r.dStall * 1000, r.dWall, r.lPeak_kB,
            r.llLog < 0 ? "none" : (std::to_string(r.llLog) + " bytes").c_str(), r.llStderr);
        std::fflush(stdout);
    };
    std::printf("%ld different and %ld identical bad items from the Director, 20 boxes waiting, %d round%s\n",
                nDifferent, nIdentical, nRounds, nRounds == 1 ? "" : "s");
    // A first run, not counted, so that no kind pays for the master's first flood.
    print("warm-up", run(kLog));
    with_log.clear();
    for (int i = 0; i < nRounds; ++i) {
        std::printf("round %d\n", i + 1);
        // Each kind takes each place in the round in turn, so that none gains by its place.
        const Kind kinds[] = {kLog, kNo_Log, kFull_Disk};
        const char* const sKinds[] = {"log", "no log", "full disk"};
        for (int k = 0; k < 3; ++k) {
            const int iKind = (i + k) % 3;
            print(sKinds[iKind], run(kinds[iKind]));
        }
    }
    stop = true;
    reader.join();
    ::dup2(giTerminal_Stderr, STDERR_FILENO);

    auto median = [](const std::vector<Run>& runs, double Run::*field) {
        std::vector<double> v;
        for (const Run& r : runs)
            v.push_back(r.*field);
        return mdMedian(v);
    };
    const double dCPU_Log = median(with_log, &Run::dCPU), dCPU_None = median(without_log, &Run::dCPU);
    const double dStall_Log = median(with_log, &Run::dStall), dStall_None = median(without_log, &Run::dStall);
    long long llLog_Max = 0, llStderr_Max = 0;
    for (const Run& r : with_log)
        llLog_Max = std::max(llLog_Max, r.llLog);
    for (const auto* runs : {&with_log, &without_log, &full_disk})
        for (const Run& r : *runs)
            llStderr_Max = std::max(llStderr_Max, r.llStderr);
    const double dCPU_Ratio = dCPU_Log / std::max(dCPU_None, 1e-9);
    const double dStall_Ratio = dStall_Log / std::max(dStall_None, 1e-9);
    const double dCPU_Full = median(full_disk, &Run::dCPU), dStall_Full = median(full_disk, &Run::dStall);
    const double dCPU_Full_Ratio = dCPU_Full / std::max(dCPU_Log, 1e-9);
    const double dStall_Full_Ratio = dStall_Full / std::max(dStall_Log, 1e-9);
    bool bFull_Unwritten = true;
    for (const Run& r : full_disk)
        bFull_Unwritten = bFull_Unwritten && r.llLog < 0 && r.reasons.size() == 1 &&
                          r.reasons[0].find("less than") != std::string::npos;
    const bool bCPU = dCPU_Ratio <= 1.2, bStall = dStall_Ratio <= 1.2,
               bCap = llLog_Max <= ty::kDropped_Message_Log_Cap,
               bStderr_Cap = llStderr_Max <= ty::kDropped_Message_Stderr_Cap + kStderr_Other_Lines,
               bFull_CPU = dCPU_Full_Ratio <= 1.1, bFull_Stall = dStall_Full_Ratio <= 1.1;
    std::printf("last box, with the log: %s\n", with_log.back().sNote.c_str());
    std::printf("medians: main-thread CPU %.3f s with the log, %.3f s without: ratio %.2f (%s 1.2)\n",
                dCPU_Log, dCPU_None, dCPU_Ratio, bCPU ? "within" : "OVER");
    std::printf("         longest stall %.1f ms with the log, %.1f ms without: ratio %.2f (%s 1.2)\n",
                dStall_Log * 1000, dStall_None * 1000, dStall_Ratio, bStall ? "within" : "OVER");
    std::printf("log at most %lld bytes, cap %lld: %s\n", llLog_Max,
                static_cast<long long>(ty::kDropped_Message_Log_Cap), bCap ? "within" : "OVER");
    std::printf(
        "standard error at most %lld bytes, the dropped boxes' cap %lld and %lld for the other lines: %s\n",
        llStderr_Max, static_cast<long long>(ty::kDropped_Message_Stderr_Cap), kStderr_Other_Lines,
        bStderr_Cap ? "within" : "OVER");
    std::printf("last box, on the nearly full disk: %s\n", full_disk.back().sNote.c_str());
    std::printf("standard error, on the nearly full disk: %s\n",
                full_disk.back().reasons.empty() ? "(no reason)" : full_disk.back().reasons[0].c_str());
    std::printf(
        "nearly full disk: main-thread CPU %.3f s against %.3f s on the roomy disk: ratio %.2f (%s 1.1)\n",
        dCPU_Full, dCPU_Log, dCPU_Full_Ratio, bFull_CPU ? "within" : "OVER");
    std::printf("                  longest stall %.1f ms against %.1f ms: ratio %.2f (%s 1.1)\n",
                dStall_Full * 1000, dStall_Log * 1000, dStall_Full_Ratio, bFull_Stall ? "within" : "OVER");
    std::printf("                  log never written, one reason told: %s\n", bFull_Unwritten ? "yes" : "NO");
    std::fflush(stdout);
    // The process ends at once, past the folder's own removal.
    mRemove_Run_Folder();
    std::_Exit(bCPU && bStall && bCap && bStderr_Cap && bFull_CPU && bFull_Stall && bFull_Unwritten ? 0 : 2);
}
