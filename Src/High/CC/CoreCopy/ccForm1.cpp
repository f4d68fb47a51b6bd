// zccForm: construction, creation checks, reading back and ending a form.
#include "Src/High/CC/CoreCopy/ccForm1.h"

#include <new>
#include <string>
#include <typeinfo>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccEvent.h"
#include "Src/High/CC/CoreCopy/ccFAddrX.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccFormUt.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Src/Low/AT/MisAttrb/zattPrintServiceCapability.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pString.h"

// Sets up a form of a form set, checks it and takes it apart again. A new form goes through
// Create, while a form read back from a data file goes through SetFormInfo; both bind the template
// and copy type first, then test parent and copy number against them, and finally build the copy
// path. Create also looks for duplicates, checks itemizations against the parent's field, and
// lists the form in its set and parent only at the end. Destroy undoes those links and tells the
// set or parent. Failures travel in rError, and many methods do nothing when it already holds an
// error.
static const char kThisFile[] = "ccForm1";
// SetFormInfo gives this name with its errors, so a failure while loading can be told from one in
// Create, which gives kThisFile.
static const char kLoadFile[] = "ccForm4";

namespace {

constexpr uint16_t kFormLevel = 16;

using ccform::Fail;
using ccform::FailCopyLimit;
using ccform::IdText;

// Forms without a template (other form classes) keep the path's own type rule.
bool FormIsMultiCopy(const zccFormBase* form)
{
    // Only the exact class zccValueForm matches here; a class derived from it goes on to the tests
    // below. The null test must come first, because typeid on a dereferenced null pointer throws
    // std::bad_typeid.
    if (form != nullptr && typeid(*form) == typeid(zccValueForm))
        return static_cast<const zccValueForm*>(form)->IsMultiCopy();
    if (const auto* f = dynamic_cast<const zccForm*>(form))
        return f->IsMultiCopy();
    // For the remaining classes the type number alone decides, with no look at a template's copy
    // limit. Null gives false.
    return form != nullptr && (form->GetFormType() == 2 || form->GetFormType() == 4);
}

} // namespace

// formSet may be null: the dispatcher then gets null in place of the set's dispatcher, and a later
// Create refuses with error 6.
zccForm::zccForm(zpError& rError, zccFormSet* formSet)
    : zccFormBase(formSet),
      mOwner(formSet),
      mDispatcher(rError, formSet != nullptr ? &formSet->GetDispatcher() : nullptr, kFormLevel),
      mFormAttachments(1, 5),
      mRecordAttachments(1, 5, &zccPersistentBase::CompareRecordAttachments),
      mFieldAttachments(1, 5, &zccPersistentBase::CompareFieldAttachments)
{
    // Record objects are kept by table and row, field objects by field and element.
    mRecordAttachments.Sort();
    mFieldAttachments.Sort();
    // The test belongs to the path class, not to one object, so each new form installs the same
    // function again. It is in place before this form's own mCopyPath is built.
    zccCopyPath::SetMultiCopyTest(&FormIsMultiCopy);
    InstallAttachmentHooks();  // persistent objects reach the form's lists
}

// After Destroy these lists are already empty. The calls here serve a form that is dropped without
// it.
zccForm::~zccForm()
{
    mFieldAttachments.DeleteAll();
    mRecordAttachments.DeleteAll();
    mFormAttachments.DeleteAll();
}

// Orders by form id, then copy number, then position in the parents, so copy 1 comes before copy 2
// of the same id whatever their parents are. Field number and index count only when both forms
// share the same parent object; different parents are compared by their own Compare, up the chain.
int zccForm::Compare(const zpBase& other) const
{
    const auto* form = dynamic_cast<const zccForm*>(&other);
    if (form == nullptr)
        return zccFormBase::Compare(other);
    if (int order = GetFormID().Compare(form->GetFormID()); order != 0)
        return order < 0 ? -1 : 1;
    if (GetCopyNumber() != form->GetCopyNumber())
        return GetCopyNumber() < form->GetCopyNumber() ? -1 : 1;
    if (GetParent() == form->GetParent()) {
        if (GetParentFieldNumber() != form->GetParentFieldNumber())
            return GetParentFieldNumber() < form->GetParentFieldNumber() ? -1 : 1;
        if (GetParentFieldIndex() != form->GetParentFieldIndex())
            return GetParentFieldIndex() < form->GetParentFieldIndex() ? -1 : 1;
        return 0;
    }
    // Two null parents were settled by the equality test above, so at most one is null here. The
    // form without a parent comes first.
    if (GetParent() == nullptr)
        return -1;
    if (form->GetParent() == nullptr)
        return 1;
    return GetParent()->Compare(*form->GetParent());
}

uint32_t zccForm::TemplateFlags() const noexcept
{
    return mTemplate != nullptr ? mTemplate->GetFlags() : 0;
}

// When both flags are set, kind 2 wins. Without a template the flags read as 0 and so does the
// kind. Destroy passes the result to the form set's change count.
uint16_t zccForm::GetChangeKind() const
{
    const uint32_t flags = TemplateFlags();
    if ((flags & kFlagChangeKind2) != 0)
        return 2;
    return (flags & kFlagChangeKind1) != 0 ? 1 : 0;
}

// An associated form is single-copy only when its template's limit is exactly 1: limit 0 (no
// limit) and limit 5 both make it multi-copy. The answer depends on mType and mTemplate, so Create
// and SetFormInfo set both before they ask.
bool zccForm::IsMultiCopy() const noexcept
{
    if (mType == kTypeMulti)
        return true;
    return mType == kTypeAssociated && mTemplate != nullptr && mTemplate->GetMaxCopies() != 1;
}

void zccForm::LockTemplate(zpError& rError)
{
    if (rError.IsError() || mTemplate == nullptr)
        return;
    rError = mTemplate->LockFields();
}

// Unlike LockTemplate this also runs when rError already holds an error, so that a lock is given
// back on a failure path too.
void zccForm::UnlockTemplate(zpError& rError)
{
    if (mTemplate != nullptr)
        mTemplate->UnlockFields(rError);
}

void zccForm::GetArrayOwnerIDs(zpError& rError, zctFormID& ownerFormID, zctFormID& ownerTableID) const
{
    // Both ids are blanked before the error test, so a caller finds blank ids, not old ones, after
    // any failure.
    ownerFormID = zctFormID();
    ownerTableID = zctFormID();
    if (rError.IsError())
        return;
    if (mTemplate == nullptr) {
        Fail(rError, kccErrNoOwnerTemplate, kThisFile, __LINE__, "a form without a template has no array owner");
        return;
    }
    mTemplate->GetStrings14And15(ownerFormID, ownerTableID);
}

// Returns null without setting rError when the form has no template, names no owner, or the owner
// form is not found. Only the final GetTable call on the owner can report an error.
zccTable* zccForm::GetOwningArrayTable(zpError& rError)
{
    if (rError.IsError())
        return nullptr;
    zctFormID ownerID;
    zctFormID tableID;
    // A separate error object keeps the "no array owner" failure away from the caller, for whom it
    // just means that there is no table.
    zpError ids(0);
    GetArrayOwnerIDs(ids, ownerID, tableID);
    if (ids.IsError() || ownerID.IsBlank())
        return nullptr;
    zccForm* owner = FindAncestorByID(ownerID);
    // Ancestors are tried first, since they belong to this very form. Outside them only copy
    // number 0 is asked for, the number that Create leaves on single-copy forms.
    if (owner == nullptr && mOwner != nullptr)
        owner = dynamic_cast<zccForm*>(mOwner->FindForm(ownerID.GetChars(), 0));
    return owner != nullptr ? owner->GetTable(rError, tableID) : nullptr;
}

// 3 is the answer whenever no usable value exists: no template, an attribute read that throws, or
// a value above 3. A stored 2 gives 2, a stored 7 gives 3.
uint32_t zccForm::GetPrintServiceCapability() const
{
    if (mTemplate == nullptr)
        return 3;
    try {
        const uint32_t value = zattPrintServiceCapability(mTemplate).GetCapabilities();
        return value <= 3 ? value : 3;
    } catch (const zpExceptionBase&) {
        return 3;
    }
}

zccEntity* zccForm::GetEntity() const
{
    return mOwner != nullptr ? mOwner->GetEntity() : nullptr;
}

zccEntityList* zccForm::GetEntityList() const
{
    return mOwner != nullptr ? mOwner->GetEntityList() : nullptr;
}

// Also null when there is a parent but it is of a class other than zccForm, so null does not prove
// that the form is top level.
zccForm* zccForm::GetParentForm() const noexcept
{
    return dynamic_cast<zccForm*>(GetParent());
}

void zccForm::AddEventReceiver(zpError& rError, uint16_t type, zccEventTargetBase* receiver)
{
    if (rError.IsError())
        return;
    rError = mDispatcher.AddReceiver(receiver, type);
}

void zccForm::RemoveEventReceiver(zpError& rError, uint16_t type, zccEventTargetBase* receiver)
{
    if (rError.IsError())
        return;
    rError = mDispatcher.RemoveReceiver(receiver, type);
}

void zccForm::DispatchEvent(zpError& rError, zccEvent& event)
{
    if (rError.IsError())
        return;
    rError = mDispatcher.Dispatch(event);
}

// Makes "set:form" for messages. The form supplies only the set part, which stays empty for a null
// form or one without a set. The id is passed separately because CheckItemizationField needs the
// text before the new form has been initialized with its id.
std::string zccForm::Reference(const zccFormBase* form, const zctFormID& formID)
{
    std::string text;
    if (form != nullptr && form->GetFormSet() != nullptr)
        text = form->GetFormSet()->GetFormSetID().GetText();
    return text + ":" + IdText(formID);
}

// Goes one above the highest copy in use and does not fill gaps: copies 1 and 3 give 4. Without a
// parent mOwner is used unchecked, so it must not be null; Create has tested it by then.
uint16_t zccForm::NextCopyNumber(zccForm* parent, const zctFormID& formID) const
{
    if (parent == nullptr)
        return static_cast<uint16_t>(mOwner->GetHighestCopyNumber(formID) + 1);
    return static_cast<uint16_t>(parent->GetHighestChildCopyNumber(formID) + 1);
}

// copyNumber 0 asks for the next free number on a multi-copy form and is the only value a
// single-copy form accepts. nextCopyNumber 0 means it is worked out here. The form enters the set
// and its parent only after the checks and the set-up have succeeded.
void zccForm::Create(zpError& rError, zccFormBase* parentBase, zctForm* formTemplate, const zctFormID& formIDIn,
                     uint16_t copyNumber, uint16_t parentFieldNumber, uint16_t parentFieldIndex,
                     uint16_t nextCopyNumber)
{
    if (rError.IsError())
        return;
    zccForm* parent = nullptr;
    if (parentBase != nullptr) {
        parent = dynamic_cast<zccForm*>(parentBase);
        if (parent == nullptr) {
            rError = zpError(6);
            return;
        }
    }
    if (mOwner == nullptr) {
        Fail(rError, 6, kThisFile, __LINE__, "a form needs its form set");
        return;
    }
    const std::string setText = mOwner->GetFormSetID().GetText();
    zctFormID formID = formIDIn;

    // The template and the id must agree.
    if (formTemplate != nullptr) {
        // A blank id takes over the template's id, so from here on a given template and formID
        // agree.
        if (formID.IsBlank()) {
            formID = formTemplate->GetFormID();
        } else if (formID != formTemplate->GetFormID()) {
            const zctFormSet* tset = formTemplate->GetFormSet();
            Fail(rError, kccErrCreateIDMismatch, kThisFile, __LINE__,
                 "The FormID passed in, " + IdText(formID) +
                     " does not match the ID on the template handle passed in: " +
                     IdText(formTemplate->GetFormID()) + " on this formset: " +
                     (tset != nullptr ? tset->GetIDText() : ""));
            return;
        }
    } else if (!formID.IsBlank()) {
        zctFormSet* tset = mOwner->GetFormSetTemplate();
        formTemplate = tset != nullptr ? tset->FindForm(formID) : nullptr;
        if (formTemplate == nullptr) {
            Fail(rError, kccErrCreateNoTemplate, kThisFile, __LINE__,
                 "Attempt to create instance of FormID: " + IdText(formID) + ", FAILED in FormSet: " + setText +
                     ", due to the form template missing from the formset. Double check that the form was actually "
                     "included in your formset.");
            return;
        }
    } else {
        Fail(rError, kccErrCreateNoIDNoTemplate, kThisFile, __LINE__,
             "Error: attempted to create a form without a formID or template");
        return;
    }

    if (parent != nullptr && parent->GetFormSet() != mOwner) {
        const std::string parentSet =
            parent->GetFormSet() != nullptr ? parent->GetFormSet()->GetFormSetID().GetText() : "";
        Fail(rError, kccErrCreateWrongFormSet, kThisFile, __LINE__,
             "Attempt to create form in wrong formset context. FormID: " + parentSet + ":" + IdText(formID) +
                 " FormSet Context: " + setText);
        return;
    }

    // Set before the remaining checks, because IsMultiCopy and TemplateFlags read these members. A
    // Create that is refused further down therefore leaves them set.
    mTemplate = formTemplate;
    mType = formTemplate->GetCopyType();
    const uint16_t limit = static_cast<uint16_t>(formTemplate->GetMaxCopies());
    const std::string formRef = setText + ":" + IdText(formID);
    const std::string typeText = std::to_string(mType);
    const bool topLevel = mType == kTypeSingle || mType == kTypeMulti;
    if (!topLevel && parent == nullptr) {
        Fail(rError, kccErrCreateNoParent, kThisFile, __LINE__,
             "Attempt to construct a form without a parent.  for form " + formRef + " of type " + typeText);
        return;
    }
    const std::string parentRef = parent != nullptr ? Reference(parent, parent->GetFormID()) : "";
    if (topLevel && parent != nullptr) {
        Fail(rError, kccErrCreateTopWithParent, kThisFile, __LINE__,
             "Attempt to construct top level form with a parent.  For form " + formRef + " of type " + typeText +
                 " ParentID: " + parentRef);
        return;
    }

    // Copy numbers.
    if (IsMultiCopy()) {
        // A limit of 0 means no limit. With limit 5, copy 5 passes and copy 6 fails. Copy number 0
        // passes too, which is why a number chosen below is tested a second time.
        auto overLimit = [&](uint16_t copy) {
            if (limit == 0 || copy <= limit)
                return false;
            FailCopyLimit(rError, kThisFile, __LINE__, mOwner->GetFormSetID(), formID, limit,
                          "Copy limit exceeded for " + setText + ":" + IdText(formID) + " limit " +
                              std::to_string(limit));
            return true;
        };
        if (overLimit(copyNumber))
            return;
        if (nextCopyNumber == 0) {
            if ((formTemplate->GetFlags() & kFlagArrayCopies) != 0) {
                // The slot search reads the form's own id and template.
                SetFormID(formID);
                // Forms with array copies take the slot that the search finds, while others go
                // above the highest copy. The search error has to be tested before the number is
                // used.
                nextCopyNumber = FindOpenArraySlot(rError, formID, parent);
                if (rError.IsError())
                    return;
            } else {
                nextCopyNumber = NextCopyNumber(parent, formID);
            }
        }
        if (copyNumber == 0) {
            copyNumber = nextCopyNumber;
            if (overLimit(copyNumber))
                return;
        }
    } else if (copyNumber != 0) {
        Fail(rError, kccErrCreateSingleWithCopy, kThisFile, __LINE__,
             "Attempt to create a single copy form with a copy number. For form " + formRef + " with copy number " +
                 std::to_string(copyNumber));
        return;
    }

    // Duplicates.
    zccFormBase* existing = nullptr;
    // The key depends on the kind of form. An itemization is looked up by its parent field and
    // element whatever its form id, so one element holds one itemization at most; other children
    // and top-level forms are looked up by id and copy number.
    if (parent == nullptr) {
        existing = mOwner->FindForm(formID.GetChars(), copyNumber);
    } else if (parentFieldNumber != 0) {
        // Only a form that is found matters here. An error of the lookup counts as "none there".
        zpError ignored(0);
        existing = parent->FindItemization(parentFieldNumber, parentFieldIndex, ignored);
    } else {
        existing = parent->FindChildForm(formID, copyNumber);
    }
    if (existing != nullptr) {
        Fail(rError, kccErrCreateDuplicate, kThisFile, __LINE__,
             "Attempted to create a form copy which already exists. FormID: " + formRef);
        return;
    }

    // Itemizations hang from a field, and only they do.
    if (parentFieldNumber == 0 && mType == kTypeItemization) {
        Fail(rError, kccErrCreateItemNoField, kThisFile, __LINE__,
             "Attempted to create an itemization form without a field index. FormID: " + formRef);
        return;
    }
    if (parentFieldNumber != 0 && mType != kTypeItemization) {
        Fail(rError, kccErrCreateFieldNotItem, kThisFile, __LINE__,
             "Attempted to create an non-itemization form with a field index for it's parent. FormID: " + formRef +
                 " at parent index " + std::to_string(parentFieldNumber) + " of type " + typeText);
        return;
    }
    // parent cannot be null from here on for itemizations and associated forms: neither is a
    // top-level type, and such a form without a parent was refused above.
    if (mType == kTypeItemization && !CheckItemizationField(rError, parent, formID, parentFieldNumber,
                                                            parentFieldIndex))
        return;

    // An associated form names the parent form it belongs to.
    if (mType == kTypeAssociated && parent->GetFormTemplate() != nullptr) {
        // The template's string 11 holds the id of the form it may hang from. It is compared with
        // the parent's template, so a parent without a template skips the test.
        const zctFormID owner = formTemplate->GetString11();
        const zctForm* parentTemplate = parent->GetFormTemplate();
        if (owner != parentTemplate->GetFormID()) {
            const zctFormSet* pset = parentTemplate->GetFormSet();
            const zctFormSet* tset = formTemplate->GetFormSet();
            Fail(rError, kccErrCreateWrongParent, kThisFile, __LINE__,
                 "Attempted to create a form assosciated to the wrong parent FormID: " +
                     std::string(pset != nullptr ? pset->GetIDText() : "") + ":" +
                     IdText(parentTemplate->GetFormID()) + " Parent FormID: " +
                     std::string(tset != nullptr ? tset->GetIDText() : "") + ":" + IdText(owner));
            return;
        }
    }

    // Initialize stores the id, copy number and parent position in the form. BuildFromForm is
    // handed this form, so it has to come second.
    Initialize(rError, parent, formID, copyNumber, parentFieldNumber, parentFieldIndex);
    if (rError.IsError())
        return;
    rError = mCopyPath.BuildFromForm(this);
    if (rError.IsError())
        return;
    SetPORFieldNumber(GetFieldNumber(rError, zctFormID("__POR__")));
    if (rError.IsError())
        return;

    // The lead form of the form set, and the ID field of a multi-copy form. A form
    // set whose string list cannot be read makes no form.
    if (zctFormSet* tset = formTemplate->GetFormSet(); tset != nullptr) {
        try {
            if (tset->GetMainFormID() == formTemplate->GetFormID())
                OrStateFlags(kLeadFormFlag);
        } catch (const zpExceptionBase& e) {
            rError = zpError(e);
            return;
        }
    }
    InitIDFieldNumber(rError);
    if (rError.IsError())
        return;

    // Missing lower copies are made first.
    if ((formTemplate->GetFlags() & kFlagArrayCopies) == 0 && copyNumber > nextCopyNumber && nextCopyNumber != 0) {
        // If the highest copy is 2 and 5 is asked for, the next number is 3: copies 3 and 4 are
        // made here and this form is then listed as 5. Passing n as the next number too makes both
        // equal, so a filled-in copy does not start filling again.
        for (uint16_t n = nextCopyNumber; n < copyNumber && rError.IsOK(); ++n) {
            if (parent != nullptr)
                parent->CreateChildForm(rError, formID, n, 0, 0, formTemplate, n);
            else
                mOwner->CreateForm(rError, formID, n, n, formTemplate);
        }
        if (rError.IsError())
            return;
    }

    // The set comes first, then the parent. When the parent refuses, the form is taken out of the
    // set again so that it is never left listed in only one of them.
    mOwner->AddForm(rError, this);
    if (rError.IsError())
        return;
    if (parent != nullptr) {
        rError = parent->AddChildForm(this);
        if (rError.IsError()) {
            // The removal gets its own error object, so the parent's refusal stays in rError as
            // the reason reported.
            zpError ignored(0);
            mOwner->RemoveForm(ignored, this);
        }
    }
}

// A null template or an unknown field leaves present unset, and callers must test that first. The
// row count is asked for only when the field is arrayed.
zccForm::FieldFacts zccForm::GetFieldFacts(zctForm* formTemplate, uint16_t fieldNumber)
{
    FieldFacts facts;
    const zctFieldRecord* field = formTemplate != nullptr ? formTemplate->GetField(fieldNumber) : nullptr;
    if (field == nullptr)
        return facts;
    facts.present = true;
    facts.hidden = (field->GetFlags() & kFieldHidden) != 0;
    facts.arrayed = (field->GetFlags() & kFieldArrayed) != 0;
    if (facts.arrayed)
        facts.elementCount = formTemplate->GetTableRowCount(fieldNumber);
    return facts;
}

// Runs before Initialize, so the form's id comes in as an argument. The tests form one chain and
// only the first that fails is told; present is tested before the other field facts, which mean
// nothing without a field record. parent must not be null.
bool zccForm::CheckItemizationField(zpError& rError, zccForm* parent, const zctFormID& formID,
                                    uint16_t fieldNumber, uint16_t elementIndex)
{
    const std::string formRef = Reference(this, formID);
    const std::string parentRef = Reference(parent, parent->GetFormID());
    const std::string parentSet =
        parent->GetFormSet() != nullptr ? parent->GetFormSet()->GetFormSetID().GetText() : "";
    const std::string fieldText = std::to_string(fieldNumber);
    zctForm* parentTemplate = parent->GetFormTemplate();
    if (parentTemplate == nullptr) {
        Fail(rError, kccErrCreateItemUnknownField, kThisFile, __LINE__,
             "Attempted to create an itemization for an unknown field (bad field index). FormID: " + formRef +
                 " ParentID: " + parentRef);
        return false;
    }
    // The fields stay locked while they are read. After this point a failure sets rError and runs
    // on instead of returning, so the single unlock at the end is reached.
    rError = parentTemplate->LockFields();
    if (rError.IsError())
        return false;
    // A field that has no record or takes no itemization calls for none.
    zctFormID wanted;
    // A failed lookup stays out of rError and leaves wanted blank. The chain below then refuses
    // with the wrong-itemization error, unless the flag allows any field.
    zpError lookup(0);
    parentTemplate->GetFieldItemizationFormID(lookup, wanted, fieldNumber);
    if (lookup.IsError())
        wanted = zctFormID();
    const FieldFacts facts = GetFieldFacts(parentTemplate, fieldNumber);
    if (wanted != formID && (TemplateFlags() & kFlagAnyFieldItemization) == 0) {
        // The flag tested above is that of the new form's own template, not the parent's: an
        // itemization form can declare that it fits any field.
        Fail(rError, kccErrCreateWrongItemization, kThisFile, __LINE__,
             "Attempted to create an incorrect type of itemization for the given field. FormID: " + formRef +
                 " ParentID: " + parentSet + ":" + IdText(wanted));
    } else if (!facts.present) {
        Fail(rError, kccErrCreateItemUnknownField, kThisFile, __LINE__,
             "Attempted to create an itemization for an unknown field (bad field index). FormID: " + formRef +
                 " ParentID: " + parentRef);
    } else if (facts.hidden) {
        Fail(rError, kccErrCreateItemHiddenField, kThisFile, __LINE__,
             "Attempted to create an itemization for an hidden field. FormID: " + formRef + " ParentID: " +
                 parentRef + ":" + fieldText);
    } else if (facts.arrayed && elementIndex == 0) {
        Fail(rError, kccErrCreateItemArrayNoElement, kThisFile, __LINE__,
             "Attempted to create an single copy itemization for an arrayed field. FormID: " + formRef +
                 " ParentID: " + parentRef + ":" + fieldText);
    } else if (!facts.arrayed && elementIndex != 0) {
        Fail(rError, kccErrCreateItemElementNotArray, kThisFile, __LINE__,
             "Attempted to create an multi copy itemization for an non-arrayed field. FormID: " + formRef +
                 " ParentID: " + parentRef + ":" + fieldText + " element index " + std::to_string(elementIndex));
    } else if (elementIndex > facts.elementCount) {
        // Elements count from 1 and index 0 was refused above for arrayed fields. With 3 rows,
        // index 3 is accepted and 4 ends here.
        Fail(rError, kccErrCreateItemElementRange, kThisFile, __LINE__,
             "Attempted to create an itemization for an element-index that is out of range. FormID: " + formRef +
                 " ParentID: " + parentRef + ":" + fieldText + " Element index:" + std::to_string(elementIndex) +
                 " Max number of elements: " + std::to_string(facts.elementCount));
    }
    parentTemplate->UnlockFields();
    return rError.IsOK();
}

// Binds a form read from a data file to the template now in the set and checks that its parent and
// copy number still fit, since the template may differ from the one it was written with. In a
// quiet context nothing is bound or checked.
void zccForm::SetFormInfo(zpError& rError, zccLoadContext& lc)
{
    if (rError.IsError() || lc.IsQuiet())
        return;
    // The texts of a failure are made only when one is told.
    const auto formRef = [this] {
        const std::string setText = mOwner != nullptr ? mOwner->GetFormSetID().GetText() : "";
        return setText + ":" + IdText(GetFormID());
    };
    zctFormSet* tset = mOwner != nullptr ? mOwner->GetFormSetTemplate() : nullptr;
    zctForm* formTemplate = tset != nullptr ? tset->FindForm(GetFormID()) : nullptr;
    if (formTemplate == nullptr) {
        // There is no return here or in the branches below: each failure only fills rError, and
        // the one report after the chain serves them all.
        Fail(rError, kccErrParentNotFound, kLoadFile, __LINE__, "Missing form template: " + formRef());
    } else {
        mTemplate = formTemplate;
        mType = formTemplate->GetCopyType();
        const auto typeText = [this] { return std::to_string(mType); };
        const bool topLevel = mType == kTypeSingle || mType == kTypeMulti;
        const uint16_t limit = static_cast<uint16_t>(formTemplate->GetMaxCopies());
        if (!topLevel && GetParent() == nullptr) {
            Fail(rError, kccErrFormInfo, kLoadFile, __LINE__,
                 "Error setting form info: form changed from top-level to assosciated to without a parent in the "
                 "data file. FormID: " + formRef() + " with type " + typeText());
        } else if (topLevel && GetParent() != nullptr) {
            Fail(rError, kccErrFormInfo, kLoadFile, __LINE__,
                 "Error setting form info: form changed from assosciated to top level with a parent in the data "
                 "file. FormID: " + formRef() + " with type " + typeText() +
                     " ParentID: " + Reference(GetParent(), GetParent()->GetFormID()));
        } else if (IsMultiCopy() && GetCopyNumber() == 0) {
            // Create would pick a number for copy 0. Here the number comes from the data, so a
            // multi-copy form without one is an error.
            Fail(rError, kccErrFormInfo, kLoadFile, __LINE__,
                 "Error setting form info: Form set as multi-copy with no copy number in the data file.FormID: " +
                     formRef() + " with type " + typeText());
        } else if (!IsMultiCopy() && GetCopyNumber() != 0) {
            Fail(rError, kccErrFormInfo, kLoadFile, __LINE__,
                 "Error setting form info: Form set as single-copy but given a copy number in the data file.FormID: " +
                     formRef() + " with type " + typeText() + " and copy number " + std::to_string(GetCopyNumber()));
        } else if (IsMultiCopy() && limit != 0 && GetCopyNumber() > limit) {
            const zpString setID = mOwner != nullptr ? mOwner->GetFormSetID() : zpString();
            FailCopyLimit(rError, kLoadFile, __LINE__, setID, GetFormID(), limit,
                          "Copy limit exceeded for " + formRef() + " limit " + std::to_string(limit));
        }
    }
    if (rError.IsError()) {
        lc.ReportAndAbort(rError, 1, GetFormID().GetChars(), nullptr, 100);
        return;
    }
    // A path that cannot be built is reported without an abort, unlike the mismatches above, and
    // the error also stays in rError.
    rError = mCopyPath.BuildFromForm(this);
    if (rError.IsError())
        lc.ReportError(rError, 3);
}

// Takes the form apart even when rError already holds an error or a step fails. The first error,
// the caller's included, is kept and handed back at the end.
void zccForm::Destroy(zpError& rError)
{
    zpError result = rError;
    auto keep = [&result](const zpError& error) {
        if (result.IsOK() && error.IsError())
            result = error;
    };
    mFormAttachments.DeleteAll();
    mFieldAttachments.DeleteAll();
    mRecordAttachments.DeleteAll();
    // Works from the last child down and relies on child->Delete to shorten the list, which a
    // form's Destroy does through RemoveChildForm. A null entry cannot remove itself, so it is
    // dropped here; otherwise the loop would not end.
    while (GetChildCount() != 0) {
        zccFormBase* child = GetChildAt(static_cast<uint16_t>(GetChildCount() - 1));
        if (child == nullptr) {
            GetChildList().RemoveLast();
            continue;
        }
        zpError childError(0);
        child->Delete(childError);
        keep(childError);
    }
    // While the form set closes its own part may already be gone: only the base is used then.
    zccFormSetBase* base = zccFormBase::GetFormSet();
    // A missing form set counts as closing. The uses of mOwner below depend on this flag being
    // false.
    const bool closing = base == nullptr || base->IsClosing();
    // The event goes out while the form is still in its set and linked to its parent, so receivers
    // can ask for both. Attachments and children are already gone by then.
    if (!closing && (GetAnnouncedWord() & 1) != 0) {
        zpError eventError(0);
        zccDeleteFormEvent event(nullptr, this);
        DispatchEvent(eventError, event);
        keep(eventError);
        mOwner->IncrementChangeCount(GetChangeKind());
    }
    // Without this the set would go on pointing at a form that has ended.
    if (!closing && mOwner->GetCurrentForm() == this)
        mOwner->SetCurrentForm(nullptr);
    zccForm* parent = GetParentForm();
    if (parent != nullptr)
        parent->RemoveChildForm(this);
    // A form whose load failed before it was listed took no copy number from the others.
    const bool listed = base != nullptr && base->IsFormListed(this);
    // listed was read before this call on purpose: after the removal the set could no longer tell
    // whether the form had been in it.
    if (base != nullptr) {
        zpError ignored(0);
        base->RemoveForm(ignored, this);
    }
    // Comes after the removal, so that the parent or set sees its forms without this one when it
    // deals with the deletion.
    if (!closing && listed) {
        if (parent != nullptr)
            parent->OnChildFormDeleted(this);
        else
            mOwner->OnFormDeleted(this);
    }
    // An itemization gives its parent's value back: the parent field no longer
    // shows an itemized amount. Not while the form set closes: its own part may
    // already be gone, and the value change would reach it.
    if (result.IsOK() && !closing && mType == kTypeItemization && parent != nullptr &&
        GetParentFieldNumber() != 0) {
        // Reached only when nothing has failed so far; after an earlier error the parent's value
        // is left as it is. The unlock is paired with a lock that succeeded.
        zpError valueError(0);
        parent->LockValues(valueError);
        if (valueError.IsOK()) {
            zccFormValue* value = parent->GetValue(valueError, GetParentFieldNumber(), GetParentFieldIndex(), true);
            // Only a value still marked as itemized is cleared. One without the mark keeps its
            // content.
            if (valueError.IsOK() && value != nullptr && (value->GetStateFlags() & zccFormValue::kStateItemized) != 0)
                parent->SetValue(valueError, GetParentFieldNumber(), GetParentFieldIndex(), nullptr, 0, nullptr, 0,
                                 65535, 255);
            parent->UnlockValues();
        }
        keep(valueError);
    }
    // The base class comes last, as the steps above still read the parent, field position and form
    // set. It receives the collected error and may change it before it goes back to the caller.
    zccFormBase::Destroy(result);
    rError = result;
}

// --- operations the derived classes or later work supply ---

void zccForm::RemapValues(zpError&, uint8_t) {}

void zccForm::UpdateLinkIndex(zpError& rError, int16_t fieldNumber, uint16_t oldIndex, uint16_t newIndex,
                              zccFormBase* form)
{
    MoveLinkIndex(rError, fieldNumber, oldIndex, newIndex, form);
}

bool zccForm::HasOnlyFlaggedValuesInRow(zpError&, zpBase*, uint16_t)
{
    return false;
}

// Either flag alone keeps the form out of print. An error on entry or a missing template also
// gives 0.
uint16_t zccForm::IsIncludedForPrint(zpError& rError)
{
    if (rError.IsError() || mTemplate == nullptr)
        return 0;
    return (mTemplate->GetFlags() & (kTemplateLeftOutOfPrint | kTemplatePagesNotPrinted)) == 0 ? 1 : 0;
}

bool zccForm::HasOnlyFlaggedValues(zpError&)
{
    return false;
}

// Overwrites rError with an exception that carries the set id, form id and limit. If memory runs
// out, the bare code is used instead, so callers see kccErrCopyLimit either way and lose only the
// details.
void ccform::FailCopyLimit(zpError& rError, const char* file, int line, const zpString& formSetID,
                           const zctFormID& formID, uint16_t limit, const std::string& text)
{
    const auto where = static_cast<uint32_t>(line);
    try {
        rError = zpError(zccFormFieldException(kccErrCopyLimit, file, where, formSetID, formID, 5, limit));
    } catch (const std::bad_alloc&) {
        rError = zpError(kccErrCopyLimit);
    }
    rError.AddContext(zpCStringContext(file, where, text.c_str()));
}
