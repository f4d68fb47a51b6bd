// The element-types registry: one qkn::MefElementMgr per form set, by MCT code.
//
// The form engine creates the registry at start-up; a form set's element
// types are read on first demand through the provider registered on the API
// bus, and stay until the registry is cleared (the provider's destructor
// does it). A failed load leaves nothing behind, so the next call tries again.
#pragma once

#include <string>

#include "Src/QKN/MefElementTypes/src/MefElementMgr.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace QKN {
class IMefElementTypesProvider;
}}}} // namespace Velanor::Osk::Vmo::QKN

namespace qkn {

class ISharedMemoryMgr;

// A new empty registry between the manager's BeginUpdate and EndUpdate;
// one that exists already is dropped first.
void CreateRegistry(ISharedMemoryMgr& manager);
// Deletes every manager and the registry itself.
void ClearRegistry();
bool HasRegistry() noexcept;
// The registry keeps ownership. Throws schema::EmptyMefElementTypesException
// for a code without a text, schema::NoRegisteredElementTypesProviderException
// without a provider, and std::logic_error without a registry.
const MefElementMgr* GetElementTypes(const std::string& mctCode);
Velanor::Osk::Vmo::QKN::IMefElementTypesProvider* GetRegisteredProvider();

} // namespace qkn
