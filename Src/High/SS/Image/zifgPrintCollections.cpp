// The print collections of one printed form.
#include "Src/High/SS/Image/zifgPrintCollections.h"

#include <stdexcept>

#include "Src/Low/P/Primary/pErrMake.h"

// Keeps the laid-out pages of each grid table in a map keyed by table number, plus one cursor, a
// table and a page index, for the page printed next. Insert fills the map and switches on the
// queries that test mActive; SetCurrent moves the cursor that GetCurrentPage and HasMorePages
// read. Table 0 stands for no table.
static const char kThisFile[] = "zifgPrintCollections";

void zifgPrintCollections::Entry::SetStatementTemplate(zctForm* statement)
{
    if (!statement)
        zpRaisedError(6, kThisFile, __LINE__).Throw();
    mStatement = statement;
}

void zifgPrintCollections::Insert(uint16_t table, const Entry& entry)
{
    mEntries.emplace(table, entry);
    mActive = 1;
}

bool zifgPrintCollections::HasPages(uint16_t table) const
{
    if (!mActive || table == 0)
        return false;
    auto at = mEntries.find(table);
    return at != mEntries.end() && !at->second.GetPages().empty();
}

bool zifgPrintCollections::HasMorePages() const
{
    if (!mActive || mCurrentTable == 0)
        return false;
    auto at = mEntries.find(mCurrentTable);
    // True while the cursor itself stands on a page, not only when another follows: with 3 pages,
    // index 2 still answers true.
    return at != mEntries.end() && at->second.GetPages().size() > mCurrentIndex;
}

uint32_t zifgPrintCollections::GetPageCount(uint16_t table) const
{
    auto at = mEntries.find(table);
    return at == mEntries.end() ? 0 : uint32_t(at->second.GetPages().size());
}

const zifgPrintCollections::Entry& zifgPrintCollections::Find(uint16_t table) const
{
    auto at = mEntries.find(table);
    if (at == mEntries.end())
        zpRaisedError(5, kThisFile, __LINE__).Throw();
    return at->second;
}

const zifgPrintCollections::Page& zifgPrintCollections::GetFirstPage(uint16_t table) const
{
    return Find(table).GetPages().at(0);
}

const zifgPrintCollections::Page& zifgPrintCollections::GetCurrentPage() const
{
    return Find(mCurrentTable).GetPages().at(mCurrentIndex);
}

zctForm* zifgPrintCollections::GetStatementTemplate(uint16_t table) const
{
    return Find(table).GetStatementTemplate();
}

void zifgPrintCollections::SetCurrent(uint16_t table, uint32_t index)
{
    // A table without an entry counts 0 pages, so it refuses any index. The throw comes before
    // both writes, so a refused call leaves the cursor unchanged.
    if (table != 0 && index >= GetPageCount(table))
        zpRaisedError(6, kThisFile, __LINE__).Throw();
    mCurrentTable = table;
    mCurrentIndex = table == 0 ? 0 : index;
}
