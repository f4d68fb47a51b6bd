// A dialog's help questions: the FAQ list its statement holds becomes the
// dialog's list when the engine loads it, with the values its texts show
// taken from the running topic.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Src/High/SS/Hlx_Help/hbFAQs.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Intrview/inDlgInf.h"
#include "Tests/Src/High/SS/Intrview/inDialogFixture.h"

namespace {

// The form's set name and setNumber 6 have to agree with the formSet that Set() writes, and the
// same set name goes to StartEngine, so a change to one means changing all of them.
const char kForms[] = R"(
  <home group="2">
    <form id="18000" form="W3" set="S2026FAQ" number="2" setNumber="6" flags="0" copyType="1"/>
    <fields id="1900"><field id="EIN" kind="7"/></fields>
  </home>)";

// The long answer runs past 255 stored bytes, so its element has the long header.
const char kInterview[] = R"(
  <interview kind="INTERVIEW" root="Main">
    <topic name="Main"><child name="Dlg"/></topic>
    <topic name="Dlg" parent="Main"><body>
      local who Text 1
      local count Integer 1
      assign local who = lit 2 "Dana"
      assign local count = const 3
      dialog "Ask" title lit 2 "Employer" faqs "Employer help" { text text lit 2 "Hello" }
      dialog "Plain" { text text lit 2 "Bye" }
      finishcalcs</body></topic>
    <faqList name="Employer help" title="About the employer" heading="Employer">
      <faq><question>Who is <var n="1" index="1"/>?</question>
           <answer><p>The <s style="bold">employer</s> of this W-2.</p><p>Forms: <var n="2" index="1"/></p></answer></faq>
      <faq><question>Why ask?</question>
           <answer>AAAAAAAAAA BBBBBBBBBB CCCCCCCCCC DDDDDDDDDD EEEEEEEEEE FFFFFFFFFF GGGGGGGGGG HHHHHHHHHH
             IIIIIIIIII JJJJJJJJJJ KKKKKKKKKK LLLLLLLLLL MMMMMMMMMM NNNNNNNNNN OOOOOOOOOO PPPPPPPPPP
             QQQQQQQQQQ RRRRRRRRRR SSSSSSSSSS TTTTTTTTTT UUUUUUUUUU VVVVVVVVVV WWWWWWWWWW XXXXXXXXXX end</answer></faq>
      <faq><question>No answer yet</question></faq>
    </faqList>
  </interview>)";

// Joins the pieces in nesting order: group 1 is opened here and stays open while kInterview is
// added, then closed, and kForms brings its complete group 2. Moving kForms ahead of the closing
// tag would nest one home inside the other.
std::string Set()
{
    return std::string("<template byteOrder=\"0\"><home group=\"1\"><formSet id=\"18500\" set=\"S2026FAQ\" number=\"6\" "
                       "flags=\"0\"/><strings id=\"7000\"><s></s></strings>") +
           kInterview + "</home>" + kForms + "</template>";
}

using intest::Printed;

std::string Plain(zhbFAQText* text)
{
    if (!text || !text->GetBlock())
        return "<none>";
    zpError e(0);
    zpString out;
    text->GetBlock()->GetPlainText(e, out);
    EXPECT_TRUE(e.IsOK()) << Printed(e);
    return out.GetText();
}

class DialogFAQTest : public intest::DialogSuite {
protected:
    // The template is loaded once for the whole suite, while SetUp starts the engine again before
    // each test.
    static void SetUpTestSuite() { StartDialogWorld(Set()); }
    void SetUp() override { StartEngine("S2026FAQ"); }
    // Null when the dialog holds no list and also when its list is of another type, so tests check
    // the pointer before using it.
    zhbFAQList* FAQs() { return dynamic_cast<zhbFAQList*>(engine->GetDialogInfo().GetFAQList()); }
};

TEST_F(DialogFAQTest, TheStatementsListBecomesTheDialogsWithTheTopicsValuesShown)
{
    zpError e = RunToDialog(1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zhbFAQList* list = FAQs();
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->GetTitle().GetText(), "About the employer");
    EXPECT_EQ(list->GetContext(), set);
    ASSERT_EQ(list->GetCount(), 3);
    // The var with n 1 shows the topic's first local, who, which was assigned "Dana" before the
    // dialog statement; n 2 in the answer shows count, 3.
    EXPECT_EQ(Plain(list->GetFAQ(0)->GetQuestion()), "Who is Dana?");
    // Each paragraph ends in a newline and the bold style leaves no mark in plain text.
    EXPECT_EQ(Plain(list->GetFAQ(0)->GetAnswer()), "The employer of this W-2.\nForms: 3\n");
    const std::string longAnswer = Plain(list->GetFAQ(1)->GetAnswer());
    EXPECT_EQ(longAnswer.substr(0, 11), "AAAAAAAAAA ");
    // Ten X's, a space and "end" make 14 characters; checking the tail as well as the head shows
    // that nothing was cut at 255 bytes.
    EXPECT_EQ(longAnswer.substr(longAnswer.size() - 14), "XXXXXXXXXX end");
    EXPECT_EQ(Plain(list->GetFAQ(2)->GetQuestion()), "No answer yet");
    EXPECT_EQ(list->GetFAQ(2)->GetAnswer(), nullptr);
}

TEST_F(DialogFAQTest, ADialogWithoutQuestionsHasNoListAndTheNextLoadDropsTheOldOne)
{
    // The run passes "Ask", which has a list, before it reaches "Plain", so a null here also shows
    // that the earlier list was let go.
    zpError e = RunToDialog(2);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(engine->GetDialogInfo().GetFAQList(), nullptr);
}

TEST_F(DialogFAQTest, ARebuiltDialogBuildsItsListAgainFromTheStatement)
{
    zpError e = RunToDialog(1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // Clearing the list first means that a list found afterwards can only have come from the
    // rebuild.
    engine->GetDialogInfo().SetFAQList(nullptr);
    EXPECT_TRUE(engine->RebuildFromPosition(e, false, false, true));
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_NE(FAQs(), nullptr);
    EXPECT_EQ(Plain(FAQs()->GetFAQ(0)->GetQuestion()), "Who is Dana?");
}

}  // namespace
