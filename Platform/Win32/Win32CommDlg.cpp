// The file open and save dialogs, their hooks and the script that answers them in tests.

#include "Platform/Win32/Win32CommDlg.h"

#include <sys/stat.h>

#include <cstring>
#include <memory>

#include "Platform/Win32/Win32File.h"

namespace fvplatform {
namespace {

// Open and save share one routine that turns the caller's structure into a request, asks the
// installed hook for an answer and writes the chosen paths back in the Windows buffer layout. When
// the caller supplies a hook procedure, one hidden dialog window lives through all rounds of the
// call, and that procedure can refuse an answer so that the next one is asked. The installed hook
// and the last edit text are process-wide and have no lock. The test script swaps its hooks in on
// construction and the earlier ones back on destruction, so nested scripts must end in reverse
// order.
std::string& LastEditText()
{
    static std::string* text = new std::string;
    return *text;
}

// An empty function here means that nobody answers, and RunFileDialog then ends as Cancel. The
// object is never freed, so it can still be used while other statics are destroyed at exit.
FileDialogHook& Hook()
{
    static FileDialogHook* hook = new FileDialogHook;
    return *hook;
}

// Gives the index where the name starts, so substr(0, n) is the folder with its separator and
// substr(n) the name: 5 for "C:\a\b.txt", 0 for a bare name.
size_t LastSeparator(const std::string& path)
{
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? 0 : slash + 1;
}

bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(ToHostPath(path.c_str()).c_str(), &st) == 0;
}

// The hook procedure's dialog: a hidden dialog window with the controls a
// hook reads (the file-name edit, the file list) and the OK and Cancel buttons.
class HookDialog {
public:
    // The dialog keeps a reference to the caller's structure, which must outlive it. If the window
    // cannot be created, dialog_ stays null, SelectInList does nothing and Accept agrees to any
    // answer.
    HookDialog(OPENFILENAMEA& ofn) : ofn_(ofn)
    {
        dialog_ = CreateWindowExA(0, WC_DIALOG, ofn.lpstrTitle ? ofn.lpstrTitle : "", WS_POPUP | WS_CAPTION, 0, 0, 420,
                                  300, ofn.hwndOwner, nullptr, nullptr, nullptr);
        if (!dialog_)
            return;
        auto child = [&](const char* cls, int id, DWORD style) {
            CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 0, 0, 100, 20, dialog_,
                            reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(id)), nullptr, nullptr);
        };
        child("EDIT", edt1, 0);
        // LB_SETSEL works only on a list box with multiple selection, so this condition has to
        // agree with the one under which RunFileDialog calls SelectInList.
        bool multiple = (ofn.Flags & OFN_ALLOWMULTISELECT) && !(ofn.Flags & OFN_EXPLORER);
        child("LISTBOX", lst1, LBS_NOTIFY | (multiple ? LBS_EXTENDEDSEL : 0));
        child("BUTTON", IDOK, BS_DEFPUSHBUTTON);
        child("BUTTON", IDCANCEL, 0);
        // Sent only once all controls exist, so the hook can already fetch them by id; lParam
        // carries the caller's structure.
        Call(WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&ofn_));
    }
    ~HookDialog()
    {
        // The hook may have destroyed the window itself. Otherwise it hears WM_DESTROY while the
        // controls can still be read.
        if (dialog_ && IsWindow(dialog_)) {
            Call(WM_DESTROY, 0, 0);
            DestroyWindow(dialog_);
        }
    }
    // Selects the names in the file list one by one, as a user picking files
    // would; the hook hears each selection change.
    void SelectInList(const std::vector<std::string>& names)
    {
        if (!dialog_ || !IsWindow(dialog_))
            return;
        HWND list = GetDlgItem(dialog_, lst1);
        // An earlier round that the hook refused may have left its names in the list.
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        for (const std::string& name : names)
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        for (size_t i = 0; i < names.size(); ++i) {
            // The list is unsorted, so entry i is names[i]. Setting a selection by message sends
            // no notification, which is why the hook is called by hand after each one.
            SendMessageA(list, LB_SETSEL, TRUE, static_cast<LPARAM>(i));
            Call(WM_COMMAND, MAKEWPARAM(lst1, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
        }
        // From now on Accept leaves the edit alone, so what the hook wrote there during the
        // selection changes survives.
        fromList_ = true;
    }
    // Puts the chosen names where the user would have typed them (unless the
    // list selection put them there) and presses OK; false when the hook
    // kept the dialog open.
    bool Accept(const std::string& typed)
    {
        if (!dialog_ || !IsWindow(dialog_))
            return true;
        if (!fromList_)
            SetDlgItemTextA(dialog_, edt1, typed.c_str());
        // Read back from the control before OK is sent, so it is the text the hook finds there,
        // and it is kept even if the hook then refuses.
        LastEditText() = WindowText(GetDlgItem(dialog_, edt1));
        HWND ok = GetDlgItem(dialog_, IDOK);
        // A nonzero result means the hook has handled OK itself and the dialog stays open; without
        // a hook procedure Call gives 0, which accepts.
        return Call(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok)) == 0;
    }

private:
    UINT_PTR Call(UINT message, WPARAM wParam, LPARAM lParam)
    {
        return ofn_.lpfnHook ? ofn_.lpfnHook(dialog_, message, wParam, lParam) : 0;
    }
    OPENFILENAMEA& ofn_;
    HWND dialog_ = nullptr;
    bool fromList_ = false;
};

// Writes the chosen paths into the caller's buffers; false (with the
// extended error set) when they do not fit.
bool StoreAnswer(OPENFILENAMEA& ofn, const std::vector<std::string>& paths, bool save)
{
    // The list must not be empty; RunFileDialog has already treated an empty answer as Cancel.
    std::string first = paths.front();
    size_t nameAt = LastSeparator(first);
    std::string folder = first.substr(0, nameAt);
    std::string text;
    WORD offset = 0, extension = 0;
    if (paths.size() > 1 && (ofn.Flags & OFN_ALLOWMULTISELECT)) {
        // The folder without its final separator, then each name.
        std::string dir = folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/') &&
                                  !(folder.size() == 3 && folder[1] == ':')
                              ? folder.substr(0, folder.size() - 1)
                              : folder;
        bool explorer = (ofn.Flags & OFN_EXPLORER) != 0;
        char sep = explorer ? '\0' : ' ';
        text = dir;
        // For "C:\data\a.txt" and "C:\data\b.txt" the folder text is "C:\data", 7 characters, so
        // the offset is 8, where "a.txt" starts with either separator. The extension offset stays
        // 0 for a list.
        offset = static_cast<WORD>(dir.size() + 1);
        for (const std::string& p : paths) {
            text += sep;
            text += p.substr(LastSeparator(p));
        }
        text += '\0'; // with the terminator below, the list ends in two zeros
    } else {
        text = first;
        std::string name = first.substr(nameAt);
        // A dot anywhere in the name counts as an extension: "report" with default "txt" becomes
        // "report.txt", while "report.v2" stays as it is.
        if (save && ofn.lpstrDefExt && *ofn.lpstrDefExt && name.find('.') == std::string::npos) {
            text += '.';
            text += ofn.lpstrDefExt;
        }
        offset = static_cast<WORD>(nameAt);
        size_t dot = text.rfind('.');
        // A dot in the folder must not count. In "C:\a.b\file" the last dot is at 4, before the
        // name at 7, so the offset is 11, the terminator; "C:\data\a.txt" gives 10.
        extension = dot != std::string::npos && dot >= nameAt ? static_cast<WORD>(dot + 1) : static_cast<WORD>(text.size());
    }
    // Checked before the path, offsets or title are written, and the terminator counts.
    if (text.size() + 1 > ofn.nMaxFile) {
        // The first two bytes tell the size needed, as on Windows.
        if (ofn.nMaxFile >= 2) {
            WORD needed = static_cast<WORD>(std::min<size_t>(text.size() + 1, 0xFFFF));
            std::memcpy(ofn.lpstrFile, &needed, sizeof needed);
        }
        print::SetCommonDialogError(FNERR_BUFFERTOOSMALL);
        return false;
    }
    std::memcpy(ofn.lpstrFile, text.data(), text.size());
    ofn.lpstrFile[text.size()] = '\0';
    ofn.nFileOffset = offset;
    ofn.nFileExtension = extension;
    if (ofn.lpstrFileTitle && ofn.nMaxFileTitle > 0) {
        std::string title = first.substr(nameAt);
        size_t n = std::min<size_t>(title.size(), ofn.nMaxFileTitle - 1);
        std::memcpy(ofn.lpstrFileTitle, title.data(), n);
        ofn.lpstrFileTitle[n] = '\0';
    }
    return true;
}

BOOL RunFileDialog(LPOPENFILENAMEA ofn, bool save)
{
    // Cleared first, so that after FALSE a zero error means Cancel and any other a failure.
    print::SetCommonDialogError(0);
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0) {
        print::SetCommonDialogError(CDERR_INITIALIZATION);
        return FALSE;
    }
    FileDialogRequest request;
    request.save = save;
    request.title = ofn->lpstrTitle ? ofn->lpstrTitle : (save ? "Save As" : "Open");
    request.filters = ParseFilter(ofn->lpstrFilter);
    request.filterIndex = ofn->nFilterIndex;
    request.initialDir = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
    // The length is bounded by nMaxFile, so a buffer without a terminator is not read past its
    // end.
    request.fileName = std::string(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
    request.defaultExt = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
    request.flags = ofn->Flags;
    std::unique_ptr<HookDialog> hookDialog;
    if ((ofn->Flags & OFN_ENABLEHOOK) && ofn->lpfnHook)
        hookDialog = std::make_unique<HookDialog>(*ofn);
    // A copy, so that a hook which replaces itself while running does not destroy the function
    // being executed.
    FileDialogHook hook = Hook();
    // The user may be asked again when an answer is not accepted; a script
    // runs out eventually and cancels.
    for (int round = 0; round < 64 && hook; ++round) {
        // Each round passes the same request. When 64 answers have been turned down, the loop ends
        // and the dialog counts as cancelled.
        FileDialogAnswer answer = hook(request);
        if (answer.error) {
            print::SetCommonDialogError(answer.error);
            return FALSE;
        }
        if (answer.paths.empty())
            return FALSE;
        // Applies to opening only, and one missing path turns down the whole answer.
        bool must = !save && (ofn->Flags & OFN_FILEMUSTEXIST);
        bool missing = false;
        for (const std::string& p : answer.paths)
            missing = missing || (must && !Exists(p));
        if (missing)
            continue; // the dialog says the file does not exist and stays open
        // One path is typed in full, several as names joined by spaces, such as "a.txt b.txt".
        std::string typed;
        for (const std::string& p : answer.paths)
            typed += (typed.empty() ? "" : " ") + p.substr(answer.paths.size() > 1 ? LastSeparator(p) : 0);
        if (hookDialog && answer.paths.size() > 1 && (ofn->Flags & OFN_ALLOWMULTISELECT) &&
            !(ofn->Flags & OFN_EXPLORER)) {
            std::vector<std::string> names;
            for (const std::string& p : answer.paths)
                names.push_back(p.substr(LastSeparator(p)));
            hookDialog->SelectInList(names);
        }
        // The hook procedure decides before StoreAnswer runs, so after a refusal the caller's
        // buffer has not been filled with that answer.
        if (hookDialog && !hookDialog->Accept(typed))
            continue;
        if (answer.filterIndex)
            ofn->nFilterIndex = answer.filterIndex;
        return StoreAnswer(*ofn, answer.paths, save) ? TRUE : FALSE;
    }
    return FALSE;
}

} // namespace

std::string LastFileNameEditText() { return LastEditText(); }

FileDialogHook SetFileDialogHook(FileDialogHook hook)
{
    FileDialogHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}

// "Text\0*.txt\0All\0*.*\0\0" gives two pairs; a null filter gives none.
std::vector<std::pair<std::string, std::string>> ParseFilter(LPCSTR filter)
{
    std::vector<std::pair<std::string, std::string>> out;
    if (!filter)
        return out;
    // A filter list without its final empty text would run on; cap it.
    const char* p = filter;
    for (int i = 0; i < 256 && *p; ++i) {
        std::string description = p;
        p += description.size() + 1;
        std::string pattern = p;
        p += pattern.size() + 1;
        out.emplace_back(description, pattern);
        // An empty pattern ends the list, since p has then already stepped past the closing zero.
        if (pattern.empty())
            break;
    }
    return out;
}

CommonDialogScript::CommonDialogScript()
{
    // The functions capture this, so the script must stay at its address while they are installed.
    // The request is recorded before the queue is looked at, so every repeated round shows up too.
    previousFile_ = SetFileDialogHook([this](const FileDialogRequest& request) {
        asked_.push_back(request);
        if (files_.empty())
            return FileDialogAnswer{};
        FileDialogAnswer answer = files_.front();
        files_.pop_front();
        return answer;
    });
    previousPrint_ = print::SetPrintDialogHook([this](PRINTDLGA& pd) -> BOOL {
        ++printsAsked_;
        if (prints_.empty())
            return FALSE;
        // Taken off the queue before it runs, so the action may itself queue answers or open
        // another print dialog.
        auto action = std::move(prints_.front());
        prints_.pop_front();
        return action(pd);
    });
}

CommonDialogScript::~CommonDialogScript()
{
    SetFileDialogHook(std::move(previousFile_));
    print::SetPrintDialogHook(std::move(previousPrint_));
}

} // namespace fvplatform

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn) { return fvplatform::RunFileDialog(ofn, false); }

BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn) { return fvplatform::RunFileDialog(ofn, true); }

short GetFileTitleA(LPCSTR file, LPSTR title, WORD size)
{
    if (!file || !*file)
        return -1;
    std::string path = file;
    std::string name = path.substr(fvplatform::LastSeparator(path));
    // A path that ends in a separator has no name and counts as invalid, as does a name with
    // wildcard characters.
    if (name.empty() || name.find_first_of("*?\"<>|") != std::string::npos)
        return -1;
    // The size includes the terminator, 6 for "a.txt", and a null title is a way to ask for it.
    if (!title || size < name.size() + 1)
        return static_cast<short>(name.size() + 1);
    std::memcpy(title, name.c_str(), name.size() + 1);
    return 0;
}
