// The element-types document: parsing, look-ups by path, value types,
// repetition, node information, output metadata and constant values.
#include "Src/QKN/CalcEngine/src/ElementTypesDocument.h"

#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/PostProcessing.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"
#include "Tests/Fixtures/Qkn/ElementTypesBuilder.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <random>
#include <sstream>

namespace {

using namespace qkn;
using qkn::test::ElementSpec;
using qkn::test::ElementTypesBuilder;

// One document serves many tests here. W2 repeats without a sort order and Month repeats inside it
// with one, so both kinds of copy key occur on one path. Check carries a baseType and a type at
// once, which the value type test needs. A change to any attribute here moves expected values in
// several tests below.
std::string W2Types()
{
    ElementTypesBuilder types("Return");
    types.RootAttribute("namespace", "urn:test")
        .Element("/Return/W2", ElementSpec().MultiCopy().Sequence(3).Attribute("structure", "form"))
        .Element("/Return/W2/Wages", ElementSpec().BaseType("xsd:decimal").Sequence(5).RoundTo("<Cents/>"))
        .Element("/Return/W2/Month", ElementSpec().BaseType("xsd:decimal").MultiCopy().Children(
                                         "<MultiCopyLogicalKey><SortOrder><Months/></SortOrder></MultiCopyLogicalKey>"))
        .Element("/Return/W2/Month/Amount", ElementSpec().BaseType("xsd:decimal"))
        .Element("/Return/Name", ElementSpec().BaseType("xsd:string").Attribute("structure", "field"))
        .Element("/Return/Check", ElementSpec().BaseType("xsd:string").Attribute("type", "CheckboxType"));
    return types.Text();
}

// Turns the constructor's outcome into text, so that a refusal and an acceptance can both be
// compared as strings. An exception of another type is not caught here and fails the calling test.
std::string Thrown(const std::string& text)
{
    try {
        ElementTypesDocument document(text);
    } catch (const InvalidCalcNodeXMLException& e) {
        return e.what();
    }
    return "no exception";
}

TEST(ElementTypesDocumentTest, TextsThatDoNotParseAreRefused)
{
    // Empty text, an unclosed root, mismatched end tags, bytes that open no element and an
    // unquoted attribute value: different ways to fail, one message form.
    for (const char* text : {"", "<Return>", "<Return></Other>", "<A><B></A>", "\xFF\xFE<", "<Return><A x=1/></Return>"}) {
        const std::string message = Thrown(text);
        // Searching backwards from position 0 can match at the start alone, so this is a prefix
        // test. The description and the offset in between depend on the parser and are left
        // unpinned.
        EXPECT_EQ(message.rfind("Error parsing ElementTypes XML\nError_description=\"", 0), 0u) << message;
        EXPECT_NE(message.find("\nError_offset=\""), std::string::npos) << message;
        EXPECT_EQ(message.back(), '\n');
    }
    // The counterpart to the loop: a single empty element is already a complete document.
    EXPECT_EQ(Thrown("<Return/>"), "no exception");
}

TEST(ElementTypesDocumentTest, LookUpsByPath)
{
    const ElementTypesDocument document(W2Types());
    EXPECT_TRUE(document.HasNode("/Return/W2/Wages"));
    EXPECT_FALSE(document.HasNode("/Return/W3"));
    // The marker values x and y show whether a look-up wrote to its outputs.
    std::string baseType = "x", type = "y";
    // A path without a node is no error here: the call returns normally and leaves baseType as it
    // was, so callers must set their defaults beforehand.
    document.GetTypeNames("/Return/Missing", baseType, type);
    EXPECT_EQ(baseType, "x");
    document.GetTypeNames("/Return/Check", baseType, type);
    EXPECT_EQ(baseType, "xsd:string");
    EXPECT_EQ(type, "CheckboxType");
    try {
        // The open bracket makes the path unreadable as XPath. That surfaces as the document's own
        // exception with the path in its text, not as the evaluator's, unlike FindExistingPath
        // below.
        document.FindNode("/Return/[");
        ADD_FAILURE();
    } catch (const ElementTypesNodeIDNotFoundException& e) {
        EXPECT_STREQ(e.what(), "The xpath incorrectly formatted: /Return/[");
    }
    // An empty path is refused in the same way and does not select the root.
    EXPECT_THROW(document.FindNode(""), ElementTypesNodeIDNotFoundException);

    // Here too a miss returns false and leaves the output alone, so -1 has to survive the next
    // call.
    int32_t valueType = -1;
    EXPECT_FALSE(document.GetNodeValueType("/Return/Missing", valueType));
    EXPECT_EQ(valueType, -1);
    struct Case {
        const char* path;
        int32_t type;
    };
    // Check has the base type xsd:string, but its type CheckboxType decides and makes it boolean.
    // W2 has no baseType at all and gets its value type from multiCopy.
    for (const Case& c : {Case{"/Return/W2/Wages", NUMERIC_TYPE}, Case{"/Return/Name", STRING_TYPE},
                          Case{"/Return/Check", BOOLEAN_TYPE}, Case{"/Return/W2", MULTICOPY_TYPE}}) {
        EXPECT_TRUE(document.GetNodeValueType(c.path, valueType));
        EXPECT_EQ(valueType, c.type) << c.path;
    }

    Rounder* rounder = nullptr;
    // Name declares no rounding, which is reported as false and not as an exception.
    EXPECT_FALSE(document.GetRounder("/Return/Name", rounder));
    EXPECT_TRUE(document.GetRounder("/Return/W2/Wages", rounder));
    // Compares pointers, not behaviour: the element's rounder is the factory's shared instance, so
    // a caller must not delete it.
    EXPECT_EQ(rounder, RounderFactory::GetInstance().GetCentsRounder());
}

TEST(ElementTypesDocumentTest, SeveralHitsUseTheFirstInDocumentOrder)
{
    const ElementTypesDocument document("<R><A baseType='xsd:string'/><A baseType='xsd:date'/></R>");
    std::string baseType, type;
    // Both A elements match this union, and an evaluator need not return a union in document
    // order. Taking an arbitrary hit could yield xsd:date.
    document.GetTypeNames("/R/A|/R/A[2]", baseType, type);
    EXPECT_EQ(baseType, "xsd:string");
}

TEST(ElementTypesDocumentTest, UnknownBaseTypesNameTheElement)
{
    const ElementTypesDocument document("<R><A><B baseType='xsd:float'/></A></R>");
    try {
        // GetValueType receives a node and no path, so the path in the message has to be rebuilt
        // from the node's ancestors.
        document.GetValueType(document.FindNode("/R/A/B"));
        ADD_FAILURE();
    } catch (const ElementTypesUnknownTypeException& e) {
        EXPECT_STREQ(e.what(), "The Base Type returned could not be recognized for node: /R/A/B. "
                               "The Base Type returned by Element Types: xsd:float");
    }
}

TEST(ElementTypesDocumentTest, RepetitionIsExactlyTrue)
{
    // A and B spell the flag 'True', C and E spell it 'true'. Two readings of the flag exist side
    // by side, and this markup keeps them apart.
    const ElementTypesDocument document(
        "<R><A multiCopy='True' baseType='xsd:complexType'/><B multiCopy='True'/><C multiCopy='true'>"
        "<D><E multiCopy='true'><F/></E></D></C></R>");
    // IsMultiCopy compares with the exact text 'true', so 'True' does not count. A missing node is
    // likewise false and does not throw.
    EXPECT_FALSE(document.IsMultiCopy("/R/A"));
    EXPECT_FALSE(document.IsMultiCopy("/R/Missing"));
    EXPECT_TRUE(document.IsMultiCopy("/R/C"));
    // The boolean reading for the value type.
    EXPECT_EQ(document.GetValueType(document.FindNode("/R/B")), MULTICOPY_TYPE);
    // A part ends at each repeating element and the next part starts just below it. In R/C/D/E/F,
    // C closes "R/C" and E closes "D/E". F does not repeat, so the rest of the path is dropped.
    EXPECT_EQ(document.GetMultiCopyPathParts("/R/C/D/E/F"), (std::vector<std::string>{"R/C", "D/E"}));
    EXPECT_EQ(document.GetMultiCopyPathParts("/R/C/D/E"), (std::vector<std::string>{"R/C", "D/E"}));
    // B has the value type MULTICOPY_TYPE, yet gives no parts, because the parts follow the exact
    // reading of the flag.
    EXPECT_EQ(document.GetMultiCopyPathParts("/R/B"), std::vector<std::string>{});
    EXPECT_FALSE(document.HasMultiCopyPathParts("/R/A"));

    // The root itself may repeat. Its part is then the bare name, without a leading slash.
    const ElementTypesDocument onlyA("<A multiCopy='true'><B><C/></B></A>");
    EXPECT_EQ(onlyA.GetMultiCopyPathParts("/A/B/C"), std::vector<std::string>{"A"});
}

TEST(ElementTypesDocumentTest, PathPartsAsPredicatePairsTakeKeysBack)
{
    const ElementTypesDocument document(W2Types());
    // Starts with a leftover pair to show that the call replaces the list's contents and does not
    // append to them.
    PredicatePairs pairs{{"stale", "["}};
    document.GetMultiCopyPathParts("/Return/W2/Month/Amount", pairs);
    // Unlike the text parts, the pairs hold full paths from the root. Month has a sort order and
    // opens with logicalKey, while W2 has none and opens with uuid.
    EXPECT_EQ(pairs, (PredicatePairs{{"/Return/W2", "[@uuid='"}, {"/Return/W2/Month", "[@logicalKey='"}}));
    // Keys are matched to pairs by position: u1 goes behind W2 and MARCH behind Month. The opener
    // leaves the quote and bracket open, and the insertion closes them after the key.
    EXPECT_EQ(InsertCopyPredicates("/Return/W2/Month/Amount", pairs, {"u1", "MARCH"}),
              "/Return/W2[@uuid='u1']/Month[@logicalKey='MARCH']/Amount");

    // The repeating element itself closes the last pair, as the texts do.
    document.GetMultiCopyPathParts("/Return/W2", pairs);
    EXPECT_EQ(pairs, (PredicatePairs{{"/Return/W2", "[@uuid='"}}));
    // With no repeating element on the path the list comes back empty, although it held the W2
    // pair from the call before.
    document.GetMultiCopyPathParts("/Return/Name", pairs);
    EXPECT_TRUE(pairs.empty());
    // The same path in text form: the second part is "Month", relative to the first, where the
    // pair above holds "/Return/W2/Month".
    EXPECT_EQ(document.GetMultiCopyPathParts("/Return/W2/Month/Amount"),
              (std::vector<std::string>{"Return/W2", "Month"}));
}

TEST(ElementTypesDocumentTest, OptionalQueries)
{
    // A path counts as special by the pair of its container and its last name. LastValue/Value
    // under QKNMetaData is ordinary, since it stands for the element's own value, as the metadata
    // path test shows.
    for (const auto& [path, special] : std::vector<std::pair<std::string, bool>>{
             {"/Return/W2/QKNMetaData/Wages/IsRelevant", true},
             {"/Return/W2/QKNMetaData/Wages/SortIndex", true},
             {"/Return/W2/FieldAttributes/Wages/Covered", true},
             {"/Return/W2/FieldAttributes/Wages/HaveAny", true},
             {"/Return/W2/QKNMetaData/Wages/LastValue/Value", false},
             {"/Return/W2/Wages", false}})
        EXPECT_EQ(ElementTypesDocument::IsSpecialMetaDataPath(path), special) << path;

    // Not const, because LoadNodeInfo fills the cache inside the document.
    ElementTypesDocument document(W2Types());
    // Nothing has been loaded yet, so this answer can come from the declaration alone.
    EXPECT_TRUE(document.IsCachedOrDeclaredMultiCopy("/Return/W2"));
    EXPECT_FALSE(document.IsCachedOrDeclaredMultiCopy("/Return/W2/Wages"));
    // Loading Wages caches its ancestor W2 as well. The question is then repeated to show that a
    // cached entry gives the same answer as the declaration.
    document.LoadNodeInfo("/Return/W2/Wages");
    EXPECT_TRUE(document.IsCachedOrDeclaredMultiCopy("/Return/W2"));
    try {
        // A path that is neither cached nor declared throws here, where IsMultiCopy would answer
        // false.
        document.IsCachedOrDeclaredMultiCopy("/Return/Missing");
        ADD_FAILURE();
    } catch (const ElementTypesNodeIDNotFoundException& e) {
        EXPECT_STREQ(e.what(), "Could not find the node id \"/Return/Missing\" in the output meta data.");
    }
}

TEST(ElementTypesDocumentTest, ExistingAndTemporaryPaths)
{
    const ElementTypesDocument document(W2Types());
    // Trailing steps are cut until a node is found: Deeper goes, then Nothing, and W2 remains.
    EXPECT_EQ(document.FindExistingPath("/Return/W2/Nothing/Deeper"), "/Return/W2");
    // The leading steps in front of /Return are dropped too, so the result is a path that exists
    // in the document itself.
    EXPECT_EQ(document.FindExistingPath("/Temporary/Error/Return/Name"), "/Return/Name");
    // The two misses differ: a bare /Temporary leaves an empty path, while an ordinary unknown
    // path is handed back unchanged.
    EXPECT_EQ(document.FindExistingPath("/Temporary"), "");
    EXPECT_EQ(document.FindExistingPath("/Nothing"), "/Nothing");
    // A node id that is no path: the evaluator's own error, unchanged.
    EXPECT_THROW(document.FindExistingPath("/Temporary/Return/W2/In[put"), pugi::xpath_exception);

    // The path is both input and output. It is shortened to the nearest existing node but keeps
    // its /Temporary prefix, which FindExistingPath removes.
    std::string path = "/Temporary/Return/W2/Made/Up";
    EXPECT_TRUE(document.FindTemporaryNode(path));
    EXPECT_EQ(path, "/Temporary/Return/W2");
    // Without the prefix nothing is left to search for, which is an error here and not a plain
    // false.
    path = "/Temporary";
    try {
        document.FindTemporaryNode(path);
        ADD_FAILURE();
    } catch (const ElementTypesNotFoundException& e) {
        EXPECT_STREQ(e.what(), "The node id \"\" to search is blank.");
    }
}

TEST(ElementTypesDocumentTest, NodeInformationIsCachedWithItsAncestors)
{
    ElementTypesDocument document(W2Types());
    document.LoadNodeInfo("/Return/W2/Month/Amount");
    // A reference, not a copy: the size checks further down see what later loads add to the same
    // cache.
    const NodeInfoCache& cache = document.GetNodeInfoCache();
    // One load makes four entries: /Return, /Return/W2, /Return/W2/Month and
    // /Return/W2/Month/Amount.
    ASSERT_EQ(cache.size(), 4u);
    EXPECT_TRUE(cache.at("/Return/W2").multiCopy);
    EXPECT_EQ(cache.at("/Return/W2").sequence, 3);
    EXPECT_EQ(cache.at("/Return/W2").structureType, NodeInfo::STRUCTURE_FORM);
    EXPECT_EQ(cache.at("/Return/W2/Month").sortType, NodeInfo::SORT_MONTHS);
    EXPECT_EQ(document.GetPredicateOpener("/Return/W2/Month"), "[@logicalKey='");
    EXPECT_EQ(document.GetPredicateOpener("/Return/W2"), "[@uuid='");
    // A path that was never loaded gets the uuid opener. Asking for a logical key element's opener
    // before loading it would therefore give the wrong kind of key.
    EXPECT_EQ(document.GetPredicateOpener("/Return/Uncached"), "[@uuid='");

    try {
        document.LoadNodeInfo("/Return/Missing");
        ADD_FAILURE();
    } catch (const ElementTypesNodeIDNotFoundException& e) {
        EXPECT_STREQ(e.what(), "Could not find the node id \"/Return/Missing\" in the output Element Types.");
    }
    // Under /Temporary a path with no existing part is skipped without an error, and the cache
    // stays at four entries.
    document.LoadNodeInfo("/Temporary/Nothing/Here");
    EXPECT_EQ(cache.size(), 4u);
    // Extra is cut off and the entry is stored under the shortened path with its prefix, while its
    // attributes come from /Return/Name.
    document.LoadNodeInfo("/Temporary/Return/Name/Extra");
    EXPECT_EQ(cache.at("/Temporary/Return/Name").structureType, NodeInfo::STRUCTURE_FIELD);

    const std::shared_ptr<QKNOutputMetaData> meta = document.CreateOutputMetaData();
    // The output metadata starts with the same entries as the cache, so nodes have to be loaded
    // before it is created.
    EXPECT_EQ(meta->GetNodeInfo(), cache);
    // No outputRoot attribute is given, so the name of the root element is used.
    EXPECT_EQ(meta->GetOutputRoot(), "Return");
    EXPECT_EQ(meta->GetNamespaceDeclaration(), "xmlns=\"urn:test\"");
    ASSERT_NE(meta->FindNodeInfo("/Return/W2"), nullptr);
    EXPECT_EQ(meta->FindNodeInfo("/Nope"), nullptr);
}

TEST(ElementTypesDocumentTest, NodeInformationReadsItsAttributes)
{
    struct Case {
        const char* attributes;
        int64_t sequence;
    };
    // The number is read as far as it goes: leading space and a sign are accepted, '12abc' stops
    // after 12, and text without leading digits, or no attribute, gives 0. None of these is an
    // error.
    for (const Case& c : {Case{"sequence='12abc'", 12}, Case{"", 0}, Case{"sequence=' -7'", -7},
                          Case{"sequence='x'", 0}}) {
        ElementTypesDocument document(std::string("<R><A ") + c.attributes + "/></R>");
        document.LoadNodeInfo("/R/A");
        EXPECT_EQ(document.GetNodeInfoCache().at("/R/A").sequence, c.sequence) << c.attributes;
    }

    ElementTypesDocument twice("<R><A sequence='1'/><B sequence='2'/></R>");
    twice.LoadNodeInfo("/R/A");
    twice.LoadNodeInfo("/R/B");
    // The shared parent /R keeps its own sequence, 0 by absence. Neither the 1 of A nor the 2 of B
    // may leak into it through the walk over ancestors.
    EXPECT_EQ(twice.GetNodeInfoCache().at("/R").sequence, 0);

    // Loads /R/A from a fresh document each time, so no case finds an entry cached by an earlier
    // one.
    const auto failure = [](const std::string& text) {
        ElementTypesDocument document(text);
        try {
            document.LoadNodeInfo("/R/A");
        } catch (const InvalidCalcNodeXMLException& e) {
            return std::string(e.what());
        }
        return std::string("no exception");
    };
    // The sort type is the name of an element inside SortOrder. Plain text there is no element,
    // hence the empty name at the end of the message.
    EXPECT_EQ(failure("<R><A multiCopy='true'><MultiCopyLogicalKey><SortOrder>Months</SortOrder>"
                      "</MultiCopyLogicalKey></A></R>"),
              "Sort type not recognized: ");
    EXPECT_EQ(failure("<R><A multiCopy='true'><MultiCopyLogicalKey><SortOrder><Weeks/></SortOrder>"
                      "</MultiCopyLogicalKey></A></R>"),
              "Sort type not recognized: Weeks");
    EXPECT_EQ(failure("<R><A structure='table'/></R>"), "Node structure type not recognized: table");
    // The same unknown Weeks passes without multiCopy: the sort order of an element that does not
    // repeat is not judged.
    EXPECT_EQ(failure("<R><A><MultiCopyLogicalKey><SortOrder><Weeks/></SortOrder></MultiCopyLogicalKey></A></R>"),
              "no exception");
}

TEST(ElementTypesDocumentTest, OutputRootAndNamespace)
{
    EXPECT_EQ(ElementTypesDocument("<Return/>").GetOutputRoot(), "Return");
    EXPECT_EQ(ElementTypesDocument("<Return outputRoot='Out'/>").GetOutputRoot(), "Out");
    // An outputRoot that is present but empty is taken as given and does not fall back to the
    // root's name. The namespace below behaves the other way: empty and absent both yield the
    // default.
    EXPECT_EQ(ElementTypesDocument("<Return outputRoot=''/>").GetOutputRoot(), "");
    EXPECT_EQ(ElementTypesDocument("<Return namespace=''/>").GetNamespaceDeclaration(),
              "xmlns=\"http://www.irs.gov/efile\"");
    EXPECT_EQ(ElementTypesDocument("<Return/>").GetNamespaceDeclaration(), "xmlns=\"http://www.irs.gov/efile\"");
}

TEST(ElementTypesDocumentTest, MetadataPathsAreDescribedByTheirDataElements)
{
    EXPECT_EQ(MetaDataPathToElementPath("/Return/W2/Wages"), "/Return/W2/Wages");
    // The QKNMetaData step is removed, the name after it is kept, and what follows that name is
    // dropped. Wages thus becomes a child of W2 again.
    EXPECT_EQ(MetaDataPathToElementPath("/Return/W2/QKNMetaData/Wages/LastValue/Value"), "/Return/W2/Wages");
    const ElementTypesDocument document(W2Types());
    int32_t type = -1;
    // W2Types declares no QKNMetaData element, so this succeeds only because the path is mapped to
    // Wages before the look-up.
    EXPECT_TRUE(document.GetNodeValueType("/Return/W2/QKNMetaData/Wages/LastValue/Value", type));
    EXPECT_EQ(type, NUMERIC_TYPE);
}

// Builds the constant of one element named C, which the markup must supply, under a rounding rule
// given as markup. The document is local and gone on return, so the value must hold everything it
// needs by itself.
ValuePtr Constant(const std::string& elementMarkup, const std::string& roundTo = "")
{
    const ElementTypesDocument document("<R>" + elementMarkup + "</R>");
    NodePostProcessing post;
    pugi::xml_document postXml;
    // Without a rule the element P stays empty, so the post-processing is loaded but has no
    // rounding to apply.
    postXml.load_string(("<P>" + (roundTo.empty() ? "" : "<RoundTo>" + roundTo + "</RoundTo>") + "</P>").c_str());
    post.LoadFromXML(postXml.document_element());
    ValuePtr value;
    EXPECT_TRUE(document.GetDefaultValue("/R/C", value, post));
    return value;
}

TEST(ElementTypesDocumentTest, ConstantValues)
{
    // isBlank takes precedence over a fixed value: the 5 is ignored.
    EXPECT_TRUE(Constant("<C baseType='xsd:decimal' isBlank='true' fixed='5'/>")->IsBlank());
    // The fixed attribute beats the element's text, so 2.345 is rounded to 2.35 and the 9 is never
    // used.
    EXPECT_EQ(Constant("<C baseType='xsd:decimal' fixed='2.345'>9</C>", "<Cents/>")->ToString(), "2.35");
    // An empty fixed attribute counts as absent. The text is used instead, its surrounding spaces
    // are ignored, and 9.5 becomes 10.
    EXPECT_EQ(Constant("<C baseType='xsd:decimal' fixed=''>  9.5 </C>", "<Dollars/>")->ToString(), "10");
    EXPECT_EQ(Constant("<C baseType='xsd:string'/>")->ToString(), "");
    EXPECT_EQ(Constant("<C baseType='xsd:string'>text</C>")->ToString(), "text");

    // The rule inside MultiCopy applies to each copy: 2.5 becomes 3 and 1.25 becomes 1. ID A
    // occurs twice and the first value stays, so the 7 is lost. The copies print in key order, not
    // in the order written.
    const ValuePtr copies = Constant("<C multiCopy='true'><Element><ID>B</ID><Value baseType='xsd:decimal'>2.5</Value>"
                                     "</Element><Element><ID>A</ID><Value baseType='xsd:decimal'>1.25</Value></Element>"
                                     "<Element><ID>A</ID><Value baseType='xsd:decimal'>7</Value></Element></C>",
                                     "<MultiCopy><Dollars/></MultiCopy>");
    EXPECT_EQ(copies->ToString(), "{ \"A\" : \"1\", \"B\" : \"3\"}");
    EXPECT_EQ(Constant("<C multiCopy='true'/>")->ToString(), "{ }");
    // Having no copies is a value of its own and is not the same as being blank.
    EXPECT_FALSE(Constant("<C multiCopy='true'/>")->IsBlank());

    // A structure is held as a multi-copy value keyed by field name, and its rounding rules are
    // matched by that name. Amount becomes 3 under Dollars. Rate has no rule and still prints with
    // two decimals, 0.125 as 0.13.
    const ValuePtr fields =
        Constant("<C baseType='xsd:complexType'><Element><ID>Amount</ID><Value baseType='xsd:decimal'>2.5</Value>"
                 "</Element><Element><ID>Rate</ID><Value baseType='xsd:decimal'>0.125</Value></Element></C>",
                 "<Struct><Element><Name>Amount</Name><RoundTo><Dollars/></RoundTo></Element></Struct>");
    EXPECT_EQ(fields->AsMultiCopy().GetValue("Amount")->ToString(), "3");
    EXPECT_EQ(fields->AsMultiCopy().GetValue("Rate")->ToString(), "0.13");

    // A copy's value may itself repeat, so building a constant recurses through its Value
    // elements.
    const ValuePtr nested = Constant("<C multiCopy='true'><Element><ID>u1</ID><Value multiCopy='true'><Element>"
                                     "<ID>MAY</ID><Value baseType='xsd:string'>x</Value></Element></Value></Element></C>");
    EXPECT_EQ(nested->ToString(), "{ \"u1\" : { \"MAY\" : \"x\"}}");

    const ElementTypesDocument document("<R/>");
    NodePostProcessing post;
    ValuePtr untouched;
    // A missing node returns false and leaves the pointer null, so the result must be tested
    // before the value is used.
    EXPECT_FALSE(document.GetDefaultValue("/R/C", untouched, post));
    EXPECT_EQ(untouched, nullptr);
}

TEST(ElementTypesDocumentTest, ConstantsThatCannotBeBuiltSayWhere)
{
    const ElementTypesDocument document("<R><C baseType='xsd:string'>x</C><D/><N baseType='xsd:decimal'>1</N></R>");
    NodePostProcessing cents;
    // A rounder needs a numeric value, and C is a string, so the conversion fails. The message
    // names the input path, without which the constant could not be found.
    cents.SetRounder(RounderFactory::GetInstance().GetCentsRounder());
    ValuePtr value;
    try {
        document.GetDefaultValue("/R/C", value, cents);
        ADD_FAILURE();
    } catch (const WrongValueTypeException& e) {
        EXPECT_STREQ(e.what(), "Trying to convert a non NumericValue to a NumericValue when rounding input /R/C");
    }
    // D has neither a baseType nor multiCopy, so no value type can be worked out for it.
    EXPECT_THROW(document.GetDefaultValue("/R/D", value, cents), ElementTypesUnknownTypeException);

    // Builds constants nested 100 levels deep. They are well-formed, so the document loads, and
    // the refusal comes when the value is built: the recursion has a limit and ends in an
    // exception, not in an exhausted stack.
    std::string deep = "<R><C multiCopy='true'>";
    for (int i = 0; i < 100; ++i)
        deep += "<Element><ID>k</ID><Value multiCopy='true'>";
    for (int i = 0; i < 100; ++i)
        deep += "</Value></Element>";
    deep += "</C></R>";
    const ElementTypesDocument deepDocument(deep);
    NodePostProcessing none;
    EXPECT_THROW(deepDocument.GetDefaultValue("/R/C", value, none), InvalidCalcNodeXMLException);
}

} // namespace

namespace {

// What the XPath evaluator selects first, in document order, among the elements; a text it
// cannot read is "error".
std::string EvaluatorAnswer(const pugi::xml_document& document, const std::string& path)
{
    // Identifies the element by its offset in the parsed text. That is unique within one document,
    // whereas repeated names could not tell two hits apart.
    try {
        pugi::xpath_node_set hits = document.select_nodes(path.c_str());
        // A node set may arrive unsorted. Without the sort the first hit need not be the first in
        // the document.
        hits.sort();
        // Hits that are not elements are passed over. The path "/" selects the document node, so
        // it ends as "none".
        for (const pugi::xpath_node& hit : hits)
            if (hit.node().type() == pugi::node_element)
                return std::to_string(hit.node().offset_debug());
        return "none";
    } catch (const std::exception&) {
        return "error";
    }
}

// The walk beside the evaluator on generated trees: repeated names at every level (so that
// the first match may lie under a later parent), names that are XPath words, and paths
// that exist, miss, or are no plain child path at all.
TEST(ElementTypesDocument, ThePlainPathWalkSelectsWhatTheEvaluatorSelects)
{
    const std::vector<std::string> names = {"A", "B", "C", "and", "text", "node", "div", "child", "a.b", "x-y", "_z", "W2"};
    // A fixed seed makes each run draw the same trees and paths, so a failure can be repeated.
    std::mt19937 random(7);
    size_t walked = 0;
    for (int round = 0; round < 60; ++round) {
        pugi::xml_document document;
        pugi::xml_node root = document.append_child(names[random() % names.size()].c_str());
        std::vector<pugi::xml_node> nodes{root};
        const int count = 5 + static_cast<int>(random() % 60);
        for (int i = 0; i < count; ++i) {
            // The parent is drawn from all the nodes so far, which gives uneven depths and
            // same-named parents of which just some have the wanted child.
            pugi::xml_node parent = nodes[random() % nodes.size()];
            if (random() % 7 == 0)
                parent.append_child(pugi::node_pcdata).set_value("t");
            // Three draws in four pick among A, B and C, the fourth among all twelve names.
            // Repeats are therefore common and the XPath words still turn up.
            nodes.push_back(parent.append_child(names[random() % 4 == 0 ? random() % names.size() : random() % 3].c_str()));
        }
        // The tree is written out and parsed again because pugixml gives a usable offset only for
        // nodes that came from a parsed buffer. For the appended nodes it would be -1 throughout,
        // and the comparison would prove nothing.
        std::ostringstream text;
        document.save(text, "", pugi::format_raw);
        pugi::xml_document parsed;
        ASSERT_TRUE(parsed.load_string(text.str().c_str(), pugi::parse_default | pugi::parse_trim_pcdata));
        for (int q = 0; q < 80; ++q) {
            std::string path;
            const int steps = 1 + static_cast<int>(random() % 5);
            for (int s = 0; s < steps; ++s)
                path += "/" + names[random() % 3 == 0 ? random() % names.size() : random() % 3];
            // Nine of twelve draws alter the path and three leave it plain. Case 1 turns /A into
            // //A and case 4 into the relative A. Case 6 adds a step that is no valid name.
            switch (random() % 12) {
            case 0: path += "[1]"; break;
            case 1: path = "/" + path; break;
            case 2: path += "/"; break;
            case 3: path += "/*"; break;
            case 4: path = path.substr(1); break;
            case 5: path += "/.."; break;
            case 6: path += "/1x"; break;
            case 7: path += " "; break;
            case 8: path = "/"; break;
            default: break;
            }
            pugi::xml_node found;
            // False means that the walk declines the path and gives no answer. True with an empty
            // node is an answer: nothing matches.
            if (!SelectPlainChildPath(parsed, path, found))
                continue; // left to the evaluator
            ++walked;
            const std::string walk = found ? std::to_string(found.offset_debug()) : "none";
            // The tree's text goes into the message, since it is generated and could not be read
            // from the test.
            ASSERT_EQ(walk, EvaluatorAnswer(parsed, path)) << path << " in " << text.str();
        }
    }
    // Of 4800 paths about a quarter stay plain, roughly 1200. If the walk declined nearly
    // everything, the loop would pass without comparing much, and this line would fail.
    EXPECT_GT(walked, 1000u); // the shapes reached the walk, not only the evaluator
}

TEST(ElementTypesDocument, RepeatedLookUpsAnswerAsTheFirst)
{
    ElementTypesDocument document(W2Types());
    // Finding, missing and failing are all repeated, so an answer remembered from the first round,
    // a miss or an error included, must match the one worked out.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(document.HasNode("/Return/W2/Wages"));
        EXPECT_FALSE(document.HasNode("/Return/W2/Missing"));
        EXPECT_TRUE(document.IsMultiCopy("/Return/W2/Month"));
        EXPECT_THROW(document.FindNode("/Return/W2["), ElementTypesNodeIDNotFoundException);
    }
}

} // namespace
