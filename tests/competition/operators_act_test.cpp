// What a station sends while the master's operator closes or opens a session on a share that answers
// slowly waits for that act's end. The master's data folder is on a share of the test's own (a FUSE
// file system) that answers every call late; the Marshal, with executive control, decides a lift
// and changes a weight while the master's Close Session, and then its Open Session, wait on the
// share. Nothing of either is handled while the act is under way; after the close they find no
// session open, are not applied and are named so to the master's operator, and leave the closed
// session's files as the close wrote them; after the open they count for the session opened, in
// the master's copy, the Marshal's and the files on the share.
//
// Every program is the real one in a process of its own.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "competition/held_file_system.h"
#include "competition/open_session.h"
#include "competition/station_process.h"
#include "engine/athlete_data_string.h"
#include "engine/athlete_record.h"
#include "engine/engine_state.h"
#include "engine/session_files.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace ty::competition {
namespace {

// Every call of the master on its share answers this late: each act of a few dozen calls lasts well
// past the second after which its window comes, while a call is far from the 5 s after which a share
// counts as not answering, even behind a dozen others queued in the kernel for the same folder.
constexpr auto kLate = 400ms;
// Writing or reading a session on the late share takes a few dozen of its calls.
constexpr auto kAct_Bound = 240s;

// The master's copy, as its control pipe dumps it.
struct Copy {
    int iSession = -1;
    std::vector<AthleteRecord> athletes;
};

Copy mRead_Copy(StationProcess& station) {
    Copy copy;
    const Reply r = station.gCall("dump");
    for (const std::string& line : r.lines) {
        if (line.rfind("SESSION ", 0) == 0) {
            copy.iSession = std::stoi(line.substr(8));
        } else if (line.rfind("ATH ", 0) == 0) {
            AthleteRecord a;
            gExtract_Athlete_Data_from_String(line.substr(4), a);
            copy.athletes.push_back(a);
        }
    }
    return copy;
}

const AthleteRecord* mpAthlete(const Copy& copy, int iStart) {
    for (const AthleteRecord& a : copy.athletes)
        if (a.iStart_Number == iStart)
            return &a;
    return nullptr;
}

// The group file on the share as the master last saved it (none when it does not read whole).
std::vector<AthleteRecord> mStored_Group(const fs::path& data_folder) {
    std::vector<AthleteRecord> group;
    std::string sDamage;
    gsData_Folder = data_folder.string();
    if (mRead_Session_File((data_folder / "SESS05MAIN_D.txt").string(), group, sDamage) != GroupRead::Whole)
        return {};
    return group;
}

class OperatorsAct : public ::testing::Test {
protected:
    void SetUp() override {
        mRoot = fs::temp_directory_path() / ("tyact-" + std::to_string(::getpid()));
        fs::remove_all(mRoot);
        for (const char* sFolder : {"share", "master", "marshal", "home"})
            fs::create_directories(mRoot / sFolder);
        gWrite_Open_Session(mRoot / "share" / "Ax_TY");
        mShare = std::make_unique<HeldFileSystem>((mRoot / "share").string(), (mRoot / "master").string());
        if (!mShare->gbMounted())
            GTEST_SKIP() << "the share cannot be made here: " << mShare->gsWhy();
        mNet = std::make_unique<PrivateNetwork>();
    }

    void TearDown() override {
        if (mShare)
            mShare->gRelease();
        gEnd_Left_Running(mMarshal);
        gEnd_Left_Running(mMaster);
        mShare.reset();
        mNet.reset();
        if (!HasFailure())
            fs::remove_all(mRoot);
    }

    fs::path mBacking_Data() const { return mRoot / "share" / "Ax_TY"; }

    // The master's act under way and the Marshal's items held until its end: "1 1".
    std::string msAct() { return mMaster->gCall("act").sText; }

    // What the Marshal's operator did under executive control: Good Lift for the athlete up, and a
    // new weight for the next one.
    struct MarshalActs {
        int iUp = 0, iOther = 0;
        float sngWeight = 0;
    };

    // The Marshal's operator, under executive control: a change of the next athlete's weight, sngMore
    // above what he asked for, then Good Lift on the card of the athlete up. The change comes first:
    // every data change that reaches the Marshal activates its visible card again, which clears a
    // weight typed and not yet entered, and the decision's own update may come as soon as the act
    // ends.
    MarshalActs mMarshal_Decides_and_Changes(float sngMore) {
        StationProcess& mar = *mMarshal;
        mar.gCall("menu frmMarshal Executive Control");
        const Copy copy = mRead_Copy(mar);
        if (copy.athletes.size() < 2) {
            ADD_FAILURE() << "the Marshal has no group";
            return {};
        }
        const MarshalActs acts{copy.athletes[0].iStart_Number, copy.athletes[1].iStart_Number,
                               copy.athletes[1].sngSN_Requested_Weight + sngMore};
        EXPECT_FALSE(gsMarshal_Types_Weight(mar, acts.iOther, acts.sngWeight).empty());
        mar.gDo("key frmCard_Standard:txtChangeBox Return");
        const Reply grid = mar.gDo("grid frmMarshal:grdSession");
        for (size_t r = 0; r < grid.lines.size(); ++r)
            if (grid.lines[r].find("|" + std::to_string(acts.iUp) + "|") != std::string::npos) {
                mar.gDo("cell frmMarshal:grdSession " + std::to_string(r) + " 1");
                break;
            }
        EXPECT_TRUE(gbWait_Text(mar, "text", "frmCard_Standard:lblStartNumber", std::to_string(acts.iUp)));
        EXPECT_TRUE(gbWait_Text(mar, "visible", "frmCard_Standard:cmdGoodLift", "1"));
        mar.gDo("click frmCard_Standard:cmdGoodLift");
        return acts;
    }

    // The Marshal's items reached the master while its act is under way, and wait there for its end.
    void mExpect_Held_Until_The_Act_Ends(const char* sAct) {
        EXPECT_TRUE(gbWait_Until([&] { return msAct() == "1 1"; }, 30s, 50ms))
            << "the Marshal's items were not held while " << sAct << " was under way: " << msAct();
        EXPECT_TRUE(gbWait_Until([&] { return msAct() == "0 0"; }, kAct_Bound, 500ms))
            << sAct << " did not end, or what it held was not handled: " << msAct();
    }

    fs::path mRoot;
    std::unique_ptr<HeldFileSystem> mShare;
    std::unique_ptr<PrivateNetwork> mNet;
    std::unique_ptr<StationProcess> mMaster, mMarshal;
};

TEST_F(OperatorsAct, TheMarshalsItemsWaitForCloseAndOpenSessionAndCountForTheSessionOpened) {
    mMaster = std::make_unique<StationProcess>("master", TY_STATION_PROGRAM, mNet->gsNamespace(1),
                                               (mRoot / "master").string(), (mRoot / "master.log").string(),
                                               gTest_Home(mRoot / "home"));
    mMaster->gStart();
    mShare->gOnly_For(mMaster->gPid());
    ASSERT_NO_FATAL_FAILURE(gChoose_Master_Role(*mMaster, 60s));
    ASSERT_TRUE(gbWait_Text(*mMaster, "visible", "frmTallyMaster:cmdGoodLift", "1", 60s));
    mMarshal =
        std::make_unique<StationProcess>("marshal", TY_STATION_PROGRAM, mNet->gsNamespace(2),
                                         (mRoot / "marshal").string(), (mRoot / "marshal.log").string());
    mMarshal->gStart();
    ASSERT_NO_FATAL_FAILURE(gConnect_Client(*mMarshal, 1, PrivateNetwork::gsAddress(1)));
    ASSERT_TRUE(gbWait_Text(*mMarshal, "visible", "frmMarshal:grdSession", "1", 60s));
    ASSERT_TRUE(gbWait_Until([&] { return mRead_Copy(*mMarshal).athletes.size() == 3; }, 30s));
    const std::vector<AthleteRecord> closed_before = mStored_Group(mBacking_Data());
    ASSERT_EQ(closed_before.size(), 3u);

    // Close Session, the share late: the Marshal decides and changes a weight while it waits.
    mShare->gLate(kLate);
    mMaster->gDo("menu frmTallyMaster Close Session");
    ASSERT_TRUE(gbWait_Text(*mMaster, "visible", "frmShareWait", "1", 60s));
    const MarshalActs at_close = mMarshal_Decides_and_Changes(2);
    mExpect_Held_Until_The_Act_Ends("Close Session");
    EXPECT_EQ(mRead_Copy(*mMaster).iSession, 0);
    // Neither is dropped unsaid: the operator reads both as not applied to the session closed.
    ASSERT_TRUE(
        gbWait_Until([&] { return mMaster->gnBoxes_With("TallyMaster: requests not applied") > 0; }, 30s))
        << "the Marshal's decision and change were dropped unsaid";
    const std::string sNot_Applied = gsBox_With(*mMaster, "TallyMaster: requests not applied");
    EXPECT_NE(sNot_Applied.find("the Marshal's good lift, for session 5 MAIN"), std::string::npos)
        << sNot_Applied;
    EXPECT_NE(sNot_Applied.find("the Marshal's weight change for start number " +
                                std::to_string(at_close.iOther) + ", for session 5 MAIN"),
              std::string::npos)
        << sNot_Applied;
    // The close wrote the session as it stood; nothing wrote it after (its working copy may stay on a
    // share slow to confirm the group file, for the next start to resume).
    mShare->gRelease();
    std::this_thread::sleep_for(3s);
    for (const std::string& box : mMaster->gBoxes())
        std::printf("The master's box after the close: %s\n", box.c_str());
    if (fs::exists(mBacking_Data() / "CURRENT_D.txt")) {
        EXPECT_EQ(giResults(mBacking_Data(), "CURRENT_D.txt"), 0)
            << "a result was added to the closed session";
    }
    EXPECT_EQ(giResults(mBacking_Data(), "SESS05MAIN_D.txt"), 0)
        << "a result was added to the closed session";
    for (const AthleteRecord& a : mStored_Group(mBacking_Data()))
        for (const AthleteRecord& b : closed_before)
            if (a.iStart_Number == b.iStart_Number) {
                EXPECT_EQ(a.sngSN_Requested_Weight, b.sngSN_Requested_Weight)
                    << "start number " << a.iStart_Number << "'s weight changed in the closed session";
            }

    // Open Session, the share late again: the Marshal decides and changes a weight as soon as it has
    // the session. The session is sent before the opening's last writes and checks, which on a share
    // this late take about a second: the items come while the act is still under way, or just after,
    // and count for the session opened either way (what comes while it is under way waits for its
    // end, as the close showed). The list of stored sessions read after it holds nothing.
    ASSERT_TRUE(gbWait_Text(*mMaster, "visible", "frmTransfer:lstAvailable", "1", kAct_Bound));
    ASSERT_TRUE(gbWait_Until(
        [&] {
            return mMaster->gCall("list frmTransfer:lstAvailable").lines ==
                   std::vector<std::string>{"5 MAIN"};
        },
        60s));
    mShare->gLate(kLate);
    mMaster->gDo("row frmTransfer:lstAvailable 0");
    ASSERT_TRUE(gbWait_Text(*mMaster, "visible", "frmTransfer:cmdOpen", "1"));
    mMaster->gDo("click frmTransfer:cmdOpen");
    ASSERT_TRUE(gbWait_Until([&] { return msAct().rfind("1", 0) == 0; }, 30s, 20ms))
        << "Open Session was not under way";
    ASSERT_TRUE(gbWait_Until([&] { return mRead_Copy(*mMarshal).athletes.size() == 3; }, kAct_Bound, 100ms))
        << "the Marshal did not get the session opened";
    const Copy marshal_before = mRead_Copy(*mMarshal);
    const MarshalActs at_open = mMarshal_Decides_and_Changes(3);
    // The decision made at the close did not count: the same athlete is up.
    EXPECT_EQ(at_open.iUp, at_close.iUp);
    const AthleteRecord* up_before = mpAthlete(marshal_before, at_open.iUp);
    ASSERT_NE(up_before, nullptr);
    const float sngUp_Weight = up_before->sngSN_Requested_Weight;
    EXPECT_TRUE(gbWait_Until([&] { return msAct() == "0 0"; }, kAct_Bound, 500ms))
        << "Open Session did not end, or what it held was not handled: " << msAct();

    // Both count for the session opened: in the master's copy, the Marshal's and the files. What
    // the Marshal sent after the act ended may still be on its way when the act is seen over.
    Copy opened;
    const AthleteRecord *up = nullptr, *other = nullptr;
    gbWait_Until(
        [&] {
            opened = mRead_Copy(*mMaster);
            up = mpAthlete(opened, at_open.iUp);
            other = mpAthlete(opened, at_open.iOther);
            return up && other && up->sngSN_Result_1 == sngUp_Weight &&
                   other->sngSN_Requested_Weight == at_open.sngWeight;
        },
        30s, 200ms);
    EXPECT_EQ(opened.iSession, 5);
    ASSERT_TRUE(up && other);
    EXPECT_EQ(mMaster->gnBoxes_With("TallyMaster: requests not applied"), 1u)
        << "a request for the session opened was told not applied";
    EXPECT_EQ(up->sngSN_Result_1, sngUp_Weight) << "the Marshal's decision was lost";
    EXPECT_EQ(other->sngSN_Requested_Weight, at_open.sngWeight) << "the Marshal's weight change was lost";
    EXPECT_TRUE(gbWait_Until(
        [&] {
            const Copy marshal = mRead_Copy(*mMarshal);
            const AthleteRecord* m = mpAthlete(marshal, at_open.iUp);
            return m && m->sngSN_Result_1 == sngUp_Weight;
        },
        30s))
        << "the Marshal's copy does not show its decision";
    mShare->gRelease();
    EXPECT_TRUE(gbWait_Until(
        [&] {
            for (const AthleteRecord& a : mStored_Group(mBacking_Data()))
                if (a.iStart_Number == at_open.iOther)
                    return a.sngSN_Requested_Weight == at_open.sngWeight && gbResults_In(mBacking_Data(), 1);
            return false;
        },
        120s))
        << "the session's files on the share do not hold the decision and the change";
}

} // namespace
} // namespace ty::competition
