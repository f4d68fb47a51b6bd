// Shared-memory settings of the tax-knowledge engine and the manager built from them.
//
// Large tables (the MeF element types, the mapping definitions) may be kept
// in shared memory between processes. Here they always live in the process's
// own memory: shared memory counts as enabled only in the framework's debug
// mode, which nothing switches on, and the manager is the process-local one
// whose lock and unlock do nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace qkn {

class IPropertyMap;

struct SharedMemorySettings {
    bool enableSharedMemory = false;
    std::string sharedMemoryFilename;  // the property map has no text values: stays empty
    int32_t sharedMemorySize = 0;
    int32_t sharedMemoryAddress = 0;
};

// "EnableSharedMemory", "SharedMemoryFilename", "SharedMemorySize" and
// "SharedMemoryAddress" of the map; null gives the defaults.
SharedMemorySettings ReadSharedMemorySettings(IPropertyMap* properties);

class ISharedMemoryMgr {
public:
    virtual ~ISharedMemoryMgr() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

class NoSharedMemoryMgr : public ISharedMemoryMgr {
public:
    void Lock() override {}
    void Unlock() override {}
};

// The process-local manager whatever the settings ask for (see above).
std::unique_ptr<ISharedMemoryMgr> CreateSharedMemoryMgr(const SharedMemorySettings& settings);

} // namespace qkn
