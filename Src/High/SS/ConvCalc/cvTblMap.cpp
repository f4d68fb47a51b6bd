// The row moves of a table assignment, by destination field.
#include "Src/High/SS/ConvCalc/cvTblMap.h"

#include <algorithm>
#include <new>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctTableList.h"
#include "Src/Low/P/Primary/pExcept.h"

// Files each row move (from, to) under a destination field number, in mappings that mMappings owns
// and keeps sorted by key. AddTablePairs spreads one move over the fields of a table; AddPair
// hands it to one field's mapping, which takes it as saved or automatic by its kind, and then adds
// it to the combined list. Order counts: a field has to be marked assigned, and its saved pairs
// recorded, before its automatic pairs arrive. A call that comes in with rError already set
// changes nothing.
static const char kThisFile[] = "Src/High/SS/ConvCalc/cvTblMap";

namespace {
zpError Raise(Error_t_t code, uint32_t line) { return zpError(zpExceptionBase(code, kThisFile, line, true)); }
}  // namespace

bool zcvHasPair(const ElementIndexPairList& pairs, uint16_t from, uint16_t to)
{
    for (uint16_t i = 0; i < pairs.GetCount(); ++i)
        if (const ElementIndexPair* p = pairs.GetAt(i); p && p->oldIndex == from && p->newIndex == to)
            return true;
    return false;
}

bool zcvHasPairTo(const ElementIndexPairList& pairs, uint16_t to)
{
    for (uint16_t i = 0; i < pairs.GetCount(); ++i)
        if (const ElementIndexPair* p = pairs.GetAt(i); p && p->newIndex == to)
            return true;
    return false;
}

int zcvTableValueMapping::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zcvTableValueMapping*>(&other);
    if (!o)
        return zpBase::Compare(other);
    return mKey < o->mKey ? -1 : mKey > o->mKey ? 1 : 0;
}

void zcvTableValueMapping::AddPair(zpError& rError, uint16_t from, uint16_t to, uint16_t kind)
{
    if (rError.IsError())
        return;
    if (kind == 0) {
        mSaved.Add(rError, from, to, true);
        return;
    }
    // The test sees just the saved pairs recorded so far. With 2 to 5 saved, an automatic 4 to 5
    // is dropped without an error, while 4 to 6 is kept.
    if (mAssigned && !zcvHasPairTo(mSaved, to))
        mAutomatic.Add(rError, from, to, true);
}

const zcvTableValueMapping* zcvMappingList::Find(uint16_t key) const
{
    auto at = std::lower_bound(mMappings.begin(), mMappings.end(), key,
                               [](const std::unique_ptr<zcvTableValueMapping>& m, uint16_t k) { return m->GetKey() < k; });
    // lower_bound gives the first key not below the wanted one, so equality must still be tested:
    // with keys 3 and 7, a search for 5 stops at 7 and yields null.
    return at != mMappings.end() && (*at)->GetKey() == key ? at->get() : nullptr;
}

zcvTableValueMapping* zcvMappingList::FindOrCreate(zpError& rError, uint16_t key)
{
    if (rError.IsError())
        return nullptr;
    auto at = std::lower_bound(mMappings.begin(), mMappings.end(), key,
                               [](const std::unique_ptr<zcvTableValueMapping>& m, uint16_t k) { return m->GetKey() < k; });
    if (at != mMappings.end() && (*at)->GetKey() == key)
        return at->get();
    try {
        auto made = std::make_unique<zcvTableValueMapping>(key);
        // Inserting at the lower bound keeps the order both searches rely on. The vector may move
        // its pointers, but the mappings themselves stay put, so pointers handed out earlier
        // remain good.
        return mMappings.insert(at, std::move(made))->get();
    } catch (const std::bad_alloc&) {
        rError = Raise(3, __LINE__);
        return nullptr;
    }
}

void zcvMappingList::MarkAssigned(zpError& rError, uint16_t key)
{
    if (zcvTableValueMapping* m = FindOrCreate(rError, key))
        m->SetAssigned();
}

void zcvMappingList::AddPair(zpError& rError, uint16_t key, uint16_t from, uint16_t to, uint16_t kind)
{
    zcvTableValueMapping* m = FindOrCreate(rError, key);
    if (!m)
        return;
    m->AddPair(rError, from, to, kind);
    // The combined list also gets a pair the mapping dropped, because dropping is no error.
    if (rError.IsOK())
        mCombined.Add(rError, from, to, true);
}

void zcvMappingList::AddTablePairs(zpError& rError, uint16_t tableIndex, uint16_t from, uint16_t to, uint16_t kind)
{
    if (rError.IsError() || !mDestination)
        return;
    mDestination->LockTemplate(rError);
    if (rError.IsError())
        return;
    zctForm* layout = mDestination->GetFormTemplate();
    zctTable* table = layout ? layout->GetTable(tableIndex) : nullptr;
    // A missing table sets the error without returning, so that the unlock below still runs.
    if (!table)
        rError = Raise(213, __LINE__);
    for (uint16_t f = table ? table->GetFirstField() : 1; table && f <= table->GetLastField() && rError.IsOK(); ++f)
        AddPair(rError, f, from, to, kind);
    mDestination->UnlockTemplate();
}
