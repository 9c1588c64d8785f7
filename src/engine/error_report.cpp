#include "engine/error_report.h"

#include "engine/engine_services.h"

namespace ty {

void gShow_Error_Box(const std::string& sTitle, const std::string& sText) {
    gCall(gServices.gShow_Error_Box, sTitle, sText);
}

void gReport_Error(const std::string& sWhere, int iNumber, const std::string& sDescription,
                   const std::string& sExtra) {
    std::string sText = "Error number " + std::to_string(iNumber) + ": " + sDescription;
    if (!sExtra.empty())
        sText += "\n" + sExtra;
    gShow_Error_Box("ERROR in procedure " + sWhere, sText);
}

void gReport_Error(const std::string& sWhere, const EngineError& error, const std::string& sExtra) {
    gReport_Error(sWhere, error.iNumber, error.sDescription, sExtra);
}

} // namespace ty
