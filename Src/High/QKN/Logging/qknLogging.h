// qknLogging: the tax-knowledge engine's free logging functions (the information level so far).
//
// Code outside the component framework logs to whatever general logger is
// registered on the API bus under the empty name, by logging domain, and does
// nothing when none is registered.
#pragma once

#include <string>

namespace qknLogging {

// Whether a logger is registered and its information level is enabled for the domain.
bool IsInfoEnabled(const std::string& domain);
// The message to the registered logger's information entry.
void LogInfo(const std::string& message, const std::string& domain);

} // namespace qknLogging
