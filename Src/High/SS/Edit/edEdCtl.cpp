// The edit control: editor choice, limits and the keystroke protocol.
#include "Src/High/SS/Edit/edEdCtl.h"

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/Edit/edForm.h"
#include "Src/High/SS/Edit/edTable.h"
#include "Src/High/SS/EFConv/efFSInfo.h"
#include "Src/Low/CT/CoreAttr/ctFldLim.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"

zedEditControl::zedEditControl()
{
    ClearConstraint();
}

zedEditControl::~zedEditControl() = default;

bool zedEditControl::SetEstimated(bool on)
{
    return mValueAttributes->SetEstimated(on);
}

zpError zedEditControl::TextToValue(const zpString& text, uint16_t& status, zccValue*& value)
{
    value = nullptr;
    status = kedStatusAccepted;
    if (mActive == nullptr)
        return zpError(4);
    return mActive->TextToValue(text, status, value);
}

zpError zedEditControl::LimitText(uint16_t limit, const zpString& text, zedEditResult& result)
{
    mLengthLimitActive = 1;
    mLengthLimit = limit;
    if (mActive == nullptr)
        return zpError(4);
    return mActive->LimitText(limit, text, result);
}

zpError zedEditControl::TypeChar(const zpString& text, uint16_t start, uint16_t end, char c, zedEditResult& result)
{
    if (mActive == nullptr)
        return zpError(4);
    zpError error = mActive->TypeChar(text, start, end, c, result);
    NoteResult(result);
    return error;
}

zpError zedEditControl::PasteText(const zpString& text, uint16_t start, uint16_t end, const zpString& pasted,
                                  zedEditResult& result)
{
    if (mActive == nullptr)
        return zpError(4);
    zpError error = mActive->PasteText(text, start, end, pasted, result);
    NoteResult(result);
    return error;
}

zpError zedEditControl::DeleteKey(const zpString& text, uint16_t start, uint16_t end, uint16_t key,
                                  zedEditResult& result)
{
    if (mActive == nullptr)
        return zpError(4);
    zpError error = mActive->DeleteKey(text, start, end, key, result);
    NoteResult(result);
    return error;
}

zpError zedEditControl::Init(zpString& text, const zccValue* value, uint8_t type, uint8_t format, uint32_t overtype,
                             uint16_t lengthLimit)
{
    mValueAttributes->Set(type, format, value != nullptr ? value->GetFlags() : 0);
    mOvertype = overtype;
    mLengthLimit = lengthLimit;
    mLengthLimitActive = lengthLimit != 0 ? 1 : 0;
    ClearLimits();
    ClearConstraint();
    // Identification numbers shown with their dashes take eleven characters.
    if ((type == zccValue::kSSN && format != 3 && format != 4 && format != 5) ||
        (type == zccValue::kEIN && format != 3)) {
        mLengthLimit = 11;
        mLengthLimitActive = 1;
    }
    switch (zedValueDisplayInfo::Get().GetEditorKind(type, format)) {
    case zedValueDisplayInfo::Editor::kText: mActive = &mTextEditor; break;
    case zedValueDisplayInfo::Editor::kMasked: mActive = &mMaskedEditor; break;
    case zedValueDisplayInfo::Editor::kNumeric: mActive = &mNumericEditor; break;
    case zedValueDisplayInfo::Editor::kCreditCard: mActive = &mCardEditor; break;
    case zedValueDisplayInfo::Editor::kNone: mActive = nullptr; break;
    }
    text.Clear();
    if (mActive == nullptr)
        return zpError(0);
    mActive->SetOwner(this);
    zpError error = mActive->SetUp(zedValueDisplayInfo::Get());
    uint16_t changed = 0;
    if (error.IsOK())
        error = mActive->ValueToText(value, text, changed);
    if (error.IsOK() && changed != 0)
        mValueAttributes->SetModified(1);
    return error;
}

bool zedEditControl::HasMaxLength() const
{
    return mLengthLimitActive != 0 ||
           (mConstraintLoaded != 0 && mConstraint.GetMode() != 0 && mConstraint.GetMaxLength() != 0);
}

uint16_t zedEditControl::GetMaxLength() const
{
    uint16_t maximum = 65535;
    if (mConstraintLoaded != 0 && mConstraint.GetMode() != 0 && mConstraint.GetMaxLength() != 0)
        maximum = mConstraint.GetMaxLength();
    if (mLengthLimitActive != 0 && mLengthLimit < maximum)
        maximum = mLengthLimit;
    return maximum;
}

zpError zedEditControl::SetLowLimit(const zccValue& value)
{
    zpError error(0);
    mLowLimit.Assign(error, &value, zccValue::kDefaultTable);
    mHasLowLimit = 1;
    return error;
}

zpError zedEditControl::SetHighLimit(const zccValue& value)
{
    zpError error(0);
    mHighLimit.Assign(error, &value, zccValue::kDefaultTable);
    mHasHighLimit = 1;
    return error;
}

zpError zedEditControl::SetLimits(const zccValue& low, const zccValue& high)
{
    mHasLowLimit = mHasHighLimit = 1;
    zpError error = SetLowLimit(low);
    if (error.IsOK())
        error = SetHighLimit(high);
    return error;
}

void zedEditControl::SetConstraint(const zefFieldConstraint& constraint)
{
    mConstraint = constraint;
    mConstraintLoaded = 1;
}

void zedEditControl::ClearConstraint()
{
    mConstraintLoaded = 0;
    mConstraint.Set(65535, zpString(), 0, 0);
}

void zedEditControl::NoteResult(const zedEditResult& result)
{
    if (result.IsTextChange())
        mValueAttributes->SetModified(1);
}

// --- the field-bound control ---


namespace {
constexpr uint32_t kFormEfileRules = 1u << 11;

// A limit of the field's own type from the template's 32-bit data.
zccValue LimitValue(zpError& rError, uint8_t type, int32_t data)
{
    if (type == zccValue::kDate || type == zccValue::kMonth)
        return zccValue(rError, type, zpDate(uint32_t(data)), 0);
    return zccValue(rError, type, uint32_t(data), 0);
}

// Whether the form set holds a value at the form and field named.
bool HoldsValue(zccFormSet* set, const zctFormID& formID, const zctFormID& fieldID)
{
    zctFormID blank;
    if (set == nullptr || formID == blank || fieldID == blank)
        return false;
    for (zccFormBase* base : set->GetFormsByFormID(formID)) {
        auto* form = dynamic_cast<zccForm*>(base);
        if (form == nullptr)
            continue;
        zpError error(0);
        const uint16_t field = form->GetFieldNumber(error, fieldID);
        if (error.IsError() || field == 0)
            continue;
        form->LockValues(error);
        const zccFormValue* value = error.IsOK() ? form->GetValue(error, field, 0, false) : nullptr;
        form->UnlockValues();
        if (value != nullptr)
            return true;
    }
    return false;
}
}  // namespace

zedFieldEditControl::zedFieldEditControl(zpError& rError, zpString& text, zedForm* formModel, uint16_t field,
                                         uint16_t row, uint32_t overtype, uint16_t lengthLimit)
    : mBinding(mValueAttributes)
{
    if (rError.IsError())
        return;
    zccValue* stored = nullptr;
    rError = mBinding.LoadForField(formModel, field, row, stored);
    SetUpField(rError, text, stored, overtype, lengthLimit);
}

zedFieldEditControl::zedFieldEditControl(zpError& rError, zpString& text, zedTable* tableModel, uint16_t field,
                                         uint16_t row, uint32_t overtype, uint16_t lengthLimit)
    : mBinding(mValueAttributes)
{
    if (rError.IsError())
        return;
    zccValue* stored = nullptr;
    rError = mBinding.LoadForTableField(tableModel, field, row, stored);
    SetUpField(rError, text, stored, overtype, lengthLimit);
}

bool zedFieldEditControl::IsEfiled()
{
    zedForm* model = mBinding.GetFormModel();
    zctFormSet* setTemplate = model != nullptr ? model->GetFormSetTemplate() : nullptr;
    if (setTemplate == nullptr)
        return false;
    zefFormSetInfo info(setTemplate);
    zpError error(0);
    if (!info.HasElfIDs(error))
        return false;
    zctFormID form, field;
    if (info.GetElfIDs(error, form, field) && HoldsValue(model->GetFormSet(), form, field))
        return true;
    error = zpError(0);
    return info.GetStateEFStatusFieldAddress(error, form, field) && HoldsValue(model->GetFormSet(), form, field);
}

void zedFieldEditControl::SetUpField(zpError& rError, zpString& text, zccValue* stored, uint32_t overtype,
                                     uint16_t lengthLimit)
{
    if (rError.IsError()) {
        delete stored;
        return;
    }
    uint16_t field = 0, row = 0;
    mBinding.GetFieldPosition(field, row);
    zedForm* model = mBinding.GetFormModel();
    zctForm* tmpl = model->GetFormTemplate(rError);
    zctAttFieldLimits limits;
    bool hasLimits = false;
    if (tmpl != nullptr) {
        zctAttFieldLimitsList list(tmpl);
        zpError error = list.Load();
        if (error.IsOK())
            error = list.GetFieldLimits(field, limits);
        list.Unload();
        hasLimits = error.IsOK();
        if (error.IsError() && error.GetCode() != 202 && error.GetCode() != 200)
            rError = error;
    }
    uint16_t maximum = 0;
    if (lengthLimit == 0 && hasLimits && limits.GetMaxLength(maximum))
        lengthLimit = maximum;
    if (rError.IsOK())
        rError = Init(text, stored, mValueAttributes->GetType(), mValueAttributes->GetFormat(), overtype, lengthLimit);
    delete stored;
    if (rError.IsError())
        return;
    int32_t bound = 0;
    if (hasLimits && limits.GetLowerLimit(bound)) {
        zccValue low = LimitValue(rError, GetType(), bound);
        if (rError.IsOK())
            rError = SetLowLimit(low);
    }
    if (rError.IsOK() && hasLimits && limits.GetUpperLimit(bound)) {
        zccValue high = LimitValue(rError, GetType(), bound);
        if (rError.IsOK())
            rError = SetHighLimit(high);
    }
    if (rError.IsError())
        return;
    rError = mPickList.Init(model, field);
    if (rError.IsError())
        return;
    // Computed values without override get no e-file rule.
    if (mBinding.IsComputed() && !mBinding.IsOverride())
        return;
    if (tmpl != nullptr && (tmpl->GetFlags() & kFormEfileRules) != 0 && IsEfiled()) {
        zefFieldConstraint rule;
        uint16_t loaded = 0;
        rError = zefLoadFieldConstraint(tmpl, field, rule, loaded);
        if (rError.IsOK() && loaded != 0)
            SetConstraint(rule);
    }
}

void zedFieldEditControl::AfterTyping(const zedEditResult& result)
{
    if (!result.IsTextChange())
        return;
    if (mBinding.GetResetOriginOnEdit())
        mBinding.MarkUserEntered();
    mBinding.SetClientEntered(true);
}

zpError zedFieldEditControl::TypeChar(const zpString& text, uint16_t start, uint16_t end, char c,
                                      zedEditResult& result)
{
    zpError error = zedEditControl::TypeChar(text, start, end, c, result);
    AfterTyping(result);
    return error;
}

zpError zedFieldEditControl::PasteText(const zpString& text, uint16_t start, uint16_t end, const zpString& pasted,
                                       zedEditResult& result)
{
    zpError error = zedEditControl::PasteText(text, start, end, pasted, result);
    AfterTyping(result);
    return error;
}

zpError zedFieldEditControl::DeleteKey(const zpString& text, uint16_t start, uint16_t end, uint16_t key,
                                       zedEditResult& result)
{
    zpError error = zedEditControl::DeleteKey(text, start, end, key, result);
    AfterTyping(result);
    return error;
}

zpError zedFieldEditControl::CommitText(const zpString& text, uint16_t& status)
{
    zccValue* value = nullptr;
    zpError error = TextToValue(text, status, value);
    if (error.IsError()) {
        delete value;
        return error;
    }
    if (status == kedStatusAccepted || status == kedStatusIncomplete)
        return mBinding.StoreValue(value);
    // An override keeps what was typed; a text that gave no value leaves the stored one.
    if (mBinding.IsOverride() && value != nullptr)
        return mBinding.StoreValue(value);
    delete value;
    return zpError(0);
}
