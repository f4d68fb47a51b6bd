// The editors of fields the user does not type, on the sample W-2: the
// framed non-editable window with its allocation button, the Skarvel button
// and its explanation or help, the allocation buttons beside a field, the
// double-click rules and the drop shadow of the edit window.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "Platform/Win32/Win32Harness.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/SS/EditWnd/weAlcBtn.h"
#include "Src/High/SS/EditWnd/weEdFld.h"
#include "Src/High/SS/EditWnd/weFrmEd.h"
#include "Src/High/SS/EditWnd/weNonEd.h"
#include "Src/High/SS/EditWnd/weServ.h"
#include "Src/High/SS/EditWnd/weSkarv.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Win/Af/AppFrame/afMemDC.h"
#include "Src/Win/Af/AppFrame/afTip.h"
#include "Src/Win/TF/TaxFrame/tfAppSvc.h"
#include "Src/Win/TF/TaxFrame/tfClsVw.h"
#include "Src/Win/TF/TaxFrame/tfDblClk.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"
#include "Src/Win/TF/TaxFrame/tfTxImg.h"
#include "Tests/Src/Win/TF/TaxFrame/tfFormWorld.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

using tftest::CommandApp;

// State words stored with a value, built from shared bits. kSplit is kItemized plus 0x6000, which
// is the 0x2000 of kSpouse together with the 0x4000 of the joint state 0x4001 used further down.
constexpr uint16_t kCalculated = 0x0003;
constexpr uint16_t kItemized = 0x0011;
constexpr uint16_t kSplit = 0x6011;
constexpr uint16_t kSpouse = 0x2001;

// Writes a text as one length byte followed by its bytes, two hex digits each: "Box 1" becomes
// 05426f782031 and an empty text becomes 00. The length has one byte, so a text may have at most
// 255 characters.
std::string Hex(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out += digits[(text.size() >> 4) & 15];
    out += digits[text.size() & 15];
    // The unsigned type keeps bytes from 0x80 up positive; a negative value would index outside
    // the digit table.
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// One Skarvel element: the field number (little-endian), version 1 and the four texts.
std::string SkarvelElement(uint16_t field, const std::string& caption, const std::string& reference,
                           const std::string& explanation)
{
    const char digits[] = "0123456789abcdef";
    // Only the low byte of the field number is written and the high byte is fixed at 00, so this
    // works for fields below 256. Field 12 gives 0c00.
    std::string number{digits[(field >> 4) & 15], digits[field & 15], '0', '0'};
    // The second of the four texts is always written empty, which still takes its length byte 00.
    // Leaving it out would shift the reference and the explanation by one place.
    return "<hex>" + number + "01" + Hex(caption) + Hex("") + Hex(reference) + Hex(explanation) + "</hex>";
}

// The sample set with Skarvel data on three W-2 boxes: box a (field 1) refers
// to a help topic, box 1 (field 12) explains itself, box 2 (field 13) refers to "null".
std::string SkarvelSet()
{
    std::ifstream in(std::string(FV_FIXTURES_DIR) + "/../../Samples/Templates/W2W3.xml");
    std::stringstream text;
    text << in.rdbuf();
    // The pattern matches a self-closed field element that has just an id and a kind, and puts a
    // flags attribute in place of its end. An element that already carries other attributes does
    // not match and stays as it is. For FEDWH the flags are 0x1000000 and 0x80 combined.
    std::string xml = text.str();
    // Box 2 is also one the user types (flag 0x80).
    for (const char* id : {"EMPSSN", "WAGES", "FEDWH"})
        xml = std::regex_replace(xml, std::regex(std::string(R"((<field id=")") + id + R"(" kind="[0-9]+")/>)"),
                                 std::string("$1 flags=\"") + (std::string(id) == "FEDWH" ? "0x1000080" : "0x1000000") +
                                     "\"/>",
                                 std::regex_constants::format_first_only);
    // The three elements cover the three outcomes of a press: a reference without an explanation,
    // an explanation without a reference, and the reference "null" with neither.
    const std::string list = "<list id=\"2196\" kind=\"4\">" + SkarvelElement(1, "Why?", "SSNHELP", "") +
                             SkarvelElement(12, "Box 1", "", "<p>First part.</p><P>Second part.</P>") +
                             SkarvelElement(13, "Box 2", "null", "") + "</list>\n    ";
    // The list goes directly in front of the field strings. If that element is not found the text
    // is returned without the list.
    const size_t at = xml.find("<fieldStrings id=\"2100\">");
    if (at != std::string::npos)
        xml.insert(at, list);
    return xml;
}

// An allocation target that counts what it is asked.
class CountingAllocation : public ztfAllocation {
public:
    using ztfAllocation::ztfAllocation;
    // Answers 1, so the double-click counts as handled, and leaves out the base class behaviour; a
    // test sees just the counter move.
    uint16_t HandleDoubleClick() override
    {
        ++doubleClicks;
        return 1;
    }
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override
    {
        // Only a real command is counted and stopped here. Update requests, and queries that pass
        // an info structure to find a handler, go on to the base class, so its enabling of menu
        // items still works.
        if (id == kweSplitStatementCommand && code == CN_COMMAND && info == nullptr) {
            ++splitStatements;
            return TRUE;
        }
        return ztfAllocation::OnCmdMsg(id, code, extra, info);
    }
    int doubleClicks = 0;
    int splitStatements = 0;
};

// Stands in for the help viewer: a topic that would be opened is added to a list, in the order of
// the calls.
class RecordingHelp : public ztfHelpMenuTarget {
public:
    void ShowHelpContent(const char* topic, uint32_t) override { topics.emplace_back(topic); }
    void OnFormSetChanged(zccFormSetBase*) override {}
    std::vector<std::string> topics;
};

// Hosts a classic view of the W-2 in a frame window. Tests call Start themselves, because they
// choose whether the document has an allocation target. The application, harness and document are
// owned here, while the frame, view and command targets are plain pointers handed to the framework
// or the document.
class FramedFieldTest : public fvtest::ValueWorld {
protected:
    // With allocation set the document carries an allocation target.
    void Start(bool allocation)
    {
        // The changed template has to be written to disk before Open reads the set, and Open has
        // to come before the form can be looked up.
        TemplateBuilder builder;
        std::string message;
        ASSERT_TRUE(builder.LoadXml(SkarvelSet(), message)) << message;
        Write("W2W3.tpl", builder);
        Open("S2026USW2PAY");
        w2_ = Top("W2");
        ASSERT_NE(w2_, nullptr);
        app_ = std::make_unique<CommandApp>();
        harness_ = std::make_unique<fvplatform::Harness>();
        ztfEnsureFormResources();
        document_ = std::make_unique<ztfDocument>();
        zpError e(kNoError);
        // Command targets are added before the view is built, so the view's editors can find them
        // from the start. Without the flag allocation_ stays null.
        if (allocation) {
            allocation_ = new CountingAllocation(document_.get());
            document_->GetCommandTargets().Add(e, allocation_);
        }
        help_ = new RecordingHelp;
        document_->GetCommandTargets().Add(e, help_);
        app_->SetCurrentDocument(document_.get());
        frame_ = new CFrameWnd;
        ASSERT_TRUE(frame_->Create(nullptr, "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1400, 1000)));
        app_->AddWindow(frame_);
        view_ = new ztfClassicFormView(e, document_.get(), w2_, true, true, 10001, 0, false, false, RECT{0, 0, 0, 0},
                                       false, true, 1, false, kZone);
        ASSERT_TRUE(e.IsOK()) << e.GetCode();
        // The zoom is fixed at 100 before the window is created, so that the pixel positions the
        // tests measure do not depend on a default.
        view_->GetImage()->SetZoom(100, nullptr);
        ASSERT_TRUE(view_->CreateView(frame_, "", 0, CRect(0, 0, 1000, 700), 65535, nullptr));
        // Field numbers are looked up by id. A failed lookup gives 0, and the start is stopped on
        // that for the wages box, which most tests use.
        wages_ = Field("WAGES");
        fedwh_ = Field("FEDWH");
        ssn_ = Field("EMPSSN");
        ASSERT_NE(wages_, 0);
    }
    void TearDown() override
    {
        // The menu hook holds a pointer to this fixture and the error list may be a local of the
        // test that has just ended, so both are cleared before anything else runs.
        fvplatform::SetPopupMenuHook(nullptr);
        zweFieldServices::SetErrorList(nullptr);
        // The frame is taken off the application's window list before it is destroyed, so no
        // broadcast can reach a dead window. The null check covers a start that stopped early.
        if (frame_ != nullptr) {
            app_->RemoveWindow(frame_);
            if (frame_->m_hWnd)
                frame_->DestroyWindow();
        }
        // The application lets go of the document before the document is deleted. Windows,
        // document, harness, application and base world are taken down in that order, so nothing
        // outlives what it points to.
        if (app_)
            app_->SetCurrentDocument(nullptr);
        document_.reset();
        harness_.reset();
        app_.reset();
        fvtest::ValueWorld::TearDown();
    }
    uint16_t Field(const char* id)
    {
        zctForm* t = w2_->GetFormTemplate();
        // Fields may be searched only while the template's field table is locked. Each successful
        // lock is matched by the unlock below, and no template or a failed lock gives 0.
        if (t == nullptr || t->LockFields().IsError())
            return 0;
        const uint16_t n = t->FindField(zctFormID(id));
        t->UnlockFields();
        return n;
    }
    // Amounts are in cents: 1234500 shows as "12,345.00". The new value is handed to the form and
    // is not deleted here. An editor already on the field does not show the change until SetField
    // or Refresh is called.
    void Store(uint16_t field, int32_t cents, uint16_t state)
    {
        zpError e(kNoError);
        w2_->SetValue(e, field, 0, new zccValue(e, 11, cents, 0), state, nullptr, 0, 0xFFFF, 0xFF);
        ASSERT_TRUE(e.IsOK()) << e.GetCode();
    }
    // A null value with state 0 empties the box, which differs from storing an amount of zero.
    void Clear(uint16_t field)
    {
        zpError e(kNoError);
        w2_->SetValue(e, field, 0, nullptr, 0, nullptr, 0, 0xFFFF, 0xFF);
    }
    zweFormEditor* Editor() { return view_->GetFormEditor(); }
    // Fetches an editor the factory already has; it does not create one. The result is null when
    // there is no editor of that kind or it is of another class, so kind and type have to be named
    // as a matching pair.
    template <class T>
    T* EditorOf(uint32_t kind)
    {
        return dynamic_cast<T*>(Editor()->GetFactory()->GetEditor(kind));
    }
    zweNonEditableFieldEditor* NonEditable() { return EditorOf<zweNonEditableFieldEditor>(kweNonEditableKind); }
    zweSkarvelFieldEditor* Skarvel() { return EditorOf<zweSkarvelFieldEditor>(kweSkarvelKind); }
    zweEditableFieldEditor* Editable() { return EditorOf<zweEditableFieldEditor>(kweEditableKind); }
    // Runs the normal menu update on a one-item menu and reads the state back. The item starts
    // enabled and DoUpdate is told not to disable it for lack of a handler, so a false answer
    // means that a handler disabled it.
    static bool Enabled(CCmdTarget* target, UINT command)
    {
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, command, "item");
        CCmdUI ui;
        ui.m_nID = command;
        ui.m_nIndex = 0;
        ui.m_nIndexMax = 1;
        ui.m_pMenu = &menu;
        ui.DoUpdate(target, FALSE);
        return !(menu.GetMenuState(command, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
    }
    // Records the first item of each popup menu tracked.
    void RecordMenus()
    {
        // Returning 0 names no command, so opening a menu is recorded without anything being
        // chosen from it. The item is read by position because its id is not known here.
        fvplatform::SetPopupMenuHook([this](HMENU menu, HWND) -> UINT {
            char text[64] = {};
            ::GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION);
            menus_.emplace_back(text);
            return 0;
        });
    }

    static constexpr int32_t kZone[4] = {0, 15, 0, 15};
    // Declared ahead of the other members and therefore destroyed after them, so the form fonts
    // stay available as long as anything that may draw with them.
    fvtest::ScopedFormFonts fonts_;
    std::unique_ptr<CommandApp> app_;
    std::unique_ptr<fvplatform::Harness> harness_;
    std::unique_ptr<ztfDocument> document_;
    // Box 1 calculated, shown in the non-editable editor's framed window.
    zweNonEditableFieldEditor* ShownCalculatedWages()
    {
        // Calls Start itself, so a test that uses this helper must not call Start as well. The
        // value is stored before SetField, which reads its state and text, and a failure is
        // reported as null for the caller to check.
        Start(false);
        Store(wages_, 1234500, kCalculated);
        zpError e(kNoError);
        zweNonEditableFieldEditor* editor = NonEditable();
        if (editor == nullptr || editor->SetField(e, nullptr, wages_, 0).IsError())
            return nullptr;
        editor->Show(true);
        return editor;
    }

    // Set only by Start(true); tests started without allocation must not use it.
    CountingAllocation* allocation_ = nullptr;
    RecordingHelp* help_ = nullptr;
    CFrameWnd* frame_ = nullptr;
    ztfClassicFormView* view_ = nullptr;
    zccValueForm* w2_ = nullptr;
    uint16_t wages_ = 0, fedwh_ = 0, ssn_ = 0;
    std::vector<std::string> menus_;
};

// ---- the non-editable editor ----

TEST_F(FramedFieldTest, ABorderOfOneGivesMarginsOfThreeAndAFramePenAsWide)
{
    // The numbers below hold for a border of one pixel, so that is checked first. Margins of 3
    // then mean that columns 0, 1 and 2 carry the frame and the white interior begins at 3.
    ASSERT_EQ(::GetSystemMetrics(SM_CXBORDER), 1);
    zweNonEditableFieldEditor* editor = ShownCalculatedWages();
    ASSERT_NE(editor, nullptr);
    zweNonEditableFieldWnd* wnd = editor->GetNonEditableWnd();
    EXPECT_EQ(wnd->GetMargins().left, 3);
    EXPECT_EQ(wnd->GetMargins().bottom, 3);
    EXPECT_EQ(fvplatform::Harness::Text(wnd->m_hWnd), "12,345.00");
    // The window is the field grown by the margins, but for the side where the
    // form prints text in them: box 3's caption starts two units under box 1,
    // so the frame's bottom moves in rather than cover it.
    RECT field{}, shown{};
    editor->GetFieldRect(field);
    wnd->GetWindowRect(&shown);
    view_->ScreenToClient(&shown);
    EXPECT_EQ(shown.left, field.left - 3);
    EXPECT_EQ(shown.right, field.right + 3);
    // The bottom still grows beyond the field but by less than the full 3 units, since the caption
    // underneath has to stay readable. Left and right have no such text and grow by exactly 3.
    EXPECT_GT(shown.bottom, field.bottom);
    EXPECT_LT(shown.bottom, field.bottom + 3);
    // RDW_UPDATENOW paints before the call returns. Without it the pixels could be read before the
    // window was drawn.
    wnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = ::GetDC(wnd->m_hWnd);
    const COLORREF frame = ::GetSysColor(COLOR_WINDOWFRAME);
    RECT client{};
    wnd->GetClientRect(&client);
    // Samples the three frame columns at half height, away from the corners.
    for (int inset : {0, 1, 2})
        EXPECT_EQ(::GetPixel(dc, inset, client.bottom / 2), frame) << inset;
    EXPECT_EQ(::GetPixel(dc, 3, 3), RGB(255, 255, 255));
    ::ReleaseDC(wnd->m_hWnd, dc);
}

// An amount (justification class 1) is drawn at the right of the window, as the form draws it.
TEST_F(FramedFieldTest, AnAmountIsDrawnAtTheRightOfTheWindow)
{
    zweNonEditableFieldEditor* editor = ShownCalculatedWages();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetJustification(), 1u);
    zweNonEditableFieldWnd* wnd = editor->GetNonEditableWnd();
    wnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = ::GetDC(wnd->m_hWnd);
    RECT client{};
    wnd->GetClientRect(&client);
    const RECT& m = wnd->GetMargins();
    int first = -1, last = -1;
    // Walks the columns between the margins and stops in each at its first pixel that is not
    // white. This leaves the leftmost and rightmost columns with text in first and last; the frame
    // itself is outside the scanned area.
    for (int x = client.left + m.left; x < client.right - m.right; ++x)
        for (int y = client.top + m.top; y < client.bottom - m.bottom; ++y)
            if (::GetPixel(dc, x, y) != RGB(255, 255, 255)) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    ::ReleaseDC(wnd->m_hWnd, dc);
    // first stays at -1 when nothing was drawn, and the comparison of the two gaps would then mean
    // nothing.
    ASSERT_GE(first, 0) << "no text drawn";
    // Nearer the right side than the left.
    EXPECT_LT(client.right - m.right - last, first - (client.left + m.left));
}

// A window that counts the keys that reach its default handling.
class CountingWnd : public zweNonEditableFieldWnd {
public:
    using zweNonEditableFieldWnd::zweNonEditableFieldWnd;
    // A key that the window handles and stops never gets here, so the counter tells a swallowed
    // key from one passed on. The message still goes to the base class, which keeps the window's
    // behaviour unchanged.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KEYDOWN)
            ++defaultKeys;
        return zweNonEditableFieldWnd::DefWindowProc(message, wParam, lParam);
    }
    int defaultKeys = 0;
};

class CountingEditor : public zweNonEditableFieldEditor {
public:
    using zweNonEditableFieldEditor::zweNonEditableFieldEditor;
    // CreateWnd asks this method for its window object, which is how the counting window gets into
    // an otherwise normal editor. made stays null until CreateWnd has run.
    zweNonEditableFieldWnd* NewWndObject() override { return made = new CountingWnd(this); }
    CountingWnd* made = nullptr;
};

// A parent that takes Tab as a field key and leaves the rest.
class KeyTakingParent : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The field window offers keys to its parent with this message: 1 means the parent has
        // used the key, 0 leaves it to the window.
        if (message == ZWM_FIELDKEY)
            return wParam == VK_TAB ? 1 : 0;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(FramedFieldTest, AKeyTheParentTakesGoesNoFurther)
{
    Start(false);
    KeyTakingParent parent;
    ASSERT_TRUE(parent.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), frame_, 4242));
    // This editor is separate from the factory's own, so its window can sit in the test's parent,
    // where the keys it offers can be answered by the test.
    CountingEditor editor(Editor(), kweNonEditableKind);
    zpError e(kNoError);
    ASSERT_TRUE(editor.CreateWnd(e, &parent, nullptr).IsOK());
    // Tab is taken by the parent and must not reach the default handling. A letter and a function
    // key are refused by the parent and must each arrive there once.
    const struct {
        UINT key;
        int reachesDefault;
    } cases[] = {{VK_TAB, 0}, {'A', 1}, {VK_F5, 1}};
    for (const auto& c : cases) {
        editor.made->defaultKeys = 0;
        editor.made->SendMessage(WM_KEYDOWN, c.key, 1);
        EXPECT_EQ(editor.made->defaultKeys, c.reachesDefault) << c.key;
    }
    // The window has to ask for all keys, or a dialog's keyboard handling would use Tab and others
    // before they came in as key messages.
    EXPECT_EQ(editor.made->SendMessage(WM_GETDLGCODE) & DLGC_WANTALLKEYS, DLGC_WANTALLKEYS);
    // Destroying the parent also destroys the child window, while the editor and its window object
    // still exist.
    parent.DestroyWindow();
}

// The main window: it enables Override by a switch and notes the tips its windows ask for.
class TipHostFrame : public CFrameWnd {
public:
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override
    {
        // Only the update request is answered, and TRUE ends the routing, so the switch alone
        // decides whether Override is enabled.
        if (id == kweOverrideCommand && code == CN_UPDATE_COMMAND_UI) {
            static_cast<CCmdUI*>(extra)->Enable(overrideEnabled);
            return TRUE;
        }
        return CFrameWnd::OnCmdMsg(id, code, extra, info);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Tip requests end here and no tip appears. The id and the text are copied during the
        // message, and a record without text adds an empty string, so both lists keep the same
        // length.
        if (message == kafAddTip) {
            const auto* record = reinterpret_cast<zafTipRecord*>(lParam);
            tips.push_back(record->stringId);
            texts.emplace_back(record->text != nullptr && record->text->GetText() ? record->text->GetText() : "");
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    bool overrideEnabled = false;
    std::vector<uint16_t> tips;
    std::vector<std::string> texts;
};

class OneErrorList : public zweFieldErrorList {
public:
    // Always returns the same text and notes which field was asked for, so a test can tell that
    // the request named the right box.
    void GetFieldErrors(zpError&, zccForm*, uint16_t field, uint16_t, zpString& text) override
    {
        asked = field;
        text.Assign("Box 1 does not add up.");
    }
    uint16_t asked = 0;
};

TEST_F(FramedFieldTest, ALetterInACalculatedValueDoesNothingWhileOverrideIsDisabled)
{
    Start(false);
    auto* host = new TipHostFrame;
    ASSERT_TRUE(host->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 400)));
    // Whether Override is enabled is asked of the main window, so the host has to take that role
    // for this test.
    app_->m_pMainWnd = host;
    KeyTakingParent parent;
    ASSERT_TRUE(parent.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), host, 4243));
    CountingEditor editor(Editor(), kweNonEditableKind);
    zpError e(kNoError);
    ASSERT_TRUE(editor.CreateWnd(e, &parent, nullptr).IsOK());
    // A calculated value ignores the letter while Override is disabled and shows the tip once it
    // is enabled. An itemized value sends the itemize command instead and shows no tip. In no case
    // do both happen.
    const struct {
        uint16_t state;
        bool overrideEnabled;
        size_t posted;
        size_t tips;
    } cases[] = {{kCalculated, false, 0, 0}, {kCalculated, true, 0, 1}, {kItemized, true, 1, 0}};
    for (const auto& c : cases) {
        app_->commands.clear();
        host->tips.clear();
        host->overrideEnabled = c.overrideEnabled;
        // The state is stored before SetField because the editor takes it over there, and the
        // letter is then judged by what the editor holds.
        Store(wages_, 500, c.state);
        ASSERT_TRUE(editor.SetField(e, nullptr, wages_, 0).IsOK());
        editor.made->SendMessage(WM_CHAR, 'k', 1);
        ASSERT_EQ(app_->commands.size(), c.posted) << c.state;
        if (c.posted != 0) {
            EXPECT_EQ(app_->commands[0], kweItemizeTypedCommand);
        }
        ASSERT_EQ(host->tips.size(), c.tips) << c.state << " " << c.overrideEnabled;
        if (c.tips != 0) {
            EXPECT_EQ(host->tips[0], kweCalculatedTipText);
        }
    }
    // A key that prints nothing is left alone.
    host->tips.clear();
    editor.made->SendMessage(WM_CHAR, '\t', 1);
    EXPECT_TRUE(host->tips.empty());
    // The child windows go first, and the application drops its pointer to the host before the
    // host is destroyed, so it never points to a dead main window.
    parent.DestroyWindow();
    app_->m_pMainWnd = nullptr;
    host->DestroyWindow();
}

TEST_F(FramedFieldTest, AValueTheCalculationMarkedShowsItsErrorsOnFocus)
{
    Start(false);
    auto* host = new TipHostFrame;
    ASSERT_TRUE(host->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 400)));
    KeyTakingParent parent;
    ASSERT_TRUE(parent.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), host, 4244));
    CountingEditor editor(Editor(), kweNonEditableKind);
    zpError e(kNoError);
    ASSERT_TRUE(editor.CreateWnd(e, &parent, nullptr).IsOK());
    OneErrorList errors;
    zweFieldServices::SetErrorList(&errors);
    // The same amount is stored twice, first without and then with the 0x80 flag. Only the flagged
    // value may ask the error list for a text.
    for (uint8_t flags : {uint8_t(0), uint8_t(0x80)}) {
        host->tips.clear();
        host->texts.clear();
        auto* value = new zccValue(e, 11, 100, 0);
        value->SetFlags(flags);
        w2_->SetValue(e, wages_, 0, value, kCalculated, nullptr, 0, 0xFFFF, 0xFF);
        ASSERT_TRUE(editor.SetField(e, nullptr, wages_, 0).IsOK());
        if (flags != 0 && !(editor.GetValueFlags() & 0x80))
            GTEST_SKIP() << "the form keeps no error mark of its own";
        editor.made->ShowWindow(SW_SHOW);
        // Focus is moved to the host first so that the editor's window really gains it in each
        // round. Setting focus to a window that already has it sends no focus message, and no tip
        // would be requested.
        host->SetFocus();
        editor.made->SetFocus();
        ASSERT_EQ(host->texts.size(), flags != 0 ? 1u : 0u) << int(flags);
        if (flags != 0) {
            EXPECT_EQ(host->texts[0], "Box 1 does not add up.");
            EXPECT_EQ(errors.asked, wages_);
        }
    }
    zweFieldServices::SetErrorList(nullptr);
    parent.DestroyWindow();
    host->DestroyWindow();
}

TEST_F(FramedFieldTest, ASplitValueShowsTheTButtonBesideTheField)
{
    Start(false);
    zpError e(kNoError);
    zweNonEditableFieldEditor* editor = NonEditable();
    zweNonEditableAllocationButton* button = editor->GetAllocationButton();
    ASSERT_NE(button, nullptr);
    // The button window exists from the start and is merely shown or hidden later, so a test can
    // read its caption before any field is set.
    ASSERT_NE(button->m_hWnd, nullptr);
    EXPECT_EQ(fvplatform::Harness::Text(button->m_hWnd), "T");
    // The split case runs first, so the second round also proves that the button disappears again
    // when the editor moves to a value that is not split.
    const struct {
        uint16_t state;
        bool shown;
    } cases[] = {{kSplit, true}, {kCalculated, false}};
    for (const auto& c : cases) {
        // The editor is hidden before the value changes, so the visibility checked below comes
        // from the new state and not from the round before.
        editor->Show(false);
        Store(wages_, 900, c.state);
        ASSERT_TRUE(editor->SetField(e, nullptr, wages_, 0).IsOK());
        editor->Show(true);
        EXPECT_EQ(button->IsWindowVisible() != FALSE, c.shown) << c.state;
        EXPECT_EQ(Enabled(editor->GetNonEditableWnd(), kweSplitStatementCommand), c.shown);
        // A split value is not offered for override.
        EXPECT_EQ(editor->IsCalculated(), c.shown ? 0 : 1);
    }
    editor->Show(false);
    Store(wages_, 900, kSplit);
    ASSERT_TRUE(editor->SetField(e, nullptr, wages_, 0).IsOK());
    editor->Show(true);
    RECT expected{}, placed{};
    // The expected place is given relative to the view, hence the conversion of the button's
    // screen rectangle. Both must agree exactly.
    editor->GetButtonRect(expected, editor->GetNonEditableWnd());
    button->GetWindowRect(&placed);
    view_->ScreenToClient(&placed);
    EXPECT_TRUE(::EqualRect(&expected, &placed));
    // The editor's rectangle takes the button in.
    RECT whole{};
    // This is the editor's own query, not that of the window: it returns 1 for success and a
    // screen rectangle that reaches at least to the button's right edge.
    ASSERT_EQ(editor->GetWindowRect(whole), 1);
    view_->ScreenToClient(&whole);
    EXPECT_GE(whole.right, placed.right);
    editor->Show(false);
    EXPECT_FALSE(button->IsWindowVisible());
    // Without an allocation target a click on it does nothing.
    EXPECT_EQ(button->GetAllocationTarget(), nullptr);
}

TEST_F(FramedFieldTest, CopyIsEnabledOnlyWhileTheWindowShowsText)
{
    Start(false);
    zpError e(kNoError);
    zweNonEditableFieldEditor* editor = NonEditable();
    // An emptied box gives the window no text, so there is nothing to copy. Storing 4200 cents
    // afterwards gives "42.00" and enables the command.
    Clear(wages_);
    ASSERT_TRUE(editor->SetField(e, nullptr, wages_, 0).IsOK());
    EXPECT_FALSE(Enabled(editor->GetNonEditableWnd(), ID_EDIT_COPY));
    Store(wages_, 4200, kCalculated);
    ASSERT_TRUE(editor->SetField(e, nullptr, wages_, 0).IsOK());
    EXPECT_TRUE(Enabled(editor->GetNonEditableWnd(), ID_EDIT_COPY));
    // These commands would change the value, so they stay disabled even though the window now has
    // text.
    for (UINT command : {ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_CLEAR})
        EXPECT_FALSE(Enabled(editor->GetNonEditableWnd(), command)) << command;
    editor->GetNonEditableWnd()->SendMessage(WM_COMMAND, ID_EDIT_COPY);
    ASSERT_TRUE(::OpenClipboard(nullptr));
    // The clipboard keeps ownership of the memory: the handle is locked for reading and unlocked
    // again, but not freed.
    HANDLE h = ::GetClipboardData(CF_TEXT);
    const std::string copied = h ? static_cast<const char*>(::GlobalLock(static_cast<HGLOBAL>(h))) : "";
    if (h)
        ::GlobalUnlock(static_cast<HGLOBAL>(h));
    ::CloseClipboard();
    EXPECT_EQ(copied, "42.00");
}

TEST_F(FramedFieldTest, ASecondCreateWndGivesFourAndKeepsTheWindows)
{
    Start(false);
    zweNonEditableFieldEditor* editor = NonEditable();
    CWnd* wnd = editor->GetWnd();
    CWnd* button = editor->GetAllocationButton();
    zpError e(kNoError);
    // The factory already created the windows when the view was built, so this is the second call.
    // It gives code 4 and leaves both pointers as they were; replacing them would lose the live
    // windows.
    EXPECT_EQ(editor->CreateWnd(e, view_, nullptr).GetCode(), 4);
    EXPECT_EQ(editor->GetWnd(), wnd);
    EXPECT_EQ(editor->GetAllocationButton(), button);
    ASSERT_NE(wnd->m_hWnd, nullptr);
    EXPECT_EQ(wnd->GetDlgCtrlID(), static_cast<int>(kweNonEditableWndId));
}

TEST_F(FramedFieldTest, TheLinkedAndSkarvelWindowsAreMadeOnceWithTheirIds)
{
    Start(false);
    zpError e(kNoError);
    zweDynamicLinkFieldEditor* link = EditorOf<zweDynamicLinkFieldEditor>(kweDynamicLinkKind);
    ASSERT_NE(link, nullptr);
    ASSERT_NE(Skarvel(), nullptr);
    EXPECT_EQ(link->GetWnd()->GetDlgCtrlID(), static_cast<int>(kweDynamicLinkWndId));
    EXPECT_EQ(Skarvel()->GetWnd()->GetDlgCtrlID(), static_cast<int>(kweSkarvelWndId));
    CWnd* before = link->GetWnd();
    EXPECT_EQ(link->CreateWnd(e, view_).GetCode(), 4);
    e = zpError(kNoError);
    EXPECT_EQ(Skarvel()->CreateWnd(e, view_).GetCode(), 4);
    EXPECT_EQ(link->GetWnd(), before);
    // A box that leads to no linked form: the link model's error comes back as it is.
    e = zpError(kNoError);
    Store(wages_, 2500, kCalculated);
    // The failed SetField leaves no table behind, and CanLeave still answers 1, so the user is not
    // held on a box whose link could not be opened.
    EXPECT_TRUE(link->SetField(e, nullptr, wages_, 0).IsError());
    EXPECT_EQ(link->GetTable(), nullptr);
    e = zpError(kNoError);
    EXPECT_EQ(link->CanLeave(e), 1);
    // The Skarvel button lies over its field grown by the painter's line width.
    ASSERT_TRUE(Skarvel()->SetField(e, nullptr, wages_, 0).IsOK());
    RECT field{}, shown{};
    Skarvel()->GetFieldRect(field);
    Skarvel()->GetWnd()->GetWindowRect(&shown);
    view_->ScreenToClient(&shown);
    // The width is asked of the painter instead of being written as a number, because it depends
    // on the device and the zoom. The button must extend beyond the field by exactly that much.
    const LONG w = view_->GetImage()->GetPainter()->GetLineWidth(3, false);
    EXPECT_EQ(shown.left, field.left - w);
    EXPECT_EQ(shown.bottom, field.bottom + w);
}

TEST_F(FramedFieldTest, ARefreshAsksForAReloadOnAStateChangeAndShowsANewText)
{
    Start(false);
    zpError e(kNoError);
    Store(wages_, 100, kCalculated);
    ASSERT_TRUE(NonEditable()->SetField(e, nullptr, wages_, 0).IsOK());
    // Refresh reports through reload whether the caller has to choose an editor again. Going from
    // 1.00 to 2.00 in the same state only replaces the text. Going from calculated to itemized
    // asks for the reload even though the amount stays 2.00.
    uint16_t reload = 0;
    Store(wages_, 200, kCalculated);
    ASSERT_TRUE(NonEditable()->Refresh(e, reload).IsOK());
    EXPECT_EQ(reload, 0);
    EXPECT_EQ(fvplatform::Harness::Text(NonEditable()->GetWnd()->m_hWnd), "2.00");
    Store(wages_, 200, kItemized);
    ASSERT_TRUE(NonEditable()->Refresh(e, reload).IsOK());
    EXPECT_EQ(reload, 1);
}

// ---- Skarvel ----

TEST(SkarvelTextTest, ParagraphMarksBecomeTwoLineFeeds)
{
    // Opening marks vanish and each closing mark becomes two line feeds, in upper or lower case.
    // An empty paragraph therefore still gives its two line feeds, and a text without marks comes
    // back unchanged.
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"<p>First part.</p><P>Second part.</P>", "First part.\n\nSecond part.\n\n"},
        {"No marks", "No marks"},
        {"<p></p>", "\n\n"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zweSkarvelFieldWnd::ExplanationText(c.stored), c.shown) << c.stored;
}

TEST_F(FramedFieldTest, TheSkarvelButtonExplainsOpensTheScreenHelpOrDoesNothing)
{
    Start(false);
    zpError e(kNoError);
    zweSkarvelFieldEditor* editor = Skarvel();
    ASSERT_NE(editor, nullptr);

    ASSERT_TRUE(editor->SetField(e, nullptr, wages_, 0).IsOK()) << e.GetCode();
    ASSERT_TRUE(editor->HasSkarvelData());
    EXPECT_EQ(std::string(editor->GetSkarvelTexts().caption.GetText()), "Box 1");
    // An explanation is shown in a message box after its paragraph marks have been converted, and
    // the help target is not called.
    editor->Press();
    ASSERT_EQ(harness_->MessageBoxes().size(), 1u);
    EXPECT_EQ(harness_->MessageBoxes()[0].text, "First part.\n\nSecond part.\n\n");
    EXPECT_EQ(harness_->MessageBoxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_TRUE(help_->topics.empty());

    // "null" with no explanation: nothing at all.
    ASSERT_TRUE(editor->SetField(e, nullptr, fedwh_, 0).IsOK());
    editor->Press();
    // The harness keeps all message boxes, so a count that is still 1 means this press added none.
    EXPECT_EQ(harness_->MessageBoxes().size(), 1u);
    EXPECT_TRUE(help_->topics.empty());

    // Any other reference opens the one Skarvel screen topic.
    ASSERT_TRUE(editor->SetField(e, nullptr, ssn_, 0).IsOK());
    editor->Press();
    ASSERT_EQ(help_->topics.size(), 1u);
    // The stored reference was "SSNHELP", but it only decides that help is opened; the topic
    // passed on is the fixed one.
    EXPECT_EQ(help_->topics[0], "SCR4301");
}

TEST_F(FramedFieldTest, TheSpaceBarActsAsAClickOnTheSkarvelButton)
{
    Start(false);
    zpError e(kNoError);
    zweSkarvelFieldEditor* editor = Skarvel();
    ASSERT_TRUE(editor->SetField(e, nullptr, ssn_, 0).IsOK());
    editor->Show(true);
    zweSkarvelFieldWnd* wnd = editor->GetSkarvelWnd();
    EXPECT_EQ(wnd->GetButtonState(), kweButtonRaised);
    // The key works through mouse messages that arrive later, so the state is read after the queue
    // has been pumped. Pressing only captures the mouse and draws the button pressed; the help
    // opens on release.
    wnd->SendMessage(WM_KEYDOWN, VK_SPACE, 1);
    harness_->Pump();
    EXPECT_EQ(wnd->GetButtonState(), kweButtonPressed);
    EXPECT_EQ(::GetCapture(), wnd->m_hWnd);
    EXPECT_TRUE(help_->topics.empty());
    wnd->SendMessage(WM_KEYUP, VK_SPACE, 1);
    harness_->Pump();
    EXPECT_NE(::GetCapture(), wnd->m_hWnd);
    ASSERT_EQ(help_->topics.size(), 1u);
    // The press is repainted on a pointer that leaves and the release outside does nothing.
    wnd->SendMessage(WM_LBUTTONDOWN, 0, 0);
    wnd->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5000, 5000));
    // The button keeps the capture after the press, so it still gets moves far outside its area
    // and can draw itself raised again. The topic count stays at 1 because the release came from
    // outside.
    EXPECT_EQ(wnd->GetButtonState(), kweButtonRaised);
    wnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5000, 5000));
    EXPECT_EQ(help_->topics.size(), 1u);
}

// ---- allocation buttons (with a registered target) ----

TEST_F(FramedFieldTest, ASpousePictureIsShrunkInASmallButtonAndCentredInALargeOne)
{
    Start(true);
    zpError e(kNoError);
    Store(wages_, 300, kSpouse);
    ASSERT_TRUE(Editable()->SetField(e, nullptr, wages_, 0).IsOK());
    auto* button = dynamic_cast<zweEditableAllocationButton*>(Editable()->GetAllocationButton());
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->GetAllocationTarget(), nullptr);
    zafBitmap* picture = button->ChoosePicture();
    ASSERT_NE(picture, nullptr);
    // The picture's size of 11 by 11 is checked first because the expected positions below are
    // worked out from it.
    ASSERT_EQ(picture->GetWidth(), 11);
    ASSERT_EQ(picture->GetHeight(), 11);
    CClientDC screen(button);
    zafMemoryDC memory(e, &screen, 40, 40);
    ASSERT_TRUE(e.IsOK());
    // Wipes the whole 40 by 40 area to white before each drawing, so that any other colour must
    // come from the picture.
    auto blank = [&] {
        RECT all{0, 0, 40, 40};
        ::FillRect(memory.GetSafeHdc(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    };
    // Counts the pixels of one colour. The right and bottom limits are not included, so 0, 0, 8, 8
    // covers exactly 64 pixels.
    auto count = [&](int l, int t, int r, int b, COLORREF colour) {
        int n = 0;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x)
                n += ::GetPixel(memory.GetSafeHdc(), x, y) == colour;
        return n;
    };
    // Smaller: all of it lands in the 8 by 8 square, none of it white.
    blank();
    ASSERT_TRUE(button->DrawBitmap(e, &memory, 0, 0, 8, 8).IsOK());
    EXPECT_EQ(count(0, 0, 8, 8, RGB(255, 255, 255)), 0);
    EXPECT_GT(count(0, 0, 8, 8, RGB(0, 0, 0)), 0);
    // Columns 8 to 39 are 32 columns of 40 rows and must all be white, which proves that the
    // shrunken picture does not spill to the right.
    EXPECT_EQ(count(8, 0, 40, 40, RGB(255, 255, 255)), 32 * 40);
    // Larger: unscaled, offset by half the spare room (5 of 10 in a 21 square).
    blank();
    ASSERT_TRUE(button->DrawBitmap(e, &memory, 0, 0, 21, 21).IsOK());
    // The spare room is 21 - 11 = 10, so 5 rows stay white above the picture and it fills columns
    // and rows 5 to 15. Its row 1 therefore lies at y = 6, and its columns 3 to 7 at x = 8 to 12.
    EXPECT_EQ(count(0, 0, 21, 5, RGB(255, 255, 255)), 21 * 5);
    EXPECT_EQ(count(5, 5, 16, 16, RGB(255, 255, 255)), 0);
    // Row 1 of the spouse picture: columns 3 to 7 black.
    EXPECT_EQ(count(5, 6, 16, 7, RGB(0, 0, 0)), 5);
    EXPECT_EQ(::GetPixel(memory.GetSafeHdc(), 5 + 3, 6), RGB(0, 0, 0));
}

TEST_F(FramedFieldTest, ThePictureFollowsTheAllocationAndAnItemizedValueShowsNone)
{
    Start(true);
    zpError e(kNoError);
    auto* button = dynamic_cast<zweEditableAllocationButton*>(Editable()->GetAllocationButton());
    ASSERT_NE(button, nullptr);
    const struct {
        uint16_t state;
        bool drawn;
    } cases[] = {{0x0001, true}, {kSpouse, true}, {0x4001, true}, {kSplit, true}, {kItemized, false}};
    // Pictures are compared by pointer. The itemized value is last and has none, so the pairwise
    // comparison stops after the first four entries.
    zafBitmap* seen[5] = {};
    for (size_t i = 0; i < std::size(cases); ++i) {
        Store(wages_, 300, cases[i].state);
        ASSERT_TRUE(Editable()->SetField(e, nullptr, wages_, 0).IsOK());
        seen[i] = button->ChoosePicture();
        EXPECT_EQ(seen[i] != nullptr, cases[i].drawn) << cases[i].state;
    }
    // Taxpayer, spouse, joint and split each have their own picture.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            EXPECT_NE(seen[i], seen[j]);
}

TEST_F(FramedFieldTest, AReleaseOutsideOnlyRedrawsAndOneInsideOpensTheAllocationMenu)
{
    Start(true);
    RecordMenus();
    // The chosen command goes to the main window.
    app_->m_pMainWnd = frame_;
    zpError e(kNoError);
    Store(wages_, 300, kSpouse);
    ASSERT_TRUE(Editable()->SetField(e, nullptr, wages_, 0).IsOK());
    zweEditableIconButton* button = Editable()->GetAllocationButton();
    // The button is set to 20 by 20, so that (5, 5) is inside and (50, 50) is outside.
    button->MoveWindow(600, 10, 20, 20);
    button->ShowWindow(SW_SHOW);
    button->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_TRUE(button->GetState() & BST_PUSHED);
    button->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
    // A release outside undoes the pressed look and gives up the capture, but opens no menu and
    // leaves the tip counter at 0. Keeping the capture would send later mouse input to this
    // button.
    EXPECT_FALSE(button->GetState() & BST_PUSHED);
    EXPECT_TRUE(menus_.empty());
    EXPECT_EQ(allocation_->GetTipCounter(), 0);
    EXPECT_NE(::GetCapture(), button->m_hWnd);

    button->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    button->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ASSERT_EQ(menus_.size(), 1u);
    EXPECT_EQ(menus_[0], "Taxpayer");
    EXPECT_EQ(allocation_->GetTipCounter(), 1);
    // Posted commands arrive only when the queue is pumped, so counting earlier could miss one.
    harness_->Pump();
    // The button opens the menu itself: its id is not sent as a command.
    EXPECT_EQ(std::count(app_->commands.begin(), app_->commands.end(), kweAllocationCommand), 0);
    app_->m_pMainWnd = nullptr;
}

TEST_F(FramedFieldTest, TheNonEditableButtonRunsTheSplitStatement)
{
    Start(true);
    zpError e(kNoError);
    Store(wages_, 300, kSplit);
    ASSERT_TRUE(NonEditable()->SetField(e, nullptr, wages_, 0).IsOK());
    NonEditable()->Show(true);
    zweNonEditableAllocationButton* button = NonEditable()->GetAllocationButton();
    ASSERT_TRUE(button->IsWindowVisible());
    // A full click runs the command directly, with no menu in between. Sending the same command to
    // the framed window then raises the same counter, so both ways end at one target.
    button->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    button->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(allocation_->splitStatements, 1);
    NonEditable()->GetNonEditableWnd()->SendMessage(WM_COMMAND, kweSplitStatementCommand);
    EXPECT_EQ(allocation_->splitStatements, 2);
}

TEST_F(FramedFieldTest, TheAllocationNoticeRepaintsEveryLiveButton)
{
    Start(true);
    zpError e(kNoError);
    // The second editor is added beside the factory's own, so two buttons are alive at once. A
    // notice that reached just the latest one would fail here.
    zweEditableFieldEditor second(Editor());
    ASSERT_TRUE(second.CreateWnd(e, view_, document_.get()).IsOK());
    CWnd* buttons[2] = {Editable()->GetAllocationButton(), second.GetAllocationButton()};
    for (CWnd* b : buttons) {
        b->MoveWindow(0, 0, 20, 20);
        b->ShowWindow(SW_SHOW);
        // Validating empties the update region, which is checked at once, so a region found after
        // the broadcast must have been caused by it.
        b->ValidateRect(nullptr);
        RECT r{};
        ASSERT_FALSE(::GetUpdateRect(b->m_hWnd, &r, FALSE));
    }
    app_->BroadcastToWindows(kweAllocationChanged, 0, 0, false);
    for (CWnd* b : buttons) {
        RECT r{};
        EXPECT_TRUE(::GetUpdateRect(b->m_hWnd, &r, FALSE));
        EXPECT_EQ(b->SendMessage(kweAllocationChanged), 1);
    }
}

// ---- double-clicks and the shadow ----

TEST_F(FramedFieldTest, ADoubleClickRunsTheViewsRules)
{
    Start(true);
    zpError e(kNoError);
    ASSERT_NE(Editor()->GetFactory()->GetDblClkRules(), nullptr);
    ASSERT_EQ(Editor()->MoveToField(e, wages_, 0, 0, 0), 1);
    zweFieldEditor* current = Editor()->GetCurrentEditor();
    ASSERT_NE(current, nullptr);
    // Activate and the double-click message on the window are two ways in, and the counter goes
    // from 1 to 2 to show that both reach the allocation target through the same rules.
    EXPECT_EQ(current->Activate(e).GetCode(), 0);
    EXPECT_EQ(allocation_->doubleClicks, 1);
    // A double click on the framed window reaches the same rules.
    Store(fedwh_, 300, kCalculated);
    ASSERT_TRUE(NonEditable()->SetField(e, nullptr, fedwh_, 0).IsOK());
    NonEditable()->GetWnd()->SendMessage(WM_LBUTTONDBLCLK, 0, 0);
    EXPECT_EQ(allocation_->doubleClicks, 2);
}

TEST_F(FramedFieldTest, TheEditWindowsShadowIsPaintedBesideItsText)
{
    Start(false);
    zpError e(kNoError);
    ASSERT_EQ(Editor()->MoveToField(e, fedwh_, 0, 0, 0), 1);
    auto* wnd = dynamic_cast<zweEditableFieldWnd*>(Editor()->GetCurrentEditor()->GetWnd());
    ASSERT_NE(wnd, nullptr);
    ASSERT_GT(wnd->GetShadowWidth(), 0);
    // The shadow lies outside the client area, so RDW_FRAME is needed to have that part painted as
    // well.
    wnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    RECT client{}, outer{};
    wnd->GetClientRect(&client);
    wnd->GetWindowRect(&outer);
    HDC dc = ::GetDC(wnd->m_hWnd);
    const COLORREF gray = RGB(128, 128, 128);
    // The window's last column and last row, in client coordinates, carry the shadow.
    POINT origin{0, 0};
    wnd->ClientToScreen(&origin);
    // Screen positions become client coordinates by subtracting the client origin, and 1 is taken
    // off because right and bottom lie just past the last pixel. The check that follows makes sure
    // the column is really outside the client area.
    const int lastColumn = outer.right - origin.x - 1, lastRow = outer.bottom - origin.y - 1;
    ASSERT_GE(lastColumn, client.right);
    EXPECT_EQ(::GetPixel(dc, lastColumn, client.bottom / 2), gray);
    EXPECT_EQ(::GetPixel(dc, client.right / 2, lastRow), gray);
    // The top of the right strip stays clear.
    EXPECT_NE(::GetPixel(dc, lastColumn, 0), gray);
    ::ReleaseDC(wnd->m_hWnd, dc);
}

} // namespace

namespace {

// The framed window draws its text over its own white: the view's painter erases
// boxes afterwards as it did before (else the view's later paints erase empty fields).
TEST_F(FramedFieldTest, PaintingTheWindowLeavesThePaintersBoxErasingAsItWas)
{
    zweNonEditableFieldEditor* editor = ShownCalculatedWages();
    ASSERT_NE(editor, nullptr);
    auto* painter = dynamic_cast<zwPainter*>(view_->GetImage()->GetPainter());
    ASSERT_NE(painter, nullptr);
    // Both settings are tried because painting that always left erasing on, or always off, would
    // pass with one of them.
    for (const bool on : {false, true}) {
        if (on)
            painter->EnableBoxErase();
        else
            painter->DisableBoxErase();
        editor->GetNonEditableWnd()->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        EXPECT_EQ(painter->IsBoxEraseOn(), on);
    }
    // Leaves erasing off, whatever the last round had set.
    painter->DisableBoxErase();
}

} // namespace
