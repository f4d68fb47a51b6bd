#include "Src/High/QKN/DataModel/qknShMem.h"

#include "Interface/IPropertyMap.h"
#include "Src/Low/P/Primary/pMsgLog.h"

namespace qkn {

SharedMemorySettings ReadSharedMemorySettings(IPropertyMap* properties)
{
    SharedMemorySettings settings;
    if (properties == nullptr)
        return settings;
    settings.enableSharedMemory = properties->GetBool("EnableSharedMemory") && zpIsDebugMode();
    settings.sharedMemorySize = properties->GetInt("SharedMemorySize");
    settings.sharedMemoryAddress = properties->GetInt("SharedMemoryAddress");
    return settings;
}

std::unique_ptr<ISharedMemoryMgr> CreateSharedMemoryMgr(const SharedMemorySettings& settings)
{
    (void)settings;
    return std::make_unique<NoSharedMemoryMgr>();
}

} // namespace qkn
