// zccForm: the objects attached to a form, its records and fields, and records by UUID.
#include <sstream>
#include <typeinfo>

#include "Src/High/CC/CoreCopy/ccAttRng.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccPUUID.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccTable.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/CT/CoreTmpl/ctTableList.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"

// The record-by-UUID errors name the form's field source.
static const char kThisFile[] = "ccForm3";

namespace {

// The form's list of one kind; an empty ordered list without its comparer gets it here.
zpMoveableArrayList* FormListOf(zccFormBase* formBase, uint32_t kind)
{
    // Every attached object asks while it loads: a value form is told by its type alone.
    zccForm* form = formBase != nullptr && typeid(*formBase) == typeid(zccValueForm)
                        ? static_cast<zccValueForm*>(formBase)
                        : dynamic_cast<zccForm*>(formBase);
    // A null owner, or one that is not a form, yields nullptr here. The typeid test matches the
    // exact class only, so a class derived from zccValueForm still goes through the dynamic_cast.
    if (form == nullptr)
        return nullptr;
    // The form-level list is handed out as it is, with no comparer installed; FindPersistentObject
    // searches it linearly.
    if (kind == zccPersistentBase::kKindNone)
        return &form->GetFormAttachmentList();
    zpMoveableArrayList& list =
        kind == zccPersistentBase::kKindRecord ? form->GetRecordAttachmentList() : form->GetFieldAttachmentList();
    // Only an empty list is initialised, so entries already present are never dropped or reordered
    // by a lookup. Record and field lists take different comparers because their entries are
    // ordered by different keys.
    if (list.GetCompareFunction() == nullptr && list.IsEmpty()) {
        list.Init(1, 5,
                  kind == zccPersistentBase::kKindRecord ? &zccPersistentBase::CompareRecordAttachments
                                                         : &zccPersistentBase::CompareFieldAttachments);
        list.Sort();
    }
    return &list;
}

std::string Printed(const zpError& error)
{
    std::ostringstream out;
    error.Print(out, "\n");
    return out.str();
}

// Appends a context to rError that holds the printed form of the error so far. The text is built
// first, so it shows the error before this context joins it. The caller passes its own line, which
// makes the context point at the failed step and not at this helper.
void AddDetails(zpError& rError, uint32_t line, const char* what, const std::string& uuid)
{
    const std::string text = std::string("Error: trying to determine the table index via ") + what +
                             " for uuid: " + uuid + ", error details: \n" + Printed(rError);
    rError.AddContext(zpCStringContext(kThisFile, line, text.c_str()));
}

} // namespace

void zccForm::InstallAttachmentHooks()
{
    // Starting from the hooks already in place keeps the other entries of the structure when they
    // are written back. A repeated call finds its own function installed and changes nothing.
    zccPersistentOwnerHooks hooks = zccPersistentBase::GetOwnerHooks();
    if (hooks.formList == &FormListOf)
        return;
    hooks.formList = &FormListOf;
    zccPersistentBase::SetOwnerHooks(hooks);
}

zccPersistentBase* zccForm::FindPersistentObject(uint16_t classId)
{
    zpMoveableArrayList& list = GetFormAttachmentList();
    // Null entries are skipped, and with several objects of one class the first in list order is
    // returned.
    for (uint16_t i = 0; i < list.GetCount(); ++i) {
        auto* object = static_cast<zccPersistentBase*>(list.GetAt(i));
        if (object != nullptr && object->GetClassID() == classId)
            return object;
    }
    return nullptr;
}

std::string zccForm::GetRecordUUID(zpError& rError, uint16_t tableNumber, uint16_t row)
{
    if (rError.IsError())
        return std::string();
    const zccPersistentBase::RecordMatcher key(tableNumber, row, zccPersistentRecordUUID::kClassID);
    std::string text;
    // Tracked apart from the text, so a UUID object with an empty text still counts as found and
    // raises no error.
    bool found = false;
    // The key combines table, row and class ID. The callback returns false once it has taken a
    // text and true to go on to the next equal entry.
    ccattach::ForEachEqual(GetRecordAttachmentList(), true, key, [&](zccPersistentBase* object) {
        if (auto* uuid = dynamic_cast<zccPersistentRecordUUID*>(object)) {
            text = uuid->GetText();
            found = true;
            return false;
        }
        return true;
    });
    if (!found)
        rError = zpCodedError(kccErrNoRecordUUID, kThisFile, __LINE__, "the record has no UUID");
    return text;
}

zccPersistentBase* zccForm::FindRecordUUIDObject(const zccUUIDTableKey& key)
{
    zpMoveableArrayList& list = GetRecordAttachmentList();
    // Walks from the last entry to the first, so the later of two matches wins. The counter runs
    // one above the index: with 3 entries it takes 3, 2, 1 and reads 2, 1, 0, which keeps the
    // unsigned value from wrapping below zero.
    for (uint16_t i = list.GetCount(); i > 0; --i) {
        auto* object = static_cast<zccPersistentBase*>(list.GetAt(static_cast<uint16_t>(i - 1)));
        if (MatchesUUIDAndTable(object, key))
            return object;
    }
    return nullptr;
}

// Matches on the UUID alone, so the object found may belong to a record of any table. The walk is
// again backwards, and the last match in the list wins.
zccPersistentBase* zccForm::FindRecordUUIDObjectByUUID(const std::string& uuidText)
{
    zpMoveableArrayList& list = GetRecordAttachmentList();
    for (uint16_t i = list.GetCount(); i > 0; --i) {
        auto* object = static_cast<zccPersistentBase*>(list.GetAt(static_cast<uint16_t>(i - 1)));
        if (MatchesUUID(object, uuidText))
            return object;
    }
    return nullptr;
}

// Searches the table's records by name and does not consult the attachment list. The row is
// written only on success; on failure it keeps the caller's value, and the same error is in rError
// and in the result.
zpError zccForm::FindRecordByUUID(zpError& rError, const std::string& uuidText, uint16_t tableNumber,
                                  uint16_t& row)
{
    if (rError.IsError())
        return rError;
    if (tableNumber == 0) {
        rError = zpCodedError(6, kThisFile, __LINE__, "a record by UUID needs a table number");
        return rError;
    }
    // Without this check an empty text would equal the name of the first record that has none.
    if (uuidText.empty()) {
        rError = zpCodedError(kccErrNoRecordUUID, kThisFile, __LINE__, "a record by UUID needs a UUID");
        return rError;
    }
    zctTable* templateTable = GetTemplateTable(tableNumber);
    if (templateTable == nullptr) {
        rError = zpCodedError(kccErrNoRecordUUID, kThisFile, __LINE__, "the template has no such table");
        return rError;
    }
    zccTable* table = GetTable(rError, templateTable->GetTableID());
    // A missing table without an error is turned into one here, so both cases get the details
    // below and the table is not null after this block.
    if (rError.IsOK() && table == nullptr)
        rError = zpCodedError(kccErrFieldNotFound, kThisFile, __LINE__, "the form has no such table");
    if (rError.IsError()) {
        AddDetails(rError, __LINE__, "GetTable", uuidText);
        return rError;
    }
    const uint16_t lastRow = table->GetLastUsedRow(false);
    // Rows count from 1, and a last used row of 0 skips the loop. The test for 0 ends it when the
    // last row is 65535: the increment then wraps to 0, which would otherwise pass the upper limit
    // and start over.
    for (uint16_t r = 1; r != 0 && r <= lastRow; ++r) {
        zccRecord* record = table->GetRecord(rError, r);
        if (rError.IsError()) {
            AddDetails(rError, __LINE__, "GetRecord()", uuidText);
            return rError;
        }
        // Rows without a record are passed over, and the lowest row with the name wins.
        if (record != nullptr && record->GetName() == uuidText) {
            row = r;
            return rError;
        }
    }
    rError = zpCodedError(kccErrNoRecordUUID, kThisFile, __LINE__, "no record carries the UUID");
    return rError;
}

bool zccForm::ValuesDiffer(const zccValue* a, const zccValue* b)
{
    // With at least one null, comparing the pointers is enough: two nulls do not differ, while a
    // null and a value do.
    if (a == nullptr || b == nullptr)
        return a != b;
    return !a->Equals(*b, 0);
}
