// The 77-field athlete data string, as it comes in a session file line or an athlete message.
// Any text is read or refused without harm, and a record once read writes a line that reads
// back and settles: the station's own line reads back to the same record and bytes.

#include <cstdio>
#include <cstdlib>

#include "engine/athlete_data_string.h"
#include "support/fuzz_support.h"

using namespace ty;

namespace {

[[noreturn]] void mFail(const char* sWhat, const std::string& sLine, const std::string& sOther) {
    std::fprintf(stderr, "%s\n", sWhat);
    std::fwrite(sLine.data(), 1, sLine.size(), stderr);
    std::fprintf(stderr, "\n");
    std::fwrite(sOther.data(), 1, sOther.size(), stderr);
    std::fprintf(stderr, "\n");
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::gReset_Engine();
    const std::string sLine = fuzz::gsText(data, size);

    giStart_Number_from_Data_Stream(sLine);

    // An empty text leaves the record as it was: nothing was read.
    AthleteRecord record;
    if (sLine.empty() || !gExtract_Athlete_Data_from_String(sLine, record))
        return 0;
    // The first two lines written may still differ from the next in form: a decimal field of
    // 0.004 is written "0.00", read as 0 and written blank; an entry total of -0.88 is written
    // "-1", read as -1, written "-" (the dash that stands for -1) and read as 0. From then on the
    // station's own line reads back to the same record and writes again to the same bytes.
    std::string sWritten;
    gWrite_Athlete_Data_to_String(record, sWritten);
    AthleteRecord again;
    for (int iRound = 0; iRound < 2; ++iRound) {
        if (!gExtract_Athlete_Data_from_String(sWritten, again))
            mFail("a line the writer wrote was refused", sWritten, {});
        gWrite_Athlete_Data_to_String(again, sWritten);
    }
    std::string sOwn = sWritten;
    AthleteRecord own;
    if (!gExtract_Athlete_Data_from_String(sOwn, own) || !(own == again))
        mFail("the station's own line did not read back to the same record", sOwn, {});
    std::string sRewritten;
    gWrite_Athlete_Data_to_String(own, sRewritten);
    if (sRewritten != sOwn)
        mFail("the station's own line did not write back to the same bytes", sOwn, sRewritten);
    return 0;
}
