// Damaged colour files: what a line must be to count as a colour the program wrote, and every
// kind of damage (the file emptied, cut short, filled with bytes no text holds, given lines that
// are no colour or lie beyond the colours) in the master's file, a board's file and the decision
// lights' file: one message names the file and what became of the window's colours, the file is
// kept aside so that the window's next save does not replace it, and the window goes on.

#include "console/color_files.h"

#include <QTemporaryDir>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

#include "attempt_boards/board_color_file.h"
#include "console/tally_master_colors.h"
#include "displays/referee_numbers_file.h"
#include "support/other_file_kinds.h"
#include "support/recording_services.h"

namespace ty {
namespace {

namespace fs = std::filesystem;

// All the bytes of the literal, NUL bytes too.
template <std::size_t N> std::string mBytes(const char (&s)[N]) {
    return std::string(s, N - 1);
}

TEST(ColorLines, TheFormsTheReadingKnowsCountAsColours) {
    struct Case {
        const char* sLine;
        const char* sDamage;
    };
    const Case cases[] = {
        {"&H0", ""},
        {"&HFFFFFF", ""},
        {"&HFF&", ""},
        {"  &hc0c0c0&  ", ""},
        {"&H00FF00", ""},
        {"255", ""},
        {"16777215", ""},
        {"&H1000000", "lies beyond the colours &H0 to &HFFFFFF"},
        {"&HFFFFFFFF", "lies beyond the colours &H0 to &HFFFFFF"},
        {"16777216", "lies beyond the colours &H0 to &HFFFFFF"},
        {"&H", "is not a colour"},
        {"&H&", "is not a colour"},
        {"&HFFG", "is not a colour"},
        {"&H123456789", "is not a colour"},
        {"-256", "is not a colour"},
        {"12abc", "is not a colour"},
        {"abc", "is not a colour"},
        {"&H FF", "is not a colour"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gsColor_Line_Damage(c.sLine), c.sDamage) << c.sLine;
}

TEST(ColorLines, ShortFilesAndTheLinesAfterTheReadingEndsAreNoDamage) {
    for (const std::string& sFile :
         {std::string("&HFF\r\n"), std::string("&HFF\n255\n"), std::string("&HFF\r\n\r\nnot read\r\n"),
          std::string("&H1\r\n&H2\r\n&H3\r\nbeyond the last colour\r\n")}) {
        bool bTake_None = true;
        EXPECT_EQ(gsColor_File_Damage(sFile, 3, bTake_None), "") << sFile;
        EXPECT_FALSE(bTake_None) << sFile;
    }
}

class DamagedColorFile : public ::testing::Test {
protected:
    test::RecordingServices services;
    QTemporaryDir dir;
    std::string sFolder = dir.path().toStdString();

    static void mPut(const std::string& sPath, const std::string& sBytes) {
        std::ofstream(sPath, std::ios::binary) << sBytes;
    }
    static std::string mGet(const std::string& sPath) {
        std::ifstream in(sPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// One kind of window's file: how it is read and saved, and what its window then holds.
struct WindowFile {
    const char* sWindow;
    std::string sPath;
    std::string sWhere;
    std::function<void()> read;
    std::function<void()> save;
    std::function<bool()> defaults; // the window holds its defaults
};

// The three kinds of window file, read into and saved from the state given.
std::vector<WindowFile> mWindow_Files(const std::string& sFolder, TallyMasterColors& master,
                                      std::vector<int32_t>& board, bool& bNumbers) {
    return {
        {"master", gsTLY_Color_File_Path(sFolder), "'frmTallyMaster: mRead_Color_File'",
         [&, sFolder] {
             master = TallyMasterColors{};
             gTLY_Read_Color_File(sFolder, master);
         },
         [&, sFolder] { gbTLY_Write_Color_File(sFolder, master); },
         [&, sFolder] { return master == TallyMasterColors{}; }},
        {"board", gsBoard_Color_File_Path(sFolder, "ATS", 1), "'frmAttemptBoardSmall: mRead_Color_File'",
         [&, sFolder] {
             board = {1, 2, 3};
             gRead_Board_Color_File("frmAttemptBoardSmall", gsBoard_Color_File_Path(sFolder, "ATS", 1),
                                    board);
         },
         [&, sFolder] {
             gbWrite_Board_Color_File("frmAttemptBoardSmall", gsBoard_Color_File_Path(sFolder, "ATS", 1),
                                      board);
         },
         [&, sFolder] {
             return board == std::vector<int32_t>{1, 2, 3};
         }},
        {"lights", sFolder + "/Colors_DLB_00.txt", "'frmlights: mRead_Color_File'",
         [&, sFolder] {
             bNumbers = false;
             gbRead_Referee_Numbers_File(sFolder + "/Colors_DLB_00.txt", bNumbers);
         },
         [&, sFolder] { gbWrite_Referee_Numbers_File(sFolder + "/Colors_DLB_00.txt", bNumbers); },
         [&, sFolder] { return !bNumbers; }},
    };
}

TEST_F(DamagedColorFile, IsNamedKeptAsideAndTheWindowGoesOnWithItsDefaults) {
    TallyMasterColors master;
    std::vector<int32_t> board;
    bool bNumbers = false;
    const std::vector<WindowFile> windows = mWindow_Files(sFolder, master, board, bNumbers);
    struct Case {
        const char* sKind;
        std::string sColors, sLights; // the bytes in a colour file and in the lights' file
        std::string sColors_Told, sLights_Told;
    };
    const std::string sNone = "No colour was taken from it: the window shows its default colours.";
    const std::string sHidden = "The referee numbers were not taken from it: they stay hidden.";
    const Case cases[] = {
        {"emptied", "", "", "The file is damaged: it is empty.\n" + sNone,
         "The file is damaged: it is empty.\n" + sHidden},
        {"random bytes", mBytes("&HFF\r\n\x93\x01\xfe&\x00\r\n"), "1\x02\r\n",
         "The file is damaged: line 2 holds a byte that is not text (0x01).\n" + sNone,
         "The file is damaged: line 1 holds a byte that is not text (0x02).\n" + sHidden},
        {"out of range", "&HFF\r\n&H1000000\r\n", " 2 \r\n",
         "The file is damaged: line 2 (\"&H1000000\") lies beyond the colours &H0 to &HFFFFFF.\n" + sNone,
         "The file is damaged: line 1 (\" 2 \") is neither 1 nor 0.\n" + sHidden},
        {"not a colour", "&HFF\r\nblue\r\n", "yes\r\n",
         "The file is damaged: line 2 (\"blue\") is not a colour.\n" + sNone,
         "The file is damaged: line 1 (\"yes\") is neither 1 nor 0.\n" + sHidden},
        {"stray line break", "&HFF\r\n&H0\r\r\n", " 1 \r\r\n",
         "The file is damaged: line 2 holds a stray line break.\n" + sNone,
         "The file is damaged: line 1 holds a stray line break.\n" + sHidden},
    };
    for (const WindowFile& w : windows)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(w.sWindow) + ", " + c.sKind);
            const bool bLights = std::string(w.sWindow) == "lights";
            const std::string& sBytes = bLights ? c.sLights : c.sColors;
            for (const auto& e : fs::directory_iterator(sFolder))
                fs::remove(e.path());
            services.errors.clear();
            mPut(w.sPath, sBytes);
            w.read();
            EXPECT_TRUE(w.defaults());
            ASSERT_EQ(services.errors.size(), 1u);
            const std::string& sBox = services.errors[0];
            EXPECT_EQ(sBox.rfind("ERROR in procedure " + w.sWhere + "|Color File Name: " + w.sPath + "\n", 0),
                      0u)
                << sBox;
            EXPECT_NE(sBox.find(bLights ? c.sLights_Told : c.sColors_Told), std::string::npos) << sBox;
            const std::string sKept =
                fs::path(w.sPath).replace_extension().string() + "_damaged_20261214_100000.txt";
            EXPECT_NE(
                sBox.find("\nIt is kept as " + sKept + " for inspection; the next save writes a new one."),
                std::string::npos)
                << sBox;
            // The window's next save does not replace the damaged file, and reads back silently.
            EXPECT_FALSE(fs::exists(w.sPath));
            w.save();
            EXPECT_EQ(mGet(sKept), sBytes);
            services.errors.clear();
            w.read();
            EXPECT_TRUE(services.errors.empty()) << services.errors.front();
            EXPECT_TRUE(fs::exists(w.sPath));
        }
}

// A file cut short in its last line is told and kept aside too, but what it holds is read as the
// reading rule takes it: the colours before the cut stay the operator's.
TEST_F(DamagedColorFile, CutShortIsToldAndReadAsFarAsItGoes) {
    mPut(gsTLY_Color_File_Path(sFolder), "&HFF0000\r\n&HFF");
    TallyMasterColors master;
    gTLY_Read_Color_File(sFolder, master);
    EXPECT_EQ(master.mlColor_Background, 0xFF0000);
    EXPECT_EQ(master.mlColor_Clock_Text, 0xFF);
    EXPECT_EQ(master.mlColor_Clock_Background, 0xFFFFFF);
    ASSERT_EQ(services.errors.size(), 1u);
    EXPECT_NE(services.errors[0].find("The file is damaged: line 2 has no line end: the file was cut short.\n"
                                      "Colours 1 to 2 were taken from it, the last from the cut line, which "
                                      "may be incomplete; the others keep their defaults.\nIt is kept as "),
              std::string::npos)
        << services.errors[0];

    services.errors.clear();
    const std::string sLights = sFolder + "/Colors_DLB_01.txt";
    mPut(sLights, " 1");
    bool bNumbers = false;
    EXPECT_TRUE(gbRead_Referee_Numbers_File(sLights, bNumbers));
    EXPECT_TRUE(bNumbers);
    ASSERT_EQ(services.errors.size(), 1u);
    EXPECT_NE(
        services.errors[0].find("line 1 has no line end: the file was cut short.\nThe referee numbers are "
                                "shown as its cut line says."),
        std::string::npos)
        << services.errors[0];
    EXPECT_FALSE(fs::exists(sLights));
}

// The routines every window's colour file goes through.
TEST_F(DamagedColorFile, EveryColourFileIsNamedInTheDataFolderAndWrittenWhole) {
    EXPECT_EQ(gsColor_File_Path(sFolder, "TYM"), sFolder + "/Colors_TYM.txt");
    EXPECT_EQ(gsColor_File_Path(sFolder, "ATT_02"), sFolder + "/Colors_ATT_02.txt");

    const std::string sPath = gsColor_File_Path(sFolder, "X");
    mPut(sPath, "&H1\r\n&H2\r\n&H3\r\n&H4\r\n");
    EXPECT_TRUE(gbWrite_Color_File_Lines(sPath, {"&HFF&", " 1 "}, "'frmX: gWrite_Color_File'"));
    EXPECT_EQ(mGet(sPath), "&HFF&\r\n 1 \r\n");
    EXPECT_TRUE(gbWrite_Color_File(sPath, {0xFF, 0x404040}, "'frmX: gWrite_Color_File'"));
    EXPECT_EQ(mGet(sPath), "&HFF\r\n&H404040\r\n");
    EXPECT_TRUE(services.errors.empty());

    // A folder that is not there: the message names the procedure and the file.
    const std::string sNowhere = sFolder + "/missing/Colors_X.txt";
    EXPECT_FALSE(gbWrite_Color_File_Lines(sNowhere, {"&H0&"}, "'frmX: gWrite_Color_File'"));
    ASSERT_EQ(services.errors.size(), 1u);
    EXPECT_NE(services.errors[0].find("ERROR in procedure 'frmX: gWrite_Color_File'"), std::string::npos)
        << services.errors[0];
    EXPECT_NE(services.errors[0].find("Color File Name: " + sNowhere), std::string::npos)
        << services.errors[0];
    EXPECT_FALSE(fs::exists(sNowhere));
}

// Without a data folder no colour file is read or written, least of all at the file system's root.
TEST_F(DamagedColorFile, WithoutADataFolderNoneIsReadOrWritten) {
    EXPECT_EQ(gsColor_File_Path("", "TYM"), "");
    const bool bAt_Root = fs::exists("/Colors_TYM.txt");
    TallyMasterColors colors;
    const TallyMasterColors defaults = colors;
    EXPECT_FALSE(gbTLY_Write_Color_File("", colors));
    EXPECT_EQ(fs::exists("/Colors_TYM.txt"), bAt_Root);
    if (!bAt_Root)
        fs::remove("/Colors_TYM.txt");
    gTLY_Read_Color_File("", colors);
    EXPECT_EQ(gTLY_Color_File_Lines(colors), gTLY_Color_File_Lines(defaults));
    EXPECT_TRUE(services.errors.empty());
}

TEST_F(DamagedColorFile, AFileIsReadWhenItIsThereAndOnlyAFailedReadIsTold) {
    std::string data = "left over";
    EXPECT_FALSE(gbRead_Color_File_Bytes(sFolder + "/Colors_None.txt", data, "'frmX: mRead_Color_File'"));
    EXPECT_TRUE(services.errors.empty());

    const std::string sPath = gsColor_File_Path(sFolder, "X");
    mPut(sPath, mBytes("&HFF\r\n\0\r\n"));
    ASSERT_TRUE(gbRead_Color_File_Bytes(sPath, data, "'frmX: mRead_Color_File'"));
    EXPECT_EQ(data, mBytes("&HFF\r\n\0\r\n"));

    // Something there that cannot be read as a file.
    const std::string sFolder_Path = gsColor_File_Path(sFolder, "Folder");
    fs::create_directory(sFolder_Path);
    EXPECT_FALSE(gbRead_Color_File_Bytes(sFolder_Path, data, "'frmX: mRead_Color_File'"));
    ASSERT_EQ(services.errors.size(), 1u);
    EXPECT_NE(services.errors[0].find("ERROR in procedure 'frmX: mRead_Color_File'"), std::string::npos)
        << services.errors[0];
}

// A FIFO or a link as a window's colour file is never opened nor read through: the reading
// returns at once with one box naming the file and what it is, the window keeps its defaults, and
// its next save replaces the entry itself, never what a link leads to.
TEST_F(DamagedColorFile, AFIFOOrALinkAsAColourFileIsToldAndNeverOpened) {
    QTemporaryDir other;
    const std::string sOutside = other.path().toStdString() + "/outside.txt";
    const std::string sInside = sFolder + "/Colors_CLK_01.txt";
    mPut(sOutside, "&HFF\r\n&HFF00\r\n");
    mPut(sInside, " 1 \r\n");
    TallyMasterColors master;
    std::vector<int32_t> board;
    bool bNumbers = false;
    const std::vector<WindowFile> windows = mWindow_Files(sFolder, master, board, bNumbers);
    for (const WindowFile& w : windows)
        for (test::OtherKind kind :
             {test::OtherKind::Fifo, test::OtherKind::Link_Inside, test::OtherKind::Link_Outside}) {
            SCOPED_TRACE(std::string(w.sWindow) + ", " + test::gsKind_Name(kind));
            ASSERT_TRUE(test::gbPut_Other_Kind(kind, w.sPath, sInside, sOutside));
            services.clear();
            {
                test::NoBlockGuard guard("reading a FIFO or link as colour file");
                w.read();
            }
            EXPECT_TRUE(w.defaults());
            ASSERT_EQ(services.errors.size(), 1u);
            const std::string& sBox = services.errors[0];
            EXPECT_EQ(sBox.rfind("ERROR in procedure " + w.sWhere + "|", 0), 0u) << sBox;
            EXPECT_NE(sBox.find(w.sPath + " " + test::gsKind_Reason(kind)), std::string::npos) << sBox;
            EXPECT_TRUE(test::gbIs_Kind(kind, w.sPath));

            w.save();
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(w.sPath)));
            EXPECT_EQ(mGet(sOutside), "&HFF\r\n&HFF00\r\n");
            EXPECT_EQ(mGet(sInside), " 1 \r\n");
        }
}

TEST(ColorFileValues, ASetsColoursComeInItsFilesLineOrder) {
    struct Pair {
        int32_t lFirst = 1;
        int32_t lSecond = 2;
    };
    const Pair p{0x10, 0x20};
    EXPECT_EQ(gColor_File_Values(p,
                                 [](Pair& c) {
                                     return std::vector<int32_t*>{&c.lSecond, &c.lFirst};
                                 }),
              (std::vector<int32_t>{0x20, 0x10}));
    EXPECT_EQ(gColor_File_Values(p, [](Pair& c) { return std::vector<int32_t*>{&c.lFirst}; }),
              (std::vector<int32_t>{0x10}));
}

TEST(ColorElements, AnElementWithoutTextColourLeavesTheDialogsTextAsItIs) {
    struct Set {
        int32_t lText = 0x11;
        int32_t lBack = 0x22;
        int32_t lHighlight = 0x33;
    };
    const std::array<WindowColorElement<Set>, 2> elements{{
        {"Row", &Set::lText, &Set::lBack, 0xA1, 0xA2},
        {"Highlight", nullptr, &Set::lHighlight, 0, 0xB2},
    }};
    EXPECT_EQ(gsColor_Element_Names_of(elements), (std::vector<std::string>{"", "Row", "Highlight"}));
    Set set;
    giColor_Element = 1;
    gSelect_Color_Element(elements, set);
    EXPECT_EQ(glColor_Text, 0x11);
    EXPECT_EQ(glColor_Background, 0x22);
    EXPECT_EQ(glColor_Text_Default, 0xA1);
    EXPECT_EQ(glColor_Background_Default, 0xA2);

    giColor_Element = 2;
    gSelect_Color_Element(elements, set);
    EXPECT_EQ(glColor_Text, 0x11);
    EXPECT_EQ(glColor_Text_Default, 0xA1);
    EXPECT_EQ(glColor_Background, 0x33);
    EXPECT_EQ(glColor_Background_Default, 0xB2);
    glColor_Text = 0x99;
    glColor_Background = 0x44;
    gStore_Color_Element(elements, set);
    EXPECT_EQ(set.lText, 0x11);
    EXPECT_EQ(set.lHighlight, 0x44);

    // Numbers outside the elements change nothing.
    for (int16_t iElement : {int16_t{0}, int16_t{3}}) {
        giColor_Element = iElement;
        glColor_Background = 0x55;
        gSelect_Color_Element(elements, set);
        gStore_Color_Element(elements, set);
        EXPECT_EQ(glColor_Background, 0x55);
        EXPECT_EQ(set.lBack, 0x22);
        EXPECT_EQ(set.lHighlight, 0x44);
    }
    giColor_Element = 1;
}

} // namespace
} // namespace ty
