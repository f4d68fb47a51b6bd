// zcvFieldArrayFormCache: the highest row used in each field array of one
// conversion form, so that the array queries need not scan every row.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zcvForm;

class zcvFieldArrayFormCache : public zpBase {
public:
    struct Entry {
        uint16_t first = 0;
        uint16_t last = 0;
        zctFormID id;
        uint16_t highest = 0;
    };

    // One entry per field array of the form's map, in list order.
    void Build(zpError& rError, zcvForm* form);
    // The first entry with the id; 0 when none.
    uint16_t GetHighestCopy(const zctFormID& id) const;
    // Only the first entry whose range holds the field.
    void RaiseHighestCopy(uint16_t field, uint16_t copy);
    const std::vector<Entry>& GetEntries() const { return mEntries; }

private:
    zcvForm* mForm = nullptr;
    std::vector<Entry> mEntries;
};
