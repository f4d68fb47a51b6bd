// Image primitives: the stored records of a form page's static parts.
//
// A form image is stored in its template as image attributes and read in
// place. Rules, shaded boxes, bitmaps, field-array blocks and dynamic tables
// are packed records whose coordinates are one or two bytes wide (the value
// width of the image); a sub-page element groups ten lists of them. Every
// record and list part is checked against the bytes of its block: what runs
// past it is error 120 and is neither drawn nor returned.
#pragma once

#include <cstdint>

#include "Src/Low/CT/BaseAttr/ctAtFLBs.h"

class zImageTextHandler;
class zTextImageSubPageList;

// Attribute base ids; the image-set number (0 or 1) is added.
inline constexpr uint16_t kImageBitmapsId = 9100;
inline constexpr uint16_t kImageFieldsId = 9105;
inline constexpr uint16_t kImageBlocksId = 9110;
inline constexpr uint16_t kImageTextsId = 9115;
inline constexpr uint16_t kImageSubPagesId = 9120;
inline constexpr uint16_t kImageInfoId = 9125;
inline constexpr uint16_t kImageStylesId = 9130;
inline constexpr uint16_t kImageDynTablesId = 9135;

// A record whose coordinates are stored in the image's value width (1 or 2 bytes).
class zImagePrimitiveBase : public zctAttFixElemBase {
public:
    explicit zImagePrimitiveBase(uint16_t valueWidth) : mValueWidth(valueWidth) {}
    uint16_t GetValueWidth() const { return mValueWidth; }

protected:
    // One value at p, advancing p; a width other than 1 or 2 reads nothing.
    void ReadValue(const uint8_t*& p, uint16_t& value) const;
    void ReadPair(const uint8_t*& p, uint16_t& a, uint16_t& b) const;
    static uint16_t Read16(const uint8_t*& p);
    uint16_t mValueWidth;
};

class zLineImage : public zImagePrimitiveBase {
public:
    using zImagePrimitiveBase::zImagePrimitiveBase;
    uint16_t GetClassID() const override { return 2002; }
    uint32_t GetSize() const override { return 3u * mValueWidth + 3; }
    void SetData(const uint8_t* data, uint32_t avail) override;

    uint16_t GetX() const { return mX; }
    uint16_t GetY() const { return mY; }
    uint16_t GetLength() const { return mLength; }
    uint16_t GetWeight() const { return mWeight; }    // the painter's line-width kind
    uint16_t GetPattern() const { return mPattern; }  // 0 solid, else dashed
    bool HasStartJoin() const { return mStartJoin; }
    bool HasEndJoin() const { return mEndJoin; }
    uint8_t GetColour() const { return mColour; }

private:
    uint16_t mX = 0, mY = 0, mLength = 0;
    uint16_t mWeight = 2, mPattern = 0;
    bool mStartJoin = false, mEndJoin = false;
    uint8_t mColour = 0;
};

class zFillImage : public zImagePrimitiveBase {
public:
    using zImagePrimitiveBase::zImagePrimitiveBase;
    uint16_t GetClassID() const override { return 2004; }
    uint32_t GetSize() const override { return 4u * mValueWidth + 2; }
    void SetData(const uint8_t* data, uint32_t avail) override;

    uint16_t GetX() const { return mX; }
    uint16_t GetY() const { return mY; }
    uint16_t GetWidth() const { return mWidth; }
    uint16_t GetHeight() const { return mHeight; }
    uint8_t GetFlags() const { return mFlags; }  // bits 3 to 7 as stored
    bool IsTenths() const { return (mFlags & 0x08) != 0; }
    uint8_t GetEdges() const { return uint8_t(mFlags & 0xF0); }
    uint8_t GetColour() const { return mColour; }

private:
    uint16_t mX = 0, mY = 0, mWidth = 0, mHeight = 0;
    uint8_t mFlags = 0;
    uint8_t mColour = 5;
};

class zBitmapImage : public zImagePrimitiveBase {
public:
    using zImagePrimitiveBase::zImagePrimitiveBase;
    uint16_t GetClassID() const override { return 2000; }
    uint32_t GetSize() const override { return 2u * mValueWidth + 2; }
    void SetData(const uint8_t* data, uint32_t avail) override;

    uint16_t GetX() const { return mX; }
    uint16_t GetY() const { return mY; }
    uint16_t GetBitmapNumber() const { return mNumber; }

private:
    uint16_t mX = 0, mY = 0, mNumber = 0;
};

class zIntersectionImage : public zImagePrimitiveBase {
public:
    using zImagePrimitiveBase::zImagePrimitiveBase;
    uint16_t GetClassID() const override { return 2003; }
    uint32_t GetSize() const override { return 2u * mValueWidth + 1; }
    void SetData(const uint8_t* data, uint32_t avail) override;

    uint16_t GetX() const { return mX; }
    uint16_t GetY() const { return mY; }
    uint8_t GetKind() const { return mKind; }

private:
    uint16_t mX = 0, mY = 0;
    uint8_t mKind = 197;
};

class zFieldArrayImageData : public zImagePrimitiveBase {
public:
    using zImagePrimitiveBase::zImagePrimitiveBase;
    uint16_t GetClassID() const override { return 2008; }
    uint32_t GetSize() const override { return 5u * mValueWidth + 8; }
    void SetData(const uint8_t* data, uint32_t avail) override;

    uint16_t GetX() const { return mX; }
    uint16_t GetY() const { return mY; }
    uint16_t GetWidth() const { return mWidth; }
    uint16_t GetHeight() const { return mHeight; }
    uint16_t GetGap() const { return mGap; }
    uint16_t GetFieldArrayNumber() const { return mArray; }
    uint16_t GetFirstRow() const { return mFirstRow; }
    uint16_t GetLastRow() const { return mLastRow; }
    uint8_t GetFlags() const { return mFlags; }
    bool IsStacked() const { return (mFlags & 0x01) != 0; }
    bool IsDynamic() const { return (mFlags & 0x02) != 0; }
    bool IsGrid() const { return (mFlags & 0x04) != 0; }
    uint8_t GetSubPageIndex() const { return mSubPage; }

private:
    uint16_t mX = 0, mY = 0, mWidth = 0, mHeight = 0, mGap = 0;
    uint16_t mArray = 0, mFirstRow = 0, mLastRow = 0;
    uint8_t mFlags = 0, mSubPage = 0;
};

class zDynTableImageData : public zImagePrimitiveBase {
public:
    using zImagePrimitiveBase::zImagePrimitiveBase;
    uint16_t GetClassID() const override { return 2015; }
    uint32_t GetSize() const override { return 5u * mValueWidth + 2; }
    void SetData(const uint8_t* data, uint32_t avail) override;

    uint16_t GetX() const { return mX; }
    uint16_t GetY() const { return mY; }
    uint16_t GetWidth() const { return mWidth; }
    uint16_t GetRowHeight() const { return mRowHeight; }
    uint16_t GetHeaderHeight() const { return mHeaderHeight; }
    uint16_t GetFieldArrayNumber() const { return mArray; }

private:
    uint16_t mX = 0, mY = 0, mWidth = 0, mRowHeight = 0, mHeaderHeight = 0, mArray = 0;
};

class zFieldIndex : public zctAttFixElemBase {
public:
    uint16_t GetClassID() const override { return 2005; }
    uint32_t GetSize() const override { return 2; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint16_t GetFieldNumber() const { return mNumber; }

private:
    uint16_t mNumber = 0;
};

class zFieldArrayIndex : public zctAttFixElemBase {
public:
    uint16_t GetClassID() const override { return 2007; }
    uint32_t GetSize() const override { return 2; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint16_t GetFieldArrayNumber() const { return mNumber; }

private:
    uint16_t mNumber = 0;
};

// A monochrome bitmap: resolution, width, height, rows padded to 16-bit words.
class zBitmapImageData : public zctAttVarElemBase {
public:
    uint16_t GetClassID() const override { return 2001; }
    // The whole record; more than the bytes left when the rows are cut short.
    uint32_t GetSize() const override;
    void SetData(const uint8_t* data, uint32_t avail) override;

    uint16_t GetResolution() const { return mResolution; }
    uint16_t GetWidth() const { return mWidth; }
    uint16_t GetHeight() const { return mHeight; }
    uint32_t GetRowSize() const { return ((uint32_t(mWidth) + 15) / 16) * 2; }
    uint32_t GetBitsSize() const { return uint32_t(mHeight) * GetRowSize(); }
    // The first row inside the loaded attribute; null when the rows are not all there.
    const uint8_t* GetBits() const { return mComplete ? mBits : nullptr; }

private:
    uint16_t mResolution = 0, mWidth = 0, mHeight = 0;
    const uint8_t* mBits = nullptr;
    bool mComplete = false;
};

// A fixed-record list part that hands its value width to the records it reads.
class zImageListPart : public zctAttFixListPartBase {
public:
    explicit zImageListPart(uint16_t valueWidth) : zctAttFixListPartBase(0, 0), mValueWidth(valueWidth) {}
    uint16_t GetValueWidth() const { return mValueWidth; }

protected:
    uint16_t mValueWidth;
};

class zGLineImageList : public zImageListPart {
public:
    using zImageListPart::zImageListPart;
    static uint32_t SizeOf(const uint8_t* data, uint32_t avail, uint16_t valueWidth);
};
class zCLineImageList : public zImageListPart {
public:
    using zImageListPart::zImageListPart;
    static uint32_t SizeOf(const uint8_t* data, uint32_t avail, uint16_t valueWidth);
};
class zIntersectionImageList : public zImageListPart {
public:
    using zImageListPart::zImageListPart;
    static uint32_t SizeOf(const uint8_t* data, uint32_t avail, uint16_t valueWidth);
};
class zFillImageList : public zImageListPart {
public:
    using zImageListPart::zImageListPart;
    static uint32_t SizeOf(const uint8_t* data, uint32_t avail, uint16_t valueWidth);
};
class zBitmapImageList : public zImageListPart {
public:
    using zImageListPart::zImageListPart;
    static uint32_t SizeOf(const uint8_t* data, uint32_t avail, uint16_t valueWidth);
};
class zFieldIndexList : public zImageListPart {
public:
    using zImageListPart::zImageListPart;
    static uint32_t SizeOf(const uint8_t* data, uint32_t avail, uint16_t valueWidth);
};
class zFieldArrayIndexList : public zImageListPart {
public:
    using zImageListPart::zImageListPart;
    static uint32_t SizeOf(const uint8_t* data, uint32_t avail, uint16_t valueWidth);
};

// Bitmaps of a form image (attribute 9100 + set).
class zBitmapImageDataList : public zctAttVarListBase {
public:
    zBitmapImageDataList(zctForm* form, uint16_t imageSet) : zctAttVarListBase(form, kImageBitmapsId + imageSet, 1, 0, 0) {}
};

// Field-array blocks (attribute 9110 + set); records read with the image's value width.
class zFieldArrayImageDataList : public zctAttFixListBase {
public:
    zFieldArrayImageDataList(zctForm* form, uint16_t imageSet) : zctAttFixListBase(form, kImageBlocksId + imageSet, 0, 0) {}
};

// Dynamic tables (attribute 9135 + set).
class zDynTableImageDataList : public zctAttFixListBase {
public:
    zDynTableImageDataList(zctForm* form, uint16_t imageSet) : zctAttFixListBase(form, kImageDynTablesId + imageSet, 0, 0) {}
};

// One sub-page: ten lists back to back. Each part is found by walking from
// the start; a part that runs past the element is 120 and binds nothing.
class zImageSubPage : public zctAttVarElemBase {
public:
    explicit zImageSubPage(uint16_t valueWidth) : mValueWidth(valueWidth) {}
    uint16_t GetClassID() const override { return 2011; }
    uint32_t GetSize() const override;
    void SetData(const uint8_t* data, uint32_t avail) override;

    int16_t GetSubPageNumber() const { return mNumber; }
    void SetSubPageNumber(int16_t number) { mNumber = number; }
    uint16_t GetValueWidth() const { return mValueWidth; }
    bool HasData() const { return mData != nullptr; }

    zpError BindVerticalGLines(zGLineImageList& list) const;
    zpError BindHorizontalGLines(zGLineImageList& list) const;
    zpError BindVerticalCLines(zCLineImageList& list) const;
    zpError BindHorizontalCLines(zCLineImageList& list) const;
    zpError BindIntersections(zIntersectionImageList& list) const;
    zpError BindFills(zFillImageList& list) const;
    zpError BindBitmaps(zBitmapImageList& list) const;
    zpError BindFieldIndexes(zFieldIndexList& list) const;
    zpError BindFieldArrayIndexes(zFieldArrayIndexList& list) const;
    zpError StartTextGroups(zpError& rError, zImageTextHandler& handler) const;

    // The address of each part's end; null for an element without data or
    // when an earlier part runs past the element.
    static constexpr uint32_t kUnreadable = 0xFFFFFFFFu;
    const uint8_t* EndOfGLines() const;       // after part 2
    const uint8_t* EndOfCLines() const;       // after part 4
    const uint8_t* EndOfFills() const;        // after part 6
    const uint8_t* EndOfBitmaps() const;      // after part 7
    const uint8_t* EndOfTextGroups() const;   // after part 8
    const uint8_t* EndOfFieldIndexes() const; // after part 9

private:
    // Offset where part n (1-based) starts; kUnreadable when an earlier part runs past.
    uint32_t PartStart(int part) const;
    const uint8_t* PartAddress(int part) const;
    uint32_t PartSize(int part, uint32_t at) const;
    zpError Bind(zctAttFixListPartBase& list, int part) const;

    uint16_t mValueWidth;
    const uint8_t* mData = nullptr;
    uint32_t mAvail = 0;
    int16_t mNumber = -1;
};

// Sub-pages of a form image (attribute 9120 + set).
class zImageSubPageList : public zctAttVarListBase {
public:
    zImageSubPageList(zctForm* form, uint16_t imageSet) : zctAttVarListBase(form, kImageSubPagesId + imageSet, 1, 0, 0) {}
    // Sub-page n (0-based) into element; its number is n on success, else -1.
    zpError GetSubPage(zpError& rError, uint16_t n, zImageSubPage& element) const;
};
