#pragma once
// A member of the engine's way into the data folder (data_folder_checks.h) that a test fills with
// its own, put back as it was when the test's scope ends, however the test ends: what the program
// installed there at its start (gInstall_Data_Folder), or the engine's empty default.

#include <utility>

#include "engine/data_folder_checks.h"

namespace ty::test {

template <class Member> class RoomSwap {
public:
    template <class Value>
    RoomSwap(Member DataFolderRoom::*pMember, Value&& value)
        : mpMember(pMember),
          mBefore(std::exchange(gData_Folder_Room().*pMember, std::forward<Value>(value))) {}
    ~RoomSwap() { gData_Folder_Room().*mpMember = std::move(mBefore); }
    RoomSwap(const RoomSwap&) = delete;
    RoomSwap& operator=(const RoomSwap&) = delete;

    // What the member held before the test filled it.
    const Member& before() const { return mBefore; }

private:
    Member DataFolderRoom::*mpMember;
    Member mBefore;
};

template <class Member, class Value> RoomSwap(Member DataFolderRoom::*, Value&&) -> RoomSwap<Member>;

} // namespace ty::test
