/*
 * Builds the names of session files from number, platform and suffix, and decides which names and
 * paths count as belonging to the data folder. Recognising a name works by splitting it, checking
 * the parts with the text rules and building it again with the same function that names files, so
 * both directions agree. The full name check runs the text rules first and then resolves the path
 * on disk; the text rules alone touch no file system.
 */
#include "engine/session_names.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/data_folder_checks.h"
#include "engine/engine_state.h"

namespace ty {

namespace fs = std::filesystem;

// The number is padded to at least two digits: session 7 on platform "A" with "_D" gives
// "/SESS07A_D.txt" after the folder, and -5 gives "-05". An empty folder still leaves the leading
// slash.
std::string gsSession_FileName(int16_t iSession, const std::string& sPlatform, const std::string& sFolder,
                               const std::string& sSuffix) {
    char sNumber[16];
    std::snprintf(sNumber, sizeof sNumber, iSession < 0 ? "-%02d" : "%02d",
                  iSession < 0 ? -iSession : iSession);
    return sFolder + "/SESS" + sNumber + sPlatform + sSuffix + ".txt";
}

std::string gsData_Folder_File(const std::string& sName) {
    return gsData_Folder + "/" + sName;
}

bool gbIs_Session_File_Name(const std::string& sName) {
    if (sName == gsCURRENT_FILE_NAME || sName == gsOFFICIALS_FILE_NAME)
        return true;
    const std::string sHead = "SESS", sTail = ".txt";
    // The minimum length also keeps the subtractions below from wrapping around.
    if (sName.size() < sHead.size() + 2 + 2 + sTail.size() || sName.compare(0, sHead.size(), sHead) != 0 ||
        !sName.ends_with(sTail))
        return false;
    const std::string sSuffix = sName.substr(sName.size() - sTail.size() - 2, 2);
    if (sSuffix != "_D" && sSuffix != "_B" && sSuffix != "_R" && sSuffix != "_J" && sSuffix != "_U" &&
        sSuffix != "_T")
        return false;
    // Between "SESS" and the suffix: the number, then the platform, which may begin with a digit.
    const std::string sStem = sName.substr(sHead.size(), sName.size() - sHead.size() - sTail.size() - 2);
    std::string sWhy;
    // Each split of the leading digits is tried, since a platform may start with one.
    // "SESS123_D.txt" fails as session 1, platform "23", which would be written "SESS0123_D.txt",
    // but matches as session 12, platform "3". Five digits cover 32767, and the range check comes
    // before the narrowing cast.
    for (std::size_t n = 1; n <= 5 && n <= sStem.size() && sStem[n - 1] >= '0' && sStem[n - 1] <= '9'; ++n) {
        const long lSession = std::stol(sStem.substr(0, n));
        const std::string sPlatform = sStem.substr(n);
        if (gbValid_Session_Name_Text(lSession, sPlatform, sWhy) &&
            gsSession_FileName(static_cast<int16_t>(lSession), sPlatform, "", sSuffix) == "/" + sName)
            return true;
    }
    return false;
}

bool gbPath_In_Data_Folder(const std::string& sPath) {
    if (gsData_Folder.empty())
        return false;
    // Resolved only when the folder can be read now and its file system answers at once: a disk or
    // share that went, does not answer or answers slowly would hold the save here.
    EngineError unreadable{};
    struct Resolved {
        std::error_code ec;
        fs::path folder, file;
    };
    // Shared and captured by value along with both paths, so the question never refers to this
    // function's locals.
    auto resolved = std::make_shared<Resolved>();
    const bool bGone = !gbData_Folder_May_Be_Read(sPath, unreadable) ||
                       !gbAsk_Data_Folder(
                           sPath,
                           [resolved, sPath, sFolder = gsData_Folder] {
                               resolved->folder = fs::weakly_canonical(fs::path(sFolder), resolved->ec);
                               if (!resolved->ec)
                                   resolved->file = fs::weakly_canonical(fs::path(sPath), resolved->ec);
                           },
                           unreadable, false);
    // bGone comes first so that the result is not read without an answer. An empty folder path
    // means the folder itself failed to resolve; if only the file failed, the answer is false
    // below.
    if (bGone || (resolved->ec && resolved->folder.empty())) {
        // A data folder reached through its descriptor and removed meanwhile has no path left to
        // resolve: a name directly in it still lies inside it (its saves then fail as not found,
        // or at the write check).
        const fs::path file(sPath);
        const std::string sName = file.filename().string();
        return file.parent_path() == fs::path(gsData_Folder) && !sName.empty() && sName != "." &&
               sName != "..";
    }
    if (resolved->ec)
        return false;
    std::string sName = resolved->file.filename().string();
    // Only direct children pass. Links are already resolved, so a name in the folder that links
    // elsewhere is refused.
    return !sName.empty() && sName != "." && sName != ".." &&
           resolved->file.parent_path() == resolved->folder;
}

bool gbValid_Session_Name_Text(long lSession, const std::string& sPlatform, std::string& sWhy) {
    sWhy.clear();
    if (lSession < 1 || lSession > 32767) {
        sWhy = "Session number " + std::to_string(lSession) + " is not a session number (1 to 32767).";
        return false;
    }
    if (sPlatform.size() > giMAX_PLATFORM_LENGTH) {
        sWhy = "Platform name is longer than " + std::to_string(giMAX_PLATFORM_LENGTH) + " characters.";
        return false;
    }
    // Unsigned, because bytes from 0x80 up could otherwise be negative and be refused as control
    // characters.
    for (unsigned char c : sPlatform) {
        if (c < 0x20 || c == 0x7F) {
            sWhy = "Platform name holds a control character.";
            return false;
        }
        if (c == '/' || c == '\\' || c == ':') {
            sWhy = "Platform name \"" + sPlatform + "\" holds \"/\", \"\\\" or \":\".";
            return false;
        }
    }
    if (sPlatform.find("..") != std::string::npos) {
        sWhy = "Platform name \"" + sPlatform + "\" holds \"..\".";
        return false;
    }
    return true;
}

// On false, sWhy holds the reason; on true it is empty.
bool gbValid_Session_Name(long lSession, const std::string& sPlatform, std::string& sWhy) {
    if (!gbValid_Session_Name_Text(lSession, sPlatform, sWhy))
        return false;
    if (gsData_Folder.empty()) {
        sWhy = "No data folder is set.";
        return false;
    }
    std::string sPath = gsSession_FileName(static_cast<int16_t>(lSession), sPlatform, gsData_Folder, "_D");
    if (!gbPath_In_Data_Folder(sPath)) {
        sWhy = "The session file " + sPath + " does not lie inside the data folder " + gsData_Folder + ".";
        return false;
    }
    return true;
}

} // namespace ty
