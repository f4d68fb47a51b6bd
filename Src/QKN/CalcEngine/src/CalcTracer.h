// One-line trace records of engine calls, written through the engine's
// logger as "context; name=value; ...;". A record decides once, when it is
// made, whether the logger admits its level for the domain; a disabled
// record does no formatting at all, so trace calls can stay on hot paths.
#pragma once

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace qknLogging {
class IQKNLogger;
}

namespace qkn {

// Levels 0 trace .. 5 fatal.
enum CalcTraceLevel : int32_t {
    TRACE_LEVEL = 0,
    DEBUG_LEVEL = 1,
    INFO_LEVEL = 2,
    WARN_LEVEL = 3,
    ERROR_LEVEL = 4,
    FATAL_LEVEL = 5,
};

// A request's (name, value) properties, in the order given.
class CalcRequestProperties {
public:
    using Entries = std::vector<std::pair<std::string, std::string>>;

    CalcRequestProperties() = default;
    explicit CalcRequestProperties(Entries entries) : mEntries(std::move(entries)) {}

    void Add(const std::string& name, const std::string& value) { mEntries.emplace_back(name, value); }
    const Entries& GetEntries() const noexcept { return mEntries; }

private:
    Entries mEntries;
};

// Whether the logger admits the level for the domain; false for other levels.
bool IsLevelEnabled(qknLogging::IQKNLogger& logger, int32_t level, const std::string& domain);

class CalcTraceEntry {
public:
    CalcTraceEntry(qknLogging::IQKNLogger* logger, int32_t level, std::string domain, std::string head);
    CalcTraceEntry(const CalcTraceEntry& other);
    CalcTraceEntry& operator=(const CalcTraceEntry&) = delete;
    ~CalcTraceEntry();

    // name_index=value.
    CalcTraceEntry& AddField(const std::string& name, int32_t index, const std::string& value);
    // name="value", with '"', '\\', CR and LF escaped so a value cannot forge fields or records.
    CalcTraceEntry& AddQuotedField(const std::string& name, const std::string& value);
    // As AddQuotedField, the value first masked as printing masks a field of
    // that mask type (no masking for an empty type).
    CalcTraceEntry& AddMaskedField(const std::string& name, const std::string& value, const std::string& maskType);
    // False, and nothing written, for a disabled record.
    bool Write();

    bool IsEnabled() const noexcept { return mEnabled; }

private:
    void Separate();

    std::ostringstream mFields;
    bool mEnabled;
    std::string mHead;
    std::string mDomain;
    qknLogging::IQKNLogger* mLogger;
    int32_t mLevel;
};

class CalcTracer {
public:
    CalcTracer(qknLogging::IQKNLogger* logger, const CalcRequestProperties& properties, std::string domain);
    // Shares ownership of the logger.
    CalcTracer(std::shared_ptr<qknLogging::IQKNLogger> logger, const CalcRequestProperties& properties,
               std::string domain);
    CalcTracer(const CalcTracer&) = default;
    CalcTracer& operator=(const CalcTracer&) = default;
    ~CalcTracer();

    CalcTraceEntry CreateEntry(int32_t level) const;
    bool IsEnabled(int32_t level) const;
    const std::string& GetContext() const noexcept { return mContext; }

private:
    qknLogging::IQKNLogger* Logger() const { return mLogger != nullptr ? mLogger : mSharedLogger.get(); }

    std::shared_ptr<qknLogging::IQKNLogger> mSharedLogger;
    qknLogging::IQKNLogger* mLogger = nullptr;
    std::string mDomain;
    std::string mContext;
};

} // namespace qkn
