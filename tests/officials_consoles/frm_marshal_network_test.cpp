// The Marshal window on a client station: the master's messages as the client's reader hands
// them on (clock, decisions, signals, card actions, the master's announcement) and the
// window's requests through the client's real sender while no connection is open.

#include <QTest>

#include "console/frm_notification.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/lift_data_texts.h"
#include "marshal_fixture.h"
#include "network/client_dispatcher.h"
#include "network/client_requests.h"
#include "shell/network_globals.h"
#include "shell/task_slots.h"

namespace ty {
namespace {

class MarshalNetwork : public test::MarshalTest {
protected:
    void SetUp() override {
        MarshalTest::SetUp();
        // The reader raises banners through the station's slots.
        gServices.giTask_in_Slot = [](int16_t iSlot) {
            return iSlot >= 0 && iSlot <= 2 ? giTask_Numbers[iSlot] : int16_t(-1);
        };
        gServices.gTask_Msg_Update_Display = [](int16_t iSlot, int16_t iMsg, const std::string& s,
                                                bool bHide) {
            if (iSlot >= 0 && iSlot <= 2 && gTask_Windows[iSlot])
                gTask_Windows[iSlot]->gMsg_Update_Display(iMsg, s, bHide);
        };
    }
    static void mItem(const std::string& sTag, const std::string& sPayload) {
        std::string sData = sPayload;
        mProcess_Item_from_TLY(sTag, sData);
    }
};

TEST_F(MarshalNetwork, TheMastersMessagesReachTheWindow) {
    gLoad_Group();
    frmMarshal* w = gStart_Window();
    EXPECT_FALSE(w->lblMsgMajor[0]->isHidden()); // no connection yet
    mItem("[HIN]", "10.200.0.1:MASTER:TLY::");
    EXPECT_TRUE(gbTLY_Connected);
    EXPECT_TRUE(w->fraMsgMajor->isHidden());

    // A good lift recorded by the master is queued and shown in the docked panel.
    mItem("[LFG]", gsLift_Data_to_String(9, 1, 1, 0, 105));
    EXPECT_FALSE(w->fraNTF->isHidden());
    EXPECT_EQ(w->lblNotification[0]->text(), "9");

    // The clock set and standing keeps it; the clock running down clears it.
    mItem("[TIM]", "1:00:1:00:1");
    EXPECT_EQ(w->lblClock->text(), "1:00");
    EXPECT_FALSE(w->fraNTF->isHidden());
    mItem("[TIM]", "0:59:1:00:3");
    EXPECT_TRUE(w->fraNTF->isHidden());
    EXPECT_EQ(gfrmNotification().gQueue().giCount(), 0);

    // The referees' decisions, and their end.
    mItem("[RBU]", "2:1:2");
    EXPECT_FALSE(w->fraDecision->isHidden());
    EXPECT_EQ(w->shpRef[1]->glFill_Color(), 0x0000FF);
    EXPECT_EQ(w->shpRef[2]->glFill_Color(), 0xFFFFFF);
    mItem("[RBU]", "0:0:0");
    EXPECT_TRUE(w->fraDecision->isHidden());

    // The Jury's tech stop shows on the Marshal's window; its own signals only on its buttons.
    mItem("[JTS]", "X");
    EXPECT_FALSE(w->lblMsgMajor[2]->isHidden());
    EXPECT_EQ(w->lblMsgMajor[2]->text(), "Tech Stop - Jury");
    mItem("[JTS]", "");
    EXPECT_TRUE(w->fraMsgMajor->isHidden());
    QTest::mouseClick(w->cmdTechStop, Qt::LeftButton);
    mItem("[MTS]", "");
    EXPECT_FALSE(gbMarshal_Tech_Stop);
    EXPECT_EQ(w->cmdTechStop->text(), "RESUME");
    EXPECT_TRUE(w->fraMsgMajor->isHidden());

    // The master shuts down.
    mItem("[TYD]", "");
    EXPECT_FALSE(w->lblMsgMajor[1]->isHidden());
    EXPECT_EQ(w->lblMsgMajor[1]->text(), "Operator shutdown TallyMaster");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MarshalNetwork, WithoutAConnectionTheCommandsSendNothingAndSayNothing) {
    frmMarshal* w = gStart_Window();
    std::vector<bool> sent;
    gServices.gCLIENT_Transmit_to_TLY = [&](const std::string& s) {
        sent.push_back(gbCLIENT_Transmit_to_TLY(s));
    };
    QTest::mouseClick(w->cmdTechStop, Qt::LeftButton);
    QTest::mouseClick(w->cmdSummonTC, Qt::LeftButton);
    QTest::mouseClick(w->cmdSummonTC, Qt::LeftButton);
    EXPECT_EQ(sent, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(gbMarshal_Tech_Stop);
    EXPECT_FALSE(gbMarshal_Summons_TC);
    EXPECT_EQ(w->cmdTechStop->text(), "RESUME");
    EXPECT_EQ(w->cmdSummonTC->text(), "Summon TC");
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(fake.errors.empty());
}

} // namespace
} // namespace ty
