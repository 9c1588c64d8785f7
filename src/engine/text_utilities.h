#pragma once
// Small shared routines: numbers shown with blanks for zero, colour splitting and contrast,
// the file probe, and the date text of the athlete data.

#include <cstdint>
#include <string>

#include "engine/athlete_record.h"

namespace ty {

struct EngineError;

// Empty for 0, else the decimal digits with a leading "-" when negative.
std::string gsZero_to_Blank_Integer(int16_t iNumber);
// Empty for 0; "-" for exactly -1 when bDash is set; else formatted by sFormat, one of
// "0", "0.00" and "0.0000" (halves away from zero).
std::string gsZero_to_Blank_Single(float sngNumber, const std::string& sFormat, bool bDash);

// Splits a blue-green-red colour into its red (low), green and blue bytes.
void gLongToRGB(int32_t lColor, int16_t& iRed, int16_t& iGreen, int16_t& iBlue);
// The colour of greatest contrast: each of red, green and blue taken from 255.
int32_t glMaximum(int32_t lColor);

// True when something is there that may be read, a link followed (a folder too, as an open for
// reading takes one); it is looked at, never opened. A missing file, a missing folder or a file that may not
// be read give false silently; any other failure is reported once. A file in a data folder that
// cannot be read now (data_folder_checks.h) gives false silently too, and nothing is asked there.
bool gbFile_Exists(const std::string& sPath);
// The look gbFile_Exists makes, its failure left to the caller: false, with error set, when the
// folder cannot be asked now (its disk or share failed, went or does not answer); else true, with
// iErr the look's errno (0: the file is there to be read).
bool gbLook_For_File(const std::string& sPath, int& iErr, EngineError& error);
// The look itself, here, with no check, each call told as answered: for the thread that reads the
// data folder. Its errno, 0 when the file is there to be read.
int giLook_For_File_Here(const std::string& sPath);
// What gbFile_Exists makes of a look's errno: true for 0; false otherwise, a failure that is not
// the file's absence reported once.
bool gbFile_Looked_There(const std::string& sPath, int iErr);
// Whether a look's errno says the file is simply not there to be read (missing, a part of its path
// no folder, not readable, a name too long), rather than its disk failing.
bool gbFile_Missing_Error(int iErr);

// "d-mmm-yyyy" (5-Mar-1990); empty for the zero date.
std::string gsDate_to_Text(const Date& dtDate);
// Reads "d-mmm-yyyy" or "m/d/yyyy"; false, with the date untouched, when the text is not a
// valid calendar date in either form.
bool gbText_to_Date(const std::string& sText, Date& dtDate);

} // namespace ty
