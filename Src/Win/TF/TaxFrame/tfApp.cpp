// The whole of ztfApplication: idle calculations, the active document, profiles and resources.

#include "Src/Win/TF/TaxFrame/tfApp.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Kernel.h"
#include "Platform/Win32/Win32Profile.h"
#include "Src/Low/P/OSFS/osXPResF.h"
#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Src/Win/Af/AppFrame/afResCtx.h"
#include "Src/Win/Af/AppFrame/afSysInfo.h"
#include "Src/Win/Af/AppFrame/afWaitDlg.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/Win/TF/TaxFrame/tfAppSvc.h"
#include "Src/Win/TF/TaxFrame/tfCalcWt.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"
#include "Src/Win/TF/TaxFrame/tfFldDsc.h"
#include "Src/Win/TF/TaxFrame/tfVerDlg.h"
#include "Src/Win/TF/TaxFrame/tfWaitBox.h"

// Made by the resource compiler from tfFrame.rc.
void ztfRegisterFrameResources();

void ztfEnsureFrameResources()
{
    static bool registered = false;
    if (!registered) {
        registered = true;
        zafEnsureFrameResources();
        ztfRegisterFrameResources();
    }
}

namespace {

constexpr uint16_t kProgressFlags = 9;

std::string LoadText(uint16_t id)
{
    zpError err(0);
    zafString text(err, id);
    return text.GetText();
}

std::string ReadProfile(const char* file, const char* section, const char* key, const std::string& fallback)
{
    char buffer[1024] = {};
    GetPrivateProfileStringA(section, key, fallback.c_str(), buffer, sizeof buffer, file);
    return buffer;
}

void WriteProfile(const char* file, const char* section, const char* key, const std::string& value)
{
    // A failed write is not reported: the next start-up rebuilds.
    (void)WritePrivateProfileStringA(section, key, value.c_str(), file);
}

// "%1" replaced by the code in decimal.
std::string WithCode(std::string text, Error_t_t code)
{
    const std::string number = std::to_string(static_cast<long>(code));
    const size_t at = text.find("%1");
    if (at != std::string::npos)
        text.replace(at, 2, number);
    return text;
}

bool ProfileExists(const char* file)
{
    if (file == nullptr || *file == '\0')
        return false;
    if (GetFileAttributesA(file) != INVALID_FILE_ATTRIBUTES)
        return true;
    fvplatform::CrtStatData data;
    return fvplatform::CrtStat(file, data) == 0;
}

} // namespace

ztfApplication* ztfGetApplication()
{
    return dynamic_cast<ztfApplication*>(zafGetApplication());
}

ztfApplication::ztfApplication()
{
    ztfEnsureFrameResources();
    // Off until start-up reads the preference.
    ztfApplicationServices::SetSuspensionCount(1);
}

int32_t ztfApplication::GetIdleSuspensionCount() const noexcept
{
    return ztfApplicationServices::GetSuspensionCount();
}

void ztfApplication::SuspendIdleCalculations() noexcept
{
    ztfApplicationServices::SuspendIdleCalculations();
}

void ztfApplication::ResumeIdleCalculations() noexcept
{
    ztfApplicationServices::ResumeIdleCalculations();
}

bool ztfApplication::AreIdleCalculationsEnabled() const noexcept
{
    return ztfApplicationServices::AreIdleCalculationsEnabled();
}

zafDocument* ztfApplication::GetActiveTaxDocument()
{
    return dynamic_cast<ztfDocument*>(GetCurrentDocument());
}

BOOL ztfApplication::OnIdle(LONG count)
{
    const BOOL wanted = zafApplication::OnIdle(count);
    zCalcQueue* queue = GetCalcQueue();
    bool more = false;
    if (queue != nullptr && queue->GetQueuedCount(nullptr) != 0 && AreIdleCalculationsEnabled()) {
        zpError dropped(0);
        more = ztfRunCalculationStep(dropped, 0);
        CWnd* main = GetMainWnd();
        HWND window = main != nullptr ? main->m_hWnd : nullptr;
        if (!more && window != nullptr)
            ::PostMessageA(window, ktfCalculationsDone, 0, 0);
        // A timer left queued by the run is served now; a paint is done at once.
        MSG next{};
        if (::PeekMessageA(&next, nullptr, 0, 0, PM_NOREMOVE)) {
            if (next.message == WM_TIMER) {
                ::PeekMessageA(&next, next.hwnd, WM_TIMER, WM_TIMER, PM_REMOVE);
                if (!PreTranslateMessage(&next)) {
                    ::TranslateMessage(&next);
                    ::DispatchMessageA(&next);
                }
            } else if (next.message == WM_PAINT && next.hwnd != nullptr) {
                ::UpdateWindow(next.hwnd);
            }
        }
    }
    return wanted || more ? TRUE : FALSE;
}

ztfApplication::~ztfApplication()
{
    delete mAuxText1;
    delete mAuxText2;
    delete mFieldDescription;
}

BOOL ztfApplication::InitApplication()
{
    return zafApplication::InitApplication();
}

BOOL ztfApplication::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    constexpr UINT kAboutCommand = 57664;
    if ((nID == ktfVersionDetailsCommand || nID == kAboutCommand) && nCode == 0) {
        if (pHandlerInfo == nullptr) {
            if (nID == kAboutCommand)
                ShowAbout();
            else
                OnVersionDetails();
        }
        return TRUE;
    }
    return zafApplication::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void ztfApplication::OnVersionDetails()
{
    ztfShowVersionDetails();
}

const char* ztfApplication::GetProfileFile() const
{
    return m_pszProfileName != nullptr ? m_pszProfileName : "";
}

BOOL ztfApplication::InitInstance()
{
    // The application frame's progress box, unless a caller installed its own.
    if (ztfProgressBoxMaker current = ztfSetProgressBoxMaker(nullptr))
        ztfSetProgressBoxMaker(std::move(current));
    else
        ztfSetProgressBoxMaker(&ztfMakeFrameProgressBox);
    const std::string buildSwitch = LoadText(ktfIdsBuildCacheSwitch);
    if (m_lpCmdLine != nullptr && !buildSwitch.empty() && buildSwitch == m_lpCmdLine) {
        RunCacheBuildingPath();
        return 0;
    }

    if (!zafApplication::InitInstance())
        return 0;

    uint16_t rebuild = 0;
    zpError check = CheckCacheBuild(rebuild);
    if (check.IsError()) {
        RecordStartupResult(check, ktfIdsCacheError);
        ShowStartupError();
        return 0;
    }

    zpError started(0);
    if (rebuild != 0) {
        std::unique_ptr<ztfProgressBox> box = ztfMakeProgressBox(ktfIdsOneMoment, kProgressFlags);
        if (box)
            box->Show(1);
        DoWaitCursor(1);
        InitializeTaxKernel(started, 1);
        DoWaitCursor(-1);
        (void)zosXPResFile::CloseUnusedCacheEntries();
    } else {
        InitializeTaxKernel(started, 0);
    }

    if (!RecordStartupResult(started, ktfIdsCacheError)) {
        ShowStartupError();
        return 0;
    }

    delete mFieldDescription;
    mFieldDescription = CreateFieldDescription();
    if (mFieldDescription == nullptr) {
        RecordStartupResult(zpError(ktfErrNoFieldDescription), ktfIdsStartupError);
        ShowStartupError();
        return 0;
    }

    const std::string noCalc = ReadProfile(GetProfileFile(), "Preferences", "NoCalc", "0");
    ztfApplicationServices::SetSuspensionCount(static_cast<uint16_t>(std::strtoul(noCalc.c_str(), nullptr, 10)));
    return 1;
}

zpError ztfApplication::RunCacheBuildingPath()
{
    std::unique_ptr<ztfProgressBox> box = ztfMakeProgressBox(ktfIdsOneMoment, kProgressFlags);
    if (box)
        box->Show(1);
    uint16_t rebuild = 0;
    zpError check = CheckCacheBuild(rebuild);
    if (check.IsError())
        return check;
    zpError started(0);
    InitializeTaxKernel(started, 1);
    RecordStartupResult(started, ktfIdsCacheError);
    return started;
}

zpError ztfApplication::CheckCacheBuild(uint16_t& rebuild)
{
    rebuild = 0;
    const char* file = GetProfileFile();
    if (!ProfileExists(file))
        return zpError(ktfErrNoProfile);
    const std::string build = ReadProfile(file, "Cache", "Build", "Yes");
    const bool controlHeld = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    if (build == "No" && !controlHeld)
        return zpError(0);
    if (build == "Force")
        ForceCacheRebuild();
    const std::string oneMoment = LoadText(ktfIdsOneMoment);
    WriteProfile(file, "Cache", "Error", oneMoment);
    WriteProfile(file, "Cache", "Build", oneMoment);
    rebuild = 1;
    return zpError(0);
}

void ztfApplication::ForceCacheRebuild()
{
    // Touching the cache file is enough for the engine to see the templates
    // as newer; nothing is read or written, so a short file stays as it is.
    // The separator goes in always: an empty form path names the drive's root, never the current folder.
    std::string path = ReadProfile(GetProfileFile(), "EngineOptions", "FormPath1", "");
    path += "\\";
    path += LoadText(ktfIdsCacheFile);
    (void)fvplatform::CrtSetModifiedTime(path.c_str(), -1);
}

uint16_t ztfApplication::RecordStartupResult(const zpError& error, uint16_t defaultMessageId)
{
    zpString message;
    FormatStartupError(error, message, defaultMessageId);
    if (error.GetCode() != ktfErrNoProfile) {
        zafSubstituteReferenceStrings(message);
        const char* file = GetProfileFile();
        WriteProfile(file, "Cache", "Error", message.GetText());
        WriteProfile(file, "Cache", "Build", error.IsOK() ? "No" : "Yes");
    }
    return error.IsOK() ? 1 : 0;
}

void ztfApplication::FormatStartupError(const zpError& error, zpString& message, uint16_t defaultMessageId)
{
    const Error_t_t code = error.GetCode();
    uint16_t id = 0;
    bool withCode = false;
    switch (code) {
    case 0: id = 10628; break;
    case 3: id = 10632; break;
    case 107: case 110: case 111: case 112: case 113: case 127: case 128: case 132: case 142:
        id = 10633;
        withCode = true;
        break;
    case 120: id = 10641; break;
    case 122: id = 10638; break;
    case 131: id = 10640; break;
    case 139: case 144: id = 10634; break;
    case 146: id = 10636; break;
    case 214: id = 10629; break;
    case 1001: id = 10635; break;
    case ktfErrNoProfile: return;
    default:
        id = defaultMessageId;
        withCode = true;
        break;
    }
    std::string text = LoadText(id);
    if (withCode)
        text = WithCode(text, code);
    message.Assign(text);
}

void ztfApplication::ShowStartupError()
{
    const std::string message =
        ReadProfile(GetProfileFile(), "Cache", "Error", LoadText(ktfIdsMissingConfiguration));
    zpString text;
    text.Assign(message);
    zafSubstituteReferenceStrings(text);
    zafAlert alert(zafString(text), ktfStartupAlertStyle);
    (void)alert.DoModal();
}

int ztfApplication::ExitInstance()
{
    delete mAuxText1;
    mAuxText1 = nullptr;
    delete mAuxText2;
    mAuxText2 = nullptr;
    delete mFieldDescription;
    mFieldDescription = nullptr;
    return zafApplication::ExitInstance();
}

uint32_t ztfApplication::QueryHook(uint32_t first, uint32_t second)
{
    (void)first;
    (void)second;
    return 0;
}

zpError ztfApplication::RunHook2(zpError& rError, uint32_t first, uint32_t second)
{
    (void)first;
    (void)second;
    rError = zpError(0);
    return rError;
}

bool ztfApplication::HasHookSupport()
{
    return false;
}

void ztfApplication::UnsupportedHookA()
{
    throw static_cast<int>(ktfErrUnsupportedHook);
}

void ztfApplication::UnsupportedHookB()
{
    throw static_cast<int>(ktfErrUnsupportedHook);
}

void ztfApplication::ShowScreenHelp(const char* topic)
{
    ztfApplicationServices::ShowScreenHelp(topic);
}

const zpString* ztfApplication::GetAuxText1()
{
    return mAuxText1;
}

const zpString* ztfApplication::GetAuxText2()
{
    return mAuxText2;
}

void ztfApplication::SetAuxText1(const char* text)
{
    if (mAuxText1 == nullptr)
        mAuxText1 = new zpString;
    mAuxText1->Assign(text != nullptr ? text : "");
}

void ztfApplication::SetAuxText2(const char* text)
{
    if (mAuxText2 == nullptr)
        mAuxText2 = new zpString;
    mAuxText2->Assign(text != nullptr ? text : "");
}

uint16_t ztfApplication::GetFieldDescriptionID(uint8_t kind, uint8_t subKind, uint32_t valueFlags, uint8_t flags2,
                                               uint16_t input, uint16_t link, uint32_t unused)
{
    if (mFieldDescription == nullptr)
        return ktfNoDescription;
    return mFieldDescription->GetDescriptionID(kind, subKind, valueFlags, flags2, input, link, unused);
}

ztfFieldDescription* ztfApplication::CreateFieldDescription()
{
    return new ztfFieldDescription;
}

zpError ztfApplication::RunHook0(zpError& rError)
{
    rError = zpError(0);
    return rError;
}

// ---- installation, save folder, wait dialog and cursors ----

namespace {

const char* ProfileFileOfApplication()
{
    ztfApplication* app = ztfGetApplication();
    return app != nullptr ? app->GetProfileFile() : "";
}

bool FolderExists(const std::string& folder)
{
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool FileExists(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The dialog clears this when its window goes (it deletes itself then).
zafDialog* gWaitDialog = nullptr;

constexpr uint32_t kWaitStripBitmap = 8002;
constexpr uint8_t kWaitStripFrames = 5;
constexpr uint32_t kWaitStepDelay = 200;

void DestroyWaitDialog()
{
    zafDialog* dialog = gWaitDialog;
    if (dialog == nullptr)
        return;
    if (dialog->m_hWnd != nullptr && ::GetCapture() == dialog->m_hWnd)
        ::ReleaseCapture();
    if (dialog->m_hWnd != nullptr && ::IsWindow(dialog->m_hWnd))
        dialog->DestroyWindow();
    if (gWaitDialog != nullptr) { // never had a window
        delete gWaitDialog;
        gWaitDialog = nullptr;
    }
}

void WaitCursor(int code)
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(code);
}

} // namespace

zpString& ztfGetInstallDirectory(zpString& folder)
{
    const std::string installed = ReadProfile(ProfileFileOfApplication(), "UninstallInfo", "InstDir", "");
    if (!installed.empty() && FolderExists(installed))
        folder.Assign(installed.c_str());
    else
        folder = zafGetProgramDirectory();
    return folder;
}

std::string ztfGetInstallDirectoryText()
{
    zpString folder;
    ztfGetInstallDirectory(folder);
    return folder.GetText() != nullptr ? folder.GetText() : "";
}

uint16_t ztfFindInstalledFile(zpString& path, const char* fileName)
{
    if (fileName == nullptr)
        return 0;
    const std::string installed = ReadProfile(ProfileFileOfApplication(), "UninstallInfo", "InstDir", "");
    const char* program = zafGetProgramDirectory().GetText();
    std::string candidates[2];
    int count = 0;
    if (!installed.empty())
        candidates[count++] = installed + "\\" + fileName;
    candidates[count++] = std::string(program != nullptr ? program : "") + "\\" + fileName;
    for (int i = 0; i < count; ++i)
        if (FileExists(candidates[i])) {
            path.Assign(candidates[i].c_str());
            return 1;
        }
    return 0;
}

zpString& ztfGetSaveDirectory(zpString& folder)
{
    const std::string saved = ReadProfile(ProfileFileOfApplication(), "Preferences", "SaveDirectory", "");
    if (!saved.empty())
        folder.Assign(saved.c_str());
    else
        folder = zafGetProgramDirectory();
    return folder;
}

void ztfShowWaitDialog(CWnd* parent, uint32_t templateId)
{
    WaitCursor(1);
    if (gWaitDialog != nullptr) {
        DestroyWaitDialog();
        WaitCursor(-1);
    }
    auto* dialog = new (std::nothrow) zafWaitDlg(templateId, kWaitStripBitmap, kWaitStripFrames, parent, 0);
    if (dialog == nullptr)
        return;
    if (!dialog->RunModeless(&gWaitDialog, parent)) {
        gWaitDialog = nullptr;
        delete dialog;
        return;
    }
    dialog->Animate(kWaitStepDelay, FALSE);
    if (dialog->m_hWnd != nullptr)
        ::SetCapture(dialog->m_hWnd);
}

void ztfStepWaitDialog()
{
    if (auto* dialog = static_cast<zafWaitDlg*>(gWaitDialog))
        dialog->Animate(kWaitStepDelay, FALSE);
}

void ztfCloseWaitDialog()
{
    DestroyWaitDialog();
    WaitCursor(-1);
}

bool ztfIsWaitDialogOpen()
{
    return gWaitDialog != nullptr;
}

void ztfSetPointerCursor(int hand)
{
    if (hand == 0) {
        ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
        return;
    }
    if (HCURSOR cursor = zafGetHandCursor())
        ::SetCursor(cursor);
}

HCURSOR ztfLoadSystemCursor(LPCSTR name)
{
    return ::LoadCursorA(nullptr, name);
}
