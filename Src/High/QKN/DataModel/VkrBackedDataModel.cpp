#include "Src/High/QKN/DataModel/VkrBackedDataModel.h"

#include <optional>
#include <sstream>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/QKN/DataModel/qknDataModelGlobals.h"
#include "Src/High/QKN/DataModel/qknProvid.h"
#include "Src/High/QKN/Logging/qknLogging.h"
#include "Src/High/QKN/Mapping/qknMappingMgr.h"
#include "Src/High/QKN/Mapping/qknMefCtx.h"
#include "Src/High/QKN/Mapping/qknVkrCtx.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/QKN/DataModel/src/InstancePath.h"
#include "Src/QKN/DataModel/src/MefUtilities.h"
#include "Src/QKN/DataModel/src/QknException.h"
#include "Src/QKN/MefElementTypes/src/MefElementMgr.h"
#include "Src/QKN/MefElementTypes/src/MefElementTypesFactory.h"
#include "System/src/ApiBus.h"

namespace qkn {
namespace data {

namespace {

const std::string kDomain = "QKN.IDataModel";

VkrBackedDataModel* gCurrentDataModel = nullptr;

// Makes a data model current for a scope and puts the previous one back.
class CurrentDataModel {
public:
    explicit CurrentDataModel(VkrBackedDataModel* model) : previous(VkrBackedDataModel::GetCurrent())
    {
        VkrBackedDataModel::SetCurrent(model);
    }
    ~CurrentDataModel() { VkrBackedDataModel::SetCurrent(previous); }
    CurrentDataModel(const CurrentDataModel&) = delete;
    CurrentDataModel& operator=(const CurrentDataModel&) = delete;

private:
    VkrBackedDataModel* previous;
};

// Installs an empty list context when none is set and puts the previous pointer back.
class DefaultMefContext {
public:
    explicit DefaultMefContext(VkrBackedDataModel& owner) : model(owner), previous(owner.GetMefContext())
    {
        if (previous == nullptr)
            model.SetMefContext(&empty);
    }
    ~DefaultMefContext() { model.SetMefContext(previous); }
    DefaultMefContext(const DefaultMefContext&) = delete;
    DefaultMefContext& operator=(const DefaultMefContext&) = delete;

private:
    VkrBackedDataModel& model;
    IMefContext* previous;
    InstanceValueListMefContext empty{{}};
};

// Clears the context's value cache now and again when the scope ends.
class ValueCacheScope {
public:
    explicit ValueCacheScope(IVkrContext* context) : vkr(context)
    {
        if (vkr != nullptr)
            vkr->ClearValueCache();
    }
    ~ValueCacheScope()
    {
        if (vkr != nullptr)
            vkr->ClearValueCache();
    }
    ValueCacheScope(const ValueCacheScope&) = delete;
    ValueCacheScope& operator=(const ValueCacheScope&) = delete;

private:
    IVkrContext* vkr;
};

std::string MissingContextText(const char* interfaceName, const char* setter)
{
    std::ostringstream text;
    text << "Error: Data model has not been properly initialized for use.\n"
         << "Please provide an appropriate " << interfaceName << " via: " << setter << "\n";
    return text.str();
}

std::string KeyText(zccEntity* entity, const std::string& key) { return entity->GetName() + ":" + key; }

zctFormSet* TemplateOf(zccFormSetBase* formSet)
{
    auto* set = dynamic_cast<zccFormSet*>(formSet);
    return set != nullptr ? set->GetFormSetTemplate() : nullptr;
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

} // namespace

std::string EntityTaxYear(zccEntity* entity)
{
    if (entity == nullptr)
        return std::string();
    zctFormSet* first = entity->GetFormSetCount() > 0 ? TemplateOf(entity->GetFormSetAt(0)) : nullptr;
    if (first == nullptr && entity->GetFormSetTemplateList() != nullptr &&
        !entity->GetFormSetTemplateList()->GetFormSets().empty())
        first = entity->GetFormSetTemplateList()->GetFormSets().front();
    if (first == nullptr)
        return std::string();
    try {
        zpString year;
        first->GetString13(year);
        return year.GetText();
    } catch (const zpExceptionBase&) {
        return std::string();
    }
}

ErrorInstance::ErrorInstance(const std::string& path, const std::string& error, uint8_t interactiveFlag,
                             uint8_t passedFlag)
    : Instance(path), interactive(interactiveFlag), flag(passedFlag)
{
    if (!error.empty())
        SetError(error);
}

IDataModel::~IDataModel() = default;

ScopedVkrContext::ScopedVkrContext(VkrBackedDataModel& owner, IVkrContext* context)
    : model(owner), previous(owner.vkrContext)
{
    model.vkrContext = context;
}

ScopedVkrContext::~ScopedVkrContext() { model.vkrContext = previous; }

// The frame of an operation on form data: a temporary entity context when the caller set none.
class VkrFrame {
public:
    explicit VkrFrame(VkrBackedDataModel& model) : temporary(model.GetEntity())
    {
        if (model.GetVkrContext() == nullptr)
            scoped.emplace(model, &temporary);
        model.EnsureVkrContext();
    }
    VkrFrame(const VkrFrame&) = delete;
    VkrFrame& operator=(const VkrFrame&) = delete;

private:
    EntityVkrContext temporary;
    std::optional<ScopedVkrContext> scoped;
};

VkrBackedDataModel::VkrBackedDataModel(zccEntity* owner, MappingMgr* manager)
    : metaDataMgr(owner), mappingMgr(manager), entity(owner)
{
}

VkrBackedDataModel::~VkrBackedDataModel() = default;

void VkrBackedDataModel::EnsureMefContext() const
{
    if (mefContext == nullptr)
        QKN_THROW(MissingMefContextDataModelException, MissingContextText("IMefContext", "SetMefContext()"));
}

void VkrBackedDataModel::EnsureVkrContext() const
{
    if (vkrContext == nullptr)
        QKN_THROW(MissingVkrContextDataModelException, MissingContextText("IVkrContext", "SetVkrContext()"));
}

// ------------------------------------------------------------------ the registry

VkrBackedDataModel* VkrBackedDataModel::GetDataModel(zccEntity* entity, const std::string& key)
{
    if (entity == nullptr)
        QKN_THROW(DataModelException, "Error: Cannot get a data model for a NULL entity\n");
    const std::string text = KeyText(entity, key);
    const auto found = gDataModelRegistry.find(text);
    if (found != gDataModelRegistry.end())
        return found->second;
    auto* provider = Velanor::Osk::Vmo::ApiBus::Resolve<MappingProvider>();
    MappingMgr* manager = provider->GetMappingMgr(key, EntityTaxYear(entity));
    auto* model = new VkrBackedDataModel(entity, manager);
    gDataModelRegistry[text] = model;
    Velanor::Osk::Vmo::ApiBus::Register<IDataModel>(model, text);
    return model;
}

VkrBackedDataModel* VkrBackedDataModel::ResetDataModel(zccEntity* entity, const std::string& key)
{
    if (entity != nullptr) {
        const std::string text = KeyText(entity, key);
        const auto found = gDataModelRegistry.find(text);
        if (found != gDataModelRegistry.end()) {
            (void)Velanor::Osk::Vmo::ApiBus::Unregister<IDataModel>(text);
            delete found->second;
            gDataModelRegistry.erase(found);
        }
    }
    return GetDataModel(entity, key);
}

void VkrBackedDataModel::ReleaseAll()
{
    for (auto& [text, model] : gDataModelRegistry) {
        (void)Velanor::Osk::Vmo::ApiBus::Unregister<IDataModel>(text);
        if (gCurrentDataModel == model)
            gCurrentDataModel = nullptr;
        delete model;
    }
    gDataModelRegistry.clear();
}

VkrBackedDataModel* VkrBackedDataModel::GetCurrent() { return gCurrentDataModel; }

void VkrBackedDataModel::SetCurrent(VkrBackedDataModel* model) { gCurrentDataModel = model; }

bool VkrBackedDataModel::HasFormMapping(const std::string& path) const
{
    return mappingMgr != nullptr && mappingMgr->GetFormMappingForXPath(path) != nullptr;
}

void VkrBackedDataModel::RemoveMetaDataOfForm(zccForm* form)
{
    (void)form;
}

// ------------------------------------------------------------------ writes

void VkrBackedDataModel::NotServed(const char* operation) const
{
    QKN_THROW(DataModelException, std::string("Error: ") + operation + " is not available on this data model\n");
}

void VkrBackedDataModel::SetValues(const std::vector<InstanceValue>&) { NotServed("SetValues"); }
void VkrBackedDataModel::SetValues(const std::vector<InstanceValue>&, const std::vector<InstanceValue>&,
                                   const InstanceFilter&)
{
    NotServed("SetValues");
}
void VkrBackedDataModel::CreateInstances(const std::vector<InstanceValue>&, const std::vector<InstanceValue>&)
{
    NotServed("CreateInstances");
}
void VkrBackedDataModel::DeleteValue(const std::string&, const HandlerIds&) { NotServed("DeleteValue"); }
void VkrBackedDataModel::DeleteValue(const std::string&) { NotServed("DeleteValue"); }
void VkrBackedDataModel::DeleteValues(const std::string&, const HandlerIds&) { NotServed("DeleteValues"); }
void VkrBackedDataModel::DeleteValues(const std::string&) { NotServed("DeleteValues"); }
void VkrBackedDataModel::RestoreValue(const std::vector<InstanceValue>&, const std::vector<InstanceValue>&)
{
    NotServed("RestoreValue");
}
void VkrBackedDataModel::CreateErrors(const std::vector<ErrorInstance>&, const std::vector<InstanceValue>&,
                                      const InstanceFilter&)
{
    NotServed("CreateErrors");
}

// ------------------------------------------------------------------ reads

std::vector<InstanceValue> VkrBackedDataModel::GetValuesHelper(const std::string& path, bool includeEmpty,
                                                               MultiCopyInstanceNodeList* multiCopyList)
{
    std::vector<InstanceValue> result;
    VkrFrame frame(*this);
    DefaultMefContext mef(*this);
    EnsureMefContext();
    MefUtilities::CheckAbsoluteXPath(path);
    MappedInstanceValues found;
    if (multiCopyList != nullptr) {
        mefContext->SetMultiCopyInstanceNodeList(multiCopyList);
        try {
            found = mappingMgr->GetMefInstanceValuesForXPath(path, vkrContext, mefContext);
        } catch (...) {
            mefContext->SetMultiCopyInstanceNodeList(nullptr);
            throw;
        }
        mefContext->SetMultiCopyInstanceNodeList(nullptr);
    } else {
        found = mappingMgr->GetMefInstanceValuesForXPath(path, vkrContext, mefContext);
    }
    const bool debug = qknLogging::IsDebugEnabled(kDomain);
    std::ostringstream text;
    if (debug)
        text << "GetValuesHelper() for: " << path << "\n";
    for (const InstanceValue& value : found.values) {
        if (debug)
            text << " valid value: " << value.GetXPath() << ": val: " << value.GetValue() << "\n";
        if (value.HasValue()) {
            result.push_back(value);
        } else if (value.GetUseMefInputValue()) {
            bool isMetaData = false;
            InstanceValue answer = ApplyMefInputValue(metaDataMgr, value, isMetaData);
            if (answer.HasValue())
                result.push_back(answer);
            else if (includeEmpty)
                result.push_back(value);
        } else if (includeEmpty) {
            result.push_back(value);
        }
    }
    if (!found.errors.empty() && debug) {
        for (const InstanceValue& error : found.errors)
            text << " error value: " << error.GetXPath() << ": err: " << error.GetErrorMessage() << "\n";
        qknLogging::LogDebug(text.str(), kDomain);
    }
    return result;
}

std::vector<InstanceValue> VkrBackedDataModel::MultiRead(const std::vector<Instance>& instances,
                                                         const HandlerIds& handlerIds, bool includeEmpty,
                                                         MultiCopyInstanceNodeList* multiCopyList)
{
    VkrFrame frame(*this);
    ValueCacheScope cache(vkrContext);
    std::vector<InstanceValue> result;
    bool relevancy = false;
    if (multiCopyList != nullptr && !handlerIds.empty()) {
        relevancy = true;
        const HandlerIds others = metaDataMgr.GetNonKeyValueHandlerIds();
        for (const std::string& id : handlerIds)
            if (others.count(id) != 0)
                relevancy = false;
    }
    for (const Instance& instance : instances) {
        const std::string path = instance.GetXPath();
        std::vector<InstanceValue> values = GetValuesHelper(path, includeEmpty, multiCopyList);
        if (!handlerIds.empty()) {
            CurrentDataModel current(this);
            MetaDataRequestOptions options;
            std::vector<InstanceValue> metadata;
            bool isMetaData = false;
            metaDataMgr.GetMetaData(metadata, path, values, handlerIds, &isMetaData, options, multiCopyList);
            values.insert(values.end(), metadata.begin(), metadata.end());
        }
        result.insert(result.end(), values.begin(), values.end());
        if (relevancy) {
            CurrentDataModel current(this);
            MetaDataRequestOptions options;
            std::vector<InstanceValue> ignored;
            bool isMetaData = false;
            metaDataMgr.GetMetaData(ignored, path, values, {"IsRelevant"}, &isMetaData, options, multiCopyList);
        }
    }
    return result;
}

std::vector<InstanceValue> VkrBackedDataModel::GetValues(const std::vector<Instance>& instances,
                                                         const HandlerIds& handlerIds,
                                                         MultiCopyInstanceNodeList* multiCopyList)
{
    return MultiRead(instances, handlerIds, false, multiCopyList);
}

std::vector<InstanceValue> VkrBackedDataModel::GetValues(const std::string& path, const HandlerIds& handlerIds,
                                                         MultiCopyInstanceNodeList* multiCopyList)
{
    IDataModel& self = *this;
    return self.GetValues(std::vector<Instance>{Instance(path)}, handlerIds, multiCopyList);
}

std::vector<InstanceValue> VkrBackedDataModel::GetValues(const std::string& path,
                                                         MultiCopyInstanceNodeList* multiCopyList)
{
    return MultiRead({Instance(path)}, {}, false, multiCopyList);
}

std::vector<InstanceValue> VkrBackedDataModel::GetInstances(const std::vector<Instance>& instances,
                                                            const HandlerIds& handlerIds, bool complete,
                                                            MultiCopyInstanceNodeList* multiCopyList)
{
    std::vector<InstanceValue> result = MultiRead(instances, handlerIds, true, multiCopyList);
    if (complete)
        AddMetaDataInstances(result, handlerIds);
    return result;
}

std::vector<InstanceValue> VkrBackedDataModel::GetInstances(const std::string& path, const HandlerIds& handlerIds,
                                                            bool complete, MultiCopyInstanceNodeList* multiCopyList)
{
    IDataModel& self = *this;
    return self.GetInstances(std::vector<Instance>{Instance(path)}, handlerIds, complete, multiCopyList);
}

std::vector<InstanceValue> VkrBackedDataModel::GetInstances(const std::string& path,
                                                            MultiCopyInstanceNodeList* multiCopyList)
{
    return MultiRead({Instance(path)}, {}, true, multiCopyList);
}

InstanceValue VkrBackedDataModel::GetValue(const std::string& path)
{
    InstanceValue result(path);
    VkrFrame frame(*this);
    MefUtilities::CheckAbsoluteXPath(path);
    ValueCacheScope cache(vkrContext);
    if (result.IsAnyMetaData()) {
        bool isMetaData = false;
        const std::vector<InstanceValue> values = GetMetaDataValuesForPath(*this, metaDataMgr, result, isMetaData);
        if (values.size() > 1)
            ThrowMultipleValues(path, values);
        if (values.size() == 1)
            result = values.front();
        return result;
    }
    DefaultMefContext mef(*this);
    const MappedInstanceValues found = mappingMgr->GetMefInstanceValuesForXPath(path, vkrContext, mefContext);
    if (found.values.size() > 1)
        ThrowMultipleValues(path, found.values);
    if (found.values.size() == 1) {
        result = found.values.front();
        if (!result.HasValue() && result.GetUseMefInputValue()) {
            bool isMetaData = false;
            result = ApplyMefInputValue(metaDataMgr, result, isMetaData);
        }
    }
    return result;
}

InstanceValue VkrBackedDataModel::GetValue(const std::string& path, const HandlerIds& handlerIds,
                                           std::vector<InstanceValue>& metadataValues)
{
    VkrFrame frame(*this);
    const bool metadataPath = Instance(path).IsAnyMetaData();
    if (metadataPath && !handlerIds.empty() && qknLogging::IsDebugEnabled(kDomain))
        qknLogging::LogDebug("Requesting GetValue on metadata xpath: " + path +
                                 " and also passing metadatahandler ids...Ignoring metadatahandler ids.\n",
                             kDomain);
    IDataModel& self = *this;
    InstanceValue result = self.GetValue(path);
    if (!handlerIds.empty() && !metadataPath) {
        CurrentDataModel current(this);
        MetaDataRequestOptions options;
        std::vector<InstanceValue> metadata;
        bool isMetaData = false;
        metaDataMgr.GetMetaData(metadata, path, {result}, handlerIds, &isMetaData, options);
        metadataValues.insert(metadataValues.end(), metadata.begin(), metadata.end());
    }
    return result;
}

std::vector<Instance> VkrBackedDataModel::GetPopulatedInstances(const std::string& path)
{
    const size_t depth = SplitAtAnyOf(path, "/").size();
    IDataModel& self = *this;
    std::set<std::string> texts;
    for (const InstanceValue& value : self.GetValues(path, nullptr)) {
        const std::vector<std::string> parts = SplitAtAnyOf(value.GetXPath(), "/");
        texts.insert(JoinPath(parts, depth));
    }
    std::vector<Instance> result;
    for (const std::string& text : texts)
        result.emplace_back(text);
    return result;
}

std::vector<InstanceValue> VkrBackedDataModel::GetMetaDataValues(const std::string& path,
                                                                 const std::vector<InstanceValue>& values,
                                                                 const HandlerIds& handlerIds)
{
    MetaDataRequestOptions options;
    std::vector<InstanceValue> result;
    bool isMetaData = false;
    metaDataMgr.GetMetaData(result, path, values, handlerIds, &isMetaData, options);
    return result;
}

// ------------------------------------------------------------------ metadata paths

std::vector<std::string> VkrBackedDataModel::MetaDataPathsFor(const std::string& path, const HandlerIds& handlerIds)
{
    const Instance instance(path);
    std::vector<std::string> result;
    for (const std::string& id : handlerIds) {
        if (id == "FieldAttributes") {
            for (const char* part : {"Covered", "HaveAny", "HaveAnyMore"})
                result.push_back(instance.GetXPathInContainer("FieldAttributes", part));
        } else if (id == "LastValue") {
            result.push_back(instance.GetXPathInContainer("QKNMetaData", id + "/Value"));
        } else {
            result.push_back(instance.GetXPathInContainer("QKNMetaData", id));
        }
    }
    return result;
}

void VkrBackedDataModel::AddMetaDataInstances(std::vector<InstanceValue>& values, const HandlerIds& handlerIds)
{
    std::vector<std::string> dataPaths;
    std::set<std::string> present;
    for (const InstanceValue& value : values) {
        if (value.IsMetaData() || value.IsFieldAttributes())
            present.insert(value.GetXPath());
        else
            dataPaths.push_back(value.GetXPath());
    }
    for (const std::string& path : dataPaths)
        for (const std::string& metadata : MetaDataPathsFor(path, handlerIds))
            if (present.insert(metadata).second)
                values.emplace_back(metadata);
}

std::vector<InstanceValue> VkrBackedDataModel::GetMetaDataValuesForPath(VkrBackedDataModel& model,
                                                                        MetaDataMgr& manager,
                                                                        const Instance& instance, bool& isMetaData)
{
    CurrentDataModel current(&model);
    isMetaData = true;
    MetaDataRequestOptions options;
    std::vector<InstanceValue> result;
    manager.GetMetaData(result, instance.GetXPath(), {InstanceValue(instance)}, {}, &isMetaData, options);
    return result;
}

std::vector<InstanceValue> VkrBackedDataModel::GetLastValue(MetaDataMgr& manager, const Instance& instance)
{
    MetaDataRequestOptions options;
    std::vector<InstanceValue> result;
    bool isMetaData = false;
    manager.GetMetaData(result, instance.GetXPath(), {}, {"LastValue"}, &isMetaData, options);
    return result;
}

InstanceValue VkrBackedDataModel::GetSingleMetaDataValue(MetaDataMgr& manager, const Instance& instance,
                                                         bool& isMetaData, const HandlerIds& handlerIds)
{
    MetaDataRequestOptions options;
    std::vector<InstanceValue> found;
    manager.GetMetaData(found, instance.GetXPath(), {}, handlerIds, &isMetaData, options);
    if (found.size() > 1)
        ThrowMultipleValues(instance.GetXPath(), found);
    return found.empty() ? InstanceValue() : found.front();
}

InstanceValue VkrBackedDataModel::GetRelevance(MetaDataMgr& manager, const Instance& instance, bool& isMetaData)
{
    return GetSingleMetaDataValue(manager, instance, isMetaData, {"IsRelevant"});
}

InstanceValue VkrBackedDataModel::GetMefInputValue(MetaDataMgr& manager, const Instance& instance,
                                                   bool& isMetaData)
{
    return GetSingleMetaDataValue(manager, instance, isMetaData, {"MefInputValue"});
}

InstanceValue VkrBackedDataModel::ApplyMefInputValue(MetaDataMgr& manager, const InstanceValue& value,
                                                     bool& isMetaData)
{
    InstanceValue answer(value);
    const InstanceValue input = GetMefInputValue(manager, value, isMetaData);
    const InstanceValue relevance = GetRelevance(manager, value, isMetaData);
    if (input.HasValue() && relevance.GetValue() != "false")
        answer.SetValue("false");
    return answer;
}

void VkrBackedDataModel::ThrowMultipleValues(const std::string& path, const std::vector<InstanceValue>& values)
{
    const bool debug = qknLogging::IsDebugEnabled(kDomain);
    std::ostringstream text;
    text << "Multiple values returned for: " << path << "\n";
    for (const InstanceValue& value : values) {
        text << "    instance: " << value.GetXPath() << "\n";
        if (debug)
            text << "       value: " << value.GetValue() << "\n";
    }
    QKN_THROW(ExpectingSingleValueDataModelException, text.str());
}

bool VkrBackedDataModel::FindLastValueParts(const std::vector<InstanceValue>& values, InstanceValue& valuePart,
                                            InstanceValue& attributesPart)
{
    bool haveValue = false;
    bool haveAttributes = false;
    for (const InstanceValue& value : values) {
        const std::string path = value.GetXPath();
        if (Contains(path, "/LastValue/Value")) {
            valuePart = value;
            haveValue = true;
        } else if (Contains(path, "/LastValue/Attributes")) {
            attributesPart = value;
            haveAttributes = true;
        }
        if (haveValue && haveAttributes)
            return true;
    }
    return false;
}

void VkrBackedDataModel::WriteMefInputValue(MetaDataMgr& manager, const InstanceValue& value, bool flag)
{
    InstanceValue input(value.GetXPathInContainer("MefInputValue", "Value"));
    input.SetValue(value.GetValue());
    manager.NotifyValueSet(input, flag);
}

bool VkrBackedDataModel::IsLeafElement(const std::string& mctCode, const std::string& path)
{
    const MefElementMgr* elements = nullptr;
    try {
        elements = GetElementTypes(mctCode);
    } catch (const std::exception&) {
        elements = nullptr;
    }
    if (elements == nullptr) {
        const std::string text = "MefElementMgr not found mct code " + mctCode + "\n";
        qknLogging::LogDebug(text, kDomain);
        QKN_THROW(DataModelException, text);
    }
    const MefElement* element = elements->GetElement(path);
    if (element == nullptr) {
        const std::string text = "Missing mef element from ElementTypes: " + path + "\n";
        qknLogging::LogDebug(text, kDomain);
        QKN_THROW(MissingMefElementDataModelException, text);
    }
    return element->children.empty();
}

} // namespace data
} // namespace qkn
