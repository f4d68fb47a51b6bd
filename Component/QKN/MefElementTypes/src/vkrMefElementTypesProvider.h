// The form engine's provider of MeF element-types texts.
//
// It reads attribute 5014 of the running form engine's form-set templates, in
// the template list's order; the first template whose MCT code matches wins.
// Destroying it clears the element-types registry, so that the managers go
// with the provider when the form engine shuts down.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Interface/IMefElementTypesProvider.h"

class zctFormSet;

namespace Velanor { namespace Osk { namespace Vmo { namespace QKN {

class vkrMefElementTypesProvider : public IMefElementTypesProvider {
public:
    vkrMefElementTypesProvider() = default;
    ~vkrMefElementTypesProvider() override;
    vkrMefElementTypesProvider(const vkrMefElementTypesProvider&) = delete;
    vkrMefElementTypesProvider& operator=(const vkrMefElementTypesProvider&) = delete;

    // Throws qkn::schema::UnableToLoadElementTypesAttributeException when the attribute fails to load.
    void GetElementTypesXml(std::string& xml, const std::string& mctCode) override;
    // Never throws.
    bool HasElementTypes(const std::string& mctCode) override;
    // Code -> text for every form set whose text loads; the first text of a code wins.
    std::map<std::string, std::string> GetAllElementTypesXml();

protected:
    // The running form engine's form-set templates in list order; none without
    // an engine, an entity list or a template list.
    virtual std::vector<zctFormSet*> Templates() const;
};

}}}} // namespace Velanor::Osk::Vmo::QKN
