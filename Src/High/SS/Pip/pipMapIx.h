// zpipPayrollMappingIndex: the form set's XML-import mapping lists, by root
// node and version, and the one list selected for a parse.
//
// The lists are the APPLICATION form set's attributes 4480, numbered by
// attribute index; each serves one root node and one version (its lowest
// version text). The index lists them once, and selects and keeps loaded
// the first that fits a version (its first "." dropped: 2.0 is 20) and a
// root tag (any, when empty).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/AT/Import/imAtOFX.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zctFormSetList;

// No mapping list supports the version for the root node.
inline constexpr Error_t_t kpipErrNoMapping = 10515;

class zpipPayrollMappingIndex : public zpBase {
public:
    zpipPayrollMappingIndex(zpError& rError, zctFormSetList* templates);
    ~zpipPayrollMappingIndex() override;
    zpipPayrollMappingIndex(const zpipPayrollMappingIndex&) = delete;
    zpipPayrollMappingIndex& operator=(const zpipPayrollMappingIndex&) = delete;

    // out emptied, then every version of the lists of rootTag (an empty tag: all), in index order.
    void ListVersions(zpError& rError, const zpString& rootTag, std::vector<zpString>& out) const;
    zpError SelectMapping(const zpString& version, const zpString& rootTag);
    uint16_t GetMappingCount() const;
    // Binds mapping to the selected list's mapping at position (5 out of range).
    void GetMapping(zpError& rError, uint16_t position, zimAttOFXMapping& mapping) const;
    // The record tag and importable names of the mapping at position, read once per selection:
    // every record asks every mapping whether it serves it. Null with rError set.
    struct MappingNames {
        zpString tag;
        zpString importable;
        bool read = false;
    };
    const MappingNames* GetMappingNames(zpError& rError, uint16_t position) const;

    const zpString& GetVersion() const { return mVersion; }
    const zpString& GetRootTag() const { return mRootTag; }
    const zimAttOFXMappingList* GetSelectedList() const { return mSelected.get(); }
    uint16_t GetListCount() const { return uint16_t(mVersions.size()); }

private:
    void Unselect();

    zctFormSetList* mTemplates;
    std::unique_ptr<zimAttOFXMappingList> mSelected;
    zpString mRootTag;
    zpString mVersion;
    std::vector<zpString> mVersions;
    std::vector<zpString> mRoots;
    mutable std::vector<MappingNames> mNames;
};
