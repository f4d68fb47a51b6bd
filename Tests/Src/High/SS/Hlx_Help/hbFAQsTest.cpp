// FAQ lists: their text with headings and start lines, merging, copies and stored records.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Src/High/SS/Hlx_Help/hbFAQs.h"
#include "Src/High/SS/Hlx_Help/hbHyper.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Tests/Src/High/SS/Hlx_Help/hbTestSupport.h"

namespace {

// Renders the whole block to one string, so a test can compare text, order and line ends in a
// single check.
std::string Plain(zhbTextBlock& block)
{
    zpError error(0);
    zpString text;
    block.GetPlainText(error, text);
    return text.GetText();
}

// Fills a list with three FAQs at indexes 0 to 2. The uneven trailing line ends are deliberate:
// the start-line test depends on them, and the merging test needs the second FAQ to match its
// repeat.
void Three(zhbFAQList& list)
{
    zpError error(0);
    // Line ends: the first FAQ 3 (its question ends a line itself), the second 4.
    list.AddFAQ(error, zpString("Q1\n"), zpString("A1"));
    // Both texts bring their own line end and still get one more each, so this FAQ renders as
    // "Q2\n\nA2\n\n", which is four line ends.
    list.AddFAQ(error, zpString("Q2\n"), zpString("A2\n"));
    list.AddFAQ(error, zpString("Q3"), zpString("A3"));
    EXPECT_EQ(error.GetCode(), 0);
}

}  // namespace

TEST(HelpFAQList, AnEmptyListGivesAnEmptyBlock)
{
    zhbFAQList list;
    // Starts at a value that is not the expected one, so the check for 0 proves that the call
    // wrote it even with nothing to render.
    uint16_t line = 9;
    std::unique_ptr<zhbTextBlock> block(list.GetTextBlock(khbFAQBoth, 0, line));
    // An assertion that stops the test, because the next check dereferences the block.
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetContentUnitCount(), 0);
    EXPECT_EQ(line, 0);
}

TEST(HelpFAQList, HeadingQuestionAndAnswerInOrder)
{
    zhbFAQList list;
    zpError error(0);
    list.AddFAQ(error, zpString("Question"), zpString("Answer"));
    list.GetFAQ(0)->SetHeading(zpString("Heading"));
    std::unique_ptr<zhbTextBlock> block(list.GetTextBlock(khbFAQBoth));
    ASSERT_NE(block, nullptr);
    // The heading is followed by two line ends, which leaves a blank line. The question and the
    // answer had none of their own and get one each.
    EXPECT_EQ(Plain(*block), "Heading\n\nQuestion\nAnswer\n");
    ASSERT_GE(block->GetContentUnitCount(), 1);
    // The heading comes first in the block, so unit 0 carries its style.
    EXPECT_EQ(block->GetContentUnit(0)->GetStyle(), 1u);
    // Answers only: no heading.
    std::unique_ptr<zhbTextBlock> answers(list.GetTextBlock(khbFAQAnswers));
    EXPECT_EQ(Plain(*answers), "Answer\n");
}

TEST(HelpFAQList, QuestionsOnlyAreLinksToTheirFAQs)
{
    zhbFAQList list;
    Three(list);
    std::unique_ptr<zhbTextBlock> block(list.GetTextBlock(khbFAQQuestions));
    ASSERT_NE(block, nullptr);
    std::string texts;
    for (uint16_t u = 0; u < block->GetContentUnitCount(); ++u) {
        // The cast gives null for units that are not question links. Those and links with empty
        // text are skipped, so the string holds only the visible links.
        const auto* link = dynamic_cast<const zhbQuestionContent*>(block->GetContentUnit(u));
        if (link != nullptr && !link->GetText().IsEmpty())
            texts += std::string(link->GetText().GetText()) + "=" + std::to_string(link->GetQuestion()) + " ";
    }
    // The number is the FAQ's position counted from 0, and the link text is "Q1" although the
    // question was added as "Q1\n".
    EXPECT_EQ(texts, "Q1=0 Q2=1 Q3=2 ");
}

TEST(HelpFAQList, TheStartLineOfTheSelectedFAQ)
{
    zhbFAQList list;
    Three(list);
    // Pairs a selected FAQ index with the line it must start on, counted from 0. With 3 and 4 line
    // ends in the first two FAQs, the starts are 0, 0 + 3 = 3 and 3 + 4 = 7.
    struct Case {
        uint16_t selected, line;
    };
    // The first two FAQs end 7 lines: the third starts at line 7.
    for (const Case c : {Case{0, 0}, Case{1, 3}, Case{2, 7}}) {
        // 99 matches no expected line, so a call that leaves the argument alone fails the check.
        uint16_t line = 99;
        std::unique_ptr<zhbTextBlock> block(list.GetTextBlock(khbFAQBoth, c.selected, line));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(line, c.line) << c.selected;
    }
}

TEST(HelpFAQList, MergingDropsRepeatsAndTheirHeading)
{
    zpError error(0);
    zhbFAQList a;
    Three(a);
    zhbFAQList b;
    // Differs from the second FAQ of the first list only in letter case, and still has to count as
    // a repeat.
    b.AddFAQ(error, zpString("q2\n"), zpString("a2\n"));
    b.AddFAQ(error, zpString("Q4"), zpString("A4"));
    a.AddFAQs(error, b, zpString("B's heading"), 1);
    ASSERT_EQ(error.GetCode(), 0);
    // 3 + 2 FAQs less the one repeat leaves 4, with Q4 at index 3.
    ASSERT_EQ(a.GetCount(), 4);
    // The heading belonged to the first merged FAQ. That one was dropped, and the heading does not
    // move on to Q4.
    EXPECT_TRUE(a.GetFAQ(3)->GetHeading().IsEmpty());
    zhbFAQList c;
    // Into an empty list nothing is a repeat, so both FAQs arrive and the first keeps the heading.
    // It also shows that the earlier merge left the source list whole.
    c.AddFAQs(error, b, zpString("Heading"), 0);
    EXPECT_EQ(c.GetCount(), 2);
    EXPECT_EQ(c.GetFAQ(0)->GetHeading(), "Heading");
}

// The separator appears only when both parts have text. An empty first part gives an empty title
// even if the second has text.
TEST(HelpFAQList, JoinTitle)
{
    struct Case {
        const char* first;
        const char* second;
        const char* joined;
    };
    for (const Case c : {Case{"a", "", "a"}, Case{"", "b", ""}, Case{"a", "b", "a - b"}, Case{"", "", ""}})
        EXPECT_EQ(std::string(JoinTitle(zpString(c.first), zpString(c.second)).GetText()), c.joined)
            << c.first << "|" << c.second;
}

TEST(HelpFAQList, AFormFieldListSavedAndLoadedKeepsItsAddressAndHeadings)
{
    zpError error(0);
    zhbFormFieldFAQList list;
    zhbFAQList source;
    Three(source);
    list.AddFAQs(error, source, zpString("Form heading"), 0);
    // Both ids are eight characters padded with blanks. The checks below read exactly eight, so
    // the padding has to survive as well.
    list.SetAddress("W2      ", "BOX12   ");
    // The text record also separates its entries with line ends, so a line end inside the title
    // must not be read as the end of the title.
    list.SetTitle(zpString("Title\nwith a line"));
    const std::string bytes =
        hbtest::Written(hbtest::kText, [&](zpError& e, zosStream& out) { list.Save(e, out); });
    zhbFormFieldFAQList back;
    ASSERT_EQ(hbtest::ReadBack(bytes, hbtest::kText, [&](zpError& e, zosStream& in) { back.Load(e, in, nullptr); }), 0);
    EXPECT_EQ(std::string(back.GetFormId(), 8), "W2      ");
    ASSERT_NE(back.GetFieldId(), nullptr);
    EXPECT_EQ(std::string(back.GetFieldId(), 8), "BOX12   ");
    EXPECT_EQ(back.GetTitle(), "Title\nwith a line");
    ASSERT_EQ(back.GetCount(), 3);
    EXPECT_EQ(back.GetFAQ(0)->GetHeading(), "Form heading");
    std::unique_ptr<zhbTextBlock> a(list.GetTextBlock(khbFAQBoth)), b(back.GetTextBlock(khbFAQBoth));
    // Comparing the rendered text covers every heading, question and answer at once.
    EXPECT_EQ(Plain(*a), Plain(*b));
    // A copy keeps the address and loses the headings.
    std::unique_ptr<zhbFormFieldFAQList> copy(back.Clone(error));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::string(copy->GetFieldId(), 8), "BOX12   ");
    EXPECT_TRUE(copy->GetFAQ(0)->GetHeading().IsEmpty());
    EXPECT_EQ(copy->GetCount(), 3);
}

TEST(HelpFAQList, DamagedRecordsAreCodedErrors)
{
    zpError error(0);
    zhbFAQList list;
    Three(list);
    const std::string bytes = hbtest::Written(hbtest::kText, [&](zpError& e, zosStream& out) { list.Save(e, out); });
    // Tries prefixes of 0, 3, 6 and so on characters, always shorter than the full record. Each is
    // loaded into a fresh list, so nothing carries over from the round before.
    for (size_t cut = 0; cut < bytes.size(); cut += 3) {
        zhbFAQList back;
        const Error_t_t code =
            hbtest::ReadBack(bytes.substr(0, cut), hbtest::kText, [&](zpError& e, zosStream& in) { back.Load(e, in, nullptr); });
        EXPECT_NE(code, 0) << cut;
    }
    std::string flag = bytes;
    // Looks for the first line that holds just a 1. The position is that of the line end before
    // it, hence the + 1 when the digit is replaced.
    const size_t at = flag.find("\n1\n");
    // Without this stop a failed search would wrap to index 0 at the + 1 and damage the first
    // character instead.
    ASSERT_NE(at, std::string::npos);
    flag[at + 1] = '7';
    zhbFAQList back;
    EXPECT_NE(hbtest::ReadBack(flag, hbtest::kText, [&](zpError& e, zosStream& in) { back.Load(e, in, nullptr); }), 0);
}
