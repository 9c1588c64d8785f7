/*
 * Pushes the current session data into up to three task windows, choosing the window's copy member
 * by the slot's task number. The public functions walk the slots, skip those with no window, and
 * call the member on the rest; the colour, layout, light and platform name calls share one walk
 * that filters by task. Held boards depend on gbBoard_Delay_Elapsed, which is read here but set
 * elsewhere. The attempt board is filled here label by label from the rows of gCURRENT, the first
 * row being the athlete who is up.
 */
#include "shell/display_push.h"

#include <QLabel>
#include <QString>
#include <string>

#include "engine/athlete_arrays.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/text_utilities.h"
#include "shell/error_trap.h"
#include "shell/frm_timers.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"

namespace ty {

namespace {

// The slots a routine walks: the one given, or 0, 1 and 2 for -1.
template <class F> void mFor_Slots(int16_t iSlot, F&& fn) {
    // A slot outside -1 to 2 matches nothing, so fn is not called and its array lookups stay
    // within 0 to 2.
    for (int16_t s = 0; s <= 2; ++s)
        if (iSlot == -1 || iSlot == s)
            fn(s);
}

// Does no range check: iSlot must be 0 to 2. The result can be null, which callers test before
// use.
TaskWindow* mWindow(int16_t iSlot) {
    return gTask_Windows[static_cast<size_t>(iSlot)].data();
}

bool mbTask_In(int16_t iTask, std::initializer_list<int16_t> tasks) {
    for (int16_t t : tasks)
        if (t == iTask)
            return true;
    return false;
}

// The attempt board's labels are reached by their names.
void mSet_Label(TaskWindow* w, const QString& sName, const std::string& sText) {
    // A label the window does not have is passed over silently, so a renamed label simply stops
    // being filled.
    if (auto* l = w->findChild<QLabel*>(sName))
        l->setText(QString::fromLatin1(sText));
}

// The boards that hold a finished lift for the board-change delay: their fill. False for any
// other task.
bool mbCopy_to_Held_Board(TaskWindow* w, int16_t iSlot, int16_t iTask) {
    // These cases must stay the same as the held set in gCopy_Current_to_Display. A task added
    // only here would be pushed during the hold, through that function's default branch.
    switch (iTask) {
    case 4:
        gCopy_Current_to_AttemptBoard(iSlot);
        return true;
    case 5:
        w->gCopy_Current_to_ATS();
        return true;
    case 7:
        w->gCopy_Current_to_SBS();
        return true;
    case 11:
        w->gCopy_Current_to_Web();
        return true;
    default:
        return false;
    }
}

std::string msWeight(float sngWeight) {
    return gsZero_to_Blank_Single(sngWeight, "0", true);
}

} // namespace

void gCopy_Current_to_Display(int16_t iSlot, bool bForce) {
    if (iSlot > 2)
        return;
    gTrap("General: gCopy_Current_to_Display", [&] {
        mFor_Slots(iSlot, [&](int16_t s) {
            // A return inside this walk skips only the slot at hand; the remaining slots are still
            // pushed.
            TaskWindow* w = mWindow(s);
            const int16_t iTask = giTask_Numbers[static_cast<size_t>(s)];
            if (iTask == -1 || !w)
                return;
            const bool bHeld = mbTask_In(iTask, {4, 5, 7, 11});
            if (bHeld && !bForce && !gbBoard_Delay_Elapsed)
                return;
            switch (iTask) {
            case 0:
                w->gCopy_Current_to_TLY();
                break;
            case 1:
                w->gCopy_Current_to_MAR();
                break;
            case 3:
                w->gCopy_Current_to_JUR();
                break;
            case 6:
                w->gCopy_Current_to_SBR();
                break;
            case 10:
                w->gCopy_Current_to_LBD();
                break;
            default:
                mbCopy_to_Held_Board(w, s, iTask);
                break;
            }
        });
    });
    // Runs once after the walk, even when no slot had a window to push; only a slot above 2 leaves
    // before it.
    gCall(gTLY_Hooks.gNotification_to_Front);
}

void gCopy_Current_to_AttemptBoard(int16_t iSlot) {
    if (iSlot < 0 || iSlot > 2 || !gbBoard_Delay_Elapsed)
        return;
    TaskWindow* w = mWindow(iSlot);
    if (!w)
        return;
    gTrap("General: gCopy_Current_to_AttemptBoard", [&] {
        // Clearing comes first, so the early return below leaves an empty board instead of the
        // previous athlete, and labels not set further down stay blank.
        w->gClear_Board();
        // Nobody is left to lift once the first row has finished, or holds no athlete: on a
        // station the group's empty record sorts first when every athlete has finished.
        if (giAthlete_Count <= 0 || gCURRENT[0].sDisplay_Name.empty() || gCURRENT[0].sngCJ_Result_3 != 0)
            return;
        const AthleteRecord& up = gCURRENT[0];
        mSet_Label(w, "lblStartNumber", gsZero_to_Blank_Integer(up.iStart_Number));
        mSet_Label(w, "lblAthleteName", up.sDisplay_Name);
        w->gLoad_Flag(up.sNation, up.sAltFlag);
        mSet_Label(w, "lblTeamName", up.sTeam);
        mSet_Label(w, "lblAgeGroup", up.sAge_Group);
        mSet_Label(w, "lblWeightCategory", up.sCategory);
        // Status 1 to 3 shows the snatch attempt and weight, 4 and 5 the clean and jerk; with any
        // other status both labels stay as cleared.
        const bool bClean = giCompetition_Status == 4 || giCompetition_Status == 5;
        const bool bSnatch = giCompetition_Status >= 1 && giCompetition_Status <= 3;
        if (bClean || bSnatch) {
            mSet_Label(w, "lblAttempt",
                       gsZero_to_Blank_Integer(bClean ? up.iCJ_Next_Attempt : up.iSN_Next_Attempt));
            mSet_Label(w, "lblWeight",
                       msWeight(bClean ? up.sngCJ_Requested_Weight : up.sngSN_Requested_Weight));
        }
        // A count ahead of the rows (a session still arriving) shows only the rows there are.
        for (int i = 0; i < 3 && i + 1 < giAthlete_Count && static_cast<size_t>(i + 1) < gCURRENT.size();
             ++i) {
            const AthleteRecord& next = gCURRENT[static_cast<size_t>(i + 1)];
            // The first row without a name ends the list; rows after it are not looked at.
            if (next.sDisplay_Name.empty())
                break;
            const QString sIndex = QString::number(i);
            mSet_Label(w, "lblNextAthlete_" + sIndex, next.sDisplay_Name);
            mSet_Label(w, "lblNextStart_" + sIndex, gsZero_to_Blank_Integer(next.iStart_Number));
            if (giCompetition_Status >= 1 && giCompetition_Status <= 5) {
                const bool bNext_Clean = giCompetition_Status >= 4;
                mSet_Label(w, "lblNextWeight_" + sIndex,
                           msWeight(bNext_Clean ? next.sngCJ_Requested_Weight : next.sngSN_Requested_Weight));
            }
        }
    });
}

// Does not test the hold itself, but the attempt board's fill does: gbBoard_Delay_Elapsed must
// already be true when this is called, or that board keeps its old content.
void gUpdate_SBS_ATT() {
    gTrap("General: gUpdate_SBS_ATT", [&] {
        mFor_Slots(-1, [&](int16_t s) {
            if (TaskWindow* w = mWindow(s))
                mbCopy_to_Held_Board(w, s, giTask_Numbers[static_cast<size_t>(s)]);
        });
    });
}

namespace {

// Calls a member on each slot of the walk whose task is in the set (every task for an empty set).
template <class F>
void mWalk(const char* sWhere, int16_t iSlot, std::initializer_list<int16_t> tasks, F&& member) {
    gTrap(sWhere, [&] {
        mFor_Slots(iSlot, [&](int16_t s) {
            TaskWindow* w = mWindow(s);
            const int16_t iTask = giTask_Numbers[static_cast<size_t>(s)];
            if (!w || iTask == -1)
                return;
            if (tasks.size() == 0 || mbTask_In(iTask, tasks))
                member(w);
        });
    });
}

} // namespace

void gSet_Platform_Name() {
    mWalk("General: gSet_Platform_Name", -1, {6, 7}, [](TaskWindow* w) { w->gSet_Platform_Name(); });
}

void gSet_Initial_Display_Colors(int16_t iSlot) {
    mWalk("General: gSet_Initial_Display_Colors", iSlot, {0, 1, 6, 7},
          [](TaskWindow* w) { w->gSet_Display_Colors(); });
}

// Status 3 already gives the clean and jerk headings (mode 2), while the attempt board still shows
// snatch values at 3. Statuses without a case, 0 included, give mode 1.
void gSet_Display_Mode() {
    switch (giCompetition_Status) {
    case 3:
    case 4:
    case 5:
        giDisplay_Mode = 2;
        break;
    case 6:
        giDisplay_Mode = 4;
        break;
    default:
        giDisplay_Mode = 1;
        break;
    }
}

void gAdjust_Display_for_New_Session() {
    mWalk("General: gAdjust_Display_for_New_Session", -1, {0, 1, 6, 7},
          [](TaskWindow* w) { w->gAdjust_Display_Size_Parameters(); });
}

// Unlike the new session's adjustment, this leaves task 0 alone and can be limited to one slot.
void gAdjust_Client_Display(int16_t iSlot) {
    mWalk("General: gAdjust_Client_Display", iSlot, {1, 6, 7},
          [](TaskWindow* w) { w->gAdjust_Display_Size_Parameters(); });
}

// The empty set lets every open window with a task through, so the lights are updated whatever the
// task is.
void gUpdate_My_Decision_Displays() {
    mWalk("General: gUpdate_My_Decision_Displays", -1, {},
          [](TaskWindow* w) { w->gUpdate_Referee_Decision_Lights(); });
}

} // namespace ty
