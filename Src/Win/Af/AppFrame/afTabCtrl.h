// zafTabControl: a self-drawn strip of tabs along the top of a page area,
// with which the help windows switch pages.
//
// Tabs lie in one scrolling row (two scroll arrows in the bottom-right
// corner when they do not fit) or in several rows. The selected tab is drawn
// bold, the others light, partly hidden tabs with a torn right edge. The
// mouse and the left and right arrow keys select; a selection reaches the
// command target as the tab's page id.
#pragma once

#include <cstdint>

#include "Platform/Mfc/AfxColl.h"
#include "Platform/Mfc/AfxWin.h"

class zafTabItem : public CObject {
public:
    zafTabItem(const char* text, uint16_t pageId) : mText(text ? text : ""), mPageId(pageId) {}
    CString mText;
    CRect mRect;     // where the tab is drawn; empty: not shown
    CRect mPrevious; // kept during a multi-row layout
    int16_t mNeeded = -1;
    uint16_t mPageId;
};

class zafTabControl : public CWnd {
public:
    // Style bit: tabs in several rows. Control flag: the three-dimensional look.
    static constexpr DWORD kMultiRow = 0x0200;
    static constexpr uint16_t k3DLook = 0x0002;
    // Hit-test answers beside a tab index.
    enum : int { kHitNothing = -1, kHitLeftArrow = -5, kHitRightArrow = -6, kHitNone = -7 };
    static constexpr UINT kScrollTimer = 15;
    static constexpr UINT kScrollPeriod = 500;
    static constexpr uint16_t kArrowsBitmap = 8003;

    zafTabControl();
    ~zafTabControl() override;

    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, CCmdTarget* target, UINT id, uint16_t flags);

    int AddTab(const char* text, uint16_t pageId);
    int AddTab(uint16_t stringId, uint16_t pageId);
    virtual void RemoveTab(int index);
    virtual void DrawArrows(CDC* dc);
    virtual BOOL ArrowsNeeded();

    int Select(int index);
    int SelectNext(BOOL forward);
    int GetSelected() const { return mSelected; }
    int GetCount() const { return mTabs.GetSize(); }
    int GetFirstVisible() const { return mFirst; }
    // Makes the tab at index (kept within the tabs) the first shown, and redraws when that changed.
    void SetFirstVisible(int index);
    zafTabItem* GetTab(int index) const
    {
        return index >= 0 && index < mTabs.GetSize() ? static_cast<zafTabItem*>(mTabs[index]) : nullptr;
    }
    BOOL IsFullyShown(int index, BOOL requireFull) const;
    int HitTest(CPoint point);
    int GetStripHeight() const { return mStripHeight; }
    const CRect& GetArrowsRect() const { return mArrows; }
    // The arrows image drawn now (0 to 4).
    int ArrowImage();
    static int GetArrowWidth() { return sArrowWidth; }
    static int GetArrowHeight() { return sArrowHeight; }

protected:
    int OnCreate(LPCREATESTRUCTA cs);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnPaint();
    void OnSize(UINT type, int cx, int cy);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT, CPoint) {}
    void OnTimer(UINT_PTR id);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    UINT OnGetDlgCode();
    void OnSetFocus(CWnd* old);
    void OnKillFocus(CWnd* next);
    DECLARE_MESSAGE_MAP()

private:
    void Layout(int first);
    void LayoutRows(int around);
    void KeepInView(int index);
    void Scroll(int arrow);
    bool ArrowUsable(int arrow);
    void InvalidateTab(int index);
    void DrawTab(CDC* dc, int index, bool selected);
    void ToggleFocus();
    int MeasureNeeded(CDC* dc, zafTabItem* tab);

    bool mInLayout = false;
    int mStripHeight = 0;
    CFont mBold;
    CFont mLight;
    CRect mArrows;
    int mSelected = 0;
    int mFirst = 0;
    int mPressed = kHitNone;
    bool mTracking = false;
    CPtrArray mTabs;
    CCmdTarget* mTarget = nullptr;
    uint16_t mFlags = 0;
    int8_t mPressHit = kHitNone;
    HWND mFocusBefore = nullptr;
    CBitmap mArrowsBitmap;
    static int sArrowWidth;
    static int sArrowHeight;
};
