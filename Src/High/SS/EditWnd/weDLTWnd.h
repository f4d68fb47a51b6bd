// zweStandardDLTWnd: the framed scroll-bar window beside a form's table.
//
// A table shows fewer lines than its data may hold; its handler places this
// window at the table's right edge. The window paints a black frame of the
// handler's thickness and holds a vertical scroll bar inside it, whose
// events go to the handler unchanged.
#pragma once

#include <cstdint>

#include "Platform/Mfc/AfxWin.h"
#include "Src/Low/P/Primary/pError.h"

inline constexpr UINT kweDLTWindowId = 1100;
inline constexpr UINT kweDLTScrollBarId = 1101;

// The owner of the scroll window: its frame thickness and its scroll events.
class zweStandardDLTHandler;

class zweStandardDLTWnd : public CWnd {
public:
    explicit zweStandardDLTWnd(zweStandardDLTHandler* owner) : mOwner(owner) {}
    ~zweStandardDLTWnd() override;

    using CWnd::Create;
    // Creates the window (hidden) and its scroll bar once; 4 when either
    // cannot be made or the window exists already.
    virtual zpError Create(zpError& rError, CWnd* parent);
    CScrollBar& GetScrollBar() { return mScrollBar; }

protected:
    BOOL OnEraseBkgnd(CDC* dc);
    void OnSize(UINT type, int cx, int cy);
    void OnVScroll(UINT code, UINT position, CScrollBar* scrollBar);
    DECLARE_MESSAGE_MAP()

private:
    zweStandardDLTHandler* mOwner;
    CScrollBar mScrollBar;
};
