#pragma once
// The one way the program shows a message box or asks a modal question. Tests install a
// handler that answers instead of a blocking box.
//
// Raised inside a socket, serial, device or timer handler (see event_handlers.h), a box waits
// in a queue and is shown, or handed to the installed handler, once every handler has returned;
// the call itself returns Ok at once. A question cannot wait: inside a handler it is answered
// No without a box.
//
// A station that floods the master with bad items raises the same box thousands of times: a box
// whose title and text are already waiting, or already up and not yet answered, is not queued
// again but counted, and shown once with a last line "… and 19 999 more like it". At most
// kMax_Waiting_Message_Boxes different boxes wait. When they are that many, a box that gives way
// (see MsgBoxOrigin: one raised while an item from outside is handled) is dropped
// before any other: a box that keeps its place takes the place of the last one raised of those,
// and is itself dropped only when every waiting box keeps its place. A dropped box goes to
// standard error and the data folder's log (dropped_message_log.h), and the last box of the queue
// says how many were dropped and where they are kept.

#include <QString>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace ty {

enum class MsgBoxKind { Information, Warning, Critical, Question };
// Withdrawn: a question that stopped being true while it was up went by itself (gMsgBox_Ask).
enum class MsgBoxAnswer { Ok, Yes, No, Withdrawn };

enum class MsgBoxStanding { Keeps_Place, Gives_Way };

struct MsgBoxRequest {
    MsgBoxKind kind;
    QString sTitle;
    QString sText;
    // As gMsgBox decided it when the box was raised.
    MsgBoxStanding standing = MsgBoxStanding::Keeps_Place;
    // A question's buttons, as gMsgBox_Ask names them; empty: Yes and No.
    QString sYes = {}, sNo = {};
    // Shown beside the windows, taking none of their clicks nor the keyboard: a notice, or a box the
    // program raised by itself (inside a handler).
    bool bNotice = false;
    // A notice of good news only: it goes by itself (gShow_Good_News).
    bool bGoes_By_Itself = false;
};

// What the raiser says of its box. Raised while an item from outside is handled
// (OutsideItemScope), a box gives way, whatever raised it, unless it is one of the program's own
// messages to the operator, which keep their place wherever they are raised; any box raised
// elsewhere (the operator's own action, a timer) keeps its place.
enum class MsgBoxOrigin { Any, Own_Message };

using MsgBoxHandler = std::function<MsgBoxAnswer(const MsgBoxRequest&)>;

inline constexpr std::size_t kMax_Waiting_Message_Boxes = 20;

// Replaces the real box (an empty handler brings the real box back). Returns the previous one.
MsgBoxHandler gSet_MsgBox_Handler(MsgBoxHandler handler);

// Different boxes raised inside a handler and not shown yet.
std::size_t giWaiting_Message_Boxes();

// A box raised inside a handler is the program's own doing, not an answer to what the operator did
// just now: it is shown as a notice is (gShow_Notice), taking none of the input meant for the windows,
// one after the other in the order raised, each once the one before it is answered; notices among
// them come at once.

MsgBoxAnswer gMsgBox(MsgBoxKind kind, const QString& sTitle, const QString& sText, QWidget* parent = nullptr,
                     MsgBoxOrigin origin = MsgBoxOrigin::Any);

// What a question says now, while it is up: nullopt once it is no longer true, else its text now.
using MsgBoxQuestionNow = std::function<std::optional<QString>()>;

// A question whose Yes gives something up: each button says what it does (sYes, sNo), and No is
// the default button and the answer to Escape and to the box's close button, so that only a
// deliberate choice of the Yes button answers Yes. Inside a handler it is answered No, without a
// box, as any question. With fNow, a question whose subject may change while it is up (the timers
// and sockets go on): it is asked every few tenths of a second; a new text takes the old one's place
// in the same box, so that a click meant for it still counts, and once fNow answers nullopt the box
// goes by itself, answered Withdrawn. A test's handler answers in its stead as before.
MsgBoxAnswer gMsgBox_Ask(const QString& sTitle, const QString& sText, const QString& sYes, const QString& sNo,
                         QWidget* parent = nullptr, MsgBoxQuestionNow fNow = {});

// A box or notice the program raised is withdrawn once what it says is no longer true (the files it
// names are saved after all): whether it is up now (a box in its loop, a notice, a question of
// gMsgBox_Ask), waits in the queue or is held (MsgBoxHold), it goes without an answer from the
// operator. The caller of a box withdrawn while up returns as if it had been answered (gMsgBox: Ok;
// gMsgBox_Ask: Withdrawn). Every box of that title goes, or, with fText, those whose text (as it
// was raised, without the count of its copies) fText picks.
using MsgBoxTextTest = std::function<bool(const QString& sText)>;
void gWithdraw_Boxes(const QString& sTitle, const MsgBoxTextTest& fText = {});

// A withdrawal as a test sees it: a test's handler answers each box at once, so that only the test
// knows which of the boxes it was given are still "up".
struct MsgBoxWithdrawal {
    QString sTitle;
    MsgBoxTextTest fText;
    // The box, as the handler got it, is one of those withdrawn.
    bool bCovers(const MsgBoxRequest& r) const;
};
// For tests: told of each withdrawal (nullptr: nothing). Returns the one before.
using MsgBoxWithdrawnHandler = std::function<void(const MsgBoxWithdrawal&)>;
MsgBoxWithdrawnHandler gSet_MsgBox_Withdrawn_Handler(MsgBoxWithdrawnHandler handler);

// While one lives, the boxes and notices raised outside a handler (by an act of the operator's, or
// by anything that runs while it waits) are held rather than shown, so that the act may withdraw
// those that its own end makes untrue (a read the operator gave up on, told as a read that failed);
// once the last one ends, those left wait in the queue and come as soon as the event loop turns.
// A question is not held: it is asked as ever.
class MsgBoxHold {
public:
    MsgBoxHold();
    ~MsgBoxHold();
    MsgBoxHold(const MsgBoxHold&) = delete;
    MsgBoxHold& operator=(const MsgBoxHold&) = delete;

    // Withdraws the boxes of that title raised while this hold lives, which it holds still, and no
    // other: a box of the same title raised before it, up, waiting or held by an act around this one,
    // has nothing to do with the act.
    void gWithdraw(const QString& sTitle) const;

private:
    uint64_t miFirst; // the number of the first box held that was raised while it lives
};

// A box that blocks no window: one that comes unasked while the operator works (a timer's news, a
// save that failed) must not take the clicks meant for the window under it. It stays above every
// window without taking the keyboard, owned by none, so that it outlives the window it came over
// (a role that ends), and goes when the operator answers it. While a modal window is up (a dialog
// in exec(), a box) it can be answered all the same, and stands beside that window where the
// screen has room, not over it, frame beside frame once the window manager has framed both; it
// keeps beside that window when the window moves, and stays where the operator moves it. It waits in the
// queue as any box does; copies raised while it is up are counted on it. A test's handler gets it with
// its kind (Information unless named), marked bNotice.
void gShow_Notice(const QString& sTitle, const QString& sText, MsgBoxOrigin origin = MsgBoxOrigin::Any);
void gShow_Notice(MsgBoxKind kind, const QString& sTitle, const QString& sText,
                  MsgBoxOrigin origin = MsgBoxOrigin::Any);

// A notice that only reports good news (files saved after all, the data folder reached again): it
// asks nothing, so it stands where it hides nothing of the windows' middle (the screen's lower right
// corner; beside a modal window while one is up, as any notice) and goes by itself once it has
// stood kGood_News_Lasting, unless the operator answers it sooner. Otherwise as gShow_Notice; a
// test's handler gets it marked bGoes_By_Itself.
inline constexpr std::chrono::milliseconds kGood_News_Lasting{8000};
void gShow_Good_News(const QString& sTitle, const QString& sText, MsgBoxOrigin origin = MsgBoxOrigin::Any);
// For tests: how long a good news notice stands from now on. Returns the one before.
std::chrono::milliseconds gSet_Good_News_Lasting(std::chrono::milliseconds lasting);

} // namespace ty
