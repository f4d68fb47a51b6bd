// Printed pages and sub-pages, and the page questions of the print layer.
#include "Src/High/SS/Image/ipMisc.h"

#include "Src/High/SS/Image/ifPrtImg.h"
#include "Src/Low/AT/Image/iPntBase.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Answers questions about a form's printed pages from its stored records: size, placement,
// orientation, and which sub-pages fall on which page. zIPMisc loads the records in its
// constructor and unloads them in its destructor; zIPPage adds the sub-page list and a walk over
// one page, started by FirstSubPage and continued by NextSubPage through shared position fields.
// The free functions build a temporary print image for a form, ask one question and delete the
// image again.
static const char kThisFile[] = "Src/High/SS/Image/ipMisc";

zIPMisc::zIPMisc(zpError& rError, const zFormImage& image)
    : mImageSet(image.GetImageSet()), mInfo(image.GetFormTemplate(), image.GetImageSet())
{
    zpError status = mInfo.Load();
    if (status.IsOK()) {
        // Set before the binds, so that the destructor unloads the records even when a bind fails.
        mInfoLoaded = 1;
        if (mInfo.BindSubPages(status, mSubPages).IsOK())
            mSubPageCount = mSubPages.GetCount();
        if (mInfo.BindPrintedPages(status, mPages).IsOK())
            mPageCount = mPages.GetCount();
    }
    // An error the caller already holds is kept, although the load is tried regardless.
    if (status.IsError() && rError.IsOK())
        rError = status;
}

zIPMisc::~zIPMisc()
{
    if (mInfoLoaded)
        mInfo.Unload();
}

zpError zIPMisc::GetSubPageInfo(zpError& rError, uint16_t index, zSubPageInfo& record) const
{
    if (rError.IsError())
        return rError;
    return rError = mSubPages.GetAt(index, record);
}

// Pages count from 1 and records from 0, so page 1 reads record 0. Page 0 would wrap to index
// 65535, which is why the callers check the range first.
zpError zIPMisc::ReadPage(zpError& rError, uint16_t page, zPrintedPageInfo& record) const
{
    return rError = mPages.GetAt(uint16_t(page - 1), record);
}

zpError zIPMisc::GetPageGeometry(zpError& rError, uint16_t& width, uint16_t& height, uint16_t& left, uint16_t& top,
                                 uint16_t page) const
{
    if (rError.IsError())
        return rError;
    if (page < 1 || page > mPageCount)
        return rError = zpRaisedError(5, kThisFile, 507);
    zPrintedPageInfo record;
    if (ReadPage(rError, page, record).IsError())
        return rError;
    width = record.GetWidth();
    height = record.GetHeight();
    left = record.GetLeft();
    top = record.GetTop();
    return rError;
}

// There is no error result: a page out of range and an unreadable record both give the default
// height.
uint16_t zIPMisc::GetPageHeight(uint16_t page) const
{
    if (page < 1 || page > mPageCount)
        return kipDefaultPageHeight;
    zpError error(kNoError);
    zPrintedPageInfo record;
    if (ReadPage(error, page, record).IsError())
        return kipDefaultPageHeight;
    return record.GetHeight();
}

// code is written only on success, so a caller must test the error or preset the value.
zpError zIPMisc::GetPlacementCode(zpError& rError, uint16_t& code, uint16_t page) const
{
    if (rError.IsError())
        return rError;
    if (page < 1 || page > mPageCount)
        return rError = zpRaisedError(6, kThisFile, 351);
    zPrintedPageInfo record;
    if (ReadPage(rError, page, record).IsOK())
        code = record.GetPlacementCode();
    return rError;
}

// A failed lookup, such as a page out of range, counts as not fixed.
bool zIPMisc::HasFixedPlacement(uint16_t page) const
{
    zpError error(kNoError);
    uint16_t code = 0;
    if (GetPlacementCode(error, code, page).IsError())
        return false;
    return code == 1 || code == 2;
}

zpError zIPMisc::IsPagePortrait(zpError& rError, uint16_t page, bool& portrait) const
{
    if (rError.IsError())
        return rError;
    if (page < 1 || page > mPageCount)
        return rError = zpRaisedError(5, kThisFile, 416);
    zPrintedPageInfo record;
    if (ReadPage(rError, page, record).IsOK())
        portrait = !record.IsLandscape();
    return rError;
}

zpError zIPMisc::SetUpPainterForPage(zpError& rError, uint16_t resX, uint16_t resY, uint16_t page,
                                     zPainterBase* painter) const
{
    if (rError.IsError())
        return rError;
    if (page < 1 || page > mPageCount)
        return rError = zpRaisedError(5, kThisFile, 305);
    zPrintedPageInfo record;
    if (ReadPage(rError, page, record).IsError())
        return rError;
    if (painter->SetImageResolution(rError, resX, resY).IsError())
        return rError;
    return painter->FitImageToPage(rError, record.GetLeft(), record.GetTop(), record.GetRight(), record.GetBottom(),
                                   record.GetWidth(), record.GetHeight(), record.GetPlacementCode());
}

// The edges come from printed page 1, the width from the image record and the height from the
// caller. A form without printed pages therefore gives 5.
zpError zIPMisc::SetUpPainterForStatement(zpError& rError, zPainterBase* painter, uint16_t height) const
{
    if (rError.IsError())
        return rError;
    if (mPageCount < 1)
        return rError = zpRaisedError(5, kThisFile, __LINE__);
    zPrintedPageInfo record;
    if (ReadPage(rError, 1, record).IsError())
        return rError;
    if (painter->SetImageResolution(rError, mInfo.GetResolutionX(), mInfo.GetResolutionY()).IsError())
        return rError;
    return painter->FitImageToPage(rError, record.GetLeft(), record.GetTop(), record.GetRight(), record.GetBottom(),
                                   mInfo.GetImageWidth(), height, 0);
}

zpError zIPMisc::GetImageGeometry(zpError& rError, uint16_t words[5]) const
{
    if (rError.IsError())
        return rError;
    words[0] = mInfo.GetResolutionX();
    words[1] = mInfo.GetResolutionY();
    words[2] = mInfo.GetValueWidth();
    words[3] = mInfo.GetImageWidth();
    // Reduced to 0 or 1 so that two flags that differ but are both set still compare equal in
    // SameImageGeometry.
    words[4] = mInfo.GetTextFlag() ? 1 : 0;
    return rError;
}

bool zIPMisc::SameImageGeometry(const uint16_t words[5]) const
{
    zpError error(kNoError);
    uint16_t mine[5] = {};
    // This call fails only on an error passed in, and the local one starts out clear, so the
    // result needs no test.
    GetImageGeometry(error, mine);
    for (int i = 0; i < 5; ++i)
        if (mine[i] != words[i])
            return false;
    return true;
}

// The list loads separately from the base class's records and has its own flag, so each destructor
// unloads only what was loaded.
zIPPage::zIPPage(zpError& rError, const zFormImage& image)
    : zIPMisc(rError, image), mList(image.GetFormTemplate(), image.GetImageSet())
{
    zpError status = mList.Load();
    if (status.IsOK())
        mListLoaded = 1;
    else if (rError.IsOK())
        rError = status;
}

zIPPage::~zIPPage()
{
    if (mListLoaded)
        mList.Unload();
}

zpError zIPPage::GetSubPage(zpError& rError, uint16_t index, zImageSubPage& subPage) const
{
    return mList.GetSubPage(rError, index, subPage);
}

// The running position, top and bottom are 16-bit, as the stored heights are.
zpError zIPPage::FirstSubPage(zpError& rError, uint16_t page, zImageSubPage& subPage, uint16_t& height)
{
    if (rError.IsError())
        return rError;
    height = kipNoHeight;
    // The whole walk state is reset here, so one object can walk several pages in turn.
    mPosition = mPageTop = mPageBottom = mIndex = 0;
    mPage = page;
    if (page < 1 || page > mPageCount)
        return rError = zpError(5);
    // Adds up the page heights to find the band of the wanted page. With heights 1000, 1000 and
    // 800, page 2 gets top 1000 and bottom 2000.
    for (uint16_t p = 1; p <= page; ++p) {
        uint16_t pageHeight = 0;
        zPrintedPageInfo record;
        if (ReadPage(rError, p, record).IsError())
            return rError;
        pageHeight = record.GetHeight();
        mPageBottom = uint16_t(mPageBottom + pageHeight);
        if (p < page)
            mPageTop = uint16_t(mPageTop + pageHeight);
    }
    zSubPageInfo info;
    for (uint16_t i = 0; i < mSubPageCount; ++i) {
        if ((rError = mSubPages.GetAt(i, info)).IsError())
            return rError;
        // Sub-pages of another kind take no room in the stack: they are skipped without moving the
        // position.
        if (info.GetKind() != 0)
            continue;
        // The first sub-page must start exactly at the page top and end within the page. For the
        // band 1000 to 2000 and heights 600, 400 and 700, the third starts at 1000, ends at 1700
        // and is taken. When none qualifies the result is 4.
        if (mPosition == mPageTop && uint16_t(mPosition + info.GetHeight()) <= mPageBottom) {
            height = info.GetHeight();
            mPosition = uint16_t(mPosition + info.GetHeight());
            mIndex = i;
            return mList.GetSubPage(rError, i, subPage);
        }
        mPosition = uint16_t(mPosition + info.GetHeight());
    }
    return rError = zpRaisedError(4, kThisFile, 283);
}

// Needs a successful FirstSubPage before it, whose index and position it continues. When the page
// has no further sub-page, more stays 0 and no error is set.
zpError zIPPage::NextSubPage(zpError& rError, zImageSubPage& subPage, uint16_t& height, uint16_t& more)
{
    if (rError.IsError())
        return rError;
    height = kipNoHeight;
    more = 0;
    zSubPageInfo info;
    // The counter is 32 bits wide because a 16-bit index of 65535 plus 1 would wrap to 0 and start
    // the walk again.
    for (uint32_t i = uint32_t(mIndex) + 1; i < mSubPageCount; ++i) {
        if ((rError = mSubPages.GetAt(uint16_t(i), info)).IsError())
            return rError;
        if (info.GetKind() != 0)
            continue;
        // From position 1700 with bottom 2000, a height of 300 still fits, as it ends exactly at
        // the bottom; 301 does not. The position moves past a sub-page that does not fit too.
        if (mPosition > mPageTop && uint16_t(mPosition + info.GetHeight()) <= mPageBottom) {
            height = info.GetHeight();
            mPosition = uint16_t(mPosition + info.GetHeight());
            mIndex = uint16_t(i);
            if (mList.GetSubPage(rError, uint16_t(i), subPage).IsOK())
                more = 1;
            return rError;
        }
        mPosition = uint16_t(mPosition + info.GetHeight());
    }
    return rError;
}

// On success the caller owns the image and must delete it; on failure image is null.
zpError ipCreatePrintImage(zpError& rError, zFormPrintImage*& image, zccValueForm* form)
{
    image = nullptr;
    if (rError.IsError())
        return rError;
    if (!form)
        return rError = zpRaisedError(6, kThisFile, __LINE__);
    auto* made = new zFormPrintImage(rError);
    if (rError.IsOK())
        made->AttachForm(rError, form);
    // Reached by a failed constructor as well as a failed attach; the object exists in both cases
    // and is freed here.
    if (rError.IsError()) {
        delete made;
        return rError;
    }
    image = made;
    return rError;
}

zpError ipGetPrintedPageValue(zpError& rError, uint16_t& value, zccValueForm* form, uint16_t page)
{
    value = 0;
    zFormPrintImage* image = nullptr;
    if (ipCreatePrintImage(rError, image, form).IsError())
        return rError;
    {
        // The walker is built on the image's template and image set, so the braces end it,
        // unloading its records, before the image is deleted.
        zIPPage walker(rError, *image);
        uint16_t code = 0;
        if (walker.GetPlacementCode(rError, code, page).IsOK())
            value = code;
    }
    delete image;
    return rError;
}

zpError ipGetPrintedPageCount(zpError& rError, uint16_t& count, zccValueForm* form)
{
    count = 0;
    zFormPrintImage* image = nullptr;
    if (ipCreatePrintImage(rError, image, form).IsError())
        return rError;
    {
        // Scoped for the same reason as the walker above. After a failed load the count stays 0
        // and rError tells why.
        zIPMisc pages(rError, *image);
        if (rError.IsOK())
            count = pages.GetPrintedPageCount();
    }
    delete image;
    return rError;
}
