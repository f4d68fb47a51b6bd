// Feeds the bytes to the calculation error record's binary and text readers: a
// damaged record is a coded error; a record read whole stores and reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"

namespace {

// Stores the record in the given mode and returns the bytes written. The stream is flushed before
// its buffer is read, and a record that cannot be stored traps.
std::vector<uint8_t> Stored(const zCalcCompError& record, uint32_t mode)
{
    zpError e(0);
    zosOMStream out(e, 256, mode | zosStream::kOutput);
    if ((mode == zosStream::kText ? record.StoreText(e, out) : record.Store(e, out)).IsError())
        __builtin_trap();
    out.Flush();
    const zosExpandableBuffer* buffer = out.GetTarget();
    return std::vector<uint8_t>(buffer->GetData(), buffer->GetData() + buffer->GetLength());
}

bool Same(const zCalcCompError& a, const zCalcCompError& b)
{
    if (a.source != b.source || a.formNumber != b.formNumber || a.field != b.field || a.index != b.index ||
        a.message != b.message || a.orderKey != b.orderKey)
        return false;
    // The text counts only when message is 0; two records with the same nonzero message are equal
    // whatever their texts.
    return a.message != 0 || std::string(a.text.GetText()) == b.text.GetText();
}

// Reads a record, stores it and reads it back in one mode. A first read that fails ends the check
// quietly, but once a record has been read, a failure to store or reread it traps.
void Check(std::vector<uint8_t> bytes, uint32_t mode)
{
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), mode | zosStream::kInput);
    zCalcCompError record;
    zpError error(0);
    if ((mode == zosStream::kText ? record.LoadText(error, in) : record.Load(error, in)).IsError())
        return;
    // A text holding a line break is left out of the text-mode round trip; binary mode has no such
    // exception.
    if (mode == zosStream::kText)
        for (const char* c = record.text.GetText(); *c != '\0'; ++c)
            if (*c == '\n' || *c == '\r')
                return;
    std::vector<uint8_t> again = Stored(record, mode);
    zosIMStream back(again.data(), static_cast<uint32_t>(again.size()), mode | zosStream::kInput);
    zCalcCompError copy;
    zpError read(0);
    // The records are compared, not the bytes, so input that differs from the stored form still
    // passes if it yields the same record.
    if ((mode == zosStream::kText ? copy.LoadText(read, back) : copy.Load(read, back)).IsError() ||
        !Same(record, copy))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Both readers get the same bytes in full, with no byte set aside to pick the mode.
    std::vector<uint8_t> bytes(data, data + size);
    Check(bytes, zosStream::kBinary);
    Check(bytes, zosStream::kText);
    return 0;
}
