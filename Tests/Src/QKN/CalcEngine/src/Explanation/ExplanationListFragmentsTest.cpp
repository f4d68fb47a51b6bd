/*
 * Builds explanation templates from short XML snippets, generates fragments from them and compares
 * the written markup as exact text. The shared fixture holds one recorded explanation and a
 * wording context; a snippet goes through the template factory, is generated against both and is
 * then written out. Failures come up at two points, when a template is loaded or when its fragment
 * is generated, and the tests keep these apart. Some tests record an explanation of their own
 * where the shared inputs do not fit. The splitting of id lists is checked directly at the end.
 */
#include "Src/QKN/CalcEngine/src/Explanation/ListFragments.h"

#include "Src/QKN/CalcEngine/src/CalcInputData.h"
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

class ListFragmentsTest : public ::testing::Test {
protected:
    // The body runs after all the members are built, so the explanation already exists when the
    // templates are loaded. The wording is uneven on purpose of coverage: A1 has a phrase, a
    // question and a name, B2 a phrase and a question, A10 just a phrase, and C3 none of them.
    ListFragmentsTest()
    {
        generator.LoadExplanationTemplates(qkn::test::ReadQknFixture("ExplanationTemplates.xml"));
        context.phrases = {{"B2", "box 2"}, {"A1", "box 1"}, {"A10", "box 10"}};
        context.questions = {{"A1", "What were the wages?"}, {"B2", "How much tax was withheld?"}};
        context.names = {{"A1", "wages"}};
    }

    // The parsed document is local and gone once this returns, while the template is used
    // afterwards. A template therefore has to take what it needs from the XML while it is being
    // created; a node kept for later would dangle.
    std::unique_ptr<ExplanationFragmentTemplate> Read(const std::string& xml)
    {
        pugi::xml_document document;
        // ASSERT macros need a function returning void, so malformed XML is recorded as a failure
        // here and loading still goes on.
        EXPECT_TRUE(document.load_string(xml.c_str())) << xml;
        return std::unique_ptr<ExplanationFragmentTemplate>(
            ExplanationFragmentTemplateFactory::Instance().CreateTemplate(document.document_element()));
    }

    // The template is a temporary that dies at the end of the statement, so the returned fragment
    // must not depend on it. The key selects one copy of a multi-copy input; an empty key is the
    // default.
    FragmentPtr Fragment(const std::string& xml, const std::string& key = std::string())
    {
        return Read(xml)->GenerateFragment(*explanation, context, key);
    }
    std::string Generate(const std::string& xml, const std::string& key = std::string())
    {
        return qkn::test::WriteFragment(Fragment(xml, key));
    }

    // Gives the message of the named exception type, whether it came from loading or from
    // generating, since Generate does both. Another exception type escapes and fails the test, and
    // "generated" means that nothing was thrown.
    template <typename Exception>
    std::string Failure(const std::string& xml)
    {
        try {
            Generate(xml);
        } catch (const Exception& e) {
            return e.what();
        }
        return "generated";
    }

    // Must stay the first member: the explanation and the context below take its address in their
    // initialisers, and members are initialised in declaration order.
    ExplanationGenerator generator;
    // Recorded in the order B2, A1, A10; C3 has no wording at all.
    std::shared_ptr<qkn::NodeExplanationImpl> explanation = qkn::test::RecordedExplanation(&generator)
                                                                .Id("/W3/Total")
                                                                .Input("B2", "Boxes", Number(2))
                                                                .Input("A1", "Boxes", Number(1))
                                                                .Input("A10", "Boxes", Number(10))
                                                                .Input("C3", "Other", Number(3))
                                                                .Pertinent("Listed", "A1, B2, C3")
                                                                .Pertinent("Named", "A1, B2, A10")
                                                                .Pertinent("Gap", "A1, , B2")
                                                                .Build();
    qkn::test::WordingContext context{&generator, *explanation};
};

TEST_F(ListFragmentsTest, AnEmptyListIsBlankAndAnEmptyEntryStillWrites)
{
    const auto empty = Fragment("<BulletedList id='b'/>");
    EXPECT_TRUE(empty->IsBlank());
    EXPECT_EQ(qkn::test::WriteFragment(empty), "");
    // One entry is enough to make the list count as content, even when that entry holds nothing
    // itself.
    EXPECT_EQ(Generate("<BulletedList id='b'><ListEntry/></BulletedList>"), "<BulletedList id=\"b\"><ListEntry/></BulletedList>");
    EXPECT_EQ(Generate("<BulletedList><ListEntry id='e'><Text>one</Text><NewLine/></ListEntry></BulletedList>"),
              "<BulletedList><ListEntry id=\"e\"><Text>one</Text><NewLine/></ListEntry></BulletedList>");
}

TEST_F(ListFragmentsTest, ListEntriesAcceptOnlyEntryNames)
{
    try {
        Read("<BulletedList><Text>x</Text></BulletedList>");
        FAIL() << "a text is no entry";
    } catch (const qkn::UnknownExplanationTemplate& e) {
        EXPECT_STREQ(e.what(), "Cannot recognize the explanation template by name : Textinside a bulleted list");
    }
    // An entry's content goes through the general lookup of names, so the message lacks the list
    // suffix expected above.
    try {
        Read("<BulletedList><ListEntry><BulletedList/></ListEntry></BulletedList>");
        FAIL() << "no list inside an entry";
    } catch (const qkn::UnknownExplanationTemplate& e) {
        EXPECT_STREQ(e.what(), "Cannot recognize the explanation template by name : BulletedList");
    }
}

// The order is that of the ids compared as text, not the recorded order B2, A1, A10 and not the
// numeric values. A1 is a prefix of A10 and so comes first, and both come before B2.
TEST_F(ListFragmentsTest, NameAndValueListsAreOrderedById)
{
    const std::string list = Generate("<InputNameAndValueListAsLinks id='T'>Boxes</InputNameAndValueListAsLinks>");
    const auto a1 = list.find("T.A1.ListEntry");
    const auto a10 = list.find("T.A10.ListEntry");
    const auto b2 = list.find("T.B2.ListEntry");
    // A missing id gives npos, the largest value. A missing A1 or A10 would already fail the
    // comparisons below, but a missing B2 would let them pass, so it alone is asserted.
    ASSERT_NE(b2, std::string::npos);
    EXPECT_LT(a1, a10);
    EXPECT_LT(a10, b2);
    // Cuts out the first entry; 12 is the length of the closing tag. The name comes from the names
    // table ("wages"), not from the phrase "box 1".
    EXPECT_EQ(list.substr(0, list.find("</ListEntry>") + 12),
              "<BulletedList id=\"T\"><ListEntry id=\"T.A1.ListEntry\"><InputLink id=\"T.A1.InputLink\"><Ref>A1</Ref>"
              "<LinkText><InputNameAndValue id=\"T.A1.InputNameAndValue\"><InputName><Text>wages</Text></InputName>"
              "<InputValue><Number>1.00</Number></InputValue></InputNameAndValue></LinkText></InputLink></ListEntry>");
    // Roles match case-sensitively, so "boxes" finds no input. The list is still written as an
    // empty element with its id.
    EXPECT_EQ(Generate("<InputNameAndValueListAsLinks id='T'>boxes</InputNameAndValueListAsLinks>"),
              "<BulletedList id=\"T\"/>");
}

TEST_F(ListFragmentsTest, AQuestionWithoutWordingIsLeftOut)
{
    EXPECT_EQ(Generate("<ExplanationQuestion><Role>Other</Role></ExplanationQuestion>"), "");
    // The entry disappears together with its question, which leaves the list without entries and
    // therefore blank. With a plain entry beside it, as in the next case, the list is written with
    // that entry alone.
    EXPECT_EQ(Generate("<BulletedList><ExplanationQuestionEntry><Role>Other</Role></ExplanationQuestionEntry>"
                       "</BulletedList>"),
              "");
    EXPECT_EQ(Generate("<BulletedList><ExplanationQuestionEntry><Role>Other</Role></ExplanationQuestionEntry>"
                       "<ListEntry/></BulletedList>"),
              "<BulletedList><ListEntry/></BulletedList>");
}

TEST_F(ListFragmentsTest, AQuestionEntryCarriesItsIdOnEntryAndLink)
{
    const auto only = qkn::test::RecordedExplanation(&generator).Id("/W3/Total").Input("A1", "Wages", Number(1)).Build();
    qkn::test::WordingContext wording(&generator, *only);
    wording.questions = context.questions;
    pugi::xml_document document;
    document.load_string("<ExplanationQuestionEntry id='q'><Role>Wages</Role></ExplanationQuestionEntry>");
    const ExplanationQuestionEntryFragmentTemplate entry(document.document_element());
    EXPECT_EQ(qkn::test::WriteFragment(entry.GenerateFragment(*only, wording)),
              "<ListEntry id=\"q\"><InputLink id=\"q\"><Ref>A1</Ref><LinkText><Text>What were the wages?</Text>"
              "</LinkText></InputLink></ListEntry>");
}

// The key narrows the link when the input's value has a copy under it. K is present, so the id
// gains [@uuid='K'], and that longer id serves both as the reference and as the key for the
// wording. Z has no copy and Name is a single value, so both fall back to the plain id.
TEST_F(ListFragmentsTest, AQuestionForOneCopyLinksToThatCopy)
{
    qkn::MultiCopyValue::Copies copies{{"K", Number(1)}};
    const auto wages = qkn::test::RecordedExplanation(&generator)
                           .Id("/W3/Total")
                           .Input("/W2/Wages", "Wages", std::make_shared<qkn::MultiCopyValue>(copies))
                           .Input("/W2/Name", "Name", qkn::test::Text("Ann"))
                           .Build();
    qkn::test::WordingContext wording(&generator, *wages);
    wording.questions = {{"/W2/Wages[@uuid='K']", "Ann's wages?"}, {"/W2/Wages", "Wages?"}, {"/W2/Name", "Name?"}};
    pugi::xml_document document;
    document.load_string("<ExplanationQuestion><Role>Wages</Role></ExplanationQuestion>");
    const ExplanationQuestionFragmentTemplate question(document.document_element());
    EXPECT_EQ(qkn::test::WriteFragment(question.GenerateFragment(*wages, wording, "K")),
              "<InputLink><Ref>/W2/Wages[@uuid='K']</Ref><LinkText><Text>Ann's wages?</Text></LinkText></InputLink>");
    EXPECT_EQ(qkn::test::WriteFragment(question.GenerateFragment(*wages, wording, "Z")),
              "<InputLink><Ref>/W2/Wages</Ref><LinkText><Text>Wages?</Text></LinkText></InputLink>");
    document.load_string("<ExplanationQuestion><Role>Name</Role></ExplanationQuestion>");
    const ExplanationQuestionFragmentTemplate single(document.document_element());
    EXPECT_EQ(qkn::test::WriteFragment(single.GenerateFragment(*wages, wording, "K")),
              "<InputLink><Ref>/W2/Name</Ref><LinkText><Text>Name?</Text></LinkText></InputLink>");
}

TEST_F(ListFragmentsTest, AQuestionNamesExactlyOneInput)
{
    // Loads without generating, which shows that the rule is enforced while the template is read.
    const auto failure = [this](const std::string& xml) {
        try {
            Read(xml);
        } catch (const qkn::ExplanationInvalidConfigurationException& e) {
            return std::string(e.what());
        }
        return std::string("loaded");
    };
    EXPECT_EQ(failure("<ExplanationQuestion><Role>A</Role><PertinentDataNodeID>k</PertinentDataNodeID>"
                      "</ExplanationQuestion>"),
              "Multiple input Roles for Explanation question are not allowed.");
    EXPECT_EQ(failure("<BulletedList><ExplanationQuestionEntry><Role>A</Role><PertinentDataNodeID>k"
                      "</PertinentDataNodeID></ExplanationQuestionEntry></BulletedList>"),
              "Multiple input Roles for Explanation question are not allowed.");
    EXPECT_EQ(failure("<ExplanationQuestion/>"), "Missing input Role for Explanation Question.");
}

TEST_F(ListFragmentsTest, AQuestionListSkipsWhatTheNameListCannotName)
{
    const auto questions = Fragment("<PertinentDataInputNodeNameQuestionList>Listed</PertinentDataInputNodeNameQuestionList>");
    // Listed names A1, B2 and C3. The question list drops C3 for want of wording and keeps two
    // entries, whereas the name list throws on the same data.
    EXPECT_EQ(std::static_pointer_cast<BulletedListFragment>(questions)->GetFragments().size(), 2u);
    EXPECT_EQ(Failure<qkn::CannotGetFriendlyText>("<PertinentDataInputNodeNameList>Listed</PertinentDataInputNodeNameList>"),
              "Unable to get Friendly Text for node id : C3");
    const std::string head = "<BulletedList id=\"Q\"><ListEntry id=\"Q.A1.ListEntry\"><InputLink id=\"Q.A1.InputLink\">"
                             "<Ref>A1</Ref><LinkText><Text>What were the wages?</Text>";
    EXPECT_EQ(Generate("<PertinentDataInputNodeNameQuestionList id='Q'>Listed</PertinentDataInputNodeNameQuestionList>")
                  .substr(0, head.size()),
              head);
}

TEST_F(ListFragmentsTest, ANameListCapitalisesEveryEntryAndSkipsEmptyItems)
{
    // Gap splits into A1, an empty item and B2. The bulleted list passes over the empty item and
    // capitalises both names; the inline list looks the empty id up as an input and throws.
    EXPECT_EQ(Generate("<PertinentDataInputNodeNameList capitalize='true'>Gap</PertinentDataInputNodeNameList>"),
              "<BulletedList><ListEntry><InputLink><Ref>A1</Ref><LinkText><InputName><Text>Box 1</Text></InputName>"
              "</LinkText></InputLink></ListEntry><ListEntry><InputLink><Ref>B2</Ref><LinkText><InputName>"
              "<Text>Box 2</Text></InputName></LinkText></InputLink></ListEntry></BulletedList>");
    EXPECT_THROW(Generate("<PertinentDataInputNodeNameListInline>Gap</PertinentDataInputNodeNameListInline>"),
                 qkn::UnknownInputException);
}

TEST_F(ListFragmentsTest, TheInlineListAndItsLinkedVariantReadTheSameContent)
{
    // Items keep the order of the datum, A1, B2, A10, and are not sorted. Capitalising touches
    // just the first name, because the items read as one sentence. The ids of the items repeat,
    // since they carry no input id as the bulleted entries do.
    EXPECT_EQ(Generate("<PertinentDataInputNodeNameListInline id='n' capitalize='true'>Named"
                       "</PertinentDataInputNodeNameListInline>"),
              "<ListOfExplanationFragments id=\"n\"><InputName id=\"n.InputName\"><Text>Box 1</Text></InputName>"
              "<Text>, </Text><InputName id=\"n.InputName\"><Text>box 2</Text></InputName><Text>, and </Text>"
              "<InputName id=\"n.InputName\"><Text>box 10</Text></InputName></ListOfExplanationFragments>");
    EXPECT_EQ(Generate("<PertinentDataInputNodeNameListInlineAsLinks id='n' capitalize='true'>Named"
                       "</PertinentDataInputNodeNameListInlineAsLinks>"),
              "<ListOfExplanationFragments id=\"n\"><InputLink id=\"n.InputLink\"><Ref>A1</Ref><LinkText>"
              "<InputName id=\"n.InputName\"><Text>Box 1</Text></InputName></LinkText></InputLink><Text>, </Text>"
              "<InputLink id=\"n.InputLink\"><Ref>B2</Ref><LinkText><InputName id=\"n.InputName\"><Text>box 2</Text>"
              "</InputName></LinkText></InputLink><Text>, and </Text><InputLink id=\"n.InputLink\"><Ref>A10</Ref>"
              "<LinkText><InputName id=\"n.InputName\"><Text>box 10</Text></InputName></LinkText></InputLink>"
              "</ListOfExplanationFragments>");
}

// The separator is the two characters together. In "A, , B" the second separator starts right
// where the first ends, giving an empty item between them, while nothing is added after a trailing
// separator.
TEST(ExplanationIdLists, SplitAtCommaAndSpaceOnly)
{
    using Items = std::vector<std::string>;
    EXPECT_EQ(SplitIdList(""), Items());
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
    // two macro arguments.
    EXPECT_EQ(SplitIdList("A, B"), (Items{"A", "B"}));
    EXPECT_EQ(SplitIdList("A,B"), Items{"A,B"});
    EXPECT_EQ(SplitIdList("A, , B"), (Items{"A", "", "B"}));
    EXPECT_EQ(SplitIdList("A, "), Items{"A"});
}

} // namespace
