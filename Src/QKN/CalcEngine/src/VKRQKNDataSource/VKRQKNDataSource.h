// qkn::VKRQKNDataSource: the data source of a calculation over the form
// data, through the data model qkn::data::IDataModel. For a calculation it
// reads and writes only the paths its filters allow; for an explanation it
// reads everything and is asked for no inputs. It caches what it reads and
// collects the results until they are written back in one pass.
#pragma once

#include "Src/High/QKN/DataModel/VkrBackedDataModel.h"
#include "Src/QKN/CalcEngine/src/LogicalKeyUUIDCollector.h"
#include "Src/QKN/CalcEngine/src/QKNDataSource.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace UUIDGenerator {
class GenerateUUUID;
}

namespace qkn {

class OutputElementTypes;

namespace data {
// Owns the copies the data model reads with repeating data.
using AutoMultiCopyInstanceNodeList = MultiCopyInstanceNodeList;
}

class VKRQKNDataSource : public QKNDataSource {
public:
    using Uuid = std::array<uint8_t, 16>;

    // A calculation: reads and writes within the filters.
    VKRQKNDataSource(data::IDataModel* model, const OutputElementTypes* types,
                     std::shared_ptr<UUIDGenerator::GenerateUUUID> generator, const std::set<std::string>& readPaths,
                     const std::set<std::string>& writePaths, const std::set<std::string>& overridablePaths,
                     const std::set<Uuid>& uuids, const ExtraDataForFiling& extra);
    // An explanation: every path may be read.
    VKRQKNDataSource(data::IDataModel* model, const OutputElementTypes* types);

    // The value cache and the pending results; the instance caches and errors stay.
    void ClearValues() override;
    // Ids under "/Temporary" and "/Error" are ignored; the first value of an id stays.
    void SetValueToRestore(const std::string& nodeId, ValuePtr value) override;
    void SetCalculatedValue(const std::string& nodeId, ValuePtr value) override;
    // Within the write paths only; the first list of an id stays.
    void SetErrors(const std::string& nodeId, const FieldErrorList& errors) override;
    bool IsInput(const std::string& nodeId) override;
    bool IsOverridable(const std::string& nodeId) override { return mOverridablePaths.count(nodeId) != 0; }
    ExtraDataForFiling GetExtraDataForFiling() override { return mExtra; }
    // A single-copy field's stored value with its marks; a path outside the
    // filters reads blank without asking the data model.
    ValuePtr GetValue(const std::string& nodeId, int32_t valueType, PostProcessing& postProcessing) override;
    // The repeating reads and the write-back come with the form-data
    // calculation; until then they throw InvalidStateException.
    ValuePtr GetMultiCopyValue(const std::string& nodeId, int32_t valueType, PostProcessing& postProcessing,
                               const std::vector<std::string>& ancestors) override;
    ValuePtr GetMultiCopyPrimitiveValue(const std::string& nodeId, int32_t valueType, PostProcessing& postProcessing,
                                        CalcTracer* tracer) override;
    ValuePtr GetMultiCopyStructValue(const std::string& nodeId, const std::map<std::string, int32_t>& memberTypes,
                                     PostProcessing& postProcessing) override;
    void WriteValuesToDataModel();

    // The path filters.
    bool PassesReadPathTest(const std::string& path) const;
    bool PassesWritePathTest(const std::string& path) const;
    // Uuid predicates become plain brackets; a covered marker asks for the covered bit.
    static std::string LookupPath(const std::string& nodeId);

    const std::map<std::string, ValuePtr>& GetCalculatedValues() const noexcept { return mCalculatedValues; }
    const std::map<std::string, ValuePtr>& GetValuesToRestore() const noexcept { return mValuesToRestore; }
    const std::map<std::string, FieldErrorList>& GetErrors() const noexcept { return mErrors; }

private:
    bool mFilter;
    std::set<std::string> mReadPaths;
    std::set<std::string> mWritePaths;
    std::set<std::string> mOverridablePaths;
    std::set<Uuid> mUuids;
    data::IDataModel* mModel;
    const OutputElementTypes* mTypes;
    ExtraDataForFiling mExtra;
    std::map<std::string, std::vector<data::InstanceValue>> mInstanceValues;
    LogicalKeyUUIDCollectorImpl mCollector;
    std::map<std::string, std::shared_ptr<data::AutoMultiCopyInstanceNodeList>> mMultiCopyInstances;
    std::map<std::string, ValuePtr> mValueCache;
    std::map<std::string, ValuePtr> mValuesToRestore;
    std::map<std::string, ValuePtr> mCalculatedValues;
    std::map<std::string, FieldErrorList> mErrors;
};

// "QKNMetaData" or "FieldAttributes": the steps before the marker and the
// one after it (unless it is the last).
std::string MetaDataBasePath(const std::string& path, const std::string& marker);

} // namespace qkn
