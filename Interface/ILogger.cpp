// ILogger's destructor, the one out-of-line member of the logging interface.

#include "Interface/ILogger.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace Logging {

ILogger::~ILogger() = default;

}}}} // namespace Velanor::Osk::Vmo::Logging
