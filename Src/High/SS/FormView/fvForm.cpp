// The whole of zfvForm, zfvFieldIterator and zfvImageNavigator over a form view's image.

#include "Src/High/SS/FormView/fvForm.h"

#include <algorithm>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/SS/Image/iFrmImg.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctTableList.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Binds the editing layer's form model to a form image and turns keys into caret targets. SetImage
// ties the image to the match, the iterator and the navigator, and gives the latter two a pointer
// back to the form, so their row questions end in zfvForm::GetRowCount. A key goes to the
// navigator, which answers with a kind, a field and a table field, and Moved translates that
// answer into a context and a location. Errors travel in rError, and a call that enters with one
// set does no work of its own. Without an owner, the iterator and navigator fall back on their
// base classes.
void zfvFieldIterator::GetRowCount(zpError& rError, uint16_t table, uint16_t& rows)
{
    if (mOwner)
        mOwner->GetRowCount(rError, table, rows, false);
    else
        zifFieldIterator::GetRowCount(rError, table, rows);
}

zpError zfvImageNavigator::GetArrayRowValue(zpError& rError, uint16_t& value, uint16_t entry)
{
    // The entry number is checked before GetEntry reads with it; the base class answers for an
    // entry out of range, a missing owner or an earlier error.
    if (!mOwner || rError.IsError() || entry >= GetHeader().entryCount)
        return zIFrmNav::GetArrayRowValue(rError, value, entry);
    const Entry e = GetEntry(entry);
    // Only an entry with flag bit 2 and a target inside the array map leads to a table. Everything
    // else yields 0, which sends the question to the base class below.
    const uint16_t table =
        (e.flags & 2) != 0 && e.target < GetHeader().arrayCount ? mOwner->GetTableOfField(GetArrayMap(e.target).tableField)
                                                                 : 0;
    if (table == 0)
        return zIFrmNav::GetArrayRowValue(rError, value, entry);
    return mOwner->GetRowCount(rError, table, value, true);
}

zfvForm::zfvForm(zFormImage* image, bool matchAll, uint16_t a, uint16_t b) { SetImage(image, matchAll, a, b); }

zfvForm::~zfvForm() = default;

// May be called again to change images. The iterator keeps the address of mMatch, so both must
// stay members of the same form, and a null image leaves the form model without a form.
void zfvForm::SetImage(zFormImage* image, bool matchAll, uint16_t a, uint16_t b)
{
    mImage = image;
    SetForm(image ? image->GetForm() : nullptr, &mIterator);
    mMatch.Reset(image, 0, 0, matchAll ? 0 : 1);
    mIterator.SetOwner(this);
    mIterator.Reset(image, &mMatch);
    mNavigator.Reset(image, a, b);
    mNavigator.SetOwner(this);
}

zpError zfvForm::GetRowCount(zpError& rError, uint16_t table, uint16_t& count, bool imageSwitch)
{
    if (rError.IsError())
        return rError;
    count = 0;
    zccForm* form = GetForm();
    zctForm* formTemplate = form ? form->GetFormTemplate() : nullptr;
    if (!formTemplate)
        return rError;
    // The fields stay locked only while the table record is read. The limit is copied out so that
    // the record pointer is not used after the unlock.
    if ((rError = formTemplate->LockFields()).IsError())
        return rError;
    const zctTable* record = formTemplate->GetTable(table);
    // An unknown table gets limit 0, so no empty row is added for it below. With a limit of 10, 3
    // used rows give 4 and 10 used rows stay 10.
    const uint16_t limit = record ? record->GetRowCount() : 0;
    if ((rError = formTemplate->UnlockFields()).IsError())
        return rError;
    uint16_t rows = form->GetLastUsedRowOfArray(rError, table);
    if (rError.IsError())
        return rError;
    // One empty row for a new entry, unless the table is full.
    if (limit == kfvNoRowLimit || rows < limit)
        ++rows;
    count = rows;
    if (imageSwitch && mImage) {
        uint16_t shown = 0;
        if (mImage->GetFieldArrayRowCount(rError, table, shown).IsError())
            return rError;
        // The scroll row counts the rows above the block, so adding the shown rows gives the last
        // one on screen. Scrolled by 5 with 8 shown gives 13, even if only 4 rows are to be
        // visited; the larger number wins.
        count = std::max<uint16_t>(static_cast<uint16_t>(mImage->GetScrollRow(table) + shown), rows);
    }
    return rError;
}

uint16_t zfvForm::GetTableField(uint16_t table)
{
    zccForm* form = GetForm();
    zctForm* formTemplate = form ? form->GetFormTemplate() : nullptr;
    // A failed lock also answers 0, so callers cannot tell it from a table without fields.
    if (!formTemplate || table == 0 || formTemplate->LockFields().IsError())
        return 0;
    const zctTable* record = formTemplate->GetTable(table);
    const uint16_t field = record ? record->GetFirstField() : 0;
    formTemplate->UnlockFields();
    return field;
}

uint16_t zfvForm::GetTableOfField(uint16_t field)
{
    zccForm* form = GetForm();
    zctForm* formTemplate = form ? form->GetFormTemplate() : nullptr;
    if (!formTemplate || field == 0 || formTemplate->LockFields().IsError())
        return 0;
    const uint16_t table = formTemplate->GetTableIndexOfField(field);
    formTemplate->UnlockFields();
    return table;
}

void zfvForm::ApplyFieldMatch(zpError& rError, uint16_t field, uint16_t index, bool backward, uint16_t& found,
                              zedFormEditorContext& context, zedTableLocation& location, uint8_t flagMask,
                              uint16_t stateMask)
{
    // The iterator walks through this same match object, so the masks must be set before Navigate
    // starts. They stay set after the search.
    mMatch.SetAttributes(flagMask, stateMask);
    Navigate(rError, field, index, backward, found, context, location);
}

// Writes moved only when the caret gets a target. For other kinds, or a table field outside any
// table, moved and target keep what the caller put there.
zpError zfvForm::Moved(zpError& rError, uint16_t kind, uint16_t field, uint16_t tableField, bool& moved,
                       zfvCaretTarget& target)
{
    if (rError.IsError())
        return rError;
    if (kind == kNavTable) {
        const uint16_t table = GetTableOfField(tableField);
        if (table == 0)
            return rError;
        target.context.SetTableContext(table);
        target.location.SetLocation(0, field, 0);
        moved = true;
    } else if (kind == kNavField) {
        // The context is built in a local first, so a failure leaves the caller's target
        // untouched.
        zedFormEditorContext described;
        GetFieldContext(rError, field, 0, described);
        if (rError.IsError())
            return rError;
        target.context = described;
        target.location.SetLocation(0, 0, 0);
        moved = true;
    }
    return rError;
}

zpError zfvForm::NavigateByKey(zpError& rError, const zfvCaretPosition& position, uint16_t key, bool& moved,
                               zfvCaretTarget& target)
{
    if (rError.IsError())
        return rError;
    if (key > kfvKeyLast)
        return rError = zpCodedError(10250, "fvForm", __LINE__, nullptr);
    uint16_t kind = kNavNotFound, field = 0, tableField = 0;
    if (key == kfvKeyFirst || key == kfvKeyLast || position.field == 0) {
        // Without a current field, the backward keys enter the form from its end: Up with field 0
        // asks for the last field, Down for the first.
        const bool last = key == kfvKeyLast || key == kfvKeyUp || key == kfvKeyPrevious;
        if (mNavigator.FirstOrLast(rError, kind, field, tableField, last ? 1 : 0).IsError())
            return rError;
    } else if (mNavigator.Step(rError, kind, field, tableField, key, position.field, position.element,
                               GetTableField(position.table)).IsError()) {
        return rError;
    }
    // Only the no-move answer clears moved here; a not-found answer passes through Moved and
    // leaves it as it was. NavigateFromField does the reverse.
    if (kind == kNavNoMove) {
        moved = false;
        return rError;
    }
    return Moved(rError, kind, field, tableField, moved, target);
}

zpError zfvForm::NavigateFromField(zpError& rError, const zfvCaretPosition& from, uint16_t key, bool& moved,
                                   zfvCaretTarget& target)
{
    if (rError.IsError())
        return rError;
    // First and Last are refused here, unlike in NavigateByKey, because this move is relative to
    // the given field.
    if (key > kfvKeyNext)
        return rError = zpCodedError(10250, "fvForm", __LINE__, nullptr);
    uint16_t kind = kNavNotFound, field = 0, tableField = 0;
    if (mNavigator.Step(rError, kind, field, tableField, key, from.field, from.element, GetTableField(from.table))
            .IsError())
        return rError;
    if (kind == kNavNotFound) {
        moved = false;
        return rError;
    }
    return Moved(rError, kind, field, tableField, moved, target);
}
