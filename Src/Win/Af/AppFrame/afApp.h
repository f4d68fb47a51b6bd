// zafApplication: the one application object of the process.
//
// Every window of the system reaches the shared state through it: the open
// documents and the current one, the registered windows that get
// application-wide notifications, the command targets that join command
// routing before the platform's own, the palette, the program directory and
// two object interfaces for components that hold only an interface pointer.
// The payroll and tax-form applications derive from it and supply the main
// frame and the command window.
#pragma once

#include <cstdint>

#include "Platform/Mfc/AfxWin.h"
#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Win/Af/AppFrame/afCmdTgt.h"
#include "Src/Win/Af/AppFrame/afPalette.h"
#include "Src/Win/Af/AppFrame/afString.h"
#include "Src/Win/Af/AppFrame/afSysInfo.h"

class zafDocument;
class zafModule;
class zafPopupTip;
class zafToolBar;
class zpBase;

// {8C5519E1-B44B-11D2-93D3-00600802F80E}
extern const IID IID_IAFApplication;
// {AFCA1101-D214-11D2-9AE7-444553540000}
extern const IID IID_IAFReferenceString;

class IAFApplication : public IUnknown {
public:
    // The current document's IUnknown; E_FAIL without one.
    virtual HRESULT GetActiveDocument(IUnknown** document) = 0;
    // E_POINTER for null; S_FALSE (and null) without a main window; else S_OK.
    virtual HRESULT GetMainWindow(HWND* window) = 0;
    virtual HRESULT RefreshTitle() = 0;

protected:
    ~IAFApplication() = default;
};

class IAFReferenceString : public IUnknown {
public:
    // Substitutes the references of the text in buffer; needed gets the
    // result's length + 1. S_OK when it fit (copied), S_FALSE when it did not
    // (buffer unchanged), E_FAIL when the text could not be copied.
    virtual HRESULT Substitute(char* buffer, uint32_t size, uint32_t* needed) = 0;

protected:
    ~IAFReferenceString() = default;
};

// The first command of the recent-file menu.
inline constexpr UINT kafFirstRecentFileCommand = 57616;

class zafApplication : public CWinApp {
public:
    zafApplication();
    ~zafApplication() override;

    // ---- the platform's operations ----
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL OnCreateAggregates() override;
    BOOL InitInstance() override;
    // The class library's check, then each document of the application's
    // own list: a modified one asks to be saved; false when the user cancels.
    BOOL SaveAllModified() override;
    int ExitInstance() override;
    BOOL ProcessMessageFilter(int code, LPMSG msg) override;

    // ---- own operations ----
    virtual CWnd* CreateMainFrame() = 0;
    virtual void SetProfileName(const char* name);
    virtual CWnd* GetCommandWindow() = 0;
    virtual bool IsPaneSwitchKey(UINT virtualKey);
    virtual zpString& GetDocumentsFolder(zpString& folder);
    virtual zpString& GetAppDataFolder(zpString& folder, bool shared);
    virtual void PostCommand(UINT id, UINT code, LPARAM value);
    virtual LRESULT SendCommand(UINT id, UINT code, LPARAM value);
    virtual void SetPalette(zafPalette* palette);
    virtual zpError CreatePalette(const BITMAPINFO* bitmap);
    virtual zpError CreatePaletteFromBitmap(HINSTANCE module, uint16_t bitmapId);
    virtual void SetAuxiliaryObject(zpBase* object);
    virtual bool IsLoadErrorTolerant() { return false; }
    virtual uint16_t MapStringId(uint16_t id) { return id; }
    virtual void OnMainFrameCreated() {}
    virtual void ShowMainWindow();
    // The status bar of the derived application's main frame; none in this layer.
    virtual CWnd* GetStatusBar() { return nullptr; }

    // ---- documents ----
    zafDocument* GetCurrentDocument() const { return mCurrentDocument; }
    void SetCurrentDocument(zafDocument* document) { mCurrentDocument = document; }
    zpError AddDocument(zafDocument* document);
    void RemoveDocument(zafDocument* document);
    const zpArrayList& GetDocumentList() const { return mDocuments; }
    // Closes and deletes every document, the last opened first, then the
    // platform's own; the main frame's close reaches it through the platform.
    void CloseAllDocuments(BOOL endSession) override;
    void CloseAllDocuments() { CloseAllDocuments(FALSE); }

    // ---- registered windows ----
    zpError AddWindow(CWnd* window);
    CWnd* RemoveWindow(CWnd* window);
    // To every registered window with a handle, in registration order.
    void BroadcastToWindows(UINT message, WPARAM wParam, LPARAM lParam, bool post);
    void BroadcastMessage(UINT message, WPARAM wParam, LPARAM lParam, bool post)
    {
        BroadcastToWindows(message, wParam, lParam, post);
    }
    uint16_t GetWindowCount() const { return mWindows.GetCount(); }

    // ---- the rest ----
    zafCommandTargetList& GetCommandTargets() { return mTargets; }
    UINT RealizePalette(CWnd* window, bool redraw);
    zafPalette* GetPalette() const { return mPalette; }
    zpBase* GetAuxiliaryObject() const { return mAuxiliary; }
    void SetMessageFilterTarget(CWnd* window, zafPopupTip* tips)
    {
        mFilterWindow = window;
        mFilterTips = tips;
    }
    void SetCurrentToolBar(zafToolBar* toolBar) { mCurrentToolBar = toolBar; }
    zafToolBar* GetCurrentToolBar() const { return mCurrentToolBar; }
    HINSTANCE GetResourceInstance() const { return m_hInstance; }
    // The module the application keeps its resources in; none in this layer.
    zafModule* GetResourceModule() const { return mResourceModule; }
    void SetResourceModule(zafModule* module) { mResourceModule = module; }
    zpString& GetProgramDirectory(zpString& directory) const;
    void GetProgramDirectory(char* buffer, uint32_t size) const;
    DWORD GetModuleFileName(char* buffer, DWORD size) const;
    void SetAppName(const char* name);
    // The recent-file entry of a recent-file command; an id outside the list
    // throws the platform's CInvalidArgException.
    zpString GetRecentFileName(UINT commandId) const;
    void SetCommandWindowText(const char* text);
    // The first top-level window (not owned, not the main window) whose text
    // holds the string resource's text; null when none does.
    CWnd* FindTopLevelWindow(uint16_t titleId) const;
    // Brings that window up, or starts the command line's program (an
    // absolute path; no shell, no search); 10250 after a message when it
    // cannot be started.
    zpError ActivateOrLaunch(zpError& rError, uint16_t titleId, const char* commandLine);
    zafSysInfo& GetSysInfo() { return mSysInfo; }
    // What the destructor puts back (the platform's own names).
    const char* GetSavedProfileName() const { return mSavedProfileName; }
    const char* GetSavedAppName() const { return mSavedAppName; }

    // The id of the registered message "MSWHEEL_ROLLMSG" (0 before InitInstance).
    static UINT GetWheelMessage();
    // How the message filter hands a message to a tip manager: the popup
    // tips install their RelayEvent here. Returns the previous one.
    using TipRelay = void (*)(zafPopupTip* tips, MSG* msg);
    static TipRelay SetTipRelay(TipRelay relay);

    BEGIN_INTERFACE_PART(AFApplication, IAFApplication)
        HRESULT GetActiveDocument(IUnknown** document) override;
        HRESULT GetMainWindow(HWND* window) override;
        HRESULT RefreshTitle() override;
    END_INTERFACE_PART(AFApplication)
    BEGIN_INTERFACE_PART(AFReferenceString, IAFReferenceString)
        HRESULT Substitute(char* buffer, uint32_t size, uint32_t* needed) override;
    END_INTERFACE_PART(AFReferenceString)
    DECLARE_INTERFACE_MAP()

private:
    zafCommandTargetList mTargets;
    IUnknown* mInner = nullptr;
    zpArrayList mWindows;
    zpArrayList mDocuments;
    zafDocument* mCurrentDocument = nullptr;
    zafSysInfo mSysInfo;
    zafToolBar* mCurrentToolBar = nullptr;
    zafPalette* mPalette = nullptr;
    zpBase* mAuxiliary = nullptr;
    CWnd* mFilterWindow = nullptr;
    zafPopupTip* mFilterTips = nullptr;
    zafModule* mResourceModule = nullptr;
    const char* mSavedAppName = nullptr;
    bool mAppNameSaved = false;
    zpString mAppName;
    const char* mSavedProfileName = nullptr;
    bool mProfileNameSaved = false;
    zpString mProfileName;
};

// The application object; null before it is made and after ExitInstance.
zafApplication* zafGetApplication();
// The operating-system family (zafSysInfo::GetOSFamily).
int zafGetPlatform();
// Whether the main window's update handlers leave the command enabled (asked
// on a one-item menu); false without a main window.
bool zafIsCommandEnabled(UINT commandId);
// The installation folder: "InstDir" of section "UninstallInfo" in the
// profile file when it names one, else the program directory.
zpString& zafGetInstallDirectory(const char* profileFile, zpString& folder);
// The folder of the module that holds the application, without the final backslash.
const zpString& zafGetProgramDirectory();
