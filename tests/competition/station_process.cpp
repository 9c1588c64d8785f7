/*
 * Runs copies of a program as child processes, each in its own network namespace joined to a
 * shared bridge, and drives them by text commands over their standard input and output. A
 * namespace has to exist before a process is started in it. A call writes a numbered line to the
 * pipe and sleeps on a condition variable until the reader thread has filed the answer under that
 * number, so the mutex guards what both threads touch. A second class plays a serial device on a
 * pseudo-terminal with a thread of its own. The free functions build on these: they poll a station
 * until a widget, box or counter has the wanted state, and report a test failure if it does not.
 */
#include "competition/station_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "engine/athlete_data_string.h"
#include "engine/athlete_record.h"

namespace ty::competition {

// Reports a non-fatal failure, so the test goes on and the caller decides by the result. The
// number shown is the raw wait status: a command that exits with 1 appears as 256.
bool gbRun(const std::string& sCommand) {
    int rc = std::system(sCommand.c_str());
    if (rc != 0)
        ADD_FAILURE() << "command failed (" << rc << "): " << sCommand;
    return rc == 0;
}

PrivateNetwork::PrivateNetwork() : mPrefix("tyc" + std::to_string(::getpid())) {
    // A station that has ended closes its control pipe; writing to it must fail, not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    // Namespaces of these names were left by an earlier run whose process had this id and ended
    // without its clean-up (killed, or stopped by a debugger): this run's would fail on "File exists".
    std::error_code error;
    // With the error_code overload a missing /run/netns gives an empty range instead of an
    // exception.
    for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator("/run/netns", error)) {
        const std::string sName = e.path().filename().string();
        // The digits after "s" are checked so that just this process id's names match. With prefix
        // "tyc47", "tyc47s3" leaves "3" and is deleted, while "tyc471s3" does not start with
        // "tyc47s" and stays.
        const std::string sStation = sName.starts_with(mPrefix + "s") ? sName.substr(mPrefix.size() + 1) : "";
        if (sName == mPrefix + "hub" ||
            (!sStation.empty() && sStation.find_first_not_of("0123456789") == std::string::npos))
            std::system(("ip netns del " + sName + " 2>/dev/null").c_str());
    }
    gbRun("ip netns add " + mPrefix + "hub");
    gbRun("ip -n " + mPrefix + "hub link add br0 type bridge && ip -n " + mPrefix + "hub link set br0 up");
}

PrivateNetwork::~PrivateNetwork() {
    // Errors are ignored here, unlike in gbRun, because a namespace whose creation failed is still
    // in the list. Deleting removes the name; the kernel keeps the namespace itself while a
    // process runs in it, so stations should be ended first.
    for (int i : mStations)
        std::system(("ip netns del " + mPrefix + "s" + std::to_string(i) + " 2>/dev/null").c_str());
    std::system(("ip netns del " + mPrefix + "hub 2>/dev/null").c_str());
}

// Builds the station's namespace on the first request for a number and afterwards just returns its
// name, so callers may ask as often as they like.
std::string PrivateNetwork::gsNamespace(int i) {
    const std::string n = mPrefix + "s" + std::to_string(i);
    for (int known : mStations)
        if (known == i)
            return n;
    // Noted before the commands run, so that the destructor also removes a namespace that was only
    // half set up.
    mStations.push_back(i);
    // For process 4711 and station 2 the hub's end is "4711h2" and the station's end "tyv2".
    // Dropping "tyc" keeps the name short, as Linux allows 15 characters for an interface.
    const std::string hub = mPrefix + "hub", v = "tyv" + std::to_string(i),
                      h = mPrefix.substr(3) + "h" + std::to_string(i);
    // The veth ends are made in the hub's namespace, so their names never meet another run's.
    gbRun("ip netns add " + n);
    // The order matters: the peer must be inside the station's namespace before it is renamed to
    // eth0 there, and the interface must be up before a route through it is accepted. The default
    // route names no gateway, so the station treats every address as directly reachable. The &&
    // chain stops at the first step that fails, and gbRun reports it once.
    gbRun("ip -n " + hub + " link add " + h + " type veth peer name " + v + " && ip -n " + hub +
          " link set " + v + " netns " + n + " && ip -n " + hub + " link set " + h +
          " master br0 up && ip -n " + n + " link set lo up && ip -n " + n + " link set " + v +
          " name eth0 && ip -n " + n + " addr add " + gsAddress(i) + "/24 dev eth0 && ip -n " + n +
          " link set eth0 up && ip -n " + n + " route add default dev eth0");
    return n;
}

// The kernel drops the routes through an interface that goes down, so bringing it up has to
// restore the default route. "replace" also works if the route is still there.
void PrivateNetwork::gSet_Link(int i, bool bUp) {
    gbRun("ip -n " + gsNamespace(i) + " link set eth0 " + (bUp ? "up" : "down"));
    if (bUp)
        gbRun("ip -n " + gsNamespace(i) + " route replace default dev eth0");
}

StationProcess::StationProcess(std::string sName, std::string sProgram, std::string sNamespace,
                               std::string sFolder, std::string sLog, std::vector<std::string> environment)
    : mName(std::move(sName)), mProgram(std::move(sProgram)), mNamespace(std::move(sNamespace)),
      mFolder(std::move(sFolder)), mLog(std::move(sLog)), mEnvironment(std::move(environment)) {}

// The pipes are closed even when no process is left, since destroying a thread that was not joined
// would terminate the test program. After gKill the second close finds nothing to do.
StationProcess::~StationProcess() {
    if (mPid > 0)
        gKill();
    mClose_Pipes();
}

// Returns as soon as the child is forked, without waiting until it answers. A later start clears
// old replies but keeps the boxes and notes gathered so far, and command numbers go on counting,
// so a test that restarts a station sees the boxes of both runs.
void StationProcess::gStart() {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return;
    }
    // Both "ip netns exec" and "env" replace themselves with the next program, so the forked
    // process id ends up being the station's own and can be signalled and waited for directly.
    std::vector<std::string> args = {
        "ip", "netns", "exec", mNamespace, "env", "TYFOLDER=" + mFolder, "QT_QPA_PLATFORM=offscreen"};
    // These follow the fixed assignments, and env applies them in order, so an entry that repeats
    // a name such as TYFOLDER wins.
    for (const std::string& e : mEnvironment)
        args.push_back(e);
    // When standard descriptors are to be closed in the station, the control channel moves to 3
    // and 4, and this variable tells the program so.
    if (!mClosed.empty())
        args.push_back("TY_TEST_CONTROL_FDS=3,4");
    args.push_back(mProgram);
    pid_t pid = ::fork();
    if (pid == 0) {
        // The stop signals and SIGPIPE as a station started from a desktop has them, also when this
        // test runs in the background (where SIGINT is ignored and an ignored signal stays so across
        // exec) and ignores SIGPIPE itself.
        for (int iSignal : {SIGTERM, SIGHUP, SIGINT, SIGPIPE})
            std::signal(iSignal, SIG_DFL);
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        // A given descriptor takes the place of the log file. The file is opened for appending, so
        // a restarted station adds to the log of its earlier run.
        int log = mStderr >= 0 ? mStderr : ::open(mLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (log >= 0)
            ::dup2(log, 2);
        // Copied before the closing loops below, which may take 0 and 1 away. Overwriting 3 and 4
        // loses nothing, because the pipe ends and the log already have their copies on 0, 1 and
        // 2.
        if (!mClosed.empty()) {
            ::dup2(0, 3);
            ::dup2(1, 4);
        }
        // Inherited descriptors include the writing ends of this and other stations' control
        // pipes. A copy left open here would keep a station from seeing the end of its input when
        // the test closes its own end.
        for (int fd = mClosed.empty() ? 3 : 5; fd < 1024; ++fd)
            ::close(fd);
        for (int fd : mClosed)
            ::close(fd);
        // The pointers lead into the strings of args, which must not change from here until exec.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execvp("ip", argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    // The test keeps one end of each pipe. Had the writing end of the output pipe stayed open
    // here, the reader would not see end of file when the station ends, and joining it would hang.
    mIn = in[1];
    mPid = pid;
    {
        std::lock_guard lock(mMutex);
        mbEnded = false;
        // Answers and half-collected data of an earlier run must not be taken for this one's.
        mReplies.clear();
        mData.clear();
    }
    // Assigning to a thread object that is still joinable would terminate the program.
    if (mThread.joinable())
        mThread.join();
    // The descriptor is handed over by value: the reader owns it and closes it at end of file.
    mThread = std::thread([this, fd = out[0]] { mReader(fd); });
}

// Splits the station's output into lines and sorts them by their start until the pipe ends. For
// command 7, "7 = x" adds a data line, and "7 OK text" or "7 ERR text" completes the reply and
// wakes the caller.
void StationProcess::mReader(int fd) {
    std::string buffer;
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        // A read may end in the middle of a line; the rest stays in the buffer until its newline
        // arrives.
        buffer.append(buf, static_cast<size_t>(n));
        size_t eol;
        while ((eol = buffer.find('\n')) != std::string::npos) {
            std::string line = buffer.substr(0, eol);
            buffer.erase(0, eol + 1);
            std::lock_guard lock(mMutex);
            // Boxes and notes belong to no command. They are picked out first, as otherwise "BOX"
            // would be read as a command number.
            if (line.rfind("BOX ", 0) == 0) {
                mBoxes.push_back(line.substr(4));
                std::printf("[%s] %s\n", mName.c_str(), line.c_str());
                std::fflush(stdout);
                continue;
            }
            if (line.rfind("NOTE ", 0) == 0) {
                mNotes.push_back(line.substr(5));
                continue;
            }
            auto sp = line.find(' ');
            if (sp == std::string::npos)
                continue;
            std::string id = line.substr(0, sp), rest = line.substr(sp + 1);
            if (rest.rfind("= ", 0) == 0) {
                mData[id].push_back(rest.substr(2));
            } else if (rest.rfind("OK", 0) == 0 || rest.rfind("ERR", 0) == 0) {
                Reply r;
                r.bOK = rest.rfind("OK", 0) == 0;
                size_t skip = r.bOK ? 2 : 3;
                // The text starts after the word and one space: "OK 1" has 4 characters, more than
                // 2 + 1, so substr(3) gives "1". A bare "OK" gives an empty text.
                r.sText = rest.size() > skip + 1 ? rest.substr(skip + 1) : "";
                // Data lines count for a reply only if they came before its OK or ERR line, which
                // closes the collection.
                r.lines = std::move(mData[id]);
                mData.erase(id);
                mReplies[id] = std::move(r);
                mChanged.notify_all();
            }
        }
    }
    ::close(fd);
    std::lock_guard lock(mMutex);
    // Wakes a gCall whose answer can no longer come, so it need not sit out its timeout.
    mbEnded = true;
    mChanged.notify_all();
}

// Sends one command and waits for its answer. Failures of the channel come back as a reply with an
// explanation in sText and no test failure, so polling helpers can call it repeatedly; gDo adds
// the failure.
Reply StationProcess::gCall(const std::string& sCommand, std::chrono::milliseconds timeout) {
    Reply r;
    if (mPid <= 0 || mIn < 0) {
        r.sText = mName + " is not running";
        return r;
    }
    std::string id;
    {
        std::lock_guard lock(mMutex);
        id = std::to_string(mNext_Id++);
    }
    std::string line = id + " " + sCommand + "\n";
    // The mutex is not held while writing, so the reader can go on emptying the station's output
    // if this write blocks. With SIGPIPE ignored, a station that has ended shows up here as a
    // failed write.
    if (::write(mIn, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        r.sText = mName + ": the control pipe is closed";
        return r;
    }
    std::unique_lock lock(mMutex);
    // The condition is tested before sleeping, so an answer that came in since the write is not
    // missed. One that arrives after the timeout is filed under its own number and cannot be
    // mistaken for the answer to a later command.
    if (!mChanged.wait_for(lock, timeout, [&] { return mReplies.count(id) > 0 || mbEnded; })) {
        r.sText = mName + ": no answer to '" + sCommand + "'";
        return r;
    }
    // An answer already received is still delivered when the station ended right after it, as with
    // a command that makes it quit.
    if (!mReplies.count(id)) {
        r.sText = mName + " ended before answering '" + sCommand + "'";
        return r;
    }
    r = std::move(mReplies[id]);
    mReplies.erase(id);
    return r;
}

// For commands that have to succeed: an error is recorded as a non-fatal failure, and the reply is
// returned either way.
Reply StationProcess::gDo(const std::string& sCommand) {
    Reply r = gCall(sCommand);
    if (!r.bOK)
        ADD_FAILURE() << mName << ": '" << sCommand << "' failed: " << r.sText;
    return r;
}

// The join lasts until the station's output reaches end of file, so gKill and giWait_Exit call
// this after the process has been reaped. It may be called repeatedly.
void StationProcess::mClose_Pipes() {
    if (mIn >= 0)
        ::close(mIn);
    mIn = -1;
    if (mThread.joinable())
        mThread.join();
}

void StationProcess::gKill() {
    if (mPid <= 0)
        return;
    ::kill(mPid, SIGKILL);
    int status = 0;
    ::waitpid(mPid, &status, 0);
    // Once reaped, the id may be given to another process, so it must not be signalled again.
    mPid = -1;
    mClose_Pipes();
}

// Returns the exit code, or 128 plus the signal number if a signal ended the station: SIGTERM, 15,
// gives 143. The result is -1 if nothing was running or the time ran out, and in the latter case
// the station has been killed.
int StationProcess::giWait_Exit(std::chrono::milliseconds timeout) {
    if (mPid <= 0)
        return -1;
    auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        pid_t r = ::waitpid(mPid, &status, WNOHANG);
        if (r == mPid) {
            mPid = -1;
            mClose_Pipes();
            if (WIFEXITED(status))
                return WEXITSTATUS(status);
            return 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() > until) {
            gKill();
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// Returns a copy, because the reader thread may append while the caller looks through it.
std::vector<std::string> StationProcess::gBoxes() {
    std::lock_guard lock(mMutex);
    return mBoxes;
}

std::size_t StationProcess::gnBoxes_With(const std::string& sPart) {
    std::lock_guard lock(mMutex);
    return static_cast<std::size_t>(
        std::count_if(mBoxes.begin(), mBoxes.end(),
                      [&sPart](const std::string& box) { return box.find(sPart) != std::string::npos; }));
}

std::vector<std::string> StationProcess::gNotes() {
    std::lock_guard lock(mMutex);
    return mNotes;
}

// Reads the file anew on each call, so it shows what has been written up to now, including earlier
// runs. A file that cannot be opened gives an empty string.
std::string StationProcess::gsLog_Tail(size_t iBytes) const {
    std::ifstream f(mLog, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    std::string all = s.str();
    return all.size() > iBytes ? all.substr(all.size() - iBytes) : all;
}

PlayedBoard::PlayedBoard(std::string sIdentity) : mIdentity(std::move(sIdentity)) {
    char name[256] = {};
    if (::openpty(&mMaster, &mSlave, name, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "openpty: " << std::strerror(errno);
        return;
    }
    // In its default mode a terminal echoes input and holds it back until a newline. The messages
    // end in "[EOD]" without one, so raw mode is needed for them to pass unchanged in both
    // directions.
    termios t{};
    ::tcgetattr(mSlave, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(mSlave, TCSANOW, &t);
    // This is the device name a program opens as its serial port. The slave end also stays open
    // here, since on Linux reading the master fails once the last slave descriptor is closed.
    mPort = name;
    mThread = std::thread([this] { mReader(); });
}

// The descriptors are closed only after the reader has been joined, so it cannot poll a number
// that was closed or reused. The reader notices the flag when its current wait ends.
PlayedBoard::~PlayedBoard() {
    {
        std::lock_guard lock(mMutex);
        mbStop = true;
    }
    if (mThread.joinable())
        mThread.join();
    if (mMaster >= 0)
        ::close(mMaster);
    if (mSlave >= 0)
        ::close(mSlave);
}

void PlayedBoard::gSend(const std::string& sMessage) {
    std::string s = sMessage + "[EOD]";
    if (::write(mMaster, s.data(), s.size()) != static_cast<ssize_t>(s.size()))
        ADD_FAILURE() << "write to the played board failed";
}

std::vector<std::string> PlayedBoard::gReceived() {
    std::lock_guard lock(mMutex);
    return mReceived;
}

size_t PlayedBoard::giCount(const std::string& sTag) {
    std::lock_guard lock(mMutex);
    size_t n = 0;
    // Adds 1 for each message that begins with the tag; a tag further inside does not count.
    for (const std::string& m : mReceived)
        n += m.rfind(sTag, 0) == 0;
    return n;
}

// Collects what the program under test writes to the port, cuts it at "[EOD]" and answers identity
// requests until the destructor sets the stop flag.
void PlayedBoard::mReader() {
    std::string buffer;
    for (;;) {
        {
            std::lock_guard lock(mMutex);
            if (mbStop)
                return;
        }
        // The 100 ms limit lets the loop come back to the stop flag even when nothing is sent.
        pollfd p{mMaster, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0 || !(p.revents & POLLIN)) {
            // On a hang-up or error poll returns at once, so without this pause the loop would
            // spin.
            if (p.revents & (POLLHUP | POLLERR))
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        char buf[1024];
        ssize_t n = ::read(mMaster, buf, sizeof buf);
        if (n <= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        buffer.append(buf, static_cast<size_t>(n));
        size_t end;
        // Several messages may arrive in one read, or one in pieces. From "xx[GET][EOD]" the item
        // is "xx[GET]", 5 more characters go with the end mark, and the text before the first
        // bracket is dropped, leaving "[GET]".
        while ((end = buffer.find("[EOD]")) != std::string::npos) {
            std::string item = buffer.substr(0, end);
            buffer.erase(0, end + 5);
            auto open = item.find('[');
            if (open == std::string::npos)
                continue;
            item = item.substr(open);
            {
                // The lock ends before the answer is sent, so a blocked write does not hold up
                // gReceived or giCount.
                std::lock_guard lock(mMutex);
                mReceived.push_back(item);
            }
            if (item.rfind("[GET]", 0) == 0)
                gSend("[IDN]" + mIdentity);
        }
    }
}

bool gbWait_Until(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
                  std::chrono::milliseconds step) {
    auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        if (condition())
            return true;
        std::this_thread::sleep_for(step);
    }
    // One last test after the deadline catches a change during the final sleep, and gives a zero
    // timeout one check. The timeout does not interrupt a condition that is itself slow.
    return condition();
}

// Polls until the answer equals the wanted text exactly. The last answer, or the error, is kept so
// that the failure tells what the widget showed instead.
bool gbWait_Text(StationProcess& station, const std::string& sVerb, const std::string& sWidget,
                 const std::string& sWant, std::chrono::milliseconds timeout) {
    std::string last;
    const bool ok = gbWait_Until(
        [&] {
            Reply r = station.gCall(sVerb + " " + sWidget, std::chrono::seconds(10));
            last = r.bOK ? r.sText : "ERR " + r.sText;
            return r.bOK && r.sText == sWant;
        },
        timeout);
    if (!ok)
        ADD_FAILURE() << station.gsName() << ": " << sVerb << " " << sWidget << " stayed '" << last
                      << "', wanted '" << sWant << "'";
    return ok;
}

// Meant for the end of a test: a station that has already ended, or an empty pointer, prints
// nothing. The log is shown before the kill, and the pointer is empty afterwards.
void gEnd_Left_Running(std::unique_ptr<StationProcess>& station) {
    if (station && station->gbRunning()) {
        std::printf("--- %s still runs; its log ends:\n%s\n", station->gsName().c_str(),
                    station->gsLog_Tail().c_str());
        station->gKill();
    }
    station.reset();
}

std::string gsBox_With(StationProcess& station, const std::string& sPart) {
    for (const std::string& box : station.gBoxes())
        if (box.find(sPart) != std::string::npos)
            return box;
    return {};
}

// Boxes are kept from the start of the station object, so one shown before this call satisfies it
// at once.
bool gbWait_Box(StationProcess& station, const std::string& sPart, std::chrono::milliseconds timeout) {
    const bool ok = gbWait_Until([&] { return !gsBox_With(station, sPart).empty(); }, timeout);
    if (!ok) {
        std::string sBoxes;
        for (const std::string& box : station.gBoxes())
            sBoxes += "\n  " + box;
        ADD_FAILURE() << station.gsName() << " showed no box with '" << sPart << "'; its boxes:" << sBoxes;
    }
    return ok;
}

// Only composes the assignments, in the form StationProcess takes as its environment; the folders
// are not created here.
std::vector<std::string> gTest_Home(const std::filesystem::path& root) {
    const std::string sHome = (root / "home").string(), sTemp = (root / "tmp").string();
    return {"HOME=" + sHome, "USERPROFILE=" + sHome, "TEMP=" + sTemp, "TMPDIR=" + sTemp, "TMP=" + sTemp};
}

// Waits for further writes counted from this call: with 12 before and nMore 2 it waits for 14.
// Writes that began earlier are part of the starting count and do not help.
bool gbWait_Writes_Begun(StationProcess& station, const std::string& sFile, long nMore,
                         std::chrono::milliseconds timeout) {
    auto writes = [&] {
        const Reply r = station.gCall("writes " + sFile, std::chrono::seconds(10));
        // The -1 marks a failed call. As a starting value it skips the wait and fails; during the
        // wait it just counts as not yet reached.
        return r.bOK ? std::stol(r.sText) : -1;
    };
    const long nBefore = writes();
    long nNow = nBefore;
    const auto done = [&] {
        nNow = writes();
        return nNow >= nBefore + nMore;
    };
    const bool ok = nBefore >= 0 && gbWait_Until(done, timeout);
    if (!ok)
        ADD_FAILURE() << station.gsName() << ": " << (nNow - nBefore) << " writes of " << sFile << " of the "
                      << nMore << " awaited began (" << nBefore << " before)";
    return ok;
}

// Judges only the first athlete line of the dump, not the first one that fits. The two outputs are
// set from that line even if the result is false, and stay untouched if there is no such line.
bool gbFirst_Snatch_Up(StationProcess& station, int& iStart, float& sngWeight) {
    for (const std::string& line : station.gCall("dump", std::chrono::seconds(20)).lines)
        if (line.rfind("ATH ", 0) == 0) {
            AthleteRecord a;
            gExtract_Athlete_Data_from_String(line.substr(4), a);
            iStart = a.iStart_Number;
            sngWeight = a.sngSN_Requested_Weight;
            return a.iSN_Sort_Status == 1 && a.iSN_Next_Attempt == 1;
        }
    return false;
}

// A failed ASSERT returns from this function alone, so callers that go on wrap it in
// ASSERT_NO_FATAL_FAILURE. The waits come first because a click is sent once and not repeated.
void gChoose_Role(StationProcess& station, int iTask, std::chrono::milliseconds timeout) {
    ASSERT_TRUE(gbWait_Text(station, "visible", "frmSplash:cmdGO", "1", timeout));
    station.gDo("click frmSplash:cmdGO");
    ASSERT_TRUE(gbWait_Text(station, "enabled", "frmAdmin:cmdOK", "1", timeout));
    station.gDo("click frmAdmin:optTask_" + std::to_string(iTask));
    station.gDo("click frmAdmin:cmdOK");
}

void gChoose_Master_Role(StationProcess& station, std::chrono::milliseconds timeout) {
    ASSERT_NO_FATAL_FAILURE(gChoose_Role(station, 0, timeout));
    ASSERT_TRUE(gbWait_Text(station, "visible", "frmTallyMaster:grdSession", "1", timeout));
}

void gConnect_Client(StationProcess& station, int iTask, const std::string& sMaster_Address) {
    ASSERT_NO_FATAL_FAILURE(gChoose_Role(station, iTask));
    gbWait_Text(station, "visible", "frmTLYaddress:optAddress", "1");
    station.gDo("click frmTLYaddress:optAddress");
    station.gDo("set frmTLYaddress:txtSpecific " + sMaster_Address);
    gbWait_Text(station, "visible", "frmTLYaddress:cmdAcceptSpecific", "1");
    // The typed address heard in an announcement meanwhile is already being connected to
    // ("Connecting to ..."); an operator then waits. Pressing "Accept" as well starts the
    // role a second time when the pending pick fires: two windows of the role.
    if (station.gCall("text frmTLYaddress:lblMessage").sText.starts_with("Connecting to"))
        return;
    station.gDo("click frmTLYaddress:cmdAcceptSpecific");
}

// Finds the athlete's row, opens the card, clicks its open cell and fills in the weight, but does
// not confirm it. Returns the name of that cell, or an empty string after a failure has been
// recorded.
std::string gsMarshal_Types_Weight(StationProcess& marshal, int iStart, float sngWeight) {
    const Reply grid = marshal.gDo("grid frmMarshal:grdSession");
    int iRow = -1;
    // The start number is a row's second cell.
    for (size_t r = 0; r < grid.lines.size(); ++r) {
        const std::string& sLine = grid.lines[r];
        // For "a|12|b" the bars are at 1 and 4, so the cell is substr(2, 2), "12". Comparing the
        // whole cell keeps 1 from matching 12.
        const size_t iFrom = sLine.find('|'), iTo = sLine.find('|', iFrom + 1);
        if (iFrom != std::string::npos && iTo != std::string::npos &&
            sLine.substr(iFrom + 1, iTo - iFrom - 1) == std::to_string(iStart))
            iRow = static_cast<int>(r);
    }
    if (iRow < 0) {
        ADD_FAILURE() << "start number " << iStart << " is not in the Marshal's grid";
        return {};
    }
    marshal.gDo("cell frmMarshal:grdSession " + std::to_string(iRow) + " 1");
    if (!gbWait_Text(marshal, "visible", "frmCard_Standard", "1"))
        return {};
    // The card may still show the athlete it showed before (a decision just given on it): its open
    // cell is his, not this one's.
    if (!gbWait_Text(marshal, "text", "frmCard_Standard:lblStartNumber", std::to_string(iStart))) {
        ADD_FAILURE() << "the Marshal's card does not show start number " << iStart;
        return {};
    }
    std::string sOpen;
    const bool bOpen = gbWait_Until(
        [&] {
            // The open cell is taken to be the first visible one with this background. The search
            // is repeated for up to 10 seconds, as the card may still be changing when it is first
            // asked.
            for (int i = 1; i <= 32 && sOpen.empty(); ++i) {
                const std::string sCell = "frmCard_Standard:lblWeight_" + std::to_string(i);
                const Reply v = marshal.gCall("visible " + sCell);
                if (v.bOK && v.sText == "1" && marshal.gCall("back " + sCell).sText == "00FFFF opaque")
                    sOpen = sCell;
            }
            return !sOpen.empty();
        },
        std::chrono::seconds(10));
    if (!bOpen) {
        ADD_FAILURE() << "the card of start number " << iStart << " shows no open cell";
        return {};
    }
    marshal.gDo("click " + sOpen);
    if (!gbWait_Text(marshal, "visible", "frmCard_Standard:txtChangeBox", "1"))
        return {};
    char sWeight[16];
    // "%g" writes the weight without trailing zeros: 100 becomes "100" and 102.5 stays "102.5",
    // where std::to_string would give "100.000000".
    std::snprintf(sWeight, sizeof sWeight, "%g", sngWeight);
    marshal.gDo(std::string("set frmCard_Standard:txtChangeBox ") + sWeight);
    return sOpen;
}

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives the same empty string
// as an empty file.
std::string gsRead_Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The bare names as sorted keys allow two snapshots to be compared with ==, even of different
// folders. Subfolders are not entered, and a missing folder throws.
std::map<std::string, std::string> gFolder_Files(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = gsRead_Bytes(entry.path());
    return files;
}

} // namespace ty::competition
