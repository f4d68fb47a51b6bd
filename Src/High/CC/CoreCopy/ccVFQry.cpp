// zccValueForm: queries over all values, walking the values and clearing them.
#include "Src/High/CC/CoreCopy/ccVForm.h"

#include "Src/High/CC/CoreCopy/ccFIOVal.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccLockGd.h"
#include "Src/High/CC/CoreCopy/ccTable.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctTableList.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pExcept.h"

// Walks the value entries of a form by position, answers yes-or-no questions about their state
// words, and clears them. NextValuePosition is the base of the walk: NextValueWithFieldID adds the
// field id, and NextValueInfo fills a record for the caller on top of that. The walk refuses to
// hand out entries unless the values are locked, while the queries that loop over the table and
// ClearAllValues take the lock themselves. Clearing has two routes: while the form set closes,
// plain values are emptied in place, and the rest go through SetLink or SetValueChecked. A value
// emptied in place keeps its entry, so positions stay valid.
static const char kThisFile[] = "Src/High/CC/CoreCopy/ccVFQry";

namespace {

constexpr Error_t_t kErrNotLocked = 505;
constexpr Error_t_t kErrNoFieldRecord = 213;
constexpr Error_t_t kErrUnreadable = 4;

// The mask of bit 0: testing it is the same as Bit(state, 0), since 1u << 0 is 1.
constexpr uint16_t kStateHasValue = 1;

// Flag bits (by number) of a value's state word tested here.
bool Bit(uint16_t state, unsigned n) { return (state & (1u << n)) != 0; }

// Releases the template's field lock on every path.
class FieldLock {
public:
    // A null template is allowed: nothing is locked, GetError stays OK and the destructor does
    // nothing. With a template, test GetError before reading fields, because a failed lock does
    // not throw here.
    explicit FieldLock(zctForm* formTemplate) : mTemplate(formTemplate)
    {
        if (mTemplate != nullptr)
            mError = mTemplate->LockFields();
    }
    ~FieldLock()
    {
        // Unlocks only what was locked; after a failed LockFields an unlock would have no lock to
        // match.
        if (mTemplate != nullptr && mError.IsOK())
            mTemplate->UnlockFields();
    }
    // A copy would unlock the same template a second time when it is destroyed.
    FieldLock(const FieldLock&) = delete;
    FieldLock& operator=(const FieldLock&) = delete;
    const zpError& GetError() const noexcept { return mError; }

private:
    zctForm* mTemplate;
    zpError mError{0};
};

// The work of ClearClosingValue, inline for the walk over a whole form.
inline bool ClearPlainClosingValue(zccFormValue* entry, const zctFieldRecord* record, zctForm* formTemplate,
                                   uint16_t fieldNumber, uint16_t index, bool deleting, uint16_t ownTable)
{
    // Every return of false in this function comes before the entry is touched, so the caller can
    // still hand the untouched value to the setter.
    if (record == nullptr || fieldNumber == 0)
        return false;
    const uint8_t type = record->GetKind();
    // Links and kinds 1, 2 and 3 are left to the setter, and so is an entry whose own type no
    // longer matches the kind the template gives the field.
    if (type == zccValueForm::kTypeLink || type == 1 || type == 2 || type == 3 || entry->GetType() != type)
        return false;
    // Row 0 addresses a field outside a table, and rows count from 1 inside one. An arrayed field
    // with index 0, or a plain field with index 2, is therefore refused.
    const bool arrayed = (record->GetFlags() & zccForm::kFieldArrayed) != 0;
    if (arrayed != (index != 0))
        return false;
    // The setter refuses a row past the table unless the form is being deleted.
    if (arrayed && !deleting && index > formTemplate->GetTableRowCount(fieldNumber))
        return false;
    // A form on its way out takes its string table with it: its own texts need no freeing one by one.
    if (deleting && entry->IsHandleType() && entry->GetTableNumber() == ownTable)
        entry->ForgetText();
    else
        entry->Release();
    // The entry itself stays in the table with flags and state at zero. NextValueInfo skips such
    // entries, and no other entry changes its position.
    entry->SetFlagByte(0);
    entry->SetStateWord(0);
    return true;
}

}  // namespace

// ---- walking ----

bool zccValueForm::NextValuePosition(zpError& rError, uint16_t& fieldNumber, uint16_t& elementIndex,
                                     zccFormValue*& value, uint16_t& position)
{
    // The result false has two meanings: with rError OK the walk has ended, otherwise it failed.
    // Callers that loop on the result must look at rError afterwards.
    rError = zpError(0);
    const uint16_t count = mValues.GetCount();
    // The end of the walk is checked before the lock.
    if (position >= count)
        return false;
    // The entry handed out points into the table, so the caller must hold the value lock for as
    // long as it uses it. A form with no entries ends its walk above and needs no lock.
    if (!IsLocked()) {
        rError = zpError(kErrNotLocked);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "the values of the form are not locked"));
        return false;
    }
    zccFormValue* entry = mValues.GetAt(position);
    if (entry == nullptr) {
        rError = zpError(kErrNoFieldRecord);
        return false;
    }
    fieldNumber = entry->GetFieldNumber();
    elementIndex = entry->GetElementIndex();
    value = entry;
    // The cursor moves only on success and then names the next entry; the one just returned is at
    // position - 1, which ClearAllValues relies on.
    ++position;
    return true;
}

bool zccValueForm::NextValueWithFieldID(zpError& rError, zctFormID& fieldID, uint16_t& elementIndex,
                                        zccFormValue*& value, uint16_t& position, zctForm* formTemplate)
{
    uint16_t fieldNumber = 0;
    uint16_t index = 0;
    zccFormValue* entry = nullptr;
    // From here the cursor has already moved past the value. If finding its field id fails below,
    // a repeated call goes on with the next value instead of trying the same one again.
    if (!NextValuePosition(rError, fieldNumber, index, entry, position))
        return false;
    if (formTemplate == nullptr)
        formTemplate = GetFormTemplate();
    if (formTemplate != nullptr) {
        // The record belongs to the template, so the id is copied out while the field lock is
        // held; the lock ends with this block.
        FieldLock lock(formTemplate);
        if (lock.GetError().IsError()) {
            rError = lock.GetError();
            return false;
        }
        const zctFieldRecord* record = formTemplate->GetField(fieldNumber);
        if (record == nullptr) {
            rError = zpError(kErrNoFieldRecord);
            rError.AddContext(zpCStringContext(kThisFile, __LINE__, "a value has no field on the form template"));
            return false;
        }
        fieldID = record->GetFieldID();
    } else {
        // With neither a template passed in nor one on the form, the number is translated by the
        // form itself.
        GetFieldIDByNumber(rError, fieldNumber, fieldID);
        if (rError.IsError())
            return false;
    }
    // Index and value are handed over only once the field id is known, so after a failure the
    // caller's variables keep their former contents.
    elementIndex = index;
    value = entry;
    return true;
}

bool zccValueForm::NextValueInfo(zpError& rError, zccFileIOValue& out, uint16_t& position)
{
    zctFormID fieldID;
    uint16_t index = 0;
    zccFormValue* entry = nullptr;
    // Loops only to pass over emptied entries; the first entry with any state bit or flag fills
    // the record and ends the call. Called again with the same cursor, it goes on behind that
    // entry.
    while (NextValueWithFieldID(rError, fieldID, index, entry, position, nullptr)) {
        if (entry->GetStateFlags() == 0 && entry->GetFlags() == 0)
            continue;  // set once and cleared again
        zpString label;
        // Only table rows have a label; for index 0 it stays empty.
        if (index != 0) {
            GetElementLabel(rError, entry->GetFieldNumber(), index, label);
            if (rError.IsError())
                return false;
        }
        out.SetAll(fieldID, entry->GetFieldNumber(), label, index, entry->GetFormatCode(), entry->GetStateFlags());
        // An entry may carry flags or other state bits without a value. The record is then cleared
        // explicitly, so a value from the previous call does not remain in a reused one.
        if ((entry->GetStateFlags() & kStateHasValue) != 0)
            out.SetValue(*entry);
        else
            out.ClearValue();
        return true;
    }
    return false;
}

zccFormValue* zccValueForm::GetValueAt(zpError& rError, uint16_t position)
{
    uint16_t fieldNumber = 0;
    uint16_t index = 0;
    zccFormValue* entry = nullptr;
    // The position is a by-value parameter, so the caller's own variable does not advance. Null
    // means either past the end or an error, and rError tells which.
    return NextValuePosition(rError, fieldNumber, index, entry, position) ? entry : nullptr;
}

// Counts table entries, including those whose value has been cleared, so it is the limit for
// positions and not the number of filled fields.
uint16_t zccValueForm::GetValueCount() { return mValues.GetCount(); }

// ---- queries ----

bool zccValueForm::HasValues(zpError& rError, uint16_t mode)
{
    // Mode 0 accepts any value, mode 1 drops calculated ones without bit 3 or 4, mode 2 also drops
    // those with bit 5, and mode 3 those with bit 2 or 5. Any other mode finds nothing. State 0x21
    // (bits 0 and 5) counts in modes 0 and 1 but not in 2 and 3; state 0x05 (bits 0 and 2) counts
    // in 0, 1 and 2.
    LockValues(rError);
    if (rError.IsError())
        return false;
    uint16_t titleField = 0;
    // An itemization's title does not make it count as filled. If the id is not found the number
    // stays 0 and nothing is skipped; the lookup error is dropped for that reason.
    if (GetFormType() == kTypeItemization) {
        zpError ignored(0);
        titleField = GetFieldNumber(ignored, zctFormID("TTL"));
    }
    bool titlePassed = false;
    bool answer = false;
    const uint16_t count = mValues.GetCount();
    for (uint16_t i = 0; i < count && !answer; ++i) {
        const zccFormValue* entry = mValues.GetAt(i);
        if (entry == nullptr)
            continue;
        // Only the first entry of the title field is passed over; a further row of the same field
        // is tested like any other value.
        if (titleField != 0 && !titlePassed && entry->GetFieldNumber() == titleField) {
            titlePassed = true;
            continue;
        }
        if (entry->GetType() == kTypeMultipleChoice)
            continue;
        const uint16_t s = entry->GetStateFlags();
        if (!Bit(s, 0))
            continue;
        if (mode == 0) {
            answer = true;
            continue;
        }
        // State 0x03 is skipped here, while 0x0B (bits 0, 1 and 3) goes on to the test of the
        // mode.
        if (Bit(s, 1) && !Bit(s, 3) && !Bit(s, 4))
            continue;
        answer = mode == 1 || (mode == 2 && !Bit(s, 5)) || (mode == 3 && !Bit(s, 2) && !Bit(s, 5));
    }
    UnlockValues();
    return answer;
}

bool zccValueForm::HasData(zpError& rError, bool wide) { return HasValues(rError, wide ? 1 : 2); }

bool zccValueForm::HasUnmarkedData(zpError& rError) { return HasValues(rError, 3); }

bool zccValueForm::HasNoMarkedValues(zpError& rError)
{
    LockValues(rError);
    if (rError.IsError())
        return false;
    // Starts as true, so a form without entries has no marked values. A failed lock gives false as
    // well, which only rError sets apart from a found mark.
    bool answer = true;
    const uint16_t count = mValues.GetCount();
    for (uint16_t i = 0; i < count && answer; ++i) {
        const zccFormValue* entry = mValues.GetAt(i);
        if (entry != nullptr && (entry->GetFlags() & (kFlagEstimated | kFlagOverridden)) != 0)
            answer = false;
    }
    UnlockValues();
    return answer;
}

bool zccValueForm::HasEnteredData(zpError& rError)
{
    LockValues(rError);
    if (rError.IsError())
        return false;
    bool answer = false;
    const uint16_t count = mValues.GetCount();
    for (uint16_t i = 0; i < count && !answer; ++i) {
        const zccFormValue* entry = mValues.GetAt(i);
        if (entry == nullptr || entry->GetType() == kTypeMultipleChoice)
            continue;
        const uint16_t s = entry->GetStateFlags();
        // A value counts if bit 0 is set without bit 1, or if bit 3 is set without bit 2. So 0x01
        // and 0x0B count, while 0x03 and 0x0F do not.
        answer = (Bit(s, 0) && !Bit(s, 1)) || (Bit(s, 3) && !Bit(s, 2));
    }
    UnlockValues();
    // Children are asked after this form's lock is released, and each takes its own. The search
    // stops at the first hit or error, and children that are not a zccForm are passed over.
    for (uint16_t i = 0; i < GetChildCount() && !answer && rError.IsOK(); ++i)
        if (auto* child = dynamic_cast<zccForm*>(GetChildAt(i)))
            answer = child->HasEnteredData(rError);
    return answer;
}

bool zccValueForm::HasPORValue(zpError& rError)
{
    LockValues(rError);
    if (rError.IsError())
        return false;
    // Zero means the number is not known yet. It is looked up by id once and kept on the form; if
    // the template has no such field it stays 0, the answer is false, and the next call looks
    // again.
    uint16_t por = GetPORFieldNumber();
    if (por == 0) {
        zpError ignored(0);
        por = GetFieldNumber(ignored, zctFormID("__POR__"));
        SetPORFieldNumber(por);
    }
    bool answer = false;
    if (por != 0) {
        zccFormValue* entry = GetValue(rError, por, 0, false);
        answer = entry != nullptr && entry->GetData() != 0;
    }
    UnlockValues();
    return answer;
}

namespace {

// One value of the flagged-only test: counts a hit, or fails for an unflagged first-group value.
void TestFlagged(const zccFormValue* entry, zctForm* formTemplate, bool& hit, bool& failed)
{
    if (entry->GetType() == 1 || entry->GetType() == 2)
        return;
    const uint16_t s = entry->GetStateFlags();
    // Bit 2 or 8 is a hit. Without them, a value fails the test unless bit 1, bit 12 or the second
    // group excuses it: state 0x01 in a first-group field fails, 0x03 neither hits nor fails.
    if (Bit(s, 2) || Bit(s, 8))
        hit = true;
    else if (!Bit(s, 1) && !Bit(s, 12) &&
             (formTemplate == nullptr || !formTemplate->IsSecondGroupField(entry->GetFieldNumber())))
        failed = true;
}

}  // namespace

bool zccValueForm::HasOnlyFlaggedValues(zpError& rError)
{
    if (rError.IsError())
        return false;
    bool hit = false;
    bool failed = false;
    try {
        zccFormLockGuard guard(*this);
        const uint16_t count = mValues.GetCount();
        // A hit cannot end the loop, since a later value may still fail; only a failure settles
        // the answer early.
        for (uint16_t i = 0; i < count && !failed; ++i) {
            const zccFormValue* entry = mValues.GetAt(i);
            if (entry != nullptr && (entry->GetStateFlags() & kStateHasValue) != 0)
                TestFlagged(entry, GetFormTemplate(), hit, failed);
        }
    } catch (const zpExceptionBase& exception) {
        rError = zpError(exception);
        return false;
    }
    // At least one hit is required, so a form without values answers false.
    return hit && !failed;
}

bool zccValueForm::HasOnlyFlaggedValuesInRow(zpError& rError, zpBase* arrayRecord, uint16_t row)
{
    if (rError.IsError() || arrayRecord == nullptr)
        return false;
    uint16_t first = 0;
    uint16_t last = 0;
    // The record may be a table of the form or one of the template; both give the same range of
    // field numbers. Any other type gives false without an error.
    if (auto* table = dynamic_cast<zccTableBase*>(arrayRecord)) {
        first = table->GetFirstField();
        last = table->GetLastField();
    } else if (auto* templateTable = dynamic_cast<zctTable*>(arrayRecord)) {
        first = templateTable->GetFirstField();
        last = templateTable->GetLastField();
    } else {
        return false;
    }
    bool hit = false;
    bool failed = false;
    try {
        zccFormLockGuard guard(*this);
        // The counter is wider than the field numbers, so a last field of 65535 still ends the
        // loop instead of wrapping to 0. A first field of 0 stands for no fields and skips the
        // loop.
        for (uint32_t field = first; field <= last && field != 0 && !failed; ++field) {
            // Each field gets an error of its own that is dropped, so one unreadable field does
            // not end the test of the row.
            zpError error(0);
            const zccFormValue* entry = GetValue(error, static_cast<uint16_t>(field), row, false);
            if (entry != nullptr)
                TestFlagged(entry, GetFormTemplate(), hit, failed);
        }
    } catch (const zpExceptionBase& exception) {
        rError = zpError(exception);
        return false;
    }
    return hit && !failed;
}

// ---- clearing ----

// While the form set closes, the checked setter clears a plain value by
// releasing it and zeroing its flags, telling nobody; that is done here
// directly, without the setter's checks and locks on every value of every
// form. False (nothing done) for what the setter must do itself: links,
// choice fields and fields the template does not have as addressed.
bool zccValueForm::ClearClosingValue(zccFormValue* entry, uint16_t fieldNumber, uint16_t index)
{
    zctForm* formTemplate = GetFormTemplate();
    // Without a template, or for field 0, the record stays null; the call below then returns false
    // and leaves the value to the setter.
    const zctFieldRecord* record =
        formTemplate != nullptr && fieldNumber != 0 ? formTemplate->GetField(fieldNumber) : nullptr;
    return ClearClosingValue(entry, record, formTemplate, fieldNumber, index);
}

bool zccValueForm::ClearClosingValue(zccFormValue* entry, const zctFieldRecord* record, zctForm* formTemplate,
                                     uint16_t fieldNumber, uint16_t index)
{
    return ClearPlainClosingValue(entry, record, formTemplate, fieldNumber, index, IsBeingDeleted(),
                                  mStringTableNumber);
}

// A value that cannot be cleared does not stop the others: its error is dropped.
void zccValueForm::ClearThroughSetter(const zccFormValue* entry, uint16_t fieldNumber, uint16_t index)
{
    zpError one(0);
    if (entry->GetType() == kTypeLink)
        SetLink(one, fieldNumber, index, nullptr);
    else
        SetValueChecked(one, fieldNumber, index, nullptr, 0, nullptr, 0, 1, 1, 65535, 255);
}

// The values of a closing form in place: one field lock for the walk, no field ids.
// It stops where the walk by field id stops, at a value the template lacks.
void zccValueForm::ClearClosingValues(zpError& rError, zctForm* formTemplate)
{
    FieldLock lock(formTemplate);
    if (lock.GetError().IsError()) {
        rError = lock.GetError();
        return;
    }
    if (rError.IsError())
        return;
    const bool deleting = IsBeingDeleted();
    // Only the setter can add values, so the count is read again after it alone.
    uint16_t count = mValues.GetCount();
    // The walk reads the slots of a segment in a row; the setter may move them,
    // so they are looked up again after it and on leaving the segment.
    const uint16_t per = zccFormHashTable::SlotsPerSegment();
    zccFormHashTable::Slot* slot = nullptr;
    zccFormHashTable::Slot* segmentEnd = nullptr;
    for (uint16_t position = 0; position < count; ++position) {
        // Both pointers start as null and are made null again after the setter, so this one test
        // covers the start, the end of a segment and a possible move. With 100 slots per segment,
        // position 250 would give segment 2, offset 50.
        if (slot == segmentEnd) {
            const uint16_t segment = static_cast<uint16_t>(position / per);
            const uint16_t offset = static_cast<uint16_t>(position - segment * per);
            uint16_t used = 0;
            zccFormHashTable::Slot* slots = mValues.SegmentSlots(segment, used);
            if (slots == nullptr || offset >= used) {
                rError = zpError(kErrNoFieldRecord);
                break;
            }
            slot = slots + offset;
            segmentEnd = slots + used;
        }
        // The slot moves on before any of the continues below, so it stays in step with position.
        zccFormValue* entry = slot++;
        const uint16_t fieldNumber = entry->GetFieldNumber();
        const zctFieldRecord* record = formTemplate->GetField(fieldNumber);
        if (record == nullptr) {
            rError = zpError(kErrNoFieldRecord);
            rError.AddContext(zpCStringContext(kThisFile, __LINE__, "a value has no field on the form template"));
            break;
        }
        if ((entry->GetStateFlags() & kStateHasValue) == 0)
            continue;
        const uint16_t index = entry->GetElementIndex();
        if (ClearPlainClosingValue(entry, record, formTemplate, fieldNumber, index, deleting, mStringTableNumber))
            continue;
        ClearThroughSetter(entry, fieldNumber, index);
        count = mValues.GetCount();
        slot = segmentEnd = nullptr;
    }
}

void zccValueForm::ClearAllValues(zpError& rError)
{
    if (rError.IsError())
        return;
    // The template is locked before the values, and each exit below undoes this in reverse order.
    LockTemplate(rError);
    if (rError.IsError())
        return;
    LockValues(rError);
    if (rError.IsError()) {
        UnlockTemplate();
        return;
    }
    zccFormSet* formSet = GetFormSet();
    const bool closing = formSet != nullptr && formSet->IsClosing();
    // A closing form set takes the short way through the table and deletes no itemizations here.
    if (closing && GetFormTemplate() != nullptr) {
        ClearClosingValues(rError, GetFormTemplate());
        UnlockValues();
        UnlockTemplate();
        return;
    }
    uint16_t position = 0;
    zctFormID fieldID;
    uint16_t index = 0;
    zccFormValue* entry = nullptr;
    while (rError.IsOK() && NextValueWithFieldID(rError, fieldID, index, entry, position, nullptr)) {
        if (entry == nullptr) {
            rError = zpError(kErrUnreadable);
            break;
        }
        const uint16_t fieldNumber = entry->GetFieldNumber();
        if (formSet == nullptr || !formSet->IsClosing()) {
            // Comes before the test for a value, so an itemization attached to an entry without a
            // value is deleted too.
            DeleteItemizationAt(rError, fieldNumber, index);
            if (rError.IsError())
                break;
            // Deleting an itemization may add entries but never moves them.
            entry = mValues.GetAt(static_cast<uint16_t>(position - 1));
            if (entry == nullptr) {
                rError = zpError(kErrUnreadable);
                break;
            }
        }
        if ((entry->GetStateFlags() & kStateHasValue) == 0)
            continue;
        if (closing && ClearClosingValue(entry, fieldNumber, index))
            continue;
        ClearThroughSetter(entry, fieldNumber, index);
    }
    UnlockValues();
    UnlockTemplate();
}

void zccValueForm::ClearField(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex)
{
    if (rError.IsError())
        return;
    zpError dropped(0);
    // Attached objects go first, and an error there does not keep the value from being cleared.
    DeleteFieldObjects(dropped, fieldNumber, elementIndex, 0);
    uint8_t type = 0;
    if (zctForm* formTemplate = GetFormTemplate()) {
        // The lock covers only the lookup of the kind and is released before the setters run.
        FieldLock lock(formTemplate);
        const zctFieldRecord* record = lock.GetError().IsOK() ? formTemplate->GetField(fieldNumber) : nullptr;
        if (record != nullptr)
            type = record->GetKind();
    }
    if (type == kTypeLink)
        SetLink(rError, fieldNumber, elementIndex, nullptr);
    else
        SetValueChecked(rError, fieldNumber, elementIndex, nullptr, 0, nullptr, 0, 1, 1, 65535, 255);
    // The itemization is deleted only after the value was cleared; if clearing fails it stays with
    // its value.
    if (rError.IsOK())
        DeleteItemizationAt(rError, fieldNumber, elementIndex);
}
