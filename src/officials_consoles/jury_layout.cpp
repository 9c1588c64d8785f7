/*
 * Holds the Jury window's design as plain data and works out which commands its menu offers. The
 * design is a fixed table built once, while the menu is built afresh on each call from the state
 * handed in. Neither part touches a widget or global state, so the caller has to scale and place
 * the controls and rebuild the menu when the state changes.
 */
#include "officials_consoles/jury_layout.h"

namespace ty {

// Places count from the container's corner, not the window's: jurist 5 stands at 5550 inside
// fraJuryDecision, which itself starts at 5245, so its left edge is 10795 on the window. No field
// names the container; a frame's row merely comes before the rows of its members. Members of a
// control array share a name and differ in iIndex, so a lookup needs both. The table is static, so
// the returned reference stays valid.
const std::vector<JuryControlDesign>& gJury_Design() {
    static const std::vector<JuryControlDesign> kDesign{
        {"cmdMenu", 0, 20, 20, 1600, 500, "Arial", 12, true},
        {"cmdDutyRoster", 0, 1815, 495, 1800, 675, "Arial", 21.75, false},
        {"cmdReset", 0, 3825, 495, 1500, 675, "Arial", 21.75, false},
        {"cmdTechStop", 0, 5535, 495, 2400, 675, "Arial", 21.75, false},
        {"cmdSummonTC", 0, 8145, 495, 3000, 675, "Arial", 21.75, false},
        {"cmdChallenge", 0, 11355, 495, 2400, 675, "Arial", 21.75, false},
        {"fraSession", 0, 4900, 0, 6200, 420, nullptr, 0, false},
        {"lblSessiontitle", 0, 0, 0, 1600, 405, "Arial", 14.25, true},
        {"lblSession", 0, 1600, 0, 600, 400, "Arial", 14.25, true},
        {"lblPlatformTitle", 0, 3000, 0, 1600, 405, "Arial", 14.25, true},
        {"lblPlatform", 0, 4600, 0, 1600, 400, "Arial", 14.25, true},
        {"chkReset", 0, 6000, 1320, 5000, 450, "Arial", 14.25, false},
        {"fraClock", 0, 1815, 1995, 2500, 1200, nullptr, 0, false},
        {"lblClock", 0, 0, 0, 2505, 1200, "Arial", 48, true},
        {"lblInitialClock", 0, 1675, 900, 825, 300, "Arial", 12, false},
        {"fraJuryDecision", 0, 5245, 1800, 6900, 1725, "Arial", 14.25, false},
        {"lblJuristDecision", 1, 150, 375, 1200, 1200, "Arial", 48, true},
        {"lblJuristDecision", 2, 1500, 375, 1200, 1200, "Arial", 48, true},
        {"lblJuristDecision", 3, 2850, 375, 1200, 1200, "Arial", 48, true},
        {"lblJuristDecision", 4, 4200, 375, 1200, 1200, "Arial", 48, true},
        {"lblJuristDecision", 5, 5550, 375, 1200, 1200, "Arial", 48, true},
        {"fraRefereeDecision", 0, 13065, 1800, 4200, 1725, "Arial", 14.25, false},
        {"lblRefereeDecision", 1, 150, 360, 1200, 1200, "Arial", 48, true},
        {"lblRefereeDecision", 2, 1500, 375, 1200, 1200, "Arial", 48, true},
        {"lblRefereeDecision", 3, 2850, 375, 1200, 1200, "Arial", 48, true},
        {"fraSummon", 0, 13965, 300, 3300, 1425, "Arial", 14.25, false},
        {"cmdSummon_Ref", 1, 150, 375, 900, 900, "Arial", 27.75, true},
        {"cmdSummon_Ref", 2, 1200, 375, 900, 900, "Arial", 27.75, true},
        {"cmdSummon_Ref", 3, 2250, 375, 900, 900, "Arial", 27.75, true},
        {"cmdReverse", 0, 600, 3840, 3000, 450, "Arial", 15.75, false},
        {"lblMostRecent", 0, 3900, 3840, 13320, 405, "Courier New", 14.25, true},
        {"lblJuryBox", 0, 12360, 9540, 3510, 450, "Arial", 14.25, true},
        {"fraMsgMajor", 0, 1320, 6840, 10800, 1395, nullptr, 0, false},
        {"lblMsgMajor", 1, 0, 0, 10800, 990, "Arial", 36, true},
        {"lblRemoveMsgMajor", 1, 10455, 0, 345, 495, "Arial", 18, true},
        {"fraMsgMinor", 0, 5205, 8880, 5670, 735, nullptr, 0, false},
        {"lblMsg", 1, 0, 0, 5670, 510, "Arial", 18, true},
        {"lblRemoveMsg", 1, 5325, 0, 345, 510, "Arial", 18, true},
        {"lblMy_Task", 0, 600, 1320, 405, 375, nullptr, 0, false},
        {"lblTask_Position", 0, 600, 840, 405, 375, nullptr, 0, false},
        {"lblTask_Parameters", 0, 600, 1800, 405, 375, nullptr, 0, false},
        {"txtDummyFocus", 0, 0, 0, 10, 30, "Arial Narrow", 1.5, false},
    };
    return kDesign;
}

// Entries come and go with the state, so a command's position is not fixed: "Launch Task Window"
// is fourth without a session and fifth once "Technical Officials" precedes it. A default state
// gives six entries.
std::vector<JuryMenuButton> gJury_Menu_Buttons(const JuryMenuState& s) {
    std::vector<JuryMenuButton> b;
    b.push_back({"View Network Status", 0xFFFF00});
    b.push_back({"View USB Devices", 0xFFFF00});
    // The button offers the jury size that is not in use, so this entry is present in either case.
    if (s.bFive_Person)
        b.push_back({"Three (3) Person Jury", 0xFF00FF});
    else
        b.push_back({"Five (5) Person Jury", 0xFF00FF});
    if (s.iSession_Number > 0)
        b.push_back({"Technical Officials", 0xFF00FF});
    // Another task window is offered only from position 0 and only while fewer than three are
    // counted.
    if (s.iTask_Window_Count < 3 && s.iTask_Position == 0)
        b.push_back({"Launch Task Window", 0x00FFFF});
    if (!s.bSequence_Shown)
        b.push_back({"View Lift Sequence", 0xFF00FF});
    b.push_back({"Set Flag Folder", 0x00FFFF});
    return b;
}

} // namespace ty
