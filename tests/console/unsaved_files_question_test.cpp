// The operator's acts on the master that would drop results not saved from memory ask first, in a
// real box: its default button and Escape keep what is open (nothing stops, and the saves go on
// being tried until the folder takes them); only the explicit choice goes ahead and names the
// files lost, as before. Nothing is asked when nothing would be lost, nor once a stop is requested.

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "console/frm_session_manager.h"
#include "console/modal_wait.h"
#include "console_fixture.h"
#include "engine/athlete_arrays.h"
#include "engine/athlete_data_string.h"
#include "engine/data_folder_checks.h"
#include "engine/engine_state.h"
#include "engine/pending_saves.h"
#include "engine/session_files.h"
#include "platform/stop_requests.h"
#include "support/box_operator.h"
#include "support/data_folder_wait.h"
#include "support/unwritable_folder.h"
#include "support/wait_until.h"

namespace ty {
namespace {

const char* const kTitle = "TallyMaster: results not saved";

// An act of the operator that drops the results not saved, and how it is seen to be undone or done.
struct DropAct {
    const char* sName;
    // Does it as the operator does; gives the window the question should come over.
    std::function<QWidget*(frmTallyMaster*)> act;
    const char* sYes;
    const char* sNo;
    const char* sLoses; // what the question says the act does to the files
    const char* sLost;  // the opening of the box that tells them lost once the act went ahead
    bool bRole_Stops;   // the master's window goes
    bool bIn_Manager;   // done in the session manager, which the act opens first
};

void PrintTo(const DropAct& a, std::ostream* os) {
    *os << a.sName;
}

class UnsavedFilesQuestion : public test::ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        gSet_Modal_Wait_Handler([this](QDialog& d) { modal.push_back(d.objectName().toStdString()); });
    }
    void TearDown() override {
        gSet_Modal_Wait_Handler({});
        // The notices the act left up (a real box has no handler to answer it) go with the test.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
                b->close();
        ConsoleTest::TearDown();
    }

    // The master started, session 5 on RED opened from the manager.
    frmTallyMaster* mOpen_Session_5() {
        gWrite_Athletes("SESS05RED_D.txt", test::gGroup(5, "RED", 2));
        frmTallyMaster* m = gStart_Master(false);
        if (!m)
            return nullptr;
        giSession_Number = 5;
        gsSession_Platform = "RED";
        m->gTLY_Open_Session();
        gProcess_Deletes();
        // The working copy and the session file are handed over: on the disk once answered.
        EXPECT_TRUE(test::gWait_For_Data_Folder());
        return m;
    }
    // A Good Lift whose saves fail: its files are named as not saved, and the box says so.
    void mLift_Not_Saved(frmTallyMaster* m) {
        QTest::mouseClick(m->cmdGoodLift, Qt::LeftButton);
        ASSERT_TRUE(test::gbWait_Until([&] { return !fake.errors.empty(); }));
        // Every save of the lift has failed by now, not only the first.
        ASSERT_TRUE(test::gWait_For_Data_Folder());
        ASSERT_TRUE(gbSaves_Pending());
        fake.clear();
    }
    // The boxes shown for real while fAct runs: the question, known by its title and the act's
    // buttons, answered by fAnswer; any other box fails the test, naming it, and is taken down.
    static std::vector<test::BoxSeen> mAct(const std::function<void()>& fAct, const DropAct& act,
                                           const std::function<void(QMessageBox&)>& fAnswer) {
        gSet_MsgBox_Handler({});
        test::BoxOperator operator_(kTitle, {act.sYes, act.sNo}, fAnswer);
        fAct();
        operator_.gStop();
        return operator_.gSeen();
    }

    std::vector<std::string> modal;
};

const DropAct kMasters_Close{
    "MastersCloseBox",
    [](frmTallyMaster* m) -> QWidget* {
        m->close();
        return m;
    },
    "Close the master and lose them",
    "Keep the master open",
    "Closing the master now loses them",
    "The master's role stops (the station selection comes back), and these files could "
    "not be saved in",
    true,
    false};
const DropAct kMenu_Close_Session{"MenusCloseSession",
                                  [](frmTallyMaster* m) -> QWidget* {
                                      m->gExecute_Menu_Selection("Close Session");
                                      return m;
                                  },
                                  "Close the session and lose them",
                                  "Keep the session open",
                                  "Closing session 5 RED now loses them",
                                  "Session 5 RED was closed, but these files of it could not be saved in",
                                  false,
                                  false};
const DropAct kManager_Close{"SessionManagersClose",
                             [](frmTallyMaster*) -> QWidget* {
                                 frmTransfer& t = gfrmTransfer();
                                 t.gActivate();
                                 QTest::mouseClick(t.cmdClose, Qt::LeftButton);
                                 return &t;
                             },
                             "Close the session and lose them",
                             "Keep the session open",
                             "Closing session 5 RED now loses them",
                             "Session 5 RED was closed, but these files of it could not be saved in",
                             false,
                             true};

// How the operator answers the question.
struct Answer {
    const char* sName;
    std::function<void(QMessageBox&, const DropAct&)> answer;
    bool bGoes_Ahead;
};

void PrintTo(const Answer& a, std::ostream* os) {
    *os << a.sName;
}

// Where a key the operator presses goes: the box's focus widget.
QWidget* mFocus(QMessageBox& box) {
    return box.focusWidget() ? box.focusWidget() : &box;
}

QAbstractButton* mButton(QMessageBox& box, const char* sCaption) {
    for (QAbstractButton* b : box.buttons())
        if (b->text() == sCaption)
            return b;
    return nullptr;
}

const Answer kEnter{"DefaultButton",
                    [](QMessageBox& box, const DropAct&) { QTest::keyClick(mFocus(box), Qt::Key_Return); },
                    false};
const Answer kEscape{"Escape",
                     [](QMessageBox& box, const DropAct&) { QTest::keyClick(&box, Qt::Key_Escape); }, false};
const Answer kExplicit{"ExplicitChoice",
                       [](QMessageBox& box, const DropAct& act) {
                           if (QAbstractButton* b = mButton(box, act.sYes))
                               QTest::mouseClick(b, Qt::LeftButton);
                       },
                       true};

class QuestionBeforeResultsAreLost : public UnsavedFilesQuestion,
                                     public ::testing::WithParamInterface<std::tuple<DropAct, Answer>> {};

TEST_P(QuestionBeforeResultsAreLost, OnlyTheExplicitChoiceLosesThem) {
    const auto& [act, answer] = GetParam();
    frmTallyMaster* m = mOpen_Session_5();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(giSession_Number, 5);
    const QPointer<frmTallyMaster> master = m;
    const std::string sStored = gsRead_File("SESS05RED_D.txt");
    test::UnwritableFolder folder(gsFolder());
    ASSERT_TRUE(folder.bSet()) << folder.sWhy();
    ASSERT_NO_FATAL_FAILURE(mLift_Not_Saved(m));
    modal.clear();

    QWidget* over = nullptr;
    const std::vector<test::BoxSeen> shown =
        mAct([&] { over = act.act(m); }, act, [&](QMessageBox& box) { answer.answer(box, act); });
    // The station selection that follows the master's close finds the folder as it is now.
    folder.release();

    ASSERT_EQ(shown.size(), 1u) << (shown.empty() ? std::string("no question")
                                                  : shown.back().sTitle.toStdString() + ": " +
                                                        shown.back().sText.toStdString());
    const test::BoxSeen& question = shown[0];
    EXPECT_EQ(question.sTitle, kTitle);
    EXPECT_EQ(question.parent, over);
    const std::string sText = question.sText.toStdString();
    EXPECT_NE(
        sText.find(
            "These files are not saved in the data folder " + gsFolder() +
            ":\r\n    CURRENT_D.txt\r\n    SESS05RED_D.txt\r\n\r\nWhy: the folder is read-only or may not "
            "be written"),
        std::string::npos)
        << sText;
    EXPECT_NE(sText.find(std::string(act.sLoses) + ": each file keeps what it held at its last save."),
              std::string::npos)
        << sText;
    EXPECT_EQ(question.buttons, (QStringList{act.sYes, act.sNo}));
    EXPECT_EQ(question.sDefault, act.sNo);
    EXPECT_EQ(question.sEscape, act.sNo);

    test::gSettle(20);
    gProcess_Deletes();
    if (!answer.bGoes_Ahead) {
        // Nothing stops: the master, its session and the retry go on, and nothing is told lost.
        ASSERT_FALSE(master.isNull()) << "the master's window went";
        EXPECT_TRUE(master->isVisible());
        EXPECT_EQ(giSession_Number, 5);
        EXPECT_TRUE(gbSaves_Pending());
        EXPECT_TRUE(master->tmrSave_Retry->isActive());
        EXPECT_EQ(fake.errors, std::vector<std::string>{});
        EXPECT_FALSE(fake.called("gTLY_Transmit_Shutdown"));
        EXPECT_FALSE(fake.called("gTLY_Close_Session_on_All_Clients"));
        EXPECT_EQ(modal,
                  act.bIn_Manager ? std::vector<std::string>{"frmTransfer"} : std::vector<std::string>{});
        // The folder writable again: the retry saves what was kept.
        master->tmrSave_Retry->setInterval(10);
        ASSERT_TRUE(test::gbWait_Until([] { return !gbSaves_Pending(); }));
        ASSERT_TRUE(test::gWait_For_Data_Folder());
        EXPECT_EQ(gsRead_File("SESS05RED_D.txt"), gsGroup_from_Memory());
        EXPECT_NE(gsRead_File("SESS05RED_D.txt"), sStored);
        return;
    }
    std::vector<std::string> lost;
    for (const std::string& sBox : fake.errors)
        if (sBox.rfind("TallyMaster: session files not saved|", 0) == 0)
            lost.push_back(sBox);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_NE(lost[0].find(std::string(act.sLost) + " the data folder " + gsFolder() + ":"),
              std::string::npos)
        << lost[0];
    EXPECT_NE(lost[0].find("    CURRENT_D.txt\r\n"), std::string::npos) << lost[0];
    EXPECT_NE(lost[0].find("    SESS05RED_D.txt\r\n"), std::string::npos) << lost[0];
    EXPECT_NE(lost[0].find("The results not saved in them are lost"), std::string::npos) << lost[0];
    // Of no session, the officials list the session's close wrote may still wait to be saved.
    for (const std::string& sPath : gPending_Save_Files())
        EXPECT_EQ(sPath.substr(sPath.find_last_of('/') + 1), "Technical_Officials.txt");
    EXPECT_EQ(giSession_Number, 0);
    EXPECT_EQ(master.isNull(), act.bRole_Stops);
    EXPECT_EQ(gsRead_File("SESS05RED_D.txt"), sStored);
}

INSTANTIATE_TEST_SUITE_P(EveryAct, QuestionBeforeResultsAreLost,
                         ::testing::Combine(::testing::Values(kMasters_Close, kMenu_Close_Session,
                                                              kManager_Close),
                                            ::testing::Values(kEnter, kEscape, kExplicit)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).sName) +
                                    std::get<1>(info.param).sName;
                         });

// The folder takes the files while the question is up (the retry goes on under it): the question
// no longer holds, so it goes by itself, and the act goes ahead as if nothing had waited: nothing is
// told lost, the files hold the results, and the notice says they are saved.
class SavedWhileAsked : public UnsavedFilesQuestion, public ::testing::WithParamInterface<DropAct> {};

TEST_P(SavedWhileAsked, TheQuestionGoesAndTheActGoesAhead) {
    const DropAct& act = GetParam();
    frmTallyMaster* m = mOpen_Session_5();
    ASSERT_NE(m, nullptr);
    const QPointer<frmTallyMaster> master = m;
    test::UnwritableFolder folder(gsFolder());
    ASSERT_TRUE(folder.bSet()) << folder.sWhy();
    ASSERT_NO_FATAL_FAILURE(mLift_Not_Saved(m));
    const std::string sResults = gsGroup_from_Memory();
    // The operator reads the question, and answers nothing; meanwhile the folder can be written
    // again and the retry comes.
    const std::vector<test::BoxSeen> shown = mAct([&] { act.act(m); }, act,
                                                  [&](QMessageBox&) {
                                                      folder.release();
                                                      if (master)
                                                          master->tmrSave_Retry->setInterval(10);
                                                  });
    test::gSettle(20);
    gProcess_Deletes();
    ASSERT_EQ(shown.size(), 1u) << (shown.empty() ? std::string("no question")
                                                  : shown.back().sTitle.toStdString() + ": " +
                                                        shown.back().sText.toStdString());
    EXPECT_EQ(shown[0].sTitle, kTitle);
    EXPECT_EQ(giSession_Number, 0) << "the act did not go ahead";
    EXPECT_EQ(master.isNull(), act.bRole_Stops);
    EXPECT_FALSE(gbSaves_Pending());
    for (const std::string& sBox : fake.errors)
        EXPECT_EQ(sBox.find("are lost"), std::string::npos) << sBox;
    EXPECT_TRUE(std::any_of(fake.calls.begin(), fake.calls.end(), [](const std::string& s) {
        return s.find("are saved now") != std::string::npos;
    })) << testing::PrintToString(fake.calls);
    EXPECT_EQ(gsRead_File("SESS05RED_D.txt"), sResults);
}

INSTANTIATE_TEST_SUITE_P(EveryAct, SavedWhileAsked,
                         ::testing::Values(kMasters_Close, kMenu_Close_Session, kManager_Close),
                         [](const auto& info) { return std::string(info.param.sName); });

// The files the question names are saved meanwhile, but a newer content of each, from a decision
// the stations sent under the question, waits for the folder to confirm it: they are named still,
// and the question no longer says why truly (the folder that could not be written takes them now).
// The same box says what is true now; once those saves are confirmed too it goes, and the master
// closes as asked, told so in a notice.
TEST_F(UnsavedFilesQuestion, AFileSavedButNamedForANewerContentIsAskedOfInTrueWordsInTheSameBox) {
    frmTallyMaster* m = mOpen_Session_5();
    ASSERT_NE(m, nullptr);
    const QPointer<frmTallyMaster> master = m;
    test::UnwritableFolder folder(gsFolder());
    ASSERT_TRUE(folder.bSet()) << folder.sWhy();
    ASSERT_NO_FATAL_FAILURE(mLift_Not_Saved(m));
    m->tmrSave_Retry->stop(); // the test makes the retry itself
    // The saves taken over, held until the test confirms them.
    struct Held {
        std::string sPath, data;
        FileRenamed fRenamed;
    };
    std::vector<Held> held;
    const DataFolderSaveHandOver previous = gData_Folder_Room().handOver;
    const DataFolderSaveHandOver hold = [&held](const std::string& sPath, const std::string& data,
                                                const FileRenamed& fRenamed, const FileFailed&,
                                                EngineError&) {
        held.push_back({sPath, data, fRenamed});
        return SaveHandOver::Taken;
    };
    const auto mConfirm_Held = [&held] {
        const std::vector<Held> now = std::exchange(held, {});
        for (const Held& h : now) {
            std::ofstream(h.sPath, std::ios::binary | std::ios::trunc) << h.data;
            h.fRenamed();
        }
    };
    gSet_MsgBox_Handler({});
    std::vector<std::string> texts;
    std::vector<std::string> boxes; // every other box, or the question up anew
    QPointer<QMessageBox> question;
    QTimer operator_;
    operator_.setInterval(10);
    QObject::connect(&operator_, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (box->windowTitle() != kTitle || (!texts.empty() && box != question)) {
            boxes.push_back(box->windowTitle().toStdString() + ": " + box->text().toStdString());
            box->reject();
            return;
        }
        if (texts.empty()) {
            question = box;
            texts.push_back(box->text().toStdString());
            folder.release();
            gData_Folder_Room().handOver = hold;
            gRetry_Pending_Saves();
            mConfirm_Held();
            gCURRENT[0].sngSN1_Change1 = 91;
            gWrite_Current();
            gWrite_Session(5, "RED", false, false);
            return;
        }
        if (box->text().toStdString() == texts.back())
            return;
        texts.push_back(box->text().toStdString());
        gData_Folder_Room().handOver = previous;
        mConfirm_Held();
    });
    operator_.start();
    m->close();
    operator_.stop();
    gData_Folder_Room().handOver = previous;
    mConfirm_Held(); // whatever the question did, no save stays held past the test
    test::gSettle(20);
    gProcess_Deletes();
    EXPECT_EQ(boxes, std::vector<std::string>{});
    ASSERT_EQ(texts.size(), 2u) << (texts.empty() ? std::string("no question") : texts.back());
    EXPECT_NE(texts[0].find("Why: the folder is read-only or may not be written"), std::string::npos)
        << texts[0];
    EXPECT_NE(texts[1].find("    CURRENT_D.txt\r\n    SESS05RED_D.txt\r\n"), std::string::npos) << texts[1];
    EXPECT_NE(texts[1].find("which has not confirmed it"), std::string::npos) << texts[1];
    EXPECT_EQ(texts[1].find("read-only"), std::string::npos) << texts[1];
    EXPECT_TRUE(master.isNull()) << "the master did not close once the files were saved";
    EXPECT_FALSE(gbFiles_Wait_to_Be_Saved());
    for (const std::string& sBox : fake.errors)
        EXPECT_EQ(sBox.find("are lost"), std::string::npos) << sBox;
    std::vector<std::string> told;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
            told.push_back(b->windowTitle().toStdString() + ": " + b->text().toStdString());
    EXPECT_EQ(told,
              std::vector<std::string>{"TallyMaster: results saved: The files the question named are saved "
                                       "now in the data folder " +
                                       gsFolder() +
                                       ", so closing the master goes ahead as asked: nothing "
                                       "was lost."});
}

// Nothing would be lost: the act goes ahead at once, with no question.
class NothingToLose : public UnsavedFilesQuestion, public ::testing::WithParamInterface<DropAct> {};

TEST_P(NothingToLose, AsksNothing) {
    frmTallyMaster* m = mOpen_Session_5();
    ASSERT_NE(m, nullptr);
    const QPointer<frmTallyMaster> master = m;
    QTest::mouseClick(m->cmdGoodLift, Qt::LeftButton);
    test::gSettle(20);
    ASSERT_FALSE(gbSaves_Pending());
    const std::vector<test::BoxSeen> shown =
        mAct([&] { GetParam().act(m); }, GetParam(), [](QMessageBox& box) { box.reject(); });
    test::gSettle(20);
    gProcess_Deletes();
    ASSERT_EQ(shown.size(), 0u) << shown[0].sTitle.toStdString() << ": " << shown[0].sText.toStdString();
    EXPECT_EQ(giSession_Number, 0);
    EXPECT_EQ(master.isNull(), GetParam().bRole_Stops);
    EXPECT_EQ(fake.errors, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EveryAct, NothingToLose,
                         ::testing::Values(kMasters_Close, kMenu_Close_Session, kManager_Close),
                         [](const auto& info) { return std::string(info.param.sName); });

// A stop requested (a signal, the desktop session's end) closes the master's window itself: no
// question holds it, and the files still not saved are told lost as before.
TEST_F(UnsavedFilesQuestion, AStopRequestedClosesTheMasterWithoutAQuestion) {
    frmTallyMaster* m = mOpen_Session_5();
    ASSERT_NE(m, nullptr);
    const QPointer<frmTallyMaster> master = m;
    test::UnwritableFolder folder(gsFolder());
    ASSERT_TRUE(folder.bSet()) << folder.sWhy();
    ASSERT_NO_FATAL_FAILURE(mLift_Not_Saved(m));
    gWatch_Stop_Requests([m](StopCause) { m->close(); }, 0);
    testing::internal::CaptureStderr();
    gRequest_Stop(StopCause::Terminate);
    const std::string sErr = testing::internal::GetCapturedStderr();
    gForget_Stop_Request();
    gWatch_Stop_Requests({}, 0);
    folder.release();
    test::gSettle(20);
    gProcess_Deletes();
    EXPECT_TRUE(master.isNull()) << "the master's window is still up";
    // From the request on, a box goes to standard error: a question would be there, answered No.
    EXPECT_EQ(sErr.find(kTitle), std::string::npos) << sErr;
    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_NE(
        fake.errors[0].find("The program stops, and these files could not be saved in the data folder " +
                            gsFolder() + ":"),
        std::string::npos)
        << fake.errors[0];
}

// A stop requested while the question is up takes the question down (kept open, as any box that
// cannot be answered any more), and the stop then closes the master itself, as it always did.
TEST_F(UnsavedFilesQuestion, AStopRequestedWhileTheQuestionIsUpTakesItDownAndStopsAsBefore) {
    frmTallyMaster* m = mOpen_Session_5();
    ASSERT_NE(m, nullptr);
    const QPointer<frmTallyMaster> master = m;
    test::UnwritableFolder folder(gsFolder());
    ASSERT_TRUE(folder.bSet()) << folder.sWhy();
    ASSERT_NO_FATAL_FAILURE(mLift_Not_Saved(m));
    int nStops = 0;
    gWatch_Stop_Requests(
        [&](StopCause) {
            ++nStops;
            if (master)
                master->close();
        },
        0);
    testing::internal::CaptureStderr();
    bool bRequested = false;
    const std::vector<test::BoxSeen> shown = mAct([&] { m->close(); }, kMasters_Close,
                                                  [&](QMessageBox&) {
                                                      if (!std::exchange(bRequested, true))
                                                          gRequest_Stop(StopCause::Terminate);
                                                  });
    const bool bStopped = test::gbWait_Until([&] { return nStops > 0; });
    const std::string sErr = testing::internal::GetCapturedStderr();
    gForget_Stop_Request();
    gWatch_Stop_Requests({}, 0);
    folder.release();
    ASSERT_TRUE(bStopped);
    gProcess_Deletes();
    EXPECT_EQ(nStops, 1);
    EXPECT_TRUE(master.isNull()) << "the master's window is still up";
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].sTitle, kTitle);
    EXPECT_EQ(sErr.find(kTitle), std::string::npos) << sErr;
    ASSERT_EQ(fake.errors.size(), 1u);
    EXPECT_NE(
        fake.errors[0].find("The program stops, and these files could not be saved in the data folder " +
                            gsFolder() + ":"),
        std::string::npos)
        << fake.errors[0];
}

} // namespace
} // namespace ty
