// The operator gives up the wait for a data folder whose share answers slowly, in Open Session or
// while the session manager reads its list: nothing is opened, the list stays what it showed, and
// one plain line is all that is told, not a failed read for each file the act went on to ask.

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

#include "app/wiring.h"
#include "console/frm_session_manager.h"
#include "console/modal_wait.h"
#include "console_fixture.h"
#include "data_folder/data_folder_reach.h"
#include "engine/data_folder_checks.h"
#include "engine/engine_state.h"
#include "engine/pending_saves.h"
#include "engine/session_status.h"
#include "engine/text_files.h"
#include "platform/file_system_questions.h"
#include "platform/share_wait.h"
#include "support/held_lane.h"
#include "support/share_watchdog.h"
#include "support/wait_until.h"

namespace ty {
namespace {

using namespace std::chrono_literals;

const QString kNot_Opened = QStringLiteral("Session 5 RED was not opened: the disk or share holding the data "
                                           "folder answers slowly.");

// The held folder's file system, asked through a test's stat: a share, whatever disk it is on.
int mShare_Stat(int fdFolder, struct stat* st) {
    return ::fstat(fdFolder, st);
}

class CancelledShareRead : public test::ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        gSet_Modal_Wait_Handler([](QDialog&) {});
    }
    void TearDown() override {
        blocker->gLet_Go();
        if (!sFile_System.empty()) {
            EXPECT_TRUE(gbFile_System_Done(sFile_System, FileSystemClock::now() + 10s))
                << "the share's questions did not end once it answered";
        }
        QCoreApplication::processEvents();
        gSet_Folder_File_Watcher({});
        if (station)
            gData_Folder_Room().bRun_Calls = station;
        gSet_Share_Wait_Shown(nullptr);
        gSet_Held_Folder_Stat(nullptr);
        gSet_Modal_Wait_Handler({});
        gForget_Pending_Saves();
        ConsoleTest::TearDown();
    }

    // The master started on the data folder holding sessions 5 and 6 on RED (5 with a companion
    // group), its folder on a share, the engine's boxes shown as the station shows them.
    frmTallyMaster* mStart() {
        gWrite_Athletes("SESS05RED_D.txt", mGroup(5));
        gWrite_Athletes("SESS05RED_B.txt", mGroup(5));
        gWrite_Athletes("SESS06RED_D.txt", mGroup(6));
        frmTallyMaster* m = gStart_Master(false);
        gServices.gShow_Error_Box = gShow_Station_Error_Box;
        gServices.gTLY_Show_Message = gShow_Station_Message;
        gSet_Held_Folder_Stat(mShare_Stat);
        sFile_System = gsHeld_Folder_File_System();
        EXPECT_FALSE(gbAsked_Here()) << sFile_System;
        gSet_Share_Wait_Shown([this](QDialog& window) {
            ++nWait_Windows;
            if (auto* cancel = window.findChild<QPushButton*>(QStringLiteral("cmdCancel")))
                cancel->click();
        });
        boxes.clear();
        fake.clear();
        return m;
    }

    // From the iStall-th call the data folder's reader waits for on (the files' existence, kind and
    // bytes, one after the other), the share holds every question.
    void mStall_From(int iStall) {
        station = std::exchange(gData_Folder_Room().bRun_Calls, {});
        gData_Folder_Room().bRun_Calls = [this, iStall](std::function<void()> fCalls, EngineError& error,
                                                        bool bWait) {
            if (bWait && ++nCalls == iStall)
                // The share holds every question from then on, as behind a read its server never
                // answers.
                test::gHold_Lane(sFile_System, blocker);
            return station(std::move(fCalls), error, bWait);
        };
    }

    // The list's one question holds at the read of the session file named so, the folder listed and
    // the files before it read, as behind a read its server never answers.
    void mStall_At_Read_Of(const std::string& sName) {
        gSet_Folder_File_Watcher([b = blocker, sName](const std::string& sPath) {
            if (std::filesystem::path(sPath).filename() != sName)
                return;
            const test::ShareWatchdog::Waiting waiting;
            std::unique_lock lock(b->mutex);
            b->let_go.wait(lock, [&b] { return b->bLet_Go; });
        });
    }

    static std::vector<AthleteRecord> mGroup(int16_t iSession) { return test::gGroup(iSession, "RED", 2); }

    // Every box but the one that the station's reach check posts for the act (its own to hold back).
    std::vector<std::string> mBoxes() const {
        std::vector<std::string> seen;
        for (const MsgBoxRequest& r : boxes)
            seen.push_back((r.sTitle + ": " + r.sText).toStdString());
        return seen;
    }

    std::shared_ptr<test::HeldLane> blocker = std::make_shared<test::HeldLane>();
    // A share held by the test holds the program there no longer than this.
    test::ShareWatchdog watchdog{60s, [b = blocker] { b->gLet_Go(); }};
    DataFolderCalls station;
    std::string sFile_System;
    int nCalls = 0;
    int nWait_Windows = 0;
};

// Wherever the wait that is given up falls among the reads of Open Session (the group file's
// existence, its read, the companion group's read after the group was read whole), the session is
// not opened, nothing is written or sent, and one line says so.
struct StallCase {
    const char* sName;
    int iStall; // the reader's call from which the share holds; 0: inside the list's question (below)
};

void PrintTo(const StallCase& c, std::ostream* os) {
    *os << c.sName;
}

class OpenSessionCancelled : public CancelledShareRead, public ::testing::WithParamInterface<StallCase> {};

TEST_P(OpenSessionCancelled, OpensNothingAndSaysSoInOneLine) {
    frmTallyMaster* m = mStart();
    ASSERT_NE(m, nullptr);
    mStall_From(GetParam().iStall);
    giSession_Number = 5;
    gsSession_Platform = "RED";
    EXPECT_FALSE(m->gTLY_Open_Session());
    EXPECT_EQ(nWait_Windows, 1);
    EXPECT_GE(nCalls, GetParam().iStall) << "the share was not asked that far";
    EXPECT_EQ(giSession_Number, 0);
    EXPECT_TRUE(gsSession_Platform.empty());
    EXPECT_EQ(giAthlete_Count, 0);
    EXPECT_FALSE(gbExists("CURRENT_D.txt"));
    for (const std::string& sCall : fake.calls)
        EXPECT_EQ(sCall.find("gTLY_Transmit_Session"), std::string::npos) << sCall;
    test::gSettle(100);
    EXPECT_EQ(mBoxes(), std::vector<std::string>{"TallyMaster: Open Session: " + kNot_Opened.toStdString()});
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front().kind, MsgBoxKind::Information);
}

INSTANTIATE_TEST_SUITE_P(Table, OpenSessionCancelled,
                         ::testing::Values(StallCase{"GroupFileLookedFor", 1}, StallCase{"GroupFileRead", 4},
                                           StallCase{"CompanionGroupRead", 7}),
                         [](const auto& info) { return std::string(info.param.sName); });

// From the session manager: the Open button's wait given up leaves the manager up with its list as it
// was, and the list is not read again behind the share's held question.
TEST_F(CancelledShareRead, TheManagerStaysWithItsListAfterOpenIsGivenUp) {
    mStart();
    frmTransfer& t = gfrmTransfer();
    t.gActivate();
    ASSERT_EQ(t.lstAvailable->count(), 2);
    t.lstAvailable->setCurrentRow(0);
    ASSERT_EQ(t.lstAvailable->currentItem()->text(), "5 RED");
    mStall_From(1);
    t.cmdOpen_Click();
    EXPECT_EQ(nWait_Windows, 1) << "the list was read again after the open was given up";
    EXPECT_TRUE(t.isVisible());
    ASSERT_EQ(t.lstAvailable->count(), 2);
    EXPECT_EQ(t.lstAvailable->item(0)->text(), "5 RED");
    EXPECT_EQ(t.lstAvailable->item(1)->text(), "6 RED");
    EXPECT_EQ(giSession_Number, 0);
    test::gSettle(100);
    EXPECT_EQ(mBoxes(), std::vector<std::string>{"TallyMaster: Open Session: " + kNot_Opened.toStdString()});
}

// The list's own read given up, before its one question is asked or at a session file's read inside
// it: the list and the table behind it stay as they were, and nothing is told beyond the wait's
// window.
class ListReadCancelled : public CancelledShareRead, public ::testing::WithParamInterface<StallCase> {};

TEST_P(ListReadCancelled, TheStoredListStaysAsItWas) {
    mStart();
    frmTransfer& t = gfrmTransfer();
    t.gActivate();
    ASSERT_EQ(t.lstAvailable->count(), 2);
    const std::size_t nRows = gSession_Status_Table.size();
    if (GetParam().iStall == 0)
        mStall_At_Read_Of("SESS06RED_D.txt");
    else
        mStall_From(GetParam().iStall);
    t.gDisplay_Available_Session_List();
    EXPECT_EQ(nWait_Windows, 1);
    ASSERT_EQ(t.lstAvailable->count(), 2);
    EXPECT_EQ(t.lstAvailable->item(0)->text(), "5 RED");
    EXPECT_EQ(t.lstAvailable->item(1)->text(), "6 RED");
    EXPECT_EQ(gSession_Status_Table.size(), nRows);
    test::gSettle(100);
    EXPECT_EQ(mBoxes(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, ListReadCancelled,
                         ::testing::Values(StallCase{"FolderListed", 1}, StallCase{"SessionFileRead", 0}),
                         [](const auto& info) { return std::string(info.param.sName); });

} // namespace
} // namespace ty
