// Code-page conversion over our own Windows-1252 table and UTF-8 coder.
#include "Platform/Win32/Win32CodePage.h"

#include <cstring>
#include <vector>

namespace {

// Converts texts between bytes and UTF-16 by building the whole result in a vector, then either
// reporting its length or copying it out. Both directions check the arguments first, then the
// flags, then the text, and a result reaches the caller's buffer only when all of it fits.
// Failures go through Fail, which leaves the reason in this thread-local value; a conversion that
// succeeds sets it back to 0, so one thread never sees another's reason.
thread_local DWORD tLastError = 0;

// Lets a conversion record its reason and return 0 in one statement. The 0 is unambiguous, because
// empty input is refused and any other input yields at least one unit or byte.
int Fail(DWORD error)
{
    tLastError = error;
    return 0;
}

// Windows-1252 bytes 0x80..0x9F; the five undefined bytes keep their own value.
const char16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Outside 0x80..0x9F the byte is its own code point, so 0xE9 stays U+00E9, while 0x80 is looked up
// and gives U+20AC.
char16_t Cp1252ToUnit(unsigned char b)
{
    return (b >= 0x80 && b <= 0x9F) ? kHigh1252[b - 0x80] : static_cast<char16_t>(b);
}

// -1 when the code point has no Windows-1252 byte.
int UnitToCp1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    // Searching the table backwards gives U+20AC the byte 0x80 and U+0081 the byte 0x81. U+0080 is
    // not in the table, so it has no byte and ends in -1.
    for (int i = 0; i < 32; ++i)
        if (kHigh1252[i] == c)
            return 0x80 + i;
    return -1;
}

bool SupportedCodePage(UINT cp)
{
    return cp == CP_ACP || cp == CP_THREAD_ACP || cp == CP_WINDOWS_1252 || cp == CP_UTF8;
}

// Decodes one UTF-8 sequence at s[0..n); returns its length (at least 1) and the
// code point, or 0xFFFFFFFF for a malformed sequence whose maximal valid prefix
// has the returned length.
size_t DecodeUtf8(const unsigned char* s, size_t n, char32_t& out)
{
    const unsigned char b0 = s[0];
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    size_t need;
    char32_t cp;
    // These limits apply to the second byte only. Some lead bytes narrow them to refuse overlong
    // forms, surrogates and values past U+10FFFF: after 0xE0 a second byte of 0x80 is below 0xA0
    // and fails.
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0)
            lo = 0xA0;
        else if (b0 == 0xED)
            hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0)
            lo = 0x90;
        else if (b0 == 0xF4)
            hi = 0x8F;
    } else {
        // Stray continuation bytes, 0xC0, 0xC1 and 0xF5 upwards end here. One byte is consumed so
        // that the caller's loop still advances.
        out = 0xFFFFFFFF;
        return 1;
    }
    size_t i = 1;
    for (; i <= need; ++i) {
        if (i >= n) {
            out = 0xFFFFFFFF;
            return i;
        }
        const unsigned char b = s[i];
        const unsigned char l = (i == 1) ? lo : 0x80;
        const unsigned char h = (i == 1) ? hi : 0xBF;
        // The offending byte is left out of the returned length, because it may start a sequence
        // of its own: E2 82 41 returns 2, and 41 is then decoded as "A".
        if (b < l || b > h) {
            out = 0xFFFFFFFF;
            return i;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    out = cp;
    return i;
}

// Takes the shortest form for the value, so U+20AC becomes E2 82 AC. Surrogates are not checked
// here; the caller replaces unpaired ones first.
void EncodeUtf8(char32_t c, std::vector<char>& out)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int cbMultiByte,
                        LPWSTR wideChar, int cchWideChar)
{
    if (!SupportedCodePage(codePage) || multiByte == nullptr || cbMultiByte == 0 ||
        cbMultiByte < -1 || cchWideChar < 0 || (cchWideChar > 0 && wideChar == nullptr))
        return Fail(ERROR_INVALID_PARAMETER);
    if (flags & ~(MB_PRECOMPOSED | MB_ERR_INVALID_CHARS))
        return Fail(ERROR_INVALID_FLAGS);
    // With -1 the NUL is converted too and the result is terminated. An explicit count is taken as
    // it stands, and no terminator is added.
    const size_t n = cbMultiByte == -1 ? std::strlen(multiByte) + 1 : static_cast<size_t>(cbMultiByte);
    const auto* s = reinterpret_cast<const unsigned char*>(multiByte);

    std::vector<char16_t> units;
    // One unit a byte is always enough: even a four-byte UTF-8 sequence gives only two units.
    units.reserve(n);
    if (codePage == CP_UTF8) {
        for (size_t i = 0; i < n;) {
            char32_t c;
            i += DecodeUtf8(s + i, n - i, c);
            if (c == 0xFFFFFFFF) {
                if (flags & MB_ERR_INVALID_CHARS)
                    return Fail(ERROR_NO_UNICODE_TRANSLATION);
                c = 0xFFFD;
            }
            if (c >= 0x10000) {
                // Splits the value into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits
                // give 0xD83D and lower ten bits 0xDE00.
                c -= 0x10000;
                units.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
                units.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
            } else {
                units.push_back(static_cast<char16_t>(c));
            }
        }
    } else {
        for (size_t i = 0; i < n; ++i)
            units.push_back(Cp1252ToUnit(s[i]));
    }
    if (units.size() > 0x7FFFFFFF)
        return Fail(ERROR_INVALID_PARAMETER);
    const int needed = static_cast<int>(units.size());
    tLastError = 0;
    if (cchWideChar == 0)
        return needed;
    // A short buffer is left untouched rather than filled in part.
    if (cchWideChar < needed)
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    if (needed > 0)
        std::memcpy(wideChar, units.data(), units.size() * sizeof(char16_t));
    return needed;
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideChar, int cchWideChar,
                        LPSTR multiByte, int cbMultiByte, LPCSTR defaultChar,
                        LPBOOL usedDefaultChar)
{
    if (!SupportedCodePage(codePage) || wideChar == nullptr || cchWideChar == 0 ||
        cchWideChar < -1 || cbMultiByte < 0 || (cbMultiByte > 0 && multiByte == nullptr))
        return Fail(ERROR_INVALID_PARAMETER);
    const bool utf8 = codePage == CP_UTF8;
    if (utf8 && (defaultChar != nullptr || usedDefaultChar != nullptr))
        return Fail(ERROR_INVALID_PARAMETER);
    // WC_ERR_INVALID_CHARS is accepted for UTF-8 only; with Windows-1252 it fails as an invalid
    // flag.
    if (flags & ~(WC_NO_BEST_FIT_CHARS | (utf8 ? WC_ERR_INVALID_CHARS : 0u)))
        return Fail(ERROR_INVALID_FLAGS);
    size_t n;
    if (cchWideChar == -1) {
        n = 0;
        while (wideChar[n] != 0)
            ++n;
        ++n;
    } else {
        n = static_cast<size_t>(cchWideChar);
    }
    // Only the first byte of the default character's text is used.
    const char fill = defaultChar != nullptr ? *defaultChar : '?';
    bool usedDefault = false;

    std::vector<char> bytes;
    bytes.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        char32_t c = wideChar[i];
        bool bad = false;
        // Both halves must lie within the count, so a high surrogate in last place counts as
        // unpaired. D83D DE00 joins as 0x10000 + 0xF400 + 0x200 = U+1F600, and the extra step
        // skips the second half.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && wideChar[i + 1] >= 0xDC00 &&
            wideChar[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (wideChar[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            bad = true;
        }
        if (utf8) {
            if (bad) {
                if (flags & WC_ERR_INVALID_CHARS)
                    return Fail(ERROR_NO_UNICODE_TRANSLATION);
                c = 0xFFFD;
            }
            EncodeUtf8(c, bytes);
        } else {
            // A joined pair is one code point by now, so it costs one fill byte, not two.
            const int b = bad ? -1 : UnitToCp1252(c);
            if (b < 0) {
                bytes.push_back(fill);
                usedDefault = true;
            } else {
                bytes.push_back(static_cast<char>(b));
            }
        }
    }
    if (bytes.size() > 0x7FFFFFFF)
        return Fail(ERROR_INVALID_PARAMETER);
    const int needed = static_cast<int>(bytes.size());
    // Set before the size checks, so a call that only asks for the count, or one whose buffer is
    // too short, still learns whether a character was replaced.
    if (usedDefaultChar != nullptr)
        *usedDefaultChar = usedDefault ? TRUE : FALSE;
    tLastError = 0;
    if (cbMultiByte == 0)
        return needed;
    if (cbMultiByte < needed)
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    if (needed > 0)
        std::memcpy(multiByte, bytes.data(), bytes.size());
    return needed;
}

UINT GetACP()
{
    return CP_WINDOWS_1252;
}

namespace fvplatform {
DWORD GetCodePageError()
{
    return tLastError;
}
} // namespace fvplatform
