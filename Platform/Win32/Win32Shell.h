// The Windows shell services the frame calls: opening a document or URL with
// the program associated with it, and the special folders.
//
// Opening goes through a launcher. The production launcher starts xdg-open
// with the target as its one argument (posix_spawn, an argument vector, never
// a shell command line), so a file name or URL cannot smuggle in commands.
// Tests install a recording launcher instead. Special folders map onto the
// XDG base and user folders of the current user.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Com.h"
#include "Platform/Win32/Win32User.h"

// ShellExecute answers above 32 for success; these are its failures.
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

#define CSIDL_DESKTOP 0x0000
#define CSIDL_PROGRAMS 0x0002
#define CSIDL_PERSONAL 0x0005
#define CSIDL_MYDOCUMENTS CSIDL_PERSONAL
#define CSIDL_STARTUP 0x0007
#define CSIDL_DESKTOPDIRECTORY 0x0010
#define CSIDL_FONTS 0x0014
#define CSIDL_TEMPLATES 0x0015
#define CSIDL_COMMON_STARTMENU 0x0016
#define CSIDL_APPDATA 0x001A
#define CSIDL_LOCAL_APPDATA 0x001C
#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_WINDOWS 0x0024
#define CSIDL_SYSTEM 0x0025
#define CSIDL_PROGRAM_FILES 0x0026
#define CSIDL_MYPICTURES 0x0027
#define CSIDL_PROFILE 0x0028
#define CSIDL_COMMON_DOCUMENTS 0x002E
#define CSIDL_FLAG_CREATE 0x8000


// Answers a value above 32 on success, SE_ERR_* otherwise. Only the verbs
// "open" (and null, meaning open) are known; parameters are passed as one
// more argument when given.
HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int showCommand);
// Finds the program associated with a document: it is xdg-open for every
// existing file here; SE_ERR_FNF when the file does not exist.
HINSTANCE FindExecutableA(LPCSTR file, LPCSTR directory, LPSTR result);
HRESULT SHGetFolderPathA(HWND hwnd, int folder, HANDLE token, DWORD flags, LPSTR path);

// The association query: the program that opens a kind of document.
#define ASSOCF_VERIFY 0x00000040
#define ASSOCSTR_EXECUTABLE 2
// Only ASSOCSTR_EXECUTABLE of an extension (".pdf") is known. With a null
// output, *length receives the length the answer needs (with its zero) and
// S_FALSE; E_FAIL (and length 0) when no program is associated.
HRESULT AssocQueryStringA(DWORD flags, int what, LPCSTR extension, LPCSTR extra, LPSTR output, DWORD* length);
BOOL SHGetSpecialFolderPathA(HWND hwnd, LPSTR path, int folder, BOOL create);

// The shell's item lists: here a folder's host path in a task-allocated block,
// freed through the shell's allocator (SHGetMalloc) or CoTaskMemFree.
struct ITEMIDLIST {
    USHORT cb; // bytes of the path that follows (no terminator counted)
    char path[1];
};
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
// The one process-wide shell allocator (the task allocator); a reference is added.
HRESULT SHGetMalloc(IMalloc** allocator);
// E_INVALIDARG for a folder id without a folder here.
HRESULT SHGetSpecialFolderLocation(HWND hwnd, int folder, LPITEMIDLIST* list);
// The framework path of a file-system item list (MAX_PATH bytes); FALSE when it has none.
BOOL SHGetPathFromIDListA(LPCITEMIDLIST list, LPSTR path);

namespace fvplatform {

// One request to open something with its associated program.
struct LaunchRequest {
    std::string verb; // "open", or "run" to start target itself (an absolute host path)
    std::string target; // the file (host path) or URL
    std::vector<std::string> arguments; // extra arguments, already split
    std::string directory; // the working folder, empty for the current one
    int showCommand = SW_SHOWNORMAL;
};

class Launcher {
public:
    virtual ~Launcher() = default;
    // Answers 0 when started, else an SE_ERR_* code.
    virtual int Launch(const LaunchRequest& request) = 0;
};

// Starts xdg-open (or the program named by FV_OPEN_COMMAND) by posix_spawnp
// and does not wait for it. The verb "openas" (the shell's "Open With"
// choice of a program) has no counterpart here: it answers SE_ERR_NOASSOC
// and starts nothing.
class SpawnLauncher : public Launcher {
public:
    int Launch(const LaunchRequest& request) override;
    // The argument vector that Launch passes to the spawned program.
    static std::vector<std::string> ArgumentVector(const LaunchRequest& request);
};

// Records each request and answers a chosen result (0 by default).
class RecordingLauncher : public Launcher {
public:
    int Launch(const LaunchRequest& request) override
    {
        requests.push_back(request);
        return result;
    }
    std::vector<LaunchRequest> requests;
    int result = 0;
};

// Starts a program from a command line split by the Windows quoting rules:
// the first argument must be an absolute path; no shell, no path search.
// Through the current launcher (verb "run"); answers above 31 when started,
// as WinExec does (0 out of resources, 2 file not found, 11 bad format).
UINT RunCommandLine(const char* commandLine, int showCommand);
// The same from arguments already split: the program path first.
UINT RunProgram(const std::vector<std::string>& args, int showCommand);
// Starts the program (posix_spawn of its absolute path, the arguments as
// given) and waits for that child; results as RunProgram, the child's exit
// status in exitCode (-1 when it did not exit).
UINT RunProgramAndWait(const std::vector<std::string>& args, int* exitCode);
// The Windows rules: blanks separate, double quotes group, 2n backslashes
// before a quote give n and end or begin quoting, 2n+1 give n and a quote.
std::vector<std::string> SplitCommandLine(const char* commandLine);

// Installs the launcher the shell calls go through; null restores the spawn
// launcher. Returns the previous one.
std::shared_ptr<Launcher> SetLauncher(std::shared_ptr<Launcher> launcher);

// Answers the desktop entry of the program for a MIME type, empty for none.
// Production runs "xdg-mime query default TYPE" (posix_spawnp, an argument
// vector) and reads its first line; tests install a fixed answer.
using AssociationQuery = std::string (*)(const std::string& mimeType);
AssociationQuery SetAssociationQuery(AssociationQuery query);
std::string QueryDefaultApplication(const std::string& mimeType);

// The host folder of a special folder id, empty when unknown. The home folder
// and XDG variables of the environment are read on each call.
std::string SpecialFolderPath(int folder);

} // namespace fvplatform
