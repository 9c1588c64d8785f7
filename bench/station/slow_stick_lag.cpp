// How far the session's own file runs behind the decisions on a USB stick whose every flush takes a
// while: the tests' slow stick, each flush of a file, a folder or a file system waiting its time
// before it is made. A decision every two seconds changes the open group in memory and saves it as
// a decision does (CURRENT_D.txt, then the group file), through the program's own data folder and
// its file system's lane; a thread of its own reads both files every few milliseconds and notes when
// each decision is first in each. For each flush time it reports, per file, the longest and the mean
// time from a decision to its being in the file, and how long after the last decision both files
// held it.
//
// Usage: bench_slow_stick_lag [decisions] [flush ms ...]   (defaults: 20 decisions, 1000 and 3000 ms)

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/athlete_arrays.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/session_files.h"
#include "engine/text_files.h"
#include "platform/message_box.h"
#include "shell/data_folder_lock.h"
#include "shell/data_folder_saves.h"

using Clock = std::chrono::steady_clock;

namespace {

std::atomic<int> giFlush_ms{0};

// The tests' slow stick: each flush waits, then is made.
int mSlow_Flush(int fd) {
    std::this_thread::sleep_for(std::chrono::milliseconds(giFlush_ms.load()));
    return ::fsync(fd);
}

void mTurn_Loop(int iMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(iMs);
    while (Clock::now() < end) {
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(1);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

std::string msRead(const std::string& sPath) {
    std::ifstream in(sPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The decision a file holds: the number after "MARK" in its first athlete's family name, -1 when none.
int miMark(const std::string& data) {
    const std::size_t i = data.find("MARK");
    return i == std::string::npos ? -1 : std::atoi(data.c_str() + i + 4);
}

struct Figures {
    double dLongest = 0;
    double dMean = 0;
};

// Per file, when each decision was first seen in it.
struct Seen {
    std::mutex mutex;
    std::vector<Clock::time_point> at;
};

Figures mFigures(const std::vector<Clock::time_point>& made, const std::vector<Clock::time_point>& seen) {
    Figures f;
    for (std::size_t i = 0; i < made.size(); ++i) {
        const double d = std::chrono::duration<double>(seen[i] - made[i]).count();
        f.dLongest = std::max(f.dLongest, d);
        f.dMean += d / static_cast<double>(made.size());
    }
    return f;
}

void mRun(int iFlush_ms, int nDecisions, const std::string& sFolder) {
    const std::string sCurrent = sFolder + "/CURRENT_D.txt", sGroup = sFolder + "/SESS01A_D.txt";
    ty::gCURRENT[1].sFamily_Name = "MARK0";
    ty::gWrite_Current_and_Session(false);
    mTurn_Loop(200);
    while (ty::gbSaves_Waiting())
        mTurn_Loop(10);
    giFlush_ms = iFlush_ms;
    ty::gSet_File_Flush(mSlow_Flush);

    const std::vector<std::string> paths{sCurrent, sGroup};
    std::vector<Seen> seen(paths.size());
    for (Seen& s : seen)
        s.at.assign(static_cast<std::size_t>(nDecisions) + 1, Clock::time_point::max());
    std::atomic<bool> bStop{false};
    std::thread reader([&] {
        std::vector<int> last(paths.size(), 0);
        while (!bStop) {
            const Clock::time_point now = Clock::now();
            for (std::size_t f = 0; f < paths.size(); ++f) {
                const int iMark = miMark(msRead(paths[f]));
                std::lock_guard lock(seen[f].mutex);
                for (int i = last[f] + 1; i <= iMark && i <= nDecisions; ++i)
                    seen[f].at[static_cast<std::size_t>(i)] = now;
                last[f] = std::max(last[f], iMark);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });

    std::vector<Clock::time_point> made(static_cast<std::size_t>(nDecisions) + 1);
    for (int i = 1; i <= nDecisions; ++i) {
        ty::gCURRENT[1].sFamily_Name = "MARK" + std::to_string(i);
        made[static_cast<std::size_t>(i)] = Clock::now();
        ty::gWrite_Current_and_Session(false);
        mTurn_Loop(2000);
    }
    const auto all_seen = [&] {
        for (Seen& s : seen) {
            std::lock_guard lock(s.mutex);
            if (s.at.back() == Clock::time_point::max())
                return false;
        }
        return true;
    };
    const Clock::time_point give_up = Clock::now() + std::chrono::seconds(120);
    while ((!all_seen() || ty::gbSaves_Waiting()) && Clock::now() < give_up)
        mTurn_Loop(10);
    bStop = true;
    reader.join();
    ty::gSet_File_Flush(nullptr);

    made.erase(made.begin());
    std::printf("flush %5d ms, %d decisions every 2 s:\n", iFlush_ms, nDecisions);
    for (std::size_t f = 0; f < paths.size(); ++f) {
        std::vector<Clock::time_point> at(seen[f].at.begin() + 1, seen[f].at.end());
        if (std::find(at.begin(), at.end(), Clock::time_point::max()) != at.end()) {
            std::printf("  %-16s some decisions never reached it\n",
                        paths[f].substr(sFolder.size() + 1).c_str());
            continue;
        }
        const Figures fig = mFigures(made, at);
        std::printf(
            "  %-16s behind the decisions: longest %6.2f s, mean %6.2f s; the last one after %6.2f s\n",
            paths[f].substr(sFolder.size() + 1).c_str(), fig.dLongest, fig.dMean,
            std::chrono::duration<double>(at.back() - made.back()).count());
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int nDecisions = 20;
    std::vector<int> flushes;
    if (argc > 1)
        nDecisions = std::max(1, std::atoi(argv[1]));
    for (int i = 2; i < argc; ++i)
        flushes.push_back(std::max(0, std::atoi(argv[i])));
    if (flushes.empty())
        flushes = {1000, 3000};

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "bench_slow_stick_lag: no temporary folder\n");
        return 1;
    }
    qputenv("TYFOLDER", dir.path().toLocal8Bit());
    ty::gSet_MsgBox_Handler([](const ty::MsgBoxRequest& r) {
        std::fprintf(stderr, "box: %s: %s\n", r.sTitle.toStdString().c_str(), r.sText.toStdString().c_str());
        return ty::MsgBoxAnswer::Ok;
    });
    ty::gServices.gShow_Error_Box = [](const std::string& sTitle, const std::string& sText,
                                       ty::CompetitionMessage) {
        std::fprintf(stderr, "box: %s: %s\n", sTitle.c_str(), sText.c_str());
    };
    ty::gInitialize_Global_Variables();
    ty::gInitialize_Session();
    if (!ty::gbTake_Data_Folder()) {
        std::fprintf(stderr, "bench_slow_stick_lag: the data folder %s was not taken\n",
                     dir.path().toStdString().c_str());
        return 1;
    }
    ty::giSession_Number = 1;
    ty::gsSession_Platform = "A";
    ty::gCURRENT.assign(1, ty::AthleteRecord{});
    for (int i = 1; i <= 20; ++i) {
        ty::AthleteRecord a;
        a.iSession = 1;
        a.sPlatform = "A";
        a.iStart_Number = static_cast<int16_t>(i);
        a.iLot = static_cast<int16_t>(i);
        a.sFamily_Name = "ATHLETE" + std::to_string(i);
        a.sGiven_Name = "Given";
        a.sDisplay_Name = a.sFamily_Name + " Given";
        a.sCategory = "89";
        a.sngSN1_Declaration = 100.0f + static_cast<float>(i);
        a.sngCJ1_Declaration = 130.0f + static_cast<float>(i);
        ty::gCURRENT.push_back(a);
    }
    for (int iFlush : flushes)
        mRun(iFlush, nDecisions, ty::gsData_Folder_Path);
    ty::gRelease_Data_Folder();
    return 0;
}
