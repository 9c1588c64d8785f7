// A whole competition across real station processes: the master and its client stations, each
// the program itself in a network namespace of its own on one private network, with its own data
// folder. The script lifts a whole group (snatch and clean and jerk) with decisions from a referee
// junction box played on a pseudo-terminal and from the master's buttons, weight changes from the
// Marshal's card, the clock from the Time Keeper (usurped and ceded by the master), a reversal
// from the Jury, and faults on the way: a board killed and restarted, a station's link cut for
// longer than the keep-alive allows, the master killed and restarted, a station joining late.
// At checkpoints and at the end every station's copy must equal the master's, the master's
// working copy and group file must equal its memory field by field, and what each board shows
// must be the master's data: both score boards' cells and highlighted row, the attempt board's
// texts, the decision lights (also right after each decision from the junction box, while they
// are lit), the referee circles and the clock display's time. Two checkpoints come right after a
// decision, before any later full resend of the session could hide a lost item; the restarted
// master must hold what it held before the kill; the decision lights board's operator picks the
// master among those heard announcing themselves.
//
// TY_COMPETITION_ATHLETES (default 7, the demonstration group's size) and TY_COMPETITION_LIFTS
// (default: the whole group) size the run; scripts/competition.sh runs a longer one.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>
#include <unistd.h>

#include "competition/station_process.h"
#include "engine/athlete_arrays.h"
#include "engine/athlete_data_string.h"
#include "engine/demo_session.h"
#include "engine/engine_state.h"
#include "engine/lift_order.h"
#include "engine/session_files.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace ty::competition {
namespace {

constexpr std::array<const char*, 77> kField_Names = {"iSession",
                                                      "sPlatform",
                                                      "iLot",
                                                      "iStart_Number",
                                                      "sSex",
                                                      "sGiven_Name",
                                                      "sFamily_Name",
                                                      "sDisplay_Name",
                                                      "sExtra_1",
                                                      "dtBirth_Date",
                                                      "iBirth_Year",
                                                      "iAge",
                                                      "sAge_Group",
                                                      "sExtra_2",
                                                      "sngBody_Weight",
                                                      "sCategory",
                                                      "sGroup",
                                                      "sNation",
                                                      "sTeam",
                                                      "sAltFlag",
                                                      "sngQualifying_Total",
                                                      "sngEntry_Total",
                                                      "sngStart_Total",
                                                      "sngMinimum_Weight",
                                                      "sngSN1_Declaration",
                                                      "sngCJ1_Declaration",
                                                      "sngSN1_Change1",
                                                      "sngSN1_Change2",
                                                      "sngSN2_Automatic",
                                                      "sngSN2_Declaration",
                                                      "sngSN2_Change1",
                                                      "sngSN2_Change2",
                                                      "sngSN3_Automatic",
                                                      "sngSN3_Declaration",
                                                      "sngSN3_Change1",
                                                      "sngSN3_Change2",
                                                      "iSN_Next_Attempt",
                                                      "sngSN_Requested_Weight",
                                                      "sngSN_Progression_2",
                                                      "sngSN_Progression_3",
                                                      "sngCJ1_Change1",
                                                      "sngCJ1_Change2",
                                                      "sngCJ2_Automatic",
                                                      "sngCJ2_Declaration",
                                                      "sngCJ2_Change1",
                                                      "sngCJ2_Change2",
                                                      "sngCJ3_Automatic",
                                                      "sngCJ3_Declaration",
                                                      "sngCJ3_Change1",
                                                      "sngCJ3_Change2",
                                                      "iCJ_Next_Attempt",
                                                      "sngCJ_Requested_Weight",
                                                      "sngCJ_Progression_2",
                                                      "sngCJ_Progression_3",
                                                      "sngSN_Result_1",
                                                      "sngSN_Result_2",
                                                      "sngSN_Result_3",
                                                      "sngBest_Snatch",
                                                      "sngCJ_Result_1",
                                                      "sngCJ_Result_2",
                                                      "sngCJ_Result_3",
                                                      "sngBest_CJ",
                                                      "sngTotal",
                                                      "sngSinclair_Total",
                                                      "sngSMF_Total",
                                                      "iSN_Sort_Status",
                                                      "iCJ_Sort_Status",
                                                      "sSN_Status",
                                                      "sCJ_Status",
                                                      "iChange_Stamp",
                                                      "iChange_Count",
                                                      "iAthlete_Count",
                                                      "iExtra_1",
                                                      "iExtra_2",
                                                      "iTotal_Place",
                                                      "iSnatch_Place",
                                                      "iCJ_Place"};

std::vector<std::string> mSplit(const std::string& s, char c) {
    std::vector<std::string> out;
    std::string cur;
    for (char ch : s) {
        if (ch == c) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    out.push_back(cur);
    return out;
}

int miEnv(const char* sName, int iDefault) {
    const char* s = std::getenv(sName);
    return s && *s ? std::atoi(s) : iDefault;
}

// A station's copy of the session as its control pipe dumps it.
struct Copy {
    int iTask = -1;
    bool bConnected = false;
    std::string sSession;
    std::vector<std::string> athletes; // athlete data strings in lift order
    std::vector<std::string> sequence;
    std::string sClock;
    std::string sRef;
    std::string sFlags;
    std::string sLast;     // last snatch lifter, last clean-and-jerk lifter
    std::vector<int> rows; // the start number of every row in order, 0 for an empty record
    bool bRead = false;
};

Copy mRead_Copy(StationProcess& s) {
    Copy c;
    Reply r = s.gCall("dump", 20s);
    if (!r.bOK)
        return c;
    c.bRead = true;
    for (const std::string& line : r.lines) {
        if (line.rfind("TASK ", 0) == 0) {
            auto w = mSplit(line, ' ');
            c.iTask = std::atoi(w[1].c_str());
            c.bConnected = w.size() > 2 && w[2] == "1";
        } else if (line.rfind("SESSION ", 0) == 0) {
            c.sSession = line.substr(8);
        } else if (line.rfind("ATH ", 0) == 0) {
            c.athletes.push_back(line.substr(4));
        } else if (line.rfind("SEQ ", 0) == 0) {
            c.sequence.push_back(line.substr(4));
        } else if (line.rfind("CLOCK ", 0) == 0) {
            c.sClock = line.substr(6);
        } else if (line.rfind("FLAGS ", 0) == 0) {
            c.sFlags = line.substr(6);
        } else if (line.rfind("REF ", 0) == 0) {
            c.sRef = line.substr(4);
        } else if (line.rfind("LAST ", 0) == 0) {
            c.sLast = line.substr(5);
        } else if (line.rfind("ROWS", 0) == 0) {
            for (const std::string& w : mSplit(line.substr(4), ' '))
                if (!w.empty())
                    c.rows.push_back(std::atoi(w.c_str()));
        }
    }
    return c;
}

AthleteRecord mRecord(const std::string& sLine) {
    AthleteRecord a;
    gExtract_Athlete_Data_from_String(sLine, a);
    return a;
}

// The first difference between the master's copy and a station's, or "" when they agree.
std::string msFirst_Difference(const Copy& master, const Copy& station, bool bClock) {
    if (!station.bRead)
        return "the station did not answer";
    if (master.sSession != station.sSession)
        return "session: master '" + master.sSession + "', station '" + station.sSession + "'";
    for (size_t i = 0; i < std::max(master.athletes.size(), station.athletes.size()); ++i) {
        if (i >= master.athletes.size() || i >= station.athletes.size())
            return "lift order: master has " + std::to_string(master.athletes.size()) +
                   " athletes, station " + std::to_string(station.athletes.size());
        auto m = mSplit(master.athletes[i], ':'), s = mSplit(station.athletes[i], ':');
        for (size_t f = 0; f < std::max(m.size(), s.size()); ++f) {
            std::string mf = f < m.size() ? m[f] : "(none)", sf = f < s.size() ? s[f] : "(none)";
            if (mf != sf)
                return "lift order row " + std::to_string(i) + " (master's start number " +
                       (m.size() > 3 ? m[3] : "?") + "), field " + std::to_string(f + 1) + " " +
                       (f < kField_Names.size() ? kField_Names[f] : "") + ": master '" + mf + "', station '" +
                       sf + "'";
        }
    }
    for (size_t i = 0; i < std::max(master.sequence.size(), station.sequence.size()); ++i) {
        std::string mf = i < master.sequence.size() ? master.sequence[i] : "(none)";
        std::string sf = i < station.sequence.size() ? station.sequence[i] : "(none)";
        if (mf != sf)
            return "lift sequence row " + std::to_string(i) + ": master '" + mf + "', station '" + sf + "'";
    }
    if (master.sLast != station.sLast)
        return "last snatch and clean-and-jerk lifters: master '" + master.sLast + "', station '" +
               station.sLast + "'";
    if (bClock) {
        // State, time left, set time and running; who keeps time (the last field but one) reads
        // differently on each kind of station and is compared with the Time Keeper's only.
        auto m = mSplit(master.sClock, ' '), c = mSplit(station.sClock, ' ');
        if (m.size() == 7 && c.size() == 7 && station.iTask != 2) {
            m.erase(m.begin() + 5);
            c.erase(c.begin() + 5);
        }
        if (m != c)
            return "clock: master '" + master.sClock + "', station '" + station.sClock + "'";
    }
    return "";
}

int miWord(const std::string& sLine, size_t i) {
    auto w = mSplit(sLine, ' ');
    return i < w.size() ? std::atoi(w[i].c_str()) : 0;
}

// The master's athletes, each record read back from its data string.
std::vector<AthleteRecord> mAthletes(const Copy& c) {
    std::vector<AthleteRecord> out;
    for (const std::string& line : c.athletes)
        out.push_back(mRecord(line));
    return out;
}

// A number as the boards show a result or a weight: blank for 0, "-" for -1 (passed), else the
// whole number.
std::string msShown(float sng) {
    if (sng == 0)
        return "";
    if (sng == -1)
        return "-";
    return std::to_string(std::lround(sng));
}

std::string msBlank_Zero(int i) {
    return i == 0 ? "" : std::to_string(i);
}

// The clock as the time displays show it: minutes, ":" and two-digit seconds.
std::string msClock(int iMinutes, int iSeconds) {
    char s[16];
    std::snprintf(s, sizeof s, "%d:%02d", iMinutes, iSeconds);
    return s;
}

// The first cell of a score board's athlete row that does not show the athlete's data, or "".
// An attempt not yet taken may carry the weight asked for it (the next-attempt option).
std::string msScore_Row_Difference(const AthleteRecord& a, const std::vector<std::string>& cells) {
    std::map<int, std::vector<std::string>> want;
    want[1] = {msBlank_Zero(a.iStart_Number)};
    want[2] = {a.sDisplay_Name};
    want[3] = {a.sNation};
    want[4] = {a.sDisplay_Name.empty() ? "" : msBlank_Zero(a.iBirth_Year)};
    want[5] = {a.sAge_Group};
    want[6] = {a.sCategory + " " + a.sGroup};
    const std::array<float, 6> results = {a.sngSN_Result_1, a.sngSN_Result_2, a.sngSN_Result_3,
                                          a.sngCJ_Result_1, a.sngCJ_Result_2, a.sngCJ_Result_3};
    for (int k = 0; k < 6; ++k) {
        const int iCol = 8 + 2 * k;
        want[iCol] = {msShown(results[k])};
        const int iNext = k < 3 ? a.iSN_Next_Attempt : a.iCJ_Next_Attempt;
        if (results[k] == 0 && iNext == k % 3 + 1)
            want[iCol].push_back(msShown(k < 3 ? a.sngSN_Requested_Weight : a.sngCJ_Requested_Weight));
    }
    // A total once both lifts have a good lift; "-" once a lift has no good lift left.
    if (a.sngBest_Snatch != 0 && a.sngBest_CJ != 0)
        want[20] = {msShown(a.sngTotal)};
    else if (a.sngBest_Snatch != 0)
        want[20] = {a.sngCJ_Result_3 != 0 ? "-" : " "};
    else
        want[20] = {a.sngSN_Result_3 != 0 ? "-" : " "};
    want[21] = {msBlank_Zero(a.iSnatch_Place)};
    want[22] = {msBlank_Zero(a.iCJ_Place)};
    want[23] = {msBlank_Zero(a.iTotal_Place)};
    for (auto& [iCol, choices] : want) {
        const std::string sCell = iCol < static_cast<int>(cells.size()) ? cells[iCol] : "(none)";
        if (std::find(choices.begin(), choices.end(), sCell) == choices.end())
            return "start number " + std::to_string(a.iStart_Number) + ", column " + std::to_string(iCol) +
                   ": shows '" + sCell + "', the master's data gives '" + choices[0] + "'";
    }
    return "";
}

// The first difference between a score board's grid (texts and back colours, one line of cells
// a row) and the athletes in the order given; one athlete row stands out in its back colour, and
// it is that of one of the start numbers highlighted (no check without any).
std::string msScore_Board_Difference(const std::vector<AthleteRecord>& athletes, const Reply& texts,
                                     const Reply& backs, const std::set<int>& highlighted) {
    if (!texts.bOK || !backs.bOK)
        return "the grid could not be read: " + texts.sText + backs.sText;
    std::map<std::string, std::vector<int>> by_colour; // back colour: the start numbers in it
    for (size_t j = 0; j < athletes.size(); ++j) {
        const size_t iRow = 2 * j + 1;
        if (iRow >= texts.lines.size() || iRow >= backs.lines.size())
            return "the grid has " + std::to_string(texts.lines.size()) + " rows for " +
                   std::to_string(athletes.size()) + " athletes";
        std::string d = msScore_Row_Difference(athletes[j], mSplit(texts.lines[iRow], '|'));
        if (!d.empty())
            return "row " + std::to_string(iRow) + ", " + d;
        by_colour[mSplit(backs.lines[iRow], '|').at(1)].push_back(athletes[j].iStart_Number);
    }
    if (highlighted.empty())
        return "";
    std::string sWant;
    for (int i : highlighted)
        sWant += " " + std::to_string(i);
    for (auto& [sColour, starts] : by_colour)
        if (by_colour.size() == 2 && starts.size() == 1 && highlighted.count(starts[0]))
            return "";
    std::string sSeen;
    for (auto& [sColour, starts] : by_colour) {
        sSeen += " " + sColour + ":";
        for (int i : starts)
            sSeen += " " + std::to_string(i);
    }
    return "the highlighted row is not that of start number" + sWant + " (back colours:" + sSeen + ")";
}

// One decision the script made, as the master's files must keep it.
struct Decision {
    int16_t iStart = 0;
    int iLift = 0; // 1 snatch, 2 clean and jerk
    int iAttempt = 0;
    float sngWeight = 0;
    bool bGood = false;
};

class WholeCompetition : public ::testing::Test {
protected:
    void SetUp() override {
        mRoot = fs::temp_directory_path() / ("tycomp-" + std::to_string(::getpid()));
        fs::remove_all(mRoot);
        fs::create_directories(mRoot);
        mNet = std::make_unique<PrivateNetwork>();
        std::printf("stations' folders and logs: %s\n", mRoot.c_str());
    }

    void TearDown() override {
        for (auto& [name, s] : mStations)
            if (s->gbRunning()) {
                std::printf("--- %s still running; its log ends:\n%s\n", name.c_str(),
                            s->gsLog_Tail().c_str());
                s->gKill();
            }
        mStations.clear();
        mRJB.reset();
        mNet.reset();
        if (!HasFailure())
            fs::remove_all(mRoot);
    }

    // The group of iCount athletes, written into the master's data folder by the engine's own
    // writers as a session left open: the master reopens it from CURRENT_D.txt.
    void mWrite_Session(const fs::path& folder, int iCount) {
        fs::create_directories(folder);
        gsData_Folder = folder.string();
        gbDemo_Mode = false;
        const auto& demo = gDemo_Group_A_Strings();
        gCURRENT.clear();
        for (int i = 0; i < iCount; ++i) {
            AthleteRecord a;
            ASSERT_TRUE(gExtract_Athlete_Data_from_String(demo[i % demo.size()], a));
            a.iSession = 5;
            a.sPlatform = "MAIN";
            a.iStart_Number = static_cast<int16_t>(i + 1);
            a.iLot = static_cast<int16_t>(10 + 7 * i);
            if (i >= static_cast<int>(demo.size())) {
                a.sFamily_Name += "-" + std::to_string(i / demo.size() + 1);
                a.sDisplay_Name = a.sFamily_Name;
                // Openers spread so that the lift order is not a copy of the first seven.
                a.sngSN1_Declaration -= static_cast<float>(3 * (i / demo.size()));
                a.sngCJ1_Declaration -= static_cast<float>(2 * (i / demo.size()));
            }
            gCURRENT.push_back(a);
        }
        giSession_Number = 5;
        gsSession_Platform = "MAIN";
        giAthlete_Count = static_cast<int16_t>(gCURRENT.size());
        mPrepare_Session();
        // Tidied and sorted, as a master writes its files.
        gTidy_and_Sort_CURRENT();
        ASSERT_TRUE(gWrite_Session(5, "MAIN", false, false));
        ASSERT_TRUE(gWrite_Current());
    }

    StationProcess& mLaunch(const std::string& sName, int iIndex, std::vector<std::string> environment = {}) {
        fs::path folder = mRoot / sName;
        fs::create_directories(folder);
        auto& slot = mStations[sName];
        if (!slot)
            slot = std::make_unique<StationProcess>(sName, TY_STATION_PROGRAM, mNet->gsNamespace(iIndex),
                                                    folder.string(), (mRoot / (sName + ".log")).string(),
                                                    std::move(environment));
        slot->gStart();
        // A board that starts anew shows no decision until the next one is revealed.
        mRevealed.erase(sName);
        return *slot;
    }

    bool mbWait_Text(StationProcess& s, const std::string& sVerb, const std::string& sWidget,
                     const std::string& sWant, std::chrono::milliseconds timeout = 30s) {
        return gbWait_Text(s, sVerb, sWidget, sWant, timeout);
    }

    StationProcess& mStart_Master() {
        StationProcess& s = mLaunch("master", 1, {"TY_TEST_SERIAL_PORTS=" + mRJB->gsPort()});
        gChoose_Role(s, 0);
        mbWait_Text(s, "visible", "frmTallyMaster:grdSession", "1");
        return s;
    }

    // A client: its role chosen, the master's address typed into the connect window.
    StationProcess& mStart_Client(const std::string& sName, int iIndex, int iTask) {
        return mConnect_Client(mLaunch(sName, iIndex), iTask);
    }

    // A client whose operator picks the master from those the connect window heard announce
    // themselves, not by a typed address.
    StationProcess& mConnect_Client_Heard(StationProcess& s, int iTask) {
        gChoose_Role(s, iTask);
        mbWait_Text(s, "visible", "frmTLYaddress:lstAvailableIP", "1");
        int iRow = -1;
        EXPECT_TRUE(gbWait_Until(
            [&] {
                Reply r = s.gCall("list frmTLYaddress:lstAvailableIP");
                for (size_t i = 0; i < r.lines.size(); ++i)
                    if (r.lines[i] == PrivateNetwork::gsAddress(1))
                        iRow = static_cast<int>(i);
                return iRow >= 0;
            },
            30s))
            << s.gsName() << " never heard the master announce itself";
        if (iRow < 0)
            return s;
        s.gDo("row frmTLYaddress:lstAvailableIP " + std::to_string(iRow));
        mbWait_Text(s, "visible", "frmTLYaddress:cmdConnect", "1");
        s.gDo("click frmTLYaddress:cmdConnect");
        return s;
    }

    StationProcess& mConnect_Client(StationProcess& s, int iTask) {
        gConnect_Client(s, iTask, PrivateNetwork::gsAddress(1));
        return s;
    }

    // The program keeps its files in a folder of this name under TYFOLDER.
    fs::path mData_Folder(const std::string& sName) { return mRoot / sName / "Ax_TY"; }

    StationProcess& mStation(const std::string& sName) { return *mStations.at(sName); }

    // Waits until every running client's copy equals the master's; the first difference of each
    // station that does not get there is a failure.
    // The clock is compared too: the script runs it only between checkpoints.
    void mCheckpoint(const std::string& sWhere, std::chrono::milliseconds timeout = 40s, bool bClock = true) {
        std::map<std::string, std::string> last;
        Copy master;
        bool ok = gbWait_Until(
            [&] {
                master = mRead_Copy(mStation("master"));
                last.clear();
                std::map<std::string, Copy> copies;
                if (master.athletes.empty())
                    last["master"] = "the master has no athletes";
                for (auto& [name, s] : mStations) {
                    if (name == "master" || !s->gbRunning() || mCut_Off.count(name))
                        continue;
                    Copy& c = copies[name] = mRead_Copy(*s);
                    std::string d =
                        !c.bConnected ? "not connected to the master" : msFirst_Difference(master, c, bClock);
                    if (!d.empty())
                        last[name] = d;
                }
                if (!master.athletes.empty()) {
                    if (std::string f = msFiles_Difference(master); !f.empty())
                        last["master's files"] = f;
                    mBoard_Differences(master, copies, last);
                }
                return last.empty();
            },
            timeout, 500ms);
        if (!ok)
            for (auto& [name, d] : last)
                ADD_FAILURE() << "checkpoint '" << sWhere << "': " << name
                              << " differs from the master: " << d;
        std::printf("checkpoint '%s': %s (%zu athletes, %zu attempts taken)\n", sWhere.c_str(),
                    ok ? "every station agrees" : "DIFFERENCES", master.athletes.size(),
                    master.sequence.size());
        std::fflush(stdout);
    }

    // What each board shows, against the master's data; one entry a board that differs.
    // A board's rows are its own station's (a client's group carries an empty record, which the
    // sort places among the athletes); each athlete in them is the master's.
    void mBoard_Differences(const Copy& master, std::map<std::string, Copy>& copies,
                            std::map<std::string, std::string>& out) {
        const std::vector<AthleteRecord> athletes = mAthletes(master);
        auto in_station_order = [&](const std::string& sName, std::vector<AthleteRecord>& rows) {
            rows.clear();
            for (int iStart : copies[sName].rows) {
                auto it = std::find_if(athletes.begin(), athletes.end(),
                                       [&](const AthleteRecord& a) { return a.iStart_Number == iStart; });
                if (iStart != 0 && it == athletes.end())
                    return false;
                rows.push_back(iStart == 0 ? AthleteRecord{} : *it);
            }
            return !rows.empty();
        };
        const int iStatus = miWord(master.sSession, 2);
        const auto clock = mSplit(master.sClock, ' ');
        const std::string sTime =
            clock.size() > 4 ? msClock(std::atoi(clock[1].c_str()), std::atoi(clock[2].c_str())) : "?";
        const std::string sSet_Time =
            clock.size() > 4 ? msClock(std::atoi(clock[3].c_str()), std::atoi(clock[4].c_str())) : "?";
        const auto ref = mSplit(master.sRef, ' ');
        const bool bLights_On = ref.size() == 4 && ref[3] == "1";
        auto shown = [&](const std::string& sName) {
            return mStations.count(sName) && mStations.at(sName)->gbRunning() && !mCut_Off.count(sName);
        };
        auto text_differs = [&](StationProcess& s, const std::string& sWidget, const std::string& sWant) {
            Reply r = s.gCall("text " + sWidget, 10s);
            if (r.bOK && r.sText == sWant)
                return std::string();
            std::string sShown = r.bOK ? r.sText : "ERR " + r.sText;
            if (!r.bOK) {
                // Which widgets of that name the station has, and its windows.
                sShown += " (";
                for (const std::string& line : s.gCall("each " + sWidget).lines)
                    sShown += "[" + line + "]";
                sShown += "; windows: " + s.gCall("windows").sText + ")";
            }
            return sWidget + " shows '" + sShown + "', the master's data gives '" + sWant + "'";
        };
        auto add = [&](const std::string& sName, const std::string& d) {
            if (d.empty() || out.count(sName))
                return;
            out[sName] = d;
            if (d.find("several visible") != std::string::npos)
                out[sName] += "; the station's windows: " + mStation(sName).gCall("windows").sText;
        };

        // The lift-order board: the athletes in the master's order, the last lifter of the lift
        // highlighted (the snatch's up to the first clean and jerk).
        if (shown("scores")) {
            StationProcess& s = mStation("scores");
            // Its fill marks the last lifter, a repaint of its colours the athlete up (after a
            // whole session came), until the next fill.
            const int iLast = iStatus >= 1 && iStatus <= 4 ? miWord(master.sLast, 0)
                              : iStatus == 5               ? miWord(master.sLast, 1)
                                                           : 0;
            std::vector<AthleteRecord> rows;
            if (!in_station_order("scores", rows))
                add("scores", "its group is not the master's");
            std::set<int> highlighted;
            if (iLast > 0 && !rows.empty())
                highlighted = {iLast, rows[0].iStart_Number};
            add("scores",
                msScore_Board_Difference(rows, s.gCall("grid frmScoreBoard:grdSession"),
                                         s.gCall("gridback frmScoreBoard:grdSession"), highlighted));
        }
        // The start-number board: the athletes by start number, the athlete up highlighted.
        if (shown("static")) {
            StationProcess& s = mStation("static");
            std::vector<AthleteRecord> by_number = athletes;
            std::stable_sort(by_number.begin(), by_number.end(),
                             [](const AthleteRecord& a, const AthleteRecord& b) {
                                 return a.iStart_Number < b.iStart_Number;
                             });
            std::set<int> highlighted;
            if (iStatus != 6 && !athletes.empty())
                highlighted = {athletes[0].iStart_Number};
            add("static",
                msScore_Board_Difference(by_number, s.gCall("grid frmScoreBoard:grdSession"),
                                         s.gCall("gridback frmScoreBoard:grdSession"), highlighted));
        }
        // The attempt board: the athlete up, his attempt and weight, the next three, the clock.
        if (shown("board")) {
            StationProcess& s = mStation("board");
            std::vector<AthleteRecord> rows;
            if (!in_station_order("board", rows))
                add("board", "its group is not the master's");
            std::vector<std::pair<std::string, std::string>> want;
            // Nobody is up once the first row has finished or holds no athlete (the station's
            // empty record sorts first when every athlete has finished).
            const bool bEmpty = rows.empty() || athletes.empty() || rows[0].sDisplay_Name.empty() ||
                                rows[0].sngCJ_Result_3 != 0;
            const AthleteRecord none;
            const AthleteRecord& up = bEmpty ? none : rows[0];
            const bool bSnatch = iStatus >= 1 && iStatus <= 3, bClean = iStatus == 4 || iStatus == 5;
            auto weight = [&](const AthleteRecord& a) {
                return msShown(bSnatch ? a.sngSN_Requested_Weight : bClean ? a.sngCJ_Requested_Weight : 0);
            };
            want.push_back({"lblStartNumber", msBlank_Zero(up.iStart_Number)});
            want.push_back({"lblAthleteName", up.sDisplay_Name});
            want.push_back({"lblTeamName", up.sTeam});
            want.push_back({"lblAgeGroup", up.sAge_Group});
            want.push_back({"lblWeightCategory", up.sCategory});
            want.push_back({"lblAttempt", bEmpty ? ""
                                                 : msBlank_Zero(bSnatch  ? up.iSN_Next_Attempt
                                                                : bClean ? up.iCJ_Next_Attempt
                                                                         : 0)});
            want.push_back({"lblWeight", bEmpty ? "" : weight(up)});
            bool bListed = !bEmpty;
            for (size_t i = 0; i < 3; ++i) {
                bListed = bListed && i + 1 < athletes.size() && i + 1 < rows.size() &&
                          !rows[i + 1].sDisplay_Name.empty();
                const AthleteRecord& a = bListed ? rows[i + 1] : none;
                want.push_back({"lblNextStart_" + std::to_string(i), msBlank_Zero(a.iStart_Number)});
                want.push_back({"lblNextAthlete_" + std::to_string(i), a.sDisplay_Name});
                want.push_back({"lblNextWeight_" + std::to_string(i), bListed ? weight(a) : ""});
            }
            want.push_back({"lblClock", sTime});
            want.push_back({"lblInitialClock", sSet_Time});
            for (auto& [sLabel, sWant] : want)
                add("board", text_differs(s, "frmAttemptBoard:" + sLabel, sWant));
        }
        // The clock display: time left and set time.
        if (shown("clock")) {
            StationProcess& s = mStation("clock");
            add("clock", text_differs(s, "frmClockDisplay:lblClock", sTime));
            add("clock", text_differs(s, "frmClockDisplay:lblInitialClock", sSet_Time));
        }
        if (shown("lights"))
            add("lights", msLights_Difference(master));
        // Every board's referee circles or lamps: shown while the master shows a decision, in
        // the colours of the last decision revealed while the board was connected.
        const std::vector<std::tuple<std::string, std::string, std::vector<std::string>>> decision_displays =
            {{"scores",
              "frmScoreBoard:fraDecision",
              {"frmScoreBoard:shpRef_1", "frmScoreBoard:shpRef_2", "frmScoreBoard:shpRef_3"}},
             {"clock", "frmClockDisplay:fraDecision", {"frmClockDisplay:shpRef"}},
             {"board",
              "",
              {"frmAttemptBoard:lblRef_1", "frmAttemptBoard:lblRef_2", "frmAttemptBoard:lblRef_3"}}};
        for (auto& [sName, sFrame, lamps] : decision_displays) {
            if (!shown(sName))
                continue;
            StationProcess& s = mStation(sName);
            std::vector<std::string> seen;
            for (const std::string& l : lamps)
                for (const std::string& line : s.gCall("each " + l).lines)
                    seen.push_back(line);
            if (!sFrame.empty() && seen.size() == 3) {
                const bool bVisible = s.gCall("visible " + sFrame).sText == "1";
                if (bVisible != bLights_On)
                    add(sName, sFrame + (bVisible ? " shown" : " hidden") +
                                   " while the master's lights are " + (bLights_On ? "on" : "off"));
            }
            auto it = mRevealed.find(sName);
            for (size_t i = 0; i < seen.size(); ++i) {
                auto f = mSplit(seen[i], ' ');
                if (sFrame.empty() && (f[0] == "1") != bLights_On)
                    add(sName, lamps[i] + (f[0] == "1" ? " shown" : " hidden") +
                                   " while the master's lights are " + (bLights_On ? "on" : "off"));
                if (it == mRevealed.end() || it->second[i] == 0)
                    continue;
                const std::string sWant = it->second[i] == 1 ? "FFFFFF" : "0000FF";
                if (f.size() < 2 || f[1] != sWant)
                    add(sName, "referee " + std::to_string(i + 1) + "'s lamp is " +
                                   (f.size() > 1 ? f[1] : "?") + ", the decision revealed was " +
                                   std::to_string(it->second[i]));
            }
            if (seen.size() != 3)
                add(sName, "three referee lamps expected, " + std::to_string(seen.size()) + " found");
        }
    }

    // The master's working copy and the session's group file against its memory, field by
    // field; "" when both agree.
    std::string msFiles_Difference(const Copy& master) {
        std::map<int, std::string> memory;
        for (const std::string& line : master.athletes)
            memory[mRecord(line).iStart_Number] = line;
        for (const char* sFile : {"CURRENT_D.txt", "SESS05MAIN_D.txt"}) {
            std::vector<AthleteRecord> group;
            std::string sDamage;
            gsData_Folder = mData_Folder("master").string();
            if (mRead_Session_File((mData_Folder("master") / sFile).string(), group, sDamage) !=
                GroupRead::Whole)
                return std::string(sFile) + " could not be read whole " + sDamage;
            std::map<int, std::string> stored;
            for (const AthleteRecord& a : group) {
                if (a.iStart_Number == 0)
                    continue;
                std::string sLine;
                gWrite_Athlete_Data_to_String(a, sLine);
                stored[a.iStart_Number] = sLine;
            }
            if (stored.size() != memory.size())
                return std::string(sFile) + " holds " + std::to_string(stored.size()) +
                       " athletes, the master " + std::to_string(memory.size());
            for (auto& [iStart, sLine] : memory) {
                if (!stored.count(iStart))
                    return std::string(sFile) + " lacks start number " + std::to_string(iStart);
                auto m = mSplit(sLine, ':'), f = mSplit(stored[iStart], ':');
                for (size_t i = 0; i < std::max(m.size(), f.size()); ++i) {
                    const std::string mf = i < m.size() ? m[i] : "(none)",
                                      ff = i < f.size() ? f[i] : "(none)";
                    if (mf != ff)
                        return std::string(sFile) + ", start number " + std::to_string(iStart) + ", field " +
                               std::to_string(i + 1) + " " +
                               (i < kField_Names.size() ? kField_Names[i] : "") + ": memory '" + mf +
                               "', file '" + ff + "'";
                }
            }
        }
        return "";
    }

    // The decision lights board: while the master shows a decision, the white lamp of each good
    // lift and the red lamp of each no lift; otherwise every lamp dark. "" when it shows that.
    std::string msLights_Difference(const Copy& master) {
        const auto ref = mSplit(master.sRef, ' ');
        const bool bLights_On = ref.size() == 4 && ref[3] == "1";
        StationProcess& s = mStation("lights");
        Reply red = s.gCall("each frmLights:lblRed"), white = s.gCall("each frmLights:lblWhite");
        std::string sShown, sWant;
        for (size_t i = 0; i < 3; ++i) {
            const int d = bLights_On ? std::atoi(ref[i].c_str()) : 0;
            sWant += d == 1 ? "W" : d == 2 ? "R" : "-";
            const bool bRed = i < red.lines.size() && red.lines[i].starts_with("1 ");
            const bool bWhite = i < white.lines.size() && white.lines[i].starts_with("1 ");
            sShown += bRed && bWhite ? "?" : bRed ? "R" : bWhite ? "W" : "-";
        }
        if (sShown == sWant)
            return "";
        return "the lamps show " + sShown + ", the master's decisions " + master.sRef + " give " + sWant;
    }

    // An operator acts on what the station shows: the test waits until the station has caught up
    // with the master before its operator acts.
    void mWait_Caught_Up(StationProcess& s) {
        std::string d;
        ASSERT_TRUE(gbWait_Until(
            [&] {
                d = msFirst_Difference(mRead_Copy(mStation("master")), mRead_Copy(s), false);
                return d.empty();
            },
            30s, 300ms))
            << s.gsName() << " did not catch up with the master: " << d;
    }

    // The attempt up on the master: start number, lift, attempt and weight.
    bool mbAttempt_Up(Decision& d) {
        Copy m = mRead_Copy(mStation("master"));
        if (m.athletes.empty())
            return false;
        AthleteRecord a = mRecord(m.athletes[0]);
        auto w = mSplit(m.sSession, ' ');
        int iStatus = w.size() > 2 ? std::atoi(w[2].c_str()) : 0;
        d.iStart = a.iStart_Number;
        if (iStatus == 1 || iStatus == 2) {
            if (a.iSN_Sort_Status != 1)
                return false;
            d.iLift = 1;
            d.iAttempt = a.iSN_Next_Attempt;
            d.sngWeight = a.sngSN_Requested_Weight;
        } else if (iStatus == 4 || iStatus == 5) {
            if (a.iCJ_Sort_Status != 1)
                return false;
            d.iLift = 2;
            d.iAttempt = a.iCJ_Next_Attempt;
            d.sngWeight = a.sngCJ_Requested_Weight;
        } else {
            return false;
        }
        return d.iAttempt >= 1 && d.iAttempt <= 3;
    }

    // The number of attempts the master's copy holds as taken.
    int miTaken(const Copy& m) {
        int n = 0;
        for (const std::string& line : m.athletes) {
            AthleteRecord a = mRecord(line);
            for (float r : {a.sngSN_Result_1, a.sngSN_Result_2, a.sngSN_Result_3, a.sngCJ_Result_1,
                            a.sngCJ_Result_2, a.sngCJ_Result_3})
                n += r != 0;
        }
        return n;
    }

    void mWait_Lights_Off() {
        ASSERT_TRUE(gbWait_Until([&] { return mRead_Copy(mStation("master")).sRef.ends_with(" 0"); }, 20s))
            << "the master's decision lights stayed on";
    }

    // The boards that show decisions and are connected to the master now.
    std::set<std::string> mConnected_Boards() {
        std::set<std::string> out;
        for (const char* sName : {"scores", "clock", "board", "lights"})
            if (mStations.count(sName) && mStations.at(sName)->gbRunning() && !mCut_Off.count(sName) &&
                mRead_Copy(mStation(sName)).bConnected)
                out.insert(sName);
        return out;
    }

    // While the master shows a decision, the decision lights board must show it too; it shows
    // it for seconds only, so it is looked at right away.
    void mCheck_Lights_While_On() {
        if (!mStations.count("lights") || !mStation("lights").gbRunning() || mCut_Off.count("lights"))
            return;
        std::string d;
        bool bOff = false;
        gbWait_Until(
            [&] {
                Copy m = mRead_Copy(mStation("master"));
                if (!m.sRef.ends_with(" 1")) {
                    bOff = true;
                    return true;
                }
                d = msLights_Difference(m);
                return d.empty();
            },
            20s, 100ms);
        if (bOff || !d.empty())
            ADD_FAILURE() << "the decision lights board did not show the decision while the master did: "
                          << d;
    }

    // A decision from the master's own buttons.
    void mDecide_by_Button(bool bGood) {
        Decision d;
        ASSERT_TRUE(mbAttempt_Up(d)) << "no attempt up on the master";
        d.bGood = bGood;
        StationProcess& m = mStation("master");
        const std::string button = bGood ? "frmTallyMaster:cmdGoodLift" : "frmTallyMaster:cmdNoLift";
        ASSERT_TRUE(mbWait_Text(m, "visible", button, "1"));
        int iBefore = miTaken(mRead_Copy(m));
        m.gDo("click " + button);
        ASSERT_TRUE(gbWait_Until([&] { return miTaken(mRead_Copy(m)) == iBefore + 1; }, 20s))
            << "the master did not record the decision";
        mDecisions.push_back(d);
    }

    // The master's files hold every decision of the script once: each athlete's six results are
    // exactly the script's.
    // Both the working copy and the session's own group file are checked.
    void mCheck_Master_Files() {
        for (const char* sFile : {"CURRENT_D.txt", "SESS05MAIN_D.txt"}) {
            SCOPED_TRACE(sFile);
            mCheck_Master_File(mData_Folder("master") / sFile);
        }
    }

    void mCheck_Master_File(const fs::path& file) {
        std::vector<AthleteRecord> group;
        std::string sDamage;
        gsData_Folder = mData_Folder("master").string();
        ASSERT_EQ(mRead_Session_File(file.string(), group, sDamage), GroupRead::Whole) << sDamage;
        std::map<int, std::array<float, 6>> expected;
        for (const Decision& d : mDecisions)
            expected[d.iStart][(d.iLift - 1) * 3 + d.iAttempt - 1] = d.bGood ? d.sngWeight : -d.sngWeight;
        for (const AthleteRecord& a : group) {
            if (a.iStart_Number == 0)
                continue;
            std::array<float, 6> stored = {a.sngSN_Result_1, a.sngSN_Result_2, a.sngSN_Result_3,
                                           a.sngCJ_Result_1, a.sngCJ_Result_2, a.sngCJ_Result_3};
            std::array<float, 6> want =
                expected.count(a.iStart_Number) ? expected[a.iStart_Number] : std::array<float, 6>{};
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(stored[i], want[i])
                    << "start number " << a.iStart_Number << ", " << (i < 3 ? "snatch" : "clean and jerk")
                    << " attempt " << i % 3 + 1;
        }
    }

    // Every station ends by its operator's close: the role window, then the selection window.
    void mEnd_Station(StationProcess& s, const std::string& sRole_Window) {
        if (!s.gbRunning())
            return;
        s.gDo("close " + sRole_Window);
        mbWait_Text(s, "enabled", "frmAdmin:cmdOK", "1");
        s.gDo("close frmAdmin");
        int rc = s.giWait_Exit(60s);
        EXPECT_EQ(rc, 0) << s.gsName() << " did not end cleanly; its log ends:\n" << s.gsLog_Tail();
    }

    void mCheck_No_Boxes() {
        for (auto& [name, s] : mStations)
            for (const std::string& box : s->gBoxes())
                ADD_FAILURE() << name << " showed a message box: " << box;
    }

    void mStep(const std::string& sWhat) {
        auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - mBegun);
        std::printf("[%3llds] %s\n", static_cast<long long>(seconds.count()), sWhat.c_str());
        std::fflush(stdout);
    }

    // A decision of the three referees on the junction box; in manual mode the master's operator
    // then records what the lights show with the master's buttons, in automatic mode the master
    // records it itself after the decision delay.
    void mDecide_by_Referees(std::array<int, 3> refs, bool bAutomatic) {
        StationProcess& m = mStation("master");
        // The box takes a new decision only once the lights of the last one are off.
        ASSERT_TRUE(gbWait_Until([&] { return mRead_Copy(m).sRef == "0 0 0 0"; }, 20s))
            << "the referee lights stayed on: " << mRead_Copy(m).sRef;
        Decision d;
        ASSERT_TRUE(mbAttempt_Up(d)) << "no attempt up on the master";
        int iWhite = 0;
        for (int r : refs)
            iWhite += r == 1;
        d.bGood = iWhite >= 2;
        int iBefore = miTaken(mRead_Copy(m));
        const std::set<std::string> connected = mConnected_Boards();
        mRJB->gSend("[RBU]" + std::to_string(refs[0]) + ":" + std::to_string(refs[1]) + ":" +
                    std::to_string(refs[2]));
        Copy lit;
        ASSERT_TRUE(gbWait_Until(
            [&] {
                lit = mRead_Copy(m);
                return lit.sRef.ends_with(" 1");
            },
            20s, 100ms))
            << "the decision lights did not come on";
        // The boards connected before and after the reveal got it.
        const std::set<std::string> still = mConnected_Boards();
        for (const std::string& sName : connected)
            if (still.count(sName))
                mRevealed[sName] = {miWord(lit.sRef, 0), miWord(lit.sRef, 1), miWord(lit.sRef, 2)};
        mCheck_Lights_While_On();
        if (bAutomatic) {
            ASSERT_TRUE(gbWait_Until([&] { return miTaken(mRead_Copy(m)) == iBefore + 1; }, 20s))
                << "the master did not record the referees' decision";
            mDecisions.push_back(d);
            return;
        }
        const std::string button = d.bGood ? "frmTallyMaster:cmdGoodLift" : "frmTallyMaster:cmdNoLift";
        ASSERT_TRUE(mbWait_Text(m, "visible", button, "1"));
        m.gDo("click " + button);
        ASSERT_TRUE(gbWait_Until([&] { return miTaken(mRead_Copy(m)) == iBefore + 1; }, 20s))
            << "the master did not record the decision";
        mDecisions.push_back(d);
    }

    // The Marshal opens the athlete's card from the Marshal's grid and declares a weight in the
    // open cell; the master's copy must take it.
    void mMarshal_Declares(int16_t iStart, float sngWeight) {
        StationProcess& mar = mStation("marshal");
        mWait_Caught_Up(mar);
        const std::string open = gsMarshal_Types_Weight(mar, iStart, sngWeight);
        ASSERT_FALSE(open.empty());
        char weight[16];
        std::snprintf(weight, sizeof weight, "%g", sngWeight);
        mar.gDo("key frmCard_Standard:txtChangeBox Return");
        StationProcess& m = mStation("master");
        ASSERT_TRUE(gbWait_Until(
            [&] {
                for (const std::string& line : mRead_Copy(m).athletes) {
                    AthleteRecord a = mRecord(line);
                    if (a.iStart_Number == iStart)
                        return (a.iSN_Sort_Status == 1 ? a.sngSN_Requested_Weight
                                                       : a.sngCJ_Requested_Weight) == sngWeight;
                }
                return false;
            },
            20s))
            << "the master did not take the Marshal's " << weight << " kg for start number " << iStart
            << " (cell " << open << "); the Marshal's windows: " << mar.gCall("windows").sText
            << "; the weight-change warning: " << mar.gCall("text frmWtChgWarning:lblMessage").sText;
    }

    // The Time Keeper station (or the master's own panel, while it has usurped the clock) runs
    // the clock for a moment and stops it.
    void mRun_Clock(const std::string& sWindow) {
        StationProcess& s = mStation(sWindow == "frmTallyMaster" ? "master" : "timekeeper");
        ASSERT_TRUE(mbWait_Text(s, "visible", sWindow + ":cmdStartClock", "1"));
        ASSERT_TRUE(mbWait_Text(s, "enabled", sWindow + ":cmdStartClock", "1"));
        // For two seconds after a decision the clock cannot be started; a time keeper waits.
        ASSERT_TRUE(gbWait_Until([&] { return mRead_Copy(s).sFlags == "start-allowed"; }, 15s))
            << "the clock start stayed disabled";
        s.gDo("click " + sWindow + ":cmdStartClock");
        ASSERT_TRUE(gbWait_Until([&] { return mRead_Copy(mStation("master")).sClock.ends_with(" 1"); }, 15s))
            << "the master did not see the clock run";
        std::this_thread::sleep_for(1500ms);
        ASSERT_TRUE(mbWait_Text(s, "visible", sWindow + ":cmdStopClock", "1"));
        s.gDo("click " + sWindow + ":cmdStopClock");
        ASSERT_TRUE(gbWait_Until([&] { return mRead_Copy(mStation("master")).sClock.ends_with(" 0"); }, 15s))
            << "the master did not see the clock stop";
    }

    // The Time Keeper cut off from the master runs its clock on its own for a moment.
    void mRun_Clock_Alone() {
        StationProcess& s = mStation("timekeeper");
        ASSERT_TRUE(mbWait_Text(s, "enabled", "frmTimeKeeper:cmdStartClock", "1"));
        s.gDo("click frmTimeKeeper:cmdStartClock");
        std::this_thread::sleep_for(1500ms);
        ASSERT_TRUE(mbWait_Text(s, "visible", "frmTimeKeeper:cmdStopClock", "1"));
        s.gDo("click frmTimeKeeper:cmdStopClock");
    }

    // The Jury reverses the last lift of its lift sequence.
    void mJury_Reverses() {
        StationProcess& j = mStation("jury");
        ASSERT_TRUE(mbWait_Text(j, "visible", "frmJury:cmdReverse", "1"));
        mWait_Caught_Up(j);
        Copy c = mRead_Copy(j);
        ASSERT_FALSE(c.sequence.empty());
        auto f = mSplit(c.sequence.back(), ':');
        ASSERT_GE(f.size(), 10u);
        int16_t iStart = static_cast<int16_t>(std::atoi(f[0].c_str()));
        int iLift = std::atoi(f[2].c_str()), iAttempt = std::atoi(f[3].c_str());
        auto it = std::find_if(mDecisions.begin(), mDecisions.end(), [&](const Decision& d) {
            return d.iStart == iStart && d.iLift == iLift && d.iAttempt == iAttempt;
        });
        ASSERT_NE(it, mDecisions.end())
            << "the Jury's last lift is none the script made: " << c.sequence.back();
        const std::string sBefore = c.sequence.back();
        j.gDo("click frmJury:cmdReverse");
        it->bGood = !it->bGood;
        ASSERT_TRUE(gbWait_Until(
            [&] {
                for (const std::string& line : mRead_Copy(mStation("master")).sequence) {
                    auto g = mSplit(line, ':');
                    if (g.size() >= 10 && g[0] == f[0] && g[2] == f[2] && g[3] == f[3])
                        return g[9] != f[9];
                }
                return false;
            },
            20s))
            << "the master did not reverse " << sBefore;
    }

    void mMaster_Menu(const std::string& sCaption) {
        mStation("master").gDo("menu frmTallyMaster " + sCaption);
        // The menu hands its choice to the window half a second after the click.
        std::this_thread::sleep_for(1000ms);
    }

    int miStatus() {
        auto w = mSplit(mRead_Copy(mStation("master")).sSession, ' ');
        return w.size() > 2 ? std::atoi(w[2].c_str()) : 0;
    }

    std::chrono::steady_clock::time_point mBegun = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point mLink_Cut_At;
    // Stations whose link is down, left out of the checkpoints until it is back.
    std::set<std::string> mCut_Off;
    fs::path mRoot;
    std::unique_ptr<PrivateNetwork> mNet;
    std::unique_ptr<PlayedBoard> mRJB;
    std::map<std::string, std::unique_ptr<StationProcess>> mStations;
    std::vector<Decision> mDecisions;
    // Per board, the referees' decisions last revealed while it was connected: its circles or
    // lamps keep their colours after the lights go off.
    std::map<std::string, std::array<int, 3>> mRevealed;
};

TEST_F(WholeCompetition, StationsAgreeWithTheMasterThroughAWholeGroup) {
    const int iAthletes = miEnv("TY_COMPETITION_ATHLETES", 7);
    const int iLifts = miEnv("TY_COMPETITION_LIFTS", iAthletes * 6);
    mWrite_Session(mData_Folder("master"), iAthletes);
    mRJB = std::make_unique<PlayedBoard>("RJB:1:0:7:1");

    mStep("stations start");
    mStart_Master();
    ASSERT_TRUE(gbWait_Until([&] { return mRJB->giCount("[ENA]") > 0; }, 20s))
        << "the master did not put the referee junction box into service";
    // The clients' programs start side by side; their operators then choose roles one by one.
    // The decision lights board's operator picks the master among those heard on the network.
    const std::vector<std::tuple<std::string, int, int>> clients = {
        {"marshal", 2, 1}, {"timekeeper", 3, 2}, {"jury", 4, 3},  {"board", 5, 4},
        {"scores", 6, 6},  {"static", 9, 7},     {"lights", 7, 9}};
    for (auto& [name, index, task] : clients)
        mLaunch(name, index);
    for (auto& [name, index, task] : clients)
        if (name == "lights")
            mConnect_Client_Heard(mStation(name), task);
        else
            mConnect_Client(mStation(name), task);
    ASSERT_FALSE(HasFatalFailure());
    mCheckpoint("stations joined");

    // The lift by number: which input decides it and which fault comes before it. The faults
    // sit at fixed fractions of the run so that a longer run spreads them the same way.
    const int iBoard_Kill = iLifts / 10, iLink_Cut = iLifts * 2 / 10, iUsurp = iLifts * 3 / 10;
    const int iReverse = iLifts * 4 / 10, iMaster_Kill = iLifts / 2, iJoin = iLifts * 6 / 10;
    const int iAutomatic = iLifts * 7 / 10;
    bool bLink_Down = false, bUsurped = false;
    // The stations whose links are cut together for longer than the keep-alive allows: the
    // Time Keeper, which goes on keeping time alone, and the score board.
    const std::vector<std::pair<std::string, int>> cut = {{"timekeeper", 3}, {"scores", 6}};
    for (int i = 0; i < iLifts && !HasFatalFailure(); ++i) {
        if (miStatus() == 6)
            break;
        Decision up;
        ASSERT_TRUE(mbAttempt_Up(up)) << "no attempt up on the master before lift " << i;
        mStep("lift " + std::to_string(i + 1) + ": start number " + std::to_string(up.iStart) + ", " +
              (up.iLift == 1 ? "snatch" : "clean and jerk") + " attempt " + std::to_string(up.iAttempt) +
              ", " + std::to_string(static_cast<int>(up.sngWeight)) + " kg");

        if (i == iBoard_Kill) {
            mStep("fault: the attempt board is killed");
            mStation("board").gKill();
        }
        if (i == iBoard_Kill + 2) {
            mStep("the attempt board starts again");
            mStart_Client("board", 5, 4);
        }
        if (i == iLink_Cut) {
            mStep("fault: the Time Keeper's and the score board's links are cut");
            // Not while a decision is shown: a station cut off then never hears it cleared.
            mWait_Lights_Off();
            for (auto& [name, index] : cut) {
                mNet->gSet_Link(index, false);
                mCut_Off.insert(name);
            }
            bLink_Down = true;
            mLink_Cut_At = std::chrono::steady_clock::now();
        }
        if (bLink_Down && std::chrono::steady_clock::now() - mLink_Cut_At > 20s) {
            mStep("the links are restored");
            for (auto& [name, index] : cut)
                mNet->gSet_Link(index, true);
            mCut_Off.clear();
            bLink_Down = false;
            mCheckpoint("link restored");
        }
        if (i >= iUsurp && !bUsurped && !bLink_Down) {
            bUsurped = true;
            mStep("the master usurps the clock");
            mMaster_Menu("Usurp Time Keeper");
            mRun_Clock("frmTallyMaster");
            mMaster_Menu("Cede Time Keeper");
            mCheckpoint("clock ceded");
        }
        if (i == iMaster_Kill) {
            mStep("fault: the master is killed");
            mWait_Lights_Off();
            mCheckpoint("before the master is killed");
            const Copy before = mRead_Copy(mStation("master"));
            mStation("master").gKill();
            std::this_thread::sleep_for(2s);
            mStep("the master starts again");
            const size_t iEnabled = mRJB->giCount("[ENA]");
            mStart_Master();
            EXPECT_TRUE(gbWait_Until([&] { return mRJB->giCount("[ENA]") > iEnabled; }, 20s))
                << "the restarted master did not put the referee junction box into service again";
            // The master reads back what it held: session, athletes field by field, the lift
            // sequence and the last lifters.
            std::string d;
            EXPECT_TRUE(gbWait_Until(
                [&] {
                    d = msFirst_Difference(before, mRead_Copy(mStation("master")), false);
                    return d.empty();
                },
                30s))
                << "the restarted master does not hold what it held before the kill ('master' is before, "
                   "'station' after): "
                << d;
            mCheckpoint("master restarted", 60s);
        }
        if (i == iJoin) {
            // The clock stopped part way, so that a board that joins shows the master's time
            // only if it is told it: the time left then differs from the set time.
            mStep("a clock display joins while the clock stands part way");
            std::this_thread::sleep_for(6s);
            mRun_Clock("frmTimeKeeper");
            mStart_Client("clock", 8, 8);
            mCheckpoint("clock display joined");
        }
        if (i == iAutomatic) {
            mStep("the master applies the referees' decisions itself");
            mMaster_Menu("Automatic Good/No Lift");
        }

        // A declaration from the Marshal on every fourth attempt: 2 kg above what is asked.
        if (i % 4 == 1 && up.iAttempt > 1) {
            mMarshal_Declares(up.iStart, up.sngWeight + 2);
            ASSERT_TRUE(mbAttempt_Up(up));
        }
        // The clock on every third attempt, from the Time Keeper.
        if (i % 3 == 0 && !bLink_Down)
            mRun_Clock("frmTimeKeeper");
        else if (i % 3 == 0)
            mRun_Clock_Alone();

        const bool bGood = (i * 7 + up.iStart) % 5 != 0;
        if (i >= iAutomatic && i < iAutomatic + 3) {
            mDecide_by_Referees(bGood ? std::array{1, 1, 2} : std::array{2, 1, 2}, true);
            if (i == iAutomatic + 2) {
                mStep("back to decisions from the master's buttons");
                mMaster_Menu("Manual Good/No Lift");
            }
        } else if (i % 5 == 2) {
            mDecide_by_Referees(bGood ? std::array{1, 2, 1} : std::array{2, 2, 1}, false);
        } else {
            mDecide_by_Button(bGood);
        }
        // Right after a decision, before a later full resend could hide a lost item: the first
        // lift, and the first decision from the junction box.
        if (i == 0 || i == 2)
            mCheckpoint("right after lift " + std::to_string(i + 1));
        if (i == iReverse) {
            mStep("the Jury reverses the last lift");
            mJury_Reverses();
        }
    }
    if (bLink_Down)
        for (auto& [name, index] : cut)
            mNet->gSet_Link(index, true);
    ASSERT_FALSE(HasFatalFailure());
    mStep("the group is done");
    mCheckpoint("end of the group", 60s);
    EXPECT_EQ(mRead_Copy(mStation("master")).sequence.size(), mDecisions.size())
        << "the master's lift sequence does not hold each decision once";

    mStep("stations end");
    mEnd_Station(mStation("marshal"), "frmMarshal");
    mEnd_Station(mStation("timekeeper"), "frmTimeKeeper");
    mEnd_Station(mStation("jury"), "frmJury");
    mEnd_Station(mStation("board"), "frmAttemptBoard");
    mEnd_Station(mStation("scores"), "frmScoreBoard");
    mEnd_Station(mStation("static"), "frmScoreBoard");
    mEnd_Station(mStation("lights"), "frmLights");
    mEnd_Station(mStation("clock"), "frmClockDisplay");
    mEnd_Station(mStation("master"), "frmTallyMaster");
    mCheck_Master_Files();
    mCheck_No_Boxes();
    std::printf("%zu decisions over %d athletes; %d seconds\n", mDecisions.size(), iAthletes,
                static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(
                                     std::chrono::steady_clock::now() - mBegun)
                                     .count()));
}

} // namespace
} // namespace ty::competition
