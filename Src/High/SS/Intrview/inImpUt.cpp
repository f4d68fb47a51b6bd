#include "Src/High/SS/Intrview/inImpUt.h"

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/P/Primary/pString.h"

// No per-instance source bindings are kept yet, so no form has bound sources.
void zimCollectFieldSourceKeys(zpError& rError, std::vector<std::string>& keys, zccForm* form,
                               const zctFormID& fieldID, uint16_t index)
{
    (void)rError;
    (void)keys;
    (void)form;
    (void)fieldID;
    (void)index;
}

void zimCollectFormSourceKeys(zpError& rError, std::vector<std::string>& keys, zccForm* form)
{
    (void)rError;
    (void)keys;
    (void)form;
}

void zimCollectRecordSourceKeys(zpError& rError, std::vector<std::string>& keys, zccForm* form,
                                const zctFormID& tableID, uint16_t record)
{
    (void)rError;
    (void)keys;
    (void)form;
    (void)tableID;
    (void)record;
}

void zimDeleteUnusedRows(zpError& rError, zccForm* form, const zctFormID& arrayID)
{
    if (rError.IsError() || form == nullptr)
        return;
    const uint16_t last = form->GetLastUsedRow(rError, arrayID);
    // From the bottom up, so the rows still to look at keep their numbers.
    for (uint16_t row = last; row >= 1 && rError.IsOK(); --row) {
        const bool used = form->IsRowUsedByArrayID(rError, arrayID, row);
        if (rError.IsOK() && !used)
            form->DeleteRowByArrayID(rError, arrayID, row);
    }
}

uint16_t zimFindFirstEmptyRow(zpError& rError, zccForm* form, const std::vector<zctFormID>& fieldIDs)
{
    if (rError.IsError() || form == nullptr || fieldIDs.empty())
        return 0;
    const uint16_t rows = form->GetTableRowCountOfFieldByID(rError, fieldIDs.front());
    if (rError.IsError() || rows == 0)
        return 0;
    form->LockValues(rError);
    if (rError.IsError())
        return 0;
    uint16_t found = 0;
    for (uint16_t row = 1; row <= rows && found == 0 && rError.IsOK(); ++row) {
        bool empty = true;
        for (const zctFormID& id : fieldIDs) {
            if (form->GetFieldValue(rError, id, row, false) != nullptr || rError.IsError()) {
                empty = false;
                break;
            }
        }
        if (empty)
            found = row;
    }
    form->UnlockValues();
    return rError.IsOK() ? found : 0;
}

void zimNormalizeValueText(zpError& rError, zpString& text, uint8_t type)
{
    if (rError.IsError() || text.IsEmpty())
        return;
    std::string copy = text.GetText();
    const size_t dollar = copy.find('$');
    if (dollar != std::string::npos)
        copy.erase(dollar, 1);
    zpError parse(0);
    zccValue value(parse, type, copy.c_str(), 0);
    if (parse.IsError())
        return;
    zpString normal;
    value.GetText(parse, normal, 1);
    if (parse.IsOK())
        text.Assign(normal);
}
