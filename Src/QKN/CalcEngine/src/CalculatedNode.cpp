// CalculatedNode: read from XML, its gist, conditions and iteration, and calculated within a depth limit.

#include "Src/QKN/CalcEngine/src/CalculatedNode.h"

#include "Src/QKN/CalcEngine/src/AssignStatement.h"
#include "Src/QKN/CalcEngine/src/BooleanValue.h"
#include "Src/QKN/CalcEngine/src/CalcContext.h"
#include "Src/QKN/CalcEngine/src/CalcInputData.h"
#include "Src/QKN/CalcEngine/src/CalcEngineSettings.h"
#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/DataModel.h"
#include "Src/QKN/CalcEngine/src/DateValue.h"
#include "Src/QKN/CalcEngine/src/DerivedGistProxy.h"
#include "Src/QKN/CalcEngine/src/ElementTypesDocument.h"
#include "Src/QKN/CalcEngine/src/GistProxy.h"
#include "Src/QKN/CalcEngine/src/InputNodeData.h"
#include "Src/QKN/CalcEngine/src/IterateBy.h"
#include "Src/QKN/CalcEngine/src/LoadFromContext.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NodeExplanation.h"
#include "Src/QKN/CalcEngine/src/NodeExplanationContext.h"
#include "Src/QKN/CalcEngine/src/NodeSet.h"
#include "Src/QKN/CalcEngine/src/NodeVisitor.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/PostProcessing.h"
#include "Src/QKN/CalcEngine/src/QKNConstants.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"
#include "Src/QKN/CalcEngine/src/StringValue.h"
#include "Src/QKN/CalcEngine/src/ValueCondition.h"

#include <pthread.h>

#include <algorithm>
#include <set>

namespace qkn {

namespace {

// Calculated nodes being evaluated on this thread, and the lowest address
// the thread's stack may reach (learnt once per thread).
thread_local size_t tCalculationDepth = 0;
// Null until StackLimit first succeeds on this thread. If the thread's attributes can't be read it
// stays null, the range tested by StackNearlyFull is empty, and the depth count alone guards the
// recursion.
thread_local const char* tStackLimit = nullptr;
thread_local const char* tStackLow = nullptr;

// What a chain of evaluations keeps free below it, so that the gist and the
// failure itself still have room.
constexpr size_t STACK_RESERVE = 1024 * 1024;

// Asks pthreads for this thread's stack once and caches the answer. With an 8 MiB stack the limit
// lies 1 MiB above its lowest address, so a chain of evaluations may use about 7 MiB before
// DepthGuard refuses to go on.
const char* StackLimit()
{
    if (tStackLimit == nullptr) {
        pthread_attr_t attributes;
        void* low = nullptr;
        size_t size = 0;
        if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
            pthread_attr_getstack(&attributes, &low, &size);
            // pthread_getattr_np may allocate memory for the attributes, so they are destroyed
            // once the two numbers are out.
            pthread_attr_destroy(&attributes);
        }
        tStackLow = static_cast<const char*>(low);
        // A stack no larger than the reserve gets a limit equal to its low end. No address then
        // counts as nearly full, rather than every address.
        tStackLimit = size > STACK_RESERVE ? tStackLow + STACK_RESERVE : tStackLow;
    }
    return tStackLimit;
}

// Locals that live elsewhere (a sanitizer's fake frames) say nothing of the stack.
bool StackNearlyFull(const char* local)
{
    // Must run before tStackLow is read, because this call fills it in on a thread's first use.
    const char* limit = StackLimit();
    return local >= tStackLow && local < limit;
}

// Counts one nested evaluation for as long as it lives. Evaluate creates it before its try block
// and gathers its inputs there too, so a chain of inputs that is too deep throws out through all
// its levels instead of turning into an error value.
class DepthGuard {
public:
    explicit DepthGuard(const std::string& nodeId)
    {
        // Its address stands for the current stack position; the value is not used.
        const char marker = 0;
        if (tCalculationDepth >= CalculatedNode::MAX_CALCULATION_DEPTH || StackNearlyFull(&marker))
            throw CalcException("CalculatedNode [" + nodeId + "] lies " + std::to_string(tCalculationDepth) +
                                " calculated nodes deep; the graph is too deep to calculate.");
        // Counted only after the check has passed. When the constructor throws, the destructor
        // doesn't run, so an earlier increment would never be taken back on this thread.
        ++tCalculationDepth;
    }
    ~DepthGuard() { --tCalculationDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

// The XML reader's boolean rule.
bool ReadsTrue(const pugi::xml_node& element)
{
    // Only the first character decides: "true", "Yes" and "1" read as true, and so does "10".
    // Empty text has the terminating zero there and reads as false.
    const std::string value = FirstChildText(element);
    const char* text = value.c_str();
    return text[0] == '1' || text[0] == 't' || text[0] == 'T' || text[0] == 'y' || text[0] == 'Y';
}

} // namespace

// Labels for the trace entries that TraceStart writes. A number outside the list still gets a
// text, so tracing never fails on it.
const char* NodeKindText(int32_t kind)
{
    switch (kind) {
    case CALCULATED_NODE: return "CALCULATED";
    case CONSTANT_NODE: return "CONSTANT";
    case INPUT_NODE: return "INPUT";
    case MANIPULATED_NODE: return "Manipulated";
    case ERROR_CHECK_NODE: return "ErrorCheck";
    case UNDEFINED_NODE: return "UNDEFINED";
    default: return "UNKNOWN_NODE_TYPE";
    }
}

// The settings may be null; ReadXML then reads the ExplanationOnly attribute as if the check were
// enabled.
CalculatedNode::CalculatedNode(std::string id, std::shared_ptr<const CalcEngineSettings> settings)
    : Node(std::move(id)), mSettings(std::move(settings))
{
}

CalculatedNode::~CalculatedNode() = default;

// Fills the node from its element. The order matters: the gist, the filing data and the iteration
// are read after the inputs because they refer to them or to the gist's name. Links to other nodes
// are not made here; CheckDefinedInSchema does that once the node set exists.
void CalculatedNode::ReadXML(const GistDefinitionRegistry& gists, const pugi::xml_node& element)
{
    const std::string context = "CalculatedNode [" + ID() + "]";
    mAssignStatement = AssignStatement::CreateFromXML(element);
    auto blank = std::make_unique<BlankCondition>();
    blank->ReadXML(element);
    SetValueCondition(std::move(blank));
    if (!(mSettings && mSettings->IsExplanationOnlyCheckingDisabled())) {
        const pugi::xml_attribute only = element.attribute("ExplanationOnly");
        if (only) {
            try {
                // The attribute goes through BooleanValue, not ReadsTrue, so text that can't be
                // converted stops the load with a message naming the attribute.
                mExplanationOnly = BooleanValue(std::string(only.value())).GetBool();
            } catch (const ConversionException& e) {
                throw ConversionException(std::string("Error reading ExplanationOnlyattribute:\n") + e.what());
            }
        }
    }
    const pugi::xml_node inputs = element.child("Inputs");
    if (!inputs)
        throw InvalidCalcNodeXMLException(context + " does not have an <Inputs> child");
    for (pugi::xml_node input = inputs.child("Input"); input; input = input.next_sibling("Input")) {
        const std::string id = FirstChildText(input);
        if (id.empty())
            throw InvalidCalcNodeXMLException(context + " has a blank <Input> entry");
        mInputs.emplace_back(id);
    }
    if (mAssignStatement)
        mAssignStatement->RegisterInputs(mInputs);
    // Checked after the value condition and the assign statement have seen the list, so whatever
    // they put in it counts too.
    if (mInputs.empty())
        throw InvalidCalcNodeXMLException(context + " does not have any <Input> defined");
    // pugixml gives an empty handle for a missing element, so a node without <Aliases> just skips
    // the loop. The same holds for <ManipulatedNodes> below.
    for (pugi::xml_node alias = element.child("Aliases").child("Alias"); alias; alias = alias.next_sibling("Alias")) {
        const std::string text = FirstChildText(alias);
        if (text.empty())
            throw InvalidCalcNodeXMLException(context + " has a blank <Alias> entry");
        mAliases.push_back(text);
    }
    for (pugi::xml_node manipulated = element.child("ManipulatedNodes").child("ManipulatedNode"); manipulated;
         manipulated = manipulated.next_sibling("ManipulatedNode")) {
        const std::string text = FirstChildText(manipulated);
        if (text.empty())
            throw InvalidCalcNodeXMLException(context + " has a blank <ManipulatedNode> entry");
        mManipulatedNodeIds.push_back(text);
    }
    // Comes before ReadExtraValuesForFiling, which looks up the gist's element by mGistName, and
    // after the inputs, since AddRoleToInput throws for an id that is not in the list yet.
    ReadGist(gists, element);
    ReadExtraValuesForFiling(element);
    ReadIterateBy(element);
    ReadDataRelevancy(element);
}

void CalculatedNode::ReadGist(const GistDefinitionRegistry& gists, const pugi::xml_node& element)
{
    const pugi::xml_node gistHolder = element.child("Gist");
    if (!gistHolder)
        throw InvalidCalcNodeXMLException("CalculatedNode [" + ID() + "] does not have an <Gist> child");
    const pugi::xml_node gist = FirstChildElement(gistHolder);
    if (!gist)
        throw InvalidCalcNodeXMLException("CalculatedNode [" + ID() + "] does not have an type of Gist within <Gist>.");
    // The name of the first element inside <Gist> is the gist's name: <Gist><Foo/></Gist> gives
    // "Foo". Text or comments before it don't matter.
    mGistName = gist.name();
    LoadFromContextImpl load(*this, gists, gist);
    // The definition is looked up first so that an unknown gist fails before anything loads.
    const GistDefinition& definition = load.GetGistDefinition(mGistName);
    if (definition.IsDerived())
        mGist = std::make_unique<DerivedGistProxy>(mGistName);
    else
        mGist = std::make_unique<GistProxy>(mGistName);
    mGist->Load(load);
}

void CalculatedNode::ReadExtraValuesForFiling(const pugi::xml_node& element)
{
    RounderFactory& rounders = RounderFactory::GetInstance();
    for (pugi::xml_node extra = element.child("ExtraValuesForFiling").child("ExtraValue"); extra;
         extra = extra.next_sibling("ExtraValue")) {
        const pugi::xml_node idElement = extra.child("ID");
        if (!idElement)
            throw InvalidCalcNodeXMLException("CalculatedNode [" + ID() + "] is missing an ID within a ExtraValue");
        const std::string id = FirstChildText(idElement);
        if (id.empty())
            throw InvalidCalcNodeXMLException("CalculatedNode [" + ID() + "] has a blank ID within a ExtraValue");
        const pugi::xml_node roundTo = extra.child("RoundTo");
        // Without <RoundTo> the value gets the rounder that does nothing, so a rounder is present
        // for each id. When an id is repeated, the last entry wins.
        mExtraValuesForFiling[id] =
            roundTo ? rounders.GetRounder(FirstChildElement(roundTo)) : rounders.GetNoOpRounder();
    }
    // Roles are read from the gist's own element. Each child element gives one role, its name,
    // with its text as the value; text and comment nodes between them are skipped.
    const pugi::xml_node gist = element.child("Gist").child(mGistName.c_str());
    if (!mGistName.empty() && gist)
        for (pugi::xml_node role = gist.child("ExtraDataForFilingRoles").first_child(); role;
             role = role.next_sibling())
            if (role.type() == pugi::node_element)
                mExtraDataForFilingRoles[role.name()] = FirstChildText(role);
}

void CalculatedNode::ReadIterateBy(const pugi::xml_node& element)
{
    // Only the exact text "false" turns automatic iteration off. A missing attribute reads as an
    // empty string and leaves it on, and so would "False" or "0".
    if (std::string(element.attribute("autoIterate").value()) == "false")
        mAutoIterate = false;
    IterateByFactory& factory = IterateByFactory::GetInstance();
    const pugi::xml_node iterateBy = element.child("IterateBy");
    if (!iterateBy) {
        // The node needs an iterator even when it doesn't iterate, because Evaluate calls
        // mIterator without a null check. IterateAutomatically may later wrap this one.
        mIterator = factory.Create("NoOpIterator");
        mExplicitIterateBy = false;
        return;
    }
    const pugi::xml_node iterator = FirstChildElement(iterateBy);
    try {
        mIterator = factory.Create(iterator ? iterator.name() : "");
    } catch (const InvalidCalcNodeXMLException& e) {
        // The factory's message is passed on with the node's id added, since the factory is only
        // given the iterator's name.
        throw InvalidCalcNodeXMLException("Error creating IterateBy for CalculatedNode [" + ID() + "] :" + e.what());
    }
    mExplicitIterateBy = true;
    for (pugi::xml_node child = iterator.first_child(); child; child = child.next_sibling()) {
        const pugi::xml_attribute nodeId = child.attribute("nodeID");
        if (child.type() != pugi::node_element || !nodeId)
            continue;
        bool matched = false;
        // There is no break: when the same id is listed twice, both entries get the role. An id
        // that matches no input stops the load, so a mistyped nodeID can't go unnoticed.
        for (NodeInput& input : mInputs)
            if (input.GetID() == nodeId.value()) {
                input.AddRole("InputToIterate");
                matched = true;
            }
        if (!matched)
            throw InvalidCalcNodeXMLException("Error creating IterateBy for CalculatedNode [" + ID() + "]. " +
                                              nodeId.value() +
                                              " is an input to iterate on but not in the list of inputs to the node.");
    }
    mIterator->Load(IterateByLoadFromContextImpl(ID(), element, iterateBy));
}

// Reads whether this node's value serves to blank others. Calculate stores the result of such a
// node as a blanking value instead of an output value. A node without <DataRelevancy> keeps its
// defaults.
void CalculatedNode::ReadDataRelevancy(const pugi::xml_node& element)
{
    const pugi::xml_node relevancy = element.child("DataRelevancy");
    if (!relevancy)
        return;
    const pugi::xml_node blanks = relevancy.child("BlanksValueInd");
    const pugi::xml_node external = relevancy.child("BlanksExternalValueAttrInd");
    // True when both children are present or both are missing; exactly one is accepted. That one
    // may still read as false, and then the node is stored like an ordinary one.
    if (static_cast<bool>(blanks) == static_cast<bool>(external))
        throw InvalidCalcNodeXMLException("Invalid DataRelevancy node for: " + ID() +
                                          ". Should have either BlanksValueInd OR BlanksExternalValueAttrInd child.");
    mBlanksValueInd = blanks && ReadsTrue(blanks);
    mBlanksExternalValueAttrInd = external && ReadsTrue(external);
}

// Takes ownership of the condition, which must not be null. The new condition sees the current
// inputs; what an earlier one registered is not removed.
void CalculatedNode::SetValueCondition(std::unique_ptr<ValueCondition> condition)
{
    mValueCondition = std::move(condition);
    mValueCondition->RegisterInputs(mInputs);
}

// Looks the node up in one element types document and may be called for several. The first
// document that has the node sets mDefined, a second one throws, and CheckDefinedInSchema later
// demands that one was found. Temporary and error nodes are exempt from that demand but still take
// their repeating levels from here.
void CalculatedNode::ResolveType(NodeSet&, ElementTypesDocument& types)
{
    const bool temporary = IsTemporaryNode() || IsErrorNode();
    if (types.HasNode(ID())) {
        types.GetNodeValueType(ID(), mValueType);
        if (mDefined)
            throw CalculatedNodeDefinedMultipleTimesException("The calculated node " + ID() +
                                                              " was defined in multiple Element Types file.");
        // Registers the node in the output types' cache.
        types.LoadNodeInfo(ID());
        // An explanation-only node is compared with a legacy value, and Evaluate reads its copies
        // with this type, so the type has to be known.
        if (mExplanationOnly && !types.GetNodeValueType(ID(), mExplanationOnlyValueType))
            throw ElementTypesNotFoundException("Could not find a type for the calculated node " + ID() +
                                                " in the element types.");
        // The extra filing ids must stand in the same document that defines the node; the node
        // counts as defined only after all of them are found.
        for (const auto& [id, rounder] : mExtraValuesForFiling) {
            if (!types.HasNode(id))
                throw CalculatedNodeNotDefinedException("Extra filing Node ID \"" + id +
                                                        "\" was not found in the Element Types file.");
            types.LoadNodeInfo(id);
        }
        mDefined = true;
    }
    // A temporary or error node repeats like the nearest element it stands for.
    const std::string path = temporary ? types.FindExistingPath(ID()) : ID();
    if (path.empty() || !types.HasNode(path))
        return;
    mMultiCopyLevels = types.GetMultiCopyPathParts(path);
    PredicatePairs levels;
    types.GetMultiCopyPathParts(path, levels);
    const std::string prefix = IsTemporaryNode() ? TEMPORARY_PATH_PREFIX : IsErrorNode() ? ERROR_PATH_PREFIX : "";
    // Cleared first, because a temporary or error node can resolve in more than one document and
    // the keys would otherwise pile up.
    mMultiCopyKeys.clear();
    // The keys are stored in the reverse of the order the document gave. Each path gets the node's
    // prefix unless it has it already: with prefix "P/", "A/B" becomes "P/A/B" and "P/A/B" stays.
    // An empty prefix matches everything and changes nothing.
    for (auto level = levels.rbegin(); level != levels.rend(); ++level)
        mMultiCopyKeys.emplace_back(level->first.compare(0, prefix.size(), prefix) == 0 ? level->first : prefix + level->first,
                                    level->second);
}

// Drops this node's value and those of its manipulated nodes. The latter are known only after
// CheckDefinedInSchema has linked them; before that the list is empty.
void CalculatedNode::InvalidateValues(DataModel& model, const std::string& originId)
{
    InvalidateValue(model, originId);
    for (const Node* manipulated : mManipulatedNodes)
        if (manipulated != nullptr)
            model.ForgetValue(manipulated->GetID());
}

// Turns ids into node pointers, after ResolveType has run. The pointers are not owned, so the
// nodes must outlive these links or be dropped first with ClearLinks. Automatic iteration comes
// last because it asks the linked inputs for their levels, and FinishSetup needs the links as
// well.
void CalculatedNode::CheckDefinedInSchema(NodeSet& nodeSet)
{
    if (!mDefined && !IsTemporaryNode() && !IsErrorNode())
        throw CalculatedNodeNotDefinedException("The calculated node " + ID() + " was not defined in a schema.");
    for (NodeInput& input : mInputs)
        input.SetNode(&nodeSet.GetInputNode(input.GetID(), *this));
    for (const std::string& id : mManipulatedNodeIds)
        mManipulatedNodes.push_back(&nodeSet.GetNodeByName(id));
    IterateAutomatically(nodeSet);
}

// Wraps the node's iterator in one "AlignByIDs" iterator for each repeating level, so that a gist
// returning a single value is run per copy. Does nothing when automatic iteration is off, the node
// doesn't repeat or it has no gist.
void CalculatedNode::IterateAutomatically(NodeSet& nodeSet)
{
    if (!mAutoIterate || mMultiCopyLevels.empty() || !mGist)
        return;
    // The wrapping supplies the copies, so a gist that returns copies itself is refused here.
    // Temporary nodes are let through.
    if (!IsTemporaryNode() && mGist->GetOutputType() == MULTICOPY_TYPE)
        throw InvalidCalcNodeXMLException("Error loading node " + ID() + ": auto iteration is enabled but the " +
                                          mGist->GetName() +
                                          " gist returns a multicopy value. This node should use a gist that returns "
                                          "a single copy value or disable auto iteration.");
    std::vector<std::pair<std::string, std::vector<std::string>>> levelsOfInputs;
    for (const NodeInput& input : mInputs)
        levelsOfInputs.emplace_back(input.GetID(), input.GetNode() != nullptr ? input.GetNode()->GetMultiCopyLevels()
                                                                              : std::vector<std::string>());
    const std::vector<std::string> levels = mMultiCopyLevels;
    for (const std::string& level : levels) {
        std::shared_ptr<IterateBy> iterator = IterateByFactory::GetInstance().Create("AlignByIDs");
        for (const auto& [id, inputLevels] : levelsOfInputs)
            if (std::find(inputLevels.begin(), inputLevels.end(), level) != inputLevels.end())
                iterator->AddInputToIterate(id);
        // No input repeats at this level, so nothing would tell how many copies there are. The
        // node set is asked for a source node that can.
        if (!iterator->HasInputsToIterate()) {
            Node* source = nullptr;
            if (!nodeSet.FindIterationSource(*this, source))
                throw InvalidCalcNodeXMLException(
                    "Error loading node " + ID() + ": no inputs found to iterate. In order to automatically iterate, "
                    "there must be an input to this node from the same form/table or another node in the calc graph "
                    "under the path: \"" + level + "\" that determines the number of elements in the multicopy.");
            // The source becomes a real input with a role, so GatherInputData calculates it with
            // the others. Its levels also join the list below, where the next level may find it
            // instead of searching again.
            AddLinkedInput(*source, "InputToIterate");
            levelsOfInputs.emplace_back(source->ID(), source->GetMultiCopyLevels());
            iterator->AddInputToIterate(source->ID());
        }
        // Each new iterator takes the previous one inside it. For levels {a, b} and a first
        // iterator N, the result is b around a around N, so the last level is the outermost.
        iterator->AddSubIterator(mIterator);
        mIterator = iterator;
    }
}

// Removes the inputs themselves, not just their node pointers. Afterwards the node has no input
// ids either, and linking it again would need them read anew.
void CalculatedNode::ClearLinks()
{
    mInputs.clear();
    mManipulatedNodes.clear();
}

// Marks the inputs whose value depends on a manipulated node. Evaluate leaves marked inputs out of
// its first gathering, and they join the explanation later through the context. The links must be
// complete, because DependsOn follows them.
void CalculatedNode::FinishSetup()
{
    if (mManipulatedNodeIds.empty())
        return;
    bool any = false;
    for (NodeInput& input : mInputs)
        for (const std::string& id : mManipulatedNodeIds)
            if (input.GetNode() != nullptr && input.GetNode()->DependsOn(id)) {
                input.SetImpactedByManipulation(true);
                any = true;
            }
    // A manipulated node that reaches no input could not change the result, so a list with no
    // effect at all is refused.
    if (!any)
        throw InvalidCalcNodeXMLException("Node [" + ID() + "] does not have any inputs impacted by its manipulated nodes.");
}

bool CalculatedNode::HasSubExplanations() const { return mIterator && mGist && mIterator->HasSubExplanations(*mGist); }

// Entries follow the order of the inputs and are null for those not linked yet.
std::vector<Node*> CalculatedNode::GetInputNodes() const
{
    std::vector<Node*> nodes;
    for (const NodeInput& input : mInputs)
        nodes.push_back(input.GetNode());
    return nodes;
}

bool CalculatedNode::IsInputToIterate(const std::string& inputId) const
{
    return mIterator && mIterator->IsInputIterated(inputId);
}

// Never returns null: when there is no gist, or it leaves the value unset, the blank of the node's
// own type is used. The failure path of Evaluate relies on this when it sets the error flag.
ValuePtr CalculatedNode::CreateGistBlankValue() const
{
    ValuePtr value;
    if (mGist)
        mGist->CreateOutputValue(value);
    return value ? value : CreateBlankValue();
}

// Gives the node's value, running Evaluate only when the model holds none. The result is stored
// after Evaluate returns, so a node shared by several others is worked out once, and an exception
// leaves nothing stored.
void CalculatedNode::Calculate(ValuePtr& result, DataModel& model)
{
    // Both stores are asked, because the end of this method puts the value in one or the other.
    if (model.TryGetValue(ID(), result) || model.GetBlankingValue(ID(), result))
        return;
    if (!mGist)
        throw InvalidStateException("CalculatedNode [" + ID() + "] has no gist to run.");
    if (model.GetGenerateExplanations()) {
        const std::shared_ptr<NodeExplanationImpl> explanation = CalculateWithExplanation(model);
        // A gist may have switched explanations off on the way; then nothing is recorded.
        if (model.GetGenerateExplanations())
            model.SetExplanation(ID(), explanation);
        result = explanation->GetValue();
    } else {
        // The status flag is not looked at here. Without explanations, a failed gist shows only in
        // the error flag on the value.
        NoExplanationContext explanation;
        bool succeeded = true;
        Evaluate(result, explanation, model, succeeded);
    }
    if (mBlanksValueInd || mBlanksExternalValueAttrInd)
        model.SetBlankingValue(ID(), result);
    else
        model.SetOutputValue(ID(), result);
}

// Runs the same Evaluate between the start and the end of an explanation. The explanation is
// returned but not put in the model; Calculate does that.
std::shared_ptr<NodeExplanationImpl> CalculatedNode::CalculateWithExplanation(DataModel& model)
{
    if (!mGist)
        throw InvalidStateException("CalculatedNode [" + ID() + "] has no gist to run.");
    std::shared_ptr<NodeExplanationImpl> explanation =
        BeginNodeExplanation(model, mGenerator, ID(), GetNodeKind(), mGistName, GetMultiCopyKeys());
    ValuePtr result;
    bool succeeded = true;
    Evaluate(result, *explanation, model, succeeded);
    EndNodeExplanation(model, explanation, !succeeded, result, *mGist);
    return explanation;
}

// Writes one trace entry at level 1 with the node and its inputs. An input with two roles appears
// twice, as there is one record per role. With role "Amount" at index 0 the id field is named
// "Amount_ID". A null value is reported as blank.
void CalculatedNode::TraceStart(DataModel& model, const std::vector<std::shared_ptr<InputNodeData>>& inputs) const
{
    if (!model.GetTracer().IsEnabled(1))
        return;
    CalcTraceEntry entry = model.GetTracer().CreateEntry(1);
    entry.AddQuotedField("Action", "starting-to-calc").AddQuotedField("NodeID", ID()).AddQuotedField("GistName",
                                                                                                      mGistName);
    for (size_t i = 0; i < inputs.size(); ++i) {
        const InputNodeData& input = *inputs[i];
        const int32_t index = static_cast<int32_t>(i);
        const std::string prefix = input.GetRole() + "_";
        entry.AddField("InputRole", index, input.GetRole());
        entry.AddField(prefix + "ID", index, input.GetID());
        entry.AddField(prefix + "Node_Type", index, NodeKindText(static_cast<int32_t>(input.GetNodeKind())));
        const ValuePtr value = input.GetValue();
        entry.AddField(prefix + "Is_Value_Blank", index, !value || value->IsBlank() ? "true" : "false");
    }
    entry.Write();
}

namespace {
// One switch for the whole process, unlike the thread-local depth count. Evaluate reads it for
// each gist run, so a change takes effect from the next run.
bool gHoldingGistFailures = true;
}

void CalculatedNode::SetHoldingGistFailures(bool on) noexcept { gHoldingGistFailures = on; }

bool CalculatedNode::HoldingGistFailures() noexcept { return gHoldingGistFailures; }

// Works in stages: read what the model already holds for the node, gather the inputs (which
// calculates them recursively), run the gist through the iterator, then apply the closing
// post-processing. A supplied value ends it after the first stage, and a single overridden value
// skips the gist. A failing gist gives a blank value with the error flag instead of an exception.
void CalculatedNode::Evaluate(ValuePtr& result, NodeExplanationContext& explanation, DataModel& model,
                              bool& succeeded)
{
    const DepthGuard depth(ID());
    result.reset();
    succeeded = true;
    NodePostProcessing plain;
    // The default object lives on this stack frame, so the reference is valid until the method
    // returns.
    PostProcessing& postProcessing = GetPostProcessing() != nullptr ? *GetPostProcessing() : plain;
    const int32_t gistType = mGist->GetOutputType();
    // The kind of the whole result, not of one gist run: a gist that returns a single number gives
    // a multicopy result when the iterator repeats it.
    const bool multiCopy = mIterator->GetResultType(*mGist) == MULTICOPY_TYPE;
    bool overridden = false;

    if (!IsTemporaryNode() && !IsErrorNode()) {
        const bool supplied = model.IsSuppliedAsInput(ID());
        // The kind matters only where the stored value is read for the statement.
        const bool reads = !multiCopy || !(gistType == MULTICOPY_TYPE && mValueType == MULTICOPY_TYPE);
        // Reading is skipped only when the result, the gist and the declared type are all
        // multicopy.
        if (reads && mAssignStatement && mAssignStatement->GetConditionKind() == NO_ASSIGN_CONDITION)
            throw UnknownTypeException("Unknown type for Assign statement.");
        if (!multiCopy) {
            // With an assign statement the stored value is loaded as material for the statement
            // and doesn't count as an override, so the gist still runs. Without one, the read
            // itself reports whether the value overrides the calculation.
            if (mAssignStatement)
                result = model.GetValue(ID(), gistType, postProcessing);
            else
                overridden = model.ReadInput(ID(), result, gistType, postProcessing);
        } else if (!(gistType == MULTICOPY_TYPE && mValueType == MULTICOPY_TYPE)) {
            if (mAssignStatement)
                result = model.GetMultiCopyValue(ID(), gistType, postProcessing, mMultiCopyLevels);
            else
                overridden = model.ReadMultiCopyInput(ID(), result, gistType, postProcessing, mMultiCopyLevels);
        }
        if (overridden)
            explanation.SetScenario("OVERRIDDEN");
        if (supplied && !model.GetRecalculateSupplied()) {
            // This return bypasses the last step of the method, so the same post-processing is
            // applied here. The inputs are neither gathered nor calculated.
            if (!mAutoIterate && result)
                result = postProcessing.Apply(result);
            return;
        }
    }

    // The recursion into the graph happens here, outside the try block. Inputs impacted by
    // manipulation are left out for now.
    std::vector<std::shared_ptr<InputNodeData>> inputs = GatherInputData(model, false);
    explanation.SetInputs(inputs);
    CalcInputDataImpl inputData(inputs);
    inputData.SetExtraValues(mExtraDataForFilingRoles);
    CalcContextImpl context(model, *this, mManipulatedNodes, mExtraValuesForFiling);
    context.SetNodeIterates(mExplicitIterateBy);

    // An overridden single value is final, so the gist need not run. A multicopy override may
    // cover just some copies; the others still have to be calculated and are merged below.
    if (!(overridden && !multiCopy)) {
        // A gist's failed status comes back held, not thrown, and ends the calculation as the
        // exception would: caught below (issue #234).
        GistCallFailure held;
        if (HoldingGistFailures())
            context.HoldGistFailuresIn(&held);
        // Shared by both ways a gist can fail, so they leave the same trace, value and
        // explanation. Any result read earlier, an override included, is replaced by the blank.
        const auto failed = [&](const char* what) {
            succeeded = false;
            if (model.GetTracer().IsEnabled(4)) {
                CalcTraceEntry entry = model.GetTracer().CreateEntry(4);
                entry.AddQuotedField("Action", "Exception-in-Gist")
                    .AddQuotedField("NodeID", ID())
                    .AddQuotedField("GistName", mGistName)
                    .AddQuotedField("ErrorStatement", what);
                entry.Write();
            }
            result = CreateGistBlankValue();
            result->SetError(true);
            explanation.SetScenario("ERROR_IN_CALCULATION");
            explanation.AddPertinentData("GistException", what);
        };
        try {
            TraceStart(model, inputs);
            const AssignmentInputs assignment{result, mAssignStatement.get()};
            ValuePtr value =
                mIterator->Iterate(*mGist, mValueCondition, assignment, postProcessing, inputData, context, explanation);
            // After a held failure the returned value is not used; the result is set below the try
            // block.
            if (!held.Failed()) {
                if (!value)
                    value = CreateGistBlankValue();
                // Copies marked as overridden replace the calculated ones, but the calculation
                // decides which copies exist.
                result = overridden && result ? MergeMultiCopyOverride(value, result) : std::move(value);
                // The calculated value is kept and only flagged, so errors travel up the graph
                // along with the values. One faulty input is enough, hence the break.
                for (const std::shared_ptr<InputNodeData>& input : inputs) {
                    const ValuePtr inputValue = input->GetValue();
                    if (inputValue && inputValue->HasError()) {
                        result->SetError(true);
                        explanation.SetScenario("ERROR_IN_INPUT");
                        break;
                    }
                }
                if (mExplanationOnly) {
                    // Both sides are post-processed before they are compared, so a difference that
                    // post-processing removes is not reported as a mismatch.
                    const ValuePtr calculated = postProcessing.Apply(result);
                    if (multiCopy)
                        result = ChooseExplanationOnlyMultiCopyValue(
                            calculated,
                            postProcessing.Apply(model.GetMultiCopyValue(
                                ID(), mExplanationOnlyValueType != UNKNOWN_TYPE ? mExplanationOnlyValueType : gistType,
                                postProcessing, mMultiCopyLevels)),
                            explanation, model);
                    else
                        result = ChooseExplanationOnlyValue(
                            calculated, postProcessing.Apply(model.GetValue(ID(), gistType, postProcessing)), explanation,
                            model);
                }
                if (model.GetTracer().IsEnabled(1)) {
                    CalcTraceEntry entry = model.GetTracer().CreateEntry(1);
                    entry.AddQuotedField("Action", "Ending-Calc")
                        .AddQuotedField("NodeID", ID())
                        .AddQuotedField("Is_Output_Value_Blank", !result || result->IsBlank() ? "true" : "false");
                    entry.Write();
                }
                // Values of blanking nodes and of nodes with an assign statement are not marked as
                // calculated.
                if (!mBlanksValueInd && !mAssignStatement)
                    result->SetCalculated(true);
            }
        } catch (const std::exception& e) {
            failed(e.what());
        }
        // The context outlives "held", which ends with this block, and it is used again below, so
        // the pointer has to be withdrawn first.
        context.HoldGistFailuresIn(nullptr);
        if (held.Failed())
            failed(held.message.c_str());
    }
    // Manipulated inputs are asked for only after the gist has run, then the explanation gets the
    // longer list. This also happens when an override skipped the gist.
    if (!mManipulatedNodeIds.empty()) {
        const std::shared_ptr<CalcInputData> manipulated = context.GetManipulatedInputData();
        inputs.insert(inputs.end(), manipulated->GetInputNodeData().begin(), manipulated->GetInputNodeData().end());
        explanation.SetInputs(inputs);
    }
    // With automatic iteration on, this step is left to the iterator, which was handed the same
    // post-processing.
    if (!mAutoIterate && result)
        result = postProcessing.Apply(result);
}

// Compares with one leniency: a numeric zero matches a numeric blank, in either direction. So 0
// against blank matches, blank against 5 doesn't, and a blank string against 0 doesn't either,
// because both sides must be numeric. Null matches only null.
bool CalculatedNode::ValuesMatch(const ValuePtr& calculated, const ValuePtr& legacy)
{
    if (!calculated || !legacy)
        return !calculated && !legacy;
    if (*calculated == *legacy)
        return true;
    if (!calculated->IsNumeric() || !legacy->IsNumeric())
        return false;
    const NumericValue zero(0LL);
    return (*calculated == zero && legacy->IsBlank()) || (calculated->IsBlank() && *legacy == zero);
}

ValuePtr CalculatedNode::ChooseExplanationOnlyValue(const ValuePtr& calculated, const ValuePtr& legacy,
                                                    NodeExplanationContext& explanation, DataModel& model) const
{
    // Both values are recorded before the comparison, so the explanation shows them for a match as
    // well.
    explanation.AddNamedValue("ExplanationOnlyQKNValue", calculated);
    explanation.AddNamedValue("ExplanationOnlyLegacyValue", legacy);
    // On a match the calculated value wins, so 0 against a legacy blank gives 0. On a mismatch the
    // legacy value is the node's result, and the explanation is marked accordingly.
    if (ValuesMatch(calculated, legacy))
        return calculated;
    if (model.GetTracer().IsEnabled(3)) {
        const auto blank = [](const ValuePtr& v) { return !v || v->IsBlank() ? "True" : "False"; };
        CalcTraceEntry entry = model.GetTracer().CreateEntry(3);
        entry.AddQuotedField("NodeID", ID())
            .AddQuotedField("Gist", mGist ? mGist->GetName() : mGistName)
            .AddQuotedField("IsLegacyValueBlank", blank(legacy))
            .AddQuotedField("IsQKNValueBlank", blank(calculated))
            .AddQuotedField("Message", "explanation-only-calculation-did-not-match-legacy-calculation");
        entry.Write();
    }
    explanation.SetValue(legacy);
    explanation.SetScenario("EXPLANATION_ONLY_MISMATCH");
    explanation.SetExplanationSkipTo(std::string());
    return legacy;
}

// Compares copy by copy, going down into nested copies with a sub-explanation for each key. The
// calculated copies decide the keys: {a:1, b:2} against legacy {a:1, b:3, c:4} gives {a:1, b:3}. A
// calculated key without a legacy copy throws, which Evaluate turns into an error value.
ValuePtr CalculatedNode::ChooseExplanationOnlyMultiCopyValue(const ValuePtr& calculated, const ValuePtr& legacy,
                                                             NodeExplanationContext& explanation,
                                                             DataModel& model) const
{
    if (!calculated || !legacy)
        throw InvalidStateException(
            "ExplanationOnly failed to find multicopy value in the corresponding legacy results.");
    MultiCopyValue::Copies chosen;
    const MultiCopyValue& legacyCopies = legacy->AsMultiCopy();
    for (const auto& [key, copy] : calculated->AsMultiCopy().GetCopies()) {
        ValuePtr legacyCopy;
        if (!legacyCopies.TryGetValue(key, legacyCopy))
            throw InvalidStateException(
                "ExplanationOnly failed to find multicopy value in the corresponding legacy results.");
        NodeExplanationContext& sub = explanation.GetSubExplanation(key);
        chosen[key] = copy && copy->IsMultiCopy() ? ChooseExplanationOnlyMultiCopyValue(copy, legacyCopy, sub, model)
                                                  : ChooseExplanationOnlyValue(copy, legacyCopy, sub, model);
    }
    return std::make_shared<MultiCopyValue>(chosen);
}

// Puts overridden copies over calculated ones. The keys come from the calculation: {a:1, b:2} with
// an override {b:9, c:7} gives {a:1, b:9}.
ValuePtr CalculatedNode::MergeMultiCopyOverride(const ValuePtr& calculated, const ValuePtr& overridden)
{
    MultiCopyValue::Copies merged;
    const MultiCopyValue& overriddenCopies = overridden->AsMultiCopy();
    for (const auto& [key, copy] : calculated->AsMultiCopy().GetCopies()) {
        ValuePtr other;
        // A copy that was read but not marked as overridden is ignored in favour of the calculated
        // one. For nested copies the outer one must carry the mark too, or the inner ones are not
        // looked at. Where the calculated copy is null, the override is taken whole.
        if (overriddenCopies.TryGetValue(key, other) && other && other->IsOverridden())
            merged[key] = copy && (copy->IsMultiCopy() || other->IsMultiCopy()) ? MergeMultiCopyOverride(copy, other)
                                                                               : other;
        else
            merged[key] = copy;
    }
    return std::make_shared<MultiCopyValue>(merged);
}

// Tells whether the id is found anywhere below this node. The node's own id counts only if some
// input refers back to it. The seen set also ends the walk on a graph with a cycle.
bool CalculatedNode::DependsOn(const std::string& nodeId) const
{
    // A walk with a seen set: shared sub-graphs are not walked once per path.
    // Explicit stack: graphs may be deep; each node is looked into once.
    std::vector<const CalculatedNode*> pending{this};
    std::set<const Node*> seen{this};
    while (!pending.empty()) {
        const CalculatedNode* node = pending.back();
        pending.pop_back();
        for (const NodeInput& input : node->mInputs) {
            // Ids are compared before the link is used, so an input not linked yet can still
            // match.
            if (input.GetID() == nodeId)
                return true;
            const Node* linked = input.GetNode();
            if (linked == nullptr || !seen.insert(linked).second)
                continue;
            // The cast in the next step relies on these two kinds being CalculatedNode objects; a
            // new class reporting one of them must derive from it. Other kinds answer for
            // themselves.
            const int32_t kind = linked->GetNodeKind();
            if (kind == CALCULATED_NODE || kind == ERROR_CHECK_NODE)
                pending.push_back(static_cast<const CalculatedNode*>(linked));
            else if (linked->DependsOn(nodeId))
                return true;
        }
    }
    return false;
}

void CalculatedNode::Accept(NodeVisitor& visitor) { WalkFrom(*this, visitor); }

// Types without a case of their own, an unknown one included, get a numeric blank.
ValuePtr CalculatedNode::CreateBlankValue() const
{
    switch (mValueType) {
    case DATE_TYPE: return std::make_shared<DateValue>();
    case STRING_TYPE: return std::make_shared<StringValue>();
    case BOOLEAN_TYPE: return std::make_shared<BooleanValue>();
    case MULTICOPY_TYPE: return std::make_shared<MultiCopyValue>();
    default: return std::make_shared<NumericValue>();
    }
}

// Calculates the linked inputs that have a role and whose manipulation mark equals the argument,
// and returns one record per role. With A in roles x and y, B without a role and C in role z, it
// calculates A and C and returns three records. B is not calculated on this node's account.
std::vector<std::shared_ptr<InputNodeData>> CalculatedNode::GatherInputData(DataModel& model,
                                                                             bool impactedByManipulation)
{
    const auto taken = [&](const NodeInput& input) {
        return input.IsImpactedByManipulation() == impactedByManipulation && input.GetNode() != nullptr &&
               !input.GetRoles().empty();
    };
    size_t count = 0;
    for (const NodeInput& input : mInputs)
        if (taken(input))
            count += input.GetRoles().size();
    std::vector<std::shared_ptr<InputNodeData>> data;
    data.reserve(count);
    for (const NodeInput& input : mInputs) {
        if (!taken(input))
            continue;
        Node& node = *input.GetNode();
        ValuePtr value;
        // Done once per input, outside the role loop, so all its roles share one value. For a
        // calculated node this leads back into Evaluate, one level deeper.
        node.Calculate(value, model);
        for (const std::string& role : input.GetRoles())
            data.push_back(std::make_shared<InputNodeDataImpl>(input.GetID(), role, value,
                                                               static_cast<uint32_t>(node.GetNodeKind()),
                                                               node.GetMultiCopyKeys(), node.HasSubExplanations()));
    }
    return data;
}

std::vector<std::string> CalculatedNode::GetInputIDs() const
{
    std::vector<std::string> ids;
    ids.reserve(mInputs.size());
    for (const NodeInput& input : mInputs)
        ids.push_back(input.GetID());
    return ids;
}

bool CalculatedNode::HasInput(const std::string& inputId) const
{
    for (const NodeInput& input : mInputs)
        if (input.GetID() == inputId)
            return true;
    return false;
}

// Gives the role to the first entry with this id and stops there, whereas ReadIterateBy marks
// every match. An id that is not an input throws.
void CalculatedNode::AddRoleToInput(const std::string& inputId, const std::string& role)
{
    for (NodeInput& input : mInputs)
        if (input.GetID() == inputId) {
            input.AddRole(role);
            return;
        }
    throw InvalidCalcNodeXMLException("In CalculatedNode [" + ID() + "] the input does not match the role for NodeID: " +
                                      inputId + " and role: " + role);
}

// Appends without looking for an entry with the same id. The new input has no node yet, and
// GatherInputData passes over it until it is linked.
void CalculatedNode::AddInput(const std::string& id, const std::string& role)
{
    mInputs.emplace_back(id);
    mInputs.back().AddRole(role);
}

// Links at once, for inputs added after the linking loop of CheckDefinedInSchema has passed. It
// relies on AddInput putting the new entry last.
void CalculatedNode::AddLinkedInput(Node& node, const std::string& role)
{
    AddInput(node.ID(), role);
    mInputs.back().SetNode(&node);
}

std::vector<std::string> CalculatedNode::GetExtraDataForFilingRoleValues() const
{
    std::vector<std::string> values;
    for (const auto& [role, text] : mExtraDataForFilingRoles)
        values.push_back(text);
    return values;
}

} // namespace qkn
