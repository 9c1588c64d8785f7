// How far the session's own file runs behind the decisions on a USB stick whose every flush takes a
// while. A decision every two seconds changes the open group in memory and saves it as a decision does
// (CURRENT_D.txt, then the group file), through the program's own data folder and its file system's
// lane. Each rename of either file is noted with the decision it carries, and each flush of the
// folder with when it began and ended: a decision is in a file from the first rename that carries it,
// and on the disk from the end of the first flush of the folder begun after that rename (a power cut
// before it may lose the rename). For each flush time it reports, per file, the longest and the mean
// time from a decision to each, and the same for the decision on the disk in both files.
//
// The stick is the tests' simulated one (each flush of a file or folder waits its time, then is made),
// or with --stick a real one: an ext4 file system on a loop device over an image file whose every
// flush a FUSE file system of the bench's own answers late by that time (needs root). A flush time of
// 0 without --stick is the computer's own disk as it is; --busy writes to that disk all the while, as
// another program that writes a lot does.
//
// Usage: bench_slow_stick_lag [decisions] [flush ms ...] [--stick] [--busy]
//        (defaults: 20 decisions, 1000 and 3000 ms)

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "competition/slow_stick.h"
#include "data_folder/data_folder_lock.h"
#include "data_folder/data_folder_saves.h"
#include "engine/athlete_arrays.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/session_files.h"
#include "engine/text_files.h"
#include "platform/message_box.h"

using Clock = std::chrono::steady_clock;

namespace {

std::atomic<int> giFlush_ms{0};
std::atomic<bool> gbSimulated{true};

struct Rename {
    std::string sName;
    Clock::time_point at;
    int iMark = -1;
};

struct FolderFlush {
    Clock::time_point begun, ended;
};

struct Noted {
    std::mutex mutex;
    std::vector<Rename> renames;
    std::vector<FolderFlush> folder_Flushes;
};

Noted& gNoted() {
    static Noted noted;
    return noted;
}

// Every flush the writer makes: the simulated stick's waits first; a folder's flush noted.
int mFlush(int fd) {
    struct stat st {};
    const bool bFolder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    const Clock::time_point begun = Clock::now();
    if (gbSimulated)
        std::this_thread::sleep_for(std::chrono::milliseconds(giFlush_ms.load()));
    const int r = ::fsync(fd);
    if (bFolder) {
        std::lock_guard lock(gNoted().mutex);
        gNoted().folder_Flushes.push_back({begun, Clock::now()});
    }
    return r;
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

void mTurn_Loop(int iMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(iMs);
    while (Clock::now() < end) {
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(1);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

struct Figures {
    double dLongest = 0;
    double dMean = 0;
    bool bAll = true;
};

Figures mFigures(const std::vector<Clock::time_point>& made, const std::vector<Clock::time_point>& at) {
    Figures f;
    for (std::size_t i = 0; i < made.size(); ++i) {
        if (at[i] == Clock::time_point::max()) {
            f.bAll = false;
            continue;
        }
        const double d = std::chrono::duration<double>(at[i] - made[i]).count();
        f.dLongest = std::max(f.dLongest, d);
        f.dMean += d / static_cast<double>(made.size());
    }
    return f;
}

// Writes to the computer's own disk all the while, as another program that writes a lot does: a file
// of 256 MiB written again and again, never flushed by this program.
class BusyDisk {
public:
    explicit BusyDisk(const std::string& sFile) : msFile(sFile) {
        mThread = std::thread([this] {
            std::vector<char> chunk(1 << 20, 'x');
            while (!mbStop) {
                const int fd = ::open(msFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
                for (int i = 0; fd >= 0 && i < 256 && !mbStop; ++i)
                    if (::write(fd, chunk.data(), chunk.size()) < 0)
                        break;
                if (fd >= 0)
                    ::close(fd);
            }
        });
    }
    ~BusyDisk() {
        mbStop = true;
        mThread.join();
        ::unlink(msFile.c_str());
    }

private:
    std::string msFile;
    std::atomic<bool> mbStop{false};
    std::thread mThread;
};

void mRun(int iFlush_ms, int nDecisions, ty::competition::SlowStick* pStick) {
    const std::vector<std::string> names{"CURRENT_D.txt", "SESS01A_D.txt"};
    ty::gCURRENT[1].sFamily_Name = "MARK0";
    ty::gWrite_Current_and_Session(false);
    mTurn_Loop(200);
    while (ty::gbSaves_Waiting())
        mTurn_Loop(10);
    {
        std::lock_guard lock(gNoted().mutex);
        gNoted().renames.clear();
        gNoted().folder_Flushes.clear();
    }
    giFlush_ms = iFlush_ms;
    if (pStick)
        pStick->gSet_Flush(std::chrono::milliseconds(iFlush_ms));

    std::vector<Clock::time_point> made(static_cast<std::size_t>(nDecisions) + 1);
    for (int i = 1; i <= nDecisions; ++i) {
        ty::gCURRENT[1].sFamily_Name = "MARK" + std::to_string(i);
        made[static_cast<std::size_t>(i)] = Clock::now();
        ty::gWrite_Current_and_Session(false);
        mTurn_Loop(2000);
    }
    const Clock::time_point give_up = Clock::now() + std::chrono::seconds(300);
    while (ty::gbSaves_Waiting() && Clock::now() < give_up)
        mTurn_Loop(10);
    // The last folder flush ends after the last answer.
    mTurn_Loop(pStick || gbSimulated ? 3 * iFlush_ms + 500 : 500);
    if (pStick)
        pStick->gSet_Flush(std::chrono::milliseconds(0));
    made.erase(made.begin());

    std::vector<Rename> renames;
    std::vector<FolderFlush> flushes;
    {
        std::lock_guard lock(gNoted().mutex);
        renames = gNoted().renames;
        flushes = gNoted().folder_Flushes;
    }
    const auto durable = [&flushes](Clock::time_point renamed) {
        Clock::time_point at = Clock::time_point::max();
        for (const FolderFlush& f : flushes)
            if (f.begun >= renamed)
                at = std::min(at, f.ended);
        return at;
    };
    std::printf("flush %5d ms%s, %d decisions every 2 s:\n", iFlush_ms,
                pStick        ? " (ext4 stick)"
                : gbSimulated ? " (simulated)"
                              : " (this disk)",
                nDecisions);
    std::vector<Clock::time_point> both_durable(made.size(), Clock::time_point::min());
    for (const std::string& sName : names) {
        std::vector<Clock::time_point> in_file(made.size(), Clock::time_point::max());
        std::vector<Clock::time_point> on_disk(made.size(), Clock::time_point::max());
        for (const Rename& r : renames) {
            if (r.sName != sName)
                continue;
            for (int i = 1; i <= r.iMark && i <= nDecisions; ++i) {
                const std::size_t k = static_cast<std::size_t>(i) - 1;
                in_file[k] = std::min(in_file[k], r.at);
                on_disk[k] = std::min(on_disk[k], durable(r.at));
            }
        }
        for (std::size_t k = 0; k < made.size(); ++k)
            both_durable[k] = std::max(both_durable[k], on_disk[k]);
        const Figures f_in = mFigures(made, in_file), f_on = mFigures(made, on_disk);
        std::printf("  %-16s in the file: longest %6.2f s, mean %6.2f s; on the disk: longest %6.2f s, "
                    "mean %6.2f s%s\n",
                    sName.c_str(), f_in.dLongest, f_in.dMean, f_on.dLongest, f_on.dMean,
                    f_in.bAll && f_on.bAll ? "" : " (some decisions never reached it)");
    }
    const Figures f_both = mFigures(made, both_durable);
    std::printf("  each decision on the disk in both files: longest %6.2f s, mean %6.2f s%s\n",
                f_both.dLongest, f_both.dMean, f_both.bAll ? "" : " (some decisions never reached them)");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int nDecisions = 0;
    bool bStick = false, bBusy = false;
    std::vector<int> flushes;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--stick") == 0)
            bStick = true;
        else if (std::strcmp(argv[i], "--busy") == 0)
            bBusy = true;
        else if (nDecisions == 0)
            nDecisions = std::max(1, std::atoi(argv[i]));
        else
            flushes.push_back(std::max(0, std::atoi(argv[i])));
    }
    if (nDecisions == 0)
        nDecisions = 20;
    if (flushes.empty())
        flushes = {1000, 3000};
    gbSimulated = !bStick && std::any_of(flushes.begin(), flushes.end(), [](int i) { return i > 0; });

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "bench_slow_stick_lag: no temporary folder\n");
        return 1;
    }
    std::unique_ptr<ty::competition::SlowStick> stick;
    std::string sData = dir.path().toStdString();
    if (bStick) {
        stick = std::make_unique<ty::competition::SlowStick>(sData + "/work", sData + "/stick",
                                                             std::chrono::milliseconds(0));
        if (!stick->gbReady()) {
            std::fprintf(stderr, "bench_slow_stick_lag: no stick: %s\n", stick->gsWhy().c_str());
            return 1;
        }
        sData = stick->gsMount_Point();
    }
    std::unique_ptr<BusyDisk> busy;
    if (bBusy)
        busy = std::make_unique<BusyDisk>(dir.path().toStdString() + "/busy.bin");
    qputenv("TYFOLDER", QByteArray::fromStdString(sData));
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
    ty::gInstall_Data_Folder();
    if (!ty::gbTake_Data_Folder()) {
        std::fprintf(stderr, "bench_slow_stick_lag: the data folder in %s was not taken\n", sData.c_str());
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
    ty::gSet_File_Flush(mFlush);
    ty::gSet_Text_File_Renamed_Watcher([](const std::string& sPath) {
        Rename r;
        r.at = Clock::now();
        r.sName = sPath.substr(sPath.find_last_of('/') + 1);
        r.iMark = miMark(msRead(sPath));
        std::lock_guard lock(gNoted().mutex);
        gNoted().renames.push_back(r);
    });
    for (int iFlush : flushes)
        mRun(iFlush, nDecisions, stick.get());
    ty::gSet_Text_File_Renamed_Watcher({});
    ty::gSet_File_Flush(nullptr);
    ty::gRelease_Data_Folder();
    // The lock's let-go, queued behind the saves, is done before the stick goes.
    mTurn_Loop(500);
    return 0;
}
