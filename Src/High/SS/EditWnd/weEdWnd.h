// The editable field windows: the small edit window a field editor lays over
// a form field.
//
// The window does the keyboard, mouse and clipboard work and nothing else:
// every typed character, paste and deletion goes to the field's edit control,
// which knows the value's format and answers how the text changes. The window
// only applies that answer, beeps and shows an input hint when the control
// refuses, and shows validation messages as a tip beside the field, never in
// a message box. Edit commands posted from keys go through the main window's
// command routing, so a command its handlers disable is never posted.
#pragma once

#include <cstdint>

#include "Platform/Mfc/AfxCtrl.h"
#include "Platform/Mfc/AfxWin.h"
#include "Src/Low/P/Primary/pString.h"

class zedEditControl;
class zedFieldEditControl;

// Commands and texts of the windows.
inline constexpr UINT kweMarkEstimatedCommand = 10016;
inline constexpr UINT kweFieldChangedCommand = 10032;
inline constexpr UINT kweClearClientEnteredCommand = 10047;
inline constexpr uint16_t kweMarkEstimatedText = 10515;
inline constexpr uint16_t kweUnmarkEstimatedText = 10516;
// The message tip of a field window and how it shows.
inline constexpr uint16_t kweTipId = 8008;
inline constexpr uint16_t kweTipFlags = 5; // wrap, once
inline constexpr uint16_t kweTipDelay = 15000;
// Asks the host to remove every tip of the control.
inline constexpr uint16_t kweAllTips = 65535;

// The application frame's edit control.
class zafEdit : public CEdit {
public:
    zafEdit() = default;
    ~zafEdit() override;
};

class zweEditableWndBase : public zafEdit {
public:
    zweEditableWndBase() = default;
    ~zweEditableWndBase() override;

    // ---- operations, in slot order ----
    virtual zedEditControl* GetEditControl() = 0;
    // Sets the text and selection as the field editor loads a value; clears
    // both modified marks. The status stays success.
    virtual zpError SetText(zpError& rError, const char* text, int start, int end);
    // Latches the control's modified mark into edited; answers edited.
    virtual uint16_t IsModified();
    // 0 when the text was accepted, else the reason it was refused.
    virtual uint16_t CommitValue(zpError& rError) = 0;
    // Backspace (8) and Delete (46) without Ctrl and Shift; answers 1 when handled.
    virtual uint16_t HandleDeleteKey(UINT key, UINT repeat);
    virtual void ShowValidationError(uint16_t reason);
    virtual void ToggleEstimated();
    virtual void ShowTypeHint();
    virtual uint16_t CanReplaceText() { return 1; }

    void ReplaceSelection(const char* text, bool canUndo);
    // A message tip beside the window, by string id or with a text.
    void ShowTip(uint16_t stringId);
    void ShowTip(const zpString& text);

    uint16_t GetEdited() const { return mEdited; }

protected:
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnRButtonDown(UINT, CPoint) {}
    void OnRButtonUp(UINT, CPoint) {}
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnEditClear();
    void OnEditUndo();
    void OnEditSelectAll();
    void OnMarkEstimated();
    void OnUpdateEditCutCopy(CCmdUI* ui);
    void OnUpdateEditPaste(CCmdUI* ui);
    void OnUpdateEditClear(CCmdUI* ui);
    void OnUpdateEditUndo(CCmdUI* ui);
    void OnUpdateEditSelectAll(CCmdUI* ui);
    void OnUpdateMarkEstimated(CCmdUI* ui);

    // The window text; false when it cannot be read.
    bool ReadText(zpString& text) const;
    void Selection(uint16_t& start, uint16_t& end) const;
    // Gives the estimated-command item its text for the control's state.
    static void SetEstimatedText(CCmdUI* ui, bool estimated);
    // Posts a command to the main window when its handlers leave it enabled.
    static void PostCommandIfEnabled(UINT command);

    uint16_t mEdited = 0;

    DECLARE_MESSAGE_MAP()

private:
    void ShowTipRecord(uint16_t stringId, zpString* text);
};

class zweEditableWnd : public zweEditableWndBase {
public:
    zweEditableWnd() = default;
    ~zweEditableWnd() override;

    zedEditControl* GetEditControl() override;
    uint16_t CommitValue(zpError& rError) override;
    void ToggleEstimated() override;
    // The field editor's edit control.
    virtual zedFieldEditControl* GetFieldEditControl() = 0;

    // Estimating is open to values the user may edit.
    static bool CanEstimate(const zedFieldEditControl& control);

protected:
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnSetFocus(CWnd* old);
    void OnKillFocus(CWnd* next);
    void OnUpdateMarkEstimated(CCmdUI* ui);

    DECLARE_MESSAGE_MAP()
};

// Whether a byte is a character the user can type: the printable ASCII
// characters and the printable Windows-1252 characters above 127, whatever
// the C library's locale.
bool zweIsPrintableChar(unsigned char c);
