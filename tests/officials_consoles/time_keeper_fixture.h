#pragma once
// A Time Keeper window under test, on a Time Keeper station (slot 0) or on the master (slot
// -1): the reference screen, message boxes caught, the engine's sends and the window's other
// outward steps (console, clock events, the master panel, the role stop) recorded in order,
// the real time displays, and every window gone again after the test.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "officials_consoles/frm_time_keeper.h"
#include "platform/message_box.h"
#include "support/recording_services.h"
#include "support/role_start.h"

namespace ty::test {

class TimeKeeperTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A Time Keeper station's window as its role's own start leaves it, the program wired:
    // control 0, state 0 at 1:00, set up and activated. bIn_Control then gives it the clock
    // (control 1).
    frmTimeKeeper* gStart_Station(bool bIn_Control = true);
    // The master's own window, set up (not shown) by the same start while the master keeps time
    // (control 2).
    frmTimeKeeper* gStart_Master_Window();

    // The buttons that are shown, by caption, in their design order.
    static std::vector<std::string> gsShown_Buttons(const frmTimeKeeper* w);
    // Runs the one-second duty of the station's tick iSeconds times.
    void gTick(int iSeconds);
    static void gProcess_Deletes();
    static void gSave_Picture(QWidget* window, const std::string& sName);

    StillClock clock;
    RecordingServices fake;
    std::vector<MsgBoxRequest> boxes;
    // The steps towards the master the role's start and stop took, by name.
    std::vector<std::string> network_steps;
};

} // namespace ty::test
