// Help text blocks: adding and merging, lines, joining, plain text, copies, amounts and the stored record.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/SS/Hlx_Help/hbDSrc.h"
#include "Src/High/SS/Hlx_Help/hbGoto.h"
#include "Src/High/SS/Hlx_Help/hbHyper.h"
#include "Src/High/SS/Hlx_Help/hbTable.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Hlx_Help/hbValue.h"
#include "Tests/Src/High/SS/Hlx_Help/hbTestSupport.h"

using namespace hbtest;

namespace {

// Checks help text blocks through two views of their content: the list of pieces that Runs reads
// off a block, compared with expected tables, and the byte record that Store writes and Load reads
// back. FillEveryKind builds a shared sample block, and the flattening, cloning, round-trip and
// damage tests all start from it, some of them by the index of a unit. Amount formatting and the
// evaluation of references without a form set are tested on their own, without that sample.
struct Piece {
    std::string text;
    uint32_t style;
    uint16_t lineEnd;
    bool operator==(const Piece&) const = default;
};

// GoogleTest finds this operator by argument lookup and prints a failed comparison with it;
// otherwise a Piece would show up as raw bytes.
std::ostream& operator<<(std::ostream& out, const Piece& r)
{
    return out << "{\"" << r.text << "\", " << r.style << ", " << r.lineEnd << "}";
}

// Turns a block into values that compare with ==, one Piece for each unit in block order, so a
// test sees merges and splits as well as text.
std::vector<Piece> Runs(const zhbTextBlock& block)
{
    std::vector<Piece> runs;
    for (uint16_t i = 0; i < block.GetContentUnitCount(); ++i) {
        const zhbContentUnit* unit = block.GetContentUnit(i);
        // Only units derived from zhbStringContent have text to read. For the others the cast
        // gives null and the piece reads "<unit>", with style and line end still taken from the
        // unit.
        const auto* text = dynamic_cast<const zhbStringContent*>(unit);
        runs.push_back({text ? text->GetText().GetText() : "<unit>", unit->GetStyle(), unit->GetLineEnd()});
    }
    return runs;
}

// The run goes straight into AddContentUnit or InsertContentUnitFirst, and no test deletes it or
// keeps the pointer: ownership is left to the block. A run may be merged into its neighbour, so
// don't count on finding it again as a unit.
zhbTextRun* NewRun(const char* text, uint32_t style = 0, uint16_t lineEnd = 0)
{
    return new zhbTextRun(zpString(text), style, lineEnd);
}

// Address of a single level. SetAddress takes the list as a unique_ptr, so each reference needs a
// list of its own.
std::unique_ptr<zhbLevelList> OneLevel(uint8_t kind, const char* form, uint16_t number)
{
    return std::make_unique<zhbLevelList>(zhbLevelList{zhbAddressLevel::Make(kind, form, number)});
}

// A block with one unit of every kind.
void FillEveryKind(zhbTextBlock& block)
{
    zpError e(0);
    // This one call gives two units, "first" and "second", because the line feed splits the run.
    // The units that follow are therefore the empty run at index 2, the links at 3 to 5, the
    // question at 6, the value at 7 and the table at 8. EveryUnitKindRoundTrips uses 6 and 8, so a
    // unit added further up shifts them.
    block.AddContentUnit(e, NewRun("first\nsecond", 1, 1));
    block.AddContentUnit(e, NewRun("", 0, 1));
    auto* link = new zhbHyperTo();
    link->SetText(e, zpString("topic"));
    link->SetTargetName(e, zpString("Scr30100"));
    link->SetTargetFormSet(e, zpString("OTHER"));
    block.AddContentUnit(e, link);
    auto* url = new zhbHyperToUrl();
    url->SetText(e, zpString("site"));
    url->SetUrl(e, zpString("https://example.invalid/a?b=c"));
    block.AddContentUnit(e, url);
    auto* help = new zhbHyperToHelp();
    help->SetText(e, zpString("Box 1"));
    const zctFormID box("BOX1");
    help->SetTarget(e, zctFormID("W2"), &box);
    help->SetLineEnd(1);
    block.AddContentUnit(e, help);
    block.AddContentUnit(e, new zhbQuestionContent(zhbTextRun(zpString("Why?"), 4, 1), 3));
    auto* value = new zhbValueReference();
    value->SetAddress(OneLevel(0, "W2", 1), zhbFieldSpec::Make(1, "BOX1", 0));
    value->SetExternalAddressId(2);
    value->SetValueText(e, zpString("$12"));
    block.AddContentUnit(e, value);
    auto* table = new zhbTableReference();
    table->SetAddress(OneLevel(1, "S", 0), zhbFieldSpec::Make(1, "T1", 0));
    auto specs = std::make_unique<zhhColSpecList>();
    specs->push_back(zhhAttColSpec_t::Make("ARR", 10, 1, 2, 3));
    specs->push_back(zhhAttColSpec_t::Make("KEY", 20, 0, 0, 11));
    table->SetColumnSpecs(std::move(specs));
    auto rows = std::make_unique<zhbTableRows>();
    rows->push_back({zpString("$1"), zpString("one")});
    // An empty cell and a cell with a line feed inside: both have to survive the text record,
    // where line feeds also separate the fields.
    rows->push_back({zpString(""), zpString("two\nlines")});
    table->SetRows(std::move(rows));
    block.AddContentUnit(e, table);
    auto* source = new zhbDataSourceRef();
    source->SetAddress(OneLevel(2, "W2", 0), zhbFieldSpec::Make(0, "BOX2", 3));
    block.AddContentUnit(e, source);
    auto* line = new zhbGotoLine();
    line->SetAddress(OneLevel(2, "W2", 0), zhbFieldSpec::Make(1, "BOX1", 0));
    block.AddContentUnit(e, line);
    block.AddContentUnit(e, NewRun("end", 19, 0));
    // A fatal assertion needs a void function, and it leaves only this helper: the calling test
    // goes on with whatever the block holds by then.
    ASSERT_EQ(e.GetCode(), 0);
}

}  // namespace

// A run joins the one before it when the styles match and the earlier run has no line end. A line
// break inside a run splits it, and the run's own line end goes to the last part.
TEST(HelpTextBlock, AddingMergesAndSplitsRuns)
{
    struct Case {
        const char* name;
        std::vector<Piece> added;
        std::vector<Piece> units;
    };
    // In "merged, then split", "x" takes in "y" and ends at the line feed as "xy" with line end 1,
    // and "z" carries the line end that was passed in. CR and LF each end a line, so "a\r\nb" has
    // an empty piece in the middle. Empty pieces come out in style 0, whatever the style of the
    // run they came from.
    const Case cases[] = {
        {"same style, no line end", {{"Hello ", 0, 0}, {"world", 0, 0}}, {{"Hello world", 0, 0}}},
        {"different styles", {{"Hello ", 0, 0}, {"world", 1, 0}}, {{"Hello ", 0, 0}, {"world", 1, 0}}},
        {"line end on the first", {{"Hello ", 0, 1}, {"world", 0, 0}}, {{"Hello ", 0, 1}, {"world", 0, 0}}},
        {"CR LF", {{"a\r\nb", 0, 0}}, {{"a", 0, 1}, {"", 0, 1}, {"b", 0, 0}}},
        {"merged, then split", {{"x", 2, 0}, {"y\nz", 2, 1}}, {{"xy", 2, 1}, {"z", 2, 1}}},
        {"trailing line feed with line end", {{"q\n", 7, 1}}, {{"q", 7, 1}, {"", 0, 1}}},
    };
    for (const Case& c : cases) {
        zhbTextBlock block;
        zpError error(0);
        for (const Piece& r : c.added)
            block.AddContentUnit(error, NewRun(r.text.c_str(), r.style, r.lineEnd));
        EXPECT_EQ(error.GetCode(), 0) << c.name;
        EXPECT_EQ(Runs(block), c.units) << c.name;
    }
}

// The line end passed in belongs to the text behind the last line break. With "x\n" that rest is
// empty: line end 1 turns it into an empty run, line end 0 adds nothing. An empty text follows the
// same rule, so ("", 0) leaves the block empty.
TEST(HelpTextBlock, AddTextLines)
{
    struct Case {
        const char* text;
        uint16_t lineEnd;
        std::vector<Piece> units;
    };
    const Case cases[] = {
        {"x\n", 1, {{"x", 5, 1}, {"", 0, 1}}},
        {"x\n", 0, {{"x", 5, 1}}},
        {"x", 1, {{"x", 5, 1}}},
        {"", 1, {{"", 0, 1}}},
        {"", 0, {}},
        {"a\rb", 0, {{"a", 5, 1}, {"b", 5, 0}}},
    };
    for (const Case& c : cases) {
        zhbTextBlock block;
        zpError error(0);
        block.AddTextLines(error, zpString(c.text), c.lineEnd, 5);
        EXPECT_EQ(error.GetCode(), 0);
        EXPECT_EQ(Runs(block), c.units) << '"' << c.text << "\" " << c.lineEnd;
    }
}

TEST(HelpTextBlock, CountLineEndsAndJoining)
{
    zhbTextBlock block;
    zpError error(0);
    EXPECT_EQ(block.CountLineEnds(), 0);
    block.AddContentUnit(error, NewRun("no end"));
    EXPECT_EQ(block.CountLineEnds(), 0);
    // The text adds three units with a line end each, yet the count is 2. That fits a count which
    // leaves out the line end of the last unit, behind which no further line starts.
    block.AddTextLines(error, zpString("a\nb\nc\n"), 0, 1);
    EXPECT_EQ(block.CountLineEnds(), 2);

    // This block is appended three times below, so the expectations also rely on AppendTextBlock
    // leaving its source unchanged.
    zhbTextBlock other;
    other.AddContentUnit(error, NewRun("tail", 1));
    zhbTextBlock joined;
    joined.AddContentUnit(error, NewRun("head", 1, 1));
    // The last argument 1 takes the line end off the last unit before appending. "head" then has
    // line end 0 and the same style as "tail", so the two merge; with 0, as for the block kept,
    // they stay two runs.
    joined.AppendTextBlock(error, other, 1);
    EXPECT_EQ(Runs(joined), (std::vector<Piece>{{"headtail", 1, 0}}));
    zhbTextBlock kept;
    kept.AddContentUnit(error, NewRun("head", 1, 1));
    kept.AppendTextBlock(error, other, 0);
    EXPECT_EQ(Runs(kept), (std::vector<Piece>{{"head", 1, 1}, {"tail", 1, 0}}));
    // A goto line keeps its line end.
    zhbTextBlock withGoto;
    withGoto.AddContentUnit(error, new zhbGotoLine());
    withGoto.AppendTextBlock(error, other, 1);
    EXPECT_EQ(withGoto.GetContentUnit(0)->GetLineEnd(), 1);
    EXPECT_EQ(withGoto.GetContentUnitCount(), 2);
    EXPECT_EQ(error.GetCode(), 0);
}

// The block fills in its own form set id while a link is being added, so SetFormSetId has to come
// before the adds here. A link that already names a form set keeps it.
TEST(HelpTextBlock, HyperlinksTakeTheBlocksFormSetIdWhenTheyHaveNone)
{
    zhbTextBlock block;
    block.SetFormSetId(zpString("W2SET"));
    zpError error(0);
    auto* bare = new zhbHyperTo();
    auto* own = new zhbHyperTo();
    own->SetTargetFormSet(error, zpString("MINE"));
    block.AddContentUnit(error, bare);
    block.AddContentUnit(error, own);
    // Reading through the old pointers works because the block holds the very objects it was
    // given, not copies of them.
    EXPECT_EQ(bare->GetTargetFormSet(), "W2SET");
    EXPECT_EQ(own->GetTargetFormSet(), "MINE");
}

// Plain text joins what each unit shows and puts a line feed after a unit with a line end. A table
// writes a tab after each cell and a line feed after each row.
TEST(HelpTextBlock, PlainTextAndFlattening)
{
    zhbTextBlock block;
    FillEveryKind(block);
    zpError error(0);
    zpString text;
    block.GetPlainText(error, text);
    ASSERT_EQ(error.GetCode(), 0);
    // Without a form set the references show what they hold and goto lines show nothing.
    EXPECT_EQ(std::string(text.GetText()),
              "first\nsecond\n\ntopicsiteBox 1\n\n$12$1\tone\t\n\ttwo\nlines\t\n\nend");

    zhbTextBlock question;
    question.AddContentUnit(error, new zhbQuestionContent(zhbTextRun(zpString("Q"), 0, 1), 1));
    // The question contributes its line end but not its "Q". The string still held the long text
    // from above, so this also shows that GetPlainText replaces the content instead of adding to
    // it.
    question.GetPlainText(error, text);
    EXPECT_EQ(text, "\n");

    zhbTextBlock flat;
    EXPECT_EQ(block.AppendAsTextTo(flat).GetCode(), 0);
    for (uint16_t i = 0; i < flat.GetContentUnitCount(); ++i)
        EXPECT_EQ(flat.GetContentUnit(i)->GetClassID(), khbTextRunID);
    zpString flatText;
    flat.GetPlainText(error, flatText);
    // The same text, less the question's line end (a question adds nothing).
    EXPECT_EQ(std::string(flatText.GetText()), "first\nsecond\n\ntopicsiteBox 1\n$12$1\tone\t\n\ttwo\nlines\t\n\nend");
    // Flattening keeps the style and line end of a text run, not just its characters.
    EXPECT_EQ(Runs(flat).front(), (Piece{"first", 1, 1}));
}

// Units are compared by their stored records, which cover every field that Store writes.
TEST(HelpTextBlock, ClonesAreDeep)
{
    zhbTextBlock block;
    FillEveryKind(block);
    std::unique_ptr<zhbTextBlock> copy(block.Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(BlockRecord(*copy, kText), BlockRecord(block, kText));
    // Clearing the original before reading the copy would expose units shared between the two.
    block.Clear();
    EXPECT_EQ(block.GetContentUnitCount(), 0);
    zpError error(0);
    zpString text;
    copy->GetPlainText(error, text);
    EXPECT_EQ(error.GetCode(), 0);
    EXPECT_NE(std::string(text.GetText()).find("topic"), std::string::npos);
}

// Each unit is stored again after loading and must give the same bytes, in text and in binary
// mode. Load gets a null form set, so nothing in the record may need one.
TEST(HelpTextBlock, EveryUnitKindRoundTrips)
{
    zhbTextBlock block;
    FillEveryKind(block);
    for (uint32_t mode : {kText, kBinary}) {
        const std::string bytes = BlockRecord(block, mode);
        zhbTextBlock loaded;
        ASSERT_EQ(ReadBack(bytes, mode, [&](zpError& e, zosStream& s) { loaded.Load(e, s, nullptr); }), 0);
        ASSERT_EQ(loaded.GetContentUnitCount(), block.GetContentUnitCount());
        for (uint16_t i = 0; i < block.GetContentUnitCount(); ++i) {
            const zhbContentUnit& a = *block.GetContentUnit(i);
            const zhbContentUnit& b = *loaded.GetContentUnit(i);
            EXPECT_EQ(a.GetClassID(), b.GetClassID()) << i;
            EXPECT_EQ(UnitRecord(a, mode), UnitRecord(b, mode)) << "unit " << i << " of class " << a.GetClassID();
        }
        // The casts are unchecked and rely on the order in which FillEveryKind adds its units: 8
        // is the table, 6 the question.
        const auto& table = static_cast<const zhbTableReference&>(*loaded.GetContentUnit(8));
        EXPECT_EQ(table.GetRowCount(), 2);
        EXPECT_EQ(table.GetPlainText(), "$1\tone\t\n\ttwo\nlines\t\n");
        EXPECT_EQ(static_cast<const zhbQuestionContent&>(*loaded.GetContentUnit(6)).GetQuestion(), 3);
    }
}

TEST(HelpTextBlock, DamagedRecordsGiveCodedErrorsAndNoUnits)
{
    zhbTextBlock block;
    FillEveryKind(block);
    for (uint32_t mode : {kText, kBinary}) {
        const std::string bytes = BlockRecord(block, mode);
        // The cut runs from 0 to one byte short of the whole record, so even a missing last byte
        // has to be reported.
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            zhbTextBlock loaded;
            EXPECT_NE(ReadBack(bytes.substr(0, cut), mode, [&](zpError& e, zosStream& s) { loaded.Load(e, s, nullptr); }),
                      0)
                << "cut at " << cut << " of " << bytes.size();
            // Loading is all or nothing: units read before the damage must not stay in the block.
            EXPECT_EQ(loaded.GetContentUnitCount(), 0);
        }
    }
    struct Case {
        const char* name;
        std::string bytes;
        Error_t_t code;  // 0: any coded error
    };
    const Case cases[] = {
        {"not a text block", "750\n3\n0\n\n0\n", khhErrMalformedRecord},
        {"unknown class id", "751\n3\n0\n\n1\n1254\n0\n0\n0\n\n", khhErrNoMemory},
        {"more units than stored", "751\n3\n0\n\n65535\n1250\n0\n0\n1\nx\n", 0},
        {"form address longer than the stream", "751\n3\n999\nW2\n0\n", 0},
        {"table record without the marker", "751\n3\n0\n\n1\n1271\n0\n0\n1\n1\nS       \n0\n1\nT1      \n0\n0\n0\n0\n",
         khhErrMalformedRecord},
        {"table rows beyond the stream", "751\n3\n0\n\n1\n1271\n0\n0\n0\n1\nT1      \n0\n-1\n0\n0\n1\n60000\n1\n0\n\n", 0},
        {"negative unit count", "751\n3\n0\n\n-1\n", 0},
    };
    for (const Case& c : cases) {
        zhbTextBlock loaded;
        // A unit already in the block shows that a failed load also drops the old content.
        // AddContentUnit wants an error object it can change, and the temporary one lives until
        // the end of this statement.
        loaded.AddContentUnit(*std::make_unique<zpError>(0), NewRun("old"));
        const Error_t_t code = ReadBack(c.bytes, kText, [&](zpError& e, zosStream& s) { loaded.Load(e, s, nullptr); });
        if (c.code != 0) {
            EXPECT_EQ(code, c.code) << c.name;
        } else {
            EXPECT_NE(code, 0) << c.name;
        }
        EXPECT_EQ(loaded.GetContentUnitCount(), 0) << c.name;
    }
}

// The caller owns the unit that comes back. An id without a class gives null and error 3, also
// when it lies between known ids, as 1254 and 1257 do.
TEST(HelpTextBlock, CreateContentUnitKnowsTheNineClasses)
{
    for (uint16_t id : {1250, 1251, 1252, 1253, 1255, 1259, 1260, 1261, 1271}) {
        zpError error(0);
        std::unique_ptr<zhbContentUnit> unit(zhbTextBlock::CreateContentUnit(error, id));
        ASSERT_NE(unit, nullptr) << id;
        EXPECT_EQ(unit->GetClassID(), id);
    }
    for (uint16_t id : {0, 1254, 1257, 1300}) {
        zpError error(0);
        EXPECT_EQ(zhbTextBlock::CreateContentUnit(error, id), nullptr);
        EXPECT_EQ(error.GetCode(), 3) << id;
    }
}

// The mode picks the form of the amount, and text that is no number passes through unchanged.
TEST(HelpAmounts, FormatAmount)
{
    struct Case {
        const char* text;
        uint32_t mode;
        const char* result;
        Error_t_t code;
    };
    // Mode 1 cuts the cents off, so 1234.5 becomes $1,234, while mode 2 fills them up to two
    // digits. Mode 3 writes "zero" when no whole dollar is left, mode 4 only when the cents are
    // zero too, hence the two results for 0.75. The number is checked before the mode: "12" in
    // mode 5 is an error, "abc" in mode 9 is not.
    const Case cases[] = {
        {"1234.5", 2, "$1,234.50", 0},  {"1234.5", 1, "$1,234", 0},      {"1234567", 1, "$1,234,567", 0},
        {"-1234", 1, "-$1,234", 0},     {"$-1234", 1, "-$1,234", 0},     {"-$5", 1, "-$5", 0},
        {"0.75", 3, "zero", 0},         {"0.75", 4, "$0.75", 0},         {"0", 3, "zero", 0},
        {"0", 4, "zero", 0},            {"", 1, "$0", 0},                {"", 0, "", 0},
        {"abc", 1, "abc", 0},           {"12a", 1, "12a", 0},            {"1.2.3", 1, "1.2.3", 0},
        {"12.ab", 2, "$12.ab", 0},      {"1,234", 2, "$1,234.00", 0},    {",12", 1, ",12", 0},
        {"12", 5, "12", khhErrAmountMode}, {"abc", 9, "abc", 0},         {"123", 0, "123", 0},
    };
    for (const Case& c : cases) {
        // FormatAmount changes its argument in place, so each case starts from a new string.
        zpString text(c.text);
        EXPECT_EQ(zhbTextBlock::FormatAmount(text, c.mode).GetCode(), c.code) << c.text << " " << c.mode;
        EXPECT_EQ(text, c.result) << c.text << " in mode " << c.mode;
    }
}

// Inserting at the front does not merge, even though both runs have style 0 and no line end.
// Appending goes through the merging rules, so a block copied that way can have fewer units than
// its source.
TEST(HelpTextBlock, InsertFirstAndAppendACopy)
{
    zhbTextBlock block;
    zpError error(0);
    block.AddContentUnit(error, NewRun("body", 0, 0));
    block.InsertContentUnitFirst(error, NewRun("Title", 0, 0));
    EXPECT_EQ(Runs(block), (std::vector<Piece>{{"Title", 0, 0}, {"body", 0, 0}}));

    zhbTextBlock copy;
    copy.AppendTextBlock(error, block, 0);
    // Appended runs merge as added ones do.
    EXPECT_EQ(Runs(copy), (std::vector<Piece>{{"Titlebody", 0, 0}}));
    EXPECT_EQ(error.GetCode(), 0);
}

TEST(HelpReferences, EvaluatingWithoutAFormSetFailsQuietly)
{
    // Each SetAddress consumes its list, so the lambda makes a new one for every call.
    auto levels = [] { return OneLevel(0, "W2", 1); };
    zhbValueReference value;
    value.SetAddress(levels(), zhbFieldSpec::Make(1, "BOX1", 0));
    zhbDataSourceRef source;
    source.SetAddress(levels(), zhbFieldSpec::Make(1, "BOX1", 0));
    zhbTableReference table;
    table.SetAddress(levels(), zhbFieldSpec::Make(1, "T1", 0));
    table.SetColumnSpecs(std::make_unique<zhhColSpecList>());
    zhbGotoLine line;
    line.SetAddress(levels(), zhbFieldSpec::Make(1, "BOX1", 0));
    zpError error(0);
    value.Evaluate(error, nullptr);
    EXPECT_EQ(value.GetValueText(), "");
    // An evaluation may leave a code behind. The test judges only the resulting text or row count
    // of these three and clears the code before the next one.
    error = 0;
    source.Evaluate(error, nullptr);
    EXPECT_EQ(source.GetSourceText(), "");
    error = 0;
    table.Evaluate(error, nullptr);
    EXPECT_EQ(table.GetRowCount(), 0);
    error = 0;
    // For the goto line the code itself is checked as well: with null for both the form set and
    // the form it has to stay 0.
    line.EvaluateInFormSet(error, nullptr);
    line.EvaluateInForm(error, nullptr);
    EXPECT_EQ(error.GetCode(), 0);
    EXPECT_EQ(line.GetLineCount(), 0);
    // Without a form nothing is done, not even the address text a bare line cannot give.
    zhbGotoLine bare;
    bare.EvaluateInForm(error, nullptr);
    EXPECT_EQ(error.GetCode(), 0);
}
