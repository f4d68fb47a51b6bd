#include "App/Payroll/QsfPaint.h"

zQsfPainter::~zQsfPainter() = default;

COLORREF zQsfPainter::GetFieldColor(int32_t flags, int8_t attribute)
{
    // The mark wins over the highlight too: the payroll window never shows it red.
    if (flags & kQsfGreenFieldFlag)
        return kQsfGreenFieldColor;
    return ztfPainter::GetFieldColor(flags, attribute);
}
