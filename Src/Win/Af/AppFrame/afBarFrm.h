// zafControlBar, the frame's plain docked bar, and zafBarFrame, a docked bar
// that hosts a view as a pane beside the main view.
//
// A docked bar fills the side of its frame and keeps a stored size across;
// a bar frame adds a sizing edge on its inner side that the user drags, its
// own list of nested bars, command routing to its view, and the Escape and
// pane-switch keys. Bars live on the heap and delete themselves when their
// window goes.
#pragma once

#include <cstdint>

#include "Platform/Mfc/AfxBars.h"
#include "Src/Win/Af/AppFrame/afBars.h"

inline constexpr uint16_t kafCursorSizeWE = 30980;
inline constexpr uint16_t kafCursorSizeNS = 30981;

class zafControlBar : public CControlBar {
public:
    zafControlBar() = default;
    ~zafControlBar() override;

    void PostNcDestroy() override;
    // Across its edge a docked bar takes what the frame has: 32767.
    CSize CalcDynamicLayout(int length, DWORD mode) override;
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}

    using CControlBar::Create;
    virtual BOOL Create(CSize size, CWnd* parent, DWORD barStyle, DWORD windowStyle, UINT id, BOOL setSize);
    // Stores the size; the parent frame lays its bars out again and hears 2031.
    void SetSize(CSize size);
    CSize GetStoredSize() const { return CSize(mWidth, mHeight); }

protected:
    int32_t mWidth = 32767;
    int32_t mHeight = 32767;
};

class zafBarFrame : public zafControlBar {
public:
    zafBarFrame(CWnd* view, BOOL sizable, int edgeThickness);
    ~zafBarFrame() override;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // Creates the bar in the main window, docked by barStyle; 0 x 0 takes the
    // view's preferred size. 0 without a view or a main window.
    virtual BOOL CreateBar(int width, int height, DWORD barStyle, UINT id);
    // The main window's control-bar list, or null.
    virtual zafControlBarList* GetBarList();

    CWnd* GetClientView() const { return mView; }
    void ForgetView() { mView = nullptr; }
    zafControlBarList& GetNestedBars() { return mBars; }
    int GetSizingEdge() const { return mSizingEdge; }
    BOOL IsDragging() const { return mDragging; }
    // The band the drag shows (screen coordinates) while dragging.
    RECT GetDragRect() const { return mDragRect; }
    // Moves the view into the client area the nested bars leave.
    void PlaceView();

    int OnCreate(LPCREATESTRUCTA cs);
    void OnDestroy();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    LRESULT OnNcCalcSize(WPARAM, LPARAM lParam);
    LRESULT OnNcHitTest(WPARAM, LPARAM lParam);
    LRESULT OnNcMouseMove(WPARAM hit, LPARAM lParam);
    LRESULT OnNcLButtonDown(WPARAM hit, LPARAM lParam);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    LRESULT OnNcPaint(WPARAM, LPARAM);
    void OnSize(UINT type, int cx, int cy);
    void OnSetFocus(CWnd* old);

protected:
    DECLARE_MESSAGE_MAP()

private:
    int EdgeWidth() const { return mSizable ? 6 : mEdgeThickness; }
    bool Vertical() const { return mSizingEdge == HTTOP || mSizingEdge == HTBOTTOM; }
    void MeasureEdge();
    void InvertDragBar();
    void RedrawFrame(CWnd* frame);

    zafControlBarList mBars;
    CWnd* mView;
    BOOL mSizable;
    int mEdgeThickness;
    BOOL mDragging = FALSE;
    RECT mEdgeRect{}; // window coordinates of the sizing band
    RECT mDragRect{}; // screen coordinates of the drag bar
    POINT mLastPoint{-1, -1};
    int mPressOffset = 0; // from the drag bar's leading side to the pointer
    int mSizingEdge = -2;
};
