/*
 * Turns an AthleteRecord into its colon-separated line and back. Writer appends the fields in
 * order and Reader cuts them off in the same order; a line carries no field names, so the two long
 * lists of calls must stay in step with each other. Reading fills a scratch record, then settles
 * what depends on several fields at once (birth date, withdrawals), and replaces the caller's
 * record last. A number beyond its range leaves Reader as an Overflow exception, which the
 * extraction turns into a reason or an error report.
 */
#include "engine/athlete_data_string.h"

#include <cfloat>
#include <cmath>
#include <new>

#include "engine/colon_fields.h"
#include "engine/error_report.h"
#include "engine/text_utilities.h"

namespace ty {

namespace {

// Thrown by Reader from deep inside the field list and caught in
// gExtract_Athlete_Data_from_String. It carries the field's number, counted from 1, and its text
// as read, so the message can point at the exact spot in the line.
struct Overflow {
    int iField;
    std::string sText;
};

// Appends one field and its ':'.
class Writer {
public:
    // Keeps a reference and builds the line directly in the caller's string, which must outlive
    // the writer. The old content goes first, so nothing is appended to an earlier line.
    explicit Writer(std::string& s) : s_(s) { s_.clear(); }
    // Writes a zero as "0", unlike blank_integer, which passes the number through
    // gsZero_to_Blank_Integer.
    void integer(int16_t i) { add(std::to_string(i)); }
    void blank_integer(int16_t i) { add(gsZero_to_Blank_Integer(i)); }
    void text(const std::string& t) {
        // No field may hold ':' or a line break, or every later field would shift.
        if (t.find_first_of(":\r\n") != std::string::npos)
            add(gsField_Text(t));
        else
            add(t);
    }
    // The true argument goes with fields where -1 is written as "-", such as the automatic weight
    // of an attempt given up.
    void weight(float f) { add(gsZero_to_Blank_Single(f, "0", true)); }
    // Results pass false where weights pass true: a passed attempt must come back as the number
    // -1, because the extraction compares results with -1.
    void result(float f) { add(gsZero_to_Blank_Single(f, "0", false)); }
    void decimals(float f, const char* sFormat) { add(gsZero_to_Blank_Single(f, sFormat, true)); }

private:
    // The ':' follows even an empty text and the last field, so a blank field still holds its
    // place and the fields after it keep their numbers.
    void add(const std::string& t) {
        s_ += t;
        s_ += ':';
    }
    std::string& s_;
};

// Cuts the fields off a working copy, counting them, so an overflow can name its field.
class Reader {
public:
    // Takes a copy because the parse calls cut each field off the front of rest_; the caller's
    // line stays whole.
    explicit Reader(const std::string& s) : rest_(s) {}
    int16_t integer() { return to_int16(gsParseColon(rest_)); }
    int16_t whole_integer() { return to_int16(gsParseColonNZ(rest_)); }
    // Text fields are counted here, since they bypass to_int16 and to_float. Without this the
    // number in an overflow message would lag behind the numbering in AthleteRecord.
    std::string text() { return (++field_, gsField_Text(gsParseColon(rest_))); }
    std::string whole_text() { return (++field_, gsField_Text(gsParseColonNZ(rest_))); }
    float decimals() { return to_float(gsParseColon(rest_)); }
    // A whole-number field is a whole number even when its number is followed by other text
    // ("126.6x"): the writer writes it without decimals, so the record must hold what its line says.
    float whole() { return std::round(to_float(gsParseColonNZ(rest_))); }
    // A whole-number field that also tells whether it held the "-" written for -1.
    float whole(bool& bDash) {
        // The dash is looked for in the text, before conversion, because the returned float has no
        // mark of it.
        std::string sField = gsParseColonNZ(rest_);
        bDash = sField == "-";
        return std::round(to_float(sField));
    }

private:
    int16_t to_int16(const std::string& sField) {
        // Counts before checking, so field_ already names the field being converted when Overflow
        // is thrown.
        ++field_;
        int16_t i = 0;
        if (!gbCInt16(gdblVal(sField), i))
            throw Overflow{field_, sField};
        return i;
    }
    float to_float(const std::string& sField) {
        ++field_;
        double d = gdblVal(sField);
        // Tests the double before narrowing it: a value outside float's range must not reach the
        // cast, whose result would be undefined. Infinity and NaN are refused here too.
        if (!std::isfinite(d) || std::fabs(d) > FLT_MAX)
            throw Overflow{field_, sField};
        return static_cast<float>(d);
    }
    std::string rest_;
    int field_ = 0;
};

} // namespace

// Writes the fields in the order numbered in AthleteRecord. A new or moved call here needs the
// same change in gExtract_Athlete_Data_from_String, or later values land in the wrong members.
void gWrite_Athlete_Data_to_String(const AthleteRecord& r, std::string& sText) {
    try {
        // Asks for room once instead of growing field by field; a longer line still grows. It
        // stands inside the try because it can itself run out of memory.
        sText.reserve(256);
        Writer w(sText);
        w.integer(r.iSession);
        w.text(r.sPlatform);
        w.integer(r.iLot);
        w.integer(r.iStart_Number);
        w.text(r.sSex);
        w.text(r.sGiven_Name);
        w.text(r.sFamily_Name);
        w.text(r.sDisplay_Name);
        w.text(r.sExtra_1);
        // The date travels as text and passes the same check for ':' and line breaks as the names
        // do.
        w.text(gsDate_to_Text(r.dtBirth_Date));
        w.integer(r.iBirth_Year);
        w.integer(r.iAge);
        w.text(r.sAge_Group);
        w.text(r.sExtra_2);
        w.decimals(r.sngBody_Weight, "0.00");
        w.text(r.sCategory);
        w.text(r.sGroup);
        w.text(r.sNation);
        w.text(r.sTeam);
        w.text(r.sAltFlag);
        w.weight(r.sngQualifying_Total);
        w.weight(r.sngEntry_Total);
        w.weight(r.sngStart_Total);
        w.weight(r.sngMinimum_Weight);
        w.weight(r.sngSN1_Declaration);
        w.weight(r.sngCJ1_Declaration);
        w.weight(r.sngSN1_Change1);
        w.weight(r.sngSN1_Change2);
        w.weight(r.sngSN2_Automatic);
        w.weight(r.sngSN2_Declaration);
        w.weight(r.sngSN2_Change1);
        w.weight(r.sngSN2_Change2);
        w.weight(r.sngSN3_Automatic);
        w.weight(r.sngSN3_Declaration);
        w.weight(r.sngSN3_Change1);
        w.weight(r.sngSN3_Change2);
        w.blank_integer(r.iSN_Next_Attempt);
        w.weight(r.sngSN_Requested_Weight);
        w.weight(r.sngSN_Progression_2);
        w.weight(r.sngSN_Progression_3);
        w.weight(r.sngCJ1_Change1);
        w.weight(r.sngCJ1_Change2);
        w.weight(r.sngCJ2_Automatic);
        w.weight(r.sngCJ2_Declaration);
        w.weight(r.sngCJ2_Change1);
        w.weight(r.sngCJ2_Change2);
        w.weight(r.sngCJ3_Automatic);
        w.weight(r.sngCJ3_Declaration);
        w.weight(r.sngCJ3_Change1);
        w.weight(r.sngCJ3_Change2);
        w.blank_integer(r.iCJ_Next_Attempt);
        w.weight(r.sngCJ_Requested_Weight);
        w.weight(r.sngCJ_Progression_2);
        w.weight(r.sngCJ_Progression_3);
        w.result(r.sngSN_Result_1);
        w.result(r.sngSN_Result_2);
        w.result(r.sngSN_Result_3);
        w.weight(r.sngBest_Snatch);
        w.result(r.sngCJ_Result_1);
        w.result(r.sngCJ_Result_2);
        w.result(r.sngCJ_Result_3);
        w.weight(r.sngBest_CJ);
        w.weight(r.sngTotal);
        w.decimals(r.sngSinclair_Total, "0.0000");
        w.decimals(r.sngSMF_Total, "0.0000");
        w.blank_integer(r.iSN_Sort_Status);
        w.blank_integer(r.iCJ_Sort_Status);
        w.text(r.sSN_Status);
        w.text(r.sCJ_Status);
        w.blank_integer(r.iChange_Stamp);
        w.blank_integer(r.iChange_Count);
        w.blank_integer(r.iAthlete_Count);
        w.blank_integer(r.iExtra_1);
        w.blank_integer(r.iExtra_2);
        w.blank_integer(r.iTotal_Place);
        w.blank_integer(r.iSnatch_Place);
        w.blank_integer(r.iCJ_Place);
    } catch (const std::bad_alloc&) {
        // Drops the partial line, which would read back with its later fields as 0 or empty. An
        // empty text instead makes the extraction leave its record alone.
        sText.clear();
        gReport_Error("General: gWrite_Athlete_Data_to_String", 7, "Out of memory");
    }
}

// Works in three steps: parse all fields into r, repair values that depend on each other, then
// move r into record. True also covers the empty text, so it does not prove that record was
// filled.
bool gExtract_Athlete_Data_from_String(const std::string& sText, AthleteRecord& record, std::string* psWhy) {
    if (sText.empty())
        return true;
    try {
        // Read into a scratch record so that a line that fails half-way changes nothing.
        AthleteRecord r;
        Reader f(sText);
        bool bSN2_Dash = false, bSN3_Dash = false, bCJ2_Dash = false, bCJ3_Dash = false;
        r.iSession = f.integer();
        r.sPlatform = f.text();
        r.iLot = f.integer();
        r.iStart_Number = f.integer();
        r.sSex = f.text();
        r.sGiven_Name = f.text();
        r.sFamily_Name = f.text();
        r.sDisplay_Name = f.text();
        r.sExtra_1 = f.text();
        // Kept as text for now: if it is no date, the fallback needs the birth year, which is the
        // next field.
        std::string sBirth_Date = f.text();
        r.iBirth_Year = f.integer();
        r.iAge = f.integer();
        r.sAge_Group = f.text();
        r.sExtra_2 = f.text();
        r.sngBody_Weight = f.decimals();
        r.sCategory = f.text();
        r.sGroup = f.text();
        r.sNation = f.text();
        r.sTeam = f.text();
        r.sAltFlag = f.text();
        r.sngQualifying_Total = f.whole();
        r.sngEntry_Total = f.decimals();
        r.sngStart_Total = f.whole();
        r.sngMinimum_Weight = f.whole();
        r.sngSN1_Declaration = f.whole();
        r.sngCJ1_Declaration = f.whole();
        r.sngSN1_Change1 = f.whole();
        r.sngSN1_Change2 = f.whole();
        // The dash is only remembered here. Whether it stands for -1 depends on the result in
        // field 56 and the status in field 68, neither of which has been read yet.
        r.sngSN2_Automatic = f.whole(bSN2_Dash);
        r.sngSN2_Declaration = f.whole();
        r.sngSN2_Change1 = f.whole();
        r.sngSN2_Change2 = f.whole();
        r.sngSN3_Automatic = f.whole(bSN3_Dash);
        r.sngSN3_Declaration = f.whole();
        r.sngSN3_Change1 = f.whole();
        r.sngSN3_Change2 = f.whole();
        r.iSN_Next_Attempt = f.whole_integer();
        r.sngSN_Requested_Weight = f.whole();
        r.sngSN_Progression_2 = f.whole();
        r.sngSN_Progression_3 = f.whole();
        r.sngCJ1_Change1 = f.whole();
        r.sngCJ1_Change2 = f.whole();
        r.sngCJ2_Automatic = f.whole(bCJ2_Dash);
        r.sngCJ2_Declaration = f.whole();
        r.sngCJ2_Change1 = f.whole();
        r.sngCJ2_Change2 = f.whole();
        r.sngCJ3_Automatic = f.whole(bCJ3_Dash);
        r.sngCJ3_Declaration = f.whole();
        r.sngCJ3_Change1 = f.whole();
        r.sngCJ3_Change2 = f.whole();
        r.iCJ_Next_Attempt = f.whole_integer();
        r.sngCJ_Requested_Weight = f.whole();
        r.sngCJ_Progression_2 = f.whole();
        r.sngCJ_Progression_3 = f.whole();
        r.sngSN_Result_1 = f.whole();
        r.sngSN_Result_2 = f.whole();
        r.sngSN_Result_3 = f.whole();
        r.sngBest_Snatch = f.whole();
        r.sngCJ_Result_1 = f.whole();
        r.sngCJ_Result_2 = f.whole();
        r.sngCJ_Result_3 = f.whole();
        r.sngBest_CJ = f.whole();
        r.sngTotal = f.whole();
        r.sngSinclair_Total = f.decimals();
        r.sngSMF_Total = f.decimals();
        r.iSN_Sort_Status = f.whole_integer();
        r.iCJ_Sort_Status = f.whole_integer();
        r.sSN_Status = f.whole_text();
        r.sCJ_Status = f.whole_text();
        r.iChange_Stamp = f.whole_integer();
        r.iChange_Count = f.whole_integer();
        r.iAthlete_Count = f.integer();
        r.iExtra_1 = f.integer();
        r.iExtra_2 = f.integer();
        r.iTotal_Place = f.integer();
        r.iSnatch_Place = f.integer();
        r.iCJ_Place = f.integer();

        // Must come before the date fallback, which uses this year. With a birth year of 0 and an
        // unreadable date, the year becomes 1900 and the date 1 January 1900.
        if (r.iBirth_Year < 1900)
            r.iBirth_Year = 1900;
        if (!gbText_to_Date(sBirth_Date, r.dtBirth_Date))
            r.dtBirth_Date = Date{r.iBirth_Year, 1, 1};

        // A withdrawal gives up every attempt not yet taken, and with it the automatic weight.
        // The automatic weight of an attempt given up is -1, written "-"; it reads back as -1
        // so that the record, and the line written from it, stay as the writer had them.
        if (r.sSN_Status == "-") {
            // Covers a line written after the withdrawal was already applied: its result is -1,
            // not 0, so the tests for 0 below would not restore the automatic weight. A dash
            // beside a lifted attempt is left as parsed.
            if (bSN2_Dash && r.sngSN_Result_2 == -1)
                r.sngSN2_Automatic = -1;
            if (bSN3_Dash && r.sngSN_Result_3 == -1)
                r.sngSN3_Automatic = -1;
            // Example: status "-" with results 120, 0, 0 becomes 120, -1, -1, and the automatic
            // weights of attempts 2 and 3 become -1. Attempts already taken keep their results.
            // The first attempt has no automatic weight to give up.
            if (r.sngSN_Result_1 == 0)
                r.sngSN_Result_1 = -1;
            if (r.sngSN_Result_2 == 0)
                r.sngSN_Result_2 = -1, r.sngSN2_Automatic = -1;
            if (r.sngSN_Result_3 == 0)
                r.sngSN_Result_3 = -1, r.sngSN3_Automatic = -1;
        }
        // The same rules for the CJ fields, under their own status, so a withdrawal from one lift
        // leaves the other lift's attempts open.
        if (r.sCJ_Status == "-") {
            if (bCJ2_Dash && r.sngCJ_Result_2 == -1)
                r.sngCJ2_Automatic = -1;
            if (bCJ3_Dash && r.sngCJ_Result_3 == -1)
                r.sngCJ3_Automatic = -1;
            if (r.sngCJ_Result_1 == 0)
                r.sngCJ_Result_1 = -1;
            if (r.sngCJ_Result_2 == 0)
                r.sngCJ_Result_2 = -1, r.sngCJ2_Automatic = -1;
            if (r.sngCJ_Result_3 == 0)
                r.sngCJ_Result_3 = -1, r.sngCJ3_Automatic = -1;
        }
        // The first change to the caller's record. Code that can throw belongs above this line, or
        // a failed line could leave the record half changed.
        record = std::move(r);
        return true;
    } catch (const Overflow& o) {
        // psWhy is filled for an overflow only; running out of memory is reported as a message
        // even when psWhy is given.
        if (psWhy)
            *psWhy = "field " + std::to_string(o.iField) + " (" + o.sText + ") is beyond its range";
        else
            gReport_Error("General: gExtract_Athlete_Data_from_String", 6, "Overflow",
                          "Field " + std::to_string(o.iField) + ": " + o.sText);
    } catch (const std::bad_alloc&) {
        gReport_Error("General: gExtract_Athlete_Data_from_String", 7, "Out of memory");
    }
    // Reached only after one of the handlers; record still holds what it held before the call.
    return false;
}

// Cuts off three fields and converts the fourth, so "3:A:17:42:" gives 42, without parsing the
// rest of the line. The double is returned without a range check, which leaves the narrowing to
// the caller.
double giStart_Number_from_Data_Stream(const std::string& sText) {
    std::string rest = sText;
    for (int i = 0; i < 3; ++i)
        gsParseColon(rest);
    return gdblVal(gsParseColon(rest));
}

} // namespace ty
