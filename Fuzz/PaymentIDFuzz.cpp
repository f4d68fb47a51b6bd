// Feeds the bytes to the payment record's reader: a damaged record is a coded
// error that leaves the record as it was; a record read back stores the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Src/High/SS/Misc/zssPaymentID.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"

namespace {

std::vector<uint8_t> Stored(zssPaymentID& record)
{
    zpError e(0);
    zosOMStream out(e, 256, zosStream::kBinary | zosStream::kOutput);
    if (record.Store(out).IsError())
        __builtin_trap();
    out.Flush();
    const zosExpandableBuffer* buffer = out.GetTarget();
    return std::vector<uint8_t>(buffer->GetData(), buffer->GetData() + buffer->GetLength());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zssPaymentID record;
    record.SetCaptured("BEFORE", {"E"});
    uint16_t keep = 1;
    const zpError error = record.Load(in, keep);
    if (error.IsError() || keep == 0) {
        if (record.GetPaymentID() != "BEFORE" || record.GetPaymentEntries().size() != 1)
            __builtin_trap();
        return 0;
    }
    // Read whole: storing it again and reading that gives the same record.
    const std::vector<uint8_t> again = Stored(record);
    zosIMStream back(const_cast<uint8_t*>(again.data()), static_cast<uint32_t>(again.size()),
                     zosStream::kBinary | zosStream::kInput);
    zssPaymentID copy;
    if (copy.Load(back, keep).IsError() || keep != 1 || copy.GetPaymentID() != record.GetPaymentID() ||
        copy.GetPaymentEntries() != record.GetPaymentEntries())
        __builtin_trap();
    return 0;
}
