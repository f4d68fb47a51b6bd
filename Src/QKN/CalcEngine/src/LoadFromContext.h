// How a gist proxy reads a calculated node's gist element: the roles of the
// node's inputs with their cardinalities, configuration values, extra data
// for filing, manipulated values and multi-copy output mappings. Every fault
// is an InvalidCalcNodeXMLException whose text ends with the node's id.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qkn {

// Splits a node's access to its gist into three layers: RoleContext is what the owner must
// provide, LoadFromContext adds the questions that can be asked about the gist, and
// LoadFromContextImpl answers them. The implementation forwards input and identity calls to the
// owner and takes the rest from the XML element or the registry. Call one of the Load methods for
// a role before asking for its presence or count, because those two calls read the counts that the
// Load methods store.
class GistDefinition;
class GistDefinitionRegistry;

// Whatever owns the inputs and their roles: a calculated node.
class RoleContext {
public:
    virtual ~RoleContext();
    virtual bool HasInput(const std::string& inputId) const = 0;
    // The role loaders call this once per entry, so an input listed twice under one role arrives
    // twice.
    virtual void AddRoleToInput(const std::string& inputId, const std::string& role) = 0;
    virtual std::string GetID() const = 0;
};

// Being a RoleContext itself, a context can be passed wherever an owner is expected, even as the
// owner of another context.
class LoadFromContext : public RoleContext {
public:
    virtual bool IsRolePresent(const std::string& role) const = 0;
    virtual int32_t GetRoleCount(const std::string& role) const = 0;
    virtual void LoadOneRole(const std::string& role) = 0;
    virtual bool LoadZeroOrOneRole(const std::string& role) = 0;
    virtual void LoadZeroToManyRole(const std::string& role) = 0;
    virtual void LoadOneToManyRole(const std::string& role) = 0;
    // Works from the XML, so unlike GetRoleCount it also answers for a role that was not loaded.
    // Anything but exactly one entry throws.
    virtual std::string GetInputForRole(const std::string& role) const = 0;
    virtual std::vector<std::string> GetInputsForRole(const std::string& role) const = 0;
    virtual std::vector<std::pair<std::string, std::string>> GetInputRoles() const = 0;
    virtual bool IsInputInRole(const std::string& inputId, const std::string& role) const = 0;
    virtual bool GetOptionalExtraDataForFiling(const std::string& name, std::string& value) const = 0;
    virtual std::string GetExtraDataForFiling(const std::string& name) const = 0;
    virtual bool GetOptionalConfiguration(const std::string& name, std::string& value) const = 0;
    virtual std::string GetConfiguration(const std::string& name) const = 0;
    // Found texts are added behind what values already holds, so pass an empty vector to get this
    // name's entries alone.
    virtual bool GetOptionalConfigurationList(const std::string& name, std::vector<std::string>& values) const = 0;
    virtual std::vector<std::string> GetConfigurationList(const std::string& name) const = 0;
    virtual std::string GetManipulatedValue(const std::string& role) const = 0;
    virtual std::string GetMultiCopyOutputMapping(const std::string& name) const = 0;
    virtual std::map<std::string, std::string> GetMultiCopyOutputMappings() const = 0;
    // An xml_node is a light handle, so the result refers to the same document and must not be
    // used after that document is gone.
    virtual pugi::xml_node GetGistNode() const = 0;
    virtual const GistDefinition& GetGistDefinition(const std::string& gistName) const = 0;
};

class LoadFromContextImpl : public LoadFromContext {
public:
    // Neither the owner, the registry nor the element's document is owned; all outlive the context.
    LoadFromContextImpl(RoleContext& owner, const GistDefinitionRegistry& gists, pugi::xml_node gistElement);

    bool HasInput(const std::string& inputId) const override { return mOwner->HasInput(inputId); }
    // LoadRole calls this on the context itself, so a derived class that overrides it sees the
    // loaded entries before the owner does.
    void AddRoleToInput(const std::string& inputId, const std::string& role) override
    {
        mOwner->AddRoleToInput(inputId, role);
    }
    std::string GetID() const override { return mOwner->GetID(); }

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
    bool GetOptionalExtraDataForFiling(const std::string& name, std::string& value) const override;
    std::string GetExtraDataForFiling(const std::string& name) const override;
    bool GetOptionalConfiguration(const std::string& name, std::string& value) const override;
    std::string GetConfiguration(const std::string& name) const override;
    bool GetOptionalConfigurationList(const std::string& name, std::vector<std::string>& values) const override;
    std::vector<std::string> GetConfigurationList(const std::string& name) const override;
    std::string GetManipulatedValue(const std::string& role) const override;
    std::string GetMultiCopyOutputMapping(const std::string& name) const override;
    std::map<std::string, std::string> GetMultiCopyOutputMappings() const override;
    pugi::xml_node GetGistNode() const override { return mGistElement; }
    const GistDefinition& GetGistDefinition(const std::string& gistName) const override;
    // Declared here and not in LoadFromContext, so callers need this concrete type. The pointer
    // was taken from a reference in the constructor.
    virtual const GistDefinitionRegistry* GetGistDefinitions() const { return mGists; }

private:
    pugi::xml_node InputRoles() const;
    // Loads every entry of the role and records how many.
    int32_t LoadRole(const std::string& role);
    // The section is the tag of a direct child of the gist element, and the same text goes into
    // the error message.
    std::string SingleEntry(const char* section, const std::string& name) const;
    bool OptionalSingleEntry(const char* section, const std::string& name, std::string& value) const;
    // Must not return: callers go on to use the iterator or node they have just tested, and
    // IsRolePresent would otherwise dereference the end iterator.
    [[noreturn]] void Fail(const std::string& text) const;

    RoleContext* mOwner;
    // A stored 0 means the role was loaded and has no entries, while a missing key means it was
    // not loaded. Loading a role again replaces its count but adds its inputs to the owner once
    // more.
    std::map<std::string, int32_t> mRoleCounts;
    pugi::xml_node mGistElement;
    const GistDefinitionRegistry* mGists;
};

} // namespace qkn
