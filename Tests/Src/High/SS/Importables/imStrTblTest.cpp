// The import string tables: begin, the current buffer, nesting and end.
#include <gtest/gtest.h>

#include "Src/High/CC/CoreIO/ccVStrTb.h"
#include "Src/High/SS/Importables/imStrTbl.h"

namespace {

class ImportStringTables : public ::testing::Test {
protected:
    void TearDown() override
    {
        zimStringTableUtil& util = zimStringTableUtil::GetInstance();
        while (util.GetDepth() > 0)
            util.EndImport();
    }
};

TEST_F(ImportStringTables, NoBufferOutsideAnImport)
{
    zpError e(0);
    EXPECT_EQ(zimStringTableUtil::GetInstance().GetCurrentBufferId(e), 65535);
    EXPECT_TRUE(e.IsOK());
}

TEST_F(ImportStringTables, SameIdUntilTheTableIsFull)
{
    zimStringTableUtil& util = zimStringTableUtil::GetInstance();
    zpError e(0);
    util.BeginImport(e);
    ASSERT_TRUE(e.IsOK());
    const uint16_t first = util.GetCurrentBufferId(e);
    ASSERT_NE(first, 65535);
    EXPECT_EQ(util.GetCurrentBufferId(e), first);
    zccValueStringTable* table = zccValueStringTable::FindBuffer(first);
    ASSERT_NE(table, nullptr);
    for (uint32_t i = 0; i + 1 < zimStringTableUtil::kMaxStrings; ++i)
        ASSERT_NE(table->AddString(e, ""), 65535) << i;
    EXPECT_EQ(util.GetCurrentBufferId(e), first);
    ASSERT_NE(table->AddString(e, "last"), 65535);
    const uint16_t second = util.GetCurrentBufferId(e);
    EXPECT_NE(second, first);
    EXPECT_NE(zccValueStringTable::FindBuffer(second), nullptr);
    EXPECT_EQ(util.GetTableCount(), 2);
    EXPECT_TRUE(e.IsOK());
    util.EndImport();
    EXPECT_EQ(zccValueStringTable::FindBuffer(first), nullptr);
    EXPECT_EQ(zccValueStringTable::FindBuffer(second), nullptr);
}

TEST_F(ImportStringTables, EndDropsEveryTableAlsoWhenNested)
{
    zimStringTableUtil& util = zimStringTableUtil::GetInstance();
    const uint16_t before = zccValueStringTable::GetBufferCount();
    zpError e(0);
    util.BeginImport(e);
    const uint16_t outer = util.GetCurrentBufferId(e);
    util.BeginImport(e);
    ASSERT_TRUE(e.IsOK());
    EXPECT_EQ(util.GetTableCount(), 2);
    util.EndImport();
    EXPECT_EQ(util.GetDepth(), 1);
    EXPECT_EQ(util.GetTableCount(), 0);
    EXPECT_EQ(zccValueStringTable::GetBufferCount(), before);
    EXPECT_EQ(zccValueStringTable::FindBuffer(outer), nullptr);
    // The next request registers a fresh table.
    const uint16_t fresh = util.GetCurrentBufferId(e);
    ASSERT_NE(fresh, 65535);
    EXPECT_NE(zccValueStringTable::FindBuffer(fresh), nullptr);
    EXPECT_EQ(util.GetTableCount(), 1);
    util.EndImport();
    EXPECT_EQ(util.GetDepth(), 0);
    EXPECT_EQ(zccValueStringTable::GetBufferCount(), before);
    // An end without a begin opens nothing.
    util.EndImport();
    EXPECT_EQ(util.GetDepth(), 0);
    EXPECT_EQ(util.GetCurrentBufferId(e), 65535);
}

}  // namespace
