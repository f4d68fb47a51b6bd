// zccFieldIterator's tab-order walk over a form's fields, and the field matches.

#include "Src/High/CC/CoreCopy/ccFldIt.h"

#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctTableList.h"

// ---- matches ----

void zccFieldMatchBase::Match(zpError& rError, uint16_t, uint16_t, uint16_t& matched)
{
    if (rError.IsError())
        return;
    matched = 1;
}

zccFieldValueAttributesMatch::zccFieldValueAttributesMatch(zccForm* form, uint8_t flagMask, uint16_t stateMask)
    : mForm(form), mFlagMask(flagMask), mStateMask(stateMask)
{
}

void zccFieldValueAttributesMatch::SetAttributes(uint8_t flagMask, uint16_t stateMask)
{
    mFlagMask = flagMask;
    mStateMask = stateMask;
}

void zccFieldValueAttributesMatch::SetForm(zccForm* form, uint8_t flagMask, uint16_t stateMask)
{
    mForm = form;
    SetAttributes(flagMask, stateMask);
}

void zccFieldValueAttributesMatch::Match(zpError& rError, uint16_t field, uint16_t row, uint16_t& matched)
{
    matched = 0;
    if (rError.IsError() || mForm == nullptr)
        return;
    mForm->LockValues(rError);
    if (rError.IsError())
        return;
    const zccFormValue* value = mForm->GetValue(rError, field, row, true);
    if (rError.IsOK()) {
        if (value == nullptr) {
            matched = mFlagMask == 0 && mStateMask == 0 ? 1 : 0;
        } else {
            const bool state = mStateMask == 0 || (value->GetStateFlags() & mStateMask) != 0;
            const bool flags = mFlagMask == 0 || (value->GetFlags() & mFlagMask) != 0;
            matched = state && flags ? 1 : 0;
        }
    }
    mForm->UnlockValues();
}

// ---- zccFieldIterator ----

zccFieldIterator::zccFieldIterator() = default;

zccFieldIterator::zccFieldIterator(zccForm* form, zccFieldMatchBase* match)
{
    Reset(form, match);
}

zccFieldIterator::~zccFieldIterator() = default;

void zccFieldIterator::Reset(zccForm* form, zccFieldMatchBase* match)
{
    mForm = form;
    mMatch = match != nullptr ? match : &mBuiltInMatch;
    mTabOrder.SetForm(form != nullptr ? form->GetFormTemplate() : nullptr);
    mEntry = 0;
    mColumn = 0;
    mRow = 0;
}

void zccFieldIterator::GetRowCount(zpError& rError, uint16_t table, uint16_t& rows)
{
    RowsToVisit(rError, mForm, table, rows);
}

void zccFieldIterator::RowsToVisit(zpError& rError, zccForm* form, uint16_t table, uint16_t& rows)
{
    rows = 0;
    if (rError.IsError() || form == nullptr || form->GetFormTemplate() == nullptr)
        return;
    const zctTable* record = form->GetFormTemplate()->GetTable(table);
    if (record == nullptr)
        return;
    rows = record->GetRowCount();
    if (rows == kRowsFollowData) {
        rows = form->GetLastUsedRowOfArray(rError, table);
        if (rows == 0)
            rows = 1;
    }
}

bool zccFieldIterator::IsTableEntry(uint16_t entry) const
{
    return mTabOrder.GetFieldOfEntry(entry) == kTabOrderTableEntry;
}

bool zccFieldIterator::TableOf(zpError& rError, uint16_t entry, zctAttTableTabOrder& columns, uint16_t& table) const
{
    table = 0;
    if (rError.IsError())
        return false;
    zpError got = mTabOrder.GetEntryInfo(entry, columns);
    if (got.IsError()) {
        rError = got;
        return false;
    }
    zctForm* formTemplate = mForm->GetFormTemplate();
    if (columns.GetCount() != 0 && formTemplate != nullptr)
        table = formTemplate->GetTableIndexOfField(columns.GetAt(0));
    return true;
}

bool zccFieldIterator::Seek(zpError& rError, int32_t entry, bool forward)
{
    if (rError.IsError() || entry < 0 || entry >= mTabOrder.GetCount())
        return false;
    mEntry = static_cast<uint16_t>(entry);
    mColumn = 0;
    mRow = 0;
    if (!IsTableEntry(mEntry))
        return true;
    zctAttTableTabOrder columns;
    uint16_t table = 0;
    if (!TableOf(rError, mEntry, columns, table))
        return false;
    if (forward) {
        mRow = 1;
    } else {
        GetRowCount(rError, table, mRow);
        mColumn = columns.GetCount() != 0 ? static_cast<uint16_t>(columns.GetCount() - 1) : 0;
    }
    return rError.IsOK();
}

bool zccFieldIterator::Advance(zpError& rError, bool forward)
{
    if (rError.IsError())
        return false;
    if (!IsTableEntry(mEntry))
        return Seek(rError, forward ? mEntry + 1 : mEntry - 1, forward);
    zctAttTableTabOrder columns;
    uint16_t table = 0;
    if (!TableOf(rError, mEntry, columns, table))
        return false;
    const uint16_t lastColumn = columns.GetCount() != 0 ? static_cast<uint16_t>(columns.GetCount() - 1) : 0;
    if (forward) {
        if (mColumn < lastColumn) {
            ++mColumn;
            return true;
        }
        uint16_t rows = 0;
        GetRowCount(rError, table, rows);
        if (rError.IsError())
            return false;
        if (mRow < rows) {
            ++mRow;
            mColumn = 0;
            return true;
        }
        return Seek(rError, mEntry + 1, true);
    }
    if (mColumn > 0) {
        --mColumn;
        return true;
    }
    if (mRow > 1) {
        --mRow;
        mColumn = lastColumn;
        return true;
    }
    return Seek(rError, mEntry - 1, false);
}

void zccFieldIterator::Resolve(zpError& rError, uint16_t field, Place& out)
{
    out.anchorField = 0;
    out.tableIndex = 0;
    mForm->LockTemplate(rError);
    if (rError.IsError())
        return;
    zpError lookup(0);
    const zctFieldRecord* record = mForm->GetFieldTemplate(lookup, field);
    zctForm* formTemplate = mForm->GetFormTemplate();
    if (record != nullptr && formTemplate != nullptr) {
        if ((record->GetFlags() & kFieldInTable) != 0)
            out.tableIndex = formTemplate->GetTableIndexOfField(field);
        const uint8_t kind = record->GetKind();
        if (kind == 1 || kind == 2) {
            out.anchorField = field;
        } else if (kind == 3) {
            for (uint16_t f = field; f > 1; --f) {
                const zctFieldRecord* earlier = formTemplate->GetField(static_cast<uint16_t>(f - 1));
                if (earlier != nullptr && earlier->GetKind() != 3) {
                    out.anchorField = static_cast<uint16_t>(f - 1);
                    break;
                }
            }
        }
    }
    mForm->UnlockTemplate();
}

void zccFieldIterator::Find(zpError& rError, bool forward, bool placed, Place& out)
{
    out = Place();
    if (!placed)
        return;
    while (rError.IsOK()) {
        uint16_t field = 0;
        uint16_t second = 0;
        if (IsTableEntry(mEntry)) {
            zctAttTableTabOrder columns;
            uint16_t table = 0;
            if (!TableOf(rError, mEntry, columns, table))
                return;
            field = columns.GetAt(mColumn);
            second = mRow;
        } else {
            mTabOrder.GetEntry(mEntry, field, second);
        }
        uint16_t matched = 0;
        if (field != 0 && (second != 0 || !IsTableEntry(mEntry))) {
            mMatch->Match(rError, field, second, matched);
            if (rError.IsError())
                return;
        }
        if (matched != 0) {
            Resolve(rError, field, out);
            out.found = rError.IsOK() ? 1 : 0;
            out.field = field;
            out.second = second;
            return;
        }
        if (!Advance(rError, forward))
            return;
    }
}

bool zccFieldIterator::Locate(uint16_t field, uint16_t& entry, uint16_t& column) const
{
    for (uint16_t e = 0; e < mTabOrder.GetCount(); ++e) {
        if (!IsTableEntry(e)) {
            if (mTabOrder.GetFieldOfEntry(e) == field) {
                entry = e;
                column = 0;
                return true;
            }
            continue;
        }
        zctAttTableTabOrder columns;
        if (mTabOrder.GetEntryInfo(e, columns).IsError())
            continue;
        for (uint16_t c = 0; c < columns.GetCount(); ++c) {
            if (columns.GetAt(c) == field) {
                entry = e;
                column = c;
                return true;
            }
        }
    }
    return false;
}

void zccFieldIterator::Run(zpError& rError, Move move, uint16_t startField, uint16_t startRow, Place& out)
{
    out = Place();
    if (rError.IsError() || mForm == nullptr)
        return;
    rError = mTabOrder.Load();
    if (rError.IsError())
        return;
    switch (move) {
    case Move::kFirst:
        Find(rError, true, Seek(rError, 0, true), out);
        break;
    case Move::kLast:
        Find(rError, false, Seek(rError, mTabOrder.GetCount() - 1, false), out);
        break;
    case Move::kNext:
        Find(rError, true, Advance(rError, true), out);
        break;
    case Move::kPrevious:
        Find(rError, false, Advance(rError, false), out);
        break;
    case Move::kNextAfter:
    case Move::kPreviousBefore: {
        uint16_t entry = 0;
        uint16_t column = 0;
        if (!Locate(startField, entry, column))
            break;
        mEntry = entry;
        mColumn = column;
        mRow = IsTableEntry(entry) ? startRow : 0;
        const bool forward = move == Move::kNextAfter;
        Find(rError, forward, Advance(rError, forward), out);
        break;
    }
    }
    zpError unloaded = mTabOrder.Unload();
    if (rError.IsOK() && unloaded.IsError())
        rError = unloaded;
}

void zccFieldIterator::Run(zpError& rError, Move move, uint16_t startField, uint16_t startRow, uint16_t& found,
                           uint16_t& field, uint16_t& second, uint16_t& anchorField, uint16_t& tableIndex)
{
    Place place;
    Run(rError, move, startField, startRow, place);
    found = place.found, field = place.field, second = place.second;
    anchorField = place.anchorField, tableIndex = place.tableIndex;
}

void zccFieldIterator::First(zpError& rError, uint16_t& found, uint16_t& field, uint16_t& second,
                             uint16_t& anchorField, uint16_t& tableIndex)
{
    Run(rError, Move::kFirst, 0, 0, found, field, second, anchorField, tableIndex);
}

void zccFieldIterator::Last(zpError& rError, uint16_t& found, uint16_t& field, uint16_t& second,
                            uint16_t& anchorField, uint16_t& tableIndex)
{
    Run(rError, Move::kLast, 0, 0, found, field, second, anchorField, tableIndex);
}

void zccFieldIterator::Next(zpError& rError, uint16_t& found, uint16_t& field, uint16_t& second,
                            uint16_t& anchorField, uint16_t& tableIndex)
{
    Run(rError, Move::kNext, 0, 0, found, field, second, anchorField, tableIndex);
}

void zccFieldIterator::Previous(zpError& rError, uint16_t& found, uint16_t& field, uint16_t& second,
                                uint16_t& anchorField, uint16_t& tableIndex)
{
    Run(rError, Move::kPrevious, 0, 0, found, field, second, anchorField, tableIndex);
}

void zccFieldIterator::NextAfter(zpError& rError, uint16_t startField, uint16_t startRow, uint16_t& found,
                                 uint16_t& field, uint16_t& second, uint16_t& anchorField, uint16_t& tableIndex)
{
    Run(rError, Move::kNextAfter, startField, startRow, found, field, second, anchorField, tableIndex);
}

void zccFieldIterator::PreviousBefore(zpError& rError, uint16_t startField, uint16_t startRow, uint16_t& found,
                                      uint16_t& field, uint16_t& second, uint16_t& anchorField,
                                      uint16_t& tableIndex)
{
    Run(rError, Move::kPreviousBefore, startField, startRow, found, field, second, anchorField, tableIndex);
}

void zccFieldIterator::ComparePositions(zpError& rError, uint16_t field1, uint16_t row1, uint16_t field2,
                                        uint16_t row2, int16_t& order)
{
    order = 0;
    if (rError.IsError() || mForm == nullptr)
        return;
    rError = mTabOrder.Load();
    if (rError.IsError())
        return;
    uint16_t entry1 = 0;
    uint16_t column1 = 0;
    uint16_t entry2 = 0;
    uint16_t column2 = 0;
    Locate(field1, entry1, column1);
    Locate(field2, entry2, column2);
    auto sign = [](int32_t d) -> int16_t { return d < 0 ? -1 : (d > 0 ? 1 : 0); };
    if (entry1 != entry2)
        order = sign(int32_t(entry1) - int32_t(entry2));
    else if (row1 != row2)
        order = sign(int32_t(int16_t(row1)) - int32_t(int16_t(row2)));
    else
        order = sign(int32_t(int16_t(column1)) - int32_t(int16_t(column2)));
    zpError unloaded = mTabOrder.Unload();
    if (rError.IsOK() && unloaded.IsError())
        rError = unloaded;
}

// ---- zccTabOrderPlaces ----

bool zccTabOrderPlaces::Build(zctForm* formTemplate)
{
    mTemplate = nullptr;
    mEntries.clear();
    if (formTemplate == nullptr)
        return false;
    zctAttTabOrder order(formTemplate);
    if (order.Load().IsError())
        return false;
    bool whole = true;
    std::vector<Entry> entries;
    entries.reserve(order.GetCount());
    for (uint16_t i = 0; whole && i < order.GetCount(); ++i) {
        Entry e;
        order.GetEntry(i, e.field, e.second);
        if (e.field == kTabOrderTableEntry) {
            e.isTable = true;
            e.field = 0;
            e.second = 0;
            zctAttTableTabOrder columns;
            if (order.GetEntryInfo(i, columns).IsError()) {
                whole = false;
                break;
            }
            for (uint16_t c = 0; c < columns.GetCount(); ++c)
                e.columns.push_back(columns.GetAt(c));
            if (!e.columns.empty())
                e.table = formTemplate->GetTableIndexOfField(e.columns.front());
        }
        entries.push_back(std::move(e));
    }
    if (order.Unload().IsError() || !whole)
        return false;
    mTemplate = formTemplate;
    mEntries = std::move(entries);
    return true;
}
