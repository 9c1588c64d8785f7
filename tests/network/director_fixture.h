#pragma once
// A master with the Director link, a Director played at the byte level, and the session files
// of the data folder written and read back as bytes.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/wiring.h"
#include "engine/athlete_data_string.h"
#include "engine/data_folder_checks.h"
#include "engine/lift_order.h"
#include "engine/officials_roster.h"
#include "engine/pending_saves.h"
#include "engine/session_files.h"
#include "engine/session_names.h"
#include "engine/text_files.h"
#include "network/director_link.h"
#include "network/director_officials.h"
#include "network/master_fixture.h"
#include "support/data_folder_room_swap.h"

namespace ty::test {

// The data folder's disk pulled out, played as the station's checks play it while bGone: each read
// of the folder asked for is refused with the station's box (one box a refusal, so that a second
// look shows), each write in the folder fails as on a mount that is gone. Both checks are put back
// as they were at the end.
struct FolderGone {
    bool bGone = true;

    static EngineError gone() {
        return {68, "Device unavailable (the disk or share holding the data folder is no longer mounted)"};
    }
    RoomSwap<DataFolderReachCheck> reach{&DataFolderRoom::bReachable, [this] {
                                             if (bGone)
                                                 gShow_Error_Box(kData_Folder_Not_Read_Title,
                                                                 gsData_Folder_Not_Read_Text(gone()));
                                             return !bGone;
                                         }};
    RoomSwap<DataFolderWriteCheck> write{&DataFolderRoom::bMay_Write, [this](EngineError& error) {
                                             if (bGone)
                                                 error = gone();
                                             return !bGone;
                                         }};
};

class DirectorNet : public MasterNet {
protected:
    void SetUp() override {
        MasterNet::SetUp();
        gWire_Director_Link();
    }

    // Session 3 on RED stored and opened: lots 21 to 23, start numbers 1 to 3, in lift order.
    void mOpen_Red_Session() {
        mStore(3, "RED", "_D",
               {mAthlete(3, "RED", 21, "Alpha", 100), mAthlete(3, "RED", 22, "Bravo", 105),
                mAthlete(3, "RED", 23, "Charlie", 110)});
        ASSERT_TRUE(gRead_Session(3, "RED"));
        gTidy_and_Sort_CURRENT();
        gWrite_Current();
        fake.clear();
    }

    FakeStation& mDirector(int n = 5) { return mIdentify(n, "DIR", "zuvi"); }

    // Items from the station, handled by the master before this returns.
    void mSend(FakeStation& st, const std::vector<std::string>& items) {
        for (const std::string& s : items)
            st.mSend_Item(s);
        mWait_Handled(st);
    }

    static AthleteRecord mAthlete(int16_t iSession, const std::string& sPlatform, int16_t iLot,
                                  const std::string& sFamily, float sngSN1 = 100, float sngCJ1 = 120) {
        AthleteRecord a;
        a.iSession = iSession;
        a.sPlatform = sPlatform;
        a.iLot = iLot;
        a.iStart_Number = static_cast<int16_t>(iLot - 20);
        a.sSex = "m";
        a.sGiven_Name = "Given";
        a.sFamily_Name = sFamily;
        a.sDisplay_Name = sFamily + " Given";
        a.iBirth_Year = 2000;
        a.sAge_Group = "Sr.";
        a.sngBody_Weight = 80.5f;
        a.sCategory = "81";
        a.sGroup = "A";
        a.sNation = "XYZ";
        a.sngSN1_Declaration = sngSN1;
        a.sngCJ1_Declaration = sngCJ1;
        return a;
    }
    static std::string mLine(const AthleteRecord& a) {
        std::string s;
        gWrite_Athlete_Data_to_String(a, s);
        return s;
    }

    static std::string mPath(int16_t iSession, const std::string& sPlatform, const std::string& sSuffix) {
        return gsSession_FileName(iSession, sPlatform, gsData_Folder, sSuffix);
    }
    static std::string mBytes(const std::string& sPath) {
        std::ifstream in(sPath, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void mWrite_Bytes(const std::string& sPath, const std::string& sBytes) {
        std::ofstream out(sPath, std::ios::binary | std::ios::trunc);
        out << sBytes;
    }
    // A file's lines; every line must end with CR LF.
    static std::vector<std::string> mLines(const std::string& sPath) {
        const std::string sAll = mBytes(sPath);
        std::vector<std::string> lines;
        std::size_t i = 0;
        while (i < sAll.size()) {
            const std::size_t j = sAll.find("\r\n", i);
            EXPECT_NE(j, std::string::npos) << sPath << ": a line without CR LF";
            if (j == std::string::npos)
                break;
            lines.push_back(sAll.substr(i, j - i));
            i = j + 2;
        }
        return lines;
    }
    static std::vector<AthleteRecord> mGroup_File(const std::string& sPath) {
        std::vector<AthleteRecord> rows;
        for (const std::string& s : mLines(sPath)) {
            AthleteRecord a;
            EXPECT_TRUE(gExtract_Athlete_Data_from_String(s, a)) << s;
            rows.push_back(a);
        }
        return rows;
    }
    static std::vector<std::string> mFamilies(const std::vector<AthleteRecord>& rows) {
        std::vector<std::string> out;
        for (const AthleteRecord& a : rows)
            if (!a.sDisplay_Name.empty())
                out.push_back(a.sFamily_Name);
        return out;
    }
    static const AthleteRecord* mBy_Lot(const std::vector<AthleteRecord>& rows, int16_t iLot) {
        for (const AthleteRecord& a : rows)
            if (a.iLot == iLot && !a.sDisplay_Name.empty())
                return &a;
        return nullptr;
    }
    // A stored group file as another program would leave it.
    static void mStore(int16_t iSession, const std::string& sPlatform, const std::string& sSuffix,
                       const std::vector<AthleteRecord>& rows) {
        std::string s;
        for (const AthleteRecord& a : rows)
            s += mLine(a) + "\r\n";
        mWrite_Bytes(mPath(iSession, sPlatform, sSuffix), s);
    }
    static void mStore_Lines(const std::string& sPath, const std::vector<std::string>& lines) {
        std::string s;
        for (const std::string& l : lines)
            s += l + "\r\n";
        mWrite_Bytes(sPath, s);
    }
    std::vector<std::string> mFolder_Names() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // No write left a temporary file behind.
    void mExpect_No_Temporary_Files() const {
        for (const std::string& s : mFolder_Names())
            EXPECT_TRUE(s.find(".tmp") == std::string::npos && s[0] != '.') << s;
    }
    static bool mbHas(const std::vector<std::string>& list, const std::string& s) {
        return std::find(list.begin(), list.end(), s) != list.end();
    }
    // The titles of the boxes shown, in order.
    std::vector<std::string> mBox_Titles() const {
        std::vector<std::string> titles;
        for (const std::string& e : fake.errors)
            titles.push_back(e.substr(0, e.find('|')));
        return titles;
    }
    bool mbError_Has(const std::string& sPart) const {
        return std::any_of(fake.errors.begin(), fake.errors.end(),
                           [&](const std::string& e) { return e.find(sPart) != std::string::npos; });
    }
};

} // namespace ty::test
