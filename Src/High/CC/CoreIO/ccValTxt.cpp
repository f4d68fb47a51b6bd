// zccValue texts: how a text becomes a value of each type and how a value is shown.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/CT/CoreTmpl/ctDate.h"
#include "Src/Low/Helpers/zpCp1252Conv.h"
#include "Src/Low/P/Primary/pDispMask.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pMaskText.h"

// Turns text into the typed 32-bit data of a zccValue and turns that data back into text.
// SetFromText cleans the text, takes off a flag suffix and hands the rest to one parser per type;
// numbers end up as scaled integers, while dates, identification numbers and cards stay text in a
// normal layout. Format goes the other way and picks a formatter by type, mode and style. Both
// directions share the same text checks and numbered display masks, so a change to a stored layout
// has to be made on both sides. The parsers read mType and mFlags, which SetFromText must
// therefore set up before it calls them.
static const char kThisFile[] = "Src/High/CC/CoreIO/ccValTxt";

namespace {

const char kNotANumber[] = "The value you are trying to set is not a number. Value = '";
const char kMultipleDecimals[] = "The number value you are trying to set has multiple decimal fields. Value = '";

// The line number comes in as an argument because __LINE__ has to be expanded at the place that
// raises; used in here it would give the same line for each error.
zpError Raise(Error_t_t code, uint32_t line, const char* text = nullptr)
{
    return zpRaisedError(code, kThisFile, line, false, text);
}

// The user's text passes through ContextText first, so the message carries the shortened or masked
// form and not the raw input.
zpError RaiseWithText(Error_t_t code, uint32_t line, const char* prefix, uint8_t type, const char* text,
                      const char* suffix)
{
    std::string message = prefix;
    message += zccValue::ContextText(type, text).GetText();
    message += suffix;
    return Raise(code, line, message.c_str());
}

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Uses an error of its own, so a mask that cannot be built or a failed comparison counts as "no
// match" and does not reach the caller. A result other than exactly 1 is no match either.
bool MatchesMask(uint16_t index, const char* text)
{
    zpError error(0);
    zpDisplayMask mask(error, index);
    return error.IsOK() && mask.Matches(error, text, true) == 1 && error.IsOK();
}

void ApplyMask(zpError& rError, uint16_t index, zpString& text)
{
    zpDisplayMask mask(rError, index);
    mask.Apply(rError, text);
}

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// The size test comes first because text.size() - n would wrap around for a text shorter than the
// suffix.
bool EndsWith(const std::string& text, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

// Lets the functions below call strlen or read text[0] without a null test of their own; null and
// empty input then behave alike.
const char* Text(const char* text) { return text != nullptr ? text : ""; }

// The bytes of a text up to its end or its first control character (0-31 but
// tab, LF, CR); high tells whether a byte above 127 came before it (only such
// a text can hold one the code page leaves out). Whole words are tested eight
// bytes at once; a word with anything below 32 goes byte by byte.
uint32_t PlainTextLength(const char* text, bool& high)
{
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kTops = 0x8080808080808080ull;
    const size_t length = std::strlen(text);
    uint64_t tops = 0;
    size_t k = 0;
    for (; k + 8 <= length; k += 8) {
        uint64_t word;
        // Copying the bytes allows a word to start at any address, which a cast to uint64_t* would
        // not.
        std::memcpy(&word, text + k, 8);
        // A byte below 32 sets its top bit in (word - 32 * ones) & ~word.
        if (((word - 32 * kOnes) & ~word & kTops) != 0)
            break;
        // Collects the bytes by OR, so one test of the top bits after the loops answers for all
        // words seen.
        tops |= word;
    }
    // The rest of a long text in one word that ends with it (over bytes already seen).
    if (k < length && k + 8 > length && length >= 8) {
        uint64_t word;
        std::memcpy(&word, text + length - 8, 8);
        if (((word - 32 * kOnes) & ~word & kTops) == 0) {
            tops |= word;
            k = length;
        }
    }
    high = (tops & kTops) != 0;
    for (; k < length; ++k) {
        const auto u = static_cast<unsigned char>(text[k]);
        if (u >= 32) {
            high |= u >= 128;
            continue;
        }
        // Tab, LF and CR made the word test stop too, so this is where they are told apart from
        // the control characters that end the plain part.
        if (u != 9 && u != 10 && u != 13)
            break;
    }
    return static_cast<uint32_t>(k);
}

// The digits of an identification number of exactly nine digits, or of eleven characters
// with a non-digit at 3 and at 6 and digits elsewhere; false for any other text.
bool NineSsnDigits(const char* text, uint32_t length, char (&digits)[9])
{
    // The length is tested first, so positions 3 and 6 are read only in a text of eleven
    // characters. The digits array may be partly filled when the result is false.
    if (length != 9 && (length != 11 || zccValue::IsDigit(text[3]) || zccValue::IsDigit(text[6])))
        return false;
    size_t n = 0;
    for (uint32_t i = 0; i < length; ++i) {
        if (length == 11 && (i == 3 || i == 6))
            continue;
        if (!zccValue::IsDigit(text[i]))
            return false;
        digits[n++] = text[i];
    }
    return true;
}

// These layouts hold no year, so callers set zpDefaultDateYear to 1984 before parsing them. 1984
// is a leap year, so February 29 exists in it.
bool IsMonthDayLayout(InputFormat_t layout) { return layout == kPunctMD || layout == kMMDD; }

// The text with the characters at the given positions replaced by '0' when they are '-' or blank.
std::string ZeroSeparators(const char* text, std::initializer_list<size_t> positions, bool anyCharacter)
{
    std::string s = Text(text);
    // Positions past the end are skipped. With anyCharacter set, "123/45/6789" and positions 3 and
    // 6 give "12304506789", which lets one IsAllDigits call check the remaining characters.
    for (size_t p : positions)
        if (p < s.size() && (anyCharacter || s[p] == '-' || s[p] == ' '))
            s[p] = '0';
    return s;
}

} // namespace

// ---- small checks ----

zpString zccValue::ContextText(uint8_t type, const char* text)
{
    zpString shown;
    text = Text(text);
    if (type == kSSN || type == kEIN || type == kCreditCard) {
        const size_t n = std::strlen(text);
        // "123-45-6789" is shown as "...6789". Four characters or fewer would be shown whole by
        // this rule, so they go on to zpMaskedText instead.
        if (n > 4) {
            shown.Assign("...");
            shown.Append(text + n - 4);
            return shown;
        }
    }
    // Any type: a number typed into the wrong field is still a number.
    std::string masked = zpMaskedText(text);
    shown.Assign(masked.c_str());
    return shown;
}

bool zccValue::IsAllDigits(const zpString& text) { return IsAllDigits(text.GetText()); }

// Null and empty text give false, so callers that accept an empty value have to test for it
// themselves.
bool zccValue::IsAllDigits(const char* text)
{
    if (text == nullptr || *text == '\0')
        return false;
    for (; *text != '\0'; ++text)
        if (!IsDigit(*text))
            return false;
    return true;
}

bool zccValue::IsDateText(zpError& rError, const zpString& text, uint8_t dateType, InputFormat_t& matched,
                          uint16_t noMonthYear)
{
    return IsDateText(rError, text.GetText(), dateType, matched, noMonthYear);
}

// Tries the layouts allowed for dateType in order, and the first one that consumes the whole text
// wins, so the order of the tables decides ambiguous texts. Type 4 allows full dates, 6 month and
// year, 5 month and day, and 0 all of them; a nonzero noMonthYear takes the month-year layouts
// out. matched is written only on success.
bool zccValue::IsDateText(zpError& rError, const char* text, uint8_t dateType, InputFormat_t& matched,
                          uint16_t noMonthYear)
{
    static const InputFormat_t kFull[] = {kPunctMDY, kMMDDYY, kYYYYMMDD, kMMDDYYYY};
    static const InputFormat_t kMonthYear[] = {kPunctMY, kMMYY};
    static const InputFormat_t kMonthDay[] = {kPunctMD, kMMDD};
    // Eight is the largest case: type 0 adds four full, two month-year and two month-day layouts.
    // A new layout in a table needs a larger array here.
    InputFormat_t layouts[8];
    size_t count = 0;
    auto add = [&](const InputFormat_t* group, size_t n) {
        for (size_t i = 0; i < n; ++i)
            layouts[count++] = group[i];
    };
    const bool withMonthYear = noMonthYear == 0;
    switch (dateType) {
    case 4: add(kFull, 4); break;
    case 6:
        if (withMonthYear)
            add(kMonthYear, 2);
        break;
    case 5: add(kMonthDay, 2); break;
    case 0:
        add(kFull, 4);
        if (withMonthYear)
            add(kMonthYear, 2);
        add(kMonthDay, 2);
        break;
    default: break;
    }
    text = Text(text);
    // Stands as the result when no layout is allowed at all, for example type 6 with noMonthYear
    // set.
    zpError last = Raise(1, __LINE__);
    for (size_t i = 0; i < count; ++i) {
        // Must come before Parse, since the text itself gives no year. The variable is shared
        // state outside this function and keeps the value afterwards.
        if (IsMonthDayLayout(layouts[i]))
            zpDefaultDateYear = 1984;
        zpDate date(0);
        const char* end = text;
        zpError error = date.Parse(text, layouts[i], &end);
        if (error.IsOK()) {
            // A parse that stops early is no match: a valid date with more characters behind it
            // leaves *end nonzero and counts as error 1.
            if (*end == '\0') {
                matched = layouts[i];
                return true;
            }
            last = Raise(1, __LINE__);
        } else {
            last = error;
        }
    }
    // An error the caller already had is kept; only a clear rError receives the reason of the last
    // layout tried.
    if (rError.IsOK())
        rError = last;
    return false;
}

bool zccValue::IsSsnText(zpError& rError, const zpString& text, uint16_t exact)
{
    return IsSsnText(rError, text.GetText(), exact);
}

// With exact set, the text must be nine digits or eleven characters with '-' at 3 and 6. Otherwise
// the characters at 3 and 6 may be anything, the digit count is not tested, and masks 0 and 1 are
// a last way to match. The error parameter is not touched, so the answer is the return value
// alone.
bool zccValue::IsSsnText(zpError&, const char* text, uint16_t exact)
{
    text = Text(text);
    const size_t n = std::strlen(text);
    if (exact != 0) {
        if (n == 9)
            return IsAllDigits(text);
        // The dashes are tested before ZeroSeparators, which replaces whatever stands at 3 and 6
        // and would hide a wrong separator.
        return n == 11 && text[3] == '-' && text[6] == '-' && IsAllDigits(ZeroSeparators(text, {3, 6}, true).c_str());
    }
    if (IsAllDigits(text))
        return true;
    if (IsAllDigits(ZeroSeparators(text, {3, 6}, true).c_str()))
        return true;
    return MatchesMask(0, text) || MatchesMask(1, text);
}

bool zccValue::IsEinText(zpError& rError, const zpString& text, uint16_t exact)
{
    return IsEinText(rError, text.GetText(), exact);
}

// Works like IsSsnText with one separator at position 2, as in "12-3456789". The loose form falls
// back on masks 3 and 4, which FormatEin also uses for output.
bool zccValue::IsEinText(zpError&, const char* text, uint16_t exact)
{
    text = Text(text);
    const size_t n = std::strlen(text);
    if (exact != 0) {
        if (n == 9)
            return IsAllDigits(text);
        return n == 10 && text[2] == '-' && IsAllDigits(ZeroSeparators(text, {2}, true).c_str());
    }
    if (IsAllDigits(text))
        return true;
    if (IsAllDigits(ZeroSeparators(text, {2}, true).c_str()))
        return true;
    return MatchesMask(3, text) || MatchesMask(4, text);
}

bool zccValue::IsMaskedNumericText(zpError& rError, const zpString& text)
{
    return IsMaskedNumericText(rError, text.GetText());
}

// Accepts bare digits or one of four of the layouts that FormatMaskedNumeric can produce, so it
// takes both the stored form and those shown forms.
bool zccValue::IsMaskedNumericText(zpError&, const char* text)
{
    text = Text(text);
    return IsAllDigits(text) || MatchesMask(6, text) || MatchesMask(8, text) || MatchesMask(10, text) ||
           MatchesMask(9, text);
}

bool zccValue::IsKnownCardPrefix(zpError& rError, const zpString& text)
{
    return IsKnownCardPrefix(rError, text.GetText());
}

// Accepts a number that is still incomplete: an empty text passes, and so does a first digit that
// can still lead to a known prefix. For '6' the test grows with the length: "60", "601" and "6011"
// pass, "62" fails. Only leading characters are read, apart from the comparison with sixteen
// nines.
bool zccValue::IsKnownCardPrefix(zpError&, const char* text)
{
    text = Text(text);
    const size_t n = std::strlen(text);
    if (n == 0)
        return true;
    switch (text[0]) {
    case '3': return n == 1 || text[1] == '4' || text[1] == '7';
    case '4': return true;
    case '5': return n == 1 || (text[1] >= '1' && text[1] <= '5');
    case '6':
        return n == 1 || (n == 2 && StartsWith(text, "60")) || (n == 3 && StartsWith(text, "601")) ||
               (n >= 4 && StartsWith(text, "6011"));
    case '9':
        if (n == 1)
            return true;
        if (!IsDigit(text[1]))
            return false;
        if (n == 2)
            return true;
        // With a first '9' the third digit carries the card kind, the same digit CardTypeName
        // switches on, so "912" passes and "915" fails.
        if (text[2] >= '1' && text[2] <= '4')
            return true;
        return std::strcmp(text, "9999999999999999") == 0;
    default: return false;
    }
}

bool zccValue::HasValidCheckDigit(zpError& rError, const zpString& text)
{
    return HasValidCheckDigit(rError, text.GetText());
}

// Luhn sum from the right: every second digit is doubled and the sum must be a multiple of 10. For
// "18" the 8 counts as 8 and the 1 as 2, which makes 10 and passes. A text that starts with '9'
// passes without a sum, and a text with no digits has sum 0 and passes as well.
bool zccValue::HasValidCheckDigit(zpError&, const char* text)
{
    // Doubled digits with the two digits of a result above 9 added together: 7 becomes 14 and so
    // 5.
    static const int kDoubled[10] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9};
    text = Text(text);
    if (text[0] == '9')
        return true;
    int sum = 0;
    bool second = false;
    for (size_t i = std::strlen(text); i-- > 0;) {
        // Separators are passed over before second is flipped, so the alternation counts digits
        // and not characters.
        if (!IsDigit(text[i]))
            continue;
        const int d = text[i] - '0';
        sum += second ? kDoubled[d] : d;
        second = !second;
    }
    return sum % 10 == 0;
}

bool zccValue::CheckCardLayout(zpError& rError, const zpString& text)
{
    return CheckCardLayout(rError, text.GetText());
}

bool zccValue::CheckCardLayout(zpError& rError, const char* text)
{
    text = Text(text);
    // Masks 13 to 16 are the layouts ApplyCardMask picks for its nonzero styles. A text that fits
    // one of them is decided by its check digit alone.
    if (MatchesMask(13, text) || MatchesMask(14, text) || MatchesMask(15, text) || MatchesMask(16, text))
        return HasValidCheckDigit(rError, text);
    // Accepts groups of 4-4-4-4 here and 4-6-5 below, with '-' or a blank between them. Bare
    // digits come through ZeroSeparators unchanged and pass as well, so a number typed only in
    // part is accepted.
    if (IsAllDigits(ZeroSeparators(text, {4, 9, 14}, false).c_str()))
        return true;
    if (IsAllDigits(ZeroSeparators(text, {4, 11}, false).c_str()))
        return true;
    const size_t n = std::strlen(text);
    // An empty text fails IsAllDigits above and is accepted here.
    return n < 4 && (n == 0 || IsAllDigits(text));
}

bool zccValue::IsValidCardNumber(zpError& rError, const zpString& text)
{
    return IsValidCardNumber(rError, text.GetText());
}

// Bare numbers of full length, 16 digits or 15 with a leading '3', must pass the check digit; all
// other texts are judged by their layout. The prefix must be known in both cases. An empty text
// passes each step, so callers see it as valid.
bool zccValue::IsValidCardNumber(zpError& rError, const char* text)
{
    text = Text(text);
    const size_t n = std::strlen(text);
    bool pass;
    if (IsAllDigits(text) && (n == 16 || (n == 15 && text[0] == '3')))
        pass = HasValidCheckDigit(rError, text);
    else
        pass = CheckCardLayout(rError, text);
    return pass && IsKnownCardPrefix(rError, text);
}

bool zccValue::IsCardNumberLength(const zpString& text) { return IsCardNumberLength(text.GetText()); }

// Counts characters, not digits: a number in groups of four with three separators has 19
// characters and gives false.
bool zccValue::IsCardNumberLength(const char* text)
{
    text = Text(text);
    const size_t n = std::strlen(text);
    if (n == 15)
        return text[0] == '3';
    if (n == 16)
        return text[0] == '4' || text[0] == '5' || text[0] == '6' || (text[0] == '9' && IsDigit(text[1]));
    return false;
}

bool zccValue::StartsWithNineDigit(const zpString& text) { return StartsWithNineDigit(text.GetText()); }

// Only the first two characters are examined, but a text of fewer than three is refused, since the
// third is the one that tells the card kind.
bool zccValue::StartsWithNineDigit(const char* text)
{
    text = Text(text);
    return std::strlen(text) >= 3 && text[0] == '9' && IsDigit(text[1]);
}

const char* zccValue::CardTypeName(const zpString& text) { return CardTypeName(text.GetText()); }

// Follows the prefix ranges of IsKnownCardPrefix, but a lone '6' stays "Unknown" while a lone '3'
// or '5' already gets a name. For numbers starting with '9' the third digit picks the name, and a
// second character that is no digit gives an empty text instead of "Unknown".
const char* zccValue::CardTypeName(const char* text)
{
    text = Text(text);
    const size_t n = std::strlen(text);
    if (n == 0)
        return "Unknown";
    switch (text[0]) {
    case '3': return (n == 1 || text[1] == '4' || text[1] == '7') ? "American Express" : "Unknown";
    case '4': return "Visa";
    case '5': return (n == 1 || (text[1] >= '1' && text[1] <= '5')) ? "MasterCard" : "Unknown";
    case '6':
        return ((n == 2 && StartsWith(text, "60")) || (n == 3 && StartsWith(text, "601")) || StartsWith(text, "6011"))
                   ? "Discover"
                   : "Unknown";
    case '9':
        if (n <= 2)
            return "Unknown";
        if (!IsDigit(text[1]))
            return "";
        switch (text[2]) {
        case '1': return "American Express";
        case '2': return "Discover";
        case '3': return "MasterCard";
        case '4': return "Visa";
        default: return "Unknown";
        }
    default: return "Unknown";
    }
}

// ---- flags ----

uint8_t zccValue::ParseFlagText(const char* text, uint32_t position)
{
    // Reads from position up to the first character that stands for no flag. A position at or past
    // the end gives no flags, as happens when '~' is the last character.
    uint8_t flags = 0;
    text = Text(text);
    const size_t n = std::strlen(text);
    for (size_t i = position; i < n; ++i) {
        const uint8_t bit = FlagLetter(text[i]);
        if (bit == 0)
            break;
        flags |= bit;
    }
    return flags;
}

// The '~' is written even with no flag set, so a text made with a suffix has a marker at its end
// that SetFromText can search for from the right.
zpError zccValue::AppendFlagText(zpString& text, uint8_t flags)
{
    zpError error = text.AppendChar('~');
    if (error.IsOK() && (flags & kFlagEstimated) != 0)
        error = text.AppendChar('e');
    if (error.IsOK() && (flags & kFlagOverride) != 0)
        error = text.AppendChar('!');
    return error;
}

uint8_t zccValue::ParseLegacySuffix(zpString& text, uint8_t type)
{
    std::string s(text.GetText(), text.GetLength());
    size_t end = s.size();
    while (end > 0 && IsWhite(s[end - 1]))
        --end;
    const std::string trimmed = s.substr(0, end);
    uint8_t flags = 0;
    size_t cut = std::string::npos;
    if (type != kText) {
        if (EndsWith(trimmed, "est"))
            cut = end - 3;
        else if (EndsWith(trimmed, "e"))
            cut = end - 1;
        if (cut != std::string::npos)
            flags |= kFlagEstimated;
    }
    if (cut == std::string::npos) {
        // The three marks are tested before the single one, which would match too and cut only the
        // last of them.
        if (EndsWith(trimmed, "???"))
            cut = end - 3;
        else if (type != kText && EndsWith(trimmed, "?"))
            cut = end - 1;
    }
    if (cut != std::string::npos)
        text.Assign(s.substr(0, cut));
    return flags;
}

// ---- numbers ----

void zccValue::ParseNumber(zpError& rError, const zpString& text, zpFixPoint& out, uint8_t& flags, uint8_t type)
{
    if (rError.IsError())
        return;
    const uint16_t places = GetDecimalPlaces(type);
    // Limits whole and decimal digits to nine together, so the scaled value stays within 32 bits:
    // 999999999 rounded up is 1000000000, below INT32_MAX. With two places, seven whole digits are
    // allowed.
    const uint16_t maxIntegerDigits = static_cast<uint16_t>(9 - places);
    int64_t value = 0;
    uint16_t integerDigits = 0;
    uint16_t fractionDigits = 0;
    bool point = false;
    bool rounded = false;
    char sign = 0;
    int parentheses = 0;
    char letter = 0;
    const char* p = text.GetText();
    for (uint32_t i = 0; i < text.GetLength(); ++i) {
        char c = p[i];
        // After the point a blank counts as zero, so a text with blanked cents such as "123.  "
        // reads as 123.00. Before the point, blanks, tabs and commas are skipped; after it, a tab
        // or comma is an error.
        if (point && c == ' ')
            c = '0';
        if (!point && (c == ' ' || c == '\t' || c == ','))
            continue;
        if (IsDigit(c)) {
            const int d = c - '0';
            if (!point) {
                // Leading zeros are not counted, so "000000000012" stays within the digit limit.
                if (value == 0 && d == 0 && integerDigits == 0)
                    continue;
                if (integerDigits == maxIntegerDigits) {
                    rError = Raise(9, __LINE__);
                    out.Set(static_cast<int32_t>(value), fractionDigits);
                    return;
                }
                value = value * 10 + d;
                ++integerDigits;
            } else if (fractionDigits < places) {
                value = value * 10 + d;
                ++fractionDigits;
            } else if (!rounded) {
                // Only the first digit beyond the allowed places decides the rounding. With two
                // places "1,234.567" gives 123457, and "1.2349" gives 123. The sign is applied
                // later, so halves round away from zero.
                rounded = true;
                if (d >= 5)
                    value += 1;
            }
            continue;
        }
        // The cast is needed because toupper has undefined behavior for a negative char, which
        // bytes above 127 can be.
        const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (c == '.') {
            if (point) {
                rError = RaiseWithText(510, __LINE__, kMultipleDecimals, type, text.GetText(), "'");
                return;
            }
            point = true;
        } else if (c == '(' || c == ')' || c == '+' || c == '-' || u == 'M' || u == 'N' || u == 'P') {
            // The first sign character counts, wherever it stands in the text, so "5-" is read as
            // minus 5. Parentheses are counted separately, whatever sign came first.
            if (sign == 0)
                sign = u;
            if (c == '(' || c == ')')
                ++parentheses;
        } else if (c == '?' || u == 'A' || u == 'E' || u == 'S' || u == 'T' || u == 'U') {
            if (letter == 0)
                letter = u;
        } else {
            rError = RaiseWithText(510, __LINE__, kNotANumber, type, text.GetText(), "'");
            return;
        }
    }
    // Only the first of these letters counts, so "est" is read as 'E'. 'A' sets no flag; '?' and
    // 'U' set the override flag on top of the estimated one.
    if (letter != 0 && letter != 'A') {
        flags |= kFlagEstimated;
        if (letter == '?' || letter == 'U')
            flags |= kFlagOverride;
    }
    bool negative = sign == '(' || sign == ')' || sign == '-' || sign == 'M' || sign == 'N';
    // A single parenthesis is not a negative amount: "(5)" gives -5 but "(5" gives 5.
    if (parentheses == 1)
        negative = false;
    if (negative)
        value = -value;
    // The limit applies to whole units, so the decimals that were read are divided away first; a
    // limit of 0 means none. When the limit is exceeded, out is still set along with error 9.
    int64_t integerPart = value < 0 ? -value : value;
    for (uint16_t k = 0; k < fractionDigits; ++k)
        integerPart /= 10;
    const uint32_t limit = IntegerLimit(type);
    if (limit != 0 && integerPart > limit)
        rError = Raise(9, __LINE__);
    out.Set(static_cast<int32_t>(value), fractionDigits);
}

namespace {
// FormatFixedInto for places past the work buffer: the text laid out forwards.
size_t FormatFixedLong(char* buffer, size_t size, int32_t value, int16_t places, bool parentheses, bool grouping,
                       bool dropLeadingZero)
{
    // The digits, lowest first, of the magnitude (INT32_MIN's too).
    char digits[10];
    size_t count = 0;
    // The test for count == 0 makes the value 0 yield one digit.
    for (uint64_t magnitude = value < 0 ? uint64_t(-int64_t(value)) : uint64_t(value); count == 0 || magnitude != 0;
         magnitude /= 10)
        digits[count++] = char('0' + magnitude % 10);
    // With a point (places is positive here) at least one whole digit: zeros in front up to places + 1.
    const size_t total = std::max(count, size_t(places) + 1);
    const size_t wholeCount = total - size_t(places);
    // Counts the sign or both parentheses, the digits, the commas and the point. For -5 with 25
    // places that is 1 + 26 + 0 + 1 = 28.
    const size_t length =
        (value < 0 ? (parentheses ? 2 : 1) : 0) + total + (grouping ? (wholeCount - 1) / 3 : 0) + 1;
    // Nothing is written when the buffer is too small; the return value tells the caller how much
    // to allocate.
    if (length > size)
        return length;
    char* p = buffer;
    if (value < 0)
        *p++ = parentheses ? '(' : '-';
    size_t k = 0;
    // Digits before the next comma: the leading group is the short one.
    size_t group = grouping ? (wholeCount - 1) % 3 + 1 : wholeCount;
    for (; k < wholeCount; ++k) {
        if (group == 0) {
            *p++ = ',';
            group = 3;
        }
        --group;
        *p++ = k < total - count ? '0' : digits[total - 1 - k];
    }
    *p++ = '.';
    // Positions not covered by real digits are filled with '0'. With value 5 and 25 places, the
    // total is 26 and the first 25 positions are zeros.
    for (; k < total; ++k)
        *p++ = k < total - count ? '0' : digits[total - 1 - k];
    if (value < 0 && parentheses)
        *p++ = ')';
    if (dropLeadingZero && length >= 2 && buffer[0] == '0' && buffer[1] == '.') {
        std::memmove(buffer, buffer + 1, length - 1);
        return length - 1;
    }
    return length;
}
}  // namespace

// Returns the length of the text and writes no terminating zero. A result above size means that
// nothing was written. Negative places leave out the point, and 0 places keep it at the end: 1234
// gives "1234" for -1 and "1234." for 0. With grouping and two places, 1234567 becomes
// "12,345.67".
size_t zccValue::FormatFixedInto(char* buffer, size_t size, int32_t value, int16_t places, bool parentheses,
                                 bool grouping, bool dropLeadingZero)
{
    // The text written backwards into a work buffer: closing parenthesis, places, point, whole
    // digits with their commas (at least one with a point), sign. Longer places take the long road.
    constexpr int16_t kMaxShortPlaces = 24;
    if (places > kMaxShortPlaces)
        return FormatFixedLong(buffer, size, value, places, parentheses, grouping, dropLeadingZero);
    // Large enough for the longest parts together: 24 places, the point, ten digits, three commas
    // and two parentheses make 40 of the 48 bytes.
    char work[kMaxShortPlaces + 24];
    char* const end = work + sizeof work;
    char* p = end;
    const bool negative = value < 0;
    // Negating as unsigned also works for INT32_MIN, whose magnitude 2147483648 does not fit an
    // int32_t.
    uint32_t magnitude = negative ? uint32_t(0) - uint32_t(value) : uint32_t(value);
    if (negative && parentheses)
        *--p = ')';
    if (places >= 0) {
        for (int16_t k = 0; k < places; ++k) {
            *--p = char('0' + magnitude % 10);
            magnitude /= 10;
        }
        *--p = '.';
    }
    // The digit is written before the test for zero, so 5 with two places gets its zero in front
    // of the point: "0.05". A comma is written only once a further digit is sure to follow, so
    // none can lead the text.
    for (unsigned group = 0;; ++group) {
        if (grouping && group == 3) {
            *--p = ',';
            group = 0;
        }
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
        if (magnitude == 0)
            break;
    }
    if (negative)
        *--p = parentheses ? '(' : '-';
    size_t length = size_t(end - p);
    // The whole text must fit before a leading zero is dropped from it.
    if (length > size)
        return length;
    // Only a text that begins with the zero is shortened: "0.05" becomes ".05", while "-0.05"
    // stays as it is.
    if (dropLeadingZero && length >= 2 && p[0] == '0' && p[1] == '.') {
        ++p;
        --length;
    }
    std::memcpy(buffer, p, length);
    return length;
}

zpError zccValue::FormatFixed(zpString& out, int32_t value, int16_t places, bool parentheses, bool grouping,
                              bool dropLeadingZero)
{
    char small[48];
    size_t length = FormatFixedInto(small, sizeof small, value, places, parentheses, grouping, dropLeadingZero);
    if (length <= sizeof small)
        return out.Assign(small, length);
    std::unique_ptr<char[]> large(new char[length]);
    // length is taken again because the first call reports the size before a leading zero is
    // dropped, and the second may write one character less.
    length = FormatFixedInto(large.get(), length, value, places, parentheses, grouping, dropLeadingZero);
    return out.Assign(large.get(), length);
}

// ---- setting from text ----

void zccValue::SetFromText(zpError& rError, uint8_t type, const char* text, uint16_t suffix, uint16_t keepDateText,
                           uint16_t table)
{
    if (rError.IsError())
        return;
    // A plain text kept as it stands needs no working copy: no control
    // character to strip, no character outside the code page, no suffix.
    const char* source = Text(text);
    // Only types stored as plain text take this way; with a suffix to read or a date to parse, the
    // text has to be changed or examined first.
    if (suffix == 0 && (type == 7 || (keepDateText != 0 && type >= 4 && type <= 6))) {
        bool high = false;
        const uint32_t plainLength = PlainTextLength(source, high);
        if (source[plainLength] == 0 && !(high && HasInvalidCp1252Chars(source))) {
            SetPlainText(rError, type, source, plainLength, table);
            return;
        }
    }
    zpString copy;
    rError = copy.Assign(source);
    if (rError.IsError())
        return;
    copy.StripControlChars();
    if (HasInvalidCp1252Chars(copy.GetText())) {
        Cp1252OptionMap options = GetCp1252Options();
        // Option 0 decides about characters outside the code page: off, the text is refused with
        // error 1300; on, they are removed and the rest is used.
        if (GetCp1252Option(options, 0) == 0) {
            rError = Raise(1300, __LINE__, ContextText(type, Text(text)).GetText());
            return;
        }
        copy.Assign(StripInvalidCp1252Chars(copy.GetText()));
    }
    uint8_t suffixFlags = 0;
    if (suffix != 0) {
        // The search runs from the right because the suffix is last, so a '~' inside the text
        // itself survives when a real suffix follows it. The older endings are tried only when
        // there is no '~'.
        const int32_t tilde = [&]() {
            for (int32_t i = static_cast<int32_t>(copy.GetLength()); i-- > 0;)
                if (copy.GetAt(static_cast<uint32_t>(i)) == '~')
                    return i;
            return int32_t(-1);
        }();
        if (tilde >= 0) {
            suffixFlags = ParseFlagText(copy.GetText(), static_cast<uint32_t>(tilde + 1));
            copy.Delete(static_cast<uint32_t>(tilde), copy.GetLength() - 1);
        } else {
            suffixFlags = ParseLegacySuffix(copy, type);
        }
    }
    const uint8_t oldType = mType;
    const uint32_t oldData = GetData();
    // The type must be set before the parsers run: ParseChoice, ParseDateText and ParseSsnEin
    // choose their rules by mType. The old type and data are kept to undo or release what was
    // held.
    mType = type;
    zpError error(0);
    switch (type) {
    case 1:
    case 2:
    case 3: ParseChoice(error, copy); break;
    case 4:
    case 5:
    case 6:
        if (keepDateText != 0)
            SetString(error, copy, table);
        else
            ParseDateText(error, copy, table);
        break;
    case 7: SetString(error, copy, table); break;
    case 8:
    case 9: ParseSsnEin(error, copy, table); break;
    case 10:
    case 22: ParseInteger(error, copy); break;
    case 21: ParseMaskedNumeric(error, copy, table); break;
    case 24: ParseCardNumber(error, copy, table); break;
    default:
        if (type >= 11 && type <= 20) {
            zpFixPoint number;
            // Letters such as 'E' or '?' in the number set bits directly in mFlags, in addition to
            // those from the suffix.
            ParseNumber(error, copy, number, mFlags, type);
            if (error.IsOK())
                SetFromFixPoint(error, type, number, table);
        }
        break;
    }
    // 223 is every bit but 32, so a suffix cannot set that one.
    mFlags |= suffixFlags & 223;
    const bool storedText = IsHandleTypeCode(type) && GetData() != oldData && GetData() != kNoText;
    // Error 1 on a date type with its text stored is not undone: ParseDateText keeps a text made
    // of digits that is no date and reports it, and the caller gets both the value and the error.
    if (error.IsError() && !(error.GetCode() == 1 && storedText && type >= 4 && type <= 6)) {
        // The word as it was; a text slot taken on the way is given back.
        if (storedText) {
            zccValue taken;
            taken.mType = type;
            taken.StoreData(GetData());
        }
        StoreData(oldData);
        rError = error;
        return;
    }
    // The previous text is given back unless it is the one now held.
    if (IsHandleTypeCode(oldType) && oldData != GetData()) {
        zccValue previous;
        previous.mType = oldType;
        previous.StoreData(oldData);
    }
    if (error.IsError())
        rError = error;
}

// For the types that come here, a number other than 0 is stored as it is, but kBoolean turns it
// into 1. A text that converts to 0 is searched for a leading 'X' or 'x' after white space, so "
// x" gives 1 and "no" stays 0.
void zccValue::ParseChoice(zpError& rError, const zpString& text)
{
    StoreData(0);
    zpString copy(text);
    if (copy.ToInt() == 0) {
        const char* p = copy.GetText();
        while (IsWhite(*p))
            ++p;
        if (*p == 'X' || *p == 'x')
            StoreData(1);
        return;
    }
    if (mType == kBoolean) {
        StoreData(1);
        return;
    }
    ParseInteger(rError, copy);
}

void zccValue::ParseInteger(zpError& rError, const zpString& text)
{
    // Estimation letters are read but not kept.
    zpFixPoint number;
    uint8_t ignored = 0;
    ParseNumber(rError, text, number, ignored, kNumber);
    // Data is changed only after a successful parse; a fraction was already rounded by
    // ParseNumber.
    if (rError.IsOK())
        StoreData(static_cast<uint32_t>(number.GetScaledValue(0)));
}

void zccValue::ParseDateText(zpError& rError, const zpString& text, uint16_t table)
{
    zpString normal;
    bool isDate = false;
    // Dates are stored in one normal style, 7 for kMonth and 1 otherwise. FormatDate returns text
    // of these styles without work, so the numbers have to agree in both places.
    const zpError reformatted = ReformatDateText(text, mType, mType == kMonth ? 7 : 1, normal, isDate);
    if (!isDate) {
        // A text that is no date is stored as typed. The text is stored before the error is
        // raised, since SetFromText keeps it only if it finds new data. Words give no error; a
        // text with nothing but digits among its letters and digits gives error 1.
        SetString(rError, text, table);
        if (rError.IsError())
            return;
        zpString letters(text);
        letters.StripNonAlnum(false);
        if (IsAllDigits(letters))
            rError = Raise(1, __LINE__);
        return;
    }
    rError = reformatted;
    if (rError.IsOK())
        SetString(rError, normal, table);
}

void zccValue::ParseSsnEin(zpError& rError, zpString& text, uint16_t table)
{
    text.TrimRight();
    zpError check(0);
    // Uses the loose check, so other separators are accepted and replaced by the normal layout.
    // Text that fails is stored as typed, without an error.
    if (mType == kSSN ? IsSsnText(check, text, 0) : IsEinText(check, text, 0)) {
        text.StripNonDigits();
        ApplyMask(rError, mType == kSSN ? 1 : 4, text);
    }
    SetString(rError, text, table);
}

void zccValue::ParseMaskedNumeric(zpError& rError, zpString& text, uint16_t table)
{
    // Only digits are kept; the layout is chosen by style when the value is shown.
    text.StripNonDigits();
    SetString(rError, text, table);
}

void zccValue::ParseCardNumber(zpError& rError, zpString& text, uint16_t table)
{
    const bool test = text == "9" || (text.GetAt(0) == '9' && IsDigit(text.GetAt(1)));
    text.TrimRight();
    zpError check(0);
    // For numbers starting with '9' and for values flagged kFlagNoCardCheck, only the digit count,
    // at most 16, and the prefix are tested. Shorter numbers pass if their prefix is known.
    if (test || (mFlags & kFlagNoCardCheck) != 0) {
        zpString digits(text);
        digits.StripNonDigits();
        bool pass;
        if (digits.GetLength() > 16)
            pass = false;
        else if (digits.GetLength() == 16)
            pass = digits == "9999999999999999" || IsKnownCardPrefix(check, digits);
        else
            pass = IsKnownCardPrefix(check, digits);
        if (!pass) {
            rError = Raise(602, __LINE__, ContextText(kCreditCard, text.GetText()).GetText());
            return;
        }
        text = digits;
    } else {
        if (!IsValidCardNumber(check, text)) {
            rError = Raise(602, __LINE__, ContextText(kCreditCard, text.GetText()).GetText());
            return;
        }
        text.StripNonDigits();
    }
    // The flag goes on as plainLayout, so an unchecked number gets the 16-digit mask even if it
    // starts with 34 or 37. CheckAndLayOutCard passes the same flag for output.
    ApplyCardMask(rError, text, 0, (mFlags & kFlagNoCardCheck) != 0 ? 1 : 0, 0);
    SetString(rError, text, table);
}

void zccValue::ApplyCardMask(zpError& rError, zpString& text, uint16_t style, uint8_t plainLayout, uint8_t hidden)
{
    if (rError.IsError())
        return;
    const char* t = text.GetText();
    // Decides by the leading digits, so the caller must have removed the separators. A lone "3"
    // gets the 15-digit mask and "35" the 16-digit one.
    const bool fifteen = plainLayout == 0 && (text == "3" || StartsWith(t, "34") || StartsWith(t, "37"));
    uint16_t mask;
    // hidden outranks style. In each pair of masks the even number is the one for 15 digits.
    if (hidden != 0)
        mask = fifteen ? 20 : 19;
    else if (style == 0)
        mask = fifteen ? 12 : 11;
    else if (style == 2)
        mask = fifteen ? 16 : 15;
    else
        mask = fifteen ? 14 : 13;
    ApplyMask(rError, mask, text);
}

// ---- text forms ----

void zccValue::GetText(zpError& rError, zpString& out, uint16_t mode) const
{
    uint16_t style = 0;
    // Styles 1 and 7 are those in which ParseDateText stores a date or a month, so mode 3 gives
    // back the stored text.
    if (mode == 3)
        style = mType == kDate ? 1 : mType == kMonth ? 7 : 0;
    Format(rError, out, mode, style);
}

void zccValue::Format(zpError& rError, zpString& out, uint16_t mode, uint16_t style) const
{
    if (rError.IsError())
        return;
    // The mode sets three switches at once: 0 and 2 add the flag suffix, 3 and 5 leave out the
    // commas, and 5 drops the cents. The style then refines the result per type.
    const bool grouping = mode == 0 || mode == 1 || mode == 2 || mode == 4;
    const bool keepCents = mode <= 4;
    const bool suffix = mode == 0 || mode == 2;
    out.Clear();
    zpError error(0);
    switch (mType) {
    case 1:
    case 2: error = out.AssignInt(static_cast<int32_t>(GetData())); break;
    case 3:
        if (mode == 5)
            error = out.Assign(GetData() != 0 ? "true" : "false");
        else if (GetData() != 0)
            error = out.Assign("X");
        break;
    case 4:
    case 5:
    case 6: FormatDate(error, out, style); break;
    case 7: FormatTextStyle(error, out, style); break;
    case 8:
        if (mode == 0)
            ReadText(error, out);
        else
            FormatSsn(error, out, mode == 5 ? 2 : style);
        break;
    case 9:
        if (mode == 0)
            ReadText(error, out);
        else
            FormatEin(error, out, mode == 5 ? 2 : style);
        break;
    case 10:
    case 22: FormatInteger(error, out, grouping); break;
    case 11: {
        FormatMoney(error, out, grouping && style != 1, keepCents, suffix);
        // Mode 5 gives whole units without a point: 12345 is rounded to 12395, written as "123.
        // ", loses its point here and its blanks in the TrimRight below, and ends as "123".
        if (mode == 5 && error.IsOK()) {
            zpString points(out);
            error = points.StripChars(".");
            out = points;
        }
        break;
    }
    case 12: FormatWholeMoney(error, out, grouping && style != 1 && style != 2, mode != 5 && style != 2); break;
    case 21:
        if (mode == 3)
            ReadText(error, out);
        else
            FormatMaskedNumeric(error, out, style);
        break;
    case 24:
        if (mode == 1)
            FormatCardNumber(error, out, style);
        else if (mode == 4)
            FormatCardNumberMasked(error, out, style);
        else
            ReadText(error, out);
        break;
    default:
        if (mType >= 13 && mType <= 20)
            error = FormatFixed(out, static_cast<int32_t>(GetData()), static_cast<int16_t>(GetDecimalPlaces(mType)),
                                false, grouping, style == 1);
        break;
    }
    if (error.IsError()) {
        rError = error;
        return;
    }
    // Text values keep their trailing blanks, which are part of the content. The suffix is added
    // afterwards, so no blank is left between a number and its '~'.
    if (mType != kText)
        out.TrimRight();
    if (suffix)
        rError = AppendFlagText(out, mFlags);
}

void zccValue::WriteText(zpError& rError, zosStream& stream, uint16_t style) const
{
    if (rError.IsError())
        return;
    zpString text;
    Format(rError, text, 0, style);
    if (rError.IsError())
        return;
    stream << text.GetText();
    const zpError status = stream.GetStatus();
    if (status.IsError())
        rError = status;
}

void zccValue::FormatMoney(zpError& rError, zpString& out, bool grouping, bool keepCents, bool suffix) const
{
    int64_t data = static_cast<int32_t>(GetData());
    // Adding half a unit away from zero and then blanking the cents rounds to whole units: 12350
    // becomes 12400. The sum is made in 64 bits because it can pass INT32_MAX; the clamp below
    // brings it back into range.
    if (!keepCents)
        data += data >= 0 ? 50 : -50;
    if (data > INT32_MAX || data < -INT32_MAX)
        data = data > 0 ? INT32_MAX : -INT32_MAX;
    std::string text;
    {
        zpString fixed;
        rError = FormatFixed(fixed, static_cast<int32_t>(data), 2, false, grouping, false);
        if (rError.IsError())
            return;
        text = fixed.GetText();
    }
    const size_t point = text.find('.');
    if (!keepCents && point != std::string::npos) {
        // The cents become blanks instead of being removed, so the text keeps its width.
        for (size_t i = point + 1; i < text.size() && i <= point + 2; ++i)
            text[i] = ' ';
    }
    // An estimated amount shown with its suffix loses its cents but keeps the point, and is not
    // rounded: 12399 gives "123.".
    if ((mFlags & kFlagEstimated) != 0 && suffix && point != std::string::npos)
        text.erase(point + 1, 2);
    rError = out.Assign(text);
}

void zccValue::FormatWholeMoney(zpError& rError, zpString& out, bool grouping, bool keepPoint) const
{
    rError = FormatFixed(out, static_cast<int32_t>(GetData()), 0, false, grouping, false);
    if (rError.IsError())
        return;
    if (keepPoint) {
        // FormatFixed with 0 places already ends the text with a point, so the test prevents a
        // second one.
        if (out.GetAt(out.GetLength() - 1) != '.')
            rError = out.AppendChar('.');
    } else {
        rError = out.StripChars(".");
    }
}

void zccValue::FormatInteger(zpError& rError, zpString& out, bool grouping) const
{
    // Places of -1 leave out the point, which 0 would still write.
    rError = FormatFixed(out, static_cast<int32_t>(GetData()), -1, false, grouping, false);
}

void zccValue::FormatTextStyle(zpError& rError, zpString& out, uint16_t style) const
{
    ReadText(rError, out);
    if (rError.IsOK())
        rError = ApplyTextStyle(out, style);
}

zpError zccValue::ApplyTextStyle(zpString& text, uint16_t style)
{
    zpError error(0);
    // Styles that strip and also convert to capitals go on to the second step only if the first
    // succeeded. An unlisted style leaves the text unchanged.
    switch (style) {
    case 1: error = text.StripNonAlpha(true); break;
    case 2: error = text.MakeUpper(); break;
    case 3:
        error = text.StripNonAlpha(true);
        if (error.IsOK())
            error = text.MakeUpper();
        break;
    case 4:
        error = text.StripNonAlnum(true);
        if (error.IsOK())
            error = text.MakeUpper();
        break;
    case 5: error = text.StripNonAlpha(false); break;
    case 6:
        error = text.StripNonAlpha(false);
        if (error.IsOK())
            error = text.MakeUpper();
        break;
    default: break;
    }
    return error;
}

void zccValue::FormatDate(zpError& rError, zpString& out, uint16_t style) const
{
    zpString text;
    ReadText(rError, text);
    if (rError.IsError())
        return;
    if (((mType == kDate || mType == kDay) && style == 1) || (mType == kMonth && style == 7) || text.IsEmpty()) {
        out = text;
        return;
    }
    InputFormat_t layout = kPunctMDY;
    zpError check(0);
    if (!IsDateText(check, text, mType, layout, 0)) {
        // Error 1 only says that the text is no date, which is a legal stored value and is shown
        // as it stands; other errors are passed on.
        if (check.IsError() && check.GetCode() != 1)
            rError = check;
        out = text;
        return;
    }
    bool isDate = false;
    const zpError reformatted = ReformatDateText(text, mType, static_cast<int8_t>(style), out, isDate);
    if (!isDate) {
        out = text;
        return;
    }
    rError = reformatted;
}

// isDate tells the caller how to read the returned error: when false it is the reason no layout
// matched, when true it comes from parsing or formatting a text that did match.
zpError zccValue::ReformatDateText(const zpString& text, uint8_t type, int8_t style, zpString& out, bool& isDate)
{
    isDate = false;
    InputFormat_t layout = kPunctMDY;
    zpError error(0);
    // Type 0 allows all layouts, whatever the value's own type. Month-year layouts are tried
    // before month-day ones, so they are left out for kDay, where "12/05" could otherwise be taken
    // for a month and a year.
    if (!IsDateText(error, text, 0, layout, type == kDay ? 1 : 0))
        return error;
    isDate = true;
    if (IsMonthDayLayout(layout))
        zpDefaultDateYear = 1984;
    zpDate date(0);
    // Parsed once more because IsDateText hands back only the layout, not the date.
    error = date.Parse(text.GetText(), layout);
    if (error.IsOK())
        error = FormatTemplateDate(date, out, type, style);
    return error;
}

void zccValue::FormatSsn(zpError& rError, zpString& out, uint16_t style) const
{
    // Nine digits, bare or with a separator after the third and the fifth (as a number is
    // stored), are laid out where they lie: the text the check, strip and mask below give.
    const char* stored = nullptr;
    uint32_t length = 0;
    GetHandleStringView(rError, stored, length);
    char digits[9];
    if (stored != nullptr && NineSsnDigits(stored, length, digits)) {
        // The style groups must match the mask choice at the end of this method: 2 and 5 bare
        // digits, 1 and 4 with '/', the rest with '-'. Otherwise the same number would look
        // different depending on the way it took.
        if (style == 2 || style == 5) {
            rError = out.Assign(digits, sizeof digits);
            return;
        }
        const char separator = style == 1 || style == 4 ? '/' : '-';
        const char shown[11] = {digits[0], digits[1], digits[2], separator, digits[3], digits[4],
                                separator, digits[5], digits[6], digits[7], digits[8]};
        rError = out.Assign(shown, sizeof shown);
        return;
    }
    ReadText(rError, out);
    zpError check(0);
    // A stored text that is no identification number is shown unchanged and without an error,
    // since ParseSsnEin stores such text too.
    if (rError.IsError() || !IsSsnText(check, out, 0))
        return;
    out.StripNonDigits();
    ApplyMask(rError, (style == 1 || style == 4) ? 0 : (style == 2 || style == 5) ? 2 : 1, out);
}

void zccValue::FormatEin(zpError& rError, zpString& out, uint16_t style) const
{
    ReadText(rError, out);
    zpError check(0);
    if (rError.IsError() || !IsEinText(check, out, 0))
        return;
    out.StripNonDigits();
    // Mask 4 is the layout ParseSsnEin stores, so it is the one used for styles other than 1 and
    // 2.
    ApplyMask(rError, style == 1 ? 3 : style == 2 ? 5 : 4, out);
}

void zccValue::FormatMaskedNumeric(zpError& rError, zpString& out, uint16_t style) const
{
    ReadText(rError, out);
    if (rError.IsError())
        return;
    zpError check(0);
    // The check runs for style 0 too, so a text that fits none of the accepted forms is an error
    // even if no mask would be applied.
    if (!IsMaskedNumericText(check, out)) {
        // The stored text may be an identification number in the wrong layout.
        rError = Raise(510, __LINE__, ContextText(mType, out.GetText()).GetText());
        return;
    }
    if (style == 0)
        return;
    out.StripNonDigits();
    uint16_t mask;
    switch (style) {
    case 1: mask = 6; break;
    case 4: mask = 7; break;
    case 2: mask = 8; break;
    case 5: mask = 9; break;
    case 3: mask = 10; break;
    default: mask = 0; break;
    }
    ApplyMask(rError, mask, out);
}

void zccValue::FormatCardNumber(zpError& rError, zpString& out, uint16_t style) const
{
    ReadText(rError, out);
    // An empty value is shown as empty, without a check or a mask.
    if (rError.IsError() || out.IsEmpty())
        return;
    CheckAndLayOutCard(rError, out, style, 0);
}

void zccValue::FormatCardNumberMasked(zpError& rError, zpString& out, uint16_t style) const
{
    ReadText(rError, out);
    if (rError.IsError())
        return;
    // A text without the length and first digit of a complete card number is laid out by
    // FormatCardNumber, with the ordinary masks for the style.
    if (!IsCardNumberLength(out)) {
        FormatCardNumber(rError, out, style);
        return;
    }
    CheckAndLayOutCard(rError, out, style, 1);
}

void zccValue::CheckAndLayOutCard(zpError& rError, zpString& out, uint16_t style, uint8_t hidden) const
{
    const uint8_t unchecked = (mFlags & kFlagNoCardCheck) != 0 ? 1 : 0;
    zpError check(0);
    // Values flagged kFlagNoCardCheck skip the check, as they did in ParseCardNumber; without
    // this, a number accepted there could not be shown.
    if (unchecked == 0 && !IsValidCardNumber(check, out)) {
        rError = Raise(602, __LINE__, ContextText(kCreditCard, out.GetText()).GetText());
        return;
    }
    // ApplyCardMask looks at the leading digits and lays out the bare number, so the stored
    // separators have to go first.
    out.StripNonDigits();
    ApplyCardMask(rError, out, style, unchecked, hidden);
}
