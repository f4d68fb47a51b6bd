// The UTF-8 and Windows-1252 conversions, and the undefined-byte checks and their options.

#include "Src/Low/Helpers/zpCp1252Conv.h"

#include <algorithm>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pXmlText.h"

static const char kThisFile[] = "Src/Low/Helpers/zpCp1252Conv";

namespace {
// Code page 0 is the system's ANSI code page, so these conversions give Windows-1252 where the
// system uses code page 1252.
constexpr unsigned kCodePageAnsi = 0;
constexpr unsigned kCodePageUtf8 = 65001;

bool IsUndefined(unsigned char c) { return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D; }

Cp1252OptionMap& Options()
{
    static Cp1252OptionMap options{{0, 0}};
    return options;
}
} // namespace

// Null becomes an empty string and clean text is copied unchanged. The options are read just when
// an undefined byte is found.
std::string zpCheckCp1252Text(const char* text, const char* sourceFile, unsigned exceptionLine,
                              unsigned contextLine)
{
    if (!HasInvalidCp1252Chars(text))
        return text != nullptr ? std::string(text) : std::string();
    // A copy, so that looking up an absent key cannot insert it into the shared map.
    Cp1252OptionMap options = GetCp1252Options();
    if (GetCp1252Option(options, 0) != 0)
        return StripInvalidCp1252Chars(text);
    zpError error(zpExceptionBase(static_cast<Error_t_t>(kInvalidCp1252Error), sourceFile,
                                  exceptionLine, true));
    error.AddContext(
        zpCStringContext(sourceFile, contextLine, "Invalid cp1252 characters in string: '%s'", text));
    error.Throw();
}

// Recodes first and checks the outcome, so the option can strip undefined bytes from the converted
// text.
std::string zpConvertUtf8ToCp1252(const char* utf8)
{
    const std::string result = zpRecodeText(utf8, kCodePageUtf8, kCodePageAnsi);
    return zpCheckCp1252Text(result.c_str(), kThisFile, __LINE__, __LINE__);
}

std::string zpConvertCp1252ToUtf8(const char* text)
{
    // The bytes 1 to 127 read the same in Windows-1252 and UTF-8, and none is undefined: a text
    // of them alone, most values, needs neither the check nor the recoding.
    if (text != nullptr) {
        const char* at = text;
        // One comparison covers both ends: NUL minus 1 wraps to a huge unsigned value and stops
        // the loop, 0x7F gives 0x7E and goes on, 0x80 gives 0x7F and stops.
        while (static_cast<unsigned char>(*at) - 1u < 0x7Fu)
            ++at;
        if (*at == '\0')
            return std::string(text, static_cast<size_t>(at - text));
    }
    // Here the check comes before the recoding, while undefined bytes can still be recognised as
    // single bytes.
    const std::string checked = zpCheckCp1252Text(text, kThisFile, __LINE__, __LINE__);
    return zpRecodeText(checked.c_str(), kCodePageAnsi, kCodePageUtf8);
}

namespace {

// The line of text that holds the first character Windows-1252 cannot take,
// its digits masked but for the last four: a print list carries titles, and a
// title can be a taxpayer id.
std::string OffendingLine(const std::string& utf8)
{
    // The size of the text stands for nothing found.
    size_t bad = utf8.size();
    for (size_t at = 0; at < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[at]);
        // The lead byte gives the sequence length: 0xE2 means 3. A stray continuation byte counts
        // as 1, so the scan moves on through malformed input.
        size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // A sequence cut off by the end of the text is shortened to what is there.
        length = std::min(length, utf8.size() - at);
        if (lead >= 0x80) {
            const std::string one = utf8.substr(at, length);
            // Each character is tried alone, there and back; one that was replaced returns
            // different.
            const std::string back = zpRecodeText(zpRecodeText(one.c_str(), kCodePageUtf8, kCodePageAnsi).c_str(),
                                                  kCodePageAnsi, kCodePageUtf8);
            if (back != one) {
                bad = at;
                break;
            }
        }
        at += length;
    }
    // When every character survives alone, the first line is reported instead.
    if (bad == utf8.size())
        bad = 0;
    // The line lies between the newlines on either side. If the newlines are at 2 and 8 and the
    // bad character at 5, bytes 3 to 7 are taken.
    const size_t start = utf8.rfind('\n', bad);
    const size_t end = utf8.find('\n', bad);
    std::string line = utf8.substr(start == std::string::npos ? 0 : start + 1,
                                   end == std::string::npos ? std::string::npos
                                                            : end - (start == std::string::npos ? 0 : start + 1));
    // Digits are counted over the whole line, not per number: "123-45-6789" has nine and becomes
    // "***-**-6789". A line with four or fewer is left as it is.
    size_t digits = 0;
    for (char c : line)
        digits += (c >= '0' && c <= '9') ? 1 : 0;
    for (char& c : line) {
        if (c < '0' || c > '9')
            continue;
        if (digits-- > 4)
            c = '*';
    }
    return line;
}

} // namespace

std::string zpConvertToCp1252(const std::string& utf8)
{
    // Pure ASCII reads the same in both encodings and is returned without recoding.
    bool plain = true;
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80) {
            plain = false;
            break;
        }
    if (plain)
        return utf8;
    // The round trip finds replaced characters, and the second test finds undefined bytes that may
    // survive it. The strip option plays no part here.
    std::string result = zpRecodeText(utf8.c_str(), kCodePageUtf8, kCodePageAnsi);
    // A replaced character does not come back as it went in.
    if (zpRecodeText(result.c_str(), kCodePageAnsi, kCodePageUtf8) != utf8 || HasInvalidCp1252Chars(result.c_str())) {
        zpError error(zpExceptionBase(static_cast<Error_t_t>(kInvalidCp1252Error), kThisFile, __LINE__, true));
        error.AddContext(zpCStringContext(kThisFile, __LINE__, "Invalid cp1252 characters in string: '%s'",
                                          OffendingLine(utf8).c_str()));
        error.Throw();
    }
    return result;
}

// Null counts as having none, which lets zpCheckCp1252Text turn it into an empty string.
bool HasInvalidCp1252Chars(const char* text)
{
    if (!text)
        return false;
    for (const char* p = text; *p; ++p)
        if (IsUndefined(static_cast<unsigned char>(*p)))
            return true;
    return false;
}

std::string StripInvalidCp1252Chars(const char* text)
{
    std::string out;
    if (!text)
        return out;
    for (const char* p = text; *p; ++p)
        if (!IsUndefined(static_cast<unsigned char>(*p)))
            out.push_back(*p);
    return out;
}

// Changing an option takes three steps: get this copy, edit it with SetCp1252Option, and hand it
// back to SetCp1252Options.
Cp1252OptionMap GetCp1252Options() { return Options(); }

void SetCp1252Options(const Cp1252OptionMap& options)
{
    if (&options != &Options())
        Options() = options;
}

uint8_t GetCp1252Option(Cp1252OptionMap& options, int key) { return options[key]; }

// Changes just the map passed in, adding the key when absent.
void SetCp1252Option(Cp1252OptionMap& options, int key, uint8_t value) { options[key] = value; }
