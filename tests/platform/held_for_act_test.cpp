// What would change the session waits while an operator's act is under way: kept in the order it
// came, and done once the outermost act has ended, however it ended, from the event loop and each
// piece as a handler; outside an act nothing waits, unless work held before still does.
#include "platform/held_for_act.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/event_handlers.h"
#include "platform/share_wait.h"
#include "support/wait_until.h"

namespace ty {
namespace {

class HeldForAct : public ::testing::Test {
protected:
    std::vector<std::string> done;

    void TearDown() override {
        gDrop_Held_Work();
        gSet_Share_Wait_Shown(nullptr);
    }

    // A piece of work that notes its name, and whether it ran as a handler and inside an act.
    std::function<void()> mWork(const std::string& sName) {
        return [this, sName] {
            done.push_back(sName + (gbInside_Handler() ? " handler" : " caller") +
                           (gbAct_Under_Way() ? " in act" : ""));
        };
    }

    // Offers the work, and does it at once where it is not held, as a caller does.
    void mOffer(const std::string& sName) {
        if (!gbHold_for_Act(mWork(sName)))
            mWork(sName)();
    }

    // Lets the event loop turn until nothing is held (a bound of a few turns' time).
    void mSettle() {
        EXPECT_TRUE(test::gbWait_Until([] { return !gbWork_Held(); }))
            << "the work held was not run once the act was over";
    }
};

TEST_F(HeldForAct, OutsideAnActWorkIsNotHeld) {
    mOffer("a");
    EXPECT_EQ(done, (std::vector<std::string>{"a caller"}));
    EXPECT_FALSE(gbWork_Held());
}

// Held through nested acts; the inner one's end frees nothing; the outer one's end frees it only once
// the event loop turns, in order, each piece as a handler outside every act.
TEST_F(HeldForAct, WorkWaitsForTheOutermostActsEndAndRunsInOrderFromTheEventLoop) {
    {
        const ShareWaitAct act(QStringLiteral("Open Session"));
        mOffer("a");
        {
            const ShareWaitAct inner(QStringLiteral("the list of stored sessions"));
            mOffer("b");
        }
        QCoreApplication::processEvents();
        mOffer("c");
        EXPECT_TRUE(done.empty());
        EXPECT_TRUE(gbWork_Held());
    }
    EXPECT_TRUE(done.empty()) << "the work ran inside the act's own end";
    // Offered before the held work has run: behind it.
    mOffer("d");
    mSettle();
    EXPECT_EQ(done, (std::vector<std::string>{"a handler", "b handler", "c handler", "d handler"}));
    mOffer("e");
    EXPECT_EQ(done.back(), "e caller");
}

// However the act ends, what it held runs: its wait cancelled by the operator, or an error thrown
// through it.
TEST_F(HeldForAct, AnActCancelledOrEndedByAnErrorFreesWhatItHeld) {
    {
        const ShareWaitAct act(QStringLiteral("Close Session"));
        gSet_Share_Wait_Shown([](QDialog& window) {
            if (auto* cancel = window.findChild<QPushButton*>(QStringLiteral("cmdCancel")))
                cancel->click();
        });
        mOffer("cancelled");
        EXPECT_FALSE(gbWait_Within_Act([] { return false; }));
    }
    mSettle();
    try {
        const ShareWaitAct act(QStringLiteral("Open Session"));
        mOffer("error");
        throw std::runtime_error("read failed");
    } catch (const std::runtime_error&) {
    }
    mSettle();
    EXPECT_EQ(done, (std::vector<std::string>{"cancelled handler", "error handler"}));
}

// A held piece that offers more work does it at once, as part of itself; one that starts an act of
// its own leaves what follows for that act's end.
TEST_F(HeldForAct, WorkRunFromTheQueueIsNotHeldAgainUnlessItStartsAnAct) {
    {
        const ShareWaitAct act(QStringLiteral("Open Session"));
        gbHold_for_Act([this] {
            done.push_back("outer");
            mOffer("inner");
        });
        gbHold_for_Act([this] {
            const ShareWaitAct own(QStringLiteral("the list of stored sessions"));
            mOffer("in its own act");
            done.push_back("act started");
        });
        mOffer("last");
    }
    mSettle();
    EXPECT_EQ(done, (std::vector<std::string>{"outer", "inner handler", "act started", "last handler",
                                              "in its own act handler"}));
}

TEST_F(HeldForAct, DroppedWorkNeverRuns) {
    {
        const ShareWaitAct act(QStringLiteral("the master's close"));
        mOffer("a");
        gDrop_Held_Work();
        EXPECT_FALSE(gbWork_Held());
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(done.empty());
}

} // namespace
} // namespace ty
