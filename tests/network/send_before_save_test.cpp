// The items a decision or change produces are with the stations before the master's files
// change. A station here is a plain socket; the moment the first file write begins, the master
// is held there while the test reads what the station holds, so nothing the master does after
// that moment (the rest of the save, the event loop) can have delivered it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "engine/lift_order.h"
#include "engine/lift_recording.h"
#include "engine/session_files.h"
#include "engine/session_names.h"
#include "engine/text_files.h"
#include "engine/withdrawal.h"
#include "master_fixture.h"
#include "shell/clock_setting.h"

namespace ty {
namespace {

// A station played by a plain socket: nothing of it runs in the master's event loop.
struct RawStation {
    int fd = -1;
    std::string sBuffer;
    std::vector<std::string> items;

    ~RawStation() {
        if (fd >= 0)
            ::close(fd);
    }
    bool bConnect(const std::string& sFrom, int32_t lPort) {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, sFrom.c_str(), &local.sin_addr);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(lPort));
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        return ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
               ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    void mSend_Item(const std::string& sItem) {
        const std::string s = sItem + "[EOD]";
        ASSERT_EQ(::send(fd, s.data(), s.size(), MSG_NOSIGNAL), static_cast<ssize_t>(s.size()));
    }
    void mTake() {
        char buf[8192];
        ssize_t n;
        while ((n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT)) > 0)
            sBuffer.append(buf, static_cast<size_t>(n));
        std::string sItem;
        while (gbCut_Item(sBuffer, sItem))
            items.push_back(sItem);
    }
    bool bHolds_Tag(const std::string& sTag) const {
        for (const std::string& s : items)
            if (s.rfind(sTag, 0) == 0)
                return true;
        return false;
    }
    // Reads, without the master's event loop, until every tag is held; the bound only ends a
    // failing test.
    bool bRead_Until_Held(const std::vector<std::string>& tags) {
        for (int i = 0; i < 100; ++i) {
            bool bAll = true;
            for (const std::string& t : tags)
                bAll = bAll && bHolds_Tag(t);
            if (bAll)
                return true;
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, 50);
            mTake();
        }
        return false;
    }
};

std::string msRead_File(const std::string& sPath) {
    std::ifstream in(sPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Case {
    const char* sName;
    void (*change)();
    std::vector<std::string> tags; // what the board must hold when the first file write begins
};

class SendBeforeSave : public test::MasterNet, public ::testing::WithParamInterface<Case> {
protected:
    void TearDown() override {
        gSet_Text_File_Write_Watcher({});
        gServices.gBegin_Send_Burst = nullptr;
        gServices.gEnd_Send_Burst = nullptr;
        test::MasterNet::TearDown();
    }
    void mOpen_Group() {
        giSession_Number = 3;
        gsSession_Platform = "RED";
        gCURRENT.clear();
        mAdd_Athlete(1, "Alpha", 100, 120);
        mAdd_Athlete(2, "Bravo", 105, 125);
        mAdd_Athlete(3, "Charlie", 110, 130);
        giAthlete_Count = 3;
        mPrepare_Session();
        gTidy_and_Sort_CURRENT();
        ASSERT_TRUE(gWrite_Current());
        ASSERT_TRUE(gWrite_Session(giSession_Number, gsSession_Platform, false, false));
    }
    // A board (or another station) identified and through the handshake.
    void mIdentify_Board(RawStation& st, int n, const std::string& sCode = "SBR") {
        const std::string sIP = mStation_IP(n);
        ASSERT_TRUE(st.bConnect(sIP, lPort));
        ASSERT_TRUE(test::gbWait_Until([&] { return mSlot_of(sIP) >= 0; }));
        st.mSend_Item("[HIN]" + sIP + ":station" + std::to_string(n) + ":" + sCode + "::");
        ASSERT_TRUE(test::gbWait_Until([&] {
            st.mTake();
            return st.bHolds_Tag("[PFM]");
        }));
        st.items.clear();
    }
};

TEST_P(SendBeforeSave, EveryStationHoldsTheItemsWhenTheFirstFileWriteBegins) {
    mOpen_Group();
    const bool bBurst = std::string(GetParam().sName).find("burst") != std::string::npos;
    if (bBurst) {
        gServices.gBegin_Send_Burst = [] { gBegin_Send_Burst(); };
        gServices.gEnd_Send_Burst = [] { gEnd_Send_Burst(); };
    }
    RawStation a, b;
    mIdentify_Board(a, 1);
    mIdentify_Board(b, 2);
    const std::string sCurrent = gsData_Folder_File(gsCURRENT_FILE_NAME);
    const std::string sBefore = msRead_File(sCurrent);

    int nWrites = 0;
    bool bA_Held = false, bB_Held = false;
    std::string sAt_First_Write;
    gSet_Text_File_Write_Watcher([&](const std::string&) {
        if (nWrites++ > 0)
            return;
        sAt_First_Write = msRead_File(sCurrent);
        bA_Held = a.bRead_Until_Held(GetParam().tags);
        bB_Held = b.bRead_Until_Held(GetParam().tags);
    });
    GetParam().change();
    gSet_Text_File_Write_Watcher({});

    ASSERT_GT(nWrites, 0) << "the change saved nothing";
    EXPECT_EQ(sAt_First_Write, sBefore) << "the working copy had changed already";
    EXPECT_TRUE(bA_Held);
    EXPECT_TRUE(bB_Held);
    EXPECT_NE(msRead_File(sCurrent), sBefore) << "the save itself still happened";
}

// The Time Keeper is told to set the clock for the next attempt: that instruction is an item of
// the decision too, with the Time Keeper before the master's files change.
TEST_F(SendBeforeSave, TheTimeKeeperHoldsItsClockInstructionWhenTheFirstFileWriteBegins) {
    mOpen_Group();
    gServices.gSet_Clock = [](int16_t iDelay) { gSet_Clock(iDelay); };
    RawStation tk;
    mIdentify_Board(tk, 1, "TMK");
    ASSERT_EQ(giTimeKeeper_Control, 1) << "the Time Keeper station keeps the time";

    int nWrites = 0;
    bool bHeld = false;
    gSet_Text_File_Write_Watcher([&](const std::string&) {
        if (nWrites++ == 0)
            bHeld = tk.bRead_Until_Held({"[SNC]"});
    });
    gGood_Lift();
    gSet_Text_File_Write_Watcher({});

    ASSERT_GT(nWrites, 0) << "the decision saved nothing";
    EXPECT_TRUE(bHeld);
}

void mGood_Lift() {
    gGood_Lift();
}
void mNo_Lift() {
    gNo_Lift();
}
INSTANTIATE_TEST_SUITE_P(
    Changes, SendBeforeSave,
    ::testing::Values(Case{"good_lift", mGood_Lift, {"[LAT]", "[AIU]", "[USQ]"}},
                      Case{"no_lift_burst", mNo_Lift, {"[LAT]", "[AIU]", "[USQ]"}},
                      Case{"withdrawal", [] { gWithdraw(gCURRENT[1].iStart_Number); }, {"[AIU]"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.sName); });

} // namespace
} // namespace ty
