// The shared-data file: storing, loading and replacing it safely through a backup.

#include "Src/High/CC/CoreCopy/ccShData.h"

#include <new>
#include <string>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/High/CC/CoreIO/ccFBase.h"
#include "Src/High/CC/CoreIO/ccFSBase.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Src/High/CC/CoreIO/ccStrMap.h"
#include "Src/High/FE/FormEng/feShared.h"

#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osFStream.h"
#include "Src/Low/P/OSFS/osFile.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Saves and loads the forms with a nonzero change kind through a file that is replaced as a whole.
// SaveSharedData hands ReplaceFileSafely a lambda that opens the old file and has StoreSharedData
// write header, stream map and sections to the temporary file. Loading goes from the path version
// of LoadSharedData to the stream version, which reads the same layout back. An observer can veto
// a load or a save before it starts and hears of failures afterwards. RecoverSharedDataBackup
// finds a stranded backup because it builds the name with the same MakeBackupName as the save.
static const char kThisFile[] = "Src/High/CC/CoreCopy/ccShData";

namespace {

constexpr uint32_t kCreateAccess = 3;
// The store and the load must give zccStreamMap the same marker, so changing it makes existing
// files unreadable to the map.
constexpr uint8_t kFormSetTableMarker = 199;
constexpr uint8_t kClosingByte = 193;
constexpr uint32_t kShare = 4;

zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    return zpCodedError(code, kThisFile, line, text);
}

// The colon counts as a separator so that "C:tax.dat" splits after the drive; npos means a bare
// name.
size_t LastSeparator(const std::string& text)
{
    return text.find_last_of("\\/:");
}

// An error while the file object is set up counts as "not there".
bool FileExists(const zpString& name)
{
    zpError error(0);
    zosFile file(error, name);
    return error.IsOK() && file.Exists();
}

} // namespace

// Copies from the current position of in, not from its start, in blocks of up to 16384 bytes:
// 20000 bytes go over as 16384 and then 3616.
zpError CopyStreamContents(zosStream& in, zosStream& out)
{
    char buffer[16384];
    for (;;) {
        // Through the stream's buffer: opening it may have read the first bytes already.
        zosRawBlock block;
        block.length = sizeof buffer;
        block.data = buffer;
        in >> block;
        // The read status is taken now but judged after the write, because a last read can deliver
        // bytes together with an end status; judging it first would lose those bytes.
        const zpError status = in.GetStatus();
        if (block.length != 0) {
            zosRawBlock part;
            part.length = block.length;
            part.data = buffer;
            out << part;
            zpError written = out.GetStatus();
            if (written.IsError())
                return written;
        }
        if (status.IsError()) {
            // These two codes count as the end of the input; another error is a real read failure
            // and is returned.
            if (status.GetCode() != 146 && status.GetCode() != zosStream::kTruncatedValue)
                return status;
            break;
        }
        // No bytes and no error would otherwise repeat forever.
        if (block.length == 0)
            break;
    }
    out.Flush();
    return out.GetStatus();
}

// Replaces the extension or, without one, appends: "C:\data\tax.dat" gives "C:\data\tax.BAK" and
// "C:\data\tax" gives the same name. Files that differ just in their extension therefore share one
// backup name.
zpString MakeBackupName(const zpString& fullName)
{
    std::string text = fullName.GetText();
    const size_t slash = LastSeparator(text);
    const size_t dot = text.find_last_of('.');
    // The dot must come after the last separator; in "C:\v1.2\tax" the last dot belongs to the
    // folder, and erasing from it would cut off the file name.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        text.erase(dot);
    text += ".BAK";
    zpString result;
    result.Assign(text.c_str());
    return result;
}

zpString GetFolderOf(const zpString& fullName)
{
    const std::string text = fullName.GetText();
    const size_t slash = LastSeparator(text);
    zpString result;
    // The substr temporary lives until Assign returns, so its c_str pointer stays valid for the
    // call.
    result.Assign(slash == std::string::npos ? "" : text.substr(0, slash + 1).c_str());
    return result;
}

// The content comes from write, whose error is returned unchanged once the temporary file is
// removed. The target itself is not touched until the new content is complete and closed.
zpError ReplaceFileSafely(const zosPath& target, const zccFileContentWriter& write)
{
    zpString targetName;
    zpError error = target.GetFullPath(targetName);
    if (error.IsError())
        return error;
    // The temporary file is made in the target's own folder, so the later rename stays within one
    // folder.
    zpString folder = GetFolderOf(targetName);
    if (folder.IsEmpty())
        folder.Assign(".");
    zpString tempName;
    zpString prefix;
    prefix.Assign("~$S");
    // Exclusive creation: no fixed fallback name that another save could share.
    zosFile::MakeTempFileName(error, folder, prefix, tempName);
    if (error.IsError())
        return error;
    {
        // The inner block ends the stream's life before the file is removed or renamed below, as
        // an open file can refuse both.
        zosOFStream out(error, tempName.GetText(), zosStream::kBinary | zosStream::kOutput, kCreateAccess, kShare);
        if (error.IsOK())
            error = write(out);
        if (error.IsOK()) {
            out.Flush();
            error = out.GetStatus();
        }
        // Closed explicitly because a failure in the destructor could not be returned, and a file
        // with unwritten data would then replace the good one.
        if (error.IsOK())
            error = out.Close();
    }
    if (error.IsError()) {
        zosFile::Remove(tempName);
        return error;
    }
    // The old file goes to the backup name and the new one takes its place; a
    // file that is not there cannot be moved, and the save fails with that move.
    const zpString backupName = MakeBackupName(targetName);
    zosFile::Remove(backupName);
    error = zosFile::Rename(targetName, backupName);
    if (error.IsError()) {
        zosFile::Remove(tempName);
        return error;
    }
    zosFile::Remove(targetName);
    error = zosFile::Rename(tempName, targetName);
    if (error.IsError()) {
        zosFile::Remove(tempName);
        // The new file did not move in, so the old one is put back. If that fails too, nothing
        // stands under the target name, and 558 tells the caller so; RecoverSharedDataBackup can
        // restore the backup later.
        if (zosFile::Rename(backupName, targetName).IsError())
            return Coded(kccErrSharedNotReplaced, __LINE__, "the old file stays in its backup");
        return error;
    }
    zosFile::Remove(backupName);
    return 0;
}

zpError RecoverSharedDataBackup(const zosPath& target)
{
    zpString targetName;
    zpError error = target.GetFullPath(targetName);
    if (error.IsError())
        return error;
    const zpString backupName = MakeBackupName(targetName);
    // A target that stands wins over a backup beside it, and that backup is left alone.
    if (FileExists(targetName) || !FileExists(backupName))
        return 0;
    return zosFile::Rename(backupName, targetName);
}

// ---------------------------------------------------------------- the shared-data stream

namespace {

// A null form set counts as having no shared forms, and null entries are passed over.
bool HasSharedKind(const zccFormSetBase* formSet)
{
    for (uint16_t i = 0; formSet != nullptr && i < formSet->GetFormCount(); ++i) {
        const zccFormBase* form = formSet->GetFormAt(i);
        if (form != nullptr && form->GetChangeKind() != 0)
            return true;
    }
    return false;
}

// Whether the form set's own template has shared forms (form flag 0x10 or 0x20).
// A form set without a template has none to ask: the list's check answers for it.
bool TemplateHasSharedForms(const zccEntity& entity, zccFormSetBase* formSet)
{
    // The cast gives null for a null form set as well as for one that is not a zccFormSet; both
    // fall back to the entity's template list.
    const auto* valueSet = dynamic_cast<const zccFormSet*>(formSet);
    const zctFormSet* formSetTemplate = valueSet != nullptr ? valueSet->GetFormSetTemplate() : nullptr;
    if (formSetTemplate == nullptr)
        return zfeHasSharedForms(entity.GetFormSetTemplateList());
    // 0x30 is 0x10 and 0x20 together, so either flag is enough.
    for (const zctForm* form : formSetTemplate->GetFormList())
        if (form != nullptr && (form->GetFlags() & 0x30) != 0)
            return true;
    return false;
}

} // namespace

// Writes the entity header, the stream map, the form set's two sections and then the sections
// carried over from old. An old without a stream means there is nothing to carry. The caller adds
// the closing bytes.
void zccEntity::StoreSharedData(zpError& rError, zosStream& out, zccProcessStream& old, zccFormSetBase* formSet,
                                zpArrayList* copyErrors)
{
    if (rError.IsError())
        return;
    if (formSet == nullptr) {
        rError = Coded(118, __LINE__, "no form set to save the shared data of");
        return;
    }
    rError = out.GetStatus();
    zccEntityHeader header(GetTemplateListChecksum(), 0);
    header.Write(rError, out);
    // The other form sets' own sections of the old stream are carried over;
    // an old stream whose directory cannot be read fails the save rather than
    // dropping them, and the old file stays (issue #233).
    zccFormSetInfoList directory;
    zccFormSetInfoList carried;
    if (rError.IsOK() && old.GetStream() != nullptr) {
        ReadFormSetInfoListFrom(rError, *old.GetStream(), directory, true);
        if (rError.IsError())
            rError.AddContext(zpCStringContext(kThisFile, __LINE__, "reading the old shared data's directory"));
        for (uint16_t i = 0; rError.IsOK() && i < directory.GetCount();) {
            zccFormSetInfo* record = directory.GetAt(i);
            // The saved form set and the shared section are written from memory below, so their
            // old records stay behind in directory; carrying them too would store them twice.
            if (record == nullptr || record->GetName() == formSet->GetFormSetID() ||
                record->GetName() == zccFormSetBase::kSharedName) {
                ++i;
                continue;
            }
            // Moved over in order; the next record takes its place.
            directory.RemoveAt(i);
            // After RemoveAt the record belongs to neither list, so it has to be deleted here if
            // Add fails.
            carried.Add(rError, record);
            if (rError.IsError())
                delete record;
        }
    }
    if (rError.IsError())
        return;
    // Three entries are added in this method: the shared section, the form set's own section and
    // the closing entry. With two carried form sets the map is sized for 5.
    zccStreamMap map(rError, kFormSetTableMarker, static_cast<uint16_t>(carried.GetCount() + 3));
    // The map goes out first to reserve its place, since the section positions are not known yet;
    // Rewrite below stores it again with them.
    map.Write(rError, out);
    map.AddSection(rError, out);
    // The fourth argument selects the part: 2 for the shared section, 1 for the form set's own.
    // LoadSharedData passes the same values to Read, in the same order.
    formSet->Write(rError, out, 0, 2, nullptr);
    map.AddSection(rError, out);
    formSet->Write(rError, out, 0, 1, nullptr);
    // carried can be filled only when old has a stream, so the dereference holds here.
    if (carried.GetCount() != 0)
        CopyFormSetSections(rError, carried, out, map, *old.GetStream(), 1, copyErrors, nullptr);
    // Added after the last section's data, so the map also records where that data ends.
    map.AddSection(rError, out);
    map.Rewrite(rError, out);
}

// Reads the shared section first and then the form set's own one into a form set that must already
// exist in the entity; an unknown id gives error 539. A section missing from the directory is
// skipped without an error.
void zccEntity::LoadSharedData(zpError& rError, zccProcessStream& shared, const zpString& formSetID,
                               zpArrayList* errorList)
{
    if (rError.IsError())
        return;
    zccFormSetBase* formSet = FindFormSetByID(formSetID);
    zosStream* stream = shared.GetStream();
    shared.GetStatus(rError);
    if (rError.IsOK() && stream == nullptr)
        rError = Coded(kccErrNoOpenStream, __LINE__, "no shared-data stream");
    // The stream may have been read from already, and the directory is read from its start.
    if (rError.IsOK())
        rError = stream->SetPosition(0);
    if (rError.IsOK() && formSet == nullptr) {
        rError = zpError(539);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "%s", formSetID.GetText()));
    }
    if (rError.IsError())
        return;
    zccFormSetInfoList directory;
    ReadFormSetInfoListFrom(rError, *stream, directory, true);
    if (rError.IsError())
        return;
    zccEntityHeader header;
    // The context keeps the address of header, which is filled by the Read that follows, so header
    // must outlive lc.
    zccLoadContext lc(&header, 0, errorList, 0, 0, nullptr, nullptr);
    header.Read(rError, shared);
    if (lc.ReportError(rError, zccLoadContext::kLevelStream))
        return;
    // Swapping has to be set before the map is read, because the map's numbers are in the file's
    // byte order too.
    shared.SetSwapping(!header.IsNativeByteOrder() && header.GetKind() != 0);
    zccStreamMap map(kFormSetTableMarker);
    map.Read(rError, shared);
    if (lc.ReportError(rError, zccLoadContext::kLevelStream))
        return;
    zpString sharedName;
    sharedName.Assign(zccFormSetBase::kSharedName);
    if (zccFormSetInfo* all = directory.FindByName(sharedName)) {
        map.SeekToSection(rError, *stream, static_cast<uint16_t>(all->GetId()));
        if (!lc.ReportError(rError, 2))
            formSet->Read(rError, shared, 2, lc);
    }
    // The own section is tried only if the shared one left no error.
    if (rError.IsOK()) {
        if (zccFormSetInfo* own = directory.FindByName(formSet->GetFormSetID())) {
            map.SeekToSection(rError, *stream, static_cast<uint16_t>(own->GetId()));
            if (!lc.ReportError(rError, 2))
                formSet->Read(rError, shared, 1, lc);
        }
    }
    // A fatal error may have been noted in the context alone; this hands it to the caller.
    if (rError.IsOK() && lc.HasFatalError())
        rError = lc.GetFatalError();
}

// Opens the shared-data file, reads it through the stream version and keeps the observer informed.
// Without shared forms in the template or in memory the file is not opened.
void zccEntity::LoadSharedData(zpError& rError, const zpString& formSetID, zpArrayList* errorList)
{
    if (rError.IsError())
        return;
    zccSharedDataObserver* observer = GetSharedDataObserver();
    // The observer's veto ends the load without an error.
    if (observer != nullptr && !observer->BeforeSharedLoad())
        return;
    if (GetSharedDataPath() == nullptr)
        return;
    zpError remembered(0);
    zccFormSetBase* formSet = FindFormSetByID(formSetID);
    const bool shared = formSet != nullptr && (TemplateHasSharedForms(*this, formSet) || HasSharedKind(formSet));
    if (shared) {
        // Read anew: the forms in memory give way to the file's.
        for (uint16_t i = formSet->GetFormCount(); rError.IsOK() && i > 0; --i) {
            zccFormBase* form = formSet->GetFormAt(static_cast<uint16_t>(i - 1));
            if (form != nullptr && form->GetChangeKind() != 0)
                form->Delete(rError);
        }
    }
    if (rError.IsOK() && shared) {
        zpError opened(0);
        zosIFStream in(opened, *GetSharedDataPath(), zosStream::kBinary | zosStream::kInput, kShare);
        // An empty file opens but has nothing to read (146).
        if (opened.IsOK())
            opened = in.GetStatus();
        const Error_t_t code = opened.GetCode();
        // These codes do not fail the load: rError stays clear, and the observer alone is told,
        // through remembered.
        if (code == 117 || code == 122 || code == 146) {
            remembered = opened;
        } else if (opened.IsError()) {
            rError = opened;
        } else {
            zccProcessStream process;
            process.AttachStream(rError, in);
            LoadSharedData(rError, process, formSetID, errorList);
        }
    }
    if (observer != nullptr) {
        // A real error takes the place of a remembered one, so SharedLoadFailed is called at most
        // once.
        if (rError.IsError())
            remembered = rError;
        if (remembered.IsError())
            observer->SharedLoadFailed(remembered);
        observer->AfterSharedLoad(formSet);
    }
}

// Replaces the file with the form set's current shared forms; a form set without a form of nonzero
// change kind leaves the file as it is.
void zccEntity::SaveSharedData(zpError& rError, zccFormSetBase* formSet, zpArrayList* copyErrors)
{
    if (rError.IsError())
        return;
    zccSharedDataObserver* observer = GetSharedDataObserver();
    if (observer != nullptr && !observer->BeforeSharedSave(formSet))
        return;
    if (GetSharedDataPath() != nullptr && formSet != nullptr && HasSharedKind(formSet)) {
        const zosPath& path = *GetSharedDataPath();
        rError = ReplaceFileSafely(path, [&](zosStream& out) {
            zpError result(0);
            zpError opened(0);
            // oldFile lives inside the lambda, so it is closed when the lambda returns, before
            // ReplaceFileSafely moves the file away. It is declared before old, which uses it and
            // is destroyed first.
            zosIFStream oldFile(opened, path, zosStream::kBinary | zosStream::kInput, kShare);
            zccProcessStream old;
            // A missing or empty old file has nothing to carry over.
            if (opened.IsOK())
                opened = oldFile.GetStatus();
            if (opened.IsOK())
                old.AttachStream(result, oldFile);
            StoreSharedData(result, out, old, formSet, copyErrors);
            if (result.IsOK()) {
                // Both closing bytes follow a successful store; an error here still fails the save
                // before the old file is moved.
                out << kClosingByte << kClosingByte;
                result = out.GetStatus();
            }
            return result;
        });
    }
    // Reached also when nothing had to be written, so a save the observer allowed ends with
    // AfterSharedSave.
    if (observer != nullptr) {
        if (rError.IsError())
            observer->SharedSaveFailed(rError);
        observer->AfterSharedSave();
    }
}
