// Gist definition texts into definitions, and the registry that keeps them.
#include "Src/QKN/CalcEngine/src/GistDefinitionParser.h"

#include "Src/QKN/CalcEngine/src/GistLibraryLoader.h"
#include "Src/QKN/CalcEngine/src/GistMgr.h"
#include "Src/QKN/CalcEngine/src/SharedLibLoader.h"
#include "System/src/ApiBus.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using qkn::GistDefinitionParser;

std::string Gist(const std::string& body, const std::string& name = "G")
{
    return "<GistDefinition><Name>" + name + "</Name><OutputType><ScalarType>Numeric</ScalarType></OutputType>" + body +
           "</GistDefinition>";
}

std::string Role(const std::string& card, const std::string& type)
{
    return "<Inputs><Role><Name>R</Name><Cardinality>" + card + "</Cardinality><Type>" + type + "</Type></Role></Inputs>";
}

std::string Failure(const std::string& text)
{
    try {
        GistDefinitionParser::GetInstance().Parse(text);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(parsed)";
}

std::string Derived(const std::string& mappings)
{
    return Gist("<DerivedGistMapping><BaseGist>Sum</BaseGist>" + mappings + "</DerivedGistMapping>", "D");
}

TEST(GistDefinitionParser, FailuresTable)
{
    struct Case {
        std::string text;
        std::string begins;
    };
    const Case cases[] = {
        {Gist(Role("one", "<ScalarType>Numeric</ScalarType>")), "Cardinality unknown [one] in Gist [G]"},
        {Gist(Role("One", "<InnerGistType/>")), "Value Type unknown:"},
        {Gist(Role("One", "")), "Unrecognized output type [] in Gist [G missing type for R]"},
        {Gist(Role("One", "<ScalarType></ScalarType>")), "Unrecognized scalar output type [] in Gist [G missing type for R]"},
        {Gist("<Inputs><Role><Name>R</Name><Type><AnyType/></Type></Role></Inputs>"), "G missing cardinality for R"},
        {"<GistDefinition><OutputType><AnyType/></OutputType></GistDefinition>", "Missing Name"},
        {Derived("<InputMappings><Input><MappedRole>Addends</MappedRole><Role>R</Role><Constant><Value baseType=\"xsd:integer\">1</Value></Constant></Input></InputMappings>"),
         "D cannot have both constant and role specified in input mapping for mapped role Addends"},
        {Derived("<InputMappings><Input><MappedRole>Addends</MappedRole></Input></InputMappings>"),
         "D must have a constant or role specified in input mapping for mapped role Addends"},
        {Gist("<Configuration><Item><Name>C</Name><Type><ScalarType>String</ScalarType></Type><Cardinality>ZeroOrOne</Cardinality></Item></Configuration>"
              "<PertinentData><VariableItems><NamePrefix>P</NamePrefix><ConfigurationCSVString>C</ConfigurationCSVString><Type><AnyType/></Type></VariableItems></PertinentData>"),
         "G uses C for variable pertinent data but C is not a required configuration."},
        {Gist("<Scenarios><Scenario><ID>S</ID><Template/></Scenario><Scenario><ID>S</ID><Template/></Scenario></Scenarios>"),
         "Duplication scenario (S) in gist G"},
        {"<GistDefinition><Name>G</Name", "Error parsing input Gist XML:\n<GistDefinition><Name>G</Name\n"},
    };
    for (const Case& c : cases) {
        std::string text = Failure(c.text);
        EXPECT_EQ(text.rfind(c.begins, 0), 0u) << c.text << "\n gave: " << text;
    }
}

TEST(GistDefinitionParser, ReadsEverySection)
{
    const char* text =
        "<Def><Name>G</Name><OutputType><MultiCopyType/></OutputType><HasSubExplanations>true</HasSubExplanations>"
        "<Inputs><Role><Name>A</Name><Cardinality>OneToMany</Cardinality><Type><ScalarType>Numeric</ScalarType></Type></Role>"
        "<Role><Name>B</Name><Cardinality>ZeroOrOne</Cardinality><Type><MultiCopyAnyType/></Type></Role></Inputs>"
        "<Configuration><Item><Name>S</Name><Type><Struct><Element><Name>E</Name><Type><ScalarType>Date</ScalarType></Type>"
        "<Cardinality>One</Cardinality></Element></Struct></Type><Cardinality>One</Cardinality></Item></Configuration>"
        "<PertinentData><Item><Name>P</Name><Type><ScalarType>String</ScalarType></Type></Item></PertinentData>"
        "<Scenarios><Scenario><ID>S1</ID><Template><Text>x</Text></Template></Scenario>"
        "<VariableScenarios><NamePrefix>V</NamePrefix><ConfigurationCSVString>S</ConfigurationCSVString></VariableScenarios></Scenarios></Def>";
    auto definition = GistDefinitionParser::GetInstance().Parse(text);
    EXPECT_EQ(definition->GetName(), "G");
    EXPECT_EQ(definition->GetOutputType(), 4u);
    EXPECT_TRUE(definition->HasSubExplanations());
    ASSERT_EQ(definition->GetInputRoles().size(), 2u);
    EXPECT_EQ(definition->FindInputRole("A").GetValueType(), 2u);
    EXPECT_EQ(definition->FindInputRole("B").GetValueType(), 4u);
    EXPECT_EQ(definition->FindInputRole("B").GetCardinality(), qkn::Cardinality::ZeroOrOne);
    const qkn::GistConfiguration& s = definition->FindConfiguration("S");
    EXPECT_EQ(s.GetType(), 4u);
    EXPECT_EQ(s.FindStructElement("E", "G").GetType(), 0u);
    EXPECT_THROW(s.FindStructElement("F", "G"), qkn::GistDefinitionException);
    EXPECT_TRUE(definition->HasScenario("S1"));
    EXPECT_EQ(definition->GetVariableScenarios().at("V"), "S");
    EXPECT_FALSE(definition->IsDerived());
    EXPECT_THROW(definition->FindConfiguration("Nope"), qkn::InvalidGistDefinitionException);

    for (const char* flag : {"True", "1", ""}) {
        auto other = GistDefinitionParser::GetInstance().Parse(
            Gist(std::string("<HasSubExplanations>") + flag + "</HasSubExplanations>"));
        EXPECT_FALSE(other->HasSubExplanations()) << flag;
    }
}

TEST(GistDefinitionParser, DerivedMappings)
{
    auto definition = GistDefinitionParser::GetInstance().Parse(Derived(
        "<InputMappings><Input><MappedRole>Addends</MappedRole><Role>R</Role></Input>"
        "<Input><MappedRole>More</MappedRole><Constant><Value baseType=\"xsd:integer\" isBlank=\"true\" id=\"k\">5</Value></Constant></Input></InputMappings>"
        "<ConfigurationMappings><Configuration><MappedName>Rate</MappedName><Constant baseType=\"xsd:complexType\"><Struct><A>1</A></Struct></Constant></Configuration>"
        "<Configuration><MappedName>Op</MappedName><Name>Mine</Name></Configuration></ConfigurationMappings>"
        "<ScenarioMappings><Scenario><ID>S</ID><MappedID>Sum</MappedID></Scenario></ScenarioMappings>"));
    const qkn::DerivedGistMapping& mapping = definition->GetDerivedGistMapping();
    EXPECT_TRUE(definition->IsDerived());
    EXPECT_EQ(mapping.baseGist, "Sum");
    ASSERT_EQ(mapping.inputMappings.size(), 1u);
    EXPECT_EQ(mapping.inputMappings[0], std::make_pair(std::string("R"), std::string("Addends")));
    ASSERT_EQ(mapping.constantInputs.size(), 1u);
    EXPECT_EQ(mapping.constantInputs[0].valueType, 2);
    EXPECT_TRUE(mapping.constantInputs[0].blank);
    EXPECT_EQ(mapping.constantInputs[0].id, "k");
    ASSERT_EQ(mapping.constantConfigurations.size(), 1u);
    EXPECT_EQ(mapping.constantConfigurations[0].valueType, 4);
    EXPECT_EQ(mapping.constantConfigurations[0].valueText, "<Struct><A>1</A></Struct>");
    EXPECT_EQ(mapping.configurationMappings[0], std::make_pair(std::string("Mine"), std::string("Op")));
    EXPECT_EQ(mapping.scenarioMappings[0], std::make_pair(std::string("S"), std::string("Sum")));
}

TEST(GistDefinitionRegistry, AddsFindsAndRefuses)
{
    qkn::GistDefinitionRegistry registry;
    const GistDefinitionParser& parser = GistDefinitionParser::GetInstance();
    qkn::LoadBaseGistDefinition(Gist("", "Sum"), parser, registry);
    qkn::LoadDerivedGistDefinition(Derived(""), parser, registry);
    EXPECT_EQ(registry.GetDefinition("Sum").GetName(), "Sum");
    EXPECT_EQ(registry.GetBaseDefinition("D", "Sum").GetName(), "Sum");

    auto message = [](const std::function<void()>& run) {
        try {
            run();
        } catch (const qkn::GistDefinitionException& e) {
            return std::string(e.what());
        }
        return std::string("(nothing thrown)");
    };
    EXPECT_EQ(message([&] { qkn::LoadBaseGistDefinition(Gist("", "Sum"), parser, registry); }),
              "Duplicate gist definition for Sum");
    EXPECT_EQ(message([&] { qkn::LoadBaseGistDefinition(Derived(""), parser, registry); }), "Expected D to be a base gist");
    EXPECT_EQ(message([&] { qkn::LoadDerivedGistDefinition(Gist("", "X"), parser, registry); }),
              "Expected X to be a derived gist");
    EXPECT_EQ(message([&] { registry.GetDefinition(""); }), "Missing GIST definition for []");
    EXPECT_EQ(message([&] { registry.GetBaseDefinition("D", "Nope"); }), "Derived gist D has unknown base gist Nope");
    EXPECT_EQ(registry.Size(), 2u);
    EXPECT_NO_THROW(registry.ValidateAll());
    qkn::LoadDerivedGistDefinition(
        Gist("<DerivedGistMapping><BaseGist>Nope</BaseGist></DerivedGistMapping>", "E"), parser, registry);
    EXPECT_EQ(message([&] { registry.ValidateAll(); }), "Derived gist E has unknown base gist Nope");
}

class ProviderScope {
public:
    explicit ProviderScope(qkn::SharedLibFilenameProvider* provider)
    {
        Velanor::Osk::Vmo::ApiBus::Register<qkn::SharedLibFilenameProvider>(provider);
    }
    ~ProviderScope() { Velanor::Osk::Vmo::ApiBus::Unregister<qkn::SharedLibFilenameProvider>(); }
};

class LibraryPath : public qkn::SharedLibFilenameProvider {
public:
    std::string GetFilename() override { return FV_GIST_LIB; }
};

// Every definition our library offers parses, and none is cut short without a coded failure.
TEST(GistDefinitionRegistry, OurLibrarysDefinitionsParseAndTruncationsFailCleanly)
{
    LibraryPath path;
    ProviderScope scope(&path);
    qkn::GistMgr& mgr = qkn::GistMgr::GetInstance();
    mgr.LoadGistLibrary();
    qkn::GistDefinitionRegistry registry;
    const GistDefinitionParser& parser = GistDefinitionParser::GetInstance();
    int32_t count = mgr.GetNumberOfGists();
    EXPECT_EQ(count, 8);
    for (int32_t i = 0; i < count; ++i) {
        std::string text = mgr.GetGistDefinition(i);
        ASSERT_NO_THROW(qkn::LoadBaseGistDefinition(text, parser, registry)) << text;
        for (size_t cut = 0; cut < text.size(); ++cut) {
            try {
                parser.Parse(text.substr(0, cut));
                ADD_FAILURE() << "parsed at " << cut;
            } catch (const qkn::CalcException&) {
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()).rfind("Error parsing input Gist XML:", 0), 0u);
            }
        }
    }
    EXPECT_EQ(registry.GetDefinition("Compare").FindConfiguration("Operator").GetType(), 1u);
    EXPECT_EQ(registry.GetDefinition("Sum").FindInputRole("Addends").GetValueType(), 6u);
}

} // namespace
