// zdgReviewItemManager: a form set's reviews by title, and the factory of their review items.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/High/SS/Diagnstc/dgCodMgr.h"
#include "Src/Low/P/Primary/pString.h"

class zCalcErrorList;
class zccFormSet;
class zdgDiagnosticCacheManager;
class zdgReviewItem;
class zhhInformation;

class zdgReviewItemManager : public zpBase {
public:
    zdgReviewItemManager(zpError& rError, zccFormSet* formSet, zCalcErrorList* errors, zdgDiagnosticCacheManager* cache,
                         zhhInformation* help);
    uint16_t GetReviewCount() const { return uint16_t(mTitles.size()); }
    // The index of the review with that title; -1 when none has it.
    int32_t FindReview(const char* title) const;
    // A new review item the caller owns; null with the error.
    zdgReviewItem* CreateReviewItem(zpError& rError, uint16_t index);
    // The review kind of a review list's kind byte (1 for 0, 3 for 1, ... 9 for 8, 0 beyond).
    static uint32_t ReviewKindOf(uint8_t kindByte);

private:
    zccFormSet* mFormSet;
    zCalcErrorList* mErrors;
    zdgDiagnosticCacheManager* mCache;
    zhhInformation* mHelp;
    std::vector<zpString> mTitles;
    zdgCodeManager mCodeManager;
};
