#pragma once
// Every procedure traps its own errors and reports them once, then returns.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine_services.h"

namespace ty {

// An error raised inside the engine: a number (the classic runtime numbers where they
// apply: 6 overflow, 13 type mismatch, 53 file not found, 55 file already open,
// 75 path/file access, 76 path not found) and a description.
struct EngineError {
    int iNumber;
    std::string sDescription;
    // The station has told the operator already why it failed (the data folder that cannot be
    // read, once for an act): whoever gets it tells nothing more.
    bool bTold = false;
    // The save it failed is not over: the disk or share holding the data folder has not answered it
    // yet, and it may still be written.
    bool bGoes_On = false;
};

// Shows "Error number N: description" under "ERROR in procedure <where>"; nothing for an error
// already told (bTold). sExtra, when given, is added as a further line of the text; message, as
// gShow_Error_Box's.
void gReport_Error(const std::string& sWhere, int iNumber, const std::string& sDescription,
                   const std::string& sExtra = {}, CompetitionMessage message = CompetitionMessage::None);
void gReport_Error(const std::string& sWhere, const EngineError& error, const std::string& sExtra = {},
                   CompetitionMessage message = CompetitionMessage::None);

// Shows a box with the given title and text through the station's message box; message names
// the competition's message it is, if any (engine_services.h).
void gShow_Error_Box(const std::string& sTitle, const std::string& sText,
                     CompetitionMessage message = CompetitionMessage::None);

// A file that could not be written, and why.
struct FileNotWritten {
    std::string sPath;
    EngineError error;
};

// A station file (settings, colours) that could not be written: told as gReport_Error tells it,
// with "<sLabel>: <sPath>" as its further line, or, while a WriteErrorsGathered lives, kept there
// instead, so that one box can tell it with whatever else was not saved at that moment. Where the
// disk or share holding the data folder is slow, hangs or fails (errors 57, 68 and 71), it is told
// in the words of the boxes of that folder instead (gStation_File_Not_Saved, pending_saves.h); iSave
// is the number of the save that failed there (giNew_Content).
void gReport_Write_Error(const std::string& sWhere, const EngineError& error, const std::string& sLabel,
                         const std::string& sPath, uint64_t iSave = 0);

// Gathers the files gReport_Write_Error tells for as long as it lives (the latest one made).
class WriteErrorsGathered {
public:
    WriteErrorsGathered();
    ~WriteErrorsGathered();
    WriteErrorsGathered(const WriteErrorsGathered&) = delete;
    WriteErrorsGathered& operator=(const WriteErrorsGathered&) = delete;

    const std::vector<FileNotWritten>& gFiles() const { return mFiles; }

private:
    friend void gReport_Write_Error(const std::string&, const EngineError&, const std::string&,
                                    const std::string&, uint64_t);
    std::vector<FileNotWritten> mFiles;
    WriteErrorsGathered* mPrevious = nullptr;
};

} // namespace ty
