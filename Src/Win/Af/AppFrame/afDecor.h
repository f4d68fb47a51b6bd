// Decorators: thin windows that wrap one child and draw a border around it
// in their non-client area.
//
// The wrapped window fills the decorator's client area and follows its
// size, receives its focus and its commands first, and the title and
// button notifications of the child (2028, 2029) travel on to the
// decorator's parent. zafChiseledDecorator draws a two-pixel raised or
// sunken edge. Decorators live on the heap and delete themselves when their
// window goes; the child is never theirs.
#pragma once

#include "Platform/Mfc/AfxWin.h"

inline constexpr UINT kafChildNotify = WM_USER + 2029;

class zafDecorator : public CWnd {
public:
    explicit zafDecorator(CWnd* child) : mChild(child) {}
    ~zafDecorator() override;

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    virtual CWnd* GetChild() const { return mChild; }
    using CWnd::Create;
    virtual BOOL Create(CWnd* parent, DWORD style, const RECT& rect, UINT id);
    // Shrinks a window rectangle to the client rectangle inside the border.
    virtual void AdjustRect(RECT* rect) = 0;

    LRESULT OnNcCalcSize(WPARAM, LPARAM lParam);
    int OnCreate(LPCREATESTRUCTA cs);
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnPaint();
    void OnSize(UINT type, int cx, int cy);
    void OnSetFocus(CWnd* old);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    CWnd* mChild;
};

class zafChiseledDecorator : public zafDecorator {
public:
    zafChiseledDecorator(CWnd* child, BOOL raised) : zafDecorator(child), mRaised(raised) {}
    ~zafChiseledDecorator() override;
    void AdjustRect(RECT* rect) override;
    // Draws the edge around a client area of cw x ch on dc (window coordinates).
    void PaintEdge(CDC* dc, int cw, int ch) const;
    BOOL IsRaised() const { return mRaised; }
    LRESULT OnNcPaint(WPARAM, LPARAM);

protected:
    DECLARE_MESSAGE_MAP()

private:
    BOOL mRaised;
};
