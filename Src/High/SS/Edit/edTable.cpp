// The table editing model, its row sorter and the table attribute.
#include "Src/High/SS/Edit/edTable.h"

#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctTableList.h"
#include "Src/Low/P/Primary/pDate.h"
#include "Src/Low/P/Primary/pMovALst.h"

// Models one table of a form: Init reads its field span, row limit, link and switches from the
// template, and the row operations then work on the form itself. The form is looked up anew for
// each operation through the form model, so without an Init they do nothing. Errors travel in
// rError, and an operation that finds one already set leaves the form alone. Sorting hands the
// form a zedTableSorter, which compares two rows by the key field. Template, field and value locks
// are held only while records or values are read.
void zedAttTable::SetData(const uint8_t* data, uint32_t)
{
    mRows = data[0];
    mFrame = data[1];
    mSorted = data[2];
    // Low byte first: 0x2C and 0x01 give field 300.
    mSortField = uint16_t(data[3] | data[4] << 8);
}

void zedTable::Init(zpError& rError, zedForm* formModel, uint16_t table)
{
    // Everything is reset before the first check, so a repeated or failed Init leaves nothing of
    // the table before.
    mFirstField = mLastField = mRowLimit = mHasLink = 0;
    mLineCommands = mSortable = mSortField = mFrame = 0;
    mLinkedFormID = zctFormID();
    mFormModel = formModel;
    mTable = table;
    if (rError.IsError() || formModel == nullptr)
        return;
    zccForm* form = formModel->FindForm(rError);
    zctForm* tmpl = formModel->GetFormTemplate(rError);
    if (rError.IsError() || tmpl == nullptr)
        return;
    // The link is looked up only when the form itself is found; the field span and switches below
    // need just the template.
    if (form != nullptr) {
        zctFormID linked;
        if (tmpl->GetTableLinkFormID(rError, table, linked) && rError.IsOK()) {
            mHasLink = 1;
            mLinkedFormID = linked;
        }
        if (rError.IsError())
            return;
    }
    if (tmpl->LockFields(rError).IsError())
        return;
    // The record is read only between LockFields and UnlockFields, so its numbers are copied into
    // members here.
    if (zctTable* record = tmpl->GetTable(table)) {
        mFirstField = record->GetFirstField();
        mLastField = record->GetLastField();
        mRowLimit = record->GetRowCount();
    }
    tmpl->UnlockFields(rError);
    if (rError.IsError())
        return;
    zedAttTableList attribute(tmpl);
    zpError error = attribute.Load();
    // 202 means the form lacks the attribute: all switches stay off, and line commands are
    // refused.
    if (error.GetCode() == 202)
        return;
    zedAttTable entry;
    if (error.IsOK())
        error = attribute.GetTableData(table, entry);
    if (error.IsOK()) {
        mLineCommands = entry.IsRowsEditable() ? 1 : 0;
        mFrame = entry.HasFrame() ? 1 : 0;
        mSortable = entry.IsSorted() ? 1 : 0;
        mSortField = entry.GetSortField();
    }
    attribute.Unload();
    // A table without a record has no special behaviour.
    if (error.IsError() && error.GetCode() != 200)
        rError = error;
}

void zedTable::GetLastUsedRow(zpError& rError, uint16_t& row)
{
    row = 0;
    zccForm* form = Form(rError);
    if (form != nullptr && rError.IsOK())
        row = form->GetLastUsedRowOfArray(rError, mTable);
}

void zedTable::DeleteRows(zpError& rError, uint16_t from, uint16_t to, uint16_t& newRow, uint16_t& lastUsed)
{
    zccForm* form = Form(rError);
    if (form == nullptr || rError.IsError())
        return;
    form->DeleteRows(rError, mTable, from, to);
    if (rError.IsError())
        return;
    // The first deleted row number now belongs to whatever moved up. Both outputs are written only
    // after a successful deletion, and the last used row is asked for afterwards because it may
    // have changed.
    newRow = from;
    GetLastUsedRow(rError, lastUsed);
}

void zedTable::InsertRows(zpError& rError, uint16_t row, uint16_t count)
{
    zccForm* form = Form(rError);
    if (form != nullptr && rError.IsOK())
        form->InsertArrayRows(rError, mTable, row, count);
}

// A row can go only if no itemization hangs on it. A false with rError still OK means that the
// table bars line commands, the form was not found or dependents exist.
bool zedTable::CanDeleteRow(zpError& rError, uint16_t row)
{
    if (!AllowsLineCommands())
        return false;
    zccForm* form = Form(rError);
    if (form == nullptr || rError.IsError())
        return false;
    zpMoveableArrayList dependents(1, 4);
    form->CollectRowItemizations(rError, mTable, row, dependents);
    // Decided before RemoveAll, which would make the count 0 for any row.
    const bool free = rError.IsOK() && dependents.GetCount() == 0;
    dependents.RemoveAll();
    return free;
}

bool zedTable::CanInsertRow(zpError& rError, uint16_t row, uint16_t count)
{
    if (!AllowsLineCommands())
        return false;
    zccForm* form = Form(rError);
    if (form == nullptr || rError.IsError())
        return false;
    // The form answers through rError, so a refused insertion leaves its reason there, unlike a
    // refused deletion.
    form->CheckArrayInsert(rError, mTable, row, count);
    return rError.IsOK();
}

// Does not ask IsSortable itself. For a table not marked as sorted the key field is 0, so callers
// should check first.
void zedTable::Sort(zpError& rError)
{
    zccForm* form = Form(rError);
    if (form == nullptr || rError.IsError())
        return;
    zedTableSorter sorter(form, mSortField);
    form->SortArrayRows(rError, mTable, sorter);
}

// Finds the leader of the cell's box group, then leaves the rest to BuildCellContext. Kinds 1 and
// 2 lead themselves and kind 3 is looked up: field 12 with leader 10 becomes a following box,
// field 10 a leading one. Other kinds pass leader 0.
void zedTable::GetCellContext(zpError& rError, uint16_t field, uint16_t row, zedTableEditorContext& context)
{
    zccForm* form = Form(rError);
    if (form == nullptr || rError.IsError())
        return;
    form->LockTemplate(rError);
    if (rError.IsError())
        return;
    uint16_t leader = 0;
    zctForm* tmpl = form->GetFormTemplate();
    if (tmpl != nullptr && tmpl->LockFields(rError).IsOK()) {
        const zctFieldRecord* record = tmpl->GetField(field);
        const uint8_t kind = record != nullptr ? record->GetKind() : 0;
        if (kind == 1 || kind == 2)
            leader = field;
        else if (kind == 3)
            leader = zedForm::FindGroupLeader(*tmpl, field);
        tmpl->UnlockFields(rError);
    }
    // Also reached when LockFields failed, so the template lock is always given back. It is
    // released before BuildCellContext, which takes its own.
    form->UnlockTemplate();
    BuildCellContext(rError, leader, field, row, context);
}

void zedTable::BuildCellContext(zpError& rError, uint16_t leader, uint16_t field, uint16_t row,
                                zedTableEditorContext& context)
{
    if (rError.IsError())
        return;
    // A known leader settles the kind without touching the form.
    if (leader != 0) {
        context.Set(field == leader ? zedTableEditorContext::kLeadingBox : zedTableEditorContext::kFollowingBox,
                    leader, field, row);
        return;
    }
    zccForm* form = Form(rError);
    if (form == nullptr || rError.IsError())
        return;
    form->LockTemplate(rError);
    if (rError.IsError())
        return;
    uint32_t kind = zedTableEditorContext::kOrdinary;
    zctForm* tmpl = form->GetFormTemplate();
    if (tmpl != nullptr && tmpl->LockFields(rError).IsOK()) {
        const zctFieldRecord* record = tmpl->GetField(field);
        const uint8_t kindByte = record != nullptr ? record->GetKind() : 0;
        if (kindByte == 22)
            kind = zedTableEditorContext::kDynamicLink;
        else if (kindByte == 23)
            kind = zedTableEditorContext::kSkarvel;
        tmpl->UnlockFields(rError);
    }
    form->UnlockTemplate();
    // The context is written only on success; after an error it keeps its former content.
    if (rError.IsOK())
        context.Set(kind, 0, field, row);
}

// The comparator has no way to report an error, so a failed lock or read makes the two rows count
// as equal.
int zedTableSorter::Compare(uint16_t rowA, uint16_t rowB)
{
    zpError error(0);
    mForm->LockValues(error);
    if (error.IsError())
        return 0;
    int result = 0;
    const zccFormValue* a = mForm->GetValue(error, mField, rowA, false);
    const zccFormValue* b = error.IsOK() ? mForm->GetValue(error, mField, rowB, false) : nullptr;
    if (error.IsOK()) {
        // With only a missing the result is 1, with only b missing -1, and two empty rows are
        // equal.
        if (a == nullptr || b == nullptr) {
            // Rows without a key sort last.
            result = a == nullptr ? (b == nullptr ? 0 : 1) : -1;
        } else {
            const uint8_t type = a->GetType();
            if (type == zccValue::kDate) {
                zpDate da, db;
                a->GetDate(error, da);
                b->GetDate(error, db);
                const uint32_t x = da.GetJulianDay(), y = db.GetJulianDay();
                result = error.IsOK() ? (x < y ? -1 : x > y ? 1 : 0) : 0;
            } else if ((type >= 5 && type <= 9) || type == 21 || type == 24) {
                zpString ta, tb;
                static_cast<const zccValue*>(a)->GetText(error, ta, 3);
                static_cast<const zccValue*>(b)->GetText(error, tb, 3);
                const int c = error.IsOK() ? ta.CompareNoCase(tb.GetText()) : 0;
                result = c < 0 ? -1 : c > 0 ? 1 : 0;
            } else {
                // Compared, not subtracted: -2147483648 minus 1 would overflow and could reverse
                // the order.
                const int32_t x = int32_t(a->GetData()), y = int32_t(b->GetData());
                result = x < y ? -1 : x > y ? 1 : 0;
            }
        }
    }
    // Each path after a successful LockValues comes through here; a return added above would leave
    // the values locked.
    mForm->UnlockValues();
    return result;
}
