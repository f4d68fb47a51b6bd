#include "App/Payroll/QsfPrintTarget.h"

#include "App/Payroll/QsfTaxDoc.h"
#include "Src/High/SS/FormsPrint/flFactory.h"
#include "Src/High/SS/PDF/zflPDFPainter.h"

zQsfPrintTarget::zQsfPrintTarget(zQsfTaxDoc* document)
    : zflTaxDocumentPrintTarget(new zflFactory, document), mPayrollDocument(document)
{
}

zQsfPrintTarget::~zQsfPrintTarget() = default;

zpError zQsfPrintTarget::PrintSelectedForms(zpError& rError)
{
    // While a PDF is made the run goes into its painter; paper printing joins later.
    if (rError.IsError())
        return rError;
    if (GetPDFPainter() == nullptr)
        return rError = zpError(kQsfErrPrintRefused);
    return PrintWithPainter(rError, GetPDFPainter());
}

void zQsfPrintTarget::ReportError(zpError& rError)
{
    if (!m_silent)
        zflFormsPrintJob::ReportError(rError);
}

void zQsfPrintTarget::EndJob()
{
    zflFormsPrintJob::EndJob();
    m_outputPath.Assign("");
}

bool zQsfPrintTarget::IsW2FormKey() const
{
    return mPayrollDocument != nullptr &&
           (mPayrollDocument->IsW2Interview() || mPayrollDocument->IsW2CorrectionInterview());
}

void zQsfPrintTarget::PrepareW2Worksheets() {}

void zQsfPrintTarget::CleanUpW2Worksheets() {}

void zQsfPrintTarget::GetWRVPrintAdjustments(float& horizontal, float& vertical)
{
    // The alignment dialog's settings come with the pre-printed stock printing.
    horizontal = 0.0f;
    vertical = 0.0f;
}
