#pragma once
// A master with an open group and the athlete card on the offscreen screen. The display push
// refreshes a visible card as the master window's refill does; the weight-change warning is
// answered by the test; message boxes are collected.

#include <QCoreApplication>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "cards/card_access.h"
#include "cards/frm_card_standard.h"
#include "console/frm_wt_chg_warning.h"
#include "engine/master_group_fixture.h"
#include "platform/colors.h"
#include "platform/message_box.h"
#include "platform/program_windows.h"
#include "platform/screen.h"
#include "shell/network_globals.h"
#include "shell/network_hooks.h"
#include "shell/shell_hooks.h"
#include "shell/station_globals.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"
#include "support/screenshots.h"

namespace ty::test {

class CardTest : public MasterGroup {
protected:
    enum class Answer { Yes, No, Leave_Open };
    struct WarningSeen {
        std::string sMessage;
        bool bYes_Shown;
        bool bNo_Shown;
        QPoint at; // top-left corner, pixels
    };

    Answer answer = Answer::No;
    std::vector<WarningSeen> warnings;
    std::vector<MsgBoxRequest> boxes;

    void SetUp() override {
        MasterGroup::SetUp();
        gSet_Screen_Size_Pixels(QSize(1680, 1050));
        gSet_MsgBox_Handler([this](const MsgBoxRequest& r) {
            boxes.push_back(r);
            return MsgBoxAnswer::Ok;
        });
        gShell_Hooks = ShellHooks{};
        gTLY_Hooks = TallyMasterHooks{};
        gNet_Hooks = NetworkHooks{};
        gCard_Hooks = CardHooks{};
        gCard_Form = nullptr;
        gbShow_Minimum_Start = false;
        gbMAR_Connected = false;
        gbMarshal_Supreme = false;
        giCompetition_Status = 2;
        auto push = gServices.gCopy_Current_to_Display;
        gServices.gCopy_Current_to_Display = [push](int16_t iSlot, bool bForce) {
            push(iSlot, bForce);
            gRefresh_Visible_Card();
        };
        gSet_WtChgWarning_Handler([this](frmWtChgWarning& w) {
            warnings.push_back({w.lblMessage->text().toStdString(), w.cmdYes->isVisibleTo(&w),
                                w.cmdNo->isVisibleTo(&w), w.frameGeometry().topLeft()});
            if (answer == Answer::Yes && w.cmdYes->isVisible())
                QTest::mouseClick(w.cmdYes, Qt::LeftButton);
            else if (answer != Answer::Leave_Open)
                QTest::mouseClick(w.cmdNo, Qt::LeftButton);
        });
    }

    void TearDown() override {
        gbUnloading_All_Forms = true;
        for (QWidget* w : gLoaded_Windows())
            gUnload_Window(w);
        gbUnloading_All_Forms = false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gCard_Form = nullptr;
        gTask_Windows = {};
        gShell_Hooks = ShellHooks{};
        gTLY_Hooks = TallyMasterHooks{};
        gNet_Hooks = NetworkHooks{};
        gCard_Hooks = CardHooks{};
        gSet_WtChgWarning_Handler({});
        gSet_MsgBox_Handler({});
        gSet_Screen_Size_Pixels(QSize());
        gbMAR_Connected = false;
        gbMarshal_Supreme = false;
        giMy_Task = -1;
        MasterGroup::TearDown();
    }

    // Three athletes in the snatch: 1 opens at 100, 2 at 90 (up first), 3 at 95.
    void mThree_Athletes() {
        mAdd(1, "Alpha", 100, 120);
        mAdd(2, "Bravo", 90, 110);
        mAdd(3, "Charlie", 95, 115);
        mOpen();
    }

    frmCard_Standard& mCard(int16_t iStart) {
        gSet_Card_Type(0);
        gCard_Form->gActivate(iStart);
        return gfrmCard_Standard();
    }

    static void mClick(QWidget* w, Qt::MouseButton button = Qt::LeftButton) { QTest::mouseClick(w, button); }
    static void mClick_Cell(frmCard_Standard& card, int16_t iCell) {
        QTest::mouseClick(card.lblWeight[iCell], Qt::LeftButton);
    }
    static void mPress(QWidget* button, Qt::MouseButton which = Qt::LeftButton) {
        QTest::mousePress(button, which);
    }
    // Types into the open box (its text selected, so typing replaces it) and presses Enter.
    static void mType_Enter(QLineEdit* box, const char* sText) {
        QTest::keyClicks(box, sText);
        QTest::keyClick(box, Qt::Key_Return);
    }

    // A picture of the window, when TY_SCREENSHOTS asks for one.
    static void gSave_Picture(QWidget& window, const char* sName) { gSave_Screenshot(window, sName); }

    static std::string mText(const QLabel* l) { return l->text().toStdString(); }
    static int32_t mBack(const QLabel* cell) {
        return frmCard_Standard::giBack_Style(cell) ? glBack_Color(cell) : -1;
    }
    // The calls of the card's messages to the other stations.
    std::vector<std::string> mSent() const {
        return fake.only({"gTLY_Transmit_Update_to_MAR", "gMAR_Transmit_Update_to_TLY",
                          "gTLY_Transmit_Athlete_to_All_Clients"});
    }
};

} // namespace ty::test
