#pragma once
// The queue of changes that another station made, as the master's and the Marshal's operators
// see them: at most nine entries in order of arrival, the oldest on display. The queue never
// holds fewer than one element; an empty queue is one zeroed element, so it is empty exactly
// when element 0 names no athlete.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/notification_entry.h"

namespace ty {

inline constexpr int16_t kNotification_Queue_Limit = 9;

class NotificationQueue {
public:
    NotificationQueue();

    int16_t giCount() const;
    bool gbEmpty() const { return giCount() == 0; }
    // Element 0: the oldest entry, or the zeroed element of an empty queue.
    const NotificationEntry& gOldest() const { return mEntries.front(); }
    const std::vector<NotificationEntry>& gEntries() const { return mEntries; }

    // Queues a request. The oldest entry gives way to a tenth; a decision drops every earlier
    // decision notice; a notice for a later attempt drops the athlete's notices for earlier ones.
    // A request that names no athlete (start number 0 or less) is not queued.
    void mAdd_Entry(const NotificationEntry& request);
    // Removes one entry; an index beyond the queue, or an empty queue, changes nothing.
    void mRemove_Entry(int16_t iIndex);
    // Removes every entry of the athlete, when the start number is one of the group's
    // (1 to iAthlete_Count) and the queue holds anything.
    void mRemove_Athlete(int16_t iStart);
    void mClear();

private:
    std::vector<NotificationEntry> mEntries;
};

// "No Updates", "1 Update", "n Updates".
std::string gsNotification_Caption(int16_t iCount);
// The colour of a notification type (blue-green-red); white for a type outside 1 to 9.
int32_t glNotification_Color(int16_t iType);

// The six lines of a shown entry: start number, family name, lift, attempt, the type's text
// and the weight. The family name is the one of the group's row with that start number.
std::array<std::string, 6> gsNotification_Lines(const NotificationEntry& entry);

} // namespace ty
