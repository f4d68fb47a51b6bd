// Error-check nodes: their error data, the field errors they build for plain
// and repeating results, the sort index, and the sample W-2 checks.
#include "Src/QKN/CalcEngine/src/BooleanValue.h"
#include "Src/QKN/CalcEngine/src/CalcEngineSettings.h"
#include "Src/QKN/CalcEngine/src/CalcXMLWriter.h"
#include "Src/QKN/CalcEngine/src/DataModel.h"
#include "Src/QKN/CalcEngine/src/ErrorCheckNode.h"
#include "Src/QKN/CalcEngine/src/Explanation/CopyTemplates.h"
#include "Src/QKN/CalcEngine/src/GistDefinitionParser.h"
#include "Src/QKN/CalcEngine/src/GistMgr.h"
#include "Src/QKN/CalcEngine/src/MultiCopySortIndex.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NodeSet.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/OutputElementTypes.h"
#include "Src/QKN/CalcEngine/src/SharedLibLoader.h"
#include "Src/QKN/CalcEngine/src/UUIDGenerator.h"
#include "Src/QKN/CalcEngine/src/Versioning.h"
#include "Src/QKN/CalcEngine/src/XMLQKNDataSource.h"
#include "System/src/ApiBus.h"
#include "Tests/Fixtures/Qkn/ExplanationBuilder.h"
#include "Tests/Fixtures/Qkn/FailureText.h"
#include "Tests/Fixtures/Qkn/TestGistLibrary.h"
#include "Tests/Interface/Support/RecordingLogger.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

using qkn::ValuePtr;

// Gives a definite true or false. The blank case is a BooleanValue built without an argument,
// which one test makes for itself.
ValuePtr Truth(bool flag) { return std::make_shared<qkn::BooleanValue>(flag); }

// The result is a ValuePtr like any other, so a copy's value can itself be made with Copies. That
// nesting is how the tests get key paths of more than one level.
ValuePtr Copies(const qkn::MultiCopyValue::Copies& copies) { return std::make_shared<qkn::MultiCopyValue>(copies); }

// The returned node is a handle into the caller's document, so the document has to outlive it. A
// parse failure is recorded by EXPECT_TRUE but does not stop the test here, because a function
// that returns a value cannot use ASSERT_TRUE.
pugi::xml_node Parse(pugi::xml_document& document, const std::string& xml)
{
    EXPECT_TRUE(document.load_string(xml.c_str()));
    return document.document_element();
}

// An error-check node read from its error data and a gist that gives its
// input no role, with a data model to hold its value.
class ErrorCheckFixture : public ::testing::Test {
protected:
    // The argument is pasted in after the gist as raw XML, so it may be empty or bring sibling
    // elements such as a BlankCondition besides the ErrorData. Whatever ReadXML throws passes
    // through to the caller, which the tests of rejected input depend on. /R/A is the first input
    // of each node made here, so the tests count from one input, not from zero.
    std::unique_ptr<qkn::ErrorCheckNode> Load(const std::string& errorData)
    {
        auto node = std::make_unique<qkn::ErrorCheckNode>("/Error/E", nullptr);
        // This document is destroyed when Load returns, so the node must by then have taken what
        // it needs from the XML and hold no handle into it.
        pugi::xml_document document;
        node->ReadXML(mRegistry, Parse(document, "<ErrorCheckNode name='/Error/E'><Inputs><Input>/R/A</Input>"
                                                 "</Inputs><Gist><Sum><InputRoles/></Sum></Gist>" +
                                                     errorData + "</ErrorCheckNode>"));
        return node;
    }

    // Puts the value into the model under the node's ID and builds the errors from there, without
    // calling Calculate. The tests can thus choose any result, whatever the gist would give. The
    // value stays in the fixture's model afterwards.
    qkn::FieldErrorList Build(qkn::ErrorCheckNode& node, ValuePtr value)
    {
        mModel.SetOutputValue(node.ID(), std::move(value));
        return node.BuildFieldErrors(mModel);
    }

    // The order of these members matters. The library is built on the registry, and the model
    // takes the address of mTypes and is given mOutputs, so each must be declared before its user
    // and is destroyed after it.
    qkn::GistDefinitionRegistry mRegistry;
    qkn::test::TestGistLibrary mLibrary{mRegistry};
    qkn::CalcOutputSet mOutputs;
    qkn::OutputElementTypes mTypes;
    // The data source is an empty root element, so the values that the tests see in this model are
    // those they put there with SetOutputValue.
    qkn::DataModel mModel{std::make_shared<qkn::XMLQKNDataSource>("<R/>", &mTypes, qkn::ExtraDataForFiling(),
                                                                   std::make_shared<UUIDGenerator::GenerateUUUID>()),
                          mOutputs};
};

// The texts are joined without escaping, so neither may contain characters that XML reserves.
std::string Item(const std::string& name, const std::string& value)
{
    return "<Item><Name>" + name + "</Name><Value>" + value + "</Value></Item>";
}

TEST_F(ErrorCheckFixture, WithoutErrorDataTheMessageIsTheExplanationAndNothingIsRaised)
{
    const auto node = Load("");
    const qkn::ErrorData& data = node->GetErrorData();
    // With no items given, the node still gets one entry, a Message whose text comes from the
    // explanation.
    ASSERT_EQ(data.GetEntries().size(), 1u);
    EXPECT_NE(dynamic_cast<qkn::ErrorCheckNodeMetaDataEntryExplanation*>(data.GetEntries().at("Message").get()),
              nullptr);
    EXPECT_EQ(node->GetFieldToReportErrorOn(), "");
    EXPECT_TRUE(data.GetErrorCondition().GetConditions().empty());
    // The value condition is an ErrorCondition even when it has no conditions in it, so code that
    // casts it need not treat this node differently.
    EXPECT_NE(dynamic_cast<const qkn::ErrorCondition*>(node->GetValueCondition()), nullptr);
    ValuePtr result;
    // The true value is stored by hand so that the two last checks can differ: the node has an
    // error value, yet no field errors are stored for it, as it names no field to report on.
    mModel.SetOutputValue(node->ID(), Truth(true));
    node->Calculate(result, mModel);
    qkn::FieldErrorList stored;
    EXPECT_FALSE(mModel.GetErrorOutputValues(node->ID(), stored));
    EXPECT_TRUE(node->HasErrorValue(mModel));
}

TEST_F(ErrorCheckFixture, ErrorDataItems)
{
    // Each item tries one reading rule. The later Level replaces the earlier one, a Level without
    // a value leaves "Fatal" in place, Value wins over ValueId when both are given, an item
    // without a name is dropped, and name and value may also be attributes.
    const auto node = Load("<ErrorData><FieldToReportErrorOn>/R/F</FieldToReportErrorOn>" + Item("Level", "Warning") +
                           Item("Level", "Fatal") +
                           "<Item><Name>Both</Name><Value>X</Value><ValueId>/R/Y</ValueId></Item>"
                           "<Item><Name>Level</Name></Item><Item><Value>nameless</Value></Item>"
                           "<Item Name='Severity' Value='High'/></ErrorData>");
    const auto& entries = node->GetErrorData().GetEntries();
    EXPECT_EQ(node->GetFieldToReportErrorOn(), "/R/F");
    // Level, Both and Severity make three entries; the default Message is the fourth.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries.at("Level")->GetValueText(mModel, *node, {}), "Fatal");
    EXPECT_FALSE(entries.at("Both")->ReferencesInputNode());
    EXPECT_EQ(entries.at("Both")->GetValueText(mModel, *node, {}), "X");
    EXPECT_EQ(entries.at("Severity")->GetValueText(mModel, *node, {}), "High");
    // The field to report on is an input of its own.
    const auto& inputs = node->GetInputs();
    // /R/Y is missing from the inputs because the item that names it also has a Value. What
    // remains is /R/A from the Inputs element and the reported field.
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[1].GetID(), "/R/F");
    EXPECT_EQ(inputs[1].GetRoles(), std::vector<std::string>{"FieldToReportErrorOn"});
}

TEST_F(ErrorCheckFixture, TheErrorConditionReplacesTheBlankConditionAndAddsItsRoles)
{
    // /R/A appears in the Inputs element, in the blank condition and in the error condition, to
    // show how a second condition treats an input that is already recorded.
    const auto node = Load("<BlankCondition><BlankIfTrue>/R/A</BlankIfTrue></BlankCondition><ErrorData>"
                           "<ErrorCheckConditions><ErrorCheckIfTrue>/R/A</ErrorCheckIfTrue>"
                           "<ErrorCheckIfFalseOrBlank>/R/B</ErrorCheckIfFalseOrBlank></ErrorCheckConditions>"
                           "</ErrorData>");
    const auto* condition = dynamic_cast<const qkn::ErrorCondition*>(node->GetValueCondition());
    ASSERT_NE(condition, nullptr);
    // The two conditions are the ones under ErrorCheckConditions. The blank condition is not
    // counted, since the error condition took its place.
    EXPECT_EQ(condition->GetConditions().size(), 2u);
    const auto& inputs = node->GetInputs();
    // The blank condition's record of /R/A stays and takes the keyword; /R/B is new.
    ASSERT_EQ(inputs.size(), 3u);
    EXPECT_EQ(inputs[0].GetID(), "/R/A");
    EXPECT_EQ(inputs[2].GetID(), "/R/B");
    EXPECT_EQ(inputs[2].GetRoles(), std::vector<std::string>{"ErrorCheckIfFalseOrBlank"});
    // The keyword is searched for, not compared with the whole list, because this record can also
    // carry a role from its earlier use.
    const auto& roles = inputs[0].GetRoles();
    EXPECT_NE(std::find(roles.begin(), roles.end(), "ErrorCheckIfTrue"), roles.end());
    // Condition names are case-sensitive: a lower-case first letter is enough to make loading
    // fail, and the message names both the keyword and the input.
    EXPECT_EQ(qkn::test::FailureText([&] {
                  Load("<ErrorData><ErrorCheckConditions><errorCheckIfTrue>/R/A</errorCheckIfTrue>"
                       "</ErrorCheckConditions></ErrorData>");
              }),
              "Unknown ErrorCheckCondition errorCheckIfTrue in Node : /R/A");
}

TEST_F(ErrorCheckFixture, NamedTextsFillTheFieldError)
{
    // One row of the table: the extra items to load, and the error ID and interactive flag that
    // they should lead to.
    struct Case {
        std::string items;
        std::string errorId;
        bool interactive;
    };
    // Without an ErrorId the node's own ID is used, and without an Interactive item the error is
    // interactive. The last row shows that the flag is compared exactly: "True" with a capital is
    // not "true" and so gives false.
    const Case cases[] = {
        {"", "/Error/E", true},
        {Item("ErrorId", "E-17") + Item("Interactive", "true"), "E-17", true},
        {Item("Interactive", "True"), "/Error/E", false},
    };
    for (const Case& c : cases) {
        const auto node = Load("<ErrorData><FieldToReportErrorOn>/R/F</FieldToReportErrorOn>" + Item("Message", "m") +
                               c.items +
                               Item("Severity", "High") + Item("OnlyBlockEF", "true") + Item("Level", "Fatal") +
                               "</ErrorData>");
        // Each pass loads a node with the same ID, /Error/E, so it gets its own output set and
        // model and sees no value from the pass before. The data source is shared with the
        // fixture's model.
        qkn::CalcOutputSet outputs;
        qkn::DataModel model(mModel.GetDataSource(), outputs);
        model.SetOutputValue(node->ID(), Truth(true));
        const qkn::FieldErrorList errors = node->BuildFieldErrors(model);
        // The size has to be certain before errors[0] is read. A failure ends the whole test, and
        // the printed items tell which row it was.
        ASSERT_EQ(errors.size(), 1u) << c.items;
        EXPECT_EQ(errors[0]->GetErrorId(), c.errorId);
        EXPECT_EQ(errors[0]->IsInteractive(), c.interactive);
        EXPECT_TRUE(errors[0]->IsOnlyBlockEF());
        EXPECT_EQ(errors[0]->GetLevel(), qkn::Fatal);
        EXPECT_EQ(errors[0]->GetFieldToReportErrorOn(), "/R/F");
        // Names that have a place of their own in the field error, such as Message, Level and
        // OnlyBlockEF, are not repeated in the metadata. Severity has no such place and ends up
        // here.
        EXPECT_EQ(errors[0]->GetMetaData(), (std::map<std::string, std::string>{{"Severity", "High"}}));
        // A plain true has no copies above it, so its key path is empty.
        EXPECT_TRUE(errors[0]->GetKeys().empty());
    }
}

TEST_F(ErrorCheckFixture, OneErrorPerTrueCopyDepthFirstWithItsKeyPath)
{
    // Placeholders count levels from one. The message asks for two levels that the value can have,
    // one that is deeper than any copy here, and a level zero that does not exist.
    const auto node = Load("<ErrorData><FieldToReportErrorOn>/R/F</FieldToReportErrorOn>" +
                           Item("Message", "Copy {UUID1}/{UUID2} {UUID3} {UUID0}") + "</ErrorData>");
    // The walk gives a, then c/x and c/y. Copy b is false, and d is the number 1, which does not
    // count as true although it is not zero.
    const qkn::FieldErrorList errors =
        Build(*node, Copies({{"a", Truth(true)},
                             {"b", Truth(false)},
                             {"c", Copies({{"x", Truth(true)}, {"y", Truth(true)}})},
                             {"d", std::make_shared<qkn::NumericValue>(1LL)}}));
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0]->GetKeys(), std::vector<std::string>{"a"});
    EXPECT_EQ(errors[1]->GetKeys(), (std::vector<std::string>{"c", "x"}));
    EXPECT_EQ(errors[2]->GetKeys(), (std::vector<std::string>{"c", "y"}));
    // With the path {a}, {UUID1} becomes "a" and the other placeholders stay as written. With the
    // path {c, x}, {UUID2} is filled as well.
    EXPECT_EQ(errors[0]->GetMessage(), "Copy a/{UUID2} {UUID3} {UUID0}");
    EXPECT_EQ(errors[1]->GetMessage(), "Copy c/x {UUID3} {UUID0}");

    // A new output set and model let the same node have a second, unrepeated value, apart from the
    // copies stored above.
    qkn::CalcOutputSet outputs;
    qkn::DataModel model(mModel.GetDataSource(), outputs);
    model.SetOutputValue(node->ID(), Truth(true));
    const qkn::FieldErrorList single = node->BuildFieldErrors(model);
    ASSERT_EQ(single.size(), 1u);
    // An empty key path fills no placeholder, so the text comes out unchanged.
    EXPECT_EQ(single[0]->GetMessage(), "Copy {UUID1}/{UUID2} {UUID3} {UUID0}");
}

TEST_F(ErrorCheckFixture, FalseBlankAndMissingValuesRaiseNothing)
{
    const auto node = Load("<ErrorData><FieldToReportErrorOn>/R/F</FieldToReportErrorOn></ErrorData>");
    // These two checks must run before Build stores a value, since they cover a node for which the
    // model has nothing yet.
    EXPECT_FALSE(node->HasErrorValue(mModel));
    EXPECT_TRUE(node->BuildFieldErrors(mModel).empty());
    EXPECT_TRUE(Build(*node, Truth(false)).empty());
    // The blank boolean, the empty set of copies and the null pointer all count as not true, so a
    // caller can pass any of them without testing first.
    EXPECT_FALSE(qkn::ErrorCheckNode::ContainsTrue(std::make_shared<qkn::BooleanValue>()));
    EXPECT_FALSE(qkn::ErrorCheckNode::ContainsTrue(Copies({})));
    EXPECT_FALSE(qkn::ErrorCheckNode::ContainsTrue(nullptr));
    // The search goes down through nested copies: the true value sits two levels deep, under a and
    // then b.
    EXPECT_TRUE(qkn::ErrorCheckNode::ContainsTrue(Copies({{"a", Copies({{"b", Truth(true)}})}})));
}

TEST(ErrorCheckKeys, ReferencedKeysAndCopyTexts)
{
    const std::vector<std::string> path{"k1", "k2"};
    // Keys come back in the order in which the text mentions them, not in path order: {UUID2} is
    // first, hence k2 before k1. Level 9 is beyond the two keys of the path, "x" is not a number
    // and the last brace is never closed, so these three add nothing.
    EXPECT_EQ(qkn::ErrorCheckNode::GetReferencedKeys("/A/B[@uuid='{UUID2}']/C[@uuid='{UUID1}']{UUID9}{UUIDx}{UUID2",
                                                     path),
              (std::vector<std::string>{"k2", "k1"}));
    const ValuePtr five = std::make_shared<qkn::NumericValue>(5LL);
    const ValuePtr value = Copies({{"k1", five}});
    // {UUID1} stands for k1, and the value has a copy under that key, so the result is that copy's
    // text.
    EXPECT_EQ(qkn::ErrorCheckNode::GetCopyText(value, "/A/B[@uuid='{UUID1}']/C", path), five->ToString());
    // {UUID2} stands for k2, which the value has no copy for. The text then falls back to that of
    // the whole value.
    EXPECT_EQ(qkn::ErrorCheckNode::GetCopyText(value, "/A/B[@uuid='{UUID2}']/C", path), value->ToString());
}

TEST_F(ErrorCheckFixture, ValueIdEntriesBecomeInputsWithoutTheirSelectors)
{
    // The selector names one copy, but an input stands for the node with all its copies. It is
    // therefore cut out: /A/B[@uuid='{UUID1}']/C is recorded as /A/B/C.
    const auto node = Load("<ErrorData><Item><Name>Amount</Name><ValueId>/A/B[@uuid='{UUID1}']/C</ValueId></Item>"
                           "</ErrorData>");
    const auto& inputs = node->GetInputs();
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[1].GetID(), "/A/B/C");
    EXPECT_EQ(inputs[1].GetRoles(), std::vector<std::string>{"ErrorCheck"});
    // A selector that is opened but not closed cannot be cut out, so loading fails and reports the
    // path as it was written.
    EXPECT_EQ(qkn::test::FailureText([&] { Load("<ErrorData><Item><Name>N</Name><ValueId>/A[x</ValueId></Item>"
                                                 "</ErrorData>"); }),
              "The xpath is incorrectly formatted: /A[x");
}

TEST(FieldErrorXml, DefaultErrorMetadataOrderAndEscaping)
{
    qkn::FieldError error;
    // Empty texts are still written, as empty elements, so the set of elements does not shrink for
    // an error with nothing filled in. Level and Interactive have defaults and are written with
    // them.
    EXPECT_EQ(error.ToXML(), "<Error>\n\t<FieldToReportErrorOn />\n\t<FormCd />\n\t<Level>Unknown</Level>\n"
                             "\t<Source />\n\t<Entity />\n\t<Category />\n\t<Message />\n\t<ErrorId />\n"
                             "\t<Interactive>true</Interactive>\n</Error>\n");
    // The entries are set as b, then a, so that the order checked below cannot come from the order
    // of insertion.
    error.SetMetaData("b", "2");
    error.SetMetaData("a", "1");
    error.SetMessage("a < b & c");
    const std::string xml = error.ToXML();
    EXPECT_NE(xml.find("<Message>a &lt; b &amp; c</Message>"), std::string::npos);
    EXPECT_LT(xml.find("<Key>a</Key>"), xml.find("<Key>b</Key>"));
}

TEST(SortIndex, FirstRegistrationOrdersItsBaseId)
{
    qkn::CalculatedNode first("/R/QKNMetaData/W2/SortIndex", nullptr);
    qkn::CalculatedNode second("/R/QKNMetaData/W2/Other/SortIndex", nullptr);
    qkn::MultiCopySortIndex index;
    // Both fields lie under /R/W2 but name different sort nodes. Each field keeps its own node,
    // while the copies of /R/W2 itself follow the one registered first.
    index.Register("/R/W2/Wages", &first);
    index.Register("/R/W2/Tax", &second);
    std::vector<qkn::Node*> nodes;
    EXPECT_TRUE(index.GetSortNodes("/R/W2/Wages", nodes));
    EXPECT_EQ(nodes, std::vector<qkn::Node*>{&first});
    // The vector still holds the first node from the lookup above. Finding just the second one
    // afterwards shows that a successful lookup replaces the contents and does not append.
    EXPECT_TRUE(index.GetSortNodes("/R/W2/Tax", nodes));
    EXPECT_EQ(nodes, std::vector<qkn::Node*>{&second});
    // The vector is filled beforehand to show that a lookup which finds nothing leaves it alone.
    nodes = {&first, &second};
    EXPECT_FALSE(index.GetSortNodes("/R/W2/None", nodes));
    EXPECT_EQ(nodes.size(), 2u);
    // The base ID leaves out the QKNMetaData step and what follows W2, so a sort node in the
    // metadata branch leads back to the element whose copies it orders.
    EXPECT_EQ(qkn::GetBaseNodeId(second.ID()), "/R/W2");

    const auto position = [](long long n) { return std::make_shared<qkn::NumericValue>(n); };
    // The two sort nodes give opposite orders on purpose. The first puts u2 (1) before u1 (2) and
    // the second puts u1 first, so the resulting list shows which of them was used.
    std::map<std::string, ValuePtr> values{{first.ID(), Copies({{"u1", position(2)}, {"u2", position(1)}})},
                                           {second.ID(), Copies({{"u1", position(1)}, {"u2", position(2)}})}};
    const qkn::MultiCopyValue copies({{"u1", Truth(true)}, {"u2", Truth(false)}});
    const auto list = index.GetMultiCopyList(copies, "/R/W2", "/R/W2", values, nullptr);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].first, "u2");
    EXPECT_EQ(list[1].first, "u1");
    // Nothing is registered for /R/X, so the copies keep the order they have in the value, with u1
    // first.
    EXPECT_EQ(index.GetMultiCopyList(copies, "/R/X", "/R/X", values, nullptr)[0].first, "u1");
    // A registered sort node whose value is absent is an error, not a reason to fall back to the
    // unsorted order.
    EXPECT_EQ(qkn::test::FailureText([&] { index.GetMultiCopyList(copies, "/R/W2", "/R/W2", {}, nullptr); }),
              "No sort value found for : /R/QKNMetaData/W2/SortIndex");
    // The run of 49 blanks is part of the expected message. It is built from a count because it
    // could not be checked by eye in a literal.
    EXPECT_EQ(qkn::test::FailureText(
                  [&] { index.GetSortValue("/R/W2[@uuid='u1']/X", first.ID(), values); }),
              "Sort Value multiCopyLevel does" + std::string(49, ' ') +
                  "not match the nodeID multiCopy levels for : /R/QKNMetaData/W2/SortIndex");
}

TEST(SortIndex, TheOutputDocumentListsCopiesInSortOrder)
{
    qkn::OutputElementTypes types("Return", "urn:test");
    // Sets the three fields that matter to this test and leaves the rest of the record at its
    // defaults.
    const auto record = [](int64_t sequence, uint32_t type, bool multiCopy) {
        qkn::OutputElementTypes::NodeRecord r;
        r.sequence = sequence;
        r.nodeType = type;
        r.multiCopy = multiCopy;
        return r;
    };
    types.SetNode("/Return", record(0, qkn::OutputElementTypes::NODE_NONE, false));
    types.SetNode("/Return/ReturnData", record(1, qkn::OutputElementTypes::NODE_GROUP, false));
    // IRSW2 is the one repeating element, so its copies are what the writer has to put in order.
    types.SetNode("/Return/ReturnData/IRSW2", record(2, qkn::OutputElementTypes::NODE_FORM, true));
    types.SetNode("/Return/ReturnData/IRSW2/WagesAmt", record(3, qkn::OutputElementTypes::NODE_FIELD, false));
    qkn::CalculatedNode sortNode("/Return/ReturnData/QKNMetaData/IRSW2/SortIndex", nullptr);
    qkn::MultiCopySortIndex index;
    index.Register("/Return/ReturnData/IRSW2/WagesAmt", &sortNode);
    const auto number = [](long long n) { return std::make_shared<qkn::NumericValue>(n); };
    // Sort values 3, 1 and 2 for u1, u2 and u3 should give u2, u3, u1.
    const std::map<std::string, ValuePtr> values{
        {sortNode.ID(), Copies({{"u1", number(3)}, {"u2", number(1)}, {"u3", number(2)}})}};
    // The wages rise from u1 to u3, so ordering by the written value would give u1, u2, u3 and
    // could not pass for ordering by the sort node.
    const qkn::MultiCopyValue wages({{"u1", number(10)}, {"u2", number(20)}, {"u3", number(30)}});

    // Writes the same wages with a new writer on each call and reads the copies' uuid attributes
    // back in document order. The index and the values are handed over by address, so they have to
    // live as long as the writer does.
    const auto order = [&](bool sorted) {
        qkn::CalcXMLWriter writer(std::make_shared<UUIDGenerator::GenerateUUUID>(), "Return", &types, "");
        if (sorted)
            writer.SetSortIndex(&index, &values);
        writer.WriteValue("/Return/ReturnData/IRSW2/WagesAmt", wages);
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(writer.ToString().c_str()));
        std::string keys;
        for (const pugi::xml_node copy : document.child("Return").child("ReturnData").children("IRSW2"))
            keys += copy.attribute("uuid").value();
        return keys;
    };
    EXPECT_EQ(order(true), "u2u3u1");
    EXPECT_EQ(order(false), "u1u2u3");
}

std::string SampleFile(const std::string& name)
{
    // Binary mode keeps the bytes as they are, with no translation of line ends. A file that
    // cannot be opened gives an empty string and no exception, so a wrong name shows up later, in
    // whatever loads the text.
    std::ifstream in(std::string(FV_FIXTURES_DIR) + "/../../Samples/Qkn/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sample checks loaded over our gist library.
class SampleChecks : public ::testing::Test {
protected:
    // Works from the gists up to the graph. The registry must hold the base and the derived gists
    // before ValidateAll runs, the graph is loaded against that registry, and CompleteSetup comes
    // last, once the templates and types are in too.
    void SetUp() override
    {
        mLibrary = std::make_unique<qkn::test::TestGistLibrary>(mRegistry);
        // The tax check compares with the sample's derived tax gists.
        for (const char* derived : {"SocialSecurityTaxDue.xml", "MedicareTaxDue.xml"})
            qkn::LoadDerivedGistDefinition(SampleFile(derived), qkn::GistDefinitionParser::GetInstance(), mRegistry);
        mRegistry.ValidateAll();
        mSet.SetGistVersions(qkn::Versioning::GetVersionRange(qkn::Versioning::Gist));
        mSet.LoadExplanationTemplates(SampleFile("explanation-templates.xml"));
        // Graph is virtual, and SetUp runs after the object is fully constructed, so a derived
        // fixture's version is the one called here.
        mSet.LoadFrom(Graph(), mRegistry, std::make_shared<qkn::CalcEngineSettings>());
        mSet.LoadElementTypes(SampleFile("constants-types.xml"));
        // The same types are loaded twice because the set keeps element types and output element
        // types through separate calls.
        mSet.LoadElementTypes(qkn::test::ReadQknFixture("error-checks-types.xml"));
        mSet.LoadOutputElementTypes(qkn::test::ReadQknFixture("error-checks-types.xml"));
        mSet.CompleteSetup();
    }
    // Derived fixtures override this to run the same setup on a changed graph.
    virtual std::string Graph() const { return SampleFile("error-checks.xml"); }
    // Releases the library while the registry it was built on still exists.
    void TearDown() override { mLibrary.reset(); }

    qkn::GistDefinitionRegistry mRegistry;
    std::unique_ptr<qkn::test::TestGistLibrary> mLibrary;
    qkn::NodeSet mSet{nullptr};
};

// Tips are fixed at 0.00, so the sum of wages and tips that the wage base check reports equals the
// wages passed in.
std::string W2(const std::string& uuid, const std::string& wages, const std::string& tax)
{
    return "<IRSW2 uuid=\"" + uuid + "\"><SocialSecurityWagesAmt>" + wages + "</SocialSecurityWagesAmt>"
           "<SocialSecurityTaxAmt>" + tax + "</SocialSecurityTaxAmt><SocialSecurityTipsAmt>0.00"
           "</SocialSecurityTipsAmt></IRSW2>";
}

const std::string kCopy1 = "11111111-1111-4111-8111-111111111111";
const std::string kCopy2 = "22222222-2222-4222-8222-222222222222";
const std::string kCopy3 = "33333333-3333-4333-8333-333333333333";

TEST_F(SampleChecks, TaxMismatchOnTheSecondCopyAndWageBaseOnTheThird)
{
    // Copy 1 is right: 6.2% of 52345.00 is 3245.39. Copy 2 should have 2596.34 (from 2596.343) but
    // has 2500.00. Copy 3 has the right tax, 11780.00, but its wages are above 184500.00. One copy
    // thus breaks no check and the other two break one each.
    const std::string input = "<?xml version=\"1.0\"?><Return xmlns=\"urn:test\"><ReturnData>" +
                              W2(kCopy1, "52345.00", "3245.39") + W2(kCopy2, "41876.50", "2500.00") +
                              W2(kCopy3, "190000.00", "11780.00") + "</ReturnData></Return>";
    qkn::FieldErrorList errors;
    mSet.CalculateErrors(input, errors, mSet.GetTopNodes(), true, qkn::CalcRequestProperties());
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0]->GetErrorId(), "/Error/IRSW2/SocialSecurityTaxMismatch");
    EXPECT_EQ(errors[0]->GetKeys(), std::vector<std::string>{kCopy2});
    // The reported field has no copy selector in it; the keys say which copy is meant.
    EXPECT_EQ(errors[0]->GetFieldToReportErrorOn(), "/Return/ReturnData/IRSW2/SocialSecurityTaxAmt");
    EXPECT_EQ(errors[0]->GetMessage(), "Box 4 is 2500.00; 6.2% of box 3 is 2596.34.");
    EXPECT_EQ(errors[1]->GetErrorId(), "/Error/IRSW2/SocialSecurityWagesOverBase");
    EXPECT_EQ(errors[1]->GetKeys(), std::vector<std::string>{kCopy3});
    EXPECT_EQ(errors[1]->GetFieldToReportErrorOn(), "/Return/ReturnData/IRSW2/SocialSecurityWagesAmt");
    EXPECT_EQ(errors[1]->GetMessage(), "Boxes 3 and 7 together are 190000.00; the wage base is 184500.00.");

    std::string text;
    mSet.GetErrorsText(input, text, qkn::CalcRequestProperties());
    pugi::xml_document document;
    // The text is a row of Error elements without a common root, so one is put around it to make
    // it a document that can be parsed.
    ASSERT_TRUE(document.load_string(("<Errors>" + text + "</Errors>").c_str()));
    size_t count = 0;
    for (const pugi::xml_node error : document.child("Errors").children("Error")) {
        EXPECT_STREQ(error.child_value("Level"), "Warning");
        ++count;
    }
    EXPECT_EQ(count, 2u);
}

// The sample's own wording of its tax default and its checks, copy by copy.
TEST_F(SampleChecks, TheSampleExplainsItsTaxAndItsChecksPerCopy)
{
    const std::string input = "<?xml version=\"1.0\"?><Return xmlns=\"urn:test\"><ReturnData>" +
                              W2(kCopy1, "52345.00", "3245.39") + W2(kCopy2, "41876.50", "2500.00") +
                              "</ReturnData></Return>";
    auto uuids = std::make_shared<UUIDGenerator::GenerateUUUID>();
    // The data source is given the bare pointer, so this local has to stay alive for as long as
    // the model is used.
    const auto types = mSet.GetOutputTypesForXML();
    qkn::CalcOutputSet outputs;
    qkn::DataModel model(std::make_shared<qkn::XMLQKNDataSource>(input, types.get(), qkn::ExtraDataForFiling(), uuids),
                         uuids, outputs);
    // Has to be switched on before the nodes are calculated, since the explanations read below
    // come out of that calculation.
    model.SetGenerateExplanations(true);
    std::string scenario;
    // Calculates the node, drops the value and takes the explanation that the model kept for the
    // given copy. As a side effect it sets scenario, which therefore describes the latest call,
    // also when that call came through the text helper below.
    const auto explain = [&](const std::string& nodeId, const std::string& copy) {
        qkn::ValuePtr value;
        mSet.GetCalculatedNode(nodeId).Calculate(value, model);
        const auto explanation = model.GetExplanations().at(nodeId)->GetMultiCopyExplanation({copy});
        EXPECT_NE(explanation, nullptr) << nodeId << " " << copy;
        // The failure is already recorded above; the empty list keeps the null pointer from being
        // followed.
        if (!explanation)
            return qkn::explanation::FragmentList();
        scenario = explanation->GetGist() + "/" + explanation->GetScenario();
        qkn::test::WordingContext wording(&mSet.GetExplanationGenerator(), *explanation);
        return explanation
            ->GenerateExplanationText(wording, qkn::CalcTracer(static_cast<qknLogging::IQKNLogger*>(nullptr),
                                                                qkn::CalcRequestProperties(), "test"))
            ->GetFragments();
    };
    const auto text = [&](const std::string& nodeId, const std::string& copy) {
        return qkn::explanation::GetExplanationPlainText(explain(nodeId, copy));
    };
    const std::string tax = "/Temporary/Return/ReturnData/IRSW2/SocialSecurityTaxDue";
    // The derived gist explains itself under its own scenario, not the base gist's; the
    // wages are a link to box 3 of the copy.
    const auto first = explain(tax, kCopy1);
    EXPECT_EQ(scenario, "SocialSecurityTaxDue/SocialSecurityTaxDue");
    // Guards the reads of first[0] to first[4] that follow.
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(qkn::test::WriteFragment(first[0]), "<Text>Box 4 is 6.2% of box 3, </Text>");
    EXPECT_EQ(qkn::test::WriteFragment(first[1]),
              "<InputLink><Ref>/Return/ReturnData/IRSW2/SocialSecurityWagesAmt</Ref><LinkText><InputValue><Number>"
              "52345.00</Number></InputValue></LinkText></InputLink>");
    // The tax is kept in cents; the plain text joins it as written.
    EXPECT_EQ(qkn::explanation::GetExplanationPlainText({first[2], first[3], first[4]}), ": 3245.39.");
    // In plain text a link is its reference followed directly by its value, which is why the path
    // and 41876.50 run together.
    EXPECT_EQ(text(tax, kCopy2),
              "Box 4 is 6.2% of box 3, /Return/ReturnData/IRSW2/SocialSecurityWagesAmt41876.50: 2596.34.");
    EXPECT_EQ(text("/Error/IRSW2/SocialSecurityTaxMismatch", kCopy2),
              "Box 4 is 2500.00; 6.2% of box 3 is 2596.34.");
    // Refers to the mismatch check just explained, so it has to stand before the next call to
    // text.
    EXPECT_EQ(scenario, "Compare/Compare");
    // Copy 1 is below the wage base and raises no error, yet its check can be explained: the
    // wording does not depend on the result being true.
    EXPECT_EQ(text("/Error/IRSW2/SocialSecurityWagesOverBase", kCopy1),
              "Boxes 3 and 7 together are 52345.00; the wage base is 184500.00.");
}

// The tax check also names the copy's wages, through a copy selector of the key path.
class SampleChecksWithWages : public SampleChecks {
protected:
    std::string Graph() const override
    {
        // Adds the entry to the sample's text and not to a file of its own, so the rest of the
        // graph stays the same as in the base fixture. It goes in after the first FormCd item with
        // exactly this text, so that item must be present and belong to the tax check.
        std::string graph = SampleFile("error-checks.xml");
        const std::string after = "<Item><Name>FormCd</Name><Value>IRSW2</Value></Item>";
        graph.insert(graph.find(after) + after.size(),
                     "<Item><Name>Wages</Name><ValueId>/Return/ReturnData/IRSW2[@uuid='{UUID1}']/"
                     "SocialSecurityWagesAmt</ValueId></Item>");
        return graph;
    }
};

TEST_F(SampleChecksWithWages, AValueIdEntryBindsWithoutItsSelectorAndGivesTheCopysText)
{
    // The cast is not checked at run time, so this ID must belong to an error-check node.
    const auto& check = static_cast<const qkn::ErrorCheckNode&>(mSet.GetNode("/Error/IRSW2/SocialSecurityTaxMismatch"));
    const auto& inputs = check.GetInputs();
    // Three things must hold for one input: its ID has lost the selector, it is connected to a
    // node, and ErrorCheck is its sole role. The search spares the test from knowing the input's
    // position in the sample.
    const bool bound = std::any_of(inputs.begin(), inputs.end(), [](const qkn::NodeInput& input) {
        return input.GetID() == "/Return/ReturnData/IRSW2/SocialSecurityWagesAmt" && input.GetNode() != nullptr &&
               input.GetRoles() == std::vector<std::string>{"ErrorCheck"};
    });
    EXPECT_TRUE(bound);
    const std::string input = "<?xml version=\"1.0\"?><Return xmlns=\"urn:test\"><ReturnData>" +
                              W2(kCopy1, "52345.00", "3245.39") + W2(kCopy2, "41876.50", "2500.00") +
                              "</ReturnData></Return>";
    qkn::FieldErrorList errors;
    mSet.CalculateErrors(input, errors, mSet.GetTopNodes(), true, qkn::CalcRequestProperties());
    ASSERT_EQ(errors.size(), 1u);
    // {UUID1} takes the key of the failing copy, kCopy2, so the entry holds that copy's 41876.50
    // and not the text of both copies.
    EXPECT_EQ(errors[0]->GetMetaData().at("Wages"), "41876.50");
}

} // namespace
