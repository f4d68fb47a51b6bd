#include "Src/Win/TF/BrevmarkLib/tkApp.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/FE/FormEng/feOption.h"
#include "Src/Low/P/OSFS/osCmpBlk.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Win/Af/AppFrame/afBars.h"
#include "Src/Win/Af/AppFrame/afFileIO.h"
#include "Src/Win/TF/TaxFrame/tfCalcWt.h"
#include "Src/Win/TF/TaxFrame/tfErrLst.h"
#include "Src/Win/TF/TaxFrame/tfMDIFrm.h"

namespace {

// The source the start-up errors are recorded with.
constexpr const char* kThisFile = "Src/Win/TF/BrevmarkLib/TaxKernel";

// The tax-kernel frame: the tax frame's MDI frame with form windows that open maximised.
class taxKernelMDIFrame : public ztfMDIFrame {
public:
    taxKernelMDIFrame() : ztfMDIFrame(1) {}
};

} // namespace

void taxKernelSetCompressionLevel(int on)
{
    zosCompressedBlock::SetCompressionLevel(on != 0 ? 4 : 0);
}

taxKernelApp::taxKernelApp() = default;

taxKernelApp::~taxKernelApp()
{
    delete mStatusBar;
}

BOOL taxKernelApp::InitInstance()
{
    // A session already open is not this start-up's concern.
    if (zosCompressedBlock::BeginSession().IsOK())
        taxKernelSetCompressionLevel(1);

    const BOOL started = ztfApplication::InitInstance();
    if (!started)
        return started;

    delete mStatusBar;
    mStatusBar = new zafStatusBar;

    zpError added(0);
    GetCommandTargets().Add(added, CreateFileIO());

    zafApplication::ShowMainWindow();
    return started;
}

ztfErrorList* taxKernelApp::NewErrorList()
{
    return new (std::nothrow) ztfErrorList;
}

void taxKernelApp::StartTaxKernel(zpError& rError)
{
    rError = zfeFormEngine::InitializeXMLPlatform();
    if (rError.IsError())
        return;
    mStartedXmlPlatform = true;

    zpString profile;
    profile.Assign(GetProfileFile());
    zpError made(0);
    auto* options = new zfeProgramOptions(made, profile);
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

    if (zCalcQueue* queue = mEngine.GetCalcQueue())
        queue->SetInterruptCheck(&znvUserInputPending);
}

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
    (void)mEngine.Terminate();
    if (mStartedXmlPlatform) {
        mStartedXmlPlatform = false;
        (void)zfeFormEngine::TerminateXMLPlatform();
    }
    delete mStatusBar;
    mStatusBar = nullptr;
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
    (void)name;
    (void)formSetTemplate;
    (void)rError;
    return nullptr;
}

zafDocument* taxKernelApp::CreateDocumentFromStream(zpError& rError, const zpString& path, zosStream& stream)
{
    (void)path;
    (void)stream;
    (void)rError;
    return nullptr;
}

zpError taxKernelApp::RunHook(zpError& rError, uint32_t value)
{
    (void)value;
    rError = zpError(0);
    return rError;
}

ztfErrorList* taxKernelApp::GetErrorList()
{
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

zpError taxKernelApp::SetEntityActive(zpError& rError, zccEntity* entity, uint16_t activate)
{
    if (rError.IsError())
        return rError;
    rError = activate != 0 ? mEngine.ActivateEntity(entity) : mEngine.DeactivateEntity(entity);
    return rError;
}

zafDocument* taxKernelApp::OpenTaxFile(zpError& rError, const zpString& formSetId, const zpString& fileName)
{
    (void)formSetId;
    (void)fileName;
    (void)rError;
    return nullptr;
}

zafDocument* taxKernelApp::OpenFromStream(zpError& rError, zosStream& stream)
{
    (void)stream;
    (void)rError;
    return nullptr;
}

zafDocument* taxKernelApp::CreateTaxDocument()
{
    return nullptr;
}

zafFileIO* taxKernelApp::CreateFileIO()
{
    return nullptr;
}
