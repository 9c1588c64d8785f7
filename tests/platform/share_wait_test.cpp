// An act of the operator's waits for a share that answers slowly with the event loop turning: no
// window within the patience, then one that says so and offers Cancel; the wait hears its answer
// when it is posted, not by polling; a cancelled act waits no more; outside an act, or inside a
// handler, nothing waits at all.
#include "platform/share_wait.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "platform/event_handlers.h"
#include "platform/file_system_questions.h"
#include "platform/held_for_act.h"
#include "platform/message_box.h"
#include "platform/precise_timer.h"
#include "support/held_lane.h"
#include "support/share_watchdog.h"
#include "support/wait_until.h"

using namespace std::chrono_literals;

namespace ty {
namespace {

using Clock = std::chrono::steady_clock;

long mlMilliseconds(Clock::duration d) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

class ShareWait : public ::testing::Test {
protected:
    void TearDown() override { gSet_Share_Wait_Shown(nullptr); }
};

// Done once set: set from another thread, as a lane's answer is, with an event posted to the
// program's thread that carries nothing else.
class Answer {
public:
    // What a wait waits for.
    bool gbDone() const { return mState->bDone; }
    // Set after the delay, from a thread of its own.
    void gSet_After(std::chrono::milliseconds delay) {
        mSetter = std::thread([state = mState, delay] {
            std::this_thread::sleep_for(delay);
            mSet(state);
        });
    }
    ~Answer() {
        if (mSetter.joinable())
            mSetter.join();
    }

private:
    struct State {
        std::atomic<bool> bDone{false};
    };
    static void mSet(const std::shared_ptr<State>& state) {
        state->bDone = true;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
    }
    // The bound's own answer also closes the act's window, should one be up and not hear it.
    static void mSet_And_Close(const std::shared_ptr<State>& state) {
        mSet(state);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [] {
                if (auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    window->reject();
            },
            Qt::QueuedConnection);
    }
    std::shared_ptr<State> mState = std::make_shared<State>();
    std::thread mSetter;

public:
    // A wait that never hears it holds the test: the bound sets it (far above the 2 s a row
    // needs), and the test fails naming it.
    test::ShareWatchdog watchdog{std::chrono::seconds(20), [state = mState] { mSet_And_Close(state); }};
};

// The wait sees what it waits for once the answer's event is handled, and asks nothing meanwhile:
// no timer polls it, within the patience or in the window after.
TEST_F(ShareWait, TheWaitHearsTheAnswerWhenItIsPostedNotByPolling) {
    const ShareWaitAct act(QStringLiteral("Open Session"), ActHolds::Items);
    {
        Answer answer;
        int iAsked = 0;
        answer.gSet_After(400ms);
        EXPECT_TRUE(gbWait_Within_Act([&] {
            ++iAsked;
            return answer.gbDone();
        }));
        EXPECT_FALSE(answer.watchdog.gbWent_Off());
        // A poll every 10 ms would have asked some 40 times.
        EXPECT_LT(iAsked, 12) << "the wait asked " << iAsked << " times in 400 ms: it polls";
    }
    {
        int iShown = 0;
        gSet_Share_Wait_Shown([&iShown](QDialog&) { ++iShown; });
        Answer answer;
        answer.gSet_After(std::chrono::duration_cast<std::chrono::milliseconds>(kFile_System_Patience) +
                          400ms);
        EXPECT_TRUE(gbWait_Within_Act([&answer] { return answer.gbDone(); }));
        EXPECT_FALSE(answer.watchdog.gbWent_Off()) << "the window did not hear the answer";
        EXPECT_EQ(iShown, 1);
    }
}

// A timer of the program's own fires while the act waits: stations are answered meanwhile.
TEST_F(ShareWait, WithinTheActTheLoopTurnsAndTheWindowComesOnlyPastThePatience) {
    const ShareWaitAct act(QStringLiteral("Open Session"), ActHolds::Items);
    int iShown = 0;
    QString sText;
    gSet_Share_Wait_Shown([&](QDialog& window) {
        ++iShown;
        if (auto* label = window.findChild<QLabel*>())
            sText = label->text();
    });
    int iTicks = 0;
    QObject owner;
    QTimer* tick = gNew_Timer(&owner);
    tick->setInterval(20);
    gOn_Timeout(tick, &owner, [&iTicks] { ++iTicks; });
    tick->start();

    // Done within the patience: no window.
    {
        Answer answer;
        answer.gSet_After(300ms);
        EXPECT_TRUE(gbWait_Within_Act([&answer] { return answer.gbDone(); }));
    }
    EXPECT_EQ(iShown, 0);
    EXPECT_GT(iTicks, 5) << "the event loop did not turn while the act waited";

    // Done well past it: the window came, naming the act, and went by itself.
    {
        Answer answer;
        answer.gSet_After(std::chrono::duration_cast<std::chrono::milliseconds>(kFile_System_Patience) +
                          500ms);
        EXPECT_TRUE(gbWait_Within_Act([&answer] { return answer.gbDone(); }));
    }
    EXPECT_EQ(iShown, 1);
    EXPECT_TRUE(sText.contains(QStringLiteral("Open Session"))) << sText.toStdString();
    EXPECT_TRUE(sText.contains(QStringLiteral("answers slowly"))) << sText.toStdString();

    // Waited for within the patience only: not done by then, the wait ends without a window, and
    // the act is not given up by it.
    {
        Answer answer;
        answer.gSet_After(std::chrono::duration_cast<std::chrono::milliseconds>(kFile_System_Patience) +
                          500ms);
        EXPECT_FALSE(gbWait_Within_Act([&answer] { return answer.gbDone(); }, ActWait::Within_Patience));
        EXPECT_FALSE(gbAct_Cancelled());
    }
    EXPECT_EQ(iShown, 1);
}

// An act of many reads, each shorter than the patience (a share 0.3 s late a call): one window,
// from a second after the act's first wait, up between its waits as during them, captioned with
// the act's name, and gone with the act. It says that the act waits while it does, and that it goes
// on between its waits.
TEST_F(ShareWait, OneWindowPerActFromItsFirstSecondToItsEnd) {
    int iShown = 0;
    QPointer<QDialog> shown;
    QString sWaiting;
    gSet_Share_Wait_Shown([&](QDialog& window) {
        ++iShown;
        shown = &window;
        if (const QLabel* label = window.findChild<QLabel*>())
            sWaiting = label->text();
    });
    std::vector<bool> up_after;
    const Clock::time_point start = Clock::now();
    {
        const ShareWaitAct act(QStringLiteral("Close Session"), ActHolds::Items);
        for (int i = 0; i < 6; ++i) {
            Answer answer;
            answer.gSet_After(300ms);
            EXPECT_TRUE(gbWait_Within_Act([&answer] { return answer.gbDone(); }));
            up_after.push_back(shown && shown->isVisible());
        }
        ASSERT_TRUE(shown) << "no window in " << mlMilliseconds(Clock::now() - start) << " ms of waits";
        EXPECT_EQ(shown->windowTitle(),
                  QStringLiteral("TallyMaster: Close Session waits for the data folder"));
        EXPECT_TRUE(sWaiting.contains(QStringLiteral("answers slowly: Close Session waits for it")))
            << sWaiting.toStdString();
        const QLabel* label = shown->findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->text().startsWith(QStringLiteral("Close Session goes on")))
            << label->text().toStdString();
    }
    EXPECT_EQ(iShown, 1);
    // Up once a second had passed, and from then on until the act ended.
    EXPECT_FALSE(up_after.front());
    EXPECT_EQ(std::vector<bool>(up_after.end() - 2, up_after.end()), (std::vector<bool>{true, true}));
    EXPECT_TRUE(std::is_sorted(up_after.begin(), up_after.end())) << "the window came and went between waits";
    EXPECT_FALSE(shown) << "the window outlived the act";
}

// Cancel gives the wait up, and every later wait of the act as well; a new act waits again.
TEST_F(ShareWait, CancelGivesUpTheActsWaits) {
    {
        const ShareWaitAct act(QStringLiteral("the list of stored sessions"), ActHolds::Nothing);
        gSet_Share_Wait_Shown([](QDialog& window) {
            if (auto* cancel = window.findChild<QPushButton*>(QStringLiteral("cmdCancel")))
                cancel->click();
        });
        // Should Cancel not end the wait, the bound answers it, and the test fails naming it.
        Answer never;
        EXPECT_FALSE(gbWait_Within_Act([&never] { return never.gbDone(); }));
        EXPECT_FALSE(never.watchdog.gbWent_Off()) << "Cancel did not end the wait";
        const Clock::time_point start = Clock::now();
        EXPECT_FALSE(gbWait_Within_Act([&never] { return never.gbDone(); }));
        EXPECT_LT(Clock::now() - start, kFile_System_Patience / 2) << "a cancelled act waited again";
        EXPECT_FALSE(gbShare_Wait_Under_Way());
    }
    const ShareWaitAct act(QStringLiteral("Open Session"), ActHolds::Items);
    EXPECT_TRUE(gbAct_Waits());
    EXPECT_TRUE(gbWait_Within_Act([] { return true; }));
}

// What the operator does on the program's windows waits for the act: a click on a window's button,
// delivered through its window as the window system delivers it, does nothing while the act's wait
// is up; once the act is over the same click acts.
TEST_F(ShareWait, AClickOnAWindowDoesNothingWhileTheActWaits) {
    QWidget window;
    window.setWindowTitle(QStringLiteral("TallyMaster"));
    auto* button = new QPushButton(QStringLiteral("Good Lift"), &window);
    button->setGeometry(20, 20, 120, 40);
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int iClicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&iClicks] { ++iClicks; });
    const auto click = [&] {
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                          button->mapTo(&window, button->rect().center()));
    };
    {
        const ShareWaitAct act(QStringLiteral("Open Session"), ActHolds::Items);
        int iDuring = -1;
        gSet_Share_Wait_Shown([&](QDialog&) {
            click();
            iDuring = iClicks;
        });
        const Clock::time_point start = Clock::now();
        // The wait ends by an event, as an answer would end it.
        QTimer::singleShot(kFile_System_Patience + 600ms, [] {});
        EXPECT_TRUE(gbWait_Within_Act([&] { return Clock::now() - start > kFile_System_Patience + 500ms; }));
        EXPECT_EQ(iDuring, 0) << "a click on the window acted while the act waited";
    }
    EXPECT_EQ(iClicks, 0);
    click();
    EXPECT_EQ(iClicks, 1);
}

// The answer comes while a loop of something else runs inside the wait (a dialog's exec() reached
// from the event loop): the wait leaves that loop asleep until that loop's own end, rather than
// wake it again at each of its turns (a program's thread at a whole core), and ends after it.
TEST_F(ShareWait, AnAnswerHeardUnderALoopOfAnotherLeavesThatLoopAsleep) {
    const ShareWaitAct act(QStringLiteral("Close Session"), ActHolds::Items);
    Answer answer;
    int nTurns = 0;
    bool bNested_Over = false;
    answer.gSet_After(50ms);
    QTimer::singleShot(0, [&] {
        QEventLoop nested;
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                         &nested, [&nTurns] { ++nTurns; });
        QTimer::singleShot(400ms, &nested, &QEventLoop::quit);
        nested.exec();
        bNested_Over = true;
    });
    EXPECT_TRUE(gbWait_Within_Act([&answer] { return answer.gbDone(); }));
    EXPECT_TRUE(bNested_Over);
    EXPECT_FALSE(answer.watchdog.gbWent_Off());
    // Asleep, it turns for the answer's event and its own timer; woken at every turn, thousands of times.
    EXPECT_LT(nTurns, 50) << "the loop beneath turned " << nTurns << " times in 400 ms";
}

// Outside an act, and inside a handler, nothing waits.
TEST_F(ShareWait, NothingWaitsOutsideAnActOrInsideAHandler) {
    EXPECT_FALSE(gbAct_Waits());
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(gbWait_Within_Act([] { return false; }));
    const ShareWaitAct act(QStringLiteral("Open Session"), ActHolds::Items);
    {
        HandlerScope handler;
        EXPECT_FALSE(gbAct_Waits());
        EXPECT_FALSE(gbWait_Within_Act([] { return false; }));
    }
    EXPECT_LT(Clock::now() - start, kFile_System_Patience / 2);
}

// The one ask: within an act a question that answers late is waited for in its turn; elsewhere the
// program's thread waits the patience at most.
TEST_F(ShareWait, AnAskWaitsAsLongAsTheActWaitsAndThePatienceElsewhere) {
    const auto slow = [] { std::this_thread::sleep_for(kFile_System_Patience + 300ms); };
    Clock::time_point start = Clock::now();
    EXPECT_FALSE(gbAsk_And_Wait("share slow outside", slow));
    EXPECT_LT(Clock::now() - start, kFile_System_Patience + 250ms);
    const ShareWaitAct act(QStringLiteral("Open Session"), ActHolds::Items);
    bool bRan = false;
    EXPECT_TRUE(gbAsk_And_Wait("share slow in an act", [&bRan, slow] {
        slow();
        bRan = true;
    }));
    EXPECT_TRUE(bRan);
    EXPECT_TRUE(gbAsk_And_Wait("disk 1", [] {}));
}

QString msWords(const QDialog& window) {
    const QLabel* label = window.findChild<QLabel*>(QStringLiteral("lblWhat_Holds"));
    return label ? label->text() : QString();
}

// While the act waits for a share that does not answer, the window counts the seconds it has not
// answered; once the wait has ended (the share silent), it no longer says the act waits for it.
TEST_F(ShareWait, TheWindowSaysHowLongTheShareHasNotAnswered) {
    const std::string sLane = "share words";
    auto held = std::make_shared<test::HeldLane>();
    const test::ShareWatchdog watchdog{20s, [held] { held->gLet_Go(); }};
    const std::chrono::milliseconds before = gSet_File_System_Silence(3500ms);
    std::set<QString> words;
    QPointer<QDialog> shown;
    gSet_Share_Wait_Shown([&shown](QDialog& window) { shown = &window; });
    QTimer look;
    look.setInterval(50);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (shown)
            words.insert(msWords(*shown));
    });
    look.start();
    {
        const ShareWaitAct act(QStringLiteral("Close Session"), ActHolds::Items);
        test::gHold_Lane(sLane, held);
        EXPECT_FALSE(gbAsk_And_Wait(sLane, [] {}));
        look.stop();
        ASSERT_TRUE(shown);
        EXPECT_TRUE(msWords(*shown).startsWith(QStringLiteral("Close Session goes on")))
            << msWords(*shown).toStdString();
    }
    held->gLet_Go();
    EXPECT_TRUE(gbFile_System_Done(sLane, FileSystemClock::now() + 10s));
    gSet_File_System_Silence(before);
    const QString sTwo =
        QStringLiteral("The disk or share holding the data folder has not answered for 2 seconds: "
                       "Close Session waits for it.");
    EXPECT_TRUE(
        std::any_of(words.begin(), words.end(), [&sTwo](const QString& s) { return s.startsWith(sTwo); }))
        << "never said: " << sTwo.toStdString();
    for (const QString& s : words)
        EXPECT_FALSE(s.contains(QStringLiteral("answers slowly"))) << s.toStdString();
}

// The act asks the operator something in a modal box in front of its window (what it would lose):
// Cancel in its window, clicked as the window system delivers a click, still counts, and the act's
// question goes; the window says meanwhile that the act waits for that answer.
TEST_F(ShareWait, CancelCountsWhileABoxOfTheActStandsInFrontOfItsWindow) {
    const auto previous = gSet_MsgBox_Handler({});
    const ShareWaitAct act(QStringLiteral("Close Session"), ActHolds::Items);
    {
        Answer answer;
        answer.gSet_After(std::chrono::duration_cast<std::chrono::milliseconds>(kFile_System_Patience) +
                          300ms);
        QPointer<QDialog> shown;
        gSet_Share_Wait_Shown([&shown](QDialog& window) { shown = &window; });
        ASSERT_TRUE(gbWait_Within_Act([&answer] { return answer.gbDone(); }));
        ASSERT_TRUE(shown) << "no window";
    }
    QString sWords;
    bool bClicked = false;
    int nLooks = 0;
    QTimer operator_;
    operator_.setInterval(10);
    QObject::connect(&operator_, &QTimer::timeout, [&] {
        auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!question)
            return;
        QDialog* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("frmShareWait") && w->isVisible())
                window = qobject_cast<QDialog*>(w);
        if (!window)
            return;
        if (!bClicked) {
            // A few turns after the question came: the window says at once what holds now, not at its
            // next look.
            if (++nLooks < 5)
                return;
            sWords = msWords(*window);
            const auto* cancel = window->findChild<QPushButton*>(QStringLiteral("cmdCancel"));
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                              cancel->mapTo(window, cancel->rect().center()));
            bClicked = true;
        } else if (++nLooks > 1000) {
            ADD_FAILURE() << "Cancel clicked beside the question did not count";
            question->reject();
        }
    });
    operator_.start();
    const MsgBoxAnswer answer = gMsgBox_Ask(
        QStringLiteral("TallyMaster: results not saved"), QStringLiteral("Close the session and lose them?"),
        QStringLiteral("Close the session and lose them"), QStringLiteral("Keep the session open"), nullptr,
        []() -> std::optional<QString> {
            if (gbAct_Cancelled())
                return std::nullopt;
            return QStringLiteral("Close the session and lose them?");
        });
    operator_.stop();
    gSet_MsgBox_Handler(previous);
    EXPECT_TRUE(bClicked);
    EXPECT_TRUE(gbAct_Cancelled()) << "Cancel did not count";
    EXPECT_EQ(answer, MsgBoxAnswer::Withdrawn);
    EXPECT_TRUE(sWords.startsWith(
        QStringLiteral("Close Session waits for your answer in the box beside this window")))
        << sWords.toStdString();
}

} // namespace
} // namespace ty
