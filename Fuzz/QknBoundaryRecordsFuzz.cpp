// Feeds the bytes to every reader of the calc-library boundary records, as
// data from the calc library would arrive. Bad bytes must end in the reader's
// fail flag or a coded error, never a crash, an overrun or a runaway loop; a
// record read whole is written again, and that image reads back whole.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Src/QKN/CalcEngine/src/CalcBoundaryRecords.h"
#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/SerializerReader.h"
#include "Src/QKN/CalcEngine/src/SerializerWriter.h"
#include "Src/QKN/CalcEngine/src/ValueSerialization.h"

namespace {

using Reader = std::function<void(qkn::SerializerReader&, qkn::SerializerWriter&)>;

// Reads, and writes what was read into the writer.
const Reader kReaders[] = {
    [](qkn::SerializerReader& r, qkn::SerializerWriter& w) { qkn::WriteValueRecord(w, qkn::ReadValueRecord(r)); },
    [](qkn::SerializerReader& r, qkn::SerializerWriter& w) { qkn::WriteElementRecord(w, *qkn::ReadElementRecord(r)); },
    [](qkn::SerializerReader& r, qkn::SerializerWriter& w) {
        if (const qkn::InputNodeDataPtr input = qkn::ReadInputRecord(r))
            qkn::WriteInputRecord(w, *input);
        else
            qkn::WriteWord(w, 0);
    },
    [](qkn::SerializerReader& r, qkn::SerializerWriter& w) { qkn::WriteContextRecord(w, qkn::ReadContextRecord(r)); },
    [](qkn::SerializerReader& r, qkn::SerializerWriter& w) {
        std::vector<qkn::ElementPtr> elements;
        qkn::ReadElementList(r, elements);
        qkn::WriteElementList(w, elements);
    },
    [](qkn::SerializerReader& r, qkn::SerializerWriter& w) {
        qkn::BoundaryPairList pairs;
        qkn::ReadPairList(r, pairs);
        qkn::WritePairList(w, pairs);
    },
    [](qkn::SerializerReader& r, qkn::SerializerWriter& w) {
        qkn::BoundaryTextMap texts;
        qkn::ReadTextMap(r, texts);
        qkn::WriteTextMap(w, texts);
    },
    [](qkn::SerializerReader& r, qkn::SerializerWriter& w) {
        qkn::BoundaryValueMap values;
        qkn::ReadValueMapRecord(r, values);
        qkn::WriteValueMap(w, values);
    },
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    for (const Reader& read : kReaders) {
        qkn::SerializerReader reader(data, int32_t(size));
        qkn::SerializerWriter writer;
        try {
            read(reader, writer);
        } catch (const qkn::CalcException&) {
            if (!reader.HasFailed())
                __builtin_trap();
            continue;
        }
        if (reader.GetPosition() < 0 || reader.GetPosition() > int32_t(size))
            __builtin_trap();
        // Data that ran out was read to the end with the defaults; the flag says so.
        if (reader.HasFailed())
            continue;
        const std::string image = writer.GetBytes();
        qkn::SerializerReader again(image.data(), int32_t(image.size()));
        qkn::SerializerWriter ignored;
        try {
            read(again, ignored);
        } catch (const qkn::CalcException&) {
            __builtin_trap();
        }
        if (again.GetPosition() != int32_t(image.size()))
            __builtin_trap();
    }
    return 0;
}
