#pragma once
// Where an athlete's national flag comes from: a picture file in the flag folder named by the
// athlete's nation code or, failing that, by the athlete's alternative flag name, a JPEG
// before a GIF. The names are joined as they stand (no separator, trimming or change of case).

#include <string>

namespace ty {

// The first of folder+nation+".jpg", folder+nation+".gif", folder+alt+".jpg" and
// folder+alt+".gif" that can be opened for reading; empty when none can or the folder is
// empty (then no file is tried at all). A code holding "/", "\\" or a NUL character is skipped,
// so that no name reaches outside the folder.
std::string gsFind_Flag_File(const std::string& sFolder, const std::string& sNation,
                             const std::string& sAltFlag);

} // namespace ty
