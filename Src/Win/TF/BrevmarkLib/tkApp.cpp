// taxKernelApp: start, the tax kernel's initialization, exit and the compression level.

#include "Src/Win/TF/BrevmarkLib/tkApp.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSAlias.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreIO/ccFSBase.h"
#include "Src/High/FE/FormEng/feOption.h"
#include "Src/Low/P/OSFS/osCmpBlk.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Win/Af/AppFrame/afBars.h"
#include "Src/Win/Af/AppFrame/afFileIO.h"
#include "Src/Win/Af/AppFrame/afMDIFrm.h"
#include "Src/Win/TF/TaxFrame/tfCalcWt.h"
#include "Src/Win/TF/TaxFrame/tfErrLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Win/TF/BrevmarkLib/taxKernelDoc.h"
#include "Src/Win/TF/BrevmarkLib/taxKernelFileIO.h"
#include "Src/Win/TF/BrevmarkLib/taxKernelMDIFrame.h"
#include "Src/Win/TF/TaxFrame/tfAppSvc.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"

namespace {

// The source the start-up errors are recorded with.
constexpr const char* kThisFile = "Src/Win/TF/BrevmarkLib/TaxKernel";

} // namespace

// Any nonzero value selects level 4, and zero selects level 0.
void taxKernelSetCompressionLevel(int on)
{
    zosCompressedBlock::SetCompressionLevel(on != 0 ? 4 : 0);
}

taxKernelApp::taxKernelApp() = default;

taxKernelApp::~taxKernelApp()
{
    ReleaseStatusBar();
}

// Called at start, at exit and from the destructor, so it has to be repeatable: the pointer is
// nulled at the end and a further call returns at once.
void taxKernelApp::ReleaseStatusBar()
{
    if (mStatusBar == nullptr)
        return;
    // The frame that lays the bar out forgets it first (a frame whose window went took the bar's with it).
    if (mStatusBar->m_hWnd != nullptr && ::IsWindow(mStatusBar->m_hWnd))
        if (auto* frame = dynamic_cast<zafMDIFrame*>(CWnd::FromHandlePermanent(::GetParent(mStatusBar->m_hWnd))))
            frame->GetControlBars().Remove(mStatusBar);
    delete mStatusBar;
    mStatusBar = nullptr;
}

BOOL taxKernelApp::InitInstance()
{
    // A session already open is not this start-up's concern.
    if (zosCompressedBlock::BeginSession().IsOK())
        taxKernelSetCompressionLevel(1);

    // The base start-up has to come first because the status bar below needs m_pMainWnd. If it
    // fails, neither the bar nor the file commands are made.
    const BOOL started = ztfApplication::InitInstance();
    if (!started)
        return started;

    ReleaseStatusBar();
    // The object is kept even when its window cannot be created, so GetStatusBar may return a bar
    // without a window. ReleaseStatusBar tests the handle for that reason.
    mStatusBar = new zafStatusBar;
    // Its window lies along the bottom of the main frame, one of the frame's control bars, so
    // that the frame lays its client area out around it and the commands posted to it arrive.
    if (auto* frame = dynamic_cast<zafMDIFrame*>(m_pMainWnd); frame != nullptr && frame->m_hWnd != nullptr) {
        if (mStatusBar->Create(frame, nullptr, 1, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR)) {
            frame->GetControlBars().Add(mStatusBar);
            frame->RecalcLayout();
        }
    }

    zpError added(0);
    // OpenTaxFile and OpenFromStream look this target up by the name "ztfFileIO" and fail with
    // ktfErrUnexpected until it is there.
    GetCommandTargets().Add(added, CreateFileIO());

    // Shown last, once the bar has been laid out and the file commands have been added.
    zafApplication::ShowMainWindow();
    return started;
}

ztfErrorList* taxKernelApp::NewErrorList()
{
    return new (std::nothrow) ztfErrorList;
}

// Runs in a fixed order: XML platform, options, error list, value buffer, engine, and last the
// services that hand the engine's lists to the documents. The first error ends it, and the steps
// already done are not undone here; ExitInstance ends the engine and the platform.
void taxKernelApp::StartTaxKernel(zpError& rError)
{
    rError = zfeFormEngine::InitializeXMLPlatform();
    if (rError.IsError())
        return;
    // Set only after success, so that ExitInstance ends the platform only if it was started here.
    mStartedXmlPlatform = true;

    zpString profile;
    profile.Assign(GetProfileFile());
    zpError made(0);
    auto* options = new zfeProgramOptions(made, profile);
    // The options go to the engine before their error is tested, so the early return below has no
    // pointer of its own to deal with. Like the error list, they must be in place before
    // Initialize.
    mEngine.SetProgramOptions(options);
    if (made.IsError()) {
        rError = made;
        return;
    }

    ztfErrorList* errors = NewErrorList();
    if (errors == nullptr) {
        rError = zpError(3);
        rError.AddContext(zpCStringContext(kThisFile, 180, "%s", "the error list could not be made"));
        return;
    }
    mEngine.SetErrorList(errors);

    rError = zccEntityList::EnsureValueStringBuffer();
    if (rError.IsError())
        return;

    rError = mEngine.Initialize(nullptr, 1, nullptr, nullptr, nullptr);
    if (rError.IsError())
        return;

    // An engine without a calculation queue is accepted; the interrupt check is then left out.
    if (zCalcQueue* queue = mEngine.GetCalcQueue())
        queue->SetInterruptCheck(&znvUserInputPending);

    // The documents reach the engine's entities through the services.
    ztfApplicationServices::SetEntityList(mEngine.GetEntityList());
    ztfApplicationServices::SetFormSelectList(mEngine.GetFormSelectList());
    // The function captures this but is held by the static services, so it must be cleared before
    // the application object goes. ExitInstance does that.
    ztfApplicationServices::SetActivation([this](zccFormSetBase* formSet, bool activate) {
        zpError result(0);
        // A null form set passes a null entity, which SetEntityActive answers with success and no
        // change. The target then stays null too, so the engine is not called at all.
        SetEntityActive(result, formSet != nullptr ? formSet->GetEntity() : nullptr, activate ? 1 : 0);
        // The engine follows the active form set too: the form select list, the error
        // list and the calculation queue work on it. An alias stands for its target.
        auto* target = dynamic_cast<zccFormSet*>(formSet);
        if (target == nullptr)
            if (auto* alias = dynamic_cast<zccFormSetAlias*>(formSet))
                target = alias->GetTarget();
        // The entity is switched first, and if that fails the form set is left as it was. For an
        // alias, the entity is the alias's own while the form set given to the engine is the
        // alias's target.
        if (result.IsOK() && target != nullptr)
            result = activate ? mEngine.ActivateFormSet(target) : mEngine.DeactivateFormSet(target);
        return result;
    });
}

// An error passed in is cleared, so callers cannot chain this after a failed call. Exceptions do
// not leave it: one that arrives while rError is still clear becomes ktfErrUnexpected, otherwise
// the error already recorded is kept.
zpError taxKernelApp::InitializeTaxKernel(zpError& rError, uint16_t buildCache)
{
    (void)buildCache;
    rError = zpError(0);
    try {
        StartTaxKernel(rError);
    } catch (...) {
        if (rError.IsOK()) {
            rError = zpError(ktfErrUnexpected);
            rError.AddContext(zpCStringContext(kThisFile, 207, "%s", "unexpected exception"));
        }
    }
    return rError;
}

int taxKernelApp::ExitInstance()
{
    const int code = ztfApplication::ExitInstance();
    // The services are cleared only while they still hold this engine's lists, so that lists
    // registered by someone else stay. It happens before Terminate, so the services do not go on
    // pointing into an engine that has ended.
    if (ztfApplicationServices::GetEntityList() == mEngine.GetEntityList()) {
        ztfApplicationServices::SetEntityList(nullptr);
        ztfApplicationServices::SetActivation(nullptr);
    }
    if (ztfApplicationServices::GetFormSelectList() == mEngine.GetFormSelectList()) {
        ztfApplicationServices::SetFormSelectList(nullptr);
    }
    (void)mEngine.Terminate();
    // The platform was started before the engine, so it ends after it. Clearing the flag first
    // keeps a second call from ending it twice.
    if (mStartedXmlPlatform) {
        mStartedXmlPlatform = false;
        (void)zfeFormEngine::TerminateXMLPlatform();
    }
    ReleaseStatusBar();
    // No object servers are registered by this library, so there is nothing of OLE to end.
    return code;
}

CWnd* taxKernelApp::CreateMainFrame()
{
    auto* frame = new taxKernelMDIFrame;
    if (!frame->CreateFrame(57344, 30000, 0xCF0100, CFrameWnd::rectDefault, nullptr)) {
        delete frame;
        return nullptr;
    }
    frame->SetDefaultAccelerators(30001);
    return frame;
}

CWnd* taxKernelApp::GetStatusBar()
{
    return mStatusBar;
}

zafDocument* taxKernelApp::CreateNewDocument(zpError& rError, const zpString& name, zctFormSet* formSetTemplate)
{
    if (rError.IsError())
        return nullptr;
    try {
        if (formSetTemplate == nullptr) {
            rError = zpError(ktfErrUnexpected);
            rError.AddContext(zpCStringContext(kThisFile, __LINE__, "%s", "a new document without a template"));
            return nullptr;
        }
        // A failed allocation and a document that is not a ztfDocument both give null here, and
        // both are reported as out of memory.
        auto* document = dynamic_cast<ztfDocument*>(CreateTaxDocument());
        if (document == nullptr) {
            rError = zpError(ktfErrOutOfMemory);
            return nullptr;
        }
        // A failed initialisation is returned with its error for the caller to delete.
        document->InitializeNew(rError, name.GetText(), formSetTemplate);
        return document;
    } catch (const zpExceptionBase& e) {
        rError = zpError(e.GetErrorCode());
    } catch (...) {
        rError = zpError(ktfErrUnexpected);
    }
    return nullptr;
}

zafDocument* taxKernelApp::CreateDocumentFromStream(zpError& rError, const zpString& path, zosStream& stream)
{
    if (rError.IsError())
        return nullptr;
    try {
        auto* document = dynamic_cast<ztfDocument*>(CreateTaxDocument());
        if (document == nullptr) {
            rError = zpError(ktfErrOutOfMemory);
            return nullptr;
        }
        // A load that reports an error still returns the document, so the caller must test rError
        // rather than the pointer and delete the document on failure.
        document->OpenFromStream(rError, &stream, path.GetText());
        return document;
    } catch (const zpExceptionBase& e) {
        rError = zpError(e.GetErrorCode());
    } catch (...) {
        rError = zpError(ktfErrUnexpected);
    }
    return nullptr;
}

// Does nothing except clear the error; the value is ignored.
zpError taxKernelApp::RunHook(zpError& rError, uint32_t value)
{
    (void)value;
    rError = zpError(0);
    return rError;
}

ztfErrorList* taxKernelApp::GetErrorList()
{
    // The cast is unchecked and relies on the engine holding the list from NewErrorList that
    // StartTaxKernel gave it. Setting a list of another class on the engine would break this.
    return static_cast<ztfErrorList*>(mEngine.GetErrorList());
}

zCalcQueue* taxKernelApp::GetCalcQueue()
{
    return mEngine.GetCalcQueue();
}

zccEntityList* taxKernelApp::GetEntityList()
{
    return mEngine.GetEntityList();
}

// An error passed in blocks the switch and is returned as it is.
zpError taxKernelApp::SetEntityActive(zpError& rError, zccEntity* entity, uint16_t activate)
{
    if (rError.IsError())
        return rError;
    // No entity leaves the engine's current one as it is.
    if (entity == nullptr) {
        rError = zpError(0);
        return rError;
    }
    rError = activate != 0 ? mEngine.ActivateEntity(entity) : mEngine.DeactivateEntity(entity);
    return rError;
}

// Common end of the open methods, which takes over the document. On an error it deletes the
// document and returns null, so a caller must not use its pointer afterwards; success without a
// document is turned into out of memory. Otherwise the document becomes the application's current
// one.
zafDocument* taxKernelApp::TakeOpened(zpError& rError, zafDocument* document)
{
    if (document == nullptr && rError.IsOK())
        rError = zpError(ktfErrOutOfMemory);
    if (rError.IsError()) {
        delete document;
        return nullptr;
    }
    document->SetStateFlag(0);
    SetCurrentDocument(document);
    return document;
}

zafDocument* taxKernelApp::OpenTaxFile(zpError& rError, const zpString& formSetId, const zpString& fileName)
{
    return OpenTaxFile(rError, formSetId.GetText(), fileName.GetText());
}

// Opens the file, or starts a new document when that fails. The form set id matters only for the
// new document; it is not compared with the form set of a file that opens.
zafDocument* taxKernelApp::OpenTaxFile(zpError& rError, const char* formSetId, const char* fileName)
{
    if (rError.IsError())
        return nullptr;
    zafDocument* document = nullptr;
    try {
        if (formSetId == nullptr || fileName == nullptr) {
            rError = zpError(ktfErrUnexpected);
            return nullptr;
        }
        auto* fileIO = dynamic_cast<ztfFileIO*>(GetCommandTargets().Find("ztfFileIO"));
        if (fileIO == nullptr) {
            rError = zpError(ktfErrUnexpected);
            return nullptr;
        }
        // The opening has its own error so that a failure can lead to a new document instead of
        // going to the caller. If Open sets opened and the template is found, rError is still
        // clear and the caller gets a new document with no sign of the failure.
        zpError opened(0);
        const bool done = fileIO->Open(opened, document, fileName);
        // Success without a document is reported as an error and does not start a new one; only an
        // error in opened does that.
        if (opened.IsOK() && (!done || document == nullptr)) {
            rError = zpError(ktfErrUnexpected);
            return nullptr;
        }
        if (opened.IsError()) {
            // A file that cannot be opened starts a new document of the form set.
            delete document;
            document = nullptr;
            zccEntityList* entities = GetEntityList();
            zctFormSetList* templates = entities != nullptr ? entities->GetFormSetTemplateList() : nullptr;
            if (templates == nullptr) {
                rError = zpError(ktfErrUnexpected);
                return nullptr;
            }
            // An id missing from the template list gives ktfErrNoChosenFormSet, while a missing
            // list gives ktfErrUnexpected, so a caller can tell a wrong id from an engine that is
            // not ready.
            zctFormSet* formSetTemplate = templates->FindFormSet(formSetId);
            if (formSetTemplate == nullptr) {
                rError = zpError(ktfErrNoChosenFormSet);
                return nullptr;
            }
            document = fileIO->NewDocumentFromTemplate(rError, formSetTemplate);
        }
        return TakeOpened(rError, document);
    } catch (const zpExceptionBase& e) {
        rError = zpError(e.GetErrorCode());
    } catch (...) {
        if (rError.IsOK())
            rError = zpError(ktfErrUnexpected);
    }
    // Only the catch blocks lead here. The document is whatever had been made before the
    // exception, and deleting null does nothing.
    delete document;
    return nullptr;
}

zafDocument* taxKernelApp::OpenFromStream(zpError& rError, zosStream& stream)
{
    return OpenFromStream(rError, &stream);
}

zafDocument* taxKernelApp::OpenFromStream(zpError& rError, zosStream* stream)
{
    if (rError.IsError())
        return nullptr;
    zafDocument* document = nullptr;
    try {
        if (stream == nullptr) {
            rError = zpError(ktfErrUnexpected);
            return nullptr;
        }
        // The target is registered under the name "ztfFileIO", but the stream call needs a
        // taxKernelFileIO, so a target of another class under that name is refused.
        auto* fileIO = dynamic_cast<taxKernelFileIO*>(GetCommandTargets().Find("ztfFileIO"));
        if (fileIO == nullptr) {
            rError = zpError(ktfErrUnexpected);
            return nullptr;
        }
        // Remembered before the call because a refusal comes back as no document and no error.
        // Without the comparison below, TakeOpened would report the user's refusal as out of
        // memory.
        zafDocument* previous = GetCurrentDocument();
        fileIO->OpenFromStream(rError, document, stream);
        // The old document refused to close: nothing is made, nothing reported.
        if (document == nullptr && rError.IsOK() && GetCurrentDocument() == previous && previous != nullptr)
            return nullptr;
        return TakeOpened(rError, document);
    } catch (const zpExceptionBase& e) {
        rError = zpError(e.GetErrorCode());
    } catch (...) {
        if (rError.IsOK())
            rError = zpError(ktfErrUnexpected);
    }
    delete document;
    return nullptr;
}

// The default document factory of taxKernelFileIO comes here as well, so new documents and those
// read from streams are of the same class.
zafDocument* taxKernelApp::CreateTaxDocument()
{
    return new (std::nothrow) taxKernelDoc();
}

zafFileIO* taxKernelApp::CreateFileIO()
{
    // In the constructor's order these are the filter, extension, save title and open title ids,
    // then its fifth value, the untitled id and its seventh value. Swapping two ids would still
    // compile.
    return new (std::nothrow) taxKernelFileIO(10500, 10501, 10502, 10503, 0, 10504, 1);
}
