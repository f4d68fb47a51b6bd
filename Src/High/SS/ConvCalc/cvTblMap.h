// zcvMappingList and zcvTableValueMapping: the row moves a table assignment
// made in a destination form, per destination field, kept by field number.
//
// Saved-value pairs (kind 0) record where a value that stood in the table
// before the run went; automatic pairs (any other kind) record rows the
// bookkeeping moved, taken only for assigned fields and never onto a row a
// saved value already went to.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/CC/CoreCopy/ccIdxPair.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zccForm;

class zcvTableValueMapping : public zpBase {
public:
    explicit zcvTableValueMapping(uint16_t key) : mKey(key) {}
    int Compare(const zpBase& other) const override;

    void AddPair(zpError& rError, uint16_t from, uint16_t to, uint16_t kind);
    uint16_t GetKey() const { return mKey; }
    bool IsAssigned() const { return mAssigned != 0; }
    void SetAssigned() { mAssigned = 1; }
    const ElementIndexPairList& GetAutomaticPairs() const { return mAutomatic; }
    const ElementIndexPairList& GetSavedValuePairs() const { return mSaved; }

private:
    uint16_t mKey;
    uint16_t mAssigned = 0;
    ElementIndexPairList mAutomatic{0, 10};
    ElementIndexPairList mSaved{0, 10};
};

class zcvMappingList : public zpBase {
public:
    explicit zcvMappingList(zccForm* destination) : mDestination(destination) {}

    // The mapping of a key, made and inserted in key order when missing (null with 3).
    zcvTableValueMapping* FindOrCreate(zpError& rError, uint16_t key);
    void MarkAssigned(zpError& rError, uint16_t key);
    void AddPair(zpError& rError, uint16_t key, uint16_t from, uint16_t to, uint16_t kind);
    // AddPair for every field of the destination's table.
    void AddTablePairs(zpError& rError, uint16_t tableIndex, uint16_t from, uint16_t to, uint16_t kind);

    uint16_t GetCount() const { return uint16_t(mMappings.size()); }
    const zcvTableValueMapping* GetAt(uint16_t i) const { return i < mMappings.size() ? mMappings[i].get() : nullptr; }
    const zcvTableValueMapping* Find(uint16_t key) const;
    const ElementIndexPairList& GetCombinedPairs() const { return mCombined; }
    zccForm* GetDestination() const { return mDestination; }

private:
    zccForm* mDestination;
    std::vector<std::unique_ptr<zcvTableValueMapping>> mMappings;
    ElementIndexPairList mCombined{0, 1};
};

// True when the list holds a pair with these numbers.
bool zcvHasPair(const ElementIndexPairList& pairs, uint16_t from, uint16_t to);
// True when the list holds a pair whose target is to.
bool zcvHasPairTo(const ElementIndexPairList& pairs, uint16_t to);
