#pragma once
// The two banner panels of a task window that shows them on its own (the boards and displays):
// the strip of minor messages, which slides in from the window's bottom edge (or, where the
// window asks for it, down from its top edge) a scroll tick at a time, and the stack of major
// messages, shown and hidden at once, centred on the window or, where the window asks for it,
// on its top or bottom edge. The minor list holds message 3 in task slot 0 and -1, which no
// request matches, in the other slots; the major list is the window's own, and no major banner
// offers its close box. The panels' controls are children of the window and count among its
// controls, so the window's general rescaling sizes them like the rest.

#include <QFrame>
#include <QLabel>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/task_banners.h"

namespace ty {

struct BannerPanelsLayout {
    enum class Major {
        Centred,
        // A show or hide request puts the stack on the top edge; a re-layout centres it.
        Top_On_Update,
        // A shown stack stands on the bottom edge, after every request and re-layout.
        Bottom_Edge,
    };
    // The strip hangs from the top edge instead of standing on the bottom edge.
    bool bTop_Strip = false;
    Major eMajor = Major::Centred;
    // A text sent with a major request replaces the banner's caption; otherwise a major banner
    // always shows its own text.
    bool bMajor_Takes_Text = true;
};

class BannerPanels {
public:
    // sWindow names the window in error boxes; lNominal_Width and lNominal_Height are the
    // window's recorded inner size, read at every placing.
    BannerPanels(QWidget* window, std::string sWindow, const int32_t& lNominal_Width,
                 const int32_t& lNominal_Height, BannerPanelsLayout layout = {});

    // Element 0 of each panel with its design fonts, hidden. Call after the window's content,
    // so that the panels lie over it.
    void gCreate_Panels();
    void gSet_Major_Update_At_Top(bool bAt_Top);
    // The minor list for the task slot and the given major list (in stacking order); both
    // panels are populated from them.
    void mMsg_Numbers_Specific_to_Task(int16_t iTask_Position, const std::vector<int16_t>& miMajor_Numbers);
    // The nominal geometry in plain twips, after the window was scaled to the screen and
    // before it records its controls.
    void mSet_Initial_Dimensions();

    void gMsg_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide);
    void gScroll(bool& bMovement, bool& bBlink);
    void gBlink(bool bTurn_Off);
    // The strip and the major stack for the window's present size.
    void mMsg_Translate_Nominal_Frame_Parameters();
    void mMsg_Major_Update_Display(int16_t iMsgNumber, const std::string& sMessage, bool bHide);
    void mMsg_Resize_Major_Frame();
    void lblRemoveMsg_Click(int iIndex);
    void lblRemoveMsgMajor_Click(int iIndex);

    QFrame* fraMsgMinor = nullptr;
    std::vector<QLabel*> lblMsg;
    std::vector<QLabel*> lblRemoveMsg;
    QFrame* fraMsgMajor = nullptr;
    std::vector<QLabel*> lblMsgMajor;
    std::vector<QLabel*> lblRemoveMsgMajor;

    const std::vector<int16_t>& giMsg_Numbers() const { return mMsg.miMsg_Numbers; }
    const std::vector<int16_t>& giMsg_State() const { return mMsg.miMsg_State; }
    const std::vector<int16_t>& giMsgMajor_Numbers() const { return mMsg.miMsgMajor_Numbers; }
    const std::vector<int32_t>& glMsg_Top() const { return mMsg.mlMsg_Top; }
    int32_t glMsg_Frame_Height() const { return mMsg.mlMsg_Frame_Height; }

private:
    std::string msWhere(const char* sProcedure) const;
    BannerView mView();
    // A shown stack on the edge the window wants it on, if not centred.
    void mMajor_on_Edge(bool bUpdate);

    QWidget* mWindow;
    std::string msWindow;
    const int32_t& mlNominal_Width;
    const int32_t& mlNominal_Height;
    BannerPanelsLayout mLayout;
    BannerState mMsg;
};

} // namespace ty
