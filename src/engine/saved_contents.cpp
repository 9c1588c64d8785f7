/*
 * Keeps one process-wide record, behind one mutex, of what the data folder's files hold: sizes and
 * hashes by name for comparing a folder, and whole bytes by path for making a file right again.
 * The gNote functions drop a path that msName_In_Data_Folder does not accept, so files elsewhere
 * or in subfolders leave no entry. A file's must-hold entry is set when a change is asked, its
 * saved entry when the change is confirmed. Giving up a save copies the second over the first.
 */
#include "engine/saved_contents.h"

#include <chrono>
#include <mutex>

#include "engine/data_folder_checks.h"
#include "engine/engine_state.h"

namespace ty {

namespace {

struct Record {
    std::mutex mutex;
    SavedContents contents;
    // By the engine's path of the file: the folder's path then, and its bytes (none: removed). The
    // engine's path is the folder's route, which another folder may come to have.
    struct Must {
        std::string sFolder;
        std::optional<std::string> data;
    };
    std::map<std::string, Must> must_Hold;
    // By the engine's path of the file: the bytes its last save confirmed, and the folder's path then.
    std::map<std::string, Must> saved_Bytes;
};

// Never destroyed: the program's exit may still make the files as they must be while it lingers for a
// call left behind.
Record& mRecord() {
    // The language runs this initialisation once even when several threads arrive together, so the
    // first call needs no lock.
    static auto* record = new Record;
    return *record;
}

std::int64_t mlNow_ns() {
    // The wall clock, not a steady one, because the value has to be comparable with file times.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The file's name in the data folder, or "" when sPath does not lie directly in it.
std::string msName_In_Data_Folder(const std::string& sPath) {
    if (!gbIn_Data_Folder(sPath))
        return {};
    // The extra 1 skips the separator: with "/data" as the folder, "/data/old/x" leaves "old/x",
    // which the next test refuses for its slash.
    std::string sName = sPath.substr(gsData_Folder.size() + 1);
    if (sName.find('/') != std::string::npos || sName == "." || sName == "..")
        return {};
    return sName;
}

} // namespace

std::uint64_t glContent_Hash(std::string_view data) {
    // FNV-1a, 64 bits.
    std::uint64_t lHash = 14695981039346656037ull;
    // Unsigned, so that a byte above 127 is not sign-extended into the upper bits, which would
    // make the hash depend on the platform's char.
    for (unsigned char c : data) {
        lHash ^= c;
        lHash *= 1099511628211ull;
    }
    return lHash;
}

void gNote_Saved_File(const std::string& sPath, std::string_view data) {
    // This overload takes the lock itself and must return before the lock below is taken:
    // std::mutex is not recursive. bSaved keeps its default, true.
    gNote_Saved_File(sPath, SavedFile{data.size(), glContent_Hash(data)});
    if (msName_In_Data_Folder(sPath).empty())
        return;
    Record& r = mRecord();
    const std::lock_guard<std::mutex> lock(r.mutex);
    r.saved_Bytes[sPath] = {gsData_Folder_Path, std::string(data)};
}

void gNote_Saved_File(const std::string& sPath, const SavedFile& saved) {
    const std::string sName = msName_In_Data_Folder(sPath);
    if (sName.empty())
        return;
    Record& r = mRecord();
    const std::lock_guard<std::mutex> lock(r.mutex);
    r.contents.files[sName] = saved;
    r.contents.lSince_ns = mlNow_ns();
}

void gNote_Read_File(const std::string& sPath, std::string_view data) {
    const std::string sName = msName_In_Data_Folder(sPath);
    if (sName.empty())
        return;
    const SavedFile read{data.size(), glContent_Hash(data), false};
    Record& r = mRecord();
    const std::lock_guard<std::mutex> lock(r.mutex);
    const auto it = r.contents.files.find(sName);
    // Read back as this program saved it: still its own save.
    if (it != r.contents.files.end() && it->second.lSize == read.lSize && it->second.lHash == read.lHash)
        return;
    // A new file or other bytes: the entry is replaced and no longer counts as this program's
    // save.
    r.contents.files[sName] = read;
}

void gNote_Removed_File(const std::string& sPath) {
    const std::string sName = msName_In_Data_Folder(sPath);
    if (sName.empty())
        return;
    Record& r = mRecord();
    const std::lock_guard<std::mutex> lock(r.mutex);
    r.contents.files.erase(sName);
    // An entry without bytes means "known to be removed"; no entry means "nothing known", and an
    // empty string is a file of zero bytes.
    r.must_Hold[sPath] = {gsData_Folder_Path, std::nullopt};
    // The removal is now the last confirmed state, so a later gGive_Up_Must_Hold returns to it and
    // not to older bytes.
    r.saved_Bytes[sPath] = {gsData_Folder_Path, std::nullopt};
}

void gNote_Must_Hold(const std::string& sPath, std::string_view data) {
    if (msName_In_Data_Folder(sPath).empty())
        return;
    Record& r = mRecord();
    const std::lock_guard<std::mutex> lock(r.mutex);
    r.must_Hold[sPath] = {gsData_Folder_Path, std::string(data)};
}

// Changes must_Hold alone. The other two parts wait for gNote_Removed_File, so a failed removal
// can be undone with gPut_Back_Must_Hold.
void gNote_Must_Hold_Nothing(const std::string& sPath) {
    if (msName_In_Data_Folder(sPath).empty())
        return;
    Record& r = mRecord();
    const std::lock_guard<std::mutex> lock(r.mutex);
    r.must_Hold[sPath] = {gsData_Folder_Path, std::nullopt};
}

void gGive_Up_Must_Hold(const std::string& sPath) {
    Record& r = mRecord();
    const std::lock_guard<std::mutex> lock(r.mutex);
    const auto saved = r.saved_Bytes.find(sPath);
    // With "A" confirmed and "B" handed over, giving up makes the file's entry "A" again. Bytes
    // confirmed under another folder path do not count here.
    if (saved != r.saved_Bytes.end() && saved->second.sFolder == gsData_Folder_Path)
        r.must_Hold[sPath] = saved->second;
    else
        r.must_Hold.erase(sPath);
}

// For an unknown path data is left untouched, so the return value must be looked at first.
bool gbMust_Hold(const std::string& sPath, std::optional<std::string>& data) {
    Record& r = mRecord();
    const std::lock_guard<std::mutex> lock(r.mutex);
    const auto it = r.must_Hold.find(sPath);
    if (it == r.must_Hold.end())
        return false;
    data = it->second.data;
    return true;
}

MustHoldNoted gMust_Hold_Noted(const std::string& sPath) {
    Record& r = mRecord();
    const std::lock_guard<std::mutex> lock(r.mutex);
    const auto it = r.must_Hold.find(sPath);
    if (it == r.must_Hold.end())
        return {sPath, false, {}, std::nullopt};
    return {sPath, true, it->second.sFolder, it->second.data};
}

void gPut_Back_Must_Hold(const MustHoldNoted& noted) {
    Record& r = mRecord();
    const std::lock_guard<std::mutex> lock(r.mutex);
    // The folder path noted then is restored, not today's, so the entry stays tied to its own
    // folder. A path unknown then loses the entry made since.
    if (noted.bKnown)
        r.must_Hold[noted.sPath] = {noted.sFolder, noted.data};
    else
        r.must_Hold.erase(noted.sPath);
}

std::vector<MustHold> gMust_Hold_In_Folder() {
    std::vector<MustHold> files;
    // Without this, entries noted under an empty folder path would match below.
    if (gsData_Folder_Path.empty())
        return files;
    Record& r = mRecord();
    const std::lock_guard<std::mutex> lock(r.mutex);
    for (const auto& [sPath, must] : r.must_Hold)
        if (must.sFolder == gsData_Folder_Path && !msName_In_Data_Folder(sPath).empty())
            files.push_back({sPath, must.data});
    return files;
}

void gForget_Must_Hold_Of(const std::string& sFolder) {
    Record& r = mRecord();
    const std::lock_guard<std::mutex> lock(r.mutex);
    // Matches the folder path stored in the entry, not the map's key, which may be the same for
    // two folders.
    std::erase_if(r.must_Hold, [&sFolder](const auto& entry) { return entry.second.sFolder == sFolder; });
    std::erase_if(r.saved_Bytes, [&sFolder](const auto& entry) { return entry.second.sFolder == sFolder; });
}

void gForget_Saved_Contents() {
    Record& r = mRecord();
    const std::lock_guard<std::mutex> lock(r.mutex);
    // Only the sizes and hashes go; must_Hold and saved_Bytes outlive a change of folder.
    r.contents.files.clear();
    r.contents.lSince_ns = mlNow_ns();
}

SavedContents gSaved_Contents() {
    Record& r = mRecord();
    const std::lock_guard<std::mutex> lock(r.mutex);
    // The copy is made before the lock is released, so the caller can read it without one.
    return r.contents;
}

} // namespace ty
