// Reading a calculated node's gist element: roles, configuration, extra data and mappings.
#include "Src/QKN/CalcEngine/src/LoadFromContext.h"

#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Tests/Fixtures/Qkn/LoadContextBuilder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using qkn::test::InlineLoadContext;

std::string Node(const std::string& gistContent, const std::string& inputs = "<Input>/R/A</Input><Input>/R/B</Input>")
{
    return "<CalculatedNode name=\"/R/T\"><Inputs>" + inputs + "</Inputs><Gist><Sum>" + gistContent +
           "</Sum></Gist></CalculatedNode>";
}

std::string Failure(const std::function<void()>& run)
{
    try {
        run();
    } catch (const qkn::InvalidCalcNodeXMLException& e) {
        return e.what();
    }
    return "(no failure)";
}

TEST(LoadFromContext, RolesByCardinality)
{
    InlineLoadContext loaded(Node("<InputRoles><Addends>/R/A</Addends><Addends>/R/B</Addends><Limit>/R/B</Limit>"
                                  "<Extra>/R/Z</Extra></InputRoles>"));
    qkn::LoadFromContextImpl& context = loaded.Context();
    context.LoadOneToManyRole("Addends");
    context.LoadOneRole("Limit");
    EXPECT_FALSE(context.LoadZeroOrOneRole("Missing"));
    EXPECT_EQ(context.GetRoleCount("Addends"), 2);
    EXPECT_FALSE(context.IsRolePresent("Missing"));
    EXPECT_EQ(context.GetRoleCount("Missing"), 0);
    EXPECT_EQ(Failure([&] { context.IsRolePresent("Other"); }), "Inquiring about presence of undefined role [Other] /R/T");
    EXPECT_EQ(Failure([&] { context.GetRoleCount("Other"); }), "Inquiring about count of undefined role [Other] /R/T");
    EXPECT_EQ(loaded.Node().GetInputs()[1].GetRoles(), (std::vector<std::string>{"Addends", "Limit"}));
    EXPECT_EQ(Failure([&] { context.LoadOneRole("Addends"); }), "More than one Role [Addends] was found /R/T");
    EXPECT_EQ(Failure([&] { context.LoadOneRole("Nothing"); }), "Role [Nothing] was not found /R/T");
    EXPECT_EQ(Failure([&] { context.LoadOneToManyRole("Nothing"); }), "Role [Nothing] was not found /R/T");
    EXPECT_EQ(Failure([&] { context.LoadOneRole("Extra"); }),
              "In CalculatedNode [/R/T] the input does not match the role for NodeID: /R/Z and role: Extra");
    EXPECT_EQ(context.GetInputRoles().size(), 4u);
    EXPECT_TRUE(context.IsInputInRole("/R/B", "Addends"));
    EXPECT_EQ(Failure([&] { context.IsInputInRole("/R/B", "Nothing"); }),
              "There is no InputRoles value node with the name <Nothing> in the gist's xml definition for/R/T");
}

TEST(LoadFromContext, BlankAndDoubledRoles)
{
    InlineLoadContext loaded(Node("<InputRoles><One>/R/A</One><One/><Many/></InputRoles>"));
    EXPECT_EQ(Failure([&] { loaded.Context().LoadOneRole("One"); }), "More than one Role [One] was found /R/T");
    EXPECT_EQ(Failure([&] { loaded.Context().LoadZeroToManyRole("Many"); }), "Role [Many] has a blank entry /R/T");
    EXPECT_EQ(loaded.Context().GetInputsForRole("One"), (std::vector<std::string>{"/R/A", ""}));
    InlineLoadContext none(Node(""));
    EXPECT_EQ(Failure([&] { none.Context().LoadZeroToManyRole("Any"); }), "There is no <InputRoles> tag for: /R/T");
}

TEST(LoadFromContext, ConfigurationAndExtraData)
{
    InlineLoadContext loaded(Node("<Configuration><Rate>0.5</Rate><Month>1</Month><Month>2</Month><Two>a</Two>"
                                  "<Two>b</Two></Configuration><ExtraDataForFilingRoles><Total>/F/T</Total>"
                                  "</ExtraDataForFilingRoles><ManipulatedValueRoles><M>/R/M</M></ManipulatedValueRoles>"));
    qkn::LoadFromContextImpl& context = loaded.Context();
    EXPECT_EQ(context.GetConfiguration("Rate"), "0.5");
    EXPECT_EQ(context.GetConfigurationList("Month"), (std::vector<std::string>{"1", "2"}));
    std::string value = "kept";
    EXPECT_FALSE(context.GetOptionalConfiguration("Absent", value));
    EXPECT_EQ(value, "kept");
    EXPECT_EQ(Failure([&] { context.GetOptionalConfiguration("Two", value); }),
              "The Configuration value node cannot contain more than 1  <Two> nodes in /R/T");
    EXPECT_EQ(Failure([&] { context.GetConfiguration("Two"); }),
              "The Configuration value node should contain one and only one <Two> in /R/T");
    EXPECT_EQ(Failure([&] { context.GetConfigurationList("Absent"); }),
              "The Configuration value node should contain at least one <Absent> in /R/T");
    EXPECT_EQ(context.GetExtraDataForFiling("Total"), "/F/T");
    EXPECT_EQ(context.GetManipulatedValue("M"), "/R/M");
    InlineLoadContext bare(Node(""));
    EXPECT_FALSE(bare.Context().GetOptionalConfiguration("Rate", value));
    std::vector<std::string> list;
    EXPECT_FALSE(bare.Context().GetOptionalConfigurationList("Rate", list));
    EXPECT_EQ(Failure([&] { bare.Context().GetExtraDataForFiling("Total"); }),
              "There is no <ExtraDataForFilingRoles> tag for: /R/T");
}

TEST(LoadFromContext, MultiCopyOutputMappingsKeepTheLastStep)
{
    InlineLoadContext loaded(Node("<MultiCopyOutputMappings><Out>/a/b/c</Out><Whole>c</Whole><Dir>a/</Dir>"
                                  "<Out>/x/y</Out></MultiCopyOutputMappings>"));
    EXPECT_EQ(loaded.Context().GetMultiCopyOutputMapping("Out"), "c");
    EXPECT_EQ(loaded.Context().GetMultiCopyOutputMapping("Whole"), "c");
    EXPECT_EQ(loaded.Context().GetMultiCopyOutputMapping("Dir"), "");
    const auto mappings = loaded.Context().GetMultiCopyOutputMappings();
    EXPECT_EQ(mappings.at("Out"), "y");
    EXPECT_EQ(Failure([&] { loaded.Context().GetMultiCopyOutputMapping("None"); }),
              "There is no child node with the name <None> within a <MultiCopyOutputMappings> tag in the gist's xml "
              "definition for/R/T");
    InlineLoadContext bare(Node(""));
    EXPECT_EQ(Failure([&] { bare.Context().GetMultiCopyOutputMappings(); }),
              "There is no <MultiCopyOutputMappings> tag in the gist's xml definition for/R/T");
}

} // namespace
