// Form ids, field addresses and the form-id section cursor.
#include "Src/Low/CT/CoreTmpl/ctFormID.h"

#include <cstring>
#include <ostream>

#include "Src/Low/CT/CTAlias/ctAlElem.h"
#include "Src/Low/P/Primary/pExcept.h"

// Stores ids as eight blank-padded characters and compares, prints and reads them from sections.
// SetText is where text is upper-cased, through a table built at compile time; equality and order
// then work on the stored bytes alone, so ids set with SetRaw must already be in that form to
// match.
static const char kThisFile[] = "Src/Low/CT/CoreTmpl/ctFormID";

namespace {

constexpr auto MakeUpperTable()
{
    struct T {
        unsigned char v[256];
    } t{};
    // The counter is an int because an unsigned char could never reach 256.
    for (int i = 0; i < 256; ++i)
        t.v[i] = (i >= 'a' && i <= 'z') ? static_cast<unsigned char>(i - 'a' + 'A')
                                        : static_cast<unsigned char>(i);
    return t;
}

constexpr auto kTable = MakeUpperTable();

// The bytes are read as unsigned, since a signed char of 0x80 or more would spoil the word.
uint32_t BigWord(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return (uint32_t(u[0]) << 24) | (uint32_t(u[1]) << 16) | (uint32_t(u[2]) << 8) | u[3];
}

}  // namespace

// Filled from constants, so ids built during static initialisation can already use it.
const unsigned char zctFormID::kUpperTable[256] = {
#define R(i) kTable.v[i]
#define R8(i) R(i), R(i + 1), R(i + 2), R(i + 3), R(i + 4), R(i + 5), R(i + 6), R(i + 7)
#define R64(i) R8(i), R8(i + 8), R8(i + 16), R8(i + 24), R8(i + 32), R8(i + 40), R8(i + 48), R8(i + 56)
    R64(0), R64(64), R64(128), R64(192)
#undef R64
#undef R8
#undef R
};

void zctFormID::SetText(const char* text)
{
    int i = 0;
    // Null text gives a blank id; "w2c" becomes "W2C" and five blanks.
    if (text)
        for (; i < 8 && text[i] != 0; ++i)
            mChars[i] = char(kUpperTable[static_cast<unsigned char>(text[i])]);
    for (; i < 8; ++i)
        mChars[i] = ' ';
}

void zctFormID::SetRaw(const char* chars8) { std::memcpy(mChars, chars8, 8); }

void zctFormID::GetText(char* buffer9) const
{
    int i = 0;
    // Stops at the first blank, so characters after an inner blank are not returned.
    for (; i < 8 && mChars[i] != ' '; ++i)
        buffer9[i] = mChars[i];
    buffer9[i] = 0;
}

bool zctFormID::IsBlank() const
{
    for (char c : mChars)
        if (c != ' ')
            return false;
    return true;
}

bool zctFormID::operator==(const zctFormID& other) const
{
    return std::memcmp(mChars, other.mChars, 8) == 0;
}

int16_t zctFormID::Compare(const zctFormID& other) const
{
    for (int w = 0; w < 8; w += 4) {
        // W2 against W2C compares 0x57322020 with 0x57324320 and gives -1.
        uint32_t a = BigWord(mChars + w), b = BigWord(other.mChars + w);
        if (a != b)
            return a > b ? 1 : -1;
    }
    return 0;
}

std::ostream& operator<<(std::ostream& out, const zctFormID& id)
{
    char text[9];
    id.GetText(text);
    return out << text;
}

zctFieldAddress::zctFieldAddress()
{
    // Blanks, not zeros, so an unset address has the same bytes as a blank zctFormID.
    std::memset(mFormID, ' ', 8);
    std::memset(mFieldID, ' ', 8);
}

zctFieldAddress::~zctFieldAddress() = default;

zpError zctFormIDSection::GetAt(uint16_t index, zctAttString& element) const
{
    if (index >= GetCount())
        return zpError(zpExceptionBase(5, kThisFile, 148, false));
    return zctAttVarListPartBase::GetAt(index, element);
}

uint32_t zctFieldAliasList::GetSize() const
{
    // The empty alias only serves as the element argument of the base overload.
    zctFieldAlias empty;
    return zctAttFixListPartBase::GetSize(empty);
}
