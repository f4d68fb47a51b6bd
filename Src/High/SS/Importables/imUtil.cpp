// Import utilities.
#include "Src/High/SS/Importables/imUtil.h"

#include <algorithm>
#include <new>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/Import/giSrcTag.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/OSFS/osStrmP.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pString.h"

// Helpers for reading and writing import data and for finding and raising form copy numbers. Texts
// are stored as a 16-bit length and the bytes; zimWriteString and zimReadString work on a plain
// stream, while zimReadText and the number readers go through a stream processor. The plain-stream
// functions and zimIncrementLastCopy return their error, and the others report through rError.
// zimCountFits lets a caller test a stored count against the stream before acting on it.
static const char kThisFile[] = "Src/High/SS/Importables/imUtil";

zpError zimWriteString(zosStream& stream, const zpString& text)
{
    if (stream.GetStatus().IsError())
        return stream.GetStatus();
    // Checked before anything is written: 65536 would be cut to a stored length of 0 and its bytes
    // taken for the next field.
    if (text.GetLength() > 0xFFFF) {
        zpError error(zpExceptionBase(5, kThisFile, __LINE__, false));
        error.AddContext(zpCStringContext(kThisFile, __LINE__, "a stored text longer than 65535 characters"));
        return error;
    }
    const uint16_t length = uint16_t(text.GetLength());
    stream << length;
    if (length != 0) {
        zosRawBlock block;
        block.length = length;
        block.data = const_cast<char*>(text.GetText());
        stream << block;
    }
    return stream.GetStatus();
}

zpError zimReadString(zosStream& stream, zpString& text)
{
    text.Clear();
    uint16_t length = 0;
    stream >> length;
    const zpError status = stream.GetStatus();
    // An end of stream in place of the length counts as an empty text and succeeds.
    if (status.GetCode() == 146 && length == 0)
        return 0;
    if (status.IsError())
        return status;
    if (length == 0)
        return 0;
    // One byte more for the terminating zero; the sum is made in size_t, so 65535 does not wrap.
    char* buffer = new (std::nothrow) char[size_t(length) + 1];
    if (!buffer)
        return 3;
    zosRawBlock block;
    block.length = length;
    block.data = buffer;
    stream >> block;
    zpError result(0);
    // The read leaves the number of bytes it got in block.length. A short read is an error even
    // when the stream reports none, and text then stays empty.
    if (block.length != length) {
        result = stream.GetStatus();
        if (result.IsOK())
            result = 146;
    } else {
        buffer[length] = 0;
        result = text.Assign(buffer, length);
    }
    delete[] buffer;
    return result;
}

uint16_t zimGetAncestorCopyNumber(zpError& rError, const zccForm* form, const zccForm* start)
{
    if (rError.IsError() || !form || !start)
        return 0;
    zctForm* wanted = form->GetFormTemplate();
    if (!wanted) {
        rError = 530;
        return 0;
    }
    // Starts with start itself and goes up through the parents. The first form whose template
    // names the wanted form's ID as the first of its two strings gives the result; 0 means that
    // none did.
    for (const zccForm* f = start; f; f = f->GetParentForm()) {
        zctForm* t = f->GetFormTemplate();
        if (!t) {
            rError = 530;
            return 0;
        }
        zctFormID first, second;
        t->GetStrings14And15(first, second);
        if (first.Compare(wanted->GetFormID()) == 0)
            return f->GetCopyNumber();
    }
    return 0;
}

zpError zimIncrementLastCopy(zccFormAddress& address)
{
    zpError error(0);
    struct Level {
        zctFormID id;
        uint32_t number;
    };
    std::vector<Level> levels;
    int last = -1;
    for (uint16_t i = 0; i < address.GetLevelCount(); ++i) {
        Level level;
        address.GetLevel(error, i, level.id, level.number);
        if (error.IsError())
            return error;
        // Ends as the index of the deepest level with a copy number: numbers 1, 2, 0 give last = 1
        // and become 1, 3, 0.
        if (level.number != 0)
            last = i;
        levels.push_back(level);
    }
    if (last < 0) {
        error = zpError(zpExceptionBase(kccErrAddressCheck, kThisFile, __LINE__, false));
        error.AddContext(zpCStringContext(kThisFile, __LINE__, "no copy number to increment in the address"));
        return error;
    }
    ++levels[size_t(last)].number;
    // Cleared only once every level has been read, so an error before this point leaves the
    // address as it was.
    address.Clear();
    for (const Level& level : levels)
        address.AppendLevel(error, level.id, level.number, 1);
    return error;
}

bool zimReadText(zpError& rError, zosStreamProcessor& in, zpString& text)
{
    uint16_t length = 0;
    if (!zgiReadU16(rError, in, length))
        return false;
    std::vector<uint8_t> bytes;
    if (!zgiReadBytes(rError, in, length, bytes))
        return false;
    // Assigned only after length and bytes were both read; until then text keeps its old contents,
    // unlike in zimReadString.
    rError = text.Assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return rError.IsOK();
}

namespace {

template <class T>
bool ReadNumber(zpError& rError, zosStreamProcessor& in, T& value)
{
    value = 0;
    in >> value;
    zpError status(0);
    in.GetStatus(status);
    // rError is written only on failure, so a successful read does not clear an earlier error.
    if (status.IsError()) {
        rError = status;
        return false;
    }
    return true;
}

}  // namespace

bool zimReadU8(zpError& rError, zosStreamProcessor& in, uint8_t& value) { return ReadNumber(rError, in, value); }
bool zimReadI16(zpError& rError, zosStreamProcessor& in, int16_t& value) { return ReadNumber(rError, in, value); }
bool zimReadU32(zpError& rError, zosStreamProcessor& in, uint32_t& value) { return ReadNumber(rError, in, value); }

bool zimCountFits(zpError& rError, zosStreamProcessor& in, uint32_t count, uint32_t minBytes)
{
    zosStream* stream = in.GetStream();
    // Multiplied in 64 bits: 65536 records of 65536 bytes would wrap to 0 in 32 bits and pass as
    // nothing wanted.
    const uint64_t wanted = uint64_t(count) * minBytes;
    // True without a stream means only that nothing could be checked.
    if (stream == nullptr || wanted == 0)
        return true;
    // Reads ahead as far as the records need and goes back.
    const uint32_t start = stream->GetPosition();
    uint64_t seen = 0;
    while (seen < wanted) {
        uint8_t chunk[512];
        zosRawBlock block;
        // For 1000 records of 3 bytes this reads five chunks of 512 and a last one of 440.
        block.length = uint32_t(std::min<uint64_t>(sizeof chunk, wanted - seen));
        block.data = chunk;
        // Kept apart because the read overwrites block.length.
        const uint32_t asked = block.length;
        *stream >> block;
        seen += std::min(block.length, asked);
        if (block.length != asked)
            break;
    }
    // Goes back before the result is judged, so the caller can go on from the same position
    // whether or not the count fits.
    const zpError back = stream->SetPosition(start);
    if (back.IsError()) {
        rError = back;
        return false;
    }
    if (seen < wanted) {
        rError = zpCodedError(146, kThisFile, __LINE__, "a stored count needs more bytes than the stream holds");
        return false;
    }
    return true;
}
