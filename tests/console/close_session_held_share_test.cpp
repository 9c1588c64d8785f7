// Close Session on a data folder whose share holds every call (its lane held by the test, as behind
// a call its server never answers), real boxes and windows on the screen. Cancel in the close's wait
// window counts at whatever moment it is pressed, also while the close's question stands in front,
// and the share answering afterwards changes nothing of that. However the act ends, what the program
// holds and what the disk holds agree when it ends: a session it still holds open keeps its working
// copy, and the program says so in its own words beside the windows, with no box to click before what
// the stations send is handled. A notice that the session was not closed goes once that is no longer
// true; giving up the results not saved takes down every box that promised they would be saved.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "app/wiring.h"
#include "console/modal_wait.h"
#include "console_fixture.h"
#include "data_folder/data_folder_reach.h"
#include "data_folder/data_folder_saves.h"
#include "engine/data_folder_checks.h"
#include "engine/engine_state.h"
#include "engine/pending_saves.h"
#include "platform/file_system_questions.h"
#include "platform/held_for_act.h"
#include "platform/share_wait.h"
#include "support/box_operator.h"
#include "support/data_folder_wait.h"
#include "support/held_lane.h"
#include "support/screenshots.h"
#include "support/share_watchdog.h"
#include "support/wait_until.h"

namespace ty {
namespace {

using namespace std::chrono_literals;

const QString kQuestion = QStringLiteral("TallyMaster: results not saved");
const QString kClose_Notice = QStringLiteral("TallyMaster: Close Session");
const QString kOpen_Notice = QStringLiteral("TallyMaster: Open Session");

// The held folder's file system, asked through a test's stat: a share, whatever disk it is on.
int mShare_Stat(int fdFolder, struct stat* st) {
    return ::fstat(fdFolder, st);
}

std::vector<QMessageBox*> mBoxes_Up() {
    std::vector<QMessageBox*> up;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
            up.push_back(b);
    return up;
}

QMessageBox* mBox_Up(const QString& sTitle) {
    for (QMessageBox* b : mBoxes_Up())
        if (b->windowTitle() == sTitle)
            return b;
    return nullptr;
}

std::string msTexts_Up() {
    std::string s;
    for (QMessageBox* b : mBoxes_Up())
        s += "\n  " + b->windowTitle().toStdString() + ": " + b->text().toStdString();
    return s.empty() ? " none" : s;
}

QDialog* mWait_Window() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == "frmShareWait")
            return d;
    return nullptr;
}

QString msWords(const QDialog& window) {
    const QLabel* label = window.findChild<QLabel*>(QStringLiteral("lblWhat_Holds"));
    return label ? label->text() : QString();
}

// A click on the window's Cancel as the window system delivers it: a window that a modal box in front
// of it blocks takes none.
void mClick_Cancel(QDialog& window) {
    const auto* cancel = window.findChild<QPushButton*>(QStringLiteral("cmdCancel"));
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      cancel->mapTo(&window, cancel->rect().center()));
}

class CloseSessionOnAHeldShare : public test::ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        gSet_Modal_Wait_Handler([](QDialog&) {});
        silence_before = gSet_File_System_Silence(120s);
        slow_before = gSet_Slow_Save_Notice_After(
            std::chrono::duration_cast<std::chrono::milliseconds>(kSlow_Save_Notice_After));
    }
    void TearDown() override {
        operator_.stop();
        held->gLet_Go();
        if (!sLane.empty()) {
            EXPECT_TRUE(gbFile_System_Done(sLane, FileSystemClock::now() + 10s))
                << "the share's questions did not end once it answered";
        }
        QCoreApplication::processEvents();
        if (station)
            gData_Folder_Room().bRun_Calls = station;
        gSet_File_System_Silence(silence_before);
        gSet_Slow_Save_Notice_After(slow_before);
        gSet_Share_Wait_Shown(nullptr);
        gSet_Held_Folder_Stat(nullptr);
        gSet_Modal_Wait_Handler({});
        for (QMessageBox* b : mBoxes_Up())
            b->close();
        gForget_Pending_Saves();
        ConsoleTest::TearDown();
    }

    // The master started, session 5 on RED opened and saved, its folder on a share; the boxes real
    // from then on, and the engine's shown as the station shows them.
    frmTallyMaster* mOpen_Session_5() {
        gWrite_Athletes("SESS05RED_D.txt", test::gGroup(5, "RED", 3));
        frmTallyMaster* m = gStart_Master(false);
        if (!m)
            return nullptr;
        gServices.gShow_Error_Box = gShow_Station_Error_Box;
        gServices.gWithdraw_Error_Box = gWithdraw_Station_Error_Box;
        gServices.gTLY_Show_Message = gShow_Station_Message;
        gServices.gWithdraw_Message = gWithdraw_Station_Message;
        gSet_Held_Folder_Stat(mShare_Stat);
        sLane = gsHeld_Folder_File_System();
        giSession_Number = 5;
        gsSession_Platform = "RED";
        m->gTLY_Open_Session();
        gProcess_Deletes();
        EXPECT_TRUE(test::gWait_For_Data_Folder());
        EXPECT_TRUE(gbExists("CURRENT_D.txt"));
        gSet_MsgBox_Handler({});
        fake.clear();
        // Every box that comes up, whatever else the test does meanwhile. A modal box that nobody here
        // answers would hold the test in its loop for good: past a bound it fails the test, named, and
        // is taken down.
        operator_.setInterval(10);
        QObject::connect(&operator_, &QTimer::timeout, [this] {
            for (QMessageBox* b : mBoxes_Up())
                seen.insert(b->windowTitle().toStdString() + ": " + b->text().toStdString());
            if (fEach_Turn)
                fEach_Turn();
            auto* modal = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (modal != held_modal) {
                held_modal = modal;
                modal_since = std::chrono::steady_clock::now();
            } else if (modal && std::chrono::steady_clock::now() - modal_since > 20s) {
                ADD_FAILURE() << "a modal box stood 20 s, unanswered: " << modal->windowTitle().toStdString()
                              << ": " << modal->text().toStdString();
                modal->reject();
            }
        });
        operator_.start();
        return m;
    }

    // The share holds from the working copy's removal on, the close's saves answered: the data folder's
    // first call the close waits for is that removal (its saves are handed over, not waited for one by
    // one). Whether the call held was the removal is known once it has run.
    void mHold_At_The_Removal() {
        station = std::exchange(gData_Folder_Room().bRun_Calls, {});
        gData_Folder_Room().bRun_Calls = [this](std::function<void()> fCalls, EngineError& error,
                                                bool bWait) {
            if (bWait && bClosing && !std::exchange(bHeld_Removal, true)) {
                test::gHold_Lane(sLane, held);
                fCalls = [fCalls, sPath = gsPath("CURRENT_D.txt"), removed = removed] {
                    const bool bBefore = std::filesystem::exists(sPath);
                    fCalls();
                    *removed = bBefore && !std::filesystem::exists(sPath);
                };
            }
            return station(std::move(fCalls), error, bWait);
        };
    }

    // The boxes seen up at any moment that hold sPart.
    std::vector<std::string> mSeen_With(const std::string& sPart) const {
        std::vector<std::string> with;
        for (const std::string& s : seen)
            if (s.find(sPart) != std::string::npos)
                with.push_back(s);
        return with;
    }

    // Once the share answers, everything it held has run and the retry has saved what waited.
    void mLet_The_Share_Answer(frmTallyMaster* m) {
        held->gLet_Go();
        EXPECT_TRUE(gbFile_System_Done(sLane, FileSystemClock::now() + 10s));
        m->tmrSave_Retry->setInterval(10);
        EXPECT_TRUE(test::gbWait_Until([] { return !gbFiles_Wait_to_Be_Saved(); }))
            << "files still wait to be saved once the share answered";
        EXPECT_TRUE(test::gWait_For_Data_Folder());
    }

    std::shared_ptr<test::HeldLane> held = std::make_shared<test::HeldLane>();
    // A share held by the test holds the program there no longer than this.
    test::ShareWatchdog watchdog{90s, [h = held] { h->gLet_Go(); }};
    std::chrono::milliseconds silence_before{}, slow_before{};
    DataFolderCalls station;
    std::string sLane;
    bool bClosing = false, bHeld_Removal = false;
    std::shared_ptr<std::atomic<bool>> removed = std::make_shared<std::atomic<bool>>(false);
    QTimer operator_;
    QPointer<QMessageBox> held_modal;
    std::chrono::steady_clock::time_point modal_since{};
    std::function<void()> fEach_Turn;
    std::set<std::string> seen;
};

// When the operator presses Cancel in "Close Session waits for the data folder", and whether the
// close's wait ends by Cancel or by the share's silence.
enum class Moment {
    Saves_Wait,      // while the close waits for its saves
    Question_Stands, // while its question (what it would lose) stands in front of the window
    Removal_Waits,   // while it waits for the working copy's removal, its saves answered
};

struct CloseCase {
    const char* sName;
    Moment when;
    bool bCancel;                      // false: nobody presses Cancel, the share falls silent
    std::chrono::milliseconds silence; // after which the share counts as not answering
    std::vector<const char*> why;      // what the notice says of why the session stays open
};

void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.sName;
}

class CloseSessionGivenUp : public CloseSessionOnAHeldShare,
                            public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseSessionGivenUp, TheSessionStaysOpenAsTheDiskHoldsItAndIsSaidSo) {
    const CloseCase& c = GetParam();
    frmTallyMaster* m = mOpen_Session_5();
    ASSERT_NE(m, nullptr);
    gSet_File_System_Silence(c.silence);
    if (c.when == Moment::Removal_Waits)
        mHold_At_The_Removal();
    else
        test::gHold_Lane(sLane, held);

    // What the stations send while the close waits on the folder waits for its end, and is handled
    // then without a click on anything.
    bool bItem_Held = false, bItem_Done = false;
    gSet_Share_Wait_Shown([&](QDialog& window) {
        bItem_Held = gbHold_for_Act([&bItem_Done] { bItem_Done = true; });
        if (c.bCancel && c.when != Moment::Question_Stands)
            mClick_Cancel(window);
    });
    // Under the question: Cancel pressed on the window beside it, and the share answering at once.
    QString sAsked_Words;
    bool bItem_Held_While_Asked = true, bItem_Done_While_Asked = false;
    std::chrono::steady_clock::time_point asked{}, cancelled{};
    fEach_Turn = [&] {
        QMessageBox* question = mBox_Up(kQuestion);
        if (!question)
            return;
        // The operator reads the question and the window beside it for a moment first.
        if (asked == std::chrono::steady_clock::time_point{})
            asked = std::chrono::steady_clock::now();
        if (std::chrono::steady_clock::now() - asked < 700ms)
            return;
        if (cancelled == std::chrono::steady_clock::time_point{}) {
            QDialog* window = mWait_Window();
            ASSERT_NE(window, nullptr) << "no wait window beside the question";
            sAsked_Words = msWords(*window);
            test::gSave_Screenshot(*window, "close_wait_window_beside_question");
            test::gSave_Screenshot(*question, "close_question");
            bItem_Held_While_Asked = gbHold_for_Act([&] { bItem_Done_While_Asked = true; });
            if (!bItem_Held_While_Asked)
                bItem_Done_While_Asked = true; // the caller does the work itself, now
            mClick_Cancel(*window);
            cancelled = std::chrono::steady_clock::now();
            held->gLet_Go();
        } else if (std::chrono::steady_clock::now() - cancelled > 10s) {
            ADD_FAILURE() << "Cancel pressed while the question stood did not take it down";
            question->reject();
        }
    };

    bClosing = true;
    m->gExecute_Menu_Selection("Close Session");
    // The act is over: the program and the disk agree, and nothing is up that must be clicked.
    const bool bStill_Open = giSession_Number == 5;
    EXPECT_TRUE(bStill_Open) << "the session was closed";
    EXPECT_TRUE(gbExists("CURRENT_D.txt")) << "the open session's working copy is gone";
    EXPECT_FALSE(gbAct_Holds_Items());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a modal window is up:" << msTexts_Up();
    EXPECT_FALSE(fake.called("gTLY_Close_Session_on_All_Clients"));
    if (c.when != Moment::Question_Stands) {
        EXPECT_TRUE(bItem_Held) << "what a station sent was not held while the close waited";
        EXPECT_TRUE(test::gbWait_Until([&] { return bItem_Done; }, 5000))
            << "what a station sent waits still:" << msTexts_Up();
    } else {
        EXPECT_FALSE(bItem_Held_While_Asked) << "what a station sent was held while the question stood";
        EXPECT_TRUE(bItem_Done_While_Asked);
        EXPECT_TRUE(
            sAsked_Words.startsWith("Close Session waits for your answer in the box beside this window"))
            << sAsked_Words.toStdString();
        EXPECT_TRUE(sAsked_Words.contains("what they send is handled as it comes"))
            << sAsked_Words.toStdString();
        EXPECT_EQ(mBox_Up(kQuestion), nullptr) << "the question is still up";
    }
    ASSERT_TRUE(test::gbWait_Until([] { return mBox_Up(kClose_Notice) != nullptr; }, 5000))
        << "nothing says the session was not closed:" << msTexts_Up();
    test::gSave_Screenshot(*mBox_Up(kClose_Notice), std::string("close_notice_") + c.sName);
    const std::string sNotice = mBox_Up(kClose_Notice)->text().toStdString();
    EXPECT_EQ(sNotice.rfind("Session 5 RED was not closed: ", 0), 0u) << sNotice;
    for (const char* sWhy : c.why)
        EXPECT_NE(sNotice.find(sWhy), std::string::npos) << sNotice;
    EXPECT_NE(sNotice.find("The session stays open"), std::string::npos) << sNotice;

    // The share answers: the session is still open, saved whole, its working copy there.
    mLet_The_Share_Answer(m);
    if (c.when == Moment::Removal_Waits) {
        EXPECT_TRUE(*removed) << "the call held was not the working copy's removal";
    }
    EXPECT_EQ(giSession_Number, 5);
    EXPECT_EQ(gsRead_File("CURRENT_D.txt"), gsGroup_from_Memory());
    EXPECT_EQ(gsRead_File("SESS05RED_D.txt"), gsGroup_from_Memory());
    EXPECT_FALSE(fake.called("gTLY_Close_Session_on_All_Clients"));
    test::gSettle(100);
    EXPECT_EQ(mSeen_With("ERROR in procedure"), std::vector<std::string>{});
    EXPECT_EQ(mSeen_With("goes ahead as asked"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Moments, CloseSessionGivenUp,
    ::testing::Values(
        CloseCase{"CancelWhileTheSavesWait",
                  Moment::Saves_Wait,
                  true,
                  120s,
                  {"the data folder ", ", and the wait for it was given up."}},
        CloseCase{"CancelWhileItsQuestionStands",
                  Moment::Question_Stands,
                  true,
                  1500ms,
                  {"the data folder ", ", and the wait for it was given up."}},
        CloseCase{
            "CancelWhileTheWorkingCopyIsRemoved",
            Moment::Removal_Waits,
            true,
            120s,
            {", and the wait for the removal of the session's working copy CURRENT_D.txt there was given "
             "up."}},
        CloseCase{"TheShareFallsSilentAtTheRemoval",
                  Moment::Removal_Waits,
                  false,
                  1500ms,
                  {"has not answered for ",
                   ", so the session's working copy CURRENT_D.txt could not be removed "
                   "there."}}),
    [](const auto& info) { return std::string(info.param.sName); });

// A box raised while the close waits on the folder (the close's own failure, told as the program
// tells one) holds nothing: it returns at once, comes once the act is over beside the windows, and what
// the stations sent is handled then with no click on it.
TEST_F(CloseSessionOnAHeldShare, ABoxRaisedWhileTheCloseWaitsHoldsNothing) {
    frmTallyMaster* m = mOpen_Session_5();
    ASSERT_NE(m, nullptr);
    test::gHold_Lane(sLane, held);
    const QString kFailure = QStringLiteral("ERROR in procedure TallyMaster: a failure of the close");
    bool bReturned = false, bItem_Done = false;
    gSet_Share_Wait_Shown([&](QDialog& window) {
        gbHold_for_Act([&bItem_Done] { bItem_Done = true; });
        gMsgBox(MsgBoxKind::Critical, kFailure, QStringLiteral("Error number 68: Device unavailable"));
        bReturned = true;
        mClick_Cancel(window);
    });
    // An operator who never clicks it: only its bound takes it down, failing the test.
    std::chrono::steady_clock::time_point first_up{};
    fEach_Turn = [&] {
        QMessageBox* box = mBox_Up(kFailure);
        if (!box || QApplication::activeModalWidget() != box)
            return;
        if (first_up == std::chrono::steady_clock::time_point{})
            first_up = std::chrono::steady_clock::now();
        else if (std::chrono::steady_clock::now() - first_up > 10s) {
            ADD_FAILURE() << "the box held the act until it was clicked";
            box->reject();
        }
    };
    m->gExecute_Menu_Selection("Close Session");
    EXPECT_TRUE(bReturned);
    EXPECT_EQ(giSession_Number, 5);
    EXPECT_TRUE(test::gbWait_Until([&] { return bItem_Done; }, 5000)) << "what a station sent waits still";
    ASSERT_TRUE(test::gbWait_Until([&] { return mBox_Up(kFailure) != nullptr; }, 5000)) << msTexts_Up();
    EXPECT_NE(QApplication::activeModalWidget(), mBox_Up(kFailure)) << "it takes the windows' input";
}

// The notice that session 5 was not closed is true only while the program holds it open: it goes
// once a later Close Session closes it, or once the master's role ends.
struct NoLongerTrue {
    const char* sName;
    std::function<void(frmTallyMaster*)> act;
};

void PrintTo(const NoLongerTrue& c, std::ostream* os) {
    *os << c.sName;
}

class NotClosedNotice : public CloseSessionOnAHeldShare,
                        public ::testing::WithParamInterface<NoLongerTrue> {};

TEST_P(NotClosedNotice, GoesOnceNoLongerTrue) {
    frmTallyMaster* m = mOpen_Session_5();
    ASSERT_NE(m, nullptr);
    test::gHold_Lane(sLane, held);
    gSet_Share_Wait_Shown([](QDialog& window) { mClick_Cancel(window); });
    m->gExecute_Menu_Selection("Close Session");
    ASSERT_TRUE(test::gbWait_Until([] { return mBox_Up(kClose_Notice) != nullptr; }, 5000)) << msTexts_Up();
    gSet_Share_Wait_Shown(nullptr);
    mLet_The_Share_Answer(m);
    ASSERT_NE(mBox_Up(kClose_Notice), nullptr) << "gone while the session is open still";

    GetParam().act(m);
    EXPECT_EQ(giSession_Number, 0);
    test::gSettle(100);
    EXPECT_EQ(mBox_Up(kClose_Notice), nullptr) << "still up:" << msTexts_Up();
}

INSTANTIATE_TEST_SUITE_P(Table, NotClosedNotice,
                         ::testing::Values(NoLongerTrue{"ClosedAfterAll",
                                                        [](frmTallyMaster* m) {
                                                            m->gExecute_Menu_Selection("Close Session");
                                                            EXPECT_TRUE(test::gWait_For_Data_Folder());
                                                        }},
                                           NoLongerTrue{"TheMastersRoleEnds",
                                                        [](frmTallyMaster* m) {
                                                            m->close();
                                                            QCoreApplication::sendPostedEvents(
                                                                nullptr, QEvent::DeferredDelete);
                                                        }}),
                         [](const auto& info) { return std::string(info.param.sName); });

// The notice that a session was not opened goes once it is opened after all.
TEST_F(CloseSessionOnAHeldShare, TheNoticeThatASessionWasNotOpenedGoesOnceItIsOpened) {
    frmTallyMaster* m = mOpen_Session_5();
    ASSERT_NE(m, nullptr);
    m->gExecute_Menu_Selection("Close Session");
    ASSERT_EQ(giSession_Number, 0);
    ASSERT_TRUE(test::gWait_For_Data_Folder());
    test::gHold_Lane(sLane, held);
    gSet_Share_Wait_Shown([](QDialog& window) { mClick_Cancel(window); });
    giSession_Number = 5;
    gsSession_Platform = "RED";
    EXPECT_FALSE(m->gTLY_Open_Session());
    ASSERT_TRUE(test::gbWait_Until([] { return mBox_Up(kOpen_Notice) != nullptr; }, 5000)) << msTexts_Up();
    gSet_Share_Wait_Shown(nullptr);
    mLet_The_Share_Answer(m);

    giSession_Number = 5;
    gsSession_Platform = "RED";
    EXPECT_TRUE(m->gTLY_Open_Session());
    EXPECT_EQ(giSession_Number, 5);
    test::gSettle(100);
    EXPECT_EQ(mBox_Up(kOpen_Notice), nullptr) << "still up:" << msTexts_Up();
}

// Three boxes promise the results waiting on the share will be saved: the notice of a close given up
// (its files saved by themselves), the notice that saving goes on on a share that answers slowly, and
// the box of the files not saved once it falls silent. "Close the master and lose them" gives the
// results up: every one of them is taken down, and the box that tells them lost is what stands.
TEST_F(CloseSessionOnAHeldShare, LosingTheResultsWithdrawsEveryBoxThatPromisedThem) {
    frmTallyMaster* m = mOpen_Session_5();
    ASSERT_NE(m, nullptr);
    test::gHold_Lane(sLane, held);
    gSet_Share_Wait_Shown([](QDialog& window) { mClick_Cancel(window); });
    m->gExecute_Menu_Selection("Close Session");
    gSet_Share_Wait_Shown(nullptr);
    ASSERT_TRUE(test::gbWait_Until([] { return mBox_Up(kClose_Notice) != nullptr; }, 5000)) << msTexts_Up();

    gSet_Slow_Save_Notice_After(200ms);
    QTest::mouseClick(m->cmdGoodLift, Qt::LeftButton);
    const QString kSlow = QStringLiteral("TallyMaster: data folder answers slowly");
    ASSERT_TRUE(test::gbWait_Until([&] { return mBox_Up(kSlow) != nullptr; }, 15000))
        << "no notice that saving goes on:" << msTexts_Up();
    // The share falls silent: its saves are told failed, to be saved once it answers.
    gSet_File_System_Silence(300ms);
    gAsk_File_System({sLane, [] {}, {}, true}, FileSystemWait::None());
    const QString kNot_Saved = QStringLiteral("TallyMaster: session files not saved");
    ASSERT_TRUE(test::gbWait_Until([&] { return mBox_Up(kNot_Saved) != nullptr; }, 15000)) << msTexts_Up();
    for (const QString& sPromise : {kClose_Notice, kSlow, kNot_Saved})
        ASSERT_NE(mBox_Up(sPromise), nullptr) << sPromise.toStdString() << " not up:" << msTexts_Up();
    EXPECT_TRUE(mBox_Up(kNot_Saved)->text().contains("will be saved"))
        << mBox_Up(kNot_Saved)->text().toStdString();

    test::BoxOperator operator_at_the_question(
        kQuestion, {"Close the master and lose them", "Keep the master open"}, [](QMessageBox& box) {
            for (QAbstractButton* b : box.buttons())
                if (b->text() == "Close the master and lose them")
                    QTest::mouseClick(b, Qt::LeftButton);
        });
    // The station selection that follows the master's close looks for its data folder on the share
    // still held, and says in front that it finds none: taken down here, the share answering only
    // after the test has looked, so that nothing but the give-up takes the promises down.
    const QString kNo_Folder = QStringLiteral("Data Folder Cannot Be Written");
    fEach_Turn = [&kNo_Folder] {
        if (QMessageBox* b = mBox_Up(kNo_Folder))
            b->close();
    };
    const QPointer<frmTallyMaster> master = m;
    m->close();
    operator_at_the_question.gStop();
    gProcess_Deletes();
    ASSERT_EQ(operator_at_the_question.gSeen().size(), 1u);
    EXPECT_TRUE(master.isNull()) << "the master did not close";
    test::gSettle(100);
    for (QMessageBox* b : mBoxes_Up()) {
        const std::string sText = b->text().toStdString();
        for (const char* sPromise : {"will be saved", "saved there by themselves", "Saving goes on"})
            EXPECT_EQ(sText.find(sPromise), std::string::npos)
                << b->windowTitle().toStdString() << ": " << sText;
    }
    for (const QString& sPromise : {kClose_Notice, kSlow})
        EXPECT_EQ(mBox_Up(sPromise), nullptr) << sPromise.toStdString() << " still up";
    QMessageBox* lost = mBox_Up(kNot_Saved);
    ASSERT_NE(lost, nullptr) << "nothing says what was lost:" << msTexts_Up();
    EXPECT_TRUE(lost->text().contains("are lost")) << lost->text().toStdString();
}

} // namespace
} // namespace ty
