#pragma once
// A display window under test: a data folder of its own, the reference screen, message boxes
// caught, the engine's outward calls recorded, the engine's state fresh, and every window
// gone again after the test.

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "displays/frm_score_board.h"
#include "engine/athlete_record.h"
#include "platform/message_box.h"
#include "support/recording_services.h"

namespace ty::test {

class DisplaysTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A score board of task iTask (6 or 7) entered in slot iSlot as the shell enters it,
    // with its parameter text, and initialised (not activated).
    frmScoreBoard* gNew_Score_Board(int16_t iTask, int16_t iSlot, const std::string& sParameters = "");

    // A client's group: the athletes followed by one empty record; the phase as given.
    static void gSet_Client_Group(const std::vector<AthleteRecord>& athletes, int16_t iStatus);

    std::string gsFolder() const { return dir.path().toStdString(); }
    std::string gsRead_File(const std::string& sPath) const;
    void gWrite_File(const std::string& sPath, const std::string& sText) const;
    static void gSave_Picture(QWidget* window, const std::string& sName);
    static void gProcess_Deletes();

    QTemporaryDir dir;
    RecordingServices fake;
    std::vector<MsgBoxRequest> boxes;
};

// An athlete of a group with a name, start number, class and the two openers asked for.
AthleteRecord gAthlete(int16_t iStart, const std::string& sName, float sngSN_Request = 0,
                       float sngCJ_Request = 0);

} // namespace ty::test
