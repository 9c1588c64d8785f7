#pragma once
// What every harness shares: the engine's outward services filled with quiet recorders (an
// error box only counts, nothing waits for an answer), a private data folder on a memory file
// system, and the cutting of one fuzz input into several texts.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ty::fuzz {

// Error boxes shown since the last gReset_Engine.
inline std::size_t giError_Boxes = 0;

// Fills gServices with quiet recorders and a fixed clock, and sets the engine's globals to their
// start values. Call at the start of every run so one input cannot steer the next.
void gReset_Engine();

// A private folder made once per process (under /dev/shm when there is one); emptied by
// gEmpty_Folder.
const std::string& gsFuzz_Folder();
void gEmpty_Folder(const std::string& sFolder);
// The private folder emptied for this run; gsUse_Empty_Data_Folder also makes it the station's
// data folder.
const std::string& gsEmpty_Fuzz_Folder();
const std::string& gsUse_Empty_Data_Folder();

// The demonstration group open in lift order, as the master holds it; demonstration mode is
// left as bDemo_Mode says (off: the engine reads and writes its files as for a real session).
void gOpen_Demo_Group(bool bDemo_Mode);
void gWrite_File(const std::string& sPath, const std::string& sBytes);

// The input as text.
std::string gsText(const uint8_t* data, std::size_t size);

// Cuts the text at every occurrence of the separator line "\n--\n" (the separator dropped).
std::vector<std::string> gSplit_Parts(const std::string& sText);

} // namespace ty::fuzz

namespace ty::fuzz {

// The Qt application of the harnesses that reach the station's code, on the offscreen platform:
// no window is shown, but timers, sockets and the screen queries have what they need.
void gStart_Qt();

} // namespace ty::fuzz
