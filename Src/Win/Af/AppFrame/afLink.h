// zafStatic and zafHyperLink: static texts that act as links.
//
// A link shows its text in the link colours (blue, red under the pointer,
// purple once followed), underlined, with a hand cursor, and follows its URL
// on a click or Space. Following hands only web and mail addresses to the
// system's opener, each as one argument: a link text never starts a program
// or opens a local file.
#pragma once

#include <cstdint>

#include "Platform/Mfc/AfxCtrl.h"
#include "Platform/Mfc/AfxGdi.h"
#include "Src/Win/Af/AppFrame/afString.h"

class zafStatic : public CStatic {
public:
    zafStatic() = default;
    ~zafStatic() override;
};

class zafHyperLink : public zafStatic {
    DECLARE_DYNAMIC(zafHyperLink)

public:
    enum : uint32_t {
        kFocusColour = 0x001,
        kSizeToText = 0x002,
        kFollowOnDown = 0x004,
        kTakeFocus = 0x008,
        kNoHandCursor = 0x010,
        kUnderline = 0x020,
        kBold = 0x040,
        kHoverFont = 0x080,
        kHoverUnderline = 0x100,
        kHoverBold = 0x200,
        kDefaultStyle = 426,
    };
    // Normal, hover, focus, visited.
    enum { kNormal = 0, kHover = 1, kFocus = 2, kVisited = 3 };

    zafHyperLink();
    // The style, the flags and the URL; no font and no window.
    zafHyperLink(const zafHyperLink& other);
    zafHyperLink& operator=(const zafHyperLink&) = delete;
    ~zafHyperLink() override;

    static void GetLinkColours(COLORREF colours[4]);
    static void SetLinkColours(const COLORREF colours[4]);
    // Keeps each of hover, focus and visited given as 0xFFFFFFFF.
    static void SetLinkColours(COLORREF normal, COLORREF hover, COLORREF focus, COLORREF visited);
    static void LoadHandCursor();
    // Null loads the default hand cursor.
    static void SetHandCursor(HCURSOR cursor);

    // Subclasses the parent's dialog item; url (when not null) becomes the URL.
    BOOL Attach(UINT id, CWnd* parent, const char* url = nullptr);
    void SetText(const char* text);

    virtual zafString GetURL() const { return mURL; }
    virtual void SetURL(const zafString& url);
    virtual uint32_t GetLinkStyle() const { return mStyle; }
    // False, changing nothing, when remove and add share a bit.
    virtual bool ModifyLinkStyle(uint32_t remove, uint32_t add, bool redraw);
    virtual bool GetVisited() const { return mVisited; }
    virtual void SetVisited(bool visited) { mVisited = visited; }
    virtual void FollowLink();

    bool IsHovering() const { return mHover; }
    // The colour the text is drawn in now.
    COLORREF CurrentColour() const;

    void PreSubclassWindow() override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    LRESULT OnSetCursorMessage(WPARAM, LPARAM);
    LRESULT OnNcHitTestMessage(WPARAM, LPARAM);
    LRESULT OnMouseMoveMessage(WPARAM, LPARAM lParam);
    LRESULT OnLButtonDownMessage(WPARAM, LPARAM);
    LRESULT OnLButtonUpMessage(WPARAM, LPARAM);
    LRESULT OnSetFocusMessage(WPARAM, LPARAM);
    LRESULT OnKillFocusMessage(WPARAM, LPARAM);
    LRESULT OnKeyDownMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    bool HoverStyle() const { return mStyle >= 128; }
    void SizeToText();
    void UpdateFont();
    // Makes font the link's own font and gives it to the window.
    void UseFont(const LOGFONTA& font);

    uint32_t mStyle = kDefaultStyle;
    bool mFocus = false;
    bool mHover = false;
    bool mVisited = false;
    zafString mURL;
    CFont mFont;
};

// Opens a web or mail address (http, https, mailto) with the system's opener,
// else through the web-page handler's command with the address as one
// argument; above 32 when started. Any other text is refused with 5.
int zafLaunchURL(const char* url, int showCommand);
// "Can't open link:", a blank line and the message for code, in an
// exclamation box.
void zafReportLinkError(int code);
// The message zafReportLinkError shows for code.
zafString zafLinkErrorText(int code);
