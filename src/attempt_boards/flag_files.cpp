#include "attempt_boards/flag_files.h"

#include "engine/text_utilities.h"

namespace ty {

std::string gsFind_Flag_File(const std::string& sFolder, const std::string& sNation,
                             const std::string& sAltFlag) {
    if (sFolder.empty())
        return {};
    for (const std::string* sCode : {&sNation, &sAltFlag}) {
        // The codes come from session files and other stations: one that names a folder
        // (a separator, "../") would reach a file outside the flag folder, so it names nothing.
        if (sCode->find_first_of(std::string("/\\\0", 3)) != std::string::npos)
            continue;
        for (const char* sType : {".jpg", ".gif"}) {
            const std::string sPath = sFolder + *sCode + sType;
            if (gbFile_Exists(sPath))
                return sPath;
        }
    }
    return {};
}

} // namespace ty
