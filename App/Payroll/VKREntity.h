// VKREntity: the host's handle on one entity of the engine's entity list.
//
// The host creates it with CreateVKREntity and works on payroll data through
// it without opening the viewer. It follows the boundary's rules: interface
// query by exact name, a plain reference count, rError first.
#pragma once

#include <cstdint>

#include "App/FormovarHost.h"
#include "App/Payroll/VKRLive.h"
#include "Src/Low/P/Primary/pError.h"

class zccEntity;

inline constexpr Error_t_t kQsfErrMissingObject = 103;
// The first block of the buffer an entity is stored into.
inline constexpr uint32_t kQsfEntityBufferBlock = 65536;

class VKREntity : public IVKREntity, private VKRLive {
public:
    // Creates a new entity in the application's entity list (103 before the
    // framework runs); the wrapper owns it.
    explicit VKREntity(zpError& rError);
    // Wraps an entity that stays its owner's.
    explicit VKREntity(zccEntity* entity);
    VKREntity(const VKREntity&) = delete;
    VKREntity& operator=(const VKREntity&) = delete;

    void* QueryInterface(const char* name) override;
    void AddRef() override;
    void Release() override;

    // *data receives a malloc'ed block (free it); null on failure.
    void SaveToMemory(uint32_t* rError, void** data, uint32_t* size) override;
    // Reads the host's bytes in place through a memory stream (the entity
    // keeps its own copy of them); an empty block is the loader's error.
    void LoadFromMemory(uint32_t* rError, const void* data, uint32_t size) override;
    IVKRFormSet* GetFormSet(uint32_t* rError, const char* formSetId) override;
    IVKRFormSet* AddFormSet(uint32_t* rError, const char* formSetId) override;

    virtual ~VKREntity();

    zccEntity* GetEntity() const noexcept { return mEntity; }
    uint32_t GetReferenceCount() const noexcept { return mReferences; }

    // The same steps, raising the framework's error.
    void Save(void*& data, uint32_t& size);
    void Load(const void* data, uint32_t size);

private:
    void ObjectGone() override { mEntity = nullptr; }

    zccEntity* mEntity = nullptr;
    uint32_t mReferences = 0;
    bool mOwnsEntity = false;
};
