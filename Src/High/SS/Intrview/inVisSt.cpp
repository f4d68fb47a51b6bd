// The whole of zinVisitedStateManager: visited topic keys, stored, loaded and registered.

#include "Src/High/SS/Intrview/inVisSt.h"

#include <algorithm>
#include <new>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccPersFind.h"
#include "Src/High/CC/CoreCopy/ccPersReg.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Keeps the set of visited topic keys for an entity and streams it with the entity's persistent
// data. Keys enter through MarkVisited, from callers and from Load alike, and Locate decides
// whether a key is present. mSorted is set by the choice of constructor and selects binary or
// linear search, so an insertion has to respect the order that search relies on.
static const char kThisFile[] = "zinVisitedStateManager";

namespace {

constexpr Error_t_t kEndOfStream = 146;

constexpr zccNoMemoryNote kNoMemory = {kThisFile, "no memory for a visited-state manager"};

zccPersistentClassRecord gRecord =
    zccClassRecord<zinVisitedStateManager, zccPersistentClassRecord::kEntity, &kNoMemory>("zinVisitedStateManager");

bool Failed(const zosStream& stream)
{
    return stream.GetStatus().IsError();
}

} // namespace

void zinRegisterVisitedStateManagerClass()
{
    zccPersistentBase::RegisterClassRecord(gRecord);
}

zinVisitedStateManager::~zinVisitedStateManager() = default;

const zccPersistentClassRecord* zinVisitedStateManager::GetClassRecord() const
{
    return &gRecord;
}

zinVisitedStateManager* zinVisitedStateManager::Find(zccEntity* entity)
{
    return zccFindPersistent<zinVisitedStateManager>(entity);
}

zinVisitedStateManager* zinVisitedStateManager::FindOrAttach(zpError& rError, zccEntity* entity)
{
    return zccFindOrAttachPersistent<zinVisitedStateManager>(rError, entity, kNoMemory);
}

std::vector<std::string>::const_iterator zinVisitedStateManager::Locate(const std::string& key) const
{
    if (!mSorted)
        return std::find(mKeys.begin(), mKeys.end(), key);
    auto it = std::lower_bound(mKeys.begin(), mKeys.end(), key);
    // lower_bound gives the first key not less than the one sought, so equality must still be
    // tested: among "A" and "C", a search for "B" lands on "C" and answers end.
    return it != mKeys.end() && *it == key ? it : mKeys.end();
}

std::vector<std::string>::iterator zinVisitedStateManager::Locate(const std::string& key)
{
    // The const search does the work; its position becomes an offset to obtain a mutable iterator,
    // and end maps to end.
    return mKeys.begin() + (static_cast<const zinVisitedStateManager*>(this)->Locate(key) - mKeys.cbegin());
}

void zinVisitedStateManager::MarkVisited(zpError& rError, const std::string& key)
{
    if (rError.IsError() || Locate(key) != mKeys.end())
        return;
    try {
        // Inserting at the lower bound keeps the order the binary search needs: "B" goes between
        // "A" and "C". An unsorted list just grows at its end.
        mKeys.insert(mSorted ? std::lower_bound(mKeys.begin(), mKeys.end(), key) : mKeys.end(), key);
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, 54, "no memory for a visited key");
    }
}

bool zinVisitedStateManager::IsVisited(const std::string& key) const
{
    return Locate(key) != mKeys.end();
}

void zinVisitedStateManager::Forget(zpError& rError, const std::string& key)
{
    if (rError.IsError())
        return;
    auto it = Locate(key);
    if (it != mKeys.end())
        mKeys.erase(it);
}

zpError zinVisitedStateManager::Store(zosStream& out)
{
    zpError result = zccPersistentBase::Store(out);
    if (result.IsError())
        return result;
    out << kFormatMarker << static_cast<uint16_t>(mKeys.size());
    if (Failed(out))
        return out.GetStatus();
    for (const std::string& key : mKeys) {
        // The length takes 16 bits in the stream, so a longer key is cut to 65535 bytes. The key
        // "ab" is written as 1, then 2, then its two bytes.
        const size_t length = std::min<size_t>(key.size(), 65535);
        out << static_cast<unsigned char>(1) << static_cast<uint16_t>(length);
        for (size_t i = 0; i < length; ++i)
            out << static_cast<unsigned char>(key[i]);
        if (Failed(out))
            return out.GetStatus();
    }
    return 0;
}

zpError zinVisitedStateManager::Load(zosStream& in, uint16_t& keep)
{
    // Stays 0 on each early return and becomes 1 only after the whole list has been read.
    keep = 0;
    mKeys.clear();
    uint16_t baseKeep = 1;
    zpError result = zccPersistentBase::Load(in, baseKeep);
    if (result.IsError())
        return result;
    uint16_t marker = 0;
    in >> marker;
    if (Failed(in))
        return in.GetStatus();
    // An older format is skipped.
    if (marker < kFormatMarker)
        return 0;
    uint16_t count = 0;
    in >> count;
    // End of stream is accepted when the count is 0, since an empty list may finish the data.
    if (Failed(in) && (in.GetStatus().GetCode() != kEndOfStream || count != 0))
        return in.GetStatus();
    for (uint16_t i = 0; i < count; ++i) {
        unsigned char present = 0;
        in >> present;
        if (Failed(in))
            return in.GetStatus();
        // An entry marked absent has no length or bytes, so the next entry follows at once.
        if (present == 0)
            continue;
        uint16_t length = 0;
        in >> length;
        std::string key(length, '\0');
        for (uint16_t j = 0; j < length; ++j) {
            unsigned char c = 0;
            in >> c;
            key[j] = static_cast<char>(c);
        }
        // Tested once after all bytes of the key; a key cut short drops the keys read before it
        // too.
        if (Failed(in)) {
            mKeys.clear();
            return in.GetStatus();
        }
        result = zpError(0);
        // Goes through the duplicate test, so a key that occurs twice in the stream is kept once.
        MarkVisited(result, key);
        if (result.IsError())
            return result;
    }
    keep = 1;
    return 0;
}
