// Printed pages and the sub-pages that make them up.
//
// A form image is stored as a run of sub-pages one below the other; its
// printed pages are a separate list of sheet sizes with their printable
// rectangles. zIPMisc reads the image information of one print image and
// answers page questions; zIPPage adds the sub-page list and splits the
// kind-0 sub-pages into printed pages by cumulative height. Both live on the
// stack for one print operation.
#pragma once

#include <cstdint>

#include "Src/Low/AT/Image/iImgInfo.h"
#include "Src/Low/AT/Image/iImgPrim.h"
#include "Src/Low/P/Primary/pError.h"

class zFormImage;
class zFormPrintImage;
class zPainterBase;
class zccValueForm;

// The height the walks answer when there is no sub-page.
inline constexpr uint16_t kipNoHeight = 16000;
// The page height answered for a page that cannot be read.
inline constexpr uint16_t kipDefaultPageHeight = 768;

class zIPMisc {
public:
    // The first error goes into the status; the object can still be destroyed.
    zIPMisc(zpError& rError, const zFormImage& image);
    virtual ~zIPMisc();
    zIPMisc(const zIPMisc&) = delete;
    zIPMisc& operator=(const zIPMisc&) = delete;

    uint16_t GetPrintedPageCount() const { return mPageCount; }
    uint16_t GetSubPageCount() const { return mSubPageCount; }
    zpError GetSubPageInfo(zpError& rError, uint16_t index, zSubPageInfo& record) const;

    // Pages are 1-based. Outside 1..count: 5 (the outputs untouched).
    zpError GetPageGeometry(zpError& rError, uint16_t& width, uint16_t& height, uint16_t& left, uint16_t& top,
                            uint16_t page) const;
    // 768 when the page is outside 1..count or cannot be read.
    uint16_t GetPageHeight(uint16_t page) const;
    // The flag word without the landscape bit; outside 1..count: 6.
    zpError GetPlacementCode(zpError& rError, uint16_t& code, uint16_t page) const;
    // Placement code 1 or 2; errors read as false.
    bool HasFixedPlacement(uint16_t page) const;
    // portrait is set only when the record was read; outside 1..count: 5.
    zpError IsPagePortrait(zpError& rError, uint16_t page, bool& portrait) const;

    // The image resolution, then the page fitted with its margins, extent and placement code.
    zpError SetUpPainterForPage(zpError& rError, uint16_t resX, uint16_t resY, uint16_t page,
                                zPainterBase* painter) const;
    // Page 1's margins over the image width and the given height, aligned to the centre.
    zpError SetUpPainterForStatement(zpError& rError, zPainterBase* painter, uint16_t height) const;

    // Resolution x and y, value width, image width and text flag.
    zpError GetImageGeometry(zpError& rError, uint16_t words[5]) const;
    bool SameImageGeometry(const uint16_t words[5]) const;

protected:
    zpError ReadPage(zpError& rError, uint16_t page, zPrintedPageInfo& record) const;

    uint32_t mImageSet = 0;
    zMiscImageInfo mInfo;
    uint16_t mInfoLoaded = 0;
    zSubPageInfoList mSubPages;
    zPrintedPageInfoList mPages;
    uint16_t mSubPageCount = 0;
    uint16_t mPageCount = 0;
};

class zIPPage : public zIPMisc {
public:
    zIPPage(zpError& rError, const zFormImage& image);
    ~zIPPage() override;

    // The first sub-page of a printed page: the kind-0 sub-page that starts at the
    // page's top and ends inside it. 5 outside 1..count, 4 when there is none.
    zpError FirstSubPage(zpError& rError, uint16_t page, zImageSubPage& subPage, uint16_t& height);
    // The next kind-0 sub-page of the same page; more 0 (no error) after the last.
    zpError NextSubPage(zpError& rError, zImageSubPage& subPage, uint16_t& height, uint16_t& more);
    zpError GetSubPage(zpError& rError, uint16_t index, zImageSubPage& subPage) const;

private:
    zImageSubPageList mList;
    uint16_t mListLoaded = 0;
    uint16_t mPosition = 0;
    uint16_t mPageTop = 0;
    uint16_t mPageBottom = 0;
    uint16_t mIndex = 0;
    uint16_t mPage = 0;
};

// --- page questions of the print layer, each over a print image made for the call ---
// Without a form: 6 and no image; on any error the image is deleted and null.
zpError ipCreatePrintImage(zpError& rError, zFormPrintImage*& image, zccValueForm* form);
// The placement code of the page (1-based); 0 when anything fails.
zpError ipGetPrintedPageValue(zpError& rError, uint16_t& value, zccValueForm* form, uint16_t page);
// 0 when anything fails.
zpError ipGetPrintedPageCount(zpError& rError, uint16_t& count, zccValueForm* form);
