// The whole of zdgReviewItemManager: reviews by title and the review items made for them.

#include "Src/High/SS/Diagnstc/dgRvwMgr.h"

#include <memory>
#include <new>

#include "Src/High/SS/Diagnstc/dgRvwItm.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Keeps the titles of a form set's reviews, read once at construction, and builds a review item
// for a given index. FindReview turns a title into an index, and CreateReviewItem reads that
// review's data again from the code manager under the same index. Titles and code manager must
// therefore stay in step.
static const char kThisFile[] = "Src/High/SS/Diagnstc/dgRvwMgr";

zdgReviewItemManager::zdgReviewItemManager(zpError& rError, zccFormSet* formSet, zCalcErrorList* errors,
                                           zdgDiagnosticCacheManager* cache, zhhInformation* help)
    : mFormSet(formSet), mErrors(errors), mCache(cache), mHelp(help), mCodeManager(rError, formSet, errors, cache)
{
    const uint16_t count = mCodeManager.GetReviewCount(rError);
    for (uint16_t i = 0; i < count && rError.IsOK(); ++i) {
        // A review without info still adds an empty title, so later titles keep their review
        // index. The first error ends the loop and leaves the list short.
        std::unique_ptr<zdlAttReviewInfo> info(mCodeManager.GetReviewInfo(rError, i));
        zpString title;
        if (info)
            rError = info->GetTitle(title);
        if (rError.IsOK())
            mTitles.push_back(title);
    }
}

int32_t zdgReviewItemManager::FindReview(const char* title) const
{
    // With duplicate titles the lowest index wins; a null title matches nothing.
    for (size_t i = 0; i < mTitles.size(); ++i)
        if (title && mTitles[i] == zpString(title))
            return int32_t(i);
    return -1;
}

uint32_t zdgReviewItemManager::ReviewKindOf(uint8_t kindByte)
{
    // Not simply the byte plus one: 1 gives 3 and 2 gives 2, while 3 gives 4.
    static const uint32_t kinds[] = {1, 3, 2, 4, 5, 6, 7, 8, 9};
    return kindByte < 9 ? kinds[kindByte] : 0;
}

zdgReviewItem* zdgReviewItemManager::CreateReviewItem(zpError& rError, uint16_t index)
{
    if (rError.IsError())
        return nullptr;
    std::unique_ptr<zdlAttReviewInfo> info(mCodeManager.GetReviewInfo(rError, index));
    if (!info)
        return nullptr;
    zpString title, description;
    rError = info->GetTitle(title);
    if (rError.IsOK())
        rError = info->GetDescription(description);
    if (rError.IsError())
        return nullptr;
    auto* item = new (std::nothrow)
        zdgReviewItem(rError, mFormSet, mCache, info->GetNumberWord(), index, title, description,
                      info->GetFirstReviewWord(), info->GetSecondReviewWord(), info->GetFilingCheckLevel(),
                      info->GetOptionFlag() == 1 ? 1 : 0, ReviewKindOf(info->GetKindByte()), info->GetReviewFlag(),
                      mErrors, mHelp);
    if (!item) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a review item");
        return nullptr;
    }
    // The constructor reports through rError, so a half-built item is deleted here and not handed
    // out.
    if (rError.IsError()) {
        delete item;
        return nullptr;
    }
    return item;
}
