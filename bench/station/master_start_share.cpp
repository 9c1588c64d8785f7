// How long the master takes to start with its data folder on a share that answers, as the folder's
// stored sessions grow: the program's own start (its data folder searched for, taken and locked,
// the splash shown), then the operator's choice of "Tally Master" in the station selection until
// the master's window shows, its list of stored sessions read from every session file. Beside each
// time, the hand-overs between the program's thread and the file systems' lanes: how often the
// program's thread blocked waiting for an answer of the share's lane (and of any other file
// system's), and how many answers the lanes posted back to it (a question asked within an act of
// the operator's, as both starts are, is waited for in the event loop, and its answer comes so).
//
// The share is the tests' FUSE file system over a folder of the run's own, every call passed
// through at once: nothing held, nothing late unless --late gives each call a delay (a share's
// round trip), and the kernel keeps no attributes unless --cache gives their time in seconds (a
// share's client keeps them a while: sshfs a second). The data folder holds that many session files
// (10 athletes each, none open), and nothing else. Each run is a process of its own, with a mount
// namespace of its own that takes the share along when it ends.
//
// Usage: bench_master_start_share [runs] [session files ...] [--late ms] [--cache s]
//        (defaults: 5 runs, 200 and 0 files; run as root inside scripts/netns.sh)

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/program_wiring.h"
#include "competition/held_file_system.h"
#include "engine/athlete_data_string.h"
#include "engine/engine_state.h"
#include "engine/session_names.h"
#include "platform/descriptor_paths.h"
#include "platform/file_system_questions.h"
#include "platform/message_box.h"
#include "platform/program_windows.h"
#include "platform/standard_descriptors.h"
#include "platform/standard_error.h"
#include "platform/stop_requests.h"
#include "shell/frm_admin.h"
#include "shell/frm_splash.h"
#include "shell/program_entry.h"
#include "shell/task_slots.h"
#include "shell/task_window.h"

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

double mdMs(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

std::string msLoad() {
    std::ifstream in("/proc/loadavg");
    std::string s1, s5, s15;
    in >> s1 >> s5 >> s15;
    return s1 + " " + s5 + " " + s15;
}

// A group of 10 in session iSession on platform "A".
void mWrite_Session_File(const fs::path& folder, int iSession) {
    std::ofstream out(folder /
                          ty::gsSession_FileName(static_cast<int16_t>(iSession), "A", "", "_D").substr(1),
                      std::ios::binary);
    for (int i = 1; i <= 10; ++i) {
        ty::AthleteRecord a;
        a.iSession = static_cast<int16_t>(iSession);
        a.sPlatform = "A";
        a.iStart_Number = static_cast<int16_t>(i);
        a.iLot = static_cast<int16_t>(i);
        a.sSex = "m";
        a.sFamily_Name = "ATHLETE" + std::to_string(i);
        a.sGiven_Name = "Given";
        a.sDisplay_Name = a.sFamily_Name + " Given";
        a.iBirth_Year = 1998;
        a.sCategory = "89";
        a.sGroup = "A";
        a.sNation = "GER";
        a.sngBody_Weight = 80.0f + static_cast<float>(i);
        a.sngSN1_Declaration = 100.0f + static_cast<float>(i);
        a.sngCJ1_Declaration = 130.0f + static_cast<float>(i);
        std::string sLine;
        ty::gWrite_Athlete_Data_to_String(a, sLine);
        out << sLine << "\r\n";
    }
}

// Counts the calls queued to each object of the program's thread, an application-wide filter.
class QueuedCalls : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MetaCall)
            ++counted[watched];
        return false;
    }
    // Those to the file systems' questions' receiver: the one plain QObject of the application's that
    // owns a timer (its silence's).
    int giAnswers_Posted() const {
        int n = 0;
        for (QObject* child : QCoreApplication::instance()->children())
            if (std::strcmp(child->metaObject()->className(), "QObject") == 0 && child->findChild<QTimer*>())
                if (const auto it = counted.find(child); it != counted.end())
                    n += it->second;
        return n;
    }
    std::map<QObject*, int> counted;
};

// Turns the event loop until the condition holds, 10 s at most.
template <class F> bool mbSpin_Until(F condition) {
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (Clock::now() > end)
            return false;
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(1);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// One run, in this process: prints "ok <ms> <share waits> <other waits> <answers posted>" for the
// program's start, then the same for the master's, or "failed <why>".
int miOne_Run(int argc, char** argv, int nFiles, int iLate_ms, double dCache) {
    // A mount namespace of the run's own, made before any thread: the share goes with the process.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        std::printf("failed no mount namespace of its own (run as root): %s\n", std::strerror(errno));
        return 1;
    }
    const fs::path root = fs::temp_directory_path() / ("tystartshare-" + std::to_string(::getpid()));
    fs::remove_all(root);
    for (const char* sFolder : {"backing/Ax_TY", "share", "home"})
        fs::create_directories(root / sFolder);
    for (int i = 1; i <= nFiles; ++i)
        mWrite_Session_File(root / "backing" / "Ax_TY", i);
    const auto fFail = [&root](const std::string& sWhy) {
        std::printf("failed %s\n", sWhy.c_str());
        std::fflush(stdout);
        ::umount2((root / "share").c_str(), MNT_DETACH);
        fs::remove_all(root);
        std::_Exit(1);
    };

    ty::gOpen_Closed_Standard_Descriptors();
    ty::gBlock_Stop_Signals();
    ty::gUse_Stderr_Writer();
    auto share = std::make_unique<ty::competition::HeldFileSystem>((root / "backing").string(),
                                                                   (root / "share").string(), dCache);
    if (!share->gbMounted())
        fFail("the share cannot be made here: " + share->gsWhy());
    if (iLate_ms > 0)
        share->gLate(std::chrono::milliseconds(iLate_ms));
    qputenv("TYFOLDER", QByteArray::fromStdString((root / "share" / "Ax_TY").string()));
    qputenv("HOME", QByteArray::fromStdString((root / "home").string()));
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    int nBoxes = 0;
    ty::gSet_MsgBox_Handler([&nBoxes](const ty::MsgBoxRequest& r) {
        ++nBoxes;
        std::fprintf(stderr, "message box: %s: %s\n", r.sTitle.toLocal8Bit().constData(),
                     r.sText.toLocal8Bit().constData());
        return ty::MsgBoxAnswer::No;
    });
    ty::gSet_Quit_Handler([] {});
    std::map<std::string, int> waits;
    ty::gSet_Program_Thread_Waits([&waits](const std::string& sFile_System) { ++waits[sFile_System]; });
    QueuedCalls queued;
    app.installEventFilter(&queued);
    ty::gWire_Program();
    if (!ty::gbWiring_Complete())
        fFail("the program's wiring is not complete");

    // The program's start, as main makes it, until the splash shows.
    const Clock::time_point t0 = Clock::now();
    ty::Main();
    const Clock::time_point t1 = Clock::now();
    if (ty::gbProgram_Ending() || !ty::gfrmSplash().isVisible())
        fFail("the program did not start (its data folder refused?)");
    const std::string sShare = ty::gsFile_System_at(ty::gsData_Folder);
    if (!sShare.starts_with("share "))
        fFail("the data folder's file system is \"" + sShare + "\", not a share");
    const std::map<std::string, int> program_Waits = waits;
    const int nProgram_Posted = queued.giAnswers_Posted();
    // The operator reads the splash a while: what the start handed over without waiting is done.
    mbSpin_Until([&sShare] { return !ty::gbFile_System_Busy(sShare); });
    waits.clear();
    queued.counted.clear();

    // "GO", then "Tally Master" in the station selection, without demonstration, and "OK".
    ty::gfrmSplash().cmdGO->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ty::frmAdmin& admin = ty::gfrmAdmin();
    admin.tmrActivation_Timer();
    admin.optTask[0]->click();
    admin.chkDemo->setChecked(false);
    const Clock::time_point t2 = Clock::now();
    admin.cmdOK->click();
    const Clock::time_point t3 = Clock::now();
    const std::map<std::string, int> master_Waits = waits;
    const int nMaster_Posted = queued.giAnswers_Posted();
    const long nListed = std::count_if(ty::gSession_Status_Table.begin(), ty::gSession_Status_Table.end(),
                                       [](const ty::SessionStatus& row) { return row.iSession >= 1; });
    if (!ty::gfrmTallyMaster || !ty::gfrmTallyMaster->isVisible())
        fFail("the master's window does not show");
    if (nListed != nFiles)
        fFail("the master lists " + std::to_string(nListed) + " stored sessions, not " +
              std::to_string(nFiles));
    if (nBoxes > 0)
        fFail(std::to_string(nBoxes) + " message boxes were raised");

    const auto on = [&sShare](const std::map<std::string, int>& counted, bool bShare) {
        int n = 0;
        for (const auto& [sName, iCount] : counted)
            if ((sName == sShare) == bShare)
                n += iCount;
        return n;
    };
    std::printf("ok %.1f %d %d %d %.1f %d %d %d\n", mdMs(t0, t1), on(program_Waits, true),
                on(program_Waits, false), nProgram_Posted, mdMs(t2, t3), on(master_Waits, true),
                on(master_Waits, false), nMaster_Posted);
    std::fflush(stdout);
    // The share goes first (what the program still has open there fails from now on), then its folder.
    ty::gSet_Program_Thread_Waits({});
    app.removeEventFilter(&queued);
    share.reset();
    fs::remove_all(root);
    std::_Exit(0); // the windows and the lanes go with the process
}

} // namespace

int main(int argc, char** argv) {
    int nRuns = 0, iLate_ms = 0;
    double dCache = 0;
    std::vector<int> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--one") == 0 && i + 3 < argc)
            return miOne_Run(argc, argv, std::atoi(argv[i + 1]), std::atoi(argv[i + 2]),
                             std::atof(argv[i + 3]));
        if (std::strcmp(argv[i], "--late") == 0 && i + 1 < argc)
            iLate_ms = std::max(0, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--cache") == 0 && i + 1 < argc)
            dCache = std::max(0.0, std::atof(argv[++i]));
        else if (nRuns == 0)
            nRuns = std::max(1, std::atoi(argv[i]));
        else
            files.push_back(std::clamp(std::atoi(argv[i]), 0, 32767));
    }
    if (nRuns == 0)
        nRuns = 5;
    if (files.empty())
        files = {200, 0};
    char sSelf[4096] = {};
    if (::readlink("/proc/self/exe", sSelf, sizeof sSelf - 1) <= 0) {
        std::fprintf(stderr, "bench_master_start_share: /proc/self/exe cannot be read\n");
        return 1;
    }
    std::printf("share: every call at once%s, attributes kept %.1f s; load before: %s\n",
                iLate_ms > 0 ? (" after " + std::to_string(iLate_ms) + " ms").c_str() : "", dCache,
                msLoad().c_str());
    std::printf(
        "per start: wall ms median [min-max]; the program's thread's blocking waits on the share's lane "
        "(and on others'); answers the lanes posted to it\n");
    int iFailed = 0;
    for (int nFiles : files) {
        // [0]: the program's start, [1]: the master's.
        std::vector<double> ms[2];
        std::vector<int> share_Waits[2], other_Waits[2], posted[2];
        for (int r = 0; r < nRuns; ++r) {
            const std::string sCommand = std::string("'") + sSelf + "' --one " + std::to_string(nFiles) +
                                         " " + std::to_string(iLate_ms) + " " + std::to_string(dCache);
            FILE* child = ::popen(sCommand.c_str(), "r");
            char sLine[512] = {};
            const bool bRead = child && std::fgets(sLine, sizeof sLine, child);
            if (child)
                ::pclose(child);
            double d[2] = {};
            int w[2] = {}, o[2] = {}, p[2] = {};
            if (!bRead || std::sscanf(sLine, "ok %lf %d %d %d %lf %d %d %d", &d[0], &w[0], &o[0], &p[0],
                                      &d[1], &w[1], &o[1], &p[1]) != 8) {
                std::fprintf(stderr, "run with %d files: %s", nFiles, bRead ? sLine : "no answer\n");
                ++iFailed;
                continue;
            }
            for (int k = 0; k < 2; ++k) {
                ms[k].push_back(d[k]);
                share_Waits[k].push_back(w[k]);
                other_Waits[k].push_back(o[k]);
                posted[k].push_back(p[k]);
            }
        }
        if (ms[0].empty())
            continue;
        const auto range = [](const auto& v, const char* sFormat) {
            const auto [low, high] = std::minmax_element(v.begin(), v.end());
            char s[80];
            auto sorted = v;
            std::sort(sorted.begin(), sorted.end());
            std::snprintf(s, sizeof s, sFormat, sorted[sorted.size() / 2], *low, *high);
            return std::string(s);
        };
        for (int k = 0; k < 2; ++k)
            std::printf("%5d files  %-16s %-24s waits %-14s (%s)  posted %s  (%zu runs)\n", nFiles,
                        k == 0 ? "program's start" : "master's start",
                        range(ms[k], "%.1f [%.1f-%.1f]").c_str(), range(share_Waits[k], "%d [%d-%d]").c_str(),
                        range(other_Waits[k], "%d [%d-%d]").c_str(), range(posted[k], "%d [%d-%d]").c_str(),
                        ms[k].size());
        std::fflush(stdout);
    }
    std::printf("load after: %s\n", msLoad().c_str());
    return iFailed == 0 ? 0 : 1;
}
