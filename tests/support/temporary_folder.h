#pragma once
// A folder of a test's own in the system's temporary folder, removed with everything in it when
// the object goes: at the end of the test, also when a failed assertion ends it early, and when a
// fixture makes a new one over it.

#include <filesystem>
#include <stdlib.h>
#include <string>
#include <system_error>

namespace ty::test {

class TemporaryFolder {
public:
    // sPrefix, then six characters that make the name unique.
    explicit TemporaryFolder(const std::string& sPrefix) {
        std::string sTemplate = (std::filesystem::temp_directory_path() / (sPrefix + "XXXXXX")).string();
        if (::mkdtemp(sTemplate.data()))
            mPath = sTemplate;
    }
    ~TemporaryFolder() {
        if (mPath.empty())
            return;
        std::error_code ec;
        // A test may have taken its own rights away to see a write fail.
        std::filesystem::permissions(mPath, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(mPath, ec);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // Empty when the folder could not be made.
    const std::filesystem::path& path() const { return mPath; }

private:
    std::filesystem::path mPath;
};

} // namespace ty::test
