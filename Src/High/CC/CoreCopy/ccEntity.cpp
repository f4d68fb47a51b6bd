// zccEntity's making, form sets and checksums, and zccEntityList's entities, templates and busy count.

#include "Src/High/CC/CoreCopy/ccEntity.h"

#include <cstdio>
#include <new>
#include <stdexcept>

#include <boost/uuid/string_generator.hpp>
#include <boost/uuid/uuid.hpp>
#include <boost/uuid/uuid_io.hpp>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Random.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccPUUID.h"
#include "Src/High/CC/CoreCopy/ccShData.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/High/CC/CoreIO/ccFSBase.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Src/High/CC/CoreIO/ccStrMap.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/FE/FormEng/feShared.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/OSFS/osFStream.h"
#include "Src/Low/P/OSFS/osFile.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/OSFS/osStream.h"

// Makes entities, looks up their form sets and templates, reads stream directories, and runs the
// list that owns the entities and the template list. Each entity registers with its list while it
// is built and removes itself while it is destroyed; it reaches templates through the list, so the
// list must outlive it. Errors travel in an rError argument: most steps do nothing once it is set,
// and cleanup code passes a fresh one. Directory reads and scans follow one path: header, byte
// order, section map, then a seek to each section. The form set maker and the shared-data observer
// are globals shared by all entities.
static const char kThisFile[] = "Src/High/CC/CoreCopy/ccEntity";

namespace {

// FindFormSetByUUIDText asks only form sets of this class for their UUID text and passes over the
// others.
constexpr uint16_t kValueFormSetClassID = 317;
// Both readers of the section map, ReadStreamDirectory and ScanStream, must build it with this
// same marker.
constexpr uint8_t kFormSetTableMarker = 199;

// A value form set unless a caller installs another maker.
zccEntity::FormSetFactory gFormSetFactory = &zccValueFormSet::CreateForReading;
// Not owned: nothing here deletes it, so whoever installs an observer must replace it before
// destroying it.
zccSharedDataObserver* gSharedDataObserver = nullptr;

// The line is a parameter because __LINE__ must be expanded at the call; inside this function it
// would name the same line for every error.
zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    return zpCodedError(code, kThisFile, line, text);
}

// The cast is unchecked, so an entity's form set list may hold nothing but zccFormSetBase objects.
zccFormSetBase* AsFormSet(zpBase* p)
{
    return static_cast<zccFormSetBase*>(p);
}

} // namespace

// ---------------------------------------------------------------- entity

zccEntity::zccEntity(zpError& rError, zccEntityList* list, const std::string* uuidText)
    : mEntityList(list), mDispatcher(rError, list != nullptr ? &list->GetDispatcher() : nullptr,
                                     zccEventDispatcher::kLevelEntity),
      mPersistentObjects(2, 2)
{
    // An early return still leaves a constructed object whose destructor will run. The destructor
    // therefore relies on mRegistered to tell whether the list knows this entity.
    if (rError.IsError())
        return;
    // The name is random even when the caller supplies a UUID; only without uuidText do name and
    // UUID text start out equal.
    mName = MakeRandomUUIDText();
    if (mName.empty()) {
        rError = Coded(3, __LINE__, "no random source for the entity's name");
        return;
    }
    if (uuidText != nullptr) {
        SetUUIDFromText(rError, *uuidText);
        if (rError.IsError())
            return;
    } else {
        mUUIDText = mName;
    }
    // The carrier of the UUID text attaches itself to the list; an entity
    // without it is never registered.
    zccPersisUUID* carrier = new (std::nothrow) zccPersisUUID(rError, this);
    // A failure inside the carrier's constructor is already in rError, so the memory error is set
    // only when nothing else went wrong.
    if (carrier == nullptr && rError.IsOK())
        rError = Coded(3, __LINE__, "no memory for the entity's UUID object");
    if (rError.IsError()) {
        delete carrier;
        return;
    }
    // The entity takes its own copy, which stays valid when the list later replaces or deletes its
    // path.
    if (list != nullptr && list->GetSharedDataPath() != nullptr) {
        mSharedDataPath = new (std::nothrow) zosPath(*list->GetSharedDataPath());
        if (mSharedDataPath == nullptr) {
            rError = Coded(3, __LINE__, "no memory for the shared-data path");
            return;
        }
    }
    if (list != nullptr) {
        list->AddEntity(rError, this);
        if (rError.IsError())
            return;
        // Set only after AddEntity succeeded, so that the destructor does not ask the list to
        // remove an entity it does not hold.
        mRegistered = true;
    }
    // Sent last, when receivers can already find the entity in its list. An error from a receiver
    // ends up in rError, but the entity stays registered until it is deleted.
    zccNewEntityEvent event(nullptr, this);
    DispatchEvent(rError, event);
}

// The order matters: the closing mark comes first, then receivers hear of the deletion while the
// entity is still listed and has its form sets, then it leaves the list, and only then does its
// content go. A registered entity must live on the heap, since the list deletes those still
// registered when it goes.
zccEntity::~zccEntity()
{
    SetClosing();
    {
        zccDeleteEntityEvent event(nullptr, this);
        zpError ignored(0);
        DispatchEvent(ignored, event);
    }
    if (mEntityList != nullptr && mRegistered) {
        // A fresh error, because RemoveEntity does nothing when it is handed one that is already
        // set.
        zpError ignored(0);
        mEntityList->RemoveEntity(ignored, this);
    }
    // The form sets go while this is still an entity: their destructors ask it things.
    while (GetFormSetCount() != 0) {
        zccFormSetBase* formSet = GetFormSetAt(static_cast<uint16_t>(GetFormSetCount() - 1));
        const uint16_t before = GetFormSetCount();
        delete formSet;
        // A form set normally leaves the list in its own destructor. If the count did not drop,
        // the entry is taken out here; otherwise the loop would meet the same pointer again.
        if (GetFormSetCount() == before)
            RemoveFormSet(formSet);
    }
    mPersistentObjects.DeleteAll();
    delete mSharedDataPath;
    mSharedDataPath = nullptr;
    mFixups.clear();
    mName.clear();
    mUUIDText.clear();
    mCurrentFormSet = nullptr;
}

zccSharedDataObserver::~zccSharedDataObserver() = default;

// Returns the observer it replaces so that a caller can put it back afterwards. The setting holds
// for all entities, not for one.
zccSharedDataObserver* zccEntity::SetSharedDataObserver(zccSharedDataObserver* observer)
{
    zccSharedDataObserver* previous = gSharedDataObserver;
    gSharedDataObserver = observer;
    return previous;
}

zccSharedDataObserver* zccEntity::GetSharedDataObserver()
{
    return gSharedDataObserver;
}

// Takes effect for all entities at the next CreateFormSet. Null is allowed and brings back the
// value form set maker.
zccEntity::FormSetFactory zccEntity::SetFormSetFactory(FormSetFactory factory)
{
    FormSetFactory previous = gFormSetFactory;
    gFormSetFactory = factory;
    return previous;
}

zccFormSetBase* zccEntity::CreateFormSet(zpError& rError)
{
    if (rError.IsError())
        return nullptr;
    return (gFormSetFactory != nullptr ? gFormSetFactory : &zccValueFormSet::CreateForReading)(rError, this);
}

// Zero also stands for "no template list", so a caller cannot tell that case from a checksum that
// happens to be zero.
uint32_t zccEntity::GetTemplateListChecksum() const
{
    const zctFormSetList* templates = GetFormSetTemplateList();
    return templates != nullptr ? templates->GetTotalCheckSum() : 0;
}

// Gives zero both without a template list and for an ID that no template has.
uint32_t zccEntity::GetTemplateChecksum(const zpString& formSetID) const
{
    const zctFormSetList* templates = GetFormSetTemplateList();
    const zctFormSet* formSet = templates != nullptr ? templates->FindFormSet(formSetID.GetText()) : nullptr;
    return formSet != nullptr ? formSet->GetCheckSum() : 0;
}

zccFormSetBase* zccEntity::GetFormSetAt(uint16_t index) const
{
    return AsFormSet(GetFormSetList().GetAt(index));
}

// Each output is optional and is cleared first, so a caller gets null or zero for whatever cannot
// be determined.
void zccEntity::GetCurrentPosition(zccFormSetBase** formSet, zccFormBase** form, uint16_t* field,
                                   uint16_t* row) const
{
    if (formSet != nullptr)
        *formSet = nullptr;
    if (form != nullptr)
        *form = nullptr;
    if (field != nullptr)
        *field = 0;
    if (row != nullptr)
        *row = 0;
    if (mCurrentFormSet == nullptr)
        return;
    if (formSet != nullptr)
        *formSet = mCurrentFormSet;
    // Only a zccFormSet can be asked for its form, field and row; for another kind the caller gets
    // the form set alone.
    const auto* bound = dynamic_cast<const zccFormSet*>(mCurrentFormSet);
    if (bound == nullptr)
        return;
    // A form set without a current form leaves the rest at zero.
    zpError error(0);
    zccForm* current = nullptr;
    bound->GetCurrentPosition(error, &current, field, row);
    if (form != nullptr)
        *form = current;
}

// Searches in list order, so with duplicate IDs the earliest form set wins.
zccFormSetBase* zccEntity::FindFormSetByID(const zpString& id) const
{
    for (uint16_t i = 0; i < GetFormSetCount(); ++i) {
        zccFormSetBase* formSet = GetFormSetAt(i);
        if (formSet != nullptr && formSet->GetFormSetID() == id)
            return formSet;
    }
    return nullptr;
}

// Goes by ID and not by template pointer; null comes back when the entity holds no form set for
// that template.
zccFormSetBase* zccEntity::FindFormSetByTemplate(zctFormSet* formSetTemplate) const
{
    if (formSetTemplate == nullptr)
        return nullptr;
    zpString id;
    formSetTemplate->GetIDString(id);
    return FindFormSetByID(id);
}

// The argument is compared as it stands. Text from outside should pass through NormaliseUUIDText
// first, or a different spelling of the same UUID may not match.
zccFormSetBase* zccEntity::FindFormSetByUUIDText(const std::string& uuidText) const
{
    for (uint16_t i = 0; i < GetFormSetCount(); ++i) {
        zccFormSetBase* formSet = GetFormSetAt(i);
        if (formSet != nullptr && formSet->GetClassID() == kValueFormSetClassID &&
            formSet->GetUUIDText() == uuidText)
            return formSet;
    }
    return nullptr;
}

// Works in two steps: the name, compared without regard to case, selects a template, and that
// template's ID selects the entity's form set. The first template that matches decides, so the
// result is null if the entity has no form set for it, even when a later template bears the same
// name.
zccFormSetBase* zccEntity::FindFormSetByQknName(const char* qknName) const
{
    const zctFormSetList* templates = GetFormSetTemplateList();
    if (templates == nullptr || qknName == nullptr)
        return nullptr;
    for (zctFormSet* formSet : templates->GetFormSets()) {
        if (formSet == nullptr)
            continue;
        zpString name;
        try {
            formSet->GetQknFormSetName(name);
        } catch (const zpExceptionBase&) {
            // A template whose name cannot be read is passed over, so it does not stop the search
            // among the rest.
            continue;
        }
        if (name.CompareNoCase(qknName) == 0) {
            zpString id;
            formSet->GetIDString(id);
            return FindFormSetByID(id);
        }
    }
    return nullptr;
}

// Fills the list with one record per stored form set and leaves the stream where it was. The
// entity may be null; records then carry no link to a form set in memory.
void zccEntity::ReadStreamDirectory(zpError& rError, zccEntity* entity, zosStream& stream,
                                    zccFormSetInfoList& list)
{
    if (rError.IsError())
        return;
    const uint32_t remembered = stream.GetPosition();
    rError = stream.SetPosition(0);
    zccProcessStream in;
    if (rError.IsOK())
        in.AttachStream(rError, stream);
    zccEntityHeader header;
    header.Read(rError, in);
    // Must follow the header read, since the header tells the byte order, and precede the map
    // read, which already depends on it. A header of kind 0 is read unswapped whatever its order
    // says.
    if (rError.IsOK())
        in.SetSwapping(!header.IsNativeByteOrder() && header.GetKind() != 0);
    zccStreamMap map(kFormSetTableMarker);
    map.Read(rError, in);
    // The last slot is not a section: a capacity of 5 reads sections 0 to 3. Adding to i instead
    // of subtracting from the capacity keeps 0 and 1 harmless, as both give no round at all.
    for (int i = 0; rError.IsOK() && i + 1 < static_cast<int>(map.GetCapacity()); ++i) {
        map.SeekToSection(rError, stream, static_cast<uint16_t>(i));
        if (rError.IsError())
            break;
        zccFormSetInfo* info = new (std::nothrow) zccFormSetInfo();
        if (info == nullptr) {
            rError = Coded(3, __LINE__, "no memory for a directory record");
            break;
        }
        zccFormSetBase::ReadInfo(rError, entity, in, *info);
        if (rError.IsOK()) {
            // The ID is the section's index in the map, not a value taken from the record.
            info->SetId(static_cast<int16_t>(i));
            if (entity != nullptr)
                info->SetFormSet(entity->FindFormSetByID(info->GetName()));
            list.Add(rError, info);
        }
        // The list owns a record only once Add has succeeded; up to then it has to be freed here.
        if (rError.IsError())
            delete info;
    }
    // The position is put back after a failure too, and an error from doing so is reported only if
    // it hides no earlier one.
    zpError back = stream.SetPosition(remembered);
    if (rError.IsOK())
        rError = back;
}

void zccEntity::ReadFormSetInfoList(zpError& rError, zccFormSetInfoList& list)
{
    if (rError.IsError())
        return;
    // The separate code lets BuildFormSetInfoList tell an entity without a stream from one whose
    // stream cannot be read.
    if (GetStream() == nullptr) {
        rError = Coded(kccErrNoOpenStream, __LINE__, "the entity has no open stream");
        return;
    }
    ReadFormSetInfoListFromStream(rError, *GetStream(), list);
}

// Merges two sources: records stored in the stream first, then form sets that exist only in
// memory. Those get records without a section ID.
void zccEntity::BuildFormSetInfoList(zpError& rError, zccFormSetInfoList& list)
{
    if (rError.IsError())
        return;
    ReadFormSetInfoList(rError, list);
    // An entity without an open stream simply has no stored records, so this one error is dropped
    // and the form sets in memory still get listed.
    if (rError.GetCode() == kccErrNoOpenStream)
        rError = zpError(0);
    if (rError.IsError())
        return;
    for (uint16_t i = 0; i < GetFormSetCount(); ++i) {
        zccFormSetBase* formSet = GetFormSetAt(i);
        // A stored record takes precedence over the form set in memory with the same ID, which
        // also keeps names from being listed twice.
        if (formSet == nullptr || list.FindByName(formSet->GetFormSetID()) != nullptr)
            continue;
        zccFormSetInfo* info = new (std::nothrow) zccFormSetInfo();
        if (info == nullptr) {
            rError = Coded(3, __LINE__, "no memory for a directory record");
            return;
        }
        info->SetName(formSet->GetFormSetID());
        info->SetFormSet(formSet);
        const zctFormSetList* templates = GetFormSetTemplateList();
        const zctFormSet* formSetTemplate =
            templates != nullptr ? templates->FindFormSet(formSet->GetFormSetID().GetText()) : nullptr;
        if (formSetTemplate != nullptr) {
            // Three template flags become separate kind bits: flags of 0x50000 give bit 0 = 1, bit
            // 1 = 0 and bit 3 = 1. Without a template the record keeps its initial bits.
            const uint32_t flags = formSetTemplate->GetFlags();
            info->SetKindBit0((flags & 0x10000) != 0 ? 1 : 0);
            info->SetKindBit1((flags & 0x20000) != 0 ? 1 : 0);
            info->SetKindBit3((flags & 0x40000) != 0 ? 1 : 0);
        }
        list.Add(rError, info);
        if (rError.IsError()) {
            delete info;
            return;
        }
    }
}

// The caller owns the returned record. Null with rError still OK means that no form set has this
// name.
zccFormSetInfo* zccEntity::TakeFormSetInfo(zpError& rError, const zpString& name)
{
    zccFormSetInfoList list;
    BuildFormSetInfoList(rError, list);
    if (rError.IsError())
        return nullptr;
    zccFormSetInfo* info = list.FindByName(name);
    // Detached before the local list is destroyed at return, which would otherwise take the record
    // with it.
    if (info != nullptr)
        list.Take(info);
    return info;
}

// Looks only at stored records, unlike TakeFormSetInfo, so an entity without a stream gives an
// error here. Zero with rError OK can mean an unknown name.
uint32_t zccEntity::GetStoredFormSetRecordWord(zpError& rError, const zpString& name)
{
    zccFormSetInfoList list;
    ReadFormSetInfoList(rError, list);
    if (rError.IsError())
        return 0;
    zccFormSetInfo* info = list.FindByName(name);
    return info != nullptr ? info->GetRecordWord() : 0;
}

// An empty string means that no random bytes were available; callers must test for it, as the
// constructor does.
std::string zccEntity::MakeRandomUUIDText()
{
    uint8_t id[16];
    if (!fvplatform::GetRandomIdentifierBytes(id, sizeof id))
        return std::string();
    // These two bytes mark a random (version 4) UUID while keeping the other random bits: 0xAB in
    // byte 6 becomes 0x4B, and 0xFF in byte 8 becomes 0xBF.
    id[6] = static_cast<uint8_t>((id[6] & 0x0F) | 0x40);
    id[8] = static_cast<uint8_t>((id[8] & 0x3F) | 0x80);
    // The parser's own form, written at once (every loaded form makes one): lowercase
    // digits, a dash after the 4th, 6th, 8th and 10th byte.
    static const char kHex[] = "0123456789abcdef";
    // Starts as 36 dashes, 32 of which the loop overwrites with digits. At a group boundary it
    // just steps over one character and leaves the dash standing.
    std::string text(36, '-');
    size_t at = 0;
    for (size_t i = 0; i < sizeof id; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            ++at;
        text[at++] = kHex[id[i] >> 4];
        text[at++] = kHex[id[i] & 15];
    }
    return text;
}

// Parsing and printing again turns the spellings the parser accepts, such as uppercase digits or
// braces, into one lowercase form with dashes. The parser reports bad text by throwing, which
// becomes false, an empty out and the reason in message.
bool zccEntity::NormaliseUUIDText(const std::string& text, std::string& out, std::string& message)
{
    try {
        boost::uuids::string_generator parse;
        boost::uuids::uuid id = parse(text);
        out = boost::uuids::to_string(id);
        return true;
    } catch (const std::exception& e) {
        message = e.what();
        out.clear();
        return false;
    }
}

void zccEntity::SetUUIDFromText(zpError& rError, const std::string& text)
{
    if (rError.IsError())
        return;
    std::string canonical;
    std::string message;
    if (!NormaliseUUIDText(text, canonical, message)) {
        // Bad text does not leave the former UUID in place: the entity has none until a valid one
        // is set.
        mUUIDText.clear();
        rError = zpError(kccErrBadUUID);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, message.c_str()));
        return;
    }
    mUUIDText = canonical;
}

zpBase* zccEntity::FindPersistentObject(uint16_t classId) const
{
    for (uint16_t i = 0; i < mPersistentObjects.GetCount(); ++i) {
        zpBase* object = mPersistentObjects.GetAt(i);
        if (object != nullptr && object->GetClassID() == classId)
            return object;
    }
    return nullptr;
}

void zccEntity::AddEventReceiver(zpError& rError, uint16_t eventType, zccEventTargetBase* receiver)
{
    if (rError.IsOK())
        rError = mDispatcher.AddReceiver(receiver, eventType);
}

void zccEntity::RemoveEventReceiver(zpError& rError, uint16_t eventType, zccEventTargetBase* receiver)
{
    if (rError.IsOK())
        rError = mDispatcher.RemoveReceiver(receiver, eventType);
}

// Does nothing if rError is already set, which is why the destructor passes a fresh error to get
// its event out.
void zccEntity::DispatchEvent(zpError& rError, zccEvent& event)
{
    if (rError.IsOK())
        rError = mDispatcher.Dispatch(event);
}

zctFormSetList* zccEntity::GetFormSetTemplateList() const
{
    return mEntityList != nullptr ? mEntityList->GetFormSetTemplateList() : nullptr;
}

// Takes the template of the entity's first form set, or the first template of the list if there is
// no such form set. When the first form set's ID has no template, the result stays empty and the
// list's first template is not tried.
void zccEntity::GetTemplateString13(zpString& out) const
{
    out.Clear();
    zctFormSetList* templates = GetFormSetTemplateList();
    if (templates == nullptr)
        return;
    zctFormSet* formSetTemplate = nullptr;
    zccFormSetBase* first = GetFormSetAt(0);
    if (first != nullptr)
        formSetTemplate = templates->FindFormSet(first->GetFormSetID().GetText());
    else if (!templates->GetFormSets().empty())
        formSetTemplate = templates->GetFormSets().front();
    if (formSetTemplate == nullptr)
        return;
    try {
        formSetTemplate->GetString13(out);
    } catch (const zpExceptionBase&) {
        out.Clear();
    }
}

// ---------------------------------------------------------------- entity list

zccEntityList::zccEntityList(zpError& rError, zctFormSetList* templates, zosPath* sharedDataPath)
    : mTemplates(templates), mEntities(4, 4), mDispatcher(rError, nullptr, zccEventDispatcher::kLevelEntityList)
{
    // Takes ownership of the path and, where the templates have shared forms, creates the file if
    // it is missing.
    SetSharedDataPath(rError, sharedDataPath, 1);
}

zccEntityList::zccEntityList(zpError& rError, const zpString& pattern, const std::vector<zosPath>& directories,
                             uint8_t rescan, const zosPath& cacheFolder, zosPath* sharedDataPath,
                             uint8_t preloadAll)
    : mTemplates(nullptr), mEntities(4, 4), mDispatcher(rError, nullptr, zccEventDispatcher::kLevelEntityList)
{
    // Stands in for the caller's callback, so both constructors run the same CreateTemplates.
    NoOpCTStartupCallback quiet;
    CreateTemplates(rError, pattern, directories, rescan, cacheFolder, sharedDataPath, preloadAll, quiet);
}

zccEntityList::zccEntityList(zpError& rError, const zpString& pattern, const std::vector<zosPath>& directories,
                             uint8_t rescan, const zosPath& cacheFolder, zosPath* sharedDataPath,
                             uint8_t preloadAll, CTStartupCallback& callback)
    : mTemplates(nullptr), mEntities(4, 4), mDispatcher(rError, nullptr, zccEventDispatcher::kLevelEntityList)
{
    CreateTemplates(rError, pattern, directories, rescan, cacheFolder, sharedDataPath, preloadAll, callback);
}

// Owns sharedDataPath from the call on, whether it succeeds or fails; the caller must not delete
// it in either case.
void zccEntityList::CreateTemplates(zpError& rError, const zpString& pattern, const std::vector<zosPath>& directories,
                                    uint8_t rescan, const zosPath& cacheFolder, zosPath* sharedDataPath,
                                    uint8_t preloadAll, CTStartupCallback& callback)
{
    if (rError.IsError()) {
        delete mSharedDataPath;
        mSharedDataPath = sharedDataPath;
        return;
    }
    mTemplates = zctCreateFormSetList(rError, pattern, directories, rescan, cacheFolder, callback, preloadAll);
    if (mTemplates == nullptr && rError.IsOK())
        rError = Coded(3, __LINE__, "no memory for the template list");
    // 214 (no template files) is a warning: the list is complete.
    zpError warning(0);
    // Set aside because SetSharedDataPath stops at a set error and would skip its file check. The
    // warning is handed back only if that check passes, so a caller receiving 214 holds a usable
    // list.
    if (rError.GetCode() == 214) {
        warning = rError;
        rError = zpError(0);
    }
    if (rError.IsError()) {
        // The path is still taken over, unchecked.
        delete mSharedDataPath;
        mSharedDataPath = sharedDataPath;
        return;
    }
    SetSharedDataPath(rError, sharedDataPath, 1);
    if (rError.IsOK() && warning.IsError())
        rError = warning;
}

// Registers a table only while the default table number still equals kDefaultTable; with another
// number it reports success and changes nothing.
zpError zccEntityList::EnsureValueStringBuffer()
{
    if (zccValue::GetDefaultTableNumber() != zccValue::kDefaultTable)
        return 0;
    zpError error(0);
    zccValue::RegisterDefaultTable(error);
    return error;
}

// Entities go before the templates, because they and their form sets can still ask the list for
// templates while being destroyed. The list also deletes templates that were passed to its
// constructor.
zccEntityList::~zccEntityList()
{
    delete mSharedDataPath;
    mSharedDataPath = nullptr;
    // Each entity takes itself out of the list while it is deleted.
    while (mEntities.GetCount() != 0) {
        zpBase* entity = mEntities.GetAt(static_cast<uint16_t>(mEntities.GetCount() - 1));
        const uint16_t before = mEntities.GetCount();
        delete entity;
        // Ensures progress for an entity that did not take itself out, such as one whose
        // registration flag was not set.
        if (mEntities.GetCount() == before)
            mEntities.RemoveItem(entity);
    }
    mEntities.FreeStorage();
    if (mTemplates != nullptr)
        zctDestroyFormSetList(mTemplates, 1);
    mTemplates = nullptr;
}

zccEntity* zccEntityList::GetEntityAt(const zpError& rError, uint16_t index) const
{
    if (rError.IsError())
        return nullptr;
    return static_cast<zccEntity*>(mEntities.GetAt(index));
}

// Compares the random name made in the constructor, not the UUID text, which can differ from it.
zccEntity* zccEntityList::FindEntityByName(const std::string& name) const
{
    for (uint16_t i = 0; i < mEntities.GetCount(); ++i) {
        zccEntity* entity = static_cast<zccEntity*>(mEntities.GetAt(i));
        if (entity != nullptr && entity->GetName() == name)
            return entity;
    }
    return nullptr;
}

void zccEntityList::BeginBusy(zpError& rError)
{
    if (rError.IsError())
        return;
    // Stops at 0xFFFF; one more increment would wrap the count to 0 and make a busy list look
    // idle.
    if (mBusy != 0xFFFF)
        ++mBusy;
}

// Ignores rError on purpose of balance: a count raised by BeginBusy has to come down even when the
// work in between failed. It does not go below zero.
void zccEntityList::EndBusy(zpError& rError)
{
    (void)rError;
    if (mBusy != 0)
        --mBusy;
}

void zccEntityList::AddEntity(zpError& rError, zccEntity* entity)
{
    BeginBusy(rError);
    if (rError.IsError())
        return;
    // Append's result replaces rError, and the separate error for EndBusy keeps that result
    // untouched.
    rError = mEntities.Append(entity);
    zpError ignored(0);
    EndBusy(ignored);
}

void zccEntityList::RemoveEntity(zpError& rError, zccEntity* entity)
{
    BeginBusy(rError);
    if (rError.IsError())
        return;
    mEntities.RemoveItem(entity);
    // Without this the list would keep pointing at an entity that is about to be destroyed.
    if (mCurrentEntity == entity)
        mCurrentEntity = nullptr;
    EndBusy(rError);
}

// The list owns the path from here on, even if rError is already set. The old path is deleted
// first, so the argument must not be the object the list already holds.
void zccEntityList::SetSharedDataPath(zpError& rError, zosPath* path, uint16_t createIfMissing)
{
    delete mSharedDataPath;
    mSharedDataPath = path;
    // When no template has shared forms the path is kept but the file is neither opened nor
    // created, and a null path is accepted.
    if (rError.IsError() || !zfeHasSharedForms(mTemplates))
        return;
    if (mSharedDataPath == nullptr) {
        rError = Coded(kccErrSharedPath, __LINE__, "shared forms need a shared-data file");
        return;
    }
    // A save cut short between its moves left the old file as its backup.
    RecoverSharedDataBackup(*mSharedDataPath);
    zpError opened(0);
    {
        // The inner block closes the probe before anything below tries to create the file.
        zosIFStream probe(opened, *mSharedDataPath, zosStream::kBinary | zosStream::kInput, 4);
    }
    // An empty file opens with 146: it exists and is readable.
    if (opened.IsOK() || opened.GetCode() == 146)
        return;
    // Without createIfMissing the open's own error is the result and the path stays.
    if (createIfMissing == 0) {
        rError = opened;
        return;
    }
    zpError result = opened;
    {
        zpError fileError(0);
        zosFile file(fileError, *mSharedDataPath);
        // Only a missing file is made; one that exists but cannot be read is reported as it is.
        if (fileError.IsOK() && !file.Exists()) {
            // It holds every entity's shared forms: a private file.
            zpString text;
            mSharedDataPath->GetFullPath(text);
            // The x makes creation exclusive: if the file has appeared since the check, the open
            // fails instead of emptying it. The new file has no content, so a later probe gets
            // 146, which counts as usable.
            if (FILE* made = fvplatform::CrtOpen(text.GetText(), "wbx")) {
                if (fvplatform::CrtClose(made) == 0)
                    return;
            }
            result = zpError(kccErrSharedPath);
        }
    }
    // The name is saved for the message before the path goes. After this failure the list has no
    // shared-data path, and entities made later get none either.
    zpString name;
    mSharedDataPath->GetFullPath(name);
    delete mSharedDataPath;
    mSharedDataPath = nullptr;
    rError = zpError(kccErrSharedPath);
    rError.AddContext(zpCStringContext(kThisFile, __LINE__, "the shared-data file %s cannot be used",
                                       name.GetText()));
    (void)result;
}

void zccEntityList::AddEventReceiver(zpError& rError, uint16_t eventType, zccEventTargetBase* receiver)
{
    if (rError.IsOK())
        rError = mDispatcher.AddReceiver(receiver, eventType);
}

void zccEntityList::RemoveEventReceiver(zpError& rError, uint16_t eventType, zccEventTargetBase* receiver)
{
    if (rError.IsOK())
        rError = mDispatcher.RemoveReceiver(receiver, eventType);
}

void zccEntityList::DispatchEvent(zpError& rError, zccEvent& event)
{
    if (rError.IsOK())
        rError = mDispatcher.Dispatch(event);
}

// Reads each form set into a temporary entity and throws it away; what remains is what the load
// context gathers in collectList and errorList. The temporary entity registers like any other, so
// receivers see it come and go. The stream is neither rewound first nor put back afterwards; the
// caller must place it at the header.
void zccEntityList::ScanStream(zpError& rError, zosStream& stream, const zpString* sourceName,
                               const uint16_t* classIdFilter, zpArrayList* collectList, uint32_t purpose,
                               zpArrayList* errorList)
{
    if (rError.IsError())
        return;
    zccEntity* entity = new (std::nothrow) zccEntity(rError, this, nullptr);
    if (entity == nullptr) {
        rError = Coded(3, __LINE__, "no memory for the scanning entity");
        return;
    }
    zccProcessStream in;
    if (rError.IsOK())
        in.AttachStream(rError, stream);
    zccEntityHeader header;
    header.Read(rError, in);
    if (rError.IsOK())
        in.SetSwapping(header.GetKind() != 0 && !header.IsNativeByteOrder());
    // Without a filter the context gets class ID 0.
    zccLoadContext lc(&header, 0, errorList, purpose, classIdFilter != nullptr ? *classIdFilter : 0, collectList,
                      sourceName);
    zccStreamMap map(kFormSetTableMarker);
    map.Read(rError, in);
    // The last map entry is not scanned: a count of 4 gives sections 0 to 2. The cast to int makes
    // a count of 0 give -1, and so no rounds, instead of a huge unsigned number.
    const int sections = static_cast<int>(map.GetCount()) - 1;
    for (int i = 0; rError.IsOK() && i < sections; ++i) {
        map.SeekToSection(rError, stream, static_cast<uint16_t>(i));
        zccFormSetBase* formSet = entity->CreateFormSet(rError);
        if (rError.IsOK() && formSet != nullptr)
            formSet->Read(rError, in, 0, lc);
        // Freed in each round, also when the read failed; the first error then ends the loop, and
        // sections after it are not scanned.
        delete formSet;
    }
    delete entity;
}

// This and the three scans below differ only in the purpose they pass to the load context, so a
// change to the scanning itself belongs in ScanStream.
void zccEntityList::ScanStreamForFormSet(zpError& rError, zosStream& stream, const zpString* sourceName,
                                         const uint16_t* classIdFilter, zpArrayList* collectList,
                                         zpArrayList* errorList)
{
    ScanStream(rError, stream, sourceName, classIdFilter, collectList, zccLoadContext::kPurposeFormSet, errorList);
}

void zccEntityList::ScanStreamForFormObjects(zpError& rError, zosStream& stream, const zpString* sourceName,
                                             const uint16_t* classIdFilter, zpArrayList* collectList,
                                             zpArrayList* errorList)
{
    ScanStream(rError, stream, sourceName, classIdFilter, collectList, zccLoadContext::kPurposeFormObjects,
               errorList);
}

void zccEntityList::ScanStreamForFieldObjects(zpError& rError, zosStream& stream, const zpString* sourceName,
                                              const uint16_t* classIdFilter, zpArrayList* collectList,
                                              zpArrayList* errorList)
{
    ScanStream(rError, stream, sourceName, classIdFilter, collectList, zccLoadContext::kPurposeFieldObjects,
               errorList);
}

void zccEntityList::ScanStreamForRecordObjects(zpError& rError, zosStream& stream, const zpString* sourceName,
                                               const uint16_t* classIdFilter, zpArrayList* collectList,
                                               zpArrayList* errorList)
{
    ScanStream(rError, stream, sourceName, classIdFilter, collectList, zccLoadContext::kPurposeRecordObjects,
               errorList);
}

// ---------------------------------------------------------------- scope guard

zccAutoEntityHelper::zccAutoEntityHelper(zccEntity* entity, uint16_t keepStream)
    : mEntity(entity), mKeepStream(keepStream)
{
    // Remembers the list's current entity but does not make the new one current. The guard must
    // therefore be built before the caller switches, or it will restore the wrong entity.
    if (entity != nullptr && entity->GetEntityList() != nullptr)
        mPreviousEntity = entity->GetEntityList()->GetCurrentEntity();
}

// The guard owns the entity and deletes it at the end of the scope, so the caller must not.
zccAutoEntityHelper::~zccAutoEntityHelper()
{
    if (mEntity == nullptr)
        return;
    // Detached in either case, so the entity is destroyed without it. A nonzero mKeepStream leaves
    // the stream alive, and the caller has to hold its own pointer to it.
    zosStream* stream = mEntity->DetachStream();
    if (stream != nullptr && mKeepStream == 0)
        delete stream;
    // Has to come before the delete, since the list is reached through the entity. If the
    // remembered entity is this one, its removal from the list then resets the current entity to
    // null.
    if (mEntity->GetEntityList() != nullptr)
        mEntity->GetEntityList()->SetCurrentEntity(mPreviousEntity);
    delete mEntity;
}
