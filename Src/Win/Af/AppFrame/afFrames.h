// The two frames a framework view is shown in, an MDI child frame inside the
// main frame and a popup frame outside it, and what the frames share: making
// a view's frame, routing a command to the current document, realizing the
// palette.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Win/Af/AppFrame/afMDIChd.h"
#include "Src/Win/Af/AppFrame/afPopFrm.h"

// Makes the frame of a view (its CreateFrame) and its window: kind 0 an MDI
// child of mdiFrame (only when one is given), kind 1 a popup under
// popupParent (the main window when null). 3 when the view gives no frame,
// 25003 for a kind not served, 25005 when the window cannot be made; the
// frame object is then gone and the view stays with the caller. On success
// the view's hosting frame is the new frame, activated.
zpError zafMakeViewFrame(zpError& rError, CWnd* view, uint16_t kind, const RECT& rect, CMDIFrameWnd* mdiFrame,
                         CWnd* popupParent);
// The current document's active view, then the document itself except for
// the commands verbFirst..verbLast; true when one handled the command.
bool zafRouteToCurrentDocument(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo, UINT verbFirst,
                               UINT verbLast);
// WM_QUERYNEWPALETTE of a frame: TRUE when entries changed.
BOOL zafRealizeFramePalette(CWnd* frame);
// WM_PALETTECHANGED of a frame.
void zafFramePaletteChanged(CWnd* frame, CWnd* changedBy);
