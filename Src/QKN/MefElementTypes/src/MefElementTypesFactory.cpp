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

using Registry = std::map<std::string, std::unique_ptr<MefElementMgr>>;

std::unique_ptr<Registry>& TheRegistry()
{
    static std::unique_ptr<Registry> registry;
    return registry;
}

} // namespace

void CreateRegistry(ISharedMemoryMgr& manager)
{
    manager.BeginUpdate();
    TheRegistry() = std::make_unique<Registry>();
    manager.EndUpdate();
}

void ClearRegistry() { TheRegistry().reset(); }

bool HasRegistry() noexcept { return TheRegistry() != nullptr; }

const MefElementMgr* GetElementTypes(const std::string& mctCode)
{
    Registry* registry = TheRegistry().get();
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
