// The constructors of the PDF print options and PDF print list options.

#include "Interface/Print/PrintTypes.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace Print {

// Fills the option and list records of a PDF print job with defaults chosen by print type. Each
// switch overrides just what differs from the member initialisers in the header, so a type without
// a case keeps the header values. An empty job text also leaves its fHas flag false, and code that
// changes a text later has to set that flag itself.
PdfPrintOptions::PdfPrintOptions(PrintType t, const PrintJobTexts& texts)
    : fPrintType(t),
      fForceWatermark(texts.fForceWatermark),
      fHasForceWatermark(!texts.fForceWatermark.empty()),
      fPrintServiceText(texts.fPrintServiceText),
      fHasPrintServiceText(!texts.fPrintServiceText.empty()),
      fWatermarkText(texts.fWatermarkText),
      fHasWatermarkText(!texts.fWatermarkText.empty())
{
    switch (t) {
    case kCwfpCategory4:
        fIncludeChildForms = true;
        break;
    case kClient:
    case kSelectedFormsWithChildren:
    case kActiveForm:
        fWorksheets = true;
        fIncludeChildForms = true;
        break;
    case kSelectedForms:
        fWorksheets = true;
        break;
    case kEFilePaperwork:
    case kEFilePostmark:
        fPrintOverflows = false;
        break;
    case kBlankForms:
        fAlwaysPrintPage2 = true;
        fPrintOverflows = false;
        break;
    default:
        break;
    }
}

// Delegates with type 8, so worksheets and child forms are both on here.
PdfPrintOptions::PdfPrintOptions(const PrintJobTexts& texts) : PdfPrintOptions(kActiveForm, texts) {}

// fFormSetIds stays empty here whatever the type.
PdfPrintListOptions::PdfPrintListOptions(PrintType t) : fPrintType(t)
{
    switch (t) {
    case kFiling:
    case kRecords:
        fServiceFlag1 = false;
        fServiceFlag2 = true;
        fAttachments = true;
        break;
    case kCwfpCategory4:
    case kClient:
        fServiceFlag2 = true;
        fAttachments = true;
        break;
    case kSelectedForms:
    case kSelectedFormsWithChildren:
        fServiceFlag2 = true;
        break;
    case kEFilePaperwork:
    case kActiveForm:
    case kEFilePostmark:
        fServiceFlag3 = true;
        break;
    // Gives the same flags as kFiling except that attachments stay off.
    case kFilingNoAttachments:
        fServiceFlag1 = false;
        fServiceFlag2 = true;
        fAttachments = false;
        break;
    default:
        break;
    }
}

}}}} // namespace Velanor::Osk::Vmo::Print
