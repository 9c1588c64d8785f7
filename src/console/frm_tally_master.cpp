/*
 * Builds the master's results window once and then keeps its grid, buttons, referee lights, clock,
 * notifications and banners in step with the competition state. The constructor leaves the window
 * disabled; gInitialize measures the grid and borders and sets the starting sizes and colours, and
 * gActivate shows and enables it. Geometry takes one path: gAdjust_Display_Size_Parameters gathers
 * sizes and flags, has the layout computed and passes it to mApply_Layout, while mbResize_Enabled
 * keeps resize events from starting that path again. Colours come from mColors and are painted by
 * gSet_Display_Colors. Session, status and stop flags are globals, so code that changes them has
 * to run gAdjust_Buttons before the decision buttons follow.
 */
#include "console/frm_tally_master.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>

#include "console/athlete_grid.h"
#include "console/athlete_grid_texts.h"
#include "console/frm_introduction.h"
#include "console/platform_color.h"
#include "console/session_notices.h"
#include "console/unsaved_files_question.h"
#include "engine/athlete_arrays.h"
#include "engine/conversions.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/lift_order.h"
#include "engine/lift_recording.h"
#include "engine/master_clock.h"
#include "engine/pending_saves.h"
#include "engine/session_predicates.h"
#include "engine/text_utilities.h"
#include "platform/colors.h"
#include "platform/drawing_frozen.h"
#include "platform/event_handlers.h"
#include "platform/fonts.h"
#include "platform/precise_timer.h"
#include "platform/program_windows.h"
#include "platform/screen.h"
#include "platform/twips.h"
#include "shell/color_exchange.h"
#include "shell/display_push.h"
#include "shell/error_trap.h"
#include "shell/frm_menu.h"
#include "shell/master_role.h"
#include "shell/station_globals.h"
#include "shell/station_settings.h"
#include "shell/tally_master_state.h"
#include "shell/window_scaling.h"

namespace ty {

namespace {

// The parent owns the button and deletes it. Without a focus policy a click leaves the keyboard
// focus where it was, for example in txtNewTime while a time is being typed.
QPushButton* mButton(QWidget* parent, const char* sName, const char* sCaption, int32_t lBack) {
    auto* b = new QPushButton(QString::fromLatin1(sCaption), parent);
    b->setObjectName(QString::fromLatin1(sName));
    b->setFont(gFont("Arial", 12, true));
    b->setFocusPolicy(Qt::NoFocus);
    gSet_Back_Color(b, lBack);
    return b;
}

// A negative lBack leaves the background alone. The test is for 0 and above because 0x000000,
// black, is a valid colour; lblClock, for instance, passes none and gets its background later in
// gSet_Display_Colors.
QLabel* mLabel(QWidget* parent, const char* sName, const char* sCaption, int32_t lBack = -1) {
    auto* l = new QLabel(QString::fromLatin1(sCaption), parent);
    l->setObjectName(QString::fromLatin1(sName));
    l->setFont(gFont("Arial", 12, true));
    l->setAlignment(Qt::AlignCenter);
    if (lBack >= 0)
        gSet_Back_Color(l, lBack);
    return l;
}

// A font size of 0 in the layout means that the control keeps the font it has; only a positive
// size replaces it.
void mPlace(QWidget* w, const ControlPlace& p) {
    gPlace_Control(w, p.rect.lLeft, p.rect.lTop, p.rect.lWidth, p.rect.lHeight);
    if (p.iFont_Size > 0)
        w->setFont(gFont("Arial", p.iFont_Size, true));
}

// Only the seconds are padded: 5 minutes and 7 seconds give "5:07", 12 and 30 give "12:30".
QString msClock_Text(int16_t iMinutes, int16_t iSeconds) {
    return QString::number(iMinutes) + ":" + QString::number(iSeconds).rightJustified(2, '0');
}

} // namespace

frmTallyMaster::frmTallyMaster(QWidget* parent) : TaskWindow(parent) {
    setObjectName("frmTallyMaster");
    setWindowTitle("Display of Athletes");
    gSet_Back_Color(this, 0x000000);
    setMouseTracking(true);
    // The window takes no input until gActivate enables it, after the sizes, titles and colours
    // have been set.
    setEnabled(false);

    cmdMenu = mButton(this, "cmdMenu", "Menu", 0xFFC0C0);
    cmdGoodLift = mButton(this, "cmdGoodLift", "Good Lift", 0x00FF00);
    cmdNoLift = mButton(this, "cmdNoLift", "No Lift", 0x0000FF);
    cmd3Function = mButton(this, "cmd3Function", "3 Function", 0x00FFFF);
    cmd3Function->hide();
    cmdChallenge = mButton(this, "cmdChallenge", "Challenge", 0x00CCCC);
    cmdChallenge->hide();
    lblAutomaticReferee = mLabel(this, "lblAutomaticReferee", "Automatic Good / No Lift", 0xFFFF80);
    lblAutomaticReferee->hide();
    // lblRef is used from 1 to 3, as the referees are numbered, while the layout and
    // giReferee_Decision count from 0. Code that pairs them has to subtract 1.
    for (int i = 1; i <= 3; ++i) {
        lblRef[i] = mLabel(this, "lblRef", std::to_string(i).c_str(), 0x0000FF);
        lblRef[i]->setFrameShape(QFrame::Box);
    }
    tmrButton_Disable = gNew_Timer(this);
    // The timer is not started here. A click on Good Lift or No Lift starts it, and its handler
    // stops it again, so it serves as a single wait of two seconds.
    tmrButton_Disable->setInterval(2000);
    tmrSave_Retry = gNew_Timer(this);
    tmrSave_Retry->setInterval(giSAVE_RETRY_MILLISECONDS);
    gOn_Timeout(tmrSave_Retry, this, &frmTallyMaster::tmrSave_Retry_Timer);
    gOn_Timeout(tmrButton_Disable, this, &frmTallyMaster::tmrButton_Disable_Timer);

    grdSession = new QTableWidget(this);
    grdSession->setObjectName("grdSession");
    grdSession->horizontalHeader()->hide();
    grdSession->verticalHeader()->hide();
    // Sections may shrink to nothing, which row 0 and column 0 need: mReset_Grid gives both the
    // size 0, so that the visible cells count from 1.
    grdSession->horizontalHeader()->setMinimumSectionSize(0);
    grdSession->verticalHeader()->setMinimumSectionSize(0);
    grdSession->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSession->setSelectionMode(QAbstractItemView::NoSelection);
    grdSession->setFocusPolicy(Qt::NoFocus);
    grdSession->setFrameShape(QFrame::NoFrame);
    grdSession->setShowGrid(false);
    grdSession->setWordWrap(false);
    grdSession->setTextElideMode(Qt::ElideNone); // a long title is cut at the cell's edges, not shortened
    grdSession->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdSession->setMouseTracking(true);
    // Mouse events over a table arrive at its viewport, not at the table, so tracking and the
    // event filter are both set there. With tracking on, moves are reported even while no button
    // is pressed.
    grdSession->viewport()->setMouseTracking(true);
    grdSession->viewport()->installEventFilter(this);

    fraTeamName = new QFrame(this);
    fraTeamName->setObjectName("fraTeamName");
    fraTeamName->setFrameShape(QFrame::NoFrame);
    lblTeamName = mLabel(fraTeamName, "lblTeamName", "", 0x00FFFF);
    lblTeamName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fraTeamName->hide();

    fraClock = new QFrame(this);
    fraClock->setObjectName("fraClock");
    // The times here are only fillers that give the labels a text; gInitialize writes the real
    // clock and the time it was set to.
    lblClock = mLabel(fraClock, "lblClock", "55:59");
    lblInitialClock = mLabel(fraClock, "lblInitialClock", "55:59");
    cmdExpandClock = mLabel(this, "cmdExpandClock", "Expand", 0xFF80FF);
    gSet_Text_Color(cmdExpandClock, 0x000000);

    fraTMK = new QGroupBox("Time Keeper", this);
    fraTMK->setObjectName("fraTMK");
    lblClockDisplay = mLabel(fraTMK, "lblClockDisplay", "59:59");
    lblTKconsole = mLabel(fraTMK, "lblTKconsole", "Time Keeper console in use", 0xC0FFFF);
    lblTKconsole->hide();
    txtNewTime = new QLineEdit("59:59", fraTMK);
    txtNewTime->setObjectName("txtNewTime");
    txtNewTime->setAlignment(Qt::AlignRight);
    cmdChooseTime = mButton(fraTMK, "cmdChooseTime", "? Min.", 0x80FFFF);
    cmd15Minutes = mButton(fraTMK, "cmd15Minutes", "15 Min.", 0x80FFFF);
    cmd10Minutes = mButton(fraTMK, "cmd10Minutes", "10 Min.", 0x80FFFF);
    cmd2Minutes = mButton(fraTMK, "cmd2Minutes", "2 Min.", 0x80FFFF);
    cmd1Minute = mButton(fraTMK, "cmd1Minute", "1  Min.", 0x80FFFF);
    cmdStartClock = mButton(fraTMK, "cmdStartClock", "START", 0x00C000);
    cmdStopClock = mButton(fraTMK, "cmdStopClock", "STOP", 0x0000FF);
    cmdResetClock = mButton(fraTMK, "cmdResetClock", "RESET", 0x80C0FF);
    cmdShrinkClock = mButton(fraTMK, "cmdShrinkClock", "Shrink", 0xFF80FF);

    fraNTF = new QGroupBox("Notifications", this);
    fraNTF->setObjectName("fraNTF");
    cmdAcknowledge = mButton(fraNTF, "cmdAcknowledge", "Click to Acknowledge", 0xE0E0E0);
    lblNumberHash = mLabel(fraNTF, "lblNumberHash", "# ");
    lblNumberHash->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (size_t i = 0; i < lblNotification.size(); ++i)
        lblNotification[i] = mLabel(fraNTF, "lblNotification", "", 0xFFFFFF);
    // The first line holds running text and is aligned left, the others stay centred. Whether it
    // is empty is also an input of the layout.
    lblNotification[0]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Black on the type colours, whatever text colour the window's colour set gives the rest.
    gSet_Text_Color(lblNumberHash, 0x000000);
    for (QLabel* l : lblNotification)
        gSet_Text_Color(l, 0x000000);

    cmdPlatform = mLabel(this, "cmdPlatform", "Platform RED", 0xC0C0C0);
    cmdPlatform->setFrameShape(QFrame::Box);

    // The banners' element 0 of each kind; the banner lists add the others.
    fraMsgMinor = new QFrame(this);
    fraMsgMinor->setObjectName("fraMsgMinor");
    lblMsg.push_back(mLabel(fraMsgMinor, "lblMsg", "Jury Deliberation"));
    lblRemoveMsg.push_back(mLabel(fraMsgMinor, "lblRemoveMsg", "X"));
    fraMsgMajor = new QFrame(this);
    fraMsgMajor->setObjectName("fraMsgMajor");
    lblMsgMajor.push_back(mLabel(fraMsgMajor, "lblMsgMajor", "Jury Deliberation"));
    lblRemoveMsgMajor.push_back(mLabel(fraMsgMajor, "lblRemoveMsgMajor", "X"));
    // Black text on the banners' own colours; the copies the banner lists make inherit it.
    for (QLabel* l : {lblMsg[0], lblRemoveMsg[0], lblMsgMajor[0], lblRemoveMsgMajor[0]}) {
        l->setFrameShape(QFrame::Box);
        gSet_Text_Color(l, 0x000000);
    }
    // mLabel gave these labels 12 points. The sizes have to be set before mSet_Initial_Dimensions
    // runs, because it reads them back from element 0 of each list into mMsg.
    for (QLabel* l : lblMsg)
        l->setFont(gFont("Arial", 18, true));
    for (QLabel* l : lblRemoveMsg)
        l->setFont(gFont("Arial", 18, true));
    for (QLabel* l : lblMsgMajor)
        l->setFont(gFont("Arial", 36, true));
    for (QLabel* l : lblRemoveMsgMajor)
        l->setFont(gFont("Arial", 18, true));

    connect(cmdGoodLift, &QPushButton::clicked, this, &frmTallyMaster::cmdGoodLift_Click);
    connect(cmdNoLift, &QPushButton::clicked, this, &frmTallyMaster::cmdNoLift_Click);
    connect(cmd3Function, &QPushButton::clicked, this, &frmTallyMaster::cmd3Function_Click);
    connect(cmdChallenge, &QPushButton::clicked, this, &frmTallyMaster::cmdChallenge_Click);
    connect(cmdMenu, &QPushButton::clicked, this, &frmTallyMaster::cmdMenu_Click);
    connect(cmdAcknowledge, &QPushButton::clicked, this, &frmTallyMaster::cmdAcknowledge_Click);
    mConnect_Panels();
}

// Minimized is tested first because Qt can report a window as minimized and maximized at once,
// when a maximized window is put in the task bar. Full screen counts as maximized.
int16_t frmTallyMaster::miWindow_State() const {
    if (isMinimized())
        return kWindowStateMinimized;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return kWindowStateMaximized;
    return kWindowStateNormal;
}

void frmTallyMaster::gInitialize() {
    gTrap("frmTallyMaster: gInitialize", [&] {
        // Resize events are ignored until the end, because the grid gap and the border sizes that
        // the layout needs are not measured yet.
        mbResize_Enabled = false;
        mbLift_Buttons_Unlocked = true;
        miMy_Task = giMy_Task_Number();
        miTask_Position = giMy_Slot();
        lblClock->setText(msClock_Text(giClock_Minutes, giClock_Seconds));
        lblInitialClock->setText(msClock_Text(giClock_Set_Minutes, giClock_Set_Seconds));
        // This measures the grid gap, so it has to come before mSet_Initial_Dimensions, whose last
        // step computes a first layout with it.
        mSet_Task_Specific_Features();
        mMsg_Numbers_Specific_to_Task();
        mSet_Initial_Dimensions();
        mSet_Initial_Colors("frmTallyMaster", [this] { gTurn_Off_Referee_Decision_Lights(); });
        cmdMenu->show();
        mbResize_Enabled = true;
    });
}

void frmTallyMaster::gActivate() {
    gTrap("frmTallyMaster: gActivate", [&] {
        // Changing the window state below can bring resize events. They are held off so that the
        // layout is computed once, by the explicit call, when the clock and panel flags have been
        // reset.
        mbResize_Enabled = false;
        mbLift_Buttons_Unlocked = true;
        mbTyping_Time = false;
        mbClock_Shrunk = false;
        miMy_Task = giMy_Task_Number();
        // The hook returns a text that the message needs, so it is tested before the call, and
        // without it no address is reported.
        if (gTLY_Hooks.gsMy_Host_IP)
            gMsg_Update_Display(1, "Tally Master: " + gTLY_Hooks.gsMy_Host_IP(), false);
        gbTMK_Panel_Shown = false;
        gbTMK_Window_Detached = false;
        setWindowState(Qt::WindowMaximized);
        gAdjust_Display_Size_Parameters();
        // The titles are written after the layout, which has set the number of grid rows. Status
        // 5, for example, takes the clean and jerk titles and status 2 the snatch titles, while 0
        // sets up the columns as well.
        switch (giCompetition_Status) {
        case 0:
            gSet_Columns_and_Title_Rows();
            break;
        case 4:
        case 5:
        case 6:
            gTitle_Row_Clean_and_Jerk();
            break;
        default:
            gTitle_Row_Snatch();
        }
        gSet_Display_Colors();
        gCall(gTLY_Hooks.gInitialize_Notification);
        gTurn_Off_Referee_Decision_Lights();
        mSet_Follow_Oneself();
        mbResize_Enabled = true;
        setEnabled(true);
        show();
        // This comes after mbLift_Buttons_Unlocked was set at the top; otherwise a lock left from
        // an earlier lift would keep the lift buttons hidden here.
        gAdjust_Buttons();
        if (gSerial_Interface.iCom_Port > 0)
            gCall(gTLY_Hooks.gActivate_Serial);
    });
}

void frmTallyMaster::gDeactivate() {
    gStop_TallyMaster();
}

void frmTallyMaster::mSet_Task_Specific_Features() {
    // The grid has to have its columns before the gap is measured, since the measurement compares
    // the positions of columns 1 and 2. If column 1 starts at pixel 40, is 100 wide and column 2
    // starts at 141, the gap is 1 pixel.
    mReset_Grid();
    // The space between two neighbouring cells, measured on the grid as it draws them.
    mlGrid_Gap = (grdSession->columnViewportPosition(2) - grdSession->columnViewportPosition(1) -
                  grdSession->columnWidth(1)) *
                 kTwips_Per_Pixel;
    gbNotification_Shown = false;
    gbNotification_Attached = true;
    gClear_Notification();
    mbShow_IP_Address = true;
    gSet_Platform_Name();
}

void frmTallyMaster::mReset_Grid() {
    // Clearing the contents removes the items but not the merged cells, so the spans are cleared
    // separately. The five rows last only until the next layout sets its own number.
    grdSession->clearSpans();
    grdSession->clearContents();
    grdSession->setColumnCount(kTLY_Grid_Columns);
    grdSession->setRowCount(5);
    grdSession->setColumnWidth(0, 0);
    grdSession->setRowHeight(0, 0);
}

// Afterwards the grid has no titles and no colours of its own. Whoever goes on showing it has to
// run the layout, write the title rows and paint again, in the order gClose_Slave_Session uses.
void frmTallyMaster::gClear_Display() {
    mReset_Grid();
    gClear_Notification();
}

// This empties the labels and hides the panel but leaves gbNotification_Shown as it was. The next
// layout reads that flag, and whether the first line is filled, and decides again whether the
// panel is visible.
void frmTallyMaster::gClear_Notification() {
    for (QLabel* l : lblNotification) {
        l->setText("");
        gSet_Back_Color(l, 0xFFFFFF);
    }
    fraNTF->hide();
}

void frmTallyMaster::gClose_Slave_Session() {
    gTrap("frmTallyMaster: gClose_Slave_Session", [&] {
        // Only a window with a slot above 0 and no session left is emptied. With slot 0, or with a
        // session number still set, the display stays untouched.
        if (miTask_Position <= 0 || giSession_Number != 0)
            return;
        // The order matters: the reset drops the old cells, the layout sets the rows and creates
        // the sizes, the titles go into those rows, and the colours are painted over the finished
        // grid.
        mReset_Grid();
        gAdjust_Display_Size_Parameters();
        gTitle_Row_Snatch();
        gSet_Display_Colors();
        gAdjust_Buttons();
    });
}

void frmTallyMaster::gSet_Platform_Name() {
    gTrap("frmTallyMaster: gSet_Platform_Name", [&] {
        cmdPlatform->setText("Platform  " + QString::fromLatin1(gsMy_Platform));
        const PlatformColor color = gPlatform_Color(gsMy_Platform);
        gSet_Text_Color(cmdPlatform, color.lText);
        gSet_Back_Color(cmdPlatform, color.lBack);
    });
}

void frmTallyMaster::mSet_Initial_Dimensions() {
    // Minor banner strip: closed, its top edge on the bottom edge of the client area.
    const QSizeF inner = gInner_Twips(this);
    gPlace_Control(fraMsgMinor, 0, inner.height(), 7200, 15);
    for (size_t i = 0; i < lblMsg.size(); ++i) {
        gPlace_Control(lblMsg[i], 0, 0, 7200, 510);
        // The X sits at the right end of the strip: 7200 - 345 = 6855. The same sum gives the
        // 10455 of the major banner, 10800 - 345.
        gPlace_Control(lblRemoveMsg[i], 7200 - 345, 0, 345, 510);
        lblMsg[i]->hide();
        lblRemoveMsg[i]->hide();
    }
    fraMsgMinor->hide();
    mMsg.mlMsg_Frame_Height = 15;
    mMsg.mlMsg_Frame_Left = 0;
    mMsg.mlMsg_Top.assign(lblMsg.size(), 0);
    mMsg.mlMsg_X_Width = 345;
    // Adding 0.5 before the cast rounds to the nearest whole point, so 17.6 becomes 18 instead of
    // 17.
    mMsg.miMsg_Font_Size = static_cast<int16_t>(lblMsg[0]->font().pointSizeF() + 0.5);
    mMsg.miMsg_X_Font_Size = static_cast<int16_t>(lblRemoveMsg[0]->font().pointSizeF() + 0.5);

    gPlace_Control(fraMsgMajor, 0, 0, 10800, 990);
    for (size_t i = 0; i < lblMsgMajor.size(); ++i) {
        gPlace_Control(lblMsgMajor[i], 0, 0, 10800, 990);
        gPlace_Control(lblRemoveMsgMajor[i], 10455, 0, 345, 495);
        lblMsgMajor[i]->hide();
        lblRemoveMsgMajor[i]->hide();
    }
    fraMsgMajor->hide();
    mMsg.miMsgMajor_Font_Size = static_cast<int16_t>(lblMsgMajor[0]->font().pointSizeF() + 0.5);
    mMsg.miMsgMajor_X_Font_Size = static_cast<int16_t>(lblRemoveMsgMajor[0]->font().pointSizeF() + 0.5);

    // A window in the normal state is first given the size of the whole screen, so that the
    // nominal sizes below are measured at that size. A maximized one is measured as it is.
    if (miWindow_State() == kWindowStateNormal) {
        gGet_Screen_Resolution(this);
        gSet_Outer_Twips(this, QSizeF(glScreen_Width, glScreen_Height));
    }
    const QSizeF outer = gOuter_Twips(this);
    const QSizeF scale = gInner_Twips(this);
    mlNominal_ScaleHeight = static_cast<int32_t>(scale.height() + 0.5);
    mlNominal_ScaleWidth = static_cast<int32_t>(scale.width() + 0.5);
    // The border is what the outer size has beyond the client area: an outer width of 19320 twips
    // and an inner one of 19200 give 120. It has to be known before the layout call below, which
    // takes it as input.
    mlBorder_Width = static_cast<int32_t>(outer.width() - scale.width() + 0.5);
    mlBorder_Height = static_cast<int32_t>(outer.height() - scale.height() + 0.5);
    gAdjust_Display_Size_Parameters();
}

void frmTallyMaster::resizeEvent(QResizeEvent* event) {
    TaskWindow::resizeEvent(event);
    // A minimized window has no size worth laying out. The banners follow the layout because it
    // may change the window's size once more.
    if (mbResize_Enabled && miWindow_State() != kWindowStateMinimized) {
        gAdjust_Display_Size_Parameters();
        mMsg_Translate_MINOR_NOMINAL_Frame_Parameters();
        mMsg_Resize_Major_Frame();
    }
}

void frmTallyMaster::gAdjust_Display_Size_Parameters() {
    if (miWindow_State() == kWindowStateMinimized)
        return;
    // The flag is put back to its earlier value, not simply to true, because gInitialize and
    // gActivate call this while they keep resizing off themselves.
    const bool bSaved = mbResize_Enabled;
    mbResize_Enabled = false;
    // Painting of the grid is held back while its rows, columns and fonts change one by one. It is
    // switched on again outside the trapped block, so that an error in the layout does not leave
    // the grid frozen.
    grdSession->setUpdatesEnabled(false);
    gTrap("frmTallyMaster: gAdjust_Display_Size_Parameters", [&] {
        TallyMasterLayoutInput in;
        const QSizeF outer = gOuter_Twips(this);
        const QSizeF inner = gInner_Twips(this);
        in.lWidth = static_cast<int32_t>(outer.width());
        in.lHeight = static_cast<int32_t>(outer.height());
        in.lScaleWidth = static_cast<int32_t>(inner.width());
        in.lScaleHeight = static_cast<int32_t>(inner.height());
        in.iWindowState = miWindow_State();
        in.iAthlete_Count = giAthlete_Count;
        in.lGrid_Gap = mlGrid_Gap;
        in.lBorder_Width = mlBorder_Width;
        in.lBorder_Height = mlBorder_Height;
        in.bTMK_Panel_Shown = gbTMK_Panel_Shown;
        in.bTMK_Window_Detached = gbTMK_Window_Detached;
        in.bClock_Shrunk = mbClock_Shrunk;
        in.bTKconsole_In_Service = gbTKconsole_In_Service;
        // isHidden tells the label's own setting. isVisible would also be false whenever the
        // surrounding clock panel or the whole window is hidden, and the layout would get a wrong
        // answer.
        in.bTKconsole_Label_Visible = !lblTKconsole->isHidden();
        in.bNotification_Shown = gbNotification_Shown;
        in.bNotification_Attached = gbNotification_Attached;
        in.bNotification_First_Line_Filled = !lblNotification[0]->text().isEmpty();
        // The grid lays its columns out in whole pixels.
        in.grid_reported_width = [](int32_t lTwips) { return giPixels(lTwips) * kTwips_Per_Pixel; };
        const TallyMasterLayout lay = gCompute_TLY_Layout(in);
        // The layout may ask for another window size than the present one. The window is resized
        // only on a difference, and a resize event arriving during this call starts no second
        // layout because the flag is off.
        if (lay.lWidth != in.lWidth || lay.lHeight != in.lHeight)
            gSet_Inner_Twips(this, QSizeF(lay.lScaleWidth, lay.lScaleHeight));
        mApply_Layout(lay);
        mLayout = lay;
    });
    grdSession->setUpdatesEnabled(true);
    mbResize_Enabled = bSaved;
}

void frmTallyMaster::mApply_Layout(const TallyMasterLayout& lay) {
    mPlace(cmdMenu, lay.cmdMenu);
    mPlace(cmdGoodLift, lay.cmdGoodLift);
    mPlace(cmdNoLift, lay.cmdNoLift);
    mPlace(cmd3Function, lay.cmd3Function);
    mPlace(cmdChallenge, lay.cmdChallenge);
    mPlace(cmdPlatform, lay.cmdPlatform);
    mPlace(lblAutomaticReferee, lay.lblAutomaticReferee);
    for (int i = 1; i <= 3; ++i)
        mPlace(lblRef[i], lay.lblRef[i - 1]);

    fraTMK->setVisible(lay.bTMK_Visible);
    // What is set here is read back as bTKconsole_Label_Visible by the next layout, so the label's
    // state carries over from one layout to the next.
    lblTKconsole->setVisible(lay.bTKconsole_Visible);
    mPlace(fraTMK, lay.fraTMK);
    mPlace(lblClockDisplay, lay.lblClockDisplay);
    mPlace(lblTKconsole, lay.lblTKconsole);
    mPlace(txtNewTime, lay.txtNewTime);
    mPlace(cmd10Minutes, lay.cmd10Minutes);
    mPlace(cmd1Minute, lay.cmd1Minute);
    mPlace(cmdShrinkClock, lay.cmdShrinkClock);
    mPlace(cmdResetClock, lay.cmdResetClock);
    mPlace(cmdChooseTime, lay.cmdChooseTime);
    mPlace(cmd15Minutes, lay.cmd15Minutes);
    mPlace(cmd2Minutes, lay.cmd2Minutes);
    mPlace(cmdStartClock, lay.cmdStartClock);
    mPlace(cmdStopClock, lay.cmdStopClock);

    fraNTF->setVisible(lay.bNTF_Visible);
    mPlace(fraNTF, lay.fraNTF);
    mPlace(cmdAcknowledge, lay.cmdAcknowledge);
    mPlace(lblNumberHash, lay.lblNumberHash);
    for (size_t i = 0; i < lblNotification.size(); ++i)
        mPlace(lblNotification[i], lay.lblNotification[i]);

    const TwipRect& g = lay.grdSession;
    gPlace_Control(grdSession, g.lLeft, g.lTop, g.lWidth, g.lHeight);
    // The row count has to be set before the heights and the cells, because a height given to a
    // row that does not exist is lost. Rows beyond a smaller count are removed with their items.
    grdSession->setRowCount(lay.lGrid_Rows);
    for (int c = 1; c < kTLY_Grid_Columns; ++c)
        grdSession->setColumnWidth(c, giPixels(lay.lCol_Width[c]));
    grdSession->setColumnWidth(0, 0);
    for (int r = 0; r < lay.lGrid_Rows; ++r)
        grdSession->setRowHeight(r, giPixels(lay.lRow_Height[r]));
    QFont cellFont = gFont("Arial", lay.iGrid_Font_Size);
    grdSession->setFont(cellFont);
    // The loops start at 1 because row 0 and column 0 are not used for shown cells. Column 2 is
    // aligned left, the others are centred. The font is set on each item because an item's own
    // font takes precedence over the table's.
    for (int r = 1; r < lay.lGrid_Rows; ++r)
        for (int c = 1; c < kTLY_Grid_Columns; ++c) {
            QTableWidgetItem* item = mCell(r, c);
            item->setTextAlignment(c == 2 ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter);
            item->setFont(cellFont);
        }
    grdSession->setCurrentCell(3, 14);

    fraClock->setVisible(lay.bClock_Visible);
    cmdExpandClock->setVisible(lay.bExpand_Visible);
    mPlace(fraClock, lay.fraClock);
    mPlace(lblClock, lay.lblClock);
    mPlace(lblInitialClock, lay.lblInitialClock);
    mPlace(cmdExpandClock, lay.cmdExpandClock);
    // The label is a child of the window beside fraClock, not inside it, so it is raised to stay
    // on top where the two overlap.
    cmdExpandClock->raise();
}

void frmTallyMaster::gReduce_Window_Size() {
    gTrap("frmTallyMaster: gReduce_Window_Size", [&] {
        // This call refreshes glScreen_Width and glScreen_Height, from which the reduced size is
        // computed.
        gGet_Screen_Resolution(this);
        int32_t lWidth = 0, lHeight = 0;
        gTLY_Reduced_Size(glScreen_Width, glScreen_Height, lWidth, lHeight);
        // The maximized state has to be left first, since a size given to a maximized window would
        // not last. The resize that follows runs the layout through resizeEvent.
        setWindowState(Qt::WindowNoState);
        gSet_Outer_Twips(this, QSizeF(lWidth, lHeight));
    });
}

// Moves are reported without a pressed button because tracking is on, so the team name disappears
// as soon as the mouse is over the window's own area.
void frmTallyMaster::mouseMoveEvent(QMouseEvent* event) {
    fraTeamName->hide();
    TaskWindow::mouseMoveEvent(event);
}

void frmTallyMaster::closeEvent(QCloseEvent* event) {
    // The close box is one click: results not saved are not lost by it unless the operator says so.
    // Kept open, nothing stops and the saves are tried again as before.
    if (gbClosed_by_Operator(this)) {
        // The question may run its own event loop, in which this window can be deleted. The
        // pointer then becomes null, and the handler leaves without touching a member or the
        // event.
        const QPointer<frmTallyMaster> self = this;
        const bool bClose = gbMay_Drop_Unsaved_Files(SavesDropped::Role_Stop, this);
        if (!self)
            return;
        if (!bClose) {
            event->ignore();
            return;
        }
    }
    // The shutdown is announced before the role is stopped, and the notice about sessions not
    // closed is withdrawn last. A window closed by the program gets here without the question.
    mClose(event, "frmTallyMaster", [] {
        gCall(gServices.gTLY_Transmit_Shutdown);
        gStop_TallyMaster();
        // No session stays open once the master's role has ended.
        gWithdraw_Not_Closed(0, {});
    });
}

void frmTallyMaster::cmdMenu_Click() {
    gTrap("frmTallyMaster: cmdMenu_Click", [&] {
        gCall(gTLY_Hooks.gHide_Color_Dialog);
        mLoad_Menu();
        gfrmMenu().gActivate(miTask_Position, 10);
    });
}

void frmTallyMaster::gHide_My_Menu_Button() {}

void frmTallyMaster::cmdAcknowledge_Click() {
    gCall(gTLY_Hooks.gAcknowledge_Notification);
}

// Colours.

void frmTallyMaster::gSet_Color_Variables_to_Default_Values(bool) {
    // The whole set goes back to its defaults, whatever the argument. Only the Menu button is
    // repainted at once; the grid and the clock keep their old colours until gSet_Display_Colors
    // runs.
    mColors = TallyMasterColors{};
    gSet_Back_Color(cmdMenu, mColors.mlColor_Menu_Button);
}

void frmTallyMaster::mRead_Color_File() {
    gTLY_Read_Color_File(gsData_Folder, mColors);
}

void frmTallyMaster::gWrite_Color_File() {
    gbTLY_Write_Color_File(gsData_Folder, mColors);
}

void frmTallyMaster::mActivate_ColorAdjust_Form() {
    gTrap("frmTallyMaster: mActivate_ColorAdjust_Form", [&] {
        // The names, the selection and the later storing all use the table of gTLY_Color_Elements,
        // so giColor_Element means the same entry in each. The first element is selected before
        // the dialog opens, so that it starts with a valid choice.
        gsColor_Element_Names = gsColor_Element_Names_of(gTLY_Color_Elements());
        giColor_Element = 1;
        gSelect_Control_for_Color_Adjustment();
        gCall(gTLY_Hooks.gActivate_Color_Dialog, static_cast<TaskWindow*>(this));
    });
}

void frmTallyMaster::gSelect_Control_for_Color_Adjustment() {
    gSelect_Color_Element(gTLY_Color_Elements(), mColors);
}

void frmTallyMaster::gUpdate_Control_Color() {
    // Storing comes first because the painting reads its colours from mColors; the other way round
    // the window would show the previous choice.
    gStore_Color_Element(gTLY_Color_Elements(), mColors);
    gSet_Display_Colors();
}

// Callers use the result without a test for null, even right after mReset_Grid has removed the
// items, so this has to deliver an item for every cell of the grid.
QTableWidgetItem* frmTallyMaster::mCell(int iRow, int iCol) {
    return gGrid_Cell(grdSession, iRow, iCol);
}

// The result is a copy, so a later change in mColors reaches the grid only through a new call. The
// separator is derived in gSet_Display_Colors, which has to do that before it calls this.
AthleteGridColors frmTallyMaster::mGrid_Colors() const {
    const TallyMasterColors& c = mColors;
    AthleteGridColors g;
    g.lText = c.mlColor_Text;
    g.lBackground = c.mlColor_Background;
    g.lSeparator = c.mlColor_Separator;
    g.lTitle = c.mlColor_Title_Row;
    g.lOdd_Row = c.mlColor_Odd_Row;
    g.lEven_Row = c.mlColor_Even_Row;
    g.lNext_Weight = c.mlColor_Next_Weight;
    g.lAttempt = c.mlColor_Attempt;
    g.lGood_Lift_Text = c.mlColor_Good_Lift_Text;
    g.lGood_Lift_Background = c.mlColor_Good_Lift_Background;
    g.lNo_Lift_Text = c.mlColor_No_Lift_Text;
    g.lNo_Lift_Background = c.mlColor_No_Lift_Background;
    g.lHighlight = c.mlColor_Highlight;
    return g;
}

void frmTallyMaster::gSet_Display_Colors() {
    // Drawing stays frozen until this object goes out of scope at the end of the method, so the
    // repainting appears in one step.
    DrawingFrozen frozen(this);
    gTrap("frmTallyMaster: gSet_Display_Colors", [&] {
        TallyMasterColors& c = mColors;
        gPaint_Grid_Window(this, grdSession, c.mlColor_Text, c.mlColor_Background);
        // The separator is not chosen by itself but follows the background, and is set here before
        // mGrid_Colors copies it.
        c.mlColor_Separator = glMaximum(c.mlColor_Background);
        gSet_Text_Color(lblClock, c.mlColor_Clock_Text);
        gSet_Back_Color(lblClock, c.mlColor_Clock_Background);
        gSet_Text_Color(lblInitialClock, c.mlColor_Clock_Text);

        gPaint_Athlete_Grid(grdSession, mGrid_Colors(), giAthlete_Count);
    });
}

// Decision buttons and referee lights.

void frmTallyMaster::mSet_Tech_Stop_Button() {
    // The caption is more than a label: cmd3Function_Click decides by its text what a click does.
    // A changed wording has to be changed there too.
    if (gbTLY_Tech_Stop) {
        cmd3Function->setText("Resume");
        gSet_Back_Color(cmd3Function, 0x00FF00);
    } else {
        cmd3Function->setText("Tech Stop");
        gSet_Back_Color(cmd3Function, 0x00FFFF);
    }
}

void frmTallyMaster::gAdjust_Buttons() {
    gTrap("frmTallyMaster: gAdjust_Buttons", [&] {
        lblAutomaticReferee->setVisible(gbAURF);
        // One stop, challenge or automatic decision is enough to take both lift buttons away. In
        // status 2 with a challenge open, for example, Good Lift and No Lift are hidden while the
        // third button and the challenge button stay. A status without a case below leaves the
        // four buttons as they were.
        const bool bAllowed = mbLift_Buttons_Unlocked && !gbTLY_Tech_Stop && !gbChallenge &&
                              !gbMarshal_Tech_Stop && !gbJury_Tech_Stop && !gbMarshal_Supreme && !gbAURF;
        switch (giCompetition_Status) {
        case 0:
            cmdGoodLift->hide();
            cmdNoLift->hide();
            cmd3Function->hide();
            cmdChallenge->hide();
            break;
        case 1:
            cmdGoodLift->setVisible(bAllowed);
            cmdNoLift->setVisible(bAllowed);
            // In status 1 the third button has two uses: with the attempt clock it stops and
            // resumes, otherwise it opens the introduction, which is offered only when a session
            // is open.
            if (gbClock_Is_Attempt_Clock) {
                mSet_Tech_Stop_Button();
                cmd3Function->show();
            } else {
                cmd3Function->setText("Introduction");
                gSet_Back_Color(cmd3Function, 0x00A5FF);
                cmd3Function->setVisible(giSession_Number > 0);
            }
            cmdChallenge->hide();
            break;
        case 2:
        case 5:
            cmdGoodLift->setVisible(bAllowed);
            cmdNoLift->setVisible(bAllowed);
            mSet_Tech_Stop_Button();
            cmd3Function->show();
            cmdChallenge->show();
            break;
        case 4:
            cmdGoodLift->setVisible(bAllowed);
            cmdNoLift->setVisible(bAllowed);
            cmd3Function->hide();
            cmdChallenge->show();
            break;
        case 6:
            cmdGoodLift->hide();
            cmdNoLift->hide();
            cmd3Function->setText("Awards");
            gSet_Back_Color(cmd3Function, mColors.mlColor_Awards_Button);
            cmd3Function->setVisible(gbA_Group_in_Session());
            cmdChallenge->show();
            break;
        default:
            break;
        }
    });
}

void frmTallyMaster::cmdGoodLift_Click() {
    gTrap("frmTallyMaster: cmdGoodLift_Click", [&] {
        // The lock and its timer come before the lift is recorded, so that a second click cannot
        // count for the next lift once gAdjust_Buttons has hidden the buttons, and the unlocking
        // is already on its way if recording fails.
        mbLift_Buttons_Unlocked = false;
        tmrButton_Disable->start();
        gGood_Lift();
    });
}

void frmTallyMaster::cmdNoLift_Click() {
    gTrap("frmTallyMaster: cmdNoLift_Click", [&] {
        mbLift_Buttons_Unlocked = false;
        tmrButton_Disable->start();
        gNo_Lift();
    });
}

void frmTallyMaster::tmrButton_Disable_Timer() {
    // The timer would otherwise fire every two seconds. The lock has to be lifted before
    // gAdjust_Buttons, which reads it.
    tmrButton_Disable->stop();
    mbLift_Buttons_Unlocked = true;
    gAdjust_Buttons();
}

void frmTallyMaster::cmd3Function_Click() {
    const bool bDone = gTrap("frmTallyMaster: cmd3Function_Click", [&] {
        // The caption is copied first because the branches change the button's text. It chooses
        // the action, so the button does what it showed when it was clicked.
        const QString sCaption = cmd3Function->text();
        const bool bMaster_Keeps_Time = giTimeKeeper_Control == 2 || giTimeKeeper_Control == 3;
        if (sCaption == "Tech Stop") {
            // The flag is set before the messages go out: the same transmit call serves stop and
            // resume and takes no argument, so it depends on the flag.
            gbTLY_Tech_Stop = true;
            if (bMaster_Keeps_Time) {
                gCall(gServices.gTMK_Stop_Timer);
                gCall(gServices.gTMK_Adjust_Buttons);
            }
            cmd3Function->setText("Resume");
            gSet_Back_Color(cmd3Function, 0x00FF00);
            gCall(gServices.gTLY_Transmit_Tech_Stop);
            gCall(gServices.gMsg_Update_TLY_Tech_Stop);
        } else if (sCaption == "Resume") {
            // Resuming makes no call to start the clock; when the master keeps the time, only the
            // clock buttons are adjusted.
            gbTLY_Tech_Stop = false;
            if (bMaster_Keeps_Time)
                gCall(gServices.gTMK_Adjust_Buttons);
            cmd3Function->setText("Tech Stop");
            gSet_Back_Color(cmd3Function, 0x00FFFF);
            gCall(gServices.gTLY_Transmit_Tech_Stop);
            gCall(gServices.gMsg_Update_TLY_Tech_Stop);
        } else if (sCaption == "Awards") {
            gCall(gTLY_Hooks.gShow_Awards);
        } else if (sCaption == "Introduction") {
            gfrmIntroduction().gActivate();
        }
    });
    if (!bDone)
        return;
    // This runs after each of the actions above, but not after an error. The athletes have to be
    // sorted before they are copied to the display, and the colours belong to the rows as copied.
    gTidy_and_Sort_CURRENT();
    gCopy_Current_to_Display(-1, false);
    gSet_Initial_Display_Colors(-1);
}

// The caption names what the next click will do, so it reads "Resolve" while a challenge is open.
void frmTallyMaster::gSet_Challenge_Button() {
    if (gbChallenge) {
        gSet_Back_Color(cmdChallenge, 0x00FF00);
        cmdChallenge->setText("Resolve");
    } else {
        gSet_Back_Color(cmdChallenge, 0x00CCCC);
        cmdChallenge->setText("Challenge");
    }
}

void frmTallyMaster::cmdChallenge_Click() {
    gTrap("frmTallyMaster: cmdChallenge_Click", [&] {
        // The new state comes from the flag, not from the caption as in cmd3Function_Click. It is
        // turned over first because gTLY_Challenge takes no argument.
        gbChallenge = !gbChallenge;
        gTLY_Challenge();
    });
}

void frmTallyMaster::gUpdate_Referee_Decision_Lights() {
    for (int i = 1; i <= 3; ++i) {
        int32_t lColor = 0x000000;
        const int16_t iDecision = giReferee_Decision[i - 1];
        // Until the lights are on, a decision shows only that it was given, in the same colour for
        // good and no lift. Decisions 1, 2 and 0 then show 0x00FFFF twice and black; with the
        // lights on they show the good lift colour, the no lift colour and black.
        if (gbDecision_Lights_On) {
            if (iDecision == 1)
                lColor = mColors.mlColor_Good_Lift_Background;
            else if (iDecision == 2)
                lColor = mColors.mlColor_No_Lift_Background;
        } else if (iDecision == 1 || iDecision == 2) {
            lColor = 0x00FFFF;
        }
        gSet_Back_Color(lblRef[i], lColor);
    }
}

// Only the labels go black. The decisions stay in giReferee_Decision, so a later
// gUpdate_Referee_Decision_Lights shows them again unless they have been reset.
void frmTallyMaster::gTurn_Off_Referee_Decision_Lights() {
    for (int i = 1; i <= 3; ++i)
        gSet_Back_Color(lblRef[i], 0x000000);
}

} // namespace ty
