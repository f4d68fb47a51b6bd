// ztfFileIO: the active form set, profile keys and recovery keys.

#include "Src/Win/TF/TaxFrame/tfFileIO.h"

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/P/OSFS/osFile.h"
#include "Src/Win/Af/AppFrame/afConfig.h"
#include "Src/Win/Af/AppFrame/afDoc.h"
#include "Src/Low/P/OSFS/osFStream.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Win/TF/TaxFrame/tfApp.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"
#include "Src/Win/TF/TaxFrame/tfactfs.h"

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32SafeSave.h"

namespace {

// Carries out opening, creating and saving of tax documents. Opening a plain file and creating
// from a template both end in CreateDocumentFromStream, where a template waiting in
// mPendingTemplate wins over the stream. A save writes a temporary file, names it in the profile,
// lets it replace the real file and then clears those names. Errors travel in the result argument,
// and most steps give up at once when it already holds one. The profile path below is shared by
// all instances, since the key methods are static.
zpString gProfileFile;

zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    // The line comes in as an argument so that the context names the caller's place and not this
    // helper's.
    zpError error(code);
    error.AddContext(zpCStringContext("tfFileIO", line, text));
    return error;
}

void WaitCursorOf(int code)
{
    // MFC counts these calls: 1 shows the wait cursor and -1 takes it back, so they must come in
    // pairs.
    if (CWinApp* application = AfxGetApp())
        application->DoWaitCursor(code);
}

}  // namespace

ztfFileIO::ztfFileIO(uint16_t filterId, uint16_t extensionId, uint16_t saveTitleId, uint16_t openTitleId,
                     uint32_t fifth, uint16_t untitledId, uint32_t seventh)
    : zafFileIO(filterId, extensionId, saveTitleId, openTitleId, fifth, untitledId, seventh != 0, 9018, "ztfFileIO")
{
}

ztfFileIO::~ztfFileIO() = default;

zccFormSetInfo* ztfFileIO::ChooseActiveFormSet(zccEntity* entity, zccFormSetInfoList& list)
{
    zpString recorded;
    ztfActiveFormSet::GetRecordedId(entity, recorded);
    zctFormSetList* templates = entity != nullptr ? entity->GetFormSetTemplateList() : nullptr;
    // Without a template list nothing counts as installed, and the choice falls to the first
    // stored form set. With A and B stored, B recorded and only A installed, the answer is A.
    auto installed = [templates](const zccFormSetInfo* info) {
        return templates != nullptr && info != nullptr && templates->FindFormSet(info->GetName().GetText()) != nullptr;
    };
    if (!recorded.IsEmpty()) {
        // The recorded name may be missing from the list; installed() takes the null entry and
        // answers false.
        zccFormSetInfo* entry = list.FindByName(recorded);
        if (installed(entry))
            return entry;
    }
    for (uint16_t i = 0; i < list.GetCount(); ++i)
        if (installed(list.GetAt(i)))
            return list.GetAt(i);
    return list.GetCount() != 0 ? list.GetAt(0) : nullptr;
}

void ztfFileIO::SetProfileFile(const char* path)
{
    gProfileFile.Assign(path ? path : "");
}

zpString ztfFileIO::ReadProfileKey(const char* key)
{
    zafConfigString value(zafString(gProfileFile), zafString(zpString("DOCUMENT")), zafString(zpString(key)));
    return value;
}

void ztfFileIO::WriteProfileKey(const char* key, const char* text)
{
    zafConfigString value(zafString(gProfileFile), zafString(zpString("DOCUMENT")), zafString(zpString(key)));
    // A null text is stored as an empty value, and a failed write is not reported to the caller.
    value = text ? text : "";
    (void)value.WriteValueAs(zafString(zpString(key)), zafString(zpString("DOCUMENT")));
}

void ztfFileIO::RecordRecoveryKeys(const char* recoveryFile, const char* documentPath)
{
    WriteProfileKey("TempFile", recoveryFile);
    WriteProfileKey("TempName", documentPath);
}

void ztfFileIO::ClearRecoveryKeys()
{
    // Cleared at every close and open: a profile that reads so already is not written again
    // (each write replaces the file and flushes it twice; issue #234).
    for (const char* key : {"TempFile", "TempName"}) {
        zafConfigString value(zafString(gProfileFile), zafString(zpString("DOCUMENT")), zafString(zpString(key)));
        value = "";
        value.WriteValueUnlessSame(zafString(zpString(key)), zafString(zpString("DOCUMENT")));
    }
}

bool ztfFileIO::SaveDocument(zpError& result, zafDocument* document)
{
    if (result.IsError() || document == nullptr)
        return false;
    // An untitled document has no file of its own to replace yet, so it goes through the name
    // prompt.
    if (IsUntitled(document))
        return SaveDocumentAs(result, document);
    return SafeSaveWithRecoveryKeys(result, document);
}

bool ztfFileIO::SaveDocumentAs(zpError& result, zafDocument* document)
{
    if (result.IsError() || document == nullptr)
        return false;
    zpString name;
    if (!PromptSaveName(result, document, name) || name.IsEmpty()) {
        // A cancelled name saves nothing and is no error.
        if (result.GetCode() == 25001)
            result = 0;
        return false;
    }
    // The path must be set before the save, which takes its target from the document and not from
    // an argument.
    document->SetPathName(name.GetText());
    return SafeSaveWithRecoveryKeys(result, document);
}

bool ztfFileIO::WriteTemporary(zpError& result, zafDocument* document, zpString& path, zpString& temporary)
{
    path = document->GetPathName();
    bool written = MakeTempName(result, path.GetText(), temporary) && !temporary.IsEmpty();
    // Some failures leave result OK, as when the temporary name comes back empty. They get a code
    // here, so that false from this step carries an error.
    if (!written && result.IsOK())
        result = 25807;
    if (written)
        written = WriteDocument(result, document, temporary.GetText()) && result.IsOK();
    // A partly written file must not stay behind, where it could pass for a complete copy. The
    // name itself is left in temporary.
    if (!written && !temporary.IsEmpty())
        (void)fvplatform::CrtRemove(temporary.GetText());
    return written;
}

bool ztfFileIO::SafeSaveWithRecoveryKeys(zpError& result, zafDocument* document)
{
    if (result.IsError() || document == nullptr)
        return false;
    // Taken before anything is written, so that a failed save can put the flag back.
    const bool wasModified = document->IsModified() != 0;
    // The file's save lock is held from the check to the rename: a second saver is refused
    // (131), and a file another saver replaced since this document read it is not written over.
    const std::string host = fvplatform::ToHostPath(document->GetPathName().GetText());
    fvplatform::SaveLock lock;
    // A file that can't be locked for another reason (read-only, say) meets the save's own checks.
    if (!lock.Acquire(host, fvplatform::SaveLock::Wait::kNo) && ::GetLastError() == fvplatform::kErrorSharingViolation) {
        // Only a sharing violation leads here. GetLastError is read straight after Acquire,
        // because another call in between could replace its value.
        result = 131;
        return false;
    }
    if (document->DiskFileChanged(host)) {
        result = zpError(zpExceptionBase(kafErrChangedOnDisk, "ztfFileIO", __LINE__, true));
        result.AddContext(zpCStringContext("ztfFileIO", __LINE__, "%s changed on disk since it was read",
                                           document->GetPathName().GetText()));
        return false;
    }
    WaitCursorOf(1);
    const uint32_t second = document->IsModified() ? 1 : 0;
    zpString path;
    zpString temporary;
    bool saved = WriteTemporary(result, document, path, temporary);
    if (saved) {
        // The keys go in before the replacement starts. If the program dies halfway, the profile
        // still tells which temporary file belongs to which document.
        RecordRecoveryKeys(temporary.GetText(), path.GetText());
        ReplaceFile(result, document, temporary.GetText(), path.GetText(), second);
        saved = result.IsOK();
        // A failed replacement keeps the complete temporary file the recorded keys name:
        // it is the recovery copy of the newest state.
        if (saved) {
            // The file on disk is now this save's own. The document has to take note of it, or the
            // check for a changed file could refuse the next save.
            document->RememberDiskFile(host);
            ClearRecoveryKeys();
            document->OnSaved(true, true);
        }
    }
    // An edited document must still count as unsaved after a failure, whatever the attempt did to
    // its flag.
    if (!saved)
        document->SetStateFlag(wasModified ? 1 : 0);
    // Pairs with the call before the write. The refusals for a locked or changed file return
    // before the cursor is set, so they need no such call.
    WaitCursorOf(-1);
    return saved;
}

bool ztfFileIO::Open(zpError& result, zafDocument*& document, const char* path)
{
    try {
        return zafFileIO::Open(result, document, path);
    } catch (...) {
        // result keeps what it held when the exception came, so callers must go by the returned
        // false and not by result alone.
        return false;
    }
}

zafDocument* ztfFileIO::OpenDocumentFile(zpError& result, const char* path)
{
    if (result.IsError())
        return nullptr;
    try {
        // Encrypted mode hands over the path alone, before a stream is opened on the file.
        if (mEncryptedFiles != 0)
            return CreateDocumentFromEncryptedFile(result, path);
        zpError opened(0);
        zosIFStream file(opened, path, zosStream::kBinary | zosStream::kInput, 0);
        if (opened.IsError()) {
            result = opened;
            return nullptr;
        }
        // The document takes a copy of the data: the file closes here.
        return CreateDocumentFromStream(result, IsBusy() ? "" : path, &file);
    } catch (const zpExceptionBase& e) {
        // Only the code of the exception is carried over. Exceptions of other types leave this
        // method.
        result = zpError(e.GetErrorCode());
    }
    return nullptr;
}

zafDocument* ztfFileIO::CreateDocumentFromStream(zpError& result, const char* path, zosStream* stream)
{
    // The template is taken out of the member before any check, so it serves one attempt at most;
    // even a failing call can't leave it for the next file opened.
    zctFormSet* pending = mPendingTemplate;
    mPendingTemplate = nullptr;
    if (result.IsError())
        return nullptr;
    ztfApplication* application = ztfGetApplication();
    if (application == nullptr) {
        result = Coded(ktfErrInternal, __LINE__, "no application to make the document");
        return nullptr;
    }
    zpString name;
    name.Assign(path != nullptr ? path : "");
    // With a template waiting, the stream is not looked at and may be null.
    if (pending != nullptr)
        return application->CreateNewDocument(result, name, pending);
    if (stream == nullptr) {
        result = Coded(ktfErrInternal, __LINE__, "no data stream for the document");
        return nullptr;
    }
    return application->CreateDocumentFromStream(result, name, *stream);
}

zafDocument* ztfFileIO::CreateDocumentFromEncryptedFile(zpError& result, const char*)
{
    // An error that is already in result is kept rather than replaced by this one.
    if (result.IsOK())
        result = Coded(ktfErrInternal, __LINE__, "no document is made from an encrypted file here");
    return nullptr;
}

zafDocument* ztfFileIO::NewDocumentFromTemplate(zpError& result, zctFormSet* formSetTemplate)
{
    if (result.IsError())
        return nullptr;
    if (formSetTemplate == nullptr) {
        result = Coded(ktfErrInternal, __LINE__, "a new document without a template");
        return nullptr;
    }
    // NewDocument has no argument for the template, so it travels in this member until
    // CreateDocument reaches CreateDocumentFromStream, which takes it.
    mPendingTemplate = formSetTemplate;
    zafDocument* document = nullptr;
    (void)NewDocument(result, document, nullptr);
    // Needed when NewDocument ends before it gets as far as making the document; otherwise the
    // member is null by now.
    mPendingTemplate = nullptr;
    return document;
}

zafDocument* ztfFileIO::CreateDocument(zpError& result, const char* name, uint32_t)
{
    // Only the pending template makes a new document; a stream is needed otherwise.
    return CreateDocumentFromStream(result, name, nullptr);
}

zafDocument* ztfFileIO::GetCurrentDocument(zpError& result)
{
    if (result.IsError())
        return nullptr;
    zafApplication* application = zafGetApplication();
    return application != nullptr ? application->GetCurrentDocument() : nullptr;
}

void ztfFileIO::AfterOpen(zafDocument* document, bool)
{
    auto* taxDocument = dynamic_cast<ztfDocument*>(document);
    if (taxDocument == nullptr)
        return;
    if (zccForm* start = taxDocument->ShowStartForm()) {
        // The document is open already, so failing to show its first form does not turn the open
        // into an error.
        zpError ignored(0);
        taxDocument->ShowForm(ignored, start, 0, 0);
    } else {
        // No form to start at: the main frame shows the document itself.
        taxDocument->NotifyFrame(1);
    }
}

bool ztfFileIO::WriteDocument(zpError& result, zafDocument* document, const char* path)
{
    if (mEncryptedFiles == 0)
        return zafFileIO::WriteDocument(result, document, path);
    if (result.IsError())
        return false;
    auto* taxDocument = dynamic_cast<ztfDocument*>(document);
    if (taxDocument == nullptr) {
        result = Coded(ktfErrInternal, __LINE__, "an encrypted store of a document that is not a tax document");
        return false;
    }
    try {
        taxDocument->StoreToPath(result, path);
    } catch (const zpExceptionBase& e) {
        result = zpError(e.GetErrorCode());
    } catch (...) {
        // Each exception has to end as an error in result, because the return value is read from
        // there.
        result = Coded(ktfErrInternal, __LINE__, "the encrypted store failed");
    }
    return result.IsOK();
}
