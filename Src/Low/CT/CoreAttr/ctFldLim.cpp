// Value limits, extended names and explanation-statement links of fields.
#include "Src/Low/CT/CoreAttr/ctFldLim.h"

#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"

namespace {
// Decodes fixed little-endian records that belong to a form's fields: optional value limits, and
// links made of a form id and two field ids. Each limit has a presence bit, which the getters test
// and the setters and clearers keep in step with the value. The link list reads a record into a
// local object and copies its ids out on success.
uint32_t Read32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
}  // namespace

void zctAttFieldLimits::SetData(const uint8_t* data, uint32_t)
{
    mLower = int32_t(Read32(data));
    mUpper = int32_t(Read32(data + 4));
    mMaxLength = Read16(data + 8);
    // Bit 1 marks the lower limit, 2 the upper and 4 the length: a stored 5 gives a lower limit
    // and a length, but no upper limit.
    mBits = Read16(data + 10);
}

bool zctAttFieldLimits::GetLowerLimit(int32_t& out) const
{
    // A false result leaves out unchanged, and keeps a limit of 0 distinct from no limit.
    if (!(mBits & 1))
        return false;
    out = mLower;
    return true;
}

bool zctAttFieldLimits::GetUpperLimit(int32_t& out) const
{
    if (!(mBits & 2))
        return false;
    out = mUpper;
    return true;
}

bool zctAttFieldLimits::GetMaxLength(uint16_t& out) const
{
    if (!(mBits & 4))
        return false;
    out = mMaxLength;
    return true;
}

void zctAttFieldLimits::SetLowerLimit(int32_t v) { mLower = v, mBits |= 1; }
void zctAttFieldLimits::SetUpperLimit(int32_t v) { mUpper = v, mBits |= 2; }
void zctAttFieldLimits::SetMaxLength(uint16_t v) { mMaxLength = v, mBits |= 4; }
// Each mask drops one bit and leaves the others set.
void zctAttFieldLimits::ClearLowerLimit() { mLower = 0, mBits &= uint16_t(~1u); }
void zctAttFieldLimits::ClearUpperLimit() { mUpper = 0, mBits &= uint16_t(~2u); }
void zctAttFieldLimits::ClearMaxLength() { mMaxLength = 0, mBits &= uint16_t(~4u); }

void zAttExplanationStatementInfo::SetData(const uint8_t* data, uint32_t)
{
    // The three ids start at bytes 4, 12 and 20, eight bytes each, and end at 28.
    mForm.SetRaw(reinterpret_cast<const char*>(data + 4));
    // Field ids go through the id's set-text: upper-cased, blank-padded.
    zctAttFixFieldID field;
    field.SetData(data + 12, 8);
    mField1 = field.GetID();
    field.SetData(data + 20, 8);
    mField2 = field.GetID();
}

void zAttExplanationStatementInfo::GetIDs(zctFormID& form, zctFormID& field1, zctFormID& field2) const
{
    form = mForm;
    field1 = mField1;
    field2 = mField2;
}

zpError zAttExplanationStatementInfoList::GetExplanationStatement(uint16_t field, zctFormID& form, zctFormID& field1,
                                                                   zctFormID& field2) const
{
    zAttExplanationStatementInfo info;
    zpError error = GetFieldData(field, info);
    if (error.IsOK())
        info.GetIDs(form, field1, field2);
    return error;
}
