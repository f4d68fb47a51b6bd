// zccForm: fields and their numbers, field arrays (the form's tables), element
// labels, field keys and the debug dump.
#include <cstdlib>
#include <new>
#include <string>

#include "Src/High/CC/CoreCopy/ccFIOVal.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFormUt.h"
#include "Src/High/CC/CoreCopy/ccTable.h"
#include "Src/Low/CT/CoreTmpl/ctFldInf.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osStream.h"

// Resolves fields, field arrays and element labels of a form through its template, and uses those
// lookups to build textual field keys and a readable dump. Most field lookups bracket template
// access with LockTemplate and UnlockTemplate, while by-id variants first turn the id into a
// number and then call the by-number variant. Array operations go through TableOfArray to
// GetTable, which searches the form's own table list and creates a missing table from its template
// record. Errors travel in the caller's rError, and a zero, false or null result can also mean
// that nothing was found, with no error set. The dump walks stored values under the value lock and
// then recurses into child forms.
static const char kThisFile[] = "ccForm3";
// GetCurrentField reports its error under this name and GetElementLabel uses the next one, so the
// source name handed to Fail differs from kThisFile for those two methods.
static const char kCurrentFieldFile[] = "ccForm1";
static const char kLabelFile[] = "ccForm4";

using ccform::Fail;
using ccform::IdText;

namespace {

// Shared by ElementLabel and ElementIndexFromLabel, so both directions of the conversion agree on
// which first labels count as numeric.
bool IsDigit(uint8_t c)
{
    return c >= '0' && c <= '9';
}

// The label of element e of a table whose first row is labelled c.
std::string ElementLabel(uint8_t c, uint16_t element)
{
    // Elements count from 1, so the first row gets the label c itself. With c = '1', element 3
    // gives "3"; with c = '0', element 1 gives "0", because '0' - '1' is -1. Numeric labels may
    // grow to several digits, as element 12 with c = '1' gives "12".
    if (IsDigit(c))
        return std::to_string(int(c - '1') + element);
    // Letter labels are always one character: with c = 'A', element 3 gives 'A' - 1 + 3, which is
    // 'C'.
    return std::string(1, static_cast<char>(c - 1 + element));
}

// The by-id form of an array operation: the number first, its error passed on.
template <class Operation>
auto ByArrayID(zccForm& form, zpError& rError, const zctFormID& arrayID, Operation operation)
    -> decltype(operation(uint16_t()))
{
    uint16_t number = 0;
    form.FindFieldArrayNumber(rError, arrayID, number);
    // The value-initialised result suits each return type used here: 0 for counts, false for
    // tests, null for pointers and nothing for void. The operation itself is not run when the id
    // cannot be resolved.
    if (rError.IsError())
        return decltype(operation(uint16_t()))();
    return operation(number);
}

}  // namespace

// --- field ids and numbers ---

void zccForm::GetFieldIDByNumber(zpError& rError, uint16_t fieldNumber, zctFormID& fieldID)
{
    if (rError.IsError())
        return;
    LockTemplate(rError);
    if (rError.IsError())
        return;
    // An unknown field number raises no error here: fieldID simply keeps what the caller put in
    // it. GetFieldType and GetFieldSecondByte, by contrast, report such a number as an error.
    if (const zctFieldRecord* field = mTemplate != nullptr ? mTemplate->GetField(fieldNumber) : nullptr)
        fieldID = field->GetFieldID();
    UnlockTemplate();
}

uint16_t zccForm::GetFieldNumber(zpError& rError, const zctFormID& fieldID)
{
    if (rError.IsError() || mTemplate == nullptr)
        return 0;
    // The lock gets its own error object, so a failed lock yields 0 and leaves rError as it was. A
    // result of 0 therefore covers a missing template, a failed lock and an id that FindField does
    // not know, which is why callers test for 0 as well as for rError.
    zpError lock(0);
    LockTemplate(lock);
    if (lock.IsError())
        return 0;
    const uint16_t number = mTemplate->FindField(fieldID);
    UnlockTemplate();
    return number;
}

const zctFieldRecord* zccForm::GetFieldTemplate(zpError& rError, uint16_t fieldNumber)
{
    // An error already held in rError is overwritten here, so callers must test it first, as
    // GetFieldTemplateByID does.
    rError = zpError(0);
    return mTemplate != nullptr ? mTemplate->GetField(fieldNumber) : nullptr;
}

const zctFieldRecord* zccForm::GetFieldTemplateByID(zpError& rError, const zctFormID& fieldID)
{
    const uint16_t number = GetFieldNumber(rError, fieldID);
    if (number == 0 || rError.IsError())
        return nullptr;
    return GetFieldTemplate(rError, number);
}

uint8_t zccForm::GetFieldType(zpError& rError, uint16_t fieldNumber)
{
    LockTemplate(rError);
    if (rError.IsError())
        return 0;
    // Stays 0 when the field is missing, so a caller must look at rError to tell a failed lookup
    // from a field whose kind is 0.
    uint8_t kind = 0;
    if (const zctFieldRecord* field = mTemplate != nullptr ? mTemplate->GetField(fieldNumber) : nullptr)
        kind = field->GetKind();
    else
        Fail(rError, kccErrFieldNotFound, kThisFile, __LINE__,
             "Field not found. FormID: " + FormReference() + ":" + std::to_string(fieldNumber));
    UnlockTemplate();
    return kind;
}

uint8_t zccForm::GetFieldSecondByte(zpError& rError, uint16_t fieldNumber)
{
    LockTemplate(rError);
    if (rError.IsError())
        return 0;
    uint8_t second = 0;
    if (const zctFieldRecord* field = mTemplate != nullptr ? mTemplate->GetField(fieldNumber) : nullptr)
        second = field->GetFormat();
    else
        Fail(rError, kccErrFieldNotFound, kThisFile, __LINE__,
             "Field not found. FormID: " + FormReference() + ":" + std::to_string(fieldNumber));
    UnlockTemplate();
    return second;
}

void zccForm::FindAnchorField(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, uint8_t& outKind,
                              uint16_t& outAnchor, uint16_t& outElement)
{
    // Both outputs are set before the lock, so they are defined even if locking fails. outKind is
    // written only when an anchor is found; callers should test outAnchor for 0 before reading it.
    outAnchor = 0;
    outElement = elementIndex;
    LockTemplate(rError);
    if (rError.IsError())
        return;
    // Walks back from the given field to the nearest one of kind 1 or 2, the starting field
    // included. Starting at 7 with the nearest such field at 5, it tests 7, 6 and 5 and returns 5.
    // Number 0 ends the walk without an error, whereas a gap in the numbering is reported as one.
    for (uint16_t number = fieldNumber; number != 0; --number) {
        const zctFieldRecord* field = mTemplate != nullptr ? mTemplate->GetField(number) : nullptr;
        if (field == nullptr) {
            Fail(rError, kccErrFieldNotFound, kThisFile, __LINE__,
                 "Field not found. FormID: " + FormReference() + ":" + std::to_string(number));
            break;
        }
        if (field->GetKind() == 1 || field->GetKind() == 2) {
            outAnchor = number;
            outKind = field->GetKind();
            break;
        }
    }
    UnlockTemplate();
}

zccFormValue* zccForm::GetFieldValue(zpError& rError, const zctFormID& fieldID, uint16_t elementIndex,
                                     bool includeEmpty)
{
    const uint16_t number = GetFieldNumber(rError, fieldID);
    if (number == 0 || rError.IsError())
        return nullptr;
    // includeEmpty is passed through unchanged, so the treatment of empty values is decided in
    // GetValue.
    return GetValue(rError, number, elementIndex, includeEmpty);
}

zccValue* zccForm::CreateValueCopy(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, bool includeEmpty)
{
    if (rError.IsError())
        return nullptr;
    LockValues(rError);
    if (rError.IsError())
        return nullptr;
    // The caller owns the returned object and must delete it. Null without an error means that
    // GetValue found no value. The value lock is held until the copy is complete, since the source
    // is read throughout.
    zccValue* copy = nullptr;
    const zccFormValue* value = GetValue(rError, fieldNumber, elementIndex, includeEmpty);
    if (rError.IsOK() && value != nullptr) {
        try {
            if ((value->GetStateFlags() & zccFormValue::kStateHasValue) != 0) {
                // The cast copies only the zccValue part, so the result carries none of the
                // members that zccFormValue adds, such as its state flags.
                copy = new zccValue(static_cast<const zccValue&>(*value));
            } else {
                // A value without content still yields an object, so the caller can learn the type
                // and flags of an empty field. Its data is not taken over from the source.
                copy = new zccValue();
                copy->SetType(value->GetType());
                copy->SetFlagByte(value->GetFlags());
                // A handle type gets the kNoText marker explicitly instead of whatever raw data a
                // new zccValue starts with.
                if (zccValue::IsHandleTypeCode(value->GetType()))
                    copy->SetRawData(zccValue::kNoText);
            }
        } catch (const std::bad_alloc&) {
            Fail(rError, 3, kThisFile, __LINE__, "Error allocating memory. FormID: " + FormReference());
        }
    }
    UnlockValues();
    return copy;
}

zccValue* zccForm::CreateValueCopyByID(zpError& rError, const zctFormID& fieldID, uint16_t elementIndex,
                                       bool includeEmpty)
{
    const uint16_t number = GetFieldNumber(rError, fieldID);
    if (number == 0 || rError.IsError())
        return nullptr;
    return CreateValueCopy(rError, number, elementIndex, includeEmpty);
}

uint16_t zccForm::GetTableRowCountOfField(zpError& rError, uint16_t fieldNumber)
{
    LockTemplate(rError);
    if (rError.IsError() || mTemplate == nullptr)
        return 0;
    const uint16_t rows = mTemplate->GetTableRowCount(fieldNumber);
    UnlockTemplate();
    return rows;
}

uint16_t zccForm::GetTableRowCountOfFieldByID(zpError& rError, const zctFormID& fieldID)
{
    const uint16_t number = GetFieldNumber(rError, fieldID);
    if (number == 0 || rError.IsError())
        return 0;
    return GetTableRowCountOfField(rError, number);
}

zctFormFileData* zccForm::FindTemplateAttribute(uint16_t attributeID)
{
    return mTemplate != nullptr ? mTemplate->FindAttribute(attributeID) : nullptr;
}

void zccForm::ReleaseTemplateAttribute(zctFormFileData* attribute)
{
    // Attributes obtained from FindTemplateAttribute are handed back here. Null is accepted, so
    // the result of a failed search can be passed on without a test.
    if (mTemplate != nullptr && attribute != nullptr)
        mTemplate->ReleaseAttribute(attribute);
}

zctTable* zccForm::FindTemplateTableByID(const zctFormID& tableID)
{
    return mTemplate != nullptr ? mTemplate->FindTableRecord(tableID) : nullptr;
}

zctTable* zccForm::GetTemplateTable(uint16_t arrayNumber)
{
    return mTemplate != nullptr ? mTemplate->GetTable(arrayNumber) : nullptr;
}

void zccForm::GetCurrentField(zpError& rError, uint16_t& outField, uint16_t& outElement) const
{
    // The outputs are filled even when rError already holds an error or no field is current. An
    // earlier error is kept and not replaced by the one about the current field.
    outField = mCurrentField;
    outElement = mCurrentElement;
    if (rError.IsError())
        return;
    if (mCurrentField == 0)
        Fail(rError, kccErrNoCurrentField, kCurrentFieldFile, __LINE__, "Error: no current field in form.");
}

// --- the form's tables ---

int16_t zccForm::CompareTableByID(const zpBase* element, const void* key, uintptr_t)
{
    // An entry that is not a zccTableBase sorts before any key and so never counts as a match.
    const auto* table = dynamic_cast<const zccTableBase*>(element);
    if (table == nullptr)
        return -1;
    // The order is reduced to -1, 0 or 1 before narrowing. A plain cast to 16 bits could change
    // the outcome: 65536 would become 0 and look like a match.
    const int order = table->CompareToID(static_cast<const char*>(key));
    return static_cast<int16_t>(order < 0 ? -1 : (order > 0 ? 1 : 0));
}

zccTable* zccForm::GetTable(zpError& rError, const zctFormID& tableID)
{
    if (rError.IsError())
        return nullptr;
    // A form's cells are stored table by table: the last answer serves while the list is unchanged.
    if (void* found = GetFoundTable(tableID))
        return static_cast<zccTable*>(found);
    // The search depends on the state of the list: a sorted one is searched by halves, and a miss
    // there goes straight to creation, while an unsorted one is scanned from the start. The
    // comparison must therefore follow the same order as the sorting, or an existing table would
    // be missed and a second one made for the same id.
    zpMoveableArrayList& tables = GetTableList();
    auto found = [&](uint16_t at) {
        zccTable* table = dynamic_cast<zccTable*>(tables.GetAt(at));
        // Only a real zccTable is remembered for the next call; an entry of another type comes
        // back as null.
        if (table != nullptr)
            KeepFoundTable(tableID, table);
        return table;
    };
    uint16_t index = 0;
    if (tables.GetSortedFlag() && tables.BinarySearch(tableID.GetChars(), index, &CompareTableByID))
        return found(index);
    if (!tables.GetSortedFlag()) {
        for (uint16_t i = 0; i < tables.GetCount(); ++i)
            if (CompareTableByID(tables.GetAt(i), tableID.GetChars(), 0) == 0)
                return found(i);
    }
    // The table is missing from the form, so even a call that only reads, such as asking for the
    // last used row, can add one to the list. Until AddTable succeeds the new object belongs to
    // this method, and each failing exit deletes it.
    zccFormTableBase* made = CreateTable(rError);
    if (made == nullptr || rError.IsError()) {
        delete made;
        return nullptr;
    }
    auto* table = dynamic_cast<zccTable*>(made);
    if (table == nullptr) {
        delete made;
        return nullptr;
    }
    // Table numbers start at 1, and 0 means the template has no table with this id. Without a
    // template record the new table would have no layout, so it is dropped and the id reported.
    const uint16_t number = mTemplate != nullptr ? mTemplate->FindTable(tableID) : 0;
    zctTable* templateTable = number != 0 ? mTemplate->GetTable(number) : nullptr;
    if (templateTable == nullptr) {
        delete table;
        Fail(rError, kccErrFieldNotFound, kThisFile, __LINE__,
             "Field not found. FormID: " + FormReference() + ":" + IdText(tableID));
        return nullptr;
    }
    // The template record has to be set before InitializeRecords, and the table joins the list
    // only once its records are ready. A failed initialisation thus skips AddTable.
    table->SetTemplateRecord(templateTable);
    table->InitializeRecords(rError, false);
    if (rError.IsOK())
        rError = AddTable(table);
    if (rError.IsError()) {
        // Taken out of the list before deletion, so that the list cannot keep a pointer to freed
        // memory.
        RemoveTable(table);
        delete table;
        return nullptr;
    }
    return table;
}

zccTable* zccForm::TableOfArray(zpError& rError, uint16_t arrayNumber, bool& known)
{
    // known tells two null results apart: false means there was an earlier error or the template
    // has no such array, true means that the array exists and GetTable was tried. An unknown
    // number sets no error.
    known = false;
    if (rError.IsError())
        return nullptr;
    zctTable* templateTable = GetTemplateTable(arrayNumber);
    if (templateTable == nullptr)
        return nullptr;
    known = true;
    return GetTable(rError, templateTable->GetTableID());
}

void zccForm::FindFieldArrayNumber(zpError& rError, const zctFormID& arrayID, uint16_t& outNumber)
{
    // Cleared first, so a caller that overlooks the error sees 0, which is no valid array number.
    outNumber = 0;
    if (rError.IsError())
        return;
    outNumber = mTemplate != nullptr ? mTemplate->FindTable(arrayID) : 0;
    if (outNumber == 0)
        Fail(rError, kccErrFieldNotFound, kThisFile, __LINE__,
             "Field Array with ID: " + IdText(arrayID) + " was not found in template on the form " +
                 FormReference());
}

void zccForm::GetFieldArrayID(zpError& rError, uint16_t arrayNumber, zctFormID& outID)
{
    if (rError.IsError())
        return;
    if (zctTable* templateTable = GetTemplateTable(arrayNumber)) {
        outID = templateTable->GetTableID();
        return;
    }
    Fail(rError, kccErrFieldNotFound, kThisFile, __LINE__,
         "Field Array not found. FormID: " + FormReference() + " for index " + std::to_string(arrayNumber));
}

zccTable* zccForm::GetTableOfArray(zpError& rError, uint16_t arrayNumber)
{
    bool known = false;
    return TableOfArray(rError, arrayNumber, known);
}

zccTable* zccForm::GetTableOfArrayByID(zpError& rError, const zctFormID& arrayID)
{
    uint16_t number = 0;
    FindFieldArrayNumber(rError, arrayID, number);
    // An unknown id sets an error through FindFieldArrayNumber, while GetTableOfArray returns null
    // without one for an unknown number. The same difference holds for the other pairs of array
    // methods below.
    return rError.IsOK() ? GetTableOfArray(rError, number) : nullptr;
}


uint16_t zccForm::GetLastUsedRowOfArray(zpError& rError, uint16_t arrayNumber)
{
    bool known = false;
    zccTable* table = TableOfArray(rError, arrayNumber, known);
    // 0 stands for an unknown array or a failed lookup too, so rError has to be checked before the
    // number is trusted as a row.
    return table != nullptr && rError.IsOK() ? table->GetLastUsedRow(false) : 0;
}

uint16_t zccForm::GetLastUsedRow(zpError& rError, const zctFormID& arrayID)
{
    return ByArrayID(*this, rError, arrayID, [&](uint16_t number) { return GetLastUsedRowOfArray(rError, number); });
}

uint16_t zccForm::GetFirstFreeRowOfArray(zpError& rError, uint16_t arrayNumber)
{
    bool known = false;
    zccTable* table = TableOfArray(rError, arrayNumber, known);
    return table != nullptr && rError.IsOK() ? table->GetFirstFreeRow(false) : 0;
}

uint16_t zccForm::GetFirstFreeRowOfArrayID(zpError& rError, const zctFormID& arrayID)
{
    return ByArrayID(*this, rError, arrayID, [&](uint16_t number) { return GetFirstFreeRowOfArray(rError, number); });
}

uint16_t zccForm::GetUsedRowCountOfArray(zpError& rError, uint16_t arrayNumber)
{
    bool known = false;
    zccTable* table = TableOfArray(rError, arrayNumber, known);
    return table != nullptr && rError.IsOK() ? table->CountUsedRecords(false) : 0;
}

uint16_t zccForm::GetUsedRowCountOfArrayID(zpError& rError, const zctFormID& arrayID)
{
    return ByArrayID(*this, rError, arrayID, [&](uint16_t number) { return GetUsedRowCountOfArray(rError, number); });
}

bool zccForm::IsRowUsed(zpError& rError, uint16_t arrayNumber, uint16_t row)
{
    bool known = false;
    zccTable* table = TableOfArray(rError, arrayNumber, known);
    // The order of the tests matters: the table is asked only after the lookup has succeeded, and
    // IsRecordUsed may itself set rError while the result is being worked out.
    return table != nullptr && rError.IsOK() && table->IsRecordUsed(rError, row);
}

bool zccForm::IsRowUsedByArrayID(zpError& rError, const zctFormID& arrayID, uint16_t row)
{
    return ByArrayID(*this, rError, arrayID, [&](uint16_t number) { return IsRowUsed(rError, number, row); });
}

zccForm* zccForm::GetArrayElement(zpError& rError, uint16_t arrayNumber, uint16_t row)
{
    bool known = false;
    zccTable* table = TableOfArray(rError, arrayNumber, known);
    return table != nullptr && rError.IsOK() ? table->GetRecordLinkedForm(rError, row) : nullptr;
}

zccForm* zccForm::GetArrayElementByID(zpError& rError, const zctFormID& arrayID, uint16_t row)
{
    return ByArrayID(*this, rError, arrayID, [&](uint16_t number) { return GetArrayElement(rError, number, row); });
}

void zccForm::DeleteRows(zpError& rError, uint16_t arrayNumber, uint16_t fromRow, uint16_t toRow)
{
    bool known = false;
    // For an unknown array number nothing is deleted and no error is set; the same goes for
    // inserting, checking, collecting and sorting by number.
    if (zccTable* table = TableOfArray(rError, arrayNumber, known); table != nullptr && rError.IsOK())
        table->DeleteRecords(rError, fromRow, toRow);
}

void zccForm::DeleteRowsByArrayID(zpError& rError, const zctFormID& arrayID, uint16_t fromRow, uint16_t toRow)
{
    return ByArrayID(*this, rError, arrayID,
                     [&](uint16_t number) { return DeleteRows(rError, number, fromRow, toRow); });
}

void zccForm::DeleteRow(zpError& rError, uint16_t arrayNumber, uint16_t row)
{
    // Both ends of the range are included, so passing the same row twice deletes just that row.
    DeleteRows(rError, arrayNumber, row, row);
}

void zccForm::DeleteRowByArrayID(zpError& rError, const zctFormID& arrayID, uint16_t row)
{
    return ByArrayID(*this, rError, arrayID, [&](uint16_t number) { return DeleteRow(rError, number, row); });
}

void zccForm::InsertArrayRows(zpError& rError, uint16_t arrayNumber, uint16_t row, uint16_t count)
{
    bool known = false;
    if (zccTable* table = TableOfArray(rError, arrayNumber, known); table != nullptr && rError.IsOK())
        table->InsertRecords(rError, row, count, nullptr);
}

void zccForm::InsertArrayRowsByID(zpError& rError, const zctFormID& arrayID, uint16_t row, uint16_t count)
{
    return ByArrayID(*this, rError, arrayID,
                     [&](uint16_t number) { return InsertArrayRows(rError, number, row, count); });
}

void zccForm::CheckArrayInsert(zpError& rError, uint16_t arrayNumber, uint16_t row, uint16_t count)
{
    bool known = false;
    if (zccTable* table = TableOfArray(rError, arrayNumber, known); table != nullptr && rError.IsOK())
        table->CheckInsert(rError, row, count);
}

void zccForm::CheckArrayInsertByID(zpError& rError, const zctFormID& arrayID, uint16_t row, uint16_t count)
{
    return ByArrayID(*this, rError, arrayID,
                     [&](uint16_t number) { return CheckArrayInsert(rError, number, row, count); });
}

void zccForm::CollectRowItemizations(zpError& rError, uint16_t arrayNumber, uint16_t row, zpMoveableArrayList& list)
{
    bool known = false;
    if (zccTable* table = TableOfArray(rError, arrayNumber, known); table != nullptr && rError.IsOK())
        table->CollectRowItemizations(rError, row, list);
}

void zccForm::CollectRowItemizationsByID(zpError& rError, const zctFormID& arrayID, uint16_t row,
                                         zpMoveableArrayList& list)
{
    return ByArrayID(*this, rError, arrayID,
                     [&](uint16_t number) { return CollectRowItemizations(rError, number, row, list); });
}

bool zccForm::RowHasValueWithState(zpError& rError, uint16_t arrayNumber, uint16_t row, uint16_t stateMask)
{
    bool known = false;
    zccTable* table = TableOfArray(rError, arrayNumber, known);
    return table != nullptr && rError.IsOK() && table->RowHasValueWithState(rError, row, stateMask);
}

bool zccForm::RowHasValueWithStateByID(zpError& rError, const zctFormID& arrayID, uint16_t row, uint16_t stateMask)
{
    return ByArrayID(*this, rError, arrayID,
                     [&](uint16_t number) { return RowHasValueWithState(rError, number, row, stateMask); });
}

void zccForm::SortArrayRows(zpError& rError, uint16_t arrayNumber, zccFieldArrayComparator& comparer)
{
    bool known = false;
    if (zccTable* table = TableOfArray(rError, arrayNumber, known); table != nullptr && rError.IsOK())
        table->SortRecords(rError, comparer);
}

void zccForm::SortArrayRowsByID(zpError& rError, const zctFormID& arrayID, zccFieldArrayComparator& comparer)
{
    return ByArrayID(*this, rError, arrayID, [&](uint16_t number) { return SortArrayRows(rError, number, comparer); });
}

void zccForm::ReinitializeTables(zpError& rError)
{
    // Stops at the first table that fails, leaving the later ones as they were. Entries that are
    // not a zccTable are passed over.
    for (uint16_t i = 0; i < GetTableCount() && rError.IsOK(); ++i)
        if (auto* table = dynamic_cast<zccTable*>(GetTableAt(i)))
            table->InitializeRecords(rError, false);
}

// --- labels and keys ---

void zccForm::GetFieldLabel(zpError& rError, zpString& out, uint16_t fieldNumber, uint16_t elementIndex)
{
    // Cleared before the error test, so the caller never sees an old label after a failure. A
    // field named AMOUNT with element label "B" gives "AMOUNT-B", and element 0 gives the name
    // alone.
    out.Clear();
    if (rError.IsError())
        return;
    // Without a template there is no name; the element's label then reports the missing template.
    if (fieldNumber != 0 && mTemplate != nullptr)
        rError = mTemplate->GetFieldName(fieldNumber, out);
    if (rError.IsOK() && elementIndex != 0) {
        zpString label;
        GetElementLabel(rError, fieldNumber, elementIndex, label);
        if (rError.IsOK()) {
            out.Append("-");
            out.Append(label);
        }
    }
}

void zccForm::GetElementLabel(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, zpString& out)
{
    if (rError.IsError())
        return;
    if (mTemplate == nullptr) {
        Fail(rError, kccErrNullChild, kLabelFile, __LINE__,
             "Failed to lock form when converting field to string. in the data file. FormID: " + FormReference() +
                 " with type " + std::to_string(mType) + " on field index(" + std::to_string(fieldNumber) + "," +
                 std::to_string(elementIndex) + ")");
        return;
    }
    // The field lock spans the construction and use of info, which reads the field's data from the
    // template. Once it is taken, the success and failure paths both run on to UnlockFields.
    rError = mTemplate->LockFields();
    if (rError.IsError())
        return;
    zctFieldInfo info(rError, mTemplate, fieldNumber);
    // out is left unchanged for a field outside a table, since only table rows have labels.
    if (rError.IsOK() && info.mInTable != 0)
        rError = out.Assign(ElementLabel(info.mRowLabel, elementIndex).c_str());
    mTemplate->UnlockFields();
}

uint16_t zccForm::ElementIndexFromLabel(zpError& rError, uint16_t fieldNumber, const char* label)
{
    LockTemplate(rError);
    if (rError.IsError() || mTemplate == nullptr)
        return 0;
    // Kept as a signed int, so a label lying before the first row shows up as zero or below
    // instead of wrapping to a large index.
    int index = 0;
    const zctTable* table = mTemplate->GetTable(mTemplate->GetTableIndexOfField(fieldNumber));
    if (table != nullptr && label != nullptr && label[0] != 0) {
        // Reverses ElementLabel. With first label '1', "3" gives 3 - 0 = 3; with '0', "0" gives 0
        // + 1 = 1. With 'A', "C" gives 67 - 65 + 1 = 3, and only the first character of the label
        // counts. With 'C', "A" gives -1, which is returned as 0.
        const uint8_t c = table->GetFirstLabel();
        if (IsDigit(c))
            index = std::atoi(label) - (c - '1');
        else
            index = static_cast<uint8_t>(label[0]) - c + 1;
    }
    UnlockTemplate();
    // A label before the first row names no element.
    return index > 0 && index <= 0xFFFF ? static_cast<uint16_t>(index) : 0;
}

void zccForm::BuildFieldKey(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, zpString& out,
                            bool useLabel)
{
    if (rError.IsError())
        return;
    // Builds the key in a local string and assigns it at the end, so out keeps its old content if
    // a lookup fails on the way. For form F, number 2, field X and element 3 of a table labelled
    // from 'A', the key is "F-2:X-C" with useLabel and "F-2:X-3" without. Field 0 yields only
    // "F-2".
    std::string text = IdText(GetFormID()) + "-" + std::to_string(GetFormNumber());
    if (fieldNumber != 0) {
        zctFormID fieldID;
        GetFieldIDByNumber(rError, fieldNumber, fieldID);
        if (rError.IsError())
            return;
        text += ":" + IdText(fieldID);
        if (useLabel) {
            // With labels, element 0 adds nothing, whereas the numeric form below always writes
            // the index, even as "-0". Keys of the two forms should not be compared with each
            // other.
            if (elementIndex != 0) {
                zpString label;
                GetElementLabel(rError, fieldNumber, elementIndex, label);
                if (rError.IsError())
                    return;
                text += std::string("-") + label.GetText();
            }
        } else {
            text += "-" + std::to_string(elementIndex);
        }
    }
    rError = out.Assign(text.c_str());
}

// --- the debug dump ---

bool zccForm::HasContentToWrite(zpError& rError)
{
    // Runs the cheap tests first: a form with a nonzero change kind is never written, and one with
    // child forms always is, whatever its own values. Only then are the values locked and
    // searched.
    if (rError.IsError() || GetChangeKind() != 0)
        return false;
    if (HasChildForms())
        return true;
    LockValues(rError);
    if (rError.IsError())
        return false;
    zccFileIOValue info;
    uint16_t position = 0;
    // One stored value is enough, so the iteration is not continued past its first step.
    const bool stored = NextValueInfo(rError, info, position);
    UnlockValues();
    if (rError.IsError())
        return false;
    if (stored)
        return true;
    // An empty copy still holds the place of the copies after it.
    auto higherCopy = [this](const zccFormBase* form) {
        return form != nullptr && form != this && form->GetFormID() == GetFormID() &&
               form->GetCopyNumber() > GetCopyNumber();
    };
    if (mType == kTypeMulti) {
        // first and last form a half-open range, hence last - 1 for the highest copy. If copies 0,
        // 1 and 2 exist and 1 is empty, copy 1 is still written because 2 follows it; an empty
        // copy 2 is not.
        uint16_t first = 0;
        uint16_t last = 0;
        // The copies of the id are ordered by copy number: the last one is the highest.
        if (mOwner->GetFormRange(GetFormID(), first, last))
            return first < last && higherCopy(mOwner->GetFormAt(static_cast<uint16_t>(last - 1)));
        // Reached when GetFormRange gives no range: without it the position of the highest copy is
        // unknown, so the owner's forms are searched one by one.
        for (uint16_t i = 0; i < mOwner->GetFormCount(); ++i)
            if (higherCopy(mOwner->GetFormAt(i)))
                return true;
    } else if (mType == kTypeAssociated && GetCopyNumber() > 0 && GetParent() != nullptr) {
        // Associated forms look for higher copies among the children of their own parent, not
        // among all forms of the owner. Copy 0 does not get this search.
        for (uint16_t i = 0; i < GetParent()->GetChildCount(); ++i)
            if (higherCopy(GetParent()->GetChildAt(i)))
                return true;
    }
    return false;
}

void zccForm::WriteDebug(zpError& rError, zosStream& out)
{
    if (rError.IsError())
        return;
    // The template lock is held for the whole dump, children included, so each way out from here
    // on has to release it.
    LockTemplate(rError);
    if (rError.IsError())
        return;
    auto line = [&out](const std::string& text) { out << text.c_str() << static_cast<char>(10); };
    // A form with nothing to write leaves no trace in the output, and its rError stays clear.
    // HasContentToWrite releases its value lock before returning, so the values are locked afresh
    // below.
    if (!HasContentToWrite(rError) || rError.IsError()) {
        UnlockTemplate();
        return;
    }
    // The block opens with "**", then the form id and number, a copy suffix if nonzero and, for a
    // child, the key of the parent field it hangs on. "*" separates this head from the values, and
    // a second "**" closes the block.
    line("**");
    std::string head = IdText(GetFormID()) + "-" + std::to_string(GetFormNumber());
    if (GetCopyNumber() != 0)
        head += ":" + std::to_string(GetCopyNumber());
    line(head);
    if (zccForm* parent = GetParentForm()) {
        zpString key;
        parent->BuildFieldKey(rError, GetParentFieldNumber(), GetParentFieldIndex(), key, true);
        if (rError.IsOK())
            line(key.GetText());
    }
    if (rError.IsOK()) {
        line("*");
        rError = out.GetStatus();
    }
    if (rError.IsOK()) {
        LockValues(rError);
        if (rError.IsOK()) {
            zccFileIOValue info;
            uint16_t position = 0;
            // position carries the iteration from one value to the next. rError is tested again
            // after the call, because NextValueInfo can set it while still returning true, and
            // such an entry must not be printed.
            while (rError.IsOK() && NextValueInfo(rError, info, position) && rError.IsOK()) {
                uint16_t number = info.GetFieldNumber();
                // A stored value may carry only its field id; the number is then looked up, and
                // stays 0 in the output if the template does not know the id.
                if (number == 0)
                    number = GetFieldNumber(rError, info.GetFieldID());
                std::string text = IdText(info.GetFieldID()) + "/" + std::to_string(number);
                const zpString& label = info.GetElementLabel();
                // The element part appears for a nonzero index, or if the label alone names a row.
                // A full line looks like "X/5-B/2:7 1=text": id, number, label, element, value
                // type, format code and value. A format code of 0 is left out.
                if (info.GetElementIndex() != 0 ||
                    (!label.IsEmpty() && ElementIndexFromLabel(rError, number, label.GetText()) != 0))
                    text += std::string("-") + label.GetText() + "/" + std::to_string(info.GetElementIndex());
                text += ":" + std::to_string(info.GetValue().GetType());
                if (info.GetFormatCode() != 0)
                    text += " " + std::to_string(info.GetFormatCode());
                text += "=";
                out << text.c_str();
                info.WriteValueText(rError, out);
                out << static_cast<char>(10);
                if (rError.IsOK())
                    rError = out.GetStatus();
            }
            UnlockValues();
        }
    }
    if (rError.IsOK()) {
        line("**");
        rError = out.GetStatus();
    }
    // A child that cannot write itself does not stop the dump.
    for (uint16_t i = 0; i < GetChildCount() && rError.IsOK(); ++i) {
        // Children follow after this form's closing "**", so their blocks stand one after another
        // instead of being nested.
        if (auto* child = dynamic_cast<zccForm*>(GetChildAt(i))) {
            zpError ignored(0);
            child->WriteDebug(ignored, out);
        }
    }
    UnlockTemplate();
    // Catches a stream failure during the children's output, which would otherwise be lost along
    // with their ignored errors.
    if (rError.IsOK())
        rError = out.GetStatus();
}
