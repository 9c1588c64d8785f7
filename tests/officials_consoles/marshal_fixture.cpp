/*
 * Sets up a Marshal station for one test and takes it down again, and gives the tests helpers to
 * load a group, click grid cells and read them back. The station lives in program-wide globals and
 * handlers, so whatever SetUp or a helper puts there has to be put back by TearDown, or it would
 * reach the next test. A group is loaded before the window is started if the station is to hold it
 * as its session. Calls to the engine's services collect in the recorder, which is emptied once
 * the window is up.
 */
#include "marshal_fixture.h"

#include <QCoreApplication>
#include <QTest>

#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "network/client_hooks.h"
#include "officials_consoles/marshal_access.h"
#include "officials_consoles/marshal_hooks.h"
#include "platform/colors.h"
#include "platform/program_windows.h"
#include "platform/screen.h"
#include "shell/network_globals.h"
#include "shell/network_hooks.h"
#include "shell/officials_roles.h"
#include "shell/shell_hooks.h"
#include "shell/station_globals.h"
#include "shell/tally_master_state.h"
#include "shell/task_slots.h"
#include "support/role_start.h"
#include "support/screenshots.h"

namespace ty::test {

// The label is a child of the card, so Qt deletes it with the card.
RecordingCard::RecordingCard() {
    lblStartNumber = new QLabel(this);
}

void RecordingCard::gActivate(int16_t iStart) {
    calls.push_back("gActivate(" + std::to_string(iStart) + ")");
    lblStartNumber->setText(QString::number(iStart));
    show();
}

void RecordingCard::gDeactivate() {
    calls.push_back("gDeactivate()");
    lblStartNumber->clear();
    hide();
}

void MarshalTest::SetUp() {
    ASSERT_TRUE(dir.isValid());
    gSet_Screen_Size_Pixels(QSize(1680, 1050));
    // The handler captures this fixture, so TearDown has to replace it before the fixture is gone.
    gSet_MsgBox_Handler([this](const MsgBoxRequest& r) {
        boxes.push_back(r);
        return MsgBoxAnswer::Ok;
    });
    gSet_Quit_Handler([] {});
    // The station's own globals, the display push and the master console's steps stay real.
    gKeep_Station_Services(gWire_Program_Recording(fake));
    // No master is on the line: the start's and the stop's steps towards one are only noted.
    gRecord_Client_Network([this](const char* sStep) { network_steps.push_back(sStep); });
    gInitialize_Global_Variables();
    // Folder and task number are set after the globals are initialised, so that the initialising
    // cannot overwrite them.
    gsData_Folder = dir.path().toStdString();
    giMy_Task = 1;
}

void MarshalTest::TearDown() {
    // The flag is up only while the windows are being unloaded, and is lowered again for the next
    // test.
    gbUnloading_All_Forms = true;
    for (QWidget* w : gLoaded_Windows())
        gUnload_Window(w);
    gbUnloading_All_Forms = false;
    // Windows waiting for a deferred delete are destroyed here, while the program's services are
    // still wired.
    gProcess_Deletes();
    gCard_Form = nullptr;
    gUnwire_Program();
    gClear_Task_Slots();
    gfrmMarshal = nullptr;
    giMy_Task = -1;
    gbMAR_Connected = false;
    gbNotification_Shown = false;
    gbNotification_Attached = true;
    gSet_Quit_Handler({});
    gSet_MsgBox_Handler({});
    gSet_Screen_Size_Pixels(QSize());
    gInitialize_Global_Variables();
}

// Uses EXPECT because GoogleTest's ASSERT macros need a void function; after a failed start the
// caller may therefore receive null.
frmMarshal* MarshalTest::gStart_Window() {
    // A group loaded before stands for the session the master sends once the station has joined.
    gStart_Role_Holding_Session(1);
    auto* w = qobject_cast<frmMarshal*>(gfrmMarshal.data());
    EXPECT_NE(w, nullptr) << "the Marshal's start made no Marshal window";
    EXPECT_EQ(gTask_Windows[0], w);
    fake.clear();
    return w;
}

// The athletes are listed by rising snatch opener (100, 105, 110), which puts the start numbers in
// the order 4, 9, 2. A grid row therefore cannot be taken for a start number.
void MarshalTest::gLoad_Group() {
    auto athlete = [](int16_t iStart, const std::string& sName, float sngSN, float sngCJ) {
        AthleteRecord a;
        a.iStart_Number = iStart;
        a.iLot = iStart;
        a.sSex = "m";
        a.sFamily_Name = sName;
        a.sGiven_Name = "Given";
        a.sDisplay_Name = sName + " Given";
        a.iAge = 25;
        a.sAge_Group = "Sr.";
        a.sCategory = "89";
        a.sNation = "GER";
        a.sTeam = "Germany";
        a.sngBody_Weight = 88.5f;
        a.sngSN1_Declaration = sngSN;
        a.sngCJ1_Declaration = sngCJ;
        return a;
    };
    gCURRENT = {athlete(4, "OSMUNDRE", 100, 120), athlete(9, "MIRVELENKO", 105, 130),
                athlete(2, "KRESTOVAL", 110, 140)};
    // Has to match the number of records put in gCURRENT above.
    giAthlete_Count = 3;
    giCompetition_Status = 2;
    giSession_Number = 7;
    gsSession_Platform = "RED";
}

RecordingCard* MarshalTest::gCard() {
    auto* card = new RecordingCard;
    gRegister_Window(card);
    gCard_Form = card;
    return card;
}

// Positions are relative to the viewport, so the click goes there and not to the table itself. A
// column at 100 that is 60 wide is clicked at 130; the cell has to be scrolled into view.
void MarshalTest::gClick_Cell(frmMarshal* w, int iRow, int iCol, Qt::MouseButton button) {
    QTableWidget* g = w->grdSession;
    const QPoint p(g->columnViewportPosition(iCol) + g->columnWidth(iCol) / 2,
                   g->rowViewportPosition(iRow) + g->rowHeight(iRow) / 2);
    QTest::mouseClick(g->viewport(), button, Qt::NoModifier, p);
}

// A cell without an item reads as an empty string, just like an item with no text.
std::string MarshalTest::gsCell(const frmMarshal* w, int iRow, int iCol) {
    const QTableWidgetItem* item = w->grdSession->item(iRow, iCol);
    return item ? item->text().toStdString() : std::string();
}

// Returns -1 when the cell has no item.
int32_t MarshalTest::glCell_Text_Color(const frmMarshal* w, int iRow, int iCol) {
    const QTableWidgetItem* item = w->grdSession->item(iRow, iCol);
    return item ? glColor_Value(item->foreground().color()) : -1;
}

// An item whose background was never set does not give -1: Qt's default brush has the colour
// black.
int32_t MarshalTest::glCell_Back_Color(const frmMarshal* w, int iRow, int iCol) {
    const QTableWidgetItem* item = w->grdSession->item(iRow, iCol);
    return item ? glColor_Value(item->background().color()) : -1;
}

std::vector<std::string> MarshalTest::gsSent() const {
    return fake.only({"gCLIENT_Transmit_to_TLY"});
}

// Runs pending deleteLater calls at once, for all objects, since the test has no event loop of its
// own to return to.
void MarshalTest::gProcess_Deletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void MarshalTest::gSave_Picture(QWidget* window, const std::string& sName) {
    gSave_Screenshot(*window, sName);
}

} // namespace ty::test
