// IPiiLogger: the component framework's interface for messages that carry personal data.
//
// Code handling names, tax ids or a person's amounts leaves its traces through
// this interface instead of the general logger; the registered implementation
// keeps them inside the current tax-data file. The slot order is fixed.
#pragma once

#include <cstdint>
#include <string>

namespace Velanor { namespace Osk { namespace Vmo { namespace Logging {

class IPiiLogger {
public:
    virtual ~IPiiLogger() = default;
    virtual void Log(const char* file, int32_t line, const std::string& message) = 0;
    virtual void Reset() = 0;
    virtual std::string GetLog() = 0;
};

}}}} // namespace Velanor::Osk::Vmo::Logging
