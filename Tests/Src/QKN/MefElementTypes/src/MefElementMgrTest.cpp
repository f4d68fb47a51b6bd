// Element-types texts: elements by path, occurrences, facets in their fixed
// order, error data, duplicates and look-ups, and texts that do not parse.
#include "Src/QKN/MefElementTypes/src/MefElementMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Interface/ILogger.h"
#include "Src/QKN/CalcEngine/src/QKNConstants.h"
#include "Src/QKN/MefElementTypes/src/MefElementTypeException.h"
#include "System/src/ApiBus.h"
#include "Tests/Interface/Support/RecordingLogger.h"

namespace {

namespace Vmo = Velanor::Osk::Vmo;
using Vmo::GenericValue;
using Vmo::Logging::ILogger;
using qkn::MefElement;
using qkn::MefElementMgr;
using qkn::MefElementStructure;

// Records what reaches the bus logger, every level enabled.
class Recorder : public fvtest::RecordingLogger {
public:
    // Unregister hands back the logger that was on the bus. It runs in the initializer list,
    // before the body registers this object, so the old logger is kept and not overwritten.
    Recorder() : mPrevious(Vmo::ApiBus::Unregister<ILogger>()) { Vmo::ApiBus::Register<ILogger>(this); }
    ~Recorder() override
    {
        // This object leaves the bus before it dies, since a pointer to it would otherwise stay
        // behind. The former logger returns only if there was one.
        Vmo::ApiBus::Unregister<ILogger>();
        if (mPrevious != nullptr)
            Vmo::ApiBus::Register<ILogger>(mPrevious);
    }

private:
    // Null when the bus had no logger; not owned here.
    ILogger* mPrevious;
};

// One text serves several tests. X has a pattern between two enumerations and the code R0001
// twice; Form is defined twice with different children and occurrences; Wrapper lacks "structure",
// which hides the field below it. Changing any of these changes expected counts, orders and
// warnings further down.
const char* const kReturn = R"(<Return namespace="urn:test:mef">
  <ReturnData structure="group" multiCopy="Yes">
    <X structure="field" type="USAmountType" baseType="integer" minOccurs="0" maxOccurs="unbounded" sequence="0x10">
      <pattern>P1</pattern>
      <enumeration>E1</enumeration>
      <annotation><Description>The amount</Description></annotation>
      <enumeration>E2</enumeration>
      <QknCalcMetadata><ErrorData>
        <R0001><FormCd>W2</FormCd><Message>Too big</Message><Severity>Reject</Severity></R0001>
        <R0001><Message>dropped</Message></R0001>
        <R0002><Source>calc</Source></R0002>
      </ErrorData></QknCalcMetadata>
    </X>
    <Form structure="form" multiCopy="true" maxOccurs="7">
      <Line structure="field" multiCopy="no"/>
    </Form>
    <Form structure="form"><Other structure="field"/></Form>
    <Wrapper><Hidden structure="field"/></Wrapper>
  </ReturnData>
</Return>)";

TEST(MefElementMgrTest, ADocumentWithoutElementTypesHoldsItsRootOnly)
{
    const MefElementMgr manager("<Return><Notes>x</Notes></Return>");
    // Notes carries no "structure" attribute and is not counted. The root has none either but is
    // kept all the same, with structure Other and the default occurrences of 1 and 1.
    EXPECT_EQ(manager.GetElementCount(), 1u);
    const MefElement* root = manager.GetElement("/Return");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->structure, MefElementStructure::Other);
    EXPECT_EQ(root->name, "Return");
    EXPECT_EQ(manager.GetRootPath(), "/Return");
    EXPECT_EQ(manager.GetNamespace(), "");
    EXPECT_EQ(root->minOccurs, 1);
    EXPECT_EQ(root->maxOccurs, 1);
    EXPECT_FALSE(root->multiCopy);
}

TEST(MefElementMgrTest, AttributesOccurrencesAndMultiCopyAreRead)
{
    // Unused by name: it is here for its lifetime, catching the warning that parsing kReturn logs
    // about the second Form.
    const Recorder log;
    const MefElementMgr manager(kReturn);
    EXPECT_EQ(manager.GetNamespace(), "urn:test:mef");
    struct Case {
        const char* path;
        MefElementStructure structure;
        int32_t minOccurs, maxOccurs;
        bool multiCopy;
    };
    // "unbounded" is read as a maxOccurs of 0, and a missing attribute as 1. Both "Yes" and "true"
    // turn multiCopy on; "no" and a missing attribute leave it off.
    for (const Case& c : {Case{"/Return/ReturnData", MefElementStructure::Group, 1, 1, true},
                          Case{"/Return/ReturnData/X", MefElementStructure::Field, 0, 0, false},
                          Case{"/Return/ReturnData/Form", MefElementStructure::Form, 1, 7, true},
                          Case{"/Return/ReturnData/Form/Line", MefElementStructure::Field, 1, 1, false}}) {
        SCOPED_TRACE(c.path);
        const MefElement* e = manager.GetElement(c.path);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->structure, c.structure);
        EXPECT_EQ(e->minOccurs, c.minOccurs);
        EXPECT_EQ(e->maxOccurs, c.maxOccurs);
        EXPECT_EQ(e->multiCopy, c.multiCopy);
    }
    const MefElement* x = manager.GetElement("/Return/ReturnData/X");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->type, "USAmountType");
    EXPECT_EQ(x->baseType, "integer");
    // The attribute is written as 0x10, so the hexadecimal prefix must be honoured: 16, not 10 or
    // 0.
    EXPECT_EQ(x->sequence, 16);
    EXPECT_EQ(x->description, "The amount");
}

TEST(MefElementMgrTest, FacetsComeInTheirFixedOrderAndTheFirstErrorEntryStays)
{
    const Recorder log;
    const MefElementMgr manager(kReturn);
    const MefElement* x = manager.GetElement("/Return/ReturnData/X");
    ASSERT_NE(x, nullptr);
    std::vector<std::string> restrictions;
    for (const auto& r : x->restrictions)
        restrictions.push_back(r->kind + "=" + r->value);
    // In the text the pattern stands before both enumerations. The result is grouped by kind,
    // enumerations first, and keeps the order of the text within a kind, so E1 precedes E2.
    EXPECT_EQ(restrictions, (std::vector<std::string>{"enumeration=E1", "enumeration=E2", "pattern=P1"}));
    // Three entries stand in the text, but two share a code, and the map holds one entry for each
    // code.
    ASSERT_EQ(x->errorData.size(), 2u);
    // at() throws for an absent code, which fails the test, where operator[] would not compile on
    // the const element.
    const qkn::MefElementErrorData& first = x->errorData.at("R0001");
    EXPECT_EQ(first.formCd, "W2");
    EXPECT_EQ(first.message, "Too big");
    EXPECT_EQ(first.severity, "Reject");
    // A child element that is missing gives an empty string. Had the second R0001 replaced the
    // first, the form code and severity would be empty too.
    EXPECT_EQ(first.source, "");
    EXPECT_EQ(x->errorData.at("R0002").source, "calc");
}

TEST(MefElementMgrTest, ADuplicateSiblingIsSkippedWithOneWarning)
{
    Recorder log;
    const MefElementMgr manager(kReturn);
    EXPECT_NE(manager.GetElement("/Return/ReturnData/Form/Line"), nullptr);
    // Drops the warning from parsing, so that what follows starts from an empty log.
    log.lines.clear();
    // Other exists only in the second Form. The skipped definition goes with everything below it;
    // its children are not merged into the first.
    EXPECT_EQ(manager.GetElement("/Return/ReturnData/Form/Other"), nullptr);
    const MefElement* data = manager.GetElement("/Return/ReturnData");
    ASSERT_NE(data, nullptr);
    // X and the first Form remain: Wrapper is no element type and the second Form is a duplicate.
    ASSERT_EQ(data->children.size(), 2u);
    EXPECT_EQ(data->children[1]->path, "/Return/ReturnData/Form");
    // The value 7 tells the definitions apart, since the second Form has no maxOccurs and would
    // give 1.
    EXPECT_EQ(data->children[1]->maxOccurs, 7);

    // The failed look-up of Other logged its own warning, so the log is emptied again before a
    // second parse is measured alone.
    log.lines.clear();
    const MefElementMgr again(kReturn);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"WARN QKN.ServiceBus Ignoring duplicate MefElement definition "
                                                   "for: /Return/ReturnData/Form: using the first definition found."}));
}

TEST(MefElementMgrTest, LookUpsIgnorePredicatesAndAMissWarnsOnce)
{
    Recorder log;
    const MefElementMgr manager(kReturn);
    log.lines.clear();
    // ReturnData[1] finds the element stored without a predicate, and the element's own path stays
    // free of predicates.
    const MefElement* x = manager.GetElement("/Return/ReturnData[1]/X");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->path, "/Return/ReturnData/X");
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(manager.GetElement("/Return/ReturnData[2]/Nope"), nullptr);
    // The warning repeats the path exactly as it was asked, with its [2], and not the reduced form
    // used for the search.
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "WARN QKN.ServiceBus Mef element not found in the element types: /Return/ReturnData[2]/Nope\n"}));
    // An element type below a node without "structure" is not one.
    EXPECT_EQ(manager.GetElement("/Return/ReturnData/Wrapper/Hidden"), nullptr);
}

TEST(MefElementMgrTest, AncestorsAndDescendants)
{
    const Recorder log;
    const MefElementMgr manager(kReturn);
    std::vector<std::string> paths;
    for (const MefElement* e : manager.GetMultiCopyAncestors("/Return/ReturnData[1]/Form[2]/Line"))
        paths.push_back(e->path);
    // The nearest ancestor comes first, then outwards to the root. The predicates in the argument
    // are ignored, and the elements come back under their plain paths.
    EXPECT_EQ(paths, (std::vector<std::string>{"/Return/ReturnData/Form", "/Return/ReturnData"}));
    EXPECT_TRUE(manager.GetMultiCopyAncestors("/Return").empty());
    paths.clear();
    // The element itself leads the list, and a parent stands before its children; X precedes Form
    // as in the text.
    for (const MefElement* e : manager.GetElementAndDescendants("/Return"))
        paths.push_back(e->path);
    EXPECT_EQ(paths, (std::vector<std::string>{"/Return", "/Return/ReturnData", "/Return/ReturnData/X",
                                               "/Return/ReturnData/Form", "/Return/ReturnData/Form/Line"}));
    // Unlike GetElement, which answers null for a miss, the two list look-ups throw, so that an
    // empty list can mean "no such ancestors" alone.
    EXPECT_THROW(manager.GetElementAndDescendants("/Return/Nope"), qkn::schema::ElementNotFoundElementTypesException);
    try {
        (void)manager.GetMultiCopyAncestors("/Return/Nope[1]");
        FAIL() << "no exception";
    } catch (const qkn::schema::ElementNotFoundElementTypesException& e) {
        // Asked with Nope[1], the message names the path without its predicate, the reverse of
        // what GetElement's warning does.
        EXPECT_STREQ(e.what(), "Element not found in the element types: /Return/Nope .");
    }
}

TEST(MefElementMgrTest, TextsThatDoNotParseThrowAndAreLogged)
{
    // Three ways to fail: no text, a ReturnData that is closed by the wrong end tag, and text
    // without any element.
    for (const char* text : {"", "<Return><ReturnData structure=\"group\"></Return>", "not xml at all"}) {
        SCOPED_TRACE(text);
        // A new recorder for each text, so the single expected line belongs to this parse and none
        // is left from the one before.
        Recorder log;
        try {
            const MefElementMgr manager(text);
            FAIL() << "no exception";
        } catch (const qkn::schema::UnableToParseElementTypesException& e) {
            // Only the start is compared, because the rest of the message carries details that
            // differ from text to text.
            EXPECT_EQ(std::string(e.what()).rfind("Error while parsing the ElementTypesFile. ", 0), 0u) << e.what();
            EXPECT_EQ(e.what()[std::string(e.what()).size() - 1], '\n');
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_EQ(log.lines[0].rfind("ERROR QKN.ServiceBus Error while parsing", 0), 0u);
        }
    }
}

TEST(MefElementMgrTest, DeclaredEntitiesAreNeverExpanded)
{
    const Recorder log;
    // The entity points at a file on disk. Expanding it would put that file's contents in the
    // description; what is expected is the reference itself, character for character.
    const MefElementMgr manager(
        "<!DOCTYPE R [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><R><annotation>&e;</annotation></R>");
    const MefElement* root = manager.GetElement("/R");
    ASSERT_NE(root, nullptr);
    // The annotation here holds its text directly, without a Description child as in kReturn, and
    // still fills the description.
    EXPECT_EQ(root->description, "&e;");
}

TEST(MefElementMgrTest, NestingTooDeepIsRefused)
{
    const Recorder log;
    std::string text = "<R>";
    // The text is well formed, with 2000 start tags and as many end tags, so the depth is the only
    // thing left to refuse it for.
    for (int i = 0; i < 2000; ++i)
        text += "<E structure=\"group\">";
    for (int i = 0; i < 2000; ++i)
        text += "</E>";
    text += "</R>";
    // The object is constructed inside the macro's statement, because it is the constructor that
    // parses and throws.
    EXPECT_THROW(MefElementMgr manager(text), qkn::schema::UnableToParseElementTypesException);
}

} // namespace
