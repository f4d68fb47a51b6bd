#include <gtest/gtest.h>

#include "Src/Low/CT/CoreAttr/ctAtTab.h"
#include "Tests/Src/Low/CT/Support/TemplateFixture.h"

namespace {

class TabOrder : public fvtest::TemplateFiles {
protected:
    // Each template in a file of its own: the resource file cache keeps files by path.
    std::unique_ptr<zctForm> FormWith(const std::string& block)
    {
        std::string name = "t" + std::to_string(++mFiles) + ".tpl";
        return Form(Write(name, "<template><home group=\"1\">" + block + "</home></template>"), {1});
    }
    int mFiles = 0;
};

const char kOrder[] = R"(<tabOrder id="2110">
    <entry field="1" table="0"/><entry field="65000" table="1"/><entry field="4" table="0"/>
    <tableOrder value="7">2 3</tableOrder><tableOrder value="8">5 6 9</tableOrder>
    <map field="1" pos="1"/><map field="4" pos="9"/>
    <arrayed field="5" array="3" pos="7"/><arrayed field="5" array="4" pos="8"/>
    <tableField field="5" first="11" second="2"/></tabOrder>)";

TEST_F(TabOrder, EntriesAndTableOrders)
{
    auto form = FormWith(kOrder);
    zctAttTabOrder order(form.get());
    ASSERT_TRUE(order.Load().IsOK());
    EXPECT_EQ(order.GetCount(), 3);
    uint16_t field = 0, table = 0;
    order.GetEntry(1, field, table);
    EXPECT_EQ(field, 65000);
    EXPECT_EQ(table, 1);
    EXPECT_EQ(order.GetFieldOfEntry(2), 4);
    zctAttTableTabOrder rows;
    ASSERT_TRUE(order.GetEntryInfo(1, rows).IsOK());
    EXPECT_EQ(rows.GetValue(), 8);
    EXPECT_EQ(rows.GetCount(), 3);
    EXPECT_EQ(rows.GetAt(2), 9);
    EXPECT_EQ(order.GetEntryInfo(3, rows).GetCode(), 5);
    zctAttTabOrderEntry entry;
    entry.mField = 65000;
    EXPECT_FALSE(entry.IsField());
}

TEST_F(TabOrder, PositionsByMap)
{
    auto form = FormWith(kOrder);
    zctAttTabOrder order(form.get());
    ASSERT_TRUE(order.Load().IsOK());
    struct {
        uint16_t field, array, position, second;
    } cases[] = {
        {5, 3, 7, 0}, {5, 4, 8, 0}, {5, 2, 11, 2},  // no arrayed entry: the table-field map
        {5, 0, 0, 0},                               // array index 0: the field map only
        {4, 0, 9, 0}, {4, 1, 0, 0}, {2, 0, 0, 0},
    };
    for (const auto& c : cases) {
        uint16_t second = 77;
        EXPECT_EQ(order.FindTabPosition(c.field, c.array, second), c.position) << c.field << "/" << c.array;
        EXPECT_EQ(second, c.second) << c.field << "/" << c.array;
    }
}

TEST_F(TabOrder, VersionTwoIsRefused)
{
    auto form = FormWith(R"(<tabOrder id="2110" version="2"><entry field="1" table="0"/></tabOrder>)");
    zctAttTabOrder order(form.get());
    EXPECT_EQ(order.Load().GetCode(), 215);
    EXPECT_FALSE(order.IsLoaded());

    auto none = FormWith(R"(<bytes id="7">00</bytes>)");
    zctAttTabOrder missing(none.get());
    EXPECT_EQ(missing.Load().GetCode(), 202);

    auto shortBlock = FormWith(R"(<bytes id="2110">01 00 0c</bytes>)");
    zctAttTabOrder truncated(shortBlock.get());
    EXPECT_EQ(truncated.Load().GetCode(), 215);
}

}  // namespace
