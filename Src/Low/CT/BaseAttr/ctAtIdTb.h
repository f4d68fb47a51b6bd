// zctAttributeIdInfo: the fixed table of every attribute id a template may hold.
//
// The store's preload asks it whether an id is indexed (stored once per data
// home in numbered instances) or read as a single instance. Ranges of ids share
// one row; row 0 stands for an id that is not in the table.
#pragma once

#include <cstdint>

class zctAttributeIdInfo {
public:
    // The row of id, or row 0 ({0, 0, 0}) when the table does not hold it.
    explicit zctAttributeIdInfo(uint16_t id);
    zctAttributeIdInfo(uint16_t id, uint16_t high, uint8_t indexed)
        : mId(id), mHigh(high), mIndexed(indexed)
    {
    }

    uint16_t GetID() const { return mId; }
    uint16_t GetHigh() const { return mHigh; }
    bool IsRange() const { return mHigh != 0; }
    bool IsIndexed() const { return mIndexed != 0; }

    // Rows 1..323 give their low id, high id and flag; any other row gives row 0 and false.
    static bool GetRow(uint16_t row, zctAttributeIdInfo& out);
    static uint16_t GetRowCount();

    uint16_t mId;
    uint16_t mHigh;
    uint8_t mIndexed;
};

// The first row (from row 0) that holds id, alone or in its range.
bool FindAttributeRow(uint16_t id, uint16_t& row);
