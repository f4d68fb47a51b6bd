// The whole of zafStatic and zafHyperLink, and launching and reporting links.

#include "Src/Win/Af/AppFrame/afLink.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Registry.h"
#include "Platform/Win32/Win32Shell.h"
#include "Src/Win/Af/AppFrame/afSysInfo.h"

namespace {

COLORREF g_colours[4] = {0x00FF0000, 0x000000FF, 0x00808000, 0x00800080};
HCURSOR g_hand = nullptr;
constexpr COLORREF kKeep = 0xFFFFFFFFu;

// The default value of a key under HKEY_CLASSES_ROOT; false when it cannot be read.
bool ReadClassValue(const std::string& key, std::string& value)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    char buffer[261] = {};
    DWORD size = 260;
    DWORD type = 0;
    LONG rc = RegQueryValueExA(opened, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(opened);
    if (rc != ERROR_SUCCESS)
        return false;
    buffer[size < 260 ? size : 260] = '\0';
    value = buffer;
    return true;
}

bool StartsWithNoCase(const char* text, const char* prefix)
{
    for (; *prefix; ++text, ++prefix)
        if (*text == '\0' || (*text | 0x20) != *prefix)
            return false;
    return true;
}

// Only addresses a browser or mail program takes: anything else could name a
// program or a local file.
bool IsWebOrMailAddress(const char* url)
{
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://") || StartsWithNoCase(url, "mailto:");
}

} // namespace

zafStatic::~zafStatic() = default;

IMPLEMENT_DYNAMIC(zafHyperLink, zafStatic)

BEGIN_MESSAGE_MAP(zafHyperLink, zafStatic)
    ON_MESSAGE(WM_SETCURSOR, OnSetCursorMessage)
    ON_MESSAGE(WM_NCHITTEST, OnNcHitTestMessage)
    ON_MESSAGE(WM_MOUSEMOVE, OnMouseMoveMessage)
    ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDownMessage)
    ON_MESSAGE(WM_LBUTTONUP, OnLButtonUpMessage)
    ON_MESSAGE(WM_SETFOCUS, OnSetFocusMessage)
    ON_MESSAGE(WM_KILLFOCUS, OnKillFocusMessage)
    ON_MESSAGE(WM_KEYDOWN, OnKeyDownMessage)
END_MESSAGE_MAP()

zafHyperLink::zafHyperLink() = default;

zafHyperLink::zafHyperLink(const zafHyperLink& other)
    : zafStatic(), mStyle(other.mStyle), mFocus(other.mFocus), mHover(other.mHover), mVisited(other.mVisited),
      mURL(other.mURL)
{
}

zafHyperLink::~zafHyperLink()
{
    // The window must not keep a font that goes with this object.
    if (m_hWnd && ::IsWindow(m_hWnd) && mFont.GetSafeHandle())
        SendMessage(WM_SETFONT, 0, FALSE);
}

void zafHyperLink::GetLinkColours(COLORREF colours[4])
{
    for (int i = 0; i < 4; ++i)
        colours[i] = g_colours[i];
}

void zafHyperLink::SetLinkColours(const COLORREF colours[4])
{
    for (int i = 0; i < 4; ++i)
        g_colours[i] = colours[i];
}

void zafHyperLink::SetLinkColours(COLORREF normal, COLORREF hover, COLORREF focus, COLORREF visited)
{
    g_colours[kNormal] = normal;
    if (hover != kKeep)
        g_colours[kHover] = hover;
    if (focus != kKeep)
        g_colours[kFocus] = focus;
    if (visited != kKeep)
        g_colours[kVisited] = visited;
}

void zafHyperLink::LoadHandCursor()
{
    if (!g_hand)
        g_hand = zafGetHandCursor();
}

void zafHyperLink::SetHandCursor(HCURSOR cursor)
{
    g_hand = cursor;
    if (!cursor)
        LoadHandCursor();
}

BOOL zafHyperLink::Attach(UINT id, CWnd* parent, const char* url)
{
    if (url)
        mURL = url;
    return parent ? SubclassDlgItem(id, parent) : FALSE;
}

void zafHyperLink::SetText(const char* text)
{
    if (!m_hWnd)
        return;
    ShowWindow(SW_HIDE);
    SetWindowText(text ? text : "");
    SizeToText();
    ShowWindow(SW_SHOW);
}

void zafHyperLink::SetURL(const zafString& url)
{
    mURL = url;
    if (!m_hWnd)
        return;
    ShowWindow(SW_HIDE);
    SizeToText();
    ShowWindow(SW_SHOW);
}

bool zafHyperLink::ModifyLinkStyle(uint32_t remove, uint32_t add, bool redraw)
{
    if ((remove & add) != 0)
        return false;
    mStyle = (mStyle & ~remove) | add;
    if (redraw && m_hWnd) {
        if (add & kSizeToText)
            SizeToText();
        if (remove & kHoverFont)
            Invalidate();
        if ((remove & (kUnderline | kBold)) || (add & kUnderline))
            UpdateFont();
    }
    return true;
}

COLORREF zafHyperLink::CurrentColour() const
{
    if (mHover && HoverStyle())
        return g_colours[kHover];
    if ((mStyle & kFocusColour) && mFocus)
        return g_colours[kFocus];
    return g_colours[mVisited ? kVisited : kNormal];
}

void zafHyperLink::FollowLink()
{
    int answer = zafLaunchURL(mURL.GetText(), SW_SHOW);
    if (answer > 32) {
        mVisited = true;
        if (m_hWnd)
            Invalidate();
        return;
    }
    ::MessageBeep(MB_ICONEXCLAMATION);
    zafReportLinkError(answer);
}

void zafHyperLink::PreSubclassWindow()
{
    CString text;
    GetWindowText(text);
    if (mURL.GetLength() == 0)
        mURL = static_cast<const char*>(text);
    else if (text.GetLength() == 0)
        SetWindowText(mURL.GetText());
    HFONT current = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    LOGFONTA font{};
    if (current && (mStyle & kUnderline) && ::GetObjectA(current, sizeof font, &font) > 0) {
        font.lfUnderline = TRUE;
        UseFont(font);
        SizeToText();
    } else {
        mStyle &= ~kSizeToText;
    }
    if (!(mStyle & kNoHandCursor))
        LoadHandCursor();
    zafStatic::PreSubclassWindow();
}

void zafHyperLink::UseFont(const LOGFONTA& font)
{
    CFont fresh;
    if (!fresh.CreateFontIndirect(&font))
        return;
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(fresh)), TRUE);
    mFont.DeleteObject();
    mFont.Attach(fresh.Detach());
}

void zafHyperLink::SizeToText()
{
    if (!(mStyle & kSizeToText) || !m_hWnd)
        return;
    CRect window, client;
    GetWindowRect(&window);
    if (CWnd* parent = GetParent(); parent && parent->m_hWnd)
        parent->ScreenToClient(&window);
    GetClientRect(&client);
    int bw = window.Width() - client.Width();
    int bh = window.Height() - client.Height();
    CString text;
    GetWindowText(text);
    SIZE extent{0, 0};
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = mFont.GetSafeHandle() ? ::SelectObject(dc, mFont.GetSafeHandle()) : nullptr;
    ::GetTextExtentPoint32A(dc, text, text.GetLength(), &extent);
    if (old)
        ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    LONG_PTR style = ::GetWindowLongPtrA(m_hWnd, GWL_STYLE);
    if (style & SS_CENTERIMAGE) {
        int d = (window.Height() - extent.cy) / 2;
        window.top += d;
        window.bottom -= d;
    } else {
        window.bottom = window.top + extent.cy;
    }
    if (style & SS_CENTER) {
        int d = (window.Width() - extent.cx) / 2;
        window.left += d;
        window.right -= d;
    } else if (style & SS_RIGHT) {
        window.left = window.right - extent.cx;
    } else {
        window.right = window.left + extent.cx;
    }
    MoveWindow(window.left, window.top, window.Width() + bw, window.Height() + bh, TRUE);
}

void zafHyperLink::UpdateFont()
{
    HFONT current = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    LOGFONTA font{};
    if (!current || ::GetObjectA(current, sizeof font, &font) <= 0)
        return;
    bool hoverFont = mHover && (mStyle & kHoverFont);
    bool underline = hoverFont ? (mStyle & kHoverUnderline) != 0 : (mStyle & kUnderline) != 0;
    bool bold = hoverFont ? (mStyle & kHoverBold) != 0 : (mStyle & kBold) != 0;
    font.lfUnderline = underline ? TRUE : FALSE;
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    ShowWindow(SW_HIDE);
    UseFont(font);
    SizeToText();
    ShowWindow(SW_SHOW);
}

BOOL zafHyperLink::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message != WM_CTLCOLORSTATIC)
        return zafStatic::OnChildNotify(message, wParam, lParam, result);
    HDC dc = reinterpret_cast<HDC>(wParam);
    ::SetTextColor(dc, CurrentColour());
    ::SetBkMode(dc, TRANSPARENT);
    *result = reinterpret_cast<LRESULT>(::GetStockObject(HOLLOW_BRUSH));
    return TRUE;
}

LRESULT zafHyperLink::OnSetCursorMessage(WPARAM, LPARAM)
{
    if (!g_hand)
        return FALSE;
    ::SetCursor(g_hand);
    return TRUE;
}

LRESULT zafHyperLink::OnNcHitTestMessage(WPARAM, LPARAM) { return HTCLIENT; }

LRESULT zafHyperLink::OnMouseMoveMessage(WPARAM, LPARAM lParam)
{
    if (mHover) {
        CRect client;
        GetClientRect(&client);
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (!client.PtInRect(p)) {
            mHover = false;
            ::ReleaseCapture();
            if (HoverStyle())
                UpdateFont();
            Invalidate();
        }
        return 0;
    }
    mHover = true;
    if (HoverStyle())
        UpdateFont();
    Invalidate();
    // Capturing the mouse tells us when the pointer leaves the link.
    ::SetCapture(m_hWnd);
    return 0;
}

LRESULT zafHyperLink::OnLButtonDownMessage(WPARAM, LPARAM)
{
    if (mStyle & kTakeFocus)
        SetFocus();
    if (mStyle & kFollowOnDown)
        FollowLink();
    mFocus = true;
    return 0;
}

LRESULT zafHyperLink::OnLButtonUpMessage(WPARAM, LPARAM)
{
    if (mFocus && !(mStyle & kFollowOnDown))
        FollowLink();
    return 0;
}

LRESULT zafHyperLink::OnSetFocusMessage(WPARAM, LPARAM)
{
    mFocus = true;
    Invalidate();
    return 0;
}

LRESULT zafHyperLink::OnKillFocusMessage(WPARAM, LPARAM)
{
    mHover = false;
    mFocus = false;
    Invalidate();
    return 0;
}

LRESULT zafHyperLink::OnKeyDownMessage(WPARAM wParam, LPARAM)
{
    if (wParam == VK_SPACE) {
        FollowLink();
        return 0;
    }
    return Default();
}

int zafLaunchURL(const char* url, int showCommand)
{
    if (!url || !IsWebOrMailAddress(url))
        return SE_ERR_ACCESSDENIED;
    auto shell = static_cast<int>(
        reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", url, nullptr, nullptr, showCommand)));
    if (shell > 32)
        return shell;
    std::string pageClass, command;
    if (!ReadClassValue(".htm", pageClass) || !ReadClassValue(pageClass + "\\shell\\open\\command", command))
        return shell;
    // The command up to its placeholder; the address then goes in as one argument.
    size_t cut = command.find("\"%1\"");
    if (cut == std::string::npos)
        cut = command.find("%1");
    if (cut != std::string::npos)
        command.erase(cut);
    std::vector<std::string> args = fvplatform::SplitCommandLine(command.c_str());
    args.emplace_back(url);
    return static_cast<int>(fvplatform::RunProgram(args, showCommand));
}

zafString zafLinkErrorText(int code)
{
    const char* message = nullptr;
    switch (code) {
    case 0: message = "The operating system is out\nof memory or resources."; break;
    case 2: message = "The specified file was not found."; break;
    case 3: message = "The specified path was not found."; break;
    case 5: message = "The operating system denied\naccess to the specified file."; break;
    case 8: message = "There was not enough memory to complete the operation."; break;
    case 11: message = "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."; break;
    case 26: message = "A sharing violation occurred. "; break;
    case 27: message = "The filename association is\nincomplete or invalid."; break;
    case 28: message = "The DDE transaction could not\nbe completed because the request timed out."; break;
    case 29: message = "The DDE transaction failed."; break;
    case 30:
        message = "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed.";
        break;
    case 31: message = "There is no application associated\nwith the given filename extension."; break;
    case 32: message = "The specified dynamic-link library was not found."; break;
    default: break;
    }
    std::string text = "Can't open link:\n\n";
    if (message) {
        text += message;
    } else {
        char unknown[48];
        std::snprintf(unknown, sizeof unknown, "Unknown Error (%d) occurred.", code);
        text += unknown;
    }
    zafString result;
    result = text.c_str();
    return result;
}

void zafReportLinkError(int code)
{
    zafString text = zafLinkErrorText(code);
    AfxMessageBox(text.GetText(), MB_ICONEXCLAMATION);
}
