// The whole of NodeExplanationImpl: a node's value, gist, inputs and pertinent data recorded.

#include "Src/QKN/CalcEngine/src/NodeExplanation.h"

#include "Src/QKN/CalcEngine/src/CalcInputData.h"
#include "Src/QKN/CalcEngine/src/DataModel.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationGenerator.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTemplate.h"
#include "Src/QKN/CalcEngine/src/Explanation/InstanceIDs.h"
#include "Src/QKN/CalcEngine/src/GistProxy.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NodeExceptions.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"

#include <cctype>

namespace qkn {

// An empty list gives an empty text, which AddPertinentDataList still stores as an entry. Texts
// are joined unescaped, so one that itself holds ", " can't be told from two.
std::string JoinPertinentTexts(const std::vector<std::string>& texts)
{
    std::string joined;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i != 0) {
            joined += ", ";
        }
        joined += texts[i];
    }
    return joined;
}

namespace {

// A null on either side counts as different, even when both are null. Type and blankness are
// compared first, so Equals only sees two non-blank values of one type, and two blanks of one type
// match without it.
bool SameValue(const ValuePtr& a, const ValuePtr& b)
{
    if (!a || !b || a->GetType() != b->GetType() || a->IsBlank() != b->IsBlank()) {
        return false;
    }
    return a->IsBlank() || a->Equals(*b);
}

} // namespace

NodeExplanation::~NodeExplanation() = default;

// The generator is held as a plain pointer and never deleted here, so it has to outlive the
// explanation. It may be null: titles then fall back to the id, and phrases and questions report
// false.
NodeExplanationImpl::NodeExplanationImpl(explanation::ExplanationGenerator* generator, bool canUseDefaultTemplate)
    : mGenerator(generator), mCanUseDefaultTemplate(canUseDefaultTemplate)
{
}

NodeExplanationImpl::~NodeExplanationImpl() = default;

void NodeExplanationImpl::SetID(std::string nodeId)
{
    // Copied before the move on the next line empties the argument. Both ids start equal and part
    // only in a linked copy.
    mSkippedToId = nodeId;
    mId = std::move(nodeId);
}

void NodeExplanationImpl::SetValue(ValuePtr value)
{
    // Both members share one value object, so GetTitleID picks the id until CreateLinkedCopy puts
    // another node's value in mValueForId.
    mValueForId = value;
    mValue = std::move(value);
}

void NodeExplanationImpl::SetDataSource(std::shared_ptr<QKNDataSource> dataSource)
{
    mDataSource = std::move(dataSource);
}

std::shared_ptr<QKNDataSource> NodeExplanationImpl::GetDataSource() const
{
    if (!mDataSource) {
        throw InvalidStateException(
            "Getting qkn data source from Node Explanation without setting qkn data source.");
    }
    return mDataSource;
}

// Decides which node a linked copy is named after. If B with value 5 is linked from A, the title
// id is A while A's value is also 5, but B once A's value is 7. A missing value also leads to the
// skipped-to id.
std::string NodeExplanationImpl::GetTitleID() const
{
    return SameValue(mValue, mValueForId) ? mId : mSkippedToId;
}

std::shared_ptr<NodeExplanation>
NodeExplanationImpl::CreateLinkedCopy(const std::shared_ptr<NodeExplanation>& linking) const
{
    // A member-wise copy: inputs, sub-explanations and values are shared with the original, while
    // the strings and the pertinent data are its own. Only the id and the value for the id come
    // from the linking node; mValue and mSkippedToId stay those of this one.
    auto copy = std::make_shared<NodeExplanationImpl>(*this);
    copy->mId = linking->GetID();
    copy->mValueForId = linking->GetValue();
    return copy;
}

InputNodeDataPtr NodeExplanationImpl::GetInputByID(const std::string& nodeId) const
{
    return FindInputByID(mInputs, nodeId);
}

InputNodeDataPtr FindInputByID(const std::vector<InputNodeDataPtr>& inputs, const std::string& nodeId)
{
    const bool qualified = HasInstanceQualifiers(nodeId);
    const std::string stripped = qualified ? StripInstancePredicates(nodeId) : nodeId;
    // Inputs are tried in recorded order and the first to pass one of the three tests wins. An
    // exact match further down the list does not beat an earlier generic one.
    for (const auto& input : inputs) {
        if (input->GetID() == nodeId) {
            return input;
        }
        // The input comes back under its own qualified id, not the asked one.
        // AddPertinentDataFromInputs relies on this to store the full id.
        if (!qualified && StripInstancePredicates(input->GetID()) == nodeId) {
            return input;
        }
        if (qualified && input->HasSubExplanations() && StripInstancePredicates(input->GetID()) == stripped) {
            // The input's value taken as a multi-copy value: another kind raises the conversion's error.
            ValuePtr copy;
            const ValuePtr whole = input->GetValue();
            // A multi-copy input without a value still gives a record for the asked copy, with a
            // null value, instead of an error.
            if (whole) {
                copy = whole->AsMultiCopy().GetValue(GetFirstInstanceKey(nodeId));
            }
            return std::make_shared<InputNodeDataImpl>(nodeId, input->GetRole(), copy, input->GetNodeKind(),
                                                       input->GetMultiCopyKeys(), true);
        }
    }
    throw UnknownInputException("NodeExplanationImpl cannot find an input with the ID of " + nodeId);
}

InputNodeDataPtr NodeExplanationImpl::GetInputByRole(const std::string& role) const
{
    InputNodeDataPtr found;
    for (const auto& input : mInputs) {
        if (input->GetRole() == role) {
            // The scan goes on after the first hit so that a second input with the role is
            // noticed. No match and several matches raise different exceptions.
            if (found) {
                throw InvalidStateException("Multiple inputs with the role " + role +
                                            " encountered during NodeExplanationImpl::GetInputByRole()");
            }
            found = input;
        }
    }
    if (!found) {
        throw UnknownInputException("NodeExplanationImpl cannot find an input with the role of " + role);
    }
    return found;
}

// Gives 0 for an unused role, so callers can ask here first where GetInputByRole and
// GetInputsByRole would throw.
int32_t NodeExplanationImpl::CountInputsWithRole(const std::string& role) const
{
    int32_t count = 0;
    for (const auto& input : mInputs) {
        count += input->GetRole() == role ? 1 : 0;
    }
    return count;
}

std::vector<InputNodeDataPtr> NodeExplanationImpl::GetInputsByRole(const std::string& role) const
{
    std::vector<InputNodeDataPtr> found;
    for (const auto& input : mInputs) {
        if (input->GetRole() == role) {
            found.push_back(input);
        }
    }
    if (found.empty()) {
        throw UnknownInputException("NodeExplanationImpl cannot find an input with the role of " + role);
    }
    return found;
}

bool NodeExplanationImpl::TryGetPertinentData(const std::string& key, std::string& value) const
{
    // For the skip-to key the generator is asked first and its target wins over a recorded one;
    // the recorded entry counts only when the generator finds none. The caller's value is left
    // unchanged when the answer is false.
    if (key == EXPLANATION_SKIP_TO_KEY && mGenerator != nullptr) {
        std::string target;
        if (mGenerator->FindSkipToTarget(GetTitleID(), *this, target)) {
            value = target;
            return true;
        }
    }
    const auto it = mPertinentData.find(key);
    if (it == mPertinentData.end()) {
        return false;
    }
    value = it->second;
    return true;
}

std::string NodeExplanationImpl::GetPertinentData(const std::string& key) const
{
    std::string value;
    if (!TryGetPertinentData(key, value)) {
        throw InvalidStateException("Pertinent data with key " + key + " does not exist");
    }
    return value;
}

std::map<std::string, std::string> NodeExplanationImpl::GetAllPertinentData() const
{
    auto all = mPertinentData;
    std::string target;
    if (TryGetPertinentData(EXPLANATION_SKIP_TO_KEY, target)) {
        // Assigned, not emplaced, so that the target in force replaces a recorded one in the
        // returned copy. The stored map is not touched.
        all[EXPLANATION_SKIP_TO_KEY] = target;
    }
    return all;
}

bool NodeExplanationImpl::GetSkipToID(std::string& target) const
{
    std::string answer;
    if (!TryGetPertinentData(EXPLANATION_SKIP_TO_KEY, answer)) {
        return false;
    }
    target = answer;
    // The answer may be a generic id while the input was recorded under a qualified one, so it is
    // turned into the id the input really has. The loop doesn't stop at a match: with several, the
    // last one is used. Without a match the answer stands as it is.
    for (const auto& input : mInputs) {
        if (StripInstancePredicates(input->GetID()) == answer || input->GetID() == answer) {
            target = input->GetID();
        }
    }
    return true;
}

std::string NodeExplanationImpl::GetTitle() const
{
    std::string name = mGenerator != nullptr ? mGenerator->GetFriendlyName(GetTitleID()) : GetTitleID();
    // Only a plain ASCII first letter is raised, as in "gross pay" to "Gross pay". Names starting
    // with a digit, a capital or a multi-byte character stay unchanged.
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') {
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
    }
    return name;
}

bool NodeExplanationImpl::GetPhraseOrQuestion(explanation::ExplanationText& text,
                                              explanation::ExplanationGenerationContext& context, bool phrase) const
{
    if (mGenerator == nullptr) {
        return false;
    }
    const auto form = phrase ? explanation::FriendlyTextForm::Phrase : explanation::FriendlyTextForm::Question;
    // The generator writes straight into the fragments of the caller's text.
    return mGenerator->GetFriendlyText(GetTitleID(), *this, context, form, text.GetFragments());
}

bool NodeExplanationImpl::GetPhrase(explanation::ExplanationText& text,
                                    explanation::ExplanationGenerationContext& context) const
{
    return GetPhraseOrQuestion(text, context, true);
}

bool NodeExplanationImpl::GetQuestion(explanation::ExplanationText& text,
                                      explanation::ExplanationGenerationContext& context) const
{
    return GetPhraseOrQuestion(text, context, false);
}

std::shared_ptr<explanation::ExplanationText>
NodeExplanationImpl::GenerateExplanationText(explanation::ExplanationGenerationContext& context,
                                             const CalcTracer& tracer) const
{
    if (mGenerator == nullptr) {
        throw InvalidStateException("NodeExplanationImpl has no explanation generator.");
    }
    // Without the default-template flag the recorded scenario template is not passed on, even if
    // there is one.
    if (!mCanUseDefaultTemplate) {
        return mGenerator->GenerateExplanationText(*this, context, tracer);
    }
    // Without a scenario template the generator's own fallback stands in.
    const explanation::ExplanationTemplate* fallback = mScenarioTemplate;
    if (fallback == nullptr) {
        return mGenerator->GenerateExplanationText(*this, context, tracer);
    }
    return mGenerator->GenerateExplanationText(*this, context, *fallback, tracer);
}

std::vector<std::shared_ptr<NodeExplanation>> NodeExplanationImpl::GetSubExplanations() const
{
    return {mSubExplanations.begin(), mSubExplanations.end()};
}

std::shared_ptr<NodeExplanationImpl> NodeExplanationImpl::FindSubExplanation(const std::string& instanceId) const
{
    for (const auto& sub : mSubExplanations) {
        if (sub->GetID() == instanceId) {
            return sub;
        }
    }
    return nullptr;
}

// Walks one level per key: for the path {"a", "b"} it finds copy "a" here, then asks that copy for
// "b". Each level builds the id from its own id and levels, just as AddSubExplanation did, so the
// two must stay in step.
std::shared_ptr<NodeExplanation> NodeExplanationImpl::GetMultiCopyExplanation(std::vector<std::string> path) const
{
    if (path.empty()) {
        throw InvalidStateException("NodeExplanationImpl was asked for a multi copy explanation without a path.");
    }
    const std::string instanceId = MakeMultiCopyInstanceID(mId, mLevels, path.front());
    auto found = FindSubExplanation(instanceId);
    if (!found) {
        throw UnknownNodeException("Cannot find the multi copy explanation for [" + instanceId + "] within [" + mId +
                                   "].");
    }
    path.erase(path.begin());
    return path.empty() ? std::shared_ptr<NodeExplanation>(found) : found->GetMultiCopyExplanation(std::move(path));
}

// The lenient form of GetMultiCopyExplanation: it keeps the deepest copy reached. With the path
// {"a", "b"} and no "b" below "a", the result is "a"; if even "a" is missing, the caller's result
// stays as it was.
void NodeExplanationImpl::FindMultiCopyExplanation(std::vector<std::string> path,
                                                   std::shared_ptr<NodeExplanation>& result) const
{
    if (path.empty()) {
        return;
    }
    auto found = FindSubExplanation(MakeMultiCopyInstanceID(mId, mLevels, path.front()));
    if (!found) {
        return;
    }
    result = found;
    path.erase(path.begin());
    found->FindMultiCopyExplanation(std::move(path), result);
}

void NodeExplanationImpl::AddPertinentData(const std::string& key, const std::string& text)
{
    mPertinentData.emplace(key, text);
}

void NodeExplanationImpl::AddPertinentData(const std::string& key, ValuePtr value)
{
    // The value is dereferenced, so callers must pass one that is not null.
    AddPertinentData(key, value->ToString());
}

void NodeExplanationImpl::AddPertinentData(const std::string& key, const Value& value)
{
    AddPertinentData(key, value.ToString());
}

void NodeExplanationImpl::AddPertinentData(const std::string& key, const NumericValue& number, const Rounder& rounder)
{
    // The rounder is given a shared value, so the number is copied into one and the caller's own
    // stays unrounded.
    const ValuePtr rounded = rounder.Round(std::make_shared<NumericValue>(number));
    AddPertinentData(key, rounded->AsNumeric().ToString());
}

void NodeExplanationImpl::AddPertinentDataFromInputs(const std::string& key, const std::vector<std::string>& nodeIds)
{
    std::vector<std::string> ids;
    ids.reserve(nodeIds.size());
    for (const auto& id : nodeIds) {
        // An unknown id throws before anything is stored, so no partial list is recorded.
        ids.push_back(GetInputByID(id)->GetID());
    }
    AddPertinentData(key, JoinPertinentTexts(ids));
}

void NodeExplanationImpl::AddPertinentDataList(const std::string& key, const std::vector<std::string>& texts)
{
    AddPertinentData(key, JoinPertinentTexts(texts));
}

void NodeExplanationImpl::SetExplanationSkipTo(const std::string& nodeId)
{
    if (nodeId.empty()) {
        // Clears just the recorded entry; a target found by the generator is still reported.
        mPertinentData.erase(EXPLANATION_SKIP_TO_KEY);
    } else {
        // A target already recorded stays, so changing it takes a call with an empty id first.
        mPertinentData.emplace(EXPLANATION_SKIP_TO_KEY, nodeId);
    }
}

NodeExplanationContext& NodeExplanationImpl::AddSubExplanation(const std::string& instanceName,
                                                               const std::string& gistName,
                                                               const std::vector<InputNodeDataPtr>& inputs)
{
    auto sub = std::make_shared<NodeExplanationImpl>(mGenerator, mCanUseDefaultTemplate);
    sub->mDataSource = mDataSource;
    sub->SetID(MakeMultiCopyInstanceID(mId, mLevels, instanceName));
    sub->mNodeKind = mNodeKind;
    sub->mGist = gistName;
    sub->mInputs = inputs;
    // Handed down so that copies nested in this one get their ids from the same levels. The levels
    // therefore have to be set before the first copy is added.
    sub->mLevels = mLevels;
    mSubExplanations.push_back(sub);
    // The vector holds shared pointers, so this reference survives later additions. It ends with
    // RemoveSubExplanations unless something else still shares the copy.
    return *sub;
}

NodeExplanationContext& NodeExplanationImpl::GetSubExplanation(const std::string& instanceName)
{
    for (const auto& sub : mSubExplanations) {
        const auto keys = SplitInstanceKeys(sub->GetID());
        // Compares the innermost key only, since the id of a nested copy also carries the keys of
        // the levels around it.
        if (!keys.empty() && keys.back() == instanceName) {
            return *sub;
        }
    }
    throw InvalidStateException("NodeExplanationImpl unable to find NodeExplanationContext version of subexplanation.");
}

void NodeExplanationImpl::CompletedCalculation(ValuePtr value, const IGistProxy& gist)
{
    SetValue(std::move(value));
    // The scenario has to be set before completion, because the template is looked up just here.
    // Without a scenario the gist is not asked.
    if (!mScenario.empty()) {
        mScenarioTemplate = gist.GetExplanationTemplate(mScenario);
    }
}

// Takes the first input whose id without qualifiers equals the given one. An id matching no input
// comes back unchanged, so callers get no sign of a miss.
std::string NodeExplanationImpl::GetExplanationNodeIDForInputNodeID(const std::string& nodeId) const
{
    for (const auto& input : mInputs) {
        if (StripInstancePredicates(input->GetID()) == nodeId) {
            return input->GetID();
        }
    }
    return nodeId;
}

std::shared_ptr<NodeExplanationImpl> BeginNodeExplanation(const DataModel& model,
                                                          explanation::ExplanationGenerator* generator,
                                                          const std::string& nodeId, int32_t nodeKind,
                                                          const std::string& gist,
                                                          const NodeExplanation::MultiCopyLevels& levels)
{
    auto explanation = std::make_shared<NodeExplanationImpl>(generator, model.GetCanUseDefaultTemplate());
    explanation->SetDataSource(model.GetDataSource());
    explanation->SetID(nodeId);
    explanation->SetNodeKind(nodeKind);
    explanation->SetGistName(gist);
    // Set before the node calculates, as AddSubExplanation builds the ids of the copies from these
    // levels.
    explanation->SetMultiCopyLevels(levels);
    model.GetTracer()
        .CreateEntry(DEBUG_LEVEL)
        .AddQuotedField("Action", "starting-calc-explanation")
        .AddQuotedField("NodeID", nodeId)
        .Write();
    return explanation;
}

void EndNodeExplanation(DataModel& model, const std::shared_ptr<NodeExplanationImpl>& explanation,
                        bool statementsFailed, ValuePtr value, const IGistProxy& gist)
{
    if (statementsFailed) {
        // Drops the copies recorded before the failure, while inputs and pertinent data stay. The
        // explanation is still completed with the given value.
        explanation->RemoveSubExplanations();
    }
    explanation->CompletedCalculation(std::move(value), gist);
    model.GetTracer()
        .CreateEntry(DEBUG_LEVEL)
        .AddQuotedField("Action", "ending-calc-Explanation")
        .AddQuotedField("Gist_Scenario", explanation->GetScenario())
        .Write();
}

InputNodeDataPtr GetInputByPertinentData(const NodeExplanation& explanation, const std::string& key)
{
    // The entry must hold a single input id, such as AddPertinentDataFromInputs stores for one
    // node. A missing key raises InvalidStateException, an id matching no input
    // UnknownInputException.
    return explanation.GetInputByID(explanation.GetPertinentData(key));
}

} // namespace qkn
