// The engine's logging functions: silent without a logger, each level to its
// own entry with the domain, questions answered by the logger, digits masked.
#include "Src/High/QKN/Logging/qknLogging.h"

#include "Interface/ILogger.h"
#include "Src/QKN/CalcEngine/src/QKNConstants.h"
#include "System/src/ApiBus.h"
#include "Tests/Interface/Support/RecordingLogger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace Vmo = Velanor::Osk::Vmo;
using Vmo::GenericValue;
using Vmo::Logging::ILogger;

// Recording of lines comes from the base class; only the level questions are answered here. The
// answers depend on both level and domain, so a test can tell whether the domain really reaches
// the logger.
class FakeLogger : public fvtest::RecordingLogger {
public:
    // Enabled from the warn level up, for the data model's domain only.
    bool IsFatalEnabled(const std::string& d) const override { return d == qknLogging::IDATA_MODEL_DOMAIN; }
    bool IsErrorEnabled(const std::string& d) const override { return d == qknLogging::IDATA_MODEL_DOMAIN; }
    bool IsWarnEnabled(const std::string& d) const override { return d == qknLogging::IDATA_MODEL_DOMAIN; }
    bool IsInfoEnabled(const std::string&) const override { return false; }
    bool IsDebugEnabled(const std::string&) const override { return false; }
    bool IsTraceEnabled(const std::string&) const override { return false; }
};

// The calls run from trace up to fatal, and the expected lines in the tests rely on that order.
void LogEveryLevel(const std::string& message, const std::string& domain)
{
    qknLogging::LogTrace(message, domain);
    qknLogging::LogDebug(message, domain);
    qknLogging::LogInfo(message, domain);
    qknLogging::LogWarn(message, domain);
    qknLogging::LogError(message, domain);
    qknLogging::LogFatal(message, domain);
}

// Answers are positional, from trace at index 0 to fatal at index 5. Expected vectors must list
// them in the same order.
std::vector<bool> Questions(const std::string& domain)
{
    return {qknLogging::IsTraceEnabled(domain), qknLogging::IsDebugEnabled(domain), qknLogging::IsInfoEnabled(domain),
            qknLogging::IsWarnEnabled(domain),  qknLogging::IsErrorEnabled(domain), qknLogging::IsFatalEnabled(domain)};
}

// Scope guard that takes the registered logger off the bus and puts it back at the end, so a test
// starts without a logger and leaves the bus as it found it.
struct NoLogger {
    NoLogger() : previous(Vmo::ApiBus::Unregister<ILogger>()) {}
    ~NoLogger()
    {
        // Clears a logger the test body registered before the earlier one returns, so the test's
        // local logger does not stay on the bus.
        Vmo::ApiBus::Unregister<ILogger>();
        if (previous != nullptr)
            Vmo::ApiBus::Register<ILogger>(previous);
    }
    // Not owned. It is null when no logger was registered, and then nothing is put back.
    ILogger* previous;
};

TEST(QknLoggingTest, WithoutALoggerNothingHappensAndEveryAnswerIsNo)
{
    // The guard needs a name: an unnamed temporary would be destroyed at the end of this statement
    // and restore the logger too early.
    const NoLogger none;
    LogEveryLevel("message", qknLogging::IDATA_MODEL_DOMAIN);
    EXPECT_EQ(Questions(qknLogging::IDATA_MODEL_DOMAIN), std::vector<bool>(6, false));
}

TEST(QknLoggingTest, EachLevelReachesItsEntryMaskedAndALaterLoggerCounts)
{
    const NoLogger none;
    // Logged while the bus is empty. The expected lines below lack this message, so it is dropped
    // and not replayed, and the empty bus is not remembered once a logger is registered.
    LogEveryLevel("before", qknLogging::IDATA_MODEL_DOMAIN);
    FakeLogger logger;
    Vmo::ApiBus::Register<ILogger>(&logger);
    LogEveryLevel("ssn 123456789", qknLogging::SERVICE_BUS_DOMAIN);
    // Of the nine digits the first five become X and the last four stay: 123456789 turns into
    // XXXXX6789.
    const std::string masked = "ssn XXXXX6789";
    // The fake answers no to all level questions for this domain, yet six lines arrive. The
    // logging functions pass messages on without asking first whether the level is enabled.
    EXPECT_EQ(logger.lines, (std::vector<std::string>{
                                "TRACE QKN.ServiceBus " + masked, "DEBUG QKN.ServiceBus " + masked,
                                "INFO QKN.ServiceBus " + masked, "WARN QKN.ServiceBus " + masked,
                                "ERROR QKN.ServiceBus " + masked, "FATAL QKN.ServiceBus " + masked}));
    EXPECT_EQ(Questions(qknLogging::IDATA_MODEL_DOMAIN), (std::vector<bool>{false, false, false, true, true, true}));
    EXPECT_EQ(Questions(qknLogging::PERSISTENCE_DOMAIN), std::vector<bool>(6, false));
}

} // namespace
