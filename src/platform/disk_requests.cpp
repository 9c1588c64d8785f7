#include "platform/disk_requests.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace ty {

std::string gsDisk_Requests_File(const std::string& sFile_System) {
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
        const std::string sFile = "/sys/dev/block/" + sDevice + "/stat";
        return std::ifstream(sFile) ? sFile : std::string();
    }
    return {};
}

std::optional<std::uint64_t> gDisk_Requests_Done(const std::string& sRequests_File) {
    std::ifstream stat(sRequests_File);
    std::string sLine;
    if (sRequests_File.empty() || !std::getline(stat, sLine))
        return std::nullopt;
    return gDisk_Requests_In(sLine);
}

std::optional<std::uint64_t> gDisk_Requests_In(const std::string& sStat_Line) {
    std::istringstream in(sStat_Line);
    std::vector<std::uint64_t> fields;
    std::uint64_t i = 0;
    while (in >> i)
        fields.push_back(i);
    // Writes completed, and flushes completed where the kernel counts them.
    constexpr std::size_t kWrites = 4, kFlushes = 15;
    if (fields.size() <= kWrites)
        return std::nullopt;
    return fields[kWrites] + (fields.size() > kFlushes ? fields[kFlushes] : 0);
}

} // namespace ty
