// zafFileIO: the document file commands, names, filters and their faults.

#include "Src/Win/Af/AppFrame/afFileIO.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Kernel.h"
#include "Src/Low/P/OSFS/osDir.h"
#include "Src/Low/P/OSFS/osFStream.h"
#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Src/Win/Af/AppFrame/afDoc.h"
#include "Src/Win/Af/AppFrame/afFileDlg.h"

namespace {

// Allocated once and never destroyed, so it can be used during start-up and shutdown of other
// static objects.
zafFileIO::RenameFault& Fault()
{
    static auto* fault = new zafFileIO::RenameFault;
    return *fault;
}

// 1 begins the wait cursor and -1 ends it. The calls nest, so a path that begins it must also end
// it.
void WaitCursor(int code)
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(code);
}

// The Windows error number of a failed system call.
LONG WindowsErrorOf(int error)
{
    // Puts rename failures into the numbers that OsErrorToException takes, so they share one
    // mapping with the other file errors. EACCES, for example, becomes 5, then accessDenied, then
    // 124, which ReportError shows with text 9020.
    switch (error) {
    case ENOENT: return 2;
    case ENOTDIR: case ENAMETOOLONG: return 3;
    case EACCES: case EPERM: case EROFS: case EISDIR: return 5;
    case EBUSY: return 32;
    case ENOSPC: case EDQUOT: return 112;
    case EEXIST: return 80;
    default: return 1117; // a failing device
    }
}

// Flushes a file or folder to the disk; its own failure changes nothing.
void SyncHostPath(const std::string& host)
{
    // fsync needs no write access, and opening read-only is what lets a folder be flushed the same
    // way.
    int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// "/a/b.tax" gives "/a", "/b.tax" gives "/" and "b.tax" gives ".".
std::string FolderOf(const std::string& host)
{
    size_t slash = host.rfind('/');
    return slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : host.substr(0, slash));
}

} // namespace

// The fault is called by ReplaceFile with the temporary and the final path; when it returns true
// the rename is skipped and treated as an I/O error. The earlier fault is handed back so it can be
// restored.
zafFileIO::RenameFault zafFileIO::SetRenameFault(RenameFault fault)
{
    RenameFault previous = std::move(Fault());
    Fault() = std::move(fault);
    return previous;
}

zafFileIO::zafFileIO(uint16_t filterId, uint16_t extensionId, uint16_t saveTitleId, uint16_t openTitleId,
                     uint32_t dialogFlags, uint16_t untitledId, bool replaceCurrent, uint16_t savePromptId,
                     const char* name)
    : zafCommandTarget(name), mFilterId(filterId), mExtensionId(extensionId), mSaveTitleId(saveTitleId),
      mOpenTitleId(openTitleId), mDialogFlags(dialogFlags), mUntitledId(untitledId), mReplaceCurrent(replaceCurrent),
      mSavePromptId(savePromptId)
{
}

// The two missing ids are what make MakeFileDialog use the texts given here.
zafFileIO::zafFileIO(const char* filterText, const char* extensionText, uint16_t saveTitleId, uint16_t openTitleId,
                     uint32_t dialogFlags, uint16_t untitledId, bool replaceCurrent, uint16_t savePromptId,
                     const char* name)
    : zafFileIO(kafNoStringId, kafNoStringId, saveTitleId, openTitleId, dialogFlags, untitledId, replaceCurrent,
                savePromptId, name)
{
    SetFilterTexts(filterText, extensionText);
}

zafFileIO::~zafFileIO() = default;

// Texts given earlier are kept but unused once both the filter and the extension id are real ones.
void zafFileIO::SetStringIds(uint16_t filterId, uint16_t extensionId, uint16_t saveTitleId, uint16_t openTitleId)
{
    mFilterId = filterId;
    mExtensionId = extensionId;
    mSaveTitleId = saveTitleId;
    mOpenTitleId = openTitleId;
}

// A null argument leaves the text of that kind as it was.
void zafFileIO::SetFilterTexts(const char* filterText, const char* extensionText)
{
    if (filterText)
        mFilterText = filterText;
    if (extensionText)
        mExtensionText = extensionText;
}

zafString zafFileIO::LoadText(uint16_t id) const
{
    // The caller's module first; the frame's own texts (9017 and the rest) where it has none.
    zpError loaded = 0;
    zafString text(loaded, id);
    if (text.IsEmpty())
        text = zafLoadFrameString(id);
    return text;
}

bool zafFileIO::IsUntitled(zafDocument* document) { return !document || document->GetFileName().IsEmpty(); }

// The text is loaded at the first call and then kept. The returned reference is the caller's own
// string.
zpString& zafFileIO::GetUntitledName(zpString& name)
{
    if (mUntitledName.IsEmpty())
        mUntitledName = LoadText(mUntitledId);
    name = mUntitledName;
    return name;
}

// Codes without a case, among them 25807, 113, 137 and 144 set in this file, fall to the general
// text 9028. For 25017 the missing id makes ReportError stay silent.
uint16_t zafFileIO::GetErrorMessageId(const zpError& error)
{
    switch (error.GetCode()) {
    case 117: return 9019;
    case 124: return 9020;
    case 125: return 9021;
    case 127: return 9022;
    case 128: return 9023;
    case 129: return 9024;
    case 131: return 9025;
    case 542: return 9026;
    case 107: return 9027;
    case 25808: return 9181;
    case kafErrChangedOnDisk: return 9182;
    case 25017: return kafNoStringId;
    default: return 9028;
    }
}

// A cause of none clears the result. Callers that already know of a failure therefore test the
// result afterwards and put their own code in.
zpError& zafFileIO::MapFileException(zpError& result, const CFileException& exception, Error_t_t defaultError)
{
    switch (exception.m_cause) {
    case CFileException::none: return result = 0;
    case CFileException::fileNotFound: return result = 117;
    case CFileException::badPath: return result = 25807;
    case CFileException::accessDenied: return result = 124;
    case CFileException::directoryFull: return result = 139;
    case CFileException::sharingViolation: return result = 131;
    case CFileException::lockViolation: return result = 132;
    case CFileException::diskFull: return result = 144;
    default: return result = defaultError;
    }
}

void zafFileIO::ReportError(const zpError& error, uint32_t context)
{
    if (error.GetCode() == 0)
        return;
    uint16_t id = GetErrorMessageId(error);
    if (id == kafNoStringId)
        return;
    zafErrorAlert alert(1, 0, error.GetCode(), LoadText(id), MB_OK | MB_ICONEXCLAMATION);
    // Sixteen bytes are enough, as the largest 32-bit value has ten digits.
    char text[16];
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(context));
    alert.DoModalWithDetail(error, zpString(text));
}

// "C:\TAX\a.tax" gives "C:\TAX\~a.tax". The temporary stays in the folder of the target because
// the rename in ReplaceFile cannot cross file systems. A path without a backslash or without a
// name is refused, and the caller sets the error.
bool zafFileIO::MakeTempName(zpError&, const char* path, zpString& temporary)
{
    std::string text = path ? path : "";
    size_t slash = text.rfind('\\');
    if (slash == std::string::npos)
        return false;
    std::string folder = text.substr(0, slash + 1), name = text.substr(slash + 1);
    if (name.empty())
        return false;
    temporary.Assign((folder + "~" + name).c_str());
    return true;
}

// Three answers share two channels: Yes is true, No is false with the result untouched, and Cancel
// is false with 25001. A prompt id of 0 means save without asking.
bool zafFileIO::AskToSave(zpError& result, const char* name)
{
    if (mSavePromptId == 0)
        return true;
    zafString text = LoadText(mSavePromptId);
    text.AppendBuffer(name ? name : "", name ? std::strlen(name) : 0);
    zafAlert alert(text, MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    int answer = alert.DoModal();
    if (answer == IDCANCEL)
        result = 25001;
    return answer == IDYES;
}

bool zafFileIO::ConfirmOverwrite(const char* name)
{
    zafString text = LoadText(9017);
    text.AppendBuffer(name ? name : "", name ? std::strlen(name) : 0);
    // No is the default button, so a hasty Enter overwrites nothing.
    zafAlert alert(text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    return alert.DoModal() == IDYES;
}

zafFileDialog* zafFileIO::CreateFileDialog(BOOL openDialog, const char* filter, const char* extension,
                                           uint16_t titleId, uint32_t flags)
{
    // Memory shortage gives null here instead of an exception, and MakeFileDialog turns that into
    // error 3. The caller owns the dialog and deletes it.
    return new (std::nothrow) zafFileDialog(openDialog, filter, extension, titleId, flags);
}

// True means the document may now be closed or replaced: it was unchanged, was saved, or the user
// chose to drop the changes. False means it must stay.
bool zafFileIO::SaveModified(zpError& result, zafDocument* document)
{
    if (result.IsError() || !document)
        return false;
    if (!document->IsModified())
        return true;
    zpString name = document->GetFileName();
    bool yes = AskToSave(result, name.GetText());
    // Cancel is no fault, so its code is cleared; the caller sees false without an error to
    // report.
    if (result.GetCode() == 25001) {
        result = 0;
        return false;
    }
    if (result.IsError())
        return false;
    return yes ? Save(result, document) : true;
}

bool zafFileIO::Save(zpError& result, zafDocument* document)
{
    if (result.IsError() || !document)
        return false;
    return IsUntitled(document) ? SaveAs(result, document) : WriteFile(result, document);
}

bool zafFileIO::SaveAs(zpError& result, zafDocument* document)
{
    if (result.IsError() || !document)
        return false;
    zpString name;
    if (!PromptSaveName(result, document, name))
        return false;
    // Has to come before the write, since WriteFile takes its target from the document.
    document->SetPathName(name.GetText());
    return WriteFile(result, document);
}

zafFileDialog* zafFileIO::MakeFileDialog(zpError& result, bool openDialog)
{
    zafString filter, extension;
    // If either id is missing, both texts are used; an id and a text are never mixed.
    if (mFilterId == kafNoStringId || mExtensionId == kafNoStringId) {
        filter = mFilterText;
        extension = mExtensionText;
    } else {
        filter = LoadText(mFilterId);
        extension = LoadText(mExtensionId);
    }
    zafFileDialog* dialog = CreateFileDialog(openDialog, filter.GetText(), extension.GetText(),
                                             GetDialogTitleId(openDialog), mDialogFlags);
    if (!dialog)
        result = 3;
    return dialog;
}

// On entry the name is the proposal, on return the choice. It changes only when true is returned.
bool zafFileIO::PromptFileName(zpError& result, zpString& name, bool openDialog, bool restoreDirectory)
{
    if (result.IsError())
        return false;
    zafFileDialog* dialog = MakeFileDialog(result, openDialog);
    if (!dialog)
        return false;
    bool restore = restoreDirectory || (mDialogFlags & OFN_NOCHANGEDIR);
    INT_PTR answer = dialog->DoModal(restore, name.IsEmpty() ? nullptr : name.GetText());
    bool chosen = false;
    if (answer == IDOK) {
        CString fileName = dialog->GetFileName();
        CString path = dialog->GetPathName();
        int slash = path.ReverseFind('\\');
        zpError checked = 0;
        // The folder keeps its final backslash, so "C:\a.tax" checks "C:\" and not the bare drive.
        // A path without a folder checks the current directory.
        zosDirectory folder(checked, slash > 0 ? path.Left(slash + 1).GetString() : ".");
        if (fileName.Find('>') >= 0) {
            result = 25808;
        } else if (checked.IsError() || !folder.IsDirectory()) {
            result = 25807;
        } else {
            name.Assign(path.GetString());
            chosen = true;
        }
    } else if (::CommDlgExtendedError() == FNERR_INVALIDFILENAME) {
        result = 25807;
    }
    delete dialog;
    return chosen;
}

bool zafFileIO::PromptSaveName(zpError& result, zafDocument* document, zpString& name)
{
    if (result.IsError())
        return false;
    zpString start;
    if (IsUntitled(document))
        GetUntitledName(start);
    else
        start = document->GetPathName();
    // One retry only: if the document's own path is refused with 25807, the dialog opens again
    // with the untitled name. A second refusal goes to the caller.
    bool retried = false;
    for (;;) {
        zpString chosen = start;
        if (!PromptFileName(result, chosen, false, false)) {
            if (result.GetCode() == 25807 && !retried) {
                result = 0;
                retried = true;
                GetUntitledName(start);
                continue;
            }
            return false;
        }
        // A refused name becomes the next proposal, so the user can edit it. The loop then ends
        // with an accepted name, Cancel or an error.
        if (!AcceptFileName(chosen.GetText())) {
            start = chosen;
            continue;
        }
        name = chosen;
        return true;
    }
}

// Deletes the old document even when Close reports an error, so the caller must not use the
// pointer after true. The comparison keeps a document from being deleted when it is its own
// successor.
bool zafFileIO::CloseReplaced(zpError& result, zafDocument* oldDocument, zafDocument* newDocument)
{
    if (result.IsError() || !oldDocument || oldDocument == newDocument)
        return false;
    oldDocument->Close(result, newDocument, false);
    delete oldDocument;
    return true;
}

bool zafFileIO::CloseDocument(zpError& result, zafDocument* document, zafDocument* successor)
{
    if (result.IsError() || !document || !SaveModified(result, document))
        return false;
    return CloseReplaced(result, document, successor);
}

// True with a null current means there is nothing to replace. Nothing is closed here; that waits
// until the new document exists.
bool zafFileIO::AskToReplace(zpError& result, zafDocument*& current)
{
    current = mReplaceCurrent ? GetCurrentDocument(result) : nullptr;
    return !current || SaveModified(result, current);
}

// True does not promise a document: it stays null after a multiple selection, whose documents go
// to OnDocumentOpened one by one, and when OpenDocumentFile gives neither a document nor an error.
bool zafFileIO::Open(zpError& result, zafDocument*& document, const char* path)
{
    document = nullptr;
    if (result.IsError())
        return false;
    zafDocument* current = nullptr;
    if (!AskToReplace(result, current))
        return false;
    zpString chosen;
    if (!path) {
        if (mDialogFlags & OFN_ALLOWMULTISELECT)
            return OpenMultiple(result, current);
        if (!PromptFileName(result, chosen, true, false))
            return false;
        // Points into chosen, which is declared outside this block so that the text lives until
        // the end of the method.
        path = chosen.GetText();
    }
    WaitCursor(1);
    zafDocument* opened = OpenDocumentFile(result, path);
    // mBusy is set when the call comes through NewDocument with a path; the document then takes
    // that path here, and the calls below receive false flags.
    if (opened && mBusy)
        opened->SetPathName(path);
    if (opened && !result.IsError())
        opened->SetCurrentDirectory(result, !mBusy, !mBusy);
    if (opened && !result.IsError()) {
        // The old document goes only after the new one has opened, so a failed open leaves the
        // user with what was there.
        if (current)
            CloseReplaced(result, current, opened);
        OnDocumentOpened(opened, !mBusy);
        document = opened;
    } else {
        delete opened;
    }
    WaitCursor(-1);
    return !result.IsError();
}

bool zafFileIO::OpenMultiple(zpError& result, zafDocument* replaced)
{
    zafFileDialog* dialog = MakeFileDialog(result, true);
    if (!dialog)
        return false;
    if (dialog->DoModal((mDialogFlags & OFN_NOCHANGEDIR) != 0, nullptr) != IDOK) {
        delete dialog;
        return false;
    }
    int opened = 0;
    bool closed = false;
    // An error ends the walk but not the documents opened before it. The method can thus return
    // true with an error in the result, and callers have to look at both.
    while (!result.IsError() && dialog->GetNextPathName()) {
        CString path = dialog->GetPathName();
        zafDocument* document = OpenDocumentFile(result, path.GetString());
        if (document && !result.IsError())
            document->SetCurrentDirectory(result, true, true);
        if (result.IsError()) {
            delete document;
            break;
        }
        // A name that gave no document and no error is passed over.
        if (!document)
            continue;
        // The first document that opens takes the place of the old one. The flag then keeps the
        // deleted pointer from being used for the later names.
        if (replaced && !closed)
            closed = CloseReplaced(result, replaced, document);
        OnDocumentOpened(document, true);
        ++opened;
    }
    delete dialog;
    return opened > 0;
}

bool zafFileIO::NewDocument(zpError& result, zafDocument*& document, const char* path)
{
    document = nullptr;
    if (path) {
        // Set around the whole call and cleared here because Open returns from several places.
        mBusy = 1;
        bool done = Open(result, document, path);
        mBusy = 0;
        return done;
    }
    if (result.IsError())
        return false;
    zafDocument* current = nullptr;
    if (!AskToReplace(result, current))
        return false;
    zpString untitled;
    GetUntitledName(untitled);
    zafDocument* created = CreateDocument(result, untitled.GetText(), 0);
    if (!created)
        return false;
    // CreateDocument may return a document and an error together; that document is deleted here
    // and the current one stays open.
    if (result.IsError()) {
        delete created;
        return false;
    }
    if (current)
        CloseReplaced(result, current, created);
    OnDocumentOpened(created, false);
    document = created;
    return true;
}

// ---- writing ----

bool zafFileIO::WriteFile(zpError& result, zafDocument* document)
{
    if (result.IsError() || !document)
        return false;
    // Kept because writing may change the mark; after a failure it is put back, so unsaved changes
    // are still asked about.
    BOOL wasModified = document->IsModified();
    WaitCursor(1);
    zpString path = document->GetPathName();
    zpString temporary;
    // Tells whether the temporary file is this save's own. WriteDocument sets it on creation and
    // ReplaceFile clears it after the rename.
    mTemporaryCreated = false;
    if (!MakeTempName(result, path.GetText(), temporary)) {
        if (!result.IsError())
            result = 25807;
    } else if (WriteDocument(result, document, temporary.GetText())) {
        ReplaceFile(result, document, temporary.GetText(), path.GetText(), 0);
    }
    if (result.IsError()) {
        // If creation failed, a file of that name belongs to someone else and is left alone.
        if (mTemporaryCreated)
            DeleteTemporary(temporary.GetText());
        document->SetModified(wasModified ? 1 : 0);
    }
    mTemporaryCreated = false;
    WaitCursor(-1);
    return !result.IsError();
}

void zafFileIO::DeleteTemporary(const char* temporary)
{
    // Only the file this save made; its own failure is of no interest.
    fvplatform::CrtRemove(temporary);
}

bool zafFileIO::WriteDocument(zpError& result, zafDocument* document, const char* path)
{
    if (result.IsError() || !document)
        return false;
    // Created exclusively: a file or link of that name is never written
    // through. One left by a save that was cut off goes first.
    FILE* created = fvplatform::CrtOpen(path, "wbx");
    if (!created && ::GetLastError() == fvplatform::kErrorFileExists && fvplatform::CrtRemove(path) == 0)
        created = fvplatform::CrtOpen(path, "wbx");
    if (!created) {
        // The last error is read at once, before another call can replace it.
        CFileException failure(CFileException::OsErrorToException(static_cast<LONG>(::GetLastError())));
        MapFileException(result, failure, 113);
        if (!result.IsError())
            result = 113;
        return false;
    }
    // Set before the stream opens, so that a failure there or during the write still gets the file
    // removed.
    mTemporaryCreated = true;
    fvplatform::CrtClose(created);
    {
        // The file just created is opened again by name for the document's data. The block ends
        // the stream's life before the flush below.
        zosOFStream out(result, path, zosStream::kBinary | zosStream::kOutput, zosFile::kAccessWrite,
                        zosFile::kShareDenyWrite);
        if (!result.IsError())
            document->Write(result, out);
        // Buffered data may reach the disk only at Close, so its error counts as a failed write.
        // An earlier error is kept, as it is nearer the cause.
        zpError closed = out.Close();
        if (!result.IsError() && closed.IsError())
            result = closed;
    }
    if (result.IsError())
        return false;
    // The data must be on disk before the rename; otherwise a power loss could leave the final
    // name on an incomplete file.
    SyncHostPath(fvplatform::ToHostPath(path));
    return true;
}

void zafFileIO::ReplaceFile(zpError& result, zafDocument* document, const char* temporary, const char* path,
                            uint32_t)
{
    if (result.IsError())
        return;
    // The host's rename looks at the rights of the folder and not of the file, so a read-only
    // target has to be turned away here. A target that does not exist yet passes.
    DWORD attributes = ::GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        result = 25703;
        return;
    }
    // One rename puts the new file in place of the old one: at every moment
    // the name holds the old file or the new one, whole.
    std::string from = fvplatform::ToHostPath(temporary), to = fvplatform::ToHostPath(path);
    int error = 0;
    if (Fault() && Fault()(temporary, path))
        error = EIO;
    else if (from.empty() || to.empty())
        error = ENOENT;
    else if (::rename(from.c_str(), to.c_str()) != 0)
        error = errno;
    if (error) {
        CFileException failure(CFileException::OsErrorToException(WindowsErrorOf(error)));
        MapFileException(result, failure, 137);
        if (!result.IsError())
            result = 137;
        return;
    }
    // The temporary name is gone now; WriteFile must not try to delete it if a later step sets an
    // error.
    mTemporaryCreated = false;
    // The rename is a change to the folder, so the folder has to be flushed for the new name to
    // survive a power loss.
    SyncHostPath(FolderOf(to));
    if (document)
        document->AddToRecentFiles(0, true);
}
