// ztfDocument: the entity made, opened, stored and deleted, and its load errors.

#include "Src/Win/TF/TaxFrame/tfDoc.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <exception>
#include <new>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Src/High/SS/FormDisp/fdLocate.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/OSFS/osFStream.h"
#include "Src/Low/P/OSFS/osFile.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Platform/Win32/Win32File.h"
#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/TF/TaxFrame/dfpEncryptedDataFileHelper.h"
#include "Src/Win/TF/TaxFrame/tfApp.h"
#include "Src/Win/TF/TaxFrame/tfAppSvc.h"
#include "Src/Win/TF/TaxFrame/tfCalcWt.h"
#include "Src/Win/TF/TaxFrame/tfFileIO.h"
#include "Src/Win/TF/TaxFrame/tfactfs.h"

// Carries a document's entity through its life: built, filled from a stream or an encrypted file,
// stored, taken up again after a save, copied for recovery and torn down. The open paths create
// the entity, attach a stream to it, load its persistent objects and then its form sets, and
// gather the problems met into one alert. The document keeps a data stream from which form sets
// not yet loaded can still be read, so a store gives that stream up only after it has succeeded,
// and OnOpened then takes up the new file. The entity must be detached from a stream before that
// stream is deleted, which fixes the order of steps in several methods.
static const char kThisFile[] = "tfdoc";

IMPLEMENT_DYNAMIC(ztfDocument, zafDocument)

namespace {

// The alert after a save whose file cannot be taken up again: one button, "Exit".
constexpr uint16_t kSavedButNotReopened = 10509;
constexpr uint16_t kExitButton = 10510;
constexpr uint32_t kOneOwnButton = 6;

// Lead-in for a load that succeeded but met problems. It is used when GetOmittedDataMessageId
// answers ktfOmittedDataMessageId; any other id is looked up as a resource string. The two
// newlines at the end set it apart from the problem lines added after it.
const char kOmittedData[] =
    "Some information that you entered with your previous release of #APPSHORTNAME# has been omitted due to tax "
    "form changes. Please review your return to confirm accuracy.\n\n";

// Callers pass their own __LINE__, so the context points at the place that failed and not at this
// helper.
zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    zpError error(code);
    error.AddContext(zpCStringContext(kThisFile, line, text));
    return error;
}

// Does nothing when there is no application object, so a document can be checked or stored without
// one.
void Broadcast(UINT message)
{
    if (zafApplication* application = zafGetApplication())
        application->BroadcastMessage(message, 0, 0, false);
}

void DeleteProblems(zpArrayList& problems)
{
    problems.DeleteAll();
}

// The rest of the stream as a memory image owned by the stream; null with
// the stream's error (or 3) when it cannot be read.
// A memory image is copied in one block from where it stands.
bool CopyMemoryImage(zosStream& stream, std::vector<char>& bytes)
{
    // Answering false sends ReadImage into its chunked loop. That covers other kinds of stream and
    // also a memory stream already in error, so the stream's status is judged in one place.
    auto* memory = dynamic_cast<zosIMStream*>(&stream);
    if (memory == nullptr || stream.GetStatus().IsError())
        return false;
    const uint32_t size = memory->GetBufferSize();
    const uint32_t at = memory->GetPosition();
    // Both values are unsigned, so the comparison keeps the subtraction from wrapping round. Size
    // 100 at position 40 leaves 60 bytes; position 100 or beyond leaves none.
    bytes.resize(at < size ? size - at : 0);
    if (!bytes.empty())
        bytes.resize(memory->RawRead(bytes.data(), static_cast<uint32_t>(bytes.size())));
    return true;
}

// Gathers the bytes from the stream's current position, in one block or chunk by chunk, and hands
// them to zccOpenEntityImage. The caller owns the stream returned: AttachImageOf and OnOpened put
// it in mDataStream, which the document deletes.
zosIMStream* ReadImage(zpError& rError, zosStream& stream)
{
    std::vector<char> bytes;
    char chunk[65536];
    // The condition does not change inside the body, so once entered the loop ends only by the
    // break or the return below.
    for (bool copied = CopyMemoryImage(stream, bytes); !copied;) {
        zosRawBlock block;
        // The length is the room available on the way in and the bytes received on the way out. A
        // stream of 150000 bytes gives 65536, 65536 and 18928, and only those bytes are appended.
        block.length = sizeof chunk;
        block.data = chunk;
        stream >> block;
        const uint32_t got = block.length;
        bytes.insert(bytes.end(), chunk, chunk + got);
        // The status is judged after the bytes are appended, so a short last chunk that arrives
        // together with the end of the stream is kept. The end of the stream is the normal way
        // out; another code drops everything gathered so far.
        const Error_t_t code = stream.GetStatus().GetCode();
        if (code != 0 && code != ktfErrEndOfStream) {
            rError = stream.GetStatus();
            return nullptr;
        }
        // An empty read without an error code also ends the loop, which could otherwise go round
        // for ever.
        if (got == 0 || code == ktfErrEndOfStream)
            break;
    }
    // An image in the compressed container (a host's memory image) is expanded, each record
    // checked, so that the document keeps the plain stream it reads on from.
    zosIMStream* image = zccOpenEntityImage(rError, bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (rError.GetCode() == 3)
        rError = Coded(ktfErrOutOfMemory, __LINE__, "no memory for the data file's image");
    else if (rError.IsError())
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "the data image fails its check"));
    return image;
}

}  // namespace

// A null name or detail becomes an empty string. Code 12 with "Form A" and "bad link" gives "Fatal
// Error Loading Data File; Load Error 12 in Form A; bad link" and a newline.
std::string ztfFormatLoadErrorLine(Error_t_t code, const char* name, const char* detail)
{
    // A 64-bit long needs at most 20 characters with its sign, plus the terminator, so 24 bytes
    // hold any code.
    char number[24];
    std::snprintf(number, sizeof number, "%ld", static_cast<long>(code));
    return std::string("Fatal Error Loading Data File; Load Error ") + number + " in " + (name ? name : "") + "; " +
           (detail ? detail : "") + "\n";
}

ztfDocument::ztfDocument()
{
    ztfRegisterActiveFormSetClass();
    // Takes the flag from a file layer the application already has; SetFileIO does the same for
    // one handed over later.
    if (auto* fileIO = dynamic_cast<ztfFileIO*>(GetFileIO()))
        mEncryptedFiles = fileIO->GetEncryptedFiles();
}

ztfDocument::~ztfDocument()
{
    CloseViews();
    if (zafApplication* application = zafGetApplication())
        application->RemoveDocument(this);
    // The targets go before the entity they may look at.
    GetCommandTargets().Remove(nullptr);
    // The data stream is deleted after this call, not before: DeleteEntity detaches the entity
    // from it first and compares against mDataStream to decide what it may delete.
    DeleteEntity();
    delete mDataStream;
    mDataStream = nullptr;
    CloseModuleStream();
    // A copy left by this document goes on a normal close.
    zpError ignored(0);
    DeleteRecoveryCopy(ignored);
}

void ztfDocument::DeleteEntity()
{
    // The form remover was built on mEntity, so it goes before the entity does.
    delete mRemoveForm;
    mRemoveForm = nullptr;
    if (mEntity != nullptr) {
        zosStream* stream = mEntity->DetachStream();
        // In encrypted mode the entity may hold a stream of its own, which is deleted here. One
        // that is also mDataStream is left alone, since the callers delete that member themselves
        // and it would be freed twice.
        if (mEncryptedFiles != 0 && stream != mDataStream)
            delete stream;
        delete mEntity;
        mEntity = nullptr;
    }
    // The active form set belongs to the entity just deleted, so the pointer may not outlive it.
    mActiveFormSet = nullptr;
}

void ztfDocument::SetFileIO(ztfFileIO* fileIO)
{
    mFileIO = fileIO;
    // The flag follows the layer that GetFileIO really picks. If the application has registered
    // another one, that one wins and the flag stays as it was; passing null does not change it
    // either.
    if (fileIO != nullptr && GetFileIO() == fileIO)
        mEncryptedFiles = fileIO->GetEncryptedFiles();
}

// Looked up afresh on each call: a layer registered with the application comes before the one
// given to SetFileIO. The answer can be null, so callers test it.
zafFileIO* ztfDocument::GetFileIO()
{
    if (zafApplication* application = zafGetApplication())
        if (auto* found = dynamic_cast<ztfFileIO*>(application->GetCommandTargets().Find("ztfFileIO")))
            return found;
    return mFileIO;
}

// Builds a document with one fresh form set and no data stream. When a step after the entity
// fails, the entity stays in mEntity and is deleted with the document.
zpError ztfDocument::InitializeNew(zpError& rError, const char* name, zctFormSet* formSetTemplate)
{
    Initialize(rError, name);
    if (rError.IsOK()) {
        mEntity = new (std::nothrow) zccEntity(rError, ztfApplicationServices::GetEntityList(), nullptr);
        if (mEntity != nullptr && rError.IsError()) {
            delete mEntity;
            mEntity = nullptr;
        }
        // No entity left, whatever its construction reported: out of memory.
        if (mEntity == nullptr) {
            rError = Coded(ktfErrOutOfMemory, __LINE__, "creating the entity");
        } else {
            mRemoveForm = new (std::nothrow) ztfRemoveForm(mEntity);
            if (mRemoveForm == nullptr)
                rError = Coded(ktfErrOutOfMemory, __LINE__, "creating the form remover");
        }
    }
    if (rError.IsOK()) {
        auto* formSet = new (std::nothrow) zccValueFormSet(rError, mEntity, formSetTemplate);
        if (formSet == nullptr) {
            rError = Coded(ktfErrOutOfMemory, __LINE__, "creating the form set");
        } else if (rError.IsError()) {
            delete formSet;
        } else {
            // Data the entity shares across form sets comes in for the new one.
            if (formSetTemplate != nullptr) {
                zpString id;
                formSetTemplate->GetIDString(id);
                // An error while loading shared data is dropped on purpose: the new form set
                // becomes the active one even if nothing could be brought in.
                zpError ignored(0);
                mEntity->LoadSharedData(ignored, id, nullptr);
            }
            mActiveFormSet = formSet;
        }
    }
    SetActiveView(nullptr);
    return rError;
}

// Failures are thrown inside the method's own try block so that they share one clean-up: whatever
// went wrong, DeleteEntity leaves no half-made entity behind.
zpError ztfDocument::CreateEntity(zpError& rError, const char* path)
{
    rError = 0;
    try {
        Initialize(rError, path);
        if (rError.IsError())
            rError.Throw();
        mEntity = new (std::nothrow) zccEntity(rError, ztfApplicationServices::GetEntityList(), nullptr);
        if (rError.IsError())
            rError.Throw();
        if (mEntity == nullptr)
            Coded(ktfErrOutOfMemory, __LINE__, "creating the entity").Throw();
        mRemoveForm = new (std::nothrow) ztfRemoveForm(mEntity);
        if (mRemoveForm == nullptr)
            Coded(ktfErrOutOfMemory, __LINE__, "creating the form remover").Throw();
    } catch (const zpExceptionBase& e) {
        // Only the error code is carried over from the exception; context text added before the
        // throw is not.
        rError = zpError(e.GetErrorCode());
        DeleteEntity();
    } catch (...) {
        if (rError.IsOK())
            rError = Coded(ktfErrInternal, __LINE__, "creating the entity");
        DeleteEntity();
    }
    return rError;
}

// The first half shared by OpenFromStream and OpenChosenFromStream: it makes the entity and
// attaches the data, but loads nothing. The callers do the clean-up when it fails.
zpError ztfDocument::AttachImageOf(zpError& rError, zosStream* stream, const char* path)
{
    CreateEntity(rError, path);
    // The version of the file read, so that a save over a newer one is refused.
    if (rError.IsOK() && path != nullptr && *path != '\0')
        RememberDiskFile(fvplatform::ToHostPath(path));
    // The stream is read into a memory image of the document's own, which
    // stays open as the document's data stream: form sets not loaded yet are
    // read, and copied on a store, from it after the caller's stream is gone.
    if (rError.IsOK() && stream != nullptr) {
        zosIMStream* image = ReadImage(rError, *stream);
        if (image != nullptr) {
            // The earlier stream is let go only once a new image exists, so a failed read leaves
            // mDataStream as it was.
            delete mDataStream;
            mDataStream = image;
            // From here on the name stands for the document's own image, so the entity is attached
            // to that and not to the caller's stream.
            stream = image;
        }
    }
    if (rError.IsOK())
        mEntity->AttachStream(rError, stream);
    return rError;
}

zpError ztfDocument::OpenFromStream(zpError& rError, zosStream* stream, const char* path)
{
    AttachImageOf(rError, stream, path);
    if (rError.IsOK())
        LoadEntity(rError);
    // LoadEntity detaches the entity from its stream when it finishes, so the image is attached
    // again. Without this, form sets left unloaded could not be read later.
    if (rError.IsOK() && mDataStream != nullptr)
        mEntity->AttachStream(rError, mDataStream);
    // A failed load keeps no hold on the caller's stream.
    if (rError.IsError()) {
        // Detached before DeleteEntity, which in encrypted mode deletes an attached stream other
        // than mDataStream; that stream may be the caller's.
        if (mEntity != nullptr)
            (void)mEntity->DetachStream();
        DeleteEntity();
        delete mDataStream;
        mDataStream = nullptr;
    }
    return rError;
}

// Loads the chosen form set only, where LoadEntity also loads the others that have a template. The
// entity stays attached to the image, so the rest can still be read when needed.
zpError ztfDocument::OpenChosenFromStream(zpError& rError, zosStream* stream, const char* path)
{
    AttachImageOf(rError, stream, path);
    zpArrayList problems(true);
    if (rError.IsOK())
        mEntity->LoadPersistentObjects(rError, &problems);
    if (rError.IsOK()) {
        // A failed read of the directory is carried into the report.
        zccFormSetInfoList list;
        mEntity->ReadFormSetInfoList(rError, list);
        if (rError.IsOK()) {
            auto* fileIO = dynamic_cast<ztfFileIO*>(GetFileIO());
            // Without a file layer the first entry is taken. An empty list or no choice leaves
            // mActiveFormSet null without an error here, whereas LoadEntity reports
            // ktfErrNoChosenFormSet.
            zccFormSetInfo* chosen = fileIO != nullptr ? fileIO->ChooseActiveFormSet(mEntity, list)
                                                       : (list.GetCount() != 0 ? list.GetAt(0) : nullptr);
            mActiveFormSet = chosen != nullptr ? LoadFormSetFromInfo(rError, chosen, &problems) : nullptr;
        }
        zpError reported(0);
        rError = ReportLoadProblems(reported, rError, &problems, 1);
    }
    DeleteProblems(problems);
    SetActiveView(nullptr);
    return rError;
}

zpError ztfDocument::LoadEntity(zpError& rError)
{
    if (mEntity == nullptr)
        return rError = Coded(ktfErrInternal, __LINE__, "loading without an entity");
    zpArrayList problems(true);
    zpError loadError(0);
    mEntity->LoadPersistentObjects(loadError, &problems);
    // Remembered separately because loadError can still change below, while the detaching at the
    // end depends only on whether this step succeeded.
    const bool objectsLoaded = loadError.IsOK();
    if (objectsLoaded) {
        zccFormSetInfoList list;
        mEntity->ReadFormSetInfoList(loadError, list);
        if (loadError.IsOK()) {
            auto* fileIO = dynamic_cast<ztfFileIO*>(GetFileIO());
            zccFormSetInfo* chosen = fileIO != nullptr ? fileIO->ChooseActiveFormSet(mEntity, list) : nullptr;
            if (fileIO == nullptr && list.GetCount() != 0)
                chosen = list.GetAt(0);
            // Only the chosen form set decides whether the load succeeds. The others report into a
            // throwaway error, so a damaged one does not stop the document from opening, yet its
            // problems still reach the shared list and the alert.
            for (uint16_t i = 0; i < list.GetCount(); ++i) {
                zccFormSetInfo* info = list.GetAt(i);
                if (chosen != nullptr && info->GetName() == chosen->GetName()) {
                    LoadFormSetFromInfo(loadError, info, &problems);
                } else if (IsFormSetTemplateAvailable(info->GetName())) {
                    zpError other(0);
                    LoadFormSetFromInfo(other, info, &problems);
                }
            }
            // Looked up again by name, which also catches a load that reported no error but left
            // no form set. An earlier error is kept, as it says more about the cause.
            mActiveFormSet = chosen != nullptr ? mEntity->FindFormSetByID(chosen->GetName()) : nullptr;
            if (mActiveFormSet == nullptr && loadError.IsOK())
                loadError = Coded(ktfErrNoChosenFormSet, __LINE__, "no form set of the chosen name");
        }
    }
    zpError reported(0);
    loadError = ReportLoadProblems(reported, loadError, &problems, 1);
    DeleteProblems(problems);
    if (objectsLoaded) {
        zosStream* stream = mEntity->DetachStream();
        if (mEncryptedFiles != 0 && stream != mDataStream)
            delete stream;
    }
    SetActiveView(nullptr);
    return rError = loadError;
}

// Tells the user about the problems but does not judge them: the result is loadError unchanged,
// whether or not an alert is shown.
zpError ztfDocument::ReportLoadProblems(zpError& rError, zpError loadError, zpArrayList* problems, uint16_t show)
{
    if (show == 0 || problems == nullptr || problems->GetCount() == 0)
        return rError = loadError;
    std::string text;
    // The lead-in speaks of omitted data, so it is added only when the load succeeded. After a
    // failed load the alert holds the problem lines alone.
    if (loadError.IsOK()) {
        const uint16_t omittedId = GetOmittedDataMessageId();
        if (omittedId == ktfOmittedDataMessageId) {
            text = kOmittedData;
        } else {
            zpError loaded(0);
            zafString omitted(loaded, omittedId);
            if (loaded.IsOK() && omitted.GetText() != nullptr)
                text = omitted.GetText();
        }
    }
    bool showIt = false;
    for (uint16_t i = 0; i < problems->GetCount(); ++i) {
        auto* problem = dynamic_cast<zccLoadError*>(static_cast<zpBase*>(problems->GetAt(i)));
        if (problem == nullptr)
            continue;
        // Level 0 is silent, level 1 adds its own text, and other levels give a fatal error line.
        // Two problems of level 0 show no alert at all; one of level 0 and one of level 1 show the
        // lead-in and a single line. A level 1 problem without text still brings up the alert.
        switch (problem->GetLevel()) {
        case 0:
            break;
        case 1:
            showIt = true;
            if (!problem->GetText().IsEmpty())
                text += std::string(problem->GetText().GetText()) + "\n";
            break;
        default: {
            showIt = true;
            std::string line;
            if (FormatLoadProblem(*problem, line) != 0) {
                text += line;
                break;
            }
            text += ztfFormatLoadErrorLine(problem->GetError().GetCode(), problem->GetContextText().GetText(),
                                           problem->GetText().GetText());
            break;
        }
        }
    }
    if (showIt) {
        zpString message;
        message.Assign(text);
        // No idle calculation runs under the modal alert.
        ztfApplicationServices::SuspendIdleCalculations();
        ShowLoadAlert(message);
        ztfApplicationServices::ResumeIdleCalculations();
    }
    return rError = loadError;
}

// Answering 0 declines, and ReportLoadProblems falls back on ztfFormatLoadErrorLine. A non-zero
// answer means that the string already holds the line to show.
int ztfDocument::FormatLoadProblem(const zccLoadError&, std::string&)
{
    return 0;
}

void ztfDocument::ShowLoadAlert(const zpString& text)
{
    zafAlert alert{zafString(text), MB_OK};
    (void)alert.DoModal();
}

// An exception counts as "not available", so LoadEntity passes over that form set instead of
// failing the whole load.
bool ztfDocument::IsFormSetTemplateAvailable(const zpString& name)
{
    try {
        zccEntityList* list = ztfApplicationServices::GetEntityList();
        zctFormSetList* templates = list != nullptr ? list->GetFormSetTemplateList() : nullptr;
        return templates != nullptr && templates->FindFormSet(name.GetText()) != nullptr;
    } catch (...) {
        return false;
    }
}

BOOL ztfDocument::IsModified()
{
    // Pending edits are committed before the flags are read, so a change still being typed counts.
    // The question therefore has a side effect and is not a plain getter.
    Broadcast(ktfCommitEdit);
    return (mEntity != nullptr && mEntity->IsModified()) || zafDocument::IsModified();
}

zpError ztfDocument::CheckBeforeStore(zpError& rError)
{
    try {
        zafDocument::CheckBeforeStore(rError);
    } catch (const zpExceptionBase& e) {
        rError = zpError(e.GetErrorCode());
    } catch (...) {
        // Anything else is dropped: the store goes on.
    }
    return rError;
}

void ztfDocument::CloseModuleStream()
{
    // A negative value means that nothing is open. Resetting it afterwards lets the destructor,
    // OpenModuleStream and OnOpened call this in any order without closing a descriptor twice.
    if (mModuleFile >= 0)
        ::close(mModuleFile);
    mModuleFile = -1;
}

zpError ztfDocument::OpenModuleStream(zpError& rError)
{
    CloseModuleStream();
    // Held so that the library file stays in place while the data file is replaced.
    mModuleFile = fvplatform::OpenOwnModule();
    if (mModuleFile < 0)
        return rError = Coded(117, __LINE__, "the library's own file cannot be opened");
    return rError;
}

zpError ztfDocument::PrepareStore(zpError& rError)
{
    try {
        // The check comes first so that a refused store changes nothing. Edits are committed
        // before the wait, so that calculations they set off are waited for as well.
        CheckBeforeStore(rError);
        if (rError.IsError())
            return rError;
        Broadcast(ktfCommitEdit);
        WaitForCalculations();
        OpenModuleStream(rError);
    } catch (const zpExceptionBase& e) {
        rError = zpError(e.GetErrorCode());
    } catch (...) {
        // Anything else is dropped: the store goes on.
    }
    return rError;
}

zpError ztfDocument::Store(zpError& rError, zosStream& out)
{
    PrepareStore(rError);
    if (rError.IsOK() && mEntity == nullptr)
        rError = Coded(ktfErrInternal, __LINE__, "storing without an entity");
    // The entity is written while it is still attached to the old data stream, because form sets
    // not loaded are copied from there. Releasing comes after success only, so a failed store can
    // be tried again.
    if (rError.IsOK())
        mEntity->Store(rError, out, nullptr, 1, 0, nullptr, nullptr, 0);
    if (rError.IsOK())
        ReleaseDataStream(rError);
    return rError;
}

zpError ztfDocument::StoreToPath(zpError& rError, const char* path)
{
    try {
        PrepareStore(rError);
        if (rError.IsOK() && (mEntity == nullptr || path == nullptr))
            rError = Coded(ktfErrInternal, __LINE__, "storing without an entity or a path");
        if (rError.IsOK()) {
            zpString target;
            target.Assign(path);
            // The helper is built on the document's current path and gets the target separately;
            // the two differ when the document is stored under another name.
            zccEncryptedDataFileHelper(GetPathName()).StoreEntity(rError, mEntity, target);
        }
        if (rError.IsOK())
            ReleaseDataStream(rError);
    } catch (const zpExceptionBase& e) {
        rError = zpError(e.GetErrorCode());
    } catch (...) {
        // Swallowing it would make a store that never happened look saved.
        rError = Coded(ktfErrInternal, __LINE__, "storing the encrypted file");
    }
    return rError;
}

zpError ztfDocument::OpenEncryptedFile(zpError& rError, const char* path)
{
    try {
        zpString full;
        zpError made(0);
        zosPath where(made, path != nullptr ? path : "");
        if (made.IsOK())
            made = where.GetFullPath(full);
        if (made.IsError())
            made.Throw();
        CreateEntity(rError, full.GetText());
        if (rError.IsError())
            rError.Throw();
        zccEncryptedDataFileHelper(full).LoadEntity(rError, mEntity, full, false);
        if (rError.IsError())
            rError.Throw();
        // Detaches the stream the helper attached, and deletes it in encrypted mode, which is why
        // the file has to be taken up again below.
        LoadEntity(rError);
        if (rError.IsError())
            rError.Throw();
        // The file is taken up again so that form sets not loaded stay
        // readable and go with the next store.
        OnOpened(rError, false, false);
        if (rError.IsError())
            rError.Throw();
    } catch (const zpExceptionBase& e) {
        rError = zpError(e.GetErrorCode());
    } catch (...) {
        rError = Coded(ktfErrInternal, __LINE__, "opening the encrypted file");
    }
    // Reached after either catch block. If CreateEntity has already cleaned up, the pointers are
    // null and a second DeleteEntity does nothing.
    if (rError.IsError())
        DeleteEntity();
    return rError;
}

// Does nothing during a recovery save: the copy does not replace the document's own file, so the
// document goes on reading from the stream it has. If detaching fails, nothing is deleted and the
// stream stays in place.
zpError ztfDocument::ReleaseDataStream(zpError& rError)
{
    zpError result(0);
    if (mDataStream != nullptr && mEntity != nullptr && mRecoverySave == 0) {
        zosStream* stream = mEntity->DetachStream(result);
        if (result.IsError())
            return rError = result;
        // In encrypted mode the entity's stream and the held file are separate objects and both
        // go. When they are one and the same, only the delete below applies.
        if (mEncryptedFiles != 0 && stream != mDataStream)
            delete stream;
        delete mDataStream;
        mDataStream = nullptr;
        SetStateFlag(0);
    }
    return rError = result;
}

zpError ztfDocument::OnOpened(zpError& rError, bool setFolder, bool addToRecent)
{
    zpError ignored(0);
    zafDocument::OnOpened(ignored, mRecoverySave == 0 && setFolder, mRecoverySave == 0 && addToRecent);
    // The base class's error is dropped; the result tells only whether the data file could be
    // taken up again.
    rError = 0;
    // A stream still held means there is nothing to take up: the document was just opened from a
    // stream, or a recovery save left its stream in place.
    if (mDataStream != nullptr || mEntity == nullptr)
        return rError;
    const zpString path = GetPathName();
    if (path.IsEmpty())
        return rError;
    CloseModuleStream();
    zpError opened(0);
    auto file = std::make_unique<zosIFStream>(opened, path.GetText(), zosStream::kBinary | zosStream::kInput, 0);
    if (opened.IsError())
        return rError = opened;
    if (mEncryptedFiles != 0) {
        // The deciphered data goes to the entity; the file stays held open.
        zccEncryptedDataFileHelper(path).LoadEntity(rError, mEntity, path, true);
        // Ownership passes to the document only on success; otherwise the file is closed when the
        // method returns.
        if (rError.IsOK())
            mDataStream = file.release();
        return rError;
    }
    zosIMStream* image = ReadImage(rError, *file);
    if (image == nullptr)
        return rError;
    // The document keeps the memory image and not the file, which is closed on return.
    mDataStream = image;
    mEntity->AttachStream(rError, mDataStream);
    return rError;
}

void ztfDocument::OnSaved(bool setFolder, bool addToRecent)
{
    if (mRecoverySave != 0) {
        // A recovery save must leave no trace in the default folder or the recent files list, so
        // both requests are turned off whatever the caller asked for.
        zafDocument::OnSaved(false, false);
    } else {
        zafDocument::OnSaved(setFolder, addToRecent);
        ztfFileIO::WriteProfileKey("DataSave", GetPathName().GetText());
        // A proper save makes the recovery copy obsolete, so the file and its profile keys go
        // together.
        if (!mRecoveryPath.IsEmpty()) {
            (void)fvplatform::CrtRemove(mRecoveryPath.GetText());
            mRecoveryPath.Assign("");
            ztfFileIO::ClearRecoveryKeys();
        }
    }
    zpError reopened(0);
    OnOpened(reopened, setFolder, addToRecent);
    // The save itself is done at this point, but the document can no longer read what it had not
    // loaded. The user is told and the main window is closed; SendMessage waits for that, and
    // nothing after it touches the document.
    if (reopened.IsError()) {
        ztfEnsureFrameResources();
        zpError loaded(0);
        zafAlert alert{zafString(loaded, kSavedButNotReopened), kOneOwnButton, 0xFFFF, nullptr, 0xFFFF, 0, 0,
                       kExitButton};
        (void)alert.DoModal();
        if (zafApplication* application = zafGetApplication())
            if (CWnd* main = application->GetMainWnd())
                main->SendMessage(WM_CLOSE, 0, 0);
    }
}

// The folder is made once per process and shared by later calls. If it cannot be made the text
// stays empty for the rest of the run, and SaveRecoveryCopy then reports that it has no place for
// the copy.
zpString ztfGetPrivateTempFolder()
{
    static std::once_flag once;
    static std::string folder;
    std::call_once(once, [] {
        const char* base = std::getenv("TMPDIR");
        // TMPDIR counts only as an absolute path. With /var/tmp the folder is /var/tmp/fvtf- and
        // six characters chosen by mkdtemp; a relative or missing value falls back on /tmp.
        std::string pattern = std::string(base != nullptr && *base == '/' ? base : "/tmp") + "/fvtf-XXXXXX";
        // mkdtemp makes it 0700 under a name nobody else could have made.
        if (char* made = ::mkdtemp(pattern.data())) {
            folder = fvplatform::ToFrameworkPath(made);
            // An empty folder goes at exit; one that holds a copy stays for recovery.
            static std::string host = made;
            // The handler captures nothing, so the path has to be static. It is constructed before
            // the handler is registered and is therefore destroyed only after the handler has run.
            std::atexit([] { (void)::rmdir(host.c_str()); });
        }
    });
    zpString text;
    text.Assign(folder);
    return text;
}

// Saves through the normal path under a borrowed name: the document's path is switched to the
// copy, SaveDocument runs, and the path is put back. While mRecoverySave is set,
// ReleaseDataStream, OnOpened and OnSaved leave alone what belongs to the real file.
zpError ztfDocument::SaveRecoveryCopy(zpError& rError)
{
    rError = 0;
    mRecoverySave = 1;
    auto* fileIO = dynamic_cast<ztfFileIO*>(GetFileIO());
    const bool wasModified = IsModified() != 0;
    const zpString path = GetPathName();
    // A place beside the document is tried first. A document without a path, or one that gets no
    // name there, keeps the place of an earlier copy if it has one and otherwise goes to the
    // private folder.
    if (!path.IsEmpty() && fileIO != nullptr) {
        zpString beside;
        zpError ignored(0);
        if (fileIO->MakeTempName(ignored, path.GetText(), beside) && !beside.IsEmpty())
            mRecoveryPath.Assign(beside);
    }
    if (mRecoveryPath.IsEmpty()) {
        const zpString folder = ztfGetPrivateTempFolder();
        if (!folder.IsEmpty()) {
            // mkstemp replaces just the last six X characters, so the name begins with XJX.
            std::string host = fvplatform::ToHostPath((std::string(folder.GetText()) + "\\XJXXXXXXX").c_str());
            const int fd = ::mkstemp(host.data());
            if (fd >= 0) {
                ::close(fd);
                // The save creates the copy afresh (exclusively, 0600).
                ::unlink(host.c_str());
                mRecoveryPath.Assign(fvplatform::ToFrameworkPath(host));
            }
        }
    }
    if (mRecoveryPath.IsEmpty() || fileIO == nullptr) {
        rError = Coded(25001, __LINE__, "no place for the recovery copy");
    } else {
        SetPathName(mRecoveryPath.GetText());
        zpError saved(0);
        if (!fileIO->SaveDocument(saved, this) || saved.IsError())
            rError = saved.IsError() ? saved : Coded(25001, __LINE__, "saving the recovery copy");
        ztfFileIO::RecordRecoveryKeys(mRecoveryPath.GetText(), path.GetText());
    }
    // Saving the copy can clear the modified state although the document's own file is still out
    // of date, so the state is set again.
    if (wasModified && !IsModified() && mEntity != nullptr)
        mEntity->SetModified();
    SetPathName(path.GetText());
    mRecoverySave = 0;
    return rError;
}

zpError ztfDocument::DeleteRecoveryCopy(zpError& rError)
{
    const zpString file = ztfFileIO::ReadProfileKey("TempFile");
    // The file layer's answer, also for an empty key (nothing of that name to delete).
    rError = zosFile::Remove(file);
    // Cleared whether or not the file could be removed, while the result still tells how the
    // removal went.
    ztfFileIO::ClearRecoveryKeys();
    return rError;
}

// Only an existing regular file counts. For a missing file, a folder or an empty key the profile
// keys are cleared, so the same stale entry is not looked at again, and both output strings stay
// untouched.
bool ztfDocument::FindRecoveryCopy(zpString& recoveryFile, zpString& documentPath)
{
    const zpString file = ztfFileIO::ReadProfileKey("TempFile");
    struct stat info {};
    if (!file.IsEmpty() && ::stat(fvplatform::ToHostPath(file.GetText()).c_str(), &info) == 0 &&
        S_ISREG(info.st_mode)) {
        recoveryFile.Assign(file);
        documentPath.Assign(ztfFileIO::ReadProfileKey("TempName"));
        return true;
    }
    ztfFileIO::ClearRecoveryKeys();
    return false;
}
