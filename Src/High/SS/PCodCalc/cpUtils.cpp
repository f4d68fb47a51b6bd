// Lookup tables of the form templates.
#include "Src/High/SS/PCodCalc/cpUtils.h"

#include <cmath>

#include "Src/Low/AT/PCodCalc/caDepLst.h"

// Reads a lookup table from a form attribute and answers it point by point or by interpolating
// between two points. The bytes are decoded afresh on each query: a 4-byte header, then points of
// 8 bytes, low byte first. Both ways of reading stay below a count cut to the data present.
// Walking the points moves a position kept in the object; a lookup leaves it alone.
zcpLookupTable::zcpLookupTable(zpError& rError, zctForm* form, uint16_t number)
    : mData(std::make_unique<zcaAttDataAccessor>(rError, form, uint16_t(kAttributeBase + number), 0))
{
}

zcpLookupTable::~zcpLookupTable() = default;

uint16_t zcpLookupTable::Count() const
{
    const uint8_t* d = mData->GetData();
    if (!d || mData->GetSize() < 4)
        return 0;
    uint16_t n = uint16_t(d[0] | (d[1] << 8));
    // A header count of 5 over 20 bytes of data gives a fit of 2. The size check above keeps the
    // subtraction from wrapping.
    uint32_t fit = (mData->GetSize() - 4) / 8;  // points past the data are not read
    return uint16_t(n < fit ? n : fit);
}

bool zcpLookupTable::GetInputType(uint8_t& out) const
{
    if (!mData->GetData() || mData->GetSize() < 4)
        return false;
    out = mData->GetData()[2];
    return true;
}

bool zcpLookupTable::GetOutputType(uint8_t& out) const
{
    if (!mData->GetData() || mData->GetSize() < 4)
        return false;
    out = mData->GetData()[3];
    return true;
}

void zcpLookupTable::PointAt(uint16_t i, int32_t& x, int32_t& y) const
{
    // The caller must keep i below Count(); nothing is checked here.
    const uint8_t* p = mData->GetData() + 4 + 8 * uint32_t(i);
    x = int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
    y = int32_t(uint32_t(p[4]) | (uint32_t(p[5]) << 8) | (uint32_t(p[6]) << 16) | (uint32_t(p[7]) << 24));
}

bool zcpLookupTable::GetPoint(int32_t& x, int32_t& y)
{
    if (mPosition >= Count())
        return false;
    PointAt(mPosition++, x, y);
    return true;
}

bool zcpLookupTable::Lookup(int32_t key, int32_t& y) const
{
    y = 0;
    uint16_t count = Count();
    if (count == 0)
        return false;
    uint16_t i = 0;
    int32_t x1 = 0, y1 = 0;
    for (; i < count; ++i) {
        PointAt(i, x1, y1);
        if (x1 >= key)
            break;
    }
    if (i == count)
        return false;
    // With i at 0 there is no lower point, so x0 equals x1 and a key under the first point is
    // refused.
    int32_t x0 = x1, y0 = 0;
    if (i > 0)
        PointAt(uint16_t(i - 1), x0, y0);
    if (key < x0 || key > x1)
        return false;
    if (key == x1) {
        y = y1;
        return true;
    }
    // Between (0, 0) and (10, 25), key 3 gives 7.5 and so 8. Here x0 <= key < x1, so the divisor
    // is above zero.
    double v = double(y0) + double(int64_t(y1) - y0) * double(int64_t(key) - x0) / double(int64_t(x1) - x0);
    // Halves away from zero, for negative results too (issue #90): a mirrored table gives mirrored
    // results, -6.67 gives -7 and -2.5 gives -3.
    y = int32_t(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
    return true;
}
