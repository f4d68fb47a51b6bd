// The O and PR bank-product records, written and read.

#include "Src/High/SS/EFConv/efBnkOPR.h"

#include <iterator>

namespace {

// Writes the O and PR records from fixed layouts of 512 characters; their Read operations only
// hand back the error they were given. Each layout item joins a character kind and a width with an
// index into the record's values, or -1 where no value is used. This index, 36, is the slot behind
// the entries that SetCommonField2 fills; the widths before its item add up to 334, which puts it
// at 335-340.
constexpr int16_t kOwnCommon2 = zefORecord::kEntries;

// Positions 1-512 of the O record.
constexpr zefBankLayoutItem kOLayout[] = {
    {'T', 1, -1},  {'S', 1, -1},  {'N', 9, 0},   {'A', 35, 1},  {'A', 22, 2},  {'A', 2, 3},   {'Z', 9, 4},
    {'A', 35, 5},  {'A', 22, 6},  {'A', 2, 7},   {'Z', 9, 8},   {'A', 35, 9},  {'A', 22, 10}, {'A', 2, 11},
    {'Z', 9, 12},  {'A', 20, 13}, {'N', 20, 14}, {'A', 20, 15}, {'N', 20, 16}, {'A', 2, 17},  {'N', 8, 18},
    {'A', 2, 19},  {'N', 8, 20},  {'A', 2, 21},  {'N', 8, 22},  {'A', 9, 23},  {'N', 6, kOwnCommon2},
    {' ', 5, -1},  {'A', 32, 24}, {'A', 20, 25}, {'N', 8, 26},  {'N', 8, 27},  {'A', 20, 28}, {'N', 8, 29},
    {'N', 8, 30},  {'A', 1, 31},  {'A', 20, 32}, {'A', 1, 33},  {'A', 20, 34}, {'A', 17, 35}, {' ', 4, -1},
};

}  // namespace

zefORecord::~zefORecord() = default;

zpError zefORecord::Write(zpError rError, zosStream& out, uint32_t)
{
    return WriteLayout(rError, out, kOLayout, std::size(kOLayout), mFields.data());
}

zpError zefORecord::Read(zpError rError, zosStream&, uint32_t) { return rError; }

zefPRRecord::~zefPRRecord() = default;

zpError zefPRRecord::Write(zpError rError, zosStream& out, uint32_t)
{
    // The widths 1, 1, 2 and 508 add up to 512. The only value index is 0, so the address of
    // mField serves as a one-element array.
    const zefBankLayoutItem layout[] = {{'T', 1, -1}, {'S', 1, -1}, {'A', 2, 0}, {' ', 508, -1}};
    return WriteLayout(rError, out, layout, std::size(layout), &mField);
}

zpError zefPRRecord::Read(zpError rError, zosStream&, uint32_t) { return rError; }
