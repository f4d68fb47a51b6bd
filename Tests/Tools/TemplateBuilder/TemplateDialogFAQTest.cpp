// The FAQ lists dialog statements hold: written by the builder in the help
// list layout with their texts uncoded, and read back by the help readers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "Src/High/SS/Hlx_Help/hbFAQs.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/Low/AT/Help/hhAtCont.h"
#include "Src/Low/AT/Help/hhAtFAQs.h"
#include "Tests/Src/Low/AT/Help/hhBlocks.h"
#include "Tools/TemplateBuilder/TemplateHelp.h"
#include "Tools/TemplateBuilder/TemplateInterview.h"

namespace {

// Keeps the success flag, the bytes and the message together, so that a test can assert on the
// flag and print the message as the reason.
struct Encoded {
    bool ok = false;
    std::vector<uint8_t> bytes;
    std::string message;
};

// Encodes the root element of the XML, which is the faqList itself and needs no template around
// it. A refusal comes back in ok and message without failing the test here, since one test expects
// it.
Encoded Encode(const std::string& xml)
{
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.c_str()));
    Encoded out;
    out.ok = tbHelp::EncodeFAQList(doc.first_child(), out.bytes, out.message);
    return out;
}

std::string Plain(zhbFAQText* text)
{
    if (!text || !text->GetBlock())
        return "<none>";
    zpError e(0);
    zpString out;
    text->GetBlock()->GetPlainText(e, out);
    return out.GetText();
}

TEST(DialogFAQList, PlainTextsAreWrittenExactlyAsTheHelpListLayoutHasThem)
{
    // The second question has blanks around it and a run of blanks inside it, so comparing whole
    // byte lists also pins down how the encoder treats white space.
    const Encoded got = Encode(R"(<faqList title="T"><faq><question>T Q0</question><answer>A</answer></faq>
                                   <faq><question> T   Q1 </question><answer>A</answer></faq></faqList>)");
    ASSERT_TRUE(got.ok) << got.message;
    EXPECT_EQ(got.bytes, hhtest::FAQList("T", 2));
}

TEST(DialogFAQList, MarkupRoundTripsThroughTheReaders)
{
    // Ten words of 6 characters, thirty of 7 and "last" make 60 + 210 + 4 = 274 characters, which
    // has to reach kLongFrom for the long header checked below. The text ends in a word and not a
    // blank, so the final comparison doesn't depend on trimming.
    std::string longText;
    for (int i = 0; i < 40; ++i)
        longText += "word" + std::to_string(i) + " ";
    longText += "last";
    const Encoded got = Encode(R"(<faqList title="Title" heading="Head">
        <faq><question>Is <s style="bold">this</s> kept?</question><answer><p>One.</p><p>Two.</p></answer></faq>
        <faq><answer>)" + longText + R"(</answer></faq>
        <faq/></faqList>)");
    ASSERT_TRUE(got.ok) << got.message;
    zhhAttFAQList stored;
    stored.SetData(got.bytes.data(), uint32_t(got.bytes.size()));
    ASSERT_TRUE(stored.Fits());
    // The reader measures the list from its contents, so equality with the byte count shows that
    // the encoder left nothing over at the end.
    EXPECT_EQ(stored.GetSize(), got.bytes.size());
    EXPECT_EQ(stored.GetHeading(), "Head");
    EXPECT_EQ(stored.GetTitle(), "Title");
    ASSERT_EQ(stored.GetCount(), 3);

    zhhAttFAQ second;
    zpError e(0);
    // FAQ numbers start at 0, so 1 is the entry that has the long answer and no question.
    stored.GetFAQ(e, 1, second);
    ASSERT_TRUE(e.IsOK());
    ASSERT_NE(second.GetAnswer(), nullptr);
    zhhAttContent* content = second.GetAnswer()->GetContent(e, nullptr);
    ASSERT_NE(content, nullptr);
    EXPECT_GE(content->GetStoredLength(), zhhAttContent::kLongFrom) << "the long header";
    EXPECT_EQ(content->GetStoredLength(), content->GetExpandedLength()) << "stored as it is";
    uint16_t counts[7];
    content->GetUnitCounts(counts);
    EXPECT_EQ(counts[0], 1) << "one run";

    // The same stored list now goes through the higher-level help classes, which must give three
    // entries too. A question or answer left out of the XML is a null pointer there, not an empty
    // text.
    zhbFAQList list(e, stored, nullptr, nullptr, nullptr);
    ASSERT_TRUE(e.IsOK());
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(Plain(list.GetFAQ(0)->GetQuestion()), "Is this kept?");
    // Each paragraph ends in a newline, the last one included, while the question and the long
    // answer, written without <p>, get none.
    EXPECT_EQ(Plain(list.GetFAQ(0)->GetAnswer()), "One.\nTwo.\n");
    EXPECT_EQ(list.GetFAQ(1)->GetQuestion(), nullptr);
    EXPECT_EQ(Plain(list.GetFAQ(1)->GetAnswer()), longText);
    EXPECT_EQ(list.GetFAQ(2)->GetQuestion(), nullptr);
    EXPECT_EQ(list.GetFAQ(2)->GetAnswer(), nullptr);
}

TEST(DialogFAQList, WhatTheTextsReferToIsReadFromTheStoredBytes)
{
    // Question and answer name the same variable, and the answer also has a value with ext="3".
    // Keys are gathered text by text without merging, which gives two, while the address list
    // holds just the one id, 3.
    const Encoded got = Encode(R"(<faqList title="T"><faq><question><var n="2" index="1"/></question>
        <answer><value address="W2[0].BOX1[0]" ext="3"/> and <var n="2" index="1"/></answer></faq></faqList>)");
    ASSERT_TRUE(got.ok) << got.message;
    zhhAttFAQList stored;
    stored.SetData(got.bytes.data(), uint32_t(got.bytes.size()));
    zpError e(0);
    std::vector<zhhExternalKey> keys;
    std::vector<uint16_t> ids;
    stored.CollectExternalReferences(e, keys);
    stored.CollectExternalAddresses(e, ids);
    ASSERT_TRUE(e.IsOK());
    ASSERT_EQ(keys.size(), 2u) << "once per text";
    EXPECT_EQ(keys[0].id, 2);
    EXPECT_EQ(keys[0].index, 1);
    EXPECT_EQ(ids, std::vector<uint16_t>{3});
}

TEST(DialogFAQList, BadMarkupIsRefusedWithItsReason)
{
    // An unknown tag stops the encoding, and the message quotes that tag so that the writer can
    // find it.
    const Encoded got = Encode(R"(<faqList title="T"><faq><question><blink/></question></faq></faqList>)");
    EXPECT_FALSE(got.ok);
    EXPECT_NE(got.message.find("<blink> is no help markup"), std::string::npos) << got.message;
}

// Compiles an interview around the given body and returns "ok" or the compiler's message, so one
// table can hold accepted and refused input alike. The root is "Main", which is why the bodies
// define a topic of that name. The compiled blocks are dropped.
std::string CompileInterview(const std::string& body)
{
    const std::string xml = R"(<template byteOrder="0"><home group="1"><interview kind="INTERVIEW" root="Main">)" + body +
                            R"(</interview></home></template>)";
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.c_str()));
    std::vector<std::pair<uint16_t, tbInterview::Bytes>> blocks;
    std::string message;
    return tbInterview::Compile(doc.child("template").child("home").child("interview"), blocks, message) ? "ok"
                                                                                                       : message;
}

TEST(DialogFAQList, ADialogNamesOneListOfItsInterview)
{
    const std::string list = R"(<faqList name="H" title="T"><faq><question>Q</question></faq></faqList>)";
    struct Case {
        // The last case has no dialog that uses list B and is still refused, so the lists are
        // checked on their own and not just when a dialog refers to them.
        std::string body, expected;
    } cases[] = {
        {list + R"(<topic name="Main"><body>dialog "D" faqs "H"</body></topic>)", "ok"},
        {list + R"(<topic name="Main"><body>dialog "D" faqs "Nope"</body></topic>)", "no <faqList name=\"Nope\">"},
        {list + R"(<topic name="Main"><body>dialog "D" faqs "H" faqs "H"</body></topic>)", "one FAQ list per dialog"},
        {list + list + R"(<topic name="Main"/>)", "'H' appears twice"},
        {R"(<faqList title="T"/><topic name="Main"/>)", "<faqList> needs a name"},
        {R"(<faqList name="B"><faq><question><blink/></question></faq></faqList><topic name="Main"/>)",
         "is no help markup"},
    };
    for (const Case& c : cases) {
        const std::string got = CompileInterview(c.body);
        EXPECT_NE(got.find(c.expected), std::string::npos) << c.body << "\n" << got;
    }
}

TEST(DialogFAQList, AnotherInterviewDoesNotSeeTheLists)
{
    // The first call defines H and succeeds; the second names H without defining it. Its refusal
    // shows that lists last for one Compile call and don't carry over to the next interview.
    EXPECT_EQ(CompileInterview(R"(<faqList name="H" title="T"/><topic name="Main"/>)"), "ok");
    EXPECT_NE(CompileInterview(R"(<topic name="Main"><body>dialog "D" faqs "H"</body></topic>)").find("no <faqList"),
              std::string::npos);
}

}  // namespace
