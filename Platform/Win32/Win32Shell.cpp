// The shell services: opening documents and URLs with their programs, and the special folders.

#include "Platform/Win32/Win32Shell.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32UserFolders.h"

extern char** environ;

namespace fvplatform {
namespace {

std::shared_ptr<Launcher>& CurrentLauncher()
{
    static std::shared_ptr<Launcher>* launcher = new std::shared_ptr<Launcher>(std::make_shared<SpawnLauncher>());
    return *launcher;
}

bool IsUrl(const std::string& text)
{
    size_t colon = text.find(':');
    if (colon == std::string::npos || colon < 2) // "C:" is a drive, not a scheme
        return false;
    for (size_t i = 0; i < colon; ++i) {
        char c = text[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok)
            return false;
    }
    return true;
}

std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Never a shared folder: without HOME the password database names it, and
// without either the special folders are unknown.
std::string Home()
{
    return HomeFolder();
}

std::string XdgOr(const char* variable, const std::string& fallback)
{
    std::string v = Env(variable);
    // Relative values of the XDG variables are ignored, as XDG requires.
    return !v.empty() && v[0] == '/' ? v : fallback;
}

// Splits the parameters text as a command line would be split into words,
// honouring double quotes; it is never given to a shell.
std::vector<std::string> SplitParameters(const char* text)
{
    std::vector<std::string> out;
    if (!text)
        return out;
    std::string current;
    bool quoted = false, any = false;
    for (const char* p = text; *p; ++p) {
        if (*p == '"') {
            quoted = !quoted;
            any = true;
        } else if ((*p == ' ' || *p == '\t') && !quoted) {
            if (any || !current.empty())
                out.push_back(current);
            current.clear();
            any = false;
        } else {
            current += *p;
        }
    }
    if (any || !current.empty())
        out.push_back(current);
    return out;
}

} // namespace

std::vector<std::string> SpawnLauncher::ArgumentVector(const LaunchRequest& request)
{
    std::string program = Env("FV_OPEN_COMMAND");
    if (program.empty())
        program = "xdg-open";
    std::vector<std::string> argv{program};
    // "--" would be taken by xdg-open as a file name; a target starting with
    // "-" is made a path instead so that it cannot be read as an option.
    std::string target = request.target;
    if (!target.empty() && target[0] == '-')
        target = "./" + target;
    argv.push_back(target);
    for (const std::string& a : request.arguments)
        argv.push_back(a);
    return argv;
}

int SpawnLauncher::Launch(const LaunchRequest& request)
{
    if (request.verb == "openas")
        return SE_ERR_NOASSOC;
    std::vector<std::string> args = ArgumentVector(request);
    if (request.verb == "run") {
        // The program itself by its absolute path: posix_spawn, not spawnp.
        if (request.target.empty() || request.target[0] != '/')
            return SE_ERR_FNF;
        args.assign(1, request.target);
        args.insert(args.end(), request.arguments.begin(), request.arguments.end());
    }
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!request.directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, request.directory.c_str());
    pid_t pid = 0;
    int rc = request.verb == "run" ? posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ)
                                   : posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return rc == ENOENT ? SE_ERR_NOASSOC : SE_ERR_OOM;
    // The opener is not waited for; the child is reaped by whoever reaps ours.
    return 0;
}

std::shared_ptr<Launcher> SetLauncher(std::shared_ptr<Launcher> launcher)
{
    std::shared_ptr<Launcher> previous = CurrentLauncher();
    CurrentLauncher() = launcher ? std::move(launcher) : std::make_shared<SpawnLauncher>();
    return previous;
}

std::string SpecialFolderPath(int folder)
{
    const std::string home = Home();
    // The XDG variable, else the folder under home; unknown without a home.
    auto user = [&](const char* variable, const char* underHome) {
        return XdgOr(variable, home.empty() ? std::string() : home + underHome);
    };
    const std::string data = user("XDG_DATA_HOME", "/.local/share");
    auto inData = [&](const char* rest) { return data.empty() ? data : data + rest; };
    switch (folder & ~CSIDL_FLAG_CREATE) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
        return user("XDG_DESKTOP_DIR", "/Desktop");
    case CSIDL_PERSONAL:
    case CSIDL_COMMON_DOCUMENTS:
        return user("XDG_DOCUMENTS_DIR", "/Documents");
    case CSIDL_MYPICTURES:
        return user("XDG_PICTURES_DIR", "/Pictures");
    case CSIDL_TEMPLATES:
        return user("XDG_TEMPLATES_DIR", "/Templates");
    case CSIDL_APPDATA:
        return user("XDG_CONFIG_HOME", "/.config");
    case CSIDL_LOCAL_APPDATA:
        return data;
    case CSIDL_COMMON_APPDATA:
        return "/usr/share";
    case CSIDL_FONTS:
        return inData("/fonts");
    case CSIDL_PROGRAMS:
    case CSIDL_STARTUP:
    case CSIDL_COMMON_STARTMENU:
        return inData("/applications");
    case CSIDL_PROFILE:
        return home;
    case CSIDL_PROGRAM_FILES:
        return "/usr/lib";
    case CSIDL_WINDOWS:
    case CSIDL_SYSTEM:
        return "/usr/bin";
    default:
        return std::string();
    }
}

} // namespace fvplatform

using namespace fvplatform;

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int showCommand)
{
    auto answer = [](int code) { return reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(code)); };
    if (!file || !*file)
        return answer(SE_ERR_FNF);
    const bool openAs = verb && std::strcmp(verb, "openas") == 0;
    if (verb && *verb && std::strcmp(verb, "open") != 0 && !openAs)
        return answer(SE_ERR_NOASSOC);
    LaunchRequest request;
    request.verb = openAs ? "openas" : "open";
    request.showCommand = showCommand;
    if (IsUrl(file)) {
        request.target = file;
    } else {
        // A document must exist; its framework path becomes a host path.
        std::string path = ToHostPath(file);
        struct stat st;
        if (::stat(path.c_str(), &st) != 0)
            return answer(errno == ENOENT ? SE_ERR_FNF : errno == EACCES ? SE_ERR_ACCESSDENIED : SE_ERR_PNF);
        request.target = path;
    }
    request.arguments = SplitParameters(parameters);
    if (directory && *directory)
        request.directory = ToHostPath(directory);
    std::shared_ptr<Launcher> launcher = CurrentLauncher();
    int rc = launcher->Launch(request);
    return answer(rc == 0 ? 42 : rc);
}

HINSTANCE FindExecutableA(LPCSTR file, LPCSTR, LPSTR result)
{
    auto answer = [](int code) { return reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(code)); };
    if (result)
        result[0] = '\0';
    struct stat st;
    if (!file || ::stat(ToHostPath(file).c_str(), &st) != 0)
        return answer(SE_ERR_FNF);
    std::string program = SpawnLauncher::ArgumentVector(LaunchRequest{})[0];
    if (result) {
        size_t n = std::min<size_t>(program.size(), MAX_PATH - 1);
        std::memcpy(result, program.data(), n);
        result[n] = '\0';
    }
    return answer(42);
}

HRESULT SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, LPSTR path)
{
    if (!path)
        return E_INVALIDARG;
    path[0] = '\0';
    std::string host = SpecialFolderPath(folder);
    if (host.empty())
        return E_INVALIDARG;
    struct stat st;
    bool exists = ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (!exists && (folder & CSIDL_FLAG_CREATE)) {
        // Create the missing components, as the shell does with the create flag.
        for (size_t i = 1; i <= host.size(); ++i)
            if (i == host.size() || host[i] == '/')
                ::mkdir(host.substr(0, i).c_str(), 0700);
        exists = ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    std::string framework = ToFrameworkPath(host);
    if (framework.size() >= MAX_PATH)
        return E_FAIL;
    std::memcpy(path, framework.c_str(), framework.size() + 1);
    return exists ? S_OK : S_FALSE;
}

BOOL SHGetSpecialFolderPathA(HWND hwnd, LPSTR path, int folder, BOOL create)
{
    HRESULT hr = SHGetFolderPathA(hwnd, folder | (create ? CSIDL_FLAG_CREATE : 0), nullptr, 0, path);
    return hr == S_OK ? TRUE : FALSE;
}

namespace {

class ShellAllocator : public IMalloc {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMalloc)) {
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Process-wide and never freed: the counts do not matter.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    void* Alloc(SIZE_T size) override { return CoTaskMemAlloc(size); }
    void* Realloc(void* block, SIZE_T size) override { return CoTaskMemRealloc(block, size); }
    void Free(void* block) override { CoTaskMemFree(block); }
};

} // namespace

HRESULT SHGetMalloc(IMalloc** allocator)
{
    if (!allocator)
        return E_INVALIDARG;
    static ShellAllocator shared;
    *allocator = &shared;
    return S_OK;
}

HRESULT SHGetSpecialFolderLocation(HWND, int folder, LPITEMIDLIST* list)
{
    if (!list)
        return E_INVALIDARG;
    *list = nullptr;
    std::string host = fvplatform::SpecialFolderPath(folder);
    if (host.empty() || host.size() > 0xFFF0)
        return E_INVALIDARG;
    auto* block = static_cast<ITEMIDLIST*>(CoTaskMemAlloc(sizeof(USHORT) + host.size() + 1));
    if (!block)
        return E_OUTOFMEMORY;
    block->cb = static_cast<USHORT>(host.size());
    std::memcpy(block->path, host.c_str(), host.size() + 1);
    *list = block;
    return S_OK;
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST list, LPSTR path)
{
    if (!path)
        return FALSE;
    path[0] = '\0';
    if (!list || list->cb == 0)
        return FALSE;
    std::string framework = fvplatform::ToFrameworkPath(std::string(list->path, list->cb));
    if (framework.size() >= MAX_PATH)
        return FALSE;
    std::memcpy(path, framework.c_str(), framework.size() + 1);
    return TRUE;
}

namespace fvplatform {

std::vector<std::string> SplitCommandLine(const char* commandLine)
{
    std::vector<std::string> out;
    if (!commandLine)
        return out;
    const char* p = commandLine;
    while (*p) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!*p)
            break;
        std::string arg;
        bool quoted = false;
        while (*p && (quoted || (*p != ' ' && *p != '\t'))) {
            if (*p == '\\') {
                size_t n = 0;
                while (*p == '\\')
                    ++n, ++p;
                if (*p == '"') {
                    arg.append(n / 2, '\\');
                    if (n % 2) {
                        arg += '"';
                        ++p;
                    }
                } else {
                    arg.append(n, '\\');
                }
            } else if (*p == '"') {
                if (quoted && p[1] == '"') { // "" inside quotes is one quote
                    arg += '"';
                    p += 2;
                } else {
                    quoted = !quoted;
                    ++p;
                }
            } else {
                arg += *p++;
            }
        }
        out.push_back(arg);
    }
    return out;
}

UINT RunCommandLine(const char* commandLine, int showCommand)
{
    return RunProgram(SplitCommandLine(commandLine), showCommand);
}

namespace {

// The host path of an absolute program path naming a regular file; empty otherwise.
std::string ProgramHostPath(const std::vector<std::string>& args)
{
    if (args.empty())
        return std::string();
    const std::string& program = args[0];
    bool absolute = !program.empty() &&
                    (program[0] == '/' || program[0] == '\\' ||
                     (program.size() > 2 && program[1] == ':' && (program[2] == '\\' || program[2] == '/')));
    if (!absolute)
        return std::string();
    std::string host = program[0] == '/' ? program : ToHostPath(program.c_str());
    struct stat st;
    if (host.empty() || ::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::string();
    return host;
}

} // namespace

UINT RunProgramAndWait(const std::vector<std::string>& args, int* exitCode)
{
    std::string host = ProgramHostPath(args);
    if (host.empty())
        return 2;
    std::vector<std::string> copy = args;
    copy[0] = host;
    std::vector<char*> argv;
    for (std::string& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0)
        return rc == ENOENT ? 2 : 0;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (exitCode)
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return 33;
}

UINT RunProgram(const std::vector<std::string>& args, int showCommand)
{
    std::string host = ProgramHostPath(args);
    if (host.empty())
        return 2;
    LaunchRequest request;
    request.verb = "run";
    request.target = host;
    request.arguments.assign(args.begin() + 1, args.end());
    request.showCommand = showCommand;
    int rc = CurrentLauncher()->Launch(request);
    if (rc == 0)
        return 33;
    return rc == SE_ERR_OOM ? 0 : static_cast<UINT>(rc);
}

} // namespace fvplatform

// ---- the association query ----

namespace fvplatform {
namespace {

std::string RunXdgMime(const std::string& mimeType)
{
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return std::string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {"xdg-mime", "query", "default", mimeType};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string out;
    if (rc == 0) {
        char buffer[512];
        for (;;) {
            const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0 || out.size() > 4096)
                break;
            out.append(buffer, size_t(n));
        }
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    ::close(pipeEnds[0]);
    const size_t end = out.find_first_of("\r\n");
    if (end != std::string::npos)
        out.resize(end);
    return out;
}

AssociationQuery gAssociationQuery = nullptr;

} // namespace

AssociationQuery SetAssociationQuery(AssociationQuery query)
{
    AssociationQuery previous = gAssociationQuery;
    gAssociationQuery = query;
    return previous;
}

std::string QueryDefaultApplication(const std::string& mimeType)
{
    return gAssociationQuery != nullptr ? gAssociationQuery(mimeType) : RunXdgMime(mimeType);
}

} // namespace fvplatform

HRESULT AssocQueryStringA(DWORD, int what, LPCSTR extension, LPCSTR, LPSTR output, DWORD* length)
{
    if (length == nullptr || extension == nullptr || what != ASSOCSTR_EXECUTABLE)
        return E_INVALIDARG;
    const std::string ext = extension;
    const std::string mime = ext == ".pdf" ? "application/pdf" : std::string();
    const std::string program = mime.empty() ? std::string() : fvplatform::QueryDefaultApplication(mime);
    if (program.empty()) {
        *length = 0;
        return E_FAIL;
    }
    const DWORD needed = DWORD(program.size() + 1);
    if (output == nullptr) {
        *length = needed;
        return S_FALSE;
    }
    if (*length < needed) {
        *length = needed;
        return E_POINTER;
    }
    std::memcpy(output, program.c_str(), needed);
    *length = needed;
    return S_OK;
}

