// qkn::DerivedGistProxy: a gist proxy for a derived gist. Loading rewrites the
// node's gist element into the element a node of the base gist would have
// (derived roles and configuration renamed, constants added, the ID_FOR_ROLE
// and ID_FOR_CONSTANT_INPUT macros of constant configuration expanded) and
// loads a proxy of the base gist from it, again a derived one when the base
// is derived; calculating renames the inputs to the base roles, adds the
// constant inputs and lets the base proxy calculate.
#pragma once

#include "Src/QKN/CalcEngine/src/GistProxy.h"

#include <memory>
#include <string>
#include <vector>

namespace pugi {
class xml_document;
}

namespace qkn {

class DerivedGistProxy : public GistProxy {
public:
    explicit DerivedGistProxy(std::string gistName);
    ~DerivedGistProxy() override;

    void Load(LoadFromContext& context) override;
    void Calculate(ValuePtr& result, const std::string& nodeId, const CalcInputData& inputs,
                   const GistNamedValueSink& sink, GistExplanationReceiver* explanation) override;

    // The text with every macro call replaced by the node id it names.
    std::string ExpandMacros(const std::string& text, LoadFromContext& context) const;
    // The base gist's element for this node, appended to the document.
    void BuildBaseNodeXml(pugi::xml_document& document, LoadFromContext& context) const;
    const IGistProxy* GetBaseProxy() const { return mBase.get(); }

private:
    std::string ExpandIdForRole(const std::vector<std::string>& arguments, LoadFromContext& context) const;
    std::string ExpandIdForConstantInput(const std::vector<std::string>& arguments, LoadFromContext& context) const;
    // " (used in derived gist D, used by node N)"
    std::string UsedIn(const std::string& macro, LoadFromContext& context) const;

    std::unique_ptr<IGistProxy> mBase;
    std::string mNodeId;
};

} // namespace qkn
