// How long a station's window takes to show a decision, from the moment the decision's items
// arrive until the window has painted them, with a group of 50.
//
// The decisions are recorded first by the engine as the master records them, and their items
// ("[LAT]", "[AIU]", "[USQ]") kept as the master sends them; the station then gets the session as
// a new station does ("[SNW]", "[AIN]"..., "[ASC]") and one window of the kind measured, the real
// window in slot 0 on Qt's offscreen platform. Each decision's items go through the station's
// real item reader; the boards that hold a finished lift show it when the hold ends, so for them
// the hold is ended at once. The clock stops when the event loop has painted what changed.
//
// Usage: bench_board_redraw [decisions] [SBR|SBS|ATT|MAR]
// With TY_BENCH_DEBUG set it also prints every paint's region and every changed cell of the grid.

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/program_wiring.h"
#include "engine/athlete_arrays.h"
#include "engine/athlete_data_string.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/lift_order.h"
#include "engine/lift_recording.h"
#include "engine/lift_sequence.h"
#include "engine/session_files.h"
#include "network/client_dispatcher.h"
#include "network/message_frame.h"
#include "platform/message_box.h"
#include "platform/program_windows.h"
#include "platform/screen.h"
#include "shell/display_push.h"
#include "shell/frm_timers.h"
#include "shell/network_globals.h"
#include "shell/role_windows.h"
#include "shell/station_globals.h"
#include "shell/station_settings.h"
#include "shell/task_slots.h"

using Clock = std::chrono::steady_clock;

namespace {

struct Decision {
    std::vector<std::string> items;
};

// Counts paint events anywhere in the program.
struct PaintCounter : QObject {
    long n = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
        n += e->type() == QEvent::Paint;
        if (e->type() == QEvent::Paint && qEnvironmentVariableIsSet("TY_BENCH_DEBUG")) {
            auto* pe = static_cast<QPaintEvent*>(e);
            std::fprintf(stderr, "paint %s %s rects %d bound %dx%d\n", o->metaObject()->className(),
                         qPrintable(o->objectName()), static_cast<int>(pe->region().rectCount()),
                         pe->region().boundingRect().width(), pe->region().boundingRect().height());
        }
        return false;
    }
};

std::vector<ty::AthleteRecord> mGroup(int iCount) {
    std::vector<ty::AthleteRecord> group;
    for (int i = 1; i <= iCount; ++i) {
        ty::AthleteRecord a;
        a.iSession = 1;
        a.sPlatform = "A";
        a.iStart_Number = static_cast<int16_t>(i);
        a.iLot = static_cast<int16_t>(100 - i);
        a.sSex = "m";
        a.sFamily_Name = "ATHLETE" + std::to_string(i);
        a.sGiven_Name = "Given";
        a.sDisplay_Name = a.sFamily_Name + " Given";
        a.iBirth_Year = 1998;
        a.iAge = 28;
        a.sAge_Group = "Sr.";
        a.sCategory = "89";
        a.sGroup = "A";
        a.sNation = "GER";
        a.sTeam = "Germany";
        a.sngBody_Weight = 80.0f + static_cast<float>(i % 9);
        a.sngSN1_Declaration = 100.0f + static_cast<float>((i * 7) % 40);
        a.sngCJ1_Declaration = a.sngSN1_Declaration + 25.0f;
        a.sngEntry_Total = a.sngSN1_Declaration + a.sngCJ1_Declaration;
        a.sngStart_Total = a.sngEntry_Total - 20.0f;
        group.push_back(a);
    }
    return group;
}

// The master's side: the session's items and those of each decision, as the master sends them.
void mRecord_as_Master(int nDecisions, std::vector<std::string>& session, std::vector<Decision>& decisions) {
    ty::gInitialize_Global_Variables();
    ty::giMy_Task = 0;
    ty::gCURRENT = mGroup(50);
    ty::gCURRENT.emplace_back();
    ty::giAthlete_Count = 50;
    ty::giSession_Number = 1;
    ty::gsSession_Platform = "A";
    ty::mPrepare_Session();
    ty::gTidy_and_Sort_CURRENT();
    session.push_back("[SNW]1:A");
    for (const ty::AthleteRecord& a : ty::gCOMBINED) {
        if (a.sDisplay_Name.empty())
            continue;
        std::string s;
        ty::gWrite_Athlete_Data_to_String(a, s);
        session.push_back("[AIN]" + s);
    }
    session.push_back("[ASC]");

    ty::EngineServices saved = ty::gServices;
    Decision* d = nullptr;
    ty::gServices = ty::EngineServices{};
    ty::gServices.gTLY_Transmit_Attempt_Taken = [&] {
        d->items.push_back("[LAT]" + ty::gsNet_Integer(ty::giLast_Snatch_Lifter) + ":" +
                           ty::gsNet_Integer(ty::giLast_Clean_Lifter));
    };
    ty::gServices.gTLY_Transmit_Athlete_to_All_Clients = [&](int16_t iRow) {
        std::string s;
        ty::gWrite_Athlete_Data_to_String(ty::gCURRENT[static_cast<size_t>(iRow)], s);
        d->items.push_back("[AIU]" + s);
    };
    ty::gServices.gTLY_Transmit_Sequence_Update = [&] {
        d->items.push_back("[USQ]" + ty::gsLift_Sequence_to_String(ty::gLift_Sequence.back()));
    };
    unsigned lRandom = 12;
    for (int k = 0; k < nDecisions; ++k) {
        int16_t iStart = 0, iLift = 0, iAttempt = 0;
        if (!ty::gbAttempt_Up(iStart, iLift, iAttempt))
            break;
        decisions.emplace_back();
        d = &decisions.back();
        lRandom = lRandom * 1103515245u + 12345u;
        if ((lRandom >> 16) % 10 < 7)
            ty::gGood_Lift();
        else
            ty::gNo_Lift();
    }
    ty::gServices = saved;
}

void mFeed(const std::string& sItem) {
    std::string sData = sItem.substr(5);
    ty::mProcess_Item_from_TLY(sItem.substr(0, 5), sData);
}

double mPercentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t k = static_cast<size_t>(p / 100.0 * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(k, v.size() - 1)];
}

struct Kind {
    const char* sName;
    int16_t iTask;
    const char* sCode;
    bool bHeld; // shows a finished lift when the board hold ends
};

void mMeasure(const Kind& kind, const std::vector<std::string>& session,
              const std::vector<Decision>& decisions, PaintCounter& paints) {
    ty::gInitialize_Global_Variables();
    ty::giMy_Task = kind.iTask;
    ty::gbTLY_Connected = true; // the station is through the master's handshake
    ty::giTask_Numbers = {kind.iTask, -1, -1};
    ty::gsTask_Codes = {kind.sCode, "", ""};
    ty::TaskWindow* w = kind.iTask == 1 ? ty::gNew_Marshal_Window() : ty::gNew_Board_Window(kind.iTask);
    ty::gTask_Windows[0] = w;
    ty::giTask_Window_Count = 1;
    w->lblMy_Task->setText(QString::number(kind.iTask));
    w->lblTask_Position->setText("0");
    w->gInitialize();
    w->gActivate();
    w->show();
    for (const std::string& s : session)
        mFeed(s);
    ty::gUpdate_SBS_ATT();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();

    if (qEnvironmentVariableIsSet("TY_BENCH_DEBUG"))
        if (auto* g = w->findChild<QTableWidget*>("grdSession"))
            QObject::connect(g->model(), &QAbstractItemModel::dataChanged,
                             [](const QModelIndex& a, const QModelIndex&, const QList<int>& roles) {
                                 std::fprintf(stderr, "changed %d,%d role %d\n", a.row(), a.column(),
                                              roles.isEmpty() ? -1 : roles[0]);
                             });
    std::vector<double> ms;
    bool bPainted_Every_Time = true;
    for (const Decision& d : decisions) {
        const long nBefore = paints.n;
        const auto t0 = Clock::now();
        for (const std::string& s : d.items)
            mFeed(s);
        // The hold ends at once, as the station's delay timer ends it: the hold's flag cleared,
        // then the held boards filled (the attempt board fills only once the hold is over).
        if (kind.bHeld) {
            ty::gStop_Board_Change_Delay();
            ty::gUpdate_SBS_ATT();
        }
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const auto t1 = Clock::now();
        bPainted_Every_Time = bPainted_Every_Time && paints.n > nBefore;
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        // The board's own timers (blink, clock) run between decisions, as on a real station.
        const auto pause = Clock::now() + std::chrono::milliseconds(5);
        while (Clock::now() < pause)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    std::printf("%-34s decisions %3zu  items to drawn: p50 %6.2f ms  p99 %6.2f ms  max %6.2f ms%s\n",
                kind.sName, ms.size(), mPercentile(ms, 50), mPercentile(ms, 99), mPercentile(ms, 100),
                bPainted_Every_Time ? "" : "  (some decisions painted nothing)");
    std::fflush(stdout);
    ty::gbUnloading_All_Forms = true;
    ty::gUnload_Window(w);
    ty::gbUnloading_All_Forms = false;
    ty::gClear_Task_Slots();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

int main(int argc, char** argv) {
    const int nWanted = argc > 1 ? std::atoi(argv[1]) : 150;
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    ty::gSet_Screen_Size_Pixels(QSize(1920, 1080));
    ty::gSet_MsgBox_Handler([](const ty::MsgBoxRequest& r) {
        std::fprintf(stderr, "message box: %s\n", r.sText.toLocal8Bit().constData());
        return ty::MsgBoxAnswer::Ok;
    });
    ty::gSet_Quit_Handler([] {});
    QTemporaryDir dir;
    ty::gWire_Program();
    ty::gsData_Folder = dir.path().toStdString();

    std::vector<std::string> session;
    std::vector<Decision> decisions;
    mRecord_as_Master(nWanted, session, decisions);

    PaintCounter paints;
    app.installEventFilter(&paints);
    const Kind kinds[] = {
        {"score board, lift order (SBR)", 6, "SBR", false},
        {"score board, start order (SBS)", 7, "SBS", true},
        {"attempt board (ATT)", 4, "ATT", true},
        {"Marshal's grid (MAR)", 1, "MAR", false},
    };
    for (const Kind& kind : kinds) {
        if (argc > 2 && std::string(argv[2]) != kind.sCode)
            continue;
        ty::gsData_Folder = dir.path().toStdString();
        mMeasure(kind, session, decisions, paints);
    }
    // The process ends at once, past the folder's own removal.
    dir.remove();
    std::_Exit(0);
}
