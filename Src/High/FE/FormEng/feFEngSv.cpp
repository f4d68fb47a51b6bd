// The running engine's services: activation, template caches, calculation forwarding, providers.
#include "Src/High/FE/FormEng/feFEng.h"

#include <new>

#include "Interface/IPiiLogger.h"
#include "Interface/IPropertyMap.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSAlias.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/Persist/PiiLogger.h"
#include "Src/High/FE/FormEng/feOption.h"
#include "Src/High/QKN/DataModel/qknProvid.h"
#include "Src/High/QKN/DataModel/qknShMem.h"
#include "Src/QKN/MefElementTypes/src/MefElementTypesFactory.h"
#include "Src/High/SS/ConvCalc/cvMOFS.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/High/SS/Hlx_Help/hhFSCache.h"
#include "Src/High/SS/Intrview/inPCM.h"
#include "Src/High/SS/PCodCalc/pcEstBit.h"
#include "Src/High/SS/Diagnstc/dgGNCacF.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pProdType.h"
#include "System/src/ApiBus.h"

// Serves a started engine by passing each request on to the parts the engine holds. Activation of
// a form set or an entity goes to the form select list, then the error list, then the calculation
// queue, and an error keeps it from the parts after it; deactivation clears the same parts but
// does not stop early. Template changes renew the caches in a similar chain. The display services,
// the PDF notifier and the help form-set cache are process-wide pointers shared by all engines,
// while the lists, the queue and the registered providers belong to one engine.
static const char kThisFile[] = "fEngine";

namespace {

zfeFormDisplayServices* gDisplayServices = nullptr;
zfeFormEngine::PdfCacheNotifier gPdfCacheNotifier = nullptr;
// Owned here: CreateHelpFormSetCache replaces it and DeleteHelpFormSetCache frees it, so a pointer
// from GetHelpFormSetCache is good only until the next of these calls.
zhhFormSetCache* gHelpFormSetCache = nullptr;

zpError Coded(Error_t_t code, uint32_t line, const char* text) { return zpCodedError(code, kThisFile, line, text); }

// The form select list's part, only while its switch is on and the list exists.
zfeFormDisplayServices* SelectListServices(zfdFormSelectList* list)
{
    // The conditional covers the whole && test. The result is also null when no services are
    // installed, so callers need just one null check.
    return zfeFormEngine::GetUseFormSelectList() != 0 && list != nullptr ? gDisplayServices : nullptr;
}

// The current entity's name, for the per-entity product type.
class EntityNames : public zptEntityNameSource {
public:
    bool GetCurrentEntityName(zpString& name) const override
    {
        // The engine is looked up anew at each call, so the one static instance keeps working when
        // engines come and go.
        zccEntityList* list = gFormEngine != nullptr ? gFormEngine->GetEntityList() : nullptr;
        zccEntity* entity = list != nullptr ? list->GetCurrentEntity() : nullptr;
        // Without a current entity the answer is false and name keeps its old content.
        if (entity == nullptr)
            return false;
        name = zpString(entity->GetName());
        return true;
    }
};

// The shared-memory manager of a property map's settings.
std::unique_ptr<qkn::ISharedMemoryMgr> SharedMemoryManager(const char* properties)
{
    return qkn::CreateSharedMemoryMgr(
        qkn::ReadSharedMemorySettings(Velanor::Osk::Vmo::ApiBus::TryResolve<qkn::IPropertyMap>(properties)));
}

// The engine registered this interface: whatever now stands under it comes off the bus.
template <class I, class C>
void Unregister(std::unique_ptr<C>& own)
{
    // A null pointer means this engine did not register the interface, so an entry made by another
    // engine is left alone.
    if (!own)
        return;
    if (Velanor::Osk::Vmo::ApiBus::TryResolve<I>(std::string()) != nullptr)
        Velanor::Osk::Vmo::ApiBus::Unregister<I>(std::string());
    // The object goes only after its entry is off the bus, so the bus is not left pointing at a
    // destroyed provider.
    own.reset();
}

} // namespace

// --- the estimated-bit handler ---

zfeEstimatedBitPropagationHandler::~zfeEstimatedBitPropagationHandler() { zcpEstimatedBitPropagation::Set(1); }

zpError zfeEstimatedBitPropagationHandler::CalculatingFormSet(zccFormSet* formSet)
{
    if (formSet == nullptr)
        return zpCodedError(530, "zfeEstimatedBitPropagationHandler", __LINE__, "no form set to calculate");
    const zctFormSet* formSetTemplate = formSet->GetFormSetTemplate();
    // Flags 0x10000001 give off, flags 0x00000001 do not. A form set without a template keeps
    // propagation on.
    const bool off = formSetTemplate != nullptr && (formSetTemplate->GetFlags() & kNoPropagationFlag) != 0;
    // Set in both directions on every call; otherwise a form set that switched propagation off
    // would leave it off for the next one.
    zcpEstimatedBitPropagation::Set(off ? 0 : 1);
    return 0;
}

void zfeEstimatedBitPropagationHandler::AttachTo(zCalcQueue* queue) noexcept
{
    // The queue is handed the address of this object, so the handler must stay alive for as long
    // as the queue may call it.
    if (queue != nullptr)
        queue->SetCalculatingFormSetCallback(this);
}

// --- installed services ---

zfeFormDisplayServices* zfeFormEngine::SetFormDisplayServices(zfeFormDisplayServices* services) noexcept
{
    // The old pointer is returned so that a caller can put it back later. Neither the old nor the
    // new services are deleted here.
    zfeFormDisplayServices* previous = gDisplayServices;
    gDisplayServices = services;
    return previous;
}

zfeFormDisplayServices* zfeFormEngine::GetFormDisplayServices() noexcept { return gDisplayServices; }

zfeFormEngine::PdfCacheNotifier zfeFormEngine::SetPdfCacheNotifier(PdfCacheNotifier notifier) noexcept
{
    PdfCacheNotifier previous = gPdfCacheNotifier;
    gPdfCacheNotifier = notifier;
    return previous;
}

// --- accessors ---

zhhFormSetCache* zfeFormEngine::GetHelpFormSetCache() noexcept { return gHelpFormSetCache; }

uint16_t zfeFormEngine::GetProductType() { return zptProductTypeAccess::Instance().GetProductType(); }

void zfeFormEngine::SetProductType(uint16_t type) { zptProductTypeAccess::Instance().SetProductType(type); }

void zfeFormEngine::SetPerEntityProductType(uint32_t mode)
{
    // Static, because its address is handed over and has to stay valid after this call returns.
    // Any non-zero mode switches the per-entity type on.
    static EntityNames names;
    zptProductTypeAccess::Instance().SetPerEntityMode(mode != 0, &names);
}

// --- activation ---

zpError zfeFormEngine::AttachErrorList(zccFormSet* formSet)
{
    if (formSet == nullptr)
        return Coded(6, __LINE__, "no form set for the error list");
    // Having no error list is a normal state and counts as success; only a missing form set is an
    // error.
    if (!mErrorList)
        return 0;
    // Errors are attached to the form set an alias stands for, not to the alias. One level is
    // followed, and an alias without a target is used as it is.
    zccFormSet* target = formSet;
    if (zccFormSetAlias* alias = zccFormSetAlias::DynamicCast(formSet))
        if (alias->GetTarget() != nullptr)
            target = alias->GetTarget();
    zpError error(0);
    mErrorList->AttachErrorList(error, target);
    return error;
}

zpError zfeFormEngine::ActivateFormSet(zccFormSet* formSet)
{
    if (formSet == nullptr)
        return Coded(6, __LINE__, "no form set to activate");
    zpError error(0);
    // The select list works with templates, so it gets the form set's template; the error list and
    // the queue get the form set itself.
    if (zfeFormDisplayServices* services = SelectListServices(mFormSelectList))
        services->FormSetInUse(error, mFormSelectList, formSet->GetFormSetTemplate());
    if (error.IsOK())
        error = AttachErrorList(formSet);
    // An alias is passed on unresolved here, unlike in AttachErrorList.
    if (error.IsOK() && mErrorList)
        mErrorList->SetCurrentFormSet(formSet);
    if (error.IsOK() && mCalcQueue)
        mCalcQueue->SetCurrentFormSet(error, formSet);
    // The insert codes are brought up to date even after a failure above; that failure stays the result.
    if (GetUseInsertCodeCache() != 0 && gDisplayServices != nullptr) {
        // A separate error object lets this step run from a clean state after an earlier failure.
        // The form set's codes are updated only if the entity's update succeeded.
        zpError codes(0);
        gDisplayServices->UpdateEntityInsertCodes(codes, formSet->GetEntity());
        if (codes.IsOK())
            gDisplayServices->UpdateFormSetInsertCodes(codes, formSet);
        // The insert-code error counts only if nothing failed before it.
        if (error.IsOK())
            error = codes;
    }
    return error;
}

// Takes a template, so it also serves when no form set object is at hand. Every part is cleared
// even if an earlier one reports an error, so no part goes on using a form set that is being left.
zpError zfeFormEngine::DeactivateFormSetTemplate(zctFormSet* formSetTemplate)
{
    zpError error(0);
    if (zfeFormDisplayServices* services = SelectListServices(mFormSelectList))
        services->FormSetReleased(error, mFormSelectList, formSetTemplate);
    if (mErrorList)
        mErrorList->SetCurrentFormSet(nullptr);
    zpError cleared(0);
    if (mCalcQueue)
        mCalcQueue->SetCurrentFormSet(cleared, nullptr);
    // With two errors the select list's is returned and the queue's is dropped.
    return error.IsError() ? error : cleared;
}

zpError zfeFormEngine::DeactivateFormSet(zccFormSet* formSet)
{
    // A null form set is allowed: the select list is then given a null template, and the error
    // list and the queue are still cleared.
    return DeactivateFormSetTemplate(formSet != nullptr ? formSet->GetFormSetTemplate() : nullptr);
}

// The template is used for the select list only. The form set for the error list and the queue is
// the current one of the current entity. Insert codes are not updated on this path.
zpError zfeFormEngine::ActivateCurrentFormSet(zctFormSet* formSetTemplate)
{
    zpError error(0);
    if (zfeFormDisplayServices* services = SelectListServices(mFormSelectList))
        services->FormSetInUse(error, mFormSelectList, formSetTemplate);
    zccEntity* entity = mEntityList ? mEntityList->GetCurrentEntity() : nullptr;
    // The cast gives null when the current form set is of another class; the call then ends with
    // success and leaves the error list and the queue as they were.
    auto* formSet = entity != nullptr ? dynamic_cast<zccFormSet*>(entity->GetCurrentFormSet()) : nullptr;
    if (error.IsError() || formSet == nullptr)
        return error;
    error = AttachErrorList(formSet);
    if (error.IsOK() && mErrorList)
        mErrorList->SetCurrentFormSet(formSet);
    if (error.IsOK() && mCalcQueue)
        mCalcQueue->SetCurrentFormSet(error, formSet);
    return error;
}

// A null entity is valid and means that none is active; DeactivateEntity relies on this.
zpError zfeFormEngine::ActivateEntity(zccEntity* entity)
{
    zpError error(0);
    if (zfeFormDisplayServices* services = SelectListServices(mFormSelectList))
        services->EntityActive(error, mFormSelectList, entity);
    if (error.IsOK() && mErrorList)
        mErrorList->SetCurrentEntity(entity);
    if (error.IsOK() && mCalcQueue)
        mCalcQueue->SetCurrentEntity(entity);
    return error;
}

zpError zfeFormEngine::DeactivateEntity(zccEntity* entity)
{
    (void)entity;
    // The argument is not compared with the active entity: whichever one is active is cleared.
    return ActivateEntity(nullptr);
}

// --- template caches ---

zpError zfeFormEngine::UpdateTemplateCaches(uint32_t loadState, zfeTemplateLoadListener* listener,
                                            zpdfCLibCache* pdfCache)
{
    // The template list belongs to the entity list, so before the entity list exists this call
    // ends with error 6.
    zctFormSetList* templates = mEntityList ? mEntityList->GetFormSetTemplateList() : nullptr;
    if (templates == nullptr)
        return Coded(6, __LINE__, "no template list");
    zpError error(0);
    if (zfeFormDisplayServices* services = SelectListServices(mFormSelectList))
        services->UpdateFormSelectList(error, mFormSelectList, templates, loadState);
    zosPath folder;
    // The help and diagnostics caches need this folder. A failure here also holds back the alias
    // caches, the listener and the PDF cache, since each step waits for the one before.
    if (error.IsOK())
        error = GetCachePath(folder);
    if (error.IsOK() && GetUseHelpCache() != 0)
        zhhFormSetCache::UpdateAll(error, folder, *templates);
    if (error.IsOK() && GetUseDiagnosticsCache() != 0) {
        // The group-name cache files are written again here; one that cannot be written costs
        // only time (the tables are built from the templates).
        zpError files(0);
        // The result in files is not looked at; only the rebuild on the next line can fail the
        // update.
        zdgGroupNameCacheFile::UpdateAll(files, folder, templates);
        zdgGroupNameCacheRebuild(error, templates);
    }
    if (error.IsOK() && GetWriteAliasCaches() != 0)
        templates->UpdateAliasCaches(error);
    // Told after the caches above are renewed, so a listener that reads them finds the new
    // content.
    if (error.IsOK() && listener != nullptr)
        listener->TemplatesLoaded(error, loadState, templates);
    if (error.IsOK() && pdfCache != nullptr && gPdfCacheNotifier != nullptr)
        gPdfCacheNotifier(error, pdfCache, loadState, templates);
    return error;
}

void zfeFormEngine::CreateHelpFormSetCache(zpError& rError)
{
    // An error brought in by the caller makes this a no-op, so rError must be cleared before a
    // retry.
    if (rError.IsError())
        return;
    zosPath folder;
    rError = GetCachePath(folder);
    if (rError.IsError())
        return;
    auto* cache = new (std::nothrow) zhhFormSetCache(rError, folder);
    if (cache == nullptr) {
        rError = Coded(3, __LINE__, "no memory for the help form-set cache");
        return;
    }
    // The old cache is dropped only once the new object exists; when memory runs out the old one
    // stays in place.
    DeleteHelpFormSetCache();
    gHelpFormSetCache = cache;
}

void zfeFormEngine::DeleteHelpFormSetCache()
{
    delete gHelpFormSetCache;
    // Cleared so that a second call deletes null, which does nothing.
    gHelpFormSetCache = nullptr;
}

// The load of a single form set renews nothing; the caches follow a whole rescan.
void zfeFormEngine::FormSetLoaded(const char* formSetID) { (void)formSetID; }

void zfeFormEngine::TemplatesRescanned()
{
    zctFormSetList* templates = mEntityList ? mEntityList->GetFormSetTemplateList() : nullptr;
    if (templates == nullptr)
        return;
    // The observer call returns nothing, so errors end here and a failed step does not stop the
    // later ones.
    zpError ignored(0);
    if (mTopicTreeCopy != 0) {
        zinTopicTreeCacheClear();
        zinTopicTreeCacheBuild(ignored, templates);
    }
    // The list's check sum serves as the load state. With null for both receivers, no listener or
    // PDF cache hears of a rescan.
    UpdateTemplateCaches(templates->GetTotalCheckSum(), nullptr, nullptr);
    // Deleted first and not left to CreateHelpFormSetCache, which keeps the old cache when it
    // fails; a cache of the former templates must not survive the rescan.
    DeleteHelpFormSetCache();
    // An error left by the topic-tree build would make CreateHelpFormSetCache return at once.
    ignored = 0;
    CreateHelpFormSetCache(ignored);
}

// --- calculation ---

uint32_t zfeFormEngine::CalculateAll(zpError& rError, uint16_t flags, uint16_t options)
{
    // Without a queue the value is 0 and rError is unchanged, so 0 alone does not tell whether a
    // calculation ran.
    uint32_t value = 0;
    if (mCalcQueue)
        mCalcQueue->CalculateAll(rError, flags, options, value);
    return value;
}

zpError zfeFormEngine::SetExternalCalcEngine(zExternalCalcEngine* engine)
{
    zpError error(0);
    // The engine object keeps no copy of the pointer: set before a queue exists, it is not
    // remembered for the later queue.
    if (mCalcQueue)
        mCalcQueue->SetExternalCalcEngine(error, engine);
    return error;
}

zExternalCalcEngine* zfeFormEngine::GetExternalCalcEngine() const noexcept
{
    return mCalcQueue ? mCalcQueue->GetExternalCalcEngine() : nullptr;
}

zpString zfeFormEngine::GetCalcPosition() const
{
    zpString text;
    if (!mCalcQueue)
        return text;
    const zCalcPosition& first = mCalcQueue->GetCalcPosition(0);
    // Position 1 is the fallback and is used without a test of its own valid flag. A form set A,
    // form B and field C give "A:B:C"; without a queue the text is empty.
    const zCalcPosition& position = first.valid ? first : mCalcQueue->GetCalcPosition(1);
    text.Append(position.formSet);
    text.Append(":");
    text.Append(position.formID);
    text.Append(":");
    text.Append(position.field);
    return text;
}

uint16_t zfeFormEngine::SetMOFSOptimizations(uint16_t on)
{
    return mOptimizations ? mOptimizations->SetEnabled(on) : 0;
}

void zfeFormEngine::ResetMOFSOptimizations()
{
    // The switch is read from the old object before it is replaced, so a reset drops the gathered
    // state but not the setting.
    const uint16_t wasOn = mOptimizations ? mOptimizations->IsEnabled() : 0;
    mOptimizations.reset(new zcvMOFSOptimizations());
    mOptimizations->SetCalcQueue(mCalcQueue.get());
    mOptimizations->SetEnabled(wasOn);
}

// --- the tax-knowledge providers ---

void zfeFormEngine::RegisterProviders()
{
    using namespace Velanor::Osk::Vmo;
    const std::string any;
    {
        auto logger = std::make_unique<PiiLogger>(mEntityList.get());
        // Registered before it is stored: if Register throws, the member stays null and
        // UnregisterProviders has nothing to undo for it. The other providers below follow the
        // same order.
        ApiBus::Register<Logging::IPiiLogger>(logger.get(), any);
        mPiiLogger = std::move(logger);
    }
    {
        auto provider = std::make_unique<QKN::vkrMefElementTypesProvider>();
        ApiBus::Register<QKN::IMefElementTypesProvider>(provider.get(), any);
        mElementTypesProvider = std::move(provider);
        // The process-local manager always builds here; the managers load on first demand.
        std::unique_ptr<qkn::ISharedMemoryMgr> manager = SharedMemoryManager("ElementTypesSharedMemoryProperties");
        // Either this process builds the registry through the manager or it joins one that is
        // already there.
        if (manager->MustInitialize())
            qkn::CreateRegistry(*manager);
        else
            qkn::AttachRegistry(*manager);
    }
    {
        auto provider = std::make_unique<qkn::data::VkrIDataModelProvider>();
        ApiBus::Register<qkn::data::IDataModelProvider>(provider.get(), any);
        mDataModelProvider = std::move(provider);
    }
    {
        std::unique_ptr<qkn::MappingProvider> provider;
        {
            std::unique_ptr<qkn::ISharedMemoryMgr> manager = SharedMemoryManager("MappingSharedMemoryProperties");
            // BeginUpdate is closed by EndInitialization on both ways out, so the provider is
            // built wholly between the two calls.
            manager->BeginUpdate();
            try {
                provider = std::make_unique<qkn::MappingProvider>();
            } catch (...) {
                manager->EndInitialization();  // unlocked before the failure travels on
                throw;
            }
            manager->EndInitialization();
        }
        ApiBus::Register<qkn::MappingProvider>(provider.get(), any);
        mMappingProvider = std::move(provider);
    }
}

// Can follow a start that failed half-way, since providers not registered are null and skipped. A
// second call does nothing.
void zfeFormEngine::UnregisterProviders()
{
    using namespace Velanor::Osk::Vmo;
    Unregister<Logging::IPiiLogger>(mPiiLogger);
    Unregister<qkn::data::IDataModelProvider>(mDataModelProvider);
    Unregister<QKN::IMefElementTypesProvider>(mElementTypesProvider);
    Unregister<qkn::MappingProvider>(mMappingProvider);
}
