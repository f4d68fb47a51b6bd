// The WI and WH records, and the taxpayer header they write.

#include "Src/High/SS/EFConv/efBnkWI.h"

#include <iterator>

namespace {

// Positions 21-744, after the identifier and the two taxpayer fields.
constexpr zefBankLayoutItem kLayout[] = {
    {'N', 6, 2},   {'N', 6, zefBankRecord::kCommon1}, {'N', 6, zefBankRecord::kCommon2},
    {'N', 5, zefBankRecord::kCommon3},
    {'N', 1, 6},   {'A', 16, 7},  {'A', 1, 8},   {'A', 16, 9},  {'A', 16, 10}, {'A', 1, 11},  {'A', 16, 12},
    {'A', 35, 13}, {'A', 22, 14}, {'A', 2, 15},  {'Z', 9, 16},  {'N', 10, 17}, {'N', 10, 18}, {'N', 8, 19},
    {'N', 6, 20},  {'N', 6, 21},  {'N', 6, 22},  {'N', 6, 23},  {'N', 6, 24},  {'A', 1, 25},  {'A', 9, 26},
    {'A', 17, 27}, {'A', 1, 28},  {'A', 16, 29}, {'A', 4, 30},  {'A', 8, 31},  {'N', 8, 32},  {'N', 8, 33},
    {'N', 8, 34},  {'N', 8, 35},  {'A', 1, 36},  {'N', 8, 37},  {'A', 1, 38},  {'N', 2, 39},  {'N', 6, 40},
    {'N', 6, 41},  {'N', 8, 42},  {'N', 8, 43},  {'N', 8, 44},  {'N', 8, 45},  {'N', 8, 46},  {'N', 8, 47},
    {'N', 8, 48},  {'N', 9, 49},  {'A', 35, 50}, {'A', 40, 51}, {'A', 22, 52}, {'A', 2, 53},  {'Z', 9, 54},
    {'A', 4, 55},  {'A', 11, 56}, {'A', 4, 57},  {'A', 11, 58}, {'N', 6, 59},  {'N', 6, 60},  {'N', 6, 61},
    {'N', 6, 62},  {'N', 6, 63},  {'N', 6, 64},  {'A', 16, 65}, {'A', 16, 66}, {'A', 16, 67}, {'A', 16, 68},
    {'A', 16, 69}, {'A', 12, 70}, {'A', 1, 71},  {'N', 6, 72},  {'N', 6, 73},  {'A', 1, 74},  {'N', 8, 75},
    {'A', 1, 76},  {'N', 8, 77},  {'A', 1, 78},  {'A', 32, 79}, {'A', 1, zefWIRecord::kPosition744},
};

}  // namespace

zefWIRecord::~zefWIRecord() = default;
zefWHRecord::~zefWHRecord() = default;

// Puts out the record front to back: two identifier bytes, two taxpayer fields that fill positions
// 3-20, then the layout table from position 21. One status value is threaded through each step,
// and the last argument is ignored.
zpError zefWIRecord::Write(zpError rError, zosStream& out, uint32_t)
{
    if (rError.IsError())
        return rError;
    // The lengths are checked before the first byte goes out, so an over-long taxpayer field
    // cannot leave half a record in the stream. The base class is called just for its error
    // result.
    if (GetTaxpayerField1().GetLength() > kTaxpayerWidth || GetTaxpayerField2().GetLength() > kTaxpayerWidth)
        return zefTaxpayerRecord::Write(rError, out, 0);  // the same refusal, nothing written
    rError = WriteByte(rError, out, GetRecordType());
    rError = WriteByte(rError, out, GetRecordSubType());
    rError = WriteNumeric(rError, out, GetTaxpayerField1(), kTaxpayerWidth);
    rError = WriteNumeric(rError, out, GetTaxpayerField2(), kTaxpayerWidth);
    // The table's third column indexes mFields directly, apart from the kCommon codes, which stand
    // for values held by the base record. A new table row therefore needs a slot in the array.
    rError = WriteLayout(rError, out, kLayout, std::size(kLayout), mFields.data());
    // The record ends at 744: a filler of length 0.
    return WriteFiller(rError, out, 0, ' ');
}

// Hands the given status back, leaving the stream position and the stored fields as they were.
zpError zefWIRecord::Read(zpError rError, zosStream&, uint32_t) { return rError; }
