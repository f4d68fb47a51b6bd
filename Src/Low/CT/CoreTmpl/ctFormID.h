// zctFormID and zctFieldAddress: the identifiers of forms, tables and fields.
//
// Every template object is named by an 8-character, blank-padded, upper-case
// id. Ids compare as two big-endian 32-bit words, which is the same as an
// unsigned byte comparison: blank sorts before letters and digits, so W2 comes
// before W2C. The id-section cursors read the length-prefixed strings of a
// template's id sections; the field alias list reads the alias records of a
// form's alias map.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "Src/Low/CT/BaseAttr/ctAtLsBs.h"
#include "Src/Low/P/Primary/pString.h"

class zctFormID {
public:
    zctFormID() { SetText(""); }
    zctFormID(const char* text) { SetText(text); }
    zctFormID(const zpString& text) { SetText(text.GetText()); }
    zctFormID& operator=(const zpString& text)
    {
        SetText(text.GetText());
        return *this;
    }

    // At most 8 characters, upper-cased A-Z only, the rest blanks.
    void SetText(const char* text);
    // The characters up to the first blank (at most 8) and a terminator, into 9 bytes.
    void GetText(char* buffer9) const;
    // Copies the 8 stored characters as they are (no case change).
    void SetRaw(const char* chars8);
    const char* GetChars() const { return mChars; }
    bool IsBlank() const;

    bool operator==(const zctFormID& other) const;
    bool operator!=(const zctFormID& other) const { return !(*this == other); }
    // 0 equal, 1 when this id is greater, -1 when smaller.
    int16_t Compare(const zctFormID& other) const;

    // The translation table behind SetText: a-z to A-Z, every other byte unchanged.
    static const unsigned char kUpperTable[256];

private:
    char mChars[8];
};

std::ostream& operator<<(std::ostream& out, const zctFormID& id);

// The four bytes of a 32-bit word in the other order.
inline uint32_t zctSwap32(uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// One field across form sets: form-set name, form id, field id.
class zctFieldAddress : public zpBase {
public:
    zctFieldAddress();
    ~zctFieldAddress() override;

    zpString mFormSetName;
    char mFormID[8];
    char mFieldID[8];
};

// Cursor over a form-id section: a string list of the template's id strings.
class zctFormIDSection : public zctAttVarListPartBase {
public:
    zctFormIDSection() : zctAttVarListPartBase(0, 0, 0) {}
    // Error 5 at or beyond the count; the element is then left as it was.
    zpError GetAt(uint16_t index, zctAttString& element) const;
};

// Cursor over the field alias records of a form's alias map.
class zctFieldAliasList : public zctAttFixListPartBase {
public:
    zctFieldAliasList() : zctAttFixListPartBase(0, 0) {}
    // Count word plus count times the alias record's width.
    uint32_t GetSize() const;
    using zctAttFixListPartBase::GetSize;
};
