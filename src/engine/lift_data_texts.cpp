/*
 * Puts the numbers of an attempt into words and into one colon-joined text, and reads such a text
 * back. gParse_Lift_Data takes the fields in the order in which gsLift_Data_to_String writes them,
 * so the two must change together. What it reads goes into the shared gWeight_Change_Notice first,
 * and the request and the six notification texts are then filled from there.
 */
#include "engine/lift_data_texts.h"

#include <charconv>

#include "engine/athlete_arrays.h"
#include "engine/colon_fields.h"
#include "engine/error_report.h"

namespace ty {

std::string gsLift_Number_to_Name(int16_t iLift) {
    switch (iLift) {
    case 1:
        return "Snatch";
    case 2:
        return "Clean and Jerk";
    default:
        return {};
    }
}

std::string gsFormat_Attempt_Number(int16_t iAttempt) {
    switch (iAttempt) {
    case 1:
        return "1st Attempt";
    case 2:
        return "2nd Attempt";
    case 3:
        return "3rd Attempt";
    default:
        return {};
    }
}

std::string gsFormat_Slot_Number(int16_t iSlot, bool bCorrection) {
    switch (iSlot) {
    case 0:
        return "Automatic";
    case 1:
        return bCorrection ? "Declaration Correction" : "Declaration";
    case 2:
        return bCorrection ? "Change 1 Correction" : "1st Change";
    case 3:
        return bCorrection ? "Change 2 Correction" : "2nd Change";
    default:
        return {};
    }
}

std::string gsPlain_Number(float sngValue) {
    if (sngValue == 0)
        return "0"; // also for -0
    char buf[64];
    // Without a precision, to_chars writes the fewest digits that read back as the same float:
    // 102.5 gives "102.5" and 107 gives "107". The fixed format keeps exponents out of the text,
    // and the locale has no influence on the decimal point.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, sngValue, std::chars_format::fixed);
    if (ec != std::errc())
        return "0";
    // to_chars writes no terminating null, so the length has to come from end.
    return std::string(buf, end);
}

std::string gsLift_Data_to_String(int16_t iStart, int16_t iLift, int16_t iAttempt, int16_t iSlot,
                                  float sngValue) {
    // Start 12, clean and jerk, 3rd attempt, Declaration, 102.5 gives "12:2:3:1:102.5".
    return std::to_string(iStart) + ":" + std::to_string(iLift) + ":" + std::to_string(iAttempt) + ":" +
           std::to_string(iSlot) + ":" + gsPlain_Number(sngValue);
}

std::string gsLift_Data_to_String(const LiftUpdate& update) {
    return gsLift_Data_to_String(update.iStart, update.iLift, update.iAttempt, update.iSlot, update.sngValue);
}

void gParse_Lift_Data(std::string& sData, bool& bCorrection) {
    const char* sWhere = "'Ardex_Subroutines: gParse_Lift_Data'";
    int16_t* fields[4] = {&gWeight_Change_Notice.iStart, &gWeight_Change_Notice.iLift,
                          &gWeight_Change_Notice.iAttempt, &gWeight_Change_Notice.iSlot};
    for (int16_t* field : fields) {
        int16_t iValue = 0;
        // Each call takes the next field off the front of sData, so the order of the pointers
        // above is the order of the text. An overflow ends the reading: fields before it are
        // already in the notice, while the request and the texts keep their former content.
        if (!gbCInt16(gdblVal(gsParseColon(sData)), iValue)) {
            gReport_Error(sWhere, 6, "Overflow");
            return;
        }
        *field = iValue;
    }
    // The value may carry a fraction, so it does not go through the 16-bit conversion.
    gWeight_Change_Notice.sngValue = static_cast<float>(gdblVal(gsParseColon(sData)));

    const LiftUpdate& notice = gWeight_Change_Notice;
    gNotification_Request.iStart = notice.iStart;
    gNotification_Request.iLift = notice.iLift;
    gNotification_Request.iAttempt = notice.iAttempt;
    gNotification_Request.iSlot = notice.iSlot;
    gNotification_Request.sngWeight = notice.sngValue;

    gsNotification_Text[0] = std::to_string(notice.iStart);
    // A start number that is not in the group names nobody: the row lookup's 0 would
    // otherwise put the name of the athlete up on somebody else's notification.
    int16_t iRow = giCurrent_Row_Number(notice.iStart);
    // The test for more than 0 keeps start number 0 from matching a row whose own number is 0.
    gsNotification_Text[1] = gCURRENT[iRow].iStart_Number == notice.iStart && notice.iStart > 0
                                 ? gCURRENT[iRow].sFamily_Name
                                 : std::string();
    gsNotification_Text[2] = gsLift_Number_to_Name(notice.iLift);
    gsNotification_Text[3] = gsFormat_Attempt_Number(notice.iAttempt);
    gsNotification_Text[4] = gsFormat_Slot_Number(notice.iSlot, bCorrection);
    gsNotification_Text[5] = gsPlain_Number(notice.sngValue) + " kg";
}

} // namespace ty
