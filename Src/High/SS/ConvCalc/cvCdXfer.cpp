// The code section's bulk transfers: a whole conversion form into a value
// form (table rows included), and the itemization child forms that hang
// from carried fields, sorted by filer and with joint amounts halved.
#include <algorithm>
#include <new>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/ConvCalc/cvCdSctn.h"
#include "Src/High/SS/ConvCalc/cvConvList.h"
#include "Src/High/SS/ConvCalc/cvForm.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctTableList.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pFixPoint.h"

static const char kThisFile[] = "Src/High/SS/ConvCalc/cvCdSctn";

namespace {

constexpr uint16_t kHasValue = 0x0001;
constexpr uint16_t kComputed = 0x0002;
constexpr uint16_t kConverted = 0x0004;
constexpr uint16_t kOverride = 0x0008;
constexpr uint16_t kItemized = 0x0010;
constexpr uint16_t kFromStateMark = 0x0100;
constexpr uint16_t kSpouse = 0x2000;
constexpr uint16_t kJoint = 0x4000;
constexpr uint16_t kClientEntered = 0x8000;
constexpr uint16_t kFilerBits = 0x6000;
constexpr uint16_t kAllocated = 0x6010;
constexpr uint16_t kValueForm = 315;
constexpr uint32_t kFilerField = 0x20000;
constexpr uint32_t kFilerItemization = 0x4000;  // template flag bit 14
constexpr uint32_t kNoItemizations = 0x4;       // template flag bit 2
constexpr uint8_t kTypeChoice = 2;
constexpr uint8_t kTypeLink = 22;

zpError Raise(Error_t_t code, uint32_t line) { return zpError(zpExceptionBase(code, kThisFile, line, true)); }

zccForm* AsValueForm(zccFormBase* form)
{
    return form && form->GetClassID() == kValueForm ? static_cast<zccForm*>(form) : nullptr;
}
zcvForm* AsConversionForm(zccFormBase* form) { return dynamic_cast<zcvForm*>(form); }

bool IsNumeric(uint8_t type) { return type >= 10 && type <= 20; }
bool Allocated(uint16_t s) { return (s & kAllocated) == kAllocated; }
bool IsJoint(uint16_t s) { return (s & kJoint) && !Allocated(s); }
bool IsTaxpayer(uint16_t s) { return !(s & kFilerBits) && !Allocated(s); }
// A record that holds a value a copy carries: set, and entered, overridden or itemized unless computed.
bool HasCarriedValue(uint16_t s) { return (s & kHasValue) && ((s & (kOverride | kItemized)) || !(s & kComputed)); }

bool IsFilerMarkedTemplate(const zccFormBase* form)
{
    const auto* valueForm = dynamic_cast<const zccForm*>(form);
    const zctForm* t = valueForm ? valueForm->GetFormTemplate() : nullptr;
    return t && (t->GetFlags() & kFilerItemization);
}
bool IsFilerMarkedSource(zccFormBase* child)
{
    if (zcvForm* conversion = AsConversionForm(child))
        return conversion->GetFormID() == zctFormID("ITEMTSJ");
    return IsFilerMarkedTemplate(child);
}

const char* ItemizationIDFor(uint8_t type, bool anyType)
{
    switch (type) {
    case 10:
        return "ITEMI";
    case 11:
        return "ITEM";
    case 12:
        return "ITEMD";
    default:
        return anyType ? "ITEMD" : nullptr;
    }
}

// Half of a numeric value, rounded to its type's places.
void Halve(zpError& rError, zccValue& value)
{
    if (rError.IsError() || !IsNumeric(value.GetType()))
        return;
    zpFixPoint number;
    value.GetFixPoint(rError, number);
    if (rError.IsError())
        return;
    zpFixPoint half = number / zpFixPoint(2, 0);
    value.SetFromFixPoint(rError, value.GetType(), half, zccValue::GetDefaultTableNumber());
}

// The highest row of any record whose field number lies in [first, last]; the cursor is kept.
uint16_t LastRowOf(zcvForm* form, uint16_t first, uint16_t last)
{
    uint16_t highest = 0;
    zpError error(0);
    uint16_t row = 0;
    zccFormValue* record = nullptr;
    uint16_t saved = form->GetCursor();
    form->ResetCursor();
    while (form->NextRecord(error, nullptr, row, record, true))
        if (record->GetFieldNumber() >= first && record->GetFieldNumber() <= last)
            highest = std::max(highest, row);
    form->SetCursor(saved);
    return highest;
}

}  // namespace

bool zcvConversionCodeSection::IsForThisFiler(uint16_t state) const
{
    uint32_t client = mConverter ? mConverter->GetClientWord() : 0;
    return client == 1 ? IsTaxpayer(state) : !IsTaxpayer(state);
}

void zcvConversionCodeSection::PutCopied(zpError& rError, zccForm* target, uint16_t field, uint16_t row,
                                         const zccFormValue& record, bool halve)
{
    if (rError.IsError())
        return;
    zccValue* copy = zcvNewValue(static_cast<const zccValue&>(record));
    if (!copy) {
        rError = Raise(3, __LINE__);
        return;
    }
    if (halve)
        Halve(rError, *copy);
    if (rError.IsError()) {
        delete copy;
        if (rError.GetCode() != 3)
            rError = 0;
        return;
    }
    uint16_t state = uint16_t((record.GetStateFlags() & ~kFilerBits) | kConverted);
    target->SetValue(rError, field, row, copy, state, nullptr, record.GetFlags(), 0xFFFF, 0xFF);
    if (rError.IsOK()) {
        ++mWritten;
        return;
    }
    // A value its field refuses is reported and the copy goes on; no memory stops it.
    if (rError.GetCode() == 3)
        return;
    zctFormID id;
    zpError ignored(0);
    target->GetFieldIDByNumber(ignored, field, id);
    ReportRefused(rError, target, id);
    rError = 0;
}

zpError zcvConversionCodeSection::TransferAllFields(zpError& rError, uint16_t splitByFiler, uint16_t jointByDefault)
{
    if (rError.IsError() || mPrimaryIsValueForm || !mPrimary || !mSecondary || !mEnabled)
        return rError;
    zcvForm* source = AsConversionForm(mPrimary);
    zccForm* target = AsValueForm(mSecondary);
    zctForm* layout = target ? target->GetFormTemplate() : nullptr;
    if (!source || !layout)
        return rError;
    source->Lock(rError);
    if (rError.IsError())
        return rError;
    target->LockValues(rError);
    if (rError.IsError()) {
        source->Unlock();
        return rError;
    }
    layout->LockFields(rError);
    if (rError.IsOK()) {
        std::vector<uint16_t> doneTables;
        zctFormID fieldID;
        uint16_t row = 0;
        zccFormValue* record = nullptr;
        source->ResetCursor();
        while (rError.IsOK() && source->NextRecord(rError, &fieldID, row, record, true)) {
            uint16_t s = record->GetStateFlags();
            uint8_t type = record->GetType();
            bool numeric = IsNumeric(type);
            bool itemized = (s & kItemized) != 0;
            uint16_t to = layout->FindField(fieldID);
            if (to == 0)
                continue;
            const zctFieldRecord* f = layout->GetField(to);
            bool filerMarked = f && (f->GetFlags() & kFilerField);
            bool joint = IsJoint(s) || (!filerMarked && jointByDefault && !itemized);
            bool copyable = HasCarriedValue(s) && type != kTypeChoice && type != kTypeLink;
            if (uint16_t table = layout->FindTableOfField(fieldID)) {
                if (std::find(doneTables.begin(), doneTables.end(), table) != doneTables.end())
                    continue;
                try {
                    doneTables.push_back(table);
                } catch (const std::bad_alloc&) {
                    rError = Raise(3, __LINE__);
                    break;
                }
                TransferTableRows(rError, splitByFiler, jointByDefault, source, record->GetFieldNumber(), target,
                                  to, layout, layout->GetTable(table));
                continue;
            }
            if (!copyable)
                continue;
            if (itemized) {
                TransferItemizationFromCopy(rError, splitByFiler, jointByDefault, source, fieldID, row, target, to,
                                            row);
                continue;
            }
            if (splitByFiler && filerMarked && !joint && !IsForThisFiler(s))
                continue;
            PutCopied(rError, target, to, row, *record, splitByFiler && joint && numeric);
        }
        layout->UnlockFields();
    }
    target->UnlockValues();
    source->Unlock();
    return rError;
}

void zcvConversionCodeSection::TransferTableRows(zpError& rError, uint16_t splitByFiler, uint16_t jointByDefault,
                                                 zcvForm* source, uint16_t sourceField, zccForm* target,
                                                 uint16_t targetField, zctForm* layout, zctTable* table)
{
    if (rError.IsError() || !table)
        return;
    uint16_t first = table->GetFirstField(), last = table->GetLastField();
    int offset = int(targetField) - int(sourceField);
    int lo = std::max(1, int(first) - offset), hi = int(last) - offset;
    uint16_t rows = hi >= lo ? LastRowOf(source, uint16_t(lo), uint16_t(hi)) : 0;
    uint16_t filerColumn = 0;
    for (uint16_t column = first; column <= last && filerColumn == 0; ++column) {
        const zctFieldRecord* f = layout->GetField(column);
        if (f && (f->GetFlags() & kFilerField) && int(column) - offset > 0)
            filerColumn = uint16_t(int(column) - offset);
    }
    uint32_t client = mConverter ? mConverter->GetClientWord() : 0;
    uint16_t targetRow = 0;
    for (uint16_t r = 1; r <= rows && rError.IsOK(); ++r) {
        bool halve = false;
        if (splitByFiler && filerColumn) {
            zccFormValue* marker = source->GetRecord(filerColumn, r, true);
            uint16_t s = marker ? marker->GetStateFlags() : 0;
            bool other = client == 1 ? (s & kFilerBits) != 0 : !(s & kSpouse);
            if (other && !(s & kJoint))
                continue;
            halve = other;
        } else if (splitByFiler) {
            halve = jointByDefault != 0;
        }
        ++targetRow;
        for (uint16_t column = first; column <= last && rError.IsOK(); ++column) {
            int from = int(column) - offset;
            zccFormValue* record = from > 0 ? source->GetRecord(uint16_t(from), r, true) : nullptr;
            if (!record)
                continue;
            uint8_t type = record->GetType();
            uint16_t s = record->GetStateFlags();
            if (type == 1 || type == kTypeChoice || type == kTypeLink || !HasCarriedValue(s))
                continue;
            if (s & kItemized) {
                zctFormID id;
                target->GetFieldIDByNumber(rError, column, id);
                zctFormID sourceID;
                source->GetFieldIDByNumber(rError, uint16_t(from), sourceID);
                TransferItemizationFromCopy(rError, splitByFiler, halve ? 1 : 0, source, sourceID, r, target, column,
                                            targetRow);
                continue;
            }
            PutCopied(rError, target, column, targetRow, *record, halve);
        }
    }
}

void zcvConversionCodeSection::TransferItemizationFromCopy(zpError& rError, uint16_t splitByFiler,
                                                           uint16_t jointByDefault, zcvForm* source,
                                                           const zctFormID& sourceFieldID, uint16_t row,
                                                           zccForm* target, uint16_t targetField, uint16_t targetRow)
{
    if (rError.IsError())
        return;
    zcvForm* from = source->FindItemizationChildByID(sourceFieldID, row);
    if (!from) {
        zpError lookup(0);
        uint16_t number = source->GetFieldNumber(lookup, sourceFieldID);
        from = number ? source->FindItemizationChild(number, row) : nullptr;
    }
    if (!from)
        return;
    bool filerMarked = from->GetFormID() == zctFormID("ITEMTSJ");
    uint8_t type = target->GetFieldType(rError, targetField);
    if (rError.IsError())
        return;
    zccForm* to = target->FindItemization(targetField, targetRow, rError);
    if (rError.IsError())
        return;
    if (!to)
        to = target->CreateChildForm(rError, zctFormID(ItemizationIDFor(type, true)), 0, targetField, targetRow,
                                     nullptr, 0);
    if (rError.IsError() || !to) {
        if (rError.IsOK())
            rError = Raise(3, __LINE__);
        return;
    }
    from->Lock(rError);
    if (rError.IsError())
        return;
    to->LockValues(rError);
    if (rError.IsError()) {
        from->Unlock();
        return;
    }
    zpError lookup(0);
    uint16_t sNPX = from->GetFieldNumber(lookup, zctFormID("NPX"));
    lookup = 0;
    uint16_t sAMT = from->GetFieldNumber(lookup, zctFormID("AMT"));
    lookup = 0;
    uint16_t sDESC = from->GetFieldNumber(lookup, zctFormID("DESC"));
    lookup = 0;
    uint16_t tNPX = to->GetFieldNumber(lookup, zctFormID("NPX"));
    lookup = 0;
    uint16_t tAMT = to->GetFieldNumber(lookup, zctFormID("AMT"));
    lookup = 0;
    uint16_t tDESC = to->GetFieldNumber(lookup, zctFormID("DESC"));
    if (sNPX && tNPX)
        if (zccFormValue* npx = from->GetRecord(sNPX, 0, true)) {
            zccValue* copy = zcvNewValue(static_cast<const zccValue&>(*npx));
            if (!copy)
                rError = Raise(3, __LINE__);
            else
                to->SetValue(rError, tNPX, 0, copy, uint16_t(npx->GetStateFlags() | kConverted), nullptr,
                             npx->GetFlags(), 0xFFFF, 0xFF);
        }
    uint16_t rows = sAMT ? LastRowOf(from, sAMT, sAMT) : 0;
    uint16_t next = 0;
    for (uint16_t r = 1; r <= rows && rError.IsOK() && tAMT; ++r) {
        zccFormValue* amount = from->GetRecord(sAMT, r, true);
        if (!amount)
            continue;
        uint16_t s = amount->GetStateFlags();
        bool joint = (s & kJoint) != 0;
        if (!filerMarked && jointByDefault)
            joint = true;
        if (filerMarked && !joint && splitByFiler && !IsForThisFiler(s))
            continue;
        ++next;
        if (zccFormValue* desc = sDESC && tDESC ? from->GetRecord(sDESC, r, true) : nullptr) {
            zccValue* copy = zcvNewValue(static_cast<const zccValue&>(*desc));
            if (!copy) {
                rError = Raise(3, __LINE__);
                break;
            }
            to->SetValue(rError, tDESC, next, copy, uint16_t(desc->GetStateFlags() | kConverted), nullptr,
                         desc->GetFlags(), 0xFFFF, 0xFF);
            if (rError.IsOK())
                ++mWritten;
        }
        PutCopied(rError, to, tAMT, next, *amount, splitByFiler && joint);
    }
    to->UnlockValues();
    from->Unlock();
}

zpError zcvConversionCodeSection::TransferItemization(zpError& rError, zccFormBase* sourceForm, uint16_t sourceField,
                                                      uint16_t sourceRow, zccFormBase* targetForm,
                                                      uint16_t targetField, uint16_t targetRow)
{
    if (rError.IsError() || !sourceForm || !targetForm || sourceField == 0)
        return rError;
    zccForm* target = AsValueForm(targetForm);
    zctForm* layout = target ? target->GetFormTemplate() : nullptr;
    if (!layout)
        return rError;
    // 1. The source child and whether the source value is itemized.
    zccFormBase* child = nullptr;
    bool itemized = false;
    zpError read(0);
    sourceForm->LockValues(read);
    if (read.IsError())
        return rError;
    if (zcvForm* conversion = AsConversionForm(sourceForm)) {
        child = conversion->FindItemizationChild(sourceField, sourceRow);
        zccFormValue* r = conversion->GetRecord(sourceField, sourceRow, false);
        itemized = r && (r->GetStateFlags() & kItemized);
    } else if (zccForm* valueForm = AsValueForm(sourceForm)) {
        child = valueForm->FindItemization(sourceField, sourceRow, read);
        zccFormValue* v = read.IsOK() ? valueForm->GetValue(read, sourceField, sourceRow, false) : nullptr;
        itemized = v && (v->GetStateFlags() & kItemized);
    }
    sourceForm->UnlockValues();
    if (!child)
        return rError;
    // 2. A field of the second group takes none.
    layout->LockFields(rError);
    if (rError.IsError())
        return rError;
    bool secondGroup = layout->IsSecondGroupField(targetField);
    layout->UnlockFields();
    if (secondGroup)
        return rError;
    // 3. A value the conversion may not replace stays.
    target->LockValues(rError);
    if (rError.IsError())
        return rError;
    zccFormValue* existing = target->GetValue(rError, targetField, targetRow, false);
    bool refused = existing && !CanOverwrite(target, existing);
    target->UnlockValues();
    if (rError.IsError() || refused)
        return rError;
    // 4. Filer-marked sources only while the filer marks travel.
    bool filerMarked = IsFilerMarkedSource(child);
    if (filerMarked && !mFilingSwitch && !mBlockOpen)
        return rError;
    if (!itemized || (layout->GetFlags() & kNoItemizations))
        return rError;
    // 5. The target child, made when missing.
    zccForm* to = target->FindItemization(targetField, targetRow, rError);
    if (rError.IsError())
        return rError;
    if (!to) {
        const char* id = filerMarked ? "ITEMTSJ" : nullptr;
        if (!id) {
            uint8_t type = target->GetFieldType(rError, targetField);
            if (rError.IsError())
                return rError;
            id = ItemizationIDFor(type, false);
        }
        if (!id)
            return rError;
        zpError made(0);
        to = target->CreateChildForm(made, zctFormID(id), 0, targetField, targetRow, nullptr, 0);
        if (made.IsError()) {
            if (made.GetCode() == 3)
                rError = made;
            return rError;
        }
        if (!to)
            return rError = Raise(3, __LINE__);
    }
    TransferItemizationRows(rError, child, to);
    return rError;
}

void zcvConversionCodeSection::TransferItemizationRows(zpError& rError, zccFormBase* source, zccForm* target)
{
    if (rError.IsError())
        return;
    uint16_t written = uint16_t(mMode | (mFromState ? kFromStateMark : 0));
    bool filerSource = IsFilerMarkedSource(source);
    if (filerSource != IsFilerMarkedTemplate(target))
        return;
    bool copyMarks = !(filerSource && !mFilingSwitch && !mBlockOpen);
    zcvForm* conversion = AsConversionForm(source);
    zccForm* valueSource = AsValueForm(source);
    if (!conversion && !valueSource)
        return;
    source->LockValues(rError);
    if (rError.IsError())
        return;
    target->LockValues(rError);
    if (rError.IsError()) {
        source->UnlockValues();
        return;
    }
    std::vector<const zccFormValue*> entries;
    try {
        if (conversion) {
            zctFormID id;
            uint16_t row = 0;
            zccFormValue* record = nullptr;
            conversion->ResetCursor();
            while (conversion->NextRecord(rError, &id, row, record, true))
                if (record->GetStateFlags() & 0xFF01)
                    entries.push_back(record);
        } else {
            for (uint16_t i = 0; i < valueSource->GetValueCount() && rError.IsOK(); ++i)
                if (zccFormValue* v = valueSource->GetValueAt(rError, i))
                    entries.push_back(v);
        }
    } catch (const std::bad_alloc&) {
        rError = Raise(3, __LINE__);
    }
    for (const zccFormValue* entry : entries) {
        if (rError.IsError())
            break;
        zctFormID id;
        source->GetFieldIDByNumber(rError, entry->GetFieldNumber(), id);
        if (rError.IsError())
            break;
        uint16_t row = entry->GetElementIndex();
        bool isAmount = id == zctFormID("AMT"), isDesc = id == zctFormID("DESC"), isNPX = id == zctFormID("NPX");
        if (isAmount && filerSource && (!mEnabled || (mBlockOpen && !mBlockWrites)))
            continue;
        zpError lookup(0);
        uint16_t to = target->GetFieldNumber(lookup, id);
        if (to == 0)
            continue;
        uint16_t s = entry->GetStateFlags();
        if (isNPX) {
            zccValue* copy = zcvNewValue(static_cast<const zccValue&>(*entry));
            if (!copy) {
                rError = Raise(3, __LINE__);
                break;
            }
            target->SetValue(rError, to, 0, copy, uint16_t(s | kConverted), nullptr, entry->GetFlags(), 0xFFFF, 0xFF);
        } else if (isAmount || isDesc) {
            if (!mEnabled && entry->GetType() != zccValue::kText)
                continue;
            zpString text;
            static_cast<const zccValue*>(entry)->GetText(rError, text, 1);
            zccValue* copy = zcvNewValue();
            if (!copy) {
                rError = Raise(3, __LINE__);
                break;
            }
            zpError parsed(0);
            copy->SetFromText(parsed, entry->GetType(), text.GetText(), 0, 0, zccValue::GetDefaultTableNumber());
            zccFormValue* existing = target->GetValue(rError, to, row, false);
            if (parsed.IsError() || rError.IsError() || (existing && !CanOverwrite(target, existing))) {
                delete copy;
                continue;
            }
            target->SetValue(rError, to, row, copy, written, nullptr, 0, 0xFFFF, 0xFF);
            if (rError.IsError())
                break;
            ++mWritten;
            if (s & kClientEntered)
                target->SetValueFlags(rError, to, row, kClientEntered, 0, kClientEntered, 0, nullptr);
            CleanEstimate(target, to, row);
        } else {
            continue;
        }
        if (rError.IsOK() && copyMarks && !(s & kItemized))
            target->SetValueFlags(rError, to, row, uint16_t(s & kFilerBits), 0, kFilerBits, 0, nullptr);
    }
    target->UnlockValues();
    source->UnlockValues();
}
