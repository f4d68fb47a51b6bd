// The test harness of the headless window system.
//
// Tests drive windows the way a user and the passing of time would: pump the
// queue, advance the virtual clock (timers fire on the way), click and type
// at a window or a point, find windows by class, id or text, read control
// state, and answer the dialogs and message boxes that come up inside modal
// loops from a script. One harness at a time; it installs its hooks when made
// and on destruction restores them and clears the desktop. File and print
// dialogs are answered by a CommonDialogScript (Win32CommDlg.h), popup menus
// by the popup-menu hook (SetPopupMenuHook).
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Win32/MessageBox.h"
#include "Platform/Win32/Win32User.h"

namespace fvplatform {

class Harness {
public:
    Harness();
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Dispatches what is waiting (posted messages, paints, due timers) until
    // nothing is left; answers how many messages went out.
    int Pump();
    // Moves the clock on, stopping at each timer that falls due on the way to
    // pump, so that a repeating timer fires once per period.
    void Advance(DWORD milliseconds);

    // Mouse input. Points are in the client coordinates of the window; a
    // click activates the window's top-level and MDI child frames first.
    void Click(HWND hwnd, int x, int y);
    void ClickAt(POINT screen);
    void RightClick(HWND hwnd, int x, int y);
    // A double click: press, release, WM_LBUTTONDBLCLK (for classes with CS_DBLCLKS) and release.
    void DoubleClick(HWND hwnd, int x, int y);
    // Turns the mouse wheel over a window by delta (WHEEL_DELTA per notch; positive away from the user).
    void Wheel(HWND hwnd, int delta);
    // Operates a window's scroll bar (SB_HORZ or SB_VERT) with a scroll code, as a click on it would.
    void Scroll(HWND hwnd, int bar, int code, int thumb = 0);
    // Clicks a control of a dialog (or any parent) by id; false when missing or disabled.
    bool ClickItem(HWND parent, int id);
    // Keyboard input to the focus window, through the queue (so accelerators
    // and dialog keys apply). Modifiers are held for the one key.
    void Type(const std::string& text);
    void PressKey(int virtualKey, bool shift = false, bool control = false, bool alt = false);
    // Chooses a menu command of a window's menu bar the way a user would:
    // WM_INITMENUPOPUP to the popups, then WM_COMMAND when the item is enabled.
    bool ChooseMenuCommand(HWND hwnd, UINT command);
    // Asks WM_INITMENUPOPUP for the popup that holds the command and answers its state.
    UINT MenuItemState(HWND hwnd, UINT command);
    // Selects an item of a list or combo box and tells its parent.
    bool SelectItem(HWND control, int index);

    // Finding windows, searched through the whole tree in z-order.
    HWND FindByClass(const std::string& className, HWND under = nullptr) const;
    HWND FindById(HWND parent, int id) const;
    HWND FindByText(const std::string& text, HWND under = nullptr) const;
    std::vector<HWND> AllWindows(HWND under = nullptr) const;

    // Control state.
    static std::string Text(HWND hwnd);
    static int Check(HWND button);
    static int Selection(HWND listOrCombo);
    static std::vector<std::string> Items(HWND listOrCombo);

    // Message boxes: answered from the script in order; with no answer left,
    // the default button. Every box asked is recorded.
    struct BoxSeen {
        std::string text;
        std::string caption;
        UINT type;
        int modalDepth;
        int answer;
    };
    void ScriptMessageBox(int answer);
    const std::vector<BoxSeen>& MessageBoxes() const { return boxes_; }

    // Modal loops: each action runs once, in order, when a modal loop first
    // becomes idle, with the modal window (it answers the dialog, say by
    // ClickItem). A loop without an action left is abandoned (IDCANCEL).
    void ScriptModal(std::function<void(HWND modal)> action);
    int ModalLoopsSeen() const { return modalLoops_; }

    // Message recording for order checks.
    void StartRecording();
    std::vector<MessageRecord> StopRecording();
    // The recorded messages of one window, as numbers.
    static std::vector<UINT> MessagesOf(const std::vector<MessageRecord>& records, HWND hwnd);

private:
    void PostKey(HWND target, int virtualKey, char ch, bool alt);
    std::deque<int> boxAnswers_;
    std::vector<BoxSeen> boxes_;
    std::deque<std::function<void(HWND)>> modalActions_;
    int modalLoops_ = 0;
    MessageBoxSink previousSink_;
    ModalHook previousModal_;
};

} // namespace fvplatform
