#pragma once
// Names of the session files in the data folder, and the check that a session number and
// platform coming from outside (a file, a message, the operator) can name one safely.

#include <cstdint>
#include <string>

namespace ty {

inline constexpr const char* gsCURRENT_FILE_NAME = "CURRENT_D.txt";
inline constexpr const char* gsOFFICIALS_FILE_NAME = "Technical_Officials.txt";
// Longest platform name accepted into a file name.
inline constexpr std::size_t giMAX_PLATFORM_LENGTH = 40;

// sFolder, "/", "SESS", the number with at least two digits, the platform as it stands,
// sSuffix and ".txt": session 5 on RED in F with "_D" gives F/SESS05RED_D.txt.
std::string gsSession_FileName(int16_t iSession, const std::string& sPlatform, const std::string& sFolder,
                               const std::string& sSuffix);

// sName (a name within the data folder) is one of the session files: the working copy, the
// officials file, or a session's file of any kind ("SESS05RED_D.txt", "_B", "_R", "_J", "_U",
// "_T"). Settings, colour, lock, temporary and log files are not, nor a damaged file set aside.
bool gbIs_Session_File_Name(const std::string& sName);

// A file of the data folder under a fixed name.
std::string gsData_Folder_File(const std::string& sName);

// True when the number and platform may name session files: a number of 1 to 32767, a platform
// of at most giMAX_PLATFORM_LENGTH characters without "/", "\", ":", ".." or control characters,
// and a data folder in which the resulting "_D" name resolves to a file of that folder itself.
// Otherwise sWhy says, for the operator, what is wrong.
bool gbValid_Session_Name(long lSession, const std::string& sPlatform, std::string& sWhy);

// The number and platform rules of gbValid_Session_Name alone, without the data folder.
bool gbValid_Session_Name_Text(long lSession, const std::string& sPlatform, std::string& sWhy);

// True when sPath, resolved, names a file directly inside the data folder.
bool gbPath_In_Data_Folder(const std::string& sPath);

} // namespace ty
