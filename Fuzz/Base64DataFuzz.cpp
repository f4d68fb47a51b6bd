// Feeds the bytes to the Base64 decoder as encoded text, whole and through
// Base64EncodedData's chunked reads over a data vector, and checks that the
// first chunk agrees with the whole decoding and that encoding what came out
// decodes back to it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "System/src/ApiBus.h"
#include "System/src/Base64EncodedData.h"
#include "System/src/DataVector.h"

using namespace Velanor::Osk::Vmo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static DataVectorFactory factory;
    if (ApiBus::TryResolve<IApiFactory<IData>>() == nullptr)
        ApiBus::Register<IApiFactory<IData>>(&factory);

    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string decoded = Base64Decode(text);
    if (decoded.size() > size / 4 * 3 + 2)
        __builtin_trap();
    if (Base64Decode(Base64Encode(decoded)) != decoded)
        __builtin_trap();

    ApiPtr<IData> inner;
    inner->Assign(text);
    Base64EncodedData encoded(inner);
    encoded.Open(IData::kOpenRead);
    std::string chunk, first;
    if (encoded.ReadString(first)) {
        // The first chunk decodes a prefix of what the whole text decodes to.
        if (decoded.compare(0, first.size(), first) != 0)
            __builtin_trap();
        while (encoded.ReadString(chunk)) {
        }
    }

    std::vector<uint8_t> copied;
    encoded.CopyTo(copied);
    if (std::string(copied.begin(), copied.end()) != decoded)
        __builtin_trap();
    return 0;
}
