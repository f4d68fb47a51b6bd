// ILogger: the component framework's logging interface.
//
// Components log through whatever logger is registered, without knowing who
// shows the messages. A message is a generic value (usually built from a text)
// logged at one of six levels for a logging domain, a free text such as
// "QKN.ServiceBus"; the logger keeps a minimum level per domain. The slot
// order below is fixed: bridges of other engines map their slots onto it.
#pragma once

#include <string>

#include "System/src/GenericValue.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace Logging {

class ILogger {
public:
    virtual ~ILogger();

    // level: 0 trace, 1 debug, 2 info, 3 warn, 4 error, 5 fatal.
    virtual void SetLevel(int level, const std::string& domain = std::string()) = 0;
    virtual void ResetLevel(const std::string& domain = std::string()) = 0;

    virtual void Fatal(const GenericValue& message, const std::string& domain = std::string()) = 0;
    virtual void Error(const GenericValue& message, const std::string& domain = std::string()) = 0;
    virtual void Warn(const GenericValue& message, const std::string& domain = std::string()) = 0;
    virtual void Info(const GenericValue& message, const std::string& domain = std::string()) = 0;
    virtual void Debug(const GenericValue& message, const std::string& domain = std::string()) = 0;
    virtual void Trace(const GenericValue& message, const std::string& domain = std::string()) = 0;

    virtual bool IsFatalEnabled(const std::string& domain = std::string()) const = 0;
    virtual bool IsErrorEnabled(const std::string& domain = std::string()) const = 0;
    virtual bool IsWarnEnabled(const std::string& domain = std::string()) const = 0;
    virtual bool IsInfoEnabled(const std::string& domain = std::string()) const = 0;
    virtual bool IsDebugEnabled(const std::string& domain = std::string()) const = 0;
    virtual bool IsTraceEnabled(const std::string& domain = std::string()) const = 0;
};

}}}} // namespace Velanor::Osk::Vmo::Logging
