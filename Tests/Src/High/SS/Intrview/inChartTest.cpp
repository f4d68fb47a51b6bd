// Chart series from their own specifications and from the used rows of a table:
// names and points, where a point is a field's address, never its value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/Intrview/inChtCtrl.h"
#include "Src/High/SS/Intrview/inDlgInf.h"
#include "Tests/Src/High/SS/Intrview/inDialogFixture.h"

namespace {

// T1's rows are titled by NAME (field 1).
const char kForms[] = R"(
  <home group="2">
    <form id="18000" form="W2" set="S2026CHT" number="1" setNumber="6" flags="0" copyType="2" maxCopies="0"/>
    <fields id="1900"><field id="NAME" kind="7" flags="0x40"/><field id="A" kind="7" flags="0x40"/><field id="B" kind="7" flags="0x40"/><field id="TOTAL" kind="10"/>
      <field id="LNK" kind="22" flags="0x40"/><field id="C" kind="7" flags="0x40"/></fields>
    <tables id="2000"><table id="T1" first="1" last="3" rows="6" label="1"/><table id="T2" first="5" last="6" rows="3" label="1"/></tables>
    <fieldLinks id="2150"><entry field="5" form="W2" set="S2026CHT"/></fieldLinks>
    <words id="1510">1 1</words>
  </home>)";

// The tests pick a dialog by its place in this topic, counted from 1: "Columns" is 1 and "Links"
// is 6. Inserting one in the middle shifts the numbers passed to Series. Source 1 takes a table,
// with or without a column list, source 0 carries its own specifications, and source 2 has
// neither.
const char kInterview[] = R"(
  <interview kind="INTERVIEW" root="Main">
    <topic name="Main"><child name="Dlg"/></topic>
    <topic name="Dlg" parent="Main"><body>
      dialog "Columns" { chart series 1 chart "By columns" table table name "T1" of {W2 copy const 1} columns [NAME, B] }
      dialog "Fields" { chart series 1 table table name "T1" of {W2 copy const 1} }
      dialog "Specified" { chart series 0 specs [lit 2 "Pay" [field {W2 copy const 1}.A row const 1, const 5], lit 2 "Tax" [field {W2 copy const 1}.TOTAL, field {W2 copy const 1}.B row const 2], lit 2 "None" []] }
      dialog "Missing" { chart series 1 table table name "T1" of {W2 copy const 2} columns [NAME, A], chart series 0 specs [lit 2 "One" [const 1]] }
      dialog "Other" { chart series 2 chart "Nothing" }
      dialog "Links" { chart series 1 table table name "T2" of {W2 copy const 1} columns [LNK, C] }
      finishcalcs</body></topic>
  </interview>)";

// Joins the parts into one template: the first home holds the form set, the strings and the
// interview, the second the forms. The set name here must match the one in kForms and the one
// given to StartEngine.
std::string Set()
{
    return std::string("<template byteOrder=\"0\"><home group=\"1\"><formSet id=\"18500\" set=\"S2026CHT\" number=\"6\" "
                       "flags=\"0\"/><strings id=\"7000\"><s></s></strings>") +
           kInterview + "</home>" + kForms + "</template>";
}

using intest::Printed;

// What a test compares for one series. A point is written like "B[3]", field B in row 3, so a
// wrong field or row can be read straight from the failure.
struct Seen {
    std::string name;
    std::vector<std::string> points;  // field id and index
};

// The template world is started once for the whole suite, but the engine anew for each test, so
// forms are filled in before Series runs to the dialog.
class ChartSeriesTest : public intest::DialogSuite {
protected:
    static void SetUpTestSuite() { StartDialogWorld(Set()); }
    void SetUp() override { StartEngine("S2026CHT"); }
    void SetText(zccForm* form, const char* field, uint16_t row, const char* text)
    {
        zpError e(0);
        // Forms are written by field number, so the name is looked up first and the tests do not
        // depend on the order of the fields. The 7 below is the kind that NAME, A, B and C have in
        // kForms.
        const uint16_t number = form->GetFieldNumber(e, zctFormID(field));
        fvtest::FormMLWorld::Set(form, number, row, fvtest::FormMLWorld::Text(7, text), 1);
    }
    // Rows 3 to 5 used, row 4 without a name.
    void FillRows()
    {
        zccForm* form = fvtest::FormMLWorld::AddForm(set, "W2", 1);
        SetText(form, "NAME", 3, "third");
        SetText(form, "A", 3, "x");
        // Row 4 gets a value in A but no NAME; that is enough to make it a used row and leaves its
        // series without a name.
        SetText(form, "A", 4, "y");
        SetText(form, "NAME", 5, "fifth");
    }
    // Runs to the given dialog and copies out the series of one of its charts. The control index,
    // from 0, is needed where a dialog has two charts, as "Missing" does. An error on the way is a
    // failure here, so each caller also checks that none is reported.
    std::vector<Seen> Series(int dialog, uint16_t control = 0)
    {
        zpError e = RunToDialog(dialog);
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        std::vector<Seen> out;
        auto* chart = dynamic_cast<zinChartControl*>(engine->GetDialogInfo().GetControlAt(control));
        EXPECT_NE(chart, nullptr);
        // ASSERT macros cannot be used in a function that returns a value, so a failed cast is
        // reported above and the function leaves with an empty list.
        if (!chart)
            return out;
        for (uint16_t i = 0; i < chart->GetSeriesCount(); ++i) {
            Seen seen;
            zpString name;
            chart->GetSeriesAt(i)->GetName(name);
            seen.name = name.GetText();
            for (uint16_t p = 0; p < chart->GetSeriesAt(i)->GetPointCount(); ++p) {
                const zccFormFieldAddress* point = chart->GetSeriesAt(i)->GetPointAt(p);
                // One byte more than the eight characters of a field id, zeroed so that the text
                // is terminated.
                char id[9] = {};
                point->GetFieldID().GetText(id);
                std::string text(id);
                // Cuts trailing blanks, so that "A" gives "A[3]" with no gap before the bracket.
                // For an id of blanks alone the search returns npos, which becomes 0 after adding
                // 1, and the text ends up empty.
                text.erase(text.find_last_not_of(' ') + 1);
                seen.points.push_back(text + "[" + std::to_string(point->GetIndex()) + "]");
            }
            out.push_back(seen);
        }
        return out;
    }
};

TEST_F(ChartSeriesTest, ByColumnsOneSeriesPerUsedRowNamedByTheFirstColumn)
{
    FillRows();
    // T1 has six rows, of which 3, 4 and 5 are used, so three series come out and not six. Of the
    // columns NAME and B the first gives the name and the other the single point.
    const std::vector<Seen> series = Series(1);
    ASSERT_EQ(series.size(), 3u);
    EXPECT_EQ(series[0].name, "third");
    EXPECT_EQ(series[1].name, "") << "a row without a name";
    EXPECT_EQ(series[2].name, "fifth");
    EXPECT_EQ(series[0].points, (std::vector<std::string>{"B[3]"}));
    EXPECT_EQ(series[1].points, (std::vector<std::string>{"B[4]"}));
    EXPECT_EQ(series[2].points, (std::vector<std::string>{"B[5]"})) << "addresses, not values: B is empty";
}

TEST_F(ChartSeriesTest, ByFieldsTheKeyFieldNamesAndIsSkipped)
{
    FillRows();
    // This dialog lists no columns, so the fields of T1 are taken, numbers 1 to 3. NAME serves as
    // the name, which leaves A and B as points in each used row.
    const std::vector<Seen> series = Series(2);
    ASSERT_EQ(series.size(), 3u);
    EXPECT_EQ(series[0].name, "third");
    EXPECT_EQ(series[0].points, (std::vector<std::string>{"A[3]", "B[3]"}));
    EXPECT_EQ(series[2].points, (std::vector<std::string>{"A[5]", "B[5]"}));
}

TEST_F(ChartSeriesTest, SpecifiedSeriesTakeTheirOwnItemsAndANumberGivesNoPoint)
{
    const std::vector<Seen> series = Series(3);
    ASSERT_EQ(series.size(), 3u);
    EXPECT_EQ(series[0].name, "Pay");
    EXPECT_EQ(series[0].points, (std::vector<std::string>{"A[1]"})) << "the number made no point";
    EXPECT_EQ(series[1].name, "Tax");
    // TOTAL was specified without a row and gets index 0, while B keeps the row 2 it was given.
    EXPECT_EQ(series[1].points, (std::vector<std::string>{"TOTAL[0]", "B[2]"}));
    // A series with an empty item list is still a series: it keeps its name and place and has no
    // points.
    EXPECT_EQ(series[2].name, "None");
    EXPECT_TRUE(series[2].points.empty());
}

// The table is asked for on copy 2 of the form, and this test adds no form. The error check inside
// Series covers the second half of the name.
TEST_F(ChartSeriesTest, AMissingFormChartsNothingAndReportsNothing) { EXPECT_TRUE(Series(4, 0).empty()); }

TEST_F(ChartSeriesTest, ASeriesOfNumbersOnlyHasNoPoints)
{
    // Index 1 is the second chart of the "Missing" dialog, whose one item is a number. The series
    // stays, with its name, although nothing in it can become a point.
    const std::vector<Seen> numbers = Series(4, 1);
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_EQ(numbers[0].name, "One");
    EXPECT_TRUE(numbers[0].points.empty());
}

TEST_F(ChartSeriesTest, AnotherSourceHasNoSeriesData) { EXPECT_TRUE(Series(5).empty()); }

TEST_F(ChartSeriesTest, ALinkInTheNamingColumnNamesTheSeriesByTheLinkedFormsTitle)
{
    zccForm* form = fvtest::FormMLWorld::AddForm(set, "W2", 1);
    zccForm* linked = fvtest::FormMLWorld::AddForm(set, "W2", 2);
    ASSERT_NE(linked, nullptr);
    zpError e(0);
    // The link sits in row 1 of T2, and nothing else is filled in that table. It alone makes the
    // row used, which accounts for the one series and its point C[1].
    form->SetLink(e, form->GetFieldNumber(e, zctFormID("LNK")), 1, linked);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zpString title;
    // The expected name is read from the linked form and not written out, so the test does not
    // depend on how titles are made. The check that it is not empty matters, because an unnamed
    // series would otherwise match an empty title.
    linked->GetTitle(e, title);
    ASSERT_FALSE(title.IsEmpty());
    const std::vector<Seen> series = Series(6);
    ASSERT_EQ(series.size(), 1u);
    EXPECT_EQ(series[0].name, title.GetText());
    EXPECT_EQ(series[0].points, (std::vector<std::string>{"C[1]"}));
}

}  // namespace
