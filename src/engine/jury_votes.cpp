/*
 * Holds the jury's votes and countdowns and turns them into light colours. A votes text is read
 * into five numbers, gbTake_Votes stores them beside the previous set, and gRedraw_Jurist_Lights
 * colours the lights and settles gbJury_All_Voted. gbJury_Reset_Second counts only while that flag
 * is set, so the redraw has to follow the taking of votes before an automatic reset can run. The
 * one-second functions report that something is due and leave the summons flags and votes for
 * their caller to clear.
 */
#include "engine/jury_votes.h"

#include "engine/colon_fields.h"
#include "engine/engine_state.h"

namespace ty {

void gInitialize_Jury_Globals() {
    gbJury_Five_Person = false;
    gbJury_Auto_Reset = true;
    gbJury_All_Voted = false;
    giJury_Reset_Countdown = 0;
    giTC_Summons_Countdown = 0;
    gbReferee_Summoned = {false, false, false};
    giReferee_Summons_Countdown = {0, 0, 0};
}

std::array<JuryLight, 5> gJury_Lights_for_Size(bool bFive_Person) {
    if (bFive_Person)
        return {{{true, "1"}, {true, "2"}, {true, "3"}, {true, "4"}, {true, "5"}}};
    // The outer lights keep their own captions while hidden.
    return {{{false, "1"}, {true, "1"}, {true, "2"}, {true, "3"}, {false, "5"}}};
}

// A three-person jury sits on the three middle lights: jurist 0 shows on light 1, jurist 2 on
// light 3. Jurist 4 would give light 5, past the end of the array, so ask gbJurist_Counted first.
int giJurist_Light(int iJurist, bool bFive_Person) {
    return bFive_Person ? iJurist : iJurist + 1;
}

bool gbJurist_Counted(int iJurist, bool bFive_Person) {
    return bFive_Person || iJurist < 3;
}

bool gbRead_Jury_Votes(std::string sData, std::array<int16_t, 5>& iVotes) {
    std::array<int16_t, 5> iRead{};
    for (int16_t& iVote : iRead)
        if (!gbCInt16(gdblVal(gsParseColon(sData)), iVote))
            return false;
    iVotes = iRead;
    return true;
}

bool JuryPanel::gbTake_Votes(const std::array<int16_t, 5>& iVotes) {
    bool bChange = false;
    for (int a = 0; a < 5; ++a) {
        iJurist_Previous_Vote[a] = iJurist_Vote[a];
        iJurist_Vote[a] = iVotes[a];
        // A vote going from 1 to 2 is a change; the same vote sent again, or one going back to 0,
        // is not. With three jurists the last two values are stored but cannot raise a change.
        if (gbJurist_Counted(a, gbJury_Five_Person) && iJurist_Vote[a] != iJurist_Previous_Vote[a] &&
            iJurist_Vote[a] != 0)
            bChange = true;
    }
    return bChange;
}

void JuryPanel::gRedraw_Jurist_Lights() {
    gbJury_All_Voted = true;
    for (int j = 0; j < 5; ++j) {
        if (!gbJurist_Counted(j, gbJury_Five_Person))
            continue;
        if (iJurist_Vote[j] != 0)
            lJurist_Light[giJurist_Light(j, gbJury_Five_Person)] = kLight_Voted;
        else
            gbJury_All_Voted = false;
    }
    // Until the last counted vote is in, the lights tell who has voted but not how.
    if (!gbJury_All_Voted)
        return;
    for (int j = 0; j < 5; ++j) {
        if (!gbJurist_Counted(j, gbJury_Five_Person))
            continue;
        // A vote other than 0, 1 or 2 keeps the green of the first pass.
        int32_t& lLight = lJurist_Light[giJurist_Light(j, gbJury_Five_Person)];
        if (iJurist_Vote[j] == 2)
            lLight = kLight_No;
        else if (iJurist_Vote[j] == 1)
            lLight = kLight_Good;
    }
}

void JuryPanel::gClear_Votes() {
    iJurist_Vote.fill(0);
    iJurist_Previous_Vote.fill(0);
    lJurist_Light.fill(kLight_Dark);
    gbJury_All_Voted = false;
}

void JuryPanel::gClear_Referee_Lights() {
    lReferee_Light.fill(kLight_Dark);
}

void JuryPanel::gPaint_Referee_Lights(const std::array<int16_t, 3>& iDecisions) {
    for (int i = 0; i < 3; ++i) {
        if (iDecisions[i] == 1)
            lReferee_Light[i] = kLight_Good;
        else if (iDecisions[i] == 2)
            lReferee_Light[i] = kLight_No;
    }
}

bool gbTC_Summons_Second() {
    if (!gbJury_Summons_TC)
        return false;
    // A countdown already at the bottom stays there rather than wrapping round.
    if (giTC_Summons_Countdown > INT16_MIN)
        --giTC_Summons_Countdown;
    // Stays true on each later second while the summons is in force, unlike the jury reset.
    return giTC_Summons_Countdown < 1;
}

bool gbReferee_Summons_Second(int i) {
    if (i < 0 || i > 2 || !gbReferee_Summoned[i])
        return false;
    if (giReferee_Summons_Countdown[i] > 0)
        --giReferee_Summons_Countdown[i];
    return giReferee_Summons_Countdown[i] < 1;
}

bool gbJury_Reset_Second() {
    if (gbJury_Tech_Stop || !gbJury_All_Voted || !gbJury_Auto_Reset || giJury_Reset_Countdown < 1)
        return false;
    --giJury_Reset_Countdown;
    // True once, on the step from 1 to 0; the next call already stops at the test for less than 1.
    return giJury_Reset_Countdown == 0;
}

} // namespace ty
