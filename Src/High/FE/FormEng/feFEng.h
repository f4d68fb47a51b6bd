// zfeFormEngine: how the tax-forms framework is started and stopped in a process.
//
// The engine finds the folders that hold the form-set templates, creates the
// entity list (which loads the template list), the calculation queue and the
// optional caches, and registers the tax-knowledge providers on the API bus;
// shut-down releases all of it in a fixed order and writes the program
// options back. Every other subsystem reaches the open entities, the queue,
// the options and the error list through the engine, found through
// gFormEngine (the most recently constructed engine). An engine may live
// inside another object; it can be started again after it was stopped.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/High/SS/Diagnstc/dgCache.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/OSFS/osResFil.h"
#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccDeleteFormSetEventHandler;
class zccEntity;
class zccEntityList;
class zccFormSet;
class zExternalCalcEngine;
class zctFormSet;
class zcvMOFSOptimizations;
class zcvOverrideOffEventHandler;
class zfdFormSelectList;
class zfeImportSystemFacade;
class zfeProgramOptions;
class zhhFormSetCache;
class zpdfCLibCache;
class zCalcErrorList;
class PiiLogger;
namespace Velanor { namespace Osk { namespace Vmo { namespace QKN {
class vkrMefElementTypesProvider;
}}}} // namespace Velanor::Osk::Vmo::QKN
namespace qkn {
class MappingProvider;
namespace data {
class VkrIDataModelProvider;
}
} // namespace qkn

class zfeFormEngine;

// The most recently constructed engine; null when none exists.
extern zfeFormEngine* gFormEngine;

// Told about the loaded templates after each template-cache update.
class zfeTemplateLoadListener {
public:
    virtual ~zfeTemplateLoadListener() = default;
    virtual void TemplatesLoaded(zpError& rResult, uint32_t loadState, zctFormSetList* templates) = 0;
};

// What the engine asks of the form display subsystem (the form select list
// and the letters' insert-code caches); installed by that subsystem. Without
// it the form-select-list and insert-code steps have nothing to do.
class zfeFormDisplayServices {
public:
    virtual ~zfeFormDisplayServices() = default;
    virtual zfdFormSelectList* CreateFormSelectList(zpError& rError, const zosPath& file, zctFormSetList* templates) = 0;
    virtual void DeleteFormSelectList(zfdFormSelectList* list) = 0;
    virtual void UpdateFormSelectList(zpError& rError, zfdFormSelectList* list, zctFormSetList* templates,
                                      uint32_t loadState) = 0;
    virtual void FormSetInUse(zpError& rError, zfdFormSelectList* list, zctFormSet* formSet) = 0;
    virtual void FormSetReleased(zpError& rError, zfdFormSelectList* list, zctFormSet* formSet) = 0;
    virtual void EntityActive(zpError& rError, zfdFormSelectList* list, zccEntity* entity) = 0;
    virtual void UpdateEntityInsertCodes(zpError& rError, zccEntity* entity) = 0;
    virtual void UpdateFormSetInsertCodes(zpError& rError, zccFormSet* formSet) = 0;
};

// The calculation queue's callback that switches estimated-bit propagation
// off while a form set whose template has flag bit 28 is calculated.
class zfeEstimatedBitPropagationHandler : public zCalcQCalculatingFormSetCallback {
public:
    static constexpr uint32_t kNoPropagationFlag = 0x10000000u;

    zfeEstimatedBitPropagationHandler() = default;
    // Switches propagation back on.
    ~zfeEstimatedBitPropagationHandler() override;
    // 530 without a form set.
    zpError CalculatingFormSet(zccFormSet* formSet) override;
    void AttachTo(zCalcQueue* queue) noexcept;
};

class zfeFormEngine : public zpBase, public zctFormSetLoadObserver {
public:
    // Codes of start-up.
    static constexpr Error_t_t kErrNoScanDirectory = 1010;
    static constexpr Error_t_t kErrSecondInitialize = 1014;
    static constexpr Error_t_t kErrXmlPlatform = 1200;
    static constexpr Error_t_t kErrNoTemplates = 214;

    zfeFormEngine();
    ~zfeFormEngine() override;
    zfeFormEngine(const zfeFormEngine&) = delete;
    zfeFormEngine& operator=(const zfeFormEngine&) = delete;

    // --- set-up before Initialize ---
    // Owned from here on.
    void SetProgramOptions(zfeProgramOptions* options);
    // Owned from here on; becomes the entity list's value handler when that exists.
    void SetErrorList(zCalcErrorList* errorList);
    void SetValueHandler(zCalcErrorList* errorList) { SetErrorList(errorList); }

    // --- start-up and shut-down ---
    // scanDirectories (not owned) and cacheFolder may be null; the listener and
    // the PDF cache, when given, hear about the loaded templates.
    zpError Initialize(const zpTArrayList<zosPath>* scanDirectories, uint16_t loadingFlag, const zosPath* cacheFolder,
                       zfeTemplateLoadListener* listener, zpdfCLibCache* pdfCache);
    zpError InitializeEngine(const zpTArrayList<zosPath>* scanDirectories, uint16_t loadingFlag,
                             const zosPath* cacheFolder, zfeTemplateLoadListener* listener, zpdfCLibCache* pdfCache)
    {
        return Initialize(scanDirectories, loadingFlag, cacheFolder, listener, pdfCache);
    }
    // The status of writing the options back.
    zpError Terminate();
    bool IsInitialized() const noexcept { return mInitialized; }

    // The XML parser platform, once per process.
    static zpError InitializeXMLPlatform();
    static zpError TerminateXMLPlatform();
    static zpError StartXmlPlatform() { return InitializeXMLPlatform(); }
    static zpError StopXmlPlatform() { return TerminateXMLPlatform(); }
    static void ResetValueGlobals();

    // --- folders ---
    zpError SetCachePath(const zosPath& folder);
    zpError GetCachePath(zosPath& out) const;
    bool HasCachePath() const noexcept { return mCachePathSet != 0; }
    // The running program's folder (a host or a test may name another).
    static zpError GetProgramFolder(zosPath& out);
    // Empty goes back to the running program's folder.
    static void SetProgramFolder(const zosPath* folder);
    // made is 1 when the list was made here (the caller deletes its paths and the list).
    zpError GetScanDirectories(zpTArrayList<zosPath>*& out, uint16_t& made, const zpTArrayList<zosPath>* callers) const;
    zpError GetFormSelectListPath(zosPath& out, const zosPath* folder) const;

    // --- process-wide switches: each setter returns the old value ---
    static uint16_t SetUseTopicTreeCache(uint16_t on) noexcept;
    static uint16_t SetUseHelpCache(uint16_t on) noexcept;
    static uint16_t SetUseFormSelectList(uint16_t on) noexcept;
    static uint16_t SetWriteAliasCaches(uint16_t on) noexcept;
    static uint16_t SetUseDiagnosticsCache(uint16_t on) noexcept;
    static uint16_t SetUseInsertCodeCache(uint16_t on) noexcept;
    static uint16_t GetUseFormSelectList() noexcept;
    static uint16_t GetUseInsertCodeCache() noexcept;
    static uint16_t GetUseHelpCache() noexcept;
    static uint16_t GetUseDiagnosticsCache() noexcept;
    static uint16_t GetWriteAliasCaches() noexcept;
    // Not owned; null for none. Returns the previous services.
    static zfeFormDisplayServices* SetFormDisplayServices(zfeFormDisplayServices* services) noexcept;
    static zfeFormDisplayServices* GetFormDisplayServices() noexcept;
    // How a PDF resource cache hears about the loaded templates (installed by the PDF subsystem).
    using PdfCacheNotifier = void (*)(zpError& rResult, zpdfCLibCache* cache, uint32_t loadState,
                                      zctFormSetList* templates);
    static PdfCacheNotifier SetPdfCacheNotifier(PdfCacheNotifier notifier) noexcept;

    // --- accessors ---
    zccEntityList* GetEntityList() const noexcept { return mEntityList.get(); }
    zCalcQueue* GetCalcQueue() const noexcept { return mCalcQueue.get(); }
    zfdFormSelectList* GetFormSelectList() const noexcept { return mFormSelectList; }
    zfeProgramOptions* GetProgramOptions() const noexcept { return mOptions.get(); }
    zCalcErrorList* GetErrorList() const noexcept { return mErrorList.get(); }
    zdgDiagnosticCacheManager& GetDiagnosticCacheManager() noexcept { return mDiagnosticCacheManager; }
    zosResourceFile& GetResourceFile() noexcept { return mResourceFile; }
    // The form folder chosen by start-up ("SharedFormPath", else "XJSHRFRM" beside the program);
    // the entity list's shared-data file is kSharedDataFileName in it.
    static constexpr const char* kSharedDataFileName = "SHARED.DAT";
    const zosPath& GetFormFolder() const noexcept { return mFormFolder; }
    zcvMOFSOptimizations* GetMOFSOptimizations() const noexcept { return mOptimizations.get(); }
    static zhhFormSetCache* GetHelpFormSetCache() noexcept;
    static uint16_t GetProductType();
    static void SetProductType(uint16_t type);
    void SetPerEntityProductType(uint32_t mode);

    // --- activation ---
    zpError ActivateFormSet(zccFormSet* formSet);
    zpError DeactivateFormSet(zccFormSet* formSet);
    zpError ActivateCurrentFormSet(zctFormSet* formSetTemplate);
    zpError DeactivateFormSetTemplate(zctFormSet* formSetTemplate);
    zpError ActivateEntity(zccEntity* entity);
    zpError DeactivateEntity(zccEntity* entity);
    zpError AttachErrorList(zccFormSet* formSet);

    // --- caches ---
    zpError UpdateTemplateCaches(uint32_t loadState, zfeTemplateLoadListener* listener, zpdfCLibCache* pdfCache);
    void CreateHelpFormSetCache(zpError& rError);
    static void DeleteHelpFormSetCache();

    // --- calculation ---
    uint32_t CalculateAll(zpError& rError, uint16_t flags, uint16_t options);
    // Passed on to the calculation queue (not owned; nothing in the library installs one).
    zpError SetExternalCalcEngine(zExternalCalcEngine* engine);
    zExternalCalcEngine* GetExternalCalcEngine() const noexcept;

    // --- data import ---
    // The engine's import-system facade, made on the first call (null and 3 without memory).
    zfeImportSystemFacade* GetImportSystemFacade(zpError& rError);
    zpString GetCalcPosition() const;
    uint16_t SetMOFSOptimizations(uint16_t on);
    void ResetMOFSOptimizations();

    // The form-set list's observer: the reload notification renews the caches.
    void FormSetLoaded(const char* formSetID) override;
    void TemplatesRescanned() override;

private:
    // The engine's key among the form-set list's load observers.
    static constexpr uint32_t kLoadObserverKey = 0x46454E47u;

    zpError StartUp(const zpTArrayList<zosPath>* scanDirectories, uint16_t loadingFlag, const zosPath* cacheFolder,
                    zfeTemplateLoadListener* listener, zpdfCLibCache* pdfCache, bool& tolerated);
    // The destructor releases without writing the options: that write is Terminate's alone.
    zpError ShutDown(bool writeOptions = true);
    void RegisterProviders();
    void UnregisterProviders();
    static void InstallDataModelHooks();

    zfdFormSelectList* mFormSelectList = nullptr;  // owned through the display services
    std::unique_ptr<zfeProgramOptions> mOptions;
    std::unique_ptr<zCalcErrorList> mErrorList;
    std::unique_ptr<zccEntityList> mEntityList;
    std::unique_ptr<zCalcQueue> mCalcQueue;
    zosResourceFile mResourceFile;
    zosPath mCachePath;
    uint16_t mCachePathSet = 0;
    zosPath mFormFolder;
    zdgDiagnosticCacheManager mDiagnosticCacheManager;
    zfeImportSystemFacade* mImportSystemFacade = nullptr;  // owned; deleted at shut-down
    std::unique_ptr<zcvOverrideOffEventHandler> mOverrideOffHandler;
    std::unique_ptr<zccDeleteFormSetEventHandler> mDeleteFormSetHandler;
    uint16_t mTopicTreeCopy = 0;
    std::unique_ptr<zcvMOFSOptimizations> mOptimizations;
    zfeEstimatedBitPropagationHandler mEstimatedBitHandler;
    bool mInitialized = false;
    bool mObserving = false;
    // The providers this engine registered (null when it did not).
    std::unique_ptr<PiiLogger> mPiiLogger;
    std::unique_ptr<Velanor::Osk::Vmo::QKN::vkrMefElementTypesProvider> mElementTypesProvider;
    std::unique_ptr<qkn::data::VkrIDataModelProvider> mDataModelProvider;
    std::unique_ptr<qkn::MappingProvider> mMappingProvider;
};
