// The destructor of the engine's logger interface.

#include "Src/QKN/CalcEngine/src/QKNLogger.h"

namespace qknLogging {

IQKNLogger::~IQKNLogger() = default;

} // namespace qknLogging
