// Gist definition texts into definitions, and the registry that keeps them.
#include "Src/QKN/CalcEngine/src/GistDefinitionParser.h"

#include "Src/QKN/CalcEngine/src/GistLibraryLoader.h"
#include "Src/QKN/CalcEngine/src/GistMgr.h"
#include "Src/QKN/CalcEngine/src/GistValueRecords.h"
#include "Src/QKN/CalcEngine/src/SharedLibLoader.h"
#include "System/src/ApiBus.h"

#include <boost/tokenizer.hpp>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <string>

namespace {

using qkn::GistDefinitionParser;

// Wraps body in a small definition with a name and a Numeric output, so a test spells out just the
// section it is about. Both strings go in as raw markup, which lets a case pass broken or nested
// XML. The OutputType comes before body, and an empty body still gives a definition that parses,
// as the registry test shows with Sum.
std::string Gist(const std::string& body, const std::string& name = "G")
{
    return "<GistDefinition><Name>" + name + "</Name><OutputType><ScalarType>Numeric</ScalarType></OutputType>" + body +
           "</GistDefinition>";
}

// Builds an Inputs section with one role, always named R, which is why the messages in the failure
// table speak of R. The cardinality and the type are pasted in unchecked, so a wrong spelling, an
// empty string or a lone blank reaches the parser as written.
std::string Role(const std::string& card, const std::string& type)
{
    return "<Inputs><Role><Name>R</Name><Cardinality>" + card + "</Cardinality><Type>" + type + "</Type></Role></Inputs>";
}

// Turns the outcome of a parse into text: the message of whatever std::exception came out, or the
// marker "(parsed)". The definition itself is dropped. No expected message starts with the marker,
// so a text that parses when it should fail shows up as a mismatch.
std::string Failure(const std::string& text)
{
    try {
        GistDefinitionParser::GetInstance().Parse(text);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(parsed)";
}

// Makes a derived gist D over the base Sum with the given mapping sections. Parse gets the text
// and nothing else, so Sum need not exist for D to parse; the base is looked up later, when a
// registry validates.
std::string Derived(const std::string& mappings)
{
    return Gist("<DerivedGistMapping><BaseGist>Sum</BaseGist>" + mappings + "</DerivedGistMapping>", "D");
}

TEST(GistDefinitionParser, FailuresTable)
{
    struct Case {
        std::string text;
        // Just the start of the message is compared, so details that follow, such as the markup
        // after "Value Type unknown:", are free to vary.
        std::string begins;
    };
    // Most rows are a valid text with one thing spoiled. The first passes "one" where "One" is the
    // accepted spelling, so cardinality names are matched with their case. The last is cut inside
    // a closing tag and fails in the XML reader, whose message repeats the input.
    const Case cases[] = {
        {Gist(Role("one", "<ScalarType>Numeric</ScalarType>")), "Cardinality unknown [one] in Gist [G]"},
        {Gist(Role("One", "<InnerGistType/>")), "Value Type unknown:"},
        {Gist(Role("One", "")), "Unrecognized output type [] in Gist [G missing type for R]"},
        {Gist(Role("One", "<ScalarType></ScalarType>")), "Unrecognized scalar output type [] in Gist [G missing type for R]"},
        {Gist("<Inputs><Role><Name>R</Name><Type><AnyType/></Type></Role></Inputs>"), "G missing cardinality for R"},
        {"<GistDefinition><OutputType><AnyType/></OutputType></GistDefinition>", "Missing Name"},
        // A text of blanks only is no text.
        {"<GistDefinition><Name> </Name><OutputType><AnyType/></OutputType></GistDefinition>", "Missing Name"},
        {Gist(Role(" ", "<ScalarType>Numeric</ScalarType>")), "G missing cardinality for R"},
        {Derived("<InputMappings><Input><MappedRole>Addends</MappedRole><Role>R</Role><Constant><Value baseType=\"xsd:integer\">1</Value></Constant></Input></InputMappings>"),
         "D cannot have both constant and role specified in input mapping for mapped role Addends"},
        {Derived("<InputMappings><Input><MappedRole>Addends</MappedRole></Input></InputMappings>"),
         "D must have a constant or role specified in input mapping for mapped role Addends"},
        {Gist("<Configuration><Item><Name>C</Name><Type><ScalarType>String</ScalarType></Type><Cardinality>ZeroOrOne</Cardinality></Item></Configuration>"
              "<PertinentData><VariableItems><NamePrefix>P</NamePrefix><ConfigurationCSVString>C</ConfigurationCSVString><Type><AnyType/></Type></VariableItems></PertinentData>"),
         "G uses C for variable pertinent data but C is not a required configuration."},
        {Gist("<Scenarios><Scenario><ID>S</ID><Template/></Scenario><Scenario><ID>S</ID><Template/></Scenario></Scenarios>"),
         "Duplication scenario (S) in gist G"},
        // A scenario template is built as the definition is read.
        {Gist("<Scenarios><Scenario><ID>S</ID><Template><NoSuchPart/></Template></Scenario></Scenarios>"),
         "Cannot recognize the explanation template by name : NoSuchPart"},
        {"<GistDefinition><Name>G</Name", "Error parsing input Gist XML:\n<GistDefinition><Name>G</Name\n"},
    };
    for (const Case& c : cases) {
        std::string text = Failure(c.text);
        // With a start position of 0, rfind can match at the front or nowhere, which makes this a
        // "starts with" test. An empty begins would match whatever came back, so a new row needs
        // real text there.
        EXPECT_EQ(text.rfind(c.begins, 0), 0u) << c.text << "\n gave: " << text;
    }
}

TEST(GistDefinitionParser, ReadsEverySection)
{
    // The root is called Def here, G in the base and derived texts further down and GistDefinition
    // above, and they parse alike: the name of the root element plays no part. The Struct
    // configuration holds its own Name, Type and Cardinality per element, the same shape as a
    // top-level item.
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
    // Type numbers depend on which getter gives them. Here 4 stands for MultiCopyType as an
    // output, while for the configuration S below 4 stands for Struct, so numbers from the two
    // must not be compared with each other.
    EXPECT_EQ(definition->GetOutputType(), 4u);
    EXPECT_TRUE(definition->HasSubExplanations());
    ASSERT_EQ(definition->GetInputRoles().size(), 2u);
    EXPECT_EQ(definition->FindInputRole("A").GetValueType(), 2u);
    EXPECT_EQ(definition->FindInputRole("B").GetValueType(), 4u);
    EXPECT_EQ(definition->FindInputRole("B").GetCardinality(), qkn::Cardinality::ZeroOrOne);
    const qkn::GistConfiguration& s = definition->FindConfiguration("S");
    EXPECT_EQ(s.GetType(), 4u);
    // The second argument names the gist, not another element. The element is a Date and answers
    // 0, so 0 is a real type and can't be used as a sign for "no type".
    EXPECT_EQ(s.FindStructElement("E", "G").GetType(), 0u);
    EXPECT_THROW(s.FindStructElement("F", "G"), qkn::GistDefinitionException);
    EXPECT_TRUE(definition->HasScenario("S1"));
    // The map runs from name prefix to the name of the configuration that holds the list. What is
    // stored is the name S and not its value, since a base definition has no value for it yet.
    EXPECT_EQ(definition->GetVariableScenarios().at("V"), "S");
    EXPECT_FALSE(definition->IsDerived());
    EXPECT_THROW(definition->FindConfiguration("Nope"), qkn::InvalidGistDefinitionException);

    // Just the exact text "true" switches the flag on. "True", "1" and an empty element are read
    // as false and raise no error, so a misspelt flag goes through silently.
    for (const char* flag : {"True", "1", ""}) {
        auto other = GistDefinitionParser::GetInstance().Parse(
            Gist(std::string("<HasSubExplanations>") + flag + "</HasSubExplanations>"));
        EXPECT_FALSE(other->HasSubExplanations()) << flag;
    }
}

TEST(GistDefinitionParser, DerivedMappings)
{
    // The parser sorts Input entries by what they carry: one with a Role becomes a name mapping,
    // one with a Constant goes into constantInputs. Configuration entries are split the same way.
    // Two Input entries therefore give one item in each list, not two in either.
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
    // A GistNameMapping holds the derived gist's own name first and the base gist's name second.
    // The XML has them the other way round here, MappedRole before Role, so the order in the text
    // doesn't decide the order in the pair.
    EXPECT_EQ(mapping.inputMappings[0], (qkn::GistNameMapping{"R", "Addends"}));
    EXPECT_EQ(mapping.inputMappings[0].GetMappedName(), "Addends");
    ASSERT_EQ(mapping.constantInputs.size(), 1u);
    EXPECT_EQ(mapping.constantInputs[0].valueType, 2);
    // The blank flag comes from the isBlank attribute alone: the element still has the text 5 and
    // is blank all the same.
    EXPECT_TRUE(mapping.constantInputs[0].blank);
    EXPECT_EQ(mapping.constantInputs[0].id, "k");
    ASSERT_EQ(mapping.constantConfigurations.size(), 1u);
    EXPECT_EQ(mapping.constantConfigurations[0].valueType, 4);
    // A complexType constant is kept as the markup inside the Constant element, not as its bare
    // text "1", so the struct can still be read from it afterwards.
    EXPECT_EQ(mapping.constantConfigurations[0].valueText, "<Struct><A>1</A></Struct>");
    // This is the second Configuration in the text but index 0 here, because the first one is a
    // constant and sits in constantConfigurations. Positions count within a list, not within the
    // section.
    EXPECT_EQ(mapping.configurationMappings[0], (qkn::GistNameMapping{"Mine", "Op"}));
    EXPECT_EQ(mapping.scenarioMappings[0], (qkn::GistNameMapping{"S", "Sum"}));
}

TEST(GistDefinitionRegistry, AddsFindsAndRefuses)
{
    qkn::GistDefinitionRegistry registry;
    const GistDefinitionParser& parser = GistDefinitionParser::GetInstance();
    // Each load function parses the text, checks that the definition is of the kind it expects and
    // adds it to the registry given. The registry is a local object, so what is added here can't
    // be seen by other tests.
    qkn::LoadBaseGistDefinition(Gist("", "Sum"), parser, registry);
    qkn::LoadDerivedGistDefinition(Derived(""), parser, registry);
    EXPECT_EQ(registry.GetDefinition("Sum").GetName(), "Sum");
    // The second name is the one looked up. The first is that of the derived gist asking, and it
    // shows up in the message when the base is unknown.
    EXPECT_EQ(registry.GetBaseDefinition("D", "Sum").GetName(), "Sum");

    // Runs an action and gives back the message it failed with, or a marker if it didn't throw.
    // Just GistDefinitionException is caught, so a failure of an unrelated type leaves the lambda
    // and fails the test instead of being compared as text.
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
    // Still Sum and D alone. The three refused loads added nothing, and the failed lookups of ""
    // and "Nope" left no empty entry behind.
    EXPECT_EQ(registry.Size(), 2u);
    // D maps nothing and yet passes, because Sum as built here has no roles, configurations or
    // scenarios that would need a mapping.
    EXPECT_NO_THROW(registry.ValidateAll());
    // Loading a derived gist with an unknown base succeeds; the base is checked when ValidateAll
    // runs. That lets definitions be loaded in any order, but it also means a registry isn't known
    // to be consistent until ValidateAll has passed.
    qkn::LoadDerivedGistDefinition(
        Gist("<DerivedGistMapping><BaseGist>Nope</BaseGist></DerivedGistMapping>", "E"), parser, registry);
    EXPECT_EQ(message([&] { registry.ValidateAll(); }), "Derived gist E has unknown base gist Nope");
}

// Ties the registration of a file name provider to a block. An ASSERT macro leaves the test
// function by a plain return, and the destructor still runs then, so no pointer to a dead local
// provider stays on the bus.
class ProviderScope {
public:
    // Takes a plain pointer and doesn't own it: the provider has to live longer than this scope.
    explicit ProviderScope(qkn::SharedLibFilenameProvider* provider)
    {
        Velanor::Osk::Vmo::ApiBus::Register<qkn::SharedLibFilenameProvider>(provider);
    }
    ~ProviderScope() { Velanor::Osk::Vmo::ApiBus::Unregister<qkn::SharedLibFilenameProvider>(); }
};

class LibraryPath : public qkn::SharedLibFilenameProvider {
public:
    // The build has to define FV_GIST_LIB as something a std::string can be made from, such as a
    // quoted path.
    std::string GetFilename() override { return FV_GIST_LIB; }
};

// Every definition our library offers parses, and none is cut short without a coded failure.
TEST(GistDefinitionRegistry, OurLibrarysDefinitionsParseAndTruncationsFailCleanly)
{
    // The order of these two locals matters. Destruction runs backwards, so scope unregisters the
    // provider first and path dies after that. Swapped, the bus would for a moment hold a pointer
    // to a destroyed object.
    LibraryPath path;
    ProviderScope scope(&path);
    qkn::GistMgr& mgr = qkn::GistMgr::GetInstance();
    mgr.LoadGistLibrary();
    qkn::GistDefinitionRegistry registry;
    const GistDefinitionParser& parser = GistDefinitionParser::GetInstance();
    int32_t count = mgr.GetNumberOfGists();
    // Has to change along with the number of gists the library offers. It also keeps the loop from
    // passing on nothing when the count is 0.
    EXPECT_EQ(count, 8);
    for (int32_t i = 0; i < count; ++i) {
        std::string text = mgr.GetGistDefinition(i);
        // Does two jobs: it proves that the whole text parses, and it fills the registry that the
        // lookups after the loop rely on.
        ASSERT_NO_THROW(qkn::LoadBaseGistDefinition(text, parser, registry)) << text;
        // Tries each proper prefix, from the empty string at cut 0 to the text without its last
        // character. A library text with a trailing newline would fail here, since dropping just
        // that newline leaves a complete document. The work grows with the square of the text's
        // length.
        for (size_t cut = 0; cut < text.size(); ++cut) {
            try {
                // Parses without registering, so the prefixes can't clash with the full definition
                // of the same name added above.
                parser.Parse(text.substr(0, cut));
                ADD_FAILURE() << "parsed at " << cut;
            } catch (const qkn::CalcException&) {
            } catch (const std::runtime_error& e) {
                // A CalcException is accepted with whatever message it has, as a cut text may fail
                // on content. Another runtime_error must be the XML reader's own, known by this
                // opening. An exception of any other type leaves the loop and fails the test.
                EXPECT_EQ(std::string(e.what()).rfind("Error parsing input Gist XML:", 0), 0u);
            }
        }
    }
    EXPECT_EQ(registry.GetDefinition("Compare").FindConfiguration("Operator").GetType(), 1u);
    EXPECT_EQ(registry.GetDefinition("Sum").FindInputRole("Addends").GetValueType(), 6u);
}

} // namespace

namespace {

// Builds the configuration S, a Struct of cardinality One, from element markup. ReadStructElements
// gets the outer Item node and finds Type and Struct below it by itself. The document is local and
// its nodes die with it, so the returned configuration must hold its element definitions on its
// own.
qkn::GistConfiguration StructConfiguration(const std::string& elements)
{
    pugi::xml_document document;
    const std::string text = "<Item><Name>S</Name><Type><Struct>" + elements + "</Struct></Type></Item>";
    // A non-fatal EXPECT, because gtest's ASSERT macros return void and can't be used in a
    // function that returns a value.
    EXPECT_TRUE(document.load_string(text.c_str()));
    qkn::GistConfiguration configuration("S", qkn::GistConfiguration::Struct, qkn::Cardinality::One);
    configuration.ReadStructElements(document.document_element(), "G");
    return configuration;
}

// The type is pasted in as markup, so it can be a ScalarType, a NodeID or a whole Struct made of
// further ElementDefinition calls, which is how the nested case is built.
std::string ElementDefinition(const std::string& name, const std::string& type, const std::string& cardinality)
{
    return "<Element><Name>" + name + "</Name><Type>" + type + "</Type><Cardinality>" + cardinality +
           "</Cardinality></Element>";
}

// Reads value against the configuration and gives back either the failure's message or "(read N)",
// where N counts the top-level items. That way good and bad values fit in one table.
std::string ReadFailure(const qkn::GistConfiguration& configuration, const std::string& value)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(value.c_str()));
    std::vector<qkn::ElementPtr> items;
    try {
        configuration.ReadItems(items, document.document_element(), "G");
    } catch (const qkn::CalcException& e) {
        return e.what();
    }
    return "(read " + std::to_string(items.size()) + ")";
}

} // namespace

TEST(GistConfigurationItems, ReadIntoElementTrees)
{
    // Rate is defined before Node, while the value below starts with a Node. The mismatch is meant
    // to show whose order the result follows.
    const qkn::GistConfiguration configuration = StructConfiguration(
        ElementDefinition("Rate", "<ScalarType>Numeric</ScalarType>", "One") +
        ElementDefinition("Node", "<NodeID/>", "ZeroToMany") +
        ElementDefinition("Inner", "<Struct>" + ElementDefinition("Flag", "<ScalarType>Boolean</ScalarType>", "ZeroOrOne") +
                                       "</Struct>",
                          "ZeroOrOne"));
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<V><Node>/R/A</Node><Rate>0.062</Rate><Inner><Flag>true</Flag></Inner>"
                                     "<Node>/R/B</Node></V>"));
    std::vector<qkn::ElementPtr> items;
    configuration.ReadItems(items, document.document_element(), "G");
    // Node, Rate, Inner and the second Node make four. Flag sits inside Inner and isn't counted at
    // this level.
    ASSERT_EQ(items.size(), 4u);
    // Document order, repeated names kept.
    EXPECT_EQ(items[0]->GetName(), "Node");
    // A NodeID element has no value type of its own here: it comes out as a string with the path
    // as its text.
    EXPECT_EQ(items[0]->AsScalar().GetValue()->GetType(), qkn::STRING_TYPE);
    EXPECT_EQ(items[0]->AsScalar().GetValue()->ToString(), "/R/A");
    EXPECT_EQ(items[1]->AsScalar().GetValue()->GetType(), qkn::NUMERIC_TYPE);
    EXPECT_EQ(items[1]->AsScalar().GetValue()->ToString(), "0.062");
    // Stops the test before AsStruct is called on something that isn't a struct.
    ASSERT_TRUE(items[2]->IsStruct());
    ASSERT_EQ(items[2]->AsStruct().GetElements().size(), 1u);
    EXPECT_EQ(items[2]->AsStruct().GetElements()[0]->AsScalar().GetValue()->GetType(), qkn::BOOLEAN_TYPE);
    EXPECT_EQ(items[3]->AsScalar().GetValue()->ToString(), "/R/B");
}

TEST(GistConfigurationItems, FailuresTable)
{
    // One element for each of the four cardinalities, so the counts can be tested at both limits.
    // Amount is Numeric to give a value that can fail conversion.
    const qkn::GistConfiguration configuration = StructConfiguration(
        ElementDefinition("One", "<ScalarType>String</ScalarType>", "One") +
        ElementDefinition("Opt", "<ScalarType>String</ScalarType>", "ZeroOrOne") +
        ElementDefinition("Many", "<ScalarType>String</ScalarType>", "OneToMany") +
        ElementDefinition("Amount", "<ScalarType>Numeric</ScalarType>", "ZeroToMany"));
    // Unknown names are refused before counts are checked: the value with just Other also lacks
    // One and Many, but the message is about Other. Two Many items pass in the last row, giving
    // one One plus two Many, "(read 3)".
    const std::pair<std::string, std::string> cases[] = {
        {"<V><Many>x</Many></V>", "Cardinality for (One) should be One but instead has (0) elements."},
        {"<V><One>a</One><One>b</One><Many>x</Many></V>", "Cardinality for (One) should be One but instead has (2) elements."},
        {"<V><One>a</One></V>", "Cardinality for (Many) should be OneToMany but instead has (0) elements."},
        {"<V><One>a</One><Many>x</Many><Opt>1</Opt><Opt>2</Opt></V>",
         "Cardinality for (Opt) should be ZeroOrOne but instead has (2) elements."},
        {"<V><Other/></V>", "Unknown configuration within Gist (G) for (Other), within Struct type Configuration (S)"},
        // Text beside the items is an item of the empty name.
        {"<V>text<One>a</One></V>", "Unknown configuration within Gist (G) for (), within Struct type Configuration (S)"},
        {"<V><One>a</One><Many>x</Many><Amount>lots</Amount></V>", "Error reading config item Amount : "},
        {"<V><One>a</One><Many>x</Many><Many>y</Many></V>", "(read 3)"},
    };
    for (const auto& [value, begins] : cases) {
        const std::string text = ReadFailure(configuration, value);
        EXPECT_EQ(text.rfind(begins, 0), 0u) << value << "\n gave: " << text;
    }
    // The same value as in the table, run again for the part of the message that comes later. The
    // path sits somewhere in the middle, so this looks for it with find. It starts at the root of
    // the value, V, not at the configuration's name.
    const std::string bad = ReadFailure(configuration, "<V><One>a</One><Many>x</Many><Amount>lots</Amount></V>");
    EXPECT_NE(bad.find("\nXPath to the item in error : /V/Amount\n"), std::string::npos) << bad;

    // No element definitions: a value with no items passes.
    EXPECT_EQ(ReadFailure(StructConfiguration(""), "<V/>"), "(read 0)");
}

namespace {

// A base gist with one role of each kind of cardinality, a required
// configuration, variable pertinent data and scenarios over a list.
std::string Base(const std::string& extra = "")
{
    // List drives two sets of names: with the value "a,b" the prefixes give the pertinent data V_a
    // and V_b and the scenarios X_a and X_b. The base alone can't say what they are, since a
    // derived gist supplies the value. The extra markup goes in as a last child of the root.
    return "<G><Name>B</Name><OutputType><ScalarType>Numeric</ScalarType></OutputType>"
           "<Inputs><Role><Name>One</Name><Cardinality>One</Cardinality><Type><ScalarType>Numeric</ScalarType></Type></Role>"
           "<Role><Name>Many</Name><Cardinality>OneToMany</Cardinality><Type><AnyType/></Type></Role></Inputs>"
           "<Configuration><Item><Name>List</Name><Type><ScalarType>String</ScalarType></Type><Cardinality>One</Cardinality></Item>"
           "<Item><Name>Opt</Name><Type><ScalarType>Numeric</ScalarType></Type><Cardinality>ZeroOrOne</Cardinality></Item></Configuration>"
           "<PertinentData><Item><Name>P</Name><Type><ScalarType>Numeric</ScalarType></Type></Item>"
           "<VariableItems><NamePrefix>V_</NamePrefix><ConfigurationCSVString>List</ConfigurationCSVString><Type><ScalarType>String</ScalarType></Type></VariableItems></PertinentData>"
           "<Scenarios><Scenario><ID>S</ID><Template/></Scenario>"
           "<VariableScenarios><NamePrefix>X_</NamePrefix><ConfigurationCSVString>List</ConfigurationCSVString></VariableScenarios></Scenarios>" +
           extra + "</G>";
}

// The sections of a derived gist D over the base B, with defaults that fit together. A test
// changes one or two strings and leaves the rest valid, so the failure it gets belongs to that
// change. When a default here changes, the names in the validation table have to follow.
struct DerivedParts {
    // D1 feeds the single role One with the same type. D2 is String and feeds Many, which takes
    // AnyType, so the types need to be compatible and not equal.
    std::string roles = "<Role><Name>D1</Name><Cardinality>One</Cardinality><Type><ScalarType>Numeric</ScalarType></Type></Role>"
                        "<Role><Name>D2</Name><Cardinality>OneToMany</Cardinality><Type><ScalarType>String</ScalarType></Type></Role>";
    std::string configurations;
    std::string pertinent = "<Item><Name>DP</Name><Type><ScalarType>Numeric</ScalarType></Type></Item>"
                            "<Item><Name>DV</Name><Type><ScalarType>String</ScalarType></Type></Item>";
    std::string scenarios = "<Scenario><ID>DS</ID><Template/></Scenario><Scenario><ID>DA</ID><Template/></Scenario>"
                            "<Scenario><ID>DB</ID><Template/></Scenario>";
    std::string inputMappings = "<Input><MappedRole>One</MappedRole><Role>D1</Role></Input>"
                                "<Input><MappedRole>Many</MappedRole><Role>D2</Role></Input>";
    // Fixes List to "a,b". The names V_b, X_a and X_b in the mappings below exist only because of
    // this constant, so changing it breaks them.
    std::string configurationMappings =
        "<Configuration><MappedName>List</MappedName><Constant baseType=\"xsd:string\">a,b</Constant></Configuration>";
    // V_a has no mapping and the default is still valid: base pertinent data may stay unmapped.
    // Scenarios are stricter, and leaving out X_b is an error.
    std::string pertinentMappings = "<PertinentData><Name>DP</Name><MappedName>P</MappedName></PertinentData>"
                                    "<PertinentData><Name>DV</Name><MappedName>V_b</MappedName></PertinentData>";
    std::string scenarioMappings = "<Scenario><ID>DS</ID><MappedID>S</MappedID></Scenario>"
                                   "<Scenario><ID>DA</ID><MappedID>X_a</MappedID></Scenario>"
                                   "<Scenario><ID>DB</ID><MappedID>X_b</MappedID></Scenario>";
    std::string output = "<ScalarType>Numeric</ScalarType>";
    std::string base = "B";
    std::string extra;

    // Puts the sections together in one text. The name can be changed so that several derived
    // gists can share a registry, as the cycle test needs.
    std::string Text(const std::string& name = "D") const
    {
        return "<G><Name>" + name + "</Name><OutputType>" + output + "</OutputType><Inputs>" + roles +
               "</Inputs><Configuration>" + configurations + "</Configuration><PertinentData>" + pertinent +
               "</PertinentData><Scenarios>" + scenarios + "</Scenarios>" + extra + "<DerivedGistMapping><BaseGist>" +
               base + "</BaseGist><InputMappings>" + inputMappings + "</InputMappings><ConfigurationMappings>" +
               configurationMappings + "</ConfigurationMappings><PertinentDataMappings>" + pertinentMappings +
               "</PertinentDataMappings><ScenarioMappings>" + scenarioMappings +
               "</ScenarioMappings></DerivedGistMapping></G>";
    }
};

// Loads base and derived gist into a new registry, validates, and returns the first failure's
// message or "(valid)". It catches std::exception, so a mistake in the test markup shows up as a
// parse message in the comparison and isn't mistaken for a pass.
std::string Validation(const DerivedParts& parts, const std::string& base = Base())
{
    qkn::GistDefinitionRegistry registry;
    const GistDefinitionParser& parser = GistDefinitionParser::GetInstance();
    try {
        qkn::LoadBaseGistDefinition(base, parser, registry);
        qkn::LoadDerivedGistDefinition(parts.Text(), parser, registry);
        registry.ValidateAll();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(valid)";
}

} // namespace

TEST(DerivedGists, AWellFormedDerivedGistPasses)
{
    // The starting point for the table that follows: if the unedited parts failed, the table's
    // messages would say nothing about their edits.
    EXPECT_EQ(Validation(DerivedParts()), "(valid)");
}

TEST(DerivedGists, ValidationTable)
{
    using Edit = std::function<void(DerivedParts&)>;
    // Each row edits the default parts and names the full message expected. Several edits break
    // more than one rule, so the expected text also pins which check comes first; moving checks
    // around in the validator can change these rows.
    const std::pair<Edit, std::string> cases[] = {
        {[](DerivedParts& p) { p.base = "D"; }, "Derived gist D is part of an inheritance cycle between D and D"},
        {[](DerivedParts& p) { p.base = "Nope"; }, "Derived gist D has unknown base gist Nope"},
        {[](DerivedParts& p) {
             p.roles = "<Role><Name>D1</Name><Cardinality>One</Cardinality><Type><ScalarType>String</ScalarType></Type></Role>"
                       "<Role><Name>D2</Name><Cardinality>ZeroToMany</Cardinality><Type><AnyType/></Type></Role>";
         },
         "Role D1 of type String in derived gist D is not compatible with role One of type Numeric in base gist B"},
        {[](DerivedParts& p) {
             // D2 is ZeroToMany and One takes a single input. What counts is how many inputs the
             // role may hold, not how many it gets in a given run. Many is left unmapped here as
             // well, yet the overfull role is what gets reported.
             p.inputMappings = "<Input><MappedRole>One</MappedRole><Role>D2</Role></Input>";
             p.roles = "<Role><Name>D2</Name><Cardinality>ZeroToMany</Cardinality><Type><ScalarType>Numeric</ScalarType></Type></Role>";
         },
         "Role D2 in derived gist D may contain too many inputs for role One in base gist B"},
        {[](DerivedParts& p) {
             // Appends to the default, so One gets the role D1 and a constant. Roles and constants
             // count towards the same limit: two inputs for a role that takes one.
             p.inputMappings += "<Input><MappedRole>One</MappedRole><Constant><Value baseType=\"xsd:decimal\">1</Value></Constant></Input>";
         },
         "Too many inputs mapped to role One in derived gist D"},
        // A ZeroOrOne role does not satisfy a required one; a constant does.
        {[](DerivedParts& p) {
             p.roles = "<Role><Name>D1</Name><Cardinality>ZeroOrOne</Cardinality><Type><ScalarType>Numeric</ScalarType></Type></Role>"
                       "<Role><Name>D2</Name><Cardinality>ZeroToMany</Cardinality><Type><ScalarType>String</ScalarType></Type></Role>";
         },
         "Derived gist D may not map to required input role One in base gist B"},
        {[](DerivedParts& p) {
             // A constant is always there, so it counts as a certain input and fills the required
             // role One without a derived role. D1 is dropped from the roles, as nothing maps it
             // any more.
             p.inputMappings = "<Input><MappedRole>One</MappedRole><Constant><Value baseType=\"xsd:decimal\">1.5</Value></Constant></Input>"
                               "<Input><MappedRole>Many</MappedRole><Role>D2</Role></Input>";
             p.roles = "<Role><Name>D2</Name><Cardinality>OneToMany</Cardinality><Type><ScalarType>String</ScalarType></Type></Role>";
         },
         "(valid)"},
        {[](DerivedParts& p) {
             // Many accepts AnyType, so this isn't a type mismatch: a complexType constant is
             // refused as an input whatever the role takes.
             p.inputMappings += "<Input><MappedRole>Many</MappedRole><Constant><Value baseType=\"xsd:complexType\" isBlank=\"true\"/></Constant></Input>";
         },
         "MultiCopy constant role values are not supported in derived gists (used by D)"},
        {[](DerivedParts& p) {
             p.inputMappings = "<Input><MappedRole>One</MappedRole><Constant><Value baseType=\"xsd:string\">x</Value></Constant></Input>"
                               "<Input><MappedRole>Many</MappedRole><Role>D2</Role></Input>";
         },
         "Constant role value of type String in derived gist D is not compatible with role One of type Numeric in base gist B"},
        {[](DerivedParts& p) {
             // Opt is Numeric in the base, so the refusal isn't about compatibility. A decimal
             // constant is turned down as a type for a configuration value, whereas a string
             // constant, as in the next row, gets as far as the compatibility check.
             p.configurationMappings += "<Configuration><MappedName>Opt</MappedName><Constant baseType=\"xsd:decimal\">1</Constant></Configuration>";
         },
         "Unknown type for constant configuration value in derived gist D (mapped to configuration Opt in base gist B"},
        {[](DerivedParts& p) {
             p.configurationMappings += "<Configuration><MappedName>Opt</MappedName><Constant baseType=\"xsd:string\">1</Constant></Configuration>";
         },
         "Constant configuration value of type String in derived gist D is not compatible with configuration Opt of type Numeric in base gist B"},
        {[](DerivedParts& p) {
             // The default constant for List is still there, so List is mapped twice. The message
             // is about the optional Mine, which shows that this check comes before the one for
             // too many mappings.
             p.configurations = "<Item><Name>Mine</Name><Type><ScalarType>String</ScalarType></Type><Cardinality>ZeroOrOne</Cardinality></Item>";
             p.configurationMappings += "<Configuration><MappedName>List</MappedName><Name>Mine</Name></Configuration>";
         },
         "Configuration Mine in derived gist D is optional but maps to required configuration List in base gist B"},
        {[](DerivedParts& p) {
             p.configurationMappings += "<Configuration><MappedName>List</MappedName><Constant baseType=\"xsd:string\">c</Constant></Configuration>";
         },
         "Too many configurations mapped to List in derived gist D"},
        {[](DerivedParts& p) { p.configurationMappings.clear(); },
         "Derived gist D does not map to required configuration List in base gist B"},
        {[](DerivedParts& p) { p.output = "<ScalarType>String</ScalarType>"; },
         "Output type String of derived gist D is not compatible with output type Numeric of base gist B"},
        {[](DerivedParts& p) {
             p.pertinentMappings += "<PertinentData><Name>Nope</Name><MappedName>P</MappedName></PertinentData>";
         },
         "No pertinent data exists with name Nope in gist D"},
        {[](DerivedParts& p) {
             // The constant "a,b" yields V_a and V_b, so V_c names nothing. The prefix V_ alone
             // isn't enough to make a name valid.
             p.pertinentMappings += "<PertinentData><Name>DV</Name><MappedName>V_c</MappedName></PertinentData>";
         },
         "No pertinent data exists with name V_c in base gist B. The derived gist: D is mapping to it."},
        {[](DerivedParts& p) {
             // V_a takes its type from the VariableItems entry in the base, which is String, and
             // that clashes with the Numeric DP.
             p.pertinentMappings = "<PertinentData><Name>DP</Name><MappedName>V_a</MappedName></PertinentData>"
                                   "<PertinentData><Name>DV</Name><MappedName>V_b</MappedName></PertinentData>";
         },
         "Pertinent data DP of type Numeric in derived gist D is not compatible with pertinent data V_a of type String in base gist B"},
        {[](DerivedParts& p) {
             // V_a and V_b are both real names here; the fault is that one derived item, DV, would
             // stand for two base items.
             p.pertinentMappings += "<PertinentData><Name>DV</Name><MappedName>V_a</MappedName></PertinentData>";
         },
         "Pertinent data DV in derived gist D has more than one pertinent data from base gist B mapped to it"},
        {[](DerivedParts& p) { p.pertinent += "<Item><Name>Lone</Name><Type><ScalarType>Numeric</ScalarType></Type></Item>"; },
         "Pertinent data Lone in derived gist D has no mappings from base gist B"},
        {[](DerivedParts& p) { p.scenarioMappings += "<Scenario><ID>Nope</ID><MappedID>S</MappedID></Scenario>"; },
         "Derived gist D cannot map nonexistent scenario Nope"},
        {[](DerivedParts& p) {
             // DC has to be declared first. Without the declaration the row would stop at the
             // derived side, as the one for Nope does, and never reach the lookup of X_c in the
             // base.
             p.scenarios += "<Scenario><ID>DC</ID><Template/></Scenario>";
             p.scenarioMappings += "<Scenario><ID>DC</ID><MappedID>X_c</MappedID></Scenario>";
         },
         "Base gist B does not have scenario X_c for derived gist D to map"},
        {[](DerivedParts& p) {
             p.scenarios += "<Scenario><ID>DC</ID><Template/></Scenario>";
             p.scenarioMappings += "<Scenario><ID>DC</ID><MappedID>S</MappedID></Scenario>";
         },
         "Scenario S in base gist B has more than one mapping in derived gist D"},
        {[](DerivedParts& p) { p.scenarioMappings = "<Scenario><ID>DA</ID><MappedID>X_a</MappedID></Scenario>"; },
         "Scenario S in base gist B is not mapped by derived gist D"},
        {[](DerivedParts& p) {
             // DB's mapping is left out, and the list "a,b" still asks for X_b. In the row before
             // this, S and X_b are both unmapped and S is the one reported, so the fixed scenarios
             // are checked ahead of the variable ones.
             p.scenarioMappings = "<Scenario><ID>DS</ID><MappedID>S</MappedID></Scenario>"
                                  "<Scenario><ID>DA</ID><MappedID>X_a</MappedID></Scenario>";
         },
         "The variable scenario : X_b formed by concatinating the variable prefix from the base gist:B and a config value "
         "from the derived gist : D was not mapped."},
        {[](DerivedParts& p) { p.extra = "<HasSubExplanations>true</HasSubExplanations>"; },
         "Derived gist D cannot have subexplanations if base gist B does not have subexplanations"},
    };
    for (const auto& [edit, expected] : cases) {
        // A new object for each row, so an edit that appends to a string can't carry over into the
        // next one.
        DerivedParts parts;
        edit(parts);
        EXPECT_EQ(Validation(parts), expected) << parts.Text();
    }
    // The reverse of the last row. It stands outside the table because it changes the base text,
    // while the edits reach just the derived parts.
    EXPECT_EQ(Validation(DerivedParts(), Base("<HasSubExplanations>true</HasSubExplanations>")),
              "Derived gist D must have subexplanations since base gist B has subexplanations");
}

// X names Y as its base and Y names X. Neither could be loaded if the base had to exist at load
// time. The mappings don't fit either, as X maps to a role One that Y doesn't have, so the
// expected message also shows that the cycle is looked for before the mappings.
TEST(DerivedGists, AChainOfDerivedGistsReachingItselfIsACycle)
{
    qkn::GistDefinitionRegistry registry;
    const GistDefinitionParser& parser = GistDefinitionParser::GetInstance();
    DerivedParts a, b;
    a.base = "Y";
    b.base = "X";
    qkn::LoadDerivedGistDefinition(a.Text("X"), parser, registry);
    qkn::LoadDerivedGistDefinition(b.Text("Y"), parser, registry);
    try {
        registry.ValidateAll();
        ADD_FAILURE();
    } catch (const qkn::InvalidGistDefinitionException& e) {
        EXPECT_STREQ(e.what(), "Derived gist X is part of an inheritance cycle between X and Y");
    }
}

TEST(DerivedGists, VariableNamesComeFromTheConstantsFields)
{
    auto base = GistDefinitionParser::GetInstance().Parse(Base());
    DerivedParts parts;
    // Covers the odd cases of a list in one value: an empty field, a quoted comma and a blank
    // after a comma.
    parts.configurationMappings =
        "<Configuration><MappedName>List</MappedName><Constant baseType=\"xsd:string\">a,,\"c,d\", e</Constant></Configuration>";
    auto derived = GistDefinitionParser::GetInstance().Parse(parts.Text());
    // The base supplies the prefix X_ and the derived constant the endings. The four fields are
    // "a", "", "c,d" and " e": an empty field gives the bare prefix, quotes keep a comma inside a
    // field, and the blank before e isn't trimmed.
    EXPECT_EQ(derived->GetDerivedGistMapping().ExpandVariableScenarios(*base),
              (std::vector<std::string>{"X_a", "X_", "X_c,d", "X_ e"}));
    qkn::GistPertinentData out("", 0);
    // Resolves a full name back to the variable entry it came from. What lands in out is that
    // entry, so its name is the prefix V_ and not "V_c,d"; a caller that needs the full name has
    // to keep it.
    ASSERT_TRUE(derived->ResolveVariablePertinentData("V_c,d", *base, out));
    EXPECT_EQ(out.GetName(), "V_");
    EXPECT_EQ(out.GetOutputType(), 1u);
    // A name that isn't in the list gives false and doesn't throw, so the return value has to be
    // checked before out is used.
    EXPECT_FALSE(derived->ResolveVariablePertinentData("V_x", *base, out));
    // The C++ literal stands for a\,b,c. The backslash makes the first comma part of the field, so
    // two fields come out, not three.
    EXPECT_EQ(qkn::SplitConfigurationList("a\\,b,c"), (std::vector<std::string>{"a,b", "c"}));
    // A backslash before a character the tokenizer doesn't know as an escape throws Boost's own
    // exception. It isn't turned into a gist exception, so a handler for those alone won't catch
    // it.
    EXPECT_THROW(qkn::SplitConfigurationList("a\\q"), boost::escaped_list_error);
}

TEST(DerivedGists, ConstantInputsAreReadPostProcessedAndNumbered)
{
    DerivedParts parts;
    parts.inputMappings =
        "<Input><MappedRole>One</MappedRole><Constant><Value baseType=\"xsd:decimal\" id=\"c\">2.345</Value>"
        "<ConstantPostProcessing><RoundTo><Cents/></RoundTo></ConstantPostProcessing></Constant></Input>"
        "<Input><MappedRole>Many</MappedRole><Constant><Value baseType=\"xsd:string\">s</Value></Constant></Input>";
    auto derived = GistDefinitionParser::GetInstance().Parse(parts.Text());
    const auto& constants = derived->GetDerivedGistMapping().constantInputs;
    ASSERT_EQ(constants.size(), 2u);
    // The post-processing is part of the value: 2.345 rounded to cents gives 2.35, and callers
    // don't see the raw number.
    EXPECT_EQ(constants[0].GetValue()->ToString(), "2.35");
    // Each call gives a value object of its own. Both temporaries live until the end of the
    // statement, so their addresses can't be equal by reuse of freed memory.
    EXPECT_NE(constants[0].GetValue().get(), constants[0].GetValue().get());
    // The node id is the given path, a fixed name and the constant's position in constantInputs.
    // The id attribute "c" has no part in it, so reordering the Input entries changes the node
    // ids.
    EXPECT_EQ(constants[0].GetNodeId(""), "/DerivedGistConstantValue0");
    EXPECT_EQ(constants[1].GetNodeId("/F"), "/F/DerivedGistConstantValue1");

    // Failure does nothing but parse, so this also shows that a constant is converted while the
    // definition is read and not when its value is first asked for.
    parts.inputMappings =
        "<Input><MappedRole>One</MappedRole><Constant><Value baseType=\"xsd:decimal\">lots</Value></Constant></Input>";
    // The value factory's own failure passes on.
    EXPECT_EQ(Failure(parts.Text()), "Error (code: 510) converting to BigFixedPoint number.");
}

// Each start loads the same derived texts again: every load gives a
// definition of its own equal to the first, and a broken text fails each time.
TEST(DerivedGists, ATextLoadedAgainGivesAnEqualDefinitionOfItsOwn)
{
    DerivedParts parts;
    parts.inputMappings =
        "<Input><MappedRole>One</MappedRole><Constant><Value baseType=\"xsd:decimal\" id=\"c\">2.345</Value>"
        "<ConstantPostProcessing><RoundTo><Cents/></RoundTo></ConstantPostProcessing></Constant></Input>";
    const GistDefinitionParser& parser = GistDefinitionParser::GetInstance();
    // One registry per load, since a second load of the same name into one registry would be
    // refused as a duplicate.
    qkn::GistDefinitionRegistry registries[3];
    for (qkn::GistDefinitionRegistry& registry : registries) {
        qkn::LoadBaseGistDefinition(Base(), parser, registry);
        qkn::LoadDerivedGistDefinition(parts.Text(), parser, registry);
    }
    // A reference into the first registry, which stays valid as long as the array does. The loop
    // below compares each registry with it, the first one included.
    const qkn::GistDefinition& first = registries[0].GetDefinition("D");
    for (const qkn::GistDefinitionRegistry& registry : registries) {
        const qkn::GistDefinition& again = registry.GetDefinition("D");
        EXPECT_EQ(again.GetOutputType(), first.GetOutputType());
        EXPECT_EQ(again.GetInputRoles().size(), first.GetInputRoles().size());
        EXPECT_EQ(again.GetScenarios(), first.GetScenarios());
        EXPECT_EQ(again.GetDerivedGistMapping().baseGist, "B");
        EXPECT_EQ(again.GetDerivedGistMapping().scenarioMappings, first.GetDerivedGistMapping().scenarioMappings);
        ASSERT_EQ(again.GetDerivedGistMapping().constantInputs.size(), 1u);
        EXPECT_EQ(again.GetDerivedGistMapping().constantInputs[0].GetValue()->ToString(), "2.35");
        // On the first pass again and first are the same object, so the address check makes sense
        // just for the other two.
        if (&registry != &registries[0]) {
            EXPECT_NE(&again, &first);
        }
    }
    parts.inputMappings =
        "<Input><MappedRole>One</MappedRole><Constant><Value baseType=\"xsd:decimal\">lots</Value></Constant></Input>";
    // Two rounds, so that the first failure can't leave something behind that lets the second load
    // succeed. B isn't loaded here: the text fails while it is parsed, before a base would matter.
    for (int i = 0; i < 2; ++i) {
        qkn::GistDefinitionRegistry registry;
        std::string message = "(loaded)";
        try {
            qkn::LoadDerivedGistDefinition(parts.Text(), parser, registry);
        } catch (const std::exception& e) {
            message = e.what();
        }
        EXPECT_EQ(message, "Error (code: 510) converting to BigFixedPoint number.");
        // A load that throws leaves the registry as it was, with no half-built D in it.
        EXPECT_EQ(registry.Size(), 0u);
    }
}

TEST(GistRecords, FieldReadersAndHandles)
{
    // A writable array and not a literal, because a string literal doesn't convert to a plain char
    // pointer in C++.
    char name[] = "Rate";
    void* cell = nullptr;
    GistConfigEntry entry{name, &cell, 1};
    EXPECT_EQ(qkn::GistRecordFirstField(&entry), name);
    EXPECT_EQ(qkn::GistRecordSecondField(&entry), &cell);
    EXPECT_EQ(qkn::GistRecordThirdField(&entry), 1);
    // The readers accept a null record and answer null or 0. A caller can't tell that 0 from a
    // stored one, so where the difference matters the pointer has to be checked first.
    EXPECT_EQ(qkn::GistRecordFirstField(nullptr), nullptr);
    EXPECT_EQ(qkn::GistRecordThirdField(nullptr), 0);
    GistInputRecord input{};
    // The reader goes by offset and not by field name, so this ties nodeKind to byte 32 of the
    // record. Adding or resizing a field ahead of it would move it and break the reader. The
    // braces above zero the other fields.
    input.nodeKind = 3;
    EXPECT_EQ(qkn::GistRecordByteAt32(&input), 3u);
    EXPECT_EQ(qkn::GistRecordByteAt32(nullptr), 0u);
    // Two values mean "no handle": 0 and the one with all 32 bits set. The smallest positive
    // number and the largest signed 32-bit one are both valid.
    EXPECT_FALSE(qkn::IsValidGistHandle(0));
    EXPECT_FALSE(qkn::IsValidGistHandle(0xFFFFFFFFu));
    EXPECT_TRUE(qkn::IsValidGistHandle(1));
    EXPECT_TRUE(qkn::IsValidGistHandle(0x7FFFFFFFu));
}
