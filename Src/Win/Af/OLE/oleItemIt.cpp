// zoleContainerItemIterator's constructor and destructor.

#include "Src/Win/Af/OLE/oleItemIt.h"

// Copies the document's client items into an array of its own and iterates over that copy, so
// later changes to the document's item list do not show. A null document gives an empty list.
zoleContainerItemIterator::zoleContainerItemIterator(zpError& status, const COleDocument* document)
    : zpArrayIterator(nullptr), mItems(false, 0, 1)
{
    // The base is constructed before mItems exists, so it starts with null and gets the list here.
    SetList(&mItems);
    if (status.IsError() || !document)
        return;
    POSITION pos = document->GetStartPosition();
    while (COleClientItem* item = document->GetNextClientItem(pos)) {
        zpError added = mItems.Append(item);
        if (added.IsError()) {
            status = added;
            return;
        }
    }
}

zoleContainerItemIterator::~zoleContainerItemIterator() = default;
