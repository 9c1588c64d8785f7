#pragma once
// The master's side of the link with the Director: its uploads of sessions (main group,
// companion group), the list of stored sessions, a stored session fetched, and a stored session
// deleted. Officials and the duty roster are director_officials.h.
//
// An upload names one session in its header and is stored only at its closing items: rows that
// were refused on the way, a header that cannot name a session file, or a Director that left
// before the end keep the stored files as they were. An upload without athletes is stored like
// any other: it empties a group that it replaces and changes nothing in one it is merged into.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/athlete_record.h"
#include "network/dispatch_table.h"

namespace ty {

// Rows of the upload in hand that were refused (unreadable, another session, too many): the
// main group's and the companion group's.
inline int16_t giPending_Refused_Rows = 0;
inline int16_t giPending_B_Refused_Rows = 0;

// What became of the upload in hand at its main group. Decided once, at "[ASC]", and carried to
// its companion group at "[BSC]", whatever became of the data folder between the two: a companion
// group is stored only beside a main group that was, or in an upload that carries none (None). A
// duty roster of a session not open that found the data folder out of reach, before or after the
// main group, makes it Not_Reached too: the upload is told once.
enum class UploadFate {
    None,        // no main group completed yet
    Stored,      // stored, or merged into the open session
    Refused,     // refused (rows refused, the stored group unreadable, its file not written): told
    Not_Reached, // the data folder could not be reached: nothing of the upload is stored, told once
};
inline UploadFate gPending_Upload_Fate = UploadFate::None;

using DirectorItemHandler = void (*)(int16_t iSlot, std::string& sPayload);

// What the master understands from the Director: the table at the top of director_link.cpp.
std::span<const DispatchRow<DirectorItemHandler>> gDirector_Item_Table();

// The Director link's handling of one item from the Director's slot; false when the item is
// none of the link's, for the common receiver. Nothing is done in demonstration mode.
bool gbProcess_Item_from_DIR(int16_t iSlot, const std::string& sTag, std::string& sPayload);

// "[SRS]" and one "[SST]" per stored session to the Director.
void gTLY_Transmit_Session_Status();

// Takes the upload header from "number:platform" when none is held. A header that cannot name
// session files is refused and reported; the number 0 keeps the platform but holds nothing.
void mTake_Upload_Header(std::string& sPayload);
// True while the header names the session open on this master.
bool gbHeader_Names_Open_Session();
// Whether a part of the upload in hand that only the data folder keeps (a group or roster of a
// session not open) may be stored: false, with nothing asked, once the upload found the folder out
// of reach; false too when the folder cannot be reached now, which the station's look tells once and
// which ends what the upload stores.
bool gbUpload_Reaches_Data_Folder();

void mAdd_Athlete_to_Pending(const std::string& sData, bool bCompanion);
void mProcess_Pending_Session();
void mProcess_Pending_B_Session();
void mTransmit_Specified_Session(int16_t iSlot, int16_t iSession, const std::string& sPlatform);
void mRemove_Session_Files(int16_t iSession, const std::string& sPlatform);

// The session manager's list when it is shown, else the session-status table, rebuilt.
void mRefresh_Session_List();

// The Director has gone: an upload it left unfinished is dropped, header and buffers with it.
void gAbandon_Director_Upload();

} // namespace ty
