// A board's colour file: its name per code and slot, its lines, reading either form of a line,
// stopping at an empty line, and the atomic rewrite.

#include "attempt_boards/board_color_file.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "attempt_boards/board_fixture.h"
#include "engine/engine_state.h"

namespace ty {
namespace {

using BoardColorFile = test::BoardTest;

// The slot is padded to two digits, so slot 1 ends in _01.
TEST_F(BoardColorFile, EachCodeAndSlotHasAFileOfItsOwn) {
    EXPECT_EQ(gsBoard_Color_File_Path("/data", "ATT", 0), "/data/Colors_ATT_00.txt");
    EXPECT_EQ(gsBoard_Color_File_Path("/data", "ATS", 1), "/data/Colors_ATS_01.txt");
    EXPECT_EQ(gsBoard_Color_File_Path("/data", "WEB", 2), "/data/Colors_WEB_02.txt");
}

TEST_F(BoardColorFile, ALineIsHexadecimalClosedByAmpersand) {
    // Digits are written as capitals and without padding, so black is a single 0.
    EXPECT_EQ(gsBoard_Color_Line(0), "&H0&");
    EXPECT_EQ(gsBoard_Color_Line(0x404040), "&H404040&");
    EXPECT_EQ(gsBoard_Color_Line(0xFFFF), "&HFFFF&");
    EXPECT_EQ(gsBoard_Color_Line(0x50FF50), "&H50FF50&");
}

// The colours passed in serve as defaults and their number is the limit: a slot without a line
// keeps its value, and a fourth line for three slots is ignored. The result counts the colours
// taken from the lines.
TEST_F(BoardColorFile, ReadingStopsAtAnEmptyLineAndAfterTheLastColour) {
    struct Case {
        std::vector<std::string> lines;
        std::vector<int32_t> expected;
        int iRead;
    };
    const std::vector<int32_t> d{1, 2, 3};
    // In the second case the empty line ends the reading after one colour, so the FF behind it is
    // not used and the defaults 2 and 3 stand. An unclosed &HFFFF reads as 65535, not as a
    // negative 16-bit number. Blanks around a line, lower case and plain decimals are accepted
    // too.
    const std::vector<Case> cases{
        {{"&H50FF50", "&H50FF50&", "&HFFFF"}, {0x50FF50, 0x50FF50, 0xFFFF}, 3},
        {{"&HFF&", "", "&HFF&"}, {0xFF, 2, 3}, 1},
        {{"", "&HFF&"}, {1, 2, 3}, 0},
        {{"&HFF&"}, {0xFF, 2, 3}, 1},
        {{"&H1&", "&H2&", "&H3&", "&H4&"}, {1, 2, 3}, 3},
        {{" &hc0c0c0& ", "255"}, {0xC0C0C0, 255, 3}, 2},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> colors = d;
        EXPECT_EQ(giRead_Board_Color_Lines(c.lines, colors), c.iRead);
        EXPECT_EQ(colors, c.expected);
    }
}

TEST_F(BoardColorFile, WrittenColoursReadBackTheSame) {
    const std::string sPath = gsBoard_Color_File_Path(gsData_Folder, "ATS", 1);
    const std::vector<int32_t> written{0x800000, 0x404040, 0xFFFFFF, 0xFFFF,
                                       0xC0FFFF, 0xFFFFFF, 0xFFFFFF, 0x0};
    ASSERT_TRUE(gbWrite_Board_Color_File("frmAttemptBoardSmall", sPath, written));
    EXPECT_EQ(gsRead_Text(sPath), "&H800000&\r\n&H404040&\r\n&HFFFFFF&\r\n&HFFFF&\r\n&HC0FFFF&\r\n"
                                  "&HFFFFFF&\r\n&HFFFFFF&\r\n&H0&\r\n");
    // The vector must have its full size beforehand, since that decides how many lines are read. 7
    // is not among the written colours, so a slot left unread would show.
    std::vector<int32_t> read(8, 7);
    gRead_Board_Color_File("frmAttemptBoardSmall", sPath, read);
    EXPECT_EQ(read, written);
    EXPECT_TRUE(fake.errors.empty());
    // Nothing is left beside the file.
    EXPECT_EQ(QDir(QString::fromStdString(gsData_Folder)).entryList(QDir::Files).size(), 1);
}

TEST_F(BoardColorFile, AMissingFileLeavesTheColoursAndSaysNothing) {
    std::vector<int32_t> colors{5, 6};
    // Having no file is a normal state for reading and removing alike, so both return without
    // reporting an error.
    gRead_Board_Color_File("frmAttemptBoard", gsData_Folder + "/Colors_ATT_00.txt", colors);
    EXPECT_EQ(colors, (std::vector<int32_t>{5, 6}));
    gRemove_Board_Color_File("frmAttemptBoard", gsData_Folder + "/Colors_ATT_00.txt");
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(BoardColorFile, AWriteThatFailsIsReportedWithTheFileName) {
    // The folder in this path does not exist, which makes the write fail. The caller's window
    // name, passed first, has to appear in the one error reported, together with the full path.
    const std::string sPath = gsData_Folder + "/no such folder/Colors_ATT_01.txt";
    EXPECT_FALSE(gbWrite_Board_Color_File("frmAttemptBoard", sPath, {1, 2}));
    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_NE(fake.errors[0].find("ERROR in procedure 'frmAttemptBoard: gWrite_Color_File'"),
              std::string::npos);
    EXPECT_NE(fake.errors[0].find("Color File Name: " + sPath), std::string::npos);
}

TEST_F(BoardColorFile, RemovingDeletesTheFile) {
    const std::string sPath = gsBoard_Color_File_Path(gsData_Folder, "ATT", 2);
    gWrite_Text(sPath, "&H0&\r\n");
    gRemove_Board_Color_File("frmAttemptBoard", sPath);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(sPath)));
}

} // namespace
} // namespace ty
