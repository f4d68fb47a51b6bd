// zhhNameContentMap: named topics and named FAQ lists of a form set's help,
// by name, with the subfile that holds each.
//
// Names are upper-cased into one pool (at most 65535 bytes) and compared
// byte by byte as unsigned values, so look-ups ignore ASCII case. The map is
// built unsorted, sorted once, then only read; when two subfiles register
// one name the first registered wins. Its stored form (pool, then entries in
// name order, numbers most significant byte first) is read back with every
// offset, kind and terminator checked.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zosStream;

// What a help request asks for; the keys of the content maps.
enum zhhContentKind : uint16_t {
    khhKindForm = 0,
    khhKindField = 1,
    khhKindTopic = 2,
    khhKindFormFAQ = 3,
    khhKindNamedFAQ = 4,
};

class zhhNameContentMap : public zpBase {
public:
    static constexpr uint32_t kInitialPool = 1024;
    static constexpr uint32_t kMaxPool = 65535;

    explicit zhhNameContentMap(zpError& rError);
    ~zhhNameContentMap() override;

    void Add(zpError& rError, const zpString& name, uint32_t kind, uint16_t subfile, uint16_t value1,
             uint16_t value2);
    // 1 when found (the first registered of equal names).
    uint16_t Find(const zpString& name, uint32_t& kind, uint16_t& subfile, uint16_t& value1,
                  uint16_t& value2) const;
    void GetEntryAt(zpError& rError, uint16_t index, zpString& name, uint32_t& kind, uint16_t& subfile,
                    uint16_t& value1, uint16_t& value2) const;
    uint16_t GetCount() const noexcept { return static_cast<uint16_t>(mEntries.size()); }
    void Sort(zpError& rError);
    void Clear();
    uint32_t GetPoolUsed() const noexcept { return mUsed; }
    uint32_t GetPoolCapacity() const noexcept { return static_cast<uint32_t>(mPool.size()); }

    void Write(zpError& rError, zosStream& out) const;
    // 11315 for a pool or entry that does not hold together.
    void Read(zpError& rError, zosStream& in);

private:
    struct Entry {
        uint32_t offset;
        uint32_t kind;
        uint16_t subfile;
        uint16_t value1;
        uint16_t value2;
    };
    const char* NameOf(const Entry& e) const { return mPool.data() + e.offset; }
    bool Less(const Entry& a, const Entry& b) const;
    uint32_t StoreName(zpError& rError, const zpString& upper);
    void GrowPool(zpError& rError);

    std::vector<Entry> mEntries;
    std::vector<char> mPool;  // its size is the capacity
    uint32_t mUsed = 0;
    bool mSorted = false;
};
