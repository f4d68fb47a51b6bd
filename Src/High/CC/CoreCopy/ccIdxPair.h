// ElementIndexPairList: the (old, new) element indexes of rows that moved in a field array.
//
// When the conversion calculations move rows of a field array, the forms and
// objects that hang from those rows (itemizations, linked forms, row forms,
// field objects) must follow them; the calculations hand the moves over as a
// list of index pairs, kept in the order added.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pError.h"

struct ElementIndexPair {
    uint16_t oldIndex = 0;
    uint16_t newIndex = 0;
};

class ElementIndexPairList : public zpArrayList {
public:
    // The sizes go to the array list (callers pass 0 and 10, or 0 and 1).
    ElementIndexPairList(uint16_t initialSize, uint16_t growBy);
    // Deletes every pair.
    ~ElementIndexPairList() override;
    ElementIndexPairList(const ElementIndexPairList&) = delete;
    ElementIndexPairList& operator=(const ElementIndexPairList&) = delete;

    // Appends a pair (3 when it cannot be allocated); with unique set a pair
    // equal in both numbers to one already listed is dropped without error.
    void Add(zpError& rError, uint16_t oldIndex, uint16_t newIndex, bool unique);
    const ElementIndexPair* GetAt(uint16_t index) const
    {
        return static_cast<const ElementIndexPair*>(zpArrayList::GetAt(index));
    }
};
