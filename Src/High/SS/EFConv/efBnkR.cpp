// The whole of the R bank-product record: its fields set, written and read.

#include "Src/High/SS/EFConv/efBnkR.h"

#include <cctype>
#include <iterator>
#include <string>

namespace {

// Positions 38-243 (written and read the same, but 164 is read as text).
constexpr zefBankLayoutItem kFront[] = {
    {'C', 1, 38},    {'A', 16, 39},  {'C', 1, 55},   {'A', 16, 56},  {'A', 16, 72},  {'C', 1, 88},
    {'A', 16, 89},   {'A', 35, 105}, {'A', 22, 140}, {'A', 2, 162},  {'Z', 9, 164},  {'N', 10, 173},
    {'N', 10, 183},  {'N', 8, 193},  {'A', 2, 201},  {'A', 8, 203},  {'C', 1, 211},  {'N', 8, 212},
    {'N', 6, 220},   {'N', 6, 226},  {'N', 6, 232},  {'N', 6, 238},
};

// Positions 250-512 of the write layout.
constexpr zefBankLayoutItem kBack[] = {
    {'N', 6, 250},  {'N', 6, 256},  {'N', 6, 262},  {'N', 10, 268}, {'A', 1, 278},  {' ', 1, -1},
    {'C', 1, 280},  {'A', 9, 281},  {'A', 17, 290}, {'C', 1, 307},  {'A', 13, 308}, {' ', 1, -1},
    {'A', 1, 322},  {'A', 1, 323},  {'N', 6, 324},  {'A', 50, 330}, {'A', 2, 380},  {'N', 8, 382},
    {' ', 6, -1},   {' ', 3, -1},   {'A', 16, 399}, {'A', 16, 415}, {'A', 16, 431}, {'A', 32, 447},
    {'N', 8, 479},  {' ', 4, -1},   {'A', 1, 491},  {'N', 6, 492},  {'N', 6, 498},  {'A', 1, 504},
    {'A', 1, 505},  {'A', 1, 506},  {'A', 1, 507},  {'A', 1, 508},  {' ', 2, -1},   {'A', 1, 511},
    {'A', 1, 512},
};

// The read layout after the header.
constexpr zefBankLayoutItem kRead[] = {
    {'C', 1, 38},    {'A', 16, 39},  {'C', 1, 55},   {'A', 16, 56},  {'A', 16, 72},  {'C', 1, 88},
    {'A', 16, 89},   {'A', 35, 105}, {'A', 22, 140}, {'A', 2, 162},  {'A', 9, 164},  {'N', 10, 173},
    {'N', 10, 183},  {'N', 8, 193},  {'A', 2, 201},  {'A', 8, 203},  {'C', 1, 211},  {'N', 8, 212},
    {'N', 6, 220},   {'N', 6, 226},  {'N', 6, 232},  {'N', 6, 238},  {'N', 6, 244},  {'N', 6, 250},
    {'N', 6, 256},   {'C', 1, 280},  {'A', 9, 281},  {'A', 17, 290}, {'C', 1, 307},  {'N', 6, 324},
    {'A', 50, 330},  {'A', 2, -1},   {'N', 8, 382},  {'A', 16, 399}, {'A', 16, 415}, {'A', 16, 431},
    {'A', 12, -1},   {'A', 1, -1},   {'N', 6, 492},  {'N', 6, 498},  {'A', 1, -1},   {'A', 1, -1},
    {'N', 6, 505},   {' ', 1, -1},
};

// A plain scan; a position missing from a list makes SetFieldAt go on to its next rule.
bool IsIn(uint16_t position, std::initializer_list<uint16_t> list)
{
    for (uint16_t p : list)
        if (p == position)
            return true;
    return false;
}

}  // namespace

zefRRecord::zefRRecord(char subtype) : zefTaxpayerRecord('R', subtype)
{
    // These slots go out as a blank until they are set. Left empty they would go out as NUL, which
    // is what WriteLayout writes for an empty 'C' field.
    for (uint16_t position : {55, 88, 211, 280, 307})
        mFields[position].Assign(" ");
    // Position 38 starts as NUL.
    mFields[380].Assign("01");
    // SetFieldAt refuses slots 380 and 507, and no item of kRead stores into them, so both
    // constants survive setting and reading. SetNul would still clear them.
    mFields[507].Assign("A");
}

zefRRecord::~zefRRecord() = default;

// The position picks one conversion, and a position in no list is stored as given. Lengths are not
// checked here: a long text is kept whole and cut to its width when written. Read stores into the
// slots directly, so none of these conversions apply to what it reads.
void zefRRecord::SetFieldAt(uint16_t position, const zpString& value)
{
    // at() throws std::out_of_range for a position of kSlots (514) or more, before any rule is
    // looked at.
    zpString& field = mFields.at(position);
    std::string text(value.GetText(), value.GetLength());
    if (IsIn(position, {399, 431, 380, 507}))
        return;  // always blank, or a constant
    if (IsIn(position, {38, 55, 88, 211, 280, 307})) {
        // An empty value keeps the old character; SetNul is the way to empty the field.
        if (text.empty())
            return;
        text.resize(1);
        // "yes" is stored as "Y" at 55 or 88, but as "y" at 211. The cast matters because toupper
        // is undefined for a negative char.
        if (position == 55 || position == 88)
            text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        field.Assign(text.c_str(), 1);
        return;
    }
    if (IsIn(position, {39, 56, 72, 89, 105, 140, 162})) {
        for (char& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        field.Assign(text.c_str(), static_cast<uint32_t>(text.size()));
        return;
    }
    if (IsIn(position, {164, 173, 183, 193, 203, 212, 220, 226, 232, 238, 244, 281, 324})) {
        // Signs, separators and points go: "1,250.75" becomes "125075".
        field = zefDigitsOf(value);
        return;
    }
    field = value;
}

// The parts follow each other without gaps: 37 header characters, 206 from kFront, 6 for 244-249
// and 263 from kBack, 512 in all. A changed width moves everything after it.
zpError zefRRecord::Write(zpError rError, zosStream& out, uint32_t kind)
{
    rError = zefTaxpayerRecord::Write(rError, out, kind);
    rError = WriteLayout(rError, out, kFront, std::size(kFront), mFields.data());
    // Kind 10 sends slot 244 and kind 5 sends slot 0; the slot not chosen stays in the record
    // unwritten.
    const zefBankLayoutItem at244[] = {{'N', 6, int16_t(UsesEntry23(kind) ? 244 : kAlternative244)}};
    rError = WriteLayout(rError, out, at244, 1, mFields.data());
    return WriteLayout(rError, out, kBack, std::size(kBack), mFields.data());
}

// Past slot 256, the numbers in kRead name the slot to fill and not the place in the stream: slot
// 280 is filled from character 262. Characters 244-249 go to slot 244 for every kind, and slot 0
// is left as it was.
zpError zefRRecord::Read(zpError rError, zosStream& in, uint32_t kind)
{
    rError = zefTaxpayerRecord::Read(rError, in, kind);
    return ReadLayout(rError, in, kRead, std::size(kRead), mFields.data());
}
