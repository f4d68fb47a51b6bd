#include "Component/Print/src/PrintComponent.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "Component/Print/src/F2pPrint.h"
#include "Component/Print/src/PrintComponentHelper.h"
#include "Interface/ITaxData.h"
#include "Interface/Print/ICustomPrintOptions.h"
#include "Interface/Print/IF2pPrint.h"
#include "Interface/Print/IPdfPrint.h"
#include "Interface/Print/IPrintData.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "System/src/ApiBus.h"
#include "System/src/ComponentFrameworkException.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace Print {

namespace {

// The module exceptions and error texts name.
constexpr const char kThisFile[] = "Component/Print/src/PrintComponent.cpp";

// The lines log readers know these failures by.
constexpr int32_t kLineTypeAboveCustom = 61;
constexpr int32_t kLineCustomSelectedForList = 77;
constexpr int32_t kLineCustomNotSelectedForCopies = 87;
constexpr int32_t kLineBlankFormsOneShot = 114;
constexpr int32_t kLineNoFormEngine = 200;
constexpr int32_t kLineNoEntityList = 206;
constexpr int32_t kLineNoCurrentEntity = 212;
constexpr int32_t kLineNoCurrentFormSet = 221;
constexpr int32_t kLineOptionsNoData = 486;
constexpr int32_t kLineOptionsNoPrinter = 511;
constexpr int32_t kLineOptionsAsyncF2p = 550;
constexpr int32_t kLineOptionsAsyncNoPrinter = 553;
constexpr int32_t kLineListNoPrinter = 603;
constexpr int32_t kLineListAsyncF2p = 645;
constexpr int32_t kLineListAsyncNoPrinter = 648;
constexpr int32_t kLinePrintListNoData = 676;
constexpr int32_t kLinePrintListNoPrinter = 700;
constexpr int32_t kLinePrintListAsyncF2p = 737;
constexpr int32_t kLinePrintListAsyncNoPrinter = 740;
constexpr int32_t kLineCopiesNoData = 769;
constexpr int32_t kLineCopiesNoPrinter = 794;
constexpr int32_t kLineCopiesAsyncF2p = 835;
constexpr int32_t kLineCopiesAsyncNoPrinter = 838;

constexpr const char kCopiesStruct[] = "FormCopyVector";
constexpr const char kListStruct[] = "PrintList";
constexpr const char kOptionsStruct[] = "PrintOptions";

constexpr const char kNoData[] = "Not enough data to print any forms with this configuration.";
constexpr const char kNoPrinter[] = "Error: No print object was registered";
constexpr const char kJobAsyncNotSupported[] = "GetPrintJobAsync() not supported in IF2pPrint; use GetPrintJob()";
constexpr const char kListAsyncNotSupported[] = "GetPrintListAsync() not supported in IF2pPrint; use GetPrintList()";

[[noreturn]] void RaiseInvalidType(int32_t type, const std::string& structName, int32_t line)
{
    throw InvalidOperationException("Invalid PrintType (" + std::to_string(type) + ") for struct: " + structName,
                                    kThisFile, line);
}

bool HasCustomOptions() { return ApiBus::TryResolve<ICustomPrintOptions>() != nullptr; }

// The routing decision first, so that its own failures are raised whether or
// not a PDF print service is registered.
template <typename Request>
IPdfPrint* PdfServiceFor(const Request& request)
{
    if (!UsePdfPrint(request))
        return nullptr;
    return ApiBus::TryResolve<IPdfPrint>();
}

IF2pPrint* FormEnginePrinter() { return ApiBus::TryResolve<IF2pPrint>(); }

void CheckNoData(const PdfPrintRequest& request, int32_t line)
{
    if (request.fNoData && HasCustomOptions())
        throw NoDataToPrintException(kNoData, kThisFile, line);
}

void CheckNotBlankForms(const PrintOptions& options)
{
    if (options.fPrintType == kBlankForms)
        throw InvalidOperationException("Cannot use kBlankForms with the one-shot GetPrintJob()", kThisFile,
                                        kLineBlankFormsOneShot);
}

std::shared_ptr<const std::string> FormMLFor(const TaxData::FormMLRequest& request)
{
    return ApiBus::Resolve<TaxData::ITaxData>()->ShareFormML(request);
}

// The custom records replace the defaults of a custom list or options request.
void TakeCustomRecords(PdfPrintRequest& out, TaxData::FormMLRequest& request, PrintType& copiedType)
{
    ICustomPrintOptions* custom = ApiBus::Resolve<ICustomPrintOptions>();
    out.fOptions = custom->GetPrintOptions();
    // The record holds just the type, the ids and the five flags.
    out.fListOptions = custom->GetPrintListOptions();
    out.fListOptions.fServiceFlag2 = false;
    out.fListOptions.fServiceFlag3 = true;
    request.OmitFlaggedValues = out.fOptions.fBlankFilingOnlyFields && out.fOptions.fPrintType != kFiling;
    copiedType = out.fOptions.fPrintType;
}

void AppendFormCopies(TaxData::FormMLRequest& request, const FormCopyVector& formCopies)
{
    for (const FormCopy& copy : formCopies)
        request.FormCopies.push_back({copy.fFormCopyAddress, std::string()});
}

// Hands the PrintListML a service delivers to the caller as a print list.
class PrintListMLResultHandler : public IResultHandler<std::string> {
public:
    PrintListMLResultHandler(std::unique_ptr<IResultHandler<PrintList>> handler, const PrintOptions& options)
        : fHandler(std::move(handler)), fOptions(options)
    {
    }
    ~PrintListMLResultHandler() override = default;

    void OnResult(const std::string& printListML) override
    {
        try {
            PrintList list;
            list.fPrintType = fOptions.fPrintType;
            ConvertPrintListMLToPrintList(list, printListML, false);
            fHandler->OnResult(list);
        } catch (const ComponentFrameworkException& error) {
            fHandler->OnComponentException(error);
        } catch (const std::exception& error) {
            fHandler->OnException(error);
        }
    }
    void OnComponentException(const ComponentFrameworkException& exception) override
    {
        fHandler->OnComponentException(exception);
    }
    void OnException(const std::exception& exception) override { fHandler->OnException(exception); }

private:
    std::unique_ptr<IResultHandler<PrintList>> fHandler;
    PrintOptions fOptions;
};

}  // namespace

const std::string& PrintFormMLText::str() const
{
    static const std::string kNone;
    return fText ? *fText : kNone;
}

PdfPrintRequest::PdfPrintRequest() : fOptions(PrintJobTexts{}), fListOptions(kActiveForm) {}

// --- checks ---

void CheckPrintType(PrintType type, const std::string& structName)
{
    if (type > kCustom)
        RaiseInvalidType(type, structName, kLineTypeAboveCustom);
    if (type < kCustom)
        return;
    ICustomPrintOptions* custom = ApiBus::Resolve<ICustomPrintOptions>();
    CheckCustomPrintOptions(*custom);
    const PrintType customType = custom->GetPrintOptions().fPrintType;
    if (structName == kOptionsStruct || structName == kListStruct) {
        if (customType == kSelectedForms)
            RaiseInvalidType(kCustom, structName, kLineCustomSelectedForList);
    } else if (customType != kSelectedForms) {
        RaiseInvalidType(kCustom, structName, kLineCustomNotSelectedForCopies);
    }
}

void filter_active_form_formsets(PdfPrintListOptions& listOptions, TaxData::FormMLRequest& request)
{
    if (gFormEngine == nullptr)
        throw NullPointerException("filter_active_form_formsets() gFormEngine is NULL", kThisFile, kLineNoFormEngine);
    zccEntityList* entityList = gFormEngine->GetEntityList();
    if (entityList == nullptr)
        throw NullPointerException("filter_active_form_formsets() GetEntityList() is NULL", kThisFile,
                                   kLineNoEntityList);
    zccEntity* entity = entityList->GetCurrentEntity();
    if (entity == nullptr)
        throw NullPointerException("filter_active_form_formsets() GetCurrentEntity() is NULL", kThisFile,
                                   kLineNoCurrentEntity);
    auto* formSet = dynamic_cast<zccFormSet*>(entity->GetCurrentFormSet());
    if (formSet == nullptr || formSet->GetFormSetTemplate() == nullptr)
        throw NullPointerException("filter_active_form_formsets() GetCurrentFormSet() is NULL", kThisFile,
                                   kLineNoCurrentFormSet);
    const std::string id = formSet->GetFormSetTemplate()->GetIDText();
    const TaxData::FormSetEntry entry(id, std::string());
    if (std::find(request.FormSets.begin(), request.FormSets.end(), entry) == request.FormSets.end())
        request.FormSets.push_back(entry);
    if (std::find(listOptions.fFormSetIds.begin(), listOptions.fFormSetIds.end(), id) ==
        listOptions.fFormSetIds.end())
        listOptions.fFormSetIds.push_back(id);
}

// --- requests ---

void BuildPdfPrintRequest(PdfPrintRequest& out, const FormCopyVector& formCopies, const PrintJobTexts& texts)
{
    out.fOptions = PdfPrintOptions(texts);
    out.fOptions.fWorksheets = false;
    out.fListOptions = PdfPrintListOptions(kActiveForm);  // flags 1 and 3 only
    out.fFormML.clear();
    out.fPrintListML.clear();
    out.fNoData = formCopies.empty();
    TaxData::FormMLRequest request;

    if (ICustomPrintOptions* custom = ApiBus::TryResolve<ICustomPrintOptions>()) {
        out.fOptions = custom->GetPrintOptions();
        out.fListOptions = custom->GetPrintListOptions();
        for (const FormCopy& copy : formCopies) {
            const TaxData::FormSetEntry entry(copy.fFormCopyAddress.substr(0, copy.fFormCopyAddress.find('$')),
                                              std::string());
            if (std::find(request.FormSets.begin(), request.FormSets.end(), entry) == request.FormSets.end())
                request.FormSets.push_back(entry);
        }
        request.OmitFlaggedValues = out.fOptions.fBlankFilingOnlyFields && out.fOptions.fPrintType != kFiling;
    }
    AppendFormCopies(request, formCopies);
    out.fPrintListML = BuildPrintListMLForForms(formCopies);
    out.fFormML = FormMLFor(request);
}

void BuildPdfPrintRequest(PdfPrintRequest& out, const PrintList& list, const PrintJobTexts& texts)
{
    const PrintType type = list.fPrintType;
    out.fOptions = PdfPrintOptions(type, texts);
    out.fListOptions = PdfPrintListOptions(type);
    out.fFormML.clear();
    out.fPrintListML.clear();
    out.fNoData = false;
    PrintList copy = list;
    TaxData::FormMLRequest request;

    if (type == kEFilePaperwork || type == kEFilePostmark)
        AppendFormCopies(request, ConvertPrintListToFormCopies(list));
    else if (type == kActiveForm)
        filter_active_form_formsets(out.fListOptions, request);
    else if (type == kCustom) {
        TakeCustomRecords(out, request, copy.fPrintType);
        ConvertCustomCWFP(request, out.fOptions.fIncludeChildForms);
        out.fNoData = request.FormCopies.empty();
    }
    ConvertPrintListToPrintListML(out.fPrintListML, copy);
    if (type != kBlankForms)
        out.fFormML = FormMLFor(request);
}

void BuildPdfPrintRequest(PdfPrintRequest& out, const PrintOptions& options, const PrintJobTexts& texts)
{
    const PrintType type = options.fPrintType;
    out.fOptions = PdfPrintOptions(type, texts);
    out.fListOptions = PdfPrintListOptions(type);
    IPrintData* printData = ApiBus::Resolve<IPrintData>();
    if (printData->UsePdfPrint(options))
        out.fListOptions.fFormSetIds = printData->GetMappedFormSetIds(options);
    out.fFormML.clear();
    out.fPrintListML.clear();
    out.fNoData = false;
    PrintOptions copy = options;
    TaxData::FormMLRequest request;

    if (type == kEFilePaperwork || type == kEFilePostmark)
        AppendFormCopies(request, ConvertPrintListToFormCopies(BuildF2pPrintList(options, false)));
    else if (type == kActiveForm)
        filter_active_form_formsets(out.fListOptions, request);
    else if (type == kCustom) {
        TakeCustomRecords(out, request, copy.fPrintType);
        if (!options.fFormSets.empty())
            request.FormSets = options.fFormSets;
        ConvertCustomCWFP(request, out.fOptions.fIncludeChildForms);
        out.fNoData = request.FormCopies.empty();
    }
    out.fPrintListML = printData->GetPrintListML(copy);
    if (type != kBlankForms)
        out.fFormML = FormMLFor(request);
}

// --- the operations ---

PrintComponent::~PrintComponent() = default;

void PrintComponent::GetPrintJob(ApiPtr<IData>& output, const FormCopyVector& formCopies, const PrintJobTexts& texts)
{
    if (HasCustomOptions())
        CheckPrintType(kCustom, kCopiesStruct);
    if (IPdfPrint* service = PdfServiceFor(formCopies)) {
        PdfPrintRequest request;
        BuildPdfPrintRequest(request, formCopies, texts);
        CheckNoData(request, kLineCopiesNoData);
        service->GetPrintJob(output, request.fFormML, request.fPrintListML, request.fOptions, request.fListOptions);
        return;
    }
    if (IF2pPrint* printer = FormEnginePrinter()) {
        printer->GetPrintJob(output, formCopies, texts);
        return;
    }
    throw InvalidOperationException(kNoPrinter, kThisFile, kLineCopiesNoPrinter);
}

void PrintComponent::GetPrintJob(ApiPtr<IData>& output, const PrintList& list, const PrintJobTexts& texts)
{
    CheckPrintType(list.fPrintType, kListStruct);
    if (IPdfPrint* service = PdfServiceFor(list)) {
        PdfPrintRequest request;
        BuildPdfPrintRequest(request, list, texts);
        CheckNoData(request, kLinePrintListNoData);
        service->GetPrintJob(output, request.fFormML, request.fPrintListML, request.fOptions);
        return;
    }
    if (IF2pPrint* printer = FormEnginePrinter()) {
        printer->GetPrintJob(output, list, texts);
        return;
    }
    throw InvalidOperationException(kNoPrinter, kThisFile, kLinePrintListNoPrinter);
}

void PrintComponent::GetPrintJob(ApiPtr<IData>& output, const PrintOptions& options, const PrintJobTexts& texts)
{
    CheckPrintType(options.fPrintType, kOptionsStruct);
    CheckNotBlankForms(options);
    if (IPdfPrint* service = PdfServiceFor(options)) {
        PdfPrintRequest request;
        BuildPdfPrintRequest(request, options, texts);
        CheckNoData(request, kLineOptionsNoData);
        service->GetPrintJob(output, request.fFormML, request.fPrintListML, request.fOptions, request.fListOptions);
        return;
    }
    if (IF2pPrint* printer = FormEnginePrinter()) {
        printer->GetPrintJob(output, options, texts);
        return;
    }
    throw InvalidOperationException(kNoPrinter, kThisFile, kLineOptionsNoPrinter);
}

PrintList PrintComponent::GetPrintList(const PrintOptions& options)
{
    CheckPrintType(options.fPrintType, kOptionsStruct);
    if (IPdfPrint* service = PdfServiceFor(options)) {
        PdfPrintRequest request;
        BuildPdfPrintRequest(request, options, PrintJobTexts{});
        std::string printListML;
        service->GetPrintList(printListML, request.fFormML, request.fPrintListML, request.fListOptions);
        PrintList list;
        ConvertPrintListMLToPrintList(list, printListML, false);
        list.fPrintType = options.fPrintType;
        return list;
    }
    if (IF2pPrint* printer = FormEnginePrinter())
        return printer->GetPrintList(options);
    throw InvalidOperationException(kNoPrinter, kThisFile, kLineListNoPrinter);
}

// A handler still held here when a call raises goes with the call.
void PrintComponent::GetPrintJobAsync(const FormCopyVector& formCopies, const PrintJobTexts& texts,
                                      std::unique_ptr<PrintJobResultHandler> handler)
{
    if (HasCustomOptions())
        CheckPrintType(kCustom, kCopiesStruct);
    if (IPdfPrint* service = PdfServiceFor(formCopies)) {
        PdfPrintRequest request;
        BuildPdfPrintRequest(request, formCopies, texts);
        service->GetPrintJobAsync(request.fFormML, request.fPrintListML, request.fOptions, request.fListOptions,
                                  std::move(handler));
        return;
    }
    if (FormEnginePrinter() != nullptr)
        throw InvalidOperationException(kJobAsyncNotSupported, kThisFile, kLineCopiesAsyncF2p);
    throw InvalidOperationException(kNoPrinter, kThisFile, kLineCopiesAsyncNoPrinter);
}

void PrintComponent::GetPrintJobAsync(const PrintList& list, const PrintJobTexts& texts,
                                      std::unique_ptr<PrintJobResultHandler> handler)
{
    CheckPrintType(list.fPrintType, kListStruct);
    if (IPdfPrint* service = PdfServiceFor(list)) {
        PdfPrintRequest request;
        BuildPdfPrintRequest(request, list, texts);
        service->GetPrintJobAsync(request.fFormML, request.fPrintListML, request.fOptions, std::move(handler));
        return;
    }
    if (FormEnginePrinter() != nullptr)
        throw InvalidOperationException(kJobAsyncNotSupported, kThisFile, kLinePrintListAsyncF2p);
    throw InvalidOperationException(kNoPrinter, kThisFile, kLinePrintListAsyncNoPrinter);
}

void PrintComponent::GetPrintJobAsync(const PrintOptions& options, const PrintJobTexts& texts,
                                      std::unique_ptr<PrintJobResultHandler> handler)
{
    CheckPrintType(options.fPrintType, kOptionsStruct);
    CheckNotBlankForms(options);
    if (IPdfPrint* service = PdfServiceFor(options)) {
        PdfPrintRequest request;
        BuildPdfPrintRequest(request, options, texts);
        service->GetPrintJobAsync(request.fFormML, request.fPrintListML, request.fOptions, request.fListOptions,
                                  std::move(handler));
        return;
    }
    if (FormEnginePrinter() != nullptr)
        throw InvalidOperationException(kJobAsyncNotSupported, kThisFile, kLineOptionsAsyncF2p);
    throw InvalidOperationException(kNoPrinter, kThisFile, kLineOptionsAsyncNoPrinter);
}

void PrintComponent::GetPrintListAsync(const PrintOptions& options, std::unique_ptr<IResultHandler<PrintList>> handler)
{
    CheckPrintType(options.fPrintType, kOptionsStruct);
    if (IPdfPrint* service = PdfServiceFor(options)) {
        auto wrapper = std::make_unique<PrintListMLResultHandler>(std::move(handler), options);
        PdfPrintRequest request;
        BuildPdfPrintRequest(request, options, PrintJobTexts{});
        service->GetPrintListAsync(request.fFormML, request.fPrintListML, request.fListOptions, std::move(wrapper));
        return;
    }
    if (FormEnginePrinter() != nullptr)
        throw InvalidOperationException(kListAsyncNotSupported, kThisFile, kLineListAsyncF2p);
    throw InvalidOperationException(kNoPrinter, kThisFile, kLineListAsyncNoPrinter);
}

}}}} // namespace Velanor::Osk::Vmo::Print
