// The two frames a framework view is shown in: an MDI child frame inside the
// main frame and a popup frame outside it.
//
// Declared here with the shape the view uses (zafView::CreateFrame makes
// them, not yet as windows); their behaviour comes with the MDI frames and
// the popup frames.
#pragma once

#include "Platform/Mfc/AfxWin.h"

class zafView;

class zafMDIChildFrame : public CMDIChildWnd {
public:
    explicit zafMDIChildFrame(zafView* view) : mView(view) {}
    zafView* GetView() const { return mView; }

private:
    zafView* mView;
};

class zafPopupFrame : public CFrameWnd {
public:
    explicit zafPopupFrame(zafView* view) : mView(view) {}
    zafView* GetView() const { return mView; }

private:
    zafView* mView;
};
