#include "platform/disk_requests.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace ty {

namespace {

namespace fs = std::filesystem;

// A device's sysfs folder: its disks' count files added to files. Stacked devices nest a few deep
// at most (a file system on device-mapper over md over partitions); a deeper chain is no device's.
void mAdd_Disks_Of(fs::path device, std::vector<std::string>& files, int iDepth) {
    std::error_code ec;
    if (iDepth > 8)
        return;
    // A partition's folder lies in its disk's.
    if (fs::exists(device / "partition", ec))
        device = device.parent_path();
    // A stacked device's own count is not its disks': one whose device beneath has gone counts none.
    bool bStacked = false;
    for (fs::directory_iterator it(device / "slaves", ec), end; !ec && it != end; it.increment(ec)) {
        bStacked = true;
        std::error_code ec_beneath;
        const fs::path beneath = fs::canonical(it->path(), ec_beneath);
        if (!ec_beneath)
            mAdd_Disks_Of(beneath, files, iDepth + 1);
    }
    if (bStacked)
        return;
    const std::string sFile = (device / "stat").string();
    if (fs::is_regular_file(sFile, ec) && std::find(files.begin(), files.end(), sFile) == files.end())
        files.push_back(sFile);
}

} // namespace

std::vector<std::string> gDisk_Requests_Files(const std::string& sFile_System) {
    const std::string kDisk = "disk ";
    if (sFile_System.rfind(kDisk, 0) != 0)
        return {};
    char* pEnd = nullptr;
    const long lMount = std::strtol(sFile_System.c_str() + kDisk.size(), &pEnd, 10);
    if (pEnd == sFile_System.c_str() + kDisk.size() || *pEnd != '\0')
        return {};
    // The mount's line: "36 35 8:1 / /media/STICK ...", its id, its parent's, its device.
    std::ifstream table("/proc/self/mountinfo");
    std::string sLine;
    while (std::getline(table, sLine)) {
        std::istringstream fields(sLine);
        long lId = -1, lParent = -1;
        std::string sDevice;
        if (!(fields >> lId >> lParent >> sDevice) || lId != lMount)
            continue;
        // Anonymous devices (major 0) are no block devices.
        if (sDevice.rfind("0:", 0) == 0)
            return {};
        return gDisk_Requests_Files_Of(sDevice);
    }
    return {};
}

std::vector<std::string> gDisk_Requests_Files_Of(const std::string& sDevice, const std::string& sSys_Root) {
    if (sDevice.empty() || sDevice.find('/') != std::string::npos)
        return {};
    std::error_code ec;
    const fs::path device = fs::canonical(fs::path(sSys_Root) / "dev" / "block" / sDevice, ec);
    if (ec)
        return {};
    std::vector<std::string> files;
    mAdd_Disks_Of(device, files, 0);
    std::sort(files.begin(), files.end());
    return files;
}

std::optional<std::uint64_t> gDisk_Requests_Done(const std::vector<std::string>& requests_Files) {
    if (requests_Files.empty())
        return std::nullopt;
    std::uint64_t iDone = 0;
    for (const std::string& sFile : requests_Files) {
        std::ifstream stat(sFile);
        std::string sLine;
        if (!std::getline(stat, sLine))
            return std::nullopt;
        const std::optional<std::uint64_t> done = gDisk_Requests_In(sLine);
        if (!done)
            return std::nullopt;
        iDone += *done;
    }
    return iDone;
}

std::optional<std::uint64_t> gDisk_Requests_In(const std::string& sStat_Line) {
    std::istringstream in(sStat_Line);
    std::vector<std::uint64_t> fields;
    std::uint64_t i = 0;
    while (in >> i)
        fields.push_back(i);
    // Reads and writes completed, and discards and flushes where the kernel counts them.
    constexpr std::size_t kReads = 0, kWrites = 4, kDiscards = 11, kFlushes = 15;
    if (fields.size() <= kWrites)
        return std::nullopt;
    std::uint64_t iDone = fields[kReads] + fields[kWrites];
    for (const std::size_t k : {kDiscards, kFlushes})
        if (fields.size() > k)
            iDone += fields[k];
    return iDone;
}

} // namespace ty
