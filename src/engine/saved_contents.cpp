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
    // By the engine's path of the file; none: removed.
    std::map<std::string, std::optional<std::string>> must_Hold;
};

Record& mRecord() {
    static Record record;
    return record;
}

std::int64_t mlNow_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The file's name in the data folder, or "" when sPath does not lie directly in it.
std::string msName_In_Data_Folder(const std::string& sPath) {
    if (!gbIn_Data_Folder(sPath))
        return {};
    std::string sName = sPath.substr(gsData_Folder.size() + 1);
    if (sName.find('/') != std::string::npos || sName == "." || sName == "..")
        return {};
    return sName;
}

} // namespace

std::uint64_t glContent_Hash(std::string_view data) {
    // FNV-1a, 64 bits.
    std::uint64_t lHash = 14695981039346656037ull;
    for (unsigned char c : data) {
        lHash ^= c;
        lHash *= 1099511628211ull;
    }
    return lHash;
}

void gNote_Saved_File(const std::string& sPath, std::string_view data) {
    gNote_Saved_File(sPath, SavedFile{data.size(), glContent_Hash(data)});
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
    r.contents.files[sName] = read;
}

void gNote_Removed_File(const std::string& sPath) {
    const std::string sName = msName_In_Data_Folder(sPath);
    if (sName.empty())
        return;
    Record& r = mRecord();
    const std::lock_guard<std::mutex> lock(r.mutex);
    r.contents.files.erase(sName);
    r.must_Hold[sPath].reset();
}

void gNote_Must_Hold(const std::string& sPath, std::string_view data) {
    if (msName_In_Data_Folder(sPath).empty())
        return;
    Record& r = mRecord();
    const std::lock_guard<std::mutex> lock(r.mutex);
    r.must_Hold[sPath] = std::string(data);
}

bool gbMust_Hold(const std::string& sPath, std::optional<std::string>& data) {
    Record& r = mRecord();
    const std::lock_guard<std::mutex> lock(r.mutex);
    const auto it = r.must_Hold.find(sPath);
    if (it == r.must_Hold.end())
        return false;
    data = it->second;
    return true;
}

void gForget_Saved_Contents() {
    Record& r = mRecord();
    const std::lock_guard<std::mutex> lock(r.mutex);
    r.contents.files.clear();
    r.contents.lSince_ns = mlNow_ns();
}

SavedContents gSaved_Contents() {
    Record& r = mRecord();
    const std::lock_guard<std::mutex> lock(r.mutex);
    return r.contents;
}

} // namespace ty
