// One station of the whole-competition test: the program itself (the same start as app/main.cpp,
// from the splash window on), plus a control pipe on stdin and stdout through which the test acts
// on the real widgets and reads the station's copy of the session. Nothing of the program's
// behaviour is replaced: the test clicks the same buttons an operator would.
//
// Commands, one a line: "<id> <verb> <arguments>"; each is answered by data lines "<id> = ..."
// and one closing line "<id> OK [text]" or "<id> ERR <why>". A widget is named "window:object"
// (the objectNames of a window or panel holding it, and of the widget) or "object"; of several
// widgets of that name the visible one is taken. Every message box the program shows is written
// as a line "BOX <kind>|<title>|<text>" the moment it is shown; questions are answered from the
// queue the test fills ("answer yes|no", or "answer <caption>": the button of that caption, as an
// operator chooses it; a question without such a button is answered No, the default button, after
// a line "NOTE no button '<caption>' on <title>"), Yes when it is empty.
//
// Verbs: click, dblclick, hover, set (type a text), key, cell (click a grid cell), text, visible,
// enabled, back (back colour), grid, gridback (every cell's back colour), each (every widget of a
// name in a window: shown, colour, text), list (a list's or a drop-down list's items), row (click a
// list's item), windows, menu (open the window's command menu and choose a caption), close (the
// window's close box), quit (a Quit sent to the application), answer, dump, ping, savetimer (stops the
// master's retry of the session files not saved, so that nothing but the stop's last try can save them;
// answers 1 when it was running), act (answers "1" or "0" for an operator's act under way, then "1"
// or "0" for work held until its end), writes <file name> (how many writes of that file have begun so
// far, whether they then failed or not: a save and each retry of it count one), hold <file name>
// (the next write of that file holds for good as it begins, as below), holdat <repaint|sends> (the
// next display push, or the next burst of items for the stations, holds for good as it begins, with
// the same lines), slowflush <milliseconds> (from now on each flush of a written file to its disk
// takes that long before it is made: a disk that answers slowly, but answers; "slowflush hold": each
// flush waits until the next slowflush lets it go), turn (an act of the operator's that does
// nothing: it waits its turn as a click does, so its answer comes once what the operator did before
// has run whole, its waits for the data folder's share included).
//
// TY_TEST_HOLD_STOP_WRITE=<file name>: once a stop is requested, the write of that file holds for
// good as it begins (a folder that no longer answers), after "held: <file name>" on standard error
// and a line "NOTE held: <file name>" on the control pipe.
//
// TY_TEST_CONTROL_FDS=<in>,<out>: the control pipe on these descriptors instead of stdin and stdout
// (for a start with the standard descriptors closed).
//
// TY_TEST_BOXES_STAY_UP=1: every box but a question stays up, as a real modal box, until the
// program closes it (as its stop does): the boxes raised meanwhile wait behind it or are dropped.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSocketNotifier>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/program_wiring.h"
#include "console/frm_tally_master.h"
#include "displays/flex_grid.h"
#include "engine/athlete_arrays.h"
#include "engine/athlete_data_string.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/lift_sequence.h"
#include "engine/text_files.h"
#include "platform/colors.h"
#include "platform/file_system_questions.h"
#include "platform/held_for_act.h"
#include "platform/message_box.h"
#include "platform/program_windows.h"
#include "platform/serial_port_list.h"
#include "platform/shape_circle.h"
#include "platform/share_wait.h"
#include "platform/standard_descriptors.h"
#include "platform/standard_error.h"
#include "platform/stop_requests.h"
#include "shell/network_globals.h"
#include "shell/program_entry.h"
#include "shell/task_slots.h"

namespace {

int giControl_In = 0, giControl_Out = 1;

void mWrite_Line(const std::string& sLine) {
    std::string s = sLine;
    for (char& c : s)
        if (c == '\n' || c == '\r')
            c = ' ';
    s += '\n';
    size_t done = 0;
    while (done < s.size()) {
        ssize_t n = ::write(giControl_Out, s.data() + done, s.size() - done);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

std::string msText(const QString& s) {
    return s.toLatin1().toStdString();
}

// A colour in the program's blue-green-red form, six hexadecimal digits.
std::string msColor(int32_t lColor) {
    char s[16];
    std::snprintf(s, sizeof s, "%06X", static_cast<unsigned>(lColor) & 0xFFFFFFu);
    return s;
}

// The answers to the next questions: Yes or No, or the caption of the button to choose.
struct Answer {
    ty::MsgBoxAnswer answer = ty::MsgBoxAnswer::Yes;
    QString sCaption;
};
std::deque<Answer> gAnswers;
std::string gsHold_Next; // the file whose next write holds

// How long each flush waits before it is made, once "slowflush" has put it in place, and how often
// the stick's device completes a request of its own meanwhile (0: only once the flush is made), as a
// stick whose one flush waits for several of its device's does. The count is the one the program
// reads of the data folder's disk.
std::atomic<int> giSlow_Flush_ms{0};
std::atomic<int> giDevice_Every_ms{0};
std::atomic<std::uint64_t> giDevice_Done{0};

int mSlow_Flush(int fd) {
    // Held (below 0) until a slowflush lets it go: the device completes nothing meanwhile.
    while (giSlow_Flush_ms.load() < 0)
        ::usleep(10000);
    const int iEvery = giDevice_Every_ms.load();
    for (int iLeft = giSlow_Flush_ms.load(); iLeft > 0; iLeft -= iEvery > 0 ? iEvery : iLeft) {
        ::usleep(static_cast<useconds_t>(iEvery > 0 ? std::min(iEvery, iLeft) : iLeft) * 1000);
        ++giDevice_Done;
    }
    ++giDevice_Done;
    return ::fsync(fd);
}
std::string gsHold_At; // the point of the engine's whose next call holds: "repaint" or "sends"
std::map<std::string, long> gWrites_Begun; // by file name, for "writes"

// Holds the main thread for good, as a folder that no longer answers would, once it is told.
[[noreturn]] void mHold(const std::string& sWhat) {
    mWrite_Line("NOTE held: " + sWhat);
    ty::gWrite_Stderr("held: " + sWhat);
    for (;;) // until a second signal or the watchdog ends the program
        ::pause();
}

// The engine's display push and burst of items for the stations, each holding when it is the point
// named by "holdat".
void mWrap_Hold_Points() {
    auto repaint = ty::gServices.gCopy_Current_to_Display;
    ty::gServices.gCopy_Current_to_Display = [repaint](int16_t iSlot, bool bForce) {
        if (gsHold_At == "repaint")
            mHold("repaint");
        repaint(iSlot, bForce);
    };
    auto sends = ty::gServices.gBegin_Send_Burst;
    ty::gServices.gBegin_Send_Burst = [sends] {
        if (gsHold_At == "sends")
            mHold("sends");
        sends();
    };
}

// Widgets named sName ("window:object" or "object"), the visible ones first.
std::vector<QWidget*> mFind(const std::string& sSpec) {
    QString window, object;
    auto colon = sSpec.find(':');
    if (colon == std::string::npos) {
        object = QString::fromStdString(sSpec);
    } else {
        window = QString::fromStdString(sSpec.substr(0, colon));
        object = QString::fromStdString(sSpec.substr(colon + 1));
    }
    std::vector<QWidget*> visible, hidden;
    for (QWidget* w : QApplication::allWidgets()) {
        if (w->objectName() != object)
            continue;
        if (!window.isEmpty()) {
            QWidget* a = w->parentWidget();
            while (a && a->objectName() != window)
                a = a->parentWidget();
            if (!a)
                continue;
        }
        (w->isVisible() ? visible : hidden).push_back(w);
    }
    visible.insert(visible.end(), hidden.begin(), hidden.end());
    return visible;
}

QWidget* mOne(const std::string& sSpec, std::string& sWhy, bool bMust_Be_Visible = true) {
    auto found = mFind(sSpec);
    if (found.empty()) {
        sWhy = "no widget " + sSpec;
        return nullptr;
    }
    if (found.size() > 1 && found[1]->isVisible()) {
        sWhy = "several visible widgets " + sSpec;
        return nullptr;
    }
    if (bMust_Be_Visible && !found[0]->isVisible()) {
        sWhy = "widget " + sSpec + " is hidden";
        return nullptr;
    }
    return found[0];
}

std::string msWidget_Text(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return msText(b->text());
    if (auto* l = qobject_cast<QLabel*>(w))
        return msText(l->text());
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return msText(e->text());
    if (auto* t = qobject_cast<QTextEdit*>(w))
        return msText(t->toPlainText());
    return msText(w->windowTitle());
}

void mDump(const std::string& sId) {
    using namespace ty;
    mWrite_Line(sId + " = TASK " + std::to_string(giMy_Task) + " " + (gbTLY_Connected ? "1" : "0"));
    mWrite_Line(sId + " = SESSION " + std::to_string(giSession_Number) + " " + gsSession_Platform + " " +
                std::to_string(giCompetition_Status));
    std::string sLine;
    for (const AthleteRecord& a : gCURRENT) {
        if (a.iStart_Number == 0)
            continue;
        gWrite_Athlete_Data_to_String(a, sLine);
        mWrite_Line(sId + " = ATH " + sLine);
    }
    for (const LiftSequenceRecord& r : gLift_Sequence)
        if (r.iStart_Number != 0)
            mWrite_Line(sId + " = SEQ " + gsLift_Sequence_to_String(r));
    mWrite_Line(sId + " = CLOCK " + std::to_string(giClock_State) + " " + std::to_string(giClock_Minutes) +
                " " + std::to_string(giClock_Seconds) + " " + std::to_string(giClock_Set_Minutes) + " " +
                std::to_string(giClock_Set_Seconds) + " " + std::to_string(giTimeKeeper_Control) + " " +
                (gbClock_Running ? "1" : "0"));
    // Every row of the group in its order, the empty record of a client's copy included.
    std::string sRows;
    for (const AthleteRecord& a : gCURRENT)
        sRows += " " + std::to_string(a.iStart_Number);
    mWrite_Line(sId + " = ROWS" + sRows);
    mWrite_Line(sId + " = LAST " + std::to_string(giLast_Snatch_Lifter) + " " +
                std::to_string(giLast_Clean_Lifter));
    mWrite_Line(sId + " = FLAGS " + (gbClock_Start_Disabled ? "start-disabled" : "start-allowed"));
    mWrite_Line(sId + " = REF " + std::to_string(giReferee_Decision[0]) + " " +
                std::to_string(giReferee_Decision[1]) + " " + std::to_string(giReferee_Decision[2]) + " " +
                (gbDecision_Lights_On ? "1" : "0"));
}

// Moves the pointer over a widget's place in its window, which is what brings up hidden
// controls such as a task window's Menu button.
void mHover(QWidget* w) {
    QWidget* top = w->window();
    QPoint at = w->mapTo(top, w->rect().center());
    if (!w->isVisible() && w->parentWidget())
        at = w->parentWidget()->mapTo(top, w->geometry().center());
    QWidget* target = top->childAt(at);
    if (!target)
        target = top;
    QPoint local = target->mapFrom(top, at);
    QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(target->mapToGlobal(local)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
}

void mClick(QWidget* w, bool bDouble = false) {
    QPoint at = w->rect().center();
    // An option button or a check box takes a click on its mark or its caption only.
    if (qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w))
        at = QPoint(std::min(8, w->width() / 2), w->height() / 2);
    if (bDouble)
        QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, at);
    else
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
}

std::vector<std::string> mWords(const std::string& sLine, size_t iMax) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < sLine.size() && words.size() + 1 < iMax) {
        while (i < sLine.size() && sLine[i] == ' ')
            ++i;
        size_t j = sLine.find(' ', i);
        if (j == std::string::npos)
            j = sLine.size();
        if (j > i)
            words.push_back(sLine.substr(i, j - i));
        i = j;
    }
    while (i < sLine.size() && sLine[i] == ' ')
        ++i;
    if (i < sLine.size())
        words.push_back(sLine.substr(i));
    return words;
}

Qt::Key mKey(const std::string& sName) {
    if (sName == "Return")
        return Qt::Key_Return;
    if (sName == "Tab")
        return Qt::Key_Tab;
    if (sName == "Escape")
        return Qt::Key_Escape;
    if (sName == "Backspace")
        return Qt::Key_Backspace;
    return Qt::Key_unknown;
}

void mCommand(const std::string& sLine) {
    auto words = mWords(sLine, 3);
    if (words.size() < 2) {
        mWrite_Line("? ERR bad command: " + sLine);
        return;
    }
    const std::string sId = words[0], sVerb = words[1], sArgs = words.size() > 2 ? words[2] : "";
    auto ok = [&](const std::string& s = "") { mWrite_Line(sId + " OK" + (s.empty() ? "" : " " + s)); };
    auto err = [&](const std::string& s) { mWrite_Line(sId + " ERR " + s); };
    std::string sWhy;

    if (sVerb == "ping") {
        ok("pong");
    } else if (sVerb == "dump") {
        mDump(sId);
        ok();
    } else if (sVerb == "act") {
        ok(std::string(ty::gbAct_Holds_Items() ? "1" : "0") + " " + (ty::gbWork_Held() ? "1" : "0"));
    } else if (sVerb == "answer") {
        if (sArgs == "yes" || sArgs == "no")
            gAnswers.push_back({sArgs == "no" ? ty::MsgBoxAnswer::No : ty::MsgBoxAnswer::Yes, {}});
        else
            gAnswers.push_back({ty::MsgBoxAnswer::No, QString::fromLatin1(sArgs.c_str())});
        ok();
    } else if (sVerb == "windows") {
        std::string s;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                s += msText(w->objectName()) + " ";
        ok(s);
    } else if (sVerb == "click" || sVerb == "dblclick") {
        QWidget* w = mOne(sArgs, sWhy);
        if (!w)
            return err(sWhy);
        if (!w->isEnabled() || !w->window()->isEnabled())
            return err("widget " + sArgs + " is disabled");
        // Answer first: a click may open a modal window, whose own event loop keeps this pipe
        // working until it closes.
        ok();
        mClick(w, sVerb == "dblclick");
    } else if (sVerb == "hover") {
        QWidget* w = mOne(sArgs, sWhy, false);
        if (!w)
            return err(sWhy);
        mHover(w);
        ok();
    } else if (sVerb == "set") {
        auto a = mWords(sArgs, 2);
        QWidget* w = a.empty() ? nullptr : mOne(a[0], sWhy);
        if (!w)
            return err(sWhy.empty() ? "set needs a widget" : sWhy);
        auto* e = qobject_cast<QLineEdit*>(w);
        if (!e)
            return err(a[0] + " is no text box");
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        if (a.size() > 1)
            QTest::keyClicks(e, QString::fromLatin1(a[1].c_str()));
        ok(msText(e->text()));
    } else if (sVerb == "key") {
        auto a = mWords(sArgs, 2);
        QWidget* w = a.empty() ? nullptr : mOne(a[0], sWhy);
        if (!w)
            return err(sWhy.empty() ? "key needs a widget" : sWhy);
        Qt::Key k = a.size() > 1 ? mKey(a[1]) : Qt::Key_unknown;
        if (k == Qt::Key_unknown)
            return err("unknown key");
        ok();
        w->setFocus();
        QTest::keyClick(w, k);
    } else if (sVerb == "cell" || sVerb == "dblcell") {
        auto a = mWords(sArgs, 3);
        QWidget* w = a.size() == 3 ? mOne(a[0], sWhy) : nullptr;
        auto* grid = qobject_cast<QTableWidget*>(w);
        if (!grid)
            return err(sWhy.empty() ? "cell needs a grid, a row and a column" : sWhy);
        int iRow = std::stoi(a[1]), iCol = std::stoi(a[2]);
        if (iRow < 0 || iRow >= grid->rowCount() || iCol < 0 || iCol >= grid->columnCount())
            return err("no such cell");
        grid->scrollTo(grid->model()->index(iRow, iCol));
        QRect r = grid->visualRect(grid->model()->index(iRow, iCol));
        ok();
        if (sVerb == "dblcell")
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        else
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    } else if (sVerb == "grid") {
        QWidget* w = mOne(sArgs, sWhy, false);
        auto* grid = qobject_cast<QTableWidget*>(w);
        if (!grid)
            return err(sWhy.empty() ? sArgs + " is no grid" : sWhy);
        for (int r = 0; r < grid->rowCount(); ++r) {
            std::string s;
            for (int c = 0; c < grid->columnCount(); ++c) {
                QTableWidgetItem* item = grid->item(r, c);
                s += (item ? msText(item->text()) : std::string()) + "|";
            }
            mWrite_Line(sId + " = " + s);
        }
        ok();
    } else if (sVerb == "gridback") {
        QWidget* w = mOne(sArgs, sWhy, false);
        auto* grid = qobject_cast<QTableWidget*>(w);
        if (!grid)
            return err(sWhy.empty() ? sArgs + " is no grid" : sWhy);
        for (int r = 0; r < grid->rowCount(); ++r) {
            std::string s;
            for (int c = 0; c < grid->columnCount(); ++c)
                s += msColor(ty::glFlex_Cell_Back_Color(grid, r, c)) + "|";
            mWrite_Line(sId + " = " + s);
        }
        ok();
    } else if (sVerb == "each") {
        // "each window:object": every widget of that name in the window, in the order the window
        // made them (a control array), one line each: shown (1 or 0), its colour (a circle's
        // fill, else the back colour) and its text.
        auto colon = sArgs.find(':');
        if (colon == std::string::npos)
            return err("each needs window:object");
        QWidget* window = mOne(sArgs.substr(0, colon), sWhy, false);
        if (!window)
            return err(sWhy);
        const QString object = QString::fromStdString(sArgs.substr(colon + 1));
        for (QWidget* w : window->findChildren<QWidget*>(object)) {
            auto* circle = qobject_cast<ty::ShapeCircle*>(w);
            mWrite_Line(sId + " = " + (w->isVisible() ? "1 " : "0 ") +
                        msColor(circle ? circle->glFill_Color() : ty::glBack_Color(w)) + " " +
                        msWidget_Text(w));
        }
        ok();
    } else if (sVerb == "list" || sVerb == "row") {
        auto a = mWords(sArgs, 2);
        QWidget* w = a.empty() ? nullptr : mOne(a[0], sWhy, sVerb == "row");
        if (auto* combo = qobject_cast<QComboBox*>(w); combo && sVerb == "list") {
            for (int i = 0; i < combo->count(); ++i)
                mWrite_Line(sId + " = " + msText(combo->itemText(i)));
            return ok();
        }
        auto* list = qobject_cast<QListWidget*>(w);
        if (!list)
            return err(sWhy.empty() ? sArgs + " is no list" : sWhy);
        if (sVerb == "list") {
            for (int i = 0; i < list->count(); ++i)
                mWrite_Line(sId + " = " + msText(list->item(i)->text()));
            return ok();
        }
        const int iRow = a.size() > 1 ? std::atoi(a[1].c_str()) : -1;
        if (iRow < 0 || iRow >= list->count())
            return err("no such row");
        list->scrollToItem(list->item(iRow));
        const QRect r = list->visualItemRect(list->item(iRow));
        ok();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    } else if (sVerb == "back") {
        // The back colour in the program's blue-green-red form, and whether it is painted.
        QWidget* w = mOne(sArgs, sWhy, false);
        if (!w)
            return err(sWhy);
        char s[32];
        std::snprintf(s, sizeof s, "%06X %s", static_cast<unsigned>(ty::glBack_Color(w)),
                      w->autoFillBackground() ? "opaque" : "clear");
        ok(s);
    } else if (sVerb == "text" || sVerb == "visible" || sVerb == "enabled") {
        QWidget* w = mOne(sArgs, sWhy, false);
        if (!w)
            return err(sWhy);
        if (sVerb == "text")
            ok(msWidget_Text(w));
        else if (sVerb == "visible")
            ok(w->isVisible() ? "1" : "0");
        else
            ok(w->isEnabled() ? "1" : "0");
    } else if (sVerb == "menu") {
        // "menu <window> <caption>": the pointer brings up the window's Menu button, a click
        // opens the command menu, and a click on the caption chooses it.
        auto a = mWords(sArgs, 2);
        if (a.size() != 2)
            return err("menu needs a window and a caption");
        QWidget* button = mOne(a[0] + ":cmdMenu", sWhy, false);
        if (!button)
            return err(sWhy);
        if (!button->isVisible())
            mHover(button);
        if (!button->isVisible())
            return err("the Menu button did not come up");
        mClick(button);
        QAbstractButton* item = nullptr;
        for (QWidget* w : mFind("frmMenu:cmdMenu"))
            if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isVisible() && msText(b->text()) == a[1])
                item = b;
        if (!item) {
            std::string s;
            for (QWidget* w : mFind("frmMenu:cmdMenu"))
                if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isVisible())
                    s += "'" + msText(b->text()) + "' ";
            return err("no menu item '" + a[1] + "' among " + s);
        }
        ok();
        mClick(item);
    } else if (sVerb == "choose") {
        // "choose <caption>": a click on that caption of the command menu already open, whatever
        // happened since it opened.
        QAbstractButton* item = nullptr;
        for (QWidget* w : mFind("frmMenu:cmdMenu"))
            if (auto* b = qobject_cast<QAbstractButton*>(w);
                b && b->isVisible() && msText(b->text()) == sArgs)
                item = b;
        if (!item)
            return err("the open menu has no item '" + sArgs + "'");
        ok();
        mClick(item);
    } else if (sVerb == "writes") {
        const auto it = gWrites_Begun.find(sArgs);
        ok(std::to_string(it == gWrites_Begun.end() ? 0 : it->second));
    } else if (sVerb == "hold") {
        gsHold_Next = sArgs;
        ok();
    } else if (sVerb == "holdat") {
        if (sArgs != "repaint" && sArgs != "sends")
            return err("no hold point " + sArgs);
        gsHold_At = sArgs;
        ok();
    } else if (sVerb == "slowflush") {
        // "slowflush <ms> [<device every ms>]", or "slowflush hold": each flush held until a
        // "slowflush <ms>" lets it go.
        auto a = mWords(sArgs, 2);
        if (a.empty())
            return err("slowflush needs the flush's time, or hold");
        if (a[0] == "hold") {
            giSlow_Flush_ms = -1;
        } else {
            // What the start handed to the disk is written first: only what comes from now on is
            // slow. Not while a flush is held, which only this very command lets go.
            if (giSlow_Flush_ms.load() >= 0)
                ty::gbFile_Systems_Done(std::chrono::steady_clock::now() + std::chrono::seconds(30));
            giDevice_Every_ms = a.size() > 1 ? std::atoi(a[1].c_str()) : 0;
            giSlow_Flush_ms = std::atoi(a[0].c_str());
        }
        ty::gSet_File_Flush(mSlow_Flush);
        ty::gSet_Disk_Requests(
            [](const std::string&) { return std::optional<std::uint64_t>(giDevice_Done.load()); });
        ok();
    } else if (sVerb == "turn") {
        ok();
    } else if (sVerb == "savetimer") {
        auto* master = dynamic_cast<ty::frmTallyMaster*>(ty::gfrmTallyMaster.data());
        if (!master)
            return err("no master window");
        const bool bRunning = master->tmrSave_Retry->isActive();
        master->tmrSave_Retry->stop();
        ok(bRunning ? "1" : "0");
    } else if (sVerb == "quit") {
        // What the window system's session plugin sends the application at the session's end.
        ok();
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &quit);
    } else if (sVerb == "close") {
        auto found = mFind(sArgs);
        QWidget* w = nullptr;
        for (QWidget* f : found)
            if (f->isWindow() && f->isVisible())
                w = f;
        if (!w)
            return err("no visible window " + sArgs);
        ok();
        w->close();
    } else {
        err("unknown verb " + sVerb);
    }
}

class ControlPipe : public QObject {
public:
    ControlPipe() : mNotifier(giControl_In, QSocketNotifier::Read) {
        connect(&mNotifier, &QSocketNotifier::activated, this, [this] { mRead(); });
        connect(&mDrain, &QTimer::timeout, this, [this] { mDrain_Deferred(); });
    }

private:
    // What the operator does waits while the program waits for its data folder's share, as a real
    // operator's clicks and keys wait in the window system's queue (the wait's own window aside):
    // those commands run, in order, once it is over; questions about what the windows show run at
    // once.
    static bool mbWaits_Its_Turn(const std::string& sLine) {
        const auto words = mWords(sLine, 3);
        if (words.size() < 2)
            return false;
        static const char* const kActs[] = {"click",   "dblclick", "hover",  "set",  "key",   "cell",
                                            "dblcell", "menu",     "choose", "quit", "close", "turn"};
        const bool bAct = std::find_if(std::begin(kActs), std::end(kActs),
                                       [&](const char* s) { return words[1] == s; }) != std::end(kActs);
        return bAct && !(words.size() > 2 && words[2].rfind("frmShareWait", 0) == 0);
    }

    void mRun(const std::string& sLine) {
        if (mbWaits_Its_Turn(sLine) && (ty::gbShare_Wait_Under_Way() || !mDeferred.empty())) {
            mDeferred.push_back(sLine);
            if (!mDrain.isActive())
                mDrain.start(10);
            return;
        }
        mCommand(sLine);
    }

    void mDrain_Deferred() {
        while (!mDeferred.empty() && !ty::gbShare_Wait_Under_Way()) {
            const std::string sLine = mDeferred.front();
            mDeferred.pop_front();
            mCommand(sLine);
        }
        if (mDeferred.empty())
            mDrain.stop();
    }

    void mRead() {
        char buf[4096];
        ssize_t n = ::read(giControl_In, buf, sizeof buf);
        if (n <= 0) {
            // The test has gone: no station outlives it.
            mNotifier.setEnabled(false);
            ty::gQuit_Program();
            return;
        }
        mBuffer.append(buf, static_cast<size_t>(n));
        size_t eol;
        while ((eol = mBuffer.find('\n')) != std::string::npos) {
            std::string sLine = mBuffer.substr(0, eol);
            mBuffer.erase(0, eol + 1);
            if (!sLine.empty() && sLine.back() == '\r')
                sLine.pop_back();
            if (!sLine.empty())
                mRun(sLine);
        }
    }

    QSocketNotifier mNotifier;
    std::string mBuffer;
    std::deque<std::string> mDeferred;
    QTimer mDrain;
};

const char* msKind(ty::MsgBoxKind kind) {
    switch (kind) {
    case ty::MsgBoxKind::Information:
        return "Information";
    case ty::MsgBoxKind::Warning:
        return "Warning";
    case ty::MsgBoxKind::Critical:
        return "Critical";
    case ty::MsgBoxKind::Question:
        return "Question";
    }
    return "?";
}

} // namespace

int main(int argc, char** argv) {
    ty::gOpen_Closed_Standard_Descriptors();
    ty::gBlock_Stop_Signals();
    if (const char* sFds = std::getenv("TY_TEST_CONTROL_FDS");
        sFds && std::sscanf(sFds, "%d,%d", &giControl_In, &giControl_Out) != 2)
        return 1;
    ty::gUse_Stderr_Writer();
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);

    const char* sStay_Up = std::getenv("TY_TEST_BOXES_STAY_UP");
    ty::gSet_MsgBox_Handler([bStay_Up = sStay_Up && *sStay_Up == '1'](const ty::MsgBoxRequest& r) {
        mWrite_Line(std::string("BOX ") + msKind(r.kind) + "|" + msText(r.sTitle) + "|" + msText(r.sText));
        if (r.kind != ty::MsgBoxKind::Question) {
            if (bStay_Up) {
                QMessageBox box(QMessageBox::Critical, r.sTitle, r.sText, QMessageBox::Ok);
                box.exec();
            }
            return ty::MsgBoxAnswer::Ok;
        }
        if (gAnswers.empty())
            return ty::MsgBoxAnswer::Yes;
        const Answer a = gAnswers.front();
        gAnswers.pop_front();
        if (a.sCaption.isEmpty())
            return a.answer;
        // A question named by gMsgBox_Ask has its own captions; any other has Yes and No.
        const QString sYes = r.sYes.isEmpty() ? QStringLiteral("Yes") : r.sYes;
        const QString sNo = r.sNo.isEmpty() ? QStringLiteral("No") : r.sNo;
        if (a.sCaption == sYes)
            return ty::MsgBoxAnswer::Yes;
        if (a.sCaption != sNo)
            mWrite_Line("NOTE no button '" + msText(a.sCaption) + "' on " + msText(r.sTitle));
        return ty::MsgBoxAnswer::No;
    });

    // The USB boards the test plays on pseudo-terminals, listed as the system lists a board.
    if (const char* sPorts = std::getenv("TY_TEST_SERIAL_PORTS"); sPorts && *sPorts) {
        std::vector<ty::SerialPortEntry> ports;
        for (const QString& p : QString::fromLocal8Bit(sPorts).split(',', Qt::SkipEmptyParts))
            ports.push_back(
                {p.toStdString(), "Arduino Uno", "Arduino (www.arduino.cc)", "2341", "0043", "1"});
        ty::gSet_Serial_Port_List_Provider([ports] { return ports; });
    }

    // The computer's own disks count no completed requests unless a test asks for the kernel's count
    // (a real stick of its own) or plays one ("slowflush"): what other programs do on this machine's
    // disk never decides whether the station's disk answers.
    if (!std::getenv("TY_TEST_KERNEL_DISK_COUNTS"))
        ty::gSet_Disk_Requests([](const std::string&) { return std::optional<std::uint64_t>(); });
    const char* sStop_Held = std::getenv("TY_TEST_HOLD_STOP_WRITE");
    ty::gSet_Text_File_Write_Watcher(
        [sStop_Held = std::string(sStop_Held ? sStop_Held : "")](const std::string& sPath) {
            const std::string sName = sPath.substr(sPath.find_last_of('/') + 1);
            ++gWrites_Begun[sName];
            const bool bStop_Held = !sStop_Held.empty() && ty::gbStop_Requested() && sName == sStop_Held;
            if (!bStop_Held && sName != gsHold_Next)
                return;
            gsHold_Next.clear();
            mWrite_Line("NOTE held: " + sName);
            ty::gWrite_Stderr("held: " + sName);
            for (;;) // until a second signal or the watchdog ends the program
                ::pause();
        });

    ControlPipe pipe;
    ty::gWire_Program();
    if (!ty::gbWiring_Complete())
        return 1;
    mWrap_Hold_Points();
    ty::Main();
    mWrite_Line("READY");
    if (ty::gbProgram_Ending())
        return 0;
    return app.exec();
}
