#include "System/src/TypeName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace Velanor { namespace Osk { namespace Vmo {

std::string DemangledTypeName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    // A name the runtime cannot demangle still keys consistently in its raw form.
    return status == 0 && text ? std::string(text.get()) : std::string(type.name());
}

}}} // namespace Velanor::Osk::Vmo
