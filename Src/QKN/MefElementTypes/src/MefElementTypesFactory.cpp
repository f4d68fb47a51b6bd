// The element-types registry: made, attached, cleared and asked.

#include "Src/QKN/MefElementTypes/src/MefElementTypesFactory.h"

#include <map>
#include <memory>
#include <stdexcept>

#include "Interface/IMefElementTypesProvider.h"
#include "Src/High/QKN/DataModel/qknShMem.h"
#include "Src/QKN/MefElementTypes/src/MefElementTypeException.h"
#include "System/src/ApiBus.h"

namespace qkn {

namespace {

using Registry = ElementTypesRegistry;

// Keeps the process's current map from form-set code to parsed element types, either owned here or
// attached from memory that another owner manages. Creating or attaching picks the map, and the
// loaders and look-ups then reach it through CurrentRegistry. InitializeElementTypes fills an
// entry ahead of use, inside the memory manager's update bracket, while GetElementTypes fills one
// on its first request. Both get the text from the registered provider, so the registry and the
// provider must exist before the first load.
std::unique_ptr<Registry>& TheRegistry()
{
    static std::unique_ptr<Registry> registry;
    return registry;
}

// A registry another process built, in memory this one does not own.
Registry*& AttachedRegistry()
{
    static Registry* attached = nullptr;
    return attached;
}

// Null when neither slot is set. CreateRegistry and AttachRegistry each empty the other's slot, so
// the two are not set together.
Registry* CurrentRegistry()
{
    return TheRegistry() != nullptr ? TheRegistry().get() : AttachedRegistry();
}

} // namespace

void CreateRegistry(ISharedMemoryMgr& manager)
{
    manager.BeginUpdate();
    AttachedRegistry() = nullptr;
    // Replacing an earlier registry deletes its managers, so pointers that GetElementTypes gave
    // out from it end here.
    TheRegistry() = std::make_unique<Registry>();
    manager.EndUpdate();
}

void AttachRegistry(ISharedMemoryMgr& manager)
{
    // The cast checks nothing at run time: the base must really point at an ElementTypesRegistry.
    // Null is refused before either slot changes, so a failed attach keeps the current registry.
    auto* registry = static_cast<Registry*>(manager.BaseAddress());
    if (registry == nullptr)
        throw std::logic_error("BaseAddress is not the correct type");
    TheRegistry().reset();
    AttachedRegistry() = registry;
}

void InitializeElementTypes(const std::string& mctCode, ISharedMemoryMgr& manager)
{
    Registry* registry = CurrentRegistry();
    if (registry == nullptr)
        throw std::logic_error("The MeF element-types registry has not been created");
    if (registry->count(mctCode) != 0)
        throw std::logic_error("mct code already initialized: " + mctCode);
    Velanor::Osk::Vmo::QKN::IMefElementTypesProvider* provider = GetRegisteredProvider();
    // A code without element types is no error here, whereas GetElementTypes throws when it gets
    // an empty text.
    if (!provider->HasElementTypes(mctCode))
        return;
    std::string xml;
    // The text is fetched before BeginUpdate, so an exception from the provider leaves no update
    // open.
    provider->GetElementTypesXml(xml, mctCode);
    manager.BeginUpdate();
    try {
        auto elements = std::make_unique<MefElementMgr>(xml);
        registry->emplace(mctCode, std::move(elements));
    } catch (...) {
        // The update must be closed on failure too. The manager is built before the emplace, so a
        // text that does not parse registers nothing.
        manager.EndUpdate();
        throw;
    }
    manager.EndUpdate();
}

void ClearRegistry()
{
    TheRegistry().reset();
    AttachedRegistry() = nullptr;
}

bool HasRegistry() noexcept { return CurrentRegistry() != nullptr; }

const MefElementMgr* GetElementTypes(const std::string& mctCode)
{
    Registry* registry = CurrentRegistry();
    if (registry == nullptr)
        throw std::logic_error("The MeF element-types registry has not been created");
    auto hit = registry->find(mctCode);
    if (hit != registry->end())
        return hit->second.get();
    std::string xml;
    GetRegisteredProvider()->GetElementTypesXml(xml, mctCode);
    if (xml.empty())
        QKN_THROW(schema::EmptyMefElementTypesException, "Error getting mef elemet types xml for " + mctCode + "\n");
    auto manager = std::make_unique<MefElementMgr>(xml);
    // Taken before the move, which leaves the unique_ptr null. The manager lives on the heap, so
    // its address stays the same as the map grows.
    const MefElementMgr* result = manager.get();
    registry->emplace(mctCode, std::move(manager));
    return result;
}

Velanor::Osk::Vmo::QKN::IMefElementTypesProvider* GetRegisteredProvider()
{
    using Velanor::Osk::Vmo::ApiBus;
    auto* provider = ApiBus::TryResolve<Velanor::Osk::Vmo::QKN::IMefElementTypesProvider>(std::string());
    if (provider == nullptr)
        QKN_THROW(schema::NoRegisteredElementTypesProviderException,
                  "Error trying to get a registered mef elementTypes provider. ");
    return provider;
}

} // namespace qkn
