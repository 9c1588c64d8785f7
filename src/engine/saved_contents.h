#pragma once
// What this program last saved in the data folder, file by file: the size and a hash of the bytes
// each save left there, noted the moment its rename succeeded. A folder found again at the data
// folder's path after its disk went, which another program may have used elsewhere meanwhile, is
// compared with it before it is taken back. Saves may run on another thread than the look that
// compares: the record is kept under a lock of its own.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ty {

struct SavedFile {
    std::uint64_t lSize = 0;
    std::uint64_t lHash = 0; // glContent_Hash of the bytes
    bool bSaved = true;      // this program saved these bytes there; false: it only read them
};

struct SavedContents {
    // By the file's name within the data folder.
    std::map<std::string, SavedFile> files;
    // The moment this program took the data folder, or made its last save there if later: no one
    // else wrote in the folder before it while this program held it (nanoseconds of the wall
    // clock since 1970, as file times are kept).
    std::int64_t lSince_ns = 0;
};

// A hash of the bytes, the same for the same bytes in every run: two files are told apart by it
// and by their size.
std::uint64_t glContent_Hash(std::string_view data);

// sPath was saved with these bytes, its rename done: noted when it lies directly in the data
// folder in use, and the moment of the save with it.
void gNote_Saved_File(const std::string& sPath, std::string_view data);
void gNote_Saved_File(const std::string& sPath, const SavedFile& saved);
// sPath was read with these bytes: as it stands in the data folder in use, as far as this program
// knows, until it saves it (noted as above, but not as a save: the moment stays). A folder whose
// disk went before this program saved anything there is then known by what it read there.
void gNote_Read_File(const std::string& sPath, std::string_view data);
// This program removed sPath: when it lies directly in the data folder, it is no longer one of
// the files this program saved there.
void gNote_Removed_File(const std::string& sPath);
// What each file of the data folder must hold now: the bytes this program last handed over to be
// written there (sPath as the engine names it), or nothing once it removed the file. Kept for the
// program's whole run, whatever the folder, role or session: a save made through a mount the folder
// was taken again from may still answer late, and the file is then made so again.
void gNote_Must_Hold(const std::string& sPath, std::string_view data);
// sPath must hold nothing from now on: its removal is asked (gNote_Removed_File once it is done).
void gNote_Must_Hold_Nothing(const std::string& sPath);
// The saves of sPath not confirmed were given up (the operator chose to lose them, or the stop did):
// it must hold what its last save confirmed there, as the operator is told it keeps; nothing is known
// of it where none was confirmed in this folder.
void gGive_Up_Must_Hold(const std::string& sPath);
// Whether the record knows sPath; data then holds its bytes, or none where it was removed.
bool gbMust_Hold(const std::string& sPath, std::optional<std::string>& data);
// What the record says of sPath now, as gMust_Hold_Noted found it, to be put back should the change
// asked of the file fail: the file stays as it was.
struct MustHoldNoted {
    std::string sPath;
    bool bKnown = false;
    std::string sFolder; // the data folder's path when it was noted
    std::optional<std::string> data;
};
MustHoldNoted gMust_Hold_Noted(const std::string& sPath);
void gPut_Back_Must_Hold(const MustHoldNoted& noted);
// Each file of the data folder in use now that the record knows (sPath as the engine names it), with
// what it must hold: only what was noted while this same folder was in use, by its path.
struct MustHold {
    std::string sPath;
    std::optional<std::string> data;
};
std::vector<MustHold> gMust_Hold_In_Folder();
// A folder was taken at sFolder (its path) afresh, by its lock, not taken back: what was noted of a
// folder at that path before says nothing of this one.
void gForget_Must_Hold_Of(const std::string& sFolder);
// The data folder changed: nothing is known of the new one but the moment it was taken, now.
void gForget_Saved_Contents();
// The record as it stands.
SavedContents gSaved_Contents();

} // namespace ty
