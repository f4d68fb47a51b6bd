// The template resource file: the exact header and layout, the write side
// (write, replace, delete, directory growth, compaction) in both byte orders,
// damaged files written by hand, the read costs, and the cache of open files.
#include "Src/Low/P/OSFS/osResFil.h"
#include "Src/Low/P/OSFS/osXPResF.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/Low/P/OSFS/osTestDir.h"

namespace {

// Drives the resource file class through real files in a scratch folder and compares the results
// with images laid out by hand. BuildXprf makes such an image with Put and Bytes; the tests either
// compare it with what the class wrote, or damage chosen bytes of it and check the code that comes
// back. The fixture's helpers wrap paths, file objects and buffers, so a test body deals in keys
// and strings. File objects on one path share state through the cache of open files, which keeps
// entries after a close; tests that rewrite a file they have opened must drop its unused entry
// first.
std::string Bytes(std::initializer_list<int> b)
{
    std::string s;
    for (int x : b)
        s.push_back(static_cast<char>(x));
    return s;
}

void Put(std::string& s, uint32_t v, int width, bool big)
{
    // The shift picks byte k from the low end, or from the high end when big: 0x0102 in two bytes
    // becomes 02 01 or 01 02.
    for (int k = 0; k < width; ++k)
        s.push_back(static_cast<char>(v >> (8 * (big ? width - 1 - k : k))));
}

struct Res {
    uint16_t id, group;
    std::string data;
};

// A resource file laid out by hand: header, directory in the order given,
// then the records in the same order.
std::string BuildXprf(const std::vector<Res>& res, bool big)
{
    // The header counts distinct ids apart from resources: keys {1, 0}, {1, 7} and {2, 0} give 2
    // ids and 3 resources.
    std::set<uint16_t> ids;
    for (const Res& r : res)
        ids.insert(r.id);
    // Byte 4 holds the order, byte 5 the version, bytes 6 to 8 the sizes of header, directory
    // entry and record header, and byte 9 is zero. The two counts below bring the header to 16
    // bytes.
    std::string s = "XPRF" + Bytes({big ? 1 : 0, 1, 16, 12, 10, 0});
    Put(s, static_cast<uint32_t>(ids.size()), 2, big);
    Put(s, static_cast<uint32_t>(res.size()), 4, big);
    uint32_t offset = static_cast<uint32_t>(16 + 12 * res.size());
    for (const Res& r : res) {
        Put(s, r.id, 2, big);
        Put(s, r.group, 2, big);
        Put(s, offset, 4, big);
        // The length in the directory includes the record's own 10-byte header, so "alpha" is
        // entered as 15.
        Put(s, static_cast<uint32_t>(r.data.size() + 10), 4, big);
        offset += static_cast<uint32_t>(r.data.size() + 10);
    }
    for (const Res& r : res) {
        // The record header is the full length, the data size and two zero bytes: 4 + 4 + 2 = 10.
        Put(s, static_cast<uint32_t>(r.data.size() + 10), 4, big);
        Put(s, static_cast<uint32_t>(r.data.size()), 4, big);
        s += Bytes({0, 0}) + r.data;
    }
    return s;
}

std::string Pattern(size_t n, uint32_t seed)
{
    // A fixed seed gives the same bytes on each run, zero bytes among them, so a failure can be
    // repeated and data cut at a zero would show.
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(rng());
    return s;
}

class XprfTest : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so unused entries are gone before ScratchDir removes
    // the folder under them.
    void TearDown() override { zosXPResFile::CloseUnusedCacheEntries(); }

    zosPath PathOf(const std::string& leaf) const
    {
        zpError e(0);
        zosPath p(e, dir.Name(leaf).c_str());
        EXPECT_TRUE(e.IsOK());
        return p;
    }
    // Gives a new, unopened object on each call; two objects made for one leaf act as two
    // independent users of the same file.
    std::unique_ptr<zosXPResFile> File(const std::string& leaf) const
    {
        zpError e(0);
        auto f = std::make_unique<zosXPResFile>(e, PathOf(leaf));
        EXPECT_TRUE(e.IsOK());
        return f;
    }
    // Copies data into a buffer and writes it under {id, group}. An error in filling the buffer is
    // returned before the file is touched; handles stays null unless the test wants to follow the
    // record.
    static zpError Write(zosXPResFile& f, uint16_t id, uint16_t group, const std::string& data,
                         zosXPRFLocationList* handles = nullptr)
    {
        zosMoveableBuffer b;
        zpError e(0);
        b.SetData(e, static_cast<uint32_t>(data.size()), data.data());
        if (e.IsError())
            return e;
        return f.WriteResource(b, {id, group}, handles);
    }
    static zpError Read(zosXPResFile& f, uint16_t id, uint16_t group, std::string& out)
    {
        zosMoveableBuffer b;
        zpError e = f.ReadResource(b, {id, group});
        // Cleared before the result is looked at, so a failed read cannot leave the previous
        // resource's bytes in out.
        out.clear();
        if (e.IsOK()) {
            const char* p = reinterpret_cast<const char*>(b.Lock());
            out.assign(p, b.GetSize());
            b.Unlock();
        }
        return e;
    }
    // Opens leaf for reading and gives the code of the open.
    Error_t_t OpenCode(const std::string& leaf)
    {
        auto f = File(leaf);
        zpError e = f->OpenForRead();
        // Only a successful open is closed. The entry may stay cached afterwards, so a caller that
        // rewrites the leaf has to drop it.
        if (e.IsOK())
            f->Close();
        return e.GetCode();
    }

    ScratchDir dir;
};

} // namespace

TEST_F(XprfTest, CreateWritesTheHeaderAlone)
{
    for (uint8_t order : {0, 1}) {
        const std::string leaf = "new" + std::to_string(order) + ".xprf";
        auto f = File(leaf);
        ASSERT_TRUE(f->Create(order).IsOK());
        // Four bytes of magic and these twelve make the whole 16-byte file; both counts are zero,
        // so they look alike in either order.
        EXPECT_EQ(dir.Read(leaf), "XPRF" + Bytes({order, 1, 16, 12, 10, 0, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(f->Create(order).GetCode(), 136) << "an existing file is never overwritten";
        ASSERT_TRUE(f->OpenForRead().IsOK());
        // 9 is neither order, so the comparison below passes only if GetByteOrder sets the flag.
        uint8_t flag = 9;
        ASSERT_TRUE(f->GetByteOrder(flag).IsOK());
        EXPECT_EQ(flag, order);
        EXPECT_EQ(f->GetCacheEntry()->GetResourceCount(), 0u);
        ASSERT_TRUE(f->Close().IsOK());
    }
    EXPECT_EQ(File("bad.xprf")->Create(2).GetCode(), 6) << "no file that could never be opened";
    EXPECT_FALSE(dir.Exists("bad.xprf"));
}

// Takes the parameter through WithParamInterface because XprfTest already derives from Test;
// TestWithParam would bring in a second Test base.
class XprfByteOrder : public XprfTest, public ::testing::WithParamInterface<uint8_t> {};

// Writes in key order and closes: compaction leaves exactly the hand layout.
TEST_P(XprfByteOrder, WrittenFileIsTheHandLayout)
{
    const bool big = GetParam() == 1;
    // 0x7FFF comes before 0x8000 only in unsigned order; as a signed 16-bit value 0x8000 would be
    // -32768 and sort first.
    const std::vector<Res> res = {{1, 0, "alpha"}, {1, 7, ""}, {2, 0, Pattern(300, 1)}, {0x7FFF, 3, "x"},
                                  {0x8000, 3, "keys are unsigned"}};
    auto f = File("layout.xprf");
    ASSERT_TRUE(f->Create(GetParam()).IsOK());
    ASSERT_TRUE(f->OpenForWrite().IsOK());
    for (const Res& r : res)
        ASSERT_TRUE(Write(*f, r.id, r.group, r.data).IsOK());
    // The file must be closed before it is compared: closing compacts it, and until then there may
    // be room left behind the directory.
    ASSERT_TRUE(f->Close().IsOK());
    EXPECT_EQ(dir.Read("layout.xprf"), BuildXprf(res, big));
}

TEST_P(XprfByteOrder, WriteReplaceDeleteGrowCompactReadBack)
{
    std::mt19937 rng(GetParam() + 5);
    // The map sorts by id and then group, the order of the file's directory, so its keys can be
    // compared with the file's without sorting.
    std::map<std::pair<uint16_t, uint16_t>, std::string> model;
    auto f = File("work.xprf");
    ASSERT_TRUE(f->Create(GetParam()).IsOK());
    ASSERT_TRUE(f->OpenForWrite().IsOK());
    // 260 new keys in random order: the directory outgrows the 2,400 bytes of
    // room behind it, so records in its way move.
    std::vector<uint16_t> ids(260);
    // 37 and 1000 have no common factor, so these 260 ids are all different. The room holds 2,400
    // / 12 = 200 entries; the later ones force records to move.
    for (size_t k = 0; k < ids.size(); ++k)
        ids[k] = static_cast<uint16_t>(k * 37 % 1000);
    std::shuffle(ids.begin(), ids.end(), rng);
    for (uint16_t id : ids) {
        const std::string data = Pattern(rng() % 400, id);
        ASSERT_TRUE(Write(*f, id, id % 3, data).IsOK());
        model[{id, static_cast<uint16_t>(id % 3)}] = data;
    }
    // Replacements (larger and smaller) and deletions, including a missing key.
    int n = 0;
    // The loop step counts n even after a deletion, and erase returns the next entry, so each of
    // the 260 original keys is visited once.
    for (auto it = model.begin(); it != model.end(); ++n) {
        // Tested first, so at n = 15, where both rules apply, the resource is deleted. In all 52
        // keys go (n = 0, 5, ... 255) and 208 stay.
        if (n % 5 == 0) {
            ASSERT_TRUE(f->DeleteResource({it->first.first, it->first.second}).IsOK());
            it = model.erase(it);
            continue;
        }
        if (n % 3 == 0) {
            // An odd n grows the resource to 900 bytes and an even one shrinks it to 3: n = 3
            // writes 900, n = 6 writes 3.
            it->second = Pattern(n % 2 ? 900 : 3, n);
            ASSERT_TRUE(Write(*f, it->first.first, it->first.second, it->second).IsOK());
        }
        ++it;
    }
    // The ids in use stay below 1000, so this key is missing; deleting it must succeed and change
    // nothing.
    ASSERT_TRUE(f->DeleteResource({60000, 1}).IsOK());
    // Read through the writer while it is still open, so records that were moved or replaced are
    // checked before compaction tidies the file.
    for (const auto& [key, data] : model) {
        std::string got;
        ASSERT_TRUE(Read(*f, key.first, key.second, got).IsOK());
        ASSERT_EQ(got, data) << key.first;
    }
    ASSERT_TRUE(f->Close().IsOK());

    // Compacted: nothing but the header, the directory and the records.
    size_t expected = 16 + 12 * model.size();
    for (const auto& entry : model)
        expected += 10 + entry.second.size();
    EXPECT_EQ(dir.Read("work.xprf").size(), expected);

    ASSERT_TRUE(f->OpenForRead().IsOK());
    zosXPRFCacheEntry* entry = f->GetCacheEntry();
    EXPECT_EQ(entry->GetResourceCount(), model.size());
    std::set<uint16_t> distinct;
    for (const auto& entry2 : model)
        distinct.insert(entry2.first.first);
    // Each id was written with the single group id % 3, so here the number of ids equals the
    // number of resources.
    EXPECT_EQ(entry->GetIdCount(), distinct.size());
    for (const auto& [key, data] : model) {
        std::string got;
        ASSERT_TRUE(Read(*f, key.first, key.second, got).IsOK());
        ASSERT_EQ(got, data);
    }
    // Keys of one group lie scattered through the directory, which is sorted by id first; they
    // must come back in that order.
    std::vector<zosResourceKey> group1 = f->GetGroupKeys(1);
    std::vector<zosResourceKey> want;
    for (const auto& entry2 : model)
        if (entry2.first.second == 1)
            want.push_back({entry2.first.first, 1});
    EXPECT_EQ(group1, want);
    zpArrayList keys(false);
    ASSERT_TRUE(entry->GetResourceKeys(keys).IsOK());
    EXPECT_EQ(keys.GetCount(), model.size());
    keys.DeleteAll();
    ASSERT_TRUE(f->Close().IsOK());
}

// After compaction the first record sits right behind the directory; a new
// key grows the directory into it, so it moves, and everything stays readable.
TEST_P(XprfByteOrder, DirectoryGrowsIntoTheFirstRecord)
{
    auto f = File("grow.xprf");
    ASSERT_TRUE(f->Create(GetParam()).IsOK());
    ASSERT_TRUE(f->OpenForWrite().IsOK());
    zosXPRFLocation where;
    zosXPRFLocationList handles{&where};
    ASSERT_TRUE(Write(*f, 5, 0, "first record", &handles).IsOK());
    ASSERT_TRUE(Write(*f, 6, 0, "second").IsOK());
    ASSERT_TRUE(f->Close().IsOK());
    // The first close compacted the file, so this second session starts with no room between the
    // directory and record 5.
    ASSERT_TRUE(f->OpenForWrite().IsOK());
    uint32_t before = 0;
    ASSERT_TRUE(f->GetCacheEntry()->FindResource({5, 0}, before).IsOK());
    EXPECT_EQ(before, 16u + 2 * 12) << "compacted behind the directory";
    // Key 1 sorts before 5 and 6, so both their entries shift as well. The directory now ends at
    // 16 + 36 = 52, while record 5 took bytes 40 to 61.
    ASSERT_TRUE(Write(*f, 1, 0, "new").IsOK());
    uint32_t after = 0;
    f->GetCacheEntry()->FindResource({5, 0}, after);
    // Only the lower bound is fixed, as the record may go anywhere behind the directory. A failed
    // lookup would leave after at 0 and fail here.
    EXPECT_GE(after, 16u + 3 * 12);
    for (auto [id, text] : {std::pair<uint16_t, const char*>{1, "new"}, {5, "first record"}, {6, "second"}}) {
        std::string got;
        ASSERT_TRUE(Read(*f, id, 0, got).IsOK());
        EXPECT_EQ(got, text);
    }
    ASSERT_TRUE(f->Close().IsOK());
    EXPECT_EQ(OpenCode("grow.xprf"), 0);
}

INSTANTIATE_TEST_SUITE_P(Orders, XprfByteOrder, ::testing::Values(uint8_t{0}, uint8_t{1}));

TEST_F(XprfTest, BothByteOrdersReadTheSame)
{
    // The ids straddle 0x8000 and the last key is the largest possible, so a signed comparison
    // would refuse the file or miss a key.
    const std::vector<Res> res = {{3, 1, "three"}, {0x7FFF, 0, "low"}, {0x8000, 0, "high"}, {0xFFFF, 0xFFFF, "top"}};
    dir.Write("le.xprf", BuildXprf(res, false));
    dir.Write("be.xprf", BuildXprf(res, true));
    for (const char* leaf : {"le.xprf", "be.xprf"}) {
        auto f = File(leaf);
        ASSERT_TRUE(f->OpenForRead().IsOK()) << leaf;
        for (const Res& r : res) {
            std::string got;
            ASSERT_TRUE(Read(*f, r.id, r.group, got).IsOK());
            EXPECT_EQ(got, r.data);
        }
        EXPECT_EQ(f->GetGroupKeys(0), (std::vector<zosResourceKey>{{0x7FFF, 0}, {0x8000, 0}}));
        f->Close();
    }
}

TEST_F(XprfTest, DamagedFilesAreRefused)
{
    // Two entries and two records of 11 bytes make 16 + 24 + 22 = 62 bytes, the size the damaged
    // counts below are measured against.
    const std::string good = BuildXprf({{1, 1, "a"}, {2, 1, "b"}}, false);
    auto damage = [&](size_t at, int value) {
        std::string s = good;
        s[at] = static_cast<char>(value);
        return s;
    };
    // A count of 2^32-1 tests the arithmetic: 16 + 12 * count wraps to 4 in 32 bits, which would
    // seem to fit the file. A full header with a bad field gives 120; fewer than 16 bytes give
    // 146, the end of the data.
    const struct {
        const char* what;
        std::string bytes;
        Error_t_t code;
    } cases[] = {
        {"wrong magic", damage(0, 'Y'), 120},
        {"byte order 2", damage(4, 2), 120},
        {"version 2", damage(5, 2), 120},
        {"header size 17", damage(6, 17), 120},
        {"entry size 11", damage(7, 11), 120},
        {"record header size 9", damage(8, 9), 120},
        {"byte 9 set", damage(9, 1), 120},
        {"keys out of order", BuildXprf({{2, 1, "b"}, {1, 1, "a"}}, false), 120},
        {"group out of order", BuildXprf({{1, 2, "b"}, {1, 1, "a"}}, false), 120},
        {"equal keys", BuildXprf({{1, 1, "a"}, {1, 1, "b"}}, false), 120},
        {"count beyond the file", damage(12, 200), 120},
        {"count of 2^32-1", damage(12, 0xFF).replace(13, 3, "\xFF\xFF\xFF"), 120},
        {"shorter than a header", std::string("XPRF\0\1", 6), 146},
        {"empty", std::string(), 146},
    };
    for (const auto& c : cases) {
        dir.Write("bad.xprf", c.bytes);
        EXPECT_EQ(OpenCode("bad.xprf"), c.code) << c.what;
        // Since a failed open caches nothing, the next case can rewrite bad.xprf without clearing
        // the cache.
        EXPECT_EQ(zosXPResFile::GetCacheCount(), 0) << "a failed open leaves the cache as it was";
        auto w = File("bad.xprf");
        EXPECT_EQ(w->OpenForWrite().GetCode(), c.code) << c.what << " (for writing)";
    }
}

// A reader checks only the order of the keys as it opens: a damaged record
// fails its own read, the others stay readable. A writer, which moves records
// about, refuses the file.
TEST_F(XprfTest, DamagedRecordsFailOnlyTheirOwnRead)
{
    // The first entry has its offset in bytes 20 to 23 and its length in 24 to 27, low byte first;
    // the records start at 40 and 51.
    const std::string good = BuildXprf({{1, 1, "a"}, {2, 1, "b"}}, false);
    auto damage = [&](size_t at, int value) {
        std::string s = good;
        s[at] = static_cast<char>(value);
        return s;
    };
    // Setting byte 23 to 0x7F turns offset 40 into 0x7F000028. The two rows with a wrong directory
    // length still read, because a reader goes by the length in the record's own header.
    const struct {
        const char* what;
        std::string bytes;
        uint16_t id;
        Error_t_t read;
    } cases[] = {
        {"record inside the directory", damage(20, 3), 1, 120},
        {"record beyond the file", damage(23, 0x7F), 1, 120},
        {"directory length beyond the file", damage(27, 0x7F), 1, 0},
        {"directory length below a header", damage(24, 9), 1, 0},
        {"last record cut by one byte", good.substr(0, good.size() - 1), 2, 146},
    };
    for (const auto& c : cases) {
        dir.Write("bad.xprf", c.bytes);
        zosXPResFile::CloseUnusedCacheEntries();
        auto f = File("bad.xprf");
        ASSERT_EQ(f->OpenForRead().GetCode(), 0) << c.what;
        std::string got;
        EXPECT_EQ(Read(*f, c.id, 1, got).GetCode(), c.read) << c.what;
        EXPECT_EQ(Read(*f, c.id == 1 ? 2 : 1, 1, got).GetCode(), 0) << c.what << ": the other record";
        // Closed before the writer tries, or the open for writing would give 124 for a file in use
        // instead of judging its records.
        f->Close();
        zosXPResFile::CloseUnusedCacheEntries();
        EXPECT_EQ(File("bad.xprf")->OpenForWrite().GetCode(), 120) << c.what << " (for writing)";
    }
}

TEST_F(XprfTest, OverlappingRecordsAreReadButNeverWritten)
{
    // Both entries point at the first record: readable, but a writer moving
    // records about would overwrite one with the other.
    std::string s = BuildXprf({{1, 0, "same"}, {2, 0, "same"}}, false);
    // Copies the first entry's offset, bytes 20 to 23, over the second's at 32 to 35, so both name
    // the record at 40.
    s.replace(16 + 12 + 4, 4, s.substr(16 + 4, 4));
    dir.Write("overlap.xprf", s);
    EXPECT_EQ(OpenCode("overlap.xprf"), 0);
    zosXPResFile::CloseUnusedCacheEntries();
    EXPECT_EQ(File("overlap.xprf")->OpenForWrite().GetCode(), 120);
    EXPECT_EQ(dir.Read("overlap.xprf"), s) << "a refused writer leaves the file alone";
}

TEST_F(XprfTest, BadHeaderNamesTheFile)
{
    // Sixteen bytes are a full header, so the open gets as far as the magic and gives 120, not the
    // 146 of a short file.
    dir.Write("named.xprf", "XPRZ" + std::string(12, '\0'));
    auto f = File("named.xprf");
    zpError e = f->OpenForRead();
    ASSERT_EQ(e.GetCode(), 120);
    ASSERT_NE(e.GetException(), nullptr);
    std::ostringstream printed;
    e.Print(printed, "\n");
    EXPECT_NE(printed.str().find("named.xprf"), std::string::npos) << printed.str();
}

TEST_F(XprfTest, DamagedRecordsAndMissingKeys)
{
    std::string s = BuildXprf({{1, 0, "abc"}, {2, 0, "defg"}, {3, 0, std::string(500, 'z')}}, false);
    // Three entries end the directory at 52; "abc" makes a record of 13 bytes, so the second
    // begins at 65.
    const size_t rec1 = 16 + 36, rec2 = rec1 + 13;
    s[rec1 + 8] = 1;      // record 1: byte 8 not zero
    s[rec2 + 4] = 9;      // record 2: data size disagrees with the length
    dir.Write("rec.xprf", s);
    auto f = File("rec.xprf");
    ASSERT_TRUE(f->OpenForRead().IsOK());
    std::string got;
    EXPECT_EQ(Read(*f, 1, 0, got).GetCode(), 120);
    EXPECT_EQ(Read(*f, 2, 0, got).GetCode(), 120);
    EXPECT_EQ(Read(*f, 3, 0, got).GetCode(), 0);
    EXPECT_EQ(Read(*f, 4, 0, got).GetCode(), 149);
    // A missing resource keeps its code through a round trip as a framework exception.
    const zpError missing = Read(*f, 3, 1, got);
    ASSERT_EQ(missing.GetCode(), 149);
    ASSERT_NE(missing.GetException(), nullptr);
    EXPECT_EQ(missing.GetException()->GetProperty("ErrorCode").ToString(), "149");
    // Starts as true so that the missing key has to set it to false; the next call then has to
    // turn it back.
    bool found = true;
    ASSERT_TRUE(f->HasResource(found, {3, 1}).IsOK());
    EXPECT_FALSE(found);
    ASSERT_TRUE(f->HasResource(found, {3, 0}).IsOK());
    EXPECT_TRUE(found);
    f->Close();

    // The last record's header claims more data than the file holds: the end
    // of the data, found before its buffer is sized, whether its header came
    // with 112 bytes or fewer.
    const struct {
        size_t real;
        uint32_t claimed;
    } cuts[] = {{50, 60}, {200, 300}, {200, 0x7FFFFFF0u}};
    for (const auto& c : cuts) {
        std::string cut = BuildXprf({{1, 0, std::string(c.real, 'q')}}, false);
        std::string lengths;
        // Both lengths are raised together, so they agree with each other and the read fails for
        // want of data (146), not for a mismatch (120).
        Put(lengths, c.claimed + 10, 4, false);
        Put(lengths, c.claimed, 4, false);
        // With one entry the record starts at 16 + 12 = 28, and its first 8 bytes are the two
        // lengths; the directory keeps the real length.
        cut.replace(28, 8, lengths);
        dir.Write("cut.xprf", cut);
        zosXPResFile::CloseUnusedCacheEntries();
        auto g = File("cut.xprf");
        ASSERT_TRUE(g->OpenForRead().IsOK());
        zosMoveableBuffer b;
        EXPECT_EQ(g->ReadResource(b, {1, 0}).GetCode(), 146) << c.claimed;
        EXPECT_FALSE(b.HasData()) << "nothing was allocated";
        g->Close();
    }
}

TEST_F(XprfTest, SmallResourcesTakeOneRead)
{
    // Resource 3 is the last thing in the file: fewer than 112 bytes follow it.
    dir.Write("reads.xprf", BuildXprf({{1, 0, std::string(102, 'a')}, {2, 0, std::string(103, 'b')}, {3, 0, "end"}},
                                      false));
    auto f = File("reads.xprf");
    ASSERT_TRUE(f->OpenForRead().IsOK());
    // A first read covers 112 bytes: header 10 + data 102 just fits, and one byte more costs a
    // second read. Resource 3 has only 13 bytes left in the file, and that short read must not
    // count as an error.
    const struct {
        uint16_t id;
        uint32_t reads;
        size_t size;
    } cases[] = {{1, 1, 102}, {2, 2, 103}, {3, 1, 3}};
    for (const auto& c : cases) {
        // The counter runs on across files and tests, so only the difference around one read means
        // anything.
        const uint32_t before = zosXPRFCacheEntry::GetRecordReadCount();
        std::string got;
        ASSERT_TRUE(Read(*f, c.id, 0, got).IsOK());
        EXPECT_EQ(got.size(), c.size);
        EXPECT_EQ(zosXPRFCacheEntry::GetRecordReadCount() - before, c.reads) << "resource " << c.id;
    }
    f->Close();
}

TEST_F(XprfTest, CacheKeepsFortyAndDropsTheLeastRecentlyReleased)
{
    for (int k = 0; k < 42; ++k)
        dir.Write("c" + std::to_string(k) + ".xprf", BuildXprf({{1, 0, std::to_string(k)}}, false));
    for (int k = 0; k < 41; ++k) {
        auto f = File("c" + std::to_string(k) + ".xprf");
        ASSERT_TRUE(f->OpenForRead().IsOK());
        ASSERT_TRUE(f->Close().IsOK());
    }
    ASSERT_EQ(zosXPResFile::GetCacheCount(), 40);
    // Looks the file up by comparing entries with an unopened probe, so asking does not change the
    // order in which entries were released.
    auto cached = [&](int k) {
        auto probe = File("c" + std::to_string(k) + ".xprf");
        for (uint16_t i = 0; i < zosXPResFile::GetCacheCount(); ++i)
            if (zosXPResFile::GetCacheEntryAt(i)->Compare(probe.get()) == 0)
                return true;
        return false;
    };
    EXPECT_FALSE(cached(0)) << "released longest ago";
    EXPECT_TRUE(cached(1));
    EXPECT_TRUE(cached(40));

    // Reusing file 1 makes 2 the oldest.
    auto again = File("c1.xprf");
    ASSERT_TRUE(again->OpenForRead().IsOK());
    // The cached entry was unused, so the count is 1 after this open and not 2.
    EXPECT_EQ(again->GetCacheEntry()->GetReferenceCount(), 1);
    auto second = File("c1.xprf");
    ASSERT_TRUE(second->OpenForRead().IsOK());
    EXPECT_EQ(second->GetCacheEntry(), again->GetCacheEntry()) << "one entry per file";
    EXPECT_EQ(again->GetCacheEntry()->GetReferenceCount(), 2);
    second->Close();
    again->Close();
    // Entry 41 would make 41 unused entries. File 1 was released again just now, so file 2 is the
    // one to go.
    auto f41 = File("c41.xprf");
    ASSERT_TRUE(f41->OpenForRead().IsOK());
    f41->Close();
    EXPECT_TRUE(cached(1));
    EXPECT_FALSE(cached(2));

    // Files in use are never trimmed, even beyond the limit.
    zosXPResFile::CloseUnusedCacheEntries();
    EXPECT_EQ(zosXPResFile::GetCacheCount(), 0);
    // Holding the objects keeps all 42 entries in use; closing them makes them unused, and the
    // cache shrinks to its limit of 40.
    std::vector<std::unique_ptr<zosXPResFile>> open;
    for (int k = 0; k < 42; ++k) {
        open.push_back(File("c" + std::to_string(k) + ".xprf"));
        ASSERT_TRUE(open.back()->OpenForRead().IsOK());
    }
    EXPECT_EQ(zosXPResFile::GetCacheCount(), 42);
    for (auto& f : open)
        f->Close();
    EXPECT_EQ(zosXPResFile::GetCacheCount(), 40);
}

TEST_F(XprfTest, AccessRules)
{
    dir.Write("acc.xprf", BuildXprf({{1, 0, "a"}}, false));
    auto reader = File("acc.xprf");
    auto writer = File("acc.xprf");
    ASSERT_TRUE(reader->OpenForRead().IsOK());
    // An object that is already open gives 106, while a clash between two users of the file gives
    // 124.
    EXPECT_EQ(reader->OpenForRead().GetCode(), 106);
    EXPECT_EQ(writer->OpenForWrite().GetCode(), 124) << "in use for reading";
    EXPECT_EQ(Write(*reader, 2, 0, "x").GetCode(), 124);
    EXPECT_EQ(reader->DeleteResource({1, 0}).GetCode(), 124);
    EXPECT_EQ(reader->GetCacheEntry()->Compact().GetCode(), 124);
    EXPECT_EQ(reader->ReleaseCachedEntry().GetCode(), 106);
    ASSERT_TRUE(reader->Close().IsOK());
    EXPECT_EQ(reader->Close().GetCode(), 145);

    // An unused cached entry gives way to the writer.
    EXPECT_EQ(zosXPResFile::GetCacheCount(), 1);
    ASSERT_TRUE(writer->OpenForWrite().IsOK());
    // The reader's entry is gone and the writer's own is not counted, so no reader can pick up a
    // directory that is being changed.
    EXPECT_EQ(zosXPResFile::GetCacheCount(), 0);
    EXPECT_EQ(reader->OpenForRead().GetCode(), 124) << "being written";
    EXPECT_EQ(File("acc.xprf")->OpenForWrite().GetCode(), 124) << "one writer per file";
    ASSERT_TRUE(Write(*writer, 2, 0, "two").IsOK());
    ASSERT_TRUE(writer->Close().IsOK());
    // Opening again after the writer has closed reads the directory afresh, so the new key 2 is
    // found.
    ASSERT_TRUE(reader->OpenForRead().IsOK());
    std::string got;
    ASSERT_TRUE(Read(*reader, 2, 0, got).IsOK());
    EXPECT_EQ(got, "two");
    reader->Close();

    auto closed = File("acc.xprf");
    zosMoveableBuffer b;
    bool found;
    uint8_t flag;
    EXPECT_EQ(closed->ReadResource(b, {1, 0}).GetCode(), 145);
    EXPECT_EQ(closed->HasResource(found, {1, 0}).GetCode(), 145);
    EXPECT_EQ(closed->WriteResource(b, {1, 0}, nullptr).GetCode(), 145);
    EXPECT_EQ(closed->DeleteResource({1, 0}).GetCode(), 145);
    EXPECT_EQ(closed->GetByteOrder(flag).GetCode(), 145);
    // This call returns the keys themselves and has no error result, so a closed file is reported
    // by an exception carrying the same code 145.
    try {
        closed->GetGroupKeys(0);
        ADD_FAILURE() << "GetGroupKeys of a closed file throws";
    } catch (const zpExceptionBase& ex) {
        EXPECT_EQ(ex.GetErrorCode(), 145);
    }
    ASSERT_TRUE(closed->ReleaseCachedEntry().IsOK());
    EXPECT_EQ(zosXPResFile::GetCacheCount(), 0);
    // Nothing is cached for this path any more, and releasing it still succeeds.
    EXPECT_TRUE(zosXPResFile::ReleaseCachedFile(PathOf("acc.xprf")).IsOK());
}

TEST_F(XprfTest, LocationHandlesFollowTheirRecords)
{
    auto f = File("loc.xprf");
    ASSERT_TRUE(f->Create(0).IsOK());
    ASSERT_TRUE(f->OpenForWrite().IsOK());
    zosXPRFLocation where;
    // The list holds the address of where, and the open file goes on updating it after this write,
    // so where must stay alive until the close.
    zosXPRFLocationList handles{&where};
    ASSERT_TRUE(Write(*f, 9, 9, "tracked", &handles).IsOK());
    uint32_t offset = 0;
    f->GetCacheEntry()->FindResource({9, 9}, offset);
    EXPECT_EQ(where.recordOffset, offset);
    // Counted from the start of the record, so it is the size of the record header and does not
    // change when the record moves.
    EXPECT_EQ(where.dataOffset, 10u);
    // No handles are passed this time: the ones given with the first write stay attached to the
    // key when its record is replaced.
    ASSERT_TRUE(Write(*f, 9, 9, "tracked again").IsOK());
    f->GetCacheEntry()->FindResource({9, 9}, offset);
    EXPECT_EQ(where.recordOffset, offset) << "replacement";
    ASSERT_TRUE(f->GetCacheEntry()->Compact().IsOK());
    f->GetCacheEntry()->FindResource({9, 9}, offset);
    EXPECT_EQ(offset, 16u + 12);
    EXPECT_EQ(where.recordOffset, offset) << "compaction";
    ASSERT_TRUE(f->Close().IsOK());
}

TEST_F(XprfTest, ResourceFileRefusesOtherFiles)
{
    dir.Write("tmpl.xprf", BuildXprf({{18500, 2, "set"}}, false));
    dir.Write("module.dll", "MZ\x90\0" + std::string(200, '\x01'));
    dir.Write("tiny.dll", "MZ");
    zpError e(0);
    zosResourceFile rf(e, PathOf("tmpl.xprf"));
    ASSERT_TRUE(e.IsOK());
    EXPECT_TRUE(rf.HasResource(18500, 2));
    EXPECT_FALSE(rf.HasResource(18500, 3));
    zosMoveableBuffer b;
    ASSERT_TRUE(rf.ReadResource(b, 18500, 2).IsOK());
    EXPECT_EQ(b.GetSize(), 3u);
    // Kept to show that setting the same path again neither closes nor reopens the file, which
    // could give another entry.
    zosXPRFCacheEntry* entry = rf.GetCacheEntry();
    ASSERT_TRUE(rf.SetPath(PathOf("tmpl.xprf")).IsOK());
    EXPECT_EQ(rf.GetCacheEntry(), entry) << "the same path while open does nothing";
    EXPECT_EQ(rf.GetModule(), nullptr);
    EXPECT_EQ(rf.LoadString(1, nullptr), nullptr);

    // Both files are refused with 120, even the one of two bytes, where opening a short file
    // directly gives 146. The earlier template is closed as well, so a refused path leaves nothing
    // open.
    for (const char* leaf : {"module.dll", "tiny.dll"}) {
        EXPECT_EQ(rf.SetPath(PathOf(leaf)).GetCode(), 120) << leaf << " is never loaded as a module";
        EXPECT_FALSE(rf.IsOpen());
        EXPECT_EQ(rf.GetModule(), nullptr);
    }
    const Error_t_t missing = rf.SetPath(PathOf("missing.xprf")).GetCode();
    EXPECT_NE(missing, 0);
    EXPECT_NE(missing, 120) << "a missing file gives the open's own error";
}
