// The help text layout over fixed metrics: wrapping, baselines, keys, tables,
// phrases, hit tests and when a new width lays out again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Src/High/SS/Hlx_Help/hbHyper.h"
#include "Src/High/SS/Hlx_Help/hbTable.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Hlx_Help/hbValue.h"
#include "Src/High/SS/Hlx_Help/hbViewer.h"
#include "Tests/Src/High/SS/Hlx_Help/hbLayoutStub.h"

namespace {

using hbtest::FixedLayout;

// Lays out small text blocks with the fixed metrics of FixedLayout, so that each expected position
// can be worked out by hand. Block turns RunSpec values into a text block, and Lay sets the width
// and hands the block over, after which the elements, keys and phrases can be queried. The tests
// then compare element positions, or ask the layout for the element, line or phrase at a point.
// The last one counts how often Layout runs when the width changes.
struct RunSpec {
    const char* text;
    uint32_t style = 0;
    uint16_t lineEnd = 0;
};

// The caller gets a raw pointer and passes it on to SetTextBlock through Lay; no test deletes it.
zhbTextBlock* Block(const std::vector<RunSpec>& runs)
{
    auto* block = new zhbTextBlock;
    zpError error(0);
    for (const RunSpec& run : runs)
        block->AddContentUnit(error, new zhbTextRun(zpString(run.text), run.style, run.lineEnd));
    // A fatal assertion cannot be used in a function that returns a value, so a failure is only
    // recorded here and the block is returned all the same.
    EXPECT_TRUE(error.IsOK());
    return block;
}

void Lay(FixedLayout& layout, int32_t width, zhbTextBlock* block)
{
    zpError error(0);
    // The width comes first, so the block is laid out for the right width as soon as it is set.
    layout.SetWidth(error, width);
    layout.SetTextBlock(error, block);
    ASSERT_TRUE(error.IsOK()) << error.GetCode();
}

// A line may fill the width exactly: "see abc" and "def" are 100 wide together and stay on one
// line at width 100. At 80 the break goes before "abc", the start of the word, and not between the
// two styles.
TEST(HelpLayout, TextWrapsAtBlanks)
{
    struct Case {
        const char* name;
        int32_t width;
        std::vector<RunSpec> runs;
        // Each y is the top of an element, not its baseline. On the second line of "word across
        // styles", which starts at 12, "abc" has ascent 9 beside 12 and so sits 3 lower, at 15. An
        // empty line has no element and shows only in the next y: 16 + 12 = 28 for "two".
        const char* placed;
    } cases[] = {
        // The blank that ends a line is dropped with the line.
        {"wrap", 60, {{"hello world"}}, "hello@0,0 world@0,12"},
        {"fits", 200, {{"hello world"}}, "hello world@0,0"},
        // A word whose letters change style moves as one; its parts share a baseline.
        {"word across styles", 80, {{"see abc"}, {"def", 1}}, "see@0,0 abc@0,15 def@30,12"},
        {"word across styles fits", 100, {{"see abc"}, {"def", 1}}, "see abc@0,3 def@70,0"},
        // A word wider than the line overflows at the left edge.
        {"long word", 50, {{"abcdefghij klm"}}, "abcdefghij@0,0 klm@0,12"},
        // Leading blanks of a paragraph stay; those after a wrap go.
        {"leading blanks", 80, {{"  ab cd   efgh"}}, "  ab cd@0,0 efgh@0,12"},
        // An empty line is one style-0 character tall.
        {"empty line", 100, {{"one", 1, 1}, {"", 1, 1}, {"two", 1}}, "one@0,0 two@0,28"},
    };
    for (const Case& c : cases) {
        FixedLayout layout;
        Lay(layout, c.width, Block(c.runs));
        EXPECT_EQ(layout.Placed(), c.placed) << c.name;
    }
}

TEST(HelpLayout, LargerRunsOfALineShareOneBaseline)
{
    FixedLayout layout;
    Lay(layout, 400, Block({{"small "}, {"large", 1}}));
    // Fatal, because the lines below dereference both elements.
    ASSERT_EQ(layout.GetElementCount(), 2u);
    // The smaller run moves down by the difference of the ascents.
    EXPECT_EQ(layout.GetElement(0)->y - layout.GetElement(1)->y, 12 - 9);
    // The height counts the last line when it holds text, plus one.
    EXPECT_EQ(layout.GetHeight(), 16 + 1);
}

TEST(HelpLayout, NumberedLinesGiveTheKeys)
{
    FixedLayout layout;
    Lay(layout, 40, Block({{"aaa bbb", 0, 1}, {"ccc", 0, 1}, {"ddd"}}));
    // Wrapping inside a paragraph does not number a line.
    EXPECT_EQ(layout.GetElement(0)->key, 1u);
    EXPECT_EQ(layout.GetElement(1)->key, 2u);
    for (uint16_t line : {1, 2}) {
        const zhbTextElement* start = layout.FindLineStart(line);
        ASSERT_NE(start, nullptr) << line;
        EXPECT_EQ(start->key, line * 1000u + 1);
    }
    EXPECT_EQ(FixedLayout::Text(*layout.FindLineStart(2)), "ddd");
    EXPECT_EQ(layout.FindLineStart(3), nullptr);
    uint16_t index = 0;
    // No element has key 1500. With true only an exact match counts; with false the search settles
    // for another element.
    EXPECT_EQ(layout.FindElementByKey(1500, true, index), nullptr);
    EXPECT_NE(layout.FindElementByKey(1500, false, index), nullptr);
}

TEST(HelpLayout, APointGivesItsLineAndColumnAndBack)
{
    FixedLayout layout;
    Lay(layout, 40, Block({{"aaa bbb", 0, 1}, {"ccc", 0, 1}, {"ddd"}}));
    // Both start at 9, a value no check below expects, so a call that left them unset would be
    // noticed.
    uint16_t line = 9, column = 9;
    // The second, wrapped piece of paragraph 0 counts on from the first.
    ASSERT_TRUE(layout.GetLineAndColumn(layout.GetElement(1)->x + 15, layout.GetElement(1)->y + 1, line, column));
    EXPECT_EQ(line, 0);
    // The point lies 15 into "bbb", which is its character 1, and the 3 characters of "aaa" come
    // before it: 3 + 1 = 4. The blank dropped at the wrap takes up no column.
    EXPECT_EQ(column, 4);
    uint16_t offset = 9;
    EXPECT_EQ(layout.FindElementAtColumn(line, column, offset), layout.GetElement(1));
    // The way back takes the 3 columns of "aaa" off again: 4 - 3 = 1.
    EXPECT_EQ(offset, 1);
    const zhbTextElement* third = layout.FindLineStart(2);
    ASSERT_NE(third, nullptr);
    ASSERT_TRUE(layout.GetLineAndColumn(third->x, third->y, line, column));
    EXPECT_EQ(line, 2);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(layout.FindElementAtColumn(2, 3, offset), nullptr) << "past the line's end";
    EXPECT_EQ(layout.FindElementAtColumn(7, 0, offset), nullptr) << "no such line";
    // Four lines of 12 plus one make the height 49, so y is 48, just below the last line, and x is
    // to the right of "ddd" as well.
    EXPECT_FALSE(layout.GetLineAndColumn(39, layout.GetHeight() - 1, line, column));
}

// Two columns of 50 percent and cells that fit their columns, so every cell is one element,
// numbered row by row.
TEST(HelpLayout, TableColumnsArePercentagesOfTheWidth)
{
    auto* table = new zhbTableReference;
    auto specs = std::make_unique<zhhColSpecList>();
    specs->push_back(zhhAttColSpec_t::Make("A", 50, 0, 0, 0));
    specs->push_back(zhhAttColSpec_t::Make("B", 50, 0, 0, 0));
    table->SetColumnSpecs(std::move(specs));
    auto rows = std::make_unique<zhbTableRows>();
    rows->push_back({zpString("left"), zpString("right")});
    rows->push_back({zpString("x"), zpString("y")});
    table->SetRows(std::move(rows));
    auto* block = new zhbTextBlock;
    zpError error(0);
    block->AddContentUnit(error, table);
    FixedLayout layout;
    Lay(layout, 401, block);
    ASSERT_EQ(layout.GetElementCount(), 4u) << layout.Placed();
    EXPECT_EQ(layout.GetElement(0)->x, 0);
    // The second column starts a little before the middle of 401, and at the same x in both rows.
    EXPECT_EQ(layout.GetElement(1)->x, 199);
    // Rows follow each other without a gap: the second is one style-0 line of 12 further down.
    EXPECT_EQ(layout.GetElement(2)->y, layout.GetElement(0)->y + 12);
    EXPECT_EQ(layout.GetElement(3)->x, 199);
    // Every row is a numbered line.
    EXPECT_EQ(layout.GetElement(2)->key / 1000, layout.GetElement(0)->key / 1000 + 1);
}

TEST(HelpLayout, ReferencesAreResolvedEvenWithoutAFormSet)
{
    auto* block = Block({{"Box: "}});
    zpError error(0);
    auto* value = new zhbValueReference;
    value->SetAddress(std::make_unique<zhbLevelList>(std::vector<zhbAddressLevel>{zhbAddressLevel::Make(0, "W2", 1)}),
                      zhbFieldSpec::Make(1, "BOX1", 0));
    // The text is planted so that the check means something: it may disappear only if the layout
    // evaluates the reference again, here without a form set.
    value->SetValueText(error, zpString("stale"));
    block->AddContentUnit(error, value);
    ASSERT_TRUE(error.IsOK());
    FixedLayout layout;
    Lay(layout, 400, block);
    EXPECT_EQ(layout.Placed().find("stale"), std::string::npos) << layout.Placed();
}

// 65535 stands for "no first element yet". Until one is set, ExtendTo changes nothing and the
// count stays 1; from 7, extending to 9 gives 9 - 7 + 1 = 3.
TEST(HelpPhrases, ANewPhraseCoversNothingUntilElementsArePlaced)
{
    zhbJumpPhrase phrase(nullptr);
    EXPECT_EQ(phrase.GetFirstElement(), 65535u);
    EXPECT_EQ(phrase.GetElementCount(), 1u);
    phrase.ExtendTo(9);
    EXPECT_EQ(phrase.GetElementCount(), 1u);
    phrase.SetFirstElement(7);
    phrase.ExtendTo(9);
    EXPECT_EQ(phrase.GetFirstElement(), 7u);
    EXPECT_EQ(phrase.GetElementCount(), 3u);
    uint16_t range[3] = {};
    phrase.GetElementRange(range);
    EXPECT_EQ(range[0], 7u);
    EXPECT_EQ(range[2], 3u);
}

TEST(HelpPhrases, EachLinkKindBecomesItsPhrase)
{
    // At width 60 only one of these five-letter words fits on a line, so the plain text takes
    // elements 0 to 6 and the first link starts at 7.
    auto* block = Block({{"aaaaa bbbbb ccccc ddddd eeeee fffff ggggg "}});
    zpError error(0);
    auto* hyper = new zhbHyperTo;
    hyper->SetText(error, "hhhhh iiiii jjjjj ");
    hyper->SetTargetName(error, "Wages");
    hyper->SetTargetFormSet(error, "S2026USW2PAY");
    block->AddContentUnit(error, hyper);
    auto* help = new zhbHyperToHelp;
    help->SetText(error, "help ");
    help->SetTarget(error, zctFormID("W2"), nullptr);
    block->AddContentUnit(error, help);
    auto* url = new zhbHyperToUrl;
    url->SetText(error, "web ");
    url->SetUrl(error, "https://example.org/");
    block->AddContentUnit(error, url);
    // Both links carry question number 4, which is why five links lead to four phrases.
    for (const char* text : {"q1 ", "again "}) {
        auto* question = new zhbQuestionContent(uint16_t(4));
        question->SetText(error, text);
        block->AddContentUnit(error, question);
    }
    ASSERT_TRUE(error.IsOK());
    FixedLayout layout;
    Lay(layout, 60, block);
    ASSERT_EQ(layout.GetPhraseCount(), 4u);
    zhbJumpPhrase* phrase = layout.GetPhrase(0);
    ASSERT_EQ(phrase->GetClassID(), khbHyperPhraseID);
    EXPECT_EQ(phrase->GetFirstElement(), 7u);
    EXPECT_EQ(phrase->GetElementCount(), 3u);
    zpString name, context;
    static_cast<zhbHyperPhrase*>(phrase)->GetName(name);
    static_cast<zhbHyperPhrase*>(phrase)->GetContext(context);
    EXPECT_STREQ(name.GetText(), "Wages");
    EXPECT_STREQ(context.GetText(), "S2026USW2PAY");
    ASSERT_EQ(layout.GetPhrase(1)->GetClassID(), khbHyperToHelpPhraseID);
    // The ids come back as eight characters padded with blanks and without a terminating zero, so
    // the strings below are built with an explicit length. A null field gives eight blanks.
    char form[8], field[8];
    static_cast<zhbHyperToHelpPhrase*>(layout.GetPhrase(1))->GetTarget(form, field);
    EXPECT_EQ(std::string(form, 8), "W2      ");
    EXPECT_EQ(std::string(field, 8), "        ");
    ASSERT_EQ(layout.GetPhrase(2)->GetClassID(), khbHyperToUrlPhraseID);
    zpString address;
    static_cast<zhbHyperToUrlPhrase*>(layout.GetPhrase(2))->GetUrl(address);
    EXPECT_STREQ(address.GetText(), "https://example.org/");
    // Two links to one question share a phrase.
    ASSERT_EQ(layout.GetPhrase(3)->GetClassID(), khbFAQPhraseID);
    EXPECT_EQ(static_cast<zhbFAQPhrase*>(layout.GetPhrase(3))->GetQuestionNumber(), 4u);
    EXPECT_EQ(layout.GetPhrase(3)->GetElementCount(), 2u);
    EXPECT_EQ(layout.GetPhraseIndex(layout.GetPhrase(2)), 2);
    // A null phrase has index -1, so callers can pass on the result of GetPhraseAt without a
    // check.
    EXPECT_EQ(layout.GetPhraseIndex(nullptr), -1);

    // The phrase under a point; plain text and places outside have none.
    const zhbTextElement* linked = layout.GetElement(8);
    // Element 8 is "iiiii", the middle word of the first link; a link spread over several lines is
    // still one phrase object.
    EXPECT_EQ(layout.GetPhraseAt(linked->x + 5, linked->y + 5), phrase);
    EXPECT_EQ(layout.GetPhraseAt(5, 5), nullptr);
    EXPECT_EQ(layout.GetPhraseAt(-1, 5), nullptr);
    EXPECT_EQ(layout.GetPhraseAt(5, layout.GetHeight()), nullptr);
}

// With 0 as third argument the point has to be inside an element. With 2 a point above "ab " on
// the same line still finds it, and with 1 a point far to the right of "cd" is accepted.
TEST(HelpLayout, HitTestsBetweenElementsFindNothing)
{
    FixedLayout layout;
    Lay(layout, 400, Block({{"ab "}, {"cd", 1}}));
    uint16_t index = 99;
    // "ab " is 30 wide and 12 high at y 3: below it, on the line of "cd", lies nothing.
    EXPECT_TRUE(layout.HitTest(10, 5, 0, index));
    EXPECT_EQ(index, 0u);
    EXPECT_FALSE(layout.HitTest(10, 1, 0, index));
    EXPECT_TRUE(layout.HitTest(10, 1, 2, index));
    // "cd" starts at 30, behind the trailing blank of "ab ", which counts in its width.
    EXPECT_TRUE(layout.HitTest(35, 1, 0, index));
    EXPECT_EQ(index, 1u);
    EXPECT_FALSE(layout.HitTest(399, 1, 0, index));
    EXPECT_TRUE(layout.HitTest(399, 1, 1, index));
    EXPECT_FALSE(layout.HitTest(399, 1, 2, index));
}

TEST(HelpLayout, TheVisibleElementsOfARegion)
{
    FixedLayout layout;
    Lay(layout, 60, Block({{"aaaaa bbbbb ccccc ddddd"}}));
    ASSERT_EQ(layout.GetElementCount(), 4u);
    zhbElementCursor cursor;
    std::string seen;
    // The cursor remembers the place between calls, and null ends the walk. The region runs from y
    // 12 to 30: "aaaaa" ends at 12 and is left out, while "ccccc", from 24 to 36, is only partly
    // inside and still counts.
    while (const zhbTextElement* e = layout.NextVisibleElement(cursor, 12, 30, 0, 60))
        seen += FixedLayout::Text(*e) + " ";
    EXPECT_EQ(seen, "bbbbb ccccc ");
    zhbElementCursor empty;
    FixedLayout none;
    EXPECT_EQ(none.NextVisibleElement(empty, 0, 10, 0, 10), nullptr);
}

// Narrowing is free as long as the widest line, 110 here, still fits. Going from 110 up to 300
// lays out again, since lines might now join, and so does 60, where the text has to wrap.
TEST(HelpLayout, ANewWidthLaysOutAgainOnlyWhenALineNoLongerFits)
{
    FixedLayout layout;
    Lay(layout, 200, Block({{"hello world"}}));
    EXPECT_EQ(layout.GetContentWidth(), 110);
    const int before = layout.layouts;
    zpError error(0);
    layout.SetWidth(error, 150);
    layout.SetWidth(error, 110);
    EXPECT_EQ(layout.layouts, before);
    // The new width is stored even when no layout was needed.
    EXPECT_EQ(layout.GetWidth(), 110);
    layout.SetWidth(error, 300);
    EXPECT_EQ(layout.layouts, before + 1);
    layout.SetWidth(error, 60);
    EXPECT_EQ(layout.layouts, before + 2);
    EXPECT_EQ(layout.Placed(), "hello@0,0 world@0,12");
}

}  // namespace
