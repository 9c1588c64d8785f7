/*
 * Checks the small text, colour, file and date helpers by comparing what they return with literal
 * values. Only the file check also watches the recorded errors, because a missing file is an
 * ordinary answer there. The date tests cover both directions: writing produces one form, while
 * reading accepts two and has to leave the caller's date alone when it fails.
 */
#include "engine/text_utilities.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "support/other_file_kinds.h"
#include "support/recording_services.h"
#include "support/temporary_folder.h"

namespace ty {
namespace {

TEST(ZeroToBlank, Integer) {
    EXPECT_EQ(gsZero_to_Blank_Integer(0), "");
    EXPECT_EQ(gsZero_to_Blank_Integer(12), "12");
    EXPECT_EQ(gsZero_to_Blank_Integer(-5), "-5");
    EXPECT_EQ(gsZero_to_Blank_Integer(-32768), "-32768");
}

// Zero gives blank text with either flag. With bDash set, -1 becomes a dash whatever the format;
// without it, -1 is formatted like other numbers. Halves do not go to the even digit: 102.5 with
// "0" gives 103, not 102.
TEST(ZeroToBlank, Single) {
    struct Case {
        float sng;
        const char* sFormat;
        bool bDash;
        const char* sText;
    } cases[] = {
        {0, "0", true, ""},
        {0, "0.00", false, ""},
        {-1, "0", true, "-"},
        {-1, "0", false, "-1"},
        {-1, "0.00", true, "-"},
        {-0.5f, "0.00", false, "-0.50"},
        {62.5f, "0.00", false, "62.50"},
        {102.5f, "0", true, "103"},
        {-87, "0", false, "-87"},
        {245.12346f, "0.0000", true, "245.1235"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gsZero_to_Blank_Single(c.sng, c.sFormat, c.bDash), c.sText) << c.sng << " " << c.sFormat;
}

TEST(Colours, SplitAndContrast) {
    int16_t r = -1, g = -1, b = -1;
    // Red is the low byte, so 0x7F123456 splits into 0x56, 0x34 and 0x12, and the 0x7F on top is
    // dropped.
    gLongToRGB(0x7F123456, r, g, b);
    EXPECT_EQ(r, 0x56);
    EXPECT_EQ(g, 0x34);
    EXPECT_EQ(b, 0x12);
    EXPECT_EQ(glMaximum(0x0), 0xFFFFFF);
    EXPECT_EQ(glMaximum(0xFFFFFF), 0);
    // Each colour byte is subtracted from 0xFF: FF, 80 and 40 become 00, 7F and BF.
    EXPECT_EQ(glMaximum(0xFF8040), 0x7FBF);
    EXPECT_EQ(glMaximum(0x808080), 0x7F7F7F);
    EXPECT_EQ(glMaximum(static_cast<int32_t>(0xFF000000)), 0xFFFFFF); // the top byte never reaches the result
}

TEST(FileExists, AnswersWithoutNoise) {
    test::RecordingServices fake;
    test::TemporaryFolder folder("ty_exists_");
    const std::filesystem::path dir = folder.path();
    // An empty path would make the names below relative to the working directory, so stop here.
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir / "here.txt") << "x";
    EXPECT_TRUE(gbFile_Exists((dir / "here.txt").string()));
    EXPECT_FALSE(gbFile_Exists((dir / "missing.txt").string()));
    EXPECT_FALSE(gbFile_Exists((dir / "no_folder" / "missing.txt").string()));
    // A regular file stands where a folder is needed, which the system reports differently from a
    // missing name; the answer must still be false.
    EXPECT_FALSE(gbFile_Exists((dir / "here.txt" / "below_a_file.txt").string()));
    // Looked at, never opened: a FIFO is there, and the call returns without a writer.
    ASSERT_EQ(::mkfifo((dir / "fifo.txt").c_str(), 0666), 0);
    std::filesystem::create_symlink(dir / "here.txt", dir / "link.txt");
    std::filesystem::create_symlink(dir / "missing.txt", dir / "dangling.txt");
    {
        test::NoBlockGuard guard("gbFile_Exists on a FIFO");
        EXPECT_TRUE(gbFile_Exists((dir / "fifo.txt").string()));
    }
    EXPECT_TRUE(gbFile_Exists((dir / "link.txt").string()));
    EXPECT_FALSE(gbFile_Exists((dir / "dangling.txt").string()));
    EXPECT_TRUE(fake.errors.empty());
}

TEST(Dates, WrittenAsDayMonthYear) {
    EXPECT_EQ(gsDate_to_Text(Date{1990, 3, 5}), "5-Mar-1990");
    EXPECT_EQ(gsDate_to_Text(Date{2001, 12, 31}), "31-Dec-2001");
    EXPECT_EQ(gsDate_to_Text(Date{}), "");
}

TEST(Dates, ReadInBothForms) {
    struct Case {
        const char* sText;
        bool bValid;
        Date dt;
    } cases[] = {
        {"5-Mar-1990", true, {1990, 3, 5}},
        {"05-mar-1990", true, {1990, 3, 5}},
        {"9/22/1986", true, {1986, 9, 22}},
        {"12/01/2003", true, {2003, 12, 1}},
        {"29-Feb-2000", true, {2000, 2, 29}},
        {"29-Feb-1900", false, {}},
        {"31-Apr-1990", false, {}},
        {"22/9/1986", false, {}},
        {"5-March-1990", false, {}},
        {"5-Mar-90", false, {}},
        {"", false, {}},
        {"1990", false, {}},
        {"5-Mar-1990x", false, {}},
    };
    for (const Case& c : cases) {
        // A recognisable date goes in, so a refused text that still wrote to dt would show.
        Date dt{1, 1, 1};
        EXPECT_EQ(gbText_to_Date(c.sText, dt), c.bValid) << c.sText;
        EXPECT_EQ(dt, (c.bValid ? c.dt : Date{1, 1, 1})) << c.sText;
    }
}

} // namespace
} // namespace ty
