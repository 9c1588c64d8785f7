// The station's check before a file of the data folder is read: each read and each look for a
// file there asks it first, and while it refuses (the folder's disk or share went, or does not
// answer) nothing of the folder is read or found, the read failing with the check's own error.
// Files outside the folder are neither asked about nor refused.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <utility>

#include "data_folder_fixture.h"
#include "engine/data_folder_checks.h"
#include "engine/text_files.h"
#include "engine/text_utilities.h"

namespace ty {
namespace {

namespace fs = std::filesystem;

// The error the test's check refuses with: no file system gives these words.
const EngineError kRefused{68, "Device unavailable (the test's folder cannot be read now)"};

class ReadCheck : public test::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        gsData_Folder = (dir / "Ax_TY").string();
        fs::create_directories(gsData_Folder);
        fs::create_directories(dir / "elsewhere");
        previous = std::exchange(gData_Folder_Room().bMay_Read, [this](EngineError& error) {
            ++iAsked;
            if (!bReadable)
                error = kRefused;
            return bReadable;
        });
    }
    void TearDown() override {
        gData_Folder_Room().bMay_Read = previous;
        DataFolderTest::TearDown();
    }

    DataFolderReadCheck previous;
    bool bReadable = false;
    int iAsked = 0;
};

// A settings file, a colour file, a session file and the working copy, each in the data folder
// and its copy outside it. While the folder cannot be read, the read fails with the check's error
// and gives no byte, a read by lines the same, and the look for the file finds none; each asks
// the check once. The copy outside is read and found without a question. Once the folder can be
// read, the same calls read and find the file, still asking first.
TEST_F(ReadCheck, NoFileOfTheFolderIsReadOrFoundWhileTheCheckRefuses) {
    for (const char* sName : {"TY_Admin.txt", "Colors_TYM.txt", "SESS07RED_D.txt", "CURRENT_D.txt"}) {
        SCOPED_TRACE(sName);
        const std::string sContent = std::string("what ") + sName + " holds\r\n";
        const std::string sIn = gsData_Folder + "/" + sName;
        const std::string sOut = (dir / "elsewhere" / sName).string();
        test::gPut(sIn, sContent);
        test::gPut(sOut, sContent);
        bReadable = false;
        iAsked = 0;

        std::string data = "left from before";
        EngineError error{};
        EXPECT_FALSE(gbRead_File_Bytes(sIn, data, error)) << "read while the folder cannot be read";
        EXPECT_EQ(error.iNumber, kRefused.iNumber);
        EXPECT_EQ(error.sDescription, kRefused.sDescription);
        EXPECT_EQ(data, "");
        EXPECT_EQ(iAsked, 1) << "the read did not ask the check once";

        std::vector<std::string> lines{"left from before"};
        error = {};
        EXPECT_FALSE(gbRead_Text_Lines(sIn, lines, error));
        EXPECT_EQ(error.iNumber, kRefused.iNumber);
        EXPECT_TRUE(lines.empty());
        EXPECT_EQ(iAsked, 2);

        EXPECT_FALSE(gbFile_Exists(sIn)) << "found while the folder cannot be read";
        EXPECT_EQ(iAsked, 3) << "the look for the file did not ask the check once";

        EXPECT_TRUE(gbRead_File_Bytes(sOut, data, error)) << error.sDescription;
        EXPECT_EQ(data, sContent);
        EXPECT_TRUE(gbFile_Exists(sOut));
        EXPECT_EQ(iAsked, 3) << "a file outside the folder was asked about";

        bReadable = true;
        EXPECT_TRUE(gbRead_File_Bytes(sIn, data, error)) << error.sDescription;
        EXPECT_EQ(data, sContent);
        EXPECT_TRUE(gbFile_Exists(sIn));
        EXPECT_EQ(iAsked, 5);
    }
}

} // namespace
} // namespace ty
