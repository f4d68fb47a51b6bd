// The XML-to-PDF generator.
#include "Src/High/FE/Facades/feXMLPDF.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "Platform/Win32/Win32File.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/FE/Facades/feFacadeRaise.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/FE/FormEng/feOption.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/High/SS/FormCalc/fcHeld.h"
#include "Src/High/SS/Image/ipPrintR.h"
#include "Src/High/SS/Import/giGenImp.h"
#include "Src/High/SS/Import/giSrcTag.h"
#include "Src/High/SS/Importables/imFact.h"
#include "Src/High/SS/Importables/imInst.h"
#include "Src/High/SS/Importables/imMapTgt.h"
#include "Src/High/SS/Importables/imPayImp.h"
#include "Src/High/SS/Importables/imSource.h"
#include "Src/High/SS/Importables/imSrcAcct.h"
#include "Src/High/SS/PDF/zpdfCLibCache.h"
#include "Src/High/SS/PDF/zpdfCLibDocument.h"
#include "Src/High/SS/PDF/zpdfCLibDocumentOptions.h"
#include "Src/High/SS/PDF/zpdfCLibFormPrintImage.h"
#include "Src/High/SS/PDF/zpdfCLibPainter.h"
#include "Src/High/SS/PDF/zpdfCLibSharedMemory.h"
#include "Src/High/SS/Pip/pipPayPr.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctTableList.h"
#include "Src/Low/P/Primary/pMovALst.h"

// Drives a form engine from XML data to a PDF or to sorted text lines. Initialize makes the
// engine, the PDF cache over shared memory and, when templates exist, the import objects;
// CreateEntity then makes the temporary entity that Import fills, RunCalculations computes and
// Print's forms can come from. The objects refer to one another by plain pointers, so they are
// torn down in the reverse order of their making. Errors of the engine calls are mostly collected
// in a zpError and raised at the next check, often after a lock or an owned pointer has been dealt
// with.
static const char kThisFile[] = "Src/High/FE/Facades/feXMLPDF";

using fefacade::RaiseCoded;
using fefacade::RaiseIfError;

namespace {

constexpr uint16_t kXmlInputKind = 4;
constexpr char kXmlInput[] = "XML Input";
constexpr char kFormatName[] = "OFX";
constexpr char kUnusedFormSet[] = "NOT USED";
// Start results that Initialize hands back in rError and does not raise.
constexpr Error_t_t kOptionsNoFile = zfeProgramOptions::kErrNoFile;
constexpr Error_t_t kOptionsEmptyFile = zfeProgramOptions::kErrEmptyFile;

// The line is the caller's, so a raised error names the step that failed and not this helper.
void Raise(zpError error, unsigned line) { RaiseIfError(kThisFile, error, line); }

// A folder path from text (a trailing separator added), absolute.
zosPath FolderPath(const std::string& text, unsigned line)
{
    std::string folder = text;
    // Either separator counts as an ending: "Forms/" stays as it is and "Forms" becomes "Forms\".
    // Empty text stays empty.
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    zpError error(0);
    zosPath path(error, folder.c_str());
    Raise(error, line);
    // The full path of a relative folder comes back as a file name: made a folder again.
    if (!path.IsAbsolute(false)) {
        Raise(path.MakeAbsolute(), line);
        Raise(path.ToDirectoryPath(), line);
    }
    return path;
}

std::string FullText(const zosPath& path)
{
    zpString text;
    zpError error = path.GetFullPath(text);
    Raise(error, __LINE__);
    return text.GetText();
}

// The form at the address text in the form set; null when there is none.
zccForm* FormAt(zccFormSet* formSet, const char* address)
{
    zpError error(0);
    zccFormAddress formAddress(error, formSet, address, 0, 0);
    Raise(error, __LINE__);
    zccForm* form = formAddress.FindForm(error);
    Raise(error, __LINE__);
    return form;
}

// The PDF cache hears about the loaded templates: it renders every form set
// into the shared resource memory (and loads the fonts) once.
void BuildPdfCache(zpError& rResult, zpdfCLibCache* cache, uint32_t loadState, zctFormSetList* templates)
{
    // An error already in rResult is left as it is and nothing is built. Without a template list
    // the cache is still built, with no form sets.
    if (rResult.IsError() || cache == nullptr)
        return;
    std::vector<zctFormSet*> formSets;
    if (templates != nullptr)
        formSets = templates->GetFormSets();
    cache->Build(rResult, loadState, formSets);
}

}  // namespace

zfeXMLPDFGenerator::zfeXMLPDFGenerator() = default;

zfeXMLPDFGenerator::zfeXMLPDFGenerator(zfeFormEngine* borrowedEngine) : mBorrowedEngine(borrowedEngine) {}

zfeXMLPDFGenerator::~zfeXMLPDFGenerator()
{
    // Destructors are noexcept by default, so an exception that got out of here would end the
    // process.
    try {
        ShutDown();
    } catch (...) {
        // A destructor reports nothing; Terminate does.
    }
}

zpError zfeXMLPDFGenerator::StartEngine(zfeFormEngine& engine, const zpTArrayList<zosPath>* folders,
                                        uint16_t engineFlag, const zosPath* cacheFolder, zpdfCLibCache* pdfCache)
{
    return engine.Initialize(folders, engineFlag, cacheFolder, nullptr, pdfCache);
}

// On a missing or empty options file the generator is fully set up and rError carries that code.
// Other failures are raised, and those met after the engine was made first take everything down
// through ShutDown, so that Initialize can be called again.
void zfeXMLPDFGenerator::Initialize(zpError& rError, const std::string& settingsFile, const std::string& fontFolder,
                                    const std::vector<std::string>& additionalFolders, uint16_t engineFlag,
                                    const std::string& cacheFolder)
{
    rError = zpError(0);
    // This refuses a second start as well as a generator that works on a borrowed engine.
    if (mEngine != nullptr || mBorrowedEngine != nullptr)
        RaiseCoded(kThisFile, zfeFormEngine::kErrSecondInitialize, __LINE__,
                   "Terminate the XML-to-PDF generator before initializing it again.");
    Raise(zfeFormEngine::InitializeXMLPlatform(), __LINE__);
    // 1. The engine with its options and error list; no topic-tree cache for a run without windows.
    mEngine = std::make_unique<zfeFormEngine>();
    // The switch belongs to the engine class, not to this one engine. The value returned is kept,
    // and ShutDown sets it again when the engine goes.
    mTopicTreeSwitch = zfeFormEngine::SetUseTopicTreeCache(0);
    zfeProgramOptions* options = nullptr;
    if (settingsFile.empty()) {
        options = new zfeProgramOptions();
    } else {
        zpError made(0);
        zpString name(settingsFile.c_str());
        options = new zfeProgramOptions(made, name);
        // This step lies outside the try block below, so it cleans up itself: the options have not
        // reached the engine yet and are deleted here, and ShutDown removes the engine and sets
        // the switch back.
        if (made.IsError()) {
            delete options;
            ShutDown();
            Raise(made, __LINE__);
        }
    }
    // Options and error list are in place before StartEngine runs. This method does not free
    // either pointer once it is handed over.
    mEngine->SetProgramOptions(options);
    mEngine->SetErrorList(new zCalcErrorList(1, 0, 0));
    try {
        // 2. The font folder (empty: the installed fonts).
        if (!fontFolder.empty())
            mFontFolder = FolderPath(fontFolder, __LINE__);
        if (!cacheFolder.empty()) {
            mCacheFolder = FolderPath(cacheFolder, __LINE__);
            // A cache folder made here is private (the caches name the employer's forms).
            const std::string host = fvplatform::ToHostPath(FullText(mCacheFolder).c_str());
            // A folder that already exists is accepted and keeps its mode; 0700 applies only to
            // one made here. mkdir makes a single level, so the parent folder must exist.
            if (!host.empty() && ::mkdir(host.c_str(), 0700) != 0 && errno != EEXIST)
                RaiseCoded(kThisFile, 4, __LINE__, "The cache folder cannot be made.");
        } else
            Raise(mEngine->GetCachePath(mCacheFolder), __LINE__);
        // 3. The PDF cache over a shared resource memory.
        zpError error(0);
        // The cache comes after the folder, whose path it is given, and before the engine start,
        // which receives a pointer to it.
        mPdfCache = std::make_unique<zpdfCLibCache>(error, FullText(mCacheFolder).c_str());
        Raise(error, __LINE__);
        mSharedMemory = std::make_unique<zpdfCLibSharedMemory>();
        mPdfCache->AttachSharedMemory(error, mSharedMemory.get(), FullText(mCacheFolder).c_str());
        Raise(error, __LINE__);
        // An empty directory part is how a font folder that was not given shows itself; Print
        // makes the same test.
        if (!mFontFolder.GetDirectory().IsEmpty())
            mPdfCache->SetFontFolder(FullText(mFontFolder).c_str());
        // 4. The additional template folders.
        if (!additionalFolders.empty()) {
            mAdditionalFolders = std::make_unique<zpTArrayList<zosPath>>(true);
            for (const std::string& text : additionalFolders) {
                auto path = std::make_unique<zosPath>(FolderPath(text, __LINE__));
                // The list takes a plain pointer, so the path is released only after Add has
                // succeeded. If Add fails, the raise still frees it.
                Raise(mAdditionalFolders->Add(path.get()), __LINE__);
                path.release();
            }
        }
        // 5. The engine: a missing or empty options file is no failure.
        zfeFormEngine::SetPdfCacheNotifier(&BuildPdfCache);
        // The notifier is registered before this call, so that it is in place while the engine
        // starts. The engine gets pointers to the folders, the cache folder and the PDF cache,
        // which therefore have to stay alive as long as it does.
        const zpError started =
            StartEngine(*mEngine, mAdditionalFolders.get(), engineFlag, &mCacheFolder, mPdfCache.get());
        // Two codes are let through to the caller and the set-up goes on; any other error is
        // raised into the handler below, which takes everything down.
        const Error_t_t code = started.GetCode();
        if (code == kOptionsNoFile || code == kOptionsEmptyFile)
            rError = started;
        else if (started.IsError())
            Raise(started, __LINE__);
        // 6. The import objects, once there are form-set templates.
        zccEntityList* list = mEngine->GetEntityList();
        // Without templates the import objects are not made here, and Import raises as long as
        // there is no parser.
        zctFormSetList* templates = list != nullptr ? list->GetFormSetTemplateList() : nullptr;
        if (templates != nullptr && !templates->GetFormSets().empty())
            SetUpImport();
    } catch (...) {
        ShutDown();
        throw;
    }
}

// Builds a chain in which each link uses an earlier one: the account takes the source, the factory
// takes the engine's templates and calculation queue, and the parser takes the factory. A repeated
// call drops the old chain first.
void zfeXMLPDFGenerator::SetUpImport()
{
    if (GetFormEngine() == nullptr || GetFormEngine()->GetEntityList() == nullptr)
        RaiseCoded(kThisFile, 6, __LINE__, "The XML-to-PDF generator has no form engine.");
    // The old objects go before new ones are made, so a failure below leaves no mix of old and
    // new.
    ReleaseImport();
    zpError error(0);
    mSource = std::make_unique<zimSource>(error, kXmlInputKind, kXmlInput, kXmlInput, kFormatName, nullptr, nullptr, 0);
    Raise(error, __LINE__);
    mAccount = std::make_unique<zimSourceAccount>(error, *mSource, std::vector<zpString>());
    Raise(error, __LINE__);
    mFactory = std::make_unique<zimImportableFactory>(error, GetFormEngine()->GetEntityList()->GetFormSetTemplateList(),
                                                      GetFormEngine()->GetCalcQueue(), nullptr, nullptr);
    Raise(error, __LINE__);
    mParser = std::make_unique<zpipPayrollParser>(error, mFactory.get());
    Raise(error, __LINE__);
}

void zfeXMLPDFGenerator::ReleaseImport()
{
    // Parser before factory and account before source, since the first of each pair was built on
    // the second. Resetting an empty pointer does nothing, so a partly built chain is fine here.
    mParser.reset();
    mFactory.reset();
    mAccount.reset();
    mSource.reset();
}

// Unlike the destructor, this reports how the engine stopped. The status is kept until ShutDown
// has finished, so the clean-up is complete even when an error is raised at the end. A borrowed
// engine is not stopped.
void zfeXMLPDFGenerator::Terminate()
{
    zpError stopped(0);
    // The entity goes while the engine still runs, because DeleteEntity takes it out of the
    // engine's entity list and calculation queue.
    DeleteEntity();
    ReleaseImport();
    if (mEngine != nullptr)
        stopped = mEngine->Terminate();
    ShutDown();
    Raise(stopped, __LINE__);
}

// Everything Initialize made, in the reverse order; safe to call twice.
void zfeXMLPDFGenerator::ShutDown()
{
    mEntity.reset();
    ReleaseImport();
    if (mEngine != nullptr) {
        // An engine that Terminate has already stopped is not stopped again. The status is dropped
        // here; Terminate is the way to get it.
        if (mEngine->IsInitialized())
            (void)mEngine->Terminate();
        mEngine.reset();
        // Only done together with an engine made here, since only then was the switch changed.
        zfeFormEngine::SetUseTopicTreeCache(mTopicTreeSwitch);
    }
    // The paths are heap objects held by plain pointers, so they are deleted before the list
    // itself goes.
    if (mAdditionalFolders != nullptr)
        mAdditionalFolders->DeleteAll();
    mAdditionalFolders.reset();
    // The cache was given the address of the shared memory and so must go first.
    mPdfCache.reset();
    mSharedMemory.reset();
    // Initialize sets the font folder only when one is given. Without this reset, a later run
    // without one would go on using the old folder.
    mFontFolder = zosPath();
    mCacheFolder = zosPath();
}

// ---------------------------------------------------------------- the temporary entity

void zfeXMLPDFGenerator::CreateEntity()
{
    // There is one temporary entity at a time: a call with one present deletes it first. The
    // engine is checked before that, so a call without an engine leaves the entity alone.
    zccEntityList* list = GetFormEngine() != nullptr ? GetFormEngine()->GetEntityList() : nullptr;
    if (list == nullptr)
        RaiseCoded(kThisFile, 6, __LINE__, "The XML-to-PDF generator has no form engine.");
    DeleteEntity();
    zpError error(0);
    // The nothrow form turns a failed allocation into a coded error, raised by the same check as a
    // constructor error.
    std::unique_ptr<zccEntity> entity(new (std::nothrow) zccEntity(error, list, nullptr));
    if (entity == nullptr)
        error = zpError(zpExceptionBase(3, kThisFile, __LINE__, true));
    Raise(error, __LINE__);
    // Taken over only after the check: a half-made entity is freed by the local pointer and never
    // becomes the current one.
    mEntity = std::move(entity);
    // RunCalculations looks for its form set through the list's current entity.
    list->SetCurrentEntity(mEntity.get());
}

void zfeXMLPDFGenerator::DeleteEntity()
{
    if (mEntity == nullptr)
        return;
    zccEntityList* list = GetFormEngine() != nullptr ? GetFormEngine()->GetEntityList() : nullptr;
    // The list, and below it the queue, let go of the entity before it is freed, or they would
    // keep a pointer to freed memory. Each is changed only when it points at this entity, so
    // another current entity stays.
    if (list != nullptr && list->GetCurrentEntity() == mEntity.get())
        list->SetCurrentEntity(nullptr);
    if (GetFormEngine() != nullptr && GetFormEngine()->GetCalcQueue() != nullptr &&
        GetFormEngine()->GetCalcQueue()->GetCurrentEntity() == mEntity.get()) {
        // An error from clearing the queue is dropped, as the entity goes in any case.
        zpError ignored(0);
        GetFormEngine()->GetCalcQueue()->SetCurrentFormSet(ignored, nullptr);
    }
    mEntity.reset();
}

// Returns the entity's form set with this ID or makes one from the template of the same ID. An ID
// without a template raises error 539. The form set is not made current here; TargetFormSet does
// that itself.
zccFormSet* zfeXMLPDFGenerator::FindOrCreateFormSet(const char* formSetID)
{
    if (mEntity == nullptr)
        RaiseCoded(kThisFile, 6, __LINE__, "The XML-to-PDF generator has no temporary entity.");
    if (formSetID == nullptr)
        RaiseCoded(kThisFile, 6, __LINE__, "No form set id.");
    if (auto* found = dynamic_cast<zccFormSet*>(mEntity->FindFormSetByID(zpString(formSetID))))
        return found;
    zctFormSetList* templates = mEntity->GetFormSetTemplateList();
    zctFormSet* formSetTemplate = templates != nullptr ? templates->FindFormSet(formSetID) : nullptr;
    if (formSetTemplate == nullptr)
        RaiseCoded(kThisFile, 539, __LINE__, std::string("No form-set template ") + formSetID + ".");
    zpError error(0);
    auto* made = new (std::nothrow) zccValueFormSet(error, mEntity.get(), formSetTemplate);
    if (made == nullptr)
        error = zpError(zpExceptionBase(3, kThisFile, __LINE__, true));
    Raise(error, __LINE__);
    return made;
}

// ---------------------------------------------------------------- import

zimErrorLog* zfeXMLPDFGenerator::GetImportErrorLog() const
{
    // The log is part of the factory, so the pointer is good only until ReleaseImport or the next
    // SetUpImport. It is null while there is no factory.
    return mFactory != nullptr ? &mFactory->GetErrorLog() : nullptr;
}

// Chooses the form set that an import fills. The current one is kept if its template has a
// mapping; otherwise the first template in list order with a mapping is used, and its form set is
// found or made and becomes current. With templates A, B and C, where only B and C have mappings,
// B is taken.
zccFormSet* zfeXMLPDFGenerator::TargetFormSet()
{
    if (auto* current = dynamic_cast<zccFormSet*>(mEntity->GetCurrentFormSet()))
        if (mFactory->FindMappingIndex(current->GetFormSetTemplate()) != nullptr)
            return current;
    zctFormSetList* templates = mFactory->GetFormSetTemplateList();
    if (templates != nullptr)
        for (zctFormSet* formSetTemplate : templates->GetFormSets())
            if (mFactory->FindMappingIndex(formSetTemplate) != nullptr) {
                zccFormSet* formSet = FindOrCreateFormSet(formSetTemplate->GetIDText());
                mEntity->SetCurrentFormSet(formSet);
                return formSet;
            }
    RaiseCoded(kThisFile, kErrNotTargetable, __LINE__, "No form-set template maps importable instances.");
}

// Parses the XML and places each instance in the target form set. A mapped instance goes in whole,
// while for an unmapped one its children are placed one by one. Instances are handled in the
// parser's order, so those before a failing one are already in the form set when the error is
// raised.
void zfeXMLPDFGenerator::Import(const char* importerName, const char* versionText, const char* xml, uint16_t flag)
{
    if (mParser == nullptr)
        RaiseCoded(kThisFile, 6, __LINE__, "The XML-to-PDF generator has no import set up.");
    if (mEntity == nullptr)
        RaiseCoded(kThisFile, 6, __LINE__, "The XML-to-PDF generator has no temporary entity.");
    if (xml == nullptr)
        RaiseCoded(kThisFile, 6, __LINE__, "No XML data.");
    const zpString importer(importerName != nullptr ? importerName : "");
    // 1. The version.
    zpError error(0);
    zpString version;
    // A null or empty version text means that the version is looked up, which works only if
    // exactly one is supported: none or two raise an error. With an importer name, only that
    // importer's versions count.
    if (versionText != nullptr && *versionText != '\0') {
        version.Assign(versionText);
    } else {
        std::vector<zpString> versions;
        if (importer.IsEmpty())
            mParser->GetSupportedVersions(error, versions);
        else
            mParser->GetSupportedVersions(error, importer, versions);
        Raise(error, __LINE__);
        if (versions.empty())
            RaiseCoded(kThisFile, kErrVersion, __LINE__, "No importer version found");
        if (versions.size() > 1)
            RaiseCoded(kThisFile, kErrVersion, __LINE__, "More than one importer version found");
        version = versions.front();
    }
    // 2. The instances; they are this run's, whatever happens.
    std::vector<zimImportableInstance*> parsed;
    // The parser returns plain pointers, and the error is not checked until they are owned.
    // Instances parsed before a failure are freed that way too.
    mParser->Parse(error, xml, importer, version, kUnusedFormSet, parsed, nullptr);
    std::vector<std::unique_ptr<zimImportableInstance>> instances;
    // With the space reserved, the loop cannot fail on an allocation halfway and leave the
    // remaining instances without an owner.
    instances.reserve(parsed.size());
    for (zimImportableInstance* instance : parsed)
        instances.emplace_back(instance);
    Raise(error, __LINE__);
    // 3. Each instance, or its mapped children.
    if (instances.empty())
        return;
    // Reached only with at least one instance, so XML without any makes no form set.
    zccFormSet* formSet = TargetFormSet();
    const zimPayrollImportIndexPtr index = zimNewPayrollImportIndex();
    // The undos of earlier imports queue their calculations; they run once, after every instance.
    mFactory->SetDeferCalculations(true);
    // The destructor ends the deferral on every way out, a raised error included. On the normal
    // way the deferred calculations run at the end of the method, while deferral is still on.
    struct Deferred {
        zimImportableFactory* factory;
        ~Deferred() { factory->SetDeferCalculations(false); }
    } deferred{mFactory.get()};
    // An instance goes once its data is in the form set: a large employer's parsed
    // file is not held beside its forms.
    for (auto& owned : instances) {
        // Ownership moves into the loop's own pointer, so the instance is freed at the end of its
        // pass, on the continue as well.
        const std::unique_ptr<zimImportableInstance> done = std::move(owned);
        zimImportableInstance* instance = done.get();
        instance->SetSourceAccount(mAccount.get());
        // Any nonzero flag is passed on as 1; zero leaves the instance's own setting alone.
        if (flag != 0)
            instance->SetReplaceFlag(1);
        instance->SetFormSet(error, formSet);
        Raise(error, __LINE__);
        if (instance->IsMapped()) {
            ImportInstance(instance, index.get());
            continue;
        }
        // Without this check an instance with nothing to place would be dropped silently.
        if (!instance->HasMappedDescendants())
            RaiseCoded(kThisFile, kErrNotTargetable, __LINE__,
                       "Importable instance is not targetable and has no targetable children");
        // Every mapped descendant goes in on its own: the root's source reference is recorded
        // once the last of them is in.
        std::vector<zimImportableInstance*> children;
        // The children are gathered before the first is imported, so that importing does not work
        // on a tree that is still being walked. The walk can return the root itself, which is left
        // out because it is not mapped.
        zimImportableInstanceIterator walk(instance, 0, 1);
        for (zimImportableInstance* child = walk.First(); child != nullptr; child = walk.Next())
            if (child != instance)
                children.push_back(child);
        for (zimImportableInstance* child : children) {
            // The child's data is tagged with the account's source as the root's would be.
            child->SetSourceAccount(mAccount.get());
            // The children are passed to ImportInstance on their own, so the flag is set on each
            // of them, like the source account.
            if (flag != 0)
                child->SetReplaceFlag(1);
            ImportInstance(child, index.get());
        }
    }
    // One run for all instances, after the last one, so a form touched by several of them is not
    // recalculated for each.
    mFactory->RunDeferredCalculations(error);
    Raise(error, __LINE__);
}

// 4. Where the data already is (the one candidate the instance chooses), else a new place.
// The run's index holds the places it has met, so that an instance is matched by one look-up
// and not by a walk over every form of the set: the import stays linear in the employees.
void zfeXMLPDFGenerator::ImportInstance(zimImportableInstance* instance, zimPayrollImportIndex* index)
{
    zpError error(0);
    ImportPayrollInstance(error, instance, index);
    // A place that could not be made is in the error log, and the run goes on.
    Raise(error, __LINE__);
}

// ---------------------------------------------------------------- values

void zfeXMLPDFGenerator::RunCalculations()
{
    zCalcQueue* queue = GetFormEngine() != nullptr ? GetFormEngine()->GetCalcQueue() : nullptr;
    if (queue == nullptr)
        RaiseCoded(kThisFile, 6, __LINE__, "The XML-to-PDF generator has no form engine.");
    zpError error(0);
    // A form set already current in the queue is kept. Otherwise the current entity's form set is
    // used; if there is no entity or no form set, the queue stays without one and the calls below
    // still run.
    if (queue->GetCurrentFormSet() == nullptr) {
        zccEntity* current = GetFormEngine()->GetEntityList()->GetCurrentEntity();
        if (auto* formSet = current != nullptr ? dynamic_cast<zccFormSet*>(current->GetCurrentFormSet()) : nullptr)
            queue->SetCurrentFormSet(error, formSet);
        Raise(error, __LINE__);
    }
    // Pending entries are queued first, so that CalculateAll takes them in as well. The count it
    // fills is not used.
    queue->QueuePendingEntries(error);
    Raise(error, __LINE__);
    uint32_t count = 0;
    queue->CalculateAll(error, 1, 0, count);
    Raise(error, __LINE__);
}

void zfeXMLPDFGenerator::StoreEntity(zosStream& out)
{
    // Without an entity nothing is written, and the call still returns normally.
    if (mEntity == nullptr)
        return;
    zpError error(0);
    mEntity->Store(error, out, nullptr, 0, 0, nullptr, nullptr, 0);
    Raise(error, __LINE__);
    // The stream is flushed before its status is read, so that a failed write of buffered data is
    // seen here.
    out.Flush();
    Raise(out.GetStatus(), __LINE__);
}

// Puts text into a field by way of the general import. The field's type comes from the form
// template and not from a form, so this method does not itself require a form at the address.
void zfeXMLPDFGenerator::SetFieldValue(zccFormSet* formSet, const char* address, const char* fieldID,
                                       const char* value, uint16_t index, const char* sourceTag)
{
    if (formSet == nullptr || address == nullptr || fieldID == nullptr || value == nullptr)
        RaiseCoded(kThisFile, 6, __LINE__, "SetFieldValue needs a form set, an address, a field and a value.");
    // 1. The field's value type.
    zpError error(0);
    zccFormAddress formAddress(error, formSet, address, 0, 0);
    Raise(error, __LINE__);
    zctForm* formTemplate = formAddress.FindFormTemplate(error);
    Raise(error, __LINE__);
    if (formTemplate == nullptr)
        RaiseCoded(kThisFile, kErrNoForm, __LINE__, std::string("No form template at ") + address + ".");
    // The kind is copied out while the fields are locked. After the unlock the record pointer is
    // only compared with null, and the raise waits until then so that the lock is not left behind.
    Raise(formTemplate->LockFields(), __LINE__);
    const zctFormID id(fieldID);
    // Field numbers start above zero; 0 means that the template has no such field.
    const uint16_t number = formTemplate->FindField(id);
    const zctFieldRecord* field = number != 0 ? formTemplate->GetField(number) : nullptr;
    const uint8_t type = field != nullptr ? field->GetKind() : 0;
    formTemplate->UnlockFields();
    if (field == nullptr)
        RaiseCoded(kThisFile, kErrNoField, __LINE__, std::string("The form has no field ") + fieldID + ".");
    // 2. The general import under the source tag.
    const size_t length = std::min<size_t>(sourceTag != nullptr ? std::strlen(sourceTag) : 0, 0xFFFF);
    auto* bytes = new uint8_t[length + 1];
    if (length > 0)
        std::memcpy(bytes, sourceTag, length);
    auto* tag = new zgiSourceTag(uint16_t(length), bytes);
    zgiGeneralImport import(formSet);
    import.SetSourceTag(tag);
    import.SetFormContext(error, new zccFormAddress(formAddress));
    Raise(error, __LINE__);
    // 3. The value of the field's type.
    auto* made = new zccValue();
    made->SetFromText(error, type, value, 0, 0, zccValue::GetDefaultTableNumber());
    // The import has not been given the value yet, so it is deleted here before the error is
    // raised. After ImportValue this method no longer frees it.
    if (error.IsError()) {
        delete made;
        Raise(error, __LINE__);
    }
    import.ImportValue(error, made, nullptr, id, index);
    Raise(error, __LINE__);
}

// Returns a copy of the field's text made with new[], which the caller must free with delete[].
// The four output pointers may be null. Those given are set to 0 before anything can fail, so they
// hold defined values even when an error is raised.
char* zfeXMLPDFGenerator::GetFieldValue(zccFormSet* formSet, const char* address, const char* fieldID,
                                        uint16_t index, uint8_t* valueFlags, uint16_t* stateFlags,
                                        uint8_t* valueType, uint8_t* flagByte)
{
    if (valueFlags != nullptr)
        *valueFlags = 0;
    if (stateFlags != nullptr)
        *stateFlags = 0;
    if (valueType != nullptr)
        *valueType = 0;
    if (flagByte != nullptr)
        *flagByte = 0;
    if (formSet == nullptr || address == nullptr || fieldID == nullptr)
        RaiseCoded(kThisFile, 6, __LINE__, "GetFieldValue needs a form set, an address and a field.");
    zpError error(0);
    zccForm* form = FormAt(formSet, address);
    if (form == nullptr)
        RaiseCoded(kThisFile, kErrNoForm, __LINE__, std::string("No form at ") + address + ".");
    const uint16_t number = form->GetFieldNumber(error, zctFormID(fieldID));
    Raise(error, __LINE__);
    if (number == 0)
        RaiseCoded(kThisFile, kErrNoField, __LINE__, std::string("The form has no field ") + fieldID + ".");
    zpString text;
    // The stored value is used only under this lock. From here to the unlock, errors are collected
    // and not raised, or the form would stay locked.
    form->LockValues(error);
    Raise(error, __LINE__);
    zccFormValue* stored = form->GetValue(error, number, index, false);
    if (error.IsOK() && stored != nullptr) {
        if (valueFlags != nullptr)
            *valueFlags = stored->GetFlags();
        if (stateFlags != nullptr)
            *stateFlags = stored->GetStateFlags();
        if (valueType != nullptr)
            *valueType = stored->GetType();
        if (flagByte != nullptr)
            *flagByte = stored->GetFormatCode();
        // The text is read only if the lowest state bit is set: state flags 3 give the text, 2
        // give an empty string, with the flags and type filled in either way.
        if ((stored->GetStateFlags() & 1) != 0)
            stored->GetText(error, form, text, 1);
    }
    // Without a value the field's template gives type and flag byte.
    if (error.IsOK() && stored == nullptr && (valueType != nullptr || flagByte != nullptr)) {
        zctForm* formTemplate = form->GetFormTemplate();
        // If the template's fields cannot be locked, type and flag byte stay 0 and no error is
        // raised.
        if (formTemplate != nullptr && formTemplate->LockFields().IsOK()) {
            if (const zctFieldRecord* field = form->GetFieldTemplate(error, number)) {
                if (valueType != nullptr)
                    *valueType = field->GetKind();
                if (flagByte != nullptr)
                    *flagByte = field->GetFormat();
            }
            formTemplate->UnlockFields();
        }
    }
    form->UnlockValues();
    Raise(error, __LINE__);
    // One byte more than the length, for the closing zero; a field without text gives a valid
    // empty string and not null.
    char* copy = new char[text.GetLength() + 1];
    std::memcpy(copy, text.GetText(), text.GetLength());
    copy[text.GetLength()] = '\0';
    return copy;
}

// A form that does not exist gives row 0, while a field that belongs to no table is an error.
// Callers can so tell an unused form from a wrong field ID.
uint16_t zfeXMLPDFGenerator::GetLastUsedRow(zccFormSet* formSet, const char* formID, const char* fieldID)
{
    if (formSet == nullptr || formID == nullptr || fieldID == nullptr)
        RaiseCoded(kThisFile, 6, __LINE__, "GetLastUsedRow needs a form set, a form and a field.");
    zpError error(0);
    zccForm* form = FormAt(formSet, formID);
    if (form == nullptr)
        return 0;
    zctForm* formTemplate = form->GetFormTemplate();
    if (formTemplate == nullptr)
        RaiseCoded(kThisFile, kErrNoForm, __LINE__, std::string("No form template for ") + formID + ".");
    const uint16_t table = formTemplate->FindTableOfField(zctFormID(fieldID));
    // Two keys are in play: the template finds the table by its number, with 0 for none, but the
    // form is asked by the table's ID.
    zctTable* record = table != 0 ? formTemplate->GetTable(table) : nullptr;
    if (record == nullptr)
        RaiseCoded(kThisFile, kErrNoField, __LINE__, std::string("No table holds the field ") + fieldID + ".");
    const uint16_t row = form->GetLastUsedRow(error, record->GetTableID());
    Raise(error, __LINE__);
    return row;
}

// ---------------------------------------------------------------- printing

void zfeXMLPDFGenerator::Print(zpMoveableArrayList* printList, zosStream& out, zPrintJobRequest* request,
                               bool textMode)
{
    // At least one of the two is needed. If both are given, the job runs over the request, and the
    // list serves only for the check on held values.
    if (printList == nullptr && request == nullptr)
        RaiseCoded(kThisFile, 6, __LINE__, "Nothing to print.");
    // 0. No form goes out showing a bound in place of a total its calculation could not hold.
    zCalcErrorInfo held;
    // This comes before the document is made, so a refused print has written nothing to the
    // stream.
    if (printList != nullptr && zCalcFindHeldValueInForms(*printList, held))
        RaiseCoded(kThisFile, kErrValueNotHeld, __LINE__, zCalcHeldValueText(held) + ".");
    // 1. The document and its painter.
    zpError error(0);
    zpdfCLibDocumentOptions options;
    // The shared memory needs both the setting and the object. It decides the document options and
    // the kind of image alike, so the two always agree.
    const bool shared = mUseSharedResourceCache != 0 && mSharedMemory != nullptr;
    // Shared memory takes precedence: the font folder is set only without it, and only if one was
    // given.
    if (shared)
        options.SetSharedMemory(mSharedMemory.get());
    else if (!mFontFolder.GetDirectory().IsEmpty())
        options.SetFontFolder(error, mFontFolder);
    Raise(error, __LINE__);
    zpdfCLibDocument document(error, options);
    Raise(error, __LINE__);
    zpdfCLibPainter painter(error, &document);
    Raise(error, __LINE__);
    // 2. The image: the printed values as lines, or the PDF's.
    std::unique_ptr<zpdfCLibFormPrintImage> image;
    // A second, non-owning pointer to the text image. The image is held through its base type, and
    // this one both reaches WriteSortedLines and marks text mode further down.
    zpdfCLibFormPrintAsciiImage* lines = nullptr;
    if (textMode) {
        auto text = std::make_unique<zpdfCLibFormPrintAsciiImage>(error, &painter, shared ? mSharedMemory.get() : nullptr);
        lines = text.get();
        image = std::move(text);
    } else if (shared) {
        image = std::make_unique<zpdfCLibFormPrintImage>(error, &painter, mSharedMemory.get());
    } else {
        image = std::make_unique<zpdfCLibFormPrintImage>(error, &painter, mPdfCache.get(),
                                                         zpdfCLibFormPrintImage::kWriteAndDraw);
    }
    Raise(error, __LINE__);
    // 3. The job over the request (one over the list when none was given).
    std::unique_ptr<zPrintJobRequest> own;
    // The request made here is held by a pointer outside this block, because the job and the
    // outcome check below still use it.
    if (request == nullptr) {
        own = std::make_unique<zPrintJobRequest>();
        own->SetFormList(error, printList);
        Raise(error, __LINE__);
        request = own.get();
    }
    zPrintJob job;
    job.Run(request, &painter, image.get());
    // The result of the job is read from the request's outcome, not from Run itself.
    Raise(request->GetOutcome().GetStatus(), __LINE__);
    // 4. The document closes first: a failed close leaves nothing in the caller's stream.
    document.Close(error);
    Raise(error, __LINE__);
    // In text mode the document only served the painter: it is closed like the other, but its
    // bytes are not written and the sorted lines go out instead.
    if (lines != nullptr)
        lines->WriteSortedLines(error, out);
    else
        document.WriteTo(error, out);
    Raise(error, __LINE__);
    // Flushed first, so that the status covers bytes the stream was still holding.
    out.Flush();
    Raise(out.GetStatus(), __LINE__);
}

// ---------------------------------------------------------------- accessors

const zosPath* zfeXMLPDFGenerator::GetFirstAdditionalFolder() const
{
    // Null when no folders were given or the list is empty. The path still belongs to the list and
    // goes with it in ShutDown.
    if (mAdditionalFolders == nullptr || mAdditionalFolders->GetCount() == 0)
        return nullptr;
    return mAdditionalFolders->GetAt(0);
}

uint32_t zfeXMLPDFGenerator::GetCalcQueueSetting() const
{
    zCalcQueue* queue = GetFormEngine() != nullptr ? GetFormEngine()->GetCalcQueue() : nullptr;
    // The queue keeps no setting of its own beside its external engine: 1 while one is plugged in.
    return queue != nullptr && queue->GetExternalCalcEngine() != nullptr ? 1 : 0;
}
