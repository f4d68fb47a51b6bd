// zafAlert, zafErrorAlert and zafAlertDialog: the system's own message boxes.
//
// A caller builds an alert from a message and a style word in the manner of
// the platform's message box (button set, icon, default button, help), with
// custom button texts, a check box tied to a flag of the caller's that stops
// the alert from showing again, and a placement; DoModal lays the dialog out
// from the dialog font and answers the code of the button chosen. An error
// alert can put its error code before the message and add a button that
// opens a solution page for the code.
#pragma once

#include <cstdint>

#include "Platform/Mfc/AfxCtrl.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Win/Af/AppFrame/afDialog.h"
#include "Src/Win/Af/AppFrame/afString.h"

class zafAlertDialog;

// The alert's dialog template and the ids of its controls.
inline constexpr uint32_t kafAlertTemplate = 8000;
inline constexpr int kafAlertMessageId = 1000;
inline constexpr int kafAlertFirstButtonId = 1002;
inline constexpr int kafAlertCheckBoxId = 1007;
// The "Yes &All" button's answer.
inline constexpr int kafIdYesAll = 8;

class zafAlert {
public:
    // Button string ids serve the custom styles; 0xFFFF marks one absent.
    // A title id of 0xFFFF shows the application's name; an icon id of
    // 0xFFFF takes the standard icon of the style.
    zafAlert(const zafString& message, uint32_t style, uint16_t titleId = 0xFFFF, uint16_t* dontShowAgain = nullptr,
             uint32_t iconId = 0xFFFF, uint32_t placementMode = 0, uint32_t placementFlag = 0,
             uint16_t button1 = 0xFFFF, uint16_t button2 = 0xFFFF, uint16_t button3 = 0xFFFF,
             uint16_t button4 = 0xFFFF);
    zafAlert(const zafAlert&) = delete;
    zafAlert& operator=(const zafAlert&) = delete;
    virtual ~zafAlert();
    // The help and solution buttons; nothing at this level.
    virtual void OnHelp() {}

    // Runs the alert dialog; the result of the button chosen.
    int DoModal(CWnd* parent = nullptr);

    void GetMessage(zpString& text) const { text = mMessage; }
    void GetTitle(zpString& text) const { text = mTitle; }
    const zafString& GetMessageText() const { return mMessage; }
    const zafString& GetTitleText() const { return mTitle; }
    zafAlertDialog* GetRunningDialog() const { return mRunning; }
    int GetButtonCount() const { return mButtonCount; }
    const zafString& GetButtonText(int index) const { return mButtons[index]; }
    uint16_t GetButtonResult(int index) const { return mResults[index]; }
    uint32_t GetDefaultButton() const { return mDefaultButton; }
    int GetCancelButton() const { return mCancelButton; }
    uint16_t GetHelpResult() const { return mHelpResult; }
    HICON GetIcon() const { return mIcon; }
    uint32_t GetStyle() const { return mStyle; }

protected:
    friend class zafAlertDialog;
    // Puts a button that answers IDHELP after the last one (for 1 to 4
    // buttons); the caller counts it.
    bool AppendHelpButton(uint16_t textId);

    zafString mMessage;
    zafString mTitle;
    zafString mCheckBoxText;
    zafString mButtons[5];
    uint32_t mDefaultButton = 0;
    uint32_t mIconId = 0xFFFF;
    HICON mIcon = nullptr;
    uint16_t* mDontShowAgain = nullptr;
    uint32_t mPlacementMode = 0;
    uint32_t mPlacementFlag = 0;
    uint16_t mResults[5] = {1002, 1003, 1004, 1005, 0};
    uint16_t mHelpResult = 0;
    uint32_t mStyle = 0;
    int mCancelButton = -1;
    int mButtonCount = 0;
    zafAlertDialog* mRunning = nullptr;
};

class zafErrorAlert : public zafAlert {
public:
    zafErrorAlert(const zafString& message, uint32_t style, uint16_t titleId = 0xFFFF,
                  uint16_t* dontShowAgain = nullptr, uint32_t iconId = 0xFFFF, uint32_t placementMode = 0,
                  uint32_t placementFlag = 0, uint16_t button1 = 0xFFFF, uint16_t button2 = 0xFFFF,
                  uint16_t button3 = 0xFFFF, uint16_t button4 = 0xFFFF);
    // With showCode, "Error Code: <code>" and an empty line come before the
    // message; with solution and a code, a solution button is added.
    zafErrorAlert(uint8_t solution, uint8_t showCode, uint32_t errorCode, const zafString& message, uint32_t style,
                  uint16_t titleId = 0xFFFF, uint16_t* dontShowAgain = nullptr, uint32_t iconId = 0xFFFF,
                  uint32_t placementMode = 0, uint32_t placementFlag = 0, uint16_t button1 = 0xFFFF,
                  uint16_t button2 = 0xFFFF, uint16_t button3 = 0xFFFF, uint16_t button4 = 0xFFFF);
    ~zafErrorAlert() override;
    // Opens the solution page of the code, when one is configured.
    void OnHelp() override;

    int DoModalWithDetail(const zpError& detail, const zpString& detailText, CWnd* parent = nullptr);
    zpError GetDetailError() const { return mDetailError; }
    const zpString& GetDetailText() const { return mDetailText; }
    uint32_t GetErrorCode() const { return mErrorCode; }

    // The solution page of the maker's support site, until a host sets another.
    static constexpr const char* kDefaultSolutionAddress =
        "https://payroll.velanor.com/support/solution?lid=2999&pf=w&err=%ld";
    // The solution page: an https address with one "%ld" for the code. Any
    // other address, or a format with other conversions, is refused (false)
    // and the address stays as it was. Empty: no page.
    static bool SetSolutionAddress(const char* format);
    static const zpString& GetSolutionAddress();
    // The address for a code, or empty when none is configured.
    static zpString FormatSolutionAddress(uint32_t code);

private:
    zpError mDetailError = 0;
    zpString mDetailText;
    uint32_t mErrorCode = 0;
};

// Makes the dialog an error alert runs with its detail; none is installed in this system.
using zafAlertDialogFactory = CDialog* (*)(zafErrorAlert* alert, CWnd* parent);
void zafSetAlertDialogFactory(zafAlertDialogFactory factory);

// A string of the frame's own resources, whatever module is current.
zafString zafLoadFrameString(uint16_t id);

// An icon of the current resource module.
HICON zafLoadAppIcon(LPCSTR name);

class zafAlertDialog : public zafDialog {
public:
    zafAlertDialog(zafAlert* alert, CWnd* parent);
    ~zafAlertDialog() override;
    BOOL OnInitDialog() override;
    void OnCancel() override;

    // The layout, for tests and the derived dialogs.
    struct Metrics {
        int maxTextWidth = 591;
        int sideMargin = 0, bottomMargin = 0, buttonGap = 0, leftMargin = 0, topMargin = 0;
        int buttonHeight = 0, minButtonWidth = 0;
    };
    const Metrics& GetMetrics() const { return mMetrics; }
    CButton& GetButton(int index) { return mButtons[index]; }
    CButton& GetCheckBox() { return mCheckBox; }
    CStatic& GetMessageStatic() { return mText; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void Choose(int index);
    zafAlert* mAlert;
    CButton mButtons[5];
    CButton mCheckBox;
    CStatic mText;
    Metrics mMetrics;
};
