#include "App/Payroll/VKREntity.h"

#include <cstring>

#include "App/Payroll/QsfApp.h"
#include "App/Payroll/QsfGuard.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"

VKREntity::VKREntity(zpError& rError)
{
    zQsfApp* app = zQsfGetApp();
    zccEntityList* list = app != nullptr ? app->GetEntityList() : nullptr;
    if (list == nullptr) {
        rError = zpError(kQsfErrMissingObject);
        return;
    }
    zpError made(0);
    auto* entity = new zccEntity(made, list, nullptr);
    if (made.IsError()) {
        delete entity;
        rError = made;
        return;
    }
    mEntity = entity;
    mOwnsEntity = true;
}

VKREntity::VKREntity(zccEntity* entity) : mEntity(entity) {}

VKREntity::~VKREntity()
{
    if (mOwnsEntity)
        delete mEntity;
}

void* VKREntity::QueryInterface(const char* name)
{
    if (name != nullptr && (std::strcmp(name, "IVKREntity") == 0 || std::strcmp(name, "IFormovarExtensible") == 0)) {
        AddRef();
        return static_cast<IVKREntity*>(this);
    }
    return nullptr;
}

void VKREntity::AddRef() { ++mReferences; }

void VKREntity::Release()
{
    if (mReferences == 0)
        return;
    if (--mReferences == 0)
        delete this;
}

// The entity's memory image, its form sets and their forms come with the
// host's form-set objects; until then each reports that it is not possible.
void VKREntity::SaveToMemory(uint32_t* rError, void** data, uint32_t* size)
{
    if (data != nullptr)
        *data = nullptr;
    if (size != nullptr)
        *size = 0;
    if (rError != nullptr)
        *rError = kQsfErrNotPossible;
}

void VKREntity::LoadFromMemory(uint32_t* rError, const void*, uint32_t)
{
    if (rError != nullptr)
        *rError = kQsfErrNotPossible;
}

IVKRFormSet* VKREntity::GetFormSet(uint32_t* rError, const char*)
{
    if (rError != nullptr)
        *rError = kQsfErrNotPossible;
    return nullptr;
}

IVKRFormSet* VKREntity::AddFormSet(uint32_t* rError, const char*)
{
    if (rError != nullptr)
        *rError = kQsfErrNotPossible;
    return nullptr;
}
