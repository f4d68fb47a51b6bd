// The explanation contexts of the calc-library side: what the recording
// context keeps and answers, what it refuses, and the context that drops all.
#include "Src/QKN/CalcEngine/src/NodeExplanationDLLContext.h"

#include "Src/QKN/CalcEngine/src/CalcInputData.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"
#include "Src/QKN/CalcEngine/src/StringValue.h"
#include "Tests/Fixtures/Qkn/FailureText.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace qkn;

// Deducing the type with auto works only while the helper is one plain function; an overload or a
// template under the same name would not compile here.
constexpr auto Failure = &qkn::test::FailureText;

TEST(NodeExplanationContextDllImpl, PertinentDataKeepsTheFirstTextOfAName)
{
    NodeExplanationContextDllImpl context;
    EXPECT_TRUE(context.IsExplanationEnabled());
    EXPECT_EQ(context.GetContextType(), 1);
    EXPECT_EQ(context.GetNodeID(), "");
    EXPECT_EQ(context.GetNodeValue(), nullptr);

    context.AddPertinentData("Rate", "6.2");
    // The second report differs both in form and in text, so the surviving 6.2 shows that the
    // first one wins across the overloads.
    context.AddPertinentData("Rate", std::make_shared<StringValue>("7.65"));
    EXPECT_EQ(context.GetPertinentData("Rate"), "6.2");
    context.AddPertinentData("Wages", StringValue("100"));
    context.AddPertinentData("Rounded", NumericValue("12.345", 3), DecRounder(1));
    context.AddPertinentDataList("List", {"a", "b", "c"});
    context.AddPertinentDataList("Empty", {});
    context.AddNamedValue("Named", std::make_shared<NumericValue>(4LL));
    // Comparing the whole map also catches a stray key. The rounder has run before the text was
    // made, so 12.345 is kept as 12.3, and the integer 4 is written with two decimals. An empty
    // list still gets its entry, with an empty text, which keeps it apart from a name that was not
    // reported.
    EXPECT_EQ(context.GetAllPertinentData(), (std::map<std::string, std::string>{{"Empty", ""},
                                                                                  {"List", "a, b, c"},
                                                                                  {"Named", "4.00"},
                                                                                  {"Rate", "6.2"},
                                                                                  {"Rounded", "12.3"},
                                                                                  {"Wages", "100"}}));
    // A filled string shows that a failed look-up leaves the out parameter alone; an empty one
    // could not tell that from being cleared.
    std::string text = "kept";
    EXPECT_FALSE(context.FindPertinentData("Missing", text));
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(context.FindPertinentData("Wages", text));
    EXPECT_EQ(text, "100");
    EXPECT_EQ(Failure([&] { (void)context.GetPertinentData("Missing"); }),
              "Pertinent data with key Missing does not exist");
    EXPECT_THROW((void)context.GetPertinentData("Missing"), InvalidStateException);

    context.SetScenario("Capped");
    context.SetGistName("Sum");
    EXPECT_EQ(context.GetScenario(), "Capped");
    EXPECT_EQ(context.GetGistName(), "Sum");
}

TEST(NodeExplanationContextDllImpl, TheFirstSkipToStaysUntilAnEmptyOneRemovesIt)
{
    NodeExplanationContextDllImpl context;
    std::string target;
    EXPECT_FALSE(context.GetExplanationSkipTo(target));
    context.SetExplanationSkipTo("/R/First");
    context.SetExplanationSkipTo("/R/Second");
    EXPECT_TRUE(context.GetExplanationSkipTo(target));
    EXPECT_EQ(target, "/R/First");
    // The target lives in the pertinent data under this key, so whatever lists that data sees it
    // too.
    EXPECT_EQ(context.GetAllPertinentData().count("ExplanationSkipTo"), 1u);
    context.SetExplanationSkipTo("");
    // Without the clear, target would still hold /R/First from the look-up above and the last
    // check would fail.
    target.clear();
    EXPECT_FALSE(context.GetExplanationSkipTo(target));
    EXPECT_EQ(target, "");
}

TEST(NodeExplanationContextDllImpl, InputsAreFoundByIdWithOrWithoutCopySelectors)
{
    auto copies = std::make_shared<MultiCopyValue>(
        MultiCopyValue::Copies{{"a", std::make_shared<NumericValue>(1LL)}, {"b", std::make_shared<NumericValue>(2LL)}});
    const InputNodeData::MultiCopyKeys levels{{"/R/F", "uuid"}};
    // Two shapes of input stand side by side: this one has a plain id and holds its copies, a=1
    // and b=2, inside the value, while the next has its selector in the id and holds a single
    // number.
    auto multi = std::make_shared<InputNodeDataImpl>("/R/F/A", "Addends", copies, 2, levels, true);
    auto single = std::make_shared<InputNodeDataImpl>("/R/G[@uuid='x']/B", "Other",
                                                      std::make_shared<NumericValue>(9LL), 2,
                                                      InputNodeData::MultiCopyKeys{}, false);
    const CalcInputDataImpl inputs({multi, single});
    NodeExplanationContextDllImpl context(inputs);
    EXPECT_EQ(context.GetInputByID("/R/F/A"), multi);
    // No selector asked: the generic form of an input's id matches.
    EXPECT_EQ(context.GetInputByID("/R/G/B"), single);

    // No entry has this id. Without its selector it leads to /R/F/A, where b picks the value 2 out
    // of the copies. The answer is a separate entry under the asked id that takes role, copy keys
    // and sub-explanation flag from the multi-copy one.
    const InputNodeDataPtr copy = context.GetInputByID("/R/F[@uuid='b']/A");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetID(), "/R/F[@uuid='b']/A");
    EXPECT_TRUE(copy->GetValue()->Equals(NumericValue(2LL)));
    EXPECT_EQ(copy->GetRole(), "Addends");
    EXPECT_EQ(copy->GetMultiCopyKeys(), levels);
    EXPECT_TRUE(copy->HasSubExplanations());

    // A selector on an input that is no multi-copy finds nothing.
    EXPECT_EQ(Failure([&] { (void)context.GetInputByID("/R/G[@uuid='y']/B"); }),
              "NodeExplanationImpl cannot find an input with the ID of /R/G[@uuid='y']/B");
    EXPECT_THROW((void)context.GetInputByID("/R/None"), UnknownInputException);

    // The text follows the asked order, not that of the inputs, and holds the recorded id with its
    // selector instead of the generic one that was asked.
    context.AddPertinentDataFromInputs("Used", {"/R/G/B", "/R/F/A"});
    EXPECT_EQ(context.GetPertinentData("Used"), "/R/G[@uuid='x']/B, /R/F/A");
    // The first id is known and only the second fails, so the look-up below shows that no
    // half-finished list is stored.
    EXPECT_THROW(context.AddPertinentDataFromInputs("Broken", {"/R/F/A", "/R/None"}), UnknownInputException);
    std::string text;
    EXPECT_FALSE(context.FindPertinentData("Broken", text));

    // The inputs are replaced, not added to, so an id that was found before is now unknown.
    context.SetInputs({});
    EXPECT_THROW((void)context.GetInputByID("/R/F/A"), UnknownInputException);
}

// Every form of report reaches the map through the text form.
class RecordingContext : public NodeExplanationContextDllImpl {
public:
    using NodeExplanationContextDllImpl::AddPertinentData;
    // Notes the report before handing it on, so one whose name is already taken would be noted
    // too. The using-declaration above is needed because this override would otherwise hide the
    // base overloads from calls made on a RecordingContext.
    void AddPertinentData(const std::string& name, const std::string& text) override
    {
        seen.push_back(name + "=" + text);
        NodeExplanationContextDllImpl::AddPertinentData(name, text);
    }
    std::vector<std::string> seen;
};

TEST(NodeExplanationContextDllImpl, EveryReportGoesThroughTheTextForm)
{
    RecordingContext recording;
    NodeExplanationDLLContext& context = recording;
    context.AddPertinentData("a", std::make_shared<StringValue>("1"));
    context.AddPertinentData("b", StringValue("2"));
    context.AddPertinentData("c", NumericValue("3.14", 2), DecRounder(1));
    context.AddPertinentDataList("d", {"x", "y"});
    context.AddPertinentDataFromInputs("e", {});
    context.AddNamedValue("f", std::make_shared<StringValue>("6"));
    EXPECT_EQ(recording.seen, (std::vector<std::string>{"a=1", "b=2", "c=3.1", "d=x, y", "e=", "f=6"}));
    // A null value is refused before the text form is reached, which is why the count stays at
    // six.
    EXPECT_THROW(context.AddPertinentData("g", ValuePtr()), InvalidStateException);
    EXPECT_EQ(recording.seen.size(), 6u);
}

TEST(NodeExplanationContextDllImpl, WhatNeedsTheExplanationTreeIsRefused)
{
    NodeExplanationContextDllImpl context;
    const std::string prefix = "NodeExplanationContextDllImpl does not support the function: ";
    const std::vector<std::pair<std::string, std::function<void()>>> refused = {
        {"SetMultiCopyLevels", [&] { context.SetMultiCopyLevels({}); }},
        {"AddSubExplanation", [&] { context.AddSubExplanation("a", "Sum", {}); }},
        {"GetSubExplanation", [&] { context.GetSubExplanation("a"); }},
        {"GetExplanationNodeIDForInputNodeID", [&] { (void)context.GetExplanationNodeIDForInputNodeID("/A"); }},
        {"SetValue", [&] { context.SetValue(std::make_shared<StringValue>("x")); }},
        {"SetID", [&] { context.SetID("/A"); }},
        {"RemoveSubExplanations", [&] { context.RemoveSubExplanations(); }},
        {"CanUseDefaultTemplate", [&] { (void)context.CanUseDefaultTemplate(); }},
        {"GetSubExplanations", [&] { (void)context.GetSubExplanations(); }},
    };
    // Each call runs twice, once for its text and once for its type, so an entry in the table must
    // be repeatable. Its name has to match the function name in the message letter for letter.
    for (const auto& [name, call] : refused) {
        EXPECT_EQ(Failure(call), prefix + name + ".");
        EXPECT_THROW(call(), CalcException) << name;
    }
    // SetID and SetValue were among the refused calls, so these checks show that they changed
    // nothing before throwing.
    EXPECT_EQ(context.GetNodeID(), "");
    EXPECT_EQ(context.GetNodeValue(), nullptr);
}

TEST(NoExplanationDLLContext, DropsEveryReportAndRefusesEveryQuery)
{
    NoExplanationDLLContext context;
    EXPECT_FALSE(context.IsExplanationEnabled());
    EXPECT_FALSE(context.WantsExplanation());
    EXPECT_EQ(context.GetContextType(), 2);
    context.AddPertinentData("k", "v");
    context.AddPertinentData("k", std::make_shared<StringValue>("v"));
    context.AddPertinentData("k", StringValue("v"));
    context.AddPertinentData("k", NumericValue(1LL), DecRounder(0));
    // The recording context throws for an id that it has no input for; here the same report is
    // accepted.
    context.AddPertinentDataFromInputs("k", {"/Unknown"});
    context.AddPertinentDataList("k", {"a"});
    context.SetExplanationSkipTo("/A");
    context.SetScenario("S");
    // Setting copy levels, value or id and removing sub-explanations are refused by the recording
    // context, but here they pass without effect or error.
    context.SetMultiCopyLevels({{"/A", "uuid"}});
    context.SetGistName("Sum");
    context.SetInputs({});
    context.SetValue(nullptr);
    context.SetID("/A");
    context.RemoveSubExplanations();

    std::string text;
    // Whatever has to give an answer throws, even FindPertinentData and GetExplanationSkipTo,
    // which in the recording context answer false when there is nothing to find.
    const std::vector<std::function<void()>> refused = {
        [&] { context.AddSubExplanation("a", "Sum", {}); },
        [&] { context.GetSubExplanation("a"); },
        [&] { (void)context.GetExplanationNodeIDForInputNodeID("/A"); },
        [&] { (void)context.GetNodeID(); },
        [&] { (void)context.GetNodeValue(); },
        [&] { (void)context.GetGistName(); },
        [&] { (void)context.GetScenario(); },
        [&] { (void)context.GetPertinentData("k"); },
        [&] { (void)context.GetAllPertinentData(); },
        [&] { (void)context.FindPertinentData("k", text); },
        [&] { (void)context.GetExplanationSkipTo(text); },
        [&] { (void)context.CanUseDefaultTemplate(); },
        [&] { (void)context.GetSubExplanations(); },
        [&] { (void)context.GetInputByID("/A"); },
    };
    for (const auto& call : refused)
        EXPECT_EQ(Failure(call), "This call is not supported by NoExplanationDLLContext");
}

} // namespace
