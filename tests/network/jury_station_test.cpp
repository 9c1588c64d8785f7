// A Jury station on the wire: the Jury's role started by its own start and connected to a
// stand-in master, its requests as the master receives them, and the master's messages reaching
// the window through the client's dispatcher (the station's real wiring).

#include <QTest>
#include <gtest/gtest.h>

#include "client_fixture.h"
#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "network/client_connection.h"
#include "network/client_requests.h"
#include "officials_consoles/frm_jury.h"
#include "platform/colors.h"
#include "shell/network_globals.h"
#include "shell/officials_roles.h"
#include "shell/station_settings.h"
#include "shell/task_slots.h"
#include "support/role_start.h"

namespace ty {

namespace {

using test::ClientTest;
using test::StandInMaster;

class JuryStation : public ClientTest {
protected:
    // The Jury's role started by its own start once this master is chosen, connected to it.
    void start() {
        gsTLY_IP = "127.0.0.1";
        glTCP_Port = master.lPort();
        gClient_Network_Check();
        test::gStart_Role(3);
        w = qobject_cast<frmJury*>(gfrmJury.data());
        ASSERT_NE(w, nullptr) << "the Jury's start made no Jury window";
        ASSERT_TRUE(master.gbWait_for_Client());
        ASSERT_TRUE(master.gbWait_for("[HIN]"));
        master.gSend("[HIN]10.200.0.1:TallyHost:TLY::[EOD]");
        ASSERT_TRUE(gbWait_Until([] { return gTLY_Host.sHostName == "TallyHost"; }));
    }
    void TearDown() override {
        gfrmJury = nullptr;
        ClientTest::TearDown();
    }
    // What the master receives from one action.
    template <class F> std::string sent(F&& action) {
        master.sReceived.clear();
        action();
        gCLIENT_Transmit_to_TLY("[ZZZ]");
        EXPECT_TRUE(master.gbWait_for("[ZZZ][EOD]"));
        return master.sReceived.substr(0, master.sReceived.size() - std::string("[ZZZ][EOD]").size());
    }
    // Sends items from the master and waits until the station has taken the last.
    void from_master(const std::string& sItems, const std::function<bool()>& done) {
        master.gSend(sItems);
        EXPECT_TRUE(gbWait_Until(done));
    }
    StandInMaster master;
    frmJury* w = nullptr;
};

TEST_F(JuryStation, RequestsReachTheMaster) {
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(sent([this] { QTest::mouseClick(w->cmdTechStop, Qt::LeftButton); }), "[JTS]X[EOD]");
    EXPECT_EQ(sent([this] { QTest::mouseClick(w->cmdSummonTC, Qt::LeftButton); }), "[JST]X[EOD]");
    EXPECT_EQ(sent([this] { QTest::mouseClick(w->cmdSummon_Ref[1], Qt::LeftButton); }), "[RBZ]2:7[EOD]");
    EXPECT_EQ(sent([this] { QTest::mouseClick(w->cmdChallenge, Qt::LeftButton); }), "[CHA]X[EOD]");
    EXPECT_EQ(sent([this] { QTest::mouseClick(w->cmdReset, Qt::LeftButton); }),
              "[JST][EOD][RBZ]2:0[EOD][JTS][EOD]");
}

TEST_F(JuryStation, MastersMessagesReachTheWindow) {
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_TRUE(w->fraMsgMajor->isHidden()) << "the master's identity hid banner 11";

    from_master("[CHA]X[EOD]", [this] { return w->cmdChallenge->text() == "Resolve"; });
    EXPECT_FALSE(w->lblMsgMajor[4]->isHidden()) << "Decision Challenged";

    from_master("[RBE]1:2:0[EOD]", [this] { return glBack_Color(w->lblRefereeDecision[1]) == 0x0000FF; });
    EXPECT_EQ(glBack_Color(w->lblRefereeDecision[0]), 0xFFFFFF);
    EXPECT_EQ(glBack_Color(w->lblRefereeDecision[2]), 0xFF0000);

    from_master("[TKN][EOD]", [this] { return w->giMsg_State()[0] != 0; });

    gCURRENT.assign(1, AthleteRecord{});
    gCURRENT[0].iStart_Number = 9;
    gCURRENT[0].sNation = "NOR";
    gCURRENT[0].sDisplay_Name = "HANSEN Ola";
    from_master("[USQ]9:29:1:2:95:0:0:0:0:False[EOD]", [this] { return !w->lblMostRecent->isHidden(); });
    EXPECT_EQ(w->lblMostRecent->text(), "2nd Snatch - NOR - 95kg - 9 HANSEN Ola");
    EXPECT_EQ(sent([this] { QTest::mouseClick(w->cmdReverse, Qt::LeftButton); }), "[JRD]9:1:2[EOD]");
}

} // namespace

} // namespace ty
