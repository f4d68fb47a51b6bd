// The event log calls, written as escaped lines to a private log file.

#include "Platform/Win32/Win32EventLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <set>

#include "Platform/Win32/Win32LogFile.h"
#include "Platform/Win32/Win32UserFolders.h"
#include "Platform/Win32/Win32MaskText.h"

namespace fvplatform {
namespace {

// Each report is composed under one process-wide lock and appended as a single line to a log file,
// whose path is worked out at first use and can be replaced later. A handle is a pointer to a heap
// object that is also kept in a set; the set is asked before the pointer is followed, so a handle
// works only between registration and deregistration. The report's strings are masked and then
// escaped on their way into the line.
struct EventSource {
    std::string name;
};

std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

// Hands out shared state, so the caller must hold Lock(). The environment is read once, at the
// first call; an empty result means no folder was found, and ReportEventA then answers FALSE.
std::string& LogPath()
{
    static std::string path = [] {
        if (const char* env = std::getenv("FV_EVENT_LOG"); env && *env)
            return std::string(env);
        std::string folder = UserStateFolder();
        return folder.empty() ? folder : folder + "/events.log";
    }();
    return path;
}

std::set<EventSource*>& Sources()
{
    static std::set<EventSource*> sources;
    return sources;
}

const char* TypeName(WORD type)
{
    switch (type) {
    case EVENTLOG_ERROR_TYPE: return "error";
    case EVENTLOG_WARNING_TYPE: return "warning";
    case EVENTLOG_INFORMATION_TYPE: return "information";
    case EVENTLOG_AUDIT_SUCCESS: return "audit-success";
    case EVENTLOG_AUDIT_FAILURE: return "audit-failure";
    default: return "success";
    }
}

// The backslash is doubled so that escapes stay unambiguous: a line break becomes \n, while a
// backslash followed by n in the text becomes \\n. Null text adds nothing.
void AppendEscaped(std::string& line, const char* text)
{
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '\n')
            line += "\\n";
        else if (*p == '\r')
            line += "\\r";
        else if (*p == '\\')
            line += "\\\\";
        else
            line += *p;
    }
}

} // namespace

std::string SetEventLogPath(const std::string& path)
{
    std::lock_guard<std::mutex> guard(Lock());
    std::string previous = LogPath();
    LogPath() = path;
    return previous;
}

std::string GetEventLogPath()
{
    std::lock_guard<std::mutex> guard(Lock());
    return LogPath();
}

} // namespace fvplatform

HANDLE RegisterEventSourceA(LPCSTR, LPCSTR source)
{
    if (!source || !*source)
        return nullptr;
    std::lock_guard<std::mutex> guard(fvplatform::Lock());
    auto* s = new fvplatform::EventSource{source};
    fvplatform::Sources().insert(s);
    return s;
}

BOOL DeregisterEventSource(HANDLE eventSource)
{
    std::lock_guard<std::mutex> guard(fvplatform::Lock());
    auto* s = static_cast<fvplatform::EventSource*>(eventSource);
    // Erasing compares only the pointer's value, so an unknown or already closed handle gets FALSE
    // and is not deleted twice.
    if (!fvplatform::Sources().erase(s))
        return FALSE;
    delete s;
    return TRUE;
}

BOOL ReportEventA(HANDLE eventSource, WORD type, WORD category, DWORD eventId, PSID, WORD stringCount, DWORD,
                  LPCSTR* strings, LPVOID)
{
    std::lock_guard<std::mutex> guard(fvplatform::Lock());
    auto* s = static_cast<fvplatform::EventSource*>(eventSource);
    if (!fvplatform::Sources().count(s))
        return FALSE;
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    std::string line = std::string(stamp) + " " + fvplatform::TypeName(type) + " " + s->name + " " +
                       std::to_string(category) + " " + std::to_string(eventId) + ":";
    for (WORD i = 0; strings && i < stringCount; ++i) {
        line += i ? " | " : " ";
        fvplatform::AppendEscaped(line, fvplatform::MaskedText(strings[i]).c_str()); // no long number whole
    }
    line += "\n";
    const std::string& path = fvplatform::LogPath();
    if (path.empty())
        return FALSE;
    // One write on an append descriptor keeps lines of several writers whole.
    // A planted link or a pipe in its place is not followed or waited on.
    int fd = fvplatform::OpenLogFile(path.c_str(), true);
    // A missing folder is made and the open tried once more, but only when the path names a folder
    // other than the root.
    if (fd < 0 && errno == ENOENT && path.rfind('/') != 0 && path.rfind('/') != std::string::npos &&
        fvplatform::MakePrivateFolder(path.substr(0, path.rfind('/'))))
        fd = fvplatform::OpenLogFile(path.c_str(), true);
    if (fd < 0)
        return FALSE;
    ssize_t written = ::write(fd, line.data(), line.size());
    ::close(fd);
    // A short write counts as failure and is not continued.
    return written == static_cast<ssize_t>(line.size()) ? TRUE : FALSE;
}
