// The display cache file: header, blocks and entry table, read checked and written whole.
#include "Src/High/SS/FormDisp/fdFICach.h"

#include <exception>
#include <fstream>
#include <iterator>
#include <mutex>
#include <new>

#include "Platform/Win32/StampedFindings.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32SafeSave.h"
#include "Src/High/SS/FormDisp/fdBytes.h"
#include "Src/High/SS/FormDisp/fdLFSet.h"
#include "Src/Low/CT/CTUtil/ctSafeW.h"
#include "Src/Low/P/OSFS/osError.h"
#include "Src/Low/P/OSFS/osFile.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Keeps the display data of many form sets in one file whose blocks are also held in memory.
// Opening runs Initialise: ReadBytes fetches the bytes, then the table comes from a kept copy for
// the same bytes or from ReadHeaderAndTable after the check record matched, and a failure on the
// way leads to Recreate. AddBlock extends mBlocks and mEntries, Commit writes them out as one
// image, and Load parses a block from memory. Entry offsets count from the start of the file, so
// indexing mBlocks means subtracting the 18 header bytes.
static const char kThisFile[] = "Src/High/SS/FormDisp/fdFICach";

namespace {

// ResetHeader copies this into a cache, and files of another code are refused on reading. A change
// does not alter the mEdition of a cache already open until it is reset.
uint16_t gEditionCode = 3;
// A display cache up to this size is kept in memory while its file is untouched.
constexpr size_t kKeptBytes = 256 * 1024;

zpError Coded(Error_t_t code, uint32_t line, const char* text) { return zpCodedError(code, kThisFile, line, text); }

// The header and table of files that read whole and sound, by the file's bytes (its check
// record included) and the edition they were read under: the same bytes under the same edition
// read to the same table, so a start that finds them again takes the table as it was read.
// Keyed by content, so nothing goes stale: other bytes or another edition are read the plain
// way, and only a read that passed every check is kept. The few latest files are kept.
struct KnownTable {
    std::string bytes;
    uint16_t edition = 0;
    uint32_t stamp = 0;
    uint32_t tableOffset = 0;
    struct Entry {
        zpString key;
        uint32_t start = 0;
        uint32_t end = 0;
    };
    std::vector<Entry> entries;
};
constexpr size_t kKnownTables = 4;
// Read and changed under KnownTablesMutex, like the list of tables itself.
bool gKeepReadTables = true;

std::mutex& KnownTablesMutex()
{
    // Built on the first call, so it is ready even for a cache opened during static
    // initialisation.
    static std::mutex mutex;
    return mutex;
}

std::vector<KnownTable>& KnownTables()
{
    static std::vector<KnownTable> tables;
    return tables;
}

// True when the file's bytes end in their check record, which is then cut off.
bool TakeCheckRecord(std::string& bytes)
{
    if (!zctHasCheckRecord(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
        return false;
    // The later tests compare the table's end with the size of the bytes, so the record must be
    // gone before ReadHeaderAndTable runs.
    bytes.resize(bytes.size() - kZctCheckRecordSize);
    return true;
}

}  // namespace

uint16_t zfdFormInfoCache::SetEditionCode(uint16_t code)
{
    const uint16_t previous = gEditionCode;
    gEditionCode = code;
    return previous;
}

uint16_t zfdFormInfoCache::GetEditionCode() { return gEditionCode; }

bool zfdFormInfoCache::SetKeepReadTables(bool on)
{
    std::lock_guard<std::mutex> lock(KnownTablesMutex());
    const bool previous = gKeepReadTables;
    gKeepReadTables = on;
    return previous;
}

bool zfdFormInfoCache::TakeKnownTable(const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(KnownTablesMutex());
    if (!gKeepReadTables)
        return false;
    for (const KnownTable& known : KnownTables()) {
        // The comparison covers the check record too, so equal bytes need no second check of the
        // record, table or blocks.
        if (known.edition != gEditionCode || known.bytes != bytes)
            continue;
        // The items are made anew because each cache owns its entries; the kept table stays
        // unchanged for the next cache.
        std::vector<std::unique_ptr<zfdFormInfoCacheHeaderItem>> entries;
        entries.reserve(known.entries.size());
        for (const KnownTable::Entry& kept : known.entries) {
            auto entry = std::make_unique<zfdFormInfoCacheHeaderItem>();
            entry->SetKey(kept.key);
            entry->SetStart(kept.start);
            entry->SetEnd(kept.end);
            entries.push_back(std::move(entry));
        }
        mStamp = known.stamp;
        mEdition = known.edition;
        mTableOffset = known.tableOffset;
        mEntries = std::move(entries);
        // An empty cache has table offset 0, which would put the end of the copied range before
        // its start at 18.
        if (mEntries.empty())
            mBlocks.clear();
        else
            mBlocks.assign(bytes.begin() + kfdCacheHeaderSize, bytes.begin() + known.tableOffset);
        return true;
    }
    return false;
}

void zfdFormInfoCache::KeepTable(const std::string& bytes) const
{
    if (bytes.empty() || bytes.size() > kKeptBytes)
        return;
    // Keeping is never a failure of the read: without memory the table is only not kept.
    try {
        KnownTable known;
        known.bytes = bytes;
        known.edition = mEdition;
        known.stamp = mStamp;
        known.tableOffset = mTableOffset;
        for (const auto& entry : mEntries) {
            KnownTable::Entry kept;
            kept.key.Assign(entry->GetKey());  // a copy of its own, not a share of the entry's block
            kept.start = entry->GetStart();
            kept.end = entry->GetEnd();
            known.entries.push_back(std::move(kept));
        }
        // The copy is made before the lock is taken, so other threads wait only for the short
        // update of the list.
        std::lock_guard<std::mutex> lock(KnownTablesMutex());
        if (!gKeepReadTables)
            return;
        std::vector<KnownTable>& tables = KnownTables();
        // The front is the table kept longest: a fifth table pushes out the first. A hit in
        // TakeKnownTable does not move a table back in this order.
        if (tables.size() >= kKnownTables)
            tables.erase(tables.begin());
        tables.push_back(std::move(known));
    } catch (const std::bad_alloc&) {
    }
}

zfdFormInfoCache::zfdFormInfoCache(zpError& rError, const zosPath& path) : mPath(path)
{
    if (rError.IsError())
        return;
    // Without a full name neither reading nor writing is tried, and the cache stays empty.
    rError = mPath.GetFullPath(mFullName);
    if (rError.IsError())
        return;
    ResetHeader();
    Initialise(rError);
}

void zfdFormInfoCache::ResetHeader()
{
    mStamp = 0;
    mEdition = gEditionCode;
    mTableOffset = 0;
    mEntries.clear();
    mBlocks.clear();
}

bool zfdFormInfoCache::ReadBytes(zpError& rError, std::string& out) const
{
    // The bytes of a file read before and untouched since are those bytes again.
    const std::string asGiven = fvplatform::ToHostPathAsGiven(mFullName.GetText());
    // A hit here skips resolving the host path and opening the file.
    if (!asGiven.empty() && fvplatform::StampedFindings::Recall("bytes of " + asGiven, out))
        return true;
    const std::string host = fvplatform::ToHostPath(mFullName.GetText());
    const std::string finding = "bytes of " + host;
    fvplatform::FindingStamp before;
    // The stamp is taken before the file is opened, so it cannot describe a state later than the
    // bytes read below.
    const bool stamped = fvplatform::StampedFindings::Stamp(host, before);
    std::ifstream in(host, std::ios::binary);
    if (!in) {
        rError = Coded(117, __LINE__, "the display cache file cannot be opened");
        return false;
    }
    try {
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::bad_alloc&) {
        rError = Coded(3, __LINE__, "no memory for the display cache file");
        return false;
    } catch (const std::exception&) {
        // A folder, say, in the file's place.
        rError = Coded(kfdErrShortRead, __LINE__, "the display cache file cannot be read");
        return false;
    }
    if (in.bad()) {
        rError = Coded(kfdErrShortRead, __LINE__, "the display cache file cannot be read");
        return false;
    }
    // Without a stamp there is nothing to tell later whether the file changed, so its bytes are
    // not remembered.
    if (stamped && out.size() <= kKeptBytes)
        fvplatform::StampedFindings::Remember(finding, host, before, out);
    return true;
}

void zfdFormInfoCache::ReadHeaderAndTable(zpError& rError, const std::string& bytes)
{
    zfdByteReader in(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    uint32_t stamp = 0, magic = 0, tableOffset = 0;
    uint16_t version = 0, edition = 0, count = 0;
    // The header is 4 + 4 + 2 + 2 + 2 + 4 = 18 bytes, so after this test the six reads below
    // cannot run short.
    if (bytes.size() < kfdCacheHeaderSize) {
        rError = Coded(kfdErrShortRead, __LINE__, "the display cache file is shorter than its header");
        return;
    }
    in.Get32(rError, stamp);
    in.Get32(rError, magic);
    in.Get16(rError, version);
    in.Get16(rError, edition);
    in.Get16(rError, count);
    in.Get32(rError, tableOffset);
    if (rError.IsError())
        return;
    // Tested before the version, because the other fields mean nothing in a file of another kind.
    if (magic != kfdCacheMagic) {
        rError = Coded(kfdErrBadMagic, __LINE__, "the display cache file is not one");
        return;
    }
    if (version != kfdCacheVersion || edition != gEditionCode) {
        rError = Coded(kfdErrOtherEdition, __LINE__, "the display cache file is of another version or edition");
        return;
    }
    std::vector<std::unique_ptr<zfdFormInfoCacheHeaderItem>> entries;
    uint32_t expectedStart = kfdCacheHeaderSize;
    if (count == 0) {
        // The check record is already cut off, so an empty cache is exactly 18 bytes here.
        if (tableOffset != 0 || bytes.size() != kfdCacheHeaderSize) {
            rError = Coded(kfdErrShortRead, __LINE__, "an empty display cache file holds more than its header");
            return;
        }
    } else {
        // The table lies right after the last block and ends the file.
        if (!in.Window(rError, tableOffset, bytes.size()))
            return;
        // Entries must come in the order of their blocks, since each start is compared with the
        // end of the entry before.
        for (uint16_t i = 0; i < count; ++i) {
            std::string key;
            uint32_t start = 0, end = 0;
            if (!in.GetText(rError, key) || !in.Get32(rError, start) || !in.Get32(rError, end))
                return;
            // Two blocks of 100 and 32 bytes must be listed as 18 to 118 and 118 to 150, with the
            // table at 150. Because the first start must be 18 and no end may pass the table, the
            // offset is also proven to be at least 18, which the copy into mBlocks needs.
            if (start != expectedStart || end < start || end > tableOffset) {
                rError = Coded(kfdErrShortRead, __LINE__, "a block of the display cache lies out of place");
                return;
            }
            expectedStart = end;
            auto entry = std::make_unique<zfdFormInfoCacheHeaderItem>();
            zpString text;
            text.Assign(key);
            entry->SetKey(text);
            entry->SetStart(start);
            entry->SetEnd(end);
            entries.push_back(std::move(entry));
        }
        // Rules out a gap between the last block and the table as well as bytes left over after
        // the last entry.
        if (expectedStart != tableOffset || in.GetPosition() != bytes.size()) {
            rError = Coded(kfdErrShortRead, __LINE__, "the display cache's table does not end the file");
            return;
        }
        // Every block must read whole, so that a damaged one is found now and the file made afresh.
        for (const auto& entry : entries) {
            // This reader spans the whole file, so its position can be compared directly with the
            // entry's file offset. The form set read here is only a trial and is dropped.
            zfdByteReader block(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            zfdLoadedFormSet scratch(nullptr);
            if (block.Window(rError, entry->GetStart(), entry->GetEnd()))
                scratch.Read(rError, block);
            if (rError.IsOK() && block.GetPosition() != entry->GetEnd())
                rError = Coded(kfdErrShortRead, __LINE__, "a block of the display cache holds more than its records");
            if (rError.IsError())
                return;
        }
    }
    // Members change only from here on, after every check has passed, so a refused file leaves
    // none of its values behind.
    mStamp = stamp;
    mEdition = edition;
    mTableOffset = tableOffset;
    mEntries = std::move(entries);
    // Held from the one read: another process may rename a cache of its own over the file.
    if (count == 0)
        mBlocks.clear();
    else
        mBlocks.assign(bytes.begin() + kfdCacheHeaderSize, bytes.begin() + tableOffset);
}

void zfdFormInfoCache::Initialise(zpError& rError)
{
    std::string bytes;
    // Reading has its own error, so an unusable file is not reported to the caller; rError
    // receives only a failure to write the new one.
    zpError read(0);
    try {
        if (ReadBytes(read, bytes) && !TakeKnownTable(bytes)) {
            std::string whole;
            try {
                // Copied before the check record is cut off, because TakeKnownTable compares
                // against the file's complete bytes. If memory runs out the copy is emptied, which
                // means the table is not kept.
                if (bytes.size() <= kKeptBytes)
                    whole = bytes;
            } catch (const std::bad_alloc&) {
                whole.clear();
            }
            // The check record must match every byte before it: a damaged cache is rebuilt, not read.
            if (!TakeCheckRecord(bytes))
                read = Coded(kfdErrShortRead, __LINE__, "the display cache fails its check record");
            if (read.IsOK())
                ReadHeaderAndTable(read, bytes);
            if (read.IsOK() && !whole.empty())
                KeepTable(whole);
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory takes the same way as a damaged file: the cache is made afresh.
        read = Coded(3, __LINE__, "no memory for the display cache's table");
    }
    if (read.IsError())
        Recreate(rError);  // missing, short, foreign or damaged: made afresh
}

std::string zfdFormInfoCache::Image() const
{
    zfdByteWriter out;
    // With 132 bytes of blocks the table starts at 18 + 132 = 150. Without entries the offset is
    // 0, as ReadHeaderAndTable demands.
    const uint32_t table = mEntries.empty() ? 0 : uint32_t(kfdCacheHeaderSize + mBlocks.size());
    out.Put32(mStamp);
    out.Put32(kfdCacheMagic);
    out.Put16(kfdCacheVersion);
    out.Put16(mEdition);
    // The cast loses nothing: AddBlock stops at 0xFFFF entries, and a table read from a file has a
    // 16-bit count.
    out.Put16(uint16_t(mEntries.size()));
    out.Put32(table);
    out.Bytes().insert(out.Bytes().end(), mBlocks.begin(), mBlocks.end());
    for (const auto& entry : mEntries) {
        out.PutText(entry->GetKey());
        out.Put32(entry->GetStart());
        out.Put32(entry->GetEnd());
    }
    // Must come last, since it covers the bytes before it and the reader looks for it at the end.
    zctAppendCheckRecord(out.Bytes());
    return std::string(reinterpret_cast<const char*>(out.Bytes().data()), out.Bytes().size());
}

void zfdFormInfoCache::Commit(zpError& rError)
{
    if (rError.IsError())
        return;
    try {
        const std::string image = Image();
        if (!fvplatform::ReplaceSharedFileContents(fvplatform::ToHostPath(mFullName.GetText()), image)) {
            rError = MakeOSError(107);
            rError.AddContext(zpCStringContext(kThisFile, __LINE__, "Unable to write to filename: %s, try deleting it.",
                                               mFullName.GetText()));
        } else {
            // Set only after the file was replaced, so after a failed write the member still gives
            // the earlier offset.
            mTableOffset = mEntries.empty() ? 0 : uint32_t(kfdCacheHeaderSize + mBlocks.size());
        }
    } catch (const std::bad_alloc&) {
        rError = Coded(3, __LINE__, "no memory for the display cache's image");
    }
}

void zfdFormInfoCache::Recreate(zpError& rError)
{
    if (rError.IsError())
        return;
    // This also clears the stamp, so a caller that wants one stored must call SetStamp after
    // Recreate and then write again.
    ResetHeader();
    Commit(rError);
}

void zfdFormInfoCache::AddBlock(zpError& rError, const zfdLoadedFormSet& formSet)
{
    if (rError.IsError())
        return;
    try {
        auto entry = std::make_unique<zfdFormInfoCacheHeaderItem>();
        zpString key;
        formSet.GetKey(key);
        entry->SetKey(key);
        // The block goes into a writer of its own first, so a Write that fails halfway adds
        // nothing to mBlocks.
        zfdByteWriter block;
        formSet.Write(rError, block);
        if (rError.IsError())
            return;
        const uint64_t start = kfdCacheHeaderSize + uint64_t(mBlocks.size());
        // Summed in 64 bits so that the test itself cannot wrap; the offsets are stored in 32. A
        // first block of 100 bytes gets 18 to 118, and the next one starts at 118.
        if (start + block.GetSize() > 0xFFFFFFFFu) {
            rError = Coded(107, __LINE__, "the display cache would outgrow its offsets");
            return;
        }
        entry->SetStart(uint32_t(start));
        entry->SetEnd(uint32_t(start + block.GetSize()));
        // The header stores the count in 16 bits, so one more entry than 65535 would wrap it to 0.
        if (mEntries.size() >= 0xFFFF) {
            rError = Coded(107, __LINE__, "the display cache holds too many blocks");
            return;
        }
        mBlocks.insert(mBlocks.end(), block.Bytes().begin(), block.Bytes().end());
        mEntries.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        rError = Coded(3, __LINE__, "no memory for a display cache block");
    }
}

void zfdFormInfoCache::Add(zpError& rError, const zfdLoadedFormSet& formSet)
{
    if (rError.IsError())
        return;
    // Sizes before the addition, for undoing it. Both lists only grow at the end, so cutting them
    // back restores the earlier state.
    const size_t entries = mEntries.size();
    const size_t bytes = mBlocks.size();
    AddBlock(rError, formSet);
    // Does nothing when AddBlock failed, so the file is not rewritten in that case.
    Commit(rError);
    // The file is replaced whole or not at all: after a failure it still holds the blocks added
    // before, which keep loading; only the new one goes.
    if (rError.IsError()) {
        mEntries.resize(entries);
        mBlocks.resize(bytes);
    }
}

bool zfdFormInfoCache::FindEntry(const char* key, uint16_t& outIndex) const
{
    // A null key is looked up as an empty one.
    const std::string wanted = key != nullptr ? key : "";
    // The first match wins: a second block added under the same key is stored but not found by
    // Load.
    for (size_t i = 0; i < mEntries.size(); ++i)
        if (wanted == mEntries[i]->GetKey().GetText()) {
            outIndex = uint16_t(i);
            return true;
        }
    return false;
}

void zfdFormInfoCache::Load(zpError& rError, zfdLoadedFormSet& formSet) const
{
    if (rError.IsError())
        return;
    zpString key;
    formSet.GetKey(key);
    uint16_t index = 0;
    if (!FindEntry(key.GetText(), index)) {
        rError = Coded(kfdErrNoBlock, __LINE__, "the display cache holds no block for the form set");
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "form set %s", key.GetText()));
        return;
    }
    const zfdFormInfoCacheHeaderItem& entry = *mEntries[index];
    // File offset to index in mBlocks: a block from 118 to 150 lies at index 100 with length 32.
    const size_t from = entry.GetStart() - kfdCacheHeaderSize;
    const size_t length = entry.GetEnd() - entry.GetStart();
    if (from + length > mBlocks.size()) {
        rError = Coded(kfdErrShortRead, __LINE__, "the display cache ends inside a block");
        return;
    }
    zfdByteReader in(mBlocks.data() + from, length);
    formSet.Read(rError, in);
    // The reader starts at the block here, so its position is compared with the length, not with
    // the file offset as in ReadHeaderAndTable. On this error the form set has already been
    // filled, so the caller must test rError before using it.
    if (rError.IsOK() && in.GetPosition() != length)
        rError = Coded(kfdErrShortRead, __LINE__, "a block of the display cache holds more than its records");
}
