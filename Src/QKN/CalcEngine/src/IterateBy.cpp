// The whole of the gist iterators: run once, or copies aligned by id.

#include "Src/QKN/CalcEngine/src/IterateBy.h"

#include "Src/QKN/CalcEngine/src/AssignStatement.h"
#include "Src/QKN/CalcEngine/src/CalcContext.h"
#include "Src/QKN/CalcEngine/src/CalcInputData.h"
#include "Src/QKN/CalcEngine/src/GistProxy.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/MultiCopyXPath.h"
#include "Src/QKN/CalcEngine/src/NodeExplanationContext.h"
#include "Src/QKN/CalcEngine/src/PostProcessing.h"
#include "Src/QKN/CalcEngine/src/RelatedMultiCopy.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"
#include "Src/QKN/CalcEngine/src/ValueCondition.h"

#include <algorithm>
#include <map>
#include <typeinfo>

namespace qkn {

namespace {

// Runs a gist once, or once per copy for inputs whose multi-copy lists share the same copy ids.
// AlignByIDs narrows the inputs to one copy and hands them to its sub-iterator, which may narrow
// them further, until NoOpIterator does the actual run; the results are gathered into a multi-copy
// value on the way back. The loading context reads the input ids and the nested iterators from the
// node's XML, and Load must have set the sub-iterator before Iterate is called. A failure held in
// the context is checked after each run and returned as null.
bool Contains(const std::vector<std::string>& ids, const std::string& id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

IterateByLoadFromContext::~IterateByLoadFromContext() = default;
IterateBy::~IterateBy() = default;

// The innermost step: it produces one value and post-processes it. An assign statement comes first
// and receives the condition itself; otherwise an applying condition supplies a replacement value,
// and only when neither happens does the gist run. Without an assign statement the condition
// pointer must not be null.
ValuePtr NoOpIterator::Iterate(IGistProxy& gist, const std::unique_ptr<ValueCondition>& condition,
                               const AssignmentInputs& assignment, PostProcessing& postProcessing,
                               const CalcInputData& inputs, CalcContextImpl& context,
                               NodeExplanationContext& explanation) const
{
    ValuePtr value;
    if (assignment.assignStatement != nullptr)
        value = assignment.assignStatement->Evaluate(gist, inputs, context, explanation, assignment, condition);
    else if (condition->Applies(inputs))
        condition->GetReplacementValue(value, gist, inputs, explanation);
    else
        RunGist(
            gist, value, context.GetNodeID(), inputs,
            [&context](const std::string& id, ValuePtr extra) { context.AddExtraValueForFiling(id, std::move(extra)); },
            &explanation, context);
    // A held failure leaves the way a thrown one would.
    if (HoldsGistFailure(context))
        return nullptr;
    return postProcessing.Apply(std::move(value));
}

// Ends the chain of requests for a copy that does not exist: the gist itself supplies a value for
// the role.
ValuePtr NoOpIterator::GetValueForMissingCopy(const IGistProxy& gist, const std::string&, const std::string& role) const
{
    ValuePtr value;
    gist.CreateRoleValue(value, role);
    return value;
}

void NoOpIterator::AddSubIterator(std::shared_ptr<IterateBy>)
{
    throw InvalidIteratorStateException("Cannot add a sub-iterator to a No-Op Iterator");
}

void NoOpIterator::AddInputToIterate(const std::string&)
{
    throw InvalidIteratorStateException("Cannot add inputs to iterate to a No-Op Iterator");
}

bool NoOpIterator::HasSubExplanations(const IGistProxy& gist) const { return gist.HasSubExplanations(); }

int32_t NoOpIterator::GetResultType(const IGistProxy& gist) const { return gist.GetOutputType(); }

bool AlignByIDs::IsIterated(const std::string& inputId) const { return Contains(mIdsToIterate, inputId); }

bool AlignByIDs::IsOptionallyIterated(const std::string& inputId) const
{
    return Contains(mIdsToOptionallyIterate, inputId);
}

bool AlignByIDs::IsInputIterated(const std::string& inputId) const
{
    return IsIterated(inputId) || IsOptionallyIterated(inputId);
}

// Replaces both id lists and sets the sub-iterator, which GetSubIterator loads in turn, so one
// call sets up the whole nesting.
void AlignByIDs::Load(const IterateByLoadFromContext& context)
{
    mIdsToIterate = context.GetInputsToIterate();
    mIdsToOptionallyIterate = context.GetInputsToOptionallyIterate();
    context.GetSubIterator(mSubIterator);
}

// Asked by an outer iterator whose optional input lacks the current copy. If this level must
// iterate the input there is nothing to align, so it throws. If this level iterates it optionally,
// an empty multi-copy value makes each copy here count as missing and the question moves one level
// down. Otherwise the sub-iterator answers.
ValuePtr AlignByIDs::GetValueForMissingCopy(const IGistProxy& gist, const std::string& inputId,
                                            const std::string& role) const
{
    if (IsIterated(inputId))
        throw MismatchMultiCopyException("The sub iterator needs an input that the parent iterator is optionally "
                                         "iterating over");
    if (IsOptionallyIterated(inputId))
        return std::make_shared<MultiCopyValue>();
    if (!mSubIterator)
        throw InvalidIteratorStateException("AlignByIDs has no sub-iterator");
    return mSubIterator->GetValueForMissingCopy(gist, inputId, role);
}

// Checks that the lists to iterate have the same copy ids, then runs the sub-iterator once per id.
// Optionally iterated inputs take no part in that check and never add a copy to the result.
ValuePtr AlignByIDs::Iterate(IGistProxy& gist, const std::unique_ptr<ValueCondition>& condition,
                             const AssignmentInputs& assignment, PostProcessing& postProcessing,
                             const CalcInputData& inputs, CalcContextImpl& context,
                             NodeExplanationContext& explanation) const
{
    if (!mSubIterator)
        throw InvalidIteratorStateException("AlignByIDs has no sub-iterator");
    // With an explanation that keeps nothing, the pertinent data is not gathered and copy inputs
    // for the explanation are normally not built.
    const bool keepsNothing = dynamic_cast<const NoExplanationContext*>(&explanation) != nullptr;
    explanation.SetScenario("ITERATE");
    if (!keepsNothing) {
        explanation.AddPertinentData("GistToIterateOn", gist.GetName());
        // Listed as the explanation knows its inputs (a copy by its own id).
        explanation.AddPertinentDataFromInputs("IDsToIterate", mIdsToIterate);
        if (!mIdsToOptionallyIterate.empty())
            explanation.AddPertinentDataFromInputs("IDsToOptionallyIterate", mIdsToOptionallyIterate);
    }

    std::map<std::string, MultiCopyValue::Copies> copiesById;
    const MultiCopyValue* reference = nullptr;
    for (const std::string& id : mIdsToIterate) {
        const ValuePtr value = inputs.GetInputValueByID(id);
        // A value of another kind (a failed input's blank) ends the calculation as the conversion's
        // exception would; held with its text where the node holds its failures (issue #234).
        if (GistCallFailure* held = context.HeldGistFailure(); held != nullptr && !value->IsMultiCopy()) {
            // The failure is stored in the context and null is returned instead of an exception;
            // callers up the nesting see it through HoldsGistFailure.
            held->status = GistCallFailure::kEngineFailure;
            held->message = WrongValueTypeText("MultiCopyValue");
            return nullptr;
        }
        const MultiCopyValue& copies = value->AsMultiCopy();
        copiesById.emplace(id, copies.GetCopies());
        // The first list becomes the yardstick for the later ones, so its own check is skipped.
        if (reference == nullptr) {
            reference = &copies;
            continue;
        }
        // Equal size plus each reference id being present means equal id sets, as ids are unique
        // in a list. Lists with ids a, b and a, c have the same size but fail on b. The test on
        // the flag stops the loop at the first missing id.
        bool corresponds = copies.GetCopies().size() == reference->GetCopies().size();
        for (auto it = reference->GetCopies().begin(); corresponds && it != reference->GetCopies().end(); ++it)
            corresponds = copies.Contains(it->first);
        if (!corresponds)
            throw MismatchMultiCopyException("IterateBy cannot iterate over non-corresponding lists");
    }
    // With no ids to iterate, or with lists that have no copies, the result is an empty multi-copy
    // value and the gist does not run.
    auto result = std::make_shared<MultiCopyValue>();
    if (copiesById.empty())
        return result;

    std::shared_ptr<PostProcessing> copyPostProcessing;
    if (context.NodeIterates())
        copyPostProcessing = postProcessing.GetCopyPostProcessing();
    // Falls back to the node's own post-processing when no separate one for copies was obtained.
    // The shared pointer above keeps the separate one alive for the whole loop.
    PostProcessing& perCopy = copyPostProcessing ? *copyPostProcessing : postProcessing;

    // A context that keeps nothing takes no inputs of a copy; only a copy predicate could fail
    // in building them, so where one is due they are built all the same.
    bool explanationInputs = !keepsNothing;
    // One iterated input with sub-explanations is enough to turn the flag on, because
    // BuildCopyInputs calls InsertCopyPredicate for just such inputs.
    for (const InputNodeDataPtr& input : inputs.GetInputNodeData())
        explanationInputs = explanationInputs || (input->HasSubExplanations() && IsInputIterated(input->GetID()));
    // The id sets are equal, so the first list can drive the loop for all of them.
    for (const auto& [copyId, ignored] : copiesById.begin()->second) {
        // The gist and the explanation get separate input lists: here inputs keep their own ids,
        // while the explanation's list may carry ids that name the copy.
        CalcInputDataImpl copyInputs(BuildCopyInputs(copyId, gist, inputs, explanation, false));
        NodeExplanationContext& copyExplanation = explanation.AddSubExplanation(
            copyId, gist.GetName(),
            explanationInputs ? BuildCopyInputs(copyId, gist, inputs, explanation, true)
                              : std::vector<InputNodeDataPtr>());
        AssignmentInputs copyAssignment{assignment.priorValue, assignment.assignStatement};
        // A multi-copy prior value is narrowed to the current copy, while a single prior value is
        // passed unchanged to each copy.
        if (assignment.priorValue && assignment.priorValue->IsMultiCopy())
            copyAssignment.priorValue = assignment.priorValue->AsMultiCopy().GetValue(copyId);
        ValuePtr copyResult =
            mSubIterator->Iterate(gist, condition, copyAssignment, perCopy, copyInputs, context, copyExplanation);
        // Leaves before the copy is marked complete or added to the result, so a held failure
        // yields null rather than a partial list.
        if (HoldsGistFailure(context))
            return nullptr;
        // Has to come before the insert, which moves the result away.
        copyExplanation.CompletedCalculation(copyResult, gist);
        result->Insert(copyId, std::move(copyResult));
    }
    return result;
}

// Returns one input per original input, in the same order. The value is chosen the same way for
// both uses; only the id and the kind of object differ with forExplanation. It needs a
// sub-iterator, which Iterate has checked.
std::vector<InputNodeDataPtr> AlignByIDs::BuildCopyInputs(const std::string& copyId, const IGistProxy& gist,
                                                          const CalcInputData& inputs,
                                                          NodeExplanationContext& explanation,
                                                          bool forExplanation) const
{
    std::vector<InputNodeDataPtr> copyInputs;
    copyInputs.reserve(inputs.GetInputNodeData().size());
    for (const InputNodeDataPtr& input : inputs.GetInputNodeData()) {
        ValuePtr value;
        const bool iterated = IsIterated(input->GetID());
        // An id in both lists counts as iterated, so its copy is fetched directly and not treated
        // as possibly missing.
        const bool optional = !iterated && IsOptionallyIterated(input->GetID());
        if (iterated) {
            value = input->GetValue()->AsMultiCopy().GetValue(copyId);
        } else if (optional) {
            const MultiCopyValue& copies = input->GetValue()->AsMultiCopy();
            // If an optional input has only copy a and the loop is at b, the lookup fails and the
            // sub-iterator supplies a value suited to its own level.
            if (!copies.TryGetValue(copyId, value))
                value = mSubIterator->GetValueForMissingCopy(gist, input->GetID(), input->GetRole());
        } else {
            value = input->GetValue();
        }
        // typeid compares the exact class. A MultiCopyInputNodeData is therefore wrapped in a view
        // even when its value is taken whole, and the view reports data kind 1 instead of 2.
        const InputNodeData& data = *input;
        // An input the copy takes whole is the input itself when it is a plain one (or a view of one):
        // shared, not copied field by field (it never changes once built).
        const bool takenWhole = !iterated && !optional &&
                                (typeid(data) == typeid(InputNodeDataImpl) || typeid(data) == typeid(InputCopyView));
        // For the gist a copy's input keeps the input's own id: only its value is the copy's.
        if (!forExplanation) {
            if (takenWhole)
                copyInputs.push_back(input);
            else
                copyInputs.push_back(std::make_shared<InputCopyView>(input, std::move(value)));
            continue;
        }
        // The explanation may know the input under another id, so the decision to share the input
        // has to wait until the final id is known.
        std::string id = explanation.GetExplanationNodeIDForInputNodeID(input->GetID());
        if ((iterated || optional) && input->HasSubExplanations()) {
            // The node keeps its levels innermost first; the copy goes at the first level along the path
            // that has no copy picked yet, so the walk runs outermost first.
            const auto& levels = input->GetMultiCopyKeysRef();
            // Levels stored as inner, outer are passed as outer, inner; the reverse iterators
            // build a new list and leave the shared keys untouched.
            id = InsertCopyPredicate(id, PredicatePairs(levels.rbegin(), levels.rend()), copyId);
        }
        // For the explanation, only under its own id.
        if (takenWhole && id == data.GetID()) {
            copyInputs.push_back(input);
            continue;
        }
        // A full object rather than a view, because a view can only report the id of the input it
        // wraps.
        copyInputs.push_back(std::make_shared<InputNodeDataImpl>(std::move(id), input->GetRole(), std::move(value),
                                                                 input->GetNodeKind(), input->GetMultiCopyKeys(),
                                                                 input->HasSubExplanations()));
    }
    return copyInputs;
}

IterateByFactory& IterateByFactory::GetInstance()
{
    // Built on the first call; the language guarantees one construction even when several threads
    // arrive together.
    static IterateByFactory factory;
    return factory;
}

// Names match exactly, including case. The AlignByIDs returned has no sub-iterator yet and cannot
// iterate until Load has run.
std::shared_ptr<IterateBy> IterateByFactory::Create(const std::string& name) const
{
    if (name == "AlignByIDs")
        return std::make_shared<AlignByIDs>();
    if (name == "NoOpIterator")
        return std::make_shared<NoOpIterator>();
    throw InvalidCalcNodeXMLException("Unknown Iterator Name: " + name);
}

// The XML nodes are light handles into their document, which must stay loaded while this object is
// in use.
IterateByLoadFromContextImpl::IterateByLoadFromContextImpl(std::string calcNodeId, pugi::xml_node calcNodeElement,
                                                           pugi::xml_node iterateByElement)
    : mCalcNodeElement(calcNodeElement), mIterateByElement(iterateByElement), mCalcNodeId(std::move(calcNodeId))
{
}

// Collects the input ids for one kind of entry, in document order and with repeats kept. An entry
// names its input either directly by node id or through a role of the gist, whose text is the id.
// Without an iterate-by element the list is empty.
std::vector<std::string> IterateByLoadFromContextImpl::ReadInputIDs(const char* entryName) const
{
    std::vector<std::string> ids;
    if (!mIterateByElement)
        return ids;
    const pugi::xml_node iterator = mIterateByElement.first_child();
    if (!iterator)
        throw InvalidCalcNodeXMLException("The Iterate by Node in Calculated Node [" + mCalcNodeId + "] is malformed.");
    const pugi::xpath_node_set entries = iterator.select_nodes(entryName);
    // The gist and its roles are required before any entry is looked at, so a node lacking them is
    // rejected even if its entries use only node ids or there are none.
    const pugi::xml_node gist = mCalcNodeElement.child("Gist");
    if (!gist)
        throw InvalidCalcNodeXMLException("Calculated Node [" + mCalcNodeId + "] does not have a <Gist> tag");
    const pugi::xml_node gistElement = gist.first_child();
    if (!gistElement)
        throw InvalidCalcNodeXMLException("The Gist Node in Calculated Node [" + mCalcNodeId +
                                          "] does not have a Gist inside");
    const pugi::xml_node roles = gistElement.child("InputRoles");
    if (!roles)
        throw InvalidCalcNodeXMLException("The <InputRoles> tag absent in the Gist for the NodeID :" + mCalcNodeId);
    for (const pugi::xpath_node& selected : entries) {
        const pugi::xml_node entry = selected.node();
        // A node id is taken as it stands, without a check against the gist's roles, and takes
        // precedence over the entry's text.
        if (const pugi::xml_attribute nodeId = entry.attribute("nodeID")) {
            ids.emplace_back(nodeId.value());
            continue;
        }
        // The entry's text is evaluated as an XPath expression below the roles element, so it can
        // match several roles.
        const pugi::xpath_node_set matches = roles.select_nodes(FirstChildText(entry).c_str());
        if (matches.empty())
            throw InvalidCalcNodeXMLException(
                "Role in the iterate by does not match any role in the Gist for the Calculated Node [" + mCalcNodeId +
                "]");
        // A single match is conclusive, and an id attribute on the entry is not consulted.
        if (matches.size() == 1) {
            ids.push_back(FirstChildText(matches.first().node()));
            continue;
        }
        // Roles sharing a name are told apart by their id attribute. With two matches whose ids
        // are 1 and 2, an entry with id 2 yields the text of the second. If ids repeat, the first
        // match wins.
        const pugi::xml_attribute wanted = entry.attribute("id");
        if (!wanted)
            throw InvalidCalcNodeXMLException(
                "There are are multiple roles with the same name as mentioned in the inputToIterate attribute," +
                std::string(32, ' ') + "but the inputToItearete does not have a id in node " + mCalcNodeId);
        bool found = false;
        for (const pugi::xpath_node& match : matches)
            if (std::string(match.node().attribute("id").value()) == wanted.value()) {
                ids.push_back(FirstChildText(match.node()));
                found = true;
                break;
            }
        if (!found)
            throw InvalidCalcNodeXMLException(
                "ID in the iterate by does not match any id in the Gist for the Calculated Node [" + mCalcNodeId + "]");
    }
    return ids;
}

// Sets the iterator for the next level down. The nested element is looked up directly under this
// iterate-by element, beside the iterator's own element and not inside it. With none there,
// NoOpIterator closes the nesting.
void IterateByLoadFromContextImpl::GetSubIterator(std::shared_ptr<IterateBy>& out) const
{
    const IterateByFactory& factory = IterateByFactory::GetInstance();
    const pugi::xml_node nested = mIterateByElement ? mIterateByElement.child("IterateBy") : pugi::xml_node();
    if (!nested) {
        out = factory.Create("NoOpIterator");
        return;
    }
    const pugi::xml_node iterator = nested.first_child();
    if (!iterator)
        throw InvalidCalcNodeXMLException("The Iterate by Node in Calculated Node [" + mCalcNodeId + "] is malformed");
    out = factory.Create(iterator.name());
    // The nested element becomes the iterate-by element of the new context, so an iterator that
    // loads its own sub-iterator looks one level deeper each time and the recursion ends with the
    // XML's nesting. The node id and node element are passed on for the role lookups and error
    // texts.
    out->Load(IterateByLoadFromContextImpl(mCalcNodeId, mCalcNodeElement, nested));
}

} // namespace qkn
