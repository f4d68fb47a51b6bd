// The Y and Z bank-product records, written and read.

#include "Src/High/SS/EFConv/efBnkYZ.h"

#include <cctype>
#include <iterator>
#include <string>

namespace {

// Turns a one-based field number into its array index: Y(1) is 0 and Y(46) is 45.
constexpr int16_t Y(int n) { return int16_t(n - 1); }
// The record's own common fields sit behind Y46, at indices 46, 47 and 48. The layout has to use
// these and not the base class codes, because the overridden setters store here and leave the base
// values empty.
constexpr int16_t kYCommon1 = zefYRecord::kFields;
constexpr int16_t kYCommon2 = zefYRecord::kFields + 1;
constexpr int16_t kYCommon3 = zefYRecord::kFields + 2;

// Positions 1-1024 of the Y record.
constexpr zefBankLayoutItem kYLayout[] = {
    {'T', 1, -1},     {'S', 1, -1},       {'A', 6, Y(1)},    {'A', 6, kYCommon1}, {'A', 6, kYCommon2},
    {'N', 4, Y(2)},   {'A', 35, Y(3)},    {'A', 20, Y(4)},   {'A', 20, Y(5)},     {'A', 40, Y(6)},
    {'A', 22, Y(7)},  {'A', 2, Y(8)},     {'Z', 9, Y(9)},    {'A', 10, Y(10)},    {'A', 40, Y(11)},
    {'A', 22, Y(12)}, {'A', 2, Y(13)},    {'Z', 9, Y(14)},   {'A', 1, Y(15)},     {'A', 50, Y(16)},
    {'N', 9, Y(17)},  {'N', 9, Y(18)},    {'A', 20, Y(19)},  {'A', 20, Y(20)},    {'A', 40, Y(21)},
    {'A', 22, Y(22)}, {'A', 2, Y(23)},    {'Z', 9, Y(24)},   {'A', 10, Y(25)},    {'N', 8, Y(26)},
    {'A', 1, Y(27)},  {'A', 1, Y(28)},    {'N', 8, Y(29)},   {'N', 8, Y(30)},     {'A', 1, Y(31)},
    {'N', 5, Y(32)},  {'A', 11, Y(33)},   {'A', 20, Y(34)},  {'A', 6, Y(35)},     {'N', 5, kYCommon3},
    {'A', 10, Y(36)}, {'A', 9, Y(37)},    {'A', 17, Y(38)},  {'A', 1, Y(39)},     {'A', 18, Y(40)},
    {'N', 8, Y(41)},  {'A', 124, Y(42)},  {'A', 10, Y(43)},  {'A', 35, Y(44)},    {'A', 10, Y(45)},
    {'A', 50, Y(46)}, {' ', 211, -1},
};

constexpr int16_t Z(int n) { return int16_t(n - 1); }

// Positions 1-512 of the Z record; the read layout takes the same widths.
constexpr zefBankLayoutItem kZLayout[] = {
    {'T', 1, -1},     {'S', 1, -1},     {' ', 18, -1},    {'N', 6, zefBankRecord::kCommon1},
    {'N', 6, zefBankRecord::kCommon2},  {'N', 5, zefBankRecord::kCommon3},  {'C', 1, Z(1)},
    {'A', 35, Z(2)},  {'A', 20, Z(3)},  {'A', 20, Z(4)},  {'A', 40, Z(5)},  {'A', 22, Z(6)},  {'A', 2, Z(7)},
    {'Z', 9, Z(8)},   {'A', 10, Z(9)},  {'A', 10, Z(10)}, {'A', 9, Z(11)},  {'A', 17, Z(12)}, {'C', 1, Z(13)},
    {'A', 10, Z(14)}, {'A', 9, Z(15)},  {'A', 50, Z(16)}, {' ', 210, -1},
};

}  // namespace

zefYRecord::~zefYRecord() = default;

zpError zefYRecord::Write(zpError rError, zosStream& out, uint32_t)
{
    // The table covers the whole record, identifier and trailing blanks included, so nothing is
    // written before or after it.
    return WriteLayout(rError, out, kYLayout, std::size(kYLayout), mFields.data());
}

zpError zefYRecord::Read(zpError rError, zosStream&, uint32_t) { return rError; }

zefZRecord::~zefZRecord() = default;

// Normalises a value by field number before storing it, so Write can take the fields as they are.
// Read bypasses this method.
void zefZRecord::SetField(uint16_t n, const zpString& v)
{
    // Field 0 and fields above 16 end in std::out_of_range from at(), before anything is changed.
    zpString& field = mFields.at(n - 1);
    if (n == 1 || n == 13) {
        // An empty value gives length 0, so the field is cleared instead of receiving a character
        // that is not there.
        field.Assign(v.GetText(), v.IsEmpty() ? 0 : 1);
    } else if (n >= 2 && n <= 7) {
        std::string upper(v.GetText(), v.GetLength());
        // The cast to unsigned char is needed because std::toupper is undefined for negative
        // values, which a plain char above 127 can be.
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        field.Assign(upper.c_str(), static_cast<uint32_t>(upper.size()));
    } else if ((n >= 8 && n <= 11) || n == 15) {
        // A value such as 12-3456789 is kept as 123456789.
        field = zefDigitsOf(v);
    } else {
        field = v;
    }
}

zpError zefZRecord::Write(zpError rError, zosStream& out, uint32_t)
{
    return WriteLayout(rError, out, kZLayout, std::size(kZLayout), mFields.data());
}

zpError zefZRecord::Read(zpError rError, zosStream& in, uint32_t)
{
    // Reading walks the same table as writing, so a changed width affects both directions
    // together.
    return ReadLayout(rError, in, kZLayout, std::size(kZLayout), mFields.data());
}
