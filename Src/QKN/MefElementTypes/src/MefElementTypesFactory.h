// The element-types registry: one qkn::MefElementMgr per form set, by MCT code.
//
// The form engine creates the registry at start-up; a form set's element
// types are read on first demand through the provider registered on the API
// bus, and stay until the registry is cleared (the provider's destructor
// does it). A failed load leaves nothing behind, so the next call tries again.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "Src/QKN/MefElementTypes/src/MefElementMgr.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace QKN {
class IMefElementTypesProvider;
}}}} // namespace Velanor::Osk::Vmo::QKN

namespace qkn {

class ISharedMemoryMgr;

// What the registry holds, and what a shared manager's BaseAddress points at.
using ElementTypesRegistry = std::map<std::string, std::unique_ptr<MefElementMgr>>;

// A new empty registry between the manager's BeginUpdate and EndUpdate;
// one that exists already is dropped first.
void CreateRegistry(ISharedMemoryMgr& manager);
// The registry another process built at the manager's BaseAddress (std::logic_error
// "BaseAddress is not the correct type" for none); it is used, never deleted, here.
void AttachRegistry(ISharedMemoryMgr& manager);
// Loads the element types of one code now, between the manager's BeginUpdate and
// EndUpdate; nothing when the provider has none. std::logic_error
// "mct code already initialized: <code>" for a code the registry holds.
void InitializeElementTypes(const std::string& mctCode, ISharedMemoryMgr& manager);
// Deletes every manager and the registry itself (an attached one is only let go).
void ClearRegistry();
bool HasRegistry() noexcept;
// The registry keeps ownership. Throws schema::EmptyMefElementTypesException
// for a code without a text, schema::NoRegisteredElementTypesProviderException
// without a provider, and std::logic_error without a registry.
const MefElementMgr* GetElementTypes(const std::string& mctCode);
Velanor::Osk::Vmo::QKN::IMefElementTypesProvider* GetRegisteredProvider();

} // namespace qkn
