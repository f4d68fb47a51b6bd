// Help units against form data: goto lines, value, data-source and table references, row letters,
// and text blocks bound to a form set. The form set is written with the template builder.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/SS/Hlx_Help/hbDSrc.h"
#include "Src/High/SS/Hlx_Help/hbGoto.h"
#include "Src/High/SS/Hlx_Help/hbTable.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Hlx_Help/hbValue.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/High/SS/Hlx_Help/hbTestSupport.h"

namespace {

// W2: copies up to 5, BOX1 (number), BOX2 (text), the table TB of rows a-d over ROWF.
// S: one copy, the table T1 of rows 1-4 over ARR (number) and KEY (text), PLAIN outside it.
// ST: a child of W2 with STATE (text).
const char kW2Blocks[] = R"(<fields id="1900">
  <field id="BOX1" kind="10"/><field id="BOX2" kind="7"/><field id="ROWF" kind="10" flags="0x40"/></fields>
  <tables id="2000"><table id="TB" first="3" last="3" rows="4" label="a"/></tables>)";
// ARR and KEY are fields 1 and 2, the range that first and last give T1. PLAIN is field 3 and
// therefore has no rows.
const char kSBlocks[] = R"(<fields id="1900">
  <field id="ARR" kind="10" flags="0x40"/><field id="KEY" kind="7" flags="0x40"/><field id="PLAIN" kind="7"/></fields>
  <tables id="2000"><table id="T1" first="1" last="2" rows="4" label="1"/></tables>)";
const char kStBlocks[] = R"(<fields id="1900"><field id="STATE" kind="7"/></fields>)";

// Positions of the fields in the template block above, counted from 1. They have to follow the
// order of the field elements, as do the first and last attributes of the table: ROWF is 3 in
// both.
enum : uint16_t { kBox1 = 1, kBox2 = 2, kRowF = 3 };
enum : uint16_t { kArr = 1, kKey = 2, kPlain = 3 };

// Wraps the levels in the owning pointer that SetAddress takes, so each unit gets a list of its
// own.
std::unique_ptr<zhbLevelList> Levels(std::vector<zhbAddressLevel> levels)
{
    return std::make_unique<zhbLevelList>(std::move(levels));
}

// Builds a small form set for each test and adds helpers to store values and to collect goto lines
// as plain strings. Tests create the form copies they need themselves, since a missing copy is one
// of the cases under test.
class HelpFormData : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        // The attributes here drive later expectations: maxCopies makes W2[6] an address error
        // while W2[2] is valid even when absent, and lname supplies the start of the labels.
        Write("h.tpl", fvtest::Template(
                           fvtest::HeaderHome(1, "H", 1) +
                           fvtest::FormHome(2, "W2", "H", 1, 1, kW2Blocks,
                                            R"(copyType="2" maxCopies="5" lname="Wage and Tax Statement")") +
                           fvtest::FormHome(3, "S", "H", 2, 1, kSBlocks, R"(copyType="1" lname="Summary")") +
                           fvtest::FormHome(4, "ST", "H", 3, 1, kStBlocks,
                                            R"(copyType="4" string11="W2" maxCopies="0" lname="State")")));
        // Comes after the template is written, because the form set is opened from it.
        Open("H");
    }

    // Stores one value and checks that it was accepted. Index 0 is for a field outside a table,
    // and rows count from 1. The assertion leaves only this helper on failure, so the calling test
    // goes on.
    void Put(zccValueForm* form, uint16_t field, uint16_t index, zccValue* value, uint16_t stateFlags = 0)
    {
        zpError err(0);
        form->SetValue(err, field, index, value, stateFlags, nullptr, 0, 0xFFFF, 0xFF);
        ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    }
    static zccValue* TextValue(const char* text)
    {
        zpError err(0);
        return new zccValue(err, zccValue::kText, text, 0);
    }

    // The three vectors run in parallel: entry i of each describes the same goto line. The code
    // covers the whole evaluation.
    struct Lines {
        std::vector<std::string> addresses, labels, values;
        Error_t_t code = 0;
    };
    // Evaluates one goto address and copies out what it made. Without a form the address is looked
    // up from the top of the form set; with one it is taken relative to that form.
    Lines Goto(std::vector<zhbAddressLevel> levels, zhbFieldSpec field, zccForm* relativeTo = nullptr)
    {
        zhbGotoLine line;
        line.SetAddress(Levels(std::move(levels)), field);
        zpError err(0);
        if (relativeTo != nullptr)
            line.EvaluateInForm(err, relativeTo);
        else
            line.EvaluateInFormSet(err, mSet.get());
        const uint16_t made = line.GetLineCount();
        // Uses the same error object as the real evaluation, so an error reported by this call
        // would show up in the returned code too.
        line.EvaluateInForm(err, nullptr);
        EXPECT_EQ(line.GetLineCount(), made) << "no form: the lines stay";
        Lines out;
        out.code = err.GetCode();
        // The texts are copied into strings because the goto line is local and ends with this
        // method.
        for (uint16_t i = 0; i < line.GetLineCount(); ++i) {
            out.addresses.push_back(line.GetFieldAddress(i)->GetText().GetText());
            out.labels.push_back(line.GetLabel(i)->GetText());
            out.values.push_back(line.GetValueText(i)->GetText());
        }
        return out;
    }
    // Takes the title from the form itself, so label checks need not spell out how a copy is
    // named.
    std::string Title(zccForm* form)
    {
        zpError err(0);
        zpString title;
        form->GetFullTitle(err, title, false, false);
        return title.GetText();
    }
};

using V = std::vector<std::string>;

}  // namespace

TEST_F(HelpFormData, GotoLinesForEveryCopy)
{
    zccValueForm* first = Top("W2", 1);
    zccValueForm* third = Top("W2", 2);
    // New copies are numbered without gaps; the gap is made by renumbering.
    zpError renumbered(0);
    third->SetCopyNumber(renumbered, 3);
    ASSERT_EQ(renumbered.GetCode(), 0) << fvtest::ErrorText(renumbered);
    // Confirms the gap before anything depends on it. Without it the test could not tell a copy
    // number from a position.
    ASSERT_EQ(Copies("W2"), (std::vector<uint16_t>{1, 3}));
    Put(third, kBox1, 0, Number(42));
    // As used in these tests, the first argument of a level is 0 for a given copy number, 1 for a
    // form named without one and 2 for every copy. For a field it is 0 for a numeric index, 1 for
    // none, 3 for a row letter and 4 for every row.
    const Lines lines = Goto({zhbAddressLevel::Make(2, "W2", 0)}, zhbFieldSpec::Make(1, "BOX1", 0));
    EXPECT_EQ(lines.code, 0);
    // The second line says 3, the copy number, and not 2, its place among the copies.
    EXPECT_EQ(lines.addresses, (V{"W2[1].BOX1", "W2[3].BOX1"}));
    EXPECT_EQ(lines.labels, (V{Title(first) + " -- Box1", Title(third) + " -- Box1"}));
    // BOX1 of the first copy was never set and shows as 0. Each value text starts with a blank.
    EXPECT_EQ(lines.values, (V{" 0", " 42"}));
}

TEST_F(HelpFormData, GotoLineWithoutACopyNamesTheFirst)
{
    // No W2 exists here, yet asking for every copy still gives one line. Its address and label
    // name copy 1, and the number shows as 0.
    const Lines lines = Goto({zhbAddressLevel::Make(2, "W2", 0)}, zhbFieldSpec::Make(1, "BOX1", 0));
    EXPECT_EQ(lines.code, 0);
    EXPECT_EQ(lines.addresses, (V{"W2[1].BOX1"}));
    EXPECT_EQ(lines.labels, (V{"Wage and Tax Statement (Copy 1) -- Box1"}));
    EXPECT_EQ(lines.values, (V{" 0"}));
    // A text field without a value shows nothing but the blank.
    EXPECT_EQ(Goto({zhbAddressLevel::Make(0, "W2", 2)}, zhbFieldSpec::Make(1, "BOX2", 0)).values, (V{" "}));
}

TEST_F(HelpFormData, GotoLinesForEveryRowAndTheirErrors)
{
    Top("W2", 2);
    // The table has four rows, so asking for every row gives four lines.
    const Lines rows = Goto({zhbAddressLevel::Make(0, "W2", 2)}, zhbFieldSpec::Make(4, "ROWF", 0));
    EXPECT_EQ(rows.code, 0);
    ASSERT_EQ(rows.labels.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        // The label ends in the row letter while the address counts from 1: for i = 1 they are
        // "-b" and ROWF[2].
        EXPECT_EQ(rows.labels[i].substr(rows.labels[i].size() - 2), std::string("-") + char('a' + i));
        EXPECT_EQ(rows.addresses[i], "W2[2].ROWF[" + std::to_string(i + 1) + "]");
    }
    // A single row by letter: 'c' is the third row counted from 'a', so the address ends in [3].
    const Lines one = Goto({zhbAddressLevel::Make(0, "W2", 2)}, zhbFieldSpec::Make(3, "ROWF", 'c'));
    EXPECT_EQ(one.addresses, (V{"W2[2].ROWF[3]"}));
    // BOX1 is in no table. Asking for all its rows gives no lines, and that is not an error.
    const Lines noRows = Goto({zhbAddressLevel::Make(0, "W2", 2)}, zhbFieldSpec::Make(4, "BOX1", 0));
    EXPECT_EQ(noRows.code, 0);
    EXPECT_TRUE(noRows.labels.empty());
    // The rows of T1 are labelled from 1, so index 2 shows as "-2". S allows one copy, and its
    // label carries no copy number.
    const Lines numbered = Goto({zhbAddressLevel::Make(1, "S", 0)}, zhbFieldSpec::Make(0, "ARR", 2));
    ASSERT_EQ(numbered.labels.size(), 1u);
    EXPECT_EQ(numbered.labels[0], "Summary -- Arr-2");

    struct Case {
        const char* name;
        std::vector<zhbAddressLevel> levels;
        zhbFieldSpec field;
    };
    // Each entry breaks one part of an otherwise good address. The limits are missed by one: row 5
    // of 4 and copy 6 of 5.
    const Case bad[] = {
        {"table field without index", {zhbAddressLevel::Make(0, "W2", 2)}, zhbFieldSpec::Make(1, "ROWF", 0)},
        {"row beyond the table", {zhbAddressLevel::Make(0, "W2", 2)}, zhbFieldSpec::Make(0, "ROWF", 5)},
        {"unknown field", {zhbAddressLevel::Make(0, "W2", 2)}, zhbFieldSpec::Make(1, "NOPE", 0)},
        {"unknown form", {zhbAddressLevel::Make(0, "ZZ", 1)}, zhbFieldSpec::Make(1, "BOX1", 0)},
        {"copy above the limit", {zhbAddressLevel::Make(0, "W2", 6)}, zhbFieldSpec::Make(1, "BOX1", 0)},
        {"child form at the top", {zhbAddressLevel::Make(0, "ST", 1)}, zhbFieldSpec::Make(1, "STATE", 0)},
    };
    for (const Case& c : bad)
        EXPECT_EQ(Goto(c.levels, c.field).code, kccErrAddressSyntax) << c.name;
}

TEST_F(HelpFormData, GotoLinesThroughChildFormsAndRelativeToAForm)
{
    zccValueForm* w2 = Top("W2", 1);
    Child(w2, "ST", 1);
    Child(w2, "ST", 2);
    // Levels run from the outer form to the inner one. The parent is a fixed copy, and only the
    // child level asks for every copy.
    const Lines lines = Goto({zhbAddressLevel::Make(0, "W2", 1), zhbAddressLevel::Make(2, "ST", 0)},
                             zhbFieldSpec::Make(1, "STATE", 0));
    EXPECT_EQ(lines.code, 0);
    EXPECT_EQ(lines.addresses, (V{"W2[1]:ST[1].STATE", "W2[1]:ST[2].STATE"}));
    // Relative to the W2 copy: a child form's address hangs below it, the form's own id is completed.
    const Lines child = Goto({zhbAddressLevel::Make(0, "ST", 2)}, zhbFieldSpec::Make(1, "STATE", 0), w2);
    EXPECT_EQ(child.addresses, (V{"W2[1]:ST[2].STATE"}));
    // The level gives no copy number; the [1] in the result comes from the form passed in.
    const Lines own = Goto({zhbAddressLevel::Make(1, "W2", 0)}, zhbFieldSpec::Make(1, "BOX1", 0), w2);
    EXPECT_EQ(own.addresses, (V{"W2[1].BOX1"}));
}

// A row letter is turned into an index by its distance from the table's first row label, with that
// label itself being 1.
TEST_F(HelpFormData, RowLettersGiveArrayIndexes)
{
    zctForm* w2 = Tmpl("W2");
    zctForm* s = Tmpl("S");
    struct Case {
        zctForm* form;
        const char* field;
        char row;
        uint16_t index;
        Error_t_t code;
    };
    // 'c' against 'a' gives 3, and '5' against '1' gives 5, although T1 has four rows: the row
    // count plays no part here. '0' and '-' come before the first label and are bad rows, and a
    // field outside any table has its own error.
    const Case cases[] = {
        {w2, "ROWF", 'c', 3, 0}, {s, "ARR", '5', 5, 0},    {s, "ARR", '0', 0, khhErrBadRow},
        {w2, "ROWF", '-', 0, khhErrBadRow}, {s, "PLAIN", 'a', 0, khhErrNotInTable},
    };
    for (const Case& c : cases) {
        zhbValueReference unit;
        // The address names S even in the cases that pass W2. The index is counted in the form
        // handed to GetFieldIndex, not in the one addressed.
        unit.SetAddress(Levels({zhbAddressLevel::Make(1, "S", 0)}), zhbFieldSpec::Make(3, c.field, uint16_t(c.row)));
        zpError err(0);
        uint16_t index = 0;
        unit.GetFieldIndex(err, c.form, index);
        EXPECT_EQ(err.GetCode(), c.code) << c.field << " " << c.row;
        // The index is compared only on success; after an error the test makes no demand on it.
        if (c.code == 0) {
            EXPECT_EQ(index, c.index) << c.field << " " << c.row;
        }
    }
}

TEST_F(HelpFormData, ValueReferences)
{
    zccValueForm* w2 = Top("W2", 1);
    Put(w2, kBox1, 0, Number(1234));
    Put(w2, kBox2, 0, TextValue("hello"));
    struct Case {
        const char* name;
        uint16_t copy;
        const char* field;
        uint32_t format;
        const char* text;
        Error_t_t code;
    };
    // Format 1 adds the dollar sign to a number and leaves a text as it is. A missing copy within
    // the limit gives an empty text without error, whatever the format. ROWF without a row is
    // refused, with a different code from the one goto lines give for the same address.
    const Case cases[] = {
        {"plain number", 1, "BOX1", 0, "1,234", 0},
        {"as an amount", 1, "BOX1", 1, "$1,234", 0},
        {"a text", 1, "BOX2", 1, "hello", 0},
        {"missing copy", 2, "BOX1", 0, "", 0},
        {"missing copy with a format", 2, "BOX1", 1, "", 0},
        {"no value", 1, "ROWF", 1, "", kccErrAddressCheck},
        {"unknown field", 1, "NOPE", 0, "", kccErrAddressCheck},
    };
    for (const Case& c : cases) {
        zhbValueReference ref;
        ref.SetAddress(Levels({zhbAddressLevel::Make(0, "W2", c.copy)}), zhbFieldSpec::Make(1, c.field, 0));
        zpError err(0);
        ref.SetFormat(err, c.format);
        ref.Evaluate(err, mSet.get());
        EXPECT_EQ(err.GetCode(), c.code) << c.name;
        EXPECT_EQ(ref.GetValueText(), c.text) << c.name;
    }
    // Filled from an external address whose field had no value.
    zhbValueReference external;
    zpError err(0);
    external.SetExternalAddressId(4);
    // With format 1 an empty value text becomes "$0". The reference below has no format, and its
    // empty text stays empty.
    external.SetFormat(err, 1);
    external.SetValueText(err, zpString(""));
    EXPECT_EQ(external.GetValueText(), "$0");
    external.Evaluate(err, mSet.get());  // left alone
    EXPECT_EQ(external.GetValueText(), "$0");
    zhbValueReference plain;
    plain.SetValueText(err, zpString(""));
    EXPECT_EQ(plain.GetValueText(), "");
    zhbValueReference bare;
    // This reference was never given an address, so it has no levels to look up. The error object
    // is still the one used above and must now carry that code.
    bare.Evaluate(err, mSet.get());
    EXPECT_EQ(err.GetCode(), khhErrNoLevels);
}

TEST_F(HelpFormData, ARowLetterCountsInTheTemplateOfACopiedForm)
{
    // W2 has copies 1 and up, none numbered 0; the row letter still counts in its template.
    zccValueForm* w2 = Top("W2", 1);
    // Row 3 is the one that 'c' leads to, so finding 7 shows that the letter was resolved to the
    // right index.
    Put(w2, kRowF, 3, Number(7));
    zhbValueReference ref;
    ref.SetAddress(Levels({zhbAddressLevel::Make(0, "W2", 1)}), zhbFieldSpec::Make(3, "ROWF", uint16_t('c')));
    zpError err(0);
    ref.Evaluate(err, mSet.get());
    EXPECT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    EXPECT_EQ(ref.GetValueText(), "7");

    // A form of one copy counts only when it is there.
    zhbValueReference single;
    single.SetAddress(Levels({zhbAddressLevel::Make(1, "S", 0)}), zhbFieldSpec::Make(3, "ARR", uint16_t('5')));
    zpError missing(0);
    single.Evaluate(missing, mSet.get());
    // Unlike a missing copy of W2, which only gives an empty text, the absent single form is an
    // error when a row letter has to be counted.
    EXPECT_EQ(missing.GetCode(), kccErrAddressNoForm);
    EXPECT_EQ(single.GetValueText(), "");
}

TEST_F(HelpFormData, DataSourceReferences)
{
    zccValueForm* w2 = Top("W2", 1);
    struct Case {
        uint16_t flags;
        const char* text;
    };
    // The combined flags show which one wins: 8 along with 4 turns the source back to user
    // entered, and 0x40 along with 0x400 gives the plain import text.
    const Case cases[] = {
        {0, "user entered"}, {4 | 8, "user entered"}, {4, "transferred"}, {0x40, "imported"},
        {0x400, "imported from Tarnholm"}, {0x40 | 0x400, "imported"},
    };
    for (const Case& c : cases) {
        // Each round stores the same number in the same field with other flags, so the flags of
        // the round before must not linger.
        Put(w2, kBox1, 0, Number(5), c.flags);
        zhbDataSourceRef ref;
        ref.SetAddress(Levels({zhbAddressLevel::Make(0, "W2", 1)}), zhbFieldSpec::Make(1, "BOX1", 0));
        zpError err(0);
        ref.Evaluate(err, mSet.get());
        EXPECT_EQ(err.GetCode(), 0);
        EXPECT_EQ(ref.GetSourceText(), c.text) << c.flags;
    }
    // BOX2 has no value here, and a field without a value has no source text, not even "user
    // entered".
    zhbDataSourceRef missing;
    missing.SetAddress(Levels({zhbAddressLevel::Make(0, "W2", 1)}), zhbFieldSpec::Make(1, "BOX2", 0));
    zpError err(0);
    missing.Evaluate(err, mSet.get());
    EXPECT_EQ(missing.GetSourceText(), "");
}

TEST_F(HelpFormData, TableReferencesShowTheUsedRowsAndRebuildThem)
{
    zccValueForm* s = Top("S");
    // Uses rows 1 and 3 only, and row 3 only in KEY. One filled column is enough to show a row,
    // and the empty rows 2 and 4 are left out.
    Put(s, kArr, 1, Number(1500));
    Put(s, kKey, 1, TextValue("first"));
    Put(s, kKey, 3, TextValue("third"));
    zhbTableReference table;
    table.SetAddress(Levels({zhbAddressLevel::Make(1, "S", 0)}), zhbFieldSpec::Make(1, "T1", 0));
    // The specs set the order of the columns. The fourth argument of each is its alignment, which
    // is read back below as 2, 0, 0.
    auto specs = std::make_unique<zhhColSpecList>();
    specs->push_back(zhhAttColSpec_t::Make("ARR", 10, 1, 2, 0));
    specs->push_back(zhhAttColSpec_t::Make("KEY", 20, 0, 0, 1));
    specs->push_back(zhhAttColSpec_t::Make("PLAIN", 5, 0, 0, 0));  // outside the table's rows
    table.SetColumnSpecs(std::move(specs));
    // Evaluating twice has to replace the rows: appending would give 4 in the second pass.
    for (int pass = 0; pass < 2; ++pass) {
        zpError err(0);
        table.Evaluate(err, mSet.get());
        ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
        EXPECT_EQ(table.GetRowCount(), 2) << pass;
        // Every cell is followed by a tab and every row by a line end. The empty PLAIN column adds
        // the last tab, and the second row opens with one because ARR is empty there.
        EXPECT_EQ(table.GetPlainText(), "$1,500\tfirst\t\t\n\tthird\t\t\n") << pass;
    }
    std::vector<uint16_t> alignments;
    table.CollectColumnAlignments(alignments);
    EXPECT_EQ(alignments, (std::vector<uint16_t>{2, 0, 0}));

    // A copy keeps the rows; a copy of a reference without column specs cannot be made.
    std::unique_ptr<zhbContentUnit> clone(table.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(static_cast<zhbTableReference&>(*clone).GetRowCount(), 2);
    // Clone reports this case by returning null, so callers have to check the result.
    EXPECT_EQ(zhbTableReference().Clone(), nullptr);

    zhbTableReference wrong;
    wrong.SetAddress(Levels({zhbAddressLevel::Make(1, "S", 0)}), zhbFieldSpec::Make(1, "NOTABLE", 0));
    zpError err(0);
    wrong.Evaluate(err, mSet.get());
    EXPECT_NE(err.GetCode(), 0);
}

TEST_F(HelpFormData, TextBlocksResolveAgainstTheirFormSetAndForm)
{
    zccValueForm* w2 = Top("W2", 1);
    Put(w2, kBox1, 0, Number(77));
    zhbTextBlock block;
    // References in the block are looked up in this form set. The test never evaluates the units
    // itself, so the block must have done it by the time its text is read.
    block.SetFormSet(mSet.get());
    EXPECT_EQ(block.GetFormSetId(), "H");
    zpError err(0);
    block.AddContentUnit(err, new zhbTextRun(zpString("Box 1 is "), 0, 0));
    auto* value = new zhbValueReference();
    value->SetAddress(Levels({zhbAddressLevel::Make(0, "W2", 1)}), zhbFieldSpec::Make(1, "BOX1", 0));
    // Puts the line end after 77. Without it the goto label would follow on the same line.
    value->SetLineEnd(1);
    block.AddContentUnit(err, value);
    auto* line = new zhbGotoLine();
    line->SetAddress(Levels({zhbAddressLevel::Make(2, "W2", 0)}), zhbFieldSpec::Make(1, "BOX1", 0));
    block.AddContentUnit(err, line);
    zpString text;
    block.GetPlainText(err, text);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    // In plain text the goto line gives only its label, without the value, and is followed by two
    // line ends.
    EXPECT_EQ(std::string(text.GetText()), "Box 1 is 77\n" + Title(w2) + " -- Box1\n\n");

    // The form travels as its address and is found again on loading.
    block.SetForm(w2);
    const std::string bytes = hbtest::BlockRecord(block, hbtest::kText);
    zhbTextBlock loaded;
    EXPECT_EQ(hbtest::ReadBack(bytes, hbtest::kText, [&](zpError& e, zosStream& s) { loaded.Load(e, s, mSet.get()); }),
              0);
    // Compares pointers: loading has to find the very same form in the set, not make another one.
    EXPECT_EQ(loaded.GetForm(), w2);
    EXPECT_EQ(loaded.GetFormSet(), mSet.get());
    // An address that no longer names a form (or no longer parses) leaves the block without one.
    for (const char* address : {"W2[4]", "W2[x", "NOPE[1]:ST", ":::"}) {
        // The address is stored after its length, so "W2[4]" is preceded by 5. The length is
        // computed to keep each record well formed, leaving the address as the only thing wrong
        // with it.
        const std::string record = "751\n3\n" + std::to_string(std::string(address).size()) + "\n" + address + "\n0\n";
        EXPECT_EQ(hbtest::ReadBack(record, hbtest::kText,
                                   [&](zpError& e, zosStream& s) { loaded.Load(e, s, mSet.get()); }),
                  0)
            << address;
        // The same block is loaded again each time and held W2 before the first round, so a load
        // must also clear the form it had.
        EXPECT_EQ(loaded.GetForm(), nullptr) << address;
    }
    // A record that is no text block leaves the block empty but bound to its form set.
    EXPECT_EQ(hbtest::ReadBack("752\n3\n0\n\n0\n", hbtest::kText,
                               [&](zpError& e, zosStream& s) { loaded.Load(e, s, mSet.get()); }),
              khhErrMalformedRecord);
    EXPECT_EQ(loaded.GetContentUnitCount(), 0);
    EXPECT_EQ(loaded.GetFormSet(), mSet.get());
    // With no units there is nothing to look up, and resolving after the failed load must not
    // report an error.
    loaded.ResolveReferences(err);
    EXPECT_EQ(err.GetCode(), 0);
}

#include "Src/High/SS/Hlx_Help/hbViewer.h"
#include "Tests/Src/High/SS/Hlx_Help/hbLayoutStub.h"

// Follows goto lines into the layout: each copy becomes a phrase, with its label on the left and
// its value in a column at the right edge.
TEST_F(HelpFormData, GotoLinesAreLaidOutAsLabelsAndRightAlignedValues)
{
    zccValueForm* first = Top("W2", 1);
    zccValueForm* second = Top("W2", 2);
    Put(first, kBox1, 0, Number(7));
    Put(second, kBox1, 0, Number(1234));
    auto* block = new zhbTextBlock;
    block->SetFormSet(mSet.get());
    auto* line = new zhbGotoLine();
    line->SetAddress(Levels({zhbAddressLevel::Make(2, "W2", 0)}), zhbFieldSpec::Make(1, "BOX1", 0));
    zpError err(0);
    block->AddContentUnit(err, line);
    hbtest::FixedLayout layout;
    // The width fixes the right edge at 400, from which the limits checked below follow.
    layout.SetWidth(err, 400);
    layout.SetTextBlock(err, block);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    // One phrase for each copy of W2.
    ASSERT_EQ(layout.GetPhraseCount(), 2u);
    int values = 0;
    for (uint16_t i = 0; i < layout.GetElementCount(); ++i) {
        const zhbTextElement* e = layout.GetElement(i);
        ASSERT_NE(e->phrase, nullptr);
        EXPECT_EQ(e->phrase->GetClassID(), khbGotoPhraseID);
        const std::string text = hbtest::FixedLayout::Text(*e);
        // The elements hold the values without their leading blank. Anything else is taken as part
        // of a label.
        if (text == "7" || text == "1,234") {
            // The widest value (" 1,234", 60) sets the column at the right edge.
            EXPECT_GE(e->x, 340) << text;
            EXPECT_LE(e->x + e->width, 400) << text;
            ++values;
        } else {
            // The value column starts at 400 - 60 = 340, so labels have to end before it.
            EXPECT_LE(e->x + e->width, 339) << text;
        }
    }
    // Makes sure that both values were met; otherwise the loop could pass without having checked
    // the column at all.
    EXPECT_EQ(values, 2) << layout.Placed();
    // Each row is a numbered line, and its phrase leads to its copy's field.
    EXPECT_NE(layout.FindLineStart(1), nullptr);
    zccFormFieldAddress target;
    // Phrases count from 0, so 1 is the second copy. The cast relies on the class ID checked in
    // the loop above.
    static_cast<zhbGotoPhrase*>(layout.GetPhrase(1))->GetTarget(target);
    EXPECT_STREQ(target.GetText().GetText(), "W2[2].BOX1");
}
