// VkrBackedDataModel's contexts, reads and writes of MeF instance values, and its error instances.

#include "Src/High/QKN/DataModel/VkrBackedDataModel.h"

#include <iterator>
#include <optional>
#include <sstream>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/QKN/DataModel/qknDataModelGlobals.h"
#include "Src/High/QKN/DataModel/qknProvid.h"
#include "Src/High/QKN/Logging/qknLogging.h"
#include "Src/High/QKN/Mapping/qknMapping.h"
#include "Src/High/QKN/Mapping/qknMappingMgr.h"
#include "Src/High/QKN/Mapping/qknMefCtx.h"
#include "Src/High/QKN/Mapping/qknValueTransformer.h"
#include "Src/High/QKN/Mapping/qknVkrCtx.h"
#include "Src/High/QKN/MetaData/qknAttributes.h"
#include "Src/High/SS/FormCalc/calcCSC2.h"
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

// The model that code without a model argument reaches through GetCurrent(); null outside an
// operation unless someone set it. It does not own what it points to: the registry's models are
// deleted in ResetDataModel and ReleaseAll.
VkrBackedDataModel* gCurrentDataModel = nullptr;

// Makes a data model current for a scope and puts the previous one back.
class CurrentDataModel {
public:
    // The initializer list reads the old current model before the body replaces it, so these
    // scopes can nest: each one hands back what it found, null included.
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
    // The member named empty is already built when the body runs, so its address can be installed.
    // The destructor body runs before members are destroyed, so the model stops pointing at empty
    // while it still exists. With a caller's context set, the scope changes nothing.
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
    // Keeps the pointer it was given, so both clearings hit the same context even if the model's
    // context changes in between. Where the context may be a VkrFrame's temporary one, this scope
    // has to be declared after that frame, so that it ends while the context is still alive. A
    // null context is accepted and ignored.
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

const std::string kNotInitialized = "Error: Data model has not been properly initialized for use.";

// The registry text is built from the entity's name and not from its address, so finding a model
// again depends on the name staying the same. The entity is dereferenced unchecked; both callers
// test it for null first.
std::string KeyText(zccEntity* entity, const std::string& key)
{
    return VkrBackedDataModel::MakeKey(entity->GetName(), key);
}

// Gives null for a null form set, for one that is not a zccFormSet, and for one without a
// template. EntityTaxYear treats the three alike and moves on to its fallback.
zctFormSet* TemplateOf(zccFormSetBase* formSet)
{
    auto* set = dynamic_cast<zccFormSet*>(formSet);
    return set != nullptr ? set->GetFormSetTemplate() : nullptr;
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

} // namespace

// Tries the template of the entity's first form set, then the first entry of its template list.
// The second source also serves when a first form set exists but yields no template. An empty
// string means that no year could be found; GetDataModel passes it on to the mapping provider as
// it is.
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
    // Only failures of the zpExceptionBase family count as "no year"; other exceptions travel on
    // to the caller.
    try {
        zpString year;
        first->GetString13(year);
        return year.GetText();
    } catch (const zpExceptionBase&) {
        return std::string();
    }
}

// An empty error text is not recorded, so SetError is called only for a real message. CreateErrors
// later reads both flags: interactive picks the reporting route, and flag ends up as the error
// number 1 or 0.
ErrorInstance::ErrorInstance(const std::string& path, const std::string& error, uint8_t interactiveFlag,
                             uint8_t passedFlag)
    : Instance(path), interactive(interactiveFlag), flag(passedFlag)
{
    if (!error.empty())
        SetError(error);
}

IDataModel::~IDataModel() = default;

// Writes the model's field directly and remembers the old pointer, so the scopes nest. The context
// is not owned and has to outlive this object.
ScopedVkrContext::ScopedVkrContext(VkrBackedDataModel& owner, IVkrContext* context)
    : model(owner), previous(owner.vkrContext)
{
    model.vkrContext = context;
}

ScopedVkrContext::~ScopedVkrContext() { model.vkrContext = previous; }

// The frame of an operation on form data: a temporary entity context when the caller set none.
class VkrFrame {
public:
    // The temporary context is always built but is installed only when the model has none. Nested
    // operations therefore share one context: GetValue with handler ids opens a frame, and the
    // frame of the plain GetValue it calls finds the context set and leaves it alone.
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
    // Has to stay declared after temporary. Members are destroyed in reverse order, so the model
    // gets its previous pointer back before the temporary context goes away.
    std::optional<ScopedVkrContext> scoped;
};

VkrBackedDataModel::VkrBackedDataModel(zccEntity* owner, MappingMgr* manager)
    : metaDataMgr(owner), mappingMgr(manager), entity(owner)
{
}

VkrBackedDataModel::~VkrBackedDataModel() = default;

// Only checks and installs nothing. The exception has its own type and its text names
// SetMefContext(), so a caller can tell which of the two contexts was not set.
void VkrBackedDataModel::EnsureMefContext() const
{
    if (mefContext == nullptr)
        QKN_THROW(MissingMefContextDataModelException,
                  MissingContextMessage(kNotInitialized, "IMefContext", "SetMefContext()"));
}

void VkrBackedDataModel::EnsureVkrContext() const
{
    if (vkrContext == nullptr)
        QKN_THROW(MissingVkrContextDataModelException,
                  MissingContextMessage(kNotInitialized, "IVkrContext", "SetVkrContext()"));
}

// ------------------------------------------------------------------ the registry

VkrBackedDataModel* VkrBackedDataModel::GetDataModel(zccEntity* entity, const std::string& key)
{
    // A null entity has no name to build a key from, so it is refused before KeyText dereferences
    // it.
    if (entity == nullptr)
        QKN_THROW(DataModelException, "Error: Cannot get a data model for a NULL entity\n");
    const std::string text = KeyText(entity, key);
    const auto found = gDataModelRegistry.find(text);
    if (found != gDataModelRegistry.end())
        return found->second;
    // The mapping manager is picked by key and tax year once, when the model is created. Later
    // calls with the same entity name and key return the stored model without looking at the year
    // again; ResetDataModel is the way to have it picked anew.
    auto* provider = Velanor::Osk::Vmo::ApiBus::Resolve<MappingProvider>();
    MappingMgr* manager = provider->GetMappingMgr(key, EntityTaxYear(entity));
    auto* model = new VkrBackedDataModel(entity, manager);
    // The registry and the bus hold the same pointer under the same text. Whatever deletes a model
    // has to take it out of both, as ResetDataModel and ReleaseAll do.
    gDataModelRegistry[text] = model;
    Velanor::Osk::Vmo::ApiBus::Register<IDataModel>(model, text);
    return model;
}

// Deletes the stored model, if there is one, and always ends in GetDataModel, so a model is
// created even when none existed. Pointers to the old model are invalid afterwards. A null entity
// skips the removal and gets the DataModelException that GetDataModel throws.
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

// Each model leaves the bus before it is deleted, so the bus never offers a deleted one. The map
// entries hold stale pointers until clear() after the loop, because erasing inside it would upset
// the iteration.
void VkrBackedDataModel::ReleaseAll()
{
    for (auto& [text, model] : gDataModelRegistry) {
        (void)Velanor::Osk::Vmo::ApiBus::Unregister<IDataModel>(text);
        // Without this, GetCurrent() would go on returning the model deleted just below.
        if (gCurrentDataModel == model)
            gCurrentDataModel = nullptr;
        delete model;
    }
    gDataModelRegistry.clear();
}

VkrBackedDataModel* VkrBackedDataModel::GetCurrent() { return gCurrentDataModel; }

void VkrBackedDataModel::SetCurrent(VkrBackedDataModel* model) { gCurrentDataModel = model; }

// Asks for a mapping of whole forms; a path that is mapped only to fields does not count by
// itself. A model without a mapping manager answers false.
bool VkrBackedDataModel::HasFormMapping(const std::string& path) const
{
    return mappingMgr != nullptr && mappingMgr->GetFormMappingForXPath(path) != nullptr;
}

// ------------------------------------------------------------------ writes

namespace {

// A row index that is a UUID text names a table row by its UUID (shorter ones are row numbers).
bool IsRowUuidIndex(const std::string& indexText) { return indexText.size() >= 32; }

// Sets the value-transformer switch for a scope and puts the previous state back.
class TransformerSwitch {
public:
    // The switch is shared by all models, hence the restore. It stays on through everything the
    // scope calls, including the DeleteFieldsHelper call that SetValueHelper makes to clear a
    // field; a deletion through DeleteValue does not turn it on.
    TransformerSwitch() : previous(ValueTransformer::IsEnabled()) { ValueTransformer::SetEnabled(true); }
    ~TransformerSwitch() { ValueTransformer::SetEnabled(previous); }
    TransformerSwitch(const TransformerSwitch&) = delete;
    TransformerSwitch& operator=(const TransformerSwitch&) = delete;

private:
    bool previous;
};

// Adds what a failed value threw to the collected text.
void CollectFailure(std::string& collected)
{
    try {
        // Rethrows the exception the caller is handling, so that one function can sort it by type.
        // It may be called only from inside a catch block: a bare throw with no active exception
        // ends the program. Each failure adds its own line, so two failing values leave two lines
        // in the collected text.
        throw;
    } catch (const std::exception& failure) {
        collected += std::string(failure.what()) + "\n";
    } catch (const std::string& text) {
        collected += text + "\n";
    } catch (const char* text) {
        collected += std::string(text != nullptr ? text : "") + "\n";
    } catch (...) {
        collected += "exception of unknown type encountered.\n";
    }
}

// Reports under its own logging domain and not under kDomain, so these messages are switched on
// separately. The check comes first to spare building the text when nobody will see it.
void LogIgnoredErrors(const char* header, const std::vector<InstanceValue>& errors)
{
    const std::string domain = "QKN.ServiceBus.Persistence";
    if (!qknLogging::IsDebugEnabled(domain))
        return;
    std::string text = std::string(header) + "\n";
    for (const InstanceValue& error : errors)
        text += "instance- " + error.GetXPath() + ": message- " + error.GetErrorMessage() + "\n";
    qknLogging::LogDebug(text, domain);
}

// Every filter key has to be met, and one matching pair is enough to meet a key. With a key
// holding (1, "3") and (1, "4") and another holding (2, "x"), an address with the indexes (1, "4")
// and (2, "x") passes, while one with only (1, "4") fails on the second key. An empty filter lets
// everything pass; a key with no pairs lets nothing pass. Positions are widened to int64_t so that
// their types compare by value.
bool PassesFilter(const InstanceFilter& filter, const std::string& address)
{
    const BracketIndexes indexes = ExtractBracketIndexes(address, FORM_ADDRESS_SEPARATORS);
    for (const auto& [key, pairs] : filter) {
        (void)key;
        bool shared = false;
        for (const auto& [position, text] : pairs)
            for (const auto& [at, index] : indexes)
                if (static_cast<int64_t>(position) == static_cast<int64_t>(at) && index == text)
                    shared = true;
        if (!shared)
            return false;
    }
    return true;
}

// Null stands for the default route, RaiseThroughCalculation. CreateErrors makes that choice at
// the start of each call.
CalcErrorRaiser gCalcErrorRaiser = nullptr;

void RaiseThroughCalculation(bool interactive, uint16_t field, uint16_t row, const std::string& text,
                             uint16_t errorNumber)
{
    if (interactive)
        zCalcReportFieldError(field, row, text.c_str(), errorNumber);
    else
        zCalcReportNonInteractiveError(field, row, text.c_str(), errorNumber);
}

} // namespace

// Hands back the raiser that was set, so the caller can reinstall it later. Passing null returns
// to the default route.
CalcErrorRaiser SetCalcErrorRaiser(CalcErrorRaiser raiser)
{
    const CalcErrorRaiser previous = gCalcErrorRaiser;
    gCalcErrorRaiser = raiser;
    return previous;
}

// Installs a list context over the values for a scope; the previous context comes back.
class ScopedMefContext {
public:
    // Unlike DefaultMefContext, this replaces the caller's context even when one is set, because a
    // write has to resolve paths against its own values.
    ScopedMefContext(VkrBackedDataModel& owner, const std::vector<InstanceValue>& values)
        : model(owner), previous(owner.GetMefContext()), list(values)
    {
        model.SetMefContext(&list);
    }
    ~ScopedMefContext() { model.SetMefContext(previous); }
    ScopedMefContext(const ScopedMefContext&) = delete;
    ScopedMefContext& operator=(const ScopedMefContext&) = delete;

private:
    VkrBackedDataModel& model;
    IMefContext* previous;
    InstanceValueListMefContext list;
};

// The frame of a list write: contexts, the current data model and the value cache.
class WriteFrame {
public:
    // With no context values, the written values are their own context. The member order matters:
    // vkr comes first so that GetVkrContext() has a context to give to cache, and since
    // destruction runs backwards, the cache is cleared for the last time while a temporary context
    // still exists.
    WriteFrame(VkrBackedDataModel& model, const std::vector<InstanceValue>& values,
               const std::vector<InstanceValue>& contextValues)
        : vkr(model), mef(model, contextValues.empty() ? values : contextValues), current(&model),
          cache(model.GetVkrContext())
    {
    }

private:
    VkrFrame vkr;
    ScopedMefContext mef;
    CurrentDataModel current;
    ValueCacheScope cache;
};

// The frame of a deletion: the caller's MeF context, an empty one when none is set.
class DeleteFrame {
public:
    // The path check sits between the contexts and the rest. A path that CheckAbsoluteXPath
    // rejects throws before the current model changes or the cache is cleared, and the contexts
    // already installed are put back as the finished members unwind.
    DeleteFrame(VkrBackedDataModel& model, const std::string& path)
        : vkr(model), mef(model), checked(Checked(path)), current(&model), cache(model.GetVkrContext())
    {
    }

private:
    // Returns a value only so that the check can run as a member initializer.
    static bool Checked(const std::string& path)
    {
        MefUtilities::CheckAbsoluteXPath(path);
        return true;
    }
    VkrFrame vkr;
    DefaultMefContext mef;
    // Its place among the members is what counts: they are initialized in the order of
    // declaration, and this one fixes when the path is checked.
    bool checked;
    CurrentDataModel current;
    ValueCacheScope cache;
};

// Removes the metadata either for the whole MeF container or field by field. The container is used
// only when exactly one maps to the form and no other VKR form maps to that container; otherwise
// metadata belonging to another form could go with it. A null form is ignored.
void VkrBackedDataModel::RemoveMetaDataOfForm(zccForm* form)
{
    if (form == nullptr)
        return;
    VkrFrame frame(*this);
    const std::string address = FormAddress(form);
    // Passed straight to the mapping call and not installed on the model, so a context the caller
    // has set stays in place but plays no part here.
    InstanceValueListMefContext empty({});
    // A form the mappings do not know fails here, and the form-deletion receiver reports it.
    const MappedInstanceValues values =
        mappingMgr->GetMefInstanceValuesForInstanceFormFieldAddress(address, vkrContext, &empty);
    const std::vector<Instance> containers = mappingMgr->GetMefInstancesForFormAddress(address, vkrContext);
    const std::string note =
        "Will not be able to remove the metadata at the container level for the associated MeF container. Only the "
        "metadata associated with the MeF fields returned by GetMefInstanceValuesForInstanceFormFieldAddress() for "
        "the VKR form being deleted will be removed. ";
    const bool warn = qknLogging::IsWarnEnabled(kDomain);
    std::string container;
    if (containers.empty()) {
        if (!values.values.empty() && warn)
            qknLogging::LogWarn("No FormMapping defined for: " + address + ": " + note + "\n", kDomain);
    } else if (containers.size() == 1) {
        container = containers.front().GetXPath();
        // Addresses are compared after RemovePredicates, so copies of the same form do not count
        // as another form. The first real stranger empties container, which selects removal by
        // field in the loop below.
        for (const std::string& other : mappingMgr->GetVkrFormAddressesForXPath(container)) {
            if (RemovePredicates(other) != RemovePredicates(address)) {
                if (warn)
                    qknLogging::LogWarn("Another Vkr form maps to: " + container + " besides: " + address +
                                            ": other form: " + other + ": " + note + "\n",
                                        kDomain);
                container.clear();
                break;
            }
        }
    } else if (warn) {
        std::string text = "Multiple FormMappings found for: " + address + ": mappings: ";
        for (const Instance& each : containers)
            text += each.GetXPath() + ": ";
        qknLogging::LogWarn(text + note + "\n", kDomain);
    }
    const HandlerIds all = metaDataMgr.GetHandlerIds();
    // RemoveMetaData runs once for each mapped value even when a container was chosen; the
    // container then merely replaces the value's own path as the first argument. A form with no
    // mapped values has nothing removed.
    for (const InstanceValue& value : values.values)
        metaDataMgr.RemoveMetaData(container.empty() ? value.GetXPath() : container, value, all);
    // Both caches may still refer to the form that is being deleted, so neither may serve the next
    // lookup.
    vkrContext->ClearFormCache();
    vkrContext->ClearValueCache();
}

// Writes one value to the form side. It expects both contexts to be installed already, as
// WriteFrame does. The options are also output: createForms and useMefInputValue can change, so a
// caller with several values needs a fresh copy for each. A field mapping is tried first, then a
// form mapping; a path with neither does nothing.
void VkrBackedDataModel::SetValueHelper(const InstanceValue& value, SetValueOptions& options)
{
    const std::string path = value.GetXPath();
    // These values have no form field to write. Returning normally is enough for them, because
    // SetValuesThrough still announces the value to the metadata manager afterwards.
    if (mappingMgr->GetUuidMappingForXPath(path) != nullptr || value.IsAttribute() || value.IsFieldAttributes() ||
        value.IsMetaData())
        return;
    const std::string text = value.GetValue();
    MefUtilities::CheckAbsoluteXPath(path);
    // Starts with an empty path. If the path is still empty after SelectSingleValue, no field was
    // chosen and nothing is written.
    InstanceValue target{std::string()};
    TransformerSwitch transformer;
    if (mappingMgr->HasMappingForXPath(path)) {
        // An empty text means "clear the field", and then the mapping lookup is skipped.
        // SelectSingleValue can turn the flag on as well, for a text that is not empty. Either way
        // the clearing is done once, at the end of the branch.
        bool clearing = text.empty();
        if (!clearing) {
            const MappedInstanceValues mapped =
                mappingMgr->GetVkrInstanceValuesForXPath(path, vkrContext, mefContext, true);
            SelectSingleValue(target, path, mapped, &clearing);
            if (!target.GetXPathView().empty()) {
                bool set = true;
                // A field the filter rejects is left as it is, without an error. An empty filter
                // rejects nothing.
                if (!options.filter.empty()) {
                    set = PassesFilter(options.filter, target.GetXPath());
                    if (qknLogging::IsDebugEnabled(kDomain))
                        qknLogging::LogDebug("SetValueHelper() using options.filter: should_set_value: " +
                                                 std::string(set ? "1" : "0") + " for: " + target.GetXPath() + "\n",
                                             kDomain);
                }
                if (set) {
                    target.SetValueAttributes(value.GetValueAttributes());
                    // For a link, the text the MeF context holds for the path replaces what the
                    // mapping put into target. A plain field keeps the mapped text, and only this
                    // branch turns createForms on.
                    if (IsLinkTarget(mapped, vkrContext)) {
                        target.SetValue(mefContext->GetInstanceValue(path).GetValue());
                        WriteLinkValue(options, target, vkrContext, mappingMgr->GetFormSet());
                    } else {
                        options.createForms = 1;
                        WriteFieldValue(options, target, vkrContext, mappingMgr->GetFormSet());
                    }
                    // Tells SetValuesThrough whether to record the input as metadata too. It is
                    // set only after a field was written, so a filtered-out or cleared value keeps
                    // the setting the options came with.
                    options.useMefInputValue = target.GetUseMefInputValue() ? 1 : 0;
                }
            }
        }
        // Passes no handler ids, whereas DeleteValue(path) passes all ids the metadata manager
        // knows.
        if (clearing)
            (void)DeleteFieldsHelper(path, path, {});
    } else if (const FormMapping* forms = mappingMgr->GetFormMappingForXPath(path)) {
        // Here the path stands for forms and not for a field, so the value's text is not used and
        // the FindForm results are dropped. Several mappings can lead to one address; the set
        // makes sure each address is handled once.
        std::set<std::string> seen;
        for (const Instance& instance : forms->GetVkrInstances(path, vkrContext))
            if (seen.insert(instance.GetXPath()).second)
                (void)FindForm(FindFormSet(vkrContext, mappingMgr->GetFormSet()), instance, true);
    }
}

namespace {
// While true, CreateInstances hands CreateInstanceHelper a NoVkrMatch to fill. When false it
// passes null, and the helper uses the mapping call that takes no such holder. The failure text is
// collected by CreateInstances in both cases.
bool gHoldingNoVkrMatch = true;
}

void VkrBackedDataModel::SetHoldingNoVkrMatch(bool on) noexcept { gHoldingNoVkrMatch = on; }

// Finds or makes the forms and table rows that a value needs, without writing the value. Unlike
// SetValueHelper it ignores paths that have only a form mapping. noMatch may be null.
void VkrBackedDataModel::CreateInstanceHelper(const InstanceValue& value, NoVkrMatch* noMatch)
{
    const std::string path = value.GetXPath();
    if (mappingMgr->GetUuidMappingForXPath(path) != nullptr || value.IsAttribute() || value.IsFieldAttributes() ||
        value.IsMetaData())
        return;
    MefUtilities::CheckAbsoluteXPath(path);
    TransformerSwitch transformer;
    if (!mappingMgr->HasMappingForXPath(path))
        return;
    // The forms each mapped field lives in, and the table row a row index names.
    const MappedInstanceValues mapped =
        noMatch != nullptr ? mappingMgr->TryGetVkrInstanceValuesForXPath(path, vkrContext, mefContext, *noMatch)
                           : mappingMgr->GetVkrInstanceValuesForXPath(path, vkrContext, mefContext, true);
    // The mapping reported a failure through noMatch instead of throwing. No form has been touched
    // yet, and the caller adds the message to its collected text.
    if (noMatch != nullptr && noMatch->held)
        return;
    for (const InstanceValue& target : mapped.values) {
        // A target without an address, or one whose path starts with a slash, is not treated as a
        // form address and is passed over.
        if (target.GetXPathView().empty() || target.GetXPath()[0] == '/')
            continue;
        zccForm* form = FindForm(GetOrCreateFormSet(vkrContext, mappingMgr->GetFormSet()), target, true);
        std::string fieldId;
        std::string indexText;
        SplitFieldStep(target, fieldId, indexText);
        // An index such as "3" is a row number, so the work ends with the form. A 36-character
        // UUID goes on to the row below.
        if (!IsRowUuidIndex(indexText))
            continue;
        // The call needs these as outputs, but nobody reads them: it is made for the row it
        // creates, not for the field it resolves.
        uint16_t fieldNumber = 0;
        uint16_t row = 0;
        uint8_t fieldType = 0;
        ResolveFieldMakingRow(form, "Cannot create the table row of: " + target.GetXPath(), target, fieldId,
                              indexText, fieldNumber, row, fieldType);
    }
}

// No separate context and no filter: the values resolve against each other, and the metadata
// manager is told that they are not calculated.
void VkrBackedDataModel::SetValues(const std::vector<InstanceValue>& values)
{
    SetValuesThrough(values, {}, SetValueOptions(), false);
}

void VkrBackedDataModel::SetValues(const std::vector<InstanceValue>& values,
                                   const std::vector<InstanceValue>& contextValues, const InstanceFilter& filter)
{
    SetValueOptions prototype;
    prototype.calculationSender = 1;
    prototype.filter = filter;
    SetValuesThrough(values, contextValues, prototype, true);
}

// A value that fails is noted and the next one is tried, so one bad value does not block the rest.
// The single DataModelException at the end carries all messages, and values written before it stay
// written. A failure in SetValueHelper also skips the notification for that value.
void VkrBackedDataModel::SetValuesThrough(const std::vector<InstanceValue>& values,
                                          const std::vector<InstanceValue>& contextValues,
                                          const SetValueOptions& prototype, bool calculated)
{
    WriteFrame frame(*this, values, contextValues);
    std::string collected;
    for (const InstanceValue& value : values) {
        try {
            // A new copy for each value, because SetValueHelper changes the options and one
            // value's useMefInputValue must not reach the next.
            SetValueOptions options = prototype;
            SetValueHelper(value, options);
            if (options.useMefInputValue != 0)
                WriteMefInputValue(metaDataMgr, value, calculated);
            metaDataMgr.NotifyValueSet(value, calculated);
        } catch (...) {
            CollectFailure(collected);
        }
    }
    // Runs once after all values, even when some of them failed, and its own failure joins the
    // same text.
    try {
        metaDataMgr.ProcessPendingValues();
    } catch (...) {
        CollectFailure(collected);
    }
    if (!collected.empty())
        QKN_THROW(DataModelException, collected);
}

// Works through the list as SetValuesThrough does, collecting failures and going on, but it sends
// no notifications to the metadata manager and writes no values.
void VkrBackedDataModel::CreateInstances(const std::vector<InstanceValue>& values,
                                         const std::vector<InstanceValue>& contextValues)
{
    DataModelFailureHold* hold = DataModelFailureHold::TakeArmed();
    WriteFrame frame(*this, values, contextValues);
    std::string collected;
    for (const InstanceValue& value : values) {
        try {
            // A missing form-side copy id is collected as its exception would be, without the throw (issue #234).
            NoVkrMatch noMatch;
            CreateInstanceHelper(value, gHoldingNoVkrMatch ? &noMatch : nullptr);
            if (noMatch.held)
                collected += noMatch.message + "\n";
        } catch (...) {
            CollectFailure(collected);
        }
    }
    if (!collected.empty()) {
        // An armed hold receives the collected text and the call returns normally, so in that case
        // the caller has to look at the hold to learn of failures. Without a hold the same text is
        // thrown.
        if (hold != nullptr) {
            hold->Hold(collected);
            return;
        }
        QKN_THROW(DataModelException, collected);
    }
}

// Stops at the first failing value, unlike SetValuesThrough: values before it stay restored and
// those after it are not tried. The text written is the one the caller passes in; the stored last
// value only supplies the state and value bits.
void VkrBackedDataModel::RestoreValue(const std::vector<InstanceValue>& values,
                                      const std::vector<InstanceValue>& contextValues)
{
    WriteFrame frame(*this, values, contextValues);
    for (const InstanceValue& value : values) {
        const std::string path = value.GetXPath();
        const std::string prefix =
            "Error restoring instance " + path + ":" + MaskedValueText(value.GetValue(), std::string()) + ". ";
        // The element types are looked up by a path without predicates, so these are removed
        // first. An element with children has no value of its own to restore.
        if (!IsLeafElement(mappingMgr->GetFormSetName(), RemovePredicates(path))) {
            const std::string text = prefix + "Non-leaf instance not allowed on RestoreValue()\n";
            qknLogging::LogDebug(text, kDomain);
            QKN_THROW(RestoreNonLeafInstanceDataModelException, text);
        }
        std::vector<InstanceValue> last;
        // A QknException becomes a DataModelException with the same text; other exceptions pass
        // through unchanged.
        try {
            last = GetLastValue(metaDataMgr, value);
        } catch (const QknException& failure) {
            QKN_THROW(DataModelException, std::string(failure.what()) + "\n");
        }
        InstanceValue lastValue{std::string()};
        InstanceValue lastAttributes{std::string()};
        // Incomplete information is only logged. The restore goes on, and without the attributes
        // the VKR bits keep their defaults. FindLastValueParts fills in the part it did find,
        // which is how the message can name the other one.
        if (!FindLastValueParts(last, lastValue, lastAttributes)) {
            std::string text = prefix + "Insufficient information to restore the instance. Missing ";
            if (lastValue.GetXPathView().empty())
                text += "LastValue/Value, ";
            if (lastAttributes.GetXPathView().empty())
                text += "LastValue/Attributes ";
            qknLogging::LogWarn(text + "information.\n", kDomain);
        }
        // Used for a single value here, so that a failure of whatever type leaves as a
        // DataModelException.
        std::string collected;
        try {
            SetValueOptions options;
            options.restoring = 1;
            options.calculationSender = 1;
            if (!lastAttributes.GetXPathView().empty() && !lastAttributes.GetValue().empty())
                LastAttributesToVkrBits(lastAttributes, options.vkrStateFlags, options.vkrValueFlags);
            SetValueHelper(value, options);
        } catch (...) {
            CollectFailure(collected);
        }
        if (!collected.empty())
            QKN_THROW(DataModelException, collected);
    }
}

// Installs only the MeF context; the VKR context has to be the one already set on the model.
// Errors raised before an exception stay raised, since nothing is undone.
void VkrBackedDataModel::CreateErrors(const std::vector<ErrorInstance>& errors,
                                      const std::vector<InstanceValue>& contextValues, const InstanceFilter& filter)
{
    ScopedMefContext mef(*this, contextValues);
    const CalcErrorRaiser raise = gCalcErrorRaiser != nullptr ? gCalcErrorRaiser : &RaiseThroughCalculation;
    for (const ErrorInstance& error : errors) {
        const std::string path = error.GetXPath();
        // Becomes the last argument of the mapping call, where writes pass true and deletions pass
        // false. Here it depends on whether the context holds a value for this very path.
        bool inContext = false;
        for (const InstanceValue& value : contextValues)
            inContext = inContext || value.GetXPath() == path;
        const MappedInstanceValues mapped =
            mappingMgr->GetVkrInstanceValuesForXPath(path, vkrContext, mefContext, inContext);
        // An error on a path with no form field is skipped, not treated as a failure; the
        // mapping's reasons go to the debug log.
        if (mapped.values.empty()) {
            if (!mapped.errors.empty())
                LogIgnoredErrors("Ignoring the following errors while trying to add error fields via "
                                 "VkrBackedDatamodel.",
                                 mapped.errors);
            continue;
        }
        InstanceValue target = mapped.values.front();
        // A single mapped field is taken whether it has a value or not. Of several, exactly one
        // must have a value: with three fields of which only the second has one, the second is
        // taken; with none or two, ThrowMultipleValues ends the call.
        if (mapped.values.size() > 1) {
            size_t holding = 0;
            for (const InstanceValue& value : mapped.values)
                if (value.HasValue() && holding++ == 0)
                    target = value;
            if (holding != 1)
                ThrowMultipleValues(path, mapped.values);
        }
        const std::string address = target.GetXPath();
        if (!filter.empty() && !PassesFilter(filter, address))
            continue;
        zccForm* form = nullptr;
        // A form that is not there may show up as an exception or as null. Both are turned into
        // the same DataModelException below.
        try {
            form = FindForm(GetOrCreateFormSet(vkrContext, mappingMgr->GetFormSet()), target, false);
        } catch (const FormNotFoundDataModelException&) {
            form = nullptr;
        }
        if (form == nullptr)
            QKN_THROW(DataModelException, "Cannot find form when creating errors for vkr: " + address + "\n");
        const std::string message = "Error: Cannot create error for  field: " + address;
        std::string fieldId;
        std::string indexText;
        SplitFieldStep(target, fieldId, indexText);
        zpError looked(0);
        const uint16_t field = form->GetFieldNumber(looked, zctFormID(fieldId.c_str()));
        uint16_t row = 0;
        // The row is looked up only if the field was found, so the first error stays in looked. An
        // index shorter than a UUID leaves the row at 0.
        if (looked.IsOK() && indexText.size() >= UUID_PATTERN.size())
            row = RowForUuid(looked, form, field, indexText);
        if (looked.IsError()) {
            std::ostringstream printed;
            looked.Print(printed, "\n");
            QKN_THROW(DataModelException, "Error: " + message + "\n" + printed.str() + "\n");
        }
        // The flag is reduced to 1 or 0, so a value of 7 is passed on as 1.
        raise(error.interactive != 0, field, row, error.GetErrorMessage(), error.flag != 0 ? 1 : 0);
    }
}

void VkrBackedDataModel::DeleteValue(const std::string& path, const HandlerIds& handlerIds)
{
    DeleteFrame frame(*this, path);
    (void)DeleteFieldsHelper(path, path, handlerIds);
}

void VkrBackedDataModel::DeleteValue(const std::string& path)
{
    IDataModel& self = *this;
    self.DeleteValue(path, metaDataMgr.GetHandlerIds());
}

// instancePath selects the field to clear, while requestPath is the path the caller asked for and
// appears in error texts and in the metadata removal. The two differ when DeleteValues works
// through the values found below a path. The result is the address of the cleared field, or an
// empty instance if none was cleared.
Instance VkrBackedDataModel::DeleteFieldsHelper(const std::string& requestPath, const std::string& instancePath,
                                                const HandlerIds& handlerIds)
{
    Instance result{std::string()};
    const MappedInstanceValues mapped =
        mappingMgr->GetVkrInstanceValuesForXPath(instancePath, vkrContext, mefContext, false);
    if (!mapped.values.empty()) {
        InstanceValue target{std::string()};
        size_t holding = 0;
        // Invalid and valueless fields are passed over. A second field with a value throws while
        // the loop is still only looking, so neither a field nor any metadata has been removed by
        // then.
        for (const InstanceValue& value : mapped.values) {
            if (!value.IsValid() || !value.HasValue())
                continue;
            target = value;
            result = Instance(value.GetXPath());
            if (++holding == 2)
                ThrowMultipleValues(requestPath, mapped.values);
        }
        if (!result.GetXPathView().empty())
            DeleteFieldValueAt(target, vkrContext, mappingMgr->GetFormSet());
    } else if (!mapped.errors.empty()) {
        LogIgnoredErrors("Ignoring the following errors while trying to delete fields via VkrBackedDatamodel.",
                         mapped.errors);
    }
    // Runs even when no field held a value, because metadata can exist without one.
    metaDataMgr.RemoveMetaData(requestPath, InstanceValue(instancePath), handlerIds);
    return result;
}

// Tells whether the path names a whole table row and not something above or inside it. Every
// mapping of the path has to agree; one that does not fit, or having no mapping, gives false.
bool VkrBackedDataModel::IsTableRowInstancePath(const std::string& path) const
{
    const std::vector<const ConcreteMappingBase*> mappings = mappingMgr->GetMappingsForXPath(path);
    if (mappings.empty())
        return false;
    for (const ConcreteMappingBase* mapping : mappings) {
        // Every form address must have at least three parts, the last of them a name with one
        // bracketed index. The index text of the first address is then looked for on the MeF side.
        const std::vector<std::vector<std::string>> addresses = mapping->GetVkrAddressParts();
        for (const std::vector<std::string>& parts : addresses)
            if (parts.size() < 3 || CountPieces(parts.back(), BRACKET_CHARACTERS) != 2)
                return false;
        if (addresses.empty() || addresses.front().empty())
            return false;
        const std::vector<std::string> last = SplitAtAnyOf(addresses.front().back(), BRACKET_CHARACTERS);
        if (last.size() < 2)
            return false;
        bool matched = false;
        // Joins the MeF parts up to the one carrying the same index and compares that with the
        // path. With the MeF parts Return, Row[i] and Amt, and index i at position 1, the joined
        // path is /Return/Row[i]: /Return/Row[2] matches, /Return/Row[2]/Amt does not. Negative
        // positions are skipped before the cast to size_t, which would turn them into huge
        // numbers.
        for (const auto& [position, text] : mapping->GetMefIndexes()) {
            if (text != last[1] || position < 0)
                continue;
            const qkn::PartList mefParts = mapping->GetMefParts();
            std::string joined;
            for (size_t i = 0; i <= static_cast<size_t>(position) && i < mefParts.size(); ++i)
                joined += "/" + mefParts[i];
            if (RemovePredicates(joined) == RemovePredicates(path)) {
                matched = true;
                break;
            }
        }
        if (!matched)
            return false;
    }
    return true;
}

// Goes from small to large: the table row if the path names one, then the remaining values with
// their metadata, then the forms mapped to the path. The forms come last because the steps before
// still need them to resolve addresses.
void VkrBackedDataModel::DeleteValues(const std::string& path, const HandlerIds& handlerIds)
{
    DeleteFrame frame(*this, path);
    if (IsTableRowInstancePath(path)) {
        const MappedInstanceValues mapped =
            mappingMgr->GetVkrInstanceValuesForXPath(path, vkrContext, mefContext, false);
        if (!mapped.values.empty())
            DeleteTableRowAt(mapped.values.front(), vkrContext, mappingMgr->GetFormSet());
    }
    IDataModel& self = *this;
    // Read after the row was deleted. The null argument selects the overload without handler ids,
    // so the list holds data values only.
    const std::vector<InstanceValue> values = self.GetValues(path, nullptr);
    std::string errorText;
    if (!values.empty()) {
        for (const InstanceValue& value : values) {
            // A QknException for one value does not stop the others. Its text ends in the debug
            // log and not in an exception, so a normal return does not prove that everything was
            // deleted.
            try {
                if (value.IsValid() && value.HasValue())
                    (void)DeleteFieldsHelper(path, value.GetXPath(), handlerIds);
                else if (!value.IsValid())
                    errorText += "GetValues() error: \n" + value.GetErrorMessage() + "\n";
            } catch (const QknException& failure) {
                errorText += failure.GetDetailedMessage() + "\n";
            }
        }
    } else {
        // With no values there is no DeleteFieldsHelper call to remove the metadata, so it is
        // removed here for the path itself.
        metaDataMgr.RemoveMetaData(path, InstanceValue(path), handlerIds);
    }
    if (const FormMapping* forms = mappingMgr->GetFormMappingForXPath(path)) {
        // Several mappings can yield the same address, and a form must be deleted only once. The
        // form cache is cleared after each deletion, so that the next lookup cannot return the
        // form just deleted.
        std::set<std::string> seen;
        for (const Instance& instance : forms->GetVkrInstances(path, vkrContext)) {
            if (!seen.insert(instance.GetXPath()).second)
                continue;
            DeleteForm(instance, vkrContext, mappingMgr->GetFormSet());
            vkrContext->ClearFormCache();
        }
    }
    if (!errorText.empty() && qknLogging::IsDebugEnabled(kDomain))
        qknLogging::LogDebug("Error in DeleteValues(" + path + "):\nStart of DeleteValues() error info:\n" + errorText,
                             kDomain);
}

void VkrBackedDataModel::DeleteValues(const std::string& path)
{
    IDataModel& self = *this;
    self.DeleteValues(path, metaDataMgr.GetHandlerIds());
}

// ------------------------------------------------------------------ reads

std::vector<InstanceValue> VkrBackedDataModel::GetValuesHelper(const std::string& path, bool includeEmpty,
                                                               MultiCopyInstanceNodeList* multiCopyList)
{
    // Below MultiRead this frame finds the context already set and adds nothing. The MeF context
    // is installed before EnsureMefContext, which therefore passes even if the caller set none.
    VkrFrame frame(*this);
    DefaultMefContext mef(*this);
    EnsureMefContext();
    MefUtilities::CheckAbsoluteXPath(path);
    MappedInstanceValues found;
    if (multiCopyList != nullptr) {
        // The list belongs to the caller and is attached only for the mapping call. Both ways out
        // detach it, because the context may be the caller's and live longer than the list.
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
    // Made only for the debug log: a stream a read costs more than the read's own bookkeeping.
    std::optional<std::ostringstream> log;
    if (debug)
        log.emplace();
    // Null unless debug logging is on, so every use below has to stay behind the debug test.
    std::ostringstream* text = log ? &*log : nullptr;
    if (debug)
        *text << "GetValuesHelper() for: " << path << "\n";
    // The found values are this read's own: the result is their list, those kept moved down within it.
    std::vector<InstanceValue>& result = found.values;
    // Decides for each value whether it stays. One with a value stays; an empty one that relies on
    // the MeF input value is replaced by the answer from ApplyMefInputValue, if that has a value;
    // others stay only when includeEmpty is set.
    KeepInPlace(result, [&](InstanceValue& value) {
        if (debug)
            *text << " valid value: " << value.GetXPath() << ": val: " << MaskedValueText(value.GetValue(), std::string()) << "\n";
        if (value.HasValue())
            return true;
        if (value.GetUseMefInputValue()) {
            bool isMetaData = false;
            InstanceValue answer = ApplyMefInputValue(metaDataMgr, value, isMetaData);
            if (answer.HasValue()) {
                value = std::move(answer);
                return true;
            }
        }
        return includeEmpty;
    });
    // The text gathered above is written out only if the mapping also reported errors.
    if (!found.errors.empty() && debug) {
        for (const InstanceValue& error : found.errors)
            *text << " error value: " << error.GetXPath() << ": err: " << error.GetErrorMessage() << "\n";
        qknLogging::LogDebug(text->str(), kDomain);
    }
    // result is a reference into found, so a plain return would copy the whole list; the move
    // avoids that.
    return std::move(result);
}

// Appends each path's values followed directly by its metadata: for paths A and B the order is
// values of A, metadata of A, values of B, metadata of B. All paths share one context and one
// value cache, which is cleared at the end.
std::vector<InstanceValue> VkrBackedDataModel::MultiRead(const std::vector<Instance>& instances,
                                                         const HandlerIds& handlerIds, bool includeEmpty,
                                                         MultiCopyInstanceNodeList* multiCopyList)
{
    VkrFrame frame(*this);
    ValueCacheScope cache(vkrContext);
    std::vector<InstanceValue> result;
    bool relevancy = false;
    // Relevance is requested separately only if the caller passes a copy list and handler ids, and
    // none of those ids belongs to the group from GetNonKeyValueHandlerIds(). A single id from
    // that group turns it off.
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
        if (handlerIds.empty() && !relevancy) {
            // Nothing reads the values after they are in the result.
            if (result.empty())
                result = std::move(values);
            else
                result.insert(result.end(), std::make_move_iterator(values.begin()), std::make_move_iterator(values.end()));
            continue;
        }
        // Copied and not moved, because the metadata requests below still read values.
        result.insert(result.end(), values.begin(), values.end());
        if (!handlerIds.empty()) {
            CurrentDataModel current(this);
            MetaDataRequestOptions options;
            std::vector<InstanceValue> metadata;
            bool isMetaData = false;
            metaDataMgr.GetMetaData(metadata, path, values, handlerIds, &isMetaData, options, multiCopyList);
            result.insert(result.end(), metadata.begin(), metadata.end());
        }
        if (relevancy) {
            // The answers land in ignored and do not join the result; the caller's copy list is
            // handed along with the request.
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

// Keeps instances without a value, which GetValues drops. With complete set, it also adds an empty
// entry for each requested metadata path that the read did not return.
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

// Returns an instance of the requested path without a value when nothing is found, so callers have
// to test HasValue(). More than one match throws, since a single answer would be arbitrary.
InstanceValue VkrBackedDataModel::GetValue(const std::string& path)
{
    InstanceValue result(path);
    VkrFrame frame(*this);
    MefUtilities::CheckAbsoluteXPath(path);
    ValueCacheScope cache(vkrContext);
    // Metadata paths are answered by the metadata manager alone, without the field mappings, so
    // this branch returns before a MeF context is installed.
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
        // The same fallback as in GetValuesHelper. Here the answer is taken even if it is still
        // empty, as there is no list to drop it from.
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
    // Opened here so that the value and its metadata are read through the same context; the inner
    // GetValue reuses it.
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
        // Appends to the caller's list without clearing it, so entries from earlier calls remain.
        metadataValues.insert(metadataValues.end(), metadata.begin(), metadata.end());
    }
    return result;
}

// Cuts the path of each value found down to the depth of the request and removes duplicates. For
// /A/B, the values /A/B[1]/C, /A/B[1]/D and /A/B[2]/C give /A/B[1] and /A/B[2]. The set sorts them
// as text, so B[10] comes before B[2].
std::vector<Instance> VkrBackedDataModel::GetPopulatedInstances(const std::string& path)
{
    const size_t depth = CountPieces(path, "/");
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
    // FieldAttributes yields three paths, any other id one; the ids FieldAttributes, LastValue and
    // IsRelevant together give five. For LastValue only the Value part is listed, not its
    // Attributes.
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
    // The data paths are gathered first, because appending to values during the first loop could
    // move its storage and invalidate the iteration. A data path listed twice gets its empty
    // metadata entries twice.
    std::vector<std::string> dataPaths;
    std::set<std::string> present;
    for (const InstanceValue& value : values) {
        if (value.IsMetaData() || value.IsFieldAttributes())
            present.insert(value.GetXPath());
        else
            dataPaths.push_back(value.GetXPath());
    }
    // Only what the list held before completion counts as present.
    for (const std::string& path : dataPaths)
        for (const std::string& metadata : MetaDataPathsFor(path, handlerIds))
            if (present.count(metadata) == 0)
                values.emplace_back(metadata);
}

// Sends no handler ids, because the path itself says which metadata is wanted. The model is made
// current for the request, and isMetaData goes in as true.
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

// Asks for LastValue alone and passes no values. The answer can hold a Value part and an
// Attributes part, which FindLastValueParts separates.
std::vector<InstanceValue> VkrBackedDataModel::GetLastValue(MetaDataMgr& manager, const Instance& instance)
{
    MetaDataRequestOptions options;
    std::vector<InstanceValue> result;
    bool isMetaData = false;
    manager.GetMetaData(result, instance.GetXPath(), {}, {"LastValue"}, &isMetaData, options);
    return result;
}

// No answer gives a default InstanceValue, so callers test HasValue() or compare the text; more
// than one answer throws.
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

// Only the presence of a recorded input counts; its text is not returned. If an input exists and
// relevance is not "false", the answer is "false"; no relevance entry at all counts as relevant.
// With relevance "false", or without an input, the value comes back unchanged.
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

// Ends in a throw, and callers rely on that by going on as if at most one value were left. The
// paths are always listed, but the values, in masked form, only when debug logging is on.
void VkrBackedDataModel::ThrowMultipleValues(const std::string& path, const std::vector<InstanceValue>& values)
{
    const bool debug = qknLogging::IsDebugEnabled(kDomain);
    std::ostringstream text;
    text << "Multiple values returned for: " << path << "\n";
    for (const InstanceValue& value : values) {
        text << "    instance: " << value.GetXPath() << "\n";
        if (debug)
            text << "       value: " << MaskedValueText(value.GetValue(), std::string()) << "\n";
    }
    QKN_THROW(ExpectingSingleValueDataModelException, text.str());
}

// Returns true only when both parts were found, and stops there. On false, a part that was found
// is still filled in and the other keeps the content it came with, so the caller can tell them
// apart by an empty path.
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

// Records the input as a metadata value under a path derived from the original one. It goes to the
// metadata manager only; no form field is written.
void VkrBackedDataModel::WriteMefInputValue(MetaDataMgr& manager, const InstanceValue& value, bool flag)
{
    InstanceValue input(value.GetXPathInContainer("MefInputValue", "Value"));
    input.SetValue(value.GetValue());
    manager.NotifyValueSet(input, flag);
}

// False means a known element with children. An unknown path or unavailable element types throw
// instead, so neither can be mistaken for a non-leaf.
bool VkrBackedDataModel::IsLeafElement(const std::string& mctCode, const std::string& path)
{
    const MefElementMgr* elements = nullptr;
    // The lookup may fail with an exception or with null; both lead to the same DataModelException
    // below.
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
