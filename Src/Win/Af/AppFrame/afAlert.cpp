// The whole of zafAlert, zafErrorAlert and zafAlertDialog, and the frame's strings and icon.

#include "Src/Win/Af/AppFrame/afAlert.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Platform/Win32/Win32Shell.h"
#include "Src/Win/Af/AppFrame/afResCtx.h"

namespace {

// Turns a style word into a running message box in two stages. The alert's constructor settles
// texts, result codes, default and cancel buttons and icon; DoModal then runs a dialog that reads
// those members, measures them and creates the controls. A click travels from OnCommand to Choose,
// which either ends the dialog with the button's result or calls the alert's virtual OnHelp and
// leaves it open. Error alerts add a code line and a button for the solution page. The dialog
// factory and the solution address are shared by the whole program.
zafAlertDialogFactory gFactory = nullptr;

zpString& SolutionAddress()
{
    // Allocated on first use and never deleted, so it stays usable while other static objects are
    // being destroyed.
    static auto* address = new zpString(zafErrorAlert::kDefaultSolutionAddress);
    return *address;
}

// The frame's own strings are registered in the program's module: switch
// to it while they load, whatever module the caller has current.
class FrameStrings {
public:
    // Guards may nest: AppendHelpButton creates one while the constructor's is still active, and
    // the inner one restores the null handle the outer one had set.
    FrameStrings() : mSaved(AfxGetResourceHandle())
    {
        zafEnsureFrameResources();
        AfxSetResourceHandle(nullptr);
    }
    ~FrameStrings() { AfxSetResourceHandle(mSaved); }
    FrameStrings(const FrameStrings&) = delete;
    FrameStrings& operator=(const FrameStrings&) = delete;

private:
    HINSTANCE mSaved;
};

zafString Load(uint16_t id)
{
    zpError ignored = 0;
    return zafString(ignored, id);
}

// The box of a check box and the gap before its text.
constexpr int kCheckBoxGlyph = 17;

// The texts and results run in parallel. The cancel member is a one-based button position, with -1
// for a set that has no cancel button.
struct ButtonSet {
    uint16_t texts[4];
    uint16_t results[4];
    int cancel;
    int count;
};

} // namespace

zafAlert::zafAlert(const zafString& message, uint32_t style, uint16_t titleId, uint16_t* dontShowAgain,
                   uint32_t iconId, uint32_t placementMode, uint32_t placementFlag, uint16_t button1,
                   uint16_t button2, uint16_t button3, uint16_t button4)
    : mMessage(message), mIconId(iconId), mDontShowAgain(dontShowAgain), mPlacementMode(placementMode),
      mPlacementFlag(placementFlag), mStyle(style)
{
    // Substitution comes before escaping, so ampersands brought in by the substituted text are
    // escaped too and the static control does not take them as mnemonic marks.
    zafSubstituteReferenceStrings(mMessage);
    mMessage.EscapeAmpersands();
    if (titleId == 0xFFFF) {
        mTitle = AfxGetAppName();
    } else {
        // The title is loaded while the caller's resource module is still current; the switch to
        // the frame's strings comes further down.
        zpError ignored = 0;
        mTitle.LoadResource(ignored, titleId);
    }

    // The button sets by the style's low four bits; two four-button sets by the top bits.
    static const ButtonSet kSets[] = {
        {{9010}, {1}, -1, 1},
        {{9010, 9011}, {1, 2}, 2, 2},
        {{9007, 9008, 9009}, {3, 4, 5}, -1, 3},
        {{9012, 9013, 9011}, {6, 7, 2}, 3, 3},
        {{9012, 9013}, {6, 7}, -1, 2},
        {{9008, 9011}, {4, 2}, 2, 2},
    };
    static const ButtonSet kYesAll = {{9012, 9014, 9013, 9011}, {6, kafIdYesAll, 7, 2}, 4, 4};
    const uint16_t custom[4] = {button1, button2, button3, button4};
    const uint32_t low = style & 0xF, top = style >> 28;
    FrameStrings frame;
    mCheckBoxText = Load(9006);
    // A style of 0x40000004 has low 4 and top 4 and so gets the four-button set instead of the
    // plain two-button one. Low value 2 ignores the top bits and keeps its own three buttons.
    if (top == 0x4 && low != 2) {
        for (int i = 0; i < 4; ++i)
            mButtons[i] = Load(kYesAll.texts[i]), mResults[i] = kYesAll.results[i];
        mCancelButton = kYesAll.cancel;
        mButtonCount = 4;
    } else if (top == 0x8 && low != 2) {
        // Only the texts are set here. The results keep their initial 1002 to 1005, so the caller
        // gets the chosen button's control id, and with mCancelButton left at -1 Escape does
        // nothing.
        for (int i = 0; i < 4; ++i)
            mButtons[i] = Load(custom[i]);
        mButtonCount = 4;
    } else if (low <= 5) {
        const ButtonSet& set = kSets[low];
        for (int i = 0; i < set.count; ++i)
            mButtons[i] = Load(set.texts[i]), mResults[i] = set.results[i];
        mCancelButton = set.cancel;
        mButtonCount = set.count;
    } else if (low >= 6 && low <= 8) {
        // Low values 6, 7 and 8 stand for one, two and three custom buttons, again with the
        // initial results.
        mButtonCount = static_cast<int>(low) - 5;
        for (int i = 0; i < mButtonCount; ++i)
            mButtons[i] = Load(custom[i]);
    }
    // A caller's button text may name the product, as the message may.
    for (int i = 0; i < mButtonCount; ++i)
        zafSubstituteReferenceStrings(mButtons[i]);
    // AppendHelpButton fills the slot at mButtonCount without counting it, so the count grows only
    // when it succeeds.
    if ((style & MB_HELP) && AppendHelpButton(9033))
        ++mButtonCount;
    switch (style & MB_DEFMASK) {
    case MB_DEFBUTTON2:
        // The default button is a zero-based index, unlike the one-based mCancelButton.
        mDefaultButton = 1;
        break;
    case MB_DEFBUTTON3:
        mDefaultButton = 2;
        break;
    case MB_DEFBUTTON4:
        mDefaultButton = 3;
        break;
    default:
        mDefaultButton = 0;
        break;
    }
    if (mIconId != 0xFFFF) {
        mIcon = zafLoadAppIcon(MAKEINTRESOURCEA(mIconId));
    } else {
        switch (style & MB_ICONMASK) {
        case MB_ICONHAND:
            mIcon = ::LoadIconA(nullptr, IDI_HAND);
            break;
        case MB_ICONQUESTION:
            mIcon = ::LoadIconA(nullptr, IDI_QUESTION);
            break;
        case MB_ICONEXCLAMATION:
            mIcon = ::LoadIconA(nullptr, IDI_EXCLAMATION);
            break;
        case MB_ICONASTERISK:
            mIcon = ::LoadIconA(nullptr, IDI_ASTERISK);
            break;
        default:
            break;
        }
    }
}

zafAlert::~zafAlert()
{
    // The standard icons are shared.
    if (mIcon && mIconId != 0xFFFF)
        ::DestroyIcon(mIcon);
}

bool zafAlert::AppendHelpButton(uint16_t textId)
{
    // There are five slots, so at most four may be in use before the help button; with none in use
    // it is refused as well.
    if (mButtonCount < 1 || mButtonCount > 4)
        return false;
    FrameStrings frame;
    mButtons[mButtonCount] = Load(textId);
    mResults[mButtonCount] = IDHELP;
    // Choose compares results with this value to tell a help button from one that closes the
    // dialog.
    mHelpResult = IDHELP;
    return true;
}

int zafAlert::DoModal(CWnd* parent)
{
    zafAlertDialog dialog(this, parent);
    // The pointer refers to a local dialog, so GetRunningDialog gives a usable pointer only during
    // the modal loop and null afterwards.
    mRunning = &dialog;
    int result = static_cast<int>(dialog.DoModal());
    mRunning = nullptr;
    return result;
}

zafString zafLoadFrameString(uint16_t id)
{
    FrameStrings frame;
    return Load(id);
}

HICON zafLoadAppIcon(LPCSTR name) { return ::LoadIconA(AfxGetResourceHandle(), name); }

void zafSetAlertDialogFactory(zafAlertDialogFactory factory) { gFactory = factory; }

// ---- zafErrorAlert ----

zafErrorAlert::zafErrorAlert(const zafString& message, uint32_t style, uint16_t titleId, uint16_t* dontShowAgain,
                             uint32_t iconId, uint32_t placementMode, uint32_t placementFlag, uint16_t button1,
                             uint16_t button2, uint16_t button3, uint16_t button4)
    : zafAlert(message, style, titleId, dontShowAgain, iconId, placementMode, placementFlag, button1, button2,
               button3, button4)
{
}

zafErrorAlert::zafErrorAlert(uint8_t solution, uint8_t showCode, uint32_t errorCode, const zafString& message,
                             uint32_t style, uint16_t titleId, uint16_t* dontShowAgain, uint32_t iconId,
                             uint32_t placementMode, uint32_t placementFlag, uint16_t button1, uint16_t button2,
                             uint16_t button3, uint16_t button4)
    : zafAlert(message, style, titleId, dontShowAgain, iconId, placementMode, placementFlag, button1, button2,
               button3, button4),
      mErrorCode(errorCode)
{
    if (showCode) {
        char line[64];
        std::snprintf(line, sizeof line, "Error Code: %ld\n\n", static_cast<long>(errorCode));
        mMessage.Insert(line, 0, static_cast<uint32_t>(std::strlen(line)));
    }
    // With MB_HELP the base constructor has already tried to add a help button, which leads to the
    // same OnHelp, so no second one is appended. A code of 0 has no page to open.
    if (solution && errorCode != 0 && !(style & MB_HELP) && AppendHelpButton(9167) && solution == 1)
        ++mButtonCount;
}

zafErrorAlert::~zafErrorAlert() = default;

bool zafErrorAlert::SetSolutionAddress(const char* format)
{
    std::string text = format ? format : "";
    // Null and empty both clear the address and count as success; FormatSolutionAddress then
    // returns an empty string.
    if (text.empty()) {
        SolutionAddress().Assign("");
        return true;
    }
    // One "%ld" and no other conversion: the text is a format handed to the formatter.
    size_t at = text.find("%ld");
    // The first percent sign must be the one that starts "%ld" and no other may follow, so an
    // address with an escape such as "%20" is refused.
    bool single = at != std::string::npos && text.find('%') == at && text.find('%', at + 1) == std::string::npos;
    bool https = text.rfind("https://", 0) == 0 && text.size() > 8;
    // Refuses blanks, control characters, quotes, backslashes and bytes from 0x7F up. The casts
    // matter because a plain char may be negative for the high bytes.
    bool clean = std::none_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '\\' || static_cast<unsigned char>(c) >= 0x7F;
    });
    if (!single || !https || !clean)
        return false;
    SolutionAddress().Assign(text.c_str());
    return true;
}

const zpString& zafErrorAlert::GetSolutionAddress() { return SolutionAddress(); }

zpString zafErrorAlert::FormatSolutionAddress(uint32_t code)
{
    const zpString& format = SolutionAddress();
    if (format.IsEmpty())
        return zpString();
    std::string text = format.GetText();
    // The search cannot fail: the default address holds "%ld", and SetSolutionAddress stores
    // either an empty text or one that holds it. For code 42, "err=%ld" becomes "err=42".
    size_t at = text.find("%ld");
    text.replace(at, 3, std::to_string(code));
    return zpString(text);
}

void zafErrorAlert::OnHelp()
{
    // An alert built without an error code can still show a help button through MB_HELP; pressing
    // it then does nothing.
    if (mErrorCode == 0)
        return;
    zpString address = FormatSolutionAddress(mErrorCode);
    if (address.IsEmpty())
        return;
    // The shell opens it through the launcher, the address as its one argument.
    ::ShellExecuteA(nullptr, "open", address.GetText(), nullptr, nullptr, SW_SHOWNORMAL);
}

int zafErrorAlert::DoModalWithDetail(const zpError& detail, const zpString& detailText, CWnd* parent)
{
    // The detail is stored before any dialog exists, so a dialog made by the factory can read it
    // through the getters.
    mDetailError = detail;
    mDetailText = detailText;
    if (!gFactory)
        return DoModal(parent);
    // The factory's dialog is owned here and deleted after it closes. This path does not set
    // mRunning, and a null dialog gives 0.
    CDialog* dialog = gFactory(this, parent);
    if (!dialog)
        return 0;
    int result = static_cast<int>(dialog->DoModal());
    delete dialog;
    return result;
}

// ---- zafAlertDialog ----

BEGIN_MESSAGE_MAP(zafAlertDialog, zafDialog)
    ON_WM_PAINT()
END_MESSAGE_MAP()

zafAlertDialog::zafAlertDialog(zafAlert* alert, CWnd* parent) : zafDialog(kafAlertTemplate, parent), mAlert(alert)
{
    zafEnsureFrameResources();
}

zafAlertDialog::~zafAlertDialog() = default;

BOOL zafAlertDialog::OnInitDialog()
{
    zafAlert& a = *mAlert;
    HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    CClientDC dc(this);
    // A new device context does not carry the dialog's font. Without this selection the texts
    // would be measured in another font than the one the controls draw with.
    HGDIOBJ oldFont = font ? ::SelectObject(dc.m_hDC, font) : nullptr;
    TEXTMETRICA tm{};
    dc.GetTextMetrics(&tm);
    Metrics& m = mMetrics;
    // The margins scale with the font: an average width of 6 gives side and bottom margins of 18,
    // a button gap of 12 and a left margin of 27.
    const int A = tm.tmAveCharWidth;
    m.topMargin = tm.tmHeight;
    m.sideMargin = m.bottomMargin = (12 * A) / 4;
    m.buttonGap = (8 * A) / 4;
    m.leftMargin = (18 * A) / 4;
    // The rectangle is in dialog units and MapDialogRect turns it into pixels in place, giving the
    // least button width and the button height.
    CRect unit(0, 0, 40, 14);
    MapDialogRect(&unit);
    m.minButtonWidth = unit.Width();
    m.buttonHeight = unit.Height();
    const int T = m.topMargin, S = m.sideMargin, Bm = m.bottomMargin, G = m.buttonGap, L = m.leftMargin;
    const int W0 = m.minButtonWidth, H0 = m.buttonHeight;
    int M = m.maxTextWidth;

    int titleWidth = dc.GetTextExtent(a.mTitle.GetText(), static_cast<int>(a.mTitle.GetLength())).cx;
    CSize iconArea(0, 0);
    if (a.mIcon) {
        iconArea = CSize(::GetSystemMetrics(SM_CXICON) + L, ::GetSystemMetrics(SM_CYICON));
        // The icon takes its room from the text: a 32-pixel icon and a left margin of 27 cut the
        // limit from 591 to 532.
        M -= iconArea.cx;
    }
    CString message(a.mMessage.GetText());
    CSize extent = dc.GetTextExtent(message);
    CRect wrapped(0, 0, std::min(M, static_cast<int>(extent.cx)), extent.cy);
    // DT_CALCRECT draws nothing; it sets the rectangle to the size of the wrapped text. Later
    // steps use that size for both the window and the static control.
    dc.DrawText(message, &wrapped, DT_CALCRECT | DT_WORDBREAK);
    const int messageWidth = wrapped.Width(), messageHeight = wrapped.Height();
    CSize messageArea(2 * L + messageWidth, messageHeight);
    int checkWidth = 0;
    // The check box is its box and a gap wider than its text, or the text is cut off.
    if (a.mDontShowAgain)
        checkWidth = dc.GetTextExtent(a.mCheckBoxText.GetText(), static_cast<int>(a.mCheckBoxText.GetLength())).cx +
                     kCheckBoxGlyph;
    // Keeps the loops inside the five-element button arrays.
    const int count = std::clamp(a.mButtonCount, 0, 5);
    int widths[5] = {};
    int rowWidth = 2 * S;
    for (int i = 0; i < count; ++i) {
        widths[i] = std::max(static_cast<int>(dc.GetTextExtent(a.mButtons[i].GetText(),
                                                               static_cast<int>(a.mButtons[i].GetLength()))
                                                  .cx),
                             W0);
        // The gap is added before each button but the first. Three buttons of 70 with a gap of 12
        // and side margins of 18 make 36 + 70 + 82 + 82 = 270.
        rowWidth += widths[i] + (i ? G : 0);
    }
    if (oldFont)
        ::SelectObject(dc.m_hDC, oldFont);

    const int H = std::max(messageHeight, static_cast<int>(iconArea.cy));
    int needWidth = std::max({checkWidth + 2 * L, static_cast<int>(messageArea.cx + iconArea.cx), rowWidth,
                              titleWidth + 2 * L});
    // Three line heights of spacing, the button row and its bottom margin go around the taller of
    // text and icon. With a line height of 16, a 16-pixel message, no icon, a bottom margin of 18
    // and buttons 23 high, this is 105; the next test makes it 121, and a check box 153.
    int needHeight = H + 3 * T + Bm + H0;
    if (messageHeight >= iconArea.cy)
        needHeight += T;
    if (a.mDontShowAgain)
        needHeight += 2 * T;
    CRect window;
    GetWindowRect(&window);
    // Each side moves by half the difference, so the window grows or shrinks about its centre.
    // Halving can lose a pixel, which is why the real rectangle is read again after the move.
    window.InflateRect((needWidth - window.Width()) / 2, (needHeight - window.Height()) / 2);
    MoveWindow(&window, TRUE);
    GetWindowRect(&window);

    // Centres the buttons without the side margins: a row width of 270 with margins of 18 leaves
    // 234, so in a window 400 wide at left 100 the first button starts at 200 - 117 + 100 = 183.
    int x = window.Width() / 2 - (rowWidth - 2 * S) / 2 + window.left;
    for (int i = 0; i < count; ++i) {
        CRect r(x, window.bottom - Bm - H0, x + widths[i], window.bottom - Bm);
        // The rectangle was built in screen coordinates from the window's edges, while child
        // controls are placed in client coordinates.
        ScreenToClient(&r);
        DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        bool isDefault = i < 4 && static_cast<uint32_t>(i) == a.mDefaultButton;
        style |= isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        // The ids must stay consecutive from 1002, because OnCommand gets the button index back by
        // subtracting it.
        mButtons[i].Create(a.mButtons[i].GetText(), style, r, this, static_cast<UINT>(1002 + i));
        mButtons[i].SetFont(font);
        if (isDefault)
            mButtons[i].SetFocus();
        x += widths[i] + G;
    }
    if (a.mDontShowAgain) {
        CRect r(L, H + 2 * T, L + checkWidth, H + 2 * T + 16);
        mCheckBox.Create(a.mCheckBoxText.GetText(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, r, this,
                         kafAlertCheckBoxId);
        mCheckBox.SetFont(font);
        // Only bit 0 of the caller's flag belongs to the check box; the other bits are left alone.
        mCheckBox.SetCheck((*a.mDontShowAgain & 1) ? BST_CHECKED : BST_UNCHECKED);
    }
    // Without an icon the icon area is zero wide and the text starts at the left margin.
    CRect textRect(iconArea.cx + L, T, iconArea.cx + L + messageWidth, T + messageHeight);
    mText.Create(a.mMessage.GetText(), WS_CHILD | WS_VISIBLE | SS_LEFT, textRect, this, kafAlertMessageId);
    mText.SetFont(font);

    SetWindowText(a.mTitle.GetText());
    zafDialog::OnInitDialog();
    // Placement comes after the resize, so it works on the final size. With both values zero the
    // window stays where the resize left it.
    if (a.mPlacementMode || a.mPlacementFlag)
        Position(a.mPlacementMode, a.mPlacementFlag);
    ::MessageBeep(a.mStyle & MB_ICONMASK);
    // FALSE tells the dialog manager to leave the focus on the default button that was given it
    // above.
    return FALSE;
}

void zafAlertDialog::Choose(int index)
{
    uint16_t result = mAlert->mResults[index];
    // A help button always follows at least one other button, so index 0 never counts as help. A
    // help result of 0 means the alert has none.
    if (index > 0 && result == mAlert->mHelpResult && mAlert->mHelpResult) {
        mAlert->OnHelp();
        return;
    }
    EndDialog(result);
}

BOOL zafAlertDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        if (id >= 1002 && id <= 1005) {
            Choose(id - 1002);
            return TRUE;
        }
        // The button sets fill at most four slots, so the fifth button, id 1006, can only be the
        // appended help button and needs no look at its result.
        if (id == 1006) {
            mAlert->OnHelp();
            return TRUE;
        }
        if (id == kafAlertCheckBoxId) {
            // The auto check box started from this same bit and flips itself on each click, so the
            // toggle keeps the two in step. The caller's flag changes at once, whichever button
            // later closes the dialog.
            if (mAlert->mDontShowAgain)
                *mAlert->mDontShowAgain ^= 1;
            return TRUE;
        }
    }
    return zafDialog::OnCommand(wParam, lParam);
}

void zafAlertDialog::OnCancel()
{
    // The base handler is not called, so without a cancel button the dialog stays open until a
    // button is chosen. With cancel position 2, Choose gets index 1 and ends with that button's
    // result.
    int cancel = mAlert->mCancelButton;
    if (cancel >= 1 && cancel <= 4)
        Choose(cancel - 1);
}

void zafAlertDialog::OnPaint()
{
    CPaintDC paint(this);
    // The icon is painted, not held in a control, at the margins that OnInitDialog measured.
    if (mAlert->mIcon)
        ::DrawIcon(paint.m_hDC, mMetrics.leftMargin, mMetrics.topMargin, mAlert->mIcon);
}
