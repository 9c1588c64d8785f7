#pragma once
// A clock display, decision lights board or loader board under test, started and stopped by
// the shell's own board routines on a display station (see DisplaysTest), with the shell's
// outward steps of the role start and stop logged by name.

#include <string>
#include <utility>
#include <vector>

#include "displays_fixture.h"
#include "shell/task_slots.h"

namespace ty::test {

class SmallDisplayTest : public DisplaysTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts board iTask (8 to 10) through the shell: as a client station's role in slot 0, or as
    // an extra window in the lowest free slot. Returns the new slot's window as W.
    template <class W> W* gStart(int16_t iTask, bool bAdditional) {
        const int16_t iSlot = mStart(iTask, bAdditional);
        if (iSlot < 0)
            return nullptr;
        return dynamic_cast<W*>(gTask_Windows[static_cast<size_t>(iSlot)].data());
    }
    // The station is the master, with a window standing in for its own in slot 0.
    void gBe_Master();
    // A group on the platform: each athlete's snatch and clean-and-jerk weights, all with the
    // minimum barbell weight sngMinimum, followed by the empty record.
    static void gSet_Group(const std::vector<std::pair<float, float>>& weights, float sngMinimum = 26);
    static bool gbExists(const std::string& sPath);
    // The captions of the pop-up menu's buttons, top to bottom.
    static std::vector<std::string> gsMenu_Captions();

    std::vector<std::string> steps;

private:
    int16_t mStart(int16_t iTask, bool bAdditional);
};

} // namespace ty::test
