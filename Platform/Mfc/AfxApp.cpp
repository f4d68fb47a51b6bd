// Dialogs, the thread's message loop and the application object.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Platform/Mfc/AfxDlg.h"
#include "Platform/Mfc/AfxInternal.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/Win32Display.h"

namespace fvmfc {
// Runs an application from AfxWinMain to exit and supplies its dialogs. AfxWinMain makes sure
// there is a display, calls InitInstance and hands over to Run, which alternates idle passes with
// pumped messages. The CWinApp constructor registers the object in g_app, which the global Afx
// functions read, and installs the hook through which messages reach PreTranslateMessage before
// dispatch. Dialogs are built from a resource template, run modally or modelessly, and move their
// values through UpdateData. Profile calls go to the registry once SetRegistryKey has named a key,
// and to an INI file until then.
void SetPendingWindow(CWnd* wnd);
void ClearPendingWindow(CWnd* wnd);
} // namespace fvmfc

namespace {

CWinApp* g_app = nullptr;
// Kept apart from g_app, so resources can be found before an application object exists and while
// its constructor is still running.
HINSTANCE g_resourceHandle = nullptr;

// The dialog procedure of our dialogs: everything but the initialisation
// goes through the window object's message map first.
INT_PTR AfxDlgProc(HWND hwnd, UINT message, WPARAM, LPARAM)
{
    // The result of OnInitDialog goes back to the system: TRUE lets it set the default focus,
    // FALSE keeps the focus the dialog has set itself.
    if (message == WM_INITDIALOG)
        if (auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hwnd)))
            return dialog->OnInitDialog();
    return FALSE;
}

// Gives the program's file name without directory and last extension: "/opt/tools/viewer.bin"
// becomes "viewer". "APP" stands in when the link cannot be read.
std::string ExecutableStem()
{
    char path[4096];
    // readlink writes no terminator, so one byte of the buffer is held back for the one added
    // below.
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "APP";
    path[n] = '\0';
    std::string s = path;
    size_t slash = s.rfind('/');
    if (slash != std::string::npos)
        s = s.substr(slash + 1);
    size_t dot = s.rfind('.');
    // A dot in first place belongs to the name: ".tool" stays whole instead of becoming an empty
    // string.
    if (dot != std::string::npos && dot > 0)
        s = s.substr(0, dot);
    return s;
}

} // namespace

// ---- CDialog ----

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_lpszTemplateName(MAKEINTRESOURCEA(templateId)), m_nIDHelp(templateId), m_pParentWnd(parent)
{
}

CDialog::CDialog(LPCSTR templateName, CWnd* parent) : m_lpszTemplateName(templateName), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

HWND CDialog::CreateFromTemplate(HWND parent, bool modal)
{
    // Set before the window exists, because OnInitDialog runs inside the creation call and may
    // already call EndDialog, which tests this flag.
    m_bModal = modal;
    fvmfc::SetPendingWindow(this);
    // The creation parameter is 0, so the dialog procedure gets no pointer to this object. The
    // object is announced as pending around the call instead, and the procedure finds it by handle
    // when WM_INITDIALOG arrives.
    HWND hwnd = ::CreateDialogParamA(AfxGetResourceHandle(), m_lpszTemplateName, parent, &AfxDlgProc, 0);
    fvmfc::ClearPendingWindow(this);
    return hwnd;
}

// Returns the value given to EndDialog, or -1 when the template is missing or the window cannot be
// created. A missing template is noticed before the owner is touched, so that path has nothing to
// undo.
INT_PTR CDialog::DoModal()
{
    if (!::FindResourceA(AfxGetResourceHandle(), m_lpszTemplateName, RT_DIALOG))
        return -1;
    bool disabled = false;
    HWND owner = fvmfc::BeginModal(m_pParentWnd, disabled);
    HWND hwnd = CreateFromTemplate(owner, true);
    INT_PTR result = -1;
    if (hwnd && ::IsWindow(hwnd)) {
        ::ShowWindow(hwnd, SW_SHOWNORMAL);
        // Showing the window runs handlers that may already have destroyed it, so the handle is
        // tested again before each use.
        if (::IsWindow(hwnd))
            ::SetActiveWindow(hwnd);
        // A dialog that closed itself while being created or shown must not enter the loop; its
        // stored result is returned instead.
        result = ::IsWindow(hwnd) ? RunModalLoop(0) : m_nModalResult;
    }
    // Reached with a null hwnd as well, so the owner gets its state back even when creation
    // failed.
    fvmfc::EndModal(this, hwnd, owner, disabled);
    m_bModal = false;
    return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) { return Create(MAKEINTRESOURCEA(templateId), parent); }

// Modeless creation: returns at once, and the window then lives on the application's message loop.
// The main window acts as owner when no parent is given, but m_pParentWnd keeps the null that was
// passed.
BOOL CDialog::Create(LPCSTR templateName, CWnd* parent)
{
    m_lpszTemplateName = templateName;
    m_pParentWnd = parent;
    CWnd* owner = parent ? parent : AfxGetMainWnd();
    return CreateFromTemplate(owner ? owner->m_hWnd : nullptr, false) ? TRUE : FALSE;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

// The dialog stays open when a value is refused, so a derived class that overrides this should
// close only after UpdateData(TRUE) succeeds.
void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int result)
{
    // A modal dialog sits in RunModalLoop inside DoModal, and that loop has to be told to stop
    // with the result.
    if (m_bModal)
        EndModalLoop(result);
    ::EndDialog(m_hWnd, result);
}

// TRUE moves values from the controls to the members, FALSE the other way. DoDataExchange does
// both directions and reports a refused value by throwing CUserException; other exceptions pass
// through to the caller.
BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (CUserException* e) {
        // A value was refused: its control has the focus and the user was told.
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    // Messages for windows outside this dialog are left alone, as several dialogs may be open on
    // one loop.
    if (!m_hWnd || (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)))
        return FALSE;
    // Only keyboard messages go to IsDialogMessageA, which handles Tab, Enter, Escape and
    // mnemonics. It dispatches what it accepts, so TRUE here means the message must not be
    // dispatched again.
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST)
        return ::IsDialogMessageA(m_hWnd, msg);
    return FALSE;
}

// ---- CWinThread ----

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

int CWinThread::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

BOOL CWinThread::PreTranslateMessage(MSG* msg)
{
    // Messages posted to the thread have no window whose parents could be walked.
    if (!msg->hwnd)
        return FALSE;
    CWnd* main = GetMainWnd();
    if (CWnd::WalkPreTranslateTree(main ? main->m_hWnd : nullptr, msg))
        return TRUE;
    // A modeless window outside the main one still gets the main window's accelerators.
    if (main && main->m_hWnd && ::GetAncestor(msg->hwnd, GA_ROOT) != main->m_hWnd)
        return main->PreTranslateMessage(msg);
    return FALSE;
}

// Waits for one message and processes it. FALSE means WM_QUIT was taken; its wParam stays in
// m_msgCur, where ExitInstance reads the exit code.
BOOL CWinThread::PumpMessage()
{
    if (!::GetMessageA(&m_msgCur, nullptr, 0, 0))
        return FALSE;
    fvplatform::ProcessMessage(m_msgCur);
    return TRUE;
}

// The count selects the work: below zero refreshes the command UI only, zero also clears the
// temporary window map, above zero clears the map only. The result asks for another pass only when
// the count is negative.
BOOL CWinThread::OnIdle(LONG count)
{
    if (count <= 0) {
        // Command states are refreshed only while the main window can be seen, which spares the
        // update handlers before it is shown and while it is hidden.
        if (CWnd* main = GetMainWnd(); main && main->m_hWnd && ::IsWindowVisible(main->m_hWnd)) {
            main->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
            main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
    }
    // Temporary window objects end here, so a pointer to one must not be kept beyond the handling
    // of the current message.
    if (count >= 0)
        CWnd::DeleteTempMap();
    return count < 0;
}

// Tells whether a message should start a new round of idle work. Paint and timer messages do not,
// since they keep arriving in a quiet program and would refresh the command UI each time.
BOOL CWinThread::IsIdleMessage(MSG* msg)
{
    return msg->message != WM_PAINT && msg->message != WM_TIMER && msg->message != 0x0118 /* WM_SYSTIMER */;
}

int CWinThread::Run()
{
    BOOL idle = TRUE;
    LONG count = 0;
    for (;;) {
        // Idle passes run only while the queue is empty and stop when OnIdle returns FALSE. With
        // CWinApp::OnIdle that is two passes: count 0 returns TRUE, count 1 returns FALSE.
        while (idle && !::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE))
            if (!OnIdle(count++))
                idle = FALSE;
        do {
            // With an empty queue and no idle work left, this blocks until a message comes, so a
            // waiting program uses no processor time.
            if (!PumpMessage())
                return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                idle = TRUE;
                count = 0;
            }
        } while (::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
    }
}

// ---- CWinApp ----

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

namespace {
// The hook that was active before the application object was made; the destructor puts it back.
fvplatform::PreTranslateHook g_previousPreTranslate;
}

CWinApp::CWinApp(LPCSTR appName)
{
    g_app = this;
    std::string stem = ExecutableStem();
    // The name comes from the argument, else from the title resource, else from the executable's
    // name.
    m_appName = appName ? appName : "";
    if (m_appName.empty()) {
        CString title;
        m_appName = title.LoadString(AFX_IDS_APP_TITLE) ? title.str() : stem;
    }
    // Points into m_appName, so the string must not change after this without setting the pointer
    // again. The profile name below follows the same rule.
    m_pszAppName = m_appName.c_str();
    m_profileName = stem + ".INI";
    m_pszProfileName = m_profileName.c_str();
    m_pszExeName = nullptr;
    // Every loop of ours hands messages to the application first.
    g_previousPreTranslate = fvplatform::SetPreTranslateHook([](MSG& msg) -> bool {
        CWinApp* app = AfxGetApp();
        if (!app)
            return false;
        // The message filter is consulted only while a modal loop runs, and a TRUE from it keeps
        // the message from PreTranslateMessage.
        if (fvplatform::ModalDepth() > 0 && app->ProcessMessageFilter(MSGF_DIALOGBOX, &msg))
            return true;
        return app->PreTranslateMessage(&msg) != FALSE;
    });
}

// The application owns its document templates, the recent file list and the two printer handles.
// They are released while g_app is still set, so destructors running here can still call
// AfxGetApp.
CWinApp::~CWinApp()
{
    if (m_hDevMode)
        ::GlobalFree(m_hDevMode);
    if (m_hDevNames)
        ::GlobalFree(m_hDevNames);
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    for (CDocTemplate* t : m_templates)
        delete t;
    m_templates.clear();
    // An application object created later has taken over g_app and the hook, and both are then
    // left as they are.
    if (g_app == this) {
        fvplatform::SetPreTranslateHook(std::move(g_previousPreTranslate));
        g_app = nullptr;
    }
}

int CWinApp::ExitInstance() { return CWinThread::ExitInstance(); }

BOOL CWinApp::ProcessMessageFilter(int, LPMSG) { return FALSE; }

int CWinApp::DoMessageBox(LPCSTR prompt, UINT type, UINT)
{
    CWnd* main = GetMainWnd();
    return ::MessageBoxA(main ? main->m_hWnd : nullptr, prompt, m_pszAppName, type);
}

namespace {

// With key "Vendor", application "Viewer" and section "Window" the path is
// Software\Vendor\Viewer\Window. m_pszRegistryKey must not be null; the profile methods test it
// first.
std::string RegistrySection(const CWinApp& app, LPCSTR section)
{
    return std::string("Software\\") + app.m_pszRegistryKey + "\\" + (app.m_pszAppName ? app.m_pszAppName : "") +
           "\\" + (section ? section : "");
}

// The application's key for a section, opened to read or created to write; null when it cannot be.
HKEY SectionKey(const CWinApp& app, LPCSTR section, bool write)
{
    // Reading opens the key without creating it, so a lookup leaves no empty section behind. The
    // caller closes the returned key.
    HKEY key = nullptr;
    std::string path = RegistrySection(app, section);
    LONG rc = write ? ::RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr)
                    : ::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key);
    return rc == ERROR_SUCCESS ? key : nullptr;
}

} // namespace

// The default is returned when the section or entry is missing, the value is not a REG_SZ, is
// empty of bytes or does not fit in 4096 bytes. In INI mode a null default counts as "".
CString CWinApp::GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultText)
{
    if (m_pszRegistryKey) {
        if (HKEY key = SectionKey(*this, section, false)) {
            char buffer[4096];
            DWORD size = sizeof buffer, type = 0;
            LONG rc = ::RegQueryValueExA(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
            ::RegCloseKey(key);
            if (rc == ERROR_SUCCESS && type == REG_SZ && size > 0) {
                // Registry strings may be stored without a terminator. A value of 3 bytes gets one
                // at index 3; one that fills all 4096 bytes has its last byte replaced.
                buffer[std::min<size_t>(size, sizeof buffer - 1)] = '\0';
                return CString(buffer);
            }
        }
        return CString(defaultText);
    }
    char buffer[4096];
    ::GetPrivateProfileStringA(section, entry, defaultText ? defaultText : "", buffer, sizeof buffer, m_pszProfileName);
    return CString(buffer);
}

// A null value deletes the entry, and deleting one that does not exist counts as success.
BOOL CWinApp::WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value)
{
    if (m_pszRegistryKey) {
        HKEY key = SectionKey(*this, section, true);
        if (!key)
            return FALSE;
        LONG rc = value ? ::RegSetValueExA(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                                           static_cast<DWORD>(std::strlen(value) + 1))
                        : ::RegDeleteValueA(key, entry);
        ::RegCloseKey(key);
        return rc == ERROR_SUCCESS || (!value && rc == ERROR_FILE_NOT_FOUND);
    }
    return ::WritePrivateProfileStringA(section, entry, value, m_pszProfileName);
}

// A negative default comes back as the same bits: -1 is returned as 0xFFFFFFFF and turns into -1
// again when cast to int.
UINT CWinApp::GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue)
{
    if (m_pszRegistryKey) {
        HKEY key = SectionKey(*this, section, false);
        if (!key)
            return static_cast<UINT>(defaultValue);
        DWORD value = 0, size = sizeof value, type = 0;
        LONG rc = ::RegQueryValueExA(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
        ::RegCloseKey(key);
        return rc == ERROR_SUCCESS && type == REG_DWORD ? value : static_cast<UINT>(defaultValue);
    }
    return ::GetPrivateProfileIntA(section, entry, defaultValue, m_pszProfileName);
}

BOOL CWinApp::WriteProfileInt(LPCSTR section, LPCSTR entry, int value)
{
    if (m_pszRegistryKey) {
        HKEY key = SectionKey(*this, section, true);
        if (!key)
            return FALSE;
        DWORD v = static_cast<DWORD>(value);
        LONG rc = ::RegSetValueExA(key, entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
        ::RegCloseKey(key);
        return rc == ERROR_SUCCESS;
    }
    // Room for the longest int, "-2147483648", which takes 12 bytes with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return ::WritePrivateProfileStringA(section, entry, text, m_pszProfileName);
}

// Switches the profile methods to the registry; null or "" switches them back to the INI file.
// Settings are not carried over, so call it before the first one is read.
void CWinApp::SetRegistryKey(LPCSTR key)
{
    m_registryKey = key ? key : "";
    m_pszRegistryKey = m_registryKey.empty() ? nullptr : m_registryKey.c_str();
}

// Takes ownership: the destructor deletes every entry, so a template must come from new and be
// added once only.
void CWinApp::AddDocTemplate(CDocTemplate* docTemplate)
{
    if (!docTemplate)
        return;
    docTemplate->LoadTemplate();
    m_templates.push_back(docTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    // A position is the template's index plus one, which keeps null free to mean the end.
    return m_templates.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<ULONG_PTR>(1));
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    // A null position wraps to the largest size_t and fails the range test. With two templates the
    // positions run 1, 2, null.
    size_t index = static_cast<size_t>(reinterpret_cast<ULONG_PTR>(pos)) - 1;
    if (index >= m_templates.size()) {
        pos = nullptr;
        return nullptr;
    }
    pos = index + 1 < m_templates.size() ? reinterpret_cast<POSITION>(static_cast<ULONG_PTR>(index + 2)) : nullptr;
    return m_templates[index];
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR path)
{
    return m_templates.empty() ? nullptr : m_templates.front()->OpenDocumentFile(path);
}

void CWinApp::CloseAllDocuments(BOOL endSession)
{
    for (CDocTemplate* t : m_templates)
        t->CloseAllDocuments(endSession);
}

// Stops at the first template that refuses, so later ones are not asked.
BOOL CWinApp::SaveAllModified()
{
    for (CDocTemplate* t : m_templates)
        if (!t->SaveAllModified())
            return FALSE;
    return TRUE;
}

void CWinApp::OnFileNew()
{
    if (!m_templates.empty())
        m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnAppExit()
{
    // Sent as WM_CLOSE rather than destroying the window, so the main window can still refuse to
    // close.
    if (m_pMainWnd && m_pMainWnd->m_hWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::HideApplication()
{
    if (m_pMainWnd && m_pMainWnd->m_hWnd)
        m_pMainWnd->ShowWindow(SW_HIDE);
}

// Asks for a second pass after the first: count 0 does the base work and returns TRUE, count 1
// returns FALSE and ends the round.
BOOL CWinApp::OnIdle(LONG count)
{
    if (count <= 0) {
        CWinThread::OnIdle(count);
        return TRUE;
    }
    return CWinThread::OnIdle(count) || count < 1;
}

CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd() { return g_app ? g_app->GetMainWnd() : nullptr; }

HINSTANCE AfxGetInstanceHandle() { return g_app ? g_app->m_hInstance : nullptr; }

HINSTANCE AfxGetResourceHandle() { return g_resourceHandle; }

void AfxSetResourceHandle(HINSTANCE module) { g_resourceHandle = module; }

LPCSTR AfxGetAppName() { return g_app ? g_app->m_pszAppName : ""; }

int AfxMessageBox(LPCSTR text, UINT type, UINT helpId)
{
    if (g_app)
        return g_app->DoMessageBox(text, type, helpId);
    return ::MessageBoxA(nullptr, text, nullptr, type);
}

int AfxMessageBox(UINT promptId, UINT type, UINT helpId)
{
    CString text;
    text.LoadString(promptId);
    // A help id of -1 means none was given, and the prompt's own id is used.
    return AfxMessageBox(text, type, helpId == static_cast<UINT>(-1) ? promptId : helpId);
}

int AfxWinMain(CWinApp* app)
{
    if (!app)
        return -1;
    // The application's windows go on the display the environment asks for (headless without one).
    bool started = false;
    // A display that is already running belongs to the caller; only one started here is stopped at
    // the end.
    if (!fvplatform::CurrentDisplayBackend()) {
        std::string why;
        started = fvplatform::StartRequestedDisplay(&why) != fvplatform::DisplayKind::Headless;
        if (!started && !why.empty())
            std::fprintf(stderr, "%s; the windows stay headless\n", why.c_str());
    }
    int result;
    if (!app->InitInstance()) {
        // Run is skipped when InitInstance fails, so the main window is destroyed and ExitInstance
        // called here. On the other path Run calls ExitInstance itself.
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
            app->m_pMainWnd->DestroyWindow();
        result = app->ExitInstance();
    } else {
        result = app->Run();
    }
    if (started)
        fvplatform::StopDisplay();
    return result;
}

// ---- Wait cursor and recent files ----

void CWinApp::DoWaitCursor(int code)
{
    // Calls nest: the first +1 saves the old cursor and the matching last -1 restores it. Code 0
    // sets the wait cursor again while a wait is active, and a -1 too many is ignored.
    if (code > 0) {
        if (m_nWaitCursorCount++ == 0)
            m_hcurWaitCursorRestore = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
        else
            ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
    } else if (code < 0) {
        if (m_nWaitCursorCount > 0 && --m_nWaitCursorCount == 0)
            ::SetCursor(m_hcurWaitCursorRestore);
    } else if (m_nWaitCursorCount > 0) {
        ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
    }
}

void CWinApp::LoadStdProfileSettings(UINT maxFiles)
{
    // Replaces an earlier list together with its entries. A maxFiles of 0 leaves no list, and
    // AddToRecentFileList then does nothing.
    delete m_pRecentFileList;
    m_pRecentFileList = maxFiles ? new CRecentFileList(ID_FILE_MRU_FILE1, static_cast<int>(maxFiles)) : nullptr;
}

void CWinApp::AddToRecentFileList(LPCSTR path)
{
    if (m_pRecentFileList && path && *path)
        m_pRecentFileList->Add(path);
}

// Moves or inserts the path at the front. With room for three, adding "b" to A, B, C gives b, A,
// C; adding D to A, B, C gives D, A, B.
void CRecentFileList::Add(LPCSTR path)
{
    if (!path || !*path)
        return;
    // Copied first, because path may point into an entry that is erased below.
    CString entry(path);
    for (size_t i = 0; i < m_files.size(); ++i)
        if (m_files[i].CompareNoCase(path) == 0) {
            m_files.erase(m_files.begin() + static_cast<std::ptrdiff_t>(i));
            // One match is enough, as each Add removes the earlier spelling of its path.
            break;
        }
    m_files.insert(m_files.begin(), entry);
    if (static_cast<int>(m_files.size()) > m_nSize)
        m_files.resize(static_cast<size_t>(m_nSize));
}

void CRecentFileList::Remove(int index)
{
    if (index >= 0 && index < GetSize())
        m_files.erase(m_files.begin() + index);
}

// An index out of range throws here, while Remove ignores it.
const CString& CRecentFileList::operator[](int index) const
{
    if (index < 0 || index >= GetSize())
        AfxThrowInvalidArgException();
    return m_files[static_cast<size_t>(index)];
}
