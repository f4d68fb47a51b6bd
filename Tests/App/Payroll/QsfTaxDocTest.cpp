/*
 * Checks the payroll tax document and the application calls that work on it, from single fields up
 * to importing, storing and showing whole form sets. The document tests fill a form set in a
 * callback, open it as a document and then read results back through the document's own field
 * calls. Flags given to ShowForms stay in force for the rest of a test, so the order of calls
 * matters. The forms-in-use iterator also keeps its flags in static state, which outlives the
 * iterator that set them. The conversion list is tested on raw streams, without a document.
 */
#include "App/Payroll/QsfTaxDoc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "App/Payroll/QsfDialogView.h"
#include "App/Payroll/QsfFormsInUse.h"
#include "App/Payroll/QsfPreferences.h"
#include "Platform/Win32/Win32Profile.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Src/High/SS/EFConv/efEntCvL.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/App/FormsPrint/formsPrintFixture.h"
#include "Tests/App/Payroll/payrollDataFixture.h"

namespace {

using fvtest::PayrollDataTest;

// Adds a checked field read and a builder for line rows to the payroll data fixture.
class PayrollDocumentTest : public PayrollDataTest {
protected:
    // Fails the test on any error code, so it suits only reads that are expected to go through,
    // including those of a form that is not there.
    std::string Read(zQsfTaxDoc* document, const char* form, const char* field, int32_t row = 0)
    {
        zpError error(0);
        // The marker separates two outcomes: an empty field overwrites it with an empty text,
        // while a missing form leaves it standing.
        zpString text("<untouched>");
        document->GetFieldValue(error, text, form, field, row);
        EXPECT_EQ(error.GetCode(), 0) << form << " " << field;
        return text.GetText();
    }
    // A summary worksheet with the line rows {key, original key, amount, data name}.
    zQsfTaxDoc* WithLines(const std::vector<std::vector<const char*>>& lines)
    {
        return OpenPayroll([&](zccFormSet* set) {
            zccForm* sum = AddForm(set, "SUMWKSER");
            for (size_t i = 0; i < lines.size(); ++i) {
                // Table rows count from 1; row 0 addresses a field outside a table.
                const uint16_t row = static_cast<uint16_t>(i + 1);
                // In the order of the columns in lines, each of which must have four entries. An
                // empty entry is not set at all, so the field stays without data.
                const char* ids[] = {"KEYLID", "ORIGLID", "TABLAMT", "DATANAM"};
                for (int c = 0; c < 4; ++c)
                    if (*lines[i][c] != '\0')
                        Set(sum, ids[c], lines[i][c], row);
            }
        });
    }
};

TEST_F(PayrollDocumentTest, FieldOperationsByFormFieldAndRow)
{
    zQsfTaxDoc* document = OpenPayroll([](zccFormSet* set) {
        zccForm* sum = AddForm(set, "SUMWKSER");
        Set(sum, "EIN", "12-3456789");
        Set(sum, "EMPID", "E1", 1);
        Set(sum, "EMPID", "E2", 2);
    });
    EXPECT_EQ(Read(document, "SUMWKSER", "EIN"), "12-3456789");
    EXPECT_EQ(Read(document, "SUMWKSER", "EMPID", 2), "E2");
    // The column was never filled, yet the marker is replaced: the row exists and its field is
    // simply empty.
    EXPECT_EQ(Read(document, "SUMWKSER", "RD", 1), "");
    zpError error(0);
    // CHOSEN has no value so far. The count is that of the table it shares with EMPID, whose two
    // rows were filled above.
    EXPECT_EQ(document->GetTableRowCount(error, "SUMWKSER", "CHOSEN"), 2);
    EXPECT_EQ(document->GetTableRowCount(error, "SUMWKSER", "EIN"), 0);  // in no table
    // Clearing a column empties it in every row.
    document->SetFieldValue(error, "1", "SUMWKSER", "CHOSEN", 1);
    document->SetFieldValue(error, "1", "SUMWKSER", "CHOSEN", 2);
    EXPECT_EQ(Read(document, "SUMWKSER", "CHOSEN", 2), "1");
    EXPECT_TRUE(document->ClearColumn(error, "SUMWKSER", "CHOSEN").IsOK()) << error.GetCode();
    EXPECT_EQ(Read(document, "SUMWKSER", "CHOSEN", 1), "");
    EXPECT_EQ(Read(document, "SUMWKSER", "CHOSEN", 2), "");
    // Another column of the same table keeps its values, so clearing does not remove rows.
    EXPECT_EQ(Read(document, "SUMWKSER", "EMPID", 2), "E2");
    // A separate error object, since the check further down expects the shared one to be still at
    // 0.
    zpError unknown(0);
    // ClearColumn returns the field-not-found code, while SetFieldValue throws it.
    EXPECT_EQ(document->ClearColumn(unknown, "SUMWKSER", "NOSUCH").GetCode(), 213);
    // A missing form: the text untouched, nothing written, no rows.
    EXPECT_EQ(Read(document, "W3TRANS", "TOTAL"), "<untouched>");
    document->SetFieldValue(error, "1", "W3TRANS", "TOTAL", 0);
    EXPECT_EQ(document->GetTableRowCount(error, "W3TRANS", "TOTAL"), 0);
    EXPECT_EQ(error.GetCode(), 0);
    // An unknown field throws the field-not-found error.
    try {
        document->SetFieldValue(error, "1", "SUMWKSER", "NOFIELD", 0);
        // Reached only if the call did not throw; without it the test would pass silently.
        ADD_FAILURE() << "no error";
    } catch (const zpExceptionBase& e) {
        EXPECT_EQ(e.GetErrorCode(), 213u);
    }
}

TEST_F(PayrollDocumentTest, LineTotalsText)
{
    // One row for each rule: the amount 1,234.00 loses its comma, a row without a key uses the
    // original key B2, and a row without an amount keeps its place empty, giving C3~~Z.
    WithLines({{"A1", "", "1,234.00", "X"}, {"", "B2", "5", "Y"}, {"C3", "", "", "Z"}});
    // Old content must be replaced, not added to.
    zpString totals("old");
    ASSERT_TRUE(app->BuildLineTotals(totals));
    EXPECT_STREQ(totals.GetText(), "A1~1234.00~X|B2~5~Y|C3~~Z");
}

TEST_F(PayrollDocumentTest, NoLineRowsGiveFalseAndAnEmptyText)
{
    zpString totals("old");
    // Has to come before the document is opened, as it checks the answer without one.
    EXPECT_FALSE(app->BuildLineTotals(totals));  // no document
    WithLines({});
    EXPECT_FALSE(app->BuildLineTotals(totals));
    // With a document but no rows the earlier text is cleared as well, so a caller cannot pass on
    // stale totals.
    EXPECT_STREQ(totals.GetText(), "");
}

TEST_F(PayrollDocumentTest, TheLastRangeRowDecidesTheLastNameRange)
{
    // A range row has 9999 as its TITTID and two letters in ACCTNO, from and to. In the first case
    // BM comes first but DK is the last such row, giving D to K. In the second the last one, ABC,
    // has three letters, so the range falls back to A to Z with no return to BM. The third has no
    // range row.
    const struct {
        std::vector<std::pair<const char*, const char*>> rows;  // TITTID, ACCTNO
        const char* from;
        const char* to;
        uint8_t has;
    } cases[] = {
        {{{"1", "QQ"}, {"9999", "BM"}, {"2", ""}, {"9999", "DK"}}, "D", "K", 1},
        {{{"9999", "BM"}, {"9999", "ABC"}}, "A", "Z", 0},
        {{{"1", "QQ"}}, "A", "Z", 0},
    };
    for (const auto& c : cases) {
        OpenPayroll([&](zccFormSet* set) {
            zccForm* sum = AddForm(set, "SUMWKSER");
            for (size_t i = 0; i < c.rows.size(); ++i) {
                Set(sum, "TITTID", c.rows[i].first, static_cast<uint16_t>(i + 1));
                if (*c.rows[i].second != '\0')
                    Set(sum, "ACCTNO", c.rows[i].second, static_cast<uint16_t>(i + 1));
            }
        });
        // The application is the same for all cases, so this call must also reset what the
        // previous one left: after D to K the second case expects A to Z again.
        app->LoadEmployeeRange();
        EXPECT_STREQ(app->GetLastNameRangeFrom(), c.from);
        EXPECT_STREQ(app->GetLastNameRangeTo(), c.to);
        EXPECT_EQ(app->HasEmployeeRange(), c.has);
    }
}

TEST_F(PayrollDocumentTest, SummaryFlags)
{
    zQsfTaxDoc* document = OpenPayroll([](zccFormSet* set) { AddForm(set, "SUMWKSER"); });
    ASSERT_TRUE(app->SetSummaryFlags(true));
    EXPECT_EQ(Read(document, "SUMWKSER", "W2TOTT"), "X");
    EXPECT_EQ(Read(document, "SUMWKSER", "EFYES"), "X");
    ASSERT_TRUE(app->SetSummaryFlags(false));
    // Compared with the tick alone, so this check does not depend on how an unset switch reads.
    EXPECT_NE(Read(document, "SUMWKSER", "W2TOTT"), "X");
    // In e-file mode "EFYES" stays as it is.
    (void)app->ShowForms("W2", 1, 1, 0, 0, 1, 0, 0, 0, 0, "");
    zpError error(0);
    // Ticked by hand, because a call that wrongly cleared the field would not show on one already
    // empty.
    document->SetFieldValue(error, "X", "SUMWKSER", "EFYES", 0);
    ASSERT_TRUE(app->SetSummaryFlags(false));
    EXPECT_EQ(Read(document, "SUMWKSER", "EFYES"), "X");
    // A worksheet without "W2TOTT" answers false.
    OpenPayroll([](zccFormSet* set) { AddForm(set, "SUMWKSER"); }, fvtest::kOldPayrollSet);
    EXPECT_FALSE(app->SetSummaryFlags(true));
}

TEST_F(PayrollDocumentTest, PreferenceSectionsAndValues)
{
    // The managers work on this same file, so the test can plant values of its own in it below.
    const std::string profile = Framework("Formov.ini");
    auto open = [&](const char* ein) {
        OpenPayroll([&](zccFormSet* set) {
            zccForm* sum = AddForm(set, "SUMWKSER");
            if (ein != nullptr)
                Set(sum, "EIN", ein);
        });
    };
    open("12-3456789");
    {
        QsfPreferences::zPdfAutosavePreferencesManager manager(app.get());
        // The section is the company identifier, a hyphen and the last four characters of the EIN.
        // No identifier has been given yet, so the stand-by name takes its place: 12-3456789
        // yields the ending 6789.
        EXPECT_STREQ(manager.GetSection().GetText(), "COMPANYGUIDNOTFOUND-6789");
        EXPECT_TRUE(manager.GetValue());  // a missing key reads as true
        zpError saved(0);
        // Writes the profile at once; the next block relies on it.
        manager.SetValue(saved, false);
        EXPECT_EQ(saved.GetCode(), 0);
    }
    {
        // A second manager, so the false it returns was read from the file and not remembered by
        // the first.
        QsfPreferences::zPdfAutosavePreferencesManager manager(app.get());
        EXPECT_FALSE(manager.GetValue());
        EXPECT_STREQ(manager.GetKey().GetText(), "_PdfAutosave");  // no current form
    }
    // Only exact "Y" and "N" count.
    for (const char* stored : {"y", "Yes"}) {
        // Overwrites the stored "N". If the value were matched loosely or not read again, the
        // result would not go back to the default, true.
        WritePrivateProfileStringA("COMPANYGUIDNOTFOUND-6789", "_PdfAutosave", stored, profile.c_str());
        QsfPreferences::zPdfAutosavePreferencesManager manager(app.get());
        EXPECT_TRUE(manager.GetValue()) << stored;
    }
    // The company identifier names the section; two years use two keys.
    (void)app->ShowForms("W2", 1, 1, 0, 0, 0, 0, 0, 0, 0, "ABC");
    {
        // The other manager shares the rule for sections and differs in its key.
        QsfPreferences::OnlineW2PreferenceManager manager(app.get());
        EXPECT_STREQ(manager.GetSection().GetText(), "ABC-6789");
        EXPECT_STREQ(manager.GetKey().GetText(), "OptOutChoiceFor0");
    }
    // An EIN of four characters: 200, the section without a company, the value true.
    (void)app->ShowForms("W2", 1, 1, 0, 0, 0, 0, 0, 0, 0, "");
    // An EIN has to be longer than the four characters taken from its end, so this one is refused
    // although it would supply them.
    open("6789");
    QsfPreferences::zPdfAutosavePreferencesManager shortEin(app.get());
    // The constructor does not throw; the failure is kept and asked for here. The manager stays
    // usable and answers with the default.
    EXPECT_EQ(shortEin.GetInitResult().GetCode(), 200);
    EXPECT_STREQ(shortEin.GetSection().GetText(), "COMPANYGUIDNOTFOUND");
    EXPECT_TRUE(shortEin.GetValue());
}

TEST_F(PayrollDocumentTest, ReviewedEmployeeAndStep)
{
    zQsfTaxDoc* document = OpenPayroll([](zccFormSet* set) {
        zccForm* sum = AddForm(set, "SUMWKSER");
        Set(sum, "EMPID", "E1", 1);
        Set(sum, "EMPID", "E22", 2);
        zccForm* worksheet = AddForm(set, "WW2W");
        // Links the worksheet to row 2 of the summary, the one whose EMPID is E22.
        Set(worksheet, "HEEID", "E22");
        Set(worksheet, "STEP", "3");
    });
    (void)app->ShowForms("W2INTRV1", 1, 1, 0, 0, 0, 0, 0, 0, 0, "");
    auto* worksheet = document->FindDocumentForm("WW2W");
    // The document's own lookup may find nothing, so the form is then searched for in the active
    // form set.
    if (worksheet == nullptr) {
        auto* set = dynamic_cast<zccFormSet*>(document->GetActiveFormSet());
        for (uint16_t i = 0; i < set->GetFormCount() && worksheet == nullptr; ++i)
            if (set->GetFormAt(i)->GetFormID() == zctFormID("WW2W"))
                worksheet = dynamic_cast<zccForm*>(set->GetFormAt(i));
    }
    ASSERT_NE(worksheet, nullptr);
    zpError error(0);
    // Looks up the employee by identifier, not by position: RD is set in row 2 and row 1 stays
    // empty.
    document->MarkEmployeeReviewed(worksheet, error);
    EXPECT_EQ(Read(document, "SUMWKSER", "RD", 1), "");
    EXPECT_EQ(Read(document, "SUMWKSER", "RD", 2), "1");
    document->ShowStep(worksheet);
    // The worksheet's step 3 appears as 1043 in the document's numbering.
    EXPECT_EQ(document->GetStep(), 1043u);
}

TEST_F(PayrollDocumentTest, StoreForSubmissionFillsTheConversionList)
{
    zQsfTaxDoc* document = OpenPayroll([](zccFormSet* set) { AddForm(set, "SUMWKSER"); });
    // StoreForSubmission allocates the block and the caller releases it with free, not delete.
    void* data = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(document->StoreForSubmission(data, size));
    ASSERT_NE(data, nullptr);
    // The stored entity carries the list with the form set's name.
    zpError error(0);
    // A fresh entity, so whatever is found in it must have come through the stored bytes.
    zccEntity loaded(error, app->GetEntityList(), nullptr);
    VKREntity wrapper(&loaded);
    wrapper.Load(data, size);
    // The block can go as soon as Load returns; the entity is searched afterwards.
    std::free(data);
    // The list is stored in the entity under the number 2301. The cast gives null if nothing is
    // there or if the object has another type.
    auto* list = dynamic_cast<zefEntityConversionList*>(loaded.FindPersistentObject(2301));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetList(), (std::vector<std::string>{fvtest::kPayrollSet}));
}

TEST(ConversionList, StoresAndLoadsItsNames)
{
    zefRegisterEntityConversionListClass();
    zefEntityConversionList list;
    zpError error(0);
    list.Add(error, "IRS1040");
    list.Add(error, "CA540");
    zosOMStream out(error, 256, zosStream::kBinary | zosStream::kOutput);
    zosOMStream base(error, 256, zosStream::kBinary | zosStream::kOutput);
    // Stored through the base class alone, to learn how many bytes the base part takes. The
    // qualified call below bypasses the virtual one.
    zefEntityConversionList empty;
    ASSERT_EQ(static_cast<zccPersistentBase&>(empty).zccPersistentBase::Store(base).GetCode(), 0);
    ASSERT_EQ(list.Store(out).GetCode(), 0);
    // Both streams buffer, so their targets are complete only after the flush.
    out.Flush();
    base.Flush();
    const zosExpandableBuffer* all = out.GetTarget();
    const uint32_t skip = base.GetTarget()->GetLength();
    const std::string tail(reinterpret_cast<const char*>(all->GetData()) + skip, all->GetLength() - skip);
    // Two-byte numbers, high byte first: version 1, count 2, then a length before each name. That
    // makes 2 + 2 + 2 + 7 + 2 + 5 = 20 bytes. The length is passed because of the zero bytes, and
    // the literal is split so that the C and A of CA540 are not read as part of the hex escape.
    EXPECT_EQ(tail, std::string("\x00\x01\x00\x02\x00\x07IRS1040\x00\x05" "CA540", 20));

    // In order: an empty list; version 2, which is not kept and whose names are ignored without an
    // error; a zero-length name, which is skipped; a name of 16 characters, which is refused; and
    // a body that ends inside the second length, where the name already read stays.
    const struct {
        std::string body;
        uint16_t keep;
        std::vector<std::string> names;
        Error_t_t code;
    } cases[] = {
        {std::string("\x00\x01\x00\x00", 4), 1, {}, 0},
        {std::string("\x00\x02\x00\x01\x00\x01X", 7), 0, {}, 0},
        {std::string("\x00\x01\x00\x02\x00\x00\x00\x02" "AB", 10), 1, {"AB"}, 0},
        {std::string("\x00\x01\x00\x01\x00\x10" "0123456789ABCDEF", 22), 1, {}, 120},
        {std::string("\x00\x01\x00\x02\x00\x02" "AB\x00", 9), 1, {"AB"}, 146},
    };
    // Load reads the base part first, so each body needs these bytes in front of it.
    const std::string head(reinterpret_cast<const char*>(base.GetTarget()->GetData()), skip);
    for (const auto& c : cases) {
        std::string bytes = head + c.body;
        zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
        zefEntityConversionList loaded;
        // Must be gone after each load, the failing ones included: Load empties the list before it
        // reads.
        loaded.Add(error, "OLD");
        // Neither 0 nor 1, so a match proves that Load set it.
        uint16_t keep = 7;
        const zpError result = loaded.Load(in, keep);
        EXPECT_EQ(keep, c.keep);
        EXPECT_EQ(loaded.GetList(), c.names);
        // Codes in the table are used only to tell success from failure; the exact number is not
        // compared.
        if (c.code == 0)
            EXPECT_EQ(result.GetCode(), 0);
        else
            EXPECT_NE(result.GetCode(), 0);
    }
}

} // namespace

namespace {

using fvtest::PayrollDataTest;

// Builds a form set with a known mix of stops and other forms, and steps through it with the
// forms-in-use iterator.
class FormsInUseTest : public PayrollDataTest {
protected:
    // Returns null when the active form set has no form with that id.
    static zccForm* Find(zQsfTaxDoc* document, const char* id)
    {
        auto* set = dynamic_cast<zccFormSet*>(document->GetActiveFormSet());
        for (uint16_t i = 0; i < set->GetFormCount(); ++i)
            if (set->GetFormAt(i)->GetFormID() == zctFormID(id))
                return dynamic_cast<zccForm*>(set->GetFormAt(i));
        return nullptr;
    }
    // A form becomes a stop by holding data. That leaves W2INTRV1, W3TRANS and FILINSFD; HIDDEN
    // has data too but is excluded by its template.
    zQsfTaxDoc* ThreeStops()
    {
        return OpenPayroll([](zccFormSet* set) {
            AddForm(set, "SUMWKSER");  // no data
            Set(AddForm(set, "W2INTRV1"), "NAME", "Pat");
            AddForm(set, "WW2W");  // no data: no stop
            Set(AddForm(set, "W3TRANS"), "TOTAL", "7");
            Set(AddForm(set, "FILINSFD"), "TEXT", "read me");
            Set(AddForm(set, "HIDDEN"), "TEXT", "never a stop");
        });
    }
    std::string StepFrom(zQsfTaxDoc* document, zccForm* form, bool forward, bool include = false)
    {
        zpError made(0);
        // A new iterator for each step, so the position comes only from the form passed in. The
        // include flag lets the summary worksheet count as a stop.
        zFIUIterator iterator(made, document, include);
        EXPECT_EQ(made.GetCode(), 0);
        zccForm* reached = iterator.Step(form, forward);
        if (reached == nullptr)
            return "(none)";
        // Form ids are eight characters filled up with blanks, plus one place for the final zero.
        // The text is cut at the first blank, so W3TRANS loses its filler, while SUMWKSER has none
        // and stays whole.
        char text[9] = {};
        reached->GetFormID().GetText(text);
        std::string id(text);
        return id.substr(0, id.find(' '));
    }
};

TEST_F(FormsInUseTest, StopsWrapAndANonStopStillMovesOn)
{
    zQsfTaxDoc* document = ThreeStops();
    zccForm* interview = Find(document, "W2INTRV1");
    zccForm* transmittal = Find(document, "W3TRANS");
    zccForm* instructions = Find(document, "FILINSFD");
    ASSERT_NE(interview, nullptr);
    // The active order of the set decides; collect the stops forward from the first.
    const std::string first = StepFrom(document, nullptr, true);
    std::vector<std::string> order{first};
    zccForm* at = Find(document, first.c_str());
    // Three steps after the first stop give four entries, the last of which must be the first stop
    // again.
    for (int i = 0; i < 3; ++i) {
        order.push_back(StepFrom(document, at, true));
        at = Find(document, order.back().c_str());
    }
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[3], order[0]);  // three stops, then round again
    // Compared as a set, because the order of the stops belongs to the form set and is not fixed
    // here.
    std::set<std::string> stops(order.begin(), order.begin() + 3);
    EXPECT_EQ(stops, (std::set<std::string>{"W2INTRV1", "W3TRANS", "FILINSFD"}));
    // Previous from the first stop wraps to the last.
    zccForm* firstForm = Find(document, order[0].c_str());
    // Stepping back uses the same ring: from the first stop it reaches the third.
    EXPECT_EQ(StepFrom(document, firstForm, false), order[2]);
    EXPECT_TRUE(document->IsFirstFormInUse(firstForm));
    EXPECT_TRUE(document->IsLastFormInUse(Find(document, order[2].c_str())));
    EXPECT_FALSE(document->IsLastFormInUse(firstForm));
    (void)interview;
    (void)transmittal;
    (void)instructions;
    // The started flag is set again after every step.
    EXPECT_EQ(zFIUIterator::GetStartedFlag(), 1);
}

TEST_F(FormsInUseTest, TheSummaryWorksheetIsAStopOnlyWithTheIncludeFlag)
{
    zQsfTaxDoc* document = ThreeStops();
    zccForm* summary = Find(document, "SUMWKSER");
    ASSERT_NE(summary, nullptr);
    EXPECT_FALSE(IsFormInUse(summary));
    EXPECT_TRUE(IsSummaryWorksheetForm(summary));
    // Template bit 0x4000 is never a stop, even with data.
    EXPECT_FALSE(IsFormInUse(Find(document, "HIDDEN")));
    EXPECT_TRUE(IsFormInUse(Find(document, "W3TRANS")));
    std::set<std::string> with;
    zccForm* at = nullptr;
    // Each round steps twice from the same form, once to record the id and once to find the form
    // to go on from. With the summary there are four stops, so six rounds pass all of them.
    for (int i = 0; i < 6; ++i) {
        with.insert(StepFrom(document, at, true, true));
        at = Find(document, StepFrom(document, at, true, true).c_str());
    }
    EXPECT_EQ(with.count("SUMWKSER"), 1u);
    EXPECT_EQ(with.count("HIDDEN"), 0u);
    // Static, so it still holds the value of the last iterator, which was made with the flag.
    EXPECT_EQ(zFIUIterator::GetIncludeFlag(), 1);
}

TEST_F(FormsInUseTest, ANonStopCurrentFormStillMovesToTheNextStop)
{
    zQsfTaxDoc* document = ThreeStops();
    // Active (it holds data) but never a stop.
    zccForm* hidden = Find(document, "HIDDEN");
    ASSERT_NE(hidden, nullptr);
    // Any of the three stops is right, since the position of HIDDEN in the set's order is not
    // fixed. What matters is that a form outside the ring does not end the walk.
    const std::string next = StepFrom(document, hidden, true);
    EXPECT_TRUE(next == "W2INTRV1" || next == "W3TRANS" || next == "FILINSFD") << next;
    EXPECT_EQ(zFIUIterator::GetStartedFlag(), 1);
}

TEST_F(FormsInUseTest, TheDocumentRegistersItsTargetsInOrder)
{
    zQsfTaxDoc* document = ThreeStops();
    zpError error(0);
    document->RegisterCommandTargets(error);
    ASSERT_EQ(error.GetCode(), 0);
    zafCommandTargetList& targets = document->GetCommandTargets();
    // Looked up by name, the way a command finds its target, so a renamed or unregistered target
    // shows up as null.
    EXPECT_NE(targets.Find("zFIUCommandTarget"), nullptr);
    EXPECT_NE(targets.Find("zflFormsPrintJob"), nullptr);
    EXPECT_NE(targets.Find("ztfFileIO"), nullptr);
}

} // namespace

namespace {

using fvtest::PayrollDataTest;

class PayrollDocumentRoadTest : public PayrollDataTest {};

TEST_F(PayrollDocumentRoadTest, ImportingChoosesEveryEmployeeOnlyAfterASuccessfulImport)
{
    zQsfTaxDoc* document = OpenPayroll([](zccFormSet* set) {
        zccForm* sum = AddForm(set, "SUMWKSER");
        Set(sum, "EMPID", "E1", 1);
        Set(sum, "EMPID", "E2", 2);
    });
    zpError error(0);
    zpString chosen;
    // An import that fails (these templates declare no importables) changes nothing.
    try {
        // No place for messages is passed, which the call accepts.
        document->ImportIntoFormSet(nullptr, fvtest::kPayrollSet, "<OFX/>", "2026");
        ADD_FAILURE() << "no error";
    } catch (const zpExceptionBase& e) {
        EXPECT_EQ(e.GetErrorCode(), 202u);
    }
    // Employees are chosen after the import, so a failure before that point leaves the column
    // empty.
    document->GetFieldValue(error, chosen, "SUMWKSER", "CHOSEN", 1);
    EXPECT_STREQ(chosen.GetText(), "");
    // A form set the entity does not hold.
    try {
        document->ImportIntoFormSet(nullptr, "NOSUCHSET", "", "2026");
        ADD_FAILURE() << "no error";
    } catch (const zpExceptionBase& e) {
        // A different code from the failed import, so a caller can tell an unknown form set from
        // data that could not be taken in.
        EXPECT_EQ(e.GetErrorCode(), 103u);
    }
}

// The sample form set beside the small one: its templates declare what the payroll data fills.
class SampleDocumentRoadTest : public PayrollDataTest {
protected:
    // Puts one more template file into the forms folder, beside those of the base fixture.
    void WriteMoreTemplates() override { ASSERT_TRUE(fptest::BuildSampleTemplate(folder + "/forms/W2W3.1PW")); }
};

TEST_F(SampleDocumentRoadTest, ASuccessfulImportChoosesEveryEmployee)
{
    zQsfTaxDoc* document = OpenPayroll(
        [](zccFormSet* set) {
            zccForm* sum = AddForm(set, "SUMWKSER");
            Set(sum, "EMPID", "E1", 1);
            Set(sum, "EMPID", "E2", 2);
        },
        "S2026USW2PAY");
    // Data without records imports nothing and succeeds.
    char* messages = reinterpret_cast<char*>(1);
    document->ImportIntoFormSet(&messages, "S2026USW2PAY", "<PayrollData/>", "2026");
    EXPECT_EQ(messages, nullptr);
    zpError error(0);
    zpString chosen;
    for (int32_t row : {1, 2}) {
        // Both rows were empty before, and choosing does not depend on whether the data named any
        // employee.
        document->GetFieldValue(error, chosen, "SUMWKSER", "CHOSEN", row);
        EXPECT_STREQ(chosen.GetText(), "1") << row;
    }
}

TEST_F(PayrollDocumentRoadTest, ShowingFormsInEFileModeTicksTheEFileBox)
{
    zQsfTaxDoc* document = OpenPayroll([](zccFormSet* set) { AddForm(set, "SUMWKSER"); });
    (void)app->ShowForms("SUMWKSER", 1, 1, 0, 1, 1, 0, 1, 0, 0, "");
    zpError error(0);
    zpString text;
    // The e-file argument of ShowForms ticks EFYES and the file-and-pay argument ticks FILPAYTG,
    // with no submission involved.
    document->GetFieldValue(error, text, "SUMWKSER", "EFYES", 0);
    EXPECT_STREQ(text.GetText(), "X");
    document->GetFieldValue(error, text, "SUMWKSER", "FILPAYTG", 0);
    EXPECT_STREQ(text.GetText(), "X");
    EXPECT_EQ(document->GetFormsInUseMode(), 1);
}

TEST_F(PayrollDocumentRoadTest, OpeningNoFormIsAnErrorWithItsPlace)
{
    zQsfTaxDoc* document = OpenPayroll([](zccFormSet* set) { AddForm(set, "SUMWKSER"); });
    zpError error(0);
    // Reports through the error object and does not throw, so the place of the error can be
    // printed afterwards.
    document->OpenForm(error, nullptr, 0, 0);
    EXPECT_EQ(error.GetCode(), 10250);
    std::ostringstream text;
    error.Print(text, " | ");
    EXPECT_NE(text.str().find("QsfTaxDoc"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("305"), std::string::npos) << text.str();
}

// Showing a form by id goes through the document's own show, into the dialog view.
TEST_F(PayrollDocumentRoadTest, TheFilingInstructionsToggleShowsItsFormsInTheDialogView)
{
    zQsfTaxDoc* document = OpenPayroll([](zccFormSet* set) {
        // The summary's FILIDST field names the instructions form to show, so the toggle depends
        // on this value and on that form being in the set.
        Set(AddForm(set, "SUMWKSER"), "FILIDST", "FILINSFD");
        AddForm(set, "FILINSFD");
    });
    const zpError shown = app->ShowForms("SUMWKSER", 1, 1, 0, 1, 1, 0, 1, 0, 0, "");
    EXPECT_EQ(shown.GetCode(), 0);
    ASSERT_NE(document->GetDialogView(), nullptr);
    // Asks the view again each time, since the toggle changes its form. Both ids used here fill
    // all eight characters, so no blanks have to be cut off.
    auto shownId = [&] {
        zccForm* shown = document->GetDialogView()->GetFormControl().GetRequestedForm();
        char id[9] = {};
        if (shown != nullptr)
            shown->GetFormID().GetText(id);
        return std::string(id);
    };
    ASSERT_EQ(shownId(), "SUMWKSER");
    document->ToggleFilingInstructions();
    EXPECT_EQ(shownId(), "FILINSFD");
    // The second toggle goes back to the form that was shown before the first.
    document->ToggleFilingInstructions();
    EXPECT_EQ(shownId(), "SUMWKSER");
}

// An opened document is already the application's current one, so the frame does not
// activate it again; its form set still becomes the entity's current one once shown.
TEST_F(PayrollDocumentRoadTest, ADocumentOpenedFromMemoryNamesItsCurrentFormOnceShown)
{
    zpError error(0);
    // Serves only to produce the stored bytes; the opened document has an entity of its own.
    zccEntity entity(error, app->GetEntityList(), nullptr);
    auto* formSet = new zccValueFormSet(
        error, &entity, app->GetEntityList()->GetFormSetTemplateList()->FindFormSet(fvtest::kPayrollSet));
    AddForm(formSet, "SUMWKSER");
    void* data = nullptr;
    uint32_t size = 0;
    VKREntity(&entity).Save(data, size);
    app->OpenFromMemory(data, size);
    // The host's block stays the test's while the document is open.
    std::unique_ptr<void, decltype(&std::free)> image(data, &std::free);
    // OpenFromMemory returns no document here, so it is fetched from the application.
    zQsfTaxDoc* document = app->GetPayrollDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(app->ShowForms("SUMWKSER", 1, 1, 0, 1, 1, 0, 1, 0, 0, "").GetCode(), 0);
    // Holds only after ShowForms, which is why the forms are shown before the check.
    EXPECT_EQ(document->GetEntity()->GetCurrentFormSet(), document->GetActiveFormSet());
    zctFormID id;
    document->GetCurrentFormId(id);
    char text[9] = {};
    id.GetText(text);
    EXPECT_STREQ(text, "SUMWKSER");
}

TEST_F(PayrollDocumentRoadTest, ALoadThatLostDataSaysTheFormChanged)
{
    zQsfTaxDoc* document = OpenPayroll([](zccFormSet* set) { AddForm(set, "SUMWKSER"); });
    EXPECT_EQ(document->GetOmittedDataMessageId(), 30052);
    // The entry is created with new, and DeleteAll releases it at the end, after the report has
    // used it.
    zpArrayList problems(true);
    zpError made(0);
    problems.Add(new zccLoadError(made, zpError(0), 1, zpString("EMP"), "W3      ", "gone", 0));
    // The message and the detail of the entry follow each other without a blank, and each detail
    // ends its line.
    const std::string expected =
        "You recently downloaded and installed a new version of this form which does not necessarily include "
        "fields for all the data you previously saved. Review your form to make sure it is complete.gone\n";
    bool seen = false;
    // Has to be in place before the report, which opens its alert modally and would otherwise wait
    // for an answer.
    harness->ScriptModal([&](HWND modal) {
        seen = harness->FindByText(expected, modal) != nullptr;
        harness->ClickItem(modal, IDOK);
    });
    zpError result(0);
    document->ReportLoadProblems(result, zpError(0), &problems, 1);
    problems.DeleteAll();
    EXPECT_TRUE(seen);
}

TEST_F(PayrollDocumentRoadTest, ASubmissionStoreWithoutFormSetsHasAnEmptyList)
{
    zQsfTaxDoc* document = OpenPayroll([](zccFormSet* set) { AddForm(set, "SUMWKSER"); });
    zccEntity* entity = document->GetEntity();
    // Deleting a form set also takes it out of the entity, so the count falls and the next one
    // moves to index 0. The loop ends because of that.
    while (entity->GetFormSetCount() > 0)
        delete entity->GetFormSetAt(0);
    void* data = nullptr;
    uint32_t size = 0;
    // Having nothing to list is no error: the store succeeds, and the list object is written with
    // no names in it.
    ASSERT_TRUE(document->StoreForSubmission(data, size));
    zpError error(0);
    zccEntity loaded(error, app->GetEntityList(), nullptr);
    VKREntity(&loaded).Load(data, size);
    std::free(data);
    auto* list = dynamic_cast<zefEntityConversionList*>(loaded.FindPersistentObject(2301));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->GetList().empty());
}

} // namespace
