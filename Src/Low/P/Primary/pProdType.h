// The process-wide product type (one for the process or one per entity) and the product attribute registry.
//
// The form engine switches the per-entity mode and stores types; the other
// subsystems read the current type. In per-entity mode the type is kept per
// entity name, the entity being the current one of an entity source (the
// entity list). The attribute registry maps product attribute names (stored
// in upper case) to 16-bit ids for the calc-code interpreter and the interview
// evaluator. Both registries are unguarded: they are used on the host's
// user-interface thread only.
#pragma once

#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

#include <cstdint>
#include <map>
#include <string>

// What the product type needs of the entity list: the name of its current
// entity (false when there is none).
class zptEntityNameSource {
public:
    virtual ~zptEntityNameSource();
    virtual bool GetCurrentEntityName(zpString& name) const = 0;
};

class zptProductTypeAccess {
public:
    // Constructed on first use: mode off, no source, default type 0.
    static zptProductTypeAccess& Instance();
    virtual ~zptProductTypeAccess();

    // Returns the previous mode. The source is not owned.
    bool SetPerEntityMode(bool perEntity, const zptEntityNameSource* entitySource);
    // Per entity: the current entity's type, 0 when none is stored or no
    // entity is current.
    uint16_t GetProductType() const;
    // Per entity: stored for the current entity (nothing without one).
    void SetProductType(uint16_t type);

private:
    zptProductTypeAccess() = default;
    zptProductTypeAccess(const zptProductTypeAccess&) = delete;
    zptProductTypeAccess& operator=(const zptProductTypeAccess&) = delete;

    uint8_t mPerEntity = 0;
    const zptEntityNameSource* mEntitySource = nullptr;
    uint16_t mDefaultType = 0;
    std::map<std::string, uint16_t> mTypesByEntity;
};

class zProductAttributeMap : public zpBase {
public:
    // The name is kept in upper case; string errors go to rError.
    zProductAttributeMap(zpError& rError, uint16_t id, const char* name);
    ~zProductAttributeMap() override;

    uint16_t GetId() const noexcept { return mId; }
    const zpString& GetName() const noexcept { return mName; }

private:
    uint16_t mId;
    zpString mName;
};

// Adds (replacing an entry of the same name) in name order.
void AddProductAttribute(zpError& rError, uint16_t id, const char* name);
// The id, 0 when absent; the name is compared as given (so in upper case).
uint16_t LookupProductAttribute(const char* name);
bool RemoveProductAttribute(const char* name);
void DeleteAllProductAttributes();

// The registry's order: the entries' names as by strcmp.
int16_t CompareAttributeEntries(const void* element, const void* key, uintptr_t context);
// An entry's name against a text key.
int16_t CompareAttributeName(const void* element, const void* key, uintptr_t context);
// The registry itself (an object list of zProductAttributeMap sorted by name).
zpArrayList& zProductAttributeRegistry();
