// zafSysInfo's metrics, colours and brushes, zafSpecialFolderPath and the hand cursor.

#include "Src/Win/Af/AppFrame/afSysInfo.h"

#include "Platform/Win32/Win32Kernel.h"
#include "Platform/Win32/Win32Shell.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afResCtx.h"

int zafSysInfo::sLiveCount = 0;
int zafSysInfo::sHScrollHeight = 0, zafSysInfo::sVScrollWidth = 0, zafSysInfo::sBorderWidth = 0,
    zafSysInfo::sBorderHeight = 0;
COLORREF zafSysInfo::sBtnText = 0, zafSysInfo::sBtnFace = 0, zafSysInfo::sBtnShadow = 0,
         zafSysInfo::sBtnHighlight = 0, zafSysInfo::sWindow = 0, zafSysInfo::sWindowText = 0,
         zafSysInfo::sHighlight = 0, zafSysInfo::sHighlightText = 0;
int zafSysInfo::sLogPixelsX = 96, zafSysInfo::sLogPixelsY = 96;
int zafSysInfo::sColorClass = 4;
HBRUSH zafSysInfo::sBtnTextBrush = nullptr, zafSysInfo::sBtnFaceBrush = nullptr,
       zafSysInfo::sBtnHighlightBrush = nullptr, zafSysInfo::sBtnShadowBrush = nullptr,
       zafSysInfo::sWindowBrush = nullptr;
HPEN zafSysInfo::sWindowTextPen = nullptr;
HCURSOR zafSysInfo::sHandCursor = nullptr;
int zafSysInfo::sOSFamily = 0;
int zafSysInfo::sIsXP = -1, zafSysInfo::sIsVista = -1;

zafSysInfo::zafSysInfo() { ++sLiveCount; }

zafSysInfo::~zafSysInfo()
{
    if (--sLiveCount == 0) {
        DeleteGDIObjects();
        if (sHandCursor) {
            DestroyCursor(sHandCursor);
            sHandCursor = nullptr;
        }
    }
}

void zafSysInfo::DeleteGDIObjects()
{
    for (HBRUSH* brush : {&sBtnTextBrush, &sBtnFaceBrush, &sBtnHighlightBrush, &sBtnShadowBrush, &sWindowBrush}) {
        if (*brush)
            DeleteObject(*brush);
        *brush = nullptr;
    }
    if (sWindowTextPen)
        DeleteObject(sWindowTextPen);
    sWindowTextPen = nullptr;
}

void zafSysInfo::Update()
{
    DeleteGDIObjects();
    sHScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
    sVScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
    sBorderWidth = GetSystemMetrics(SM_CXBORDER);
    sBorderHeight = GetSystemMetrics(SM_CYBORDER);
    sBtnText = GetSysColor(COLOR_BTNTEXT);
    sBtnFace = GetSysColor(COLOR_BTNFACE);
    sBtnShadow = GetSysColor(COLOR_BTNSHADOW);
    sBtnHighlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    sWindow = GetSysColor(COLOR_WINDOW);
    sWindowText = GetSysColor(COLOR_WINDOWTEXT);
    sHighlight = GetSysColor(COLOR_HIGHLIGHT);
    sHighlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    if (HDC dc = GetDC(nullptr)) {
        sLogPixelsX = GetDeviceCaps(dc, LOGPIXELSX);
        sLogPixelsY = GetDeviceCaps(dc, LOGPIXELSY);
        int colors = GetDeviceCaps(dc, NUMCOLORS);
        if (colors == -1 || colors > 256) {
            sColorClass = 4;
        } else {
            int palette = (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) ? GetDeviceCaps(dc, SIZEPALETTE) : 0;
            int bits = GetDeviceCaps(dc, BITSPIXEL);
            if (palette > 256 || bits > 8)
                sColorClass = 4;
            else if (palette == 256 || bits == 8)
                sColorClass = 3;
            else
                sColorClass = 2;
        }
        ReleaseDC(nullptr, dc);
    }
    sBtnTextBrush = CreateSolidBrush(sBtnText);
    sBtnFaceBrush = CreateSolidBrush(sBtnFace);
    sBtnHighlightBrush = CreateSolidBrush(sBtnHighlight);
    sBtnShadowBrush = CreateSolidBrush(sBtnShadow);
    sWindowBrush = CreateSolidBrush(sWindow);
    sWindowTextPen = CreatePen(PS_SOLID, 0, sWindowText);
}

COLORREF zafSysInfo::GetColor(int index)
{
    switch (index) {
    case COLOR_BTNTEXT: return sBtnText;
    case COLOR_BTNFACE: return sBtnFace;
    case COLOR_BTNSHADOW: return sBtnShadow;
    case COLOR_BTNHIGHLIGHT: return sBtnHighlight;
    case COLOR_WINDOW: return sWindow;
    case COLOR_WINDOWTEXT: return sWindowText;
    case COLOR_HIGHLIGHT: return sHighlight;
    case COLOR_HIGHLIGHTTEXT: return sHighlightText;
    default: return GetSysColor(index);
    }
}

CSize zafSysInfo::GetBorderSize() { return CSize(GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER)); }

CSize zafSysInfo::GetFrameSize() { return CSize(GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME)); }

CSize zafSysInfo::GetIconSize() { return CSize(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)); }

CSize zafSysInfo::GetScreenSize() { return CSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)); }

int zafSysInfo::GetCaptionHeight() { return GetSystemMetrics(SM_CYCAPTION); }

int zafSysInfo::GetMenuHeight() { return GetSystemMetrics(SM_CYMENU); }

CRect zafSysInfo::GetWorkArea()
{
    CRect area;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, static_cast<RECT*>(&area), 0);
    return area;
}

CSize zafSysInfo::GetLogPixels() { return CSize(sLogPixelsX, sLogPixelsY); }

CSize zafSysInfo::GetCursorSize()
{
    HCURSOR cursor = GetCursor();
    ICONINFO info{};
    if (!cursor || !GetIconInfo(reinterpret_cast<HICON>(cursor), &info))
        return CSize(0, 0);
    CSize size(0, 0);
    BITMAP mask{};
    if (info.hbmMask && GetObjectA(info.hbmMask, sizeof mask, &mask))
        size = CSize(mask.bmWidth, mask.bmHeight / 2);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    return size;
}

int zafSysInfo::GetOSFamily()
{
    if (sOSFamily)
        return sOSFamily;
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExA(&version))
        return 0;
    switch (version.dwPlatformId) {
    case VER_PLATFORM_WIN32s: sOSFamily = 2; break;
    case VER_PLATFORM_WIN32_WINDOWS: sOSFamily = (version.dwBuildNumber & 0xFFFF) < 1691 ? 3 : 4; break;
    case VER_PLATFORM_WIN32_NT: sOSFamily = 5; break;
    default: return 0;
    }
    return sOSFamily;
}

BOOL zafSysInfo::IsFontSmoothing()
{
    if (GetOSFamily() != 3)
        return FALSE;
    BOOL on = FALSE;
    SystemParametersInfoA(74, 0, &on, 0);
    return on;
}

bool zafSysInfo::IsWindowsXP()
{
    if (sIsXP < 0) {
        OSVERSIONINFOA version{};
        version.dwOSVersionInfoSize = sizeof version;
        sIsXP = GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT &&
                version.dwMajorVersion == 5 && version.dwMinorVersion == 1;
    }
    return sIsXP == 1;
}

bool zafSysInfo::IsWindowsVista()
{
    if (sIsVista < 0) {
        OSVERSIONINFOEXA version{};
        version.dwOSVersionInfoSize = sizeof version;
        if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&version)))
            return false;
        sIsVista = version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion == 6 &&
                   version.dwMinorVersion == 0 && version.wProductType == VER_NT_WORKSTATION;
    }
    return sIsVista == 1;
}

HCURSOR zafSysInfo::LoadCursor(uint16_t id) { return LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id)); }

BOOL zafSysInfo::FindTaskbarProc(HWND hwnd, LPARAM rect)
{
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof name);
    if (std::string(name) == "Shell_TrayWnd") {
        if (rect)
            GetWindowRect(hwnd, reinterpret_cast<RECT*>(rect));
        return FALSE;
    }
    return TRUE;
}

void zafSysInfo::ResetCachedValues()
{
    sOSFamily = 0;
    sIsXP = sIsVista = -1;
    sHandCursor = nullptr;
}

zafSpecialFolderPath::zafSpecialFolderPath(int folder, const char* fallback)
{
    Assign(fallback ? fallback : "");
    IMalloc* allocator = nullptr;
    LPITEMIDLIST list = nullptr;
    if (FAILED(SHGetMalloc(&allocator)) || !allocator)
        return;
    if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, folder, &list)) && list) {
        char path[MAX_PATH];
        if (SHGetPathFromIDListA(list, path))
            Assign(path);
        allocator->Free(list);
    }
    allocator->Release();
}

zafSpecialFolderPath::~zafSpecialFolderPath() = default;

HCURSOR zafGetHandCursor()
{
    if (!zafSysInfo::sHandCursor && zafGetApplication()) {
        zafEnsureFrameResources();
        zafResourceContext context;
        zafSysInfo::sHandCursor = LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(8000));
    }
    return zafSysInfo::sHandCursor;
}
