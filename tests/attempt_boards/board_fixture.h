#pragma once
// A station with display boards under test: the reference screen (1680 x 1050 pixels), a data
// folder and a flag folder of its own, message boxes and the end of the program caught, the
// engine's outward calls recorded except the display push and the boards' hold, which are the
// station's real ones, and every window gone again after the test.

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "attempt_boards/frm_attempt_board.h"
#include "attempt_boards/frm_attempt_board_small.h"
#include "attempt_boards/frm_broadcast_board.h"
#include "engine/athlete_record.h"
#include "platform/message_box.h"
#include "support/recording_services.h"

namespace ty::test {

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A board of task 4, 5 or 11 in slot iSlot (0 to 2) as the role start leaves it: in the
    // slot table, set up and activated; then (bDesign_Size) at its design client size.
    DisplayBoard* gStart_Board(int16_t iTask, int16_t iSlot, bool bDesign_Size = true);
    frmAttemptBoard* gStart_Detailed(int16_t iSlot = 1) {
        return static_cast<frmAttemptBoard*>(gStart_Board(4, iSlot));
    }
    frmAttemptBoardSmall* gStart_Simple(int16_t iSlot = 1) {
        return static_cast<frmAttemptBoardSmall*>(gStart_Board(5, iSlot));
    }
    frmBroadcastBoard* gStart_Broadcast(int16_t iSlot = 1, bool bDesign_Size = true) {
        return static_cast<frmBroadcastBoard*>(gStart_Board(11, iSlot, bDesign_Size));
    }
    // The client area a board of task iTask is designed for.
    static QSizeF gDesign_Size(int16_t iTask);

    // A group in gCURRENT, row 0 the athlete up; giAthlete_Count its size.
    static AthleteRecord gAthlete(int16_t iStart, const std::string& sName);
    static void gSet_Group(const std::vector<AthleteRecord>& rows, int16_t iStatus);

    // Picture files in the flag folder: a JPEG, a GIF (w x h pixels), or a file that is none.
    std::string gsFlags() const { return flags.path().toStdString() + "/"; }
    void gWrite_Jpeg(const std::string& sName, int iWidth, int iHeight, QColor color = Qt::blue) const;
    void gWrite_Gif(const std::string& sName, int iWidth, int iHeight) const;
    void gWrite_Text(const std::string& sPath, const std::string& sText) const;
    std::string gsRead_Text(const std::string& sPath) const;

    static void gProcess_Deletes();
    static void gUnload_All();
    static void gSave_Picture(QWidget* window, const std::string& sName);

    QTemporaryDir data;
    QTemporaryDir flags;
    RecordingServices fake;
    std::vector<MsgBoxRequest> boxes;
};

} // namespace ty::test
