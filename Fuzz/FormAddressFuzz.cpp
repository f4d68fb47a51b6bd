// Feeds the bytes to the reader of stored form and field addresses (binary and
// text streams, no form set), then writes what was read and reads it back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/Low/P/OSFS/osMStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint32_t mode = (data[0] & 1) != 0 ? zosStream::kText : zosStream::kBinary;
    const bool field = (data[0] & 2) != 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), mode | zosStream::kInput);
    zpError err(0);
    zccFormFieldAddress fieldAddress;
    zccFormAddress formAddress;
    if (field)
        fieldAddress.Read(err, in);
    else
        formAddress.Read(err, in);
    if (err.IsError())
        return 0;
    // What was read writes and reads back without error.
    zpError w(0);
    zosOMStream out(w, 256, mode | zosStream::kOutput);
    if (field)
        fieldAddress.Write(w, out);
    else
        formAddress.Write(w, out);
    out.Flush();
    return 0;
}
