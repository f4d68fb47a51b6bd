// Copy predicates of XPath texts: removing, splitting, inserting, the write
// path of a repeating element and writing every copy under its own path.
#include "Src/QKN/CalcEngine/src/MultiCopyXPath.h"
#include "Src/QKN/CalcEngine/src/UUIDGenerator.h"

#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"

#include <gtest/gtest.h>

namespace {

using namespace qkn;

OutputElementTypes Types()
{
    OutputElementTypes types("Return", "");
    OutputElementTypes::NodeRecord plain;
    OutputElementTypes::NodeRecord repeating;
    repeating.multiCopy = true;
    OutputElementTypes::NodeRecord months = repeating;
    months.sortOrder = OutputElementTypes::SORT_MONTHS;
    types.SetNode("/Return", plain);
    types.SetNode("/Return/W2", repeating);
    types.SetNode("/Return/W2/Wages", plain);
    types.SetNode("/Return/W2/Month", months);
    types.SetNode("/Return/W2/Month/Amount", plain);
    types.SetNode("/Return/Total", plain);
    return types;
}

TEST(MultiCopyXPathTest, RemovingPredicates)
{
    EXPECT_EQ(RemoveAllPredicates("/A[1]/B[@uuid='x']/C"), "/A/B/C");
    EXPECT_EQ(RemoveAllPredicates("/A/B"), "/A/B");
    try {
        RemoveAllPredicates("/A[1/B");
        ADD_FAILURE();
    } catch (const InvalidXPathException& e) {
        EXPECT_STREQ(e.what(), "The xpath is incorrectly formatted: /A[1/B");
    }
    EXPECT_EQ(RemoveCopyPredicates("/A[1]/B[@uuid='x']/C[@uuid='u'and @logicalKey='MAY']/D"), "/A[1]/B/C/D");
    EXPECT_EQ(RemoveCopyPredicates("/A[@logicalKey='JUNE']"), "/A");
    EXPECT_THROW(RemoveCopyPredicates("/A[@uuid='x"), InvalidXPathException);
}

TEST(MultiCopyXPathTest, SplittingAndExtracting)
{
    PredicatePairs pairs;
    std::string rest;
    const auto values = SplitMultiCopyXPath("/A[@uuid='u1']/B[@logicalKey='JANUARY']/C", pairs, rest);
    EXPECT_EQ(values, (std::vector<std::string>{"u1", "JANUARY"}));
    EXPECT_EQ(pairs, (PredicatePairs{{"/A", "[@uuid='"}, {"/A/B", "[@logicalKey='"}}));
    EXPECT_EQ(rest, "/A/B/C");

    EXPECT_EQ(ExtractFirstPredicate("/A[@uuid='u'and @logicalKey='MAY']/B", rest), "MAY");
    EXPECT_EQ(rest, "/A/B");
    EXPECT_EQ(ExtractFirstPredicate("/A[2]/B", rest), "2");
    EXPECT_EQ(rest, "/A/B");
    EXPECT_EQ(ExtractFirstPredicate("/A/B", rest), "");
    EXPECT_EQ(rest, "/A/B");
    EXPECT_THROW(ExtractFirstPredicate("/A[@uuid='u", rest), InvalidXPathException);

    EXPECT_EQ(GetInnermostCopyKey("/A[@uuid='u1']/B[@uuid='u2']"), "u2");
    EXPECT_EQ(GetInnermostCopyKey("/A/B"), "");
    EXPECT_TRUE(HasPredicateValue("/A[@uuid='u1']"));
    EXPECT_FALSE(HasPredicateValue("/A[@uuid='']"));
    std::string uuid = "untouched";
    EXPECT_FALSE(GetUuidFromXPath("/A[@logicalKey='MAY']", uuid));
    EXPECT_EQ(uuid, "untouched");
    EXPECT_TRUE(GetUuidFromXPath("/A[@uuid='u1']/B", uuid));
    EXPECT_EQ(uuid, "u1");
    EXPECT_TRUE(GetUuidFromXPath("/A[@uuid='u'and @logicalKey='MAY']", uuid));
    EXPECT_EQ(uuid, "u'and @logicalKey='MAY");
    EXPECT_EQ(FindPredicateStart("/A[@uuid='u']", "@uuid='"), 2u);
    EXPECT_EQ(FindPredicateStart("/A[@uuid='u']/B[@logicalKey='K']", "@logicalKey='"), std::string::npos);
}

TEST(MultiCopyXPathTest, InsertingKeys)
{
    const PredicatePairs pairs{{"/A", "[@uuid='"}, {"/A/B", "[@logicalKey='"}};
    EXPECT_EQ(InsertCopyPredicate("/A[@uuid='u1']/B/C", pairs, "k"), "/A[@uuid='u1']/B[@logicalKey='k']/C");
    EXPECT_EQ(InsertCopyPredicate("/A/B/C", pairs, "k"), "/A[@uuid='k']/B/C");
    EXPECT_EQ(InsertCopyPredicate("/A[@uuid='u1']/B[@logicalKey='k']/C", pairs, "z"),
              "/A[@uuid='u1']/B[@logicalKey='k']/C[@uuid='z']");
    EXPECT_EQ(InsertCopyPredicates("/A/B/C", pairs, {"u1", "MAY"}), "/A[@uuid='u1']/B[@logicalKey='MAY']/C");
    try {
        InsertCopyPredicate("/A/B", pairs, "x' or '1'='1");
        ADD_FAILURE();
    } catch (const InvalidXPathException& e) {
        EXPECT_STREQ(e.what(), "The copy key cannot stand in an XPath predicate: x' or '1'='1");
    }
}

TEST(MultiCopyXPathTest, TheWritePathIsTheRepeatingElement)
{
    const OutputElementTypes types = Types();
    EXPECT_EQ(GetMultiCopyWritePath("/Return/W2/Wages", types), "/Return/W2");
    EXPECT_EQ(GetMultiCopyWritePath("/Return/W2[@uuid='u']/Month/Amount", types), "/Return/W2[@uuid='u']/Month");
    EXPECT_EQ(GetMultiCopyWritePath("/Temporary/X/Y", types), "/Temporary/X/Y/multicopy");
    try {
        GetMultiCopyWritePath("/Return/Total", types);
        ADD_FAILURE();
    } catch (const InvalidXPathException& e) {
        EXPECT_STREQ(e.what(), "Could not find a multi copy node to use for writing the MultiCopyValue for: "
                               "/Return/Total");
    }
    EXPECT_THROW(GetMultiCopyWritePath("/Return/Unknown", types), ElementTypesNodeIDNotFoundException);
}

TEST(MultiCopyXPathTest, WritingEveryCopyUnderItsPath)
{
    const OutputElementTypes types = Types();
    MultiCopyValue::Copies months{{"JANUARY", std::make_shared<NumericValue>(1LL)},
                                  {"MAY", std::make_shared<NumericValue>(5LL)}};
    MultiCopyValue::Copies w2s{{"u1", std::make_shared<MultiCopyValue>(months)},
                               {"u2", std::make_shared<MultiCopyValue>(months)}};
    const std::string input = "<Return><W2 uuid='u1'><Month uuid='m1' logicalKey='JANUARY'/></W2></Return>";
    LogicalKeyUUIDCollectorImpl collector(std::make_shared<UUIDGenerator::GenerateUUUID>());
    std::map<std::string, ValuePtr> out;
    WriteMultiCopyValue(input, "/Temporary/Return/W2/Month/Amount", types, MultiCopyValue(w2s), collector, out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out.count("/Return/W2[@uuid='u1']/Month[@uuid='m1'and @logicalKey='JANUARY']/Amount"), 1u);
    EXPECT_EQ(out.at("/Return/W2[@uuid='u1']/Month[@uuid='m1'and @logicalKey='JANUARY']/Amount")->ToString(), "1.00");
    // A logical key the input lacks gets a new UUID, the same on every call.
    const std::string may = collector.GetUUID("/Return/W2[@uuid='u1']/Month", "MAY");
    EXPECT_EQ(may.size(), 36u);
    EXPECT_EQ(out.count("/Return/W2[@uuid='u1']/Month[@uuid='" + may + "'and @logicalKey='MAY']/Amount"), 1u);

    std::map<std::string, ValuePtr> plain;
    WriteMultiCopyValue("", "/Return/W2/Wages", types,
                        MultiCopyValue({{"u9", std::make_shared<NumericValue>(9LL)}}), collector, plain);
    EXPECT_EQ(plain.count("/Return/W2[@uuid='u9']/Wages"), 1u);
    EXPECT_THROW(WriteMultiCopyValue("", "/Return/W2/Wages", types,
                                     MultiCopyValue({{"u'1", std::make_shared<NumericValue>(9LL)}}), collector, plain),
                 InvalidXPathException);
}

TEST(MultiCopyXPathTest, CopyPathsOfALogicallyKeyedLevelCarryTheInputsUuidAndTheKey)
{
    const OutputElementTypes types = Types();
    MultiCopyValue::Copies months{{"JANUARY", std::make_shared<NumericValue>(1LL)},
                                  {"MAY", std::make_shared<NumericValue>(5LL)}};
    MultiCopyValue::Copies w2s{{"u1", std::make_shared<MultiCopyValue>(months)}};
    const std::string input = "<Return><W2 uuid='u1'><Month uuid='m1' logicalKey='JANUARY'/></W2></Return>";
    LogicalKeyUUIDCollectorImpl collector(std::make_shared<UUIDGenerator::GenerateUUUID>());
    std::map<std::string, ValuePtr> out;
    std::map<std::string, std::vector<std::string>> keys;
    CollectMultiCopyPaths(input, "/Return/W2/Month/Amount", &types, MultiCopyValue(w2s), collector, out, &keys);
    const std::string january = "/Return/W2/Month/Amount[@uuid='u1'][@uuid='m1'and @logicalKey='JANUARY']";
    const std::string may = "/Return/W2/Month/Amount[@uuid='u1'][@uuid='" +
                            collector.GetUUID("/Return/W2[@uuid='u1']/Month", "MAY") + "'and @logicalKey='MAY']";
    ASSERT_EQ(out.size(), 2u);
    ASSERT_EQ(out.count(january), 1u);
    EXPECT_EQ(out.at(january)->ToString(), "1.00");
    EXPECT_EQ(out.count(may), 1u);
    EXPECT_EQ(keys.at(january), (std::vector<std::string>{"u1", "JANUARY"}));
    EXPECT_EQ(keys.at(may), (std::vector<std::string>{"u1", "MAY"}));

    // Without element types every level is picked by its key as a uuid.
    std::map<std::string, ValuePtr> plain;
    CollectMultiCopyPaths(input, "/Return/W2/Month/Amount", nullptr, MultiCopyValue(w2s), collector, plain);
    EXPECT_EQ(plain.count("/Return/W2/Month/Amount[@uuid='u1'][@uuid='JANUARY']"), 1u);
    std::map<std::string, ValuePtr> quoted;
    EXPECT_THROW(CollectMultiCopyPaths(input, "/Return/W2/Month/Amount", &types,
                                       MultiCopyValue({{"u1", std::make_shared<MultiCopyValue>(MultiCopyValue::Copies{
                                                                  {"JAN'", std::make_shared<NumericValue>(1LL)}})}}),
                                       collector, quoted),
                 InvalidXPathException);
}

TEST(MultiCopyXPathTest, SmallHelpers)
{
    const OutputElementTypes types = Types();
    const MultiCopyValue uuids({{"3f2504e0-4f89-11d3-9a0c-0305e82c3301", std::make_shared<NumericValue>(1LL)}});
    const MultiCopyValue months({{"MAY", std::make_shared<NumericValue>(1LL)}});
    EXPECT_FALSE(HasKeysWithoutLogicalKeyElement("/Return/W2/Wages", uuids, types));
    EXPECT_TRUE(HasKeysWithoutLogicalKeyElement("/Return/W2/Wages", months, types));
    // Keys of UUID characters that the UUID reader refuses are no UUIDs.
    const MultiCopyValue numbered({{"1", std::make_shared<NumericValue>(1LL)}, {"2", std::make_shared<NumericValue>(2LL)}});
    EXPECT_TRUE(HasKeysWithoutLogicalKeyElement("/Return/W2/Wages", numbered, types));
    EXPECT_FALSE(HasKeysWithoutLogicalKeyElement("/Return/W2[@uuid='u']/Month/Amount", months, types));
    EXPECT_TRUE(IsSpecialMultiCopyFormPath("/Return/ReturnData/EIC/Line1"));
    EXPECT_FALSE(IsSpecialMultiCopyFormPath("/Return/ReturnData/EIC"));
    EXPECT_EQ(PrefixWithSlash({"A", "B"}), (std::vector<std::string>{"/A", "/B"}));
    std::string rest = "x";
    EXPECT_EQ(SplitAtFirstComma("a,b,c", rest), "a");
    EXPECT_EQ(rest, "b,c");
    EXPECT_EQ(SplitAtFirstComma("abc", rest), "abc");
    EXPECT_EQ(rest, "");
}

} // namespace
