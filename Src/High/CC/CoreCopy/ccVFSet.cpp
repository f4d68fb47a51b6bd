// zccValueFormSet: value forms, the duplicate-number check, copy renumbering and the UUID.
#include "Src/High/CC/CoreCopy/ccVFSet.h"

#include <algorithm>
#include <boost/format.hpp>
#include <new>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccEvent.h"
#include "Src/High/CC/CoreCopy/ccFSAlias.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFormUt.h"
#include "Src/High/CC/CoreCopy/ccPUUID.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/Low/CT/CTAlias/ctAdCFil.h"
#include "Src/Low/CT/CTAlias/ctAdFMap.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pExcept.h"

// Creates value forms, new or from stored records, and keeps the state their form set needs: a
// UUID, an alias and the alias's cache. A UUID is set during construction, and after persistent
// objects are read the attached UUID object decides the text. Alias and cache are set up and
// dropped together in SetAlias. Deleting a copy leads to OnFormDeleted, which takes alias links
// apart, lowers the higher copy numbers through zccForm::SetCopyNumber, then refreshes the links.
// Many methods return at once when rError already holds an error, so callers must pass in a clear
// one.
static const char kThisFile[] = "ccVFS";

using ccform::IdText;

zccValueFormSet::zccValueFormSet(zpError& rError, zccEntity* entity) : zccFormSet(rError, entity)
{
    // InitUUID is virtual, but while this constructor runs the call lands in this class's version,
    // so an override in a derived class takes no part.
    if (rError.IsOK())
        InitUUID(std::string());
}

zccValueFormSet::zccValueFormSet(zpError& rError, zccEntity* entity, const zpString& id, const std::string& uuid)
    : zccFormSet(rError, entity, id)
{
    if (rError.IsOK())
        InitUUID(uuid);
}

zccValueFormSet::zccValueFormSet(zpError& rError, zccEntity* entity, zctFormSet* formSetTemplate)
    : zccFormSet(rError, entity, formSetTemplate)
{
    if (rError.IsOK())
        InitUUID(std::string());
}

zccValueFormSet::~zccValueFormSet()
{
    // Must come first: OnFormDeleted does nothing for a closing set, so forms removed during
    // teardown are not renumbered.
    SetClosing();
    zccEntity* entity = GetEntity();
    // Listeners are told only when the set has a template and the entity, if there is one, is not
    // closing too. The error stays local because a destructor cannot hand it on.
    if ((entity == nullptr || !entity->IsClosing()) && GetFormSetTemplate() != nullptr) {
        zpError ignored(0);
        zccDeleteFormSetEvent event(nullptr, this);
        DispatchEvent(ignored, event);
    }
    // The alias's destructor detaches itself through SetAlias(null).
    delete mAlias;
    mAlias = nullptr;
    FreeAliasCache();
}

zccValueFormSet* zccValueFormSet::DynamicCast(zpBase* object)
{
    return object != nullptr && object->GetClassID() == kClassID ? static_cast<zccValueFormSet*>(object) : nullptr;
}

zccFormBase* zccValueFormSet::NewForm(zpError& rError)
{
    if (rError.IsError())
        return nullptr;
    auto* form = new (std::nothrow) zccValueForm(rError, this);
    if (form != nullptr && rError.IsError()) {
        delete form;
        return nullptr;
    }
    return form;
}

// Makes a top-level form: InitializeNew gets a null parent and zero for the parent field number
// and index. On failure the caller gets null and the reason in rError.
zccForm* zccValueFormSet::CreateForm(zpError& rError, const zctFormID& formID, uint16_t copyNumber,
                                     uint16_t nextCopyNumber, zctForm* formTemplate)
{
    if (rError.IsError())
        return nullptr;
    auto* form = new (std::nothrow) zccValueForm(rError, this);
    if (form == nullptr) {
        rError = zpError(3);
        return nullptr;
    }
    form->InitializeNew(rError, nullptr, formTemplate, formID, copyNumber, 0, 0, nextCopyNumber);
    if (rError.IsError()) {
        // The clean-up runs with its own error object, so rError still holds the failure that
        // caused it.
        zpError own(0);
        form->Delete(own);
        return nullptr;
    }
    return form;
}

// Form numbers must be unique within the set. A duplicate is raised as an exception and not
// through rError, so a caller that only tests rError will not see it; the check runs before
// anything is allocated.
zccForm* zccValueFormSet::CreateFormFromRecord(zpError& rError, const zccFormBase::Record& record)
{
    if (rError.IsError())
        return nullptr;
    if (zccFormBase* holder = FindFormByNumber(record.formNumber)) {
        const std::string text = (boost::format("%1% not created. Form %2% duplicate fileCopyNum %3%.") %
                                  IdText(record.formID) % IdText(holder->GetFormID()) % record.formNumber)
                                     .str();
        zpExceptionBase exception(6, kThisFile, __LINE__, true);
        exception.AddContext(zpCStringContext(kThisFile, __LINE__, text.c_str()));
        throw exception;
    }
    auto* form = new (std::nothrow) zccValueForm(rError, this);
    if (form == nullptr) {
        rError = zpError(3);
        return nullptr;
    }
    form->CreateFromRecord(rError, record);
    if (rError.IsError()) {
        zpError own(0);
        form->Delete(own);
        return nullptr;
    }
    return form;
}

// Translates a position on a value form into form, field and row under the alias. It uses the
// first alias map entry of the field; when that gives no form, or the input form has no usable map
// or the field is zero, the alias's own start field is the answer.
void zccValueFormSet::GetStartPosition(zpError& rError, zccForm*& outForm, uint16_t& outField, uint16_t& outRow,
                                       zccForm* form, uint16_t field, uint16_t row)
{
    if (rError.IsError())
        return;
    if (mAlias == nullptr || mAliasCache == nullptr) {
        rError = zpError(6);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "the form set has no alias"));
        return;
    }
    outForm = nullptr;
    outField = 0;
    outRow = 0;
    auto* valueForm = zccValueForm::DynamicCast(form);
    zctAliasedFieldMap* map = valueForm != nullptr ? valueForm->GetAliasMap() : nullptr;
    if (valueForm != nullptr && valueForm->HasAliasedForms() && map != nullptr && field != 0) {
        rError = map->Load();
        if (rError.IsError())
            return;
        if (map->GetEntryCount(field) != 0) {
            zctAliasedField entry;
            zctAliasedForm aliased;
            rError = map->GetEntry(map->GetFirstEntry(field), entry, aliased);
            if (rError.IsOK()) {
                outField = entry.GetSourceField();
                outRow = row;
                uint16_t extra = 0;
                // With flag 2 the row selects a copy and not a table row: it goes into the copy
                // path as the extra number, and the row itself becomes 0.
                if ((aliased.GetFlags() & 2) != 0) {
                    extra = row;
                    outRow = 0;
                }
                zccCopyPath path;
                rError = path.Assign(valueForm->GetCopyPath(), extra);
                // Flag 1 is the opposite case, where the last copy number turns into a row. If the
                // path holds two numbers ending in 3, GetAt(1) gives row 3 and one number is left
                // to find the form. The count test keeps an empty path from being indexed at -1.
                if (rError.IsOK() && (aliased.GetFlags() & 1) != 0 && path.GetCount() != 0) {
                    outRow = path.GetAt(static_cast<uint16_t>(path.GetCount() - 1));
                    path.RemoveLast();
                }
                if (rError.IsOK()) {
                    mAlias->FindOrCreateFormByPath(rError, outForm, aliased.GetFormID(), path, false);
                    // Code 532 is not treated as a failure here: clearing it and leaving the form
                    // null leads to the start field fallback below.
                    if (rError.GetCode() == 532) {
                        rError = zpError(0);
                        outForm = nullptr;
                    }
                }
                // Only entries with both flag bits set cap the row. With 5 source rows, row 7
                // becomes 5 while row 4 stays.
                if (rError.IsOK() && (entry.GetFlags() & 1) != 0 && (entry.GetFlags() & 2) != 0 &&
                    outRow > entry.GetSourceRows())
                    outRow = entry.GetSourceRows();
            }
        }
        // Balances the Load above on success and failure alike, which is why rError is tested only
        // afterwards.
        map->Unload();
        if (rError.IsError())
            return;
    }
    if (outForm == nullptr)
        mAlias->GetStartField(rError, outForm, outField, outRow);
}

void zccValueFormSet::OnFormDeleted(zccForm* form)
{
    if (form == nullptr || IsClosing())
        return;
    zctForm* formTemplate = form->GetFormTemplate();
    // Copies numbered by table rows keep their numbers, since a deleted form does not remove its
    // row.
    if (formTemplate == nullptr || (formTemplate->GetFlags() & kFlagArrayCopies) != 0)
        return;
    if (form->GetFormType() != zccForm::kTypeMulti || form->GetCopyNumber() == 0)
        return;
    const uint16_t deleted = form->GetCopyNumber();
    // With copies 1 to 5 and copy 2 deleted, this leaves copies 3, 4 and 5, which become 2, 3 and
    // 4. The deleted form is filtered out in case it is still listed, so that it is never
    // renumbered itself.
    std::vector<zccFormBase*> copies = GetCopiesAbove(form->GetFormID(), deleted);
    copies.erase(std::remove(copies.begin(), copies.end(), form), copies.end());
    if (copies.empty())
        return;
    // Errors of the renumbering are dropped: the form is gone either way.
    zpError ignored(0);
    zpMoveableArrayList siblings;
    for (zccFormBase* f : copies)
        siblings.Add(f);
    if (mAlias != nullptr)
        if (auto* first = zccValueForm::DynamicCast(copies.front())) {
            // Has to happen while the copies still carry their old numbers; the matching refresh
            // runs after the loop and is told which form to leave out.
            first->DetachAliasesFrom(ignored, siblings, deleted);
            ignored = zpError(0);
        }
    // Lowest first, so that no two copies share a number at any time.
    for (zccFormBase* f : copies) {
        auto* full = static_cast<zccForm*>(f);
        full->SetCopyNumber(ignored, static_cast<uint16_t>(f->GetCopyNumber() - 1));
        // SetCopyNumber returns at once on an error already set, so without this reset one failing
        // copy would stop all later ones from moving down.
        ignored = zpError(0);
        if (auto* valueForm = zccValueForm::DynamicCast(f)) {
            valueForm->RefreshLinks(ignored);
            ignored = zpError(0);
        }
    }
    if (mAlias != nullptr)
        if (auto* first = zccValueForm::DynamicCast(copies.front())) {
            first->RefreshAliasesFrom(ignored, siblings, deleted, form);
            ignored = zpError(0);
        }
    siblings.RemoveAll();
}

void zccValueFormSet::ReadPersistentObjects(zpError& rError, zccProcessStream& in, zccLoadContext& lc)
{
    zccFormSet::ReadPersistentObjects(rError, in, lc);
    SyncUUID();
}

// Never fails outwardly: an empty text, or one that cannot be normalized, is replaced by a random
// UUID. The text is kept in the set and in the persistent object, and both must change together.
void zccValueFormSet::InitUUID(const std::string& uuid)
{
    zpError error(0);
    std::string text = uuid.empty() ? MakeRandomUUIDText() : NormalizeUUIDText(error, uuid);
    if (error.IsError() || text.empty())
        text = MakeRandomUUIDText();
    SetUUIDText(text);
    if (auto* object = static_cast<zccPersistentFormSetUUID*>(FindPersistentObject(zccPersistentFormSetUUID::kClassID))) {
        object->SetText(text);
        return;
    }
    zpError attach(0);
    auto* object = new (std::nothrow) zccPersistentFormSetUUID(attach, this, text);
    if (object != nullptr && attach.IsError())
        delete object;
}

// Run after loading, when the attached object may hold a stored text. The set copies that text;
// only when no object is found are a new UUID and object made.
void zccValueFormSet::SyncUUID()
{
    if (auto* object = static_cast<zccPersistentFormSetUUID*>(FindPersistentObject(zccPersistentFormSetUUID::kClassID))) {
        SetUUIDText(object->GetText());
        return;
    }
    const std::string text = MakeRandomUUIDText();
    SetUUIDText(text);
    zpError attach(0);
    auto* object = new (std::nothrow) zccPersistentFormSetUUID(attach, this, text);
    if (object != nullptr && attach.IsError())
        delete object;
}

uint32_t zccValueFormSet::GetSpouseOrJointValueCount()
{
    constexpr uint16_t kSpouseOrJoint = 0x2000 | 0x4000;
    uint32_t count = 0;
    for (uint16_t i = 0; i < GetFormCount(); ++i) {
        auto* form = dynamic_cast<zccForm*>(GetFormAt(i));
        if (!form)
            continue;
        zpError e(kNoError);
        // The values are there only while they are locked.
        form->LockValues(e);
        if (e.IsError())
            continue;
        // An error leaves only this inner loop, so the UnlockValues below still balances the lock.
        // A value with both flag bits set counts once.
        for (uint16_t v = 0, n = form->GetValueCount(); v < n; ++v) {
            zccFormValue* value = form->GetValueAt(e, v);
            if (e.IsError())
                break;
            if (value && (value->GetStateFlags() & kSpouseOrJoint) != 0)
                ++count;
        }
        form->UnlockValues();
    }
    return count;
}

// Null detaches without deleting the alias, because that call comes from the alias's own
// destructor. A cache already present is kept when an alias is set.
void zccValueFormSet::SetAlias(zpError& rError, zccFormSetAlias* alias)
{
    if (rError.IsError())
        return;
    if (alias == nullptr) {
        if (mAlias == nullptr)
            return;
        FreeAliasCache();
        mAlias = nullptr;
        return;
    }
    mAlias = alias;
    if (mAliasCache != nullptr)
        return;
    mAliasCache = new (std::nothrow) zctAliasCacheFile(rError, GetFormSetTemplate());
    if (mAliasCache == nullptr) {
        rError = zpError(3);
    } else if (rError.IsOK()) {
        rError = mAliasCache->Build();
        if (rError.IsOK())
            rError = mAliasCache->Open();
    }
    // Alias and cache are undone together, so after a failure the set does not keep, and later
    // delete, an alias it could not serve.
    if (rError.IsError()) {
        FreeAliasCache();
        mAlias = nullptr;
    }
}

void zccValueFormSet::FreeAliasCache()
{
    delete mAliasCache;
    mAliasCache = nullptr;
}

// Works in two passes, so no alias is refreshed until every value form has had its map loaded; the
// first error ends both. Associated and itemization forms are not refreshed directly here.
void zccValueFormSet::RefreshAliasesOfForms(zpError& rError)
{
    if (rError.IsError())
        return;
    for (uint16_t i = 0; i < GetFormCount() && rError.IsOK(); ++i) {
        auto* form = zccValueForm::DynamicCast(GetFormAt(i));
        if (form != nullptr && form->GetAliasMap() == nullptr)
            form->LoadAliasMap(rError);
    }
    for (uint16_t i = 0; i < GetFormCount() && rError.IsOK(); ++i) {
        auto* form = zccValueForm::DynamicCast(GetFormAt(i));
        if (form != nullptr && form->GetFormType() != zccForm::kTypeAssociated &&
            form->GetFormType() != zccForm::kTypeItemization)
            form->RefreshAliases(rError, true, true);
    }
}

// The factory that InstallAsFormSetClass hands to the entity class. The UUID made by the
// constructor is provisional, as ReadPersistentObjects syncs it with the stored one.
zccFormSetBase* zccValueFormSet::CreateForReading(zpError& rError, zccEntity* entity)
{
    if (rError.IsError())
        return nullptr;
    auto* formSet = new (std::nothrow) zccValueFormSet(rError, entity);
    if (formSet == nullptr) {
        rError = zpError(3);
        return nullptr;
    }
    if (rError.IsError()) {
        delete formSet;
        return nullptr;
    }
    return formSet;
}

void zccValueFormSet::InstallAsFormSetClass() { zccEntity::SetFormSetFactory(&zccValueFormSet::CreateForReading); }

// A form in a set must be renumbered through the set; only a form without one changes its number
// directly. The copy path is rebuilt from the new number, so it has to follow.
void zccForm::SetCopyNumber(zpError& rError, uint16_t copyNumber)
{
    if (rError.IsError())
        return;
    const uint16_t old = GetCopyNumber();
    if (zccFormSet* formSet = GetFormSet())
        formSet->RenumberForm(rError, this, copyNumber);
    else
        zccFormBase::SetCopyNumber(copyNumber);
    if (rError.IsOK())
        rError = mCopyPath.BuildFromForm(this);
    // A form that had no number yet, or keeps its number, skips this step.
    if (old != 0 && old != copyNumber) {
        GetChildList().Sort();
        zpError ignored(0);
        GetOwningArrayTable(ignored);  // made when missing; the answer is not needed here
    }
    zpError dispatch(0);
    zccFormCopyNumChangeEvent event(nullptr, this);
    DispatchEvent(dispatch, event);
    // The first failure wins: a dispatch error is reported only if the renumbering itself
    // succeeded.
    if (rError.IsOK())
        rError = dispatch;
}
