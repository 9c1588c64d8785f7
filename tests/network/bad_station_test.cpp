// A whole master, started from the selection window as the operator starts it, with every
// service of the program wired and real message boxes, against stations played over real
// sockets. One station sends an item the master cannot read and then keeps silent while the
// box about it stays up; the master drops it on its one-second duty, keeps serving the other
// station, and handles the offender's good item once it is back. Stations that flood the master
// with bad items cost the operator one box each, and a message of the competition is shown
// even when the boxes of the Director's items (refused, or asking for what does not exist) fill
// every place the waiting boxes have.

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLocalServer>
#include <QMessageBox>
#include <QPointer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

#include "app/program_wiring.h"
#include "console/frm_tally_master.h"
#include <filesystem>

#include "data_folder/data_folder_lock.h"
#include "data_folder/data_folder_reach.h"
#include "engine/athlete_arrays.h"
#include "engine/athlete_data_string.h"
#include "engine/demo_session.h"
#include "engine/engine_state.h"
#include "engine/lift_order.h"
#include "engine/session_files.h"
#include "engine/session_names.h"
#include "master_fixture.h"
#include "network/client_hooks.h"
#include "network/items_not_applied.h"
#include "network/message_frame.h"
#include "network/tcp_transport.h"
#include "platform/descriptor_paths.h"
#include "platform/event_handlers.h"
#include "platform/file_system_questions.h"
#include "platform/held_for_act.h"
#include "platform/message_box.h"
#include "platform/program_windows.h"
#include "platform/screen.h"
#include "platform/tick_count.h"
#include "shell/frm_admin.h"
#include "shell/frm_splash.h"
#include "shell/frm_timers.h"
#include "shell/master_role.h"
#include "shell/network_hooks.h"
#include "shell/program_entry.h"
#include "shell/shell_hooks.h"
#include "shell/station_globals.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"
#include "support/held_lane.h"
#include "support/role_start.h"

namespace ty {
namespace {

using test::FakeStation;
using test::gbWait_Until;

class BadStation : public ::testing::Test {
protected:
    struct Box {
        QString sTitle;
        QString sText;
        bool bInside_Handler;
    };

    QTemporaryDir dir;
    QByteArray previous_tyfolder;
    uint64_t lNow = 5000000;
    std::vector<Box> boxes;
    // Run once while the next box is up, before it is answered.
    std::function<void()> fWhile_Box_Up;
    bool bAnswering = false;
    QTimer watcher;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        previous_tyfolder = qgetenv("TYFOLDER");
        qputenv("TYFOLDER", dir.path().toLocal8Bit());
        gSet_Screen_Size_Pixels(QSize(1680, 1050));
        gSet_Tick_Source([this] { return lNow; });
        gSet_Quit_Handler([] {});
        gSet_MsgBox_Handler({});
        gWire_Program();
        // Every box the program shows is a real one, running its own loop; the operator is
        // played from inside that loop and answers it with a click.
        watcher.setInterval(10);
        QObject::connect(&watcher, &QTimer::timeout, [this] { mAnswer_Boxes(); });
        watcher.start();
    }

    void TearDown() override {
        watcher.stop();
        fWhile_Box_Up = {};
        if (gfrmTallyMaster)
            gStop_TallyMaster();
        gUnload_TLY_Network();
        gbUnloading_All_Forms = true;
        for (QWidget* w : gLoaded_Windows())
            gUnload_Window(w);
        gbUnloading_All_Forms = false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The temporary folder goes next, with the lock a start may have put in it.
        gRelease_Data_Folder();
        // The program's wiring and state stay behind for no later test of this process.
        gClear_Task_Slots();
        gfrmTallyMaster = nullptr;
        gfrmTimeKeeper = nullptr;
        test::gUnwire_Program();
        gServices = EngineServices{};
        gInitialize_Network_Globals();
        giMy_Task = -1;
        gbDemo_Mode = false;
        gSet_MsgBox_Handler({});
        gSet_Tick_Source({});
        gSet_Quit_Handler({});
        gSet_Screen_Size_Pixels(QSize());
        if (previous_tyfolder.isNull())
            qunsetenv("TYFOLDER");
        else
            qputenv("TYFOLDER", previous_tyfolder);
    }

    void mAnswer_Boxes() {
        if (bAnswering)
            return;
        // Any other modal window would hold the test in its loop: it fails the test and is closed.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            dialog && !qobject_cast<QMessageBox*>(dialog)) {
            ADD_FAILURE() << "unexpected modal window " << dialog->objectName().toStdString();
            dialog->reject();
            return;
        }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible() || box->buttons().isEmpty())
                continue;
            bAnswering = true;
            boxes.push_back({box->windowTitle(), box->text(), gbInside_Handler()});
            if (auto f = std::exchange(fWhile_Box_Up, {}))
                f();
            // The text as the operator reads it when answering: copies that came meanwhile count.
            test::gSettle(20);
            if (box) {
                boxes.back().sText = box->text();
                QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
            }
            bAnswering = false;
            return;
        }
    }

    // Claims of ports for this test's master, held until its end: an abstract socket name is
    // the namespace's own, so two test programs run side by side never pick the same ports in the
    // moment between finding them free and the master binding them; and it leaves no file.
    std::vector<std::unique_ptr<QLocalServer>> port_claims;

    bool mbClaim_Port(int32_t p) {
        auto claim = std::make_unique<QLocalServer>();
        claim->setSocketOptions(QLocalServer::AbstractNamespaceOption);
        if (!claim->listen(QStringLiteral("tallymaster-test-port-%1").arg(p)))
            return false;
        port_claims.push_back(std::move(claim));
        return true;
    }

    // A port of the selectable range with the two broadcast ports after it free; while other
    // test programs hold every one, it waits for one of them to end.
    int32_t mFree_Port() {
        for (int iTry = 0; iTry < 600; ++iTry) {
            if (const int32_t p = mFree_Port_Now())
                return p;
            QThread::msleep(100);
        }
        return 0;
    }

    int32_t mFree_Port_Now() {
        std::vector<int32_t> ports;
        for (int32_t p = kLowest_TCP_Port; p + 2 <= kHighest_TCP_Port; ++p)
            if (p != kDefault_TCP_Port)
                ports.push_back(p);
        std::shuffle(ports.begin(), ports.end(), std::mt19937(std::random_device{}()));
        for (int32_t p : ports) {
            const std::size_t nClaimed = port_claims.size();
            if (!mbClaim_Port(p) || !mbClaim_Port(p + 1) || !mbClaim_Port(p + 2)) {
                port_claims.resize(nClaimed);
                continue;
            }
            QTcpServer tcp;
            QUdpSocket u1, u2;
            if (tcp.listen(QHostAddress::AnyIPv4, static_cast<quint16>(p)) &&
                u1.bind(QHostAddress::AnyIPv4, static_cast<quint16>(p + 1)) &&
                u2.bind(QHostAddress::AnyIPv4, static_cast<quint16>(p + 2)))
                return p;
            port_claims.resize(nClaimed);
        }
        return 0;
    }

    void mStart_Demo_Master(int32_t lPort, bool bDemo = true) {
        Main();
        QTest::mouseClick(gfrmSplash().cmdGO, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frmAdmin& a = gfrmAdmin();
        a.tmrActivation_Timer();
        a.optTask[0]->click();
        a.chkDemo->setChecked(bDemo);
        a.txtPortNumber->setText(QString::number(lPort));
        QTest::mouseClick(a.cmdOK, Qt::LeftButton);
    }

    // Start number 4 of the open session.
    static const AthleteRecord& mAthlete_4() {
        return gCURRENT[static_cast<size_t>(giCurrent_Row_Number(4))];
    }

    // The real master outside demonstration mode (where the Director is heard) with session 5
    // open, the Marshal and the Director connected, and start number 4's first snatch taken at
    // 190: a declaration for that attempt now comes late and is refused.
    void mStart_Master_with_a_Lift_Taken(FakeStation& marshal, FakeStation& director) {
        const int32_t lPort = mFree_Port();
        ASSERT_GT(lPort, 0) << "no free port in the selectable range";
        mWrite_Open_Session();
        mStart_Demo_Master(lPort, false);
        QPointer<frmTallyMaster> master = qobject_cast<frmTallyMaster*>(gfrmTallyMaster.data());
        ASSERT_TRUE(master);
        ASSERT_FALSE(gbDemo_Mode);
        ASSERT_EQ(giSession_Number, 5);
        ASSERT_TRUE(boxes.empty()) << boxes[0].sText.toStdString();
        ASSERT_TRUE(mbIdentify(marshal, "127.0.0.11", lPort, "MAR"));
        ASSERT_TRUE(mbIdentify(director, "127.0.0.14", lPort, "DIR"));
        ASSERT_TRUE(gbWait_Until([] { return gbMAR_Connected && gbDIR_Connected; }));
        marshal.mSend_Item("[ATC]4:1:1:1:190");
        ASSERT_TRUE(gbWait_Until([] { return mAthlete_4().sngSN_Requested_Weight == 190; }));
        QTest::mouseClick(master->cmdGoodLift, Qt::LeftButton);
        ASSERT_EQ(mAthlete_4().sngSN_Result_1, 190);
        ASSERT_TRUE(boxes.empty()) << boxes[0].sText.toStdString();
    }

    // The demonstration's athletes as session 5 on MAIN, left open in the data folder: the
    // master started outside demonstration mode opens it again.
    void mWrite_Open_Session() {
        const std::string sFolder = (dir.path() + "/Ax_TY").toStdString();
        std::filesystem::create_directories(sFolder);
        gsData_Folder = sFolder;
        gbDemo_Mode = false;
        gCURRENT.clear();
        for (const std::string& sLine : gDemo_Group_A_Strings()) {
            AthleteRecord a;
            ASSERT_TRUE(gExtract_Athlete_Data_from_String(sLine, a));
            a.iSession = 5;
            a.sPlatform = "MAIN";
            gCURRENT.push_back(a);
        }
        giSession_Number = 5;
        gsSession_Platform = "MAIN";
        giAthlete_Count = static_cast<int16_t>(gCURRENT.size());
        mPrepare_Session();
        gTidy_and_Sort_CURRENT();
        ASSERT_TRUE(gWrite_Session(5, "MAIN", false, false));
        ASSERT_TRUE(gWrite_Current());
    }

    static bool mbIdentify(FakeStation& st, const std::string& sIP, int32_t lPort, const std::string& sCode) {
        if (!st.bConnect(sIP, lPort))
            return false;
        st.mSend_Item("[HIN]" + sIP + ":" + sCode + "station:" + sCode + "::");
        return gbWait_Until([&] {
            st.mPump();
            for (const std::string& s : st.items)
                if (s.rfind("[PFM]", 0) == 0)
                    return true;
            return false;
        });
    }

    // One second of the master's clock, run by its own heartbeat timer.
    bool mbOne_Second() {
        const int64_t lBefore = glSecond_Count;
        lNow += 1000;
        return gbWait_Until([&] { return glSecond_Count > lBefore; }, 5000);
    }

    static bool mbHas_Slot(const std::string& sIP) {
        TLYNetwork& net = gTLY_Network();
        for (std::size_t i = 0; i < net.wsckTCP.size() && i < gHost_Table.size(); ++i)
            if (gHost_Table[i].bInUse && net.wsckTCP[i]->RemoteHostIP() == sIP)
                return true;
        return false;
    }

    static int mRow_of(const frmTallyMaster& m, int16_t iStart) {
        for (int r = 0; r < m.grdSession->rowCount(); ++r)
            if (m.grdSession->item(r, 1) && m.grdSession->item(r, 1)->text() == QString::number(iStart))
                return r;
        return -1;
    }
};

TEST_F(BadStation, TheMasterLivesServesTheOthersAndHandlesTheOffendersNextGoodItem) {
    const int32_t lPort = mFree_Port();
    ASSERT_GT(lPort, 0) << "no free port in the selectable range";
    mStart_Demo_Master(lPort);
    QPointer<frmTallyMaster> master = qobject_cast<frmTallyMaster*>(gfrmTallyMaster.data());
    ASSERT_TRUE(master);
    ASSERT_EQ(gTLY_Network().wsckDiscover->State(), sckListening);
    ASSERT_TRUE(boxes.empty()) << boxes[0].sText.toStdString();

    FakeStation board;
    ASSERT_TRUE(mbIdentify(board, "127.0.0.12", lPort, "SBR"));
    auto marshal = std::make_unique<FakeStation>();
    ASSERT_TRUE(mbIdentify(*marshal, "127.0.0.11", lPort, "MAR"));
    ASSERT_TRUE(gbWait_Until([] { return gbMAR_Connected; }));

    // While the box about the bad item is up, the Marshal keeps silent and the board answers
    // every second, until the master's duty has dropped the Marshal.
    bool bDropped_While_Up = false;
    std::size_t iBoard_Items_Before_Drop = 0;
    std::size_t iBoard_Items_After_Drop = 0;
    int iSeconds = 0;
    fWhile_Box_Up = [&] {
        board.mPump();
        iBoard_Items_Before_Drop = board.items.size();
        for (; iSeconds < 20 && !marshal->bClosed(); ++iSeconds) {
            if (!mbOne_Second())
                break;
            board.mSend_Item("[KAL]");
        }
        bDropped_While_Up = gbWait_Until([&] { return marshal->bClosed() && !gbMAR_Connected; }, 5000);
        board.mPump();
        iBoard_Items_After_Drop = board.items.size();
    };
    // Attempt number 70000 does not fit its 16-bit field.
    marshal->mSend_Item("[ATC]4:1:70000:1:190");
    ASSERT_TRUE(gbWait_Until([&] { return !boxes.empty() && !bAnswering; }, 60000)) << "no box came up";
    EXPECT_FALSE(boxes[0].bInside_Handler) << "the box was shown under the socket's handler";
    EXPECT_NE(boxes[0].sTitle.indexOf("frmNet_TLY"), -1) << boxes[0].sTitle.toStdString();
    EXPECT_NE(boxes[0].sText.indexOf("Overflow"), -1) << boxes[0].sText.toStdString();
    EXPECT_TRUE(bDropped_While_Up) << "after " << iSeconds << " seconds of silence";
    EXPECT_GE(iSeconds, 10) << "dropped before its silence ran out";
    EXPECT_GT(iBoard_Items_After_Drop, iBoard_Items_Before_Drop) << "the board was not served meanwhile";

    // The master lives on: its window is up and the board is still connected and served.
    ASSERT_TRUE(master);
    EXPECT_TRUE(master->isVisible());
    EXPECT_EQ(board.sock.state(), QAbstractSocket::ConnectedState);
    EXPECT_TRUE(mbHas_Slot(board.sIP));

    // The Marshal comes back and raises its opener; the master applies it, shows it and tells the
    // board.
    const int16_t iStart = 4;
    ASSERT_EQ(gCURRENT[static_cast<size_t>(giCurrent_Row_Number(iStart))].sngSN_Requested_Weight, 185);
    marshal = std::make_unique<FakeStation>();
    ASSERT_TRUE(mbIdentify(*marshal, "127.0.0.11", lPort, "MAR"));
    ASSERT_TRUE(gbWait_Until([] { return gbMAR_Connected; }));
    board.mPump();
    const std::size_t iBoard_Items = board.items.size();
    marshal->mSend_Item("[ATC]4:1:1:1:190");
    ASSERT_TRUE(gbWait_Until([&] {
        return gCURRENT[static_cast<size_t>(giCurrent_Row_Number(iStart))].sngSN_Requested_Weight == 190;
    }));
    const int iRow = mRow_of(*master, iStart);
    ASSERT_GE(iRow, 0);
    EXPECT_TRUE(gbWait_Until([&] { return master->grdSession->item(iRow, 8)->text() == "190"; }));
    EXPECT_TRUE(gbWait_Until([&] {
        board.mPump();
        return board.items.size() > iBoard_Items;
    }));

    // The attempt is taken; the Marshal's late declaration for it is not applied, and the notice
    // about it waits, too, until the socket's handler has returned.
    QTest::mouseClick(master->cmdGoodLift, Qt::LeftButton);
    ASSERT_EQ(gCURRENT[static_cast<size_t>(giCurrent_Row_Number(iStart))].sngSN_Result_1, 190);
    const std::size_t iBoxes = boxes.size();
    const std::size_t nSessions = marshal->nHas("[ASC]");
    marshal->mSend_Item("[ATC]4:1:1:2:195");
    ASSERT_TRUE(gbWait_Until([&] { return boxes.size() > iBoxes && !bAnswering; }));
    EXPECT_NE(boxes.back().sText.indexOf("already been taken"), -1) << boxes.back().sText.toStdString();
    // Under the title of every request not applied; the Marshal, told as any sender of one is, has
    // the session open now.
    EXPECT_EQ(boxes.back().sTitle, "TallyMaster: requests not applied");
    EXPECT_NE(boxes.back().sText.indexOf("The Marshal was sent the session open now."), -1)
        << boxes.back().sText.toStdString();
    EXPECT_TRUE(gbWait_Until([&] { return marshal->nHas("[ASC]") > nSessions; }))
        << "the Marshal was not told";
    EXPECT_FALSE(boxes.back().bInside_Handler);
    EXPECT_EQ(gCURRENT[static_cast<size_t>(giCurrent_Row_Number(iStart))].sngSN_Result_1, 190);
    EXPECT_TRUE(master);
}

// The Marshal and the Jury each send thousands of items the master cannot read, in one go, each
// flood followed by a good item that the master relays to the board.
TEST_F(BadStation, AFloodOfBadItemsCostsTheOperatorOneBoxAndTheButtonsWorkOnceItIsAnswered) {
    const int32_t lPort = mFree_Port();
    ASSERT_GT(lPort, 0) << "no free port in the selectable range";
    mStart_Demo_Master(lPort);
    QPointer<frmTallyMaster> master = qobject_cast<frmTallyMaster*>(gfrmTallyMaster.data());
    ASSERT_TRUE(master);
    ASSERT_TRUE(boxes.empty()) << boxes[0].sText.toStdString();

    FakeStation board, marshal, jury;
    ASSERT_TRUE(mbIdentify(board, "127.0.0.12", lPort, "SBR"));
    ASSERT_TRUE(mbIdentify(marshal, "127.0.0.11", lPort, "MAR"));
    ASSERT_TRUE(mbIdentify(jury, "127.0.0.13", lPort, "JUR"));
    ASSERT_TRUE(gbWait_Until([] { return gbMAR_Connected && gbJUR_Connected; }));
    const int16_t iStart = 4;
    auto athlete = [&]() -> const AthleteRecord& {
        return gCURRENT[static_cast<size_t>(giCurrent_Row_Number(iStart))];
    };
    marshal.mSend_Item("[ATC]4:1:1:1:190");
    ASSERT_TRUE(gbWait_Until([&] { return athlete().sngSN_Requested_Weight == 190; }));

    // Attempt number 70000 does not fit its 16-bit field.
    const int nBad = 3000;
    const QString sMore = QStringLiteral("\u2026 and 2 999 more like it");
    const QString sMore_Twice = QStringLiteral("\u2026 and 5 999 more like it");
    auto flood = [](const std::string& sBad, int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += gsFrame_Item(sBad);
        return s;
    };
    auto all_answered = [&](std::size_t n) {
        return gbWait_Until(
                   [&] { return boxes.size() >= n && !bAnswering && giWaiting_Message_Boxes() == 0; },
                   60000) &&
               (test::gSettle(200), !bAnswering && giWaiting_Message_Boxes() == 0);
    };
    bool bBoard_Served = false;
    fWhile_Box_Up = [&] { bBoard_Served = board.bWait_For("[MST]X") && board.bWait_For("[JST]X"); };
    marshal.mSend(flood("[ATC]4:1:70000:1:190", nBad) + gsFrame_Item("[MST]X"));
    jury.mSend(flood("[JRD]4:1:70000", nBad) + gsFrame_Item("[JST]X"));
    ASSERT_TRUE(all_answered(2)) << boxes.size() << " boxes";
    EXPECT_TRUE(bBoard_Served) << "the board was not served while the box was up";
    ASSERT_EQ(boxes.size(), 2u) << boxes.back().sText.toStdString();
    std::vector<QString> titles;
    for (const Box& box : boxes) {
        EXPECT_FALSE(box.bInside_Handler);
        EXPECT_TRUE(box.sText.startsWith("Error number 6: Overflow")) << box.sText.toStdString();
        EXPECT_TRUE(box.sText.endsWith(sMore)) << box.sText.toStdString();
        titles.push_back(box.sTitle);
    }
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<QString>{"ERROR in procedure 'frmNet_TLY: mProcess_Data_from_JUR'",
                                            "ERROR in procedure 'frmNet_TLY: mProcess_Data_from_MAR'"}));

    // The operator's button works at once.
    QTest::mouseClick(master->cmdGoodLift, Qt::LeftButton);
    ASSERT_EQ(athlete().sngSN_Result_1, 190);

    // A message raised amid a flood comes next to it, not behind its copies: the Marshal's late
    // declaration for the attempt just taken.
    // Every station gets an "[MST]" when it connects: the one that follows the flood is waited for
    // as one more than the board had.
    bBoard_Served = false;
    const std::size_t nSummons = board.nHas("[MST]");
    fWhile_Box_Up = [&] { bBoard_Served = gbWait_Until([&] { return board.nHas("[MST]") > nSummons; }); };
    marshal.mSend(flood("[ATC]4:1:70000:1:190", nBad) + gsFrame_Item("[ATC]4:1:1:2:195") +
                  flood("[ATC]4:1:70000:1:190", nBad) + gsFrame_Item("[MST]"));
    ASSERT_TRUE(all_answered(4)) << boxes.size() << " boxes";
    EXPECT_TRUE(bBoard_Served);
    ASSERT_EQ(boxes.size(), 4u) << boxes.back().sText.toStdString();
    EXPECT_EQ(boxes[2].sTitle, "ERROR in procedure 'frmNet_TLY: mProcess_Data_from_MAR'");
    EXPECT_TRUE(boxes[2].sText.endsWith(sMore_Twice)) << boxes[2].sText.toStdString();
    EXPECT_NE(boxes[3].sText.indexOf("already been taken"), -1) << boxes[3].sText.toStdString();
    EXPECT_EQ(boxes[3].sText.indexOf("more like it"), -1) << boxes[3].sText.toStdString();
    EXPECT_FALSE(boxes[3].bInside_Handler);
    EXPECT_EQ(athlete().sngSN_Result_1, 190);
    EXPECT_EQ(marshal.sock.state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(jury.sock.state(), QAbstractSocket::ConnectedState);
}

// While a box is up, the Director sends 30 upload headers the master refuses, each naming a
// platform of its own: more different boxes than may wait. Then the Marshal's declaration comes
// for the attempt just taken. Its notice is shown; a refused header gave way to it, and every
// header not shown is in the data folder's log, which the last box names.
TEST_F(BadStation, TheMarshalsRefusedDeclarationIsShownWhenTheDirectorsRefusedItemsFillTheQueue) {
    FakeStation marshal, director;
    mStart_Master_with_a_Lift_Taken(marshal, director);
    if (HasFatalFailure())
        return;
    const QString sLog = dir.path() + "/Ax_TY/Dropped_Messages.txt";
    ASSERT_FALSE(QFile::exists(sLog));
    auto athlete = []() -> const AthleteRecord& { return mAthlete_4(); };

    auto header = [](int i) { return "[SNW]1:P" + std::to_string(i) + "..x"; };
    auto logged_entries = [&] {
        QFile file(sLog);
        return file.open(QIODevice::ReadOnly) ? file.readAll().count("  ERROR in procedure ") : 0;
    };
    const int nHeaders = 30;
    const int nDropped = nHeaders - static_cast<int>(kMax_Waiting_Message_Boxes) + 1;
    bool bFull = false, bGiven_Way = false;
    fWhile_Box_Up = [&] {
        std::string sFlood;
        for (int i = 1; i <= nHeaders; ++i)
            sFlood += gsFrame_Item(header(i));
        director.mSend(sFlood);
        bFull = gbWait_Until([&] {
            return giWaiting_Message_Boxes() == kMax_Waiting_Message_Boxes &&
                   logged_entries() == nDropped - 1;
        });
        marshal.mSend_Item("[ATC]4:1:1:2:195");
        bGiven_Way = gbWait_Until([&] { return logged_entries() == nDropped; });
    };
    director.mSend_Item(header(0));
    ASSERT_TRUE(gbWait_Until([&] { return !boxes.empty() && !bAnswering && giWaiting_Message_Boxes() == 0; },
                             60000) &&
                (test::gSettle(200), !bAnswering && giWaiting_Message_Boxes() == 0))
        << boxes.size() << " boxes";
    ASSERT_TRUE(bFull) << giWaiting_Message_Boxes() << " boxes waiting, " << logged_entries() << " logged";
    EXPECT_TRUE(bGiven_Way) << logged_entries() << " logged";

    // The refused header up first, 19 more, and the Marshal's notice last.
    ASSERT_EQ(boxes.size(), kMax_Waiting_Message_Boxes + 1) << boxes.back().sText.toStdString();
    for (std::size_t i = 0; i + 1 < boxes.size(); ++i) {
        EXPECT_FALSE(boxes[i].bInside_Handler);
        EXPECT_EQ(boxes[i].sTitle, "ERROR in procedure 'frmNet_TLY: mProcess_Data_from_DIR'");
        EXPECT_NE(boxes[i].sText.indexOf("Upload refused: Platform name \"P" + QString::number(i) + "..x\""),
                  -1)
            << boxes[i].sText.toStdString();
    }
    const QString sNotice = boxes.back().sText;
    EXPECT_TRUE(
        sNotice.startsWith("The Marshal's weight for start number 4, snatch attempt 1, was not applied: "
                           "that attempt had already been taken."))
        << sNotice.toStdString();
    EXPECT_NE(
        sNotice.indexOf(QString::number(nDropped) + " more messages were dropped: too many were waiting."),
        -1)
        << sNotice.toStdString();
    EXPECT_TRUE(sNotice.endsWith("kept in this file: " + sLog)) << sNotice.toStdString();
    EXPECT_EQ(athlete().sngSN_Result_1, 190);

    // Every refused header not shown is in the log, and nothing else.
    QFile file(sLog);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray logged = file.readAll();
    EXPECT_EQ(logged_entries(), nDropped) << logged.toStdString();
    for (int i = static_cast<int>(kMax_Waiting_Message_Boxes); i <= nHeaders; ++i)
        EXPECT_TRUE(logged.contains("Upload refused: Platform name \"P" + QByteArray::number(i) + "..x\""))
            << i << "\n"
            << logged.toStdString();
    EXPECT_FALSE(logged.contains("already been taken")) << logged.toStdString();
}

// The Director asks for 21 stored sessions that do not exist: the first box is up, the other 20
// fill every place of the queue. Each "File not found" was raised while the Director's item was
// handled, so it gives way to the Marshal's declaration refused after them: the notice is shown,
// and only the newest of the Director's boxes went to the log.
TEST_F(BadStation, TheMarshalsRefusedDeclarationIsShownAfterTheDirectorAskedForSessionsThatDoNotExist) {
    FakeStation marshal, director;
    mStart_Master_with_a_Lift_Taken(marshal, director);
    if (HasFatalFailure())
        return;
    const QString sLog = dir.path() + "/Ax_TY/Dropped_Messages.txt";
    auto athlete = []() -> const AthleteRecord& { return mAthlete_4(); };

    const int nAsked = 21;
    auto asked = [](int i) { return "[SND]" + std::to_string(i) + ":"; };
    auto logged = [&] {
        QFile file(sLog);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    bool bFull = false, bGiven_Way = false;
    fWhile_Box_Up = [&] {
        std::string sRest;
        for (int i = 2; i <= nAsked; ++i)
            sRest += gsFrame_Item(asked(i));
        director.mSend(sRest);
        bFull = gbWait_Until([&] { return giWaiting_Message_Boxes() == kMax_Waiting_Message_Boxes; });
        marshal.mSend_Item("[ATC]4:1:1:2:195");
        bGiven_Way = gbWait_Until([&] { return logged().count("  ERROR in procedure ") == 1; });
    };
    director.mSend_Item(asked(1));
    ASSERT_TRUE(gbWait_Until([&] { return !boxes.empty() && !bAnswering && giWaiting_Message_Boxes() == 0; },
                             60000) &&
                (test::gSettle(200), !bAnswering && giWaiting_Message_Boxes() == 0))
        << boxes.size() << " boxes";
    ASSERT_TRUE(bFull) << giWaiting_Message_Boxes() << " boxes waiting";
    EXPECT_TRUE(bGiven_Way) << logged().toStdString();

    // The first 20 sessions asked for, then the Marshal's notice.
    ASSERT_EQ(boxes.size(), kMax_Waiting_Message_Boxes + 1) << boxes.back().sText.toStdString();
    for (std::size_t i = 0; i + 1 < boxes.size(); ++i) {
        EXPECT_FALSE(boxes[i].bInside_Handler);
        // Named where the data folder is, not by the descriptor the program reaches it through.
        const QString sFile = QString::fromStdString(
            gsWhere_Now(gsSession_FileName(static_cast<int16_t>(i + 1), "", gsData_Folder, "_D")));
        EXPECT_NE(boxes[i].sText.indexOf("File not found: " + sFile), -1)
            << i << ": " << boxes[i].sText.toStdString();
    }
    const QString sNotice = boxes.back().sText;
    EXPECT_TRUE(
        sNotice.startsWith("The Marshal's weight for start number 4, snatch attempt 1, was not applied: "
                           "that attempt had already been taken."))
        << sNotice.toStdString();
    EXPECT_NE(sNotice.indexOf("1 more message was dropped: too many were waiting."), -1)
        << sNotice.toStdString();

    // The log holds the newest session asked for, and not the Marshal's notice.
    const QByteArray sLogged = logged();
    EXPECT_EQ(sLogged.count("  ERROR in procedure "), 1) << sLogged.toStdString();
    EXPECT_TRUE(sLogged.contains(QByteArray::fromStdString(
        "File not found: " + gsWhere_Now(gsSession_FileName(nAsked, "", gsData_Folder, "_D")))))
        << sLogged.toStdString();
    EXPECT_FALSE(sLogged.contains("already been taken")) << sLogged.toStdString();
    EXPECT_EQ(athlete().sngSN_Result_1, 190);
}

// The master's own close waits a while for the settings it saves (here behind a read its data
// folder's disk has not answered yet): what the Marshal sent meanwhile is held, then dropped with
// the role, not run once the close is over against the session it reset. What would have changed
// the session is named to the operator; the rest (a signal) goes unsaid, as the role has.
TEST_F(BadStation, TheMastersCloseDropsWhatTheMarshalSentMeanwhileAndNamesIt) {
    FakeStation marshal, director;
    ASSERT_NO_FATAL_FAILURE(mStart_Master_with_a_Lift_Taken(marshal, director));
    marshal.mSend_Item("[MTC]");
    ASSERT_TRUE(gbWait_Until([] { return gbMarshal_Supreme; }));
    ASSERT_FALSE(gbMarshal_Tech_Stop);

    // The data folder's lane is held until the Marshal's items are held by the close, 10 s at most.
    auto lane = std::make_shared<test::HeldLane>();
    test::gHold_Lane(gsHeld_Folder_File_System(), lane, std::chrono::seconds(10));
    bool bHeld_In_The_Close = false;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (gbWork_Held() && gfrmTallyMaster) {
            bHeld_In_The_Close = true;
            lane->gLet_Go();
        }
    });
    look.start();
    marshal.mSend_Item("[LFG]");
    marshal.mSend_Item("[MTS]X");
    gStop_TallyMaster();
    look.stop();
    lane->gLet_Go();
    const bool bHeld_After = gbWork_Held();
    ASSERT_TRUE(bHeld_In_The_Close) << "the Marshal's items did not come while the close waited";
    EXPECT_FALSE(bHeld_After) << "the close left what it held to run after it";
    ASSERT_TRUE(gbWait_Until(
        [this] {
            return std::any_of(boxes.begin(), boxes.end(), [](const Box& b) {
                return b.sTitle == QString::fromLatin1(kNot_Applied_Title);
            });
        },
        10000))
        << "the operator was not told what was not applied";
    test::gSettle(100);
    EXPECT_FALSE(gbMarshal_Tech_Stop) << "the Marshal's signal ran after the master's role had stopped";
    for (const Box& b : boxes)
        if (b.sTitle == QString::fromLatin1(kNot_Applied_Title)) {
            EXPECT_TRUE(b.sText.contains(QStringLiteral("- the Marshal's good lift, for session 5 MAIN")))
                << b.sText.toStdString();
            EXPECT_FALSE(b.sText.contains(QStringLiteral("[MTS]"))) << b.sText.toStdString();
        }
}

} // namespace
} // namespace ty
