// Deriving a form set's form-selection tree from its templates.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/Low/AT/EFiling/efFName.h"
#include "Tests/Src/High/SS/FormDisp/fdFixture.h"

namespace {

using fvtest::Display;
using fvtest::FormDef;

// Builds selection trees from short form definitions and compares them, flattened to rows, with
// the expected label, index, depth and form ids. FormTreeTest::Build writes the definitions as a
// template, restarts the list and derives mSet from it; Rows then turns the views of mSet into
// ViewRow values in view order, so a comparison checks the order too. Label patterns are tested
// through the tree and also directly, and the last test runs the same derivation on a sample
// payroll template.
struct ViewRow {
    std::string label;
    int index;
    int depth;
    std::vector<std::string> ids;
    bool operator==(const ViewRow&) const = default;
};

// The test library finds this operator through the namespace of ViewRow and prints rows that
// differ with it, for example "Same #1 d1 [X Y ]".
std::ostream& operator<<(std::ostream& out, const ViewRow& r)
{
    out << r.label << " #" << r.index << " d" << r.depth << " [";
    for (const std::string& id : r.ids)
        out << id << " ";
    return out << "]";
}

std::vector<ViewRow> Rows(const zfdLoadedFormSet& set)
{
    std::vector<ViewRow> rows;
    for (const auto& view : set.GetUIViews()) {
        ViewRow row{view->GetLabel().GetText(), view->GetViewIndex(), view->GetDepth(), {}};
        for (const zfdFormInfo* info : view->GetFormInfos()) {
            // Room for an id of eight characters and the terminating null.
            char text[9];
            info->GetFormID().GetText(text);
            row.ids.push_back(text);
        }
        rows.push_back(row);
    }
    return rows;
}

class FormTreeTest : public fvtest::DisplayFixture {
protected:
    // Each call overwrites s.tpl and replaces mSet, so a test can build several times. The list
    // must be restarted before Set is called, or the new template would not be seen. The error is
    // returned, not asserted, because some tests expect a failure.
    zpError Build(const std::vector<FormDef>& forms, const std::string& setBlocks = "")
    {
        Write("s.tpl", fvtest::FormSetXml("SET", 1, forms, setBlocks));
        StartList();
        mSet = std::make_unique<zfdLoadedFormSet>(Set("SET"));
        zpError err(0);
        mSet->Build(err, Set("SET"));
        return err;
    }
    std::unique_ptr<zfdLoadedFormSet> mSet;
};

TEST_F(FormTreeTest, PreOrderGivesParentsBeforeChildrenWithConsecutiveIndexes)
{
    zpError err = Build({{"A", 1, Display("A", "1")},
                         {"B", 1, Display("B", "1", "A")},
                         {"C", 1, Display("C", "2", "A")},
                         {"D", 1, Display("D", "2")}});
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorOf(err);
    // D follows B and C although its sort order equals that of C: the order applies among
    // siblings, and the whole subtree of A comes before the next root entry.
    EXPECT_EQ(Rows(*mSet), (std::vector<ViewRow>{
                               {"A", 0, 0, {"A"}}, {"B", 1, 1, {"B"}}, {"C", 2, 1, {"C"}}, {"D", 3, 0, {"D"}}}));
    // The form infos are sorted by id and know their places.
    ASSERT_EQ(mSet->GetFormInfos().size(), 4u);
    EXPECT_EQ(mSet->GetFormInfos()[2]->GetIndex(), 2);
}

TEST_F(FormTreeTest, SiblingsWithEqualLabelAndKeyBecomeOneEntryEarlierFirst)
{
    zpError err = Build({{"P", 1, Display("P", "1")},
                         {"Y", 4, Display("Same", "5"), "string11=\"P\""},
                         {"X", 4, Display("Same", "5"), "string11=\"P\""},
                         {"Z", 4, Display("Other", "5"), "string11=\"P\""}});
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorOf(err);
    const std::vector<ViewRow> rows = Rows(*mSet);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (ViewRow{"P", 0, 0, {"P"}}));
    // Label and sort order must both match for a merge. X comes before Y although Y is defined
    // first. Z shares the order 5 but not the label, so it keeps an entry of its own.
    EXPECT_EQ(rows[1], (ViewRow{"Same", 1, 1, {"X", "Y"}}));
    EXPECT_EQ(rows[2], (ViewRow{"Other", 2, 1, {"Z"}}));
    std::vector<zctFormID> ids;
    mSet->GetUIViews()[1]->CollectFormIDs(err, ids);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], zctFormID("X"));
}

TEST_F(FormTreeTest, NoEntrySwitchKeepsTheFormInfoAndFlagBit2LeavesTheFormOut)
{
    zpError err = Build({{"A", 1, Display("A", "1")},
                         {"N", 1, Display("N", "2", "", "", "", "1")},
                         {"H", 1, Display("H", "3"), "flags=\"4\""},
                         {"Q", 1, ""}});
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorOf(err);
    // N has string 6 set and Q has no display list, so both lose only their entry. The flags value
    // 4 is bit 2, which keeps H out of the form infos too.
    EXPECT_EQ(Rows(*mSet), (std::vector<ViewRow>{{"A", 0, 0, {"A"}}}));
    EXPECT_NE(mSet->FindFormInfo(zctFormID("N")), nullptr);
    EXPECT_NE(mSet->FindFormInfo(zctFormID("Q")), nullptr);  // no display list: no entry
    EXPECT_EQ(mSet->FindFormInfo(zctFormID("H")), nullptr);
}

TEST_F(FormTreeTest, AMissingParentLeavesOnlyThatNodeOut)
{
    zpError err = Build({{"A", 1, Display("A", "1")},
                         {"B", 1, Display("B", "1", "GONE")},
                         {"K", 8, Display("K", "1")}});
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorOf(err);
    // B names a parent that does not exist, and K is of kind 8 with no position. Neither gets an
    // entry, but the build succeeds and both keep their form infos.
    EXPECT_EQ(Rows(*mSet), (std::vector<ViewRow>{{"A", 0, 0, {"A"}}}));
    EXPECT_EQ(mSet->GetFormInfos().size(), 3u);
}

TEST_F(FormTreeTest, PositionedEntriesSortByTheirPosition)
{
    zpError err = Build({{"A", 1, Display("A", "1")},
                         {"B", 8, Display("B", "9", "", "0")},
                         {"C", 8, Display("C", "0", "", "5", "A")}});
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorOf(err);
    // B goes first because its position 0 is below the sort order 1 of A; its own sort order 9
    // plays no part. C hangs under A through the positioned parent.
    EXPECT_EQ(Rows(*mSet),
              (std::vector<ViewRow>{{"B", 0, 0, {"B"}}, {"A", 1, 0, {"A"}}, {"C", 2, 1, {"C"}}}));
}

// A chain F00 -> F01 -> ... under the root, levels forms deep.
std::vector<FormDef> Chain(int levels)
{
    std::vector<FormDef> forms;
    for (int i = 0; i < levels; ++i) {
        // The padding gives F09 and then F10, so the ids also sort in chain order.
        auto name = [](int n) { return std::string(n < 10 ? "F0" : "F") + std::to_string(n); };
        forms.push_back({name(i), 1, Display(name(i), "1", i == 0 ? "" : name(i - 1))});
    }
    return forms;
}

TEST_F(FormTreeTest, TwentyFiveLevelsPassAndTwentySixAreTooDeep)
{
    ASSERT_EQ(Build(Chain(25)).GetCode(), 0);
    EXPECT_EQ(mSet->GetUIViews().size(), 25u);
    EXPECT_EQ(mSet->GetUIViews().back()->GetDepth(), 24);
    EXPECT_EQ(Build(Chain(26)).GetCode(), kfdErrTreeTooDeep);
    // Depth counts from 0, so level 25 has depth 24. A tree that is too deep leaves no views at
    // all, not a cut-off tree.
    EXPECT_TRUE(mSet->GetUIViews().empty());
}

TEST_F(FormTreeTest, LabelsComeFromThePatternWhenTheVariantIsEmpty)
{
    const std::string pattern = "<strings id=\"5002\"><s>%L</s><s>%S: %D</s></strings>";
    const std::vector<FormDef> forms = {{"A", 1, Display("plain", "1", "", "", "", "", "", "")},
                                         {"B", 1, Display("plain", "2", "", "", "", "", "pro", "std")}};
    // With professional names on, string 7 and the first pattern apply; with them off, string 8
    // and the second. A has empty variants and takes the pattern, while B shows its variant. The
    // setting is static and outlives mSet, so the fixture's TearDown resets it.
    zfdLoadedFormSet::SetProfessionalNames(1);
    ASSERT_EQ(Build(forms, pattern).GetCode(), 0);
    EXPECT_STREQ(mSet->GetUIViews()[0]->GetLabel().GetText(), "A long");
    EXPECT_STREQ(mSet->GetUIViews()[1]->GetLabel().GetText(), "pro");
    EXPECT_EQ(zfdLoadedFormSet::SetProfessionalNames(0), 1);
    ASSERT_EQ(Build(forms, pattern).GetCode(), 0);
    // No description: the trailing ":" goes.
    EXPECT_STREQ(mSet->GetUIViews()[0]->GetLabel().GetText(), "As");
    EXPECT_STREQ(mSet->GetUIViews()[1]->GetLabel().GetText(), "std");
    // Without a pattern every label is string 0.
    ASSERT_EQ(Build(forms).GetCode(), 0);
    EXPECT_STREQ(mSet->GetUIViews()[1]->GetLabel().GetText(), "plain");
}

TEST(ExpandFormTitleTemplate, Placeholders)
{
    // An empty long name falls back to the short one, and a colon or blanks left at the end are
    // cut. An unknown placeholder, a %F without a value and a lone percent sign stay as they are.
    struct Case {
        const char* pattern;
        const char* shortName;
        const char* longName;
        const char* description;
        const char* expected;
    } cases[] = {
        {"%L", "W-2", "", "", "W-2"},
        {"%l (%s)", "W-2", "Wage statement", "", "Wage statement (W-2)"},
        {"%S: %D", "W-2", "", "Wages", "W-2: Wages"},
        {"%S:  ", "W-2", "", "", "W-2"},
        {"%S %Q %F 100%", "W-2", "", "", "W-2 %Q %F 100%"},
        {"%S", "", "", "", ""},
    };
    for (const Case& c : cases) {
        zpError err(0);
        zpString out;
        ExpandFormTitleTemplate(err, out, c.pattern, c.shortName, c.longName, c.description);
        EXPECT_EQ(err.GetCode(), 0);
        EXPECT_STREQ(out.GetText(), c.expected) << c.pattern;
    }
    zpError err(0);
    zpString out;
    // The two optional last arguments fill %F and %a.
    ExpandFormTitleTemplate(err, out, "%F-%a", "W-2", "", "", "1", "B");
    EXPECT_STREQ(out.GetText(), "1-B");
}

}  // namespace

namespace {

class SampleTreeTest : public fvtest::DisplayFixture {};

TEST_F(SampleTreeTest, ThePayrollFormsHaveTreeEntries)
{
    TemplateBuilder builder;
    std::string message;
    ASSERT_TRUE(builder.LoadXmlFile(std::string(FV_FIXTURES_DIR) + "/../../Samples/Templates/W2W3.xml", message))
        << message;
    Write("w2w3.tpl", builder);
    StartList();
    zctFormSet* set = Set("S2026USW2PAY");
    ASSERT_NE(set, nullptr);
    zfdLoadedFormSet loaded(set);
    zpError err(0);
    loaded.Build(err, set);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorOf(err);
    // One entry for each of the two forms; the label is read from the first and the form id from
    // the second.
    ASSERT_EQ(loaded.GetUIViews().size(), 2u);
    EXPECT_STREQ(loaded.GetUIViews()[0]->GetLabel().GetText(),
                 "W-2: Wages, tips and other compensation paid to one employee, and the taxes withheld");
    EXPECT_EQ(loaded.GetUIViews()[1]->GetFormInfos()[0]->GetFormID(), zctFormID("W3"));
}

}  // namespace
