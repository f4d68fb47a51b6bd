// The placement list of one worksheet sheet.
#include "Src/High/SS/Image/ipAddrBk.h"

#include "Src/Low/P/Primary/pErrMake.h"

// Add fills slots from 0 upward and Get reads them back by index; both return at once, leaving
// their outputs untouched, when rError already holds an error.
static const char kThisFile[] = "Src/High/SS/Image/ipAddrBk";

void zIPAddressBook::Clear()
{
    mCount = 0;
    // Unused slots must be blank because Get can reach them.
    for (Entry& e : mEntries)
        e = Entry{nullptr, 0, 0};
}

zpError zIPAddressBook::Add(zpError& rError, zpBase* form, uint16_t subPage, uint16_t line, bool& full)
{
    if (rError.IsError())
        return rError;
    if (mCount >= kCapacity)
        return rError = zpRaisedError(4, kThisFile, 73);
    if (!form)
        return rError = zpRaisedError(4, kThisFile, 75);
    mEntries[mCount++] = Entry{form, subPage, line};
    // The 20th entry succeeds and sets full; a 21st call fails above and leaves full as it was.
    full = mCount >= kCapacity;
    return rError;
}

zpError zIPAddressBook::Get(zpError& rError, zpBase*& form, uint16_t& subPage, uint16_t& line, int32_t index) const
{
    if (rError.IsError())
        return rError;
    // The bound is the capacity, not mCount: with 3 entries, index 5 succeeds and gives a null
    // form.
    if (index > int32_t(kCapacity) - 1)
        return rError = zpRaisedError(4, kThisFile, 112);
    if (index < 0)
        return rError = zpRaisedError(4, kThisFile, 114);
    form = mEntries[index].form;
    subPage = mEntries[index].subPage;
    line = mEntries[index].line;
    return rError;
}
