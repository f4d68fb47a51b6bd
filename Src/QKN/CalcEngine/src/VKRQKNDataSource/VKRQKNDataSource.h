// qkn::VKRQKNDataSource: the data source of a calculation over the form
// data, through the data model qkn::data::IDataModel. For a calculation it
// reads and writes only the paths its filters allow; for an explanation it
// reads everything and is asked for no inputs. It caches what it reads and
// collects the results until they are written back in one pass.
#pragma once

#include "Src/QKN/CalcEngine/src/CalcTracer.h"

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

class CalcTracer;
class OutputElementTypes;
class StructRounder;

namespace data {
// Owns the copies the data model reads with repeating data.
using AutoMultiCopyInstanceNodeList = MultiCopyInstanceNodeList;
}

class VKRQKNDataSource : public QKNDataSource {
public:
    using Uuid = std::array<uint8_t, 16>;

    // A calculation: reads and writes within the filters. The tracer is copied: its warnings and
    // debug entries go where the request's go.
    VKRQKNDataSource(data::IDataModel* model, const OutputElementTypes* types, const CalcTracer& tracer,
                     std::shared_ptr<UUIDGenerator::GenerateUUUID> generator, const std::set<std::string>& readPaths,
                     const std::set<std::string>& writePaths, const std::set<std::string>& overridablePaths,
                     const std::set<Uuid>& uuids, const ExtraDataForFiling& extra);
    // An explanation: every path may be read.
    VKRQKNDataSource(data::IDataModel* model, const OutputElementTypes* types, const CalcTracer& tracer);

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
    // Repeating values keyed by copy UUID (or logical key); the repeating
    // structure comes from the data model with the values.
    ValuePtr GetMultiCopyValue(const std::string& nodeId, int32_t valueType, PostProcessing& postProcessing,
                               const std::vector<std::string>& ancestors) override;
    ValuePtr GetMultiCopyPrimitiveValue(const std::string& nodeId, int32_t valueType, PostProcessing& postProcessing,
                                        CalcTracer* tracer) override;
    ValuePtr GetMultiCopyStructValue(const std::string& nodeId, const std::map<std::string, int32_t>& memberTypes,
                                     PostProcessing& postProcessing) override;
    // Sets, restores, errors, then deletes (blank results); a value read as
    // an override is never written over.
    void WriteValuesToDataModel();
    // The copies of the form being calculated, by UUID: a repeating read asks the data
    // model for these copies of its outermost repeating element alone, so one copy's
    // calculation costs the same however many copies there are (reading every copy for
    // each copy's run made an employer's import grow with the square of its employees). An element none of
    // them is a copy of reads all its copies; none given reads every copy.
    void SetCopies(const std::set<std::string>& uuids) { mCopies = uuids; }

    // The path filters.
    bool PassesReadPathTest(const std::string& path) const;
    bool PassesWritePathTest(const std::string& path) const;
    // Uuid predicates become plain brackets; a covered marker asks for the covered bit.
    static std::string LookupPath(const std::string& nodeId);

    const std::map<std::string, ValuePtr>& GetCalculatedValues() const noexcept { return mCalculatedValues; }
    const std::map<std::string, ValuePtr>& GetValuesToRestore() const noexcept { return mValuesToRestore; }
    const std::map<std::string, FieldErrorList>& GetErrors() const noexcept { return mErrors; }

private:
    struct Lists {
        std::vector<data::InstanceValue> context;
        std::vector<data::InstanceValue> set;
        std::vector<data::InstanceValue> restore;
        std::vector<data::InstanceValue> remove;
    };

    data::InstanceValue ReadSingleValue(const std::string& path);
    data::InstanceValue ReadLastValue(const std::string& path);
    void Split(const std::vector<data::InstanceValue>& values, const std::string& path, bool multiCopy,
               std::vector<data::InstanceValue>& matching, std::vector<data::InstanceValue>& related) const;
    void CacheRelated(const std::vector<data::InstanceValue>& related, const std::string& key,
                      std::shared_ptr<data::AutoMultiCopyInstanceNodeList> list);
    bool ReadCached(const std::string& path, const std::vector<std::string>& extraPaths,
                    std::vector<data::InstanceValue>& values, std::shared_ptr<data::AutoMultiCopyInstanceNodeList>& list);
    // The path with each copy's UUID at the outermost repeating element (of the
    // ancestors, else of the output types); empty when the copies do not apply.
    std::vector<std::string> CopyPaths(const std::string& path, const std::vector<std::string>& ancestors) const;
    // Reads the paths for the copies alone; false (nothing read) when the copies do not
    // apply to them or the data model holds none of them, so every copy is to be read.
    bool ReadCopies(const std::vector<std::string>& paths, const std::vector<std::string>& ancestors,
                    const data::HandlerIds& handlers, data::AutoMultiCopyInstanceNodeList& list,
                    std::vector<data::InstanceValue>& values);
    ValuePtr BuildMultiCopy(const std::vector<data::InstanceValue>& values,
                            const std::vector<const data::MultiCopyInstanceNode*>& nodes, const std::string& nodeId,
                            const std::string& current, int32_t valueType, PostProcessing& postProcessing,
                            const std::vector<std::string>& ancestors, size_t level);
    ValuePtr BuildStruct(const std::vector<data::InstanceValue>& values,
                         const std::vector<const data::MultiCopyInstanceNode*>& nodes, const std::string& text,
                         const std::map<std::string, int32_t>& memberTypes, StructRounder& rounder, size_t level);
    bool ConvertSingle(const std::string& path, const Value& value, bool forced, Lists& lists, bool restoring);
    void ConvertMultiCopy(const std::string& path, const Value& value, Lists& lists, bool restoring);
    // The copies of a form written level by level: each copy's key stands on the parent step.
    void ConvertKeyedParentCopies(const std::string& path, const Value& value, Lists& lists, bool restoring);
    void ConvertMap(const std::map<std::string, ValuePtr>& values, Lists& lists, bool restoring);
    void ReadMultiCopyInfo(const std::string& element);
    std::vector<data::ErrorInstance> ConvertErrors() const;
    void Trace(int32_t level, const std::string& message, const std::string& field,
               const std::vector<std::string>& values) const;
    static std::vector<std::string> Paths(const std::vector<data::InstanceValue>& values);

    bool mFilter;
    std::set<std::string> mReadPaths;
    std::set<std::string> mWritePaths;
    std::set<std::string> mOverridablePaths;
    std::set<Uuid> mUuids;
    std::set<std::string> mCopies;
    data::IDataModel* mModel;
    const OutputElementTypes* mTypes;
    ExtraDataForFiling mExtra;
    std::map<std::string, std::vector<data::InstanceValue>> mInstanceValues;
    LogicalKeyUUIDCollectorImpl mCollector;
    CalcTracer mTracer;
    std::map<std::string, std::shared_ptr<data::AutoMultiCopyInstanceNodeList>> mMultiCopyInstances;
    std::map<std::string, ValuePtr> mValueCache;
    std::map<std::string, ValuePtr> mValuesToRestore;
    std::map<std::string, ValuePtr> mCalculatedValues;
    std::map<std::string, FieldErrorList> mErrors;
};

// The path's first step (from the root) that the types mark repeating, the path
// itself included; empty when none is.
std::string OutermostRepeatingElement(const std::string& path, const OutputElementTypes& types);

// "QKNMetaData" or "FieldAttributes": the steps before the marker and the
// one after it (unless it is the last).
std::string MetaDataBasePath(const std::string& path, const std::string& marker);

} // namespace qkn
