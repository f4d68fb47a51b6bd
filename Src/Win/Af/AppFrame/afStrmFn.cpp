// Texts and form ids written and read with a one-byte length.

#include "Src/Win/Af/AppFrame/afStrmFn.h"

#include <cstring>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/OSFS/osStrmP.h"
#include "Src/Low/P/Primary/pString.h"

namespace {

// The text that does not fit the length byte.
constexpr Error_t_t kTextTooLong = 6;

zpError WriteCounted(zpError& result, zosStream& out, const char* chars, uint32_t length)
{
    out << static_cast<unsigned char>(length);
    result = out.GetStatus();
    if (result.IsOK() && length != 0) {
        zosRawBlock block{length, const_cast<char*>(chars)};
        out << block;
        result = out.GetStatus();
    }
    return result;
}

// Reads the length byte and at most limit characters into buffer (terminated);
// false when the result already holds an error.
bool ReadCounted(zpError& result, zosStreamProcessor& in, char* buffer, uint32_t limit, uint32_t& length)
{
    unsigned char count = 0;
    in >> count;
    length = 0;
    buffer[0] = '\0';
    zpError status;
    in.GetStatus(status);
    if (status.IsError()) {
        result = status;
        return false;
    }
    if (count > limit) {
        result = zosStream::kTruncatedValue;
        return false;
    }
    if (count != 0) {
        zosRawBlock block{count, buffer};
        in >> block;
        in.GetStatus(status);
        if (status.IsError()) {
            result = status;
            return false;
        }
        if (block.length != count) {
            result = zosStream::kTruncatedValue;
            return false;
        }
    }
    buffer[count] = '\0';
    length = count;
    return true;
}

} // namespace

zpError ztbWriteString(zpError& result, zosStream& out, const zpString& text)
{
    result = 0;
    if (text.GetLength() > kztbMaxStringLength)
        return result = kTextTooLong;
    return WriteCounted(result, out, text.GetText(), text.GetLength());
}

zpError ztbWriteFormID(zpError& result, zosStream& out, const zctFormID& id)
{
    result = 0;
    char chars[9];
    id.GetText(chars);
    return WriteCounted(result, out, chars, static_cast<uint32_t>(std::strlen(chars)));
}

zpError ztbReadString(zpError& result, zosStreamProcessor& in, zpString& text)
{
    result = 0;
    char buffer[kztbMaxStringLength + 1];
    uint32_t length = 0;
    if (!ReadCounted(result, in, buffer, kztbMaxStringLength, length))
        return result;
    if (length == 0)
        return result = text.Assign("");
    return result = text.Assign(buffer, length);
}

zpError ztbReadFormID(zpError& result, zosStreamProcessor& in, zctFormID& id)
{
    result = 0;
    char buffer[9];
    uint32_t length = 0;
    if (!ReadCounted(result, in, buffer, 8, length))
        return result;
    id.SetText(buffer);
    return result;
}
