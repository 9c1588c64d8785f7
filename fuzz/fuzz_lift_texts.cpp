// The short texts of the officials' stations: the lift-data text (start:lift:attempt:slot:value)
// of the weight changes and corrections, and the one-row lift sequence text of "[USQ]", with the
// field readers they are built on. Read against the demonstration group, so that a start number
// can name an athlete.

#include <cstdio>
#include <cstdlib>

#include "engine/athlete_arrays.h"
#include "engine/colon_fields.h"
#include "engine/engine_state.h"
#include "engine/lift_data_texts.h"
#include "engine/lift_sequence.h"
#include "support/fuzz_support.h"

using namespace ty;

namespace {

// Every field cutter must come to the end of any text.
void mCut_All(const std::string& sText) {
    std::string s = sText;
    for (std::size_t n = 0; !s.empty(); ++n) {
        std::string sField = gsParseColon(s);
        gbIs_Numeric(sField);
        gsFormat_Number(gdblVal(sField), static_cast<int>(n % 5));
        if (n > sText.size())
            std::abort();
    }
    s = sText;
    for (std::size_t n = 0; !s.empty(); ++n) {
        gsParseColonNZ(s);
        if (n > sText.size())
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::gReset_Engine();
    fuzz::gOpen_Demo_Group(true);
    const std::string sText = fuzz::gsText(data, size);

    mCut_All(sText);

    std::string sLift = sText;
    bool bCorrection = size > 0 && (data[0] & 1);
    gParse_Lift_Data(sLift, bCorrection);

    const std::size_t iBoxes = fuzz::giError_Boxes;
    gParse_Sequence_Data(sText);
    if (fuzz::giError_Boxes == iBoxes) {
        // A row read writes a text that reads back to the same text.
        const std::string sRow = gsLift_Sequence_to_String(gLift_Sequence.back());
        gParse_Sequence_Data(sRow);
        const std::string sAgain = gsLift_Sequence_to_String(gLift_Sequence.back());
        if (sAgain != sRow) {
            std::fprintf(stderr, "written:   %s\nrewritten: %s\n", sRow.c_str(), sAgain.c_str());
            std::abort();
        }
    }
    return 0;
}
