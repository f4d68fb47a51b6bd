// The scrolling table handler over a shown form: which tables get a scroll
// bar, the scroll codes with their commit rules, and the table commands.
#include "Src/High/SS/EditWnd/weDLTHnd.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Win32/Win32Harness.h"
#include "Src/High/SS/EditWnd/weDLTWnd.h"
#include "Src/High/SS/EditWnd/weFrmEd.h"
#include "Src/High/SS/Image/ifWinImg.h"
#include "Tests/Src/High/SS/Image/imageFixture.h"

namespace {

// Exercises the scrolling of tables and the line commands against a form loaded from template
// text, with TestHandler standing in for the form editor's answers. Fill sets how many rows are
// used, Enter makes a cell current, and Scroll or Command then acts on it; the tests read back the
// top row, the current cell and what was recorded. With L visible lines and U used rows in a table
// without a row limit, the limit row is U + 1 and the top row goes no higher than U + 1 - L + 1,
// but never below 1.
enum : uint16_t { kX = 1, kOpen = 2, kEven = 3, kKey = 4, kName = 5, kRec = 6, kZero = 7 };
// One-based positions in the tables element of kFields, which the image and the form model also
// use to name a table.
enum : uint16_t { kOpenTable = 1, kEvenTable = 2, kSortTable = 3, kRecTable = 4, kZeroTable = 5 };

// TN: no row limit (65520), 4 lines, framed; TZ: a row limit of 0, 4 lines; TE: limit 4 = its 4 lines; TS: sortable by KEY,
// no limit; TR: rows carry the row forms RF, which name A and TR back.
const char kFields[] = R"(<fields id="1900">
  <field id="X" kind="7"/><field id="OPEN" kind="7" flags="0x40"/><field id="EVEN" kind="7" flags="0x40"/>
  <field id="KEY" kind="7" flags="0x40"/><field id="NAME" kind="7" flags="0x40"/><field id="REC" kind="7" flags="0x40"/>
  <field id="ZERO" kind="7" flags="0x40"/></fields>
  <tables id="2000"><table id="TN" first="2" last="2" rows="65520" label="1"/>
    <table id="TE" first="3" last="3" rows="4" label="1"/><table id="TS" first="4" last="5" rows="65520" label="1"/>
    <table id="TR" first="6" last="6" rows="65520" label="1"/><table id="TZ" first="7" last="7" rows="0" label="1"/></tables>
  <fieldRecords id="2155"><entry field="4">52 46 20 20 20 20 20 20</entry></fieldRecords>
  <tableAttributes id="2165"><table index="1" rows="1" frame="1"/><table index="2" rows="1"/>
    <table index="3" rows="1" sorted="1" sortField="4"/><table index="4" rows="1"/></tableAttributes>)";

const char kImage[] = R"(<image set="1" valueWidth="2" resolution="100 100" width="850">
  <subPage height="1100">
    <field ref="X"/><fieldArray ref="TN"/><fieldArray ref="TE"/><fieldArray ref="TS"/><fieldArray ref="TR"/><fieldArray ref="TZ"/>
  </subPage>
  <fieldImage field="X" x="10" y="10" width="100" height="20" style="1"/>
  <fieldImage field="OPEN" x="0" y="0" width="100" height="20" style="1"/>
  <fieldImage field="EVEN" x="0" y="0" width="100" height="20" style="1"/>
  <fieldImage field="KEY" x="0" y="0" width="100" height="20" style="1"/>
  <fieldImage field="NAME" x="100" y="0" width="100" height="20" style="1"/>
  <fieldImage field="REC" x="0" y="0" width="100" height="20" style="1"/>
  <fieldImage field="ZERO" x="0" y="0" width="100" height="20" style="1"/>
  <block table="TN" x="20" y="50" width="200" height="80" first="1" last="4" stacked="1"/>
  <block table="TE" x="300" y="50" width="200" height="80" first="1" last="4" stacked="1"/>
  <block table="TS" x="20" y="200" width="200" height="80" first="1" last="4" stacked="1"/>
  <block table="TR" x="300" y="200" width="200" height="80" first="1" last="4" stacked="1"/>
  <block table="TZ" x="20" y="400" width="200" height="80" first="1" last="4" stacked="1"/>
  <navigation/>
</image>)";

// Keeps what the update handler set.
class EnableItem : public CCmdUI {
public:
    // The base class would act on a menu item or a control, and this item has neither. A command
    // whose update nobody answers keeps the initial false and so reads as disabled.
    void Enable(BOOL on) override { enabled = on != 0; }
    bool enabled = false;
};

// Answers for the form editor and records what the handler asks of it.
class TestHandler : public zweStandardDLTHandler {
public:
    using zweStandardDLTHandler::zweStandardDLTHandler;
    bool LetCurrentEditorGo() override
    {
        // Refused attempts are counted as well, so a test can tell that the handler asked even
        // when nothing scrolled.
        ++commits;
        return letGo;
    }
    void CommitSilently() override { ++silentCommits; }
    void ShowCurrentEditor(bool show) override { shown.push_back(show); }
    // The table commands bring the editor back through this call, while a scroll that changes the
    // cell sends kweMsgMoveToCell to the parent window. The cell is read at the moment of the
    // call, so the list shows where the handler stood then.
    void MoveEditorToCurrentCell() override
    {
        uint16_t field = 0, row = 0;
        GetCurrentCell(field, row);
        moves.emplace_back(field, row);
    }
    bool HasCurrentDocument() override { return true; }
    // Answers without showing a box. Only the message and title numbers are kept; the style in
    // between is ignored.
    int Alert(uint16_t message, uint32_t, uint16_t title) override
    {
        alerts.emplace_back(message, title);
        return answer;
    }
    // Beginnings and ends are counted separately, so a wait cursor that is never taken down would
    // show up.
    void BeginWait() override { ++waits; }
    void EndWait() override { ++waitsEnded; }
    // Showing the decorations fails with showFails when it is set.
    zpError Update(zpError& rError, bool show, bool moved) override
    {
        // Hiding still goes to the real handler, as does showing while showFails is 0. The failure
        // is put in the caller's error and returned as well, so both ways of reading it agree.
        if (show && showFails != 0)
            return rError = zpError(showFails);
        return zweStandardDLTHandler::Update(rError, show, moved);
    }

    bool letGo = true;
    int commits = 0;
    int silentCommits = 0;
    std::vector<bool> shown;
    std::vector<std::pair<uint16_t, uint16_t>> moves;
    std::vector<std::pair<uint16_t, uint16_t>> alerts;
    int answer = IDYES;
    int waits = 0;
    int waitsEnded = 0;
    uint16_t showFails = 0;
};

class DLTHandlerTest : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        zccRegisterPersistentClasses();
        harness = std::make_unique<fvplatform::Harness>();
        // V is the header, A the form with the tables, and RF the row form that can be attached to
        // rows of TR.
        Write("v.tpl", fvtest::Template(
                           fvtest::HeaderHome(1, "V", 1, imgtest::kHeaderStrings) +
                           fvtest::FormHome(2, "A", "V", 1, 1, std::string(kFields) + kImage, "copyType=\"1\"") +
                           fvtest::FormHome(3, "RF", "V", 2, 1, "",
                                            "copyType=\"4\" string11=\"A\" maxCopies=\"99\" flags=\"8\" "
                                            "string14=\"A\" string15=\"TR\"")));
        Open("V");
        form = Top("A");
        zpError e(kNoError);
        image = std::make_unique<zFormWindowImage>(e, form, 0);
        ASSERT_TRUE(e.IsOK()) << e.GetCode();
        // The form editor gets no factory here, so the handler under test is the one made on the
        // next line.
        editor = std::make_unique<zweFormEditor>(nullptr, image.get());
        handler = std::make_unique<TestHandler>(editor.get());
        ASSERT_TRUE(window.CreateEx(0, nullptr, "Form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 700),
                                    nullptr, 0));
        // Matches the resolution of 100 given in the image. The painter is attached before the
        // handler creates its window, which takes its place from the image.
        painter.resX = painter.resY = 100;
        image->AttachPainter(e, &painter);
        zweStandardDLTHandler::ResetArrowsOnce();
        ASSERT_TRUE(handler->CreateWnd(e, &window).IsOK()) << e.GetCode();
    }
    void TearDown() override
    {
        model.reset(); // it works on the handler's form model
        // The handler goes while the form editor it was built on and the window that holds its
        // scroll bar still exist. The painter is then taken off the image before the image is
        // destroyed, and the image goes before the base class closes the form under it.
        handler.reset();
        window.DestroyWindow();
        zpError e(kNoError);
        image->AttachPainter(e, nullptr);
        editor.reset();
        image.reset();
        harness.reset();
        fvtest::ValueWorld::TearDown();
    }
    // Fills rows 1 to rows without gaps. The highest filled row is what the scroll range is worked
    // out from, so the count decides how far a test can scroll.
    void Fill(uint16_t field, uint16_t rows, const char* text = "x")
    {
        for (uint16_t row = 1; row <= rows; ++row)
            ASSERT_EQ(imgtest::SetValue(form, field, row, imgtest::TextValue(text)), 0) << row;
    }
    // Gives an empty string when the cell has no entry. The text is copied into a std::string
    // before the values are unlocked.
    std::string At(uint16_t field, uint16_t row)
    {
        zpError err(0);
        form->LockValues(err);
        zccFormValue* value = form->GetValue(err, field, row, false);
        std::string out;
        if (value) {
            zpString text;
            static_cast<const zccValue*>(value)->GetText(err, text, 3);
            out = text.GetText();
        }
        form->UnlockValues();
        return out;
    }
    // Makes (field, row) of table current through a table model of the editor's form model.
    void Enter(uint16_t table, uint16_t field, uint16_t row)
    {
        zpError e(kNoError);
        // The handler is handed a plain pointer, so the fixture keeps the table model alive for as
        // long as the cell stays current.
        model = std::make_unique<zfvTable>(e, &handler->GetFormModel(), table);
        ASSERT_TRUE(e.IsOK()) << e.GetCode();
        ASSERT_TRUE(handler->SetCurrentField(e, model.get(), field, row).IsOK()) << e.GetCode();
        ASSERT_NE(handler->GetActiveTable(), nullptr);
    }
    // Calls the handler directly, without a window message. The position matters for the thumb
    // codes; the tests leave it at 0 for the others.
    void Scroll(UINT code, UINT position = 0)
    {
        handler->OnScroll(code, position, handler->GetScrollBar());
    }
    uint16_t Row()
    {
        uint16_t field = 0, row = 0;
        handler->GetCurrentCell(field, row);
        return row;
    }
    uint16_t LastUsed(uint16_t table)
    {
        zpError e(kNoError);
        return form->GetLastUsedRowOfArray(e, table);
    }
    bool WindowShown() { return handler->GetWnd()->IsWindowVisible() != 0; }
    void Command(UINT id) { handler->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); }
    bool Enabled(UINT id)
    {
        EnableItem state;
        state.m_nID = id;
        handler->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
        return state.enabled;
    }
    // Picks the requests to move the editing that went to the parent window, with the field in the
    // first number and the row in the second. Recording has to be switched on before the scroll,
    // or there is nothing to find.
    std::vector<std::pair<WPARAM, LPARAM>> MovesToCell()
    {
        std::vector<std::pair<WPARAM, LPARAM>> out;
        for (const auto& m : fvplatform::RecordedMessages())
            if (m.message == kweMsgMoveToCell && m.hwnd == window.m_hWnd)
                out.emplace_back(m.wParam, m.lParam);
        return out;
    }

    std::unique_ptr<fvplatform::Harness> harness;
    zccValueForm* form = nullptr;
    fvtest::RecordingPainter painter;
    std::unique_ptr<zFormWindowImage> image;
    std::unique_ptr<zweFormEditor> editor;
    std::unique_ptr<TestHandler> handler;
    std::unique_ptr<zfvTable> model;
    CWnd window;
};

TEST_F(DLTHandlerTest, ATableWithoutRowLimitAlwaysGetsAScrollBarAndOneWithinItsLinesNever)
{
    Enter(kOpenTable, kOpen, 1);
    EXPECT_EQ(handler->NeedsScrollBar(handler->GetActiveTable()), 1);
    EXPECT_TRUE(WindowShown());
    // The window sits at the table's right edge, framed above and below.
    CRect placed;
    handler->GetWnd()->GetWindowRect(&placed);
    window.ScreenToClient(&placed);
    zpError e(kNoError);
    zDeviceRect table{};
    ASSERT_TRUE(image->GetFieldArrayDeviceRect(e, kOpenTable, table).IsOK());
    // The window starts right where the table ends and reaches 2 above it for the frame. With a
    // system width of 17, for example, it would be 1 + 17 + 4 = 22 wide.
    EXPECT_EQ(placed.left, table.left + table.width);
    EXPECT_EQ(placed.top, table.top - 2);
    EXPECT_EQ(placed.Width(), 1 + ::GetSystemMetrics(SM_CXHSCROLL) + 4);
    // Fewer used rows than lines: the range is 1 to 1.
    int low = 0, high = 0;
    handler->GetScrollBar()->GetScrollRange(&low, &high);
    // The table is still empty, so its limit row is 1 and the top row has nowhere else to go.
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 1);

    // A row limit of 0 behaves like no limit and gets a bar, whereas the 4 rows of TE fit its 4
    // lines and need none.
    Enter(kZeroTable, kZero, 1);
    EXPECT_EQ(handler->NeedsScrollBar(handler->GetActiveTable()), 1);
    EXPECT_TRUE(WindowShown());
    Enter(kEvenTable, kEven, 1);
    EXPECT_EQ(handler->NeedsScrollBar(handler->GetActiveTable()), 0);
    EXPECT_FALSE(WindowShown());
    // Leaving the tables clears the image's scrolling table.
    ASSERT_TRUE(handler->SetCurrentField(e, nullptr, kX, 0).IsOK());
    EXPECT_EQ(handler->GetActiveTable(), nullptr);
    EXPECT_FALSE(image->IsScrolledTable(kEvenTable));
    // With no table active, a request to show the decorations is answered with code 4.
    EXPECT_EQ(handler->Update(e, true, false).GetCode(), 4);
}

TEST_F(DLTHandlerTest, EnteringATableWhoseDecorationsFailReportsTheFailure)
{
    // Enter asserts that the cell can be made current, so this test takes the same steps itself
    // and expects the failing code to come through SetCurrentField unchanged.
    handler->showFails = 10250;
    zpError e(kNoError);
    model = std::make_unique<zfvTable>(e, &handler->GetFormModel(), kOpenTable);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    EXPECT_EQ(handler->SetCurrentField(e, model.get(), kOpen, 1).GetCode(), 10250);
}

TEST_F(DLTHandlerTest, LineUpOnRowOneAndLineDownOnTheLimitRowBeepAndMoveNothing)
{
    Fill(kOpen, 5);  // U = 5, L = 4: the limit row is 6
    Enter(kOpenTable, kOpen, 1);
    // Entering the table may already have beeped, so the count starts here. TakeBeeps also empties
    // the list, which lets the second check expect one beep again.
    fvplatform::ClearBeeps();
    Scroll(SB_LINEUP);
    EXPECT_EQ(fvplatform::TakeBeeps().size(), 1u);
    EXPECT_EQ(Row(), 1);
    EXPECT_EQ(handler->GetTopRow(), 1);

    // Going through TE first makes the handler enter TN afresh. Row 6 then becomes the last
    // visible line, so the top row is 6 - 4 + 1 = 3.
    Enter(kEvenTable, kEven, 1);
    Enter(kOpenTable, kOpen, 6);
    EXPECT_EQ(handler->GetTopRow(), 3);  // the current row was scrolled into view
    Scroll(SB_LINEDOWN);
    EXPECT_EQ(fvplatform::TakeBeeps().size(), 1u);
    EXPECT_EQ(Row(), 6);
    EXPECT_EQ(handler->GetTopRow(), 3);
    // At either end the handler beeps without asking the editor to give up its input.
    EXPECT_EQ(handler->commits, 0);
}

TEST_F(DLTHandlerTest, PageDownNearTheEndStopsAtTheLimitRowAndTheTopRowNeverGoesBelowOne)
{
    Fill(kOpen, 9);  // L 4, U 9: R 10, the top at most 7
    Enter(kOpenTable, kOpen, 8);
    // Row 8 is placed on the last of the four lines, so the top row is 5.
    EXPECT_EQ(handler->GetTopRow(), 5);
    fvplatform::RecordMessages(true);
    // A full page would take the row from 8 to 12 and the top from 5 to 9. Both are held back, to
    // the limit row 10 and to the highest top row 7.
    Scroll(SB_PAGEDOWN);
    EXPECT_EQ(Row(), 10);
    EXPECT_EQ(handler->GetTopRow(), 7);
    EXPECT_EQ(handler->GetScrollBar()->GetScrollPos(), 7);
    // The cell changed: the input was committed and the editing moves there.
    EXPECT_EQ(handler->commits, 1);
    EXPECT_EQ(MovesToCell(), (std::vector<std::pair<WPARAM, LPARAM>>{{kOpen, 10}}));

    // Two pages of four are enough to bring the top from 7 to 1, so the third checks that it stays
    // there and that the current row ends on 1 as well.
    for (UINT code : {UINT(SB_PAGEUP), UINT(SB_PAGEUP), UINT(SB_PAGEUP)})
        Scroll(code);
    EXPECT_EQ(handler->GetTopRow(), 1);
    EXPECT_EQ(Row(), 1);
    // Thumb positions are held to the same range: 0 becomes 1, and 40 while dragging becomes 7.
    Scroll(SB_THUMBPOSITION, 0);
    EXPECT_EQ(handler->GetTopRow(), 1);
    Scroll(SB_THUMBTRACK, 40);
    EXPECT_EQ(handler->GetTopRow(), 7);
    fvplatform::RecordMessages(false);
}

TEST_F(DLTHandlerTest, AScrollThatKeepsTheRowVisibleCommitsNothingAndOneThatHidesItCommitsFirst)
{
    // With 12 used rows the limit row is 13 and the top may go up to 10, so none of the positions
    // below is cut off.
    Fill(kOpen, 12);
    Enter(kOpenTable, kOpen, 3);
    fvplatform::RecordMessages(true);
    Scroll(SB_THUMBPOSITION, 2);  // row 3 stays in lines 2-5
    EXPECT_EQ(handler->commits, 0);
    EXPECT_EQ(handler->GetTopRow(), 2);
    // The editor is hidden while the lines move and shown again afterwards, since its cell has a
    // new place on the screen.
    EXPECT_EQ(handler->shown, (std::vector<bool>{false, true}));

    handler->letGo = false;  // the input is refused: nothing scrolls
    // Top row 6 would show rows 6 to 9 and hide row 3, so the handler has to ask first. After the
    // refusal the top row and the cell stay, and no move is requested.
    Scroll(SB_THUMBPOSITION, 6);
    EXPECT_EQ(handler->commits, 1);
    EXPECT_EQ(handler->GetTopRow(), 2);
    EXPECT_EQ(Row(), 3);
    EXPECT_TRUE(MovesToCell().empty());

    handler->letGo = true;
    Scroll(SB_THUMBPOSITION, 6);
    // The count includes the refused attempt, so this is the second request but the first scroll
    // it let through.
    EXPECT_EQ(handler->commits, 2);
    EXPECT_EQ(handler->GetTopRow(), 6);
    // Scrolled off the top: the editing goes to the first shown line.
    EXPECT_EQ(Row(), 6);
    EXPECT_EQ(MovesToCell(), (std::vector<std::pair<WPARAM, LPARAM>>{{kOpen, 6}}));

    // Scrolled off the bottom: the editing goes to the last shown line.
    Scroll(SB_THUMBPOSITION, 1);
    EXPECT_EQ(handler->commits, 3);
    // Rows 1 to 4 are shown now and the editing was on row 6, below them, so it lands on row 4.
    EXPECT_EQ(Row(), 4);
    // Without the scroll bar window the view still moves.
    handler->OnScroll(SB_THUMBPOSITION, 8, nullptr);
    EXPECT_EQ(handler->commits, 4);
    EXPECT_EQ(handler->GetTopRow(), 8);
    fvplatform::RecordMessages(false);
}

TEST_F(DLTHandlerTest, PageKeysPostedToTheScrollWindowScrollByTheVisibleLines)
{
    Fill(kOpen, 12);
    Enter(kOpenTable, kOpen, 2);
    CScrollBar* bar = handler->GetScrollBar();
    ASSERT_NE(bar, nullptr);
    // A scroll bar control reports to its parent, so the handler's window must be that parent for
    // the messages below to reach OnScroll.
    ASSERT_EQ(::GetParent(bar->m_hWnd), handler->GetWnd()->m_hWnd);
    // What the form editor posts for Page Down and Page Up.
    handler->GetWnd()->SendMessage(WM_VSCROLL, SB_PAGEDOWN, reinterpret_cast<LPARAM>(bar->m_hWnd));
    EXPECT_EQ(handler->GetTopRow(), 5);
    EXPECT_EQ(Row(), 6);
    handler->GetWnd()->SendMessage(WM_VSCROLL, SB_PAGEUP, reinterpret_cast<LPARAM>(bar->m_hWnd));
    EXPECT_EQ(handler->GetTopRow(), 1);
    EXPECT_EQ(Row(), 2);
}

TEST_F(DLTHandlerTest, PageKeysThroughTheFormEditorScrollByTheVisibleLines)
{
    Fill(kOpen, 12);
    // The form editor with the standard factory, which makes the real handler.
    auto owned = std::make_unique<zweStandardFormEditorFactory>(nullptr);
    zweStandardFormEditorFactory& factory = *owned;
    // Locals are destroyed in reverse order, so without the explicit reset at the end the factory
    // and its handler would outlive this form editor.
    zweFormEditor formEditor(&factory, image.get());
    zpError e(kNoError);
    ASSERT_TRUE(formEditor.CreateEditors(e, &window).IsOK()) << e.GetCode();
    auto* standard = dynamic_cast<zweStandardDLTHandler*>(factory.GetDLTHandler());
    ASSERT_NE(standard, nullptr);
    ASSERT_NE(standard->GetScrollBar(), nullptr);
    ASSERT_EQ(formEditor.MoveToField(e, kOpen, 1, 1, 0), 1) << e.GetCode();
    ASSERT_NE(standard->GetActiveTable(), nullptr);
    // The return value tells whether the key led to a scroll: 0 for Page Up with nowhere to go,
    // and 0 for a key that is no page key.
    EXPECT_EQ(formEditor.ScrollTableByKey(VK_PRIOR), 0);  // refused on row 1
    EXPECT_EQ(formEditor.ScrollTableByKey('A'), 0);

    // Page Down posts SB_PAGEDOWN to the scroll window: four lines on.
    EXPECT_EQ(formEditor.ScrollTableByKey(VK_NEXT), 1);
    harness->Pump();
    EXPECT_EQ(standard->GetTopRow(), 5);
    uint16_t field = 0, row = 0;
    standard->GetCurrentCell(field, row);
    EXPECT_EQ(row, 5);
    // What the form window does with the handler's message 2131.
    ASSERT_EQ(formEditor.MoveToField(e, field, row, 0, 0), 1);
    EXPECT_EQ(formEditor.ScrollTableByKey(VK_PRIOR), 1);
    harness->Pump();
    EXPECT_EQ(standard->GetTopRow(), 1);
    owned.reset(); // its handler works on the form editor's models, as in a view
}

TEST_F(DLTHandlerTest, DeletingARowWithAttachedFormsAsksFirst)
{
    // The row form takes the first free row: row 1.
    zccValueForm* attached = Child(form, "RF");
    ASSERT_NE(attached, nullptr);
    // The copy number of the row form is the number of the row it belongs to, so the form hangs on
    // the row about to be deleted.
    EXPECT_EQ(attached->GetCopyNumber(), 1);
    Fill(kRec, 2);
    Enter(kRecTable, kRec, 1);
    EXPECT_TRUE(handler->IsLinked());
    EXPECT_TRUE(Enabled(kweCmdDeleteLine));
    // No and Cancel both count as a refusal. The alerts are not cleared between passes, so the
    // list ends with the same question twice, and the table keeps its two rows.
    for (int refusal : {IDNO, IDCANCEL}) {
        handler->answer = refusal;
        Command(kweCmdDeleteLine);
        EXPECT_EQ(LastUsed(kRecTable), 2);
    }
    EXPECT_EQ(handler->alerts,
              (std::vector<std::pair<uint16_t, uint16_t>>{{kweStrAttachedForms, kweStrConfirmRemoval},
                                                           {kweStrAttachedForms, kweStrConfirmRemoval}}));
    EXPECT_TRUE(handler->moves.empty());
}

TEST_F(DLTHandlerTest, DeletingFarAboveTheLastUsedRowShowsTheWaitCursor)
{
    Fill(kKey, 30);
    // The number of rows below the deleted one decides whether the wait cursor appears. These two
    // cases put the boundary somewhere above 20 and no higher than 27, as the second starts from
    // 29 used rows.
    Enter(kSortTable, kKey, 10);  // 20 rows above the last: no wait
    Command(kweCmdDeleteLine);
    EXPECT_EQ(handler->waits, 0);
    EXPECT_EQ(LastUsed(kSortTable), 29);
    // The editor returns to the same cell position, which now holds the row that followed the
    // deleted one.
    EXPECT_EQ(handler->moves, (std::vector<std::pair<uint16_t, uint16_t>>{{kKey, 10}}));
    Enter(kSortTable, kKey, 2);  // 27 above
    Command(kweCmdDeleteLine);
    EXPECT_EQ(handler->waits, 1);
    EXPECT_EQ(handler->waitsEnded, 1);
    // Rows of this table carry no attached forms, so neither deletion asks a question.
    EXPECT_TRUE(handler->alerts.empty());
}

TEST_F(DLTHandlerTest, AnInsertTheModelRefusesShowsItsAlert)
{
    Fill(kEven, 4);  // the table is full
    Enter(kEvenTable, kEven, 2);
    // The command is reported as disabled, but Command sends it regardless, which is how the
    // refusal by the model and its alert are reached.
    EXPECT_FALSE(Enabled(kweCmdInsertLine));
    Command(kweCmdInsertLine);
    EXPECT_EQ(handler->alerts, (std::vector<std::pair<uint16_t, uint16_t>>{{kweStrCannotInsert, kweStrTableError}}));
    // Row 4 still has its text, so the refused insert did not push the last row out of the table.
    EXPECT_EQ(At(kEven, 4), "x");

    Enter(kOpenTable, kOpen, 1);
    EXPECT_TRUE(Enabled(kweCmdInsertLine));
    // TN has no sort field in its table attributes, so it cannot be sorted even though it takes
    // new lines.
    EXPECT_FALSE(Enabled(kweCmdSortTable));
}

TEST_F(DLTHandlerTest, SortingByTheKeyPutsRowsWithoutAKeyLastAndReturnsTheEditor)
{
    // Row 1 has key b, row 2 has no key and row 3 has key a. Sorting therefore moves row 3 to the
    // top, row 1 to the middle and row 2 to the end, and the names show that whole rows travel
    // with their keys.
    ASSERT_EQ(imgtest::SetValue(form, kKey, 1, imgtest::TextValue("b")), 0);
    ASSERT_EQ(imgtest::SetValue(form, kName, 1, imgtest::TextValue("second")), 0);
    ASSERT_EQ(imgtest::SetValue(form, kName, 2, imgtest::TextValue("keyless")), 0);
    ASSERT_EQ(imgtest::SetValue(form, kKey, 3, imgtest::TextValue("a")), 0);
    ASSERT_EQ(imgtest::SetValue(form, kName, 3, imgtest::TextValue("first")), 0);
    Enter(kSortTable, kName, 2);
    EXPECT_TRUE(Enabled(kweCmdSortTable));
    Command(kweCmdSortTable);
    // Input still in the editor is stored once before sorting, through the silent commit.
    EXPECT_EQ(handler->silentCommits, 1);
    EXPECT_EQ(At(kName, 1), "first");
    EXPECT_EQ(At(kName, 2), "second");
    EXPECT_EQ(At(kName, 3), "keyless");
    // The editor goes back to its position and does not follow the row's contents: it was on
    // "keyless" and now stands on "second".
    EXPECT_EQ(handler->moves, (std::vector<std::pair<uint16_t, uint16_t>>{{kName, 2}}));
}

TEST_F(DLTHandlerTest, SuspendingHidesTheDecorationsAndResumingBringsThemBack)
{
    Enter(kOpenTable, kOpen, 1);
    ASSERT_TRUE(WindowShown());
    handler->SetSuspended(true);
    EXPECT_FALSE(WindowShown());
    EXPECT_TRUE(handler->IsSuspended());
    // The cell is not entered again, so the handler must have kept its active table while
    // suspended.
    handler->SetSuspended(false);
    EXPECT_TRUE(WindowShown());
}

}  // namespace

namespace {

TEST_F(DLTHandlerTest, TopAndBottomGoToTheFirstAndLastCellOfTheCurrentTable)
{
    Fill(kKey, 6);  // L 4, U 6: R 7, the top at most 4
    Enter(kSortTable, kName, 3);
    fvplatform::RecordMessages(true);
    // Bottom means the last column as well as the last row, and top the first column and row 1.
    // The column therefore changes from NAME to KEY on the way up.
    Scroll(SB_BOTTOM);
    uint16_t field = 0, row = 0;
    handler->GetCurrentCell(field, row);
    EXPECT_EQ(field, kName);
    EXPECT_EQ(handler->GetTopRow(), 4);
    // Copied because the next GetCurrentCell overwrites row, and the expected messages below still
    // need it.
    const uint16_t bottomRow = row;
    EXPECT_EQ(bottomRow, 7);  // the limit row
    Scroll(SB_TOP);
    handler->GetCurrentCell(field, row);
    EXPECT_EQ(field, kKey);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(handler->GetTopRow(), 1);
    EXPECT_EQ(MovesToCell(), (std::vector<std::pair<WPARAM, LPARAM>>{{kName, bottomRow}, {kKey, 1}}));
    fvplatform::RecordMessages(false);
}

}  // namespace

namespace {

// A field editor on a cell of the given table.
class TableCellEditor : public zweFieldEditor {
public:
    // Reports the table it was given and does not own it. A null table stands for a field outside
    // any table.
    TableCellEditor(zweFormEditor* owner, zedTable* table) : zweFieldEditor(owner), table_(table) {}
    zedTable* GetTable() override { return table_; }

private:
    zedTable* table_;
};

TEST_F(DLTHandlerTest, AnIconButtonBesideAScrolledTableCellStaysLeftOfTheScrollBar)
{
    // Held by pointer so that the test can destroy the factory and its handler while the form
    // editor they work on still exists.
    auto factory = std::make_unique<zweStandardFormEditorFactory>(nullptr);
    zweFormEditor owner(factory.get(), image.get());
    zpError e(kNoError);
    // Makes just the handler, without the field editors. The fixture's own handler shares the
    // parent window but has no table entered, so the bar measured below is this one's.
    ASSERT_TRUE(factory->CreateDLTHandler(e, &owner, &window).IsOK()) << e.GetCode();
    auto* standard = dynamic_cast<zweStandardDLTHandler*>(factory->GetDLTHandler());
    ASSERT_NE(standard, nullptr);
    auto table = std::make_unique<zfvTable>(e, &standard->GetFormModel(), kOpenTable);
    ASSERT_TRUE(standard->SetCurrentField(e, table.get(), kOpen, 1).IsOK()) << e.GetCode();
    CScrollBar* bar = standard->GetScrollBar();
    ASSERT_TRUE(bar != nullptr && bar->IsWindowVisible());
    CRect barRect;
    bar->GetWindowRect(&barRect);
    window.ScreenToClient(&barRect);
    // A cell window ending just left of the bar: a button on its right would cover the bar.
    CWnd cell;
    // The cell ends 4 short of the bar, so a button 18 wide on its right would reach 14 into the
    // bar.
    ASSERT_TRUE(cell.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE,
                              CRect(barRect.left - 80, barRect.top + 4, barRect.left - 4, barRect.top + 22), &window, 7));
    TableCellEditor inTable(&owner, table.get());
    RECT r{};
    inTable.GetButtonRect(r, &cell);
    EXPECT_LE(r.right, barRect.left);
    EXPECT_EQ(r.right - r.left, 18);
    // Outside a table the bar is no limit: the button goes right, over the bar's place.
    TableCellEditor outside(&owner, nullptr);
    outside.GetButtonRect(r, &cell);
    EXPECT_GT(r.right, barRect.left);
    cell.DestroyWindow();
    // The table model works on the handler's form model, so it goes before the factory that owns
    // the handler.
    table.reset();
    factory.reset();
}

TEST_F(DLTHandlerTest, WithoutAHandlerTheFormEditorsTableModelStillFollowsTheCellsTable)
{
    zweStandardFormEditorFactory factory(nullptr);
    // The factory creates its handler on request, and nothing has asked it to, so the form editor
    // has to keep a table model of its own.
    ASSERT_EQ(factory.GetDLTHandler(), nullptr);
    zweFormEditor own(&factory, image.get());
    struct Case {
        uint16_t field, table;
    } cases[] = {{kOpen, kOpenTable}, {kKey, kSortTable}, {kOpen, kOpenTable}};
    // The last case returns to the first table, so a model kept from an earlier call must be
    // exchanged in both directions and not only on first use.
    for (const Case& c : cases) {
        zpError e(kNoError);
        zedTable* table = nullptr;
        zfvCheckBoxGroup* group = nullptr;
        own.GetEditorKind(e, table, group, c.field, 1);
        ASSERT_TRUE(e.IsOK()) << c.field << ": " << e.GetCode();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->GetTableIndex(), c.table) << c.field;
    }
}

} // namespace
