// The FormML writer's text functions.
#include "Src/High/SS/_h/zfmlStringUtils.h"

#include <array>
#include <cstring>

#include "Platform/Win32/Win32CodePage.h"
#include "Src/Low/P/Primary/pExcept.h"

namespace {
const char kThisFile[] = "Src/High/SS/TextIO/FormMLInstance/zfmlStringUtils";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The UTF-8 bytes of each byte above 127 of Windows-1252; empty for the undefined ones.
const std::array<std::string, 128>& HighCharTable()
{
    static const std::array<std::string, 128> table = [] {
        std::array<std::string, 128> t;
        for (int c = 128; c < 256; ++c) {
            if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D)
                continue;
            const char in = static_cast<char>(c);
            WCHAR wide[2] = {};
            if (MultiByteToWideChar(CP_WINDOWS_1252, 0, &in, 1, wide, 2) != 1)
                continue;
            char out[8] = {};
            const int n = WideCharToMultiByte(CP_UTF8, 0, wide, 1, out, sizeof out, nullptr, nullptr);
            if (n > 0)
                t[size_t(c - 128)].assign(out, size_t(n));
        }
        return t;
    }();
    return table;
}

void InsertDashes(zpError& rError, zpString& text, std::initializer_list<uint32_t> positions)
{
    zpString digits;
    rError = digits.Assign(text);
    if (rError.IsOK())
        rError = digits.StripNonDigits();
    // A text that already has separators keeps them: dashes go only into nine bare digits.
    if (rError.IsError() || digits.GetLength() != 9 || text.GetLength() != 9)
        return;
    std::string result = text.GetText();
    for (uint32_t at : positions) {
        if (at > result.size()) {
            rError = zpError(5);
            return;
        }
        result.insert(result.begin() + at, '-');
    }
    rError = text.Assign(result);
}
}  // namespace

namespace formml {

std::string FormatNumberText(const std::string& text)
{
    // An optional sign and digits only: anything else is no stored amount.
    size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    if (at == text.size())
        return text;
    for (size_t i = at; i < text.size(); ++i)
        if (!IsDigit(text[i]))
            return text;
    std::string digits = text.substr(at);
    const size_t nonZero = digits.find_first_not_of('0');
    digits = nonZero == std::string::npos ? "0" : digits.substr(nonZero);
    while (digits.size() < 3)
        digits.insert(digits.begin(), '0');
    std::string result = digits.substr(0, digits.size() - 2) + "." + digits.substr(digits.size() - 2);
    if (negative && digits.find_first_not_of('0') != std::string::npos)
        result.insert(result.begin(), '-');
    return result;
}

void FormatNumber(zpString& text)
{
    const std::string before = text.GetText();
    const std::string after = FormatNumberText(before);
    if (after == before)
        return;
    zpError error = text.Assign(after);
    if (error.IsError()) {
        error.AddContext(zpErrorContextBase(kThisFile, __LINE__));
        error.Throw();
    }
}

void FormatSsnTin(zpError& rError, zpString& text) { InsertDashes(rError, text, {3, 6}); }

void FormatEinTin(zpError& rError, zpString& text) { InsertDashes(rError, text, {2}); }

bool IsFormMLLatinChar(int c)
{
    if (c < 128 || c > 255)
        return false;
    return !HighCharTable()[size_t(c - 128)].empty();
}

std::string ToFormMLText(const char* text)
{
    std::string out;
    if (text == nullptr)
        return out;
    const size_t length = std::strlen(text);
    out.reserve(length + length / 10);
    const auto& table = HighCharTable();
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 128) {
            if (c == 9 || c == 10 || c == 13 || c >= 32)
                out.push_back(static_cast<char>(c));
        } else {
            out += table[c - 128u];
        }
    }
    return out;
}

std::string EscapeText(const char* text)
{
    std::string out;
    if (text == nullptr)
        return out;
    out.reserve(std::strlen(text) * 3);
    for (const char* p = text; *p != 0; ++p) {
        switch (*p) {
        case '\r': out += "&#13;"; break;
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out.push_back(*p);
        }
    }
    return out;
}

}  // namespace formml
