// A big-endian resource file is checked as strictly as a little-endian one:
// keys, counts and records are judged after the bytes are swapped.
#include "Src/Low/P/OSFS/osXPResF.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Src/Low/P/OSFS/osTestDir.h"

namespace {

// Builds resource files byte by byte in a chosen byte order and checks what opening and reading
// them gives. Layout turns a list of entries into a file image through Put, OpenCode writes such
// an image to the scratch folder and returns the code of the open, and the tests patch single
// fields of an image to damage it. The cache of open files outlives the file objects, so unused
// entries are dropped before OpenCode rewrites its file and after each test.
void Put(std::string& s, uint32_t v, int width, bool big)
{
    for (int k = 0; k < width; ++k)
        s.push_back(static_cast<char>(v >> (8 * (big ? width - 1 - k : k))));
}

struct Entry {
    uint16_t id, group;
    std::string data;
};

// Header, directory in the order given, records in the same order.
std::string Layout(const std::vector<Entry>& entries, bool big, uint16_t idCount)
{
    std::string s("XPRF", 4);
    s += static_cast<char>(big ? 1 : 0);
    s += std::string("\x01\x10\x0C\x0A\x00", 5);
    Put(s, idCount, 2, big);
    Put(s, static_cast<uint32_t>(entries.size()), 4, big);
    // Two entries put the first record at 16 + 24 = 40; with one byte of data it takes 11 bytes,
    // so the second starts at 51.
    uint32_t offset = static_cast<uint32_t>(16 + 12 * entries.size());
    for (const Entry& e : entries) {
        Put(s, e.id, 2, big);
        Put(s, e.group, 2, big);
        Put(s, offset, 4, big);
        Put(s, static_cast<uint32_t>(e.data.size() + 10), 4, big);
        offset += static_cast<uint32_t>(e.data.size() + 10);
    }
    for (const Entry& e : entries) {
        Put(s, static_cast<uint32_t>(e.data.size() + 10), 4, big);
        Put(s, static_cast<uint32_t>(e.data.size()), 4, big);
        s += std::string(2, '\0') + e.data;
    }
    return s;
}

class XprfDamageBothOrders : public ::testing::TestWithParam<bool> {
protected:
    void TearDown() override { zosXPResFile::CloseUnusedCacheEntries(); }

    Error_t_t OpenCode(const std::string& bytes)
    {
        // Each call reuses the name f.xprf, and a closed file can stay cached, so a kept entry
        // would answer for the old bytes.
        zosXPResFile::CloseUnusedCacheEntries();
        dir.Write("f.xprf", bytes);
        zpError e(0);
        zosPath path(e, dir.Name("f.xprf").c_str());
        zosXPResFile file(e, path);
        EXPECT_TRUE(e.IsOK());
        zpError opened = file.OpenForRead();
        if (opened.IsOK())
            file.Close();
        return opened.GetCode();
    }

    ScratchDir dir;
};

TEST_P(XprfDamageBothOrders, KeysAndCountsAreJudgedInTheFilesOwnOrder)
{
    const bool big = GetParam();
    // 1 < 256 and 0x00FF < 0x0100 only when read in the file's own order.
    const struct {
        const char* what;
        std::vector<Entry> entries;
        Error_t_t code;
    } cases[] = {
        {"ascending ids", {{1, 0, "a"}, {256, 0, "b"}}, 0},
        {"ascending groups", {{7, 0x00FF, "a"}, {7, 0x0100, "b"}}, 0},
        {"descending ids", {{256, 0, "b"}, {1, 0, "a"}}, 120},
        {"descending groups", {{7, 0x0100, "b"}, {7, 0x00FF, "a"}}, 120},
        {"equal keys", {{0x1234, 2, "a"}, {0x1234, 2, "b"}}, 120},
    };
    // The id count is 2 in each row, even where one id is repeated; the ascending groups must
    // still open, so the keys alone decide a row.
    for (const auto& c : cases)
        EXPECT_EQ(OpenCode(Layout(c.entries, big, 2)), c.code) << c.what;

    // A resource count beyond what the file can hold, in either order.
    std::string tooMany = Layout({{1, 0, "a"}}, big, 1);
    std::string count;
    // 65536 entries of 12 bytes cannot fit in this file of 39 bytes; read in the wrong order the
    // field would give 256, still too many.
    Put(count, 0x00010000u, 4, big);
    tooMany.replace(12, 4, count);
    EXPECT_EQ(OpenCode(tooMany), 120) << "count beyond the file";

    // A record offset pointing past the end.
    std::string farRecord = Layout({{1, 0, "a"}}, big, 1);
    std::string offset;
    Put(offset, 0x00100000u, 4, big);
    farRecord.replace(16 + 4, 4, offset);
    EXPECT_EQ(OpenCode(farRecord), 0) << "a record beyond the file fails only its own read";
}

TEST_P(XprfDamageBothOrders, ResourcesReadBackInEitherOrder)
{
    const bool big = GetParam();
    const std::vector<Entry> entries = {{1, 0, "one"}, {256, 0, std::string(150, 'x')}, {256, 0x0100, ""}};
    dir.Write("r.xprf", Layout(entries, big, 2));
    zpError e(0);
    zosPath path(e, dir.Name("r.xprf").c_str());
    zosXPResFile file(e, path);
    ASSERT_TRUE(file.OpenForRead().IsOK());
    for (const Entry& entry : entries) {
        zosMoveableBuffer buffer;
        ASSERT_TRUE(file.ReadResource(buffer, {entry.id, entry.group}).IsOK()) << entry.id;
        std::string got;
        // The empty resource leaves a buffer of size 0, which is not locked; got then stays empty
        // and still matches.
        if (buffer.GetSize() > 0) {
            got.assign(reinterpret_cast<const char*>(buffer.Lock()), buffer.GetSize());
            buffer.Unlock();
        }
        EXPECT_EQ(got, entry.data) << entry.id << "/" << entry.group;
    }
    // Key {1, 1} is what {256, 0x0100} turns into when its bytes are read in the wrong order, so
    // finding it here would reveal a missing swap.
    zosMoveableBuffer none;
    EXPECT_EQ(file.ReadResource(none, {1, 1}).GetCode(), 149);
    file.Close();
}

INSTANTIATE_TEST_SUITE_P(Orders, XprfDamageBothOrders, ::testing::Values(false, true));

} // namespace
