// The whole of zpDisplayMask and zpTextRef.

#include "Src/Low/P/Primary/pDispMask.h"

#include <cstring>
#include <string>

namespace {

// Turns raw values into display form and recognises texts already in that form, driven by a table
// of mask texts. SetMask copies a row's text into the string that zpDisplayMask derives from, and
// its fill settings into fields. Apply and Matches then walk that text with a second position in
// the value, which moves only when a mask character uses up a value character. zpTextRef stands
// apart: its operators all rest on CompareText.
struct MaskEntry {
    const char* text;
    char fill;
    uint16_t side;
};

// A row's position is the index callers pass to SetMask, so reordering rows changes what existing
// indexes mean. A fill of 0 turns padding off.
const MaskEntry kMasks[zpDisplayMask::kMaskCount] = {
    {"   /  /    ", '0', zpDisplayMask::kFillAtEnd},          // social security number
    {"   -  -    ", '0', zpDisplayMask::kFillAtEnd},
    {"         ", '0', zpDisplayMask::kFillAtEnd},
    {"  /       ", '0', zpDisplayMask::kFillAtEnd},           // employer identification number
    {"  -       ", '0', zpDisplayMask::kFillAtEnd},
    {"         ", '0', zpDisplayMask::kFillAtEnd},
    {"     -    ", ' ', zpDisplayMask::kFillAtEnd},           // postal code with extension
    {"         ", ' ', zpDisplayMask::kFillAtEnd},
    {"(   )_   -    ", '0', zpDisplayMask::kFillAtFront},     // telephone numbers
    {"(   )       ", '0', zpDisplayMask::kFillAtFront},
    {"    ", '0', zpDisplayMask::kFillAtFront},
    {"                ", 0, zpDisplayMask::kFillAtEnd},       // card numbers
    {"               ", 0, zpDisplayMask::kFillAtEnd},
    {"    -    -    -    ", 0, zpDisplayMask::kFillAtEnd},
    {"    -      -     ", 0, zpDisplayMask::kFillAtEnd},
    {"    _    _    _    ", 0, zpDisplayMask::kFillAtEnd},
    {"    _      _     ", 0, zpDisplayMask::kFillAtEnd},
    {"************    ", 0, zpDisplayMask::kFillAtEnd},       // only the last four shown
    {"************    ", 0, zpDisplayMask::kFillAtEnd},
    {"************    ", 0, zpDisplayMask::kFillAtEnd},
    {"***********    ", 0, zpDisplayMask::kFillAtEnd},
};

// A fixed list, independent of the locale and valid for negative char values, which std::isspace
// does not accept.
bool IsWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

zpDisplayMask::zpDisplayMask(zpError& rError, uint16_t index)
{
    if (rError.IsError())
        return;
    rError = SetMask(index);
}

zpError zpDisplayMask::SetMask(uint16_t index)
{
    if (index >= kMaskCount)
        return zpError(6);
    // The text comes first because it is the step that can fail; the fill settings then still
    // belong to the old mask.
    const zpError error = Assign(kMasks[index].text);
    if (error.IsError())
        return error;
    mFillChar = kMasks[index].fill;
    mFillSide = kMasks[index].side;
    return zpError(0);
}

void zpDisplayMask::Apply(zpError& rError, zpString& value) const
{
    if (rError.IsError())
        return;
    const std::string mask(GetText(), GetLength());
    std::string filled(value.GetText(), value.GetLength());
    const size_t places = CountChar(' ');
    // Only short values are padded: "5551234" under the first telephone mask becomes "0005551234"
    // and shows as "(000) 555-1234".
    if (mFillChar != 0 && filled.size() < places) {
        const std::string padding(places - filled.size(), mFillChar);
        filled = mFillSide == kFillAtEnd ? filled + padding : padding + filled;
    }
    const long n = static_cast<long>(filled.size());
    long blanks = 0;
    for (char c : filled)
        blanks += c == ' ' ? 1 : 0;

    std::string shown;
    long j = -1;  // before the first value character
    for (char m : mask) {
        // Stops before separators that would have nothing behind them. "12345" under the postal
        // mask is padded to nine characters with 4 blanks; after the 5 no more than those 4
        // remain, so the hyphen is not written.
        if (n - 1 - j <= blanks)
            break;  // what is left of the value is only its blanks
        if (m == ' ') {
            ++j;
            if (j < n)
                shown.push_back(filled[static_cast<size_t>(j)]);
        } else if (m == '*') {
            // The hidden character is still used up, so a 16-digit card number ends with its own
            // last four digits.
            shown.push_back('*');
            ++j;
        } else if (m == '_') {
            shown.push_back(' ');
        } else {
            shown.push_back(m);
            // Lets an already formatted value pass through unchanged: "123-45-6789" does not get
            // its hyphens twice.
            if (j + 1 < n && filled[static_cast<size_t>(j + 1)] == m)
                ++j;  // the value already holds this separator
        }
    }
    zpString result;
    const zpError error = result.Assign(shown);
    if (error.IsError()) {
        rError = error;
        return;
    }
    value = result;
}

// Reads rError but does not set it, so a 0 can also mean that an earlier error was present.
uint16_t zpDisplayMask::Matches(zpError& rError, const char* value, bool digitsOnly) const
{
    if (rError.IsError())
        return 0;
    std::string text = value != nullptr ? value : "";
    size_t first = 0;
    while (first < text.size() && IsWhite(text[first]))
        ++first;
    size_t last = text.size();
    while (last > first && IsWhite(text[last - 1]))
        --last;
    text = text.substr(first, last - first);
    // Equal length is required before any character is compared, so a raw "123456789" does not fit
    // a mask with hyphens.
    if (text.size() != GetLength())
        return 0;
    size_t k = 0;
    for (uint32_t i = 0; i < GetLength(); ++i) {
        const char m = GetAt(i);
        const char c = k < text.size() ? text[k] : '\0';
        if (m == ' ') {
            if (digitsOnly && c != '\0' && !(c >= '0' && c <= '9'))
                return 0;
            ++k;
        } else if (m == '_') {
            if (c == ' ')
                ++k;  // otherwise the next mask position reads c again
        } else {
            // An asterisk is literal here: a hidden card number matches by its asterisks, not by
            // digits in their place.
            if (c != m)
                return 0;
            ++k;
        }
    }
    return 1;
}

zpError zpTextRef::GetText(zpString& out) const
{
    if (mText == nullptr) {
        out.Clear();
        return zpError(0);
    }
    return out.Assign(mText);
}

int zpTextRef::CompareText(const char* a, const char* b) noexcept
{
    // Null is sorted out before strcmp, which requires two real strings.
    const bool aEmpty = a == nullptr || *a == '\0';
    const bool bEmpty = b == nullptr || *b == '\0';
    if (aEmpty && bEmpty)
        return 0;
    if (aEmpty)
        return -1;
    if (bEmpty)
        return 1;
    const int r = std::strcmp(a, b);  // strcmp compares as unsigned char
    // strcmp promises only a sign, so the result is reduced to -1, 0 or 1.
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}
