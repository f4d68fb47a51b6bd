// zccValueForm: aliases, and the alias references a value form keeps.
#include "Src/High/CC/CoreCopy/ccVForm.h"

#include <algorithm>
#include <new>
#include <vector>

#include "Src/High/CC/CoreCopy/ccAlsUt.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFAlias.h"
#include "Src/High/CC/CoreCopy/ccFSAlias.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/Low/CT/CTAlias/ctAdCFil.h"
#include "Src/Low/CT/CTAlias/ctAdFMap.h"
#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pString.h"

static const char kThisFile[] = "Src/High/CC/CoreCopy/ccVFAls";

namespace {

// The caller passes its own __LINE__, so the error points at the place that failed and not at this
// helper.
zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    return zpCodedError(code, kThisFile, line, text);
}

// Loads the aliased-field map for the length of a scope; only a load that
// succeeded is unloaded.
class MapLoad : public ccalias::ScopedMapLoad<zctAliasedFieldMap> {
public:
    explicit MapLoad(zctAliasedFieldMap* map) : ScopedMapLoad(map, false, [] { return zpError(6); }) {}
};

// Null means either that the set is not a value form set or that it has no alias set. Callers take
// both as nothing to do, not as an error.
zccFormSetAlias* AliasOf(zccFormSet* formSet)
{
    zccValueFormSet* set = zccValueFormSet::DynamicCast(formSet);
    return set != nullptr ? set->GetAlias() : nullptr;
}

using ccalias::LastCopy;

// The alias form of aliased at ownPath with copy as its last copy number (one
// level up with flag 1), found or, unless findOnly, made; nullptr when there is
// none. An address that does not check out is no error: that alias is skipped.
zccFormAlias* AliasAt(zpError& rError, zccFormSetAlias* aliasSet, const zctAliasedForm& aliased,
                      const zccCopyPath& ownPath, uint16_t copy, bool findOnly)
{
    zccCopyPath path;
    rError = path.Assign(ownPath, copy);
    if (rError.IsError())
        return nullptr;
    if (aliased.TestFlag1())
        path.RemoveLast();
    zccForm* form = zccFindOrCreateFormAtPath(rError, aliasSet, aliased.GetFormID(), path, findOnly);
    // Null can thus come back with rError OK. Callers move on to the next alias on null and let
    // their loop condition on rError stop them after a real failure.
    if (rError.GetCode() == kccErrAddressCheck) {
        rError = zpError(0);
        return nullptr;
    }
    return rError.IsError() ? nullptr : zccFormAlias::DynamicCast(form);
}

// The forms of formID under the form that (formID, ownPath) addresses in the
// alias set with the id's own level left out; every form of the id when that
// address is empty. An address that names no form gives none (532 included).
std::vector<zccFormBase*> AliasFormsUnder(zpError& rError, zccFormSetAlias* aliasSet, const zctFormID& formID,
                                          const zccCopyPath& ownPath)
{
    std::vector<zccFormBase*> forms;
    zccCopyPath path;
    zpString text;
    rError = path.Assign(ownPath, 0);
    if (rError.IsOK())
        aliasSet->BuildAddressText(rError, text, formID, path, true);
    if (rError.IsError())
        return forms;
    if (text.IsEmpty())
        return aliasSet->GetFormsByFormID(formID);
    zccFormAddress address(rError, aliasSet, text.GetText(), 0, 0);
    zccForm* named = rError.IsOK() ? address.FindForm(rError) : nullptr;
    // Covers both steps above, the parsing of the address and the search for its form. Other
    // errors stay in rError for the caller.
    if (rError.GetCode() == kccErrAddressCheck)
        rError = zpError(0);
    // Looks at direct children only; forms of the same id deeper down are not collected.
    for (uint16_t c = 0; named != nullptr && c < named->GetChildCount(); ++c) {
        zccFormBase* child = named->GetChildAt(c);
        if (child != nullptr && child->GetFormID() == formID)
            forms.push_back(child);
    }
    return forms;
}

// The sibling value forms with a copy number of at least copy, highest first.
std::vector<zccValueForm*> SiblingsFrom(zpMoveableArrayList& siblings, uint16_t copy)
{
    // The pointers are gathered into a separate vector before any work is done, so callers do not
    // walk the sibling list itself while they refresh or detach forms. With copies 2, 5, 3 and 4
    // and a start of 3, the order is 5, 4, 3.
    std::vector<zccValueForm*> forms;
    for (uint16_t i = 0; i < siblings.GetCount(); ++i) {
        auto* form = zccValueForm::DynamicCast(siblings.GetAt(i));
        if (form != nullptr && form->GetCopyNumber() >= copy)
            forms.push_back(form);
    }
    std::stable_sort(forms.begin(), forms.end(),
                     [](const zccValueForm* a, const zccValueForm* b) { return a->GetCopyNumber() > b->GetCopyNumber(); });
    return forms;
}

}  // namespace

// ------------------------------------------------------------ alias references

zccAliasReference::~zccAliasReference()
{
    // Only the list object is deleted. A single form held in mode 0 is not owned and is left
    // alone.
    if (mMode == 1)
        delete static_cast<zpArrayList*>(mPointer);
}

// Counts list slots, including null ones. It is 0 in mode 0 even when a form is held, so code that
// walks a reference has to treat position 0 separately.
uint16_t zccAliasReference::GetCount() const
{
    return mMode == 1 ? static_cast<zpArrayList*>(mPointer)->GetCount() : 0;
}

// Position 0 means the single form of mode 0, and position n means list slot n - 1 of mode 1.
// Asking for the kind the reference does not hold gives null.
zccForm* zccAliasReference::GetFormAt(uint16_t position) const
{
    if (position == 0)
        return mMode == 0 ? static_cast<zccForm*>(mPointer) : nullptr;
    if (mMode != 1)
        return nullptr;
    return static_cast<zccForm*>(static_cast<zpArrayList*>(mPointer)->GetAt(static_cast<uint16_t>(position - 1)));
}

// A reference holds either one form or a list, and the first non-zero position decides for the
// list. There is no way back to mode 0, even when every slot has been set to null.
void zccAliasReference::SetForm(zpError& rError, zccForm* form, uint16_t position)
{
    if (rError.IsError())
        return;
    if (position == 0) {
        if (mMode == 1) {
            rError = Coded(6, __LINE__, "position 0 of an alias reference that holds a list");
            return;
        }
        mPointer = form;
        return;
    }
    if (mMode == 0) {
        // The held form has no copy position, so it cannot be moved into a list. Setting position
        // 0 to null first makes the switch possible.
        if (mPointer != nullptr) {
            rError = Coded(6, __LINE__, "a copy position of an alias reference that holds a single form");
            return;
        }
        auto* list = new (std::nothrow) zpArrayList(false, 4, 4);
        if (list == nullptr) {
            rError = Coded(3, __LINE__, "no memory for an alias reference list");
            return;
        }
        mPointer = list;
        mMode = 1;
    }
    auto* list = static_cast<zpArrayList*>(mPointer);
    // Pads with nulls so that the slot exists. Position 3 on an empty list appends three nulls and
    // then fills index 2, leaving positions 1 and 2 empty; readers must expect null slots.
    while (list->GetCount() < position) {
        rError = list->Append(nullptr);
        if (rError.IsError())
            return;
    }
    rError = list->SetAt(static_cast<uint16_t>(position - 1), form);
}

// The cast is unchecked, so a reference read through this method must hold only zccFormAlias
// objects.
zccFormAlias* zccAliasReference::GetAt(uint16_t position) const
{
    return static_cast<zccFormAlias*>(GetFormAt(position));
}

void zccAliasReference::Set(zpError& rError, zccFormAlias* aliasForm, uint16_t position)
{
    SetForm(rError, aliasForm, position);
}

// ------------------------------------------------------------------ the map

void zccValueForm::LoadAliasMap(zpError& rError)
{
    if (rError.IsError())
        return;
    if (GetFormTemplate() == nullptr) {
        rError = Coded(501, __LINE__, "an alias map needs the form's template");
        return;
    }
    zccValueFormSet* set = zccValueFormSet::DynamicCast(GetFormSet());
    zctAliasCacheFile* cache = set != nullptr ? set->GetAliasCache() : nullptr;
    // Without a cache the old references are dropped too, whereas the missing template above and a
    // failed lookup below leave the current map and references in place.
    if (cache == nullptr) {
        FreeAliasReferences();
        mAliasMap = nullptr;
        rError = Coded(6, __LINE__, "the form set has no alias cache");
        return;
    }
    zctAliasedFieldMap* map = cache->FindAliasedFieldMap(rError, GetFormID());
    if (rError.IsError())
        return;
    // Asked again for the map it holds: the registrations stay, so that they
    // can still be detached (a fresh set of references comes with RefreshAliases).
    if (map != nullptr && map == mAliasMap && mAliasReferences != nullptr)
        return;
    FreeAliasReferences();
    mAliasMap = nullptr;
    if (map == nullptr)
        return;
    uint16_t count = 0;
    {
        // The source form count is read while the map is loaded; the inner block ends the load
        // before the references are allocated.
        MapLoad load(map);
        if (load.Failed(rError))
            return;
        count = map->GetSourceFormCount();
    }
    // A map that lists no source form leaves mAliasMap null, just as if the cache had no map. A
    // null mAliasMap after a successful call therefore means that the form has nothing aliased.
    if (count == 0)
        return;
    mAliasReferences = new (std::nothrow) zccAliasReference[count];
    if (mAliasReferences == nullptr) {
        rError = Coded(3, __LINE__, "no memory for alias references");
        return;
    }
    // Map and count are set only after the allocation succeeded, so they always go with an array
    // of exactly that many references.
    mAliasMap = map;
    mAliasedFormCount = count;
}

// index is the position in the map and also the subscript into mAliasReferences; number is the
// alias index that AttachTarget and DetachTarget take. The first match wins, entries that cannot
// be read are passed over, and both outputs stay untouched when false is returned. Callers keep
// the map loaded around the call.
bool zccValueForm::FindAliasedFormIndex(zctAliasedFieldMap* map, const zctFormID& formID, uint16_t& index,
                                        uint16_t& number)
{
    if (map == nullptr)
        return false;
    for (uint16_t i = 0; i < map->GetSourceFormCount(); ++i) {
        zctAliasedForm form;
        if (map->GetSourceForm(i, form).IsOK() && form.GetFormID() == formID) {
            index = i;
            number = form.GetAliasIndex();
            return true;
        }
    }
    return false;
}

// ------------------------------------------------------------ registrations

void zccValueForm::LinkAliasForms(zpError& rError)
{
    // Registers alias forms that already exist and creates none; PropagateToAliases is the one
    // that makes missing ones. Each link has two sides: the reference kept here and the target
    // attached to the alias form.
    if (rError.IsError() || !HasAliasedForms())
        return;
    zccFormSetAlias* aliasSet = AliasOf(GetFormSet());
    if (aliasSet == nullptr)
        return;
    MapLoad load(mAliasMap);
    if (load.Failed(rError))
        return;
    for (uint16_t i = 0; i < mAliasedFormCount && rError.IsOK(); ++i) {
        zctAliasedForm aliased;
        rError = mAliasMap->GetSourceForm(i, aliased);
        if (rError.IsError())
            break;
        if (aliased.TestFlag2()) {
            // One alias form per element: the forms of the id under the form that
            // this form's path names in the alias set, or all of them when that
            // address is empty.
            for (zccFormBase* f : AliasFormsUnder(rError, aliasSet, aliased.GetFormID(), GetCopyPath())) {
                auto* alias = zccFormAlias::DynamicCast(f);
                if (alias == nullptr)
                    continue;
                // The alias form's own last copy number is the list position, so the alias for
                // element 4 is found again at position 4, where PropagateToAliases looks for it.
                mAliasReferences[i].Set(rError, alias, LastCopy(alias->GetCopyPath()));
                alias->AttachTarget(rError, this, aliased.GetAliasIndex());
                if (rError.IsError())
                    break;
            }
            continue;
        }
        zccFormAlias* alias = AliasAt(rError, aliasSet, aliased, GetCopyPath(), 0, true);
        if (alias == nullptr)
            continue;
        mAliasReferences[i].Set(rError, alias, 0);
        alias->AttachTarget(rError, this, aliased.GetAliasIndex());
    }
}

void zccValueForm::PropagateToAliases(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex)
{
    if (rError.IsError() || !HasAliasedForms())
        return;
    zccFormSetAlias* aliasSet = AliasOf(GetFormSet());
    if (aliasSet == nullptr)
        return;
    MapLoad load(mAliasMap);
    if (load.Failed(rError))
        return;
    // The map keeps the entries of a field in one run: with first 10 and count 3, entries 10, 11
    // and 12 are read.
    const uint16_t count = mAliasMap->GetEntryCount(fieldNumber);
    const uint16_t first = mAliasMap->GetFirstEntry(fieldNumber);
    for (uint16_t k = 0; k < count && rError.IsOK(); ++k) {
        zctAliasedField entry;
        zctAliasedForm aliased;
        rError = mAliasMap->GetEntry(static_cast<uint16_t>(first + k), entry, aliased);
        if (rError.IsError() || !entry.TestFlag0())
            break;
        // The two flags belong to different objects. The aliased form's flag selects one alias
        // form per element, while the entry's flag selects what is compared with the source row
        // limit: the element index or this form's own copy number.
        const uint16_t copy = aliased.TestFlag2() ? elementIndex : 0;
        const uint16_t compared = entry.TestFlag2() ? elementIndex : LastCopy(GetCopyPath());
        // With flag 1 set and a limit of 3 source rows, element 5 makes no alias form. The break
        // also ends the walk over the field's remaining entries.
        if (entry.TestFlag1() && compared > entry.GetSourceRows())
            break;
        const uint16_t index = entry.GetFormIndex();
        // A position that is already filled is left alone, so calling this again for the same
        // value neither looks up nor attaches the alias a second time. The index check keeps a map
        // entry from reaching past the reference array.
        if (index >= mAliasedFormCount || mAliasReferences[index].GetAt(copy) != nullptr)
            continue;
        zccFormAlias* alias = AliasAt(rError, aliasSet, aliased, GetCopyPath(), copy, false);
        if (alias == nullptr)
            continue;
        mAliasReferences[index].Set(rError, alias, copy);
        // The result of attaching is not passed on, so it does not stop the remaining entries;
        // LinkAliasForms, in contrast, reports it through rError.
        zpError ignored(0);
        alias->AttachTarget(ignored, this, aliased.GetAliasIndex());
    }
}

void zccValueForm::AddAliasForm(zpError& rError, zccFormAlias* aliasForm)
{
    if (rError.IsError() || aliasForm == nullptr)
        return;
    // On first use the map is loaded and the whole subtree refreshed. RefreshAliases returns at
    // once if loading failed, so one check after both calls is enough.
    if (mAliasMap == nullptr) {
        LoadAliasMap(rError);
        RefreshAliases(rError, true, true);
        if (rError.IsError())
            return;
    }
    // A form the cache gives no map lists no aliased form of any id.
    if (mAliasMap == nullptr) {
        rError = Coded(517, __LINE__, "the form has no aliased form of that id");
        return;
    }
    MapLoad load(mAliasMap);
    if (load.Failed(rError))
        return;
    uint16_t index = 0, number = 0;
    if (!FindAliasedFormIndex(mAliasMap, aliasForm->GetFormID(), index, number) || index >= mAliasedFormCount) {
        rError = Coded(517, __LINE__, "the form has no aliased form of that id");
        return;
    }
    zctAliasedForm aliased;
    rError = mAliasMap->GetSourceForm(index, aliased);
    if (rError.IsError())
        return;
    // Fills only this form's side of the link; AttachTarget is not called here. The position
    // follows the rule of LinkAliasForms: the last copy number for one alias per element,
    // otherwise 0.
    mAliasReferences[index].Set(rError, aliasForm, aliased.TestFlag2() ? LastCopy(aliasForm->GetCopyPath()) : 0);
}

void zccValueForm::RemoveAliasForm(zpError& rError, zccFormAlias* aliasForm)
{
    if (rError.IsError())
        return;
    // Unlike AddAliasForm, this does not load a map on demand: without one there can be no
    // registration to remove, and error 4 is returned.
    if (mAliasMap == nullptr) {
        rError = Coded(4, __LINE__, "the form has no alias map loaded");
        return;
    }
    MapLoad load(mAliasMap);
    if (load.Failed(rError))
        return;
    uint16_t index = 0, number = 0;
    if (aliasForm == nullptr || !FindAliasedFormIndex(mAliasMap, aliasForm->GetFormID(), index, number) ||
        index >= mAliasedFormCount) {
        rError = Coded(517, __LINE__, "the form has no aliased form of that id");
        return;
    }
    zccAliasReference& reference = mAliasReferences[index];
    if (reference.GetMode() == 1) {
        for (uint16_t p = 1; p <= reference.GetCount(); ++p)
            if (reference.GetAt(p) == aliasForm) {
                // The slot is emptied and not taken out, because removing it would shift later
                // alias forms to positions that no longer match their copy numbers. DetachTarget
                // is not called here.
                reference.Set(rError, nullptr, p);
                return;
            }
        rError = Coded(517, __LINE__, "the alias form is not registered with the form");
        return;
    }
    reference.Set(rError, nullptr, 0);
}

void zccValueForm::RefreshAliases(zpError& rError, bool rebuild, bool recurse)
{
    if (rError.IsError())
        return;
    // Comes first because the addresses of the alias forms are built from this form's copy path; a
    // stale path would find or create aliases at the wrong place. It also runs for forms without
    // aliases, whose children are refreshed below.
    rError = RebuildCopyPath();
    if (rError.IsError())
        return;
    if (HasAliasedForms()) {
        if (rebuild) {
            // The new array is allocated before the old one is deleted, so running out of memory
            // leaves the old references intact. Deleting the old array calls no DetachTarget on
            // the alias forms it named.
            auto* fresh = new (std::nothrow) zccAliasReference[mAliasedFormCount];
            if (fresh == nullptr) {
                rError = Coded(3, __LINE__, "no memory for alias references");
                return;
            }
            delete[] mAliasReferences;
            mAliasReferences = fresh;
            LinkAliasForms(rError);
        }
        // Linking found the existing alias forms; this pass creates the missing ones for the
        // values that are present. Positions just filled by LinkAliasForms are skipped inside
        // PropagateToAliases.
        if (rError.IsOK()) {
            MapLoad load(mAliasMap);
            rError = load.GetError();
            zccFormHashTable* hash = GetHashTable(rError);
            if (rError.IsOK() && hash != nullptr) {
                // The table stays locked while the values are read. Errors end the loop through
                // its condition and not by a return, so UnlockAll is always reached; keep it that
                // way when adding steps.
                hash->LockAll();
                for (uint16_t i = 0; i < hash->GetCount() && rError.IsOK(); ++i) {
                    // Only values with the lowest state bit set are passed on: flags of 5 qualify,
                    // flags of 4 do not.
                    const zccFormValue* value = hash->GetAt(i);
                    if (value != nullptr && (value->GetStateFlags() & 1) != 0)
                        PropagateToAliases(rError, value->GetFieldNumber(), value->GetElementIndex());
                }
                hash->UnlockAll();
            }
        }
    }
    if (!recurse)
        return;
    // Parents are refreshed before their children. Children that are not value forms are skipped
    // together with everything below them.
    for (uint16_t i = 0; i < GetChildCount() && rError.IsOK(); ++i)
        if (auto* child = zccValueForm::DynamicCast(GetChildAt(i)))
            child->RefreshAliases(rError, rebuild, recurse);
}

// Refreshes each form with its subtree, from the highest copy down to copyNumber. Reaching
// exceptForm ends the walk: with copies 3 to 6, a start of 3 and copy 4 as exceptForm, only 6 and
// 5 are refreshed.
void zccValueForm::RefreshAliasesFrom(zpError& rError, zpMoveableArrayList& siblings, uint16_t copyNumber,
                                      zccForm* exceptForm)
{
    for (zccValueForm* form : SiblingsFrom(siblings, copyNumber)) {
        if (rError.IsError() || form == exceptForm)
            break;
        form->RefreshAliases(rError, true, true);
    }
}

void zccValueForm::DetachAliasForms(zpError& rError, bool recurse)
{
    if (rError.IsError())
        return;
    if (HasAliasedForms()) {
        MapLoad load(mAliasMap);
        rError = load.GetError();
        for (uint16_t i = 0; i < mAliasedFormCount && rError.IsOK(); ++i) {
            zctAliasedForm aliased;
            rError = mAliasMap->GetSourceForm(i, aliased);
            zccAliasReference& reference = mAliasReferences[i];
            // Gives both modes one loop: a single form is visited as position 0 alone, and a list
            // of three as positions 1 to 3. An empty list gives 1 to 0 and no pass.
            const uint16_t from = reference.GetMode() == 1 ? 1 : 0;
            const uint16_t to = reference.GetMode() == 1 ? reference.GetCount() : 0;
            for (uint16_t p = from; p <= to && rError.IsOK(); ++p) {
                zccFormAlias* alias = reference.GetAt(p);
                if (alias == nullptr)
                    continue;
                // Detaching comes before the slot is cleared. If it fails, Set returns at once on
                // the error and the slot keeps the alias form, so the registration is not lost.
                alias->DetachTarget(rError, this, aliased.GetAliasIndex());
                reference.Set(rError, nullptr, p);
            }
        }
    }
    if (!recurse)
        return;
    for (uint16_t i = 0; i < GetChildCount() && rError.IsOK(); ++i)
        if (auto* child = zccValueForm::DynamicCast(GetChildAt(i)))
            child->DetachAliasForms(rError, recurse);
}

// Detaches whole subtrees, highest copy first, and stops at the first error; the lower copies then
// keep their registrations.
void zccValueForm::DetachAliasesFrom(zpError& rError, zpMoveableArrayList& siblings, uint16_t copyNumber)
{
    for (zccValueForm* form : SiblingsFrom(siblings, copyNumber)) {
        if (rError.IsError())
            break;
        form->DetachAliasForms(rError, true);
    }
}
