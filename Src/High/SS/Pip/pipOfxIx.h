// zpipOfxMappingIndex: the form set's OFX mapping lists (attribute 4480 with
// the root node "OFX"), and the one loaded for a response's version.
//
// The constructor notes every OFX list's version range; SelectVersion loads
// the first list whose range holds the version (compared as texts) and
// keeps it until another version is asked for. No list for the version is
// 202, and the version is then forgotten so that the next call searches
// again.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/AT/Import/imAtOFX.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zctFormSetList;

class zpipOfxMappingIndex : public zpBase {
public:
    struct Range {
        zpString low;
        zpString high;
    };

    zpipOfxMappingIndex(zpError& rError, zctFormSetList* templates);
    ~zpipOfxMappingIndex() override;
    zpipOfxMappingIndex(const zpipOfxMappingIndex&) = delete;
    zpipOfxMappingIndex& operator=(const zpipOfxMappingIndex&) = delete;

    zpError SelectVersion(const zpString& version);
    // The (n+1)-th mapping of tagName in the current list; unbound when none.
    void GetMapping(zpError& rError, uint16_t n, const char* tagName, zimAttOFXMapping& out) const;
    uint16_t CountMappings(zpError& rError, const char* tagName) const;

    const std::vector<Range>& GetRanges() const { return mRanges; }
    const zpString& GetVersion() const { return mVersion; }
    const zimAttOFXMappingList* GetCurrentList() const { return mCurrent.get(); }

private:
    zpError Unselect();

    zctFormSetList* mTemplates;
    std::unique_ptr<zimAttOFXMappingList> mCurrent;
    zpString mVersion;
    std::vector<Range> mRanges;
};
