// The whole of zafFileDialog: filters, the modal run and the chosen names.

#include "Src/Win/Af/AppFrame/afFileDlg.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Kernel.h"
#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Src/Win/Af/AppFrame/afSysInfo.h"

namespace {

// Process-wide for the length of one run, as the dialog's hooks are plain procedures.
LPOFNHOOKPROC gRememberedHook = nullptr;
// Holds the joined names between list messages. MultipleSelectionHook allocates it at the first
// selection change, reuses it, and frees it on WM_DESTROY.
std::string* gSelectionText = nullptr;
bool gExplorerStyle = true;

constexpr int kFileNameEdit = 1152;
constexpr int kFileList = 1120;

// Passes a message to the hook that DoModal found in m_ofn. With none, 0 lets the dialog do its
// default processing.
UINT_PTR CallRemembered(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return gRememberedHook ? gRememberedHook(dialog, message, wParam, lParam) : 0;
}

void ShowAlert(const zafString& text)
{
    zafAlert alert(text, MB_OK | MB_ICONEXCLAMATION);
    alert.DoModal();
}

} // namespace

// Gives back the earlier setting so that a caller can restore it. Only the constructor reads it,
// so dialogs already built keep their look.
bool zafFileDialog::SetExplorerStyle(bool on)
{
    bool previous = gExplorerStyle;
    gExplorerStyle = on;
    return previous;
}

// The base gets null for filter and extension; both texts are kept in members and reach m_ofn in
// DoModal.
zafFileDialog::zafFileDialog(BOOL openDialog, const char* filter, const char* defaultExtension, uint16_t titleId,
                             uint32_t extraFlags)
    : CFileDialog(openDialog, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, nullptr),
      mExtraFlags(extraFlags), mTitleId(titleId)
{
    if (!gExplorerStyle)
        m_ofn.Flags &= ~static_cast<DWORD>(OFN_EXPLORER);
    m_ofn.Flags |= OFN_ENABLESIZING;
    mFilter = filter ? filter : "";
    mDefaultExtension = defaultExtension ? defaultExtension : "";
}

zafFileDialog::~zafFileDialog() = default;

// Example: "Tax (*.tax) | *.tax" becomes "Tax (*.tax)", a terminator, "*.tax" and two terminators.
// The result holds embedded zeros, so it must be handled by length and never through a C string
// copy.
std::string zafFileDialog::NormaliseFilter(const char* filter)
{
    std::string text = filter ? filter : "";
    // Each replacement takes away one blank, so runs shrink step by step: "A  |  *.a" ends as
    // "A|*.a". The outer loop stops after a pass that changed nothing.
    for (bool changed = true; changed;) {
        changed = false;
        for (const char* from : {" |", "| "}) {
            size_t at;
            while ((at = text.find(from)) != std::string::npos) {
                text.replace(at, 2, "|");
                changed = true;
            }
        }
    }
    std::replace(text.begin(), text.end(), '|', '\0');
    // The list ends in two terminators whatever the text ended with.
    text.push_back('\0');
    text.push_back('\0');
    return text;
}

// Moves to the proposed folder, fills m_ofn, runs the dialog and then undoes what it changed.
// m_ofn holds bare pointers, so every text given to it here lives in a member that outlasts the
// modal run.
INT_PTR zafFileDialog::DoModal(bool restoreDirectory, const char* proposedPath)
{
    // Drive and directory are taken before the proposed path can change them; the restore at the
    // end depends on these values.
    int drive = _getdrive();
    char directory[400] = {};
    ::GetCurrentDirectoryA(sizeof directory, directory);

    std::string fileName;
    if (proposedPath) {
        // At most 400 characters are read, so the proposed text needs no terminator within that
        // length.
        std::string proposed(proposedPath, strnlen(proposedPath, 400));
        size_t slash = proposed.rfind('\\');
        // Without a backslash the whole text is a file name, and the dialog opens in the current
        // directory.
        if (proposed.empty() || slash == std::string::npos) {
            fileName = proposed;
            if (mInitialDirectory.empty())
                mInitialDirectory = directory;
        } else {
            // Only the folder is taken from the upper-case copy. "c:\Tax\a.tax" gives the folder
            // "C:\TAX\" and the name "a.tax" with its case kept.
            std::string upper = proposed;
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            fileName = proposed.substr(slash + 1);
            std::string folder = upper.substr(0, slash + 1);
            if (folder.size() >= 2 && folder[0] >= 'A' && folder[0] <= 'Z' && folder[1] == ':') {
                // _chdrive counts drives from 1, so 'C' gives 3.
                _chdrive(folder[0] - 'A' + 1);
                _chdir(folder.c_str());
            } else {
                ::SetCurrentDirectoryA(folder.c_str());
            }
            if (mInitialDirectory.empty())
                mInitialDirectory = folder;
        }
    }
    if (!mInitialDirectory.empty())
        m_ofn.lpstrInitialDir = mInitialDirectory.c_str();

    // The common dialog ignores lpfnHook unless OFN_ENABLEHOOK is set. The extra flags join here,
    // so SetMultipleSelection works at any time before the run.
    m_ofn.Flags |= mExtraFlags | OFN_HIDEREADONLY | OFN_ENABLEHOOK;
    gRememberedHook = m_ofn.lpfnHook;

    if (!mFilter.IsEmpty()) {
        mFilterList = NormaliseFilter(mFilter.GetText());
        m_ofn.lpstrFilter = mFilterList.data();
    }
    if (mTitleId != kafNoStringId) {
        zpError ignored = 0;
        mTitle.LoadResource(ignored, mTitleId);
        m_ofn.lpstrTitle = mTitle.GetText();
    }
    if (!mDefaultExtension.IsEmpty()) {
        mDefaultExtensionText = mDefaultExtension.GetText();
        m_ofn.lpstrDefExt = mDefaultExtensionText.c_str();
    }

    // Read after the extra flags are merged, since SetMultipleSelection leaves its flag only
    // there.
    const bool multiple = (m_ofn.Flags & OFN_ALLOWMULTISELECT) != 0;
    LPOFNHOOKPROC hook = m_ofn.lpfnHook;
    if (multiple) {
        // The buffer is one byte longer than the size told to the dialog and starts zeroed, so a
        // name cut at 59999 characters is still terminated. The single-name buffer below follows
        // the same rule with 512 and 511.
        mMultipleBuffer.assign(60000, '\0');
        std::memcpy(mMultipleBuffer.data(), fileName.data(), std::min<size_t>(fileName.size(), 59999));
        m_ofn.lpstrFile = mMultipleBuffer.data();
        m_ofn.nMaxFile = 59999;
        mFirstName.assign(1024, '\0');
        hook = &MultipleSelectionHook;
    } else {
        mNameBuffer.assign(512, '\0');
        std::memcpy(mNameBuffer.data(), fileName.data(), std::min<size_t>(fileName.size(), 511));
        m_ofn.lpstrFile = mNameBuffer.data();
        m_ofn.nMaxFile = 511;
        // Only the dialog without the Explorer look gets the name check; otherwise a single
        // selection keeps the hook already in m_ofn.
        if (!(m_ofn.Flags & OFN_EXPLORER))
            hook = &NameCheckHook;
    }
    m_ofn.lpfnHook = hook;
    if (restoreDirectory)
        m_ofn.Flags |= OFN_NOCHANGEDIR;

    INT_PTR answer = CFileDialog::DoModal();
    // Without this a second run would remember our own hook as the earlier one, and CallRemembered
    // would call it without end.
    m_ofn.lpfnHook = gRememberedHook;
    // The dialog reports failure as Cancel too; the extended error tells a full buffer from a user
    // who gave up.
    if (answer == IDCANCEL && ::CommDlgExtendedError() == FNERR_BUFFERTOOSMALL)
        ShowAlert(zafLoadFrameString(multiple ? 9032 : 9030));

    if (restoreDirectory) {
        // _getdrive gives 0 when it fails, and then only the directory is put back.
        if (drive >= 1 && drive <= 26)
            _chdrive(drive);
        ::SetCurrentDirectoryA(directory);
    }
    gRememberedHook = nullptr;
    // After Cancel the buffer may hold the size the names would have needed,
    // which is no name to walk.
    if (answer != IDOK && m_ofn.lpstrFile)
        m_ofn.lpstrFile[0] = '\0';
    // Must follow the clearing above, as the walk starts from the same buffer.
    if (multiple)
        RestartNames();
    return answer;
}

// Sets the walk back to the first name but makes none current. GetNextPathName has to be called
// before the part getters describe a file of this walk.
void zafFileDialog::RestartNames()
{
    mWalkPosition = CFileDialog::GetStartPosition();
    mWalking = false;
    if (mWalkPosition) {
        mWalking = true;
        if (!mFirstName.empty() && m_ofn.lpstrFile) {
            size_t n = strnlen(m_ofn.lpstrFile, mFirstName.size() - 1);
            std::memcpy(mFirstName.data(), m_ofn.lpstrFile, n);
            mFirstName[n] = '\0';
        }
    }
}

// After the last name mCurrentName is emptied while mWalking stays set, so the getters then return
// empty text instead of turning to the base class.
bool zafFileDialog::GetNextPathName()
{
    if (!mWalkPosition) {
        mCurrentName.Empty();
        return false;
    }
    mCurrentName = CFileDialog::GetNextPathName(mWalkPosition);
    return true;
}

// For "C:\v1.0\a.b.tax", part 0 is "a.b.tax", 1 is "tax" and any other is "a.b". The dot is looked
// for after the last backslash, so one in a folder name does not count.
CString zafFileDialog::PartOf(const CString& path, int part)
{
    int slash = path.ReverseFind('\\');
    CString name = slash < 0 ? path : path.Mid(slash + 1);
    int dot = name.ReverseFind('.');
    switch (part) {
    case 0: return name;
    case 1: return dot < 0 ? CString() : name.Mid(dot + 1);
    default: return dot < 0 ? name : name.Left(dot);
    }
}

CString zafFileDialog::GetPathName() const { return mWalking ? mCurrentName : CFileDialog::GetPathName(); }
CString zafFileDialog::GetFileName() const { return mWalking ? PartOf(mCurrentName, 0) : CFileDialog::GetFileName(); }
CString zafFileDialog::GetFileExt() const { return mWalking ? PartOf(mCurrentName, 1) : CFileDialog::GetFileExt(); }
CString zafFileDialog::GetFileTitle() const
{
    return mWalking ? PartOf(mCurrentName, 2) : CFileDialog::GetFileTitle();
}

// "C:\TAX\RETURN98.TAX" passes; "C:\My Returns\a.tax" fails because its folder has 10 characters.
// An extension runs to the next backslash, later dots included, so "a.tar.gz" counts 6 and fails.
bool zafFileDialog::IsShortName(const char* path)
{
    if (!path)
        return false;
    const char* p = path;
    if (const char* colon = std::strchr(p, ':'))
        p = colon + 1;
    if (*p == '\\')
        ++p;
    for (;;) {
        // The end of the text (a bare drive or root included) passes.
        if (!*p)
            return true;
        size_t name = 0, extension = 0;
        while (*p && *p != '.' && *p != '\\')
            ++p, ++name;
        if (*p == '.') {
            ++p;
            while (*p && *p != '\\')
                ++p, ++extension;
        }
        // An empty name fails too, which rules out doubled backslashes and components that begin
        // with a dot, ".." among them.
        if (name < 1 || name > 8 || extension > 3)
            return false;
        if (!*p)
            return true;
        ++p; // the backslash
    }
}

bool zafFileDialog::ProbeName(const char* name)
{
    if (!name || !*name)
        return false;
    if (::GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES)
        return true; // an existing file is left alone
    // Exclusive mode makes the open fail, instead of emptying the file, if one of that name
    // appeared after the check above.
    FILE* probe = fvplatform::CrtOpen(name, "wbx");
    if (!probe) {
        // Other errors, such as refused access, say nothing against the name itself, so it still
        // passes.
        DWORD error = ::GetLastError();
        // What the run-time reports as "not found" for a name it cannot create.
        return !(error == fvplatform::kErrorFileNotFound || error == fvplatform::kErrorPathNotFound ||
                 error == 123 || error == fvplatform::kErrorFileNameTooLong);
    }
    fvplatform::CrtClose(probe);
    fvplatform::CrtRemove(name);
    return true;
}

UINT_PTR zafFileDialog::NameCheckHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    UINT_PTR answer = CallRemembered(dialog, message, wParam, lParam);
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK && HIWORD(wParam) == 0) {
        char typed[1025] = {};
        ::GetDlgItemTextA(dialog, kFileNameEdit, typed, 1024);
        int family = zafSysInfo::GetOSFamily();
        // The 8.3 rule binds only families 1 and 2. A name that fails it is not probed, so no file
        // is created for it.
        bool shortOk = (family != 1 && family != 2) || IsShortName(typed);
        bool probed = shortOk && ProbeName(typed);
        if (!shortOk || !probed) {
            zafString text;
            text = typed;
            zafString tail = zafLoadFrameString(9029);
            text.AppendBuffer(tail.GetText(), tail.GetLength());
            ShowAlert(text);
        }
    }
    return answer;
}

// Rewrites the name edit from the list at each selection change and returns 1 to keep the dialog
// from handling that message itself. Everything else goes to the remembered hook.
UINT_PTR zafFileDialog::MultipleSelectionHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == kFileList && HIWORD(wParam) == LBN_SELCHANGE) {
        HWND list = ::GetDlgItem(dialog, kFileList);
        // The list answers with a negative value on error; max turns that into an empty vector.
        int count = static_cast<int>(::SendMessageA(list, LB_GETSELCOUNT, 0, 0));
        std::vector<int> items(static_cast<size_t>(std::max(count, 0)));
        if (count > 0)
            ::SendMessageA(list, LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(items.data()));
        if (!gSelectionText)
            gSelectionText = new std::string;
        gSelectionText->clear();
        for (int item : items) {
            int length = static_cast<int>(::SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(item), 0));
            if (length < 0)
                continue;
            // LB_GETTEXT also writes a terminator, hence the extra byte, which the resize below
            // cuts off again.
            std::string entry(static_cast<size_t>(length) + 1, '\0');
            ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(entry.data()));
            entry.resize(std::strlen(entry.c_str()));
            if (!gSelectionText->empty())
                *gSelectionText += ' ';
            *gSelectionText += entry;
        }
        for (char& c : *gSelectionText)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        ::SetDlgItemTextA(dialog, kFileNameEdit, gSelectionText->c_str());
        // Equal start and end select nothing and put the caret behind the last name.
        int end = static_cast<int>(gSelectionText->size());
        ::SendDlgItemMessageA(dialog, kFileNameEdit, EM_SETSEL, static_cast<WPARAM>(end), end);
        return 1;
    }
    if (message == WM_DESTROY) {
        delete gSelectionText;
        gSelectionText = nullptr;
    }
    return CallRemembered(dialog, message, wParam, lParam);
}
