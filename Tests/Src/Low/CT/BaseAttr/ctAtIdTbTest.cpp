/*
 * Checks the lookup that maps an attribute id to its row, and the row access by number. A row
 * stands for one id or for a range up to a high id, and carries an indexed flag. Rows usable by
 * number run from 1 to 323; row 0 is the match for id 0, and an id without a row yields an info of
 * zeros.
 */
#include <gtest/gtest.h>

#include "Src/Low/CT/BaseAttr/ctAtIdTb.h"

namespace {

struct IdCase {
    uint16_t id;
    uint16_t wantId;
    uint16_t wantHigh;
    bool indexed;
};

class AttributeIdTable : public ::testing::TestWithParam<IdCase> {};

TEST_P(AttributeIdTable, LooksUpRowOfId)
{
    const IdCase& c = GetParam();
    zctAttributeIdInfo info(c.id);
    EXPECT_EQ(info.GetID(), c.wantId);
    EXPECT_EQ(info.GetHigh(), c.wantHigh);
    EXPECT_EQ(info.IsIndexed(), c.indexed);
    // High equal to the id still means a range: 8499 is the last id of 8100 to 8499. The id given
    // back is the one asked for, not the start of its row, as 18750 in the row from 18500 shows.
    EXPECT_EQ(info.IsRange(), c.wantHigh != 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, AttributeIdTable,
                         ::testing::Values(IdCase{5100, 5100, 5499, false},  // inside a range
                                           IdCase{3320, 3320, 3329, true},   // indexed range
                                           IdCase{1905, 0, 0, false},        // not in the table
                                           IdCase{1904, 1904, 0, true},      // indexed single id
                                           IdCase{8100, 8100, 8499, true},   // first id of a range
                                           IdCase{8499, 8499, 8499, true},   // last id of a range
                                           IdCase{18750, 18750, 18999, false},
                                           IdCase{4430, 4430, 0, false},     // stands twice
                                           IdCase{3700, 3700, 0, false},
                                           IdCase{65535, 0, 0, false}));

TEST(AttributeIdTableRows, RowZeroMatchesOnlyIdZero)
{
    // 99 is no expected result, so a row left unwritten would show.
    uint16_t row = 99;
    EXPECT_TRUE(FindAttributeRow(0, row));
    EXPECT_EQ(row, 0);
    EXPECT_FALSE(FindAttributeRow(1905, row));
    EXPECT_TRUE(FindAttributeRow(18500, row));
    EXPECT_EQ(row, 1);
}

TEST(AttributeIdTableRows, GetRowBounds)
{
    // Nonzero start values make it visible that a refused row number clears the info.
    zctAttributeIdInfo info(1, 2, 1);
    EXPECT_FALSE(zctAttributeIdInfo::GetRow(0, info));
    EXPECT_EQ(info.GetID(), 0);
    EXPECT_FALSE(zctAttributeIdInfo::GetRow(324, info));
    EXPECT_EQ(info.GetHigh(), 0);
    ASSERT_TRUE(zctAttributeIdInfo::GetRow(323, info));
    EXPECT_EQ(info.GetID(), 3700);
    ASSERT_TRUE(zctAttributeIdInfo::GetRow(1, info));
    EXPECT_EQ(info.GetID(), 18500);
    EXPECT_EQ(info.GetHigh(), 18999);
    EXPECT_EQ(zctAttributeIdInfo::GetRowCount(), 323);
}

TEST(AttributeIdTableRows, FortyThreeIndexedRows)
{
    int indexed = 0;
    zctAttributeIdInfo info(0);
    for (uint16_t r = 1; r <= zctAttributeIdInfo::GetRowCount(); ++r) {
        ASSERT_TRUE(zctAttributeIdInfo::GetRow(r, info));
        indexed += info.IsIndexed();
    }
    EXPECT_EQ(indexed, 43);
}

}  // namespace
