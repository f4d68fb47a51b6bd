// The entity's instance map and group UUID map: pairing rules and their stored records.
#include "Src/High/QKN/Mapping/qknInstanceMaps.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Src/Low/P/OSFS/osFCmprs.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osMovBuf.h"
#include "Src/QKN/DataModel/src/QknException.h"
#include "Tests/Support/TestAllocator.h"

namespace {

using Bytes = std::vector<uint8_t>;
using qkn::VkrInstanceToMefInstanceMapPO;
using qkn::VkrToMefGroupUUIDMapPO;

template <class Map>
Bytes Stored(Map& map)
{
    zpError e(0);
    zosOMStream out(e, 256, zosStream::kBinary | zosStream::kOutput);
    EXPECT_EQ(map.Store(out).GetCode(), 0);
    out.Flush();
    const zosExpandableBuffer* target = out.GetTarget();
    return Bytes(target->GetData(), target->GetData() + target->GetLength());
}

// Loads the bytes; position: how many were read.
template <class Map>
zpError LoadFrom(Map& map, Bytes bytes, uint16_t& keep, uint32_t* position = nullptr)
{
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    const zpError e = map.Load(in, keep);
    if (position != nullptr)
        *position = in.GetPosition();
    return e;
}

void PutU32(Bytes& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// A version-2 record whose block is the plain text.
Bytes Record(uint32_t count, const std::string& text)
{
    Bytes out{0x00, 0x02};
    PutU32(out, count);
    PutU32(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

std::string Expanded(const Bytes& record)
{
    Bytes block(record.begin() + 10, record.end());
    zosIMStream in(block.data(), static_cast<uint32_t>(block.size()), zosStream::kBinary | zosStream::kInput);
    zpError e(0);
    zosOMStream out(e, 256, zosStream::kBinary | zosStream::kOutput);
    EXPECT_EQ(zosDecompressStream(in, out).GetCode(), 0);
    const zosExpandableBuffer* target = out.GetTarget();
    return std::string(reinterpret_cast<const char*>(target->GetData()), target->GetLength());
}

TEST(InstanceMap, PairsStayOneToOne)
{
    VkrInstanceToMefInstanceMapPO map;
    map.SetValue("a", "m");
    map.SetValue("b", "m");
    EXPECT_EQ(map.GetCount(), 1u);
    EXPECT_EQ(map.GetMefInstance("a"), "m");
    EXPECT_EQ(map.GetMefInstance("b"), "");
    EXPECT_EQ(map.GetVkrInstance("m"), "a");

    map.SetValue("a", "m2");
    EXPECT_EQ(map.GetVkrInstance("m"), "");
    EXPECT_EQ(map.GetMefInstance("a"), "m2");
    EXPECT_EQ(map.GetCount(), 1u);

    map.SetValue("c", "m3");
    map.RemoveByMefInstance("m3");
    EXPECT_EQ(map.GetMefInstance("c"), "");
    map.RemoveByVkrInstance("a");
    EXPECT_EQ(map.GetCount(), 0u);
    map.SetValue("", "");
    EXPECT_EQ(map.GetCount(), 1u);
    map.Clear();
    EXPECT_EQ(map.GetCount(), 0u);
}

TEST(InstanceMap, KeysWithATabOrALineFeedAndValuesWithALineFeedAreRefused)
{
    VkrInstanceToMefInstanceMapPO map;
    map.SetValue("a\tb", "m");
    map.SetValue("a", "m\nb\tc");
    EXPECT_EQ(map.GetCount(), 0u);
    VkrToMefGroupUUIDMapPO groups;
    groups.SetValue("g\n", "u");
    groups.SetValue("h", "u\n");
    EXPECT_EQ(groups.GetCount(), 0u);
}

// Only a line's first tab separates: a value's tabs are stored and read back.
TEST(InstanceMap, ATabInAValueIsStoredAndReadBack)
{
    VkrInstanceToMefInstanceMapPO map;
    map.SetValue("k", "p\tq");
    EXPECT_EQ(map.GetMefInstance("k"), "p\tq");
    VkrInstanceToMefInstanceMapPO back;
    uint16_t keep = 0;
    ASSERT_EQ(LoadFrom(back, Stored(map), keep).GetCode(), 0);
    EXPECT_EQ(back.GetMefInstance("k"), "p\tq");
    EXPECT_EQ(back.GetVkrInstance("p\tq"), "k");
}

TEST(InstanceMap, AnEmptyMapStoresTenBytesAndReadsBackLeavingFourUnread)
{
    VkrInstanceToMefInstanceMapPO map;
    const Bytes stored = Stored(map);
    EXPECT_EQ(stored, (Bytes{0, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
    VkrInstanceToMefInstanceMapPO back;
    back.SetValue("x", "y");
    uint16_t keep = 0;
    uint32_t position = 0;
    ASSERT_EQ(LoadFrom(back, stored, keep, &position).GetCode(), 0);
    EXPECT_EQ(keep, 1);
    EXPECT_EQ(position, 6u);
    // Loading adds to what the object holds (the loader makes fresh ones).
    EXPECT_EQ(back.GetMefInstance("x"), "y");
}

TEST(InstanceMap, PairsAreWrittenInKeyOrderAndReadBack)
{
    VkrInstanceToMefInstanceMapPO map;
    map.SetValue("b", "m1");
    map.SetValue("a", "m2");
    const Bytes stored = Stored(map);
    ASSERT_GT(stored.size(), 10u);
    EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 6), (Bytes{0, 2, 0, 0, 0, 2}));
    const uint32_t length = static_cast<uint32_t>(stored[6]) << 24 | static_cast<uint32_t>(stored[7]) << 16 |
                            static_cast<uint32_t>(stored[8]) << 8 | stored[9];
    EXPECT_EQ(length, stored.size() - 10);
    EXPECT_EQ(Expanded(stored), "a\tm2\nb\tm1\n");

    VkrInstanceToMefInstanceMapPO back;
    uint16_t keep = 0;
    ASSERT_EQ(LoadFrom(back, stored, keep).GetCode(), 0);
    EXPECT_EQ(back.GetMefInstance("a"), "m2");
    EXPECT_EQ(back.GetVkrInstance("m1"), "b");
}

// The plain rule of the pairs: two ordered maps, one each way.
struct PlainPairs {
    std::map<std::string, std::string> byVkr;
    std::map<std::string, std::string> byMef;
    void Set(const std::string& vkr, const std::string& mef)
    {
        RemoveVkr(vkr);
        if (byMef.count(mef) != 0)
            return;
        byVkr[vkr] = mef;
        byMef[mef] = vkr;
    }
    void RemoveVkr(const std::string& vkr)
    {
        const auto at = byVkr.find(vkr);
        if (at == byVkr.end())
            return;
        byMef.erase(at->second);
        byVkr.erase(at);
    }
    void RemoveMef(const std::string& mef)
    {
        const auto at = byMef.find(mef);
        if (at != byMef.end())
            RemoveVkr(std::string(at->second));
    }
    std::string Text() const
    {
        std::string text;
        for (const auto& [vkr, mef] : byVkr)
            text += vkr + "\t" + mef + "\n";
        return text;
    }
};

// Issue #234: the pairs are kept in one table per instance shape; every answer, the count and the
// stored text stay those of the plain maps, over generated employers and edits of every kind.
TEST(InstanceMap, AnswersAsThePlainMapsOverGeneratedEdits)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::mt19937 random(seed * 104729);
        const size_t copies = 2 + seed * 6;
        const std::vector<std::string> fields = {"WAGES", "NAME", "B12[1]", "B12[2]", "B12[]", "X"};
        const auto vkrOf = [&](size_t copy, size_t field) {
            const std::string index = copy % 3 == 0 ? std::to_string(copy) : "u" + std::to_string(copy * 7919) + "x";
            return (field == 5 ? std::string("S$W3") : "S$W2[" + index + "]") + "." + fields[field];
        };
        // Some MeF instances short enough to be held in the pair itself, the rest in shared blocks.
        const auto mefOf = [&](size_t copy, size_t field) {
            if (field == 1 && copy % 2 == 0)
                return "/S" + std::to_string(copy);
            return "/Return/IRSW2[m" + std::to_string(copy) + "]/" + fields[field] + (random() % 9 == 0 ? "[z]" : "");
        };
        VkrInstanceToMefInstanceMapPO map;
        PlainPairs plain;
        // Instances made from the map's texts, with the text each was made from: they keep it
        // whatever later becomes of the pair.
        std::vector<std::pair<qkn::data::Instance, std::string>> made;
        for (size_t step = 0; step < copies * 40; ++step) {
            const size_t copy = random() % copies;
            const size_t field = random() % fields.size();
            const std::string vkr = vkrOf(copy, field);
            const std::string mef = mefOf(random() % 5 == 0 ? random() % copies : copy, field);
            switch (random() % 10) {
            case 0:
                map.RemoveByVkrInstance(vkr);
                plain.RemoveVkr(vkr);
                break;
            case 1:
                map.RemoveByMefInstance(mef);
                plain.RemoveMef(mef);
                break;
            case 2:
                if (random() % 40 == 0) {
                    map.Clear();
                    plain = PlainPairs();
                }
                break;
            case 3: {
                // The text the map answers for the pair it entered is the MeF instance, shared.
                size_t shape = 0;
                (void)map.FindMefInstance(vkr, shape);
                const qkn::data::PathText* kept = map.SetValueText(vkr, mef, shape);
                plain.Set(vkr, mef);
                const auto entered = plain.byVkr.find(vkr);
                ASSERT_EQ(kept != nullptr, entered != plain.byVkr.end() && entered->second == mef)
                    << "seed " << seed << " step " << step << ": " << vkr;
                if (kept != nullptr) {
                    ASSERT_EQ(kept->View(), mef);
                    made.emplace_back(qkn::data::Instance(*kept), mef);
                }
                break;
            }
            default:
                map.SetValue(vkr, mef);
                plain.Set(vkr, mef);
                break;
            }
            size_t shape = 0;
            const qkn::data::PathText* held = map.FindMefInstance(vkr, shape);
            ASSERT_EQ(shape, qkn::ShapeHash(vkr));
            if (held != nullptr && step % 7 == 0)
                made.emplace_back(qkn::data::Instance(*held), held->Str());
            const auto mefHit = plain.byVkr.find(vkr);
            ASSERT_EQ(map.GetMefInstance(vkr), mefHit == plain.byVkr.end() ? "" : mefHit->second)
                << "seed " << seed << " step " << step << ": " << vkr;
            const auto vkrHit = plain.byMef.find(mef);
            ASSERT_EQ(map.GetVkrInstance(mef), vkrHit == plain.byMef.end() ? "" : vkrHit->second)
                << "seed " << seed << " step " << step << ": " << mef;
            ASSERT_EQ(map.GetCount(), plain.byVkr.size()) << "seed " << seed << " step " << step;
        }
        const Bytes stored = Stored(map);
        ASSERT_EQ(Expanded(stored), plain.Text()) << "seed " << seed;
        VkrInstanceToMefInstanceMapPO back;
        uint16_t keep = 0;
        ASSERT_EQ(LoadFrom(back, stored, keep).GetCode(), 0);
        EXPECT_EQ(back.GetCount(), plain.byVkr.size());
        for (const auto& [vkr, mef] : plain.byVkr) {
            EXPECT_EQ(back.GetMefInstance(vkr), mef);
            EXPECT_EQ(back.GetVkrInstance(mef), vkr);
        }
        map.Clear();
        for (const auto& [instance, text] : made)
            ASSERT_EQ(instance.GetXPathView(), text) << "seed " << seed;
    }
}

// Issue #234: the MeF texts share blocks that live while any text in them does. Pairs replaced over
// and over beside a few that stay long (a slow one in every block) must not keep the blocks of the
// texts they let go.
TEST(InstanceMap, PairsReplacedOverAndOverKeepNoBlocksOfTheTextsLetGo)
{
    VkrInstanceToMefInstanceMapPO map;
    const auto vkrOf = [](size_t copy) { return "S$W2[" + std::to_string(copy) + "].WAGES"; };
    const auto mefOf = [](size_t copy, size_t round) {
        return "/Return/ReturnData/IRSW2[" + std::to_string(copy) + "-" + std::to_string(round) + "]/WagesAmt";
    };
    // Copies 0-99 are slow (one of them replaced a round), 100-999 replaced every round.
    for (size_t copy = 0; copy < 1000; ++copy)
        map.SetValue(vkrOf(copy), mefOf(copy, 0));
    const size_t before = mallinfo2().uordblks;
    for (size_t round = 1; round <= 300; ++round) {
        map.SetValue(vkrOf(round % 100), mefOf(round % 100, round));
        for (size_t copy = 100; copy < 1000; ++copy)
            map.SetValue(vkrOf(copy), mefOf(copy, round));
    }
    const size_t after = mallinfo2().uordblks;
    // Some 270,000 texts of 45 characters were made; kept by the slow ones, some 4 MB of blocks would stay.
    EXPECT_LT(after, before + (size_t(2) << 20));
    EXPECT_EQ(map.GetCount(), 1000u);
    for (size_t copy = 0; copy < 1000; ++copy)
        ASSERT_EQ(map.GetMefInstance(vkrOf(copy)), mefOf(copy, copy < 100 ? (copy == 0 ? 300 : 200 + copy) : 300))
            << copy;
}

// Writing the texts afresh is for memory only: without room for it the removal that set it off is
// done, nothing is thrown and the map answers as before.
TEST(InstanceMap, ARewriteWithoutRoomLeavesTheRemovalDoneAndTheMapAsItWas)
{
#if !FV_TEST_ALLOCATOR
    GTEST_SKIP() << "the test allocator stays out under AddressSanitizer";
#else
    VkrInstanceToMefInstanceMapPO map;
    const auto vkrOf = [](size_t copy) { return "S$W2[" + std::to_string(copy) + "].WAGES"; };
    const auto mefOf = [](size_t copy) { return "/Return/ReturnData/IRSW2[" + std::to_string(copy) + "]/WagesAmt"; };
    for (size_t copy = 0; copy < 600; ++copy)
        map.SetValue(vkrOf(copy), mefOf(copy));
    // The 301st removal lets go of more pairs than the map then holds: it writes the texts afresh.
    for (size_t copy = 0; copy < 300; ++copy)
        map.RemoveByVkrInstance(vkrOf(copy));
    fvtest::TestAllocator::failing = true;
    EXPECT_NO_THROW(map.RemoveByVkrInstance(vkrOf(300)));
    fvtest::TestAllocator::failing = false;
    EXPECT_EQ(map.GetCount(), 299u);
    EXPECT_EQ(map.GetMefInstance(vkrOf(300)), "");
    EXPECT_EQ(map.GetVkrInstance(mefOf(300)), "");
    for (size_t copy = 301; copy < 600; ++copy) {
        ASSERT_EQ(map.GetMefInstance(vkrOf(copy)), mefOf(copy)) << copy;
        ASSERT_EQ(map.GetVkrInstance(mefOf(copy)), vkrOf(copy)) << copy;
    }
    // With room again, later removals write them afresh.
    for (size_t copy = 301; copy < 560; ++copy)
        map.RemoveByVkrInstance(vkrOf(copy));
    for (size_t copy = 560; copy < 600; ++copy)
        ASSERT_EQ(map.GetVkrInstance(mefOf(copy)), vkrOf(copy)) << copy;
#endif
}

TEST(InstanceMap, PlainTextLines)
{
    struct Case {
        const char* name;
        uint32_t count;
        std::string text;
        Error_t_t code;
        size_t pairs;
    };
    const Case cases[] = {
        {"two lines", 2, "a\tm1\nb\tm2\n", 0, 2},
        {"last line without line feed is not read", 1, "a\tm1\nb\tm2", 0, 1},
        {"a count that included it", 2, "a\tm1\nb\tm2", 5, 1},
        {"a line without tab is skipped", 2, "a\tm1\nnotab\nb\tm2\n", 0, 2},
        {"count above the lines", 3, "a\tm1\n", 5, 1},
        {"texts end at a zero byte", 1, std::string("a\0z\tm\0q\n", 8), 0, 1},
    };
    for (const Case& c : cases) {
        VkrInstanceToMefInstanceMapPO map;
        uint16_t keep = 0;
        EXPECT_EQ(LoadFrom(map, Record(c.count, c.text), keep).GetCode(), c.code) << c.name;
        EXPECT_EQ(map.GetCount(), c.pairs) << c.name;
    }
    VkrInstanceToMefInstanceMapPO map;
    uint16_t keep = 0;
    ASSERT_EQ(LoadFrom(map, Record(1, "k\tp\tq\n"), keep).GetCode(), 0);
    EXPECT_EQ(map.GetMefInstance("k"), "p\tq");
    VkrInstanceToMefInstanceMapPO zeros;
    ASSERT_EQ(LoadFrom(zeros, Record(1, std::string("a\0z\tm\0q\n", 8)), keep).GetCode(), 0);
    EXPECT_EQ(zeros.GetMefInstance("a"), "m");
}

TEST(InstanceMap, DamagedRecords)
{
    VkrInstanceToMefInstanceMapPO source;
    source.SetValue("a", "m1");
    source.SetValue("b", "m2");
    const Bytes whole = Stored(source);
    // Every cut of the record is a coded error, never a crash.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        VkrInstanceToMefInstanceMapPO map;
        uint16_t keep = 0;
        const zpError e = LoadFrom(map, Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)), keep);
        EXPECT_TRUE(e.IsError()) << cut;
    }
    {
        // A count above 0 with a block length of 0.
        VkrInstanceToMefInstanceMapPO map;
        uint16_t keep = 0;
        EXPECT_EQ(LoadFrom(map, Record(3, ""), keep).GetCode(), 5);
        EXPECT_EQ(map.GetCount(), 0u);
    }
    {
        // A block length far beyond the bytes there are.
        Bytes record{0, 2, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xF0, 'a', '\t', 'b', '\n'};
        VkrInstanceToMefInstanceMapPO map;
        uint16_t keep = 0;
        EXPECT_EQ(LoadFrom(map, record, keep).GetCode(), 146);
        EXPECT_EQ(map.GetCount(), 0u);
    }
    {
        // Version 3: nothing read, the object is to be discarded.
        VkrInstanceToMefInstanceMapPO map;
        uint16_t keep = 1;
        EXPECT_EQ(LoadFrom(map, Bytes{0, 3, 0, 0, 0, 1}, keep).GetCode(), 0);
        EXPECT_EQ(keep, 0);
        EXPECT_EQ(map.GetCount(), 0u);
    }
}

TEST(InstanceMap, VersionOneIsStillRead)
{
    // Count 2: ("a", "m1" padded with a zero), ("", "m2").
    const Bytes record{0, 1, 0, 0, 0, 2, 0, 1, 'a', 0, 3, 'm', '1', 0, 0, 0, 0, 2, 'm', '2'};
    VkrInstanceToMefInstanceMapPO map;
    uint16_t keep = 0;
    ASSERT_EQ(LoadFrom(map, record, keep).GetCode(), 0);
    EXPECT_EQ(map.GetMefInstance("a"), "m1");
    EXPECT_EQ(map.GetMefInstance(""), "m2");
    VkrInstanceToMefInstanceMapPO cut;
    EXPECT_EQ(LoadFrom(cut, Bytes(record.begin(), record.end() - 1), keep).GetCode(), 146);
    EXPECT_EQ(cut.GetCount(), 1u);
}

// The old length-prefixed records can hold a tab or a line feed that the current text cannot store;
// such pairs are dropped on reading, so what is stored reads back the same, in both maps.
template <class Map>
void VersionOneSeparatorsAreDropped()
{
    // Count 3: ("a", "m\n1"), ("b\tc", "m2"), ("d", "m3").
    const Bytes record{0, 1, 0, 0, 0, 3, 0, 1, 'a', 0, 3, 'm', '\n', '1', 0, 3, 'b', '\t', 'c', 0, 2, 'm', '2',
                       0, 1, 'd', 0, 2, 'm', '3'};
    Map map;
    uint16_t keep = 0;
    ASSERT_EQ(LoadFrom(map, record, keep).GetCode(), 0);
    EXPECT_EQ(map.GetCount(), 1u);
    const Bytes first = Stored(map);
    Map back;
    ASSERT_EQ(LoadFrom(back, first, keep).GetCode(), 0);
    EXPECT_EQ(back.GetCount(), 1u);
    EXPECT_EQ(Stored(back), first);
}

TEST(InstanceMap, VersionOnePairsHoldingASeparatorAreDropped)
{
    VersionOneSeparatorsAreDropped<VkrInstanceToMefInstanceMapPO>();
    VkrInstanceToMefInstanceMapPO map;
    uint16_t keep = 0;
    ASSERT_EQ(LoadFrom(map, Bytes{0, 1, 0, 0, 0, 1, 0, 1, 'd', 0, 2, 'm', '3'}, keep).GetCode(), 0);
    EXPECT_EQ(map.GetMefInstance("d"), "m3");
}

TEST(GroupUuidMap, VersionOnePairsHoldingASeparatorAreDropped)
{
    VersionOneSeparatorsAreDropped<VkrToMefGroupUUIDMapPO>();
}

TEST(GroupUuidMap, ValuesAreReplacedAndUnknownIdsThrow)
{
    VkrToMefGroupUUIDMapPO map;
    map.SetValue("g", "u1");
    map.SetValue("g", "u2");
    EXPECT_EQ(map.GetValue("g"), "u2");
    EXPECT_EQ(map.GetCount(), 1u);
    EXPECT_TRUE(map.Contains("g"));
    EXPECT_FALSE(map.Contains("h"));
    try {
        (void)map.GetValue("h");
        ADD_FAILURE() << "no exception";
    } catch (const qkn::MappingException& e) {
        EXPECT_STREQ(e.what(), "The mef id does not exist in the Vkr to Mef UUID mapping: h");
    }
}

TEST(GroupUuidMap, StoredRecords)
{
    VkrToMefGroupUUIDMapPO empty;
    EXPECT_EQ(Stored(empty), (Bytes{0, 2, 0, 0, 0, 0, 0, 0, 0, 0}));

    VkrToMefGroupUUIDMapPO map;
    map.SetValue("g2", "u2");
    map.SetValue("g1", "u1");
    const Bytes stored = Stored(map);
    EXPECT_EQ(Expanded(stored), "g1\tu1\ng2\tu2\n");
    VkrToMefGroupUUIDMapPO back;
    uint16_t keep = 0;
    ASSERT_EQ(LoadFrom(back, stored, keep).GetCode(), 0);
    EXPECT_EQ(back.GetValue("g1"), "u1");
    EXPECT_EQ(back.GetValue("g2"), "u2");

    VkrToMefGroupUUIDMapPO twice;
    ASSERT_EQ(LoadFrom(twice, Record(2, "g\tfirst\ng\tsecond\n"), keep).GetCode(), 0);
    EXPECT_EQ(twice.GetValue("g"), "second");
    EXPECT_EQ(twice.GetCount(), 1u);

    VkrToMefGroupUUIDMapPO skipped;
    ASSERT_EQ(LoadFrom(skipped, Record(1, "notab\ng2\tu2\n"), keep).GetCode(), 0);
    EXPECT_EQ(skipped.GetCount(), 1u);

    VkrToMefGroupUUIDMapPO zero;
    EXPECT_EQ(LoadFrom(zero, Record(1, ""), keep).GetCode(), 5);
    keep = 1;
    EXPECT_EQ(LoadFrom(zero, Bytes{0, 3}, keep).GetCode(), 0);
    EXPECT_EQ(keep, 0);
}

TEST(GroupUuidMap, BothClassesAreRegistered)
{
    zccRegisterPersistentClasses();
    EXPECT_STREQ(FindClassRecordByID(333)->GetName(), "VkrInstanceToMefInstanceMapPO");
    EXPECT_STREQ(FindClassRecordByID(334)->GetName(), "VkrToMefGroupUUIDMapPO");
    EXPECT_EQ(FindClassRecordByName("VkrToMefGroupUUIDMapPO")->level, zccPersistentClassRecord::kEntity);
}

} // namespace
