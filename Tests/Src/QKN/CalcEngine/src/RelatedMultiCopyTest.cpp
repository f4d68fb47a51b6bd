// Related multi-copy inputs: fields of a copy, lists of copies by Id, their
// entries, equality and the refusals of a wrong shape.
#include "Src/QKN/CalcEngine/src/RelatedMultiCopy.h"

#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/StringValue.h"

#include <gtest/gtest.h>

namespace {

using namespace qkn;

RelatedMultiCopyDataPtr Fields(long long amount, const std::string& name)
{
    auto data = std::make_shared<RelatedMultiCopyData>();
    data->Add("Amount", std::make_shared<NumericValue>(amount));
    data->Add("Name", std::make_shared<StringValue>(name));
    return data;
}

RelatedMultiCopyDataListEntryPtr DataEntry(const std::string& id, RelatedMultiCopyDataPtr data)
{
    return std::make_shared<RelatedMultiCopyDataListEntry>(id, std::move(data));
}

TEST(RelatedMultiCopyTest, AFieldIsAddedOnce)
{
    RelatedMultiCopyData data;
    data.Add("Amount", std::make_shared<NumericValue>(5LL));
    try {
        data.Add("Amount", std::make_shared<NumericValue>(6LL));
        ADD_FAILURE();
    } catch (const InvalidMultiCopyStructure& e) {
        EXPECT_STREQ(e.what(), "The field Amount already exists in the RelatedMultiCopyData.");
    }
    EXPECT_EQ(data.GetNumeric("Amount").ToString(), "5.00");
    EXPECT_EQ(data.GetSize(), 1u);
    try {
        data.Get("amount");
        ADD_FAILURE();
    } catch (const InvalidMultiCopyStructure& e) {
        EXPECT_STREQ(e.what(), "The field amount was not found in the RelatedMultiCopyData.");
    }
    EXPECT_THROW(data.GetString("Amount"), WrongValueTypeException);
    EXPECT_FALSE(data.Contains("amount"));
}

TEST(RelatedMultiCopyTest, ValuesCompareUnderTheValueEquality)
{
    RelatedMultiCopyData blank;
    blank.Add("Amount", std::make_shared<NumericValue>());
    RelatedMultiCopyData zero;
    zero.Add("Amount", std::make_shared<NumericValue>(0LL));
    EXPECT_FALSE(blank == zero);
    EXPECT_TRUE(*Fields(5, "a") == Fields(5, "a"));
    EXPECT_TRUE(*Fields(5, "a") != Fields(5, "b"));
    EXPECT_FALSE(*Fields(5, "a") == RelatedMultiCopyDataPtr());
}

TEST(RelatedMultiCopyTest, ListsAreEqualWhateverTheOrderOfTheirCopies)
{
    RelatedMultiCopyDataList first;
    first.Add("u1", DataEntry("u1", Fields(1, "a")));
    first.Add("u2", DataEntry("u2", Fields(2, "b")));
    RelatedMultiCopyDataList second;
    second.Add("u2", DataEntry("u2", Fields(2, "b")));
    second.Add("u1", DataEntry("u1", Fields(1, "a")));
    EXPECT_TRUE(first == second);
    EXPECT_EQ((*first.Begin())->GetId(), "u1");
    EXPECT_EQ((*second.Begin())->GetId(), "u2");

    auto third = std::make_shared<RelatedMultiCopyDataList>(second);
    third->Add("u3", DataEntry("u3", Fields(3, "c")));
    EXPECT_TRUE(first != third);
    try {
        third->Add("u3", DataEntry("u3", Fields(4, "d")));
        ADD_FAILURE();
    } catch (const RelatedMultiCopyDataListException& e) {
        EXPECT_STREQ(e.what(), "The Id u3 already exists in the RelatedMultiCopyDataList.");
    }
    EXPECT_EQ(third->GetSize(), 3u);
    try {
        first.Get("u9");
        ADD_FAILURE();
    } catch (const RelatedMultiCopyDataListException& e) {
        EXPECT_STREQ(e.what(), "Cannot find the Id u9 in the RelatedMultiCopyDataList.");
    }
}

TEST(RelatedMultiCopyTest, EntriesAreDataOrNestedLists)
{
    auto nested = std::make_shared<RelatedMultiCopyDataList>();
    nested->Add("n1", DataEntry("n1", Fields(1, "a")));
    const RelatedMultiCopyDataListEntry list("u1", nested);
    const RelatedMultiCopyDataListEntry data("u1", Fields(1, "a"));
    EXPECT_TRUE(list.IsList());
    EXPECT_TRUE(data.IsData());
    try {
        list.GetData();
        ADD_FAILURE();
    } catch (const MismatchMultiCopyException& e) {
        EXPECT_STREQ(e.what(), "The input MultiCopy does not match the expected format for the Gist. A "
                               "RelatedMultiCopyData was expected where a RelatedMultiCopyDataList is present.");
    }
    try {
        data.GetList();
        ADD_FAILURE();
    } catch (const MismatchMultiCopyException& e) {
        EXPECT_STREQ(e.what(), "The input MultiCopy does not match the expected format for the Gist. A "
                               "RelatedMultiCopyDataList was expected where a RelatedMultiCopyData is present.");
    }
    EXPECT_FALSE(list == data);
    EXPECT_FALSE(data == RelatedMultiCopyDataListEntry("u2", Fields(1, "a")));
    EXPECT_TRUE(data == DataEntry("u1", Fields(1, "a")));
    auto otherNested = std::make_shared<RelatedMultiCopyDataList>();
    otherNested->Add("n1", DataEntry("n1", Fields(1, "b")));
    EXPECT_TRUE(list != RelatedMultiCopyDataListEntry("u1", otherNested));
}

} // namespace
