// The edit control: editor choice, limits and the keystroke protocol.
#include "Src/High/SS/Edit/edEdCtl.h"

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
