// The athlete's time left when a declaration or change by the athlete on the attempt clock stops
// the clock by itself. Real programs: the master, the Marshal and the Time Keeper station, each
// the station program in a namespace of its own. The clock is kept by the Time Keeper station (a
// real meet's way: the master's stop, its start block and its setting for the athlete up reach
// the station in one burst) or by the master itself; the Marshal's operator makes the entry on
// the athlete's card while the clock runs. The athlete still up gets back the time left at the
// entry, on every station alike, with set time 1:00 and START offered; another athlete brought
// up by the change gets the full minute once the master's delay has run.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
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

class TimeKeeperTimeLeft : public ::testing::TestWithParam<TimeLeftCase> {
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

    StationProcess& mLaunch(const std::string& sName, int iIndex) {
        const fs::path folder = mRoot / sName;
        fs::create_directories(folder);
        auto& station = mStations[sName];
        station = std::make_unique<StationProcess>(sName, TY_STATION_PROGRAM, mNet->gsNamespace(iIndex),
                                                   folder.string(), (mRoot / (sName + ".log")).string());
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
    std::string msKeeper() const { return GetParam().bMaster_Keeps_Time ? "master" : "timekeeper"; }
    std::string msKeeper_Window() const {
        return GetParam().bMaster_Keeps_Time ? "frmTallyMaster" : "frmTimeKeeper";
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

    // What every station shows of the clock against what is wanted: the same time left within
    // [iLow, iHigh], set time 1:00, the clock stopped and START offered and allowed on the
    // keeper's window. "" when all of it holds, else the first thing that does not.
    std::string msClock_Differs(int iLow, int iHigh) {
        std::string sFirst_Left;
        for (const TimeDisplays& t : kDisplays) {
            StationProcess& s = mStation(t.sStation);
            const Reply left = s.gCall(std::string("text ") + t.sLeft, 10s);
            const Reply set = s.gCall(std::string("text ") + t.sSet, 10s);
            const std::string sSays = std::string(t.sStation) + " shows " + left.sText + " set " + set.sText;
            if (!left.bOK || !set.bOK)
                return sSays;
            const int iLeft = miSeconds(left.sText);
            if (iLeft < iLow || iLeft > iHigh)
                return sSays + ", wanted " + msTime(iLow) + (iLow == iHigh ? "" : " to " + msTime(iHigh));
            if (set.sText != "1:00")
                return sSays + ", wanted set time 1:00";
            if (sFirst_Left.empty())
                sFirst_Left = left.sText;
            else if (left.sText != sFirst_Left)
                return sSays + ", another station shows " + sFirst_Left;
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
};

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
        master.gDo("menu frmTallyMaster Usurp Time Keeper");
        ASSERT_TRUE(gbWait_Text(mStation("timekeeper"), "visible", "frmTimeKeeper:lblTLYasTMK", "1"))
            << "the Time Keeper station did not cede the clock";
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

} // namespace
} // namespace ty::competition
