// The diagnostic log: its daily file, lines written, and the zipped log folder.

#include "Src/Win/Af/AppFrame/afLog.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdarg>
#include <cstring>
#include <new>
#include <vector>

#include "Platform/Win32/Win32Clock.h"
#include "Platform/Win32/Win32EventLog.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Folders.h"
#include "Platform/Win32/Win32MaskText.h"
#include "Platform/Win32/Win32LogFile.h"
#include "Platform/Win32/Win32Message.h"
#include "Platform/Win32/Win32Shell.h"
#include "Src/Win/Af/AppFrame/afPath.h"

namespace {

// Writes support lines from anywhere in the program to one log object and packs its folder on
// request. xjdLogPrintf formats a line and hands it to WriteLine, which masks and stamps it, opens
// the file on demand and turns to the event log when the file can't take it. The path is settled
// when logging is switched on, and OpenFile may later change it to a numbered name. The object's
// state is guarded by mLock, which is recursive because the public methods call each other while
// holding it. CreateArchive takes the folder from the current path and passes it to the zip
// writer.
xjdLogging* gInstance = nullptr;
// Guards only the making and deleting of the instance; work on the object is guarded by its own
// mLock.
std::mutex gInstanceLock;

// stat follows links, so a link to a folder counts as a folder. An empty path is never one.
bool IsDirectory(const std::string& host)
{
    struct stat st;
    return !host.empty() && ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Low byte first, as the zip format wants; bits above the lowest 16 are dropped.
void Put16(std::vector<unsigned char>& out, unsigned v)
{
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

// Low half first: 0x04034B50 goes out as the bytes 50 4B 03 04.
void Put32(std::vector<unsigned char>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

bool Deflate(const std::vector<unsigned char>& in, std::vector<unsigned char>& out)
{
    z_stream z{};
    // The negative window size asks for a raw deflate stream without zlib's header and trailer,
    // which is what a zip entry holds.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // deflateBound gives the largest possible result, so one deflate call with Z_FINISH can
    // complete; any answer but Z_STREAM_END counts as failure.
    out.resize(deflateBound(&z, static_cast<uLong>(in.size())));
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    int r = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return r == Z_STREAM_END;
}

bool ReadWhole(const std::string& host, std::vector<unsigned char>& data)
{
    // A name that has become a link since the folder was listed makes the open fail.
    int fd = ::open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    unsigned char chunk[65536];
    ssize_t n;
    // read answers 0 at the end of the file and a negative number on an error, so the last n tells
    // a whole file from a broken one.
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0)
        data.insert(data.end(), chunk, chunk + n);
    ::close(fd);
    return n == 0;
}

} // namespace

bool zafWriteZipOfFolder(const std::string& hostFolder, const std::string& hostZipPath)
{
    DIR* dir = ::opendir(hostFolder.c_str());
    if (!dir)
        return false;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        struct stat st;
        // lstat doesn't follow links, so links are left out along with subfolders.
        if (name != "." && name != ".." && ::lstat((hostFolder + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            names.push_back(name);
    }
    ::closedir(dir);
    // The end record holds the number of entries in 16 bits.
    if (names.size() > 0xFFFF)
        return false;
    // Both grow together: zip takes each file's header and data, central a matching directory
    // record that is appended once all files are in.
    std::vector<unsigned char> zip, central;
    for (const std::string& name : names) {
        std::vector<unsigned char> data, packed;
        // One file that can't be read or packed fails the whole archive. The size is tested before
        // Deflate, which narrows it to 32 bits.
        if (!ReadWhole(hostFolder + "/" + name, data) || data.size() > 0xFFFFFFF0u || !Deflate(data, packed))
            return false;
        // The checksum covers the unpacked bytes; for an empty file it is 0.
        uint32_t crc = static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
        // Must be taken before the header is appended, because the central record points to the
        // header's start. With a 5-letter name and 100 packed bytes, the first entry takes 30 + 5
        // + 100 bytes, so the second offset is 135.
        uint32_t offset = static_cast<uint32_t>(zip.size());
        Put32(zip, 0x04034B50);
        Put16(zip, 20); // version needed
        Put16(zip, 0);  // flags
        Put16(zip, 8);  // deflate
        Put16(zip, 0);  // time
        Put16(zip, 0x21); // date: 1 Jan 1980
        Put32(zip, crc);
        Put32(zip, static_cast<uint32_t>(packed.size()));
        Put32(zip, static_cast<uint32_t>(data.size()));
        Put16(zip, static_cast<unsigned>(name.size()));
        Put16(zip, 0);
        zip.insert(zip.end(), name.begin(), name.end());
        zip.insert(zip.end(), packed.begin(), packed.end());
        Put32(central, 0x02014B50);
        Put16(central, 20);
        Put16(central, 20);
        Put16(central, 0);
        Put16(central, 8);
        Put16(central, 0);
        Put16(central, 0x21);
        Put32(central, crc);
        Put32(central, static_cast<uint32_t>(packed.size()));
        Put32(central, static_cast<uint32_t>(data.size()));
        Put16(central, static_cast<unsigned>(name.size()));
        Put16(central, 0); // extra
        Put16(central, 0); // comment
        Put16(central, 0); // disk
        Put16(central, 0); // internal attributes
        Put32(central, 0); // external attributes
        Put32(central, offset);
        central.insert(central.end(), name.begin(), name.end());
        // Offsets have 32 bits, so the size is checked before the next entry takes its own.
        if (zip.size() > 0xFFFFFFF0u)
            return false;
    }
    // Taken before the directory is appended, since the end record must say where it starts.
    uint32_t centralOffset = static_cast<uint32_t>(zip.size());
    zip.insert(zip.end(), central.begin(), central.end());
    Put32(zip, 0x06054B50);
    Put16(zip, 0);
    Put16(zip, 0);
    Put16(zip, static_cast<unsigned>(names.size()));
    Put16(zip, static_cast<unsigned>(names.size()));
    Put32(zip, static_cast<uint32_t>(central.size()));
    Put32(zip, centralOffset);
    Put16(zip, 0);
    // O_EXCL makes an existing file an error, so the unlink below can only remove a file made by
    // this call.
    int fd = ::open(hostZipPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    size_t done = 0;
    // write may take fewer bytes than asked, so it goes on from where the last call stopped.
    while (done < zip.size()) {
        ssize_t n = ::write(fd, zip.data() + done, zip.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    bool ok = done == zip.size() && ::fsync(fd) == 0;
    // close stands first so that the descriptor is released even when writing has already failed.
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        ::unlink(hostZipPath.c_str());
    return ok;
}

// Makes the object on first use, switched off. Answers null when there is no memory, and the next
// call tries again.
xjdLogging* xjdLogging::GetInstance()
{
    std::lock_guard<std::mutex> hold(gInstanceLock);
    if (!gInstance)
        gInstance = new (std::nothrow) xjdLogging;
    return gInstance;
}

// The destructor writes its closing line through WriteLine, not xjdLogPrintf, which would take
// gInstanceLock a second time and hang.
void xjdLogging::DestroyInstance()
{
    std::lock_guard<std::mutex> hold(gInstanceLock);
    delete gInstance;
    gInstance = nullptr;
}

xjdLogging::~xjdLogging()
{
    std::lock_guard<std::recursive_mutex> hold(mLock);
    EndSession();
}

// Only a change of state does any work: a new name given while logging is already on is ignored.
void xjdLogging::SetEnabled(bool enable, const char* name)
{
    std::lock_guard<std::recursive_mutex> hold(mLock);
    if (enable && !mEnabled)
        BuildPath(name);
    else if (!enable && mEnabled)
        EndSession();
    // Set last, because EndSession writes its closing line only while logging is still enabled.
    mEnabled = enable;
}

bool xjdLogging::IsEnabled()
{
    std::lock_guard<std::recursive_mutex> hold(mLock);
    return mEnabled;
}

void xjdLogging::GetLogPath(std::string& path)
{
    std::lock_guard<std::recursive_mutex> hold(mLock);
    path = mPath;
}

void xjdLogging::BuildPath(const char* name)
{
    // Every early return below leaves the path empty; OpenFile then opens nothing and lines go to
    // the event log.
    mPath.clear();
    char base[MAX_PATH] = {};
    std::string folder;
    if (SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, base) == 0) {
        folder = base;
        if (!IsDirectory(fvplatform::ToHostPath(folder.c_str())) && !IsDirectory(folder))
            folder.clear();
    }
    // Without an application-data folder, the program's own folder. A file
    // another user put there, or a link, is still never written (OpenFile).
    if (folder.empty()) {
        char program[MAX_PATH] = {};
        const DWORD length = GetModuleFileNameA(nullptr, program, sizeof program);
        // A length equal to the buffer size means the path was cut off, so it can't be used.
        if (length == 0 || length >= sizeof program)
            return;
        folder.assign(program, length);
        const size_t cut = folder.find_last_of("\\/");
        if (cut == std::string::npos)
            return;
        folder.resize(cut + 1);
    }
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    mName = name && *name ? name : "KRMO";
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char file[64 + 1];
    // The year has four digits, so 7 March 2026 gives "20260307_".
    std::snprintf(file, sizeof file, "%02i%02i%02i_", now.wYear, now.wMonth, now.wDay);
    mPath = folder + "\\Velanor\\Hestrel\\RI11\\ErrorLog\\" + file + mName + ".log";
    if (mPath.size() > MAX_PATH)
        mPath.resize(MAX_PATH);
}

// Runs for each line but does nothing once a file is open; after a failure the next line tries
// again. The folder is created only when the first open fails.
void xjdLogging::OpenFile()
{
    if (mFile || mPath.empty())
        return;
    // The name is opened once, without following a link or waiting on a pipe (made 0600
    // when new, refused when it has a second name or another owner), and written through
    // that descriptor: a name swapped after the checks is never opened.
    auto tryOpen = [](const std::string& path) -> FILE* {
        const int checked = fvplatform::OpenLogFile(fvplatform::ToHostPath(path.c_str()).c_str(), true);
        if (checked < 0)
            return nullptr;
        return fvplatform::CrtOpenDescriptorShared(checked, "a", fvplatform::kShareDenyNone);
    };
    mFile = tryOpen(mPath);
    if (!mFile) {
        std::string folder = mPath.substr(0, mPath.rfind('\\'));
        zafCreateFolderChain(folder.c_str());
        if (!IsDirectory(fvplatform::ToHostPath(folder.c_str())))
            return;
        mFile = tryOpen(mPath);
    }
    if (!mFile) {
        std::string stem = mPath.substr(0, mPath.size() - 4);
        // Tries up to seven other names, such as "20260307_KRMO1.log" for "20260307_KRMO.log".
        // mPath follows the one that opens, so GetLogPath reports the file really in use.
        for (int i = 1; i <= 7 && !mFile; ++i) {
            std::string other = stem + std::to_string(i) + ".log";
            mFile = tryOpen(other);
            if (mFile)
                mPath = other;
        }
    }
    if (mFile)
        fvplatform::CrtSeek(mFile, 0, SEEK_END);
}

// The source is registered at the first need and kept until EndSession. If that fails, the message
// is dropped.
void xjdLogging::ToEventLog(const char* message)
{
    if (!mEventSource)
        mEventSource = RegisterEventSourceA(nullptr, "Hestrel");
    if (!mEventSource)
        return;
    LPCSTR strings[1] = {message};
    ReportEventA(mEventSource, EVENTLOG_WARNING_TYPE, 0, kEventId, nullptr, 1, 0, strings, nullptr);
}

void xjdLogging::WriteLine(const char* message)
{
    std::lock_guard<std::recursive_mutex> hold(mLock);
    if (!mEnabled)
        return;
    OpenFile();
    // Takes at most kMaxMessage characters; null becomes an empty line.
    std::string text(message ? message : "", 0, kMaxMessage);
    // Masked before either output is chosen, so the event log gets masked text too.
    fvplatform::MaskDigitRuns(text.data(), text.size());
    // One call, one line: a quoted name cannot start a line of its own.
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d:%03d  ", now.wHour, now.wMinute, now.wSecond,
                  now.wMilliseconds);
    std::string line = stamp + text + "\n";
    if (mFile) {
        struct stat st;
        // Measured before writing, so the last line may pass the limit: at 511999 bytes a line is
        // still written, at 512000 it goes to the event log.
        bool room = ::fstat(fileno(mFile), &st) == 0 && st.st_size < kMaxFileSize;
        if (room && fvplatform::CrtWrite(line.data(), 1, line.size(), mFile) == line.size() && fvplatform::CrtFlush(mFile) == 0)
            return;
    }
    ToEventLog(text.c_str());
}

void xjdLogging::GiveUp()
{
    std::lock_guard<std::recursive_mutex> hold(mLock);
    // Cleared first so that EndSession skips its closing line, which would need memory again.
    mEnabled = false;
    EndSession();
}

void xjdLogging::EndSession()
{
    if (mFile) {
        if (mEnabled)
            WriteLine("======== Logging Session Finished ========");
        fvplatform::CrtClose(mFile);
        mFile = nullptr;
    }
    if (mEventSource) {
        DeregisterEventSource(mEventSource);
        mEventSource = nullptr;
    }
}

BOOL xjdLogging::CreateArchive(std::string& out)
{
    out.clear();
    std::string path;
    GetLogPath(path);
    size_t slash = path.rfind('\\');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    // The zip goes one folder up, so that it doesn't become part of a later archive.
    size_t up = folder.rfind('\\');
    std::string parent = up == std::string::npos ? std::string() : folder.substr(0, up + 1);
    std::string hostFolder = fvplatform::ToHostPath(folder.c_str());
    if (folder.empty() || parent.empty() || !IsDirectory(hostFolder)) {
        out = path;
        return FALSE;
    }
    char temp[MAX_PATH + 1] = {};
    // This creates an empty file, which reserves the name. The zip takes the same stem, and the
    // reserved file is deleted afterwards whether packing worked or not.
    if (GetTempFileNameA(parent.c_str(), "gvk", 0, temp) == 0) {
        out = path;
        return FALSE;
    }
    std::string tempPath = temp;
    std::string zipPath = tempPath.substr(0, tempPath.rfind('.')) + ".zip";
    std::string hostTemp = fvplatform::ToHostPath(tempPath.c_str());
    bool ok = zafWriteZipOfFolder(hostFolder, fvplatform::ToHostPath(zipPath.c_str()));
    ::unlink(hostTemp.c_str());
    if (!ok) {
        out = path;
        return FALSE;
    }
    out = zipPath;
    return TRUE;
}

void xjdLogPrintf(const char* format, ...)
{
    xjdLogging* log = xjdLogging::GetInstance();
    // Tested before formatting, so a switched-off log costs no buffer.
    if (!log || !format || !log->IsEnabled())
        return;
    try {
        std::vector<char> buffer(xjdLogging::kMaxMessage + 1);
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
        va_end(arguments);
        log->WriteLine(buffer.data());
    } catch (const std::bad_alloc&) {
        // Also reached when WriteLine itself runs out of memory.
        log->GiveUp();
    }
}

void GetSysErrMessage(DWORD code, char* buffer, size_t size, const char* place)
{
    if (!buffer || !place || size < 128)
        return;
    // For code 5 the prefix is "(Error:5) ", so n is 10 and the system's text starts at buffer +
    // 10.
    int n = std::snprintf(buffer, size, "(Error:%ld) ", static_cast<long>(code));
    if (n < 0 || static_cast<size_t>(n) >= size)
        return;
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code, 0x400, buffer + n, static_cast<DWORD>(size - n),
                   nullptr);
    xjdLogPrintf("GetSysErrMessage @%s : %s", place, buffer);
}
