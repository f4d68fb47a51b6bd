// The tax-knowledge logging functions, each level written and asked through the logger.

#include "Src/High/QKN/Logging/qknLogging.h"

#include "Interface/ILogger.h"
#include "Src/Low/P/Primary/pMaskText.h"
#include "System/src/ApiBus.h"

namespace {

namespace Vmo = Velanor::Osk::Vmo;
using ILogger = Vmo::Logging::ILogger;

ILogger* Logger()
{
    return Vmo::ApiBus::TryResolve<ILogger>(std::string());
}

// The member pointer selects the level, so the six Log functions share one route: find the logger,
// mask the message, wrap it and call. A new level must go through here as well, or its text would
// reach the logger unmasked. Only the message is masked; the domain is passed as given.
void Write(void (ILogger::*entry)(const Vmo::GenericValue&, const std::string&), const std::string& message,
           const std::string& domain)
{
    // Masking happens inside the null test, so without a logger the message is dropped with no
    // further work.
    if (ILogger* logger = Logger())
        (logger->*entry)(Vmo::GenericValue(zpMaskedText(message)), domain);
}

// The logger is looked up here separately from any Write() that follows, so a yes does not
// guarantee that a logger is still registered by then. Write() therefore makes its own null test.
bool Ask(bool (ILogger::*question)(const std::string&) const, const std::string& domain)
{
    const ILogger* logger = Logger();
    return logger != nullptr && (logger->*question)(domain);
}

} // namespace

namespace qknLogging {

void LogTrace(const std::string& message, const std::string& domain) { Write(&ILogger::Trace, message, domain); }
void LogDebug(const std::string& message, const std::string& domain) { Write(&ILogger::Debug, message, domain); }
void LogInfo(const std::string& message, const std::string& domain) { Write(&ILogger::Info, message, domain); }
void LogWarn(const std::string& message, const std::string& domain) { Write(&ILogger::Warn, message, domain); }
void LogError(const std::string& message, const std::string& domain) { Write(&ILogger::Error, message, domain); }
void LogFatal(const std::string& message, const std::string& domain) { Write(&ILogger::Fatal, message, domain); }

bool IsTraceEnabled(const std::string& domain) { return Ask(&ILogger::IsTraceEnabled, domain); }
bool IsDebugEnabled(const std::string& domain) { return Ask(&ILogger::IsDebugEnabled, domain); }
bool IsInfoEnabled(const std::string& domain) { return Ask(&ILogger::IsInfoEnabled, domain); }
bool IsWarnEnabled(const std::string& domain) { return Ask(&ILogger::IsWarnEnabled, domain); }
bool IsErrorEnabled(const std::string& domain) { return Ask(&ILogger::IsErrorEnabled, domain); }
bool IsFatalEnabled(const std::string& domain) { return Ask(&ILogger::IsFatalEnabled, domain); }

} // namespace qknLogging
