// Form addresses, other forms' fields, row counts, look-ups, amounts in words and parent outputs.
#include "Src/High/SS/FormCalc/calcCSC2.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "Src/High/CC/CoreCopy/ccFSTSJ.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/FE/FormEng/feOption.h"
#include "Src/High/SS/FormCalc/calcBClk.h"
#include "Src/High/SS/FormCalc/calcCSC1.h"
#include "Src/High/SS/FormCalc/calcIntr.h"
#include "Src/High/SS/FormCalc/calcNFin.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/High/SS/PCodCalc/cpEval.h"
#include "Src/High/SS/PCodCalc/cpUtils.h"
#include "Src/Low/AT/MisAttrb/AttributeUtilities.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pDate.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pFixPoint.h"

// Serves a running form calculation: it turns form addresses into forms, reads and counts what
// those forms hold, tests fields, reports errors and writes a child form's result into its parent.
// Much of the work starts from the current zCalcQueue and its running form, so with no calculation
// running many calls return null, zero or nothing. An address is resolved against the running
// form's key into a full key, which is looked up among the form set's copy lists; the form found
// goes into a shared cache with its template locked. Reads lock, copy and unlock, and hand the
// caller a new zccValue to delete. Errors go to the queue's error list, and its answer 1011 sets a
// process-wide flag instead of ending the run.
static const char kThisFile[] = "calcCSC2";

namespace {

using Key = zCalcCodeSectionCopyList::Key;
// Bytes per level in a Key: eight for the form id, then two for the copy number, low byte first.
// AppendLevel and CopyAt both depend on this layout, and a key's length divided by it gives the
// nesting depth.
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

// The eight id characters carry no terminator of their own, so they are copied into a nine-byte
// buffer and ended with a zero before zctFormID reads them as a string.
zctFormID IDOf(const char id[8])
{
    char text[9];
    std::memcpy(text, id, 8);
    text[8] = 0;
    return zctFormID(text);
}

// Adds one level at the inner end of the key. id must point to eight readable bytes. Copy 300
// (0x012C) is stored as 0x2C, 0x01.
void AppendLevel(Key& key, const char* id, uint16_t copy)
{
    key.insert(key.end(), id, id + 8);
    key.push_back(uint8_t(copy & 0xFF));
    key.push_back(uint8_t(copy >> 8));
}

// Builds the key from the parent chain. The chain is gathered from the form outwards and appended
// in reverse, so the outermost form comes first; that order lets a prefix of a key stand for an
// ancestor. A null form gives an empty key.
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

// Inverse of AppendLevel's two copy bytes: 0x2C, 0x01 reads back as 300. The level must exist in
// the key, as nothing is checked here.
uint16_t CopyAt(const Key& key, size_t level)
{
    return uint16_t(key[level * kLevel + 8] | (key[level * kLevel + 9] << 8));
}

Key CurrentKey()
{
    zCalcQueue* queue = Queue();
    // The copy list's stored key is taken when that list belongs to the running form; otherwise
    // the key is rebuilt from the form's parents.
    if (queue && queue->GetRunningCopyList() && queue->GetRunningCopyList()->GetForm() == queue->GetRunningForm())
        return queue->GetRunningCopyList()->GetKey();
    return KeyOf(RunningForm());
}

// Compares levels as written in the address, so copy 0 and copy 1 differ even where 0 would
// resolve to 1. Both arrays must hold n elements; the caller compares the counts first.
bool SameLevels(const zCalcAddressElement* a, const zCalcAddressElement* b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (std::memcmp(a[i].id, b[i].id, 8) != 0 || a[i].copy != b[i].copy)
            return false;
    return true;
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
    // At the first level, from a current form that is not associated, the form set decides: a
    // single or multi form is the answer, and finding none ends the search. If the set's form is
    // associated, the search goes on among children and ancestors.
    if (start == current && current->GetFormType() != zccForm::kTypeAssociated) {
        // Only an associated form of the set sends the search on below.
        zccForm* f = TopForm(formSet, id, copy);
        const uint16_t type = f != nullptr ? f->GetFormType() : 0;
        if (type == zccForm::kTypeSingle || type == zccForm::kTypeMulti)
            return f;
        if (type != zccForm::kTypeAssociated)
            return nullptr;
    }
    if (zccForm* child = start->FindChildForm(id, copy))
        return child;
    // Below the first level only direct children count. The wider search through ancestors, their
    // children and the form set is for the level that starts at the current form.
    if (start != current)
        return nullptr;
    // The ancestor is matched by id alone; the requested copy number plays no part in this step.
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

// Returns a new number value that the caller must delete; an error while making it is not
// reported.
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

// Looks for the address as seen from this current form. The form belongs in the match because a
// level with copy 0 can take its copy number from the running form, so the same address may mean
// different forms.
bool zCalcFormAddressCache::Find(const zccForm* current, const std::vector<zCalcAddressElement>& levels,
                                 zccForm*& form)
{
    for (int i = 0; i < kRecords; ++i) {
        Record& r = mRecords[i];
        if (r.form == nullptr || r.current != current || r.count != levels.size() ||
            !SameLevels(r.levels, levels.data(), levels.size()))
            continue;
        // The hit moves to the front and the records before it shift back one: a hit at 2 moves
        // records 0 and 1 to 1 and 2. The copy is taken first because the shift overwrites slot i.
        // Recently used addresses thus stay, and the last slot is the one Remember gives up.
        Record hit = r;
        for (int j = i; j > 0; --j)
            mRecords[j] = mRecords[j - 1];
        mRecords[0] = hit;
        form = hit.form;
        return true;
    }
    return false;
}

// Takes over the template lock the caller obtained: when locked is true, the record releases it on
// eviction or on Reset. The caller must not unlock it as well.
void zCalcFormAddressCache::Remember(const zccForm* current, const std::vector<zCalcAddressElement>& levels,
                                     zccForm* form, bool locked)
{
    // An address too deep for a record's array is not cached. No record would then hold the lock,
    // so it is released here at once.
    if (levels.size() > size_t(kMaxLevels)) {
        if (locked && form)
            form->UnlockTemplate();
        return;
    }
    // Must be cleared before a record is written, or the next Reset would return early and leave
    // the record and its lock in place.
    mCleared = false;
    Record& last = mRecords[kRecords - 1];
    // The record in the last slot is about to be overwritten by the shift, so its lock has to be
    // released first; afterwards no pointer to that form would remain here.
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

// Releases each lock the records hold and empties them, so that no record goes on pointing at a
// form. An empty record has a null form, which is what Find skips.
void zCalcFormAddressCache::Reset()
{
    // Every list that goes resets the cache: one already reset has nothing to write.
    if (mCleared)
        return;
    mCleared = true;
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
        // levels doubles as the mark for no match. The loop stops at the first hit, so if an id
        // occurs twice in the chain the outermost one wins.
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
        // No levels in these modes means the current form itself.
        out = current;
        return true;
    }
    if (walk)
        for (; i < levels && j < e.size() && std::memcmp(current.data() + i * kLevel, e[j].id, 8) == 0; ++i, ++j)
            AppendLevel(out, e[j].id, e[j].copy != 0 ? e[j].copy : CopyAt(current, i));
    // Levels past the shared part keep their copy number as written, including 0, since the
    // current chain has nothing to fill in.
    for (; j < e.size(); ++j)
        AppendLevel(out, e[j].id, e[j].copy);
    return true;
}

// The form is found through the copy lists' keys rather than by walking forms. No queue, no
// sections for the form set and no matching list all give null.
zccForm* zCalcFindFormByKey(zccFormSet* formSet, const Key& key, bool anyCopy)
{
    zCalcQueue* queue = Queue();
    if (zCalcFormSetCodeSections* sections = queue ? queue->GetFormSetCodeSections(formSet) : nullptr)
        if (zCalcCodeSectionCopyList* list = sections->FindByKey(key, anyCopy))
            return list->GetForm();
    // Only forms with a copy list are addressed: the calculation knows no other.
    return nullptr;
}

zccForm* zCalcFindFormByAddress(bool anyCopy, const zCalcFormAddress& address)
{
    zccForm* current = RunningForm();
    Key key;
    if (current == nullptr || !zCalcResolveFormAddress(key, address, CurrentKey()))
        return nullptr;
    return zCalcFindFormByKey(current->GetFormSet(), key, anyCopy);
}

// An address without levels means the running form and bypasses the cache. Otherwise the cache is
// asked first, and a form found by look-up is cached with its template locked. A failed search is
// not cached, so a form opened later can still be found. The caller gets no lock of its own to
// release.
zccForm* zCalcGetAddressedForm(const zCalcFormAddress& address)
{
    zccForm* current = RunningForm();
    if (address.levels.empty())
        return current;
    zCalcFormAddressCache& cache = zCalcFormAddressCache::Shared();
    zccForm* form = nullptr;
    if (cache.Find(current, address.levels, form))
        return form;
    form = zCalcFindFormByAddress(false, address);
    if (form != nullptr) {
        zpError locked(0);
        form->LockTemplate(locked);
        // Whether the lock succeeded is passed along so that the cache releases just the locks
        // that were obtained.
        cache.Remember(current, address.levels, form, locked.IsOK());
    }
    return form;
}

// Makes the addressed form exist, creating missing levels from the outside in. If the whole
// address already resolves, nothing is done. rError is left untouched: a level that cannot be
// found or made simply ends the walk, and levels created before it remain.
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
            // The template decides where a missing form is made: single and multi forms in the
            // form set, associated forms under the level reached so far. With no template the type
            // is 0 and nothing is created. A template can come only from a form set, so formSet is
            // not null where CreateForm is called.
            uint16_t type = formTemplate ? formTemplate->GetCopyType() : 0;
            zpError made(0);
            if (type == zccForm::kTypeSingle || type == zccForm::kTypeMulti)
                found = formSet->CreateForm(made, id, e.copy, 0, formTemplate);
            else if (type == zccForm::kTypeAssociated)
                found = at->CreateChildForm(made, id, e.copy, 0, 0, formTemplate, 0);
            // A form can come back together with an error. It is deleted, and found is nulled so
            // that the walk stops instead of going below it.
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

// Answers for the last level of the resolved address, under the parent given by the levels before
// it. The empty-key check comes first because the last ten bytes are read next. A missing template
// or parent counts as 0.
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
    // For templates with this flag the answer is the highest copy number in use, not a count:
    // copies 1 and 5 alone give 5.
    if ((formTemplate->GetFlags() & zccForm::kFlagArrayCopies) != 0)
        return parent ? parent->GetHighestChildCopyNumber(id) : formSet->GetHighestCopyNumber(id);
    zCalcQueue* queue = Queue();
    zCalcFormSetCodeSections* sections = queue ? queue->GetFormSetCodeSections(formSet) : nullptr;
    // The copy lists are counted, not the forms: a form without one is none of the calculation's.
    return sections ? sections->CountByKey(key) : 0;
}

// --- fields ---

namespace {

// Returns a new copy that the caller owns. A bad index is reported through rError, while a failed
// lock or read gives null with rError untouched. Index 0 skips the index check.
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
        // CreateValueCopy may have returned a value along with the error, so it is freed before
        // null is returned.
        delete value;
        return nullptr;
    }
    return value;
}

}  // namespace

// Finds the field by id in the addressed form's template. hint is a field number tried first, and
// it is trusted only if the field there still carries the id; otherwise the template is searched.
// An unknown id gives null without an error.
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
    // The copy is made while the template's fields are still locked, and the unlock follows on
    // success and failure alike.
    zccValue* value = field ? ValueCopy(rError, form, field, index) : nullptr;
    formTemplate->UnlockFields();
    return value;
}

// As the look-up by id, but field is a number; 0 or a number without a field in the template gives
// null.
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

// Reads from the running form's direct parent by field id, without an address or the cache. Errors
// are dropped, and the index is not put through zCalcCheckFieldIndex. The caller owns the result.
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

// kind 1 asks for the first free row, 2 for the last used row and 3 for the number of used rows;
// another kind gives 0. A missing form or template also gives 0 rather than an error, but a failed
// question sets rError and returns null.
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
            // For the last used row the id of a field inside a table answers for its table;
            // the count of used rows takes only a table's own id.
            if (kind == 2 && formTemplate->FindTable(arrayID) == 0 && formTemplate->LockFields().IsOK()) {
                uint16_t field = formTemplate->FindField(arrayID);
                const zctFieldRecord* r = field ? formTemplate->GetField(field) : nullptr;
                // Table 0 stands for no table. The id is then left as given, and GetLastUsedRow is
                // asked with it unchanged.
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

// Looks the key up in a numbered table of the named form's template, or of the running form's
// template when formID is null. No form instance is needed, just the template. Missing tables,
// unreadable keys and keys without an entry all give null.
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
    // The look-up compares raw data, which is meaningful only in the table's input type. A key of
    // another type is therefore written out as text and read back in that type. Its flags are
    // restored afterwards, since the result takes them over.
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

// Names a form from the outermost level inwards, joined by colons. A form DEF without a copy
// number inside ABC copy 2 gives ABC[2]:DEF. A null form gives an empty text.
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
        // Drops the blanks that pad an id. For an id of blanks alone, find_last_not_of returns
        // npos, npos + 1 wraps to 0 and the whole text is erased.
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
// The first two entries are placeholders so that the tens digit can be the index; 10 to 19 come
// from kTeens.
const char* const kTens[] = {"", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

// Spells 0 to 999; a larger n would index past kUnits. 342 splits into 3, 4 and 2 and gives Three
// Hundred Forty Two, 305 gives Three Hundred Five, and 15 takes kTeens[5], Fifteen.
std::string Group(uint32_t n)
{
    if (n == 0)
        return kUnits[0];
    uint32_t h = n / 100, t = (n % 100) / 10, u = n % 10;
    std::string out;
    if (h != 0) {
        out = std::string(kUnits[h]) + " Hundred ";
        if (t == 0 && u == 0) {
            // Even hundreds would otherwise end in a blank, and the caller adds its own.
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

// Writes the amount as dollars in words and cents as a fraction: 1234.50 becomes One Thousand Two
// Hundred Thirty Four Dollars and 50/100. The sign is dropped, so -5 reads like 5. On error out
// stays empty.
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
    // Below one billion the dollars fit 32 bits and the millions are at most 999, the range Group
    // can spell. The test uses the rounded amount, so 999,999,999.995 is refused too if it rounds
    // up.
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
    // The singular is for exactly one dollar; zero dollars takes the plural, as in Zero Dollars
    // and 50/100.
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
    // These bits together with the 0x10 in 0x12 are the combination zCalcTSJTag answers with A.
    if (childTemplate->GetFlags() & zccForm::kFlagAnyFieldItemization)
        flags |= 0x6000;
    zpError locked(0);
    // The child is locked first, then the parent. If the parent's lock fails, the child's must be
    // given back before returning.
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
    // Brings the result to the parent field's type by way of a fixed-point number. The flag byte
    // is saved before and put back after, so the conversion cannot change it. Type 0 leaves the
    // value as it is.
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
    // Scans the child's values for state bits 64 and 4, to carry the way they came about on to the
    // parent field.
    for (uint16_t p = 0; p < child->GetValueCount(); ++p) {
        zccFormValue* v = child->GetValueAt(ignored, p);
        if (v == nullptr)
            continue;
        imported = imported || (v->GetStateFlags() & 64) != 0;
        convertedAny = convertedAny || (v->GetStateFlags() & 4) != 0;
    }
    // Bit 64 outranks bit 4: if the child has values of both sorts, just 64 is passed on.
    flags |= imported ? 64 : convertedAny ? 4 : 0;
    bool write = true;
    zccFormValue* anchor = parent->GetValue(ignored, field, index, true);
    uint16_t state = anchor ? anchor->GetStateFlags() : 0;
    bool has = anchor && (state & zccFormValue::kStateHasValue) != 0;
    // What the parent computed itself stays.
    if (has && (state & 2) != 0 && (state & (0x1000 | 8 | zccFormValue::kStateItemized)) == 0)
        write = false;
    // With no result, a field that is empty or itemized gets an empty value of its own type.
    // Another field is merely cleared by the first SetValue below.
    if (write && value == nullptr && (!has || (state & zccFormValue::kStateItemized) != 0)) {
        value = new zccValue();
        if (value)
            value->SetType(type);
    }
    // The record behind anchor was read under the parent's lock and is not used past this point;
    // state and has hold what was needed from it.
    parent->UnlockValues();
    child->UnlockValues();
    if (!write) {
        delete value;
        return;
    }
    zCalcQueue* queue = Queue();
    zccEventTargetBase* origin = queue ? queue->GetChangeOrigin() : nullptr;
    zpError stored(0);
    // The old content is cleared first, and the new value is stored only if that succeeded.
    parent->SetValue(stored, field, index, nullptr, 0, origin, 0, 0xFFFF, 0xFF);
    if (stored.IsOK() && value != nullptr) {
        parent->SetValue(stored, field, index, value, flags, origin, 0, 0xFFFF, 0xFF);
        // Ownership went to the parent with the call above, so the pointer is cleared and the
        // delete below has nothing to free. If clearing the field failed, the value is still here
        // and gets deleted.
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

// Hands out the elapsed time of the form set's clock as a new value owned by the caller. With no
// queue, running form or clock it sets error 3 and returns null.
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
    // The 4 goes with the ten-thousandths that zCalcSecondsToHours returns; the two must be
    // changed together.
    zpFixPoint hours(int32_t(zCalcSecondsToHours(clock->GetElapsedSeconds())), 4);
    return new zccValue(made, 16, hours, 0);
}

// --- errors ---

namespace {

// Process-wide and sticky: NoteRefusal sets it, and within this code it is cleared only through
// zCalcSetErrorLimitReached.
bool gErrorLimit = false;

// The number of the code section now running, or 0 when none is.
uint16_t RunningSection()
{
    zCalcQueue* queue = Queue();
    zCalcCodeSectionCopy* copy = queue ? queue->GetRunningEntry() : nullptr;
    return copy ? copy->GetSectionNumber() : 0;
}

// A refusal (1011) ends no run: the run goes on, with no further interrupt polls.
void NoteRefusal(const zpError& error)
{
    if (error.GetCode() == 1011) {
        gErrorLimit = true;
        zCalcQueue::SetNoInterrupt(1);
    }
}

// The caller owns the new text value; null means it could not be made.
zccValue* NewText(const char* text)
{
    zpError made(0);
    auto* value = new zccValue(made, zccValue::kText, text, 0);
    if (value && made.IsError()) {
        delete value;
        return nullptr;
    }
    return value;
}

// A null value and a failed read both give an empty text, so callers cannot tell them from a value
// that is really empty.
std::string TextOf(const zccValue* value, uint16_t mode)
{
    if (value == nullptr)
        return std::string();
    zpError read(0);
    zpString text;
    value->GetText(read, text, mode);
    return read.IsOK() ? std::string(text.GetText()) : std::string();
}

// Marks the field, then adds the error for the running section: a numbered message, or the text
// with kind (0, or 36 for the non-interactive errors). Nothing for field 0.
zpError AddFieldErrorOn(zccForm* form, uint16_t section, uint16_t field, uint16_t index, uint16_t kind,
                        uint16_t message, const std::string& text, uint16_t errorNumber,
                        const zCalcRelatedFields& related)
{
    zCalcQueue* queue = Queue();
    zCalcErrorList* errors = queue ? queue->GetErrorList() : nullptr;
    // Having an error list implies having a queue, which is why queue is used below without
    // another check.
    if (field == 0 || form == nullptr || errors == nullptr)
        return 0;
    zpError marked(0);
    form->SetValueFlags(marked, field, index, 0, 128, 0, 128, queue->GetChangeOrigin());
    NoteRefusal(marked);
    // A refusal while marking does not stop the report; another failure does, and then no error is
    // added to the list.
    if (marked.IsError() && marked.GetCode() != 1011)
        return marked;
    zpError added(0);
    // A nonzero message number takes precedence, and kind and text are then ignored.
    if (message != 0) {
        errors->AddMessageError(added, form, field, index, message, section);
    } else {
        zpString own;
        own.Assign(text.c_str());
        errors->AddError(added, form, field, index, kind, own, section);
    }
    NoteRefusal(added);
    if (added.IsOK() || added.GetCode() == 1011)
        errors->SetLastErrorDetails(form, field, index, errorNumber, related);
    return added;
}

zpError AddFieldError(uint16_t field, uint16_t index, uint16_t kind, uint16_t message, const std::string& text,
                      uint16_t errorNumber, const zCalcRelatedFields& related)
{
    return AddFieldErrorOn(RunningForm(), RunningSection(), field, index, kind, message, text, errorNumber, related);
}

}  // namespace

bool zCalcIsErrorLimitReached() { return gErrorLimit; }
void zCalcSetErrorLimitReached(bool reached) { gErrorLimit = reached; }

namespace {

// Turns 1011 into success for the caller. AddFieldErrorOn has already passed it to NoteRefusal, so
// nothing is lost by dropping it; other errors go through unchanged.
zpError Reported(const zpError& recorded) { return recorded.GetCode() == 1011 ? zpError(0) : recorded; }

}  // namespace

zpError zCalcReportFieldError(uint16_t field, uint16_t index, const char* text, uint16_t errorNumber)
{
    return Reported(AddFieldError(field, index, 0, 0, text ? text : "", errorNumber, {}));
}

// For a form and section named by the caller instead of the running ones. A null text is reported
// as an empty one.
zpError zCalcReportFormFieldError(zccForm* form, uint16_t section, uint16_t field, uint16_t index, const char* text,
                                  uint16_t errorNumber)
{
    return Reported(AddFieldErrorOn(form, section, field, index, 0, 0, text ? text : "", errorNumber, {}));
}

zpError zCalcReportNonInteractiveError(uint16_t field, uint16_t index, const char* text, uint16_t errorNumber)
{
    return Reported(AddFieldError(field, index, 36, 0, text ? text : "", errorNumber, {}));
}

// Reports with kind 36 like the non-interactive errors, but takes its text from a value and also
// hands the related fields to the error list. A null message gives an empty text.
zpError zCalcReportExtendedError(uint16_t field, uint16_t index, const zccValue* message,
                                 const zCalcRelatedFields& related, uint16_t errorNumber)
{
    return Reported(AddFieldError(field, index, 36, 0, TextOf(message, 1), errorNumber, related));
}

void zCalcReportAssignOverflow(zpError& rError, uint16_t field, uint16_t index, zccValue* value)
{
    rError = 0;
    zCalcQueue* queue = Queue();
    zccForm* form = RunningForm();
    // The running form comes from the queue, so a form that is not null means the queue exists and
    // can be asked for the copy list.
    zCalcCodeSectionCopyList* list = form != nullptr ? queue->FindCopyList(form) : nullptr;
    zpError report(0);
    // The form's own copy list reports when there is one; otherwise the static version is used
    // with the queue's error list, which may be null.
    if (list != nullptr)
        list->ReportAssignError(rError, form, RunningSection(), field, index, value, report);
    else
        zCalcCodeSectionCopyList::ReportAssignError(rError, queue != nullptr ? queue->GetErrorList() : nullptr, form,
                                                    RunningSection(), field, index, value, report);
    if (rError.GetCode() == 1011) {
        // The list is full: the run goes on, reporting nothing more.
        NoteRefusal(rError);
        rError = 0;
    }
}

// --- field tests ---

namespace {

bool Compare(uint16_t code, const zccValue* a, const zccValue* b)
{
    zpError compared(0);
    return zcpEvaluator::OperatorCompare(compared, code, a, b);
}

bool IsZero(const zccValue* a)
{
    zpError read(0);
    return zcpEvaluator::GetShort(read, a) == 0;
}

// min(a, b) <= v <= max(a, b).
bool Between(const zccValue* v, const zccValue* a, const zccValue* b)
{
    if (Compare(1, a, b))
        std::swap(a, b);
    return Compare(3, v, a) && Compare(4, v, b);
}

// Strips blanks at both ends; tabs and other white space stay. A text of blanks alone becomes
// empty, a case handled apart because there is no first character to count from.
std::string Trimmed(std::string text)
{
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Ignores case and surrounding blanks, so " nra " matches NRA.
bool IsOneOf(const std::string& text, const char* one, const char* other)
{
    std::string t = Trimmed(text);
    return strcasecmp(t.c_str(), one) == 0 || strcasecmp(t.c_str(), other) == 0;
}

bool IsSsn(const std::string& text)
{
    zpError checked(0);
    if (zccValue::IsSsnText(checked, text.c_str(), 1))
        return true;
    // An input mask: nine digits in it.
    size_t digits = size_t(std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }));
    return digits == 9 && zccValue::IsSsnText(checked, text.c_str(), 0);
}

bool IsDateText(const std::string& text)
{
    zpError checked(0);
    InputFormat_t matched{};
    return zccValue::IsDateText(checked, text.c_str(), 4, matched, 0);
}

// The value re-read as a date from its text (null when it is no date).
std::unique_ptr<zccValue> AsDate(const zccValue* value)
{
    std::string text = TextOf(value, 3);
    if (!IsDateText(text))
        return nullptr;
    auto date = std::make_unique<zccValue>();
    zpError parsed(0);
    date->SetFromText(parsed, 4, text.c_str(), 0, 0, zccValue::GetDefaultTableNumber());
    if (parsed.IsError())
        return nullptr;
    return date;
}

// A date value by the pseudo-calc check; a text when it reads as a date.
bool IsValidDate(const zccValue* v)
{
    if (v->GetType() == zccValue::kText)
        return IsDateText(TextOf(v, 3));
    return Compare(9, v, nullptr);
}

// day is written even when the read fails, so it may be used only if the result is true.
bool DateOf(const zccValue* value, uint32_t& day)
{
    zpError read(0);
    zpDate date;
    value->GetDate(read, date);
    day = date.GetJulianDay();
    return read.IsOK();
}

// Tests 11 and 12: 14 when a is after b; else whether a whole year lies between the day after a and b.
uint16_t HoldingPeriod(const zccValue* a, const zccValue* b, bool longTerm)
{
    uint32_t from = 0, to = 0;
    if (!DateOf(a, from) || !DateOf(b, to))
        return 0;
    // An unreadable date has already returned 0 above, which passes the test. Counting starts the
    // day after a: from 10 March 2001, one year is reached on 11 March 2002, not on 10 March. Kind
    // 16 then means the year was missing where it was required, 15 that it was reached where it
    // must not be.
    if (from > to)
        return 14;
    uint16_t years = zpDate(from + 1).YearsBetween(zpDate(to));
    if (longTerm)
        return years >= 1 ? 0 : 16;
    return years == 0 ? 0 : 15;
}

// Without a form engine or options the answer is yes, so test 23 fails only on an explicit setting
// of 0.
bool NonFinalFormsAllowed()
{
    zfeProgramOptions* options = gFormEngine ? gFormEngine->GetProgramOptions() : nullptr;
    return options == nullptr || options->GetAllowNonFinalFormConversions() != 0;
}

}  // namespace

// Returns 0 when the test passes, otherwise the number of the message to report. A missing operand
// mostly counts as passed, so an empty field draws no complaint except in test 1, which demands a
// value. rError is set by the arithmetic tests 24 to 27.
uint16_t zCalcEvaluateFieldTest(zpError& rError, uint16_t test, const zccValue* v, const zccValue* a,
                                const zccValue* b)
{
    switch (test) {
    case 1: return v ? 0 : 27;
    case 2: return v ? 2 : 0;
    // A zero limit gets a message of its own: a failed comparison gives 6 when a is zero and 8
    // otherwise. Tests 4 to 6 choose in the same way.
    case 3: return !v || !a || Compare(1, v, a) ? 0 : IsZero(a) ? 6 : 8;
    case 4: return !v || !a || Compare(2, v, a) ? 0 : IsZero(a) ? 5 : 9;
    case 5: return !v || !a || Compare(3, v, a) ? 0 : IsZero(a) ? 4 : 8;
    case 6: return !v || !a || Compare(4, v, a) ? 0 : IsZero(a) ? 7 : 9;
    case 7: return !v || !a || Compare(5, v, a) ? 0 : 10;
    case 8: return !v || !a || Compare(6, v, a) ? 0 : 10;
    case 9: {
        if (!v || !a || !b)
            return 0;
        if (a->GetType() == zccValue::kText && b->GetType() != zccValue::kText) {
            // Text bounds are read in the field's own type.
            zpError converted(0);
            // Both converted bounds are new values; the unique_ptrs free them when the case
            // returns.
            std::unique_ptr<zccValue> low(zcpEvaluator::ConvertValue(converted, v->GetType(), a));
            std::unique_ptr<zccValue> high(zcpEvaluator::ConvertValue(converted, v->GetType(), b));
            return Between(v, low.get(), high.get()) ? 0 : 13;
        }
        return Between(v, a, b) ? 0 : 13;
    }
    case 10: return !v || IsValidDate(v) ? 0 : 12;
    case 11:
    case 12: return !v || !a || !b ? 0 : HoldingPeriod(a, b, test == 12);
    case 13: return !v || !a || Compare(4, v, a) ? 0 : 17;
    case 14: {
        if (!v)
            return 0;
        std::string text = TextOf(v, 3);
        return IsSsn(text) || IsOneOf(text, "Applied For", "NRA") ? 0 : 18;
    }
    case 15: return !v || IsValidDate(v) || IsOneOf(TextOf(v, 3), "Inherited", "Various") ? 0 : 19;
    case 16:
    case 17: {
        if (!v || !a || !b)
            return 0;
        std::unique_ptr<zccValue> from = AsDate(a), to = AsDate(b);
        return Between(v, from.get(), to.get()) ? 0 : test == 16 ? 20 : 21;
    }
    case 18: {
        if (!v)
            return 0;
        // Accepts 0 to 100, both ends included.
        std::unique_ptr<zccValue> none(NewInteger(0)), all(NewInteger(100));
        return Compare(3, v, none.get()) && Compare(4, v, all.get()) ? 0 : 22;
    }
    case 19:
    case 20:
    // The message follows the test number: 19, 20 and 21 give 23, 24 and 25.
    case 21: return !v || !a || Compare(6, v, a) ? 0 : uint16_t(test + 4);
    case 22: {
        if (!v || !a || !b)
            return 0;
        zpError subtracted(0);
        std::unique_ptr<zccValue> difference(zcpEvaluator::OperatorMath(subtracted, 2, v, a));
        // The difference between v and a may be at most b: with 120, 100 and 15 it is 20, and the
        // test answers 26.
        return Compare(4, difference.get(), b) ? 0 : 26;
    }
    case 23: return NonFinalFormsAllowed() ? 0 : 35;
    case 24:
    case 25:
    case 26:
    case 27: {
        if (!a || !b)
            return 0;
        zpError computed(0);
        // Tests 24 to 27 run operators 1 to 4 on a and b for the error alone, so the result is
        // deleted at once. The error is returned in rError and also mapped to a message kind.
        delete zcpEvaluator::OperatorMath(computed, uint16_t(test - 23), a, b);
        if (computed.IsError())
            rError = computed;
        return zCalcCodeSectionCopyList::MapErrorCodeToKind(computed.GetCode());
    }
    case 28: return !v || (v->GetType() == zccValue::kCreditCard && v->HasCompleteCardNumber()) ? 0 : 37;
    default: return 0;
    }
}

// Runs one test on a field of the running form and reports a failure against it. True means
// passed, or that no form is running. False with rError set can also mean that the index was
// refused before testing.
bool zCalcRunFieldTest(zpError& rError, uint16_t field, uint16_t index, uint16_t test, const zccValue* a,
                       const zccValue* b)
{
    rError = 0;
    zccForm* form = RunningForm();
    if (form == nullptr)
        return true;
    // The test works on a copy, so no values stay locked while errors are reported. An empty or
    // unreadable field arrives as null.
    std::unique_ptr<zccValue> v(ValueCopy(rError, form, field, index));
    if (rError.IsError())
        return false;
    zpError operation(0);
    uint16_t kind = zCalcEvaluateFieldTest(operation, test, v.get(), a, b);
    if (kind != 0) {
        uint16_t errorNumber = 0;
        if (kind == zCalcErrorList::kMessageNotApproved) {
            // The section's result is not final until a run passes the test.
            rError = zCalcFormNotFinalPersist::Mark(form, RunningSection(), true);
            errorNumber = 1;
        }
        // The failure is reported even if marking the form as not final went wrong. rError keeps
        // the first trouble in this order: the marking, the reporting, then the operation itself.
        zpError added = Reported(AddFieldError(field, index, 0, kind, std::string(), errorNumber, {}));
        if (rError.IsOK())
            rError = added;
    }
    if (rError.IsOK())
        rError = operation;
    return kind == 0;
}

// --- how values came about ---

uint16_t zCalcGetFieldStateFlags(const zCalcFormAddress& address, uint16_t field, uint16_t index, bool withEmpty)
{
    zccForm* form = zCalcGetAddressedForm(address);
    if (form == nullptr)
        return 0;
    zpError locked(0);
    form->LockValues(locked);
    if (locked.IsError())
        return 0;
    zpError read(0);
    zccFormValue* record = form->GetValue(read, field, index, withEmpty);
    uint16_t flags = read.IsOK() && record ? record->GetStateFlags() : 0;
    form->UnlockValues();
    return flags;
}

bool zCalcIsUserEntered(const zCalcFormAddress& address, uint16_t field, uint16_t index)
{
    uint16_t flags = zCalcGetFieldStateFlags(address, field, index, false);
    if ((flags & zccFormValue::kStateHasValue) == 0)
        return false;
    // A value without bit 2 counts as entered. With bit 2 it counts only if bit 8 or the itemized
    // bit is set too: 2 alone gives false, 2 with 8 gives true.
    return (flags & (8 | zccFormValue::kStateItemized)) != 0 || (flags & 2) == 0;
}

bool zCalcIsOverridden(const zCalcFormAddress& address, uint16_t field, uint16_t index)
{
    return (zCalcGetFieldStateFlags(address, field, index, true) & 8) != 0;
}

bool zCalcIsConverted(const zCalcFormAddress& address, uint16_t field, uint16_t index, uint16_t mode)
{
    // Mode 1 asks for bit 0x100, other modes for bit 4.
    return (zCalcGetFieldStateFlags(address, field, index, true) & (mode == 1 ? 0x100 : 4)) != 0;
}

bool zCalcIsTSJFeatureOn()
{
    zCalcQueue* queue = Queue();
    // The callback can only turn the feature on: an answer other than 1 leaves the decision to the
    // form set.
    zCalcQueue::UserPoll callback = queue ? queue->GetTSJFeatureCallback() : nullptr;
    if (callback != nullptr && callback() == 1)
        return true;
    // Else the current form's form set answers by its own setting.
    zccForm* form = RunningForm();
    zpError asked(0);
    return form != nullptr && zccGetFormSetTSJSetting(asked, form->GetFormSet()) != 0;
}

// --- cards and pick lists ---

namespace {

// Holds the addressed form's values locked while a query reads one of its records.
class LockedRecord {
public:
    LockedRecord(zpError& rError, const zCalcFormAddress& address, uint16_t field, uint16_t index)
        : mForm(zCalcGetAddressedForm(address))
    {
        if (mForm == nullptr)
            return;
        mForm->LockValues(rError);
        if (rError.IsError()) {
            // Clearing mForm tells the destructor that there is no lock to release, and makes the
            // getters answer null.
            mForm = nullptr;
            return;
        }
        zpError read(0);
        mRecord = mForm->GetValue(read, field, index, true);
        // A failed read drops the record but keeps the form, which is still locked and must be
        // unlocked.
        if (read.IsError())
            mRecord = nullptr;
    }
    ~LockedRecord()
    {
        if (mForm)
            mForm->UnlockValues();
    }
    LockedRecord(const LockedRecord&) = delete;
    LockedRecord& operator=(const LockedRecord&) = delete;

    zccForm* GetForm() const { return mForm; }
    zccFormValue* GetRecord() const { return mRecord; }
    // The record's value when it holds one.
    const zccFormValue* GetValue() const
    {
        return mRecord && mRecord->HasStateFlags(zccFormValue::kStateHasValue) ? mRecord : nullptr;
    }

private:
    zccForm* mForm;
    zccFormValue* mRecord = nullptr;
};

}  // namespace

zccValue* zCalcGetCardType(zpError& rError, const zCalcFormAddress& address, uint16_t field, uint16_t index)
{
    LockedRecord at(rError, address, field, index);
    // A form that cannot be locked is the run's error, with no result.
    if (rError.IsError())
        return nullptr;
    // The two empty cases differ: no record at all gives the text Unknown, while a record without
    // a value, or with the no-card-check flag, gives null.
    if (at.GetRecord() == nullptr)
        return NewText("Unknown");
    const zccFormValue* value = at.GetValue();
    if (value == nullptr || (value->GetFlags() & zccValue::kFlagNoCardCheck) != 0)
        return nullptr;
    zpError read(0);
    zpString text;
    static_cast<const zccValue*>(value)->GetText(read, text, 1);
    return NewText(read.IsOK() ? zccValue::CardTypeName(text) : "Unknown");
}

bool zCalcIsCardTokenized(zpError& rError, const zCalcFormAddress& address, uint16_t field, uint16_t index)
{
    LockedRecord at(rError, address, field, index);
    const zccFormValue* value = at.GetValue();
    if (value == nullptr)
        return false;
    // The flag is tested first, so the text is read only for values that do not carry it.
    return (value->GetFlags() & zccValue::kFlagNoCardCheck) != 0 ||
           zccValue::StartsWithNineDigit(TextOf(value, 1).c_str());
}

bool zCalcIsCardComplete(zpError& rError, const zCalcFormAddress& address, uint16_t field, uint16_t index)
{
    LockedRecord at(rError, address, field, index);
    const zccFormValue* value = at.GetValue();
    return value != nullptr && value->GetType() == zccValue::kCreditCard && value->HasCompleteCardNumber();
}

zccValue* zCalcGetPickListDescription(zpError& rError, const zCalcFormAddress& address, uint16_t field,
                                      uint16_t index)
{
    LockedRecord at(rError, address, field, index);
    const zccFormValue* value = at.GetValue();
    zctForm* formTemplate = at.GetForm() ? at.GetForm()->GetFormTemplate() : nullptr;
    if (value == nullptr || formTemplate == nullptr)
        return nullptr;
    zpError named(0);
    zctFormID id;
    at.GetForm()->GetFieldIDByNumber(named, field, id);
    if (named.IsError())
        return nullptr;
    zpString choice, description;
    // Pick list entries are looked up by the value's text. AttributeUtilities reports trouble by
    // throwing, and the catch turns it into the error objects used here.
    choice.Assign(TextOf(value, 3).c_str());
    try {
        AttributeUtilities::FieldScope scope(formTemplate, id);
        AttributeUtilities::GetPickListText(scope, choice, description);
    } catch (const zpExceptionBase& e) {
        // No pick list (no flag, no attribute, no entry for the field) or no choice for the
        // value gives no result; any other failure of the look-up is the run's.
        const Error_t_t code = e.GetErrorCode();
        if (code != 200 && code != 202 && code != 503)
            rError = zpError(e);
        return nullptr;
    }
    return NewText(description.GetText());
}

// --- taxpayer, spouse and joint ---

const char* zCalcTSJTag(uint16_t flags)
{
    if ((flags & 0x6010) == 0x6010)
        return "A";
    if (flags & 0x2000)
        return "S";
    if (flags & 0x4000)
        return "J";
    return "T";
}

namespace {

// Returns a new value owned by the caller. Only types 10 to 20 are halved, on their raw data; a
// value of another type is copied whole. Raw 101 gives 50 and -5 gives -2.
zccValue* Half(const zccValue& amount)
{
    auto* half = new zccValue(amount);
    if (half && amount.GetType() >= 10 && amount.GetType() <= 20)
        half->SetRawData(uint32_t(int32_t(amount.GetData()) / 2));  // toward zero
    return half;
}

// The taxpayer's or the spouse's total of the amount's itemization; the look-up's errors are the run's.
zccValue* ItemizedTotal(zpError& rError, zccForm* form, uint16_t field, uint16_t index, const char* totalID)
{
    zpError found(0);
    zccForm* itemization = form->FindItemization(field, index, found);
    if (found.IsError()) {
        rError = found;
        return nullptr;
    }
    // An amount without an itemization is no error: the result is null and rError stays as it was.
    if (itemization == nullptr)
        return nullptr;
    zpError read(0);
    itemization->LockValues(read);
    if (read.IsError()) {
        rError = read;
        return nullptr;
    }
    zccValue* total = itemization->CreateValueCopyByID(read, zctFormID(totalID), index, false);
    itemization->UnlockValues();
    if (read.IsError()) {
        delete total;
        rError = read;
        return nullptr;
    }
    return total;
}

}  // namespace

// Mode 126 gives the taxpayer's share, 127 the spouse's, 128 the whole amount and 129 the tag
// letter. For an amount of 100, 0x4000 gives each side 50, 0x2000 gives null for 126 and 100 for
// 127, and no bits give 100 for 126 and null for 127. The caller owns the result.
zccValue* zCalcGetTSJAmount(zpError& rError, uint16_t mode, const zCalcFormAddress& address, uint16_t tagField,
                            uint16_t amountField, uint16_t index)
{
    zpError locked(0);
    LockedRecord amount(locked, address, amountField, index);
    if (locked.IsError())
        rError = locked;
    zccForm* form = amount.GetForm();
    uint16_t flags = 0;
    // The tag may sit in another field of the same form, so its record can be read under the lock
    // that amount already holds. When both numbers agree, the amount's own record is used.
    if (form && tagField != amountField) {
        zpError read(0);
        zccFormValue* tag = form->GetValue(read, tagField, index, true);
        flags = read.IsOK() && tag ? tag->GetStateFlags() : 0;
    } else if (amount.GetRecord()) {
        flags = amount.GetRecord()->GetStateFlags();
    }
    const char* tag = zCalcTSJTag(flags);
    // Answered before the value is looked at, so an amount without a value still has a tag. With
    // no record the answer is T.
    if (mode == 129)
        return NewText(amount.GetRecord() ? tag : "T");
    const zccFormValue* value = amount.GetValue();
    if (value == nullptr)
        return nullptr;
    const bool spouse = (flags & 0x2000) != 0, split = (flags & 0x4000) != 0;
    if (mode == 128)
        return new zccValue(*value);
    // The tag A means that the shares are not derived from the amount itself but read from the
    // totals of its itemization.
    if (*tag == 'A')
        return ItemizedTotal(rError, form, amountField, index, mode == 126 ? "TPTOTAL" : "SPTOTAL");
    if (mode == 126) {
        if (spouse && !split)
            return nullptr;
        return split ? Half(*value) : new zccValue(*value);
    }
    if (mode == 127) {
        if (!spouse && !split)
            return nullptr;
        return spouse ? new zccValue(*value) : Half(*value);
    }
    return nullptr;
}
