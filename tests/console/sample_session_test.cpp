// The sample session of examples/: its files are exactly what the session writers make, the
// engine reads them back as delivered, and a master opens it from its session manager and
// records a first lift, as the README tells a newcomer to do.

#include <QTest>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "console/athlete_grid_texts.h"
#include "console/frm_session_manager.h"
#include "console/modal_wait.h"
#include "console_fixture.h"
#include "engine/athlete_arrays.h"
#include "engine/engine_state.h"
#include "engine/officials_roster.h"
#include "engine/session_files.h"
#include "sample_session.h"
#include "shell/frm_menu.h"
#include "shell/frm_timers.h"
#include "support/data_folder_wait.h"

namespace ty {
namespace {

namespace fs = std::filesystem;

const fs::path kExamples = TY_EXAMPLES_FOLDER;

std::string mFile_Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::set<std::string> mText_Files(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        if (e.is_regular_file() && e.path().extension() == ".txt")
            names.insert(e.path().filename().string());
    return names;
}

class SampleSession : public test::ConsoleTest {
protected:
    void TearDown() override {
        gSet_Session_Drag_Handler({});
        gSet_Modal_Wait_Handler({});
        ConsoleTest::TearDown();
    }
    // What the README's copy command does: every text file of examples/ into the data folder.
    void mCopy_Sample() const {
        for (const std::string& sName : mText_Files(kExamples))
            fs::copy_file(kExamples / sName, gsPath(sName), fs::copy_options::overwrite_existing);
    }
};

TEST_F(SampleSession, TheFilesAreExactlyWhatTheSessionWritersMake) {
    ASSERT_TRUE(gbWrite_Sample_Session());
    const std::set<std::string> expected{"SESS01RED_D.txt", "SESS01RED_J.txt", "Technical_Officials.txt"};
    EXPECT_EQ(mText_Files(kExamples), expected);
    EXPECT_EQ(mText_Files(gsFolder()), expected);
    for (const std::string& sName : expected)
        EXPECT_EQ(mFile_Bytes(kExamples / sName), gsRead_File(sName))
            << sName << " differs from the writers' output; rewrite it with "
            << "build/examples/generator/make_sample_session examples";
    EXPECT_TRUE(fake.errors.empty());
}

TEST_F(SampleSession, TheEngineReadsItBackAsDelivered) {
    mCopy_Sample();
    std::vector<AthleteRecord> athletes;
    std::vector<DutyRecord> roster;
    ASSERT_TRUE(gRead_Stored_Session(giSAMPLE_SESSION, gsSAMPLE_PLATFORM, athletes));
    ASSERT_TRUE(gRead_Stored_Duty_Roster(giSAMPLE_SESSION, gsSAMPLE_PLATFORM, roster));
    ASSERT_TRUE(gRead_Session(giSAMPLE_SESSION, gsSAMPLE_PLATFORM)); // the officials come with it
    const std::vector<TechnicalOfficialRecord> officials = gTechnical_Officials;

    gFill_Sample_Session();
    EXPECT_EQ(athletes, gPENDING);
    EXPECT_EQ(roster, gDuty_Roster_Received);
    EXPECT_EQ(officials, gTechnical_Officials);
    EXPECT_TRUE(fake.errors.empty());

    // A plausible group: 17 athletes of one session, each within his category's weight and with
    // openers that keep to the 20-kilogram rule; every duty is held by a listed official.
    ASSERT_EQ(athletes.size(), 17u);
    std::set<int16_t> start_numbers;
    for (const AthleteRecord& a : athletes) {
        SCOPED_TRACE(a.sDisplay_Name);
        EXPECT_EQ(a.iSession, giSAMPLE_SESSION);
        EXPECT_EQ(a.sPlatform, gsSAMPLE_PLATFORM);
        start_numbers.insert(a.iStart_Number);
        const float sngLimit = a.sCategory == "73" ? 73 : 81;
        EXPECT_TRUE(a.sngBody_Weight > sngLimit - 8 && a.sngBody_Weight <= sngLimit) << a.sCategory;
        EXPECT_GE(a.sngSN1_Declaration + a.sngCJ1_Declaration, a.sngStart_Total);
        EXPECT_FALSE(a.sTeam.empty());
    }
    EXPECT_EQ(start_numbers.size(), 17u);
    ASSERT_EQ(roster.size(), 14u);
    for (const DutyRecord& d : roster)
        EXPECT_GE(giOfficial_Index_for_UniqueID(d), 0) << d.sTitle;
}

TEST_F(SampleSession, AMasterOpensItFromTheSessionManagerAndRecordsTheFirstLift) {
    mCopy_Sample();
    std::vector<std::string> modal;
    gSet_Modal_Wait_Handler([&](QDialog& d) { modal.push_back(d.objectName().toStdString()); });
    gSet_Session_Drag_Handler([](QDrag&) {}); // pressed and released without moving
    frmTallyMaster* m = gStart_Master(false);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(giSession_Number, 0);

    // Menu, "Open Session": the session manager lists the sample among the stored sessions.
    QTest::mouseClick(m->cmdMenu, Qt::LeftButton);
    QPushButton* open_session = nullptr;
    for (QPushButton* b : gfrmMenu().cmdMenu)
        if (b->text() == "Open Session")
            open_session = b;
    ASSERT_NE(open_session, nullptr);
    QTest::mouseClick(open_session, Qt::LeftButton);
    gfrmTimers().tmrMenu_Execute_Timer();
    frmTransfer& t = gfrmTransfer();
    ASSERT_EQ(modal, std::vector<std::string>{"frmTransfer"});
    ASSERT_EQ(t.lstAvailable->count(), 1);
    QListWidgetItem* item = t.lstAvailable->item(0);
    EXPECT_EQ(item->text(), "1 RED");

    QTest::mouseClick(t.lstAvailable->viewport(), Qt::LeftButton, Qt::NoModifier,
                      t.lstAvailable->visualItemRect(item).center());
    EXPECT_EQ(t.lblSession->text(), "1 RED");
    ASSERT_FALSE(t.cmdOpen->isHidden());
    QTest::mouseClick(t.cmdOpen, Qt::LeftButton);

    EXPECT_FALSE(t.isVisible());
    EXPECT_EQ(giSession_Number, 1);
    EXPECT_EQ(gsSession_Platform, "RED");
    EXPECT_EQ(giAthlete_Count, 17);
    EXPECT_EQ(giCompetition_Status, 1);
    EXPECT_EQ(gDuty_Roster.size(), 14u);
    EXPECT_EQ(gTechnical_Officials.size(), 15u);
    // The working copy is handed over: on the disk once the folder answered.
    EXPECT_TRUE(test::gWait_For_Data_Folder());
    EXPECT_TRUE(gbExists("CURRENT_D.txt"));
    EXPECT_EQ(m->windowTitle(), "   Session: 1   Platform: RED");
    EXPECT_EQ(m->grdSession->rowCount(), 17 + 5);
    // The lightest snatch opener is up first: start number 8, BRENNAGH Ciaran, 108 kg.
    const int r = kTLY_First_Athlete_Row;
    EXPECT_EQ(m->grdSession->item(r, 1)->text(), "8");
    EXPECT_EQ(m->grdSession->item(r, 2)->text(), "BRENNAGH Ciaran");
    EXPECT_EQ(m->grdSession->item(r, 8)->text(), "108");
    gSave_Picture(m, "frmTallyMaster_sample_session");

    QTest::mouseClick(m->cmdGoodLift, Qt::LeftButton);
    EXPECT_EQ(gCURRENT[static_cast<size_t>(giCurrent_Row_Number(8))].sngSN_Result_1, 108);
    EXPECT_EQ(giCompetition_Status, 2);
    // The lift is in the session's own file at once.
    std::vector<AthleteRecord> stored;
    ASSERT_TRUE(gRead_Stored_Session(1, "RED", stored));
    bool bFound = false;
    for (const AthleteRecord& a : stored)
        if (a.iStart_Number == 8) {
            bFound = true;
            EXPECT_EQ(a.sngSN_Result_1, 108);
        }
    EXPECT_TRUE(bFound);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(fake.errors.empty());
}

} // namespace
} // namespace ty
