// Making a view's frame, routing to the current document and the frames' palette.

#include "Src/Win/Af/AppFrame/afFrames.h"

#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afDoc.h"
#include "Src/Win/Af/AppFrame/afMDIFrm.h"
#include "Src/Win/Af/AppFrame/afView.h"

zpError zafMakeViewFrame(zpError& rError, CWnd* view, uint16_t kind, const RECT& rect, CMDIFrameWnd* mdiFrame,
                         CWnd* popupParent)
{
    if (rError.IsError())
        return rError;
    auto* zview = dynamic_cast<zafView*>(view);
    CFrameWnd* frame = zview ? zview->CreateFrame(kind) : nullptr;
    if (!frame)
        return rError = 3;
    auto* child = dynamic_cast<zafMDIChildFrame*>(frame);
    auto* popup = dynamic_cast<zafPopupFrame*>(frame);
    BOOL made = FALSE;
    if (kind == kafMDIChildFrame && mdiFrame && child)
        made = child->Create(mdiFrame, nullptr, kafMDIChildStyle, CFrameWnd::rectDefault, nullptr);
    else if (kind == kafPopupFrame && popup)
        made = popup->CreatePopup(rect, popupParent, nullptr, kafPopupFrameStyle, nullptr);
    else
        rError = 25003;
    if (!rError.IsError() && !made)
        rError = 25005;
    if (rError.IsError()) {
        // The view stays with whoever asked for its frame.
        if (child)
            child->ForgetView();
        if (popup)
            popup->ForgetClient();
        if (frame->m_hWnd)
            frame->DestroyWindow();
        else
            delete frame;
        return rError;
    }
    zview->SetHostingFrame(frame);
    frame->ActivateFrame(-1);
    return rError;
}

bool zafRouteToCurrentDocument(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo, UINT verbFirst,
                               UINT verbLast)
{
    zafApplication* app = zafGetApplication();
    zafDocument* doc = app ? app->GetCurrentDocument() : nullptr;
    if (!doc)
        return false;
    if (CWnd* view = doc->GetActiveView(); view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return true;
    bool verb = nID >= verbFirst && nID <= verbLast;
    return !verb && doc->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL zafRealizeFramePalette(CWnd* frame)
{
    zafApplication* app = zafGetApplication();
    return app && app->RealizePalette(frame, true) != 0;
}

void zafFramePaletteChanged(CWnd* frame, CWnd* changedBy)
{
    zafApplication* app = zafGetApplication();
    if (!app)
        return;
    if (changedBy != frame)
        app->RealizePalette(frame, true);
    else if (CWnd* main = app->GetMainWnd(); main && main->m_hWnd)
        main->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW);
}
