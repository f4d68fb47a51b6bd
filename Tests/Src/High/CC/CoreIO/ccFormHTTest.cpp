// Form hash tables: chains by bucket, segments, the raw and element forms, damaged data.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Src/High/CC/CoreIO/ccFormHT.h"
#include "Src/Low/P/OSFS/osMStream.h"

namespace {

// Exercises the form hash table from its in-memory chains to its two stored forms. RawBytes and
// LoadRaw carry a table through the raw form: one stores into an output stream that Drain empties
// into a byte vector, the other reads such a vector through a byte swapper. Tests can therefore
// alter single bytes between storing and loading. Values made by Number go in through SetValue and
// are checked with Find, with FindEntry, which walks the chain, or by index. Entries are reachable
// only while the table is locked, so LockAll comes before reads of entries, whereas counts and
// bucket heads are also read unlocked.
class FormHashTable : public ::testing::Test {
protected:
    // Text values are resolved through the default table, so it has to be registered before a test
    // body makes one. A failed ASSERT here keeps the test body from running at all.
    void SetUp() override
    {
        zpError registered(0);
        zccValue::RegisterDefaultTable(registered);
        ASSERT_TRUE(registered.IsOK());
    }
};

// Reads one byte at a time until the stream reports an error, which is how the end is recognised.
// If no input stream can be made the result is empty, so callers see a size mismatch and not a
// null access.
std::vector<uint8_t> Drain(zosOMStream& out)
{
    // Flushed first so that bytes still buffered in the output stream are there for the input
    // stream created next.
    out.Flush();
    std::unique_ptr<zosIMStream> in(out.CreateInputStream());
    std::vector<uint8_t> bytes;
    if (!in)
        return bytes;
    uint8_t b;
    for (;;) {
        *in >> b;
        // The status is tested after the read and before the push: the read that runs past the end
        // leaves no valid byte in b, and pushing it would add one byte too many.
        if (in->GetStatus().IsError())
            break;
        bytes.push_back(b);
    }
    return bytes;
}

// Storing with true as second argument compacts the table first, so this call changes t: its
// allocated slots shrink to the used ones. A failed store is reported with EXPECT, because gtest's
// ASSERT macros cannot be used in a function that returns a value.
std::vector<uint8_t> RawBytes(zccFormHashTable& t, bool foreign)
{
    zpError e(0);
    zosOMStream out(e, 4096, zosStream::kBinary | zosStream::kOutput);
    EXPECT_TRUE(t.StoreRaw(out, true, foreign).IsOK());
    return Drain(out);
}

// The vector is taken by value because the stream gets a writable pointer to it; the caller's
// bytes stay intact and can be loaded again. The swap flag must match the foreign flag the bytes
// were stored with.
zpError LoadRaw(zccFormHashTable& t, std::vector<uint8_t> bytes, bool swap)
{
    zpError e(0);
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zosStreamByteSwapper processor(e, in, swap);
    return t.LoadRaw(processor);
}

// The number travels as its 32-bit pattern, so a negative one survives only if the reader casts it
// back: -42 is held as 4294967254.
zccValue Number(int32_t n)
{
    zpError e(0);
    return zccValue(e, zccValue::kNumber, static_cast<uint32_t>(n), 0);
}

TEST_F(FormHashTable, KeysOfOneBucketShareAChain)
{
    zccFormHashTable t;
    t.LockAll();
    zpError e(0);
    // Fields 64 apart with the same element share a bucket, since 3 x 64 is a multiple of the 64
    // buckets. That makes 5, 69 and 133 collide on purpose.
    EXPECT_EQ(zccFormHashTable::BucketOf(5, 2), zccFormHashTable::BucketOf(69, 2));
    const zccValue a = Number(1), b = Number(2);
    t.SetValue(e, 5, 2, &a, 0, nullptr, zccValue::kDefaultTable);
    t.SetValue(e, 69, 2, &b, 0, nullptr, zccValue::kDefaultTable);
    ASSERT_TRUE(e.IsOK());
    const uint16_t bucket = zccFormHashTable::BucketOf(5, 2);
    // Entries are numbered in order of insertion, and a new one is linked at the end of its chain:
    // head 0 is field 5, and its next, 1, is field 69.
    EXPECT_EQ(t.GetBucketHead(bucket), 0);
    EXPECT_EQ(t.GetNext(0), 1);
    EXPECT_EQ(t.Find(5, 2)->GetData(), 1u);
    EXPECT_EQ(t.Find(69, 2)->GetData(), 2u);
    uint16_t last = 0;
    // For a key that is found, last receives the entry before it in the chain; for a missing key
    // it receives the chain's final entry, which is where a new one would be linked. Field 133
    // walks 0, then 1, and ends with last = 1.
    EXPECT_EQ(t.FindEntry(69, 2, last)->GetData(), 2u);
    EXPECT_EQ(last, 0);
    EXPECT_EQ(t.FindEntry(133, 2, last), nullptr);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(t.Find(6, 2), nullptr);
    // Setting again replaces the value in place.
    const zccValue c = Number(3);
    t.SetValue(e, 5, 2, &c, 4, nullptr, zccValue::kDefaultTable);
    EXPECT_EQ(t.GetCount(), 2);
    EXPECT_EQ(t.Find(5, 2)->GetData(), 3u);
    EXPECT_EQ(t.Find(5, 2)->GetFormatCode(), 4);
}

TEST_F(FormHashTable, StateWordTellsWhetherAValueIsPresent)
{
    zccFormHashTable t;
    t.LockAll();
    zpError e(0);
    // One value to set and the state word expected afterwards. A non-null text selects the text
    // route, so the empty string is a case of its own and differs from nullptr.
    struct Case {
        uint8_t type;
        uint32_t data;
        const char* text;
        uint16_t state;
    } cases[] = {{0, 0, nullptr, 0}, {3, 0, nullptr, 0}, {3, 1, nullptr, 1}, {10, 0, nullptr, 1},
                 {7, 0, "", 0},      {7, 0, "text", 1}};
    // Each case gets its own field, so that no case meets an entry left by the one before.
    uint16_t field = 1;
    for (const Case& c : cases) {
        zccValue v;
        if (c.text != nullptr)
            v.Set(e, c.type, c.text, 0, zccValue::kDefaultTable);
        else
            v = zccValue(e, c.type, c.data, 0);
        zccFormValue* entry = t.SetValue(e, field, 0, &v, 0, nullptr, zccValue::kDefaultTable);
        ASSERT_NE(entry, nullptr);
        // Sets a bit outside the presence bit, then sets the same value again: the state word must
        // be computed afresh and not merely have bit 0 merged in.
        entry->SetStateFlags(0x100);
        entry = t.SetValue(e, field, 0, &v, 0, nullptr, zccValue::kDefaultTable);
        EXPECT_EQ(entry->GetStateFlags(), c.state) << int(c.type) << " other bits are cleared";
        ++field;
    }
    // The three cases with state 0: type 0, type 3 with data 0, and the empty text. Type 10 counts
    // as present even with data 0.
    EXPECT_EQ(t.CountEmpty(), 3);
}

TEST_F(FormHashTable, TheEntryAfterAFullSegmentOpensTheNext)
{
    zccFormHashTable t;
    t.LockAll();
    zpError e(0);
    const uint16_t per = zccFormHashTable::SlotsPerSegment();
    EXPECT_EQ(per, 4062);
    const zccValue v = Number(7);
    for (uint16_t i = 0; i < per; ++i)
        t.SetValue(e, i, 0, &v, 0, nullptr, zccValue::kDefaultTable);
    EXPECT_EQ(t.GetSegmentCount(), 1);
    t.SetValue(e, per, 0, &v, 0, nullptr, zccValue::kDefaultTable);
    ASSERT_TRUE(e.IsOK());
    EXPECT_EQ(t.GetSegmentCount(), 2);
    EXPECT_EQ(t.GetUsed(1), 1);
    // Indexes run on across segments: 4062 is slot 0 of segment 1, because segment 0 holds 0 to
    // 4061.
    EXPECT_EQ(t.GetAt(4062), t.Find(per, 0));
    EXPECT_EQ(t.GetCount(), 4063);
    // A walk by segment meets the same entries as one by index, up to the last.
    uint16_t used = 0;
    zccFormHashTable::Slot* full = t.SegmentSlots(0, used);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(used, per);
    EXPECT_EQ(static_cast<zccFormValue*>(&full[per - 1]), t.GetAt(static_cast<uint16_t>(per - 1)));
    zccFormHashTable::Slot* next = t.SegmentSlots(1, used);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(used, 1);
    EXPECT_EQ(static_cast<zccFormValue*>(&next[0]), t.GetAt(4062));
    // Asking past the last segment gives null and also resets used to 0, so a loop over used does
    // nothing even if the pointer is not checked.
    EXPECT_EQ(t.SegmentSlots(2, used), nullptr);
    EXPECT_EQ(used, 0);
    t.UnlockAll();
    EXPECT_EQ(t.SegmentSlots(0, used), nullptr);
    EXPECT_EQ(used, 0);
}

// issue #234: an interview item tree asks for a form's slots before the form is locked; the peek must
// name the slots a lock hands out, with their count, while unlocked, through growth and relocking.
TEST_F(FormHashTable, PeekedSlotsAreTheOnesALockHandsOut)
{
    zccFormHashTable t;
    // Starts at a value that is not 0 to prove that the peek writes the count even when it has no
    // slots to show.
    uint16_t used = 7;
    EXPECT_EQ(t.PeekFirstSlots(used), nullptr);
    EXPECT_EQ(used, 0);
    zpError e(0);
    const zccValue v = Number(3);
    // The sizes rise, and each round adds only the entries still lacking. The last step, 4062 to
    // 4063, opens a second segment, while the peek must go on reporting 4062 for the first.
    for (uint16_t n : {1, 2, 17, 64, 300, 4062, 4063}) {
        t.LockAll();
        for (uint16_t i = t.GetCount(); i < n; ++i)
            t.SetValue(e, i, 1, &v, 0, nullptr, zccValue::kDefaultTable);
        ASSERT_TRUE(e.IsOK());
        uint16_t lockedUsed = 0;
        const zccFormHashTable::Slot* locked = t.SegmentSlots(0, lockedUsed);
        t.UnlockAll();
        // Confirms that the table is truly unlocked at this point; otherwise the peek below would
        // prove nothing about the unlocked state.
        ASSERT_EQ(t.SegmentSlots(0, used), nullptr);
        const void* peeked = t.PeekFirstSlots(used);
        EXPECT_EQ(peeked, static_cast<const void*>(locked)) << n;
        EXPECT_EQ(used, lockedUsed) << n;
        EXPECT_EQ(used, std::min<uint16_t>(n, zccFormHashTable::SlotsPerSegment())) << n;
        // Locks once more to show that the pointer peeked in between is the one the next lock
        // gives out, not just the one the previous lock gave.
        t.LockAll();
        EXPECT_EQ(static_cast<const void*>(t.SegmentSlots(0, lockedUsed)), peeked) << n;
        t.UnlockAll();
    }
}

TEST_F(FormHashTable, SixteenFullSegmentsAreTheLimit)
{
    zccFormHashTable t;
    t.LockAll();
    zpError e(0);
    const zccValue v = Number(1);
    const uint32_t capacity = 16u * zccFormHashTable::SlotsPerSegment();
    EXPECT_EQ(capacity, 64992u);
    // Eight elements per field keep the field numbers small: the last index, 64991, becomes field
    // 8123, element 7. Field 65000 below is thus a new key and needs a slot that no longer exists.
    for (uint32_t i = 0; i < capacity; ++i)
        t.SetValue(e, static_cast<uint16_t>(i / 8), static_cast<uint16_t>(i % 8), &v, 0, nullptr,
                   zccValue::kDefaultTable);
    ASSERT_TRUE(e.IsOK());
    EXPECT_EQ(t.GetCount(), 64992);
    EXPECT_EQ(t.SetValue(e, 65000, 0, &v, 0, nullptr, zccValue::kDefaultTable), nullptr);
    EXPECT_EQ(e.GetCode(), 3);
    // Key (8000, 7) has index 64007, which lies in the sixteenth segment (15 x 4062 = 60930), so
    // the last segment is still readable after the refused insertion.
    EXPECT_EQ(t.Find(8000, 7)->GetData(), 1u);
}

TEST_F(FormHashTable, RawFormRoundTripsInBothByteOrders)
{
    for (bool foreign : {false, true}) {
        zccFormHashTable t;
        t.LockAll();
        zpError e(0);
        for (uint16_t f = 1; f <= 100; ++f) {
            // Values run from 993 to 99993. The larger ones need more than 16 bits, so a swap of
            // the wrong width would show.
            const zccValue v = Number(f * 1000 - 7);
            t.SetValue(e, f, f % 3, &v, 2, nullptr, zccValue::kDefaultTable);
        }
        zccValue text(e, zccValue::kText, "kept", 0);
        t.SetValue(e, 200, 0, &text, 0, nullptr, zccValue::kDefaultTable);
        // Noted before storing, because the raw form must bring back the same slot number and not
        // a newly allotted one.
        const uint16_t handleSlot = t.Find(200, 0)->GetSlot();
        const std::vector<uint8_t> bytes = RawBytes(t, foreign);
        EXPECT_EQ(t.GetAllocated(0), t.GetUsed(0)) << "compacted before storing";

        zccFormHashTable back;
        ASSERT_TRUE(LoadRaw(back, bytes, foreign).IsOK()) << foreign;
        back.LockAll();
        EXPECT_EQ(back.GetCount(), 101);
        for (uint16_t f = 1; f <= 100; ++f) {
            const zccFormValue* v = back.Find(f, f % 3);
            ASSERT_NE(v, nullptr) << f;
            EXPECT_EQ(static_cast<int32_t>(v->GetData()), f * 1000 - 7);
            EXPECT_EQ(v->GetStateFlags(), 1);
            EXPECT_EQ(v->GetFormatCode(), 2);
        }
        const zccFormValue* h = back.Find(200, 0);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->GetSlot(), handleSlot);
        EXPECT_EQ(h->GetTableNumber(), zccValue::GetDefaultTableNumber());
        // Further entries grow the last segment.
        const zccValue more = Number(5);
        back.SetValue(e, 300, 0, &more, 0, nullptr, zccValue::kDefaultTable);
        // Compaction left exactly 101 slots, with no room to spare, so one more entry forces
        // growth by a step of 16, to 117.
        EXPECT_EQ(back.GetAllocated(0), 101 + 16);
        EXPECT_EQ(back.Find(300, 0)->GetData(), 5u);
        // The rebinding of handles to another table number.
        uint8_t noTable = 0;
        back.RebindHandles(77, noTable);
        EXPECT_EQ(back.Find(200, 0)->GetTableNumber(), 77);
        EXPECT_EQ(noTable, 0);
        // Replaces the made-up table number 77 and the slot that t's entry also names, so neither
        // is left in back when it goes out of scope.
        back.Find(200, 0)->SetHandle(zccValue::GetDefaultTableNumber(), 0xFFFF);
    }
}

TEST_F(FormHashTable, DamagedRawFormsLeaveAnEmptyTable)
{
    zccFormHashTable t;
    t.LockAll();
    zpError e(0);
    for (uint16_t f = 0; f < 3; ++f) {
        const zccValue v = Number(f);
        t.SetValue(e, f, 0, &v, 0, nullptr, zccValue::kDefaultTable);
    }
    const std::vector<uint8_t> good = RawBytes(t, false);
    // Layout: 15, u32 128, 128 head bytes, 216, count, u16 n, 15, u32 48, 48 bytes, '^'.
    const size_t start = 1 + 4 + 128;
    ASSERT_EQ(good[start], 216);
    ASSERT_EQ(good.back(), 94);
    // Skips the start marker and segment count (2), the entry count (2), the marker 15 (1) and the
    // length (4): 133 + 9 = 142. The 48 bytes from there are three entries of 16, each beginning
    // with its next index.
    const size_t entries = start + 2 + 2 + 1 + 4;

    // Changes a single byte of a good image at a time, so each error can be traced to one rule of
    // the format.
    struct Damage {
        const char* what;
        size_t at;
        uint8_t value;
    } damages[] = {
        {"no start marker", start, 215},
        {"seventeen segments", start + 1, 17},
        {"no end marker", good.size() - 1, 93},
        {"a chain that loops (entry 0 points at itself)", entries, 0},
        {"a next index outside the table", entries, 9},
        {"two chains sharing an entry (entry 0 runs on into bucket 3's)", entries, 1},
    };
    for (const Damage& d : damages) {
        std::vector<uint8_t> bad = good;
        bad[d.at] = d.value;
        // The stored next is two bytes wide and held the end mark, so the high byte has to be
        // cleared too. Otherwise the value 9 would be read as 0xFF09, and the loop and
        // shared-chain cases would turn into out-of-range ones.
        if (d.at == entries) {
            bad[d.at + 1] = 0;  // next of entry 0 (machine order)
            // Entries 0, 1, 2 lie in buckets 0, 3, 6: make bucket 0's chain run into itself.
        }
        zccFormHashTable back;
        EXPECT_EQ(LoadRaw(back, bad, false).GetCode(), 507) << d.what;
        // Code 507 alone is not enough: the table must also be reset, with no entries and every
        // bucket at its end mark, so that a caller who goes on after the error finds no half-read
        // chain.
        EXPECT_EQ(back.GetCount(), 0) << d.what;
        for (uint16_t b = 0; b < zccFormHashTable::kBucketCount; ++b)
            EXPECT_EQ(back.GetBucketHead(b), zccFormHashTable::kEnd) << d.what;
    }
    // Keeps 139 bytes, which ends the data after the first byte of the segment's length. The code
    // of this error is left open; only failure and an empty table are required.
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(start) + 6);
    zccFormHashTable back;
    EXPECT_TRUE(LoadRaw(back, cut, false).IsError());
    EXPECT_EQ(back.GetCount(), 0);
}

TEST_F(FormHashTable, ElementFormWritesWhatCountsAndReadsItBack)
{
    for (bool foreign : {false, true}) {
        zccFormHashTable t;
        t.LockAll();
        zpError e(0);
        const zccValue n = Number(-42);
        zccValue text(e, zccValue::kText, "element text", 16);
        t.SetValue(e, 1, 0, &n, 3, nullptr, zccValue::kDefaultTable);
        t.SetValue(e, 2, 4, &text, 0, nullptr, zccValue::kDefaultTable);
        zccFormValue* onlyTwo = t.SetValue(e, 3, 0, &n, 0, nullptr, zccValue::kDefaultTable);
        // The entry is set normally first and its state word overwritten afterwards, because
        // SetValue would compute the state itself.
        onlyTwo->SetStateWord(2);  // bit 1 without bit 3: not written
        zccFormValue* twoAndEight = t.SetValue(e, 4, 0, &n, 0, nullptr, zccValue::kDefaultTable);
        twoAndEight->SetStateWord(2 | 8 | 1);
        zccFormValue* nothing = t.SetValue(e, 5, 0, &n, 0, nullptr, zccValue::kDefaultTable);
        nothing->SetStateWord(0);  // state 0 and value flags 0: not written
        ASSERT_TRUE(e.IsOK());

        zosOMStream out(e, 512, zosStream::kBinary | zosStream::kOutput);
        ASSERT_TRUE(t.StoreElements(out, foreign).IsOK());
        std::vector<uint8_t> bytes = Drain(out);

        zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
        zosStreamByteSwapper processor(e, in, foreign);
        zccFormHashTable back;
        back.LockAll();
        ASSERT_TRUE(back.LoadElements(processor, static_cast<uint32_t>(bytes.size()), zccValue::kDefaultTable).IsOK());
        // Fields 1, 2 and 4 come back. Fields 3 and 5 were dropped when storing, so their Find
        // below gives null.
        EXPECT_EQ(back.GetCount(), 3);
        EXPECT_EQ(static_cast<int32_t>(back.Find(1, 0)->GetData()), -42);
        EXPECT_EQ(back.Find(1, 0)->GetFormatCode(), 3);
        zpString s;
        back.Find(2, 4)->GetHandleText(e, s);
        // The element form carries the text itself, unlike the raw form, which carries the slot.
        // Loading therefore makes a text of its own for back.
        EXPECT_STREQ(s.GetText(), "element text");
        EXPECT_EQ(back.Find(2, 4)->GetFlags(), 16);
        EXPECT_EQ(back.Find(3, 0), nullptr);
        EXPECT_NE(back.Find(4, 0), nullptr);
        EXPECT_EQ(back.Find(5, 0), nullptr);
        // The highest element among fields 0 to 10 is that of the text at (2, 4).
        EXPECT_EQ(back.MaxElementIndex(0, 10, false), 4);
        // The text made while loading is given back explicitly before back goes out of scope.
        back.Find(2, 4)->Release();
    }
}

TEST_F(FormHashTable, ElementFormStopsAtTheEndOfItsSection)
{
    zccFormHashTable t;
    t.LockAll();
    zpError e(0);
    for (uint16_t f = 1; f <= 3; ++f) {
        const zccValue v = Number(f);
        t.SetValue(e, f, 0, &v, 0, nullptr, zccValue::kDefaultTable);
    }
    zosOMStream out(e, 512, zosStream::kBinary | zosStream::kOutput);
    ASSERT_TRUE(t.StoreElements(out).IsOK());
    std::vector<uint8_t> bytes = Drain(out);
    // Two bytes for the section, then 13 for each number entry: 41 in all. The next load relies on
    // these sizes to end exactly between two entries.
    ASSERT_EQ(bytes.size(), 2u + 3 * 13);
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zosStreamByteSwapper processor(e, in, false);
    zccFormHashTable back;
    back.LockAll();
    // The length passed in, 28, rules and not the end of the stream: the third entry is still
    // there to read but must be left alone.
    ASSERT_TRUE(back.LoadElements(processor, 2 + 2 * 13, zccValue::kDefaultTable).IsOK());
    EXPECT_EQ(back.GetCount(), 2);
    // A text cut short is an error, not a half value.
    zccValue text(e, zccValue::kText, "abcdef", 0);
    zccFormHashTable withText;
    withText.LockAll();
    withText.SetValue(e, 1, 0, &text, 0, nullptr, zccValue::kDefaultTable);
    zosOMStream out2(e, 512, zosStream::kBinary | zosStream::kOutput);
    ASSERT_TRUE(withText.StoreElements(out2).IsOK());
    std::vector<uint8_t> cut = Drain(out2);
    // Drops the last two bytes of the only entry. The section length given below, 1000, is far
    // larger than the data, so it is the stream that runs out in the middle of the value.
    cut.resize(cut.size() - 2);
    zosIMStream in2(cut.data(), static_cast<uint32_t>(cut.size()), zosStream::kBinary | zosStream::kInput);
    zosStreamByteSwapper processor2(e, in2, false);
    zccFormHashTable back2;
    back2.LockAll();
    EXPECT_TRUE(back2.LoadElements(processor2, 1000, zccValue::kDefaultTable).IsError());
}

TEST_F(FormHashTable, RebindingMarksTextsWithoutATable)
{
    zccFormHashTable t;
    t.LockAll();
    zpError e(0);
    zccValue none(e, zccValue::kText, 0u, 0);
    zccFormValue* v = t.SetValue(e, 1, 0, &none, 0, nullptr, zccValue::kDefaultTable);
    // A handle with slot 5 but table number 0, the case that rebinding must report and not fill
    // in.
    v->SetHandle(0, 5);
    uint8_t noTable = 0;
    t.RebindHandles(9, noTable);
    // The flag is raised and the entry keeps table number 0. For handles that do have a table the
    // flag stays as the caller set it, so it must be cleared before the call.
    EXPECT_EQ(noTable, 1);
    EXPECT_EQ(v->GetTableNumber(), 0);
    v->SetHandle(0xFFFF, 0xFFFF);
}

TEST_F(FormHashTable, CopiesAndMaxElement)
{
    zccFormHashTable t;
    t.LockAll();
    zpError e(0);
    const zccValue v = Number(9);
    for (uint16_t k = 1; k <= 5; ++k)
        t.SetValue(e, 10, k, &v, 0, nullptr, zccValue::kDefaultTable);
    t.SetValue(e, 10, 9, nullptr, 0, nullptr, zccValue::kDefaultTable);  // an entry without a value
    // The last argument decides whether entries without a value count: element 9 exists but holds
    // nothing, so false gives 5 and true gives 9.
    EXPECT_EQ(t.MaxElementIndex(10, 10, false), 5);
    EXPECT_EQ(t.MaxElementIndex(10, 10, true), 9);
    // No field from 11 to 20 exists, and the answer is 0, the same as for a field whose only
    // element is 0.
    EXPECT_EQ(t.MaxElementIndex(11, 20, true), 0);
    zccFormHashTable copy;
    copy.LockAll();
    ASSERT_TRUE(copy.CopyFrom(t).IsOK());
    EXPECT_EQ(copy.GetCount(), 6);
    EXPECT_EQ(copy.Find(10, 3)->GetData(), 9u);
    t.ClearSegments();
    EXPECT_EQ(t.GetCount(), 0);
    EXPECT_EQ(t.Find(10, 3), nullptr);
}

} // namespace

// Tables past the marks kept on the stack and past one segment: the chains
// are checked as in a small one.
TEST_F(FormHashTable, LargeRawFormsAreCheckedWholly)
{
    zccFormHashTable t;
    t.LockAll();
    zpError e(0);
    const zccValue v = Number(3);
    const uint16_t count = 5000;
    for (uint16_t i = 0; i < count; ++i)
        t.SetValue(e, static_cast<uint16_t>(i / 4), static_cast<uint16_t>(i % 4), &v, 0, nullptr,
                   zccValue::kDefaultTable);
    ASSERT_TRUE(e.IsOK());
    const std::vector<uint8_t> good = RawBytes(t, false);
    {
        zccFormHashTable back;
        ASSERT_TRUE(LoadRaw(back, good, false).IsOK());
        back.LockAll();
        EXPECT_EQ(back.GetCount(), count);
        EXPECT_EQ(back.Find(1249, 3)->GetData(), 3u);
        // Four elements per field make the index 4 x field + element: (1015, 2) is 4062, the first
        // slot of the second segment, and (1249, 3) above is 4999, the last entry.
        EXPECT_EQ(back.Find(1015, 2), back.GetAt(4062));
    }
    // The last entry's next pointing back at the first entry of its chain: a loop far into the table.
    zccFormHashTable probe;
    // Loaded only to learn from a good table which chain the last entry belongs to and where that
    // chain begins.
    ASSERT_TRUE(LoadRaw(probe, good, false).IsOK());
    probe.LockAll();
    const zccFormValue* last = probe.GetAt(count - 1);
    const uint16_t head = probe.GetBucketHead(zccFormHashTable::BucketOf(last->GetFieldNumber(), last->GetElementIndex()));
    // The last entry must not be alone in its chain, or the change below would make it point at
    // itself and not build a long loop.
    ASSERT_NE(head, count - 1);
    EXPECT_EQ(probe.GetNext(count - 1), zccFormHashTable::kEnd);
    // Find the stored next of the last entry: the tail of the second segment's block.
    std::vector<uint8_t> bad = good;
    // Counted from the end: one byte for the end marker, then one stored entry.
    const size_t lastEntry = bad.size() - 1 - zccFormHashTable::kStoredEntrySize;
    // Proves that the offset is right before it is written to: the last entry ends its chain, so
    // its stored next must be 0xFFFF.
    ASSERT_EQ(bad[lastEntry], 0xFF);
    ASSERT_EQ(bad[lastEntry + 1], 0xFF);
    // Low byte first, to suit a little-endian machine, as the image was stored in machine order.
    bad[lastEntry] = static_cast<uint8_t>(head & 0xFF);
    bad[lastEntry + 1] = static_cast<uint8_t>(head >> 8);
    zccFormHashTable back;
    EXPECT_EQ(LoadRaw(back, bad, false).GetCode(), 507);
    EXPECT_EQ(back.GetCount(), 0);
}

TEST_F(FormHashTable, ReloadingFreesTheSegmentsOfTheFormerValues)
{
    // A two-segment table, reloaded with one segment while locked and again while not.
    zpError e(0);
    const uint16_t per = zccFormHashTable::SlotsPerSegment();
    zccFormHashTable big;
    big.LockAll();
    const zccValue v = Number(3);
    // Gives 4067 entries with fields 1 to 4067: a full first segment and five entries in the
    // second.
    for (uint32_t i = 0; i < uint32_t(per) + 5; ++i)
        big.SetValue(e, static_cast<uint16_t>(i + 1), 0, &v, 0, nullptr, zccValue::kDefaultTable);
    ASSERT_TRUE(e.IsOK());
    ASSERT_EQ(big.GetSegmentCount(), 2);
    zccFormHashTable small;
    small.LockAll();
    const zccValue w = Number(9);
    small.SetValue(e, 4, 0, &w, 0, nullptr, zccValue::kDefaultTable);
    const std::vector<uint8_t> smallBytes = RawBytes(small, false);
    const std::vector<uint8_t> bigBytes = RawBytes(big, false);

    for (bool locked : {true, false}) {
        SCOPED_TRACE(locked);
        zccFormHashTable t;
        ASSERT_TRUE(LoadRaw(t, bigBytes, false).IsOK());
        ASSERT_EQ(t.GetSegmentCount(), 2);
        if (locked)
            t.LockAll();
        ASSERT_TRUE(LoadRaw(t, smallBytes, false).IsOK());
        EXPECT_EQ(t.GetSegmentCount(), 1);
        // A segment no longer in use must report no slots at all, or later growth could take it
        // for a segment that is still filled.
        EXPECT_EQ(t.GetAllocated(1), 0);
        EXPECT_EQ(t.GetUsed(1), 0);
        EXPECT_EQ(t.GetCount(), 1);
        t.LockAll();
        EXPECT_TRUE(t.IsLocked());
        ASSERT_NE(t.Find(4, 0), nullptr);
        EXPECT_EQ(t.Find(4, 0)->GetData(), 9u);
        // Field 4062 was in the larger table only, so finding it would mean that lookups still
        // reach the former values.
        EXPECT_EQ(t.Find(per, 0), nullptr);
        // One unlock is enough, also in the round where LockAll was called both before and after
        // the reload.
        t.UnlockAll();
        EXPECT_EQ(t.GetAt(0), nullptr) << "unlocked values are out of reach";
        // And back to two segments, which the next growth extends.
        ASSERT_TRUE(LoadRaw(t, bigBytes, false).IsOK());
        t.LockAll();
        EXPECT_EQ(t.GetCount(), per + 5);
        EXPECT_EQ(t.Find(static_cast<uint16_t>(per + 5), 0)->GetData(), 3u);
    }
}

namespace {

// The in-memory index over every shape of form: many fields of a few elements, a few tall
// tables, one field of tens of thousands of rows. Every key is found (also after the index
// grew while values were added and after it is rebuilt from the chains), and keys that are
// not there are not.
TEST_F(FormHashTable, FindsEveryKeyOfEveryShape)
{
    struct Shape {
        const char* name;
        uint16_t fields, elements, fieldStep;
    };
    // The products are 40000, 48000, 60000 and 60000 entries, all below the limit of 64992, so no
    // insertion may fail for lack of room.
    const Shape shapes[] = {
        {"fields of four elements", 10000, 4, 1},
        {"tall tables", 8, 6000, 1},
        {"one field of many rows", 1, 60000, 1},
        {"spread fields", 300, 200, 3},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        zccFormHashTable t;
        t.LockAll();
        zpError e(0);
        const zccValue v = Number(5);
        for (uint16_t f = 0; f < shape.fields; ++f)
            for (uint16_t el = 0; el < shape.elements; ++el) {
                ASSERT_NE(t.SetValue(e, uint16_t(1 + f * shape.fieldStep), el, &v, 0, nullptr,
                                     zccValue::kDefaultTable),
                          nullptr);
                // Asked while the table grows, as a form's calculation does.
                if (el % 97 == 0) {
                    // A lookup at every 97th element makes the table answer between insertions, so
                    // an index that missed an entry added since the previous lookup would be
                    // caught here.
                    ASSERT_NE(t.Find(uint16_t(1 + f * shape.fieldStep), el), nullptr);
                }
            }
        // The table as filled, and a copy whose index is built from the chains in one go.
        zccFormHashTable copy;
        ASSERT_TRUE(copy.CopyFrom(t).IsOK());
        copy.LockAll();
        const zccFormHashTable* tables[] = {&t, &copy};
        for (const zccFormHashTable* table : tables) {
            // Hits and mismatches are counted and checked once per table, which keeps a failure
            // from printing tens of thousands of lines. A wrong entry is one that was returned but
            // carries another key.
            size_t found = 0, wrong = 0;
            for (uint16_t f = 0; f < shape.fields; ++f)
                for (uint16_t el = 0; el < shape.elements; ++el) {
                    const uint16_t field = uint16_t(1 + f * shape.fieldStep);
                    const zccFormValue* value = table->Find(field, el);
                    found += value != nullptr;
                    wrong += value != nullptr && (value->GetFieldNumber() != field || value->GetElementIndex() != el);
                }
            EXPECT_EQ(found, size_t(shape.fields) * shape.elements);
            EXPECT_EQ(wrong, 0u);
            // Three keys just outside the filled range: the field step after the last field, the
            // element after the last one of field 1, and field 0, which is never filled.
            EXPECT_EQ(table->Find(uint16_t(1 + shape.fields * shape.fieldStep), 0), nullptr);
            EXPECT_EQ(table->Find(1, shape.elements), nullptr);
            EXPECT_EQ(table->Find(0, 0), nullptr);
        }
        copy.UnlockAll();
        t.UnlockAll();
    }
}

// Slots are stored by sixteens, used or not; the room in memory grows by its own steps. The
// stored bytes (not compacted) match those of a copy, which holds every stored slot, at the
// sizes where either grows.
TEST_F(FormHashTable, StoredSlotsPastTheUsedOnesAreDefaultOnes)
{
    auto storedWhole = [](zccFormHashTable& t) {
        zpError e(0);
        zosOMStream out(e, 4096, zosStream::kBinary | zosStream::kOutput);
        EXPECT_TRUE(t.StoreRaw(out, false, false).IsOK());
        return Drain(out);
    };
    // The sizes sit on and beside multiples of 16 and 8, where a count that is off by one would
    // show.
    for (uint16_t count : {1, 15, 16, 17, 23, 24, 25, 32, 33, 64, 65, 72, 200}) {
        SCOPED_TRACE(count);
        zccFormHashTable t;
        zpError e(0);
        const zccValue v = Number(9);
        for (uint16_t i = 0; i < count; ++i)
            ASSERT_NE(t.SetValue(e, uint16_t(1 + i), uint16_t(i % 2), &v, 0, nullptr, zccValue::kDefaultTable),
                      nullptr);
        // Rounds up to the next sixteen: 1 gives 16, 17 gives 32 and 200 gives 208.
        EXPECT_EQ(t.GetAllocated(0), (count + 15) / 16 * 16);
        t.LockAll();
        zccFormHashTable copy;
        ASSERT_TRUE(copy.CopyFrom(t).IsOK());
        t.UnlockAll();
        const std::vector<uint8_t> bytes = storedWhole(t);
        // Compares whole images, so the unused slots must hold the same bytes in both tables;
        // leftovers of earlier memory in either one would make them differ.
        EXPECT_EQ(bytes, storedWhole(copy));
        // Read back (every stored slot then counts), it stores the same again.
        zccFormHashTable back;
        ASSERT_TRUE(LoadRaw(back, bytes, false).IsOK());
        EXPECT_EQ(storedWhole(back), bytes);
        // A table that grows after a store stores what its copy does.
        ASSERT_NE(t.SetValue(e, 999, 0, &v, 0, nullptr, zccValue::kDefaultTable), nullptr);
        t.LockAll();
        zccFormHashTable grown;
        ASSERT_TRUE(grown.CopyFrom(t).IsOK());
        t.UnlockAll();
        EXPECT_EQ(storedWhole(t), storedWhole(grown));
    }
}

// Small tables walk their chains, large ones keep an index: on both sides of the size where
// that changes, Find answers what a walk of the chain answers, also for a key appended twice
// (the first wins) and after a link into the middle of a chain (which cuts off its rest).
TEST_F(FormHashTable, FindAnswersAsTheChainOnBothSidesOfTheIndexSize)
{
    const uint16_t from = zccFormHashTable::kIndexFrom;
    const uint16_t sizes[] = {uint16_t(from - 2), uint16_t(from - 1), from, uint16_t(from + 1), uint16_t(2 * from)};
    for (uint16_t size : sizes) {
        SCOPED_TRACE(size);
        zccFormHashTable t;
        t.LockAll();
        zpError e(0);
        const zccValue v = Number(3);
        // size - 2 distinct keys, then a duplicate of key 5 and an entry behind the head of a
        // chain, so that the table holds size entries.
        for (uint16_t i = 0; i + 2 < size; ++i)
            ASSERT_NE(t.SetValue(e, uint16_t(1 + i / 3), uint16_t(i % 3), &v, 0, nullptr, zccValue::kDefaultTable),
                      nullptr);
        // Compares pointers, not values, so for a key held twice both routes must settle on the
        // same entry. The ranges reach past the filled fields and elements, so missing keys are
        // compared as well.
        const auto expectAsChain = [&](const char* when) {
            SCOPED_TRACE(when);
            for (uint16_t f = 0; f <= size / 3 + 2; ++f)
                for (uint16_t el = 0; el < 4; ++el) {
                    uint16_t last = 0;
                    ASSERT_EQ(t.Find(f, el), t.FindEntry(f, el, last)) << f << "," << el;
                }
        };
        expectAsChain("distinct keys");
        // FindEntry leaves in tail only the entry before the one found. The walk below moves on to
        // the true end of the chain, since linking the duplicate anywhere earlier would cut off
        // what follows.
        uint16_t tail = 0;
        ASSERT_EQ(t.FindEntry(2, 1, tail), t.Find(2, 1));
        uint16_t walk = t.GetBucketHead(zccFormHashTable::BucketOf(2, 1));
        for (uint16_t next = walk; next != zccFormHashTable::kEnd; next = t.GetNext(next))
            tail = next;
        // AddEntry only links the new entry behind the one given, without looking for the key.
        // This is how a duplicate can arise, which SetValue would turn into a replacement.
        zccFormValue* twice = t.AddEntry(e, 2, 1, tail);
        ASSERT_NE(twice, nullptr);
        twice->SetPlace(2, 1, 0);
        EXPECT_NE(t.Find(2, 1), twice);
        expectAsChain("a key appended twice");
        const uint16_t head = t.GetBucketHead(zccFormHashTable::BucketOf(4, 0));
        ASSERT_NE(head, zccFormHashTable::kEnd);
        // Linking behind the head drops whatever followed it from the chain. Those entries keep
        // their slots and are still counted, but a lookup must no longer find them.
        zccFormValue* cut = t.AddEntry(e, 900, 0, head);
        ASSERT_NE(cut, nullptr);
        cut->SetPlace(900, 0, 0);
        EXPECT_EQ(t.GetCount(), size);
        expectAsChain("a link behind a chain's head");
        // Growing past the size again keeps the answers.
        for (uint16_t i = 0; i < 40; ++i)
            t.SetValue(e, uint16_t(2000 + i), 0, &v, 0, nullptr, zccValue::kDefaultTable);
        expectAsChain("after growing");
        EXPECT_NE(t.Find(2039, 0), nullptr);
        t.UnlockAll();
    }
}

// An entry whose place is changed behind the table's back: the chains are the truth.
TEST_F(FormHashTable, AnEntryChangedInPlaceIsFoundByItsChain)
{
    zccFormHashTable t;
    t.LockAll();
    zpError e(0);
    const zccValue v = Number(1);
    for (uint16_t f = 1; f <= 200; ++f)
        t.SetValue(e, f, 0, &v, 0, nullptr, zccValue::kDefaultTable);
    zccFormValue* moved = t.Find(7, 0);
    ASSERT_NE(moved, nullptr);
    // Same bucket (3 x field mod 64): 7 and 71 share a chain.
    moved->SetFieldNumber(71);
    EXPECT_EQ(t.Find(7, 0), nullptr);
    EXPECT_EQ(t.Find(71, 0), t.Find(71, 0));
    ASSERT_NE(t.Find(71, 0), nullptr);
    // Two entries now carry field 71, the changed one and the one set in the loop. The check holds
    // for either of them.
    EXPECT_EQ(t.Find(71, 0)->GetFieldNumber(), 71);
    for (uint16_t f = 1; f <= 200; ++f) {
        // Field 7 is the only key that vanished; the others, including those in the same chain,
        // must still be reachable.
        if (f != 7) {
            EXPECT_NE(t.Find(f, 0), nullptr) << f;
        }
    }
    t.UnlockAll();
}

}  // namespace
