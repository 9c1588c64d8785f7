#pragma once
// A Jury window under test in slot 0 of a Jury station: the reference screen, message boxes
// caught, and in one log, in order, every request the window sends to the master ("send "
// and the item as it goes on the line), every item it sends to the jury box ("box " and the
// framed item) and every operation on a recording extra window in slot 1 (where the station's
// banner routines show). Every window is gone again after the test.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "officials_consoles/frm_jury.h"
#include "platform/message_box.h"
#include "support/recording_services.h"
#include "support/role_start.h"

namespace ty::test {

class JuryTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The Jury window as the role's own start leaves it, the program wired: labelled, set up and
    // activated, the log then emptied.
    frmJury* gStart_Jury();
    // A recording window as the extra window in slot 1 (task 8, the clock display).
    void gAdd_Extra_Window();
    // The one-second duty of the station's tick, iSeconds times.
    void gTick(int iSeconds);
    // A raw item from the jury box, split as the device layer hands it over.
    void gFrom_Box(frmJury* w, const std::string& sItem);
    // The log entries that begin with the prefix.
    std::vector<std::string> gOnly(const std::string& sPrefix) const;
    static void gProcess_Deletes();
    static void gSave_Picture(QWidget* window, const std::string& sName);

    StillClock clock;
    RecordingServices fake;
    std::vector<std::string> log;
    std::vector<MsgBoxRequest> boxes;
    // The steps towards the master the role's start and stop took, by name.
    std::vector<std::string> network_steps;
};

} // namespace ty::test
