// The card on a running master station: the role start takes it up, a click on the master
// window's grid opens it, its actions reach the engine, the master window's refill redraws
// it, a right click and the role stop close it.
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

#include "app/wiring.h"
#include "cards/card_access.h"
#include "cards/frm_card_standard.h"
#include "console/frm_tally_master.h"
#include "data_folder/data_folder_lock.h"
#include "engine/athlete_arrays.h"
#include "engine/athlete_data_string.h"
#include "engine/demo_session.h"
#include "engine/engine_state.h"
#include "engine/lift_order.h"
#include "engine/session_files.h"
#include "engine/text_files.h"
#include "platform/colors.h"
#include "platform/message_box.h"
#include "platform/program_windows.h"
#include "platform/screen.h"
#include "shell/frm_admin.h"
#include "shell/frm_splash.h"
#include "shell/master_role.h"
#include "shell/network_hooks.h"
#include "shell/program_entry.h"
#include "shell/shell_hooks.h"
#include "shell/station_globals.h"
#include "shell/station_globals_reset.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"
#include "support/data_folder_wait.h"
#include "support/recording_services.h"
#include "support/screenshots.h"

namespace ty {

namespace {

// Runs the whole program start in-process for each test: SetUp points the program at an empty
// temporary folder and wires the master console and the card, mStart_Master works through the
// start windows, and TearDown puts the process-wide hooks, globals and environment back so that
// the next test starts clean.
class CardOnMaster : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // A null array here records that the variable was not set. TearDown relies on that to
        // remove it again instead of leaving it behind with an empty value.
        previous_tyfolder = qgetenv("TYFOLDER");
        qputenv("TYFOLDER", dir.path().toLocal8Bit());
        gSet_Screen_Size_Pixels(QSize(1680, 1050));
        // The hook tables are emptied before the two wiring calls fill them, so hooks left by an
        // earlier test cannot mix with this one's.
        gShell_Hooks = ShellHooks{};
        gTLY_Hooks = TallyMasterHooks{};
        gServices.gInitialize_Station_Globals = [] { gInitialize_Station_Globals(); };
        gWire_Master_Console();
        gWire_Athlete_Card();
        // Message boxes are answered at once with Ok; a real one would wait for an operator and
        // stall the test.
        gSet_MsgBox_Handler([](const MsgBoxRequest&) { return MsgBoxAnswer::Ok; });
        gSet_Quit_Handler([] {});
        gInitialize_Global_Variables();
    }
    void TearDown() override {
        gbUnloading_All_Forms = true;
        for (QWidget* w : gLoaded_Windows())
            gUnload_Window(w);
        gbUnloading_All_Forms = false;
        // Windows released with deleteLater are destroyed here, while the hooks and globals are
        // still in place. No event loop runs between tests to do it later.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The temporary folder goes next, with the lock a start may have put in it.
        gRelease_Data_Folder();
        gShell_Hooks = ShellHooks{};
        gTLY_Hooks = TallyMasterHooks{};
        gNet_Hooks = NetworkHooks{};
        gClear_Task_Slots();
        gfrmTallyMaster = nullptr;
        gCard_Form = nullptr;
        giMy_Task = -1;
        gbDemo_Mode = false;
        gSet_Quit_Handler({});
        gSet_MsgBox_Handler({});
        gSet_Screen_Size_Pixels(QSize());
        gInitialize_Global_Variables();
        if (previous_tyfolder.isNull())
            qunsetenv("TYFOLDER");
        else
            qputenv("TYFOLDER", previous_tyfolder);
    }

    frmTallyMaster* mStart_Demo_Master() { return mStart_Master(true); }

    // A master that resumes session 5 on MAIN, three athletes left open in its data folder, none of
    // whom has lifted.
    frmTallyMaster* mStart_Session_Master() { return mStart_Master(false); }

    // Follows the operator's way to a master: splash window, station selection, task 0, demo box,
    // OK. The result is null when no master window came up, so callers assert on it before using
    // it.
    frmTallyMaster* mStart_Master(bool bDemo) {
        Main();
        QTest::mouseClick(gfrmSplash().cmdGO, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frmAdmin& a = gfrmAdmin();
        // The timer's handler is called directly, so the test does not wait for the timer to fire.
        a.tmrActivation_Timer();
        // The session can be left only now, because mLeave_Session_Open expects gsData_Folder to
        // be set already, and it has to be on disk before OK starts the role that resumes it.
        if (!bDemo)
            mLeave_Session_Open();
        a.optTask[0]->click();
        a.chkDemo->setChecked(bDemo);
        QTest::mouseClick(a.cmdOK, Qt::LeftButton);
        return qobject_cast<frmTallyMaster*>(gfrmTallyMaster.data());
    }

    // Builds the group in the program's own globals from the first three demo athletes, renumbered
    // 1 to 3, and writes it with the program's own writers. The start then finds the working copy
    // CURRENT_D.txt and the group file SESS05MAIN_D.txt as an earlier run would have left them.
    static void mLeave_Session_Open() {
        EXPECT_FALSE(gsData_Folder.empty());
        gCURRENT.clear();
        for (int16_t i = 0; i < 3; ++i) {
            AthleteRecord a;
            EXPECT_TRUE(
                gExtract_Athlete_Data_from_String(gDemo_Group_A_Strings()[static_cast<size_t>(i)], a));
            a.iSession = 5;
            a.sPlatform = "MAIN";
            a.iStart_Number = static_cast<int16_t>(i + 1);
            gCURRENT.push_back(a);
        }
        giSession_Number = 5;
        gsSession_Platform = "MAIN";
        giAthlete_Count = 3;
        // Preparing and sorting come before both writes, so the two files receive the same
        // finished group.
        mPrepare_Session();
        gTidy_and_Sort_CURRENT();
        EXPECT_TRUE(gWrite_Session(5, "MAIN", false, false));
        EXPECT_TRUE(gWrite_Current());
    }

    // visualRect answers in viewport coordinates, so the click has to go to the viewport and not
    // to the table itself. Column 2 holds the athlete's name.
    static void mClick_Row(frmTallyMaster* m, int iRow, Qt::MouseButton button = Qt::LeftButton) {
        QTableWidget* g = m->grdSession;
        QTest::mouseClick(g->viewport(), button, {}, g->visualRect(g->model()->index(iRow, 2)).center());
    }
    // Column 1 holds the start number. The row must have an item there, since it is dereferenced
    // unchecked; text that is no number gives 0.
    static int16_t mStart_in_Row(frmTallyMaster* m, int iRow) {
        return static_cast<int16_t>(m->grdSession->item(iRow, 1)->text().toInt());
    }

    QTemporaryDir dir;
    test::RecordingServices fake;
    QByteArray previous_tyfolder;
};

} // namespace

TEST_F(CardOnMaster, GridClickOpensTheCardAndItsDecisionRedrawsIt) {
    frmTallyMaster* m = mStart_Demo_Master();
    ASSERT_NE(m, nullptr);
    ASSERT_NE(gCard_Form, nullptr) << "taken up by the role start";
    frmCard_Standard& card = gfrmCard_Standard();
    EXPECT_FALSE(card.isVisible());

    // Read before the decision, because the refill afterwards may put another athlete in row 4.
    // From here on the athlete is found by start number, not by row.
    const int16_t iUp = mStart_in_Row(m, 4);
    mClick_Row(m, 4);
    ASSERT_TRUE(card.isVisible());
    EXPECT_EQ(card.lblStartNumber->text().toInt(), iUp);
    EXPECT_EQ(card.lblName->text(), m->grdSession->item(4, 2)->text());
    ASSERT_TRUE(card.cmdGoodLift->isVisible()) << "the athlete up";

    // Only the press is sent, without a release, so the decision has to be carried out on the
    // press for the checks below to hold.
    QTest::mousePress(card.cmdGoodLift, Qt::LeftButton);
    // The index is looked up after the decision, as the group may have been sorted again. A good
    // lift is stored as a positive weight, a no lift as a negative one.
    const AthleteRecord& a = gCURRENT[static_cast<size_t>(giCurrent_Row_Number(iUp))];
    EXPECT_GT(a.sngSN_Result_1, 0);
    EXPECT_TRUE(card.isVisible());
    EXPECT_TRUE(card.isEnabled()) << "the master window's refill redrew the card";
    // Cell 5 is the declaration of the first snatch, the weight just lifted. It must be opaque as
    // well as green, since a transparent label would not show its back colour.
    EXPECT_EQ(frmCard_Standard::giBack_Style(card.lblWeight[5]), 1);
    EXPECT_EQ(glBack_Color(card.lblWeight[5]), 0x00FF00);
    test::gSave_Screenshot(card, "card_on_master");

    mClick_Row(m, 4, Qt::RightButton);
    EXPECT_FALSE(card.isVisible());
    EXPECT_EQ(giCard_Start_Number, 0);
}

TEST_F(CardOnMaster, DeclarationFromTheCardReachesTheGrid) {
    frmTallyMaster* m = mStart_Demo_Master();
    ASSERT_NE(m, nullptr);
    const int16_t iStart = mStart_in_Row(m, 6);
    mClick_Row(m, 6);
    frmCard_Standard& card = gfrmCard_Standard();
    ASSERT_EQ(card.lblStartNumber->text().toInt(), iStart);
    const int16_t iOpen = card.miChange_Cell_Snatch;
    ASSERT_GT(iOpen, 0);
    // Copied by value before the entry, so it still holds the old weight when the new one is
    // compared with it.
    const float sngNow = gCURRENT[static_cast<size_t>(giCurrent_Row_Number(iStart))].sngSN_Requested_Weight;
    QTest::mouseClick(card.lblWeight[iOpen], Qt::LeftButton);
    ASSERT_TRUE(card.txtChangeBox->isVisible());
    // The entry is typed as a whole number: a requested weight of 100 becomes "105". The same text
    // is later compared with the card's cell and the grid's cell, so the weight must have no
    // fraction.
    const std::string sHeavier = std::to_string(static_cast<int>(sngNow) + 5);
    QTest::keyClicks(card.txtChangeBox, sHeavier.c_str());
    QTest::keyClick(card.txtChangeBox, Qt::Key_Return);
    EXPECT_EQ(gCURRENT[static_cast<size_t>(giCurrent_Row_Number(iStart))].sngSN_Requested_Weight, sngNow + 5);
    EXPECT_EQ(card.lblWeight[iOpen]->text().toStdString(), sHeavier) << "redrawn";
    EXPECT_TRUE(card.isEnabled());
    // The heavier weight can move the athlete to another row, so the grid is searched by start
    // number from row 4, the first athlete row. Column 8 is where the requested weight is
    // expected.
    bool bIn_Grid = false;
    for (int r = 4; r < m->grdSession->rowCount(); ++r)
        if (m->grdSession->item(r, 1) && m->grdSession->item(r, 1)->text().toInt() == iStart)
            bIn_Grid = m->grdSession->item(r, 8)->text().toStdString() == sHeavier;
    EXPECT_TRUE(bIn_Grid) << "the master's grid shows the new weight";
}

// A correction or a declaration from the card changes the group in memory: the working copy and the
// group file are named not saved from then on, before the Marshal hears of it, while the working
// copy is written, and until each is renamed.
TEST_F(CardOnMaster, ACorrectionOrADeclarationNamesBothFilesFromTheChangeUntilEachIsSaved) {
    frmTallyMaster* m = mStart_Session_Master();
    ASSERT_NE(m, nullptr);
    ASSERT_FALSE(gbDemo_Mode);
    ASSERT_EQ(giSession_Number, 5);
    std::string sNamed;
    // Keeps the current list of unsaved files as bare names joined by blanks. A path without a
    // slash is kept whole, because npos + 1 wraps round to 0.
    gServices.gUnsaved_Files_Changed = [&sNamed](const std::vector<std::string>& sPaths) {
        sNamed.clear();
        for (const std::string& sPath : sPaths)
            sNamed += (sNamed.empty() ? "" : " ") + sPath.substr(sPath.find_last_of('/') + 1);
    };
    std::vector<std::string> seen; // what was named as each thing happened
    // Each send and each write is noted together with the names standing at that moment. That
    // turns the order of naming, sending and writing into plain strings that can be compared.
    gServices.gTLY_Transmit_Update_to_MAR = [&](const std::string& sTag, int16_t, int16_t, int16_t, int16_t,
                                                float) { seen.push_back("send " + sTag + ": " + sNamed); };
    const TextFileWriteWatcher previous = gSet_Text_File_Write_Watcher([&](const std::string& sPath) {
        seen.push_back("write " + sPath.substr(sPath.find_last_of('/') + 1) + ": " + sNamed);
    });

    const int16_t iStart = mStart_in_Row(m, 4);
    mClick_Row(m, 4);
    frmCard_Standard& card = gfrmCard_Standard();
    ASSERT_TRUE(card.isVisible());
    // Looks the athlete up afresh on each call and returns a copy, so a sort between two calls
    // does no harm and a value read earlier does not change.
    auto athlete = [iStart] { return gCURRENT[static_cast<size_t>(giCurrent_Row_Number(iStart))]; };
    // Each file holds what memory holds of the athlete.
    auto mExpect_Saved = [iStart](float AthleteRecord::*field, float sngWant) {
        // Reads both files back from disk and compares one field, chosen by member pointer. A
        // failed ASSERT leaves only this lambda; the test itself goes on.
        for (const char* sFile : {"CURRENT_D.txt", "SESS05MAIN_D.txt"}) {
            std::vector<AthleteRecord> group;
            std::string sDamage;
            ASSERT_EQ(mRead_Session_File(gsData_Folder + "/" + sFile, group, sDamage), GroupRead::Whole)
                << sFile;
            const auto a = std::find_if(group.begin(), group.end(),
                                        [&](const AthleteRecord& r) { return r.iStart_Number == iStart; });
            ASSERT_NE(a, group.end()) << sFile;
            EXPECT_EQ((*a).*field, sngWant) << sFile;
        }
    };
    // The full sequence for one change: the Marshal is told first, then the working copy is
    // written, then the group file, with both names standing at all three moments. An extra or
    // missing step fails the comparison too.
    auto mExpected = [](const std::string& sTag) {
        return std::vector<std::string>{"send " + sTag + ": CURRENT_D.txt SESS05MAIN_D.txt",
                                        "write CURRENT_D.txt: CURRENT_D.txt SESS05MAIN_D.txt",
                                        // Handed over right after it: the working copy's answer comes later.
                                        "write SESS05MAIN_D.txt: CURRENT_D.txt SESS05MAIN_D.txt"};
    };

    // A correction goes through Edit and the edit box and may overwrite a cell already filled,
    // here the opener in cell 5. The declaration further down uses the change box on the open cell
    // and is sent under another tag.
    const float sngCorrected = athlete().sngSN1_Declaration + 5;
    QTest::mousePress(card.cmdEdit, Qt::LeftButton);
    QTest::mouseClick(card.lblWeight[5], Qt::LeftButton);
    ASSERT_TRUE(card.txtEditBox->isVisible());
    QTest::keyClicks(card.txtEditBox, std::to_string(static_cast<int>(sngCorrected)).c_str());
    QTest::keyClick(card.txtEditBox, Qt::Key_Return);
    // Checked before the wait: the send and both writes must already have been noted when the key
    // press returns. Only the saves' answers, which take the names away, are waited for.
    EXPECT_EQ(seen, mExpected("[ATE]"));
    // Each name goes once its save's answer has come back.
    ASSERT_TRUE(test::gWait_For_Data_Folder());
    EXPECT_EQ(sNamed, "");
    mExpect_Saved(&AthleteRecord::sngSN1_Declaration, sngCorrected);

    // Emptied so that the second comparison sees the declaration's three steps alone.
    seen.clear();
    const int16_t iOpen = card.miChange_Cell_Snatch;
    ASSERT_GT(iOpen, 0);
    const float sngDeclared = athlete().sngSN_Requested_Weight + 5;
    QTest::mouseClick(card.lblWeight[iOpen], Qt::LeftButton);
    ASSERT_TRUE(card.txtChangeBox->isVisible());
    QTest::keyClicks(card.txtChangeBox, std::to_string(static_cast<int>(sngDeclared)).c_str());
    QTest::keyClick(card.txtChangeBox, Qt::Key_Return);
    EXPECT_EQ(seen, mExpected("[ATC]"));
    ASSERT_TRUE(test::gWait_For_Data_Folder());
    EXPECT_EQ(sNamed, "");
    mExpect_Saved(&AthleteRecord::sngSN_Requested_Weight, sngDeclared);

    // The watcher holds references to locals of this test, so the former one is put back before
    // they go out of scope.
    gSet_Text_File_Write_Watcher(previous);
    // The answers of the saves the end makes do not reach this test's names, gone by then.
    gServices.gUnsaved_Files_Changed = {};
    EXPECT_EQ(fake.errors, std::vector<std::string>{});
}

TEST_F(CardOnMaster, RoleStopClosesTheCardAndTheNextRoleTakesOneUpAgain) {
    frmTallyMaster* m = mStart_Demo_Master();
    ASSERT_NE(m, nullptr);
    mClick_Row(m, 5);
    // The QPointer turns null if the window is destroyed. The check after the stop can therefore
    // accept either a deleted card or a hidden one without touching freed memory.
    QPointer<frmCard_Standard> card = &gfrmCard_Standard();
    ASSERT_TRUE(card->isVisible());
    gStop_TallyMaster();
    EXPECT_EQ(gCard_Form, nullptr);
    EXPECT_EQ(giCard_Start_Number, 0);
    EXPECT_TRUE(!card || !card->isVisible());
    // Back at the station selection every other window is unloaded, the card with them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The second start begins at the station selection; Main and the splash window are not run
    // again. The master pointer is fetched anew below, because the window of the first role may be
    // gone.
    frmAdmin& a = gfrmAdmin();
    a.tmrActivation_Timer();
    a.optTask[0]->click();
    a.chkDemo->setChecked(true);
    QTest::mouseClick(a.cmdOK, Qt::LeftButton);
    m = qobject_cast<frmTallyMaster*>(gfrmTallyMaster.data());
    ASSERT_NE(m, nullptr);
    ASSERT_NE(gCard_Form, nullptr);
    EXPECT_FALSE(gCard_Form->isVisible());
    mClick_Row(m, 5);
    EXPECT_TRUE(gCard_Form->isVisible());
    EXPECT_EQ(gCard_Form->lblStartNumber->text().toInt(), mStart_in_Row(m, 5));
}

} // namespace ty
