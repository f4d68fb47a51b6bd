// zccFieldMap: the (field id, field number) pairs in force when a form's values were written.
//
// Values are stored by field number, but numbers belong to one version of the
// form template while the 8-character field ids stay. A form stores this map
// with its values so that a later reader can carry stored numbers through
// the ids over to the current template, and a form without a template can
// still answer id and number questions.
//
// Stored record: u8 210, u16 count, and when count > 0 one compressed block
// of count 10-byte entries sorted by field id: the 8 id bytes and the field
// number least significant byte first (the writing machine's order). The
// block's size limit bounds a map to 6500 entries.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zosStream;
class zosStreamProcessor;

// Error codes of the field id map.
inline constexpr Error_t_t kccErrBadFieldMap = 510;

class zccFieldMap : public zpBase {
public:
    static constexpr uint8_t kMarker = 210;
    static constexpr uint16_t kGrowth = 16;
    static constexpr uint32_t kEntrySize = 10;
    static constexpr uint16_t kMaxEntries = 6500;

    struct Entry {
        char id[8];
        uint16_t number;

        const char* GetID() const noexcept { return id; }
        uint16_t GetNumber() const noexcept { return number; }
        void SetNumber(uint16_t value) noexcept { number = value; }
        // id: 8 characters (a shorter C text is blank-padded at its terminator).
        void SetID(const char* value) noexcept;
        void Set(const char* value, uint16_t fieldNumber) noexcept
        {
            SetID(value);
            number = fieldNumber;
        }
        // The number as stored in the other byte order.
        zpError SwapFieldNumber() noexcept;
    };

    // reserve > 0 allocates that many entries; a failure goes into *err when given.
    explicit zccFieldMap(uint16_t reserve = 0, zpError* err = nullptr);
    ~zccFieldMap() override;
    zccFieldMap(const zccFieldMap&) = delete;
    zccFieldMap& operator=(const zccFieldMap&) = delete;

    uint16_t GetCount() const noexcept { return mCount; }
    uint16_t GetAllocated() const noexcept { return mAllocated; }

    // Nothing when an entry already carries number; else appends (id, number).
    void Add(zpError& rError, const char id[8], uint16_t number);
    // The first entry in order that matches, else null without error.
    Entry* FindByNumber(zpError& rError, uint16_t number) const;
    Entry* FindByID(zpError& rError, const char id[8]) const;
    // Error 5 when index is past the entries.
    Entry* GetAt(zpError& rError, uint16_t index) const;

    zpError SwapFieldNumbers();

    void Store(zpError& rError, zosStream& out) const;
    // Entries present before the load are not kept.
    void Load(zpError& rError, zosStreamProcessor& in);
    static void Skip(zpError& rError, zosStreamProcessor& in);

private:
    bool Grow(zpError& rError, uint16_t n);
    bool CheckArray(zpError& rError) const;

    uint16_t mAllocated = 0;
    uint16_t mCount = 0;
    std::unique_ptr<Entry[]> mEntries;
};

using zccFieldMapEntry = zccFieldMap::Entry;
