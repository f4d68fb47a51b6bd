// IF2pPrint: the form engine's own form-to-PDF printer. It has no
// asynchronous operations.
#pragma once

#include "Interface/Print/IPrint.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace Print {

class IF2pPrint {
public:
    virtual ~IF2pPrint() = default;
    virtual PrintList GetPrintList(const PrintOptions& options) = 0;
    virtual void GetPrintJob(ApiPtr<IData>& output, const FormCopyVector& formCopies, const PrintJobTexts& texts) = 0;
    virtual void GetPrintJob(ApiPtr<IData>& output, const PrintList& list, const PrintJobTexts& texts) = 0;
    virtual void GetPrintJob(ApiPtr<IData>& output, const PrintOptions& options, const PrintJobTexts& texts) = 0;
};

}}}} // namespace Velanor::Osk::Vmo::Print
