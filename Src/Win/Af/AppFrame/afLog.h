// The diagnostic log: time-stamped support lines in one file per day, under
// the user's application-data folder, with the event log as the fallback.
//
// Off until SetEnabled switches it on. Files are the user's own (0600 in
// folders made 0700) and every line is masked before it is written.
#pragma once
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include "Platform/Win32/Win32Types.h"

class xjdLogging {
public:
    static constexpr long kMaxFileSize = 512000;
    static constexpr size_t kMaxMessage = 8192;
    static constexpr DWORD kEventId = 2006001;

    static xjdLogging* GetInstance();
    static void DestroyInstance();

    virtual ~xjdLogging();

    void SetEnabled(bool enable, const char* name);
    bool IsEnabled();
    void GetLogPath(std::string& path);
    void Lock() { mLock.lock(); }
    void Unlock() { mLock.unlock(); }
    // TRUE and the zip's path when the log folder was packed; FALSE and the log
    // file's path otherwise.
    BOOL CreateArchive(std::string& path);

    // One line under the lock (used by xjdLogPrintf).
    void WriteLine(const char* message);
    // No memory for a line: the session ends without a word and logging goes off.
    void GiveUp();

private:
    xjdLogging() = default;
    void BuildPath(const char* name);
    void OpenFile();
    void EndSession();
    void ToEventLog(const char* message);

    std::recursive_mutex mLock;
    FILE* mFile = nullptr;
    std::string mName = "xjd";
    std::string mPath;
    HANDLE mEventSource = nullptr;
    bool mEnabled = false;
};

void xjdLogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "(Error:%ld) " and the system's text for code into buffer (size at least 128),
// then the line "GetSysErrMessage @place : buffer" to the log.
void GetSysErrMessage(DWORD code, char* buffer, size_t size, const char* place);
// Packs the regular files of folder into a new zip at zipPath (created
// exclusively, 0600); false when anything fails (no half file stays).
bool zafWriteZipOfFolder(const std::string& hostFolder, const std::string& hostZipPath);
