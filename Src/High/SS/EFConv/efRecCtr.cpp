// The record and statement counters and the output option of an e-file conversion.
#include "Src/High/SS/EFConv/efRecCtr.h"

#include <new>

#include "Src/Low/P/Primary/pExcept.h"

// Counts what a conversion writes, as totals and per id, with separate figures for kind 0 and for
// the other kinds. The statement counter reuses the per-id entries under the fixed ids 0 and 1,
// and the output option holds a range-checked mode. An id that was never counted reads as 0, so
// readers need no setup.
static const char kThisFile[] = "efRecCtr";

namespace {
uint16_t KindIndex(uint16_t kind) { return kind == 0 ? 0 : 1; }
}  // namespace

zefRecordCounter::~zefRecordCounter() = default;

void zefRecordCounter::IncrementTotal(uint16_t kind) { ++mTotal[KindIndex(kind)]; }

// The pointer goes into the vector, whose elements may move when an entry is added, so look the
// entry up again after CountRecord.
zefRecordCounter::Entry* zefRecordCounter::FindEntry(uint16_t id, uint16_t kind)
{
    for (Entry& e : mEntries[KindIndex(kind)])
        if (e.id == id)
            return &e;
    return nullptr;
}

void zefRecordCounter::CountRecord(zpError& rError, uint16_t id, uint16_t kind)
{
    if (Entry* e = FindEntry(id, kind)) {
        ++e->count;
        return;
    }
    try {
        mEntries[KindIndex(kind)].push_back({id, 1});
    } catch (const std::bad_alloc&) {
        rError = zpError(zpExceptionBase(3, kThisFile, 197, false));
    }
}

void zefRecordCounter::Reset()
{
    mTotal[0] = mTotal[1] = 0;
    mEntries[0].clear();
    mEntries[1].clear();
}

uint16_t zefRecordCounter::GetCount(uint16_t id, uint16_t kind) const
{
    for (const Entry& e : mEntries[KindIndex(kind)])
        if (e.id == id)
            return e.count;
    return 0;
}

uint16_t zefRecordCounter::GetCountBothKinds(uint16_t id) const
{
    return uint16_t(GetCount(id, 1) + GetCount(id, 0));
}

uint16_t zefRecordCounter::GetTotal(uint16_t kind) const { return mTotal[KindIndex(kind)]; }

zefStatementCounter::~zefStatementCounter() = default;

void zefStatementCounter::SetStatementRecords(zpError& rError, uint16_t kind, uint16_t n)
{
    // CountRecord makes the entry with count 1, which n then replaces; if the entry is still
    // absent, memory ran out and rError already says so.
    if (FindEntry(1, kind) == nullptr) {
        CountRecord(rError, 1, kind);
        if (FindEntry(1, kind) == nullptr)
            return;
    }
    FindEntry(1, kind)->count = n;
}

void zefOutputOption::SetMode(zpError& rError, uint8_t mode)
{
    if (mode <= kStatementsOnly) {
        mMode = mode;
        return;
    }
    if (rError.IsOK())
        rError = zpError(zpExceptionBase(6, "zefOutputOption", 59, false));
}
