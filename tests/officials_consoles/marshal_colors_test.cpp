// The Marshal's colour set and its colour file "Colors_MAR.txt": defaults, the file's twelve
// lines, reading back short, long and odd files, and a failed write.

#include "officials_consoles/marshal_colors.h"

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "engine/engine_state.h"
#include "support/recording_services.h"

namespace ty {
namespace {

class MarshalColorFile : public ::testing::Test {
protected:
    std::string mPath() const { return gsMAR_Color_File_Path(msFolder()); }
    std::string msFolder() const { return dir.path().toStdString(); }
    void mWrite(const std::string& sText) const { std::ofstream(mPath(), std::ios::binary) << sText; }
    std::string msRead() const {
        std::ifstream in(mPath(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    QTemporaryDir dir;
    test::RecordingServices fake;
};

TEST_F(MarshalColorFile, DefaultsWriteTheTwelveDesignLines) {
    ASSERT_TRUE(gbMAR_Write_Color_File(msFolder(), MarshalColors{}));
    EXPECT_EQ(mPath(), msFolder() + "/Colors_MAR.txt");
    EXPECT_EQ(msRead(),
              "&H0\r\n&H0\r\n&HFFFFFF\r\n&H80FFFF\r\n&HFFFFFF\r\n&H80FF80\r\n&H80FFFF\r\n&HD0D0FF\r\n"
              "&HFF0000\r\n&HFF00\r\n&H0\r\n&HFF\r\n");
    // Written and read back, the set is the same.
    MarshalColors read;
    read.mlColor_Background = 0x123456;
    gMAR_Read_Color_File(msFolder(), read);
    EXPECT_EQ(read, MarshalColors{});
}

TEST_F(MarshalColorFile, EveryColourTravelsThroughItsOwnLine) {
    MarshalColors written;
    int32_t lValue = 0x010101;
    for (int32_t* p : gMAR_File_Colors(written))
        *p = lValue += 0x020202;
    ASSERT_TRUE(gbMAR_Write_Color_File(msFolder(), written));
    MarshalColors read;
    gMAR_Read_Color_File(msFolder(), read);
    EXPECT_EQ(read, written);
}

TEST_F(MarshalColorFile, ReadingStopsAtAnEmptyLineAndAfterTwelve) {
    struct Case {
        const char* sName;
        std::string sText;
        int32_t lBackground, lAttempt_Text, lNo_Lift_Background;
    };
    const Case cases[] = {
        // An empty fifth line: colours 1 to 4 from the file, 5 to 12 keep their defaults.
        {"empty fifth", "&H1\r\n&H2\r\n&H3\r\n&H4\r\n\r\n&H6\r\n", 1, 0xD0D0FF, 0xFF},
        // Fourteen lines: the last two are not read.
        {"fourteen",
         "&H1\r\n&H2\r\n&H3\r\n&H4\r\n&H5\r\n&H6\r\n&H7\r\n&H8\r\n&H9\r\n&HA\r\n&HB\r\n&HC\r\n&HD\r\n&HE\r\n",
         1, 8, 0xC},
        // A line with blanks and a lower-case prefix is a colour.
        {"blanks and lower case", "  &hff  \r\n", 0xFF, 0xD0D0FF, 0xFF},
        // A line holding no colour: the file is damaged, and none of its colours is taken.
        {"no colour", "  &hff  \r\nxyz\r\n", 0, 0xD0D0FF, 0xFF},
        // An empty file: nothing changes.
        {"empty file", "", 0, 0xD0D0FF, 0xFF},
    };
    for (const Case& c : cases) {
        mWrite(c.sText);
        MarshalColors colors;
        gMAR_Read_Color_File(msFolder(), colors);
        EXPECT_EQ(colors.mlColor_Background, c.lBackground) << c.sName;
        EXPECT_EQ(colors.mlColor_Attempt_Text, c.lAttempt_Text) << c.sName;
        EXPECT_EQ(colors.mlColor_No_Lift_Background, c.lNo_Lift_Background) << c.sName;
    }
    // The damaged files, the empty one and the one with a line that is no colour, were told.
    ASSERT_EQ(fake.errors.size(), 2u);
    EXPECT_NE(fake.errors[0].find("The file is damaged: line 2 (\"xyz\") is not a colour."),
              std::string::npos)
        << fake.errors[0];
    EXPECT_NE(fake.errors[1].find("The file is damaged: it is empty."), std::string::npos) << fake.errors[1];
}

TEST_F(MarshalColorFile, NoFileKeepsTheDefaultsQuietly) {
    MarshalColors colors;
    colors.mlColor_Title_Text = 0x445566;
    gMAR_Read_Color_File(msFolder(), colors);
    EXPECT_EQ(colors.mlColor_Title_Text, 0x445566);
    EXPECT_TRUE(fake.errors.empty());
    EXPECT_FALSE(std::filesystem::exists(mPath()));
}

TEST_F(MarshalColorFile, AFailedWriteIsReportedWithTheFileAndLeavesNoTrace) {
    const std::string sFolder = msFolder() + "/missing";
    EXPECT_FALSE(gbMAR_Write_Color_File(sFolder, MarshalColors{}));
    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_EQ(fake.errors[0].substr(0, fake.errors[0].find('|')),
              "ERROR in procedure 'frmMarshal: gWrite_Color_File'");
    EXPECT_NE(fake.errors[0].find("Color File Name: " + sFolder + "/Colors_MAR.txt"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(sFolder));
}

TEST_F(MarshalColorFile, ElementsPairTheDialogsItemsWithTheSet) {
    const auto& e = gMAR_Color_Elements();
    const std::vector<std::string> names = gsColor_Element_Names_of(e);
    EXPECT_EQ(names, (std::vector<std::string>{"", "Title Row", "Odd Row", "Even Row", "Next Weight",
                                               "Attempt", "Good Lift", "No Lift", "Clock"}));
    MarshalColors c;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(e[i].pBackground, &MarshalColors::mlColor_Background) << e[i].sName;
    // Each element's defaults are the set's defaults.
    for (const MarshalColorElement& x : e) {
        EXPECT_EQ(c.*(x.pText), x.lText_Default) << x.sName;
        EXPECT_EQ(c.*(x.pBackground), x.lBackground_Default) << x.sName;
    }
    EXPECT_EQ(e[7].pText, &MarshalColors::mlColor_Clock_Text);
    EXPECT_EQ(e[7].pBackground, &MarshalColors::mlColor_Clock_Background);
}

} // namespace
} // namespace ty
