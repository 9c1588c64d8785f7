#pragma once
// The disk or share holding the data folder goes while the program runs (a USB stick pulled out,
// a share unmounted) and comes back at the same path. What is there then is looked at before
// anything is written: only the program's own folder come back is taken again; another folder at
// that path (another competition's, an empty new one, one another program holds now) is never
// written, and the operator is told what stands there.

#include <string>

namespace ty {

// What stands at the data folder's path while the folder held cannot be reached.
struct FolderAtPath {
    // The folder at the path, opened (O_PATH) for the caller to take or close; -1 when nothing is
    // there.
    int fdFolder = -1;
    // It is evidently this program's own data folder come back: its lock file names this very
    // program and no program holds it.
    bool bOwn = false;
    // What it is, for a person, when it is not ("another Tally Master program holds it: ...").
    std::string sWhat;
};
FolderAtPath gLook_at_Path(const std::string& sFolder);

// The box when the folder now at sFolder's path is not the one this program holds, which cannot
// be reached (sWhy_Gone: "the disk or share holding it is no longer mounted", say).
inline const char* const kNot_Own_Folder_Title = "Data Folder Cannot Be Reached";
std::string gsNot_Own_Folder_Text(const std::string& sFolder, const std::string& sWhy_Gone,
                                  const std::string& sWhat);

// The notice that the folder at sFolder came back and was taken again.
std::string gsFolder_Back_Note(const std::string& sFolder);

} // namespace ty
