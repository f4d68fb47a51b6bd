// The whole of zpStringBase and most of zpString: blocks, assigning, trimming, comparing, formatting.

#include "Src/Low/P/Primary/pString.h"

#include "Src/Low/P/Primary/pErrCtx.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>

// Two string classes share one set of text operations. zpStringBase edits a caller's buffer of
// fixed capacity in place and reports error 10 when text does not fit. zpString puts the same
// buffer fields over a heap block that several strings may share, counted in front of the text;
// its editing methods first get a private block of sufficient size and then run the base
// operation. Both rely on mLength staying below mCapacity and on a NUL at mBuffer[mLength], while
// a string without a buffer has length and capacity 0 and acts as empty.
static const char kThisFile[] = "Src/Low/P/Primary/pString";

namespace {

// An error that records where it was raised.
zpError Raised(Error_t_t code, uint32_t line)
{
    zpError error(code);
    error.AddContext(zpErrorContextBase(kThisFile, line));
    return error;
}

void RaiseInto(zpError& rError, Error_t_t code, uint32_t line)
{
    rError = code;
    rError.AddContext(zpErrorContextBase(kThisFile, line));
}

inline const char* OrEmpty(const char* text)
{
    return text ? text : zpStringBase::kEmptyText;
}

inline int Sign(int value)
{
    return (value > 0) - (value < 0);
}

// The 8-character name field up to its first blank (or NUL).
size_t FixedNameLength(const char* name8)
{
    // The field need not be terminated, so no more than 8 characters are read: "ABC" followed by
    // five blanks gives 3.
    size_t n = 0;
    while (n < 8 && name8[n] != ' ' && name8[n] != '\0')
        ++n;
    return n;
}

// Leading integer by strtol rules, without the undefined overflow of atoi.
long LeadingLong(const char* text)
{
    return std::strtol(text, nullptr, 10);
}

} // namespace

// One shared NUL stands in for a null text, so comparisons and searches need no null branch of
// their own.
const char zpStringBase::kEmptyText[1] = {'\0'};

// ---------------------------------------------------------------------------
// zpStringBase

zpStringBase::zpStringBase(char* buffer, uint32_t size) noexcept
{
    if (buffer) {
        mBuffer = buffer;
        // Capacity counts the terminator too, so the caller's buffer must hold size + 1 bytes: a
        // size of 4 takes four characters and the NUL.
        mCapacity = size + 1;
        mLength = 0;
        buffer[0] = '\0';
    }
}

zpStringBase::~zpStringBase() = default;

uint16_t zpStringBase::GetClassID() const
{
    return 2;
}

int zpStringBase::Compare(const zpBase& other) const
{
    // Only another string can be compared by its text; any other kind of object goes to the
    // general comparison of zpBase.
    const auto* text = dynamic_cast<const zpStringBase*>(&other);
    if (!text)
        return zpBase::Compare(other);
    return Sign(std::strcmp(GetText(), text->GetText()));
}

zpError zpStringBase::Assign(const zpStringBase& other)
{
    if (&other == this)
        return 0;
    return Assign(other.GetText(), other.mLength);
}

zpError zpStringBase::Assign(const std::string& text)
{
    return Assign(text.data(), text.size());
}

zpError zpStringBase::Assign(const char* buffer, size_t count)
{
    if (buffer && IsInside(buffer)) {
        // A part of our own text: move it down rather than clear it first.
        size_t n = strnlen(buffer, count);
        zpError result(0);
        if (n >= mCapacity) {
            n = mCapacity - 1;
            result = Raised(10, __LINE__);
        }
        // Source and destination lie in the same buffer and may overlap, which memcpy does not
        // allow.
        std::memmove(mBuffer, buffer, n);
        mBuffer[n] = '\0';
        mLength = static_cast<uint32_t>(n);
        return result;
    }
    Clear();
    return AppendBuffer(buffer, count);
}

zpError zpStringBase::Assign(const char* text)
{
    if (!text)
        return Assign(text, 0);
    return Assign(text, std::strlen(text));
}

void zpStringBase::Clear()
{
    if (!mBuffer)
        return;
    mBuffer[0] = '\0';
    mLength = 0;
}

// Moves the rest of the text down over the leading blanks in one go: "  ab" has a skip of 2, so
// two characters move and the length becomes 2.
zpError zpStringBase::TrimLeft()
{
    if (!mBuffer)
        return 0;
    uint32_t skip = 0;
    while (skip < mLength && IsSpaceChar(mBuffer[skip]))
        ++skip;
    if (skip) {
        std::memmove(mBuffer, mBuffer + skip, mLength - skip);
        mLength -= skip;
        mBuffer[mLength] = '\0';
    }
    return 0;
}

zpError zpStringBase::TrimRight()
{
    if (!mBuffer)
        return 0;
    while (mLength && IsSpaceChar(mBuffer[mLength - 1]))
        --mLength;
    mBuffer[mLength] = '\0';
    return 0;
}

namespace {

// Keeps the characters for which keep() is true, in order.
template <typename Keep>
uint32_t Compact(char* buffer, uint32_t length, Keep keep)
{
    uint32_t out = 0;
    for (uint32_t in = 0; in < length; ++in) {
        if (keep(buffer[in]))
            buffer[out++] = buffer[in];
    }
    buffer[out] = '\0';
    return out;
}

} // namespace

zpError zpStringBase::StripNonAlpha(bool keepSpace)
{
    if (mBuffer)
        mLength = Compact(mBuffer, mLength,
                          [=](char c) { return IsAlphaChar(c) || (keepSpace && IsSpaceChar(c)); });
    return 0;
}

zpError zpStringBase::StripNonAlnum(bool keepSpace)
{
    if (mBuffer)
        mLength = Compact(mBuffer, mLength, [=](char c) {
            return IsAlphaChar(c) || IsDigitChar(c) || (keepSpace && IsSpaceChar(c));
        });
    return 0;
}

zpError zpStringBase::StripNonDigits()
{
    if (mBuffer)
        mLength = Compact(mBuffer, mLength, IsDigitChar);
    return 0;
}

// Both ends of the range are included. On "abcdef", Delete(1, 2) moves the three characters from
// index 3 down to index 1 and leaves "adef". A last at or past the final character simply cuts the
// text at first, and a first past the end changes nothing.
zpError zpStringBase::Delete(uint32_t first, uint32_t last)
{
    if (first > last)
        return Raised(5, __LINE__);
    if (mBuffer && first < mLength) {
        // The subtraction cannot wrap, since first < mLength means there is at least one
        // character.
        if (last < mLength - 1) {
            std::memmove(mBuffer + first, mBuffer + last + 1, mLength - last - 1);
            mLength -= last - first + 1;
        } else {
            mLength = first;
        }
        mBuffer[mLength] = '\0';
    }
    return 0;
}

zpError zpStringBase::StripChars(const char* set)
{
    if (mBuffer && set && *set)
        mLength = Compact(mBuffer, mLength, [=](char c) { return c == '\0' || !std::strchr(set, c); });
    return 0;
}

zpError zpStringBase::StripHighAscii()
{
    if (mBuffer)
        mLength = Compact(mBuffer, mLength, IsAsciiChar);
    return 0;
}

zpError zpStringBase::StripControlChars()
{
    if (mBuffer)
        mLength = Compact(mBuffer, mLength, [](char c) { return !IsControlChar(c); });
    return 0;
}

zpError zpStringBase::CompressSpaces()
{
    if (!mBuffer)
        return 0;
    // Named with the class so that the base versions run even for a zpString, whose own
    // CompressSpaces has already made the block private before it comes here.
    zpStringBase::TrimLeft();
    zpStringBase::TrimRight();
    // Positions are 32-bit here so that long texts are compressed whole.
    uint32_t out = 0;
    for (uint32_t in = 0; in < mLength; ++in) {
        // Compares with the last character written, not the last one read, so a run of any length
        // shrinks to one blank. Only the blank itself is compressed; tabs inside the text stay.
        if (mBuffer[in] == ' ' && out > 0 && mBuffer[out - 1] == ' ')
            continue;
        mBuffer[out++] = mBuffer[in];
    }
    mLength = out;
    mBuffer[mLength] = '\0';
    return 0;
}

zpError zpStringBase::PadRight(uint32_t length, char fill)
{
    if (mLength < length && fill != '\0') {
        // Equality is refused as well, because the terminator needs a byte after the last fill
        // character. A string without a buffer has capacity 0 and always ends here.
        if (length >= mCapacity)
            return Raised(10, __LINE__);
        std::memset(mBuffer + mLength, fill, length - mLength);
        mLength = length;
        mBuffer[mLength] = '\0';
    }
    return 0;
}

zpError zpStringBase::PadLeft(uint32_t length, char fill)
{
    if (mLength < length && fill != '\0') {
        if (length >= mCapacity)
            return Raised(10, __LINE__);
        uint32_t shift = length - mLength;
        // Moves one byte more than the length to take the terminator along, and must come before
        // the fill, which overwrites the old start. Padding "42" to 5 with '0' shifts by 3 and
        // gives "00042".
        std::memmove(mBuffer + shift, mBuffer, mLength + 1);
        std::memset(mBuffer, fill, shift);
        mLength = length;
    }
    return 0;
}

// The result is the length of the text, not the number of characters replaced.
uint32_t zpStringBase::ReplaceChar(char from, char to)
{
    for (uint32_t i = 0; i < mLength; ++i) {
        if (mBuffer[i] == from)
            mBuffer[i] = to;
    }
    return mLength;
}

zpError zpStringBase::MakeUpper()
{
    for (uint32_t i = 0; i < mLength; ++i)
        mBuffer[i] = ToUpperChar(mBuffer[i]);
    return 0;
}

zpError zpStringBase::MakeLower()
{
    for (uint32_t i = 0; i < mLength; ++i)
        mBuffer[i] = ToLowerChar(mBuffer[i]);
    return 0;
}

// The one place where the base class adds text: assigning clears the string and then comes here.
// Text that does not fit is cut to what does and error 10 is raised, so a caller that ignores the
// error still has a terminated string.
void zpStringBase::AppendBuffer(zpError& rError, const char* buffer, size_t count)
{
    if (!buffer || count == 0 || buffer[0] == '\0') {
        rError = 0;
        return;
    }
    // Room includes the terminator's byte. With capacity 5 and "abc" held it is 2, so adding "xy"
    // is cut to one character, giving "abcx" and error 10.
    size_t room = mCapacity - mLength;
    if (count >= room) {
        // Without a buffer there is no room at all, not even for the terminator.
        count = room ? room - 1 : 0;
        RaiseInto(rError, 10, __LINE__);
        if (count == 0)
            return;
    }
    // Count is only an upper limit: a NUL in the source ends the text sooner, and a source without
    // a terminator is not read past count.
    const size_t n = strnlen(buffer, count);
    char* out = mBuffer + mLength;
    std::memmove(out, buffer, n);
    out[n] = '\0';
    mLength += static_cast<uint32_t>(n);
}

zpError zpStringBase::AppendBuffer(const char* buffer, size_t count)
{
    zpError result(0);
    AppendBuffer(result, buffer, count);
    return result;
}

char zpStringBase::GetAt(uint32_t index) const noexcept
{
    return index < mLength ? mBuffer[index] : '\0';
}

uint32_t zpStringBase::CountChar(char c) const noexcept
{
    uint32_t n = 0;
    for (uint32_t i = 0; i < mLength; ++i)
        n += mBuffer[i] == c;
    return n;
}

const char* zpStringBase::FindText(const char* search) const noexcept
{
    if (!search)
        return nullptr;
    return std::strstr(GetText(), search);
}

// Equality, like the ordering operators, goes by strcmp: bytes behind an embedded NUL do not
// count, and case does.
bool zpStringBase::operator==(const zpStringBase& other) const noexcept
{
    return std::strcmp(GetText(), other.GetText()) == 0;
}

bool zpStringBase::operator==(const std::string& other) const noexcept
{
    return std::strcmp(GetText(), other.c_str()) == 0;
}

bool zpStringBase::operator==(const char* other) const noexcept
{
    return std::strcmp(GetText(), OrEmpty(other)) == 0;
}

bool zpStringBase::operator<(const zpStringBase& other) const noexcept { return Compare(other.GetText()) < 0; }
bool zpStringBase::operator<=(const zpStringBase& other) const noexcept { return Compare(other.GetText()) <= 0; }
bool zpStringBase::operator>(const zpStringBase& other) const noexcept { return Compare(other.GetText()) > 0; }
bool zpStringBase::operator>=(const zpStringBase& other) const noexcept { return Compare(other.GetText()) >= 0; }
bool zpStringBase::operator<(const char* other) const noexcept { return Compare(other) < 0; }
bool zpStringBase::operator<=(const char* other) const noexcept { return Compare(other) <= 0; }
bool zpStringBase::operator>(const char* other) const noexcept { return Compare(other) > 0; }
bool zpStringBase::operator>=(const char* other) const noexcept { return Compare(other) >= 0; }

int zpStringBase::Compare(const char* text) const noexcept
{
    return std::strcmp(GetText(), OrEmpty(text));
}

// Folds only the letters A to Z, so the order does not depend on the locale. Bytes are compared as
// unsigned, which puts those above 127 after all ASCII characters. The shorter of two texts meets
// its NUL first and so sorts first.
int16_t zpStringBase::CompareNoCase(const char* text) const noexcept
{
    const auto* a = reinterpret_cast<const unsigned char*>(GetText());
    const auto* b = reinterpret_cast<const unsigned char*>(OrEmpty(text));
    for (;; ++a, ++b) {
        auto ca = static_cast<unsigned char>(ToLowerChar(static_cast<char>(*a)));
        auto cb = static_cast<unsigned char>(ToLowerChar(static_cast<char>(*b)));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

bool zpStringBase::EqualsNoCase(const char* text) const noexcept
{
    return CompareNoCase(text) == 0;
}

bool zpStringBase::EqualsNoCase(const zpStringBase& other) const noexcept
{
    return CompareNoCase(other.GetText()) == 0;
}

zpError zpStringBase::Append(const char* text)
{
    if (!text)
        return 0;
    return AppendBuffer(text, std::strlen(text));
}

zpError zpStringBase::Append(const zpStringBase& other)
{
    return AppendBuffer(other.GetText(), other.mLength);
}

zpError zpStringBase::Append(const std::string& text)
{
    return AppendBuffer(text.data(), text.size());
}

void zpStringBase::Append(zpError& rError, const char* text)
{
    if (text)
        AppendBuffer(rError, text, std::strlen(text));
}

void zpStringBase::Append(zpError& rError, const std::string& text)
{
    AppendBuffer(rError, text.data(), text.size());
}

zpError zpStringBase::AppendChar(char c)
{
    zpError result(0);
    AppendChar(result, c);
    return result;
}

void zpStringBase::AppendChar(zpError& rError, char c)
{
    if (c != '\0')
        AppendBuffer(rError, &c, 1);
}

namespace {

// Room for any 64-bit number in decimal, sign and terminator included.
struct NumberText {
    char text[24];
};

// Returns the array by value, so the callers can pass its text on directly: the temporary lives
// until the whole append or assign expression is done. The longest 64-bit numbers take 20
// characters and the terminator.
template <typename T>
NumberText Format(const char* format, T value)
{
    NumberText n;
    std::snprintf(n.text, sizeof n.text, format, value);
    return n;
}

} // namespace

zpError zpStringBase::AppendInt(int value) { return Append(Format("%d", value).text); }
zpError zpStringBase::AppendUInt(unsigned value) { return Append(Format("%u", value).text); }
zpError zpStringBase::AppendLong(long value) { return Append(Format("%ld", value).text); }
zpError zpStringBase::AppendULong(unsigned long value) { return Append(Format("%lu", value).text); }

zpError zpStringBase::AssignInt(int value) { return Assign(Format("%d", value).text); }
zpError zpStringBase::AssignUInt(unsigned value) { return Assign(Format("%u", value).text); }
zpError zpStringBase::AssignLong(long value) { return Assign(Format("%ld", value).text); }
zpError zpStringBase::AssignULong(unsigned long value) { return Assign(Format("%lu", value).text); }
zpError zpStringBase::AssignInt64(int64_t value)
{
    // The cast makes the argument match the format on platforms where int64_t is long as well as
    // where it is long long.
    return Assign(Format("%lld", static_cast<long long>(value)).text);
}
zpError zpStringBase::AssignUInt64(uint64_t value)
{
    return Assign(Format("%llu", static_cast<unsigned long long>(value)).text);
}

// The first byte is the length and the characters follow without a terminator; a null pointer
// empties the string.
zpError zpStringBase::AssignPascal(const unsigned char* p)
{
    if (!p)
        return Assign(static_cast<const char*>(nullptr), 0);
    return Assign(reinterpret_cast<const char*>(p + 1), p[0]);
}

void zpStringBase::CopyToPascal(unsigned char* out) const noexcept
{
    // 255 is the most that the single length byte can state.
    CopyToPascal(out, 255);
}

void zpStringBase::CopyToPascal(unsigned char* out, uint8_t max) const noexcept
{
    if (!out)
        return;
    // Longer text is cut without an error: with max 255, a text of 300 characters stores 255. The
    // output needs up to max + 1 bytes and gets no terminator.
    uint32_t n = mLength < max ? mLength : max;
    out[0] = static_cast<unsigned char>(n);
    if (n)
        std::memcpy(out + 1, mBuffer, n);
}

// Copies the text piece by piece into a new string: replacing "-" by "+" in "a-b-c" adds "a", "+",
// "b", "+" and "c". An error while building leaves target as it was, and an error already in
// rError stops the work at the start.
void zpStringBase::ReplaceAll(zpError& rError, const char* search, const char* replacement,
                              zpStringBase& target) const
{
    if (rError.IsError())
        return;
    const char* text = GetText();
    // An empty search text would match at every position without advancing, so it counts as not
    // found.
    const char* hit = (mBuffer && search && *search) ? std::strstr(text, search) : nullptr;
    if (!hit) {
        rError = target.Assign(*this);
        return;
    }
    // Built apart, so that target may be this string or hold the search texts.
    const size_t searchLength = std::strlen(search);
    const char* with = OrEmpty(replacement);
    const size_t withLength = std::strlen(with);
    zpString result;
    zpError error = result.Assign(text, static_cast<size_t>(hit - text));
    while (error.IsOK()) {
        error = result.AppendBuffer(with, withLength);
        if (error.IsError())
            break;
        // The search goes on behind the match in the source, so replacement text is never searched
        // again and replacing "a" by "aa" comes to an end.
        const char* from = hit + searchLength;
        hit = std::strstr(from, search);
        if (!hit) {
            error = result.Append(from);
            break;
        }
        error = result.AppendBuffer(from, static_cast<size_t>(hit - from));
    }
    if (error.IsError()) {
        rError = error;
        return;
    }
    // A zpString target takes over the finished block by sharing it. A fixed buffer has to copy,
    // and may then report error 10 because the result is too long for it.
    if (auto* growable = dynamic_cast<zpString*>(&target)) {
        growable->Share(result);
        rError = 0;
    } else {
        rError = target.Assign(result);
    }
}

// Reads leading blanks, a sign and digits, and stops at the first other character, so "12abc"
// gives 12 and text without a number gives 0. The cast keeps only the low 16 bits: "70000" gives
// 4464.
int16_t zpStringBase::ToShort() const noexcept
{
    return mBuffer ? static_cast<int16_t>(LeadingLong(mBuffer)) : 0;
}

uint16_t zpStringBase::ToUShort() const noexcept
{
    return mBuffer ? static_cast<uint16_t>(LeadingLong(mBuffer)) : 0;
}

int32_t zpStringBase::ToLong() const noexcept
{
    return mBuffer ? static_cast<int32_t>(LeadingLong(mBuffer)) : 0;
}

double zpStringBase::ToDouble() const noexcept
{
    // The decimal point strtod accepts is that of the current C locale.
    return mBuffer ? std::strtod(mBuffer, nullptr) : 0.0;
}

bool zpStringBase::IsAlphaChar(char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool zpStringBase::IsControlChar(char c) noexcept
{
    // Made unsigned first; where char is signed, bytes above 127 would otherwise be negative and
    // count as control characters.
    auto u = static_cast<unsigned char>(c);
    return u < 32 && u != 9 && u != 10 && u != 13;
}

bool zpStringBase::IsSpaceChar(char c) noexcept
{
    // The range from tab to carriage return is codes 9 to 13, so it takes in line feed, vertical
    // tab and form feed.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

char zpStringBase::ToLowerChar(char c) noexcept
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char zpStringBase::ToUpperChar(char c) noexcept
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::ostream& operator<<(std::ostream& out, const zpStringBase& text)
{
    return out << text.GetText();
}

// ---------------------------------------------------------------------------
// zpString

namespace {

// A block begins with the number of strings holding it, and the text follows directly. The count
// is changed without atomic operations, so strings that share a block must not be copied, changed
// or destroyed on several threads at once.
constexpr size_t kCountBytes = sizeof(uint32_t);

inline char* TextOf(uint32_t* block)
{
    return reinterpret_cast<char*>(block) + kCountBytes;
}

// Gives up one hold on a block and frees it with the last. Callers that go on living must replace
// their pointers afterwards, since the memory may be gone.
inline void Unshare(uint32_t* block) noexcept
{
    if (block && --*block == 0)
        std::free(block);
}

// Keeps a block alive while text that points into it is copied elsewhere.
class BlockHold {
public:
    explicit BlockHold(uint32_t* block) noexcept : mBlock(block)
    {
        if (mBlock)
            ++*mBlock;
    }
    ~BlockHold() { Unshare(mBlock); }
    BlockHold(const BlockHold&) = delete;
    BlockHold& operator=(const BlockHold&) = delete;

private:
    uint32_t* mBlock;
};

} // namespace

zpString::zpString(const zpString& other) noexcept : zpStringBase()
{
    Share(other);
}

// Takes over the other string's hold, so the count stays the same, and leaves the other empty with
// no block to release.
zpString::zpString(zpString&& other) noexcept : zpStringBase()
{
    SetBuffer(other.mBuffer, other.mCapacity, other.mLength);
    mBlock = other.mBlock;
    other.mBlock = nullptr;
    other.SetBuffer(nullptr, 0, 0);
}

zpString::zpString(const char* text)
{
    // A constructor without an error parameter has no way to report a failure; the string is then
    // left empty.
    Assign(text);
}

zpString::zpString(const std::string& text)
{
    Assign(text.data(), text.size());
}

zpString::zpString(zpFixedName name)
{
    zpError ignored(0);
    AssignFixed(ignored, name.chars);
}

zpString::zpString(int value)
{
    AssignInt(value);
}

zpString::zpString(unsigned value)
{
    AssignUInt(value);
}

zpString::zpString(int64_t value)
{
    AssignInt64(value);
}

zpString::zpString(uint64_t value)
{
    AssignUInt64(value);
}

zpString::zpString(zpError& rError, const char* text)
{
    // An error already present is kept and the string stays empty, so several constructions can
    // share one rError and be checked once.
    if (rError.IsOK())
        rError = Assign(text);
}

zpString::zpString(zpError& rError, zpFixedName name)
{
    AssignFixedName(rError, name.chars);
}

zpString::zpString(zpError& rError, int value)
{
    if (rError.IsOK())
        rError = AssignInt(value);
}

zpString::zpString(zpError& rError, unsigned value)
{
    if (rError.IsOK())
        rError = AssignUInt(value);
}

zpString::~zpString()
{
    Unshare(mBlock);
}

void zpString::ReleaseBlock() noexcept
{
    Unshare(mBlock);
    mBlock = nullptr;
    SetBuffer(nullptr, 0, 0);
}

// Gives this string a block of its own for n characters, carrying the old text over only if keep
// is set. A block held by this string alone is reused when it is large enough; a shared one is
// left untouched for its other holders. On failure the string keeps its old block and text.
zpError zpString::AllocBlock(uint64_t n, bool keep)
{
    // Checked in 64 bits before the cast below, so that a huge size cannot be narrowed to a small
    // one and pass.
    if (n > kMaxLength)
        return Raised(3, __LINE__);
    const uint32_t cap = BlockCapacity(static_cast<uint32_t>(n));
    // A count below 2 means that nobody else sees the text, which is what allows writing in place.
    if ((!mBlock || *mBlock < 2) && cap <= mCapacity) {
        if (!keep)
            zpStringBase::Clear();
        return 0;
    }
    auto* block = static_cast<uint32_t*>(std::malloc(kCountBytes + cap));
    if (!block)
        return Raised(3, __LINE__);
    *block = 1;
    char* text = TextOf(block);
    uint32_t length = 0;
    if (keep && mBlock) {
        // Leaves a byte for the terminator when the new block is smaller than the old text.
        length = mLength < cap ? mLength : cap - 1;
        const char* old = mBuffer;
        const uint32_t i = static_cast<uint32_t>(strnlen(old, length));
        std::memcpy(text, old, i);
        // Characters behind an embedded NUL (SetAt) keep the length, not the bytes.
        if (i < length)
            std::memset(text + i, 0, length - i);
    }
    text[length] = '\0';
    // Comes after the copy, because giving up the hold may free the very block the old text was
    // read from.
    Unshare(mBlock);
    mBlock = block;
    SetBuffer(text, cap, length);
    return 0;
}

void zpString::Reserve(zpError& rError, uint32_t n)
{
    // Passes keep as false, so the current text is dropped; this is for strings about to be filled
    // anew.
    if (rError.IsOK())
        rError = AllocBlock(n, false);
}

void zpString::MakeWritable(zpError& rError, uint32_t extra)
{
    if (rError.IsOK())
        rError = Writable(extra);
}

zpError zpString::Assign(const zpStringBase& other)
{
    if (&other == this)
        return 0;
    // Copies the characters, whereas operator= shares the block. The text is taken up to its first
    // NUL.
    return Assign(other.GetText());
}

zpError zpString::Assign(const char* buffer, size_t count)
{
    if (!buffer)
        count = 0;
    // The block is sized for count even when a NUL ends the text sooner.
    BlockHold hold(IsInside(buffer) ? mBlock : nullptr);
    // When the source is our own text, the hold above forces a new block here; otherwise the reuse
    // path would put a NUL at the start of the buffer before it is copied.
    zpError error = AllocBlock(count, false);
    if (error.IsError())
        return error;
    const size_t n = count ? strnlen(buffer, count) : 0;
    if (n)
        std::memcpy(mBuffer, buffer, n);
    mBuffer[n] = '\0';
    mLength = static_cast<uint32_t>(n);
    return 0;
}

zpError zpString::Assign(const char* text)
{
    if (!text || !*text) {
        Clear();
        return 0;
    }
    return Assign(text, std::strlen(text));
}

// A shared block must not be written, so it is let go. An unshared one is kept and only marked
// empty, which saves an allocation when the string is filled again.
void zpString::Clear()
{
    if (mBlock && *mBlock >= 2)
        ReleaseBlock();
    else
        zpStringBase::Clear();
}

void zpString::Release() noexcept
{
    ReleaseBlock();
}

void zpString::Share(const zpString& other) noexcept
{
    // Covers assigning a string to itself, two strings that already share a block, and two that
    // have none.
    if (other.mBlock == mBlock)
        return;
    if (other.mBlock) {
        // The new hold is counted before the old one is dropped, so the block taken on is already
        // secured when the old one may be freed.
        ++*other.mBlock;
        Unshare(mBlock);
        mBlock = other.mBlock;
        SetBuffer(other.mBuffer, other.mCapacity, other.mLength);
    } else {
        ReleaseBlock();
    }
}

zpString& zpString::operator=(const zpString& other) noexcept
{
    Share(other);
    return *this;
}

zpString& zpString::operator=(zpString&& other) noexcept
{
    // Without this test, moving a string onto itself would release its block and lose the text.
    if (&other != this) {
        ReleaseBlock();
        SetBuffer(other.mBuffer, other.mCapacity, other.mLength);
        mBlock = other.mBlock;
        other.mBlock = nullptr;
        other.SetBuffer(nullptr, 0, 0);
    }
    return *this;
}

zpString& zpString::operator=(const char* text)
{
    Assign(text);
    return *this;
}

void zpString::AssignFixed(zpError& rError, const char* name8)
{
    // Overwrites whatever rError held, while AssignFixedName leaves an earlier error standing and
    // assigns nothing.
    rError = Assign(name8, name8 ? FixedNameLength(name8) : 0);
}

void zpString::AssignFixedName(zpError& rError, const char* name8)
{
    if (rError.IsOK())
        AssignFixed(rError, name8);
}

// Each mutator below makes the block private and large enough, then lets the
// base operation work on its own buffer.
#define FV_WRITABLE(extra)                       \
    do {                                         \
        zpError writable_ = Writable(extra);     \
        if (writable_.IsError())                 \
            return writable_;                    \
    } while (0)

zpError zpString::TrimLeft()
{
    FV_WRITABLE(0);
    return zpStringBase::TrimLeft();
}

zpError zpString::TrimRight()
{
    FV_WRITABLE(0);
    return zpStringBase::TrimRight();
}

zpError zpString::StripNonAlpha(bool keepSpace)
{
    FV_WRITABLE(0);
    return zpStringBase::StripNonAlpha(keepSpace);
}

zpError zpString::StripNonAlnum(bool keepSpace)
{
    FV_WRITABLE(0);
    return zpStringBase::StripNonAlnum(keepSpace);
}

zpError zpString::StripNonDigits()
{
    FV_WRITABLE(0);
    return zpStringBase::StripNonDigits();
}

zpError zpString::Delete(uint32_t first, uint32_t last)
{
    // Tested before the block is made private, so that a bad range does not cost a copy.
    if (first > last)
        return Raised(5, __LINE__);
    FV_WRITABLE(0);
    return zpStringBase::Delete(first, last);
}

zpError zpString::StripChars(const char* set)
{
    FV_WRITABLE(0);
    return zpStringBase::StripChars(set);
}

zpError zpString::StripHighAscii()
{
    FV_WRITABLE(0);
    return zpStringBase::StripHighAscii();
}

zpError zpString::StripControlChars()
{
    FV_WRITABLE(0);
    return zpStringBase::StripControlChars();
}

zpError zpString::CompressSpaces()
{
    FV_WRITABLE(0);
    return zpStringBase::CompressSpaces();
}

zpError zpString::PadRight(uint32_t length, char fill)
{
    // The lengths are unsigned, so the difference is taken only when the text really grows;
    // otherwise it would wrap to a huge request.
    FV_WRITABLE(length > mLength ? length - mLength : 0);
    return zpStringBase::PadRight(length, fill);
}

zpError zpString::PadLeft(uint32_t length, char fill)
{
    FV_WRITABLE(length > mLength ? length - mLength : 0);
    return zpStringBase::PadLeft(length, fill);
}

uint32_t zpString::ReplaceChar(char from, char to)
{
    // A shared block is never written: copy it first, and only when it changes.
    if (from != to && mLength && std::memchr(mBuffer, from, mLength)) {
        if (Writable(0).IsError())
            return 0;
    }
    return zpStringBase::ReplaceChar(from, to);
}

zpError zpString::MakeUpper()
{
    FV_WRITABLE(0);
    return zpStringBase::MakeUpper();
}

zpError zpString::MakeLower()
{
    FV_WRITABLE(0);
    return zpStringBase::MakeLower();
}

void zpString::AppendBuffer(zpError& rError, const char* buffer, size_t count)
{
    if (!buffer || count == 0 || buffer[0] == '\0')
        return;
    // Appending our own text: keep the old block alive while it is copied.
    BlockHold hold(IsInside(buffer) ? mBlock : nullptr);
    // Makes the whole room first, so the base version below finds space for the text and does not
    // cut it as it would in a fixed buffer. If no room can be had, the old text stays.
    rError = Writable(count);
    if (rError.IsOK())
        zpStringBase::AppendBuffer(rError, buffer, count);
}

zpError zpString::AppendBuffer(const char* buffer, size_t count)
{
    zpError result(0);
    AppendBuffer(result, buffer, count);
    return result;
}

#undef FV_WRITABLE

// A NUL cuts the text at index instead of being stored: at 0 the block is released, inside the
// text the length shrinks, and at the end nothing happens. Any other character moves the rest up
// by one. An index past the end gives error 5.
zpError zpString::InsertChar(char c, uint32_t index)
{
    if (index > mLength)
        return 5;
    if (c == '\0') {
        if (index == 0) {
            Release();
        } else if (index < mLength) {
            zpError error = Writable(0);
            if (error.IsError())
                return error;
            mLength = index;
            mBuffer[index] = '\0';
        }
        return 0;
    }
    zpError error = Writable(1);
    if (error.IsError())
        return error;
    // The extra byte is the terminator, which moves up with the text; an index at the very end
    // moves only that byte.
    std::memmove(mBuffer + index + 1, mBuffer + index, mLength - index + 1);
    mBuffer[index] = c;
    ++mLength;
    return 0;
}

// A count of 0 means the whole text, and a count beyond its length is refused with error 6 rather
// than shortened.
zpError zpString::Insert(const char* text, uint32_t index, uint32_t count)
{
    if (!text)
        return 6;
    if (index > mLength)
        return 5;
    // An empty text cuts the string there, as a NUL character does.
    if (*text == '\0')
        return InsertChar('\0', index);
    const size_t available = std::strlen(text);
    if (count == 0)
        count = static_cast<uint32_t>(available < UINT32_MAX ? available : UINT32_MAX);
    else if (count > available)
        return 6;
    BlockHold hold(IsInside(text) ? mBlock : nullptr);
    zpError error = Writable(count);
    if (error.IsError())
        return error;
    // Opens a gap and then fills it: inserting "XY" at 1 in "abcd" moves "bcd" and its terminator
    // to index 3 and gives "aXYbcd".
    std::memmove(mBuffer + index + count, mBuffer + index, mLength - index + 1);
    std::memcpy(mBuffer + index, text, count);
    mLength += count;
    return 0;
}

zpError zpString::Insert(const zpStringBase& other, uint32_t index)
{
    // The length is checked against the text's first NUL, so another string with a NUL embedded in
    // it is refused with error 6.
    return Insert(other.GetText(), index, other.GetLength());
}

zpError zpString::Mid(zpString& target, uint32_t start, uint32_t count) const
{
    // A share of our text, so that target may be this string.
    zpString source(*this);
    // If target is this string, its block is now held twice, so Clear lets go of it rather than
    // writing into the text still needed below.
    target.Clear();
    if (!source.mBuffer || count == 0 || start >= source.mLength)
        return 0;
    // A count reaching past the end is shortened: on "abcdef", start 2 and count 10 give "cdef".
    uint32_t n = source.mLength - start;
    if (count < n)
        n = count;
    return target.AppendBuffer(source.mBuffer + start, n);
}

zpError zpString::SetAt(char c, uint32_t index)
{
    // Writing a NUL at or past the end is accepted as already true; any other character there is
    // error 5, since this call never lengthens the text.
    if (index >= mLength)
        return c == '\0' ? zpError(0) : zpError(5);
    zpError error = Writable(0);
    if (error.IsError())
        return error;
    // A NUL stored inside the text leaves mLength alone, unlike InsertChar, so length-based and
    // NUL-based methods then see different ends.
    mBuffer[index] = c;
    return 0;
}

int32_t zpString::Find(char c, uint32_t start) const noexcept
{
    if (!mBuffer || start >= mLength)
        return -1;
    // Searches by length, so it also looks behind an embedded NUL, where FindText stops.
    const void* hit = std::memchr(mBuffer + start, c, mLength - start);
    return hit ? static_cast<int32_t>(static_cast<const char*>(hit) - mBuffer) : -1;
}

int zpString::ToInt() const noexcept
{
    // The text has to begin with a digit, so " 5" and "-5" both give 0, unlike ToLong. This also
    // catches the empty string, whose mBuffer may be null.
    if (!IsDigitChar(GetAt(0)))
        return 0;
    long value = std::strtol(mBuffer, nullptr, 10);
    // Where long is wider than int, "3000000000" is held at INT_MAX instead of wrapping; where it
    // is not, strtol has already limited the value.
    if (value > INT_MAX)
        return INT_MAX;
    return static_cast<int>(value);
}
