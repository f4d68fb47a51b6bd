// Data homes and the shared template resource file.
#include "Src/Low/CT/CoreTmpl/ctDataHm.h"

#include <memory>
#include <string>

#include "Src/Low/CT/CoreTmpl/ctFBase.h"
#include "Src/Low/CT/CoreTmpl/ctFFData.h"
#include "Src/Low/P/OSFS/osFile.h"
#include "Src/Low/P/OSFS/osResFil.h"
#include "Src/Low/P/Primary/pExcept.h"

namespace {

std::unique_ptr<zosResourceFile>& SharedFile()
{
    static std::unique_ptr<zosResourceFile> file;
    return file;
}

uint32_t gFileAccesses = 0;

static const char kThisFile[] = "Src/Low/CT/CoreTmpl/ctDataHm";

bool SectionAgrees(zosMoveableBuffer& section, const zctCachedHeader& header)
{
    auto text = [&](uint16_t n) {
        zpString out;
        zctGetSectionString(section, header.mSectionID, n, out);
        return std::string(out.GetText() ? out.GetText() : "");
    };
    auto number = [&](uint16_t n) {
        zpString out;
        zctGetSectionString(section, header.mSectionID, n, out);
        return out;
    };
    if (!header.mFormSection)
        return text(0) == header.mSetID && uint16_t(number(1).ToShort()) == header.mNumber &&
               zctSectionUnsigned(number(2)) == header.mFlags;
    zpString id = number(0);
    return zctFormID(id) == header.mFormID && uint16_t(number(2).ToShort()) == header.mNumber &&
           zctSectionUnsigned(number(4)) == header.mFlags &&
           uint16_t(number(5).ToShort()) == header.mCopyType && number(10).ToShort() == header.mMaxCopies;
}

zpError Disagreement(const zctFormFileName& file)
{
    zpError error = zpError(zpExceptionBase(120, kThisFile, __LINE__, true));
    zpString path;
    file.GetPath().GetFullPath(path);
    error.AddContext(zpCStringContext(kThisFile, __LINE__,
                                      "template file %s disagrees with the template cache, which was removed",
                                      path.GetText() ? path.GetText() : ""));
    return error;
}

}  // namespace

int zctFormFileName::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zctFormFileName*>(&other);
    if (!o)
        return zpBase::Compare(other);
    return mPath.Compare(&o->mPath);
}

zosResourceFile& zctDataHome::GetSharedResourceFile()
{
    if (!SharedFile())
        SharedFile() = std::make_unique<zosResourceFile>();
    return *SharedFile();
}

void zctDataHome::CloseSharedResourceFile() { SharedFile().reset(); }

uint32_t zctDataHome::GetFileAccessCount() { return gFileAccesses; }

zpError zctDataHome::Open()
{
    if (!mFile)
        return zpError(103);
    zpError error = GetSharedResourceFile().SetPath(mFile->GetPath());
    if (error.IsOK())
        error = mFile->VerifyCachedHeaders();
    return error;
}

void zctFormFileName::ExpectHeader(const zctCachedHeader& header, const zosPath& cacheFile)
{
    mExpected.push_back(header);
    mCacheFile = cacheFile;
}

zpError zctFormFileName::VerifyCachedHeaders()
{
    if (mDisagrees)
        return Disagreement(*this);
    if (mExpected.empty())
        return 0;
    // The shared file is open on this file (the caller set it).
    zosResourceFile& file = zctDataHome::GetSharedResourceFile();
    bool agrees = true;
    for (const zctCachedHeader& header : mExpected) {
        zosMoveableBuffer section;
        if (file.ReadResource(section, header.mSectionID, header.mGroup).IsError()) {
            agrees = false;
            break;
        }
        if (!(agrees = SectionAgrees(section, header)))
            break;
    }
    mExpected.clear();
    if (agrees)
        return 0;
    mDisagrees = 1;
    zpString text;
    if (mCacheFile.GetFullPath(text).IsOK() && !text.IsEmpty())
        zosFile::Remove(text);
    return Disagreement(*this);
}

bool zctDataHome::HasResource(uint16_t id)
{
    ++gFileAccesses;
    if (Open().IsError())
        return false;
    return GetSharedResourceFile().HasResource(id, mGroup);
}

void zctDataHome::LoadResource(zpError& rError, zosMoveableBuffer& buffer, uint16_t id)
{
    ReadFromFile(rError, buffer, id, nullptr);
}

void zctDataHome::LoadResourceIfThere(zpError& rError, zosMoveableBuffer& buffer, uint16_t id, bool& found)
{
    found = false;
    ReadFromFile(rError, buffer, id, &found);
}

void zctDataHome::ReadFromFile(zpError& rError, zosMoveableBuffer& buffer, uint16_t id, bool* found)
{
    if (rError.IsError())
        return;
    ++gFileAccesses;
    rError = Open();
    if (rError.IsError())
        return;
    zosResourceFile& file = GetSharedResourceFile();
    rError = found != nullptr ? file.ReadResourceIfThere(buffer, id, mGroup, *found) : file.ReadResource(buffer, id, mGroup);
}

zpError zctDataHome::GetResourceIDs(std::vector<uint16_t>& ids)
{
    ++gFileAccesses;
    zpError error = Open();
    if (error.IsError())
        return error;
    try {
        for (const zosResourceKey& key : GetSharedResourceFile().GetGroupKeys(mGroup))
            ids.push_back(key.id);
    } catch (const zpExceptionBase& e) {
        return zpError(e);
    }
    return 0;
}

int zctAttributeEntryCompare(const zctAttributeMapEntry* a, const zctAttributeMapEntry* b)
{
    if (!a || !b)
        return a == b ? 0 : (a ? -1 : 1);
    if (a->mAttributeType != b->mAttributeType)
        return a->mAttributeType < b->mAttributeType ? -1 : 1;
    if (a->mCacheIndex != b->mCacheIndex)
        return a->mCacheIndex < b->mCacheIndex ? -1 : 1;
    return 0;
}
