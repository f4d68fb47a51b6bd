// The source-tag manager: what it answers for marks whose tag is gone, the
// sharing of arrayed-fields tags, and its comparisons of field-id lists.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/Src/High/SS/Import/GeneralImportFixture.h"

namespace {

using gitest::GeneralImportTest;
using gitest::IDs;
using gitest::Sources;
using gitest::Tag;
using gitest::Text;

TEST_F(GeneralImportTest, MarkOfADeletedTagNamesNoSource)
{
    zccValueForm* plain = Top("PLAIN");
    std::unique_ptr<zgiSourceTag> source(Tag("gone"));
    zgiSourceTagManager manager;
    zpError err(0);
    manager.FindOrCreateFormTag(err, source.get(), plain);
    manager.TagValue(err, plain, Field(plain, "A"), 0);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(Sources(manager.GetValueTags(err, plain, Field(plain, "A"), 0)), std::vector<std::string>{"gone"});
    EXPECT_TRUE(manager.IsValueTaggedWith(err, source.get(), plain, Field(plain, "A"), 0));

    manager.DeleteFormTags(err, source.get(), plain);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(manager.GetCurrentTag(), nullptr);
    ASSERT_NE(RefOf(plain, "A"), nullptr);
    EXPECT_EQ(manager.GetValueTags(err, plain, Field(plain, "A"), 0), nullptr);
    EXPECT_FALSE(manager.IsValueTaggedWith(err, source.get(), plain, Field(plain, "A"), 0));
    EXPECT_EQ(err.GetCode(), 0);
}

TEST_F(GeneralImportTest, ArrayedFieldsContextsOfOneIndexShareATag)
{
    zccValueForm* arrays = Top("ARR");
    std::unique_ptr<zgiSourceTag> source(Tag("broker"));
    std::unique_ptr<zgiFieldIDList> xy(IDs({"X", "Y"}));
    std::unique_ptr<zgiFieldIDList> z(IDs({"Z"}));
    zgiSourceTagManager manager;
    zpError err(0);
    zgiImportContextSourceTag* first = manager.FindOrCreateArrayedFieldsTag(err, source.get(), arrays, xy.get(), 1);
    zgiImportContextSourceTag* again = manager.FindOrCreateArrayedFieldsTag(err, source.get(), arrays, z.get(), 1);
    zgiImportContextSourceTag* other = manager.FindOrCreateArrayedFieldsTag(err, source.get(), arrays, xy.get(), 2);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    EXPECT_EQ(other->GetTagNumber(), 2);
    // The context lists do compare the ids.
    EXPECT_EQ(Sources(manager.GetArrayedFieldsContextTags(err, arrays, xy.get(), 1)),
              std::vector<std::string>{"broker"});
    EXPECT_EQ(manager.GetArrayedFieldsContextTags(err, arrays, z.get(), 1), nullptr);
}

TEST(SourceTagManager, SameArrayedFieldsNeedsEqualCountsAndIndexes)
{
    std::unique_ptr<zgiFieldIDList> xy(IDs({"X", "Y"}));
    std::unique_ptr<zgiFieldIDList> yx(IDs({"Y", "X"}));
    std::unique_ptr<zgiFieldIDList> xyz(IDs({"X", "Y", "Z"}));
    EXPECT_TRUE(zgiSourceTagManager::SameArrayedFields(xy.get(), 1, yx.get(), 1));
    EXPECT_FALSE(zgiSourceTagManager::SameArrayedFields(xy.get(), 1, yx.get(), 2));
    EXPECT_FALSE(zgiSourceTagManager::SameArrayedFields(xy.get(), 1, xyz.get(), 1));
    EXPECT_FALSE(zgiSourceTagManager::SameArrayedFields(xyz.get(), 1, xy.get(), 1));
    EXPECT_TRUE(zgiSourceTagManager::SameArrayedFields(nullptr, 3, nullptr, 3));
}

TEST(SourceTagManager, MergingKeepsEachSourceOnce)
{
    std::unique_ptr<zgiSourceTag> a(Tag("a"));
    std::unique_ptr<zgiSourceTag> a2(Tag("a"));
    std::unique_ptr<zgiSourceTag> b(Tag("b"));
    zgiSourceTagList destination;
    ASSERT_TRUE(destination.Append(a.get()).IsOK());
    zgiSourceTagList source;
    ASSERT_TRUE(source.Append(a2.get()).IsOK());
    ASSERT_TRUE(source.Append(b.get()).IsOK());
    ASSERT_TRUE(source.Append(b.get()).IsOK());
    ASSERT_TRUE(zgiSourceTagManager::MergeTagLists(destination, source).IsOK());
    ASSERT_EQ(destination.GetCount(), 2);
    EXPECT_EQ(destination.GetAt(0), a.get());
    EXPECT_EQ(destination.GetAt(1), b.get());
}

TEST(SourceTagManager, ReferenceOfAnUnknownKindIsRefused)
{
    zpError err(0);
    zgiTagRef ref(err, 7, 0, 1, nullptr, 0, 0);
    zgiSourceTagManager manager;
    EXPECT_EQ(manager.ResolveTagRef(err, ref), nullptr);
    EXPECT_EQ(err.GetCode(), 3);
}

TEST_F(GeneralImportTest, RecordValueTagsTakeTheRowOnly)
{
    zccValueForm* table = Top("TBLF");
    Type(table, "AMT", 2, Money(5), 1);
    Type(table, "TEXT", 3, Words("x"), 1);
    std::unique_ptr<zgiSourceTag> row2(Tag("row two"));
    std::unique_ptr<zgiSourceTag> row3(Tag("row three"));
    zgiSourceTagManager manager;
    zpError err(0);
    manager.FindOrCreateRecordTag(err, row2.get(), table, 1, 2);
    manager.TagValue(err, table, Field(table, "AMT"), 2);
    manager.FindOrCreateRecordTag(err, row3.get(), table, 1, 3);
    manager.TagValue(err, table, Field(table, "TEXT"), 3);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(Sources(manager.GetRecordValueTags(err, table, 1, 2)), std::vector<std::string>{"row two"});
    EXPECT_EQ(Sources(manager.GetRecordValueTags(err, table, 1, 3)), std::vector<std::string>{"row three"});
    EXPECT_EQ(Sources(manager.GetFormValueTags(err, table)), (std::vector<std::string>{"row two", "row three"}));
    // A table the template lacks merges nothing: null, and no error.
    EXPECT_EQ(manager.GetRecordValueTags(err, table, 9, 1), nullptr);
    EXPECT_EQ(err.GetCode(), 0);
}

}  // namespace
