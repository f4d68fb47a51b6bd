// zdgAttReviewCode: attribute 3400, the list of a form set's reviews.
//
// After the version header: a 16-bit-indexed list of review information
// elements, one per review in review index order. The routine of review i is
// attribute 15000 + i of the same form-set template.
#pragma once

#include <cstdint>

#include "Src/Low/AT/PsudCalc/pcAtScpt.h"
#include "Src/Low/CT/BaseAttr/ctAtBase.h"

class zctFormSet;
class zdlAttReviewInfo;
class zdlAttReviewRoutine;

inline constexpr uint16_t kdgAttReviewCode = 3400;

class zdgAttReviewCode : public zctAttBase {
public:
    explicit zdgAttReviewCode(zctFormSet* formSet) : zctAttBase(formSet, kdgAttReviewCode) {}
    ~zdgAttReviewCode() override;
    zpError Load() override;
    zpError Unload() override;
    // Reads a block in hand (version header first) instead of the template's.
    zpError Bind(const uint8_t* data, uint32_t size);

    uint16_t GetReviewCount() const { return mList.GetCount(); }
    // A new element the caller owns; null with 5 out of range (4 past the block).
    zdlAttReviewInfo* CreateReviewInfo(zpError& rError, uint16_t index) const;
    // A new, unloaded attribute the caller owns; null with 3 when none can be made.
    zdlAttReviewRoutine* CreateReviewRoutine(zpError& rError, uint16_t index) const;

private:
    zpcAttIndexedList mList{2};
};
