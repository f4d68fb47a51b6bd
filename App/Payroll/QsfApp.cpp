/*
 * Runs the payroll forms application inside a host program: it starts the framework, opens tax
 * files from disk or from host memory, shows and submits forms, and passes results to the host
 * through the current EditableViewer. Init has to succeed first and fixes the profile and folders;
 * a file is then opened, and ShowForms acts on the resulting document. The document and the
 * current viewer can both be missing, so the methods test for them before use. zQsfViewerRequest
 * switches the current viewer for the length of one call, and AfterHostCallError winds everything
 * down.
 */
#include "App/Payroll/QsfApp.h"

#include "App/FormsPrint/WRVUtility.h"
#include "App/Payroll/QsfFileIO.h"
#include "App/Payroll/QsfFldDsc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>

#include "App/Payroll/QsfFontsTarget.h"
#include "App/Payroll/QsfFrame.h"
#include "App/Payroll/QsfGuard.h"
#include "App/Payroll/QsfHelp.h"
#include "App/Payroll/QsfTaxDoc.h"
#include "App/Payroll/QsfViewer.h"
#include "Platform/Win32/MessageBox.h"
#include "Platform/Win32/Win32Debug.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32HtmlHelp.h"
#include "Platform/Win32/Win32Kernel.h"
#include "Platform/Win32/Win32Profile.h"
#include "Platform/Win32/Win32User.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/SS/ccScript/uccScriptWriter.h"
#include "Src/Low/CT/CoreTmpl/ctFBase.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Win/Af/AppFrame/afMemStream.h"
#include "Src/Win/Af/AppFrame/afString.h"
#include "Src/Win/TF/TaxFrame/tfErrLst.h"

void zQsfRegisterResources();

namespace {


// The leading backslash joins the name to the folder put in front of it.
constexpr const char* kProfileName = "\\Formov.ini";
constexpr const char* kAppShortName = "Zembrel";
constexpr uint32_t kMemoryStreamMode = 6;

// The messages kept for the next start when a form cannot be loaded.
constexpr const char* kFormMissingMessage =
    "#APPSHORTNAME# cannot open this form. Download and install payroll updates. Important: Check the box to "
    "'Download Entire Update'. If #APPSHORTNAME# still cannot open the form, contact Technical Support.";
constexpr const char* kFormsOutOfDateMessage =
    "#APPSHORTNAME# cannot prepare your form because your forms are out-of-date. Download and install the latest "
    "payroll updates. Important: Check the box to 'Download Entire Update'. If #APPSHORTNAME# still cannot open "
    "the form, contact Technical Support.";

std::string Text(uint16_t id) { return zQsfLoadString(id).GetText(); }

std::string ReadProfile(const char* section, const char* key, const char* file)
{
    // A missing file, section or key reads as an empty text; a value longer than 2047 characters
    // is cut.
    char buffer[2048] = {};
    GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, file);
    return buffer;
}

// The text of a failed profile write, by its system error.
std::string WriteFailureText(const char* profile, DWORD error)
{
    // snprintf cuts the message when a very long path does not fit, so the buffer can't overrun.
    char text[2400];
    switch (error) {
    case 2: std::snprintf(text, sizeof text, "Write to %s failed, file not found.", profile); break;
    case 3: std::snprintf(text, sizeof text, "Write to %s failed, path not found.", profile); break;
    case 5: std::snprintf(text, sizeof text, "Write to %s failed, access denied.", profile); break;
    default:
        std::snprintf(text, sizeof text, "Write to %s failed, GetLastError returned %d.", profile,
                      static_cast<int>(error));
        break;
    }
    return text;
}

// The one process-wide wait cursor.
struct WaitCursorState {
    // A null handle is a valid saved value, since SetCursor returns null when no cursor was shown;
    // hasSaved therefore tells whether something was saved.
    HCURSOR saved = nullptr;
    bool hasSaved = false;
    int32_t count = 0;
};

WaitCursorState& WaitState()
{
    static WaitCursorState state;
    return state;
}

} // namespace

void zQsfEnsureResources()
{
    // The initialiser of a function static runs once, even with several threads; the comma
    // expression just gives it a value to store.
    static const bool registered = (zQsfRegisterResources(), true);
    (void)registered;
}

zpString zQsfLoadString(uint16_t id)
{
    // Makes the lookup work for callers that come before InitInstance.
    zQsfEnsureResources();
    zpError error(0);
    zafString text(error, id);
    return text;
}

// Null when there is no application object or it is of another class, so callers must test the
// result.
zQsfApp* zQsfGetApp() { return dynamic_cast<zQsfApp*>(AfxGetApp()); }

// ---- the wait cursor ----

void zQsfWaitCursor::Begin()
{
    WaitCursorState& state = WaitState();
    // The cursor is saved by the outermost Begin. Begin, Begin, End, End counts 1, 2, 1, 0, and
    // the old cursor returns with the last End; saving again at the second Begin would store the
    // wait cursor as the old one.
    if (!state.hasSaved) {
        state.saved = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
        state.hasSaved = true;
    }
    ++state.count;
}

void zQsfWaitCursor::End()
{
    WaitCursorState& state = WaitState();
    --state.count;
    // hasSaved is tested as well because RestoreNow may already have put the cursor back while the
    // count was above 0.
    if (state.count <= 0 && state.hasSaved) {
        ::SetCursor(state.saved);
        state.saved = nullptr;
        state.hasSaved = false;
    }
    // Unbalanced ends do not drive later Begins into the negative.
    if (state.count < 0)
        state.count = 0;
}

// Puts the old cursor back at once but leaves the count alone, so the Ends still to come stay
// balanced. A Begin in between saves the cursor anew and shows the wait cursor again.
void zQsfWaitCursor::RestoreNow()
{
    WaitCursorState& state = WaitState();
    if (state.hasSaved) {
        ::SetCursor(state.saved);
        state.saved = nullptr;
        state.hasSaved = false;
    }
}

int32_t zQsfWaitCursor::GetCount() { return WaitState().count; }

// ---- the application ----

zQsfApp::zQsfApp() : mLastNameRangeFrom("A"), mLastNameRangeTo("Z") {}

// The uninitialise call pairs with HH_INITIALIZE at the end of a successful Init.
zQsfApp::~zQsfApp()
{
    ::HtmlHelpA(nullptr, nullptr, HH_UNINITIALIZE, 0);
    ::UnregisterClassA(kQsfFrameClassName, m_hInstance);
}

BOOL zQsfApp::InitInstance()
{
    zQsfEnsureResources();
    zafReferenceStringTable* table = zafReferenceStringTable::Acquire();
    if (table != nullptr) {
        // Remembers that the table was acquired, so that ExitInstance releases it exactly when
        // there is something to release.
        mHoldsReferences = true;
        zpError defined(0);
        table->Define(defined, "#APPSHORTNAME#", kAppShortName);
    }
    return TRUE;
}

int zQsfApp::ExitInstance()
{
    if (auto* frame = dynamic_cast<zQsfFrame*>(m_pMainWnd)) {
        // The flag must be set before WM_CLOSE: SendMessage returns after the message was handled,
        // and by then the frame may be deleted. Don't use the pointer after that call.
        frame->SetExiting(1);
        // The frame destroys (and deletes) itself on the way.
        if (frame->m_hWnd != nullptr)
            ::SendMessageA(frame->m_hWnd, WM_CLOSE, 0, 0);
    }
    if (mHoldsReferences) {
        // Cleared before the release, so that a second ExitInstance does not release the table
        // again.
        mHoldsReferences = false;
        zafReferenceStringTable::Release();
    }
    return taxKernelApp::ExitInstance();
}

CWnd* zQsfApp::CreateMainFrame()
{
    auto* frame = new (std::nothrow) zQsfFrame;
    if (frame == nullptr)
        return nullptr;
    if (!frame->Create(kQsfIdsFrameTitle, kQsfMenuFrame, kQsfFrameStyle, CFrameWnd::rectDefault, nullptr)) {
        // A frame whose window exists deletes itself when it is destroyed.
        if (frame->m_hWnd != nullptr)
            frame->DestroyWindow();
        else
            delete frame;
        return nullptr;
    }
    frame->SetDefaultAccelerators(kQsfAcceleratorsFrame);
    return frame;
}

void zQsfApp::ShowVideoHelp() { throw std::runtime_error("formov does not handle video help"); }

// Codes 214 and 215 get a payroll wording of their own, 214 for a form that can't be opened and
// 215 for forms out of date. The text and a yes mark go into the profile, where the next start can
// find them, and 0 is returned in place of the default message id. Other codes take the base
// class's way.
uint16_t zQsfApp::RecordStartupResult(const zpError& error, uint16_t defaultMessageId)
{
    const Error_t_t code = error.GetCode();
    if (code != 214 && code != 215)
        return taxKernelApp::RecordStartupResult(error, defaultMessageId);
    zpError made(0);
    zpString message(made, code == 214 ? kFormMissingMessage : kFormsOutOfDateMessage);
    // Replaces #APPSHORTNAME# by the name that InitInstance defined, so the reference table must
    // still be held at this point.
    zafSubstituteReferenceStrings(message);
    const std::string section = Text(kQsfIdsCacheSection);
    const char* profile = GetProfileFile();
    WritePrivateProfileStringA(section.c_str(), Text(kQsfIdsErrorKey).c_str(), message.GetText(), profile);
    WritePrivateProfileStringA(section.c_str(), Text(kQsfIdsBuildKey).c_str(), Text(kQsfIdsYes).c_str(), profile);
    return 0;
}

// Null when memory runs out, not an exception; the two other factories below do the same.
zafDocument* zQsfApp::CreateTaxDocument() { return new (std::nothrow) zQsfTaxDoc; }

zpString zQsfApp::GetLibraryDirectory()
{
    // An address inside the payroll code names the library it was linked into.
    static const char anchor = 0;
    std::string file = fvplatform::ModuleFileOfAddress(&anchor);
    // "C:\Pay\lib.so" becomes "C:\Pay", without a trailing backslash, so callers add one before a
    // file name. A text without a backslash stays whole.
    const size_t slash = file.find_last_of('\\');
    if (slash != std::string::npos)
        file.resize(slash);
    return zpString(file.c_str());
}

zafFileIO* zQsfApp::CreateFileIO() { return new (std::nothrow) zQsfFileIO(); }

ztfFieldDescription* zQsfApp::CreateFieldDescription() { return new (std::nothrow) zQsfFieldDescription; }

// Null without a current document and also when it is of another class.
zQsfTaxDoc* zQsfApp::GetPayrollDocument() const { return dynamic_cast<zQsfTaxDoc*>(GetCurrentDocument()); }

namespace {

// Our calc library's file in the payroll components folder.
const char kGistLibraryName[] = "libfvgist.so";

// A folder text as compared between start-ups: without trailing separators.
std::string FolderKey(const char* folder)
{
    // "C:\Data\" and "C:\Data" give the same key, and null gives the same as an empty text. A
    // single separator is kept, and upper and lower case stay distinct.
    std::string key = folder != nullptr ? folder : "";
    while (key.size() > 1 && (key.back() == '\\' || key.back() == '/'))
        key.pop_back();
    return key;
}

} // namespace

// A null data folder selects the application data folder, while an empty one is refused. After a
// successful start further calls merely compare folders; after a failed one the start is tried
// again.
bool zQsfApp::Init(const char* formsFolder, const char* dataFolder)
{
    // A null argument makes no demand and passes. Started with "D:\Pay", a later "D:\Pay\" is
    // accepted and "D:\Tax" refused. A start without a data folder stored an empty key, so a later
    // call that names one is refused.
    if (mInitialised) {
        // The framework keeps the folders it started with: a request for other ones can't be met.
        if (dataFolder != nullptr && FolderKey(dataFolder) != mStartDataFolder)
            return false;
        if (formsFolder != nullptr && FolderKey(formsFolder) != mStartFormsFolder)
            return false;
        return true;
    }
    zQsfEnsureResources();
    std::string profile;
    if (dataFolder != nullptr) {
        if (*dataFolder == '\0')
            return false;
        mDataFolder.Assign(dataFolder);
        profile = std::string(dataFolder) + kProfileName;
        // Must be set before CheckDataDirectory, which reads and writes the profile at this path.
        mProfilePath = profile.c_str();
        CheckDataDirectory(formsFolder, dataFolder);
    } else {
        // Without a data folder the profile lies beside the library, and the forms folder is not
        // written to it.
        profile = std::string(GetLibraryDirectory().GetText()) + kProfileName;
        mProfilePath = profile.c_str();
        zpString appData;
        mDataFolder = GetAppDataFolder(appData, false);
    }
    SetProfileName(profile.c_str());
    // The service's components lie beside the library, wherever the host program is.
    if (!WRVUtility::GetInstance().HasProgramFolder())
        WRVUtility::GetInstance().SetProgramFolder(GetLibraryDirectory());
    // The calc library is our own, laid out in the components folder; a
    // location the options already name (the "-dll" option) stays.
    std::string& calcLibrary = zctGetGlobalOptions()->mLibraryFolder;
    // calcLibrary is a reference, so the assignment changes the global options. Folder and file
    // name are joined as they stand, which relies on the folder text ending in a separator.
    if (calcLibrary.empty())
        calcLibrary = std::string(WRVUtility::GetInstance().GetPayrollComponentsFolder().GetText()) + kGistLibraryName;
    // The frame stays hidden until the host activates the viewer.
    m_nCmdShow = SW_HIDE;
    // The qualified name runs the base class's start-up; this class's own InitInstance just sets
    // up resources and reference strings. Profile, folders, library and show mode are set above
    // because they have to be in place before the start.
    mInitialised = taxKernelApp::InitInstance() ? 1 : 0;
    if (!mInitialised && m_pMainWnd != nullptr) {
        // A failed start-up leaves no frame behind for the next attempt to trip over.
        if (m_pMainWnd->m_hWnd != nullptr)
            m_pMainWnd->DestroyWindow();
        m_pMainWnd = nullptr;
    }
    if (mInitialised) {
        // Stored after success alone, so a failed attempt does not tie the next one to its
        // folders.
        mStartFormsFolder = FolderKey(formsFolder);
        mStartDataFolder = FolderKey(dataFolder);
        // One form-font target per application, with the payroll wording.
        if (GetCommandTargets().Find("zafFontsInstalledTarget") == nullptr) {
            zpError added(0);
            GetCommandTargets().Add(added, new (std::nothrow) zQsfFontsInstalledTarget(0, 1));
        }
        ::HtmlHelpA(nullptr, nullptr, HH_INITIALIZE, 0);
    }
    return mInitialised != 0;
}

// Brings the forms and cache entries of the profile up to date, writing an entry just when it
// differs. A failed write of the forms path is shown in a message box, one of the cache path is
// passed over, and the answer is true in either case.
bool zQsfApp::CheckDataDirectory(const char* formsFolder, const char* dataFolder)
{
    const std::string section = Text(kQsfIdsEngineOptions);
    const std::string profile = mProfilePath.str();
    if (formsFolder != nullptr) {
        const std::string key = Text(kQsfIdsFormPath);
        if (ReadProfile(section.c_str(), key.c_str(), profile.c_str()) != formsFolder) {
            ::SetLastError(0);
            if (!WritePrivateProfileStringA(section.c_str(), key.c_str(), formsFolder, profile.c_str())) {
                // Read at once, before another call can change it. It was set to 0 ahead of the
                // write, so an older error can't be reported here.
                const DWORD failure = ::GetLastError();
                ::MessageBoxA(nullptr, WriteFailureText(profile.c_str(), failure).c_str(), nullptr, MB_OK);
            }
        }
    }
    if (dataFolder != nullptr) {
        const std::string key = Text(kQsfIdsCachePath);
        // For "C:\Pay" the entry becomes "C:\Pay\cache".
        const std::string cache = std::string(dataFolder) + "\\cache";
        if (ReadProfile(section.c_str(), key.c_str(), profile.c_str()) != cache)
            (void)WritePrivateProfileStringA(section.c_str(), key.c_str(), cache.c_str(), profile.c_str());
    }
    return true;
}

// Stores the host's choices on the application, where later commands can read them, before it
// turns to the document. Without a payroll document the choices are kept and the result reports no
// error. Errors are returned here, whereas OpenFile and OpenFromMemory throw them.
zpError zQsfApp::ShowForms(const char* formKey, int32_t allowSaveAsPdf, int32_t allowPrintForRecords,
                           int32_t debugButtons, int32_t formsInUseMode, uint8_t eFileEnabled,
                           uint8_t eFileOptionEnabled, uint8_t filePayTag, uint8_t option9, uint8_t onlineW2Option,
                           const char* companyGuid)
{
    mAllowSaveAsPdf = static_cast<uint8_t>(allowSaveAsPdf);
    mAllowPrintForRecords = static_cast<uint8_t>(allowPrintForRecords);
    mPrinting = 0;
    // The key is eight characters, not necessarily terminated.
    char key[9] = {};
    // At most eight characters are copied into nine zeroed bytes, so the terminator is there in
    // every case: "ABC" copies 3 and "ABCDEFGHIJ" stops after "ABCDEFGH".
    if (formKey != nullptr)
        std::memcpy(key, formKey, ::strnlen(formKey, 8));
    mFormKey = zctFormID(key);
    mFilePayTag = filePayTag;
    mOption9 = option9;
    mOnlineW2Option = onlineW2Option;
    mEFileEnabled = eFileEnabled;
    mEFileOptionEnabled = eFileOptionEnabled;
    mCompanyGuid.Assign(companyGuid != nullptr ? companyGuid : "");

    zpError result(0);
    // The document gets one e-file flag: 1 when either of the two options is set, otherwise 0.
    if (zQsfTaxDoc* document = GetPayrollDocument())
        document->ShowForms(result, allowSaveAsPdf, allowPrintForRecords, debugButtons, formsInUseMode,
                            (eFileEnabled != 0 || eFileOptionEnabled != 0) ? 1 : 0, mFormKey, 0, 0);
    return result;
}

void zQsfApp::OpenFile(const char* path, const char* name)
{
    mOpenedFromMemory = 0;
    zpError opened(0);
    // One error object runs through all steps: a failed string skips the opening and is thrown at
    // the end like a failed opening.
    zpString pathText(opened, path != nullptr ? path : "");
    zpString nameText(opened, name != nullptr ? name : "");
    if (opened.IsOK())
        OpenTaxFile(opened, pathText, nameText);
    if (opened.IsError())
        opened.Throw();
}

void zQsfApp::OpenFromMemory(const void* data, uint32_t size)
{
    // Set before the attempt, because AfterHostCallError uses it to decide whether a host block
    // has to go back.
    mOpenedFromMemory = 1;
    // The stream is deleted when this method returns, so the document must not go on reading from
    // it.
    auto stream = std::make_unique<zafInMemoryStream>(data, size, kMemoryStreamMode);
    zpError opened(0);
    // After a successful opening the block's address is kept, so that AfterHostCallError can hand
    // the same one back.
    zafDocument* document = OpenFromStream(opened, *stream);
    // The host's block goes back when control returns to the host; the
    // document reads from a copy of its own.
    if (document != nullptr && opened.IsOK())
        mHostImage = data;
    if (opened.IsError())
        opened.Throw();
}

bool zQsfApp::ShowFrame(int showCommand)
{
    // A missing window and an exception both come out as false, so the host's call does not end in
    // an exception.
    try {
        CWnd* main = m_pMainWnd;
        if (main == nullptr || main->m_hWnd == nullptr)
            return false;
        main->ShowWindow(showCommand);
        main->UpdateWindow();
        return true;
    } catch (...) {
        return false;
    }
}

void zQsfApp::SetViewer(EditableViewer* viewer) { mViewer = viewer; }

// Appending keeps the list in the order of opening. Null and repeated viewers are ignored, and the
// list does not own its entries.
void zQsfApp::AddLiveViewer(EditableViewer* viewer)
{
    if (viewer != nullptr && !IsLiveViewer(viewer))
        mLiveViewers.push_back(viewer);
}

void zQsfApp::RemoveLiveViewer(EditableViewer* viewer)
{
    // When the current viewer closes, the newest one left takes its place, so mViewer does not go
    // on pointing to an object that is gone.
    mLiveViewers.erase(std::remove(mLiveViewers.begin(), mLiveViewers.end(), viewer), mLiveViewers.end());
    if (mViewer == viewer)
        mViewer = GetNewestLiveViewer();
}

bool zQsfApp::IsLiveViewer(const EditableViewer* viewer) const
{
    // Addresses are compared and the viewer itself is not touched, so the question may be put
    // about one that was already deleted.
    return std::find(mLiveViewers.begin(), mLiveViewers.end(), viewer) != mLiveViewers.end();
}

// Makes the given viewer current until the object is destroyed, so nested requests unwind like a
// stack. A viewer that is not in the live list is ignored and the current one stays. mPrevious is
// read through mApp, so mApp must be declared first in the class.
zQsfViewerRequest::zQsfViewerRequest(EditableViewer* viewer)
    : mApp(zQsfGetApp()), mPrevious(mApp != nullptr ? mApp->GetViewer() : nullptr)
{
    if (mApp != nullptr && mApp->IsLiveViewer(viewer))
        mApp->SetViewer(viewer);
}

zQsfViewerRequest::~zQsfViewerRequest()
{
    // The viewer may have closed during the call; one that went is never called again.
    if (mApp != nullptr)
        mApp->SetViewer(mApp->IsLiveViewer(mPrevious) ? mPrevious : mApp->GetNewestLiveViewer());
}

void zQsfApp::SaveEntityToHost()
{
    zQsfTaxDoc* document = GetPayrollDocument();
    if (document == nullptr)
        return;
    void* data = nullptr;
    uint32_t size = 0;
    document->SaveEntityToMemory(data, size);
    // Without a viewer nothing counts as kept, and the document stays modified.
    const bool kept = mViewer != nullptr && mViewer->SendEntityToHost(data, size);
    // The buffer belongs to this method once the document has filled it, and is gone when the
    // method returns; free accepts the null left when nothing was stored.
    std::free(data);
    // What the host kept is saved: closing afterwards asks nothing.
    if (kept) {
        if (zccEntity* entity = document->GetEntity())
            entity->ClearModified();
        document->SetModified(0);
    }
}

void zQsfApp::SendPdfToHost(const void* data, uint32_t size, int32_t flag)
{
    if (mViewer != nullptr)
        mViewer->SendPdfToHost(data, size, flag);
}

void zQsfApp::ShowPaycheckServiceLink()
{
    if (mViewer != nullptr)
        mViewer->ShowPaycheckServiceLink();
}

void zQsfApp::ShowFormHelp()
{
    zQsfTaxDoc* document = GetPayrollDocument();
    if (document == nullptr)
        return;
    zctFormID formId;
    document->GetCurrentFormId(formId);
    // Help is looked up by form set and form, so without an active form set there is no path to
    // build.
    const zccFormSetBase* formSet = document->GetActiveFormSet();
    if (formSet == nullptr)
        return;
    ShowHelpFile(zQsfFormHelpPath(GetLibraryDirectory().GetText(), formSet->GetFormSetID().GetText(), formId).GetText());
}

void zQsfApp::ShowFilingInstructions()
{
    if (zQsfTaxDoc* document = GetPayrollDocument())
        document->ToggleFilingInstructions();
}

// Stores the document, passes the bytes to the viewer and frees them on each way out after a
// successful store. With withTotals set, the submit option and summary flags are put in place
// before storing, and an accepted answer does not mark the document as submitted.
bool zQsfApp::SubmitForm(int32_t argument, uint8_t withTotals, int32_t option)
{
    zQsfTaxDoc* document = GetPayrollDocument();
    if (document == nullptr)
        return false;
    if (withTotals != 0) {
        SetSubmitOption(static_cast<uint8_t>(option));
        if (!SetSummaryFlags(true))
            return false;
    }
    bool answer = false;
    void* data = nullptr;
    uint32_t size = 0;
    if (document->StoreForSubmission(data, size)) {
        // Without a viewer there is nobody to ask, and storing alone counts as success.
        if (mViewer == nullptr) {
            std::free(data);
            return true;
        }
        const int16_t bufferSize = mViewer->GetHostTextBufferSize();
        // One byte is added for the terminator: a size of 255 gives 256 bytes, and 0 or a negative
        // size gives 1. The buffer starts zeroed, so a reply the host leaves untouched reads as
        // empty.
        const size_t replySize = (bufferSize > 0 ? static_cast<size_t>(bufferSize) : 0) + 1;
        std::unique_ptr<char[]> reply(new char[replySize]());
        uint32_t formSetNumber = 0;
        // The number stays 0 when the entity, its first form set or that set's template is
        // missing.
        if (zccEntity* entity = document->GetEntity())
            if (auto* first = dynamic_cast<zccFormSet*>(entity->GetFormSetAt(0)))
                if (zctFormSet* formSetTemplate = first->GetFormSetTemplate())
                    formSetNumber = formSetTemplate->GetTemplateNumber();
        zpString totals;
        // Line totals are built under the file-pay tag alone, and failing to build them ends the
        // submission before the host is called. Otherwise the host gets an empty totals text.
        if (IsFilePayTag() != 0 && !BuildLineTotals(totals)) {
            std::free(data);
            return false;
        }
        // data, reply and totals live in this method, so the viewer can rely on them just for the
        // length of the call.
        answer = mViewer->SubmitForm(data, size, formSetNumber, kQsfProgramVersion, reply.get(), totals.GetText(),
                                     argument, withTotals, option);
        // A refused submission and one with totals leave the earlier result and the document's
        // mark as they were.
        if (answer && withTotals == 0) {
            mSubmitResult = reply.get();
            document->SetSubmitted(1);
        }
        std::free(data);
    }
    if (withTotals != 0)
        (void)SetSummaryFlags(false);
    return answer;
}

bool zQsfApp::QueryHostV3Flag() { return mViewer != nullptr && mViewer->QueryHostFlag(); }

void zQsfApp::ShowHelpTopic(const char* relativeName)
{
    std::string path = GetLibraryDirectory().GetText();
    path += "\\";
    path += relativeName != nullptr ? relativeName : "";
    ShowHelpFile(path.c_str());
}

// Winds the session down: the host's memory block goes back first, then the documents close, then
// the owner window is enabled and the viewer released. While a print is running it does nothing.
void zQsfApp::AfterHostCallError()
{
    zQsfWaitCursor wait;
    if (mPrinting != 0)
        return;
    if (mOpenedFromMemory != 0) {
        if (zQsfTaxDoc* document = GetPayrollDocument()) {
            zpError detached(0);
            // The stream is taken from the document before its block is returned, so the document
            // can't read memory that is the host's again. An error here ends the method with
            // everything still open.
            zosStream* stream = document->DetachInputStream(detached);
            if (detached.IsError())
                return;
            if (auto* memory = dynamic_cast<zafInMemoryStream*>(stream)) {
                // Detach comes before the delete, so the block leaves the stream and can go back
                // to the host.
                const void* block = memory->Detach();
                if (mViewer != nullptr)
                    mViewer->ReturnMemoryImage(block);
                delete memory;
                // Cleared so that the fallback below does not return the block a second time.
                mHostImage = nullptr;
            }
        }
        // Reached with an address still set when the document held no in-memory stream of its own
        // kind or there was no document; the block recorded by OpenFromMemory goes back here.
        if (mHostImage != nullptr && mViewer != nullptr)
            mViewer->ReturnMemoryImage(mHostImage);
        mHostImage = nullptr;
    }
    CloseAllDocuments();
    if (mViewer != nullptr) {
        // Held in a local because mViewer can change on the way, as RemoveLiveViewer does. The
        // owner is enabled before the frame is hidden, so that it can take over the activation.
        EditableViewer* viewer = mViewer;
        viewer->EnableOwner(true);
        (void)ShowFrame(SW_HIDE);
        viewer->CloseAndRelease();
    }
}

// Returns the framework path of the finished script, or an empty string when no complete file
// could be made.
zpString zQsfApp::WriteTaxScript()
{
    // A private file of its own in the data folder: the script holds personal data.
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // 5 March 2024, 14:07:09 gives "taxscript-240305_140709.out".
    std::strftime(stamp, sizeof stamp, "%y%m%d_%H%M%S", &local);
    std::string folder = mDataFolder.GetText();
    if (folder.empty())
        return zpString();
    if (folder.back() != '\\')
        folder += '\\';
    const std::string path = folder + "taxscript-" + stamp + ".out";
    const std::string host = fvplatform::ToHostPath(path.c_str());
    if (host.empty())
        return zpString();
    // O_EXCL refuses a name that exists, so a second script within the same second fails and does
    // not overwrite the first. Mode 0600 leaves access to the owner.
    const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        OutputDebugStringA(("tax script: cannot create " + path + "\n").c_str());
        return zpString();
    }
    // The script is built in memory first, so an error of the writer is known before a byte
    // reaches the file.
    std::ostringstream script;
    zpError written(0);
    zuccTaxScriptWriter writer;
    writer.WriteEntity(written, GetEntityList(), script);
    const std::string text = script.str();
    bool ok = written.IsOK();
    // A write may take part of the text, so done moves on by what was written. The loop does not
    // start after a writer error and stops at the first failed write.
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            ok = false;
        else
            done += static_cast<size_t>(n);
    }
    // close stands first in the condition so that it runs even when ok is already false; a failed
    // close counts as a failed write.
    ok = (::close(fd) == 0) && ok;
    // The incomplete file is removed, so a returned path names a fully written script.
    if (!ok) {
        ::unlink(host.c_str());
        OutputDebugStringA(("tax script: writing " + path + " failed\n").c_str());
        return zpString();
    }
    OutputDebugStringA(("tax script written to " + path + "\n").c_str());
    return zpString(path.c_str());
}

bool zQsfApp::CanOfferOnlineW2()
{
    if (mOnlineW2Option == 0 || IsProceedBlocked())
        return false;
    ztfErrorList* errors = GetErrorList();
    // A missing error list counts like an empty one; a single entry withholds the offer.
    return errors == nullptr || static_cast<uint16_t>(errors->GetCount()) == 0;
}

bool zQsfApp::HostHasV7() { return mViewer != nullptr && mViewer->HostHasV7(); }

void zQsfApp::ShowHelpFile(const char* path)
{
    if (path == nullptr)
        return;
    // Without a main window the help window opens with no owner.
    CWnd* owner = AfxGetMainWnd();
    ::HtmlHelpA(owner != nullptr ? owner->GetSafeHwnd() : nullptr, path, HH_DISPLAY_TOPIC, 0);
}

bool zQsfApp::IsProceedBlocked() { return mViewer != nullptr && mViewer->IsProceedBlocked(); }

bool zQsfApp::CanShowSavedTaxForms() { return mViewer != nullptr && mViewer->CanShowSavedTaxForms(); }

void zQsfApp::ShowSavedTaxForms()
{
    if (mViewer != nullptr)
        mViewer->ShowSavedTaxForms();
}

// The value is the viewer's form year; 0 stands for no viewer.
int32_t zQsfApp::QueryHostV8Value() { return mViewer != nullptr ? mViewer->GetFormYear() : 0; }

// The flag tells whether the viewer's paycheck service is on.
bool zQsfApp::QueryHostV8Flag() { return mViewer != nullptr && mViewer->IsPaycheckServiceOn(); }

bool zQsfApp::IsViewerVersionAbove4()
{
    if (mViewer == nullptr)
        return false;
    const int32_t major = mViewer->GetMajorVersion();
    // The comparison is with 4.0, minor number included: 4.0 gives false, 4.1 and 5.0 give true.
    return major > 4 || (major == 4 && mViewer->GetMinorVersion() > 0);
}

bool zQsfApp::HostHasV8() { return mViewer != nullptr && mViewer->HostHasV8(); }
