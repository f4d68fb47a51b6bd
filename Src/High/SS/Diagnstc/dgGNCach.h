// zdgGroupNameCache: group name to code block of one form-set template's diagnostics code.
//
// Names are kept in the order of their bytes as unsigned values (a prefix
// first), and searched in that order, so a group is matched exactly, case
// included. The table is built from the code block indexes (3401) or read
// from its ".dggn" text: "2 [Version]", the count, then per entry the name
// and the block index, each on a line.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zctFormSet;

// A name line keeps at most this many characters.
inline constexpr size_t kdgGroupNameLimit = 1999;

class zdgGroupNameCache : public zpBase {
public:
    // Built from the template's code block indexes; the first error stops with what was read.
    zdgGroupNameCache(zpError& rError, zctFormSet* formSet);
    // Empty, for reading.
    explicit zdgGroupNameCache(zctFormSet* formSet) : mFormSet(formSet) {}

    // True with the block index when the name is there; index untouched otherwise.
    bool FindGroup(zpError& rError, const char* name, uint16_t& index) const;
    // The text after the check-sum line.
    void WriteToText(zpError& rError, std::string& out) const;
    // Reads the text from at on (the version line first); 215 for a line that is not one.
    void ReadFromText(zpError& rError, const std::string& text, size_t at);
    // The same on a text stream: the writer's lines, or the rest of the stream read as they are.
    void WriteToStream(zpError& rError, std::ostream& out) const;
    void ReadFromStream(zpError& rError, std::istream& in);
    void Clear() { mEntries.clear(); }

    zctFormSet* GetFormSet() const { return mFormSet; }
    uint16_t GetCount() const { return uint16_t(mEntries.size()); }
    const std::vector<std::pair<std::string, uint16_t>>& GetEntries() const { return mEntries; }

private:
    zctFormSet* mFormSet;
    std::vector<std::pair<std::string, uint16_t>> mEntries;
};

// Readers of the ".dggn" text shared by the table and its file: false at a bad token.
bool zdgReadNumberLine(const std::string& text, size_t& at, uint32_t max, uint32_t& out);
