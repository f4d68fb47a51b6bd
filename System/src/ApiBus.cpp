/*
 * Keeps two process-wide maps behind static functions: registered objects by interface and
 * strategy name, and holder counts by object address. Registration stores an object under the
 * joined "name@strategy" text, while resolving searches with a JoinedKey that compares as that
 * text would, so the lookup builds no string. The two maps are not linked: unregistering leaves
 * the counts alone, and counting an object does not register it. Register and Resolve report a
 * failure by exception, while TryResolve and Unregister answer a miss with null.
 */
#include "System/src/ApiBus.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "System/src/ComponentFrameworkException.h"

namespace Velanor { namespace Osk { namespace Vmo {

static const char kThisFile[] = "System/src/ApiBus";

namespace {

// A key as its two names give it, "name@strategy", without the text being made: looked up
// on every resolve.
struct JoinedKey {
    // The views point into the caller's strings, which must stay alive for the length of the
    // lookup.
    std::string_view name;
    std::string_view strategy;
};

// Takes piece off the front of text, comparing as the joined text compares; 0 when it is there.
int TakePiece(std::string_view& text, std::string_view piece)
{
    const size_t common = std::min(text.size(), piece.size());
    if (const int order = std::char_traits<char>::compare(text.data(), piece.data(), common); order != 0)
        return order;
    // Text that ends inside piece is a proper prefix of it and sorts first.
    if (text.size() < piece.size())
        return -1;
    text.remove_prefix(piece.size());
    return 0;
}

// text against name + "@" + strategy, as std::string orders the two texts.
int CompareJoined(std::string_view text, const JoinedKey& key)
{
    // Each step drops a matched part, so "IPrint@a" against name "IPrint" and strategy "b" comes
    // down to "a" against "b" and gives a negative result.
    if (const int order = TakePiece(text, key.name); order != 0)
        return order;
    if (const int order = TakePiece(text, "@"); order != 0)
        return order;
    if (const int order = TakePiece(text, key.strategy); order != 0)
        return order;
    return text.empty() ? 0 : 1;
}

// is_transparent lets find() take a JoinedKey. The mixed comparisons must order exactly as the
// first one does, or the search would go down the wrong branch of the map.
struct KeyOrder {
    using is_transparent = void;
    bool operator()(const std::string& a, const std::string& b) const { return a < b; }
    bool operator()(const std::string& a, const JoinedKey& b) const { return CompareJoined(a, b) < 0; }
    bool operator()(const JoinedKey& a, const std::string& b) const { return CompareJoined(b, a) > 0; }
};

struct Tables {
    std::map<std::string, void*, KeyOrder> registry;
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
template <class Key>
void* Lookup(const Key& key)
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
    // Null is what the typed form passes when its cast to the interface fails.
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
    // operator[] makes a null entry for a new key, so a first registration and a replacement take
    // the same path, and the former returns null.
    void*& slot = TheTables().registry[MakeKey(interfaceName, strategy)];
    void* previous = slot;
    slot = object;
    return previous;
}

void* ApiBus::TryResolve(const std::string& interfaceName, const std::string& strategy)
{
    if (void* object = Lookup(JoinedKey{interfaceName, strategy}))
        return object;
    // A named strategy falls back to the interface's default registration.
    if (!strategy.empty())
        return Lookup(JoinedKey{interfaceName, std::string_view()});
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
    // Only the exact key is removed; there is no fallback to the default registration as in
    // TryResolve.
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
    // A first reference creates the entry at zero and raises it to one.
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
    // The last release erases the entry, so another object later placed at the same address starts
    // its count afresh.
    if (--found->second > 0)
        return found->second;
    references.erase(found);
    return 0;
}

}}} // namespace Velanor::Osk::Vmo
