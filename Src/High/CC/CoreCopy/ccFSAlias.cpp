// zccFormSetAlias: binding, forms, reading and writing, and the alias owner hooks.

#include "Src/High/CC/CoreCopy/ccFSAlias.h"

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccEvent.h"
#include "Src/High/CC/CoreCopy/ccFAlias.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrCtx.h"

// Presents a value form set under a second template, with forms that hold no data, and sends
// object ownership and field addresses on to the form set behind it. The constructor installs two
// owner hooks, links itself to the target and has the target's starting form made; the destructor
// undoes the link in a fixed order. Reading, writing, template binding and text export all end in
// one refusal, while the object list and the marked-value count come from the target. The target
// is not owned, so the two must be unlinked before the alias goes.
static const char kThisFile[] = "ccFSA";

namespace {

// Replaces whatever rError held before, so the refusal is what the caller sees.
void Refuse(zpError& rError, uint32_t line, const char* what)
{
    rError = zpError(kccErrAliasHoldsNoData);
    rError.AddContext(zpCStringContext(kThisFile, line, what));
}

// An object never belongs to an alias: it holds no data and dies before its target.
zccFormSetBase* AliasTarget(zccFormSetBase* formSet)
{
    zccFormSetAlias* alias = zccFormSetAlias::DynamicCast(formSet);
    // A form set that is no alias is its own answer; null comes back for a null form set and for
    // an alias without a target.
    return alias != nullptr ? alias->GetTarget() : formSet;
}

// (a, b) of a field or record object go through the alias's field mapping;
// the target form is made when missing.
zccFormBase* MapAliasForm(zpError& rError, zccFormBase* form, uint32_t, uint16_t& a, uint16_t& b)
{
    // Null with rError still OK means the form is no alias or has no target form. The address in a
    // and b is changed only on success, so a caller can go on using it after a null answer.
    zccFormAlias* alias = zccFormAlias::DynamicCast(form);
    if (alias == nullptr || rError.IsError())
        return nullptr;
    uint16_t field = 0, element = 0;
    zccForm* target = nullptr;
    alias->MapToTarget(rError, a, b, field, element, target, 1);
    if (rError.IsError() || target == nullptr)
        return nullptr;
    a = field;
    b = element;
    return target;
}

}  // namespace

void zccInstallAliasOwnerHooks()
{
    // The hook record is read, changed in two places and written back whole, so its other members
    // keep their values. Each alias constructor calls this, and the test below makes repeated
    // calls do nothing.
    zccPersistentOwnerHooks hooks = zccPersistentBase::GetOwnerHooks();
    if (hooks.formSetAliasTarget == &AliasTarget && hooks.mapFormAlias == &MapAliasForm)
        return;
    hooks.formSetAliasTarget = &AliasTarget;
    hooks.mapFormAlias = &MapAliasForm;
    zccPersistentBase::SetOwnerHooks(hooks);
}

// A null target gives the base a null entity; the template look-up then finds nothing, and rError
// comes back set.
zccFormSetAlias::zccFormSetAlias(zpError& rError, zccValueFormSet* target, const zpString& id, bool detach)
    : zccFormSet(rError, target != nullptr ? target->GetEntity() : nullptr, id), mTarget(target)
{
    zccInstallAliasOwnerHooks();  // objects given this alias or its forms reach the target
    SetFormSetID(id);
    // Done ahead of the error test, so an alias whose construction failed is taken out of the
    // entity as well.
    if (detach)
        UnregisterFromEntity();
    if (rError.IsError() || mTarget == nullptr)
        return;
    // A failure to link is dropped here and does not fail the construction.
    zpError ignored(0);
    mTarget->SetAlias(ignored, this);
    // Makes the target's starting form when it is missing.
    zccForm* form = nullptr;
    uint16_t field = 0, row = 0;
    mTarget->GetStartField(rError, form, field, row);
}

zccFormSetAlias::~zccFormSetAlias()
{
    // Marked as closing before the event goes out, so receivers that look at the alias find it
    // already on its way out.
    SetClosing();
    zccEntity* entity = GetEntity();
    // While the entity itself is closing, the deletion of this alias is not announced.
    if (entity == nullptr || !entity->IsClosing()) {
        zpError ignored(0);
        zccDeleteFormSetEvent event(nullptr, this);
        DispatchEvent(ignored, event);
    }
    if (mTarget != nullptr) {
        zpError ignored(0);
        // The target's forms drop their registrations while the alias forms still exist.
        if (!mTarget->IsClosing())
            for (uint16_t i = 0; i < mTarget->GetFormCount(); ++i)
                if (auto* form = zccValueForm::DynamicCast(mTarget->GetFormAt(i))) {
                    form->DetachAliasForms(ignored, false);
                    // Cleared after each form, so one form's failure is not handed to the next.
                    ignored = zpError(0);
                }
        // Runs even when the target is closing, so the target is told in either case that its
        // alias is gone.
        mTarget->SetAlias(ignored, nullptr);
    }
}

zccFormSetAlias* zccFormSetAlias::DynamicCast(zpBase* object)
{
    // The class id is compared exactly: a derived class with an id of its own would not be
    // recognised, and the static cast relies on 318 belonging to this class alone.
    return object != nullptr && object->GetClassID() == kClassID ? static_cast<zccFormSetAlias*>(object) : nullptr;
}

zccFormBase* zccFormSetAlias::NewForm(zpError&)
{
    // Null without an error. Forms of an alias come from CreateForm, which builds them with
    // zccNewFormAlias.
    return nullptr;
}

void zccFormSetAlias::Read(zpError& rError, zccProcessStream&, uint32_t, zccLoadContext&)
{
    Refuse(rError, __LINE__, "a form-set alias is never read");
}

void zccFormSetAlias::Write(zpError& rError, zosStream&, uint16_t, uint32_t, zccStoreContext*)
{
    Refuse(rError, __LINE__, "a form-set alias is never written");
}

void zccFormSetAlias::BindTemplate(zpError& rError, zccLoadContext&)
{
    Refuse(rError, __LINE__, "a form-set alias binds no stored template");
}

void zccFormSetAlias::WriteText(zpError& rError, zosStream&)
{
    Refuse(rError, __LINE__, "a form-set alias is never exported");
}

zccForm* zccFormSetAlias::CreateForm(zpError& rError, const zctFormID& formID, uint16_t copyNumber,
                                     uint16_t nextCopyNumber, zctForm* formTemplate)
{
    return zccNewFormAlias(rError, this, nullptr, formTemplate, formID, copyNumber, nextCopyNumber);
}

zccForm* zccFormSetAlias::CreateFormFromRecord(zpError&, const zccFormBase::Record&)
{
    return nullptr;
}

void zccFormSetAlias::GetStartPosition(zpError& rError, zccForm*& outForm, uint16_t& outField, uint16_t& outRow,
                                       zccForm* form, uint16_t field, uint16_t row)
{
    // With an earlier error the three outputs stay as the caller left them.
    if (rError.IsError())
        return;
    outForm = nullptr;
    outField = 0;
    outRow = 0;
    zccFormAlias* alias = zccFormAlias::DynamicCast(form);
    // Field 0 names no field, so it goes straight to the target's own start field, as does a form
    // that is no alias.
    if (alias != nullptr && field != 0) {
        uint16_t targetField = 0, targetElement = 0;
        zccForm* target = nullptr;
        alias->MapToTarget(rError, field, row, targetField, targetElement, target, 0);
        // A field without a counterpart is an ordinary case: the error is cleared and the start
        // field below is used instead.
        if (rError.GetCode() == kccErrFieldNotAliased) {
            rError = zpError(0);
            target = nullptr;
        }
        if (rError.IsError())
            return;
        // A target form whose template carries the remove-with-parent flag is passed over as a
        // starting place.
        if (target != nullptr && target->GetFormTemplate() != nullptr &&
            (target->GetFormTemplate()->GetFlags() & zccForm::kFlagRemoveWithParent) != 0)
            target = nullptr;
        if (target != nullptr) {
            outForm = target;
            outField = targetField;
            outRow = targetElement;
            return;
        }
    }
    if (mTarget != nullptr)
        mTarget->GetStartField(rError, outForm, outField, outRow);
}

zpMoveableArrayList& zccFormSetAlias::GetPersistentObjectList()
{
    // Look-ups through this virtual method, such as FindPersistentObject, therefore search the
    // target's objects. The base destructor empties its own member list directly, so deleting an
    // alias leaves the target's objects alone.
    return mTarget != nullptr ? mTarget->GetPersistentObjectList() : zccFormSet::GetPersistentObjectList();
}

uint32_t zccFormSetAlias::GetMarkedValueCount() const
{
    return mTarget != nullptr ? mTarget->GetMarkedValueCount() : 0;
}

void zccFormSetAlias::RefreshTarget(zpError& rError)
{
    if (mTarget != nullptr)
        mTarget->RefreshAliasesOfForms(rError);
}

void zccFormSetAlias::RegisterWithEntity()
{
    if (GetEntity() != nullptr) {
        zpError ignored = GetEntity()->AddFormSet(this);
        (void)ignored;
    }
}

void zccFormSetAlias::UnregisterFromEntity()
{
    if (GetEntity() != nullptr)
        GetEntity()->RemoveFormSet(this);
}
