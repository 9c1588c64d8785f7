// The client tick's error line names the step the second had really reached, with the Jury's
// and the link's duties as the station wires them: each case lets the wired duty run, then
// fails right after it.

#include <functional>

#include "app/wiring.h"
#include "engine/error_report.h"
#include "engine/jury_votes.h"
#include "jury_fixture.h"
#include "network/client_requests.h"
#include "platform/tick_count.h"
#include "shell/frm_timers.h"
#include "shell/network_globals.h"
#include "shell/shell_hooks.h"

namespace ty {
namespace {

using Duty = std::function<void(int16_t&)>;

// Puts the client network's duties on top of the Jury fixture and drives the tick by hand: time
// stands still until a test moves lNow on.
class TickTestPoints : public test::JuryTest {
protected:
    void SetUp() override {
        JuryTest::SetUp();
        gSet_Tick_Source([this] { return lNow; });
        // Has to come before a case runs, because msFail_After wraps whatever the hook holds by
        // then.
        gWire_Client_Network();
    }
    void TearDown() override {
        gStop_Heartbeat(false);
        // The source captures this fixture, so it is taken out before the fixture goes.
        gSet_Tick_Source({});
        gInitialize_Network_Globals();
        JuryTest::TearDown();
    }
    // Runs one second of the tick with the wired duty followed by a failure; returns the
    // error line.
    std::string msFail_After(Duty& duty) {
        // Kept by value: the hook itself is overwritten next, and a wrapper referring back to it
        // would call itself without end.
        Duty wired = duty;
        duty = [wired](int16_t& iTest_Point) {
            // The duty moves the caller's test point by reference, so the value it ends on is
            // still there when the throw follows.
            wired(iTest_Point);
            throw EngineError{13, "Type mismatch"};
        };
        fake.clear();
        gStart_Heartbeat(false);
        lNow += 1000;
        gfrmTimers().tmrClient_Timer();
        // Three cases share the link's hook; left in place, this wrapper would be wrapped again by
        // the next of them.
        duty = wired;
        // Unless exactly one error came, the count is returned instead, which fails the comparison
        // and shows in its message.
        return fake.errors.size() == 1 ? fake.errors[0] : "errors: " + std::to_string(fake.errors.size());
    }
    uint64_t lNow = 7000000;
};

TEST_F(TickTestPoints, TheErrorLineNamesTheStepTheWiredDutiesReached) {
    gStart_Jury();
    struct Case {
        const char* sWhat;
        std::function<void()> arrange;
        // A reference to the hook itself, so that the replacement reaches the tick; a copy would
        // leave the tick running the plain duty.
        Duty& duty;
        int iTest_Point;
    };
    auto quiet_link = [] {
        gMy_Host.iKAL_Count = 100;
        gMy_Host.iReceive_Count = 100;
    };
    // The globals carry over from case to case, so each arrange sets the flags that choose its
    // branch. The link's one hook ends at 9, 10 or 7 depending on them.
    const Case cases[] = {
        {"the Jury's second, through to the reset", [] {}, gShell_Hooks.gJUR_Second, 6},
        {"the link while connected, through to the silence count",
         [&] {
             quiet_link();
             gbTLY_Connected = true;
         },
         gShell_Hooks.gCLIENT_Link_Second, 9},
        {"the link after a socket error",
         [&] {
             quiet_link();
             gbTLY_Connected = false;
             gbTLY_Socket_Error = true;
         },
         gShell_Hooks.gCLIENT_Link_Second, 10},
        {"the link while down without an error",
         [&] {
             gbTLY_Connected = false;
             gbTLY_Socket_Error = false;
         },
         gShell_Hooks.gCLIENT_Link_Second, 7},
        {"the network check",
         [] {
             gbNetwork_Active = true;
             giNetwork_Check_Count = 100;
         },
         gShell_Hooks.gClient_Network_Check_Second, 11},
    };
    for (const Case& c : cases) {
        c.arrange();
        EXPECT_EQ(msFail_After(c.duty), "ERROR in procedure frmTimers: tmrClient_Timer|Error number 13: Type "
                                        "mismatch\nTest Point = " +
                                            std::to_string(c.iTest_Point))
            << c.sWhat;
    }
}

TEST_F(TickTestPoints, TheJurysSecondStillReleasesTheSummonsesAndResets) {
    gStart_Jury();
    gbReferee_Summoned[1] = true;
    // One second is left, so the single tick below brings the release.
    giReferee_Summons_Countdown[1] = 1;
    gStart_Heartbeat(false);
    lNow += 1000;
    gfrmTimers().tmrClient_Timer();
    EXPECT_FALSE(gbReferee_Summoned[1]);
    // Index 1 in the arrays is referee 2 in the item sent. Comparing the whole list also proves
    // that nothing else was sent.
    EXPECT_EQ(gOnly("send "), (std::vector<std::string>{"send " + gsReferee_Summon_Item(2, false, 0)}));
    EXPECT_TRUE(fake.errors.empty());
}

} // namespace
} // namespace ty
