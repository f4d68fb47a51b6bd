#include "Src/High/CC/CoreCopy/ccFSet.h"

#include <string>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccEvent.h"
#include "Src/High/CC/CoreIO/ccFBase.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"

static const char kThisFile[] = "Src/High/CC/CoreCopy/ccFSet";

namespace {

zccEventDispatcher* EntityDispatcher(zccEntity* entity)
{
    return entity != nullptr ? &entity->GetDispatcher() : nullptr;
}

zctFormSet* FindTemplate(zccEntity* entity, const zpString& id)
{
    zctFormSetList* list = entity != nullptr ? entity->GetFormSetTemplateList() : nullptr;
    return list != nullptr ? list->FindFormSet(id.GetText()) : nullptr;
}

} // namespace

zccFormSet::zccFormSet(zpError& rError, zccEntity* entity)
    : zccFormSetBase(rError, entity), mPersistentObjects(1, 1),
      mDispatcher(rError, EntityDispatcher(entity), zccEventDispatcher::kLevelFormSet)
{
}

zccFormSet::zccFormSet(zpError& rError, zccEntity* entity, const zpString& id)
    : zccFormSet(rError, entity)
{
    if (rError.IsError())
        return;
    SetFormSetID(id);
    zctFormSet* found = FindTemplate(entity, id);
    if (found == nullptr) {
        std::string text = std::string("Invalid Formset ID! ") + "Formset ID <" + id.GetText() +
                           "> does not exist in the formset template list.";
        rError = zpError(kccErrUnknownFormSet);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, text.c_str()));
        return;
    }
    Bind(rError, found);
}

zccFormSet::zccFormSet(zpError& rError, zccEntity* entity, zctFormSet* formSetTemplate)
    : zccFormSet(rError, entity)
{
    if (rError.IsError())
        return;
    if (formSetTemplate == nullptr) {
        rError = zpError(6);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "a form set needs its template"));
        return;
    }
    zpString id;
    id.Assign(formSetTemplate->GetIDText());
    SetFormSetID(id);
    Bind(rError, formSetTemplate);
}

zccFormSet::~zccFormSet()
{
    while (!mPersistentObjects.IsEmpty())
        delete mPersistentObjects.RemoveLast();
    mPersistentObjects.FreeStorage();
    zccEntity* entity = GetEntity();
    if (entity != nullptr && entity->GetCurrentFormSet() == this)
        entity->SetCurrentFormSet(nullptr);
}

void zccFormSet::Bind(zpError& rError, zctFormSet* formSetTemplate)
{
    mTemplate = formSetTemplate;
    ApplyTemplateKind();
    if (rError.IsOK()) {
        zccNewFormSetEvent event(nullptr, this);
        DispatchEvent(rError, event);
    }
}

void zccFormSet::ApplyTemplateKind()
{
    ClearFlags(kKindFlags);
    if (mTemplate == nullptr)
        return;
    const uint32_t flags = mTemplate->GetFlags();
    if ((flags & kTemplateKind0) != 0)
        SetFlags(0x1);
    else if ((flags & kTemplateKind1) != 0)
        SetFlags(0x2);
    else if ((flags & kTemplateKind3) != 0)
        SetFlags(0x8);
}

uint16_t zccFormSet::GetStatus() const
{
    const uint16_t flags = GetFlags();
    if ((flags & 0x1) != 0)
        return 1;
    if ((flags & 0x2) != 0)
        return IsPriorityFormSet() ? 3 : 2;
    if ((flags & 0x8) != 0)
        return 4;
    return 0;
}

void zccFormSet::Read(zpError& rError, zccProcessStream& in, uint32_t mode, zccLoadContext& lc)
{
    zccFormSetBase::Read(rError, in, mode, lc);
    if (rError.IsError())
        return;
    if (lc.IsPurposeFormSet() && lc.GetSourceName().Compare(GetFormSetID().GetText()) != 0)
        return;
    if (lc.GetModifiedOnLoad() != 0 && !lc.IsQuiet()) {
        SetModified();
        ApplyTemplateKind();
    }
}

void zccFormSet::Write(zpError& rError, zosStream& out, uint16_t commit, uint32_t mode, zccStoreContext* context)
{
    if (rError.IsError())
        return;
    if (mode == 0) {
        // Receivers hear that a store begins; what they answer does not stop it.
        zpError ignored(0);
        zccFormSetStoreEvent event(nullptr, this);
        DispatchEvent(ignored, event);
    }
    zccFormSetBase::Write(rError, out, commit, mode, context);
}

void zccFormSet::RaiseLoadEvent(zpError& rError)
{
    zccFormSetLoadEvent event(nullptr, this);
    DispatchEvent(rError, event);
}

void zccFormSet::BindTemplate(zpError& rError, zccLoadContext& lc)
{
    if (rError.IsError() || lc.IsQuiet())
        return;
    zctFormSet* found = FindTemplate(GetEntity(), GetFormSetID());
    if (found == nullptr) {
        rError = zpError(kccErrUnknownFormSetOnRead);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, GetFormSetID().GetText()));
        return;
    }
    Bind(rError, found);
}

zccEntityList* zccFormSet::GetEntityList() const
{
    return GetEntity() != nullptr ? GetEntity()->GetEntityList() : nullptr;
}

void zccFormSet::DispatchEvent(zpError& rError, zccEvent& event)
{
    if (rError.IsOK())
        rError = mDispatcher.Dispatch(event);
}

void zccFormSet::AddEventReceiver(zpError& rError, zccEventTargetBase* receiver, uint16_t type)
{
    if (rError.IsError())
        return;
    uint16_t parentType = 0;
    rError = zccEventDispatcher::CheckLevelRules(zccEventDispatcher::kLevelFormSet, type, parentType);
    if (rError.IsOK())
        rError = mDispatcher.AddReceiver(receiver, type);
    if (rError.IsOK() && parentType != 0 && mDispatcher.GetParent() != nullptr)
        rError = mDispatcher.GetParent()->AddReceiver(receiver, parentType);
}

void zccFormSet::RemoveEventReceiver(zpError& rError, zccEventTargetBase* receiver, uint16_t type)
{
    if (rError.IsError())
        return;
    uint16_t parentType = 0;
    rError = zccEventDispatcher::CheckLevelRules(zccEventDispatcher::kLevelFormSet, type, parentType);
    if (rError.IsOK())
        rError = mDispatcher.RemoveReceiver(receiver, type);
    if (rError.IsOK() && parentType != 0 && mDispatcher.GetParent() != nullptr)
        rError = mDispatcher.GetParent()->RemoveReceiver(receiver, parentType);
}

void zccFormSet::RaiseUpdateBeginEvent(zpError& rError)
{
    zccFormSetUpdateBeginEvent event(nullptr, this);
    DispatchEvent(rError, event);
}

void zccFormSet::RaiseUpdateEndEvent(zpError& rError)
{
    zccFormSetUpdateEndEvent event(nullptr, this);
    DispatchEvent(rError, event);
}

zccFormBase* zccFormSet::FindFormByTemplate(const zctForm* formTemplate, uint16_t copyNumber) const
{
    return formTemplate != nullptr ? FindForm(formTemplate->GetFormID().GetChars(), copyNumber) : nullptr;
}

zccFormBase* zccFormSet::FindFormByFormID(const zctFormID& formID) const
{
    for (uint16_t i = 0; i < GetFormCount(); ++i) {
        zccFormBase* form = GetFormAt(i);
        if (form != nullptr && form->GetFormID() == formID)
            return form;
    }
    return nullptr;
}

std::vector<zccFormBase*> zccFormSet::GetFormsByFormID(const zctFormID& formID) const
{
    std::vector<zccFormBase*> forms;
    for (uint16_t i = 0; i < GetFormCount(); ++i) {
        zccFormBase* form = GetFormAt(i);
        if (form != nullptr && form->GetFormID() == formID)
            forms.push_back(form);
    }
    return forms;
}

uint16_t zccFormSet::GetHighestCopyNumber(const zctFormID& formID) const
{
    uint16_t highest = 0;
    uint16_t count = 0;
    for (uint16_t i = 0; i < GetFormCount(); ++i) {
        zccFormBase* form = GetFormAt(i);
        if (form == nullptr || form->GetFormID() != formID)
            continue;
        ++count;
        if (form->GetCopyNumber() > highest)
            highest = form->GetCopyNumber();
    }
    return highest != 0 ? highest : count;
}

uint16_t zccFormSet::GetHighestCopyNumber(const zctForm* formTemplate) const
{
    return formTemplate != nullptr ? GetHighestCopyNumber(formTemplate->GetFormID()) : 0;
}

bool zccFormSet::HasFormWithChangeKind() const
{
    for (uint16_t i = 0; i < GetFormCount(); ++i) {
        zccFormBase* form = GetFormAt(i);
        if (form != nullptr && form->GetChangeKind() != 0)
            return true;
    }
    return false;
}

zpBase* zccFormSet::FindPersistentObject(uint16_t classId)
{
    zpMoveableArrayList& list = GetPersistentObjectList();
    for (uint16_t i = 0; i < list.GetCount(); ++i) {
        zpBase* object = list.GetAt(i);
        if (object != nullptr && object->GetClassID() == classId)
            return object;
    }
    return nullptr;
}

zccFormSetInfo* zccFormSet::CreateFormSetInfo() const
{
    auto* info = new zccFormSetInfo();
    info->SetId(-1);
    if (mTemplate != nullptr) {
        zpString name;
        name.Assign(mTemplate->GetIDText());
        info->SetName(name);
        const uint32_t flags = mTemplate->GetFlags();
        info->SetKindBit0((flags & kTemplateKind0) != 0 ? 1 : 0);
        info->SetKindBit1((flags & kTemplateKind1) != 0 ? 1 : 0);
        info->SetKindBit3((flags & kTemplateKind3) != 0 ? 1 : 0);
    }
    info->SetFormSet(const_cast<zccFormSet*>(this));
    return info;
}
