// The PDF road of the payroll print target: through the forms-print service
// (form copies or print options to the print component, the preview in the
// temporary forms folder, Save As PDF to the host) and through the print
// layer's own PDF writer when the service is off.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "App/FormsPrint/WRVUtility.h"
#include "App/Logger/Logger.h"
#include "App/Payroll/PrintHelper.h"
#include "App/Payroll/QsfApp.h"
#include "App/Payroll/QsfGuard.h"
#include "App/Payroll/QsfPrintTarget.h"
#include "App/Payroll/QsfTaxDoc.h"
#include "Platform/Win32/Win32Shell.h"
#include "Platform/Win32/Win32User.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/SS/Image/ipMisc.h"
#include "Src/High/SS/PDF/zflPDFPainter.h"
#include "Src/High/SS/PDF/zpdfCLibDocument.h"
#include "Src/High/SS/PDF/zpdfCLibDocumentOptions.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/OSFS/osFStream.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32WinDir.h"
#include "Src/Win/TF/BrevmarkLib/tkApp.h"
#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afPath.h"
#include "Src/Win/Af/AppFrame/afView.h"
#include "Src/Win/TF/TaxFrame/tfCalcWt.h"
#include "Src/Win/TF/TaxFrame/tfErrLst.h"

namespace Print = Velanor::Osk::Vmo::Print;

namespace {

constexpr const char kThisFile[] = "App/Payroll/QsfPrintTargetPdf.cpp";
// A page counts as pre-printed when the kind that ipGetPrintedPageValue reports equals this
// number; every other kind belongs to the plain part.
constexpr uint16_t kPrePrintedPageKind = 3;
constexpr uint32_t kBinaryOutput = 2;
// What a file stream reports when its file cannot be made.
constexpr Error_t_t kFileNotCreated = 113;
constexpr const char* kFontsFolderTail = "\\components\\payroll\\taxforms\\fonts";
constexpr const char* kWatermarkText = "Do Not File";

// The text goes in as an argument to "%s", so a percent sign in it is printed and not read as a
// format.
void LogLine(const std::string& line) { LogErrorMessage("%s", line.c_str()); }

constexpr const char* kUntitledName = "untitled";
// A file name is at most this long, the extension included.
constexpr size_t kLongestFileName = 255;

// A view's title names a file only without what a file name may not hold:
// folder separators, the drive colon, wildcards, quotes, redirections and
// control characters become "_"; blanks around it and leading dots go. An
// empty result is "untitled".
std::string FileNameFromTitle(const char* title)
{
    std::string name = title != nullptr ? title : "";
    for (char& c : name) {
        // Without the cast a byte above 0x7F could be negative where char is signed, would pass
        // the test for control characters and would turn accented letters into "_".
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || std::strchr("\\/:*?\"<>|", c) != nullptr)
            c = '_';
    }
    // For " ..a:b " the loop above gives " ..a_b "; first is 3 and last is 5, so 3 characters
    // stay: "a_b". When first is found, last cannot lie before it. Dots at the end are kept.
    const size_t first = name.find_first_not_of(" .");
    const size_t last = name.find_last_not_of(' ');
    name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
    // 255 less the 4 characters of ".pdf" leaves room for 251; the extension itself is added by
    // the caller.
    const size_t room = kLongestFileName - std::strlen(".pdf");
    if (name.size() > room)
        name.resize(room);
    return name.empty() ? std::string(kUntitledName) : name;
}

// The application title is the alert's own default (0xFFFF).
void Alert(uint16_t textId, uint16_t titleId, UINT icon)
{
    zafAlert alert(zafString(zQsfLoadString(textId)), MB_OK | icon, titleId == kQsfIdsAppTitle ? 0xFFFF : titleId);
    alert.DoModal(AfxGetMainWnd());
}

// "formSetId$address" of a form; empty when the form has no address.
std::string FormCopyKey(zccForm* form)
{
    // The form must not be null; both callers test that first. A missing form set, a missing
    // template or a failed address each give the empty key, which the callers take as a reason to
    // give up the whole run.
    zccFormSet* formSet = form->GetFormSet();
    zctFormSet* formSetTemplate = formSet != nullptr ? formSet->GetFormSetTemplate() : nullptr;
    if (formSetTemplate == nullptr)
        return std::string();
    zpError error(0);
    zccFormAddress address(error, form);
    if (error.IsError())
        return std::string();
    return std::string(formSetTemplate->GetIDText()) + "$" + address.GetText().GetText();
}

// Writes all bytes; false with errno on a failure.
bool WriteAll(int fd, const char* data, uint32_t size)
{
    // One write may take fewer bytes than asked: with 10 to go and 4 taken, data moves on by 4 and
    // 6 remain for the next round. A call broken off by a signal is repeated, and a result of 0
    // ends the loop as a failure so that it cannot spin.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= uint32_t(n);
    }
    return true;
}

// The print component works on the engine's current entity and its current
// form set: the document's. A document without an active form set is left so.
void MakeDocumentCurrent(ztfDocument* document)
{
    zccEntity* entity = document != nullptr ? document->GetEntity() : nullptr;
    if (entity == nullptr)
        return;
    if (zccEntityList* entities = entity->GetEntityList())
        entities->SetCurrentEntity(entity);
    if (document->GetActiveFormSet() != nullptr)
        entity->SetCurrentFormSet(document->GetActiveFormSet());
}

} // namespace

bool zQsfPrintTarget::IsW2FormKey() const
{
    // True for the W-2 interview and for the W-2 correction interview, false without a payroll
    // document. The answer decides whether SaveAsPdf prepares worksheets and which mode and copy
    // settings the built-in writer uses.
    zQsfTaxDoc* document = GetPayrollDocument();
    return document != nullptr && (document->IsW2Interview() || document->IsW2CorrectionInterview());
}

// ---- the forms-print service ----

zflPrintSettings& zQsfPrintTarget::PrepareServiceRun(int32_t currentForm)
{
    zflPrintSettings& settings = GetSettings();
    MakeDocumentCurrent(GetDocument());
    // currentForm is a switch, not a form number. SaveAsPdf passes 1, which aims the settings at
    // the document's current form in filing mode; Print passes 0, which leaves the mode as it was
    // set before.
    if (currentForm != 0) {
        ztfDocument* document = GetDocument();
        auto* formSet = document != nullptr ? dynamic_cast<zccFormSet*>(document->GetActiveFormSet()) : nullptr;
        zccForm* form = formSet != nullptr ? formSet->GetCurrentForm() : nullptr;
        // This leaves by exception, not by a return value, so the callers below need no null test
        // on the settings. SaveAsPdf catches it; Print has no handler of its own.
        if (form == nullptr)
            zpError(kflErrNoFormSet).Throw();
        settings.formSet = formSet;
        settings.currentForm = form;
        settings.mode = kflModeFiling;
    }
    return settings;
}

// Works in two ways: either the print options alone describe the job, or a list of form copies is
// built from settings.forms and sent along with them. formCopies records which way the mode asks
// for. The last two numbers are not used.
bool zQsfPrintTarget::CreatePDFUSingWRV(PrintHelper& helper, int32_t currentForm, int32_t, int32_t)
{
    zflPrintSettings& settings = PrepareServiceRun(currentForm);
    zpError selected(0);
    Print::PrintOptions options;
    bool formCopies = false;
    switch (settings.mode) {
    case kflModeRecords:
        options.fPrintType = Print::kClient;
        break;
    case kflModeSpecificForms:
        // The list lives in the settings and outlasts a run, so it is emptied before the marked
        // forms are selected; otherwise forms of an earlier run would be sent again.
        settings.forms.RemoveAll();
        SelectMarkedForms(selected);
        options.fPrintType = Print::kSelectedForms;
        formCopies = true;
        break;
    case kflModeCurrentForm:
        settings.forms.RemoveAll();
        // The form is selected here too, but formCopies stays false: this mode goes out through
        // the print options with kActiveForm, not as a list of copies.
        SelectCurrentForm();
        options.fPrintType = Print::kActiveForm;
        break;
    default:
        // Filing mode has no case of its own and lands here. That is also where each call with a
        // nonzero currentForm ends up, since PrepareServiceRun has just set that mode.
        options.fPrintType = Print::kFiling;
        break;
    }
    if (selected.IsError()) {
        LogLine("WRV_Error : QsfPrintTarget::CreatePDFUSingWRV : SelectSelectedForms returned an error");
        return false;
    }
    // In the W-2 interview the selection made by SelectForms is printed as form copies whatever
    // the mode was, while fPrintType keeps the value from the switch. A run for the current form
    // skips this, and so does the correction interview.
    if (currentForm == 0 && GetPayrollDocument() != nullptr && GetPayrollDocument()->IsW2Interview()) {
        if (SelectForms(selected).IsError()) {
            LogLine("WRV_Error : QsfPrintTarget::CreatePDFUSingWRV : SelectSelectedForms returned an error");
            return false;
        }
        formCopies = true;
    }
    const Print::PrintJobTexts texts;
    bool result = false;
    if (!formCopies) {
        // The print list the service reads is built for the named form sets
        // only, with no fall-back to the current one: the document's own is named.
        ztfDocument* document = GetDocument();
        if (auto* active = document != nullptr ? dynamic_cast<zccFormSet*>(document->GetActiveFormSet()) : nullptr)
            if (zctFormSet* activeTemplate = active->GetFormSetTemplate())
                options.fFormSets.emplace_back(activeTemplate->GetIDText(), std::string());
        result = helper.PrintPDFUsingIPrint(options, texts);
    } else {
        // An empty list has its own message and returns at once, so the user does not get the
        // general error on top of it.
        if (settings.forms.GetCount() == 0) {
            ShowNothingToPrint();
            return false;
        }
        Print::FormCopyVector copies;
        for (uint32_t i = 0; i < settings.forms.GetCount(); ++i) {
            // One form without a usable key stops the run before anything is sent, so a set with a
            // form missing is not printed as if it were whole.
            auto* form = static_cast<zccForm*>(settings.forms.GetAt(i));
            const std::string key = form != nullptr ? FormCopyKey(form) : std::string();
            if (key.empty()) {
                LogLine("WRV_Error : CreatePDFUsingWRV : HCCForm is NULL");
                return false;
            }
            copies.push_back({key, std::string()});
        }
        result = helper.PrintPDFUsingIPrint(copies, texts, options);
    }
    // A request that left no PDF is no success: the host would get an empty file.
    uint32_t size = 0;
    if (result && helper.GetPDFStream(&size) == nullptr)
        result = false;
    if (!result)
        ShowWRVGeneralError();
    return result;
}

// Prints one of the two parts of the selected forms: those with pre-printed pages or those with
// plain ones. A form is sent as a whole as soon as one of its pages is of the wanted kind, so a
// form with pages of both kinds appears in both runs.
bool zQsfPrintTarget::CreatePrePrintPDFUsingWRV(PrintHelper& helper, bool prePrintedPart, int32_t currentForm,
                                                int32_t, int32_t)
{
    zflPrintSettings& settings = PrepareServiceRun(currentForm);
    zpError selected(0);
    if (SelectForms(selected).IsError())
        return false;
    Print::FormCopyVector copies;
    for (uint32_t i = 0; i < settings.forms.GetCount(); ++i) {
        auto* form = static_cast<zccForm*>(settings.forms.GetAt(i));
        const std::string key = form != nullptr ? FormCopyKey(form) : std::string();
        if (key.empty()) {
            LogLine("WRV_Error : CreatePrePrintPDFUsingWRV : HCCForm is NULL");
            return false;
        }
        auto* valueForm = zccValueForm::DynamicCast(form);
        uint16_t pages = 0;
        zpError counted(0);
        // A form that is not a value form keeps a page count of 0, so the loop below does not run
        // and the form adds nothing to the list.
        if (valueForm != nullptr)
            ipGetPrintedPageCount(counted, pages, valueForm);
        // Pages count from 1. For a form whose pages have the kinds 1 and 3, the pre-printed run
        // skips page 1, takes the form at page 2 and stops looking; the plain run takes it at page
        // 1.
        for (uint16_t page = 1; page <= pages && counted.IsOK(); ++page) {
            uint16_t kind = 0;
            // A page that cannot be read ends the search in this form only. The form is left out
            // and the loop goes on with the next one.
            if (ipGetPrintedPageValue(counted, kind, valueForm, page).IsError())
                break;
            if ((kind == kPrePrintedPageKind) != prePrintedPart)
                continue;
            bool listed = false;
            // The same form may be selected more than once; comparing the keys keeps it to a
            // single copy in the job.
            for (const Print::FormCopy& copy : copies)
                listed = listed || copy.fFormCopyAddress == key;
            if (!listed)
                copies.push_back({key, std::string()});
            break;
        }
    }
    Print::PrintOptions options;
    options.fPrintType = Print::kSelectedForms;
    const Print::PrintJobTexts texts;
    bool result = false;
    WRVUtility& wrv = WRVUtility::GetInstance();
    // If no form has a page of the wanted kind, the service is not called and the result stays
    // false, without a message from here.
    if (!copies.empty()) {
        // The plain pages print without the alignment offsets.
        if (!prePrintedPart)
            wrv.SetPrePrint(false);
        result = helper.PrintPDFUsingIPrint(copies, texts, options);
        uint32_t size = 0;
        if (result && helper.GetPDFStream(&size) == nullptr)
            result = false;
    }
    // The flag goes back to true whether or not this run cleared it, because WRVUtility is shared
    // and later runs would inherit the value. The early returns above all come before the flag is
    // touched.
    wrv.SetPrePrint(true);
    return result;
}

// Makes the PDF first and previews it second. The helper is declared here because PreviewAndPrint
// reads the finished bytes from it, so it has to live through both steps.
bool zQsfPrintTarget::Print(bool prePrint, bool prePrintPart)
{
    PrintHelper helper;
    WRVUtility& wrv = WRVUtility::GetInstance();
    zpString baseName = wrv.GetFormId();
    bool ok = false;
    if (prePrint) {
        ok = CreatePrePrintPDFUsingWRV(helper, prePrintPart, 0, 0, 0);
        // Only the pre-printed part gets the suffix, which keeps its base name apart from that of
        // the plain part.
        if (ok && prePrintPart)
            baseName.Append("_PrePrint");
    } else {
        ok = CreatePDFUSingWRV(helper, 0, 0, 0);
    }
    if (!ok)
        return false;
    if (!PreviewAndPrint(helper, baseName)) {
        LogLine("WRV_Error : QsfPrintTarget : Print -> PreviewAndPrint encountered an error");
        return false;
    }
    wrv.LogFlow(zpString("Print"));
    return true;
}

bool zQsfPrintTarget::PreviewAndPrint(PrintHelper& helper, const zpString& baseName)
{
    // Called without an output buffer, AssocQueryString answers S_FALSE and stores the length it
    // would need. S_FALSE is therefore the good answer here, and S_OK is not expected. The search
    // for an installed reader runs only when no program is associated.
    DWORD length = 0;
    const bool associated = AssocQueryStringA(ASSOCF_VERIFY, ASSOCSTR_EXECUTABLE, kQsfPdfExtension, nullptr, nullptr,
                                              &length) == S_FALSE &&
                            length > 0;
    if (!associated && !WRVUtility::IsPdfReaderInstalled()) {
        LogLine("WRV_Error : QsfPrintTarget PreviewAndPrint : Error : PDF Reader is Not installed");
        Alert(kQsfIdsNoPdfViewer, kQsfIdsErrorTitle, MB_ICONINFORMATION);
        return false;
    }
    // No empty file is written or shown.
    uint32_t size = 0;
    // The bytes are checked before a path is asked for and a file is made, so a run without a PDF
    // leaves nothing behind in the forms folder.
    const char* bytes = helper.GetPDFStream(&size);
    if (bytes == nullptr || size == 0)
        return false;
    zpString path = WRVUtility::GetInstance().GetPDFFullPath(baseName);
    if (path.IsEmpty()) {
        LogCheckpointMessage("%s", "WRV_Error : QsfPrintTarget PreviewAndPrint : FileName is empty");
        return false;
    }
    const int fd = WRVUtility::CreatePDFFile(path);
    if (fd < 0) {
        LogCheckpointMessage("WRV_Error : QsfPrintTarget PreviewAndPrint : CreateFile::GetLastError Code : %lu",
                             static_cast<unsigned long>(errno));
        return false;
    }
    const bool written = WriteAll(fd, bytes, size);
    // errno is kept before close, which may change it. If the write failed, this saved value is
    // logged; if only the close failed, errno still holds the reason for that.
    const int writeError = errno;
    // The file is closed before the viewer is started, so the viewer finds all of it. A failed
    // close counts as a failed write, because some errors are reported only then.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        // A half-written preview is removed, not shown.
        const int failure = !written ? writeError : errno;
        LogCheckpointMessage(!written ? "WRV_Error : QsfPrintTarget PreviewAndPrint : WriteFile::GetLastError Code : %lu"
                                      : "WRV_Error : QsfPrintTarget PreviewAndPrint : CloseHandle::GetLastError Code : %lu",
                             static_cast<unsigned long>(failure));
        ::unlink(fvplatform::ToHostPath(path.GetText()).c_str());
        return false;
    }
    CWnd* main = AfxGetMainWnd();
    HWND owner = main != nullptr ? main->m_hWnd : nullptr;
    // ShellExecute reports success with a value above 32; smaller values are error codes. The
    // shell gets the Windows form of the path, while unlink above needs the host form.
    if (reinterpret_cast<ULONG_PTR>(::ShellExecuteA(owner, "open", path.GetText(), nullptr, nullptr, SW_SHOWNORMAL)) > 32)
        return true;
    LogLine("WRV_Error : QsfPrintTarget PreviewAndPrint : ShellExecute Error : Open With Dialog");
    Alert(kQsfIdsLaunchFailed, kQsfIdsAppTitle, MB_ICONEXCLAMATION);
    // The shell's "Open With" choice, asked as a verb: no command line is built.
    if (reinterpret_cast<ULONG_PTR>(::ShellExecuteA(owner, "openas", path.GetText(), nullptr, nullptr, SW_SHOWNORMAL)) > 32)
        return true;
    LogLine("WRV_Error : QsfPrintTarget PreviewAndPrint : ShellExecute Error : Open With Dialog FAILED");
    return false;
}

zpError zQsfPrintTarget::SaveAsPdf(zpError& rError, bool automatic)
{
    // The caller's error object is used directly, so rError and the returned value agree on each
    // normal path.
    zpError& result = rError;
    result = zpError(0);
    const bool w2Key = IsW2FormKey();
    try {
        // The W-2 worksheets must be ready before either PDF road starts, and they are cleaned up
        // only after the bytes have gone to the host.
        if (w2Key)
            PrepareW2Worksheets(result);
        PrintHelper helper;
        bool handOver = true;
        const char* bytes = nullptr;
        uint32_t size = 0;
        uint8_t* built = nullptr;
        WRVUtility& wrv = WRVUtility::GetInstance();
        if (wrv.IsEnabled()) {
            // The 1 selects the document's current form in filing mode through PrepareServiceRun.
            // With pre-printing on, only the pre-printed part is made.
            handOver = IsFormPrePrintEnabled() ? CreatePrePrintPDFUsingWRV(helper, true, 1, 0, 0)
                                               : CreatePDFUSingWRV(helper, 1, 0, 0);
            // These bytes are read through the helper and are not freed here. The built-in road
            // below sets built instead, which this function owns and must free.
            bytes = helper.GetPDFStream(&size);
            if (bytes != nullptr && size > 0)
                wrv.LogFlow(zpString(automatic ? "AutoSave" : "Save As PDF"));
        } else {
            zpError made(0);
            zosExpandableBuffer buffer(made, 64 * 1024, 0);
            zosOMStream stream(made, &buffer, kBinaryOutput);
            if (made.IsOK())
                result = CreatePdfStream(stream, false);
            else
                result = made;
            size = buffer.GetLength();
            zpError detached(0);
            // The buffer and its stream end with this branch, but the bytes are needed after it.
            // Detach takes them out of the buffer, and from then on FreeDetached has to release
            // them. The length is read first, while the buffer still holds its content.
            built = size > 0 ? buffer.Detach(detached) : nullptr;
            bytes = reinterpret_cast<const char*>(built);
            if (built == nullptr)
                size = 0;
        }
        // An empty PDF is never handed over as a success.
        if (bytes == nullptr || size == 0) {
            handOver = false;
            // The general error is set only if nothing was reported so far; an earlier error tells
            // more about the cause and is kept.
            if (result.IsOK())
                result = zpError(kQsfErrNotPossible);
        }
        if (handOver)
            if (zQsfApp* app = zQsfGetApp())
                app->SendPdfToHost(bytes, size, automatic ? 1 : 0);
        if (built != nullptr)
            zosExpandableBuffer::FreeDetached(built);
        if (w2Key) {
            // The clean-up has an error object of its own, so its outcome does not replace the
            // result of the PDF run.
            zpError cleaned(0);
            CleanUpW2Worksheets(cleaned);
        }
    } catch (const zpExceptionBase&) {
    } catch (...) {
    }
    return result;
}

void zQsfPrintTarget::ShowNothingToPrint() { Alert(kQsfIdsNothingToPrint, kQsfIdsAppTitle, MB_ICONEXCLAMATION); }

void zQsfPrintTarget::ShowWRVGeneralError()
{
    LogLine("WRV_Error : ShowWRVGeneralError");
    Alert(kQsfIdsWrvGeneralError, kQsfIdsAppTitle, MB_ICONEXCLAMATION);
}

// ---- the built-in PDF writer ----

zpError zQsfPrintTarget::RenderPdfInto(zosStream& stream, bool watermark)
{
    // Runs the three steps of the built-in writer: set up, render, write. Each one starts only if
    // the one before succeeded, and exceptions become error values. The job is not ended here;
    // that is left to CreatePdfStream and CreatePdfFile.
    zpError result(0);
    try {
        const uint32_t kind = IsW2FormKey() ? kflModeRecords : kflModeFiling;
        result = SetUpPdfDocument(kind, watermark);
        if (result.IsOK())
            result = RenderToPdfPainter();
        if (result.IsOK())
            result = WritePdf(stream);
    } catch (const zpExceptionBase& raised) {
        if (result.IsOK())
            result = zpError(raised);
    } catch (...) {
        if (result.IsOK())
            result = zpError(kQsfErrRenderFailed);
    }
    return result;
}

zpError zQsfPrintTarget::CreatePdfStream(zosStream& stream, bool watermark)
{
    // RenderPdfInto turns exceptions into errors, so EndJob is reached after a failed run as well
    // as after a good one.
    zpError result = RenderPdfInto(stream, watermark);
    EndJob();
    ReportPdfError(result);
    return result;
}

zpError zQsfPrintTarget::CreatePdfFile(const char* path, bool watermark)
{
    // A null or empty path is refused without rendering, but it still passes through EndJob and
    // ReportPdfError like the other outcomes.
    zpError result(0);
    if (path == nullptr || *path == '\0') {
        result = zpError(kQsfErrNotPossible);
    } else {
        SetOutputPath(zpString(path));
        // The whole PDF is made in memory first, so the file is replaced in
        // one step and a failed run leaves the old one as it was.
        zpError made(0);
        zosExpandableBuffer buffer(made, 64 * 1024, 0);
        zosOMStream stream(made, &buffer, kBinaryOutput);
        result = made.IsOK() ? RenderPdfInto(stream, watermark) : made;
        if (result.IsOK()) {
            // The length is given explicitly because PDF data may contain zero bytes, at which a
            // plain C string would end.
            const std::string bytes(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
            if (bytes.empty())
                result = zpCodedError(kQsfErrRenderFailed, kThisFile, __LINE__, "the PDF is empty");
            else if (!fvplatform::ReplaceFileContentsPrivately(fvplatform::ToHostPath(path), bytes))
                result = zpCodedError(kFileNotCreated, kThisFile, __LINE__, "the PDF file could not be written");
        }
    }
    EndJob();
    ReportPdfError(result);
    return result;
}

zpError zQsfPrintTarget::SetUpPdfDocument(uint32_t kind, bool watermark)
{
    zpError result(0);
    try {
        // A painter that already exists means the session is set up. The settings, the title and
        // the watermark are then left as they are.
        if (GetPDFPainter() != nullptr)
            return result;
        InitPrinter(0);
        ztfDocument* document = GetDocument();
        // A missing document is not reported here. RenderToPdfPainter finds no form in that case
        // and produces the error itself.
        if (document == nullptr)
            return result;
        zflPrintSettings& settings = GetSettings();
        settings.jobName = document->GetFileName();
        settings.mode = kind;
        // W-2 runs always use one copy and switch formsOnly off. Other runs set copies to 0 and
        // keep the earlier formsOnly, unless the kind is kflModeRecords.
        if (IsW2FormKey()) {
            settings.copies = 1;
            settings.formsOnly = 0;
        } else {
            settings.copies = 0;
            if (kind == kflModeRecords)
                settings.formsOnly = 0;
        }
        zpdfCLibDocumentOptions options;
        // The writer's option 1: bookmarks on, which the outline entries need.
        options.SetOutlines(1);
        zpString fileName = document->GetFileName();
        zpString title;
        // Without a file name the path parser is not called, and the title is just ".PDF".
        if (!fileName.IsEmpty()) {
            zafPath parsed(result, fileName);
            if (result.IsError())
                return result;
            title = parsed.GetName();
        }
        title.Append(".PDF");
        uint16_t cut = 0;
        if (options.SetTitle(result, cut, title).IsError())
            return result;
        // The watermark belongs to the run that asks for it; the job would keep it for the next.
        if (watermark)
            SetDoNotFile(zpString(kWatermarkText), 10.0f, 1.25f, 1.0f);
        else
            SetDoNotFile(zpString(), 0.0f, 0.0f, 0.0f);
        // The library's folder, where its payroll components lie, wherever the host program is.
        zpString fonts = WRVUtility::GetInstance().GetProgramFolder();
        fonts.Append(kFontsFolderTail);
        zafPath fontsPath(result, fonts);
        if (result.IsError())
            return result;
        // The session comes last because it takes the finished options and the parsed fonts
        // folder; a failure in either has already returned.
        CreatePdfSession(result, options, fontsPath);
    } catch (const zpExceptionBase& raised) {
        if (result.IsOK())
            result = zpError(raised);
    } catch (...) {
        if (result.IsOK())
            result = zpError(kQsfErrRenderFailed);
    }
    return result;
}

// Silent mode, the wait cursor and the error list's entity are put back at the bottom. A new step
// should therefore set result or break out of the block, not return from the middle.
zpError zQsfPrintTarget::RenderToPdfPainter()
{
    zpError result(0);
    SetSilent(true);
    zafApplication* app = zafGetApplication();
    if (app != nullptr)
        app->DoWaitCursor(1);
    ztfErrorList* errors = nullptr;
    zccEntity* errorEntity = nullptr;
    bool prepared = false;
    // The error list's own entity; the list is attached to it again at the end.
    if (auto* tax = dynamic_cast<taxKernelApp*>(app)) {
        errors = tax->GetErrorList();
        errorEntity = errors != nullptr ? errors->GetCurrentEntity() : nullptr;
    }
    // The loop runs once and serves only as a block to break out of. prepared becomes true at its
    // very end, when the error entity, the dialog, the form and the PDF document have all been
    // found good.
    do {
        if (errorEntity == nullptr)
            break;
        if (RunPrintDialog() == 0) {
            result = zpError(kQsfErrPrintRefused);
            break;
        }
        ztfDocument* document = GetDocument();
        auto* formSet = document != nullptr ? dynamic_cast<zccFormSet*>(document->GetActiveFormSet()) : nullptr;
        zccForm* form = formSet != nullptr ? formSet->GetCurrentForm() : nullptr;
        if (form == nullptr || GetPDFDocument() == nullptr)
            break;
        // The rendering part below reads the form set from the settings, so both entries must be
        // stored before prepared is set.
        GetSettings().formSet = formSet;
        GetSettings().currentForm = form;
        prepared = true;
    } while (false);
    if (prepared) {
        try {
            zpString outline;
            if (zctFormSet* formSetTemplate = GetSettings().formSet->GetFormSetTemplate())
                formSetTemplate->GetString3(outline);
            if (GetPDFDocument()->AddOutlineEntries(result, outline.GetText()).IsOK()) {
                // Forms are drawn only after the calculations are done, or they would show old
                // amounts. The wait is entered only if the condition is not met yet, and an error
                // from it keeps the printing from starting.
                ztfCalculationsDone done;
                if (!done.IsMet())
                    ztfWaitForPreCondition(done, result, 25, 10546, 500);
            }
            if (result.IsOK()) {
                // The permission is asked after the wait, directly before printing, so it reflects
                // the state the forms are printed in.
                if (CanPrint()) {
                    PrintSelectedForms(result);
                    ReportError(result);
                } else {
                    result = zpError(kQsfErrPrintRefused);
                }
            }
        } catch (const zpExceptionBase& raised) {
            if (result.IsOK())
                result = zpError(raised);
        } catch (...) {
            if (result.IsOK())
                result = zpCodedError(kQsfErrRenderFailed, kThisFile, __LINE__, "rendering failed");
        }
        // This stands outside the try block so that the outline level is closed after an exception
        // too. The PDF document was found to exist before prepared was set.
        GetPDFDocument()->EndOutlineLevel();
    } else if (result.IsOK()) {
        // Most breaks above leave no error behind; this gives them one, so a run that never
        // started is not taken for a success. A refused dialog keeps its own code.
        result = zpCodedError(kQsfErrRenderFailed, kThisFile, __LINE__, "the print run could not start");
    }
    if (errors != nullptr && errorEntity != nullptr)
        errors->SetEntity(errorEntity);
    SetSilent(false);
    if (app != nullptr)
        app->DoWaitCursor(-1);
    return result;
}

zpError zQsfPrintTarget::WritePdf(zosStream& stream)
{
    zpError result(0);
    try {
        zpdfCLibDocument* document = GetPDFDocument();
        // Without a document nothing is written and no error is set. The callers notice the empty
        // output: CreatePdfFile checks its bytes and SaveAsPdf its size.
        if (document == nullptr)
            return result;
        // The document is closed before it is written out; if closing fails, the stream gets
        // nothing.
        if (document->Close(result).IsError())
            return result;
        document->WriteTo(result, stream);
        // The flush has to come before the status is read, so that an error which shows only on
        // flushing is still seen. The status is used only if WriteTo itself reported none.
        stream.Flush();
        if (result.IsOK())
            result = stream.GetStatus();
    } catch (const zpExceptionBase& raised) {
        if (result.IsOK())
            result = zpError(raised);
    }
    return result;
}

void zQsfPrintTarget::ReportPdfError(const zpError&) {}

// Builds the path in two stages: a base text from the document's path, its first view's title or
// "untitled", and then folder, name and ".pdf". A document that was never saved has no folder and
// gets the program directory.
void zQsfPrintTarget::GetDefaultPdfPath(zpString& path)
{
    zafApplication* app = zafGetApplication();
    zafDocument* document = app != nullptr ? app->GetCurrentDocument() : nullptr;
    zpString text = document != nullptr ? document->GetPathName() : zpString();
    if (text.IsEmpty()) {
        zafView* view = nullptr;
        if (document != nullptr && document->GetViewList().GetCount() > 0)
            view = dynamic_cast<zafView*>(static_cast<CWnd*>(document->GetViewList().GetAt(0)));
        if (view != nullptr) {
            zpString title;
            view->GetTitle(title);
            text.Assign(FileNameFromTitle(title.GetText()).c_str());
        } else {
            text.Assign(kUntitledName);
        }
    }
    zpError parsed(0);
    zafPath name(parsed, text);
    zpString out;
    if (parsed.IsOK()) {
        out.Assign(name.GetDriveAndDirectory().GetText());
        if (out.IsEmpty() && app != nullptr)
            app->GetProgramDirectory(out);
        if (!out.IsEmpty() && out.GetText()[out.GetLength() - 1] != '\\')
            out.Append("\\");
        out.Append(name.GetName().GetText());
    } else {
        // A text that cannot be parsed as a path is used as it stands, with ".pdf" behind it.
        out = text;
    }
    out.Append(".pdf");
    path = out;
}
