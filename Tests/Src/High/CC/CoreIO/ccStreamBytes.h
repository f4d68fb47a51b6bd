// Memory-stream helpers for the entity-stream tests.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/Low/P/OSFS/osMStream.h"

using Bytes = std::vector<uint8_t>;

// Everything written to out so far.
inline Bytes BytesOf(zosOMStream& out)
{
    out.Flush();
    const uint8_t* data = out.GetTarget()->GetData();
    return Bytes(data, data + out.GetTarget()->GetLength());
}

struct InStream {
    explicit InStream(const Bytes& bytes) : data(bytes), stream(data.data(), uint32_t(data.size()), zosStream::kBinary | zosStream::kInput) {}
    Bytes data;
    zosIMStream stream;
};
