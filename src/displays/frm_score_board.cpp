// The score board window: its controls, its lifecycle, the decision lights, the platform
// label, the Menu button and the menu, and its close.

#include "displays/frm_score_board.h"

#include <QCloseEvent>
#include <QEvent>
#include <QMouseEvent>

#include "console/platform_color.h"
#include "displays/display_hooks.h"
#include "displays/flex_grid.h"
#include "displays/score_board_fit.h"
#include "displays/score_board_rows.h"
#include "engine/athlete_arrays.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "network/network_status.h"
#include "platform/colors.h"
#include "platform/event_handlers.h"
#include "platform/fonts.h"
#include "platform/precise_timer.h"
#include "platform/program_windows.h"
#include "platform/screen.h"
#include "platform/twips.h"
#include "shell/board_roles.h"
#include "shell/error_trap.h"
#include "shell/frm_color_adjust.h"
#include "shell/frm_menu.h"
#include "shell/frm_timers.h"
#include "shell/network_globals.h"
#include "shell/shared_utilities.h"
#include "shell/station_globals.h"
#include "shell/station_settings.h"
#include "shell/task_placement.h"
#include "shell/task_slots.h"
#include "shell/task_table.h"

namespace ty {

namespace {

// The score board's major banners, in stacking order.
const std::vector<int16_t> kSB_Major_Msg_Numbers{11, 12, 13, 14, 16, 15, 24, 17, 20, 21, 18, 19, 25};

// The label is a child of its parent widget, so Qt deletes it with that parent and no caller frees
// it. Text is centred by default; callers that need another alignment set it afterwards.
QLabel* mNew_Label(QWidget* parent, const char* sName, const char* sCaption, double dPoints, bool bBold) {
    auto* l = new QLabel(QString::fromLatin1(sCaption), parent);
    l->setObjectName(sName);
    l->setFont(gFont("Arial", dPoints, bBold));
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// Minutes are unpadded and seconds take at least two digits: 2 and 5 give "2:05", 0 and 30 give
// "0:30". Even two extreme int16_t values need only 14 bytes with the terminator, so the 16-byte
// buffer holds any input.
std::string msClock_Text(int16_t iMinutes, int16_t iSeconds) {
    char s[16];
    std::snprintf(s, sizeof s, "%d:%02d", iMinutes, iSeconds);
    return s;
}

} // namespace

// Builds the window and its controls at their reference layout only. Whatever depends on the task
// or the slot waits for gInitialize, which needs the task labels filled in.
frmScoreBoard::frmScoreBoard()
    : mBanners(this, "frmScoreBoard", mlNominal_ScaleWidth, mlNominal_ScaleHeight,
               BannerPanelsLayout{false, BannerPanelsLayout::Major::Bottom_Edge, true}) {
    setObjectName("frmScoreBoard");
    setWindowTitle("Display of Athletes");
    gRegister_Window(this);
    // Without tracking, Qt reports pointer moves only while a mouse button is held, and
    // Form_MouseMove would miss a pointer that merely passes over the window.
    setMouseTracking(true);
    mCreate_Controls();
    // A resize event raised by this call does no layout work: mForm_Resize returns at once because
    // mbDimensions_Set stays false until gInitialize ends.
    gSet_Inner_Twips(this, QSizeF(kSB_Reference_Width, kSB_Reference_Height));
}

// Creates every control once, as a child of the window or of fraDecision, with positions in twips
// relative to that parent. These are starting positions; mSet_Initial_Dimensions scales them and
// mApply_Fit later replaces most of them.
void frmScoreBoard::mCreate_Controls() {
    lblClock = mNew_Label(this, "lblClock", "", 36, true);
    lblClock->setAutoFillBackground(true);
    lblClock->setMouseTracking(true);
    // eventFilter needs this to see pointer moves over the clock, which the label would otherwise
    // receive alone.
    lblClock->installEventFilter(this);
    gPlace_Control(lblClock, 0, 0, 2400, 800);
    lblInitialClock = mNew_Label(this, "lblInitialClock", "", 10, true);
    lblInitialClock->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    // The bottom edge, 575 + 225 = 800, meets the bottom of the clock, so the set time sits in the
    // clock's lower right corner.
    gPlace_Control(lblInitialClock, 0, 575, 2400, 225);

    fraDecision = new QFrame(this);
    fraDecision->setObjectName("fraDecision");
    fraDecision->setAutoFillBackground(true);
    gSet_Back_Color(fraDecision, 0x000000);
    gPlace_Control(fraDecision, 2400, 0, 4140, 1620);
    lblDecision_Caption = mNew_Label(fraDecision, "lblDecision_Caption", "Referee Decision", 10, false);
    lblDecision_Caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    gSet_Text_Color(lblDecision_Caption, 0xFFFFFF);
    gPlace_Control(lblDecision_Caption, 120, 0, 3000, 285);
    // Circles 1200 wide at a step of 1380 leave gaps of 180. The last one ends at 2820 + 1200 =
    // 4020, which leaves the same margin of 120 in the 4140 wide frame as on the left.
    const std::array<int, 3> lLeft{120, 1500, 2820};
    // The arrays are indexed by referee number, so slot 0 of shpRef and lblRefNumber stays null
    // and must not be used.
    for (int i = 1; i <= 3; ++i) {
        shpRef[i] = new ShapeCircle(fraDecision);
        shpRef[i]->setObjectName(QString("shpRef_%1").arg(i));
        gPlace_Control(shpRef[i], lLeft[i - 1], 300, 1200, 1200);
        // The number is centred on its circle: (1200 - 720) / 2 = 240, hence 240 to the right of
        // the circle and 300 + 240 = 540 from the top.
        lblRefNumber[i] = mNew_Label(fraDecision, "lblRefNumber", "", 27.75, true);
        lblRefNumber[i]->setText(QString::number(i));
        lblRefNumber[i]->setObjectName(QString("lblRefNumber_%1").arg(i));
        // Mouse events pass through the number to the circle beneath, as if the label were not
        // there.
        lblRefNumber[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        gPlace_Control(lblRefNumber[i], lLeft[i - 1] + 240, 540, 720, 720);
    }
    fraDecision->hide();

    lblPlatform = mNew_Label(this, "lblPlatform", "Platform  ", 21.75, true);
    lblPlatform->setAutoFillBackground(true);
    gPlace_Control(lblPlatform, 16800, 120, 3000, 510);

    // The grids are stacked without gaps: 800 + 650 = 1450 for grdTitle2 and 1450 + 670 = 2120 for
    // grdSession. A gap of 210 follows, so lblPrevious starts at 2120 + 1400 + 210 = 3730.
    grdTitle1 = gNew_Flex_Grid(this, "grdTitle1", 2, 13, 24);
    gPlace_Control(grdTitle1, 0, 800, 25200, 650);
    grdTitle2 = gNew_Flex_Grid(this, "grdTitle2", 3, 24, 24);
    gPlace_Control(grdTitle2, 0, 1450, 25200, 670);
    grdSession = gNew_Flex_Grid(this, "grdSession", 3, 24, 24);
    grdSession->setMouseTracking(true);
    // A table's mouse events go to its viewport, so the tracking and the filter must be set there;
    // on the table alone they would miss moves and clicks over the cells.
    grdSession->viewport()->setMouseTracking(true);
    grdSession->viewport()->installEventFilter(this);
    gPlace_Control(grdSession, 0, 2120, 25200, 1400);
    lblPrevious = mNew_Label(this, "lblPrevious", "Athletes from Previous Groups", 18, true);
    lblPrevious->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    gPlace_Control(lblPrevious, 0, 3730, 6300, 510);
    grdPrevious = gNew_Flex_Grid(this, "grdPrevious", 7, 24, 24);
    gPlace_Control(grdPrevious, 0, 4240, 25200, 2070);

    cmdMenu = new QPushButton("Menu", this);
    cmdMenu->setObjectName("cmdMenu");
    cmdMenu->setFont(gFont("Arial", 12, true));
    gSet_Back_Color(cmdMenu, 0xFFC0C0);
    cmdMenu->installEventFilter(this);
    gPlace_Control(cmdMenu, 20, 20, 1600, 600);
    cmdMenu->hide();
    connect(cmdMenu, &QPushButton::clicked, this, [this] { cmdMenu_Click(); });

    // This field exists to take the keyboard focus from cmdMenu in gHide_My_Menu_Button. It lies
    // outside the client area instead of being hidden, because a hidden widget cannot hold the
    // focus.
    txtDummyFocus = new QLineEdit(this);
    txtDummyFocus->setObjectName("txtDummyFocus");
    txtDummyFocus->setGeometry(-100, -100, 10, 10);

    mBanners.gCreate_Panels();

    // Only the interval, in milliseconds, and the handler are set here.
    // mSet_Task_Specific_Features stops the timer and restores the interval on every
    // initialization.
    tmr_NextLifter = gNew_Timer(this);
    tmr_NextLifter->setInterval(500);
    gOn_Timeout(tmr_NextLifter, this, [this] { tmr_NextLifter_Timer(); });
}

// The path depends on miTask_Position, so it is right only after gInitialize has read the
// position; until then it is the path for position 0.
std::string frmScoreBoard::gsColor_File_Path() const {
    return gsSB_Color_File_Path(gsData_Folder, miTask_Position);
}

// Prepares the window for the task and slot written in lblMy_Task and lblTask_Position, which must
// be filled in first. It can run again on the same window: the grids are reshaped, the dimensions
// and colours start over, and nothing is shown until gActivate.
void frmScoreBoard::gInitialize() {
    gTrap("frmScoreBoard: gInitialize", [&] {
        // Held false through the whole setup so that the resizes made below do not start a fit
        // against half-built grids and unsaved control sizes.
        mbDimensions_Set = false;
        // toInt yields 0 for empty or non-numeric text, so an unfilled label gives task 0 or
        // position 0.
        miMy_Task = static_cast<int16_t>(lblMy_Task->text().toInt());
        miTask_Position = static_cast<int16_t>(lblTask_Position->text().toInt());
        lblClock->setText(QString::fromStdString(msClock_Text(giClock_Minutes, giClock_Seconds)));
        lblInitialClock->setText(
            QString::fromStdString(msClock_Text(giClock_Set_Minutes, giClock_Set_Seconds)));
        // The grids get their rows and columns here, before mSet_Initial_Dimensions sets heights
        // and widths on them.
        mSet_Task_Specific_Features();
        mBanners.mMsg_Numbers_Specific_to_Task(miTask_Position, kSB_Major_Msg_Numbers);
        mSet_Initial_Dimensions();
        mSet_Initial_Colors();
        cmdMenu->hide();
        // From here on a resize by the user reaches the layout code in mForm_Resize.
        mbDimensions_Set = true;
    });
}

// Brings an initialized window on screen: size and fit first, then show, then colours, platform
// name and highlight. gInitialize must have run, since the fit and the colours use what it sets.
void frmScoreBoard::gActivate() {
    gTrap("frmScoreBoard: gActivate", [&] {
        if (miTask_Position == 0) {
            gMsg_Update_Display(11, std::string(), false);
            // Clears the minimized flag and adds the maximized one, leaving other state flags
            // alone. It comes before the fit, which returns without doing anything on a minimized
            // window.
            setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        }
        // The window may not be visible yet, in which case mApply_Fit works with the frame height
        // recorded by mSet_Initial_Dimensions.
        gAdjust_Display_Size_Parameters();
        gTurn_Off_Referee_Decision_Lights();
        setEnabled(true);
        show();
        gSet_Display_Colors();
        gSet_Platform_Name();
        // The highlight comes after gSet_Display_Colors because that method repaints the text and
        // background of the athlete rows and would wipe out an earlier one.
        const FirstHighlight h = gSB_First_Highlight(miMy_Task == 7, giCompetition_Status, gCURRENT,
                                                     giLast_Snatch_Lifter, giLast_Clean_Lifter);
        if (h.bHighlight)
            mHighlight_Athlete(h.iStart, h.iNext);
    });
}

// The enabled state doubles as the mark of an active board: gActivate sets it and this method
// clears it, so a second call in a row does nothing.
void frmScoreBoard::gDeactivate() {
    if (!isEnabled())
        return;
    // Cleared before the stop, so that a call coming back here from gStop_ScoreBoard would return
    // at the test above.
    setEnabled(false);
    gStop_ScoreBoard(miTask_Position);
}

// The stop is handed to mClose as a callable instead of being run here, so mClose controls when it
// happens in the course of closing.
void frmScoreBoard::closeEvent(QCloseEvent* event) {
    mClose(event, "frmScoreBoard", [&] { gStop_ScoreBoard(miTask_Position); });
}

// Banners are kept entirely by mBanners; this method, gScroll and gBlink only pass the TaskWindow
// calls on to it.
void frmScoreBoard::gMsg_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide) {
    mBanners.gMsg_Update_Display(iMsgNumber, sMessage, bHide);
}

void frmScoreBoard::gScroll(bool& bMovement, bool& bBlink) {
    mBanners.gScroll(bMovement, bBlink);
}

void frmScoreBoard::gBlink(bool bTurn_Off) {
    mBanners.gBlink(bTurn_Off);
}

// The caller supplies the finished text; unlike in gInitialize, no minutes and seconds are
// formatted here, and the set time in lblInitialClock stays as it is.
void frmScoreBoard::gUpdate_Time_Display(const std::string& sTime) {
    lblClock->setText(QString::fromLatin1(sTime));
}

// Fills the circles from the shared decisions first and only then shows or hides the frame, so the
// lights appear with their new colours. A value other than 1 or 2 leaves that circle's fill
// unchanged.
void frmScoreBoard::gUpdate_Referee_Decision_Lights() {
    gTrap("frmScoreBoard: gUpdate_Referee_Decision_Lights", [&] {
        for (size_t i = 1; i <= 3; ++i) {
            // Decisions count from 0 and circles from 1: referee 1 is giReferee_Decision[0] and
            // shpRef[1].
            switch (giReferee_Decision[i - 1]) {
            case 1:
                shpRef[i]->gSet_Fill_Color(0xFFFFFF);
                break;
            case 2:
                shpRef[i]->gSet_Fill_Color(0x0000FF);
                break;
            default:
                break;
            }
        }
        // The frame is the single switch for all three lights; the circles are never shown or
        // hidden one by one.
        fraDecision->setVisible(gbDecision_Lights_On);
        // The title grids were created later and so lie above the frame. In the starting layout it
        // reaches down to 1620 while grdTitle1 begins at 800, so without the raise its lower half
        // would be covered.
        if (gbDecision_Lights_On)
            fraDecision->raise();
    });
}

// Hides the frame without touching gbDecision_Lights_On, so the next
// gUpdate_Referee_Decision_Lights shows it again if that flag is still set.
void frmScoreBoard::gTurn_Off_Referee_Decision_Lights() {
    fraDecision->hide();
}

// Sets the text, its colours and a matching size, but not the visibility: a label hidden from the
// menu stays hidden.
void frmScoreBoard::gSet_Platform_Name() {
    gTrap("frmScoreBoard: gSet_Platform_Name", [&] {
        lblPlatform->setText(QString::fromLatin1("Platform  " + gsMy_Platform));
        const PlatformColor c = gPlatform_Color(gsMy_Platform);
        gSet_Back_Color(lblPlatform, c.lBack);
        gSet_Text_Color(lblPlatform, c.lText);
        // The top left corner is kept and only the size follows the new text. sizeHint is in
        // pixels and must be read after setText, then converted to twips for gPlace_Control.
        const QRectF r = gTwips_Geometry(lblPlatform);
        const QSize hint = lblPlatform->sizeHint();
        gPlace_Control(lblPlatform, r.left(), r.top(), hint.width() * kTwips_Per_Pixel,
                       hint.height() * kTwips_Per_Pixel);
    });
}

// The focus is moved before the button is hidden, as Qt would otherwise pass it to some other
// control. If cmdMenu had the focus, this also raises FocusOut, which eventFilter turns into
// cmdMenu_LostFocus.
void frmScoreBoard::gHide_My_Menu_Button() {
    gTrap("frmScoreBoard: gHide_My_Menu_Button", [&] {
        if (isVisible()) {
            activateWindow();
            txtDummyFocus->setFocus();
        }
        cmdMenu->hide();
    });
}

// Moves over the clock go to gMenu_Button_Pointer with their position; moves over the bare window
// or the session grid go to gMenu_Button_Away.
void frmScoreBoard::lblClock_MouseMove(double X, double Y) {
    gMenu_Button_Pointer(cmdMenu, mbMenu_Button_Shown, X, Y);
}

// The common path for a pointer that is elsewhere: the bare window, the session grid and the loss
// of focus by cmdMenu all end here.
void frmScoreBoard::Form_MouseMove() {
    gMenu_Button_Away(cmdMenu, mbMenu_Button_Shown);
}

void frmScoreBoard::grdSession_MouseMove() {
    Form_MouseMove();
}

void frmScoreBoard::cmdMenu_LostFocus() {
    Form_MouseMove();
}

void frmScoreBoard::mouseMoveEvent(QMouseEvent* event) {
    Form_MouseMove();
    TaskWindow::mouseMoveEvent(event);
}

// Turns events of the clock, the session grid's viewport and the Menu button into the named
// handlers. The filter is installed on lblClock before grdSession exists, so the grid is tested
// for null before its viewport is asked for.
bool frmScoreBoard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblClock && event->type() == QEvent::MouseMove) {
        // position() is in pixels relative to the clock, while the handler expects twips.
        const QPointF at = static_cast<QMouseEvent*>(event)->position();
        lblClock_MouseMove(at.x() * kTwips_Per_Pixel, at.y() * kTwips_Per_Pixel);
    } else if (grdSession && watched == grdSession->viewport()) {
        // Clicks are taken on release. The y passed on is relative to the viewport, which is what
        // rowAt in grdSession_Click expects.
        if (event->type() == QEvent::MouseMove)
            grdSession_MouseMove();
        else if (event->type() == QEvent::MouseButtonRelease)
            grdSession_Click(static_cast<QMouseEvent*>(event)->position().toPoint().y());
    } else if (watched == cmdMenu && event->type() == QEvent::FocusOut) {
        cmdMenu_LostFocus();
    }
    // The handlers above only observe; the base class decides the result, so they do not keep an
    // event from its widget.
    return TaskWindow::eventFilter(watched, event);
}

void frmScoreBoard::grdSession_Click(int iY) {
    gTrap("frmScoreBoard: grdSession_Click", [&] {
        // rowAt gives -1 below the last row, and such a click leaves the current cell as it was.
        // Otherwise column 0 becomes current, the column mShape_Grid gives no width.
        const int iRow = grdSession->rowAt(iY);
        if (iRow >= 0)
            grdSession->setCurrentCell(iRow, 0);
    });
}

void frmScoreBoard::cmdMenu_Click() {
    gTrap("frmScoreBoard: cmdMenu_Click", [&] {
        gStop_Inactivity_Timer();
        // Asks for the dialog only if it is already loaded, so opening the menu does not create
        // one just to hide it.
        if (frmColorAdjust* dialog = gfrmColorAdjust_If_Loaded(); dialog && dialog->isVisible())
            dialog->hide();
        // The buttons must be loaded before gActivate below, because the menu form may still hold
        // those of an earlier use.
        mLoad_Menu();
        cmdMenu->hide();
        gfrmMenu().gActivate(miTask_Position, 5);
    });
}

// Rebuilds the button list from the board's present state each time the menu is opened, so the
// entries offered can follow the order, border, next-attempt and platform settings.
void frmScoreBoard::mLoad_Menu() {
    gTrap("frmScoreBoard: mLoad_Menu", [&] {
        frmMenu& menu = gfrmMenu();
        menu.gRemove_All_Buttons();
        ScoreBoardMenuState s;
        s.iTask_Position = miTask_Position;
        s.iMy_Task = miMy_Task;
        s.bShow_Next_Attempt = mbShow_Next_Attempt;
        s.bHas_Border = mbHas_Border;
        s.iTask_Window_Count = giTask_Window_Count;
        // isHidden reflects an explicit hide of the label itself; isVisible would also be false
        // whenever the whole window is not shown.
        s.bPlatform_Visible = !lblPlatform->isHidden();
        for (const MenuButton& b : gSB_Menu_Buttons(s))
            menu.gAdd_Button(b.sCaption, b.lColor);
        // Refreshes the text, colours and size while the label is hidden, so that "Show Platform
        // Name", which only calls show, brings up the current name.
        if (lblPlatform->isHidden())
            gSet_Platform_Name();
    });
}

// Matches the selection by exact, case-sensitive text. Whatever matches no branch falls through to
// gbLaunch_Task_Window, so a new menu entry needs its own branch here or it will be taken for a
// task to launch.
void frmScoreBoard::gExecute_Menu_Selection(const std::string& sSelection) {
    gTrap("frmScoreBoard: Execute_Menu_Selection", [&] {
        const std::string& s = sSelection;
        if (s == "View Network Status") {
            gfrmNet_Client().gActivate();
        } else if (s == "View USB Devices") {
            gCall(gDisplay_Hooks.gShow_USB_Devices);
        } else if (s == "Launch Task Window") {
            // The two submenu choices reload the menu form with other buttons and activate it
            // again.
            gLoad_Launch_SubMenu();
            gfrmMenu().gActivate(miTask_Position, 10);
        } else if (s == "Change to New Task") {
            gLoad_Change_Task_SubMenu(miMy_Task);
            gfrmMenu().gActivate(miTask_Position, 10);
        } else if (s == "Attempt Board") {
            gChange_Task_to(miTask_Position, 4);
        } else if (s == "Simple Attempt Board") {
            gChange_Task_to(miTask_Position, 5);
        } else if (s == "Display Clock") {
            gChange_Task_to(miTask_Position, 8);
        } else if (s == "Decision Lights Board") {
            gChange_Task_to(miTask_Position, 9);
        } else if (s == "Loader Board") {
            gChange_Task_to(miTask_Position, 10);
        } else if (s == "Broadcast Board") {
            gChange_Task_to(miTask_Position, 11);
        } else if (s == "Lift Order") {
            // Tasks 6 and 7 share this window, so switching between them refills the grid in place
            // instead of going through gChange_Task_to.
            mOrder_Switch(6);
        } else if (s == "Start # Order") {
            mOrder_Switch(7);
        } else if (s == "Show Next Attempt") {
            mNext_Attempt_Option(true);
        } else if (s == "Hide Next Attempt") {
            mNext_Attempt_Option(false);
        } else if (s == "Remove Window Border") {
            mSet_Border(false);
        } else if (s == "Restore Window Border") {
            mSet_Border(true);
        } else if (s == "Set Flag Folder") {
            gSet_Flag_Folder();
        } else if (s == "Hide Platform Name") {
            lblPlatform->hide();
        } else if (s == "Show Platform Name") {
            lblPlatform->show();
        } else if (s == "Adjust Window Colors") {
            mActivate_ColorAdjust_Form();
        } else {
            gbLaunch_Task_Window(s);
        }
    });
}

// Changes the order shown without a new gInitialize, so each place that records the task must be
// updated here: the member, the label, the shared task tables and, when connected, the network.
void frmScoreBoard::mOrder_Switch(int16_t iTask) {
    miMy_Task = iTask;
    // gInitialize reads the task back from this label, so it has to agree with miMy_Task.
    lblMy_Task->setText(QString::number(iTask));
    const size_t s = static_cast<size_t>(miTask_Position);
    // A negative position becomes a huge value in the cast and fails this test, as does one past
    // the end of the table.
    if (s < giTask_Numbers.size()) {
        giTask_Numbers[s] = iTask;
        gsTask_Codes[s] = gsTask_Number_to_Code(iTask);
    }
    // With no athletes the grid is left as it is; the new order takes effect at the next copy.
    if (giAthlete_Count > 0) {
        if (iTask == 6)
            gCopy_Current_to_SBR();
        else
            gCopy_Current_to_SBS();
    }
    if (gbTLY_Connected)
        gTransmit_My_ID();
    // The fit comes last because it sets heights and fonts on the rows as the copy has left them.
    gAdjust_Display_Size_Parameters();
}

// The flag is set first because the steps after it depend on it: the repaint, the refill by the
// copy for the current order, and the saved parameter text.
void frmScoreBoard::mNext_Attempt_Option(bool bShow) {
    mbShow_Next_Attempt = bShow;
    gSet_Display_Colors();
    if (miMy_Task == 6)
        gCopy_Current_to_SBR();
    else if (miMy_Task == 7)
        gCopy_Current_to_SBS();
    mSave_Task_Parameters();
}

// Keeps the choice in the label from which mSet_Task_Specific_Features reads it, so it survives
// another gInitialize of this window.
void frmScoreBoard::mSave_Task_Parameters() {
    lblTask_Parameters->setText(QString::fromStdString(gsSB_Task_Parameters(mbShow_Next_Attempt)));
}

// The flag is kept because mLoad_Menu passes it on when the border entry of the menu is chosen.
void frmScoreBoard::mSet_Border(bool bBorder) {
    mbHas_Border = bBorder;
    gSet_Window_Border(this, bBorder);
}

} // namespace ty
