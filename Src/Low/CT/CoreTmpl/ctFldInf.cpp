// Field info values.
#include "Src/Low/CT/CoreTmpl/ctFldInf.h"

#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"

// Gathers what a form knows about one field into a value that can be used after the form's fields
// are unlocked. Both constructors end in Fill, which copies the record, the name and, for a table
// field, the table's bounds; the row methods then work from those copies alone.
static const char kThisFile[] = "Src/Low/CT/CoreTmpl/ctFldInf";

zctFieldInfo::zctFieldInfo(zpError& rError, zctForm* form, const zctFormID& fieldID)
{
    if (rError.IsError())
        return;
    if (!form) {
        rError = zpError(zpExceptionBase(118, kThisFile, 58, true));
        return;
    }
    rError = form->LockFields();
    if (rError.IsError())
        return;
    // An unknown id does not set an error: the info just stays empty. The unlock below runs
    // whether or not Fill fails.
    Fill(rError, form, form->FindField(fieldID));
    form->UnlockFields();
}

zctFieldInfo::zctFieldInfo(zpError& rError, zctForm* form, uint16_t index)
{
    if (rError.IsError())
        return;
    if (!form) {
        rError = zpError(zpExceptionBase(118, kThisFile, 80, true));
        return;
    }
    // No lock is taken here, unlike in the constructor by id.
    Fill(rError, form, index);
}

void zctFieldInfo::Fill(zpError& rError, zctForm* form, uint16_t index)
{
    if (rError.IsError() || !form)
        return;
    *this = zctFieldInfo();
    // Set before the record is looked up, so the index is kept even when no record exists for it.
    mIndex = index;
    const zctFieldRecord* r = form->GetField(index);
    if (!r)
        return;
    mFieldID = r->GetFieldID();
    mKind = r->GetKind();
    mFormat = r->GetFormat();
    mFlags = r->GetFlags();
    mSecondGroup = form->IsSecondGroupField(index) ? 1 : 0;
    mKind3 = mKind == 3 ? 1 : 0;
    rError = form->GetFieldName(index, mName);
    // A failed name read returns before the table part, which then keeps its defaults.
    if (rError.IsError())
        return;
    if (r->IsInTable()) {
        mInTable = 1;
        mTableIndex = form->GetTableIndexOfField(index);
        if (zctTable* t = form->GetTable(mTableIndex)) {
            mFirstField = t->GetFirstField();
            mLastField = t->GetLastField();
            mRowCount = t->GetRowCount();
            mRowLabel = t->GetFirstLabel();
        }
    }
}

uint16_t zctFieldInfo::GetRowOffset(uint16_t row) const
{
    // Rows count from 1: with a first label of 5, row 3 gives 7. The result is 0 for a field
    // outside a table or a table without rows.
    return mInTable && mRowCount ? uint16_t(mRowLabel + row - 1) : 0;
}

uint16_t zctFieldInfo::GetRowIndex(char digit) const
{
    // The same sum for a row given as a digit character: with a first label of 5, '3' gives 7.
    return mInTable && mRowCount ? uint16_t(mRowLabel + (digit - '1')) : 0;
}

bool zctFieldInfo::IsRowInRange(const char* rowText) const
{
    return mInTable && zctTable::IsRowInRange(rowText, mRowLabel, mRowCount);
}
