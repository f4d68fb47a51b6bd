// Text styles, style records and field rectangles.
#include "Src/Low/AT/Image/iTxtStyl.h"

#include <cstring>

#include "Src/Low/P/Primary/pErrMake.h"

// Decodes fixed-size style and field records from attribute bytes into members, which the getters
// and Compare then use. The SetData functions read at fixed positions and expect a full record of
// GetSize() bytes. GetField turns a field number into a record position, and GetAlignment settles
// the one code that depends on the field kind.
static const char kThisFile[] = "Src/Low/AT/Image/iTxtStyl";

void zTextStyleIndex::SetData(const uint8_t* data, uint32_t) { mValue = data[0]; }

void zImageStyleInfo::SetData(const uint8_t* data, uint32_t)
{
    mNameLength = data[0] > 128 ? 128 : data[0];
    // The name fills at most 128 of the 129 characters, so mName stays zero-terminated; clearing
    // the tail also lets Compare run memcmp over the whole array.
    std::memset(mName, 0, sizeof(mName));
    std::memcpy(mName, data + 1, mNameLength);
    mSize = data[129];
    mFlag7 = (data[130] & 0x80) ? 1 : 0;
    mFlag6 = (data[130] & 0x40) ? 1 : 0;
}

int zImageStyleInfo::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zImageStyleInfo*>(&other);
    if (!o)
        return -1;
    bool same = mNameLength == o->mNameLength && std::memcmp(mName, o->mName, sizeof(mName)) == 0 &&
                mSize == o->mSize && mFlag7 == o->mFlag7 && mFlag6 == o->mFlag6;
    return same ? 0 : -1;
}

void zFieldImageData::SetData(const uint8_t* data, uint32_t)
{
    const uint8_t* p = data;
    ReadPair(p, mX, mY);
    ReadPair(p, mWidth, mHeight);
    mStyle.SetData(p++, 1);
    uint8_t flags = *p++;
    mFlag0 = (flags & 1) ? 1 : 0;
    mFlag1 = (flags & 2) ? 1 : 0;
    mValue = *p++;
    mAlignment = *p;
}

uint8_t zFieldImageData::GetAlignment(uint8_t kind) const
{
    // Code 4 leaves the choice to the field kind: kind 3 gives 2, kind 7 gives 0 and an unlisted
    // kind such as 30 gives 1.
    if (mAlignment != 4)
        return mAlignment;
    switch (kind) {
    case 1:  // SingleChoiceBox
    case 2:  // MultiChoiceBox
    case 3:  // Boolean
        return 2;
    case 7:   // Text
    case 8:   // SSN
    case 9:   // EIN
    case 22:  // DynamicLink
    case 24:  // CreditCard
        return 0;
    default:
        return 1;
    }
}

zpError zFieldImageDataList::GetField(zpError& rError, uint16_t field, zFieldImageData& record) const
{
    if (rError.IsError())
        return rError;
    // Field 1 is record 0; field 0 would wrap to 65535 in the subtraction below.
    if (field == 0)
        return rError = zpCodedError(5, kThisFile, __LINE__, nullptr);
    return rError = GetAt(uint16_t(field - 1), record);
}
