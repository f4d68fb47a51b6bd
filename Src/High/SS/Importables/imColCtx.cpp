// Collision contexts.
#include "Src/High/SS/Importables/imColCtx.h"

#include <new>
#include <string>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFAddrX.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Works on one spot of a form, either the child forms of one id or the rows of one table; IsTable
// picks the case. The child case goes through the form's child list, the table case through the
// form's last used row. Errors travel in rError: a method that takes it touches no form data when
// it is already set, and a null form reads as holding nothing. The offset matters only in
// ShiftAddress, which rewrites an address so that new copies or rows land behind the present ones.
static const char kThisFile[] = "imColCtx.cpp";

namespace {

std::string IdText(const zctFormID& id)
{
    // Room for eight characters and the closing zero; the returned string copies them before the
    // buffer goes.
    char text[9];
    id.GetText(text);
    return text;
}

}  // namespace

bool zimCollisionContext::GetChildFormID(zctFormID& out) const
{
    out = mChildFormID;
    return mChildFormID.IsBlank();
}

bool zimCollisionContext::GetArrayFieldID(zctFormID& out) const
{
    out = mArrayFieldID;
    return mArrayFieldID.IsBlank();
}

int32_t zimCollisionContext::CompareContexts(const zimCollisionContext& a, const zimCollisionContext& b)
{
    // kOtherForm says only that the forms differ and gives no order between them. Within one form
    // the array ids decide only when the child form ids are equal.
    if (a.mForm != b.mForm)
        return kOtherForm;
    int c = a.mChildFormID.Compare(b.mChildFormID);
    if (c == 0)
        c = a.mArrayFieldID.Compare(b.mArrayFieldID);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::vector<zccForm*> zimCollisionContext::Children() const
{
    std::vector<zccForm*> out;
    if (mForm == nullptr)
        return out;
    // Looks at direct children only, not at forms below them; the cast drops list entries that are
    // no zccForm.
    for (uint16_t i = 0; i < mForm->GetChildCount(); ++i) {
        auto* child = dynamic_cast<zccForm*>(mForm->GetChildAt(i));
        if (child != nullptr && child->GetFormID() == mChildFormID)
            out.push_back(child);
    }
    return out;
}

uint16_t zimCollisionContext::CountExisting(zpError& rError) const
{
    if (rError.IsError() || mForm == nullptr)
        return 0;
    // This is the highest used row, not the number of used rows: with rows 1 and 4 in use it gives
    // 4, while ListExisting passes over rows 2 and 3.
    if (IsTable())
        return mForm->GetLastUsedRow(rError, mArrayFieldID);
    return uint16_t(Children().size());
}

void zimCollisionContext::ListExisting(zpError& rError, std::vector<zpString>& out) const
{
    if (rError.IsError() || mForm == nullptr)
        return;
    try {
        zpString text;
        if (IsTable()) {
            zccValueForm* valueForm = zccValueForm::DynamicCast(mForm);
            const uint16_t last = mForm->GetLastUsedRow(rError, mArrayFieldID);
            for (uint16_t row = 1; rError.IsOK() && valueForm != nullptr && row <= last; ++row) {
                // A failed test also takes this branch; the loop condition then sees the error and
                // ends the walk. Titles appended before it stay in out.
                if (!mForm->IsRowUsedByArrayID(rError, mArrayFieldID, row) || rError.IsError())
                    continue;
                valueForm->GetRecordTitleOfTable(rError, text, mArrayFieldID, row);
                if (rError.IsOK() && !text.IsEmpty())
                    out.push_back(text);
            }
            return;
        }
        for (zccForm* child : Children()) {
            child->GetTitle(rError, text);
            if (rError.IsError())
                return;
            if (!text.IsEmpty())
                out.push_back(text);
        }
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the texts of existing data");
    }
}

void zimCollisionContext::DeleteExisting(zpError& rError)
{
    if (rError.IsError() || mForm == nullptr)
        return;
    if (IsTable()) {
        const uint16_t last = mForm->GetLastUsedRow(rError, mArrayFieldID);
        // Without a used row the range would run from 1 to 0, so no call is made.
        if (rError.IsOK() && last > 0)
            mForm->DeleteRowsByArrayID(rError, mArrayFieldID, 1, last);
        return;
    }
    // Each pass looks the child up afresh, because a deletion changes the list that is searched.
    // The loop ends on a null lookup or an error, so it relies on Delete taking the child out of
    // the form.
    while (rError.IsOK()) {
        zccForm* child = mForm->FindChildFormByID(mChildFormID);
        if (child == nullptr)
            return;
        child->Delete(rError);
    }
}

void zimCollisionContext::GetTitles(zpError& rError, zpString& formTitle, zpString& childTitle) const
{
    formTitle.Clear();
    childTitle.Clear();
    if (rError.IsError() || mForm == nullptr)
        return;
    mForm->GetFullTitle(rError, formTitle, false, true);
    if (rError.IsError() || IsTable())
        return;
    // A null at any step of this chain leaves childTitle empty without raising an error.
    zctForm* formTemplate = mForm->GetFormTemplate();
    zctFormSet* setTemplate = formTemplate != nullptr ? formTemplate->GetFormSet() : nullptr;
    zctForm* childTemplate = setTemplate != nullptr ? setTemplate->FindForm(mChildFormID) : nullptr;
    if (childTemplate != nullptr)
        rError = childTemplate->GetLongName(childTitle);
}

bool zimCollisionContext::ContainsAddress(zpError& rError, const zccFormFieldAddress& address) const
{
    if (rError.IsError() || mForm == nullptr)
        return false;
    zccFormAddress own(rError, mForm);
    if (rError.IsError())
        return false;
    // Containment is judged on address texts: the address has to contain the text of this form's
    // own address and, in the child case, the child form id as well.
    const zpString text = address.GetText();
    const std::string formText = own.GetText().GetText();
    if (!IsTable())
        return text.FindText((IdText(mChildFormID)).c_str()) != nullptr && text.FindText(formText.c_str()) != nullptr;
    zctForm* formTemplate = mForm->GetFormTemplate();
    if (formTemplate == nullptr)
        return false;
    // The table lookups below run under this lock, so from here on the code must reach
    // UnlockFields and not return early.
    rError = formTemplate->LockFields();
    if (rError.IsError())
        return false;
    bool inside = false;
    // The array is named by its table's id (or by one of its fields).
    uint16_t table = formTemplate->FindTable(mArrayFieldID);
    if (table == 0)
        table = formTemplate->FindTableOfField(mArrayFieldID);
    // Zero means no table. Without the first test, two fields that both belong to no table would
    // count as lying in the same one.
    if (table != 0 && formTemplate->FindTableOfField(address.GetFieldID()) == table) {
        inside = text.FindText(formText.c_str()) != nullptr;
    } else {
        zctFormID linked;
        // The lookup of a linked form gets its own error, so a failure here only means "not
        // inside" and does not reach the caller.
        zpError quiet(0);
        if (formTemplate->GetTableLinkFormIDByID(quiet, mArrayFieldID, linked) && quiet.IsOK())
            inside = text.FindText(IdText(linked).c_str()) != nullptr && text.FindText(formText.c_str()) != nullptr;
    }
    formTemplate->UnlockFields();
    return inside;
}

void zimCollisionContext::ShiftAddress(zpError& rError, zccFormFieldAddress& address) const
{
    if (rError.IsError())
        return;
    if (IsTable()) {
        // With offset 5, row 2 becomes row 7; the form levels stay as they are.
        address.Set(rError, address.GetFieldID(), uint16_t(address.GetIndex() + mOffset), true);
        return;
    }
    const zctFormID field = address.GetFieldID();
    const uint16_t index = address.GetIndex();
    // The address is rebuilt in place, so its levels are read from this copy, and field and index
    // are saved above to be put back at the end. After an error the address is left partly built.
    const zccFormFieldAddress original(address);
    address.SetText(rError, "", 1);
    for (uint16_t level = 0; rError.IsOK() && level < original.GetLevelCount(); ++level) {
        zctFormID id;
        uint32_t copy = 0;
        original.GetLevel(rError, level, id, copy);
        if (rError.IsError())
            return;
        // Every level with the child form's id is moved, not just the first: with offset 3, copy 1
        // becomes copy 4. Other levels keep their copy.
        if (id == mChildFormID)
            copy += mOffset;
        address.AppendLevel(rError, id, copy, 1);
        if (rError.IsError()) {
            const auto* problem = dynamic_cast<const zccFormAddressException*>(rError.GetException());
            if (problem != nullptr && problem->GetReason() == 5) {
                // The titles are fetched with an error of their own, so a failure there cannot
                // replace the one being explained.
                zpError quiet(0);
                zpString formTitle, childTitle;
                GetTitles(quiet, formTitle, childTitle);
                rError.AddContext(zpCStringContext(
                    kThisFile, __LINE__,
                    "adding copy %s of \"%s\" to \"%s\" would exceed maximum allowed copies attached to that form",
                    std::to_string(copy).c_str(), childTitle.GetText(), formTitle.GetText()));
            }
            return;
        }
    }
    address.Set(rError, field, index, true);
}
