#include "attempt_boards/flag_files.h"

#include "engine/text_utilities.h"

namespace ty {

std::string gsFind_Flag_File(const std::string& sFolder, const std::string& sNation,
                             const std::string& sAltFlag) {
    if (sFolder.empty())
        return {};
    for (const std::string* sCode : {&sNation, &sAltFlag})
        for (const char* sType : {".jpg", ".gif"}) {
            const std::string sPath = sFolder + *sCode + sType;
            if (gbFile_Exists(sPath))
                return sPath;
        }
    return {};
}

} // namespace ty
