// A logger for tests that keeps each message as one line, "LEVEL domain
// message", with every level enabled. Tests narrow the Is*Enabled answers
// or the line's form by overriding.
#pragma once

#include "Interface/ILogger.h"

#include <string>
#include <vector>

namespace fvtest {

// The six level methods do nothing but pass their level name to Record, so overriding that one
// method changes the form of each line.
class RecordingLogger : public Velanor::Osk::Vmo::Logging::ILogger {
public:
    using GenericValue = Velanor::Osk::Vmo::GenericValue;

    // Level changes are ignored, so code under test cannot silence the recording.
    void SetLevel(int, const std::string&) override {}
    void ResetLevel(const std::string&) override {}
    void Fatal(const GenericValue& m, const std::string& d) override { Record("FATAL", m, d); }
    void Error(const GenericValue& m, const std::string& d) override { Record("ERROR", m, d); }
    void Warn(const GenericValue& m, const std::string& d) override { Record("WARN", m, d); }
    void Info(const GenericValue& m, const std::string& d) override { Record("INFO", m, d); }
    void Debug(const GenericValue& m, const std::string& d) override { Record("DEBUG", m, d); }
    void Trace(const GenericValue& m, const std::string& d) override { Record("TRACE", m, d); }
    // Record does not consult these answers. Overriding one to false affects only callers that ask
    // before logging; a direct call is still kept.
    bool IsFatalEnabled(const std::string&) const override { return true; }
    bool IsErrorEnabled(const std::string&) const override { return true; }
    bool IsWarnEnabled(const std::string&) const override { return true; }
    bool IsInfoEnabled(const std::string&) const override { return true; }
    bool IsDebugEnabled(const std::string&) const override { return true; }
    bool IsTraceEnabled(const std::string&) const override { return true; }

    // Warn with message "late" in domain "calc" gives "WARN calc late".
    virtual void Record(const char* level, const GenericValue& m, const std::string& d)
    {
        lines.push_back(std::string(level) + " " + d + " " + m.ToString());
    }

    // Lines stand in call order and are not cleared here. There is no lock, so log from one thread
    // at a time.
    std::vector<std::string> lines;
};

}  // namespace fvtest
