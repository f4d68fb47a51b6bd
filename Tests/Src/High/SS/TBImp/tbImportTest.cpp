// The trial-balance import driver over a small form set: linking accounts to
// tax lines, writing sums and itemized entries, signs, re-imports, tags, the
// stored chart and the question the field editors ask.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccPRemov.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/TBImp/tbImport.h"
#include "Src/High/SS/TBImp/tbStream.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/High/SS/Import/GeneralImportFixture.h"
#include "Tests/Src/High/SS/TBImp/tbTestFiles.h"

namespace {

using namespace tbtest;

// A file that cannot be opened gives an empty string and no failure here, so a wrong fixture path
// shows up only in the steps that use the template.
std::string FixtureXml()
{
    std::ifstream in(FixturePath("TBForms.xml"));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the object's own Store into a memory stream. The stream is flushed before its buffer is
// looked at, and the bytes are copied out because the stream ends with this function.
Bytes StoredBytes(zccPersistentBase& object)
{
    zpError err(0);
    zosOMStream out(err, 64, zosStream::kBinary | zosStream::kOutput);
    EXPECT_EQ(object.Store(out).GetCode(), 0);
    out.Flush();
    const zosExpandableBuffer* buffer = out.GetTarget();
    return Bytes(buffer->GetData(), buffer->GetData() + buffer->GetLength());
}

// Returns the error and does not check it, since several tests expect the load to be refused. The
// cast is needed because the stream takes a pointer to writable bytes; it is opened for input.
zpError LoadBytes(zccPersistentBase& object, const Bytes& bytes)
{
    zosIMStream in(const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                   zosStream::kBinary | zosStream::kInput);
    uint16_t keep = 0;
    return object.Load(in, keep);
}

// Tests name fields by template id, and the driver's functions want numbers. The error is dropped,
// so a misspelt id is not reported here.
uint16_t FieldOf(zccForm* form, const char* id)
{
    zpError err(0);
    return form->GetFieldNumber(err, zctFormID(id));
}

// A field without a value gives an empty string, the same as a value with empty text. The pointer
// is used only between locking and unlocking, and the text is held in a string of its own by then.
// Row 0 is for fields outside tables.
std::string ValueText(zccForm* form, const char* id, uint16_t row = 0)
{
    zpError err(0);
    form->LockValues(err);
    zccFormValue* value = form->GetValue(err, FieldOf(form, id), row, false);
    zpString text;
    if (value != nullptr)
        static_cast<const zccValue*>(value)->GetText(err, text, 1);
    form->UnlockValues();
    return text.GetText();
}

// Gives the child form that holds the itemization lines of a field, or null when there is none,
// which ItemLines reads as no lines.
zccForm* ItemsOf(zccForm* form, const char* id)
{
    zpError err(0);
    return form->FindItemization(FieldOf(form, id), 0, err);
}

// A test usually goes through Start, which makes a driver and reads a chart of accounts, and then
// through LinkAndApply, which ties accounts to a field of MAIN and writes the values. The checks
// then read the form, the chart or the objects stored with the form set. Forms and form set are
// made anew in SetUp.
class TrialBalanceImport : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        // Registers the persistent classes, so that objects can be created by class name, as
        // TheClassesAreRegisteredByName does.
        zccRegisterPersistentClasses();
        // The template has to be in place under tb.tpl before Open asks for TB.
        Write("tb.tpl", FixtureXml());
        Open("TB");
        mMain = Top("MAIN");
    }

    // A driver with its data and the chart of the ASCII text read (short layout).
    std::unique_ptr<ztbImport> Start(const std::string& text)
    {
        zpError err(0);
        auto import = std::make_unique<ztbImport>(err, mSet.get());
        EXPECT_TRUE(err.IsOK());
        // The file info is set before the chart is read because the state decides whether reading
        // has an effect. In the new state the chart is taken; in the applied state a read leaves
        // the old one, as ReadingInTheAppliedStateKeepsTheChart shows.
        ztbFileInfo info;
        info.name = "tb.txt";
        import->SetFileInfo(err, info, ztbPersistentData::kStateNew);
        EXPECT_TRUE(err.IsOK());
        Read(*import, text);
        return import;
    }
    // Writes over the same tb.txt on each call. A failing ASSERT ends this helper but not the test
    // that called it, so later failures in that test may just follow from this one.
    void Read(ztbImport& import, const std::string& text)
    {
        const std::string path = mDir.dir + "tb.txt";
        WriteFile(path, text);
        zpError err(0);
        import.ReadChartOfAccounts(err, PathOf(path), 0, true);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    // Puts a line feed after each line, the last one included.
    static std::string Lines(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& l : lines)
            text += l + "\n";
        return text;
    }
    // Four lines in spite of the name. The amount of 300 is no number and adds nothing to a sum.
    // Reading them gives a chart of five accounts, because the chart also has a net-income
    // account, linked elsewhere as XXXX.
    static std::string ThreeAccounts()
    {
        return Lines({AsciiLine('Y', "100", "First", {"100.10"}), AsciiLine('Y', "200", "Second", {"200.20"}),
                      AsciiLine('Y', "300", "Third", {"abc"}), AsciiLine('N', "900", "Cash", {"5"})});
    }
    // Searches the chart by number and returns null when there is no chart or no such account, so
    // it serves both to fetch an account and to check that one is gone. The account belongs to the
    // chart.
    static ztbAccount* Account(ztbImport& import, const std::string& number)
    {
        ztbChartOfAccounts* chart = import.GetChartOfAccounts();
        for (size_t i = 0; chart != nullptr && i < chart->GetAccountCount(); ++i)
            if (chart->GetAccount(i)->GetNumber() == number)
                return chart->GetAccount(i);
        return nullptr;
    }
    // Row 0 is for a field outside tables, and table rows count from 1. Other combinations give a
    // line whose IsValid is false.
    ztbTaxLine Line(zccForm* form, const char* id, uint16_t row = 0)
    {
        return ztbTaxLine(mSet.get(), form, FieldOf(form, id), row);
    }
    // Links the accounts to the field and applies.
    void LinkAndApply(ztbImport& import, const ztbTaxLine& line, const std::vector<std::string>& numbers,
                      bool itemize = false)
    {
        // The order matters. ChooseTaxLine makes the link of the field the current one, adding
        // accounts and setting the itemize switch then act on that link, and ApplyModifiedLinks
        // brings the changes to the form.
        zpError err(0);
        import.ChooseTaxLine(err, line);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        // A field that takes no amounts leaves the current link null without an error, so the
        // error check above would not catch it.
        ASSERT_NE(import.GetCurrentLink(), nullptr);
        for (const std::string& n : numbers) {
            import.AddAccountToCurrentLink(err, Account(import, n));
            ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        }
        import.SetItemize(itemize);
        import.ApplyModifiedLinks(err);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    static std::string Text(zccForm* form, const char* id, uint16_t row = 0)
    {
        return ValueText(form, id, row);
    }
    // The error is checked apart from the answer, so a false result means the field refuses and
    // not that the question failed.
    static bool Accepts(const ztbTaxLine& line)
    {
        zpError err(0);
        bool flag = false;
        line.AcceptsAmount(err, flag);
        EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        return flag;
    }
    // Stands for a user's entry. With the default kind 11 the text "5" reads back as "5.00". A
    // state other than 0 lets a test pose as a computed or overridden value.
    static void Type(zccForm* form, const char* id, const char* text, uint16_t state = 0, uint8_t kind = 11)
    {
        zpError err(0);
        form->SetValue(err, FieldOf(form, id), 0, new zccValue(err, kind, text, 0), state,
                       nullptr, 0, 0xFFFF, 0xFF);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    static bool Imported(zccForm* form, const char* id, uint16_t row = 0)
    {
        zpError err(0);
        return ztbImport::IsImportedValue(err, form, zctFormID(id), row);
    }
    static std::vector<std::string> ItemLines(zccForm* form, const char* id)
    {
        std::vector<std::string> out;
        zccForm* items = ItemsOf(form, id);
        // Looks at rows 1 to 20 and skips those without an amount, so a gap in the itemization
        // does not end the list. Without an itemization form the loop does not start and the list
        // is empty.
        for (uint16_t row = 1; items != nullptr && row <= 20; ++row) {
            const std::string amount = Text(items, "AMT", row);
            if (!amount.empty())
                out.push_back(amount + "|" + Text(items, "DESC", row));
        }
        return out;
    }

    // Holds the text files to import; a test writes a second file here to play a newer or a bad
    // balance.
    fvtest::ScratchFolder mDir{"tbimp"};
    zccValueForm* mMain = nullptr;
};

TEST_F(TrialBalanceImport, LinkedAccountsWriteTheirExactSumAndTheFirstDescription)
{
    auto import = Start(ThreeAccounts());
    LinkAndApply(*import, Line(mMain, "AMT1"), {"100", "200", "300"});
    // 100.10 and 200.20 make 300.30; the "abc" of account 300 adds nothing and does not stop the
    // import.
    EXPECT_EQ(Text(mMain, "AMT1"), "300.30");
    EXPECT_EQ(Text(mMain, "DESC"), "First");
    EXPECT_TRUE(Imported(mMain, "AMT1"));
    ztbFileInfo info;
    // Applying has moved the state from new to applied, while the file name given in Start is
    // kept.
    EXPECT_EQ(import->GetFileInfo(info), ztbPersistentData::kStateApplied);
    EXPECT_EQ(info.name, "tb.txt");
    EXPECT_EQ(import->GetPendingCount(), 0u);
    std::string title, text;
    zpError err(0);
    // An account with a link is described by its tax line, whose text comes from the form's
    // template. For one without a link the answer is false.
    EXPECT_TRUE(import->GetAccountLinkText(*Account(*import, "100"), title, text, err));
    EXPECT_EQ(text, "Line one");
    EXPECT_FALSE(import->GetAccountLinkText(*Account(*import, "900"), title, text, err));
}

// No reverse-sign mark is set here, so the minus comes with the field AMTREV itself. The toggle
// test reaches the same result on AMT1 by means of a mark.
TEST_F(TrialBalanceImport, TheReversedSignNegatesTheSum)
{
    auto import = Start(ThreeAccounts());
    LinkAndApply(*import, Line(mMain, "AMTREV"), {"100", "200", "300"});
    EXPECT_EQ(Text(mMain, "AMTREV"), "-300.30");
}

TEST_F(TrialBalanceImport, AccountByAccountWritesOneItemizationLinePerAccount)
{
    auto import = Start(Lines({AsciiLine('Y', "100", "First", {"100.10"}), AsciiLine('Y', "200", "Second", {"-200.20"}),
                               AsciiLine('Y', "300", "Third", {"7"})}));
    // Itemizing writes the amounts one by one in the order the accounts were linked, so here 7
    // gets a line of its own as "7.00" instead of going into a sum.
    LinkAndApply(*import, Line(mMain, "ITEMZ"), {"100", "200", "300"}, true);
    EXPECT_EQ(ItemLines(mMain, "ITEMZ"),
              (std::vector<std::string>{"100.10|First", "-200.20|Second", "7.00|Third"}));

    // A reverse-sign mark flips every entry: the first "-" goes, or one is put in front.
    zpError err(0);
    // The constructor is given the form, field and row and hangs the mark there. The next check
    // finds it through the tax line, so no pointer is kept.
    new ztbReverseSignPersistentData(err, mMain, FieldOf(mMain, "ITEMZ"), 0);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_TRUE(Line(mMain, "ITEMZ").IsSignReversed());
    import->ReapplyTaxLine(err, Line(mMain, "ITEMZ"));
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    // Still three lines: applying again replaces the entries and does not add to them.
    EXPECT_EQ(ItemLines(mMain, "ITEMZ"),
              (std::vector<std::string>{"-100.10|First", "200.20|Second", "-7.00|Third"}));
}

TEST_F(TrialBalanceImport, ToggledSignNegatesTheSumAndTogglingTwiceLeavesNoMark)
{
    auto import = Start(ThreeAccounts());
    LinkAndApply(*import, Line(mMain, "AMT1"), {"100", "200", "300"});
    ztbTaxLine line = Line(mMain, "AMT1");
    zpError err(0);
    // The toggle changes the mark on the field. ReapplyTaxLine then writes the linked accounts
    // again, which turns 300.30 into -300.30.
    line.ToggleReverseSign(err);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_TRUE(line.IsSignReversed());
    import->ReapplyTaxLine(err, line);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(Text(mMain, "AMT1"), "-300.30");
    line.ToggleReverseSign(err);
    EXPECT_FALSE(line.IsSignReversed());
    // The second toggle takes the mark object off the field; it does not leave one behind that
    // says "not reversed".
    EXPECT_EQ(mMain->FindFieldObject(ztbReverseSignPersistentData::kClassID, FieldOf(mMain, "AMT1"), 0), nullptr);
    // A value that did not come from the trial balance takes no mark.
    Type(mMain, "CALC", "5");
    ztbTaxLine typed = Line(mMain, "CALC");
    typed.ToggleReverseSign(err);
    EXPECT_FALSE(typed.IsSignReversed());
}

TEST_F(TrialBalanceImport, WhichFieldsAcceptAmounts)
{
    EXPECT_TRUE(Accepts(Line(mMain, "AMT1")));
    EXPECT_FALSE(Accepts(Line(mMain, "TXT"))) << "a text field is no amount type";
    EXPECT_FALSE(Accepts(Line(mMain, "CALC"))) << "the attribute does not ask for amounts";
    // Each Type call replaces the value and state of the same field, so the checks build on one
    // another and their order matters. CALC goes from no value to state 2 and then to 2 with 8
    // added.
    Type(mMain, "CALC", "5", 2);
    EXPECT_FALSE(Accepts(Line(mMain, "CALC"))) << "computed, not overridden";
    Type(mMain, "CALC", "5", 2 | 8);
    EXPECT_TRUE(Accepts(Line(mMain, "CALC"))) << "an override accepts even without the attribute's string";
    // AMT1 accepted amounts at the top of the test. State 2 alone takes that away, and adding 16
    // brings it back.
    Type(mMain, "AMT1", "5", 2);
    EXPECT_FALSE(Accepts(Line(mMain, "AMT1")));
    Type(mMain, "AMT1", "5", 2 | 16);
    EXPECT_TRUE(Accepts(Line(mMain, "AMT1"))) << "computed but itemized";

    EXPECT_FALSE(Line(mMain, "TAMT", 0).IsValid()) << "a table field needs a row";
    EXPECT_TRUE(Line(mMain, "TAMT", 2).IsValid());
    EXPECT_FALSE(Line(mMain, "AMT1", 1).IsValid()) << "a field outside tables has no row";
    // An invalid line is simply refused: Accepts also checks that asking about it gives no error.
    EXPECT_FALSE(Accepts(Line(mMain, "TAMT", 0)));
    EXPECT_TRUE(Accepts(Line(mMain, "TAMT", 2)));
}

TEST_F(TrialBalanceImport, ChoosingAFieldThatTakesNoAmountsGivesNoLinkAndItemizingNeedsAnItemizableField)
{
    auto import = Start(ThreeAccounts());
    zpError err(0);
    import->ChooseTaxLine(err, Line(mMain, "TXT"));
    // Choosing a field that is refused is not an error, so callers have to look at the current
    // link.
    EXPECT_TRUE(err.IsOK());
    EXPECT_EQ(import->GetCurrentLink(), nullptr);
    import->ChooseTaxLine(err, Line(mMain, "AMT1"));
    ASSERT_NE(import->GetCurrentLink(), nullptr);
    import->SetItemize(true);
    // AMT1 cannot be itemized, so the request is ignored without a report and the switch stays
    // off. ITEMZ below takes it.
    EXPECT_FALSE(import->GetItemize());
    import->ChooseTaxLine(err, Line(mMain, "ITEMZ"));
    import->SetItemize(true);
    EXPECT_TRUE(import->GetItemize());
    // No account has been linked in this test, so 100 belongs to no other link.
    EXPECT_TRUE(import->AccountsFreeForCurrentLink({Account(*import, "100")}));
}

TEST_F(TrialBalanceImport, ALinkWhoseFieldStopsAcceptingIsDetachedWhenApplied)
{
    auto import = Start(ThreeAccounts());
    LinkAndApply(*import, Line(mMain, "AMT1"), {"100"});
    // State 2 makes AMT1 refuse amounts, as WhichFieldsAcceptAmounts shows, although an account is
    // already linked to it.
    Type(mMain, "AMT1", "5", 2);
    zpError err(0);
    import->ReapplyTaxLine(err, Line(mMain, "AMT1"));
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_FALSE(Account(*import, "100")->IsLinked());
    // The accounts are let go, but the link itself stays in the chart, empty. Forgetting the form
    // is different: there the link is removed.
    EXPECT_FALSE(import->GetChartOfAccounts()->GetLink(0)->HasAccounts());
}

TEST_F(TrialBalanceImport, TableRowsGetValueTagsAndTheLinkFindsTheirRow)
{
    auto import = Start(ThreeAccounts());
    LinkAndApply(*import, Line(mMain, "TAMT", 3), {"200"});
    EXPECT_EQ(Text(mMain, "TAMT", 3), "200.20");
    ztbLinkTaxLine* link = import->GetChartOfAccounts()->GetLink(0);
    // The link remembers the text of a tag and not the row number. This is the first value tag
    // given out, hence "1" for row 3.
    EXPECT_EQ(link->GetRowLabel(), "1");
    EXPECT_EQ(link->GetFormDetail().GetTag(), "1");
    zpError err(0);
    // A new manager finds the tag because tags are stored with the form and not in the manager
    // that made them.
    ztbTagManager tags(mSet.get());
    std::string text;
    EXPECT_TRUE(tags.GetValueTag(err, mMain, zctFormID("TAMT"), 3, text));
    EXPECT_EQ(text, "1");
    zctFormID field;
    uint16_t row = 0;
    // The way back, from tag to place: the text "1" on MAIN gives both the field TAMT and row 3.
    EXPECT_TRUE(tags.FindRowByValueTag(err, mMain, "1", field, row));
    EXPECT_EQ(row, 3);
    EXPECT_EQ(field, zctFormID("TAMT"));
}

TEST_F(TrialBalanceImport, ReimportRefillsLinkedFieldsAndKeepsTypedValues)
{
    auto import = Start(Lines({AsciiLine('Y', "100", "First", {"100.10"}), AsciiLine('Y', "200", "Second", {"200.20"}),
                               AsciiLine('N', "900", "Cash", {"5"})}));
    LinkAndApply(*import, Line(mMain, "AMT1"), {"100", "200"});
    LinkAndApply(*import, Line(mMain, "AMTREV"), {"XXXX"});
    LinkAndApply(*import, Line(mMain, "ITEMZ"), {"900"});
    Type(mMain, "CALC", "42");
    // The net income comes in whole amounts. 100.10 and 200.20 give 300, the type N account 900
    // does not count, and AMTREV reverses the sign.
    EXPECT_EQ(Text(mMain, "AMTREV"), "-300.00");

    // 200 is gone, 100 changed, 900 vanished; the net income gets the new sum.
    const std::string path = mDir.dir + "new.txt";
    WriteFile(path, Lines({AsciiLine('Y', "100", "First", {"1.25"}), AsciiLine('Y', "300", "New", {"2"})}));
    zpError err(0);
    import->UpdateFromFile(err, PathOf(path), 0);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    // Account 200 is missing from the new file, so only the 1.25 of account 100 is left in the
    // sum.
    EXPECT_EQ(Text(mMain, "AMT1"), "1.25");
    EXPECT_TRUE(Account(*import, "100")->IsLinked());
    // An account that is new in the file starts without a link, even though it counts towards the
    // net income.
    EXPECT_FALSE(Account(*import, "300")->IsLinked());
    // 1.25 and 2 make 3.25, taken as the whole amount 3 and reversed.
    EXPECT_EQ(Text(mMain, "AMTREV"), "-3.00") << "the net-income account keeps its link";
    EXPECT_EQ(Text(mMain, "ITEMZ"), "") << "a vanished account leaves its field empty";
    // Of the three links made above, the one from ITEMZ to account 900 goes, and those of AMT1 and
    // AMTREV stay.
    EXPECT_EQ(import->GetChartOfAccounts()->GetLinkCount(), 2u) << "its link is dropped";
    EXPECT_EQ(Text(mMain, "CALC"), "42.00");
}

TEST_F(TrialBalanceImport, ReadingInTheAppliedStateKeepsTheChart)
{
    auto import = Start(ThreeAccounts());
    LinkAndApply(*import, Line(mMain, "AMT1"), {"100"});
    // LinkAndApply has left the state at applied. The read reports no error but does not touch the
    // chart, so 555 does not appear.
    Read(*import, Lines({AsciiLine('Y', "555", "Other", {"1"})}));
    EXPECT_NE(Account(*import, "100"), nullptr);
    EXPECT_EQ(Account(*import, "555"), nullptr);
    // A re-import in another state does nothing.
    zpError err(0);
    import->SetFileInfo(err, ztbFileInfo(), ztbPersistentData::kStateChanging);
    import->UpdateFromFile(err, PathOf(mDir.dir + "tb.txt"), 0);
    // At this point tb.txt holds just account 555. Had the update run, account 100 would have
    // vanished and AMT1 with it.
    EXPECT_EQ(Text(mMain, "AMT1"), "100.10");
}

TEST_F(TrialBalanceImport, AFailedReadKeepsTheChartHeldBefore)
{
    auto import = Start(ThreeAccounts());
    const std::string path = mDir.dir + "bad.txt";
    // Q is neither Y nor N, the account types used in the good files, so reading stops with an
    // error.
    WriteFile(path, Lines({AsciiLine('Q', "1", "x", {"1"})}));
    zpError err(0);
    import->ReadChartOfAccounts(err, PathOf(path), 0, true);
    EXPECT_EQ(err.GetCode(), ktbErrBadAccountType);
    EXPECT_NE(Account(*import, "100"), nullptr);

    // A failed re-import puts the chart back, its links and values as they were, in the changing state.
    LinkAndApply(*import, Line(mMain, "AMT1"), {"100"});
    import->UpdateFromFile(err, PathOf(path), 0);
    EXPECT_EQ(err.GetCode(), ktbErrBadAccountType);
    ASSERT_NE(Account(*import, "100"), nullptr);
    EXPECT_TRUE(Account(*import, "100")->IsLinked());
    EXPECT_EQ(Text(mMain, "AMT1"), "100.10");
    ztbFileInfo info;
    EXPECT_EQ(import->GetFileInfo(info), ztbPersistentData::kStateChanging);
}

// A failed re-import leaves the editing where it was: the current link of the chart put back,
// the itemize switch and the changes not yet applied.
TEST_F(TrialBalanceImport, AFailedReimportKeepsTheCurrentLinkAndPendingChanges)
{
    auto import = Start(ThreeAccounts());
    LinkAndApply(*import, Line(mMain, "AMT1"), {"100"});
    zpError err(0);
    import->ChooseTaxLine(err, Line(mMain, "AMT1"));
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    // Kept as a pointer because the check after the failed update asks for the very same link
    // object, not for an equal one.
    ztbLinkTaxLine* current = import->GetCurrentLink();
    ASSERT_NE(current, nullptr);
    import->AddAccountToCurrentLink(err, Account(*import, "200"));
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    import->SetItemize(true);
    const bool itemize = import->GetItemize();
    const size_t pending = import->GetPendingCount();
    // Makes sure there is something pending; otherwise the comparison at the end could pass as
    // zero against zero.
    ASSERT_GT(pending, 0u);
    const std::string path = mDir.dir + "bad.txt";
    WriteFile(path, Lines({AsciiLine('Q', "1", "x", {"1"})}));
    import->UpdateFromFile(err, PathOf(path), 0);
    EXPECT_EQ(err.GetCode(), ktbErrBadAccountType);
    EXPECT_EQ(import->GetCurrentLink(), current);
    EXPECT_EQ(import->GetItemize(), itemize);
    EXPECT_EQ(import->GetPendingCount(), pending);
}

TEST_F(TrialBalanceImport, CancelUndoesPendingChangesAndTwiceChangesNothingMore)
{
    auto import = Start(ThreeAccounts());
    LinkAndApply(*import, Line(mMain, "AMT1"), {"100"});
    zpError err(0);
    import->ChooseTaxLine(err, Line(mMain, "AMTREV"));
    import->AddAccountToCurrentLink(err, Account(*import, "100"));
    import->AddAccountToCurrentLink(err, Account(*import, "200"));
    ASSERT_TRUE(err.IsOK());
    EXPECT_EQ(import->GetPendingCount(), 3u) << "100 left AMT1 and joined AMTREV, 200 joined";
    import->CancelPendingLinks(err);
    ASSERT_TRUE(err.IsOK());
    // The id of the link to AMT1, put back by the first cancel. It is kept to show that the second
    // cancel changes nothing.
    const uint32_t first = Account(*import, "100")->GetLinkID();
    EXPECT_NE(first, 0u);
    EXPECT_FALSE(Account(*import, "200")->IsLinked());
    // The link that choosing AMTREV had added is gone again.
    EXPECT_EQ(import->GetChartOfAccounts()->GetLinkCount(), 1u);
    import->CancelPendingLinks(err);
    EXPECT_TRUE(err.IsOK());
    EXPECT_EQ(Account(*import, "100")->GetLinkID(), first);
    EXPECT_EQ(import->GetChartOfAccounts()->GetLinkCount(), 1u);
    // One entry after two cancels: account 100 has not been put back into its link twice.
    EXPECT_EQ(import->GetChartOfAccounts()->GetLink(0)->GetAccounts().size(), 1u);
}

TEST_F(TrialBalanceImport, AccountSelections)
{
    auto import = Start(ThreeAccounts());
    LinkAndApply(*import, Line(mMain, "AMT1"), {"100", "200"});
    zpError err(0);
    std::vector<ztbAccount*> list;
    import->GetAccounts(err, ztbImport::kAllAccounts, list);
    // The four lines of the file and the net-income account.
    EXPECT_EQ(list.size(), 5u);
    import->GetAccounts(err, ztbImport::kLinkedAccounts, list);
    EXPECT_EQ(list.size(), 2u);
    import->GetAccounts(err, ztbImport::kUnlinkedAccounts, list);
    // Accounts 300 and 900 and the net-income account.
    EXPECT_EQ(list.size(), 3u);
    import->GetAccounts(err, ztbImport::kCurrentLinkAccounts, list);
    // Applying does not clear the current link, so the two accounts of AMT1 are still selected.
    EXPECT_EQ(list.size(), 2u);
    import->GetAccounts(err, 9, list);
    // 9 is none of the selections. The list is emptied, so it does not keep the two accounts of
    // the call before.
    EXPECT_TRUE(list.empty());
    std::string display, description, amount;
    import->GetAccountDisplay(*Account(*import, "200"), display, description, amount);
    EXPECT_EQ(display + "|" + description + "|" + amount, "200|Second|200.20");
}

TEST_F(TrialBalanceImport, IsImportedValueOnlyForTrialBalanceValues)
{
    auto import = Start(ThreeAccounts());
    LinkAndApply(*import, Line(mMain, "AMT1"), {"100"});
    EXPECT_TRUE(Imported(mMain, "AMT1"));
    Type(mMain, "CALC", "5");
    EXPECT_FALSE(Imported(mMain, "CALC")) << "typed";
    {
        zpError err(0);
        // AMTREV gets a value that is also imported, but under the source tag OTHER. This shows
        // that the test for imported values looks at the source and not merely at whether a value
        // was imported.
        zgiGeneralImport other(mSet.get());
        other.SetSourceTag(gitest::Tag("OTHER"));
        auto* address = new zccFormAddress(err, mMain);
        other.SetFormContext(err, address);
        other.ImportValue(err, new zccValue(err, 11, "9", 0), mMain, zctFormID("AMTREV"), 0);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    EXPECT_FALSE(Imported(mMain, "AMTREV")) << "another source";
    EXPECT_FALSE(Imported(mMain, "NOSUCH")) << "an unknown field";
    zpError err(0);
    EXPECT_FALSE(ztbImport::IsImportedValue(err, nullptr, zctFormID("AMT1"), 0)) << "no form";
}

TEST_F(TrialBalanceImport, EndImportClearsWhatItWroteAndCanRemoveEverything)
{
    auto import = Start(ThreeAccounts());
    LinkAndApply(*import, Line(mMain, "AMT1"), {"100"});
    Type(mMain, "CALC", "5");
    zpError err(0);
    import->EndImport(err, true);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(Text(mMain, "AMT1"), "");
    EXPECT_EQ(Text(mMain, "CALC"), "5.00");
    // Passing true takes the stored data away from both the driver and the form set, and the tag
    // of MAIN goes too. The typed value in CALC is left alone.
    EXPECT_EQ(import->GetPersistentData(), nullptr);
    EXPECT_EQ(mSet->FindPersistentObject(ztbPersistentData::kClassID), nullptr);
    std::string tag;
    ztbTagManager tags(mSet.get());
    EXPECT_FALSE(tags.GetFormTag(err, mMain, tag));
}

TEST_F(TrialBalanceImport, ForgettingAFormDetachesItsLinks)
{
    auto import = Start(ThreeAccounts());
    LinkAndApply(*import, Line(mMain, "AMT1"), {"100"});
    zpError err(0);
    import->ForgetForm(err, mMain);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_FALSE(Account(*import, "100")->IsLinked());
    // The link leaves the chart together with its form; no empty link remains as it does for a
    // field that stops accepting amounts.
    EXPECT_EQ(import->GetChartOfAccounts()->GetLinkCount(), 0u);
}

TEST_F(TrialBalanceImport, ThePersistentDataStoresAndLoadsTheChartEqual)
{
    auto import = Start(ThreeAccounts());
    LinkAndApply(*import, Line(mMain, "AMT1"), {"100", "200"});
    LinkAndApply(*import, Line(mMain, "TAMT", 2), {"300"});
    ztbPersistentData* data = import->GetPersistentData();
    ztbFileInfo info = data->GetFileInfo();
    // 65535 is the largest length two bytes can express, so the name sits right at the upper edge.
    info.name = std::string(65535, 'n');
    // The settings and columns get values that differ from one another, so that a field lost or
    // swapped while storing is noticed.
    info.setting1 = 7;
    info.setting3 = 3;
    info.incomeColumn = 1;
    info.balanceColumn = 2;
    data->SetFileInfo(info);
    const Bytes bytes = StoredBytes(*data);

    // Built without a form set, so what it holds after loading comes from the bytes alone.
    ztbPersistentData loaded;
    ASSERT_TRUE(LoadBytes(loaded, bytes).IsOK());
    EXPECT_EQ(loaded.GetState(), ztbPersistentData::kStateApplied);
    EXPECT_EQ(loaded.GetFileInfo().name, info.name);
    EXPECT_EQ(loaded.GetFileInfo().setting1, 7);
    EXPECT_EQ(loaded.GetFileInfo().setting3, 3u);
    EXPECT_EQ(loaded.GetFileInfo().incomeColumn, 1u);
    EXPECT_EQ(loaded.GetFileInfo().balanceColumn, 2u);
    EXPECT_EQ(loaded.GetFileInfo().time.GetTime(), info.time.GetTime());
    const ztbChartOfAccounts* a = data->GetChart();
    const ztbChartOfAccounts* b = loaded.GetChart();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->GetAccountCount(), b->GetAccountCount());
    for (size_t i = 0; i < a->GetAccountCount(); ++i)
        EXPECT_TRUE(*a->GetAccount(i) == *b->GetAccount(i)) << i;
    ASSERT_EQ(b->GetLinkCount(), 2u);
    EXPECT_EQ(b->GetFormTagCounter(), a->GetFormTagCounter());
    // Of the two links only the one to table field TAMT needed a value tag, so the counter stands
    // at 1.
    EXPECT_EQ(b->GetValueTagCounter(), 1u);
    EXPECT_EQ(b->GetLinkIDCounter(), a->GetLinkIDCounter());
    // After loading, the link has its two accounts again, taken from the loaded chart.
    EXPECT_EQ(b->GetLink(0)->GetAccounts().size(), 2u);
    EXPECT_EQ(b->GetLink(1)->GetRowLabel(), "1");
    EXPECT_TRUE(b->GetLink(1)->GetFormDetail().IsEqual(a->GetLink(1)->GetFormDetail()));

    // Bound to the form set, a loaded link finds its form and row again by the tags.
    b->GetLink(1)->Bind(*std::make_unique<zpError>(0), mSet.get());
    EXPECT_EQ(b->GetLink(1)->GetTaxLine().GetForm(), mMain);
    // The link was made for row 2 and carries the row label "1"; the value tag on the form leads
    // from the label back to the row.
    EXPECT_EQ(b->GetLink(1)->GetTaxLine().GetRow(), 2);
}

TEST_F(TrialBalanceImport, ALinkWithoutItsFormStillNamesItsLineFromTheTemplate)
{
    zpError err(0);
    // The tag matches no form, so the link cannot be tied to one. It still has the form id, the
    // field id and the form set, which is enough to reach the template.
    ztbLinkTaxLine link(err, 9, ztbFormDetail(zctFormID("MULTI"), "no such tag"), zctFormID("M"), "",
                        std::vector<ztbFormDetail>{}, mSet.get());
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    std::string title, text;
    link.GetTexts(err, title, text);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_EQ(link.GetTaxLine().GetForm(), nullptr);
    EXPECT_EQ(text, "Multi");
}

TEST_F(TrialBalanceImport, LoadedAccountsFindTheirLinksByID)
{
    ztbChartOfAccounts chart;
    // The last argument is the link id. Two accounts share 5 and one has 9, and the chart has no
    // link yet, so the first store writes ids that lead nowhere.
    chart.AddAccount(std::make_unique<ztbAccount>("1", 0, "1", "a", "", "", "", "", 5));
    chart.AddAccount(std::make_unique<ztbAccount>("2", 0, "2", "b", "", "", "", "", 9));
    chart.AddAccount(std::make_unique<ztbAccount>("3", 0, "3", "c", "", "", "", "", 5));
    zpError err(0);
    zosOMStream out(err, 64, zosStream::kBinary | zosStream::kOutput);
    chart.Store(err, out);
    out.Flush();
    Bytes noLinks(out.GetTarget()->GetData(), out.GetTarget()->GetData() + out.GetTarget()->GetLength());
    {
        ztbChartOfAccounts loaded;
        zosIMStream in(noLinks.data(), uint32_t(noLinks.size()), zosStream::kBinary | zosStream::kInput);
        loaded.Load(err, in);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        EXPECT_EQ(loaded.GetAccountCount(), 3u);
        EXPECT_EQ(loaded.GetLinkCount(), 0u) << "accounts with an id and no links stay out of every link";
    }
    // Adds a link with id 5 and no form set. Account 2 keeps its id 9, for which there is still no
    // link.
    chart.AddLink(std::make_unique<ztbLinkTaxLine>(err, 5, ztbFormDetail(zctFormID("MAIN"), "1"), zctFormID("AMT1"),
                                                   "", std::vector<ztbFormDetail>{}, nullptr));
    zosOMStream out2(err, 64, zosStream::kBinary | zosStream::kOutput);
    chart.Store(err, out2);
    out2.Flush();
    Bytes withLink(out2.GetTarget()->GetData(), out2.GetTarget()->GetData() + out2.GetTarget()->GetLength());
    ztbChartOfAccounts loaded;
    zosIMStream in(withLink.data(), uint32_t(withLink.size()), zosStream::kBinary | zosStream::kInput);
    loaded.Load(err, in);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    ASSERT_EQ(loaded.GetLinkCount(), 1u);
    const auto& accounts = loaded.GetLink(0)->GetAccounts();
    ASSERT_EQ(accounts.size(), 2u) << "two accounts with one id land in that link in account order";
    EXPECT_EQ(accounts[0]->GetNumber(), "1");
    EXPECT_EQ(accounts[1]->GetNumber(), "3");

    // Another version loads as an empty chart.
    withLink[1] = 11;
    ztbChartOfAccounts other;
    zosIMStream in2(withLink.data(), uint32_t(withLink.size()), zosStream::kBinary | zosStream::kInput);
    other.Load(err, in2);
    // The chart reports no error for another version, whereas ztbPersistentData refuses one with
    // ktbErrBadStoredData.
    EXPECT_TRUE(err.IsOK());
    EXPECT_EQ(other.GetAccountCount(), 0u);
}

TEST_F(TrialBalanceImport, AResetChartHandsItsAccountsAndLinksToTheCaller)
{
    ztbChartOfAccounts chart;
    chart.AddAccount(std::make_unique<ztbAccount>("1", 0, "1", "a", "", "", "", "", 5));
    zpError err(0);
    chart.AddLink(std::make_unique<ztbLinkTaxLine>(err, 5, ztbFormDetail(zctFormID("MAIN"), "1"), zctFormID("AMT1"),
                                                   "", std::vector<ztbFormDetail>{}, nullptr));
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    // The three counters are moved on first, so that the numbers asked for after Reset show
    // whether they went back to their start.
    chart.NextFormTagNumber();
    chart.NextValueTagNumber();
    chart.NextLinkID();
    // Plain pointers to compare with later: the caller is to receive these very objects and not
    // copies.
    const ztbAccount* account = chart.GetAccount(0);
    const ztbLinkTaxLine* link = chart.GetLink(0);
    std::vector<std::unique_ptr<ztbAccount>> accounts;
    std::vector<std::unique_ptr<ztbLinkTaxLine>> links;
    // Ownership passes to the two vectors through unique_ptr, so the accounts and links live on
    // after the chart has let go of them.
    chart.Reset(accounts, links);
    EXPECT_EQ(chart.GetAccountCount(), 0u);
    EXPECT_EQ(chart.GetLinkCount(), 0u);
    // The first number after a reset is 1 again for form tags, value tags and link ids.
    EXPECT_EQ(chart.NextFormTagNumber(), 1u);
    EXPECT_EQ(chart.NextValueTagNumber(), 1u);
    EXPECT_EQ(chart.NextLinkID(), 1u);
    ASSERT_EQ(accounts.size(), 1u);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(accounts[0].get(), account);
    EXPECT_EQ(links[0].get(), link);
}

TEST_F(TrialBalanceImport, StoredDataOfAnotherVersionIsRefused)
{
    ztbPersistentData data;
    Bytes bytes = StoredBytes(data);
    // Changes a byte of the stored version number; the rest of the data stays as it was written.
    bytes[1] = 1;
    ztbPersistentData loaded;
    EXPECT_EQ(LoadBytes(loaded, bytes).GetCode(), ktbErrBadStoredData);
    bytes = StoredBytes(data);
    // Starts again from good bytes and drops the last three. For cut data any error will do, so no
    // particular code is asked for.
    bytes.resize(bytes.size() - 3);
    EXPECT_TRUE(LoadBytes(loaded, bytes).IsError()) << "cut short";
}

TEST_F(TrialBalanceImport, TagsFindFormsAndRowsAndStoreTheirLayout)
{
    zpError err(0);
    ztbTagManager tags(mSet.get());
    // An empty text selects the first form of the id.
    EXPECT_EQ(tags.FindFormByTag(err, zctFormID("MAIN"), "", nullptr), mMain);
    // A form without a tag is found by an empty text but not by a certain one. Once tagged with
    // "7" it answers to "7" and still not to "8".
    EXPECT_EQ(tags.FindFormByTag(err, zctFormID("MAIN"), "7", nullptr), nullptr) << "untagged, no flag 1";
    tags.TagForm(err, mMain, "7");
    EXPECT_EQ(tags.FindFormByTag(err, zctFormID("MAIN"), "7", nullptr), mMain);
    EXPECT_EQ(tags.FindFormByTag(err, zctFormID("MAIN"), "8", nullptr), nullptr);

    // Flag 1: the form answers whatever its tag, and takes the new tag on.
    zccValueForm* multi = Top("MULTI", 1);
    tags.TagForm(err, multi, "1");
    EXPECT_EQ(tags.FindFormByTag(err, zctFormID("MULTI"), "5", nullptr), multi);
    std::string text;
    // Although the search for "5" gave the form that tag as well, GetFormTag returns the first
    // one.
    EXPECT_TRUE(tags.GetFormTag(err, multi, text));
    EXPECT_EQ(text, "1") << "the first tag still answers";
    EXPECT_EQ(tags.FindFormByTag(err, zctFormID("MULTI"), "5", nullptr), multi);

    // A value tag with an empty text is no row's tag, but an empty text finds it by its row.
    tags.TagValue(err, mMain, zctFormID("TAMT"), 4, "");
    EXPECT_FALSE(tags.GetValueTag(err, mMain, zctFormID("TAMT"), 4, text));
    zctFormID field;
    uint16_t row = 0;
    EXPECT_TRUE(tags.FindRowByValueTag(err, mMain, "", field, row));
    // The row given to TagValue comes back, although the tag has no text.
    EXPECT_EQ(row, 4);
    EXPECT_TRUE(err.IsOK());
    tags.TagValue(err, mMain, zctFormID("NOSUCH"), 1, "x");
    // Tagging a field that the form lacks is an error, unlike the questions about such fields,
    // which just answer false.
    EXPECT_EQ(err.GetCode(), ktbErrUnknownField);

    // Layouts: version 1, length, text; the mark two bytes.
    ztbPersistentFormTag formTag;
    formTag.SetText("12");
    EXPECT_EQ(StoredBytes(formTag), (Bytes{0, 1, 0, 2, '1', '2'}));
    ztbPersistentValueTag empty;
    // Without text the length is zero and no characters follow, which makes four bytes.
    EXPECT_EQ(StoredBytes(empty), (Bytes{0, 1, 0, 0}));
    ztbPersistentValueTag loaded;
    EXPECT_TRUE(LoadBytes(loaded, Bytes{0, 1, 0, 3, 'a', 'b', 'c'}).IsOK());
    EXPECT_EQ(loaded.GetText(), "abc");
    // The length says nine characters and one is there. The load has to fail and not return a
    // shorter text.
    EXPECT_TRUE(LoadBytes(loaded, Bytes{0, 1, 0, 9, 'a'}).IsError()) << "a length beyond the data";
    ztbReverseSignPersistentData mark;
    EXPECT_EQ(StoredBytes(mark).size(), 2u);
}

TEST_F(TrialBalanceImport, RemovingAllTagsLeavesNone)
{
    zpError err(0);
    ztbTagManager tags(mSet.get());
    tags.TagForm(err, mMain, "1");
    tags.TagValue(err, mMain, zctFormID("TAMT"), 1, "2");
    // Takes away both kinds of tag, those on forms and those on table rows.
    tags.RemoveAllTags(err);
    ASSERT_TRUE(err.IsOK());
    std::string text;
    EXPECT_FALSE(tags.GetFormTag(err, mMain, text));
    EXPECT_FALSE(tags.GetValueTag(err, mMain, zctFormID("TAMT"), 1, text));
}

}  // namespace

namespace {

TEST_F(TrialBalanceImport, ForgettingATableRowDetachesTheLinkOfThatRow)
{
    auto import = Start(ThreeAccounts());
    LinkAndApply(*import, Line(mMain, "TAMT", 3), {"200"});
    LinkAndApply(*import, Line(mMain, "AMT1"), {"100"});
    zpError err(0);
    import->ForgetTableRow(err, mMain, 1, 2);
    EXPECT_TRUE(Account(*import, "200")->IsLinked()) << "another row";
    import->ForgetTableRow(err, mMain, 1, 3);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    // The last argument is the row: the call with 2 changed nothing, and the one with 3 freed
    // account 200 and removed its link. The link to AMT1 on the same form is not touched.
    EXPECT_FALSE(Account(*import, "200")->IsLinked());
    EXPECT_TRUE(Account(*import, "100")->IsLinked());
    EXPECT_EQ(import->GetChartOfAccounts()->GetLinkCount(), 1u);
}

TEST_F(TrialBalanceImport, FormFunctionsAnswerForTablesAndRows)
{
    zpError err(0);
    EXPECT_EQ(ztbGetTableRowCount(err, mMain, zctFormID("TAMT")), 5);
    // A field outside tables has no rows and gives 0, which is not an error. The check near the
    // end confirms that these questions leave err clean.
    EXPECT_EQ(ztbGetTableRowCount(err, mMain, zctFormID("AMT1")), 0);
    EXPECT_FALSE(ztbIsTableField(err, mMain, zctFormID("NOSUCH")));
    EXPECT_TRUE(ztbIsEmptyValue(err, mMain, zctFormID("AMT1"), 0));
    Type(mMain, "AMT1", "5");
    EXPECT_FALSE(ztbIsEmptyValue(err, mMain, zctFormID("AMT1"), 0));
    // The comparison uses the value's formatted text, so a typed "5" equals "5.00".
    EXPECT_TRUE(ztbValueEquals(err, mMain, zctFormID("AMT1"), 0, "5.00"));
    uint16_t row = 0;
    EXPECT_TRUE(ztbFindFreeRow(err, mMain, zctFormID("TAMT"), row));
    // No row of TAMT has been filled in this test, so the first one is free, and rows count from
    // 1.
    EXPECT_EQ(row, 1);
    EXPECT_FALSE(ztbFindFreeRow(err, mMain, zctFormID("AMT1"), row)) << "no table";
    EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_FALSE(ztbIsRepeatingForm(mMain));
}

// An object that keeps the form it hangs on.
class KeepsItsForm : public zccPersistentBase, public zccRemovalGuard {
public:
    // Passing the form to the base constructor is what hangs the object on it.
    KeepsItsForm(zpError& rError, zccFormBase* form) : zccPersistentBase(rError, form) {}
    // Says no through the removal guard, and that is the answer ztbIsRemovableForm has to respect.
    bool AllowsRemoval() const override { return false; }
};

TEST_F(TrialBalanceImport, AnEmptyItemizationFormIsRemovableUnlessTheLeadOrKeptByAnObject)
{
    zpError err(0);
    zctForm* itemTemplate = mSet->GetFormSetTemplate()->FindForm(zctFormID("ITEM"));
    ASSERT_NE(itemTemplate, nullptr);
    // Creates the itemization form of ITEMZ directly, without an import, so it has no entries.
    zccForm* items =
        mMain->CreateChildForm(err, zctFormID("ITEM"), 0, FieldOf(mMain, "ITEMZ"), 0, itemTemplate, 0);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    ASSERT_NE(items, nullptr);
    EXPECT_TRUE(ztbIsRemovableForm(err, items));
    EXPECT_FALSE(ztbIsRemovableForm(err, mMain)) << "neither repeating nor an itemization, and it has a child";

    auto* keeper = new KeepsItsForm(err, items);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    EXPECT_FALSE(ztbIsRemovableForm(err, items)) << "an object on the form keeps it";
    // Deleting the object takes it off the form again, and the form becomes removable as before.
    delete keeper;
    EXPECT_TRUE(ztbIsRemovableForm(err, items));

    // The flag is set last because nothing in the test takes it away again.
    items->OrStateFlags(zccFormBase::kLeadFormFlag);
    EXPECT_FALSE(ztbIsRemovableForm(err, items)) << "the lead form stays";
    EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
}

}  // namespace

namespace {

// Adds what loading an entity from bytes needs: a factory that creates form sets for reading.
class TrialBalanceStore : public TrialBalanceImport {
protected:
    void SetUp() override
    {
        TrialBalanceImport::SetUp();
        // The factory is static, so the one in use before is remembered and put back in TearDown.
        // Otherwise later tests would go on with the reading factory.
        mFactory = zccEntity::SetFormSetFactory(&zccValueFormSet::CreateForReading);
    }
    void TearDown() override
    {
        zccEntity::SetFormSetFactory(mFactory);
        TrialBalanceImport::TearDown();
    }
    zccEntity::FormSetFactory mFactory = nullptr;
};

TEST_F(TrialBalanceStore, TheClassesAreRegisteredByName)
{
    for (const char* name :
         {"ztbPersistentFormTag", "ztbPersistentValueTag", "ztbPersistentData", "ztbReverseSignPersistentData"}) {
        zpError err(0);
        // Made from the name alone, with no form to hang on, so the unique_ptr frees it.
        std::unique_ptr<zccPersistentBase> made(
            CreatePersistentObject(err, name, nullptr, nullptr, nullptr, 0, 0, 0, 0));
        ASSERT_NE(made, nullptr) << name;
        EXPECT_STREQ(made->GetClassRecord()->GetName(), name);
    }
}

TEST_F(TrialBalanceStore, LinksSurviveTheEntityFileAndARereadRefillsTheSameFields)
{
    {
        // The inner scope ends the driver before the entity is stored. What the second driver
        // finds later must therefore have been kept with the form set.
        auto import = Start(ThreeAccounts());
        LinkAndApply(*import, Line(mMain, "AMT1"), {"100", "200"});
        LinkAndApply(*import, Line(mMain, "TAMT", 3), {"300"});
        zpError err(0);
        // The mark is set without applying again, so it first shows in the values when the newer
        // balance is read.
        new ztbReverseSignPersistentData(err, mMain, FieldOf(mMain, "AMT1"), 0);
        ASSERT_TRUE(err.IsOK());
    }
    zpError err(0);
    zosOMStream out(err, 256, zosStream::kBinary | zosStream::kOutput);
    mEntity->Store(err, out, nullptr, 1, 0, nullptr, nullptr, 0);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    out.Flush();
    // The bytes are copied out here and outlive both the input stream and the entity it is
    // attached to.
    Bytes bytes(out.GetTarget()->GetData(), out.GetTarget()->GetData() + out.GetTarget()->GetLength());

    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zccEntity loaded(err, mEntities.get(), nullptr);
    // The stream is attached first, then the form sets are loaded from it and after them the
    // persistent objects.
    loaded.AttachStream(err, &in);
    loaded.LoadFormSets(err, nullptr, nullptr, 0, 0, 0);
    loaded.LoadPersistentObjects(err, nullptr);
    ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    ASSERT_EQ(loaded.GetFormSetCount(), 1);
    auto* set = dynamic_cast<zccFormSet*>(loaded.GetFormSetAt(0));
    ASSERT_NE(set, nullptr);
    auto* main = static_cast<zccForm*>(set->FindFormByFormID(zctFormID("MAIN")));
    ASSERT_NE(main, nullptr);
    {
        // A new driver on the loaded form set picks up the stored chart and file info by itself;
        // no file is read for the checks that follow.
        ztbImport import(err, set);
        ASSERT_NE(import.GetChartOfAccounts(), nullptr);
        ztbFileInfo info;
        EXPECT_EQ(import.GetFileInfo(info), ztbPersistentData::kStateApplied);
        EXPECT_EQ(info.name, "tb.txt");
        EXPECT_EQ(import.GetChartOfAccounts()->GetAccountCount(), 5u);
        EXPECT_EQ(import.GetChartOfAccounts()->GetLinkCount(), 2u);
        EXPECT_TRUE(ztbImport::IsImportedValue(err, main, zctFormID("AMT1"), 0));
        EXPECT_TRUE(ztbTaxLine(set, main, FieldOf(main, "AMT1"), 0).IsSignReversed());

        // A newer balance refills the fields the links name, by their tags.
        const std::string path = mDir.dir + "newer.txt";
        WriteFile(path, Lines({AsciiLine('Y', "100", "First", {"1"}), AsciiLine('Y', "200", "Second", {"2"}),
                               AsciiLine('Y', "300", "Third", {"4.5"})}));
        import.UpdateFromFile(err, PathOf(path), 0);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        // 1 and 2 make 3, and the stored mark reverses it.
        EXPECT_EQ(ValueText(main, "AMT1"), "-3.00");
        // Account 300 had no readable amount in the first file. Its link still leads to row 3 of
        // the table, which now gets 4.5.
        EXPECT_EQ(ValueText(main, "TAMT", 3), "4.50");
    }
    // Comes after the inner scope, so the driver working on this form set is gone before the set
    // is deleted.
    fvtest::DeleteFormSets(&loaded);
}

}  // namespace
