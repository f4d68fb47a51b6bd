// ztxMappingIndex: the TXF mapping lists of a form set by version range.
//
// Each instance of the form set's TXF mapping attribute covers a range of TXF
// versions; the index remembers the ranges and keeps at most one list loaded,
// the one that answered last, which consecutive records of one file usually
// hit again.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/AT/Import/imTXFMapping.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zctFormSet;

class TXFMappingListInfo : public zpBase {
public:
    TXFMappingListInfo(uint16_t low, uint16_t high, uint16_t index) : lowVersion(low), highVersion(high), attributeIndex(index) {}
    uint16_t lowVersion;
    uint16_t highVersion;
    uint16_t attributeIndex;
};

class ztxMappingIndex : public zpBase {
public:
    // The ranges of formSet's lists; errors other than the end of the instances arrive in rError.
    ztxMappingIndex(zpError& rError, zctFormSet* formSet);
    ~ztxMappingIndex() override;
    ztxMappingIndex(const ztxMappingIndex&) = delete;
    ztxMappingIndex& operator=(const ztxMappingIndex&) = delete;

    // The file's version; drops the loaded list.
    zpError SetVersion(uint16_t version);
    uint16_t GetVersion() const { return mVersion; }
    // Binds out to the mapping of reference for the version; valid until the loaded list changes.
    bool FindMapping(zpError& rError, zimAttTXFMapping& out, uint16_t reference);

    uint16_t GetListCount() const { return uint16_t(mInfos.size()); }
    const TXFMappingListInfo* GetListInfo(uint16_t n) const { return n < mInfos.size() ? mInfos[n].get() : nullptr; }

private:
    void DropCurrent();

    zctFormSet* mFormSet;
    std::unique_ptr<zimAttTXFMappingList> mCurrent;
    uint16_t mCurrentIndex = 0;
    uint16_t mVersion = 0;
    std::vector<std::unique_ptr<TXFMappingListInfo>> mInfos;
};
