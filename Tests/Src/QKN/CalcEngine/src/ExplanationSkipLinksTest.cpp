/*
 * Checks how explanations that point on to another explanation are resolved. Each test builds a
 * map of recorded explanations by id, then lets ResolveExplanationSkipChains fill a SkipMap from
 * id to the final target and the kind of that target. Single links are tested through
 * ResolveExplanationSkipTo, which reports success and writes the target to its out parameter. A
 * link counts when the recorded skip target is also an input of the same explanation, so the
 * builders below record both.
 */
#include "Src/QKN/CalcEngine/src/ExplanationSkipLinks.h"

#include "Tests/Fixtures/Qkn/ExplanationBuilder.h"

#include <gtest/gtest.h>

using namespace qkn;
using qkn::test::Number;
using qkn::test::RecordedExplanation;

namespace {

// The target goes in twice, as an input and as the skip value, because a skip to something that is
// no input is ignored. The kind stored on that input is the one that later shows up in the
// SkipMap.
std::shared_ptr<NodeExplanationImpl> Skipping(const std::string& id, const std::string& target, int32_t targetKind,
                                              bool subExplanations = false)
{
    return RecordedExplanation(nullptr)
        .Id(id)
        .Input(target, "Amount", Number(1), targetKind, subExplanations)
        .Pertinent(EXPLANATION_SKIP_TO_KEY, target)
        .Value(Number(1))
        .Build();
}

std::shared_ptr<NodeExplanationImpl> Plain(const std::string& id)
{
    return RecordedExplanation(nullptr).Id(id).Input("/R/In", "Amount", Number(1)).Value(Number(1)).Build();
}

} // namespace

TEST(ExplanationSkipLinks, AChainEndsWhereTheLastExplanationHasNoTarget)
{
    explanation::ExplanationMap map{{"/R/A", Skipping("/R/A", "/R/B", CALCULATED_NODE_KIND)},
                                    {"/R/B", Skipping("/R/B", "/R/C", ERROR_CHECK_NODE_KIND)},
                                    {"/R/C", Plain("/R/C")}};
    explanation::SkipMap results;
    ResolveExplanationSkipChains(results, map);
    // /R/A skips to /R/B, which skips to /R/C, which has no skip value and so gets no entry. The
    // kind comes from the last hop: /R/A ends with ERROR_CHECK_NODE_KIND although its own input
    // was recorded as CALCULATED_NODE_KIND.
    const explanation::SkipMap expected{{"/R/A", {"/R/C", ERROR_CHECK_NODE_KIND}},
                                        {"/R/B", {"/R/C", ERROR_CHECK_NODE_KIND}}};
    EXPECT_EQ(results, expected);
}

TEST(ExplanationSkipLinks, AnUnexplainedTargetEndsTheChainAndAnEarlierEntryStays)
{
    explanation::ExplanationMap map{{"/R/A", Skipping("/R/A", "/R/B", INPUT_NODE_KIND)}};
    explanation::SkipMap results{{"/R/Other", {"/R/X", 0}}};
    ResolveExplanationSkipChains(results, map);
    EXPECT_EQ(results.at("/R/A"), std::make_pair(std::string("/R/B"), int32_t(INPUT_NODE_KIND)));
    EXPECT_EQ(results.at("/R/Other").first, "/R/X");

    // A result that is already there for the same id wins: /R/A keeps /R/First and is not replaced
    // by the /R/B that the map would give.
    explanation::SkipMap kept{{"/R/A", {"/R/First", 3}}};
    ResolveExplanationSkipChains(kept, map);
    EXPECT_EQ(kept.at("/R/A").first, "/R/First");
}

TEST(ExplanationSkipLinks, ATargetThatIsNoInputIsIgnored)
{
    auto explanation = RecordedExplanation(nullptr)
                           .Id("/R/A")
                           .Input("/R/In", "Amount", Number(1))
                           .Pertinent(EXPLANATION_SKIP_TO_KEY, "/R/Elsewhere")
                           .Build();
    std::string target;
    EXPECT_FALSE(ResolveExplanationSkipTo(*explanation, target));
    explanation::SkipMap results;
    ResolveExplanationSkipChains(results, {{"/R/A", explanation}});
    EXPECT_TRUE(results.empty());
}

TEST(ExplanationSkipLinks, ACopySelectorMatchesTheGenericInputOnlyWithSubExplanations)
{
    const std::string copy = "/R/W2/Tax[@uuid='u1']";
    struct Case {
        std::string inputId;
        std::string target;
        bool subExplanations;
        bool matches;
    };
    // With sub-explanations, the input /R/W2/Tax also stands for its copies, so a target with a
    // [@uuid] selector matches it. An exact id matches without them, and the flag does not help
    // when the path itself differs, as with /R/W2/Other.
    const Case cases[] = {
        {"/R/W2/Tax", copy, true, true},
        {"/R/W2/Tax", copy, false, false},
        {copy, copy, false, true},
        {"/R/W2/Other", "/R/W2/Tax", true, false},
    };
    for (const Case& c : cases) {
        auto explanation = RecordedExplanation(nullptr)
                               .Id("/R/A")
                               .Input(c.inputId, "Amount", Number(1), CALCULATED_NODE_KIND, c.subExplanations)
                               .Pertinent(EXPLANATION_SKIP_TO_KEY, c.target)
                               .Build();
        std::string target;
        EXPECT_EQ(ResolveExplanationSkipTo(*explanation, target), c.matches) << c.inputId << " -> " << c.target;
        if (c.matches) {
            // The result is the target as recorded, with its copy selector, and not the id of the
            // generic input that matched.
            EXPECT_EQ(target, c.target);
        }
    }
}

TEST(ExplanationSkipLinks, ALoopOfSkipsStopsWhereItRepeats)
{
    explanation::ExplanationMap map{{"/R/A", Skipping("/R/A", "/R/B", CALCULATED_NODE_KIND)},
                                    {"/R/B", Skipping("/R/B", "/R/A", CALCULATED_NODE_KIND)}};
    explanation::SkipMap results;
    ResolveExplanationSkipChains(results, map);
    // From /R/A the walk goes to /R/B and back to /R/A, where it stops, so each member of the loop
    // resolves to itself.
    EXPECT_EQ(results.at("/R/A").first, "/R/A");
    EXPECT_EQ(results.at("/R/B").first, "/R/B");
}
