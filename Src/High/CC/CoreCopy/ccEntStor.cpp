// Entity store and load: the entity stream written to and read from a stream, and data files.
#include <cerrno>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Profile.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccPUUID.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccShData.h"
#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/High/CC/CoreIO/ccFSBase.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Src/High/CC/CoreIO/ccStoreCx.h"
#include "Src/High/CC/CoreIO/ccStrMap.h"
#include "Src/Low/P/OSFS/osError.h"
#include "Src/Low/P/OSFS/osFCmprs.h"
#include "Src/Low/P/OSFS/osFStream.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/OSFS/zosEncryptedIFileBuffer.h"
#include "Src/Low/P/OSFS/zosEncryptedOFileBuffer.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

// Writes an entity to a stream or data file and reads it back. The stream holds a header, a table
// of form-set sections, the sections, a table of persistent objects, their blocks and two closing
// bytes. A store writes each table first, fills it while the data goes out and rewrites it at the
// end; a load seeks through it. Sections of form sets not in memory are copied from the stream the
// entity has open, so that stream must stay readable until the store is done. Errors travel in
// rError, and a step that finds one standing does nothing.
static const char kThisFile[] = "Src/High/CC/CoreCopy/ccEntity";

namespace {

constexpr uint8_t kFormSetTableMarker = 199;
constexpr uint8_t kObjectTableMarker = 205;
constexpr uint8_t kObjectBlockMarker = 204;
constexpr uint8_t kObjectNameLimit = 99;
// Doubles as the section argument that sets no limit, so it cannot also name a real section.
constexpr uint16_t kAllSections = 65535;
constexpr uint16_t kFormSetAliasClassID = 318;
constexpr uint16_t kDetailUnknownClass = 1019;
constexpr uint16_t kDetailObjectUnread = 1020;
constexpr const char kEntityUUIDClassName[] = "zccPersisUUID";

zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    return zpCodedError(code, kThisFile, line, text);
}

// Two codes mean that a read ran off the end. Callers test the error they hold and the stream's
// own status, since either may carry one of them.
bool IsEndOfStream(Error_t_t code)
{
    return code == 146 || code == zosStream::kTruncatedValue;
}

// Back to the start after a read ran off the end, so that the next seek works
// (a memory stream clears its end status only when it is refilled).
void RewindAfterEnd(zosStream& stream)
{
    // The seek comes first; Flush is needed only when the end status outlasts it.
    stream.SetPosition(0);
    if (IsEndOfStream(stream.GetStatus().GetCode()))
        stream.Flush();
}

// The two closing bytes behind the last object: without them the file was cut
// short (a full disk, a copy that stopped), whatever the objects read.
void ReadClosingBytes(zpError& rError, zosStream& stream, zccStreamMap& objects, zccLoadContext& lc)
{
    objects.SeekToEnd(rError, stream);
    uint8_t first = 0;
    uint8_t second = 0;
    if (rError.IsOK()) {
        stream >> first >> second;
        rError = stream.GetStatus();
    }
    if (IsEndOfStream(rError.GetCode()) || IsEndOfStream(stream.GetStatus().GetCode()))
        RewindAfterEnd(stream);
    // Any failure here, a failed seek included, becomes 146. zccAutoEntityHelper::AttachStream
    // refuses a load on that code alone and passes over other object errors, so another code would
    // let a cut file through.
    if (rError.IsError() || first != zccEntityHeader::kClosingByte || second != zccEntityHeader::kClosingByte)
        rError = Coded(146, __LINE__, "the data file ends before its closing bytes");
    lc.ReportError(rError, zccLoadContext::kLevelStream);
}

// Reads header and swap flag through in (attached to stream, rewound first).
void ReadHeaderAndSwap(zpError& rError, zosStream& stream, zccProcessStream& in, zccEntityHeader& header)
{
    if (rError.IsError())
        return;
    rError = stream.SetPosition(0);
    // Swapping is decided after the header is read, because the header itself tells the byte
    // order. Kind 0 is read without swapping whatever order it states.
    header.Read(rError, in);
    if (rError.IsOK())
        in.SetSwapping(!header.IsNativeByteOrder() && header.GetKind() != 0);
}

} // namespace

// ---------------------------------------------------------------- attaching

void zccEntity::AttachOwnedStream(zpError& rError, zosStream* stream)
{
    // The stream belongs to this method from the call on: it is deleted when an error already
    // stands, when attaching fails and when the entity kept another stream instead. Callers must
    // not delete it, whatever the outcome.
    if (rError.IsError()) {
        delete stream;
        return;
    }
    AttachStream(rError, stream);
    if (rError.IsError()) {
        delete stream;
        return;
    }
    // A compressed stream was expanded into the entity's own copy.
    if (GetStream() != stream)
        delete stream;
    else
        SetOwnedCopyStream(stream);
}

void zccEntity::AttachFile(zpError& rError, const zosPath& path)
{
    if (rError.IsError())
        return;
    zpString name;
    rError = path.GetFullPath(name);
    if (rError.IsError())
        return;
    // A save killed half-way left its temporary beside the file: it goes now.
    // The stamp is taken before the read, so a save that lands between the
    // two makes this entity's own save refuse rather than write over it.
    const std::string host = fvplatform::ToHostPath(name.GetText());
    fvplatform::RemoveStaleSaveTemporaries(host);
    const fvplatform::FileStamp stamp = fvplatform::ReadFileStamp(host);
    zosIFStream file(rError, path, zosStream::kBinary | zosStream::kInput, 4);
    if (rError.IsError())
        return;
    // The whole file into memory: a later save may replace the file.
    zosOMStream copy(rError, 65536, zosStream::kBinary | zosStream::kOutput);
    if (rError.IsError())
        return;
    rError = CopyStreamContents(file, copy);
    if (rError.IsError())
        return;
    zosIMStream* content = copy.CreateInputStream();
    if (content == nullptr) {
        rError = Coded(146, __LINE__, "the data file is empty");
        return;
    }
    AttachOwnedStream(rError, content);
    if (rError.IsOK()) {
        // Recorded only after a good attach. SaveToFile compares both with the file it is about to
        // replace.
        mDiskPath = host;
        mDiskStamp = stamp;
    }
}

// ---------------------------------------------------------------- directory

void zccEntity::ReadFormSetInfoListFromStream(zpError& rError, zosStream& stream, zccFormSetInfoList& list)
{
    ReadFormSetInfoListFrom(rError, stream, list, false);
}

void zccEntity::ReadFormSetInfoListFrom(zpError& rError, zosStream& stream, zccFormSetInfoList& list,
                                        bool includeDeleted)
{
    if (rError.IsError())
        return;
    ReadStreamDirectory(rError, this, stream, list);
    if (rError.IsError() || includeDeleted)
        return;
    // A deleted form set still has its section in the stream, so its record is taken out of the
    // directory by name unless the caller asked for such records too.
    const zccFormSetInfoList& deleted = GetDeletedFormSets();
    for (uint16_t i = 0; i < deleted.GetCount(); ++i) {
        zccFormSetInfo* gone = deleted.GetAt(i);
        zccFormSetInfo* found = gone != nullptr ? list.FindByName(gone->GetName()) : nullptr;
        // Repeated because a directory may hold the same name more than once. Take only unlinks
        // the record, so it is deleted here.
        while (found != nullptr) {
            list.Take(found);
            delete found;
            found = list.FindByName(gone->GetName());
        }
    }
}

// ---------------------------------------------------------------- loading

bool zccEntity::AllFormSetsSaved() const
{
    // Empty slots and aliases do not count as unsaved, and an entity without form sets counts as
    // saved. Loading and storing both ask this before they clear the modified state.
    for (uint16_t i = 0; i < GetFormSetCount(); ++i) {
        const zccFormSetBase* formSet = GetFormSetAt(i);
        // An alias holds no data of its own.
        if (formSet != nullptr && formSet->GetClassID() != kFormSetAliasClassID && formSet->GetDataChangedFlag())
            return false;
    }
    return true;
}

void zccEntity::LoadListedFormSets(zpError& rError, zccProcessStream& in, uint16_t section, zccLoadContext& lc)
{
    if (rError.IsError())
        return;
    zosStream& stream = *in.GetStream();
    zccStreamMap table(kFormSetTableMarker);
    table.Read(rError, in);
    // Stops on the context's answer as well as on an error still standing in rError; the steps
    // below use the same pair of tests.
    if (lc.ReportError(rError, zccLoadContext::kLevelStream) || rError.IsError())
        return;
    // The last entry marks the end of the last section, so a table of four entries has three
    // sections, 0 to 2. An empty table gives -1 and the loop does not run.
    const int sections = static_cast<int>(table.GetCount()) - 1;
    for (int i = 0; i < sections; ++i) {
        if (section != kAllSections && i != section)
            continue;
        table.SeekToSection(rError, stream, static_cast<uint16_t>(i));
        if (lc.ReportError(rError, zccLoadContext::kLevelItem) || rError.IsError())
            return;
        zccFormSetBase* formSet = CreateFormSet(rError);
        if (rError.IsOK() && formSet == nullptr)
            rError = Coded(118, __LINE__, "the entity made no form set to read");
        if (lc.ReportError(rError, zccLoadContext::kLevelStream) || rError.IsError())
            return;
        // The form set stays in the entity; a failing load removes it with the others.
        formSet->Read(rError, in, 0, lc);
        if (rError.IsError())
            return;
        if (section != kAllSections)
            break;
    }
    // Without this test, asking for section 3 of a stream with sections 0 to 2 would pass as a
    // load that simply added nothing.
    if (section != kAllSections && (sections <= 0 || section >= sections)) {
        rError = Coded(5, __LINE__, "the stream has no such form-set section");
        lc.ReportError(rError, zccLoadContext::kLevelItem);
        return;
    }
    // Leaves the stream behind the last section, which is where the object table begins.
    table.SeekToEnd(rError, stream);
    lc.ReportError(rError, zccLoadContext::kLevelStream);
}

zccFormSetBase* zccEntity::LoadFormSets(zpError& rError, zccFormSetInfo* only, zpArrayList* errorList,
                                        uint16_t valueMode, uint16_t loadShared, uint32_t purpose)
{
    if (rError.IsError())
        return nullptr;
    zosStream* stream = GetStream();
    if (stream == nullptr) {
        rError = Coded(kccErrNoOpenStream, __LINE__, "the entity has no open stream");
        return nullptr;
    }
    return LoadFormSetsFrom(rError, *stream, only, errorList, valueMode, loadShared, purpose);
}

zccFormSetBase* zccEntity::LoadFormSetsFrom(zpError& rError, zosStream& from, zccFormSetInfo* only,
                                            zpArrayList* errorList, uint16_t valueMode, uint16_t loadShared,
                                            uint32_t purpose)
{
    if (rError.IsError())
        return nullptr;
    // New form sets go behind those already present, so the indexes from this count upward are the
    // ones this call added. The returned first form set, the shared-data pass and the rollback all
    // rely on that.
    const uint16_t before = GetFormSetCount();
    zosStream* stream = &from;
    zccProcessStream in;
    in.AttachStream(rError, *stream);
    // The lowest bit of purpose makes the load quiet: no start or end event is sent and no shared
    // data is loaded.
    const bool quiet = (purpose & 1) != 0;
    if (rError.IsOK() && !quiet) {
        zccEntityLoadStartEvent event(nullptr, this);
        // An error set by a handler stops the load before the header is read.
        DispatchEvent(rError, event);
    }
    if (rError.IsOK()) {
        zccEntityHeader header;
        ReadHeaderAndSwap(rError, *stream, in, header);
        // Kept in the entity because StoreHeaderAndFormSets writes the same word back.
        if (rError.IsOK())
            SetHeaderWord(header.GetHeaderWord());
        // Checked before the cast below: an id of -1 would turn into 65535, which is kAllSections,
        // and one bad record would stand for the whole stream.
        if (rError.IsOK() && only != nullptr && only->GetId() < 0)
            rError = Coded(5, __LINE__, "the directory record names no stored section");
        const uint16_t section = only == nullptr ? kAllSections : static_cast<uint16_t>(only->GetId());
        zccLoadContext lc(&header, valueMode, errorList, purpose, 0, nullptr, nullptr);
        lc.ReportError(rError, zccLoadContext::kLevelStream);
        LoadListedFormSets(rError, in, section, lc);
        // The context can hold a fatal error while rError is clear, so it is asked before the load
        // counts as good.
        if (rError.IsOK() && lc.HasFatalError())
            rError = lc.GetFatalError();
        // Templates changed since the file was written: the entity stays
        // modified so that the next save writes the current form. So does a
        // form set loaded before with changes of its own.
        if (rError.IsOK() && header.GetChecksum() == GetTemplateListChecksum() &&
            GetDeletedFormSets().GetCount() == 0 && AllFormSetsSaved())
            ClearModified();
    }
    zccFormSetBase* first = nullptr;
    if (rError.IsOK() && GetFormSetCount() > before)
        first = GetFormSetAt(before);
    if (rError.IsOK() && loadShared == 1 && !quiet) {
        // The count is asked again on each round, so a form set that joins the entity during this
        // pass gets its turn as well.
        for (uint16_t i = before; rError.IsOK() && i < GetFormSetCount(); ++i) {
            zccFormSetBase* added = GetFormSetAt(i);
            if (added != nullptr)
                LoadSharedData(rError, added->GetFormSetID(), errorList);
        }
    }
    if (!quiet) {
        // The end event is sent after a failed load too, with an error of its own, so that
        // handlers run in any case; that error counts only when the load had none.
        zpError ended(0);
        zccEntityLoadEndEvent event(nullptr, this, first);
        DispatchEvent(ended, event);
        if (rError.IsOK())
            rError = ended;
    }
    if (rError.IsError()) {
        // Takes back what this call added, from the tail, and leaves the form sets loaded earlier
        // alone. The loop ends because deleting a form set also takes it out of the entity's list.
        while (GetFormSetCount() > before)
            delete GetFormSetAt(static_cast<uint16_t>(GetFormSetCount() - 1));
        return nullptr;
    }
    return first;
}

void zccEntity::LoadPersistentObjects(zpError& rError, zpArrayList* errorList)
{
    if (rError.IsError())
        return;
    zccEntityHeader header;
    zccLoadContext lc(&header, 1, errorList, 0, 0, nullptr, nullptr);
    zosStream* stream = GetStream();
    if (stream == nullptr) {
        rError = Coded(kccErrNoOpenStream, __LINE__, "the entity has no open stream");
        return;
    }
    zccProcessStream in;
    in.AttachStream(rError, *stream);
    ReadHeaderAndSwap(rError, *stream, in, header);
    if (lc.ReportError(rError, zccLoadContext::kLevelStream) || rError.IsError())
        return;
    // The object table stands behind the form-set sections, and only the form-set table tells
    // where they end. It is read here just to skip them.
    zccStreamMap formSets(kFormSetTableMarker);
    formSets.Read(rError, in);
    formSets.SeekToEnd(rError, *stream);
    zccStreamMap objects(kObjectTableMarker);
    objects.Read(rError, in);
    if (lc.ReportError(rError, zccLoadContext::kLevelStream) || rError.IsError())
        return;
    // Each object has two entries, its start and its end, as StorePersistentObjects writes them.
    // Six entries mean three objects, starting at entries 0, 2 and 4; an odd count cannot come
    // from whole pairs.
    if ((objects.GetCount() & 1) != 0) {
        rError = Coded(kccErrBadHeader, __LINE__, "the object table has an odd number of entries");
        return;
    }
    const uint16_t n = static_cast<uint16_t>(objects.GetCount() / 2);
    for (uint16_t i = 0; i < n && rError.IsOK(); ++i) {
        std::string name;
        objects.SeekToSection(rError, *stream, static_cast<uint16_t>(2 * i));
        if (lc.ReportError(rError, zccLoadContext::kLevelItem, nullptr, "") || rError.IsError())
            return;
        ReadPersistentBlockHead(rError, *stream, kObjectBlockMarker, kObjectNameLimit, kccErrBadEntityBlock, name);
        const bool entityUUID = rError.IsOK() && name == kEntityUUIDClassName;
        // The stored UUID replaces the present one only once it has been read:
        // a damaged one leaves the entity its identity.
        zpBase* present = entityUUID ? FindPersistentObject(zccPersisUUID::kClassID) : nullptr;
        // Taken before the new object is created, because the text is put back when the stored
        // UUID proves unreadable or is not kept.
        const std::string presentText = mUUIDText;
        zccPersistentBase* object = nullptr;
        if (rError.IsOK())
            object = CreatePersistentObject(rError, name.c_str(), this, nullptr, nullptr, 0, 0, 0, 0);
        // Skipping needs no knowledge of the block's length: the next object is reached through
        // its own table entry, not from where this one ended. The loop goes on only if the report
        // leaves rError clear.
        if (rError.GetCode() == kccErrClassNotRegistered) {
            // An object of a class this program does not know is skipped.
            lc.ReportError(rError, zccLoadContext::kLevelNote, nullptr, name.c_str(), kDetailUnknownClass);
            continue;
        }
        if (rError.IsOK() && object != nullptr) {
            // Load answers through keep whether the object is to stay. With 0 it is deleted
            // without an error; otherwise it stays, and a UUID read this way takes the place of
            // the present one.
            uint16_t keep = 0;
            zpError read = object->Load(*stream, keep);
            if (read.IsError()) {
                // Worked out before the rewind, which can clear the very status that is tested
                // here.
                const bool cut = IsEndOfStream(read.GetCode()) || IsEndOfStream(stream->GetStatus().GetCode());
                if (cut)
                    RewindAfterEnd(*stream);
                delete object;
                object = nullptr;
                if (entityUUID)
                    mUUIDText = presentText;
                if (entityUUID && cut) {
                    // The file's identity ran off the end: the file is cut, not one odd object.
                    rError = Coded(146, __LINE__, "the data file ends inside the entity's UUID");
                    lc.ReportError(rError, zccLoadContext::kLevelStream, nullptr, name.c_str(), kDetailObjectUnread);
                    return;
                }
                lc.ReportError(read, zccLoadContext::kLevelNote, nullptr, name.c_str(), kDetailObjectUnread);
                // What the report leaves in the error decides: when it is clear the next object is
                // read, otherwise the loop ends with it.
                rError = read;
                if (rError.IsOK())
                    continue;
            } else if (keep == 0) {
                delete object;
                object = nullptr;
                if (entityUUID)
                    mUUIDText = presentText;
            } else if (present != nullptr) {
                delete present;
            }
        }
        lc.ReportError(rError, zccLoadContext::kLevelItem, nullptr, name.c_str());
    }
    // Looked for only after a load without a standing or fatal error. Objects that were merely
    // noted and skipped do not prevent it.
    if (rError.IsOK() && !lc.HasFatalError())
        ReadClosingBytes(rError, *stream, objects, lc);
    if (rError.IsOK() && lc.HasFatalError())
        rError = lc.GetFatalError();
}

// ---------------------------------------------------------------- storing

void zccEntity::Store(zpError& rError, zosStream& out, zccFormSetBase* only, uint16_t commit, uint16_t saveShared,
                      zpArrayList* copyErrors, zccStoreContext* context, uint16_t keepDeletedList)
{
    (void)keepDeletedList;
    if (rError.IsError())
        return;
    // StoreFormSets picks form sets by comparing pointers with only, so an alias has to be
    // replaced by the form set it stands for before anything is written.
    if (only != nullptr && only->GetClassID() == kFormSetAliasClassID) {
        const auto target = zccPersistentBase::GetOwnerHooks().formSetAliasTarget;
        zccFormSetBase* real = target != nullptr ? target(only) : nullptr;
        if (real == nullptr) {
            rError = Coded(6, __LINE__, "the form-set alias stands for no form set");
            return;
        }
        only = real;
    }
    {
        zccEntityStoreStartEvent event(nullptr, this);
        // A handler can veto the store: with an error standing, the two store calls below return
        // at once and no closing bytes are written.
        DispatchEvent(rError, event);
    }
    StoreHeaderAndFormSets(rError, out, only, commit, copyErrors, context);
    StorePersistentObjects(rError, out, context);
    if (rError.IsOK()) {
        rError = out.GetStatus();
        if (rError.IsOK()) {
            // These go out last and only while no error stands, so finding them tells
            // ReadClosingBytes that the stream was written to its end.
            out << zccEntityHeader::kClosingByte << zccEntityHeader::kClosingByte;
            rError = out.GetStatus();
        }
    }
    out.Flush();
    // The status is asked again because buffered bytes may fail to go out only at the flush.
    if (rError.IsOK())
        rError = out.GetStatus();
    // Shared data is saved only when one form set was named. Its error is kept apart so that it
    // cannot hide an earlier one from the store itself.
    if (saveShared == 1 && only != nullptr) {
        zpError shared(0);
        SaveSharedData(shared, only, nullptr);
        if (rError.IsOK())
            rError = shared;
    }
    {
        zpError ended(0);
        zccEntityStoreEndEvent event(nullptr, this);
        // Sent whether or not the store worked, so a handler must not take this event as proof of
        // success.
        DispatchEvent(ended, event);
        if (rError.IsOK())
            rError = ended;
    }
    // A store limited to some form sets leaves the entity modified while a
    // form set it did not write has unsaved changes.
    if (rError.IsOK() && commit == 1 && AllFormSetsSaved())
        ClearModified();
}

void zccEntity::StoreHeaderAndFormSets(zpError& rError, zosStream& out, zccFormSetBase* only, uint16_t commit,
                                       zpArrayList* copyErrors, zccStoreContext* context)
{
    if (rError.IsError())
        return;
    rError = out.GetStatus();
    // The checksum written here is the one LoadFormSetsFrom later compares with the current
    // templates to decide whether the entity may count as unmodified.
    zccEntityHeader header(GetTemplateListChecksum(), GetHeaderWord());
    header.Write(rError, out);
    StoreFormSets(rError, out, only, commit, copyErrors, context);
}

void zccEntity::StoreFormSets(zpError& rError, zosStream& out, zccFormSetBase* only, uint16_t commit,
                              zpArrayList* copyErrors, zccStoreContext* context)
{
    if (rError.IsError())
        return;
    // The form sets written from memory, in list order.
    std::vector<zccFormSetBase*> written;
    // Gathered before any output, because the section table is written ahead of the sections and
    // its size must be known by then.
    for (uint16_t i = 0; i < GetFormSetCount(); ++i) {
        zccFormSetBase* formSet = GetFormSetAt(i);
        if (formSet == nullptr || (only != nullptr && formSet != only))
            continue;
        if (context != nullptr && !context->IncludeFormSet(formSet->GetFormSetID()))
            continue;
        written.push_back(formSet);
    }
    // Sections carried over from the open stream: form sets never loaded, and
    // with only given the other loaded ones as they were stored.
    zccFormSetInfoList carried;
    if (GetStream() != nullptr) {
        zccFormSetInfoList directory;
        ReadFormSetInfoList(rError, directory);
        if (rError.IsError()) {
            // Saving on would drop the form sets that were never loaded.
            rError.AddContext(zpCStringContext(kThisFile, __LINE__, "the old stream's sections cannot be read"));
            return;
        }
        for (uint16_t i = 0; i < directory.GetCount(); ++i) {
            zccFormSetInfo* record = directory.GetAt(i);
            if (record == nullptr)
                continue;
            zccFormSetBase* inMemory = FindFormSetByID(record->GetName());
            // Say A and B are loaded, C is only stored, and only is A: A is written from memory,
            // while B and C are copied from the old stream, so unsaved changes in B stay out of
            // the output. With no form set named, just C is copied.
            const bool carry = inMemory == nullptr || (only != nullptr && inMemory != only);
            if (!carry || (context != nullptr && !context->IncludeFormSet(record->GetName())))
                continue;
            // The directory ends with this block but the carried records are used after it, hence
            // the copy. It belongs to the list once Add has worked; until then it must be deleted
            // here.
            zccFormSetInfo* copy = new (std::nothrow) zccFormSetInfo(static_cast<uint16_t>(record->GetId()),
                                                                     record->GetName());
            if (copy == nullptr) {
                rError = Coded(3, __LINE__, "no memory for a carry-over record");
                return;
            }
            carried.Add(rError, copy);
            if (rError.IsError()) {
                delete copy;
                return;
            }
        }
    }
    // Sized to what is written, so that every entry of the table is used.
    const size_t capacity = carried.GetCount() + written.size() + 1;
    // The one extra entry holds the end of the last section: two written and three carried form
    // sets need six entries, which LoadListedFormSets reads as five sections. Beyond 65535 the
    // cast below would cut the number.
    if (capacity > 0xFFFF) {
        rError = Coded(2, __LINE__, "too many form sets for one entity stream");
        return;
    }
    zccStreamMap table(rError, kFormSetTableMarker, static_cast<uint16_t>(capacity));
    table.Write(rError, out);
    // Sections from memory come first and the carried ones follow, so a form set's section number
    // can change from one store to the next.
    for (zccFormSetBase* formSet : written) {
        table.AddSection(rError, out);
        formSet->Write(rError, out, commit, 0, context);
        if (rError.IsError())
            return;
    }
    // The copy's error is held back so that the table still gets its end entry and is rewritten.
    // It is returned afterwards, unless finishing the table failed and left an error of its own.
    zpError copied(0);
    if (carried.GetCount() != 0)
        CopyFormSetSections(copied, carried, out, table, *GetStream(), 0, copyErrors, context);
    rError = zpError(0);
    table.AddSection(rError, out);
    table.Rewrite(rError, out);
    if (rError.IsOK())
        rError = copied;
}

void zccEntity::CopyFormSetSections(zpError& rError, const zccFormSetInfoList& records, zosStream& out,
                                    zccStreamMap& outTable, zosStream& old, uint32_t mode, zpArrayList* copyErrors,
                                    zccStoreContext* context)
{
    if (rError.IsError())
        return;
    zccEntityHeader header;
    zccLoadContext lc(&header, 1, copyErrors, 0, 0, nullptr, nullptr);
    zccProcessStream in;
    in.AttachStream(rError, old);
    ReadHeaderAndSwap(rError, old, in, header);
    if (lc.ReportError(rError, zccLoadContext::kLevelStream) || rError.IsError())
        return;
    zccStreamMap oldTable(kFormSetTableMarker);
    oldTable.Read(rError, in);
    if (lc.ReportError(rError, zccLoadContext::kLevelStream) || rError.IsError())
        return;
    // Stored bytes can be taken over as they are only if the old stream has the version written
    // today. Otherwise, or when the context asks for it, each section is read into a form set and
    // written anew.
    const bool copyBytes =
        header.GetVersion() == zccEntityHeader::kVersion && (context == nullptr || !context->RewriteCopiedFormSets());
    for (uint16_t i = 0; i < records.GetCount(); ++i) {
        const zccFormSetInfo* record = records.GetAt(i);
        const uint16_t section = static_cast<uint16_t>(record->GetId());
        oldTable.SeekToSection(rError, old, section);
        if (lc.ReportError(rError, zccLoadContext::kLevelItem) || rError.IsError())
            break;
        std::unique_ptr<zccFormSetBase> temporary;
        if (copyBytes) {
            zccLoadContext quiet(&header, 1, nullptr, 1, 0, nullptr, nullptr);
            const uint32_t start = oldTable.GetSectionPosition(section);
            // A section ends where the next table entry begins; for the last section that is the
            // closing entry StoreFormSets adds.
            const uint32_t end = oldTable.GetSectionPosition(static_cast<uint16_t>(section + 1));
            outTable.AddSection(rError, out);
            if (rError.IsOK() && (start == zccStreamMap::kNoPosition || end == zccStreamMap::kNoPosition))
                rError = Coded(5, __LINE__, "a section to copy has no recorded end");
            if (rError.IsOK()) {
                temporary.reset(CreateFormSet(rError));
                if (rError.IsOK() && temporary == nullptr)
                    rError = Coded(118, __LINE__, "no form set to copy a section with");
            }
            if (rError.IsOK()) {
                // A shared section's record does not name the form set that reads it.
                temporary->SetFormSetID(record->GetName());
                temporary->CopyToStream(rError, in, out, mode, end, quiet);
            }
        } else {
            temporary.reset(CreateFormSet(rError));
            if (rError.IsOK() && temporary == nullptr)
                rError = Coded(118, __LINE__, "no form set to rewrite a section with");
            if (rError.IsOK()) {
                temporary->SetFormSetID(record->GetName());
                temporary->Read(rError, in, mode, lc);
            }
            if (rError.IsOK()) {
                // The entry is added only once the old section has been read, so a section that
                // fails to read leaves none in the new table.
                outTable.AddSection(rError, out);
                temporary->Write(rError, out, 0, mode, context);
            }
        }
        // Deleted before the next record is handled, so that at most one helper form set exists at
        // a time and none stays behind in the entity.
        temporary.reset();
        // Leaves the loop and not the method, so that a fatal error held only by the context is
        // still fetched below.
        if (lc.ReportError(rError, zccLoadContext::kLevelItem) || rError.IsError())
            break;
    }
    if (rError.IsOK() && lc.HasFatalError())
        rError = lc.GetFatalError();
}

void zccEntity::StorePersistentObjects(zpError& rError, zosStream& out, zccStoreContext* context)
{
    if (rError.IsError())
        return;
    // This count sizes the table, so it must follow the same choice of classes as the loop below.
    const uint16_t n = context != nullptr ? context->CountIncludedObjects(mPersistentObjects)
                                          : mPersistentObjects.GetCount();
    // Two entries for each object must fit in 16 bits: 32767 objects need 65534 entries, but 32768
    // would need 65536, which the cast turns into 0.
    if (n > 0x7FFF) {
        rError = Coded(2, __LINE__, "too many persistent objects for one entity stream");
        return;
    }
    zccStreamMap table(rError, kObjectTableMarker, static_cast<uint16_t>(2 * n));
    table.Write(rError, out);
    for (uint16_t i = 0; rError.IsOK() && i < mPersistentObjects.GetCount(); ++i) {
        zccPersistentBase* object = static_cast<zccPersistentBase*>(mPersistentObjects.GetAt(i));
        if (object == nullptr || (context != nullptr && !context->IncludePersistentClass(object->GetClassID())))
            continue;
        const zccPersistentClassRecord* record = object->GetClassRecord();
        const char* name = record != nullptr ? record->GetName() : nullptr;
        // LoadPersistentObjects creates each object from the class name in its block, so a block
        // without one could not be read back.
        if (name == nullptr || name[0] == 0) {
            rError = Coded(kccErrClassNotRegistered, __LINE__, "a persistent object's class has no name");
            break;
        }
        // Start of the block; the offset added after the object is stored marks its end. An object
        // that is left out must add neither, or the pairs would shift.
        table.AddOffset(rError, out.GetPosition());
        WritePersistentBlockHead(rError, out, kObjectBlockMarker, name);
        if (rError.IsOK())
            rError = object->Store(out);
        if (rError.IsOK())
            rError = out.GetStatus();
        table.AddOffset(rError, out.GetPosition());
    }
    table.Rewrite(rError, out);
}

// ---------------------------------------------------------------- data files

void zccEntity::SaveToFile(zpError& rError, const zosPath& path, zccFormSetBase* only, zccStoreContext* context,
                           uint16_t commit)
{
    if (rError.IsError())
        return;
    zpString name;
    rError = path.GetFullPath(name);
    if (rError.IsError())
        return;
    // The entity stream in memory first: its section tables are written back
    // over what they reserved, which a compressed stream cannot do.
    // The change flags that a committing store clears come back when the file
    // cannot be written: the entity is not saved then.
    const bool wasModified = IsModified();
    std::vector<zccFormSetBase*> changed;
    for (uint16_t i = 0; i < GetFormSetCount(); ++i)
        if (GetFormSetAt(i) != nullptr && GetFormSetAt(i)->GetDataChangedFlag())
            changed.push_back(GetFormSetAt(i));
    // Puts back the flags noted above. With any commit value other than 1 there is nothing to
    // undo. Each return between the store and the replaced file has to call it, or unsaved changes
    // would look saved.
    const auto restoreFlags = [&]() {
        if (commit != 1)
            return;
        for (zccFormSetBase* formSet : changed)
            formSet->SetModified();
        if (wasModified)
            SetModified();
    };
    zosOMStream plain(rError, 65536, zosStream::kBinary | zosStream::kOutput);
    if (rError.IsOK())
        Store(rError, plain, only, commit, 0, nullptr, context, 1);
    if (rError.IsOK())
        rError = plain.GetStatus();
    std::unique_ptr<zosIMStream> written;
    if (rError.IsOK()) {
        // Serves twice: it is the source for the compression below and, after a committing save,
        // the stream the entity goes on reading from.
        written.reset(plain.CreateInputStream());
        if (written == nullptr)
            rError = Coded(3, __LINE__, "no memory for the stored entity");
    }
    zosOMStream packed(rError, 65536, zosStream::kBinary | zosStream::kOutput);
    if (rError.IsOK())
        rError = zosCompressStreamToBuffer(*written, packed);
    if (rError.IsOK()) {
        packed.Flush();
        rError = packed.GetStatus();
    }
    if (rError.IsError()) {
        restoreFlags();
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "storing the entity for %s", name.GetText()));
        return;
    }
    try {
        const zosExpandableBuffer* bytes = packed.GetTarget();
        // Built with an explicit length because compressed data can contain zero bytes.
        const std::string image(reinterpret_cast<const char*>(bytes->GetData()), bytes->GetLength());
        // A temporary file beside the target, made exclusively, flushed, then
        // renamed over the target: the old file stays whole until then. The
        // save's reason (a second saver is refused with a sharing violation)
        // is left in the platform's last error. The file's save lock is held
        // from the check of what this entity read to the rename, so of two
        // savers of one file only one is ever told it saved.
        const std::string host = fvplatform::ToHostPath(name.GetText());
        fvplatform::SaveLock lock;
        fvplatform::FileStamp made;
        const bool locked = lock.Acquire(host, fvplatform::SaveLock::Wait::kNo);
        // A file removed since holds nothing a save could lose.
        const fvplatform::FileStamp now = locked ? fvplatform::ReadFileStamp(host) : fvplatform::FileStamp();
        // Refuses only when this entity knows the same path, the file existed when it was read or
        // last saved, and it exists now with another stamp. Saving under a new name or to a file
        // that is gone goes ahead.
        if (host == mDiskPath && mDiskStamp.present && now.present && !(now == mDiskStamp)) {
            rError = Coded(kccErrChangedOnDisk, __LINE__, "the entity file changed since this entity read it");
            rError.AddContext(zpCStringContext(kThisFile, __LINE__, "saving the entity file %s", name.GetText()));
            restoreFlags();
            return;
        }
        if (!locked || !fvplatform::ReplaceLockedFileContents(lock, image, &made)) {
            rError = MakeOSError(107);
            rError.AddContext(zpCStringContext(kThisFile, __LINE__, "saving the entity file %s", name.GetText()));
            restoreFlags();
            return;
        }
        // Set for any commit value, because the file on disk is now this entity's own work. With
        // the old stamp, its next save to the same path would be refused.
        mDiskPath = host;
        mDiskStamp = made;
    } catch (const std::bad_alloc&) {
        rError = Coded(3, __LINE__, "no memory for the entity file's image");
        restoreFlags();
        return;
    }
    // After a save that does not commit, the entity keeps its old stream, and form sets not yet
    // loaded are still read from there.
    if (commit != 1)
        return;
    // The file now holds what was written: later loads and saves read on from it.
    RewindAfterEnd(*written);
    // An error from detaching is dropped on purpose of the next call: AttachOwnedStream would
    // delete the new stream if it were handed a standing error. It also owns the stream from then
    // on, hence the release.
    DetachStream(rError);
    rError = zpError(0);
    AttachOwnedStream(rError, written.release());
}

// ---------------------------------------------------------------- helpers of the application

void zccAutoEntityHelper::AttachStream(zpError& rError, zosStream* stream, uint16_t valueMode)
{
    if (rError.IsError())
        return;
    try {
        if (mEntity == nullptr) {
            rError = Coded(6, __LINE__, "no entity to attach the stream to");
            return;
        }
        mEntity->AttachStream(rError, stream);
        if (rError.IsError())
            return;
        zccFormSetInfoList list;
        zpError listed(0);
        // A directory that cannot be read leaves the list short.
        mEntity->ReadFormSetInfoList(listed, list);
        // Form sets already in memory keep their present state; only those whose ID is not found
        // are loaded, one record at a time and with their shared data. The first failure ends the
        // loop.
        for (uint16_t i = 0; rError.IsOK() && i < list.GetCount(); ++i) {
            zccFormSetInfo* record = list.GetAt(i);
            if (record != nullptr && mEntity->FindFormSetByID(record->GetName()) == nullptr)
                mEntity->LoadFormSets(rError, record, nullptr, valueMode, 1, 0);
        }
        if (rError.IsError())
            return;
        // Held in an error of its own, so that one unreadable object does not undo the form sets
        // loaded just before.
        zpError objects(0);
        mEntity->LoadPersistentObjects(objects, nullptr);
        // Objects that fail are passed over; a file cut short is not loaded.
        if (objects.GetCode() == 146)
            rError = objects;
    } catch (const zpExceptionBase& e) {
        rError = zpError(e);
    }
}

zccEncryptedDataLoader::~zccEncryptedDataLoader() = default;

zccEncryptedDataFileLoader::zccEncryptedDataFileLoader(zpError& rError, zccEntity* entity, const zpString& fileName)
    : mEntity(entity)
{
    if (rError.IsError())
        return;
    // The buffer reports its own trouble through rError, whereas a null pointer here means that
    // memory ran out.
    mBuffer = new (std::nothrow) zosEncryptedIFileBuffer(rError, fileName);
    if (mBuffer == nullptr)
        rError = Coded(3, __LINE__, "no memory for the encrypted file buffer");
}

zccEncryptedDataFileLoader::~zccEncryptedDataFileLoader()
{
    delete mBuffer;
}

void zccEncryptedDataFileLoader::Begin(zpError& rError, zosEncryptionCredentials* credentials)
{
    if (rError.IsError())
        return;
    if (mBuffer == nullptr) {
        rError = Coded(6, __LINE__, "the encrypted file was not opened");
        return;
    }
    rError = mBuffer->Begin(credentials);
}

void zccEncryptedDataFileLoader::Load(zpError& rError, zosEncryptionCredentials* credentials)
{
    if (rError.IsError())
        return;
    try {
        if (mBuffer == nullptr || mEntity == nullptr) {
            rError = Coded(6, __LINE__, "no encrypted file or no entity to load into");
            return;
        }
        // The credentials must be set before Read, and the stream can be taken only after it.
        rError = mBuffer->SetCredentials(credentials);
        if (rError.IsOK())
            rError = mBuffer->Read();
        if (rError.IsError())
            return;
        zosIMStream* data = mBuffer->TakeStream();
        if (data == nullptr) {
            rError = Coded(6, __LINE__, "the encrypted file gave no data");
            return;
        }
        // Ownership of the data passes on here, also when attaching fails. This method starts no
        // load of form sets or objects itself; it only gives the entity a stream to load them
        // from.
        mEntity->AttachOwnedStream(rError, data);
    } catch (const zpExceptionBase& e) {
        rError = zpError(e);
    }
}

zpError zccEncryptedDataFileSaver::Save(zosEncryptionCredentials* credentials, uint16_t keepDeletedList)
{
    // Stores all form sets and commits. As no single form set is named, Store writes no shared
    // data in spite of the 1 passed for it.
    return Save(credentials, nullptr, 1, 1, nullptr, nullptr, keepDeletedList);
}

zpError zccEncryptedDataFileSaver::Save(zosEncryptionCredentials* credentials, zccFormSetBase* only, uint16_t commit,
                                        uint16_t saveShared, zpArrayList* copyErrors, zccStoreContext* context,
                                        uint16_t keepDeletedList)
{
    zpError result(0);
    try {
        if (mEntity == nullptr || credentials == nullptr)
            return Coded(6, __LINE__, "no entity or no credentials to save with");
        zosEncryptedOFileBuffer buffer(result, credentials, zosEncryptedOFileBuffer::kDefaultSize);
        if (result.IsError())
            return result;
        {
            // The stream has a scope of its own, so it is flushed and gone before the buffer it
            // writes into is saved.
            zosOMStream out(result, &buffer, zosStream::kBinary | zosStream::kOutput);
            if (result.IsError())
                return result;
            mEntity->Store(result, out, only, commit, saveShared, copyErrors, context, keepDeletedList);
            if (result.IsError())
                return result;
            out.Flush();
            if (out.GetStatus().IsError())
                return out.GetStatus();
        }
        // The file name is used only here, after the whole entity has been stored without an
        // error, so a failed store does not touch the file.
        result = buffer.SaveToFile(mFileName);
    } catch (const zpExceptionBase& e) {
        result = zpError(e);
    }
    return result;
}
