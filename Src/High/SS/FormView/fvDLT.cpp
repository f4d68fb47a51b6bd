// The whole of zweDLTHandler, the base of the dynamic line table handlers.

#include "Src/High/SS/FormView/fvDLT.h"

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/Image/iFrmImg.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctTableList.h"

// Tracks which line table is current and answers two questions about a table: whether it can take
// another line, and whether its linked form points back to it. SetCurrentTable drives the state:
// it announces leaving the old table, sets up the handler's own table model, works out the back
// link once, then announces the entry. Both questions answer false when something needed for the
// answer is absent or fails.
zweDLTHandler::~zweDLTHandler() = default;

bool zweDLTHandler::CanInsertLine(zedTable* table)
{
    if (!table)
        return false;
    auto* form = dynamic_cast<zfvForm*>(table->GetFormModel());
    zFormImage* image = form ? form->GetImage() : nullptr;
    uint16_t lines = 0;
    zpError asked(kNoError);
    if (!image || image->GetFieldArrayRowCount(asked, table->GetTableIndex(), lines).IsError())
        return false;
    // A limit of 10 allows an insert at 9 lines but not at 10.
    const uint16_t limit = table->GetRowLimit();
    return limit == 0 || limit > lines;
}

bool zweDLTHandler::IsBackLinkedTable(zedTable* table)
{
    zccForm* form = table && table->GetFormModel() ? table->GetFormModel()->GetForm() : nullptr;
    zctForm* formTemplate = form ? form->GetFormTemplate() : nullptr;
    if (!formTemplate)
        return false;
    zpError status(kNoError);
    zctFormID linkedID;
    if (formTemplate->LockFields(status).IsError())
        return false;
    const bool linkedTable = formTemplate->GetTableLinkFormID(status, table->GetTableIndex(), linkedID);
    // Unlocked before the result is looked at, so the early returns below cannot leave the fields
    // locked.
    formTemplate->UnlockFields();
    if (!linkedTable || status.IsError())
        return false;
    zctFormSet* formSetTemplate = formTemplate->GetFormSet();
    zctForm* linked = formSetTemplate ? formSetTemplate->FindForm(linkedID) : nullptr;
    if (!linked)
        return false;
    zctFormID tableID, formID;
    linked->GetStrings14And15(tableID, formID);
    zctFormID ownTable;
    if (formTemplate->LockFields().IsError())
        return false;
    if (zctTable* record = formTemplate->GetTable(table->GetTableIndex()))
        ownTable = record->GetTableID();
    formTemplate->UnlockFields();
    // Both ids must match: another table of this form, or another form, is no back link.
    return tableID == ownTable && formID == formTemplate->GetFormID();
}

zpError zweDLTHandler::SetCurrentTable(zpError& rError, zedTable* table, uint16_t first, uint16_t second)
{
    if (rError.IsError())
        return rError;
    const bool changed = table && (!mPresent || table->GetTableIndex() != mTable.GetTableIndex());
    if (mPresent && (changed || !table)) {
        // The old table is left while mPresent is still set, so GetActiveTable still returns it
        // inside OnTableChange. An error there stops the switch before the new positions are
        // stored.
        mTable.Activate(false);
        OnTableChange(rError, 0, 0);
        mBackLinked = 0;
        if (rError.IsError())
            return rError;
    }
    mFirst = first;
    mSecond = second;
    mPresent = table ? 1 : 0;
    if (changed) {
        auto* form = dynamic_cast<zfvForm*>(table->GetFormModel());
        mTable.Init(rError, form ? static_cast<zedForm*>(form) : table->GetFormModel(), table->GetTableIndex());
        if (rError.IsError()) {
            mPresent = 0;
            // mPresent was already set above; clearing it makes GetActiveTable return null after a
            // failed Init.
            return rError;
        }
        mBackLinked = IsBackLinkedTable(table) ? 1 : 0;
    }
    // Also runs when the table stays the same, then with (1, 0), so the handler hears of moves
    // within it.
    if (mPresent)
        OnTableChange(rError, 1, changed ? 1 : 0);
    return rError;
}
