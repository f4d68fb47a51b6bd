// zpStack: a stack of untyped pointers over a non-owning array list.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pAList.h"

class zpStack : public zpBase {
public:
    zpStack() : mList(false, 16, 8) {}
    ~zpStack() override;
    zpStack(const zpStack&) = delete;
    zpStack& operator=(const zpStack&) = delete;

    // Error 2 when the list is full, 3 without memory.
    zpError Push(void* element) { return mList.Append(element); }
    // The last element pushed, removed; null when empty.
    void* Pop() { return mList.RemoveLast(); }
    // The last element pushed, left in place; null when empty.
    void* Top() const { return mList.GetCount() != 0 ? mList.GetAt(static_cast<uint16_t>(mList.GetCount() - 1)) : nullptr; }
    uint16_t GetCount() const noexcept { return mList.GetCount(); }
    bool IsEmpty() const noexcept { return mList.GetCount() == 0; }

private:
    zpArrayList mList;
};
