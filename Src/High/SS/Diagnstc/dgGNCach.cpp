// The whole of zdgGroupNameCache: group names to code blocks, as text both ways.

#include "Src/High/SS/Diagnstc/dgGNCach.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <iterator>
#include <ostream>

#include "Src/Low/AT/Diagnstc/dgAtCBIx.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pString.h"

// Maps group names to code block indexes in a sorted vector. The entries come from the template's
// block indexes or from text, and both ways end in the same sort, which the binary search in
// FindGroup relies on. WriteToText and ReadFromText are a pair, and the stream versions go through
// them; zdgReadNumberLine reads the number lines here and for the cache file.
static const char kThisFile[] = "Src/High/SS/Diagnstc/dgGNCach";

namespace {

// memcmp compares bytes as unsigned: "Z" (90) comes before "a" (97), and "AB" before "ABC" because
// the shorter wins a tie. Sorting and searching must share this order, or lower_bound misses names
// that are there.
bool NameLess(const std::string& a, const std::string& b)
{
    const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    return c != 0 ? c < 0 : a.size() < b.size();
}

zpError BadLine(uint32_t line) { return zpCodedError(215, kThisFile, line, "a line of the diagnostics cache is not one"); }

}  // namespace

// Moves at past the whole line on success. On failure out is untouched, but at may already have
// moved.
bool zdgReadNumberLine(const std::string& text, size_t& at, uint32_t max, uint32_t& out)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    uint64_t value = 0;
    size_t digits = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        value = value * 10 + uint64_t(text[at] - '0');
        // Tested at every digit, so value cannot overflow: with max 65535, "70000" fails at its
        // fifth digit.
        if (value > max)
            return false;
        ++at;
        ++digits;
    }
    if (digits == 0)
        return false;
    // The rest of the line (" [Version]") is not compared.
    while (at < text.size() && text[at] != '\n' && text[at] != '\r')
        ++at;
    // Together these accept a carriage return, a line feed, both in that order, or the end of the
    // text as the line end.
    if (at < text.size() && text[at] == '\r')
        ++at;
    if (at < text.size() && text[at] == '\n')
        ++at;
    out = uint32_t(value);
    return true;
}

zdgGroupNameCache::zdgGroupNameCache(zpError& rError, zctFormSet* formSet) : mFormSet(formSet)
{
    if (rError.IsError())
        return;
    const uint16_t count = zdgAttCodeBlockIndex::GetBlockCount(formSet);
    mEntries.reserve(count);
    zdgAttCodeBlockIndex index;
    for (uint16_t block = 0; block < count && rError.IsOK(); ++block) {
        index.Select(formSet, block);
        rError = index.Load();
        zpString name;
        if (rError.IsOK())
            rError = index.GetGroupName(name);
        if (rError.IsOK())
            mEntries.push_back({std::string(name.GetText()), block});
        // The one index object serves all blocks, so it is unloaded before the next Select, also
        // when reading the name failed.
        if (index.IsLoaded())
            index.Unload();
    }
    // Stable, so equal names stay in block order and FindGroup answers the lowest block.
    std::stable_sort(mEntries.begin(), mEntries.end(), [](const auto& a, const auto& b) { return NameLess(a.first, b.first); });
}

bool zdgGroupNameCache::FindGroup(zpError& rError, const char* name, uint16_t& index) const
{
    if (rError.IsError() || mEntries.empty() || !name)
        return false;
    const std::string key(name);
    auto it = std::lower_bound(mEntries.begin(), mEntries.end(), key,
                               [](const auto& entry, const std::string& k) { return NameLess(entry.first, k); });
    // lower_bound gives the first entry not less than the key, which may be a different name. A
    // missing name is no error, just false.
    if (it == mEntries.end() || it->first != key)
        return false;
    index = it->second;
    return true;
}

// Appends to out, which lets the cache file put its check-sum line first. One entry "Main" for
// block 3 gives the lines "2 [Version]", "1", "Main" and "3".
void zdgGroupNameCache::WriteToText(zpError& rError, std::string& out) const
{
    if (rError.IsError())
        return;
    out += "2 [Version]\n" + std::to_string(mEntries.size()) + "\n";
    for (const auto& [name, block] : mEntries)
        out += name + "\n" + std::to_string(block) + "\n";
}

void zdgGroupNameCache::WriteToStream(zpError& rError, std::ostream& out) const
{
    std::string text;
    WriteToText(rError, text);
    if (rError.IsOK())
        out << text;
}

void zdgGroupNameCache::ReadFromStream(zpError& rError, std::istream& in)
{
    if (rError.IsError())
        return;
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ReadFromText(rError, text, 0);
}

void zdgGroupNameCache::ReadFromText(zpError& rError, const std::string& text, size_t at)
{
    if (rError.IsError())
        return;
    Clear();
    uint32_t version = 0, count = 0;
    if (!zdgReadNumberLine(text, at, 0xFFFFFFFFu, version) || !zdgReadNumberLine(text, at, 0xFFFF, count)) {
        rError = BadLine(__LINE__);
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        // A count higher than the entries present ends here with 215.
        if (at >= text.size()) {
            rError = BadLine(__LINE__);
            break;
        }
        const size_t end = text.find_first_of("\r\n", at);
        const size_t stop = end == std::string::npos ? text.size() : end;
        std::string name = text.substr(at, std::min(stop - at, kdgGroupNameLimit));
        // Moves to the real line end even when the name was cut, so the rest of a long name is not
        // taken for the block number.
        at = stop;
        if (at < text.size() && text[at] == '\r')
            ++at;
        if (at < text.size() && text[at] == '\n')
            ++at;
        uint32_t block = 0;
        if (!zdgReadNumberLine(text, at, 0xFFFF, block)) {
            rError = BadLine(__LINE__);
            break;
        }
        mEntries.push_back({std::move(name), uint16_t(block)});
    }
    // A partly read table is emptied, so a caller sees all the entries or none.
    if (rError.IsError())
        Clear();
    // The writer stores them sorted; a file edited by hand still finds its names.
    std::stable_sort(mEntries.begin(), mEntries.end(), [](const auto& a, const auto& b) { return NameLess(a.first, b.first); });
}
