// zafApplication: start and exit, command routing, tips and the program folders.

#include "Src/Win/Af/AppFrame/afApp.h"

#include <cstring>
#include <new>

#include "Platform/Win32/MessageBox.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Profile.h"
#include "Platform/Win32/Win32Shell.h"
#include "Src/Win/Af/AppFrame/afDIB.h"
#include "Src/Win/Af/AppFrame/afDoc.h"
#include "Src/Win/Af/AppFrame/afFileIO.h"
#include "Src/Win/Af/AppFrame/afMDIFrm.h"
#include "Src/Win/Af/AppFrame/afModule.h"
#include "Src/Win/Af/AppFrame/afResCtx.h"

// The application object sits between the class library and the rest of the program, and a
// process-wide pointer set by its constructor lets free functions reach it. InitInstance makes the
// main frame, runs the creation hook and then shows the window; ExitInstance and the destructor
// both tear down what the object owns. Commands go to the registered targets before CWinApp sees
// them. Documents, palette and auxiliary object are deleted here, while registered windows are
// only pointed to. The two nested interface parts answer from the same members.
const IID IID_IAFApplication = {0x8C5519E1, 0xB44B, 0x11D2, {0x93, 0xD3, 0x00, 0x60, 0x08, 0x02, 0xF8, 0x0E}};
const IID IID_IAFReferenceString = {0xAFCA1101, 0xD214, 0x11D2, {0x9A, 0xE7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

namespace {

// Set by the constructor and cleared by ExitInstance or the destructor, so callers must allow for
// null at both ends of the process.
zafApplication* gApplication = nullptr;
UINT gWheelMessage = 0;

} // namespace

zafApplication* zafGetApplication() { return gApplication; }

UINT zafApplication::GetWheelMessage() { return gWheelMessage; }

int zafGetPlatform() { return zafSysInfo::GetOSFamily(); }

bool zafIsCommandEnabled(UINT commandId)
{
    // The platform's update routing needs a menu item to write to, so a throwaway popup holds the
    // command as its one item, and the state left on that item is the answer.
    zafApplication* app = zafGetApplication();
    CWnd* main = app ? app->GetMainWnd() : nullptr;
    if (!main || !main->m_hWnd)
        return false;
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return false;
    menu.AppendMenu(MF_STRING, commandId, "command");
    CCmdUI ui;
    ui.m_nID = commandId;
    ui.m_nIndex = 0;
    ui.m_nIndexMax = 1;
    ui.m_pMenu = &menu;
    // FALSE keeps DoUpdate from disabling a command merely because no handler exists. An update
    // handler has to disable it before this function returns false.
    ui.DoUpdate(main, FALSE);
    UINT state = menu.GetMenuState(commandId, MF_BYCOMMAND);
    return !(state & (MF_GRAYED | MF_DISABLED));
}

zpString& zafGetInstallDirectory(const char* profileFile, zpString& folder)
{
    char text[1024] = {};
    // A missing file, section or key yields the empty default, so text stays empty and the program
    // directory is used below.
    if (profileFile && *profileFile)
        GetPrivateProfileStringA("UninstallInfo", "InstDir", "", text, sizeof text, profileFile);
    if (text[0])
        folder.Assign(text);
    else
        folder = zafGetProgramDirectory();
    return folder;
}

const zpString& zafGetProgramDirectory()
{
    // The path is worked out once and kept. A failed lookup leaves computed false, so the next
    // call tries again.
    static zpString directory;
    static bool computed = false;
    if (!computed) {
        char name[2048] = {};
        // With an application object the path is that of the module in m_hInstance; without one it
        // is that of the process's executable. Whichever succeeds first stays for the rest of the
        // run.
        DWORD n = gApplication ? gApplication->GetModuleFileName(name, sizeof name)
                               : GetModuleFileNameA(nullptr, name, sizeof name);
        if (n > 0) {
            computed = true;
            // Cutting at the last backslash turns C:\Apps\Pay\pay.exe into C:\Apps\Pay.
            if (char* slash = std::strrchr(name, '\\'))
                *slash = '\0';
            directory.Assign(name);
        }
    }
    return directory;
}

BEGIN_INTERFACE_MAP(zafApplication, CWinApp)
    INTERFACE_PART(zafApplication, IID_IAFApplication, AFApplication)
    INTERFACE_PART(zafApplication, IID_IAFReferenceString, AFReferenceString)
    INTERFACE_AGGREGATE(zafApplication, mInner)
END_INTERFACE_MAP()

FV_DELEGATE_IUNKNOWN(zafApplication, AFApplication)
FV_DELEGATE_IUNKNOWN(zafApplication, AFReferenceString)

// No allocation-failure handler is installed: a library must not change its
// host's; the frame's allocations use non-throwing new and report 3.
zafApplication::zafApplication() : mWindows(false, 0, 1), mDocuments(false, 0, 1)
{
    gApplication = this;
    zafEnsureFrameResources();
    mSysInfo.Update();
    // The platform makes the aggregates when it makes the object.
    zafApplication::OnCreateAggregates();
}

zafApplication::~zafApplication()
{
    // m_pszAppName may point into mAppName, which is destroyed after this body but before the
    // CWinApp part. Putting the saved pointer back leaves the base class with its own string; the
    // profile name below needs the same.
    if (mAppNameSaved) {
        m_pszAppName = mSavedAppName;
    }
    if (mProfileNameSaved)
        m_pszProfileName = mSavedProfileName;
    // The inner object was made around mTargets, so it is released here, while that member still
    // exists.
    if (mInner) {
        mInner->Release();
        mInner = nullptr;
    }
    delete mPalette;
    mPalette = nullptr;
    delete mAuxiliary;
    mAuxiliary = nullptr;
    // The test keeps this destructor from clearing a pointer that another application object has
    // since set.
    if (gApplication == this)
        gApplication = nullptr;
}

BOOL zafApplication::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // A target that handles the command ends the routing, so it can override a handler of the
    // application itself.
    if (mTargets.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CWinApp::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL zafApplication::OnCreateAggregates()
{
    // The constructor calls this directly and the platform may call it again. The test keeps a
    // second call from making another inner object and losing the first.
    if (!mInner) {
        HRESULT hr = zafCreateAggregate(&mTargets, GetControllingUnknown(), IID_IUnknown,
                                        reinterpret_cast<void**>(&mInner));
        if (FAILED(hr))
            return FALSE;
    }
    return CWinApp::OnCreateAggregates();
}

BOOL zafApplication::InitInstance()
{
    // m_pMainWnd is set before OnMainFrameCreated runs, so an override of that hook can already
    // use GetMainWnd. A null frame returns FALSE, which ends the start-up.
    m_pMainWnd = CreateMainFrame();
    if (!m_pMainWnd)
        return FALSE;
    OnMainFrameCreated();
    // Registered after the hook, so GetWheelMessage still returns 0 inside OnMainFrameCreated.
    gWheelMessage = RegisterWindowMessageA("MSWHEEL_ROLLMSG");
    ShowMainWindow();
    return TRUE;
}

int zafApplication::ExitInstance()
{
    int result = CWinApp::ExitInstance();
    mDocuments.RemoveAll();
    mCurrentDocument = nullptr;
    // Both owned objects are deleted and nulled, which makes the deletes in the destructor
    // harmless when it runs later.
    delete mPalette;
    mPalette = nullptr;
    delete mAuxiliary;
    mAuxiliary = nullptr;
    mTargets.Remove(nullptr);
    if (gApplication == this)
        gApplication = nullptr;
    return result;
}

namespace {

// One relay serves the whole process. While it is null, ProcessMessageFilter hands nothing to the
// tips.
zafApplication::TipRelay gTipRelay = nullptr;

// Mouse, keyboard and non-client mouse-move messages.
bool IsTipMessage(UINT message)
{
    return (message >= 512 && message <= 525) || (message >= 256 && message <= 265) || message == 160;
}

} // namespace

zafApplication::TipRelay zafApplication::SetTipRelay(TipRelay relay)
{
    TipRelay previous = gTipRelay;
    gTipRelay = relay;
    return previous;
}

BOOL zafApplication::ProcessMessageFilter(int code, LPMSG msg)
{
    // The relay sees a message only when window, tips and relay are all set and the message is for
    // the filter window or a descendant of it. It merely looks on: the base filter still runs and
    // decides the result.
    if (msg && mFilterWindow && mFilterTips && gTipRelay && mFilterWindow->m_hWnd && IsTipMessage(msg->message) &&
        (msg->hwnd == mFilterWindow->m_hWnd || ::IsChild(mFilterWindow->m_hWnd, msg->hwnd)))
        gTipRelay(mFilterTips, msg);
    return CWinApp::ProcessMessageFilter(code, msg);
}

void zafApplication::SetProfileName(const char* name)
{
    // The platform's pointer is saved on the first call only. On a later call m_pszProfileName
    // already points into mProfileName, and saving that would lose the original.
    if (!mProfileNameSaved) {
        mSavedProfileName = m_pszProfileName;
        mProfileNameSaved = true;
    }
    mProfileName.Assign(name ? name : "");
    // Taken again after each Assign, because the string may have moved its text to a new buffer.
    m_pszProfileName = mProfileName.GetText();
}

void zafApplication::SetAppName(const char* name)
{
    // Same scheme as SetProfileName: the first call keeps the platform's pointer for the
    // destructor, and null is stored as an empty name.
    if (!mAppNameSaved) {
        mSavedAppName = m_pszAppName;
        mAppNameSaved = true;
    }
    mAppName.Assign(name ? name : "");
    m_pszAppName = mAppName.GetText();
}

bool zafApplication::IsPaneSwitchKey(UINT virtualKey)
{
    // The 0x8000 bit of GetKeyState means the key is down, so F6 counts only without Shift and
    // Ctrl. Alt is not looked at.
    return virtualKey == VK_F6 && !(GetKeyState(VK_SHIFT) & 0x8000) && !(GetKeyState(VK_CONTROL) & 0x8000);
}

zpString& zafApplication::GetDocumentsFolder(zpString& folder)
{
    folder = zafSpecialFolderPath(CSIDL_PERSONAL, nullptr);
    return folder;
}

zpString& zafApplication::GetAppDataFolder(zpString& folder, bool shared)
{
    // The shared folder is used only when the family is 4; otherwise the caller gets the per-user
    // folder even when it asked for the shared one.
    int id = shared && zafSysInfo::GetOSFamily() == 4 ? CSIDL_COMMON_APPDATA : CSIDL_APPDATA;
    folder = zafSpecialFolderPath(id, nullptr);
    return folder;
}

void zafApplication::PostCommand(UINT id, UINT code, LPARAM value)
{
    // The command is queued and handled after this returns. The id goes in the low word and the
    // code in the high word: id 57616 with code 1 gives 65536 + 57616 = 123152. Without a main
    // window the command is dropped.
    if (CWnd* main = GetMainWnd(); main && main->m_hWnd)
        ::PostMessageA(main->m_hWnd, WM_COMMAND, MAKELONG(static_cast<WORD>(id), static_cast<WORD>(code)), value);
}

LRESULT zafApplication::SendCommand(UINT id, UINT code, LPARAM value)
{
    CWnd* main = GetMainWnd();
    // Unlike PostCommand this waits for the handler and returns its result. A 0 can therefore mean
    // either the handler's answer or that there was no window.
    if (!main || !main->m_hWnd)
        return 0;
    return ::SendMessageA(main->m_hWnd, WM_COMMAND, MAKELONG(static_cast<WORD>(id), static_cast<WORD>(code)), value);
}

void zafApplication::SetPalette(zafPalette* palette)
{
    // The application takes ownership and deletes the previous palette. Without this test, setting
    // the same palette again would delete the one being kept.
    if (palette == mPalette)
        return;
    delete mPalette;
    mPalette = palette;
}

zpError zafApplication::CreatePalette(const BITMAPINFO* bitmap)
{
    // The old palette goes first, so after a failed allocation mPalette is null and not left
    // pointing at a deleted object.
    delete mPalette;
    mPalette = new (std::nothrow) zafPalette;
    if (!mPalette)
        return 3;
    return mPalette->Create(bitmap);
}

zpError zafApplication::CreatePaletteFromBitmap(HINSTANCE module, uint16_t bitmapId)
{
    // The context is made before AfxGetResourceHandle is read and lasts until the function
    // returns, so the load happens inside it.
    zafResourceContext context(module);
    zpError loaded = 0;
    zafDIB bitmap(loaded, bitmapId, true, nullptr, AfxGetResourceHandle());
    // Returning here leaves the present palette in place, as CreatePalette has not yet deleted it.
    if (loaded.IsError())
        return loaded;
    return CreatePalette(bitmap.GetInfo());
}

void zafApplication::SetAuxiliaryObject(zpBase* object)
{
    // Ownership works as in SetPalette: the object is deleted on replacement, at exit or in the
    // destructor.
    if (object == mAuxiliary)
        return;
    delete mAuxiliary;
    mAuxiliary = object;
}

void zafApplication::ShowMainWindow()
{
    CWnd* main = GetMainWnd();
    if (!main || !main->m_hWnd)
        return;
    // Bars and panes are laid out while the window is still hidden, so it first appears in its
    // final arrangement. UpdateWindow then paints it without waiting for the message queue.
    if (auto* frame = dynamic_cast<CFrameWnd*>(main))
        frame->RecalcLayout();
    main->ShowWindow(m_nCmdShow);
    main->UpdateWindow();
}

// From here on the list decides the document's life, since CloseAllDocuments deletes whatever it
// still holds.
zpError zafApplication::AddDocument(zafDocument* document) { return mDocuments.Append(document); }

void zafApplication::RemoveDocument(zafDocument* document)
{
    // This takes the document off the list without closing it, and clears the current pointer so
    // that it can't outlive the document.
    mDocuments.RemoveItem(document);
    if (mCurrentDocument == document)
        mCurrentDocument = nullptr;
}

BOOL zafApplication::SaveAllModified()
{
    if (!CWinApp::SaveAllModified())
        return FALSE;
    // The loop stops at the first refusal, so documents earlier in the list may already have been
    // saved when FALSE is returned. A document without a file object is passed over.
    for (uint16_t i = 0; i < mDocuments.GetCount(); ++i) {
        auto* document = static_cast<zafDocument*>(mDocuments.GetAt(i));
        zafFileIO* fileIO = document != nullptr ? document->GetFileIO() : nullptr;
        zpError asked = 0;
        if (fileIO != nullptr && !fileIO->SaveModified(asked, document))
            return FALSE;
    }
    return TRUE;
}

void zafApplication::CloseAllDocuments(BOOL endSession)
{
    while (!mDocuments.IsEmpty()) {
        // The document leaves the list and stops being current before Close runs, so code called
        // from Close no longer finds it there. The loop tests the list afresh on every pass, which
        // allows for Close changing it.
        auto* document = static_cast<zafDocument*>(mDocuments.RemoveLast());
        if (mCurrentDocument == document)
            mCurrentDocument = nullptr;
        zpError result = 0;
        document->Close(result, nullptr, false);
        delete document;
    }
    CWinApp::CloseAllDocuments(endSession);
}

// The pointer is used again in every broadcast, so a window must be taken off with RemoveWindow
// before its object is deleted.
zpError zafApplication::AddWindow(CWnd* window) { return mWindows.Append(window); }

CWnd* zafApplication::RemoveWindow(CWnd* window)
{
    uint16_t index = 0;
    // Null and unregistered windows both give null; otherwise the caller gets back the window just
    // removed.
    if (!window || !mWindows.IndexOf(window, index))
        return nullptr;
    return static_cast<CWnd*>(mWindows.RemoveAt(index));
}

void zafApplication::BroadcastToWindows(UINT message, WPARAM wParam, LPARAM lParam, bool post)
{
    for (uint16_t i = 0; i < mWindows.GetCount(); ++i) {
        auto* window = static_cast<CWnd*>(mWindows.GetAt(i));
        // A registered window may have no handle yet or have lost it, and is then skipped. With
        // post false, each receiver finishes handling the message before the next one gets it.
        if (!window || !window->m_hWnd)
            continue;
        if (post)
            ::PostMessageA(window->m_hWnd, message, wParam, lParam);
        else
            ::SendMessageA(window->m_hWnd, message, wParam, lParam);
    }
}

UINT zafApplication::RealizePalette(CWnd* window, bool redraw)
{
    CWnd* main = GetMainWnd();
    // A main window is required even when another window is passed in, because the redraw below
    // includes it.
    if (!mPalette || !main || !main->m_hWnd)
        return 0;
    CWnd* target = window ? window : main;
    HDC dc = ::GetDC(target->m_hWnd);
    if (!dc)
        return 0;
    UINT changed = 0;
    {
        // The inner block ends the realizing object before its device context is released and
        // before changed is read.
        zafRealizePalette scope(changed, dc, mPalette);
    }
    ::ReleaseDC(target->m_hWnd, dc);
    if (redraw && changed) {
        const UINT flags = RDW_INVALIDATE | RDW_ERASENOW | RDW_ALLCHILDREN | RDW_FRAME; // 1665
        // A null window stands for the main one. This test keeps the main window from being
        // redrawn twice.
        if (target != main)
            ::RedrawWindow(target->m_hWnd, nullptr, nullptr, flags);
        ::RedrawWindow(main->m_hWnd, nullptr, nullptr, flags);
    }
    return changed;
}

zpString& zafApplication::GetProgramDirectory(zpString& directory) const
{
    directory = zafGetProgramDirectory();
    return directory;
}

void zafApplication::GetProgramDirectory(char* buffer, uint32_t size) const
{
    if (!buffer || size == 0)
        return;
    const zpString& directory = zafGetProgramDirectory();
    // Long paths are cut to leave room for the terminator: with size 8, C:\Apps\Pay becomes
    // C:\Apps, 7 characters and the zero. Size 0 was turned away above because size - 1 would
    // wrap.
    uint32_t n = directory.GetLength() < size - 1 ? directory.GetLength() : size - 1;
    std::memcpy(buffer, directory.GetText(), n);
    buffer[n] = '\0';
}

DWORD zafApplication::GetModuleFileName(char* buffer, DWORD size) const
{
    return GetModuleFileNameA(m_hInstance, buffer, size);
}

zpString zafApplication::GetRecentFileName(UINT commandId) const
{
    // The subtraction below is unsigned and would wrap for a smaller id. Command 57618 gives index
    // 2.
    if (!m_pRecentFileList || commandId < kafFirstRecentFileCommand)
        AfxThrowInvalidArgException();
    return zpString((*m_pRecentFileList)[static_cast<int>(commandId - kafFirstRecentFileCommand)].GetString());
}

void zafApplication::SetCommandWindowText(const char* text)
{
    CWnd* window = GetCommandWindow();
    if (!window || !window->m_hWnd)
        return;
    window->SetWindowText(text);
    // RDW_UPDATENOW paints before this returns, so the new text shows even if the caller goes on
    // with long work.
    window->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
}

CWnd* zafApplication::FindTopLevelWindow(uint16_t titleId) const
{
    zpError loaded = 0;
    zafString title(loaded, titleId);
    // An empty title must stop here, since strstr finds an empty string in every window text.
    if (loaded.IsError() || title.IsEmpty())
        return nullptr;
    HWND main = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    // The desktop's children are the top-level windows, visited in Z order, so the uppermost match
    // wins. The match is a case-sensitive substring test.
    for (HWND h = ::GetWindow(::GetDesktopWindow(), GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (::GetWindow(h, GW_OWNER) || h == main)
            continue;
        char text[1024] = {};
        ::GetWindowTextA(h, text, sizeof text);
        if (std::strstr(text, title.GetText()))
            return CWnd::FromHandle(h);
    }
    return nullptr;
}

zpError zafApplication::ActivateOrLaunch(zpError& rError, uint16_t titleId, const char* commandLine)
{
    // An error already in rError is passed through and nothing is done, so calls can be chained on
    // one error variable.
    if (rError.IsError())
        return rError;
    if (CWnd* window = FindTopLevelWindow(titleId)) {
        window->ShowWindow(SW_RESTORE);
        window->BringWindowToTop();
        return rError = 0;
    }
    // Results below 32 count as failure. The message then shows the resource text followed by the
    // command line.
    if (fvplatform::RunCommandLine(commandLine, SW_SHOW) < 32) {
        zpError loaded = 0;
        zafString text(loaded, static_cast<uint16_t>(9052));
        text.Append(commandLine ? commandLine : "");
        ::MessageBoxA(nullptr, text.GetText(), nullptr, MB_ICONEXCLAMATION);
        return rError = 10250;
    }
    return rError = 0;
}

// ---- IAFApplication ----

HRESULT zafApplication::XAFApplication::GetActiveDocument(IUnknown** document)
{
    METHOD_PROLOGUE(zafApplication, AFApplication)
    if (!pThis->mCurrentDocument)
        return E_FAIL;
    // By COM rules a successful query adds a reference, which the caller has to release.
    return pThis->mCurrentDocument->ExternalQueryInterface(&IID_IUnknown, reinterpret_cast<void**>(document));
}

HRESULT zafApplication::XAFApplication::GetMainWindow(HWND* window)
{
    METHOD_PROLOGUE(zafApplication, AFApplication)
    if (!window)
        return E_POINTER;
    *window = nullptr;
    // The output was nulled first, so a caller that gets S_FALSE doesn't read an old handle.
    CWnd* main = pThis->GetMainWnd();
    if (!main)
        return S_FALSE;
    *window = main->m_hWnd;
    return S_OK;
}

HRESULT zafApplication::XAFApplication::RefreshTitle()
{
    METHOD_PROLOGUE(zafApplication, AFApplication)
    CWnd* main = pThis->GetMainWnd();
    // The main frame composes its title; the platform's stored one may be stale.
    if (auto* frame = dynamic_cast<zafMDIFrame*>(main); frame && frame->m_hWnd) {
        zpString title;
        // The local title stays alive across the call, so the text taken from it is still valid
        // when the window copies it.
        frame->SetWindowText(frame->GetTitle(title).GetText());
    } else if (auto* plain = dynamic_cast<CFrameWnd*>(main); plain && plain->m_hWnd) {
        plain->SetWindowText(plain->GetTitle());
    }
    return 0;
}

// ---- IAFReferenceString ----

HRESULT zafApplication::XAFReferenceString::Substitute(char* buffer, uint32_t size, uint32_t* needed)
{
    // The work is done on a copy, which keeps the caller's buffer intact until the result is known
    // to fit.
    zpError made = 0;
    zafString text(made, buffer ? buffer : "");
    if (made.IsError())
        return E_FAIL;
    zafSubstituteReferenceStrings(text);
    // Reported before the size test, so a caller that gets S_FALSE knows what to allocate. A
    // result of 10 characters reports 11, and a buffer of 10 is refused.
    if (needed)
        *needed = text.GetLength() + 1;
    if (!buffer || size <= text.GetLength())
        return S_FALSE;
    std::memcpy(buffer, text.GetText(), text.GetLength() + 1);
    return S_OK;
}
