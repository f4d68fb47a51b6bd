#include "App/Payroll/QsfPrintTarget.h"

zQsfPrintTarget::zQsfPrintTarget(zQsfTaxDoc* document) : zafCommandTarget(kQsfPrintJobName), mDocument(document) {}

zQsfPrintTarget::~zQsfPrintTarget() = default;

bool zQsfPrintTarget::CreatePDFUSingWRV(PrintHelper&, int32_t, int32_t, int32_t)
{
    // No PDF road yet: nothing is made.
    return false;
}
