#include "Src/QKN/CalcEngine/src/VKRQKNDataSource/VKRQKNDataSource.h"

#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/ControlBits.h"
#include "Src/QKN/CalcEngine/src/MultiCopyXPath.h"
#include "Src/QKN/CalcEngine/src/QKNConstants.h"
#include "Src/QKN/CalcEngine/src/UUIDGenerator.h"
#include "Src/QKN/MetaData/src/MetaData.h"

namespace qkn {

namespace {

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool IsInternal(const std::string& nodeId)
{
    return StartsWith(nodeId, TEMPORARY_PATH_PREFIX) || StartsWith(nodeId, ERROR_PATH_PREFIX);
}

bool IsMetaData(const std::string& path)
{
    return path.find("/QKNMetaData/") != std::string::npos;
}

bool IsFieldAttributes(const std::string& path)
{
    return path.find("FieldAttributes") != std::string::npos;
}

// A step after the metadata marker.
bool HasStepAfterMarker(const std::string& path, const char* step)
{
    const size_t marker = path.find("/QKNMetaData/");
    return marker != std::string::npos && path.find(step, marker) != std::string::npos;
}

bool IsLastValue(const std::string& path)
{
    return HasStepAfterMarker(path, "LastValue");
}

bool IsAttributes(const std::string& path)
{
    return HasStepAfterMarker(path, "Attributes");
}

[[noreturn]] void NotYet(const char* operation)
{
    throw InvalidStateException(std::string("The form-data data source cannot ") + operation + " yet");
}

} // namespace

std::string MetaDataBasePath(const std::string& path, const std::string& marker)
{
    std::vector<std::string> steps;
    for (size_t at = 0; at <= path.size();) {
        const size_t slash = path.find('/', at);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > at)
            steps.push_back(path.substr(at, end - at));
        if (slash == std::string::npos)
            break;
        at = slash + 1;
    }
    std::string base;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i] != marker) {
            base += "/" + steps[i];
            continue;
        }
        if (i + 2 < steps.size())
            base += "/" + steps[i + 1];
        break;
    }
    return base;
}

VKRQKNDataSource::VKRQKNDataSource(data::IDataModel* model, const OutputElementTypes* types,
                                   std::shared_ptr<UUIDGenerator::GenerateUUUID> generator,
                                   const std::set<std::string>& readPaths, const std::set<std::string>& writePaths,
                                   const std::set<std::string>& overridablePaths, const std::set<Uuid>& uuids,
                                   const ExtraDataForFiling& extra)
    : mFilter(true), mReadPaths(readPaths), mWritePaths(writePaths), mOverridablePaths(overridablePaths),
      mUuids(uuids), mModel(model), mTypes(types), mExtra(extra), mCollector(std::move(generator))
{
}

VKRQKNDataSource::VKRQKNDataSource(data::IDataModel* model, const OutputElementTypes* types)
    : mFilter(false), mModel(model), mTypes(types), mCollector(std::make_shared<UUIDGenerator::GenerateUUUID>())
{
}

void VKRQKNDataSource::ClearValues()
{
    mValueCache.clear();
    mValuesToRestore.clear();
    mCalculatedValues.clear();
}

void VKRQKNDataSource::SetValueToRestore(const std::string& nodeId, ValuePtr value)
{
    if (!IsInternal(nodeId))
        mValuesToRestore.emplace(nodeId, std::move(value));
}

void VKRQKNDataSource::SetCalculatedValue(const std::string& nodeId, ValuePtr value)
{
    if (!IsInternal(nodeId))
        mCalculatedValues.emplace(nodeId, std::move(value));
}

void VKRQKNDataSource::SetErrors(const std::string& nodeId, const FieldErrorList& errors)
{
    if (PassesWritePathTest(nodeId))
        mErrors.emplace(nodeId, errors);
}

bool VKRQKNDataSource::IsInput(const std::string& nodeId)
{
    return mFilter && PassesReadPathTest(nodeId);
}

bool VKRQKNDataSource::PassesReadPathTest(const std::string& path) const
{
    if (IsLastValue(path) || IsFieldAttributes(path) || IsAttributes(path))
        return true;
    if (!mFilter)
        return true;
    return mReadPaths.count(RemoveAllPredicates(path)) != 0;
}

bool VKRQKNDataSource::PassesWritePathTest(const std::string& path) const
{
    if (!mFilter)
        return true;
    if (IsMetaData(path) || IsFieldAttributes(path)) {
        const std::string base = MetaDataBasePath(RemoveAllPredicates(path), IsMetaData(path) ? "QKNMetaData"
                                                                                              : "FieldAttributes");
        for (const std::string& write : mWritePaths)
            if (StartsWith(write, base))
                return true;
        return false;
    }
    return mWritePaths.count(RemoveAllPredicates(path)) != 0;
}

std::string VKRQKNDataSource::LookupPath(const std::string& nodeId)
{
    if (HasCoveredMarker(nodeId))
        return ControlBitPath(StripCoveredMarker(nodeId), CONTROL_BIT_COVERED);
    std::string path;
    const std::string opener = "[@uuid='";
    for (size_t at = 0; at < nodeId.size();) {
        const size_t open = nodeId.find(opener, at);
        if (open == std::string::npos) {
            path.append(nodeId, at, std::string::npos);
            break;
        }
        const size_t close = nodeId.find("']", open + opener.size());
        if (close == std::string::npos)
            throw InvalidXPathException("The xpath is incorrectly formatted: " + nodeId);
        path.append(nodeId, at, open - at);
        path += "[" + nodeId.substr(open + opener.size(), close - open - opener.size()) + "]";
        at = close + 2;
    }
    return path;
}

ValuePtr VKRQKNDataSource::GetValue(const std::string& nodeId, int32_t valueType, PostProcessing& postProcessing)
{
    const auto cached = mValueCache.find(nodeId);
    if (cached != mValueCache.end())
        return cached->second;
    const std::string path = LookupPath(nodeId);
    ValuePtr value;
    if ((PassesReadPathTest(path) || PassesWritePathTest(path)) && mModel != nullptr) {
        data::InstanceValue read(path);
        const auto instances = mInstanceValues.find(RemoveAllPredicates(path));
        if (instances != mInstanceValues.end() && instances->second.size() == 1)
            read = instances->second.front();
        else
            read = mModel->GetValue(path);
        value = read.HasValue() ? CreateValue(valueType, read.GetValue(), postProcessing) : CreateValue(valueType);
        const data::ValueAttributes bits = read.GetValueAttributes();
        value->SetOverridden(bits.IsOverridden());
        value->SetEstimated(bits.IsEstimated());
        value->SetDefaultAssigned(bits.IsDefaultAssigned());
        value->SetDropAssigned(bits.IsDropAssigned());
    } else {
        value = CreateValue(valueType);
    }
    mValueCache.emplace(nodeId, value);
    return value;
}

ValuePtr VKRQKNDataSource::GetMultiCopyValue(const std::string&, int32_t, PostProcessing&,
                                             const std::vector<std::string>&)
{
    NotYet("read repeating values");
}

ValuePtr VKRQKNDataSource::GetMultiCopyPrimitiveValue(const std::string&, int32_t, PostProcessing&, CalcTracer*)
{
    NotYet("read repeating values");
}

ValuePtr VKRQKNDataSource::GetMultiCopyStructValue(const std::string&, const std::map<std::string, int32_t>&,
                                                   PostProcessing&)
{
    NotYet("read repeating structures");
}

void VKRQKNDataSource::WriteValuesToDataModel()
{
    NotYet("write results back");
}

} // namespace qkn
