/*
 * Words the engine's errors and sends them out through the station's message box service. A
 * station file that could not be written goes one of three ways: to the innermost living gatherer,
 * to the data folder's own wording, or into an ordinary box.
 */
#include "engine/error_report.h"

#include "engine/pending_saves.h"

namespace ty {

namespace {

// Head of the chain of living gatherers, linked by mPrevious and not owned; null when there is
// none.
WriteErrorsGathered* mpGathering = nullptr;

std::string msError_Text(int iNumber, const std::string& sDescription, const std::string& sExtra) {
    std::string sText = "Error number " + std::to_string(iNumber) + ": " + sDescription;
    if (!sExtra.empty())
        sText += "\n" + sExtra;
    return sText;
}

} // namespace

void gShow_Error_Box(const std::string& sTitle, const std::string& sText, CompetitionMessage message) {
    gCall(gServices.gShow_Error_Box, sTitle, sText, message);
}

void gReport_Error(const std::string& sWhere, int iNumber, const std::string& sDescription,
                   const std::string& sExtra, CompetitionMessage message) {
    gShow_Error_Box("ERROR in procedure " + sWhere, msError_Text(iNumber, sDescription, sExtra), message);
}

void gReport_Error(const std::string& sWhere, const EngineError& error, const std::string& sExtra,
                   CompetitionMessage message) {
    if (error.bTold)
        return;
    gReport_Error(sWhere, error.iNumber, error.sDescription, sExtra, message);
}

WriteErrorsGathered::WriteErrorsGathered() : mPrevious(mpGathering) {
    mpGathering = this;
}

// Gatherers must end in the reverse order of their making: with A, then B, the end of B lets A
// gather again.
WriteErrorsGathered::~WriteErrorsGathered() {
    mpGathering = mPrevious;
}

void gReport_Write_Error(const std::string& sWhere, const EngineError& error, const std::string& sLabel,
                         const std::string& sPath, uint64_t iSave) {
    // Gathering is tested first, so even errors 57, 68 and 71 are kept for the gatherer's one box.
    if (mpGathering)
        mpGathering->mFiles.push_back({sPath, error});
    else if (error.iNumber == 57 || error.iNumber == 68 || error.iNumber == 71)
        gStation_File_Not_Saved(sPath, error, iSave);
    else
        gReport_Error(sWhere, error, sLabel + ": " + sPath);
}

} // namespace ty
