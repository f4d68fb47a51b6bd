/*
 * Tests forms read from template files: field and table numbering, locking, row ranges, names and
 * print parameters, along with free functions for field formats and texts. The fixture writes one
 * template, starts the form set list on its folder and finds form F in set X. Field records can be
 * read while LockFields is in force, and the count falls to 0 after the last UnlockFields. A
 * generated test runs the same steps with record keeping on and off and requires identical output.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "Src/Low/CT/CoreAttr/ctCWFPa.h"
#include "Src/Low/CT/CoreTmpl/ctDataHm.h"
#include "Src/Low/CT/CoreTmpl/ctFldInf.h"
#include "Tests/Src/Low/CT/Support/FormSetFixture.h"

namespace {

using fvtest::FormHome;
using fvtest::HeaderHome;
using fvtest::Template;

class FormTemplates : public fvtest::FormSetFolders {
protected:
    // One set X holding the form F described by blocks (and attrs of its section).
    zctForm* MakeForm(const std::string& blocks, const std::string& attrs = "")
    {
        // Home 1 describes the set and home 2 the form; both must name X, or the search below will
        // not lead from the set to the form.
        Write("f.tpl", Template(HeaderHome(1, "X", 1) + FormHome(2, "F", "X", 1, 1, blocks, attrs)));
        zpError e(0);
        Start(e, {mFolder});
        EXPECT_TRUE(e.IsOK()) << e.GetCode();
        zctFormSet* set = mList ? mList->FindFormSet("X") : nullptr;
        // Null stands for a failed start or a set that was not found, so callers assert on the
        // pointer before using it.
        return set ? set->FindForm("F") : nullptr;
    }
};

// Block 1900 holds fields 1 to 3 and block 1901 continues with 4 and 5. The table is in the second
// group's block and covers field 5 alone, leaving D outside any table.
const char kTwoGroups[] = R"(<fields id="1900"><field id="C1" kind="1"/><field id="A" kind="7"/><field id="B" kind="12"/></fields>
    <fields id="1901"><field id="D" kind="9"/><field id="E" kind="11" flags="0x40"/></fields>
    <tables id="2001"><table id="T" first="5" last="5" rows="10" label="1"/></tables>)";

TEST_F(FormTemplates, FieldsAreNumberedAcrossGroups)
{
    zctForm* form = MakeForm(kTwoGroups);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->LockFields().IsOK());
    EXPECT_EQ(form->GetFieldCount(), 5);
    // D is the first field of the second group, so its number is 3 + 1 = 4. Numbers start at 1,
    // which leaves 0 free to mean not found.
    EXPECT_EQ(form->FindField("D"), 4);
    EXPECT_EQ(form->FindField("NONE"), 0);
    EXPECT_EQ(form->GetField(0), nullptr);
    EXPECT_EQ(form->GetField(6), nullptr);
    ASSERT_NE(form->GetField(5), nullptr);
    EXPECT_EQ(form->GetField(5)->GetFieldID(), zctFormID("E"));
    EXPECT_TRUE(form->IsSecondGroupField(4));
    EXPECT_FALSE(form->IsSecondGroupField(3));
    ASSERT_TRUE(form->UnlockFields().IsOK());
    EXPECT_EQ(form->GetFieldCount(), 0);  // dropped with the last lock

    // The anchor walk and itemization forms.
    zpError e(0);
    uint16_t anchor = 0;
    uint8_t kind = 0;
    // Starting from field 3, the walk passes A (kind 7) and stops at field 1, whose kind is 1. The
    // calls from here on run without a lock held by the test, and the last check of this test
    // shows that they leave none behind.
    form->FindAnchorField(e, 3, anchor, kind);
    EXPECT_TRUE(e.IsOK());
    EXPECT_EQ(anchor, 1);
    EXPECT_EQ(kind, 1);
    zctFormID item;
    form->GetFieldItemizationFormID(e, item, 3);
    EXPECT_EQ(item, zctFormID("ITEMD"));
    // The item still holds ITEMD from the previous call, so this also shows that a failure blanks
    // the output.
    form->GetFieldItemizationFormID(e, item, 2);
    EXPECT_EQ(e.GetCode(), 803);
    EXPECT_TRUE(item.IsBlank());
    EXPECT_EQ(form->GetFieldLockCount(), 0);
}

TEST_F(FormTemplates, TablesAndRowRanges)
{
    zctForm* form = MakeForm(kTwoGroups);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetTableCount(), 1);
    // With only block 2001 present, the first group has no tables and table 1 already belongs to
    // the second.
    EXPECT_EQ(form->GetTableList().GetFirstGroupCount(), 0);
    zctTable* t = form->GetTable(1);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(form->GetTableList().IsSecondGroupTable(1));
    // A blank ID must not match a table.
    EXPECT_EQ(form->FindTable(zctFormID()), 0);
    EXPECT_EQ(form->GetTableIndexOfField(5), 1);
    EXPECT_EQ(form->GetTableRowCount(5), 10);
    EXPECT_EQ(form->GetTable(2), nullptr);
    // The table records stay in their block, which the list keeps locked through a purge.
    form->Purge();
    bool kept = false;
    for (const zctAttributeMapEntry* entry : form->GetCacheEntries())
        kept = kept || entry->mAttributeType == 2001;
    EXPECT_TRUE(kept);
    // Rows run from the label, 1, for 10 rows, so 1 and 10 are the two ends and 0 and 11 fall just
    // outside.
    struct {
        const char* row;
        bool in;
    } digits[] = {{"1", true}, {"10", true}, {"11", false}, {"0", false}};
    for (const auto& c : digits)
        EXPECT_EQ(t->IsRowInRange(c.row), c.in) << c.row;
    // A letter as first label counts on through the alphabet: three rows from A are A, B and C.
    // Row numbers start at 1, so row 2 gives A + 2 - 1 = B.
    zctTableRecord letters;
    letters.mFirstLabel = 'A';
    letters.mRowCount = 3;
    zctTable lettered(letters, form, 9);
    EXPECT_TRUE(lettered.IsRowInRange("C"));
    EXPECT_FALSE(lettered.IsRowInRange("D"));
    EXPECT_TRUE(lettered.HasNonDigitRow());
    EXPECT_EQ(lettered.GetRowOffset(2), 'B');

    zpError e(0);
    // The starting value 7 makes it visible that the failing call resets the output to 0.
    uint16_t link = 7;
    form->GetTableLinkFieldIndex(e, 4, link);
    EXPECT_EQ(e.GetCode(), 5);
    EXPECT_EQ(link, 0);

    // A field outside any table.
    zctFieldInfo info;
    ASSERT_TRUE(form->GetFieldInfo(zctFormID("D"), info).IsOK());
    EXPECT_EQ(info.mIndex, 4);
    // Without a table there are no rows: the offset is 0 and no row label is in range, yet the row
    // counts as non-digit.
    EXPECT_EQ(info.mSecondGroup, 1);
    EXPECT_EQ(info.GetRowOffset(1), 0);
    EXPECT_TRUE(info.HasNonDigitRow());
    EXPECT_FALSE(info.IsRowInRange("1"));
    EXPECT_EQ(std::string(info.mName.GetText()), "D");  // no names attribute: made from the id
}

TEST_F(FormTemplates, FormWithoutSecondGroup)
{
    zctForm* form = MakeForm(R"(<fields id="1900"><field id="A" kind="7"/></fields>)");
    ASSERT_NE(form, nullptr);
    // A missing second block means no more fields, not an error; the same holds for the missing
    // table blocks.
    ASSERT_TRUE(form->LockFields().IsOK());
    EXPECT_EQ(form->GetFieldCount(), 1);
    form->UnlockFields();
    EXPECT_EQ(form->GetTableCount(), 0);
}

// Counts that claim more records than their block holds: the form is damaged, not shorter.
TEST_F(FormTemplates, RecordCountPastTheBlockIs120)
{
    // A field record is 14 bytes: the ID A padded to eight, kind 7, then zeros. A count of 2 would
    // need 2 + 28 = 30 bytes, but the block has 16.
    const std::string oneField = "41 20 20 20 20 20 20 20 07 00 00 00 00 00";
    // A table record is 16 bytes: the ID T, first and last field 1, three rows and the label 0x31,
    // the digit 1. A count of 2 would need 34 bytes where 18 are present.
    const std::string oneTable = "54 20 20 20 20 20 20 20 01 00 01 00 03 00 31 00";
    // The fieldLock member is the code expected from LockFields. The tables member is the expected
    // table count, except that 120 stands for the error code.
    struct Case {
        const char* name;
        std::string blocks;
        uint16_t fieldLock;
        uint16_t tables;
    } cases[] = {
        {"fields as counted", "<bytes id=\"1900\">01 00 " + oneField + "</bytes>", 0, 0},
        {"fields counted two, one there", "<bytes id=\"1900\">02 00 " + oneField + "</bytes>", 120, 0},
        {"second group counted two", "<fields id=\"1900\"><field id=\"A\" kind=\"7\"/></fields><bytes id=\"1901\">02 00 " +
                                         oneField + "</bytes>", 120, 0},
        {"tables as counted", "<bytes id=\"2000\">01 00 " + oneTable + "</bytes>", 0, 1},
        {"tables counted two, one there", "<bytes id=\"2000\">02 00 " + oneTable + "</bytes>", 0, 120},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder of its own for each case, so no cache of an earlier case answers.
        const std::string sub = "case" + std::to_string(n++);
        Sub(sub);
        Write(sub + "/f.tpl", Template(HeaderHome(1, "X", 1) + FormHome(2, "F", "X", 1, 1, c.blocks)));
        zpError started(0);
        Start(started, {mFolder + "/" + sub});
        ASSERT_TRUE(started.IsOK()) << started.GetCode();
        zctFormSet* set = mList ? mList->FindFormSet("X") : nullptr;
        zctForm* form = set ? set->FindForm("F") : nullptr;
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->LockFields().GetCode(), c.fieldLock);
        if (c.fieldLock == 0)
            form->UnlockFields();
        EXPECT_EQ(form->GetFieldLockCount(), 0);  // a failed lock counts nothing
        EXPECT_EQ(form->GetFieldCount(), 0);
        zpError e(0);
        // GetTableCount has no way to report an error and just answers 0 for a damaged list, so
        // the code has to be fetched through ResolveAll.
        form->GetTableList().ResolveAll(e);
        if (c.tables == 120) {
            EXPECT_EQ(e.GetCode(), 120);
            EXPECT_EQ(form->GetTableCount(), 0);
        } else {
            EXPECT_TRUE(e.IsOK()) << e.GetCode();
            EXPECT_EQ(form->GetTableCount(), c.tables);
        }
    }
}

// Issue #234: the records of a last unlock are kept for the next lock while the form's purge
// generation stands. Generated runs of locks, unlocks, purges, freeings and swap changes on
// several templates, kept and read every time, must answer alike after every step, down to
// the template file reads each step makes.
class KeptFieldRecords : public FormTemplates {
protected:
    // Keeping is a static setting shared by all forms. Restoring it in the destructor also covers
    // a test that ends early, so later tests do not inherit the last run's value.
    ~KeptFieldRecords() override { zctFieldList::SetKeeping(true); }

    zctForm* FreshForm(const std::string& sub, const std::string& blocks)
    {
        Sub(sub);
        Write(sub + "/f.tpl", Template(HeaderHome(1, "X", 1) + FormHome(2, "F", "X", 1, 1, blocks)));
        zpError started(0);
        Start(started, {mFolder + "/" + sub});
        EXPECT_TRUE(started.IsOK()) << started.GetCode();
        zctFormSet* set = mList ? mList->FindFormSet("X") : nullptr;
        return set ? set->FindForm("F") : nullptr;
    }

    // Writes everything a caller can see of the field list as text, so that two runs can be
    // compared as strings.
    static std::string Fields(zctForm& form)
    {
        std::ostringstream out;
        out << " locks " << form.GetFieldLockCount() << " count " << form.GetFieldCount() << ":";
        // The loop starts at 0 and ends one past the count, so both invalid neighbours are
        // recorded too; with no fields loaded it prints two dashes.
        for (uint16_t i = 0; i <= form.GetFieldCount() + 1; ++i) {
            const zctFieldRecord* record = form.GetField(i);
            if (record == nullptr) {
                out << " -";
                continue;
            }
            char id[9] = {}, owner[9] = {};
            record->GetFieldID().GetText(id);
            record->GetFormID().GetText(owner);
            // The form set is written as an equality result, since its address would differ from
            // run to run.
            out << " " << id << "/" << int(record->GetKind()) << "/" << int(record->GetFormat()) << "/"
                << record->GetFlags() << "/" << owner << "/" << (record->GetFormSet() == form.GetFormSet())
                << (form.IsSecondGroupField(i) ? "/2" : "/1");
        }
        for (const char* id : {"A", "B", "D", "E", "NONE"})
            out << " " << id << "=" << form.FindField(id);
        return out.str();
    }

    // Every answer of one generated run.
    std::string Run(const std::string& sub, const std::string& blocks, uint32_t seed, bool keeping)
    {
        // The mode is set before the form is opened, so the whole run uses one setting.
        zctFieldList::SetKeeping(keeping);
        zctForm* form = FreshForm(sub, blocks);
        if (form == nullptr)
            return "no form";
        // This generator gives the same sequence for the same seed, so the kept run and the
        // reading run perform the same steps.
        std::mt19937 random(seed);
        std::ostringstream out;
        // The counter is cumulative, so each step records a difference. Taking the first value
        // here leaves the reads made while opening the form out of step 0.
        uint32_t lastReads = zctDataHome::GetFileAccessCount();
        for (int step = 0; step < 120; ++step) {
            unsigned op = random() % 11;
            // At two locks a lock step becomes an unlock step: op 1, for example, turns into 4.
            if (op < 3 && form->GetFieldLockCount() >= 2)
                op += 3;  // keep the locks shallow, so that last unlocks come often
            out << step << " op " << op;
            switch (op) {
            case 0: case 1: case 2: out << " lock " << form->LockFields().GetCode(); break;
            // This can also run with no lock held; the code returned then is part of the compared
            // output.
            case 3: case 4: case 5: out << " unlock " << form->UnlockFields().GetCode(); break;
            case 6: form->Purge(); break;
            case 7: out << " free " << form->FreeUnlockedData(nullptr).GetCode(); break;
            // The extra random draw happens in this case only, but both runs stay in step as long
            // as their lock counts agree. If those differ, the output differs as well.
            case 8: form->SetFieldSwap(random() % 2 == 0); break;
            // With no other lock held, this pair is a complete first lock and last unlock within
            // one step.
            case 9: form->LockFields(); form->UnlockFields(); break;
            default: form->GetFormSet()->Purge(); break;
            }
            // A look-up the attribute cache answers reads no file; one after a purge does, and the
            // kept records must not stand in for it.
            const uint32_t reads = zctDataHome::GetFileAccessCount();
            out << Fields(*form) << " reads " << reads - lastReads << "\n";
            lastReads = reads;
        }
        // Locks still held after the last step are released here, and this part is not recorded.
        while (form->GetFieldLockCount() > 0)
            form->UnlockFields();
        return out.str();
    }
};

TEST_F(KeptFieldRecords, EveryStepAnswersAsReadingTheRecordsAgain)
{
    const std::string oneField = "41 20 20 20 20 20 20 20 07 00 00 00 00 00";
    // The shapes are both groups with a table, the first group alone, the second group alone, no
    // fields at all, and a count larger than its block.
    const std::string shapes[] = {
        kTwoGroups,
        R"(<fields id="1900"><field id="A" kind="7"/><field id="B" kind="12" flags="0x1234"/></fields>)",
        R"(<fields id="1901"><field id="D" kind="9" flags="0x40"/></fields>)",
        "",
        "<bytes id=\"1900\">02 00 " + oneField + "</bytes>",  // damaged: every lock fails
    };
    // The number runs on across shapes, so each pair of runs gets folders of its own and cannot be
    // answered from files or caches of another.
    int n = 0;
    for (size_t shape = 0; shape < std::size(shapes); ++shape) {
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            const std::string kept = Run("k" + std::to_string(n), shapes[shape], seed, true);
            const std::string read = Run("r" + std::to_string(n), shapes[shape], seed, false);
            ++n;
            EXPECT_EQ(kept, read) << "shape " << shape << " seed " << seed;
        }
    }
}

TEST_F(FormTemplates, NamesAndFlags)
{
    zctForm* form = MakeForm("", R"(sname="Slip Sheet A" flags="4096" number9="12" string11="w2c" print="CWFP00LC123.")");
    ASSERT_NE(form, nullptr);
    zpString text;
    // With no long name given, the short name is returned, although HasLongName stays false.
    form->GetLongName(text);
    EXPECT_EQ(text, "Slip Sheet A");
    EXPECT_FALSE(form->HasLongName());
    EXPECT_TRUE(form->IsSlipSheet());
    // 4096 is 1 << 12, so only bit 12 is set.
    EXPECT_TRUE(form->TestFlag12());
    EXPECT_EQ(form->GetNumber9(), 12);
    EXPECT_EQ(form->GetString11(), zctFormID("W2C"));
    zpError e(0);
    zctPrintParameters p;
    form->GetPrintParameters(e, p);
    EXPECT_TRUE(e.IsOK());
    EXPECT_EQ(p.GetNumber(3), 3);
}

TEST(FormSection, NumberZeroGives208AndABlankForm)
{
    // A number that is not numeric must fail just as 0 does.
    for (const char* number : {"0", "x"}) {
        TemplateBuilder b;
        std::string message;
        ASSERT_TRUE(b.LoadXml(std::string("<template><home group=\"1\"><form id=\"18000\" form=\"W2\" set=\"X\" number=\"") +
                                  number + "\" setNumber=\"1\"/></home></template>",
                              message));
        zosMoveableBuffer buffer;
        zpError e(0);
        // The section's bytes come straight from the builder, so the form is constructed without a
        // template file.
        buffer.SetData(e, uint32_t(b.GetResources()[0].data.size()), b.GetResources()[0].data.data());
        zctFormSet set("X");
        zctForm form(e, buffer, &set, 18000);
        // The constructor reports through e and leaves a blank form that is not tied to the set it
        // was given.
        EXPECT_EQ(e.GetCode(), 208);
        EXPECT_TRUE(form.GetFormID().IsBlank());
        EXPECT_EQ(form.GetFormSet(), nullptr);
    }
}

TEST(PrintParameters, Texts)
{
    // The numbers start as 1, 2, 2, 2, 1, and accepted digits replace them: 123 in the 00 form
    // changes the third to 3 and leaves the last two. The text ending in an exclamation mark fails
    // only after its digits are stored, so it too shows 1, 2, 3, 2, 1; the other refused texts
    // keep the starting values.
    struct {
        const char* text;
        Error_t_t code;
        uint16_t n[5];
        uint16_t a, b;
    } cases[] = {
        {"CWFP02LC12345.", 0, {1, 2, 3, 4, 5}, 1, 1},
        {"CWFP00LC123.", 0, {1, 2, 3, 2, 1}, 1, 1},
        {"CWFP01xx9876.", 0, {9, 8, 7, 6, 9}, 0, 0},
        {"CWFP03LC12345.", 10265, {1, 2, 2, 2, 1}, 1, 1},
        {"CWFP00LC123", 10265, {1, 2, 2, 2, 1}, 1, 1},
        {"XWFP00LC123.", 10265, {1, 2, 2, 2, 1}, 1, 1},
        {"CWFP00LC123!", 10265, {1, 2, 3, 2, 1}, 1, 1},
    };
    for (const auto& c : cases) {
        // A new object for each case keeps numbers from an earlier text out of the result.
        zctPrintParameters p;
        EXPECT_EQ(p.Parse(c.text).GetCode(), c.code) << c.text;
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(p.GetNumber(uint16_t(k + 1)), c.n[k]) << c.text << " number " << k + 1;
        EXPECT_EQ(p.mFlagA, c.a) << c.text;
        EXPECT_EQ(p.mFlagB, c.b) << c.text;
    }
    bool flag = false;
    zpString rest;
    EXPECT_EQ(zctParsePrintOption(flag, rest, nullptr).GetCode(), 4);
    // The leading digit is consumed as the option and the remaining text is handed back.
    EXPECT_TRUE(zctParsePrintOption(flag, rest, "2tail").IsOK());
    EXPECT_TRUE(flag);
    EXPECT_EQ(rest, "tail");
}

TEST(FieldUtilities, FormatsNamesAndTexts)
{
    EXPECT_FALSE(zctIsValidFieldFormat(6, 3));
    EXPECT_FALSE(zctIsValidFieldFormat(9, 3));
    EXPECT_FALSE(zctIsValidFieldFormat(7, 0));
    EXPECT_TRUE(zctIsValidFieldFormat(8, 6));
    EXPECT_TRUE(zctIsValidFieldFormat(4, 15));
    EXPECT_FALSE(zctIsValidFieldFormat(4, 3));

    zpString name;
    ASSERT_TRUE(zctFieldIDToName("L12A", name, false).IsOK());
    EXPECT_EQ(name, "Line 12a");
    // The last argument decides whether the letter after the line number keeps its capital: 12a
    // without it, 12A with it.
    ASSERT_TRUE(zctFieldIDToName("L12A", name, true).IsOK());
    EXPECT_EQ(name, "Line 12A");
    ASSERT_TRUE(zctFieldIDToName("WAGES", name, false).IsOK());
    EXPECT_EQ(name, "Wages");

    // The value 9 is neither of the expected results, so the check proves that the call writes the
    // output.
    uint16_t isText = 9;
    EXPECT_TRUE(zctValidateFieldText("", 4, 0, isText).IsOK());
    EXPECT_EQ(isText, 0);
    EXPECT_TRUE(zctValidateFieldText("anything", 7, 0, isText).IsOK());
    EXPECT_TRUE(zctValidateFieldText("none", 4, 0, isText).IsOK());
    EXPECT_EQ(isText, 1);
    // The word none is accepted as text for 4 and 0 above, but refused for 6 and 3.
    EXPECT_EQ(zctValidateFieldText("none", 6, 3, isText).GetCode(), 1);
    EXPECT_EQ(zctValidateFieldText(" 1/2/2026", 4, 0, isText).GetCode(), 1);
}

}  // namespace
