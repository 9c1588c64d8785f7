// Opening and closing a session on the master: what is read, written, deleted and sent.

#include <algorithm>
#include <filesystem>

#include "console/athlete_grid_texts.h"
#include "console_fixture.h"
#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "engine/session_status.h"
#include "shell/tally_master_state.h"

namespace ty {
namespace {

class TallyMasterSession : public test::ConsoleTest {
protected:
    std::vector<AthleteRecord> mGroup(int16_t iSession, const std::string& sPlatform) {
        std::vector<AthleteRecord> group{test::gAthlete(1, "ALPHA", 100, 120),
                                         test::gAthlete(2, "BRAVO", 90, 115),
                                         test::gAthlete(3, "CHARLIE", 95, 118)};
        for (AthleteRecord& a : group) {
            a.iSession = iSession;
            a.sPlatform = sPlatform;
        }
        return group;
    }
    // The master started without a session, then session 5 on RED opened from the manager.
    frmTallyMaster* mOpen_Session_5() {
        gWrite_Athletes("SESS05RED_D.txt", mGroup(5, "RED"));
        frmTallyMaster* m = gStart_Master(false);
        gbDIR_Connected = bDIR_Connected;
        giSession_Number = 5;
        gsSession_Platform = "RED";
        fake.clear();
        m->gTLY_Open_Session();
        return m;
    }
    bool bDIR_Connected = false;
    size_t mCount(const std::string& sName) const {
        size_t n = 0;
        for (const std::string& c : fake.calls)
            n += c.rfind(sName + "(", 0) == 0;
        return n;
    }
};

TEST_F(TallyMasterSession, OpeningShowsTheSessionWritesTheWorkingCopyAndSendsIt) {
    frmTallyMaster* m = mOpen_Session_5();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(giAthlete_Count, 3);
    EXPECT_EQ(giCompetition_Status, 1);
    EXPECT_EQ(m->grdSession->rowCount(), 8);
    EXPECT_EQ(m->grdSession->item(4, 1)->text(), "2"); // 90 kg first
    EXPECT_EQ(m->windowTitle(), "   Session: 5   Platform: RED");
    EXPECT_TRUE(gbExists("CURRENT_D.txt"));
    EXPECT_EQ(mCount("gTLY_Transmit_Session_to_All_Clients"), 1u);
    EXPECT_FALSE(m->cmdGoodLift->isHidden());
    bool bOpen_Row = false;
    for (const SessionStatus& s : gSession_Status_Table)
        if (s.iSession == 5 && s.sPlatform == "RED")
            bOpen_Row = s.bOpen;
    EXPECT_TRUE(bOpen_Row);
    EXPECT_FALSE(fake.called("gTLY_Transmit_Session_Status")); // no Director connected
}

TEST_F(TallyMasterSession, ASessionWithoutAthletesOpensEmptyIsSentAndListed) {
    frmTallyMaster* m = mOpen_Session_5();
    ASSERT_NE(m, nullptr);
    m->gTLY_Close_Session();
    gWrite_File("SESS06RED_D.txt", "");
    giSession_Number = 6;
    gsSession_Platform = "RED";
    // What the stations are sent is read when it is sent: no athlete of the session before.
    int16_t iCount_Sent = -1;
    size_t nAthletes_Sent = 99;
    gServices.gTLY_Transmit_Session_to_All_Clients = [&] {
        iCount_Sent = giAthlete_Count;
        nAthletes_Sent = 0;
        for (const AthleteRecord& a : gCOMBINED)
            nAthletes_Sent += !a.sDisplay_Name.empty();
    };
    fake.clear();
    m->gTLY_Open_Session();

    EXPECT_EQ(giSession_Number, 6);
    EXPECT_EQ(gsSession_Platform, "RED");
    EXPECT_EQ(giAthlete_Count, 0);
    EXPECT_EQ(iCount_Sent, 0);
    EXPECT_EQ(nAthletes_Sent, 0u);
    EXPECT_EQ(m->grdSession->rowCount(), 5); // the empty grid
    bool bOpen_Row = false;
    for (const SessionStatus& st : gSession_Status_Table)
        if (st.iSession == 6 && st.sPlatform == "RED")
            bOpen_Row = st.bOpen;
    EXPECT_TRUE(bOpen_Row);
    EXPECT_EQ(fake.errors, std::vector<std::string>{});

    // Closing it writes nothing over its file and shows nothing.
    m->gTLY_Close_Session();
    EXPECT_EQ(giSession_Number, 0);
    EXPECT_EQ(gsRead_File("SESS06RED_D.txt"), "");
    EXPECT_FALSE(gbExists("CURRENT_D.txt"));
    EXPECT_EQ(fake.errors, std::vector<std::string>{});
}

TEST_F(TallyMasterSession, OpeningWithTheDirectorConnectedSendsItTheStatusList) {
    bDIR_Connected = true;
    mOpen_Session_5();
    EXPECT_EQ(mCount("gTLY_Transmit_Session_Status"), 1u);
}

TEST_F(TallyMasterSession, ClosingWritesTheSessionDeletesTheWorkingCopyAndTellsEveryStation) {
    frmTallyMaster* m = mOpen_Session_5();
    ASSERT_NE(m, nullptr);
    gbDIR_Connected = true;
    gTLY_Hooks.gClear_Notifications = [this] { fake.calls.push_back("gClear_Notifications()"); };
    gTLY_Hooks.gDeactivate_Card = [this] { fake.calls.push_back("gDeactivate_Card()"); };
    gCURRENT[0].sngSN_Result_1 = 90; // a lift recorded since the session opened
    std::filesystem::remove(gsPath("SESS05RED_D.txt"));
    fake.clear();
    m->gTLY_Close_Session();

    EXPECT_FALSE(gbExists("CURRENT_D.txt"));
    EXPECT_TRUE(gbExists("SESS05RED_D.txt"));
    EXPECT_NE(gsRead_File("SESS05RED_D.txt").find(":90:"), std::string::npos);
    EXPECT_EQ(giSession_Number, 0);
    EXPECT_EQ(gsSession_Platform, "");
    EXPECT_EQ(giAthlete_Count, 0);
    EXPECT_EQ(giCompetition_Status, 0);
    EXPECT_FALSE(gbB_Session_Present);
    EXPECT_EQ(m->grdSession->rowCount(), 5);
    EXPECT_EQ(m->grdSession->item(4, 1)->text(), "");
    EXPECT_EQ(m->grdSession->item(1, 11)->text(), "Snatch");
    EXPECT_EQ(m->grdSession->item(1, 13)->text(), "First");
    EXPECT_TRUE(m->cmdGoodLift->isHidden());
    EXPECT_TRUE(m->cmdNoLift->isHidden());
    EXPECT_TRUE(m->cmd3Function->isHidden());
    EXPECT_TRUE(m->cmdChallenge->isHidden());
    EXPECT_EQ(
        fake.only({"gDeactivate_Card", "gClear_Notifications", "gTLY_Close_Session_on_All_Clients",
                   "gTLY_Transmit_Session_Status"}),
        (std::vector<std::string>{"gDeactivate_Card()", "gClear_Notifications()",
                                  "gTLY_Close_Session_on_All_Clients()", "gTLY_Transmit_Session_Status()"}));
    for (const SessionStatus& s : gSession_Status_Table)
        EXPECT_FALSE(s.bOpen) << s.iSession;
}

TEST_F(TallyMasterSession, ClosingWithNoSessionDoesNothing) {
    frmTallyMaster* m = gStart_Master(false);
    ASSERT_NE(m, nullptr);
    gWrite_File("CURRENT_D.txt", "");
    fake.clear();
    m->gTLY_Close_Session();
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_TRUE(gbExists("CURRENT_D.txt"));
}

TEST_F(TallyMasterSession, ASessionLeftOpenComesBackAtStartUp) {
    gWrite_Athletes("SESS05RED_D.txt", mGroup(5, "RED"));
    gWrite_Athletes("CURRENT_D.txt", mGroup(5, "RED"));
    frmTallyMaster* m = gStart_Master(false);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(giSession_Number, 5);
    EXPECT_EQ(gsSession_Platform, "RED");
    EXPECT_EQ(m->grdSession->rowCount(), 8);
    EXPECT_EQ(m->grdSession->item(4, 2)->text(), "BRAVO Given");
    EXPECT_EQ(m->windowTitle(), "   Session: 5   Platform: RED");
    EXPECT_FALSE(m->cmdGoodLift->isHidden());
}

TEST_F(TallyMasterSession, AWorkingCopyCutShortIsSetAsideAndTheSessionComesBackWhole) {
    gWrite_Athletes("SESS05RED_D.txt", mGroup(5, "RED"));
    gWrite_Athletes("CURRENT_D.txt", mGroup(5, "RED"));
    const std::string sWhole = gsRead_File("CURRENT_D.txt");
    const std::string sCut = sWhole.substr(0, sWhole.size() - 30); // the third athlete cut short
    gWrite_File("CURRENT_D.txt", sCut);
    frmTallyMaster* m = gStart_Master(false);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(giSession_Number, 5);
    EXPECT_EQ(giAthlete_Count, 3);
    EXPECT_EQ(m->grdSession->rowCount(), 8);
    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_NE(fake.errors[0].find(gsPath("CURRENT_D.txt") + " is damaged: line 3 has no line end"),
              std::string::npos)
        << fake.errors[0];
    EXPECT_NE(fake.errors[0].find("Session 5 RED was opened from its file " + gsPath("SESS05RED_D.txt")),
              std::string::npos)
        << fake.errors[0];
    EXPECT_EQ(gsRead_File("CURRENT_D_damaged_20261214_100000.txt"), sCut);
    const std::string sNew = gsRead_File("CURRENT_D.txt"); // whole again, all three athletes
    EXPECT_EQ(std::count(sNew.begin(), sNew.end(), '\n'), 3);
    EXPECT_EQ(sNew.substr(sNew.size() - 2), "\r\n");
}

TEST_F(TallyMasterSession, WithoutAWorkingCopyTheMasterStartsEmpty) {
    frmTallyMaster* m = gStart_Master(false);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(giCompetition_Status, 0);
    EXPECT_EQ(m->grdSession->rowCount(), 5);
    EXPECT_EQ(m->windowTitle(), "Display of Athletes");
    EXPECT_TRUE(m->cmdGoodLift->isHidden());
    // The titles of an empty grid follow the display mode, equal neighbours drawn as one.
    EXPECT_EQ(m->grdSession->item(2, 4)->text(), "Grp");
    EXPECT_EQ(m->grdSession->columnSpan(1, 9), 3);
}

TEST_F(TallyMasterSession, AVanishedAthleteFileIsRefusedAndNothingIsWrittenOrSent) {
    // Session 5 was worked on and closed: its athletes stay in the arrays.
    frmTallyMaster* m = mOpen_Session_5();
    ASSERT_NE(m, nullptr);
    m->gTLY_Close_Session();
    ASSERT_EQ(giSession_Number, 0);
    // Session 6 was listed, but its file is gone by the time Open is clicked.
    giSession_Number = 6;
    gsSession_Platform = "RED";
    fake.clear();
    m->gTLY_Open_Session();

    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_NE(fake.errors[0].find("SESS06RED_D.txt"), std::string::npos);
    EXPECT_EQ(giSession_Number, 0);
    EXPECT_EQ(gsSession_Platform, "");
    EXPECT_EQ(giAthlete_Count, 0);
    EXPECT_FALSE(gbExists("CURRENT_D.txt"));
    EXPECT_FALSE(gbExists("SESS06RED_D.txt"));
    EXPECT_FALSE(fake.called("gTLY_Transmit_Session_to_All_Clients"));
    EXPECT_FALSE(fake.called("gTLY_Transmit_Session_Status"));
    EXPECT_EQ(m->grdSession->rowCount(), 5);
    EXPECT_TRUE(m->cmdGoodLift->isHidden());
    for (const SessionStatus& s : gSession_Status_Table)
        EXPECT_NE(s.iSession, 6);
}

TEST_F(TallyMasterSession, DemonstrationCloseLeavesARealWorkingCopyAlone) {
    const std::string sWorking_Copy = "a working copy of a real session\r\n";
    gWrite_File("CURRENT_D.txt", sWorking_Copy);
    frmTallyMaster* m = gStart_Master(true);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(giSession_Number, 99);
    fake.clear();
    m->gTLY_Close_Session();
    EXPECT_EQ(gsRead_File("CURRENT_D.txt"), sWorking_Copy);
    EXPECT_FALSE(gbExists("SESS99_D.txt"));
    EXPECT_EQ(giSession_Number, 0);
    EXPECT_EQ(m->grdSession->rowCount(), 5);
    // The clients are told all the same; the status list is not kept in demonstration mode.
    EXPECT_TRUE(fake.called("gTLY_Close_Session_on_All_Clients"));
    EXPECT_FALSE(fake.called("gTLY_Transmit_Session_Status"));
}

} // namespace
} // namespace ty
