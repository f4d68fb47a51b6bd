// Test support for the field windows: a field edit control whose answers the
// test scripts call by call, an application whose main frame routes commands
// to the focused field window (as the form view does) and records the
// commands it receives, and a dialog that hosts the window and its tips.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Harness.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Edit/edEdCtl.h"
#include "Src/High/SS/EditWnd/weFldWnd.h"
#include "Src/High/SS/EditWnd/weServ.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afDialog.h"
#include "Src/Win/Af/AppFrame/afTip.h"
#include "Tests/Src/Win/Af/AppFrame/afTestDialog.h"

namespace wetest {

// One call the window made on the edit control.
struct Call {
    std::string op; // "type", "paste", "delete", "commit"
    std::string text;
    uint16_t start = 0;
    uint16_t end = 0;
    std::string arg; // the character, the pasted text or the direction
};

// The answer of one scripted call.
struct Answer {
    bool beep = false;
    bool replace = false;
    uint16_t start = 0;
    uint16_t end = 0;
    std::string text;
    int caret = -1; // none when negative
    zedEditResult Result() const
    {
        zpError err(0);
        zedEditResult r(beep, replace, start, end, zpString(err, text.c_str()));
        if (caret >= 0)
            r.SetCaret(static_cast<uint16_t>(caret));
        return r;
    }
};

// What the control's construction needs before the control itself exists.
struct ControlArgs {
    zpError constructed{0};
    zpString text;
};

inline Answer Refuse()
{
    Answer a;
    a.beep = true;
    return a;
}
inline Answer Apply(uint16_t start, uint16_t end, const char* text, int caret = -1, bool beep = false)
{
    Answer a;
    a.beep = beep;
    a.replace = true;
    a.start = start;
    a.end = end;
    a.text = text;
    a.caret = caret;
    return a;
}

// A field edit control without a form: its type, format and state word are
// set by the test; each edit answers from the script (nothing changes when
// the script is empty), and every call is kept.
class ScriptedControl : private ControlArgs, public zedFieldEditControl {
public:
    explicit ScriptedControl(uint8_t type = zccValue::kText, uint8_t format = 0)
        : zedFieldEditControl(constructed, text, static_cast<zedForm*>(nullptr), 1, 0, 0, 0)
    {
        SetKind(type, format);
    }
    void SetKind(uint8_t type, uint8_t format)
    {
        zpString text;
        Init(text, nullptr, type, format, 0, 0);
    }
    zpError TypeChar(const zpString& text, uint16_t start, uint16_t end, char c, zedEditResult& result) override
    {
        calls.push_back({"type", text.GetText(), start, end, std::string(1, c)});
        return Next(result);
    }
    zpError PasteText(const zpString& text, uint16_t start, uint16_t end, const zpString& pasted,
                      zedEditResult& result) override
    {
        calls.push_back({"paste", text.GetText(), start, end, pasted.GetText()});
        return Next(result);
    }
    zpError DeleteKey(const zpString& text, uint16_t start, uint16_t end, uint16_t key,
                      zedEditResult& result) override
    {
        calls.push_back({"delete", text.GetText(), start, end, std::to_string(key)});
        return Next(result);
    }
    zpError CommitText(const zpString& text, uint16_t& status) override
    {
        calls.push_back({"commit", text.GetText(), 0, 0, {}});
        status = commitReason;
        return zpError(commitError);
    }
    int Count(const std::string& op) const
    {
        int n = 0;
        for (const Call& c : calls)
            n += c.op == op;
        return n;
    }
    const Call* Last(const std::string& op) const
    {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->op == op)
                return &*it;
        return nullptr;
    }

    std::deque<Answer> script;
    std::vector<Call> calls;
    uint16_t commitReason = 0;
    uint16_t commitError = 0;
    uint16_t editError = 0;

private:
    zpError Next(zedEditResult& result)
    {
        if (editError != 0)
            return zpError(editError);
        if (!script.empty()) {
            result = script.front().Result();
            script.pop_front();
        }
        return zpError(0);
    }
};

// The main frame: commands go to the focused field window first; 10047 is
// enabled by a switch; every command that arrives is recorded.
class RoutingFrame : public CFrameWnd {
public:
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override
    {
        if (code == CN_COMMAND && info == nullptr)
            received.push_back(id);
        if (field && field->m_hWnd && ::GetFocus() == field->m_hWnd && field->OnCmdMsg(id, code, extra, info))
            return TRUE;
        if (id == kweClearClientEnteredCommand && code == CN_UPDATE_COMMAND_UI) {
            static_cast<CCmdUI*>(extra)->Enable(clearEnabled);
            return TRUE;
        }
        return CFrameWnd::OnCmdMsg(id, code, extra, info);
    }
    int Received(UINT id) const
    {
        int n = 0;
        for (UINT r : received)
            n += r == id;
        return n;
    }
    CWnd* field = nullptr;
    bool clearEnabled = true;
    std::vector<UINT> received;
};

class RoutingApp : public zafApplication {
public:
    CWnd* CreateMainFrame() override
    {
        frame = new RoutingFrame;
        if (!frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400), nullptr)) {
            delete frame;
            frame = nullptr;
        }
        return frame;
    }
    CWnd* GetCommandWindow() override { return frame; }
    RoutingFrame* frame = nullptr;
};

inline constexpr UINT kHostDialogId = 7990;
inline constexpr UINT kFieldId = 3000;

// A field window over a scripted control in a dialog with a tip manager.
class FieldWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness = std::make_unique<fvplatform::Harness>();
        app = std::make_unique<RoutingApp>();
        ASSERT_TRUE(app->InitInstance());
        main = app->frame;
        ASSERT_NE(main, nullptr);
        aftest::RegisterTestDialog(kHostDialogId, "Host");
        dialog = new zafDialog(kHostDialogId);
        ASSERT_TRUE(dialog->RunModeless(&holder, nullptr));
        dialog->MoveWindow(50, 50, 500, 300);
        tips = dialog->GetTipManager();
        ASSERT_NE(tips, nullptr);
        window = std::make_unique<zweEditableFieldWnd>(&control);
        ASSERT_TRUE(window->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 10, 210, 30), dialog, kFieldId));
        main->field = window.get();
        ::SetActiveWindow(dialog->m_hWnd);
        window->SetFocus();
        fvplatform::ClearBeeps();
        zweFieldServices::SetInputHintProvider(nullptr);
        zweFieldServices::SetErrorList(nullptr);
        gShowFieldTips = 1;
    }
    void TearDown() override
    {
        zweFieldServices::SetInputHintProvider(nullptr);
        zweFieldServices::SetErrorList(nullptr);
        gShowFieldTips = 1;
        if (window && window->m_hWnd)
            window->DestroyWindow();
        window.reset();
        if (holder)
            holder->DestroyWindow();
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
            app->m_pMainWnd->DestroyWindow();
        app->m_pMainWnd = nullptr;
        app->ExitInstance();
        app.reset();
        harness.reset();
    }

    // Loads text as the field editor does, with the selection given.
    void Load(const char* text, int start = 0, int end = -1)
    {
        zpError err(0);
        window->SetText(err, text, start, end);
        ASSERT_TRUE(err.IsOK());
    }
    std::string Text() const { return fvplatform::Harness::Text(window->m_hWnd); }
    std::pair<int, int> Sel() const
    {
        int a = 0, b = 0;
        window->GetSel(a, b);
        return {a, b};
    }
    void Select(int start, int end) { window->SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end); }
    void Char(UINT ch) { window->SendMessage(WM_CHAR, ch, 1); }
    // The text of the tip on screen ("" for none), after the host had its turn.
    std::string Tip()
    {
        harness->Pump();
        const zpString* text = tips->GetCurrentText();
        return text && tips->GetShownRecord() ? text->GetText() : "";
    }
    static void PutClipboard(const char* text)
    {
        ASSERT_TRUE(::OpenClipboard(nullptr));
        ::EmptyClipboard();
        if (text) {
            size_t n = strlen(text) + 1;
            HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, n);
            std::memcpy(::GlobalLock(h), text, n);
            ::GlobalUnlock(h);
            ::SetClipboardData(CF_TEXT, h);
        }
        ::CloseClipboard();
    }
    static std::string Clipboard()
    {
        std::string out;
        if (!::OpenClipboard(nullptr))
            return out;
        if (HANDLE h = ::GetClipboardData(CF_TEXT)) {
            if (auto* p = static_cast<const char*>(::GlobalLock(static_cast<HGLOBAL>(h)))) {
                out = p;
                ::GlobalUnlock(static_cast<HGLOBAL>(h));
            }
        }
        ::CloseClipboard();
        return out;
    }
    // The state and text a menu item of the command gets from the focused window.
    struct ItemState {
        bool enabled;
        std::string text;
    };
    static ItemState Update(CCmdTarget* target, UINT command)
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
        char text[128] = {};
        menu.GetMenuString(command, text, sizeof text, MF_BYCOMMAND);
        UINT state = menu.GetMenuState(command, MF_BYCOMMAND);
        return {!(state & (MF_GRAYED | MF_DISABLED)), text};
    }
    int ErrorBeeps()
    {
        int n = 0;
        for (UINT b : fvplatform::TakeBeeps())
            n += b == 0xFFFFFFFFu;
        return n;
    }

    std::unique_ptr<fvplatform::Harness> harness;
    std::unique_ptr<RoutingApp> app;
    RoutingFrame* main = nullptr;
    zafDialog* holder = nullptr;
    zafDialog* dialog = nullptr;
    zafPopupTip* tips = nullptr;
    ScriptedControl control;
    std::unique_ptr<zweEditableFieldWnd> window;
};

} // namespace wetest
