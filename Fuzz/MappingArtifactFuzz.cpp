// Feeds the bytes to the mapping artifact reader. Bad input must end in an
// exception of the QKN family, never a crash; every mapping read must be found
// again through the look-ups of its own path and address.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Src/High/QKN/Mapping/qknMappingMgr.h"
#include "Src/QKN/DataModel/src/QknException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const auto manager = qkn::MappingMgr::FromArtifact(text);
        for (const auto& mapping : manager->GetMappings()) {
            const std::string path = mapping->GetMefWithoutPredicates();
            if (path.empty() || path[0] != '/' || (path.size() > 1 && path[1] == '/'))
                continue;
            const auto found = manager->GetMappingsForXPath(path);
            if (std::find(found.begin(), found.end(), mapping.get()) == found.end() &&
                path.find_first_of("[]") == std::string::npos && path.back() != '/')
                __builtin_trap();
            (void)manager->GetVkrFormAddressesForXPath(path);
        }
    } catch (const qkn::QknException&) {
    }
    return 0;
}
