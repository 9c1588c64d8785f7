/*
 * Puts a whole station into a known state around each test and takes it down again. The station
 * lives in globals, so SetUp installs handlers, resets hooks, variables and slots, and points the
 * station at temporary folders; TearDown unloads the windows first and then puts the globals back.
 * In between, tests start boards through gStart_Board, which repeats the steps of a role start,
 * and fill the current group through gSet_Group. The remaining helpers write small picture and
 * text files, read them back, and push Qt's deferred deletions through without an event loop.
 */
#include "attempt_boards/board_fixture.h"

#include <QCoreApplication>
#include <fstream>
#include <sstream>

#include "app/wiring.h"
#include "attempt_boards/board_hooks.h"
#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "platform/program_windows.h"
#include "platform/screen.h"
#include "platform/twips.h"
#include "shell/display_push.h"
#include "shell/frm_timers.h"
#include "shell/shell_hooks.h"
#include "shell/station_globals.h"
#include "shell/station_settings.h"
#include "shell/task_slots.h"
#include "support/screenshots.h"

namespace ty::test {

void BoardTest::SetUp() {
    // A failed assertion here skips the test body, but TearDown still runs, so TearDown must cope
    // with a half-finished setup.
    ASSERT_TRUE(data.isValid());
    ASSERT_TRUE(flags.isValid());
    gSet_Screen_Size_Pixels(QSize(1680, 1050));
    // The handler captures this fixture, so TearDown has to remove it before the fixture is
    // destroyed.
    gSet_MsgBox_Handler([this](const MsgBoxRequest& r) {
        boxes.push_back(r);
        return MsgBoxAnswer::Ok;
    });
    gSet_Quit_Handler([] {});
    gShell_Hooks = ShellHooks{};
    gBoard_Hooks = BoardHooks{};
    gInitialize_Global_Variables();
    gClear_Task_Slots();
    // The data folder is stored without a closing slash, while gsFlags() adds one to the flag
    // folder.
    gsData_Folder = data.path().toStdString();
    gsFlag_Folder = gsFlags();
    gbBoard_Delay_Elapsed = true;
    gWire_Display_Push();
}

void BoardTest::TearDown() {
    // Windows go first, while the hooks, handlers and screen size they may still use are in place.
    gUnload_All();
    gShell_Hooks = ShellHooks{};
    gBoard_Hooks = BoardHooks{};
    gClear_Task_Slots();
    gsFlag_Folder.clear();
    gbBoard_Delay_Elapsed = true;
    if (frmTimers* t = gfrmTimers_If_Loaded())
        t->tmrBoard_Change_Delay->stop();
    gSet_Quit_Handler({});
    gSet_MsgBox_Handler({});
    gSet_Screen_Size_Pixels(QSize());
    gInitialize_Global_Variables();
}

// The slot must be free and within the table: it is used as an index unchecked, and the window
// count rises on each call. A task other than 4 or 5 yields the broadcast board.
DisplayBoard* BoardTest::gStart_Board(int16_t iTask, int16_t iSlot, bool bDesign_Size) {
    DisplayBoard* w = nullptr;
    if (iTask == 4)
        w = new frmAttemptBoard;
    else if (iTask == 5)
        w = new frmAttemptBoardSmall;
    else
        w = new frmBroadcastBoard;
    const size_t s = static_cast<size_t>(iSlot);
    gTask_Windows[s] = w;
    giTask_Numbers[s] = iTask;
    gsTask_Codes[s] = iTask == 4 ? "ATT" : iTask == 5 ? "ATS" : "WEB";
    ++giTask_Window_Count;
    // The board's own labels carry its task and slot numbers, and are filled before gInitialize
    // runs.
    w->lblMy_Task->setText(QString::number(iTask));
    w->lblTask_Position->setText(QString::number(iSlot));
    w->gInitialize();
    w->gActivate();
    if (bDesign_Size)
        gSet_Inner_Twips(w, gDesign_Size(iTask));
    return w;
}

// Sizes are in twips, 15 to the pixel on the reference screen, so 16080 x 10950 is 1072 x 730
// pixels.
QSizeF BoardTest::gDesign_Size(int16_t iTask) {
    if (iTask == 11)
        return QSizeF(frmBroadcastBoard::kDesign_Width, frmBroadcastBoard::kDesign_Height);
    return QSizeF(16080, 10950);
}

AthleteRecord BoardTest::gAthlete(int16_t iStart, const std::string& sName) {
    AthleteRecord r;
    r.iStart_Number = iStart;
    r.sDisplay_Name = sName;
    r.sFamily_Name = sName;
    r.sGiven_Name = "Given " + sName;
    r.sTeam = "Team " + sName;
    r.sNation = "N" + std::to_string(iStart);
    r.sAge_Group = "Senior";
    r.sCategory = "M73";
    r.iSN_Next_Attempt = 1;
    r.sngSN_Requested_Weight = 100;
    r.iCJ_Next_Attempt = 1;
    r.sngCJ_Requested_Weight = 130;
    return r;
}

void BoardTest::gSet_Group(const std::vector<AthleteRecord>& rows, int16_t iStatus) {
    gCURRENT = rows;
    giAthlete_Count = static_cast<int16_t>(rows.size());
    // An empty group still leaves one blank record, so row 0 can be read, while giAthlete_Count
    // stays 0.
    if (gCURRENT.empty())
        gCURRENT.assign(1, AthleteRecord{});
    giCompetition_Status = iStatus;
}

void BoardTest::gWrite_Jpeg(const std::string& sName, int iWidth, int iHeight, QColor color) const {
    QImage image(iWidth, iHeight, QImage::Format_RGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(QString::fromStdString(gsFlags() + sName), "JPG"));
}

namespace {

// Codes of iBits bits, least significant bit first, as a GIF image's data takes them.
class BitWriter {
public:
    // A new byte is opened only when a bit is due, so no empty byte trails the data. For example,
    // 4, 0, 0 at three bits each fill the first byte with 0x04 and put the ninth bit into a second
    // byte.
    void put(int iCode, int iBits) {
        for (int b = 0; b < iBits; ++b) {
            if (miUsed == 8) {
                mBytes.push_back(0);
                miUsed = 0;
            }
            if (mBytes.empty()) {
                mBytes.push_back(0);
                miUsed = 0;
            }
            mBytes.back() = static_cast<char>(mBytes.back() | (((iCode >> b) & 1) << miUsed));
            ++miUsed;
        }
    }
    const std::string& bytes() const { return mBytes; }

private:
    std::string mBytes;
    int miUsed = 8;
};

// Low byte first, as GIF stores its numbers: 300 becomes 0x2C, 0x01.
void mPut16(std::string& s, int i) {
    s.push_back(static_cast<char>(i & 0xFF));
    s.push_back(static_cast<char>((i >> 8) & 0xFF));
}

} // namespace

void BoardTest::gWrite_Gif(const std::string& sName, int iWidth, int iHeight) const {
    // One colour (red) over the whole picture; the data restarts its code table every two
    // pixels so that every code stays three bits wide.
    std::string gif = "GIF89a";
    mPut16(gif, iWidth);
    mPut16(gif, iHeight);
    // The explicit lengths keep the zero bytes, at which a plain C string would end.
    gif += std::string("\x80\x00\x00", 3);             // global table of 2 colours
    gif += std::string("\xFF\x00\x00\x00\x00\x00", 6); // red, black
    gif.push_back(',');
    mPut16(gif, 0);
    mPut16(gif, 0);
    mPut16(gif, iWidth);
    mPut16(gif, iHeight);
    gif.push_back('\x00');
    const int kMin_Code_Size = 2, kClear = 4, kEnd = 5;
    gif.push_back(static_cast<char>(kMin_Code_Size));
    BitWriter bits;
    const int iPixels = iWidth * iHeight;
    // A 5 x 3 picture has 15 pixels: 8 clears, 15 pixel codes and the end code make 24 codes, or
    // 72 bits in 9 bytes. The last round has one pixel when the count is odd.
    for (int p = 0; p < iPixels; p += 2) {
        bits.put(kClear, 3);
        bits.put(0, 3);
        if (p + 1 < iPixels)
            bits.put(0, 3);
    }
    bits.put(kEnd, 3);
    const std::string& data = bits.bytes();
    // A block's length is a single byte, hence at most 255 bytes each; the zero length after the
    // loop ends the list.
    for (size_t i = 0; i < data.size(); i += 255) {
        const std::string block = data.substr(i, 255);
        gif.push_back(static_cast<char>(block.size()));
        gif += block;
    }
    gif.push_back('\x00');
    gif.push_back(';');
    gWrite_Text(gsFlags() + sName, gif);
}

void BoardTest::gWrite_Text(const std::string& sPath, const std::string& sText) const {
    std::ofstream out(sPath, std::ios::binary);
    out << sText;
}

// A file that cannot be opened reads as an empty string.
std::string BoardTest::gsRead_Text(const std::string& sPath) const {
    std::ifstream in(sPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void BoardTest::gProcess_Deletes() {
    // deleteLater only posts an event, and processEvents outside a running loop leaves it waiting,
    // so it is sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BoardTest::gUnload_All() {
    gbUnloading_All_Forms = true;
    for (QWidget* w : gLoaded_Windows())
        gUnload_Window(w);
    gbUnloading_All_Forms = false;
    gProcess_Deletes();
}

void BoardTest::gSave_Picture(QWidget* window, const std::string& sName) {
    gSave_Screenshot(*window, sName);
}

} // namespace ty::test
