// Shared-memory settings of the tax-knowledge engine and the manager built from them.
//
// Large tables (the MeF element types, the mapping definitions, the calc
// engine) are built under a shared-memory manager, which could place them in
// memory shared between processes. Here sharing is never available: the
// settings always come back off, whatever a property map answers, and the
// manager is the process-local one, so every process builds its own tables
// and no file name or fixed address is ever used.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace qkn {

class IPropertyMap;

struct SharedMemorySettings {
    bool enabled = false;
    std::string filename;
    uint32_t size = 0;
    uint32_t address = 0;
};

// Defaults without a map; "EnableSharedMemory" is the one key asked while
// sharing is unavailable, and the others ("SharedMemoryFilename",
// "SharedMemorySize", "SharedMemoryAddress") only when it is on.
SharedMemorySettings ReadSharedMemorySettings(IPropertyMap* properties);

class ISharedMemoryMgr {
public:
    virtual ~ISharedMemoryMgr() = default;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void EndInitialization() = 0;
    // True when this process builds the shared content itself.
    virtual bool MustInitialize() = 0;
    // The content another process built.
    virtual void* BaseAddress() = 0;
};

class NoSharedMemoryMgr : public ISharedMemoryMgr {
public:
    void BeginUpdate() override {}
    void EndUpdate() override {}
    void EndInitialization() override {}
    bool MustInitialize() override { return true; }
    // std::logic_error: nothing is shared.
    void* BaseAddress() override;
};

// The process-local manager whatever the settings ask for.
std::unique_ptr<ISharedMemoryMgr> CreateSharedMemoryMgr(const SharedMemorySettings& settings);

} // namespace qkn
