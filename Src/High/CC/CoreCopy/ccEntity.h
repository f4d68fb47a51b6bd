// zccEntity and zccEntityList: one tax-data file in memory, and the list of every open one.
//
// An entity holds the form sets of one employer or return, the persistent
// objects other subsystems attach to it, its identity (a random name that is
// never stored, and a persistent UUID text) and its event dispatcher (level
// 12). The one entity list of the program owns every entity, the form-set
// template list's place, the shared-data path and the top dispatcher (level 10).
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "Platform/Win32/Win32SafeSave.h"
#include "Src/High/CC/CCEns/ccEvDisp.h"
#include "Src/High/CC/CoreCopy/ccEvent.h"
#include "Src/High/CC/CoreIO/ccEntB.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pMovALst.h"
#include "Src/Low/P/Primary/pString.h"

class zosPath;
class zosStream;
class zccProcessStream;
class zccStoreContext;
class zccStreamMap;
class zosEncryptedIFileBuffer;
class zosEncryptionCredentials;
class zctFormSet;
class zctFormSetList;
class CTStartupCallback;
class zccLoadContext;
class zccEntityList;
class zccFormSetBase;
class zccFormBase;

// Told around the loads and saves of the shared-data file; nothing installs one
// unless the application does.
class zccSharedDataObserver {
public:
    virtual ~zccSharedDataObserver();
    // false skips the load.
    virtual bool BeforeSharedLoad() = 0;
    virtual void SharedLoadFailed(const zpError& error) = 0;
    virtual void AfterSharedLoad(zccFormSetBase* formSet) = 0;
    // false skips the save.
    virtual bool BeforeSharedSave(zccFormSetBase* formSet) = 0;
    virtual void SharedSaveFailed(const zpError& error) = 0;
    virtual void AfterSharedSave() = 0;
};

// Error codes of entities.
inline constexpr Error_t_t kccErrBadUUID = 606;
inline constexpr Error_t_t kccErrSharedPath = 557;

// A save over a data file that changed since this entity read or wrote it
// (the code the document frame uses for the same refusal).
inline constexpr Error_t_t kccErrChangedOnDisk = 25809;

class zccEntity : public zccEntityBase {
public:
    static constexpr uint16_t kClassID = 306;
    // Makes the empty form set of an entity (the value form set's class installs one).
    using FormSetFactory = zccFormSetBase* (*)(zpError& rError, zccEntity* entity);

    // A null uuidText gives the entity a new identity equal to its name.
    zccEntity(zpError& rError, zccEntityList* list, const std::string* uuidText);
    ~zccEntity() override;

    uint16_t GetClassID() const override { return kClassID; }
    zccFormSetBase* CreateFormSet(zpError& rError) override;
    uint32_t GetTemplateListChecksum() const override;
    uint32_t GetTemplateChecksum(const zpString& formSetID) const override;
    virtual zccFormSetBase* GetFormSetAt(uint16_t index) const;
    virtual zccFormSetBase* FindFormSetByID(const zpString& id) const;
    virtual zccFormSetBase* FindFormSetByTemplate(zctFormSet* formSetTemplate) const;
    virtual zccFormSetBase* FindFormSetByUUIDText(const std::string& uuidText) const;
    virtual zccFormSetBase* FindFormSetByQknName(const char* qknName) const;
    // The stored directory of the open stream without the deleted form sets; 543 without a stream.
    virtual void ReadFormSetInfoList(zpError& rError, zccFormSetInfoList& list);

    zccFormSetBase* GetCurrentFormSet() const noexcept { return mCurrentFormSet; }
    void SetCurrentFormSet(zccFormSetBase* formSet) noexcept { mCurrentFormSet = formSet; }
    // The current form set and, through it, its current form and field and row;
    // every output is optional and is zero or null where there is none.
    void GetCurrentPosition(zccFormSetBase** formSet, zccFormBase** form, uint16_t* field, uint16_t* row) const;

    // An entity loaded only to be read (an e-file conversion of a stored
    // return) is never calculated: the calculation keeps no code sections for
    // its form sets. Set before the form sets load.
    bool IsCalculable() const noexcept { return mCalculable; }
    void SetCalculable(bool calculable) noexcept { mCalculable = calculable; }

    // --- the directory ---
    // The directory of an entity stream, read without loading: header,
    // form-set table and the head of every section, deleted form sets
    // included; the stream's position is restored.
    static void ReadStreamDirectory(zpError& rError, zccEntity* entity, zosStream& stream,
                                    zccFormSetInfoList& list);
    void BuildFormSetInfoList(zpError& rError, zccFormSetInfoList& list);
    // The caller owns the record (null when absent).
    zccFormSetInfo* TakeFormSetInfo(zpError& rError, const zpString& name);
    uint32_t GetStoredFormSetRecordWord(zpError& rError, const zpString& name);

    // --- store and load (ccEntStor.cpp) ---
    // Attaches a stream the entity takes over (deleted on detaching, or at
    // once when a compressed stream is expanded into the entity's own copy).
    // On failure the stream is deleted and nothing is attached.
    void AttachOwnedStream(zpError& rError, zosStream* stream);
    // The directory of another stream, deleted form sets hidden.
    void ReadFormSetInfoListFromStream(zpError& rError, zosStream& stream, zccFormSetInfoList& list);
    // The directory of a stream; without includeDeleted the form sets of the
    // deleted-form-set list are left out.
    void ReadFormSetInfoListFrom(zpError& rError, zosStream& stream, zccFormSetInfoList& list, bool includeDeleted);
    // Loads every stored form set (only null) or the one of the directory
    // record; the first one added, null when none or on error (what the
    // call added is deleted again then). purpose bit 0: quiet.
    zccFormSetBase* LoadFormSets(zpError& rError, zccFormSetInfo* only, zpArrayList* errorList, uint16_t valueMode,
                                 uint16_t loadShared, uint32_t purpose);
    // The same from another entity stream than the open one (read as it is, never expanded).
    zccFormSetBase* LoadFormSetsFrom(zpError& rError, zosStream& stream, zccFormSetInfo* only, zpArrayList* errorList,
                                     uint16_t valueMode, uint16_t loadShared, uint32_t purpose);
    // The entity-level persistent objects of the open stream.
    void LoadPersistentObjects(zpError& rError, zpArrayList* errorList);
    // Writes the entity stream to out (a positionable stream). Form sets that
    // were never loaded are copied from the open stream. commit 1: a real
    // save, the change flags are cleared. The deleted-form-set list is kept
    // (keepDeletedList is accepted for callers): the old stream stays
    // attached, and it still holds the deleted form sets.
    void Store(zpError& rError, zosStream& out, zccFormSetBase* only, uint16_t commit, uint16_t saveShared,
               zpArrayList* copyErrors, zccStoreContext* context, uint16_t keepDeletedList);

    // --- data files ---
    // Opens a data file (compressed or plain) as the open stream; the entity
    // holds the file's content in memory, so the file is not kept open. It
    // remembers the file's stamp, and removes the temporaries a killed save
    // left beside it.
    void AttachFile(zpError& rError, const zosPath& path);
    // Stores the entity, compressed, through a temporary file beside the
    // target that replaces it only once it is complete; any failure keeps the
    // old file. A committing save then reads on from what it wrote. A file
    // another save holds is refused (107, sharing violation), and so is a
    // file this entity read or wrote that changed since (kccErrChangedOnDisk).
    void SaveToFile(zpError& rError, const zosPath& path, zccFormSetBase* only = nullptr,
                    zccStoreContext* context = nullptr, uint16_t commit = 1);

    // --- the shared-data file (ccShData.cpp) ---
    // Fills the shared forms of the form set with that id from the file.
    void LoadSharedData(zpError& rError, const zpString& formSetID, zpArrayList* errorList);
    void LoadSharedData(zpError& rError, zccProcessStream& shared, const zpString& formSetID,
                        zpArrayList* errorList);
    // Writes the file anew with the form set's shared forms; every failure is returned, the old file kept.
    void SaveSharedData(zpError& rError, zccFormSetBase* formSet, zpArrayList* copyErrors);
    // The shared-data stream without its closing bytes; other form sets' sections come from old.
    void StoreSharedData(zpError& rError, zosStream& out, zccProcessStream& old, zccFormSetBase* formSet,
                         zpArrayList* copyErrors);

    // --- identity ---
    std::string GetName() const { return mName; }
    std::string GetUUIDText() const { return mUUIDText; }
    // Made new for each entity object, never stored.
    std::string GetRuntimeUUIDText() const { return mName; }
    // Error 606 (and an empty UUID text) when the text is no UUID.
    void SetUUIDFromText(zpError& rError, const std::string& text);

    // --- persistent objects (owned) ---
    zpMoveableArrayList& GetPersistentObjectList() noexcept { return mPersistentObjects; }
    zpBase* FindPersistentObject(uint16_t classId) const;

    // --- events ---
    void AddEventReceiver(zpError& rError, uint16_t eventType, zccEventTargetBase* receiver);
    void RemoveEventReceiver(zpError& rError, uint16_t eventType, zccEventTargetBase* receiver);
    void DispatchEvent(zpError& rError, zccEvent& event);
    zccEventDispatcher& GetDispatcher() noexcept { return mDispatcher; }

    zccEntityList* GetEntityList() const noexcept { return mEntityList; }
    zctFormSetList* GetFormSetTemplateList() const;
    const zosPath* GetSharedDataPath() const noexcept { return mSharedDataPath; }
    void GetTemplateString13(zpString& out) const;

    // --- the data-relevancy fixup queue ---
    void AddDataRelevancyFixup(const std::string& text) { mFixups.push_back(text); }
    std::list<std::string>::const_iterator GetDataRelevancyFixupsBegin() const { return mFixups.begin(); }
    std::list<std::string>::const_iterator GetDataRelevancyFixupsEnd() const { return mFixups.end(); }
    void ClearDataRelevancyFixups() { mFixups.clear(); }

    static FormSetFactory SetFormSetFactory(FormSetFactory factory);

    // The process-wide shared-data observer (not owned); Set returns the previous one.
    static zccSharedDataObserver* SetSharedDataObserver(zccSharedDataObserver* observer);
    static zccSharedDataObserver* GetSharedDataObserver();
    static bool HasSharedDataObserver() { return GetSharedDataObserver() != nullptr; }

    // A new random (version 4) UUID in its 36-character lower-case text; empty
    // when the random source fails.
    static std::string MakeRandomUUIDText();
    // The canonical text of a UUID written in one of the usual forms; false when it is none.
    static bool NormaliseUUIDText(const std::string& text, std::string& out, std::string& message);

private:
    void StoreHeaderAndFormSets(zpError& rError, zosStream& out, zccFormSetBase* only, uint16_t commit,
                                zpArrayList* copyErrors, zccStoreContext* context);
    void StoreFormSets(zpError& rError, zosStream& out, zccFormSetBase* only, uint16_t commit,
                       zpArrayList* copyErrors, zccStoreContext* context);
    void CopyFormSetSections(zpError& rError, const zccFormSetInfoList& records, zosStream& out,
                             zccStreamMap& outTable, zosStream& old, uint32_t mode, zpArrayList* copyErrors,
                             zccStoreContext* context);
    void StorePersistentObjects(zpError& rError, zosStream& out, zccStoreContext* context);
    void LoadListedFormSets(zpError& rError, zccProcessStream& in, uint16_t section, zccLoadContext& lc);
    // No form set in memory has unsaved changes of its own.
    bool AllFormSetsSaved() const;

    zccEntityList* mEntityList;
    // The data file this entity last read or wrote, and its stamp then.
    std::string mDiskPath;
    fvplatform::FileStamp mDiskStamp;
    zosPath* mSharedDataPath = nullptr;
    zccEventDispatcher mDispatcher;
    zccFormSetBase* mCurrentFormSet = nullptr;
    zpMoveableArrayList mPersistentObjects;
    std::string mName;
    std::string mUUIDText;
    std::list<std::string> mFixups;
    bool mRegistered = false;
    bool mCalculable = true;
};

class zccEntityList : public zpBase {
public:
    // Creates and loads the template list (214 is a warning: the list is
    // complete and the code is given back at the end); the path passes into
    // the list's ownership.
    zccEntityList(zpError& rError, const zpString& pattern, const std::vector<zosPath>& directories,
                  uint8_t rescan, const zosPath& cacheFolder, zosPath* sharedDataPath, uint8_t preloadAll);
    zccEntityList(zpError& rError, const zpString& pattern, const std::vector<zosPath>& directories,
                  uint8_t rescan, const zosPath& cacheFolder, zosPath* sharedDataPath, uint8_t preloadAll,
                  CTStartupCallback& callback);
    // Over a template list made elsewhere (or none); both pass into the list's ownership.
    zccEntityList(zpError& rError, zctFormSetList* templates, zosPath* sharedDataPath);
    ~zccEntityList() override;
    zccEntityList(const zccEntityList&) = delete;
    zccEntityList& operator=(const zccEntityList&) = delete;

    zctFormSetList* GetFormSetTemplateList() const noexcept { return mTemplates; }
    uint16_t GetEntityCount() const noexcept { return mEntities.GetCount(); }
    zccEntity* GetEntityAt(const zpError& rError, uint16_t index) const;
    zccEntity* FindEntityByName(const std::string& name) const;
    zccEntity* GetCurrentEntity() const noexcept { return mCurrentEntity; }
    void SetCurrentEntity(zccEntity* entity) noexcept { mCurrentEntity = entity; }

    void AddEntity(zpError& rError, zccEntity* entity);
    void RemoveEntity(zpError& rError, zccEntity* entity);
    void BeginBusy(zpError& rError);
    void EndBusy(zpError& rError);
    uint16_t GetBusyCount() const noexcept { return mBusy; }

    const zosPath* GetSharedDataPath() const noexcept { return mSharedDataPath; }
    // Takes the path over whatever rError holds; 557 when shared forms need a
    // file that cannot be had. An existing file is never truncated.
    void SetSharedDataPath(zpError& rError, zosPath* path, uint16_t createIfMissing);

    // Registers the process-wide default value string table once.
    static zpError EnsureValueStringBuffer();

    void* GetValueHandler() const noexcept { return mValueHandler; }
    void SetValueHandler(void* handler) noexcept { mValueHandler = handler; }

    void AddEventReceiver(zpError& rError, uint16_t eventType, zccEventTargetBase* receiver);
    void RemoveEventReceiver(zpError& rError, uint16_t eventType, zccEventTargetBase* receiver);
    void DispatchEvent(zpError& rError, zccEvent& event);
    zccEventDispatcher& GetDispatcher() noexcept { return mDispatcher; }

    // Reads the form sets of another stream through a temporary entity.
    void ScanStream(zpError& rError, zosStream& stream, const zpString* sourceName, const uint16_t* classIdFilter,
                    zpArrayList* collectList, uint32_t purpose, zpArrayList* errorList);
    void ScanStreamForFormSet(zpError& rError, zosStream& stream, const zpString* sourceName,
                              const uint16_t* classIdFilter, zpArrayList* collectList, zpArrayList* errorList);
    void ScanStreamForFormObjects(zpError& rError, zosStream& stream, const zpString* sourceName,
                                  const uint16_t* classIdFilter, zpArrayList* collectList, zpArrayList* errorList);
    void ScanStreamForFieldObjects(zpError& rError, zosStream& stream, const zpString* sourceName,
                                   const uint16_t* classIdFilter, zpArrayList* collectList, zpArrayList* errorList);
    void ScanStreamForRecordObjects(zpError& rError, zosStream& stream, const zpString* sourceName,
                                    const uint16_t* classIdFilter, zpArrayList* collectList,
                                    zpArrayList* errorList);

private:
    void CreateTemplates(zpError& rError, const zpString& pattern, const std::vector<zosPath>& directories,
                         uint8_t rescan, const zosPath& cacheFolder, zosPath* sharedDataPath, uint8_t preloadAll,
                         CTStartupCallback& callback);

    zctFormSetList* mTemplates;
    zpMoveableArrayList mEntities;
    zccEntity* mCurrentEntity = nullptr;
    uint16_t mBusy = 0;
    zosPath* mSharedDataPath = nullptr;
    void* mValueHandler = nullptr;
    zccEventDispatcher mDispatcher;
};

// Owns an entity for a scope and restores the list's current entity after it.
class zccAutoEntityHelper {
public:
    zccAutoEntityHelper() = default;
    zccAutoEntityHelper(zccEntity* entity, uint16_t keepStream);
    virtual ~zccAutoEntityHelper();
    zccAutoEntityHelper(const zccAutoEntityHelper&) = delete;
    zccAutoEntityHelper& operator=(const zccAutoEntityHelper&) = delete;

    zccEntity* GetEntity() const noexcept { return mEntity; }
    // Attaches the stream and loads every stored form set not yet in memory,
    // then the entity's persistent objects (their failure is ignored).
    void AttachStream(zpError& rError, zosStream* stream, uint16_t valueMode);

private:
    zccEntity* mEntity = nullptr;
    uint16_t mKeepStream = 0;
    zccEntity* mPreviousEntity = nullptr;
};

// Loads an entity from an encrypted data file.
class zccEncryptedDataLoader {
public:
    zccEncryptedDataLoader() = default;
    virtual ~zccEncryptedDataLoader();
    zccEncryptedDataLoader(const zccEncryptedDataLoader&) = delete;
    zccEncryptedDataLoader& operator=(const zccEncryptedDataLoader&) = delete;

    virtual void Begin(zpError& rError, zosEncryptionCredentials* credentials) = 0;
    virtual void Load(zpError& rError, zosEncryptionCredentials* credentials) = 0;
};

class zccEncryptedDataFileLoader : public zccEncryptedDataLoader {
public:
    // The entity is not owned.
    zccEncryptedDataFileLoader(zpError& rError, zccEntity* entity, const zpString& fileName);
    ~zccEncryptedDataFileLoader() override;

    // Reads the file's credentials block.
    void Begin(zpError& rError, zosEncryptionCredentials* credentials) override;
    // Decrypts the whole file and attaches its content to the entity (which owns it then).
    void Load(zpError& rError, zosEncryptionCredentials* credentials) override;

private:
    zccEntity* mEntity;
    zosEncryptedIFileBuffer* mBuffer = nullptr;
};

// Saves an entity into an encrypted data file under the given credentials.
class zccEncryptedDataFileSaver {
public:
    // Neither is owned; the entity must outlive the saver.
    zccEncryptedDataFileSaver(zccEntity* entity, const zpString& fileName) : mEntity(entity), mFileName(fileName) {}

    // A full committed save with the shared data; keepDeletedList passes on.
    zpError Save(zosEncryptionCredentials* credentials, uint16_t keepDeletedList);
    // The store options of zccEntity::Store passed through as given.
    zpError Save(zosEncryptionCredentials* credentials, zccFormSetBase* only, uint16_t commit, uint16_t saveShared,
                 zpArrayList* copyErrors, zccStoreContext* context, uint16_t keepDeletedList);

private:
    zccEntity* mEntity;
    zpString mFileName;
};
