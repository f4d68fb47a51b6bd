// zfeXMLPDFGenerator: payroll XML to PDF without a host.
//
// The generator starts a form engine of its own, imports payroll XML through
// the import road into a temporary entity, lets its caller set and read
// single values, runs the calculations and prints a list of forms into a PDF,
// or, in text mode, into the sorted lines of the printed values. It writes
// only into the streams its callers hand it; its folders are absolute once
// it is initialised. Every failure is raised as a zpError exception whose
// context names this source file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pError.h"

class zccEntity;
class zccFormSet;
class zfeFormEngine;
class zimErrorLog;
class zimImportableFactory;
class zimImportableInstance;
class zimPayrollImportIndex;
class zimSource;
class zimSourceAccount;
class zosStream;
class zpMoveableArrayList;
class zpdfCLibCache;
class zpdfCLibSharedMemory;
class zpipPayrollParser;
class zPrintJobRequest;

class zfeXMLPDFGenerator {
public:
    static constexpr Error_t_t kErrVersion = 6;
    static constexpr Error_t_t kErrNotTargetable = 4;
    static constexpr Error_t_t kErrNoField = 213;
    static constexpr Error_t_t kErrNoForm = 6;
    // A form to print holds a calculated value past the largest amount (the overflow's code).
    static constexpr Error_t_t kErrValueNotHeld = 813;

    zfeXMLPDFGenerator();
    // Imports through an engine another component started and stops; Initialize is then refused.
    explicit zfeXMLPDFGenerator(zfeFormEngine* borrowedEngine);
    // Terminates what is still running.
    virtual ~zfeXMLPDFGenerator();
    zfeXMLPDFGenerator(const zfeXMLPDFGenerator&) = delete;
    zfeXMLPDFGenerator& operator=(const zfeXMLPDFGenerator&) = delete;

    // --- life cycle ---
    // Starts the engine over the additional folders (the templates). settingsFile
    // (empty: none) names the program options' file; fontFolder (empty: the
    // installed fonts) and a relative cacheFolder are made absolute (empty: the
    // engine's own). rError takes the engine's tolerated answer (0, 1004 or 1008).
    void Initialize(zpError& rError, const std::string& settingsFile, const std::string& fontFolder,
                    const std::vector<std::string>& additionalFolders, uint16_t engineFlag,
                    const std::string& cacheFolder);
    // Deletes a temporary entity left, releases the import objects and stops the engine.
    void Terminate();
    void SetUpImport();
    void ReleaseImport();

    // --- the temporary entity ---
    void CreateEntity();
    void DeleteEntity();
    zccFormSet* FindOrCreateFormSet(const char* formSetID);

    // --- import ---
    // importerName is the XML's expected root (empty: any); versionText empty
    // takes the one version there is. flag non-zero: imported values replace.
    void Import(const char* importerName, const char* versionText, const char* xml, uint16_t flag);
    void ImportXML(const char* versionText, const char* xml, uint16_t flag) { Import("", versionText, xml, flag); }
    zimErrorLog* GetImportErrorLog() const;

    // --- values ---
    void RunCalculations();
    void StoreEntity(zosStream& out);
    // Written through the general import under the source tag text.
    void SetFieldValue(zccFormSet* formSet, const char* address, const char* fieldID, const char* value,
                       uint16_t index, const char* sourceTag);
    // A new zero-terminated copy of the value's text (delete[] by the caller);
    // the outputs that are asked for (not null) are filled.
    char* GetFieldValue(zccFormSet* formSet, const char* address, const char* fieldID, uint16_t index,
                        uint8_t* valueFlags, uint16_t* stateFlags, uint8_t* valueType, uint8_t* flagByte);
    // The last used row of the table that holds the field on the form (0: none).
    uint16_t GetLastUsedRow(zccFormSet* formSet, const char* formID, const char* fieldID);

    // --- printing ---
    // The forms of printList into out: a PDF, or in text mode the value lines
    // sorted, one a line. Without a request one is made over the list.
    void Print(zpMoveableArrayList* printList, zosStream& out, zPrintJobRequest* request, bool textMode);

    // --- accessors ---
    // The first additional folder; null when none was given.
    const zosPath* GetFirstAdditionalFolder() const;
    // The calculation queue's engine setting (0 without an engine).
    uint32_t GetCalcQueueSetting() const;
    zfeFormEngine* GetFormEngine() const { return mEngine != nullptr ? mEngine.get() : mBorrowedEngine; }
    zccEntity* GetEntity() const { return mEntity.get(); }
    const zosPath& GetFontFolder() const { return mFontFolder; }
    const zosPath& GetCacheFolder() const { return mCacheFolder; }
    bool HasImport() const { return mParser != nullptr; }
    uint8_t IsLoaded() const { return mLoaded; }
    void SetLoaded(uint8_t loaded) { mLoaded = loaded; }
    void SetUseSharedResourceCache(bool on) { mUseSharedResourceCache = on ? 1 : 0; }

protected:
    // The engine's start-up (a seam for tests).
    virtual zpError StartEngine(zfeFormEngine& engine, const zpTArrayList<zosPath>* folders, uint16_t engineFlag,
                                const zosPath* cacheFolder, zpdfCLibCache* pdfCache);

private:
    void ImportInstance(zimImportableInstance* instance, zimPayrollImportIndex* index);
    // The form set of the temporary entity that the instance's data goes into.
    zccFormSet* TargetFormSet();
    void ShutDown();

    std::unique_ptr<zpdfCLibSharedMemory> mSharedMemory;
    std::unique_ptr<zimSource> mSource;
    std::unique_ptr<zccEntity> mEntity;
    std::unique_ptr<zimSourceAccount> mAccount;
    std::unique_ptr<zimImportableFactory> mFactory;
    std::unique_ptr<zpipPayrollParser> mParser;
    std::unique_ptr<zpTArrayList<zosPath>> mAdditionalFolders;
    zosPath mFontFolder;
    uint8_t mUseSharedResourceCache = 1;
    uint8_t mLoaded = 0;
    std::unique_ptr<zfeFormEngine> mEngine;
    std::unique_ptr<zpdfCLibCache> mPdfCache;
    zosPath mCacheFolder;
    uint16_t mTopicTreeSwitch = 1;
    zfeFormEngine* mBorrowedEngine = nullptr;
};
