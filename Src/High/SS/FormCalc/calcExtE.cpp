// The external calculation engine's glue: records from form data, the change collector, storing results.
#include "Src/High/SS/FormCalc/calcExtE.h"

#include <cstdlib>
#include <memory>
#include <new>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSAlias.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFormUt.h"
#include "Src/High/CC/CoreCopy/ccLockGd.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/Low/P/Primary/pDate.h"
#include "Src/Low/P/Primary/pExcept.h"

namespace {

// Carries form data to a plugged-in calculation engine as plain records and writes the engine's
// answers back into the forms. The queue's HandOverToExternalEngine drives it: the first hand-over
// collects every stored value that is exchanged, later ones take what the event handler has
// gathered since. Returned records go through FindOrCreateForm and StoreFormValue, which marks
// what it stores with kExtStateComputedExternally. MakeFormValue looks for that same bit and holds
// such values back, so the two must stay in step or results would circle between form and engine.
// Errors travel in a zpError, and a helper given one that already holds an error does no work.
constexpr Error_t_t kErrTooLarge = 9;
// What RecordAssignOverflow answers once it has recorded the error; StoreFormValue takes it as
// success.
constexpr Error_t_t kErrRecorded = 1011;
constexpr uint8_t kFieldNeverExchanged = 2;
constexpr uint8_t kFieldBox = 3;
constexpr uint8_t kFieldDate = 4;
constexpr uint8_t kFlagOverride = 128;

std::string IdText(const zctFormID& id) { return ccform::IdText(id); }

// Declared ahead because StoreFormValues calls it, while its own body needs the utility functions
// defined in between.
void StoreUnder(zccEntityList* entityList, const zExternalCalcEngineFormValue& record, zpError& shared);

}  // namespace

zExternalCalcEngine::~zExternalCalcEngine() = default;

namespace zExternalCalcEngineFormValueUtility {

// Climbs to the outermost form first and adds each level on the way back, so a STATE form, copy 2,
// inside a W2 form, copy 1, gives {W2, 1}, {STATE, 2}. Levels are appended to what the vector
// already holds, so callers pass an empty one.
void GetFormLevels(zpError& rError, const zccForm* form, std::vector<zExternalCalcEngineFormLevel>& levels)
{
    if (rError.IsError() || form == nullptr)
        return;
    if (const zccForm* parent = form->GetParentForm())
        GetFormLevels(rError, parent, levels);
    levels.push_back({IdText(form->GetFormID()), form->GetCopyNumber()});
}

// Judges by state bits alone. A value with only kExtStateHasValue (1) counts as entered; with
// kExtStateComputed added (3) it does not; with kExtStateOverride on top (11) it does again.
bool IsEnteredValue(const zccFormValue* value)
{
    if (value == nullptr || !value->HasStateFlags(kExtStateHasValue))
        return false;
    // Tested before the computed bit, so that an itemized or overridden value counts as entered
    // even if it is also marked computed.
    if (value->HasStateFlags(kExtStateItemized) || value->HasStateFlags(kExtStateOverride))
        return true;
    return !value->HasStateFlags(kExtStateComputed) && !value->HasStateFlags(kExtStateDropAssign);
}

// The errors met here stay local: a field whose type cannot be read is simply not exchanged, and
// the caller's collection goes on.
bool IsExchangedField(zccForm* form, uint16_t field, uint16_t index)
{
    if (form == nullptr)
        return false;
    zpError error(0);
    const uint8_t type = form->GetFieldType(error, field);
    if (error.IsError() || type == kFieldNeverExchanged)
        return false;
    if (type != kFieldBox)
        return true;
    // A box of a group travels with its group, unless the group is a single choice.
    uint8_t kind = 0;
    uint16_t anchor = 0, element = 0;
    zpError found(0);
    form->FindAnchorField(found, field, index, kind, anchor, element);
    return kind != 1;
}

// Empty text stands both for a field without a value and for one whose text could not be made. The
// failure is kept local, so one unreadable value does not stop a collection.
std::string ValueToText(const zccFormValue* value)
{
    if (value == nullptr || !value->HasStateFlags(kExtStateHasValue))
        return std::string();
    zpError error(0);
    zpString text;
    static_cast<const zccValue&>(*value).GetText(error, text, 3);
    return error.IsOK() ? std::string(text.GetText()) : std::string();
}

// The returned value can be non-null while rError holds an error from its constructor.
// StoreFormValue depends on this for kErrTooLarge, so a caller must take ownership before it looks
// at the error.
zccValue* TextToValue(zpError& rError, const std::string& text, uint8_t fieldType)
{
    if (rError.IsError())
        return nullptr;
    if (fieldType == kFieldDate) {
        // A text that is no date leaves the date as the parser left it.
        zpDate date;
        (void)date.Parse(text.c_str(), kYYYYMMDD);
        return new zccValue(rError, fieldType, date, 0);
    }
    return new zccValue(rError, fieldType, text.c_str(), 0);
}

// Adds the rows of the form that itemizes a field. A missing item form, or one without both AMT
// and DESC, leaves the record without entries and is not an error by itself.
void ReadItemization(zpError& rError, zccForm* form, uint16_t field, uint16_t index,
                     zExternalCalcEngineFormValue& record)
{
    if (rError.IsError() || form == nullptr)
        return;
    zccForm* items = form->FindItemization(field, index, rError);
    if (rError.IsError() || items == nullptr)
        return;
    const uint16_t amount = items->GetFieldNumber(rError, zctFormID("AMT"));
    const uint16_t description = rError.IsOK() ? items->GetFieldNumber(rError, zctFormID("DESC")) : 0;
    if (rError.IsError() || amount == 0 || description == 0)
        return;
    // The used count ends the walk early and the table's row count bounds it. With 2 used rows in
    // a table of 5, lying at rows 1 and 4, the loop passes over 2 and 3 and stops after row 4.
    const uint16_t used = items->GetUsedRowCountOfArrayID(rError, zctFormID("AMT"));
    const uint16_t rows = rError.IsOK() ? items->GetTableRowCountOfField(rError, amount) : 0;
    if (rError.IsError() || used == 0)
        return;
    // Held over the whole loop because amt is still read after the second GetValue call and while
    // the entry is built.
    zccObjectLockGuard lock(*items);
    uint16_t counted = 0;
    for (uint16_t row = 1; row <= rows && counted < used && rError.IsOK(); ++row) {
        const zccFormValue* amt = items->GetValue(rError, amount, row, false);
        const zccFormValue* desc = rError.IsOK() ? items->GetValue(rError, description, row, false) : nullptr;
        if (rError.IsError())
            break;
        // A row with only a description gives no entry, yet it counts as used below.
        if (amt != nullptr) {
            zExternalCalcEngineItemizationEntry entry;
            entry.description = ValueToText(desc);
            entry.amount = ValueToText(amt);
            // The spouse bit is tested first, so it wins should both bits be set.
            entry.split = amt->HasStateFlags(kExtStateSpouse)  ? zExternalCalcEngineFormValue::kSplitSpouse
                          : amt->HasStateFlags(kExtStateJoint) ? zExternalCalcEngineFormValue::kSplitJoint
                                                               : zExternalCalcEngineFormValue::kSplitNone;
            record.itemization.push_back(std::move(entry));
        }
        if (amt != nullptr || desc != nullptr)
            ++counted;
    }
}

// Filters first and fills the record after, so a withheld value leaves the record untouched. False
// with rError still clear means the value is not for the engine, not that something failed.
// Outside a full collection changeKind is left alone, and HandleEvent sets it afterwards.
bool MakeFormValue(zpError& rError, zccFormSet* formSet, zccForm* form, const zccFormValue* value,
                   zExternalCalcEngineFormValue& record, bool fullCollection)
{
    if (rError.IsError() || formSet == nullptr || form == nullptr || value == nullptr)
        return false;
    const bool override = value->HasStateFlags(kExtStateOverride);
    const bool drop = value->HasStateFlags(kExtStateDropAssign);
    // An external result goes out only with an override, or with the drop and default bits both
    // set. GetStoreStateBits sets at most one of those two, so bits it gave out, such as 128 + 2,
    // are held back here.
    const bool calcDefault = value->HasStateFlags(kExtStateCalcDefault);
    // The engine never gets its own results back.
    if (value->HasStateFlags(kExtStateComputedExternally) && !override && !(drop && calcDefault))
        return false;
    // A full collection passes over empty fields. For a change event an empty value must go on,
    // since it may be a removal.
    if (fullCollection && !value->HasStateFlags(kExtStateHasValue))
        return false;
    std::vector<zExternalCalcEngineFormLevel> levels;
    GetFormLevels(rError, form, levels);
    const uint16_t field = value->GetFieldNumber();
    const uint16_t index = value->GetElementIndex();
    zctFormID fieldID;
    form->GetFieldIDByNumber(rError, field, fieldID);
    if (rError.IsError() || !IsExchangedField(form, field, index))
        return false;
    record.address.formSetID = formSet->GetFormSetID().GetText();
    record.address.levels = std::move(levels);
    record.address.fieldID = IdText(fieldID);
    record.address.index = index;
    record.value = ValueToText(value);
    record.override = override ? 1 : 0;
    record.entered = IsEnteredValue(value) ? 1 : 0;
    record.split = value->HasStateFlags(kExtStateSpouse)  ? zExternalCalcEngineFormValue::kSplitSpouse
                   : value->HasStateFlags(kExtStateJoint) ? zExternalCalcEngineFormValue::kSplitJoint
                                                          : zExternalCalcEngineFormValue::kSplitNone;
    // Drop is tested before default, so a value with both bits travels as kCalcDropAssign.
    record.calcKind = drop ? zExternalCalcEngineFormValue::kCalcDropAssign
                      : calcDefault ? zExternalCalcEngineFormValue::kCalcDefault
                                    : zExternalCalcEngineFormValue::kCalcPlain;
    if (fullCollection)
        record.changeKind = zExternalCalcEngineFormValue::kChanged;
    if (value->HasStateFlags(kExtStateItemized | kExtStateSpouse | kExtStateJoint))
        ReadItemization(rError, form, field, index, record);
    // A failure while reading the itemization comes after the record was filled; false makes both
    // callers discard it.
    return rError.IsOK();
}

// The address names the whole form by an empty field id and index 0. The path is read from the
// form and its parents, so this has to run while the form is still attached to them.
void MakeDeletedFormValue(zpError& rError, zccFormSet* formSet, zccForm* form, zExternalCalcEngineFormValue& record)
{
    if (rError.IsError() || formSet == nullptr || form == nullptr)
        return;
    record.address.formSetID = formSet->GetFormSetID().GetText();
    GetFormLevels(rError, form, record.address.levels);
    record.address.fieldID.clear();
    record.address.index = 0;
    record.changeKind = zExternalCalcEngineFormValue::kFormDeleted;
}

// Override 1 together with kRemoved marks an override taken off. HandleEvent gives kRemoved to a
// value change only when override is 0, so the engine can tell the two apart.
void MakeOverrideOffFormValue(zpError& rError, zccFormSet* formSet, zccForm* form, uint16_t field, uint16_t row,
                              zExternalCalcEngineFormValue& record)
{
    if (rError.IsError() || formSet == nullptr || form == nullptr)
        return;
    zctFormID fieldID;
    form->GetFieldIDByNumber(rError, field, fieldID);
    if (rError.IsError())
        return;
    record.address.formSetID = formSet->GetFormSetID().GetText();
    GetFormLevels(rError, form, record.address.levels);
    record.address.fieldID = IdText(fieldID);
    record.address.index = row;
    record.value.clear();
    record.override = 1;
    record.entered = 0;
    record.split = zExternalCalcEngineFormValue::kSplitNone;
    record.changeKind = zExternalCalcEngineFormValue::kRemoved;
}

// Appends to out. Records gathered before a failure stay in the list.
void CollectFormSetValues(zpError& rError, zccFormSet* formSet, zExternalCalcEngineFormValueList& out)
{
    if (rError.IsError() || formSet == nullptr)
        return;
    // The first failure ends this form set's collection and is not reported.
    zpError error(0);
    for (uint16_t i = 0; i < formSet->GetFormCount() && error.IsOK(); ++i) {
        auto* form = dynamic_cast<zccForm*>(formSet->GetFormAt(i));
        if (form == nullptr)
            continue;
        // Values are read by position, so they are locked for the walk. The inner loop has no way
        // out past UnlockValues: errors end it through its condition, and only a failed lock
        // leaves earlier.
        form->LockValues(error);
        if (error.IsError())
            break;
        for (uint16_t p = 0; p < form->GetValueCount() && error.IsOK(); ++p) {
            const zccFormValue* value = form->GetValueAt(error, p);
            if (error.IsError() || value == nullptr)
                continue;
            zExternalCalcEngineFormValue record;
            if (MakeFormValue(error, formSet, form, value, record, true))
                out.push_back(std::move(record));
        }
        form->UnlockValues();
    }
}

// Gathers over every entity and form set while the entity list is marked busy. The loops skip gaps
// instead of returning, so that EndBusy is reached.
void CollectAllFormValues(zpError& rError, zccEntityList* entityList, zExternalCalcEngineFormValueList& out)
{
    if (rError.IsError() || entityList == nullptr)
        return;
    entityList->BeginBusy(rError);
    if (rError.IsError())
        return;
    for (uint16_t e = 0; e < entityList->GetEntityCount(); ++e) {
        zccEntity* entity = entityList->GetEntityAt(rError, e);
        if (entity == nullptr)
            continue;
        for (uint16_t s = 0; s < entity->GetFormSetCount(); ++s) {
            // A fresh error for each form set: a failure in one costs only the rest of that one,
            // and the next is still collected. An entry of another kind becomes null in the cast
            // and is passed over.
            zpError each(0);
            CollectFormSetValues(each, dynamic_cast<zccFormSet*>(entity->GetFormSetAt(s)), out);
        }
    }
    entityList->EndBusy(rError);
}

// Joins the levels outermost first, the order GetFormLevels yields. The text is emptied even if
// rError already holds an error, so no old address is left behind. The form-set id is left out
// because FindOrCreateForm looks that up separately.
void GetFieldAddressText(zpError& rError, std::string& text, const zExternalCalcEngineFieldAddress& address)
{
    text.clear();
    if (rError.IsError())
        return;
    std::string forms;
    for (const zExternalCalcEngineFormLevel& level : address.levels) {
        if (!forms.empty())
            forms += ":";
        forms += zccFormLevelText(level.formID, level.copyNumber);
    }
    text = zccFieldAddressText(forms, address.fieldID, address.index);
}

// Null without an error means that no open entity holds the id. The first match in entity order
// wins.
zccFormSet* FindFormSet(zpError& rError, zccEntityList* entityList, const std::string& formSetID)
{
    if (rError.IsError() || entityList == nullptr)
        return nullptr;
    entityList->BeginBusy(rError);
    if (rError.IsError())
        return nullptr;
    zccFormSet* found = nullptr;
    const zpString id(formSetID.c_str());
    // A match that is not a zccFormSet leaves found null, so the search goes on with the next
    // entity.
    for (uint16_t e = 0; e < entityList->GetEntityCount() && found == nullptr; ++e)
        if (zccEntity* entity = entityList->GetEntityAt(rError, e))
            found = dynamic_cast<zccFormSet*>(entity->FindFormSetByID(id));
    entityList->EndBusy(rError);
    return found;
}

// The form set must exist already; only forms within it are made. A null form set ends here
// without an error, and StoreUnder then passes over that one record.
zccForm* FindOrCreateForm(zpError& rError, zccEntityList* entityList, const zExternalCalcEngineFieldAddress& address)
{
    zccFormSet* formSet = FindFormSet(rError, entityList, address.formSetID);
    if (rError.IsError() || formSet == nullptr)
        return nullptr;
    std::string text;
    GetFieldAddressText(rError, text, address);
    if (rError.IsError())
        return nullptr;
    zccFormFieldAddress place(rError, formSet, text.c_str(), 0);
    if (rError.IsError())
        return nullptr;
    // The plain search comes first, and creation is asked for only when it finds nothing.
    zccForm* form = place.FindForm(rError);
    if (rError.IsOK() && form == nullptr)
        form = place.FindOrCreateForm(rError, true);
    return rError.IsOK() ? form : nullptr;
}

// Decides from the old value whether a result may be stored, and with which bits. A plain spouse
// result gets 128 + 2 + 8192 = 8322, a joint default 4096 + 2 + 128 + 16384 = 20610, a drop
// without split 32 + 128 = 160. The bits mean something only when true is returned.
bool GetStoreStateBits(const zccFormValue* old, uint32_t split, uint32_t calcKind, uint16_t& bits)
{
    bits = 0;
    if (calcKind == zExternalCalcEngineFormValue::kCalcDropAssign) {
        // A drop gives way to an entered value. An old value that holds nothing does not count as
        // entered and does not block it.
        if (old != nullptr && IsEnteredValue(old))
            return false;
        bits = kExtStateDropAssign;
    } else if (calcKind == zExternalCalcEngineFormValue::kCalcDefault) {
        // A default may fill a place with no old value or replace an earlier default. An old value
        // of 1 + 2, computed but without the default bit, is kept.
        if (old != nullptr && (IsEnteredValue(old) || !old->HasStateFlags(kExtStateCalcDefault)))
            return false;
        bits = kExtStateCalcDefault | kExtStateComputed;
    }
    // An externally calculated value never replaces an override.
    if (old != nullptr && old->HasStateFlags(kExtStateOverride))
        return false;
    bits |= kExtStateComputedExternally;
    // Only the drop kind goes without the computed bit; the default kind received it above.
    if (calcKind == zExternalCalcEngineFormValue::kCalcPlain)
        bits |= kExtStateComputed;
    if (split == zExternalCalcEngineFormValue::kSplitSpouse)
        bits |= kExtStateSpouse;
    else if (split == zExternalCalcEngineFormValue::kSplitJoint)
        bits |= kExtStateJoint;
    return true;
}

// Owns the value from the call on, so without a form it has to delete it here; that case returns
// no error.
zpError SetFieldValue(zccForm* form, uint16_t field, uint16_t index, zccValue* value, uint16_t bits)
{
    zpError result(0);
    if (form == nullptr) {
        delete value;
        return result;
    }
    form->SetValue(result, field, index, value, bits, nullptr, 0, 0xFFFF, 0xFF);
    return result;
}

// Turns a returned text into a value of the field's own type, asks GetStoreStateBits whether it
// may go in, and writes it only if something would change. The value belongs to the local pointer
// until the write, so each early return frees it.
void StoreFormValue(zpError& rError, zccForm* form, const zExternalCalcEngineFieldAddress& address,
                    const std::string& text, uint32_t changeKind, uint32_t split, uint32_t calcKind)
{
    if (rError.IsError() || form == nullptr)
        return;
    const uint16_t field = form->GetFieldNumber(rError, zctFormID(address.fieldID.c_str()));
    const uint8_t type = rError.IsOK() ? form->GetFieldType(rError, field) : 0;
    if (rError.IsError())
        return;
    const uint16_t index = uint16_t(address.index);
    // Codes other than kChanged and kUnchanged ask for the field to be cleared. The record's text,
    // split and calculation kind play no part then, and the old value is not consulted.
    if (changeKind != zExternalCalcEngineFormValue::kChanged && changeKind != zExternalCalcEngineFormValue::kUnchanged) {
        rError = SetFieldValue(form, field, index, nullptr, kExtStateComputedExternally);
        return;
    }
    std::unique_ptr<zccValue> value(TextToValue(rError, text, type));
    if (rError.GetCode() == kErrTooLarge && value) {
        // Too large for the field: the overflow marker goes in, and the error is recorded.
        value->SetFlagByte(uint8_t(value->GetFlags() & ~kFlagOverride));
        // Only the sign is wanted. strtol stops at the limit of long when the number is too big,
        // so "-99999999999" still comes out negative and leads to the marker -2147483647.
        const bool negative = std::strtol(text.c_str(), nullptr, 10) < 0;
        value->SetRawData(negative ? uint32_t(-2147483647) : 2147483647u);
        // The check records the error and makes the value what the field shows; that value is stored.
        zCalcQueue* queue = zCalcQueue::GetCurrent();
        // The assignment also replaces the too-large error. Without a current queue nothing is
        // recorded and the marker is stored all the same; with one, kErrRecorded is turned into
        // success below, while another error ends the store.
        rError = queue != nullptr ? queue->RecordAssignOverflow(form, field, index, value.get()) : zpError(0);
        if (rError.GetCode() == kErrRecorded)
            rError = 0;
    }
    if (rError.IsError() || !value)
        return;
    bool store = false;
    uint16_t bits = 0;
    {
        // The lock covers just the time old is in use. The block closes before SetFieldValue, so
        // the form is not written under this lock and old is not touched after the write.
        zccObjectLockGuard lock(*form);
        zpError looked(0);
        const zccFormValue* old = form->GetValue(looked, field, index, false);
        if (looked.IsError()) {
            rError = looked;
            return;
        }
        store = GetStoreStateBits(old, split, calcKind, bits);
        // The same value with the same bits is written not at all.
        if (store && old != nullptr && static_cast<const zccValue&>(*old).Equals(*value, 0) &&
            old->GetStateFlags() == bits)
            store = false;
    }
    // release passes ownership to SetFieldValue. When nothing is stored, the pointer frees the
    // value instead.
    if (store)
        rError = SetFieldValue(form, field, index, value.release(), bits);
}

// Stores in list order. What was stored before a failure stays stored, and the error itself goes
// no further than here.
void StoreFormValues(zccEntityList* entityList, const zExternalCalcEngineFormValueList& records)
{
    // One error for all: the first failure skips the rest.
    zpError shared(0);
    for (const zExternalCalcEngineFormValue& record : records)
        StoreUnder(entityList, record, shared);
}

}  // namespace zExternalCalcEngineFormValueUtility

namespace {

// Once shared holds an error, FindOrCreateForm returns null and the record is skipped. A null form
// without an error skips only this record.
void StoreUnder(zccEntityList* entityList, const zExternalCalcEngineFormValue& record, zpError& shared)
{
    using namespace zExternalCalcEngineFormValueUtility;
    zccForm* form = FindOrCreateForm(shared, entityList, record.address);
    if (shared.IsOK() && form != nullptr)
        StoreFormValue(shared, form, record.address, record.value, record.changeKind, record.split,
                       record.calcKind);
}

}  // namespace

// ---------------------------------------------------------------- the change collector

zExternalCalcEngineCalcEventHandler::zExternalCalcEngineCalcEventHandler(zpError& rError, zccEntityList* entityList)
    : mEntityList(entityList)
{
    // The list calls back through this pointer, which is why the destructor has to take it out
    // again.
    if (rError.IsOK() && entityList != nullptr)
        entityList->AddEventReceiver(rError, kccEventAny, this);
}

zExternalCalcEngineCalcEventHandler::~zExternalCalcEngineCalcEventHandler()
{
    // The entity list must outlive the handler, as it is used here. A destructor cannot report, so
    // the result is dropped.
    if (mEntityList != nullptr) {
        zpError ignored(0);
        mEntityList->RemoveEventReceiver(ignored, kccEventAny, this);
    }
}

// Replaces what out held. The clear after the move is needed because a moved-from vector is not
// promised to be empty, and HasPendingValues relies on it being so.
void zExternalCalcEngineCalcEventHandler::TakePendingValues(zExternalCalcEngineFormValueList& out)
{
    out = std::move(mPending);
    mPending.clear();
}

// Turns three kinds of event into pending records in the order they arrive; other kinds pass
// without effect. Errors from building a record are returned to the sender.
zpError zExternalCalcEngineCalcEventHandler::HandleEvent(zccEvent& event)
{
    using namespace zExternalCalcEngineFormValueUtility;
    zpError result(0);
    const zccEventContext context = event.GetContext();
    // Events that come under a form-set alias are not recorded.
    if (context.GetFormSet() != nullptr && dynamic_cast<zccFormSetAlias*>(context.GetFormSet()) != nullptr)
        return result;
    auto* formSet = dynamic_cast<zccFormSet*>(context.GetFormSet());
    zccForm* form = context.GetForm();
    zExternalCalcEngineFormValue record;
    switch (event.GetType()) {
    case kccEventDeleteForm:
        MakeDeletedFormValue(result, formSet, form, record);
        // Building the record returns without an error when the form or form set is null, leaving
        // it blank. These checks keep a blank record out of the list.
        if (result.IsOK() && formSet != nullptr && form != nullptr)
            mPending.push_back(std::move(record));
        break;
    case kccEventFormValueChange: {
        const auto& change = static_cast<const zccFormValueChangeEvent&>(event);
        const zccFormValue* value = change.GetValue();
        const bool changed = change.GetChangedFlag() != 0;
        // A false result with no error is the normal way for a value to be withheld, for instance
        // one the engine calculated itself.
        if (!MakeFormValue(result, formSet, form, value, record, false) || result.IsError())
            break;
        const bool has = value->HasStateFlags(kExtStateHasValue);
        // An emptied field becomes kRemoved without an override, but kUnchanged with empty text
        // when the override bit is still set. A value that neither changed nor holds anything is
        // dropped below.
        if (!changed)
            record.changeKind = zExternalCalcEngineFormValue::kUnchanged;
        else if (has)
            record.changeKind = zExternalCalcEngineFormValue::kChanged;
        else
            record.changeKind = record.override == 1 ? zExternalCalcEngineFormValue::kUnchanged
                                                     : zExternalCalcEngineFormValue::kRemoved;
        if (has || changed)
            mPending.push_back(std::move(record));
        break;
    }
    case kccEventFormValueOverrideOff:
        // This event is read by field and row number from its context, since no value comes with
        // it here.
        MakeOverrideOffFormValue(result, formSet, form, context.GetFieldNumber(), context.GetRowNumber(), record);
        if (result.IsOK() && formSet != nullptr && form != nullptr)
            mPending.push_back(std::move(record));
        break;
    default:
        break;
    }
    return result;
}

// ---------------------------------------------------------------- the queue's part

void zCalcQueue::SetExternalCalcEngine(zpError& rError, zExternalCalcEngine* engine)
{
    if (rError.IsError())
        return;
    mExternalEngine = engine;
    // The handler is made for the first engine and kept; later calls that set another engine, or
    // none, do not make a second one.
    if (engine == nullptr || mExternalHandler || mEntityList == nullptr)
        return;
    // Plain new would throw when memory runs out; the nothrow form lets that be reported in
    // rError. A handler whose registration failed is deleted again, so a non-null mExternalHandler
    // is a registered one.
    mExternalHandler.reset(new (std::nothrow) zExternalCalcEngineCalcEventHandler(rError, mEntityList));
    if (!mExternalHandler)
        rError = zpError(zpExceptionBase(3, "calcQ", __LINE__, false));
    else if (rError.IsError())
        mExternalHandler.reset();
}

// Sends changes, lets the engine calculate and stores its results, in that order. It waits until
// nothing is queued, so the engine sees values the queue has finished with.
void zCalcQueue::HandOverToExternalEngine()
{
    using namespace zExternalCalcEngineFormValueUtility;
    if (mExternalEngine == nullptr || GetQueuedCount(nullptr) != 0 || mEntityList == nullptr ||
        mEntityList->GetEntityCount() == 0)
        return;
    // Nothing of the hand-over is reported: the run's result stands.
    zExternalCalcEngineFormValueList changes;
    // The full collection already holds the current state of the fields, so records gathered up to
    // now are thrown away rather than sent a second time.
    if (!mExternalStarted) {
        zpError collected(0);
        CollectAllFormValues(collected, mEntityList, changes);
        mExternalStarted = 1;
        if (mExternalHandler)
            mExternalHandler->ClearPendingValues();
    } else if (mExternalHandler) {
        mExternalHandler->TakePendingValues(changes);
    }
    if (!changes.empty()) {
        // A new round begins only when none is under way and no calculation is left over; its
        // count then starts from 0.
        if (!mExternalPending && !mExternalCycling) {
            mExternalCycling = 1;
            mExternalCycles = 0;
        }
        mExternalEngine->TakeValues(changes);
        if (mExternalEngine->MustCalculate())
            mExternalPending = 1;
    }
    // mExternalPending outlives the call: if Calculate returns false it stays set, and the next
    // hand-over tries again even with no new changes. An empty result list still counts as done.
    if (mExternalPending) {
        zExternalCalcEngineFormValueList results;
        if (mExternalEngine->Calculate(results)) {
            if (!results.empty())
                StoreFormValues(mEntityList, results);
            mExternalPending = 0;
        }
    }
    // Counts the hand-overs of a round that carried changes. If storing the first results leads to
    // new records, the round stays open at 1 and the next hand-over makes it 2.
    if (mExternalCycling) {
        if (!changes.empty())
            ++mExternalCycles;
        // Looked at after storing, because the results may have queued work or given the handler
        // new records. The round ends only when neither is left and no calculation is pending.
        if (!mExternalPending && IsEmpty() && !(mExternalHandler && mExternalHandler->HasPendingValues()))
            mExternalCycling = 0;
    }
}
