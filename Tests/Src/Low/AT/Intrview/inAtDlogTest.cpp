// Dialog statements and control descriptions, written by the builder and read in place.
#include "Src/Low/AT/Intrview/inAtDlog.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstring>
#include <memory>

#include "Src/Low/AT/Help/hhAtFAQs.h"
#include "Src/Low/AT/Intrview/inAtTpAd.h"
#include "Tools/TemplateBuilder/TemplateDialog.h"
#include "Tools/TemplateBuilder/TemplateHelp.h"
#include "Tools/TemplateBuilder/TemplateScript.h"

namespace {

// One routine holding the statement line; the statement bound in place.
struct Dialog {
    // Owns the storage that the three members below read in place. It is declared first and so
    // destroyed last, and it must not change once the constructor has run. A copied Dialog would
    // have members that still look into the first one's bytes.
    tbScript::Bytes bytes;
    zpcAttRoutine routine;
    zpcAttStatementList list;
    zinAttDialogStatement statement;
    explicit Dialog(const std::string& line)
    {
        // The dialog statement has to be registered before anything is assembled. This runs for
        // every Dialog, so repeated calls must do no harm.
        tbDialog::Register();
        pugi::xml_document doc;
        pugi::xml_node r = doc.append_child("routine");
        // The line is set as the node's value and never parsed as XML, so quotes and other special
        // characters need no escaping.
        r.append_child(pugi::node_pcdata).set_value(line.c_str());
        std::string message;
        EXPECT_TRUE(tbScript::AssembleRoutine(r, bytes, message)) << line << ": " << message;
        // The order is fixed: the routine is bound to the bytes, the list comes from the routine,
        // and the statement is the first one in the list.
        routine.SetData(bytes.data(), uint32_t(bytes.size()));
        EXPECT_TRUE(routine.GetStatementList(list).IsOK());
        zpError e(0);
        EXPECT_TRUE(list.GetNext(e, statement)) << line;
        EXPECT_TRUE(e.IsOK());
    }
};

// The builder refuses the line with a message.
bool Refused(const char* line)
{
    tbDialog::Register();
    pugi::xml_document doc;
    pugi::xml_node r = doc.append_child("routine");
    r.append_child(pugi::node_pcdata).set_value(line);
    tbScript::Bytes bytes;
    std::string message;
    // A refusal that leaves the message empty counts as not refused, so the tests also insist on
    // an explanation.
    return !tbScript::AssembleRoutine(r, bytes, message) && !message.empty();
}

TEST(DialogStatementTest, NothingPresentIsHeaderTagRegionAndTwoLists)
{
    Dialog d("dialog \"Ask\"");
    EXPECT_EQ(d.statement.GetKind(), 52);
    // That makes 28 bytes. The last 4 are the two empty lists, start fields and controls, at two
    // bytes of count each.
    EXPECT_EQ(d.statement.GetSize(), 18u + 4 + 2 + 4);  // tag "Ask" is 4 bytes, the empty region 2
    zpString tag;
    zpError tagError(0);
    d.statement.GetTag(tagError, tag);
    ASSERT_TRUE(tagError.IsOK());
    EXPECT_STREQ(tag.GetText(), "Ask");
    zpcAttValue v;
    // Absent parts answer false, and one expectation covers both.
    EXPECT_FALSE(d.statement.GetTitle(v) || d.statement.GetHideBack(v));
    EXPECT_EQ(d.statement.GetControlCount(), 0);
    // Index 0 is already out of range with no controls, and the answer is kind 0 and not an error.
    EXPECT_EQ(d.statement.GetControlKindAt(0), 0);
    zpError e(0);
    // The name is allocated for the caller, so it goes straight into a unique_ptr; null means that
    // the statement has no routine.
    std::unique_ptr<zpString> routine(d.statement.NewRoutineName(e));
    EXPECT_EQ(routine, nullptr);
    EXPECT_EQ(d.statement.GetButtonPlacement(), 1);
}

TEST(DialogStatementTest, TheFAQListStandsBetweenTagAndRoutineAndIsListedAsANote)
{
    pugi::xml_document doc;
    doc.load_string(R"(<faqList title="Help"><faq><question>Q</question><answer>A</answer></faq></faqList>)");
    tbDialog::FAQLists lists;
    std::string message;
    ASSERT_TRUE(tbHelp::EncodeFAQList(doc.first_child(), lists["H"], message)) << message;
    // The builder finds the list named H only while this scope is alive. It must be a named
    // object, created before the two dialogs, and it also has to cover the Compile call further
    // down.
    const tbDialog::FAQListScope scope(lists);
    Dialog plain(R"(dialog "Ask" routine "R")"), with(R"(dialog "Ask" faqs "H" routine "R")");
    zhhAttFAQList faqs;
    EXPECT_FALSE(plain.statement.HasFAQList());
    EXPECT_FALSE(plain.statement.GetFAQList(faqs));
    ASSERT_TRUE(with.statement.HasFAQList());
    // The difference is exactly the encoded list, so noting its presence takes no extra bytes.
    EXPECT_EQ(with.statement.GetSize(), plain.statement.GetSize() + lists["H"].size());
    ASSERT_TRUE(with.statement.GetFAQList(faqs));
    EXPECT_EQ(faqs.GetTitle(), "Help");
    EXPECT_EQ(faqs.GetCount(), 1);
    zpError e(0);
    // The routine name lies behind the list. Reading R correctly shows that the list's full size
    // is skipped on the way.
    std::unique_ptr<zpString> routine(with.statement.NewRoutineName(e));
    ASSERT_NE(routine, nullptr);
    EXPECT_STREQ(routine->GetText(), "R");

    const std::string xml = R"(<script id="3500"><routine name="D" returns="none">dialog "Ask" faqs "H"</routine></script>)";
    pugi::xml_document script;
    script.load_string(xml.c_str());
    tbScript::Script compiled;
    ASSERT_TRUE(tbScript::Compile(script.child("script"), xml, compiled, message)) << message;
    // The listing gives the title Help, read from the encoded data, and not the name H under which
    // the source referred to it. The note follows a semicolon, after the statement.
    EXPECT_NE(tbScript::List(compiled).find(R"(dialog "Ask" { } ; faqs "Help", 1 questions)"), std::string::npos)
        << tbScript::List(compiled);
}

TEST(DialogStatementTest, EveryPartReadsBack)
{
    // The two raw strings join into one line, with every optional part but the subtitle, the FAQ
    // list and the button placement.
    Dialog d(R"(dialog "Employer" title lit 2 "Employer" hideback const 1 routine "Check" mode 2 version 3 )"
             R"(start {W3}.EIN { edit name "EIN" target field {W3}.EIN, spacer, button title lit 2 "Done" type 1 })");
    const zinAttDialogStatement& s = d.statement;
    zpcAttValue v;
    EXPECT_TRUE(s.GetTitle(v));
    // The subtitle was left out between parts that are present, so the parts after it must still
    // be found at the right place.
    EXPECT_FALSE(s.GetSubTitle(v));
    EXPECT_TRUE(s.GetHideBack(v));
    EXPECT_EQ(s.GetMode(), 2);
    EXPECT_EQ(s.GetVersion(), 3);
    zpError e(0);
    std::unique_ptr<zpString> routine(s.NewRoutineName(e));
    ASSERT_TRUE(routine);
    EXPECT_STREQ(routine->GetText(), "Check");
    EXPECT_EQ(s.GetStartFieldCount(), 1);
    zpcAttFormFieldAddress address;
    EXPECT_TRUE(s.GetStartFieldAddressAt(e, 0, address));
    // The line gives no condition for the start field, yet the call for index 0 returns true. Only
    // an index past the end, like 1 of 1 on the next line, returns false and sets the error.
    EXPECT_TRUE(s.GetStartFieldConditionAt(e, 0, v));
    EXPECT_FALSE(s.GetStartFieldConditionAt(e, 1, v));
    EXPECT_EQ(e.GetCode(), kinOutOfRange);

    ASSERT_EQ(s.GetControlCount(), 3);
    // The controls come back in source order: edit, spacer, button.
    EXPECT_EQ(s.GetControlKindAt(0), 13);
    EXPECT_EQ(s.GetControlKindAt(1), 8);
    EXPECT_EQ(s.GetControlKindAt(2), 9);
    EXPECT_EQ(s.GetControlKindAt(3), 0) << "the kind of description n of n answers 0";
    zinAttDialogControlBase edit;
    ASSERT_TRUE(s.GetControlAt(edit, 0));
    zctAttString text;
    EXPECT_FALSE(edit.GetLabel(text));
    ASSERT_TRUE(edit.GetName(text));
    // The missing label takes no byte at all. The name's length byte stands at 11, directly behind
    // the control's 11 byte header, and its characters start at 12.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(text.GetText()), edit.GetData() + 12) << "label byte 0, name byte 1: the name at 11";
    EXPECT_EQ(std::string(text.GetText(), text.GetLength()), "EIN");
    // The line sets neither alignment nor span, so 3 and 1 are the values a control gets by
    // default.
    EXPECT_EQ(edit.GetVAlign(), 3);
    EXPECT_EQ(edit.GetColSpan(), 1);
    // The base class reaches parts by layout number, and what a number means depends on the
    // control's kind: 12 is the target of an edit but the topic of an mclistbox.
    EXPECT_TRUE(edit.BindAt(12, v)) << "the edit's target";
    EXPECT_FALSE(edit.BindAt(14, v)) << "no reader text";
    zinAttDialogControlBase button;
    ASSERT_TRUE(s.GetControlAt(button, 2));
    // Plain numbers share the same numbering as the parts: 11 is the button's type and 13 its
    // title.
    EXPECT_EQ(button.GetNumber(11), 1);
    EXPECT_TRUE(button.BindAt(13, v));
    EXPECT_FALSE(button.HasPart(14));
}

TEST(DialogStatementTest, ContainersAndListParts)
{
    Dialog d(R"(dialog "Box 12" { grid { popup source items [ lit 2 "A", lit 2 "B" ] values [ const 1, const 2 ], )"
             R"(checkbox text lit 2 "Retirement plan" }, if when const 1 else { spacer }, listbox source picklist height 4, )"
             R"(mclistbox topic "Employee" answer lit 2 "added" delete 1 })");
    const zinAttDialogStatement& s = d.statement;
    // Only top level controls count: the grid, the if, the listbox and the mclistbox. The popup
    // and check box belong to the grid.
    ASSERT_EQ(s.GetControlCount(), 4);
    zinAttDlgControlCollectionBase grid;
    ASSERT_TRUE(s.GetControlAt(grid, 0));
    ASSERT_EQ(grid.GetChildCount(), 2);
    EXPECT_EQ(grid.GetChildKindAt(0), 16);
    // As with the statement, a child index equal to the count answers 0.
    EXPECT_EQ(grid.GetChildKindAt(2), 0);
    zinAttDialogControlBase popup, check;
    ASSERT_TRUE(grid.GetChildAt(popup, 0));
    // The source selects how the list is filled: 1 for items written in the line, 4 for the
    // picklist below.
    EXPECT_EQ(popup.GetListSource(), 1);
    ASSERT_TRUE(grid.GetChildAt(check, 1));
    EXPECT_FALSE(check.HasPart(18)) << "no title: the check box ends after its text";
    zpcAttValue v;
    EXPECT_TRUE(check.BindAt(17, v));

    zinAttDlgIfControl branch;
    ASSERT_TRUE(s.GetControlAt(branch, 1));
    // An if control has two regions. The ordinary child calls see only the first one, which is
    // empty here, and the else region has its own count and kind calls.
    EXPECT_EQ(branch.GetChildCount(), 0);
    EXPECT_TRUE(branch.GetCondition(v)) << "an empty then-region still carries the condition";
    EXPECT_EQ(branch.GetElseCount(), 1);
    EXPECT_EQ(branch.GetElseKindAt(0), 8);

    zinAttDialogControlBase list;
    ASSERT_TRUE(s.GetControlAt(list, 2));
    EXPECT_EQ(list.GetListSource(), 4);
    // Layout number 17 is the height for a listbox, while for the check box above it was the text.
    EXPECT_EQ(list.GetNumber(17), 4);
    zinAttDialogControlBase mc;
    ASSERT_TRUE(s.GetControlAt(mc, 3));
    zctAttString topic;
    ASSERT_TRUE(mc.BindAt(12, topic));
    EXPECT_EQ(std::string(topic.GetText(), topic.GetLength()), "Employee");
    EXPECT_FALSE(mc.HasPart(14)) << "no columns";
    EXPECT_EQ(mc.GetNumber(26), 1);
}

// The series data behind the chart name is chosen by the series source; a call-topic button
// holds a topic address itself.
TEST(DialogStatementTest, ChartSeriesFollowTheirSource)
{
    // Five controls cover the series sources: one with points in the line, two with a table, with
    // and without columns, one with another source, and a button that holds a topic.
    Dialog d(R"(dialog "C" { chart series 0 chart "Pay" specs [ lit 2 "A" [ const 1, const 2 ], lit 2 "B" [ ] ], )"
             R"(chart series 1 table table name "T1" of {W2} columns [ NAME, B ], chart series 1 table table name "T1" of {W2}, )"
             R"(chart series 2 chart "None", calltopic title lit 2 "Go" topic topic absolute "Other" })");
    const zinAttDialogStatement& s = d.statement;
    ASSERT_EQ(s.GetControlCount(), 5);
    zinAttDialogControlBase specified, columns, fields, other, call;
    ASSERT_TRUE(s.GetControlAt(specified, 0) && s.GetControlAt(columns, 1) && s.GetControlAt(fields, 2) &&
                s.GetControlAt(other, 3) && s.GetControlAt(call, 4));

    zinAttChartSeriesSpecification specifiers;
    // For a chart, 15 is the series written in the line and 16 the table series. At most one of
    // them is present, depending on the source number.
    ASSERT_TRUE(specified.BindAt(15, specifiers));
    EXPECT_FALSE(specified.HasPart(16));
    ASSERT_EQ(specifiers.GetCount(), 2);
    zinAttChartSeriesSpecifier one;
    ASSERT_TRUE(specifiers.GetAt(0, one).IsOK());
    // Starts out with no data; GetPoints binds it to the list inside the series.
    zctAttVarListPartBase points(0, 0, 0);
    ASSERT_TRUE(one.GetPoints(points));
    EXPECT_EQ(points.GetCount(), 2);
    ASSERT_TRUE(specifiers.GetAt(1, one).IsOK());
    ASSERT_TRUE(one.GetPoints(points));
    // A series with empty brackets still has a points list, with a count of 0, so the call
    // succeeds.
    EXPECT_EQ(points.GetCount(), 0);
    // Two series make 2 the first index past the end, and the list answers error code 5.
    EXPECT_EQ(specifiers.GetAt(2, one).GetCode(), 5);

    zinAttChartTableSeriesSpecification table;
    EXPECT_FALSE(columns.HasPart(15));
    ASSERT_TRUE(columns.BindAt(16, table));
    zpcAttTableAddress address;
    EXPECT_TRUE(table.GetTableAddress(address));
    zctAttVarListPartBase list(0, 0, 0);
    // The list holds NAME and B, the columns named in the line. Without a columns part the same
    // call returns false, as the next chart shows.
    ASSERT_TRUE(table.GetFields(list));
    EXPECT_EQ(list.GetCount(), 2);
    ASSERT_TRUE(fields.BindAt(16, table));
    EXPECT_TRUE(table.GetTableAddress(address));
    EXPECT_FALSE(table.GetFields(list)) << "no field list: series by the table's fields";
    EXPECT_FALSE(other.HasPart(15) || other.HasPart(16)) << "another source has no series data";

    zinAttTopicAddress topic;
    // On a calltopic button 15 is the topic address, though for the charts above it was the
    // series, so the control's kind must be known before a part is asked for by number.
    ASSERT_TRUE(call.BindAt(15, topic));
    EXPECT_EQ(topic.GetKind(), zinAttTopicAddress::kAbsolute);

    // The builder writes only the series data that the source selects.
    for (const char* line : {R"(dialog "T" { chart series 1 })", R"(dialog "T" { chart series 1 specs [ ] })",
                             R"(dialog "T" { chart series 0 table table name "T1" of {W2} })"})
        EXPECT_TRUE(Refused(line)) << line;
}

// Each kind's own class reads its fields by name, from the layout its kind byte selects.
TEST(DialogStatementTest, KindClassesReadTheirOwnFields)
{
    // One control of each kind under test, in the order in which they are read below.
    Dialog d(R"(dialog "K" { popup source items [ lit 2 "A", lit 2 "B" ] values [ const 1, const 2 ] title "Pick", )"
             R"(radio source topics 1 2 3 vertical 1, checkbox text lit 2 "Box", )"
             R"(togglebutton state const 1 collapsed lit 2 "More" expanded lit 2 "Less" title "T", )"
             R"(mclistbox topic "Employee" columns [WAGES width 30 total, NAME width 10] headings [lit 2 "W"] )"
             R"(answer lit 2 "added" delete 1, chart series 0 chart "Pay" specs [ lit 2 "A" [ const 1 ] ], )"
             R"(togglepanel compare 2 show 1 bound "Box" value 7 { spacer } })");
    const zinAttDialogStatement& s = d.statement;
    ASSERT_EQ(s.GetControlCount(), 7);

    zinAttDlgPopupControl popup;
    ASSERT_TRUE(s.GetControlAt(popup, 0));
    zctAttVarListPartBase texts(0, 0, 0), values(0, 0, 0);
    ASSERT_TRUE(popup.GetItemTexts(texts));
    ASSERT_TRUE(popup.GetItemValues(values));
    // Items and values are separate lists matched by index: A goes with 1 and B with 2.
    EXPECT_EQ(texts.GetCount(), 2);
    EXPECT_EQ(values.GetCount(), 2);
    zctAttString title;
    ASSERT_TRUE(popup.GetTitle(title));
    EXPECT_EQ(std::string(title.GetText(), title.GetLength()), "Pick");
    // 9 is none of the expected numbers, so the 1, 2 and 3 checked for the radio control must have
    // been written by its own call.
    uint8_t minimum = 9, range = 9, filter = 9;
    EXPECT_FALSE(popup.GetTopicRange(minimum, range, filter)) << "items are not topics";

    zinAttDlgRadioButtonControl radio;
    ASSERT_TRUE(s.GetControlAt(radio, 1));
    ASSERT_TRUE(radio.GetTopicRange(minimum, range, filter));
    // Folds three digits into one check: 1 * 100 + 2 * 10 + 3 is 123, and any swapped pair would
    // give another number.
    EXPECT_EQ(minimum * 100 + range * 10 + filter, 123);
    EXPECT_EQ(radio.GetVerticalFlag(), 1);
    EXPECT_FALSE(radio.GetTitle(title));
    // The opposite of the popup: a control filled from topics has no item texts.
    EXPECT_FALSE(radio.GetItemTexts(texts));

    zinAttDlgCheckBoxControl check;
    ASSERT_TRUE(s.GetControlAt(check, 2));
    zpcAttValue v;
    EXPECT_TRUE(check.GetText(v));
    EXPECT_FALSE(check.GetTitle(title)) << "no title: the check box ends after its text";
    // The line gives the check box no target, and that answers false just like the missing title.
    EXPECT_FALSE(check.GetTarget(v));

    zinAttDlgToggleButtonControl toggle;
    ASSERT_TRUE(s.GetControlAt(toggle, 3));
    EXPECT_TRUE(toggle.GetState(v) && toggle.GetCollapsedText(v) && toggle.GetExpandedText(v));
    ASSERT_TRUE(toggle.GetTitle(title));
    EXPECT_EQ(std::string(title.GetText(), title.GetLength()), "T");

    zinAttDlgMCListBoxControl unbound;
    // Both flags are 1 with no data bound, so code that reads them from an unbound control sees
    // them set and not 0.
    EXPECT_EQ(unbound.GetFlag1() + unbound.GetFlag2(), 2) << "flags 1 and 2 are 1 before binding";
    zinAttDlgMCListBoxControl mc;
    ASSERT_TRUE(s.GetControlAt(mc, 4));
    ASSERT_EQ(mc.GetColumnCount(), 2);
    zpcAttFieldAddress field;
    uint16_t width = 0, total = 0;
    // Fills four results at once: the field, its width, the heading in v, and the total flag,
    // which is 1 for WAGES because the line says total.
    ASSERT_TRUE(mc.GetColumnAt(0, field, width, v, total).IsOK());
    EXPECT_EQ(width, 30);
    EXPECT_EQ(total, 1);
    EXPECT_TRUE(v.IsBound());
    ASSERT_TRUE(mc.GetColumnAt(1, field, width, v, total).IsOK());
    EXPECT_EQ(width, 10);
    EXPECT_EQ(total, 0);
    // v still held the first column's heading before this call, so the call must also clear it
    // when a column has none.
    EXPECT_FALSE(v.IsBound()) << "one heading for two columns";
    // The same code 5 as for the series list when the index equals the count.
    EXPECT_EQ(mc.GetColumnAt(2, field, width, v, total).GetCode(), 5);
    EXPECT_TRUE(mc.GetValue(4, v));
    EXPECT_FALSE(mc.GetValue(8, v));
    EXPECT_EQ(mc.GetCustomDelete(), 1);
    zctAttString extra1, extra2;
    EXPECT_FALSE(mc.GetExtraTexts(extra1, extra2));

    zinAttDlgChartControl chart;
    ASSERT_TRUE(s.GetControlAt(chart, 5));
    zctAttString name;
    ASSERT_TRUE(chart.GetChartName(name));
    // Header 11, the four bytes, the name "Pay" in 4: the series behind it are not counted.
    EXPECT_EQ(chart.GetSize(), 11u + 4 + 4);
    zinAttChartSeriesSpecification series;
    ASSERT_TRUE(chart.GetSeriesSpecification(series));
    EXPECT_EQ(series.GetCount(), 1);
    zinAttChartTableSeriesSpecification table;
    // The source is 0, so the chart has its own series and the table call finds nothing, whatever
    // bytes follow the chart name.
    EXPECT_FALSE(chart.GetTableSeriesSpecification(table));

    zinAttDlgTogglePanelControl panel;
    // The panel is a container and has fields of its own too: the comparison, the name of the
    // control it is bound to, and the value to compare with, followed by its children.
    ASSERT_TRUE(s.GetControlAt(panel, 6));
    EXPECT_EQ(panel.GetCompareOperator(), 2);
    EXPECT_EQ(panel.GetShowHideFlag(), 1);
    EXPECT_EQ(panel.GetCompareValue(), 7);
    ASSERT_TRUE(panel.GetBoundControlName(name));
    EXPECT_EQ(std::string(name.GetText(), name.GetLength()), "Box");
    EXPECT_EQ(panel.GetChildCount(), 1);
}

TEST(DialogStatementTest, SeriesSpecificationBaseHasNoSize)
{
    const uint8_t bytes[] = {1, 0};
    zinAttChartSeriesSpecificationBase base;
    base.SetData(bytes, sizeof bytes);
    EXPECT_FALSE(base.IsBound()) << "binding the base does nothing";
    EXPECT_EQ(base.GetSize(), 0u);
}

TEST(DialogStatementTest, CutStatementsAreUnreadable)
{
    // A title, an edit with a target and an if with an else region put lengths and nested regions
    // in the way of the cuts.
    Dialog d(R"(dialog "T" title lit 2 "x" { edit target field {W3}.EIN, if when const 1 else { spacer } })");
    const uint32_t size = d.statement.GetSize();
    for (uint32_t cut = 0; cut < size; ++cut) {
        zinAttDialogStatement s;
        // The data starts at the same place and only the stated length is shorter, so the result
        // must come from that length and not from the bytes that happen to follow.
        s.SetData(d.statement.GetData(), cut);
        EXPECT_EQ(s.GetSize(), kAttElemUnreadable) << cut;
        // An unreadable statement has no controls, so loops over them do not run.
        EXPECT_EQ(s.GetControlCount(), 0);
    }
}

TEST(DialogStatementTest, BuilderRefusesUnknownKindsAndParts)
{
    // An unknown control kind, an unknown part of a known kind, and a region given to a spacer,
    // which cannot hold children.
    for (const char* line : {"dialog \"T\" { wheel }", "dialog \"T\" { edit colour 3 }", "dialog \"T\" { spacer { spacer } }"})
        EXPECT_TRUE(Refused(line)) << line;
}

}  // namespace

namespace {

// The parameter is one dialog line, taken from the values at the end of the file.
class ListingTest : public ::testing::TestWithParam<const char*> {};

// Checks that a listing is valid source: the line is compiled and listed, the listed statement is
// assembled again, and the two results must match byte for byte. A part that the listing drops or
// words differently shows up as a difference in size or content.
TEST_P(ListingTest, AssemblesToTheSameBytes)
{
    const std::string line = GetParam();
    tbDialog::Register();
    // Here the line becomes part of XML that is parsed, unlike in Dialog, so a case must not
    // contain a bare less-than sign or ampersand.
    const std::string xml = "<script id=\"3500\"><routine name=\"D\" returns=\"none\">" + line + "</routine></script>";
    pugi::xml_document doc;
    doc.load_string(xml.c_str());
    tbScript::Script script;
    std::string message;
    ASSERT_TRUE(tbScript::Compile(doc.child("script"), xml, script, message)) << message;
    const std::string listing = tbScript::List(script);
    const size_t at = listing.find("dialog ");
    ASSERT_NE(at, std::string::npos) << listing;
    // Takes the text from the dialog keyword to the end of its line, so the listing has to keep
    // the whole statement on one line. If no newline follows, find gives npos and substr simply
    // stops at the end of the listing.
    const std::string listed = listing.substr(at, listing.find('\n', at) - at);
    Dialog original(line), again(listed);
    // The sizes must agree before the bytes are compared, because memcmp reads the original's size
    // from both statements.
    ASSERT_EQ(original.statement.GetSize(), again.statement.GetSize()) << listed;
    EXPECT_EQ(0, std::memcmp(original.statement.GetData(), again.statement.GetData(), original.statement.GetSize())) << listed;
}

// Three cases. Neighbouring raw strings join into one line, and only a comma outside the quotes
// starts the next case. Together they cover nested containers and labels, list box columns with an
// index, and charts with an empty series, a copy number and an omitted column list.
INSTANTIATE_TEST_SUITE_P(
    DialogStatementTest, ListingTest,
    ::testing::Values(
        R"(dialog "Box 12" title lit 2 "Codes" routine "R" mode 1 { grid label "13" { checkbox target field {W2}.RET text lit 2 "Retirement plan" title "t" }, )"
        R"(popup source items [ lit 2 "A", lit 2 "B" ] values [ const 1, const 2 ], if when const 1 else { spacer }, )"
        R"(listbox source topics 1 2 3 height 4, button type 1 title lit 2 "Done" answer const 2 })",
        R"(dialog "List" { mclistbox topic "Employee" columns [WAGES width 30 total, NAME index const 2 width 10] )"
        R"(headings [lit 2 "W", lit 2 "N"] answer lit 2 "added" delete 0 })",
        R"(dialog "Charts" { chart series 0 chart "C" specs [ lit 2 "Pay" [ const 1, const 2 ], lit 2 "None" [ ] ], )"
        R"(chart series 1 table table name "T1" of {W2 copy const 1} columns [ NAME, B index const 2 ], )"
        R"(chart series 1 table table name "T1" of {W2}, calltopic title lit 2 "Go" topic topic absolute "Other" })"));

}  // namespace
