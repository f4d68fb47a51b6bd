// E-file field limits and the constraint read from them.
#include "Src/High/SS/Edit/efConstr.h"

#include <cctype>

#include "Src/Low/P/Primary/pExcept.h"

namespace {
// Reads one field's e-file rule from the form's attributes and answers whether characters, lengths
// and texts meet it. Load finds the field's record, GetFieldLimits follows the record's index into
// the string list, and Set stores the four resulting values that the checks use. A maximum, class
// mask or index counts only while its flag bit is set in the record. IsTextValid and
// CollectInvalidChars both judge each character through IsValidChar, so the character rule lives
// in one place.
const char kThisFile[] = "efConstr";
// Low byte first, whatever the host's byte order: the bytes 0x40 0x01 give 64 + 256 = 320.
uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
}  // namespace

// The size argument is ignored, so data must hold all 8 bytes that GetSize reports.
void zAttELFieldLimits::SetData(const uint8_t* data, uint32_t)
{
    mMaxLength = Read16(data);
    mClasses = Read16(data + 2);
    mIndex = Read16(data + 4);
    mFlags = data[6];
    mMode = data[7];
}

bool zAttELFieldLimits::GetMaxLength(uint16_t& out) const
{
    if (!(mFlags & 1))
        return false;
    out = mMaxLength;
    return true;
}

zpError zAttELFieldLimitsList::GetFieldLimits(uint16_t field, zAttELFieldLimits& out, zpString& validChars)
{
    zpError error = GetFieldData(field, out);
    if (error.IsError())
        return error;
    const uint16_t index = out.GetValidCharIndex();
    validChars.Clear();
    // The getter gives 65535 when flag bit 4 is clear; the string list is then not loaded at all.
    if (index == 65535)
        return zpError(0);
    error = mValidChars.Load();
    if (error.IsError())
        return error;
    // A string the list does not hold leaves the characters empty.
    if (mValidChars.GetString(index, validChars).IsError())
        validChars.Clear();
    mValidChars.Unload();
    return zpError(0);
}

zefFieldConstraint::zefFieldConstraint(uint16_t maxLength, const zpString& validChars, uint16_t classes,
                                       uint16_t mode)
{
    Set(maxLength, validChars, classes, mode);
}

zefFieldConstraint::zefFieldConstraint(zpError& rError, zctForm* const* form, const uint16_t* field, uint16_t& found)
{
    found = 0;
    if (rError.IsOK())
        rError = Load(form, field, found);
}

void zefFieldConstraint::Set(uint16_t maxLength, const zpString& validChars, uint16_t classes, uint16_t mode)
{
    mMaxLength = maxLength;
    mValidChars = validChars;
    mClasses = classes;
    mMode = mode;
}

void zefFieldConstraint::Get(uint16_t& maxLength, zpString& validChars, uint16_t& classes, uint16_t& mode) const
{
    maxLength = mMaxLength;
    validChars = mValidChars;
    classes = mClasses;
    mode = mMode;
}

zpError zefFieldConstraint::Load(zctForm* const* form, const uint16_t* field, uint16_t& found)
{
    found = 0;
    // Clearing first means that an early return below leaves a rule that accepts everything, not
    // the rule of the field loaded before.
    Set(0, zpString(), 0, 0);
    if (form == nullptr || *form == nullptr || field == nullptr || *field == 0)
        return zpError(zpExceptionBase(6, kThisFile, 140, false));
    zAttELFieldLimitsList list(*form);
    zpError error = list.Load();
    zAttELFieldLimits record;
    zpString chars;
    if (error.IsOK()) {
        error = list.GetFieldLimits(*field, record, chars);
        list.Unload();
    }
    // No limits for this field: no rule. A form without the limits attribute
    // (202) is the caller's to judge.
    if (error.GetCode() == 200 || error.GetCode() == 521)
        return zpError(0);
    if (error.IsError())
        return error;
    // Stays 0 when the record gives no maximum, and IsLengthValid takes 0 as unlimited.
    uint16_t maxLength = 0;
    record.GetMaxLength(maxLength);
    Set(maxLength, chars, record.GetClasses(), record.GetMode());
    found = 1;
    return zpError(0);
}

bool zefFieldConstraint::IsValidChar(char c, uint16_t mode) const
{
    // A rule with neither classes nor listed characters restricts nothing, even under a nonzero
    // mode.
    if (mode == 0 || (mClasses == 0 && mValidChars.IsEmpty()))
        return true;
    if (c != 0 && mValidChars.CountChar(c) != 0)
        return true;
    // The cast is needed because isalpha and isdigit are undefined for negative char values other
    // than EOF.
    const unsigned char u = static_cast<unsigned char>(c);
    if ((mClasses & kLetters) && std::isalpha(u))
        return true;
    if ((mClasses & kDigits) && std::isdigit(u))
        return true;
    return (mClasses & kBlank) && c == ' ';
}

bool zefFieldConstraint::IsLengthValid(const zpString& text) const
{
    return mMode == 0 || mMaxLength == 0 || text.GetLength() <= mMaxLength;
}

// Mode 1 needs every character valid, other nonzero modes just one. With only kDigits set and no
// listed characters, "12a" fails at 'a' under mode 1 but passes at '1' under mode 2. Length is not
// checked here.
bool zefFieldConstraint::IsTextValid(const zpString& text) const
{
    if (text.IsEmpty())
        return true;
    // Under mode 0 the rule is off: every character is valid.
    for (uint32_t i = 0; i < text.GetLength(); ++i) {
        const bool valid = IsValidChar(text.GetAt(i), mMode);
        if (mMode == 1 && !valid)
            return false;
        if (mMode != 1 && valid)
            return true;
    }
    return mMode == 1;
}

bool zefFieldConstraint::CollectInvalidChars(const zpString& text, zpString& invalid) const
{
    bool anyValid = false;
    const uint32_t before = invalid.GetLength();
    // No early exit as in IsTextValid, because the whole text must be searched for refused
    // characters.
    for (uint32_t i = 0; i < text.GetLength(); ++i) {
        const char c = text.GetAt(i);
        if (IsValidChar(c, mMode))
            anyValid = true;
        else if (invalid.CountChar(c) == 0)
            invalid.AppendChar(c);
    }
    return mMode == 1 ? invalid.GetLength() == before : anyValid;
}

zpError zefLoadFieldConstraint(zctForm* form, uint16_t field, zefFieldConstraint& out, uint16_t& loaded)
{
    return out.Load(&form, &field, loaded);
}
