// The payroll mapping index.
#include "Src/High/SS/Pip/pipMapIx.h"

#include <new>
#include <string>

#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Finds and holds the mapping list that a parse will use. The constructor loads each list briefly
// to note its version and root node; SelectMapping later loads them again in the same order and
// keeps the first that fits. GetMapping and GetMappingNames then read from that list, and the
// names are kept until the selection changes. mVersions and mRoots run in parallel, and a position
// in them is the attribute index of the list.
static const char kThisFile[] = "Src/High/SS/Pip/pipMapIx";

namespace {
constexpr Error_t_t kNotFound = 202;
}

// Lists are numbered without gaps from 0, so the first index that is not found ends the search
// without an error. Any other load error is passed on, and the entries gathered before it remain.
zpipPayrollMappingIndex::zpipPayrollMappingIndex(zpError& rError, zctFormSetList* templates) : mTemplates(templates)
{
    if (rError.IsError())
        return;
    try {
        // The counter is wider than the 16-bit index on purpose: a uint16_t could never exceed
        // 0xFFFF and would wrap to 0.
        for (uint32_t i = 0; i <= 0xFFFF; ++i) {
            std::unique_ptr<zimAttOFXMappingList> list(new (std::nothrow) zimAttOFXMappingList(templates, uint16_t(i)));
            if (list == nullptr) {
                rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a mapping list");
                return;
            }
            zpError loaded = list->Load();
            if (loaded.GetCode() == kNotFound)
                return;  // the lists are complete
            if (loaded.IsError()) {
                rError = loaded;
                return;
            }
            mVersions.emplace_back();
            list->GetLowVersion(mVersions.back());
            mRoots.emplace_back();
            list->GetRootNode(mRoots.back());
            rError = list->Unload();
            if (rError.IsError())
                return;
        }
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the mapping versions");
    }
}

zpipPayrollMappingIndex::~zpipPayrollMappingIndex() { Unselect(); }

// The names are cleared along with the list because they are stored by position and would
// otherwise answer for the next selection.
void zpipPayrollMappingIndex::Unselect()
{
    if (mSelected != nullptr && mSelected->IsLoaded())
        mSelected->Unload();
    mSelected.reset();
    mNames.clear();
}

// A version served for several root nodes appears once for each of them when the tag is empty.
void zpipPayrollMappingIndex::ListVersions(zpError& rError, const zpString& rootTag, std::vector<zpString>& out) const
{
    out.clear();
    if (rError.IsError())
        return;
    try {
        for (size_t i = 0; i < mVersions.size(); ++i)
            if (rootTag.GetLength() == 0 || mRoots[i] == rootTag)
                out.push_back(mVersions[i]);
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the version list");
    }
}

// The earlier selection is dropped before the search, so a failed call leaves no list selected.
// The lowest fitting index wins.
zpError zpipPayrollMappingIndex::SelectMapping(const zpString& version, const zpString& rootTag)
{
    std::string wanted(version.GetText(), version.GetLength());
    // Only the first dot goes: 1.0.3 becomes 10.3. The comparison below is by exact text, not by
    // number.
    const size_t dot = wanted.find('.');
    if (dot != std::string::npos)
        wanted.erase(dot, 1);
    mVersion.Assign(wanted.c_str());
    mRootTag = rootTag;
    Unselect();
    for (size_t i = 0; i < mVersions.size(); ++i) {
        std::unique_ptr<zimAttOFXMappingList> list(new (std::nothrow) zimAttOFXMappingList(mTemplates, uint16_t(i)));
        if (list == nullptr)
            return zpCodedError(15, kThisFile, __LINE__, "no memory for a mapping list");
        zpError loaded = list->Load();
        if (loaded.IsError())
            return loaded;
        zpString root, stored;
        list->GetRootNode(root);
        list->GetLowVersion(stored);
        const bool fits = (mRootTag.GetLength() == 0 || root == mRootTag) && stored == mVersion;
        if (fits) {
            // The list stays loaded from here on; Unselect unloads it.
            mSelected = std::move(list);
            return 0;
        }
        list->Unload();
    }
    const std::string root(mRootTag.GetText(), mRootTag.GetLength());
    const std::string context = "Error - There are no XML-Import Mappings that support version '" + wanted +
                                "' for the XML root node '" + root + "'.";
    // The message is built from copies taken beforehand. Clearing both keeps GetVersion and
    // GetRootTag from naming a list that was not selected.
    mVersion.Clear();
    mRootTag.Clear();
    return zpCodedError(kpipErrNoMapping, kThisFile, __LINE__, context.c_str());
}

// With nothing selected the count is 0, so a loop over the mappings simply does not run.
uint16_t zpipPayrollMappingIndex::GetMappingCount() const
{
    return mSelected != nullptr ? mSelected->GetMappingCount() : 0;
}

void zpipPayrollMappingIndex::GetMapping(zpError& rError, uint16_t position, zimAttOFXMapping& mapping) const
{
    if (rError.IsError())
        return;
    if (mSelected == nullptr || position >= mSelected->GetMappingCount()) {
        rError = zpCodedError(5, kThisFile, __LINE__, "no mapping at that position");
        return;
    }
    rError = mSelected->GetMappingAt(position, mapping);
}

// The returned pointer refers into mNames and holds only until the next SelectMapping.
const zpipPayrollMappingIndex::MappingNames* zpipPayrollMappingIndex::GetMappingNames(zpError& rError,
                                                                                      uint16_t position) const
{
    if (rError.IsError())
        return nullptr;
    try {
        // The first call after a selection sizes the vector with unread entries; each is filled
        // when it is first asked for.
        if (mNames.size() != GetMappingCount())
            mNames.assign(GetMappingCount(), MappingNames{});
        if (position < mNames.size() && mNames[position].read)
            return &mNames[position];
        zimAttOFXMapping mapping;
        // Also catches a position out of range with error 5, so the index into mNames below is
        // always valid.
        GetMapping(rError, position, mapping);
        if (rError.IsError())
            return nullptr;
        MappingNames& names = mNames[position];
        mapping.GetTagName(names.tag);
        mapping.GetImportableName(names.importable);
        // Set after both names are in place, so an entry left incomplete by an exception is read
        // again.
        names.read = true;
        return &names;
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the mapping names");
        return nullptr;
    }
}
