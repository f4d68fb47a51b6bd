// Small record readers and writers shared by the help attributes, the tag
// stack of the content parser and the bounded cursor every walk of help
// attribute data goes through.
//
// Help data is read in place; a cursor carries the end of its block, so that a
// count, length or record that reaches past it is seen before anything is read.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Src/Low/CT/BaseAttr/ctAtBase.h"
#include "Src/Low/P/Primary/pError.h"

inline constexpr Error_t_t khhAttErrMalformed = 11315;
inline constexpr Error_t_t khhAttErrNoHelp = 11312;

// Control bytes of expanded help text: 0-15 except tab, line feed and return.
inline bool zhhIsControlCode(uint8_t b) { return b <= 15 && b != 9 && b != 10 && b != 13; }

// The keyword of one of the twenty text styles ("none" ... "italic"); empty above 19.
const char* zhhAttStyleKeyword(uint32_t style) noexcept;
inline constexpr uint32_t khhAttStyleCount = 20;

// One external value a text needs: variable (or level) number, index, flag.
struct zhhExternalKey {
    uint16_t id = 0;
    uint16_t index = 0;
    uint16_t flag = 0;
    bool operator==(const zhhExternalKey&) const = default;
};
// Adds key unless an equal one is there.
void zhhAddExternalKey(std::vector<zhhExternalKey>& keys, const zhhExternalKey& key);

struct zhhAttAddressLevel {
    uint8_t kind = 0;
    char id[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    uint16_t number = 0;
};

// One column of a table reference, its numbers as stored.
struct zhhAttColSpec_t {
    char fieldId[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    uint16_t width = 0;
    uint16_t format = 0;
    uint16_t alignment = 0;
    uint16_t style = 0;

    static zhhAttColSpec_t Make(const char* fieldId, uint16_t width, uint16_t format, uint16_t alignment,
                                uint16_t style);
};

inline constexpr uint32_t khhAddressLevelSize = 11;
inline constexpr uint32_t khhColumnSpecSize = 16;

// Copy one record out and return the address behind it (callers check room).
const uint8_t* zhhAttReadID(const uint8_t* p, char id[8]);
const uint8_t* zhhAttReadAddressLevel(const uint8_t* p, zhhAttAddressLevel& level);
const uint8_t* zhhAttReadColumnSpec(const uint8_t* p, zhhAttColSpec_t& spec);
// The reverse; the column spec keeps only the low byte of its last three numbers.
uint8_t* zhhAttWriteAddressLevel(uint8_t* p, const zhhAttAddressLevel& level);
uint8_t* zhhAttWriteColumnSpec(uint8_t* p, const zhhAttColSpec_t& spec);

// One open mark of the content parser: 1 paragraph, 2 style (0 when made).
class zhhAttTag {
public:
    zhhAttTag() = default;
    explicit zhhAttTag(uint8_t value) : mValue(value) {}
    uint8_t GetValue() const { return mValue; }

private:
    uint8_t mValue = 0;
};

// The marks the content parser has open, last on top.
class zhhAttTagStack {
public:
    zpError Push(uint8_t tag);
    // 0 when empty.
    uint8_t Pop();
    uint8_t Top() const { return mTags.empty() ? 0 : mTags.back().GetValue(); }
    bool IsEmpty() const { return mTags.empty(); }

private:
    std::vector<zhhAttTag> mTags;
};

// A forward reader over [p, end): every take checks its room first and, once
// short, stays failed.
class zhhCursor {
public:
    zhhCursor() = default;
    zhhCursor(const uint8_t* p, const uint8_t* end) : mP(p), mEnd(end), mOk(p != nullptr && p <= end) {}

    bool Ok() const { return mOk; }
    const uint8_t* Position() const { return mP; }
    uint32_t Left() const { return mOk ? static_cast<uint32_t>(mEnd - mP) : 0; }
    bool Has(uint64_t n) const { return mOk && n <= Left(); }
    bool Skip(uint64_t n)
    {
        if (!Has(n))
            return mOk = false;
        mP += n;
        return true;
    }
    uint8_t Byte()
    {
        if (!Has(1)) {
            mOk = false;
            return 0;
        }
        return *mP++;
    }
    uint16_t Word()
    {
        if (!Has(2)) {
            mOk = false;
            return 0;
        }
        const uint16_t v = static_cast<uint16_t>(mP[0] | (mP[1] << 8));
        mP += 2;
        return v;
    }
    // An 8-byte id; false (and failed) when short.
    bool ID(char id[8])
    {
        if (!Has(8))
            return mOk = false;
        mP = zhhAttReadID(mP, id);
        return true;
    }
    void Fail() { mOk = false; }

private:
    const uint8_t* mP = nullptr;
    const uint8_t* mEnd = nullptr;
    bool mOk = false;
};

// A length-prefixed string (a byte below 255, or 255 and a word) at the
// cursor; false when it does not fit.
bool zhhReadAttString(zhhCursor& c, std::string* out);
// An 8-byte id as text (all eight characters).
inline std::string zhhIDText(const char id[8]) { return std::string(id, 8); }
// The blank-padded upper-cased 8-byte form of text (cut at eight).
void zhhMakeID(const std::string& text, char id[8]);
std::string zhhPaddedID(const std::string& text);
inline bool zhhSameID(const char a[8], const char b[8]) { return std::memcmp(a, b, 8) == 0; }

// A help attribute of a subfile: the subfile-th instance of 8001 names its home.
inline void zhhSetSubfile(zctAttBase& attribute, uint16_t subfile)
{
    attribute.SetIndex(subfile);
    attribute.SetGroupBase(8001);
}

// Loads the block and hands it to bind; a block bind refuses is unloaded again.
template <class Bind>
zpError zhhLoadAndBind(zctAttBase& attribute, Bind bind)
{
    zpError result = attribute.zctAttBase::Load();
    if (result.IsError())
        return result;
    result = bind(attribute.GetData(), attribute.GetDataSize());
    if (result.IsError())
        attribute.zctAttBase::Unload();
    return result;
}
