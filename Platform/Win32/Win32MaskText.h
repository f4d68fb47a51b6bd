// MaskDigitRuns: the one step every error, log and message text goes through.
//
// A text the library makes may quote a value from anywhere: a field's input,
// a key, a parser's report. Whatever the field's type, a run of 9 or more
// digits (an SSN, EIN, card or account number, written with or without
// separators) keeps only its last four digits; the others become 'X'. The
// separators stay, so "123-45-6789" reads "XXX-XX-6789". The mask works in
// place, never allocates and never throws, so error handling can use it when
// memory is out; it is header-only and lives in the platform layer, so that the
// message sink, the event log and the framework's error texts share it. Masking twice changes nothing.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace fvplatform {
namespace MaskDetail {

inline constexpr size_t kMaskedRunDigits = 9;
inline constexpr size_t kKeptDigits = 4;
// Separators between the digit groups of one number: "123 45 6789", "123 - 45 - 6789".
inline constexpr size_t kMaxSeparatorRun = 3;

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsSeparator(char c) { return c == ' ' || c == '-' || c == '.' || c == '/'; }

} // namespace MaskDetail

// Masks text[0, length) in place.
inline void MaskDigitRuns(char* text, size_t length) noexcept
{
    using namespace MaskDetail;
    if (text == nullptr)
        return;
    size_t i = 0;
    while (i < length) {
        if (!IsDigit(text[i])) {
            ++i;
            continue;
        }
        // One run: digit groups joined by short runs of separators.
        const size_t start = i;
        size_t end = i; // one past the run's last digit
        size_t digits = 0;
        for (;;) {
            while (end < length && IsDigit(text[end])) {
                ++digits;
                ++end;
            }
            size_t gap = end;
            while (gap < length && gap - end < kMaxSeparatorRun && IsSeparator(text[gap]))
                ++gap;
            if (gap == end || gap >= length || !IsDigit(text[gap]))
                break;
            end = gap;
        }
        if (digits >= kMaskedRunDigits) {
            size_t toMask = digits - kKeptDigits;
            for (size_t k = start; k < end && toMask != 0; ++k) {
                if (IsDigit(text[k])) {
                    text[k] = 'X';
                    --toMask;
                }
            }
        }
        i = end;
    }
}

// Masks a NUL-terminated text in place.
inline void MaskDigitRuns(char* text) noexcept
{
    if (text != nullptr)
        MaskDigitRuns(text, std::strlen(text));
}

inline void MaskDigitRuns(std::string& text) noexcept
{
    MaskDigitRuns(text.data(), text.size());
}

// A masked copy.
inline std::string MaskedText(std::string text)
{
    MaskDigitRuns(text);
    return text;
}

inline std::string MaskedText(const char* text)
{
    return MaskedText(std::string(text != nullptr ? text : ""));
}

} // namespace fvplatform
