/*
 * Turns a printf call into one finished line and hands it either to an installed sink or to the
 * day's file in the log folder. The two public log functions format their text first, outside the
 * lock, then pass it with a one-letter kind to Write, which chooses the destination under the
 * lock. Sink, folder and lock sit in one process-wide state that the setters share. With neither a
 * sink nor a folder, and on a file error, the line is lost and the caller is not told.
 */
#include "App/Logger/Logger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <vector>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32LogFile.h"

namespace {

struct LoggerState {
    std::mutex lock;
    fvlog::LogSink sink;
    std::string folder;
};

LoggerState& State()
{
    // Built on first use, so a log call made while another file's statics are being constructed
    // finds it ready.
    static LoggerState state;
    return state;
}

std::string Format(const char* format, va_list args)
{
    va_list copy;
    // The first pass uses up the list it is given; the copy leaves args fresh for the second pass.
    va_copy(copy, args);
    char small[512];
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0)
        return std::string();
    // The count excludes the terminator: 511 characters fit in small, while 512 need the second
    // pass with 513 bytes.
    if (static_cast<size_t>(n) < sizeof small)
        return std::string(small, static_cast<size_t>(n));
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, args);
    return std::string(big.data(), static_cast<size_t>(n));
}

// Makes each missing folder of the host path, 0700.
bool MakeFolders(const std::string& path)
{
    // "/a/b" makes "/a" at 2 and "/a/b" at 4; starting at 1 passes over the leading slash.
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/')
            continue;
        const std::string part = path.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    // EEXIST is also reported for a plain file of that name, so stat has the last word.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string HostFolder(const std::string& folder)
{
    std::string host = fvplatform::ToHostPath(folder.c_str());
    // The file name brings its own slash. A lone "/" is kept.
    while (host.size() > 1 && host.back() == '/')
        host.pop_back();
    return host;
}

void Write(const char* kind, const std::string& text)
{
    LoggerState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    // The sink gets the text without its kind and runs with the lock held; the mutex is not
    // recursive, so a sink must not log or call the setters.
    if (state.sink) {
        state.sink(text);
        return;
    }
    if (state.folder.empty())
        return;
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    const std::string host = HostFolder(state.folder);
    if (!MakeFolders(host))
        return;
    char name[64];
    std::snprintf(name, sizeof name, "/WRV_%04d%02d%02d.log", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    const std::string file = host + name;
    const int fd = fvplatform::OpenLogFile(file.c_str(), true);
    if (fd < 0)
        return;
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d %s ", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, kind);
    std::string line = stamp + text;
    // Line breaks in the text become blanks, which keeps one message on one line.
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    line += '\n';
    const char* at = line.data();
    size_t left = line.size();
    while (left > 0) {
        // A write may take part of the line; the loop goes on with the rest, retries after a
        // signal and gives up on other errors.
        const ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        at += n;
        left -= static_cast<size_t>(n);
    }
    ::close(fd);
}

} // namespace

void LogErrorMessage(const char* format, ...)
{
    if (format == nullptr)
        return;
    va_list args;
    va_start(args, format);
    const std::string text = Format(format, args);
    va_end(args);
    Write("E", text);
}

void LogCheckpointMessage(const char* format, ...)
{
    if (format == nullptr)
        return;
    va_list args;
    va_start(args, format);
    const std::string text = Format(format, args);
    va_end(args);
    Write("C", text);
}

namespace fvlog {

LogSink SetLogSink(LogSink sink)
{
    LoggerState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    LogSink old = std::move(state.sink);
    state.sink = std::move(sink);
    return old;
}

void SetLogFolder(const std::string& folder)
{
    LoggerState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.folder = folder;
}

std::string GetLogFolder()
{
    LoggerState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.folder;
}

std::string LogFileFor(int year, int month, int day)
{
    char name[64];
    // Write builds the same name on its own; change both together.
    std::snprintf(name, sizeof name, "/WRV_%04d%02d%02d.log", year, month, day);
    return HostFolder(GetLogFolder()) + name;
}

} // namespace fvlog
