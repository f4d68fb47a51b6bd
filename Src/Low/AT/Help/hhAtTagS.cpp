// The help attributes' small record readers and writers and the content parser's tag stack.

#include "Src/Low/AT/Help/hhAtTagS.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "Src/Low/P/Primary/pErrMake.h"

namespace {

// Turns stored help records into structs and back, low byte first, and holds the helpers for ids,
// style keywords and open tags. The record readers and writers trust the caller for room and
// return the address behind the record, so calls can be chained; zhhReadAttString instead goes
// through the cursor, which checks each step.
const char kThisFile[] = "Src/Low/AT/Help/hhAtTagS";

// Indexed by the style number, so the order is part of the data format: 3 gives "bolditalic".
constexpr const char* kStyleKeywords[khhAttStyleCount] = {
    "none",      "bold",     "caution",    "bolditalic",     "question1", "survey1", "survey2",
    "subtitle",  "username", "goodthing",  "important",      "main",      "mainbold",
    "mainitalic", "mainbolditalic", "example", "note",       "title",     "anchor",  "italic"};

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint8_t* PutWord(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>(v >> 8);
    return p + 2;
}

}  // namespace

void zhhAddExternalKey(std::vector<zhhExternalKey>& keys, const zhhExternalKey& key)
{
    // A linear search keeps the keys in the order they were first added.
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
        keys.push_back(key);
}

const uint8_t* zhhAttReadID(const uint8_t* p, char id[8])
{
    std::memcpy(id, p, 8);
    return p + 8;
}

const uint8_t* zhhAttReadAddressLevel(const uint8_t* p, zhhAttAddressLevel& level)
{
    level.kind = p[0];
    std::memcpy(level.id, p + 1, 8);
    // The number follows the kind byte and the 8-byte id at offset 9, an odd offset, which is why
    // words are put together from single bytes.
    level.number = Word(p + 9);
    return p + khhAddressLevelSize;
}

const uint8_t* zhhAttReadColumnSpec(const uint8_t* p, zhhAttColSpec_t& spec)
{
    std::memcpy(spec.fieldId, p, 8);
    spec.width = Word(p + 8);
    spec.format = Word(p + 10);
    spec.alignment = Word(p + 12);
    spec.style = Word(p + 14);
    return p + khhColumnSpecSize;
}

uint8_t* zhhAttWriteAddressLevel(uint8_t* p, const zhhAttAddressLevel& level)
{
    p[0] = level.kind;
    std::memcpy(p + 1, level.id, 8);
    return PutWord(p + 9, level.number);
}

uint8_t* zhhAttWriteColumnSpec(uint8_t* p, const zhhAttColSpec_t& spec)
{
    std::memcpy(p, spec.fieldId, 8);
    p = PutWord(p + 8, spec.width);
    // The mask clears the high byte but a full word is still written, keeping the record at 16
    // bytes: 0x0102 is stored as 2. The width above keeps all 16 bits.
    p = PutWord(p, static_cast<uint16_t>(spec.format & 0xFF));
    p = PutWord(p, static_cast<uint16_t>(spec.alignment & 0xFF));
    return PutWord(p, static_cast<uint16_t>(spec.style & 0xFF));
}

zpError zhhAttTagStack::Push(uint8_t tag)
{
    try {
        mTags.emplace_back(tag);
    } catch (const std::bad_alloc&) {
        return zpRaisedError(3, kThisFile, 73, false);
    }
    return 0;
}

uint8_t zhhAttTagStack::Pop()
{
    // An empty stack gives 0, the same value as a default tag, so a caller who must tell them
    // apart asks IsEmpty first.
    if (mTags.empty())
        return 0;
    const uint8_t tag = mTags.back().GetValue();
    mTags.pop_back();
    return tag;
}

void zhhMakeID(const std::string& text, char id[8])
{
    // "abc" becomes "ABC" and five blanks, with no terminator. The cast to unsigned char is needed
    // because toupper is undefined for negative values.
    for (size_t i = 0; i < 8; ++i)
        id[i] = i < text.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(text[i]))) : ' ';
}

std::string zhhPaddedID(const std::string& text)
{
    char id[8];
    zhhMakeID(text, id);
    return std::string(id, 8);
}

bool zhhReadAttString(zhhCursor& c, std::string* out)
{
    // Bytes 255, 44, 1 give the length 44 + 256 = 300. A failed read yields 0, but the cursor
    // stays failed, so even Skip(0) below returns false.
    uint32_t length = c.Byte();
    if (length == 255)
        length = c.Word();
    const uint8_t* text = c.Position();
    if (!c.Skip(length))
        return false;
    // A null out just steps over the string; on failure out is left as it was.
    if (out != nullptr)
        out->assign(reinterpret_cast<const char*>(text), length);
    return true;
}

zhhAttColSpec_t zhhAttColSpec_t::Make(const char* fieldId, uint16_t width, uint16_t format, uint16_t alignment,
                                      uint16_t style)
{
    zhhAttColSpec_t spec;
    // Stops at the terminator or after eight characters; the rest stays blank from the
    // initializer. Unlike zhhMakeID, this keeps the case.
    for (int i = 0; i < 8 && fieldId != nullptr && fieldId[i] != '\0'; ++i)
        spec.fieldId[i] = fieldId[i];
    spec.width = width;
    spec.format = format;
    spec.alignment = alignment;
    spec.style = style;
    return spec;
}

const char* zhhAttStyleKeyword(uint32_t style) noexcept
{
    return style < khhAttStyleCount ? kStyleKeywords[style] : "";
}
