// Image information and its sub-page and printed-page records.
#include "Src/Low/AT/Image/iImgInfo.h"

#include "Src/Low/P/Primary/pErrMake.h"

// Reads the image information block: a 12-byte header, then the sub-page list, then the
// printed-page list. The constructor copies the header and unloads, so a caller must load the
// attribute again before binding a list or asking for an offset. Each binding checks the whole
// list against the block size, which the record readers rely on because they ignore the available
// length.
static const char kThisFile[] = "Src/Low/AT/Image/iImgInfo";

namespace {
uint16_t LE16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
}  // namespace

void zSubPageInfo::SetData(const uint8_t* data, uint32_t)
{
    mHeight = LE16(data);
    mKind = LE16(data + 2);
}

void zPrintedPageInfo::SetData(const uint8_t* data, uint32_t)
{
    mWord0 = LE16(data);
    mHeight = LE16(data + 2);
    mWidth = LE16(data + 4);
    mLeft = LE16(data + 6);
    mTop = LE16(data + 8);
    mRight = LE16(data + 10);
    mBottom = LE16(data + 12);
}

zMiscImageInfo::zMiscImageInfo(zctForm* form, uint16_t imageSet) : zctAttBase(form, uint16_t(kImageInfoId + imageSet))
{
    if (Load().IsError())
        return;
    const uint8_t* d = GetData();
    if (d && GetDataSize() >= 12) {
        mFormat = LE16(d);
        mResX = LE16(d + 2);
        mResY = LE16(d + 4);
        mValueWidth = LE16(d + 6);
        mImageWidth = LE16(d + 8);
        mTextFlag = LE16(d + 10) == 1;
    }
    Unload();
}

zpError zMiscImageInfo::BindSubPages(zpError& rError, zSubPageInfoList& list) const
{
    if (rError.IsError())
        return rError;
    const uint8_t* d = GetData();
    if (!d)
        return rError = zpCodedError(202, kThisFile, __LINE__, nullptr);
    uint32_t size = GetDataSize();
    zSubPageInfo record;
    // The size test comes first so that the count at byte 12 can be read. Three sub-pages of 4
    // bytes need 12 + 2 + 12 = 26 bytes.
    if (size < 14 || 12 + 2 + uint64_t(LE16(d + 12)) * record.GetSize() > size)
        return rError = zpCodedError(120, kThisFile, __LINE__, "sub-page list reaches past its block");
    list.SetData(d + 12, size - 12);
    return rError;
}

zpError zMiscImageInfo::BindPrintedPages(zpError& rError, zPrintedPageInfoList& list) const
{
    zSubPageInfoList pages;
    if (BindSubPages(rError, pages).IsError())
        return rError;
    zSubPageInfo sub;
    // The printed pages follow the sub-pages directly, so their position is known only once the
    // sub-page list has been bound.
    uint32_t at = 12 + pages.GetSize(sub);
    uint32_t size = GetDataSize();
    const uint8_t* d = GetData();
    zPrintedPageInfo record;
    if (at + 2 > size || at + 2 + uint64_t(LE16(d + at)) * record.GetSize() > size)
        return rError = zpCodedError(120, kThisFile, __LINE__, "printed-page list reaches past its block");
    list.SetData(d + at, size - at);
    return rError;
}

zpError zMiscImageInfo::GetSubPageOffset(zpError& rError, uint16_t n, bool showWorksheets, uint32_t& offset) const
{
    offset = 0;
    zSubPageInfoList pages;
    if (BindSubPages(rError, pages).IsError())
        return rError;
    zSubPageInfo sub;
    // For heights 100, 200 and 50 with kinds 0, 1 and 0, sub-page 2 starts at 100, or at 300 with
    // worksheets shown. An n past the count gives the total shown height.
    for (uint16_t i = 0; i < n && i < pages.GetCount(); ++i) {
        if ((rError = pages.GetAt(i, sub)).IsError())
            return rError;
        if (sub.GetKind() == 0 || (sub.GetKind() == 1 && showWorksheets))
            offset += sub.GetHeight();
    }
    return rError;
}
