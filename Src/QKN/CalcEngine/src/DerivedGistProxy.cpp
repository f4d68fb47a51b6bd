// The whole of DerivedGistProxy: the derived node rewritten as a base-gist node, macros expanded.

#include "Src/QKN/CalcEngine/src/DerivedGistProxy.h"

#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/CalcInputData.h"
#include "Src/QKN/CalcEngine/src/CalcStatics.h"
#include "Src/QKN/CalcEngine/src/DerivedLoadFromContext.h"
#include "Src/QKN/CalcEngine/src/Explanation/DerivedNodeExplanationContext.h"
#include "Src/QKN/CalcEngine/src/GistDefinition.h"
#include "Src/QKN/CalcEngine/src/LoadFromContext.h"
#include "Src/QKN/CalcEngine/src/Node.h"
#include "Src/QKN/CalcEngine/src/NodeExplanationContext.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"
#include "System/XML/src/XmlDepth.h"

#include <boost/tokenizer.hpp>
#include <pugixml.hpp>

#include <cstring>
#include <set>

namespace qkn {

namespace {

using MacroHandler = std::string (DerivedGistProxy::*)(const std::vector<std::string>&, LoadFromContext&) const;

// Splits the text between a macro's brackets at commas. A quoted field may hold a comma, so
// "a,b",c gives the two arguments a,b and c, and blanks around a comma stay part of the argument.
// Empty text gives an empty vector, which both macro handlers report as a missing argument.
std::vector<std::string> MacroArguments(const std::string& text)
{
    if (text.empty())
        return {};
    boost::escaped_list_separator<char> separator('\\', ',', '"');
    boost::tokenizer<boost::escaped_list_separator<char>> tokens(text, separator);
    return std::vector<std::string>(tokens.begin(), tokens.end());
}

// A plain receiver seen as an explanation context, so that the derived
// names reach it the same way they reach a node's context.
class ReceiverContext final : public NodeExplanationContext {
public:
    // Keeps a reference, so the receiver must outlive this object. Calculate puts both to use
    // within a single call.
    explicit ReceiverContext(GistExplanationReceiver& receiver) : mReceiver(receiver) {}
    // Scenario, skip target and pertinent data are handed on to the receiver. The overrides with
    // empty bodies below drop what a plain receiver is not given here: named values, inputs, copy
    // levels and the completed value.
    bool IsExplaining() const override { return mReceiver.WantsExplanation(); }
    void SetScenario(const std::string& id) override { mReceiver.SetScenario(id); }
    void SetExplanationSkipTo(const std::string& id) override { mReceiver.SetExplanationSkipTo(id); }
    using NodeExplanationContext::AddPertinentData;
    void AddPertinentData(const std::string& key, const std::string& value) override
    {
        mReceiver.AddPertinentData(key, value);
    }
    void AddNamedValue(const std::string&, ValuePtr) override {}
    void SetMultiCopyLevels(const MultiCopyKeys&) override {}
    void SetGistName(const std::string&) override {}
    void SetInputs(const std::vector<InputNodeDataPtr>&) override {}
    void SetValue(ValuePtr) override {}
    void CompletedCalculation(ValuePtr, const IGistProxy&) override {}
    // There is no tree of explanations behind a plain receiver, so a sub-explanation is this same
    // object and its pertinent data lands in the same receiver.
    NodeExplanationContext& GetSubExplanation(const std::string&) override { return *this; }
    NodeExplanationContext& AddSubExplanation(const std::string&, const std::string&,
                                              const std::vector<InputNodeDataPtr>&) override
    {
        return *this;
    }
    // Without separate explanation nodes the input's own id serves as its explanation id.
    std::string GetExplanationNodeIDForInputNodeID(const std::string& inputId) const override { return inputId; }
    std::string GetScenario() const override { return {}; }

private:
    GistExplanationReceiver& mReceiver;
};

} // namespace

DerivedGistProxy::DerivedGistProxy(std::string gistName) : GistProxy(std::move(gistName)) {}

DerivedGistProxy::~DerivedGistProxy() = default;

// Turns the node into one of the base gist and loads mBase from it. Bases may be derived
// themselves, so this recurses one proxy per level until a plain GistProxy is reached. Calculate
// relies on mBase and mNodeId, so Load has to come first.
void DerivedGistProxy::Load(LoadFromContext& context)
{
    GistProxy::Load(context);
    // Kept for Calculate, which has no load context but must form the same constant input ids that
    // BuildBaseNodeXml writes here.
    mNodeId = context.GetID();
    const GistDefinition& definition = *GetGistDefinition();
    if (!definition.IsDerived())
        throw InvalidCalcNodeXMLException("Gist " + GetName() + " for [" + mNodeId + "] is not a derived gist");
    const std::string& baseName = definition.GetDerivedGistMapping().GetBaseGistName();
    const GistDefinition& base = context.GetGistDefinition(baseName);
    // The registry's check finds a cycle before a graph loads; a registry that was never
    // checked must still not make the chain of proxies endless.
    std::set<std::string> chain{GetName()};
    // Walks up the bases until one is not derived. The set starts with this gist's own name, so
    // for D based on B based on D, B is inserted, the second D is refused and the load throws.
    // This has to run before mBase is created and loaded, since that step is the recursion.
    for (const GistDefinition* next = &base; next->IsDerived();
         next = &context.GetGistDefinition(next->GetDerivedGistMapping().GetBaseGistName()))
        if (!chain.insert(next->GetName()).second)
            throw InvalidCalcNodeXMLException("Derived gist " + GetName() + " for [" + mNodeId +
                                              "] is part of an inheritance cycle through " + next->GetName());
    // The document and the derived context live until the end of this call. The base proxy may use
    // them while it loads, but a node handle into this document must not be kept afterwards.
    pugi::xml_document document;
    BuildBaseNodeXml(document, context);
    DerivedLoadFromContext derived(context, definition, document.document_element());
    if (base.IsDerived())
        mBase = std::make_unique<DerivedGistProxy>(baseName);
    else
        mBase = std::make_unique<GistProxy>(baseName);
    // The base proxy asks in its own role and configuration names. The derived context translates
    // these back for the outer context, while GetGistNode gives it the rewritten element.
    mBase->Load(derived);
}

// Writes one element named after the base gist, with InputRoles, Configuration and the remaining
// child elements. The mapping drives both renamed sections, so a role or configuration that it
// does not name is not carried over.
void DerivedGistProxy::BuildBaseNodeXml(pugi::xml_document& document, LoadFromContext& context) const
{
    const GistDefinition& definition = *GetGistDefinition();
    const DerivedGistMapping& mapping = definition.GetDerivedGistMapping();
    const pugi::xml_node source = context.GetGistNode();
    pugi::xml_node base = document.append_child(mapping.GetBaseGistName().c_str());

    pugi::xml_node roles = base.append_child("InputRoles");
    const pugi::xml_node sourceRoles = source.child("InputRoles");
    // Entries keep their order within a role, while the roles follow the mapping. With Income
    // mapped to Amount, two Income entries n1 and n2 become two Amount entries n1 and n2. A role
    // missing from the source adds nothing.
    for (const auto& [role, mapped] : mapping.inputMappings)
        for (pugi::xml_node entry = sourceRoles.child(role.c_str()); entry; entry = entry.next_sibling(role.c_str()))
            roles.append_child(mapped.c_str()).text().set(FirstChildText(entry).c_str());
    const std::string nodeId = context.GetID();
    // A constant input appears as an ordinary role entry whose text is an id formed from this
    // node's id. Calculate supplies an input with that same id and role.
    for (const ConstantInputMapping& constant : mapping.constantInputs)
        roles.append_child(constant.GetMappedRole().c_str()).text().set(constant.GetNodeId(nodeId).c_str());

    pugi::xml_node configuration = base.append_child("Configuration");
    const pugi::xml_node sourceConfiguration = source.child("Configuration");
    // The entry is copied with its whole subtree and then renamed at the top, so nested names
    // inside a structured configuration stay as they were.
    for (const auto& [name, mapped] : mapping.configurationMappings)
        for (pugi::xml_node entry = sourceConfiguration.child(name.c_str()); entry;
             entry = entry.next_sibling(name.c_str()))
            configuration.append_copy(entry).set_name(mapped.c_str());
    for (const ConstantConfigurationMapping& constant : mapping.constantConfigurations) {
        // Macros are expanded before the type is looked at, so for a struct the node ids are
        // already in the text when it is parsed as XML.
        const std::string text = ExpandMacros(constant.GetConstant(), context);
        pugi::xml_node item = configuration.append_child(constant.GetMappedName().c_str());
        // A value that is not a struct is stored as character data: markup characters in it stay
        // text and create no child elements.
        if (constant.GetType() != static_cast<int32_t>(GistConfiguration::Struct)) {
            item.append_child(pugi::node_pcdata).set_value(text.c_str());
            continue;
        }
        pugi::xml_document parsed;
        // The wrapper gives the text a single parent, so a struct constant may consist of several
        // sibling elements. The wrapper itself is not copied.
        const std::string wrapped = "<Root>" + text + "</Root>";
        // Malformed text and text that nests too deep end in the same exception, before anything
        // is copied into the base element.
        if (!parsed.load_buffer(wrapped.data(), wrapped.size()) || XmlNestsTooDeep(parsed))
            throw InvalidCalcNodeXMLException("Constant configuration " + constant.GetMappedName() +
                                              " for derived gist " + GetName() + " is not valid XML");
        for (pugi::xml_node child = parsed.document_element().first_child(); child; child = child.next_sibling())
            item.append_copy(child);
    }

    // The other child elements pass through under their own names. InputRoles and Configuration
    // are skipped because they were rebuilt above and would otherwise appear twice. Comments and
    // loose text are left out.
    for (pugi::xml_node child = source.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && std::strcmp(child.name(), "InputRoles") != 0 &&
            std::strcmp(child.name(), "Configuration") != 0)
            base.append_copy(child);
}

// Makes one pass over the text per macro, in table order. The second pass starts at the front
// again and sees the text with the first pass's replacements in it. A handler that cannot resolve
// its argument throws, so no partly expanded text is returned.
std::string DerivedGistProxy::ExpandMacros(const std::string& text, LoadFromContext& context) const
{
    static const std::pair<const std::string*, MacroHandler> macros[] = {
        {&ID_FOR_ROLE_MACRO, &DerivedGistProxy::ExpandIdForRole},
        {&ID_FOR_CONSTANT_INPUT_MACRO, &DerivedGistProxy::ExpandIdForConstantInput},
    };
    std::string result = text;
    for (const auto& [name, handler] : macros) {
        size_t position = 0;
        for (;;) {
            const size_t start = result.find(*name, position);
            if (start == std::string::npos)
                break;
            // The bracket is searched for from the macro name onwards and need not touch it.
            // Anything between the two is replaced along with the call.
            const size_t open = result.find(MACRO_ARGUMENT_OPEN, start);
            if (open == std::string::npos)
                throw InvalidCalcNodeXMLException("Missing opening ( for " + *name + " macro in derived gist " +
                                                  GetName());
            // The first closing bracket ends the call, inside quotes or not, because quotes are
            // interpreted later by MacroArguments.
            const size_t close = result.find(MACRO_ARGUMENT_CLOSE, open + 1);
            if (close == std::string::npos)
                throw InvalidCalcNodeXMLException("Missing closing ) for " + *name + " macro in derived gist " +
                                                  GetName());
            const std::string replacement =
                (this->*handler)(MacroArguments(result.substr(open + 1, close - open - 1)), context);
            // In "a M(b) c" with a macro named M, start is 2, open 3 and close 5. The argument is
            // the one character at 4, and four characters from 2 on are replaced. With n17 as the
            // replacement the text becomes "a n17 c" and the search goes on at 5.
            result.replace(start, close + 1 - start, replacement);
            // Past the replacement: a node id that happened to hold a macro name cannot loop.
            position = start + replacement.size();
        }
    }
    return result;
}

// The text starts with a space so that it can follow the role name in a message directly.
std::string DerivedGistProxy::UsedIn(const std::string& macro, LoadFromContext& context) const
{
    return " (used in " + macro + " macro in derived gist " + GetName() + ", used by node " + context.GetID() + ")";
}

// Resolves a role of the derived gist, not of its base, to the id of its input. The role must have
// exactly one input, since the macro stands for a single id. Arguments after the first are
// ignored.
std::string DerivedGistProxy::ExpandIdForRole(const std::vector<std::string>& arguments,
                                              LoadFromContext& context) const
{
    if (arguments.empty())
        throw InvalidCalcNodeXMLException("No role name given in ID_FOR_ROLE macro (used in derived gist " + GetName() +
                                          ", used by node " + context.GetID() + ")");
    const std::string& role = arguments.front();
    int32_t count = 0;
    try {
        // When this gist is itself the base of another derived one, the context is a
        // DerivedLoadFromContext, and constants mapped to the role count as inputs too.
        count = context.GetRoleCount(role);
    } catch (const InvalidCalcNodeXMLException&) {
        // The context's own error is replaced by one that names the macro, the gist and the node,
        // so that the faulty configuration can be found.
        throw InvalidCalcNodeXMLException("Unknown role name " + role + UsedIn(ID_FOR_ROLE_MACRO, context));
    }
    if (count < 1)
        throw InvalidCalcNodeXMLException("No inputs found for role " + role + UsedIn(ID_FOR_ROLE_MACRO, context));
    if (count > 1)
        throw InvalidCalcNodeXMLException("Multiple inputs found for role " + role +
                                          UsedIn(ID_FOR_ROLE_MACRO, context));
    return context.GetInputForRole(role);
}

// Looks the id up among the constant inputs of this gist's own mapping; the first one with that id
// wins. The result is formed from the context's node id just as in BuildBaseNodeXml, so it matches
// an entry written under the base roles.
std::string DerivedGistProxy::ExpandIdForConstantInput(const std::vector<std::string>& arguments,
                                                       LoadFromContext& context) const
{
    if (arguments.empty())
        throw InvalidCalcNodeXMLException(
            "No constant ID given in ID_FOR_CONSTANT_INPUT macro (used in derived gist " + GetName() +
            ", used by node " + context.GetID() + ")");
    const std::string& id = arguments.front();
    for (const ConstantInputMapping& constant : GetGistDefinition()->GetDerivedGistMapping().constantInputs)
        if (constant.GetId() == id)
            return constant.GetNodeId(context.GetID());
    throw InvalidCalcNodeXMLException("No constant input found with ID " + id +
                                      " for ID_FOR_CONSTANT_INPUT macro (used in derived gist " + GetName() +
                                      ", used by node " + context.GetID() + ")");
}

// Hands the base proxy inputs under its own role names and lets it fill result. With a derived
// base the renaming repeats: Income becomes Amount here and may become Value one level down.
void DerivedGistProxy::Calculate(ValuePtr& result, const std::string& nodeId, const CalcInputData& inputs,
                                 const GistNamedValueSink& sink, GistExplanationReceiver* explanation)
{
    const DerivedGistMapping& mapping = GetGistDefinition()->GetDerivedGistMapping();
    std::vector<InputNodeDataPtr> baseInputs;
    // Inputs keep their order. One whose role has two mappings is passed twice, once per base
    // role, and one whose role has no mapping is left out.
    for (const InputNodeDataPtr& input : inputs.GetInputNodeData())
        for (const auto& [role, mapped] : mapping.inputMappings)
            if (role == input->GetRole())
                baseInputs.push_back(std::make_shared<InputNodeDataImpl>(input->GetID(), mapped, input->GetValue(),
                                                                         input->GetNodeKind(),
                                                                         input->GetMultiCopyKeys(),
                                                                         input->HasSubExplanations()));
    // Constants follow the real inputs. Their ids use the id stored by Load, so they equal the ids
    // the base proxy was given in its roles. They carry no copy keys and no sub-explanations.
    for (const ConstantInputMapping& constant : mapping.constantInputs)
        baseInputs.push_back(std::make_shared<InputNodeDataImpl>(constant.GetNodeId(mNodeId), constant.GetMappedRole(),
                                                                 constant.GetValue(), CONSTANT_NODE,
                                                                 InputNodeData::MultiCopyKeys{}, false));
    // The list is moved into the input data, so baseInputs must not be read after this point.
    CalcInputDataImpl baseData(std::move(baseInputs));
    baseData.SetExtraValues(inputs.GetExtraValues());
    // Captures by reference, which is sound because it runs before this call returns. Both the
    // plain and the explained path go through it, so they calculate from the same data.
    auto run = [&](GistExplanationReceiver* receiver) { mBase->Calculate(result, nodeId, baseData, sink, receiver); };
    // Without a receiver there are no names to translate, so the base runs directly.
    if (explanation == nullptr) {
        run(nullptr);
        return;
    }
    // A node's own context is used as it is and keeps its full explanation. Another kind of
    // receiver is reached through the adapter, which lives on this stack frame and must not be
    // kept beyond the call.
    auto* context = dynamic_cast<NodeExplanationContext*>(explanation);
    ReceiverContext plain(*explanation);
    RunWithDerivedNames(context != nullptr ? *context : plain, mapping,
                        [&](NodeExplanationContext& chosen) { run(&chosen); });
}

} // namespace qkn
