/*
 * Fills gServices with lambdas that note the engine's calls as text in the recorder's lists
 * instead of acting on them. Calls that need an answer take it from fields the test may change
 * between calls; most others go through one template that builds the log line from the slot's
 * argument types. The lambdas point into the recorder, so it must outlive their use. The queries
 * at the end pick calls by the name before the bracket.
 */
#include "support/recording_services.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace ty::test {

namespace {

std::string gArg_Text(bool b) {
    return b ? "True" : "False";
}
std::string gArg_Text(int16_t i) {
    return std::to_string(i);
}
// %g keeps six significant digits and drops trailing zeros: 102.5 gives "102.5", 60 gives "60".
std::string gArg_Text(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
    return buf;
}
std::string gArg_Text(const std::string& s) {
    return s;
}

// Messages other than these two appear in the log as their number.
std::string gArg_Text(CompetitionMessage message) {
    switch (message) {
    case CompetitionMessage::File_Not_Saved:
        return "File_Not_Saved";
    case CompetitionMessage::Data_Folder_Back:
        return "Data_Folder_Back";
    default:
        return std::to_string(static_cast<int>(message));
    }
}

// The argument types are deduced from the slot, and each argument picks its gArg_Text overload.
// The comma fold runs left to right: 3 and true under the name gX give "gX(3,True)", no arguments
// give "gX()".
template <class... A>
void hook(std::vector<std::string>& log, std::function<void(A...)>& f, std::string name) {
    // The log is held by reference and must outlive the slot; the name is copied, since the
    // parameter ends with this call.
    f = [&log, name](A... a) {
        std::string s = name + "(";
        bool first = true;
        ((s += (first ? "" : ","), s += gArg_Text(a), first = false), ...);
        log.push_back(s + ")");
    };
}

} // namespace

RecordingServices::RecordingServices() {
    // tm counts years from 1900 and months from 0, so month 11 is December.
    now.tm_year = 2026 - 1900;
    now.tm_mon = 11;
    now.tm_mday = 14;
    now.tm_hour = 10;
    gInstall();
}

void RecordingServices::gInstall() {
    EngineServices& s = gServices;
    // Drops what a wiring left in slots that get no recorder below. The lists are not cleared:
    // calls logged before a second install stay.
    s = EngineServices{};
    // errors and error_messages grow together, so one index names the same box in both; calls gets
    // only the title.
    s.gShow_Error_Box = [this](const std::string& t, const std::string& x, CompetitionMessage message) {
        errors.push_back(t + "|" + x);
        error_messages.push_back(message);
        calls.push_back("gShow_Error_Box(" + t + ")");
    };
    s.gWithdraw_Error_Box = [this](const std::string& t, const std::string& sStart) {
        calls.push_back("gWithdraw_Error_Box(" + t + "|" + sStart + ")");
    };
    s.gTLY_Show_Message = [this](const std::string& sText, CompetitionMessage message) {
        notice_messages.push_back(message);
        calls.push_back("gTLY_Show_Message(" + sText + ")");
    };
    s.gWithdraw_Message = [this](CompetitionMessage message) {
        calls.push_back("gWithdraw_Message(" + gArg_Text(message) + ")");
    };
    s.gNow = [this] { return now; };
    // Logged before the answer, so a send told to fail still appears in calls.
    s.gbTLY_Send_to_DIR = [this](const std::string& sData) {
        calls.push_back("gbTLY_Send_to_DIR(" + sData + ")");
        return dir_send_succeeds;
    };
    s.giTask_in_Slot = [this](int16_t iSlot) -> int16_t {
        // Slot 3 or -2 answers -1 instead of reading outside the array.
        return iSlot >= 0 && iSlot < 3 ? task_in_slot[iSlot] : int16_t{-1};
    };
    s.giHost_Table_Count = [this] { return host_table_count; };
#define TY_HOOK(name) hook(calls, s.name, #name)
    TY_HOOK(gBeep);
    TY_HOOK(gInitialize_Station_Globals);
    TY_HOOK(gCopy_Current_to_Display);
    TY_HOOK(gStart_Delay_Timer);
    TY_HOOK(gStop_Board_Change_Delay);
    TY_HOOK(gUpdate_SBS_ATT);
    TY_HOOK(gUpdate_My_Time_Displays);
    TY_HOOK(gUpdate_My_Decision_Displays);
    TY_HOOK(gSet_Clock);
    TY_HOOK(gStart_Clock_Start_Disable);
    TY_HOOK(gStop_Clock_Start_Disable);
    TY_HOOK(gMsg_Update_Challenge);
    TY_HOOK(gMsg_Update_TLY_Tech_Stop);
    TY_HOOK(gTLY_Msg_Update_Display);
    TY_HOOK(gNotify_User);
    TY_HOOK(gClear_Old_Notifications);
    TY_HOOK(gSet_Challenge_Button);
    TY_HOOK(gAdjust_Buttons);
    TY_HOOK(gMinimize_Card);
    TY_HOOK(gTMK_Stop_Timer);
    TY_HOOK(gTMK_Adjust_Buttons);
    TY_HOOK(gTMK_Msg_Update_Display);
    TY_HOOK(gClear_Board);
    TY_HOOK(gClose_Slave_Session);
    TY_HOOK(gTask_Msg_Update_Display);
    TY_HOOK(gTLY_Transmit_to_CLIENT);
    TY_HOOK(gTLY_Transmit_Attempt_Taken);
    TY_HOOK(gTLY_Transmit_Update_to_MAR);
    TY_HOOK(gTLY_Transmit_Athlete_to_All_Clients);
    TY_HOOK(gTLY_Transmit_Sequence_Update);
    TY_HOOK(gTLY_Transmit_Sequence_Create);
    TY_HOOK(gTLY_Close_Session_on_All_Clients);
    TY_HOOK(gTLY_Transmit_TMK_Caught_Napping);
    TY_HOOK(gTLY_Transmit_Clock_Starts);
    TY_HOOK(gTLY_Transmit_Clock_Stops);
    TY_HOOK(gTLY_Transmit_Force_Clock_Stop);
    TY_HOOK(gTLY_Transmit_Set_New_Clock);
    TY_HOOK(gTLY_Transmit_Athlete_Change);
    TY_HOOK(gTLY_Transmit_Weight_Change);
    TY_HOOK(gTLY_Transmit_New_Athlete);
    TY_HOOK(gTLY_Transmit_New_Weight);
    TY_HOOK(gTLY_Transmit_Clock_Time);
    TY_HOOK(gTLY_Transmit_Referee_Decision);
    TY_HOOK(gTLY_Transmit_Session_Status);
    TY_HOOK(gTLY_Transmit_Session_to_All_Clients);
    TY_HOOK(gTLY_Transmit_Tech_Stop);
    TY_HOOK(gTLY_Transmit_Shutdown);
    TY_HOOK(gREF_Send_Reset);
    TY_HOOK(gCLIENT_Transmit_to_TLY);
    TY_HOOK(gMAR_Transmit_Update_to_TLY);
    TY_HOOK(gTMK_Send_Time_to_TLY);
#undef TY_HOOK
}

// Lambdas left in the table would write into a destroyed object. The table before this recorder is
// not put back.
RecordingServices::~RecordingServices() {
    gServices = EngineServices{};
}

std::vector<std::string> RecordingServices::only(std::initializer_list<std::string> names) const {
    std::vector<std::string> out;
    for (const auto& c : calls) {
        // The whole name must match: gTLY_Transmit_Clock_Start does not pick
        // "gTLY_Transmit_Clock_Starts(...)".
        std::string name = c.substr(0, c.find('('));
        if (std::find(names.begin(), names.end(), name) != names.end())
            out.push_back(c);
    }
    return out;
}

bool RecordingServices::called(const std::string& name) const {
    return std::any_of(calls.begin(), calls.end(),
                       [&](const std::string& c) { return c.compare(0, c.find('('), name) == 0; });
}

} // namespace ty::test
