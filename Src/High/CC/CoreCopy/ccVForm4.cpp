// zccValueForm: setting values, choice groups, validation and value events.
//
// Every setter ends in SetValueChecked, which checks the field and index
// against the template, fixes two-digit-year dates, stores the value and keeps
// choice groups consistent. Inside, errors are thrown and caught at the end so
// that each check can bail out in one line; the caller only sees a zpError.
#include "Src/High/CC/CoreCopy/ccVForm.h"

#include <new>
#include <optional>
#include <string>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccEvent.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccFormUt.h"
#include "Src/High/CC/CoreCopy/ccLockGd.h"
#include "Src/High/CC/CoreCopy/ccTable.h"
#include "Src/High/CC/CoreCopy/ccVTable.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pDate.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/zpBigArrayList.h"

// Passed with the line number to every zpCodedError that Fail raises, so a failure can be traced
// back to its check.
static const char kThisFile[] = "ccVForm4";

namespace {

// One switch shared by all forms. Both BeginDeferredEvents and FlushDeferredEvents read it, so
// changing it while a log is open also affects changes already collected.
bool gDeferralEnabled = true;

// Field record flag bits read here.
constexpr uint32_t kFieldCentury = 0x10;
// Form template flag: estimated values are no violation.
constexpr uint32_t kFormEstimatesAllowed = 0x4;

// Bits of the state word. Callers do not decide the has-value bit: it is stripped from what they
// pass, and StoreValue derives it again from the value itself.
constexpr uint16_t kStateHasValue = 1;
constexpr uint16_t kStateCalculated = 2;
constexpr uint16_t kStateOverridden = 8;
constexpr uint16_t kStateAttachedObjects = 64;
// Two bits tested together: an entry counts as marked when either is set, so moving from 0x2000 to
// 0x4000 leaves the form set's count alone.
constexpr uint16_t kStateCounted = 0x6000;

constexpr Error_t_t kViolationEstimatedOverridden = 540;
constexpr Error_t_t kViolationEstimated = 541;
// The one error code a handler can answer with that lets a violating value through; ValidateValue
// turns it into success.
constexpr Error_t_t kHandlerAccepted = 1011;

using ccform::IdText;

// Never returns, so code after a call may rely on the failed condition being false. An empty text
// is passed on as null.
[[noreturn]] void Fail(Error_t_t code, uint32_t line, const std::string& text)
{
    zpCodedError(code, kThisFile, line, text.empty() ? nullptr : text.c_str()).Throw();
}

// Bridges the two error styles: callees report through a zpError, while SetValueCheckedImpl leaves
// by exception.
void ThrowIfError(const zpError& error)
{
    if (error.IsError())
        error.Throw();
}

// For these types a zero value means "not chosen" and is stored as no value, and setting one
// triggers a group update.
bool IsChoiceType(uint8_t type) { return type == 1 || type == 2 || type == 3; }

// A missing entry and an entry without the has-value bit both mean an empty field. Clearing a
// field keeps its entry, so a non-null pointer alone proves nothing.
bool HasValue(const zccFormValue* entry)
{
    return entry != nullptr && (entry->GetStateFlags() & kStateHasValue) != 0;
}

// HasValue must be tested first: a cleared entry can still hold its old data, and looking at the
// data alone would report it as checked.
bool IsChecked(const zccFormValue* entry) { return HasValue(entry) && entry->GetData() != 0; }

}  // namespace

bool zccValueForm::IsDeferralEnabled() noexcept { return gDeferralEnabled; }
void zccValueForm::SetDeferralEnabled(bool on) noexcept { gDeferralEnabled = on; }

zccValueHandler* zccValueForm::GetValueHandler() const
{
    // Null is a normal result, for a form without an entity list or a list without a handler.
    // Callers test for it and then go on without asking anyone.
    zccEntityList* list = GetEntityList();
    return list != nullptr ? static_cast<zccValueHandler*>(list->GetValueHandler()) : nullptr;
}

// ---- the three setters ----

void zccValueForm::SetValue(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, zccValue* value,
                            uint16_t stateFlags, zccEventTargetBase* sender, uint8_t valueFlags, uint16_t stateMask,
                            uint8_t valueFlagMask)
{
    // This call takes ownership of value. It is deleted on both paths, including when rError
    // already held an error on entry and nothing was set, so the caller must not touch it
    // afterwards.
    if (rError.IsOK())
        SetValueChecked(rError, fieldNumber, elementIndex, value, stateFlags, sender, valueFlags, 0, 1, stateMask,
                    valueFlagMask);
    delete value;  // its destructor releases the text slot
}

// Changes flags and state without changing the data. The present value is copied and sent through
// the normal set path, so marks, events and choice groups are handled as for any other set. An
// empty field is sent as a null value.
void zccValueForm::SetValueFlags(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, uint16_t stateFlags,
                                 uint8_t valueFlags, uint16_t stateMask, uint8_t valueFlagMask,
                                 zccEventTargetBase* sender)
{
    // Held over both the read and the set, so that the copy still matches the entry when it is
    // stored back.
    LockValues(rError);
    if (rError.IsError())
        return;
    zccFormValue* entry = GetValue(rError, fieldNumber, elementIndex, true);
    zccValue* copy = nullptr;
    if (HasValue(entry)) {
        // The copy constructor drops a text it cannot duplicate: set with no
        // text, the field would lose its value and the call still succeed.
        try {
            copy = new zccValue();
            copy->Assign(rError, entry, zccValue::kDefaultTable);
            // StoreValue takes the new flags from the value whenever there is one and ignores its
            // valueFlags argument, so they have to be put into the copy as well.
            if (rError.IsOK())
                copy->SetFlagByte(valueFlags);
        } catch (const std::bad_alloc&) {
            rError = zpError(3);
        }
    }
    // Validation is skipped when the overridden flag is the only one in the mask. ValidateValue's
    // result sets that same flag on a violating value, so clearing it with validation on would set
    // it again at once.
    if (rError.IsOK())
        SetValueChecked(rError, fieldNumber, elementIndex, copy, stateFlags, sender, valueFlags, 0,
                        valueFlagMask != kFlagOverridden ? 1 : 0, stateMask, valueFlagMask);
    delete copy;
    UnlockValues();
}

// The boundary between exceptions and error codes. An error already in rError is returned
// untouched and nothing is set. The value stays the caller's: this path neither keeps nor deletes
// it.
zpError zccValueForm::SetValueChecked(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex,
                                      const zccValue* value, uint16_t stateFlags, zccEventTargetBase* sender,
                                      uint8_t valueFlags, uint16_t release, uint16_t validate, uint16_t stateMask,
                                      uint8_t valueFlagMask)
{
    if (rError.IsError())
        return rError;
    try {
        // The lock guards live inside the called function, so an exception has already released
        // them when it arrives here.
        rError = SetValueCheckedImpl(fieldNumber, elementIndex, value, stateFlags, sender, valueFlags, release,
                                     validate, stateMask, valueFlagMask);
    } catch (const zpExceptionBase& exception) {
        rError = zpError(exception);
    } catch (const std::bad_alloc&) {
        // Code 3 is what running out of memory is reported as throughout these methods.
        rError = zpError(3);
    }
    return rError;
}

// Reports most failures by throwing, so it must be reached through SetValueChecked. The order
// matters: the field, type and index checks come before any change, then the date shift, then the
// store, and the choice group last because it works from the stored entry.
zpError zccValueForm::SetValueCheckedImpl(uint16_t fieldNumber, uint16_t elementIndex, const zccValue* value,
                                          uint16_t stateFlags, zccEventTargetBase* sender, uint8_t valueFlags,
                                          uint16_t release, uint16_t validate, uint16_t stateMask,
                                          uint8_t valueFlagMask)
{
    // A caller cannot claim that a field has a value; whether it does follows from the value
    // passed.
    stateFlags = static_cast<uint16_t>(stateFlags & ~kStateHasValue);
    zctForm* formTemplate = GetFormTemplate();
    // The texts of the failures are made only when one is raised: every
    // value set passes here.
    auto formSetID = [this] {
        return std::string(GetFormSet() != nullptr ? GetFormSet()->GetFormSetID().GetText() : "");
    };
    auto formID = [this] { return IdText(GetFormID()); };

    // Optional because a form may have no template. When there is one, it stays locked until the
    // function returns, as record is read right up to the choice group step.
    std::optional<zctFormLockGuard> templateGuard;
    if (formTemplate != nullptr)
        templateGuard.emplace(*formTemplate);
    const zctFieldRecord* record =
        formTemplate != nullptr && fieldNumber != 0 ? formTemplate->GetField(fieldNumber) : nullptr;
    // One branch covers three cases: no template, field number 0 and a number the template does
    // not know. Everything below may use record and formTemplate without a null test.
    if (record == nullptr) {
        std::string what;
        if (fieldNumber == 0) {
            what = "(field index=0)";
        } else {
            // The name lookup has its own error, so a failing lookup only changes the text and the
            // caller still gets code 213.
            zpError idError(0);
            zctFormID id;
            GetFieldIDByNumber(idError, fieldNumber, id);
            what = idError.IsError() ? "(bad field index)" : IdText(id);
        }
        Fail(213, __LINE__,
             "Cannot set the value of the field #" + std::to_string(fieldNumber) + " '" + what +
                 "' on the formset:form " + formSetID() + ":" + formID());
    }
    auto fieldID = [record] { return IdText(record->GetFieldID()); };
    const uint8_t type = record->GetKind();
    // A null value clears the field and has no type, so it passes for any kind of field.
    if (value != nullptr && value->GetType() != type)
        Fail(6, __LINE__,
             "The field type of the value '" + fieldID() + "' does not match the field type on the form " +
                 formSetID() + ": " + formID() + "." +
                 "An attempt has been made to call SetValue() with a value of a different type than that defined "
                 "on the form. " +
                 "FieldTypeOnForm = " + std::to_string(type) +
                 "  FieldTypeOfValue = " + std::to_string(value->GetType()));

    auto prefix = [&] {
        return "Cannot set the value of the field '" + fieldID() + "' on the form " + formSetID() + ":" + formID();
    };
    // Element indexes of arrayed fields start at 1, and 0 is reserved for fields outside an array.
    // Later steps use elementIndex != 0 as the test for a table cell.
    const bool arrayed = (record->GetFlags() & kFieldArrayed) != 0;
    uint16_t arrayNumber = 0;
    if (arrayed && elementIndex == 0)
        Fail(6, __LINE__,
             prefix() + ". An attempt has been made to call SetValue() with a zero element index on an arrayed field.");
    if (!arrayed && elementIndex != 0)
        Fail(6, __LINE__,
             prefix() +
                 ". An attempt has been made to call SetValue() with a non-zero element index on a non-arrayed field.");
    if (arrayed) {
        arrayNumber = formTemplate->GetTableIndexOfField(fieldNumber);
        const uint16_t size = formTemplate->GetTableRowCount(fieldNumber);
        // The upper bound is waived only while this form is being deleted and its form set is gone
        // or closing. Otherwise, with 5 rows, index 5 passes and index 6 fails.
        const bool skipCheck = IsBeingDeleted() && (GetFormSet() == nullptr || GetFormSet()->IsClosing());
        if (!skipCheck && elementIndex > size)
            Fail(kccErrElementIndexRange, __LINE__,
                 prefix() + ". An attempt has been made to call SetValue() with an element index of: '" +
                     std::to_string(elementIndex) + "' on an arrayed field of size: '" + std::to_string(size) + "'.");
    }

    zccObjectLockGuard valueGuard(*this);
    zpError error(0);
    zccFormValue* existing = GetValue(error, fieldNumber, elementIndex, true);

    // A multiple-choice header's count is kept by the group, not set by callers.
    if (type == kTypeMultipleChoice && value != nullptr && value->GetData() != 0 &&
        !(HasValue(existing) && existing->GetData() == value->GetData()))
        Fail(6, __LINE__, "");

    zccValue* moved = nullptr;
    // Applies only to fields with the century flag. Years below 2000 move up in steps of 100 until
    // they reach 2000 or later: 1923 becomes 2023, and 23 takes twenty steps to reach 2023. Dates
    // with Julian day 0 or year 0 are left alone, as is a value whose date cannot be read.
    if ((type == 4 || type == 5 || type == 6) && (record->GetFlags() & kFieldCentury) != 0 && value != nullptr) {
        zpDate date;
        zpError dateError(0);
        value->GetDate(dateError, date);
        bool shifted = false;
        while (dateError.IsOK() && date.GetJulianDay() != 0 && date.GetYear() != 0 && date.GetYear() < 2000) {
            date.AddYears(100);
            shifted = true;
        }
        if (shifted) {
            // The shifted date goes into a new value because the caller's is const. It keeps the
            // caller's flags, and it is freed on the failure path here or right after the store.
            moved = new zccValue(error, type, date, value->GetFlags());
            if (error.IsError()) {
                delete moved;
                error.Throw();
            }
        }
    }

    zccFormValue* stored =
        StoreValue(error, arrayNumber, fieldNumber, elementIndex, type, record->GetFormat(),
                   moved != nullptr ? moved : value, stateFlags, valueFlags, existing, sender, release, validate,
                   stateMask, valueFlagMask);
    delete moved;
    ThrowIfError(error);

    // Runs after the store because the group is worked out from the stored entry: whether it has a
    // value, its data, flags and state. For a field that was empty and stays without an entry,
    // stored is null.
    if (IsChoiceType(type)) {
        UpdateChoiceGroup(error, fieldNumber, elementIndex, type, arrayNumber, stored, sender, validate, stateMask,
                          valueFlagMask);
        ThrowIfError(error);
    }
    return zpError(0);
}

// ---- the store step ----

zccFormValue* zccValueForm::StoreValue(zpError& rError, uint16_t arrayNumber, uint16_t fieldNumber,
                                       uint16_t elementIndex, uint8_t fieldType, uint8_t formatCode,
                                       const zccValue* value, uint16_t stateFlags, uint8_t valueFlags,
                                       zccFormValue* existing, zccEventTargetBase* sender, uint16_t release,
                                       uint16_t validate, uint16_t stateMask, uint8_t valueFlagMask)
{
    // Writes one field and announces the change, without looking at its choice group. On errors
    // after the write the entry is returned with the new value in place; nothing is rolled back.
    if (rError.IsError())
        return existing;
    zccFormValue* entry = existing;
    const uint8_t oldFlags = entry != nullptr ? entry->GetFlags() : 0;
    const uint16_t oldState = entry != nullptr ? entry->GetStateFlags() : 0;
    const uint8_t newFlagSource = value != nullptr ? value->GetFlags() : valueFlags;
    // Only bits in the mask change. With old flags 0x03, new flags 0x04 and mask 0x06, the result
    // is 0x01 | 0x04 = 0x05.
    uint8_t flags = static_cast<uint8_t>((oldFlags & ~valueFlagMask) | (newFlagSource & valueFlagMask));

    uint16_t mask = stateMask;
    // 0xE291 is the exact complement of 0x1D6E, the bits UpdateChoiceGroup treats as a
    // multiple-choice field's own. Those bits therefore keep their old setting here whatever the
    // caller's mask says.
    if (fieldType == kTypeMultipleChoice)
        mask &= 0xE291;
    // State merges like the flags, with the has-value bit taken out. Old state 0x41 with new state
    // 0x2 under mask 0x2 gives 0x42, and 0x43 once a real value adds its bit below.
    uint16_t state = static_cast<uint16_t>(((stateFlags & mask) | (oldState & ~mask)) & ~kStateHasValue);
    if (value != nullptr) {
        // A text value without a slot in the string table counts as empty, as does a choice value
        // of zero, so both clear the field although a value object was passed.
        const bool noText = value->IsHandleType() && value->GetSlot() == zccValueStringTable::kNoSlot;
        const bool unchecked = value->GetData() == 0 && IsChoiceType(fieldType);
        if (!noText && !unchecked)
            state |= kStateHasValue;
    }

    const bool hadValue = (oldState & kStateHasValue) != 0;
    const bool hasValue = (state & kStateHasValue) != 0;
    const bool presenceChanged = hadValue != hasValue;
    // Stays false when there was no entry or the field is being cleared. Those cases show up as a
    // change of presence instead, so both results have to be looked at together.
    const bool dataChanged = value != nullptr && entry != nullptr && !value->Equals(*entry, 0);

    // Setting what is already there ends here: no change count, no modified mark, no event. A
    // check box without a value is the exception and goes on even if nothing differs.
    if (state == oldState && flags == oldFlags && !dataChanged && !presenceChanged &&
        (fieldType != kTypeCheckBox || hadValue))
        return entry;

    zccFormSet* formSet = GetFormSet();
    // A missing form set is treated as closing. The uses of formSet below all sit behind this test
    // and depend on it.
    const bool closing = formSet == nullptr || formSet->IsClosing();
    // Must come before the store, while the entry still holds the old value and its marks.
    if (validate != 0 && !closing)
        NotifyMarkedValue(entry);

    // Nothing there and nothing to keep: no entry is made, yet a check box
    // cleared so still counts as a change and is announced.
    const bool storeNothing = value == nullptr && entry == nullptr && state == 0 && flags == 0;

    // A null value for an existing entry writes no data: only flags and state change below, and
    // the old data stays behind a cleared has-value bit. A null value without an entry needs an
    // empty one to carry the flags and state.
    if (!storeNothing && (value != nullptr || entry == nullptr)) {
        zccValue* empty = nullptr;
        if (value == nullptr) {
            try {
                empty = new zccValue();
            } catch (const std::bad_alloc&) {
                rError = zpError(3);
                return existing;
            }
            empty->SetType(fieldType);
            if (empty->IsHandleType())
                empty->SetRawData(zccValue::kNoText);
            empty->SetFlagByte(flags);
        }
        const zccValue* toStore = value != nullptr ? value : empty;
        // Only types that refer to a text need a string table; the others are stored with
        // kNoStringTable.
        const uint16_t table = toStore->IsHandleType() ? GetStringTableNumber() : kNoStringTable;
        zpError tableError(0);
        entry = mValues.SetValue(tableError, fieldNumber, elementIndex, toStore, formatCode, entry, table);
        delete empty;
        // A missing entry without a reported error is treated as memory exhaustion, so the code
        // below never mistakes a failed store for an empty field.
        if (tableError.IsError() || entry == nullptr) {
            rError = tableError.IsError() ? tableError : zpError(3);
            return existing;
        }
    }

    if (entry != nullptr) {
        if (release != 0)
            entry->Release();
        // The merged flags and state are written last, since the value passed to the store carries
        // only its own flags and not the bits kept from the old entry.
        entry->SetFlagByte(flags);
        entry->SetStateWord(state);
    }

    // The count moves only when an entry goes from no counted bit to some, or back. The test
    // against zero keeps the decrement from running below it.
    if (!closing) {
        const bool wasCounted = (oldState & kStateCounted) != 0;
        const bool isCounted = (state & kStateCounted) != 0;
        if (wasCounted && !isCounted && formSet->GetMarkedValueCount() > 0)
            formSet->SetMarkedValueCount(formSet->GetMarkedValueCount() - 1);
        else if (!wasCounted && isCounted)
            formSet->SetMarkedValueCount(formSet->GetMarkedValueCount() + 1);
    }
    // On a closing form set or a form being deleted the value is stored, but nothing after this
    // point happens: no modified mark, validation, events or removal of attached objects.
    if (closing || IsBeingDeleted())
        return entry;

    formSet->IncrementChangeCount(GetChangeKind());
    SetModified();

    if (hasValue && presenceChanged && HasAliasedForms()) {
        PropagateToAliases(rError, fieldNumber, elementIndex);
        if (rError.IsError())
            return entry;
    }

    // Calculated values are not checked unless they were overridden. With a value present, state 3
    // (value, calculated) is skipped, while 11 (value, calculated, overridden) is validated.
    if (validate != 0 && hasValue && ((state & kStateCalculated) == 0 || (state & kStateOverridden) != 0)) {
        zpError violation(0);
        ValidateValue(rError, violation, entry);
        if (violation.IsError()) {
            // A violating value stays stored and is marked as overridden, whatever the handler
            // answers. The local flags get the bit too, so that a logged change records the flags
            // the entry really ends up with.
            entry->SetFlagByte(static_cast<uint8_t>(entry->GetFlags() | kFlagOverridden));
            flags |= kFlagOverridden;
        }
        if (rError.IsError())
            return entry;
    }

    const bool isIDField = (GetFormType() == kTypeMulti || GetFormType() == kTypeAssociated) &&
                           fieldNumber != 0 && fieldNumber == GetIDFieldNumber();
    zccValueTable* table = nullptr;
    if (elementIndex != 0) {
        zpError tableError(0);
        // Stays null for fields outside an array and when no value table is found; the change
        // event is then dispatched by the form itself.
        table = dynamic_cast<zccValueTable*>(GetTableOfArray(tableError, arrayNumber));
    }

    // With an open log the change is only recorded, and FlushLog raises the events later. Without
    // one, the events go out before this call returns.
    if (mChangeLog != nullptr) {
        bool recordTitle = false;
        if (elementIndex != 0 && GetFormTemplate() != nullptr) {
            zpError linkError(0);
            uint16_t titleField = 0;
            GetFormTemplate()->GetTableLinkFieldIndex(linkError, arrayNumber, titleField);
            recordTitle = linkError.IsOK() && titleField != 0 && titleField == fieldNumber;
        }
        bool recordExisted = false;
        bool recordExists = false;
        if (elementIndex != 0 && presenceChanged && table != nullptr) {
            uint8_t existed = 0;
            zpError cellError(0);
            // The table is told at once even while events are deferred, so its view of which
            // records exist stays current. Passing null for the event keeps it quiet, and the
            // before and after answers go into the log for the record events.
            recordExists = table->OnCellValueChange(cellError, elementIndex, hasValue ? 1 : 0, &existed, nullptr) != 0;
            recordExisted = existed != 0;
        }
        zccPseudoValueChangeEvent* change = nullptr;
        try {
            // The sequence number lets the flush put the changes to one field back in the order
            // they were made after sorting.
            change = new zccPseudoValueChangeEvent(mChangeSequence++, sender, fieldNumber, elementIndex, arrayNumber,
                                                   oldFlags, oldState, flags, state, hadValue, hasValue, !dataChanged,
                                                   isIDField, recordTitle, recordExisted, recordExists);
        } catch (const std::bad_alloc&) {
            rError = zpError(3);
            return entry;
        }
        zpError added = mChangeLog->Append(static_cast<zpBase*>(change));
        // The log owns a change only once Append has succeeded, so a rejected one is freed here.
        if (added.IsError()) {
            delete change;
            rError = zpError(3);
            return entry;
        }
    } else {
        zccFormValueChangeEvent event(sender, this, arrayNumber, fieldNumber, elementIndex, entry,
                                      presenceChanged ? 1 : 0);
        if (table != nullptr) {
            uint8_t existed = 0;
            table->OnCellValueChange(rError, elementIndex, hasValue ? 1 : 0, &existed, &event);
        } else {
            DispatchEvent(rError, event);
        }
        if (rError.IsError())
            return entry;
        // A change of flags or state alone does not alter the form's title, so the titles are
        // refreshed only when the ID field's data or presence changed.
        if ((dataChanged || presenceChanged) && isIDField) {
            UpdateItemizationTitles(rError);
            if (rError.IsError())
                return entry;
            zccFormTitleChangeEvent titleEvent(sender, this);
            DispatchEvent(rError, titleEvent);
            if (rError.IsError())
                return entry;
        }
        if ((oldState & kStateOverridden) != 0 && (state & kStateOverridden) == 0) {
            zccFormValueOverrideOffEvent offEvent(sender, this, arrayNumber, fieldNumber, elementIndex);
            DispatchEvent(rError, offEvent);
            if (rError.IsError())
                return entry;
        }
    }

    // Losing the bit means losing the objects: state 65 going to 1 deletes them. It comes last, so
    // event receivers have run before the objects go.
    if ((oldState & kStateAttachedObjects) != 0 && (state & kStateAttachedObjects) == 0)
        DeleteFieldObjects(rError, fieldNumber, elementIndex, kStateAttachedObjects);
    return entry;
}

// ---- handler calls and validation ----

void zccValueForm::NotifyMarkedValue(zccFormValue* entry)
{
    // Only entries marked as overridden or estimated concern the handler; other values may be
    // replaced without asking.
    if (entry == nullptr || (entry->GetFlags() & (kFlagOverridden | kFlagEstimated)) == 0)
        return;
    if (zccValueHandler* handler = GetValueHandler())
        handler->OnMarkedValue(this, entry->GetFieldNumber(), entry->GetElementIndex());
}

// Keeps two results apart: violation says the value breaks a rule, rError that the operation must
// fail. The checks run in turn and stop at the first violation, so the handler hears of one
// problem per value.
void zccValueForm::ValidateValue(zpError& rError, zpError& violation, zccFormValue* entry)
{
    if (rError.IsError() || entry == nullptr || entry->GetStateFlags() == 12)
        return;
    zctForm* formTemplate = GetFormTemplate();
    entry->CheckLimits(rError, violation, formTemplate);
    if (rError.IsOK() && violation.IsOK())
        entry->CheckFormatText(rError, violation);
    if (rError.IsOK() && violation.IsOK())
        entry->CheckPickList(rError, violation, formTemplate);
    if (rError.IsError())
        return;
    // An estimate is reported only if the value passed the other checks and the template does not
    // allow estimates. State decides the code: 540 when overridden, 541 otherwise.
    if (violation.IsOK() && (entry->GetFlags() & kFlagEstimated) != 0 && formTemplate != nullptr &&
        (formTemplate->GetFlags() & kFormEstimatesAllowed) == 0)
        violation = zpError((entry->GetStateFlags() & kStateOverridden) != 0 ? kViolationEstimatedOverridden
                                                                             : kViolationEstimated);
    if (violation.IsOK())
        return;
    // Without a handler a violation does not fail the call, and the caller merely marks the value.
    // With one, an OK answer or code 1011 lets the set continue, and any other error is returned.
    if (zccValueHandler* handler = GetValueHandler()) {
        zpError answer = handler->OnValueViolation(this, entry->GetFieldNumber(), entry->GetElementIndex(), entry,
                                                   violation.GetCode());
        rError = answer.GetCode() == kHandlerAccepted ? zpError(0) : answer;
    }
}

// ---- choice groups ----

void zccValueForm::StoreChoiceMember(zpError& rError, uint16_t arrayNumber, uint16_t fieldNumber,
                                     uint16_t elementIndex, uint8_t type, uint32_t data, uint16_t newState,
                                     uint8_t flags, bool present, zccEventTargetBase* sender, uint16_t validate,
                                     uint16_t stateMask, uint8_t valueFlagMask)
{
    // Goes straight to StoreValue rather than through SetValueChecked. This keeps one group update
    // from starting another, and lets the group write a multiple-choice count that a caller would
    // be refused.
    if (rError.IsError())
        return;
    zccFormValue* entry = GetValue(rError, fieldNumber, elementIndex, true);
    zccValue* value = nullptr;
    // When present is false the value stays null, which StoreValue takes as clearing the field.
    if (present) {
        try {
            value = new zccValue(rError, type, data, flags);
        } catch (const std::bad_alloc&) {
            rError = zpError(3);
            return;
        }
    }
    if (rError.IsOK())
        StoreValue(rError, arrayNumber, fieldNumber, elementIndex, type, 0, value, newState, flags, entry, sender, 0,
                   validate, stateMask, valueFlagMask);
    delete value;
}

// Works in both directions. A header that was set pushes its choice down to the check boxes after
// it; a check box that was set adjusts its siblings and then the header. Each write is a full
// StoreValue, with its own validation and events.
void zccValueForm::UpdateChoiceGroup(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex,
                                     uint8_t fieldType, uint16_t arrayNumber, zccFormValue* stored,
                                     zccEventTargetBase* sender, uint16_t validate, uint16_t stateMask,
                                     uint8_t valueFlagMask)
{
    if (rError.IsError())
        return;
    zctForm* formTemplate = GetFormTemplate();
    if (formTemplate == nullptr)
        return;
    uint16_t header = fieldNumber;
    uint8_t groupType = fieldType;
    if (fieldType == kTypeCheckBox) {
        uint8_t kind = 0;
        uint16_t anchor = 0;
        uint16_t anchorElement = 0;
        zpError anchorError(0);
        FindAnchorField(anchorError, fieldNumber, elementIndex, kind, anchor, anchorElement);
        if (anchorError.IsError() || anchor == 0)
            return;  // a check box outside any group
        // An anchor may also be some other kind of field; only single-choice and multiple-choice
        // headers form a group here.
        const zctFieldRecord* headerRecord = formTemplate->GetField(anchor);
        if (headerRecord == nullptr ||
            (headerRecord->GetKind() != kTypeSingleChoice && headerRecord->GetKind() != kTypeMultipleChoice))
            return;
        header = anchor;
        groupType = headerRecord->GetKind();
    }
    // State bits each field in the group keeps for itself; the others are copied from the field
    // just set. In a single-choice group that is only 0x800: a member with state 0x801 and a
    // common state of 2 gets 0x802, before its has-value bit is worked out.
    const uint16_t ownBits = groupType == kTypeSingleChoice ? 0x800 : 0x1D6E;
    const uint8_t flags = stored != nullptr ? stored->GetFlags() : 0;
    const uint16_t commonState =
        stored != nullptr ? static_cast<uint16_t>(stored->GetStateFlags() & ~kStateHasValue & ~ownBits) : 0;

    // A single-choice value is the position of the chosen box after its header: header field 10
    // with value 2 selects field 12. Zero means no box is selected.
    uint16_t selected = 0;
    if (fieldType == kTypeSingleChoice && IsChecked(stored))
        selected = static_cast<uint16_t>(header + stored->GetData());
    // Exclusive means that members other than the selected one are cleared. It holds when a box is
    // checked in a single-choice group, when a single-choice header is set and when either kind of
    // header is cleared, which empties the whole group. Unchecking a box, or any change of a box
    // in a multiple-choice group, leaves the siblings' checks alone.
    bool exclusive = true;
    if ((fieldType == kTypeMultipleChoice && HasValue(stored)) ||
        (fieldType == kTypeCheckBox && groupType == kTypeMultipleChoice) ||
        (fieldType == kTypeCheckBox && groupType == kTypeSingleChoice && !HasValue(stored)))
        exclusive = false;

    uint16_t checkedCount = 0;
    uint16_t position = 0;
    // Members are the check boxes numbered directly after the header, so any other kind of field
    // ends the group. The test against 0 stops the loop if the 16-bit number wraps past 65535.
    for (uint16_t member = static_cast<uint16_t>(header + 1); member != 0; ++member) {
        const zctFieldRecord* record = formTemplate->GetField(member);
        if (record == nullptr || record->GetKind() != kTypeCheckBox)
            break;
        zccFormValue* entry = GetValue(rError, member, elementIndex, true);
        // The field just set is already stored and must not be written again, but it still takes
        // part in the count below.
        if (member != fieldNumber) {
            const bool had = IsChecked(entry);
            const uint16_t entryState = entry != nullptr ? entry->GetStateFlags() : 0;
            const uint16_t newState =
                static_cast<uint16_t>(((entryState & ~kStateHasValue) & ownBits) | commonState);
            const bool present = member == selected || (!exclusive && had);
            const uint8_t entryFlags = entry != nullptr ? entry->GetFlags() : 0;
            // Members that already match are skipped, which saves needless stores and events.
            if (present != had || entryFlags != flags || (entryState & ~kStateHasValue) != newState) {
                StoreChoiceMember(rError, arrayNumber, member, elementIndex, kTypeCheckBox, 1, newState, flags, present,
                                  sender, validate, stateMask, valueFlagMask);
                if (rError.IsError())
                    return;
                // Read again because the store may have created an entry where there was none; the
                // old pointer would miss a newly checked box.
                entry = GetValue(rError, member, elementIndex, true);
            }
        }
        if (IsChecked(entry)) {
            ++checkedCount;
            if (groupType == kTypeSingleChoice)
                position = static_cast<uint16_t>(member - header);
        }
    }
    // When the header itself was set, its value is already right, and only the members had to
    // follow.
    if (fieldType != kTypeCheckBox)
        return;

    zccFormValue* headerEntry = GetValue(rError, header, elementIndex, true);
    // A multiple-choice header holds the number of checked boxes, a single-choice header the
    // position of the checked one. With boxes 11 to 13 under header 10 and 11 and 13 checked, a
    // multiple-choice header gets 2; with only 13 checked, a single-choice header gets 3.
    const uint32_t data = groupType == kTypeMultipleChoice ? checkedCount : position;
    const uint16_t headerState = headerEntry != nullptr ? headerEntry->GetStateFlags() : 0;
    const uint16_t newState = static_cast<uint16_t>(((headerState & ~kStateHasValue) & ownBits) | commonState);
    const uint32_t oldData = HasValue(headerEntry) ? headerEntry->GetData() : 0;
    const uint8_t headerFlags = headerEntry != nullptr ? headerEntry->GetFlags() : 0;
    if (oldData == data && headerFlags == flags && (headerState & ~kStateHasValue) == newState)
        return;
    // Zero data is stored as no value, so unchecking the last box also empties the header.
    StoreChoiceMember(rError, arrayNumber, header, elementIndex, groupType, data, newState, flags, data != 0, sender,
                      validate, stateMask, valueFlagMask);
}

// Counts the checked boxes after a header in one row. Boxes checked by calculation are left out
// unless the caller asks for them or they were overridden: state 3 is not counted by default,
// state 11 is. Errors met before counting starts give 0.
uint16_t zccValueForm::CountCheckedMembers(zpError& rError, uint16_t headerField, uint16_t elementIndex,
                                           bool includeCalculated)
{
    if (rError.IsError())
        return 0;
    zctForm* formTemplate = GetFormTemplate();
    if (formTemplate == nullptr)
        return 0;
    LockTemplate(rError);
    if (rError.IsError())
        return 0;
    LockValues(rError);
    // The template lock is already held here and has to be given back before leaving.
    if (rError.IsError()) {
        UnlockTemplate();
        return 0;
    }
    uint16_t count = 0;
    for (uint16_t member = static_cast<uint16_t>(headerField + 1); member != 0; ++member) {
        const zctFieldRecord* record = formTemplate->GetField(member);
        if (record == nullptr || record->GetKind() != kTypeCheckBox)
            break;
        zccFormValue* entry = GetValue(rError, member, elementIndex, true);
        if (IsChecked(entry) && ((entry->GetStateFlags() & kStateCalculated) == 0 || includeCalculated ||
                                 (entry->GetStateFlags() & kStateOverridden) != 0))
            ++count;
    }
    UnlockValues();
    UnlockTemplate();
    return count;
}

// ---- deferred value events ----

void zccValueForm::BeginDeferredEvents(zpError& rError)
{
    // With deferral switched off no log is opened, and the setters simply keep raising their
    // events at once. Calls do not nest: the first flush closes the log however often this was
    // called.
    if (rError.IsError() || !gDeferralEnabled)
        return;
    if (mChangeLog != nullptr)
        return;  // already deferring: keep collecting into the open log
    try {
        mChangeLog = new zpBigArrayList(true, 20, 60);
    } catch (const std::bad_alloc&) {
        rError = zpError(3);
    }
}

// Closes the log even if rError already holds an error, so a failed operation cannot leave the
// form deferring. anyRaised may be null and is set to false when there was nothing to flush.
void zccValueForm::FlushDeferredEvents(zpError& rError, bool* anyRaised)
{
    if (anyRaised != nullptr)
        *anyRaised = false;
    zpBigArrayList* log = mChangeLog;
    // Detached before any event goes out. Receivers may set values in turn, and those changes must
    // not be added to the log while it is being sorted and walked.
    mChangeLog = nullptr;
    mChangeSequence = 0;
    if (log == nullptr)
        return;
    bool raised = false;
    zpError result(0);
    // If deferral was switched off in the meantime, the collected changes are dropped without
    // events, though the values themselves are long stored.
    if (gDeferralEnabled && !log->IsEmpty())
        result = FlushLog(*log, raised);
    log->DeleteAll();
    delete log;
    if (anyRaised != nullptr)
        *anyRaised = raised;
    // An error the caller brought along takes precedence over one from the flush.
    if (rError.IsOK())
        rError = result;
}

// Reduces the collected changes to their net effect. It walks the log twice, sorted differently
// each time: first by field for value and title events, then by row for record events. A failing
// event does not stop the rest; the first error is returned at the end.
zpError zccValueForm::FlushLog(zpBigArrayList& log, bool& anyRaised)
{
    zpError first(0);
    LockValues(first);
    if (first.IsError())
        return first;
    auto at = [&log](uint32_t i) {
        // Changes were appended as zpBase pointers, so they have to come back through that same
        // type before the cast down.
        return static_cast<zccPseudoValueChangeEvent*>(static_cast<zpBase*>(log.GetAt(i)));
    };
    auto keep = [&first](const zpError& error) {
        if (first.IsOK() && error.IsError())
            first = error;
    };
    const uint32_t count = log.GetCount();

    // Value events: one per field and row.
    log.SetCompareFunction(&zccPseudoValueChangeEvent::CompareByFieldAndSequence);
    // Brings the changes to one field and row together in the order they were made, so the first
    // of a run shows the state before and the last the state after.
    log.Sort();
    for (uint32_t begin = 0; begin < count;) {
        const zccPseudoValueChangeEvent* head = at(begin);
        uint32_t end = begin + 1;
        while (end < count && at(end)->GetTableNumber() == head->GetTableNumber() &&
               at(end)->GetRowNumber() == head->GetRowNumber() && at(end)->GetFieldNumber() == head->GetFieldNumber())
            ++end;
        const zccPseudoValueChangeEvent* tail = at(end - 1);
        const bool had = head->HadValue();
        const bool has = tail->HasValue();
        // Asks whether the data stayed the same over the whole run. A first change that only
        // cleared the value does not count as new data; what matters then is whether a later
        // change brought in a different value.
        bool unchanged = head->IsValueUnchanged() || (head->HadValue() && !head->HasValue());
        for (uint32_t k = begin + 1; k < end && unchanged; ++k)
            if (at(k)->HasValue() && !at(k)->IsValueUnchanged())
                unchanged = false;
        // A run that ends where it began is not announced. A field that was empty, then set, then
        // cleared again has no value before or after, and is skipped if its flags and state also
        // match.
        const bool skip = had == has && (!has || unchanged) && head->GetOldValueFlags() == tail->GetNewValueFlags() &&
                          head->GetOldStateFlags() == tail->GetNewStateFlags();
        if (!skip) {
            zpError error(0);
            // The event carries the entry as it is now, not as it was at any single logged change.
            zccFormValue* value = GetValue(error, head->GetFieldNumber(), head->GetRowNumber(), true);
            zccFormValueChangeEvent event(head->GetSender(), this, head->GetTableNumber(),
                                          head->GetFieldNumber(), head->GetRowNumber(), value, had != has ? 1 : 0);
            zccForm::DispatchEvent(error, event);
            anyRaised = true;
            keep(error);
            // Title events follow only if the value event went through and the data or presence
            // changed; a change of flags alone touches no title.
            if (error.IsOK() && (had != has || !unchanged)) {
                if (head->IsFormTitleField()) {
                    zpError titleError(0);
                    UpdateItemizationTitles(titleError);
                    keep(titleError);
                    titleError = zpError(0);
                    zccFormTitleChangeEvent titleEvent(head->GetSender(), this);
                    zccForm::DispatchEvent(titleError, titleEvent);
                    keep(titleError);
                }
                if (head->IsRecordTitleField()) {
                    zpError titleError(0);
                    zccRecordTitleChangeEvent titleEvent(head->GetSender(), this, head->GetTableNumber(),
                                                         head->GetRowNumber());
                    zccForm::DispatchEvent(titleError, titleEvent);
                    keep(titleError);
                }
            }
        }
        begin = end;
    }

    // Record events: one per row whose record came or went. Before and after
    // are taken from the changes that really altered presence, so that a run
    // whose first change left presence alone still reports a deletion.
    log.SetCompareFunction(&zccPseudoValueChangeEvent::CompareByRowAndSequence);
    // The same changes are grouped again, now by table and row across all fields, because a record
    // comes or goes with its row and not with a single field.
    log.Sort();
    for (uint32_t begin = 0; begin < count;) {
        const zccPseudoValueChangeEvent* head = at(begin);
        uint32_t end = begin + 1;
        while (end < count && at(end)->GetTableNumber() == head->GetTableNumber() &&
               at(end)->GetRowNumber() == head->GetRowNumber())
            ++end;
        // Table number 0 stands for fields outside an array, which belong to no record.
        if (head->GetTableNumber() != 0) {
            const zccPseudoValueChangeEvent* firstAltering = nullptr;
            const zccPseudoValueChangeEvent* lastAltering = nullptr;
            for (uint32_t k = begin; k < end; ++k)
                if (at(k)->HadValue() != at(k)->HasValue()) {
                    if (firstAltering == nullptr)
                        firstAltering = at(k);
                    lastAltering = at(k);
                }
            // Compares the row before its first altering change with the row after its last.
            // Clearing the last two filled fields of a row goes from existing to gone and gives
            // one deletion; a row filled and emptied again in the same batch gives no event.
            if (firstAltering != nullptr && firstAltering->RecordExisted() != lastAltering->RecordExists()) {
                zpError error(0);
                if (lastAltering->RecordExists()) {
                    zccNewRecordEvent event(head->GetSender(), this, head->GetTableNumber(),
                                            head->GetRowNumber());
                    DispatchEvent(error, event);
                } else {
                    zccDeleteRecordEvent event(head->GetSender(), this, head->GetTableNumber(),
                                               head->GetRowNumber());
                    DispatchEvent(error, event);
                }
                anyRaised = true;
                keep(error);
            }
        }
        begin = end;
    }
    // Held across both passes, so the values stay locked while receivers handle the events.
    UnlockValues();
    return first;
}
