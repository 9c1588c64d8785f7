#pragma once
// Every procedure traps its own errors and reports them once, then returns.

#include <string>

#include "engine/engine_services.h"

namespace ty {

// An error raised inside the engine: a number (the classic runtime numbers where they
// apply: 6 overflow, 13 type mismatch, 53 file not found, 55 file already open,
// 75 path/file access, 76 path not found) and a description.
struct EngineError {
    int iNumber;
    std::string sDescription;
};

// Shows "Error number N: description" under "ERROR in procedure <where>".
// sExtra, when given, is added as a further line of the text; message, as gShow_Error_Box's.
void gReport_Error(const std::string& sWhere, int iNumber, const std::string& sDescription,
                   const std::string& sExtra = {}, CompetitionMessage message = CompetitionMessage::None);
void gReport_Error(const std::string& sWhere, const EngineError& error, const std::string& sExtra = {},
                   CompetitionMessage message = CompetitionMessage::None);

// Shows a box with the given title and text through the station's message box; message names
// the competition's message it is, if any (engine_services.h).
void gShow_Error_Box(const std::string& sTitle, const std::string& sText,
                     CompetitionMessage message = CompetitionMessage::None);

} // namespace ty
