// Feeds bytes to the encrypted data file reader as a memory stream, with the
// passwords the seeds were written with ("fuzz", and "second" under id 3), so
// that the header parsing, the key unwrapping and the deciphering all run.
// The seeds are files written by zosEncryptedOFileBuffer: key in clear, a
// primary password, both passwords, empty content, and a short plain file,
// from before the integrity check, and the first three again ("checked_")
// carrying it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosEncryptedIStreamBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    std::vector<uint8_t> bytes(data, data + size);
    zosIMStream source(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary);
    zosEncryptedIStreamBuffer reader(&source);
    zosEncryptionCredentials credentials;
    if (reader.Begin(&credentials).IsError())
        return 0;
    credentials.SetPrimaryPassword(zpString(size % 2 == 0 ? "fuzz" : "wrong"));
    credentials.SetSecondaryPassword(credentials.GetSecondaryId(), zpString("second"));
    if (reader.SetCredentials(&credentials).IsError())
        return 0;
    if (reader.Read().IsError())
        return 0;
    std::unique_ptr<zosIMStream> content(reader.TakeStream());
    if (content == nullptr)
        return 0;
    uint32_t value = 0;
    while (content->GetStatus().IsOK())
        *content >> value;
    return 0;
}
