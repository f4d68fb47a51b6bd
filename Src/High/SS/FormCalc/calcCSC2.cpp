// Form addresses, other forms' fields, row counts, look-ups, amounts in words and parent outputs.
#include "Src/High/SS/FormCalc/calcCSC2.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/FormCalc/calcBClk.h"
#include "Src/High/SS/FormCalc/calcIntr.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/High/SS/PCodCalc/cpUtils.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pFixPoint.h"

static const char kThisFile[] = "calcCSC2";

namespace {

using Key = zCalcCodeSectionCopyList::Key;
constexpr size_t kLevel = 10;

zpError Raise(Error_t_t code, uint32_t line)
{
    return zpError(zpExceptionBase(code, kThisFile, line, false));
}

zCalcQueue* Queue() { return zCalcQueue::GetCurrent(); }
zccForm* RunningForm()
{
    zCalcQueue* queue = Queue();
    return queue ? queue->GetRunningForm() : nullptr;
}

zctFormID IDOf(const char id[8])
{
    char text[9];
    std::memcpy(text, id, 8);
    text[8] = 0;
    return zctFormID(text);
}

void AppendLevel(Key& key, const char* id, uint16_t copy)
{
    key.insert(key.end(), id, id + 8);
    key.push_back(uint8_t(copy & 0xFF));
    key.push_back(uint8_t(copy >> 8));
}

Key KeyOf(const zccForm* form)
{
    Key key;
    std::vector<const zccForm*> chain;
    for (const zccForm* f = form; f != nullptr; f = f->GetParentForm())
        chain.push_back(f);
    for (size_t i = chain.size(); i-- > 0;)
        AppendLevel(key, chain[i]->GetFormID().GetChars(), chain[i]->GetCopyNumber());
    return key;
}

uint16_t CopyAt(const Key& key, size_t level)
{
    return uint16_t(key[level * kLevel + 8] | (key[level * kLevel + 9] << 8));
}

Key CurrentKey()
{
    zCalcQueue* queue = Queue();
    if (queue && queue->GetRunningCopyList() && queue->GetRunningCopyList()->GetForm() == queue->GetRunningForm())
        return queue->GetRunningCopyList()->GetKey();
    return KeyOf(RunningForm());
}

bool SameLevels(const zCalcAddressElement* a, const zCalcAddressElement* b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (std::memcmp(a[i].id, b[i].id, 8) != 0 || a[i].copy != b[i].copy)
            return false;
    return true;
}

bool Matches(const zccForm* form, const char* id, uint16_t copy, bool anyCopy)
{
    return std::memcmp(form->GetFormID().GetChars(), id, 8) == 0 && (anyCopy || form->GetCopyNumber() == copy);
}

// A form of the form set by its key, walking the form tree.
zccForm* WalkKey(zccFormSet* formSet, const Key& key, bool anyCopy)
{
    size_t levels = key.size() / kLevel;
    if (formSet == nullptr || levels == 0)
        return nullptr;
    zccForm* at = nullptr;
    for (size_t l = 0; l < levels; ++l) {
        const char* id = reinterpret_cast<const char*>(key.data() + l * kLevel);
        bool any = anyCopy && l + 1 == levels;
        uint16_t copy = CopyAt(key, l);
        zccForm* next = nullptr;
        if (at == nullptr) {
            for (uint16_t i = 0; i < formSet->GetFormCount() && next == nullptr; ++i) {
                auto* f = static_cast<zccForm*>(formSet->GetFormAt(i));
                if (f && f->GetParentForm() == nullptr && Matches(f, id, copy, any))
                    next = f;
            }
        } else {
            for (uint16_t i = 0; i < at->GetChildCount() && next == nullptr; ++i) {
                auto* f = static_cast<zccForm*>(at->GetChildAt(i));
                if (f && Matches(f, id, copy, any))
                    next = f;
            }
        }
        if (next == nullptr)
            return nullptr;
        at = next;
    }
    return at;
}

// The form set's form with the id and copy number, by its own type: 1 or 2, or 4 (-1: none).
zccForm* TopForm(zccFormSet* formSet, const zctFormID& id, uint16_t copy)
{
    return formSet ? static_cast<zccForm*>(formSet->FindForm(id.GetChars(), copy)) : nullptr;
}

// The form for one level of an address, seen from start.
zccForm* FindLevelForm(zccForm* start, zccForm* current, const zctFormID& id, uint16_t copy)
{
    zccFormSet* formSet = current ? current->GetFormSet() : nullptr;
    if (start == nullptr)
        return nullptr;
    if (start == current && current->GetFormType() != zccForm::kTypeAssociated) {
        if (zccForm* f = TopForm(formSet, id, copy)) {
            uint16_t type = f->GetFormType();
            if (type == zccForm::kTypeSingle || type == zccForm::kTypeMulti)
                return f;
            if (type != zccForm::kTypeAssociated)
                return nullptr;
        }
    }
    if (zccForm* child = start->FindChildForm(id, copy))
        return child;
    if (start != current)
        return nullptr;
    if (zccForm* self = start->FindAncestorByID(id))
        return self;
    for (zccForm* a = start->GetParentForm(); a != nullptr; a = a->GetParentForm())
        if (zccForm* child = a->FindChildForm(id, copy))
            return child;
    if (zccForm* f = TopForm(formSet, id, copy)) {
        uint16_t type = f->GetFormType();
        if (type == zccForm::kTypeSingle || type == zccForm::kTypeMulti)
            return f;
    }
    return nullptr;
}

zccValue* NewInteger(uint32_t n)
{
    zpError made(0);
    return new zccValue(made, zccValue::kNumber, n, 0);
}

}  // namespace

// --- the cache ---

zCalcFormAddressCache& zCalcFormAddressCache::Shared()
{
    static zCalcFormAddressCache cache;
    return cache;
}

bool zCalcFormAddressCache::Find(const zccForm* current, const std::vector<zCalcAddressElement>& levels,
                                 zccForm*& form)
{
    for (int i = 0; i < kRecords; ++i) {
        Record& r = mRecords[i];
        if (r.form == nullptr || r.current != current || r.count != levels.size() ||
            !SameLevels(r.levels, levels.data(), levels.size()))
            continue;
        Record hit = r;
        for (int j = i; j > 0; --j)
            mRecords[j] = mRecords[j - 1];
        mRecords[0] = hit;
        form = hit.form;
        return true;
    }
    return false;
}

void zCalcFormAddressCache::Remember(const zccForm* current, const std::vector<zCalcAddressElement>& levels,
                                     zccForm* form, bool locked)
{
    if (levels.size() > size_t(kMaxLevels)) {
        if (locked && form)
            form->UnlockTemplate();
        return;
    }
    Record& last = mRecords[kRecords - 1];
    if (last.locked && last.form)
        last.form->UnlockTemplate();
    for (int j = kRecords - 1; j > 0; --j)
        mRecords[j] = mRecords[j - 1];
    Record& r = mRecords[0];
    r.current = current;
    r.count = uint16_t(levels.size());
    std::copy(levels.begin(), levels.end(), r.levels);
    r.form = form;
    r.locked = locked;
}

void zCalcFormAddressCache::Reset()
{
    for (Record& r : mRecords) {
        if (r.locked && r.form)
            r.form->UnlockTemplate();
        r = Record();
    }
}

void zCalcClearFormAddressCache() { zCalcFormAddressCache::Shared().Reset(); }

// --- resolution ---

bool zCalcResolveFormAddress(Key& out, const zCalcFormAddress& address, const Key& current)
{
    out.clear();
    if (address.mode == 0)
        return false;
    const auto& e = address.levels;
    size_t levels = current.size() / kLevel, i = 0, j = 0;
    bool walk = true;
    if (address.mode >= 3 && !e.empty()) {
        size_t match = levels;
        for (size_t l = 0; l < levels && match == levels; ++l)
            if (std::memcmp(current.data() + l * kLevel, e[0].id, 8) == 0)
                match = l;
        if (match == levels) {
            out = current;  // not in the chain: the address goes on below the current form
            walk = false;
        } else {
            out.assign(current.begin(), current.begin() + long(match * kLevel));
            i = match;
        }
    } else if (address.mode >= 3) {
        out = current;
        return true;
    }
    if (walk)
        for (; i < levels && j < e.size() && std::memcmp(current.data() + i * kLevel, e[j].id, 8) == 0; ++i, ++j)
            AppendLevel(out, e[j].id, e[j].copy != 0 ? e[j].copy : CopyAt(current, i));
    for (; j < e.size(); ++j)
        AppendLevel(out, e[j].id, e[j].copy);
    return true;
}

zccForm* zCalcFindFormByKey(zccFormSet* formSet, const Key& key, bool anyCopy)
{
    zCalcQueue* queue = Queue();
    if (zCalcFormSetCodeSections* sections = queue ? queue->GetFormSetCodeSections(formSet) : nullptr)
        if (zCalcCodeSectionCopyList* list = sections->FindByKey(key, anyCopy))
            return list->GetForm();
    // Forms without calculation code have no copy list.
    return WalkKey(formSet, key, anyCopy);
}

zccForm* zCalcFindFormByAddress(bool anyCopy, const zCalcFormAddress& address)
{
    zccForm* current = RunningForm();
    Key key;
    if (current == nullptr || !zCalcResolveFormAddress(key, address, CurrentKey()))
        return nullptr;
    return zCalcFindFormByKey(current->GetFormSet(), key, anyCopy);
}

zccForm* zCalcGetAddressedForm(const zCalcFormAddress& address)
{
    zccForm* current = RunningForm();
    if (address.levels.empty() || address.mode == 0)
        return current;
    zCalcFormAddressCache& cache = zCalcFormAddressCache::Shared();
    zccForm* form = nullptr;
    if (cache.Find(current, address.levels, form))
        return form;
    form = zCalcFindFormByAddress(false, address);
    if (form != nullptr) {
        zpError locked(0);
        form->LockTemplate(locked);
        cache.Remember(current, address.levels, form, locked.IsOK());
    }
    return form;
}

void zCalcOpenForm(zpError& rError, const zCalcFormAddress& address)
{
    zccForm* current = RunningForm();
    Key key;
    if (current == nullptr || !zCalcResolveFormAddress(key, address, CurrentKey()))
        return;
    zccFormSet* formSet = current->GetFormSet();
    if (zCalcFindFormByKey(formSet, key, false) != nullptr)
        return;
    zctFormSet* setTemplate = formSet ? formSet->GetFormSetTemplate() : nullptr;
    zccForm* at = current;
    for (const zCalcAddressElement& e : address.levels) {
        zctFormID id = IDOf(e.id);
        zccForm* found = FindLevelForm(at, current, id, e.copy);
        if (found == nullptr) {
            zctForm* formTemplate = setTemplate ? setTemplate->FindForm(id) : nullptr;
            uint16_t type = formTemplate ? formTemplate->GetCopyType() : 0;
            zpError made(0);
            if (type == zccForm::kTypeSingle || type == zccForm::kTypeMulti)
                found = formSet->CreateForm(made, id, e.copy, 0, formTemplate);
            else if (type == zccForm::kTypeAssociated)
                found = at->CreateChildForm(made, id, e.copy, 0, 0, formTemplate, 0);
            if (found != nullptr && made.IsError()) {
                zpError ignored(0);
                found->Delete(ignored);
                found = nullptr;
            }
        }
        if (found == nullptr)
            break;  // nothing further down is attempted
        at = found;
    }
    (void)rError;
}

uint16_t zCalcCountCopies(const zCalcFormAddress& address)
{
    zccForm* current = RunningForm();
    Key key;
    if (current == nullptr || !zCalcResolveFormAddress(key, address, CurrentKey()) || key.empty())
        return 0;
    zccFormSet* formSet = current->GetFormSet();
    zctFormID id = IDOf(reinterpret_cast<const char*>(key.data() + key.size() - kLevel));
    zctFormSet* setTemplate = formSet ? formSet->GetFormSetTemplate() : nullptr;
    zctForm* formTemplate = setTemplate ? setTemplate->FindForm(id) : nullptr;
    if (formTemplate == nullptr)
        return 0;
    Key parentKey(key.begin(), key.end() - long(kLevel));
    zccForm* parent = parentKey.empty() ? nullptr : zCalcFindFormByKey(formSet, parentKey, false);
    if (!parentKey.empty() && parent == nullptr)
        return 0;
    if ((formTemplate->GetFlags() & zccForm::kFlagArrayCopies) != 0)
        return parent ? parent->GetHighestChildCopyNumber(id) : formSet->GetHighestCopyNumber(id);
    zCalcQueue* queue = Queue();
    zCalcFormSetCodeSections* sections = queue ? queue->GetFormSetCodeSections(formSet) : nullptr;
    uint16_t counted = sections ? sections->CountByKey(key) : 0;
    if (counted != 0)
        return counted;
    // No copy lists: the forms themselves are counted.
    uint16_t n = 0;
    if (parent) {
        for (uint16_t i = 0; i < parent->GetChildCount(); ++i)
            n += static_cast<zccForm*>(parent->GetChildAt(i))->GetFormID() == id;
    } else {
        for (uint16_t i = 0; i < formSet->GetFormCount(); ++i) {
            auto* f = static_cast<zccForm*>(formSet->GetFormAt(i));
            n += f && f->GetParentForm() == nullptr && f->GetFormID() == id;
        }
    }
    return n;
}

// --- fields ---

namespace {

zccValue* ValueCopy(zpError& rError, zccForm* form, uint16_t field, uint16_t index)
{
    if (index != 0) {
        zCalcCheckFieldIndex(rError, form, field, index);
        if (rError.IsError())
            return nullptr;
    }
    zpError read(0);
    form->LockValues(read);
    if (read.IsError())
        return nullptr;
    zccValue* value = form->CreateValueCopy(read, field, index, false);
    form->UnlockValues();
    if (read.IsError()) {
        delete value;
        return nullptr;
    }
    return value;
}

}  // namespace

zccValue* zCalcGetExternalFieldValueByID(zpError& rError, const char id[8], uint16_t index,
                                         const zCalcFormAddress& address, uint16_t hint)
{
    zccForm* form = zCalcGetAddressedForm(address);
    zctForm* formTemplate = form ? form->GetFormTemplate() : nullptr;
    if (formTemplate == nullptr)
        return nullptr;
    zctFormID fieldID = IDOf(id);
    if (formTemplate->LockFields().IsError())
        return nullptr;
    uint16_t field = 0;
    const zctFieldRecord* hinted = hint ? formTemplate->GetField(hint) : nullptr;
    if (hinted && hinted->GetFieldID() == fieldID)
        field = hint;
    else
        field = formTemplate->FindField(fieldID);
    zccValue* value = field ? ValueCopy(rError, form, field, index) : nullptr;
    formTemplate->UnlockFields();
    return value;
}

zccValue* zCalcGetExternalFieldValueByNumber(zpError& rError, uint16_t field, uint16_t index,
                                             const zCalcFormAddress& address)
{
    zccForm* form = zCalcGetAddressedForm(address);
    zctForm* formTemplate = form ? form->GetFormTemplate() : nullptr;
    if (formTemplate == nullptr || formTemplate->LockFields().IsError())
        return nullptr;
    zccValue* value = field && formTemplate->GetField(field) ? ValueCopy(rError, form, field, index) : nullptr;
    formTemplate->UnlockFields();
    return value;
}

zccValue* zCalcGetLinkedFieldValue(const char id[8], uint16_t index)
{
    zccForm* current = RunningForm();
    zccForm* parent = current ? current->GetParentForm() : nullptr;
    zctForm* formTemplate = parent ? parent->GetFormTemplate() : nullptr;
    if (formTemplate == nullptr || formTemplate->LockFields().IsError())
        return nullptr;
    uint16_t field = formTemplate->FindField(IDOf(id));
    zpError ignored(0);
    zccValue* value = nullptr;
    if (field != 0) {
        parent->LockValues(ignored);
        if (ignored.IsOK()) {
            value = parent->CreateValueCopy(ignored, field, index, false);
            parent->UnlockValues();
        }
    }
    formTemplate->UnlockFields();
    return value;
}

zccValue* zCalcGetRowInfo(zpError& rError, uint16_t kind, const char id[8], zccForm* form)
{
    if (form == nullptr || form->GetFormTemplate() == nullptr)
        return NewInteger(0);
    zctForm* formTemplate = form->GetFormTemplate();
    zctFormID arrayID = IDOf(id);
    zpError asked(0);
    uint16_t n = 0;
    form->LockValues(asked);
    if (asked.IsOK()) {
        if (kind == 1) {
            n = form->GetFirstFreeRowOfArrayID(asked, arrayID);
        } else if (kind == 2 || kind == 3) {
            // The id of a field inside a table answers for its table.
            if (formTemplate->FindTable(arrayID) == 0 && formTemplate->LockFields().IsOK()) {
                uint16_t field = formTemplate->FindField(arrayID);
                const zctFieldRecord* r = field ? formTemplate->GetField(field) : nullptr;
                uint16_t table = r && r->IsInTable() ? formTemplate->GetTableIndexOfField(field) : 0;
                if (table != 0)
                    form->GetFieldArrayID(asked, table, arrayID);
                formTemplate->UnlockFields();
            }
            if (asked.IsOK())
                n = kind == 2 ? form->GetLastUsedRow(asked, arrayID) : form->GetUsedRowCountOfArrayID(asked, arrayID);
        }
        form->UnlockValues();
    }
    if (asked.IsError()) {
        rError = asked;
        return nullptr;
    }
    return NewInteger(n);
}

zccValue* zCalcGetTableValue(const char* formID, uint16_t number, const zccValue* key)
{
    zccForm* current = RunningForm();
    if (key == nullptr || current == nullptr)
        return nullptr;
    zctFormSet* setTemplate = current->GetFormSet() ? current->GetFormSet()->GetFormSetTemplate() : nullptr;
    zctForm* formTemplate = formID ? (setTemplate ? setTemplate->FindForm(IDOf(formID)) : nullptr)
                                   : current->GetFormTemplate();
    if (formTemplate == nullptr)
        return nullptr;
    zpError opened(0);
    zcpLookupTable table(opened, formTemplate, number);
    uint8_t keyType = 0, resultType = 0;
    if (opened.IsError() || !table.GetInputType(keyType) || !table.GetOutputType(resultType))
        return nullptr;
    zccValue converted;
    const zccValue* use = key;
    if (key->GetType() != keyType) {
        zpError parsed(0);
        zpString text;
        key->GetText(parsed, text, 3);
        converted.SetFromText(parsed, keyType, text.GetText(), 0, 0, zccValue::GetDefaultTableNumber());
        if (parsed.IsError())
            return nullptr;
        converted.SetFlagByte(key->GetFlags());
        use = &converted;
    }
    int32_t found = 0;
    if (!table.Lookup(int32_t(use->GetData()), found))
        return nullptr;
    zpError made(0);
    zccValue* result = new zccValue(made, resultType, uint32_t(found), use->GetFlags());
    if (result && made.IsError()) {
        delete result;
        return nullptr;
    }
    return result;
}

std::string zCalcFormAddressText(const zccForm* form)
{
    std::vector<const zccForm*> chain;
    for (const zccForm* f = form; f != nullptr; f = f->GetParentForm())
        chain.push_back(f);
    std::string text;
    for (size_t i = chain.size(); i-- > 0;) {
        char id[9];
        chain[i]->GetFormID().GetText(id);
        std::string level = id;
        level.erase(level.find_last_not_of(' ') + 1);
        if (chain[i]->GetCopyNumber() != 0)
            level += "[" + std::to_string(chain[i]->GetCopyNumber()) + "]";
        text += (text.empty() ? "" : ":") + level;
    }
    return text;
}

// --- amounts in words ---

namespace {

const char* const kUnits[] = {"Zero", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine"};
const char* const kTeens[] = {"Ten",     "Eleven",  "Twelve",    "Thirteen", "Fourteen",
                              "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
const char* const kTens[] = {"", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

std::string Group(uint32_t n)
{
    if (n == 0)
        return kUnits[0];
    uint32_t h = n / 100, t = (n % 100) / 10, u = n % 10;
    std::string out;
    if (h != 0) {
        out = std::string(kUnits[h]) + " Hundred ";
        if (t == 0 && u == 0) {
            out.pop_back();
            return out;
        }
    }
    if (h != 0 && t == 0)
        out += kUnits[u];
    else if (t >= 2)
        out += std::string(kTens[t]) + (u != 0 ? std::string(" ") + kUnits[u] : "");
    else if (t == 0)
        out += u != 0 ? kUnits[u] : "";
    else
        out += kTeens[u];
    return out;
}

}  // namespace

void zCalcSpellAmount(zpError& rError, const zccValue& value, std::string& out)
{
    out.clear();
    zpFixPoint number;
    value.GetFixPoint(rError, number);
    if (rError.IsError())
        return;
    if (number.IsOverflow()) {
        rError = Raise(813, __LINE__);
        return;
    }
    // Whole cents first (halves away from zero), so .995 carries into the dollars.
    double cents = std::round(std::fabs(number.ToDouble()) * 100.0);
    double whole = std::floor(cents / 100.0);
    if (whole >= 1000000000.0) {
        rError = Raise(813, __LINE__);
        return;
    }
    uint32_t w = uint32_t(whole), c = uint32_t(cents - whole * 100.0);
    if (w == 0) {
        out = "Zero ";
    } else {
        uint32_t millions = w / 1000000, thousands = (w % 1000000) / 1000, rest = w % 1000;
        if (millions != 0)
            out += Group(millions) + " Million ";
        if (thousands != 0)
            out += Group(thousands) + " Thousand ";
        if (rest != 0)
            out += Group(rest) + " ";
    }
    out += w == 1 ? "Dollar" : "Dollars";
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, "%02u", c);
    out += std::string(" and ") + fraction + "/100";
}

// --- output to the parent ---

void zCalcOutputToParent(zpError& rError, zccForm* child, zccValue* value)
{
    zccForm* parent = child ? child->GetParentForm() : nullptr;
    zctForm* childTemplate = child ? child->GetFormTemplate() : nullptr;
    if (parent == nullptr || childTemplate == nullptr) {
        delete value;
        return;
    }
    uint16_t field = child->GetParentFieldNumber(), index = child->GetParentFieldIndex();
    uint16_t flags = 0x12;
    if (childTemplate->GetFlags() & zccForm::kFlagAnyFieldItemization)
        flags |= 0x6000;
    zpError locked(0);
    child->LockValues(locked);
    if (locked.IsError()) {
        delete value;
        return;
    }
    parent->LockValues(locked);
    if (locked.IsError()) {
        child->UnlockValues();
        delete value;
        return;
    }
    zpError ignored(0);
    uint8_t type = parent->GetFieldType(ignored, field);
    if (value && type != 0 && value->GetType() != type) {
        zpFixPoint number;
        zpError converted(0);
        value->GetFixPoint(converted, number);
        uint8_t keep = value->GetFlags();
        if (converted.IsOK())
            value->SetFromFixPoint(converted, type, number, zccValue::GetDefaultTableNumber());
        value->SetFlagByte(keep);
    }
    bool imported = false, convertedAny = false;
    for (uint16_t p = 0; p < child->GetValueCount(); ++p) {
        zccFormValue* v = child->GetValueAt(ignored, p);
        if (v == nullptr)
            continue;
        imported = imported || (v->GetStateFlags() & 64) != 0;
        convertedAny = convertedAny || (v->GetStateFlags() & 4) != 0;
    }
    flags |= imported ? 64 : convertedAny ? 4 : 0;
    bool write = true;
    zccFormValue* anchor = parent->GetValue(ignored, field, index, true);
    uint16_t state = anchor ? anchor->GetStateFlags() : 0;
    bool has = anchor && (state & zccFormValue::kStateHasValue) != 0;
    // What the parent computed itself stays.
    if (has && (state & 2) != 0 && (state & (0x1000 | 8 | zccFormValue::kStateItemized)) == 0)
        write = false;
    if (write && value == nullptr && (!has || (state & zccFormValue::kStateItemized) != 0)) {
        value = new zccValue();
        if (value)
            value->SetType(type);
    }
    parent->UnlockValues();
    child->UnlockValues();
    if (!write) {
        delete value;
        return;
    }
    zCalcQueue* queue = Queue();
    zccEventTargetBase* origin = queue ? queue->GetChangeOrigin() : nullptr;
    zpError stored(0);
    parent->SetValue(stored, field, index, nullptr, 0, origin, 0, 0xFFFF, 0xFF);
    if (stored.IsOK() && value != nullptr) {
        parent->SetValue(stored, field, index, value, flags, origin, 0, 0xFFFF, 0xFF);
        value = nullptr;
    }
    delete value;
    (void)rError;  // outputs report nothing
}

// --- billing hours ---

uint32_t zCalcSecondsToHours(uint32_t seconds)
{
    // 64 bits: in 32 the product wraps above 429,496 seconds.
    return uint32_t(uint64_t(seconds) * 10000u / 3600u);
}

zccValue* zCalcBillingClockHours(zpError& rError)
{
    zCalcQueue* queue = Queue();
    zccForm* current = RunningForm();
    zCalcBillingClock* clock = queue && current ? queue->GetBillingClock(current->GetFormSet()) : nullptr;
    if (clock == nullptr) {
        rError = Raise(3, __LINE__);
        return nullptr;
    }
    zpError made(0);
    zpFixPoint hours(int32_t(zCalcSecondsToHours(clock->GetElapsedSeconds())), 4);
    return new zccValue(made, 16, hours, 0);
}
