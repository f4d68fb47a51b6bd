// The import string tables.
#include "Src/High/SS/Importables/imStrTbl.h"

#include <new>

// Keeps a stack of string tables for the running import and registers each in the global
// directory. A begin raises the depth and adds a table; GetCurrentBufferId then hands out the
// newest id, adding a table when that one cannot be used. mBufferIds holds only ids whose
// registration succeeded, so it can be shorter than mTables.
zimStringTableUtil::zimStringTableUtil()
{
    mTables.reserve(10);
    mBufferIds.reserve(10);
}

zimStringTableUtil& zimStringTableUtil::GetInstance()
{
    // The global directory is made first, so that it outlives this object at exit.
    (void)zccValueStringTable::GetBufferCount();
    static zimStringTableUtil instance;
    return instance;
}

zimStringTableUtil::~zimStringTableUtil()
{
    // Unregistered here because the members, and with them the tables, are destroyed only after
    // this body.
    for (uint16_t id : mBufferIds)
        zccValueStringTable::RemoveBuffer(id);
}

void zimStringTableUtil::BeginImport(zpError& rError)
{
    if (rError.IsError())
        return;
    ++mDepth;
    AddTable(rError);
}

void zimStringTableUtil::AddTable(zpError& rError)
{
    if (rError.IsError())
        return;
    std::unique_ptr<zccValueStringTable> table(new (std::nothrow) zccValueStringTable(512, 512, 64, 64));
    if (!table) {
        rError = 3;
        return;
    }
    const uint16_t id = zccValueStringTable::RegisterBuffer(rError, table.get(), zccValueStringTable::kNoNumber);
    mTables.push_back(std::move(table));
    if (rError.IsError())
        return;
    mBufferIds.push_back(id);
}

uint16_t zimStringTableUtil::GetCurrentBufferId(zpError& rError)
{
    if (rError.IsError() || mDepth < 1)
        return kNoBuffer;
    // A last table that failed to register has no id, so the lookup of the last id does not match
    // it. With two begins and one end, both lists are empty at depth 1 and a fresh table is made.
    if (mBufferIds.empty() || mTables.empty() || mTables.back()->GetLiveCount() >= kMaxStrings ||
        zccValueStringTable::FindBuffer(mBufferIds.back()) != mTables.back().get()) {
        AddTable(rError);
        if (rError.IsError() || mBufferIds.empty())
            return kNoBuffer;
    }
    return mBufferIds.back();
}

void zimStringTableUtil::EndImport()
{
    for (uint16_t id : mBufferIds)
        zccValueStringTable::RemoveBuffer(id);
    mTables.clear();
    mBufferIds.clear();
    // An end without a begin leaves no import open rather than owing one.
    if (mDepth > 0)
        --mDepth;
}
