#include "data_folder/data_folder_search.h"

#include <QFile>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

#include "data_folder/data_folder_room.h"
#include "data_folder/folder_test.h"
#include "engine/engine_state.h"
#include "engine/saved_contents.h"
#include "platform/descriptor_paths.h"
#include "platform/dropped_message_log.h"
#include "platform/file_system_questions.h"

namespace ty {

namespace {

std::string mEnvironment(const char* sName) {
    const char* v = std::getenv(sName);
    return v ? std::string(v) : std::string();
}

// The Windows variable when it is set, else its Linux counterpart.
std::string mEnvironment(const char* sName, const char* sFallback) {
    std::string v = mEnvironment(sName);
    return v.empty() ? mEnvironment(sFallback) : v;
}

std::string mWithout_Trailing_Slash(std::string s) {
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

// The data folder a candidate folder holds: the candidate itself when it is one already.
std::string msData_Folder_In(const std::string& sFolder) {
    const std::string sTail = std::string("/") + kData_Folder_Name;
    if (sFolder.size() >= sTail.size() &&
        sFolder.compare(sFolder.size() - sTail.size(), sTail.size(), sTail) == 0)
        return sFolder;
    return (sFolder == "/" ? std::string() : sFolder) + sTail;
}

// Makes the data folder when it is missing; the error when it cannot be made or is no folder
// (0: it can be used). A link whose target is missing (a share that is not mounted) or that
// leads round in a loop is told as such, never replaced.
int miMake_Data_Folder(const std::string& sData_Folder) {
    const char* path = sData_Folder.c_str();
    struct stat st {};
    if (gTold(::stat(path, &st)) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT)
        return errno;
    if (gTold(::mkdir(path, 0777)) == 0)
        return 0;
    const int iError = errno;
    // Made at the same moment by another program starting.
    if (gTold(::stat(path, &st)) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    return iError == EEXIST ? ENOENT : iError;
}

bool mbBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

// A relative folder as the folder it names from the current folder now, so that it names the
// same folder whatever the current folder becomes, and a box names it in full. "." and repeated
// slashes are dropped; ".." is kept, since it goes up from where a link leads, not from its name.
std::string msAbsolute(const std::string& sFolder) {
    if (sFolder.empty() || sFolder[0] == '/')
        return sFolder;
    std::error_code ec;
    std::string sPath = std::filesystem::current_path(ec).string();
    if (ec || sPath.empty())
        return sFolder;
    std::size_t iStart = 0;
    while (iStart <= sFolder.size()) {
        std::size_t iEnd = sFolder.find('/', iStart);
        if (iEnd == std::string::npos)
            iEnd = sFolder.size();
        const std::string sPart = sFolder.substr(iStart, iEnd - iStart);
        if (!sPart.empty() && sPart != ".")
            sPath += (sPath.back() == '/' ? "" : "/") + sPart;
        iStart = iEnd + 1;
    }
    return sPath;
}

// Whether the folder can hold the program's data: its data folder is made when missing, in a
// folder that passes the folder test, and then a file is made in the data folder itself, whether
// it was there already or not. So a data folder that cannot be written is passed over at every
// search, not only where its lock would fail at the start, and a folder that cannot be written
// itself is used when the data folder in it can be.
void mTest_Folder(PassedOverFolder& passed) {
    const std::string sData_Folder = gsData_Folder_In(passed.sFolder);
    struct stat st {};
    if (gTold(::stat(sData_Folder.c_str(), &st)) != 0 || !S_ISDIR(st.st_mode)) {
        passed.iError = giFolder_Test_Error(passed.sFolder);
        if (passed.iError != 0)
            return;
        passed.iError = miMake_Data_Folder(sData_Folder);
        if (passed.iError != 0) {
            passed.sData_Folder = sData_Folder;
            return;
        }
    }
    passed.iError = giFolder_Test_Error(sData_Folder);
    if (passed.iError != 0 && sData_Folder != passed.sFolder) {
        passed.sData_Folder = sData_Folder;
        passed.bNot_Writable = true;
    }
}

} // namespace

std::string gsData_Folder_In(const std::string& sFolder) {
    return msData_Folder_In(mWithout_Trailing_Slash(sFolder));
}

std::string
gsSearch_Data_Folder(const std::function<bool(const std::string& sData_Folder)>& bKeep_Unanswered) {
    gFolders_Passed_Over.clear();
    gTYFOLDER_Passed_Over = {};
    std::string sFolder;
    try {
        const std::string sTYFOLDER = mEnvironment("TYFOLDER");
        const std::string sUser = mEnvironment("USERPROFILE", "HOME");
        std::vector<std::string> candidates;
        if (!sTYFOLDER.empty())
            candidates.push_back(sTYFOLDER);
        // Without a profile folder these would be folders at the file system's root.
        if (!sUser.empty()) {
            candidates.push_back(sUser + "/Documents");
            candidates.push_back(sUser + "/My Documents");
        }
        for (const std::string& sTemp : {mEnvironment("TEMP", "TMPDIR"), mEnvironment("TMP")})
            if (!sTemp.empty())
                candidates.push_back(sTemp);
        std::error_code ec;
        if (std::string sCurrent = std::filesystem::current_path(ec).string(); !ec && !sCurrent.empty())
            candidates.push_back(sCurrent);
        for (std::size_t i = 0; i < candidates.size() && sFolder.empty(); ++i) {
            PassedOverFolder passed;
            if (mbBlank(candidates[i])) {
                passed = {candidates[i], {}, EINVAL};
            } else {
                passed.sFolder = msAbsolute(candidates[i]);
                const std::string sData_Folder = gsData_Folder_In(passed.sFolder);
                const bool bGone = std::find(gData_Folders_Gone.begin(), gData_Folders_Gone.end(),
                                             sData_Folder) != gData_Folders_Gone.end();
                // Asked on the folder's own file system, which may not answer (a share whose server
                // went): a folder that does not answer in time is passed over.
                auto tested = std::make_shared<PassedOverFolder>(passed);
                if (gbAsk_There(gsFile_System_at(sData_Folder), [tested, sData_Folder, bGone] {
                        struct stat st {};
                        if (bGone && ::stat(sData_Folder.c_str(), &st) != 0) {
                            tested->sData_Folder = sData_Folder;
                            tested->iError = ENOENT;
                            tested->bDisk_Gone = true;
                        } else {
                            mTest_Folder(*tested);
                        }
                    })) {
                    passed = *tested;
                } else if (bKeep_Unanswered && bKeep_Unanswered(sData_Folder)) {
                    sFolder = sData_Folder;
                    break;
                } else {
                    passed.sData_Folder = sData_Folder;
                    passed.iError = ETIMEDOUT;
                    passed.bNot_Answering = true;
                }
                if (passed.iError == 0) {
                    sFolder = gsData_Folder_In(passed.sFolder);
                    break;
                }
            }
            // Kept so that the start can say which folder was passed over and why.
            if (i == 0 && !sTYFOLDER.empty())
                gTYFOLDER_Passed_Over = passed;
            gFolders_Passed_Over.push_back(std::move(passed));
        }
    } catch (...) {
        sFolder.clear();
    }
    return sFolder;
}

void gUse_Data_Folder(const std::string& sFolder) {
    // What was saved in the folder left says nothing of the one used now.
    if (sFolder != gsData_Folder)
        gForget_Saved_Contents();
    gsData_Folder = sFolder;
    gsData_Folder_Path = sFolder;
    gsAdmin_File = sFolder.empty() ? std::string() : sFolder + "/" + kAdmin_File_Name;
    gSet_Dropped_Message_Log(sFolder.empty() ? QString()
                                             : QFile::decodeName(QByteArray::fromStdString(
                                                   sFolder + "/" + kDropped_Messages_File_Name)));
}

void mFind_Admin_Folder() {
    gUse_Data_Folder(gsSearch_Data_Folder());
}

} // namespace ty
