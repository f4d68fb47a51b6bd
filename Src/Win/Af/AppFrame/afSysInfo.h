// zafSysInfo: shared system metrics, colours, brushes and version facts;
// zafSpecialFolderPath; the shared hyperlink cursor.
//
// Windows paint three-dimensional edges and bars with the same few brushes,
// so the values live once per process; every zafSysInfo refreshes them with
// Update and the last one to go deletes the brushes and the pen.
#pragma once

#include <cstdint>

#include "Platform/Gdi/Win32Gdi.h"
#include "Platform/Mfc/AfxWin.h"
#include "Src/Win/Af/AppFrame/afString.h"

class zafSysInfo : public CObject {
public:
    zafSysInfo();
    zafSysInfo(const zafSysInfo&) = delete;
    zafSysInfo& operator=(const zafSysInfo&) = delete;
    ~zafSysInfo() override;

    // Reads the metrics, colours and screen facts again and makes new brushes.
    void Update();
    static void DeleteGDIObjects();

    static CSize GetBorderSize();
    static CSize GetFrameSize();
    static CSize GetIconSize();
    static CSize GetScreenSize();
    static int GetCaptionHeight();
    static int GetMenuHeight();
    static CRect GetWorkArea();
    static CSize GetLogPixels();
    // The current cursor's width and half its mask's height; 0, 0 without one.
    static CSize GetCursorSize();
    // 2 Win32s, 3 and 4 the 95 family (builds below 1691 and after), 5 NT; 0 unknown.
    static int GetOSFamily();
    static BOOL IsFontSmoothing();
    static bool IsWindowsXP();
    static bool IsWindowsVista();
    static HCURSOR LoadCursor(uint16_t id);
    static BOOL FindTaskbarProc(HWND hwnd, LPARAM rect);

    // The values of the last Update.
    static int GetColorClass() { return sColorClass; }
    static COLORREF GetColor(int index);
    static int GetScrollBarHeight() { return sHScrollHeight; }
    static int GetScrollBarWidth() { return sVScrollWidth; }
    static HBRUSH GetBtnTextBrush() { return sBtnTextBrush; }
    static HBRUSH GetBtnFaceBrush() { return sBtnFaceBrush; }
    static HBRUSH GetBtnHighlightBrush() { return sBtnHighlightBrush; }
    static HBRUSH GetBtnShadowBrush() { return sBtnShadowBrush; }
    static HBRUSH GetWindowBrush() { return sWindowBrush; }
    static HPEN GetWindowTextPen() { return sWindowTextPen; }
    static int GetLiveCount() { return sLiveCount; }
    // Forgets the values computed once (the family, the version tests, the
    // hand cursor), so that a changed platform is asked again.
    static void ResetCachedValues();

private:
    friend HCURSOR zafGetHandCursor();
    static int sLiveCount;
    static int sHScrollHeight, sVScrollWidth, sBorderWidth, sBorderHeight;
    static COLORREF sBtnText, sBtnFace, sBtnShadow, sBtnHighlight, sWindow, sWindowText, sHighlight, sHighlightText;
    static int sLogPixelsX, sLogPixelsY;
    static int sColorClass;
    static HBRUSH sBtnTextBrush, sBtnFaceBrush, sBtnHighlightBrush, sBtnShadowBrush, sWindowBrush;
    static HPEN sWindowTextPen;
    static HCURSOR sHandCursor;
    static int sOSFamily;
    static int sIsXP, sIsVista; // -1 until tested
};

// The path of a shell special folder (5 documents, 26 application data, 35
// shared application data), or the fallback (empty when none) when the shell
// has no such folder.
class zafSpecialFolderPath : public zafString {
public:
    zafSpecialFolderPath(int folder, const char* fallback);
    ~zafSpecialFolderPath() override;
};

// The hand cursor (resource 8000 of the application's resource module);
// none before an application object exists, and tried again on the next call.
HCURSOR zafGetHandCursor();
