// Text images: the printed words of a form, stored as rectangles per
// sub-page and one text element per rectangle in the text attribute.
//
// A text element is one line made of runs, each with its own text style; the
// handler walks the text groups of a sub-page and hands out rectangle and
// text element in pairs. Every group, text offset, element and run is checked
// against its block: a text offset past the text attribute, or a run whose
// style byte is missing, is error 120 and ends the walk.
#pragma once

#include <cstdint>

#include "Src/Low/AT/Image/iImgPrim.h"
#include "Src/Low/AT/Image/iTxtStyl.h"
#include "Src/Low/CT/BaseAttr/ctAtBase.h"

class zctForm;

class zTextImage : public zImagePrimitiveBase {
public:
    using zImagePrimitiveBase::zImagePrimitiveBase;
    uint16_t GetClassID() const override { return 2009; }
    uint32_t GetSize() const override { return 4u * mValueWidth; }
    void SetData(const uint8_t* data, uint32_t avail) override;

    uint16_t GetX() const { return mX; }
    uint16_t GetY() const { return mY; }
    uint16_t GetWidth() const { return mWidth; }
    uint16_t GetHeight() const { return mHeight; }

private:
    uint16_t mX = 0, mY = 0, mWidth = 0, mHeight = 0;
};

// The rectangles of one group: attribute instance, text offset, then the records.
class zTextImageList : public zImageListPart {
public:
    using zImageListPart::zImageListPart;
    void SetData(const uint8_t* data, uint32_t size) override;
    uint32_t GetSize(const zctAttFixElemBase& element) const override;
    uint16_t GetInstance() const { return mInstance; }
    uint32_t GetTextOffset() const { return mTextOffset; }
    // Size of the group at data (6 + its record list), or kUnreadable past avail.
    static uint32_t SizeOf(const uint8_t* data, uint32_t avail, uint16_t valueWidth);

private:
    uint16_t mInstance = 0;
    uint32_t mTextOffset = 0;
};

// Part 8 of a sub-page: a group count, then the groups.
class zTextImageSubPageList {
public:
    // 2 for a missing or empty list; kUnreadable when a group runs past avail.
    static uint32_t SizeOf(const uint8_t* data, uint32_t avail, uint16_t valueWidth);
};

// One text element: style, codes, colour, length, the runs.
class zTextImageData : public zctAttVarElemBase {
public:
    uint16_t GetClassID() const override { return 2010; }
    uint32_t GetSize() const override;
    void SetData(const uint8_t* data, uint32_t avail) override;

    // The next run; false when all are handed out (or the element is damaged).
    bool GetNextRun(const char*& text, uint16_t& length, zctAttFixElemBase& style);
    uint16_t GetRunCount() const { return mRunCount; }
    uint8_t GetAlignment() const { return mAlignment; }
    uint8_t GetDecoration() const { return mDecoration; }
    uint8_t GetColour() const { return mColour; }
    uint16_t GetLength() const { return mLength; }
    bool IsComplete() const { return mComplete; }

private:
    const uint8_t* mData = nullptr;
    const uint8_t* mText = nullptr;
    uint32_t mAvail = 0;
    uint16_t mLength = 0;
    uint16_t mRunCount = 0;
    uint16_t mRun = 0;
    uint16_t mOffset = 0;
    uint8_t mAlignment = 0, mDecoration = 0, mColour = 0;
    bool mComplete = false;
};

// The counted list of text elements at a group's text offset.
class zTextImageDataList : public zctAttVarListPartBase {
public:
    zTextImageDataList() : zctAttVarListPartBase(0, 0, 0) {}
};

class zImageTextHandler : public zpBase {
public:
    zImageTextHandler(zctForm* form, uint16_t valueWidth, uint16_t imageSet);
    ~zImageTextHandler() override;

    // Positions on the first group of part 8 (size bytes) and loads its texts.
    zpError Start(zpError& rError, const uint8_t* groups, uint32_t size);
    // The next pair; false at the end or when a group's texts cannot be loaded.
    bool GetNext(zTextImage& rectangle, zTextImageData& text);

private:
    bool BindNextGroup();
    zpError LoadTexts();

    uint16_t mValueWidth;
    uint16_t mImageSet;
    zTextImageList mGroup;
    const uint8_t* mGroups = nullptr;
    uint32_t mGroupsSize = 0;
    uint16_t mGroupCount = 0;
    uint16_t mGroupIndex = 0;
    uint32_t mNextGroup = 0;
    bool mMoreGroups = false;
    uint16_t mPosition = 0;
    zTextImageDataList mTexts;
    zctAttBase mTextAttribute;
    bool mLoaded = false;
    uint16_t mLoadedInstance = 0;
};
