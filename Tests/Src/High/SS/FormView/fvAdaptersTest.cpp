// The form view's editing adapters: the rows a table offers, the table the
// image shows expanded, another line, and back-linked tables.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Src/High/SS/FormView/fvDLT.h"
#include "Src/High/SS/FormView/fvEdAttr.h"
#include "Src/High/SS/FormView/fvForm.h"
#include "Src/High/SS/FormView/fvTable.h"
#include "Src/High/SS/Image/ifWinImg.h"
#include "Tests/Src/High/SS/Image/imageFixture.h"

namespace {

enum : uint16_t { kX = 1, kFive = 2, kOpen = 3, kShown = 4, kFree = 5 };
enum : uint16_t { kFiveTable = 1, kOpenTable = 2, kShownTable = 3, kFreeTable = 4 };

// T5: 5 rows, linked to L, which points back at it; TU: no limit, linked to
// M, which names another table; TS: 20 rows of which the image shows 10;
// TZ: no line limit at all, with a heading of dynamic rows. Only TS's block is a grid.
const char kFields[] = R"(<fields id="1900">
  <field id="X" kind="7"/><field id="FIVE" kind="7" flags="0x40"/><field id="OPEN" kind="7" flags="0x40"/>
  <field id="SHOWN" kind="7" flags="0x40"/><field id="FREE" kind="7" flags="0x40"/></fields>
  <tables id="2000"><table id="T5" first="2" last="2" rows="5" label="1"/>
    <table id="TU" first="3" last="3" rows="65520" label="1"/><table id="TS" first="4" last="4" rows="20" label="1"/>
    <table id="TZ" first="5" last="5" rows="0" label="1"/></tables>
  <fieldRecords id="2155"><entry field="1">4c 20 20 20 20 20 20 20</entry><entry field="2">4d 20 20 20 20 20 20 20</entry></fieldRecords>)";

const char kImage[] = R"(<image set="1" valueWidth="2" resolution="100 100" width="850">
  <subPage height="1100">
    <field ref="X"/><fieldArray ref="T5"/><fieldArray ref="TU"/><fieldArray ref="TS"/><fieldArray ref="TZ"/>
  </subPage>
  <fieldImage field="X" x="10" y="10" width="100" height="20" style="1"/>
  <fieldImage field="FIVE" x="0" y="0" width="100" height="20" style="1"/>
  <fieldImage field="OPEN" x="0" y="0" width="100" height="20" style="1"/>
  <fieldImage field="SHOWN" x="0" y="0" width="100" height="20" style="1"/>
  <fieldImage field="FREE" x="0" y="0" width="100" height="20" style="1"/>
  <block table="T5" x="20" y="50" width="200" height="100" first="1" last="5" stacked="1"/>
  <block table="TU" x="300" y="50" width="200" height="100" first="1" last="5" stacked="1"/>
  <block table="TS" x="20" y="200" width="200" height="200" first="1" last="10" stacked="1" grid="1"/>
  <block table="TZ" x="300" y="200" width="200" height="60" first="1" last="3" stacked="1"/>
  <dynTable table="TZ" x="300" y="200" width="200" rowHeight="20" header="20"/>
</image>)";

class Handler : public zweDLTHandler {
public:
    zpError OnTableChange(zpError& rError, uint16_t entering, uint16_t changed) override
    {
        notices.emplace_back(entering, changed);
        return rError;
    }
    std::vector<std::pair<uint16_t, uint16_t>> notices;
};

class AdaptersTest : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        Write("v.tpl", fvtest::Template(
                           fvtest::HeaderHome(1, "V", 1, imgtest::kHeaderStrings) +
                           fvtest::FormHome(2, "A", "V", 1, 1, std::string(kFields) + kImage, "copyType=\"1\"") +
                           fvtest::FormHome(3, "L", "V", 2, 1, "", "copyType=\"1\" string14=\"T5\" string15=\"A\"") +
                           fvtest::FormHome(4, "M", "V", 3, 1, "", "copyType=\"1\" string14=\"OTHER\" string15=\"A\"")));
        Open("V");
        form_ = Top("A");
        zpError e(kNoError);
        image_ = std::make_unique<zFormWindowImage>(e, form_, 0);
        ASSERT_TRUE(e.IsOK()) << e.GetCode();
        model_.SetImage(image_.get(), true, 0, 2);
    }
    void TearDown() override
    {
        image_.reset();
        fvtest::ValueWorld::TearDown();
    }
    void Fill(uint16_t field, uint16_t rows)
    {
        for (uint16_t row = 1; row <= rows; ++row)
            ASSERT_EQ(imgtest::SetValue(form_, field, row, imgtest::TextValue("x")), 0) << row;
    }
    uint16_t Rows(uint16_t table, bool imageSwitch)
    {
        zpError e(kNoError);
        uint16_t count = 0;
        EXPECT_TRUE(model_.GetRowCount(e, table, count, imageSwitch).IsOK()) << e.GetCode();
        return count;
    }

    zccValueForm* form_ = nullptr;
    std::unique_ptr<zFormWindowImage> image_;
    zfvForm model_;
};

TEST_F(AdaptersTest, ATableOffersItsUsedRowsAndOneForANewEntry)
{
    EXPECT_EQ(model_.GetClassID(), 501);
    Fill(kFive, 4);
    EXPECT_EQ(Rows(kFiveTable, false), 5);
    Fill(kFive, 5);
    EXPECT_EQ(Rows(kFiveTable, false), 5); // full: no extra row
    Fill(kOpen, 12);
    EXPECT_EQ(Rows(kOpenTable, false), 13);
    // Keyboard navigation reaches every row the screen shows.
    Fill(kShown, 3);
    EXPECT_EQ(Rows(kShownTable, false), 4);
    EXPECT_EQ(Rows(kShownTable, true), 10);
    // The iterator asks without the switch.
    zpError e(kNoError);
    uint16_t rows = 0;
    model_.GetFieldIterator().GetRowCount(e, kShownTable, rows);
    EXPECT_EQ(rows, 4);
}

TEST_F(AdaptersTest, ATableGivesTheImageBackAsItWas)
{
    for (bool before : {true, false}) {
        zpError e(kNoError);
        image_->SetScrolledTable(e, kShownTable, before);
        {
            zfvTable table(e, &model_, kShownTable);
            ASSERT_TRUE(e.IsOK()) << e.GetCode();
            EXPECT_EQ(table.GetClassID(), 500);
            EXPECT_TRUE(image_->IsScrolledTable(kShownTable));
            ASSERT_TRUE(table.ScrollToRow(e, 4).IsOK());
            uint16_t first = 0;
            EXPECT_EQ(table.GetFirstShownRow(e, first).IsOK() ? first : 0, 4);
            table.Activate(false);
        }
        EXPECT_EQ(image_->IsScrolledTable(kShownTable), before) << before;
    }
    // Another table cannot be scrolled.
    zpError e(kNoError);
    image_->SetScrolledTable(e, kFiveTable, true);
    EXPECT_EQ(image_->SetScrollRow(e, kShownTable, 1).GetCode(), 10250);
}

TEST_F(AdaptersTest, ALeavingTableLeavesAnotherModelsTableExpanded)
{
    zpError e(kNoError);
    auto first = std::make_unique<zfvTable>(e, &model_, kFiveTable);
    zfvTable second(e, &model_, kShownTable);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    // The first model goes while the second still shows its table.
    first.reset();
    EXPECT_TRUE(image_->IsScrolledTable(kShownTable));
    EXPECT_TRUE(second.ScrollToRow(e, 3).IsOK()) << e.GetCode();
    second.Activate(false);
    EXPECT_FALSE(image_->IsScrolledTable(kShownTable));
}

// More rows are there only where the image keeps a heading of dynamic rows.
TEST_F(AdaptersTest, MoreRowsOnlyForATableWithDynamicRows)
{
    zpError e(kNoError);
    zfvTable dynamic(e, &model_, kFreeTable);
    zfvTable plain(e, &model_, kFiveTable);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    fvtest::RecordingPainter painter;
    painter.resX = painter.resY = 100;
    image_->AttachPainter(e, &painter);
    bool more = false;
    EXPECT_TRUE(dynamic.HasMoreRows(e, more).IsOK()) << e.GetCode();
    EXPECT_TRUE(more);
    more = true;
    EXPECT_TRUE(plain.HasMoreRows(e, more).IsOK()) << e.GetCode();
    EXPECT_FALSE(more);
    image_->AttachPainter(e, nullptr);
}

TEST_F(AdaptersTest, ATableScrollsWhenTheImageDrawsItsArraysAsAGrid)
{
    struct Switch {
        uint8_t saved = zFormImage::SetGridTableSwitch(1);
        ~Switch() { zFormImage::SetGridTableSwitch(saved); }
    } gridSwitch;
    zpError e(kNoError);
    zfvTable grid(e, &model_, kShownTable);
    zfvTable plain(e, &model_, kFiveTable);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    EXPECT_TRUE(grid.IsScrollable(e));
    EXPECT_FALSE(plain.IsScrollable(e));
    EXPECT_TRUE(e.IsOK()) << e.GetCode();
    // The image answers only while it draws grid tables at all.
    zFormImage::SetGridTableSwitch(0);
    EXPECT_FALSE(grid.IsScrollable(e));
    EXPECT_TRUE(e.IsOK()) << e.GetCode();
    // Without an image the table model refuses.
    zfvForm bare;
    zfvTable orphan(e, &bare, kShownTable);
    zpError refused(kNoError);
    EXPECT_FALSE(orphan.IsScrollable(refused));
    EXPECT_EQ(refused.GetCode(), 10250);
}

TEST_F(AdaptersTest, AnotherLineFitsBelowTheLimitAndAlwaysWithoutOne)
{
    Handler handler;
    zpError e(kNoError);
    struct Case {
        uint16_t table;
        bool fits;
    } cases[] = {{kFiveTable, false}, {kShownTable, true}, {kFreeTable, true}};
    for (const Case& c : cases) {
        zedTable table;
        table.Init(e, &model_, c.table);
        ASSERT_TRUE(e.IsOK()) << e.GetCode();
        EXPECT_EQ(handler.CanInsertLine(&table), c.fits) << c.table;
    }
    EXPECT_FALSE(handler.CanInsertLine(nullptr));
}

TEST_F(AdaptersTest, OnlyALinkedFormThatNamesTheTableBackLinksIt)
{
    Handler handler;
    zpError e(kNoError);
    zedTable five, open, shown;
    five.Init(e, &model_, kFiveTable);
    open.Init(e, &model_, kOpenTable);
    shown.Init(e, &model_, kShownTable);
    ASSERT_TRUE(e.IsOK());
    EXPECT_TRUE(handler.IsBackLinkedTable(&five));
    EXPECT_FALSE(handler.IsBackLinkedTable(&open));  // names "OTHER"
    EXPECT_FALSE(handler.IsBackLinkedTable(&shown)); // links nowhere
}

TEST_F(AdaptersTest, TheHandlerHearsWhenTheCaretEntersAndLeavesTables)
{
    Handler handler;
    zpError e(kNoError);
    zedTable five, shown;
    five.Init(e, &model_, kFiveTable);
    shown.Init(e, &model_, kShownTable);
    ASSERT_TRUE(handler.SetCurrentTable(e, &five, 1, 2).IsOK());
    EXPECT_TRUE(handler.IsBackLinked());
    EXPECT_TRUE(image_->IsScrolledTable(kFiveTable));
    ASSERT_TRUE(handler.SetCurrentTable(e, &five, 3, 4).IsOK());
    ASSERT_TRUE(handler.SetCurrentTable(e, &shown, 1, 1).IsOK());
    EXPECT_FALSE(handler.IsBackLinked());
    ASSERT_TRUE(handler.SetCurrentTable(e, nullptr, 0, 0).IsOK());
    EXPECT_EQ(handler.GetActiveTable(), nullptr);
    const std::vector<std::pair<uint16_t, uint16_t>> expected = {{1, 1}, {1, 0}, {0, 0}, {1, 1}, {0, 0}};
    EXPECT_EQ(handler.notices, expected);
    EXPECT_FALSE(image_->IsScrolledTable(kShownTable));
}

TEST_F(AdaptersTest, AFieldModelFindsItsWindowRectangle)
{
    zfvCheckBoxGroup group;
    EXPECT_EQ(group.GetClassID(), 502);
    zedValueAttributes values;
    zedFormValueAttributes binding(&values);
    zccValue* value = nullptr;
    ASSERT_TRUE(binding.LoadForField(&model_, kX, 0, value).IsOK());
    delete value;
    zfvEditorAttributes attributes(binding);
    zpError e(kNoError);
    fvtest::RecordingPainter painter;
    painter.resX = painter.resY = 100;
    image_->AttachPainter(e, &painter);
    RECT rect{};
    ASSERT_TRUE(attributes.GetFieldRect(e, rect).IsOK()) << e.GetCode();
    EXPECT_LT(rect.left, rect.right);
    EXPECT_LT(rect.top, rect.bottom);
    image_->AttachPainter(e, nullptr);
}

} // namespace
