// zefRecordCounter, zefStatementCounter and zefOutputOption: what an e-file
// conversion has written so far, and whether it writes records, statements or both.
//
// Each count exists for kind 0 (the form set's own code) and kind 1 (records
// written while a called form set's code runs); any kind other than 0 counts as 1.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zefRecordCounter : public zpBase {
public:
    zefRecordCounter() = default;
    ~zefRecordCounter() override;

    virtual void IncrementTotal(uint16_t kind);
    // The entry of the id gets one more; a new entry starts at 1 (error 3 without memory).
    virtual void CountRecord(zpError& rError, uint16_t id, uint16_t kind);
    virtual void Reset();
    virtual uint16_t GetCountBothKinds(uint16_t id) const;
    virtual uint16_t GetCount(uint16_t id, uint16_t kind) const;
    virtual uint16_t GetTotal(uint16_t kind) const;

protected:
    struct Entry {
        uint16_t id;
        uint16_t count;
    };
    Entry* FindEntry(uint16_t id, uint16_t kind);

    uint16_t mTotal[2] = {0, 0};
    std::vector<Entry> mEntries[2];
};

// Entry 0 counts statements, entry 1 holds the statement records (lines) of the list.
class zefStatementCounter : private zefRecordCounter {
public:
    ~zefStatementCounter() override;
    void Reset() override { zefRecordCounter::Reset(); }

    void CountStatement(zpError& rError, uint16_t kind) { CountRecord(rError, 0, kind); }
    uint16_t GetStatementCount(uint16_t kind) const { return GetCount(0, kind); }
    void SetStatementRecords(zpError& rError, uint16_t kind, uint16_t n);
    uint16_t GetStatementRecords(uint16_t kind) const { return GetCount(1, kind); }
};

class zefOutputOption : public zpBase {
public:
    static constexpr uint8_t kAll = 0;
    static constexpr uint8_t kRecordsOnly = 1;
    static constexpr uint8_t kStatementsOnly = 2;

    explicit zefOutputOption(uint8_t mode = kAll) : mMode(mode) {}
    zefOutputOption(const zefOutputOption& other) = default;
    zefOutputOption& operator=(const zefOutputOption& other) = default;

    uint8_t GetMode() const { return mMode; }
    bool IsAll() const { return mMode == kAll; }
    bool WantsRecords() const { return mMode == kAll || mMode == kRecordsOnly; }
    bool WantsStatements() const { return mMode == kAll || mMode == kStatementsOnly; }
    // Another mode is error 6 and keeps the mode; rError takes it only when it holds no error yet.
    void SetMode(zpError& rError, uint8_t mode);

private:
    uint8_t mMode;
};
