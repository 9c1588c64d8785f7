/*
 * Sends one major banner request to the window of each occupied task slot. The public routines
 * differ only in the message number, the text and where the hide flag comes from: those tied to a
 * signal pass the negated flag, so a set flag shows the banner and a cleared one hides it. They
 * read the flag at the moment of the call, so it has to be changed beforehand.
 */
#include "shell/banner_raising.h"

#include <cstdint>

#include "engine/engine_state.h"
#include "shell/error_trap.h"
#include "shell/network_globals.h"
#include "shell/task_slots.h"

namespace ty {

namespace {

// Every occupied slot in order; a slot that claims a task but holds no window ends the walk
// with the error box.
void mUpdate_All_Slots(const char* sWhere, int16_t iMsgNumber, const std::string& sMessage, bool bHide) {
    gTrap(std::string("General: ") + sWhere, [&] {
        for (int i = 0; i < 3; ++i) {
            // Only -1 marks a free slot; task number 0 counts as occupied.
            if (giTask_Numbers[i] == -1)
                continue;
            TaskWindow* w = gTask_Windows[i];
            // Windows earlier in the order have been updated by then and later ones are not: if
            // slot 1 lacks its window, slot 0 has the new banner and slot 2 keeps the old one.
            if (!w)
                throw EngineError{91, "Object variable or With block variable not set"};
            w->gMsg_Update_Display(iMsgNumber, sMessage, bHide);
        }
    });
}

} // namespace

void gMsg_Update_Jury_Tech_Stop() {
    mUpdate_All_Slots("gMsg_Update_Jury_Tech_Stop", 13, {}, !gbJury_Tech_Stop);
}

void gMsg_Update_Jury_Summons_TC() {
    mUpdate_All_Slots("gMsg_Update_Jury_Summons_TC", 14, {}, !gbJury_Summons_TC);
}

void gMsg_Update_Marshal_Summons_TC() {
    mUpdate_All_Slots("gMsg_Update_Marshal_Summons_TC", 15, {}, !gbMarshal_Summons_TC);
}

void gMsg_Update_Marshal_Tech_Stop() {
    mUpdate_All_Slots("gMsg_Update_Marshal_Tech_Stop", 16, {}, !gbMarshal_Tech_Stop);
}

void gMsg_Update_Marshal_Supreme() {
    mUpdate_All_Slots("gMsg_Update_Marshal_Supreme", 23, {}, !gbMarshal_Supreme);
}

void gMsg_Update_Challenge() {
    mUpdate_All_Slots("gMsg_Update_Challenge", 24, {}, !gbChallenge);
}

void gMsg_Update_TLY_Tech_Stop() {
    mUpdate_All_Slots("gMsg_Update_TLY_Tech_Stop", 25, {}, !gbTLY_Tech_Stop);
}

void gMsg_TLY_Shutting_Down() {
    mUpdate_All_Slots("gMsg_TLY_Shutting_Down", 12, {}, !gbTLY_Shutting_Down);
}

void gMsg_Update_Athlete_Change(bool bHide) {
    mUpdate_All_Slots("gMsg_Update_Athlete_Change", 20, {}, bHide);
}

// The table holds an empty caption for 21, as for 19, so the text has to come with the request.
void gMsg_Update_New_Athlete(bool bHide, const std::string& sMessage) {
    mUpdate_All_Slots("gMsg_Update_New_Athlete", 21, sMessage, bHide);
}

void gMsg_Update_Weight_Change(bool bHide) {
    mUpdate_All_Slots("gMsg_Update_Weight_Change", 18, {}, bHide);
}

void gMsg_Update_New_Weight(bool bHide, const std::string& sMessage) {
    mUpdate_All_Slots("gMsg_Update_New_Weight", 19, sMessage, bHide);
}

} // namespace ty
