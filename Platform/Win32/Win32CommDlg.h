// The file open and save dialogs, and the script that answers common dialogs in tests.
//
// There is no user to browse folders: a file dialog asks its answer of a
// hook, which a test installs (CommonDialogScript below), and without one it
// is cancelled. What the caller gets back keeps the Windows layout: the path
// in the caller's buffer (for a multiple selection the folder, then each name,
// each ended by a zero and the list by a second zero), the offsets of the
// name and extension, and FNERR_BUFFERTOOSMALL through CommDlgExtendedError
// when the buffer is too small. A caller's hook procedure (OFN_ENABLEHOOK)
// sees the dialog's initialisation, the OK command with the chosen name in the
// file-name edit control, and the end, as on Windows.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Print/Win32Print.h"
#include "Platform/Win32/Win32User.h"

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};
using LPOPENFILENAMEA = OPENFILENAMEA*;
using OPENFILENAME = OPENFILENAMEA;

#define OFN_READONLY 0x00000001u
#define OFN_OVERWRITEPROMPT 0x00000002u
#define OFN_HIDEREADONLY 0x00000004u
#define OFN_NOCHANGEDIR 0x00000008u
#define OFN_SHOWHELP 0x00000010u
#define OFN_ENABLEHOOK 0x00000020u
#define OFN_ENABLETEMPLATE 0x00000040u
#define OFN_NOVALIDATE 0x00000100u
#define OFN_ALLOWMULTISELECT 0x00000200u
#define OFN_EXTENSIONDIFFERENT 0x00000400u
#define OFN_PATHMUSTEXIST 0x00000800u
#define OFN_FILEMUSTEXIST 0x00001000u
#define OFN_CREATEPROMPT 0x00002000u
#define OFN_NOREADONLYRETURN 0x00008000u
#define OFN_NOTESTFILECREATE 0x00010000u
#define OFN_EXPLORER 0x00080000u
#define OFN_NODEREFERENCELINKS 0x00100000u
#define OFN_LONGNAMES 0x00200000u
#define OFN_ENABLESIZING 0x00800000u

#define FNERR_SUBCLASSFAILURE 0x3001u
#define FNERR_INVALIDFILENAME 0x3002u
#define FNERR_BUFFERTOOSMALL 0x3003u

// Control ids of the file dialog without the Explorer look.
#define edt1 0x0480
#define lst1 0x0460
#define lst2 0x0461
#define cmb1 0x0470
#define stc3 0x0442

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn);
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn);
// The file name of a path without its folder (and without the extension when
// extensions are hidden, which they are not here); answers the size needed
// when the buffer is too small, 0 on success, -1 for an invalid path.
short GetFileTitleA(LPCSTR file, LPSTR title, WORD size);

namespace fvplatform::print {
// Sets the answer of CommDlgExtendedError for the common dialogs of other files.
void SetCommonDialogError(DWORD error);
} // namespace fvplatform::print

namespace fvplatform {

// What a file dialog asked, as the hook sees it.
struct FileDialogRequest {
    bool save = false;
    std::string title;
    std::vector<std::pair<std::string, std::string>> filters; // (description, pattern)
    DWORD filterIndex = 0;
    std::string initialDir;
    std::string fileName; // proposed
    std::string defaultExt;
    DWORD flags = 0;
};

// The user's answer: the chosen paths (framework paths; several only with
// OFN_ALLOWMULTISELECT, all in one folder), or none for Cancel.
struct FileDialogAnswer {
    std::vector<std::string> paths;
    DWORD filterIndex = 0; // 0 keeps the caller's
    DWORD error = 0;       // the dialog fails with this extended error (FNERR_...)
};

using FileDialogHook = std::function<FileDialogAnswer(const FileDialogRequest& request)>;
FileDialogHook SetFileDialogHook(FileDialogHook hook);

// What the file-name edit control held when OK was last pressed in a dialog
// with a hook procedure. With a multiple selection in the dialog without the
// Explorer look the names are picked in the file list (the hook hears each
// selection change) and the edit keeps what the hook put there.
std::string LastFileNameEditText();

// The filter list of a dialog: pairs of zero-ended texts, ended by an empty one.
std::vector<std::pair<std::string, std::string>> ParseFilter(LPCSTR filter);

// Answers the common dialogs from queues while it lives: file dialogs from
// the chosen paths (an empty entry cancels) and print dialogs through an
// action on the print dialog's structure. Every file dialog asked is kept.
class CommonDialogScript {
public:
    CommonDialogScript();
    ~CommonDialogScript();
    CommonDialogScript(const CommonDialogScript&) = delete;
    CommonDialogScript& operator=(const CommonDialogScript&) = delete;

    void AnswerFile(const std::string& path) { files_.push_back({{path}, 0}); }
    void AnswerFiles(const std::vector<std::string>& paths) { files_.push_back({paths, 0}); }
    void CancelFile() { files_.push_back({}); }
    // The dialog ends as Cancel with that extended error (say FNERR_INVALIDFILENAME).
    void FailFile(DWORD error) { files_.push_back({{}, 0, error}); }
    // The action fills the dialog's fields and answers OK (TRUE) or Cancel.
    void AnswerPrint(std::function<BOOL(PRINTDLGA& pd)> action) { prints_.push_back(std::move(action)); }
    void CancelPrint()
    {
        prints_.push_back([](PRINTDLGA&) { return FALSE; });
    }

    const std::vector<FileDialogRequest>& FileDialogs() const { return asked_; }
    int PrintDialogsAsked() const { return printsAsked_; }

private:
    std::deque<FileDialogAnswer> files_;
    std::deque<std::function<BOOL(PRINTDLGA&)>> prints_;
    std::vector<FileDialogRequest> asked_;
    int printsAsked_ = 0;
    FileDialogHook previousFile_;
    fvplatform::print::PrintDialogHook previousPrint_;
};

} // namespace fvplatform
