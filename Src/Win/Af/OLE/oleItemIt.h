// zoleContainerItemIterator: the client items of an OLE document, in the
// document's order, with the shared iterator operations.
#pragma once

#include "Platform/Mfc/AfxOle.h"
#include "Src/Low/P/Primary/pAList.h"

class zoleContainerItemIterator : public zpArrayIterator {
public:
    // Collects the items when status is clear; a failure to add one stops the
    // collection and goes into status (the items so far stay).
    zoleContainerItemIterator(zpError& status, const COleDocument* document);
    ~zoleContainerItemIterator() override;

    uint16_t GetCount() const { return mItems.GetCount(); }

private:
    zpArrayList mItems; // the items are the document's
};
