#include <gtest/gtest.h>

#include <string>

#include "Src/Low/AT/MisAttrb/zAttQknContent.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Tests/Src/Low/CT/Support/TemplateFixture.h"

namespace {

TEST(MeFFormFamily, Table)
{
    struct Case {
        const char* id;
        const char* family;
    } cases[] = {
        {"CALLCALC", "IRS1040"},         {"S2013OHRITAPRO", "OHRITA"}, {"S2017OTI", "OHRITA"},
        {"S15US1040NRPRO", "IRS1040NR"}, {"S17US1040NRPRO", "IRS1040NR"}, {"US1040PER", "IRS1040"},
        {"OHRITAPER", "OHRITA"},         {"s2017oti", ""},             {"S2017OTIX", ""},
        {"", ""},                        {"S2018US1040PER", ""},
        {"S2026USW2PAY", ""},  // the table is closed: the sample payroll form set is not in it
    };
    for (const Case& c : cases) {
        zctFormSet set(c.id);
        EXPECT_EQ(GetMeFFormFamily(set), c.family) << c.id;
    }
}

TEST(MeFFormFamily, FilingYear)
{
    struct Case {
        const char* id;
        const char* year;
    } cases[] = {
        {"S2016US1040PRO", "2016"}, {"S16US1040NRPRO", "2016"}, {"COMPLETE", "2017"}, {"US1040PER", "2017"},
        {"X99ABC", "2099"},         {"S20", ""},                {"AB", ""},           {"A", ""},
        {"", ""},                   {"S2099", "2099"},          {"S9A12", "2017"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtractFilingYear(c.id), c.year) << c.id;
    zctFormSet set("S2014OTI");
    EXPECT_EQ(GetFilingYearOfFormSet(set), "2014");
}

class QknContent : public fvtest::TemplateFiles {};

TEST_F(QknContent, TextsByAttributeID)
{
    auto set = FormSet(Write("q.tpl", R"(<template><home group="1">
      <compressed id="5014">&lt;types/&gt;</compressed>
      <compressedList id="5016"><text>graph one</text><text>graph two</text></compressedList>
      <compressed id="5025">engine=on</compressed>
      <compressedList id="5026"><text>node</text></compressedList>
    </home></template>)"),
                       {1});
    std::string text;
    zAttQknMeFDataTypes types(set.get());
    ASSERT_TRUE(types.Load().IsOK());
    ASSERT_TRUE(types.GetText(text).IsOK());
    EXPECT_EQ(text, "<types/>");

    zAttQknCalcGraphs graphs(set.get());
    ASSERT_TRUE(graphs.Load().IsOK());
    ASSERT_TRUE(graphs.GetTextAt(1, text).IsOK());
    EXPECT_EQ(text, "graph two");

    zAttQknCalcConfig config(set.get());
    ASSERT_TRUE(config.Load().IsOK());
    ASSERT_TRUE(config.GetText(text).IsOK());
    EXPECT_EQ(text, "engine=on");

    zAttQknGroupNodes nodes(set.get());
    ASSERT_TRUE(nodes.Load().IsOK());
    ASSERT_TRUE(nodes.GetNextText(text));
    EXPECT_EQ(text, "node");

    zAttQknFriendlyNames names(set.get());  // not in this set
    EXPECT_EQ(names.Load().GetCode(), 202);
}

}  // namespace
