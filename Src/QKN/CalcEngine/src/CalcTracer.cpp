// The whole of CalcTracer and CalcTraceEntry: one-line trace records with masked fields.

#include "Src/QKN/CalcEngine/src/CalcTracer.h"

#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/QKN/CalcEngine/src/QKNLogger.h"

namespace qkn {

namespace {

// Builds one-line trace records and sends them to the logger. A CalcTracer joins the request
// properties into a context string once, and CreateEntry gives each record that context, the
// domain and a level. The record settles in its constructor whether it is enabled; the Add methods
// then append fields parted by "; ", and Write puts context and fields together and picks the
// logger method for the level. Nothing is logged unless Write is called.
std::string MakeContext(const CalcRequestProperties& properties)
{
    std::string context;
    bool first = true;
    for (const auto& [key, value] : properties.GetEntries()) {
        if (!first)
            context += "; ";
        first = false;
        // A pair with both parts empty adds no text but keeps its separator: (A,1), ("",""), (B,2)
        // gives "A=1; ; B=2".
        if (!key.empty() || !value.empty())
            context += key + "=" + value;
    }
    return context;
}

// The backslash is escaped too, so a real line feed (written \n) stays distinct from a backslash
// followed by n (written \\n).
void AppendEscaped(std::ostringstream& out, const std::string& value)
{
    for (const char c : value) {
        switch (c) {
        case '"': out << "\\\""; break;
        case '\\': out << "\\\\"; break;
        case '\r': out << "\\r"; break;
        case '\n': out << "\\n"; break;
        default: out << c;
        }
    }
}

} // namespace

bool IsLevelEnabled(qknLogging::IQKNLogger& logger, int32_t level, const std::string& domain)
{
    switch (level) {
    case TRACE_LEVEL: return logger.IsTraceEnabled(domain);
    case DEBUG_LEVEL: return logger.IsDebugEnabled(domain);
    case INFO_LEVEL: return logger.IsInfoEnabled(domain);
    case WARN_LEVEL: return logger.IsWarnEnabled(domain);
    case ERROR_LEVEL: return logger.IsErrorEnabled(domain);
    case FATAL_LEVEL: return logger.IsFatalEnabled(domain);
    default: return false;
    }
}

// Members are initialised in the order of their declaration. mEnabled must stay declared before
// mDomain, because it reads the domain parameter that mDomain then moves from. A null logger makes
// the record disabled, which is why Write can use mLogger unchecked.
CalcTraceEntry::CalcTraceEntry(qknLogging::IQKNLogger* logger, int32_t level, std::string domain, std::string head)
    : mEnabled(logger != nullptr && IsLevelEnabled(*logger, level, domain)), mHead(std::move(head)),
      mDomain(std::move(domain)), mLogger(logger), mLevel(level)
{
}

CalcTraceEntry::CalcTraceEntry(const CalcTraceEntry& other)
    : mFields(other.mFields.str()), mEnabled(other.mEnabled), mHead(other.mHead), mDomain(other.mDomain),
      mLogger(other.mLogger), mLevel(other.mLevel)
{
    // A stream made from a string starts writing at its beginning. Without this seek the next
    // field would overwrite the copied ones, and Separate would take the record for empty.
    mFields.seekp(0, std::ios_base::end);
}

CalcTraceEntry::~CalcTraceEntry() = default;

// The write position is past zero once a field is there, so the first field gets no separator.
void CalcTraceEntry::Separate()
{
    if (mFields.tellp() > 0)
        mFields << "; ";
}

CalcTraceEntry& CalcTraceEntry::AddField(const std::string& name, int32_t index, const std::string& value)
{
    if (!mEnabled)
        return *this;
    Separate();
    mFields << name << '_' << index << '=' << value;
    return *this;
}

CalcTraceEntry& CalcTraceEntry::AddQuotedField(const std::string& name, const std::string& value)
{
    if (!mEnabled)
        return *this;
    Separate();
    mFields << name << "=\"";
    AppendEscaped(mFields, value);
    mFields << '"';
    return *this;
}

// Masking comes before escaping, so the escapes apply to the masked text. The test here repeats
// that of AddQuotedField to spare a disabled record the masking.
CalcTraceEntry& CalcTraceEntry::AddMaskedField(const std::string& name, const std::string& value,
                                               const std::string& maskType)
{
    if (!mEnabled)
        return *this;
    return AddQuotedField(name, maskType.empty() ? value : zctMaskValueText(maskType, value));
}

bool CalcTraceEntry::Write()
{
    if (!mEnabled)
        return false;
    // Context "A=1" and field Id="7" give: A=1; Id="7"; and the fields are kept, so a second Write
    // logs the same line again.
    const std::string message = mHead + "; " + mFields.str() + ";";
    switch (mLevel) {
    case TRACE_LEVEL: mLogger->LogTrace(message, mDomain); break;
    case DEBUG_LEVEL: mLogger->LogDebug(message, mDomain); break;
    case INFO_LEVEL: mLogger->LogInfo(message, mDomain); break;
    case WARN_LEVEL: mLogger->LogWarn(message, mDomain); break;
    case ERROR_LEVEL: mLogger->LogError(message, mDomain); break;
    case FATAL_LEVEL: mLogger->LogFatal(message, mDomain); break;
    default: break;
    }
    return true;
}

// The logger is not owned here and must outlive the tracer and its records.
CalcTracer::CalcTracer(qknLogging::IQKNLogger* logger, const CalcRequestProperties& properties, std::string domain)
    : mLogger(logger), mDomain(std::move(domain)), mContext(MakeContext(properties))
{
}

// mLogger stays null, so Logger() falls back to the shared pointer. Records hold a bare pointer,
// so some owner must keep the logger alive until they are written.
CalcTracer::CalcTracer(std::shared_ptr<qknLogging::IQKNLogger> logger, const CalcRequestProperties& properties,
                       std::string domain)
    : mSharedLogger(std::move(logger)), mDomain(std::move(domain)), mContext(MakeContext(properties))
{
}

CalcTracer::~CalcTracer() = default;

CalcTraceEntry CalcTracer::CreateEntry(int32_t level) const { return CalcTraceEntry(Logger(), level, mDomain, mContext); }

// Asks the logger anew on each call, whereas a record keeps the answer it got when made.
bool CalcTracer::IsEnabled(int32_t level) const
{
    qknLogging::IQKNLogger* logger = Logger();
    return logger != nullptr && IsLevelEnabled(*logger, level, mDomain);
}

} // namespace qkn
