// The receiver of an asynchronous result. Whoever is handed a handler owns it
// and deletes it when done; exactly one of the three operations is meant to
// be called.
#pragma once

#include <exception>

#include "System/src/ComponentFrameworkException.h"

namespace Velanor { namespace Osk { namespace Vmo {

template <typename T>
class IResultHandler {
public:
    virtual ~IResultHandler() = default;
    virtual void OnResult(const T& result) = 0;
    virtual void OnComponentException(const ComponentFrameworkException& exception) = 0;
    virtual void OnException(const std::exception& exception) = 0;
};

}}} // namespace Velanor::Osk::Vmo
