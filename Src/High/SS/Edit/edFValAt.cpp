// The field binding of the editing models and its state rules.
#include "Src/High/SS/Edit/edFValAt.h"

#include "Src/High/SS/Edit/zedGroupDataManager.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/Edit/edForm.h"
#include "Src/High/SS/Edit/edOption.h"
#include "Src/High/SS/Edit/edTable.h"
#include "Src/High/SS/TBImp/tbImport.h"
#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctFldInf.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"

namespace {
// Ties one form field to an in-memory copy of its state word and answers from it whether the user
// may edit, itemize or override the value. Bind reads the template bits, the link and the stored
// value; the rule methods then combine those cached bits with the process-wide option and the
// template and form set flags. The setters change the cached word and the modified flag, and no
// state change reaches the form until StoreValue sends the word along with a value. A bind
// therefore comes before the questions, and a store after the setters.
const char kThisFile[] = "edFValAt";
bool gClientEntryTracking = false;

constexpr uint32_t kFieldInput = 1u << 7;
constexpr uint32_t kFieldNeverCalculated = 1u << 10;
constexpr uint32_t kFieldAllocation = 1u << 17;
constexpr uint32_t kFormConvertedEditable = (1u << 4) | (1u << 5);
}  // namespace

// The switch is the field editors' option, which the form engine turns off as it starts.
uint8_t zedFormValueAttributes::SetTemplateDecidesConverted(uint8_t on) { return zedEditOption::Set(on); }
uint8_t zedFormValueAttributes::GetTemplateDecidesConverted() { return zedEditOption::Get(); }
void zedFormValueAttributes::SetClientEntryTracking(bool on) { gClientEntryTracking = on; }
bool zedFormValueAttributes::IsClientEntryTracking() { return gClientEntryTracking; }

// Goes through zedForm::GetForm, which creates a missing form and swallows the errors; Bind uses
// FindForm instead, so that reading a field does not create one.
zccForm* zedFormValueAttributes::GetForm() const
{
    return mFormModel != nullptr ? mFormModel->GetForm() : nullptr;
}

zpError zedFormValueAttributes::Bind(zedForm* formModel, uint16_t field, uint16_t row, zccValue*& value)
{
    value = nullptr;
    mFormModel = formModel;
    mField = field;
    mRow = row;
    // The cached bits of an earlier field are cleared before the first return, so a failed bind
    // does not leave the old field's rules in force.
    mLinked = mOverrideCleared = mNeverCalculated = mFlag17 = mInput = mAmount = 0;
    // Binding turns this back on, so SetResetOriginOnEdit(false) has to follow the load.
    mResetOrigin = 1;
    mTableModel = nullptr;
    mState = 0;
    mLinkedFormID = zctFormID();
    if (formModel == nullptr)
        return zpError(6);
    zpError error(0);
    zctForm* tmpl = formModel->GetFormTemplate(error);
    if (error.IsError())
        return error;
    if (tmpl == nullptr)
        return zpError(6);
    zctFieldInfo info;
    error = tmpl->GetFieldInfo(field, info);
    if (error.IsError())
        return error;
    mInput = (info.mFlags & kFieldInput) ? 1 : 0;
    mNeverCalculated = ((info.mFlags & kFieldNeverCalculated) || tmpl->GetCopyType() == 8) ? 1 : 0;
    mFlag17 = (info.mFlags & kFieldAllocation) ? 1 : 0;
    const uint8_t type = info.mKind;
    const uint8_t format = info.mFormat;

    zctFixedSizeFieldData links(tmpl, 2150);
    zpError linkError = links.Load();
    zAttFieldLinkForm link;
    if (linkError.IsOK())
        linkError = links.GetFieldData(field, link);
    if (linkError.IsOK()) {
        zctFormSet* set = tmpl->GetFormSet();
        // Types 22 and 23 count as linked as soon as link data is found; other types also need the
        // target form to be in the template's form set.
        if (type == 22 || type == 23 || (set != nullptr && set->FindForm(link.GetFormID()) != nullptr)) {
            mLinked = 1;
            mLinkedFormID = link.GetFormID();
        }
    }
    links.Unload();
    // Codes 200 and 202 leave the field unlinked and let the bind go on; other link errors end it.
    if (linkError.IsError() && linkError.GetCode() != 202 && linkError.GetCode() != 200)
        return linkError;

    uint8_t flags = 0;
    zccForm* form = formModel->FindForm(error);
    if (error.IsError())
        return error;
    if (form != nullptr) {
        form->LockValues(error);
        if (error.IsError())
            return error;
        // An error from here on falls through to UnlockValues instead of returning, as the value
        // lock is held.
        zccFormValue* stored = form->GetValue(error, field, row, true);
        if (error.IsOK() && stored != nullptr) {
            // The state word is taken even when there is no value: a stored state of 0x0008 gives
            // none, yet IsOverride answers true.
            if (stored->GetStateFlags() & kedStateHasValue) {
                try {
                    value = new zccValue(*static_cast<const zccValue*>(stored));
                } catch (const std::bad_alloc&) {
                    error = zpError(zpExceptionBase(3, kThisFile, 175, false));
                }
            }
            mState = stored->GetStateFlags();
            flags = stored->GetFlags();
        }
        form->UnlockValues();
    }
    mValueAttributes->Set(type, format, flags);
    mAmount = (type == 10 || type == 11 || type == 12) ? 1 : 0;
    return error;
}

zpError zedFormValueAttributes::LoadForField(zedForm* formModel, uint16_t field, uint16_t row, zccValue*& value)
{
    return Bind(formModel, field, row, value);
}

zpError zedFormValueAttributes::LoadForTableField(zedTable* tableModel, uint16_t field, uint16_t row,
                                                  zccValue*& value)
{
    zpError error = Bind(tableModel != nullptr ? tableModel->GetFormModel() : nullptr, field, row, value);
    // Set after Bind, which clears the table; a null table model reaches Bind as a null form model
    // and comes back as error 6.
    mTableModel = tableModel;
    return error;
}

zpError zedFormValueAttributes::CreateValueCopy(zccValue*& value)
{
    value = nullptr;
    zccForm* form = GetForm();
    if (form == nullptr)
        return zpError(0);
    zpError error(0);
    value = form->CreateValueCopy(error, mField, mRow, false);
    return error;
}

zpError zedFormValueAttributes::StoreValue(zccValue* value)
{
    zpError error(0);
    zccForm* form = mFormModel != nullptr ? mFormModel->EnsureForm(error) : nullptr;
    // The value is consumed on this path too, so it is deleted here; a form that is missing
    // without an error is reported as 10250.
    if (form == nullptr || error.IsError()) {
        delete value;
        return error.IsError() ? error : zpError(10250);
    }
    form->SetValue(error, mField, mRow, value, mState, nullptr, 0, 65535, 255);
    if (error.IsOK())
        mValueAttributes->SetModified(0);
    // Auto-fill follows every store, whether it succeeded or not.
    if (zedGroupDataManager* groups = mFormModel->GetGroupDataManager())
        groups->ApplyAutoFill(form, mField, mRow, false);
    return error;
}

bool zedFormValueAttributes::FormTemplateFlags45() const
{
    zpError ignored(0);
    zctForm* tmpl = mFormModel != nullptr ? mFormModel->GetFormTemplate(ignored) : nullptr;
    return tmpl != nullptr && (tmpl->GetFlags() & kFormConvertedEditable) != 0;
}

bool zedFormValueAttributes::FormSetAllowsConverted() const
{
    zccFormSet* set = mFormModel != nullptr ? mFormModel->GetFormSet() : nullptr;
    return set != nullptr && (set->GetFlags() & 1) != 0;
}

// The order of the tests decides. Itemized blocks even an override, and an override or calculation
// default opens even a computed or non-input field: state 0x000A is editable, 0x0002 is not. A
// converted value on an input field then needs one of three permits; 0x0104 passes through
// IsConvertedFromState.
bool zedFormValueAttributes::CanEdit() const
{
    if (IsItemized())
        return false;
    if (IsOverride() || Has(kedStateCalculationDefault))
        return true;
    if (!IsInputField() || IsComputed())
        return false;
    if (!IsConverted())
        return true;
    if (zedEditOption::Get() != 0 && FormTemplateFlags45())
        return true;
    if (IsConvertedFromState())
        return true;
    return FormSetAllowsConverted();
}

// Unlike in CanEdit, an override blocks here, and the template flags block as well, whatever the
// zedEditOption switch says.
bool zedFormValueAttributes::CanItemize() const
{
    if (IsItemized())
        return true;
    if (!IsAmountField() || IsOverride() || !IsInputField())
        return false;
    if (IsComputed() && !Has(kedStateCalculationDefault))
        return false;
    if (FormTemplateFlags45())
        return false;
    if (!IsConverted() || IsConvertedFromState())
        return true;
    return FormSetAllowsConverted();
}

// Not the opposite of CanEdit: a non-input field with state 0x0104 gets false from both. A
// non-input field with state 0 counts as calculated although its computed bit is clear, unless the
// template says never calculated.
bool zedFormValueAttributes::IsCalculated() const
{
    if (IsNeverCalculated() || IsOverride() || IsItemized() || Has(kedStateCalculationDefault))
        return false;
    if (IsComputed())
        return true;
    if (!IsConverted())
        return !IsInputField();
    if (IsConvertedFromState())
        return false;
    return !FormSetAllowsConverted();
}

bool zedFormValueAttributes::IsImportTracked() const
{
    if (!Has(kedStateGeneralImport))
        return false;
    zccForm* form = GetForm();
    if (form == nullptr)
        return false;
    zpError error(0);
    zctFormID fieldID;
    form->GetFieldIDByNumber(error, mField, fieldID);
    if (error.IsError())
        return false;
    const bool tracked = ztbIsGeneralImportTracked(error, form, fieldID, mRow);
    return tracked && error.IsOK();
}

void zedFormValueAttributes::MarkUserEntered()
{
    if (mValueAttributes->IsErrorMarked())
        mValueAttributes->SetErrorMarked(false);
    // Together these are 0x15F2, so the value, override, spouse, joint and client-entered bits
    // survive. Converted goes too unless an override stands: 0x0007 becomes 0x0001, but 0x000F
    // becomes 0x000D.
    uint16_t clear = kedStateComputed | kedStateDropAssign | kedStateCalculationDefault | kedStateGeneralImport |
                     kedStateComputedExternally | kedStateConvertedFromState | kedStateFixedAssetImport |
                     kedStateItemized;
    if (!IsOverride())
        clear |= kedStateConverted;
    mState = uint16_t(mState & ~clear);
}

void zedFormValueAttributes::SetOverride(bool on)
{
    // Has to run before the bit is changed below. The mark records an override taken away and
    // stays until the next override or bind.
    if (!on && IsOverride())
        mOverrideCleared = 1;
    if (on) {
        mOverrideCleared = 0;
        mState = uint16_t((mState | kedStateOverride) & ~kedStateComputedExternally);
    } else {
        mState = uint16_t(mState & ~kedStateOverride);
    }
    if (mOverrideCleared != 0 && IsImportTracked())
        mState = uint16_t(mState & ~kedStateGeneralImport);
    mValueAttributes->SetModified(1);
}

void zedFormValueAttributes::SetSpouse(bool on)
{
    if (((mState & kedStateSpouse) != 0) == on)
        return;
    // Spouse and joint exclude each other: turning spouse on takes 0x4001 to 0x2001, and turning
    // it off again does not bring joint back.
    mState = on ? uint16_t((mState | kedStateSpouse) & ~kedStateJoint) : uint16_t(mState & ~kedStateSpouse);
    mValueAttributes->SetModified(1);
}

void zedFormValueAttributes::SetJoint(bool on)
{
    if (((mState & kedStateJoint) != 0) == on)
        return;
    mState = on ? uint16_t((mState | kedStateJoint) & ~kedStateSpouse) : uint16_t(mState & ~kedStateJoint);
    mValueAttributes->SetModified(1);
}

void zedFormValueAttributes::SetClientEntered(bool on)
{
    // With tracking off, a request to set the mark clears it instead: 0x8001 becomes 0x0001 and
    // the value counts as modified.
    const bool mark = on && gClientEntryTracking;
    if (((mState & kedStateClientEntered) != 0) == mark)
        return;
    mState = mark ? uint16_t(mState | kedStateClientEntered) : uint16_t(mState & ~kedStateClientEntered);
    mValueAttributes->SetModified(1);
}

bool ztbIsGeneralImportTracked(zpError& rError, zccForm* form, const zctFormID& fieldID, uint16_t row)
{
    return ztbImport::IsImportedValue(rError, form, fieldID, row);
}
