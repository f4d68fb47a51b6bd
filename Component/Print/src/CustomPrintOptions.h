// CustomPrintOptions: the payroll application's custom print options. While
// they are registered every request goes to the PDF print service as a
// selected-forms print; the form set chooses the forms, not a custom list.
#pragma once

#include <string>

#include "Interface/Print/ICustomPrintOptions.h"

// The payroll layer says whether pre-printed paper is chosen for the form
// being printed; until it installs its answer, plain paper is assumed.
using PrePrintedPaperQuery = bool (*)();
// Null puts the plain-paper answer back. Returns the query installed before.
PrePrintedPaperQuery SetPrePrintedPaperQuery(PrePrintedPaperQuery query);
bool IsPrePrintedPaperSelected();

class CustomPrintOptions : public Velanor::Osk::Vmo::Print::ICustomPrintOptions {
public:
    CustomPrintOptions(const Velanor::Osk::Vmo::Print::PrintOptions& options,
                       const Velanor::Osk::Vmo::Print::PrintJobTexts& texts);

    Velanor::Osk::Vmo::Print::PdfPrintListOptions GetPrintListOptions() override;
    Velanor::Osk::Vmo::Print::PdfPrintOptions GetPrintOptions() override;
    zipCWFP* GetCustomCWFP() override { return nullptr; }
    bool ForcePdfPrint() override { return fForcePdfPrint; }
    std::string GetFormDescription(zccForm*) override { return std::string(); }

private:
    Velanor::Osk::Vmo::Print::PrintOptions fPrintOptions;  // kept, never read
    Velanor::Osk::Vmo::Print::PrintJobTexts fTexts;
    bool fForcePdfPrint = true;
};
