// The metadata handlers: the guarded protocol, the key-value handlers and the MeF input value.

#include "Src/High/QKN/MetaData/qknHandlers.h"

#include <optional>

#include "System/src/ComponentFrameworkException.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/QKN/DataModel/VkrBackedDataModel.h"
#include "Src/High/QKN/Logging/qknLogging.h"
#include "Src/High/QKN/Mapping/qknMappingMgr.h"
#include "Src/High/QKN/Mapping/qknMefCtx.h"
#include "Src/High/QKN/Mapping/qknVkrCtx.h"
#include "Src/High/QKN/MetaData/qknAttributes.h"
#include "Src/High/QKN/MetaData/qknMetaDataStore.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/QKN/DataModel/src/InstancePath.h"
#include "Src/QKN/DataModel/src/QknException.h"
#include "Src/QKN/MefElementTypes/src/MefElementTypesFactory.h"
#include "Src/QKN/MetaData/src/MetaData.h"
#include "System/src/ApiBus.h"

namespace qkn {
namespace data {

namespace {

// Answers, stores and deletes metadata for form values behind a layer that turns exceptions into
// logged warnings. The entry points GetMetaData, RemoveMetaData, NotifyValueSet and
// ProcessPendingValues go through the Safe methods to the virtual Handle methods of the concrete
// handler. Writes take two steps: NotifyValueSet puts accepted values into pending, and
// ProcessPendingValues writes them and empties the queue. Key-value handlers pass their work to
// the manager registered for the entity, while the mask and value-source handlers work on the
// current data model and its contexts. A separate event receiver removes a form's metadata when
// the form is deleted.
const std::string kServiceBus = "QKN.ServiceBus";
// The source names the handlers' exceptions carry in the log.
const char kValueAttributeSource[] = "Src/High/QKN/MetaData/ValueAttributeHandler";
const char kFieldAttributesSource[] = "Src/High/QKN/MetaData/FieldAttributesHandler";

std::vector<std::string> Steps(const std::string& path) { return SplitAtAnyOf(path, "/"); }

// Puts a slash before each step, so A and B give "/A/B" and an empty list gives an empty text.
std::string Joined(const std::vector<std::string>& steps)
{
    std::string out;
    for (const std::string& step : steps)
        out += "/" + step;
    return out;
}

// The data model's contexts for a handler call; a temporary entity context when it has none.
class HandlerContexts {
public:
    // The old MeF context is saved in the initializer list, before the body replaces it. The model
    // then holds pointers to members of this object, so the object must stay in scope for as long
    // as the handler uses the model.
    HandlerContexts(VkrBackedDataModel& owner, const std::vector<InstanceValue>& values)
        : model(owner), list(values), previousMef(owner.GetMefContext())
    {
        if (owner.GetVkrContext() == nullptr) {
            temporary.emplace(owner.GetEntity());
            owner.SetVkrContext(&*temporary);
        }
        owner.SetMefContext(&list);
    }
    // Runs before the members are destroyed, so the model has let go of list and temporary by
    // then. The Vkr context is reset only if this object supplied it; one that was there before
    // stays in place.
    ~HandlerContexts()
    {
        model.SetMefContext(previousMef);
        if (temporary)
            model.SetVkrContext(nullptr);
    }
    // A copy would restore the model's contexts a second time, and its members would not be the
    // ones the model points to.
    HandlerContexts(const HandlerContexts&) = delete;
    HandlerContexts& operator=(const HandlerContexts&) = delete;

private:
    VkrBackedDataModel& model;
    InstanceValueListMefContext list;
    IMefContext* previousMef;
    std::optional<EntityVkrContext> temporary;
};

} // namespace

// ------------------------------------------------------------------ the key-value manager

IKeyValueMgr::~IKeyValueMgr() = default;

namespace {

MetaDataKeyValuePersistentObject& StoreOf(zccEntity* entity)
{
    if (entity == nullptr)
        zpError(zpExceptionBase(15, "Src/High/QKN/MetaData/VkrBackedKeyValueMgr", __LINE__, true)).Throw();
    // A store that could not be made is raised with the status of its construction.
    zpError status(zpExceptionBase(15, "Src/High/QKN/MetaData/VkrBackedKeyValueMgr", __LINE__, true));
    // status already holds error 15, so a null store leads to a throw even if the call leaves
    // status untouched. When a store comes back, status is not looked at.
    MetaDataKeyValuePersistentObject* store = MetaDataKeyValuePersistentObject::FindOrCreate(entity, &status);
    if (store == nullptr)
        status.Throw();
    return *store;
}

} // namespace

// The store is looked up again on each call and no pointer to it is kept. The result of its
// SetValue is dropped, so the caller learns only of what is thrown.
void VkrBackedKeyValueMgr::SetValue(const InstanceValue& value, const std::string& rootName,
                                    const std::string& handlerId)
{
    (void)StoreOf(entity).SetValue(value, rootName, handlerId);
}

void VkrBackedKeyValueMgr::DeleteValues(const std::string& path, const std::string& handlerId)
{
    StoreOf(entity).DeleteValues(path, handlerId);
}

std::vector<InstanceValue> VkrBackedKeyValueMgr::GetValues(const std::string& path, const std::string& rootName,
                                                           const std::string& handlerId,
                                                           MetaDataRequestOptions& options)
{
    return StoreOf(entity).GetValues(path, rootName, handlerId, options);
}

std::vector<Instance> VkrBackedKeyValueMgr::GetPaths() { return StoreOf(entity).GetPaths(); }

std::vector<InstanceValue> VkrBackedKeyValueMgr::GetAllValues() { return StoreOf(entity).GetAllValues(); }

// ------------------------------------------------------------------ guarded calls

std::string CaughtExceptionText()
{
    // Rethrows the exception being handled to sort it by type, so this may be called only from
    // inside a catch block; with no active exception, a bare throw ends the program. The specific
    // types stand before std::exception because the first matching clause wins.
    try {
        throw;
    } catch (const QknException& e) {
        return e.GetDetailedMessage() + "\n";
    } catch (const Velanor::Osk::Vmo::ComponentFrameworkException& e) {
        return e.GetMessage() + "\n\n";
    } catch (const std::exception& e) {
        return std::string(e.what()) + "\n";
    } catch (const std::string& text) {
        return text + "\n";
    } catch (const char* text) {
        return std::string(text != nullptr ? text : "") + "\n";
    } catch (...) {
        return "Unexpected exception (...)\n";
    }
}

void LogHandlerWarning(const std::string& text) { qknLogging::LogWarn(text, kServiceBus); }

MetaDataHandlerBase::~MetaDataHandlerBase() = default;

// rfind with position 0 tests for a prefix only. The flag is set when the request was itself a
// metadata path: asking for one attribute then returns just that one, although the handler
// produces all of them. For a data path the test must stay off, because the results lie under a
// metadata step and would not begin with the requested path.
void MetaDataHandlerBase::AddResult(const std::string& requestPath, InstanceValue value, bool onlyUnderRequest,
                                    std::vector<InstanceValue>& out)
{
    if (onlyUnderRequest && value.GetXPath().rfind(requestPath, 0) != 0)
        return;
    out.push_back(std::move(value));
}

void MetaDataHandlerBase::SafeDelete(const std::string& path, const Instance& instance)
{
    try {
        Handle_DELETE(path, instance);
    } catch (...) {
        LogHandlerWarning(CaughtExceptionText());
    }
}

std::vector<InstanceValue> MetaDataHandlerBase::SafeGet(const std::string& path,
                                                        const std::vector<InstanceValue>& values,
                                                        MetaDataRequestOptions& options)
{
    std::vector<InstanceValue> out;
    try {
        Handle_GET(out, path, values, options);
    } catch (...) {
        LogHandlerWarning(CaughtExceptionText());
        // Handle_GET may have added entries before it threw; the caller gets an empty list, not a
        // partial one.
        out.clear();
    }
    return out;
}

// AcceptPut decides and the queue keeps arrival order. If it throws, the value is logged and not
// queued.
void MetaDataHandlerBase::SafeQueue(const InstanceValue& value, bool restore)
{
    try {
        if (AcceptPut(value, restore))
            pending.push_back(value);
    } catch (...) {
        LogHandlerWarning(CaughtExceptionText());
    }
}

void MetaDataHandlerBase::SafeCommit()
{
    try {
        Handle_PUT();
        // Reached only when Handle_PUT returns, so a batch that throws stays queued for the next
        // commit. The handlers here log failures inside their loops, so values they could not
        // write leave the queue as well.
        pending.clear();
    } catch (...) {
        LogHandlerWarning(CaughtExceptionText());
    }
}

// The Instance is built inside the try because the path may be malformed; such a path counts as
// not claimed.
bool MetaDataHandlerBase::ClaimsPath(const std::string& path) const
{
    try {
        return CanHandle(Instance(path));
    } catch (...) {
        LogHandlerWarning(CaughtExceptionText());
        return false;
    }
}

std::vector<InstanceValue> MetaDataHandlerBase::GetMetaData(const std::string& path,
                                                            const std::vector<InstanceValue>& inputs, bool,
                                                            MetaDataRequestOptions& options)
{
    return SafeGet(path, inputs, options);
}

void MetaDataHandlerBase::RemoveMetaData(const std::string& path, const InstanceValue& value)
{
    SafeDelete(path, value);
}

// The flag arrives in AcceptPut as restore. Nothing is written until ProcessPendingValues is
// called.
void MetaDataHandlerBase::NotifyValueSet(const InstanceValue& value, bool flag) { SafeQueue(value, flag); }

void MetaDataHandlerBase::ProcessPendingValues() { SafeCommit(); }

// ------------------------------------------------------------------ key-value handlers

IKeyValueMgr* KeyValueHandler::GetKeyValueMgr(zccEntity* owner)
{
    const std::string key = owner != nullptr ? owner->GetName() : std::string();
    IKeyValueMgr* manager = Velanor::Osk::Vmo::ApiBus::TryResolve<IKeyValueMgr>(key);
    // A missing manager is raised as an error, not returned as null, so callers can use the result
    // directly. The three Handle methods below catch it and log a warning.
    if (manager == nullptr)
        ThrowQknException<MetaDataException>("Src/High/QKN/MetaData/KeyValueHandler", __LINE__,
                                              "Error: No IKeyValueMgr registered for entity with UUID: " + key + "\n");
    return manager;
}

// Accepts the shape that GetMetaDataXPath builds: the root name, one step, then the handler id.
// With root R and id H, the steps A, R, B, H match at i = 1. The bound is written i + 2 < size
// because size - 2 would wrap around for a path of fewer than two steps.
bool KeyValueHandler::CanHandle(const Instance& instance) const
{
    try {
        if (!instance.IsMetaData())
            return false;
        const std::vector<std::string> steps = Steps(instance.GetXPath());
        const std::string root = GetRootName();
        const std::string id = GetHandlerID();
        for (size_t i = 0; i + 2 < steps.size(); ++i)
            if (steps[i] == root && steps[i + 2] == id)
                return true;
    } catch (...) {
        LogHandlerWarning(CaughtExceptionText());
    }
    return false;
}

void KeyValueHandler::Handle_DELETE(const std::string& path, const Instance&)
{
    try {
        GetKeyValueMgr(entity)->DeleteValues(path, GetHandlerID());
    } catch (...) {
        LogHandlerWarning(CaughtExceptionText());
    }
}

void KeyValueHandler::Handle_GET(std::vector<InstanceValue>& out, const std::string& path,
                                 const std::vector<InstanceValue>&, MetaDataRequestOptions& options)
{
    try {
        // Replaces whatever out held. The root name and handler id go along so the manager can
        // tell this handler's values from those of others.
        out = GetKeyValueMgr(entity)->GetValues(path, GetRootName(), GetHandlerID(), options);
    } catch (...) {
        LogHandlerWarning(CaughtExceptionText());
        out.clear();
    }
}

// One try spans the whole loop, so the first value that throws ends the batch: if the second of
// three fails, the first is written and the third is not attempted. pending is left as it is,
// because FieldAttributesHandler::Handle_PUT reads it after this call and SafeCommit empties it.
void KeyValueHandler::Handle_PUT()
{
    if (pending.empty())
        return;
    try {
        IKeyValueMgr* manager = GetKeyValueMgr(entity);
        for (const InstanceValue& value : pending)
            manager->SetValue(value, GetRootName(), GetHandlerID());
    } catch (...) {
        LogHandlerWarning(CaughtExceptionText());
    }
}

// The restore flag is ignored, so restored values are stored like new ones.
bool KeyValueHandler::AcceptPut(const InstanceValue& value, bool) { return CanHandle(value); }

std::string KeyValueHandler::GetMetaDataXPath(const std::string& dataPath) const
{
    std::vector<std::string> steps = Steps(dataPath);
    // Root goes before the last step and a non-empty id after it: with root R and id H, "/A/B"
    // becomes "/A/R/B/H". An empty path needs its own case, since end() - 1 is not valid on an
    // empty vector.
    steps.insert(steps.empty() ? steps.end() : steps.end() - 1, GetRootName());
    if (!GetHandlerID().empty())
        steps.push_back(GetHandlerID());
    return Joined(steps);
}

// A plain text search: the name may stand anywhere in the path, and neither the root name nor a
// handler id is compared.
bool MefInputValueHandler::CanHandle(const Instance& instance) const
{
    try {
        return instance.GetXPath().find("/MefInputValue") != std::string::npos;
    } catch (...) {
        LogHandlerWarning(CaughtExceptionText());
        return false;
    }
}

// Differs from the key-value form in adding no handler id: with root R, "/A/B" becomes "/A/R/B".
std::string MefInputValueHandler::GetMetaDataXPath(const std::string& dataPath) const
{
    std::vector<std::string> steps = Steps(dataPath);
    steps.insert(steps.empty() ? steps.end() : steps.end() - 1, GetRootName());
    return Joined(steps);
}

// Finds the form field behind a data path. An empty result means there is no current model, no
// mapping manager or no mapping, and the GET handlers skip such a value. The mapping reads the
// model's two contexts, so those handlers create their HandlerContexts first.
std::string ResolveMappedXPath(const std::string& dataPath)
{
    VkrBackedDataModel* model = VkrBackedDataModel::GetCurrent();
    if (model == nullptr || model->GetMappingMgr() == nullptr)
        return std::string();
    const MappedInstanceValues mapped = model->GetMappingMgr()->GetVkrInstanceValuesForXPath(
        dataPath, model->GetVkrContext(), model->GetMefContext(), false);
    if (mapped.values.empty())
        return std::string();
    // The first mapped value that holds something wins. If none does, the last one is used, so a
    // mapped but empty field still yields a path.
    for (const InstanceValue& value : mapped.values)
        if (value.HasValue())
            return value.GetXPath();
    return mapped.values.back().GetXPath();
}

namespace {

// Lets the GET handlers take either kind of request: a metadata path is turned into its data path,
// and any other path is returned unchanged.
std::string DataPathOf(const std::string& path)
{
    return Instance(path).IsMetaData() ? MetaDataPathToDataPath(QKN_METADATA_ROOT, path) : path;
}

} // namespace

void PiiMaskTypeHandler::Handle_GET(std::vector<InstanceValue>& out, const std::string&,
                                    const std::vector<InstanceValue>& values, MetaDataRequestOptions&)
{
    out.clear();
    VkrBackedDataModel* model = VkrBackedDataModel::GetCurrent();
    if (model == nullptr)
        return;
    // Must outlive the loop: ResolveMappedXPath and the GetVkrContext call below both use what it
    // installs, including the temporary entity context.
    HandlerContexts contexts(*model, values);
    for (const InstanceValue& value : values) {
        // The try is inside the loop, so a value that fails costs only its own answer.
        try {
            const std::string requested = value.GetXPath();
            const bool metadata = Instance(requested).IsMetaData();
            const std::string dataPath = DataPathOf(requested);
            const std::string field = ResolveMappedXPath(dataPath);
            if (field.empty())
                continue;
            // The mask type is asked for the field path without predicates, so repeated
            // occurrences of a field share one answer.
            const std::string mask = model->GetVkrContext()->GetPiiMaskType(RemovePredicates(field));
            if (mask.empty())
                continue;
            InstanceValue result(GetMetaDataXPath(dataPath));
            result.SetValue(mask);
            AddResult(requested, result, metadata, out);
        } catch (...) {
            LogHandlerWarning(CaughtExceptionText());
        }
    }
}

// ------------------------------------------------------------------ value sources

namespace {

// Flag bits in the order a GET reports them.
const std::vector<std::pair<uint32_t, const char*>> kReportOrder = {
    {1, "Computed"},   {4, "Imported"}, {8, "Overridden"},       {32, "Converted"},
    {2, "Error"},      {16, "Estimated"}, {64, "DefaultAssigned"}, {128, "DropAssigned"}};

} // namespace

// Has no try of its own; ClaimsPath and SafeQueue, which lead here, catch what it throws.
bool ValueAttributeHandler::CanHandle(const Instance& instance) const
{
    return ValueAttributePath::IsAttributePath(MetaDataAttribute(instance.GetXPath()));
}

// Restored values are refused, unlike in the key-value handlers, so a restore does not write
// value-source flags into the form data.
bool ValueAttributeHandler::AcceptPut(const InstanceValue& value, bool restore)
{
    return !restore && CanHandle(value);
}

void ValueAttributeHandler::Handle_GET(std::vector<InstanceValue>& out, const std::string&,
                                       const std::vector<InstanceValue>& values, MetaDataRequestOptions&)
{
    out.clear();
    VkrBackedDataModel* model = VkrBackedDataModel::GetCurrent();
    if (model == nullptr)
        return;
    HandlerContexts contexts(*model, values);
    for (const InstanceValue& value : values) {
        try {
            if (value.IsAttribute())
                continue;
            const std::string requested = value.GetXPath();
            const bool metadata = Instance(requested).IsMetaData();
            const std::string dataPath = DataPathOf(requested);
            // "/X" splits into an empty parent and a leaf: a valid path.
            const size_t cut = dataPath.rfind('/');
            // Must come before the substr calls below: npos + 1 wraps to 0, and the whole path
            // would then serve as both parent and leaf.
            if (cut == std::string::npos)
                ThrowQknException<DataModelException>(kValueAttributeSource, __LINE__, "Invalid MeF xpath: " + dataPath);
            // A value that brings its own flags is answered without asking the form data, mapped or not.
            ValueAttributes flags = value.GetValueAttributes();
            if (!flags.IsSet()) {
                const std::string field = ResolveMappedXPath(dataPath);
                if (field.empty())
                    continue;
                IVkrContext* vkr = model->GetVkrContext();
                // The form data keeps the sources in two words, and this folds them into the same
                // bits a value's own flags use, so the loop below needs no second case.
                flags = ToValueSourceFlags(vkr->GetFieldStateFlags(field), vkr->GetValueFlags(field));
            }
            // "/A/B" gives "/A/QKNMetaData/B/Attributes/", the layout ValueAttributePath::Locate
            // recognizes, so a reported path can be sent back in a PUT.
            const std::string base = dataPath.substr(0, cut) + "/QKNMetaData/" + dataPath.substr(cut + 1) +
                                     "/Attributes/";
            // One entry with the value "true" is reported per set bit, and clear bits are left
            // out. Bits 10 (8 and 2) give Overridden and then Error, because the table's order
            // counts and not the size of the bit.
            for (const auto& [bit, name] : kReportOrder) {
                if ((flags.GetBits() & bit) == 0)
                    continue;
                InstanceValue entry(base + name);
                entry.SetValue("true");
                AddResult(requested, entry, metadata, out);
            }
        } catch (...) {
            LogHandlerWarning(CaughtExceptionText());
        }
    }
}

void ValueAttributeHandler::Handle_PUT()
{
    VkrBackedDataModel* model = VkrBackedDataModel::GetCurrent();
    // Without a model or mapping manager nothing can be written. The return is a normal one, so
    // SafeCommit still empties the queue.
    if (pending.empty() || model == nullptr || model->GetMappingMgr() == nullptr)
        return;
    MappingMgr* mapping = model->GetMappingMgr();
    // Without element types for the form set nothing is known to be a group, so no value is refused as one.
    const MefElementMgr* elements = nullptr;
    try {
        elements = GetElementTypes(mapping->GetFormSetName());
    } catch (...) {
        elements = nullptr;
    }
    for (const InstanceValue& value : pending) {
        // Each value has its own try: a refused or unmapped one is logged and the rest are still
        // written.
        try {
            const MetaDataAttribute attribute(value.GetXPath());
            const std::string name = ValueAttributePath::GetAttributeName(attribute);
            if (name.empty())
                continue;
            const std::string owner = ValueAttributePath::GetOwnerXPath(attribute);
            // Element types are looked up by the path without predicates. An unknown element gives
            // null and is let through like a leaf.
            const MefElement* element = elements != nullptr ? elements->GetElement(RemovePredicates(owner)) : nullptr;
            if (element != nullptr && !element->children.empty())
                ThrowQknException<NonLeafXPathDataModelException>(
                    kValueAttributeSource, __LINE__,
                    "ERROR: Trying to set ValueAttributes(ValueSource) metadata on a non leaf xpath: " +
                        value.GetXPath() + ".");
            // The owner path may map to several fields, so SelectSingleValue has to settle on one.
            // A target with no path or no value is refused, as the attribute is written onto an
            // existing value.
            const MappedInstanceValues mapped =
                mapping->GetVkrInstanceValuesForXPath(owner, model->GetVkrContext(), model->GetMefContext(), false);
            InstanceValue target;
            model->SelectSingleValue(target, owner, mapped);
            if (target.GetXPath().empty() || !target.HasValue())
                QKN_THROW(NoValuesFoundDataModelException, owner);
            SetValueOptions options;
            options.calculationSender = 1;
            VkrBackedDataModel::WriteValueAttribute(options, value, target, name, model->GetVkrContext(),
                                                    mapping->GetFormSet());
        } catch (...) {
            LogHandlerWarning(CaughtExceptionText());
        }
    }
}

// ------------------------------------------------------------------ field attributes

EnqueueDepedentCalcsException::~EnqueueDepedentCalcsException() = default;

namespace {

const std::string kRelevancy = "QKN.IDataModel.DataRelevancy";
// Shared by all FieldAttributesHandler objects. While it is empty, Handle_PUT uses error 15 in
// place of a call.
MetaDataDependentsEnqueuer gEnqueuer;

// The error message counts too, so a value whose text is unchanged but whose message differs is
// treated as new.
bool SameValue(const InstanceValue& a, const InstanceValue& b)
{
    return a.GetValue() == b.GetValue() && a.GetXPath() == b.GetXPath() && a.GetErrorMessage() == b.GetErrorMessage();
}

} // namespace

// Hands back the former enqueuer so that a caller can reinstall it later; passing an empty one
// turns enqueuing off.
MetaDataDependentsEnqueuer SetMetaDataDependentsEnqueuer(MetaDataDependentsEnqueuer enqueuer)
{
    MetaDataDependentsEnqueuer previous = std::move(gEnqueuer);
    gEnqueuer = std::move(enqueuer);
    return previous;
}

bool FieldAttributesHandler::CanHandle(const Instance& instance) const
{
    try {
        return instance.IsFieldAttributes();
    } catch (...) {
        LogHandlerWarning(CaughtExceptionText());
        return false;
    }
}

bool FieldAttributesHandler::AcceptPut(const InstanceValue& value, bool)
{
    if (!CanHandle(value))
        return false;
    std::vector<InstanceValue> stored;
    MetaDataRequestOptions options;
    // Reads what is stored at this path, so an identical value is refused and causes neither a
    // write nor new calculations. Only the store is compared, not pending: the same new value sent
    // twice before a commit is queued twice. A failed read yields an empty list, and the value is
    // then accepted.
    Handle_GET(stored, value.GetXPath(), {}, options);
    for (const InstanceValue& each : stored)
        if (SameValue(each, value))
            return false;
    return true;
}

std::string FieldAttributesHandler::GetMetaDataXPath(const std::string& dataPath) const
{
    std::vector<std::string> steps = Steps(dataPath);
    steps.insert(steps.empty() ? steps.end() : steps.end() - 1, GetRootName());
    return Joined(steps);
}

void FieldAttributesHandler::Handle_PUT()
{
    // Storing comes first, so the values have been handed to the manager before any dependent
    // calculation is requested. pending is still full afterwards and drives the loop below.
    KeyValueHandler::Handle_PUT();
    if (pending.empty())
        return;
    try {
        zccEntity* owner = nullptr;
        zccFormSet* formSet = nullptr;
        VkrBackedDataModel* model = VkrBackedDataModel::GetCurrent();
        std::string name;
        if (model == nullptr) {
            qknLogging::LogError("FieldAttributesHandler::Handle_PUT() ; could not find current data model", kRelevancy);
        } else {
            if (model->GetVkrContext() == nullptr) {
                qknLogging::LogError(
                    "FieldAttributesHandler::Handle_PUT() ; could not find vkrContext for current data model",
                    kRelevancy);
            } else {
                owner = model->GetVkrContext()->GetEntity();
            }
            if (owner == nullptr)
                qknLogging::LogError("FieldAttributesHandler::Handle_PUT() ; could not find Entity for current data model",
                                     kRelevancy);
            name = model->GetMappingMgr() != nullptr ? model->GetMappingMgr()->GetFormSetName() : std::string();
            // Stops at the first form set whose template string equals the mapping's form set
            // name. Entries that are not a zccFormSet are passed over, and a null owner skips the
            // search altogether.
            for (uint16_t i = 0; owner != nullptr && i < owner->GetFormSetCount() && formSet == nullptr; ++i) {
                auto* each = dynamic_cast<zccFormSet*>(owner->GetFormSetAt(i));
                if (each != nullptr && std::string(each->GetTemplateString18().GetText()) == name)
                    formSet = each;
            }
            if (formSet == nullptr)
                qknLogging::LogError("FieldAttributesHandler::Handle_PUT() ; could not find formset for entity " + name,
                                     kRelevancy);
        }
        // Runs even when the lookups above failed and were only logged, so an enqueuer must be
        // ready for a null owner and a null form set.
        for (const InstanceValue& value : pending) {
            // Until a calculation queue installs its enqueuer, nothing can take the request.
            const zpError status = gEnqueuer ? gEnqueuer(value.GetXPath(), owner, formSet)
                                             : zpError(zpExceptionBase(15, kFieldAttributesSource, __LINE__, true));
            if (status.IsError()) {
                const std::string text =
                    "FieldAttributesHandler::Handle_PUT() ; could not enqueue metadata triggerd calcs for " +
                    value.GetXPath();
                qknLogging::LogError(text, kRelevancy);
                // Leaves the loop, so the values after the failed one are not enqueued. The catch
                // below turns the exception into a warning.
                ThrowQknException<EnqueueDepedentCalcsException>(kFieldAttributesSource, __LINE__, text);
            }
        }
    } catch (...) {
        LogHandlerWarning(CaughtExceptionText());
    }
}

// ------------------------------------------------------------------ the form-deletion receiver

// Unregisters in the destructor of each receiver too, before its own members go, so no event
// reaches a half-destroyed receiver.
FormDeletionReceiver::~FormDeletionReceiver() { (void)Unregister(); }

zpError FormDeletionReceiver::Register()
{
    zpError error(0);
    // An OK result does not prove that the receiver is registered: with no form engine or entity
    // list yet, nothing happens and a later call can try again. The registered test keeps a
    // repeated call from adding the receiver twice.
    if (gFormEngine == nullptr || gFormEngine->GetEntityList() == nullptr || registered)
        return error;
    gFormEngine->GetEntityList()->AddEventReceiver(error, kccEventDeleteForm, this);
    if (error.IsOK())
        registered = true;
    return error;
}

zpError FormDeletionReceiver::Unregister()
{
    zpError error(0);
    if (gFormEngine == nullptr || gFormEngine->GetEntityList() == nullptr || !registered)
        return error;
    gFormEngine->GetEntityList()->RemoveEventReceiver(error, kccEventDeleteForm, this);
    // Cleared only on success, so after a failed removal another call, such as the one in the base
    // destructor, tries again.
    if (error.IsOK())
        registered = false;
    return error;
}

// Once this call succeeds, the one in the base destructor finds registered false and does nothing.
KeyValueEventReceiver::~KeyValueEventReceiver() { (void)Unregister(); }

// Reports failure through the returned error, since its catch blocks keep exceptions from the
// event's sender. Other event types and events without a form return OK untouched.
zpError KeyValueEventReceiver::HandleEvent(zccEvent& event)
{
    zpError result(0);
    if (event.GetType() != kccEventDeleteForm)
        return result;
    try {
        zccForm* form = event.GetContext().GetForm();
        if (form == nullptr)
            return result;
        auto* formSet = dynamic_cast<zccFormSet*>(form->GetFormSet());
        const std::string name = formSet != nullptr ? formSet->GetTemplateString18().GetText() : std::string();
        // A form set the tax-knowledge engine does not know keeps no metadata; a form without an entity
        // still goes to the look-up, which refuses it.
        if (name.empty() && form->GetEntity() != nullptr)
            return result;
        VkrBackedDataModel* model = VkrBackedDataModel::GetDataModel(form->GetEntity(), name);
        if (model == nullptr)
            zpExceptionBase(15, "Src/High/QKN/MetaData/KeyValueHandler", __LINE__, true).Throw();
        // context is declared before scoped, which receives its address, so it is destroyed after
        // it.
        EntityVkrContext context(form->GetEntity());
        ScopedVkrContext scoped(*model, &context);
        model->RemoveMetaDataOfForm(form);
    } catch (const MissingArtifactXMLQknException&) {
        // Missing artifacts for the form set are not a failure of the deletion, so the sender sees
        // OK and nothing is logged.
        return zpError(0);
    } catch (...) {
        const std::string text = CaughtExceptionText();
        // Whatever was thrown, the sender gets code 24; the original text travels as context and
        // also goes to the log.
        result = zpError(24);
        result.AddContext(zpCStringContext("Src/High/QKN/MetaData/KeyValueHandler", __LINE__, text.c_str()));
        LogHandlerWarning(text);
    }
    return result;
}

} // namespace data
} // namespace qkn
