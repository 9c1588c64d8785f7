/*
 * Runs the Jury's window: it shows the clock, the last attempt and the decision lights, and turns
 * button clicks into hook calls or items for the master. The lights have two stages, since mPanel
 * works out the colours and mPaint_Lights copies them to the labels. Summonses, the technical stop
 * and the challenge live in shared globals, with the button captions and colours kept in step.
 * gInitialize must set the window up before most clicks have an effect, and gJUR_One_Second must
 * be called each second for the countdowns to end summonses and reset the panel.
 */
#include "officials_consoles/frm_jury.h"

#include <QCloseEvent>
#include <QResizeEvent>
#include <map>
#include <utility>

#include "engine/colon_fields.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/error_report.h"
#include "officials_consoles/jury_box.h"
#include "officials_consoles/jury_hooks.h"
#include "officials_consoles/jury_last_lift.h"
#include "officials_consoles/jury_layout.h"
#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/program_windows.h"
#include "platform/twips.h"
#include "shell/banner_raising.h"
#include "shell/clock_rules.h"
#include "shell/error_trap.h"
#include "shell/frm_timers.h"
#include "shell/officials_roles.h"
#include "shell/station_globals.h"

namespace ty {

namespace {

constexpr int32_t kWindow_Blue = 0xFF0000;
// Each two-state button has an idle and an active colour, which mLook applies together with its
// caption.
constexpr int32_t kTech_Stop_Idle = 0x00FFFF;
constexpr int32_t kTech_Stop_Active = 0x00FF00;
constexpr int32_t kSummon_TC_Idle = 0xFFFF80;
constexpr int32_t kSummon_TC_Active = 0x00FF00;
constexpr int32_t kReferee_Idle = 0xFFFF80;
constexpr int32_t kReferee_Summoned = 0xC000C0;
constexpr int32_t kChallenge_Idle = 0x00DDDD;
constexpr int32_t kChallenge_Active = 0x00FF00;

// These captions are also state: the click handlers compare the button's text with them to decide
// between starting and ending. Text set from anywhere else would make the next click do the wrong
// one.
const char* const kTech_Stop_Caption = "Tech Stop";
const char* const kResume_Caption = "Resume";
const char* const kSummon_TC_Caption = "Summon TC";
const char* const kRelease_TC_Caption = "Release TC";
const char* const kChallenge_Caption = "Challenge";
const char* const kResolve_Caption = "Resolve";

QPushButton* mButton(QWidget* parent, const char* sName, const char* sCaption, int32_t lBack) {
    auto* b = new QPushButton(QString::fromLatin1(sCaption), parent);
    b->setObjectName(QString::fromLatin1(sName));
    // A click leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    gSet_Back_Color(b, lBack);
    return b;
}

QLabel* mLabel(QWidget* parent, const char* sName, const char* sCaption) {
    auto* l = new QLabel(QString::fromLatin1(sCaption), parent);
    l->setObjectName(QString::fromLatin1(sName));
    return l;
}

QFrame* mFrame(QWidget* parent, const char* sName, int32_t lBack) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(sName));
    f->setFrameShape(QFrame::NoFrame);
    gSet_Back_Color(f, lBack);
    return f;
}

QGroupBox* mGroup(QWidget* parent, const char* sName, const char* sCaption) {
    auto* g = new QGroupBox(QString::fromLatin1(sCaption), parent);
    g->setObjectName(QString::fromLatin1(sName));
    gSet_Back_Color(g, kWindow_Blue);
    gSet_Text_Color(g, 0xFFFFFF);
    return g;
}

QLabel* mLight(QWidget* parent, const char* sName, const char* sCaption) {
    QLabel* l = mLabel(parent, sName, sCaption);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    gSet_Back_Color(l, kLight_Dark);
    gSet_Text_Color(l, 0x000000);
    return l;
}

// Created hidden, so an empty banner does not show before there is a message.
QLabel* mBanner_Label(QWidget* parent, const char* sName, const char* sCaption, int32_t lBack) {
    QLabel* l = mLabel(parent, sName, sCaption);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    l->setLineWidth(1);
    gSet_Back_Color(l, lBack);
    l->hide();
    return l;
}

// A null sCaption keeps the present text; the referee buttons use this, since their numbers stay
// the same in both states.
void mLook(QPushButton* b, const char* sCaption, int32_t lBack) {
    if (sCaption)
        b->setText(QString::fromLatin1(sCaption));
    gSet_Back_Color(b, lBack);
}

} // namespace

// The controls made here are children of the window or of one of its frames, so Qt destroys them
// with it. The layout needs every one of them to exist, and the signals are connected last.
frmJury::frmJury() {
    setObjectName("frmJury");
    setWindowTitle("JURY");
    gSet_Back_Color(this, kWindow_Blue);
    gSet_Text_Color(this, 0xFFFFFF);
    setFont(gFont("Arial", 14.25));

    cmdMenu = mButton(this, "cmdMenu", "Menu", 0xFFC0C0);
    cmdDutyRoster = mButton(this, "cmdDutyRoster", "Officials", 0x00FF00);
    cmdReset = mButton(this, "cmdReset", "Reset", 0x8080FF);
    cmdTechStop = mButton(this, "cmdTechStop", kTech_Stop_Caption, kTech_Stop_Idle);
    cmdSummonTC = mButton(this, "cmdSummonTC", kSummon_TC_Caption, kSummon_TC_Idle);
    cmdChallenge = mButton(this, "cmdChallenge", kChallenge_Caption, kChallenge_Idle);

    fraSession = mFrame(this, "fraSession", kWindow_Blue);
    lblSessiontitle = mLabel(fraSession, "lblSessiontitle", "Session:");
    lblSession = mLabel(fraSession, "lblSession", "");
    lblPlatformTitle = mLabel(fraSession, "lblPlatformTitle", "Platform:");
    lblPlatform = mLabel(fraSession, "lblPlatform", "");
    for (QLabel* l : {lblSessiontitle, lblPlatformTitle})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    chkReset = new QCheckBox("Automatic reset after 15 seconds", this);
    chkReset->setObjectName("chkReset");
    chkReset->setLayoutDirection(Qt::RightToLeft);
    chkReset->setFocusPolicy(Qt::NoFocus);
    gSet_Back_Color(chkReset, kWindow_Blue);
    gSet_Text_Color(chkReset, 0xFFFFFF);

    fraClock = mFrame(this, "fraClock", kWindow_Blue);
    fraClock->setAutoFillBackground(false);
    lblClock = mLabel(fraClock, "lblClock", "");
    lblClock->setAlignment(Qt::AlignCenter);
    gSet_Back_Color(lblClock, 0xFFFFFF);
    gSet_Text_Color(lblClock, 0x000000);
    lblInitialClock = mLabel(fraClock, "lblInitialClock", "");
    lblInitialClock->setAlignment(Qt::AlignCenter);
    gSet_Text_Color(lblInitialClock, 0x000000);

    fraJuryDecision = mGroup(this, "fraJuryDecision", "Jury Decisions");
    // The summon buttons take their numbers from the front of this list too. The jurists' captions
    // are replaced by mApply_Jury_Size at set-up.
    const char* const kJurist_Captions[5] = {"1", "2", "3", "4", "5"};
    for (size_t i = 0; i < lblJuristDecision.size(); ++i)
        lblJuristDecision[i] = mLight(fraJuryDecision, "lblJuristDecision", kJurist_Captions[i]);
    fraRefereeDecision = mGroup(this, "fraRefereeDecision", "Referee  Decisions");
    for (QLabel*& l : lblRefereeDecision)
        l = mLight(fraRefereeDecision, "lblRefereeDecision", "");
    fraSummon = mGroup(this, "fraSummon", "Summon Referee");
    for (size_t i = 0; i < cmdSummon_Ref.size(); ++i)
        cmdSummon_Ref[i] = mButton(fraSummon, "cmdSummon_Ref", kJurist_Captions[i], kReferee_Idle);

    // Stays hidden until gCopy_Current_to_JUR finds an attempt that could be reversed.
    cmdReverse = mButton(this, "cmdReverse", "Reverse Decision", 0x00FFFF);
    cmdReverse->hide();
    lblMostRecent = mLabel(this, "lblMostRecent", "");
    lblMostRecent->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    gSet_Text_Color(lblMostRecent, 0x000000);
    lblMostRecent->hide();
    lblJuryBox = mLabel(this, "lblJuryBox", "Jury Box Attached");
    lblJuryBox->setAlignment(Qt::AlignCenter);
    gSet_Back_Color(lblJuryBox, 0xC0FFFF);
    gSet_Text_Color(lblJuryBox, 0x000000);
    lblJuryBox->hide();

    fraMsgMajor = mFrame(this, "fraMsgMajor", 0xC0FFFF);
    fraMsgMajor->hide();
    lblMsgMajor.push_back(mBanner_Label(fraMsgMajor, "lblMsgMajor", "", 0xC0FFFF));
    lblRemoveMsgMajor.push_back(mBanner_Label(fraMsgMajor, "lblRemoveMsgMajor", "X", 0x00FFFF));
    fraMsgMinor = mFrame(this, "fraMsgMinor", 0xC0FFFF);
    fraMsgMinor->hide();
    lblMsg.push_back(mBanner_Label(fraMsgMinor, "lblMsg", "", 0x00FFFF));
    lblRemoveMsg.push_back(mBanner_Label(fraMsgMinor, "lblRemoveMsg", "X", 0x00FFFF));
    for (QLabel* l : {lblMsgMajor[0], lblRemoveMsgMajor[0], lblMsg[0], lblRemoveMsg[0]})
        gSet_Text_Color(l, 0x000000);

    // Gives mFocus_Away a place to put the keyboard focus; it has no frame and the window's colour
    // so that it does not stand out.
    txtDummyFocus = new QLineEdit(this);
    txtDummyFocus->setObjectName("txtDummyFocus");
    txtDummyFocus->setFrame(false);
    gSet_Back_Color(txtDummyFocus, kWindow_Blue);

    for (QLabel* l : {lblMy_Task, lblTask_Position, lblTask_Parameters})
        l->hide();

    mLay_Out_Design();

    connect(cmdTechStop, &QPushButton::clicked, this, &frmJury::cmdTechStop_Click);
    connect(cmdSummonTC, &QPushButton::clicked, this, &frmJury::cmdSummonTC_Click);
    // The handler counts referees from 1, so the button at index 0 passes 1.
    for (size_t i = 0; i < cmdSummon_Ref.size(); ++i)
        connect(cmdSummon_Ref[i], &QPushButton::clicked, this,
                [this, i] { cmdSummon_Ref_Click(static_cast<int>(i) + 1); });
    connect(cmdChallenge, &QPushButton::clicked, this, &frmJury::cmdChallenge_Click);
    connect(cmdReverse, &QPushButton::clicked, this, &frmJury::cmdReverse_Click);
    connect(cmdReset, &QPushButton::clicked, this, &frmJury::cmdReset_Click);
    connect(cmdDutyRoster, &QPushButton::clicked, this, &frmJury::cmdDutyRoster_Click);
    // Bound to clicked, which setChecked does not emit, so ticking the box from code during set-up
    // does not run the handler.
    connect(chkReset, &QCheckBox::clicked, this, &frmJury::chkReset_Click);
    connect(cmdMenu, &QPushButton::clicked, this, &frmJury::cmdMenu_Click);
}

// Every control at its design place and font, the client area at its design size: each set-up
// scales from here, so a window set up again does not scale twice.
void frmJury::mLay_Out_Design() {
    // The key is the control's design name and index: 0 for a single control, 1 upwards for a
    // member of an array. New controls must be entered here, or their design entry finds nothing
    // to place.
    std::map<std::pair<std::string, int>, QWidget*> controls{
        {{"cmdMenu", 0}, cmdMenu},
        {{"cmdDutyRoster", 0}, cmdDutyRoster},
        {{"cmdReset", 0}, cmdReset},
        {{"cmdTechStop", 0}, cmdTechStop},
        {{"cmdSummonTC", 0}, cmdSummonTC},
        {{"cmdChallenge", 0}, cmdChallenge},
        {{"fraSession", 0}, fraSession},
        {{"lblSessiontitle", 0}, lblSessiontitle},
        {{"lblSession", 0}, lblSession},
        {{"lblPlatformTitle", 0}, lblPlatformTitle},
        {{"lblPlatform", 0}, lblPlatform},
        {{"chkReset", 0}, chkReset},
        {{"fraClock", 0}, fraClock},
        {{"lblClock", 0}, lblClock},
        {{"lblInitialClock", 0}, lblInitialClock},
        {{"fraJuryDecision", 0}, fraJuryDecision},
        {{"fraRefereeDecision", 0}, fraRefereeDecision},
        {{"fraSummon", 0}, fraSummon},
        {{"cmdReverse", 0}, cmdReverse},
        {{"lblMostRecent", 0}, lblMostRecent},
        {{"lblJuryBox", 0}, lblJuryBox},
        {{"fraMsgMajor", 0}, fraMsgMajor},
        {{"lblMsgMajor", 1}, lblMsgMajor[0]},
        {{"lblRemoveMsgMajor", 1}, lblRemoveMsgMajor[0]},
        {{"fraMsgMinor", 0}, fraMsgMinor},
        {{"lblMsg", 1}, lblMsg[0]},
        {{"lblRemoveMsg", 1}, lblRemoveMsg[0]},
        {{"lblMy_Task", 0}, lblMy_Task},
        {{"lblTask_Position", 0}, lblTask_Position},
        {{"lblTask_Parameters", 0}, lblTask_Parameters},
        {{"txtDummyFocus", 0}, txtDummyFocus},
    };
    // Array positions start at 0 and design indexes at 1, so lblJuristDecision[4] is looked up
    // under index 5.
    for (size_t i = 0; i < 5; ++i)
        controls[{"lblJuristDecision", static_cast<int>(i) + 1}] = lblJuristDecision[i];
    for (size_t i = 0; i < 3; ++i) {
        controls[{"lblRefereeDecision", static_cast<int>(i) + 1}] = lblRefereeDecision[i];
        controls[{"cmdSummon_Ref", static_cast<int>(i) + 1}] = cmdSummon_Ref[i];
    }
    gSet_Inner_Twips(this, QSizeF(kJury_Design_Width, kJury_Design_Height));
    for (const JuryControlDesign& d : gJury_Design()) {
        auto it = controls.find({d.sName, d.iIndex});
        // A design entry with no matching control is passed over.
        if (it == controls.end())
            continue;
        gPlace_Control(it->second, d.dLeft, d.dTop, d.dWidth, d.dHeight);
        // Without a font name in the design the control keeps the font it has.
        if (d.sFont)
            it->second->setFont(gFont(QString::fromLatin1(d.sFont), d.dPoints, d.bBold));
    }
}

// Lifecycle.

void frmJury::gInitialize() {
    gTrap("frmJury: gInitialize", [&] {
        // Scaling must be off before the design layout changes the window's size, or resizeEvent
        // would rescale controls that are just being put at their design places.
        mScaling.mbResize_Enabled = false;
        mLay_Out_Design();
        miMy_Task = giMy_Task_Number();
        miTask_Position = giMy_Slot();
        lblClock->setText(QString::fromStdString(gsClock_Text(giClock_Minutes, giClock_Seconds)));
        lblInitialClock->setText(
            QString::fromStdString(gsClock_Text(giClock_Set_Minutes, giClock_Set_Seconds)));
        mSet_Task_Specific_Features();
        mMsg_Numbers_Specific_to_Task();
        mSet_Initial_Dimensions();
        gStop_Inactivity_Timer();
    });
}

void frmJury::mSet_Task_Specific_Features() {
    gTrap("frmJury: mSet_Task_Specific_Features", [&] {
        // While this is false the guarded click handlers return at once, so a half set-up window
        // does not act on them. It becomes true only as the last step, and an error on the way
        // leaves those buttons without effect.
        mbFeatures_Set = false;
        cmdReverse->hide();
        lblMostRecent->hide();
        lblMostRecent->clear();
        gJUR_Reset();
        // gJUR_Reset releases only the referees marked as summoned. This loop releases all three
        // whatever their flags say, so every button starts idle with its countdown at 0.
        for (int16_t i = 1; i <= 3; ++i)
            gJUR_Release_Referee(i);
        chkReset->setChecked(gbJury_Auto_Reset);
        mApply_Jury_Size();
        lblSession->clear();
        lblPlatform->clear();
        mbFeatures_Set = true;
    });
}

void frmJury::gActivate() {
    gTrap("frmJury: gActivate", [&] {
        gMsg_Update_Display(11, "", false);
        setEnabled(true);
        showMaximized();
        // The box may have come into or gone out of service since the label was last set, so it is
        // read afresh at each opening.
        gSet_JuryBox_Status();
    });
}

void frmJury::gDeactivate() {
    gTrap("frmJury: gDeactivate", [&] {
        // The enabled state doubles as the sign that the role is running, so a second call does
        // nothing. It is cleared before gStop_Jury, which may therefore lead back here without
        // looping.
        if (!isEnabled())
            return;
        setEnabled(false);
        gStop_Jury();
    });
}

void frmJury::gReduce_Window_Size() {
    gTrap("frmJury: gReduce_Window_Size", [&] {
        // The window has to leave the maximized state first for a size of its own to apply. It
        // then gets three fifths of the screen each way: 20000 by 15000 twips gives 12000 by 9000.
        setWindowState(Qt::WindowNoState);
        gGet_Screen_Resolution(this);
        gSet_Outer_Twips(this, QSizeF(glScreen_Width * 3.0 / 5.0, glScreen_Height * 3.0 / 5.0));
    });
}

void frmJury::closeEvent(QCloseEvent* event) {
    mClose(event, "frmJury", [] { gStop_Jury(); });
}

// Signals.

void frmJury::cmdTechStop_Click() {
    if (!mbFeatures_Set)
        return;
    gTrap("frmJury: cmdTechStop_Click", [&] {
        // The caption tells which way the click goes. The hook's argument is false to begin the
        // stop and true to end it, as with the other hooks that have a release flag.
        if (cmdTechStop->text() == kTech_Stop_Caption) {
            gbJury_Tech_Stop = true;
            gCall(gJUR_Hooks.gJUR_Tech_Stop, false);
            gMsg_Update_Jury_Tech_Stop();
            mLook(cmdTechStop, kResume_Caption, kTech_Stop_Active);
        } else {
            mResume_Tech_Stop();
        }
    });
}

// Shared by the Resume click and gJUR_Reset. The referee lights go dark for the restart, but the
// jurists' votes are not cleared here; that is left to a full reset.
void frmJury::mResume_Tech_Stop() {
    gbJury_Tech_Stop = false;
    gCall(gJUR_Hooks.gJUR_Tech_Stop, true);
    mPanel.gClear_Referee_Lights();
    mPaint_Lights();
    gMsg_Update_Jury_Tech_Stop();
    mLook(cmdTechStop, kTech_Stop_Caption, kTech_Stop_Idle);
}

void frmJury::cmdSummonTC_Click() {
    if (!mbFeatures_Set)
        return;
    gTrap("frmJury: cmdSummonTC_Click", [&] {
        if (cmdSummonTC->text() == kSummon_TC_Caption) {
            gCall(gJUR_Hooks.gJUR_Summon_TC, false);
            // Starts the countdown that gJUR_One_Second follows; when it runs out the summons is
            // released without a click.
            giTC_Summons_Countdown = kTC_Summons_Seconds;
            gbJury_Summons_TC = true;
            gMsg_Update_Jury_Summons_TC();
            mLook(cmdSummonTC, kRelease_TC_Caption, kSummon_TC_Active);
        } else {
            gJUR_Release_TC();
        }
    });
}

// The button, a panel reset and the end of the countdown all release through here, so the hook,
// the flag, the message and the button change together.
void frmJury::gJUR_Release_TC() {
    gTrap("frmJury: gJUR_Release_TC", [&] {
        gCall(gJUR_Hooks.gJUR_Summon_TC, true);
        gbJury_Summons_TC = false;
        gMsg_Update_Jury_Summons_TC();
        mLook(cmdSummonTC, kSummon_TC_Caption, kSummon_TC_Idle);
    });
}

void frmJury::cmdSummon_Ref_Click(int Index) {
    // Index counts from 1 and the arrays from 0, so anything outside 1 to 3 is refused before it
    // can reach past their ends.
    if (!mbFeatures_Set || Index < 1 || Index > 3)
        return;
    gTrap("frmJury: cmdSummon_Ref_Click", [&] {
        const size_t i = static_cast<size_t>(Index - 1);
        // The flag, not the caption, holds the state here, because the button shows the same
        // number in both.
        gbReferee_Summoned[i] = !gbReferee_Summoned[i];
        if (gbReferee_Summoned[i]) {
            giReferee_Summons_Countdown[i] = kReferee_Summons_Seconds;
            mLook(cmdSummon_Ref[i], nullptr, kReferee_Summoned);
        } else {
            mLook(cmdSummon_Ref[i], nullptr, kReferee_Idle);
        }
        gCall(gJUR_Hooks.gJUR_Summon_Referee, static_cast<int16_t>(Index), gbReferee_Summoned[i],
              kReferee_Summons_Seconds);
        mFocus_Away();
    });
}

// May be called for a referee who is not summoned: the flag and countdown are simply cleared
// again, and the hook is still told of the release.
void frmJury::gJUR_Release_Referee(int16_t iRef) {
    if (iRef < 1 || iRef > 3)
        return;
    gTrap("frmJury: gJUR_Release_Referee", [&] {
        const size_t i = static_cast<size_t>(iRef - 1);
        gbReferee_Summoned[i] = false;
        giReferee_Summons_Countdown[i] = 0;
        gCall(gJUR_Hooks.gJUR_Summon_Referee, iRef, false, int16_t{0});
        mLook(cmdSummon_Ref[i], nullptr, kReferee_Idle);
    });
}

// The hook gets false while the button reads "Challenge" and true while it reads "Resolve", that
// is, when the challenge is to end.
void frmJury::cmdChallenge_Click() {
    if (!mbFeatures_Set)
        return;
    gTrap("frmJury: cmdChallenge_Click", [&] {
        // The button changes only when the master answers.
        gCall(gJUR_Hooks.gJUR_Challenge, cmdChallenge->text() != kChallenge_Caption);
    });
}

// Follows gbChallenge rather than the last click, so a request that is not granted leaves the
// button as it was. The caption set here decides what the next click asks for.
void frmJury::gSet_Challenge_Button() {
    gTrap("frmJury: gSet_Challenge_Button", [&] {
        if (gbChallenge)
            mLook(cmdChallenge, kResolve_Caption, kChallenge_Active);
        else
            mLook(cmdChallenge, kChallenge_Caption, kChallenge_Idle);
    });
}

void frmJury::cmdReverse_Click() {
    gTrap("frmJury: cmdReverse_Click", [&] {
        if (gLift_Sequence.empty())
            return;
        // The newest row is the one reversed. Start number 12, lift 1, attempt 3 goes out as
        // "[JRD]12:1:3", and nothing is changed on this station by the click itself.
        const LiftSequenceRecord& row = gLift_Sequence.back();
        // A row without a positive start number names no lifter, so no request is sent for it.
        if (row.iStart_Number <= 0)
            return;
        gCall(gServices.gCLIENT_Transmit_to_TLY, "[JRD]" + std::to_string(row.iStart_Number) + ":" +
                                                     std::to_string(row.iLift) + ":" +
                                                     std::to_string(row.iAttempt));
    });
}

// Needs no trap of its own around the reset, since gJUR_Reset brings one.
void frmJury::cmdReset_Click() {
    if (!mbFeatures_Set)
        return;
    gJUR_Reset();
    mFocus_Away();
}

void frmJury::cmdDutyRoster_Click() {
    gTrap("frmJury: cmdDutyRoster_Click", [&] {
        // Without a session number above 0 the click does nothing.
        if (giSession_Number > 0)
            gCall(gJUR_Hooks.gActivate_Duty_Roster);
    });
}

void frmJury::chkReset_Click() {
    if (!mbFeatures_Set)
        return;
    gbJury_Auto_Reset = chkReset->isChecked();
    mFocus_Away();
}

void frmJury::mFocus_Away() {
    // Focus is moved only while the window is on screen; set-up and resets can run before it is
    // shown.
    if (isVisible())
        txtDummyFocus->setFocus();
}

// The last attempt taken.

void frmJury::gCopy_Current_to_JUR() {
    gTrap("frmJury: gCopy_Current_to_JUR", [&] {
        const JuryLastLift last = gJury_Last_Lift();
        const bool bShown = !last.sLine.empty();
        lblMostRecent->setText(QString::fromLatin1(last.sLine));
        gSet_Back_Color(lblMostRecent, last.bGood_Lift ? 0x00FF00 : 0x0000FF);
        lblMostRecent->setVisible(bShown);
        cmdChallenge->setVisible(bShown);
        cmdReverse->setVisible(bShown);
    });
}

// The panel.

void frmJury::gJUR_Reset() {
    // Lights and votes are cleared and painted first, then whatever is still outstanding is ended.
    // The flags are tested so that the hooks are not told of releases that never had a summons.
    // Runs from the button, at set-up, after a change of jury size and when the reset countdown
    // ends.
    gTrap("frmJury: gJUR_Reset", [&] {
        mPanel.gClear_Referee_Lights();
        mPanel.gClear_Votes();
        mPaint_Lights();
        if (gbJury_Summons_TC)
            gJUR_Release_TC();
        for (int16_t i = 1; i <= 3; ++i)
            if (gbReferee_Summoned[static_cast<size_t>(i - 1)])
                gJUR_Release_Referee(i);
        if (gbJury_Tech_Stop)
            mResume_Tech_Stop();
        mSend_to_JuryBox(kJuryBox_Reset);
        // Every reset loads the countdown afresh, so a manual reset also puts off the next
        // automatic one.
        giJury_Reset_Countdown = kJury_Reset_Seconds;
    });
}

void frmJury::gProcess_Data_from_JuryBox(const std::string& sTag, const std::string& sData) {
    gTrap("frmJury: gProcess_Data_from_JuryBox", [&] {
        if (sTag != kJuryBox_Votes)
            return;
        std::array<int16_t, 5> iVotes{};
        // Unreadable votes leave by the throw before mPanel is touched, so the earlier votes and
        // lights stay.
        if (!gbRead_Jury_Votes(sData, iVotes))
            throw EngineError{6, "Overflow"};
        // The box is told to flash only when gbTake_Votes says so, but the lights are redrawn
        // after every vote message.
        if (mPanel.gbTake_Votes(iVotes))
            mSend_to_JuryBox(kJuryBox_Flash);
        mPanel.gRedraw_Jurist_Lights();
        mPaint_Lights();
    });
}

void frmJury::gSet_JuryBox_Status() {
    lblJuryBox->setVisible(gbJuryBox_In_Service);
}

void frmJury::gUpdate_Referee_Decision_Lights() {
    gTrap("frmJury: gUpdate_Referee_Decision_Lights", [&] {
        // This changes only the colours held in mPanel; the labels follow with mPaint_Lights.
        mPanel.gPaint_Referee_Lights(giReferee_Decision);
        mPaint_Lights();
    });
}

void frmJury::gJUR_One_Second(int16_t& iTest_Point) {
    // The test point belongs to the caller and is moved on before each step, so after an error it
    // shows which countdown was being handled: 4 the TC, 5 the referees, 6 the panel reset.
    iTest_Point = 4;
    if (gbTC_Summons_Second())
        gJUR_Release_TC();
    iTest_Point = 5;
    for (int i = 0; i < 3; ++i)
        if (gbReferee_Summons_Second(i))
            gJUR_Release_Referee(static_cast<int16_t>(i + 1));
    iTest_Point = 6;
    if (gbJury_Reset_Second())
        gJUR_Reset();
}

// The size is stored first because mApply_Jury_Size reads it. The reset then drops votes that were
// cast under the former size.
void frmJury::mSet_Jury_Size(bool bFive_Person) {
    gbJury_Five_Person = bFive_Person;
    mApply_Jury_Size();
    gJUR_Reset();
}

// All five labels always exist; a smaller jury is made by hiding some and giving the rest new
// captions.
void frmJury::mApply_Jury_Size() {
    const std::array<JuryLight, 5> lights = gJury_Lights_for_Size(gbJury_Five_Person);
    for (size_t i = 0; i < lights.size(); ++i) {
        lblJuristDecision[i]->setText(QString::fromLatin1(lights[i].sCaption));
        lblJuristDecision[i]->setVisible(lights[i].bVisible);
    }
}

// Must follow every change to mPanel's colours, or the window goes on showing the old lights.
void frmJury::mPaint_Lights() {
    for (size_t i = 0; i < lblJuristDecision.size(); ++i)
        gSet_Back_Color(lblJuristDecision[i], mPanel.lJurist_Light[i]);
    for (size_t i = 0; i < lblRefereeDecision.size(); ++i)
        gSet_Back_Color(lblRefereeDecision[i], mPanel.lReferee_Light[i]);
}

void frmJury::mSend_to_JuryBox(const std::string& sData) {
    gCall(gJUR_Hooks.gSend_to_JuryBox, sData);
}

void frmJury::resizeEvent(QResizeEvent* event) {
    TaskWindow::resizeEvent(event);
    // A minimized size says nothing about the layout, and until scaling is switched on a resize
    // must leave the design places alone.
    if (isMinimized() || !mScaling.mbResize_Enabled)
        return;
    gTrap("frmJury: Form_Resize", [&] {
        mScaling.mForm_Resize(this, 0.4);
        // The message frames are fitted after the general scaling, so that it does not undo their
        // places.
        mMsg_Translate_Minor_Frame();
        mMsg_Resize_Major_Frame();
    });
}

} // namespace ty
