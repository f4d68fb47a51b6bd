// The records of a print request: print types, the request by options, the
// texts of a print job and the option and list records a PDF print job gets.
//
// The option records start from per-type defaults: callers build them from a
// print type (and the job's texts) and change only what differs.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Interface/FormMLRequest.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace Print {

// The numbers go unchanged to the forms-print service; other values are allowed.
enum PrintType : int32_t {
    kFiling = 0,
    kRecords = 1,
    kCwfpCategory4 = 2,
    kClient = 3,
    kPartOfReturn = 4,
    kSelectedForms = 5,
    kSelectedFormsWithChildren = 6,
    kEFilePaperwork = 7,
    kActiveForm = 8,
    kEFilePostmark = 9,
    kFilingNoAttachments = 10,
    kBlankForms = 11,
    kCustom = 4098,
    kPreparer = 4099,
};

using FormCopy = TaxData::FormCopy;
using FormCopyVector = TaxData::FormCopyVector;
// Form-set id and a second text the print component does not read.
using FormSetReference = TaxData::FormSetEntry;
using FormSetReferences = TaxData::FormSetVector;

// A request by print type; no form sets means the printer chooses them.
struct PrintOptions {
    FormSetReferences fFormSets;
    PrintType fPrintType = kFiling;
    bool operator==(const PrintOptions&) const = default;
};

struct PrintJobTexts {
    std::string fForceWatermark;
    std::string fWatermarkText;
    std::string fPrintServiceText;  // read only by the PDF print service
    bool operator==(const PrintJobTexts&) const = default;
};

// The option record of a PDF print job, passed field by field to the service.
struct PdfPrintOptions {
    // The defaults of type t with the job's texts.
    PdfPrintOptions(PrintType t, const PrintJobTexts& texts);
    // The active-form record (type 8) with the job's texts.
    explicit PdfPrintOptions(const PrintJobTexts& texts);

    PrintType fPrintType;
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

    bool operator==(const PdfPrintOptions&) const = default;
};

// The list record of a PDF print job: the form sets, then five flags.
struct PdfPrintListOptions {
    // The defaults of type t.
    explicit PdfPrintListOptions(PrintType t);

    PrintType fPrintType;
    std::vector<std::string> fFormSetIds;
    // Only the forms-print service gives these a meaning.
    bool fServiceFlag1 = true;
    bool fServiceFlag2 = false;
    bool fServiceFlag3 = false;
    bool fServiceFlag4 = false;
    bool fAttachments = false;

    bool operator==(const PdfPrintListOptions&) const = default;
};

}}}} // namespace Velanor::Osk::Vmo::Print
