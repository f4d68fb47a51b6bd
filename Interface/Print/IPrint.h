// IPrint: what a client of the print component calls. It does not know
// whether the PDF print service or the form engine's own printer does the
// work. Print jobs deliver their PDF into an output holder the caller made.
#pragma once

#include <memory>
#include <string>

#include "Interface/IData.h"
#include "Interface/Print/IResultHandler.h"
#include "Interface/Print/PrintList.h"
#include "Interface/Print/PrintTypes.h"
#include "System/src/ApiBus.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace Print {

// The handler of an asynchronous print job: the holder of the PDF bytes.
using PrintJobResultHandler = IResultHandler<ApiPtr<IData>>;

class IPrint {
public:
    virtual ~IPrint() = default;
    virtual void GetPrintJob(ApiPtr<IData>& output, const FormCopyVector& formCopies, const PrintJobTexts& texts) = 0;
    virtual void GetPrintJob(ApiPtr<IData>& output, const PrintList& list, const PrintJobTexts& texts) = 0;
    virtual void GetPrintJob(ApiPtr<IData>& output, const PrintOptions& options, const PrintJobTexts& texts) = 0;
    // The list the options select, without printing.
    virtual PrintList GetPrintList(const PrintOptions& options) = 0;
    // Each takes the handler over.
    virtual void GetPrintJobAsync(const FormCopyVector& formCopies, const PrintJobTexts& texts,
                                  std::unique_ptr<PrintJobResultHandler> handler) = 0;
    virtual void GetPrintJobAsync(const PrintList& list, const PrintJobTexts& texts,
                                  std::unique_ptr<PrintJobResultHandler> handler) = 0;
    virtual void GetPrintJobAsync(const PrintOptions& options, const PrintJobTexts& texts,
                                  std::unique_ptr<PrintJobResultHandler> handler) = 0;
    virtual void GetPrintListAsync(const PrintOptions& options,
                                   std::unique_ptr<IResultHandler<PrintList>> handler) = 0;
};

}}}} // namespace Velanor::Osk::Vmo::Print
