// The help compiler over the sample W-2/W-3 set: every text of its <help>
// section comes back from the template as the description gave it.
#include <pugixml.hpp>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/Low/AT/Help/hhAtFAQs.h"
#include "Src/Low/AT/Help/hhAtFAQM.h"
#include "Src/Low/AT/Help/hhAtName.h"
#include "Src/Low/AT/Help/hhAtTopc.h"
#include "Src/Low/AT/Help/hhCmprss.h"
#include "Src/Low/AT/Help/hhFmSpec.h"
#include "Src/Low/AT/Help/hhVerChk.h"
#include "Tests/Src/Low/CT/Support/TemplateFixture.h"
#include "Tools/TemplateBuilder/TemplateHelp.h"

namespace {

// Takes the two iterators from separate calls, so GetExpandedText has to hand out the same buffer
// both times and not a fresh copy.
std::string Expanded(const zhhAttContent& c) { return std::string(c.GetExpandedText().begin(), c.GetExpandedText().end()); }

// Compiles the sample description into a template and keeps the parsed XML beside it, so the tests
// can walk the source elements and look up the stored counterpart of what they find. Expected
// texts come from Wanted, which encodes the source node again, and not from literals in the tests.
class SampleHelp : public fvtest::TemplateFiles {
protected:
    void SetUp() override
    {
        // The inherited Write and FormSet are used further down, so the base fixture has to be
        // ready first.
        fvtest::TemplateFiles::SetUp();
        const std::string path = std::string(FV_FIXTURES_DIR) + "/../../Samples/Templates/W2W3.xml";
        // A fatal failure in SetUp keeps the test body from running, so the tests can use mSet,
        // mCode and mSubfile without checking them again.
        ASSERT_TRUE(mXml.load_file(path.c_str()));
        std::string message;
        TemplateBuilder builder;
        ASSERT_TRUE(builder.LoadXmlFile(path, message)) << message;
        mSet = FormSet(Write("w2w3.tpl", builder), {1}, "S2026USW2PAY");
        zpError error(0);
        mCode = std::make_unique<zhhAttCompression>(error, mSet.get());
        ASSERT_EQ(error.GetCode(), 0);
        // pugixml answers a missing child with a null node instead of failing. A description
        // without this section would therefore give loops that run zero times, which is why some
        // tests also compare counts.
        mSubfile = mXml.child("template").child("help").child("subfile");
    }

    // Uses EXPECT because the ASSERT macros return without a value and do not compile in a
    // function that returns a string. After a failed encoding the test goes on with whatever bytes
    // were produced.
    std::string Wanted(const pugi::xml_node& text)
    {
        std::vector<uint8_t> bytes;
        std::string message;
        EXPECT_TRUE(tbHelp::EncodeText(text, bytes, message)) << message;
        return std::string(bytes.begin(), bytes.end());
    }

    // Owns the nodes. mSubfile is only a handle into this document, so the document must stay
    // loaded and unchanged while a test walks it.
    pugi::xml_document mXml;
    pugi::xml_node mSubfile;
    // Declared before mCode, which was built from this raw pointer. Members are destroyed in
    // reverse order, so the code object goes first and the form set outlives it.
    std::unique_ptr<zctFormSet> mSet;
    std::unique_ptr<zhhAttCompression> mCode;
};

}  // namespace

TEST_F(SampleHelp, StampAndCodeFit)
{
    zhhAttVersionCheck stamp(mSet.get(), 0);
    ASSERT_EQ(stamp.Load().GetCode(), 0);
    EXPECT_EQ(stamp.IsCompatible(mCode.get()), 1);
    EXPECT_GT(mCode->GetPhraseCount(), 0);
}

// Looks up form help with a null field id for the form's own text, then with field ids for the
// line where a field's help starts. Field help is keyed the other way round: the fields of one
// fieldSet share a single text.
TEST_F(SampleHelp, FormAndFieldTextsComeBack)
{
    zhhAttFormSpecific formHelp(mSet.get(), 0);
    ASSERT_EQ(formHelp.Load().GetCode(), 0);
    int texts = 0;
    for (pugi::xml_node group : mSubfile.child("formHelp").children("group")) {
        const std::string form = group.child("form").attribute("id").value();
        zpError error(0);
        // Starts at a value the lookup should not return, so the check for 0 below proves that
        // GetContent wrote the line even though no field was asked for.
        uint16_t line = 99;
        auto content = formHelp.GetContent(error, mCode.get(), form, nullptr, line);
        ASSERT_EQ(error.GetCode(), 0) << form;
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(Expanded(*content), Wanted(group.child("text")));
        EXPECT_TRUE(content->HasUnits());
        EXPECT_EQ(line, 0);
        for (pugi::xml_node field : group.children("field")) {
            const std::string id = field.attribute("id").value();
            content = formHelp.GetContent(error, mCode.get(), form, &id, line);
            ASSERT_NE(content, nullptr) << id;
            EXPECT_EQ(line, field.attribute("line").as_uint()) << id;
        }
        ++texts;
    }
    // Without this count the loop above would also pass if the description had no form help
    // groups.
    EXPECT_EQ(texts, 2);
    zhhAttFieldSpecific fieldHelp(mSet.get(), 0);
    ASSERT_EQ(fieldHelp.Load().GetCode(), 0);
    // The form is fixed to "W2" in the lookup and not read from the group, so the loop holds only
    // while the sample's field help belongs to that form.
    for (pugi::xml_node group : mSubfile.child("fieldHelp").children("group"))
        for (pugi::xml_node set : group.children("fieldSet"))
            for (pugi::xml_node field : set.children("field")) {
                const std::string id = field.attribute("id").value();
                zpError error(0);
                uint16_t line = 0;
                auto content = fieldHelp.GetContent(error, mCode.get(), "W2", &id, line);
                ASSERT_EQ(error.GetCode(), 0) << id;
                ASSERT_NE(content, nullptr) << id;
                EXPECT_EQ(Expanded(*content), Wanted(set.child("text"))) << id;
            }
    const std::string box14 = "BOX14";
    EXPECT_FALSE(fieldHelp.HasHelp("W2", &box14));
}

// Follows three routes to a text: the FAQ lists of a form or field, the name map that leads to a
// list and element, and the topic tree that gives names only.
TEST_F(SampleHelp, FAQsTopicsAndTreeComeBack)
{
    zhhAttFormFAQs faqs(mSet.get(), 0);
    ASSERT_EQ(faqs.Load().GetCode(), 0);
    zpError error(0);
    auto formList = faqs.GetFAQList(error, "W2", nullptr);
    ASSERT_NE(formList, nullptr);
    const pugi::xml_node wanted = mSubfile.child("faqs").child("faqList");
    EXPECT_EQ(formList->GetTitle(), wanted.attribute("title").value());
    // Counts the source entries while serving as the stored index, so order is checked too. The
    // comparison with GetCount afterwards catches stored entries that have no source.
    uint16_t n = 0;
    for (pugi::xml_node faq : wanted.children("faq")) {
        zhhAttFAQ stored;
        formList->GetFAQ(error, n++, stored);
        ASSERT_NE(stored.GetQuestion(), nullptr);
        zhhAttContent* question = stored.GetQuestion()->GetContent(error, mCode.get());
        zhhAttContent* answer = stored.GetAnswer()->GetContent(error, mCode.get());
        ASSERT_EQ(error.GetCode(), 0);
        EXPECT_EQ(Expanded(*question), Wanted(faq.child("question")));
        EXPECT_EQ(Expanded(*answer), Wanted(faq.child("answer")));
    }
    EXPECT_EQ(n, formList->GetCount());
    const std::string amount = "B12AMT";
    // The same form with a field id selects a different list from the one a null field id gave
    // above.
    auto box12 = faqs.GetFAQList(error, "W2", &amount);
    ASSERT_NE(box12, nullptr);
    EXPECT_EQ(box12->GetTitle(), "Box 12 questions");

    zhhAttSubfileNameMap names(mSet.get(), 0);
    ASSERT_EQ(names.Load().GetCode(), 0);
    uint16_t i = 0;
    for (pugi::xml_node topic : mSubfile.children("topic")) {
        std::string name;
        uint16_t list = 0, element = 0, fourth = 0;
        // The map gives no text itself. It yields the id of a content list and the position in it,
        // and both are needed to reach the topic's bytes.
        names.GetEntry(error, i++, name, list, element, fourth);
        EXPECT_EQ(name, topic.attribute("name").value());
        zhhAttContentList texts(mSet.get(), list, 0);
        ASSERT_EQ(texts.Load().GetCode(), 0);
        zhhAttContent content;
        texts.GetAt(error, element, content);
        // Content taken from a list by hand is still in its stored form. It is expanded with the
        // code first and parsed second, and both steps report into the same error object.
        content.Expand(error, mCode.get());
        content.Parse(error);
        ASSERT_EQ(error.GetCode(), 0);
        EXPECT_EQ(Expanded(content), Wanted(topic));
        texts.Unload();
    }
    EXPECT_EQ(i, names.GetCount());

    zhhAttSubfileTopicMap tree(mSet.get(), 0);
    ASSERT_EQ(tree.Load().GetCode(), 0);
    ASSERT_EQ(tree.GetCount(), 2);
    std::string topic, sub, help;
    // Index 1 is the second of the two entries. Its help name equals its subtopic name.
    tree.GetEntry(error, 1, topic, sub, help);
    EXPECT_EQ(topic, "Wages");
    EXPECT_EQ(sub, "Box 12 codes");
    EXPECT_EQ(help, "Box 12 codes");
}

// Takes the stored bytes of one sound element and offers each shorter prefix as if it were
// complete. Expand and Parse share one error object, so it does not matter which of them notices
// the cut.
TEST_F(SampleHelp, EveryCutElementIsRefused)
{
    // The form help texts: the list after the one of the field help group.
    zhhAttContentList list(mSet.get(), 8101, 0);
    ASSERT_EQ(list.Load().GetCode(), 0);
    zpError error(0);
    zhhAttContent first;
    list.GetAt(error, 0, first);
    ASSERT_EQ(error.GetCode(), 0);
    // Element 0 begins two bytes into the attribute's data; its length is taken from GetSize.
    const uint8_t* at = list.GetData() + 2;
    const std::vector<uint8_t> whole(at, at + first.GetSize());
    // Stops one short of the full size, since the uncut element is valid. An element of 100 bytes
    // gives cuts 0 to 99, the first being empty.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        // A separate vector holding just the cut bytes: a read past the cut leaves this buffer
        // instead of quietly finding the rest of the element. It has to live until Parse is done.
        const std::vector<uint8_t> part(whole.begin(), whole.begin() + long(cut));
        zhhAttContent element;
        element.SetData(part.data(), static_cast<uint32_t>(part.size()));
        zpError e(0);
        element.Expand(e, mCode.get());
        element.Parse(e);
        EXPECT_EQ(e.GetCode(), 11315) << cut;
    }
    list.Unload();
}

TEST(HelpCompiler, MistakesAreNamed)
{
    // These are well-formed XML, so load_string accepts them and the refusal has to come from
    // EncodeText.
    const char* cases[] = {
        R"(<p><s style="loud">x</s></p>)",
        R"(<value address="W2[0]"/>)",
        R"(<goto address="W2[x].A"/>)",
        R"(<blink/>)",
    };
    for (const char* text : cases) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string((std::string("<text>") + text + "</text>").c_str()));
        std::vector<uint8_t> out;
        std::string message;
        EXPECT_FALSE(tbHelp::EncodeText(doc.child("text"), out, message)) << text;
        EXPECT_FALSE(message.empty());
    }
}

TEST_F(SampleHelp, MenuItemsAsStored)
{
    zctAttBase menu(mSet.get(), 8000);
    ASSERT_EQ(menu.Load().GetCode(), 0);
    const uint8_t* data = menu.GetData();
    // The checks below read four bytes directly, so a shorter attribute has to end the test here.
    ASSERT_GE(menu.GetDataSize(), 4u);
    // Words are stored low byte first: the bytes 5, 0 give 5.
    EXPECT_EQ(data[0] | (data[1] << 8), 5);
    EXPECT_EQ(data[2] | (data[3] << 8), 3);  // item-sensitive
    menu.Unload();
}

namespace {

// Adds nothing to the base. It keeps these tests, which write their own small templates, apart
// from the fixture that compiles the sample.
class HelpSubfiles : public fvtest::TemplateFiles {};

}  // namespace

TEST_F(HelpSubfiles, PlainTextsInTheirOwnGroups)
{
    const std::string xml = R"(<template>
      <home group="1"><formSet id="18500" set="S2026TEST" number="1"/><strings id="7000"><s></s></strings></home>
      <help compress="0">
        <subfile><topic name="One"><p>first subfile</p></topic></subfile>
        <subfile group="5"><topic name="Two"><p>second <s style="italic">subfile</s></p></topic></subfile>
      </help>
    </template>)";
    TemplateBuilder builder;
    std::string message;
    ASSERT_TRUE(builder.LoadXml(xml, message)) << message;
    // The order of the groups sets the subfile numbers: group 1 becomes subfile 0 and group 5
    // becomes subfile 1, the number used in the lookups below.
    auto set = FormSet(Write("h.tpl", builder), {1, 5});
    zpError error(0);
    zhhAttCompression code(error, set.get());
    // With compress="0" no code is stored, so this error is the expected result. Uncompressed help
    // is then read with a null code pointer, as the calls below do.
    EXPECT_EQ(error.GetCode(), 202);
    zhhAttVersionCheck stamp(set.get(), 1);
    ASSERT_EQ(stamp.Load().GetCode(), 0);
    EXPECT_EQ(stamp.IsCompatible(nullptr), 1);
    zhhAttSubfileNameMap names(set.get(), 1);
    ASSERT_EQ(names.Load().GetCode(), 0);
    std::string name;
    uint16_t list = 0, element = 0, fourth = 0;
    // The constructor above left its 202 in this object, which would make the later check for 0
    // fail.
    error = zpError(0);
    names.GetEntry(error, 0, name, list, element, fourth);
    EXPECT_EQ(name, "Two");
    zhhAttContentList texts(set.get(), list, 1);
    ASSERT_EQ(texts.Load().GetCode(), 0);
    zhhAttContent content;
    texts.GetAt(error, element, content);
    content.Expand(error, nullptr);
    content.Parse(error);
    ASSERT_EQ(error.GetCode(), 0);
    // A hex escape runs on while hex digits follow. The s of "subfile" is not one, so \x13 ends
    // where it should; a word starting with a to f would be swallowed into it.
    EXPECT_EQ(Expanded(content), std::string("second \x02\x13subfile\x08\x08"));
    EXPECT_EQ(content.GetUnitCount(), 2);
    texts.Unload();

    // Two subfiles in one group, or an unknown part, are named mistakes.
    TemplateBuilder other;
    // The first subfile names no group and the second names group 1. They collide because a
    // subfile without the attribute goes to group 1.
    EXPECT_FALSE(other.LoadXml(R"(<template><home group="1"><formSet id="18500" set="S" number="1"/><strings id="7000"><s></s></strings></home>
      <help><subfile/><subfile group="1"/></help></template>)", message));
    EXPECT_NE(message.find("two subfiles"), std::string::npos) << message;
    EXPECT_FALSE(other.LoadXml(R"(<template><help><subfile><index/></subfile></help></template>)", message));
}

TEST_F(HelpSubfiles, LongCodedTextsKeepTheirUnitCounts)
{
    std::string words;
    for (int i = 0; i < 60; ++i)
        words += "wages line " + std::to_string(i * 7919 % 1000) + " withheld; ";
    const std::string xml = R"(<template>
      <home group="1"><formSet id="18500" set="S2026TEST" number="1"/><strings id="7000"><s></s></strings></home>
      <help><subfile><topic name="Long"><p>)" + words + R"(<var n="3"/></p><goto address="W2[].WAGES"/></topic></subfile></help>
    </template>)";
    TemplateBuilder builder;
    std::string message;
    ASSERT_TRUE(builder.LoadXml(xml, message)) << message;
    auto set = FormSet(Write("l.tpl", builder), {1});
    zpError error(0);
    zhhAttCompression code(error, set.get());
    ASSERT_EQ(error.GetCode(), 0);
    EXPECT_GT(code.GetPhraseCount(), 0);
    zhhAttContentList texts(set.get(), 8100, 0);
    ASSERT_EQ(texts.Load().GetCode(), 0);
    zhhAttContent content;
    texts.GetAt(error, 0, content);
    // The text has to stay this long after compression for the case to count, which is why so many
    // pieces are joined.
    ASSERT_GE(content.GetStoredLength(), 255u);
    EXPECT_LT(content.GetStoredLength(), content.GetExpandedLength());
    uint16_t counts[7];
    // Read before Expand, so the counts come from the stored element and not from parsing. The
    // array must have room for the seven counts.
    content.GetUnitCounts(counts);
    EXPECT_EQ(counts[1], 1);  // the goto line
    EXPECT_EQ(counts[5], 1);  // the variable
    content.Expand(error, &code);
    content.Parse(error);
    ASSERT_EQ(error.GetCode(), 0);
    EXPECT_EQ(content.GetUnitCount(), 3);
    // The last character of words is a space directly before the variable. It is left out on both
    // sides, so only the text up to the final semicolon is compared.
    EXPECT_EQ(Expanded(content).substr(0, words.size() - 1), words.substr(0, words.size() - 1));
    texts.Unload();
}
