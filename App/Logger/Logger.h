// The logging library of the payroll layer: error and checkpoint lines of the
// PDF road, time-stamped, one file per day in the log folder.
//
// Both functions take a printf format that the compiler checks. Callers pass
// finished text through "%s": text from outside (an exception's message, a
// file name) is never used as a format. Lines name classes, operations, ids
// and codes, never a field value. Tests install a sink that captures the lines
// instead of writing them.
#pragma once

#include <functional>
#include <string>

void LogErrorMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogCheckpointMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace fvlog {

// Receives each finished line (without time stamp or line end) in place of the file.
using LogSink = std::function<void(const std::string& line)>;
// Installs the sink (empty: back to the file); returns the previous one.
LogSink SetLogSink(LogSink sink);

// The log folder, a framework path; empty: lines are dropped. The folder is
// made 0700 on the first line, each day's file 0600.
void SetLogFolder(const std::string& folder);
std::string GetLogFolder();

// The file the lines of the given day go to ("WRV_YYYYMMDD.log"), a host path.
std::string LogFileFor(int year, int month, int day);

} // namespace fvlog
