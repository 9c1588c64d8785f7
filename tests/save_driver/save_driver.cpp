// A master that does nothing but record decisions into a real data folder, for the crash-safety
// test that kills it at random instants. It starts as the master does (temporary files of killed
// saves removed, the open session reopened from its working copy, else the named session opened),
// then records a good lift or a no lift for every attempt up. After each decision has returned,
// and so has been saved, it reports it on standard output:
//   "S <start number> <lift 1|2> <attempt 1-3> <result>"
// "R" once the session is open, "W <file>" as each save begins (before anything on disk has
// changed), and "F" when the group is finished. An error box of the engine ends it with exit
// code 3.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/athlete_record.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/lift_order.h"
#include "engine/lift_recording.h"
#include "engine/session_files.h"
#include "engine/text_files.h"

namespace {

void mReport(const std::string& sLine) {
    std::string s = sLine + "\n";
    for (size_t n = 0; n < s.size();) {
        ssize_t w = ::write(STDOUT_FILENO, s.data() + n, s.size() - n);
        if (w <= 0)
            std::_Exit(4);
        n += static_cast<size_t>(w);
    }
}

float msngResult(const ty::AthleteRecord& a, int16_t iLift, int16_t iAttempt) {
    if (iLift == 1)
        return iAttempt == 1 ? a.sngSN_Result_1 : iAttempt == 2 ? a.sngSN_Result_2 : a.sngSN_Result_3;
    return iAttempt == 1 ? a.sngCJ_Result_1 : iAttempt == 2 ? a.sngCJ_Result_2 : a.sngCJ_Result_3;
}

} // namespace

int main(int argc, char** argv) {
    using namespace ty;
    if (argc != 4) {
        std::fprintf(stderr, "usage: save_driver DATA_FOLDER SESSION PLATFORM\n");
        return 2;
    }
    gServices.gShow_Error_Box = [](const std::string& sTitle, const std::string& sText, CompetitionMessage) {
        std::fprintf(stderr, "%s\n%s\n", sTitle.c_str(), sText.c_str());
        std::_Exit(3);
    };
    gServices.gNow = [] {
        std::time_t t = std::time(nullptr);
        std::tm now{};
        ::localtime_r(&t, &now);
        return now;
    };
    gSet_Text_File_Write_Watcher([](const std::string& sPath) { mReport("W " + sPath); });
    gInitialize_Global_Variables();
    gInitialize_Session();
    gsData_Folder = argv[1];
    gRemove_Stale_Temporary_Files(gsData_Folder);
    if (!gRead_Current() && !gRead_Session(static_cast<int16_t>(std::atoi(argv[2])), argv[3]))
        return 5;
    gTidy_and_Sort_CURRENT(); // the lift order, as the master puts it after opening

    mReport("R");
    int16_t iStart = 0, iLift = 0, iAttempt = 0;
    for (unsigned n = 0; gbAttempt_Up(iStart, iLift, iAttempt); ++n) {
        // Two good lifts in three, so the weights and the lift order keep changing.
        if (n % 3 == 2)
            gNo_Lift();
        else
            gGood_Lift();
        for (const AthleteRecord& a : gCURRENT)
            if (!a.sDisplay_Name.empty() && a.iStart_Number == iStart)
                mReport("S " + std::to_string(iStart) + " " + std::to_string(iLift) + " " +
                        std::to_string(iAttempt) + " " + std::to_string(msngResult(a, iLift, iAttempt)));
    }
    mReport("F");
    return 0;
}
