// Related multi-copy inputs: fields of a copy, lists of copies by Id, their
// entries, equality and the refusals of a wrong shape.
#include "Src/QKN/CalcEngine/src/RelatedMultiCopy.h"

#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/StringValue.h"

#include <gtest/gtest.h>

namespace {

using namespace qkn;

// Makes one leaf record with a numeric and a string field. Tests vary one of the two arguments to
// get records that differ in a single field.
RelatedMultiCopyDataPtr Fields(long long amount, const std::string& name)
{
    auto data = std::make_shared<RelatedMultiCopyData>();
    data->Add("Amount", std::make_shared<NumericValue>(amount));
    data->Add("Name", std::make_shared<StringValue>(name));
    return data;
}

// The entry carries its own id besides the key it is filed under in a list. The tests pass the
// same text for both.
RelatedMultiCopyDataListEntryPtr DataEntry(const std::string& id, RelatedMultiCopyDataPtr data)
{
    return std::make_shared<RelatedMultiCopyDataListEntry>(id, std::move(data));
}

TEST(RelatedMultiCopyTest, AFieldIsAddedOnce)
{
    RelatedMultiCopyData data;
    data.Add("Amount", std::make_shared<NumericValue>(5LL));
    // The exceptions are caught by hand because their exact message matters; ADD_FAILURE reports
    // the case where nothing is thrown.
    try {
        data.Add("Amount", std::make_shared<NumericValue>(6LL));
        ADD_FAILURE();
    } catch (const InvalidMultiCopyStructure& e) {
        EXPECT_STREQ(e.what(), "The field Amount already exists in the RelatedMultiCopyData.");
    }
    // The refused second Add must leave the first value in place: still 5.00, still one field.
    EXPECT_EQ(data.GetNumeric("Amount").ToString(), "5.00");
    EXPECT_EQ(data.GetSize(), 1u);
    try {
        // Field names are case-sensitive, so "amount" does not find "Amount".
        data.Get("amount");
        ADD_FAILURE();
    } catch (const InvalidMultiCopyStructure& e) {
        EXPECT_STREQ(e.what(), "The field amount was not found in the RelatedMultiCopyData.");
    }
    // The field exists but holds a number, and that is reported as a wrong type, not as a missing
    // field.
    EXPECT_THROW(data.GetString("Amount"), WrongValueTypeException);
    EXPECT_FALSE(data.Contains("amount"));
}

TEST(RelatedMultiCopyTest, ValuesCompareUnderTheValueEquality)
{
    RelatedMultiCopyData blank;
    blank.Add("Amount", std::make_shared<NumericValue>());
    RelatedMultiCopyData zero;
    zero.Add("Amount", std::make_shared<NumericValue>(0LL));
    // A blank amount and a zero amount are different values, so code that compares records must
    // not treat them alike.
    EXPECT_FALSE(blank == zero);
    // The right-hand side is a shared pointer, and the comparison looks at the record behind it.
    // Two separately built records with equal fields are equal, and a null pointer equals no
    // record here.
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
    // Equality matches copies by id and ignores their order, but iteration follows the order of
    // insertion, so the two equal lists begin with "u1" and "u2".
    EXPECT_TRUE(first == second);
    EXPECT_EQ((*first.Begin())->GetId(), "u1");
    EXPECT_EQ((*second.Begin())->GetId(), "u2");

    auto third = std::make_shared<RelatedMultiCopyDataList>(second);
    third->Add("u3", DataEntry("u3", Fields(3, "c")));
    // The extra copy "u3" alone makes the lists differ.
    EXPECT_TRUE(first != third);
    try {
        third->Add("u3", DataEntry("u3", Fields(4, "d")));
        ADD_FAILURE();
    } catch (const RelatedMultiCopyDataListException& e) {
        EXPECT_STREQ(e.what(), "The Id u3 already exists in the RelatedMultiCopyDataList.");
    }
    // The duplicate "u3" was refused before it changed the list, so the size stays at three.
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
    // The type of the pointer passed in decides whether an entry holds a nested list or a record.
    const RelatedMultiCopyDataListEntry list("u1", nested);
    const RelatedMultiCopyDataListEntry data("u1", Fields(1, "a"));
    EXPECT_TRUE(list.IsList());
    EXPECT_TRUE(data.IsData());
    try {
        // Asking an entry for the wrong shape throws instead of returning null, so callers test
        // IsList or IsData first.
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
    // Both entries have the id "u1", so it is the kind that makes them unequal; in the next line
    // only the id differs.
    EXPECT_FALSE(list == data);
    EXPECT_FALSE(data == RelatedMultiCopyDataListEntry("u2", Fields(1, "a")));
    EXPECT_TRUE(data == DataEntry("u1", Fields(1, "a")));
    auto otherNested = std::make_shared<RelatedMultiCopyDataList>();
    otherNested->Add("n1", DataEntry("n1", Fields(1, "b")));
    // Comparison goes down into nested lists: the ids match on both levels and only the field Name
    // differs, "a" against "b".
    EXPECT_TRUE(list != RelatedMultiCopyDataListEntry("u1", otherNested));
}

// The two ids use different spellings on purpose, bare lower case here and upper case in braces
// below, so tests that use both cover both forms.
const std::string kU1 = "3f2504e0-4f89-11d3-9a0c-0305e82c3301";
const std::string kU2 = "{3F2504E0-4F89-11D3-9A0C-0305E82C3302}";

// Builds one column: a numeric amount for each copy key, as BuildRelatedMultiCopyDataList takes
// them.
MultiCopyValue Column(std::initializer_list<std::pair<std::string, long long>> copies)
{
    MultiCopyValue::Copies map;
    for (const auto& [key, amount] : copies)
        map.emplace(key, std::make_shared<NumericValue>(amount));
    return MultiCopyValue(map);
}

// Returns the message of the refusal, or a fixed text when the build succeeds, so that one
// EXPECT_EQ covers both. Only MultiCopyStructException is caught; an unrelated exception escapes
// and fails the test.
std::string BuildFails(const std::vector<MultiCopyValue>& columns, const std::vector<std::string>& names)
{
    try {
        BuildRelatedMultiCopyDataList(columns, names);
    } catch (const MultiCopyStructException& e) {
        return e.what();
    }
    return "no exception";
}

TEST(RelatedMultiCopyTest, ColumnsBecomeOneRecordPerCopy)
{
    // Columns are joined by key, not by position. The columns name their keys in opposite orders,
    // yet kU1 gets 10 from "Wages" and 1 from "Tips".
    const RelatedMultiCopyDataList list =
        BuildRelatedMultiCopyDataList({Column({{kU2, 20}, {kU1, 10}}), Column({{kU1, 1}, {kU2, 2}})}, {"Wages", "Tips"});
    ASSERT_EQ(list.GetSize(), 2u);
    std::vector<std::string> ids;
    for (auto it = list.Begin(); it != list.End(); ++it)
        ids.push_back((*it)->GetId());
    // The records come out in key order, not as listed in the first column: kU1 starts with "3",
    // which sorts before the "{" of kU2.
    EXPECT_EQ(ids, (std::vector<std::string>{kU1, kU2}));
    const RelatedMultiCopyDataPtr first = list.Get(kU1)->GetData();
    EXPECT_EQ(first->GetSize(), 2u);
    EXPECT_EQ(first->GetNumeric("Wages").ToString(), "10.00");
    EXPECT_EQ(first->GetNumeric("Tips").ToString(), "1.00");
}

TEST(RelatedMultiCopyTest, NestedColumnsBecomeNestedLists)
{
    // When the copies are themselves repeating, the outer key leads to a list and the inner key to
    // the record. Under kU1 and "JANUARY" that record holds A = 5 and B = 6.
    MultiCopyValue::Copies outer{{kU1, std::make_shared<MultiCopyValue>(Column({{"JANUARY", 5}}))}};
    MultiCopyValue::Copies other{{kU1, std::make_shared<MultiCopyValue>(Column({{"JANUARY", 6}}))}};
    const RelatedMultiCopyDataList list =
        BuildRelatedMultiCopyDataList({MultiCopyValue(outer), MultiCopyValue(other)}, {"A", "B"});
    const RelatedMultiCopyDataListPtr inner = list.Get(kU1)->GetList();
    EXPECT_EQ(inner->Get("JANUARY")->GetData()->GetNumeric("B").ToString(), "6.00");
}

TEST(RelatedMultiCopyTest, ColumnsThatDoNotFitAreRefused)
{
    // The second column lacks kU2. A missing copy is refused, not filled with a blank.
    EXPECT_EQ(BuildFails({Column({{kU1, 1}, {kU2, 2}}), Column({{kU1, 1}})}, {"Wages", "Tips"}),
              "The input MultiCopy primitive collections do not have matching ID's.");
    // Three columns against two names; their ids agree, so only the count is at fault.
    EXPECT_EQ(BuildFails({Column({{kU1, 1}}), Column({{kU1, 1}}), Column({{kU1, 1}})}, {"Wages", "Tips"}),
              "The input number of MultiCopy primitive collections does not match the number of column names.");
    // Flat and nested columns are mixed in both orders, so that the check cannot depend on which
    // shape comes first.
    MultiCopyValue::Copies nested{{kU1, std::make_shared<MultiCopyValue>(Column({{"MAY", 1}}))}};
    EXPECT_EQ(BuildFails({Column({{kU1, 1}}), MultiCopyValue(nested)}, {"A", "B"}),
              "Mismatch between structure of related multicopy values.");
    EXPECT_EQ(BuildFails({MultiCopyValue(nested), Column({{kU1, 1}})}, {"A", "B"}),
              "Mismatch between structure of related multicopy values.");
    // Two columns of the same name would put the field "A" into one record twice, which a record
    // refuses.
    EXPECT_THROW(BuildRelatedMultiCopyDataList({Column({{kU1, 1}}), Column({{kU1, 1}})}, {"A", "A"}),
                 InvalidMultiCopyStructure);
}

TEST(RelatedMultiCopyTest, KeysJoinedAndTestedForUuids)
{
    // Keys are joined in sorted order and closed with a period; a value without copies gives an
    // empty text, without the period.
    EXPECT_EQ(JoinMultiCopyKeys(Column({{"B", 1}, {"A", 2}})), "A, B.");
    EXPECT_EQ(JoinMultiCopyKeys(Column({{"A", 1}})), "A.");
    EXPECT_EQ(JoinMultiCopyKeys(MultiCopyValue()), "");
    EXPECT_TRUE(AllKeysAreUuids(Column({{kU1, 1}, {kU2, 2}})));
    // With no keys there is none to fail the test, so the answer is true. Callers that need at
    // least one copy have to check for that themselves.
    EXPECT_TRUE(AllKeysAreUuids(MultiCopyValue()));
    EXPECT_FALSE(AllKeysAreUuids(Column({{kU1, 1}, {"JANUARY", 2}})));
    MultiCopyValue::Copies nested{{kU1, std::make_shared<MultiCopyValue>(Column({{"MAY", 1}}))}};
    // The outer key alone would pass; the nested value under it makes the answer false.
    EXPECT_FALSE(AllKeysAreUuids(MultiCopyValue(nested)));
    // The dashes may be left out, and braces may surround the dashed form.
    EXPECT_TRUE(AllKeysAreUuids(Column({{"3f2504e04f8911d39a0c0305e82c3301", 1}, {"{" + kU1 + "}", 2}})));
    // The UUID reader must accept the key too: texts of those characters in another shape are no UUIDs.
    for (const char* shape : {"3f2504e0-4f89-11d3-9a0c-0305e82c330", "1", "ABC", "-", "", "{}"}) {
        EXPECT_FALSE(AllKeysAreUuids(Column({{kU1, 1}, {shape, 2}}))) << shape;
        // This looser test looks at characters only, namely hex digits, dashes and braces. It
        // therefore accepts even the empty key, which AllKeysAreUuids refuses.
        EXPECT_TRUE(AllKeysAreUuidCharacters(Column({{kU1, 1}, {shape, 2}}))) << shape;
    }
    EXPECT_FALSE(AllKeysAreUuids(Column({{"1", 1}, {"G", 2}})));
    EXPECT_FALSE(AllKeysAreUuidCharacters(Column({{"1", 1}, {"G", 2}})));
    EXPECT_FALSE(AllKeysAreUuids(Column({{"a b", 1}})));
    // In turn: one digit too few, an opening brace without its partner, a letter where a dash
    // belongs, and a last digit that is not hexadecimal.
    for (const char* bad : {"3f2504e0-4f89-11d3-9a0c-0305e82c330", "{3f2504e0-4f89-11d3-9a0c-0305e82c3301",
                            "3f2504e0x4f89-11d3-9a0c-0305e82c3301", "3f2504e0-4f89-11d3-9a0c-0305e82c330g"})
        EXPECT_FALSE(IsUuidText(bad)) << bad;
}

} // namespace
