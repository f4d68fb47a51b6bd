// The custom print options as the print helper reads them from the API bus.
//
// A client registers one object under this interface before printing and
// unregisters it afterwards; the print helper only try-resolves it, so its
// absence is the normal case. Only the operations the helper calls are used
// here: the CWFP print data that replaces the helper's own, and the
// description a print list writes for a form.
#pragma once

#include <string>
#include <utility>
#include <vector>

class zccForm;
class zipCWFP;

namespace Velanor { namespace Osk { namespace Vmo { namespace Print {

// The list record of a PDF print job.
struct PdfPrintListOptions {
    int32_t fPrintType = 0;
    std::vector<std::string> fFormSetIds;
    bool fServiceFlag1 = true;
    bool fServiceFlag2 = false;
    bool fServiceFlag3 = false;
    bool fServiceFlag4 = false;
    bool fAttachments = false;
};

// The option record of a PDF print job.
struct PdfPrintOptions {
    int32_t fPrintType = 0;
    std::string fForceWatermark;
    bool fHasForceWatermark = false;
    bool fWorksheets = false;
    bool fIncludeChildForms = false;
    bool fPrintOverflows = true;
    bool fBlankFilingOnlyFields = false;
    bool fAlwaysPrintPage2 = false;
    std::string fPrintServiceText;
    bool fHasPrintServiceText = false;
    std::string fWatermarkText;
    bool fHasWatermarkText = false;
};

class ICustomPrintOptions {
public:
    virtual ~ICustomPrintOptions() = default;
    virtual PdfPrintListOptions GetPrintListOptions() = 0;
    virtual PdfPrintOptions GetPrintOptions() = 0;
    // Replaces the helper's own CWFP print data when not null; not owned.
    virtual zipCWFP* GetCustomCWFP() = 0;
    virtual bool ForcePdfPrint() = 0;
    // Empty: the print list writes no description for the form.
    virtual std::string GetFormDescription(zccForm* form) = 0;
};

}}}} // namespace Velanor::Osk::Vmo::Print
