/*
 * Follows referee decisions through the master and signals back to the referee box. An [RBU] item
 * fills giReferee_Decision and goes to the Jury as [RBE]; a complete set also starts the delay
 * timer, whose handler turns the lights on and sends [RBU] to the board, Jury and Marshal. A
 * second handler clears the decisions and sends zeros. Tests call these timer handlers directly
 * instead of waiting, and signals go either to the local box or to the station that hosts one.
 */
#include "network/rjb_relay.h"

#include <gtest/gtest.h>

#include "master_fixture.h"
#include "platform/held_for_act.h"
#include "platform/share_wait.h"
#include "shell/frm_timers.h"

namespace ty {

namespace {

class DecisionRelay : public test::MasterNet {
protected:
    void SetUp() override {
        test::MasterNet::SetUp();
        // The services are bound to the real relay functions, so that code which reaches them
        // through gServices runs the relay under test.
        gServices.gTLY_Transmit_Referee_Decision = [] { gTLY_Transmit_Referee_Decision(); };
        gServices.gREF_Send_Reset = [] { gREF_Send_Reset(); };
        gbAll_Decisions_In = false;
        giReferee_Decision = {0, 0, 0};
        gbRJB_Enabled = true;
    }
    void TearDown() override {
        // A timer left running could fire into the next test. The pointer is checked so that
        // teardown does not depend on the timer form being there.
        if (frmTimers* t = gfrmTimers_If_Loaded()) {
            t->tmrReferee_Decision_Delay->stop();
            t->tmrDecision_Lights_On->stop();
        }
        test::MasterNet::TearDown();
    }
    static void decision(const std::string& sData) {
        // The relay takes its text by reference and can empty it, so it is given a copy.
        std::string s = sData;
        gTLY_Process_data_item_from_REF("[RBU]", s);
    }
    static bool reveal_pending() { return gfrmTimers().tmrReferee_Decision_Delay->isActive(); }
};

TEST_F(DecisionRelay, ACompleteSetIsShownToTheJuryAtOnceRevealedLaterAndCleared) {
    test::FakeStation& board = mIdentify(1, "SBR");
    test::FakeStation& jury = mIdentify(2, "JUR");
    test::FakeStation& marshal = mIdentify(3, "MAR");
    test::FakeStation& director = mIdentify(4, "DIR");
    // mBetween_Markers returns what a station received between two mSync calls, so one is made
    // before the action and one after it.
    mSync();
    // A 0 means no decision yet. 1:0:0 and 1:2:0 are therefore incomplete and start no reveal;
    // 1:2:1 has three decisions and does.
    decision("1:0:0");
    decision("1:2:0");
    EXPECT_FALSE(reveal_pending());
    decision("1:2:1");
    EXPECT_TRUE(gbAll_Decisions_In);
    ASSERT_TRUE(reveal_pending());
    EXPECT_EQ(gfrmTimers().tmrReferee_Decision_Delay->interval(), 3000);
    mSync();
    EXPECT_EQ(jury.mBetween_Markers(), (std::vector<std::string>{"[RBE]1:0:0", "[RBE]1:2:0", "[RBE]1:2:1"}));
    EXPECT_TRUE(marshal.mBetween_Markers().empty()) << "nothing before the reveal";

    gfrmTimers().tmrReferee_Decision_Delay_Timer();
    EXPECT_TRUE(gbDecision_Lights_On);
    mSync();
    for (test::FakeStation* st : {&board, &jury, &marshal})
        EXPECT_EQ(st->mBetween_Markers(), (std::vector<std::string>{"[RBU]1:2:1"})) << st->sIP;
    EXPECT_TRUE(director.mBetween_Markers().empty()) << "the Director never gets the decisions";

    // hooks logs what reaches the local box, and is emptied so that only the signal caused by the
    // clearing is compared.
    hooks.clear();
    gfrmTimers().tmrDecision_Lights_On_Timer();
    EXPECT_FALSE(gbAll_Decisions_In);
    EXPECT_EQ(giReferee_Decision, (std::array<int16_t, 3>{0, 0, 0}));
    mSync();
    // Clearing is sent out as a set of zeros, so the stations that showed the decisions drop them
    // again.
    EXPECT_EQ(marshal.mBetween_Markers(), (std::vector<std::string>{"[RBU]0:0:0"}));
    EXPECT_EQ(hooks, (std::vector<std::string>{"box [RSR]"}));
}

// The referee system's lights that come while an operator's act is under way: nothing is latched or
// shown to the Jury before the act is over, then the set is, as it came. Its reveal, due while a
// later act is under way, waits for that act's end as well (it may record the lift).
TEST_F(DecisionRelay, LightsAndTheirRevealWaitForAnOperatorsAct) {
    test::FakeStation& jury = mIdentify(2, "JUR");
    mSync();
    {
        // The act lasts as long as this object, so the closing brace ends it and the checks inside
        // the block run while it holds.
        const ShareWaitAct act(QStringLiteral("Open Session"), ActHolds::Items);
        decision("1:2:0");
        decision("1:2:1");
        EXPECT_EQ(giReferee_Decision, (std::array<int16_t, 3>{0, 0, 0}));
        EXPECT_FALSE(reveal_pending());
        mSync();
        EXPECT_TRUE(jury.mBetween_Markers().empty());
    }
    // The held items are handled after the act, not at the closing brace, so the test waits for
    // the held work to be gone before it reads the values.
    ASSERT_TRUE(test::gbWait_Until([] { return !gbWork_Held(); }))
        << "the lights were not handled after the act";
    EXPECT_EQ(giReferee_Decision, (std::array<int16_t, 3>{1, 2, 1}));
    ASSERT_TRUE(reveal_pending());
    mSync();
    // Both messages come through in their order; the earlier one is not dropped in favour of the
    // last.
    EXPECT_EQ(jury.mBetween_Markers(), (std::vector<std::string>{"[RBE]1:2:0", "[RBE]1:2:1"}));
    {
        const ShareWaitAct act(QStringLiteral("Close Session"), ActHolds::Items);
        gfrmTimers().tmrReferee_Decision_Delay_Timer();
        EXPECT_FALSE(gbDecision_Lights_On);
        EXPECT_FALSE(reveal_pending()) << "the delay is over: its reveal is held, not timed again";
    }
    ASSERT_TRUE(test::gbWait_Until([] { return !gbWork_Held(); })) << "the reveal was not made after the act";
    EXPECT_TRUE(gbDecision_Lights_On);
}

TEST_F(DecisionRelay, ALaterMessageWhileShownChangesTheValuesButStartsNoSecondReveal) {
    test::FakeStation& jury = mIdentify(2, "JUR");
    decision("1:1:1");
    gfrmTimers().tmrReferee_Decision_Delay_Timer();
    EXPECT_FALSE(reveal_pending());
    // Puts the first set before a marker, so that only the second message is compared below.
    mSync();
    decision("2:2:1");
    EXPECT_EQ(giReferee_Decision, (std::array<int16_t, 3>{2, 2, 1}));
    EXPECT_FALSE(reveal_pending());
    mSync();
    EXPECT_EQ(jury.mBetween_Markers(), (std::vector<std::string>{"[RBE]2:2:1"}));
}

TEST_F(DecisionRelay, TheJurySeesExactlyWhatTheBoxSent) {
    test::FakeStation& jury = mIdentify(2, "JUR");
    mSync();
    // The values are read as numbers: 01 gives 1, the blank before 2 is ignored and 0.6 rounds to
    // 1. The Jury still gets the text as sent, not 1:2:1 rebuilt from them.
    decision("01: 2:0.6");
    EXPECT_EQ(giReferee_Decision, (std::array<int16_t, 3>{1, 2, 1}));
    mSync();
    EXPECT_EQ(jury.mBetween_Markers(), (std::vector<std::string>{"[RBE]01: 2:0.6"}));
}

TEST_F(DecisionRelay, TheSerialRefereeSystemWithoutABoxRevealsAfterATenthOfASecond) {
    gbRJB_Enabled = false;
    // With the box disabled and the serial interface connected the delay is 100 ms instead of
    // 3000.
    gSerial_Interface.bConnected = true;
    decision("2:2:2");
    ASSERT_TRUE(reveal_pending());
    EXPECT_EQ(gfrmTimers().tmrReferee_Decision_Delay->interval(), 100);
    gSerial_Interface.bConnected = false;
}

TEST_F(DecisionRelay, OnlyDecisionsCount) {
    std::string sData = "1:1:1";
    gTLY_Process_data_item_from_REF("[ACT]", sData);
    // An item with another tag is used up as well: its text is emptied though nothing is latched.
    EXPECT_EQ(sData, "");
    EXPECT_EQ(giReferee_Decision, (std::array<int16_t, 3>{0, 0, 0}));
    EXPECT_FALSE(reveal_pending());
    decision("1:x:");
    EXPECT_EQ(giReferee_Decision, (std::array<int16_t, 3>{1, 0, 0}));
    EXPECT_FALSE(reveal_pending()) << "a missing or unreadable decision is none";
}

TEST_F(DecisionRelay, SignalsGoToTheBoxWhereverItIs) {
    hooks.clear();
    gbNetwork_Valid = false;
    gREF_Send_90_Seconds();
    gREF_Send_Final_Warning();
    gREF_Send_Time_Expired();
    gREF_Send_Reset();
    EXPECT_EQ(hooks, (std::vector<std::string>{"box [T90]", "box [T00]", "box [RSR]"}))
        << "without a valid address the 30-second signal stays behind";
    gbNetwork_Valid = true;

    test::FakeStation& host = mIdentify(5, "ATT");
    gbRJB_Enabled = false;
    gbRJB_Network_Enabled = true;
    // With the local box off, this slot decides which station gets the signals. They go out on its
    // socket, so hooks stays empty.
    giRJB_Host_Slot = mSlot_of(host);
    hooks.clear();
    mSync();
    gREF_Send_Final_Warning();
    gREF_Send_Referee_Summon(2, true);
    gREF_Send_Referee_Summon(2, false);
    mSync();
    EXPECT_EQ(host.mBetween_Markers(), (std::vector<std::string>{"[T30]", "[JSR]2:1", "[JSR]2:0"}));
    EXPECT_TRUE(hooks.empty());

    // The slot still points at the host, so it is the flag and not the slot that stops the signal.
    gbRJB_Network_Enabled = false;
    gREF_Send_90_Seconds();
    mSync();
    EXPECT_TRUE(host.mBetween_Markers().empty()) << "no box anywhere: dropped";
    EXPECT_TRUE(hooks.empty());
}

TEST_F(DecisionRelay, TheHostingStationsDecisionsComeInOverTheNetwork) {
    gNet_Hooks.gTLY_Process_data_item_from_REF = [](const std::string& sTag, std::string& sData) {
        gTLY_Process_data_item_from_REF(sTag, sData);
    };
    test::FakeStation& host = mIdentify(5, "ATT");
    test::FakeStation& other = mIdentify(6, "SBR");
    gbRJB_Enabled = false;
    gbRJB_Network_Enabled = true;
    giRJB_Host_Slot = mSlot_of(host);
    other.mSend_Item("[RBU]1:1:1");
    // Waiting until the item is handled makes the zeros below mean that it was refused, not that
    // it had yet to arrive.
    mWait_Handled(other);
    EXPECT_EQ(giReferee_Decision, (std::array<int16_t, 3>{0, 0, 0})) << "only the host's decisions count";
    host.mSend_Item("[RBU]1:1:2");
    mWait_Handled(host);
    EXPECT_EQ(giReferee_Decision, (std::array<int16_t, 3>{1, 1, 2}));
    EXPECT_TRUE(reveal_pending());
}

} // namespace

} // namespace ty
