// Text styles, the per-form style records and the stored field rectangles.
//
// Every drawn text carries a text-style number that the painters resolve
// through the form-font table; a field rectangle of a form image says where a
// field's value is drawn, in which style and how it is aligned.
#pragma once

#include <cstdint>

#include "Src/Low/AT/Image/iImgPrim.h"

// A style number; a secondary number is stored 255 higher and reads back the same.
class zTextStyleIndex : public zctAttFixElemBase {
public:
    uint32_t GetSize() const override { return 1; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    void SetStyle(uint32_t number, uint16_t primary) { mValue = primary ? number : number + 255; }
    uint32_t GetStyle() const { return mValue >= 255 ? mValue - 255 : mValue; }
    uint32_t GetValue() const { return mValue; }

private:
    uint32_t mValue = 0;
};

// A per-form style record (attribute 9130 + set); part of the template format only.
class zImageStyleInfo : public zctAttFixElemBase {
public:
    uint16_t GetClassID() const override { return 2014; }
    uint32_t GetSize() const override { return 131; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    // 0 when every member is equal, else -1.
    int Compare(const zpBase& other) const override;

    const char* GetName() const { return mName; }
    uint8_t GetSizeValue() const { return mSize; }
    bool GetFlag7() const { return mFlag7 != 0; }
    bool GetFlag6() const { return mFlag6 != 0; }

private:
    char mName[129] = {};
    uint8_t mNameLength = 0;
    uint8_t mSize = 0;
    uint8_t mFlag7 = 0;
    uint8_t mFlag6 = 0;
};

class zImageStyleInfoList : public zctAttFixListBase {
public:
    zImageStyleInfoList(zctForm* form, uint16_t imageSet) : zctAttFixListBase(form, kImageStylesId + imageSet, 0, 0) {}
};

// Where a field's value is drawn.
class zFieldImageData : public zImagePrimitiveBase {
public:
    using zImagePrimitiveBase::zImagePrimitiveBase;
    uint16_t GetClassID() const override { return 2006; }
    uint32_t GetSize() const override { return 4u * mValueWidth + 4; }
    void SetData(const uint8_t* data, uint32_t avail) override;

    uint16_t GetX() const { return mX; }
    uint16_t GetY() const { return mY; }
    uint16_t GetWidth() const { return mWidth; }
    uint16_t GetHeight() const { return mHeight; }
    const zTextStyleIndex& GetStyle() const { return mStyle; }
    uint16_t GetFlag0() const { return mFlag0; }
    uint16_t GetFlag1() const { return mFlag1; }
    uint16_t GetValueByte() const { return mValue; }
    uint8_t GetAlignmentCode() const { return mAlignment; }
    // The stored code, or for code 4 the one the field kind chooses.
    uint8_t GetAlignment(uint8_t fieldKind) const;

private:
    uint16_t mX = 0, mY = 0, mWidth = 0, mHeight = 0;
    zTextStyleIndex mStyle;
    uint16_t mFlag0 = 0, mFlag1 = 0;
    uint16_t mValue = 0;
    uint8_t mAlignment = 4;
};

// Field rectangles (attribute 9105 + set), one per field in field order.
class zFieldImageDataList : public zctAttFixListBase {
public:
    zFieldImageDataList(zctForm* form, uint16_t imageSet) : zctAttFixListBase(form, kImageFieldsId + imageSet, 0, 0) {}
    // The record of field n (1-based).
    zpError GetField(zpError& rError, uint16_t field, zFieldImageData& record) const;
};
