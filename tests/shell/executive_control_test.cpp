/*
 * Checks what gMarshal_Supreme_Commander does when control passes to the marshal and back,
 * according to the station's role. The fixture puts one recording window in slot 0 and fills the
 * hooks with lambdas that write into the same log, so the order of banner, card and button steps
 * can be compared as one list. A test picks the role with station() before it calls.
 */
#include "shell/executive_control.h"

#include <gtest/gtest.h>

#include "engine/engine_state.h"
#include "shell/network_hooks.h"
#include "shell/recording_window.h"
#include "shell/shell_fixture.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"

namespace ty {

namespace {

class ExecutiveControl : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        gInitialize_Global_Variables();
        // Drops the calls made while setting up, so that the tests count only their own.
        fake.calls.clear();
        auto* w = new test::RecordingWindow("slot0", log);
        gTask_Windows[0] = w;
        gTLY_Hooks = TallyMasterHooks{};
        gNet_Hooks = NetworkHooks{};
        gTLY_Hooks.gDeactivate_Visible_Card = [this] { log.push_back("close visible card"); };
        gNet_Hooks.gReactivate_Shown_Card = [this] { log.push_back("card again"); };
        gShell_Hooks.gMAR_Show_Relinquish = [this](bool b) {
            log.push_back(std::string("relinquish button ") + (b ? "shown" : "hidden"));
        };
        gShell_Hooks.gMAR_Supreme = [this](bool b) { log.push_back(b ? "[MTC]" : "[MGC]"); };
    }
    void TearDown() override {
        // These hooks hold lambdas that point at this fixture, so they are emptied before it is
        // destroyed.
        gTLY_Hooks = TallyMasterHooks{};
        gNet_Hooks = NetworkHooks{};
        giMy_Task = -1;
        gbMarshal_Supreme = false;
        ShellTest::TearDown();
    }
    // Sets the station's own task and that of slot 0 together, as the two must agree for a station
    // running one role.
    void station(int16_t iTask) {
        giMy_Task = iTask;
        giTask_Numbers[0] = iTask;
    }
    std::vector<std::string> log;
};

} // namespace

TEST_F(ExecutiveControl, TheMasterClosesTheCardWhenTheMarshalTakesControl) {
    station(0);
    gMarshal_Supreme_Commander(true);
    EXPECT_TRUE(gbMarshal_Supreme);
    EXPECT_EQ(log, (std::vector<std::string>{"slot0:gMsg_Update_Display(23,,False)", "close visible card"}));
    EXPECT_EQ(fake.only({"gAdjust_Buttons"}), std::vector<std::string>{"gAdjust_Buttons()"});

    log.clear();
    gMarshal_Supreme_Commander(false);
    EXPECT_FALSE(gbMarshal_Supreme);
    EXPECT_EQ(log, (std::vector<std::string>{"slot0:gMsg_Update_Display(23,,True)", "card again"}));
    // fake.calls is not cleared between the two changes, so 2 means one adjustment for each.
    EXPECT_EQ(fake.only({"gAdjust_Buttons"}).size(), 2u);
}

// Unlike the master, the marshal asks for the card again on both changes, and its own buttons come
// before the banner.
TEST_F(ExecutiveControl, TheMarshalShowsItsButtonAndTellsTheMaster) {
    station(1);
    gMarshal_Supreme_Commander(true);
    EXPECT_TRUE(gbMarshal_Supreme);
    EXPECT_EQ(log, (std::vector<std::string>{"relinquish button shown", "[MTC]",
                                             "slot0:gMsg_Update_Display(23,,False)", "card again"}));
    log.clear();
    gMarshal_Supreme_Commander(false);
    EXPECT_FALSE(gbMarshal_Supreme);
    EXPECT_EQ(log, (std::vector<std::string>{"relinquish button hidden", "[MGC]",
                                             "slot0:gMsg_Update_Display(23,,True)", "card again"}));
    EXPECT_TRUE(fake.only({"gAdjust_Buttons"}).empty());
}

TEST_F(ExecutiveControl, AnyOtherStationChangesNothing) {
    // The log and the calls gather over all three roles, so one look after the loop covers every
    // round.
    for (int16_t iTask : {int16_t(2), int16_t(3), int16_t(6)}) {
        station(iTask);
        gMarshal_Supreme_Commander(true);
        EXPECT_FALSE(gbMarshal_Supreme);
    }
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(fake.calls.empty());
}

} // namespace ty
