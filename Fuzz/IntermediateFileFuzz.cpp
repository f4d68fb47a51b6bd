// Reads the fuzz bytes as an intermediate conversion file and walks every
// form and field it yields; bad lines must end in messages or a coded error.
// Seeds: the intermediate files of the ConvX fixtures.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Src/High/SS/ConvX/cxIntRdr.h"
#include "Src/Low/P/OSFS/osMStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    zosIMStream stream(bytes.empty() ? nullptr : bytes.data(), uint32_t(bytes.size()),
                       zosStream::kBinary | zosStream::kInput);
    zcxIntermediateFileReader reader;
    std::vector<std::string> messages;
    reader.SetMessageList(&messages);
    zpError error(0);
    reader.ReadStream(error, stream);
    zpString a, b, c, id, value;
    uint16_t n1 = 0, n2 = 0, n3 = 0, starts = 0, index = 0;
    size_t total = 0;
    while (reader.NextForm(a, n1, b, n2, c, n3, starts))
        while (reader.NextField(id, index, value))
            total += value.GetLength() + id.GetLength();
    for (const std::string& m : messages)
        total += m.size();
    (void)reader.GetState();
    return total == size_t(-1) ? 1 : 0;
}
