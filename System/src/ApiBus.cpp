#include "System/src/ApiBus.h"

#include <map>

#include "System/src/ComponentFrameworkException.h"

namespace Velanor { namespace Osk { namespace Vmo {

static const char kThisFile[] = "System/src/ApiBus";

namespace {

struct Tables {
    std::map<std::string, void*> registry;
    std::map<const void*, int32_t> references;
};

// Never destroyed: holders in static objects may release after the program's
// other statics are gone.
Tables& TheTables()
{
    static Tables* tables = new Tables;
    return *tables;
}

// The object under the key; a null entry counts as absent.
void* Lookup(const std::string& key)
{
    const auto& registry = TheTables().registry;
    auto found = registry.find(key);
    return found != registry.end() ? found->second : nullptr;
}

[[noreturn]] void ThrowNotDerived(const std::string& interfaceName, const std::string& concreteName,
                                  const std::string& strategy)
{
    InvalidOperationException e("Concrete instance of type " + concreteName + " is not derived from interface type " +
                                    interfaceName + "; Register(" + strategy + ")",
                                kThisFile, __LINE__);
    e.AddProperty("type", GenericValue(concreteName), kThisFile, __LINE__);
    e.AddProperty("interface", GenericValue(interfaceName), kThisFile, __LINE__);
    throw e;
}

} // namespace

std::string ApiBus::MakeKey(const std::string& interfaceName, const std::string& strategy)
{
    return interfaceName + "@" + strategy;
}

void* ApiBus::Register(const std::string& interfaceName, const std::string& concreteName, void* object,
                       const std::string& strategy)
{
    if (object == nullptr)
        ThrowNotDerived(interfaceName, concreteName, strategy);
    std::string key = MakeKey(interfaceName, strategy);
    if (Lookup(key) != nullptr) {
        InvalidOperationException e(interfaceName + "; Type already registered; Register()", kThisFile, __LINE__);
        e.AddProperty("interface", GenericValue(interfaceName), kThisFile, __LINE__);
        e.AddProperty("strategy", GenericValue(strategy), kThisFile, __LINE__);
        throw e;
    }
    TheTables().registry[key] = object;
    return object;
}

void* ApiBus::RegisterOrReplace(const std::string& interfaceName, const std::string& concreteName, void* object,
                                const std::string& strategy)
{
    if (object == nullptr)
        ThrowNotDerived(interfaceName, concreteName, strategy);
    void*& slot = TheTables().registry[MakeKey(interfaceName, strategy)];
    void* previous = slot;
    slot = object;
    return previous;
}

void* ApiBus::TryResolve(const std::string& interfaceName, const std::string& strategy)
{
    if (void* object = Lookup(MakeKey(interfaceName, strategy)))
        return object;
    // A named strategy falls back to the interface's default registration.
    if (!strategy.empty())
        return Lookup(MakeKey(interfaceName, std::string()));
    return nullptr;
}

void* ApiBus::Resolve(const std::string& interfaceName, const std::string& strategy)
{
    if (void* object = TryResolve(interfaceName, strategy))
        return object;
    InvalidOperationException e(interfaceName + "; Not found in ApiBus registry; Resolve(" + strategy + ")", kThisFile,
                                __LINE__);
    e.AddProperty("type", GenericValue(interfaceName), kThisFile, __LINE__);
    e.AddProperty("strategy", GenericValue(strategy), kThisFile, __LINE__);
    throw e;
}

void* ApiBus::Unregister(const std::string& interfaceName, const std::string& strategy)
{
    auto& registry = TheTables().registry;
    auto found = registry.find(MakeKey(interfaceName, strategy));
    if (found == registry.end())
        return nullptr;
    void* object = found->second;
    registry.erase(found);
    return object;
}

void ApiBus::AddReference(const void* object)
{
    if (object == nullptr)
        return;
    ++TheTables().references[object];
}

int32_t ApiBus::ReleaseReference(const void* object)
{
    if (object == nullptr)
        return -1;
    auto& references = TheTables().references;
    auto found = references.find(object);
    if (found == references.end())
        return 0;
    if (--found->second > 0)
        return found->second;
    references.erase(found);
    return 0;
}

}}} // namespace Velanor::Osk::Vmo
