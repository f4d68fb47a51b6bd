// The whole of zefEntityConversionList: stored, loaded, found and registered.

#include "Src/High/SS/EFConv/efEntCvL.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccPersReg.h"
#include "Src/High/SS/EFiling/efStaEnt.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrCtx.h"

// Keeps a list of names with an entity and moves it through the entity's stream. Callers obtain
// the list through GetForEntity, which finds the attached one or makes it, and then fill it with
// Add. Store and Load mirror each other field by field, with the base record first, so a change to
// one needs the same change in the other. Both test the stream's status after each group of values
// and stop at the first error.
static const char kThisFile[] = "efEntCvL";

namespace {

// Must live as long as the objects do, since GetClassRecord hands out its address.
zccPersistentClassRecord gRecord =
    zccClassRecord<zefEntityConversionList, zccPersistentClassRecord::kEntity>("zefEntityConversionList");

zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    zpError error(code);
    error.AddContext(zpCStringContext(kThisFile, line, text));
    return error;
}

}  // namespace

void zefRegisterEntityConversionListClass()
{
    static bool done = false;
    if (done)
        return;
    // Set before the calls below, so a nested call from them would return at once instead of
    // registering again.
    done = true;
    zccPersistentBase::RegisterClassRecord(gRecord);
    // The other e-file persistent object: the entity's filing status.
    zefRegisterEntityStatusClass();
}

// The base constructor does the attaching and reports a failure through rError, which GetForEntity
// tests afterwards.
zefEntityConversionList::zefEntityConversionList(zpError& rError, zccEntity* entity)
    : zccPersistentBase(rError, entity)
{
}

zefEntityConversionList::~zefEntityConversionList() = default;

const zccPersistentClassRecord* zefEntityConversionList::GetClassRecord() const { return &gRecord; }

// The names take no part in the alternate form; they travel through Store and Load.
zpError zefEntityConversionList::StoreAlt(zosStream& out) { return zccPersistentBase::StoreAlt(out); }

zpError zefEntityConversionList::LoadAlt(zosStream& in) { return zccPersistentBase::LoadAlt(in); }

// A list holding just "ABC" adds 9 bytes to the base record: version 1, count 1 and length 3 at
// two bytes each, then the three characters.
zpError zefEntityConversionList::Store(zosStream& out)
{
    zpError error = zccPersistentBase::Store(out);
    if (error.IsError())
        return error;
    out << kVersion;
    out << static_cast<uint16_t>(mNames.size());
    if (out.GetStatus().IsError())
        return out.GetStatus();
    for (const std::string& name : mNames) {
        out << static_cast<uint16_t>(name.size());
        for (char c : name)
            out.PutByte(c);
        if (out.GetStatus().IsError())
            return out.GetStatus();
    }
    return 0;
}

zpError zefEntityConversionList::Load(zosStream& in, uint16_t& keep)
{
    // Loading replaces the list instead of adding to it. If an error stops the loop later, the
    // names read up to then remain.
    mNames.clear();
    keep = 1;
    zpError error = zccPersistentBase::Load(in, keep);
    if (error.IsError() || keep == 0)
        return error;
    uint16_t version = 0;
    in >> version;
    if (in.GetStatus().IsError())
        return in.GetStatus();
    if (version != kVersion) {
        keep = 0;
        return 0;
    }
    uint16_t count = 0;
    in >> count;
    if (in.GetStatus().IsError())
        return in.GetStatus();
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t length = 0;
        in >> length;
        if (in.GetStatus().IsError())
            return in.GetStatus();
        // An empty name is dropped, so the list can end up shorter than the stored count: "A", ""
        // and "B" are stored as 3 and load as 2.
        if (length == 0)
            continue;
        // Tested before the characters are read because the buffer below has room for exactly 15:
        // length 15 passes, 16 is refused.
        if (length > kefMaxConversionName)
            return Coded(120, __LINE__, "a conversion list name longer than 15 characters");
        char text[kefMaxConversionName] = {};
        for (uint16_t at = 0; at < length; ++at)
            text[at] = in.GetByte();
        if (in.GetStatus().IsError())
            return in.GetStatus();
        // The length is passed along because a name of 15 characters fills the buffer and leaves
        // no closing zero.
        mNames.emplace_back(text, length);
    }
    return 0;
}

zefEntityConversionList* zefEntityConversionList::GetForEntity(zpError& rError, zccEntity* entity)
{
    if (rError.IsError())
        return nullptr;
    if (entity == nullptr) {
        rError = Coded(3, __LINE__, "no entity for the conversion list");
        return nullptr;
    }
    // An object of another type under this class id counts as not found.
    if (auto* found = dynamic_cast<zefEntityConversionList*>(entity->FindPersistentObject(kClassID)))
        return found;
    auto* list = new (std::nothrow) zefEntityConversionList(rError, entity);
    if (list == nullptr) {
        rError = Coded(3, __LINE__, "no memory for the conversion list");
        return nullptr;
    }
    if (rError.IsError()) {
        delete list;
        return nullptr;
    }
    return list;
}

// Names go to the end and duplicates are kept. A name must not exceed 15 characters, the longest
// that Load accepts.
void zefEntityConversionList::Add(zpError& rError, const std::string& name)
{
    if (rError.IsError())
        return;
    try {
        // When memory runs out, push_back leaves the list as it was.
        mNames.push_back(name);
    } catch (const std::bad_alloc&) {
        rError = Coded(3, __LINE__, "no memory for a conversion list name");
    }
}
