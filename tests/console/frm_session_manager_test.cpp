// The session manager: its two lists and status line, opening and closing a session, moving
// sessions by drag and drop between the data folder and the Director's folder, and the folder
// view in which the Director's folder is chosen.

#include <QCoreApplication>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <utility>

#include "console/frm_session_manager.h"
#include "console/modal_wait.h"
#include "console_fixture.h"
#include "data_folder/data_folder_lock.h"
#include "data_folder/data_folder_reach.h"
#include "engine/athlete_arrays.h"
#include "engine/athlete_data_string.h"
#include "engine/data_folder_checks.h"
#include "engine/engine_state.h"
#include "engine/session_status.h"
#include "engine/text_files.h"
#include "platform/colors.h"
#include "platform/descriptor_paths.h"
#include "platform/file_system_questions.h"
#include "platform/held_for_act.h"
#include "platform/share_wait.h"
#include "shell/station_settings.h"
#include "support/data_folder_room_swap.h"
#include "support/held_lane.h"
#include "support/share_watchdog.h"

namespace ty {
namespace {

namespace fs = std::filesystem;

// A file system held by a test is not given up as silent meanwhile.
struct LongSilence {
    LongSilence() : before(gSet_File_System_Silence(std::chrono::seconds(120))) {}
    ~LongSilence() { gSet_File_System_Silence(before); }
    std::chrono::milliseconds before;
};

class SessionManager : public test::ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        sDirector = dir.path().toStdString() + "/director";
        fs::create_directory(sDirector);
        gsSource_Folder = sDirector;
        gSet_Modal_Wait_Handler([this](QDialog& d) { modal.push_back(d.objectName().toStdString()); });
        // The drag: entered, moved over and released on drop_on (nowhere when it is empty).
        gSet_Session_Drag_Handler([this](QDrag& drag) {
            if (during_drag)
                during_drag(drag);
            if (!drop_on)
                return;
            QMimeData* data = drag.mimeData();
            const QPoint p = drop_on->viewport()->rect().center();
            QDragEnterEvent enter(p, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(drop_on->viewport(), &enter);
            QDragMoveEvent move(p, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(drop_on->viewport(), &move);
            QDropEvent drop(p, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(drop_on->viewport(), &drop);
        });
    }
    void TearDown() override {
        gSet_Session_Drag_Handler({});
        gSet_Modal_Wait_Handler({});
        gsSource_Folder.clear();
        ConsoleTest::TearDown();
    }
    static std::vector<AthleteRecord> mGroup(int16_t iSession, const std::string& sPlatform) {
        return test::gGroup(iSession, sPlatform, 2);
    }
    static std::string mAthlete_Text(int16_t iSession, const std::string& sPlatform) {
        std::string sText;
        for (const AthleteRecord& a : mGroup(iSession, sPlatform)) {
            std::string sLine;
            gWrite_Athlete_Data_to_String(a, sLine);
            sText += sLine + "\r\n";
        }
        return sText;
    }
    void mStore(int16_t iSession, const std::string& sPlatform, const std::string& sName) {
        gWrite_Athletes(sName, mGroup(iSession, sPlatform));
    }
    void mDirector_File(const std::string& sName, const std::string& sText) const {
        std::ofstream(sDirector + "/" + sName, std::ios::binary) << sText;
    }
    bool mDirector_Has(const std::string& sName) const { return fs::exists(sDirector + "/" + sName); }
    static std::vector<std::string> mItems(const QListWidget* list) {
        std::vector<std::string> items;
        for (int i = 0; i < list->count(); ++i)
            items.push_back(list->item(i)->text().toStdString());
        return items;
    }
    static std::string mSelected(const QListWidget* list) {
        const QListWidgetItem* item = list->currentItem();
        return item && item->isSelected() ? item->text().toStdString() : std::string();
    }
    // A press (and release) on the item with that text.
    static void mPress(SessionList* list, const std::string& sText) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().toStdString() == sText) {
                const QPoint p = list->visualItemRect(list->item(i)).center();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, p);
                return;
            }
        ADD_FAILURE() << "no item " << sText;
    }
    // Data folder: sessions 3 A and 7 RED; Director's folder: 5 B and files that are no sessions.
    frmTransfer& mShown() {
        mStore(3, "A", "SESS03A_D.txt");
        mStore(7, "RED", "SESS07RED_D.txt");
        mDirector_File("SESS05B_D.txt", mAthlete_Text(5, "B"));
        mDirector_File("SESS05B_J.txt", "roster");
        mDirector_File("SESS00X_D.txt", mAthlete_Text(0, "X"));
        mDirector_File("SESS09y_d.txt", mAthlete_Text(9, "y"));
        mDirector_File("notes.txt", "no session");
        frmTransfer& t = gfrmTransfer();
        t.gActivate();
        return t;
    }

    std::string sDirector;
    std::vector<std::string> modal;
    SessionList* drop_on = nullptr;
    std::function<void(QDrag&)> during_drag;
};

TEST_F(SessionManager, ListsAndTheStatusLineWithNothingSelected) {
    frmTransfer& t = mShown();
    EXPECT_TRUE(t.isVisible());
    EXPECT_EQ(modal, std::vector<std::string>{"frmTransfer"});
    EXPECT_EQ(t.windowTitle(), "Manage Sessions");
    EXPECT_EQ(t.lblTitle->text(), "Manage Sessions");
    EXPECT_EQ(mItems(t.lstAvailable), (std::vector<std::string>{"3 A", "7 RED"}));
    EXPECT_EQ(mItems(t.lstSource), std::vector<std::string>{"5 B"});
    EXPECT_EQ(t.lblSourceFolder->text().toStdString(), sDirector);
    EXPECT_EQ(t.lblSessionTitle->text(), "Selected Session:");
    EXPECT_EQ(t.lblSession->text(), "none");
    EXPECT_EQ(glBack_Color(t.lblSession), 0xC0C0FF);
    EXPECT_TRUE(t.cmdOpen->isHidden());
    EXPECT_TRUE(t.cmdClose->isHidden());
    EXPECT_FALSE(t.cmdBrowse->isHidden());
    EXPECT_TRUE(t.cmdSelect->isHidden());
    EXPECT_TRUE(t.dirSourceFolder->isHidden());
    EXPECT_FALSE(t.lblDragDrop->isHidden());
    for (ControlLine* line : {t.lineArrowShaft, t.lineArrowLeftTop, t.lineArrowLeftBottom,
                              t.lineArrowRightTop, t.lineArrowRightBottom})
        EXPECT_FALSE(line->isHidden());
    EXPECT_TRUE(t.lstAvailable->acceptDrops());
    EXPECT_TRUE(t.lstSource->acceptDrops());
    gSave_Picture(&t, "frmTransfer_manage");
}

TEST_F(SessionManager, AnUploadedSessionAppearsInTheShownList) {
    frmTransfer& t = mShown();
    mStore(9, "Z", "SESS09Z_D.txt");
    gRefresh_Stored_Sessions();
    EXPECT_EQ(mItems(t.lstAvailable), (std::vector<std::string>{"3 A", "7 RED", "9 Z"}));

    // Not shown: the status table alone is rebuilt.
    t.hide();
    mStore(4, "Y", "SESS04Y_D.txt");
    gRefresh_Stored_Sessions();
    EXPECT_EQ(mItems(t.lstAvailable).size(), 3u);
    bool bListed = false;
    for (const SessionStatus& row : gSession_Status_Table)
        bListed = bListed || (row.iSession == 4 && row.sPlatform == "Y");
    EXPECT_TRUE(bListed);
}

TEST_F(SessionManager, TheHintAndArrowsFollowWhichListHasItems) {
    frmTransfer& t = gfrmTransfer();
    t.gActivate();
    EXPECT_TRUE(t.lblDragDrop->isHidden());
    EXPECT_TRUE(t.lineArrowShaft->isHidden());

    mDirector_File("SESS05B_D.txt", mAthlete_Text(5, "B"));
    t.gActivate();
    EXPECT_FALSE(t.lblDragDrop->isHidden());
    EXPECT_FALSE(t.lineArrowShaft->isHidden());
    EXPECT_FALSE(t.lineArrowRightTop->isHidden()); // towards the stored sessions
    EXPECT_TRUE(t.lineArrowLeftTop->isHidden());
}

TEST_F(SessionManager, AnEmptyFolderSettingUsesTheCurrentFolder) {
    gsSource_Folder.clear();
    frmTransfer& t = gfrmTransfer();
    t.gActivate();
    EXPECT_EQ(t.gsSource_Folder_in_Use(), QDir::currentPath().toStdString());
    EXPECT_EQ(t.lblSourceFolder->text(), QDir::currentPath());
}

TEST_F(SessionManager, TheOpenSessionIsInNeitherListAndCanBeClosed) {
    mStore(5, "B", "SESS05B_D.txt");
    mDirector_File("SESS05B_D.txt", mAthlete_Text(5, "B"));
    frmTallyMaster* m = gStart_Master(false);
    ASSERT_NE(m, nullptr);
    gsSource_Folder = sDirector; // the start read the settings over it
    giSession_Number = 5;
    gsSession_Platform = "B";
    m->gTLY_Open_Session();
    ASSERT_EQ(giCompetition_Status, 1);

    frmTransfer& t = gfrmTransfer();
    t.gActivate();
    EXPECT_TRUE(mItems(t.lstAvailable).empty());
    EXPECT_TRUE(mItems(t.lstSource).empty());
    EXPECT_EQ(t.lblSessionTitle->text(), "Currently Opened Session:");
    EXPECT_EQ(t.lblSession->text(), "5 B");
    EXPECT_EQ(glBack_Color(t.lblSession), 0x80FFFF);
    EXPECT_FALSE(t.cmdClose->isHidden());
    EXPECT_TRUE(t.cmdOpen->isHidden());
    gSave_Picture(&t, "frmTransfer_open_session");

    QTest::mouseClick(t.cmdClose, Qt::LeftButton);
    EXPECT_EQ(giSession_Number, 0);
    EXPECT_TRUE(t.isVisible());
    EXPECT_EQ(mItems(t.lstAvailable), std::vector<std::string>{"5 B"});
    EXPECT_EQ(t.lblSessionTitle->text(), "Selected Session:");
    EXPECT_EQ(t.lblSession->text(), "none");
}

TEST_F(SessionManager, AClickOnAStoredSessionSelectsItForOpening) {
    frmTallyMaster* m = gNew_Window();
    frmTransfer& t = mShown();
    drop_on = t.lstAvailable; // released where it was pressed
    mPress(t.lstAvailable, "7 RED");
    EXPECT_EQ(mSelected(t.lstAvailable), "7 RED");
    EXPECT_EQ(t.giDrag_Origin(), 0); // both lists were filled again
    EXPECT_EQ(t.lblSession->text(), "7 RED");
    EXPECT_EQ(glBack_Color(t.lblSession), 0xC0FFC0);
    EXPECT_FALSE(t.cmdOpen->isHidden());
    EXPECT_TRUE(fs::exists(gsPath("SESS07RED_D.txt")));

    // A refresh keeps the selection while the session is listed.
    t.gDisplay_Available_Session_List();
    EXPECT_EQ(mSelected(t.lstAvailable), "7 RED");

    QTest::mouseClick(t.cmdOpen, Qt::LeftButton);
    EXPECT_EQ(giSession_Number, 7);
    EXPECT_EQ(gsSession_Platform, "RED");
    EXPECT_EQ(giAthlete_Count, 2);
    EXPECT_FALSE(t.isVisible());
    EXPECT_EQ(m->windowTitle(), "   Session: 7   Platform: RED");
}

// Open Session reads the session it opens, and not the list of stored sessions again for a window
// that goes: its calls to the data folder do not grow with the sessions stored there (on a share that
// answers each call late, every call more is that much longer).
TEST_F(SessionManager, OpenSessionAsksTheFolderNoMoreForEachStoredSession) {
    frmTallyMaster* m = gStart_Master(false);
    ASSERT_NE(m, nullptr);
    const DataFolderCalls station = gData_Folder_Room().bRun_Calls;
    ASSERT_TRUE(station);
    int nCalls = 0;
    test::RoomSwap counted(&DataFolderRoom::bRun_Calls,
                           [&nCalls, station](std::function<void()> fCalls, EngineError& error, bool bWait) {
                               ++nCalls;
                               return station(std::move(fCalls), error, bWait);
                           });
    const auto mOpen_7 = [&] {
        frmTransfer& t = mShown();
        drop_on = t.lstAvailable;
        mPress(t.lstAvailable, "7 RED");
        nCalls = 0;
        QTest::mouseClick(t.cmdOpen, Qt::LeftButton);
        EXPECT_EQ(giSession_Number, 7);
        return nCalls;
    };
    // Each after a close: the first open of a run finds the folder as the master's start left it.
    mOpen_7();
    m->gTLY_Close_Session();
    const int nFew = mOpen_7();
    m->gTLY_Close_Session();
    for (int16_t iSession = 10; iSession < 30; ++iSession)
        mStore(iSession, "Z", "SESS" + std::to_string(iSession) + "Z_D.txt");
    const int nMany = mOpen_7();
    EXPECT_GT(nFew, 0);
    EXPECT_EQ(nMany, nFew) << "Open Session asked the folder more with 20 more sessions stored";
}

// A stored session whose group file is damaged is listed in light red with what is wrong as its
// tip; selected, it is called damaged and offers no Open, which would only be refused. Neither
// the showing nor a refresh raises a box.
TEST_F(SessionManager, ADamagedStoredSessionIsListedAsDamagedAndNotOfferedToOpen) {
    gNew_Window();
    // Held as the program holds it, reached through the lock's descriptor: the tip names the
    // folder where it is.
    ASSERT_TRUE(gbTake_Data_Folder());
    ASSERT_NE(gsData_Folder, gsFolder());
    std::string sText = mAthlete_Text(8, "RED");
    sText.insert(sText.find("ALPHA") + 2, ":");
    gWrite_File("SESS08RED_D.txt", sText);
    frmTransfer& t = mShown();
    t.gDisplay_Available_Session_List();
    ASSERT_EQ(mItems(t.lstAvailable), (std::vector<std::string>{"3 A", "7 RED", "8 RED"}));
    const QListWidgetItem* damaged = t.lstAvailable->item(2);
    EXPECT_EQ(damaged->background().style(), Qt::SolidPattern);
    EXPECT_EQ(glColor_Value(damaged->background().color()), 0xC0C0FF);
    const std::string sTip =
        gsPath("SESS08RED_D.txt") +
        " is damaged: line 1 holds 78 fields where an athlete has 77\n\nThe results recorded in "
        "this session since it was delivered are in this file: mend it to keep them (an athlete a "
        "line, 77 fields each ended by \":\"; every line ends in CR LF, so use an editor that keeps "
        "them). Getting the session from the Zuviduvarez Uziruraz again gives it back as it was "
        "delivered, without those results; move this file out of the data folder first, as an "
        "upload is not stored over a damaged file.";
    EXPECT_EQ(damaged->toolTip().toStdString(), sTip);
    EXPECT_EQ(t.lstAvailable->item(1)->background().style(), Qt::NoBrush);
    EXPECT_TRUE(t.lstAvailable->item(1)->toolTip().isEmpty());

    drop_on = t.lstAvailable;
    mPress(t.lstAvailable, "8 RED");
    EXPECT_EQ(mSelected(t.lstAvailable), "8 RED");
    EXPECT_EQ(t.lblSessionTitle->text(), "Damaged Session:");
    EXPECT_EQ(t.lblSession->text(), "8 RED");
    EXPECT_EQ(glBack_Color(t.lblSession), 0xC0C0FF);
    EXPECT_TRUE(t.cmdOpen->isHidden());
    gSave_Picture(&t, "frmTransfer_damaged_session");

    mPress(t.lstAvailable, "7 RED");
    EXPECT_EQ(t.lblSessionTitle->text(), "Selected Session:");
    EXPECT_FALSE(t.cmdOpen->isHidden());

    // Copies of the same file kept aside when it was found damaged before: the tip names the
    // newest; a copy of another session's file is not named.
    gWrite_File("SESS08RED_D_damaged_20261201_090000.txt", sText);
    gWrite_File("SESS08RED_D_damaged_20261214_100000.txt", sText);
    gWrite_File("SESS07RED_D_damaged_20261215_100000.txt", sText);
    t.gDisplay_Available_Session_List();
    EXPECT_EQ(t.lstAvailable->item(2)->toolTip().toStdString(),
              sTip + "\nAn older copy, kept aside when this file was found damaged before: " +
                  gsPath("SESS08RED_D_damaged_20261214_100000.txt") +
                  ". It lacks what was recorded after it: mend this file rather than restore that copy.");
    EXPECT_TRUE(fake.errors.empty()) << fake.errors[0];
}

// The remedy in the tip fits what the damaged entry is: a garbled file holds the results and is
// mended; a link's target belongs in its place; a pipe holds nothing, so an older copy kept aside
// is then the best left. Each with and without such an older copy. The folder is held as the program
// holds it, reached through its descriptor: a link's target is named where a person finds it,
// a relative one taken from the folder where the link is.
TEST_F(SessionManager, TheDamagedFilesRemedyFitsTheKindOfDamage) {
    ASSERT_TRUE(gbTake_Data_Folder());
    ASSERT_NE(gsData_Folder, gsFolder());
    enum class Kind { Garbled, Link, Relative_Link, Fifo };
    const std::string sGet_Again =
        " Getting the session from the Zuviduvarez Uziruraz again gives it back as it "
        "was delivered, without those results; ";
    const std::string sOlder_Copy = "SESS08RED_D_damaged_20261214_100000.txt";
    struct Row {
        const char* sName;
        Kind kind;
        bool bOlder;
        std::string sRemedy; // the tip after the damage and its blank line
    };
    const std::string sTarget = gsPath("elsewhere.txt");
    const std::string sOlder =
        "\nAn older copy, kept aside when this file was found damaged before: " + gsPath(sOlder_Copy) +
        ". It lacks what was recorded after it";
    const std::string sMend =
        "The results recorded in this session since it was delivered are in this file: mend it to keep them "
        "(an athlete a line, 77 fields each ended by \":\"; every line ends in CR LF, so use an editor that "
        "keeps them)." +
        sGet_Again +
        "move this file out of the data folder first, as an upload is not stored over a damaged file.";
    auto put_target = [&](const std::string& sWhere) {
        return "The program reads no session file through a link, so the results recorded in this session "
               "are "
               "in the file the link points to, " +
               sWhere +
               ", if anywhere: remove the link and put that file here in its place, under the name "
               "SESS08RED_D.txt." +
               sGet_Again +
               "remove the link from the data folder first, as an upload is not stored over a damaged file.";
    };
    const std::string sPut_Target = put_target(sTarget);
    const std::string sRelative = "../elsewhere/SESS01RED_D.txt";
    const std::string sPut_Relative = put_target(dir.path().toStdString() + "/elsewhere/SESS01RED_D.txt");
    const std::string sNothing = "Such an entry holds no results and cannot be mended.";
    const std::vector<Row> rows = {
        {"garbled", Kind::Garbled, false, sMend},
        {"garbled, older copy", Kind::Garbled, true,
         sMend + sOlder + ": mend this file rather than restore that copy."},
        {"link", Kind::Link, false, sPut_Target},
        {"link, older copy", Kind::Link, true,
         sPut_Target + sOlder +
             ": put the file the link points to in its place rather than restore that copy."},
        {"relative link", Kind::Relative_Link, false, sPut_Relative},
        {"relative link, older copy", Kind::Relative_Link, true,
         sPut_Relative + sOlder +
             ": put the file the link points to in its place rather than restore that copy."},
        {"FIFO", Kind::Fifo, false,
         sNothing +
             " Remove it from the data folder: getting the session from the Zuviduvarez Uziruraz again then "
             "gives it back as it was delivered, without the results recorded since."},
        {"FIFO, older copy", Kind::Fifo, true,
         sNothing + " Remove it from the data folder." + sOlder +
             ", but it is the best left: put it here in its place, under the name SESS08RED_D.txt."},
    };
    std::string sGarbled = mAthlete_Text(8, "RED");
    sGarbled.insert(sGarbled.find("ALPHA") + 2, ":");
    gWrite_File("elsewhere.txt", mAthlete_Text(8, "RED"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sName);
        const fs::path entry = gsPath("SESS08RED_D.txt");
        fs::remove(entry);
        fs::remove(gsPath(sOlder_Copy));
        if (row.kind == Kind::Garbled)
            gWrite_File("SESS08RED_D.txt", sGarbled);
        else if (row.kind == Kind::Link)
            fs::create_symlink(sTarget, entry);
        else if (row.kind == Kind::Relative_Link)
            fs::create_symlink(sRelative, entry);
        else
            ASSERT_EQ(::mkfifo(entry.c_str(), 0644), 0);
        if (row.bOlder)
            gWrite_File(sOlder_Copy, sGarbled);
        frmTransfer& t = mShown();
        t.gDisplay_Available_Session_List();
        ASSERT_EQ(mItems(t.lstAvailable), (std::vector<std::string>{"3 A", "7 RED", "8 RED"}));
        const std::string sTip = t.lstAvailable->item(2)->toolTip().toStdString();
        const std::size_t iBreak = sTip.find("\n\n");
        ASSERT_NE(iBreak, std::string::npos) << sTip;
        EXPECT_EQ(sTip.substr(0, iBreak).rfind(entry.string() + " is damaged: ", 0), 0u) << sTip;
        EXPECT_EQ(sTip.substr(iBreak + 2), row.sRemedy);
    }
    fs::remove(gsPath("SESS08RED_D.txt"));
    EXPECT_TRUE(fake.errors.empty()) << fake.errors[0];
}

TEST_F(SessionManager, ARefreshSelectsNothingOnceTheSessionIsGone) {
    frmTransfer& t = mShown();
    drop_on = t.lstAvailable;
    mPress(t.lstAvailable, "3 A");
    ASSERT_EQ(mSelected(t.lstAvailable), "3 A");
    fs::remove(gsPath("SESS03A_D.txt"));
    t.gDisplay_Available_Session_List();
    EXPECT_EQ(mItems(t.lstAvailable), std::vector<std::string>{"7 RED"});
    EXPECT_EQ(mSelected(t.lstAvailable), "");
    EXPECT_EQ(t.lblSession->text(), "none");
}

TEST_F(SessionManager, AClickOnTheDirectorsListClearsTheStoredSelection) {
    frmTransfer& t = mShown();
    drop_on = t.lstAvailable;
    mPress(t.lstAvailable, "3 A");
    drop_on = t.lstSource;
    mPress(t.lstSource, "5 B");
    EXPECT_EQ(mSelected(t.lstSource), "5 B");
    EXPECT_EQ(mSelected(t.lstAvailable), "");
    EXPECT_EQ(t.lblSession->text(), "none");
    EXPECT_TRUE(t.cmdOpen->isHidden());
    EXPECT_TRUE(mDirector_Has("SESS05B_D.txt"));
}

TEST_F(SessionManager, DraggingFromTheDirectorsListMovesTheSessionIn) {
    gWrite_File("Technical_Officials.txt", "old officials");
    mDirector_File("Technical_Officials.txt", "director's officials");
    frmTransfer& t = mShown();
    drop_on = t.lstAvailable;
    mPress(t.lstSource, "5 B");
    EXPECT_EQ(gsRead_File("SESS05B_D.txt"), mAthlete_Text(5, "B"));
    EXPECT_EQ(gsRead_File("SESS05B_J.txt"), "roster");
    EXPECT_EQ(gsRead_File("Technical_Officials.txt"), "director's officials");
    EXPECT_FALSE(mDirector_Has("SESS05B_D.txt"));
    EXPECT_FALSE(mDirector_Has("SESS05B_J.txt"));
    EXPECT_TRUE(mDirector_Has("Technical_Officials.txt"));
    EXPECT_TRUE(mDirector_Has("SESS00X_D.txt"));
    EXPECT_EQ(mItems(t.lstAvailable), (std::vector<std::string>{"3 A", "5 B", "7 RED"}));
    EXPECT_TRUE(mItems(t.lstSource).empty());
    EXPECT_EQ(mSelected(t.lstAvailable), "");
    EXPECT_EQ(mSelected(t.lstSource), "");
    EXPECT_TRUE(fake.errors.empty());
    // Only the arrow towards the Director's folder remains.
    EXPECT_FALSE(t.lineArrowLeftTop->isHidden());
    EXPECT_TRUE(t.lineArrowRightTop->isHidden());
}

// The Director's folder is asked on its own disk's or share's thread, never on the program's nor
// where the data folder is asked: while that thread is held (a share that does not answer), the list
// of it and a move out of it wait, each with one window naming it, which the operator gives up here;
// the stored list is read all the same, nothing is listed or moved meanwhile, and all of it is once
// the share answers.
TEST_F(SessionManager, TheDirectorsFolderIsAskedOnItsOwnThread) {
    // The data folder held by the master; the Director's folder on another file system (memory's),
    // whose thread is held here, and not given up as silent meanwhile.
    ASSERT_NE(gStart_Master(false), nullptr);
    QTemporaryDir other(QStringLiteral("/dev/shm/ty_director_XXXXXX"));
    if (!other.isValid() || gsFile_System_at(other.path().toStdString()) == gsHeld_Folder_File_System())
        GTEST_SKIP() << "no file system apart from the data folder's for the Director's folder";
    sDirector = other.path().toStdString();
    gsSource_Folder = sDirector;
    const LongSilence silence;
    frmTransfer& t = mShown();
    ASSERT_EQ(mItems(t.lstSource), std::vector<std::string>{"5 B"});
    mDirector_File("SESS06C_D.txt", mAthlete_Text(6, "C"));
    mStore(8, "B", "SESS08B_D.txt");
    auto held = std::make_shared<test::HeldLane>();
    const test::ShareWatchdog watchdog{std::chrono::seconds(60), [held] { held->gLet_Go(); }};
    const std::string sLane = gsFile_System_at(sDirector);
    test::gHold_Lane(sLane, held);
    std::vector<std::string> captions;
    gSet_Share_Wait_Shown([&captions](QDialog& window) {
        captions.push_back(window.windowTitle().toStdString());
        if (auto* cancel = window.findChild<QPushButton*>(QStringLiteral("cmdCancel")))
            cancel->click();
    });
    t.gActivate();
    EXPECT_EQ(mItems(t.lstAvailable), (std::vector<std::string>{"3 A", "7 RED", "8 B"}));
    EXPECT_EQ(mItems(t.lstSource), std::vector<std::string>{"5 B"}) << "listed while its share held";
    drop_on = t.lstAvailable;
    mPress(t.lstSource, "5 B");
    EXPECT_TRUE(mDirector_Has("SESS05B_D.txt"));
    EXPECT_FALSE(gbExists("SESS05B_D.txt")) << "moved while its share held";
    EXPECT_TRUE(fake.errors.empty()) << testing::PrintToString(fake.errors);
    ASSERT_FALSE(captions.empty());
    EXPECT_EQ(captions.front(),
              "TallyMaster: the list of sessions to import waits for the Zuviduvarez Uziruraz folder");
    EXPECT_NE(std::find(captions.begin(), captions.end(),
                        "TallyMaster: the move of session 5 B waits for the data folder and the Zuviduvarez "
                        "Uziruraz folder"),
              captions.end())
        << testing::PrintToString(captions);

    held->gLet_Go();
    EXPECT_TRUE(gbFile_System_Done(sLane, FileSystemClock::now() + std::chrono::seconds(10)));
    gSet_Share_Wait_Shown(nullptr);
    t.gActivate();
    EXPECT_EQ(mItems(t.lstSource), (std::vector<std::string>{"5 B", "6 C"}));
    mPress(t.lstSource, "5 B");
    EXPECT_FALSE(mDirector_Has("SESS05B_D.txt"));
    EXPECT_TRUE(gbExists("SESS05B_D.txt"));
}

// The session manager's lists and moves neither open nor close a session: while they wait for the
// data folder (its lane held here, as a share that does not answer), what the stations send is
// handled as it comes, not held for their end.
TEST_F(SessionManager, ItsListsAndMovesHoldNothingTheStationsSend) {
    ASSERT_NE(gStart_Master(false), nullptr);
    gsSource_Folder = sDirector;
    const LongSilence silence;
    const std::string sLane = gsHeld_Folder_File_System();
    frmTransfer& t = mShown();
    ASSERT_EQ(mItems(t.lstSource), std::vector<std::string>{"5 B"});
    auto held = std::make_shared<test::HeldLane>();
    const test::ShareWatchdog watchdog{std::chrono::seconds(60), [held] { held->gLet_Go(); }};
    test::gHold_Lane(sLane, held);
    // Each window, and whether its act held the stations' items meanwhile; given up at once.
    std::vector<std::pair<std::string, bool>> shown;
    gSet_Share_Wait_Shown([&shown](QDialog& window) {
        shown.emplace_back(window.windowTitle().toStdString(), gbAct_Holds_Items());
        if (auto* cancel = window.findChild<QPushButton*>(QStringLiteral("cmdCancel")))
            cancel->click();
    });
    drop_on = t.lstAvailable;
    mPress(t.lstSource, "5 B");
    t.gActivate();
    held->gLet_Go();
    EXPECT_TRUE(gbFile_System_Done(sLane, FileSystemClock::now() + std::chrono::seconds(10)));
    gSet_Share_Wait_Shown(nullptr);

    const auto mShown_As = [&shown](const std::string& sCaption) {
        return std::find_if(shown.begin(), shown.end(), [&](const auto& w) { return w.first == sCaption; });
    };
    for (const char* sCaption : {"TallyMaster: the list of stored sessions waits for the data folder",
                                 "TallyMaster: the move of session 5 B waits for the data folder and the "
                                 "Zuviduvarez Uziruraz folder"}) {
        const auto window = mShown_As(sCaption);
        ASSERT_NE(window, shown.end()) << sCaption << " not shown: " << testing::PrintToString(shown);
        EXPECT_FALSE(window->second) << sCaption << " held the stations' items";
    }
}

// While the data folder cannot be reached (its disk or share gone; the station's check tells the
// operator why), a session dragged in is not moved and the stored list stays empty, with no box
// of the manager's own; reached again, the list is read again.
TEST_F(SessionManager, NothingIsMovedOrListedWhileTheDataFolderCannotBeReached) {
    bool bReachable = true;
    test::RoomSwap checked(&DataFolderRoom::bReachable, [&bReachable] { return bReachable; });
    frmTransfer& t = mShown();
    ASSERT_EQ(mItems(t.lstAvailable), (std::vector<std::string>{"3 A", "7 RED"}));
    bReachable = false;
    drop_on = t.lstAvailable;
    mPress(t.lstSource, "5 B");
    EXPECT_TRUE(mDirector_Has("SESS05B_D.txt"));
    EXPECT_FALSE(gbExists("SESS05B_D.txt"));
    EXPECT_TRUE(mItems(t.lstAvailable).empty());
    EXPECT_EQ(mItems(t.lstSource), std::vector<std::string>{"5 B"});
    EXPECT_TRUE(fake.errors.empty()) << testing::PrintToString(fake.errors);

    bReachable = true;
    t.gDisplay_Available_Session_List();
    EXPECT_EQ(mItems(t.lstAvailable), (std::vector<std::string>{"3 A", "7 RED"}));
}

TEST_F(SessionManager, DraggingFromTheStoredListMovesTheSessionOut) {
    frmTransfer& t = mShown();
    drop_on = t.lstSource;
    mPress(t.lstAvailable, "3 A");
    EXPECT_FALSE(gbExists("SESS03A_D.txt"));
    EXPECT_TRUE(mDirector_Has("SESS03A_D.txt"));
    EXPECT_EQ(mItems(t.lstAvailable), std::vector<std::string>{"7 RED"});
    EXPECT_EQ(mItems(t.lstSource), (std::vector<std::string>{"3 A", "5 B"}));
    EXPECT_EQ(mSelected(t.lstAvailable), "");
    EXPECT_EQ(mSelected(t.lstSource), "");
}

TEST_F(SessionManager, ADragEndingElsewhereOrOverridenByARefreshMovesNothing) {
    frmTransfer& t = mShown();
    drop_on = nullptr;
    mPress(t.lstSource, "5 B");
    EXPECT_EQ(t.giDrag_Origin(), 2); // released outside both lists
    EXPECT_TRUE(mDirector_Has("SESS05B_D.txt"));

    // A session upload completing during the drag refreshes the stored list.
    drop_on = t.lstAvailable;
    during_drag = [&](QDrag&) { t.gDisplay_Available_Session_List(); };
    mPress(t.lstSource, "5 B");
    EXPECT_TRUE(mDirector_Has("SESS05B_D.txt"));
    EXPECT_FALSE(gbExists("SESS05B_D.txt"));
}

TEST_F(SessionManager, ADroppedTextNamingTheOpenSessionIsRefused) {
    mStore(5, "B", "SESS05B_D.txt");
    mDirector_File("SESS05B_D.txt", "director's copy");
    mDirector_File("SESS06C_D.txt", mAthlete_Text(6, "C"));
    frmTallyMaster* m = gStart_Master(false);
    ASSERT_NE(m, nullptr);
    gsSource_Folder = sDirector; // the start read the settings over it
    giSession_Number = 5;
    gsSession_Platform = "B";
    m->gTLY_Open_Session();
    const std::string sOpen_File = gsRead_File("SESS05B_D.txt");

    frmTransfer& t = gfrmTransfer();
    t.gActivate();
    ASSERT_EQ(mItems(t.lstSource), std::vector<std::string>{"6 C"});
    fake.clear();
    drop_on = t.lstAvailable;
    during_drag = [](QDrag& drag) { drag.mimeData()->setText("5 B"); };
    mPress(t.lstSource, "6 C");
    EXPECT_EQ(gsRead_File("SESS05B_D.txt"), sOpen_File);
    EXPECT_TRUE(mDirector_Has("SESS05B_D.txt"));
    EXPECT_TRUE(mDirector_Has("SESS06C_D.txt"));
    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_NE(fake.errors[0].find("frmTransfer: mMove_Session_to_Folder"), std::string::npos);
    EXPECT_NE(fake.errors[0].find("is open"), std::string::npos);
}

TEST_F(SessionManager, WhileASessionIsOpenTheOfficialsFileIsKeptWithANotice) {
    mStore(5, "B", "SESS05B_D.txt");
    const std::string sOpen_Officials = "40::::m:ADLER:Ann:GER:\r\n"; // the open session's
    gWrite_File("Technical_Officials.txt", sOpen_Officials);
    mDirector_File("SESS06C_D.txt", mAthlete_Text(6, "C"));
    mDirector_File("Technical_Officials.txt", "director's");
    frmTallyMaster* m = gStart_Master(false);
    ASSERT_NE(m, nullptr);
    gsSource_Folder = sDirector; // the start read the settings over it
    giSession_Number = 5;
    gsSession_Platform = "B";
    m->gTLY_Open_Session();
    frmTransfer& t = gfrmTransfer();
    t.gActivate();
    boxes.clear();
    drop_on = t.lstAvailable;
    mPress(t.lstSource, "6 C");
    EXPECT_TRUE(gbExists("SESS06C_D.txt"));
    EXPECT_EQ(gsRead_File("Technical_Officials.txt"), sOpen_Officials);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].sText.indexOf("Technical_Officials.txt"), -1);
}

TEST_F(SessionManager, AMissingDirectorsFolderIsReported) {
    gsSource_Folder = sDirector + "/gone";
    frmTransfer& t = gfrmTransfer();
    t.gActivate();
    EXPECT_TRUE(mItems(t.lstSource).empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].sTitle.toStdString(),
              "ERROR in procedure 'frmTransfer: mDisplay_Source_Session_List'");
    EXPECT_EQ(boxes[0].sText.toStdString(),
              "Path " + sDirector + "/gone not found!!\n\nPlease correct the problem or go find Varn.");
    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_NE(fake.errors[0].find("'frmTransfer: mDisplay_Source_Session_List'"), std::string::npos);
    EXPECT_TRUE(t.isVisible());
}

// The Director's folder on a disk or share that does not answer (its lane held past a short silence):
// the list of sessions to import stays empty, told in words that say the folder does not answer, not
// as a procedure that failed.
TEST_F(SessionManager, ADirectorsFolderThatDoesNotAnswerIsToldInWords) {
    ASSERT_NE(gStart_Master(false), nullptr);
    QTemporaryDir other(QStringLiteral("/dev/shm/ty_director_XXXXXX"));
    if (!other.isValid() || gsFile_System_at(other.path().toStdString()) == gsHeld_Folder_File_System())
        GTEST_SKIP() << "no file system apart from the data folder's for the Director's folder";
    sDirector = other.path().toStdString();
    gsSource_Folder = sDirector;
    mDirector_File("SESS06C_D.txt", mAthlete_Text(6, "C"));
    frmTransfer& t = gfrmTransfer();
    auto held = std::make_shared<test::HeldLane>();
    const test::ShareWatchdog watchdog{std::chrono::seconds(60), [held] { held->gLet_Go(); }};
    const std::string sLane = gsFile_System_at(sDirector);
    const std::chrono::milliseconds before = gSet_File_System_Silence(std::chrono::milliseconds(300));
    test::gHold_Lane(sLane, held);
    boxes.clear();
    fake.errors.clear();
    t.gActivate();
    held->gLet_Go();
    gSet_File_System_Silence(before);
    EXPECT_TRUE(gbFile_System_Done(sLane, FileSystemClock::now() + std::chrono::seconds(10)));
    EXPECT_TRUE(mItems(t.lstSource).empty());
    EXPECT_TRUE(fake.errors.empty()) << testing::PrintToString(fake.errors);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].sTitle.toStdString(), "TallyMaster: Zuviduvarez Uziruraz folder cannot be read");
    EXPECT_EQ(boxes[0].sText.toStdString(),
              "The Zuviduvarez Uziruraz folder " + sDirector +
                  " cannot be read now: the list of sessions to import stays empty.\r\n\r\nWhy: Device "
                  "unavailable (the disk or share holding " +
                  sDirector +
                  " does not answer) (error 68).\r\n\r\nWhat to do: choose the folder again once its disk "
                  "or share answers, or choose another.");
}

TEST_F(SessionManager, TheFolderViewChoosesTheDirectorsFolder) {
    fs::create_directory(sDirector + "/next");
    std::ofstream(sDirector + "/next/SESS08D_D.txt", std::ios::binary) << mAthlete_Text(8, "D");
    frmTransfer& t = mShown();
    QTest::mouseClick(t.cmdBrowse, Qt::LeftButton);
    EXPECT_FALSE(t.gbManage_View());
    EXPECT_EQ(t.windowTitle(), "Select Zuviduvarez Uziruraz Data Folder");
    EXPECT_EQ(t.lblTitle->text(), "Select Zuviduvarez Uziruraz Data Folder");
    EXPECT_TRUE(t.lstSource->isHidden());
    EXPECT_TRUE(t.lstAvailable->isHidden());
    EXPECT_FALSE(t.lstSource->acceptDrops());
    EXPECT_TRUE(t.cmdBrowse->isHidden());
    EXPECT_TRUE(t.lblSessionTitle->isHidden());
    EXPECT_FALSE(t.drvSourceFolder->isHidden());
    EXPECT_FALSE(t.dirSourceFolder->isHidden());
    EXPECT_FALSE(t.cmdCancel->isHidden());
    EXPECT_FALSE(t.cmdSelect->isHidden());
    EXPECT_EQ(t.dirSourceFolder->gsPath(), sDirector);
    EXPECT_EQ(t.lblSourceFolder->text().toStdString(), sDirector);
    EXPECT_EQ(glBack_Color(t.lblSourceFolder), 0xFFFFFF);
    gSave_Picture(&t, "frmTransfer_folder_view");

    // A folder in which no file can be written is red and cannot be selected.
    ASSERT_TRUE(t.dirSourceFolder->gbSet_Path("/proc"));
    t.dirSourceFolder_Change();
    EXPECT_EQ(glBack_Color(t.lblSourceFolder), 0x0000FF);
    EXPECT_TRUE(t.cmdSelect->isHidden());

    // Cancel keeps the folder.
    QTest::mouseClick(t.cmdCancel, Qt::LeftButton);
    EXPECT_TRUE(t.gbManage_View());
    EXPECT_EQ(gsSource_Folder, sDirector);
    EXPECT_EQ(t.lblSourceFolder->text().toStdString(), sDirector);

    // Activating a subfolder in the folder list and Select make it the Director's folder.
    QTest::mouseClick(t.cmdBrowse, Qt::LeftButton);
    QListWidgetItem* next = nullptr;
    for (int i = 0; i < t.dirSourceFolder->count(); ++i)
        if (t.dirSourceFolder->item(i)->data(Qt::UserRole).toString().toStdString() == sDirector + "/next")
            next = t.dirSourceFolder->item(i);
    ASSERT_NE(next, nullptr);
    emit t.dirSourceFolder->itemActivated(next);
    EXPECT_EQ(t.lblSourceFolder->text().toStdString(), sDirector + "/next");
    EXPECT_FALSE(t.cmdSelect->isHidden());
    QTest::mouseClick(t.cmdSelect, Qt::LeftButton);
    EXPECT_TRUE(t.gbManage_View());
    EXPECT_EQ(gsSource_Folder, sDirector + "/next");
    EXPECT_EQ(mItems(t.lstSource), std::vector<std::string>{"8 D"});
    EXPECT_TRUE(t.isVisible());
    EXPECT_EQ(modal.size(), 1u);
}

TEST_F(SessionManager, AnUnavailableVolumePutsTheDriveListBack) {
    frmTransfer& t = mShown();
    QTest::mouseClick(t.cmdBrowse, Qt::LeftButton);
    const QString sDrive = t.drvSourceFolder->currentText();
    t.drvSourceFolder->addItem("/no-such-volume");
    boxes.clear();
    t.drvSourceFolder->setCurrentIndex(t.drvSourceFolder->count() - 1);
    EXPECT_EQ(t.drvSourceFolder->currentText(), sDrive);
    EXPECT_TRUE(t.lblSourceFolder->text().isEmpty());
    EXPECT_EQ(t.dirSourceFolder->gsPath(), sDirector);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(SessionManager, TheCloseBoxLeavesTheFolderViewThenTheWindow) {
    frmTransfer& t = mShown();
    QTest::mouseClick(t.cmdBrowse, Qt::LeftButton);
    t.close();
    EXPECT_TRUE(t.isVisible());
    EXPECT_TRUE(t.gbManage_View());
    EXPECT_EQ(gsSource_Folder, sDirector);
    t.close();
    EXPECT_FALSE(t.isVisible());
    EXPECT_FALSE(t.lstSource->acceptDrops());
    EXPECT_FALSE(t.lstAvailable->acceptDrops());
}

TEST_F(SessionManager, TheMenuOpensTheManagerAndClosesTheSessionFirst) {
    mStore(5, "B", "SESS05B_D.txt");
    frmTallyMaster* m = gStart_Master(false);
    ASSERT_NE(m, nullptr);
    gsSource_Folder = sDirector; // the start read the settings over it
    m->gExecute_Menu_Selection("Open Session");
    EXPECT_EQ(modal, std::vector<std::string>{"frmTransfer"});
    frmTransfer* t = gfrmTransfer_If_Loaded();
    ASSERT_NE(t, nullptr);
    t->hide();
    modal.clear();

    giSession_Number = 5;
    gsSession_Platform = "B";
    m->gTLY_Open_Session();
    m->gExecute_Menu_Selection("Close Session");
    EXPECT_EQ(giSession_Number, 0);
    EXPECT_EQ(modal, std::vector<std::string>{"frmTransfer"});
    EXPECT_EQ(mItems(t->lstAvailable), std::vector<std::string>{"5 B"});
}

} // namespace
} // namespace ty
