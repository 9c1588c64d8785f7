/*
 * Keeps change notices in order of arrival and turns one into caption, colour and text lines for
 * display. An empty queue still holds one zeroed element, so the front can be read at any time;
 * adding, removing and clearing all keep it so. Adding also drops the older notices that the new
 * one supersedes.
 */
#include "console/notification_queue.h"

#include <cmath>

#include "engine/athlete_arrays.h"
#include "engine/lift_data_texts.h"

namespace ty {

NotificationQueue::NotificationQueue() {
    mClear();
}

int16_t NotificationQueue::giCount() const {
    if (mEntries.front().iStart <= 0)
        return 0;
    return static_cast<int16_t>(mEntries.size());
}

void NotificationQueue::mClear() {
    mEntries.assign(1, NotificationEntry{});
}

void NotificationQueue::mAdd_Entry(const NotificationEntry& request) {
    // An entry without an athlete would read as an empty queue once it is the oldest, and the
    // entries behind it would then be lost from view.
    if (request.iStart <= 0)
        return;
    // From here on n is the number of older entries and so the index of the new one; each erase
    // below lowers it, which keeps the new entry out of both loops.
    int n = giCount();
    if (n > 0)
        mEntries.push_back(request);
    else
        mEntries.assign(1, request);
    if (n >= kNotification_Queue_Limit) {
        mEntries.erase(mEntries.begin());
        --n;
    }
    // Types 8 and 9 clear the older types 4, 5, 8 and 9 of every athlete, not just this one's.
    if (request.iType == 8 || request.iType == 9) {
        for (int i = n - 1; i >= 0; --i) {
            const int16_t iType = mEntries[i].iType;
            if (iType == 4 || iType == 5 || iType == 8 || iType == 9) {
                mEntries.erase(mEntries.begin() + i);
                --n;
            }
        }
    }
    // Walking backwards keeps the indexes still to be visited valid after an erase. With attempt 2
    // queued, a request for attempt 3 removes it; one for attempt 2 again leaves both.
    for (int i = n - 1; i >= 0; --i) {
        if (mEntries[i].iStart == request.iStart && mEntries[i].iAttempt < request.iAttempt) {
            mEntries.erase(mEntries.begin() + i);
            --n;
        }
    }
}

void NotificationQueue::mRemove_Entry(int16_t iIndex) {
    if (gbEmpty() || iIndex < 0 || iIndex >= static_cast<int>(mEntries.size()))
        return;
    mEntries.erase(mEntries.begin() + iIndex);
    // Without the zeroed element the next front() would read an empty vector.
    if (mEntries.empty())
        mClear();
}

void NotificationQueue::mRemove_Athlete(int16_t iStart) {
    if (iStart < 1 || gbEmpty())
        return;
    for (int i = static_cast<int>(mEntries.size()) - 1; i >= 0; --i)
        if (mEntries[i].iStart == iStart)
            mRemove_Entry(static_cast<int16_t>(i));
}

std::string gsNotification_Caption(int16_t iCount) {
    if (iCount <= 0)
        return "No Updates";
    if (iCount == 1)
        return "1 Update";
    return std::to_string(iCount) + " Updates";
}

// Read as blue-green-red, type 9 gives 0x0000FF, which is red, and type 8 gives green.
int32_t glNotification_Color(int16_t iType) {
    static constexpr std::array<int32_t, 9> kColors{0xFFFF00, 0x80FFFF, 0x00FFFF, 0x0080FF, 0xE060C0,
                                                    0x8000C0, 0xE4B6FF, 0x00FF00, 0x0000FF};
    if (iType < 1 || iType > 9)
        return 0xFFFFFF;
    return kColors[iType - 1];
}

namespace {

std::string msType_Line(const NotificationEntry& e) {
    switch (e.iType) {
    case 1:
    case 2:
        return gsFormat_Slot_Number(e.iSlot, false);
    case 3:
        return gsFormat_Slot_Number(e.iSlot, true);
    case 4:
        return "Decision Reversed";
    case 5:
        return "Decision Voided";
    case 6:
        return "Withddraw";
    case 7:
        return "ReEnter";
    case 8:
        return "GOOD Lift";
    case 9:
        return "NO Lift";
    default:
        return {};
    }
}

} // namespace

std::array<std::string, 6> gsNotification_Lines(const NotificationEntry& e) {
    std::array<std::string, 6> s;
    s[0] = std::to_string(e.iStart);
    // The row lookup answers 0 for a start number the group does not hold; that row's athlete
    // is someone else.
    const int16_t iRow = giCurrent_Row_Number(e.iStart);
    if (iRow >= 0 && iRow < static_cast<int>(gCURRENT.size()) && gCURRENT[iRow].iStart_Number == e.iStart)
        s[1] = gCURRENT[iRow].sFamily_Name;
    s[2] = gsLift_Number_to_Name(e.iLift);
    s[3] = gsFormat_Attempt_Number(e.iAttempt);
    s[4] = msType_Line(e);
    // A zero weight leaves the last line empty; a negative one is shown without its sign.
    if (e.sngWeight != 0)
        s[5] = gsPlain_Number(std::fabs(e.sngWeight)) + " kg";
    return s;
}

} // namespace ty
