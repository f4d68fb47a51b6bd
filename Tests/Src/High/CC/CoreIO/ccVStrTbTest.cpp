// Value string tables: slots, freeing, compaction, the stored block and the directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <utility>

#include "Src/High/CC/CoreIO/ccVStrTb.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/Primary/pExcept.h"

namespace {

std::string Message(const zpError& e)
{
    const zpExceptionBase* x = e.GetException();
    if (x == nullptr)
        return "";
    for (const zpErrorContextBase* c = x->GetContexts(); c != nullptr; c = c->GetNext())
        if (auto* s = dynamic_cast<const zpCStringContext*>(c))
            return s->GetText() != nullptr ? s->GetText() : "";
    return "";
}

std::string TextOf(zccValueStringTable& t, uint16_t slot)
{
    zpError e(0);
    zpString out;
    t.CopyText(e, slot, out);
    return out.GetText();
}

// The bytes a table stores.
std::vector<uint8_t> StoreBytes(zccValueStringTable& t, bool foreign)
{
    zpError e(0);
    zosOMStream out(e, 256, zosStream::kBinary | zosStream::kOutput);
    t.Store(e, out, foreign);
    EXPECT_TRUE(e.IsOK()) << e.GetCode();
    out.Flush();
    std::unique_ptr<zosIMStream> in(out.CreateInputStream());
    std::vector<uint8_t> bytes;
    if (!in)
        return bytes;
    uint8_t b;
    for (;;) {
        *in >> b;
        if (in->GetStatus().IsError())
            break;
        bytes.push_back(b);
    }
    return bytes;
}

// A table of the texts "one" and "two", stored.
std::vector<uint8_t> OneAndTwoStored()
{
    zccValueStringTable t;
    zpError e(0);
    t.AddString(e, "one");
    t.AddString(e, "two");
    return StoreBytes(t, false);
}

zpError LoadBytes(zccValueStringTable& t, std::vector<uint8_t> bytes, bool swap)
{
    zpError e(0);
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zosStreamByteSwapper processor(e, in, swap);
    t.Load(e, processor);
    return e;
}

// Stored bytes and the code their load gives.
struct LoadCase {
    const char* name;
    std::vector<uint8_t> bytes;
    Error_t_t code;
};

template <size_t N>
void ExpectLoadCodes(const LoadCase (&cases)[N])
{
    for (const LoadCase& c : cases) {
        zccValueStringTable back;
        EXPECT_EQ(LoadBytes(back, c.bytes, false).GetCode(), c.code) << c.name;
    }
}

TEST(ValueStringTable, SlotsComeSixtyFourAtATime)
{
    zccValueStringTable t;
    t.LockForUpdate();
    zpError e(0);
    for (uint16_t i = 0; i < 64; ++i)
        EXPECT_EQ(t.AddString(e, ("text" + std::to_string(i)).c_str()), i);
    EXPECT_EQ(t.GetSlotCount(), 64);
    EXPECT_EQ(t.AddString(e, "sixty-fifth"), 64);
    EXPECT_EQ(t.GetSlotCount(), 128);
    EXPECT_STREQ(t.GetText(10), "text10");
    t.UnlockForUpdate();
    EXPECT_EQ(t.GetText(10), nullptr) << "no pointer while unpinned";
    EXPECT_EQ(TextOf(t, 64), "sixty-fifth");
    EXPECT_EQ(t.GetLiveCount(), 65u);
}

// A slot growth past the count's range (a damaged file's figure) grows the
// slots to their limit, not round to fewer slots than there were.
TEST(ValueStringTable, AHugeSlotGrowthGrowsToTheLimit)
{
    for (uint32_t growth : {0xFFFFFFFFu, 0xFFFFFFC1u, 0x10000u}) {
        zccValueStringTable t(64, 64, 64, growth);
        t.LockForUpdate();
        zpError e(0);
        for (uint16_t i = 0; i < 64; ++i)
            ASSERT_EQ(t.AddString(e, ("text" + std::to_string(i)).c_str()), i);
        EXPECT_EQ(t.AddString(e, "sixty-fifth"), 64) << growth;
        EXPECT_TRUE(e.IsOK()) << growth;
        EXPECT_EQ(t.GetSlotCount(), 65535) << growth;
        t.UnlockForUpdate();
        EXPECT_EQ(TextOf(t, 64), "sixty-fifth");
        EXPECT_EQ(TextOf(t, 3), "text3");
    }
}

TEST(ValueStringTable, FreedSlotsAreReusedAndSpaceReclaimed)
{
    zccValueStringTable t;
    t.LockForUpdate();
    zpError e(0);
    for (int i = 0; i < 8; ++i)
        t.AddString(e, "abcdefgh");
    const auto* b = t.GetStringBuffer(0);
    ASSERT_NE(b, nullptr);
    const uint32_t used = b->used;
    t.FreeString(7);  // the last record: used shrinks
    EXPECT_EQ(b->used, used - 11);
    EXPECT_EQ(b->freed, 0u);
    t.FreeString(5);  // in the middle: counted as freed
    EXPECT_EQ(b->freed, 11u);
    EXPECT_EQ(t.AddString(e, "reused"), 5);
    EXPECT_EQ(TextOf(t, 5), "reused");
    t.FreeString(5);
    t.FreeString(5);  // a second free leaves the chain alone
    EXPECT_EQ(t.AddString(e, "x"), 5);
    EXPECT_EQ(t.AddString(e, "y"), 7);
    t.UnlockForUpdate();
}

TEST(ValueStringTable, CompactionKeepsSlots)
{
    zccValueStringTable t(64, 0, 64, 64);
    t.LockForUpdate();
    zpError e(0);
    for (int i = 0; i < 5; ++i)
        t.AddString(e, "0123456789");  // 13 bytes a record; the fifth grows the buffer to 65
    const auto* b = t.GetStringBuffer(0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->size, 65u);
    t.FreeString(1);
    EXPECT_EQ(b->freed, 13u);
    // Fits only after compaction: no growth, no second buffer.
    const uint16_t slot = t.AddString(e, "abcdefghij");
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(t.GetStringBufferCount(), 1);
    EXPECT_EQ(b->size, 65u);
    EXPECT_EQ(b->freed, 0u);
    for (uint16_t s : {0, 2, 3, 4})
        EXPECT_EQ(TextOf(t, s), "0123456789") << s;
    EXPECT_EQ(TextOf(t, 1), "abcdefghij");
    t.FreeString(2);
    t.CompactAll();
    EXPECT_EQ(b->used, 52u);
    EXPECT_EQ(TextOf(t, 4), "0123456789");
    t.UnlockForUpdate();
}

TEST(ValueStringTable, TextsAtTheSizeLimit)
{
    zccValueStringTable t;
    zpError e(0);
    std::string largest(64997, 'a');
    EXPECT_NE(t.AddString(e, largest.c_str()), zccValueStringTable::kNoSlot);
    EXPECT_TRUE(e.IsOK());
    EXPECT_EQ(t.GetStringBufferCount(), 1);
    EXPECT_NE(t.AddString(e, "next"), zccValueStringTable::kNoSlot);
    EXPECT_EQ(t.GetStringBufferCount(), 2) << "a full buffer: the text starts a new one";
    std::string tooLong(64998, 'b');
    EXPECT_EQ(t.AddString(e, tooLong.c_str()), zccValueStringTable::kNoSlot);
    EXPECT_EQ(e.GetCode(), 3);
}

TEST(ValueStringTable, StoredBlockRoundTripsInBothByteOrders)
{
    for (bool foreign : {false, true}) {
        zccValueStringTable t;
        t.LockForUpdate();
        zpError e(0);
        for (int i = 0; i < 70; ++i)
            t.AddString(e, ("value " + std::to_string(i)).c_str());
        t.FreeString(3);
        t.FreeString(69);
        t.UnlockForUpdate();
        const std::vector<uint8_t> bytes = StoreBytes(t, foreign);

        zccValueStringTable back;
        back.Lock();
        const zpError loaded = LoadBytes(back, bytes, foreign);
        EXPECT_TRUE(loaded.IsOK()) << foreign << " " << loaded.GetCode();
        back.Unlock();
        EXPECT_EQ(back.GetSlotCount(), 128);
        EXPECT_EQ(back.GetLiveCount(), 68u);
        EXPECT_EQ(TextOf(back, 0), "value 0");
        EXPECT_EQ(TextOf(back, 68), "value 68");
        EXPECT_EQ(TextOf(back, 3), "");
        zpError e2(0);
        EXPECT_EQ(back.AddString(e2, "again"), 69) << "the free chain survives";
        EXPECT_EQ(back.AddString(e2, "again"), 3);
    }
}

TEST(ValueStringTable, DamagedBlocksAreRefused)
{
    const std::vector<uint8_t> good = OneAndTwoStored();
    // Header: version 2, 4 x u32, free u16, slots u16, buffers u16 = 24 bytes; then used, size, freed.
    ASSERT_GT(good.size(), 36u);

    std::vector<uint8_t> version = good;
    version[1] = 7;
    zccValueStringTable a;
    EXPECT_EQ(LoadBytes(a, version, false).GetCode(), 511);

    std::vector<uint8_t> freed = good;  // FreeStringSpace = 0x01000000 > size
    freed[32] = 1;
    zccValueStringTable b;
    const zpError bad = LoadBytes(b, freed, false);
    EXPECT_EQ(bad.GetCode(), 120);
    EXPECT_EQ(Message(bad),
              "File was corrupted. Incorrect buffer and string sizes were read from file which could have caused buffer "
              "overflow. (StringsSize=512, StringsFree=12, FreeStringSpace=16777216).");
    EXPECT_EQ(b.GetSlotCount(), 0) << "a failed load leaves the table empty";

    std::vector<uint8_t> used = good;  // StringsFree (used) = 0x0100000C > size
    used[24] = 1;
    zccValueStringTable u;
    EXPECT_EQ(LoadBytes(u, used, false).GetCode(), 120);

    std::vector<uint8_t> cut(good.begin(), good.begin() + 30);
    zccValueStringTable c;
    EXPECT_TRUE(LoadBytes(c, cut, false).IsError());

    // The free chain points at a live slot: refused instead of handing the slot out twice.
    std::vector<uint8_t> chain = good;
    chain[18] = 0;
    chain[19] = 1;
    zccValueStringTable d;
    EXPECT_EQ(LoadBytes(d, chain, false).GetCode(), 120);

    // The records "one" and "two" (slot, text, 0) follow the stored block's marker and length;
    // a terminator overwritten, the last one or the one between them, is refused.
    ASSERT_EQ(std::string(good.begin() + 43, good.begin() + 53), std::string("one\0\1\0two\0", 10));
    for (size_t at : {52u, 46u}) {
        std::vector<uint8_t> open = good;
        open[at] = 'x';
        zccValueStringTable o;
        EXPECT_EQ(LoadBytes(o, open, false).GetCode(), 120) << at;
    }
}

TEST(ValueStringTable, FreeChainsThatLoopOrLeaveTheSlotsAreRefused)
{
    const std::vector<uint8_t> good = OneAndTwoStored();
    // The slot block comes last: 64 entries (buffer, next free slot), machine order.
    ASSERT_GT(good.size(), 256u);
    const size_t slots = good.size() - 256;
    auto withNext = [&](uint16_t slot, uint16_t next) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(&bytes[slots + 4u * slot + 2], &next, 2);
        return bytes;
    };
    ASSERT_EQ(good[18] * 256 + good[19], 2) << "the chain starts at the first free slot";

    const LoadCase cases[] = {
        {"as stored", good, 0},
        {"ends early", withNext(10, zccValueStringTable::kNoSlot), 0},
        {"loops on its first slot", withNext(2, 2), 120},
        {"loops back", withNext(5, 4), 120},
        {"its last slot loops to the first", withNext(63, 2), 120},
        {"leaves the slots", withNext(63, 64), 120},
    };
    ExpectLoadCodes(cases);
}

TEST(ValueStringTable, DirectoryNumbers)
{
    zpError e(0);
    zccValueStringTable::ClearBuffers(e, zccValueStringTable::kNoNumber);
    zccValueStringTable a, b, c;
    EXPECT_EQ(zccValueStringTable::RegisterBuffer(e, &a, 65535), 1);
    EXPECT_EQ(zccValueStringTable::RegisterBuffer(e, &b, 7), 7);
    EXPECT_EQ(zccValueStringTable::RegisterBuffer(e, &c, 65535), 8);
    EXPECT_EQ(zccValueStringTable::NextBufferNumber(), 9);
    EXPECT_EQ(zccValueStringTable::FindBuffer(7), &b);
    zccValueStringTable d;
    EXPECT_EQ(zccValueStringTable::RegisterBuffer(e, &d, 7), 65535);
    EXPECT_EQ(e.GetCode(), 5);
    EXPECT_EQ(zccValueStringTable::RemoveBuffer(7), &b);
    EXPECT_EQ(zccValueStringTable::FindBuffer(7), nullptr);
    EXPECT_EQ(zccValueStringTable::RemoveBuffer(7), nullptr);
    // The last entry took the removed one's place and is still found, as is the first.
    EXPECT_EQ(zccValueStringTable::FindBuffer(8), &c);
    EXPECT_EQ(zccValueStringTable::FindBuffer(1), &a);
    zpError e2(0);
    zccValueStringTable::ClearBuffers(e2, 8);
    EXPECT_EQ(zccValueStringTable::GetBufferCount(), 1);
    EXPECT_EQ(zccValueStringTable::FindBuffer(8), &c);
    EXPECT_EQ(zccValueStringTable::FindBuffer(1), nullptr);
    zccValueStringTable::ClearBuffers(e2, zccValueStringTable::kNoNumber);
    EXPECT_EQ(zccValueStringTable::GetBufferCount(), 0);
}

// A table is found by its number without the directory's search: after every
// kind of change the quick answer is the directory's own, over every number.
TEST(ValueStringTable, QuickLookupFollowsTheDirectory)
{
    zpError e(0);
    zccValueStringTable::ClearBuffers(e, zccValueStringTable::kNoNumber);
    zccValueStringTable a, b, c;
    auto agrees = [](const char* step) {
        for (uint32_t n = 0; n <= 65535; ++n) {
            const uint16_t number = static_cast<uint16_t>(n);
            const uint16_t index = zccValueStringTable::IndexOfBuffer(number);
            const bool listed = index != zccValueStringTable::kNoNumber && number != zccValueStringTable::kNoNumber;
            ASSERT_EQ(zccValueStringTable::FindBuffer(number) != nullptr, listed) << step << " number " << n;
        }
    };
    zccValueStringTable::RegisterBuffer(e, &a, 3);
    zccValueStringTable::RegisterBuffer(e, &b, 65534);
    zccValueStringTable::RegisterBuffer(e, &c, zccValueStringTable::kNoNumber);  // the lowest free: 1
    ASSERT_TRUE(e.IsOK());
    agrees("registered");
    EXPECT_EQ(zccValueStringTable::FindBuffer(65534), &b);
    EXPECT_EQ(zccValueStringTable::FindBuffer(1), &c);
    EXPECT_EQ(zccValueStringTable::FindBuffer(65535), nullptr);
    zccValueStringTable::RemoveBuffer(3);
    agrees("removed");
    EXPECT_EQ(zccValueStringTable::FindBuffer(3), nullptr);
    zccValueStringTable::RegisterBuffer(e, &a, 3);
    zccValueStringTable::ClearBuffers(e, 65534);
    agrees("cleared but one");
    EXPECT_EQ(zccValueStringTable::FindBuffer(65534), &b);
    EXPECT_EQ(zccValueStringTable::FindBuffer(1), nullptr);
    zccValueStringTable::ClearBuffers(e, zccValueStringTable::kNoNumber);
    agrees("cleared");
    EXPECT_EQ(zccValueStringTable::FindBuffer(65534), nullptr);
}

// The buffers keep their pins between locks; what a caller sees is as before:
// no pointer without a lock, and every text right across growth, freeing,
// compaction, Clear and Load done without a lock.
TEST(ValueStringTable, KeptPinsChangeNothingSeen)
{
    zpError e(0);
    zccValueStringTable t(64, 64, 4, 4);
    std::vector<std::pair<uint16_t, std::string>> live;
    for (int i = 0; i < 300; ++i) {
        const std::string text = "t" + std::to_string(i) + std::string(static_cast<size_t>(i % 23), 'x');
        const uint16_t slot = t.AddString(e, text.c_str());
        ASSERT_NE(slot, zccValueStringTable::kNoSlot);
        live.emplace_back(slot, text);
        if (i % 3 == 0) {
            t.FreeString(live[live.size() / 2].first);
            live.erase(live.begin() + static_cast<long>(live.size() / 2));
        }
    }
    EXPECT_GT(t.GetStringBuffer(0)->size, 64u) << "the buffer grew under its kept pin";
    EXPECT_EQ(t.GetText(live[0].first), nullptr) << "no pointer while unlocked";
    for (const auto& [slot, text] : live)
        ASSERT_EQ(TextOf(t, slot), text);
    t.Lock();
    EXPECT_STREQ(t.GetText(live[0].first), live[0].second.c_str());
    t.Unlock();
    EXPECT_EQ(t.GetText(live[0].first), nullptr);
    t.CompactAll();
    for (const auto& [slot, text] : live)
        ASSERT_EQ(TextOf(t, slot), text);
    EXPECT_EQ(t.GetLiveCount(), live.size());

    const std::vector<uint8_t> bytes = StoreBytes(t, false);
    zccValueStringTable back;
    back.AddString(e, "used before the load");
    ASSERT_TRUE(LoadBytes(back, bytes, false).IsOK());
    for (const auto& [slot, text] : live)
        ASSERT_EQ(TextOf(back, slot), text);
    EXPECT_EQ(StoreBytes(back, false), bytes);

    t.Clear();
    EXPECT_EQ(TextOf(t, live[0].first), "");
    const uint16_t again = t.AddString(e, "after the clear");
    EXPECT_EQ(TextOf(t, again), "after the clear");
    EXPECT_TRUE(e.IsOK());
}

// Every number from 1 to 65534 can hold a table; once the largest is taken, a
// new table gets the lowest free number, and a full directory is error 2.
TEST(ValueStringTable, DirectoryTakesTheWholeNumberRange)
{
    zpError e(0);
    zccValueStringTable::ClearBuffers(e, zccValueStringTable::kNoNumber);
    zccValueStringTable table;
    for (uint32_t n = 1; n <= zccValueStringTable::kDirectoryMax; ++n)
        ASSERT_EQ(zccValueStringTable::RegisterBuffer(e, &table, zccValueStringTable::kNoNumber), n);
    EXPECT_EQ(zccValueStringTable::GetBufferCount(), 65534);
    EXPECT_EQ(zccValueStringTable::NextBufferNumber(), 65535);
    EXPECT_EQ(zccValueStringTable::RegisterBuffer(e, &table, zccValueStringTable::kNoNumber), 65535);
    EXPECT_EQ(e.GetCode(), 2);

    // Freed numbers are handed out again, lowest first.
    zpError e2(0);
    EXPECT_EQ(zccValueStringTable::RemoveBuffer(40000), &table);
    EXPECT_EQ(zccValueStringTable::RemoveBuffer(9), &table);
    EXPECT_EQ(zccValueStringTable::RegisterBuffer(e2, &table, zccValueStringTable::kNoNumber), 9);
    EXPECT_EQ(zccValueStringTable::RegisterBuffer(e2, &table, zccValueStringTable::kNoNumber), 40000);
    EXPECT_TRUE(e2.IsOK());
    // The directory is full again, this time short of the largest number.
    EXPECT_EQ(zccValueStringTable::RegisterBuffer(e2, &table, zccValueStringTable::kNoNumber), 65535);
    EXPECT_EQ(e2.GetCode(), 2);

    // With the top numbers gone, numbering goes on above the largest again.
    for (uint16_t n = 65534; n > 60000; --n)
        ASSERT_EQ(zccValueStringTable::RemoveBuffer(n), &table);
    EXPECT_EQ(zccValueStringTable::NextBufferNumber(), 60001);
    EXPECT_EQ(zccValueStringTable::FindBuffer(60000), &table);
    EXPECT_EQ(zccValueStringTable::IndexOfBuffer(60001), 65535);
    zpError e3(0);
    zccValueStringTable::ClearBuffers(e3, 1);
    EXPECT_EQ(zccValueStringTable::NextBufferNumber(), 2);
    zccValueStringTable::ClearBuffers(e3, zccValueStringTable::kNoNumber);
    EXPECT_EQ(zccValueStringTable::NextBufferNumber(), 1);
}

// A directory's entries come 1024 at first, then 16 at a time up to 8176; past
// that they double up to the whole range, and every table is still found by
// its number after each move.
TEST(ValueStringTableDirectory, EntriesGrowInStepsThenByDoubling)
{
    auto d = std::make_unique<zccValueStringTableDirectory>();
    EXPECT_EQ(d->GetCapacity(), 0);
    zccValueStringTable table;
    zpError e(0);
    const struct {
        uint32_t count;
        uint16_t capacity;
    } steps[] = {{1, 1024},     {1024, 1024},   {1025, 1040},   {8176, 8176},   {8177, 16352},
                 {16353, 32704}, {32705, 65408}, {65409, 65534}, {65534, 65534}};
    uint32_t registered = 0;
    for (const auto& step : steps) {
        for (; registered < step.count; ++registered)
            ASSERT_EQ(d->Register(e, &table, zccValueStringTableDirectory::kNoNumber), registered + 1);
        EXPECT_EQ(d->GetCapacity(), step.capacity) << step.count << " tables";
    }
    EXPECT_EQ(d->Register(e, &table, zccValueStringTableDirectory::kNoNumber), 65535);
    EXPECT_EQ(e.GetCode(), 2);
    for (uint32_t n = 1; n <= 65534; ++n) {
        ASSERT_EQ(d->Find(static_cast<uint16_t>(n)), &table) << n;
        ASSERT_EQ(d->IndexOf(static_cast<uint16_t>(n)), n - 1) << n;
    }
}

// Without memory for its entries the directory refuses a table with 3 and keeps
// every entry it had; a clear that finds no storage is 4.
TEST(ValueStringTableDirectory, NoMemoryForTheEntries)
{
    auto d = std::make_unique<zccValueStringTableDirectory>();
    zccValueStringTable table;
    zosBufferDetail::gFailAllocationCountdown = 1;
    zpError first(0);
    EXPECT_EQ(d->Register(first, &table, 9), 65535);
    zosBufferDetail::gFailAllocationCountdown = 0;
    EXPECT_EQ(first.GetCode(), 3);
    EXPECT_EQ(d->GetCount(), 0);
    EXPECT_EQ(d->Find(9), nullptr);
    EXPECT_EQ(d->IndexOf(9), 65535);

    zosBufferDetail::gFailAllocationCountdown = 1;
    zpError clear(0);
    d->Clear(clear, zccValueStringTableDirectory::kNoNumber);
    zosBufferDetail::gFailAllocationCountdown = 0;
    EXPECT_EQ(clear.GetCode(), 4);

    zpError e(0);
    for (uint32_t n = 1; n <= zccValueStringTableDirectory::kStartCapacity; ++n)
        ASSERT_EQ(d->Register(e, &table, zccValueStringTableDirectory::kNoNumber), n);
    zosBufferDetail::gFailAllocationCountdown = 1;
    zpError grow(0);
    EXPECT_EQ(d->Register(grow, &table, 2000), 65535);
    zosBufferDetail::gFailAllocationCountdown = 0;
    EXPECT_EQ(grow.GetCode(), 3);
    EXPECT_EQ(d->GetCount(), 1024);
    EXPECT_EQ(d->Find(2000), nullptr);
    EXPECT_EQ(d->NextNumber(), 1025);
    for (uint16_t n = 1; n <= 1024; ++n)
        ASSERT_EQ(d->Find(n), &table) << n;

    zpError again(0);
    EXPECT_EQ(d->Register(again, &table, 2000), 2000);
    EXPECT_EQ(d->GetCapacity(), 1040);
    EXPECT_EQ(d->NextNumber(), 2001);
    d->Clear(again, zccValueStringTableDirectory::kNoNumber);
    EXPECT_TRUE(again.IsOK());
    EXPECT_EQ(d->GetCount(), 0);
    EXPECT_EQ(d->Find(2000), nullptr);
    EXPECT_EQ(d->NextNumber(), 1);
}

TEST(ValueStringTable, TimesAfterAPattern)
{
    std::tm t{};
    t.tm_hour = 13;
    t.tm_min = 5;
    t.tm_mday = 7;
    t.tm_mon = 2;
    t.tm_year = 124;
    char buffer[32];
    EXPECT_EQ(zccFormatTime(buffer, sizeof buffer, "%m/%d/%Y %I:%M", t), 16u);
    EXPECT_STREQ(buffer, "03/07/2024 01:05");
    EXPECT_EQ(zccFormatTime(buffer, 4, "%m/%d/%Y", t), 0u);
}

} // namespace

namespace {

// A fixed mix of adds, replacements, frees at the end and in the middle,
// compactions and a reload, over tables of two sizings. The stored bytes (both
// byte orders) and every text read are folded into one number; it was taken
// from the table before compaction learned to skip the records that do not
// move, so any change of placement, slot or stored count shows here.
uint64_t FoldWorkload(uint32_t initial, uint32_t growth, int strings, int rounds)
{
    uint64_t hash = 1469598103934665603ull;
    auto fold = [&](const void* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            hash ^= static_cast<const uint8_t*>(p)[i];
            hash *= 1099511628211ull;
        }
    };
    uint32_t seed = 12345;
    auto next = [&]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    auto text = [&](int i) {
        std::string s = "v" + std::to_string(i);
        s.append(next() % 37, static_cast<char>('a' + i % 26));
        return s;
    };
    auto foldTable = [&](zccValueStringTable& t, const std::vector<uint16_t>& slots) {
        for (bool foreign : {false, true}) {
            const std::vector<uint8_t> bytes = StoreBytes(t, foreign);
            fold(bytes.data(), bytes.size());
        }
        for (uint16_t s : slots) {
            const std::string v = TextOf(t, s);
            fold(v.data(), v.size() + 1);
        }
    };
    zpError e(0);
    auto table = std::make_unique<zccValueStringTable>(initial, growth, 64, 64);
    std::vector<uint16_t> slots;
    for (int i = 0; i < strings; ++i)
        slots.push_back(table->AddString(e, text(i).c_str()));
    foldTable(*table, slots);
    for (int round = 0; round < rounds; ++round) {
        for (int k = 0; k < strings / 4; ++k) {
            const size_t at = next() % slots.size();
            table->FreeString(slots[at]);
            slots[at] = table->AddString(e, text(k + round).c_str());
            if (next() % 7 == 0) {
                // The newest record goes: the buffer shrinks instead of counting it freed.
                table->FreeString(slots.back());
                slots.back() = table->AddString(e, text(k).c_str());
            }
        }
        foldTable(*table, slots);
        if (round == 1) {
            table->CompactAll();
            foldTable(*table, slots);
        }
        if (round == 2) {
            // A loaded table continues where the stored one stood.
            auto loaded = std::make_unique<zccValueStringTable>();
            EXPECT_TRUE(LoadBytes(*loaded, StoreBytes(*table, false), false).IsOK());
            table = std::move(loaded);
        }
    }
    EXPECT_TRUE(e.IsOK()) << e.GetCode();
    for (uint16_t s : slots)
        EXPECT_NE(s, zccValueStringTable::kNoSlot);
    return hash;
}

}  // namespace

TEST(ValueStringTable, PlacementAfterManyReplacementsIsUnchanged)
{
    EXPECT_EQ(FoldWorkload(512, 512, 12000, 5), 17124259765118145638ull);
    EXPECT_EQ(FoldWorkload(64, 0, 3000, 5), 8571428617332589344ull);
    EXPECT_EQ(FoldWorkload(65000, 512, 30000, 4), 3481405662903948998ull);
}

// Texts of a known length take the same slots and records as texts measured
// by the table, in a buffer with room, in a full one and after frees.
TEST(ValueStringTable, CountedTextsLandWhereMeasuredOnesDo)
{
    const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    zccValueStringTable measured(64, 64, 4, 4);
    zccValueStringTable counted(64, 64, 4, 4);
    zpError e(0);
    std::vector<uint16_t> slots;
    for (uint32_t i = 0; i < 120; ++i) {
        // Lengths 0 to 20 and a long one: every way a text is copied.
        const uint32_t len = i % 23 == 22 ? 300 : i % 23 < 21 ? i % 23 : 35;
        std::string text;
        while (text.size() < len)
            text += letters;
        text.resize(len);
        if (len != 0)
            text[0] = static_cast<char>('A' + i % 26);
        const uint16_t a = measured.AddString(e, text.c_str());
        const uint16_t b = counted.AddCountedString(e, text.c_str(), len);
        ASSERT_EQ(a, b) << i;
        EXPECT_EQ(TextOf(counted, b), text) << i;
        slots.push_back(a);
        if (i % 3 == 2) {
            const uint16_t freed = slots[(i * 7) % slots.size()];
            measured.FreeString(freed);
            counted.FreeString(freed);
        }
    }
    EXPECT_TRUE(e.IsOK()) << e.GetCode();
    // The buffer filled up and grew on the way.
    EXPECT_GT(counted.GetStringBuffer(0)->size, 64u);
    EXPECT_EQ(StoreBytes(counted, false), StoreBytes(measured, false));
}

// Slot entries that do not name their records, among them live slots that no
// record names at all.
TEST(ValueStringTable, SlotsThatDoNotNameTheirRecordsAreRefused)
{
    const std::vector<uint8_t> good = OneAndTwoStored();
    // The slot block comes last: 64 entries (buffer, offset or next free slot), machine order.
    ASSERT_GT(good.size(), 256u);
    const size_t slots = good.size() - 256;
    auto with = [&](std::vector<std::pair<uint16_t, std::pair<uint16_t, uint16_t>>> entries) {
        std::vector<uint8_t> bytes = good;
        for (const auto& [slot, entry] : entries) {
            std::memcpy(&bytes[slots + 4u * slot], &entry.first, 2);
            std::memcpy(&bytes[slots + 4u * slot + 2], &entry.second, 2);
        }
        return bytes;
    };
    // "one" is slot 0's record at offset 0 (text at 2), "two" slot 1's at 6 (text at 8);
    // the free chain runs 2, 3, 4, 5, 6 ...
    const LoadCase cases[] = {
        {"as stored", good, 0},
        {"a slot in a buffer that is not there", with({{0, {2, 2}}}), 120},
        {"a slot naming the other slot's record", with({{0, {1, 8}}}), 120},
        {"a free slot out of the chain, live on another slot's record", with({{4, {0, 6}}, {5, {1, 2}}}), 120},
        {"a free slot out of the chain, live inside a text", with({{4, {0, 6}}, {5, {1, 3}}}), 120},
        {"a free slot out of the chain, live past the records", with({{4, {0, 6}}, {5, {1, 40}}}), 120},
        {"a free slot out of the chain", with({{4, {0, 6}}}), 0},
    };
    ExpectLoadCodes(cases);

    // "one" ending in byte 5: the two bytes before "two"'s record then read as slot 5, so
    // a live slot 5 there passes a look at its record's slot number alone. Freeing it would
    // write over the end of "one".
    std::vector<uint8_t> endsInFive = with({{4, {0, 6}}, {5, {1, 6}}});
    const uint8_t one[] = {'o', 'n', 'e', 0};
    auto at = std::search(endsInFive.begin(), endsInFive.end(), std::begin(one), std::end(one));
    ASSERT_NE(at, endsInFive.end());
    at[2] = 5;
    zccValueStringTable back;
    EXPECT_EQ(LoadBytes(back, endsInFive, false).GetCode(), 120);
}

// The read that values make without counting a lock gives, slot by slot, what a
// read between Lock and Unlock gives, and leaves the lock state as it was.
TEST(ValueStringTable, PinnedReadsMatchLockedReads)
{
    zpError e(0);
    zccValueStringTable t(512, 512, 17000, 64);
    std::vector<uint16_t> slots;
    for (int i = 0; i < 16300; ++i)
        slots.push_back(t.AddString(e, ("s" + std::to_string(i)).c_str()));
    ASSERT_TRUE(e.IsOK());
    t.FreeString(slots[7]);
    t.FreeString(slots[16290]);
    auto expectSame = [](zccValueStringTable& table, const char* when) {
        const uint16_t probes[] = {0, 1, 7, 100, 16249, 16250, 16251, 16290, 16299, 16300, 16999, 17000, 40000,
                                   zccValueStringTable::kNoSlot};
        for (uint16_t slot : probes) {
            table.Lock();
            const char* locked = table.GetText(slot);
            const std::string lockedText = locked != nullptr ? locked : "<none>";
            table.Unlock();
            const char* pinned = table.GetTextPinned(slot);
            EXPECT_EQ(pinned != nullptr ? std::string(pinned) : std::string("<none>"), lockedText)
                << when << " slot " << slot;
            EXPECT_FALSE(table.IsLocked()) << when;
            EXPECT_EQ(table.GetText(slot), nullptr) << when << " slot " << slot;
        }
    };
    expectSame(t, "filled");
    EXPECT_STREQ(t.GetTextPinned(16251), "s16251");
    EXPECT_EQ(t.GetTextPinned(7), nullptr);

    const std::vector<uint8_t> bytes = StoreBytes(t, false);
    zccValueStringTable back;
    ASSERT_TRUE(LoadBytes(back, bytes, false).IsOK());
    expectSame(back, "loaded");
    EXPECT_STREQ(back.GetTextPinned(16299), "s16299");

    // A lock taken by someone else stays taken.
    back.Lock();
    back.Lock();
    back.Unlock();
    EXPECT_STREQ(back.GetTextPinned(3), "s3");
    EXPECT_STREQ(back.GetText(3), "s3");
    back.Unlock();
    EXPECT_EQ(back.GetText(3), nullptr);

    t.Clear();
    expectSame(t, "cleared");
    EXPECT_EQ(t.GetTextPinned(0), nullptr);
}

namespace {

// The length read with a text is what strlen gives, for every live slot.
void ExpectLengthsRead(zccValueStringTable& t, const std::vector<uint16_t>& slots, const char* when)
{
    for (uint16_t s : slots) {
        uint32_t length = 12345;
        const char* text = t.GetTextPinned(s, length);
        if (text == nullptr) {
            EXPECT_EQ(length, 0u) << when << " slot " << s;
            continue;
        }
        EXPECT_EQ(length, std::strlen(text)) << when << " slot " << s;
    }
}

}  // namespace

// A replacement in one step leaves the table, slot for slot and byte for byte, as a
// free and an add do: at the end of a buffer, in the middle, past the room left, in
// a loaded table, after compaction, after the last record went and after a clear.
TEST(ValueStringTable, ReplacingInOneStepMatchesFreeingAndAdding)
{
    for (const auto& [initial, growth] : std::vector<std::pair<uint32_t, uint32_t>>{{64, 64}, {512, 512}, {96, 0}}) {
        zccValueStringTable oneStep(initial, growth, 8, 8);
        zccValueStringTable twoSteps(initial, growth, 8, 8);
        std::vector<uint16_t> slots;
        zpError e1(0), e2(0);
        uint32_t seed = 777;
        auto next = [&]() {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) & 0x7FFF;
        };
        auto text = [&](uint32_t n) {
            std::string s(n % 41 + 1, static_cast<char>('a' + n % 26));
            s[0] = static_cast<char>('A' + n % 26);
            return s;
        };
        auto expectSame = [&](const char* when, int step) {
            ASSERT_EQ(e1.GetCode(), e2.GetCode()) << when << " " << step;
            ASSERT_EQ(StoreBytes(oneStep, false), StoreBytes(twoSteps, false)) << when << " " << step;
            EXPECT_EQ(oneStep.GetLiveCount(), twoSteps.GetLiveCount()) << when << " " << step;
            ExpectLengthsRead(oneStep, slots, when);
            ExpectLengthsRead(twoSteps, slots, when);
        };
        for (int step = 0; step < 3000; ++step) {
            const uint32_t what = next() % 16;
            if (slots.empty() || what < 3) {
                const std::string t = text(next());
                const uint16_t a = oneStep.AddCountedString(e1, t.data(), uint32_t(t.size()));
                const uint16_t b = twoSteps.AddCountedString(e2, t.data(), uint32_t(t.size()));
                ASSERT_EQ(a, b) << step;
                slots.push_back(a);
            } else if (what < 11) {
                // Mostly the newest record, as the text operators do; sometimes any.
                const size_t at = what < 8 ? slots.size() - 1 : next() % slots.size();
                const std::string t = text(next());
                const uint16_t a = oneStep.ReplaceString(e1, slots[at], t.data(), uint32_t(t.size()));
                twoSteps.FreeString(slots[at]);
                const uint16_t b = twoSteps.AddCountedString(e2, t.data(), uint32_t(t.size()));
                ASSERT_EQ(a, b) << step;
                EXPECT_EQ(TextOf(oneStep, a), t) << step;
                slots[at] = a;
            } else if (what < 14) {
                const size_t at = what == 13 ? next() % slots.size() : slots.size() - 1;
                oneStep.FreeString(slots[at]);
                twoSteps.FreeString(slots[at]);
                slots.erase(slots.begin() + long(at));
            } else if (what == 14) {
                oneStep.CompactAll();
                twoSteps.CompactAll();
            } else {
                // A reload forgets where the last record starts; a clear forgets everything.
                const std::vector<uint8_t> bytes = StoreBytes(oneStep, false);
                ASSERT_TRUE(LoadBytes(oneStep, bytes, false).IsOK());
                ASSERT_TRUE(LoadBytes(twoSteps, bytes, false).IsOK());
                if (next() % 8 == 0) {
                    oneStep.Clear();
                    twoSteps.Clear();
                    slots.clear();
                }
            }
            expectSame("after a step", step);
        }
        // A slot that holds no text: the add alone.
        const uint16_t none = oneStep.GetFreeSlot();
        const uint16_t a = oneStep.ReplaceString(e1, none, "free", 4);
        twoSteps.FreeString(none);
        const uint16_t b = twoSteps.AddCountedString(e2, "free", 4);
        EXPECT_EQ(a, b);
        expectSame("a free slot", -1);
        // An error already set: nothing happens.
        zpError held(9);
        EXPECT_EQ(oneStep.ReplaceString(held, a, "x", 1), zccValueStringTable::kNoSlot);
        EXPECT_EQ(TextOf(oneStep, a), "free");
    }
}

// The first text buffer lives in the table, the others apart: tables of no, one
// and several buffers read, store, load, clear and fail alike.
TEST(ValueStringTable, TablesOfOneOrManyBuffersAnswerAlike)
{
    // Records of about 305 bytes: some 210 fill a buffer of 65,000.
    const std::string filler(300, 'q');
    for (int texts : {0, 1, 200, 230, 700}) {
        SCOPED_TRACE(texts);
        zccValueStringTable t;
        zpError e(0);
        std::vector<std::string> expected;
        for (int i = 0; i < texts; ++i) {
            expected.push_back(std::to_string(i) + filler);
            ASSERT_EQ(t.AddString(e, expected.back().c_str()), i);
        }
        ASSERT_TRUE(e.IsOK());
        const uint16_t buffers = t.GetStringBufferCount();
        if (texts <= 200) {
            EXPECT_EQ(buffers, texts == 0 ? 0 : 1);
        } else {
            EXPECT_GE(buffers, texts / 210);
        }
        for (uint16_t i = 0; i < buffers; ++i)
            EXPECT_NE(t.GetStringBuffer(i), nullptr);
        EXPECT_EQ(t.GetStringBuffer(buffers), nullptr);
        for (int i = 0; i < texts; ++i)
            EXPECT_EQ(TextOf(t, static_cast<uint16_t>(i)), expected[size_t(i)]) << i;

        // Stored and loaded, into a fresh table and over one that holds other texts.
        const std::vector<uint8_t> bytes = StoreBytes(t, false);
        zccValueStringTable fresh;
        zccValueStringTable held;
        for (int i = 0; i < 300; ++i)
            held.AddString(e, ("held " + std::to_string(i) + filler).c_str());
        for (zccValueStringTable* back : {&fresh, &held}) {
            ASSERT_TRUE(LoadBytes(*back, bytes, false).IsOK());
            EXPECT_EQ(back->GetStringBufferCount(), buffers);
            EXPECT_EQ(back->GetLiveCount(), uint32_t(texts));
            for (int i = 0; i < texts; ++i)
                EXPECT_EQ(TextOf(*back, static_cast<uint16_t>(i)), expected[size_t(i)]) << i;
            EXPECT_EQ(StoreBytes(*back, false), bytes);
        }

        // Cleared, the table starts again with one buffer.
        t.Clear();
        EXPECT_EQ(t.GetStringBufferCount(), 0);
        EXPECT_EQ(t.AddString(e, "after"), 0);
        EXPECT_EQ(t.GetStringBufferCount(), 1);
        EXPECT_EQ(TextOf(t, 0), "after");

        // A load cut in its last block leaves the table empty and fit for the next load.
        if (buffers != 0) {
            std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 8);
            zccValueStringTable damaged;
            EXPECT_TRUE(LoadBytes(damaged, cut, false).IsError());
            EXPECT_EQ(damaged.GetStringBufferCount(), 0);
            EXPECT_EQ(damaged.GetSlotCount(), 0);
            ASSERT_TRUE(LoadBytes(damaged, bytes, false).IsOK());
            EXPECT_EQ(TextOf(damaged, static_cast<uint16_t>(texts - 1)), expected.back());
        }
    }
}

// A new buffer whose block cannot be had is not kept, the first one as any
// other: the add fails with 3, and the next add makes it.
TEST(ValueStringTable, ANewBufferWithoutMemoryIsNotKept)
{
    const std::string big(40000, 'b');
    for (uint16_t held : {0, 1}) {
        SCOPED_TRACE(held);
        zccValueStringTable t;
        zpError e(0);
        if (held == 1) {
            ASSERT_EQ(t.AddString(e, big.c_str()), 0);
        }
        // An empty table makes its slots first, then the buffer; one buffer's
        // 40,000 bytes leave no room for another such text: a new buffer is made.
        zosBufferDetail::gFailAllocationCountdown = held == 0 ? 2 : 1;
        zpError failed(0);
        EXPECT_EQ(t.AddString(failed, big.c_str()), zccValueStringTable::kNoSlot);
        zosBufferDetail::gFailAllocationCountdown = 0;
        EXPECT_EQ(failed.GetCode(), 3);
        EXPECT_EQ(t.GetStringBufferCount(), held);
        EXPECT_EQ(t.GetLiveCount(), held);

        zpError again(0);
        EXPECT_EQ(t.AddString(again, big.c_str()), held);
        EXPECT_EQ(t.GetStringBufferCount(), held + 1);
        EXPECT_EQ(TextOf(t, held), big);
        if (held == 1) {
            EXPECT_EQ(TextOf(t, 0), big);
        }
    }
}

// A loaded buffer's block holds its records and grows towards the buffer's size as texts
// come; the size is what is stored. Texts added one by one, past the size and after frees,
// read back; a table loaded after any of them stores, with the same texts added after, what
// the table that was never stored does.
TEST(ValueStringTable, BuffersStoreTheirSizeWhateverTheirBlockHolds)
{
    const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz";
    auto text = [&](int i) { return std::to_string(i) + letters.substr(0, size_t(i * 7) % letters.size()); };
    const int count = 40;
    for (int storedAfter : {0, 3, 9, 17, 30}) {
        SCOPED_TRACE(storedAfter);
        zccValueStringTable kept;
        std::unique_ptr<zccValueStringTable> reloaded;
        zpError e(0);
        std::vector<uint16_t> slots;
        for (int i = 0; i < count; ++i) {
            if (i == storedAfter) {
                reloaded = std::make_unique<zccValueStringTable>();
                ASSERT_TRUE(LoadBytes(*reloaded, StoreBytes(kept, false), false).IsOK());
            }
            slots.push_back(kept.AddString(e, text(i).c_str()));
            if (reloaded) {
                EXPECT_EQ(reloaded->AddString(e, text(i).c_str()), slots.back());
            }
            if (i % 11 == 10) {
                kept.FreeString(slots[size_t(i / 2)]);
                if (reloaded)
                    reloaded->FreeString(slots[size_t(i / 2)]);
            }
            ASSERT_TRUE(e.IsOK()) << e.GetCode();
            EXPECT_EQ(TextOf(kept, slots.back()), text(i));
        }
        ASSERT_TRUE(reloaded);
        EXPECT_EQ(StoreBytes(*reloaded, false), StoreBytes(kept, false));
        for (int i = 0; i < count; ++i) {
            if (i == 5 || i == 10 || i == 16)  // freed above
                continue;
            EXPECT_EQ(TextOf(*reloaded, slots[size_t(i)]), text(i)) << i;
        }
        const zccValueStringTable* tables[] = {&kept, reloaded.get()};
        for (const zccValueStringTable* table : tables) {
            const auto* b = table->GetStringBuffer(0);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->size % 512, 0u) << "sizes step by the table's growth";
            EXPECT_LE(b->room, b->size);
            EXPECT_GE(b->room, b->used);
        }
    }
}

namespace {

// The arrays of a loaded table, as the structure check sees them.
struct GeneratedTable {
    uint16_t slotCount = 0;
    uint16_t freeSlot = zccValueStringTable::kNoSlot;
    std::vector<std::vector<uint16_t>> handles;  // per handle buffer; an empty one is missing
    std::vector<std::vector<uint8_t>> buffers;

    uint16_t SlotCount() const { return slotCount; }
    uint16_t FreeSlot() const { return freeSlot; }
    const uint16_t* Entries(uint32_t k) const
    {
        return k < handles.size() && !handles[k].empty() ? handles[k].data() : nullptr;
    }
    size_t BufferCount() const { return buffers.size(); }
    const uint8_t* Data(size_t i) const { return buffers[i].data(); }
    uint32_t Used(size_t i) const { return static_cast<uint32_t>(buffers[i].size()); }
};

// The plain check: every slot found by division, as the table stores them.
bool PlainCheck(const GeneratedTable& t, uint32_t& live)
{
    live = 0;
    const uint32_t per = zccValueStringTable::kSlotsPerHandleBuffer;
    if (t.freeSlot != zccValueStringTable::kNoSlot && t.freeSlot >= t.slotCount)
        return false;
    uint32_t liveSlots = 0;
    for (uint32_t k = 0; k * per < t.slotCount; ++k) {
        const uint16_t* e = t.Entries(k);
        if (e == nullptr)
            return false;
        for (uint32_t j = 0; j < std::min(per, t.slotCount - k * per); ++j)
            liveSlots += e[2 * j] != 0 ? 1u : 0u;
    }
    auto entryOf = [&](uint16_t slot) { return t.Entries(slot / per) + 2u * (slot % per); };
    uint32_t named = 0;
    for (size_t i = 0; i < t.buffers.size(); ++i) {
        const std::vector<uint8_t>& b = t.buffers[i];
        size_t pos = 0;
        while (pos < b.size()) {
            if (pos + 3 > b.size())
                return false;
            size_t end = pos + 2;
            while (end < b.size() && b[end] != 0)
                ++end;
            if (end == b.size())
                return false;
            const uint16_t slot = static_cast<uint16_t>(b[pos] | (b[pos + 1] << 8));
            if (slot != zccValueStringTable::kNoSlot) {
                if (slot >= t.slotCount)
                    return false;
                const uint16_t* e = entryOf(slot);
                if (e[0] != i + 1 || e[1] != pos + 2)
                    return false;
                ++named;
            }
            pos = end + 1;
        }
    }
    if (named != liveSlots)
        return false;
    live = liveSlots;
    uint32_t steps = 0;
    for (uint16_t s = t.freeSlot; s != zccValueStringTable::kNoSlot; ++steps) {
        if (s >= t.slotCount || steps >= t.slotCount - live)
            return false;
        const uint16_t* e = entryOf(s);
        if (e[0] != 0)
            return false;
        s = e[1];
    }
    return true;
}

// A sound table of slotCount slots over some buffers, then, with damage, one to five
// random faults of the kinds a damaged file shows.
GeneratedTable MakeTable(std::mt19937& random, uint16_t slotCount, size_t bufferCount, bool damage)
{
    auto below = [&](uint32_t n) { return n == 0 ? 0u : static_cast<uint32_t>(random() % n); };
    const uint32_t per = zccValueStringTable::kSlotsPerHandleBuffer;
    GeneratedTable t;
    t.slotCount = slotCount;
    for (uint32_t k = 0; k * per < slotCount; ++k)
        t.handles.emplace_back(2 * std::min(per, slotCount - k * per), uint16_t(0));
    t.buffers.resize(bufferCount);
    auto entry = [&](uint16_t slot) { return &t.handles[slot / per][2u * (slot % per)]; };
    std::vector<uint16_t> freeSlots;
    const uint32_t liveShare = below(101);
    for (uint32_t s = 0; s < slotCount; ++s) {
        if (bufferCount == 0 || below(100) >= liveShare) {
            freeSlots.push_back(static_cast<uint16_t>(s));
            continue;
        }
        const uint32_t i = below(static_cast<uint32_t>(bufferCount));
        std::vector<uint8_t>& b = t.buffers[i];
        if (b.size() > 60000) {
            freeSlots.push_back(static_cast<uint16_t>(s));
            continue;
        }
        if (below(4) == 0) {  // a freed record before it
            b.push_back(0xFF);
            b.push_back(0xFF);
            for (uint32_t n = below(6); n > 0; --n)
                b.push_back(static_cast<uint8_t>(1 + below(255)));
            b.push_back(0);
        }
        uint16_t* e = entry(static_cast<uint16_t>(s));
        e[0] = static_cast<uint16_t>(i + 1);
        e[1] = static_cast<uint16_t>(b.size() + 2);
        b.push_back(static_cast<uint8_t>(s & 0xFF));
        b.push_back(static_cast<uint8_t>(s >> 8));
        for (uint32_t n = below(20); n > 0; --n)
            b.push_back(static_cast<uint8_t>(1 + below(255)));
        b.push_back(0);
    }
    // The free chain in some order, leaving some free slots out of it.
    std::shuffle(freeSlots.begin(), freeSlots.end(), random);
    freeSlots.resize(freeSlots.size() - below(static_cast<uint32_t>(freeSlots.size() / 4 + 1)));
    uint16_t next = zccValueStringTable::kNoSlot;
    for (auto s = freeSlots.rbegin(); s != freeSlots.rend(); ++s) {
        entry(*s)[1] = next;
        next = *s;
    }
    t.freeSlot = next;
    if (!damage)
        return t;
    for (uint32_t faults = 1 + below(5); faults > 0; --faults) {
        switch (below(8)) {
        case 0:  // a slot entry's buffer
            if (slotCount != 0)
                entry(static_cast<uint16_t>(below(slotCount)))[0] = static_cast<uint16_t>(below(4));
            break;
        case 1:  // a slot entry's offset or next free slot
            if (slotCount != 0)
                entry(static_cast<uint16_t>(below(slotCount)))[1] =
                    below(3) == 0 ? zccValueStringTable::kNoSlot : static_cast<uint16_t>(below(slotCount + 3u));
            break;
        case 2:  // the first free slot
            t.freeSlot = below(4) == 0 ? zccValueStringTable::kNoSlot : static_cast<uint16_t>(below(slotCount + 3u));
            break;
        case 3:  // a byte of the records
        case 4:
            if (!t.buffers.empty() && !t.buffers[0].empty()) {
                std::vector<uint8_t>& b = t.buffers[below(static_cast<uint32_t>(t.buffers.size()))];
                if (!b.empty())
                    b[below(static_cast<uint32_t>(b.size()))] = static_cast<uint8_t>(below(3) == 0 ? 0 : below(256));
            }
            break;
        case 5:  // the records cut short
            if (!t.buffers.empty() && !t.buffers.back().empty())
                t.buffers.back().resize(below(static_cast<uint32_t>(t.buffers.back().size())));
            break;
        case 6:  // a handle buffer missing
            if (!t.handles.empty())
                t.handles[below(static_cast<uint32_t>(t.handles.size()))].clear();
            break;
        default:  // the chain looped back on itself
            if (t.freeSlot != zccValueStringTable::kNoSlot && t.freeSlot < slotCount)
                entry(t.freeSlot)[1] = t.freeSlot;
            break;
        }
    }
    return t;
}

} // namespace

// The structure check of a loaded table answers as the plain walk does on sound
// and damaged tables of one and of several handle buffers (issue #234).
TEST(ValueStringTable, LoadedCheckAnswersAsThePlainWalk)
{
    std::mt19937 random(234);
    const uint16_t counts[] = {0, 1, 2, 3, 64, 200, 16249, 16250, 16251, 20000, 40000};
    size_t sound = 0;
    size_t refused = 0;
    for (uint16_t slots : counts)
        for (size_t buffers : {size_t(0), size_t(1), size_t(3)})
            for (int round = 0; round < (slots > 1000 ? 6 : 60); ++round) {
                const bool damage = round % 3 != 0;
                const GeneratedTable t = MakeTable(random, slots, buffers, damage);
                uint32_t live = 7;
                uint32_t plainLive = 9;
                const bool ok = zccLoadedTextCheck::Check(t, live);
                const bool plainOk = PlainCheck(t, plainLive);
                ASSERT_EQ(ok, plainOk) << slots << " slots, " << buffers << " buffers, round " << round;
                ASSERT_EQ(live, plainLive) << slots << " slots, " << buffers << " buffers, round " << round;
                ++(ok ? sound : refused);
                if (!damage) {
                    EXPECT_TRUE(ok) << slots << " slots, " << buffers << " buffers, round " << round;
                }
            }
    // Both answers come up often enough to tell the checks apart.
    EXPECT_GT(sound, 100u);
    EXPECT_GT(refused, 100u);
}
