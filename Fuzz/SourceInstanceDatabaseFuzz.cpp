// Feeds the bytes to the reader of the entity's source instance database
// (first byte even) or of one account record of the version the first byte
// names: damaged data is a coded error; what loads stores, and its store
// loads back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Src/High/SS/Importables/imSrcAcct.h"
#include "Src/High/SS/Importables/imSrcInst.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osStrmP.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"

namespace {

// Loads damaged or whole bytes as a database or an account, stores what loaded, loads that image
// again and stores it once more. The two stored images must be equal, and a failure at any point
// after the first load traps. This helper flushes the stream before it reads the target buffer, so
// no pending bytes are missed, and returns a copy that outlives the stream.
std::vector<uint8_t> Bytes(zosOMStream& out)
{
    out.Flush();
    const zosExpandableBuffer* buffer = out.GetTarget();
    return std::vector<uint8_t>(buffer->GetData(), buffer->GetData() + buffer->GetLength());
}

std::vector<uint8_t> Stored(zimSourceInstanceDatabase& database)
{
    zpError e(0);
    zosOMStream out(e, 256, zosStream::kBinary | zosStream::kOutput);
    if (database.Store(out).IsError())
        __builtin_trap();
    return Bytes(out);
}

std::vector<uint8_t> Stored(const zimSourceAccount& account)
{
    zpError e(0);
    zosOMStream out(e, 256, zosStream::kBinary | zosStream::kOutput);
    account.Store(e, out);
    if (e.IsError())
        __builtin_trap();
    return Bytes(out);
}

// An error or a zero flag from the first load is a normal end. The input itself is not compared,
// so it need not be laid out as Store would write it.
void CheckDatabase(std::vector<uint8_t> bytes)
{
    zosIMStream in(bytes.data(), uint32_t(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zimSourceInstanceDatabase database;
    uint16_t keep = 0;
    if (database.Load(in, keep).IsError() || keep == 0)
        return;
    std::vector<uint8_t> stored = Stored(database);
    zosIMStream back(stored.data(), uint32_t(stored.size()), zosStream::kBinary | zosStream::kInput);
    zimSourceInstanceDatabase copy;
    if (copy.Load(back, keep).IsError() || keep == 0 || Stored(copy) != stored)
        __builtin_trap();
}

// The version comes from the caller for the first load, as the input bytes do not carry it, but
// from the stored image for the second.
void CheckAccount(std::vector<uint8_t> bytes, uint16_t version)
{
    zosIMStream in(bytes.data(), uint32_t(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zpError e(0);
    zosStreamByteSwapper reader(e, in, false);
    zimSourceAccount account;
    uint16_t loaded = 0;
    account.Load(e, reader, nullptr, version, loaded);
    if (e.IsError() || loaded == 0)
        return;
    // The stored record leads with its version.
    std::vector<uint8_t> stored = Stored(account);
    zosIMStream back(stored.data(), uint32_t(stored.size()), zosStream::kBinary | zosStream::kInput);
    zpError r(0);
    zosStreamByteSwapper again(r, back, false);
    uint16_t storedVersion = 0;
    // Taken through the same reader, so that Load starts just past the version; otherwise it would
    // read those two bytes as part of the record.
    again >> storedVersion;
    zimSourceAccount copy;
    copy.Load(r, again, nullptr, storedVersion, loaded);
    if (r.IsError() || loaded == 0 || Stored(copy) != stored)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte only selects: an even one means the database, and for an odd one the bits
    // above the lowest give the version modulo 3. So 3 gives version 1, 5 gives 2 and 7 gives 0.
    // An input of one byte leaves an empty vector, which is tried too.
    std::vector<uint8_t> bytes(data + 1, data + size);
    if ((data[0] & 1) == 0)
        CheckDatabase(bytes);
    else
        CheckAccount(bytes, uint16_t((data[0] >> 1) % 3));
    return 0;
}
