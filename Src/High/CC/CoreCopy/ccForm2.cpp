// zccForm: child forms, itemizations, removal checks and open array slots.
#include <string>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFormUt.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"

// Finds, creates, counts and deletes the children of a form, and answers whether a field may be
// itemized, a value entered or a form removed. An itemization is looked up as a child whose parent
// field number and element index match, so it comes from the same child list as other children.
// Code that reads values or template fields does so between a lock and its release. The removal
// checks descend the tree through IsRemovable, and CanDeleteForm adds the reasons. A pending error
// in rError makes the checks answer no at once; FindItemizationAt instead clears it.
static const char kThisFile[] = "ccForm2";
// The field-not-found error of CanItemizeField is reported under this name, not under kThisFile.
static const char kFieldFile[] = "ccForm3";

using ccform::Fail;
using ccform::FailCopyLimit;
using ccform::IdText;

namespace {

// Gives null for a child that is not a zccForm, so callers test the result before using it.
zccForm* AsChild(const zccFormBase* form, uint16_t index)
{
    return dynamic_cast<zccForm*>(form->GetChildAt(index));
}

}  // namespace

// Copy numbers are ignored: with several copies under one id, the first in list order is returned.
zccForm* zccForm::FindChildFormByID(const zctFormID& formID) const
{
    for (uint16_t i = 0; i < GetChildCount(); ++i)
        if (zccForm* child = AsChild(this, i); child != nullptr && child->GetFormID() == formID)
            return child;
    return nullptr;
}

zccForm* zccForm::FindChildForm(const zctFormID& formID, uint16_t copyNumber) const
{
    for (uint16_t i = 0; i < GetChildCount(); ++i) {
        zccForm* child = AsChild(this, i);
        if (child != nullptr && child->GetFormID() == formID && child->GetCopyNumber() == copyNumber)
            return child;
    }
    return nullptr;
}

zccForm* zccForm::FindChildFormByTemplate(const zctForm* formTemplate, uint16_t copyNumber) const
{
    return formTemplate != nullptr ? FindChildForm(formTemplate->GetFormID(), copyNumber) : nullptr;
}

zccForm* zccForm::FindChildFormByUUID(const char* formIDText, const std::string& uuidText) const
{
    const std::string wanted = formIDText != nullptr ? formIDText : "";
    for (uint16_t i = 0; i < GetChildCount(); ++i) {
        zccForm* child = AsChild(this, i);
        if (child == nullptr || IdText(child->GetFormID()) != wanted)
            continue;
        if (uuidText.empty() || child->GetUUIDText() == uuidText)
            return child;
    }
    return nullptr;
}

zccForm* zccForm::FindAncestorByID(const zctFormID& formID)
{
    for (zccForm* form = this; form != nullptr; form = form->GetParentForm())
        if (form->GetFormID() == formID)
            return form;
    return nullptr;
}

// Works on the base class, so children that are not zccForm objects are counted too.
uint16_t zccForm::GetHighestChildCopyNumber(const zctFormID& formID) const
{
    uint16_t highest = 0;
    uint16_t count = 0;
    for (uint16_t i = 0; i < GetChildCount(); ++i) {
        const zccFormBase* child = GetChildAt(i);
        if (child == nullptr || child->GetFormID() != formID)
            continue;
        ++count;
        if (child->GetCopyNumber() > highest)
            highest = child->GetCopyNumber();
    }
    // Copies 1 and 4 give 4; three children that all have copy number 0 give 3; no matching child
    // gives 0.
    return highest != 0 ? highest : count;
}

uint16_t zccForm::GetHighestChildCopyNumberByTemplate(const zctForm* formTemplate) const
{
    return formTemplate != nullptr ? GetHighestChildCopyNumber(formTemplate->GetFormID()) : 0;
}

// Three copies numbered 0 give 0 here, where GetHighestChildCopyNumber would give 3.
uint16_t zccForm::GetHighestCopyNumberAmong(const zccForm* parent, const zctFormID& formID) const
{
    uint16_t highest = 0;
    auto look = [&](const zccFormBase* form) {
        if (form != nullptr && form->GetFormID() == formID && form->GetCopyNumber() > highest)
            highest = form->GetCopyNumber();
    };
    if (parent != nullptr) {
        for (uint16_t i = 0; i < parent->GetChildCount(); ++i)
            look(parent->GetChildAt(i));
    } else if (const zccFormSet* formSet = GetFormSet()) {
        uint16_t first = 0;
        uint16_t last = 0;
        if (formSet->GetFormRange(formID, first, last)) {
            // The range is half-open: with first 3 and last 6 only the form at index 5 is looked
            // at. This relies on the form set keeping the copies of an id in ascending copy-number
            // order.
            if (first < last)
                look(formSet->GetFormAt(static_cast<uint16_t>(last - 1)));
        } else {
            // Without a range for the id, every form of the set is looked at.
            for (uint16_t i = 0; i < formSet->GetFormCount(); ++i)
                look(formSet->GetFormAt(i));
        }
    }
    return highest;
}

zccForm* zccForm::CreateChildFormFromTemplate(zpError& rError, zctForm* formTemplate, uint16_t copyNumber,
                                              uint16_t fieldNumber, uint16_t elementIndex)
{
    if (rError.IsError())
        return nullptr;
    if (formTemplate == nullptr) {
        Fail(rError, 6, kThisFile, __LINE__, "a child form needs its template");
        return nullptr;
    }
    // The id is taken from the template itself, so the two cannot disagree.
    return CreateChildForm(rError, formTemplate->GetFormID(), copyNumber, fieldNumber, elementIndex, formTemplate,
                           0);
}

bool zccForm::FindItemizationAt(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, zccForm*& outForm)
{
    // Wipes any error the caller already holds. Callers must test rError first, as
    // DeleteItemizationAt does, or pass a separate variable, as IsValueOpenForEntry does. Finding
    // nothing is not an error.
    rError = zpError(0);
    outForm = nullptr;
    for (uint16_t i = 0; i < GetChildCount(); ++i) {
        zccForm* child = AsChild(this, i);
        if (child != nullptr && child->GetParentFieldNumber() == fieldNumber &&
            child->GetParentFieldIndex() == elementIndex) {
            outForm = child;
            return true;
        }
    }
    return false;
}

void zccForm::DeleteItemizationAt(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex)
{
    // Must come before the lookup, which resets rError and would lose the earlier error.
    if (rError.IsError())
        return;
    zccForm* itemization = nullptr;
    if (FindItemizationAt(rError, fieldNumber, elementIndex, itemization) && itemization != nullptr)
        itemization->Delete(rError);
}

// Collects the field's facts and the value's state bits under the locks, then decides after both
// locks are released. An itemization cannot itself be itemized.
bool zccForm::CanItemizeField(uint16_t fieldNumber, uint16_t elementIndex, zpError& rError)
{
    if (rError.IsError() || GetFormType() == kTypeItemization)
        return false;
    LockTemplate(rError);
    if (rError.IsError())
        return false;
    zctForm* formTemplate = GetFormTemplate();
    const zctFieldRecord* field = formTemplate != nullptr ? formTemplate->GetField(fieldNumber) : nullptr;
    if (field == nullptr) {
        UnlockTemplate();
        Fail(rError, kccErrFieldNotFound, kFieldFile, __LINE__,
             "Field not found. FormID: " + FormReference() + ":" + std::to_string(fieldNumber));
        return false;
    }
    bool itemizable = false;
    bool allowed = false;
    uint16_t state = 0;
    const uint8_t kind = field->GetKind();
    // For other kinds itemizable stays false and state stays 0, so the answer is no.
    if (kind == 10 || kind == 11 || kind == 12) {
        itemizable = true;
        allowed = (field->GetFlags() & kFieldItemizable) != 0;
        LockValues(rError);
        if (rError.IsOK()) {
            // Empty values are asked for as well, because bits 8 and 4 count even when the value
            // is not set.
            const zccFormValue* value = GetValue(rError, fieldNumber, elementIndex, true);
            if (rError.IsOK() && value != nullptr) {
                const uint16_t flags = value->GetStateFlags();
                state = static_cast<uint16_t>(flags & (8 | 4));
                // The itemized, computed and entered marks count only on a set value.
                if ((flags & 1) != 0)
                    state = static_cast<uint16_t>(state | (flags & (16 | 2 | 4096)));
            }
            // Reached only after a successful LockValues, also when GetValue failed, so lock and
            // release stay paired.
            UnlockValues();
        }
    }
    UnlockTemplate();
    if (rError.IsError())
        return false;
    // An existing itemization wins over all later tests, even when the field lacks
    // kFieldItemizable.
    if ((state & 16) != 0)
        return true;
    if (!itemizable || !allowed)
        return false;
    // A computed value blocks itemizing unless it is also marked entered: state 2 gives false,
    // while 2 + 4096 goes on to the test of bit 8.
    if ((state & 2) != 0 && (state & 4096) == 0)
        return false;
    if ((state & 8) == 0)
        return true;
    // Bit 8 closes the field unless bit 4 is set too: state 8 gives false, 12 gives true.
    return (state & 4) != 0;
}

// The tests run in order and the first match decides. An estimated value with neither bit 8 nor
// bit 2 matches none of them and stays closed.
bool zccForm::IsValueOpenForEntry(uint16_t fieldNumber, uint16_t elementIndex, zpError& rError)
{
    if (rError.IsError())
        return false;
    LockValues(rError);
    if (rError.IsError())
        return false;
    bool open = false;
    const zccFormValue* value = GetValue(rError, fieldNumber, elementIndex, true);
    if (rError.IsOK()) {
        if (value == nullptr) {
            open = true;
        } else if ((value->GetFlags() & zccValue::kFlagOverride) != 0) {
            open = false;
        } else if ((value->GetFlags() & zccValue::kFlagEstimated) == 0) {
            open = true;
        } else if ((value->GetStateFlags() & 8) != 0) {
            open = (value->GetStateFlags() & 4) != 0;
        } else if ((value->GetStateFlags() & 2) != 0) {
            // A separate error variable keeps the lookup's reset away from rError. The value is
            // open only while no itemization exists for this element.
            zpError lookup(0);
            zccForm* itemization = nullptr;
            open = !FindItemizationAt(lookup, fieldNumber, elementIndex, itemization);
        }
    }
    UnlockValues();
    return rError.IsOK() && open;
}

bool zccForm::IsRemovable(zpError& rError)
{
    if (rError.IsError() || (GetStateFlags() & kLeadFormFlag) != 0)
        return false;
    for (uint16_t i = 0; i < GetChildCount(); ++i) {
        zccForm* child = AsChild(this, i);
        if (child == nullptr)
            continue;
        const zctForm* childTemplate = child->GetFormTemplate();
        // A child blocks removal unless its template lets it go with the parent; a child without a
        // template blocks as well.
        if (childTemplate == nullptr || (childTemplate->GetFlags() & kFlagRemoveWithParent) == 0)
            return false;
        // The flag alone is not enough: the child must pass the same checks, so entered data at
        // any depth blocks the whole branch.
        if (!child->IsRemovable(rError) || rError.IsError())
            return false;
    }
    if (HasPORValue(rError) || rError.IsError())
        return false;
    if (!AreAttachmentsStorable())
        return false;
    const bool entered = HasEnteredData(rError);
    return rError.IsOK() && !entered;
}

// Reasons can be set while deletion is allowed. One itemization that goes with its parent gives
// canDelete 1 and reasons 2 + 4 = 6; if it lacks that flag and is not removable, the result is 0
// and 14.
void zccForm::CanDeleteForm(zpError& rError, uint16_t& canDelete, uint16_t& reasons)
{
    canDelete = 0;
    reasons = 0;
    if (rError.IsError())
        return;
    if ((GetStateFlags() & kLeadFormFlag) != 0) {
        reasons = kReasonLeadForm;
        return;
    }
    canDelete = 1;
    if (HasChildForms()) {
        reasons |= kReasonHasChildren;
        for (uint16_t i = 0; i < GetChildCount() && rError.IsOK(); ++i) {
            zccForm* child = AsChild(this, i);
            if (child == nullptr)
                continue;
            if (child->GetFormType() == kTypeItemization)
                reasons |= kReasonHasItemizations;
            const zctForm* childTemplate = child->GetFormTemplate();
            const bool removeWithParent =
                childTemplate != nullptr && (childTemplate->GetFlags() & kFlagRemoveWithParent) != 0;
            // Unlike in IsRemovable, a child flagged to go with its parent is not examined
            // further, and one without the flag blocks only when it is not removable.
            if (!removeWithParent && !child->IsRemovable(rError)) {
                canDelete = 0;
                reasons |= kReasonDependentData;
                // Later children are not visited, so an itemization after the blocking child adds
                // no reason.
                break;
            }
        }
    }
    // Forms linked through tables are collected only when no child has already blocked deletion.
    if ((reasons & kReasonDependentData) == 0 && rError.IsOK()) {
        zpMoveableArrayList linked(1, 5);
        CollectTableLinkedForms(rError, linked);
        for (uint16_t i = 0; i < linked.GetCount() && rError.IsOK(); ++i) {
            auto* form = dynamic_cast<zccForm*>(linked.GetAt(i));
            if (form != nullptr && !form->IsRemovable(rError)) {
                canDelete = 0;
                reasons |= kReasonDependentData;
                break;
            }
        }
    }
    // An error at any step above turns the answer into no, whatever was found before it.
    if (rError.IsError())
        canDelete = 0;
}

// Rows count from 1 and the row found serves as the new copy number; 0 means failure.
uint16_t zccForm::FindOpenArraySlot(zpError& rError, const zctFormID& formID, zccForm* parent)
{
    if (rError.IsError())
        return 0;
    // Used when no owner table can number the copies: one above the highest, so copies 1 and 4
    // give 5.
    auto fallback = [&]() -> uint16_t {
        if (parent != nullptr)
            return static_cast<uint16_t>(parent->GetHighestChildCopyNumber(formID) + 1);
        return static_cast<uint16_t>(GetFormSet()->GetHighestCopyNumber(formID) + 1);
    };
    zctFormID ownerID;
    zctFormID tableID;
    GetArrayOwnerIDs(rError, ownerID, tableID);
    if (rError.IsError())
        return 0;
    if (ownerID.IsBlank())
        return fallback();
    // The owner is this form, an ancestor, or the form set's copy 0 of the owner id.
    zccForm* owner = nullptr;
    for (zccForm* form = parent; form != nullptr && owner == nullptr; form = form->GetParentForm())
        if (form->GetFormID() == ownerID)
            owner = form;
    // This form takes precedence over an ancestor with the same id.
    if (GetFormID() == ownerID)
        owner = this;
    bool fromFormSet = false;
    if (owner == nullptr) {
        owner = dynamic_cast<zccForm*>(GetFormSet()->FindForm(ownerID.GetChars(), 0));
        // Decides where taken copies are searched below: in the whole form set, or among the
        // parent's children.
        fromFormSet = owner != nullptr;
    }
    if (owner == nullptr || owner->GetFormTemplate() == nullptr)
        return fallback();
    zctForm* ownerTemplate = owner->GetFormTemplate();
    // After this lock succeeds there is no early return, so every path reaches UnlockFields.
    rError = ownerTemplate->LockFields();
    if (rError.IsError())
        return 0;
    const std::string setText = GetFormSet()->GetFormSetID().GetText();
    zctTable* table = ownerTemplate->FindTableRecord(tableID);
    uint16_t slot = 0;
    if (table == nullptr) {
        Fail(rError, kccErrNoArraySlotTable, kThisFile, __LINE__,
             "Error: failed to find an open array slot for " + setText + ":" + IdText(formID));
    } else {
        owner->LockValues(rError);
        if (rError.IsOK()) {
            // The 32-bit counter lets the loop end even at 65535 rows, where a 16-bit one would
            // wrap to 0. If row 1 has a form and row 2 a value in the owner, the slot is 3.
            for (uint32_t r = 1; r <= table->GetRowCount() && slot == 0 && rError.IsOK(); ++r) {
                const auto row = static_cast<uint16_t>(r);
                const bool taken = fromFormSet ? GetFormSet()->FindForm(formID.GetChars(), row) != nullptr
                                               : parent != nullptr && parent->FindChildForm(formID, row) != nullptr;
                if (taken)
                    continue;
                bool used = false;
                for (uint32_t f = table->GetFirstField(); f <= table->GetLastField() && !used; ++f) {
                    used = owner->GetValue(rError, static_cast<uint16_t>(f), row, false) != nullptr;
                    if (rError.IsError())
                        break;
                }
                // A failed read also leaves used false, so the error test keeps that row from
                // passing as free.
                if (!used && rError.IsOK())
                    slot = row;
            }
            // A table without rows ends here too, as a copy-limit error.
            if (slot == 0 && rError.IsOK())
                FailCopyLimit(rError, kThisFile, __LINE__, GetFormSet()->GetFormSetID(), ownerTemplate->GetFormID(),
                              0, "No open array slot for " + setText + ":" + IdText(ownerTemplate->GetFormID()));
            owner->UnlockValues();
        }
    }
    ownerTemplate->UnlockFields();
    return rError.IsOK() ? slot : 0;
}
