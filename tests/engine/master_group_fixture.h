#pragma once
// A master with an open session of a few athletes, a data folder of its own, and the
// recording fake wrapped so that tests can see the state at the moment of each outward call.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/athlete_arrays.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/lift_order.h"
#include "engine/session_files.h"
#include "engine/session_names.h"
#include "support/recording_services.h"
#include "support/temporary_folder.h"

namespace ty::test {

class MasterGroup : public ::testing::Test {
protected:
    RecordingServices fake;
    // A test that runs SetUp again makes a new folder; the one before goes with it.
    std::optional<TemporaryFolder> temporary;
    std::filesystem::path folder;
    // For every "[AIU]": the start number in the row sent and the lift order, at the time.
    std::vector<int16_t> aiu_starts;
    std::vector<std::string> order_at_aiu;
    // The session files as they stood when the displays were pushed.
    std::string current_at_push, session_at_push;
    int push_count = 0;
    bool wrapped = false;

    void SetUp() override {
        gInitialize_Global_Variables();
        giMy_Task = 0;
        gbDemo_Mode = false;
        temporary.emplace("ty_recording_");
        folder = temporary->path();
        ASSERT_FALSE(folder.empty());
        gsData_Folder = folder.string();
        giSession_Number = 3;
        gsSession_Platform = "RED";
        gCURRENT.clear();
        if (wrapped)
            return;
        wrapped = true;

        auto aiu = gServices.gTLY_Transmit_Athlete_to_All_Clients;
        gServices.gTLY_Transmit_Athlete_to_All_Clients = [this, aiu](int16_t iRow) {
            aiu_starts.push_back(iRow >= 0 && static_cast<size_t>(iRow) < gCURRENT.size()
                                     ? gCURRENT[iRow].iStart_Number
                                     : int16_t{-1});
            order_at_aiu.push_back(mOrder());
            aiu(iRow);
        };
        auto push = gServices.gCopy_Current_to_Display;
        gServices.gCopy_Current_to_Display = [this, push](int16_t iSlot, bool bForce) {
            current_at_push = mCurrent_File();
            session_at_push = mSession_File();
            ++push_count;
            push(iSlot, bForce);
        };
    }

    void TearDown() override { temporary.reset(); }

    AthleteRecord& mAdd(int16_t iStart, const std::string& sFamily, float sngSN1, float sngCJ1) {
        AthleteRecord a;
        a.iSession = 3;
        a.sPlatform = "RED";
        a.iLot = static_cast<int16_t>(iStart + 20);
        a.iStart_Number = iStart;
        a.sSex = "m";
        a.sGiven_Name = "Given";
        a.sFamily_Name = sFamily;
        a.sDisplay_Name = sFamily + " Given";
        a.iBirth_Year = 2000;
        a.iAge = 26;
        a.sAge_Group = "Sr.";
        a.sngBody_Weight = 80.5f;
        a.sCategory = "81";
        a.sGroup = "A";
        a.sNation = "XYZ";
        a.sngSN1_Declaration = sngSN1;
        a.sngCJ1_Declaration = sngCJ1;
        gCURRENT.push_back(a);
        return gCURRENT.back();
    }

    // Opens the group as the master holds it: counted, combined for the places, in lift
    // order, files written.
    void mOpen() {
        giAthlete_Count = static_cast<int16_t>(gCURRENT.size());
        mPrepare_Session();
        gTidy_and_Sort_CURRENT();
        mWrite_Files();
        fake.clear();
        aiu_starts.clear();
        order_at_aiu.clear();
        current_at_push.clear();
        session_at_push.clear();
        push_count = 0;
    }
    void mWrite_Files() {
        gWrite_Current();
        gWrite_Session(giSession_Number, gsSession_Platform, false, false);
    }

    AthleteRecord& mRow(int16_t iStart) {
        for (AthleteRecord& a : gCURRENT)
            if (a.iStart_Number == iStart)
                return a;
        ADD_FAILURE() << "no row with start number " << iStart;
        return gCURRENT[0];
    }

    static std::string mOrder() {
        std::string s;
        for (const AthleteRecord& a : gCURRENT)
            if (!a.sDisplay_Name.empty())
                s += (s.empty() ? "" : ",") + std::to_string(a.iStart_Number);
        return s;
    }

    static std::string mRead(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string mCurrent_File() const { return mRead(folder / gsCURRENT_FILE_NAME); }
    std::string mSession_File() const {
        return mRead(gsSession_FileName(giSession_Number, gsSession_Platform, gsData_Folder, "_D"));
    }

    // The operation's fixed tail held: the athlete went out before the re-sort, and the
    // files were rewritten after the displays were pushed.
    void mExpect_Sent_Then_Sorted_Pushed_Saved(int16_t iStart, const std::string& sOrder_Before) {
        ASSERT_EQ(aiu_starts.size(), 1u);
        EXPECT_EQ(aiu_starts[0], iStart) << "the row sent holds the changed athlete";
        EXPECT_EQ(order_at_aiu[0], sOrder_Before) << "sent before the re-sort";
        ASSERT_EQ(push_count, 1);
        const std::string sCurrent = mCurrent_File(), sSession = mSession_File();
        EXPECT_NE(current_at_push, sCurrent) << "working copy written after the push";
        EXPECT_NE(session_at_push, sSession) << "session file written after the push";
        EXPECT_EQ(sCurrent, sSession) << "both hold the group as it now stands";
    }
};

} // namespace ty::test
