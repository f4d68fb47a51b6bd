#include "Component/Print/src/CustomPrintOptions.h"

namespace Print = Velanor::Osk::Vmo::Print;

namespace {
PrePrintedPaperQuery gPrePrintedPaperQuery = nullptr;
}  // namespace

PrePrintedPaperQuery SetPrePrintedPaperQuery(PrePrintedPaperQuery query)
{
    PrePrintedPaperQuery previous = gPrePrintedPaperQuery;
    gPrePrintedPaperQuery = query;
    return previous;
}

bool IsPrePrintedPaperSelected() { return gPrePrintedPaperQuery != nullptr && gPrePrintedPaperQuery(); }

CustomPrintOptions::CustomPrintOptions(const Print::PrintOptions& options, const Print::PrintJobTexts& texts)
    : fPrintOptions(options), fTexts(texts)
{
}

Print::PdfPrintListOptions CustomPrintOptions::GetPrintListOptions()
{
    // Only the starting values: the selected-forms defaults would set a service flag.
    Print::PdfPrintListOptions record(Print::kPartOfReturn);
    record.fPrintType = Print::kSelectedForms;
    return record;
}

Print::PdfPrintOptions CustomPrintOptions::GetPrintOptions()
{
    Print::PdfPrintOptions record(fTexts);
    record.fHasForceWatermark = false;
    record.fWorksheets = false;
    record.fPrintType = Print::kSelectedForms;
    // On pre-printed paper the child forms print with their parents.
    record.fIncludeChildForms = IsPrePrintedPaperSelected();
    return record;
}
