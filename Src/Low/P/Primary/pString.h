// zpStringBase and zpString: the framework's text types.
//
// zpStringBase does every text operation over a character buffer that somebody
// else provides (a fixed array inside an object, or the heap block of a derived
// class). zpString manages that block itself and shares it between copies until
// one of them changes it, so that strings can be passed and stored by value for
// the price of a count increment. Texts are single-byte characters (the ANSI code
// page), NUL-terminated, with an explicit length. The only failures are: text cut
// (10), out of range (5), bad count (6) and no memory (3).
#pragma once

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

class zpString;

class zpStringBase : public zpBase {
public:
    // Without a buffer; every reading operation then sees the shared empty text.
    zpStringBase() noexcept = default;
    // Over an external array of size + 1 bytes (capacity size + 1); empties it.
    zpStringBase(char* buffer, uint32_t size) noexcept;
    // The buffer belongs to whoever made it: a plain copy would alias it.
    zpStringBase(const zpStringBase&) = delete;
    zpStringBase& operator=(const zpStringBase&) = delete;

    // --- virtual operations, in slot order ---
    ~zpStringBase() override;
    uint16_t GetClassID() const override;             // 2
    int Compare(const zpBase& other) const override;  // byte order of the texts: -1, 0, 1

    virtual zpError Assign(const zpStringBase& other);
    virtual zpError Assign(const std::string& text);
    virtual zpError Assign(const char* buffer, size_t count);
    virtual zpError Assign(const char* text);

    virtual zpError TrimLeft();
    virtual zpError TrimRight();
    virtual zpError StripNonAlpha(bool keepSpace);
    virtual zpError StripNonAlnum(bool keepSpace);
    virtual zpError StripNonDigits();
    virtual zpError Delete(uint32_t first, uint32_t last);  // inclusive range
    virtual zpError StripChars(const char* set);
    virtual zpError StripHighAscii();
    virtual zpError StripControlChars();
    virtual zpError CompressSpaces();
    virtual zpError PadRight(uint32_t length, char fill);
    virtual zpError PadLeft(uint32_t length, char fill);
    // Returns the number of characters examined (the length).
    virtual uint32_t ReplaceChar(char from, char to);
    virtual zpError MakeUpper();
    virtual zpError MakeLower();

    // Appends at most count characters, stopping at a NUL of buffer. Cuts to the
    // room left with error 10. Sets rError only on the cut (or to 0 when there is
    // nothing to append): callers pass a fresh success status.
    virtual void AppendBuffer(zpError& rError, const char* buffer, size_t count);
    virtual zpError AppendBuffer(const char* buffer, size_t count);

    // Terminator at 0, length 0. Virtual so that a shared block is never written
    // through a base reference.
    virtual void Clear();

    // --- reading ---
    const char* GetText() const noexcept { return mBuffer ? mBuffer : kEmptyText; }
    operator const char*() const noexcept { return GetText(); }
    uint32_t GetLength() const noexcept { return mLength; }
    uint32_t GetCapacity() const noexcept { return mCapacity; }
    bool IsEmpty() const noexcept { return mLength == 0; }

    char GetAt(uint32_t index) const noexcept;  // NUL at or past the length
    uint32_t CountChar(char c) const noexcept;
    const char* FindText(const char* search) const noexcept;  // null when absent

    // --- comparisons (a null text or a missing buffer reads as empty) ---
    bool operator==(const zpStringBase& other) const noexcept;
    bool operator==(const std::string& other) const noexcept;
    bool operator==(const char* other) const noexcept;
    bool operator!=(const zpStringBase& other) const noexcept { return !(*this == other); }
    bool operator!=(const std::string& other) const noexcept { return !(*this == other); }
    bool operator!=(const char* other) const noexcept { return !(*this == other); }
    bool operator<(const zpStringBase& other) const noexcept;
    bool operator<=(const zpStringBase& other) const noexcept;
    bool operator>(const zpStringBase& other) const noexcept;
    bool operator>=(const zpStringBase& other) const noexcept;
    bool operator<(const char* other) const noexcept;
    bool operator<=(const char* other) const noexcept;
    bool operator>(const char* other) const noexcept;
    bool operator>=(const char* other) const noexcept;

    int Compare(const char* text) const noexcept;  // strcmp result
    // Lower-cased character by character; -1, 0 or 1.
    int16_t CompareNoCase(const char* text) const noexcept;
    bool EqualsNoCase(const char* text) const noexcept;
    bool EqualsNoCase(const zpStringBase& other) const noexcept;
    bool NotEqualsNoCase(const char* text) const noexcept { return !EqualsNoCase(text); }
    bool NotEqualsNoCase(const zpStringBase& other) const noexcept { return !EqualsNoCase(other); }

    // --- appending (a null text appends nothing and succeeds) ---
    zpError Append(const char* text);
    zpError Append(const zpStringBase& other);
    zpError Append(const std::string& text);
    // These do not look at rError first; a null text leaves rError alone.
    void Append(zpError& rError, const char* text);
    void Append(zpError& rError, const std::string& text);
    zpError AppendChar(char c);  // a NUL appends nothing
    void AppendChar(zpError& rError, char c);
    zpError AppendInt(int value);
    zpError AppendUInt(unsigned value);
    zpError AppendLong(long value);
    zpError AppendULong(unsigned long value);

    // --- replacing by a number's decimal text ---
    zpError AssignInt(int value);
    zpError AssignUInt(unsigned value);
    zpError AssignLong(long value);
    zpError AssignULong(unsigned long value);
    zpError AssignInt64(int64_t value);
    zpError AssignUInt64(uint64_t value);

    // --- Pascal texts (a length byte, then the characters) ---
    zpError AssignPascal(const unsigned char* p);
    void CopyToPascal(unsigned char* out) const noexcept;  // at most 255 characters
    void CopyToPascal(unsigned char* out, uint8_t max) const noexcept;

    // Every occurrence of search replaced by replacement, into target (which must
    // be able to grow). Follows the rError convention.
    void ReplaceAll(zpError& rError, const char* search, const char* replacement,
                    zpStringBase& target) const;

    // --- conversions of the leading number (0 without buffer) ---
    int16_t ToShort() const noexcept;    // atoi rules, kept to 16 bits
    uint16_t ToUShort() const noexcept;  // the same, unsigned
    int32_t ToLong() const noexcept;     // atol rules, 32 bits
    double ToDouble() const noexcept;    // atof rules

    // --- character tests of the strip operations (classic locale) ---
    static bool IsAsciiChar(char c) noexcept { return static_cast<unsigned char>(c) < 128; }
    static bool IsAlphaChar(char c) noexcept;
    static bool IsDigitChar(char c) noexcept { return c >= '0' && c <= '9'; }
    static bool IsControlChar(char c) noexcept;  // 0-31 except tab, LF, CR
    static bool IsSpaceChar(char c) noexcept;
    static char ToLowerChar(char c) noexcept;
    static char ToUpperChar(char c) noexcept;

    // The one NUL that every buffer-less string reads.
    static const char kEmptyText[1];

protected:
    // Adopts a buffer whose text is already terminated at length.
    void SetBuffer(char* buffer, uint32_t capacity, uint32_t length) noexcept
    {
        mBuffer = buffer;
        mCapacity = capacity;
        mLength = length;
    }
    // True when p points into this string's buffer.
    bool IsInside(const char* p) const noexcept
    {
        return mBuffer && p >= mBuffer && p < mBuffer + mCapacity;
    }

    char* mBuffer = nullptr;
    uint32_t mCapacity = 0;  // bytes, terminator included
    uint32_t mLength = 0;    // characters before the terminator
};

std::ostream& operator<<(std::ostream& out, const zpStringBase& text);

// Marks an 8-character, blank-padded name field (no terminator) so that it is not
// taken for a NUL-terminated text.
struct zpFixedName {
    explicit zpFixedName(const char* name8) noexcept : chars(name8) {}
    const char* chars;
};

// The heap string with copy-on-write sharing. A block is a reference count
// followed by the characters; copies share it, and a string gets a private block
// back when it next changes. Block capacity for a length n is ((n + 2) & ~7) + 6.
class zpString : public zpStringBase {
public:
    zpString() noexcept = default;
    zpString(const zpString& other) noexcept;  // shares the other's block
    zpString(zpString&& other) noexcept;
    zpString(const char* text);
    zpString(const std::string& text);
    explicit zpString(zpFixedName name);  // up to the first blank, at most 8
    explicit zpString(int value);
    explicit zpString(unsigned value);
    explicit zpString(int64_t value);
    explicit zpString(uint64_t value);
    // rError convention: when rError holds an error the string stays empty.
    zpString(zpError& rError, const char* text);
    zpString(zpError& rError, zpFixedName name);
    zpString(zpError& rError, int value);
    zpString(zpError& rError, unsigned value);

    // --- virtual operations ---
    ~zpString() override;

    using zpStringBase::Assign;
    zpError Assign(const zpStringBase& other) override;  // copies the text
    zpError Assign(const char* buffer, size_t count) override;
    zpError Assign(const char* text) override;  // an empty text empties the string

    zpError TrimLeft() override;
    zpError TrimRight() override;
    zpError StripNonAlpha(bool keepSpace) override;
    zpError StripNonAlnum(bool keepSpace) override;
    zpError StripNonDigits() override;
    zpError Delete(uint32_t first, uint32_t last) override;
    zpError StripChars(const char* set) override;
    zpError StripHighAscii() override;
    zpError StripControlChars() override;
    zpError CompressSpaces() override;
    zpError PadRight(uint32_t length, char fill) override;
    zpError PadLeft(uint32_t length, char fill) override;
    uint32_t ReplaceChar(char from, char to) override;
    zpError MakeUpper() override;
    zpError MakeLower() override;
    void AppendBuffer(zpError& rError, const char* buffer, size_t count) override;
    zpError AppendBuffer(const char* buffer, size_t count) override;
    void Clear() override;  // a shared block is released, a private one truncated

    virtual zpError InsertChar(char c, uint32_t index);
    // count 0 means the whole text; a count above its length is error 6.
    virtual zpError Insert(const char* text, uint32_t index, uint32_t count);
    virtual zpError Insert(const zpStringBase& other, uint32_t index);
    // At most count characters from start into target.
    virtual zpError Mid(zpString& target, uint32_t start, uint32_t count) const;
    virtual zpError SetAt(char c, uint32_t index);

    // --- sharing ---
    zpString& operator=(const zpString& other) noexcept;  // shares
    zpString& operator=(zpString&& other) noexcept;
    zpString& operator=(const char* text);  // error dropped
    void Share(const zpString& other) noexcept;
    void Release() noexcept;  // drops the share; no block afterwards

    void AssignFixedName(zpError& rError, const char* name8);

    // Private block for n characters; the text is discarded.
    void Reserve(zpError& rError, uint32_t n);
    // Private block for length + extra characters; the text is kept.
    void MakeWritable(zpError& rError, uint32_t extra);

    // Index of the first c at or after start; -1 when absent.
    int32_t Find(char c, uint32_t start = 0) const noexcept;
    // The number at the start when the text begins with a digit, else 0.
    int ToInt() const noexcept;

    // Strings sharing this block (0 without block).
    uint32_t GetShareCount() const noexcept { return mBlock ? *mBlock : 0; }

    // Character capacity of a block made for n characters.
    static constexpr uint32_t BlockCapacity(uint32_t n) noexcept { return ((n + 2) & ~7u) + 6; }
    // The longest text a block can hold.
    static constexpr uint32_t kMaxLength = 0xFFFFFFF0u;

private:
    zpError AllocBlock(uint64_t n, bool keep);
    zpError Writable(uint64_t extra) { return AllocBlock(uint64_t(mLength) + extra, true); }
    void ReleaseBlock() noexcept;
    void AssignFixed(zpError& rError, const char* name8);

    // Reference count, then the characters. Counted in 32 bits: a 16-bit count
    // wraps at 65,536 copies and would free a block in use.
    uint32_t* mBlock = nullptr;
};
