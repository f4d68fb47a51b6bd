// Pseudo-calc form lookups and data checks.
#include "Src/High/SS/PsudCalc/pcMkAddr.h"

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/CT/CoreTmpl/ctTableList.h"

bool zpcIsMultiCopyForm(const zctForm* formTemplate)
{
    if (formTemplate == nullptr)
        return false;
    const uint16_t kind = formTemplate->GetCopyType();
    return kind == zccForm::kTypeMulti || (kind == zccForm::kTypeAssociated && formTemplate->GetMaxCopies() != 1);
}

bool zpcIsFormTreeEmpty(zpError& rError, zccForm* form, uint16_t mode)
{
    if (rError.IsError() || form == nullptr)
        return false;
    if (form->HasData(rError, mode == 1) || rError.IsError())
        return false;
    for (uint16_t i = 0; i < form->GetChildCount(); ++i) {
        auto* child = dynamic_cast<zccForm*>(form->GetChildAt(i));
        if (child != nullptr && !zpcIsFormTreeEmpty(rError, child, mode))
            return false;
    }
    return rError.IsOK();
}

namespace {

// The rows of the table the id names (a field array by its table id); 0 when it names none.
uint16_t TableRows(zpError& rError, zccForm* form, const zctFormID& tableID)
{
    zctForm* formTemplate = form->GetFormTemplate();
    if (formTemplate == nullptr)
        return 0;
    rError = formTemplate->LockFields();
    if (rError.IsError())
        return 0;
    const zctTable* table = formTemplate->GetTable(formTemplate->FindTable(tableID));
    const uint16_t rows = table != nullptr ? table->GetRowCount() : 0;
    formTemplate->UnlockFields();
    return rows;
}

// The id is one of the form's fields or field arrays, and row (when given) lies within its table.
bool FieldFits(zpError& rError, zccForm* form, const zctFormID& fieldID, uint16_t row)
{
    if (form->GetFieldNumber(rError, fieldID) == 0 || rError.IsError()) {
        rError = 0;
        const uint16_t rows = TableRows(rError, form, fieldID);
        return rError.IsOK() && rows > 0 && row <= rows;
    }
    if (row == 0)
        return true;
    const uint16_t rows = form->GetTableRowCountOfFieldByID(rError, fieldID);
    return rError.IsOK() && row <= rows;
}

}  // namespace

bool pcCheckAddress(zpError& rError, zccForm* form, const zctFormID* fieldID, uint16_t index,
                    const std::vector<zctFormID>* ids)
{
    if (rError.IsError() || form == nullptr)
        return false;
    if (fieldID != nullptr && !FieldFits(rError, form, *fieldID, index))
        return false;
    if (ids != nullptr)
        for (const zctFormID& id : *ids)
            if (!FieldFits(rError, form, id, index))
                return false;
    return rError.IsOK();
}
