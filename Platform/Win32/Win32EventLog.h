// The Windows event log calls, written as lines to a log file.
//
// The diagnostic log falls back to the event log when its own file cannot
// take a line. Here an event source is a handle naming the source, and each
// report appends one line to the event log file: time stamp, type, source,
// category, event id and the strings joined by " | ". Line breaks inside the
// strings are written as "\n" so that one report stays one line.
#pragma once

#include <string>

#include "Platform/Win32/Win32Types.h"

#define EVENTLOG_SUCCESS 0x0000u
#define EVENTLOG_ERROR_TYPE 0x0001u
#define EVENTLOG_WARNING_TYPE 0x0002u
#define EVENTLOG_INFORMATION_TYPE 0x0004u
#define EVENTLOG_AUDIT_SUCCESS 0x0008u
#define EVENTLOG_AUDIT_FAILURE 0x0010u

using PSID = void*;

HANDLE RegisterEventSourceA(LPCSTR server, LPCSTR source);
BOOL DeregisterEventSource(HANDLE eventSource);
BOOL ReportEventA(HANDLE eventSource, WORD type, WORD category, DWORD eventId, PSID user, WORD stringCount,
                  DWORD dataSize, LPCSTR* strings, LPVOID data);

namespace fvplatform {

// The file reports are appended to (created 0600, never through a symbolic
// link); the default is $FV_EVENT_LOG, else "events.log" in the user's state
// folder ($XDG_STATE_HOME/formovar, made 0700). Returns the previous path.
std::string SetEventLogPath(const std::string& path);
std::string GetEventLogPath();

} // namespace fvplatform
