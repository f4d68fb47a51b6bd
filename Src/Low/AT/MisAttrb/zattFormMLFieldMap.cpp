// FormML field maps and the FormML type names of field kinds.
#include "Src/Low/AT/MisAttrb/zattFormMLFieldMap.h"

#include <cstring>

#include "Src/Low/CT/BaseAttr/ctAtStLP.h"

namespace {
// A string that cannot be copied out is thrown, as every FormML string read reports.
void Assign(const zctAttString& s, zpString& out)
{
    // A text that the entry's version does not store is unbound and reads as empty, not as an
    // error.
    if (!s.IsBound()) {
        out.Clear();
        return;
    }
    const zpError copied = out.Assign(s.GetText(), s.GetLength());
    if (copied.IsError())
        copied.Throw();
}

// Binds count strings in a row from data + at; returns the offset after them.
uint32_t BindStrings(zctAttString* texts, int count, const uint8_t* data, uint32_t at, uint32_t avail)
{
    for (int i = 0; i < count; ++i) {
        // Strings past the end of the data are left as they are, so the caller must have unbound
        // them first.
        if (at >= avail)
            return at;
        texts[i].SetData(data + at, avail - at);
        at += texts[i].GetSize();
    }
    return at;
}

uint32_t StringSizes(const zctAttString* texts, int count)
{
    uint32_t size = 0;
    // An unbound string counts as one byte, so an unbound field map entry reports 3 + 5 = 8 and an
    // unbound hidden mapping 3 + 6 = 9.
    for (int i = 0; i < count; ++i)
        size += texts[i].IsBound() ? texts[i].GetSize() : 1;
    return size;
}

// Both mappings store a version byte, lead strings from firstVersion on, one more string
// from the next version and a 16-bit mode from the one after; older entries stop short.
template <size_t N>
void BindEntry(zctAttString (&texts)[N], uint8_t firstVersion, const uint8_t* data, uint32_t avail,
               uint8_t& version, uint16_t& mode)
{
    // One element object can be bound to entry after entry, as in FindMapping, so the texts of the
    // previous entry must go before a shorter version is read.
    for (zctAttString& s : texts)
        s.SetData(nullptr, 0);
    version = 0;
    mode = 0;
    if (!data || avail == 0)
        return;
    version = data[0];
    uint32_t at = 1;
    // N counts the later text too. For the field map N is 5 and firstVersion 3: version 3 has four
    // texts, version 4 adds the fifth and version 5 the mode.
    if (version >= firstVersion)
        at = BindStrings(texts, int(N) - 1, data, at, avail);
    if (version >= firstVersion + 1)
        at = BindStrings(texts + N - 1, 1, data, at, avail);
    // Both mode bytes must be there, otherwise the mode stays 0; the low byte comes first, so 02
    // 01 gives 258.
    if (version >= firstVersion + 2 && at + 2 <= avail)
        mode = uint16_t(data[at] | data[at + 1] << 8);
}
}  // namespace

uint32_t zattFormMLFieldMapEntry::GetSize() const { return 3 + StringSizes(mTexts, 5); }

void zattFormMLFieldMapEntry::SetData(const uint8_t* data, uint32_t avail)
{
    // BindEntry goes first: it sets mVersion, which the next test reads, and unbinds all five
    // texts, so the fourth and fifth stay empty for versions 1 and 2.
    BindEntry(mTexts, 3, data, avail, mVersion, mMode);
    // Versions 1 and 2 hold the component, table and field ids alone.
    if (data != nullptr && avail > 1 && mVersion >= 1 && mVersion < 3)
        BindStrings(mTexts, 3, data, 1, avail);
}

void zattFormMLFieldMapEntry::GetTexts(zpString& s1, zpString& s2, zpString& s3, zpString& s4, zpString& s5) const
{
    GetTexts(s1, s2, s3, s4);
    Assign(mTexts[4], s5);
}

void zattFormMLFieldMapEntry::GetTexts(zpString& s1, zpString& s2, zpString& s3, zpString& s4) const
{
    Assign(mTexts[0], s1);
    Assign(mTexts[1], s2);
    Assign(mTexts[2], s3);
    Assign(mTexts[3], s4);
}

void zattFormMLFieldMapEntry::GetText5(zpString& out) const { Assign(mTexts[4], out); }

uint32_t zAttFormMLHiddenFieldMapping::GetSize() const { return 3 + StringSizes(mTexts, 6); }

void zAttFormMLHiddenFieldMapping::SetData(const uint8_t* data, uint32_t avail)
{
    // With six texts and firstVersion 2, version 2 has five texts, version 3 adds the sixth and
    // version 4 the mode.
    BindEntry(mTexts, 2, data, avail, mVersion, mMode);
}

void zAttFormMLHiddenFieldMapping::GetText(int n, zpString& out) const
{
    if (n < 1 || n > 6)
        out.Clear();
    else
        Assign(mTexts[n - 1], out);
}

bool zAttFormMLHiddenFieldMap::FindMapping(const zpString& key, zpString& s2, zpString& s3, zpString& s4,
                                           zpString& s5, zpString& s6, uint16_t& mode)
{
    zAttFormMLHiddenFieldMapping m;
    zpString first;
    for (uint16_t i = 0; i < GetCount(); ++i) {
        // An element that cannot be read ends the search, and the caller sees the same result as
        // for a key that is not mapped.
        if (GetAt(i, m).IsError())
            break;
        m.GetText(1, first);
        if (first == key) {
            m.GetText(2, s2);
            m.GetText(3, s3);
            m.GetText(4, s4);
            m.GetText(5, s5);
            m.GetText(6, s6);
            mode = m.GetMode();
            return true;
        }
    }
    s2.Clear();
    s3.Clear();
    s4.Clear();
    s5.Clear();
    s6.Clear();
    mode = 0;
    return false;
}

bool zAttFormMLHiddenFieldMap::FindMapping(const zpString& key, zpString& s2, zpString& s3, zpString& s4,
                                           zpString& s5, uint16_t& mode)
{
    zpString s6;
    return FindMapping(key, s2, s3, s4, s5, s6, mode);
}

bool zAttFormMLHiddenFieldMap::FindMapping(const zpString& key, zpString& s2, zpString& s3, zpString& s4,
                                           zpString& s5)
{
    uint16_t mode = 0;
    return FindMapping(key, s2, s3, s4, s5, mode);
}

const char* GetFieldKindName(uint8_t kind, uint8_t subKind)
{
    static const char* const kNames[] = {"Invalid", "SingleChoiceBox", "MultiChoiceBox", "Boolean", "Date", "Day",
                                         "Month",   "Text",            "SSN",            "EIN",     "Number"};
    // The kind is the index here, so the order of kNames matters: kind 8 is "SSN".
    if (kind <= 10)
        return kNames[kind];
    if (kind == 11 || kind == 12)
        return "Money";
    if (kind >= 13 && kind <= 20)
        return "Number";
    switch (kind) {
    case 21:
        // Only kind 21 looks at the subkind: 4 gives "Zip", 9 gives "MaskedNumeric".
        switch (subKind) {
        case 1:
        case 4: return "Zip";
        case 2:
        case 5: return "Phone";
        case 3: return "Year";
        default: return "MaskedNumeric";
        }
    case 22: return "DynamicLink";
    case 23: return "Skarvel";
    case 24: return "CreditCard";
    default: return "Invalid";
    }
}

// Kinds are excluded rather than listed, so kind 0 and those above 24 pass as well.
bool IsTextCompatibleKind(uint8_t kind) { return !(kind == 1 || kind == 2 || kind == 3 || kind == 22 || kind == 23); }
// Kind 7 is named "Text" but counts as a number with subkind 7.
bool IsNumericKind(uint8_t kind, uint8_t subKind) { return (kind >= 10 && kind <= 20) || (kind == 7 && subKind == 7); }
bool IsTaxIdKind(uint8_t kind) { return kind == 8 || kind == 9; }

bool IsKindOfFormMLType(uint8_t kind, uint8_t subKind, const char* typeName)
{
    if (!typeName)
        return false;
    // The exact name settles types that have no rule below, such as "Date" for kind 4. The wider
    // groups follow, so kind 12, named "Money", also fits "Number".
    if (std::strcmp(typeName, GetFieldKindName(kind, subKind)) == 0)
        return true;
    if (std::strcmp(typeName, "Text") == 0)
        return IsTextCompatibleKind(kind);
    if (std::strcmp(typeName, "Money") == 0 || std::strcmp(typeName, "Number") == 0)
        return IsNumericKind(kind, subKind);
    if (std::strcmp(typeName, "TIN") == 0)
        return IsTaxIdKind(kind);
    return false;
}

const char* zctGetFieldTypeName(uint8_t kind, uint8_t subKind)
{
    // The bound keeps kinds such as 25 from coming back as "Invalid", which kind 0 still does.
    return kind > 24 ? nullptr : GetFieldKindName(kind, subKind);
}

bool zctFieldTypeFitsMappedType(uint8_t kind, uint8_t subKind, const char* mappedType)
{
    return IsKindOfFormMLType(kind, subKind, mappedType);
}
