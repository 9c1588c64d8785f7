#include "platform/share_wait.h"

#include <QAbstractEventDispatcher>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>
#include <utility>

#include "platform/event_handlers.h"
#include "platform/file_system_questions.h"
#include "platform/held_for_act.h"
#include "platform/precise_timer.h"
#include "platform/stop_requests.h"

namespace ty {

namespace {

struct Act {
    QString sWhat; // empty: none under way
    bool bCancelled = false;
    int nWaits = 0; // waits under way
};

Act& mAct() {
    static Act act;
    return act;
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

} // namespace

ShareWaitAct::ShareWaitAct(const QString& sWhat)
    : mBefore(std::exchange(mAct().sWhat, sWhat)),
      mbCancelled_Before(std::exchange(mAct().bCancelled, false)) {}

ShareWaitAct::~ShareWaitAct() {
    mAct().sWhat = mBefore;
    mAct().bCancelled = mbCancelled_Before;
    // However the act ended (done, cancelled, or by an error on its way out).
    if (mBefore.isEmpty())
        gAct_Over();
}

bool gbAct_Under_Way() {
    return !mAct().sWhat.isEmpty();
}

bool gbAct_Waits() {
    // A stop's own waits are bounded by its time: no loop of an act's turns under it, and no window
    // comes that nobody may answer any more.
    return !mAct().sWhat.isEmpty() && !mAct().bCancelled && !gbInside_Handler() && !gbStop_Requested();
}

bool gbAct_Cancelled() {
    return !mAct().sWhat.isEmpty() && mAct().bCancelled;
}

bool gbWait_Within_Act(const std::function<bool()>& bDone, ActWait wait) {
    if (bDone())
        return true;
    if (!gbAct_Waits())
        return false;
    struct Waiting {
        Waiting() { ++mAct().nWaits; }
        ~Waiting() { --mAct().nWaits; }
    } waiting;
    {
        // Within the patience no window comes: the stations are answered meanwhile, and what the
        // operator does waits.
        QEventLoop loop;
        QTimer* patience = gNew_Timer(&loop);
        patience->setSingleShot(true);
        patience->setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(kFile_System_Patience));
        gOn_Timeout(patience, &loop, [&loop] { loop.quit(); });
        patience->start();
        mOn_Each_Turn(&loop, [&loop, &bDone] {
            if (bDone())
                loop.quit();
        });
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (bDone())
        return true;
    if (wait == ActWait::Within_Patience)
        return false;
    QDialog window;
    window.setObjectName(QStringLiteral("frmShareWait"));
    window.setWindowTitle(kShare_Wait_Title);
    auto* layout = new QVBoxLayout(&window);
    auto* text =
        new QLabel(QStringLiteral("The disk or share holding the data folder answers slowly: %1 waits "
                                  "for it.\n\nThe stations are answered meanwhile. Cancel gives up "
                                  "the wait: what was not read stays unread, and what waits to be "
                                  "saved is saved as soon as the share answers.")
                       .arg(mAct().sWhat),
                   &window);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* bar = new QProgressBar(&window);
    bar->setRange(0, 0);
    layout->addWidget(bar);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &window);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    layout->addWidget(cancel);
    QObject::connect(cancel, &QPushButton::clicked, &window, &QDialog::reject);
    mOn_Each_Turn(&window, [&window, &bDone] {
        if (bDone() && window.isVisible())
            window.accept();
    });
    if (mShown())
        QTimer::singleShot(0, &window, [&window] {
            if (mShown())
                mShown()(window);
        });
    gExec_Modal(window);
    if (bDone())
        return true;
    mAct().bCancelled = true;
    return false;
}

bool gbAsk_And_Wait(const std::string& sFile_System, std::function<void()> fQuestion) {
    auto bDone = std::make_shared<bool>(false);
    const bool bAct = gbAct_Waits() && !gbAnswers_At_Once(sFile_System);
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
    gbWait_Within_Act([bDone, sFile_System] { return *bDone || gbFile_System_Silent(sFile_System); });
    return *bDone;
}

bool gbShare_Wait_Under_Way() {
    return mAct().nWaits > 0;
}

ShareWaitShown gSet_Share_Wait_Shown(ShareWaitShown fShown) {
    return std::exchange(mShown(), std::move(fShown));
}

} // namespace ty
