// ICustomPrintOptions: when a client registers one, it overrides the print
// type, the options and the form selection of every custom request. Its
// absence is normal: every reader looks it up with TryResolve.
#pragma once

#include <string>

#include "Interface/Print/PrintTypes.h"

class zccForm;
class zipCWFP;

namespace Velanor { namespace Osk { namespace Vmo { namespace Print {

class ICustomPrintOptions {
public:
    virtual ~ICustomPrintOptions() = default;
    virtual PdfPrintListOptions GetPrintListOptions() = 0;
    virtual PdfPrintOptions GetPrintOptions() = 0;
    // The print-list object that selects the forms of a custom request; may be null.
    virtual zipCWFP* GetCustomCWFP() = 0;
    // True: every request goes to the PDF print service.
    virtual bool ForcePdfPrint() = 0;
    // The description the form engine's print-list writer gives the form; empty: none.
    virtual std::string GetFormDescription(zccForm* form) = 0;
};

// Both records must carry one print type, and the PDF print service takes
// only filing, client, selected-forms and preparer copies as custom requests.
// Raises InvalidOperationException otherwise.
void CheckCustomPrintOptions(ICustomPrintOptions& options);

}}}} // namespace Velanor::Osk::Vmo::Print
