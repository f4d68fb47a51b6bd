// zfeFormEngine: start-up, shut-down, options and the hooks it installs.

#include "Src/High/FE/FormEng/feFEng.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "Platform/Win32/StampedFindings.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32UserFolders.h"
#include "Src/High/CC/CCEns/ccEvDisp.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/CC/Persist/PiiLogger.h"
#include "Src/High/FE/FormEng/feLines.h"
#include "Src/High/FE/FormEng/feOption.h"
#include "Src/High/QKN/DataModel/qknProvid.h"
#include "Src/High/QKN/Mapping/qknVkrCtx.h"
#include "Src/High/FE/Facades/feImportSystemFacade.h"
#include "Src/High/SS/ConvCalc/cvCnvrsn.h"
#include "Src/High/SS/ConvCalc/cvMOFS.h"
#include "Src/High/SS/Diagnstc/dgCache.h"
#include "Src/High/SS/Diagnstc/dgGNCacF.h"
#include "Src/High/SS/Edit/edOption.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/High/SS/FormDisp/fdFSList.h"
#include "Src/High/SS/Image/iFrmImg.h"
#include "Src/High/SS/Intrview/inPCM.h"
#include "Src/Low/P/OSFS/osDir.h"
#include "Src/Low/P/OSFS/osFStream.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pMsgLog.h"
#include "System/src/ComponentFrameworkException.h"

static const char kThisFile[] = "fEngine";

zfeFormEngine* gFormEngine = nullptr;

namespace {

uint16_t gUseTopicTreeCache = 1;
uint16_t gUseHelpCache = 1;
// On once the form display subsystem provides the form select list.
uint16_t gUseFormSelectList = 1;
uint16_t gWriteAliasCaches = 1;
uint16_t gUseDiagnosticsCache = 1;
uint16_t gUseInsertCodeCache = 0;
bool gXmlPlatformStarted = false;
zosPath* gProgramFolder = nullptr;  // a host's or a test's choice; null: the running program's

zpError Coded(Error_t_t code, uint32_t line, const char* text) { return zpCodedError(code, kThisFile, line, text); }

uint16_t Swap(uint16_t& value, uint16_t on) noexcept
{
    uint16_t previous = value;
    value = on;
    return previous;
}

// Start-up hands this to the entity list; the engine has no use for the notifications.
class FormEngineCTStartupCallback : public NoOpCTStartupCallback {};

// The scan list while start-up uses it: deleted with its paths when it was made here.
class ScanList {
public:
    ~ScanList()
    {
        if (mMade != 0 && mList != nullptr) {
            mList->DeleteAll();
            delete mList;
        }
    }
    zpTArrayList<zosPath>* mList = nullptr;
    uint16_t mMade = 0;
};

bool PathIsEmpty(const zosPath& path)
{
    return path.GetDrive().IsEmpty() && path.GetDirectory().IsEmpty() && path.GetName().IsEmpty() &&
           path.GetExtension().IsEmpty();
}

// The shared-data file of a form folder. "SharedFormPath" names a folder (as
// the default "XJSHRFRM" is one) and the file is kSharedDataFileName in it,
// made when missing; a setting that names an existing file is that file.
zosPath* NewSharedDataPath(const zosPath& formFolder)
{
    auto* file = new (std::nothrow) zosPath(formFolder);
    if (file == nullptr)
        return nullptr;
    uint8_t exists = 0;
    uint8_t isDirectory = 0;
    if (!file->GetName().IsEmpty() && file->Stat(exists, isDirectory).IsOK() && exists != 0 && isDirectory == 0)
        return file;
    if (file->ToDirectoryPath().IsError() || file->SetFileName(zfeFormEngine::kSharedDataFileName).IsError()) {
        delete file;
        return nullptr;
    }
    return file;
}

// The guard's message for what escaped: the code and the text shown.
struct Escaped {
    Error_t_t code;
    std::string text;
};

template <class Body>
zpError Guarded(const char* operation, bool outOfMemoryCase, Body&& body)
{
    Escaped escaped{0, std::string()};
    const std::string failed = std::string("zfeFormEngine::") + operation + "() failed: ";
    try {
        return body();
    } catch (const std::bad_alloc& e) {
        if (outOfMemoryCase) {
            // A plain bad_alloc does not carry the size of the failed request; zpBadAlloc does.
            const auto* sized = dynamic_cast<const zpBadAlloc*>(&e);
            const unsigned long size = sized != nullptr ? static_cast<unsigned long>(sized->GetRequestSize()) : 0ul;
            char text[128];
            std::snprintf(text, sizeof text, "Memory request of %lu bytes failed in zfeFormEngine::%s().", size,
                          operation);
            escaped = {3, text};
        } else {
            escaped = {30, failed + e.what()};
        }
    } catch (const Velanor::Osk::Vmo::ComponentFrameworkException& e) {
        const int32_t own = e.GetErrorCode();
        std::string text = e.GetMessage();
        if (text.empty() && e.Describe() != nullptr)
            text = e.Describe();
        escaped = {own != 0 ? static_cast<Error_t_t>(own) : Error_t_t(30), failed + text};
    } catch (const std::exception& e) {
        escaped = {30, failed + e.what()};
    } catch (const char* text) {
        escaped = {30, failed + (text != nullptr ? text : "")};
    } catch (const std::string& text) {
        escaped = {30, failed + text};
    } catch (...) {
        escaped = {22, std::string("Unknown exception encountered in zfeFormEngine::") + operation + "()."};
    }
    // Code 24: the box shows the text alone.
    zpShowError(escaped.text.c_str(), zpError(24), nullptr, 10, 1);
    return Coded(escaped.code, __LINE__, escaped.text.c_str());
}

} // namespace

// --- construction ---

zfeFormEngine::zfeFormEngine() : mOptimizations(new zcvMOFSOptimizations())
{
    gFormEngine = this;
    zinPCM::SetHistoryLimit(50);
    zFormImage::SetNoteMarkerSwitch(0);
    zFormImage::SetGridTableSwitch(0);
    zdgEngineOptions::SetNoteServer(0);
    zdgEngineOptions::SetTSJErrorServer(0);
    zfdFormSelectList::SetOption(0);
    SetUseTopicTreeCache(1);
    SetUseInsertCodeCache(0);
    zfdFormInfoCache::SetEditionCode(3);
    zfdLoadedFormSet::SetProfessionalNames(0);
    zfdInstallFormDisplayServices();
    zccForm::SetItemizationTitle("Supporting Details");
    zcvConversion::SetSkipUnchanged(0);
    zedEditOption::Set(0);
}

zfeFormEngine::~zfeFormEngine()
{
    // Providers left on the bus would point at a dead engine, so what start-up made goes here too;
    // the options file is written only by Terminate.
    if (mInitialized) {
        try {
            ShutDown(false);
        } catch (...) {
        }
    }
    delete mImportSystemFacade;
    mImportSystemFacade = nullptr;
    mOptimizations.reset();
    mErrorList.reset();
    if (gFormEngine == this)
        gFormEngine = nullptr;
}

void zfeFormEngine::SetProgramOptions(zfeProgramOptions* options) { mOptions.reset(options); }

zfeImportSystemFacade* zfeFormEngine::GetImportSystemFacade(zpError& rError)
{
    if (mImportSystemFacade == nullptr) {
        mImportSystemFacade = new (std::nothrow) zfeImportSystemFacade;
        if (mImportSystemFacade == nullptr)
            rError = zpCodedError(3, "zfeFormEngine", __LINE__, "no memory for the import-system facade");
    }
    return mImportSystemFacade;
}

void zfeFormEngine::SetErrorList(zCalcErrorList* errorList)
{
    if (errorList != mErrorList.get())
        mErrorList.reset(errorList);
    if (mEntityList)
        mEntityList->SetValueHandler(mErrorList ? mErrorList->AsValueHandler() : nullptr);
}

// The one place where start-up installs the data model's persistent hooks: the
// stored classes, and the value form set as the class of every form set read.
void zfeFormEngine::InstallDataModelHooks()
{
    zccRegisterPersistentClasses();
    zccInstallAliasOwnerHooks();
    zccValueFormSet::InstallAsFormSetClass();
}

// --- start-up ---

zpError zfeFormEngine::Initialize(const zpTArrayList<zosPath>* scanDirectories, uint16_t loadingFlag,
                                  const zosPath* cacheFolder, zfeTemplateLoadListener* listener,
                                  zpdfCLibCache* pdfCache)
{
    bool tolerated = false;
    zpError result = Guarded("Initialize", true, [&] {
        return StartUp(scanDirectories, loadingFlag, cacheFolder, listener, pdfCache, tolerated);
    });
    if (mOptions && (result.IsError() || tolerated))
        mOptions->SetAutoSaveOptions(0);
    return result;
}

zpError zfeFormEngine::StartUp(const zpTArrayList<zosPath>* scanDirectories, uint16_t loadingFlag,
                               const zosPath* cacheFolder, zfeTemplateLoadListener* listener,
                               zpdfCLibCache* pdfCache, bool& tolerated)
{
    // 1-2
    if (mInitialized)
        return Coded(kErrSecondInitialize, __LINE__,
                     "You must call zfeFormEngine::Terminate() before calling zfeFormEngine::Initialize() a second "
                     "time.");
    mInitialized = true;
    // The checks after the scan take the stamps its listings saw of the same files.
    fvplatform::StartLooks looks;
    zpError result = zccEntityList::EnsureValueStringBuffer();
    if (result.IsError())
        return result;
    InstallDataModelHooks();
    mTopicTreeCopy = gUseTopicTreeCache;
    if (!mOptions) {
        // Without options from the caller no file is read or written.
        mOptions.reset(new zfeProgramOptions());
        mOptions->SetReadINIFile(0);
        mOptions->SetAutoSaveOptions(0);
    }

    // 3-4
    if (cacheFolder != nullptr) {
        result = SetCachePath(*cacheFolder);
        if (result.IsError())
            return result;
    }
    if (mOptions->GetReadINIFile() != 0) {
        result = mOptions->Read();
        const Error_t_t code = result.GetCode();
        if (code == zfeProgramOptions::kErrNoFile || code == zfeProgramOptions::kErrEmptyFile) {
            tolerated = true;
            result = 0;
        }
        if (result.IsError())
            return result;
    }

    // 5-9
    zpListGrowthMode = mOptions->GetExponentialArrayGrowth();
    zpString selection("1,3,6p");
    if (mOptions->GetFormSetSelection().IsEmpty())
        selection.Append("?");
    else
        selection.Append(mOptions->GetFormSetSelection());
    ScanList scan;
    result = GetScanDirectories(scan.mList, scan.mMade, scanDirectories);
    if (result.IsError())
        return result;
    zosPath formFolder;
    if (!PathIsEmpty(mOptions->GetSharedFormPath())) {
        formFolder = mOptions->GetSharedFormPath();
    } else {
        result = GetProgramFolder(formFolder);
        zpString name("XJSHRFRM");
        if (result.IsOK())
            result = formFolder.SetParts(&formFolder.GetDrive(), &formFolder.GetDirectory(), &name, nullptr);
        if (result.IsOK())
            result = formFolder.ToDirectoryPath();
        if (result.IsError())
            return result;
    }
    mFormFolder = formFolder;
    zosPath cachePath;
    result = GetCachePath(cachePath);
    if (result.IsError())
        return result;

    // 10-11
    std::vector<zosPath> directories;
    for (uint16_t i = 0; scan.mList != nullptr && i < scan.mList->GetCount(); ++i)
        if (const zosPath* path = scan.mList->GetAt(i))
            directories.push_back(*path);
    static FormEngineCTStartupCallback callback;
    zosPath* sharedData = NewSharedDataPath(formFolder);
    if (sharedData == nullptr)
        return Coded(3, __LINE__, "no memory for the shared-data path");
    mEntityList.reset(new zccEntityList(result, selection, directories, loadingFlag != 0 ? 1 : 0, cachePath,
                                        sharedData, 0, callback));
    zpError heldBack(0);
    if (result.GetCode() == kErrNoTemplates) {
        heldBack = result;
        result = 0;
    }
    if (result.IsError())
        return result;
    mEntityList->SetValueHandler(mErrorList ? mErrorList->AsValueHandler() : nullptr);
    zctFormSetList* templates = mEntityList->GetFormSetTemplateList();

    // 12
    if (gUseFormSelectList != 0 && GetFormDisplayServices() != nullptr) {
        zosPath file;
        result = GetFormSelectListPath(file, cacheFolder);
        if (result.IsOK())
            mFormSelectList = GetFormDisplayServices()->CreateFormSelectList(result, file, templates);
        if (result.IsOK() && mFormSelectList == nullptr)
            result = Coded(3, __LINE__, "the form select list was not created");
        if (result.IsError())
            return result;
    }

    // 13: from here on the providers are registered whatever fails in between.
    mCalcQueue.reset(new zCalcQueue(result, mEntityList.get(), mErrorList.get()));
    if (mCalcQueue && mOptimizations)
        mOptimizations->SetCalcQueue(mCalcQueue.get());
    mEstimatedBitHandler.AttachTo(mCalcQueue.get());

    // 14-17
    if (result.IsOK())
        result = UpdateTemplateCaches(templates != nullptr ? templates->GetTotalCheckSum() : 0, listener, pdfCache);
    if (gUseDiagnosticsCache != 0 && result.IsOK())
        mDiagnosticCacheManager.SetCacheFolder(result, cachePath);
    if (gUseHelpCache != 0 && result.IsOK())
        CreateHelpFormSetCache(result);
    if (mTopicTreeCopy != 0 && result.IsOK())
        zinTopicTreeCacheBuild(result, templates);

    // 18
    if (result.IsOK()) {
        mDeleteFormSetHandler.reset(new (std::nothrow) zccDeleteFormSetEventHandler());
        if (!mDeleteFormSetHandler)
            result = Coded(3, __LINE__, "no memory for the form-set deletion handler");
        else
            mEntityList->AddEventReceiver(result, kccEventDeleteFormSet, mDeleteFormSetHandler.get());
        if (result.IsError())
            mDeleteFormSetHandler.reset();
    }
    if (result.IsOK() && templates != nullptr) {
        templates->AddLoadObserver(kLoadObserverKey, this);
        mObserving = true;
    }
    if (result.IsOK()) {
        mOverrideOffHandler.reset(new (std::nothrow) zcvOverrideOffEventHandler());
        if (!mOverrideOffHandler)
            result = Coded(3, __LINE__, "no memory for the override-off handler");
        else
            mEntityList->AddEventReceiver(result, kccEventFormValueOverrideOff, mOverrideOffHandler.get());
        if (result.IsError())
            mOverrideOffHandler.reset();
    }

    // 19
    RegisterProviders();

    if (result.IsOK() && heldBack.IsError())
        result = heldBack;
    return result;
}

// --- shut-down ---

zpError zfeFormEngine::Terminate()
{
    if (!mInitialized)
        return 0;
    return Guarded("Terminate", false, [&] { return ShutDown(); });
}

zpError zfeFormEngine::ShutDown(bool writeOptions)
{
    qkn::ReleaseDataModelRegistrations();
    qkn::ClearDataModelMaps();
    qkn::EntityVkrContext::ClearTemplateCaches();
    UnregisterProviders();
    if (mOptimizations)
        mOptimizations->SetEnabled(0);
    // The facade's factory holds the template list, which goes with the entity list below.
    delete mImportSystemFacade;
    mImportSystemFacade = nullptr;
    // Off the queue before it goes: the optimizations are its done-with-form-set callback.
    if (mOptimizations)
        mOptimizations->SetCalcQueue(nullptr);
    mCalcQueue.reset();

    zpError ignored(0);
    if (mDeleteFormSetHandler && mEntityList)
        mEntityList->RemoveEventReceiver(ignored, kccEventDeleteFormSet, mDeleteFormSetHandler.get());
    mDeleteFormSetHandler.reset();
    if (mObserving && mEntityList && mEntityList->GetFormSetTemplateList() != nullptr)
        mEntityList->GetFormSetTemplateList()->RemoveLoadObserver(kLoadObserverKey);
    mObserving = false;
    ignored = 0;
    if (mOverrideOffHandler && mEntityList)
        mEntityList->RemoveEventReceiver(ignored, kccEventFormValueOverrideOff, mOverrideOffHandler.get());
    mOverrideOffHandler.reset();

    if (mTopicTreeCopy != 0)
        zinTopicTreeCacheClear();
    DeleteHelpFormSetCache();
    mEntityList.reset();
    if (mFormSelectList != nullptr && GetFormDisplayServices() != nullptr)
        GetFormDisplayServices()->DeleteFormSelectList(mFormSelectList);
    mFormSelectList = nullptr;

    zpError result(0);
    if (writeOptions && mOptions && mOptions->GetAutoSaveOptions() != 0)
        result = mOptions->Write();
    mOptions.reset();
    // After a failed write the error list stays (the destructor deletes it).
    if (result.IsOK())
        mErrorList.reset();
    mInitialized = false;
    return result;
}

// --- the XML platform ---

zpError zfeFormEngine::InitializeXMLPlatform()
{
    if (gXmlPlatformStarted)
        return 0;
    try {
        xercesc::XMLPlatformUtils::Initialize("en_US");
    } catch (const xercesc::XMLException&) {
        return Coded(kErrXmlPlatform, __LINE__, "the XML parser platform did not start");
    }
    gXmlPlatformStarted = true;
    return 0;
}

zpError zfeFormEngine::TerminateXMLPlatform()
{
    if (gXmlPlatformStarted) {
        gXmlPlatformStarted = false;
        try {
            xercesc::XMLPlatformUtils::Terminate();
        } catch (const xercesc::XMLException&) {
        }
    }
    return 0;
}

void zfeFormEngine::ResetValueGlobals() { zccValue::ResetGlobals(); }

// --- folders ---

zpError zfeFormEngine::SetCachePath(const zosPath& folder)
{
    mCachePath = folder;
    mCachePathSet = 1;
    return 0;
}

zpError zfeFormEngine::GetCachePath(zosPath& out) const
{
    zosPath folder;
    zpError error(0);
    if (mCachePathSet != 0) {
        folder = mCachePath;
    } else if (mOptions && mOptions->GetCachePath(folder) == 1) {
        error = folder.ToDirectoryPath();
    } else {
        error = GetProgramFolder(folder);
    }
    if (error.IsOK())
        error = folder.SetParts(&folder.GetDrive(), &folder.GetDirectory(), nullptr, nullptr);
    if (error.IsOK())
        out = folder;
    return error;
}

zpError zfeFormEngine::GetProgramFolder(zosPath& out)
{
    zosPath folder;
    zpError error(0);
    if (gProgramFolder != nullptr) {
        folder = *gProgramFolder;
    } else {
        zosExePath program(error);
        if (error.IsError())
            return error;
        folder = program;
    }
    error = folder.SetParts(&folder.GetDrive(), &folder.GetDirectory(), nullptr, nullptr);
    if (error.IsOK())
        out = folder;
    return error;
}

void zfeFormEngine::SetProgramFolder(const zosPath* folder)
{
    delete gProgramFolder;
    gProgramFolder = nullptr;
    if (folder == nullptr || PathIsEmpty(*folder))
        return;
    gProgramFolder = new zosPath(*folder);
    // A folder given as a name still names a folder.
    if (gProgramFolder->ToDirectoryPath().IsError()) {
        delete gProgramFolder;
        gProgramFolder = nullptr;
    }
}

zpError zfeFormEngine::GetScanDirectories(zpTArrayList<zosPath>*& out, uint16_t& made,
                                          const zpTArrayList<zosPath>* callers) const
{
    made = 0;
    out = nullptr;
    zosPath program;
    zpError error = GetProgramFolder(program);
    if (error.IsError())
        return error;
    zosPath scanFile(program);
    zpString name("SCANDIRS");
    zpString extension(".TXT");
    error = scanFile.SetParts(&program.GetDrive(), &program.GetDirectory(), &name, &extension);
    if (error.IsError())
        return error;
    // Most programs have no scan file: a failed open would cost a whole error record.
    uint8_t exists = 0;
    uint8_t isDirectory = 0;
    zpError opened = scanFile.Stat(exists, isDirectory);
    std::unique_ptr<zosIFStream> file;
    if (opened.IsOK() && exists != 0 && isDirectory == 0) {
        file.reset(new (std::nothrow) zosIFStream(opened, scanFile, zosStream::kBinary | zosStream::kInput, 4));
        if (!file)
            return Coded(3, __LINE__, "no memory for the scan list's stream");
    }
    if (file && (opened.IsOK() || opened.GetCode() == 146)) {
        auto* list = new (std::nothrow) zpTArrayList<zosPath>(true);
        if (list == nullptr)
            return Coded(3, __LINE__, "no memory for the scan list");
        made = 1;
        out = list;
        // Lines of any length, one folder each; blank lines name none.
        std::vector<zfeTextLine> lines;
        error = zfeReadTextLines(*file, lines);
        if (error.IsError())
            return error;
        for (const zfeTextLine& text : lines) {
            zpString trimmed(text.text);
            trimmed.TrimLeft();
            trimmed.TrimRight();
            if (trimmed.IsEmpty())
                continue;
            const std::string line = trimmed.GetText();
            zpError status(0);
            zosDirectory directory(status, line.c_str());
            if (status.IsError() || !directory.IsDirectory()) {
                zpError missing = Coded(kErrNoScanDirectory, __LINE__, "a folder of the scan list does not exist");
                missing.AddContext(zpCStringContext(kThisFile, __LINE__, "%s", line.c_str()));
                return missing;
            }
            auto* path = new (std::nothrow) zosPath();
            if (path == nullptr)
                return Coded(3, __LINE__, "no memory for a scan folder");
            error = path->Parse(line.c_str());
            if (error.IsOK())
                error = path->ToDirectoryPath();
            if (error.IsOK())
                error = list->Add(path);
            if (error.IsError()) {
                delete path;
                return error;
            }
        }
        return 0;
    }
    file.reset();
    if (mOptions && mOptions->GetFormPaths().GetCount() != 0) {
        out = const_cast<zpTArrayList<zosPath>*>(&mOptions->GetFormPaths());
        return 0;
    }
    if (callers != nullptr) {
        out = const_cast<zpTArrayList<zosPath>*>(callers);
        return 0;
    }
    auto* list = new (std::nothrow) zpTArrayList<zosPath>(true);
    auto* path = new (std::nothrow) zosPath(program);
    if (list == nullptr || path == nullptr || list->Add(path).IsError()) {
        delete list;
        delete path;
        return Coded(3, __LINE__, "no memory for the scan list");
    }
    made = 1;
    out = list;
    return 0;
}

zpError zfeFormEngine::GetFormSelectListPath(zosPath& out, const zosPath* folder) const
{
    zosPath file;
    zpError error(0);
    if (folder != nullptr)
        file = *folder;
    else if (!mOptions || mOptions->GetCachePath(file) != 1)
        error = GetProgramFolder(file);
    zpString name("cache");
    zpString extension(".fdfi");
    if (error.IsOK())
        error = file.SetParts(&file.GetDrive(), &file.GetDirectory(), &name, &extension);
    if (error.IsOK())
        out = file;
    return error;
}

// --- switches ---

uint16_t zfeFormEngine::SetUseTopicTreeCache(uint16_t on) noexcept { return Swap(gUseTopicTreeCache, on); }
uint16_t zfeFormEngine::SetUseHelpCache(uint16_t on) noexcept { return Swap(gUseHelpCache, on); }
uint16_t zfeFormEngine::SetUseFormSelectList(uint16_t on) noexcept { return Swap(gUseFormSelectList, on); }
uint16_t zfeFormEngine::SetWriteAliasCaches(uint16_t on) noexcept { return Swap(gWriteAliasCaches, on); }
uint16_t zfeFormEngine::SetUseDiagnosticsCache(uint16_t on) noexcept { return Swap(gUseDiagnosticsCache, on); }
uint16_t zfeFormEngine::SetUseInsertCodeCache(uint16_t on) noexcept { return Swap(gUseInsertCodeCache, on); }
uint16_t zfeFormEngine::GetUseFormSelectList() noexcept { return gUseFormSelectList; }
uint16_t zfeFormEngine::GetUseInsertCodeCache() noexcept { return gUseInsertCodeCache; }
uint16_t zfeFormEngine::GetUseHelpCache() noexcept { return gUseHelpCache; }
uint16_t zfeFormEngine::GetUseDiagnosticsCache() noexcept { return gUseDiagnosticsCache; }
uint16_t zfeFormEngine::GetWriteAliasCaches() noexcept { return gWriteAliasCaches; }
