/*
 * Gives each test a wired station with a temporary data folder and a fixed screen size, and undoes
 * the global state afterwards. SetUp clears the hooks, wires the program and then sets the
 * session; TearDown unloads the windows before it takes the hooks away. Message boxes are answered
 * with Ok and collected in boxes, where a test can check them. Static helpers build records and
 * imitate the operator's choice in a list.
 */
#pragma once
// The officials editor, the duty roster and the awards window on a station wired as the program
// wires it: its own data folder, the reference screen, message boxes caught, an open session.

#include <QComboBox>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "app/program_wiring.h"
#include "cards/card_access.h"
#include "console/frm_tally_master_menu.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "network/client_hooks.h"
#include "officials_consoles/jury_hooks.h"
#include "platform/message_box.h"
#include "platform/program_windows.h"
#include "platform/screen.h"
#include "shell/network_globals.h"
#include "shell/network_hooks.h"
#include "shell/shell_hooks.h"
#include "shell/station_globals.h"
#include "shell/tally_master_state.h"
#include "support/role_start.h"
#include "support/screenshots.h"

namespace ty::test {

class AdminTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failure here leaves SetUp at once; the test body is then skipped, but TearDown still
        // runs.
        ASSERT_TRUE(dir.isValid());
        gSet_Screen_Size_Pixels(QSize(1680, 1050));
        gSet_MsgBox_Handler([this](const MsgBoxRequest& r) {
            boxes.push_back(r);
            return MsgBoxAnswer::Ok;
        });
        mReset_Hooks();
        gWire_Program();
        gInitialize_Global_Variables();
        gInitialize_Network_Globals();
        // Assigned after both initialisers, so these values are the ones the test sees.
        gsData_Folder = dir.path().toStdString();
        giSession_Number = 3;
        gsSession_Platform = "BLUE";
        giMy_Task = 0;
    }

    void TearDown() override {
        // Makes gbClosed_by_Operator false, so task windows close without their operator query. It
        // has to be cleared again, or later tests would never see an operator's close.
        gbUnloading_All_Forms = true;
        for (QWidget* w : gLoaded_Windows())
            gUnload_Window(w);
        gbUnloading_All_Forms = false;
        // Finishes pending deletions while the hooks are still in place.
        mProcess_Events();
        mReset_Hooks();
        gInitialize_Network_Globals();
        giMy_Task = -1;
        // The handler captures this fixture, so it must not outlive it. It stays until here so
        // that boxes raised during unloading are still caught.
        gSet_MsgBox_Handler({});
        gSet_Screen_Size_Pixels(QSize());
    }

    static void mReset_Hooks() {
        gServices = EngineServices{};
        gUnwire_Program();
    }

    static void mProcess_Events() {
        QCoreApplication::processEvents();
        // processEvents alone can leave deleteLater requests waiting when no event loop is
        // running, so they are delivered explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

public:
    // The identifiers come from lID with different prefixes: 7 gives "M7", "I7" and "R7", so a
    // test can tell which one a window shows.
    static TechnicalOfficialRecord mOfficial(int32_t lID, const std::string& sFamily,
                                             const std::string& sGiven, const std::string& sSex = "m",
                                             const std::string& sNation = "GER",
                                             const std::string& sRank = "National") {
        TechnicalOfficialRecord o;
        o.lUnique_ID = lID;
        o.sMember_Number = "M" + std::to_string(lID);
        o.sIntl_ID = "I" + std::to_string(lID);
        o.sReferee_ID = "R" + std::to_string(lID);
        o.sSex = sSex;
        o.sFamily_Name = sFamily;
        o.sGiven_Name = sGiven;
        o.sNation = sNation;
        o.sRank = sRank;
        return o;
    }

    // Session 3 and platform "BLUE" match what SetUp makes current; change them together.
    static DutyRecord mDuty(const std::string& sTitle, const std::string& sCode, int16_t iIntro,
                            int32_t lOfficial = 0) {
        DutyRecord d;
        d.lOfficial_ID = lOfficial;
        d.iSession = 3;
        d.sPlatform = "BLUE";
        d.sTitle = sTitle;
        d.iIntro_Order = iIntro;
        d.sDuty_Code = sCode;
        return d;
    }

    // The operator picks entry i of a list.
    static void mChoose(QComboBox* cbo, int i) {
        // setCurrentIndex doesn't emit activated, which Qt keeps for a user's choice, so the
        // signal is sent by hand.
        cbo->setCurrentIndex(i);
        emit cbo->activated(i);
    }

protected:
    // Binary mode keeps the line ends as written. A file that can't be opened reads as an empty
    // string, just like an empty file.
    std::string mRead_File(const std::string& sName) const {
        std::ifstream in(gsData_Folder + "/" + sName, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // Saves a picture of the window for a look at it.
    static void mSnapshot(QWidget* w, const std::string& sName) { gSave_Screenshot(*w, sName); }

    // Deletes the folder and its files when the fixture is destroyed, which is after TearDown.
    QTemporaryDir dir;
    std::vector<MsgBoxRequest> boxes;
};

} // namespace ty::test
