// qkn::DataModel: the working memory of one node-set run. Nodes ask it for
// their inputs (it forwards to the data source and decides whether a
// supplied value is taken) and store their results, blanking values,
// errors, explanations, manipulated values and extra data for filing in it;
// at the end it hands the results to the data source. Values under
// "/Temporary" live only inside the engine: they are carried in the output
// set between runs and never handed to the data source.
#pragma once

#include "Src/QKN/CalcEngine/src/CalcTracer.h"
#include "Src/QKN/CalcEngine/src/FieldError.h"
#include "Src/QKN/CalcEngine/src/QKNDataSource.h"
#include "Src/QKN/CalcEngine/src/Value.h"
#include "Src/QKN/CalcEngine/src/XMLWriterException.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace UUIDGenerator {
class GenerateUUUID;
}

namespace qkn {

class Node;
class NodeExplanation;
class PostProcessing;

using ValueMap = std::map<std::string, ValuePtr>;

// Where a run's results go; the caller may keep one across runs for its carried values.
struct CalcOutputSet {
    ValueMap carriedValues;
    ValueMap calculatedValues;
    ValueMap blankingValues;
    std::map<std::string, FieldErrorList> errorValues;
};

// Inserts without replacing; a present id throws DuplicateNodeException.
bool set_value_to_outputHash(const std::string& nodeId, ValuePtr value, ValueMap& map);

class DataModel {
public:
    // The tracer is copied; the first form makes its own UUID generator.
    DataModel(std::shared_ptr<QKNDataSource> dataSource, const CalcTracer& tracer, CalcOutputSet& outputSet);
    DataModel(std::shared_ptr<QKNDataSource> dataSource, const CalcTracer& tracer,
              std::shared_ptr<UUIDGenerator::GenerateUUUID> generator, CalcOutputSet& outputSet);
    // Without a tracer: no records until one is set.
    DataModel(std::shared_ptr<QKNDataSource> dataSource, CalcOutputSet& outputSet);
    DataModel(std::shared_ptr<QKNDataSource> dataSource, std::shared_ptr<UUIDGenerator::GenerateUUUID> generator,
              CalcOutputSet& outputSet);
    DataModel(const DataModel&) = delete;
    DataModel& operator=(const DataModel&) = delete;

    void SetGenerateExplanations(bool on) { mGenerateExplanations = on; }
    bool GetGenerateExplanations() const { return mGenerateExplanations; }
    void SetRecalculateSupplied(bool on) { mRecalculateSupplied = on; }
    bool GetRecalculateSupplied() const { return mRecalculateSupplied; }
    void SetCanUseDefaultTemplate(bool on) { mCanUseDefaultTemplate = on; }
    bool GetCanUseDefaultTemplate() const { return mCanUseDefaultTemplate; }
    // While set, every other node counts as supplied.
    void SetExplainedNode(const std::string& nodeId) { mExplainedNode = nodeId; }
    std::shared_ptr<QKNDataSource> GetDataSource() const { return mDataSource; }
    std::shared_ptr<UUIDGenerator::GenerateUUUID> GetUUIDGenerator() const { return mGenerator; }
    std::string NewUUID();
    // Records of this run's engine calls; disabled until a tracer with a logger is set.
    void SetTracer(const CalcTracer& tracer) { mTracer = tracer; }
    const CalcTracer& GetTracer() const noexcept { return mTracer; }
    CalcTraceEntry CreateTraceEntry(int32_t level) const { return mTracer.CreateEntry(level); }

    bool IsSuppliedAsInput(const std::string& nodeId);
    // The source's value when the node is supplied, or when it is
    // overridable and the value carries the overridden flag.
    bool ReadInput(const std::string& nodeId, ValuePtr& value, int32_t valueType, PostProcessing& postProcessing);
    bool ReadMultiCopyInput(const std::string& nodeId, ValuePtr& value, int32_t valueType, PostProcessing& postProcessing,
                            const std::vector<std::string>& ancestors);
    ValuePtr GetValue(const std::string& nodeId, int32_t valueType, PostProcessing& postProcessing);
    ValuePtr GetMultiCopyValue(const std::string& nodeId, int32_t valueType, PostProcessing& postProcessing,
                               const std::vector<std::string>& ancestors);
    ValuePtr GetMultiCopyPrimitiveValue(const std::string& nodeId, int32_t valueType, PostProcessing& postProcessing);
    ValuePtr GetMultiCopyStructValue(const std::string& nodeId, const std::map<std::string, int32_t>& memberTypes,
                                     PostProcessing& postProcessing);

    bool SetOutputValue(const std::string& nodeId, ValuePtr value);
    bool GetOutputValue(const std::string& nodeId, ValuePtr& value) const;
    bool SetBlankingValue(const std::string& nodeId, ValuePtr value);
    bool GetBlankingValue(const std::string& nodeId, ValuePtr& value) const;
    // A new node's list is stored as given; records added to an existing
    // list must differ from every record in it.
    void SetErrorOutputValue(const std::string& nodeId, const FieldErrorList& errors);
    bool GetErrorOutputValues(const std::string& nodeId, FieldErrorList& errors) const;
    bool SetExplanation(const std::string& nodeId, std::shared_ptr<NodeExplanation> explanation);
    std::map<std::string, std::shared_ptr<NodeExplanation>> GetExplanations() const { return mExplanations; }
    // Marks the value for filing, then refuses an output id the node already has.
    void AddExtraDataForFiling(const std::string& nodeId, const std::string& outputId, ValuePtr value);
    ValueMap GetNodeExtraDataForFiling(const std::string& nodeId) const;
    void SetManipulatedValue(const std::string& nodeId, ValuePtr value) { mManipulatedValues[nodeId] = std::move(value); }
    bool GetManipulatedValue(const std::string& nodeId, ValuePtr& value) const;
    void RemoveManipulatedValues(const std::vector<Node*>& nodes);
    // The value a node already has in this run: manipulated, then calculated.
    bool TryGetValue(const std::string& nodeId, ValuePtr& value) const;
    // Forgets both, so the next read computes the node again.
    void ForgetValue(const std::string& nodeId);
    // The node's result, extra data and explanation, and the source's read values.
    void RemoveNodeResults(const std::string& nodeId);

    // The end of a run, in this order.
    void WriteResultsToDataSource();
    void WriteErrorsToDataSource();
    void CarryTemporaryValues();

private:
    bool ReadSupplied(const std::string& nodeId, ValuePtr& value, const std::function<ValuePtr()>& read);

    bool mGenerateExplanations = false;
    bool mRecalculateSupplied = true;
    std::string mExplainedNode;
    CalcTracer mTracer{static_cast<qknLogging::IQKNLogger*>(nullptr), CalcRequestProperties(), "QKN.Calc"};
    ValueMap mManipulatedValues;
    std::map<std::string, ValueMap> mExtraDataForFiling;
    std::map<std::string, std::shared_ptr<NodeExplanation>> mExplanations;
    CalcOutputSet* mOutputSet;
    std::shared_ptr<QKNDataSource> mDataSource;
    std::shared_ptr<UUIDGenerator::GenerateUUUID> mGenerator;
    bool mCanUseDefaultTemplate = false;
};

} // namespace qkn
