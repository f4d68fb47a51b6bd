// The whole of DataModel: one run's working memory, inputs read and values kept.

#include "Src/QKN/CalcEngine/src/DataModel.h"

#include "Src/QKN/CalcEngine/src/Node.h"
#include "Src/QKN/CalcEngine/src/QKNConstants.h"
#include "Src/QKN/CalcEngine/src/UUIDGenerator.h"

namespace qkn {

namespace {

bool IsTemporary(const std::string& nodeId)
{
    return nodeId.compare(0, TEMPORARY_PATH_PREFIX.size(), TEMPORARY_PATH_PREFIX) == 0;
}

} // namespace

QKNDataSource::~QKNDataSource() = default;

bool set_value_to_outputHash(const std::string& nodeId, ValuePtr value, ValueMap& map)
{
    if (!map.emplace(nodeId, std::move(value)).second)
        throw CalcUtilities::DuplicateNodeException("DataModel::set_value_to_outputHash(): node '" + nodeId +
                                                    "' already present");
    return true;
}

DataModel::DataModel(std::shared_ptr<QKNDataSource> dataSource, const CalcTracer& tracer, CalcOutputSet& outputSet)
    : DataModel(std::move(dataSource), tracer, std::make_shared<UUIDGenerator::GenerateUUUID>(), outputSet)
{
}

DataModel::DataModel(std::shared_ptr<QKNDataSource> dataSource, const CalcTracer& tracer,
                     std::shared_ptr<UUIDGenerator::GenerateUUUID> generator, CalcOutputSet& outputSet)
    : DataModel(std::move(dataSource), std::move(generator), outputSet)
{
    mTracer = tracer;
}

DataModel::DataModel(std::shared_ptr<QKNDataSource> dataSource, CalcOutputSet& outputSet)
    : DataModel(std::move(dataSource), std::make_shared<UUIDGenerator::GenerateUUUID>(), outputSet)
{
}

DataModel::DataModel(std::shared_ptr<QKNDataSource> dataSource, std::shared_ptr<UUIDGenerator::GenerateUUUID> generator,
                     CalcOutputSet& outputSet)
    : mOutputSet(&outputSet), mDataSource(std::move(dataSource)),
      mGenerator(generator ? std::move(generator) : std::make_shared<UUIDGenerator::GenerateUUUID>())
{
    if (!mDataSource)
        throw InvalidStateException("A calculation's working memory needs a data source");
}

std::string DataModel::NewUUID()
{
    return mGenerator->NewUUID();
}

bool DataModel::IsSuppliedAsInput(const std::string& nodeId)
{
    return mDataSource->IsInput(nodeId) || (!mExplainedNode.empty() && mExplainedNode != nodeId);
}

bool DataModel::ReadSupplied(const std::string& nodeId, ValuePtr& value, const std::function<ValuePtr()>& read)
{
    if (!IsSuppliedAsInput(nodeId) && !mDataSource->IsOverridable(nodeId))
        return false;
    ValuePtr read_value = read();
    if (IsSuppliedAsInput(nodeId) || (read_value && read_value->IsOverridden())) {
        value = std::move(read_value);
        return true;
    }
    return false;
}

bool DataModel::ReadInput(const std::string& nodeId, ValuePtr& value, int32_t valueType, PostProcessing& postProcessing)
{
    return ReadSupplied(nodeId, value, [&] { return mDataSource->GetValue(nodeId, valueType, postProcessing); });
}

bool DataModel::ReadMultiCopyInput(const std::string& nodeId, ValuePtr& value, int32_t valueType,
                                   PostProcessing& postProcessing, const std::vector<std::string>& ancestors)
{
    return ReadSupplied(nodeId, value,
                        [&] { return mDataSource->GetMultiCopyValue(nodeId, valueType, postProcessing, ancestors); });
}

ValuePtr DataModel::GetValue(const std::string& nodeId, int32_t valueType, PostProcessing& postProcessing)
{
    return mDataSource->GetValue(nodeId, valueType, postProcessing);
}

ValuePtr DataModel::GetMultiCopyValue(const std::string& nodeId, int32_t valueType, PostProcessing& postProcessing,
                                      const std::vector<std::string>& ancestors)
{
    return mDataSource->GetMultiCopyValue(nodeId, valueType, postProcessing, ancestors);
}

ValuePtr DataModel::GetMultiCopyPrimitiveValue(const std::string& nodeId, int32_t valueType,
                                               PostProcessing& postProcessing)
{
    return mDataSource->GetMultiCopyPrimitiveValue(nodeId, valueType, postProcessing, &mTracer);
}

ValuePtr DataModel::GetMultiCopyStructValue(const std::string& nodeId, const std::map<std::string, int32_t>& memberTypes,
                                            PostProcessing& postProcessing)
{
    return mDataSource->GetMultiCopyStructValue(nodeId, memberTypes, postProcessing);
}

bool DataModel::SetOutputValue(const std::string& nodeId, ValuePtr value)
{
    return set_value_to_outputHash(nodeId, std::move(value), mOutputSet->calculatedValues);
}

bool DataModel::SetBlankingValue(const std::string& nodeId, ValuePtr value)
{
    return set_value_to_outputHash(nodeId, std::move(value), mOutputSet->blankingValues);
}

namespace {

bool Find(const ValueMap& map, const std::string& nodeId, ValuePtr& value)
{
    const auto found = map.find(nodeId);
    if (found == map.end())
        return false;
    value = found->second;
    return true;
}

} // namespace

bool DataModel::GetOutputValue(const std::string& nodeId, ValuePtr& value) const
{
    return Find(mOutputSet->calculatedValues, nodeId, value);
}

bool DataModel::GetBlankingValue(const std::string& nodeId, ValuePtr& value) const
{
    return Find(mOutputSet->blankingValues, nodeId, value);
}

bool DataModel::GetManipulatedValue(const std::string& nodeId, ValuePtr& value) const
{
    return Find(mManipulatedValues, nodeId, value);
}

void DataModel::SetErrorOutputValue(const std::string& nodeId, const FieldErrorList& errors)
{
    const auto [entry, added] = mOutputSet->errorValues.emplace(nodeId, errors);
    if (added)
        return;
    FieldErrorList& list = entry->second;
    for (const FieldErrorPtr& error : errors) {
        for (const FieldErrorPtr& held : list)
            if (error && held && *error == *held)
                throw CalcUtilities::DuplicateNodeException("DataModel::SetErrorOutputValue(): node '" + nodeId +
                                                            "' already present");
        list.push_back(error);
    }
}

bool DataModel::GetErrorOutputValues(const std::string& nodeId, FieldErrorList& errors) const
{
    const auto found = mOutputSet->errorValues.find(nodeId);
    if (found == mOutputSet->errorValues.end())
        return false;
    errors = found->second;
    return true;
}

bool DataModel::SetExplanation(const std::string& nodeId, std::shared_ptr<NodeExplanation> explanation)
{
    if (!mExplanations.emplace(nodeId, std::move(explanation)).second)
        throw CalcUtilities::DuplicateNodeException("DataModel::SetExplanation(): node '" + nodeId + "' already present");
    return true;
}

void DataModel::AddExtraDataForFiling(const std::string& nodeId, const std::string& outputId, ValuePtr value)
{
    if (value)
        value->SetCalculated(true);  // the for-filing mark
    ValueMap& extra = mExtraDataForFiling[nodeId];
    if (!extra.emplace(outputId, std::move(value)).second)
        throw CalcUtilities::DuplicateNodeException("DataModel::AddExtraDataForFiling(): node '" + outputId +
                                                    "' already present");
}

ValueMap DataModel::GetNodeExtraDataForFiling(const std::string& nodeId) const
{
    const auto found = mExtraDataForFiling.find(nodeId);
    return found != mExtraDataForFiling.end() ? found->second : ValueMap();
}

void DataModel::RemoveManipulatedValues(const std::vector<Node*>& nodes)
{
    for (const Node* node : nodes)
        if (node != nullptr)
            mManipulatedValues.erase(node->GetID());
}

bool DataModel::TryGetValue(const std::string& nodeId, ValuePtr& value) const
{
    return GetManipulatedValue(nodeId, value) || GetOutputValue(nodeId, value);
}

void DataModel::ForgetValue(const std::string& nodeId)
{
    mManipulatedValues.erase(nodeId);
    mOutputSet->calculatedValues.erase(nodeId);
}

void DataModel::RemoveNodeResults(const std::string& nodeId)
{
    mDataSource->ClearValues();
    mOutputSet->calculatedValues.erase(nodeId);
    mExtraDataForFiling.erase(nodeId);
    mExplanations.erase(nodeId);
}

void DataModel::WriteResultsToDataSource()
{
    const ExtraDataForFiling extra = mDataSource->GetExtraDataForFiling();
    ValueMap& calculated = mOutputSet->calculatedValues;
    // Follow-up nodes may add results; those sorting after the current id are met in the same walk.
    for (auto at = calculated.begin(); at != calculated.end();) {
        const std::string current = at->first;
        const auto followUps = extra.followUps.find(current);
        if (followUps != extra.followUps.end())
            for (Node* node : followUps->second) {
                if (node == nullptr)
                    continue;
                ValuePtr dropped;
                node->Calculate(dropped, *this);
            }
        at = calculated.upper_bound(current);
    }
    for (const auto& [nodeId, value] : calculated)
        if (!IsTemporary(nodeId))
            mDataSource->SetCalculatedValue(nodeId, value);
    for (const auto& [nodeId, value] : mOutputSet->blankingValues)
        if (!IsTemporary(nodeId))
            mDataSource->SetValueToRestore(nodeId, value);
    for (const auto& [nodeId, values] : mExtraDataForFiling)
        for (const auto& [outputId, value] : values)
            if (!IsTemporary(outputId))
                mDataSource->SetCalculatedValue(outputId, value);
}

void DataModel::WriteErrorsToDataSource()
{
    for (const auto& [nodeId, errors] : mOutputSet->errorValues)
        mDataSource->SetErrors(nodeId, errors);
}

void DataModel::CarryTemporaryValues()
{
    for (const auto& [nodeId, value] : mOutputSet->calculatedValues)
        if (IsTemporary(nodeId))
            mOutputSet->carriedValues.emplace(nodeId, value);
}

} // namespace qkn
