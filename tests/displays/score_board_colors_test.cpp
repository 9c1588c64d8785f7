/*
 * Exercises the colour set of a score board: its monitor and projector defaults, the 14-line text
 * file that stores it, the table that ties element names to its fields, and the menu captions and
 * button colours. A set goes from struct to lines to file and back, and comparing whole structs
 * with == also covers the fields that no test names. A stored line carries a bare number, so its
 * position alone says which colour it is. Reading works on a set that already holds values and
 * overwrites just the fields it finds lines for, which is why several tests check what was left
 * alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "displays/score_board_colors.h"
#include "support/recording_services.h"
#include "support/temporary_folder.h"

namespace ty {
namespace {

// Binary mode keeps the CR LF pairs as they are on disk; text mode on Windows would turn them into
// a lone LF and break the byte check below.
std::string mSlurp(const std::string& sPath) {
    std::ifstream in(sPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ScoreBoardColors, MonitorAndProjectorSets) {
    const ScoreBoardColors m = gSB_Default_Colors(false);
    // The monitor set has to equal a freshly constructed struct, so the field initialisers and
    // this function must change together.
    EXPECT_EQ(m, ScoreBoardColors{});
    EXPECT_EQ(m.mlBackground_Color, 0x000000);
    EXPECT_EQ(m.mlTitle_Text_Color, 0x80FFFF);
    EXPECT_EQ(m.mlEven_Row_Text_Color, 0x80FF80);
    EXPECT_EQ(m.mlHighlight_Color, 0x606060);
    EXPECT_EQ(m.mlAttempt_Color, 0x8282FF);
    const ScoreBoardColors p = gSB_Default_Colors(true);
    EXPECT_EQ(p.mlBackground_Color, 0xFFFFFF);
    EXPECT_EQ(p.mlTitle_Text_Color, 0x02686D);
    EXPECT_EQ(p.mlOdd_Row_Text_Color, 0x000000);
    EXPECT_EQ(p.mlEven_Row_Text_Color, 0x005F00);
    EXPECT_EQ(p.mlNext_Weight_Color, 0x404041);
    EXPECT_EQ(p.mlAttempt_Color, 0x003000);
    EXPECT_EQ(p.mlNext_Attempt_Text_Color, 0x000000);
    EXPECT_EQ(p.mlHighlight_Color, 0x808080);
}

TEST(ScoreBoardColors, FileLinesPutTheHighlightBeforeTheNextAttemptText) {
    ScoreBoardColors c;
    c.mlHighlight_Color = 0x123456;
    c.mlNext_Attempt_Text_Color = 0xABCDEF;
    const std::vector<std::string> lines = gSB_Color_File_Lines(c);
    ASSERT_EQ(lines.size(), 14u);
    // Numbers are written in hexadecimal without leading zeros: 0 gives &H0& and 0x0000FF gives
    // &HFF&.
    EXPECT_EQ(lines[0], "&H0&");
    EXPECT_EQ(lines[3], "&H80FFFF&");
    EXPECT_EQ(lines[11], "&HFF&");
    // Swapping these two positions would still read without an error, but the two colours would
    // trade places.
    EXPECT_EQ(lines[12], "&H123456&");
    EXPECT_EQ(lines[13], "&HABCDEF&");
}

TEST(ScoreBoardColors, ReadingStopsAtAnEmptyLineAndTakesEitherForm) {
    ScoreBoardColors c;
    std::vector<std::string> lines = gSB_Color_File_Lines(gSB_Default_Colors(true));
    // Twelve lines leave out the highlight and the next attempt text. The &H1& behind the blank
    // line must not be taken, so both fields keep the values c started with.
    lines.resize(12);
    lines.push_back("");
    lines.push_back("&H1&");
    EXPECT_EQ(giSB_Read_Color_Lines(lines, c), 12);
    EXPECT_EQ(c.mlBackground_Color, 0xFFFFFF);
    EXPECT_EQ(c.mlHighlight_Color, 0x606060); // kept
    EXPECT_EQ(c.mlNext_Attempt_Text_Color, 0xFFFFFF);

    ScoreBoardColors a, b;
    EXPECT_EQ(giSB_Read_Color_Lines({"&HFF0000"}, a), 1);
    EXPECT_EQ(giSB_Read_Color_Lines({"&HFF0000&"}, b), 1);
    EXPECT_EQ(a.mlBackground_Color, 0xFF0000);
    EXPECT_EQ(a, b);

    // Lines after the 14th are ignored; a short file keeps the rest.
    ScoreBoardColors d;
    std::vector<std::string> many(20, "&H10&");
    EXPECT_EQ(giSB_Read_Color_Lines(many, d), 14);
    ScoreBoardColors e;
    EXPECT_EQ(giSB_Read_Color_Lines({"&H10&", "&H20&"}, e), 2);
    // The second line belongs to the clock text; the clock background has no line here and keeps
    // its default.
    EXPECT_EQ(e.mlClock_Text_Color, 0x20);
    EXPECT_EQ(e.mlClock_Background_Color, 0xFFFFFF);
}

TEST(ScoreBoardColors, FilesPerSlotWrittenWholeAndReadBack) {
    test::RecordingServices fake;
    test::TemporaryFolder folder("ty_sbx_colors_");
    const std::string sFolder = folder.path();
    ASSERT_FALSE(sFolder.empty());
    EXPECT_EQ(gsSB_Color_File_Path(sFolder, 1), sFolder + "/Colors_SBx_01.txt");
    EXPECT_EQ(gsSB_Color_File_Path(sFolder, 2), sFolder + "/Colors_SBx_02.txt");
    ScoreBoardColors c = gSB_Default_Colors(true);
    c.mlHighlight_Color = 0x102030;
    ASSERT_TRUE(gbSB_Write_Color_File(gsSB_Color_File_Path(sFolder, 1), c));
    const std::string sText = mSlurp(gsSB_Color_File_Path(sFolder, 1));
    // Seventeen characters cover two whole lines: 9 for the first colour, 4 for the second and 2
    // for each CR LF.
    EXPECT_EQ(sText.substr(0, 17), "&HFFFFFF&\r\n&H0&\r\n");
    ScoreBoardColors back;
    gSB_Read_Color_File(gsSB_Color_File_Path(sFolder, 1), back);
    EXPECT_EQ(back, c);
    ScoreBoardColors untouched;
    // Slot 2 has no file yet. That is a normal case: the set stays as it was and no error is
    // reported.
    gSB_Read_Color_File(gsSB_Color_File_Path(sFolder, 2), untouched);
    EXPECT_EQ(untouched, ScoreBoardColors{});
    EXPECT_TRUE(fake.errors.empty());

    // A folder that is gone: the box names the file; nothing is written.
    EXPECT_FALSE(gbSB_Write_Color_File(sFolder + "/missing/Colors_SBx_00.txt", c));
    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_NE(fake.errors[0].find("'frmScoreBoard: gWrite_Color_File'"), std::string::npos);
    EXPECT_NE(fake.errors[0].find("Color File Name: "), std::string::npos);
}

TEST(ScoreBoardColors, ElementsShareTheBackgroundAndTheHighlightHasNoText) {
    const auto& e = gSB_Color_Elements();
    EXPECT_STREQ(e[0].sName, "Title Row");
    EXPECT_STREQ(e[6].sName, "Athlete Highlight");
    // A null text pointer marks an element without a text colour, so code that walks this table
    // must test it before using it.
    EXPECT_EQ(e[6].pText, nullptr);
    EXPECT_EQ(e[6].pBackground, &ScoreBoardColors::mlHighlight_Color);
    EXPECT_EQ(e[6].lBackground_Default, 0x606060);
    // These four elements point at the same field, so changing the background through one changes
    // it for the others.
    for (size_t i : {0u, 1u, 2u, 7u})
        EXPECT_EQ(e[i].pBackground, &ScoreBoardColors::mlBackground_Color) << i;
    EXPECT_STREQ(e[7].sName, "Next Attempt");
    EXPECT_EQ(e[7].pText, &ScoreBoardColors::mlNext_Attempt_Text_Color);
}

std::vector<std::string> mCaptions(const ScoreBoardMenuState& s) {
    std::vector<std::string> v;
    for (const MenuButton& b : gSB_Menu_Buttons(s))
        v.push_back(b.sCaption);
    return v;
}

TEST(ScoreBoardColors, MenuOfAMainAndOfAnExtraBoard) {
    ScoreBoardMenuState main;
    EXPECT_EQ(mCaptions(main),
              (std::vector<std::string>{"View Network Status", "View USB Devices", "Hide Next Attempt",
                                        "Start # Order", "Remove Window Border", "Launch Task Window",
                                        "Set Flag Folder", "Adjust Window Colors", "Hide Platform Name"}));
    // With three task windows open the main board offers one button fewer, 8 instead of 9.
    main.iTask_Window_Count = 3;
    EXPECT_EQ(mCaptions(main).size(), 8u);

    ScoreBoardMenuState extra;
    extra.iTask_Position = 2;
    extra.iMy_Task = 7;
    extra.bShow_Next_Attempt = false;
    extra.bHas_Border = false;
    extra.bPlatform_Visible = false;
    // Captions name the action a click would take, not the present state: a hidden next attempt
    // gives "Show Next Attempt".
    EXPECT_EQ(mCaptions(extra), (std::vector<std::string>{"Show Next Attempt", "Lift Order",
                                                          "Change to New Task", "Restore Window Border",
                                                          "Adjust Window Colors", "Show Platform Name"}));
    const std::vector<MenuButton> b = gSB_Menu_Buttons(extra);
    EXPECT_EQ(b[0].lColor, 0xCBC0FF);
    EXPECT_EQ(b[3].lColor, 0xFF00FF);
    EXPECT_EQ(b[4].lColor, 0x00A5FF);
}

} // namespace
} // namespace ty
