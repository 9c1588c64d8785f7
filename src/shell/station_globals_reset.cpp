/*
 * Puts the values kept by several shell modules back to their start state in one call, partly by
 * assigning them here and partly through the modules' own reset routines. The network and jury
 * values come last, through their own initializers.
 */
#include "shell/station_globals_reset.h"

#include "engine/jury_votes.h"
#include "shell/clock_rules.h"
#include "shell/display_push.h"
#include "shell/frm_menu.h"
#include "shell/frm_timers.h"
#include "shell/network_globals.h"
#include "shell/shared_utilities.h"
#include "shell/station_globals.h"
#include "shell/station_settings.h"
#include "shell/task_slots.h"
#include "shell/window_scaling.h"

namespace ty {

void gInitialize_Station_Globals() {
    gClear_Task_Slots();
    gClear_TaskWindow_Coordinates();
    gfrmMenu_Target = nullptr;
    gsMenu_Selection.clear();
    // Without a file name, mRead_Admin_File and gWrite_Admin_File return at once, so no settings
    // are read or saved until a name is set again.
    gsAdmin_File.clear();
    gsSource_Folder.clear();
    // 2 is the source that the settings file writes as "FOLDER".
    giSession_Source = 2;
    gSet_Default_Flag_Folder();
    gsCompetition_Name.clear();
    gsCompetition_Detail.clear();
    gsMy_Platform.clear();
    gGet_Screen_Resolution();
    gbBoard_Delay_Elapsed = true;
    giDisplay_Mode = 1;
    gbSetting_Window_Coordinates = false;
    gbUnloading_All_Forms = false;
    giCard_Type = 1;
    gbShow_Minimum_Start = false;
    gsTLY_IP.clear();
    gsTLY_Name.clear();
    gsTLY_IP_Previous.clear();
    gsTLY_Name_Previous.clear();
    glTCP_Port = kDefault_TCP_Port;
    glUDP_TLY_Port = kDefault_TCP_Port + 1;
    glUDP_Client_Port = kDefault_TCP_Port + 2;
    gsSerial_Settings.clear();
    glStart_Tick = 0;
    glSecond_Count = 0;
    gMaster_Clock_Setting.reset();
    gInitialize_Network_Globals();
    gInitialize_Jury_Globals();
}

} // namespace ty
