// PrintComponent: the object registered under IPrint.
//
// For each request it checks the print type against the registered custom
// print options, decides which printer does the work, prepares what that
// printer needs and forwards the call: the PDF print service (IPdfPrint)
// gets option and list records, FormML and PrintListML; the form engine's
// own printer (IF2pPrint) gets the caller's request unchanged. It holds no
// data: everything comes from the arguments, the API bus and the form
// engine's current entity.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "Interface/FormMLRequest.h"
#include "Interface/Print/IPrint.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace Print {

class PrintComponent : public IPrint {
public:
    ~PrintComponent() override;

    void GetPrintJob(ApiPtr<IData>& output, const FormCopyVector& formCopies, const PrintJobTexts& texts) override;
    void GetPrintJob(ApiPtr<IData>& output, const PrintList& list, const PrintJobTexts& texts) override;
    void GetPrintJob(ApiPtr<IData>& output, const PrintOptions& options, const PrintJobTexts& texts) override;
    PrintList GetPrintList(const PrintOptions& options) override;
    void GetPrintJobAsync(const FormCopyVector& formCopies, const PrintJobTexts& texts,
                          std::unique_ptr<PrintJobResultHandler> handler) override;
    void GetPrintJobAsync(const PrintList& list, const PrintJobTexts& texts,
                          std::unique_ptr<PrintJobResultHandler> handler) override;
    void GetPrintJobAsync(const PrintOptions& options, const PrintJobTexts& texts,
                          std::unique_ptr<PrintJobResultHandler> handler) override;
    void GetPrintListAsync(const PrintOptions& options, std::unique_ptr<IResultHandler<PrintList>> handler) override;
};

// The FormML of one prepared call: the tax-data component's cached text,
// shared rather than copied, since a large employer's FormML is large and
// the cache keeps it anyway. It stays whole if the cache lets go meanwhile.
class PrintFormMLText {
public:
    PrintFormMLText& operator=(std::shared_ptr<const std::string> text)
    {
        fText = std::move(text);
        return *this;
    }
    const std::string& str() const;
    operator const std::string&() const { return str(); }
    bool empty() const { return str().empty(); }
    void clear() { fText.reset(); }
    friend bool operator==(const PrintFormMLText& a, const std::string& b) { return a.str() == b; }
    friend std::ostream& operator<<(std::ostream& out, const PrintFormMLText& text) { return out << text.str(); }

private:
    std::shared_ptr<const std::string> fText;
};

// One prepared call to the PDF print service.
struct PdfPrintRequest {
    PdfPrintRequest();

    PdfPrintOptions fOptions;
    PdfPrintListOptions fListOptions;
    PrintFormMLText fFormML;
    std::string fPrintListML;
    bool fNoData = false;  // the request selects no form
};

// structName is "FormCopyVector", "PrintList" or "PrintOptions".
void CheckPrintType(PrintType type, const std::string& structName);
// Adds the current form set's template id to both, once.
void filter_active_form_formsets(PdfPrintListOptions& listOptions, TaxData::FormMLRequest& request);

void BuildPdfPrintRequest(PdfPrintRequest& out, const FormCopyVector& formCopies, const PrintJobTexts& texts);
void BuildPdfPrintRequest(PdfPrintRequest& out, const PrintList& list, const PrintJobTexts& texts);
void BuildPdfPrintRequest(PdfPrintRequest& out, const PrintOptions& options, const PrintJobTexts& texts);

}}}} // namespace Velanor::Osk::Vmo::Print
