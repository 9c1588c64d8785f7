#pragma once
// A Marshal station under test: a data folder of its own, a screen of the size the test
// chooses, message boxes caught, the engine's sends recorded, the notification window and the
// display push real, a stand-in athlete card that records how it is used, and every window
// gone again after the test.

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "cards/card_window.h"
#include "engine/athlete_record.h"
#include "officials_consoles/frm_marshal.h"
#include "platform/message_box.h"
#include "support/recording_services.h"
#include "support/role_start.h"

namespace ty::test {

// An athlete card that only records its operations: "gActivate(3)", "gDeactivate()".
class RecordingCard : public CardWindow {
    Q_OBJECT
public:
    RecordingCard();
    void gInitialize() override { calls.push_back("gInitialize()"); }
    void gActivate(int16_t iStart) override;
    void gDeactivate() override;
    std::vector<std::string> calls;
};

class MarshalTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The Marshal's window as the role's own start leaves it in slot 0, the program wired; a
    // group loaded before is the session the station then holds.
    frmMarshal* gStart_Window();
    // A group of three in lift order, the snatch under way (status 2), session 7 on "RED".
    void gLoad_Group();
    // The card stand-in, put in gCard_Form.
    RecordingCard* gCard();
    // A left or right click on the middle of a grid cell.
    static void gClick_Cell(frmMarshal* w, int iRow, int iCol, Qt::MouseButton button = Qt::LeftButton);
    static std::string gsCell(const frmMarshal* w, int iRow, int iCol);
    static int32_t glCell_Text_Color(const frmMarshal* w, int iRow, int iCol);
    static int32_t glCell_Back_Color(const frmMarshal* w, int iRow, int iCol);
    // The calls the engine made to gCLIENT_Transmit_to_TLY, in order.
    std::vector<std::string> gsSent() const;
    static void gProcess_Deletes();
    static void gSave_Picture(QWidget* window, const std::string& sName);

    QTemporaryDir dir;
    StillClock clock;
    RecordingServices fake;
    std::vector<MsgBoxRequest> boxes;
    // The steps towards the master the role's start and stop took, by name.
    std::vector<std::string> network_steps;
};

} // namespace ty::test
