// zimStringTableUtil: the string tables that hold the texts of an import.
//
// An import creates many text values before anything reaches a form. So that
// those texts neither fill the global value buffers nor outlive the import,
// BeginImport registers tables of the import's own with the global value
// string table and EndImport removes and deletes them all in one step. One
// process-wide object; imports may nest (a depth count), but EndImport always
// drops every import table.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/CC/CoreIO/ccVStrTb.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zimStringTableUtil : public zpBase {
public:
    // A table takes a new one after this many strings.
    static constexpr uint32_t kMaxStrings = 65534;
    static constexpr uint16_t kNoBuffer = 65535;

    static zimStringTableUtil& GetInstance();
    ~zimStringTableUtil() override;

    void BeginImport(zpError& rError);
    // Creates a table and registers it; its id is kept only once registered.
    void AddTable(zpError& rError);
    // 65535 outside an import; else the id of the last table, a new one once that is full.
    uint16_t GetCurrentBufferId(zpError& rError);
    void EndImport();

    int32_t GetDepth() const { return mDepth; }
    uint16_t GetTableCount() const { return uint16_t(mTables.size()); }
    const std::vector<uint16_t>& GetBufferIds() const { return mBufferIds; }

private:
    zimStringTableUtil();

    std::vector<std::unique_ptr<zccValueStringTable>> mTables;
    std::vector<uint16_t> mBufferIds;
    int32_t mDepth = 0;
};
