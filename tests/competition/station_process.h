#pragma once
// The test's side of a whole competition: a private network of station namespaces joined by a
// bridge (as scripts/stations.sh makes it), station processes started in them and talked to
// through their control pipes, and USB boards played on pseudo-terminals.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ty::competition {

// Runs a shell command; its output goes to the test's log. False when it failed.
bool gbRun(const std::string& sCommand);

// A bridge in a hub namespace and one namespace a station, station i at 10.200.0.(10 + i)/24.
class PrivateNetwork {
public:
    PrivateNetwork();
    ~PrivateNetwork();
    // The namespace of station i (made on first use).
    std::string gsNamespace(int i);
    static std::string gsAddress(int i) { return "10.200.0." + std::to_string(10 + i); }
    // The station's link to the bridge, down or up again.
    void gSet_Link(int i, bool bUp);

private:
    std::string mPrefix;
    std::vector<int> mStations;
};

struct Reply {
    bool bOK = false;
    std::string sText;              // after "OK" or "ERR"
    std::vector<std::string> lines; // the data lines
};

// One station process: the competition station program in a namespace of its own, with its own
// data folder.
class StationProcess {
public:
    StationProcess(std::string sName, std::string sProgram, std::string sNamespace, std::string sFolder,
                   std::string sLog, std::vector<std::string> environment = {});
    ~StationProcess();

    void gStart();
    bool gbRunning() const { return mPid > 0; }
    pid_t gPid() const { return mPid; }
    const std::string& gsName() const { return mName; }
    const std::string& gsFolder() const { return mFolder; }

    // Sends a command and waits for its answer (an ERR answer when the station is gone or does
    // not answer in time).
    Reply gCall(const std::string& sCommand, std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // The same, expecting OK; a failure is recorded against the test.
    Reply gDo(const std::string& sCommand);

    // kill -9, and the process reaped.
    void gKill();
    // Waits for the process to end by itself; its exit status, or -1 when it did not end in time
    // (it is then killed).
    int giWait_Exit(std::chrono::milliseconds timeout);

    // Standard error to this descriptor instead of the log (before gStart; the caller keeps it).
    void gSet_Stderr(int fd) { mStderr = fd; }
    // Standard descriptors the station starts with closed (before gStart); its control pipe then
    // comes on descriptors 3 and 4.
    void gClose_At_Start(std::vector<int> descriptors) { mClosed = std::move(descriptors); }

    // Message boxes the station showed so far.
    std::vector<std::string> gBoxes();
    // How many of its boxes hold sPart.
    std::size_t gnBoxes_With(const std::string& sPart);
    // The station's notes on its control pipe ("NOTE <text>"), so far.
    std::vector<std::string> gNotes();
    // The tail of the station's error output, for a failure message.
    std::string gsLog_Tail(size_t iBytes = 4000) const;

private:
    void mReader(int fd);
    void mClose_Pipes();

    std::string mName, mProgram, mNamespace, mFolder, mLog;
    std::vector<std::string> mEnvironment;
    pid_t mPid = -1;
    int mIn = -1;
    std::thread mThread;
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::map<std::string, Reply> mReplies;
    std::map<std::string, std::vector<std::string>> mData;
    std::vector<std::string> mBoxes, mNotes;
    int mStderr = -1;
    std::vector<int> mClosed;
    bool mbEnded = false;
    long mNext_Id = 1;
};

// A USB board on a pseudo-terminal: answers "[GET]" with its identity and keeps every message
// the station sent it; the test sends its messages.
class PlayedBoard {
public:
    explicit PlayedBoard(std::string sIdentity);
    ~PlayedBoard();
    const std::string& gsPort() const { return mPort; }
    void gSend(const std::string& sMessage);
    // Messages received so far ("[ENA]", "[RSR]"...), without "[EOD]".
    std::vector<std::string> gReceived();
    size_t giCount(const std::string& sTag);

private:
    void mReader();
    std::string mIdentity, mPort;
    int mMaster = -1, mSlave = -1;
    std::thread mThread;
    std::mutex mMutex;
    std::vector<std::string> mReceived;
    bool mbStop = false;
};

// Polls until the condition holds or the time runs out.
bool gbWait_Until(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
                  std::chrono::milliseconds step = std::chrono::milliseconds(200));

// Polls the station until "sVerb sWidget" answers sWant; a test failure naming what it answered
// last when the time runs out.
bool gbWait_Text(StationProcess& station, const std::string& sVerb, const std::string& sWidget,
                 const std::string& sWant, std::chrono::milliseconds timeout = std::chrono::seconds(30));

// Waits until nMore writes of the file sFile of the station's data folder have begun from now on
// (each try of a save begins one, a retry of a save that failed as well, whether it fails again or
// not); a test failure saying how many began when the time runs out.
bool gbWait_Writes_Begun(StationProcess& station, const std::string& sFile, long nMore,
                         std::chrono::milliseconds timeout = std::chrono::seconds(60));

// True when the first athlete of the station's lift order is up for his first snatch: his start
// number and the weight he asked for.
bool gbFirst_Snatch_Up(StationProcess& station, int& iStart, float& sngWeight);

// The operator's way to the master's role: GO on the splash window, "Tally Master" and OK on the
// station selection, until the master's window shows its session. Fails the test (a fatal
// failure) when a step does not come within timeout.
void gChoose_Master_Role(StationProcess& station,
                         std::chrono::milliseconds timeout = std::chrono::seconds(30));

// The operator's way from the splash window to the station selection's OK with role iTask (0 the
// master, 1 the Marshal, 2 the Time Keeper...). Fails the test (a fatal failure) when a step does
// not come within timeout.
void gChoose_Role(StationProcess& station, int iTask,
                  std::chrono::milliseconds timeout = std::chrono::seconds(30));

// A client: its role chosen, the master's address typed into the connect window and accepted.
void gConnect_Client(StationProcess& station, int iTask, const std::string& sMaster_Address);

// The Marshal's operator opens the athlete's card from the Marshal's grid, clicks the card's open
// cell (the declaration or change it takes next) and types the weight into its box: the entry
// waits for Return. The open cell's name, or "" after a test failure.
std::string gsMarshal_Types_Weight(StationProcess& marshal, int iStart, float sngWeight);

// A station the test left running (it failed half-way) is killed, the tail of its log shown.
void gEnd_Left_Running(std::unique_ptr<StationProcess>& station);

// The first box the station showed so far that holds sPart, or "".
std::string gsBox_With(StationProcess& station, const std::string& sPart);
// Waits until the station has shown a box that holds sPart; a test failure listing its boxes when
// none came in time.
bool gbWait_Box(StationProcess& station, const std::string& sPart,
                std::chrono::milliseconds timeout = std::chrono::seconds(60));

// The environment of a station whose every search for its data folder ends inside the test's
// folder root when the folder TYFOLDER names is gone: HOME and the temporary folders there.
std::vector<std::string> gTest_Home(const std::filesystem::path& root);

// A file's bytes ("" when it cannot be read), and every file of a folder with its bytes.
std::string gsRead_Bytes(const std::filesystem::path& path);
std::map<std::string, std::string> gFolder_Files(const std::filesystem::path& folder);

} // namespace ty::competition
