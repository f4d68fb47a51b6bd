// The parsed script's tree and the named bits: looked up, parsed, written and their letters.

#include "Src/High/SS/ccScript/uccNamedBits.h"

#include <cctype>
#include <cstring>
#include <new>
#include <string>

#include "Src/High/SS/ccScript/ccWriter.h"

namespace {

// Keeps the script tree's memory in order and converts 32-bit flag masks to and from text. Tree
// nodes own their children through raw pointers: destructors delete them and copies clone them, so
// a pointer handed to AddAttribute, SetValue or SetScript belongs to the node from then on. A
// form's items differ in type, so they are cloned through a visitor instead of a plain copy. The
// mask functions rest on two schemes: names found in zuccNamedBitTable, and letters whose position
// in an alphabet is the bit number.
template <class T>
void DestroyAll(std::list<T*>& list)
{
    for (T* node : list)
        delete node;
    list.clear();
}

// Appends without emptying the target, so assignments must call DestroyAll first. It constructs
// exactly a T, which would cut a derived object down to its base; lists of mixed items need
// zuccTaxScriptSubItemCopier.
template <class T>
void CopyAll(std::list<T*>& to, const std::list<T*>& from)
{
    for (const T* node : from)
        to.push_back(new T(*node));
}

// Returns the first match, or null. The attribute still belongs to the list, so callers must not
// delete it.
zuccTaxScriptAttribute* FindIn(const zuccAttributeList& list, const zpString& name)
{
    for (zuccTaxScriptAttribute* attribute : list)
        if (attribute->GetName() == name)
            return attribute;
    return nullptr;
}

}  // namespace

// ------------------------------------------------------------------ nodes

bool zuccTaxScriptAttribute::operator==(const zuccTaxScriptAttribute& other) const
{
    return mName == other.mName && mValue == other.mValue;
}

zuccTaxScriptNamedBit::zuccTaxScriptNamedBit(const zuccTaxScriptNamedBit& other)
{
    CopyAll(mAttributes, other.mAttributes);
}

zuccTaxScriptNamedBit& zuccTaxScriptNamedBit::operator=(const zuccTaxScriptNamedBit& other)
{
    // Without this test a self-assignment would delete the attributes it is about to copy. The
    // other assignment operators here need it for the same reason.
    if (this != &other) {
        DestroyAll(mAttributes);
        CopyAll(mAttributes, other.mAttributes);
    }
    return *this;
}

zuccTaxScriptNamedBit::~zuccTaxScriptNamedBit()
{
    DestroyAll(mAttributes);
}

zuccTaxScriptAttribute* zuccTaxScriptNamedBit::FindAttribute(const zpString& name) const
{
    return FindIn(mAttributes, name);
}

// Compares the attributes' values and ignores their names; HasNamedBit builds on this.
bool zuccTaxScriptNamedBit::HasAttributeValue(const zpString& text) const
{
    for (const zuccTaxScriptAttribute* attribute : mAttributes)
        if (attribute->GetValue() == text)
            return true;
    return false;
}

zuccTaxScriptValue::zuccTaxScriptValue(const zuccTaxScriptValue& other) : mText(other.mText)
{
    CopyAll(mNamedBits, other.mNamedBits);
}

zuccTaxScriptValue& zuccTaxScriptValue::operator=(const zuccTaxScriptValue& other)
{
    if (this != &other) {
        DestroyAll(mNamedBits);
        mText = other.mText;
        CopyAll(mNamedBits, other.mNamedBits);
    }
    return *this;
}

zuccTaxScriptValue::~zuccTaxScriptValue()
{
    DestroyAll(mNamedBits);
}

bool zuccTaxScriptValue::HasNamedBit(const zpString& text) const
{
    for (const zuccTaxScriptNamedBit* bit : mNamedBits)
        if (bit->HasAttributeValue(text))
            return true;
    return false;
}

zuccTaxScriptSubItem::zuccTaxScriptSubItem(const zuccTaxScriptSubItem& other)
{
    CopyAttributes(other.mAttributes);
}

zuccTaxScriptSubItem::~zuccTaxScriptSubItem()
{
    ClearAttributes();
}

zuccTaxScriptSubItem& zuccTaxScriptSubItem::operator=(const zuccTaxScriptSubItem& other)
{
    if (this != &other) {
        ClearAttributes();
        CopyAttributes(other.mAttributes);
    }
    return *this;
}

void zuccTaxScriptSubItem::ClearAttributes()
{
    DestroyAll(mAttributes);
}

// Takes ownership whatever happens: an attribute whose name is already present is deleted and the
// older one stays. The caller must therefore not use the pointer afterwards without looking the
// name up again.
void zuccTaxScriptSubItem::AddAttribute(zuccTaxScriptAttribute* attribute)
{
    if (attribute == nullptr)
        return;
    if (FindAttribute(attribute->GetName()) != nullptr) {
        delete attribute;
        return;
    }
    mAttributes.push_back(attribute);
}

zuccTaxScriptAttribute* zuccTaxScriptSubItem::FindAttribute(const zpString& name) const
{
    return FindIn(mAttributes, name);
}

// Stops at the first match, which is enough because AddAttribute and CopyAttributes refuse a
// second attribute of the same name. The return also matters since erase makes the iterator
// invalid.
void zuccTaxScriptSubItem::RemoveAttribute(const zpString& name)
{
    for (auto it = mAttributes.begin(); it != mAttributes.end(); ++it) {
        if ((*it)->GetName() == name) {
            delete *it;
            mAttributes.erase(it);
            return;
        }
    }
}

// Merges rather than replaces: names already present keep their value. The assignment operator
// gets a true copy only because it calls ClearAttributes first.
void zuccTaxScriptSubItem::CopyAttributes(const zuccAttributeList& attributes)
{
    for (const zuccTaxScriptAttribute* attribute : attributes)
        if (FindAttribute(attribute->GetName()) == nullptr)
            mAttributes.push_back(new zuccTaxScriptAttribute(*attribute));
}

// The value is cloned, since both fields delete their own in the destructor.
zuccTaxScriptField::zuccTaxScriptField(const zuccTaxScriptField& other)
    : zuccTaxScriptSubItem(other),
      mValue(other.mValue != nullptr ? new zuccTaxScriptValue(*other.mValue) : nullptr)
{
}

zuccTaxScriptField& zuccTaxScriptField::operator=(const zuccTaxScriptField& other)
{
    if (this != &other) {
        // The base part has to be assigned by hand in a written-out operator; without this call
        // the field would keep its old attributes.
        zuccTaxScriptSubItem::operator=(other);
        SetValue(other.mValue != nullptr ? new zuccTaxScriptValue(*other.mValue) : nullptr);
    }
    return *this;
}

zuccTaxScriptField::~zuccTaxScriptField()
{
    delete mValue;
}

// Takes ownership and frees the value held before; null just removes it. Setting the pointer
// already held must change nothing, or the field would keep a deleted value.
void zuccTaxScriptField::SetValue(zuccTaxScriptValue* value)
{
    if (value == mValue)
        return;
    delete mValue;
    mValue = value;
}

zuccTaxScriptFormField::zuccTaxScriptFormField(const zuccTaxScriptFormField& other) : zuccTaxScriptSubItem(other)
{
    CopyAll(mForms, other.mForms);
}

zuccTaxScriptFormField::~zuccTaxScriptFormField()
{
    DestroyAll(mForms);
}

zuccTaxScriptForm::zuccTaxScriptForm(const zuccTaxScriptForm& other)
{
    CopyFrom(other);
}

zuccTaxScriptForm& zuccTaxScriptForm::operator=(const zuccTaxScriptForm& other)
{
    if (this != &other) {
        Clear();
        CopyFrom(other);
    }
    return *this;
}

zuccTaxScriptForm::~zuccTaxScriptForm()
{
    Clear();
}

void zuccTaxScriptForm::Clear()
{
    DestroyAll(mItems);
    DestroyAll(mAttributes);
}

// Adds to both lists, so they must be empty beforehand: the copy constructor starts that way and
// the assignment operator calls Clear.
void zuccTaxScriptForm::CopyFrom(const zuccTaxScriptForm& other)
{
    CopyAll(mAttributes, other.mAttributes);
    for (zuccTaxScriptSubItem* item : other.mItems) {
        zuccTaxScriptSubItemCopier copier;
        // A null item or a failed allocation gives null, which is left out so that no null entry
        // gets into mItems.
        if (zuccTaxScriptSubItem* copy = copier.Copy(item))
            mItems.push_back(copy);
    }
}

zuccTaxScriptAttribute* zuccTaxScriptForm::FindAttribute(const zpString& name) const
{
    return FindIn(mAttributes, name);
}

zuccTaxScriptFormSet::~zuccTaxScriptFormSet()
{
    DestroyAll(mAttributes);
    DestroyAll(mForms);
}

zuccTaxScriptAttribute* zuccTaxScriptFormSet::FindAttribute(const zpString& name) const
{
    return FindIn(mAttributes, name);
}

zuccTaxScript::~zuccTaxScript()
{
    DestroyAll(mFormSets);
}

zuccTaxScriptDocument::~zuccTaxScriptDocument()
{
    delete mScript;
}

// Same ownership rule as zuccTaxScriptField::SetValue: the old script is deleted, unless it is the
// one being set.
void zuccTaxScriptDocument::SetScript(zuccTaxScript* script)
{
    if (script == mScript)
        return;
    delete mScript;
    mScript = script;
}

// Accept leads back to one of the Visit methods, which leaves the clone in mResult. Resetting it
// first keeps an earlier clone from being returned again when the copier is reused. The caller
// owns the result.
zuccTaxScriptSubItem* zuccTaxScriptSubItemCopier::Copy(zuccTaxScriptSubItem* item)
{
    mResult = nullptr;
    if (item != nullptr)
        item->Accept(*this);
    return mResult;
}

void zuccTaxScriptSubItemCopier::VisitField(zuccTaxScriptField* node)
{
    // The nothrow form covers only the node's own memory; an allocation inside the copy
    // constructor can still throw.
    mResult = new (std::nothrow) zuccTaxScriptField(*node);
}

void zuccTaxScriptSubItemCopier::VisitFormField(zuccTaxScriptFormField* node)
{
    mResult = new (std::nothrow) zuccTaxScriptFormField(*node);
}

zuccItemization::zuccItemization(const zpString& column, const zpString& key, const zpString& text)
{
    SetColumn(column, key, text);
}

// The key is replaced even when the column is neither "AMT" nor "DESC", in which case the text is
// dropped.
void zuccItemization::SetColumn(const zpString& column, const zpString& key, const zpString& text)
{
    mKey = key;
    SetColumnText(column, text);
}

void zuccItemization::SetColumnText(const zpString& column, const zpString& text)
{
    if (column == "AMT")
        mAmount = text;
    else if (column == "DESC")
        mDescription = text;
}

// ------------------------------------------------------------- named bits

#define FV_BIT(n) {1u << ((n) - 1), "bit" #n}
// Order matters: NameOfMask takes the first entry with a mask, so the descriptive names must stand
// before the numbered ones. 0x1 is written as "occupied", while 0x200, which has no other name,
// becomes "bit10". Parsing accepts both kinds. The first nine numbered names are spelled out
// because the macro would give "bit9" without the zero. The entry with mask 0 ends the searches
// and must stay last.
const zuccNamedBit zuccNamedBitTable[52] = {
    {0x1, "occupied"},
    {0x2, "computed"},
    {0x4, "converted"},
    {0x8, "overriden"},
    {0x10, "itemized"},
    {0x20, "drop_assigned"},
    {0x40, "general_import"},
    {0x100, "state_to_state_converted"},
    {0x400, "FAM_import"},
    {0x800, "note"},
    {0x1000, "default_value"},
    {0x2000, "spouse_amount"},
    {0x4000, "joint_amount"},
    {0x8000, "client_entered"},
    {0x80, "computed_externally"},
    {0x10000, "round_up"},
    {0x20000, "round_down"},
    {0x100000, "approximate"},
    {0x800000, "error"},
    {0x1, "bit01"},       {0x2, "bit02"},       {0x4, "bit03"},       {0x8, "bit04"},
    {0x10, "bit05"},      {0x20, "bit06"},      {0x40, "bit07"},      {0x80, "bit08"},
    {0x100, "bit09"},     FV_BIT(10),           FV_BIT(11),           FV_BIT(12),
    FV_BIT(13),           FV_BIT(14),           FV_BIT(15),           FV_BIT(16),
    FV_BIT(17),           FV_BIT(18),           FV_BIT(19),           FV_BIT(20),
    FV_BIT(21),           FV_BIT(22),           FV_BIT(23),           FV_BIT(24),
    FV_BIT(25),           FV_BIT(26),           FV_BIT(27),           FV_BIT(28),
    FV_BIT(29),           FV_BIT(30),           FV_BIT(31),           FV_BIT(32),
    {0, ""},
};
#undef FV_BIT

// The position is the bit number: "a" is bit 0, "z" bit 25, "1" bit 26 and "7" bit 31. Reordering
// it would change the meaning of text already encoded.
const char zuccBitLetters[33] = "abcdefghijklmnopqrstuvwxyz123457";

namespace {

std::string Lower(const char* text)
{
    std::string out(text);
    // The cast is needed because tolower is undefined for negative char values.
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

const char* NameOfMask(uint32_t mask)
{
    for (const zuccNamedBit* entry = zuccNamedBitTable; entry->mMask != 0; ++entry)
        if (entry->mMask == mask)
            return entry->mName;
    return nullptr;
}

}  // namespace

// Lowers the caller's string in place, and the table's names as well, since "FAM_import" has
// capitals. The bit is added to the mask, so the caller must initialise it. An unknown name
// changes nothing and is no error.
void zuccLookupNamedBit(zpError& rError, uint32_t& mask, zpString& name)
{
    rError = name.MakeLower();
    if (rError.IsError())
        return;
    const std::string wanted(name.GetText(), name.GetLength());
    for (const zuccNamedBit* entry = zuccNamedBitTable; entry->mMask != 0; ++entry) {
        if (Lower(entry->mName) == wanted) {
            mask |= entry->mMask;
            return;
        }
    }
}

// Each name must be preceded by a comma: ", computed, note" gives 0x2 | 0x800 = 0x802, while
// "computed" alone gives 0 and leaves the cursor on the "c". Otherwise the cursor ends on the
// first character after the list that is neither blank nor comma.
void zuccParseNamedBits(zpError& rError, uint32_t& mask, const char*& cursor)
{
    rError = 0;
    mask = 0;
    auto skip = [&] {
        while (*cursor == ' ' || *cursor == '\t')
            ++cursor;
    };
    skip();
    while (*cursor == ',' && rError.IsOK()) {
        ++cursor;
        skip();
        const char* start = cursor;
        while (std::isalnum(static_cast<unsigned char>(*cursor)) || *cursor == '_')
            ++cursor;
        zpString name(std::string(start, size_t(cursor - start)));
        zuccLookupNamedBit(rError, mask, name);
        skip();
    }
}

// Goes by bit, lowest first, not by table order: 0x90 writes "itemized" (0x10) and then
// "computed_externally" (0x80).
void zuccWriteNamedBits(zpError& rError, zccWriter& writer, uint32_t mask)
{
    for (uint32_t bit = 0; bit < 32; ++bit) {
        const uint32_t one = 1u << bit;
        if ((mask & one) == 0)
            continue;
        if (const char* name = NameOfMask(one)) {
            writer.WriteToken(rError, zpString(name), kTokenNamedBit);
            if (rError.IsError())
                return;
        }
    }
}

// The whole mask must equal one table entry, so a mask of two bits such as 0x3 writes nothing.
void zuccWriteNamedBit(zpError& rError, zccWriter& writer, uint32_t mask)
{
    if (mask == 0)
        return;
    if (const char* name = NameOfMask(mask))
        writer.WriteToken(rError, zpString(name), kTokenNamedBit);
}

// Appends to what out already holds: 0x5 with zuccBitLetters adds "ac". A bit beyond the
// alphabet's end gives error 4, and the letters added before it remain. With a null alphabet only
// a zero mask succeeds.
void zuccEncodeBitLetters(zpError& rError, zpString& out, uint32_t mask, const char* alphabet)
{
    const size_t length = alphabet != nullptr ? strnlen(alphabet, 127) : 0;
    for (uint32_t bit = 0; bit < 32; ++bit) {
        if ((mask & (1u << bit)) == 0)
            continue;
        if (bit >= length) {
            rError = 4;
            return;
        }
        rError = out.AppendChar(alphabet[bit]);
        if (rError.IsError())
            return;
    }
}

// Reads up to the first character outside the alphabet and leaves the cursor there: "ac1" with
// zuccBitLetters gives 0x1 | 0x4 | 0x4000000 = 0x4000005. On error the cursor stays where it was.
// Success does not clear rError.
uint32_t zuccDecodeBitLetters(zpError& rError, const char*& cursor, const char* alphabet)
{
    if (alphabet == nullptr || cursor == nullptr)
        return 0;
    const size_t length = strnlen(alphabet, 127);
    uint32_t mask = 0;
    const char* at = cursor;
    while (*at != '\0') {
        const void* found = std::memchr(alphabet, *at, length);
        if (found == nullptr)
            break;
        const size_t position = size_t(static_cast<const char*>(found) - alphabet);
        // An alphabet may be longer than 32 characters, and shifting a 32-bit value that far would
        // be undefined.
        if (position >= 32) {
            rError = 4;
            return 0;
        }
        mask |= 1u << position;
        ++at;
    }
    cursor = at;
    return mask;
}
