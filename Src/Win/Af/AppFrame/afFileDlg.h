// zafFileDialog: the open and save dialog of the system.
//
// Beside the platform's common file dialog it takes the filter in the
// bar-separated form of the system's resources ("Tax Files (*.tax)|*.tax|
// All Files (*.*)|*.*||"), opens in the folder of a proposed path, can put
// the current directory back afterwards, checks typed names in the dialog
// without the Explorer look, and walks the files of a multiple selection.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Mfc/AfxDlg.h"
#include "Src/Win/Af/AppFrame/afString.h"

class zafFileDialog : public CFileDialog {
public:
    // Base flags: hide the read-only box and ask before overwriting; extra
    // flags are added when the dialog runs.
    zafFileDialog(BOOL openDialog, const char* filter, const char* defaultExtension, uint16_t titleId,
                  uint32_t extraFlags);
    ~zafFileDialog() override;

    using CFileDialog::DoModal;
    // With restoreDirectory the current directory is put back afterwards;
    // a proposed path with a folder opens the dialog there. 1 OK, 2 Cancel.
    INT_PTR DoModal(bool restoreDirectory, const char* proposedPath);

    // The chosen path and its parts; while the chosen names of a multiple
    // selection are walked, the parts of the current name.
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;

    void SetMultipleSelection() { mExtraFlags |= OFN_ALLOWMULTISELECT; }
    bool IsIteratingNames() const { return mWalking; }
    POSITION GetStartPosition() const { return CFileDialog::GetStartPosition(); }
    void RestartNames();
    // Makes the next chosen full path current; false after the last.
    bool GetNextPathName();
    const CString& GetCurrentName() const { return mCurrentName; }

    // The filter text in the common dialog's form: each bar a terminator, the
    // blanks beside the bars gone.
    static std::string NormaliseFilter(const char* filter);
    // Each component of the path a name of 1 to 8 characters with an
    // extension of at most 3 (a drive prefix and a final backslash allowed).
    static bool IsShortName(const char* path);
    // Whether the name can be a file: an existing file can; otherwise a probe
    // is created exclusively and removed again. Never touches an existing file.
    static bool ProbeName(const char* name);

    // The Explorer look, which the platform always offers; switched off, the
    // dialog runs with the name-checking hook (for tests of it).
    static bool SetExplorerStyle(bool on);

private:
    static UINT_PTR NameCheckHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    static UINT_PTR MultipleSelectionHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    static CString PartOf(const CString& path, int part);

    uint32_t mExtraFlags;
    std::vector<char> mNameBuffer;
    zafString mFilter;
    zafString mDefaultExtension;
    uint16_t mTitleId;
    std::vector<char> mMultipleBuffer;
    POSITION mWalkPosition = nullptr;
    CString mCurrentName;
    std::vector<char> mFirstName;
    CString mWorking;
    bool mWalking = false;

    std::string mFilterList;
    zafString mTitle;
    std::string mInitialDirectory;
    std::string mDefaultExtensionText;
};
