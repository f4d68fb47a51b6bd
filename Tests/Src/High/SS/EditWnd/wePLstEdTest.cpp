// The pick-list editor over a form shown in a classic form view: binding and
// the closed box, type-ahead, dropping and taking a choice, the override
// question of a calculated field, and Delete.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/Gdi/GdiRender.h"
#include "Platform/Win32/Win32Harness.h"
#include "Platform/Win32/Win32Kernel.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/SS/EditWnd/weFrmEd.h"
#include "Src/High/SS/EditWnd/wePLstEd.h"
#include "Src/High/SS/EditWnd/weServ.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afSysInfo.h"
#include "Src/Win/TF/TaxFrame/tfClsVw.h"
#include "Src/Win/TF/TaxFrame/tfTxImg.h"
#include "Tests/Src/Win/TF/TaxFrame/tfFormWorld.h"

namespace {

using tftest::CommandApp;

// These numbers are the positions of the field elements in PickForm, counted from 1, and are
// repeated in its tab order and pick lists. Moving a field there means changing all three.
enum : uint16_t { kStatus = 1, kPlan = 2, kCalc = 3, kLong = 4, kName = 5, kEdge = 6 };

// Gives the values L0 to L59. The 60 entries must be more than the screen can show, because a test
// expects fewer than 60 rows after dropping.
std::string LongChoices()
{
    std::string out;
    for (int i = 0; i < 60; ++i)
        out += "<choice value=\"L" + std::to_string(i) + "\" text=\"A rather long description of choice " +
               std::to_string(i) + "\"/>";
    return out;
}

// STATUS has no empty choice; PLAN has one; CALC is no input field, so its
// value is calculated, and its last description begins its first one (the
// list box's prefix search ignores case); LONG has more choices than the
// screen holds.
std::string PickForm()
{
    // Choice rows are counted from 0 in the order written here, and the tests depend on it: STATUS
    // has M 0, S 1, SI 2, H 3 and SM 4, and PLAN has its empty choice at 1. LONG is only 80 wide,
    // narrower than its descriptions, so its dropped box has to grow.
    return std::string(R"(<fields id="1900">
      <field id="STATUS" kind="7" flags="0x80" pickList="1"/><field id="PLAN" kind="7" flags="0x80" pickList="1"/>
      <field id="CALC" kind="7" pickList="1"/><field id="LONG" kind="7" flags="0x80" pickList="1"/>
      <field id="NAME" kind="7" flags="0x80"/><field id="EDGE" kind="7" flags="0x80" pickList="1"/></fields>
      <tabOrder id="2110"><entry field="1" table="0"/><entry field="2" table="0"/><entry field="3" table="0"/><entry field="4" table="0"/><entry field="5" table="0"/><entry field="6" table="0"/></tabOrder>
      <pickLists id="2170">
        <entry field="1"><choice value="M" text="Married"/><choice value="S" text="Single"/>
          <choice value="SI" text="Sister"/><choice value="H" text="Head"/><choice value="SM" text="Simple"/></entry>
        <entry field="2"><choice value="A" text="Alpha"/><choice value="" text="None"/><choice value="B" text="Beta"/></entry>
        <entry field="3"><choice value="M" text="Married"/><choice value="S" text="Single"/>
          <choice value="MR" text="MARR"/></entry>
        <entry field="4">)") +
           LongChoices() + R"(</entry><entry field="6">)" + LongChoices() + R"(</entry></pickLists>
      <image set="1" valueWidth="2" resolution="100 100" width="850"><subPage height="1100">
        <field ref="STATUS"/><field ref="PLAN"/><field ref="CALC"/><field ref="LONG"/><field ref="NAME"/><field ref="EDGE"/></subPage>
        <fieldImage field="STATUS" x="10" y="10" width="120" height="20" style="1"/>
        <fieldImage field="PLAN" x="200" y="10" width="120" height="20" style="1"/>
        <fieldImage field="CALC" x="10" y="50" width="120" height="20" style="1"/>
        <fieldImage field="LONG" x="200" y="50" width="80" height="20" style="1"/>
        <fieldImage field="NAME" x="10" y="90" width="120" height="20" style="1"/>
        <fieldImage field="EDGE" x="700" y="90" width="60" height="20" style="1"/>
        <navigation/>
      </image>)";
}

// A test stores values with Put, makes the view with Show and binds an editor with Go. Stored then
// reads the form itself, so it tells what was saved rather than what the box displays.
class PickListTest : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        Write("p.tpl", fvtest::Template(fvtest::HeaderHome(1, "V", 1, imgtest::kHeaderStrings) +
                                        fvtest::FormHome(2, "P", "V", 1, 1, PickForm(), "copyType=\"1\"")));
        Open("V");
        form_ = Top("P");
        ASSERT_NE(form_, nullptr);
        app_ = std::make_unique<CommandApp>();
        harness_ = std::make_unique<fvplatform::Harness>();
        ztfEnsureFormResources();
        frame_ = new CFrameWnd;
        ASSERT_TRUE(frame_->Create(nullptr, "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 700)));
        app_->AddWindow(frame_);
    }
    // The frame leaves the application's list before its window is destroyed, so the list does not
    // keep a dead window. The harness and the application go after that.
    void TearDown() override
    {
        if (frame_ != nullptr) {
            app_->RemoveWindow(frame_);
            if (frame_->m_hWnd)
                frame_->DestroyWindow();
        }
        harness_.reset();
        app_.reset();
        fvtest::ValueWorld::TearDown();
    }
    // The view is made after the values are in, so that binding reads them.
    void Show()
    {
        zpError e(kNoError);
        view_ = new ztfClassicFormView(e, nullptr, form_, true, true, 10001, 0, false, false, RECT{0, 0, 0, 0}, false,
                                       true, 1, false, kZone);
        ASSERT_TRUE(e.IsOK()) << e.GetCode();
        view_->GetImage()->SetZoom(100, nullptr);
        ASSERT_TRUE(view_->CreateView(frame_, "", 0, CRect(0, 0, 800, 600), 65535, nullptr));
    }
    // Makes field current; its editor, null when it is no pick-list editor.
    zwePickListFieldEditor* Go(uint16_t field)
    {
        zpError e(kNoError);
        EXPECT_EQ(view_->GetFormEditor()->MoveToField(e, field, 0, 0, 1), 1) << e.GetCode();
        EXPECT_EQ(view_->GetFormEditor()->GetCurrentKind(), uint32_t(kwePickListKind));
        return dynamic_cast<zwePickListFieldEditor*>(view_->GetFormEditor()->GetCurrentEditor());
    }
    // Writes straight into the form's table, past any editor. The state word is replaced as a
    // whole: a caller passing its own state has to include kStateHasValue, or Stored would read
    // the value as missing. The flags belong to the value itself, not to its state.
    void Put(uint16_t field, const char* text, uint16_t state = zccFormValue::kStateHasValue, uint8_t flags = 0)
    {
        zpError err(0);
        zccValue value;
        value.Set(err, zccValue::kText, text, flags, zccValue::kDefaultTable);
        form_->LockValues(err);
        zccFormValue* entry =
            form_->GetHashTable(err)->SetValue(err, field, 0, &value, 0, nullptr, form_->GetStringTableNumber());
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        if (entry != nullptr)
            entry->SetStateWord(state);
        form_->UnlockValues();
    }
    // The stored text of a field ("" without a value).
    std::string Stored(uint16_t field)
    {
        zpError err(0);
        form_->LockValues(err);
        zccFormValue* value = form_->GetValue(err, field, 0, false);
        std::string out;
        // A missing entry, an entry without the has-value state and a value whose text is null all
        // give the empty string, so a test cannot tell them apart through this method.
        if (value != nullptr && value->HasStateFlags(zccFormValue::kStateHasValue)) {
            zpString text;
            static_cast<const zccValue*>(value)->GetText(err, text, 3);
            out = text.GetText() != nullptr ? text.GetText() : "";
        }
        form_->UnlockValues();
        return out;
    }
    // SendMessage returns only after the box has handled the key, so tests can check the outcome
    // on the next line; only what the box posts is still waiting.
    static void Key(CWnd* box, UINT key) { box->SendMessage(WM_KEYDOWN, key, 1); }
    static void Char(CWnd* box, char c) { box->SendMessage(WM_CHAR, static_cast<unsigned char>(c), 1); }
    // What the closed box shows, drawn into a recording context.
    static std::string ClosedText(zweComboBox* box)
    {
        fvplatform::gdi::RecordingOptions options;
        options.width = 300;
        options.height = 40;
        HDC dc = fvplatform::gdi::CreateRecordingDC(options);
        // This is the draw request a combo box's owner gets for the closed part, which
        // ODS_COMBOBOXEDIT marks. With nothing selected, CB_ERR is -1 and the item id becomes the
        // largest UINT, the value Windows uses for no item.
        DRAWITEMSTRUCT item{ODT_COMBOBOX, kwePickListBoxId, static_cast<UINT>(box->GetCurSel()), ODA_DRAWENTIRE,
                            ODS_COMBOBOXEDIT, box->m_hWnd, dc, RECT{2, 2, 120, 18}, 0};
        box->DrawItem(&item);
        std::string shown;
        // Each text call is cut from its first quotation mark on, so the result keeps its quotes,
        // and a later text call replaces an earlier one.
        for (const std::string& line : fvplatform::gdi::GetRecording(dc))
            if (line.rfind("ExtTextOut", 0) == 0)
                shown = line.substr(line.find('"'));
        ::DeleteDC(dc);
        return shown;
    }

    static constexpr int32_t kZone[4] = {0, 15, 0, 15};
    fvtest::ScopedFormFonts fonts_;
    std::unique_ptr<CommandApp> app_;
    std::unique_ptr<fvplatform::Harness> harness_;
    CFrameWnd* frame_ = nullptr;
    ztfClassicFormView* view_ = nullptr;
    zccValueForm* form_ = nullptr;
};

TEST_F(PickListTest, BindingSelectsTheStoredChoiceOrNothingAndTheClosedBoxShowsTheValue)
{
    struct Case {
        const char* stored; // null: no value
        int selection;
        const char* shown;
    } cases[] = {
        {nullptr, CB_ERR, "\"\""},     // an empty value and no empty choice: nothing selected
        {"SI", 2, "\"SI\""},            // the stored choice, not its description
        {"Q", CB_ERR, "\"Q\""},         // no choice matches: the field's own text
        {"Si", CB_ERR, "\"Si\""},       // choices compare exactly
    };
    Show();
    // The first case needs a field in which nothing has been stored, so it has to stay first; each
    // later case overwrites the value of the one before.
    for (const Case& c : cases) {
        if (c.stored != nullptr)
            Put(kStatus, c.stored);
        zwePickListFieldEditor* editor = Go(kStatus);
        ASSERT_NE(editor, nullptr);
        zweComboBox* box = editor->GetComboBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetCount(), 5);
        EXPECT_EQ(box->GetCurSel(), c.selection) << (c.stored ? c.stored : "none");
        EXPECT_EQ(box->GetInitialSelection(), c.selection == CB_ERR ? -1 : c.selection);
        EXPECT_EQ(ClosedText(box), c.shown);
        EXPECT_EQ(box->GetChoices()[1], "S");
        zpError e(kNoError);
        view_->GetFormEditor()->MoveToField(e, kName, 0, 0, 1);
    }
}

TEST_F(PickListTest, AChoiceWhoseDescriptionBeginsAnEarlierOneIsSelectedItself)
{
    // The description of MR is MARR, and Married in row 0 begins with the same letters when case
    // is ignored. A prefix search for the description would stop at row 0, so row 2 shows that the
    // choice itself was found.
    Put(kCalc, "MR");
    Show();
    zwePickListFieldEditor* editor = Go(kCalc);
    ASSERT_NE(editor, nullptr);
    zweComboBox* box = editor->GetComboBox();
    EXPECT_EQ(box->GetCurSel(), 2);
    EXPECT_EQ(box->GetInitialSelection(), 2);
    EXPECT_EQ(ClosedText(box), "\"MR\"");
}

TEST_F(PickListTest, TheBoxLiesOverTheFieldOneLineHighWithItsButtonRight)
{
    Show();
    zwePickListFieldEditor* editor = Go(kStatus);
    ASSERT_NE(editor, nullptr);
    zweComboBox* box = editor->GetComboBox();
    RECT field{};
    editor->GetFieldRect(field);
    RECT shown{};
    editor->GetWnd()->GetWindowRect(&shown);
    view_->ScreenToClient(&shown);
    const TEXTMETRIC& tm = box->GetTextMetrics();
    // One line is the font's height with its external leading, and the container adds 3 above and
    // 3 below: a font 13 high with no leading gives h 13 and a container 19 high. On the right it
    // also adds one average character width and 16 more.
    const int h = tm.tmHeight + tm.tmExternalLeading;
    EXPECT_EQ(shown.left, field.left - 3);
    EXPECT_EQ(shown.top, field.top - 3);
    EXPECT_EQ(shown.right, field.right + tm.tmAveCharWidth + 16 + 3);
    EXPECT_EQ(shown.bottom - shown.top, h + 6);
    EXPECT_EQ(box->SendMessage(CB_GETITEMHEIGHT, static_cast<WPARAM>(-1)), h);
    EXPECT_EQ(box->SendMessage(CB_GETITEMHEIGHT, 0), h);
    EXPECT_EQ(::GetFocus(), box->m_hWnd);
}

// The platform asks the container to draw, and the box answers: the focused
// closed box and the current row of the dropped list white on blue, other
// rows black on white.
TEST_F(PickListTest, TheBoxDrawsItsFieldAndItsDroppedRowsThroughTheContainer)
{
    Put(kStatus, "S");
    Show();
    zwePickListFieldEditor* editor = Go(kStatus);
    ASSERT_NE(editor, nullptr);
    zweComboBox* box = editor->GetComboBox();
    ASSERT_EQ(::GetFocus(), box->m_hWnd);
    auto pixel = [](HWND window, int x, int y) {
        ::InvalidateRect(window, nullptr, TRUE);
        ::UpdateWindow(window);
        HDC dc = ::GetDC(window);
        const COLORREF colour = ::GetPixel(dc, x, y);
        ::ReleaseDC(window, dc);
        return colour;
    };
    // A COLORREF holds blue in its high byte, so 0xFF0000 is blue and not red.
    const COLORREF blue = 0xFF0000, white = 0xFFFFFF;
    EXPECT_EQ(pixel(box->m_hWnd, 3, 3), blue);
    box->ShowDropDown(TRUE);
    COMBOBOXINFO info{sizeof info, {}, {}, 0, nullptr, nullptr, nullptr};
    ASSERT_TRUE(::GetComboBoxInfo(box->m_hWnd, &info));
    ASSERT_NE(info.hwndList, nullptr);
    const int ih = static_cast<int>(box->SendMessage(CB_GETITEMHEIGHT, 0));
    RECT client{};
    ::GetClientRect(info.hwndList, &client);
    // A pixel at the right end of each row, past any text.
    const int x = client.right - 2;
    // S is row 1, so only the middle one of these three rows is the current one. Each y is one
    // pixel into its row: with rows 13 high, the points lie at 1, 14 and 27.
    EXPECT_EQ(pixel(info.hwndList, x, 0 * ih + 1), white);
    EXPECT_EQ(pixel(info.hwndList, x, 1 * ih + 1), blue);
    EXPECT_EQ(pixel(info.hwndList, x, 2 * ih + 1), white);
    box->ShowDropDown(FALSE);
}

TEST_F(PickListTest, TypedLettersWithinASecondSearchOnFromTheCurrentEntry)
{
    struct Step {
        char c;
        int pause; // milliseconds before the character
        int selection;
        const char* prefix;
    } steps[] = {
        {'S', 0, 1, "S"},     // Single
        {'i', 300, 2, "Si"},  // the next entry after Single that begins with "Si": Sister
        {'m', 300, 4, "Sim"}, // Simple
        {'h', 1000, 3, "h"},  // a pause of a second starts a new prefix: Head
        {'x', 999, 3, "hx"},  // nothing begins with "hx": the selection stays
    };
    Show();
    zwePickListFieldEditor* editor = Go(kStatus);
    ASSERT_NE(editor, nullptr);
    zweComboBox* box = editor->GetComboBox();
    // Lets more than a second pass so that the first letter starts a prefix of its own, although
    // its step has no pause.
    harness_->Advance(5000);
    // Each step goes on from the row and prefix the last one left. After S has chosen row 1, i
    // makes the prefix Si and the search starts behind row 1, so it reaches row 2 although Single
    // fits as well. The last two steps mark the limit: 1000 ms starts anew, 999 ms still extends h
    // to hx, and that prefix is kept even though it finds nothing.
    for (const Step& s : steps) {
        harness_->Advance(s.pause);
        Char(box, s.c);
        EXPECT_EQ(box->GetCurSel(), s.selection) << s.c;
        EXPECT_EQ(box->GetTypeAhead(), s.prefix) << s.c;
    }
    // Typing marks the field; leaving it stores the choice.
    EXPECT_TRUE(editor->GetEditControl()->IsModified());
    zpError e(kNoError);
    // Row 3 is Head, so CanLeave has to store its value H, not the description or the typed
    // letters hx.
    EXPECT_EQ(editor->CanLeave(e), 1);
    EXPECT_EQ(Stored(kStatus), "H");
}

TEST_F(PickListTest, EnterInTheDroppedListTakesTheHighlightedEntryThenThePostedKeyReachesTheView)
{
    Put(kStatus, "M");
    Show();
    zwePickListFieldEditor* editor = Go(kStatus);
    ASSERT_NE(editor, nullptr);
    zweComboBox* box = editor->GetComboBox();
    box->ShowDropDown(TRUE);
    ASSERT_TRUE(box->GetDroppedState());
    Key(box, VK_DOWN);
    Key(box, VK_DOWN);
    MSG queued{};
    // The queue is checked before Enter too, so that the message found later can only come from
    // Enter. PM_NOREMOVE leaves it waiting.
    ASSERT_FALSE(::PeekMessageA(&queued, view_->m_hWnd, ZWM_FIELDKEY, ZWM_FIELDKEY, PM_NOREMOVE));
    Key(box, VK_RETURN);
    EXPECT_FALSE(box->GetDroppedState());
    EXPECT_EQ(Stored(kStatus), "SI");
    EXPECT_EQ(box->GetCurSel(), 2);
    // The view hears Enter only afterwards, from the queue.
    ASSERT_TRUE(::PeekMessageA(&queued, view_->m_hWnd, ZWM_FIELDKEY, ZWM_FIELDKEY, PM_NOREMOVE));
    EXPECT_EQ(queued.wParam, WPARAM(VK_RETURN));
    // The container is back over the field.
    EXPECT_TRUE(::IsRectEmpty(&editor->GetPickListWnd()->GetSavedRect()));
}

TEST_F(PickListTest, AListTallerThanTheRoomIsCutToWholeEntriesAndWidenedForItsScrollBar)
{
    Show();
    zwePickListFieldEditor* editor = Go(kLong);
    ASSERT_NE(editor, nullptr);
    zweComboBox* box = editor->GetComboBox();
    CWnd* container = editor->GetWnd();
    RECT closed{};
    container->GetWindowRect(&closed);
    const int ih = static_cast<int>(box->SendMessage(CB_GETITEMHEIGHT, 0));
    // The widest description in the box's font.
    int widest = 0;
    {
        CClientDC dc(container);
        HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), box->GetFontHandle());
        for (int i = 0; i < box->GetCount(); ++i) {
            CString text;
            box->GetLBText(i, text);
            SIZE size{};
            ::GetTextExtentPoint32A(dc.GetSafeHdc(), text, text.GetLength(), &size);
            widest = std::max<int>(widest, size.cx);
        }
        ::SelectObject(dc.GetSafeHdc(), old);
    }
    box->ShowDropDown(TRUE);
    RECT boxRect{}, wide{};
    box->GetWindowRect(&boxRect);
    container->GetWindowRect(&wide);
    // The room is the larger of two distances from the closed box's bottom edge: to the top and to
    // the bottom of the screen.
    const int room = std::max<int>(closed.bottom, ::GetSystemMetrics(SM_CYSCREEN) - closed.bottom);
    const int d = boxRect.bottom - boxRect.top;
    // Takes the closed height and 3 pixels off the full height and divides the rest into rows.
    // With a closed height of 19, rows of 13 and a room of 400, 29 rows give 19 + 3 + 377 = 399.
    // That is below 400, and one more row would pass it, which the next two checks ask for. The
    // division drops any remainder, so the exact sum is checked afterwards.
    const int rows = (d - (closed.bottom - closed.top) - 3) / ih;
    EXPECT_LT(d, room);
    EXPECT_GE(d + ih, room);
    EXPECT_LT(rows, 60);
    EXPECT_EQ(d, (closed.bottom - closed.top) + 3 + rows * ih); // whole entries only
    // Wide enough for the longest description, its margins and two scroll-bar widths.
    EXPECT_EQ(wide.right - wide.left, widest + 12 + 2 + 6 + 2 * 16);
    EXPECT_EQ(wide.left, closed.left);
    EXPECT_EQ(wide.bottom - wide.top, closed.bottom - closed.top);
    // The platform's list shows exactly those rows.
    COMBOBOXINFO info{sizeof info, {}, {}, 0, nullptr, nullptr, nullptr};
    ASSERT_TRUE(::GetComboBoxInfo(box->m_hWnd, &info));
    RECT client{};
    ::GetClientRect(info.hwndList, &client);
    EXPECT_EQ(client.bottom / ih, rows);
    box->ShowDropDown(FALSE);
    container->GetWindowRect(&wide);
    EXPECT_TRUE(::EqualRect(&wide, &closed));
}

// Near the form window's right edge the wider list grows to the left.
TEST_F(PickListTest, AtTheRightEdgeTheDroppedBoxKeepsItsRightEdge)
{
    // EDGE lies at 700 to 760 in a view 800 wide, which leaves too little on the right for
    // descriptions of this length, so the extra width has to come from moving the left edge.
    Show();
    zwePickListFieldEditor* editor = Go(kEdge);
    ASSERT_NE(editor, nullptr);
    CWnd* container = editor->GetWnd();
    RECT closed{}, wide{};
    container->GetWindowRect(&closed);
    editor->GetComboBox()->ShowDropDown(TRUE);
    container->GetWindowRect(&wide);
    EXPECT_EQ(wide.right, closed.right);
    EXPECT_LT(wide.left, closed.left);
    // Closing puts it back.
    editor->GetComboBox()->ShowDropDown(FALSE);
    container->GetWindowRect(&wide);
    EXPECT_TRUE(::EqualRect(&wide, &closed));
}

// The calculation errors of a field are asked for only when its value carries the error mark.
class RecordingErrors : public zweFieldErrorList {
public:
    void GetFieldErrors(zpError&, zccForm*, uint16_t field, uint16_t row, zpString& text) override
    {
        asked.emplace_back(field, row);
        text = zpString("Pick a filing status.");
    }
    std::vector<std::pair<uint16_t, uint16_t>> asked;
};

TEST_F(PickListTest, TakingTheFocusAsksForTheErrorsOfAMarkedValueOnly)
{
    RecordingErrors errors;
    zweFieldServices::SetErrorList(&errors);
    Put(kStatus, "S", zccFormValue::kStateHasValue, 0x80);
    Put(kPlan, "A");
    Show();
    // Going to a field may already give its box the focus, so the focus is moved to the view and
    // back to make the box take it anew.
    for (uint16_t field : {kPlan, kStatus}) {
        zwePickListFieldEditor* editor = Go(field);
        ASSERT_NE(editor, nullptr);
        ::SetFocus(view_->m_hWnd);
        editor->GetComboBox()->SetFocus();
    }
    // The error list is a local object behind a shared pointer, so the pointer is cleared before
    // the object goes.
    zweFieldServices::SetErrorList(nullptr);
    // An empty record would let the loop below pass without checking anything. Several requests
    // are allowed, as long as all are for STATUS, row 0.
    ASSERT_FALSE(errors.asked.empty());
    for (const auto& a : errors.asked)
        EXPECT_EQ(a, std::make_pair(uint16_t(kStatus), uint16_t(0)));
}

TEST_F(PickListTest, ACalculatedFieldAsksBeforeAnotherChoiceAndNoKeepsTheOldEntry)
{
    struct Case {
        UINT button;
        int selection;
        const char* stored;
        uint16_t overridden;
    } cases[] = {{1003, 1, "S", 0}, {1002, 0, "M", 1}};
    Put(kCalc, "S");
    Show();
    // The refusal comes first because it leaves S stored and the field calculated, which the
    // second case needs to be asked at all. Button 1003 keeps the old entry and 1002 takes the new
    // one.
    for (const Case& c : cases) {
        zwePickListFieldEditor* editor = Go(kCalc);
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->IsCalculated(), 1);
        zweComboBox* box = editor->GetComboBox();
        ASSERT_EQ(box->GetCurSel(), 1);
        std::string asked;
        // The answer has to be arranged before Enter is sent: the question opens inside that call,
        // and Key returns only after the dialog is closed. The script notes the text first, since
        // the click ends the dialog.
        harness_->ScriptModal([&](HWND dialog) {
            asked = fvplatform::Harness::Text(::GetDlgItem(dialog, kafAlertMessageId));
            harness_->ClickItem(dialog, static_cast<int>(c.button));
        });
        box->ShowDropDown(TRUE);
        Key(box, VK_UP);
        Key(box, VK_RETURN);
        EXPECT_EQ(asked, "This field is currently\ncalculated.  Override it?");
        EXPECT_FALSE(box->GetDroppedState());
        EXPECT_EQ(box->GetCurSel(), c.selection) << c.button;
        EXPECT_EQ(Stored(kCalc), c.stored) << c.button;
        EXPECT_EQ(editor->IsOverridden(), c.overridden);
        // The posted Enter moves the view on.
        harness_->Pump();
    }
    EXPECT_EQ(harness_->ModalLoopsSeen(), 2);
}

TEST_F(PickListTest, DeleteStoresTheEmptyValueAndSelectsTheEmptyChoiceWhenThereIsOne)
{
    struct Case {
        uint16_t field;
        bool dropped;
        int selection;
    } cases[] = {{kPlan, false, 1}, {kPlan, true, 1}, {kStatus, false, CB_ERR}};
    Show();
    // PLAN starts on B in row 2 and ends on its empty choice in row 1. STATUS has no empty choice,
    // so it ends with nothing selected. The list is dropped in one case only, yet has to be closed
    // afterwards in every case.
    for (const Case& c : cases) {
        Put(c.field, c.field == kPlan ? "B" : "H");
        zwePickListFieldEditor* editor = Go(c.field);
        ASSERT_NE(editor, nullptr);
        zweComboBox* box = editor->GetComboBox();
        if (c.dropped)
            box->ShowDropDown(TRUE);
        Key(box, VK_DELETE);
        EXPECT_EQ(Stored(c.field), "") << c.field;
        EXPECT_EQ(box->GetCurSel(), c.selection) << c.field << c.dropped;
        EXPECT_FALSE(box->GetDroppedState());
        zpError e(kNoError);
        view_->GetFormEditor()->MoveToField(e, kName, 0, 0, 1);
    }
}

TEST_F(PickListTest, TheEditDeleteCommandIsAlwaysOnAndClearsTheValue)
{
    Put(kPlan, "A");
    Show();
    zwePickListFieldEditor* editor = Go(kPlan);
    ASSERT_NE(editor, nullptr);
    CWnd* container = editor->GetWnd();
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_EDIT_CLEAR, "Delete");
    CCmdUI ui;
    // This fills in by hand what a frame does for a menu about to open, here one with a single
    // item. FALSE in DoUpdate means that a missing handler would not grey the item either, so the
    // OnCmdMsg call below is what proves that a handler exists.
    ui.m_nID = ID_EDIT_CLEAR;
    ui.m_nIndex = 0;
    ui.m_nIndexMax = 1;
    ui.m_pMenu = &menu;
    ui.DoUpdate(editor, FALSE);
    EXPECT_FALSE(menu.GetMenuState(ID_EDIT_CLEAR, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(editor->OnCmdMsg(ID_EDIT_CLEAR, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(Stored(kPlan), "");
    EXPECT_EQ(editor->GetComboBox()->GetCurSel(), 1);
    (void)container;
}

TEST_F(PickListTest, SwitchingTheOverrideOffEmptiesTheValue)
{
    Put(kCalc, "S", zccFormValue::kStateHasValue | 0x0008);
    Show();
    zwePickListFieldEditor* editor = Go(kCalc);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->IsOverridden(), 1);
    editor->SetOverride(false);
    EXPECT_EQ(editor->IsOverridden(), 0);
    // CALC has no choice with an empty value, so nothing can be selected.
    EXPECT_EQ(editor->GetComboBox()->GetCurSel(), CB_ERR);
    EXPECT_TRUE(app_->commands.empty()); // not a converted value
}

// After a recalculation a computed value the user has not overridden shows
// its new choice; a value the user typed is left alone.
TEST_F(PickListTest, RefreshFollowsARecalculatedValueOnly)
{
    struct Case {
        uint16_t field;
        uint16_t state;
        int selection;
    } cases[] = {
        {kCalc, zccFormValue::kStateHasValue | 0x0002, 0},
        {kCalc, zccFormValue::kStateHasValue | 0x0002 | 0x0008, 1},
        {kStatus, zccFormValue::kStateHasValue, 1},
    };
    Show();
    // Each case binds S in row 1 and then stores M behind the editor's back. Row 0 afterwards
    // means Refresh took the new value; row 1 means it left the box alone. Only the first case
    // moves: the second adds 0x0008 to the state, and the third is a typed value without 0x0002.
    for (const Case& c : cases) {
        Put(c.field, "S", c.state);
        zwePickListFieldEditor* editor = Go(c.field);
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->GetComboBox()->GetCurSel(), 1);
        Put(c.field, "M", c.state);
        zpError e(kNoError);
        uint16_t reload = 0;
        EXPECT_TRUE(editor->Refresh(e, reload).IsOK()) << e.GetCode();
        EXPECT_EQ(reload, 0);
        EXPECT_EQ(editor->GetComboBox()->GetCurSel(), c.selection) << c.field << " " << c.state;
        view_->GetFormEditor()->MoveToField(e, kName, 0, 0, 1);
    }
}

TEST_F(PickListTest, WithoutAWindowOrAPickListBindingFails)
{
    Show();
    // This editor has not been given a window, so binding fails even for STATUS, a field that has
    // a pick list.
    zwePickListFieldEditor lone(view_->GetFormEditor());
    zpError e(kNoError);
    EXPECT_EQ(lone.SetField(e, nullptr, kStatus, 0).GetCode(), 4);
    zwePickListFieldEditor* editor = Go(kStatus);
    ASSERT_NE(editor, nullptr);
    e = zpError(kNoError);
    EXPECT_EQ(editor->SetField(e, nullptr, kName, 0).GetCode(), 4);
    e = zpError(kNoError);
    // The editor already has its window, and a second one is refused. The error object is made new
    // before each call so that an earlier error cannot be taken for this one's.
    EXPECT_EQ(editor->CreateWnd(e, view_).GetCode(), 4);
    EXPECT_EQ(editor->IsModified(), 0);
}

// Reports another Windows family while it lives.
class ScopedPlatform {
public:
    // The new version has to be set before the cached values are dropped, since otherwise they
    // could be filled again from the old one. Tests make this object before Show, so that the view
    // and its editors are built under the reported version.
    ScopedPlatform(DWORD platformId, DWORD build)
    {
        fvplatform::VersionInfo info;
        info.platformId = platformId;
        info.build = build;
        saved_ = fvplatform::SetVersionInfo(info);
        zafSysInfo::ResetCachedValues();
    }
    ~ScopedPlatform()
    {
        fvplatform::SetVersionInfo(saved_);
        zafSysInfo::ResetCachedValues();
    }

private:
    fvplatform::VersionInfo saved_;
};

TEST_F(PickListTest, OnTheOldWindowsFamilyEveryBindingMakesTheWindowAnewOverTheForm)
{
    ScopedPlatform old(VER_PLATFORM_WIN32_WINDOWS, 950);
    ASSERT_EQ(zafGetPlatform(), 3);
    Put(kStatus, "S");
    Show();
    zwePickListFieldEditor* editor = Go(kStatus);
    ASSERT_NE(editor, nullptr);
    const HWND first = editor->GetPickListWnd()->m_hWnd;
    zpError e(kNoError);
    ASSERT_EQ(view_->GetFormEditor()->MoveToField(e, kName, 0, 0, 1), 1);
    ASSERT_EQ(Go(kPlan), editor);
    const HWND second = editor->GetPickListWnd()->m_hWnd;
    EXPECT_NE(second, first);
    EXPECT_FALSE(::IsWindow(first));
    EXPECT_EQ(::GetParent(second), view_->m_hWnd);
    zweComboBox* box = editor->GetComboBox();
    ASSERT_NE(box, nullptr);
    // Three rows are PLAN's choices, so the new window was filled afresh and does not show the
    // five of STATUS.
    EXPECT_EQ(box->GetCount(), 3);
    EXPECT_TRUE(box->IsWindowVisible());
    EXPECT_NE(box->GetFontHandle(), nullptr);
}

TEST_F(PickListTest, OnTheOldestPlatformEnterInTheDroppedListTakesTheEntryClosesAndReachesTheViewAtOnce)
{
    ScopedPlatform oldest(VER_PLATFORM_WIN32s, 0);
    ASSERT_EQ(zafGetPlatform(), 2);
    Put(kStatus, "M");
    Show();
    zwePickListFieldEditor* editor = Go(kStatus);
    ASSERT_NE(editor, nullptr);
    zweComboBox* box = editor->GetComboBox();
    EXPECT_FALSE(box->EnterClosesHere());
    box->ShowDropDown(TRUE);
    Key(box, VK_DOWN);
    Key(box, VK_DOWN);
    Key(box, VK_RETURN);
    EXPECT_EQ(Stored(kStatus), "SI");
    // Nothing waits in the queue: the view heard Enter while the box handled it.
    MSG queued{};
    EXPECT_FALSE(::PeekMessageA(&queued, view_->m_hWnd, ZWM_FIELDKEY, ZWM_FIELDKEY, PM_NOREMOVE));
    // The view has already acted on Enter, so the box is asked for again instead of being used
    // through the earlier pointer, and the Escape check runs only if it still has a window.
    box = editor->GetComboBox();
    if (box != nullptr && box->m_hWnd != nullptr) {
        box->ShowDropDown(TRUE);
        Key(box, VK_ESCAPE);
        EXPECT_FALSE(box->GetDroppedState());
    }
}

} // namespace
