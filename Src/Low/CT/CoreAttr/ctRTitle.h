// zctAttRecordTitleIndex: which field titles the rows of each table of a form (1510).
//
// Its block is an array of 16-bit words: the number of entries n, then for
// each table t the index of its title field. A form without the attribute and
// without tables reads as an empty index; Loads nest.
#pragma once

#include "Src/Low/CT/BaseAttr/ctAtBase.h"

class zctAttRecordTitleIndex : public zctAttBase {
public:
    explicit zctAttRecordTitleIndex(zctForm* form) : zctAttBase(form, 1510) {}
    ~zctAttRecordTitleIndex() override;

    // Only the first of nested Loads loads; 202 when the form has first-group tables but no index.
    zpError Load() override;
    zpError Unload() override;

    uint16_t GetCount() const;
    // 0 without data or above n; t = 0 gives n.
    uint16_t GetTitleField(uint16_t table) const;

private:
    uint16_t Word(uint16_t i) const;

    uint8_t mHasData = 0;
    uint16_t mLoadCount = 0;
};
