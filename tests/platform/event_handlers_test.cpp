/*
 * Checks that nothing modal runs while an event handler is on the stack. A handler is either a
 * HandlerScope held by the test or a callback attached through gOn_Timeout, gOn_Event,
 * gSingle_Shot or a socket's event members. The HandlerBoxes fixture installs a recorder in place
 * of real boxes. Its tests raise a box inside a handler, check that the recorder has heard
 * nothing, then turn the event loop with gbWait_Until until the box arrives. The last tests apply
 * the same rule to dialogs, the folder chooser and deferred actions.
 */
#include "platform/event_handlers.h"

#include <QDialog>
#include <QPointer>
#include <QSerialPort>
#include <QTimer>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/folder_dialog.h"
#include "platform/message_box.h"
#include "platform/socket_control.h"
#include "support/wait_until.h"

namespace ty {
namespace {

using test::gbWait_Until;
using test::gSettle;

// Every box the operator would see, with whether a handler was on the stack when it came up.
class HandlerBoxes : public ::testing::Test {
protected:
    struct Seen {
        QString sText;
        bool bInside_Handler;
    };
    std::vector<Seen> seen;
    MsgBoxHandler previous;

    void SetUp() override {
        // The recorder captures this, so it must be uninstalled before the fixture is destroyed;
        // TearDown does that by putting back the handler saved here.
        previous = gSet_MsgBox_Handler([this](const MsgBoxRequest& r) {
            seen.push_back({r.sText, gbInside_Handler()});
            return MsgBoxAnswer::Ok;
        });
    }
    void TearDown() override { gSet_MsgBox_Handler(previous); }
};

TEST_F(HandlerBoxes, OutsideAHandlerTheBoxComesAtOnce) {
    EXPECT_FALSE(gbInside_Handler());
    gMsgBox(MsgBoxKind::Critical, "ERROR", "at once");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].sText, "at once");
}

TEST_F(HandlerBoxes, InsideAHandlerBoxesWaitAndComeInOrderOnceItHasReturned) {
    {
        HandlerScope scope;
        EXPECT_TRUE(gbInside_Handler());
        {
            // Scopes nest: the end of this inner one must neither release the waiting box nor
            // clear the inside state, which the outer scope still holds.
            HandlerScope nested;
            // The caller gets Ok immediately, although the box has not been shown yet.
            EXPECT_EQ(gMsgBox(MsgBoxKind::Critical, "ERROR", "first"), MsgBoxAnswer::Ok);
        }
        EXPECT_TRUE(gbInside_Handler());
        gMsgBox(MsgBoxKind::Warning, "", "second");
        gMsgBox(MsgBoxKind::Information, "", "third");
        EXPECT_TRUE(seen.empty());
        EXPECT_EQ(giWaiting_Message_Boxes(), 3u);
    }
    EXPECT_FALSE(gbInside_Handler());
    // No event loop has turned since the scope closed, so a box recorded by now could only have
    // come from the scope's destructor.
    EXPECT_TRUE(seen.empty()) << "shown from the event loop, not from the end of the handler";
    ASSERT_TRUE(gbWait_Until([&] { return seen.size() == 3; }));
    EXPECT_EQ(seen[0].sText, "first");
    EXPECT_EQ(seen[1].sText, "second");
    EXPECT_EQ(seen[2].sText, "third");
    for (const Seen& s : seen)
        EXPECT_FALSE(s.bInside_Handler);
    EXPECT_EQ(giWaiting_Message_Boxes(), 0u);
}

TEST_F(HandlerBoxes, AQuestionInsideAHandlerIsAnsweredNoWithoutABox) {
    HandlerScope scope;
    // A question cannot be put off, because its caller needs the answer now. The recorder would
    // have returned Ok, so No also shows that it was not consulted.
    EXPECT_EQ(gMsgBox(MsgBoxKind::Question, "Close", "Close the session?"), MsgBoxAnswer::No);
    EXPECT_EQ(giWaiting_Message_Boxes(), 0u);
    EXPECT_TRUE(seen.empty());
}

TEST_F(HandlerBoxes, ABoxStillWaitingGoesToTheHandlerInPlaceWhenItWasRaised) {
    std::vector<QString> later;
    {
        HandlerScope scope;
        gMsgBox(MsgBoxKind::Critical, "ERROR", "raised under the first handler");
    }
    // Swapping handlers delivers the waiting box to the outgoing one before the call returns,
    // which is why seen is checked without turning the loop. Despite its name, mine holds the
    // fixture's recorder; it goes back in before later, captured by reference here, leaves scope.
    auto mine = gSet_MsgBox_Handler([&](const MsgBoxRequest& r) {
        later.push_back(r.sText);
        return MsgBoxAnswer::Ok;
    });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].sText, "raised under the first handler");
    gSettle(20);
    EXPECT_TRUE(later.empty());
    gSet_MsgBox_Handler(mine);
}

TEST_F(HandlerBoxes, ABoxRaisedInATimerSlotIsShownAfterTheSlot) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.setInterval(0);
    bool bSlot_Done = false;
    // Starts at a value the slot must overwrite, so a slot that never ran cannot pass for one that
    // saw 0 boxes.
    std::size_t nSeen_in_Slot = 99;
    gOn_Timeout(&timer, &timer, [&] {
        gMsgBox(MsgBoxKind::Critical, "ERROR", "from a timer");
        nSeen_in_Slot = seen.size();
        bSlot_Done = true;
    });
    timer.start();
    ASSERT_TRUE(gbWait_Until([&] { return seen.size() == 1; }));
    EXPECT_TRUE(bSlot_Done);
    EXPECT_EQ(nSeen_in_Slot, 0u);
    EXPECT_FALSE(seen[0].bInside_Handler);
}

TEST_F(HandlerBoxes, AMemberFunctionAndASingleShotAreTimerHandlersToo) {
    struct Owner : QObject {
        bool bInside = false;
        void tmrTick() { bInside = gbInside_Handler(); }
    } owner;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    gOn_Timeout(&timer, &owner, &Owner::tmrTick);
    timer.start(0);
    bool bShot_Inside = false;
    bool bShot = false;
    gSingle_Shot(1, &owner, [&] {
        bShot_Inside = gbInside_Handler();
        bShot = true;
    });
    // The shot runs on a precise timer of the context's, like every timer of the program.
    const QList<QTimer*> shots = owner.findChildren<QTimer*>();
    // The local timer has no parent, so the only child timer found is the one gSingle_Shot made.
    // This is checked before the loop turns, while that timer still exists.
    ASSERT_EQ(shots.size(), 1);
    EXPECT_EQ(shots[0]->timerType(), Qt::PreciseTimer);
    EXPECT_TRUE(shots[0]->isSingleShot());
    ASSERT_TRUE(gbWait_Until([&] { return owner.bInside && bShot; }));
    EXPECT_TRUE(bShot_Inside);
    EXPECT_FALSE(gbInside_Handler());
    EXPECT_TRUE(gbWait_Until([&] { return owner.findChildren<QTimer*>().isEmpty(); }))
        << "the shot's timer is removed once it has fired";
}

// The first context dies before the loop turns, so its shot must not count; the second is deleted
// by its own callback. iFired therefore ends at 1, not 2, after a settling time in which a stray
// shot could still fire.
TEST(EventHandlers, ASingleShotIsDroppedWithItsContextAndMayDeleteIt) {
    int iFired = 0;
    auto* doomed = new QObject;
    gSingle_Shot(0, doomed, [&] { ++iFired; });
    delete doomed;
    auto* context = new QObject;
    QPointer<QObject> guard(context);
    gSingle_Shot(0, context, [&] {
        ++iFired;
        delete context;
    });
    ASSERT_TRUE(gbWait_Until([&] { return guard.isNull(); }));
    gSettle(20);
    EXPECT_EQ(iFired, 1);
}

// A serial device on the far end of a pseudo-terminal writes a line; the port's data handler
// raises a box.
TEST_F(HandlerBoxes, ABoxRaisedInASerialHandlerIsShownAfterTheHandler) {
    int iMaster = -1, iSlave = -1;
    char sName[128] = {};
    ASSERT_EQ(openpty(&iMaster, &iSlave, sName, nullptr, nullptr), 0);
    termios raw{};
    tcgetattr(iSlave, &raw);
    // Raw mode turns off echo, line buffering and carriage return translation, so the bytes
    // written to the master reach the port unchanged.
    cfmakeraw(&raw);
    tcsetattr(iSlave, TCSANOW, &raw);
    {
        // The inner block destroys the port before the pseudo-terminal's descriptors are closed.
        QSerialPort port;
        port.setPortName(QString::fromLatin1(sName));
        ASSERT_TRUE(port.open(QIODevice::ReadWrite)) << port.errorString().toStdString();
        std::size_t nSeen_in_Handler = 99;
        bool bRead = false;
        gOn_Event(&port, &QSerialPort::readyRead, &port, [&] {
            port.readAll();
            gMsgBox(MsgBoxKind::Critical, "ERROR", "from a port");
            nSeen_in_Handler = seen.size();
            bRead = true;
        });
        // The count of 6 covers the characters through the carriage return and leaves out the
        // string's terminating null.
        ASSERT_EQ(write(iMaster, "1L+-+\r", 6), 6);
        ASSERT_TRUE(gbWait_Until([&] { return seen.size() == 1; }));
        EXPECT_TRUE(bRead);
        EXPECT_EQ(nSeen_in_Handler, 0u);
        EXPECT_EQ(seen[0].sText, "from a port");
        EXPECT_FALSE(seen[0].bInside_Handler);
        port.close();
    }
    close(iSlave);
    close(iMaster);
}

TEST_F(HandlerBoxes, ASocketsEventsAreHandlers) {
    SocketControl server;
    // Port 0 lets the system pick a free port; after Listen, LocalPort holds the real one, which
    // the client connects to.
    server.LocalPort = 0;
    bool bRequest_Inside = false;
    server.ConnectionRequest = [&](int32_t) {
        bRequest_Inside = gbInside_Handler();
        gMsgBox(MsgBoxKind::Critical, "ERROR", "from a connection request");
    };
    server.Listen();
    SocketControl client;
    bool bConnect_Inside = false;
    client.Connect_Event = [&] { bConnect_Inside = gbInside_Handler(); };
    client.Connect("127.0.0.1", server.LocalPort);
    ASSERT_TRUE(gbWait_Until([&] { return seen.size() == 1; }));
    EXPECT_TRUE(bRequest_Inside);
    EXPECT_FALSE(seen[0].bInside_Handler);
    EXPECT_TRUE(gbWait_Until([&] { return bConnect_Inside; }));
}

TEST(EventHandlers, NoModalLoopRunsUnderAHandler) {
    QDialog dialog;
    bool bShown = false;
    // This shot stays pending through the refused gExec_Modal, since no loop runs there. It fires
    // in the second call's loop, finds the dialog visible and accepts it. Had the first call run a
    // loop, it would have returned Accepted.
    QTimer::singleShot(0, &dialog, [&] {
        bShown = dialog.isVisible();
        dialog.accept();
    });
    {
        HandlerScope scope;
        EXPECT_EQ(gExec_Modal(dialog), QDialog::Rejected);
        EXPECT_FALSE(dialog.isVisible());
        // With the folder handler cleared, the empty result comes from gsChoose_Folder itself and
        // not from an installed substitute.
        auto previous = gSet_Folder_Handler({});
        EXPECT_TRUE(gsChoose_Folder(nullptr, "Select Folder", "/tmp").isEmpty());
        gSet_Folder_Handler(previous);
    }
    // Outside a handler the same dialog runs its loop until it is answered.
    EXPECT_EQ(gExec_Modal(dialog), QDialog::Accepted);
    EXPECT_TRUE(bShown);
}

TEST(EventHandlers, AnActionForAfterTheHandlersRunsFromTheLoopUnlessItsContextIsGone) {
    std::vector<std::string> log;
    auto* context = new QObject;
    {
        HandlerScope scope;
        gRun_Outside_Handlers(context, [&] { log.push_back("kept " + std::to_string(gbInside_Handler())); });
        gAfter_Handlers(context, [&] { log.push_back("after"); });
        auto* doomed = new QObject;
        gAfter_Handlers(doomed, [&] { log.push_back("doomed"); });
        delete doomed;
        log.push_back("handler ends");
    }
    // Outside a handler the action runs within the call, so "now" overtakes the two still queued.
    // Those follow in the order they were queued, and "kept 0" shows that the first ran with no
    // handler on the stack.
    gRun_Outside_Handlers(context, [&] { log.push_back("now"); });
    EXPECT_EQ(log, (std::vector<std::string>{"handler ends", "now"}));
    ASSERT_TRUE(gbWait_Until([&] { return log.size() == 4; }));
    EXPECT_EQ(log, (std::vector<std::string>{"handler ends", "now", "kept 0", "after"}));
    // Gives the action of the deleted context time to show up; the log must stay at 4 entries.
    gSettle(20);
    EXPECT_EQ(log.size(), 4u);
    delete context;
}

} // namespace
} // namespace ty
