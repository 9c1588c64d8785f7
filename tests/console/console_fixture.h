#pragma once
// A master station under test: a data folder of its own (through TYFOLDER), a screen of the
// size the test chooses, message boxes caught, the engine's sends recorded, the display push
// and the master window real, and every window gone again after the test.

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "console/frm_tally_master.h"
#include "engine/athlete_record.h"
#include "platform/message_box.h"
#include "support/recording_services.h"

namespace ty::test {

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the master role from the station selection window, as the operator does.
    frmTallyMaster* gStart_Master(bool bDemo);
    // A master window of its own, initialised in slot 0 but not started as a role.
    frmTallyMaster* gNew_Window();

    // The data folder: TYFOLDER names it whole.
    std::string gsFolder() const { return dir.path().toStdString() + "/Ax_TY"; }
    std::string gsPath(const std::string& sName) const { return gsFolder() + "/" + sName; }
    bool gbExists(const std::string& sName) const;
    std::string gsRead_File(const std::string& sName) const;
    void gWrite_File(const std::string& sName, const std::string& sText) const;
    // One athlete data string a line, CR LF ended.
    void gWrite_Athletes(const std::string& sName, const std::vector<AthleteRecord>& athletes) const;
    // The group as its files hold it, from memory: every named athlete of gCURRENT, a line each.
    static std::string gsGroup_from_Memory();
    static void gSave_Picture(QWidget* window, const std::string& sName);
    static void gProcess_Deletes();

    QTemporaryDir dir;
    RecordingServices fake;
    std::vector<MsgBoxRequest> boxes;
    QByteArray previous_tyfolder;
};

// A named athlete of a group, the rest of the record left empty.
AthleteRecord gAthlete(int16_t iStart, const std::string& sName, float sngSN_Opener, float sngCJ_Opener);
// The group of session iSession on sPlatform: ALPHA, BRAVO and, of 3, CHARLIE.
std::vector<AthleteRecord> gGroup(int16_t iSession, const std::string& sPlatform, std::size_t nAthletes);

} // namespace ty::test
