// zpDisplayMask: the 21 fixed display masks of identification, postal, telephone and card numbers; zpTextRef.
//
// A mask turns a raw value text (digits as stored) into its display form
// (separators, parentheses, hidden digits) and tests whether a text already
// has that form; the value code picks masks by index. In a mask text a blank
// is a place for one value character, an asterisk hides one, an underscore
// shows a blank without using a value character, and every other character is
// shown as it stands. zpTextRef is a null-safe ordered reference to a text.
#pragma once

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

#include <cstdint>

class zpDisplayMask : public zpString {
public:
    static constexpr uint16_t kMaskCount = 21;
    static constexpr uint16_t kFillAtFront = 0;
    static constexpr uint16_t kFillAtEnd = 1;

    // rError convention: the mask stays empty when rError already holds an error.
    zpDisplayMask(zpError& rError, uint16_t index);

    // 0 to 20; a larger index is error 6 and leaves the mask unchanged.
    zpError SetMask(uint16_t index);

    // Rewrites value into its display form; on an error value is unchanged.
    void Apply(zpError& rError, zpString& value) const;
    // 1 when value, without surrounding white space, has the mask's length and
    // fits it; digitsOnly makes each place accept only a digit.
    uint16_t Matches(zpError& rError, const char* value, bool digitsOnly) const;

    char GetFillChar() const noexcept { return mFillChar; }
    uint16_t GetFillSide() const noexcept { return mFillSide; }

private:
    char mFillChar = 0;  // 0: no filling
    uint16_t mFillSide = kFillAtEnd;
};

// A reference to a NUL-terminated text it does not own.
class zpTextRef {
public:
    explicit zpTextRef(const char* text = nullptr) noexcept : mText(text) {}

    void SetText(const char* text) noexcept { mText = text; }
    const char* GetTextPointer() const noexcept { return mText; }
    // The text, or the string cleared when there is none.
    zpError GetText(zpString& out) const;

    // Null and empty texts are equal and come first; otherwise unsigned bytes.
    static int CompareText(const char* a, const char* b) noexcept;

    bool operator==(const zpTextRef& o) const noexcept { return CompareText(mText, o.mText) == 0; }
    bool operator!=(const zpTextRef& o) const noexcept { return CompareText(mText, o.mText) != 0; }
    bool operator<(const zpTextRef& o) const noexcept { return CompareText(mText, o.mText) < 0; }
    bool operator<=(const zpTextRef& o) const noexcept { return CompareText(mText, o.mText) <= 0; }
    bool operator>(const zpTextRef& o) const noexcept { return CompareText(mText, o.mText) > 0; }
    bool operator>=(const zpTextRef& o) const noexcept { return CompareText(mText, o.mText) >= 0; }

private:
    const char* mText;
};
