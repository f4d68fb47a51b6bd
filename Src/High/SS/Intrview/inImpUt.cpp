// The interview's import helpers: source keys of bindings, unused and first empty rows.

#include "Src/High/SS/Intrview/inImpUt.h"

#include <algorithm>
#include <memory>
#include <new>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/Import/giGenImp.h"
#include "Src/High/SS/Importables/imSrcBnd.h"
#include "Src/High/SS/Importables/imSrcInst.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/P/Primary/pString.h"

namespace {

// Collects the source keys of imported values and tidies table rows and value texts for the
// interview. The key collectors ask a general import on the form's set for a binding list, own
// that list and append its keys to the caller's vector. The row helpers count rows from 1 and stop
// at the first error. A text pair, one of them shared by the whole process, holds a base text
// beside the current one.
const char kThisFile[] = "Src/High/SS/Intrview/inImpUt";

// The query returns a list that this function then owns and deletes. The import is declared first,
// so it outlives the list. Callers' queries report into the same rError, which is why it is tested
// again before the list is used.
template <class Query>
void CollectKeys(zpError& rError, std::vector<std::string>& keys, zccForm* form, Query query)
{
    if (rError.IsError() || form == nullptr)
        return;
    zgiGeneralImport import(form->GetFormSet());
    std::unique_ptr<zimSourceBindingList> bindings(query(import));
    if (rError.IsOK() && bindings)
        zimAppendSourceKeys(rError, keys, bindings.get());
}

}  // namespace

void zimAppendSourceKeys(zpError& rError, std::vector<std::string>& keys, const zimSourceBindingList* bindings)
{
    if (rError.IsError() || bindings == nullptr)
        return;
    try {
        for (uint16_t i = 0; i < bindings->GetCount(); ++i)
            if (const zimSourceBinding* binding = bindings->GetAt(i))
                keys.emplace_back(binding->GetKey().GetText());
    } catch (const std::bad_alloc&) {
        // Keys appended before memory ran out stay in the vector.
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a source key");
    }
}

void zimCollectFieldSourceKeys(zpError& rError, std::vector<std::string>& keys, zccForm* form,
                               const zctFormID& fieldID, uint16_t index)
{
    CollectKeys(rError, keys, form,
                [&](zgiGeneralImport& import) { return import.GetFieldBindings(rError, form, fieldID, index); });
}

void zimCollectFormSourceKeys(zpError& rError, std::vector<std::string>& keys, zccForm* form)
{
    CollectKeys(rError, keys, form, [&](zgiGeneralImport& import) { return import.GetFormBindings(rError, form); });
}

void zimCollectRecordSourceKeys(zpError& rError, std::vector<std::string>& keys, zccForm* form,
                                const zctFormID& tableID, uint16_t record)
{
    CollectKeys(rError, keys, form,
                [&](zgiGeneralImport& import) { return import.GetRecordBindings(rError, form, tableID, record); });
}

void zimCollectFormAlternateKeys(zpError& rError, std::vector<std::string>& keys, zccForm* form,
                                 const zimSourceInstanceDatabase& database)
{
    if (rError.IsError() || form == nullptr)
        return;
    zgiGeneralImport import(form->GetFormSet());
    std::unique_ptr<zimSourceBindingList> bindings(import.GetFormBindings(rError, form));
    if (rError.IsError() || !bindings)
        return;
    try {
        for (uint16_t i = 0; i < bindings->GetCount(); ++i) {
            const zimSourceBinding* binding = bindings->GetAt(i);
            const zimSourceInstance* instance =
                binding ? database.FindByKey(binding->GetKey().GetText()) : nullptr;
            // A binding whose key finds no instance in the database is passed over without error.
            if (!instance)
                continue;
            const std::string key = instance->GetAlternateKey().GetText();
            // The search covers what the caller already had in the vector too: with "A" in it and
            // instances giving "A", "B", "B", the result is "A", "B".
            if (std::find(keys.begin(), keys.end(), key) == keys.end())
                keys.push_back(key);
        }
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an alternate key");
    }
}

void zimDeleteUnusedRows(zpError& rError, zccForm* form, const zctFormID& arrayID)
{
    if (rError.IsError() || form == nullptr)
        return;
    // With 0 as the last used row the loop does not run. With 3, and only row 2 unused, row 3 is
    // kept, row 2 deleted and row 1 checked last.
    const uint16_t last = form->GetLastUsedRow(rError, arrayID);
    // From the bottom up, so the rows still to look at keep their numbers.
    for (uint16_t row = last; row >= 1 && rError.IsOK(); --row) {
        const bool used = form->IsRowUsedByArrayID(rError, arrayID, row);
        // The answer counts only when the query succeeded; otherwise a failed check would read as
        // an unused row and delete data.
        if (rError.IsOK() && !used)
            form->DeleteRowByArrayID(rError, arrayID, row);
    }
}

uint16_t zimFindFirstEmptyRow(zpError& rError, zccForm* form, const std::vector<zctFormID>& fieldIDs)
{
    if (rError.IsError() || form == nullptr || fieldIDs.empty())
        return 0;
    // The row count comes from the first field alone, so the fields are expected to belong to the
    // same table.
    const uint16_t rows = form->GetTableRowCountOfFieldByID(rError, fieldIDs.front());
    if (rError.IsError() || rows == 0)
        return 0;
    // From here on there is no early return, so the lock is released by the single unlock after
    // the loop.
    form->LockValues(rError);
    if (rError.IsError())
        return 0;
    uint16_t found = 0;
    for (uint16_t row = 1; row <= rows && found == 0 && rError.IsOK(); ++row) {
        bool empty = true;
        for (const zctFormID& id : fieldIDs) {
            // One value is enough to rule the row out. An error does so too, so a row that could
            // not be read is not reported as empty.
            if (form->GetFieldValue(rError, id, row, false) != nullptr || rError.IsError()) {
                empty = false;
                break;
            }
        }
        if (empty)
            found = row;
    }
    form->UnlockValues();
    // 0 can mean no empty row or an error; rError tells them apart. If row 1 of 3 holds a value
    // and row 2 holds none, the result is 2 and row 3 is not read.
    return rError.IsOK() ? found : 0;
}

void zimNormalizeValueText(zpError& rError, zpString& text, uint8_t type)
{
    if (rError.IsError() || text.IsEmpty())
        return;
    // The work is done on a copy, so a text that fails to parse keeps its dollar sign as well:
    // "$12" becomes "12" for parsing, while "$abc" stays "$abc" if the type rejects "abc".
    std::string copy = text.GetText();
    const size_t dollar = copy.find('$');
    if (dollar != std::string::npos)
        copy.erase(dollar, 1);
    // Parse failures land in this local error, which is dropped, so the caller's rError stays
    // untouched.
    zpError parse(0);
    zccValue value(parse, type, copy.c_str(), 0);
    if (parse.IsError())
        return;
    zpString normal;
    value.GetText(parse, normal, 1);
    if (parse.IsOK())
        text.Assign(normal);
}

// After SetBoth "A", SetCurrent "B" and Reset, the current text is "A" again while IsChanged still
// gives 1.
void zimTextPair::Reset()
{
    mCurrent = mBase;
}

void zimTextPair::SetCurrent(const zpString& text)
{
    mCurrent = text;
    // The flag is set without comparing, so even an identical text counts as a change.
    mChanged = 1;
}

void zimTextPair::SetBoth(const zpString& text)
{
    mBase = text;
    mCurrent = text;
    mChanged = 1;
}

zimTextPair& zimSharedTextPair()
{
    // Built at the first call and the same object ever after, so the three functions below act on
    // one state.
    static zimTextPair shared;
    return shared;
}

void zimResetSharedText() { zimSharedTextPair().Reset(); }

void zimSetSharedCurrentText(const zpString& text) { zimSharedTextPair().SetCurrent(text); }

void zimSetSharedTexts(const zpString& text) { zimSharedTextPair().SetBoth(text); }
