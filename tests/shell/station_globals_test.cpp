/*
 * Checks that gInitialize_Global_Variables, the engine's reset, also restores the globals of the
 * shell. The test first gives them values unlike their defaults, so that a value the reset missed
 * would show up afterwards.
 */
#include "shell/station_globals.h"

#include <gtest/gtest.h>

#include "engine/engine_state.h"
#include "shell/frm_menu.h"
#include "shell/frm_timers.h"
#include "shell/recording_window.h"
#include "shell/shell_fixture.h"
#include "shell/station_settings.h"
#include "shell/task_slots.h"
#include "shell/window_scaling.h"

namespace ty {

namespace {
class StationGlobals : public test::ShellTest {};
} // namespace

TEST_F(StationGlobals, TheGlobalResetPutsTheShellsValuesBack) {
    std::vector<std::string> log;
    auto* w = new test::RecordingWindow("w", log);
    for (int i = 0; i < 3; ++i) {
        // All three slots hold the same window, which is enough to see that each slot is emptied.
        gTask_Windows[i] = w;
        giTask_Numbers[i] = int16_t(4 + i);
        gsTask_Codes[i] = "ATT";
        gsTask_Parameters[i] = "x";
        gTask_Window_Placements[i] = TaskWindowPlacement{5, 2, 1, 2, 3, 4};
    }
    giTask_Window_Count = 3;
    gfrmMenu_Target = w;
    gsMenu_Selection = "Menu";
    gsAdmin_File = "/x";
    gsSource_Folder = "/y";
    giSession_Source = 1;
    gsFlag_Folder = "/nowhere/";
    gsCompetition_Name = "Cup";
    gsCompetition_Detail = "Day";
    gsMy_Platform = "A";
    glScreen_Width = glScreen_Height = 1;
    gbBoard_Delay_Elapsed = false;
    gbSetting_Window_Coordinates = true;
    gbUnloading_All_Forms = true;
    giCard_Type = 2;
    gsTLY_IP = gsTLY_Name = gsTLY_IP_Previous = gsTLY_Name_Previous = "z";
    glTCP_Port = glUDP_TLY_Port = glUDP_Client_Port = 1;
    gsSerial_Settings = "9600";
    glStart_Tick = 7;
    glSecond_Count = 8;

    gInitialize_Global_Variables();

    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(gTask_Windows[i]);
        EXPECT_EQ(giTask_Numbers[i], -1);
        EXPECT_EQ(gsTask_Codes[i], "");
        EXPECT_EQ(gsTask_Parameters[i], "");
    }
    // Slot 0 keeps the placement's task given above, while the extra slots 1 and 2 go back to -1,
    // which marks a free slot. Code that relies on the first window's placement lasting through a
    // reset depends on this difference.
    EXPECT_EQ(gTask_Window_Placements[0].iTask, 5);
    EXPECT_EQ(gTask_Window_Placements[1].iTask, -1);
    EXPECT_EQ(gTask_Window_Placements[2].lWidth, 0);
    EXPECT_EQ(giTask_Window_Count, 0);
    EXPECT_FALSE(gfrmMenu_Target);
    EXPECT_EQ(gsMenu_Selection, "");
    EXPECT_EQ(gsAdmin_File, "");
    EXPECT_EQ(gsSource_Folder, "");
    EXPECT_EQ(giSession_Source, 2);
    // The reset looks for a flag folder again and the result depends on the machine, so the test
    // just checks that the old value is gone.
    EXPECT_NE(gsFlag_Folder, "/nowhere/");
    EXPECT_EQ(gsCompetition_Name, "");
    EXPECT_EQ(gsCompetition_Detail, "");
    EXPECT_EQ(giCompetition_Year, 2026);
    EXPECT_EQ(gsMy_Platform, "");
    // The fixture's screen is 1680 by 1050 pixels and these values count 15 units to a pixel: 1680
    // * 15 = 25200 and 1050 * 15 = 15750.
    EXPECT_EQ(glScreen_Width, 25200);
    EXPECT_EQ(glScreen_Height, 15750);
    EXPECT_TRUE(gbBoard_Delay_Elapsed);
    EXPECT_FALSE(gbSetting_Window_Coordinates);
    EXPECT_FALSE(gbUnloading_All_Forms);
    EXPECT_EQ(giCard_Type, 1);
    // The joined text is empty only if each of the four strings is.
    EXPECT_EQ(gsTLY_IP + gsTLY_Name + gsTLY_IP_Previous + gsTLY_Name_Previous, "");
    EXPECT_EQ(glTCP_Port, 1440);
    EXPECT_EQ(glUDP_TLY_Port, 1441);
    EXPECT_EQ(glUDP_Client_Port, 1442);
    EXPECT_EQ(gsSerial_Settings, "");
    EXPECT_EQ(glStart_Tick, 0u);
    EXPECT_EQ(glSecond_Count, 0);
}

} // namespace ty
