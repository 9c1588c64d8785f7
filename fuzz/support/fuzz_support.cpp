/*
 * Gives the fuzz harnesses a repeatable starting point: engine services that count boxes instead
 * of showing them, a clock that stands still and a private folder. A run resets the engine and
 * empties the folder before it writes its input there. The box counter and the folder path live as
 * long as the process, so what one run leaves must be cleared for the next.
 */
#include "support/fuzz_support.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

#include "engine/demo_session.h"
#include "engine/engine_services.h"
#include "engine/engine_state.h"
#include "engine/lift_order.h"

namespace ty::fuzz {

// Assigning a fresh EngineServices drops handlers left by an earlier run. The counter is zeroed
// last, so boxes raised while the globals are initialized do not count.
void gReset_Engine() {
    gServices = EngineServices{};
    gServices.gShow_Error_Box = [](const std::string&, const std::string&, CompetitionMessage) {
        ++giError_Boxes;
    };
    gServices.gNow = [] {
        std::tm t{};
        t.tm_year = 126;
        t.tm_mon = 5;
        t.tm_mday = 14;
        t.tm_hour = 10;
        return t;
    };
    gInitialize_Global_Variables();
    giError_Boxes = 0;
}

const std::string& gsFuzz_Folder() {
    static const std::string sFolder = [] {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string sTemplate = (base / "ty_fuzz_XXXXXX").string();
        // mkdtemp replaces the six X characters in the string itself, so the path is copied only
        // afterwards.
        if (!mkdtemp(sTemplate.data()))
            std::abort();
        std::string s = sTemplate;
        // The folder goes with the process, however it ends normally.
        static struct Remover {
            // The remover holds its own copy of the path: sFolder finishes construction later than
            // remover and is therefore destroyed first.
            std::string s;
            ~Remover() {
                std::error_code e;
                std::filesystem::remove_all(s, e);
            }
        } remover{s};
        return s;
    }();
    return sFolder;
}

void gEmpty_Folder(const std::string& sFolder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(sFolder, ec))
        std::filesystem::remove_all(entry.path(), ec);
}

const std::string& gsEmpty_Fuzz_Folder() {
    const std::string& sFolder = gsFuzz_Folder();
    gEmpty_Folder(sFolder);
    return sFolder;
}

const std::string& gsUse_Empty_Data_Folder() {
    const std::string& sFolder = gsEmpty_Fuzz_Folder();
    gsData_Folder = sFolder;
    return sFolder;
}

void gOpen_Demo_Group(bool bDemo_Mode) {
    // The demonstration group loads only in demonstration mode.
    gbDemo_Mode = true;
    mLoad_Demo_Session_Data();
    gTidy_and_Sort_CURRENT();
    gbDemo_Mode = bDemo_Mode;
}

void gWrite_File(const std::string& sPath, const std::string& sBytes) {
    std::ofstream out(sPath, std::ios::binary | std::ios::trunc);
    out.write(sBytes.data(), static_cast<std::streamsize>(sBytes.size()));
}

std::string gsText(const uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// n separators give n + 1 parts, so an empty text gives one empty part. The search resumes behind
// the separator found: "\n--\n--\n" gives an empty part and then "--\n".
std::vector<std::string> gSplit_Parts(const std::string& sText) {
    static const std::string kSeparator = "\n--\n";
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t p = sText.find(kSeparator); p != std::string::npos; p = sText.find(kSeparator, start)) {
        parts.push_back(sText.substr(start, p - start));
        start = p + kSeparator.size();
    }
    parts.push_back(sText.substr(start));
    return parts;
}

} // namespace ty::fuzz
