// Image information: how to read a form image and how it is cut into pages.
//
// One attribute per image holds the format, the logical resolution, the value
// width, the image width, the text flag, then the sub-page list and the
// printed-page list. The header is read once at construction; the lists are
// bound on request over an attribute the caller has loaded.
#pragma once

#include <cstdint>

#include "Src/Low/AT/Image/iImgPrim.h"

class zSubPageInfo : public zctAttFixElemBase {
public:
    uint16_t GetClassID() const override { return 2012; }
    uint32_t GetSize() const override { return 4; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint16_t GetHeight() const { return mHeight; }
    // 0 a band of the form's own pages, 1 a worksheet, others never shown.
    uint16_t GetKind() const { return mKind; }

private:
    uint16_t mHeight = 0, mKind = 0;
};

class zPrintedPageInfo : public zctAttFixElemBase {
public:
    uint16_t GetClassID() const override { return 2013; }
    uint32_t GetSize() const override { return 14; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint16_t GetPlacementCode() const { return uint16_t(mWord0 & ~0x4000u); }
    bool IsLandscape() const { return (mWord0 & 0x4000) != 0; }
    uint16_t GetHeight() const { return mHeight; }
    uint16_t GetWidth() const { return mWidth; }
    uint16_t GetLeft() const { return mLeft; }
    uint16_t GetTop() const { return mTop; }
    uint16_t GetRight() const { return mRight; }
    uint16_t GetBottom() const { return mBottom; }

private:
    uint16_t mWord0 = 0, mHeight = 0, mWidth = 0, mLeft = 0, mTop = 0, mRight = 0, mBottom = 0;
};

class zSubPageInfoList : public zctAttFixListPartBase {
public:
    zSubPageInfoList() : zctAttFixListPartBase(0, 0) {}
};

class zPrintedPageInfoList : public zctAttFixListPartBase {
public:
    zPrintedPageInfoList() : zctAttFixListPartBase(0, 0) {}
};

class zMiscImageInfo : public zctAttBase {
public:
    // Loads the attribute, copies the header and unloads; a failed load leaves zeros.
    zMiscImageInfo(zctForm* form, uint16_t imageSet);

    bool IsDrawable() const { return mFormat == 4; }
    uint16_t GetResolutionX() const { return mResX; }
    uint16_t GetResolutionY() const { return mResY; }
    uint16_t GetValueWidth() const { return mValueWidth; }
    uint16_t GetImageWidth() const { return mImageWidth; }
    bool GetTextFlag() const { return mTextFlag; }
    uint16_t GetImageFormat() const { return mFormat; }

    // With the attribute loaded by the caller: 202 without data, 120 past the block.
    zpError BindSubPages(zpError& rError, zSubPageInfoList& list) const;
    zpError BindPrintedPages(zpError& rError, zPrintedPageInfoList& list) const;

    // The vertical offset of sub-page n: the heights of the shown sub-pages before it.
    zpError GetSubPageOffset(zpError& rError, uint16_t n, bool showWorksheets, uint32_t& offset) const;

private:
    uint16_t mResX = 0, mResY = 0, mValueWidth = 0, mImageWidth = 0;
    bool mTextFlag = false;
    uint16_t mFormat = 0;
};
