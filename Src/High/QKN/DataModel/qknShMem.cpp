// The shared-memory settings read and the manager made from them.

#include "Src/High/QKN/DataModel/qknShMem.h"

#include <sstream>
#include <stdexcept>

#include "Interface/IPropertyMap.h"

namespace qkn {

namespace {

// Nothing in this system places tables in shared memory.
bool SharedMemoryAvailable() noexcept { return false; }

} // namespace

SharedMemorySettings ReadSharedMemorySettings(IPropertyMap* properties)
{
    SharedMemorySettings settings;
    if (properties == nullptr)
        return settings;
    // The property is asked before availability, so the key is queried even when the second test
    // would settle the answer alone. The reads below need both to be true.
    if (!properties->GetBool("EnableSharedMemory") || !SharedMemoryAvailable())
        return settings;
    settings.enabled = true;
    std::string text;
    if (properties->GetString("SharedMemoryFilename", text))
        settings.filename = text;
    settings.size = uint32_t(properties->GetInt("SharedMemorySize"));
    text.clear();
    if (properties->GetString("SharedMemoryAddress", text) && !text.empty()) {
        // The text is read as hexadecimal, with or without a 0x prefix: "1000" gives 4096.
        std::istringstream in(text);
        in >> std::hex >> settings.address;
        // A value too large for 32 bits fails too, but leaves the largest uint32_t behind;
        // resetting it makes every failed read look like no address.
        if (in.fail())
            settings.address = 0;
    }
    return settings;
}

void* NoSharedMemoryMgr::BaseAddress()
{
    throw std::logic_error("BaseAddress should not be called unless SharedMemory is enabled");
}

std::unique_ptr<ISharedMemoryMgr> CreateSharedMemoryMgr(const SharedMemorySettings& settings)
{
    (void)settings;
    return std::make_unique<NoSharedMemoryMgr>();
}

} // namespace qkn
