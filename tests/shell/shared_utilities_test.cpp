/*
 * Tests the shell's helpers against the real system: folders on disk, a pseudo-terminal as the
 * serial port, and a folder dialog replaced by a handler that gives the answer. Some results
 * depend on the machine, and those expectations are worked out at run time.
 */
#include "shell/shared_utilities.h"

#include <QCoreApplication>
#include <QDir>
#include <filesystem>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include "data_folder/folder_test.h"
#include "platform/folder_dialog.h"
#include "shell/shell_fixture.h"
#include "shell/station_settings.h"

namespace ty {

namespace {
class SharedUtilities : public test::ShellTest {};

std::vector<std::string> mFiles_In(const std::string& sFolder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(sFolder))
        names.push_back(e.path().filename().string());
    // directory_iterator gives names in no set order, so they are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

TEST_F(SharedUtilities, ValidFolderProbesWithoutTouchingAnyFileOfTheFolder) {
    // A file the operator happens to keep under the name the probe once used survives.
    gWrite_File(gsFolder() + "/ABC1234.txt", "keep me");
    EXPECT_TRUE(gbValid_Folder(gsFolder()));
    EXPECT_TRUE(gbValid_Folder("  " + gsFolder() + "  "));
    EXPECT_EQ(gsRead_File(gsFolder() + "/ABC1234.txt"), "keep me");
    // The probe must also leave nothing of its own behind.
    EXPECT_EQ(mFiles_In(gsFolder()), std::vector<std::string>{"ABC1234.txt"});
}

TEST_F(SharedUtilities, InvalidFolders) {
    // "/proc" exists, but no ordinary file can be created in it, so existence alone is not enough.
    for (const std::string& s :
         {std::string(), std::string("   "), gsFolder() + "/missing", std::string("/proc")})
        EXPECT_FALSE(gbValid_Folder(s)) << '"' << s << '"';
    gWrite_File(gsFolder() + "/plain.txt", "x");
    EXPECT_FALSE(gbValid_Folder(gsFolder() + "/plain.txt"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(SharedUtilities, SerialPortProbeOpensAndClosesAPort) {
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    // The master stays open and keeps the port's name valid while the probe opens the slave side
    // by itself.
    close(slave);
    EXPECT_TRUE(gbCOMAvailable(name));
    // Closed again at once: a second probe opens it just as well.
    EXPECT_TRUE(gbCOMAvailable(name));
    close(master);
    EXPECT_FALSE(gbCOMAvailable("/dev/ttyTY_none"));
    EXPECT_FALSE(gbCOMAvailable(""));
}

TEST_F(SharedUtilities, BrowseForFolderGivesTheChoiceOrTheInitialFolder) {
    FolderRequest seen;
    QString sAnswer = "/srv/flags";
    gSet_Folder_Handler([&](const FolderRequest& r) {
        seen = r;
        return sAnswer;
    });
    EXPECT_EQ(gsBrowse_For_Folder(nullptr, "/old/flags", "Select Folder with Flag Images"), "/srv/flags");
    EXPECT_EQ(seen.sPrompt, "Select Folder with Flag Images");
    EXPECT_EQ(seen.sInitial_Folder, "/old/flags");
    sAnswer.clear();
    // An empty answer, as from a cancelled dialog, falls back to the initial folder.
    EXPECT_EQ(gsBrowse_For_Folder(nullptr, "/old/flags", "x"), "/old/flags");
    EXPECT_EQ(gsBrowse_For_Folder(nullptr, "", "x"), "");
    // The handler refers to this test's locals and must be gone before they are.
    gSet_Folder_Handler({});
}

TEST_F(SharedUtilities, DefaultFlagFolderIsTheProgramsFlagsFolderWhenWritable) {
    std::string sFlags = QCoreApplication::applicationDirPath().toStdString() + "/flags";
    bool bMade = std::filesystem::create_directory(sFlags);
    gSet_Default_Flag_Folder();
    EXPECT_EQ(gsFlag_Folder, sFlags + "/");
    // The folder was there before the test, so it is not removed and the second half is skipped.
    if (!bMade)
        return;
    std::filesystem::remove(sFlags);
    gSet_Default_Flag_Folder();
    // Without the program's own folder the result is "/flags/" if this machine has a usable one,
    // otherwise empty.
    EXPECT_EQ(gsFlag_Folder, gbValid_Folder("/flags") ? std::string("/flags/") : std::string());
}

} // namespace ty
