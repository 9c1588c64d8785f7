/*
 * Checks the master window's colour set, its text form and the file that keeps it. A set of
 * colours becomes twelve lines, and the reader puts lines back into a set the caller has prepared,
 * returning how many it took. Because the reader overwrites only the colours it has lines for, the
 * caller's earlier values serve as defaults for a short or absent file. The last tests take the
 * same path through a real file in a temporary folder and watch which errors are reported.
 */
#include "console/tally_master_colors.h"

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "support/recording_services.h"

namespace ty {
namespace {

// The menu button and highlight colours are set here too, though the file's twelve lines do not
// carry them.
TEST(TallyMasterColors, DefaultsAreTheDesignColours) {
    const TallyMasterColors c;
    EXPECT_EQ(c.mlColor_Background, 0);
    EXPECT_EQ(c.mlColor_Title_Row, 0x80FFFF);
    EXPECT_EQ(c.mlColor_Odd_Row, 0xFFFFFF);
    EXPECT_EQ(c.mlColor_Even_Row, 0x80FF80);
    EXPECT_EQ(c.mlColor_Next_Weight, 0x80FFFF);
    EXPECT_EQ(c.mlColor_Attempt, 0xD0D0FF);
    EXPECT_EQ(c.mlColor_No_Lift_Background, 0xFF);
    EXPECT_EQ(c.mlColor_Menu_Button, 0xFFC0C0);
    EXPECT_EQ(c.mlColor_Highlight, 0x606060);
}

// The lines carry no names, so their order alone says which colour each one is; moving one would
// give existing files a different meaning.
TEST(TallyMasterColors, FileTextIsTwelveHexLinesInFileOrder) {
    const TallyMasterColors c;
    const std::vector<std::string> expected{"&H0",      "&H0",      "&HFFFFFF", "&H80FFFF",
                                            "&HFFFFFF", "&H80FF80", "&H80FFFF", "&HD0D0FF",
                                            "&H0",      "&HFFFFFF", "&H0",      "&HFF"};
    EXPECT_EQ(gTLY_Color_File_Lines(c), expected);
    EXPECT_EQ(gsColor_to_Hex_Text(0xABCDEF), "&HABCDEF");
    EXPECT_EQ(gsTLY_Color_File_Path("/data"), "/data/Colors_TYM.txt");
}

TEST(TallyMasterColors, LinesReadByTheColourRule) {
    struct Case {
        const char* sLine;
        int32_t lColor;
    };
    // Blanks around the text, small letters, a closing & and plain decimal are all accepted.
    // &HFFFF must stay 65535 and not turn into a negative 16-bit number. Text that is no number
    // gives 0 but still counts as a line read.
    const Case cases[] = {
        {"&HFF", 0xFF}, {"&HFF&", 0xFF}, {"  &hff  ", 0xFF}, {"255", 0xFF}, {"&HFFFF", 65535}, {"abc", 0},
    };
    for (const Case& c : cases) {
        TallyMasterColors colors;
        EXPECT_EQ(giTLY_Read_Color_Lines({c.sLine}, colors), 1) << c.sLine;
        EXPECT_EQ(colors.mlColor_Background, c.lColor) << c.sLine;
    }
}

TEST(TallyMasterColors, ShortFileSetsOnlyItsLinesTheRestKeepDefaults) {
    TallyMasterColors c;
    EXPECT_EQ(giTLY_Read_Color_Lines({"&H1", "&H2", "&H3", "&H4", "&H5"}, c), 5);
    EXPECT_EQ(c.mlColor_Background, 1);
    EXPECT_EQ(c.mlColor_Odd_Row, 5);
    EXPECT_EQ(c.mlColor_Even_Row, 0x80FF80);
    EXPECT_EQ(c.mlColor_No_Lift_Background, 0xFF);
}

// The carriage return is dropped first, so a line with nothing else on it counts as empty. Reading
// stops there: &H1 and &H2 are not applied and the count stays 1.
TEST(TallyMasterColors, EmptyLineEndsTheReading) {
    TallyMasterColors c;
    EXPECT_EQ(giTLY_Read_Color_Lines({"&HFFFFFF\r", "\r", "&H1", "&H2"}, c), 1);
    EXPECT_EQ(c.mlColor_Background, 0xFFFFFF);
    EXPECT_EQ(c.mlColor_Clock_Text, 0);
    EXPECT_EQ(c.mlColor_Clock_Background, 0xFFFFFF);
}

TEST(TallyMasterColors, OnlyTheFirstTwelveLinesAreRead) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 20; ++i)
        lines.push_back("&H" + std::to_string(i));
    TallyMasterColors c;
    EXPECT_EQ(giTLY_Read_Color_Lines(lines, c), 12);
    EXPECT_EQ(c.mlColor_No_Lift_Background, 0x12);
    EXPECT_EQ(c.mlColor_Text, 0xFFFFFF); // not a file colour
}

TEST(TallyMasterColors, WrittenTextReadsBackTheSameColours) {
    TallyMasterColors written;
    for (int k = 1; k <= kTLY_Color_File_Lines; ++k)
        glTLY_Color_of_Line(written, k) = 0x010203 * k;
    TallyMasterColors read;
    EXPECT_EQ(giTLY_Read_Color_Lines(gTLY_Color_File_Lines(written), read), 12);
    EXPECT_EQ(read, written);
}

TEST(TallyMasterColors, ElementsEditTheirColourPairs) {
    const auto& e = gTLY_Color_Elements();
    EXPECT_STREQ(e[0].sName, "Title Row");
    EXPECT_STREQ(e[7].sName, "Clock");
    // The first five elements share the one window background, so changing it through any of them
    // changes it for all five.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(e[i].pBackground, &TallyMasterColors::mlColor_Background) << i;
    EXPECT_EQ(e[5].pText, &TallyMasterColors::mlColor_Good_Lift_Text);
    EXPECT_EQ(e[6].lBackground_Default, 0xFF);
    EXPECT_EQ(e[7].pBackground, &TallyMasterColors::mlColor_Clock_Background);
    // The defaults the dialog restores are the window's defaults.
    const TallyMasterColors d;
    for (const ColorElement& el : e) {
        EXPECT_EQ(d.*(el.pText), el.lText_Default) << el.sName;
        EXPECT_EQ(d.*(el.pBackground), el.lBackground_Default) << el.sName;
    }
}

// Each test gets a fresh folder, and reported errors are collected in services instead of being
// shown. The folder name is taken from dir, so dir must be declared before it.
class TallyMasterColorFile : public ::testing::Test {
protected:
    test::RecordingServices services;
    QTemporaryDir dir;
    std::string sFolder = dir.path().toStdString();

    std::string mFile_Bytes() {
        // Opened as binary so that the line ends are compared byte for byte.
        std::ifstream in(gsTLY_Color_File_Path(sFolder), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(TallyMasterColorFile, WrittenWithCrLfAndReadBackAtTheNextStart) {
    TallyMasterColors changed;
    changed.mlColor_Background = 0xFFFFFF;
    changed.mlColor_No_Lift_Background = 0xFF00;
    ASSERT_TRUE(gbTLY_Write_Color_File(sFolder, changed));
    EXPECT_EQ(mFile_Bytes(), "&HFFFFFF\r\n&H0\r\n&HFFFFFF\r\n&H80FFFF\r\n&HFFFFFF\r\n&H80FF80\r\n"
                             "&H80FFFF\r\n&HD0D0FF\r\n&H0\r\n&HFFFFFF\r\n&H0\r\n&HFF00\r\n");
    TallyMasterColors read;
    gTLY_Read_Color_File(sFolder, read);
    EXPECT_EQ(read, changed);
    EXPECT_TRUE(services.errors.empty());
}

TEST_F(TallyMasterColorFile, MissingFileKeepsTheDefaultsSilently) {
    TallyMasterColors c;
    gTLY_Read_Color_File(sFolder, c);
    EXPECT_EQ(c, TallyMasterColors{});
    EXPECT_TRUE(services.errors.empty());
}

// A last line without a line end still counts, so &HFF reaches the clock text. The no-lift
// background is 0xFF as well, but from its default.
TEST_F(TallyMasterColorFile, FileEndingEarlyWithoutEmptyLineLeavesTheRestAtDefaults) {
    std::ofstream(gsTLY_Color_File_Path(sFolder), std::ios::binary) << "&HFF0000\r\n&HFF";
    TallyMasterColors c;
    gTLY_Read_Color_File(sFolder, c);
    EXPECT_EQ(c.mlColor_Background, 0xFF0000);
    EXPECT_EQ(c.mlColor_Clock_Text, 0xFF);
    EXPECT_EQ(c.mlColor_Clock_Background, 0xFFFFFF);
    EXPECT_EQ(c.mlColor_No_Lift_Background, 0xFF);
}

// The caller gets false, and exactly one error names the procedure and the full path.
TEST_F(TallyMasterColorFile, WriteFailureIsReportedWithTheFileName) {
    const std::string sMissing = sFolder + "/no_such_folder";
    EXPECT_FALSE(gbTLY_Write_Color_File(sMissing, TallyMasterColors{}));
    ASSERT_EQ(services.errors.size(), 1u);
    EXPECT_NE(services.errors[0].find("ERROR in procedure 'frmTallyMaster: gWrite_Color_File'"),
              std::string::npos);
    EXPECT_NE(services.errors[0].find("Color File Name: " + sMissing + "/Colors_TYM.txt"), std::string::npos);
}

} // namespace
} // namespace ty
