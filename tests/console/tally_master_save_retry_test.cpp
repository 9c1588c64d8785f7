// A data folder that cannot be written while the master records lifts: the operator is told once,
// the files on disk stay whole, the master's timer writes them again from memory once the folder
// can be written, and the operator is told once more. Closing before then says what is lost.

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

#include "app/wiring.h"
#include "console_fixture.h"
#include "engine/athlete_arrays.h"
#include "engine/athlete_data_string.h"
#include "engine/engine_state.h"
#include "engine/pending_saves.h"
#include "engine/text_files.h"
#include "shell/station_settings.h"
#include "support/data_folder_wait.h"
#include "support/unwritable_folder.h"
#include "support/wait_until.h"

namespace ty {
namespace {

class SaveRetryOnTheMaster : public test::ConsoleTest {
protected:
    // The master started without a session, then session 5 on RED opened from the manager.
    frmTallyMaster* mOpen_Session_5() {
        gWrite_Athletes("SESS05RED_D.txt", test::gGroup(5, "RED", 3));
        frmTallyMaster* m = gStart_Master(false);
        giSession_Number = 5;
        gsSession_Platform = "RED";
        m->gTLY_Open_Session();
        gProcess_Deletes();
        // The working copy and the session file are handed over: on the disk once answered.
        EXPECT_TRUE(test::gWait_For_Data_Folder());
        return m;
    }
    // The role selection that comes back after the master's close looks for a data folder
    // while the test's own cannot be written, and takes the next of the search: one inside the
    // test's folder, so that nothing is made in the user's folders or the temporary folder.
    struct FallbackFolders {
        std::vector<std::pair<const char*, QByteArray>> previous;
        explicit FallbackFolders(const std::string& sBase) {
            std::filesystem::create_directories(sBase + "/temp");
            for (const auto& [sName, sValue] :
                 {std::pair{"USERPROFILE", sBase + "/home"}, std::pair{"TEMP", sBase + "/temp"}}) {
                previous.emplace_back(sName, qgetenv(sName));
                qputenv(sName, QByteArray::fromStdString(sValue));
            }
        }
        ~FallbackFolders() {
            for (const auto& [sName, value] : previous)
                if (value.isNull())
                    qunsetenv(sName);
                else
                    qputenv(sName, value);
        }
    };
    std::vector<std::string> mNotices() const { return fake.only({"gTLY_Show_Message"}); }
    // The box of the saves that failed, once the master's click handler and its queued work are done.
    std::string msFailure_Box() {
        EXPECT_TRUE(test::gbWait_Until([&] { return !fake.errors.empty(); }));
        return fake.errors.empty() ? std::string() : fake.errors[0];
    }
};

TEST_F(SaveRetryOnTheMaster, AGoodLiftIsToldOnceKeptAndSavedByTheRetryTimerOnceTheFolderCanBeWritten) {
    frmTallyMaster* m = mOpen_Session_5();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(giSession_Number, 5);
    const std::string sWorking = gsRead_File("CURRENT_D.txt");
    const std::string sStored = gsRead_File("SESS05RED_D.txt");
    ASSERT_FALSE(sWorking.empty());
    fake.clear();
    test::UnwritableFolder folder(gsFolder());
    ASSERT_TRUE(folder.bSet()) << folder.sWhy();

    QTest::mouseClick(m->cmdGoodLift, Qt::LeftButton);
    EXPECT_EQ(gCURRENT[static_cast<size_t>(giCurrent_Row_Number(2))].sngSN_Result_1, 90); // BRAVO opens
    // The saves are handed over: the retry starts once their failure has come back.
    const std::string sBox = msFailure_Box();
    EXPECT_TRUE(m->tmrSave_Retry->isActive());
    EXPECT_EQ(m->tmrSave_Retry->interval(), 5000);
    EXPECT_EQ(sBox.substr(0, sBox.find('|')), "TallyMaster: session files not saved");
    EXPECT_NE(sBox.find("in the data folder " + gsFolder() + ":"), std::string::npos) << sBox;
    EXPECT_NE(sBox.find("    CURRENT_D.txt\r\n    SESS05RED_D.txt\r\n"), std::string::npos) << sBox;
    EXPECT_NE(sBox.find("Why: the folder is read-only or may not be written"), std::string::npos) << sBox;
    EXPECT_NE(sBox.find("The results are kept in memory"), std::string::npos) << sBox;
    EXPECT_NE(sBox.find("Closing the program before then loses the results not saved."), std::string::npos)
        << sBox;
    EXPECT_EQ(gsRead_File("CURRENT_D.txt"), sWorking);
    EXPECT_EQ(gsRead_File("SESS05RED_D.txt"), sStored);

    // A second decision while the folder still refuses: no second box, the files still whole.
    m->tmrButton_Disable_Timer();
    QTest::mouseClick(m->cmdNoLift, Qt::LeftButton);
    test::gSettle();
    EXPECT_EQ(fake.errors.size(), 1u);
    EXPECT_EQ(gsRead_File("CURRENT_D.txt"), sWorking);
    EXPECT_EQ(gsRead_File("SESS05RED_D.txt"), sStored);

    folder.release();
    m->tmrSave_Retry->setInterval(10); // the master's own timer, without its five seconds
    ASSERT_TRUE(test::gbWait_Until([] { return !gbSaves_Pending(); }));
    ASSERT_TRUE(test::gWait_For_Data_Folder());
    EXPECT_EQ(gsRead_File("CURRENT_D.txt"), gsGroup_from_Memory());
    EXPECT_EQ(gsRead_File("SESS05RED_D.txt"), gsGroup_from_Memory());
    EXPECT_NE(gsRead_File("SESS05RED_D.txt").find(":90:"), std::string::npos);
    ASSERT_TRUE(test::gbWait_Until([&] { return !mNotices().empty(); }));
    test::gSettle();
    ASSERT_EQ(mNotices().size(), 1u);
    EXPECT_NE(mNotices()[0].find("saved now in the data folder " + gsFolder() +
                                 ": CURRENT_D.txt, SESS05RED_D.txt."),
              std::string::npos)
        << mNotices()[0];
    EXPECT_FALSE(m->tmrSave_Retry->isActive());
    EXPECT_EQ(fake.errors.size(), 1u);
}

// The notice that the files are saved after all comes from the retry timer, unasked, while the
// operator may be about to record the next lift: shown for real, it is titled, and a click on the
// master's Good Lift through the master's window while it is up reaches the button. The operator
// here acts on whatever box is up, so that a box that blocked the master would be answered too.
TEST_F(SaveRetryOnTheMaster, TheSavedNowNoticeIsTitledAndLeavesTheMastersClicksToTheMaster) {
    frmTallyMaster* m = mOpen_Session_5();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
    test::UnwritableFolder folder(gsFolder());
    ASSERT_TRUE(folder.bSet()) << folder.sWhy();
    QTest::mouseClick(m->cmdGoodLift, Qt::LeftButton);
    msFailure_Box();
    test::gSettle();
    m->tmrButton_Disable_Timer();
    const std::size_t nDecided = gLift_Sequence.size();

    gServices.gTLY_Show_Message = gShow_Station_Message;
    gSet_MsgBox_Handler({});
    struct Seen {
        QString sTitle, sText;
        bool bStill_Up = false;
        std::size_t nDecided = 0;
    };
    std::vector<Seen> seen;
    QTimer operator_;
    operator_.setInterval(10);
    QObject::connect(&operator_, &QTimer::timeout, [&] {
        QMessageBox* box = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
                box = b;
        if (!box)
            return;
        Seen now{box->windowTitle(), box->text()};
        QTest::mouseClick(m->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          m->cmdGoodLift->mapTo(m, m->cmdGoodLift->rect().center()));
        now.bStill_Up = box->isVisible();
        now.nDecided = gLift_Sequence.size();
        seen.push_back(now);
        QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
    });
    operator_.start();
    folder.release();
    m->tmrSave_Retry->setInterval(10);
    ASSERT_TRUE(test::gbWait_Until([&] { return !seen.empty(); }));
    operator_.stop();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].sTitle, "TallyMaster: session files saved");
    EXPECT_TRUE(seen[0].sText.contains("saved now in the data folder")) << seen[0].sText.toStdString();
    EXPECT_EQ(seen[0].nDecided, nDecided + 1) << "the click on Good Lift did not reach the master";
    EXPECT_TRUE(seen[0].bStill_Up);
}

// The box that the session files are not saved comes by itself, from the saves' answers, while the
// operator records lifts: shown for real, it stands beside the master, and every decision clicked
// through the master's window while it is up is taken. The operator here acts on whatever box is up,
// so that a box that blocked the master would be seen up over decisions not taken.
TEST_F(SaveRetryOnTheMaster, TheNotSavedBoxLeavesEveryDecisionToTheMaster) {
    frmTallyMaster* m = mOpen_Session_5();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
    gServices.gShow_Error_Box = gShow_Station_Error_Box;
    gSet_MsgBox_Handler({});
    test::UnwritableFolder folder(gsFolder());
    ASSERT_TRUE(folder.bSet()) << folder.sWhy();
    const auto mBox_Up = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w);
                b && b->isVisible() && b->windowTitle() == "TallyMaster: session files not saved")
                return b;
        return static_cast<QMessageBox*>(nullptr);
    };
    QTest::mouseClick(m->cmdGoodLift, Qt::LeftButton);
    std::size_t nDecided = gLift_Sequence.size();
    std::vector<std::string> missed;
    QTimer operator_;
    operator_.setInterval(10);
    int nClicks = 0;
    bool bModal = false;
    QObject::connect(&operator_, &QTimer::timeout, [&] {
        QMessageBox* up = mBox_Up();
        if (!up)
            return;
        if (nClicks >= 4) {
            // A box that blocked the master is answered here, so that the test goes on to say so.
            if (QApplication::activeModalWidget() == up) {
                bModal = true;
                up->reject();
            }
            return;
        }
        m->tmrButton_Disable_Timer();
        QPushButton* button = nClicks % 2 == 0 ? m->cmdNoLift : m->cmdGoodLift;
        QTest::mouseClick(m->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          button->mapTo(m, button->rect().center()));
        ++nClicks;
        if (gLift_Sequence.size() != nDecided + 1)
            missed.push_back(button->text().toStdString() + " with the box up, decision " +
                             std::to_string(nClicks));
        nDecided = gLift_Sequence.size();
    });
    operator_.start();
    ASSERT_TRUE(test::gbWait_Until([&] { return nClicks >= 4; })) << "the box did not come";
    test::gSettle(50);
    operator_.stop();
    EXPECT_EQ(missed, std::vector<std::string>{});
    EXPECT_FALSE(bModal) << "the box held the master's window";
    folder.release();
    if (QMessageBox* box = mBox_Up())
        box->close();
}

// A folder that fails, takes the files, and fails again (a share that flaps): the notice that the
// first failures' files are saved now goes, shown for real, as the box of the new failures comes.
TEST_F(SaveRetryOnTheMaster, TheSavedNowNoticeGoesWhenTheFolderFailsAgain) {
    frmTallyMaster* m = mOpen_Session_5();
    ASSERT_NE(m, nullptr);
    gServices.gTLY_Show_Message = gShow_Station_Message;
    gServices.gWithdraw_Message = gWithdraw_Station_Message;
    gSet_MsgBox_Handler({});
    const auto mNotice_Up = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w);
                b && b->isVisible() && b->windowTitle() == "TallyMaster: session files saved")
                return true;
        return false;
    };
    {
        test::UnwritableFolder folder(gsFolder());
        ASSERT_TRUE(folder.bSet()) << folder.sWhy();
        QTest::mouseClick(m->cmdGoodLift, Qt::LeftButton);
        msFailure_Box();
        folder.release();
        m->tmrSave_Retry->setInterval(10);
        ASSERT_TRUE(test::gbWait_Until(mNotice_Up)) << "no notice that the files are saved";
    }
    m->tmrButton_Disable_Timer();
    const std::size_t nBoxes = fake.errors.size();
    test::UnwritableFolder folder(gsFolder());
    ASSERT_TRUE(folder.bSet()) << folder.sWhy();
    QTest::mouseClick(m->cmdGoodLift, Qt::LeftButton);
    ASSERT_TRUE(test::gbWait_Until([&] { return fake.errors.size() > nBoxes; }))
        << "the new failures not told";
    EXPECT_EQ(fake.errors.back().rfind("TallyMaster: session files not saved|", 0), 0u) << fake.errors.back();
    test::gSettle();
    EXPECT_FALSE(mNotice_Up())
        << "the notice that the files are saved stays beside the box that they are not";
    folder.release();
}

// The master's window closed once the folder can be written again, before the retry timer came:
// the role's last try saves the files, and the notice that says so, shown for real, stays up after
// the master's window has gone, until the operator answers it.
TEST_F(SaveRetryOnTheMaster, TheSavedNowNoticeOfTheMastersCloseOutlivesItsWindow) {
    frmTallyMaster* m = mOpen_Session_5();
    ASSERT_NE(m, nullptr);
    test::UnwritableFolder folder(gsFolder());
    ASSERT_TRUE(folder.bSet()) << folder.sWhy();
    QTest::mouseClick(m->cmdGoodLift, Qt::LeftButton);
    msFailure_Box();
    m->tmrSave_Retry->stop();
    folder.release();

    gServices.gTLY_Show_Message = gShow_Station_Message;
    gSet_MsgBox_Handler({});
    // A box that blocked would be answered here, and named.
    std::vector<QString> blocking;
    QTimer operator_;
    operator_.setInterval(10);
    QObject::connect(&operator_, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            blocking.push_back(box->windowTitle() + ": " + box->text());
            box->reject();
        }
    });
    operator_.start();
    const QPointer<frmTallyMaster> master = m;
    m->close();
    gProcess_Deletes();
    test::gSettle();
    operator_.stop();
    EXPECT_TRUE(master.isNull());
    EXPECT_TRUE(blocking.empty()) << blocking[0].toStdString();
    EXPECT_FALSE(gbSaves_Pending());
    std::vector<QMessageBox*> up;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
            up.push_back(b);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0]->windowTitle(), "TallyMaster: session files saved");
    EXPECT_TRUE(up[0]->text().contains("saved now in the data folder")) << up[0]->text().toStdString();
    QTest::mouseClick(up[0]->buttons().front(), Qt::LeftButton);
    gProcess_Deletes();
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QMessageBox*>(w) && w->isVisible());
}

// Closing the session, or the program, before the folder can be written again.
struct CloseCase {
    const char* sName;
    std::function<void(frmTallyMaster*)> close;
    const char* sOpening;
    // The master's role stops: its colour and settings files, which cannot be saved either, are
    // named in the same box, and no other box comes for them.
    bool bRole_Stops = false;
};

void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.sName;
}

class ClosingWithUnsavedResults : public SaveRetryOnTheMaster,
                                  public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingWithUnsavedResults, SaysTheUnsavedResultsAreLostAndLeavesTheFilesWhole) {
    frmTallyMaster* m = mOpen_Session_5();
    ASSERT_NE(m, nullptr);
    const std::string sWorking = gsRead_File("CURRENT_D.txt");
    const std::string sStored = gsRead_File("SESS05RED_D.txt");
    fake.clear();
    test::UnwritableFolder folder(gsFolder());
    ASSERT_TRUE(folder.bSet()) << folder.sWhy();
    QTest::mouseClick(m->cmdGoodLift, Qt::LeftButton);
    msFailure_Box();

    const FallbackFolders fallback(dir.path().toStdString() + "/fallback");
    GetParam().close(m);
    test::gSettle();
    std::vector<std::string> saves_boxes;
    for (const std::string& sBox : fake.errors)
        if (sBox.rfind("TallyMaster: session files not saved|", 0) == 0)
            saves_boxes.push_back(sBox);
    ASSERT_EQ(saves_boxes.size(), 2u);
    const std::string& sBox = saves_boxes[1];
    EXPECT_NE(sBox.find(std::string(GetParam().sOpening) + " the data folder " + gsFolder() + ":"),
              std::string::npos)
        << sBox;
    EXPECT_NE(sBox.find("    CURRENT_D.txt\r\n"), std::string::npos) << sBox;
    EXPECT_NE(sBox.find("    SESS05RED_D.txt\r\n"), std::string::npos) << sBox;
    EXPECT_NE(sBox.find("The results not saved in them are lost"), std::string::npos) << sBox;
    if (GetParam().bRole_Stops) {
        EXPECT_EQ(fake.errors.size(), 2u);
        EXPECT_NE(sBox.find("Nor could these files be saved in the data folder " + gsFolder() +
                            ":\r\n    Colors_TYM.txt\r\n    TY_Admin.txt\r\n"),
                  std::string::npos)
            << sBox;
        EXPECT_NE(sBox.find("Each keeps what it held at its last save"), std::string::npos) << sBox;
    }
    folder.release();
    EXPECT_EQ(gsRead_File("CURRENT_D.txt"), sWorking);
    EXPECT_EQ(gsRead_File("SESS05RED_D.txt"), sStored);
}

// Nothing waits to be saved: the master's window closed on a folder that cannot be written names
// its colour and settings files in one box, and says that only the master's role stops.
TEST_F(SaveRetryOnTheMaster, ClosingTheMastersWindowOnAFolderThatCannotBeWrittenSaysItInOneBox) {
    frmTallyMaster* m = mOpen_Session_5();
    ASSERT_NE(m, nullptr);
    fake.clear();
    test::UnwritableFolder folder(gsFolder());
    ASSERT_TRUE(folder.bSet()) << folder.sWhy();
    const FallbackFolders fallback(dir.path().toStdString() + "/fallback");
    m->close();
    test::gSettle();
    ASSERT_EQ(fake.errors.size(), 1u);
    const std::string& sBox = fake.errors[0];
    EXPECT_EQ(sBox.substr(0, sBox.find('|')), "TallyMaster: files not saved");
    EXPECT_NE(sBox.find("The master's role stops (the station selection comes back), and these files could "
                        "not be saved in the data folder " +
                        gsFolder() + ":\r\n    Colors_TYM.txt\r\n    TY_Admin.txt\r\n"),
              std::string::npos)
        << sBox;
    EXPECT_NE(sBox.find("Why: the folder is read-only or may not be written"), std::string::npos) << sBox;
}

// The master's close hands its settings and colours over and hears their answers for a second: a
// failure told then of an earlier save of the settings, whose later save by the close still goes
// on, is not named lost, the file being written by it; one whose later save failed as well is.
struct EarlierSaveCase {
    const char* sName;
    bool bLater_Fails; // the close's own saves of the settings and colours fail too
    bool bNamed;       // the settings file is named not saved
};

void PrintTo(const EarlierSaveCase& c, std::ostream* os) {
    *os << c.sName;
}

std::atomic<int> giFlushes{0};
std::atomic<bool> gbLater_Fails{false};

// The first flush fails a moment after it begins; those after it fail at once, or take longer than
// the close waits for them.
int mEarlier_Fails(int fd) {
    if (++giFlushes == 1) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        errno = EIO;
        return -1;
    }
    if (gbLater_Fails) {
        errno = EIO;
        return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    return ::fsync(fd);
}

class ClosingAfterAnEarlierSaveFailed : public SaveRetryOnTheMaster,
                                        public ::testing::WithParamInterface<EarlierSaveCase> {
protected:
    void TearDown() override {
        gSet_File_Flush(nullptr);
        SaveRetryOnTheMaster::TearDown();
    }
};

TEST_P(ClosingAfterAnEarlierSaveFailed, NamesTheSettingsOnlyWhenNoSaveWritesThem) {
    frmTallyMaster* m = mOpen_Session_5();
    ASSERT_NE(m, nullptr);
    fake.clear();
    giFlushes = 0;
    gbLater_Fails = GetParam().bLater_Fails;
    gSet_File_Flush(mEarlier_Fails);
    gWrite_Admin_File();
    // Bound: the save begins at once on the data folder's own thread.
    ASSERT_TRUE(test::gbWait_Until([] { return giFlushes >= 1; }));
    m->close();
    gProcess_Deletes();
    ASSERT_TRUE(test::gWait_For_Data_Folder());
    test::gSettle();
    bool bNamed = false;
    for (const std::string& sBox : fake.errors)
        bNamed = bNamed || sBox.find("    TY_Admin.txt\r\n") != std::string::npos;
    EXPECT_EQ(bNamed, GetParam().bNamed) << ::testing::PrintToString(fake.errors);
    if (!GetParam().bNamed) {
        EXPECT_NE(gsRead_File("TY_Admin.txt"), "");
    }
}

// A stick whose every flush takes three seconds.
int mSlow_Flush(int fd) {
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    return ::fsync(fd);
}

// The operator loses the results at the master's close while the stick still writes them: the saves
// of the files named lost write nothing more, not even the one the stick had begun, so that what the
// box says is true; the settings and colours the close hands over are written all the same.
TEST_F(SaveRetryOnTheMaster, LosingTheResultsAtTheCloseGivesUpTheirSavesButNotTheSettings) {
    frmTallyMaster* m = mOpen_Session_5();
    ASSERT_NE(m, nullptr);
    const std::string sWorking = gsRead_File("CURRENT_D.txt");
    const std::string sStored = gsRead_File("SESS05RED_D.txt");
    for (const char* sName : {"TY_Admin.txt", "Colors_TYM.txt"})
        std::filesystem::remove(gsFolder() + "/" + sName);
    fake.clear();
    std::vector<std::string> asked;
    gSet_MsgBox_Handler([&asked](const MsgBoxRequest& r) {
        if (r.kind != MsgBoxKind::Question)
            return MsgBoxAnswer::Ok;
        asked.push_back(r.sTitle.toStdString());
        return MsgBoxAnswer::Yes;
    });
    gSet_File_Flush(mSlow_Flush);
    QTest::mouseClick(m->cmdGoodLift, Qt::LeftButton);
    const QPointer<frmTallyMaster> master = m;
    m->close();
    gProcess_Deletes();
    EXPECT_TRUE(master.isNull());
    ASSERT_EQ(asked, std::vector<std::string>{"TallyMaster: results not saved"});
    const bool bDone = test::gWait_For_Data_Folder();
    gSet_File_Flush(nullptr);
    ASSERT_TRUE(bDone);
    EXPECT_EQ(gsRead_File("CURRENT_D.txt"), sWorking);
    EXPECT_EQ(gsRead_File("SESS05RED_D.txt"), sStored);
    for (const char* sName : {"TY_Admin.txt", "Colors_TYM.txt"})
        EXPECT_TRUE(std::filesystem::exists(gsFolder() + "/" + sName)) << sName << " was given up";
}

INSTANTIATE_TEST_SUITE_P(LaterSave, ClosingAfterAnEarlierSaveFailed,
                         ::testing::Values(EarlierSaveCase{"GoesOn", false, false},
                                           EarlierSaveCase{"FailsToo", true, true}),
                         [](const auto& info) { return std::string(info.param.sName); });

INSTANTIATE_TEST_SUITE_P(
    SessionOrProgram, ClosingWithUnsavedResults,
    ::testing::Values(CloseCase{"CloseSession", [](frmTallyMaster* m) { m->gTLY_Close_Session(); },
                                "Session 5 RED was closed, but these files of it could not be saved in"},
                      CloseCase{"CloseTheMastersWindow", [](frmTallyMaster* m) { m->close(); },
                                "The master's role stops (the station selection comes back), and these files "
                                "could not be saved in",
                                true}),
    [](const auto& info) { return std::string(info.param.sName); });

} // namespace
} // namespace ty
