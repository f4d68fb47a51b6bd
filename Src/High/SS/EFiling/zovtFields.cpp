// The record-text pieces: fixed texts, numbers, counted texts, written and read.

#include "Src/High/SS/EFiling/zovtFields.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace zovt {

// Converts between in-memory values and record text that is either fixed in width or preceded by a
// four-digit length. The readers consume a value only, so callers pair each one with
// ReadSeparator, while the Writer methods for whole values append the "|" themselves. Failures
// come back as false, usually with a status code, and both sides stop at the first one. Number
// parsing goes through ToNumber, which skips leading blanks, accepts a sign and clamps instead of
// overflowing.
int32_t ToNumber(const char* text, uint32_t n)
{
    uint32_t i = 0;
    while (i < n && text[i] && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT32_MAX)
            value = INT32_MAX;  // no wider than its 32 bits; atoi's overflow is undefined
    }
    return static_cast<int32_t>(negative ? -value : value);
}

int32_t VersionNumber(const char* versionText10)
{
    // Skips the separator at index 7: "OVT_V05.01" gives the digits 0501, hence 501. The argument
    // must have at least 10 readable bytes.
    char digits[4] = {versionText10[5], versionText10[6], versionText10[8], versionText10[9]};
    return ToNumber(digits, 4);
}

void CopyBounded(char* field, uint32_t n, const char* value)
{
    // Clearing n + 1 bytes first supplies the terminator, so a value of n or more characters is
    // cut and still ends in NUL.
    std::memset(field, 0, n + 1);
    if (value)
        std::memcpy(field, value, strnlen(value, n));
}

void CopyPadded(char* field, uint32_t n, const char* value, char pad)
{
    // A null value counts as empty and yields a field of pure padding; "12" with n = 9 yields two
    // digits and seven pad characters.
    uint32_t length = value ? static_cast<uint32_t>(strnlen(value, n)) : 0;
    if (length)
        std::memcpy(field, value, length);
    std::memset(field + length, pad, n - length);
    field[n] = 0;
}

uint16_t DecimalLength(int32_t value)
{
    char text[16];
    return static_cast<uint16_t>(std::snprintf(text, sizeof text, "%d", value));
}

bool Text::Set(const char* text, int32_t length, uint16_t* status)
{
    // The old text goes first, whatever follows.
    Clear();
    // A missing text leaves the field absent whatever the length; only a copy needs one.
    if (!text)
        return true;
    if (length < 0) {
        if (status)
            *status = kMissing;
        return false;
    }
    // The length is an upper limit: a NUL found earlier ends the text, so the stored length
    // matches what was really copied.
    size_t n = strnlen(text, static_cast<size_t>(length));
    std::unique_ptr<char[]> copy(new (std::nothrow) char[n + 1]);
    if (!copy) {
        if (status)
            *status = kNoMemory;
        return false;
    }
    std::memcpy(copy.get(), text, n);
    copy[n] = 0;
    Adopt(std::move(copy), static_cast<int32_t>(n));
    return true;
}

bool Text::Get(std::unique_ptr<char[]>* out, uint16_t* status) const
{
    if (!out) {
        if (status)
            *status = kMissing;
        return false;
    }
    out->reset();
    // An absent text is a success with a null result, so callers must test the pointer as well as
    // the return value.
    if (!mData)
        return true;
    out->reset(new (std::nothrow) char[static_cast<size_t>(mLength) + 1]);
    if (!*out) {
        if (status)
            *status = kNoMemory;
        return false;
    }
    std::memcpy(out->get(), mData.get(), static_cast<size_t>(mLength) + 1);
    return true;
}

bool ReadSeparator(zBaseIO* io, uint16_t* status)
{
    char c = 0;
    if (!io->Read(&c, 1, status))
        return false;
    if (c != '|') {
        *status = kMalformed;
        return false;
    }
    return true;
}

bool ReadFixed(zBaseIO* io, char* field, uint16_t n, uint16_t* status)
{
    // Clearing beforehand keeps the field terminated even if the read fails partway.
    std::memset(field, 0, n + 1u);
    bool ok = io->Read(field, n, status) != 0;
    field[n] = 0;
    return ok;
}

bool ReadNumber(zBaseIO* io, uint16_t n, int32_t& value, uint16_t* status)
{
    char digits[16] = {};
    // The width must leave room for a terminator in the buffer. On failure the caller's value is
    // left unchanged.
    if (n >= sizeof digits || !io->Read(digits, n, status))
        return false;
    value = ToNumber(digits, n);
    return true;
}

bool ReadText(zBaseIO* io, Text& text, uint16_t* status)
{
    if (!io) {
        *status = kMissing;
        return false;
    }
    int32_t length = 0;
    if (!ReadNumber(io, 4, length, status))
        return false;
    text.Clear();
    // A zero length leaves the text absent, so an empty text that was present when written reads
    // back as absent.
    if (length < 1)
        return true;
    if (static_cast<uint32_t>(length) > io->BytesLeft()) {
        *status = kMalformed;
        return false;
    }
    std::unique_ptr<char[]> data(new (std::nothrow) char[static_cast<size_t>(length) + 1]);
    if (!data) {
        *status = kNoMemory;
        return false;
    }
    // The narrowing cast loses nothing, because four digits cannot exceed 9999.
    if (!io->Read(data.get(), static_cast<uint16_t>(length), status))
        return false;
    data[length] = 0;
    text.Adopt(std::move(data), length);
    return true;
}

bool Writer::Raw(const char* bytes, uint32_t n)
{
    while (n) {
        // The channel takes 16-bit counts, so longer data goes out in pieces: 70000 bytes become
        // 65535 and then 4465.
        uint16_t chunk = n > 0xFFFFu ? 0xFFFFu : static_cast<uint16_t>(n);
        if (!mIO->Write(bytes, chunk, mStatus))
            return false;
        bytes += chunk;
        n -= chunk;
    }
    return true;
}

bool Writer::Label(const char* label)
{
    return !mLabels || !label || Raw(label, static_cast<uint32_t>(std::strlen(label)));
}

bool Writer::Fixed(const char* label, const char* field, uint16_t n)
{
    if (!Label(label))
        return false;
    if (mLabels) {
        // The blanks go into a copy so that the caller's field keeps its NULs.
        std::unique_ptr<char[]> shown(new (std::nothrow) char[n ? n : 1]);
        if (!shown) {
            *mStatus = kNoMemory;
            return false;
        }
        for (uint16_t i = 0; i < n; ++i)
            shown[i] = field[i] ? field[i] : ' ';
        if (!Raw(shown.get(), n))
            return false;
    } else if (!Raw(field, n)) {
        return false;
    }
    return Separator();
}

bool Writer::Number(const char* label, int32_t value, uint16_t n)
{
    char text[32];
    // The precision pads with zeros: 7 in width 3 becomes "007".
    std::snprintf(text, sizeof text, "%.*i", static_cast<int>(n), value);
    return Label(label) && Raw(text, n) && Separator();
}

bool Writer::LengthText(const char* label, const Text& text)
{
    // Tested before the label goes out, so a refused text writes nothing. Unlabelled, "abc" is
    // written as "0003abc|" and an absent text as "0000|".
    if (text.Length() > kMaxTextLength) {
        *mStatus = kMalformed;
        return false;
    }
    char length[16];
    std::snprintf(length, sizeof length, "%.4i", text.IsPresent() ? text.Length() : 0);
    return Label(label) && Raw(length, 4) && Raw(text.Data(), static_cast<uint32_t>(text.Length())) &&
           Separator();
}

bool Writer::PaddedText(const char* label, const Text& text, uint16_t n)
{
    char field[64];
    // The padded copy needs n + 1 bytes, so n may be at most 63; a larger width returns false
    // without setting a status.
    if (n >= sizeof field)
        return false;
    CopyPadded(field, n, text.Data(), ' ');
    return Fixed(label, field, n);
}

} // namespace zovt
