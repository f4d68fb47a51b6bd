// Feeds the bytes to the reader of the binary value form, as an answer from the
// calc library would arrive. Bad bytes must leave a failed reader or a part
// value, never a crash, an overrun or a runaway loop; a value read whole is
// written again, and that image reads back whole as a value of the same kind.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/SerializerReader.h"
#include "Src/QKN/CalcEngine/src/SerializerWriter.h"
#include "Src/QKN/CalcEngine/src/Value.h"
#include "Src/QKN/CalcEngine/src/ValueSerialization.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    qkn::SerializerReader reader(data, int32_t(size));
    qkn::ValuePtr value;
    qkn::ReadValue(reader, value, qkn::UNKNOWN_TYPE);
    if (reader.GetPosition() < 0 || reader.GetPosition() > int32_t(size))
        __builtin_trap();
    if (!value)
        return 0;
    (void)value->ToString();
    if (reader.HasFailed())
        return 0;
    qkn::SerializerWriter writer;
    qkn::WriteValue(writer, value, value->GetType());
    const std::string& image = writer.GetBytes();
    qkn::SerializerReader again(image.data(), int32_t(image.size()));
    qkn::ValuePtr back;
    qkn::ReadValue(again, back, qkn::UNKNOWN_TYPE);
    if (again.HasFailed() || !back || back->GetType() != value->GetType() ||
        again.GetPosition() != int32_t(image.size()))
        __builtin_trap();
    return 0;
}
