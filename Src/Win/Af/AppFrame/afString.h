// zafString and the reference strings: the texts the window layer shows.
//
// Displayed texts may hold references such as "#APPSHORTNAME#" that stand for
// a product or application name; one process-wide table keeps the definitions
// and substitutes them, newest first, after the built-in "#APPNAME#". Beside
// it: the ampersand and mnemonic helpers of menus and dialog controls, the
// entity encoding of texts that go into markup, the walk over a list of
// zero-ended texts, and the conversions to COM strings.
#pragma once

#include <cstdint>

#include "Platform/Win32/Win32Com.h"
#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pString.h"

class CCmdUI;
class CString;
class zosStream;

// The string resource id that means "no resource".
inline constexpr uint16_t kafNoStringId = 65535;

class zafString : public zpString {
public:
    zafString() noexcept = default;
    zafString(const zafString& other) noexcept : zpString(other) {}
    zafString(const zpString& other) noexcept : zpString(other) {}
    zafString(zpError& rError, const char* text) : zpString(rError, text) {}
    zafString(zpError& rError, int value) : zpString(rError, value) {}
    zafString(zpError& rError, unsigned value) : zpString(rError, value) {}
    zafString(zpError& rError, zpFixedName name) : zpString(rError, name) {}
    // The text of a string resource (empty for 65535 or a missing resource).
    zafString(zpError& rError, uint16_t resourceId) { LoadResource(rError, resourceId); }
    zafString& operator=(const zafString& other) noexcept
    {
        zpString::operator=(other);
        return *this;
    }
    zafString& operator=(const char* text)
    {
        zpString::operator=(text);
        return *this;
    }
    ~zafString() override;

    // Assigns the text of the string resource from the current resource
    // module; nothing is loaded for 65535. Follows the rError convention.
    zpError LoadResource(zpError& rError, uint16_t resourceId);

    // "&" becomes "&&", so that the text shows literally in a menu.
    zpError EscapeAmpersands();
    // "&&" becomes "&" (the inverse of EscapeAmpersands).
    zpError UnescapeAmpersands();
    // Removes the mnemonic marker (the first "&" before another character
    // that is not "&"); see zafStripMnemonic.
    void RemoveMnemonic();
    // The characters of the entity table by their entity texts, and back.
    zpError EncodeEntities();
    zpError DecodeEntities();

    // A 32-bit length, then the characters; the stream's status.
    zpError WriteToStream(zosStream& out) const;
    // A 32-bit length, then the characters in chunks of at most 255; 140 when
    // the stream ends before them (the text then stays as it was).
    zpError ReadFromStream(zpError& rError, zosStream& in);

    // A new BSTR of the text (from the ANSI code page); null and code 3
    // when out of memory, null without anything else when rError holds an error.
    BSTR AllocSysString(zpError& rError) const;
    // Replaces *target by the converted text; on an error *target is freed and cleared.
    BSTR SetSysString(zpError& rError, BSTR* target) const;
};

// The process-wide reference-string table, shared by use count.
class zafReferenceStringTable {
public:
    // The table, created on first use (null when it cannot be allocated).
    static zafReferenceStringTable* Acquire();
    // At use count zero the table and its definitions go.
    static void Release();

    // Defines name as value; an earlier definition of the name is removed,
    // so the name moves to the end of the table.
    zpError Define(zpError& rError, const char* name, const char* value);
    // "#APPNAME#" by the application name, then every definition, newest
    // first, in text.
    zpError Substitute(zpError& rError, zpString& text) const;
    void Clear();
    bool GetEntry(uint16_t index, zpString& name, zpString& value) const;
    uint16_t GetCount() const { return mNames.GetCount(); }

private:
    zafReferenceStringTable() : mNames(true, 0, 1), mValues(true, 0, 1) {}
    ~zafReferenceStringTable();
    zpTArrayList<zpString> mNames;
    zpTArrayList<zpString> mValues;
};

// Substitutes the references of text in place (nothing when the table cannot be made).
void zafSubstituteReferenceStrings(zpString& text);
// Removes the first single "&" ("&&" is a literal ampersand; a final "&" stays).
void zafStripMnemonic(CString& text);
void zafStripMnemonic(zpString& text);
// In texts that follow each other, each ended by a zero byte and the list by an
// empty text: the start of the next text; null when text is empty.
const char* zafNextMultiString(const char* text);
// Substitutes the references of the menu item's text (when ui is a menu item).
void zafUpdateMenuItemText(CCmdUI* ui);
