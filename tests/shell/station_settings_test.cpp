/*
 * Checks how a station finds its data folder and reads and writes the settings file in it.
 * mFind_Admin_Folder sets gsData_Folder, gsAdmin_File and the list of folders passed over;
 * mRead_Admin_File turns the file's lines into globals, and gWrite_Admin_File turns the globals
 * back into lines. A reset empties the file's path, so a search has to come between it and a read
 * or a save. Message boxes land in boxes and error reports in fake.errors, which lets a test tell
 * a silent outcome from a reported one.
 */
#include "shell/station_settings.h"

#include <QDir>
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>

#include "data_folder/folder_passed_over.h"
#include "engine/engine_state.h"
#include "shell/shell_fixture.h"
#include "support/other_file_kinds.h"

namespace ty {

namespace {

// Sets environment variables for one test and puts them back afterwards.
class EnvGuard {
public:
    void set(const char* sName, const std::string& sValue) {
        remember(sName);
        qputenv(sName, QByteArray::fromStdString(sValue));
    }
    void unset(const char* sName) {
        remember(sName);
        qunsetenv(sName);
    }
    // Runs at the end of a test or of one pass of a loop, so that each case starts from the
    // environment the process had and not from the case before. A null value means that the
    // variable was not set, which differs from set but empty.
    ~EnvGuard() {
        for (auto& [name, value] : saved) {
            if (value.isNull())
                qunsetenv(name.c_str());
            else
                qputenv(name.c_str(), value);
        }
    }

private:
    // Keeps the first value seen for a name. A case may set HOME to a missing folder and then to
    // its own folder; saving again at the second call would put the missing folder back at the
    // end.
    void remember(const char* sName) {
        for (auto& s : saved)
            if (s.first == sName)
                return;
        saved.emplace_back(sName, qgetenv(sName));
    }
    std::vector<std::pair<std::string, QByteArray>> saved;
};

class StationSettings : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The reset comes before the search because it empties gsAdmin_File, which the search then
        // fills.
        gInitialize_Global_Variables();
        giMy_Task = 0;
        mFind_Admin_Folder();
    }
    // Writes the settings file with these lines, resets and reads it.
    void read(const std::string& sText) {
        // Written first, while gsAdmin_File still holds the path; the reset on the next line
        // empties it and the search finds it again.
        gWrite_File(gsAdmin_File, sText);
        gInitialize_Global_Variables();
        mFind_Admin_Folder();
        mRead_Admin_File();
    }
};

} // namespace

TEST_F(StationSettings, DataFolderIsAxTYInTYFOLDER) {
    EXPECT_EQ(gsData_Folder, gsFolder() + "/Ax_TY");
    EXPECT_EQ(gsAdmin_File, gsFolder() + "/Ax_TY/TY_Admin.txt");
    EXPECT_TRUE(std::filesystem::is_directory(gsData_Folder));
}

// A TYFOLDER whose last part is already Ax_TY is the data folder itself, so the search must not
// nest a second one inside it.
TEST_F(StationSettings, TYFOLDERThatIsAlreadyAxTYGetsNoSubFolder) {
    std::string sAx = gsFolder() + "/Ax_TY";
    std::filesystem::create_directory(sAx);
    EnvGuard env;
    env.set("TYFOLDER", sAx);
    mFind_Admin_Folder();
    EXPECT_EQ(gsData_Folder, sAx);
    EXPECT_FALSE(std::filesystem::exists(sAx + "/Ax_TY"));
}

TEST_F(StationSettings, SearchFallsBackThroughProfileTempAndCurrentFolder) {
    // Each case leaves one candidate writable; the search must land on it.
    std::string base = gsFolder();
    for (const char* s : {"/user/Documents", "/home/My Documents", "/temp", "/tmpdir", "/tmp2", "/cwd"})
        std::filesystem::create_directories(base + s);
    std::filesystem::create_directories(base + "/user");
    std::filesystem::create_directories(base + "/home");
    const std::string missing = base + "/missing";
    struct Case {
        const char* sWhat;
        std::vector<std::pair<const char*, std::string>> env;
        std::string sExpected;
    };
    // Each case names the variables that lead to a usable folder. The last one names none, which
    // leaves the current folder as the end of the search.
    const std::vector<Case> cases = {
        {"USERPROFILE Documents", {{"USERPROFILE", base + "/user"}}, base + "/user/Documents/Ax_TY"},
        {"HOME My Documents", {{"HOME", base + "/home"}}, base + "/home/My Documents/Ax_TY"},
        {"TEMP", {{"TEMP", base + "/temp"}}, base + "/temp/Ax_TY"},
        {"TMPDIR for TEMP", {{"TMPDIR", base + "/tmpdir"}}, base + "/tmpdir/Ax_TY"},
        {"TMP", {{"TMP", base + "/tmp2"}}, base + "/tmp2/Ax_TY"},
        {"current folder", {}, base + "/cwd/Ax_TY"},
    };
    auto cwd = std::filesystem::current_path();
    for (const Case& c : cases) {
        EnvGuard env;
        // Start with no usable candidate: TYFOLDER and HOME name a folder that does not exist, and
        // the others are unset. The case's own variables are then laid over this.
        env.set("TYFOLDER", missing);
        for (const char* v : {"USERPROFILE", "TEMP", "TMPDIR", "TMP"})
            env.unset(v);
        env.set("HOME", missing);
        for (const auto& [name, value] : c.env)
            env.set(name, value);
        // The current folder belongs to the whole process, so it is changed just for the search
        // and put back before any check can fail.
        std::filesystem::current_path(base + "/cwd");
        mFind_Admin_Folder();
        std::filesystem::current_path(cwd);
        EXPECT_EQ(gsData_Folder, c.sExpected) << c.sWhat;
        EXPECT_TRUE(std::filesystem::is_directory(c.sExpected)) << c.sWhat;
    }
}

// An unset variable must drop out of the search. Joined as an empty text it would give
// "/Documents", a folder at the root, and that would then appear among the folders passed over.
TEST_F(StationSettings, AProfileVariableThatIsNotSetGivesNoFolderAtTheRoot) {
    const std::string base = gsFolder();
    EnvGuard env;
    env.set("TYFOLDER", base + "/missing");
    for (const char* v : {"USERPROFILE", "HOME", "TEMP", "TMP"})
        env.unset(v);
    // The one usable candidate, so the search ends here and does not reach the current folder.
    env.set("TMPDIR", base);
    mFind_Admin_Folder();
    EXPECT_EQ(gsData_Folder, base + "/Ax_TY");
    std::vector<std::string> passed;
    for (const PassedOverFolder& p : gFolders_Passed_Over)
        passed.push_back(p.sFolder);
    // TYFOLDER's folder is the sole entry: the unset variables added none.
    EXPECT_EQ(passed, std::vector<std::string>{base + "/missing"});
}

TEST_F(StationSettings, AFolderTYFOLDERNamesThatIsPassedOverIsToldOnceAtStart) {
    const std::string base = gsFolder();
    std::filesystem::create_directories(base + "/next");
    gWrite_File(base + "/plain.txt", "x");
    // Folders that pass the folder test but whose data folder cannot be made or used.
    for (const char* s : {"/dangling", "/loop", "/file"})
        std::filesystem::create_directories(base + s);
    // The link's target does not exist, as with a share that is not mounted. The search must pass
    // the folder over and not create the target.
    std::filesystem::create_symlink(base + "/share/Ax_TY", base + "/dangling/Ax_TY");
    // A link to itself, which the system reports as too many levels of links.
    std::filesystem::create_symlink(base + "/loop/Ax_TY", base + "/loop/Ax_TY");
    gWrite_File(base + "/file/Ax_TY", "x");
    struct Case {
        const char* sWhat;
        std::string sTYFOLDER; // empty: not set
        // The reason the box gives; empty: no box.
        std::string sWhy;
    };
    const std::vector<Case> cases = {
        {"missing", base + "/missing", "it does not exist (No such file or directory)"},
        {"a file", base + "/plain.txt", "it is not a folder (Not a directory)"},
        {"blank", "   ", "it is blank"},
        {"Ax_TY a link to a share not mounted", base + "/dangling",
         "its data folder " + base + "/dangling/Ax_TY is a link to " + base +
             "/share/Ax_TY, which does not exist (a share that is not mounted leaves it so) (No such file or "
             "directory)"},
        {"Ax_TY a link loop", base + "/loop",
         "its data folder " + base +
             "/loop/Ax_TY is a link that leads round in a loop of links (Too many levels of symbolic links)"},
        {"Ax_TY a file", base + "/file",
         "its data folder " + base + "/file/Ax_TY is not a folder (Not a directory)"},
        {"usable", base, ""},
        {"not set", "", ""},
    };
    for (const Case& c : cases) {
        EnvGuard env;
        // An empty text stands for "not set" here. The blank case uses three spaces, which is a
        // set variable and does get a box.
        if (c.sTYFOLDER.empty())
            env.unset("TYFOLDER");
        else
            env.set("TYFOLDER", c.sTYFOLDER);
        for (const char* v : {"USERPROFILE", "TEMP", "TMP"})
            env.unset(v);
        // HOME leads nowhere and TMPDIR names "/next", so a search that passes TYFOLDER over ends
        // at base/next/Ax_TY.
        env.set("HOME", base + "/missing");
        env.set("TMPDIR", base + "/next");
        boxes.clear();
        // The search itself says nothing: the station selection repeats it each time it comes up.
        mFind_Admin_Folder();
        EXPECT_TRUE(boxes.empty()) << c.sWhat;
        // Only the usable case names base itself. The others, including the one where TYFOLDER is
        // not set, end at the folder TMPDIR names.
        const std::string sUsed = c.sTYFOLDER == base ? base + "/Ax_TY" : base + "/next/Ax_TY";
        EXPECT_EQ(gsData_Folder, sUsed) << c.sWhat;
        // Creating the link's target would put the station's files on the local disk, under the
        // place where the share belongs.
        EXPECT_FALSE(std::filesystem::exists(base + "/share")) << c.sWhat;
        // Telling is a step of its own, and it uses the list of passed-over folders that the last
        // search left behind.
        gTell_TYFOLDER_Passed_Over();
        if (c.sWhy.empty()) {
            EXPECT_TRUE(boxes.empty()) << c.sWhat;
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u) << c.sWhat;
        EXPECT_EQ(boxes[0].kind, MsgBoxKind::Warning) << c.sWhat;
        EXPECT_EQ(boxes[0].sTitle, "TYFOLDER Not Used") << c.sWhat;
        const std::string sText = boxes[0].sText.toStdString();
        for (const std::string& sPart :
             {"The folder " + c.sTYFOLDER + " that TYFOLDER names cannot be used: " + c.sWhy + ".",
              "The program uses the data folder " + sUsed + " instead"})
            EXPECT_NE(sText.find(sPart), std::string::npos) << c.sWhat << "\n" << sText;
    }
}

// A relative TYFOLDER is taken from the current folder once, at the search: the data folder, the
// settings file and the boxes name it in full, and so still name it once the current folder
// changes.
TEST_F(StationSettings, ARelativeTYFOLDERIsNamedInFull) {
    const std::string base = gsFolder();
    std::filesystem::create_directories(base + "/rel");
    std::filesystem::create_directories(base + "/next");
    struct Case {
        const char* sTYFOLDER;
        std::string sUsed;
        std::string sPassed_Over; // the folder the box names; empty: no box
    };
    // "rel" and "./rel//" name the same folder and must give the same path, without the dot or the
    // extra slashes. "gone" does not exist, so the search moves on to TMPDIR's folder and the box
    // names base/gone.
    const std::vector<Case> cases = {
        {"rel", base + "/rel/Ax_TY", ""},
        {"./rel//", base + "/rel/Ax_TY", ""},
        {"gone", base + "/next/Ax_TY", base + "/gone"},
    };
    const auto cwd = std::filesystem::current_path();
    for (const Case& c : cases) {
        EnvGuard env;
        env.set("TYFOLDER", c.sTYFOLDER);
        for (const char* v : {"USERPROFILE", "TEMP", "TMP"})
            env.unset(v);
        env.set("HOME", base + "/no-home");
        env.set("TMPDIR", base + "/next");
        boxes.clear();
        // The current folder is base during the search alone. A path kept as "rel/Ax_TY" would
        // lead somewhere else by the time it is checked.
        std::filesystem::current_path(base);
        mFind_Admin_Folder();
        std::filesystem::current_path(cwd);
        EXPECT_EQ(gsData_Folder, c.sUsed) << c.sTYFOLDER;
        EXPECT_EQ(gsAdmin_File, c.sUsed + "/TY_Admin.txt") << c.sTYFOLDER;
        gTell_TYFOLDER_Passed_Over();
        if (c.sPassed_Over.empty()) {
            EXPECT_TRUE(boxes.empty()) << c.sTYFOLDER;
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u) << c.sTYFOLDER;
        EXPECT_NE(boxes[0].sText.toStdString().find("The folder " + c.sPassed_Over +
                                                    " that TYFOLDER names cannot be used: it does not exist"),
                  std::string::npos)
            << boxes[0].sText.toStdString();
    }
}

TEST_F(StationSettings, WithoutADataFolderNothingIsReadOrWritten) {
    // Every folder the search looks in passes the folder test, and none can hold a data folder.
    const std::string base = gsFolder();
    for (const char* s : {"/ty", "/home/Documents", "/temp", "/cwd"})
        std::filesystem::create_directories(base + s);
    // The four folders each block Ax_TY in their own way: a link to nothing, a link to itself, a
    // plain file, and again a link to nothing.
    std::filesystem::create_symlink(base + "/share/Ax_TY", base + "/ty/Ax_TY");
    std::filesystem::create_symlink(base + "/home/Documents/Ax_TY", base + "/home/Documents/Ax_TY");
    gWrite_File(base + "/temp/Ax_TY", "x");
    std::filesystem::create_symlink(base + "/gone/Ax_TY", base + "/cwd/Ax_TY");
    EnvGuard env;
    env.set("TYFOLDER", base + "/ty");
    env.set("HOME", base + "/home");
    env.set("TMPDIR", base + "/temp");
    for (const char* v : {"USERPROFILE", "TEMP", "TMP"})
        env.unset(v);
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(base + "/cwd");
    mFind_Admin_Folder();
    std::filesystem::current_path(cwd);

    EXPECT_EQ(gsData_Folder, "");
    EXPECT_EQ(gsAdmin_File, "");
    std::vector<std::string> passed;
    // Each entry is flattened to "folder|data folder|error number", so one comparison covers the
    // content and the order of the search.
    for (const PassedOverFolder& p : gFolders_Passed_Over)
        passed.push_back(p.sFolder + "|" + p.sData_Folder + "|" + std::to_string(p.iError));
    // The order is TYFOLDER, the two folders under HOME, TMPDIR and the current folder. "My
    // Documents" does not exist at all, so no data folder was tried in it and the middle part
    // stays empty, which gives the "||".
    const std::vector<std::string> expected = {
        base + "/ty|" + base + "/ty/Ax_TY|" + std::to_string(ENOENT),
        base + "/home/Documents|" + base + "/home/Documents/Ax_TY|" + std::to_string(ELOOP),
        base + "/home/My Documents||" + std::to_string(ENOENT),
        base + "/temp|" + base + "/temp/Ax_TY|" + std::to_string(ENOTDIR),
        base + "/cwd|" + base + "/cwd/Ax_TY|" + std::to_string(ENOENT)};
    EXPECT_EQ(passed, expected);
    // The start is refused with this text, so the TYFOLDER box is not shown as well.
    const std::string sText = gsNo_Data_Folder_Text();
    // Just the start of each reason is checked, for the first and the last folder of the search.
    for (const std::string& sPart :
         {std::string("No data folder can be used"),
          "\n" + base + "/ty (TYFOLDER): its data folder " + base + "/ty/Ax_TY is a link to",
          "\n" + base + "/cwd: its data folder " + base + "/cwd/Ax_TY is a link to " + base + "/gone/Ax_TY"})
        EXPECT_NE(sText.find(sPart), std::string::npos) << sPart << "\n" << sText;
    gTell_TYFOLDER_Passed_Over();
    EXPECT_TRUE(boxes.empty());

    // The settings file is neither read nor written, at the root or anywhere.
    const bool bAt_Root = std::filesystem::exists("/TY_Admin.txt");
    // Differs from the start value 1440, so finding it unchanged further down shows that the read
    // did not touch the settings.
    glTCP_Port = 1450;
    gWrite_Admin_File();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(std::filesystem::exists("/TY_Admin.txt"), bAt_Root);
    // Removes a file that a failed check above would have left at the root; one that was there
    // before the test stays.
    if (!bAt_Root)
        std::filesystem::remove("/TY_Admin.txt");
    mRead_Admin_File();
    EXPECT_EQ(glTCP_Port, 1450);
    EXPECT_TRUE(boxes.empty());
    // Neither the search nor the save may have made the places the links lead to.
    EXPECT_FALSE(std::filesystem::exists(base + "/share"));
    EXPECT_FALSE(std::filesystem::exists(base + "/gone"));
}

TEST_F(StationSettings, NoFileKeepsEveryStartValue) {
    // The search makes the data folder but no settings file, so this is the state of a station's
    // first start.
    ASSERT_FALSE(std::filesystem::exists(gsAdmin_File));
    mRead_Admin_File();
    EXPECT_EQ(giMy_Task, 0);
    EXPECT_EQ(glTCP_Port, 1440);
    EXPECT_EQ(giSession_Source, 2);
    EXPECT_EQ(giCard_Type, 1);
    EXPECT_EQ(giCompetition_Year, 2026);
    EXPECT_EQ(giFollow_Oneself_Minutes, 2);
    EXPECT_FALSE(gbAURF);
    // -1 marks an extra window slot as free.
    EXPECT_EQ(gTask_Window_Placements[1].iTask, -1);
    EXPECT_EQ(gTask_Window_Placements[2].iTask, -1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(StationSettings, ReadsEveryKey) {
    // Only the first colon ends the key, so FOLDER keeps "C:\\Upload:x" whole. WIND and MEET split
    // further, but their last field takes the rest of the line with its colons: "NO:x" and "Hall
    // B: day 2".
    read(
        "TASK:5\r\nPORT:1450\r\nSOURCE:NET\r\nFOLDER:C:\\Upload:x\r\nTLY_IP:10.200.0.1\r\nTLY_NAME:master\r\n"
        "TLY_IP_PREVIOUS:10.200.0.9\r\nTLY_NAME_PREVIOUS:old\r\nPLATFORM:RED\r\n"
        "WIND:6:2:100:200:3000:4000:NO:x\r\nCARD:1\r\nMEET:2025:Nationals:Hall B: day 2\r\nAURF:Yes\r\n"
        "FLAG:/srv/flags/\r\nCOMM:3\r\nCOMSET:9600,n,8,1\r\nFOLLOW:3\r\n");
    EXPECT_EQ(giMy_Task, 5);
    EXPECT_EQ(glTCP_Port, 1450);
    EXPECT_EQ(giSession_Source, 1);
    EXPECT_EQ(gsSource_Folder, "C:\\Upload:x");
    EXPECT_EQ(gsTLY_IP, "10.200.0.1");
    EXPECT_EQ(gsTLY_Name, "master");
    EXPECT_EQ(gsTLY_IP_Previous, "10.200.0.9");
    EXPECT_EQ(gsTLY_Name_Previous, "old");
    EXPECT_EQ(gsMy_Platform, "RED");
    // The first WIND line goes to slot 1. Its numbers are task, window state, top, left, height
    // and width, in that order.
    const TaskWindowPlacement& p = gTask_Window_Placements[1];
    EXPECT_EQ(p.iTask, 6);
    EXPECT_EQ(p.iWindowState, 2);
    EXPECT_EQ(p.lTop, 100);
    EXPECT_EQ(p.lLeft, 200);
    EXPECT_EQ(p.lHeight, 3000);
    EXPECT_EQ(p.lWidth, 4000);
    EXPECT_EQ(gsTask_Parameters[1], "NO:x");
    EXPECT_EQ(giCompetition_Year, 2025);
    EXPECT_EQ(gsCompetition_Name, "Nationals");
    EXPECT_EQ(gsCompetition_Detail, "Hall B: day 2");
    EXPECT_TRUE(gbAURF);
    EXPECT_EQ(gsFlag_Folder, "/srv/flags/");
    EXPECT_EQ(gSerial_Interface.iCom_Port, 3);
    EXPECT_EQ(gsSerial_Settings, "9600,n,8,1");
    EXPECT_EQ(giFollow_Oneself_Minutes, 3);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(StationSettings, ValueRulesOfSingleKeys) {
    struct Case {
        const char* sLine;
        std::function<bool()> check;
    };
    // Halves round to the even number: 1441.5 gives 1442, but 1440.5 gives 1440. SOURCE is
    // compared exactly with FOLDER, and the other spellings tried here, even "folder", give 1.
    // Keys must be in capitals, so "task:5" is skipped, while the Yes of AURF may be in either
    // case. PORT:99999 is read as it stands, although it lies outside the range the damage message
    // gives.
    const std::vector<Case> cases = {
        {"TASK:12", [] { return giMy_Task == 0; }},
        {"TASK:-1", [] { return giMy_Task == 0; }},
        {"TASK:x", [] { return giMy_Task == 0; }},
        {"TASK:11", [] { return giMy_Task == 11; }},
        {"PORT:1441.5", [] { return glTCP_Port == 1442; }},
        {"PORT:1440.5", [] { return glTCP_Port == 1440; }},
        {"PORT:99999", [] { return glTCP_Port == 99999; }},
        {"SOURCE:net", [] { return giSession_Source == 1; }},
        {"SOURCE:FOLDER", [] { return giSession_Source == 2; }},
        {"SOURCE:folder", [] { return giSession_Source == 1; }},
        {"AURF:yEs", [] { return gbAURF; }},
        {"AURF:Y", [] { return !gbAURF; }},
        {"AURF:True", [] { return !gbAURF; }},
        {"CARD:2", [] { return giCard_Type == 1; }},
        {"MEET:1899:Cup:Detail",
         [] {
             // 1899 is below the first accepted year, 1900, so the year stays at 2026, while the
             // name and the detail are still taken.
             return giCompetition_Year == 2026 && gsCompetition_Name == "Cup" &&
                    gsCompetition_Detail == "Detail";
         }},
        {"MEET:3000:12:34",
         [] {
             // 3000 is the last accepted year. "12" and "34" are numbers and are not taken as name
             // or detail.
             return giCompetition_Year == 3000 && gsCompetition_Name.empty() && gsCompetition_Detail.empty();
         }},
        {"MEET:2024",
         [] {
             // The missing parts stay empty and do not make the year invalid.
             return giCompetition_Year == 2024 && gsCompetition_Name.empty() && gsCompetition_Detail.empty();
         }},
        {"MEET:abc:Cup:", [] { return giCompetition_Year == 2026 && gsCompetition_Name == "Cup"; }},
        {"task:5", [] { return giMy_Task == 0; }},
        {"PLATFORM:  Blue  ", [] { return gsMy_Platform == "Blue"; }},
        {"FOLLOW", [] { return giFollow_Oneself_Minutes == 2; }},
        {"FOLLOW:0", [] { return giFollow_Oneself_Minutes == 2; }},
        {"FOLLOW:3", [] { return giFollow_Oneself_Minutes == 3; }},
    };
    for (const Case& c : cases) {
        // Put back for each case, because several of them check that a refused TASK leaves 0 in
        // place.
        giMy_Task = 0;
        read(std::string(c.sLine) + "\r\n");
        EXPECT_TRUE(c.check()) << c.sLine;
    }
    // Complaints about a file's content go to fake.errors, so this covers the plain message boxes
    // alone.
    EXPECT_TRUE(boxes.empty());
}

// Lines may end in a bare line feed. The second PORT wins with 1451, and the empty third line
// stops the reading, so TASK and FOLLOW keep 0 and 2.
TEST_F(StationSettings, AnEmptyLineEndsTheReadingAndALaterKeyOverrides) {
    read("PORT:1450\nPORT:1451\n\nTASK:3\nFOLLOW:3\n");
    EXPECT_EQ(glTCP_Port, 1451);
    EXPECT_EQ(giMy_Task, 0);
    EXPECT_EQ(giFollow_Oneself_Minutes, 2);
}

// Only slots 1 and 2 are filled from the file. The first two lines take them, the third finds no
// free slot and is dropped, and slot 0 stays untouched.
TEST_F(StationSettings, WindowLinesFillTheFirstFreeExtraSlots) {
    read("WIND:4:0:1:2:3:4:\r\nWIND:5:1:5:6:7:8:A\r\nWIND:7:0:9:9:9:9:B\r\n");
    EXPECT_EQ(gTask_Window_Placements[1].iTask, 4);
    EXPECT_EQ(gTask_Window_Placements[2].iTask, 5);
    EXPECT_EQ(gTask_Window_Placements[2].iWindowState, 1);
    EXPECT_EQ(gsTask_Parameters[1], "");
    EXPECT_EQ(gsTask_Parameters[2], "A");
    EXPECT_EQ(gTask_Window_Placements[0].iTask, -1);
}

TEST_F(StationSettings, ANumberTooLargeStopsTheReadingWithTheErrorBox) {
    read("PORT:1450\r\nTASK:99999\r\nFOLLOW:3\r\n");
    EXPECT_EQ(glTCP_Port, 1450);
    EXPECT_EQ(giFollow_Oneself_Minutes, 2);
    ASSERT_EQ(fake.errors.size(), 1u);
    // rfind with position 0 can match at the start only, so this asks whether the text begins with
    // the given words.
    EXPECT_EQ(
        fake.errors[0].rfind("ERROR in procedure 'frmAdmin: mRead_Admin_File'|Error number 6: Overflow\n", 0),
        0u)
        << fake.errors[0];
    EXPECT_NE(fake.errors[0].find("Admin File Name: " + gsAdmin_File), std::string::npos);
    EXPECT_NE(fake.errors[0].find("line 2: the reading stopped there"), std::string::npos);
    // The message also lists FOLLOW, which was valid but came after the point where the reading
    // stopped.
    EXPECT_NE(fake.errors[0].find("took their defaults: TASK, FOLLOW."), std::string::npos) << fake.errors[0];
}

// Every kind of damage (the file emptied, cut short, filled with bytes no text holds, given values
// the writer never writes) gets one message that names the file, says what is wrong where and
// which settings took their defaults or were read as what; the file is kept aside under a new
// name, so the next save does not replace it, and the station goes on with what was read.
TEST_F(StationSettings, ADamagedFileIsNamedKeptAsideAndTheStationGoesOn) {
    struct Case {
        const char* sKind;
        std::string sBytes;
        std::vector<std::string> told; // parts of the message
        std::function<bool()> check;   // the settings as read
    };
    // Damage does not always mean a default. The cut "PORT:14" is told as out of range and still
    // read as 14, and window state 5 is kept too, while a bad TASK, AURF or FOLLOW falls back. The
    // random bytes are given with their length, 25, because a plain literal would end at the zero
    // byte inside "PORT".
    const std::vector<Case> cases = {
        {"emptied",
         "",
         {"The file is damaged:\nit is empty", "Every setting took its default."},
         [] { return giMy_Task == 0 && glTCP_Port == 1440 && giFollow_Oneself_Minutes == 2; }},
        {"cut short in a value",
         "TASK:3\r\nPORT:14",
         {"line 2: it has no line end: the file was cut short",
          "line 2: PORT \"14\" is not a port of the valid range (1435 to 1469)", "read as: PORT:14.",
          "The other settings were read from it."},
         [] { return giMy_Task == 3 && glTCP_Port == 14; }},
        {"cut short in a key",
         "TASK:3\r\nPORT:1450\r\nSOU",
         {"line 3: it has no line end",
          "line 3: \"SOU\" is not a setting of this file; the line was skipped"},
         [] { return giMy_Task == 3 && glTCP_Port == 1450 && giSession_Source == 2; }},
        {"random bytes",
         std::string("TASK:4\r\n\x93\x01\xff:\x02\x7f\r\nPO\x00RT:9\r\n", 25),
         {"line 2: it holds a byte that is not text (0x01)",
          "line 3: it holds a byte that is not text (0x00)"},
         [] { return giMy_Task == 4 && glTCP_Port == 1440; }},
        {"values out of range",
         "TASK:12\r\nSOURCE:net\r\nAURF:Y\r\nFOLLOW:7\r\nMEET:1899:Cup:\r\nWIND:4:5:0:0:1:1:\r\n",
         {"line 1: TASK \"12\" is not a task number (0 to 11)",
          "line 2: SOURCE \"net\" is neither NET nor FOLDER", "line 3: AURF \"Y\" is neither Yes nor No",
          "line 4: FOLLOW \"7\" is not a follow-oneself time in minutes (2 to 3)",
          "line 5: MEET \"1899\" is not a year (1900 to 3000)",
          "line 6: WIND \"5\" is not a window state (0 to 2)", "took their defaults: TASK, AURF, FOLLOW.",
          "read as: SOURCE:NET, WIND:4:5:0:0:1:1:, MEET:2026:Cup:."},
         [] { return giMy_Task == 0 && giSession_Source == 1 && giFollow_Oneself_Minutes == 2; }},
        {"lines the writer never writes",
         "PORT:1450\r\ntask:5\r\nPORT:1451\r\nFOLLOW\r\n\r\nTASK:3\r\n",
         {"line 2: \"task\" is not a setting of this file", "line 3: PORT again (line 1 has it too)",
          "line 4: FOLLOW has no \":\" and so no value",
          "line 5 is empty: the reading stopped there and the lines after it were not read",
          "took their defaults: TASK, FOLLOW.", "read as: PORT:1451."},
         [] { return glTCP_Port == 1451 && giMy_Task == 0 && giFollow_Oneself_Minutes == 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sKind);
        fake.errors.clear();
        // Clears away the copy kept by the case before. The expected name has a fixed time in it,
        // so each case needs that name to be free.
        std::filesystem::remove_all(gsData_Folder);
        std::filesystem::create_directory(gsData_Folder);
        giMy_Task = 0; // as the selection window chooses its first role before reading
        // A single read has to report everything at once: the check below allows exactly one error
        // for all the damage in the file.
        read(c.sBytes);
        EXPECT_TRUE(c.check());
        ASSERT_EQ(fake.errors.size(), 1u);
        const std::string& sBox = fake.errors[0];
        EXPECT_EQ(sBox.rfind("ERROR in procedure 'frmAdmin: mRead_Admin_File'|", 0), 0u) << sBox;
        EXPECT_NE(sBox.find("Admin File Name: " + gsAdmin_File + "\n"), std::string::npos) << sBox;
        for (const std::string& sTold : c.told)
            EXPECT_NE(sBox.find(sTold), std::string::npos) << sTold << "\n" << sBox;

        // Kept aside whole, and named in the message; the next save writes a file of its own.
        const std::string sKept = gsData_Folder + "/TY_Admin_damaged_20261214_100000.txt";
        EXPECT_NE(sBox.find("It is kept as " + sKept + " for inspection"), std::string::npos) << sBox;
        // The damaged file was moved, not copied, so its old name is free for the next save.
        EXPECT_FALSE(std::filesystem::exists(gsAdmin_File));
        gWrite_Admin_File();
        EXPECT_TRUE(std::filesystem::exists(gsAdmin_File));
        // Compared after the save, byte for byte: neither the reading nor the new file changed
        // what was kept.
        EXPECT_EQ(gsRead_File(sKept), c.sBytes);
    }
}

// A FIFO or a link as the settings file is never opened nor read through: the reading returns
// at once, one box names the file and what it is, the start values stand, and the next save
// replaces the entry itself, never what a link leads to.
TEST_F(StationSettings, AFIFOOrALinkAsTheSettingsFileIsToldAndNeverOpened) {
    namespace fs = std::filesystem;
    // One target lies beside the data folder and the other in it, so that a link is refused
    // wherever it leads.
    const fs::path outside = fs::path(gsData_Folder).parent_path() / "outside.txt";
    const fs::path inside = fs::path(gsData_Folder) / "Colors_TYM.txt";
    // The targets hold valid settings with other values than the start ones. A read through a link
    // would show as task 7 or 8.
    gWrite_File(outside.string(), "TASK:7\r\nPORT:1450\r\n");
    gWrite_File(inside.string(), "TASK:8\r\n");
    for (test::OtherKind kind :
         {test::OtherKind::Fifo, test::OtherKind::Link_Inside, test::OtherKind::Link_Outside}) {
        SCOPED_TRACE(test::gsKind_Name(kind));
        ASSERT_TRUE(test::gbPut_Other_Kind(kind, gsAdmin_File, inside, outside));
        fake.errors.clear();
        gInitialize_Global_Variables();
        mFind_Admin_Folder();
        giMy_Task = 0;
        {
            // Opening a FIFO to read waits until someone opens it to write, which would hang the
            // station. The guard's scope covers the read alone.
            test::NoBlockGuard guard("mRead_Admin_File with a FIFO or link as settings file");
            mRead_Admin_File();
        }
        EXPECT_EQ(giMy_Task, 0);
        EXPECT_EQ(glTCP_Port, 1440);
        ASSERT_EQ(fake.errors.size(), 1u);
        const std::string& sBox = fake.errors[0];
        EXPECT_EQ(sBox.rfind("ERROR in procedure 'frmAdmin: mRead_Admin_File'|", 0), 0u) << sBox;
        EXPECT_NE(sBox.find(gsAdmin_File + " " + test::gsKind_Reason(kind)), std::string::npos) << sBox;
        // Unlike a damaged file, the entry is not moved aside; it stays until the next save
        // replaces it.
        EXPECT_TRUE(test::gbIs_Kind(kind, gsAdmin_File));

        gWrite_Admin_File();
        // symlink_status looks at the entry itself. The plain status would follow a link and call
        // it a regular file even if it had not been replaced.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(gsAdmin_File)));
        EXPECT_EQ(gsRead_File(outside.string()), "TASK:7\r\nPORT:1450\r\n");
        EXPECT_EQ(gsRead_File(inside.string()), "TASK:8\r\n");
    }
}

TEST_F(StationSettings, FilesTheWriterCouldHaveWrittenReadWithoutAWord) {
    // These look unusual but count as sound: bare line feeds, an empty last line with nothing
    // after it, "yes" in small letters, CARD:2, spaces around a name, an empty COMSET, and files
    // that hold just a few of the keys.
    for (const std::string& sFile : {std::string("TASK:3\r\nPORT:1450\r\n"), std::string("FOLLOW:3\n\n"),
                                     std::string("WIND:4:0:1:2:3:4:\r\nWIND:5:1:5:6:7:8:A:b\r\nCARD:2\r\n"),
                                     std::string("AURF:yes\r\nMEET:2025: Cup :x\r\nCOMM:3\r\nCOMSET:\r\n")}) {
        read(sFile);
        // The streamed part runs only if the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(fake.errors.empty()) << sFile << fake.errors.front();
        // The file is still in place and unchanged; a sound file is not moved aside or rewritten
        // by the reading.
        EXPECT_EQ(gsRead_File(gsAdmin_File), sFile);
    }
}

TEST_F(StationSettings, WritesEveryLineInItsOrder) {
    giMy_Task = 4;
    glTCP_Port = 1469;
    giSession_Source = 1;
    gsSource_Folder = "/srv/upload";
    gsTLY_IP = "10.200.0.1";
    gsTLY_Name = "master";
    gsMy_Platform = "A";
    // Slot 1 stays free, so a single WIND line is expected, with the fields in the order of this
    // initializer. A negative top must keep its sign.
    gTask_Window_Placements[2] = TaskWindowPlacement{11, 2, -10, 20, 3000, 4000};
    gsTask_Parameters[2] = "Yes";
    giCompetition_Year = 2026;
    gsCompetition_Name = "Open";
    gbAURF = true;
    gsFlag_Folder = "/flags/";
    gSerial_Interface.iCom_Port = 2;
    gsSerial_Settings = "9600,n,8,1";
    giFollow_Oneself_Minutes = 3;
    gWrite_Admin_File();
    // An empty setting still gets its line, as TLY_IP_PREVIOUS does, and an empty detail leaves
    // the closing colon of MEET. Lines end in a carriage return and a line feed.
    EXPECT_EQ(
        gsRead_File(gsAdmin_File),
        "TASK:4\r\nPORT:1469\r\nSOURCE:NET\r\nFOLDER:/srv/upload\r\nTLY_IP:10.200.0.1\r\nTLY_NAME:master\r\n"
        "TLY_IP_PREVIOUS:\r\nTLY_NAME_PREVIOUS:\r\nPLATFORM:A\r\nWIND:11:2:-10:20:3000:4000:Yes\r\n"
        "CARD:1\r\nMEET:2026:Open:\r\nAURF:Yes\r\nFLAG:/flags/\r\nCOMM:2\r\nCOMSET:9600,n,8,1\r\n"
        "FOLLOW:3\r\n");
}

TEST_F(StationSettings, NoSerialPortMeansNoCommLinesAndWindowsComeBackInSlotOne) {
    // Port 0 means no serial port: the COMM line is left out even though serial settings are
    // present.
    gSerial_Interface.iCom_Port = 0;
    gsSerial_Settings = "9600,n,8,1";
    gTask_Window_Placements[2] = TaskWindowPlacement{8, 0, 1, 2, 3, 4};
    gWrite_Admin_File();
    std::string s = gsRead_File(gsAdmin_File);
    EXPECT_EQ(s.find("COMM"), std::string::npos);
    EXPECT_NE(s.find("SOURCE:FOLDER\r\n"), std::string::npos);
    EXPECT_NE(s.find("AURF:No\r\n"), std::string::npos);

    gInitialize_Global_Variables();
    mFind_Admin_Folder();
    mRead_Admin_File();
    // A WIND line does not say which slot it came from, so the window saved from slot 2 returns in
    // slot 1, the first free one.
    EXPECT_EQ(gTask_Window_Placements[1].iTask, 8);
    EXPECT_EQ(gTask_Window_Placements[2].iTask, -1);
}

TEST_F(StationSettings, AFailedWriteShowsTheBoxAndLeavesNoFile) {
    // The folders on this path do not exist and the writer does not make them, so the save fails
    // before there is a file.
    gsAdmin_File = gsFolder() + "/no/such/folder/TY_Admin.txt";
    gWrite_Admin_File();
    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_EQ(fake.errors[0].rfind("ERROR in procedure 'frmAdmin: gWrite_Admin_File'|Error number 76: ", 0),
              0u)
        << fake.errors[0];
    EXPECT_NE(fake.errors[0].find("\nAdmin File Name: " + gsAdmin_File), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(gsAdmin_File));
}

} // namespace ty
