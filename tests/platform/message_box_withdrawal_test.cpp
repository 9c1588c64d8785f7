// A box or notice withdrawn once what it says is no longer true: up on the screen, waiting in the
// queue or held by an act, it goes without an answer, and its caller goes on; a test's handler is
// told of each withdrawal.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/event_handlers.h"
#include "platform/message_box.h"
#include "support/wait_until.h"

namespace ty {
namespace {

using test::gbWait_Until;
using test::gSettle;

const QString kNot_Saved = QStringLiteral("TallyMaster: session files not saved");
const QString kSlow = QStringLiteral("TallyMaster: data folder answers slowly");
const QString kSlow_Text = QStringLiteral("results handed to it 30 seconds ago are not saved there yet.");
const QString kOther_Text = QStringLiteral("the share answers slowly: Open Session waits for it.");

std::vector<QMessageBox*> mVisible_Boxes() {
    std::vector<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
            boxes.push_back(b);
    return boxes;
}

QMessageBox* mVisible(const QString& sTitle) {
    for (QMessageBox* b : mVisible_Boxes())
        if (b->windowTitle() == sTitle)
            return b;
    return nullptr;
}

// Real boxes on the screen (no handler). A box that withdrawal failed to take down would hold the
// test in its loop for good: every 15 s the bound takes each box still up down and fails the test,
// naming it.
class BoxesWithdrawn : public ::testing::Test {
protected:
    MsgBoxHandler previous;
    QTimer bound;
    int nTaken_Down = 0;

    void SetUp() override {
        previous = gSet_MsgBox_Handler({});
        QObject::connect(&bound, &QTimer::timeout, [this] {
            for (QMessageBox* b : mVisible_Boxes()) {
                ADD_FAILURE() << "the box '" << b->windowTitle().toStdString()
                              << "' was still up after 15 s: it was not withdrawn";
                ++nTaken_Down;
                b->reject();
                b->close();
            }
        });
        bound.start(15000);
    }
    void TearDown() override {
        bound.stop();
        for (QMessageBox* b : mVisible_Boxes())
            b->close();
        gSettle(20);
        gSet_MsgBox_Handler(previous);
    }
};

// A modal box up in its loop, raised by the operator's act, and one shown from the queue: withdrawn by
// a timer's handler (the retry that finds the files saved), each goes and its caller goes on. The box
// queued behind the second then comes; it was not withdrawn.
TEST_F(BoxesWithdrawn, AModalBoxUpGoesAndItsCallerReturns) {
    int nWithdrawals = 0;
    std::vector<QString> answered;
    QTimer retry;
    retry.setInterval(10);
    gOn_Timeout(&retry, &retry, [&nWithdrawals, &answered] {
        if (mVisible(kNot_Saved)) {
            ++nWithdrawals;
            gWithdraw_Boxes(kNot_Saved);
        } else if (QMessageBox* next = mVisible(QStringLiteral("Tally Master"))) {
            // The operator answers the box that was not withdrawn.
            answered.push_back(next->text());
            next->buttons().front()->click();
        }
    });
    retry.start();
    EXPECT_EQ(gMsgBox(MsgBoxKind::Critical, kNot_Saved, QStringLiteral("SESS05RED_D.txt")), MsgBoxAnswer::Ok);
    EXPECT_EQ(nWithdrawals, 1);
    EXPECT_EQ(mVisible(kNot_Saved), nullptr);

    {
        HandlerScope scope;
        gMsgBox(MsgBoxKind::Critical, kNot_Saved, QStringLiteral("CURRENT_D.txt"));
        gMsgBox(MsgBoxKind::Warning, QStringLiteral("Tally Master"), QStringLiteral("Next."));
    }
    EXPECT_TRUE(gbWait_Until([&answered] { return !answered.empty() && mVisible_Boxes().empty(); }))
        << "the box after the one withdrawn did not come";
    retry.stop();
    EXPECT_EQ(nWithdrawals, 2);
    EXPECT_EQ(answered, std::vector<QString>{"Next."});
    EXPECT_EQ(nTaken_Down, 0);
}

// A question of gMsgBox_Ask withdrawn while up is answered Withdrawn, not No.
TEST_F(BoxesWithdrawn, AQuestionUpIsAnsweredWithdrawn) {
    const QString sTitle = QStringLiteral("TallyMaster: results not saved");
    gSingle_Shot(50, nullptr, [sTitle] {
        if (mVisible(sTitle))
            gWithdraw_Boxes(sTitle);
    });
    EXPECT_EQ(gMsgBox_Ask(sTitle, QStringLiteral("Lose them?"), QStringLiteral("Lose them"),
                          QStringLiteral("Keep them")),
              MsgBoxAnswer::Withdrawn);
    EXPECT_EQ(nTaken_Down, 0);
}

// Notices up and boxes still waiting in the queue go at once; the text picks among those of one title,
// and other titles stay.
TEST_F(BoxesWithdrawn, NoticesUpAndBoxesWaitingGoByTitleAndText) {
    gShow_Notice(kSlow, kSlow_Text);
    gShow_Notice(kSlow, kOther_Text);
    ASSERT_EQ(mVisible_Boxes().size(), 2u);
    {
        HandlerScope scope;
        gMsgBox(MsgBoxKind::Critical, kNot_Saved, QStringLiteral("SESS05RED_D.txt"));
        gShow_Notice(QStringLiteral("TallyMaster: session files saved"), QStringLiteral("Saved now."));
    }
    ASSERT_EQ(giWaiting_Message_Boxes(), 2u);
    gWithdraw_Boxes(kNot_Saved);
    gWithdraw_Boxes(kSlow, [](const QString& sText) { return sText.contains("not saved there yet"); });
    EXPECT_EQ(giWaiting_Message_Boxes(), 1u);
    ASSERT_TRUE(gbWait_Until([] { return mVisible_Boxes().size() == 2; })) << mVisible_Boxes().size();
    gSettle(50);
    std::vector<QString> texts;
    for (QMessageBox* b : mVisible_Boxes())
        texts.push_back(b->windowTitle() + ": " + b->text());
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<QString>{"TallyMaster: data folder answers slowly: " + kOther_Text,
                                           "TallyMaster: session files saved: Saved now."}));
    // A copy raised later is a box of its own again.
    gShow_Notice(kSlow, kSlow_Text);
    EXPECT_NE(mVisible(kSlow), nullptr);
    EXPECT_EQ(mVisible_Boxes().size(), 3u);
}

// With a test's handler: the boxes it was given are answered, so it is told of each withdrawal and
// asks it which of them went. Boxes held by an act wait for its end; those withdrawn meanwhile never
// come, the others come once the event loop turns; a question is asked at once.
TEST(MessageBoxWithdrawn, AHandlerIsToldAndHeldBoxesWaitForTheActsEnd) {
    std::vector<MsgBoxRequest> up;
    auto previous = gSet_MsgBox_Handler([&up](const MsgBoxRequest& r) {
        up.push_back(r);
        return r.kind == MsgBoxKind::Question ? MsgBoxAnswer::Yes : MsgBoxAnswer::Ok;
    });
    int nTold = 0;
    auto previous_withdrawn = gSet_MsgBox_Withdrawn_Handler([&up, &nTold](const MsgBoxWithdrawal& w) {
        ++nTold;
        std::erase_if(up, [&w](const MsgBoxRequest& r) { return w.bCovers(r); });
    });

    gMsgBox(MsgBoxKind::Critical, kNot_Saved, QStringLiteral("SESS05RED_D.txt"));
    gShow_Notice(kSlow, kSlow_Text);
    gShow_Notice(kSlow, kOther_Text);
    ASSERT_EQ(up.size(), 3u);
    gWithdraw_Boxes(kSlow, [](const QString& sText) { return sText.contains("not saved there yet"); });
    EXPECT_EQ(nTold, 1);
    ASSERT_EQ(up.size(), 2u);
    EXPECT_EQ(up[0].sTitle, kNot_Saved);
    EXPECT_EQ(up[1].sText, kOther_Text);
    up.clear();

    {
        const MsgBoxHold hold;
        gMsgBox(MsgBoxKind::Critical, QStringLiteral("ERROR in procedure 'TallyMaster: mRead_Session_File'"),
                QStringLiteral("Error number 71: Disk not ready"));
        gMsgBox(MsgBoxKind::Critical, QStringLiteral("TallyMaster: damaged file SESS05RED_B.txt"),
                QStringLiteral("It was not read."));
        EXPECT_EQ(gMsgBox_Ask(QStringLiteral("Close"), QStringLiteral("Lose them?"), QStringLiteral("Lose"),
                              QStringLiteral("Keep")),
                  MsgBoxAnswer::Yes);
        ASSERT_EQ(up.size(), 1u) << "a box was shown while the act held it";
        EXPECT_EQ(up[0].kind, MsgBoxKind::Question);
        gWithdraw_Boxes(QStringLiteral("ERROR in procedure 'TallyMaster: mRead_Session_File'"));
    }
    EXPECT_EQ(up.size(), 1u);
    ASSERT_TRUE(gbWait_Until([&up] { return up.size() >= 2 && giWaiting_Message_Boxes() == 0; }));
    gSettle(20);
    ASSERT_EQ(up.size(), 2u);
    EXPECT_EQ(up[1].sTitle, "TallyMaster: damaged file SESS05RED_B.txt");
    gSet_MsgBox_Withdrawn_Handler(previous_withdrawn);
    gSet_MsgBox_Handler(previous);
}

// An act withdraws the boxes it raised itself (a read it gave up, told as failed), and only those:
// a box of the same title raised before it, or by an item handled while it waited, stays.
TEST(MessageBoxWithdrawn, AnActWithdrawsOnlyTheBoxesItHeld) {
    std::vector<QString> shown;
    auto previous = gSet_MsgBox_Handler([&shown](const MsgBoxRequest& r) {
        shown.push_back(r.sText);
        return MsgBoxAnswer::Ok;
    });
    const QString kRead = QStringLiteral("ERROR in procedure 'TallyMaster: mRead_Session_File'");
    {
        HandlerScope handler;
        gMsgBox(MsgBoxKind::Critical, kRead, QStringLiteral("SESS04RED_D.txt: raised before the act"));
    }
    {
        const MsgBoxHold hold;
        gMsgBox(MsgBoxKind::Critical, kRead, QStringLiteral("Error number 71: the act's own"));
        {
            HandlerScope handler;
            gMsgBox(MsgBoxKind::Critical, kRead,
                    QStringLiteral("SESS06RED_D.txt: raised while the act waited"));
        }
        hold.gWithdraw(kRead);
    }
    ASSERT_TRUE(gbWait_Until([&shown] { return shown.size() >= 2 && giWaiting_Message_Boxes() == 0; }));
    gSettle(20);
    EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("SESS04RED_D.txt: raised before the act"),
                                           QStringLiteral("SESS06RED_D.txt: raised while the act waited")}));
    gSet_MsgBox_Handler(previous);
}

// Acts inside acts (the session manager's list read inside its Close Session): an inner act's
// withdrawal takes what that act raised, a copy of an outer act's box included, and nothing the outer
// act raised before it began, even once a box held before it was withdrawn by title meanwhile.
TEST(MessageBoxWithdrawn, AnInnerActsWithdrawalTakesNothingOfTheOuterActs) {
    std::vector<QString> shown;
    auto previous = gSet_MsgBox_Handler([&shown](const MsgBoxRequest& r) {
        shown.push_back(r.sTitle + ": " + r.sText);
        return MsgBoxAnswer::Ok;
    });
    const QString kRead = QStringLiteral("ERROR in procedure 'TallyMaster: mRead_Session_File'");
    const QString kOther = QStringLiteral("TallyMaster: data folder cannot be read");
    {
        const MsgBoxHold outer;
        gMsgBox(MsgBoxKind::Critical, kRead, QStringLiteral("Error number 71: the outer act's"));
        gMsgBox(MsgBoxKind::Critical, kOther, QStringLiteral("the outer act's, withdrawn by title"));
        {
            const MsgBoxHold inner;
            gMsgBox(MsgBoxKind::Critical, kRead, QStringLiteral("Error number 71: the outer act's"));
            gMsgBox(MsgBoxKind::Critical, kRead, QStringLiteral("Error number 71: the inner act's"));
            gWithdraw_Boxes(kOther);
            inner.gWithdraw(kRead);
        }
        EXPECT_TRUE(shown.empty()) << "a box came while the outer act held it";
    }
    ASSERT_TRUE(gbWait_Until([&shown] { return !shown.empty() && giWaiting_Message_Boxes() == 0; }));
    gSettle(20);
    EXPECT_EQ(shown, std::vector<QString>{kRead + QStringLiteral(": Error number 71: the outer act's")});
    gSet_MsgBox_Handler(previous);
}

} // namespace
} // namespace ty
