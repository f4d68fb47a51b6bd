// ElementIndexPairList: the list of moved element indexes.
#include "Src/High/CC/CoreCopy/ccIdxPair.h"

#include <new>

#include "Src/Low/P/Primary/pErrMake.h"

// Keeps a list of heap-allocated index pairs on top of an untyped pointer array. Add allocates a
// pair and hands its pointer to the array, and the destructor frees what is still listed, so the
// list owns its pairs.
static const char kThisFile[] = "Src/High/CC/CoreCopy/ccIdxPair";

ElementIndexPairList::ElementIndexPairList(uint16_t initialSize, uint16_t growBy)
    : zpArrayList(false, initialSize, growBy)
{
}

ElementIndexPairList::~ElementIndexPairList()
{
    for (uint16_t i = 0; i < GetCount(); ++i)
        delete static_cast<ElementIndexPair*>(zpArrayList::GetAt(i));
}

void ElementIndexPairList::Add(zpError& rError, uint16_t oldIndex, uint16_t newIndex, bool unique)
{
    if (rError.IsError())
        return;
    if (unique) {
        for (uint16_t i = 0; i < GetCount(); ++i) {
            const ElementIndexPair* pair = GetAt(i);
            if (pair != nullptr && pair->oldIndex == oldIndex && pair->newIndex == newIndex)
                return;
        }
    }
    auto* pair = new (std::nothrow) ElementIndexPair{oldIndex, newIndex};
    if (pair == nullptr) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an element index pair");
        return;
    }
    // Ownership passes to the list only when the array accepts the pointer; after a refused
    // insertion the pair is deleted here.
    rError = zpArrayList::Add(pair);
    if (rError.IsError())
        delete pair;
}
