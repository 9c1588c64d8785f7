#pragma once
// What a station understands from its peers is written down as one table per kind of station: a
// row per tag, with the procedure that handles it, whether it is heard from a peer that has not
// identified itself yet, and which tasks it is meant for. Dispatch finds the row of an item's tag
// and checks the row's columns before the handler runs; a tag without a row is ignored.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

namespace ty {

// The task numbers the tables name.
inline constexpr int16_t kTask_MAR = 1;
inline constexpr int16_t kTask_TMK = 2;
inline constexpr int16_t kTask_JUR = 3;
inline constexpr int16_t kTask_DIR = 12;

// A set of task numbers (0 to 12). The empty set stands for every task.
class TaskSet {
public:
    constexpr TaskSet() = default;
    constexpr TaskSet(std::initializer_list<int16_t> tasks) {
        for (int16_t iTask : tasks)
            mBits |= 1u << iTask;
    }
    constexpr bool bEvery_Task() const { return mBits == 0; }
    // Whether iTask is named in the set; no task (-1) never is.
    constexpr bool bNames(int16_t iTask) const {
        return iTask >= 0 && iTask < 32 && ((mBits >> iTask) & 1u) != 0;
    }
    constexpr bool bAdmits(int16_t iTask) const { return bEvery_Task() || bNames(iTask); }

private:
    uint32_t mBits = 0;
};

inline constexpr TaskSet kEvery_Task{};

// The values of a row's bBefore_Identification, by name.
inline constexpr bool kBefore_Identification = true;
inline constexpr bool kIdentified_Only = false;

template <class Handler> struct DispatchRow {
    std::string_view sTag;
    // Null for a tag that is known and asks for nothing.
    Handler pHandler;
    // Heard from a peer before it has identified itself (on a client: before the master has
    // accepted the station).
    bool bBefore_Identification;
    // On the master, the role the sending station must hold; on a client, the station's own
    // task. kEvery_Task for anyone.
    TaskSet tasks;
};

// The row of sTag, or null.
template <class Handler>
const DispatchRow<Handler>* gpFind_Row(std::span<const DispatchRow<Handler>> table, std::string_view sTag) {
    for (const DispatchRow<Handler>& row : table)
        if (row.sTag == sTag)
            return &row;
    return nullptr;
}

} // namespace ty
