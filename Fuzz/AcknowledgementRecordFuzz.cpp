// Feeds the bytes to the stored acknowledgement and form-set filing status
// readers (the first byte picks the record and version). A record that reads
// must write and read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Src/High/SS/EFiling/efOVTRec.h"
#include "Src/High/SS/EFiling/efStaFS.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osStrmP.h"

namespace {

template <class Record, class ReadOne>
std::vector<uint8_t> ReadAndWrite(std::vector<uint8_t> bytes, Record& record, ReadOne readOne, bool& ok)
{
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zpError e(0);
    zosStreamByteSwapper p(e, in, false);
    zpError r(0);
    readOne(record, r, p);
    ok = r.IsOK();
    if (!ok)
        return {};
    zosOMStream out(e, 256, zosStream::kBinary | zosStream::kOutput);
    zpError w(0);
    record.Write(w, out);
    if (w.IsError())
        std::abort();  // what was read must write
    out.Flush();
    const uint8_t* data = out.GetTarget()->GetData();
    return std::vector<uint8_t>(data, data + out.GetTarget()->GetLength());
}

// The writer always writes the newest version, so the second read uses reReadOne.
template <class Record, class ReadOne, class ReReadOne>
void Check(const std::vector<uint8_t>& bytes, ReadOne readOne, ReReadOne reReadOne)
{
    bool ok = false;
    Record first;
    std::vector<uint8_t> once = ReadAndWrite(bytes, first, readOne, ok);
    if (!ok)
        return;
    Record second;
    std::vector<uint8_t> twice = ReadAndWrite(once, second, reReadOne, ok);
    if (!ok || once != twice)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::vector<uint8_t> bytes(data + 1, data + size);
    switch (data[0] % 3) {
    case 0: {
        auto read = [](zefFSTStatus& s, zpError& e, zosStreamProcessor& p) { s.Read(e, p); };
        Check<zefFSTStatus>(bytes, read, read);
        break;
    }
    default: {
        const uint16_t version = data[0] % 3 == 1 ? 5 : 6;
        Check<zefOVTReply>(
            bytes, [version](zefOVTReply& r, zpError& e, zosStreamProcessor& p) { r.Read(e, p, version); },
            [](zefOVTReply& r, zpError& e, zosStreamProcessor& p) { r.Read(e, p, 6); });
        break;
    }
    }
    return 0;
}
