#include "platform/share_wait.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <utility>

#include "platform/beside_modal_windows.h"
#include "platform/event_handlers.h"
#include "platform/file_system_questions.h"
#include "platform/held_for_act.h"
#include "platform/precise_timer.h"
#include "platform/stop_deadline.h"

namespace ty {

using Clock = FileSystemClock;

struct ShareWaitAct::State {
    State(const QString& sWhat_, const QString& sFolder_, ActHolds holds_)
        : sWhat(sWhat_), sFolder(sFolder_), holds(holds_) {}

    QString sWhat, sFolder;
    ActHolds holds;
    bool bCancelled = false;
    bool bWaited = false;
    Clock::time_point first_Wait; // once bWaited
    // A wait of the act under way, and the file system it waits for (empty: not named).
    bool bWaiting = false;
    std::string sLane;
    // Up from a second after the first wait until the act ends, unless the operator cancelled.
    QPointer<QDialog> window;
    QPointer<QLabel> text;
};

namespace {

struct Acts {
    ShareWaitAct* pInnermost = nullptr;
    ShareWaitAct::State* pState = nullptr; // the innermost act's
    int nWaits = 0;                        // waits under way
};

Acts& mActs() {
    static Acts acts;
    return acts;
}

ShareWaitShown& mShown() {
    static ShareWaitShown f;
    return f;
}

// fTurn runs, for as long as owner lives, each time the event loop wakes and before it sleeps:
// what a wait waits for (an answer posted by a file system's lane, its silence timer) is seen as
// soon as the loop has handled it, with no timer polling meanwhile.
void mOn_Each_Turn(QObject* owner, const std::function<void()>& fTurn) {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, owner, fTurn);
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, owner, fTurn);
}

// How often the window's words are made again while it is up: the seconds a file system has not
// answered go on, and a box in front of it comes and goes, with no event of their own.
constexpr int kWords_Look_ms = 500;

// What holds now, in the window's words: while the act waits, how the disk or share stands (slow, or
// silent for so many seconds); between its waits, what the act does instead; whether what the stations
// send waits for its end.
QString msWindow_Text(const ShareWaitAct::State& act) {
    const QString sDisk = QStringLiteral("The disk or share holding %1").arg(act.sFolder);
    QString sNow;
    if (act.bWaiting) {
        const std::chrono::milliseconds waited =
            act.sLane.empty() ? std::chrono::milliseconds(0) : gFile_System_Waited(act.sLane);
        if (!act.sLane.empty() && (gbFile_System_Silent(act.sLane) || waited >= kFile_System_Patience)) {
            const auto lSeconds = std::chrono::duration_cast<std::chrono::seconds>(waited).count();
            sNow = QStringLiteral("%1 has not answered for %2 %3: %4 waits for it.")
                       .arg(sDisk)
                       .arg(lSeconds)
                       .arg(lSeconds == 1 ? QStringLiteral("second") : QStringLiteral("seconds"))
                       .arg(act.sWhat);
        } else {
            sNow = QStringLiteral("%1 answers slowly: %2 waits for it.").arg(sDisk, act.sWhat);
        }
    } else if (const QWidget* front = QApplication::activeModalWidget(); front && front != act.window) {
        sNow = QStringLiteral("%1 waits for your answer in the box beside this window; it does not wait for "
                              "%2 meanwhile.")
                   .arg(act.sWhat, act.sFolder);
    } else {
        sNow = QStringLiteral("%1 goes on; it does not wait for %2 now.").arg(act.sWhat, act.sFolder);
    }
    QString sStations = QStringLiteral("The stations are answered meanwhile");
    if (act.holds == ActHolds::Items)
        sStations += gbAct_Holds_Items()
                         ? QStringLiteral("; what they send that would change the session is handled once %1 "
                                          "is over")
                               .arg(act.sWhat)
                         : QStringLiteral(", and what they send is handled as it comes");
    return sNow + QStringLiteral("\n\n") + sStations +
           QStringLiteral(". Cancel gives up the wait: what was not read stays unread, and what waits to be "
                          "saved is saved as soon as the share answers.");
}

void mSay_What_Holds(const ShareWaitAct::State& act) {
    if (act.text) {
        const QString sText = msWindow_Text(act);
        if (act.text->text() != sText)
            act.text->setText(sText);
    }
}

// A box the act raises in front of its window, and its going, change what holds at once: the
// window says so then, not at its next look.
class WordsOnBlocking : public QObject {
public:
    WordsOnBlocking(QDialog* window, const ShareWaitAct::State& act) : QObject(window), mAct(act) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked)
            QMetaObject::invokeMethod(
                this, [this] { mSay_What_Holds(mAct); }, Qt::QueuedConnection);
        return false;
    }

private:
    const ShareWaitAct::State& mAct;
};

// The act's one window: it stays up until the act ends, between its waits as well, so that its
// Cancel does not come and go with each read; a question the act asks meanwhile comes beside it, not
// in its way.
void mOpen_Window(ShareWaitAct::State& act) {
    auto* window = new QDialog;
    window->setObjectName(QStringLiteral("frmShareWait"));
    window->setWindowTitle(QStringLiteral("TallyMaster: %1 waits for %2").arg(act.sWhat, act.sFolder));
    window->setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(window);
    auto* text = new QLabel(window);
    text->setObjectName(QStringLiteral("lblWhat_Holds"));
    text->setWordWrap(true);
    layout->addWidget(text);
    act.text = text;
    auto* bar = new QProgressBar(window);
    bar->setRange(0, 0);
    layout->addWidget(bar);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), window);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    layout->addWidget(cancel);
    QObject::connect(cancel, &QPushButton::clicked, window, &QDialog::reject);
    // The window goes before the act's state does.
    QObject::connect(window, &QDialog::rejected, window, [&act] { act.bCancelled = true; });
    act.window = window;
    mSay_What_Holds(act);
    QTimer* words = gNew_Timer(window);
    words->setInterval(kWords_Look_ms);
    gOn_Timeout(words, window, [&act] { mSay_What_Holds(act); });
    words->start();
    new WordsOnBlocking(window, act);
    window->show();
    gKeep_Beside_Modal_Windows(window);
    if (mShown())
        QTimer::singleShot(0, window, [window] {
            if (mShown())
                mShown()(*window);
        });
}

} // namespace

ShareWaitAct::ShareWaitAct(const QString& sWhat, ActHolds holds, const QString& sFolder)
    : mState(std::make_unique<State>(sWhat, sFolder, holds)),
      mpOuter(std::exchange(mActs().pInnermost, this)) {
    mActs().pState = mState.get();
    if (holds == ActHolds::Items)
        gAct_Begins();
}

ShareWaitAct::~ShareWaitAct() {
    delete mState->window.data();
    Acts& acts = mActs();
    acts.pInnermost = mpOuter;
    acts.pState = mpOuter ? mpOuter->mState.get() : nullptr;
    // However the act ended (done, cancelled, or by an error on its way out).
    if (mState->holds == ActHolds::Items)
        gAct_Over();
}

bool gbAct_Under_Way() {
    return mActs().pState != nullptr;
}

bool gbAct_Waits() {
    // A stop's own waits are bounded by its time: no loop of an act's turns under it, and no window
    // comes that nobody may answer any more.
    const ShareWaitAct::State* act = mActs().pState;
    return act && !act->bCancelled && !gbInside_Handler() && !gbStop_Requested();
}

bool gbAct_Cancelled() {
    const ShareWaitAct::State* act = mActs().pState;
    return act && act->bCancelled;
}

bool gbWait_Within_Act(const std::function<bool()>& bDone, ActWait wait, const std::string& sFile_System) {
    if (bDone())
        return true;
    if (!gbAct_Waits())
        return false;
    ShareWaitAct::State& act = *mActs().pState;
    struct Waiting {
        Waiting(ShareWaitAct::State& act_, const std::string& sLane)
            : act(act_), bWas(std::exchange(act_.bWaiting, true)), sWas(std::exchange(act_.sLane, sLane)) {
            ++mActs().nWaits;
            mSay_What_Holds(act);
        }
        ~Waiting() {
            --mActs().nWaits;
            act.bWaiting = bWas;
            act.sLane = sWas;
            mSay_What_Holds(act);
        }
        ShareWaitAct::State& act;
        bool bWas;
        std::string sWas;
    } waiting(act, sFile_System);
    const Clock::time_point start = Clock::now();
    if (!act.bWaited) {
        act.bWaited = true;
        act.first_Wait = start;
    }
    const Clock::time_point window_At = act.first_Wait + kFile_System_Patience;
    const Clock::time_point until =
        wait == ActWait::Within_Patience ? start + kFile_System_Patience : Clock::time_point::max();
    for (;;) {
        if (!act.window && Clock::now() >= window_At)
            mOpen_Window(act);
        QEventLoop loop;
        const auto quit_At = [&loop](Clock::time_point at) {
            QTimer* timer = gNew_Timer(&loop);
            timer->setSingleShot(true);
            timer->setInterval(
                std::max<qint64>(0, std::chrono::ceil<std::chrono::milliseconds>(at - Clock::now()).count()));
            gOn_Timeout(timer, &loop, [&loop] { loop.quit(); });
            timer->start();
        };
        if (!act.window)
            quit_At(std::min(window_At, until));
        else if (until != Clock::time_point::max())
            quit_At(until);
        if (act.window)
            QObject::connect(act.window, &QDialog::rejected, &loop, &QEventLoop::quit);
        // Quit once: a loop quit again at every turn of a loop running inside it (a window's, another
        // wait's) would wake that loop again at once, and it would spin.
        bool bQuit = false;
        mOn_Each_Turn(&loop, [&loop, &bDone, &bQuit] {
            if (!bQuit && bDone()) {
                bQuit = true;
                loop.quit();
            }
        });
        // Until the window is up, what the operator does waits; then the window takes it alone.
        loop.exec(act.window && act.window->isVisible() ? QEventLoop::AllEvents
                                                        : QEventLoop::ExcludeUserInputEvents);
        if (bDone())
            return true;
        if (act.bCancelled || Clock::now() >= until)
            return false;
    }
}

bool gbAsk_And_Wait(const std::string& sFile_System, std::function<void()> fQuestion) {
    auto bDone = std::make_shared<bool>(false);
    const bool bAct = gbAct_Waits() && !gbAsked_Here();
    if (bAct && gbFile_System_Silent(sFile_System))
        return false;
    // Within an act a slow file system is waited for in its turn, for as long as it answers; one that
    // falls silent does not.
    switch (gAsk_File_System({sFile_System, std::move(fQuestion), [bDone] { *bDone = true; }, bAct},
                             bAct ? FileSystemWait::None() : FileSystemWait::Patience())) {
    case Asked::Answered:
        return true;
    case Asked::Not_Asked:
        return false;
    case Asked::Late:
        break;
    }
    gbWait_Within_Act([bDone, sFile_System] { return *bDone || gbFile_System_Silent(sFile_System); },
                      ActWait::Until_Done, sFile_System);
    return *bDone;
}

bool gbShare_Wait_Under_Way() {
    return mActs().nWaits > 0;
}

ShareWaitShown gSet_Share_Wait_Shown(ShareWaitShown fShown) {
    return std::exchange(mShown(), std::move(fShown));
}

} // namespace ty
