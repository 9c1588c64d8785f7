// The athlete's time left when a declaration or change by the athlete on the attempt clock stops
// the clock by itself. Real programs: the master, the Marshal and the Time Keeper station, each
// the station program in a namespace of its own. The clock is kept by the Time Keeper station (a
// real meet's way: the master's stop, its start block and its setting for the athlete up reach
// the station in one burst) or by the master itself; the Marshal's operator makes the entry on
// the athlete's card while the clock runs. The athlete still up gets back the time left at the
// entry, on every station alike, with set time 1:00 and START offered; another athlete brought
// up by the change gets the full minute once the master's delay has run. Further rows: the Time
// Keeper station killed while the clock runs and started again, START pressed inside the delay
// after a change of athlete, "Usurp Time Keeper" while the clock runs with a declaration past
// its first 30 s, the station killed after a change of athlete or a decision (nothing sets the
// clock while nobody keeps time; the station started again, or "Start Time Keeper", sets the next
// athlete's clock as it takes it, also within the 5 s after a decision, and a station connecting
// as "Start Time Keeper" is chosen leaves one keeper), "Stop" or "Cede Time Keeper" within those
// 5 s, and the station's link cut for 15 s while its clock runs (its count goes on only while the
// attempt it counted does) or over a No Lift.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "competition/open_session.h"
#include "competition/station_process.h"
#include "engine/athlete_data_string.h"
#include "engine/athlete_record.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace ty::competition {
namespace {

// The entry the Marshal makes while the clock runs, and how the clock ran before it.
enum class Entry {
    Declaration,         // the athlete up declares his second attempt within the first 30 s
    Change,              // a change of his opener, before the final call
    Stop_Restart_Change, // the clock stopped by hand, started again, then a change
    Change_Other_Up,     // a change that puts another athlete up
};

struct TimeLeftCase {
    const char* sName;
    bool bMaster_Keeps_Time; // the master has usurped the clock; else the Time Keeper station keeps it
    Entry entry;
};

void PrintTo(const TimeLeftCase& c, std::ostream* os) {
    *os << c.sName;
}

// The station's clock and the athletes in its lift order, as its control pipe dumps them.
struct Dump {
    bool bRead = false;
    std::vector<AthleteRecord> athletes; // in lift order: the athlete up first
    int iSequence = 0;                   // attempts taken
    int iState = -1, iLeft = -1, iSet = -1;
    int iControl = -1; // who keeps time, as the station holds it
    bool bRunning = false;
    bool bStart_Allowed = false;
};

Dump mDump(StationProcess& s) {
    Dump d;
    const Reply r = s.gCall("dump", 20s);
    if (!r.bOK)
        return d;
    d.bRead = true;
    for (const std::string& line : r.lines) {
        if (line.rfind("ATH ", 0) == 0) {
            AthleteRecord a;
            gExtract_Athlete_Data_from_String(line.substr(4), a);
            d.athletes.push_back(a);
        } else if (line.rfind("SEQ ", 0) == 0) {
            ++d.iSequence;
        } else if (line.rfind("CLOCK ", 0) == 0) {
            int iState, iMinutes, iSeconds, iSet_Minutes, iSet_Seconds, iControl, iRunning;
            if (std::sscanf(line.c_str() + 6, "%d %d %d %d %d %d %d", &iState, &iMinutes, &iSeconds,
                            &iSet_Minutes, &iSet_Seconds, &iControl, &iRunning) == 7) {
                d.iState = iState;
                d.iLeft = iMinutes * 60 + iSeconds;
                d.iSet = iSet_Minutes * 60 + iSet_Seconds;
                d.iControl = iControl;
                d.bRunning = iRunning == 1;
            }
        } else if (line.rfind("FLAGS ", 0) == 0) {
            d.bStart_Allowed = line.find("start-allowed") != std::string::npos;
        }
    }
    return d;
}

// Seconds of a time as the clock displays show it ("0:57"), -1 when it is none.
int miSeconds(const std::string& sShown) {
    int iMinutes = 0, iSeconds = 0;
    char sRest[2];
    if (std::sscanf(sShown.c_str(), "%d:%d%1s", &iMinutes, &iSeconds, sRest) != 2 || iSeconds < 0 ||
        iSeconds > 59)
        return -1;
    return iMinutes * 60 + iSeconds;
}

std::string msTime(int iSeconds) {
    char s[16];
    std::snprintf(s, sizeof s, "%d:%02d", iSeconds / 60, iSeconds % 60);
    return s;
}

// Each station's display of the time left and of the set time.
struct TimeDisplays {
    const char* sStation;
    const char* sLeft;
    const char* sSet;
};
constexpr TimeDisplays kDisplays[] = {
    {"master", "frmTallyMaster:lblClockDisplay", "frmTallyMaster:txtNewTime"},
    {"marshal", "frmMarshal:lblClock", "frmMarshal:lblInitialClock"},
    {"timekeeper", "frmTimeKeeper:lblClockDisplay", "frmTimeKeeper:txtNewTime"},
};

// The minor banner of a decision given while the clock ran.
constexpr const char* ksDecision_While_Running = "Referee decision while clock running";

// The stations of a clock test, their dumps and the operators' steps on the clock.
class ClockStations : public ::testing::Test {
protected:
    void SetUp() override {
        mRoot = fs::temp_directory_path() / ("tytimeleft-" + std::to_string(::getpid()));
        fs::remove_all(mRoot);
        fs::create_directories(mRoot);
        mNet = std::make_unique<PrivateNetwork>();
    }

    void TearDown() override {
        // The stations are ended by the test; a failed test shows the tail of each one's log.
        for (auto& [sName, station] : mStations)
            if (HasFailure())
                gEnd_Left_Running(station);
            else if (station->gbRunning())
                station->gKill();
        mStations.clear();
        mNet.reset();
        if (!HasFailure())
            fs::remove_all(mRoot);
    }

    // The station sName in namespace iIndex, in a data folder of its own (sFolder, else its name).
    StationProcess& mLaunch(const std::string& sName, int iIndex, const std::string& sFolder = "") {
        const std::string sOwn = sFolder.empty() ? sName : sFolder;
        const fs::path folder = mRoot / sOwn;
        fs::create_directories(folder);
        auto& station = mStations[sName];
        station = std::make_unique<StationProcess>(sName, TY_STATION_PROGRAM, mNet->gsNamespace(iIndex),
                                                   folder.string(), (mRoot / (sOwn + ".log")).string());
        station->gStart();
        return *station;
    }

    StationProcess& mStation(const std::string& sName) { return *mStations.at(sName); }

    // The group: three athletes of the demonstration group, their snatch openers as given.
    void mWrite_Session(const std::vector<float>& openers) {
        gWrite_Open_Session(mRoot / "master" / "Ax_TY", [&](AthleteRecord& a) {
            a.sngSN1_Declaration = openers.at(static_cast<size_t>(a.iStart_Number - 1));
        });
    }

    // The master with its session open, the Marshal and the Time Keeper connected to it; the
    // Time Keeper station keeps time once the master has told it so.
    void mStart_Stations() {
        ASSERT_NO_FATAL_FAILURE(gChoose_Master_Role(mLaunch("master", 1)));
        mLaunch("marshal", 2);
        mLaunch("timekeeper", 3);
        ASSERT_NO_FATAL_FAILURE(gConnect_Client(mStation("marshal"), 1, PrivateNetwork::gsAddress(1)));
        ASSERT_NO_FATAL_FAILURE(gConnect_Client(mStation("timekeeper"), 2, PrivateNetwork::gsAddress(1)));
        ASSERT_TRUE(gbWait_Text(mStation("marshal"), "visible", "frmMarshal:grdSession", "1", 60s));
        ASSERT_TRUE(gbWait_Text(mStation("timekeeper"), "visible", "frmTimeKeeper:cmdStartClock", "1", 60s));
        ASSERT_TRUE(gbWait_Until([&] { return mDump(mStation("timekeeper")).bRead; }, 30s));
    }

    // Who keeps time: its name, its window and the master's control value for it.
    std::string msKeeper() const { return mbMaster_Keeps_Time ? "master" : "timekeeper"; }
    std::string msKeeper_Window() const { return mbMaster_Keeps_Time ? "frmTallyMaster" : "frmTimeKeeper"; }

    // "Usurp Time Keeper" on the master; the Time Keeper station cedes the clock.
    void mUsurp() {
        mStation("master").gDo("menu frmTallyMaster Usurp Time Keeper");
        ASSERT_TRUE(gbWait_Text(mStation("timekeeper"), "visible", "frmTimeKeeper:lblTLYasTMK", "1"))
            << "the Time Keeper station did not cede the clock";
        mbMaster_Keeps_Time = true;
    }

    // Whether the window shows the banner of that text.
    bool mbBanner_Shown(StationProcess& s, const std::string& sWindow, const std::string& sText) {
        const Reply r = s.gCall("each " + sWindow + ":lblMsg");
        for (const std::string& line : r.lines)
            if (line.rfind("1 ", 0) == 0 && line.ends_with(" " + sText))
                return true;
        return false;
    }

    // The Time Keeper station killed; the master finds nobody keeps time and its clock stands.
    void mKill_Keeper() {
        StationProcess& master = mStation("master");
        mStation("timekeeper").gKill();
        Dump d;
        ASSERT_TRUE(gbWait_Until(
            [&] {
                d = mDump(master);
                return d.iControl == 0 && !d.bRunning;
            },
            30s))
            << "the master did not give the killed station up: control " << d.iControl
            << (d.bRunning ? ", running" : "");
    }

    // Nobody keeps time: nothing sets the clock, which stands on the master and the Marshal at
    // iLeft seconds, set time iSet, past the moment a delayed setting would have been made.
    void mExpect_Clock_Stands(int iLeft, int iSet) {
        for (int i = 0; i < 12; ++i) {
            for (const char* sStation : {"master", "marshal"}) {
                const Dump d = mDump(mStation(sStation));
                ASSERT_EQ(d.iLeft, iLeft)
                    << sStation << " shows " << msTime(d.iLeft) << ": the clock was set";
                ASSERT_EQ(d.iSet, iSet) << sStation;
                ASSERT_FALSE(d.bRunning) << sStation;
            }
            std::this_thread::sleep_for(500ms);
        }
    }

    // The Time Keeper station started again, in a folder of its own, as a new computer would be.
    StationProcess& mStart_Keeper_Again() {
        StationProcess& k = mLaunch("timekeeper", 3, "timekeeper-again");
        EXPECT_NO_FATAL_FAILURE(gConnect_Client(k, 2, PrivateNetwork::gsAddress(1)));
        EXPECT_TRUE(gbWait_Text(k, "visible", "frmTimeKeeper:cmdStartClock", "1", 60s));
        return k;
    }

    // Every running station shows iLeft seconds left, set time iSet, START offered, and stays so.
    void mExpect_Clock_Set(int iLeft, int iSet, const std::string& sWhen) {
        std::string sDiffers;
        EXPECT_TRUE(gbWait_Until(
            [&] {
                sDiffers = msClock_Differs(iLeft, iLeft, iSet);
                return sDiffers.empty();
            },
            20s, 250ms))
            << sWhen << ": " << sDiffers;
        std::this_thread::sleep_for(2s);
        sDiffers = msClock_Differs(iLeft, iLeft, iSet);
        EXPECT_EQ(sDiffers, "") << sWhen << ", 2 s later";
    }

    // START on the keeper's window runs the athlete's clock from iFrom seconds, set time iSet, on
    // every station.
    void mExpect_Start_Runs(int iFrom, int iSet) {
        ASSERT_NO_FATAL_FAILURE(mStart_Clock());
        std::this_thread::sleep_for(1500ms);
        const Dump d = mDump(mStation(msKeeper()));
        EXPECT_TRUE(d.bRunning);
        EXPECT_EQ(d.iSet, iSet);
        EXPECT_LT(d.iLeft, iFrom);
        EXPECT_GE(d.iLeft, iFrom - 8) << "the clock runs from another time than " << msTime(iFrom);
        for (const char* sStation : {"master", "marshal"})
            EXPECT_TRUE(gbWait_Until(
                [&] {
                    return std::abs(mDump(mStation(sStation)).iLeft - mDump(mStation(msKeeper())).iLeft) <= 1;
                },
                5s))
                << sStation << " shows another time than the keeper";
    }

    // A No Lift from the Marshal's card for the athlete up, under executive control.
    void mMarshal_No_Lift() {
        StationProcess& mar = mStation("marshal");
        StationProcess& m = mStation("master");
        ASSERT_TRUE(mar.gCall("menu frmMarshal Executive Control").bOK);
        ASSERT_NO_FATAL_FAILURE(mWait_Marshal_Caught_Up());
        const int iUp = mDump(mar).athletes.at(0).iStart_Number;
        const int iBefore = mDump(m).iSequence;
        const Reply grid = mar.gDo("grid frmMarshal:grdSession");
        for (size_t r = 0; r < grid.lines.size(); ++r)
            if (grid.lines[r].find("|" + std::to_string(iUp) + "|") != std::string::npos) {
                mar.gDo("cell frmMarshal:grdSession " + std::to_string(r) + " 1");
                break;
            }
        ASSERT_TRUE(gbWait_Text(mar, "text", "frmCard_Standard:lblStartNumber", std::to_string(iUp)));
        ASSERT_TRUE(gbWait_Text(mar, "visible", "frmCard_Standard:cmdNoLift", "1"));
        mar.gDo("click frmCard_Standard:cmdNoLift");
        ASSERT_TRUE(gbWait_Until([&] { return mDump(m).iSequence == iBefore + 1; }, 20s))
            << "the master did not record the Marshal's decision";
    }

    // The master's clock still shows the time of the athlete before (iBefore seconds or less): a
    // setting for the athlete up, due on the station, has not been made yet.
    void mAssert_Setting_Not_Made(int iBefore) {
        const Dump d = mDump(mStation("master"));
        ASSERT_LE(d.iLeft, iBefore)
            << "the clock was set for the athlete up before the station went: the case "
               "is missed";
    }

    // A decision from the master's buttons for the athlete up.
    void mDecide(bool bGood) {
        StationProcess& m = mStation("master");
        const std::string sButton = bGood ? "frmTallyMaster:cmdGoodLift" : "frmTallyMaster:cmdNoLift";
        ASSERT_TRUE(gbWait_Text(m, "visible", sButton, "1"));
        const int iBefore = mDump(m).iSequence;
        m.gDo("click " + sButton);
        ASSERT_TRUE(gbWait_Until([&] { return mDump(m).iSequence == iBefore + 1; }, 20s))
            << "the master did not record the decision";
    }

    // The clock ready for the athlete up: 1:00, stopped, START offered and allowed.
    void mWait_Clock_Ready() {
        StationProcess& k = mStation(msKeeper());
        Dump d;
        ASSERT_TRUE(gbWait_Until(
            [&] {
                d = mDump(k);
                return d.iLeft == 60 && d.iSet == 60 && !d.bRunning && d.bStart_Allowed;
            },
            30s))
            << msKeeper() << "'s clock is not ready at 1:00: " << msTime(d.iLeft) << ", set "
            << msTime(d.iSet) << (d.bRunning ? ", running" : "")
            << (d.bStart_Allowed ? "" : ", start not allowed");
        ASSERT_TRUE(gbWait_Text(k, "enabled", msKeeper_Window() + ":cmdStartClock", "1"));
    }

    // START on the keeper's window; the master sees the clock run.
    void mStart_Clock() {
        mStation(msKeeper()).gDo("click " + msKeeper_Window() + ":cmdStartClock");
        ASSERT_TRUE(gbWait_Until([&] { return mDump(mStation("master")).bRunning; }, 15s))
            << "the master did not see the clock run";
    }

    // Lets the running clock reach iSeconds left or less; the time left then.
    int miRun_To(int iSeconds) {
        int iLeft = -1;
        EXPECT_TRUE(gbWait_Until(
            [&] {
                iLeft = mDump(mStation(msKeeper())).iLeft;
                return iLeft >= 0 && iLeft <= iSeconds;
            },
            30s, 100ms))
            << "the clock did not reach " << msTime(iSeconds) << ": " << msTime(iLeft);
        return iLeft;
    }

    // The Marshal's copy of the group is the master's: an operator acts on what the station shows.
    void mWait_Marshal_Caught_Up() {
        auto strings = [](const Dump& d) {
            std::vector<std::string> out;
            for (const AthleteRecord& a : d.athletes) {
                std::string s;
                gWrite_Athlete_Data_to_String(a, s);
                out.push_back(s);
            }
            return out;
        };
        ASSERT_TRUE(gbWait_Until(
            [&] { return strings(mDump(mStation("master"))) == strings(mDump(mStation("marshal"))); }, 30s))
            << "the Marshal's copy of the group did not catch up with the master's";
    }

    // What every station that runs shows of the clock against what is wanted: the same time left
    // within [iLow, iHigh], set time iSet (seconds), the clock stopped and START offered and
    // allowed on the keeper's window, or, while the Time Keeper station is gone and the master does
    // not keep time, the master's clock stopped. "" when all of it holds, else the first thing that
    // does not.
    std::string msClock_Differs(int iLow, int iHigh, int iSet = 60) {
        std::string sFirst_Left;
        for (const TimeDisplays& t : kDisplays) {
            StationProcess& s = mStation(t.sStation);
            if (!s.gbRunning())
                continue;
            const Reply left = s.gCall(std::string("text ") + t.sLeft, 10s);
            const Reply set = s.gCall(std::string("text ") + t.sSet, 10s);
            const std::string sSays = std::string(t.sStation) + " shows " + left.sText + " set " + set.sText;
            if (!left.bOK || !set.bOK)
                return sSays;
            const int iLeft = miSeconds(left.sText);
            if (iLeft < iLow || iLeft > iHigh)
                return sSays + ", wanted " + msTime(iLow) + (iLow == iHigh ? "" : " to " + msTime(iHigh));
            if (set.sText != msTime(iSet))
                return sSays + ", wanted set time " + msTime(iSet);
            if (sFirst_Left.empty())
                sFirst_Left = left.sText;
            else if (left.sText != sFirst_Left)
                return sSays + ", another station shows " + sFirst_Left;
        }
        if (!mStation(msKeeper()).gbRunning()) {
            const Dump m = mDump(mStation("master"));
            if (m.bRunning || m.iState != 1 || m.iControl != 0)
                return "the master's clock is in state " + std::to_string(m.iState) +
                       (m.bRunning ? ", running" : "") + ", control " + std::to_string(m.iControl) +
                       ", wanted stopped with time left (1) and nobody keeping time (0)";
            return {};
        }
        StationProcess& k = mStation(msKeeper());
        const Dump d = mDump(k);
        if (d.bRunning || d.iState != 1)
            return msKeeper() + "'s clock is in state " + std::to_string(d.iState) +
                   (d.bRunning ? ", running" : "") + ", wanted stopped with time left (1)";
        if (!d.bStart_Allowed)
            return msKeeper() + " does not allow a start";
        for (const char* sVerb : {"visible", "enabled"})
            if (const Reply r = k.gCall(std::string(sVerb) + " " + msKeeper_Window() + ":cmdStartClock");
                !r.bOK || r.sText != "1")
                return msKeeper() + "'s START is not " + sVerb + " (" + r.sText + ")";
        return {};
    }

    fs::path mRoot;
    std::unique_ptr<PrivateNetwork> mNet;
    std::map<std::string, std::unique_ptr<StationProcess>> mStations;
    bool mbMaster_Keeps_Time =
        false; // the master has usurped the clock; else the Time Keeper station keeps it
};

class TimeKeeperTimeLeft : public ClockStations, public ::testing::WithParamInterface<TimeLeftCase> {};

TEST_P(TimeKeeperTimeLeft, TheAthleteUpGetsHisTimeLeftBackOnEveryStation) {
    const TimeLeftCase c = GetParam();
    // Lift order: athlete 2 at 195 kg first, 1 and 3 at 198. For the declaration athletes 2 and 3
    // open at 195 and athlete 1 at 200: athlete 2 misses, athlete 3 makes his opener, and athlete
    // 2 is up for his second attempt, not following himself (a one-minute clock).
    const bool bDeclaration = c.entry == Entry::Declaration;
    mWrite_Session(bDeclaration ? std::vector<float>{200, 195, 195} : std::vector<float>{198, 195, 198});
    ASSERT_NO_FATAL_FAILURE(mStart_Stations());
    StationProcess& master = mStation("master");
    StationProcess& marshal = mStation("marshal");

    if (bDeclaration) {
        ASSERT_NO_FATAL_FAILURE(mDecide(false));
        ASSERT_NO_FATAL_FAILURE(mDecide(true));
    }
    if (c.bMaster_Keeps_Time) {
        ASSERT_NO_FATAL_FAILURE(mUsurp());
    }
    const AthleteRecord up = mDump(master).athletes.at(0);
    ASSERT_EQ(up.iStart_Number, 2);
    ASSERT_EQ(up.iSN_Next_Attempt, bDeclaration ? 2 : 1);
    ASSERT_EQ(up.sngSN_Requested_Weight, 195);
    ASSERT_NO_FATAL_FAILURE(mWait_Clock_Ready());

    ASSERT_NO_FATAL_FAILURE(mStart_Clock());
    int iLeft = miRun_To(57);
    if (c.entry == Entry::Stop_Restart_Change) {
        mStation(msKeeper()).gDo("click " + msKeeper_Window() + ":cmdStopClock");
        ASSERT_TRUE(gbWait_Until([&] { return !mDump(master).bRunning; }, 15s))
            << "the master did not see the clock stop";
        // The master's answer to the stop has come back to the station.
        std::this_thread::sleep_for(1s);
        ASSERT_NO_FATAL_FAILURE(mStart_Clock());
        iLeft = miRun_To(iLeft - 3);
    }
    ASSERT_FALSE(HasFailure());

    // The Marshal's operator types the weight while the clock runs; the time left is read just
    // before Return.
    ASSERT_NO_FATAL_FAILURE(mWait_Marshal_Caught_Up());
    const float sngWeight = c.entry == Entry::Change_Other_Up ? 199 : 196;
    ASSERT_FALSE(gsMarshal_Types_Weight(marshal, up.iStart_Number, sngWeight).empty());
    const Dump before = mDump(mStation(msKeeper()));
    ASSERT_TRUE(before.bRunning) << "the clock stopped before the entry";
    ASSERT_GE(before.iLeft, 31) << "the entry comes too late for the case";
    marshal.gDo("key frmCard_Standard:txtChangeBox Return");
    ASSERT_TRUE(gbWait_Until(
        [&] {
            const Dump d = mDump(master);
            for (const AthleteRecord& a : d.athletes)
                if (a.iStart_Number == up.iStart_Number)
                    return a.sngSN_Requested_Weight == sngWeight;
            return false;
        },
        20s))
        << "the master did not take the Marshal's " << sngWeight
        << " kg; the Marshal's windows: " << marshal.gCall("windows").sText;
    const int iUp_Now = mDump(master).athletes.at(0).iStart_Number;
    if (c.entry == Entry::Change_Other_Up)
        ASSERT_NE(iUp_Now, up.iStart_Number) << "the change did not put another athlete up";
    else
        ASSERT_EQ(iUp_Now, up.iStart_Number);

    // The athlete still up: his time left at the entry (the clock stops within moments of it).
    // Another athlete: the full minute once the master's delay has run.
    const int iHigh = c.entry == Entry::Change_Other_Up ? 60 : before.iLeft;
    const int iLow = c.entry == Entry::Change_Other_Up ? 60 : before.iLeft - 2;
    std::string sDiffers;
    EXPECT_TRUE(gbWait_Until(
        [&] {
            sDiffers = msClock_Differs(iLow, iHigh);
            return sDiffers.empty();
        },
        20s, 250ms))
        << "time left before the entry " << msTime(before.iLeft) << ": " << sDiffers;
    // And it stays so: nothing comes later that takes it away.
    std::this_thread::sleep_for(3s);
    sDiffers = msClock_Differs(iLow, iHigh);
    EXPECT_EQ(sDiffers, "") << "3 s later; time left before the entry " << msTime(before.iLeft);
    std::printf("time left before the entry %s; every station shows %s\n", msTime(before.iLeft).c_str(),
                mStation("marshal").gCall("text frmMarshal:lblClock").sText.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Entries, TimeKeeperTimeLeft,
    ::testing::Values(TimeLeftCase{"StationDeclarationInTheFirst30s", false, Entry::Declaration},
                      TimeLeftCase{"StationChangeBeforeTheFinalCall", false, Entry::Change},
                      TimeLeftCase{"StationStopRestartThenChange", false, Entry::Stop_Restart_Change},
                      TimeLeftCase{"StationChangePutsAnotherUp", false, Entry::Change_Other_Up},
                      TimeLeftCase{"MasterChangeBeforeTheFinalCall", true, Entry::Change}),
    [](const ::testing::TestParamInfo<TimeLeftCase>& info) { return std::string(info.param.sName); });

// The Time Keeper station killed while the athlete's clock runs, and started again: the clock
// stops everywhere at the time left the master last heard, stays so, the station started again
// takes that time with START, and a No Lift then raises no warning of a running clock.
TEST_F(ClockStations, AKeeperKilledWhileTheClockRunsLeavesItStoppedAndItsSuccessorGoesOnFromIt) {
    mWrite_Session({198, 195, 198});
    ASSERT_NO_FATAL_FAILURE(mStart_Stations());
    StationProcess& master = mStation("master");
    ASSERT_NO_FATAL_FAILURE(mWait_Clock_Ready());
    ASSERT_NO_FATAL_FAILURE(mStart_Clock());
    miRun_To(54);
    ASSERT_FALSE(HasFailure());

    mStation("timekeeper").gKill();
    Dump d;
    ASSERT_TRUE(gbWait_Until(
        [&] {
            d = mDump(master);
            return !d.bRunning;
        },
        20s))
        << "the master keeps the clock of a killed keeper running";
    const int iLeft = d.iLeft;
    EXPECT_GE(iLeft, 40);
    EXPECT_LE(iLeft, 54);
    EXPECT_EQ(d.iState, 1);
    EXPECT_EQ(d.iSet, 60);
    // The Marshal hears the stop too, and nothing counts on anywhere.
    EXPECT_TRUE(gbWait_Until([&] { return !mDump(mStation("marshal")).bRunning; }, 10s))
        << "the Marshal keeps the clock running";
    std::this_thread::sleep_for(2500ms);
    for (const char* sStation : {"master", "marshal"}) {
        const Dump now = mDump(mStation(sStation));
        EXPECT_FALSE(now.bRunning) << sStation;
        EXPECT_EQ(now.iLeft, iLeft) << sStation << " counts on: " << msTime(now.iLeft);
    }

    // The station started again, in a folder of its own, as a new computer would be.
    StationProcess& k = mLaunch("timekeeper", 3, "timekeeper-again");
    ASSERT_NO_FATAL_FAILURE(gConnect_Client(k, 2, PrivateNetwork::gsAddress(1)));
    ASSERT_TRUE(gbWait_Text(k, "visible", "frmTimeKeeper:cmdStartClock", "1", 60s));
    std::string sDiffers;
    EXPECT_TRUE(gbWait_Until(
        [&] {
            sDiffers = msClock_Differs(iLeft, iLeft);
            return sDiffers.empty();
        },
        20s, 250ms))
        << "time left when the keeper was killed " << msTime(iLeft) << ": " << sDiffers;
    std::this_thread::sleep_for(2s);
    sDiffers = msClock_Differs(iLeft, iLeft);
    EXPECT_EQ(sDiffers, "") << "2 s later; time left when the keeper was killed " << msTime(iLeft);

    ASSERT_NO_FATAL_FAILURE(mDecide(false));
    std::this_thread::sleep_for(1s);
    EXPECT_FALSE(mbBanner_Shown(master, "frmTallyMaster", "Referee decision while clock running"));
    EXPECT_FALSE(mbBanner_Shown(k, "frmTimeKeeper", "Referee decision while clock running"));
}

// The Time Keeper station gone while athlete 2's clock counts, and the next athlete's clock: the
// station killed within the 5 s of its own setting for the athlete up after a change of athlete
// (athlete 1 up: his minute) or after a No Lift (athlete 2 follows himself: two minutes), or
// killed first and the No Lift given while nobody keeps time; or the clock stopped by hand, the
// station killed, and athlete 2 changes his weight (still up: his own time left back, set time
// 1:00). Nobody keeps time meanwhile: nothing sets the clock, which stands where it stood. The
// station started again sets it for the athlete up as it takes it, and START runs it.
enum class Gone {
    Killed_After_Change,               // killed 1 s after a change put athlete 1 up
    Killed_After_Decision,             // killed 1 s after the No Lift
    Killed_Then_Decision,              // killed while the clock runs, then the No Lift
    Stopped_Killed_Then_Weight_Change, // stopped by hand, killed, then athlete 2's change
};

struct GoneCase {
    const char* sName;
    Gone gone;
    int iUp;     // the athlete up after it
    int iWanted; // his clock, in seconds (time left and set time); 0: his time left at the stop
};

void PrintTo(const GoneCase& c, std::ostream* os) {
    *os << c.sName;
}

class KeeperGone : public ClockStations, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(KeeperGone, NothingSetsTheClockUntilTheStationStartedAgainSetsItForTheAthleteUp) {
    const GoneCase c = GetParam();
    mWrite_Session({198, 195, 198});
    ASSERT_NO_FATAL_FAILURE(mStart_Stations());
    StationProcess& master = mStation("master");
    StationProcess& marshal = mStation("marshal");
    ASSERT_NO_FATAL_FAILURE(mWait_Clock_Ready());
    ASSERT_NO_FATAL_FAILURE(mStart_Clock());
    const int iLeft = miRun_To(55);
    ASSERT_FALSE(HasFailure());

    switch (c.gone) {
    case Gone::Killed_After_Change:
        ASSERT_NO_FATAL_FAILURE(mWait_Marshal_Caught_Up());
        ASSERT_FALSE(gsMarshal_Types_Weight(marshal, 2, 199).empty());
        marshal.gDo("key frmCard_Standard:txtChangeBox Return");
        ASSERT_TRUE(gbWait_Until([&] { return mDump(master).athletes.at(0).iStart_Number == 1; }, 20s))
            << "the change did not put athlete 1 up";
        std::this_thread::sleep_for(1s);
        ASSERT_NO_FATAL_FAILURE(mAssert_Setting_Not_Made(iLeft));
        ASSERT_NO_FATAL_FAILURE(mKill_Keeper());
        break;
    case Gone::Killed_After_Decision:
        ASSERT_NO_FATAL_FAILURE(mDecide(false));
        std::this_thread::sleep_for(1s);
        ASSERT_NO_FATAL_FAILURE(mAssert_Setting_Not_Made(iLeft));
        ASSERT_NO_FATAL_FAILURE(mKill_Keeper());
        break;
    case Gone::Killed_Then_Decision:
        ASSERT_NO_FATAL_FAILURE(mKill_Keeper());
        ASSERT_NO_FATAL_FAILURE(mDecide(false));
        break;
    case Gone::Stopped_Killed_Then_Weight_Change:
        mStation("timekeeper").gDo("click frmTimeKeeper:cmdStopClock");
        ASSERT_TRUE(gbWait_Until([&] { return !mDump(master).bRunning; }, 15s));
        ASSERT_NO_FATAL_FAILURE(mKill_Keeper());
        ASSERT_NO_FATAL_FAILURE(mWait_Marshal_Caught_Up());
        ASSERT_FALSE(gsMarshal_Types_Weight(marshal, 2, 196).empty());
        marshal.gDo("key frmCard_Standard:txtChangeBox Return");
        ASSERT_TRUE(
            gbWait_Until([&] { return mDump(master).athletes.at(0).sngSN_Requested_Weight == 196; }, 20s))
            << "the master did not take athlete 2's change";
        break;
    }
    ASSERT_EQ(mDump(master).athletes.at(0).iStart_Number, c.iUp);

    // Nobody keeps time: the clock stands where it stood, on the master and the Marshal alike.
    const Dump stood = mDump(master);
    EXPECT_LE(stood.iLeft, iLeft);
    EXPECT_EQ(stood.iSet, 60);
    ASSERT_NO_FATAL_FAILURE(mExpect_Clock_Stands(stood.iLeft, stood.iSet));

    // The station started again sets the athlete's clock as it takes the clock.
    StationProcess& k = mStart_Keeper_Again();
    const int iLeft_Wanted = c.iWanted > 0 ? c.iWanted : stood.iLeft;
    const int iSet_Wanted = c.iWanted > 0 ? c.iWanted : 60;
    mExpect_Clock_Set(iLeft_Wanted, iSet_Wanted, "the station started again");
    EXPECT_EQ(mDump(k).iControl, 1);
    ASSERT_NO_FATAL_FAILURE(mExpect_Start_Runs(iLeft_Wanted, iSet_Wanted));
}

INSTANTIATE_TEST_SUITE_P(
    Events, KeeperGone,
    ::testing::Values(GoneCase{"KilledAfterAChangeOfAthlete", Gone::Killed_After_Change, 1, 60},
                      GoneCase{"KilledAfterANoLift", Gone::Killed_After_Decision, 2, 120},
                      GoneCase{"KilledThenANoLift", Gone::Killed_Then_Decision, 2, 120},
                      GoneCase{"StoppedKilledThenHisWeightChanged", Gone::Stopped_Killed_Then_Weight_Change,
                               2, 0}),
    [](const ::testing::TestParamInfo<GoneCase>& info) { return std::string(info.param.sName); });

// "Start Time Keeper" on the master after the Time Keeper station was killed while athlete 2's clock
// ran, and a change then put athlete 1 up: the master's Time Keeper starts from athlete 1's minute.
TEST_F(ClockStations, StartTimeKeeperAfterTheStationIsLostAndTheAthleteChanged) {
    mWrite_Session({198, 195, 198});
    ASSERT_NO_FATAL_FAILURE(mStart_Stations());
    StationProcess& master = mStation("master");
    StationProcess& marshal = mStation("marshal");
    ASSERT_NO_FATAL_FAILURE(mWait_Clock_Ready());
    ASSERT_NO_FATAL_FAILURE(mStart_Clock());
    miRun_To(55);
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(mKill_Keeper());

    ASSERT_NO_FATAL_FAILURE(mWait_Marshal_Caught_Up());
    ASSERT_FALSE(gsMarshal_Types_Weight(marshal, 2, 199).empty());
    marshal.gDo("key frmCard_Standard:txtChangeBox Return");
    ASSERT_TRUE(gbWait_Until([&] { return mDump(master).athletes.at(0).iStart_Number == 1; }, 20s))
        << "the change did not put athlete 1 up";

    master.gDo("menu frmTallyMaster Start Time Keeper");
    mbMaster_Keeps_Time = true;
    ASSERT_TRUE(gbWait_Until([&] { return mDump(master).iControl == 2; }, 15s))
        << "the master does not keep time";
    std::string sDiffers;
    EXPECT_TRUE(gbWait_Until(
        [&] {
            sDiffers = msClock_Differs(60, 60);
            return sDiffers.empty();
        },
        20s, 250ms))
        << sDiffers;
    std::this_thread::sleep_for(3s);
    sDiffers = msClock_Differs(60, 60);
    EXPECT_EQ(sDiffers, "") << "3 s later";
}

// The Time Keeper station's link cut for 15 s while athlete 2's clock runs: the master gives the
// station up after its 12 s of silence and freezes its copy while the station counts on; when the
// link is back the station's clock still runs, STOP offered, and the master and the Marshal take
// its time again.
TEST_F(ClockStations, ALinkCutWhileTheClockRunsLeavesTheStationCountingAndTheMasterTakesItsTime) {
    mWrite_Session({198, 195, 198});
    ASSERT_NO_FATAL_FAILURE(mStart_Stations());
    StationProcess& master = mStation("master");
    StationProcess& k = mStation("timekeeper");
    ASSERT_NO_FATAL_FAILURE(mWait_Clock_Ready());
    ASSERT_NO_FATAL_FAILURE(mStart_Clock());
    miRun_To(56);
    ASSERT_FALSE(HasFailure());

    const auto cut = std::chrono::steady_clock::now();
    mNet->gSet_Link(3, false);
    Dump m;
    ASSERT_TRUE(gbWait_Until(
        [&] {
            m = mDump(master);
            return m.iControl == 0;
        },
        45s))
        << "the master did not give the silent station up";
    EXPECT_FALSE(m.bRunning) << "the master counts a clock nobody tells it of";
    const Dump counting = mDump(k);
    EXPECT_TRUE(counting.bRunning && counting.iState == 3) << "the station stopped counting";
    std::this_thread::sleep_until(cut + 15s);
    mNet->gSet_Link(3, true);

    ASSERT_TRUE(gbWait_Until(
        [&] {
            m = mDump(master);
            return m.iControl == 1 && m.bRunning;
        },
        60s))
        << "the master did not take the station's running clock back: control " << m.iControl
        << (m.bRunning ? ", running" : ", stopped");
    // The station never stopped: it counts on, STOP offered, START not.
    Dump d = mDump(k);
    EXPECT_TRUE(d.bRunning);
    EXPECT_EQ(d.iState, 3);
    EXPECT_LE(d.iLeft, 56 - 15);
    EXPECT_EQ(d.iSet, 60);
    EXPECT_TRUE(gbWait_Text(k, "visible", "frmTimeKeeper:cmdStopClock", "1", 5s));
    EXPECT_EQ(k.gCall("visible frmTimeKeeper:cmdStartClock").sText, "0");
    // Every station shows the station's time.
    for (const TimeDisplays& t : kDisplays) {
        StationProcess& s = mStation(t.sStation);
        int iShown = -1, iKeeper = -1;
        EXPECT_TRUE(gbWait_Until(
            [&] {
                iKeeper = mDump(k).iLeft;
                iShown = miSeconds(s.gCall(std::string("text ") + t.sLeft, 10s).sText);
                return std::abs(iShown - iKeeper) <= 1;
            },
            10s))
            << t.sStation << " shows " << msTime(iShown) << ", the station counts " << msTime(iKeeper);
        EXPECT_EQ(s.gCall(std::string("text ") + t.sSet, 10s).sText, "1:00") << t.sStation;
    }
    EXPECT_FALSE(mbBanner_Shown(k, "frmTimeKeeper", ksDecision_While_Running));
    // And the count goes on everywhere.
    const int iThen = mDump(master).iLeft;
    std::this_thread::sleep_for(2500ms);
    EXPECT_TRUE(mDump(k).bRunning);
    EXPECT_LT(mDump(master).iLeft, iThen) << "the master's copy does not follow the count";
}

// The Time Keeper station's link cut for 15 s just after it stopped athlete 2's clock, and a No
// Lift given meanwhile: nothing sets the clock while the master has given the station up; when its
// link is back the station takes athlete 2's clock (he follows himself: two minutes) as it takes
// the clock again, rather than telling the master the time left it had kept.
TEST_F(ClockStations, ALinkCutOverANoLiftHandsTheStationTheNextAthletesClock) {
    mWrite_Session({198, 195, 198});
    ASSERT_NO_FATAL_FAILURE(mStart_Stations());
    StationProcess& master = mStation("master");
    StationProcess& k = mStation("timekeeper");
    ASSERT_NO_FATAL_FAILURE(mWait_Clock_Ready());
    ASSERT_NO_FATAL_FAILURE(mStart_Clock());
    miRun_To(56);
    ASSERT_FALSE(HasFailure());
    k.gDo("click frmTimeKeeper:cmdStopClock");
    ASSERT_TRUE(gbWait_Until([&] { return !mDump(master).bRunning; }, 15s))
        << "the master did not see the stop";

    const auto cut = std::chrono::steady_clock::now();
    mNet->gSet_Link(3, false);
    ASSERT_NO_FATAL_FAILURE(mDecide(false));
    Dump m;
    ASSERT_TRUE(gbWait_Until(
        [&] {
            m = mDump(master);
            return m.iControl == 0;
        },
        45s))
        << "the master did not give the silent station up";
    EXPECT_LE(m.iLeft, 56) << "the master set the clock while nobody kept time";
    EXPECT_EQ(m.iSet, 60) << "the master set the clock while nobody kept time";
    std::this_thread::sleep_until(cut + 15s);
    mNet->gSet_Link(3, true);

    ASSERT_TRUE(gbWait_Until([&] { return mDump(master).iControl == 1; }, 60s))
        << "the station did not take the clock again";
    std::string sDiffers;
    EXPECT_TRUE(gbWait_Until(
        [&] {
            sDiffers = msClock_Differs(120, 120, 120);
            return sDiffers.empty();
        },
        20s, 250ms))
        << sDiffers;
    std::this_thread::sleep_for(2s);
    sDiffers = msClock_Differs(120, 120, 120);
    EXPECT_EQ(sDiffers, "") << "2 s later";
}

// A change of athlete while the clock runs: athlete 2's clock is stopped at 0:52 or less,
// athlete 1 is up, and START is pressed as soon as it comes back, inside the 5 s before the
// clock would be set for athlete 1. The clock that runs is athlete 1's minute.
class StartAfterChange : public ClockStations, public ::testing::WithParamInterface<bool> {};

TEST_P(StartAfterChange, TheClockStartedRunsTheNewAthletesMinute) {
    mWrite_Session({198, 195, 198});
    ASSERT_NO_FATAL_FAILURE(mStart_Stations());
    StationProcess& master = mStation("master");
    StationProcess& marshal = mStation("marshal");
    if (GetParam()) {
        ASSERT_NO_FATAL_FAILURE(mUsurp());
    }
    ASSERT_NO_FATAL_FAILURE(mWait_Clock_Ready());
    ASSERT_NO_FATAL_FAILURE(mStart_Clock());
    miRun_To(52);
    ASSERT_FALSE(HasFailure());

    ASSERT_NO_FATAL_FAILURE(mWait_Marshal_Caught_Up());
    ASSERT_FALSE(gsMarshal_Types_Weight(marshal, 2, 199).empty());
    marshal.gDo("key frmCard_Standard:txtChangeBox Return");
    ASSERT_TRUE(gbWait_Until([&] { return mDump(master).athletes.at(0).iStart_Number == 1; }, 20s))
        << "the change did not put athlete 1 up";
    StationProcess& k = mStation(msKeeper());
    Dump before;
    ASSERT_TRUE(gbWait_Until(
        [&] {
            before = mDump(k);
            return !before.bRunning && before.bStart_Allowed;
        },
        10s, 100ms))
        << "START did not come back";
    ASSERT_TRUE(gbWait_Text(k, "enabled", msKeeper_Window() + ":cmdStartClock", "1", 5s));
    ASSERT_LE(before.iLeft, 52)
        << "the clock was set for athlete 1 before START came back: the case is missed";
    k.gDo("click " + msKeeper_Window() + ":cmdStartClock");
    ASSERT_TRUE(gbWait_Until([&] { return mDump(master).bRunning; }, 15s))
        << "the master did not see the clock run";

    // Past the moment the setting was due, the clock still runs on athlete 1's minute.
    std::this_thread::sleep_for(4s);
    const Dump after = mDump(k);
    EXPECT_TRUE(after.bRunning);
    EXPECT_EQ(after.iSet, 60);
    EXPECT_GE(after.iLeft, 50) << "athlete 1's clock runs from athlete 2's time left "
                               << msTime(before.iLeft);
    EXPECT_LE(after.iLeft, 58);
    for (const char* sStation : {"master", "marshal"})
        EXPECT_TRUE(
            gbWait_Until([&] { return std::abs(mDump(mStation(sStation)).iLeft - after.iLeft) <= 1; }, 5s))
            << sStation << " shows another time than " << msTime(after.iLeft);
}

INSTANTIATE_TEST_SUITE_P(Keepers, StartAfterChange, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "MasterKeepsTime" : "StationKeepsTime");
                         });

// "Usurp Time Keeper" while athlete 2's clock runs for his second attempt: the set time stays his
// minute on every station, and his declaration more than 30 s into it (and less than 30 s after the
// hand-over) is refused as too late.
TEST_F(ClockStations, AUsurpWhileTheClockRunsKeepsTheSetTimeAndThe30sRule) {
    mWrite_Session({200, 195, 195});
    ASSERT_NO_FATAL_FAILURE(mStart_Stations());
    StationProcess& master = mStation("master");
    StationProcess& marshal = mStation("marshal");
    ASSERT_NO_FATAL_FAILURE(mDecide(false));
    ASSERT_NO_FATAL_FAILURE(mDecide(true));
    ASSERT_EQ(mDump(master).athletes.at(0).iStart_Number, 2);
    ASSERT_NO_FATAL_FAILURE(mWait_Clock_Ready());
    ASSERT_NO_FATAL_FAILURE(mStart_Clock());
    // Late enough that the declaration below comes less than 30 s after the hand-over.
    miRun_To(40);
    ASSERT_FALSE(HasFailure());

    ASSERT_NO_FATAL_FAILURE(mUsurp());
    ASSERT_TRUE(gbWait_Until([&] { return mDump(master).bRunning; }, 15s))
        << "the master's clock does not run";
    // The master sends its clock every second while it counts.
    std::this_thread::sleep_for(1500ms);
    for (const TimeDisplays& t : kDisplays)
        EXPECT_EQ(mStation(t.sStation).gCall(std::string("text ") + t.sSet, 10s).sText, "1:00")
            << t.sStation << "'s set time";
    EXPECT_EQ(mDump(master).iSet, 60);

    // The Marshal's operator types the declaration, and gives it once the athlete's clock (his
    // minute, whatever the stations say of its set time) is past its first 30 s.
    ASSERT_NO_FATAL_FAILURE(mWait_Marshal_Caught_Up());
    ASSERT_FALSE(gsMarshal_Types_Weight(marshal, 2, 197).empty());
    miRun_To(28);
    const Dump d = mDump(master);
    ASSERT_TRUE(d.bRunning);
    ASSERT_GE(60 - d.iLeft, 31) << "the declaration comes too early for the case";
    ASSERT_GE(d.iLeft, 12) << "the declaration comes too late for the case";
    marshal.gDo("key frmCard_Standard:txtChangeBox Return");
    EXPECT_TRUE(gbWait_Text(marshal, "text", "frmWtChgWarning:lblMessage",
                            "Declaration must be within the first 30 seconds!!", 15s))
        << "a declaration " << 60 - d.iLeft << " s into the clock";
    if (marshal.gCall("visible frmWtChgWarning:cmdNo").sText == "1")
        marshal.gDo("click frmWtChgWarning:cmdNo");
}

// The Time Keeper station's link cut for 15 s while athlete 2's clock runs, and meanwhile a No Lift
// (the master's, at once, while it still takes the station for there; or the Marshal's, once the
// master has given the station up) or a change that puts athlete 1 up. The station comes back
// counting, but the attempt it counted is over: its count stops, every station shows the clock of
// the athlete up (athlete 2 following himself: two minutes; athlete 1: his minute), the station's
// START runs that, and after a decision the station's window says it came while its clock ran.
enum class DuringCut {
    Master_No_Lift,
    Marshal_No_Lift,
    Marshal_Change_Other_Up,
};

struct CutCase {
    const char* sName;
    DuringCut what;
    int iWanted; // the athlete up's clock, time left and set time, in seconds
    bool bDecision;
};

void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.sName;
}

class LinkCutOverAnAttempt : public ClockStations, public ::testing::WithParamInterface<CutCase> {};

TEST_P(LinkCutOverAnAttempt, TheCountBroughtBackGivesWayToTheClockOfTheAthleteUp) {
    const CutCase c = GetParam();
    mWrite_Session({198, 195, 198});
    ASSERT_NO_FATAL_FAILURE(mStart_Stations());
    StationProcess& master = mStation("master");
    StationProcess& marshal = mStation("marshal");
    StationProcess& k = mStation("timekeeper");
    ASSERT_NO_FATAL_FAILURE(mWait_Clock_Ready());
    ASSERT_NO_FATAL_FAILURE(mStart_Clock());
    miRun_To(56);
    ASSERT_FALSE(HasFailure());
    if (c.what != DuringCut::Master_No_Lift) {
        ASSERT_NO_FATAL_FAILURE(mWait_Marshal_Caught_Up());
    }

    const auto cut = std::chrono::steady_clock::now();
    mNet->gSet_Link(3, false);
    if (c.what == DuringCut::Master_No_Lift) {
        ASSERT_NO_FATAL_FAILURE(mDecide(false));
    } else {
        ASSERT_TRUE(gbWait_Until([&] { return mDump(master).iControl == 0; }, 45s))
            << "the master did not give the silent station up";
        if (c.what == DuringCut::Marshal_No_Lift) {
            ASSERT_NO_FATAL_FAILURE(mMarshal_No_Lift());
        } else {
            ASSERT_FALSE(gsMarshal_Types_Weight(marshal, 2, 199).empty());
            marshal.gDo("key frmCard_Standard:txtChangeBox Return");
            ASSERT_TRUE(gbWait_Until([&] { return mDump(master).athletes.at(0).iStart_Number == 1; }, 20s))
                << "the change did not put athlete 1 up";
        }
    }
    const Dump counting = mDump(k);
    ASSERT_TRUE(counting.bRunning && counting.iState == 3)
        << "the station stopped counting: the case is missed";
    std::this_thread::sleep_until(cut + 15s);
    mNet->gSet_Link(3, true);

    ASSERT_TRUE(gbWait_Until([&] { return mDump(master).iControl == 1; }, 60s))
        << "the station did not take the clock again";
    mExpect_Clock_Set(c.iWanted, c.iWanted, "the station back");
    EXPECT_EQ(mbBanner_Shown(k, "frmTimeKeeper", ksDecision_While_Running), c.bDecision)
        << "the station's window on the decision that came while its clock ran";
    EXPECT_EQ(mbBanner_Shown(master, "frmTallyMaster", ksDecision_While_Running), c.bDecision)
        << "the master's window on the decision that came while the station's clock ran";
    ASSERT_NO_FATAL_FAILURE(mExpect_Start_Runs(c.iWanted, c.iWanted));
}

INSTANTIATE_TEST_SUITE_P(
    Meanwhile, LinkCutOverAnAttempt,
    ::testing::Values(CutCase{"MasterNoLiftAsTheLinkIsCut", DuringCut::Master_No_Lift, 120, true},
                      CutCase{"MarshalNoLiftWhileNobodyKeepsTime", DuringCut::Marshal_No_Lift, 120, true},
                      CutCase{"MarshalChangePutsAnotherUp", DuringCut::Marshal_Change_Other_Up, 60, false}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.sName); });

// The Time Keeper station's link cut for 15 s while athlete 2's clock runs, and at once the
// Marshal's changes: one that keeps athlete 2 up, or one that puts athlete 1 up and another that
// brings athlete 2 back; or these and the master's "Start Time Keeper" once it has given the
// station up. The master's stop of the clock it could not reach is athlete 2's, at the time it
// held: when the link is back (and with the master's own clock meanwhile) every station shows that
// time stopped, set time 1:00, never 0:00 nor a count the station kept through the cut, no
// station's copy runs, and START runs his clock from it.
struct ChangeCutCase {
    const char* sName;
    std::vector<float> openers;
    std::vector<std::pair<int, float>> changes; // start number, weight
    bool bStart_Time_Keeper;
};

void PrintTo(const ChangeCutCase& c, std::ostream* os) {
    *os << c.sName;
}

class LinkCutOverAChange : public ClockStations, public ::testing::WithParamInterface<ChangeCutCase> {};

TEST_P(LinkCutOverAChange, TheAthletesStopIsTheMastersAndEveryStationShowsIt) {
    const ChangeCutCase c = GetParam();
    mWrite_Session(c.openers);
    ASSERT_NO_FATAL_FAILURE(mStart_Stations());
    StationProcess& master = mStation("master");
    StationProcess& marshal = mStation("marshal");
    StationProcess& k = mStation("timekeeper");
    ASSERT_EQ(mDump(master).athletes.at(0).iStart_Number, 2);
    ASSERT_NO_FATAL_FAILURE(mWait_Clock_Ready());
    ASSERT_NO_FATAL_FAILURE(mStart_Clock());
    miRun_To(56);
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(mWait_Marshal_Caught_Up());

    const auto cut = std::chrono::steady_clock::now();
    mNet->gSet_Link(3, false);
    // The first change comes while the master still takes the station for there and its clock as
    // running: it stops the clock it holds.
    int iHeld = -1;
    for (size_t i = 0; i < c.changes.size(); ++i) {
        const auto [iStart, sngWeight] = c.changes[i];
        ASSERT_FALSE(gsMarshal_Types_Weight(marshal, iStart, sngWeight).empty());
        marshal.gDo("key frmCard_Standard:txtChangeBox Return");
        ASSERT_TRUE(gbWait_Until(
            [&] {
                for (const AthleteRecord& a : mDump(master).athletes)
                    if (a.iStart_Number == iStart)
                        return a.sngSN_Requested_Weight == sngWeight;
                return false;
            },
            20s))
            << "the master did not take the Marshal's " << sngWeight << " kg for " << iStart;
        if (i == 0) {
            const Dump m = mDump(master);
            ASSERT_EQ(m.iControl, 1) << "the change came after the master gave the station up: the case is missed";
            ASSERT_FALSE(m.bRunning) << "the change did not stop the clock";
            iHeld = m.iLeft;
        }
    }
    ASSERT_EQ(mDump(master).athletes.at(0).iStart_Number, 2) << "athlete 2 is not up again";
    ASSERT_GE(iHeld, 50);
    ASSERT_LE(iHeld, 56);
    const Dump counting = mDump(k);
    ASSERT_TRUE(counting.bRunning && counting.iState == 3) << "the station stopped counting: the case is missed";

    if (c.bStart_Time_Keeper) {
        ASSERT_TRUE(gbWait_Until([&] { return mDump(master).iControl == 0; }, 45s))
            << "the master did not give the silent station up";
        master.gDo("menu frmTallyMaster Start Time Keeper");
        mbMaster_Keeps_Time = true;
        ASSERT_TRUE(gbWait_Until([&] { return mDump(master).iControl == 2; }, 15s))
            << "the master does not keep time";
        // The station is away: the master's and the Marshal's clocks show the athlete's time.
        for (const char* sStation : {"master", "marshal"}) {
            Dump d;
            EXPECT_TRUE(gbWait_Until(
                [&] {
                    d = mDump(mStation(sStation));
                    return d.iLeft == iHeld && d.iSet == 60 && !d.bRunning;
                },
                20s))
                << sStation << " shows " << msTime(d.iLeft) << " set " << msTime(d.iSet)
                << (d.bRunning ? " running" : "") << ", wanted " << msTime(iHeld);
        }
    }
    std::this_thread::sleep_until(cut + 15s);
    mNet->gSet_Link(3, true);

    ASSERT_TRUE(gbWait_Until([&] { return mDump(master).iControl == (c.bStart_Time_Keeper ? 3 : 1); }, 60s))
        << "the station is not back";
    mExpect_Clock_Set(iHeld, 60, "the station back");
    for (const char* sStation : {"master", "marshal"})
        EXPECT_FALSE(mDump(mStation(sStation)).bRunning) << sStation << "'s copy of the clock runs";
    EXPECT_NE(mDump(k).iLeft, 0);
    ASSERT_NO_FATAL_FAILURE(mExpect_Start_Runs(iHeld, 60));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LinkCutOverAChange,
    ::testing::Values(
        ChangeCutCase{"AChangeKeepingTheAthleteUp", {198, 195, 198}, {{2, 196}}, false},
        ChangeCutCase{"AChangeAwayAndBack", {196, 195, 198}, {{2, 197}, {1, 198}}, false},
        ChangeCutCase{"AChangeAwayAndBackThenStartTimeKeeper", {196, 195, 198}, {{2, 197}, {1, 198}}, true}),
    [](const ::testing::TestParamInfo<ChangeCutCase>& info) { return std::string(info.param.sName); });

// Nobody keeps time (athlete 2's clock stopped at 0:55 or less, then the Time Keeper station
// killed) and a No Lift: athlete 2 follows himself. Straight after it the master's "Start Time
// Keeper", or the station started again, takes the clock, and START runs athlete 2's two minutes,
// not the time left of his clock before.
class TakenAfterADecision : public ClockStations, public ::testing::WithParamInterface<bool> {};

TEST_P(TakenAfterADecision, StartRunsTheClockOfTheAthleteUp) {
    const bool bMaster = GetParam();
    mWrite_Session({198, 195, 198});
    ASSERT_NO_FATAL_FAILURE(mStart_Stations());
    StationProcess& master = mStation("master");
    ASSERT_NO_FATAL_FAILURE(mWait_Clock_Ready());
    ASSERT_NO_FATAL_FAILURE(mStart_Clock());
    miRun_To(55);
    ASSERT_FALSE(HasFailure());
    mStation("timekeeper").gDo("click frmTimeKeeper:cmdStopClock");
    ASSERT_TRUE(gbWait_Until([&] { return !mDump(master).bRunning; }, 15s));
    ASSERT_NO_FATAL_FAILURE(mKill_Keeper());
    ASSERT_NO_FATAL_FAILURE(mDecide(false));

    if (bMaster) {
        master.gDo("menu frmTallyMaster Start Time Keeper");
        mbMaster_Keeps_Time = true;
        ASSERT_TRUE(gbWait_Until([&] { return mDump(master).iControl == 2; }, 15s))
            << "the master does not keep time";
    } else {
        mStart_Keeper_Again();
    }
    ASSERT_TRUE(gbWait_Text(mStation(msKeeper()), "enabled", msKeeper_Window() + ":cmdStartClock", "1"));
    ASSERT_NO_FATAL_FAILURE(mExpect_Start_Runs(120, 120));
}

INSTANTIATE_TEST_SUITE_P(Takers, TakenAfterADecision, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "StartTimeKeeper" : "StationStartedAgain");
                         });

// The master keeps time, athlete 2's clock runs, and a No Lift stops it; within the 5 s before the
// master's own clock would be set for athlete 2 (following himself: two minutes) the master gives
// its clock up: "Cede Time Keeper" back to the station (the master had usurped it), or "Stop Time
// Keeper" (the master keeping time alone, the station killed before). The two minutes are set all
// the same, on every station, and stay.
class GivenUpAfterADecision : public ClockStations, public ::testing::WithParamInterface<bool> {};

TEST_P(GivenUpAfterADecision, TheClockIsSetForTheAthleteUpAllTheSame) {
    const bool bCede = GetParam();
    mWrite_Session({198, 195, 198});
    ASSERT_NO_FATAL_FAILURE(mStart_Stations());
    StationProcess& master = mStation("master");
    if (bCede) {
        ASSERT_NO_FATAL_FAILURE(mUsurp());
    } else {
        ASSERT_NO_FATAL_FAILURE(mKill_Keeper());
        master.gDo("menu frmTallyMaster Start Time Keeper");
        mbMaster_Keeps_Time = true;
        ASSERT_TRUE(gbWait_Until([&] { return mDump(master).iControl == 2; }, 15s));
    }
    ASSERT_NO_FATAL_FAILURE(mWait_Clock_Ready());
    ASSERT_NO_FATAL_FAILURE(mStart_Clock());
    miRun_To(55);
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(mDecide(false));
    master.gDo(std::string("menu frmTallyMaster ") + (bCede ? "Cede Time Keeper" : "Stop Time Keeper"));
    ASSERT_TRUE(gbWait_Until([&] { return mDump(master).iControl == (bCede ? 1 : 0); }, 15s))
        << "the master did not give the clock up";
    mbMaster_Keeps_Time = false;

    if (bCede) {
        mExpect_Clock_Set(120, 120, "the station given the clock back");
        ASSERT_NO_FATAL_FAILURE(mExpect_Start_Runs(120, 120));
        return;
    }
    // Nobody keeps time now: the master's clock, and the Marshal's, show the two minutes, stopped.
    EXPECT_TRUE(gbWait_Until(
        [&] {
            const Dump d = mDump(master);
            return d.iLeft == 120 && d.iSet == 120 && d.iState == 1 &&
                   mDump(mStation("marshal")).iLeft == 120;
        },
        20s))
        << "the clock was not set for athlete 2: " << msTime(mDump(master).iLeft);
    ASSERT_NO_FATAL_FAILURE(mExpect_Clock_Stands(120, 120));
}

INSTANTIATE_TEST_SUITE_P(Commands, GivenUpAfterADecision, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "CedeTimeKeeper" : "StopTimeKeeper");
                         });

// "Start Time Keeper" chosen on the master's menu while a Time Keeper station connects: its claim
// lands between the menu's opening and the choice. One keeper of the clock: the station, which
// took it; the master's choice does nothing, and the station's START runs the clock everywhere.
TEST_F(ClockStations, StartTimeKeeperChosenAsAStationConnectsLeavesOneKeeper) {
    mWrite_Session({198, 195, 198});
    StationProcess& master = mLaunch("master", 1);
    ASSERT_NO_FATAL_FAILURE(gChoose_Master_Role(master));
    StationProcess& marshal = mLaunch("marshal", 2);
    ASSERT_NO_FATAL_FAILURE(gConnect_Client(marshal, 1, PrivateNetwork::gsAddress(1)));
    ASSERT_TRUE(gbWait_Text(marshal, "visible", "frmMarshal:grdSession", "1", 60s));
    // The station up to its connect window's Accept.
    StationProcess& k = mLaunch("timekeeper", 3);
    ASSERT_NO_FATAL_FAILURE(gChoose_Role(k, 2));
    ASSERT_TRUE(gbWait_Text(k, "visible", "frmTLYaddress:optAddress", "1"));
    k.gDo("click frmTLYaddress:optAddress");
    k.gDo("set frmTLYaddress:txtSpecific " + PrivateNetwork::gsAddress(1));
    ASSERT_TRUE(gbWait_Text(k, "visible", "frmTLYaddress:cmdAcceptSpecific", "1"));
    ASSERT_EQ(mDump(master).iControl, 0);

    // The master's menu opens, offering "Start Time Keeper"; the station connects meanwhile (the
    // pointer kept over the menu, so that it stays open).
    master.gDo("hover frmTallyMaster:cmdMenu");
    master.gDo("click frmTallyMaster:cmdMenu");
    ASSERT_TRUE(gbWait_Text(master, "visible", "frmMenu", "1"));
    if (!k.gCall("text frmTLYaddress:lblMessage").sText.starts_with("Connecting to"))
        k.gDo("click frmTLYaddress:cmdAcceptSpecific");
    ASSERT_TRUE(gbWait_Until(
        [&] {
            master.gCall("hover frmMenu");
            return mDump(master).iControl == 1;
        },
        60s))
        << "the station did not take the clock";
    ASSERT_TRUE(master.gCall("choose Start Time Keeper").bOK) << "the menu closed before the choice";

    // The station keeps time, and the master does not.
    ASSERT_TRUE(gbWait_Text(k, "visible", "frmTimeKeeper:cmdStartClock", "1", 60s));
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(mDump(master).iControl, 1);
    EXPECT_EQ(master.gCall("visible frmTallyMaster:fraTMK").sText, "0") << "the master's clock panel is up";
    ASSERT_NO_FATAL_FAILURE(mWait_Clock_Ready());
    ASSERT_NO_FATAL_FAILURE(mExpect_Start_Runs(60, 60));
    EXPECT_EQ(mDump(k).iControl, 1);
    EXPECT_EQ(mDump(master).iControl, 1);
}

} // namespace
} // namespace ty::competition
