// What a question to a file system's lane costs: the reads of a session open (many small reads
// in sequence, each waited for, on the program's thread and within an operator's act), the same
// read asked at once where the caller is, an empty question on a lane against one asked at once,
// and how soon a save's answer is heard on the program's thread once its call has ended. Each
// benchmark counts the threads its lane made.
//
// Usage: bench_file_system_lanes [Google Benchmark flags]

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/file_system_questions.h"
#include "platform/share_wait.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFiles = 200;

// The session files a session open reads: small files in a folder of the run's own.
class SessionFiles {
public:
    SessionFiles() {
        for (int i = 0; i < kFiles; ++i) {
            const std::string sPath = mFolder.path().toStdString() + "/session_" + std::to_string(i) + ".txt";
            const int fd = ::open(sPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const std::string sLine(180, 'x');
            if (fd < 0 || ::write(fd, sLine.data(), sLine.size()) != static_cast<ssize_t>(sLine.size()))
                std::abort();
            ::close(fd);
            mPaths.push_back(sPath);
        }
    }
    // Reads file i whole; the bytes read.
    long glRead(int i) const {
        const int fd = ::open(mPaths[i % kFiles].c_str(), O_RDONLY);
        if (fd < 0)
            return -1;
        char buffer[512];
        const long n = ::read(fd, buffer, sizeof buffer);
        ::close(fd);
        return n;
    }

private:
    QTemporaryDir mFolder;
    std::vector<std::string> mPaths;
};

const SessionFiles& mFiles() {
    static const SessionFiles files;
    return files;
}

// The distinct threads that ran a benchmark's questions.
class Threads {
public:
    void gSeen() {
        std::lock_guard lock(mMutex);
        mThreads.insert(::gettid());
    }
    double gdCount() const {
        std::lock_guard lock(mMutex);
        return static_cast<double>(mThreads.size());
    }

private:
    mutable std::mutex mMutex;
    std::set<pid_t> mThreads;
};

std::string msFile_System(const char* sKind, const benchmark::State& state) {
    static int n = 0;
    return std::string(sKind) + " bench " + std::to_string(state.thread_index()) + " " + std::to_string(++n);
}

// A read of a session open outside an act: asked and waited for, the patience at most.
void BM_Read_Waited_On_Lane(benchmark::State& state) {
    const std::string sShare = msFile_System("share", state);
    Threads threads;
    int i = 0;
    for (auto _ : state) {
        long lRead = 0;
        const ty::Asked asked = ty::gAsk_File_System({sShare,
                                                      [&lRead, &threads, i] {
                                                          threads.gSeen();
                                                          lRead = mFiles().glRead(i);
                                                      }},
                                                     ty::FileSystemWait::Patience());
        if (asked != ty::Asked::Answered || lRead <= 0)
            state.SkipWithError("a read did not answer");
        ++i;
    }
    state.counters["threads"] = threads.gdCount();
}
BENCHMARK(BM_Read_Waited_On_Lane)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The same read within an operator's act (Open Session), as the session open asks it.
void BM_Read_Within_Act(benchmark::State& state) {
    const std::string sShare = msFile_System("share", state);
    const ty::ShareWaitAct act(QStringLiteral("Open Session"), ty::ActHolds::Items);
    Threads threads;
    int i = 0;
    for (auto _ : state) {
        long lRead = 0;
        if (!ty::gbAsk_And_Wait(sShare,
                                [&lRead, &threads, i] {
                                    threads.gSeen();
                                    lRead = mFiles().glRead(i);
                                }) ||
            lRead <= 0)
            state.SkipWithError("a read did not answer");
        ++i;
    }
    state.counters["threads"] = threads.gdCount();
}
BENCHMARK(BM_Read_Within_Act)->Iterations(400)->Unit(benchmark::kMicrosecond);

// The same read of one of this computer's own disks, asked at once where the caller is.
void BM_Read_At_Once(benchmark::State& state) {
    const std::string sDisk = msFile_System("disk", state);
    int i = 0;
    for (auto _ : state) {
        long lRead = 0;
        ty::gAsk_File_System({sDisk, [&lRead, i] { lRead = mFiles().glRead(i); }},
                             ty::FileSystemWait::Patience());
        if (lRead <= 0)
            state.SkipWithError("a read did not answer");
        ++i;
    }
}
BENCHMARK(BM_Read_At_Once)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// What the lane itself costs: an empty question on a lane, and one asked at once.
void BM_Empty_Question(benchmark::State& state) {
    const bool bLane = state.range(0) != 0;
    const std::string sFile_System = msFile_System(bLane ? "share" : "disk", state);
    Threads threads;
    for (auto _ : state)
        if (ty::gAsk_File_System({sFile_System, [&threads] { threads.gSeen(); }},
                                 ty::FileSystemWait::Patience()) != ty::Asked::Answered)
            state.SkipWithError("a question did not answer");
    state.counters["threads"] = threads.gdCount();
}
BENCHMARK(BM_Empty_Question)
    ->ArgName("lane")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

// A save handed over and not waited for: the time from its call's end, on the lane, to its answer
// heard on the program's thread, the event loop waiting for it.
void BM_Save_Answer_Heard(benchmark::State& state) {
    const std::string sShare = msFile_System("share", state);
    Threads threads;
    double dWorst = 0;
    for (auto _ : state) {
        Clock::time_point ended, heard;
        QEventLoop loop;
        const ty::Asked asked = ty::gAsk_File_System({sShare,
                                                      [&ended, &threads] {
                                                          threads.gSeen();
                                                          ended = Clock::now();
                                                      },
                                                      [&heard, &loop] {
                                                          heard = Clock::now();
                                                          loop.quit();
                                                      },
                                                      true},
                                                     ty::FileSystemWait::None());
        if (asked == ty::Asked::Late)
            loop.exec();
        else
            heard = Clock::now();
        const double d = std::chrono::duration<double>(heard - ended).count();
        dWorst = std::max(dWorst, d);
        state.SetIterationTime(d);
    }
    state.counters["threads"] = threads.gdCount();
    state.counters["worst_us"] = dWorst * 1e6;
}
BENCHMARK(BM_Save_Answer_Heard)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
