// qkn::DerivedLoadFromContext: what a base gist's proxy loads from while a
// derived gist runs on top of it. Every question comes in the base gist's
// names and is answered through the derived gist's mapping and the outer
// context (the calculated node's, or another derived one): a base role counts
// the inputs of the derived roles mapped to it plus its constants, a base
// configuration reads its derived configuration or its constants.
#pragma once

#include "Src/QKN/CalcEngine/src/LoadFromContext.h"

namespace qkn {

struct DerivedGistMapping;

class DerivedLoadFromContext : public LoadFromContext {
public:
    // Owns nothing: the outer context, the definition and the element's document outlive it.
    DerivedLoadFromContext(LoadFromContext& outer, const GistDefinition& derivedDefinition,
                           pugi::xml_node baseGistElement);

    bool HasInput(const std::string& inputId) const override { return mOuter->HasInput(inputId); }
    // The outer context has recorded the inputs under the derived roles already.
    void AddRoleToInput(const std::string&, const std::string&) override {}
    std::string GetID() const override { return mOuter->GetID(); }

    bool IsRolePresent(const std::string& role) const override;
    int32_t GetRoleCount(const std::string& role) const override;
    void LoadOneRole(const std::string& role) override;
    bool LoadZeroOrOneRole(const std::string& role) override;
    void LoadZeroToManyRole(const std::string& role) override;
    void LoadOneToManyRole(const std::string& role) override;
    std::string GetInputForRole(const std::string& role) const override;
    std::vector<std::string> GetInputsForRole(const std::string& role) const override;
    std::vector<std::pair<std::string, std::string>> GetInputRoles() const override;
    bool IsInputInRole(const std::string& inputId, const std::string& role) const override;
    bool GetOptionalExtraDataForFiling(const std::string& name, std::string& value) const override
    {
        return mOuter->GetOptionalExtraDataForFiling(name, value);
    }
    std::string GetExtraDataForFiling(const std::string& name) const override
    {
        return mOuter->GetExtraDataForFiling(name);
    }
    bool GetOptionalConfiguration(const std::string& name, std::string& value) const override;
    std::string GetConfiguration(const std::string& name) const override;
    bool GetOptionalConfigurationList(const std::string& name, std::vector<std::string>& values) const override;
    std::vector<std::string> GetConfigurationList(const std::string& name) const override;
    std::string GetManipulatedValue(const std::string& role) const override { return mOuter->GetManipulatedValue(role); }
    std::string GetMultiCopyOutputMapping(const std::string& name) const override
    {
        return mOuter->GetMultiCopyOutputMapping(name);
    }
    std::map<std::string, std::string> GetMultiCopyOutputMappings() const override
    {
        return mOuter->GetMultiCopyOutputMappings();
    }
    pugi::xml_node GetGistNode() const override { return mBaseGistElement; }
    const GistDefinition& GetGistDefinition(const std::string& gistName) const override
    {
        return mOuter->GetGistDefinition(gistName);
    }

private:
    const DerivedGistMapping& Mapping() const;
    // " mapped by derived gist D (used by node)", the tail of every message.
    std::string MappedBy() const;

    LoadFromContext* mOuter;
    const GistDefinition* mDerived;
    pugi::xml_node mBaseGistElement;
};

} // namespace qkn
