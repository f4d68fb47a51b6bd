// Control bars of our class library: the base bar that frames lay out along
// their edges, the toolbar made from a TOOLBAR resource and its button
// bitmap strip, and the status bar with its panes.
//
// A bar keeps its alignment and border (CBRS_ bits) both in its bar style and
// in the low word of its window style, so that code holding only the window
// can tell where it sits. Frames place their bars with RepositionBars: each
// visible bar in z-order takes its height (top and bottom bars) or width
// (left and right bars) from the remaining client rectangle.
#pragma once

#include <string>
#include <vector>

#include "Platform/Mfc/AfxWin.h"

#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_BORDER_LEFT 0x0100L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_RIGHT 0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_BORDER_ANY 0x0F00L
#define CBRS_TOOLTIPS 0x0010L
#define CBRS_FLYBY 0x0020L
#define CBRS_SIZE_DYNAMIC 0x0040L
#define CBRS_ALL 0x0040FFFFL
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)
#define CBRS_LEFT (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_RIGHT (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)

// CalcDynamicLayout modes.
#define LM_STRETCH 0x01
#define LM_HORZ 0x02
#define LM_MRUWIDTH 0x04
#define LM_HORZDOCK 0x08
#define LM_VERTDOCK 0x10
#define LM_LENGTHY 0x20
#define LM_COMMIT 0x40

// RepositionBars modes.
#define reposDefault 0
#define reposQuery 1
#define reposExtra 2

#define ID_SEPARATOR 0
#define TBBS_BUTTON 0x0000
#define TBBS_SEPARATOR 0x0001
#define TBBS_CHECKED 0x0100
#define TBBS_PRESSED 0x0200
#define TBBS_DISABLED 0x0400
#define TBBS_HIDDEN 0x0800
#define SBPS_NORMAL 0x0000
#define SBPS_NOBORDERS 0x0100
#define SBPS_STRETCH 0x0800

#define RT_TOOLBAR MAKEINTRESOURCEA(241)

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    CControlBar() = default;
    ~CControlBar() override;

    // The size the bar wants: a horizontal bar as wide as it may be when
    // stretched, a vertical one as high.
    virtual CSize CalcFixedLayout(BOOL stretch, BOOL horz);
    virtual CSize CalcDynamicLayout(int length, DWORD mode);
    // Brings the state of the bar's items up to date from target.
    virtual void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler);

    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD style);
    BOOL IsVisible() const { return m_hWnd && (GetStyle() & WS_VISIBLE) != 0; }
    BOOL IsHorizontal() const { return (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0; }
    // The frame the bar belongs to (its parent frame), or null.
    CFrameWnd* GetDockingFrame() const;

    DWORD m_dwStyle = 0;

protected:
    // Creates the bar window of class "AfxControlBar" (or className) under parent.
    BOOL CreateBarWindow(LPCSTR className, DWORD style, CWnd* parent, UINT id);
    // The frame (face and border lines) every bar draws first.
    void DrawBorders(CDC* dc, RECT& rect);
    LRESULT OnSizeParent(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
};

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar() = default;
    ~CToolBar() override;
    using CControlBar::Create;
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
    // Reads the TOOLBAR resource (image size and button ids) and the bitmap of
    // the same id; false when either is missing or the resource is damaged.
    BOOL LoadToolBar(UINT resourceId);
    BOOL LoadBitmap(UINT bitmapId);
    // The buttons: ids in order, ID_SEPARATOR (0) for a separator; with null
    // ids, count separators to be filled with SetButtonInfo.
    BOOL SetButtons(const UINT* ids, int count);
    void SetButtonInfo(int index, UINT id, UINT style, int image);
    void GetButtonInfo(int index, UINT& id, UINT& style, int& image) const;
    UINT GetButtonStyle(int index) const;
    void SetButtonStyle(int index, UINT style);
    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const;
    // The button's rectangle in the bar's client coordinates; empty for a
    // hidden button or an index outside the buttons.
    void GetItemRect(int index, LPRECT rect) const;
    void SetSizes(SIZE button, SIZE image);
    CSize GetButtonSize() const { return m_sizeButton; }
    CSize GetImageSize() const { return m_sizeImage; }
    // The ids the TOOLBAR resource listed.
    const std::vector<UINT>& GetResourceIds() const { return m_resourceIds; }
    HBITMAP GetBitmap() const { return m_hBitmap; }

    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

    void OnPaint();
    void OnLButtonUp(UINT flags, CPoint point);

protected:
    struct Button {
        UINT id = 0;
        UINT style = TBBS_SEPARATOR;
        int image = -1;
    };
    std::vector<Button> m_buttons;
    std::vector<UINT> m_resourceIds;
    CSize m_sizeButton{23, 22};
    CSize m_sizeImage{16, 15};
    HBITMAP m_hBitmap = nullptr;
    DECLARE_MESSAGE_MAP()
};

class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)
public:
    CStatusBar() = default;
    ~CStatusBar() override;
    using CControlBar::Create;
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
    // One pane per id; a non-zero id takes its text (and width) from the
    // string resource of that id. With null ids, count empty panes.
    BOOL SetIndicators(const UINT* ids, int count);
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    UINT GetItemID(int index) const;
    int CommandToIndex(UINT id) const;
    BOOL SetPaneText(int index, LPCSTR text, BOOL update = TRUE);
    CString GetPaneText(int index) const;
    void SetPaneInfo(int index, UINT id, UINT style, int width);
    void GetItemRect(int index, LPRECT rect) const;
    // The bar is never lower than this.
    void SetMinHeight(int height);
    int GetMinHeight() const { return m_nMinHeight; }

    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;

    void OnPaint();
    LRESULT OnSetText(WPARAM, LPARAM);
    LRESULT OnGetText(WPARAM, LPARAM);
    LRESULT OnGetTextLength(WPARAM, LPARAM);

protected:
    struct Pane {
        UINT id = 0;
        UINT style = SBPS_NORMAL;
        int width = 0;
        std::string text;
    };
    std::vector<Pane> m_panes;
    int m_nMinHeight = 0;
    DECLARE_MESSAGE_MAP()
};
