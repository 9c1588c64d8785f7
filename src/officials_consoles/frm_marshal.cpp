/*
 * Runs the marshal's window: a grid of the session's athletes with the clock, the referees'
 * lights, a notification panel and banners around it, and buttons that signal to the Tally Master.
 * The constructor builds every control at design coordinates, gInitialize adds the banners and
 * records the layout for scaling, and gActivate fits, paints and shows the window. After that each
 * resize scales from the recorded layout and fits the grid again. The competition's state lives in
 * shared globals, while the window keeps its own colours, scaling and banner state. mbActivated
 * holds resize handling back while the layout is being changed.
 */
#include "officials_consoles/frm_marshal.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QResizeEvent>

#include "console/athlete_grid.h"
#include "console/frm_lift_history.h"
#include "console/frm_tally_master_menu.h"
#include "console/tally_master_layout.h"
#include "engine/conversions.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/jury_votes.h"
#include "engine/lift_order.h"
#include "engine/text_utilities.h"
#include "officials_consoles/marshal_commands.h"
#include "officials_consoles/marshal_hooks.h"
#include "officials_consoles/marshal_layout.h"
#include "platform/colors.h"
#include "platform/drawing_frozen.h"
#include "platform/fonts.h"
#include "platform/program_windows.h"
#include "platform/screen.h"
#include "platform/twips.h"
#include "shell/banner_raising.h"
#include "shell/color_exchange.h"
#include "shell/display_push.h"
#include "shell/error_trap.h"
#include "shell/executive_control.h"
#include "shell/frm_menu.h"
#include "shell/network_globals.h"
#include "shell/shared_utilities.h"
#include "shell/station_globals.h"
#include "shell/station_settings.h"
#include "shell/tally_master_state.h"
#include "shell/task_placement.h"
#include "shell/task_slots.h"

namespace ty {

namespace {

// The parent given here owns the button and deletes it. With no focus policy, a click or the Tab
// key does not move the keyboard focus to it.
QPushButton* mButton(QWidget* parent, const char* sName, const char* sCaption, int32_t lBack,
                     double dPoints = 12) {
    auto* b = new QPushButton(QString::fromLatin1(sCaption), parent);
    b->setObjectName(QString::fromLatin1(sName));
    b->setFont(gFont("Arial", dPoints, true));
    b->setFocusPolicy(Qt::NoFocus);
    gSet_Back_Color(b, lBack);
    return b;
}

QLabel* mLabel(QWidget* parent, const char* sName, const char* sCaption, double dPoints,
               Qt::Alignment align = Qt::AlignCenter) {
    auto* l = new QLabel(QString::fromLatin1(sCaption), parent);
    l->setObjectName(QString::fromLatin1(sName));
    l->setFont(gFont("Arial", dPoints, true));
    l->setAlignment(align);
    return l;
}

// A frame with a caption: black inside, the caption in its own colour.
QGroupBox* mFrame(QWidget* parent, const char* sName, const char* sCaption, int32_t lCaption,
                  double dPoints) {
    auto* f = new QGroupBox(QString::fromLatin1(sCaption), parent);
    f->setObjectName(QString::fromLatin1(sName));
    f->setFont(gFont("Arial", dPoints));
    gSet_Back_Color(f, 0x000000);
    gSet_Text_Color(f, lCaption);
    return f;
}

// Rows are whole pixels, rounded down so that the fitted group stays inside the window; a row
// with any height keeps at least one pixel.
int miRow_Pixels(int32_t lTwips) {
    // If a pixel is 15 twips, 44 twips give 2 pixels, 10 give 1 and 0 gives 0.
    return lTwips <= 0 ? 0 : std::max(1, lTwips / kTwips_Per_Pixel);
}

// Only the seconds are padded: 1 and 5 give "1:05", and 12 and 30 give "12:30".
QString msClock_Text(int16_t iMinutes, int16_t iSeconds) {
    return QString::number(iMinutes) + ":" + QString::number(iSeconds).rightJustified(2, '0');
}

// Caption and colour change together. The caption is more than decoration: the Tech Stop and
// Summon TC handlers read it to tell which way the next click goes.
void mSet_Look(QPushButton* b, const SignalButtonLook& look) {
    b->setText(QString::fromLatin1(look.sCaption));
    gSet_Back_Color(b, look.lColor);
}

} // namespace

// Builds all controls in twips on a design area 25200 wide and 15700 high. The places are
// provisional: mSet_Initial_Dimensions moves the edge-bound frames to the real inner size, and the
// grid's size comes from the fit.
frmMarshal::frmMarshal() : TaskWindow(nullptr) {
    setObjectName("frmMarshal");
    setWindowTitle("Display of Athletes");
    gSet_Back_Color(this, 0x000000);
    // The window takes no input until gActivate enables it.
    setEnabled(false);

    // The grid first: every frame lies above it.
    grdSession = new QTableWidget(this);
    grdSession->setObjectName("grdSession");
    grdSession->horizontalHeader()->hide();
    grdSession->verticalHeader()->hide();
    // A minimum of 0 leaves the fit free to give row 0 and column 0 no size at all and to make
    // rows a single pixel high.
    grdSession->horizontalHeader()->setMinimumSectionSize(0);
    grdSession->verticalHeader()->setMinimumSectionSize(0);
    // The grid is for display only: its cells cannot be edited, selected or focused.
    grdSession->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSession->setSelectionMode(QAbstractItemView::NoSelection);
    grdSession->setFocusPolicy(Qt::NoFocus);
    grdSession->setFrameShape(QFrame::NoFrame);
    grdSession->setShowGrid(false);
    grdSession->setWordWrap(false);
    grdSession->setTextElideMode(Qt::ElideNone);
    // With no scroll bars the user has no bar to reach rows below the edge, so
    // gAdjust_Display_Size_Parameters has to fit the group to the window.
    grdSession->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdSession->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdSession->setFont(gFont("Arial", 24));
    // In a Qt table, mouse events over the cells go to the viewport and not to the table itself,
    // so the filter is installed there.
    grdSession->viewport()->installEventFilter(this);
    gPlace_Control(grdSession, 0, 630, 25200, 4 * 550);

    cmdMenu = mButton(this, "cmdMenu", "Menu", 0xFFC0C0);
    gPlace_Control(cmdMenu, 0, 0, 1455, 600);

    fraClock = mFrame(this, "fraClock", "Clock", 0xFFFFFF, 12);
    gPlace_Control(fraClock, 2695, 0, 1995, 1335);
    lblClock = mLabel(fraClock, "lblClock", "1:00", 36);
    gPlace_Control(lblClock, 60, 300, 1875, 930);
    lblInitialClock = mLabel(fraClock, "lblInitialClock", "1:00", 12, Qt::AlignRight | Qt::AlignVCenter);
    gPlace_Control(lblInitialClock, 60, 990, 1875, 240);

    cmdClean = mButton(this, "cmdClean", "Clean and Jerk", 0x80FF80);
    gPlace_Control(cmdClean, 6185, 0, 2400, 600);
    // Stays hidden until gAdjust_Buttons finds the competition status at 3.
    cmdClean->hide();
    cmdTechStop = mButton(this, "cmdTechStop", "Tech Stop", 0x00FFFF);
    gPlace_Control(cmdTechStop, 10080, 0, 2100, 600);
    cmdSummonTC = mButton(this, "cmdSummonTC", "Summon TC", 0xFFFF80);
    gPlace_Control(cmdSummonTC, 13095, 0, 2100, 600);
    cmdRelinquish = mButton(this, "cmdRelinquish", "RELINQUISH EXECUTIVE CONTROL", 0x0000FF);
    gPlace_Control(cmdRelinquish, 16200, 0, 4620, 600);
    cmdRelinquish->hide();

    fraDecision = mFrame(this, "fraDecision", "Referee Decision", 0xFFFFFF, 12);
    gPlace_Control(fraDecision, 25200 - 4140, 0, 4140, 1620);
    // The lights are indexed from 1 to 3, unlike the decisions they show. The circles start at
    // 120, 1500 and 2880, and the last ends at 4080, inside the frame's 4140. Each number is 720
    // wide in a circle of 1200, so an inset of 240 centres it: 120 + 240 = 360 across and 300 +
    // 240 = 540 down.
    for (int i = 1; i <= 3; ++i) {
        shpRef[i] = new ShapeCircle(fraDecision);
        shpRef[i]->setObjectName("shpRef");
        shpRef[i]->gSet_Fill_Color(0xFFFFFF);
        gPlace_Control(shpRef[i], 120 + 1380 * (i - 1), 300, 1200, 1200);
        lblRefNumber[i] = mLabel(fraDecision, "lblRefNumber", std::to_string(i).c_str(), 27.75);
        gSet_Text_Color(lblRefNumber[i], 0x000000);
        // The number covers the middle of its circle, so mouse events there are passed through as
        // if the label were absent.
        lblRefNumber[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        gPlace_Control(lblRefNumber[i], 360 + 1380 * (i - 1), 540, 720, 720);
    }
    fraDecision->hide();

    fraNTF = mFrame(this, "fraNTF", "Notifications", 0xC0C0C0, 18);
    // Put in the bottom right corner of the design area, at 18990 across and 11110 down.
    gPlace_Control(fraNTF, 25200 - 6210, 15700 - 4590, 6210, 4590);
    cmdAcknowledge = mButton(fraNTF, "cmdAcknowledge", "Click to Acknowledge", 0x0040C0, 21.75);
    gPlace_Control(cmdAcknowledge, 0, 360, 6210, 600);
    lblNumberHash = mLabel(fraNTF, "lblNumberHash", "# ", 21.75, Qt::AlignRight | Qt::AlignVCenter);
    gPlace_Control(lblNumberHash, 0, 960, 3105, 612);
    lblNotification[0] = mLabel(fraNTF, "lblNotification", "", 21.75, Qt::AlignLeft | Qt::AlignVCenter);
    gPlace_Control(lblNotification[0], 3105, 960, 3195, 612);
    for (size_t i = 1; i < lblNotification.size(); ++i) {
        lblNotification[i] = mLabel(fraNTF, "lblNotification", "", 21.75);
        gPlace_Control(lblNotification[i], 0, 1560 + 600 * static_cast<double>(i - 1), 6210, 612);
    }
    // Black on the notification types' colours.
    gSet_Text_Color(lblNumberHash, 0x000000);
    for (QLabel* l : lblNotification) {
        gSet_Text_Color(l, 0x000000);
        gSet_Back_Color(l, 0xFFFFFF);
    }
    fraNTF->hide();

    // The banners' element 0 of each kind; the banner lists add the others.
    fraMsgMinor = new QFrame(this);
    fraMsgMinor->setObjectName("fraMsgMinor");
    lblMsg.push_back(mLabel(fraMsgMinor, "lblMsg", "", 18));
    lblRemoveMsg.push_back(mLabel(fraMsgMinor, "lblRemoveMsg", "X", 18));
    fraMsgMajor = new QFrame(this);
    fraMsgMajor->setObjectName("fraMsgMajor");
    lblMsgMajor.push_back(mLabel(fraMsgMajor, "lblMsgMajor", "", 36));
    lblRemoveMsgMajor.push_back(mLabel(fraMsgMajor, "lblRemoveMsgMajor", "X", 18));
    for (QLabel* l : {lblMsg[0], lblRemoveMsg[0], lblMsgMajor[0], lblRemoveMsgMajor[0]}) {
        l->setFrameShape(QFrame::Box);
        gSet_Text_Color(l, 0x000000);
    }
    // The closed strip is 15 twips high, while its label keeps the full 510 and is cut off by the
    // frame.
    gPlace_Control(fraMsgMinor, 0, 15700, 7200, 15);
    gPlace_Control(lblMsg[0], 0, 0, 7200, 510);
    gPlace_Control(lblRemoveMsg[0], 7200 - 345, 0, 345, 510);
    gPlace_Control(fraMsgMajor, 5400, 4320, 10800, 990);
    gPlace_Control(lblMsgMajor[0], 0, 0, 10800, 990);
    gPlace_Control(lblRemoveMsgMajor[0], 10455, 0, 345, 495);
    fraMsgMinor->hide();
    fraMsgMajor->hide();

    connect(cmdTechStop, &QPushButton::clicked, this, &frmMarshal::cmdTechStop_Click);
    connect(cmdSummonTC, &QPushButton::clicked, this, &frmMarshal::cmdSummonTC_Click);
    connect(cmdRelinquish, &QPushButton::clicked, this, &frmMarshal::cmdRelinquish_Click);
    connect(cmdClean, &QPushButton::clicked, this, &frmMarshal::cmdClean_Click);
    connect(cmdMenu, &QPushButton::clicked, this, &frmMarshal::cmdMenu_Click);
    connect(cmdAcknowledge, &QPushButton::clicked, this, &frmMarshal::cmdAcknowledge_Click);
}

// Lifecycle.

void frmMarshal::gInitialize() {
    // The order matters. mSet_Initial_Dimensions loops over the banner lists and sizes mlMsg_Top
    // by them, so the banners must exist first. The colours follow once every control is in place.
    gTrap("frmMarshal: gInitialize", [&] {
        miMy_Task = giMy_Task_Number();
        miTask_Slot = giMy_Slot();
        lblClock->setText(msClock_Text(giClock_Minutes, giClock_Seconds));
        lblInitialClock->setText(msClock_Text(giClock_Set_Minutes, giClock_Set_Seconds));
        mSet_Task_Specific_Features();
        mMsg_Numbers_Specific_to_Task();
        mSet_Initial_Dimensions();
        mSet_Initial_Colors("frmMarshal", [this] { gTurn_Off_Referee_Decision_Lights(); });
        cmdMenu->show();
    });
}

void frmMarshal::gActivate() {
    // Clearing mbActivated keeps resizeEvent from scaling while the window is maximized and
    // filled. It is set again just before show(), so the resize that comes with showing the window
    // is handled in the normal way.
    gTrap("frmMarshal: gActivate", [&] {
        mbActivated = false;
        gMsg_Update_Display(11, std::string(), false);
        setWindowState(Qt::WindowMaximized);
        gAdjust_Display_Size_Parameters();
        // Status 0 leaves the title row as it is and 4 to 6 take the Clean and Jerk titles. Every
        // other value gets the Snatch titles, including 3, at which the Clean and Jerk button is
        // on offer.
        switch (giCompetition_Status) {
        case 0:
            break;
        case 4:
        case 5:
        case 6:
            gTitle_Row_Clean_and_Jerk();
            break;
        default:
            gTitle_Row_Snatch();
            break;
        }
        gSet_Display_Colors();
        gCall(gTLY_Hooks.gInitialize_Notification);
        gTurn_Off_Referee_Decision_Lights();
        gAdjust_Buttons();
        mbActivated = true;
        setEnabled(true);
        show();
    });
}

// Stopping is left to the same hook that closeEvent uses, so both ways out of the window end
// alike.
void frmMarshal::gDeactivate() {
    gCall(gMAR_Hooks.gStop_Marshal);
}

void frmMarshal::closeEvent(QCloseEvent* event) {
    mClose(event, "frmMarshal", [] { gCall(gMAR_Hooks.gStop_Marshal); });
}

// The grid is reset first because the measurement below reads the places of columns 1 and 2.
void frmMarshal::mSet_Task_Specific_Features() {
    mReset_Grid();
    // The space between two neighbouring cells, measured on the grid as it draws them.
    mlGrid_Line_Width = (grdSession->columnViewportPosition(2) - grdSession->columnViewportPosition(1) -
                         grdSession->columnWidth(1)) *
                        kTwips_Per_Pixel;
    // Here cells meet without a line between them; the fit still keeps one pixel a row, without
    // which the grid's top (below the Menu button) pushes the last rows out of a window that the
    // group fills.
    mlGrid_Line_Width = std::max(mlGrid_Line_Width, kTwips_Per_Pixel);
    // Only the window in slot 0 resets the shared notification flags and empties its panel. A
    // marshal window opened in another slot leaves the flags as it finds them.
    if (miTask_Slot == 0) {
        gbNotification_Shown = true;
        gbNotification_Attached = true;
        gClear_Notification();
    }
    cmdRelinquish->hide();
    // gCheck_Notification compares the clock with these values, so the first comparison starts
    // from 0:00.
    miLast_Clock_Minutes = 0;
    miLast_Clock_Seconds = 0;
}

// Sizes the window twice: first to the screen, to measure its borders, then to the design size, to
// record the layout. mbActivated is cleared first, since each sizing can raise a resize event that
// would scale a half-placed layout, and it stays false until gActivate.
void frmMarshal::mSet_Initial_Dimensions() {
    gTrap("frmMarshal: mSet_Initial_Dimensions", [&] {
        mbActivated = false;
        gGet_Screen_Resolution(this);
        // The borders are the difference between the outer and inner sizes, taken only in the
        // normal window state. Minimized or maximized, the window keeps the values it had, and the
        // grid fit uses those.
        if (!isMinimized() && !isMaximized()) {
            gSet_Outer_Twips(this, QSizeF(glScreen_Width, glScreen_Height));
            const QSizeF outer = gOuter_Twips(this);
            const QSizeF inner = gInner_Twips(this);
            mlBorder_Width = static_cast<int32_t>(std::lround(outer.width() - inner.width()));
            mlBorder_Height = static_cast<int32_t>(std::lround(outer.height() - inner.height()));
        }
        // Every control is recorded at its design place in a window of the design screen's size;
        // each later size scales it from there, the grid, banners and frames with it.
        gSet_Outer_Twips(this, QSizeF(kDesign_Screen_Width, kDesign_Screen_Height));
        // The inner area is smaller than the design size by the window's borders, so whatever sits
        // on the right or bottom edge is placed from this and not from the design figures.
        const QSizeF inner = gInner_Twips(this);

        // With an inner width of 25200 the strip starts at (25200 - 7200) / 2 = 9000.
        mMsg.mlMsg_Frame_Left = static_cast<int32_t>(std::lround((inner.width() - 7200) / 2));
        mMsg.mlMsg_Frame_Height = 15;
        gPlace_Control(fraMsgMinor, mMsg.mlMsg_Frame_Left, inner.height(), 7200, 15);
        for (size_t i = 0; i < lblMsg.size(); ++i) {
            gPlace_Control(lblMsg[i], 0, 0, 7200, 510);
            gPlace_Control(lblRemoveMsg[i], 7200 - 345, 0, 345, 510);
            lblMsg[i]->hide();
            lblRemoveMsg[i]->hide();
        }
        fraMsgMinor->hide();
        // The list of tops follows the number of strip labels, which is why the banners must
        // already have been added.
        mMsg.mlMsg_Top.assign(lblMsg.size(), 0);
        mMsg.mlMsg_X_Width = 345;
        mMsg.miMsg_Font_Size = static_cast<int16_t>(std::lround(lblMsg[0]->font().pointSizeF()));
        mMsg.miMsg_X_Font_Size = static_cast<int16_t>(std::lround(lblRemoveMsg[0]->font().pointSizeF()));

        gPlace_Control(fraMsgMajor, 5400, 4320, 10800, 990);
        // All major banners lie on top of one another at the frame's corner for now; they are
        // hidden, so the overlap does not show.
        for (size_t j = 0; j < lblMsgMajor.size(); ++j) {
            gPlace_Control(lblMsgMajor[j], 0, 0, 10800, 990);
            gPlace_Control(lblRemoveMsgMajor[j], 10455, 0, 345, 495);
            lblMsgMajor[j]->hide();
            lblRemoveMsgMajor[j]->hide();
        }
        fraMsgMajor->hide();
        mMsg.miMsgMajor_Font_Size = static_cast<int16_t>(std::lround(lblMsgMajor[0]->font().pointSizeF()));
        mMsg.miMsgMajor_X_Font_Size =
            static_cast<int16_t>(std::lround(lblRemoveMsgMajor[0]->font().pointSizeF()));

        const QRectF ntf = gTwips_Geometry(fraNTF);
        gPlace_Control(fraNTF, inner.width() - ntf.width(), inner.height() - ntf.height(), ntf.width(),
                       ntf.height());
        // Kept against the right edge of the inner area, at the top; only the position changes,
        // not the size.
        const QRectF dec = gTwips_Geometry(fraDecision);
        gPlace_Control(fraDecision, inner.width() - dec.width(), 0, dec.width(), dec.height());
        // The frames lie above the grid, the banners above everything.
        fraDecision->raise();
        fraNTF->raise();
        fraMsgMinor->raise();
        fraMsgMajor->raise();

        // Recorded only after every control has its design place. A control moved before this call
        // is scaled from its new place later; one moved after it is scaled from the old one.
        mScaling.mSave(this);
        mScaling.mbResize_Enabled = true;
        // Comes after mSave, so the record holds the grid's design geometry and not the size
        // fitted here.
        gAdjust_Display_Size_Parameters();
    });
}

// Nothing is scaled before activation or while minimized. Then the order counts: mForm_Resize
// places the controls first, because the grid fit reads the Menu button's height and the grid's
// corner as they are after scaling. The banners are translated last.
void frmMarshal::resizeEvent(QResizeEvent* event) {
    TaskWindow::resizeEvent(event);
    if (!mbActivated || isMinimized())
        return;
    mScaling.mForm_Resize(this, kMAR_Minimum_Screen_Fraction);
    gAdjust_Display_Size_Parameters();
    mMsg_Translate_Nominal_Frame_Parameters();
    mMsg_Resize_Major_Frame();
}

void frmMarshal::gAdjust_Display_Size_Parameters() {
    if (isMinimized())
        return;
    // The flag is put back to what it was, not simply set to true: gActivate and
    // mSet_Initial_Dimensions call this while it is false, and it must stay false for them.
    // Clearing it here keeps a resize raised by the fit from starting another one.
    const bool bSaved = mbActivated;
    mbActivated = false;
    grdSession->setUpdatesEnabled(false);
    gTrap("frmMarshal: gAdjust_Display_Size_Parameters", [&] {
        MarshalGridFitInput in;
        const QSizeF outer = gOuter_Twips(this);
        const QSizeF inner = gInner_Twips(this);
        in.lWidth = static_cast<int32_t>(std::lround(outer.width()));
        in.lHeight = static_cast<int32_t>(std::lround(outer.height()));
        in.lScaleWidth = static_cast<int32_t>(std::lround(inner.width()));
        in.lScaleHeight = static_cast<int32_t>(std::lround(inner.height()));
        in.lBorder_Width = mlBorder_Width;
        in.lMenu_Height = static_cast<int32_t>(std::lround(gTwips_Geometry(cmdMenu).height()));
        in.lGrid_Line_Width = mlGrid_Line_Width;
        in.iAthlete_Count = giAthlete_Count;
        const MarshalGridFit fit = gMAR_Grid_Fit(in);

        // Row 0 and column 0 count in these totals but get no size further down, so visible cells
        // start at row 1 and column 1, and 14 of the 15 columns can show.
        grdSession->setRowCount(fit.lRows);
        grdSession->setColumnCount(15);
        grdSession->setShowGrid(false);
        grdSession->setFrameShape(QFrame::NoFrame);
        const QRectF g = gTwips_Geometry(grdSession);
        // The corner stays where scaling put it; only the width and height come from the fit.
        gPlace_Control(grdSession, g.left(), g.top(), fit.lGrid_Width, fit.lGrid_Height);
        grdSession->setColumnWidth(0, 0);
        for (int c = 1; c < 15; ++c)
            grdSession->setColumnWidth(c, giPixels(fit.lCol_Width[static_cast<size_t>(c)]));
        grdSession->setRowHeight(0, 0);
        const QFont cellFont = gFont("Arial", fit.iFont_Size);
        grdSession->setFont(cellFont);
        // Row 3 takes the separator's height and all other rows share one height. As each row is
        // rounded down separately, the drawn rows never add up to more than the twips given, apart
        // from rows held at one pixel.
        for (int r = 1; r < fit.lRows; ++r) {
            grdSession->setRowHeight(r, miRow_Pixels(r == 3 ? fit.lSeparator_Height : fit.lRow_Height));
            for (int c = 1; c < 15; ++c) {
                // Font and alignment are set on each item because an item's own font takes
                // precedence over the table's. A cell that kept its old one would not follow a
                // change of window size.
                QTableWidgetItem* item = gGrid_Cell(grdSession, r, c);
                item->setFont(cellFont);
                item->setTextAlignment(c == 2 ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter);
            }
        }
        // The panel shows only if its first line has text and both shared flags are set. As this
        // runs on every fit, a resize also brings the panel in line with the flags.
        fraNTF->setVisible(!lblNotification[0]->text().isEmpty() && gbNotification_Attached &&
                           gbNotification_Shown);
    });
    // This and the next line stand outside the trapped block, so they also run when the fit stops
    // on an error; otherwise the grid would stay frozen and resizing switched off.
    grdSession->setUpdatesEnabled(true);
    mbActivated = bSaved;
}

// The maximized state is dropped before the new size is given, so that the size applies to a
// normal window. The resize that follows goes through resizeEvent, which scales the controls and
// fits the grid again.
void frmMarshal::gReduce_Window_Size() {
    gTrap("frmMarshal: gReduce_Window_Size", [&] {
        gGet_Screen_Resolution(this);
        int32_t lWidth = 0, lHeight = 0;
        gTLY_Reduced_Size(glScreen_Width, glScreen_Height, lWidth, lHeight);
        setWindowState(Qt::WindowNoState);
        gSet_Outer_Twips(this, QSizeF(lWidth, lHeight));
    });
}

// Visible at status 3 alone. cmdClean_Click moves the status on to 4, so the next call after it
// hides the button.
void frmMarshal::gAdjust_Buttons() {
    gTrap("frmMarshal: gAdjust_Buttons", [&] { cmdClean->setVisible(giCompetition_Status == 3); });
}

// The text is shown as the caller formatted it; the clock globals are not read here. The initial
// clock below it is left alone.
void frmMarshal::gUpdate_Time_Display(const std::string& sTime) {
    lblClock->show();
    lblClock->setText(QString::fromLatin1(sTime));
}

// Colours.

void frmMarshal::gSet_Color_Variables_to_Default_Values(bool) {
    // A fresh MarshalColors brings back its built-in values. Only the Menu button is repainted
    // here; the grid and the clock follow at the next gSet_Display_Colors.
    mColors = MarshalColors{};
    gSet_Back_Color(cmdMenu, mColors.mlColor_Menu_Button);
}

void frmMarshal::mRead_Color_File() {
    gMAR_Read_Color_File(gsData_Folder, mColors);
}

void frmMarshal::gWrite_Color_File() {
    gbMAR_Write_Color_File(gsData_Folder, mColors);
}

void frmMarshal::mActivate_ColorAdjust_Form() {
    gTrap("frmMarshal: mActivate_ColorAdjust_Form", [&] {
        // The names are filled in and element 1 chosen before the dialog opens, so it starts with
        // a valid list and a selected colour.
        gsColor_Element_Names = gsColor_Element_Names_of(gMAR_Color_Elements());
        giColor_Element = 1;
        gSelect_Control_for_Color_Adjustment();
        gCall(gTLY_Hooks.gActivate_Color_Dialog, static_cast<TaskWindow*>(this));
    });
}

void frmMarshal::gSelect_Control_for_Color_Adjustment() {
    gSelect_Color_Element(gMAR_Color_Elements(), mColors);
}

void frmMarshal::gUpdate_Control_Color() {
    // The chosen colour is first stored in mColors and then painted from there, so the screen and
    // the values that gWrite_Color_File saves stay the same.
    gTrap("frmMarshal: gUpdate_Control_Color", [&] {
        gStore_Color_Element(gMAR_Color_Elements(), mColors);
        gSet_Display_Colors();
    });
}

void frmMarshal::gSet_Display_Colors() {
    // Declared outside the trapped block, so it lasts until the method returns and covers the
    // whole repaint.
    DrawingFrozen frozen(this);
    gTrap("frmMarshal: gSet_Display_Colors", [&] {
        MarshalColors& c = mColors;
        gPaint_Grid_Window(this, grdSession, c.mlColor_Text, c.mlColor_Background);
        // The separator's colour is worked out from the background each time, so whatever
        // mlColor_Separator held before is replaced. It has to be set before the grid is painted
        // with the window's colours.
        c.mlColor_Separator = glMaximum(c.mlColor_Background);
        gSet_Text_Color(lblClock, c.mlColor_Clock_Text);
        gSet_Back_Color(lblClock, c.mlColor_Clock_Background);
        gSet_Text_Color(lblInitialClock, c.mlColor_Clock_Text);
        gPaint_Athlete_Grid(grdSession, mGrid_Colors(), giAthlete_Count);
    });
}

// Signals.

void frmMarshal::cmdTechStop_Click() {
    // The button is a toggle and its caption is the state: "Tech Stop" means the competition is
    // running and a click pauses it, while any other caption means a click resumes it.
    gTrap("frmMarshal: cmdTechStop_Click", [&] {
        if (cmdTechStop->text() == "Tech Stop")
            mPause_Competition();
        else
            mResume_Competition();
    });
}

// Sets the shared flag, tells the Tally Master, updates the banner and changes the button. The
// message's tag is followed by X to set the stop; mResume_Competition sends the tag alone to lift
// it. The flag is set before the banner call, which takes no argument.
void frmMarshal::mPause_Competition() {
    gbMarshal_Tech_Stop = true;
    gCall(gServices.gCLIENT_Transmit_to_TLY, std::string("[MTS]X"));
    gMsg_Update_Marshal_Tech_Stop();
    mSet_Look(cmdTechStop, gMAR_Tech_Stop_Look(true));
}

// Mirrors mPause_Competition step by step. Setting the look gives the button back its first
// caption, without which the next click would resume again instead of pausing.
void frmMarshal::mResume_Competition() {
    gbMarshal_Tech_Stop = false;
    gCall(gServices.gCLIENT_Transmit_to_TLY, std::string("[MTS]"));
    gMsg_Update_Marshal_Tech_Stop();
    mSet_Look(cmdTechStop, gMAR_Tech_Stop_Look(false));
}

void frmMarshal::cmdSummonTC_Click() {
    // Works as a toggle on the caption, like the Tech Stop button: "Summon TC" calls, anything
    // else releases.
    gTrap("frmMarshal: cmdSummonTC_Click", [&] {
        if (cmdSummonTC->text() == "Summon TC")
            mSummon_TC();
        else
            gMAR_Release_TC();
    });
}

// The tag with X sends the summons and the bare tag in gMAR_Release_TC withdraws it. Each summons
// starts the countdown from its full length, whatever was left of an earlier one.
void frmMarshal::mSummon_TC() {
    gCall(gServices.gCLIENT_Transmit_to_TLY, std::string("[MST]X"));
    gbMarshal_Summons_TC = true;
    gMsg_Update_Marshal_Summons_TC();
    giTC_Summons_Countdown = kTC_Summons_Seconds;
    mSet_Look(cmdSummonTC, gMAR_Summons_Look(true));
}

// Can be called without a click, so it traps its own errors and does the whole release itself:
// message, flag, banner and button.
void frmMarshal::gMAR_Release_TC() {
    gTrap("frmMarshal: gMAR_Release_TC", [&] {
        gCall(gServices.gCLIENT_Transmit_to_TLY, std::string("[MST]"));
        gbMarshal_Summons_TC = false;
        gMsg_Update_Marshal_Summons_TC();
        mSet_Look(cmdSummonTC, gMAR_Summons_Look(false));
    });
}

void frmMarshal::cmdRelinquish_Click() {
    // Does the same as the menu's "Resume Operation".
    gTrap("frmMarshal: cmdRelinquish_Click", [&] { gMarshal_Supreme_Commander(false); });
}

void frmMarshal::gShow_Relinquish(bool bShow) {
    cmdRelinquish->setVisible(bShow);
}

void frmMarshal::cmdClean_Click() {
    // The status goes to 4 before the sorting, so the steps after it already work under the new
    // status. The sort marks are reset before the lines are sorted. The result tells whether all
    // of it ran without an error.
    const bool bDone = gTrap("frmMarshal: cmdClean_Click", [&] {
        giCompetition_Status = 4;
        gCall(gTLY_Hooks.gClear_Notifications);
        gReset_Sort_Status_for_Clean();
        gTidy_and_Sort_CURRENT();
    });
    // After an error the order of the lines is not settled, so the displays are left as they are
    // instead of being filled from it.
    if (!bDone)
        return;
    gCopy_Current_to_Display(-1, false);
    gSet_Initial_Display_Colors(-1);
}

// The notification panel.

void frmMarshal::cmdAcknowledge_Click() {
    // The panel is not cleared here; what acknowledging means is left to the hook.
    gCall(gTLY_Hooks.gAcknowledge_Notification);
}

void frmMarshal::gClear_Notification() {
    // Emptying the first line matters beyond the look: gAdjust_Display_Size_Parameters tests that
    // text, so the panel stays hidden through later resizes. The remembered clock goes back to
    // 0:00 as well.
    gTrap("frmMarshal: gClear_Notification", [&] {
        for (QLabel* l : lblNotification) {
            l->setText("");
            gSet_Back_Color(l, 0xFFFFFF);
        }
        fraNTF->hide();
        miLast_Clock_Minutes = 0;
        miLast_Clock_Seconds = 0;
    });
}

void frmMarshal::gCheck_Notification() {
    gTrap("frmMarshal: gCheck_Notification", [&] {
        // The current time is compared with the one from the previous call, so the remembered
        // values may be replaced only afterwards. Replaced first, they would always equal the
        // clock and no change could be seen.
        if (gbMAR_Clock_Ran_Down(giClock_Minutes, giClock_Seconds, miLast_Clock_Minutes,
                                 miLast_Clock_Seconds))
            gCall(gTLY_Hooks.gClear_Notifications);
        miLast_Clock_Minutes = giClock_Minutes;
        miLast_Clock_Seconds = giClock_Seconds;
    });
}

// Referee lights.

void frmMarshal::gUpdate_Referee_Decision_Lights() {
    gTrap("frmMarshal: gUpdate_Referee_Decision_Lights", [&] {
        // Shifts from the circles' 1 to 3 to the decisions' 0 to 2, so circle 3 reads element 2. A
        // decision of 1 paints the circle white and 2 gives it the other colour; any other value
        // leaves the last fill in place.
        for (int i = 1; i <= 3; ++i) {
            const int16_t iDecision = giReferee_Decision[static_cast<size_t>(i - 1)];
            if (iDecision == 1)
                shpRef[i]->gSet_Fill_Color(0xFFFFFF);
            else if (iDecision == 2)
                shpRef[i]->gSet_Fill_Color(0x0000FF);
        }
        // The frame's visibility follows the shared flag and not the decisions, so old fills do no
        // harm while it is off. Raising it again keeps it above the grid.
        fraDecision->setVisible(gbDecision_Lights_On);
        if (gbDecision_Lights_On)
            fraDecision->raise();
    });
}

// Hides the frame only. The fills and gbDecision_Lights_On are untouched, so the next
// gUpdate_Referee_Decision_Lights shows it again if the flag is still set.
void frmMarshal::gTurn_Off_Referee_Decision_Lights() {
    fraDecision->hide();
}

// The menu.

void frmMarshal::cmdMenu_Click() {
    // The colour dialog is put away before the menu opens, and the buttons are loaded before the
    // menu is activated, so it appears with the current choices.
    gCall(gTLY_Hooks.gHide_Color_Dialog);
    mLoad_Menu();
    gfrmMenu().gActivate(miTask_Slot, 10);
}

void frmMarshal::mLoad_Menu() {
    gTrap("frmMarshal: mLoad_Menu", [&] {
        // Collects the globals into a plain structure, from which gMAR_Menu_Buttons works out the
        // captions and colours. Nothing is cached, so each opening reflects the state at that
        // moment.
        MarshalMenuState state;
        state.bTLY_Connected = gbTLY_Connected;
        state.bMarshal_Supreme = gbMarshal_Supreme;
        state.iSession_Number = giSession_Number;
        state.bNotification_Shown = gbNotification_Shown;
        state.iTask_Window_Count = giTask_Window_Count;
        state.iTask_Slot = miTask_Slot;
        // Uses the lift sequence window only if it is already loaded; a null pointer counts as not
        // visible.
        const frmSequence* sequence = gfrmSequence_If_Loaded();
        state.bSequence_Visible = sequence && sequence->isVisible();
        frmMenu& menu = gfrmMenu();
        // The menu form is shared between windows, so another window's buttons, or those of the
        // last opening, must go before new ones are added.
        menu.gRemove_All_Buttons();
        for (const MenuButton& b : gMAR_Menu_Buttons(state))
            menu.gAdd_Button(b.sCaption, b.lColor);
    });
}

// Choices are matched by caption, which must agree letter for letter with the text the menu was
// loaded with. A caption that no branch knows is taken as the name of a task window to launch.
void frmMarshal::gExecute_Menu_Selection(const std::string& sSelection) {
    gTrap("frmMarshal: gExecute_Menu_Selection", [&] {
        const std::string& s = sSelection;
        if (s == "Executive Control") {
            gMarshal_Supreme_Commander(true);
        } else if (s == "Resume Operation") {
            gMarshal_Supreme_Commander(false);
        } else if (s == "View Network Status") {
            gCall(gMAR_Hooks.gActivate_Net_Client);
        } else if (s == "View USB Devices") {
            gCall(gTLY_Menu_Hooks.gShow_USB_Devices);
        } else if (s == "Technical Officials") {
            // With no session, at number 0, the choice does nothing.
            if (giSession_Number > 0)
                gCall(gTLY_Menu_Hooks.gActivate_Duty_Roster);
        } else if (s == "Hide Notification" || s == "Show Notification") {
            // Both captions share this branch: the comparison gives true for "Show Notification"
            // and false for "Hide Notification". The flag is set before gShow_Notification is
            // called, and the grid fit reads the same flag when it decides whether the panel is
            // visible.
            gbNotification_Shown = s == "Show Notification";
            gfrmNotification().gShow_Notification();
        } else if (s == "Launch Task Window") {
            gLoad_Launch_SubMenu();
            gfrmMenu().gActivate(miTask_Slot, 10);
        } else if (s == "View Lift Sequence") {
            gfrmSequence().gActivate();
        } else if (s == "Set Flag Folder") {
            gSet_Flag_Folder();
        } else if (s == "Adjust Window Colors") {
            mActivate_ColorAdjust_Form();
        } else {
            gbLaunch_Task_Window(s);
        }
    });
}

} // namespace ty
