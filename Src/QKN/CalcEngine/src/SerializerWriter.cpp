// The whole of SerializerWriter: bytes and strings written to the boundary's image.

#include "Src/QKN/CalcEngine/src/SerializerWriter.h"

#include "Src/QKN/CalcEngine/src/CalcException.h"

#include <bit>
#include <limits>

namespace qkn {

// The image carries integers in the machine's order, which the boundary fixes as little-endian.
static_assert(std::endian::native == std::endian::little, "the value image is little-endian");

ISerializerWriter::~ISerializerWriter() = default;

void SerializerWriter::Write(const void* source, uint32_t count)
{
    if (count != 0)
        mBytes.append(static_cast<const char*>(source), count);
}

void SerializerWriter::WriteString(const std::string& text)
{
    if (text.size() > std::numeric_limits<uint32_t>::max())
        throw CalcException("A text is too long for the value image: " + std::to_string(text.size()) + " bytes");
    const uint32_t length = uint32_t(text.size());
    Write(&length, sizeof(length));
    Write(text.data(), length);
}

} // namespace qkn
