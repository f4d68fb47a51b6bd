#include "Src/High/QKN/Logging/qknLogging.h"

#include "Interface/ILogger.h"
#include "System/src/ApiBus.h"

namespace {

namespace Vmo = Velanor::Osk::Vmo;

Vmo::Logging::ILogger* Logger()
{
    return Vmo::ApiBus::TryResolve<Vmo::Logging::ILogger>(std::string());
}

} // namespace

namespace qknLogging {

bool IsInfoEnabled(const std::string& domain)
{
    Vmo::Logging::ILogger* logger = Logger();
    return logger != nullptr && logger->IsInfoEnabled(domain);
}

void LogInfo(const std::string& message, const std::string& domain)
{
    if (Vmo::Logging::ILogger* logger = Logger())
        logger->Info(message, domain);
}

} // namespace qknLogging
