// Lookups on the output element types by node id.
#include "Src/QKN/CalcEngine/src/OutputElementTypes.h"

#include <gtest/gtest.h>

namespace {

using qkn::OutputElementTypes;

// Builds the records that both tests query. The fields of a record are, in order, sequence,
// multi-copy flag, sort order and node type, so "/Monthly" answers 4, true, SORT_MONTHS and
// NODE_GROUP.
OutputElementTypes Types()
{
    OutputElementTypes types("ReturnData", "urn:test");
    types.SetNode("/W2", {3, true, OutputElementTypes::SORT_NONE, OutputElementTypes::NODE_FORM});
    types.SetNode("/Monthly", {4, true, OutputElementTypes::SORT_MONTHS, OutputElementTypes::NODE_GROUP});
    // This child path is what gives "/Monthly" a logical key; "/W2" has no such child and so has
    // none.
    types.SetNode("/Monthly/QKNMetaData/LogicalKey", {0, false, OutputElementTypes::SORT_PEOPLE, 0});
    // A record left at its defaults reports node type 0, the same answer as an id that has no
    // record.
    types.SetNode("/Wages", {});
    return types;
}

TEST(OutputElementTypesTest, MissingIdsThrowOnlyWhereTheyMust)
{
    const OutputElementTypes types = Types();
    // "/Temporary" has no record either, yet it answers false instead of throwing. The exemption
    // does not reach paths below it, as "/Temporary/X" shows.
    EXPECT_FALSE(types.IsMultiCopy("/Temporary"));
    const char kMessage[] = "Could not find the node id \"/Nope\" in the output Element Types.";
    // The unary plus turns each captureless lambda into a plain function pointer. Without it the
    // three closures have different types and the braced list cannot be deduced.
    for (const auto& lookup : {+[](const OutputElementTypes& t) { (void)t.IsMultiCopy("/Nope"); },
                               +[](const OutputElementTypes& t) { (void)t.GetSequence("/Nope"); },
                               +[](const OutputElementTypes& t) { (void)t.GetInstancePredicatePrefix("/Nope"); }}) {
        try {
            lookup(types);
            ADD_FAILURE();
        } catch (const qkn::ElementTypesNodeIDNotFoundException& e) {
            EXPECT_STREQ(e.what(), kMessage);
        }
    }
    EXPECT_THROW(types.IsMultiCopy("/Temporary/X"), qkn::CalcException);
    // These lookups answer zero or false for an unknown id, so only HasNode tells a missing record
    // from a default one.
    EXPECT_EQ(types.GetNodeType("/Nope"), 0u);
    EXPECT_EQ(types.GetSortOrder("/Nope"), 0u);
    EXPECT_FALSE(types.HasLogicalKey("/Nope"));
    EXPECT_FALSE(types.HasNode("/Nope"));
}

TEST(OutputElementTypesTest, RecordsAnswerTheirLookups)
{
    const OutputElementTypes types = Types();
    EXPECT_TRUE(types.IsMultiCopy("/W2"));
    EXPECT_EQ(types.GetSequence("/Monthly"), 4);
    EXPECT_EQ(types.GetNodeType("/W2"), OutputElementTypes::NODE_FORM);
    EXPECT_EQ(types.GetNodeType("/Wages"), 0u);
    EXPECT_EQ(types.GetSortOrder("/Monthly"), OutputElementTypes::SORT_MONTHS);
    EXPECT_TRUE(types.HasLogicalKey("/Monthly"));
    EXPECT_FALSE(types.HasLogicalKey("/W2"));
    // A metadata path never has a logical key of its own.
    EXPECT_FALSE(types.HasLogicalKey("/Monthly/QKNMetaData/LogicalKey"));
    // The prefix stops right after the opening quote, so the key, a closing quote and a bracket
    // still have to follow.
    EXPECT_EQ(types.GetInstancePredicatePrefix("/Monthly"), "[@logicalKey='");
    EXPECT_EQ(types.GetInstancePredicatePrefix("/W2"), "[@uuid='");
    EXPECT_EQ(types.GetOutputRoot(), "ReturnData");
    EXPECT_EQ(types.GetNamespace(), "urn:test");
}

} // namespace
