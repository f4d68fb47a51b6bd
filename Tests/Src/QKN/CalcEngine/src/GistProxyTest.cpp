// The gist proxy against our own gist library: loading a node's use of a
// gist, its configuration records, validation and calculation.
#include "Src/QKN/CalcEngine/src/GistProxy.h"

#include "Src/QKN/CalcEngine/src/CalcInputData.h"
#include "Src/QKN/CalcEngine/src/CalcStatics.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTemplate.h"
#include "Src/QKN/CalcEngine/src/GistDefinition.h"
#include "Src/QKN/CalcEngine/src/GistDefinitionParser.h"
#include "Src/QKN/CalcEngine/src/GistLibraryLoader.h"
#include "Src/QKN/CalcEngine/src/GistRecords.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/SharedLibLoader.h"
#include "System/src/ApiBus.h"
#include "Tests/Fixtures/Qkn/LoadContextBuilder.h"
#include "Tests/Interface/Support/RecordingLogger.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>

namespace {

namespace Vmo = Velanor::Osk::Vmo;

class FixedProvider : public qkn::SharedLibFilenameProvider {
public:
    explicit FixedProvider(std::string path) : mPath(std::move(path)) {}
    std::string GetFilename() override { return mPath; }

private:
    std::string mPath;
};

std::string Failure(const std::function<void()>& run)
{
    try {
        run();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no failure)";
}

class GistProxyTest : public ::testing::Test {
protected:
    GistProxyTest() : mProvider(FV_GIST_TEST_LIB)
    {
        mPreviousLogger = Vmo::ApiBus::Unregister<Vmo::Logging::ILogger>();
        Vmo::ApiBus::Register<Vmo::Logging::ILogger>(&mLogger);
        Vmo::ApiBus::Register<qkn::SharedLibFilenameProvider>(&mProvider);
        qkn::GistMgr& gists = qkn::GistMgr::GetInstance();
        gists.LoadGistLibrary();
        for (int32_t i = 0; i < gists.GetNumberOfGists(); ++i)
            qkn::LoadBaseGistDefinition(gists.GetGistDefinition(i), qkn::GistDefinitionParser::GetInstance(),
                                        mRegistry);
    }
    ~GistProxyTest() override
    {
        Vmo::ApiBus::Unregister<qkn::SharedLibFilenameProvider>();
        Vmo::ApiBus::Unregister<Vmo::Logging::ILogger>();
        if (mPreviousLogger != nullptr)
            Vmo::ApiBus::Register<Vmo::Logging::ILogger>(mPreviousLogger);
    }

    static std::string Node(const std::string& gist, const std::string& content, const std::string& inputs)
    {
        return "<CalculatedNode name=\"/R/T\"><Inputs>" + inputs + "</Inputs><Gist><" + gist + ">" + content + "</" +
               gist + "></Gist></CalculatedNode>";
    }

    fvtest::RecordingLogger mLogger;
    FixedProvider mProvider;
    Vmo::Logging::ILogger* mPreviousLogger = nullptr;
    qkn::GistDefinitionRegistry mRegistry;
};

TEST_F(GistProxyTest, SumOverTwoInputsCarriesTheEstimatedMark)
{
    qkn::test::InlineLoadContext loaded(
        Node("Sum", "<InputRoles><Addends>/R/A</Addends><Addends>/R/B</Addends></InputRoles>",
             "<Input>/R/A</Input><Input>/R/B</Input>"),
        &mRegistry);
    qkn::GistProxy proxy("Sum");
    proxy.Load(loaded.Context());
    EXPECT_EQ(proxy.GetOutputType(), qkn::NUMERIC_TYPE);
    ASSERT_NE(proxy.GetGistDefinition(), nullptr);
    auto input = [](const std::string& id, const char* amount, bool estimated) {
        auto value = std::make_shared<qkn::NumericValue>(std::string(amount), 2);
        value->SetEstimated(estimated);
        return std::make_shared<qkn::InputNodeDataImpl>(id, "Addends", value, qkn::INPUT_NODE,
                                                        qkn::InputNodeData::MultiCopyKeys{}, false);
    };
    for (const bool estimated : {false, true}) {
        qkn::CalcInputDataImpl data({input("/R/A", "100.00", false), input("/R/B", "23.45", estimated)});
        qkn::ValuePtr result;
        proxy.Calculate(result, "/R/T", data, {}, nullptr);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->ToString(), "123.45");
        EXPECT_EQ(result->IsEstimated(), estimated);
    }
    auto last = reinterpret_cast<const char* (*)()>(
        dlsym(dlopen(FV_GIST_TEST_LIB, RTLD_NOW | RTLD_NOLOAD), "FvGist_LastRequest"));
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(last(), "node=/R/T; gist=Sum; explain=0; inputs=Addends:/R/A:3, Addends:/R/B:3");
    qkn::ValuePtr value;
    proxy.CreateRoleValue(value, "Addends");
    EXPECT_TRUE(value && value->IsBlank());
    EXPECT_EQ(Failure([&] { proxy.CreateRoleValue(value, "Rate"); }),
              "The Gist: Sumdoes not know about the role : Rate");
}

TEST_F(GistProxyTest, ConfigurationIsCheckedAgainstTheDefinition)
{
    const std::string base = "<InputRoles><Base>/R/A</Base></InputRoles>";
    qkn::test::InlineLoadContext twice(
        Node("Percentage", base + "<Configuration><Rate>0.5</Rate><Rate>0.6</Rate></Configuration>", "<Input>/R/A</Input>"),
        &mRegistry);
    qkn::GistProxy percentage("Percentage");
    EXPECT_EQ(Failure([&] { percentage.Load(twice.Context()); }), "Percentage must have exactly one Rate");

    qkn::test::InlineLoadContext good(
        Node("Percentage", base + "<Configuration><Rate>0.5</Rate></Configuration>", "<Input>/R/A</Input>"), &mRegistry);
    qkn::GistProxy loaded("Percentage");
    loaded.Load(good.Context());
    ASSERT_EQ(loaded.GetConfigurationCount(), 1);
    EXPECT_STREQ(loaded.GetConfigurationEntries()[0].name, "Rate");

    const std::string compare = "<InputRoles><Left>/R/A</Left><Right>/R/B</Right></InputRoles>";
    qkn::test::InlineLoadContext blank(
        Node("Compare", compare + "<Configuration><Operator>GT</Operator><Tolerance/></Configuration>",
             "<Input>/R/A</Input><Input>/R/B</Input>"),
        &mRegistry);
    qkn::GistProxy blankTolerance("Compare");
    EXPECT_EQ(Failure([&] { blankTolerance.Load(blank.Context()); }),
              "Tolerance contains a blank element within gist Compare");
    qkn::test::InlineLoadContext badOperator(
        Node("Compare", compare + "<Configuration><Operator>XX</Operator><Tolerance>1</Tolerance></Configuration>",
             "<Input>/R/A</Input><Input>/R/B</Input>"),
        &mRegistry);
    qkn::GistProxy refused("Compare");
    EXPECT_EQ(Failure([&] { refused.Load(badOperator.Context()); }).find("Gist [Compare] of node [/R/T]"), 0u);
    qkn::test::InlineLoadContext ordered(
        Node("Compare", compare + "<Configuration><Tolerance>1</Tolerance><Operator>GT</Operator></Configuration>",
             "<Input>/R/A</Input><Input>/R/B</Input>"),
        &mRegistry);
    qkn::GistProxy both("Compare");
    both.Load(ordered.Context());
    ASSERT_EQ(both.GetConfigurationCount(), 2);
    EXPECT_STREQ(both.GetConfigurationEntries()[0].name, "Operator");
    EXPECT_STREQ(both.GetConfigurationEntries()[1].name, "Tolerance");
}

TEST_F(GistProxyTest, ScalarItemsComeBeforeStructItemsEachInNameOrder)
{
    const std::string definition =
        "<GistDefinition><Name>Mixed</Name><OutputType><ScalarType>Numeric</ScalarType></OutputType><Inputs/>"
        "<Configuration>"
        "<Item><Name>Zeta</Name><Type><ScalarType>Numeric</ScalarType></Type><Cardinality>One</Cardinality></Item>"
        "<Item><Name>Brackets</Name><Type><Struct><Element><Name>Limit</Name><Type><ScalarType>Numeric</ScalarType>"
        "</Type><Cardinality>One</Cardinality></Element></Struct></Type><Cardinality>ZeroToMany</Cardinality></Item>"
        "<Item><Name>Alpha</Name><Type><ScalarType>String</ScalarType></Type><Cardinality>ZeroOrOne</Cardinality></Item>"
        "<Item><Name>Months</Name><Type><ScalarType>Numeric</ScalarType></Type><Cardinality>OneToMany</Cardinality>"
        "</Item><Item><Name>Absent</Name><Type><ScalarType>Numeric</ScalarType></Type>"
        "<Cardinality>ZeroOrOne</Cardinality></Item></Configuration></GistDefinition>";
    qkn::LoadBaseGistDefinition(definition, qkn::GistDefinitionParser::GetInstance(), mRegistry);
    qkn::test::InlineLoadContext loaded(
        Node("Mixed",
             "<InputRoles/><Configuration><Zeta>1</Zeta><Alpha>/R/X</Alpha><Months>1</Months><Months>2</Months>"
             "<Months>3</Months></Configuration>",
             "<Input>/R/A</Input>"),
        &mRegistry);
    qkn::GistProxy proxy("Mixed");
    // Our library knows no such gist and refuses it once the records are built.
    EXPECT_EQ(Failure([&] { proxy.Load(loaded.Context()); }), "Unknown gist [Mixed] used by node [/R/T]");
    ASSERT_EQ(proxy.GetConfigurationCount(), 4);
    const GistConfigEntry* entries = proxy.GetConfigurationEntries();
    EXPECT_STREQ(entries[0].name, "Alpha");
    EXPECT_STREQ(entries[1].name, "Zeta");
    EXPECT_STREQ(entries[2].name, "Brackets");
    EXPECT_STREQ(entries[3].name, "Months");
    qkn::CalcInputDataImpl data({});
    data.SetGistConfiguration(proxy.GetConfigurationCount(), entries);
    EXPECT_EQ(data.GetStringConfiguration("Alpha").ToString(), "/R/X");
    EXPECT_TRUE(data.GetStructConfiguration("Brackets").GetElements().empty());
    EXPECT_EQ(data.GetStructConfigurationNumerics("Months").size(), 3u);
}

TEST_F(GistProxyTest, AnItemNameIsAPathBelowTheConfiguration)
{
    const std::string definition =
        "<GistDefinition><Name>Nested</Name><OutputType><ScalarType>Numeric</ScalarType></OutputType><Inputs/>"
        "<Configuration><Item><Name>Set/Rate</Name><Type><ScalarType>Numeric</ScalarType></Type>"
        "<Cardinality>OneToMany</Cardinality></Item></Configuration></GistDefinition>";
    qkn::LoadBaseGistDefinition(definition, qkn::GistDefinitionParser::GetInstance(), mRegistry);
    qkn::test::InlineLoadContext loaded(
        Node("Nested", "<InputRoles/><Configuration><Rate>9</Rate><Set><Rate>1</Rate><Rate>2</Rate></Set></Configuration>",
             "<Input>/R/A</Input>"),
        &mRegistry);
    qkn::GistProxy proxy("Nested");
    EXPECT_EQ(Failure([&] { proxy.Load(loaded.Context()); }), "Unknown gist [Nested] used by node [/R/T]");
    ASSERT_EQ(proxy.GetConfigurationCount(), 1);
    qkn::CalcInputDataImpl data({});
    data.SetGistConfiguration(proxy.GetConfigurationCount(), proxy.GetConfigurationEntries());
    EXPECT_EQ(data.GetStructConfigurationNumerics("Set/Rate").size(), 2u);
}

TEST_F(GistProxyTest, ScenarioTemplates)
{
    qkn::GistProxy proxy("Sum");
    EXPECT_EQ(*proxy.GetExplanationTemplateText("OVERRIDDEN"), qkn::GistProxy::OverriddenTemplate());
    EXPECT_EQ(Failure([&] { proxy.GetExplanationTemplate("Sum"); }), "The Gist does not have a GistDefinition");
    qkn::test::InlineLoadContext loaded(Node("Sum", "<InputRoles/>", "<Input>/R/A</Input>"), &mRegistry);
    proxy.Load(loaded.Context());
    EXPECT_NE(proxy.GetExplanationTemplateText("Sum")->find("The sum of the amounts."), std::string::npos);
    // The template itself, built from the scenario's text.
    EXPECT_EQ(proxy.GetExplanationTemplate("Sum"), &qkn::explanation::SharedTemplateFor(*proxy.GetExplanationTemplateText("Sum")));
    EXPECT_EQ(proxy.GetExplanationTemplate("ERROR_IN_CALCULATION"), &qkn::ErrorInCalculationTemplate());
    EXPECT_EQ(*proxy.GetExplanationTemplateText("Unknown"), qkn::GistProxy::FallbackTemplate());
    EXPECT_EQ(*proxy.GetExplanationTemplateText("ERROR_IN_CALCULATION"), qkn::GistProxy::ErrorTemplate());
}

} // namespace
