// The placements of one worksheet sheet: up to 20 worksheet sub-pages, each
// with the line it starts on.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"

class zpBase;

class zIPAddressBook {
public:
    static constexpr uint16_t kCapacity = 20;

    zIPAddressBook() { Clear(); }
    void Clear();
    // 4 for a full book or a null form; full is set once the book holds 20 entries.
    zpError Add(zpError& rError, zpBase* form, uint16_t subPage, uint16_t line, bool& full);
    uint16_t GetCount() const { return mCount; }
    // 4 for an index outside 0..19.
    zpError Get(zpError& rError, zpBase*& form, uint16_t& subPage, uint16_t& line, int32_t index) const;

private:
    struct Entry {
        zpBase* form;
        uint16_t subPage;
        uint16_t line;
    };
    uint16_t mCount = 0;
    Entry mEntries[kCapacity];
};
