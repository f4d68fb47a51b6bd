// The layout helper's cells, size classes and button band, with sizes set by the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/High/SS/Intrview/inBtCtrl.h"
#include "Src/High/SS/Intrview/inCntCtrl.h"
#include "Src/High/SS/Intrview/inDlgInf.h"
#include "Src/High/SS/Intrview/inDlgLyH.h"
#include "Src/High/SS/Intrview/inTxCtrl.h"
#include "Src/Low/P/OSFS/osStream.h"

namespace {

// Lays out dialogs built in memory and compares the rectangles, size class and messages with
// worked-out numbers. The fixture shares one dialog, one helper and a list of sizes: Add() fills
// the dialog, Collect() passes controls, spacing and sizes to the helper, and Layout() computes
// the geometry that Own() and CellOf() read back. That order matters, because sizes are assigned
// by the flat index that collecting creates. Button tests also size and place the buttons of the
// band. LogStream takes the messages and can be told to fail.
class LogStream : public zosStream {
public:
    explicit LogStream(zpError& rError, bool fails = false) : zosStream(rError, kText | kOutput), mFails(fails) {}
    zpError SetPosition(uint32_t) override { return 0; }
    uint32_t GetPosition() override { return 0; }
    uint32_t RawRead(void*, uint32_t) override { return 0; }
    // Appends to text so that a test can compare the whole message. With mFails set it stores
    // nothing and returns an error, to show whether a write failure reaches the caller.
    zpError RawWrite(const void* src, uint32_t count) override
    {
        if (mFails)
            return zpError(Error_t_t(144));
        text.append(static_cast<const char*>(src), count);
        return 0;
    }
    std::string text;

private:
    bool mFails;
};

// One control as a table row. placement is relative to the control before it: 1 takes its left and
// top, 2 goes right of it, 3 starts a new row. hAlign is 0 left, 1 centred, 2 right; vAlign is 2
// bottom, 3 top. Ctl{3, 95, 10, 0, 3, 2} is thus a 95 by 10 control in a new row over two columns.
struct Ctl {
    uint32_t placement = 1;
    uint16_t width = 0, height = 0;
    uint32_t hAlign = 0, vAlign = 3;
    uint16_t span = 1;
};

// A plain analyst-placed control (a button of no bar type).
zinButtonControl* Plain(const Ctl& c)
{
    auto* b = new zinButtonControl();
    // SetLayout() takes the vertical alignment before the horizontal one, the reverse of Ctl.
    b->SetLayout(c.placement, c.vAlign, c.hAlign, 0, c.span, 0);
    return b;
}

class LayoutHelperTest : public ::testing::Test {
protected:
    // Adds top-level controls and remembers their sizes for Collect().
    zinControlBase* Add(zinControlBase* control, zinControlCollectionBase* parent = nullptr)
    {
        zpError e(0);
        info.AddToParent(e, control, parent);
        EXPECT_TRUE(e.IsOK());
        return control;
    }
    // Records the size while adding, so sizes keeps the order of the flat indexes. Children must
    // therefore be added right after their container, before the next top-level control.
    zinControlBase* Add(const Ctl& c, zinControlCollectionBase* parent = nullptr)
    {
        sizes.push_back(c);
        return Add(Plain(c), parent);
    }
    // Call it after the last Add(). Repeating it puts class 1 back to 75 percent, so a test that
    // overrides a class does so afterwards.
    void Collect(uint16_t hs, uint16_t vs, uint16_t width = 400)
    {
        if (!placementSet)
            info.SetButtonPlacement(0);
        zpError e(0);
        helper.CollectEnginePlacedButtons(e, &info);
        ASSERT_TRUE(e.IsOK());
        helper.SetSpacing(hs, vs);
        helper.SetDialogWidth(width);
        // The numbers are class, height and the percentage of that height left to the content: 400
        // * 75% = 300, 520 * 90% = 468, 640 * 90% = 576 and 760 * 90% = 684. The rest is the
        // button band, 100 for class 1.
        helper.SetSizeClass(1, 400, 75);
        helper.SetSizeClass(2, 520, 90);
        helper.SetSizeClass(3, 640, 90);
        helper.SetSizeClass(4, 760, 90);
        // Sizes in flat order, as the controls were added (containers take theirs from the layout).
        uint16_t at = 0;
        for (uint16_t i = 0; i < helper.GetLayoutControlCount(); ++i) {
            zinControlBase* c = helper.GetControl(i);
            // A panel has a flat index but gets its size from its children, so it is skipped
            // without advancing at. A grid has no flat index and does not turn up here.
            if (c->GetControlKind() == zinTogglePanelControl::kKind)
                continue;
            // at() throws when a control with an index was added without a size.
            helper.SetControlSize(i, sizes.at(at).width, sizes.at(at).height);
            ++at;
        }
    }
    // Answers 1 when the content fits the width, else 0, and expects no error in either case.
    uint16_t Layout(zosStream* log = nullptr)
    {
        zpError e(0);
        const uint16_t fits = helper.LayoutDialog(e, log);
        EXPECT_TRUE(e.IsOK());
        return fits;
    }
    // own is the control's rectangle and cell the space it is aligned in; they differ where the
    // column or row is larger than the control.
    zinDialogLayoutHelperRect Own(uint16_t index) { return helper.FindControlInfo(index)->own; }
    zinDialogLayoutHelperRect CellOf(uint16_t index) { return helper.FindControlInfo(index)->cell; }

    zinDialogInfo info;
    zinDialogLayoutHelper helper;
    std::vector<Ctl> sizes;
    // Set by a test that chose its own button placement, so that Collect() does not replace it
    // with 0.
    bool placementSet = false;
};

using R = zinDialogLayoutHelperRect;

TEST_F(LayoutHelperTest, AnEmptyDialogFitsUnlessTheSpacingAloneIsTooWide)
{
    // The limit is inclusive: a spacing of 5 fits a width of 5, while 6 does not.
    struct Case {
        uint16_t hs, width, fits;
    } cases[] = {{5, 400, 1}, {5, 5, 1}, {6, 5, 0}};
    for (const Case& c : cases) {
        Collect(c.hs, 4, c.width);
        EXPECT_EQ(Layout(), c.fits) << c.hs << " in " << c.width;
        EXPECT_EQ(helper.IsTooWide(), 1 - c.fits);
        EXPECT_EQ(helper.GetLayoutControlCount(), 0);
    }
}

TEST_F(LayoutHelperTest, OneControlSitsInsideTheMargins)
{
    Add(Ctl{1, 30, 10});
    Collect(5, 4);
    EXPECT_EQ(Layout(), 1);
    EXPECT_EQ(Own(0), (R{5, 4, 35, 14}));
    EXPECT_EQ(helper.GetSizeClass(), 1);
}

TEST_F(LayoutHelperTest, PlacementCodesOfTheSecondControl)
{
    // The first control ends at 35, 14, so the next column starts at 35 + 5 = 40 and the next row
    // at 14 + 4 = 18. With one earlier control, codes 3 and 5 give the same place, and so do 2, 4
    // and 6.
    struct Case {
        uint32_t first, second;
        R want;
    } cases[] = {
        {3, 2, {40, 4, 60, 12}},  // the first code is ignored; 2 sits right of the previous
        {1, 1, {5, 4, 25, 12}},   // 0 and 1 take the previous left and top
        {1, 0, {5, 4, 25, 12}},   {1, 3, {5, 18, 25, 26}},  // a new row below
        {1, 4, {40, 4, 60, 12}},  // a new column
        {1, 5, {5, 18, 25, 26}},  // the next row
        {1, 6, {40, 4, 60, 12}},  // the next column
    };
    for (const Case& c : cases) {
        // The cases share one dialog, so the controls and sizes of the previous case have to go
        // first.
        info.Reset();
        sizes.clear();
        Add(Ctl{c.first, 30, 10});
        Add(Ctl{c.second, 20, 8});
        Collect(5, 4);
        EXPECT_EQ(Layout(), 1) << c.second;
        EXPECT_EQ(Own(0), (R{5, 4, 35, 14})) << c.first;
        EXPECT_EQ(Own(1), c.want) << "code " << c.second;
    }
}

TEST_F(LayoutHelperTest, ColumnsIgnoreSpanningCellsWhichWidenTheirLastColumn)
{
    // Row 0: A 30, B 40, D 10 in three columns; row 1: C spans the first two and is 20 wider than they are.
    Add(Ctl{1, 30, 10});
    Add(Ctl{6, 40, 10});
    Add(Ctl{6, 10, 10});
    // The first two columns and their gap hold 30 + 5 + 40 = 75, so 95 needs 20 more. That goes to
    // the last spanned column, now 40 to 100, and pushes the third from 85 to 105.
    Add(Ctl{3, 95, 10, 0, 3, 2});
    Collect(5, 4);
    EXPECT_EQ(Layout(), 1);
    EXPECT_EQ(CellOf(0), (R{5, 4, 35, 14})) << "column 0 keeps its width";
    EXPECT_EQ(CellOf(1), (R{40, 4, 100, 14})) << "column 1 widened by 20";
    EXPECT_EQ(Own(1), (R{40, 4, 80, 14}));
    EXPECT_EQ(Own(2), (R{105, 4, 115, 14})) << "column 2 moved by 20";
    EXPECT_EQ(CellOf(3), (R{5, 18, 100, 28}));
    EXPECT_EQ(Own(3), (R{5, 18, 100, 28}));
}

TEST_F(LayoutHelperTest, ARowIsAsHighAsItsTallestCellSpanningOrNot)
{
    Add(Ctl{1, 30, 10});
    Add(Ctl{3, 70, 25, 0, 3, 2});
    Add(Ctl{6, 10, 10, 0, 2});  // bottom-aligned in the spanning cell's row
    Collect(5, 4);
    EXPECT_EQ(Layout(), 1);
    // The second row runs from 18 to 43, which puts the 10 high control at 33 to 43.
    EXPECT_EQ(CellOf(2).bottom - CellOf(2).top, 25);
    EXPECT_EQ(Own(2).bottom, CellOf(2).bottom);
}

TEST_F(LayoutHelperTest, CentringRoundsTheOddGapUp)
{
    Add(Ctl{1, 11, 10});
    Add(Ctl{3, 4, 10, 1});
    Collect(0, 0);
    EXPECT_EQ(Layout(), 1);
    EXPECT_EQ(CellOf(1), (R{0, 10, 11, 20}));
    EXPECT_EQ(Own(1).left, 4) << "half of 11 is 5, plus 1, minus 2";
    EXPECT_EQ(helper.GetLastCentringSweeps(), 2) << "the second sweep moves nothing";
}

TEST_F(LayoutHelperTest, RightAndBottomAlignment)
{
    Add(Ctl{1, 50, 30});
    Add(Ctl{3, 10, 10, 2, 2});
    Collect(5, 4);
    EXPECT_EQ(Layout(), 1);
    // The column is 5 to 55, so a right-aligned width of 10 starts at 45. The row starts at 4 + 30
    // + 4 = 38 and is just as high as the control.
    EXPECT_EQ(Own(1), (R{45, 38, 55, 48}));
}

TEST_F(LayoutHelperTest, CentredControlsThatKeepPushingStopAfter101Sweeps)
{
    // Two centred controls too wide for their cell keep swapping sides.
    Add(Ctl{1, 20, 10});
    Add(Ctl{3, 16, 10, 1});
    // Code 1 reuses the previous left and top, so both centred controls share one cell.
    Add(Ctl{1, 16, 10, 1});
    Collect(0, 0);
    Layout();
    EXPECT_EQ(helper.GetLastCentringSweeps(), 101);
}

TEST_F(LayoutHelperTest, EmptyGridAndPanelAreZeroSized)
{
    Add(new zinGridControl());
    auto* panel = static_cast<zinTogglePanelControl*>(Add(new zinTogglePanelControl()));
    // Any value but 0 would do: the layout must overwrite it with the panel's height.
    panel->SetDisplayState(7);
    Add(Ctl{2, 30, 10});
    Collect(5, 4);
    EXPECT_EQ(helper.GetLayoutControlCount(), 2) << "the grid has no index of its own";
    EXPECT_EQ(Layout(), 1);
    const auto& records = helper.GetControlRecords();
    // Records include the grid, so record 0 is the grid and record 1 the panel, although the
    // panel's flat index is 0.
    EXPECT_EQ(records[0]->width, 0);
    EXPECT_EQ(records[0]->height, 0);
    EXPECT_EQ(records[1]->width, 0);
    EXPECT_EQ(records[1]->height, 0);
    EXPECT_EQ(panel->GetDisplayState(), 0);
}

TEST_F(LayoutHelperTest, GridAndPanelChildrenAreLaidOutInsideAndMoveWithThem)
{
    Add(Ctl{1, 40, 10});
    auto* grid = static_cast<zinGridControl*>(Add(new zinGridControl()));
    grid->SetLayout(3, 3, 0, 0, 1, 0);
    Add(Ctl{1, 20, 10}, grid);
    Add(Ctl{2, 30, 12}, grid);
    auto* panel = static_cast<zinTogglePanelControl*>(Add(new zinTogglePanelControl()));
    panel->SetLayout(3, 3, 0, 0, 1, 0);
    Add(Ctl{1, 15, 6}, panel);
    Add(Ctl{3, 15, 6}, panel);
    Collect(5, 4);
    // flat: 0 text, 1 and 2 the grid's children, 3 the panel, 4 and 5 its children
    ASSERT_EQ(helper.GetLayoutControlCount(), 6);
    EXPECT_EQ(helper.GetControl(3), panel);
    EXPECT_EQ(Layout(), 1);
    // Record 1 is the grid. Spacing counts between its children but not around them: 20 + 5 + 30 =
    // 55 wide, and as high as the taller child.
    EXPECT_EQ(helper.GetControlRecords()[1]->width, 55);
    EXPECT_EQ(helper.GetControlRecords()[1]->height, 12);
    EXPECT_EQ(Own(1), (R{5, 18, 25, 28}));
    EXPECT_EQ(Own(2), (R{30, 18, 60, 30}));
    // The grid ends at 30, so the panel starts at 34; its height is 6 + 4 + 6 = 16.
    EXPECT_EQ(Own(3), (R{5, 34, 20, 50}));
    EXPECT_EQ(panel->GetDisplayState(), 16) << "the panel's height";
    EXPECT_EQ(Own(4), (R{5, 34, 20, 40}));
    EXPECT_EQ(Own(5), (R{5, 44, 20, 50})) << "rows inside a container keep the spacing between them";
}

TEST_F(LayoutHelperTest, TooWideContentMarksOverflowAndKeepsSpacers)
{
    Add(Ctl{1, 20, 10});
    // A spacer has a flat index too, so its size is pushed by hand before the next control adds
    // its own.
    sizes.push_back(Ctl{2, 8, 8});
    Add(new zinSpacerControl())->SetLayout(2, 3, 0, 0, 1, 0);
    Add(Ctl{2, 30, 10});
    Collect(5, 4, 60);
    EXPECT_EQ(Layout(), 0);
    EXPECT_EQ(helper.IsTooWide(), 1);
    EXPECT_EQ(helper.GetControlOverflow(0), 0);
    // The row is 5 to 25, 30 to 38 and 43 to 73. With the right margin the last control needs 78
    // of the 60, an overflow of 18.
    EXPECT_EQ(Own(2).right, 73);
    EXPECT_EQ(helper.GetControlOverflow(2), 73 + 5 - 60);
    EXPECT_EQ(helper.GetLayoutControlCount(), 3) << "the spacer stays";
}

TEST_F(LayoutHelperTest, AFittingLayoutDropsSpacersAndTheirIndexes)
{
    Add(Ctl{1, 20, 10});
    sizes.push_back(Ctl{2, 8, 8});
    Add(new zinSpacerControl())->SetLayout(2, 3, 0, 0, 1, 0);
    zinControlBase* last = Add(Ctl{2, 30, 10});
    Collect(5, 4);
    // Index 2 holds only until a layout fits. Then the spacer goes and later indexes move down by
    // one, so indexes taken before Layout() must be looked up again.
    EXPECT_EQ(helper.GetControl(2), last);
    EXPECT_EQ(Layout(), 1);
    EXPECT_EQ(helper.GetLayoutControlCount(), 2);
    EXPECT_EQ(helper.GetControl(1), last);
    EXPECT_EQ(Own(1).left, 43) << "the spacer's room stays";
}

TEST_F(LayoutHelperTest, SizeClassIsTheSmallestThatHoldsTheContent)
{
    // Placement raises the lowest class allowed: at a height of 10, placement 1 gives class 2 and
    // placement 2 gives class 3. Content of exactly 300 still fits class 1, and 685 is past class
    // 4.
    struct Case {
        uint32_t placement;
        uint16_t height;
        int32_t sizeClass;
        uint16_t bottom;
    } cases[] = {
        {0, 300, 1, 300}, {0, 301, 2, 468}, {1, 10, 2, 468}, {2, 10, 3, 576},
        {0, 684, 4, 684}, {0, 685, 5, 685}, {3, 700, 5, 700},
    };
    for (const Case& c : cases) {
        info.Reset();
        sizes.clear();
        info.SetButtonPlacement(c.placement);
        placementSet = true;
        // The top margin of 4 counts as content height, so it is taken off here to make the
        // content end at c.height.
        Add(Ctl{1, 30, uint16_t(c.height - 4)});
        Collect(5, 4);
        EXPECT_EQ(Layout(), 1);
        EXPECT_EQ(helper.GetSizeClass(), c.sizeClass) << c.placement << " " << c.height;
        if (c.sizeClass == 5) {
            zpError e(0);
            helper.PlaceEnginePlacedButtons(e, nullptr);
            EXPECT_EQ(helper.GetContentHeight(), c.height);
            // Class 4 leaves 760 - 684 = 76 for buttons, so content of 685 gives 761.
            EXPECT_EQ(helper.GetClass5Height(), c.height + 76) << "class 4's band below the content";
        }
    }
}

TEST_F(LayoutHelperTest, ButtonsAreBandedRightToLeft)
{
    auto* own = new zinButtonControl();
    own->SetButtonType(1);
    own->SetTitle(zpString("Mine"));
    Add(Ctl{1, 30, 10});
    Add(own);
    info.SetPrintFlag(1);
    info.SetContinueFlag(1);
    Collect(10, 4);
    ASSERT_EQ(helper.GetEnginePlacedButtonCount(), 3);
    // Sorting comes before sizing because sizes are set by index.
    helper.SortEnginePlacedButtons();
    const uint16_t widths[] = {60, 80, 70};
    for (uint16_t i = 0; i < 3; ++i)
        helper.SetEnginePlacedButtonSize(i, widths[i], 20);
    EXPECT_EQ(Layout(), 1);
    zpError e(0);
    EXPECT_EQ(helper.PlaceEnginePlacedButtons(e, nullptr), 1);
    std::vector<int32_t> kinds;
    std::vector<std::pair<uint16_t, uint16_t>> spans;
    for (uint16_t i = 0; i < 3; ++i) {
        // Placing renumbers the buttons from right to left: the 70 wide one had index 2 and now
        // has 0. It ends at 400 - 10 = 390, and the next ends 10 left of its start. The top is the
        // content limit 300 plus the spacing 4.
        kinds.push_back(helper.GetEnginePlacedButtonKind(i));
        const R& r = helper.GetEnginePlacedButtonRect(i);
        spans.emplace_back(r.left, r.right);
        EXPECT_EQ(r.top, 304);
        EXPECT_EQ(r.bottom, 324);
    }
    EXPECT_EQ(kinds, (std::vector<int32_t>{5, 4, 3}));
    EXPECT_EQ(spans, (std::vector<std::pair<uint16_t, uint16_t>>{{320, 390}, {230, 310}, {160, 220}}));

    helper.SetButtonSpacing(2);
    helper.SetEnginePlacedButtonWidth(0, 200);
    EXPECT_EQ(helper.PlaceEnginePlacedButtons(e, nullptr), 1);
    EXPECT_EQ(helper.GetEnginePlacedButtonRect(1).left, 108) << "390 - 200 - 2 - 80";
    // The row now needs 300 + 2 + 80 + 2 + 60 = 444, more than the 380 between the margins.
    helper.SetEnginePlacedButtonWidth(0, 300);
    LogStream log(e);
    EXPECT_EQ(helper.PlaceEnginePlacedButtons(e, &log), 0);
    EXPECT_EQ(log.text, "Engine-placed buttons don't fit horizontally!\n");
}

TEST_F(LayoutHelperTest, BackGoesLeftAndTheRestRight)
{
    Add(Ctl{1, 30, 10});
    Collect(10, 4);
    zpError e(0);
    helper.AddEnginePlacedButton(e, kinButtonContinue);
    helper.AddEnginePlacedButton(e, kinButtonBack);
    helper.SortEnginePlacedButtons();
    // Sorted, Back has index 0 and gets the width 50; once placed it has index 1.
    helper.SetEnginePlacedButtonSize(0, 50, 20);
    helper.SetEnginePlacedButtonSize(1, 70, 20);
    Layout();
    EXPECT_EQ(helper.PlaceEnginePlacedButtons(e, nullptr), 1);
    EXPECT_EQ(helper.GetEnginePlacedButtonKind(0), kinButtonContinue);
    EXPECT_EQ(helper.GetEnginePlacedButtonRect(0), (R{320, 304, 390, 324}));
    EXPECT_EQ(helper.GetEnginePlacedButtonRect(1), (R{10, 304, 60, 324}));
}

TEST_F(LayoutHelperTest, ButtonMisfitsAreWrittenAsOneLine)
{
    // The dialog's own button is reported by number, Print by name. At 75 percent a button of 200
    // meets a band of 100; at 100 percent there is no band, so even a height of 1 fails.
    struct Case {
        bool own;
        uint16_t percent;
        const char* want;
    } cases[] = {
        {true, 75, "dlg: Engine-placed button #0 does not fit vertically!\n"},
        {false, 75, "dlg: Print button does not fit vertically!\n"},
        {false, 100,
         "dlg: Dialog region for engine-placed controls is too small!\ndlg: Print button does not fit vertically!\n"},
    };
    for (const Case& c : cases) {
        info.Reset();
        sizes.clear();
        if (c.own) {
            auto* own = new zinButtonControl();
            own->SetButtonType(1);
            Add(own);
        } else {
            info.SetPrintFlag(1);
        }
        Collect(10, 4);
        helper.SetSizeClass(1, 400, c.percent);
        helper.SetMessagePrefix(zpString("dlg: "));
        helper.SetEnginePlacedButtonSize(0, 60, c.percent == 100 ? 1 : 200);
        Layout();
        zpError e(0);
        LogStream log(e);
        EXPECT_EQ(helper.PlaceEnginePlacedButtons(e, &log), 0);
        // A misfit shows in the answer 0 and the log, not as an error.
        EXPECT_TRUE(e.IsOK());
        EXPECT_EQ(log.text, c.want);
    }
}

TEST_F(LayoutHelperTest, NoBandAndNoButtonsStillAnswers1)
{
    Collect(10, 4);
    helper.SetSizeClass(1, 400, 100);
    Layout();
    zpError e(0);
    LogStream log(e);
    // With no button to place, the missing band is reported but does not change the answer.
    EXPECT_EQ(helper.PlaceEnginePlacedButtons(e, &log), 1);
    EXPECT_EQ(log.text, "Dialog region for engine-placed controls is too small!\n");
}

TEST_F(LayoutHelperTest, AControlAfterAnEngineButtonIsWarnedOnceAndLaidOut)
{
    auto* own = new zinButtonControl();
    own->SetButtonType(1);
    Add(Ctl{1, 30, 10});
    Add(own);
    Add(Ctl{3, 30, 10});
    Add(Ctl{3, 30, 10});
    Collect(5, 4);
    zpError e(0);
    LogStream log(e);
    EXPECT_EQ(helper.LayoutDialog(e, &log), 1);
    EXPECT_EQ(log.text,
              "Warning - Dialog contains an engine-placed button that is followed by an analyst-placed control.\n");
    // Flat index 1 is the control after the engine button, which takes no row: 14 + 4 = 18.
    EXPECT_EQ(Own(1).top, 18);

    LogStream broken(e, true);
    EXPECT_EQ(helper.LayoutDialog(e, &broken), 0);
    EXPECT_TRUE(e.IsError()) << "the stream's failure is the layout's";
}

TEST_F(LayoutHelperTest, RepeatingTheLayoutStartsFromZeroedGeometry)
{
    Add(Ctl{1, 30, 10});
    Add(Ctl{2, 30, 10});
    Collect(5, 4);
    Layout();
    const R first = Own(1);
    EXPECT_EQ(Layout(), 1);
    EXPECT_EQ(Own(1), first);
    // A new size needs another layout but no new collecting: the second control moves from 40 to 5
    // + 50 + 5 = 60.
    helper.SetControlSize(0, 50, 10);
    Layout();
    EXPECT_EQ(Own(1).left, 60);
    helper.ClearLayout();
    EXPECT_EQ(helper.GetLayoutControlCount(), 0);
    EXPECT_EQ(helper.GetSizeClass(), 0);
}

}  // namespace
