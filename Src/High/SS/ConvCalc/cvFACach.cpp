// The field-array rows of a conversion form.
#include "Src/High/SS/ConvCalc/cvFACach.h"

#include <new>

#include "Src/High/SS/ConvCalc/cvForm.h"
#include "Src/Low/P/Primary/pExcept.h"

// Keeps, for each field array of a form's map, its range of fields and the highest row reported so
// far. Build must come first, since RaiseHighestCopy does nothing without a matching entry. The
// marks only rise between builds, so each is an upper bound and not proof that the row is in use.
static const char kThisFile[] = "Src/High/SS/ConvCalc/cvFACach";

void zcvFieldArrayFormCache::Build(zpError& rError, zcvForm* form)
{
    mForm = form;
    mEntries.clear();
    if (rError.IsError() || !form)
        return;
    const zcvAttFormMap& map = form->GetFormMap();
    for (uint16_t i = 0; i < map.GetFieldArrayCount(); ++i) {
        Entry e;
        rError = map.GetFieldArrayAt(i, e.id, e.first, e.last);
        if (rError.IsError())
            return;
        try {
            mEntries.push_back(e);
        } catch (const std::bad_alloc&) {
            rError = zpError(zpExceptionBase(3, kThisFile, __LINE__, true));
            return;
        }
    }
}

uint16_t zcvFieldArrayFormCache::GetHighestCopy(const zctFormID& id) const
{
    for (const Entry& e : mEntries)
        if (e.id == id)
            return e.highest;
    return 0;
}

void zcvFieldArrayFormCache::RaiseHighestCopy(uint16_t field, uint16_t copy)
{
    for (Entry& e : mEntries) {
        if (e.first <= field && field <= e.last) {
            // With a range of 5 to 8 and a highest row of 2, field 7 in row 4 lifts it to 4; row 3
            // afterwards changes nothing.
            if (copy > e.highest)
                e.highest = copy;
            return;
        }
    }
}
