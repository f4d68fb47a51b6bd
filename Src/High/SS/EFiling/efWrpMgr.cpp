// zefWrapperMgr: transmission copies, transactions and headers, and the wrapper's field reads.

#include "Src/High/SS/EFiling/efWrpMgr.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32WinDir.h"
#include "Src/High/SS/EFConv/efConv.h"
#include "Src/High/SS/EFConv/efEntCvL.h"
#include "Src/High/SS/EFConv/efFSInfo.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/High/SS/EFiling/efTrnInf.h"
#include "Src/High/SS/EFiling/zefCoreCopyFormSetHandleManager.h"
#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/High/SS/EFiling/zefWrapperRequest.h"
#include "Src/High/SS/EFiling/zefWrapperRequestListFactory.h"
#include "Src/Low/P/OSFS/osFCmprs.h"
#include "Src/Low/P/OSFS/osFStream.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccLockGd.h"
#include "Src/High/CC/CoreCopy/ccShData.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/EFiling/efWrpFmt.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

// Builds the text wrapper that carries tax returns for filing, and the compressed transmission
// copy of a return. A build method sorts the requests into federal, state-only and other returns,
// fills the header from the first federal form set and puts transaction objects into
// mTransactions; WriteWrapper then sends counts, header and transactions to a stream. Field values
// are read through zefWrapperFieldAccess and written through zefWrapperDataFormatter. Methods that
// take rError set it, and later steps run while it is OK. mKind decides the layout, so it has to
// be final before the header or a transaction is made.
static const char kThisFile[] = "efWrpMgr";

namespace {

// The id up to its first blank.
std::string IdText(const zctFormID& id)
{
    // Nine zeroed bytes, so up to eight characters still end in a zero. An id padded as "ENTKEY  "
    // comes back as "ENTKEY", and one that starts with a blank comes back empty, which
    // GetFieldText treats as no address.
    char text[9] = {};
    id.GetText(text);
    std::string out = text;
    const size_t blank = out.find(' ');
    return blank == std::string::npos ? out : out.substr(0, blank);
}

}  // namespace

// Finds the form by its id, then the field's number and value in that form. A missing form gives
// kErrNoForm and a missing field kErrNoField, but a field without a value is no error. out is
// cleared first, because FormatValue can leave it untouched and text from an earlier read would
// then survive.
zpError zefWrapperFieldAccess::GetFieldText(zccFormSet* formSet, const zctFormID& form, const zctFormID& field,
                                            zpString& out, uint8_t compact)
{
    out.Clear();
    const std::string formText = IdText(form);
    // A blank form or field id succeeds with an empty text, so a caller that walks an address list
    // still writes a field for it and the later positions do not shift.
    if (formText.empty() || IdText(field).empty())
        return zpError(0);
    auto* found = formSet != nullptr ? dynamic_cast<zccForm*>(formSet->FindForm(form.GetChars(), 0)) : nullptr;
    if (found == nullptr)
        return zpCodedError(kErrNoForm, kThisFile, __LINE__, ("no form " + formText).c_str());
    zpError error(0);
    try {
        // The form's values are read only while it is locked; the guard unlocks on every way out.
        zccFormLockGuard lock(*found);
        const uint16_t number = found->GetFieldNumber(error, field);
        if (error.IsError())
            return error;
        if (number == 0)
            return zpCodedError(kErrNoField, kThisFile, __LINE__, "no such field in the form");
        zccFormValue* value = found->GetFieldValue(error, field, 0, false);
        if (error.IsError())
            return error;
        // The text is taken without a limit here; callers cut it to the width of its position when
        // they pass it to AddField.
        if (value != nullptr)
            return zefWrapperDataFormatter::FormatValue(found, value, zefWrapperDataFormatter::kNoLimit, out, compact);
        // The field exists but holds no value. Types 1 to 3 then read as "0", and a field of
        // another type stays empty.
        const uint8_t type = found->GetFieldType(error, number);
        if (error.IsOK() && type >= 1 && type <= 3)
            out.Assign("0");
    } catch (const zpExceptionBase& raised) {
        // The lock guard lives inside the try block, so the form is already unlocked when the
        // exception is turned into the returned error.
        error = zpError(raised);
    }
    return error;
}

// BuildFormSetInfoList makes the first entries, and the loop then adds the entity's form sets that
// the directory does not name yet. Form sets of another class or without a template are passed
// over.
zpError zefWrapperFieldAccess::BuildFormSetDirectory(zccEntity* entity, zccFormSetInfoList& directory)
{
    zpError error(0);
    if (entity == nullptr)
        return zpCodedError(3, kThisFile, __LINE__, "no entity");
    entity->BuildFormSetInfoList(error, directory);
    if (error.IsError())
        return error;
    for (uint16_t i = 0; i < entity->GetFormSetCount(); ++i) {
        auto* formSet = dynamic_cast<zccFormSet*>(entity->GetFormSetAt(i));
        zctFormSet* formSetTemplate = formSet != nullptr ? formSet->GetFormSetTemplate() : nullptr;
        if (formSetTemplate == nullptr)
            continue;
        const zpString name(formSetTemplate->GetIDText());
        // Entries are matched by name, so a form set is skipped both when the list already had it
        // and when an earlier round of this loop added it.
        if (directory.FindByName(name) != nullptr)
            continue;
        auto entry = std::unique_ptr<zccFormSetInfo>(new (std::nothrow) zccFormSetInfo());
        if (!entry)
            return zpCodedError(3, kThisFile, __LINE__, "no memory for a directory entry");
        const uint32_t flags = formSetTemplate->GetFlags();
        entry->SetName(name);
        entry->SetFormSet(formSet);
        // Three template flags become separate kind bits: 0x10000 sets bit 0, 0x20000 bit 1 and
        // 0x40000 bit 3, with no bit 2 in between. Flags of 0x50000 thus set bits 0 and 3.
        // GetFirstFormSetId selects by bit 0.
        entry->SetKindBit0((flags & 0x10000) != 0 ? 1 : 0);
        entry->SetKindBit1((flags & 0x20000) != 0 ? 1 : 0);
        entry->SetKindBit3((flags & 0x40000) != 0 ? 1 : 0);
        directory.Add(error, entry.get());
        if (error.IsError())
            return error;
        // Released after Add has succeeded, because from then on the directory holds the entry.
        // Until this point the unique_ptr deletes it on an error return.
        entry.release();
    }
    return error;
}

// Takes the first directory entry with kind bit 0 as the federal form set. Without such an entry
// the result is still OK and out keeps what it held, so a caller that cannot go on without a form
// set has to check for that itself.
zpError zefWrapperFieldAccess::GetFirstFormSetId(zccEntity* entity, zpString& out)
{
    zccFormSetInfoList directory;
    zpError error = BuildFormSetDirectory(entity, directory);
    if (error.IsOK())
        if (zccFormSetInfo* federal = directory.GetNthKindBit0(0))
            out = federal->GetName();
    return error;
}

// ---- the transmission copy ----

namespace {

// The line is a parameter because __LINE__ has to be expanded at the place of the error; expanded
// here, it would give this one line for all of them.
zpError Coded(Error_t_t code, uint32_t line, const char* text) { return zpCodedError(code, kThisFile, line, text); }

} // namespace

// Deletes the list's objects whose class id differs from keep. Null entries are skipped and stay
// in the list.
zpError zefWrapperMgr::RemoveOtherClasses(zpError& rError, zpMoveableArrayList& list, uint16_t keep)
{
    rError = zpError(0);
    // Runs from the end, so a removal shifts just the entries already visited. Testing i-- > 0
    // lets the unsigned index stop without wrapping: with three entries it visits 2, 1 and 0.
    for (uint16_t i = list.GetCount(); i-- > 0;) {
        zpBase* object = list.GetAt(i);
        if (object == nullptr || object->GetClassID() == keep)
            continue;
        delete object;
        // A persistent object leaves its list as it goes; anything else is taken out here.
        if (i < list.GetCount() && list.GetAt(i) == object)
            list.RemoveAt(i);
    }
    return rError;
}

// Reads the whole file into a memory stream and leaves the rest to MakeTransmissionCopy. The inner
// block ends the file and copy streams before that call; the input stream made from the copy is
// owned here until the call returns.
zpError zefWrapperMgr::MakeTransmissionCopyFromFile(zpError& rError, zccEntityList* entityList,
                                                    const zpString& inputPath, const zpString& temporaryPath,
                                                    const zpString& outputPath)
{
    rError = zpError(0);
    // The file's bytes in memory: a compressed data file is expanded from there.
    std::unique_ptr<zosIMStream> in;
    {
        zosIFStream file(rError, inputPath.GetText(), zosStream::kBinary | zosStream::kInput, 4, nullptr);
        if (rError.IsError())
            return rError;
        zosOMStream copy(rError, 65536, zosStream::kBinary | zosStream::kOutput);
        if (rError.IsOK())
            rError = CopyStreamContents(file, copy);
        if (rError.IsError())
            return rError;
        copy.Flush();
        in.reset(copy.CreateInputStream());
        if (!in)
            return rError = Coded(146, __LINE__, "the return file is empty");
    }
    return MakeTransmissionCopy(rError, entityList, in.get(), temporaryPath, outputPath);
}

namespace {

// Trims the loaded entity to what is filed; the conversion list's names come back.
void TrimToFiling(zpError& rError, zccEntity& entity, const std::vector<std::string>& names)
{
    // The index moves on just for a form set that stays. When B is dropped from A, B, C at index
    // 1, C slides to index 1 and is checked in the next round; advancing as well would skip it.
    for (uint16_t i = 0; rError.IsOK() && i < entity.GetFormSetCount();) {
        zccFormSetBase* formSet = entity.GetFormSetAt(i);
        if (formSet == nullptr)
            break;
        const std::string id(formSet->GetFormSetID().GetText(), formSet->GetFormSetID().GetLength());
        const bool named = std::find(names.begin(), names.end(), id) != names.end();
        // A form set stays when it has the federal flag or when its id is among the names.
        // Dropping comes before the test for pending calculations, so unfinished work in a set
        // that is not filed does not stop the copy.
        if ((formSet->GetFlags() & zefWrapperMgr::kFederalFlag) == 0 && !named) {
            // Taken out of the entity before the delete, so the entity is not left with a pointer
            // to a dead form set.
            entity.RemoveFormSet(formSet);
            delete formSet;
            continue;
        }
        if ((formSet->GetFlags() & zefWrapperMgr::kPendingCalcsFlag) != 0) {
            rError = Coded(zefWrapperMgr::kErrPendingCalcs, __LINE__, "a filed form set has calculations pending");
            rError.AddContext(zpCStringContext(kThisFile, __LINE__, id.c_str()));
            return;
        }
        ++i;
    }
    if (rError.IsError())
        return;
    // Of the entity's own persistent objects the conversion list is kept. For form sets, forms and
    // record attachments the class id to keep is 0, so an object with a nonzero class id goes.
    zefWrapperMgr::RemoveOtherClasses(rError, entity.GetPersistentObjectList(), zefEntityConversionList::kClassID);
    for (uint16_t i = 0; rError.IsOK() && i < entity.GetFormSetCount(); ++i) {
        auto* formSet = dynamic_cast<zccFormSet*>(entity.GetFormSetAt(i));
        if (formSet == nullptr)
            continue;
        zefWrapperMgr::RemoveOtherClasses(rError, formSet->GetPersistentObjectList(), 0);
        const zpMoveableArrayList& forms = formSet->GetFormList();
        for (uint16_t k = 0; rError.IsOK() && k < forms.GetCount(); ++k) {
            auto* form = dynamic_cast<zccForm*>(forms.GetAt(k));
            if (form == nullptr)
                continue;
            zefWrapperMgr::RemoveOtherClasses(rError, form->GetPersistentObjectList(), 0);
            if (rError.IsOK())
                zefWrapperMgr::RemoveOtherClasses(rError, form->GetRecordAttachmentList(), 0);
        }
    }
}

// The caller needs three outcomes because the cleanup differs: after kWritten it has to remove the
// file, after kFailed the removal was already tried here, and after kNotMade whatever stands at
// the path is not its own.
enum class NewFile { kWritten, kNotMade, kFailed };

// Writes the bytes to a file made here and only here (0600); a file made
// but not completely written is removed again.
NewFile WriteNewFile(const std::string& path, const std::string& bytes)
{
    // O_EXCL makes open fail when something already stands at the path, a symbolic link included,
    // so existing data is neither overwritten nor written through a link.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return NewFile::kNotMade;
    size_t done = 0;
    // write may take fewer bytes than it is given: of 10000 bytes a first call may take 4096, and
    // the next is offered the other 5904 from data() + done. An interrupted call is repeated.
    // Another error, or a count of 0, ends the loop with done too small, which makes ok false.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    // fsync can report storage errors that the write calls did not show, so it is part of the
    // result and not just a precaution.
    const bool ok = done == bytes.size() && ::fsync(fd) == 0;
    // close stands first in the test so that it runs even when ok is false; with the operands
    // swapped, a failed write would leave the descriptor open.
    if (::close(fd) == 0 && ok)
        return NewFile::kWritten;
    ::unlink(path.c_str());
    return NewFile::kFailed;
}

} // namespace

// Loads an entity from input, trims it to what is filed, stores it in memory and writes the
// compressed result to outputPath. The uncompressed bytes also go to temporaryPath, which must not
// exist beforehand and is removed at the end. The stages run while rError is OK, so the first
// failure skips the rest but not the cleanup.
zpError zefWrapperMgr::MakeTransmissionCopy(zpError& rError, zccEntityList* entityList, zosStream* input,
                                            const zpString& temporaryPath, const zpString& outputPath)
{
    rError = zpError(0);
    if (entityList == nullptr || input == nullptr)
        return rError = Coded(3, __LINE__, "no entity list or no return data for the transmission copy");
    if (temporaryPath.IsEmpty() || outputPath.IsEmpty())
        return rError = Coded(3, __LINE__, "no path for the transmission copy");
    const std::string temporary = fvplatform::ToHostPath(temporaryPath.GetText());
    // Becomes true just when this call made and fully wrote the temporary file, so the cleanup
    // cannot remove a file that was there before.
    bool madeTemporary = false;
    try {
        zccEntity entity(rError, entityList, nullptr);
        bool attached = false;
        std::vector<std::string> names;
        if (rError.IsOK()) {
            entity.AttachStream(rError, input);
            attached = rError.IsOK();
        }
        if (rError.IsOK())
            entity.LoadFormSets(rError, nullptr, nullptr, 1, 1, 0);
        if (rError.IsOK())
            entity.LoadPersistentObjects(rError, nullptr);
        if (rError.IsOK()) {
            // The list names the non-federal form sets to be filed. Without it TrimToFiling would
            // drop those form sets one and all, so a missing list is an error and not an empty
            // selection.
            auto* list = dynamic_cast<zefEntityConversionList*>(
                entity.FindPersistentObject(zefEntityConversionList::kClassID));
            if (list == nullptr)
                rError = Coded(kErrNoConversionList, __LINE__, "the return has no conversion list");
            else
                names = list->GetList();
        }
        // The stream belongs to the caller and is detached after a failed load too. A detach error
        // is taken over just when nothing failed before it, so it cannot hide the first cause.
        if (attached) {
            zpError detached(0);
            entity.DetachStream(detached);
            if (rError.IsOK() && detached.IsError())
                rError = detached;
        }
        if (rError.IsOK())
            TrimToFiling(rError, entity, names);
        std::string plain;
        if (rError.IsOK()) {
            zosOMStream stored(rError, 65536, zosStream::kBinary | zosStream::kOutput);
            if (rError.IsOK())
                entity.Store(rError, stored, nullptr, 1, 1, nullptr, nullptr, 0);
            if (rError.IsOK()) {
                // Flushed before the status is read, so that an error from the last buffered bytes
                // can show before the buffer is used.
                stored.Flush();
                rError = stored.GetStatus();
            }
            if (rError.IsOK() && stored.GetTarget() != nullptr)
                plain.assign(reinterpret_cast<const char*>(stored.GetTarget()->GetData()),
                             stored.GetTarget()->GetLength());
        }
        if (rError.IsOK()) {
            // A file that stood there already is someone else's: left alone.
            const NewFile made = WriteNewFile(temporary, plain);
            madeTemporary = made == NewFile::kWritten;
            if (made == NewFile::kNotMade)
                rError = Coded(kErrTemporaryExists, __LINE__,
                               "the temporary file of the transmission copy cannot be made (it may exist already)");
            else if (made == NewFile::kFailed)
                rError = Coded(107, __LINE__, "the temporary file of the transmission copy cannot be written");
        }
        if (rError.IsOK()) {
            // Packed from the bytes just written, not read back through the path.
            zosIMStream written(plain.data(), uint32_t(plain.size()), zosStream::kBinary | zosStream::kInput);
            zosOMStream packed(rError, 65536, zosStream::kBinary | zosStream::kOutput);
            if (rError.IsOK())
                rError = zosCompressStreamToBuffer(written, packed);
            if (rError.IsOK()) {
                packed.Flush();
                rError = packed.GetStatus();
            }
            if (rError.IsOK()) {
                const zosExpandableBuffer* bytes = packed.GetTarget();
                const std::string image(reinterpret_cast<const char*>(bytes->GetData()), bytes->GetLength());
                // Reached once packing has succeeded, so a failure in an earlier stage leaves an
                // existing output file as it was.
                if (!fvplatform::ReplaceFileContentsPrivately(fvplatform::ToHostPath(outputPath.GetText()), image))
                    rError = Coded(107, __LINE__, "the transmission copy cannot be written");
            }
        }
    } catch (const zpExceptionBase& raised) {
        // The exception ends here as an error, so the removal of the temporary file below still
        // takes place.
        rError = raised;
    } catch (const std::bad_alloc&) {
        rError = Coded(3, __LINE__, "no memory for the transmission copy");
    }
    // A removal that fails is an error of its own, 138, unless an earlier error is there to be
    // reported. The output file can already be in place at that point.
    if (madeTemporary && ::unlink(temporary.c_str()) != 0 && rError.IsOK())
        rError = Coded(138, __LINE__, "the temporary file of the transmission copy cannot be removed");
    if (rError.IsError())
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "making the transmission copy"));
    return rError;
}

// ---- the manager ----

namespace {

// One value for the whole process, atomic so that managers on different threads can set and read
// it without a data race. The manager constructed last decides it: 33 for a short kind, 128 for
// the others.
std::atomic<uint16_t> gTaxReturnNameLimit{128};

} // namespace

// secondID comes before firstID in the parameter list. Both are strings, so swapped arguments
// would compile and exchange the two ids in the records. A null headerLead leaves the lead field
// empty.
zefWrapperMgr::zefWrapperMgr(uint32_t kind, const zpString& secondID, const zpString& firstID,
                             const zpString* headerLead, uint16_t value)
    : mKind(kind), mFirstID(firstID), mSecondID(secondID), mValue(value)
{
    if (headerLead != nullptr)
        mHeaderLead = *headerLead;
    gTaxReturnNameLimit.store(IsShortKind(kind) ? 33 : 128);
}


uint16_t zefWrapperMgr::GetTransactionCount() const { return mTransactions.GetCount(); }

zefTransactionInfo* zefWrapperMgr::GetTransactionAt(uint16_t index) const { return mTransactions.GetAt(index); }

uint16_t zefWrapperMgr::GetTaxReturnNameLimit() noexcept { return gTaxReturnNameLimit.load(); }

// Makes a transaction for the caller, who owns it; it is not added to mTransactions here. The
// manager's two ids go in between text2 and text5. When Set fails, the object is deleted and out
// becomes null; when the allocation fails, out is not touched.
zpError zefWrapperMgr::CreateBankProdTransInfo(zpError& rError, const zpString& text1, const zpString& text2,
                                               const zpString& text5, const zpString& text6, const zpString& text7,
                                               const zpString& text8, const zpString& text9, zefBankRecord* record,
                                               zefBankProdTransInfo*& out, uint16_t omitBankRecord,
                                               const char* programCode)
{
    auto* made = new (std::nothrow) zefBankProdTransInfo(mKind, IsShortKind(mKind) ? 7 : 6);
    if (made == nullptr)
        return rError = Coded(kErrNoMemory, __LINE__, "no memory for a bank-product transaction");
    out = made;
    rError = made->Set(zpError(0), text1, text2, mFirstID, mSecondID, text5, text6, text7, text8, text9, record,
                       omitBankRecord);
    made->SetProgramCode(programCode != nullptr ? programCode : "");
    if (rError.IsError()) {
        delete made;
        out = nullptr;
    }
    return rError;
}

// Takes ownership whatever the outcome: a transaction that the list does not accept is deleted
// here, so the caller must not use or delete it after an error.
zpError zefWrapperMgr::AddTransaction(zpError& rError, zefTransactionInfo* transaction)
{
    rError = zpError(0);
    if (transaction == nullptr)
        return rError = Coded(3, __LINE__, "no transaction record");
    rError = mTransactions.Add(transaction);
    if (rError.IsError())
        delete transaction;
    return rError;
}

namespace {

// The device id as the server takes it: "SHOPPER2_" and then only letters, digits and "_".
bool IsKnownDeviceId(const std::string& id)
{
    static const std::string prefix = "SHOPPER2_";
    // An id shorter than the prefix compares as unequal and is refused too. Case counts:
    // "SHOPPER2_a1" passes, "shopper2_a1" does not, and "SHOPPER2_a-1" fails on its hyphen in the
    // test below.
    if (id.compare(0, prefix.size(), prefix) != 0)
        return false;
    // The cast to unsigned char is needed because isalnum is undefined for negative values, which
    // bytes above 127 have where char is signed.
    return std::all_of(id.begin(), id.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; });
}

// A failed read and an empty field look the same to the caller. PrepareEntityKeyAndMachineId
// relies on this: it treats both as missing and then falls back to a default or leaves the kind
// alone.
std::string ReadText(zccFormSet* formSet, const char* form, const char* field)
{
    zpString text;
    if (zefWrapperFieldAccess::GetFieldText(formSet, zctFormID(form), zctFormID(field), text, 0).IsError())
        return std::string();
    return std::string(text.GetText(), text.GetLength());
}

} // namespace

// Turns a wrapper of kind 5 into kind 20 when the first form set has the application id TAXPREP
// and an entity key; otherwise it changes nothing. It has to run before the header and the
// transactions are made, since both depend on mKind and the header also carries mMachineId. Errors
// leave as exceptions, which BuildWrapper catches.
void zefWrapperMgr::PrepareEntityKeyAndMachineId(zccEntity* entity, RequestList& requests)
{
    if (mKind != 5)
        return;
    zpString first;
    zpError e = zefWrapperFieldAccess::GetFirstFormSetId(entity, first);
    if (e.IsError())
        e.Throw();
    auto* formSet = dynamic_cast<zccFormSet*>(zefWrapperRequestListFactory::FindOrLoadFormSet(e, entity, first));
    if (e.IsError())
        e.Throw();
    if (formSet == nullptr)
        Coded(539, __LINE__, "the first form set cannot be found").Throw();
    const std::string application = ReadText(formSet, "FAPPDATA", "APPID");
    const std::string key = ReadText(formSet, "FEFHDSUM", "ENTKEY");
    const std::string version = ReadText(formSet, "FEFHDSUM", "ENTKEYVE");
    std::string device = ReadText(formSet, "FEFHDSUM", "DEVICEID");
    std::string visitor = ReadText(formSet, "FEFHDSUM", "VISITRID");
    if (application != "TAXPREP" || key.empty())
        return;
    mKind = 20;
    // Key K1 with version 2 gives "entityKey=K1&version=2". WriteTaxReturnRecord writes this text
    // at position 4, cut to the name limit, and order transactions take it from the request that
    // owns the order.
    const zpString keyText(("entityKey=" + key + "&version=" + version).c_str());
    for (uint16_t i = 0; i < requests.GetCount(); ++i)
        if (zefWrapperRequest* request = requests.GetAt(i))
            request->mTexts8[1] = keyText;
    // An unusable device id is replaced rather than reported, so it does not stop the filing.
    if (device.empty() || !IsKnownDeviceId(device))
        device = "UnknownDeviceId";
    if (visitor.empty())
        visitor = "UnknownVistorId";
    std::string machine = visitor + ":" + device;
    // An id over the limit is replaced as a whole and not cut, because a shortened text could pass
    // for the id of another device.
    if (machine.size() > kMachineIdLimit)
        machine = "UnknownVisitorId:UnknownDeviceId";
    mMachineId = zpString(machine.c_str());
}

// Writes the record that stands before the header: two empty fields, "1", the number of
// transactions, the header's length and "0". The length leaves out the header's four-character
// terminator, so a stored header of 120 characters gives 116. The old text is cleared first, so
// the record can be built again for a later write.
zpError zefWrapperMgr::BuildCountsRecord(zpError& rError)
{
    mCountsRecord.Clear();
    zefWrapperDataFormatter record(&mCountsRecord);
    // An empty header has no terminator to take off.
    const uint32_t headerLength = mHeaderRecord.GetLength() >= 4 ? mHeaderRecord.GetLength() - 4 : 0;
    rError = record.AddEmptyField();
    if (rError.IsOK())
        rError = record.AddEmptyField();
    if (rError.IsOK())
        rError = record.AddField("1");
    if (rError.IsOK())
        rError = record.AddField(uint32_t(mTransactions.GetCount()));
    if (rError.IsOK())
        rError = record.AddField(headerLength);
    if (rError.IsOK())
        rError = record.AddField("0");
    if (rError.IsOK())
        rError = record.EndRecord();
    return rError;
}

namespace {

// Empty text skips the write but still returns the stream's status, so an earlier failure of the
// stream is noticed here.
zpError WriteText(zosStream& out, const zpString& text)
{
    if (text.GetLength() != 0) {
        zpError wrote = out.RawWrite(text.GetText(), text.GetLength());
        if (wrote.IsError())
            return wrote;
    }
    return out.GetStatus();
}

} // namespace

// Sends the counts, the header, one more terminator and the transactions in list order. The counts
// are built at this moment, so the header and the transactions have to be complete before the
// call. After an error nothing more is written and the stream is not flushed.
zpError zefWrapperMgr::WriteWrapper(zpError& rError, zosStream& out)
{
    BuildCountsRecord(rError);
    if (rError.IsOK())
        rError = WriteText(out, mCountsRecord);
    if (rError.IsOK())
        rError = WriteText(out, mHeaderRecord);
    // WriteCustomerInfoHeader and its form-set counterpart already end the header record, so this
    // terminator adds an empty record between the header and the transactions.
    if (rError.IsOK())
        rError = WriteText(out, zpString("[]\r\n"));
    for (uint16_t i = 0; rError.IsOK() && i < mTransactions.GetCount(); ++i)
        if (zefTransactionInfo* transaction = mTransactions.GetAt(i))
            rError = transaction->Write(zpError(0), out);
    if (rError.IsOK())
        out.Flush();
    return rError;
}

// Uses the ordinary writer with the omit flag set on the transactions, so the counts record and
// the header come out as they would for the full wrapper.
zpError zefWrapperMgr::WriteWrapperWithoutPayload(zpError& rError, zosStream& out)
{
    for (uint16_t i = 0; i < mTransactions.GetCount(); ++i)
        if (zefTransactionInfo* transaction = mTransactions.GetAt(i))
            transaction->SetOmitData(1);
    WriteWrapper(rError, out);
    if (rError.IsError())
        return rError;
    for (uint16_t i = 0; i < mTransactions.GetCount(); ++i)
        if (zefTransactionInfo* transaction = mTransactions.GetAt(i))
            transaction->SetOmitData(0);
    return rError;
}

// "|" would split a field in two, and "%" starts an escape, so it has to be encoded itself for the
// text to be decoded without doubt. "a|5%" becomes "a%7C5%25".
zpString zefWrapperMgr::EscapeWrapperText(const zpString& text)
{
    std::string out;
    out.reserve(text.GetLength());
    for (uint32_t i = 0; i < text.GetLength(); ++i) {
        const char c = text.GetText()[i];
        if (c == '%')
            out += "%25";
        else if (c == '|')
            out += "%7C";
        else
            out += c;
    }
    return zpString(out.c_str());
}

// ---- the customer-information header ----

zefCustomerInfoHeader::~zefCustomerInfoHeader() = default;

// The result is a reference, so an index out of range gets a static empty string, which outlives
// the call.
const zpString& zefCustomerInfoHeader::GetField(uint16_t index) const
{
    static const zpString empty;
    return index < kFieldCount ? mFields[index] : empty;
}

void zefCustomerInfoHeader::SetField(uint16_t index, const zpString& text)
{
    if (index >= kFieldCount)
        return;
    // Fields 0, 8 and 9 keep their digits alone: "12-345 6" is stored as "123456", and a text
    // without digits becomes empty. The other fields are stored unchanged, and an index out of
    // range is ignored.
    if (index != 0 && index != 8 && index != 9) {
        mFields[index] = text;
        return;
    }
    std::string digits;
    for (uint32_t i = 0; i < text.GetLength(); ++i)
        if (std::isdigit(static_cast<unsigned char>(text.GetText()[i])) != 0)
            digits += text.GetText()[i];
    mFields[index] = zpString(digits.c_str());
}

namespace {

// Indexed by the position in the record. -1 leaves a field uncut, and a positive number is its
// limit: the kind at position 1 has 2 characters, and position 2 has the 5 that "00001" needs.
constexpr int16_t kHeaderLimits[27] = {-1, 2,  5,  15, -1, -1, 20,  20, 40, 20, 2,  -1, -1, -1,
                                       -1, 40, 320, 16, -1, 256, 20, -1, 40, 20, 2, -1, -1};

constexpr char kHeaderVersion[] = "OVT_V12.01";

} // namespace

// Past the table the limit is 0, which makes AddField write an empty field. An address list with
// more than 22 entries therefore adds blanks from entry 22 on, because 5 + 22 is position 27.
int16_t zefWrapperMgr::GetHeaderFieldLimit(uint16_t position)
{
    return position < 27 ? kHeaderLimits[position] : 0;
}

namespace {

// Positions 0 to 4, the same for both writers.
zpError WriteHeaderLead(zefWrapperDataFormatter& record, uint32_t kind, const zpString& lead)
{
    zpError e = record.AddField(kHeaderVersion, zefWrapperMgr::GetHeaderFieldLimit(0));
    if (e.IsOK())
        e = record.AddField(kind, zefWrapperMgr::GetHeaderFieldLimit(1));
    // Position 2 is "00001" for the short kinds and empty for the others, and position 3 is empty
    // for both. The empty fields are still written, since values are told apart by their position.
    if (e.IsOK())
        e = record.AddField(zefWrapperMgr::IsShortKind(kind) ? "00001" : "", zefWrapperMgr::GetHeaderFieldLimit(2));
    if (e.IsOK())
        e = record.AddField("", zefWrapperMgr::GetHeaderFieldLimit(3));
    if (e.IsOK())
        e = record.AddField(lead, zefWrapperMgr::GetHeaderFieldLimit(4));
    return e;
}

} // namespace

// Writes 27 positions: the five of the lead, the header's fields 0 to 20 at 5 to 25, and an empty
// one at 26. Both build methods make a header of their own just when mHeaderRecord is empty, so a
// header written here before the build is kept.
zpError zefWrapperMgr::WriteCustomerInfoHeader(zpError& rError, const zefCustomerInfoHeader& header)
{
    mHeaderRecord.Clear();
    zefWrapperDataFormatter record(&mHeaderRecord);
    rError = WriteHeaderLead(record, mKind, mHeaderLead);
    const bool shortKind = IsShortKind(mKind);
    for (uint16_t field = 0; rError.IsOK() && field <= 20; ++field) {
        const uint16_t position = uint16_t(5 + field);
        // For the short kinds position 12 and positions 17 to 25 are blank, that is fields 7 and
        // 12 to 20. They are written as empty fields so that position 26 stays in its place.
        const bool left = shortKind && (position == 12 || (position >= 17 && position <= 25));
        rError = record.AddField(left ? zpString() : header.GetField(field), GetHeaderFieldLimit(position));
    }
    if (rError.IsOK())
        rError = record.AddField("", GetHeaderFieldLimit(26));
    if (rError.IsOK())
        rError = record.EndRecord();
    return rError;
}

// Makes the header from a form set: the template's address list names the form field for each
// position from 5 on, so the number of fields follows the length of that list. An exception of the
// project's own kind comes back as an error.
zpError zefWrapperMgr::WriteCustomerInfoHeaderFromFormSet(zpError& rError, zccEntity* entity,
                                                         const zpString& formSetID)
{
    mHeaderRecord.Clear();
    rError = zpError(0);
    try {
        bool owned = false;
        zccFormSet* formSet = zefCoreCopyFormSetHandleManager::GetCoreCopyFormSet(rError, entity, formSetID, owned);
        // owned tells whether this call has to delete the form set. If not, the pointer stays null
        // and the form set is left alone.
        std::unique_ptr<zccFormSet> ownedCopy(owned ? formSet : nullptr);
        if (rError.IsError())
            return rError;
        zctFormSet* formSetTemplate = formSet != nullptr ? formSet->GetFormSetTemplate() : nullptr;
        if (formSetTemplate == nullptr) {
            rError = Coded(539, __LINE__, "no template of the form set");
            rError.AddContext(zpCStringContext(kThisFile, __LINE__, formSetID.GetText()));
            return rError;
        }
        zctAttFixFieldAddressListT<4161> fields(formSetTemplate);
        rError = fields.Load();
        if (rError.IsError())
            return rError;
        // Declared after the owned copy and the list, so it is destroyed before them: the list is
        // unloaded while the form set still exists, on each way out from here.
        struct Unload {
            zctAttFixFieldAddressListT<4161>& list;
            ~Unload() { list.Unload(); }
        } unload{fields};
        zefWrapperDataFormatter record(&mHeaderRecord);
        rError = WriteHeaderLead(record, mKind, mHeaderLead);
        for (uint16_t i = 0; rError.IsOK() && i < fields.GetCount(); ++i) {
            zpString text;
            // Three entries can be overruled before the form is read. Entry 0 takes the preset
            // text unless the kind is short. Entries 14 and 15, positions 19 and 20, take the
            // escaped machine id and "1" once PrepareEntityKeyAndMachineId has set an id.
            if (i == 0 && !IsShortKind(mKind) && !mPresetHeaderField.IsEmpty()) {
                text = mPresetHeaderField;
            } else if (i == 14 && !mMachineId.IsEmpty()) {
                text = EscapeWrapperText(mMachineId);
            } else if (i == 15 && !mMachineId.IsEmpty()) {
                text = zpString("1");
            } else {
                zctFormID form, field;
                rError = fields.GetAt(i, form, field);
                if (rError.IsOK())
                    rError = zefWrapperFieldAccess::GetFieldText(formSet, form, field, text, 0);
            }
            if (rError.IsOK())
                rError = record.AddField(text, GetHeaderFieldLimit(uint16_t(5 + i)));
        }
        if (rError.IsOK())
            rError = record.EndRecord();
    } catch (const zpExceptionBase& raised) {
        rError = raised;
    }
    return rError;
}

// ---- the tax-return record ----

namespace {

// The 0 at position 4 is a placeholder that GetReturnFieldLimit replaces with the name limit. Used
// directly, it would blank that field.
constexpr int16_t kReturnLimits[43] = {20, 20, 20, 20, 0 /* the kind's width */, -1, 2, -1, -1, 3, 1, 1, 11, 11, 11,
                                       11, 11, 3,  -1, -1, -1, -1, 20, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1,
                                       9,  20, 20, -1, 14, -1, -1, 5, -1, -1};

constexpr char kDocumentName[] = "/xml/submission.xml";
constexpr Error_t_t kErrEmptyAttachment = 212;
constexpr Error_t_t kErrNotPdf = 11685;

// The size of the regular file at path (links not followed); 0 when there is none.
uint32_t FileSize(const zpString& path)
{
    if (path.IsEmpty())
        return 0;
    struct stat info {};
    const std::string host = fvplatform::ToHostPath(path.GetText());
    // A file of more than 4294967295 bytes also counts as 0; without this test the cast below
    // would wrap it to a small, wrong size.
    if (::lstat(host.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > off_t(UINT32_MAX))
        return 0;
    return uint32_t(info.st_size);
}

zpError FileError(Error_t_t code, uint32_t line, const zpString& path, const char* text)
{
    zpError e = Coded(code, line, text);
    e.AddContext(zpCStringContext(kThisFile, line, path.GetText()));
    return e;
}

} // namespace

int16_t zefWrapperMgr::GetReturnFieldLimit(uint16_t position)
{
    if (position >= 43)
        return 0;
    return position == 4 ? int16_t(GetTaxReturnNameLimit()) : kReturnLimits[position];
}

// Supplies the constant texts of some positions for classes 22 and 322. set also becomes true for
// the positions fixed as blank, so an empty value counts as decided and the form is not read.
// Where set stays false, the caller reads the value; position 20, between two blank ranges, is
// such a case.
zpError zefWrapperMgr::GetFixedReturnValue(uint16_t classID, uint16_t position, bool& set, zpString& value)
{
    set = false;
    if (classID != 22 && classID != 322)
        return zpError(0);
    if (position == 10 || position == 38 || position == 41) {
        value = zpString("0");
        set = true;
    } else if (position == 17) {
        value = zpString("4");
        set = true;
    } else if ((position >= 12 && position <= 16) || position == 18 || position == 19 ||
               (position >= 21 && position <= 31) || position == 39) {
        value.Clear();
        set = true;
    }
    return zpError(0);
}

// Adds position 37 to the fixed values: its text comes from the form field that entry 17 of the
// template's extension information names. An empty text leaves set false, and WriteTaxReturnRecord
// then reads the position through its address list.
zpError zefWrapperMgr::GetStateOnlyFieldValue(zccFormSet* formSet, uint16_t classID, uint16_t position, bool& set,
                                              zpString& value)
{
    set = false;
    if (position != 37)
        return GetFixedReturnValue(classID, position, set, value);
    zctFormSet* formSetTemplate = formSet != nullptr ? formSet->GetFormSetTemplate() : nullptr;
    if (formSetTemplate == nullptr)
        return Coded(539, __LINE__, "no template of the form set");
    zefFormSetInfo info(formSetTemplate);
    zpError rError(0);
    if (info.HasExtensionInfo(rError) == 0) {
        rError = Coded(181, __LINE__, "the form set has no extension information");
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, formSetTemplate->GetIDText()));
        return rError;
    }
    zctFormID form, field;
    rError = info.GetExtensionFieldAddress(17, form, field);
    if (rError.IsError())
        return rError;
    zpString text;
    zccValueLoader loader(formSet);
    loader.GetFieldText(rError, form, field, 0, text);
    if (rError.IsError())
        return rError;
    if (!text.IsEmpty()) {
        value = text;
        set = true;
    }
    return rError;
}

// A known payload length comes first, so a size set by an earlier compression is not replaced by
// the size of the uncompressed file.
uint32_t zefWrapperMgr::GetDataLength(const zefWrapperRequest& request)
{
    return request.mPayloadLength != 0 ? request.mPayloadLength : FileSize(request.mText4);
}

// Lists the submission document, then the attachments of both lists unless omitted is set. A
// document of 1000 bytes with PDFs of 200 and 300 bytes described as A and B reads
// "/xml/submission.xml:1000,A:200,B:300". Attachment sizes are added to request.mWord7, so the
// caller has to reset it first. second lends its length when the request has no data.
zpError zefWrapperMgr::WriteDocumentList(zpError& rError, zpString& text, zefWrapperRequest& request, bool omitted,
                                         zefWrapperRequest* second)
{
    rError = zpError(0);
    uint32_t length = GetDataLength(request);
    if (length == 0 && second != nullptr)
        length = GetDataLength(*second);
    std::string out = std::string(kDocumentName) + ":" + std::to_string(length);
    if (!omitted) {
        for (zefWrapperRequest::AttachmentList* list : {request.mAttachments, request.mSecondAttachments}) {
            for (uint16_t i = 0; list != nullptr && i < list->GetCount(); ++i) {
                const zefAttachmentItem* item = list->GetAt(i);
                if (item == nullptr)
                    continue;
                uint32_t size = uint32_t(item->mBytes.size());
                // A file read in at attaching must still be a PDF; generated ones have no path.
                const auto& b = item->mBytes;
                // A PDF begins with "%PDF". The size is tested first, so the four bytes are not
                // read from a shorter buffer.
                if (size != 0 && !item->mPath.IsEmpty() &&
                    (size < 4 || b[0] != '%' || b[1] != 'P' || b[2] != 'D' || b[3] != 'F'))
                    return rError = FileError(kErrNotPdf, __LINE__, item->mPath, "the attachment is no PDF file");
                // Nothing is in memory, so the file on disk is measured and checked instead. A
                // missing, empty, oversized or non-regular file measures 0 and gets the same
                // error, kErrEmptyAttachment.
                if (size == 0) {
                    size = FileSize(item->mPath);
                    if (size == 0)
                        return rError = FileError(kErrEmptyAttachment, __LINE__, item->mPath,
                                                  "the attachment file is empty or cannot be measured");
                    if (!zefIsPdfFile(item->mPath))
                        return rError = FileError(kErrNotPdf, __LINE__, item->mPath, "the attachment is no PDF file");
                }
                out += "," + std::string(item->mDescription3.GetText(), item->mDescription3.GetLength()) + ":" +
                       std::to_string(size);
                request.mWord7 += size;
            }
        }
    }
    text = zpString(out.c_str());
    return rError;
}

// Position 8 reads the filing period and position 9 the linked id; another position is error 202.
// value is cleared first, so an address that the form set lacks gives an empty text and not what
// the caller had there.
zpError zefWrapperMgr::GetPaymentLinkValue(zpError& rError, zccFormSet* formSet, uint16_t position, zpString& value)
{
    rError = zpError(0);
    const char* address = position == 8 ? "XMLPayment_FilingPeriod" : position == 9 ? "XMLPayment_LinkedID" : nullptr;
    if (address == nullptr)
        return rError = Coded(202, __LINE__, "a payment link fills positions 8 and 9 only");
    if (formSet == nullptr)
        return rError = Coded(539, __LINE__, "no form set for the payment link");
    value.Clear();
    zccValue found;
    if (formSet->GetValueByAddressText(rError, address, found))
        found.GetText(rError, value, 1);
    return rError;
}

// Writes one return's record and hands it with its data to the transaction: five lead fields, the
// positions of the address list, the document list, then AddFile. It changes the request on the
// way: mTexts13, mWord7, mPayloadLength and the attachment pointers. second is the proxy whose
// record went into the same transaction before, and its sizes stand in when the request has no
// data.
zpError zefWrapperMgr::WriteTaxReturnRecord(zpError& rError, zccEntity* entity, zefWrapperRequest& request,
                                            zefTaxReturnTransactionInfo& transaction, zefWrapperRequest* second)
{
    rError = zpError(0);
    try {
        zpString record;
        zefWrapperDataFormatter fields(&record);
        if (request.mClassID != 0)
            transaction.SetHeaderNumber(request.mClassID);
        bool owned = false;
        zccFormSet* formSet = zefCoreCopyFormSetHandleManager::GetCoreCopyFormSet(rError, entity, request.mName, owned);
        std::unique_ptr<zccFormSet> ownedCopy(owned ? formSet : nullptr);
        if (rError.IsError())
            return rError;
        zctFormSetList* templates = entity != nullptr ? entity->GetFormSetTemplateList() : nullptr;
        zctFormSet* formSetTemplate = templates != nullptr ? templates->FindFormSet(request.mName.GetText()) : nullptr;
        if (formSetTemplate == nullptr || formSet == nullptr) {
            rError = Coded(539, __LINE__, "no template of the form set");
            rError.AddContext(zpCStringContext(kThisFile, __LINE__, request.mName.GetText()));
            return rError;
        }
        zefFormSetInfo info(formSetTemplate);
        const bool federal = info.IsFederal(rError) != 0;
        if (rError.IsError())
            return rError;
        zctAttFixFieldAddressListT<4162> list(formSetTemplate);
        rError = list.Load();
        if (rError.IsError())
            return rError;
        struct Unload {
            zctAttFixFieldAddressListT<4162>& list;
            ~Unload() { list.Unload(); }
        } unload{list};

        zpString version;
        zpError versionError(0);
        // A version that cannot be read is not a failure: its error is kept apart from rError, and
        // the text becomes "1", as it does for an empty text, "0" and "0.00.000".
        info.GetVersionText(versionError, version);
        // A template without an implementation version reads "0".
        if (versionError.IsError() || version.IsEmpty() || version == zpString("0") || version == zpString("0.00.000"))
            version = zpString("1");
        const zpString* lead[5] = {&mFirstID, &mSecondID, &request.mSecondName, &version, &request.mTexts8[1]};
        for (uint16_t p = 0; rError.IsOK() && p < 5; ++p)
            rError = fields.AddField(*lead[p], GetReturnFieldLimit(p));
        // p is the position in the record and i the index in the address list. They run 5 apart up
        // to entry 36, which is left out without raising p, so entry 35 lands on position 40 and
        // entry 37 on 41. The document list takes the position after the last entry.
        uint16_t p = 5;
        for (uint16_t i = 0; rError.IsOK() && i < list.GetCount(); ++i) {
            zpString value;
            bool set = false;
            // A federal form set with class 22 or 322 is the proxy of a state-only return, so part
            // of its values are fixed. Class 322 can also take position 37 from the extension
            // field. What stays unset is read from the form below.
            if (federal && request.mClassID == 22) {
                GetFixedReturnValue(request.mClassID, p, set, value);
            } else if (federal && request.mClassID == 322) {
                rError = GetStateOnlyFieldValue(formSet, request.mClassID, p, set, value);
                if (rError.IsError())
                    break;
            }
            if (!set) {
                zctFormID form, field;
                rError = list.GetAt(i, form, field);
                if (rError.IsOK())
                    rError = zefWrapperFieldAccess::GetFieldText(formSet, form, field, value, 0);
                if (rError.IsError())
                    break;
            }
            // Position 5 can hold several parts joined by "&": "A=1" becomes "A=1&UUID=x", while
            // an empty value becomes "UUID=x" without the leading "&".
            if (i == 0 && !request.mTexts15[1].IsEmpty()) {
                std::string text(value.GetText(), value.GetLength());
                text += (text.empty() ? "" : "&") + std::string("UUID=") + request.mTexts15[1].GetText();
                value = zpString(text.c_str());
            }
            if (i == 1)
                request.mTexts13[2] = value;
            if (i == 2)
                request.mTexts13[3] = value;
            // A preset in mTexts13[0] replaces the form's text, and the replaced text is what
            // mTexts13[4] keeps. Order transactions read it through the order's owner, and
            // BuildWrapper makes them after the returns, when it is filled.
            if (i == 3) {
                if (!request.mTexts13[0].IsEmpty())
                    value = request.mTexts13[0];
                request.mTexts13[4] = value;
            }
            if (i == 36)
                continue;
            if (!request.mTexts13[1].IsEmpty() && p == 9)
                value = request.mTexts13[1];
            // Comes after the other replacements, so the payment link has the last word on
            // positions 8 and 9 of the record. mTexts13[4] still holds the text from before.
            if (request.mWord9 != 0 && (p == 8 || p == 9)) {
                rError = GetPaymentLinkValue(rError, formSet, p, value);
                if (rError.IsError())
                    break;
            }
            rError = fields.AddField(value, GetReturnFieldLimit(p));
            ++p;
        }
        if (rError.IsError())
            return rError;

        // Collects the size of the data and its attachments: 1000 bytes with PDFs of 200 and 300
        // end at 1500. The reset is needed because a request can be written twice, as
        // AddDataStreamCopy does, and the sizes would otherwise add up.
        request.mWord7 = 0;
        bool tookData = false;
        if (!request.mText4.IsEmpty()) {
            uint32_t size = 0;
            // When the transaction takes the data in compressed, the packed size becomes the
            // payload length. This has to come before WriteDocumentList, which prints that length.
            // AddFile then gets an empty path in place of the file's.
            tookData = transaction.CompressFile(request.mText4, size);
            if (tookData) {
                request.mWord7 += size;
                request.mPayloadLength = size;
            }
        }
        zpString documents;
        bool listed = false;
        zpError has(0);
        const uint32_t flags = formSetTemplate->GetFlags();
        // A template with attachment descriptions lists the document and, unless the data was
        // taken in compressed, its attachments. One with flag bit 22 lists the document alone if
        // the return has the paid-with mark or bit 25 is clear. Otherwise the field stays empty.
        if (info.HasAttachmentDescriptions(has) != 0) {
            WriteDocumentList(rError, documents, request, tookData, second);
            listed = true;
        } else if ((flags & (1u << 22)) != 0 && (zefIsReturnPaidWithMarked(formSet) || (flags & (1u << 25)) == 0)) {
            WriteDocumentList(rError, documents, request, true, second);
        }
        if (rError.IsError())
            return rError;
        // Compressed data was counted above, and adding it again would double it. For other data
        // the length comes from the payload, then from the file, and for a state class with
        // attachments from the total of the proxy.
        if (!tookData) {
            uint32_t length = request.mPayloadLength;
            if (length < 1)
                length = FileSize(request.mText4);
            if (length < 1 && second != nullptr && (request.mClassID == 22 || request.mClassID == 322) &&
                request.mAttachments != nullptr)
                length = second->mWord7;
            request.mWord7 += length;
        }
        rError = fields.AddField(documents, GetReturnFieldLimit(p));
        if (rError.IsError())
            return rError;
        rError = transaction.AddFile(zpError(0), request.mName, record, tookData ? zpString() : request.mText4,
                                     request.mPayload, request.mPayloadLength,
                                     listed ? request.mAttachments : nullptr,
                                     listed ? request.mSecondAttachments : nullptr, request.mWord7);
        // The pointers are cleared even when AddFile fails, so a second record of the same request
        // cannot hand the same lists over again. A copy made by AddDataStreamCopy therefore lists
        // no attachments.
        if (listed) {
            // The transaction record owns the lists now.
            request.mAttachments = nullptr;
            request.mSecondAttachments = nullptr;
        }
    } catch (const zpExceptionBase& raised) {
        rError = raised;
    }
    return rError;
}

// ---- payload assembly ----

namespace {

// A lower rank goes first. A code that is not named here ranks between US and DY, so GC, XX, RT,
// DY are sorted as RT, XX, DY, GC. An empty code ranks last.
int16_t OrderRank(const zpString& code)
{
    const std::string text(code.GetText(), code.GetLength());
    if (text.empty())
        return 5;
    if (text == "RT")
        return 0;
    if (text == "US")
        return 1;
    if (text == "DY")
        return 3;
    if (text == "GC")
        return 4;
    return 2;
}

// -1 marks an amount that is not there; counted as a number, it would falsify the sum by 1.
int32_t Present(int32_t amount) { return amount == -1 ? 0 : amount; }

// A price of 5000 with mExtraAmount3 at 700 and mExtraAmount1 at 300 gives 4600; with
// mExtraAmount3 at -1 it gives 5300.
int32_t OrderTotal(const zefOrderPlacementRequest& order)
{
    return Present(order.mPrice) - Present(order.mExtraAmount3) + Present(order.mExtraAmount1);
}

} // namespace

int16_t zefWrapperMgr::CompareOrderCategory(const zefOrderPlacementRequest& first,
                                            const zefOrderPlacementRequest& second)
{
    return int16_t(OrderRank(first.mOrderCode) - OrderRank(second.mOrderCode));
}

// Groups the orders in two independent ways: fees by mFirstNumber, 0 or 1, and totals by
// mPlacementKind, 1 or 2, so one order can count in both. The totals are held at 0 after adding up
// and not order by order: -500 and 800 give 300. The fee sums are not limited.
zefWrapperMgr::OrderSums zefWrapperMgr::SumOrderAmounts(const OrderList& orders)
{
    OrderSums sums;
    int32_t federal = 0, state = 0;
    for (const zefOrderPlacementRequest* order : orders) {
        if (order == nullptr)
            continue;
        if (order->mFirstNumber == 0)
            sums.firstFees += Present(order->mExtraAmount1);
        else if (order->mFirstNumber == 1)
            sums.secondFees += Present(order->mExtraAmount1);
        if (order->mPlacementKind == 1)
            federal += OrderTotal(*order);
        else if (order->mPlacementKind == 2)
            state += OrderTotal(*order);
    }
    sums.federalTotal = federal > 0 ? federal : 0;
    sums.stateTotal = state > 0 ? state : 0;
    return sums;
}

// Differs from OrderTotal in that a negative mExtraAmount1 is ignored whatever its size. With a
// price of 1000, mExtraAmount1 at -50 and mExtraAmount3 at 200 the share is 800, where OrderTotal
// gives 750.
int32_t zefWrapperMgr::RefundTransferShare(const zefOrderPlacementRequest& order)
{
    int32_t share = 0;
    if (order.mPrice != -1)
        share += order.mPrice;
    if (order.mExtraAmount1 > 0)
        share += order.mExtraAmount1;
    if (order.mExtraAmount3 != -1)
        share -= order.mExtraAmount3;
    return share;
}

// Fills in class ids that are still 0 and keeps those already set. The lookup runs for both, so a
// failure stops the loop even at a request that has its id. BuildCombinedWrapper calls this for
// short kinds before it first asks for a state class.
zpError zefWrapperMgr::ResolveRequestClassIds(zpError& rError, zccEntity* entity, RequestList& requests)
{
    rError = zpError(0);
    for (uint16_t i = 0; rError.IsOK() && i < requests.GetCount(); ++i) {
        zefWrapperRequest* request = requests.GetAt(i);
        if (request == nullptr)
            continue;
        zpString text;
        zefWrapperRequestListFactory::GetOVTClassIDText(rError, entity, request->mName, text);
        if (rError.IsOK() && request->mClassID == 0)
            request->mClassID = text.ToUShort();
    }
    return rError;
}

// Makes one transaction per order and puts them right behind the first transaction in the order
// given: T0, T1 with orders A and B become T0, A, B, T1. The transaction that the orders are to
// follow must therefore already stand at index 0. No orders is success.
zpError zefWrapperMgr::AddOrderPlacementTransactions(zpError& rError, zccEntity* entity, const OrderList& orders)
{
    rError = zpError(0);
    if (orders.empty())
        return rError;
    try {
        zpString first;
        zefWrapperFieldAccess::GetFirstFormSetId(entity, first);
        bool owned = false;
        zccFormSet* formSet = zefCoreCopyFormSetHandleManager::GetCoreCopyFormSet(rError, entity, first, owned);
        std::unique_ptr<zccFormSet> ownedCopy(owned ? formSet : nullptr);
        zctFormSet* formSetTemplate = formSet != nullptr ? formSet->GetFormSetTemplate() : nullptr;
        if (formSetTemplate == nullptr) {
            rError = Coded(539, __LINE__, "no template of the first federal form set");
            rError.AddContext(zpCStringContext(kThisFile, __LINE__, first.GetText()));
            return rError;
        }
        rError = zpError(0);
        zpString headerKey;
        {
            zctAttFixFieldAddressListT<4161> fields(formSetTemplate);
            // An address list that does not load leaves the key empty and is no error, but a
            // listed field that cannot be read is one.
            if (fields.Load().IsOK()) {
                zctFormID form, field;
                if (fields.GetCount() > 0 && fields.GetAt(0, form, field).IsOK())
                    rError = zefWrapperFieldAccess::GetFieldText(formSet, form, field, headerKey, 0);
                fields.Unload();
            }
        }
        if (rError.IsError())
            return rError;
        const zpString number(std::to_string(formSetTemplate->GetTemplateNumber()).c_str());
        for (size_t i = 0; i < orders.size(); ++i) {
            const zefOrderPlacementRequest* order = orders[i];
            const zefWrapperRequest* owner = order != nullptr ? order->mOwner : nullptr;
            const zpString empty;
            // A null order, or one without an owner, still gets its transaction; the four texts
            // that come from the owner are then empty.
            const zpString texts[zefOrderPlacementTransInfo::kTextCount] = {
                headerKey,
                mFirstID,
                mSecondID,
                owner != nullptr ? owner->mSecondName : empty,
                number,
                owner != nullptr ? owner->mTexts8[1] : empty,
                owner != nullptr ? owner->mTexts8[2] : empty,
                owner != nullptr ? owner->mTexts13[4] : empty};
            auto* transaction = new (std::nothrow)
                zefOrderPlacementTransInfo(mKind, IsShortKind(mKind) ? 7 : 6, texts, order);
            if (transaction == nullptr)
                return rError = Coded(kErrNoMemory, __LINE__, "no memory for an order-placement transaction");
            transaction->SetText9(headerKey);
            // The minimum keeps the index inside the list. With no transactions yet, the first
            // order goes to index 0 and the second to 1.
            const uint16_t at = uint16_t(std::min<size_t>(i + 1, mTransactions.GetCount()));
            rError = mTransactions.InsertAt(at, transaction);
            if (rError.IsError()) {
                delete transaction;
                return rError;
            }
        }
    } catch (const zpExceptionBase& raised) {
        rError = raised;
    }
    return rError;
}

// Gives each return a transaction of its own: the federal one, then the state-only ones, each with
// a proxy record in front, then the others. Orders and bank products come last, because orders are
// placed behind the first transaction and use texts stored while the returns were written. An
// empty request list is an error here, while BuildCombinedWrapper accepts it.
zpError zefWrapperMgr::BuildWrapper(zpError& rError, zccEntity* entity, RequestList& requests)
{
    rError = zpError(0);
    zctFormSetList* templates = entity != nullptr ? entity->GetFormSetTemplateList() : nullptr;
    if (templates == nullptr || requests.GetCount() == 0)
        return rError = Coded(kErrNoRequests, __LINE__, "no templates or no wrapper requests to build from");
    try {
        const bool keepOwnClass = mKind == 3 || mKind == 4 || mKind == 13 || mKind == 14 || mKind == 18 || mKind == 19;
        OrderList coded, uncoded;
        zefWrapperRequest* federal = nullptr;
        std::vector<zefWrapperRequest*> stateOnly, others;
        for (uint16_t i = 0; i < requests.GetCount(); ++i) {
            zefWrapperRequest* request = requests.GetAt(i);
            if (request == nullptr)
                continue;
            // The request's OPRs pass to the manager, which keeps them for the order transactions.
            std::vector<zefOrderPlacementRequest*> taken;
            for (uint16_t k = 0; k < request->mOPRs.GetCount(); ++k)
                if (zefOrderPlacementRequest* order = request->mOPRs.GetAt(k))
                    taken.push_back(order);
            // Emptied before the orders enter mOrders, so that an order does not belong to two
            // lists at once.
            request->mOPRs.RemoveAll();
            for (size_t k = 0; k < taken.size(); ++k) {
                zefOrderPlacementRequest* order = taken[k];
                rError = mOrders.Add(order);
                if (rError.IsError()) {
                    // The orders before k already belong to mOrders. Those from k on are in no
                    // list any more, so they have to be deleted here.
                    for (size_t rest = k; rest < taken.size(); ++rest)
                        delete taken[rest];
                    return rError;
                }
                order->mOwner = request;
                if (!keepOwnClass)
                    order->SetClassID(request->mClassID);
                (order->mOrderCode.IsEmpty() ? uncoded : coded).push_back(order);
            }
            zctFormSet* formSetTemplate = templates->FindFormSet(request->mName.GetText());
            if (formSetTemplate == nullptr) {
                rError = Coded(539, __LINE__, "no template of the form set");
                rError.AddContext(zpCStringContext(kThisFile, __LINE__, request->mName.GetText()));
                return rError;
            }
            zefFormSetInfo info(formSetTemplate);
            const bool isFederal = info.IsFederal(rError) != 0;
            if (rError.IsError())
                return rError;
            const bool stateFlag = (formSetTemplate->GetFlags() & (1u << 14)) != 0 && request->mWord9 == 0;
            const bool stateClass = request->mClassID == 22 || request->mClassID == 322;
            if (isFederal) {
                federal = request;
            } else if (stateFlag && stateClass) {
                stateOnly.push_back(request);
            } else {
                if (stateFlag && request->mClassID == 0)
                    request->mClassID = kefDefaultOVTClassID;
                others.push_back(request);
            }
        }
        // The sort is stable, so orders of equal rank stay in the order in which the requests gave
        // them. Orders without a code are not sorted and follow at the end.
        std::stable_sort(coded.begin(), coded.end(), [](const zefOrderPlacementRequest* a,
                                                        const zefOrderPlacementRequest* b) {
            return CompareOrderCategory(*a, *b) < 0;
        });
        OrderList orders = coded;
        orders.insert(orders.end(), uncoded.begin(), uncoded.end());
        if (federal == nullptr && stateOnly.empty() && others.empty())
            return rError;
        PrepareEntityKeyAndMachineId(entity, requests);
        zpString firstFederal;
        if (mHeaderRecord.IsEmpty()) {
            rError = zefWrapperFieldAccess::GetFirstFormSetId(entity, firstFederal);
            if (rError.IsOK())
                WriteCustomerInfoHeaderFromFormSet(rError, entity, firstFederal);
            if (rError.IsError())
                return rError;
        }
        // Worked out after PrepareEntityKeyAndMachineId, which can have changed mKind.
        const uint8_t version = IsShortKind(mKind) ? 7 : 6;
        // The transaction joins the manager before it is filled, so a failed write needs no
        // cleanup here: the manager deletes it in the end. A proxy's record is written first, so
        // its sizes are known when the request's record refers to them.
        auto addReturn = [&](zefWrapperRequest& request, zefWrapperRequest* proxy) {
            auto* transaction = new (std::nothrow) zefTaxReturnTransactionInfo(mKind, version);
            if (transaction == nullptr)
                return rError = Coded(kErrNoMemory, __LINE__, "no memory for a tax-return transaction");
            if (AddTransaction(rError, transaction).IsError())
                return rError;
            if (proxy != nullptr && WriteTaxReturnRecord(rError, entity, *proxy, *transaction, nullptr).IsError())
                return rError;
            return WriteTaxReturnRecord(rError, entity, request, *transaction, proxy);
        };
        if (federal != nullptr && addReturn(*federal, nullptr).IsError())
            return rError;
        if (!stateOnly.empty()) {
            zefWrapperRequest proxy;
            proxy.mName = firstFederal;
            proxy.mSecondName = firstFederal;
            for (zefWrapperRequest* request : stateOnly) {
                proxy.mTexts8[1] = request->mTexts8[1];
                proxy.mClassID = request->mClassID;
                if (addReturn(*request, &proxy).IsError())
                    return rError;
            }
        }
        for (zefWrapperRequest* request : others)
            if (addReturn(*request, nullptr).IsError())
                return rError;
        if (!orders.empty() && AddOrderPlacementTransactions(rError, entity, orders).IsError())
            return rError;
        if (federal != nullptr) {
            int32_t refundTransfer = 0;
            // The orders with code RT make up the refund transfer. Their shares are added first
            // and the sum is then held at 0 or more: 1300 and -200 give 1100.
            for (const zefOrderPlacementRequest* order : coded)
                if (std::string(order->mOrderCode.GetText()) == "RT")
                    refundTransfer += RefundTransferShare(*order);
            AddBankProducts(rError, entity, *federal, SumOrderAmounts(coded), stateOnly.empty() && others.empty(),
                            refundTransfer > 0 ? refundTransfer : 0);
        }
    } catch (const zpExceptionBase& raised) {
        rError = raised;
    }
    return rError;
}

// noData is 1 when the federal request has neither a file path nor a payload in memory. An empty
// mTexts15[0] is passed on as null.
zpError zefWrapperMgr::AddBankProducts(zpError& rError, zccEntity* entity, zefWrapperRequest& federal,
                                       const OrderSums& sums, bool onlyFederal, int32_t refundTransfer)
{
    const uint16_t noData = federal.mText4.IsEmpty() && federal.mPayload == nullptr ? 1 : 0;
    return AddBankProductTransactions(rError, entity, federal, sums.firstFees, sums.secondFees, sums.federalTotal,
                                      sums.stateTotal, onlyFederal ? 1 : 0, refundTransfer, 0, noData,
                                      federal.mWord14, federal.mTexts15[0].IsEmpty() ? nullptr : &federal.mTexts15[0]);
}

namespace {

bool IsStateClass(uint16_t classID) { return classID == 22 || classID == 322; }

// The request's record once more in a transaction of its own that reads
// its data from the sixth text of field 13.
zpError AddDataStreamCopy(zpError& rError, zefWrapperMgr& manager, zccEntity* entity, zefWrapperRequest& request,
                          uint8_t version)
{
    // Not in the manager yet, so this function has to delete it when writing fails. AddTransaction
    // takes it over at the end, whether that succeeds or not.
    auto* copy = new (std::nothrow) zefTaxReturnTransactionInfo(manager.GetKind(), version);
    if (copy == nullptr)
        return rError = Coded(3, __LINE__, "no memory for a tax-return transaction");
    copy->SetFormatByte(zefTaxReturnTransactionInfo::kFormatCompressed);
    const zpString path = request.mText4;
    // WriteTaxReturnRecord reads its data from mText4, so the other path stands there for that one
    // call. The old path goes back before the error is looked at, so a failed write restores it
    // too.
    request.mText4 = request.mTexts13[5];
    manager.WriteTaxReturnRecord(rError, entity, request, *copy, nullptr);
    request.mText4 = path;
    if (rError.IsError()) {
        delete copy;
        return rError;
    }
    return manager.AddTransaction(rError, copy);
}

} // namespace

// Puts the federal and the state-only records into one first transaction; the other returns join
// it unless the kind is short, where they get their own. Transactions already in the manager are
// set aside and come back in front at the end. The orders stay in their requests' lists, whereas
// BuildWrapper moves them to the manager. No requests is success with nothing built.
zpError zefWrapperMgr::BuildCombinedWrapper(zpError& rError, zccEntity* entity, RequestList& requests)
{
    rError = zpError(0);
    const bool shortKind = IsShortKind(mKind);
    if (shortKind && ResolveRequestClassIds(rError, entity, requests).IsError())
        return rError;
    zctFormSetList* templates = entity != nullptr ? entity->GetFormSetTemplateList() : nullptr;
    if (requests.GetCount() == 0)
        return rError;

    // A lone state-only request borrows its data to a proxy of the federal form set.
    zefWrapperRequest* proxy = nullptr;
    zefWrapperRequest* lone = requests.GetCount() == 1 ? requests.GetAt(0) : nullptr;
    if (lone != nullptr && IsStateClass(lone->mClassID)) {
        proxy = new (std::nothrow) zefWrapperRequest();
        if (proxy == nullptr)
            return rError = Coded(kErrNoMemory, __LINE__, "no memory for the proxy request");
        zpString first;
        zefWrapperFieldAccess::GetFirstFormSetId(entity, first);
        proxy->mName = first;
        proxy->mSecondName = first;
        proxy->mTexts8[1] = lone->mTexts8[1];
        proxy->mClassID = lone->mClassID;
        proxy->mText4 = lone->mText4;
        proxy->mPayloadLength = lone->mPayloadLength;
        proxy->mPayload = lone->mPayload;
        // The data is moved, not shared, so during the build one request holds it. The proxy goes
        // to the front of the list and is sorted as the federal return, so its record is written
        // before that of the lone request.
        lone->mText4.Clear();
        lone->mPayloadLength = 0;
        lone->mPayload = nullptr;
        rError = requests.InsertAt(0, proxy);
        // Restore does not exist yet at this point, so a failed insert has to give the data back
        // and delete the proxy here.
        if (rError.IsError()) {
            lone->mText4 = proxy->mText4;
            lone->mPayloadLength = proxy->mPayloadLength;
            lone->mPayload = proxy->mPayload;
            delete proxy;
            return rError;
        }
    }
    std::vector<zefTransactionInfo*> setAside;
    // The proxy's data goes back to its request whatever happened, and the
    // transactions held before come back in front.
    struct Restore {
        RequestList& requests;
        zefWrapperRequest* proxy;
        zefWrapperRequest* lone;
        std::vector<zefTransactionInfo*>& setAside;
        zpTArrayList<zefTransactionInfo>& transactions;
        ~Restore()
        {
            // Going backwards and inserting at index 0 brings back the old order: with A and B set
            // aside and N built, B goes in first and then A, which gives A, B, N. One that cannot
            // be put back is deleted, since no list owns it any more.
            for (size_t i = setAside.size(); i-- > 0;)
                if (transactions.InsertAt(0, setAside[i]).IsError())
                    delete setAside[i];
            if (proxy == nullptr)
                return;
            // The proxy leaves the list before it is deleted, so the caller's list holds no dead
            // pointer.
            if (requests.GetCount() > 0 && requests.GetAt(0) == proxy)
                requests.RemoveAt(0);
            lone->mText4 = proxy->mText4;
            // The length can differ from the one lent, because WriteTaxReturnRecord sets it to the
            // packed size when the data is compressed.
            lone->mPayloadLength = proxy->mPayloadLength;
            lone->mPayload = proxy->mPayload;
            delete proxy;
        }
    } restore{requests, proxy, lone, setAside, mTransactions};

    try {
        OrderList coded, uncoded;
        zefWrapperRequest* federal = nullptr;
        bool federalBit22 = false;
        std::vector<zefWrapperRequest*> stateOnly;
        std::vector<std::pair<zefWrapperRequest*, bool>> others;
        for (uint16_t i = 0; i < requests.GetCount(); ++i) {
            zefWrapperRequest* request = requests.GetAt(i);
            if (request == nullptr)
                continue;
            for (uint16_t k = 0; k < request->mOPRs.GetCount(); ++k)
                if (zefOrderPlacementRequest* order = request->mOPRs.GetAt(k)) {
                    order->mOwner = request;
                    (order->mOrderCode.IsEmpty() ? uncoded : coded).push_back(order);
                }
            // Without a template list every request's template is missing.
            zctFormSet* formSetTemplate =
                templates != nullptr ? templates->FindFormSet(request->mName.GetText()) : nullptr;
            if (formSetTemplate == nullptr) {
                rError = Coded(539, __LINE__, "no template of the form set");
                rError.AddContext(zpCStringContext(kThisFile, __LINE__, request->mName.GetText()));
                return rError;
            }
            zefFormSetInfo info(formSetTemplate);
            const bool isFederal = info.IsFederal(rError) != 0;
            if (rError.IsError())
                return rError;
            const bool bit22 = (formSetTemplate->GetFlags() & (1u << 22)) != 0;
            const bool stateFlag = (formSetTemplate->GetFlags() & (1u << 14)) != 0 && request->mWord9 == 0;
            if (isFederal) {
                federal = request;
                federalBit22 = bit22;
            } else if (stateFlag && IsStateClass(request->mClassID)) {
                // With the path cleared, WriteTaxReturnRecord neither compresses nor measures a
                // file for this request.
                request->mText4.Clear();
                stateOnly.push_back(request);
            } else {
                others.emplace_back(request, bit22);
            }
        }
        std::stable_sort(coded.begin(), coded.end(), [](const zefOrderPlacementRequest* a,
                                                        const zefOrderPlacementRequest* b) {
            return CompareOrderCategory(*a, *b) < 0;
        });
        OrderList orders = coded;
        orders.insert(orders.end(), uncoded.begin(), uncoded.end());
        if (federal == nullptr && stateOnly.empty() && others.empty())
            return rError;
        if (mHeaderRecord.IsEmpty()) {
            zpString firstFederal;
            rError = zefWrapperFieldAccess::GetFirstFormSetId(entity, firstFederal);
            if (rError.IsOK())
                WriteCustomerInfoHeaderFromFormSet(rError, entity, firstFederal);
            if (rError.IsError())
                return rError;
        }
        for (uint16_t i = 0; i < mTransactions.GetCount(); ++i)
            setAside.push_back(mTransactions.GetAt(i));
        // AddOrderPlacementTransactions inserts from index 1, so the list has to start with the
        // first transaction of this build. The objects live on through setAside, and Restore puts
        // them back after an error as well.
        mTransactions.RemoveAll();

        const uint8_t version = shortKind ? 7 : 6;
        auto* first = new (std::nothrow) zefTaxReturnTransactionInfo(mKind, version);
        if (first == nullptr)
            return rError = Coded(kErrNoMemory, __LINE__, "no memory for a tax-return transaction");
        if (AddTransaction(rError, first).IsError())
            return rError;
        // Runs while the list holds just the first transaction, so the orders stand directly
        // behind it and bank products made later find them in place.
        if (!shortKind && AddOrderPlacementTransactions(rError, entity, orders).IsError())
            return rError;
        const zefWrapperRequest* lastWritten = nullptr;
        if (federal != nullptr) {
            if (WriteTaxReturnRecord(rError, entity, *federal, *first, nullptr).IsError())
                return rError;
            lastWritten = federal;
            if (shortKind && !federal->mTexts13[5].IsEmpty() && federalBit22 &&
                AddDataStreamCopy(rError, *this, entity, *federal, version).IsError())
                return rError;
        }
        for (zefWrapperRequest* request : stateOnly) {
            if (WriteTaxReturnRecord(rError, entity, *request, *first, proxy).IsError())
                return rError;
            lastWritten = request;
        }
        // The record written last decides. For a lone state-only request the proxy counts as
        // federal, but the state record follows it with class 22 or 322, so no bank products are
        // added.
        if (federal != nullptr && lastWritten != nullptr && !IsStateClass(lastWritten->mClassID)) {
            // Orders without a code are summed here too and the refund transfer is passed as 0,
            // while BuildWrapper sums the coded orders alone and works out the transfer.
            const OrderSums sums = SumOrderAmounts(orders);
            if (AddBankProducts(rError, entity, *federal, sums, stateOnly.empty() && others.empty(), 0).IsError())
                return rError;
        }
        // Without a federal return the first other return opens the first transaction.
        bool firstUsed = federal != nullptr;
        for (auto& [request, bit22] : others) {
            if (!shortKind) {
                if (WriteTaxReturnRecord(rError, entity, *request, *first, nullptr).IsError())
                    return rError;
                continue;
            }
            // With a short kind, no federal return and others X and Y, X fills the first
            // transaction and Y gets a new one. With a federal return both get new ones.
            zefTaxReturnTransactionInfo* own = first;
            if (firstUsed) {
                own = new (std::nothrow) zefTaxReturnTransactionInfo(mKind, version);
                if (own == nullptr)
                    return rError = Coded(kErrNoMemory, __LINE__, "no memory for a tax-return transaction");
                if (AddTransaction(rError, own).IsError())
                    return rError;
            }
            firstUsed = true;
            if (WriteTaxReturnRecord(rError, entity, *request, *own, nullptr).IsError())
                return rError;
            if (!request->mTexts13[5].IsEmpty() && bit22 &&
                AddDataStreamCopy(rError, *this, entity, *request, version).IsError())
                return rError;
        }
    } catch (const zpExceptionBase& raised) {
        rError = raised;
    }
    return rError;
}

zefWrapperMgr::~zefWrapperMgr()
{
    // The transactions go first, because order transactions were made with pointers to orders that
    // can belong to mOrders.
    mTransactions.DeleteAll();
    mOrders.DeleteAll();
}
