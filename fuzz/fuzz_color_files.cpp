// The colour files of the data folder: the master's, the Marshal's, the score board's, a display
// board's and the decision lights' referee-numbers file. The input is the file's bytes, given
// to every reader. Whatever it holds, reading never crashes, and colours once read are saved
// and read back to the same colours, without a word.

#include <cstdio>
#include <cstdlib>

#include "attempt_boards/board_color_file.h"
#include "console/tally_master_colors.h"
#include "displays/referee_numbers_file.h"
#include "displays/score_board_colors.h"
#include "officials_consoles/marshal_colors.h"
#include "support/fuzz_support.h"

using namespace ty;

namespace {

// What the station saved reads back to the same colours, and without a word: its own file is
// never taken for a damaged one. iBoxes is the count of boxes before the read back.
template <class T> void mExpect_Same(const T& read, const T& again, const char* sWhat, std::size_t iBoxes) {
    if (!(read == again)) {
        std::fprintf(stderr, "%s: colours saved did not read back the same\n", sWhat);
        std::abort();
    }
    if (fuzz::giError_Boxes != iBoxes) {
        std::fprintf(stderr, "%s: the colour file the station saved was reported damaged\n", sWhat);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::gReset_Engine();
    const std::string& sFolder = fuzz::gsEmpty_Fuzz_Folder();
    const std::string sBytes = fuzz::gsText(data, size);
    const std::string sBoard = gsBoard_Color_File_Path(sFolder, "ATT", 1);
    const std::string sLights = sFolder + "/Colors_DLB_00.txt";
    for (const std::string& sPath : {gsTLY_Color_File_Path(sFolder), gsMAR_Color_File_Path(sFolder),
                                     gsSB_Color_File_Path(sFolder, 0), sBoard, sLights})
        fuzz::gWrite_File(sPath, sBytes);

    TallyMasterColors master{};
    gTLY_Read_Color_File(sFolder, master);
    MarshalColors marshal{};
    gMAR_Read_Color_File(sFolder, marshal);
    ScoreBoardColors score = gSB_Default_Colors(false);
    gSB_Read_Color_File(gsSB_Color_File_Path(sFolder, 0), score);
    std::vector<int32_t> board(16, 0);
    gRead_Board_Color_File("fuzz", sBoard, board);
    bool bShow = false;
    gbRead_Referee_Numbers_File(sLights, bShow);

    // A damaged file is reported and kept aside; each window goes on with what it read.
    if (gbTLY_Write_Color_File(sFolder, master)) {
        const std::size_t iBoxes = fuzz::giError_Boxes;
        TallyMasterColors again{};
        gTLY_Read_Color_File(sFolder, again);
        mExpect_Same(master, again, "master", iBoxes);
    }
    if (gbMAR_Write_Color_File(sFolder, marshal)) {
        const std::size_t iBoxes = fuzz::giError_Boxes;
        MarshalColors again{};
        gMAR_Read_Color_File(sFolder, again);
        mExpect_Same(marshal, again, "Marshal", iBoxes);
    }
    if (gbSB_Write_Color_File(gsSB_Color_File_Path(sFolder, 0), score)) {
        const std::size_t iBoxes = fuzz::giError_Boxes;
        ScoreBoardColors again = gSB_Default_Colors(true);
        gSB_Read_Color_File(gsSB_Color_File_Path(sFolder, 0), again);
        mExpect_Same(score, again, "score board", iBoxes);
    }
    if (gbWrite_Board_Color_File("fuzz", sBoard, board)) {
        const std::size_t iBoxes = fuzz::giError_Boxes;
        std::vector<int32_t> again(16, 1);
        gRead_Board_Color_File("fuzz", sBoard, again);
        mExpect_Same(board, again, "display board", iBoxes);
    }
    if (gbWrite_Referee_Numbers_File(sLights, bShow)) {
        const std::size_t iBoxes = fuzz::giError_Boxes;
        bool bAgain = !bShow;
        gbRead_Referee_Numbers_File(sLights, bAgain);
        mExpect_Same(bShow, bAgain, "decision lights", iBoxes);
    }
    return 0;
}
