// qknLogging: the tax-knowledge engine's free logging functions.
//
// Code outside the component framework logs to whatever general logger is
// registered on the API bus under the empty name, by logging domain and level,
// and does nothing when none is registered. The logger is looked up on every
// call, so one registered later takes effect at once; the logger, not these
// functions, decides whether a level is shown. Every message passes through
// the digit-run mask first. Build an expensive message only when the level's
// question says it will be shown.
#pragma once

#include <string>

namespace qknLogging {

void LogTrace(const std::string& message, const std::string& domain);
void LogDebug(const std::string& message, const std::string& domain);
void LogInfo(const std::string& message, const std::string& domain);
void LogWarn(const std::string& message, const std::string& domain);
void LogError(const std::string& message, const std::string& domain);
void LogFatal(const std::string& message, const std::string& domain);

// False when no logger is registered.
bool IsTraceEnabled(const std::string& domain);
bool IsDebugEnabled(const std::string& domain);
bool IsInfoEnabled(const std::string& domain);
bool IsWarnEnabled(const std::string& domain);
bool IsErrorEnabled(const std::string& domain);
bool IsFatalEnabled(const std::string& domain);

} // namespace qknLogging
