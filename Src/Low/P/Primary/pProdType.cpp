// The product type access and the product attribute registry.

#include "Src/Low/P/Primary/pProdType.h"

#include <cstring>
#include <new>

// Two process-wide stores live here, each built as a function-local static on first use. The
// product type is a single value or, in per-entity mode, a map entry chosen by the name the entity
// source reports at the moment of the call. The attribute registry is a list of entries ordered by
// upper-case name: adding first removes a namesake and sorts the list if it is not flagged as
// sorted, and lookup uses a binary search only while that flag is set.
zptEntityNameSource::~zptEntityNameSource() = default;

zptProductTypeAccess& zptProductTypeAccess::Instance()
{
    static zptProductTypeAccess instance;
    return instance;
}

zptProductTypeAccess::~zptProductTypeAccess() = default;

// The source is kept as a bare pointer, so it must stay valid while the mode is on. Types stored
// earlier survive a switch, because the map and the default type are both left as they were.
bool zptProductTypeAccess::SetPerEntityMode(bool perEntity, const zptEntityNameSource* entitySource)
{
    const bool previous = mPerEntity != 0;
    mPerEntity = perEntity ? 1 : 0;
    mEntitySource = entitySource;
    return previous;
}

uint16_t zptProductTypeAccess::GetProductType() const
{
    if (!mPerEntity)
        return mDefaultType;
    zpString name;
    if (mEntitySource == nullptr || !mEntitySource->GetCurrentEntityName(name))
        return 0;
    // Uses find rather than the index operator, so that asking about an entity adds no entry for
    // it.
    const auto it = mTypesByEntity.find(std::string(name.GetText(), name.GetLength()));
    return it != mTypesByEntity.end() ? it->second : 0;
}

void zptProductTypeAccess::SetProductType(uint16_t type)
{
    if (!mPerEntity) {
        mDefaultType = type;
        return;
    }
    zpString name;
    if (mEntitySource == nullptr || !mEntitySource->GetCurrentEntityName(name))
        return;
    mTypesByEntity[std::string(name.GetText(), name.GetLength())] = type;
}

zProductAttributeMap::zProductAttributeMap(zpError& rError, uint16_t id, const char* name) : mId(id)
{
    if (rError.IsError())
        return;
    rError = mName.Assign(name != nullptr ? name : "");
    if (rError.IsOK())
        rError = mName.MakeUpper();
}

zProductAttributeMap::~zProductAttributeMap() = default;

int16_t CompareAttributeEntries(const void* element, const void* key, uintptr_t)
{
    const auto* a = static_cast<const zProductAttributeMap*>(element);
    const auto* b = static_cast<const zProductAttributeMap*>(key);
    // The result is reduced to its sign before it is narrowed, since strcmp may return any int and
    // a value such as 65536 would become 0 in 16 bits and read as equal.
    const int r = std::strcmp(a->GetName().GetText(), b->GetName().GetText());
    return static_cast<int16_t>(r < 0 ? -1 : r > 0 ? 1 : 0);
}

int16_t CompareAttributeName(const void* element, const void* key, uintptr_t)
{
    const auto* a = static_cast<const zProductAttributeMap*>(element);
    const int r = std::strcmp(a->GetName().GetText(), static_cast<const char*>(key));
    return static_cast<int16_t>(r < 0 ? -1 : r > 0 ? 1 : 0);
}

zpArrayList& zProductAttributeRegistry()
{
    static zpArrayList registry(true, 0, 4, &CompareAttributeEntries);
    return registry;
}

bool RemoveProductAttribute(const char* name)
{
    if (name == nullptr)
        return false;
    zpArrayList& registry = zProductAttributeRegistry();
    // A linear walk: the registry may not be sorted yet.
    for (uint16_t i = 0; i < registry.GetCount(); ++i) {
        if (CompareAttributeName(registry.GetAt(i), name, 0) == 0) {
            // Once out of the list the entry has no other owner, so it is freed here.
            delete static_cast<zProductAttributeMap*>(registry.RemoveAt(i));
            return true;
        }
    }
    return false;
}

void AddProductAttribute(zpError& rError, uint16_t id, const char* name)
{
    if (rError.IsError())
        return;
    zpError error(0);
    auto* entry = new (std::nothrow) zProductAttributeMap(error, id, name);
    if (entry == nullptr) {
        rError = 3;
        return;
    }
    if (error.IsError()) {
        delete entry;
        rError = error;
        return;
    }
    // Searches by the entry's own name, which is already in upper case, so adding "abc" replaces a
    // stored "ABC".
    RemoveProductAttribute(entry->GetName().GetText());
    zpArrayList& registry = zProductAttributeRegistry();
    error = registry.Add(entry);
    if (error.IsError()) {
        // The list did not take the entry, so it is still ours to free.
        delete entry;
        rError = error;
        return;
    }
    if (!registry.GetSortedFlag())
        registry.Sort();
    rError = 0;
}

// An attribute stored with id 0 cannot be told from an absent one by this result.
uint16_t LookupProductAttribute(const char* name)
{
    if (name == nullptr)
        return 0;
    zpArrayList& registry = zProductAttributeRegistry();
    uint16_t index = 0;
    if (registry.GetSortedFlag()) {
        if (registry.BinarySearch(name, index, &CompareAttributeName))
            return static_cast<const zProductAttributeMap*>(registry.GetAt(index))->GetId();
        return 0;
    }
    for (index = 0; index < registry.GetCount(); ++index)
        if (CompareAttributeName(registry.GetAt(index), name, 0) == 0)
            return static_cast<const zProductAttributeMap*>(registry.GetAt(index))->GetId();
    return 0;
}

void DeleteAllProductAttributes()
{
    zProductAttributeRegistry().DeleteAll();
}
