// The e-file value test over one form's fields with e-file limits.
#include "Src/High/SS/EFConv/efValTst.h"

#include <memory>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccLockGd.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Edit/efConstr.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"

// Walks the fields of one form that have e-file limits, tests their stored values and hands back
// one failure per call. Constructing the iterator already places it on the first such field, so a
// caller repeats NextFailure until it returns 0 and then looks at the error to tell a finished
// form from a failed walk. The position is a field number, a row and a done flag, and it moves
// past a value before that value's failure is returned. Template and value locks are taken for
// short stretches inside a call and are not held between calls.
void zefTestResults::Reset()
{
    mValueLength = mMaxLength = 0;
    mCharacters.Clear();
    mLengthFailed = mCharactersFailed = 0;
}

void zefTestResults::SetLengthFailure(uint16_t valueLength, uint16_t maxLength)
{
    mValueLength = valueLength;
    mMaxLength = maxLength;
    mLengthFailed = 1;
}

void zefTestResults::SetCharacterFailure(const zpString& characters)
{
    mCharacters.Assign(characters);
    mCharactersFailed = 1;
}

// The outputs are filled even when the flag returned is 0; after a Reset both lengths then read 0.
uint16_t zefTestResults::GetLengthFailure(uint16_t& valueLength, uint16_t& maxLength) const
{
    valueLength = mValueLength;
    maxLength = mMaxLength;
    return mLengthFailed;
}

uint16_t zefTestResults::GetCharacterFailure(zpString& characters) const
{
    characters.Assign(mCharacters);
    return mCharactersFailed;
}

zefValueFormIterator::zefValueFormIterator(zpError& rError, zccForm* form, uint16_t direct)
    : mForm(form), mFieldId("        "), mDirect(direct)
{
    NextFieldWithLimits(rError);
}

void zefValueFormIterator::NextFieldWithLimits(zpError& rError)
{
    // Set before anything can fail, so each early return below leaves the walk finished. Only a
    // field that has limits clears it again. With a null form the iterator is therefore finished
    // from the start and NextFailure does not touch mForm.
    mFinished = 1;
    if (rError.IsError() || !mForm || !mForm->GetFormTemplate())
        return;
    zctForm* formTemplate = mForm->GetFormTemplate();
    // The field list is there only while the template is locked.
    zctFormLockGuard templateGuard(*formTemplate);
    const uint16_t count = formTemplate->GetFieldCount();
    // The search resumes after the last field found. The test against 0 ends the loop when the
    // 16-bit number wraps, which with a count of 65535 would otherwise go on for ever.
    for (uint16_t number = uint16_t(mFieldNumber + 1); number <= count && number != 0; ++number) {
        zefFieldConstraint limits;
        uint16_t found = 0;
        zpError loaded = zefLoadFieldConstraint(formTemplate, number, limits, found);
        if (loaded.GetCode() == 202)
            return;  // no limits on this form at all
        // Codes 200 and 521 only mean that this field is passed over; other errors stop the walk.
        if (loaded.IsError() && loaded.GetCode() != 200 && loaded.GetCode() != 521) {
            rError = loaded;
            return;
        }
        if (!found)
            continue;
        mFieldNumber = number;
        mForm->GetFieldIDByNumber(rError, number, mFieldId);
        if (rError.IsError())
            return;
        mFinished = 0;
        mFieldDone = 0;
        mRow = 0;
        mArrayField = 0;
        zpError table(0);
        const uint16_t rows = mForm->GetTableRowCountOfField(table, number);
        if (table.IsError() && table.GetCode() != 213) {  // 213: the field is in no table
            rError = table;
            return;
        }
        // For a table column the row starts at 0 and NextInstance moves it to the first filled
        // row; a column without one is marked done at once. A field outside a table keeps row 0
        // and has a single value.
        if (rows > 0 && table.IsOK()) {
            mArrayField = 1;
            mRowCount = rows;
            NextInstance(rError);
            if (mRow == 0)
                mFieldDone = 1;
        }
        return;
    }
}

void zefValueFormIterator::NextField(zpError& rError)
{
    if (rError.IsError())
        return;
    mFinished = 0;
    NextFieldWithLimits(rError);
}

// Moves to the next row that holds a value, looking from mRow + 1 up to the row count. Row 0 is
// the answer for "no more rows" as well as for an error, so callers test mRow afterwards.
void zefValueFormIterator::NextInstance(zpError& rError)
{
    if (rError.IsError())
        return;
    zccValueLockScope lock(rError, *mForm);
    if (rError.IsError())
        return;
    const uint16_t last = mRowCount;
    for (uint16_t row = uint16_t(mRow + 1); rError.IsOK() && row <= last && row != 0; ++row) {
        if (mForm->GetFieldValue(rError, mFieldId, row, false)) {
            mRow = row;
            return;
        }
    }
    mRow = 0;
}

void zefValueFormIterator::AdvanceInstance(zpError& rError)
{
    if (rError.IsError())
        return;
    if (!mArrayField) {
        mFieldDone = 1;
        return;
    }
    NextInstance(rError);
    if (mRow == 0)
        mFieldDone = 1;
}

// May move the position: values passed over here advance mRow, so the row belonging to the
// returned copy is the one in mRow after the call.
zccValue* zefValueFormIterator::GetValue(zpError& rError)
{
    if (mFieldDone || rError.IsError())
        return nullptr;
    if (mDirect)
        return mForm->CreateValueCopyByID(rError, mFieldId, mRow, false);
    for (;;) {
        bool passOver = false;
        {
            // This lock covers only the look at the flags. It is gone before the copy is made and
            // before AdvanceInstance, which takes a lock of its own through NextInstance.
            zccValueLockScope lock(rError, *mForm);
            if (rError.IsError())
                return nullptr;
            zccFormValue* stored = mForm->GetFieldValue(rError, mFieldId, mRow, false);
            if (rError.IsError() || !stored)
                return nullptr;
            const uint16_t flags = stored->GetStateFlags();
            // A value with bit 2 set is passed over unless bit 8 is set too: flags 2 skip it,
            // while flags 0 and 10 let it be tested.
            passOver = (flags & 2) && !(flags & 8);
        }
        if (!passOver)
            return mForm->CreateValueCopyByID(rError, mFieldId, mRow, false);
        AdvanceInstance(rError);
        if (mFieldDone || rError.IsError())
            return nullptr;
    }
}

uint16_t zefValueFormIterator::TestValue(zpError& rError, const zccValue* value, uint16_t maxLength,
                                         const zpString& validChars, uint16_t classes, uint16_t mode,
                                         zefTestResults& results)
{
    if (rError.IsError())
        return 0;
    results.Reset();
    if (!value)
        return 0;
    zefFieldConstraint constraint(maxLength, validChars, classes, mode);
    zpString text;
    // A value that is no handle type is measured by its decimal digits, so 12345 counts as five
    // characters.
    if (value->IsHandleType())
        value->GetText(rError, text, 3);
    else
        text.AssignUInt(value->GetData());
    if (rError.IsError())
        return 0;
    if (!constraint.IsLengthValid(text))
        results.SetLengthFailure(uint16_t(text.GetLength()), maxLength);
    // An empty text passes the character test in every mode.
    if (value->GetType() == 7 && !text.IsEmpty()) {
        zpString invalid;
        if (!constraint.CollectInvalidChars(text, invalid))
            results.SetCharacterFailure(invalid);
    }
    return results.HasFailure() ? 1 : 0;
}

uint16_t zefValueFormIterator::NextFailure(zpError& rError, zctFormID& formId, zctFormID& fieldId, uint16_t& row,
                                           zefTestResults& results)
{
    while (rError.IsOK() && !mFinished) {
        zefFieldConstraint limits;
        uint16_t found = 0;
        zpError loaded(0);
        {
            // The limits are read again here because the search that found the field kept them
            // only locally. The guard ends with this block, before any value is fetched.
            zctFormLockGuard guard(*mForm->GetFormTemplate());
            loaded = zefLoadFieldConstraint(mForm->GetFormTemplate(), mFieldNumber, limits, found);
        }
        // A field without a record ends the walk quietly; a failed read ends it with its error.
        if (loaded.IsError() && loaded.GetCode() != 200 && loaded.GetCode() != 521)
            rError = loaded;
        if (loaded.IsError() || !found)
            return 0;
        while (rError.IsOK() && !mFieldDone) {
            std::unique_ptr<zccValue> value(GetValue(rError));
            if (!value) {
                mFieldDone = 1;
                break;
            }
            const uint16_t failed = TestValue(rError, value.get(), limits.GetMaxLength(), limits.GetValidChars(),
                                              limits.GetClasses(), limits.GetMode(), results);
            if (failed) {
                // The outputs are taken before AdvanceInstance, which overwrites mRow. The next
                // call then goes on with the following value instead of reporting this one again.
                formId = mForm->GetFormID();
                fieldId = mFieldId;
                row = mRow;
            }
            AdvanceInstance(rError);
            // If moving on failed, the call returns 0 with the error, although the outputs are
            // already filled.
            if (failed && rError.IsOK())
                return 1;
        }
        if (rError.IsOK())
            NextFieldWithLimits(rError);
    }
    return 0;
}
