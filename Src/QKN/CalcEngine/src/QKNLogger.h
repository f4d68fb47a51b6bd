// The tax-knowledge engine's logger: the engine writes through it and asks
// it, per domain, which levels it admits.
#pragma once

#include <cstdint>
#include <string>

namespace qknLogging {

// Levels 0 trace .. 5 fatal, slot for slot the framework logger's order.
class IQKNLogger {
public:
    // Virtual, so that deleting a concrete logger through an IQKNLogger pointer runs the
    // destructor of its own class; the body is defined once in the .cpp.
    virtual ~IQKNLogger();
    virtual void SetLevel(int32_t level, const std::string& domain) = 0;
    virtual void ResetLevel(const std::string& domain) = 0;
    // In each Log method the message comes first and the domain second. Both are plain strings, so
    // swapped arguments compile without complaint.
    virtual void LogFatal(const std::string& message, const std::string& domain) = 0;
    virtual void LogError(const std::string& message, const std::string& domain) = 0;
    virtual void LogWarn(const std::string& message, const std::string& domain) = 0;
    virtual void LogInfo(const std::string& message, const std::string& domain) = 0;
    virtual void LogDebug(const std::string& message, const std::string& domain) = 0;
    virtual void LogTrace(const std::string& message, const std::string& domain) = 0;
    // A Log call takes a finished string, so its cost is paid before the logger can refuse it;
    // asking the matching test first lets a caller skip building the text.
    virtual bool IsFatalEnabled(const std::string& domain) = 0;
    virtual bool IsErrorEnabled(const std::string& domain) = 0;
    virtual bool IsWarnEnabled(const std::string& domain) = 0;
    virtual bool IsInfoEnabled(const std::string& domain) = 0;
    virtual bool IsDebugEnabled(const std::string& domain) = 0;
    virtual bool IsTraceEnabled(const std::string& domain) = 0;
};

// Discards everything and admits no level.
class NoOpLogger : public IQKNLogger {
public:
    // The level is dropped, so no SetLevel call can turn on one of the tests below.
    void SetLevel(int32_t, const std::string&) override {}
    void ResetLevel(const std::string&) override {}
    void LogFatal(const std::string&, const std::string&) override {}
    void LogError(const std::string&, const std::string&) override {}
    void LogWarn(const std::string&, const std::string&) override {}
    void LogInfo(const std::string&, const std::string&) override {}
    void LogDebug(const std::string&, const std::string&) override {}
    void LogTrace(const std::string&, const std::string&) override {}
    // Even fatal is refused: code that logs only behind these tests never builds a message with
    // this logger.
    bool IsFatalEnabled(const std::string&) override { return false; }
    bool IsErrorEnabled(const std::string&) override { return false; }
    bool IsWarnEnabled(const std::string&) override { return false; }
    bool IsInfoEnabled(const std::string&) override { return false; }
    bool IsDebugEnabled(const std::string&) override { return false; }
    bool IsTraceEnabled(const std::string&) override { return false; }
};

} // namespace qknLogging
