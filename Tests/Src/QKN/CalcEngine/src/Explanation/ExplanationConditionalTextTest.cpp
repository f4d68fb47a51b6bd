/*
 * Feeds small XML strings to the template factory and compares the written fragment, the evaluated
 * value or the exception text with an expected result. ConditionalTextTest handles whole
 * fragments, and ExpressionTest reuses its members to evaluate one condition or value alone. The
 * helpers share the recorded explanation, the generator and the wording context, which are built
 * in the order generator, explanation, context because the later ones refer to the earlier.
 * LoadFailure only reads a template, while Generate also evaluates it, which separates mistakes in
 * the configuration from failures that depend on recorded data.
 */
#include "Src/QKN/CalcEngine/src/Explanation/ConditionalText.h"

#include "Src/QKN/CalcEngine/src/Explanation/ExplanationExceptions.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTemplate.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Tests/Fixtures/Qkn/ExplanationBuilder.h"

#include <gtest/gtest.h>
#include <memory>
#include <pugixml.hpp>

using namespace qkn::explanation;
using qkn::test::Number;

namespace {

// Both sides are literal constants, so the condition holds whatever explanation, context or copy
// key it is evaluated with.
const char* const kTrue = "<Condition><Equals><Left><Constant>a</Constant></Left><Right><Constant>a</Constant></Right>"
                          "</Equals></Condition>";
// The constants a and b differ, so a case with this condition is passed over and the next case or
// the Default gets its turn.
const char* const kFalse = "<Condition><Equals><Left><Constant>a</Constant></Left><Right><Constant>b</Constant></Right>"
                           "</Equals></Condition>";
// Fails whenever it is evaluated: the scenario is no number.
const char* const kExplodes = "<Condition><GreaterThan><Left><Scenario/></Left><Right><Scenario/></Right></GreaterThan>"
                              "</Condition>";

// The condition argument is a complete Condition element, while templates is only the inside of
// the Template. An empty string therefore gives an empty Template, which is valid, and not a
// missing one, which is a load error.
std::string Case(const char* condition, const std::string& templates)
{
    return std::string("<Case>") + condition + "<Template>" + templates + "</Template></Case>";
}

// GoogleTest constructs a new fixture for each test, so a test may add pertinent data or replace
// the explanation without affecting the others.
class ConditionalTextTest : public ::testing::Test {
protected:
    // The phrase is stored under the id of the Addend input, which is how an InputName for the
    // role Addend comes out as "wages".
    ConditionalTextTest() { context.phrases = {{"/W2/Wages", "wages"}}; }

    // The parsed document dies when this returns, so the template must not depend on the XML nodes
    // it was read from. A parse error is reported with the XML but does not stop the test, as
    // GoogleTest's fatal assertions cannot be used in a function that returns a value.
    std::unique_ptr<ExplanationFragmentTemplate> Read(const std::string& xml)
    {
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(xml.c_str())) << xml;
        return std::unique_ptr<ExplanationFragmentTemplate>(
            ExplanationFragmentTemplateFactory::Instance().CreateTemplate(document.document_element()));
    }
    // An empty key stands for no particular copy. The result is an empty string when the template
    // generates no fragment, which differs from a fragment without content.
    std::string Generate(const std::string& xml, const std::string& key = std::string())
    {
        // The template returned by Read is a temporary that lives until the end of this full
        // expression, so it still exists while its fragment is written.
        return qkn::test::WriteFragment(Read(xml)->GenerateFragment(*explanation, context, key));
    }
    template <typename Exception>
    std::string LoadFailure(const std::string& xml)
    {
        // Constructing the ExplanationTemplate is the step under test, so the XML must have a
        // Template element as its root. Only the given exception type is turned into its message;
        // another type escapes and fails the test.
        try {
            pugi::xml_document document;
            document.load_string(xml.c_str());
            ExplanationTemplate whole(document.document_element());
        } catch (const Exception& e) {
            return e.what();
        }
        // Reached when nothing was thrown. Tests also compare with this word to show that a
        // template is accepted.
        return "loaded";
    }

    // Must stay the first of the three members: the explanation and the context below both take
    // its address while they are being constructed, and members are initialized in declaration
    // order.
    ExplanationGenerator generator;
    // One numeric input, one pertinent entry and a text scenario are enough for the expressions
    // below. The scenario being text is what makes a numeric comparison on it fail.
    std::shared_ptr<qkn::NodeExplanationImpl> explanation = qkn::test::RecordedExplanation(&generator)
                                                                .Id("/W3/Wages")
                                                                .Scenario("SUM_OF_INPUTS")
                                                                .Input("/W2/Wages", "Addend", Number(5))
                                                                .Pertinent("Rate", "0.062")
                                                                .Build();
    // Bound to the explanation that exists at construction. Assigning another one to the member
    // later does not redirect the context.
    qkn::test::WordingContext context{&generator, *explanation};
};

// Cases are tried in document order and the first whose condition holds wins. The Default is used
// when no condition holds, and it may stand before the cases or be the only child.
TEST_F(ConditionalTextTest, TheFirstChosenCaseIsGenerated)
{
    // Two rows look alike but differ: with no match and no Default nothing is written, while a
    // chosen case with an empty Template still writes an empty list element carrying the id.
    const struct {
        std::string body;
        const char* written;
    } cases[] = {
        {Case(kTrue, "<Text>one</Text>") + Case(kTrue, "<Text>two</Text>"),
         "<ListOfExplanationFragments id=\"c\"><Text>one</Text></ListOfExplanationFragments>"},
        {"<Default><Template><Text>default</Text></Template></Default>" + Case(kFalse, "<Text>one</Text>") +
             Case(kFalse, "<Text>two</Text>"),
         "<ListOfExplanationFragments id=\"c\"><Text>default</Text></ListOfExplanationFragments>"},
        {"<Default><Template><Text>only</Text><NewLine/></Template></Default>",
         "<ListOfExplanationFragments id=\"c\"><Text>only</Text><NewLine/></ListOfExplanationFragments>"},
        {Case(kFalse, "<Text>one</Text>") + Case(kFalse, "<Text>two</Text>"), ""},
        {Case(kTrue, ""), "<ListOfExplanationFragments id=\"c\"/>"},
        // Later conditions are not evaluated once a case is chosen.
        {Case(kTrue, "<Text>first</Text>") + Case(kExplodes, "<Text>never</Text>"),
         "<ListOfExplanationFragments id=\"c\"><Text>first</Text></ListOfExplanationFragments>"},
    };
    // The id c is given to the ConditionalText and is expected on the generated list. The body is
    // printed on failure because the rows have no names.
    for (const auto& c : cases) {
        EXPECT_EQ(Generate("<ConditionalText id='c'>" + c.body + "</ConditionalText>"), c.written) << c.body;
    }
}

TEST_F(ConditionalTextTest, InputExistenceNeverFails)
{
    // Builds the expression directly, without a surrounding comparison, so that its own value can
    // be seen as "true" or "false". The recorded explanation is a parameter because the answer
    // must come from it, while the context stays the fixture's.
    const auto exists = [this](const std::string& role, const qkn::NodeExplanation& recorded) {
        pugi::xml_document document;
        document.load_string(("<DoesInputExist><Role>" + role + "</Role></DoesInputExist>").c_str());
        const DoesInputValueExistExpression expression(document.document_element());
        return expression.Evaluate(recorded, context, "")->ToString();
    };
    // Two inputs share the role Addend here. Existence asks for at least one match, so several
    // inputs under one role must give true and not an error about ambiguity.
    const auto two = qkn::test::RecordedExplanation(&generator)
                         .Input("/W2[1]/Wages", "Addend", Number(1))
                         .Input("/W2[2]/Wages", "Addend", Number(2))
                         .Input("/W2/Tips", "Tips", Number(0))
                         .Build();
    EXPECT_EQ(exists("Addend", *explanation), "true");
    EXPECT_EQ(exists("Addend", *two), "true");
    // The fixture records no input under Tips, and the answer is a plain false where a lookup of
    // the value would have nothing to return.
    EXPECT_EQ(exists("Tips", *explanation), "false");
    EXPECT_EQ(exists("Nothing", *explanation), "false");
    // The result is a boolean value, so it is compared with a constant of type boolean. Tips is
    // absent, giving false, and false equals false, so the case is chosen and the Addend input is
    // written by its phrase "wages".
    EXPECT_EQ(Generate("<ConditionalText>" +
                       Case("<Condition><Equals><Left><DoesInputExist><Role>Tips</Role></DoesInputExist></Left>"
                            "<Right><Constant type='boolean'>false</Constant></Right></Equals></Condition>",
                            "<InputName>Addend</InputName>") +
                       "</ConditionalText>"),
              "<ListOfExplanationFragments><InputName><Text>wages</Text></InputName></ListOfExplanationFragments>");
    // Absent input is a normal answer, but an absent Role element is a configuration error, found
    // while the template is read and before any explanation is involved.
    EXPECT_EQ(LoadFailure<qkn::ExplanationInvalidConfigurationException>(
                  "<Template><ConditionalText>" + Case("<Condition><Equals><Left><DoesInputExist/></Left><Right>"
                                                       "<Constant/></Right></Equals></Condition>",
                                                       "") +
                  "</ConditionalText></Template>"),
              "Does Input Value Exist expression must have a Role");
}

// A ConditionalText has no level of its own: its case templates may contain only what is allowed
// at the place where it stands. The same BulletedList is rejected inside a ListEntry and accepted
// directly under Template.
TEST_F(ConditionalTextTest, CaseTemplatesAreReadAtTheLevelWhereTheTextStands)
{
    EXPECT_EQ(LoadFailure<qkn::UnknownExplanationTemplate>(
                  "<Template><BulletedList><ListEntry><ConditionalText>" + Case(kTrue, "<BulletedList/>") +
                  "</ConditionalText></ListEntry></BulletedList></Template>"),
              "Explanation element unknown or not allowed within ConditionalText at the text with links level: "
              "Cannot recognize the explanation template by name : BulletedList");
    // A friendly name is the strictest place used here: the InputLink is well formed and its role
    // exists, yet it is refused because of where it stands.
    pugi::xml_document phrase;
    phrase.load_string(("<Phrase><ConditionalText>" +
                        Case(kTrue, "<InputLink><Role>Addend</Role><LinkText/></InputLink>") +
                        "</ConditionalText></Phrase>")
                           .c_str());
    // Written as try and catch since the message is checked too. It combines the level reported by
    // ConditionalText with the factory's own complaint about the element name. FAIL leaves the
    // test if nothing is thrown.
    try {
        ExplanationFragmentTemplateFactory::Instance().CreateFriendlyNameTemplates(phrase.document_element());
        FAIL() << "no link inside a friendly name";
    } catch (const qkn::UnknownExplanationTemplate& e) {
        EXPECT_STREQ(e.what(), "Explanation element unknown or not allowed within ConditionalText at the friendly name "
                               "level: Cannot recognize the Friendly Name template by name : InputLink");
    }
    // At the top level a list is fine.
    EXPECT_EQ(LoadFailure<qkn::UnknownExplanationTemplate>("<Template><ConditionalText>" +
                                                           Case(kTrue, "<BulletedList/>") + "</ConditionalText></Template>"),
              "loaded");
}

// These are mistakes in the structure, reported when the template is loaded. The second row has an
// empty Template and no Condition, so it is the Condition that is reported; an empty Template is
// itself accepted.
TEST_F(ConditionalTextTest, ConfigurationErrors)
{
    const struct {
        std::string body;
        const char* message;
    } cases[] = {
        {"", "No cases found for ConditionalText"},
        {"<Case><Template/></Case>", "Missing Condition for Case in ConditionalText"},
        {std::string("<Case>") + kTrue + "</Case>", "Missing Template for Case in ConditionalText"},
        {"<Default/>", "Missing Template for Default case in ConditionalText"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LoadFailure<qkn::ExplanationInvalidConfigurationException>("<Template><ConditionalText>" + c.body +
                                                                              "</ConditionalText></Template>"),
                  c.message);
    }
}

// One input holds a value per copy, and the key passed to GenerateFragment decides which of them
// the condition sees.
TEST_F(ConditionalTextTest, TheCopyKeyReachesTheConditionsAndTemplates)
{
    qkn::MultiCopyValue::Copies copies{{"K1", Number(7)}, {"K2", Number(9)}};
    const auto copied = qkn::test::RecordedExplanation(&generator)
                            .Input("/W2/Wages", "Addend", std::make_shared<qkn::MultiCopyValue>(copies))
                            .Build();
    // The Input is looked up in the copied explanation, not in the fixture's. With K1 it yields 7,
    // which equals 7.00, so "seven" is chosen; with K2 it yields 9, the condition fails and the
    // Default gives "other".
    const auto chosen = [&](const std::string& key) {
        const auto read = Read("<ConditionalText>" +
                               Case("<Condition><Equals><Left><Input><Role>Addend</Role></Input></Left>"
                                    "<Right><Constant type='numeric'>7.00</Constant></Right></Equals></Condition>",
                                    "<Text>seven</Text>") +
                               "<Default><Template><Text>other</Text></Template></Default></ConditionalText>");
        return qkn::test::WriteFragment(read->GenerateFragment(*copied, context, key));
    };
    EXPECT_EQ(chosen("K1"), "<ListOfExplanationFragments><Text>seven</Text></ListOfExplanationFragments>");
    EXPECT_EQ(chosen("K2"), "<ListOfExplanationFragments><Text>other</Text></ListOfExplanationFragments>");
}

// Evaluates expressions without a ConditionalText around them, so a wrong value or message can be
// tied to the expression itself.
class ExpressionTest : public ConditionalTextTest {
protected:
    // The factory expects the element that encloses the expression, hence the added Condition
    // wrapper. The member explanation is read at the time of the call, so a test that replaces it
    // gets the new one.
    bool Condition(const std::string& expression)
    {
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(("<Condition>" + expression + "</Condition>").c_str()));
        return ExplanationFragmentTemplateFactory::Instance()
            .CreateConditionalExpression(document.document_element())
            ->Evaluate(*explanation, context, "");
    }
    // Reading and evaluating both happen inside Condition, so errors from either stage are
    // returned the same way. The boolean result is dropped: "evaluated" says only that nothing was
    // thrown.
    std::string Failure(const std::string& expression)
    {
        try {
            Condition(expression);
        } catch (const qkn::CalcException& e) {
            return e.what();
        }
        return "evaluated";
    }
    // The Left element serves merely as the enclosing node from which CreateValueExpression reads
    // its child. No copy key is passed, so a MultiCopy input is seen as a whole.
    qkn::ValuePtr Value(const std::string& expression)
    {
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(("<Left>" + expression + "</Left>").c_str()));
        return ExplanationFragmentTemplateFactory::Instance()
            .CreateValueExpression(document.document_element())
            ->Evaluate(*explanation, context, "");
    }
    // The name is used as the element name as it stands, so it must match the factory's spelling.
    // An empty operand still produces a Left or Right element, which lets the tests tell an empty
    // operand from a missing one.
    static std::string Compare(const char* name, const std::string& left, const std::string& right)
    {
        return std::string("<") + name + "><Left>" + left + "</Left><Right>" + right + "</Right></" + name + ">";
    }
};

// The first four checks compare 5 with 5.00, the boundary where the strict operators must fail and
// the inclusive ones must hold. Swapping the operands also shows that an input may stand on either
// side.
TEST_F(ExpressionTest, Comparisons)
{
    const std::string five = "<Constant type='numeric'>5.00</Constant>";
    const std::string fiveInput = "<Input><Role>Addend</Role></Input>";
    EXPECT_TRUE(Condition(Compare("LessThanOrEquals", fiveInput, five)));
    EXPECT_FALSE(Condition(Compare("LessThan", fiveInput, five)));
    EXPECT_TRUE(Condition(Compare("GreaterThanOrEquals", five, fiveInput)));
    EXPECT_FALSE(Condition(Compare("GreaterThan", five, fiveInput)));
    // The type attribute is matched without regard to case: "Numeric" works like "numeric", and
    // 5.00 exceeds 4.99.
    EXPECT_TRUE(Condition(Compare("GreaterThan", five, "<Constant type='Numeric'>4.99</Constant>")));
    // Amounts are compared exactly: a double could not tell these two apart.
    EXPECT_TRUE(Condition(Compare("GreaterThan", "<Constant type='numeric'>9007199254740993</Constant>",
                                  "<Constant type='numeric'>9007199254740992</Constant>")));
    // Equals does not turn the untyped constant 1 into a number, otherwise it would match 1.00.
    // The following line checks that NotEquals gives the opposite answer for the same pair.
    EXPECT_FALSE(Condition(Compare("Equals", "<Constant type='numeric'>1.00</Constant>", "<Constant>1</Constant>")));
    EXPECT_TRUE(Condition(Compare("NotEquals", "<Constant type='numeric'>1.00</Constant>", "<Constant>1</Constant>")));
    // Pertinent data reads as text, so it is matched by an untyped constant with the same
    // characters.
    EXPECT_TRUE(Condition(Compare("Equals", "<PertinentData>Rate</PertinentData>", "<Constant>0.062</Constant>")));
    EXPECT_TRUE(Condition(Compare("Equals", "<Scenario/>", "<Constant>SUM_OF_INPUTS</Constant>")));
    EXPECT_TRUE(Condition(Compare("Equals", "<Referrer/>", "<Constant></Constant>")));
}

// Parts are evaluated from left to right only until the result is settled. The failing condition
// placed last would throw if it were reached.
TEST_F(ExpressionTest, AndAndOrStopAtTheDecidingPart)
{
    // Copied into std::string because two character pointers cannot be joined with +; a pointer
    // can still be appended to a string.
    const std::string yes = kTrue;
    const std::string no = kFalse;
    EXPECT_FALSE(Condition("<And>" + yes + no + kExplodes + "</And>"));
    EXPECT_TRUE(Condition("<Or>" + yes + kExplodes + "</Or>"));
    EXPECT_TRUE(Condition("<And>" + yes + "<Condition><Or>" + no + yes + "</Or></Condition></And>"));
    // Confirms that the failing condition really throws when the part before it does not decide
    // the result, without which the first two checks would prove nothing. The left operand is
    // reported although both are text.
    EXPECT_EQ(Failure("<And>" + yes + kExplodes + "</And>"), "Greater Than expression Left value not numeric");
}

// When both operands are wrong or missing, the Left one is named. Element names are matched with
// their case, so "equals" is unknown, unlike the type names of a constant.
TEST_F(ExpressionTest, Errors)
{
    // In the row with leading text, the first node inside the Condition is that text and not an
    // element, so the Equals after it is not used. The last row needs the fixture's Addend, a
    // single number, to show that a list size cannot be taken of it.
    const struct {
        std::string expression;
        const char* message;
    } cases[] = {
        {"<And/>", "And expression has 0 subexpressions"},
        {"<Or/>", "Or expression has 0 subexpressions"},
        {Compare("GreaterThan", "<Constant>a</Constant>", "<Constant>b</Constant>"),
         "Greater Than expression Left value not numeric"},
        {Compare("LessThan", "<Constant type='numeric'>1</Constant>", "<Constant>5</Constant>"),
         "Less Than expression Right value not numeric"},
        {"<equals/>", "Unknown conditional expression type: equals"},
        {"<Greater/>", "Unknown conditional expression type: Greater"},
        {"<NotEquals/>", "Not Equals expression missing Left value"},
        {"<GreaterThanOrEquals><Left><Scenario/></Left></GreaterThanOrEquals>",
         "Greater Than Or Equals expression missing Right value"},
        {"text<Equals/>", "Missing conditional expression node inside condition"},
        {Compare("Equals", "", "<Scenario/>"), "Missing value expression node inside value"},
        {Compare("Equals", "<Sum/>", "<Scenario/>"), "Unknown value expression type: Sum"},
        {Compare("Equals", "<Constant type=''>1</Constant>", "<Scenario/>"), "Constant Type Attribute '' is not supported"},
        {Compare("Equals", "<Input/>", "<Scenario/>"), "InputValue expression must have Role or PertinentDataNodeID"},
        {Compare("Equals", "<Input><Role>A</Role><PertinentDataNodeID>B</PertinentDataNodeID></Input>", "<Scenario/>"),
         "InputValue expression cannot have both Role and PertinentDataNodeID"},
        {Compare("Equals", "<MultiCopyListSize/>", "<Scenario/>"),
         "MultiCopyListSize expression must have Role, PertinentDataNodeID, or PertinentData"},
        {Compare("Equals", "<MultiCopyListSize><Role>A</Role><PertinentData>B</PertinentData></MultiCopyListSize>",
                 "<Scenario/>"),
         "MultiCopyListSize expression cannot have more than one of Role, PertinentDataNodeID, and PertinentData"},
        {Compare("Equals", "<MultiCopyListSize><Role>Addend</Role></MultiCopyListSize>", "<Scenario/>"),
         "MultiCopyListSize expected a MultiCopy value for the input referred to by role Addend, but was called "
         "with a Numeric value"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Failure(c.expression), c.message) << c.expression;
    }
}

// An untyped 5 stays text, and becomes numeric only through its type attribute.
TEST_F(ExpressionTest, ValuesByKind)
{
    EXPECT_TRUE(Value("<Constant type='NUMERIC'>5</Constant>")->IsNumeric());
    EXPECT_TRUE(Value("<Constant>5</Constant>")->IsString());
    // Kept in a variable so that the comparison is between two live objects: equal constants read
    // separately give distinct values.
    const auto first = Value("<Constant>same</Constant>");
    EXPECT_NE(first, Value("<Constant>same</Constant>"));

    // Entries are separated by commas, so "a,b" has the size 2.
    explanation->AddPertinentData("Pair", std::string("a,b"));
    explanation->AddPertinentData("None", std::string(""));
    EXPECT_EQ(Value("<MultiCopyListSize><PertinentData>Pair</PertinentData></MultiCopyListSize>")->ToString(), "2");
    EXPECT_EQ(Value("<MultiCopyListSize><PertinentData>None</PertinentData></MultiCopyListSize>")->ToString(), "0");
    // Gone was never recorded. By default that counts as size 0 and is not blank; with
    // blankIfBlankValue it becomes a blank value. None is recorded, so its size stays a real 0
    // even with the attribute.
    const auto missing = Value("<MultiCopyListSize><PertinentData>Gone</PertinentData></MultiCopyListSize>");
    EXPECT_EQ(missing->ToString(), "0");
    EXPECT_FALSE(missing->IsBlank());
    EXPECT_TRUE(
        Value("<MultiCopyListSize blankIfBlankValue='true'><PertinentData>Gone</PertinentData></MultiCopyListSize>")
            ->IsBlank());
    EXPECT_FALSE(
        Value("<MultiCopyListSize blankIfBlankValue='true'><PertinentData>None</PertinentData></MultiCopyListSize>")
            ->IsBlank());
}

// The size is the number of copies, here three keys, and does not depend on their values.
TEST_F(ExpressionTest, TheSizeOfAMultiCopyInput)
{
    qkn::MultiCopyValue::Copies copies{{"K1", Number(7)}, {"K2", Number(9)}, {"K3", Number(1)}};
    const auto recorded = explanation; // the context keeps pointing at it
    // Value evaluates against this member, so it has to be replaced rather than passed in. The
    // local pointer above keeps the first explanation alive for the context.
    explanation = qkn::test::RecordedExplanation(&generator)
                      .Input("/W2/Wages", "Addend", std::make_shared<qkn::MultiCopyValue>(copies))
                      .Pertinent("WagesNode", "/W2/Wages")
                      .Build();
    EXPECT_EQ(Value("<MultiCopyListSize><Role>Addend</Role></MultiCopyListSize>")->ToString(), "3");
    // Takes one more step than the Role form: the entry WagesNode gives the id /W2/Wages, and the
    // input recorded under that id is counted.
    EXPECT_EQ(Value("<MultiCopyListSize><PertinentDataNodeID>WagesNode</PertinentDataNodeID></MultiCopyListSize>")
                  ->ToString(),
              "3");
}

} // namespace
