// IPdfPrint: a PDF print service. The print component hands it the FormML and
// the PrintListML it built; the service answers a PrintListML or a PDF.
#pragma once

#include <memory>
#include <string>

#include "Interface/Print/IPrint.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace Print {

class IPdfPrint {
public:
    virtual ~IPdfPrint() = default;
    // Writes the resulting PrintListML into output.
    virtual void GetPrintList(std::string& output, const std::string& formML, const std::string& printListML,
                              const PdfPrintListOptions& listOptions) = 0;
    virtual void GetPrintListAsync(const std::string& formML, const std::string& printListML,
                                   const PdfPrintListOptions& listOptions,
                                   std::unique_ptr<IResultHandler<std::string>> handler) = 0;
    virtual void GetPrintJob(ApiPtr<IData>& output, const std::string& formML, const std::string& printListML,
                             const PdfPrintOptions& options, const PdfPrintListOptions& listOptions) = 0;
    // For a list already given as PrintListML.
    virtual void GetPrintJob(ApiPtr<IData>& output, const std::string& formML, const std::string& printListML,
                             const PdfPrintOptions& options) = 0;
    virtual void GetPrintJobAsync(const std::string& formML, const std::string& printListML,
                                  const PdfPrintOptions& options, const PdfPrintListOptions& listOptions,
                                  std::unique_ptr<PrintJobResultHandler> handler) = 0;
    virtual void GetPrintJobAsync(const std::string& formML, const std::string& printListML,
                                  const PdfPrintOptions& options,
                                  std::unique_ptr<PrintJobResultHandler> handler) = 0;
};

}}}} // namespace Velanor::Osk::Vmo::Print
