#include "shell/role_windows.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "engine/engine_state.h"
#include "engine/error_report.h"
#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/program_windows.h"
#include "platform/twips.h"
#include "shell/banner_table.h"
#include "shell/board_roles.h"
#include "shell/error_trap.h"
#include "shell/master_role.h"
#include "shell/officials_roles.h"
#include "shell/station_globals.h"
#include "shell/task_table.h"
#include "shell/window_scaling.h"

namespace ty {

TaskWindow* gNew_TallyMaster_Window() {
    if (gRole_Window_Hooks.gNew_TallyMaster)
        return gRole_Window_Hooks.gNew_TallyMaster();
    return new frmRole_Placeholder;
}

TaskWindow* gNew_Marshal_Window() {
    if (gRole_Window_Makers.gMarshal)
        return gRole_Window_Makers.gMarshal();
    if (gRole_Window_Hooks.gNew_Marshal)
        return gRole_Window_Hooks.gNew_Marshal();
    return new frmRole_Placeholder;
}

TaskWindow* gNew_Jury_Window() {
    if (gRole_Window_Makers.gJury)
        return gRole_Window_Makers.gJury();
    if (gRole_Window_Hooks.gNew_Jury)
        return gRole_Window_Hooks.gNew_Jury();
    return new frmRole_Placeholder;
}

TimeKeeperWindow* gNew_TimeKeeper_Window() {
    if (gRole_Window_Hooks.gNew_TimeKeeper)
        return gRole_Window_Hooks.gNew_TimeKeeper();
    throw EngineError{91, "Object variable or With block variable not set"};
}

TaskWindow* gNew_Board_Window(int16_t iTask) {
    if (gRole_Window_Makers.gBoard)
        return gRole_Window_Makers.gBoard(iTask);
    if (gRole_Window_Hooks.gNew_Board)
        return gRole_Window_Hooks.gNew_Board(iTask);
    return new frmRole_Placeholder;
}

void PlaceholderBanners::gUpdate(QLabel* lblBanners, int16_t iMsgNumber, const std::string& sMessage,
                                 bool bHide) {
    const bool bMinor = iMsgNumber >= 1 && iMsgNumber <= 7;
    const bool bMajor = iMsgNumber >= 11 && iMsgNumber <= 25;
    if (!bMinor && !bMajor)
        return;
    if (bHide) {
        mShown.erase(iMsgNumber);
    } else {
        std::string sText = bMinor ? gMinor_Banner(iMsgNumber).sText : gMajor_Banner(iMsgNumber).sText;
        auto it = mShown.find(iMsgNumber);
        // A given message wins, then the text already shown, then the table's. Banner 12 shown
        // with "A" and then again with an empty message keeps "A"; once hidden, its entry is gone
        // and an empty message brings the table's text.
        if (!sMessage.empty())
            sText = sMessage;
        else if (it != mShown.end())
            sText = it->second;
        mShown[iMsgNumber] = sText;
    }
    QStringList lines;
    // The map is ordered by number, so banner 3 stands above banner 12 whichever was shown first.
    for (const auto& [iNumber, sText] : mShown)
        lines << QString::fromLatin1(sText);
    lblBanners->setText(lines.join('\n'));
}

namespace {

QLabel* mNew_Label(QWidget* w, const char* sName, double dPoints, int32_t lColor) {
    auto* l = new QLabel(w);
    l->setObjectName(sName);
    l->setFont(gFont("Arial", dPoints, true));
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    gSet_Text_Color(l, lColor);
    return l;
}

// The stand-in's look: its notice, and below it the banners it is asked to show.
void mDress(QWidget* w, QLabel*& lblNotice, QLabel*& lblBanners) {
    w->setObjectName("frmRole_Placeholder");
    gSet_Back_Color(w, 0x404040);
    lblNotice = mNew_Label(w, "lblNotice", 14, 0xFFFFFF);
    lblNotice->setFont(gFont("Arial", 14));
    lblBanners = mNew_Label(w, "lblBanners", 16, 0x00FFFF);
    auto* layout = new QVBoxLayout(w);
    layout->addWidget(lblNotice);
    layout->addWidget(lblBanners);
}

void mInitialize(TaskWindow* w, QLabel* lblNotice) {
    QString sName = QString::fromLatin1(gsTask_Number_to_Name(w->giMy_Task_Number()));
    w->setWindowTitle(sName);
    lblNotice->setText("The " + sName +
                       " window is not part of this build yet.\n\nClose this window to stop the role.");
    gGet_Screen_Resolution(w);
    float f = gsngScreen_Factor();
    // A factor of 0.5 gives 6000 by 3000 twips.
    gSet_Outer_Twips(w, QSizeF(12000 * f, 6000 * f));
}

} // namespace

frmRole_Placeholder::frmRole_Placeholder() {
    mDress(this, lblNotice, lblBanners);
}

void frmRole_Placeholder::gInitialize() {
    mInitialize(this, lblNotice);
}

void frmRole_Placeholder::gActivate() {
    gCentre_on_Screen(this);
    show();
}

void frmRole_Placeholder::gDeactivate() {
    const int16_t iTask = giMy_Task_Number();
    // Task 2 falls to the default and stops nothing.
    switch (iTask) {
    case 0:
        gStop_TallyMaster();
        break;
    case 1:
        gStop_Marshal();
        break;
    case 3:
        // The stop unloads this window, which can lead back here; disabling it first makes a
        // second call do nothing. It is not enabled again, as each start makes a new window.
        if (isEnabled()) {
            setEnabled(false);
            gStop_Jury();
        }
        break;
    default:
        if (iTask >= 4 && iTask <= 11 && isEnabled()) {
            setEnabled(false);
            gStop_Board(iTask, giMy_Slot());
        }
        break;
    }
}

void frmRole_Placeholder::gReduce_Window_Size() {
    // A maximised window has to return to its normal state before a size of its own can hold.
    setWindowState(Qt::WindowNoState);
    gGet_Screen_Resolution(this);
    gSet_Outer_Twips(this, QSizeF(glScreen_Width * 3.0 / 5.0, glScreen_Height * 3.0 / 5.0));
}

void frmRole_Placeholder::closeEvent(QCloseEvent* event) {
    mClose(event, "frmRole_Placeholder", [this] {
        const int16_t iTask = giMy_Task_Number();
        // A board is stopped directly, whether or not the window is still enabled; the other tasks
        // go through gDeactivate and its checks.
        if (iTask >= 4 && iTask <= 11)
            gStop_Board(iTask, giMy_Slot());
        else
            gDeactivate();
    });
}

} // namespace ty
