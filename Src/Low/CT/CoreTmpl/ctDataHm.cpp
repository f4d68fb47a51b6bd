// Data homes and the shared template resource file.
#include "Src/Low/CT/CoreTmpl/ctDataHm.h"

#include <memory>

#include "Src/Low/CT/CoreTmpl/ctFFData.h"
#include "Src/Low/P/OSFS/osResFil.h"
#include "Src/Low/P/Primary/pExcept.h"

namespace {

std::unique_ptr<zosResourceFile>& SharedFile()
{
    static std::unique_ptr<zosResourceFile> file;
    return file;
}

uint32_t gFileAccesses = 0;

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
    return GetSharedResourceFile().SetPath(mFile->GetPath());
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
    if (rError.IsError())
        return;
    ++gFileAccesses;
    rError = Open();
    if (rError.IsError())
        return;
    rError = GetSharedResourceFile().ReadResource(buffer, id, mGroup);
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
