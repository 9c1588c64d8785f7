// What would change the session waits while an operator's act is under way: kept in the order it
// came, and done once the outermost act has ended, however it ended, from the event loop and each
// piece as a handler; outside an act nothing waits, unless work held before still does.
#include "platform/held_for_act.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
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
        const ShareWaitAct act(QStringLiteral("Open Session"), ActHolds::Items);
        mOffer("a");
        {
            const ShareWaitAct inner(QStringLiteral("the list of stored sessions"), ActHolds::Nothing);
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
        const ShareWaitAct act(QStringLiteral("Close Session"), ActHolds::Items);
        gSet_Share_Wait_Shown([](QDialog& window) {
            if (auto* cancel = window.findChild<QPushButton*>(QStringLiteral("cmdCancel")))
                cancel->click();
        });
        mOffer("cancelled");
        EXPECT_FALSE(gbWait_Within_Act([] { return false; }));
    }
    mSettle();
    try {
        const ShareWaitAct act(QStringLiteral("Open Session"), ActHolds::Items);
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
        const ShareWaitAct act(QStringLiteral("Open Session"), ActHolds::Items);
        gbHold_for_Act([this] {
            done.push_back("outer");
            mOffer("inner");
        });
        gbHold_for_Act([this] {
            const ShareWaitAct own(QStringLiteral("Close Session"), ActHolds::Items);
            mOffer("in its own act");
            done.push_back("act started");
        });
        mOffer("last");
    }
    mSettle();
    EXPECT_EQ(done, (std::vector<std::string>{"outer", "inner handler", "act started", "last handler",
                                              "in its own act handler"}));
}

// Dropped work never runs: what it would have done is told instead, by its own word, as a handler.
TEST_F(HeldForAct, DroppedWorkNeverRunsAndIsToldByItsOwnWord) {
    {
        const ShareWaitAct act(QStringLiteral("the master's close"), ActHolds::Items);
        mOffer("a");
        gbHold_for_Act(mWork("b"), [this] {
            done.push_back(std::string("b dropped") + (gbInside_Handler() ? " handler" : ""));
        });
        gDrop_Held_Work();
        EXPECT_FALSE(gbWork_Held());
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(done, std::vector<std::string>{"b dropped handler"});
}

// Only an act that replaces or ends the session holds what would change it; one that only reads or
// moves files (a list, Browse, a move) holds nothing, and inside one that holds, or around one,
// the work waits all the same.
TEST_F(HeldForAct, OnlyAnActThatHoldsItemsHoldsThem) {
    struct Case {
        const char* sName;
        ActHolds outer, inner;
        bool bHeld;
    };
    for (const Case& c : {Case{"a list", ActHolds::Nothing, ActHolds::Nothing, false},
                          Case{"Close Session", ActHolds::Items, ActHolds::Items, true},
                          Case{"a list inside Open Session", ActHolds::Items, ActHolds::Nothing, true},
                          Case{"Open Session inside a list", ActHolds::Nothing, ActHolds::Items, true}}) {
        SCOPED_TRACE(c.sName);
        done.clear();
        {
            const ShareWaitAct outer(QStringLiteral("outer"), c.outer);
            const ShareWaitAct inner(QStringLiteral("inner"), c.inner);
            EXPECT_EQ(gbAct_Holds_Items(), c.bHeld);
            mOffer("a");
            EXPECT_EQ(done.empty(), c.bHeld);
        }
        mSettle();
        EXPECT_EQ(done, std::vector<std::string>{c.bHeld ? "a handler" : "a caller in act"});
    }
}

// A drain posted as one act ends may be reached only inside the next act's wait, should that act
// begin before the event loop turns (Close Session, then the list of stored sessions, then Open
// Session): inside an act that holds, the work still waits, for that act's end; inside one that
// holds nothing it runs there, as it would outside every act.
TEST_F(HeldForAct, ADrainReachedInsideTheNextActsWaitRunsOnlyWhereThatActHoldsNothing) {
    struct Case {
        const char* sName;
        ActHolds next;
        bool bRuns_Inside;
    };
    for (const Case& c : {Case{"Open Session next", ActHolds::Items, false},
                          Case{"the list of stored sessions next", ActHolds::Nothing, true}}) {
        SCOPED_TRACE(c.sName);
        done.clear();
        {
            const ShareWaitAct act(QStringLiteral("Close Session"), ActHolds::Items);
            mOffer("decision");
        }
        std::vector<std::string> inside;
        {
            const ShareWaitAct next(QStringLiteral("next"), c.next);
            // The wait turns the event loop until a timer of its own has fired: the drain posted at
            // the first act's end is reached meanwhile.
            bool bTimer_Fired = false;
            QTimer::singleShot(200, [&bTimer_Fired] { bTimer_Fired = true; });
            EXPECT_TRUE(gbWait_Within_Act([&bTimer_Fired] { return bTimer_Fired; }));
            inside = done;
        }
        mSettle();
        const std::string sRan = c.bRuns_Inside ? "decision handler in act" : "decision handler";
        EXPECT_EQ(inside, c.bRuns_Inside ? std::vector<std::string>{sRan} : std::vector<std::string>{});
        EXPECT_EQ(done, std::vector<std::string>{sRan});
    }
}

// While the act asks the operator in front (ItemsLetThrough), it holds nothing: what it held runs once
// the event loop turns, what comes meanwhile is done by its caller at once, and the act holds again
// afterwards.
TEST_F(HeldForAct, AnActAskingTheOperatorLetsWorkThrough) {
    const ShareWaitAct act(QStringLiteral("Close Session"), ActHolds::Items);
    mOffer("a");
    EXPECT_TRUE(done.empty());
    {
        const ItemsLetThrough asking;
        EXPECT_FALSE(gbAct_Holds_Items());
        mSettle();
        mOffer("b");
    }
    EXPECT_TRUE(gbAct_Holds_Items());
    mOffer("c");
    EXPECT_EQ(done, (std::vector<std::string>{"a handler in act", "b caller in act"}));
    EXPECT_TRUE(gbWork_Held());
}

} // namespace
} // namespace ty
