// zcpLookupTable: an interpolating lookup table of a form template
// (attribute 14000 + n): a count, the key and result types, then ascending
// points (x, y) of signed 32-bit numbers.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/Low/P/Primary/pError.h"

class zctForm;
class zcaAttDataAccessor;

class zcpLookupTable {
public:
    static constexpr uint16_t kAttributeBase = 14000;
    // 202 when the table does not exist, 201 without data; every query then answers false.
    zcpLookupTable(zpError& rError, zctForm* form, uint16_t number);
    ~zcpLookupTable();

    bool GetInputType(uint8_t& out) const;
    bool GetOutputType(uint8_t& out) const;
    // y for key x, interpolated between the points around it (rounded, halves away from zero).
    bool Lookup(int32_t x, int32_t& y) const;
    bool GetPoint(int32_t& x, int32_t& y);

private:
    uint16_t Count() const;
    void PointAt(uint16_t i, int32_t& x, int32_t& y) const;

    std::unique_ptr<zcaAttDataAccessor> mData;
    uint16_t mPosition = 0;
};
