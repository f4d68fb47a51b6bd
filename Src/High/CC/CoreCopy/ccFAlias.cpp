// The whole of zccFormAlias: its targets, locks, loading and mapped fields and tables.

#include "Src/High/CC/CoreCopy/ccFAlias.h"

#include <new>
#include <vector>

#include "Src/High/CC/CoreCopy/ccAlsTbl.h"
#include "Src/High/CC/CoreCopy/ccAlsUt.h"
#include "Src/High/CC/CoreCopy/ccEvent.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/Low/CT/CTAlias/ctAdCFil.h"
#include "Src/Low/CT/CTAlias/ctAdFMap.h"
#include "Src/Low/CT/CTAlias/ctAlFMap.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Passes work on a form that holds no data of its own through to one or more value forms in a
// target form set. LinkTargets fills mReferences with those targets. Field calls then go through
// MapToTarget and record calls through MapTableToTarget, which turn alias positions into target
// positions before the same call is made on the target. Values read back are wrapped as entries of
// mValueList that carry alias field numbers. The first lock and the last unlock are forwarded to
// the targets, and Destroy must run while references and map still exist, because it clears,
// unregisters and unlocks through them.
static const char kThisFile[] = "Src/High/CC/CoreCopy/ccFAlias";

namespace {

// The line number is a parameter because __LINE__ written inside this helper would name the helper
// and not the place that failed.
zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    return zpCodedError(code, kThisFile, line, text);
}

// Shared by the overrides that would need stored data. Each passes its own __LINE__, so the error
// shows which operation was refused.
void Refuse(zpError& rError, uint32_t line)
{
    ccalias::Refuse(rError, kThisFile, line, "an alias form holds no data");
}

using ccalias::LastCopy;

// Loads the field-alias map for the length of a scope; a failed load counts
// too and is unloaded as well.
class AliasMapLoad : public ccalias::ScopedMapLoad<zctFieldAliasMap> {
public:
    // The error is built in a lambda, so it costs nothing unless it is needed. Its __LINE__ is
    // this one, whichever method opened the scope.
    explicit AliasMapLoad(zctFieldAliasMap* map)
        : ScopedMapLoad(map, true, [] { return Coded(6, __LINE__, "the alias form has no field-alias map"); })
    {
    }
};

// The form-set list's shared empty attachment list of alias forms.
zpMoveableArrayList& EmptyList()
{
    // A single static object serves both attachment getters of all alias forms, so nothing may be
    // added through the returned reference: an entry would show up in every alias form.
    static zpMoveableArrayList list;
    return list;
}

}  // namespace

// ------------------------------------------------------------------- forms at a copy path

zccFormAlias* zccNewFormAlias(zpError& rError, zccFormSet* formSet, zccFormBase* parent, zctForm* formTemplate,
                              const zctFormID& formID, uint16_t copyNumber, uint16_t nextCopyNumber)
{
    // An error that is already set makes this a no-op, so calls can be chained without a check
    // between them.
    if (rError.IsError())
        return nullptr;
    auto* form = new (std::nothrow) zccFormAlias(rError, formSet);
    if (form == nullptr) {
        rError = Coded(3, __LINE__, "no memory for an alias form");
        return nullptr;
    }
    form->Create(rError, parent, formTemplate, formID, copyNumber, nextCopyNumber);
    if (rError.IsError()) {
        // The cleanup reports into an error of its own, so that the caller still sees why Create
        // failed and not what Delete made of the half-built form.
        zpError ignored(0);
        form->Delete(ignored);
        return nullptr;
    }
    return form;
}

zccForm* zccFindOrCreateFormAtPath(zpError& rError, zccFormSet* formSet, const zctFormID& formID,
                                   const zccCopyPath& path, bool findOnly)
{
    // A missing form set gives nullptr without an error, so callers have to test the result as
    // well as rError.
    if (rError.IsError() || formSet == nullptr)
        return nullptr;
    // The lookup gets a local copy of the path, and it is skipped if that copy can't be made.
    zccCopyPath copy;
    rError = copy.Assign(path, 0);
    zccForm* form = nullptr;
    if (rError.IsOK())
        formSet->FindOrCreateFormByPath(rError, form, formID, copy, findOnly);
    return form;
}

// ------------------------------------------------------------------- the alias form

zccFormAlias::zccFormAlias(zpError& rError, zccFormSet* formSet) : zccForm(rError, formSet) {}

// Giving back locks and unregistering from the targets is not done here but in Destroy, which
// needs the references and an error to report into.
zccFormAlias::~zccFormAlias() = default;

zccFormAlias* zccFormAlias::DynamicCast(zpBase* object)
{
    // The class ID must match exactly, so a null object or one with any other ID gives nullptr.
    return object != nullptr && object->GetClassID() == kClassID ? static_cast<zccFormAlias*>(object) : nullptr;
}

zccFormSetAlias* zccFormAlias::GetFormSetAlias() const
{
    // The result is nullptr when the form set is not an alias set. The callers in this class test
    // for that before they ask for the target set.
    return zccFormSetAlias::DynamicCast(GetFormSet());
}

template <class F>
void zccFormAlias::ForEachTarget(F f) const
{
    // Before Create has allocated the references, and after Destroy has dropped them, there is
    // nothing to visit.
    if (mReferences == nullptr)
        return;
    // With no form-alias records Create still allocates one reference, so a count of 0 visits
    // element 0.
    const uint16_t count = mFormAliasCount == 0 ? 1 : mFormAliasCount;
    for (uint16_t i = 0; i < count; ++i) {
        const zccAliasReference& reference = mReferences[i];
        // A reference in mode 1 holds one form per copy at positions 1 to its count, any other
        // mode a single form at position 0. With mode 1 and count 3 the walk asks for 1, 2 and 3;
        // with count 0 it asks for none. Empty positions are skipped, and f ends the whole walk by
        // returning false. The static cast relies on only value forms being put into references,
        // which LinkTargets and SetReference ensure.
        const uint16_t from = reference.GetMode() == 1 ? 1 : 0;
        const uint16_t to = reference.GetMode() == 1 ? reference.GetCount() : 0;
        for (uint16_t p = from; p <= to; ++p)
            if (auto* target = static_cast<zccValueForm*>(reference.GetFormAt(p)))
                if (!f(target))
                    return;
    }
}

void zccFormAlias::LockValues(zpError& rError)
{
    if (rError.IsError())
        return;
    ++mValueLockCount;
    // Only the step from 0 to 1 reaches the targets. However deeply locks are nested, this alias
    // holds one lock on each target, and SetReference, ClearReference and Destroy count on that.
    if (mValueLockCount != 1)
        return;
    ForEachTarget([&rError](zccValueForm* target) {
        target->LockValues(rError);
        return rError.IsOK();
    });
}

void zccFormAlias::UnlockValues()
{
    // The last unlock drops the value list before it releases the targets. GetValue and GetValueAt
    // return entries of that list, so their pointers must not be kept beyond this point.
    if (mValueLockCount == 1) {
        mValueList.reset();
        mValueListBuilt = 0;
        ForEachTarget([](zccValueForm* target) {
            target->UnlockValues();
            return true;
        });
    }
    // The test keeps an unlock without a matching lock from wrapping the unsigned count around to
    // its maximum.
    if (mValueLockCount > 0)
        --mValueLockCount;
}

void zccFormAlias::Load(zpError& rError, zccProcessStream&, zccFormSetBase*, uint32_t, zccLoadContext&, uint16_t)
{
    Refuse(rError, __LINE__);
}

void zccFormAlias::Store(zpError& rError, zosStream&, uint16_t, zccStoreContext*)
{
    Refuse(rError, __LINE__);
}

zpError zccFormAlias::AddLink(zccFormLinkBase*)
{
    // This override has no error parameter, so the refusal is built locally and returned.
    zpError error(0);
    Refuse(error, __LINE__);
    return error;
}

void zccFormAlias::SetFormInfo(zpError& rError, zccLoadContext&)
{
    Refuse(rError, __LINE__);
}

zccFormHashTable* zccFormAlias::GetHashTable(zpError& rError)
{
    Refuse(rError, __LINE__);
    return nullptr;
}

zccValueStringTable* zccFormAlias::GetStringTable(zpError& rError)
{
    Refuse(rError, __LINE__);
    return nullptr;
}

bool zccFormAlias::NextValueInfo(zpError& rError, zccFileIOValue&, uint16_t&)
{
    Refuse(rError, __LINE__);
    return false;
}

void zccFormAlias::RenumberItemizations(zpError& rError, uint16_t, const ElementIndexPairList&)
{
    Refuse(rError, __LINE__);
}

void zccFormAlias::RenumberFieldObjects(zpError& rError, uint16_t, const ElementIndexPairList&)
{
    Refuse(rError, __LINE__);
}

void zccFormAlias::RenumberChildForms(zpError& rError, uint16_t, const ElementIndexPairList&)
{
    Refuse(rError, __LINE__);
}

void zccFormAlias::WriteDebug(zpError& rError, zosStream&)
{
    Refuse(rError, __LINE__);
}

zpMoveableArrayList& zccFormAlias::GetRecordAttachmentList()
{
    // The shared list stands in because the return type is a reference and can't say that there is
    // none.
    return EmptyList();
}

zpMoveableArrayList& zccFormAlias::GetFieldAttachmentList()
{
    return EmptyList();
}

bool zccFormAlias::TestTableRow(zpError& rError, uint16_t arrayNumber, uint16_t row)
{
    return RowHasValueWithState(rError, arrayNumber, row, 2);
}

// ------------------------------------------------------------------- creation and targets

void zccFormAlias::Create(zpError& rError, zccFormBase* parent, zctForm* formTemplate, const zctFormID& formID,
                          uint16_t copyNumber, uint16_t nextCopyNumber)
{
    // The base class has to set the form up first, since the field-alias map is built from the
    // template that GetFormTemplate returns.
    zccForm::Create(rError, parent, formTemplate, formID, copyNumber, 0, 0, nextCopyNumber);
    if (rError.IsError())
        return;
    mFieldAliasMap.reset(new (std::nothrow) zctFieldAliasMap(GetFormTemplate()));
    if (mFieldAliasMap == nullptr) {
        rError = Coded(3, __LINE__, "no memory for a field-alias map");
        return;
    }
    {
        // The inner scope keeps the map loaded just long enough to read the record count and link
        // the targets. It is unloaded again before the tables are set up.
        AliasMapLoad load(mFieldAliasMap.get());
        if (load.Failed(rError))
            return;
        mFormAliasCount = mFieldAliasMap->GetFormAliasCount();
        // At least one reference is allocated, so element 0 exists even for a map without
        // form-alias records, as ForEachTarget expects.
        mReferences.reset(new (std::nothrow) zccAliasReference[mFormAliasCount == 0 ? 1 : mFormAliasCount]);
        if (mReferences == nullptr) {
            rError = Coded(3, __LINE__, "no memory for target references");
            return;
        }
        LinkTargets(rError);
    }
    if (rError.IsError())
        return;
    ReinitializeTables(rError);
    if (rError.IsError())
        return;
    // The event goes out last, when targets and tables are in place, so that a receiver sees a
    // finished form.
    zccNewFormEvent event(nullptr, this);
    DispatchEvent(rError, event);
    // Only an announced form owes a delete event.
    if (rError.IsOK())
        SetAnnouncedWord(static_cast<uint16_t>(GetAnnouncedWord() | 1));
}

void zccFormAlias::LinkTargets(zpError& rError)
{
    zccFormSetAlias* aliasSet = GetFormSetAlias();
    // Without a target set the form stays unlinked and no error is raised.
    zccValueFormSet* targetSet = aliasSet != nullptr ? aliasSet->GetTarget() : nullptr;
    if (rError.IsError() || targetSet == nullptr)
        return;
    for (uint16_t i = 0; i < mFormAliasCount; ++i) {
        // An error ends this record's walk; the later records are still linked.
        zpError error(0);
        zctFormAlias record;
        error = mFieldAliasMap->GetFormAlias(i, record);
        if (error.IsError())
            continue;
        zctFormID targetID;
        targetID.SetRaw(record.GetFormID());
        // Flag 1 of the record selects one target per copy; without it the record has a single
        // target at position 0.
        if (record.TestFlag1()) {
            // One target per copy: the forms of the id under the form the alias's path
            // names in the target set (every form of the id when that address is empty).
            zccCopyPath path;
            zpString text;
            rError = path.Assign(GetCopyPath(), 0);
            if (rError.IsOK())
                targetSet->BuildAddressText(rError, text, targetID, path, true);
            if (rError.IsError())
                return;
            std::vector<zccFormBase*> candidates;
            // An empty address text means that no parent form is named, so the whole target set is
            // searched for the id. Otherwise only direct children of the named form are
            // candidates.
            if (text.IsEmpty()) {
                for (zccFormBase* f : targetSet->GetFormsByFormID(targetID))
                    candidates.push_back(f);
            } else {
                zccFormAddress address(error, targetSet, text.GetText(), 0, 0);
                zccForm* named = error.IsOK() ? address.FindForm(error) : nullptr;
                for (uint16_t c = 0; named != nullptr && c < named->GetChildCount(); ++c) {
                    zccFormBase* child = named->GetChildAt(c);
                    if (child != nullptr && child->GetFormID() == targetID)
                        candidates.push_back(child);
                }
            }
            for (zccFormBase* f : candidates) {
                auto* target = zccValueForm::DynamicCast(f);
                if (error.IsError())
                    break;
                // Forms that are not value forms are passed over, which keeps the static cast in
                // ForEachTarget valid.
                if (target == nullptr)
                    continue;
                // The target's last copy number is its position in the reference. A nonzero word
                // in the record is an upper limit: with 5, copies up to 5 are linked and copy 6 is
                // left out, while 0 sets no limit.
                const uint16_t copy = LastCopy(target->GetCopyPath());
                if (record.GetWord() != 0 && copy > record.GetWord())
                    continue;
                mReferences[i].SetForm(error, target, copy);
                // The link goes both ways: the target now knows this alias, and Destroy takes the
                // entry out again through RemoveAliasForm.
                target->AddAliasForm(error, this);
            }
            continue;
        }
        zccCopyPath path;
        error = path.Assign(GetCopyPath(), 0);
        if (error.IsError())
            continue;
        // Flag 2 places the target one level higher, so the alias's own last copy number is
        // dropped from the path before the lookup.
        if (record.TestFlag2())
            path.RemoveLast();
        // This only looks for the form and creates none. If it doesn't exist yet, position 0 stays
        // empty, and MapToTarget can make and register the form later when a caller asks for
        // creation.
        auto* target = zccValueForm::DynamicCast(zccFindOrCreateFormAtPath(error, targetSet, targetID, path, true));
        if (error.IsError() || target == nullptr)
            continue;
        mReferences[i].SetForm(error, target, 0);
        target->AddAliasForm(error, this);
    }
}

void zccFormAlias::AttachTarget(zpError& rError, zccValueForm* target, uint16_t formAliasIndex)
{
    ChangeTarget(rError, target, formAliasIndex, true);
}

void zccFormAlias::DetachTarget(zpError& rError, zccValueForm* target, uint16_t formAliasIndex)
{
    ChangeTarget(rError, target, formAliasIndex, false);
}

void zccFormAlias::ChangeTarget(zpError& rError, zccValueForm* target, uint16_t formAliasIndex, bool attach)
{
    // Attaching and detaching share this path, so both work out the position in the same way.
    // Neither touches the target's own list of alias forms; that is done in LinkTargets and
    // Destroy.
    if (rError.IsError())
        return;
    {
        AliasMapLoad load(mFieldAliasMap.get());
        rError = load.GetError();
        zctFormAlias record;
        if (rError.IsOK())
            rError = mFieldAliasMap->GetFormAlias(formAliasIndex, record);
        // The index is checked against the number of references too, because SetReference and
        // ClearReference index the array without a check of their own.
        if (rError.IsOK() && formAliasIndex >= mFormAliasCount)
            rError = Coded(5, __LINE__, "no form-alias record of that index");
        if (rError.IsOK()) {
            // The position must be the one LinkTargets would use: the target's last copy number
            // for a record with flag 1, otherwise 0. Detaching copy 3 therefore empties position 3
            // and leaves the other copies linked.
            const uint16_t position = record.TestFlag1() && target != nullptr ? LastCopy(target->GetCopyPath()) : 0;
            if (attach)
                SetReference(rError, formAliasIndex, position, target);
            else
                ClearReference(rError, formAliasIndex, position);
        }
    }
    // Alias tables may still be bound according to the old targets, so they are released after
    // each successful change. On an error this call does nothing.
    UnbindTables(rError);
}

void zccFormAlias::SetReference(zpError& rError, uint16_t formAliasIndex, uint16_t position, zccValueForm* target)
{
    if (rError.IsError() || mReferences == nullptr)
        return;
    zccAliasReference& reference = mReferences[formAliasIndex];
    // While the alias is locked, its lock moves along with the reference: the old target is
    // unlocked once and the new one locked once, even if the alias itself is locked three times.
    // Setting the same form again changes no lock, which keeps the target's count balanced.
    if (IsLocked()) {
        zccForm* held = reference.GetFormAt(position);
        if (held != target) {
            if (held != nullptr)
                held->UnlockValues();
            if (target != nullptr)
                target->LockValues(rError);
        }
    }
    reference.SetForm(rError, target, position);
}

void zccFormAlias::ClearReference(zpError& rError, uint16_t formAliasIndex, uint16_t position)
{
    if (rError.IsError() || mReferences == nullptr)
        return;
    zccAliasReference& reference = mReferences[formAliasIndex];
    zccForm* held = reference.GetFormAt(position);
    // The lock must be given back while the reference still leads to the form; once the position
    // is empty, UnlockValues would no longer find it.
    if (IsLocked() && held != nullptr)
        held->UnlockValues();
    if (held != nullptr)
        reference.SetForm(rError, nullptr, position);
}

void zccFormAlias::UnbindTables(zpError& rError)
{
    if (rError.IsError())
        return;
    for (uint16_t i = 0; i < GetTableCount(); ++i)
        if (auto* table = dynamic_cast<zccAliasTable*>(GetTableAt(i)))
            table->Unbind();
}

bool zccFormAlias::IsSameForm(const zccForm* other) const
{
    // True if the other form is one of this alias's targets; the alias itself is not compared.
    // Null never matches, because empty positions are not visited.
    bool same = false;
    ForEachTarget([&](zccValueForm* target) {
        same = target == other;
        return !same;
    });
    return same;
}

// ------------------------------------------------------------------- field mapping

void zccFormAlias::MapToTarget(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, uint16_t& targetField,
                               uint16_t& targetElement, zccForm*& targetForm, uint16_t create)
{
    // The outputs are cleared before anything can fail, so a caller never reads stale values.
    // Field number 0 ends here with no target and no error.
    targetField = 0;
    targetElement = 0;
    targetForm = nullptr;
    if (rError.IsError() || fieldNumber == 0)
        return;
    AliasMapLoad load(mFieldAliasMap.get());
    if (load.Failed(rError))
        return;
    zctFieldAlias fieldAlias;
    zctFormAlias formAlias;
    // Field numbers are valid from 1 up to and including the count, and a higher one is turned
    // into an error here without asking the map.
    zpError read = fieldNumber <= mFieldAliasMap->GetFieldAliasCount()
                       ? mFieldAliasMap->GetAlias(fieldNumber, fieldAlias, formAlias)
                       : zpError(kccErrFieldNotAliased);
    // All the ways in which a field can lack a usable alias end in the same error code, which
    // MapField can then suppress. The last test also protects the index into mReferences below.
    if (read.IsError() || fieldAlias.TestFlag5() || fieldAlias.GetFormIndex() == 65535 ||
        fieldAlias.GetFormIndex() >= mFormAliasCount) {
        rError = Coded(kccErrFieldNotAliased, __LINE__, "the field has no alias");
        return;
    }
    targetField = fieldAlias.GetAliasedField();
    const bool f1 = fieldAlias.TestFlag1() != 0;
    const bool f2 = fieldAlias.TestFlag2() != 0;
    uint16_t position = 0;
    // Flag 1 alone turns the element index into a target copy: element 3 becomes element 0 of the
    // form at position 3. Flag 2 alone does the reverse: in an alias whose last copy number is 4,
    // the value is element 4 of the form at position 0. With both flags or neither, the element
    // index is passed on unchanged and position 0 is used.
    if (f1 && !f2) {
        position = elementIndex;
    } else if (!f1 && f2) {
        targetElement = LastCopy(GetCopyPath());
    } else {
        targetElement = elementIndex;
    }
    const uint16_t index = fieldAlias.GetFormIndex();
    targetForm = mReferences[index].GetFormAt(position);
    // Without create a missing target is a normal result: targetForm stays nullptr, there is no
    // error, and targetField and targetElement are already filled in.
    if (targetForm != nullptr || create == 0)
        return;
    zccFormSetAlias* aliasSet = GetFormSetAlias();
    zccValueFormSet* targetSet = aliasSet != nullptr ? aliasSet->GetTarget() : nullptr;
    if (targetSet == nullptr)
        return;
    zccCopyPath path;
    rError = path.Assign(GetCopyPath(), position);
    if (rError.IsError())
        return;
    // The last copy number has become the target element in this case, so it must not also be part
    // of the form's path.
    if (f2 && !f1)
        path.RemoveLast();
    zctFormID targetID;
    targetID.SetRaw(formAlias.GetFormID());
    auto* made = zccValueForm::DynamicCast(zccFindOrCreateFormAtPath(rError, targetSet, targetID, path, false));
    if (rError.IsError() || made == nullptr)
        return;
    // The new form may have registered itself already (through its alias links).
    if (mReferences[index].GetFormAt(position) != made)
        SetReference(rError, index, position, made);
    targetForm = made;
}

void zccFormAlias::MapTableToTarget(zpError& rError, uint16_t tableIndex, uint16_t& targetTableIndex,
                                    zccForm*& targetForm, zctFormID& formID, uint16_t& rowLimit)
{
    // As in MapToTarget, the outputs are reset first, so that early returns leave them empty.
    targetTableIndex = 0;
    targetForm = nullptr;
    formID = zctFormID();
    rowLimit = 0;
    if (rError.IsError())
        return;
    zctForm* aliasTemplate = GetFormTemplate();
    zccFormSetAlias* aliasSet = GetFormSetAlias();
    zccValueFormSet* targetSet = aliasSet != nullptr ? aliasSet->GetTarget() : nullptr;
    zctFormSet* targetSetTemplate = targetSet != nullptr ? targetSet->GetFormSetTemplate() : nullptr;
    if (aliasTemplate == nullptr || targetSetTemplate == nullptr) {
        rError = Coded(501, __LINE__, "an alias table needs the templates of both form sets");
        return;
    }
    AliasMapLoad load(mFieldAliasMap.get());
    if (load.Failed(rError))
        return;
    // From here on failures are kept in rError instead of returning, so that control reaches the
    // matching UnlockFields at the end.
    rError = aliasTemplate->LockFields();
    if (rError.IsError())
        return;
    zctTable* table = aliasTemplate->GetTable(tableIndex);
    zctFieldAlias fieldAlias;
    zctFormAlias formAlias;
    bool found = false;
    if (table == nullptr) {
        rError = Coded(6, __LINE__, "the alias template has no table of that number");
    } else {
        // The row limit comes from the alias's own table, not from the target's.
        rowLimit = table->GetRowCount();
        // The first field of the table that is aliased at all speaks for the table.
        for (uint16_t f = table->GetFirstField(); f <= table->GetLastField() && f != 0; ++f) {
            if (f > mFieldAliasMap->GetFieldAliasCount())
                break;
            zctFieldAlias candidate;
            zctFormAlias through;
            if (mFieldAliasMap->GetAlias(f, candidate, through).IsError())
                continue;
            if (candidate.TestFlag5())
                continue;
            fieldAlias = candidate;
            formAlias = through;
            found = true;
            break;
        }
        if (!found || fieldAlias.GetFormIndex() == 65535)
            rError = Coded(kccErrFieldNotAliased, __LINE__, "the table has no aliased field");
    }
    zccCopyPath path;
    if (rError.IsOK())
        rError = path.Assign(GetCopyPath(), 0);
    if (rError.IsOK()) {
        formID.SetRaw(formAlias.GetFormID());
        zctForm* targetTemplate = targetSetTemplate->FindForm(formID);
        // Flag 2: the target table is the one containing the aliased field, in the form at the
        // alias's own path.
        if (fieldAlias.TestFlag2()) {
            if (targetTemplate != nullptr)
                targetTableIndex = targetTemplate->GetTableIndexOfField(fieldAlias.GetAliasedField());
            targetForm = zccFindOrCreateFormAtPath(rError, targetSet, formID, path, true);
        } else if (fieldAlias.TestFlag4()) {
            // Flag 4: the alias template itself names the owner form and the table. The second id
            // is tried as a table first and, if that gives 0, as a field whose table is wanted.
            // The returned formID changes to the owner's.
            zctFormID ownerID, tableID;
            aliasTemplate->GetStrings14And15(ownerID, tableID);
            formID = ownerID;
            targetTemplate = targetSetTemplate->FindForm(ownerID);
            if (targetTemplate != nullptr) {
                targetTableIndex = targetTemplate->FindTable(tableID);
                if (targetTableIndex == 0)
                    targetTableIndex = targetTemplate->FindTableOfField(tableID);
            }
            targetForm = zccFindOrCreateFormAtPath(rError, targetSet, ownerID, path, true);
        } else {
            // Row forms: the chain of parents decides under which form they live.
            zctForm* t = targetTemplate;
            bool settled = false;
            // The walk starts at the target's own template and climbs by parent id. The depth
            // limit ends it even if the ids form a loop. targetTableIndex stays 0 in this branch,
            // and formID remains the id of the row forms.
            for (uint16_t depth = 0; t != nullptr && depth <= zccFormBase::kMaxDepth; ++depth) {
                // A multi form ends the search without an owner, so targetForm stays nullptr and
                // this is not an error.
                if (t->GetCopyType() == zccForm::kTypeMulti) {
                    settled = true;
                    break;
                }
                if (t->GetCopyType() == zccForm::kTypeAssociated && t->GetMaxCopies() != 1) {
                    zccCopyPath parentPath;
                    rError = parentPath.Assign(path, 0);
                    // The rows are copies under the parent of t, so the owner is looked up with
                    // the last copy number removed.
                    parentPath.RemoveLast();
                    targetForm = zccFindOrCreateFormAtPath(rError, targetSet, t->GetString11(), parentPath, true);
                    settled = true;
                    break;
                }
                const zctFormID parentID = t->GetString11();
                t = parentID.IsBlank() ? nullptr : targetSetTemplate->FindForm(parentID);
            }
            if (!settled && rError.IsOK())
                rError = Coded(501, __LINE__, "the target template chain has no owner form");
        }
        // An address that can't be resolved counts as having no target form at present. The error
        // is cleared, while the table index and formID found so far are kept.
        if (rError.GetCode() == kccErrAddressCheck) {
            rError = zpError(0);
            targetForm = nullptr;
        }
    }
    aliasTemplate->UnlockFields();
}

// ------------------------------------------------------------------- mapped slots

namespace {

// Where an alias field lives in its target; form is nullptr when there is no
// target or on an error.
struct TargetField {
    uint16_t field = 0;
    uint16_t element = 0;
    zccForm* form = nullptr;
};

// MapToTarget into a TargetField; with quiet a field without an alias (556) is
// no error, just no target.
TargetField MapField(zpError& rError, zccFormAlias& alias, uint16_t fieldNumber, uint16_t elementIndex,
                     uint16_t create, bool quiet)
{
    TargetField t;
    alias.MapToTarget(rError, fieldNumber, elementIndex, t.field, t.element, t.form, create);
    if (quiet && rError.GetCode() == kccErrFieldNotAliased)
        rError = zpError(0);
    // MapToTarget can hand out a newly made form although registering it failed. Clearing the form
    // here lets callers test t.form alone.
    if (rError.IsError())
        t.form = nullptr;
    return t;
}

// The target table of an alias table and the form holding it (nullptr when none
// or on an error).
struct TargetTable {
    uint16_t table = 0;
    zccForm* form = nullptr;
};

TargetTable MapTable(zpError& rError, zccFormAlias& alias, uint16_t tableIndex)
{
    TargetTable t;
    zctFormID formID;
    uint16_t rowLimit = 0;
    alias.MapTableToTarget(rError, tableIndex, t.table, t.form, formID, rowLimit);
    // A lookup error leaves no form, so the record methods need just the one test.
    if (rError.IsError())
        t.form = nullptr;
    return t;
}

}  // namespace

zccForm* zccFormAlias::FindItemization(uint16_t fieldNumber, uint16_t elementIndex, zpError& rError)
{
    // With quiet set, a field without an alias gives nullptr and no error; other errors still
    // reach the caller.
    const TargetField t = MapField(rError, *this, fieldNumber, elementIndex, 0, true);
    return t.form != nullptr ? t.form->FindItemization(t.field, t.element, rError) : nullptr;
}

zccFormValue* zccFormAlias::GetValue(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, bool includeEmpty)
{
    const TargetField t = MapField(rError, *this, fieldNumber, elementIndex, 0, true);
    if (t.form == nullptr)
        return nullptr;
    zccFormValue* value = t.form->GetValue(rError, t.field, t.element, includeEmpty);
    if (rError.IsError() || value == nullptr)
        return nullptr;
    // The caller gets the alias entry and not the target's value, so field and element numbers
    // read from it are those of this form.
    return WrapTargetValue(rError, fieldNumber, elementIndex, value, 0, t.form, 0);
}

void zccFormAlias::SetValue(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, zccValue* value,
                            uint16_t stateFlags, zccEventTargetBase* sender, uint8_t valueFlags, uint16_t stateMask,
                            uint8_t valueFlagMask)
{
    // The value is ours until the target takes it.
    std::unique_ptr<zccValue> owned(value);
    if (rError.IsError())
        return;
    // A target is created only if there is something to store. A null value with flags 0 or 1
    // creates nothing, while flags 3 do, because bit 2 remains after the mask.
    const uint16_t create = value != nullptr || (stateFlags & ~1u) != 0 ? 1 : 0;
    const TargetField t = MapField(rError, *this, fieldNumber, elementIndex, create, false);
    // If there is no target, the value is freed by the unique_ptr on return, so the caller must
    // not use the pointer afterwards in any case.
    if (t.form == nullptr)
        return;
    t.form->SetValue(rError, t.field, t.element, owned.release(), stateFlags, sender, valueFlags, stateMask,
                     valueFlagMask);
    if (rError.IsError() || !IsLocked())
        return;
    // The value is read back to refresh the alias entry. A failed read has its own error and
    // doesn't make the completed store look failed.
    zpError readBack(0);
    zccFormValue* current = t.form->GetValue(readBack, t.field, t.element, true);
    if (readBack.IsOK() && current != nullptr)
        WrapTargetValue(rError, fieldNumber, elementIndex, current, 1, t.form, 0);
}

void zccFormAlias::SetValueFlags(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, uint16_t stateFlags,
                                 uint8_t valueFlags, uint16_t stateMask, uint8_t valueFlagMask,
                                 zccEventTargetBase* sender)
{
    // Flags never create a target: if the form doesn't exist, the call ends without effect. A
    // field without an alias is an error here.
    const TargetField t = MapField(rError, *this, fieldNumber, elementIndex, 0, false);
    if (t.form != nullptr)
        t.form->SetValueFlags(rError, t.field, t.element, stateFlags, valueFlags, stateMask, valueFlagMask, sender);
}

zpBase* zccFormAlias::FindFieldObject(uint16_t classId, uint16_t fieldNumber, uint16_t elementIndex)
{
    // The signature has no error parameter, so any failure in mapping shows only as a null result.
    zpError error(0);
    const TargetField t = MapField(error, *this, fieldNumber, elementIndex, 0, false);
    return t.form != nullptr ? t.form->FindFieldObject(classId, t.field, t.element) : nullptr;
}

uint16_t zccFormAlias::FindFieldObjects(zpError& rError, uint16_t classId, uint16_t fieldNumber,
                                        uint16_t elementIndex, zpMoveableArrayList& out)
{
    const TargetField t = MapField(rError, *this, fieldNumber, elementIndex, 0, true);
    return t.form != nullptr ? t.form->FindFieldObjects(rError, classId, t.field, t.element, out) : 0;
}

bool zccFormAlias::HasFieldObjects(uint16_t fieldNumber, uint16_t elementIndex)
{
    if (fieldNumber == 0)
        return false;
    zpError error(0);
    const TargetField t = MapField(error, *this, fieldNumber, elementIndex, 0, false);
    return t.form != nullptr && t.form->HasFieldObjects(t.field, t.element);
}

zpBase* zccFormAlias::FindRecordObject(uint16_t classId, uint16_t tableNumber, uint16_t row)
{
    zpError error(0);
    // Only the table number is translated; the row goes to the target unchanged.
    const TargetTable t = MapTable(error, *this, tableNumber);
    return t.form != nullptr ? t.form->FindRecordObject(classId, t.table, row) : nullptr;
}

uint16_t zccFormAlias::FindRecordObjects(zpError& rError, uint16_t classId, uint16_t tableNumber, uint16_t row,
                                         zpMoveableArrayList& out)
{
    const TargetTable t = MapTable(rError, *this, tableNumber);
    return t.form != nullptr ? t.form->FindRecordObjects(rError, classId, t.table, row, out) : 0;
}

bool zccFormAlias::HasRecordObjects(uint16_t tableNumber, uint16_t row)
{
    zpError error(0);
    const TargetTable t = MapTable(error, *this, tableNumber);
    return t.form != nullptr && t.form->HasRecordObjects(t.table, row);
}

void zccFormAlias::SetLink(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, zccForm* linked)
{
    // Creation is requested even if linked is null, so clearing a link can also bring the target
    // form into being.
    const TargetField t = MapField(rError, *this, fieldNumber, elementIndex, 1, false);
    if (t.form != nullptr)
        t.form->SetLink(rError, t.field, t.element, linked);
}

zccForm* zccFormAlias::GetLinkedForm(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex)
{
    const TargetField t = MapField(rError, *this, fieldNumber, elementIndex, 0, true);
    return t.form != nullptr ? t.form->GetLinkedForm(rError, t.field, t.element) : nullptr;
}

uint16_t zccFormAlias::GetLinkCopyNumber(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex)
{
    const TargetField t = MapField(rError, *this, fieldNumber, elementIndex, 0, true);
    return t.form != nullptr ? t.form->GetLinkCopyNumber(rError, t.field, t.element) : 0;
}

zccForm* zccFormAlias::CreateChildForm(zpError& rError, const zctFormID& formID, uint16_t copyNumber,
                                       uint16_t parentFieldNumber, uint16_t parentFieldIndex, zctForm* formTemplate,
                                       uint16_t nextCopyNumber)
{
    if (rError.IsError())
        return nullptr;
    // A child that hangs on a field belongs to the target's data, so the target creates it and the
    // result is not a child of this alias. With field number 0 the child is a new alias form under
    // this one.
    if (parentFieldNumber != 0) {
        const TargetField t = MapField(rError, *this, parentFieldNumber, parentFieldIndex, 1, false);
        return t.form != nullptr ? t.form->CreateChildForm(rError, formID, copyNumber, t.field, t.element,
                                                           formTemplate, nextCopyNumber)
                                 : nullptr;
    }
    return zccNewFormAlias(rError, GetFormSet(), this, formTemplate, formID, copyNumber, nextCopyNumber);
}

zccFormTableBase* zccFormAlias::CreateTable(zpError& rError)
{
    if (rError.IsError())
        return nullptr;
    return new (std::nothrow) zccAliasTable(this);
}

// ------------------------------------------------------------------- value walks

bool zccFormAlias::HasNoMarkedValues(zpError& rError)
{
    // The walk has its own error and leaves rError alone. A walk that fails gives false, as
    // nothing has then been shown about the remaining values.
    zpError error(0);
    zccAliasValueIterator walk(error, this, 1);
    while (zccFormValue* value = walk.Next(error))
        if ((value->GetFlags() & (16 | 128)) != 0)
            return false;
    (void)rError;
    return error.IsOK();
}

bool zccFormAlias::HasEnteredData(zpError& rError)
{
    if (mFieldAliasMap == nullptr)
        return false;
    zpError error(0);
    {
        zccAliasValueIterator walk(error, this, 1);
        while (zccFormValue* value = walk.Next(error)) {
            const uint16_t s = value->GetStateFlags();
            // A value counts if bit 8 is set without 4, if bit 16 is set, or if bit 1 is set
            // without 2. So states 8, 16 and 1 count, while 12 and 3 do not.
            if (((s & 8) != 0 && (s & 4) == 0) || (s & 16) != 0 || ((s & 1) != 0 && (s & 2) == 0))
                return true;
        }
    }
    if (error.IsError())
        return false;
    // Child forms are asked only after the iterator's scope has closed and no value of this form
    // has counted.
    for (uint16_t i = 0; i < GetChildCount() && rError.IsOK(); ++i)
        if (auto* child = static_cast<zccForm*>(GetChildAt(i)))
            if (child->HasEnteredData(rError))
                return true;
    return false;
}

bool zccFormAlias::HasData(zpError&, bool wide)
{
    zpError error(0);
    zccAliasValueIterator walk(error, this, 1);
    while (zccFormValue* value = walk.Next(error)) {
        const uint16_t s = value->GetStateFlags();
        // Bit 1 is required here, together with 8 or 16 or the absence of 2. State 1 counts and 3
        // does not, but 11 does because of bit 8. State 33 has bit 32 and counts only when wide is
        // set. Child forms are not asked.
        if ((s & 1) != 0 && ((s & 8) != 0 || (s & 16) != 0 || (s & 2) == 0) && (wide || (s & 32) == 0))
            return true;
    }
    return false;
}

void zccFormAlias::ClearAllValues(zpError& rError)
{
    if (rError.IsError())
        return;
    struct Place {
        zccForm* target;
        uint16_t field;
        uint16_t element;
        uint16_t state;
        uint8_t type;
    };
    // Collected first: clearing changes the target's value table under the walk.
    std::vector<Place> places;
    {
        zccAliasValueIterator walk(rError, this, 1);
        // Each place is copied out as plain numbers along with its target, so no value pointer is
        // needed once the clearing starts.
        while (zccFormValue* value = walk.Next(rError))
            places.push_back({walk.GetTarget(), value->GetFieldNumber(), value->GetElementIndex(),
                              value->GetStateFlags(), value->GetType()});
    }
    for (const Place& p : places) {
        if (rError.IsError())
            return;
        // Itemizations are removed at every place visited, even where the state test below leaves
        // the value alone.
        p.target->DeleteItemizationAt(rError, p.field, p.element);
        if (rError.IsError())
            return;
        const uint16_t s = p.state;
        // Only values with bit 1 or 4 are cleared, and of these only those with bit 8 or without
        // bit 2. State 5 passes, state 6 does not, and 14 passes again because of bit 8.
        if (((s & 1) != 0 || (s & 4) != 0) && ((s & 8) != 0 || (s & 2) == 0)) {
            if (p.type == zccValueForm::kTypeLink)
                p.target->SetLink(rError, p.field, p.element, nullptr);
            else
                p.target->SetValue(rError, p.field, p.element, nullptr, 1, nullptr, 0, 65535, 255);
        }
    }
}

void zccFormAlias::BuildValueList(zpError& rError)
{
    // A complete list is reused until UnlockValues drops it.
    if (rError.IsError() || mValueListBuilt != 0)
        return;
    zccAliasValueIterator walk(rError, this, 0);
    while (zccFormValue* value = walk.Next(rError)) {
        if (mValueList == nullptr) {
            mValueList.reset(new (std::nothrow) zccFormValueAliasList(rError));
            if (mValueList == nullptr) {
                rError = Coded(3, __LINE__, "no memory for the alias value list");
                return;
            }
        }
        // Single reads may already have put entries into the list, so an existing one is refreshed
        // instead of being added twice.
        if (zccFormValueAlias* entry = mValueList->Find(walk.GetAliasField(), walk.GetAliasElement())) {
            entry->Refresh(rError, value, GetFormTemplate());
            continue;
        }
        auto* entry =
            new zccFormValueAlias(rError, value, walk.GetAliasField(), walk.GetAliasElement(), GetFormTemplate());
        if (entry == nullptr) {
            rError = Coded(3, __LINE__, "no memory for an alias value");
            return;
        }
        mValueList->AddEntry(rError, entry);
    }
    // The list is marked complete only after a walk without errors, so a failed build is tried
    // again. A form without values is marked as well, although mValueList is still null.
    if (rError.IsOK())
        mValueListBuilt = 1;
}

zccFormValueAlias* zccFormAlias::WrapTargetValue(zpError& rError, uint16_t aliasField, uint16_t aliasElement,
                                                 const zccFormValue* targetValue, uint16_t update,
                                                 zccForm* targetForm, uint16_t inner)
{
    if (rError.IsError() || targetValue == nullptr)
        return nullptr;
    zccFormValueAlias* entry = mValueList != nullptr ? mValueList->Find(aliasField, aliasElement) : nullptr;
    // An existing entry is refreshed in place. A new one is made for a read (update 0), or for a
    // write if the list is complete and would otherwise miss the value. A write without a complete
    // list adds nothing.
    if (entry != nullptr) {
        entry->Refresh(rError, targetValue, GetFormTemplate());
    } else if (update != 1 || mValueListBuilt != 0) {
        if (mValueList == nullptr) {
            mValueList.reset(new (std::nothrow) zccFormValueAliasList(rError));
            if (mValueList == nullptr) {
                rError = Coded(3, __LINE__, "no memory for the alias value list");
                return nullptr;
            }
        }
        entry = new zccFormValueAlias(rError, targetValue, aliasField, aliasElement, GetFormTemplate());
        if (entry == nullptr) {
            rError = Coded(3, __LINE__, "no memory for an alias value");
            return nullptr;
        }
        zccFormValueAlias* added = entry;
        mValueList->AddEntry(rError, entry);
        entry = rError.IsOK() ? added : nullptr;
    }
    // Only an outermost write continues to the other fields; inner calls stop here, which limits
    // the recursion to one level.
    if (update != 1 || inner != 0 || rError.IsError())
        return entry;
    // Other fields of this alias that show the same target field.
    zccValueFormSet* targetSet = zccValueFormSet::DynamicCast(targetForm != nullptr ? targetForm->GetFormSet() : nullptr);
    zctAliasCacheFile* cache = targetSet != nullptr ? targetSet->GetAliasCache() : nullptr;
    zctAliasedFieldMap* map = cache != nullptr ? cache->FindAliasedFieldMap(rError, targetForm->GetFormID()) : nullptr;
    if (rError.IsError() || map == nullptr || map->Load().IsError())
        return entry;
    const uint16_t field = targetValue->GetFieldNumber();
    const uint16_t count = map->GetEntryCount(field);
    const uint16_t first = map->GetFirstEntry(field);
    // The map lists the alias fields that show a target field. If fields 3 and 9 of this form both
    // show it, a write through 3 reaches 9 here, with the same element index and inner set to 1.
    // Entries for other forms, and the field just written, are skipped.
    for (uint16_t k = 0; k < count && rError.IsOK(); ++k) {
        zctAliasedField aliased;
        zctAliasedForm form;
        if (map->GetEntry(static_cast<uint16_t>(first + k), aliased, form).IsError())
            continue;
        if (form.GetFormID() == GetFormID() && aliased.GetSourceField() != aliasField)
            WrapTargetValue(rError, aliased.GetSourceField(), aliasElement, targetValue, update, targetForm, 1);
    }
    map->Unload();
    return entry;
}

zccFormValue* zccFormAlias::GetValueAt(zpError& rError, uint16_t position)
{
    // If this call had to build the list, the entry is fetched once more through GetValue, which
    // refreshes it from the target. With a list that was already complete, the entry is returned
    // as it stands.
    const bool wasBuilt = mValueListBuilt != 0;
    BuildValueList(rError);
    if (rError.IsError() || mValueList == nullptr)
        return nullptr;
    zccFormValueAlias* entry = mValueList->GetEntry(position);
    if (entry == nullptr || wasBuilt)
        return entry;
    return GetValue(rError, entry->GetFieldNumber(), entry->GetElementIndex(), true);
}

uint16_t zccFormAlias::GetValueCount()
{
    zpError error(0);
    // Counting needs the complete list, so the first call walks all the targets. Errors don't
    // reach the caller.
    BuildValueList(error);
    return mValueList != nullptr ? mValueList->GetCount() : 0;
}

// ------------------------------------------------------------------- destruction

void zccFormAlias::Destroy(zpError& rError)
{
    zccFormSetBase* base = zccFormBase::GetFormSet();
    // When the whole form set is closing, or there is none, the target data is not cleared and the
    // targets are not asked to forget this alias.
    const bool closing = base == nullptr || base->IsClosing();
    if (!closing && mFieldAliasMap != nullptr) {
        zpError error(0);
        // Deleting an alias form also clears the values it shows in its targets. The walk behind
        // this needs map and references, so it comes before they are released.
        ClearAllValues(error);
        AliasMapLoad load(mFieldAliasMap.get());
        ForEachTarget([this, &error](zccValueForm* target) {
            target->RemoveAliasForm(error, this);
            return error.IsOK();
        });
        // An error the caller already had takes precedence over one from the cleanup.
        if (rError.IsOK() && error.IsError())
            rError = error;
    }
    // Targets stay locked no longer than the alias lives.
    if (mValueLockCount > 0) {
        // Each target was locked just once, however high the count is. Setting it to 1 makes a
        // single UnlockValues take its final branch: a count of 3 becomes 1, then 0, with one
        // unlock per target. This has to happen before the references are dropped.
        mValueLockCount = 1;
        UnlockValues();
    }
    mValueList.reset();
    mReferences.reset();
    mFieldAliasMap.reset();
    mFormAliasCount = 0;
    // The base class comes last, because the steps above still use the form set and the targets.
    zccForm::Destroy(rError);
}
