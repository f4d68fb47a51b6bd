// Test support for help units and text blocks: records on memory streams.
#pragma once

#include <cstdint>
#include <string>

#include "Src/High/SS/Hlx_Help/hbContnt.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"

namespace hbtest {

inline constexpr uint32_t kText = zosStream::kText;
inline constexpr uint32_t kBinary = zosStream::kBinary;

// What writer puts on a memory stream of the mode.
template <class Writer>
std::string Written(uint32_t mode, Writer&& writer)
{
    zpError error(0);
    zosOMStream out(error, 256, mode | zosStream::kOutput);
    writer(error, out);
    out.Flush();
    EXPECT_EQ(error.GetCode(), 0);
    const zosExpandableBuffer* target = out.GetTarget();
    return std::string(reinterpret_cast<const char*>(target->GetData()), target->GetLength());
}

inline std::string UnitRecord(const zhbContentUnit& unit, uint32_t mode)
{
    return Written(mode, [&](zpError& e, zosStream& s) { unit.Store(e, s); });
}

inline std::string BlockRecord(const zhbTextBlock& block, uint32_t mode)
{
    return Written(mode, [&](zpError& e, zosStream& s) { block.Store(e, s); });
}

// Reads bytes with reader; the error code that results.
template <class Reader>
Error_t_t ReadBack(const std::string& bytes, uint32_t mode, Reader&& reader)
{
    std::string copy = bytes;
    zosIMStream in(copy.data(), static_cast<uint32_t>(copy.size()), mode | zosStream::kInput);
    zpError error(0);
    reader(error, in);
    return error.GetCode();
}

}  // namespace hbtest
