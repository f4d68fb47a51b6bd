/*
 * Checks how nested headings and entries become the writer's outline tree. BeginLevel only
 * remembers a heading; AddEntry puts the entry under the open headings, together with those not
 * yet written; EndLevel steps back up. The tests read the tree while the session is open and then
 * the finished bytes.
 */
#include "Src/High/SS/PDF/zpdfCLibOutline.h"

#include <gtest/gtest.h>

#include "Tests/Src/High/SS/PDF/Support/PdfTestSupport.h"

using namespace fvtest;

namespace {
const char kBox[] = "-24 -24 588 768";
}

TEST(PdfOutlines, HeadingHeadingEntryNestAllThree)
{
    PdfSession s;
    cpdf_pageInit(1, 0, kBox, kBox);
    cpdf_pageInit(2, 0, kBox, kBox);
    zpError e(kNoError);
    zpdfCLibOutlineManager m(e);
    m.BeginLevel(e, zpdfCLibOutline(e, "W-2"));
    m.BeginLevel(e, zpdfCLibOutline(e, "Copy A"));
    // This first entry brings both waiting headings into the tree, and they take its page, 2. The
    // second entry's page 1 no longer changes them. With the summary that makes five entries.
    m.AddEntry(e, zpdfCLibOutline(e, "Page 1"), 2);
    m.AddEntry(e, zpdfCLibOutline(e, "Page 2"), 1);
    m.EndLevel();
    m.AddEntry(e, zpdfCLibOutline(e, "Summary"), 1);
    ASSERT_TRUE(e.IsOK());
    const CPDFoutlineTree& t = cpdf_outlines();
    ASSERT_EQ(t.Count(), 5);
    CPDFoutlineEntry* w2 = t.First();
    EXPECT_EQ(w2, t.Last());
    EXPECT_EQ(w2->title, "W-2");
    EXPECT_EQ(w2->page, 2);
    ASSERT_NE(w2->first, nullptr);
    EXPECT_EQ(w2->first->title, "Copy A");
    EXPECT_EQ(w2->first->page, 2);
    EXPECT_EQ(w2->first->first->title, "Page 1");
    EXPECT_EQ(w2->first->first->next->title, "Page 2");
    EXPECT_EQ(w2->first->next->title, "Summary");
    std::string pdf = s.Finish();
    EXPECT_NE(pdf.find("/Title (W-2)\n/Parent 2 0 R\n"), std::string::npos);
    EXPECT_NE(pdf.find("/Type /Outlines\n/Count 5\n/First "), std::string::npos);
    ExpectSoundXref(pdf, 15);
}

TEST(PdfOutlines, LevelWithoutEntriesWritesNothing)
{
    PdfSession s;
    zpError e(kNoError);
    zpdfCLibOutlineManager m(e);
    m.BeginLevel(e, zpdfCLibOutline(e, "empty"));
    m.EndLevel();
    // A heading without entries has no page to point to and is dropped when its level ends.
    EXPECT_EQ(cpdf_outlines().Count(), 0);
    EXPECT_EQ(m.HeadingCount(), 1u);
    m.EndLevel();  // only the root is left: nothing removed
    EXPECT_EQ(m.HeadingCount(), 1u);
    EXPECT_EQ(m.LastEntryCount(), 1u);
    EXPECT_NE(s.Finish().find("/Type /Outlines\n/Count 0\n>>\n"), std::string::npos);
}

TEST(PdfOutlines, TitlesWithParenthesesStayWhole)
{
    PdfSession s;
    cpdf_pageInit(1, 0, kBox, kBox);
    zpError e(kNoError);
    zpdfCLibOutlineManager m(e);
    m.AddEntry(e, zpdfCLibOutline(e, "Smith (2) \xC9"), 1);
    std::string pdf = s.Finish();
    // Parentheses delimit PDF strings and so are escaped. The byte C9 is written in octal: 201 is
    // 3 x 64 + 1 x 8 + 1, hence 311.
    EXPECT_NE(pdf.find("/Title (Smith \\(2\\) \\311)"), std::string::npos);
    ExpectSoundXref(pdf);
}
