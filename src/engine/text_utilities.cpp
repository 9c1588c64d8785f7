/*
 * Formats numbers and dates as text, reads dates back, splits and inverts colours, and finds out
 * whether a file can be read. The file probe has two halves: the caller's side checks the data
 * folder and puts a question to it, while the look itself makes the system calls and returns an
 * errno, later sorted into plain absence or a failure to report. Date reading picks one of two
 * layouts by the presence of a dash and sets the caller's date only after the calendar check.
 */
#include "engine/text_utilities.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/colon_fields.h"
#include "engine/data_folder_checks.h"
#include "engine/error_report.h"

namespace ty {

namespace {

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The month is checked before it indexes the table. Years below 100 are refused even when typed
// with four digits, as "0099". 29 February passes in 2000 (divisible by 400) but not in 1900.
bool mbValid_Date(int iYear, int iMonth, int iDay) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (iYear < 100 || iYear > 9999 || iMonth < 1 || iMonth > 12 || iDay < 1)
        return false;
    bool bLeap = (iYear % 4 == 0 && iYear % 100 != 0) || iYear % 400 == 0;
    return iDay <= days[iMonth - 1] + (iMonth == 2 && bLeap ? 1 : 0);
}

// Reads 1 to max digits at s[i]; -1 when there are none.
int mDigits(const std::string& s, size_t& i, size_t max) {
    int value = 0;
    size_t n = 0;
    // The limit also keeps value from overflowing, as callers ask for four digits at most. i is
    // left on the first character not taken, so that callers can check what follows.
    while (i < s.size() && n < max && s[i] >= '0' && s[i] <= '9')
        value = value * 10 + (s[i++] - '0'), ++n;
    return n == 0 ? -1 : value;
}

bool mbEqual_No_Case(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b))
        return false;
    // Setting bit 0x20 folds case for ASCII letters only, so b must consist of letters, as the
    // month names do.
    for (size_t i = 0; i < a.size(); ++i)
        if ((a[i] | 0x20) != (b[i] | 0x20))
            return false;
    return true;
}

} // namespace

std::string gsZero_to_Blank_Integer(int16_t iNumber) {
    return iNumber == 0 ? std::string{} : std::to_string(iNumber);
}

std::string gsZero_to_Blank_Single(float sngNumber, const std::string& sFormat, bool bDash) {
    if (sngNumber == 0)
        return {};
    if (bDash && sngNumber == -1)
        return "-";
    // Decimals are the characters after the point: "0.00" is 4 long with its point at 1, giving 4
    // - 1 - 1 = 2.
    size_t dot = sFormat.find('.');
    int iDecimals = dot == std::string::npos ? 0 : static_cast<int>(sFormat.size() - dot - 1);
    return gsFormat_Number(sngNumber, iDecimals);
}

void gLongToRGB(int32_t lColor, int16_t& iRed, int16_t& iGreen, int16_t& iBlue) {
    uint32_t u = static_cast<uint32_t>(lColor);
    iRed = static_cast<int16_t>(u & 0xFF);
    iGreen = static_cast<int16_t>((u >> 8) & 0xFF);
    iBlue = static_cast<int16_t>((u >> 16) & 0xFF);
}

int32_t glMaximum(int32_t lColor) {
    int16_t r, g, b;
    gLongToRGB(lColor, r, g, b);
    // Pure red, 0x0000FF, splits into 255, 0, 0 and gives 0xFFFF00; the top byte of the result is
    // 0.
    return (255 - r) | ((255 - g) << 8) | ((255 - b) << 16);
}

bool gbLook_For_File(const std::string& sPath, int& iErr, EngineError& error) {
    iErr = 0;
    if (!gbData_Folder_May_Be_Read(sPath, error))
        return false;
    // Never opened: a FIFO would hold the caller until a writer came, and a device may act on an
    // open. The reader that follows refuses what is not a regular file, and says so.
    auto err = std::make_shared<int>(0);
    // The result is shared with the question and the path copied into it, so both stay valid
    // should the question run after this call has returned.
    if (!gbAsk_Data_Folder(
            sPath, [err, sPath] { *err = giLook_For_File_Here(sPath); }, error))
        return false;
    iErr = *err;
    return true;
}

int giLook_For_File_Here(const std::string& sPath) {
    const FileCallAnswered fAnswered = gData_Folder_Room().fCall_Answered;
    const auto fTold = [fAnswered](int iResult) {
        // errno is taken before fAnswered runs, since that call may change it.
        const int iErr = iResult == 0 ? 0 : errno;
        if (fAnswered)
            fAnswered();
        return iErr;
    };
    struct stat st {};
    const int iErr = fTold(::stat(sPath.c_str(), &st));
    // stat can succeed on a file that may not be read, so reading is asked about separately, for
    // the effective user as an open would be (AT_EACCESS).
    return iErr != 0 ? iErr : fTold(::faccessat(AT_FDCWD, sPath.c_str(), R_OK, AT_EACCESS));
}

bool gbFile_Missing_Error(int iErr) {
    switch (iErr) {
    case ENOENT:  // file or folder not found
    case ENOTDIR: // a part of the path is no folder
    case EACCES:  // may not be read
    case ENAMETOOLONG:
        return true;
    default:
        return false;
    }
}

bool gbFile_Exists(const std::string& sPath) {
    // Nothing is asked of a data folder that cannot be read now (its disk or share went or does
    // not answer): as far as the program can tell, the file is not there.
    int iErr = 0;
    if (EngineError error{}; !gbLook_For_File(sPath, iErr, error))
        return false;
    return gbFile_Looked_There(sPath, iErr);
}

bool gbFile_Looked_There(const std::string& sPath, int iErr) {
    if (iErr != 0 && !gbFile_Missing_Error(iErr))
        gReport_Error("General: gbFile_Exists", iErr, std::strerror(iErr), "Path\\File:  " + sPath);
    return iErr == 0;
}

std::string gsDate_to_Text(const Date& dtDate) {
    if (dtDate.bIs_Zero())
        return {};
    if (dtDate.iMonth < 1 || dtDate.iMonth > 12)
        return {};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d-%s-%04d", dtDate.iDay, kMonths[dtDate.iMonth - 1], dtDate.iYear);
    return buf;
}

bool gbText_to_Date(const std::string& sText, Date& dtDate) {
    std::string s = sText;
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return false;
    s = s.substr(b, s.find_last_not_of(' ') - b + 1);

    size_t i = 0;
    int iDay = 0, iMonth = 0, iYear = 0;
    size_t dash = s.find('-');
    if (dash != std::string::npos) {
        iDay = mDigits(s, i, 2);
        // The digits must end right at the dash: "123-Mar-1990" stops after "12" and is refused.
        if (iDay < 0 || i != dash)
            return false;
        size_t dash2 = s.find('-', dash + 1);
        if (dash2 == std::string::npos)
            return false;
        std::string sMonth = s.substr(dash + 1, dash2 - dash - 1);
        // An unknown name leaves iMonth at 0, which mbValid_Date refuses.
        for (int m = 0; m < 12; ++m)
            if (mbEqual_No_Case(sMonth, kMonths[m]))
                iMonth = m + 1;
        i = dash2 + 1;
    } else {
        // The month comes first here: "3/5/1990" is 5 March.
        iMonth = mDigits(s, i, 2);
        if (iMonth < 0 || i >= s.size() || s[i++] != '/')
            return false;
        iDay = mDigits(s, i, 2);
        if (iDay < 0 || i >= s.size() || s[i++] != '/')
            return false;
    }
    size_t yearStart = i;
    iYear = mDigits(s, i, 4);
    // The year is exactly four digits and ends the text: "5-Mar-90" and "5-Mar-1990x" both fail.
    if (iYear < 0 || i != s.size() || i - yearStart != 4)
        return false;
    if (!mbValid_Date(iYear, iMonth, iDay))
        return false;
    dtDate = Date{static_cast<int16_t>(iYear), static_cast<int16_t>(iMonth), static_cast<int16_t>(iDay)};
    return true;
}

} // namespace ty
