#pragma once
// The colours of a platform's name plate, by the platform's name or letter. The name is
// compared exactly, case and blanks included; any other name gets grey.

#include <cstdint>
#include <string>

namespace ty {

struct PlatformColor {
    int32_t lBack;
    int32_t lText;
};

PlatformColor gPlatform_Color(const std::string& sPlatform);

} // namespace ty
