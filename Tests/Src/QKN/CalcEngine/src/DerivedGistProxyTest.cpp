// Derived gists over our gist library: their validation against the base
// gists, the base node XML with its macros, the derived load context, and
// calculations through the base gist, the sample form set's two among them.
#include "Src/QKN/CalcEngine/src/DerivedGistProxy.h"

#include "Src/QKN/CalcEngine/src/CalcEngineSettings.h"
#include "Src/QKN/CalcEngine/src/CalcInputData.h"
#include "Src/QKN/CalcEngine/src/CalcTracer.h"
#include "Src/QKN/CalcEngine/src/DataModel.h"
#include "Src/QKN/CalcEngine/src/DerivedLoadFromContext.h"
#include "Src/QKN/CalcEngine/src/GistDefinitionParser.h"
#include "Src/QKN/CalcEngine/src/GistLibraryLoader.h"
#include "Src/QKN/CalcEngine/src/Node.h"
#include "Src/QKN/CalcEngine/src/NodeSet.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"
#include "Src/QKN/CalcEngine/src/SharedLibLoader.h"
#include "Src/QKN/CalcEngine/src/Versioning.h"
#include "System/src/ApiBus.h"
#include "Tests/Fixtures/Qkn/CalcGraphBuilder.h"
#include "Tests/Fixtures/Qkn/ElementTypesBuilder.h"
#include "Tests/Fixtures/Qkn/LoadContextBuilder.h"
#include "Tests/Interface/Support/RecordingLogger.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <dlfcn.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace {

namespace Vmo = Velanor::Osk::Vmo;

// Answers with the library path fixed at build time by FV_GIST_TEST_LIB. LastRequest opens the
// same macro's path, so the engine and the checks on the recorded request speak to one loaded
// library; change both together.
class FixedProvider : public qkn::SharedLibFilenameProvider {
public:
    std::string GetFilename() override { return FV_GIST_TEST_LIB; }
};

// Turns the outcome of an action into text, so one string comparison can check a failure's message
// or its absence. Only exceptions derived from std::exception are caught; anything else leaves the
// helper and ends the test.
std::string Failure(const std::function<void()>& run)
{
    try {
        run();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no failure)";
}

// Opened in binary so the text reaches the parser byte for byte. A file that cannot be opened
// gives an empty string and no error here, so a wrong name shows up later, in the caller.
std::string ReadSample(const std::string& name)
{
    std::ifstream in(std::string(FV_SAMPLE_QKN_DIR) + "/" + name + ".xml", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The type argument is the markup inside the Type element, not a type's name, so a case can pass
// another element such as AnyType. Nothing is escaped: all three arguments must already be valid
// XML text.
std::string NumericRole(const std::string& name, const std::string& cardinality, const std::string& type = "<ScalarType>Numeric</ScalarType>")
{
    return "<Role><Name>" + name + "</Name><Cardinality>" + cardinality + "</Cardinality><Type>" + type +
           "</Type></Role>";
}

// A derived gist's text: its roles, pertinent data and scenarios, then its mapping's parts.
struct DerivedText {
    // The defaults together form a definition that validates as it stands, which is the first case
    // of the validation test. Each test changes just the parts it is about, and parts that refer
    // to each other must be changed together.
    std::string name = "D";
    std::string base = "Percentage";
    std::string roles = NumericRole("Wages", "One");
    std::string configuration;
    std::string pertinent;
    // The ID here must be the one named in scenarioMappings below, which ties it to a scenario of
    // the base gist.
    std::string scenarios = "<Scenario><ID>Mine</ID><Template><Text>x</Text></Template></Scenario>";
    // MappedRole names the role in the base gist and Role the one in this gist. An input may
    // instead carry a Constant, which feeds the base role without any input of the node.
    std::string inputs = "<Input><MappedRole>Base</MappedRole><Role>Wages</Role></Input>";
    // The declared type is checked but the value is passed on as text: 0.5 under xsd:integer
    // validates, while the same value under xsd:decimal is refused in the validation cases.
    std::string configurations =
        "<Configuration><MappedName>Rate</MappedName><Constant baseType=\"xsd:integer\">0.5</Constant></Configuration>";
    std::string pertinentMappings;
    std::string scenarioMappings = "<Scenario><ID>Mine</ID><MappedID>Percentage</MappedID></Scenario>";

    // Joins the parts unescaped, so each member must hold well-formed XML. An empty member still
    // leaves its enclosing element, for example an empty Configuration, rather than dropping it.
    std::string Text() const
    {
        return "<GistDefinition><Name>" + name + "</Name><OutputType><ScalarType>Numeric</ScalarType></OutputType>"
               "<Inputs>" + roles + "</Inputs><Configuration>" + configuration + "</Configuration><PertinentData>" +
               pertinent + "</PertinentData><Scenarios>" + scenarios + "</Scenarios><DerivedGistMapping><BaseGist>" +
               base + "</BaseGist><InputMappings>" + inputs + "</InputMappings><ConfigurationMappings>" +
               configurations + "</ConfigurationMappings><PertinentDataMappings>" + pertinentMappings +
               "</PertinentDataMappings><ScenarioMappings>" + scenarioMappings +
               "</ScenarioMappings></DerivedGistMapping></GistDefinition>";
    }
};

class DerivedGistTest : public ::testing::Test {
protected:
    // Puts this fixture's logger and library provider on the bus before the gist library is
    // loaded, so the file name is available by then. The definitions' texts are then copied out
    // once, and the registry is built from those copies.
    DerivedGistTest()
    {
        // The bus hands back the logger it held, possibly null. It is kept so that the destructor
        // can restore it for tests outside this fixture.
        mPreviousLogger = Vmo::ApiBus::Unregister<Vmo::Logging::ILogger>();
        Vmo::ApiBus::Register<Vmo::Logging::ILogger>(&mLogger);
        Vmo::ApiBus::Register<qkn::SharedLibFilenameProvider>(&mProvider);
        // The manager is a process-wide instance shared by all the tests, whereas the registry
        // filled by Reset belongs to one fixture. Derived gists are added to the registry alone
        // and so do not leak into the next test.
        qkn::GistMgr& gists = qkn::GistMgr::GetInstance();
        gists.LoadGistLibrary();
        mBaseTexts.clear();
        for (int32_t i = 0; i < gists.GetNumberOfGists(); ++i)
            mBaseTexts.push_back(gists.GetGistDefinition(i));
        Reset();
    }
    // The bus was given the addresses of members of this fixture, and members are destroyed after
    // this body has run. Both must therefore be taken off here, before the earlier logger goes
    // back.
    ~DerivedGistTest() override
    {
        Vmo::ApiBus::Unregister<qkn::SharedLibFilenameProvider>();
        Vmo::ApiBus::Unregister<Vmo::Logging::ILogger>();
        if (mPreviousLogger != nullptr)
            Vmo::ApiBus::Register<Vmo::Logging::ILogger>(mPreviousLogger);
    }

    // A registry of our library's definitions only.
    void Reset()
    {
        // Assigning a new registry destroys the previous one with its definitions. References from
        // GetDefinition and load contexts built on the old pointer must not be used after this.
        mRegistry = std::make_unique<qkn::GistDefinitionRegistry>();
        for (const std::string& text : mBaseTexts)
            qkn::LoadBaseGistDefinition(text, qkn::GistDefinitionParser::GetInstance(), *mRegistry);
    }

    // Registers the definition without checking it against its base: a gist may be added before
    // the base it names, and even a cycle gets through. Those checks come with ValidateAll.
    void AddDerived(const std::string& text)
    {
        qkn::LoadDerivedGistDefinition(text, qkn::GistDefinitionParser::GetInstance(), *mRegistry);
    }

    // The derived texts registered over a fresh registry, then every definition checked.
    std::string Validation(const std::vector<std::string>& texts)
    {
        // The cases reuse the name D, so each starts from a registry without the definitions of
        // the one before.
        Reset();
        // Registering and checking both run inside Failure, so the returned text can come from
        // either step.
        return Failure([&] {
            for (const std::string& text : texts)
                AddDerived(text);
            // Runs once everything is registered, because a list may name a derived gist ahead of
            // its base, as the pair A over B does.
            mRegistry->ValidateAll();
        });
    }

    // The node is always called /R/T. That is where the path in the expected messages, and in the
    // ids made for constant inputs, comes from.
    static std::string Node(const std::string& gist, const std::string& content, const std::string& inputs)
    {
        return "<CalculatedNode name=\"/R/T\"><Inputs>" + inputs + "</Inputs><Gist><" + gist + ">" + content + "</" +
               gist + "></Gist></CalculatedNode>";
    }

    // Asks the gist library which request it last received. RTLD_NOLOAD makes dlopen return the
    // copy already in the process and never load a new one, so the function reads the state left
    // by the engine's own call. If the symbol is not found, the fallback text makes the comparison
    // fail readably.
    static std::string LastRequest()
    {
        auto last = reinterpret_cast<const char* (*)()>(
            dlsym(dlopen(FV_GIST_TEST_LIB, RTLD_NOW | RTLD_NOLOAD), "FvGist_LastRequest"));
        return last != nullptr ? last() : "(no library)";
    }

    // Callers pass the role as the derived gist names it. The proxy has to translate it, which the
    // tests see in the recorded request: Wages goes in and Base comes out.
    static qkn::InputNodeDataPtr Input(const std::string& id, const std::string& role, const std::string& amount)
    {
        return std::make_shared<qkn::InputNodeDataImpl>(id, role, std::make_shared<qkn::NumericValue>(amount, 2),
                                                        qkn::INPUT_NODE, qkn::InputNodeData::MultiCopyKeys{}, false);
    }

    // Registered by address, like the provider below, so it has to live as long as the
    // registration does.
    fvtest::RecordingLogger mLogger;
    FixedProvider mProvider;
    // Null when no logger was registered before the fixture; the destructor then restores nothing.
    Vmo::Logging::ILogger* mPreviousLogger = nullptr;
    // The base definitions as text, which lets Reset build a clean registry as often as needed
    // without going back to the library.
    std::vector<std::string> mBaseTexts;
    // Load contexts receive this as a raw pointer, so the registry must outlive each context built
    // on it.
    std::unique_ptr<qkn::GistDefinitionRegistry> mRegistry;
};

TEST_F(DerivedGistTest, ValidationAgainstOurLibrarysGists)
{
    using Edit = std::function<void(DerivedText&)>;
    // Each entry edits a fresh default definition and gives the exact message expected, so the
    // edit is the only difference from a definition that passes.
    const std::pair<Edit, std::string> cases[] = {
        {[](DerivedText&) {}, "(no failure)"},
        {[](DerivedText& d) { d.base = "D"; }, "Derived gist D is part of an inheritance cycle between D and D"},
        {[](DerivedText& d) { d.roles = NumericRole("Wages", "One", "<AnyType/>"); },
         "Role Wages of type Any in derived gist D is not compatible with role Base of type Numeric in base gist "
         "Percentage"},
        {[](DerivedText& d) {
             // Both roles are declared properly; the fault lies in the mapping, since Base takes a
             // single input and two roles now feed it.
             d.roles += NumericRole("Tips", "One");
             d.inputs += "<Input><MappedRole>Base</MappedRole><Role>Tips</Role></Input>";
         },
         "Too many inputs mapped to role Base in derived gist D"},
        {[](DerivedText& d) { d.roles = NumericRole("Wages", "ZeroOrOne"); },
         "Derived gist D may not map to required input role Base in base gist Percentage"},
        {[](DerivedText& d) {
             // The same optional role as in the case before, but Base is now fed by a constant.
             // That satisfies the required base role whether or not a node supplies Wages, and
             // leaving Wages unmapped is accepted.
             d.roles = NumericRole("Wages", "ZeroOrOne");
             d.inputs = "<Input><MappedRole>Base</MappedRole><Constant><Value baseType=\"xsd:decimal\">100.00</Value>"
                        "</Constant></Input>";
         },
         "(no failure)"},
        {[](DerivedText& d) {
             // Decimal is accepted for a constant input, as in the case above, but not for a
             // constant configuration value.
             d.configurations = "<Configuration><MappedName>Rate</MappedName><Constant baseType=\"xsd:decimal\">0.5"
                                "</Constant></Configuration>";
         },
         "Unknown type for constant configuration value in derived gist D (mapped to configuration Rate in base gist "
         "Percentage"},
        {[](DerivedText& d) {
             // Moves to Sum for its pertinent data item AddendCount. Roles, inputs, configurations
             // and scenarios have to follow the new base, or one of them could fail in place of
             // the doubled mapping this case is about.
             d.base = "Sum";
             d.roles = NumericRole("Amounts", "ZeroToMany");
             d.inputs = "<Input><MappedRole>Addends</MappedRole><Role>Amounts</Role></Input>";
             d.configurations.clear();
             d.pertinent = "<Item><Name>Count</Name><Type><ScalarType>Numeric</ScalarType></Type></Item>";
             // One mapping written twice: Count would be filled from two base items, even though
             // both are the same one.
             d.pertinentMappings = "<PertinentData><Name>Count</Name><MappedName>AddendCount</MappedName></PertinentData>"
                                   "<PertinentData><Name>Count</Name><MappedName>AddendCount</MappedName></PertinentData>";
             d.scenarioMappings = "<Scenario><ID>Mine</ID><MappedID>Sum</MappedID></Scenario>";
         },
         "Pertinent data Count in derived gist D has more than one pertinent data from base gist Sum mapped to it"},
    };
    for (const auto& [edit, expected] : cases) {
        DerivedText text;
        edit(text);
        EXPECT_EQ(Validation({text.Text()}), expected) << text.Text();
    }

    // A -> B -> A fails when A is reached again.
    DerivedText a, b;
    // Only names and bases are set, so a still maps a role Base that B does not have. The expected
    // message is nevertheless the cycle's, so the cycle must be found before that mapping is
    // looked at.
    a.name = "A";
    a.base = "B";
    b.name = "B";
    b.base = "A";
    EXPECT_EQ(Validation({a.Text(), b.Text()}), "Derived gist A is part of an inheritance cycle between A and B");
    // A -> B -> Percentage is a chain that ends at a base gist.
    b.base = "Percentage";
    // The base of A is now B, so its mappings must use B's names: role Wages and scenario Mine.
    // The Rate constant goes because B declares no configuration of its own; it sets Percentage's
    // Rate itself.
    a.inputs = "<Input><MappedRole>Wages</MappedRole><Role>Wages</Role></Input>";
    a.configurations.clear();
    a.scenarioMappings = "<Scenario><ID>Mine</ID><MappedID>Mine</MappedID></Scenario>";
    EXPECT_EQ(Validation({a.Text(), b.Text()}), "(no failure)");
}

TEST_F(DerivedGistTest, TheSampleGistsLoadAndValidate)
{
    EXPECT_EQ(Validation({ReadSample("SocialSecurityTaxDue"), ReadSample("MedicareTaxDue")}), "(no failure)");
    const qkn::GistDefinition& social = mRegistry->GetDefinition("SocialSecurityTaxDue");
    ASSERT_TRUE(social.IsDerived());
    // The lookups below are keyed by the base gist's names and answer in the derived gist's: Base
    // gives Wages, and scenario Percentage gives SocialSecurityTaxDue.
    const qkn::DerivedGistMapping& mapping = social.GetDerivedGistMapping();
    EXPECT_EQ(mapping.GetBaseGistName(), "Percentage");
    EXPECT_EQ(mapping.GetDerivedInputRolesFor("Base"), std::vector<std::string>{"Wages"});
    std::string rate, scenario;
    ASSERT_TRUE(mapping.GetConstantConfigurationFor("Rate", rate));
    EXPECT_EQ(rate, "0.062");
    ASSERT_TRUE(mapping.FindDerivedScenarioFor("Percentage", scenario));
    EXPECT_EQ(scenario, "SocialSecurityTaxDue");
    // Reuses rate, which still holds the other gist's value; the assertion stops the test if the
    // lookup did not fill it.
    ASSERT_TRUE(mRegistry->GetDefinition("MedicareTaxDue").GetDerivedGistMapping().GetConstantConfigurationFor("Rate", rate));
    EXPECT_EQ(rate, "0.0145");
}

// Records what a calculation explains, through the plain receiver interface.
class Receiver : public qkn::GistExplanationReceiver {
public:
    // Answering true is what appears as explain=1 in the recorded request. A calculation given no
    // receiver shows explain=0.
    bool WantsExplanation() const override { return true; }
    // Overwrites, so the member ends with the last id set, after any renaming by the proxies.
    void SetScenario(const std::string& id) override { scenario = id; }
    void SetExplanationSkipTo(const std::string&) override {}
    void AddPertinentData(const std::string& key, const std::string& value) override
    {
        pertinent += key + "=" + value + ";";
    }
    std::string scenario;
    std::string pertinent;
};

TEST_F(DerivedGistTest, TheSampleGistsCalculateThroughPercentage)
{
    // Bases first, then both derived gists, then the check, so that loading below works on
    // validated definitions.
    Reset();
    AddDerived(ReadSample("SocialSecurityTaxDue"));
    AddDerived(ReadSample("MedicareTaxDue"));
    mRegistry->ValidateAll();
    struct Case {
        std::string gist;
        std::string expected;
    };
    // 52,345.00 x 0.062 = 3,245.39 exactly, while 52,345.00 x 0.0145 = 759.0025, which rounds to
    // 759.00.
    for (const Case& c : {Case{"SocialSecurityTaxDue", "3245.39"}, Case{"MedicareTaxDue", "759.00"}}) {
        qkn::test::InlineLoadContext loaded(
            Node(c.gist, "<InputRoles><Wages>/R/SSWAGES</Wages></InputRoles>", "<Input>/R/SSWAGES</Input>"),
            mRegistry.get());
        // The proxy starts with just a name. Load finds the definition through the context's
        // registry and creates the base proxy that the checks below look at.
        qkn::DerivedGistProxy proxy(c.gist);
        proxy.Load(loaded.Context());
        EXPECT_EQ(proxy.GetName(), c.gist);
        ASSERT_NE(proxy.GetBaseProxy(), nullptr);
        EXPECT_EQ(proxy.GetBaseProxy()->GetName(), "Percentage");
        EXPECT_EQ(proxy.GetOutputType(), qkn::NUMERIC_TYPE);

        qkn::CalcInputDataImpl data({Input("/R/SSWAGES", "Wages", "52345.00")});
        qkn::ValuePtr result;
        Receiver receiver;
        proxy.Calculate(result, "/R/T", data, {}, &receiver);
        ASSERT_TRUE(result);
        EXPECT_EQ(qkn::CentsRounder().Round(result)->ToString(), c.expected) << c.gist;
        // The library sees the base gist's name and role, while the node and the input keep their
        // own ids.
        EXPECT_EQ(LastRequest(), "node=/R/T; gist=Percentage; explain=1; inputs=Base:/R/SSWAGES:3");
        // The base gist's scenario comes back under the derived gist's own id.
        EXPECT_EQ(receiver.scenario, c.gist);

        pugi::xml_document base;
        // Built again into a separate document so the translation itself can be compared. The node
        // gives no configuration: the Rate element comes from the constant in the derived
        // definition.
        proxy.BuildBaseNodeXml(base, loaded.Context());
        std::ostringstream xml;
        // Raw output without a declaration adds no whitespace or header, which the exact string
        // comparison depends on.
        base.save(xml, "", pugi::format_raw | pugi::format_no_declaration);
        EXPECT_EQ(xml.str(), "<Percentage><InputRoles><Base>/R/SSWAGES</Base></InputRoles><Configuration><Rate>" +
                                 std::string(c.gist == "MedicareTaxDue" ? "0.0145" : "0.062") +
                                 "</Rate></Configuration></Percentage>");
    }
}

TEST_F(DerivedGistTest, RepeatedRoleElementsAndConstantsReachTheBaseInOrder)
{
    DerivedText text;
    // Addends takes many inputs, so a role that repeats and a constant can both feed it. The
    // mapping lists the role first, and the constant must stay behind it in the XML and in the
    // request.
    text.base = "Sum";
    text.roles = NumericRole("Amounts", "ZeroToMany");
    text.inputs = "<Input><MappedRole>Addends</MappedRole><Role>Amounts</Role></Input>"
                  "<Input><MappedRole>Addends</MappedRole><Constant><Value baseType=\"xsd:decimal\" id=\"k\">1.00</Value>"
                  "</Constant></Input>";
    text.configurations.clear();
    text.scenarioMappings = "<Scenario><ID>Mine</ID><MappedID>Sum</MappedID></Scenario>";
    ASSERT_EQ(Validation({text.Text()}), "(no failure)");
    // The Other element is no part of the roles or configuration; it is there to show that further
    // content of the gist element is carried over with its attributes and children.
    qkn::test::InlineLoadContext loaded(
        Node("D", "<InputRoles><Amounts>/R/A</Amounts><Amounts>/R/B</Amounts></InputRoles><Other a=\"1\"><x/></Other>",
             "<Input>/R/A</Input><Input>/R/B</Input>"),
        mRegistry.get());
    qkn::DerivedGistProxy proxy("D");
    proxy.Load(loaded.Context());
    pugi::xml_document base;
    // The constant has no node of its own, so it gets an id made from the node's path and an
    // index, here DerivedGistConstantValue0. Its own id, k, does not appear. The Configuration
    // element is written even though nothing is mapped.
    proxy.BuildBaseNodeXml(base, loaded.Context());
    std::ostringstream xml;
    base.save(xml, "", pugi::format_raw | pugi::format_no_declaration);
    EXPECT_EQ(xml.str(), "<Sum><InputRoles><Addends>/R/A</Addends><Addends>/R/B</Addends>"
                         "<Addends>/R/T/DerivedGistConstantValue0</Addends></InputRoles><Configuration/>"
                         "<Other a=\"1\"><x/></Other></Sum>");

    // The input with the role Unmapped sits between the two amounts on purpose: it must be dropped
    // without disturbing their order. 10.00 + 2.50 + 1.00 = 13.50, without its 5.00.
    qkn::CalcInputDataImpl data({Input("/R/A", "Amounts", "10.00"), Input("/R/Other", "Unmapped", "5.00"),
                                 Input("/R/B", "Amounts", "2.50")});
    qkn::ValuePtr result;
    proxy.Calculate(result, "/R/T", data, {}, nullptr);
    ASSERT_TRUE(result);
    EXPECT_EQ(qkn::CentsRounder().Round(result)->ToString(), "13.50");
    EXPECT_EQ(LastRequest(),
              "node=/R/T; gist=Sum; explain=0; inputs=Addends:/R/A:3, Addends:/R/B:3, "
              "Addends:/R/T/DerivedGistConstantValue0:2");
}

TEST_F(DerivedGistTest, AGistThatIsNotDerivedLoadsAndThenFails)
{
    // The registry still holds just the library's own definitions from the constructor, so Sum is
    // found there but has no derived mapping.
    qkn::test::InlineLoadContext loaded(Node("Sum", "<InputRoles><Addends>/R/A</Addends></InputRoles>", "<Input>/R/A</Input>"),
                                        mRegistry.get());
    qkn::DerivedGistProxy proxy("Sum");
    EXPECT_EQ(Failure([&] { proxy.Load(loaded.Context()); }), "Gist Sum for [/R/T] is not a derived gist");
    // The plain loading ran first.
    EXPECT_NE(proxy.GetGistDefinition(), nullptr);
    // The failure comes before a base proxy is made, so a proxy whose load failed can hold a
    // definition and still have no base.
    EXPECT_EQ(proxy.GetBaseProxy(), nullptr);
}

TEST_F(DerivedGistTest, Macros)
{
    DerivedText text;
    // Optional, so that a node may leave Wages out; the case with empty roles needs that to reach
    // the message about missing inputs.
    text.roles = NumericRole("Wages", "ZeroOrOne");
    // The constant's id, floor, is the name by which ID_FOR_CONSTANT_INPUT finds it.
    text.inputs = "<Input><MappedRole>Base</MappedRole><Role>Wages</Role></Input>"
                  "<Input><MappedRole>Base</MappedRole><Constant><Value baseType=\"xsd:decimal\" id=\"floor\">1</Value>"
                  "</Constant></Input>";
    Reset();
    AddDerived(text.Text());
    // A reference into the registry, shared by all the cases; it holds because Reset is not called
    // again in this test.
    const qkn::GistDefinition& definition = mRegistry->GetDefinition("D");
    auto expand = [&](const std::string& roles, const std::string& macro) {
        qkn::test::InlineLoadContext loaded(Node("D", "<InputRoles>" + roles + "</InputRoles>", "<Input>/R/A</Input>"),
                                            mRegistry.get());
        // Load is not called on the proxy here, so the role has to be loaded into the context by
        // hand before a macro can ask for its inputs.
        loaded.Context().LoadZeroOrOneRole("Wages");
        qkn::DerivedGistProxy proxy("D");
        // Gives the proxy its definition directly, which lets ExpandMacros be tested without
        // building a base proxy.
        proxy.SetGistDefinition(&definition);
        // Throws the expanded text so that results and errors both come back through Failure. The
        // leading equals sign marks a successful expansion, so it cannot be mistaken for an error
        // message.
        return Failure([&] { throw std::runtime_error("=" + proxy.ExpandMacros(macro, loaded.Context())); });
    };
    const std::string wages = "<Wages>/R/A</Wages>";
    // The common ending of the messages for role lookups that fail; it begins with a space because
    // the macro's name precedes it.
    const std::string tail = " macro in derived gist D, used by node /R/T)";
    // These fix the argument rules. Arguments after the first are ignored, so Wages,Other gives
    // the id for Wages. A comma inside quotes does not split, so "a,b" is looked up as one id. A
    // constant expands to its generated id, not to its value. A macro name with no parenthesis is
    // an error, while parentheses after other words are left alone.
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {wages, "ID_FOR_ROLE(Wages)", "=/R/A"},
        {wages, "<N>ID_FOR_ROLE(Wages)</N><M>ID_FOR_ROLE(Wages)</M>", "=<N>/R/A</N><M>/R/A</M>"},
        {wages, "ID_FOR_ROLE(Wages,Other)", "=/R/A"},
        {"", "ID_FOR_ROLE(Wages)", "No inputs found for role Wages (used in ID_FOR_ROLE" + tail},
        {wages, "ID_FOR_ROLE(Nope)", "Unknown role name Nope (used in ID_FOR_ROLE" + tail},
        {wages, "ID_FOR_ROLE()", "No role name given in ID_FOR_ROLE macro (used in derived gist D, used by node /R/T)"},
        {wages, "ID_FOR_CONSTANT_INPUT()",
         "No constant ID given in ID_FOR_CONSTANT_INPUT macro (used in derived gist D, used by node /R/T)"},
        {wages, "ID_FOR_CONSTANT_INPUT(floor)", "=/R/T/DerivedGistConstantValue0"},
        {wages, "ID_FOR_CONSTANT_INPUT(\"a,b\",floor)",
         "No constant input found with ID a,b for ID_FOR_CONSTANT_INPUT macro (used in derived gist D, used by node "
         "/R/T)"},
        {wages, "x ID_FOR_ROLE", "Missing opening ( for ID_FOR_ROLE macro in derived gist D"},
        {wages, "ID_FOR_CONSTANT_INPUT(floor", "Missing closing ) for ID_FOR_CONSTANT_INPUT macro in derived gist D"},
        {wages, "no macro (here)", "=no macro (here)"},
    };
    for (const auto& [roles, macro, expected] : cases)
        EXPECT_EQ(expand(roles, macro), expected) << macro;
}

TEST_F(DerivedGistTest, ConstantConfigurationMacrosAndStructs)
{
    DerivedText text;
    // Rate is a plain value holding a macro; Shape is a struct whose content is expanded first and
    // then parsed as XML.
    text.configurations =
        "<Configuration><MappedName>Rate</MappedName><Constant baseType=\"xsd:integer\">ID_FOR_ROLE(Wages)</Constant>"
        "</Configuration><Configuration><MappedName>Shape</MappedName><Constant baseType=\"xsd:complexType\">"
        "<A>ID_FOR_ROLE(Wages)</A><B/></Constant></Configuration>";
    Reset();
    AddDerived(text.Text());
    // The input is pasted into the node's XML as given, so an escaped character is unescaped when
    // the node is parsed. For /R/&lt;A the id becomes /R/<A, and putting that into Shape's text
    // opens a tag that is never closed.
    auto build = [&](const std::string& input, std::string& xml) {
        qkn::test::InlineLoadContext loaded(
            Node("D", "<InputRoles><Wages>" + input + "</Wages></InputRoles><Extra/>", "<Input>" + input + "</Input>"),
            mRegistry.get());
        // BuildBaseNodeXml is called without Load, so the role must be in the context before the
        // mapping asks for it.
        loaded.Context().LoadOneRole("Wages");
        qkn::DerivedGistProxy proxy("D");
        proxy.SetGistDefinition(&mRegistry->GetDefinition("D"));
        pugi::xml_document base;
        // The document is written out after a failure too, so both results are available to the
        // caller; the failing case checks just the message.
        const std::string failure = Failure([&] { proxy.BuildBaseNodeXml(base, loaded.Context()); });
        std::ostringstream out;
        base.save(out, "", pugi::format_raw | pugi::format_no_declaration);
        xml = out.str();
        return failure;
    };
    std::string xml;
    EXPECT_EQ(build("/R/A", xml), "(no failure)");
    EXPECT_EQ(xml, "<Percentage><InputRoles><Base>/R/A</Base></InputRoles><Configuration><Rate>/R/A</Rate>"
                   "<Shape><A>/R/A</A><B/></Shape></Configuration><Extra/></Percentage>");
    // A node id that is no XML text makes the struct constant ill-formed.
    EXPECT_EQ(build("/R/&lt;A", xml), "Constant configuration Shape for derived gist D is not valid XML");
}

TEST_F(DerivedGistTest, TheLoadContextAnswersInBaseNames)
{
    DerivedText text;
    // OneToMany lets the node give two inputs, so Base is fed by two and the single-input loads
    // below have something to refuse.
    text.roles = NumericRole("Wages", "OneToMany");
    // Leaves Rate unmapped for the checks on missing configuration.
    text.configurations.clear();
    Reset();
    AddDerived(text.Text());
    DerivedText sum;
    sum.name = "S";
    sum.base = "Sum";
    sum.roles = NumericRole("Amounts", "ZeroToMany");
    sum.inputs = "<Input><MappedRole>Addends</MappedRole><Role>Amounts</Role></Input>"
                 "<Input><MappedRole>Addends</MappedRole><Constant><Value baseType=\"xsd:decimal\">1</Value></Constant>"
                 "</Input>";
    // Rate is mapped twice to tell the two getters apart: the single one answers with the first
    // value, the list with both in order.
    sum.configurations = "<Configuration><MappedName>Rate</MappedName><Constant baseType=\"xsd:integer\">1</Constant>"
                         "</Configuration><Configuration><MappedName>Rate</MappedName><Constant baseType=\"xsd:integer\">2"
                         "</Constant></Configuration>";
    AddDerived(sum.Text());
    pugi::xml_document empty;
    const std::string roles = "<InputRoles><Wages>/R/A</Wages><Wages>/R/B</Wages></InputRoles>";

    qkn::test::InlineLoadContext percentage(Node("D", roles, "<Input>/R/A</Input><Input>/R/B</Input>"), mRegistry.get());
    // The derived context answers from the node's own context, so the derived role is loaded there
    // first.
    percentage.Context().LoadOneToManyRole("Wages");
    qkn::DerivedLoadFromContext derived(percentage.Context(), mRegistry->GetDefinition("D"), empty.root());
    EXPECT_EQ(derived.GetRoleCount("Base"), 2);
    EXPECT_EQ(Failure([&] { derived.LoadOneRole("Base"); }),
              "Expected exactly one input for role Base mapped by derived gist D (used by /R/T)");
    EXPECT_EQ(Failure([&] { derived.LoadZeroOrOneRole("Base"); }),
              "Expected at most one input for role Base mapped by derived gist D (used by /R/T)");
    // A role that the gist does not map counts as having no inputs, and the message names the base
    // role that was asked for.
    EXPECT_EQ(Failure([&] { derived.LoadOneToManyRole("Other"); }),
              "Expected at least one input for role Other mapped by derived gist D (used by /R/T)");
    std::string value;
    // A missing value is a plain false for the optional getter but an exception for the required
    // ones below.
    EXPECT_FALSE(derived.GetOptionalConfiguration("Rate", value));
    EXPECT_EQ(Failure([&] { derived.GetConfiguration("Rate"); }),
              "Required configuration Rate not mapped by derived gist D (used by /R/T)");
    EXPECT_EQ(Failure([&] { derived.GetConfigurationList("Rate"); }),
              "Required configuration Rate not mapped by derived gist D (used by /R/T)");
    // Adding a role through the derived context changes nothing in the node.
    derived.AddRoleToInput("/R/A", "Base");
    EXPECT_EQ(percentage.Context().GetInputsForRole("Wages"), (std::vector<std::string>{"/R/A", "/R/B"}));

    qkn::test::InlineLoadContext summed(Node("S", "<InputRoles><Amounts>/R/A</Amounts><Amounts>/R/B</Amounts></InputRoles>",
                                             "<Input>/R/A</Input><Input>/R/B</Input>"),
                                        mRegistry.get());
    summed.Context().LoadZeroToManyRole("Amounts");
    qkn::DerivedLoadFromContext sumContext(summed.Context(), mRegistry->GetDefinition("S"), empty.root());
    EXPECT_TRUE(sumContext.IsRolePresent("Addends"));
    // Two inputs through Amounts plus the constant make three; the constant comes last, under its
    // generated id, and counts as a full member of the role.
    EXPECT_EQ(sumContext.GetRoleCount("Addends"), 3);
    EXPECT_EQ(sumContext.GetInputsForRole("Addends"),
              (std::vector<std::string>{"/R/A", "/R/B", "/R/T/DerivedGistConstantValue0"}));
    EXPECT_TRUE(sumContext.IsInputInRole("/R/T/DerivedGistConstantValue0", "Addends"));
    EXPECT_EQ(sumContext.GetInputRoles(),
              (std::vector<std::pair<std::string, std::string>>{
                  {"/R/A", "Addends"}, {"/R/B", "Addends"}, {"/R/T/DerivedGistConstantValue0", "Addends"}}));
    // Asking for the one input of a role fed by three fails instead of picking one.
    EXPECT_EQ(Failure([&] { sumContext.GetInputForRole("Addends"); }),
              "Expected unique role mapping for role Addends by derived gist S (used by /R/T)");
    EXPECT_EQ(sumContext.GetConfiguration("Rate"), "1");
    EXPECT_EQ(sumContext.GetConfigurationList("Rate"), (std::vector<std::string>{"1", "2"}));
    // Plain queries on an unmapped role answer false or empty; only the loads that need an input
    // throw.
    EXPECT_FALSE(sumContext.IsRolePresent("Other"));
    EXPECT_TRUE(sumContext.GetInputsForRole("Other").empty());
}

TEST_F(DerivedGistTest, ANodeOfADerivedGistLoadsThroughTheDerivedProxy)
{
    Reset();
    AddDerived(ReadSample("SocialSecurityTaxDue"));
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(
        Node("SocialSecurityTaxDue", "<InputRoles><Wages>/R/A</Wages></InputRoles>", "<Input>/R/A</Input>").c_str()));
    qkn::CalculatedNode node("/R/T", nullptr);
    // The node itself chooses the proxy class from the registry's definition. The cast below shows
    // that choice, and the base proxy shows that its load ran as well.
    node.ReadXML(*mRegistry, document.document_element());
    const auto* proxy = dynamic_cast<const qkn::DerivedGistProxy*>(node.GetGist());
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->GetBaseProxy()->GetName(), "Percentage");
}

} // namespace

namespace {

// Works as ReadSample does, but the name must include its extension, since none is added here.
std::string FixtureText(const std::string& name)
{
    std::ifstream in(std::string(FV_FIXTURES_DIR) + "/Qkn/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// Each W-2 copy's social security and Medicare tax, computed by the sample
// gists over its own wages and rounded to cents by the element types.
TEST_F(DerivedGistTest, TheSampleGistsCalculateOverW2Copies)
{
    Reset();
    AddDerived(ReadSample("SocialSecurityTaxDue"));
    AddDerived(ReadSample("MedicareTaxDue"));
    // The common path of the four nodes; the prefix also serves to look up the results in the
    // store.
    const std::string w2 = "/Return/ReturnData/IRSW2/";
    qkn::test::CalcGraphBuilder graph;
    // Multi-copy inputs hold one value for each IRSW2 element, so each gist below has to calculate
    // once for each copy.
    graph.Input(w2 + "SocialSecurityWagesAmt", "MultiCopyInputNode")
        .Input(w2 + "MedicareWagesAndTipsAmt", "MultiCopyInputNode")
        .Node("CalculatedNode", w2 + "SocialSecurityTaxAmt",
              "<Inputs><Input>" + w2 + "SocialSecurityWagesAmt</Input></Inputs><Gist><SocialSecurityTaxDue><InputRoles>"
              "<Wages>" + w2 + "SocialSecurityWagesAmt</Wages></InputRoles></SocialSecurityTaxDue></Gist>")
        .Node("CalculatedNode", w2 + "MedicareTaxWithheldAmt",
              "<Inputs><Input>" + w2 + "MedicareWagesAndTipsAmt</Input></Inputs><Gist><MedicareTaxDue><InputRoles>"
              "<Wages>" + w2 + "MedicareWagesAndTipsAmt</Wages></InputRoles></MedicareTaxDue></Gist>");
    qkn::test::CapturingLogger log{0};
    qkn::NodeSet set(&log);
    set.SetGistVersions(qkn::Versioning::GetVersionRange(qkn::Versioning::Gist));
    auto settings = std::make_shared<qkn::CalcEngineSettings>();
    // The set loads its gists from this registry next, so the derived definitions are checked
    // before any proxy is built on them.
    mRegistry->ValidateAll();
    set.LoadFrom(graph.Text(), *mRegistry, settings);
    const std::string types = FixtureText("w3-totals-types.xml");
    // The predicate looks nodes up in the set, so LoadFrom must have run. Types of calculated
    // nodes are left out of this load and reach the set through the output types, which get the
    // full text.
    set.LoadElementTypes(qkn::test::WithoutElements(types, [&](const std::string& path) {
        qkn::Node* node = nullptr;
        return set.TryGetNode(path, node) && node != nullptr && node->GetNodeKind() == qkn::CALCULATED_NODE;
    }));
    set.LoadOutputElementTypes(types);
    set.CompleteSetup();

    const std::string first = "11111111-1111-4111-8111-111111111111";
    const std::string second = "22222222-2222-4222-8222-222222222222";
    // The uuid ties a copy's results to its wages; cents asks for a value by the same uuid.
    auto copy = [](const std::string& uuid, const std::string& social, const std::string& medicare) {
        return "<IRSW2 uuid=\"" + uuid + "\"><SocialSecurityWagesAmt>" + social +
               "</SocialSecurityWagesAmt><MedicareWagesAndTipsAmt>" + medicare + "</MedicareWagesAndTipsAmt></IRSW2>";
    };
    const std::string input = "<?xml version=\"1.0\"?><Return xmlns=\"urn:test\"><ReturnData>" +
                              copy(first, "52345.00", "52345.00") + copy(second, "41876.50", "45000.00") +
                              "<IRSW3/></ReturnData></Return>";
    std::string output;
    qkn::CalcOutputSet store;
    qkn::CalcRequestProperties properties;
    EXPECT_FALSE(set.Calculate(input, output, set.GetTopNodes(), true, properties, &store));
    // The lookup throws if the node was not calculated at all. A null or single value gives a
    // readable text instead, so the comparison fails without dereferencing it.
    auto cents = [&](const std::string& node, const std::string& uuid) {
        const qkn::ValuePtr value = store.calculatedValues.at(w2 + node);
        return value && value->IsMultiCopy() ? qkn::CentsRounder().Round(value->AsMultiCopy().GetValue(uuid))->ToString()
                                             : std::string("(no copies)");
    };
    // The first copy has the same wages as the test with a single proxy, so both paths must give
    // the same amounts.
    EXPECT_EQ(cents("SocialSecurityTaxAmt", first), "3245.39");
    EXPECT_EQ(cents("MedicareTaxWithheldAmt", first), "759.00");
    // 41,876.50 x 0.062 = 2,596.343; 45,000.00 x 0.0145 = 652.50.
    EXPECT_EQ(cents("SocialSecurityTaxAmt", second), "2596.34");
    EXPECT_EQ(cents("MedicareTaxWithheldAmt", second), "652.50");
}

// A derived gist over a derived gist loads a chain of three proxies; only the
// last, of the base gist, reaches the library.
TEST_F(DerivedGistTest, AChainOfDerivedGistsEndsAtTheBaseGist)
{
    DerivedText outer, inner;
    outer.name = "Outer";
    outer.base = "Inner";
    outer.roles = NumericRole("Pay", "One");
    // Names Inner's role, not Percentage's: each gist in the chain knows just the one directly
    // below it.
    outer.inputs = "<Input><MappedRole>Wages</MappedRole><Role>Pay</Role></Input>";
    // Inner declares no configuration to fill; the rate is set one level down, in Inner's own
    // constant.
    outer.configurations.clear();
    outer.scenarioMappings = "<Scenario><ID>Mine</ID><MappedID>Mine</MappedID></Scenario>";
    inner.name = "Inner";
    inner.configurations =
        "<Configuration><MappedName>Rate</MappedName><Constant baseType=\"xsd:integer\">0.062</Constant></Configuration>";
    ASSERT_EQ(Validation({outer.Text(), inner.Text()}), "(no failure)");
    qkn::test::InlineLoadContext loaded(Node("Outer", "<InputRoles><Pay>/R/A</Pay></InputRoles>", "<Input>/R/A</Input>"),
                                        mRegistry.get());
    qkn::DerivedGistProxy proxy("Outer");
    proxy.Load(loaded.Context());
    // The base proxy is itself a derived one here, and its own base must be a plain proxy, which
    // the failed cast below confirms.
    const auto* middle = dynamic_cast<const qkn::DerivedGistProxy*>(proxy.GetBaseProxy());
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->GetName(), "Inner");
    ASSERT_NE(middle->GetBaseProxy(), nullptr);
    EXPECT_EQ(middle->GetBaseProxy()->GetName(), "Percentage");
    EXPECT_EQ(dynamic_cast<const qkn::DerivedGistProxy*>(middle->GetBaseProxy()), nullptr);

    // Pay becomes Wages in Outer and then Base in Inner, and 1,000.00 x 0.062 = 62.00.
    qkn::CalcInputDataImpl data({Input("/R/A", "Pay", "1000.00")});
    qkn::ValuePtr result;
    Receiver receiver;
    proxy.Calculate(result, "/R/T", data, {}, &receiver);
    ASSERT_TRUE(result);
    EXPECT_EQ(qkn::CentsRounder().Round(result)->ToString(), "62.00");
    EXPECT_EQ(LastRequest(), "node=/R/T; gist=Percentage; explain=1; inputs=Base:/R/A:3");
    // Renamed twice on the way out: Percentage to Inner's Mine, then to Outer's Mine.
    EXPECT_EQ(receiver.scenario, "Mine");
}

// Loading through a registry that was never checked still ends.
TEST_F(DerivedGistTest, AnUncheckedCycleFailsTheLoad)
{
    DerivedText a, b;
    a.name = "A";
    a.base = "B";
    // Each gist maps the other's Wages to its own, so the roles fit at each step and the load goes
    // on until the cycle itself stops it.
    a.inputs = "<Input><MappedRole>Wages</MappedRole><Role>Wages</Role></Input>";
    b.name = "B";
    b.base = "A";
    b.inputs = a.inputs;
    Reset();
    // ValidateAll is left out on purpose, since it would report the cycle before any load.
    AddDerived(a.Text());
    AddDerived(b.Text());
    qkn::test::InlineLoadContext loaded(Node("A", "<InputRoles><Wages>/R/A</Wages></InputRoles>", "<Input>/R/A</Input>"),
                                        mRegistry.get());
    qkn::DerivedGistProxy proxy("A");
    // Loading A asks for B, which asks for A again. The load stops at that repeat, and the message
    // names A both as the gist being loaded and as the one met twice.
    EXPECT_EQ(Failure([&] { proxy.Load(loaded.Context()); }),
              "Derived gist A for [/R/T] is part of an inheritance cycle through A");
}
