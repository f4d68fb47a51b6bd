// zinTopicAddress: a topic named apart from any loaded object (name, path in
// its tree, interview kind), as frames, results and saved state keep it.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zosStream;
class zouOutlineItem;

class zinTopicAddress : public zpBase {
public:
    // No name, no path, kind 4 without the has-kind flag.
    zinTopicAddress() = default;
    // The item's name, its path in its tree and its interview kind, the has-kind
    // flag set (error 3 when the path cannot be allocated). Anything but an
    // interview item leaves the address empty.
    zinTopicAddress(zpError& rError, const zouOutlineItem* item);
    // Equal names, paths, has-kind flags and kinds.
    bool operator==(const zinTopicAddress& other) const;
    bool operator!=(const zinTopicAddress& other) const { return !(*this == other); }
    // 0 for equal addresses, -1 otherwise (the compare of address lists).
    static int CompareEqual(const zinTopicAddress& a, const zinTopicAddress& b) { return a == b ? 0 : -1; }
    // A new copy (error 3 when out of memory).
    zinTopicAddress* Clone(zpError& rError) const;

    zpError SetName(const char* name) { return mName.Assign(name); }
    const zpString& GetName() const { return mName; }
    void SetKind(uint16_t kind)
    {
        mKind = kind;
        mHasKind = 1;
    }
    uint16_t GetKind() const { return mKind; }
    uint16_t HasKind() const { return mHasKind; }
    // Keeps the numbers that fit; new ones are 0.
    void SetPathCount(zpError& rError, uint16_t count);
    uint16_t GetPathCount() const { return uint16_t(mPath.size()); }
    // Grows the path to index + 1 when needed.
    void SetPathNumber(zpError& rError, uint16_t index, uint16_t number);
    // 0 for an index past the path.
    uint16_t GetPathNumber(uint16_t index) const { return index < mPath.size() ? mPath[index] : 0; }

    // Name as a counted line, the path count and numbers, the kind flag (and the kind).
    void Store(zpError& rError, zosStream& stream) const;
    void Load(zpError& rError, zosStream& stream);

private:
    zpString mName;
    std::vector<uint16_t> mPath;
    uint16_t mHasKind = 0;
    uint16_t mKind = 4;
};
