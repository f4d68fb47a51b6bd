/*
 * Stands between a host program and the payroll application. Calls from the host run inside a
 * request object and a guard, which takes the host's error word, and go on to the application or
 * its payroll document. Calls in the other direction ask the host's callback for an interface
 * version by name, use it and release it; a host without that version gets an older call or a
 * default answer. The viewer is reference counted and holds the callback until its destructor. The
 * automation viewer adds a step to the import: it prints the form set and sends the PDF back
 * without showing a window.
 */
#include "App/Payroll/QsfViewer.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "App/FormsPrint/WRVUtility.h"
#include "App/Logger/Logger.h"
#include "App/Payroll/PdfPrint.h"
#include "App/Payroll/PrintHelper.h"
#include "App/Payroll/QsfApp.h"
#include "App/Payroll/QsfGuard.h"
#include "App/Payroll/QsfPrintTarget.h"
#include "App/Payroll/QsfTaxDoc.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/Win32User.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/SS/FormCalc/fcHeld.h"
#include "Src/Win/TF/TaxFrame/tfErrLst.h"

namespace {

// The names a viewer answers, in the order they are tried.
constexpr const char* kViewerNames[] = {
    "IEditableViewer",   "IEditableViewerV2", "IEditableViewerV3", "IEditableViewerV4",   "IEditableViewerV5",
    "IEditableViewerV6", "IEditableViewerV7", "IEditableViewerV8", "IFormovarExtensible",
};

constexpr const char* kCallbackV3 = "IEditableViewerCallbackV3";
constexpr const char* kCallbackV4 = "IEditableViewerCallbackV4";
constexpr const char* kCallbackV5 = "IEditableViewerCallbackV5";
constexpr const char* kCallbackV6 = "IEditableViewerCallbackV6";
constexpr const char* kCallbackV7 = "IEditableViewerCallbackV7";
constexpr const char* kCallbackV8 = "IEditableViewerCallbackV8";

constexpr const char* kDefaultFileName = "my.tax";

// The host's top-level owner of a window: the window itself when it has none.
HWND TopLevelOwner(HWND parent)
{
    // GetParent gives the parent of a child window and the owner of an owned popup, so the climb
    // crosses both kinds of link. For an edit control in a dialog owned by a frame, it goes from
    // edit to dialog to frame and returns the frame.
    if (parent == nullptr)
        return nullptr;
    HWND top = parent;
    for (HWND up = ::GetParent(top); up != nullptr; up = ::GetParent(top))
        top = up;
    return top;
}

} // namespace

// The viewer takes over a reference to the callback: none is added here, yet the destructor
// releases one. The owner window is worked out once, so later enabling and disabling act on the
// same window.
EditableViewer::EditableViewer(zpError& rError, IEditableViewerCallback* callback, HWND parent)
    : mOwner(TopLevelOwner(parent)), mCallback(callback)
{
    (void)rError;
    if (zQsfApp* app = zQsfGetApp()) {
        // The viewer joins the live list as well as becoming the current one, so that the
        // destructor's removal can hand the current place to another viewer.
        app->AddLiveViewer(this);
        app->SetViewer(this);
    }
}

EditableViewer::~EditableViewer()
{
    // The registration passes to the newest viewer still alive.
    if (zQsfApp* app = zQsfGetApp())
        app->RemoveLiveViewer(this);
    // The member is cleared before the release, so a call that comes back into this viewer while
    // the host lets go finds no callback instead of one being destroyed.
    if (mCallback != nullptr) {
        IEditableViewerCallback* callback = mCallback;
        mCallback = nullptr;
        callback->Release();
    }
}

// Whichever listed name is asked for, the answer is the same V8 pointer, and it carries a new
// reference that the caller must release. A null or unknown name gives null and leaves the count
// alone.
void* EditableViewer::QueryInterface(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (const char* answered : kViewerNames) {
        if (std::strcmp(name, answered) == 0) {
            AddRef();
            return static_cast<IEditableViewerV8*>(this);
        }
    }
    return nullptr;
}

void EditableViewer::AddRef() { ++mReferences; }

void EditableViewer::Release()
{
    // A release at zero does nothing; without this test the count would wrap below zero.
    if (mReferences == 0)
        return;
    // The object may be gone after this, so callers must not touch the viewer once they have given
    // up their last reference.
    if (--mReferences == 0)
        delete this;
}

// The host's answer is an untyped pointer, and the cast trusts the name. Name and Interface must
// therefore be of the same version, or calls would go through the wrong function table. A non-null
// result holds a reference that the caller releases.
template <class Interface>
Interface* EditableViewer::QueryHost(const char* name)
{
    if (mCallback == nullptr)
        return nullptr;
    return static_cast<Interface*>(mCallback->QueryInterface(name));
}

// For questions with a plain value as answer. The result type is deduced from the fallback, so the
// fallback's type matters as much as its value. The answer is taken by value before the release,
// so it does not depend on the interface staying alive.
template <class Interface, class Result, class Fn>
Result EditableViewer::AskHost(const char* name, Result otherwise, Fn&& call)
{
    Interface* version = QueryHost<Interface>(name);
    if (version == nullptr)
        return otherwise;
    const Result answer = call(*version);
    version->Release();
    return answer;
}

// ---- host calls ----

void EditableViewer::OpenFile(uint32_t* rError, const char* path)
{
    // Declared ahead of the guard, so the request lasts until the guarded work is over.
    const zQsfViewerRequest request(this);
    zQsfGuard(rError, [&] {
        if (zQsfApp* app = zQsfGetApp())
            app->OpenFile(path, kDefaultFileName);
    });
}

void EditableViewer::OpenFromMemory(uint32_t* rError, const void* data, uint32_t size)
{
    const zQsfViewerRequest request(this);
    zQsfGuard(rError, [&] {
        if (zQsfApp* app = zQsfGetApp())
            app->OpenFromMemory(data, size);
    });
}

void EditableViewer::ImportPayrollData(uint32_t* rError, char** messages, const char* formSetId, const char* data,
                                       const char* period)
{
    const zQsfViewerRequest request(this);
    zQsfGuard(rError, [&] {
        zQsfApp* app = zQsfGetApp();
        if (app != nullptr)
            if (zQsfTaxDoc* document = app->GetPayrollDocument())
                document->ImportIntoFormSet(messages, formSetId, data, period);
        // The PDFs of earlier previews go, document or not.
        zpString folder;
        // Nothing is deleted when the folder name cannot be had or no such directory exists. A
        // failed deletion is ignored, so leftover previews do not turn a good import into an
        // error.
        if (WRVUtility::GetTempFormsFolder(folder) && WRVUtility::IsDirectory(folder))
            (void)WRVUtility::DeleteFolder(folder);
    });
}

void EditableViewer::Activate(uint32_t* rError)
{
    const zQsfViewerRequest request(this);
    // Fetched outside the guard because it is needed again after the guarded block has ended.
    zQsfApp* app = zQsfGetApp();
    const bool ran = zQsfGuard(rError, [&] {
        // A missing application and a frame that will not show are reported with the same code.
        // The early return also skips disabling the owner, which would otherwise leave the host's
        // window dead with nothing shown over it.
        if (app == nullptr || !app->ShowFrame(SW_SHOW)) {
            if (rError != nullptr)
                *rError = kQsfErrActivateRefused;
            if (app != nullptr)
                app->AfterHostCallError();
            return;
        }
        if (rError != nullptr)
            *rError = 0;
        // The library's window behaves as a modal window over the host.
        EnableOwner(false);
    });
    // Covers the case where the guard reports that the block did not run through; a plain refusal
    // has already handed control back inside it. This second guard gets no error word, so it
    // cannot replace the code the host will read.
    if (!ran && app != nullptr)
        zQsfGuard(nullptr, [&] { app->AfterHostCallError(); });
}

// Common end of the ShowForms overloads, which fill the values their interface version lacks with
// 0 or null.
void EditableViewer::ForwardShowForms(uint32_t* rError, const char* formKey, int32_t a2, int32_t a3, int32_t a4,
                                      int32_t a5, uint8_t a6, uint8_t a7, uint8_t a8, uint8_t a9, uint8_t a10,
                                      const char* a11)
{
    const zQsfViewerRequest request(this);
    zQsfApp* app = zQsfGetApp();
    zQsfGuard(rError, [&] {
        if (app == nullptr)
            return;
        // The word is written here on an error only. A success leaves what was there, so a
        // non-zero value still standing leads to the handback below.
        const zpError shown = app->ShowForms(formKey, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11);
        if (shown.IsError() && rError != nullptr)
            *rError = shown.GetCode();
    });
    // A non-zero word, the host's or ours, hands control back to the host.
    if (rError != nullptr && *rError != 0 && app != nullptr)
        zQsfGuard(nullptr, [&] { app->AfterHostCallError(); });
}

// The shortest form: the five byte options go on as 0 and the text as null.
void EditableViewer::ShowForms(uint32_t* rError, const char* formKey, int32_t allowSaveAsPdf,
                               int32_t allowPrintForRecords, int32_t debugButtons, int32_t formsInUseMode)
{
    ForwardShowForms(rError, formKey, allowSaveAsPdf, allowPrintForRecords, debugButtons, formsInUseMode, 0, 0, 0, 0,
                     0, nullptr);
}

void EditableViewer::ShowForms(uint32_t* rError, const char* formKey, int32_t allowSaveAsPdf,
                               int32_t allowPrintForRecords, int32_t debugButtons, int32_t formsInUseMode,
                               uint8_t eFileEnabled, uint8_t eFileOptionEnabled)
{
    ForwardShowForms(rError, formKey, allowSaveAsPdf, allowPrintForRecords, debugButtons, formsInUseMode, eFileEnabled,
                     eFileOptionEnabled, 0, 0, 0, nullptr);
}

void EditableViewer::ShowForms(uint32_t* rError, const char* formKey, int32_t allowSaveAsPdf,
                               int32_t allowPrintForRecords, int32_t debugButtons, int32_t formsInUseMode,
                               uint8_t eFileEnabled, uint8_t eFileOptionEnabled, uint8_t filePayTag, uint8_t option9)
{
    ForwardShowForms(rError, formKey, allowSaveAsPdf, allowPrintForRecords, debugButtons, formsInUseMode, eFileEnabled,
                     eFileOptionEnabled, filePayTag, option9, 0, nullptr);
}

void EditableViewer::ShowForms(uint32_t* rError, const char* formKey, int32_t allowSaveAsPdf,
                               int32_t allowPrintForRecords, int32_t debugButtons, int32_t formsInUseMode,
                               uint8_t eFileEnabled, uint8_t eFileOptionEnabled, uint8_t filePayTag, uint8_t option9,
                               uint8_t)
{
    // The tenth value is not passed on.
    ForwardShowForms(rError, formKey, allowSaveAsPdf, allowPrintForRecords, debugButtons, formsInUseMode, eFileEnabled,
                     eFileOptionEnabled, filePayTag, option9, 0, nullptr);
}

void EditableViewer::ShowForms(uint32_t* rError, const char* formKey, int32_t allowSaveAsPdf,
                               int32_t allowPrintForRecords, int32_t debugButtons, int32_t formsInUseMode,
                               uint8_t eFileEnabled, uint8_t eFileOptionEnabled, uint8_t filePayTag, uint8_t option9,
                               uint8_t onlineW2Option, const char* companyGuid)
{
    ForwardShowForms(rError, formKey, allowSaveAsPdf, allowPrintForRecords, debugButtons, formsInUseMode, eFileEnabled,
                     eFileOptionEnabled, filePayTag, option9, onlineW2Option, companyGuid);
}

// Lets a host that runs the message loop give MFC its idle time. True asks for another call with a
// higher count; without an application, or when the guarded call fails, the answer stays false and
// the idle round ends.
bool EditableViewer::OnIdle(int32_t count)
{
    const zQsfViewerRequest request(this);
    bool more = false;
    zQsfGuard(nullptr, [&] {
        if (CWinApp* app = AfxGetApp())
            more = app->OnIdle(count) > 0;
    });
    return more;
}

// True means MFC has consumed the message and the host must not translate or dispatch it again. A
// null message or a missing application leaves it to the host.
bool EditableViewer::PreTranslateMessage(MSG* message)
{
    const zQsfViewerRequest request(this);
    bool handled = false;
    zQsfGuard(nullptr, [&] {
        if (CWinApp* app = AfxGetApp(); app != nullptr && message != nullptr)
            handled = app->PreTranslateMessage(message) > 0;
    });
    return handled;
}

// Null until the application has a main window; the calls to the host pass the result on as it is.
HWND__* EditableViewer::GetMainWindow()
{
    CWinApp* app = AfxGetApp();
    CWnd* main = app != nullptr ? app->m_pMainWnd : nullptr;
    return main != nullptr ? main->m_hWnd : nullptr;
}

void EditableViewer::EnableOwner(bool enable)
{
    if (mOwner != nullptr)
        ::EnableWindow(mOwner, enable ? TRUE : FALSE);
}

// ---- calls to the host ----

void EditableViewer::SendPdfToHost(const void* data, uint32_t size, int32_t flag)
{
    if (auto* v7 = QueryHost<IEditableViewerCallbackV7>(kCallbackV7)) {
        v7->SavePdfData(data, size, GetMainWindow(), flag);
        v7->Release();
        return;
    }
    SavePdfLegacy(data, size);
}

void EditableViewer::ShowSavedTaxForms()
{
    if (auto* v7 = QueryHost<IEditableViewerCallbackV7>(kCallbackV7)) {
        v7->ShowSavedTaxForms();
        v7->Release();
    }
}

// A host without V7 counts as unable to show saved forms.
bool EditableViewer::CanShowSavedTaxForms()
{
    return AskHost<IEditableViewerCallbackV7>(kCallbackV7, false,
                                              [](IEditableViewerCallbackV7& host) { return host.CanShowSavedTaxForms(); });
}

// The function given to AskHost calls nothing on the host: getting the interface at all is the
// answer.
bool EditableViewer::HostHasV7()
{
    return AskHost<IEditableViewerCallbackV7>(kCallbackV7, false, [](IEditableViewerCallbackV7&) { return true; });
}

bool EditableViewer::HostHasV8()
{
    return AskHost<IEditableViewerCallbackV8>(kCallbackV8, false, [](IEditableViewerCallbackV8&) { return true; });
}

void EditableViewer::ShowPaycheckServiceLink()
{
    auto* v8 = QueryHost<IEditableViewerCallbackV8>(kCallbackV8);
    if (v8 == nullptr)
        return;
    // The link entries only point at their texts. This string must therefore be a named local that
    // lives past ShowLinks, and the host can rely on the list and its texts only during that call.
    const zpString mail = zQsfLoadString(kQsfIdsPaycheckMail);
    const FormovarLink entries[2] = {
        {kFormovarLinkWebAddress, kQsfPaycheckServiceAddress},
        {kFormovarLinkMessage, mail.GetText()},
    };
    const FormovarLinkList links{2, entries};
    v8->ShowLinks(&links);
    v8->Release();
}

bool EditableViewer::SendEntityToHost(const void* data, uint32_t size)
{
    // Without a callback the data reaches nobody, which is reported like a refusal by the host.
    if (mCallback == nullptr)
        return false;
    return mCallback->SaveEntityData(data, size, GetMainWindow());
}

void EditableViewer::SavePdfLegacy(const void* data, uint32_t size)
{
    if (mCallback != nullptr)
        mCallback->SavePdfData(data, size, GetMainWindow());
}

// The host is told first, while the viewer and its callback still exist. The release may destroy
// the viewer, so it has to stay the last statement.
void EditableViewer::CloseAndRelease()
{
    if (mCallback != nullptr)
        mCallback->OnViewerClosing(0);
    // The reference CreateEditableViewer made for the host.
    Release();
}

// The image is given back to the host rather than freed here, since the host's own call has to
// release it.
void EditableViewer::ReturnMemoryImage(const void* data)
{
    if (mCallback != nullptr)
        mCallback->ReleaseMemoryImage(data);
}

// Tries V6, then V4, then V3, losing arguments on the way: V4 has no place for withTotals and
// option, and V3 also lacks the line totals and the argument. The step down depends on the
// interface being absent, not on the answer. A V6 host that returns false has refused, and the
// form is not offered again through an older call.
bool EditableViewer::SubmitForm(const void* data, uint32_t size, uint32_t formSetNumber, const char* version,
                                char* reply, const char* lineTotals, int32_t argument, uint8_t withTotals,
                                int32_t option)
{
    if (auto* v6 = QueryHost<IEditableViewerCallbackV6>(kCallbackV6)) {
        const bool accepted =
            v6->SubmitForm(argument, data, size, formSetNumber, version, reply, lineTotals, withTotals, option);
        v6->Release();
        return accepted;
    }
    return SubmitFormV4(data, size, formSetNumber, version, reply, lineTotals, argument);
}

// A separate entry that starts at V5 and falls back to V4. The last byte the caller gives is not
// used; the host gets 0 in its place.
bool EditableViewer::SubmitFormV5(const void* data, uint32_t size, uint32_t formSetNumber, const char* version,
                                  char* reply, const char* lineTotals, int32_t argument, uint8_t)
{
    if (auto* v5 = QueryHost<IEditableViewerCallbackV5>(kCallbackV5)) {
        const bool accepted = v5->SubmitFormV5(argument, data, size, formSetNumber, version, reply, lineTotals, 0);
        v5->Release();
        return accepted;
    }
    return SubmitFormV4(data, size, formSetNumber, version, reply, lineTotals, argument);
}

bool EditableViewer::SubmitFormV4(const void* data, uint32_t size, uint32_t formSetNumber, const char* version,
                                  char* reply, const char* lineTotals, int32_t argument)
{
    if (auto* v4 = QueryHost<IEditableViewerCallbackV4>(kCallbackV4)) {
        const bool accepted = v4->SubmitFormV4(argument, data, size, formSetNumber, version, reply, lineTotals);
        v4->Release();
        return accepted;
    }
    return SubmitFormV3(data, size, formSetNumber, version, reply);
}

bool EditableViewer::SubmitFormV3(const void* data, uint32_t size, uint32_t formSetNumber, const char* version,
                                  char* reply)
{
    // End of the fallback chain. False here can mean that the host refused or that it has no
    // submit interface the chain could use; the caller cannot tell which.
    auto* v3 = QueryHost<IEditableViewerCallbackV3>(kCallbackV3);
    if (v3 == nullptr)
        return false;
    const bool accepted = v3->SubmitFormV3(GetMainWindow(), data, size, formSetNumber, version, reply);
    v3->Release();
    return accepted;
}

bool EditableViewer::QueryHostFlag()
{
    return AskHost<IEditableViewerCallbackV3>(kCallbackV3, false,
                                              [](IEditableViewerCallbackV3& host) { return host.QueryFlag(); });
}

int16_t EditableViewer::GetHostTextBufferSize()
{
    // The fallback is written as int16_t because a bare 0 would make AskHost deduce int as the
    // result type. A size of 0 stands for a host without V3.
    return AskHost<IEditableViewerCallbackV3>(kCallbackV3, int16_t(0),
                                              [](IEditableViewerCallbackV3& host) { return host.GetTextBufferSize(); });
}

// A host older than V6 cannot block, so the answer is false and work proceeds.
bool EditableViewer::IsProceedBlocked()
{
    return AskHost<IEditableViewerCallbackV6>(kCallbackV6, false,
                                              [](IEditableViewerCallbackV6& host) { return host.IsProceedBlocked(); });
}

// Gives 0 when the host has no V8, so callers must treat 0 as no year given.
int32_t EditableViewer::GetFormYear()
{
    return AskHost<IEditableViewerCallbackV8>(kCallbackV8, int32_t(0),
                                              [](IEditableViewerCallbackV8& host) { return host.GetFormYear(); });
}

bool EditableViewer::IsPaycheckServiceOn()
{
    return AskHost<IEditableViewerCallbackV8>(kCallbackV8, false,
                                              [](IEditableViewerCallbackV8& host) { return host.IsPaycheckServiceOn(); });
}

// ---- the automation viewer ----

EditableViewer_Automation::~EditableViewer_Automation() = default;

// The error word works in both directions: on entry it carries the print mode, on return the
// result. Without it there is neither a mode nor a place for the result, so a null pointer ends
// the call before anything is imported.
void EditableViewer_Automation::ImportPayrollData(uint32_t* rError, char** messages, const char* formSetId,
                                                  const char* data, const char* period)
{
    const zQsfViewerRequest request(this);
    if (rError == nullptr)
        return;
    // Must be read before the word is cleared on the next line. With 1 on entry, printMode keeps
    // the 1 for PrintToHost while the import starts from an error word of 0.
    const uint32_t printMode = *rError;
    *rError = 0;
    EditableViewer::ImportPayrollData(rError, messages, formSetId, data, period);
    if (*rError != 0)
        return;
    // A total the calculation could not hold is never printed as its bound: no PDF, and the
    // host hears which field it is beside the import's messages.
    std::string held;
    // Asked after the import, because it is the form set as just filled that must be checked
    // before printing.
    zQsfGuard(nullptr, [&] { held = HeldValueText(); });
    if (!held.empty()) {
        LogErrorMessage("WRV_Error : EditableViewer_Automation::ImportPayrollData : %s", held.c_str());
        AppendMessage(messages, held);
        if (zQsfApp* app = zQsfGetApp())
            app->AfterHostCallError();
        *rError = kQsfErrPdfForHostFailed;
        return;
    }
    bool printed = false;
    std::string why;
    // printed starts as false, so a print that the guard cuts short is reported like one that gave
    // no PDF.
    zQsfGuard(nullptr, [&] { printed = PrintToHost(printMode, why); });
    // The word says that no PDF came; the import's messages stay as the import left them.
    if (!printed)
        *rError = kQsfErrPdfForHostFailed;
}

// Empty means that printing may go on, either because no held value was found or because there is
// no form set to search.
std::string EditableViewer_Automation::HeldValueText()
{
    zQsfApp* app = zQsfGetApp();
    zQsfTaxDoc* document = app != nullptr ? app->GetPayrollDocument() : nullptr;
    auto* formSet = document != nullptr ? dynamic_cast<zccFormSet*>(document->GetActiveFormSet()) : nullptr;
    zCalcErrorInfo held;
    // The order of the test matters: a form set can only have come from a document, and a document
    // only from an application, so app is not null once the second half is reached.
    if (formSet == nullptr || !zCalcFindHeldValue(app->GetErrorList(), formSet, nullptr, held))
        return std::string();
    return "The form set is not printed: " + zCalcHeldValueText(held) + ".";
}

// The text belongs to the host in the end, so it is built with malloc, and on entry it must be
// null or malloc'ed too, since it is freed here. Appending B to a text of A and a line break gives
// four characters and a block of five bytes with the terminator.
void EditableViewer_Automation::AppendMessage(char** messages, const std::string& line)
{
    if (messages == nullptr)
        return;
    std::string text = *messages != nullptr ? *messages : "";
    text += line + "\n";
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    // The old text is freed only once the new block exists, so when memory runs out the host keeps
    // the messages it had.
    if (copy == nullptr)
        return;
    std::memcpy(copy, text.c_str(), text.size() + 1);
    std::free(*messages);
    *messages = copy;
}

// True only when a PDF was made and there was a callback to receive it. The helper lives through
// the whole method because the PDF pointer comes from it.
bool EditableViewer_Automation::PrintToHost(uint32_t printMode, std::string& why)
{
    PrintHelper helper;
    zQsfApp* app = zQsfGetApp();
    zQsfTaxDoc* document = app != nullptr ? app->GetPayrollDocument() : nullptr;
    if (document == nullptr)
        return false;
    // The print target is looked up by job name among the document's command targets; the cast
    // gives null when the name is not found or belongs to another kind of target.
    auto* target = dynamic_cast<zQsfPrintTarget*>(document->GetCommandTargets().Find(kQsfPrintJobName));
    if (target == nullptr)
        return false;
    // Only 1 selects the archive mode; 0, 2 or any other value prints normally. The mode is set on
    // the target and in its settings before the PDF is made.
    const uint32_t kind = printMode == 1 ? kQsfPrintModeArchive : kQsfPrintModeNormal;
    target->SetPrintMode(kind);
    target->GetSettings().mode = kind;
    const bool made = target->CreatePDFUSingWRV(helper, 0, 0, 0);
    bool answer = false;
    uint32_t size = 0;
    const char* pdf = made ? helper.GetPDFStream(&size) : nullptr;
    // A stream of length 0 counts as no PDF even when the pointer is set. The reason is the print
    // service's own text if it left one, otherwise a fixed sentence.
    if (pdf == nullptr || size == 0) {
        const PdfPrint* service = helper.GetPdfPrint();
        why = service != nullptr && !service->GetLastFailure().empty() ? service->GetLastFailure()
                                                                       : "the print component gave no PDF";
    }
    if (pdf != nullptr && size > 0) {
        // The PDF goes to the host that asked, through this viewer, whichever viewer is newest.
        SendPdfToHost(pdf, size, 1);
        // Sending returns nothing, and without a callback it does nothing, so the presence of a
        // callback decides the answer.
        answer = HasCallback();
    }
    // Made or not, control goes back to the host and the viewer closes.
    app->AfterHostCallError();
    helper.RemoveRegistrations();
    return answer;
}
